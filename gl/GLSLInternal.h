// The full-window passes inside the display: the pass options, the cache of
// generated fragment programs, the two vertex shaders, the program builders
// and the pass itself, for the HDR finish, the bloom and the accumulation
// that draw on the same machinery, and for their tests.
#ifndef YGL_GLSLINTERNAL_H
#define YGL_GLSLINTERNAL_H

#include "ycore/Defs.h"
#include "xy/Widget.h"
#include "ygl/GPU.h"

#include <stddef.h>
#include <stdint.h>

typedef struct Y3dWindow Y3dWindow;
typedef struct YpExposure YpExposure;

// Pass flags: 8 draws the source upside down.
enum { Y3DGL_PASS_FLIP_Y = 0x8 };

// The options a fragment program is generated for; all zero unless set.
typedef struct FullWindowPassParams {
  int32_t SubPixels;       // N; above 1 the pass averages N x N texels per pixel
  uint8_t Gain;            // multiply by "Gain"
  uint8_t Exposure;        // 1 - e^(-c)
  uint8_t Gamma;           // raise to "InvGamma"
  uint8_t Texture1Gain;    // weight the second texture by "Gain1"
  uint8_t Clamp;           // clamp each sub-pixel to at most 1 before averaging
  int32_t InputTextures;   // 1, or 2 with a second texture
  uint16_t T0Reorient;     // "T0ReorientImage"
  uint16_t T1Reorient;     // "T1ReorientImage"
  float Lens;              // "LensCorrection"; non-zero turns lens correction on
  float LensR, LensB;      // "LensCorrectionR", "LensCorrectionB"; the per-channel form
  uint8_t StereoMode;      // "StereoMode"; 3 side by side
} FullWindowPassParams;

// The uniform locations of a cached program, in this order; -1 where the
// program lacks one.
enum {
  FWP_Texture0, FWP_Texture1, FWP_Gain1, FWP_SrcBufferPixels, FWP_SrcBufferPixelsHX,
  FWP_SrcBufferPixelsHY, FWP_DstBufferPixels, FWP_Lens_ScaleIn, FWP_Lens_ScaleOut,
  FWP_Lens_ScaleInR, FWP_Lens_ScaleOutR, FWP_Lens_ScaleInB, FWP_Lens_ScaleOutB,
  FWP_Lens_Eye2DOffset, FWP_Gain, FWP_InvGamma, FWP_iAA, FWP_fAA, FWP_fAASqInv,
  FWP_NUM_OF_UNIFORMS
};
extern const char *const _FullWindowPassUniformNames[FWP_NUM_OF_UNIFORMS];

// A cache entry: the GL program (0: not built), its fragment shader, the
// uniform locations and the options it was generated for.
typedef struct FullWindowPassProgram {
  uint32_t Program;
  uint32_t FragmentShader;
  int32_t Uniforms[FWP_NUM_OF_UNIFORMS];
  FullWindowPassParams Params;
} FullWindowPassProgram;

// The cache, grown one zeroed entry at a time, freed by Y3dGL_GLSLFree.
extern FullWindowPassProgram *_FullWindowPassPrograms;
extern int64_t _FullWindowPassPrograms_Count;

// The vertex shaders (one and two texture-coordinate sets), and a second
// name for the first that the bloom programs are built with.
extern uint32_t _FullWindow1_vtx, _FullWindow2_vtx, _GLSL_FullWindow1_vtx;
extern uint8_t _GLSL_Initialized;
extern const char _GLSL_FullWindow1_vtx_src[];
extern const char _GLSL_FullWindow2_vtx_src[];

// The bloom frame buffers ("Bloom", "BloomDst") and whether the bloom
// programs exist. Defined with the passes, since their release at shut-down
// is the passes' (Y3dGL_GLSLFree); the bloom code creates and uses them.
extern YpGPUFrameBuffer *Y3dGL_BloomFrameBuffer;
extern YpGPUFrameBuffer *Y3dGL_BloomDstFrameBuffer;
extern uint8_t _BloomInitialized;

