// The light-probe component's defaults and release, the plug-in's globals,
// the fish-eye optics marker and the solid angle of a lat-long row.
#include "LightProbePrivate.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "y3d/Camera.h"
#include "ycore/List.h"

int32_t _SH_MapSizeX = 560, _SH_MapSizeY = 280;
uint8_t _SH_MapUse = 1;
int32_t _ImageSampleSizeX = 560, _ImageSampleSizeY = 280;
uint8_t _PRT_LightProcessing = 0;

// An environment photographed by two fish-eye lenses, one looking up and
// one down; only ever compared with, never made.
YClass Y3dOpticsTopDownFisheye_class = {(char *)"TopDownFisheye", 0, &Y3dOptics_class, nullptr,
                                        0, nullptr, 0, 0, 0, nullptr, 0, 0, nullptr, nullptr,
                                        nullptr};

// Bands 0 to 9 of a sample outdoor environment, red, green and blue of
// coefficient k in row k; the rows beyond the first four are not known here
// and stay zero.
const float _SHLight_Hawaii00RGB[100][3] = {
  {0.9631f, 1.4470f, 2.0675f},
  {0.0537f, 0.0779f, 0.0964f},
  {-0.2264f, -0.1158f, 0.4463f},
  {0.0044f, 0.0379f, 0.0527f},
};

void _LightProbe_Init(Y3dNode *, Y3dNodeComponent *component)
{
  LightProbeInfo *lp = (LightProbeInfo *)component;
  lp->NumOfSamples = 1296;
  lp->IBLFile = nullptr;
  lp->IBLImage = nullptr;
  YpExposure_Init(&lp->Exposure);
  lp->IBLOptics = &Y3dOpticsSpherical_class;

  LightProbeSH &sh = lp->SH;
  sh.Active = 1;
  sh.RotationZ = 0;
  sh.SHImage = sh.SHReconImage = nullptr;
  float **channels[3] = {&sh.CoefficientsR, &sh.CoefficientsG, &sh.CoefficientsB};
  for (int ch = 0; ch < 3; ch++) {
    float *c = (float *)calloc(LIGHTPROBE_NCOEFFICIENTS, sizeof(float));
    if (c)
      for (int k = 0; k < 100; k++)
        c[k] = _SHLight_Hawaii00RGB[k][ch];
    *channels[ch] = c;
  }
  sh.Bands = 9;
  sh.NCoefficients = 100;

  LightProbeSG &sg = lp->SG;
  sg.Active = 1;
  sg.NLobes = 17;
  sg.Sharpness = 9.0f;
  sg.Lobes = (Y3dSGLobe *)calloc(Y3dSG_MaxNLobes, sizeof(Y3dSGLobe));
  sg.LobesAllocated = sg.LobeCount = 0;
  sg.SGImage = sg.SGReconImage = nullptr;
  sg.SGMatrix = nullptr;
  sg.GenerationMode = LIGHTPROBE_SG_REGULAR;
  sg.StartingNLobes = 4096;
  sg.AmplitudeMin = 0.0f;
  sg.AngleMax = 6.0f;
  sg.AmplitudeRatioMin = 0.96f;
  sg.InteractiveMerge = 0;

  lp->PCCMActive = 1;
  lp->PCCMNLevels = 4;
  lp->PCCMLevel = 0;
  lp->RecomputeRequest = 0;
  lp->IBLFileNames = nullptr;
  lp->IBLFileNames_Count = 0;
  lp->ComputeContinue = 0;
  YThreadSet1D_Init(&lp->ThreadSet);
}

static void _Release(YpImage **image)
{
  if (*image)
    _Y_Delete(&(*image)->Header);
  *image = nullptr;
}

int _LightProbe_Free(Y3dNode *, Y3dNodeComponent *component)
{
  LightProbeInfo *lp = (LightProbeInfo *)component;
  free(lp->IBLFile);
  lp->IBLFile = nullptr;
  _Release(&lp->IBLImage);
  _Release(&lp->SH.SHImage);
  _Release(&lp->SH.SHReconImage);
  for (float **c : {&lp->SH.CoefficientsR, &lp->SH.CoefficientsG, &lp->SH.CoefficientsB}) {
    free(*c);
    *c = nullptr;
  }
  free(lp->SG.Lobes);
  lp->SG.Lobes = nullptr;
  lp->SG.LobesAllocated = lp->SG.LobeCount = 0;
  _Release(&lp->SG.SGImage);
  _Release(&lp->SG.SGReconImage);
  YLst_PointersFree((void ***)&lp->IBLFileNames, &lp->IBLFileNames_Count);
  YThreadSet1D_FreeContents(&lp->ThreadSet);
  return 0;
}

float _LatScaleFactor(int W, int H, int r)
{
  const float theta = (float)((1.0 - (r + 0.5) / H) * lightprobe::Pi);
  const float d = ((float)lightprobe::Pi / (float)H) * 0.5f;
  return (float)((cosf(theta - d) - cosf(theta + d)) * (float)(lightprobe::TwoPi / W) *
                 0.07957746933150284);
}
