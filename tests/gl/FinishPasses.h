// The display's finishing passes and bloom programs, forgotten: they are
// compiled once into the GL context current at the time and cached, so a
// test whose context differs from the one that compiled them starts anew.
#pragma once

#include "gl/BloomInternal.h"
#include "gl/GLSLInternal.h"
#include "ygl/Display.h"

namespace gltest {

inline void ForgetFinishPasses()
{
  Y3dGL_GLSLFree();
  for (_BloomProgram *p : {&_Bloom2D, &_Bloom2D_StereoHSplit, &_BloomH, &_BloomV})
    *p = {};
  _BloomInitialized = 0;
  _GLSL_FullWindow1_vtx = 0;
}

} // namespace gltest
