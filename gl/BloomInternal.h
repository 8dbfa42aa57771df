// The bloom inside the display: the four blur programs with their uniform
// locations, the kernel weights of a bloom setting, and the programs'
// start, for the HDR finish and its tests.
#ifndef GL_BLOOMINTERNAL_H
#define GL_BLOOMINTERNAL_H

#include <stdint.h>
#include <vector>

#include "ygl/Finish.h"

typedef struct _BloomProgram {
  uint32_t Program;
  int32_t Texture0, BloomKernel, BloomRadius, MinX, MinY, MaxX, MaxY, DstMiddleX;
} _BloomProgram;

extern _BloomProgram _Bloom2D, _Bloom2D_StereoHSplit, _BloomH, _BloomV;

// The sizes of a bloom frame of width x height pixels: the radius in
// pixels, the reduction c (at least 1), the kernel radius and the blur's
// size (the frame's divided by c when c is 2 or more).
typedef struct _BloomFrameSizes {
  int32_t Radius, Reduction, KernelRadius;
  int64_t Width, Height;
} _BloomFrameSizes;
_BloomFrameSizes _BloomSizes(float radius, int64_t width, int64_t height);

// The (2R + 1) x (2R + 1) kernel of radius R, row by row: the radial
// fall-off by power, scaled to strength squared in all, centre 0.
void _BloomKernelWeights(const Y3dBloomSettings *bloom, int32_t R, std::vector<float> &weights);
// Builds the four programs once GLSL has started: 0, or the failure of the
// first that could not be built (tried again on the next call).
int _BloomProgramsInit(void);
// The text of program 0 "Bloom2D", 1 "Bloom2D_StereoHSplit", 2 "BloomH",
// 3 "BloomV".
const char *_BloomProgramSource(int which);

#endif
