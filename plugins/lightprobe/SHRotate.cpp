// Turning a probe's SH coefficients with the scene. The probe's basis
// carries the Condon-Shortley phase, (-1)^m on every order; the band
// matrices of the scene library's rotation are built for the basis without
// it. The two differ by the sign of the odd orders, so the coefficients
// change sign there on the way in and back on the way out.
#include "LightProbePrivate.h"

#include "y3d/SHRotate.h"

#include <algorithm>

using namespace lightprobe;

namespace {

// Negates the coefficients of odd order m of bands 0..L.
void _FlipOddOrders(float *c, int L)
{
  for (int l = 1; l <= L; l++)
    for (int m = -l; m <= l; m++)
      if (m & 1)
        c[l * l + l + m] = -c[l * l + l + m];
}

} // namespace

int _SH_Rotate(LightProbeInfo *lp, const Y3dMatrix rotation)
{
  const int L = Bands(lp);
  if (L < 1)
    return 0; // band 0 is the same in every direction
  Y3dSHMatrix sh;
  const int e = Y3d_SHMatrixInit(&sh, L + 1);
  if (e)
    return e;
  Y3d_SHRotate(&sh, rotation);
  float in[LIGHTPROBE_NCOEFFICIENTS];
  for (float *c : {lp->SH.CoefficientsR, lp->SH.CoefficientsG, lp->SH.CoefficientsB}) {
    if (!c)
      continue;
    std::copy(c, c + CoefficientCount(L), in);
    _FlipOddOrders(in, L);
    Y3d_SHMatrixTransform(&sh, in, c, L + 1);
    _FlipOddOrders(c, L);
  }
  Y3d_SHMatrixClear(&sh);
  return 0;
}
