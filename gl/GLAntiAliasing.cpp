// The anti-aliasing GL state of a frame: multisampling, and the old-style
// line and polygon smoothing by alpha blending.
#include "gl/GLHeaders.h"
#include "ygl/Decorations.h"
#include "ygl/GPU.h"

void Y3dGL_SetUpAA(const Y3dGPUAA *aa)
{
  if (!aa)
    return;
  if (Yp_GPUInfo.CapsA & YPGPU_A_MULTISAMPLE) {
    if (aa->MSAA >= 2)
      glEnable(GL_MULTISAMPLE);
    else
      glDisable(GL_MULTISAMPLE);
  }
  if (aa->LineAA || aa->PolyAA) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  const struct {
    uint8_t on;
    GLenum cap, hint;
  } smooth[2] = {{aa->LineAA, GL_LINE_SMOOTH, GL_LINE_SMOOTH_HINT},
                 {aa->PolyAA, GL_POLYGON_SMOOTH, GL_POLYGON_SMOOTH_HINT}};
  for (const auto &s : smooth) {
    if (s.on) {
      glEnable(s.cap);
      glHint(s.hint, GL_NICEST);
    } else {
      glDisable(s.cap);
    }
  }
}