// Whether a frame buffer is there and an OpenGL one, and the texture of one
// that is.
inline bool _IsOpenGL(const YpGPUFrameBuffer *fb)
{
  return fb && fb->API == YpAPI_OpenGL;
}

inline uint32_t _Texture(const YpGPUFrameBuffer *fb)
{
  return ((const YpOpenGLFrameBuffer *)fb)->GLTextureID;
}

// Starts GLSL (runs on every pass until it succeeds): 1 when the four
// extensions are there and both vertex shaders compiled, else 0 and passes
// draw fixed-function quads.
int _GLSLInit(void);

// The pass tag of an option set ("IN:1_AA_CLAMP").
void _FullWindowPassTag(const FullWindowPassParams *params, char *tag, size_t size);
// The generated fragment text of an option set for rectangle (1) or 2D (0)
// source textures, into buffer; its length, or -1 when it does not fit.
int64_t _FullWindowPassSource(const FullWindowPassParams *params, uint8_t rectangle,
                              char *buffer, size_t size);

// Sets a fragment shader's source and compiles it: 0, or -15 ("Corrupt
// data") with the shader deleted.
int _FragmentProgramCompile(uint32_t shader, const char *name, const char *source);
// Creates, compiles and links a program from vertexShader and a fragment
// text: 0; -60 when GL gives no program; -15 on a compile or link failure
// (*programOut is then 0).
int _CreateProgram(uint32_t vertexShader, const char *name, const char *source,
                   uint32_t *programOut);
// Generates an entry's program once (an entry with a fragment shader is
// never generated again); a program that fails to link leaves Program 0.
void _FullWindowPassInit0(FullWindowPassProgram *entry, uint32_t vertexShader,
                          const FullWindowPassParams *params);
// The cache entry for an option set, appended and generated when none
// matches (counts and lens values are uniforms and do not split the cache);
// null only when memory runs out. The entry stays where it is until the
// next call, which may move the cache.
FullWindowPassProgram *_FullWindowPassProgramFor(const FullWindowPassParams *params);

// Sets a cached program's uniform where the program has it.
void _FullWindowPassUniform1i(const FullWindowPassProgram *program, int which, int value);
void _FullWindowPassUniform1f(const FullWindowPassProgram *program, int which, float value);
void _FullWindowPassUniform2f(const FullWindowPassProgram *program, int which, float x, float y);

// The quad over the pass's pixels (0, 0)-(width, height): texture 0 from
// (s0, t0) at the lower left to (s1, t1) at the upper right and, with
// withSecond, texture 1 from (0, 0) to (u1, v1).
void _FullWindowPassQuad(float width, float height, float s0, float t0, float s1, float t1,
                         bool withSecond, float u1, float v1);

// The state every full-window pass draws with: viewport 0,0,width,height,
// depth writes and test, blending, lighting and texture generation off, an
// orthographic projection of the pixels and an identity model-view.
void _FullWindowPassState(int64_t width, int64_t height);

// The pass: source (divided by divisor in rectangle coordinates), an
// optional second texture, into destination (null: the window's back
// buffer). The pass completes params (input count, tone-mapping flags,
// clamp, stereo mode, reorientations) before it looks up the program. 0;
// -13 when a frame buffer is not OpenGL; -10 when no program could be built.
int _FBOsDraw(YpGPUFrameBuffer *source, int32_t divisor, YpGPUFrameBuffer *second,
              Y3dWindow *window, YpGPUFrameBuffer *destination, const YpExposure *toneMapping,
              float eyeOffset, uint8_t clamp, FullWindowPassParams *params, uint32_t flags,
              uint8_t stereoMode, uint16_t t0Reorient, uint16_t t1Reorient);

// The options of a pass to the window: factor sub-pixels per pixel and the
// window's lens values.
FullWindowPassParams _FullWindowPassWindowParams(const Y3dWindow *window, int32_t factor);

// The lens scales of a lens value L and the window's magnification:
// scaleIn 1 / (L + 0.001), scaleOut 1 / (root x magnification) or 0.5524862
// without a root.
void _FullWindowPassLensScales(float lens, float magnification, float *scaleIn,
                               float *scaleOut);

#endif
