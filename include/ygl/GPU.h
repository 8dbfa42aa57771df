/* What the OpenGL display offers the libraries below it: GPU frame
   buffers, the texture-unit limit and the GPU information record. */
#ifndef YGL_GPU_H
#define YGL_GPU_H

#include "ycore/Defs.h"
#include "ycore/Object.h"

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
extern int32_t YpGL_MAX_TEXTURE_UNITS;

/* A new reference-counted frame buffer of that name; null when memory runs
   out. No GL object exists until it is first sized. */
YObject *YpGPUFrameBuffer_New(const char *name);

Y_END_DECLS

#endif
