/* The OpenGL display's GPU layer: the capability probe and its GPU
   information record, depth render buffers and frame buffers with one colour
   texture. Every call needs a current GL context on the GUI thread. */
#ifndef YGL_GPU_H
#define YGL_GPU_H

#include "ycore/Defs.h"
#include "ycore/Object.h"
#include "yimage/PixelLookup.h"

typedef struct YpImageFormat YpImageFormat;

Y_BEGIN_DECLS

/* Capability bits of the GPU information. */
enum {
  YPGPU_A_GL12 = 0x01, YPGPU_A_FRAMEBUFFER_OBJECT = 0x02, YPGPU_A_MULTISAMPLE = 0x04
};
enum {
  YPGPU_B_ANISOTROPIC = 0x01, YPGPU_B_TEXTURE_FLOAT = 0x02, YPGPU_B_TEXTURE_RECTANGLE = 0x04,
  YPGPU_B_EDGE_CLAMP = 0x08, YPGPU_B_BORDER_CLAMP = 0x10, YPGPU_B_CUBE_MAP = 0x20,
  YPGPU_B_SEPARATE_SPECULAR = 0x40
};

typedef struct YpGPUInfo {
  const void *API;             /* API tag, compared by address */
  const char *Vendor, *Renderer;
  uint8_t CapsA;
  float MaxAnisotropy;
  uint8_t CapsB;
  uint16_t WindowPixelType, WindowComponentType;
  uint8_t StereoAvailable;
} YpGPUInfo;

extern YpGPUInfo Yp_GPUInfo;
extern int32_t YpGL_MAX_LIGHTS;
extern int32_t YpGL_MAX_TEXTURE_UNITS;
extern int32_t YpGL_MAX_TEXTURE_IMAGE_UNITS;
extern uint8_t YpGL_ExtensionsInitialized;

/* The probe, once: the number of capabilities found; later calls -71. */
int YpGL_InitExtensions(void);
/* Whether the GL extension string lists name as a whole word. */
int YpGL_ExtensionSupported(const char *name);
/* Whether the GL version is 1.2 or later. */
int YpGL_SupportsGL12(void);
/* The status of the bound frame buffer, reported under label when given. */
uint32_t YpGL_CheckFramebufferStatus(const char *label, uint8_t reportComplete,
                                     uint8_t reportDimensions, uint8_t toStdout);

/* Depth render buffers: a new one with a GL render buffer (null when GL
   gives none), and the release of one reference. */
YpGPU2DBuffer *YpGPU2DBuffer_New(void);
void YpGPU2DBuffer_Free(YpGPU2DBuffer *buffer);

/* A frame buffer: a colour texture and a depth buffer of the allocated size,
   drawn at the logical size. */
typedef struct YpGPUFrameBuffer {
  YObject Header;
  const char *API;                          /* API tag, compared by address */
  int64_t Width, Height;                    /* of the last successful resize */
  int64_t AllocatedWidth, AllocatedHeight;  /* of the GL storage */
  uint16_t PixelType;                       /* 5 RGB, 6 RGBA */
  uint16_t ComponentType;                   /* 3 UINT8, 10 FLOAT16, 11 FLOAT32 */
  YpGPU2DBuffer *DepthBuffer;               /* counted; shared or own */
} YpGPUFrameBuffer;

typedef struct YpOpenGLFrameBuffer {
  YpGPUFrameBuffer FrameBuffer;
  uint32_t GLFrameBufferID;
  uint32_t GLBufferID;                      /* deleted when set; nothing sets it */
  uint32_t GLTextureID;
} YpOpenGLFrameBuffer;

extern YClass YpGPUFrameBuffer_class, YpOpenGLFrameBuffer_class;

/* A new frame buffer of that name (copied); no GL object exists until it is
   first resized. Null when memory runs out. */
YpOpenGLFrameBuffer *YpGPUFrameBuffer_New(const char *name);
/* Initialises a frame-buffer record held in other storage; the class
   pointer is left alone. */
void YpGPUFrameBuffer_Init(YpGPUFrameBuffer *fb, const char *api, const char *name,
                           uint8_t staticFlag);
/* 0; -13 not OpenGL; -71 nothing changed; -503 unusable or incomplete; -2 a
   GL error while attaching. */
int YpGPUFrameBuffer_Resize(YpGPUFrameBuffer *fb, int64_t width, int64_t height,
                            int32_t pixelType, int32_t componentType,
                            YpGPU2DBuffer *sharedDepth, uint8_t allowLarger);
/* 0 when the GL frame buffer and its texture exist, else -10; -13 not GL. */
int YpGPUFrameBuffer_IsDrawable(YpGPUFrameBuffer *fb);
/* Saves the logical-size contents as an image file through module (null:
   chosen by the path's extension). */
int YpGPUFrameBuffer_Save(YpGPUFrameBuffer *fb, const char *path, YpImageFormat *module);

/* The target of every frame buffer's colour texture, and of every texture
   drawn from one: GL_TEXTURE_RECTANGLE when the GPU has rectangle textures,
   else GL_TEXTURE_2D. */
static inline uint32_t YpGPUFrameBuffer_TextureTarget(void)
{
  return (Yp_GPUInfo.CapsB & YPGPU_B_TEXTURE_RECTANGLE) ? 0x84F5u : 0x0DE1u;
}

Y_END_DECLS

#endif
