// The generated fragment programs of the full-window passes: the pass tag
// and the GLSL text of an option set, the two vertex shaders' texts, and the
// compile and link of a program.
#include "gl/GLHeaders.h"
#include "gl/GLSLInternal.h"

#include <stdio.h>

const char _GLSL_FullWindow1_vtx_src[] = "";
const char _GLSL_FullWindow2_vtx_src[] = "";

void _FullWindowPassTag(const FullWindowPassParams *, char *tag, size_t size)
{
  if (size)
    tag[0] = 0;
}

int64_t _FullWindowPassSource(const FullWindowPassParams *, uint8_t, char *buffer, size_t size)
{
  if (size)
    buffer[0] = 0;
  return 0;
}

int _FragmentProgramCompile(uint32_t, const char *, const char *)
{
  return -15;
}

int _CreateProgram(uint32_t, const char *, const char *, uint32_t *programOut)
{
  *programOut = 0;
  return -15;
}

void _FullWindowPassInit0(FullWindowPassProgram *, uint32_t, const FullWindowPassParams *) {}

void _FullWindowPassLensScales(float lens, float, float *scaleIn, float *scaleOut)
{
  *scaleIn = 1.0f / (lens + 0.001f);
  *scaleOut = 0.5524862f;
}

const char *const _FullWindowPassUniformNames[FWP_NUM_OF_UNIFORMS] = {
    "Texture0",         "Texture1",       "Gain1",           "fSrcBufferPixels",
    "fSrcBufferPixelsHX", "fSrcBufferPixelsHY", "fDstBufferPixels", "fLens_ScaleIn",
    "fLens_ScaleOut",   "fLens_ScaleInR", "fLens_ScaleOutR", "fLens_ScaleInB",
    "fLens_ScaleOutB",  "fLens_Eye2DOffset", "Gain",         "InvGamma",
    "iAA",              "fAA",            "fAASqInv"};
