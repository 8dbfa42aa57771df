// What the files of the "GLSL" renderer plug-in share: the renderer record
// of programmable GPU renderers, the classes and the target they carry, and
// the class slots each file provides.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include "ycore/Memory.h"
#include "ycore/Plugin.h"
#include "y3d/SLNormalMaps.h"
#include "y3d/Shader.h"
#include "ygl/GPU.h"
#include "yrender/Renderer.h"

#define GLSL_EXPORT __attribute__((visibility("default")))

extern "C" {

typedef struct Y3dPGPURenderer Y3dPGPURenderer;
typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dDrawContext Y3dDrawContext;

// Sets up (or disables) the vertex attribute array of a semantic for a
// vertex program in the renderer's way: vertex program, semantic, an
// ignored word, set index, then component count, resource type, stride and
// data. 0, -10, -138 not found, -42 not implemented.
typedef int32_t (*Y3dPGPUVertexAttributePointerFunc)(void *vertexProgram, const char *semantic,
                                                     void *, int32_t set, int32_t components,
                                                     int32_t type, int32_t stride,
                                                     const void *data);
typedef int32_t (*Y3dPGPUDisableVertexAttributeArrayFunc)(void *vertexProgram,
                                                          const char *semantic, void *,
                                                          int32_t set);

// A renderer of "PGPURenderer" and of "GLSL", which adds no fields: the GPU
// renderer record, then the programmable renderers' settings and state.
struct Y3dPGPURenderer {
  Y3dRenderer Base;
  uint8_t DrawZOnlyFirst;                   /* "Z-first" */
  int32_t SSOSamplesSqrt;                   /* "SSO SamplesSqrt" */
  float SSOSamplingRadius;                  /* "SSO Sampling radius" */
  int32_t Reserved1, Reserved2;             /* 1; not read here */
  int32_t LightPassIndex;                   /* the light the current pass draws */
  int32_t Reserved3;                        /* 1; not read here */
  YpGPUFrameBuffer *MainFrameBuffer;        /* "Main"; one reference */
  YpGPUFrameBuffer *TmpFrameBuffer;         /* "Tmp"; one reference */
  YpGPU2DBuffer *Buffer2D;                  /* one reference */
  YObject *Object;                          /* one reference */
  float AmbientPassScale;                   /* weight of ambient and emission in the pass */
  YpGPUFrameBuffer *ReflectionFrameBuffer;  /* "Reflection"; one reference */
  YRandom Random;
  Y3dPGPUVertexAttributePointerFunc VertexAttributePointer;
  Y3dPGPUDisableVertexAttributeArrayFunc DisableVertexAttributeArray;
  int64_t FrameMicroseconds;                /* duration of the last frame */
  int64_t FrameEndMicroseconds;             /* when it ended (Y_GetMicroseconds) */
  uint8_t AddLightPasses;                   /* a later light pass of a frame drawn
                                               straight into the window: added */
};

// The registered "PGPURenderer" class, null before its registration and
// after its deactivation; registering it stores it there.
GLSL_EXPORT extern Y3dRendererClass *Y3dPGPURenderer_class;
GLSL_EXPORT Y3dRendererClass *Y3dGPURenderer_ClassRegister(void);

// The plug-in record given to the entry point, the registered "GLSL" class
// (null while not registered) and its target, which hangs off the class's
// ClassData.
extern YPlugin *GLSL_Plugin;
extern Y3dRendererClass *GLSL_Class;
Y3dSLTarget *GLSL_Target(void);

// Registers "PGPURenderer" (when it is not) and "GLSL", the shader-class
// bindings and the feature; the exit refuses (-76) while exiting with live
// "GLSL" renderers.
void GLSL_Register(void);
int GLSL_Unregister(int exiting);

// The class slots of "GLSL".
int GLSL_Update(Y3dRenderer *before, Y3dRenderer *renderer);
int GLSL_Render(void *window, Y3dRenderer *renderer, Y3dScene *scene, Y3dCamera *camera,
                Y3dModel *cameraModel, void *progress);
// Draws the scene of one pass: the root hierarchies with each poly group
// and point set through its material's program (or the host's
// fixed-function drawing), opaque before transparent when the renderer's
// transparency is on. eye is 0 for a mono frame, 1 or 2 for the left or
// right stereo eye; view is the world-to-eye matrix of the pass.
void GLSL_Scene_Draw(Y3dScene *scene, Y3dWindow *window, uint32_t eye, Y3dRenderer *renderer,
                     Y3dDrawContext *dc, const float *view);
// Whether GLSL_Scene_Draw of the plain camera with these display flags
// leaves in the depth buffer exactly the surfaces the host's overlay draws
// into its own depth: every visible mesh's visible poly groups, each drawn
// opaque by the fixed-function drawing with depth tested and written, and
// no other surface (no hidden node drawn, no face, no component that may
// change what is drawn, no group left out or drawn through a shader's
// binding: a program's depth need not round as the overlay's does).
bool GLSL_Scene_DepthIsComplete(Y3dScene *scene, Y3dRenderer *renderer, uint32_t flags,
                                const float *view);
// Binding a material (material, renderer, GL context, scene, model,
// geometry, poly group or null): the bound variant with its program in use,
// or null. Unbinding (material, variant, renderer, GL context). The class
// record holds them in its BindMaterial and UnbindMaterial slots.
Y3dShaderVariant *GLSL_BindMaterial(Y3dMaterial *material, Y3dRenderer *renderer, void *gpu,
                                    Y3dScene *scene, YObject *model, Y3dObject *geometry,
                                    YObject *polyGroup);
void GLSL_UnbindMaterial(Y3dMaterial *material, Y3dShaderVariant *variant, Y3dRenderer *renderer,
                         void *gpu);
void GLSL_ShaderClassFree(Y3dShaderClass *cls, Y3dShaderClassRendererBinding *binding);

// The target's record slots and sizes (the variant, its vertex program).
void GLSL_ShaderVariantInit(void *variant);
int32_t GLSL_VertexProgramInit(void *vertexProgram);
void GLSL_VertexProgramFree(void *vertexProgram);
extern const uint32_t GLSL_ShaderVariantSize;
extern const uint32_t GLSL_VertexProgramSize;

// The vertex-attribute functions a GLSL renderer record carries.
int32_t GLSL_VertexAttributePointer(void *vertexProgram, const char *semantic, void *,
                                    int32_t set, int32_t components, int32_t type,
                                    int32_t stride, const void *data);
int32_t GLSL_DisableVertexAttributeArray(void *vertexProgram, const char *semantic, void *,
                                         int32_t set);

// Prints a shader object's info log, when it has one, in the warning colour;
// with a material name, after a line naming the label and the material.
void GLSL_GetShaderLog(uint32_t shader, const char *label, const char *material);

// The first frame's fill of the target: the GLSL version the driver offers
// (120 or 130) and the texts that follow from it.
void GLSL_TargetFill(Y3dSLTarget *target);
// The version a driver's shading-language version text gives: "%f" times
// 100, truncated; 120 to 460 become min(v, 130) and set *glsl130 from 130
// on, anything else keeps current.
int32_t GLSL_VersionFromString(const char *text, int32_t current, uint8_t *glsl130);
// Fills the target for a version; maxTextureImageUnits is the GL limit.
void GLSL_TargetSet(Y3dSLTarget *target, int32_t version, uint8_t glsl130,
                    int32_t maxTextureImageUnits);
// The preludes of macro definitions that map the shading language to GLSL.
const char *GLSL_VertexPrelude(void);
const char *GLSL_FragmentPrelude(void);

// The folder of programmable GPU renderers in the renderer settings panel
// (the class's GUI slot): reason 2 builds the folder's controls the first
// time and refreshes them later; other reasons do nothing, and the panel
// frees the folder's widget record itself.
GLSL_EXPORT void Y3dPGPURenderer_GUI(Y3dRenderer *renderer, void *panel, struct XyFolder *folder,
                                     int32_t reason);
// The bloom controls any renderer's folder may show: mode 1 builds the
// "Radius", "Strength" and "Exponent" scales under parent into the three
// widget slots, appending each to the ring (which has room) and counting
// it when a ring is given; mode 2 sets the scales from the settings without
// callbacks; other modes do nothing. The scales' callbacks take the client
// data as the renderer settings panel whose current renderer they change.
GLSL_EXPORT void Y3dRenderer_BloomGUI(void *clientData, Y3dBloomSettings *bloom,
                                      struct XyWidget **widgets, struct XyWidget *parent,
                                      struct XyWidget **ring, int32_t *ringCount, int32_t mode);
GLSL_EXPORT extern YResUIArg Y3dBloomUI_Radius[];
GLSL_EXPORT extern YResUIArg Y3dBloomUI_Strength[];
GLSL_EXPORT extern YResUIArg Y3dBloomUI_Power[];
}
