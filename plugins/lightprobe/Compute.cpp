// The computation of a light probe: the SH map, SH encoding, the SG step and
// both reconstructions, repeated once more when asked for while it ran.
#include "LightProbePrivate.h"

#include <stdio.h>

#include "ycore/Log.h"

using namespace lightprobe;

static void _Pass(LightProbeInfo *lp, void *panel, int64_t width, int64_t height, uint32_t flags)
{
  lp->RecomputeRequest = 0;
  // Bands come from scene files too: keep them within the table and arrays.
  lp->SH.Bands = Bands(lp);
  float inputMean[3] = {0, 0, 0}, reconstructionMean[3] = {0, 0, 0};
  _SH_Init();
  _SHMap_Update(lp);
  if ((flags & LIGHTPROBE_COMPUTE_SH) && lp->IBLImage && lp->SH.SHImage)
    _SHEncode(lp);
  if ((flags & LIGHTPROBE_COMPUTE_SG) && lp->IBLImage && lp->SG.SGImage)
    _SG_Step(lp, panel, width, height, inputMean);
  _SHReconstruct(lp, width, height);
  _SGReconstruct(lp, width, height, reconstructionMean);
  printf("%s() %s:%d  Orig %s% 8.4f:% 8.4f:% 8.4f%s\n", "_LightProbe_Compute", Y_FILE_NAME,
         __LINE__, YCodeCyan, inputMean[0], inputMean[1], inputMean[2], YCodeNormal);
  printf("%s() %s:%d  Reco %s% 8.4f:% 8.4f:% 8.4f%s\n", "_LightProbe_Compute", Y_FILE_NAME,
         __LINE__, YCodeCyan, reconstructionMean[0], reconstructionMean[1],
         reconstructionMean[2], YCodeNormal);
  fflush(stdout);
}

void _LightProbe_Compute(LightProbeInfo *lp, void *panel, int64_t width, int64_t height,
                         uint32_t flags)
{
  if (!lp)
    return;
  // Called from a callback while a computation syncs the display: the
  // running computation repeats its pass for this component.
  if (_PRT_LightProcessing) {
    lp->RecomputeRequest = 1;
    return;
  }
  _PRT_LightProcessing = 1;
  lp->ComputeContinue = 1;
  GuardBegin(lp);
  do {
    _Pass(lp, panel, width, height, flags);
    // Changes that waited for the pass are made now; they may ask for another.
    GuardRunWaiting();
  } while (lp->RecomputeRequest && lp->ComputeContinue);
  GuardEnd(lp);
  _PRT_LightProcessing = 0;
}
