// The GL context of the display tests, one for the whole run (GLPbuffer.h),
// and the capabilities the tests assume.
#pragma once

// GoogleTest before Xlib, whose macros (None, Bool) it would trip over.
#include <gtest/gtest.h>

#include "GLPbuffer.h"

#include <string.h>

#include "ygl/GPU.h"

namespace gltest {

// The tests' context: 256 x 256 pixels with a 16-bit depth buffer.
inline bool MakeGLCurrent() { return MakePbufferCurrent(256, 16); }

// What the probe would find on Mesa: cube maps, float textures, anisotropic
// filtering up to 16, separate specular colour; no rectangle textures, so
// that frame-buffer textures are 2D.
inline void SetMesaCapabilities()
{
  Yp_GPUInfo.CapsB = YPGPU_B_ANISOTROPIC | YPGPU_B_TEXTURE_FLOAT | YPGPU_B_EDGE_CLAMP |
                     YPGPU_B_CUBE_MAP | YPGPU_B_SEPARATE_SPECULAR;
  Yp_GPUInfo.MaxAnisotropy = 16.0f;
}

} // namespace gltest
