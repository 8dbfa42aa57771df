/* Rotation of real spherical-harmonic coefficients: the band matrices of one
   rotation, filled from a rotation matrix with the recursion of Ivanic and
   Ruedenberg, and applied to coefficient vectors.

   Coefficient (l, m) of a vector is at index l(l + 1) + m. A band matrix
   holds its element of row m and column n (both -l..l) at index
   (m + l)(2l + 1) + (n + l). Band 0 is the 1 x 1 matrix (1); band 1's rows and
   columns stand for the axes y, z, x. */
#ifndef Y3D_SHROTATE_H
#define Y3D_SHROTATE_H

#include "y3d/MathTypes.h"

Y_BEGIN_DECLS

/* One band's matrix inside the record's storage. */
typedef struct Y3dSHBand {
  float *BandValues;
  int32_t BandSize;        /* 2l + 1 */
  int32_t NumOfBandValues; /* (2l + 1)² */
  int32_t Band;            /* l */
} Y3dSHBand;

/* The band matrices 0 to NumOfBands - 1 of one rotation. */
typedef struct Y3dSHMatrix {
  int32_t NumOfBands;
  Y3dSHBand *Bands;
  float *SHValues; /* every band's values, band 0 first */
} Y3dSHMatrix;

/* Allocates and lays out n ≥ 1 bands; band 0 becomes 1, the others are left
   for Y3d_SHRotate. 0; -21 for n < 1; -60 when memory runs out; the record
   is cleared on failure. */
int Y3d_SHMatrixInit(Y3dSHMatrix *sh, int32_t numOfBands);
/* Frees the storage and the band records (not the record itself). */
void Y3d_SHMatrixClear(Y3dSHMatrix *sh);
/* Fills band 1 from the 3x3 part of the rotation r and the higher bands by
   the recursion; returns the number of bands. A record of one band stays as
   it is. */
int Y3d_SHRotate(Y3dSHMatrix *sh, const Y3dMatrix r);
/* out := the rotation of in over bands 0 to k - 1 (k at most the record's
   bands); in and out must be different arrays. */
void Y3d_SHMatrixTransform(const Y3dSHMatrix *sh, const float *in, float *out, int32_t numOfBands);
/* Prints every band matrix, one column to a line. */
void Y3d_SHPrintRotation(const Y3dSHMatrix *sh);

Y_END_DECLS

#endif
