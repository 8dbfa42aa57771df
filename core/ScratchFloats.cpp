/*
 * Shares a float and a double, each also reachable byte by byte.
 */
#include "ycore/ScratchFloats.h"

float _MFloat32 = 0.0f;
unsigned char *_MFloat32Ptr = reinterpret_cast<unsigned char *>(&_MFloat32);
double _MFloat64 = 0.0;
unsigned char *_MFloat64Ptr = reinterpret_cast<unsigned char *>(&_MFloat64);
