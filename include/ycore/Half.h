/* Half-precision floats: conversions between IEEE binary16 bit patterns and floats. */
#ifndef YCORE_HALF_H
#define YCORE_HALF_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* Converts the half in the low 16 bits of half (exactly) into *out. Returns 0,
   or -21 without an output. */
int Y_Float16ToFloat32(uint32_t half, float *out);
/* The half bits of *value, rounded half-up on the magnitude; 0 for a null pointer. */
uint16_t Y_Float32ToFloat16(const float *value);

Y_END_DECLS

#endif
