// The computation: what one call leaves behind, requests and Stop during a
// pass, and changes that must wait for the pass.
#include "LightProbeTest.h"

#include <math.h>

#include "y3d/Node.h"
#include "ycore/Result.h"

namespace compute_test {

using namespace lightprobe_test;

// Passes run: each ends with one "Orig" diagnostic.
int Passes(const std::string &printed)
{
  int n = 0;
  for (size_t at = 0; (at = printed.find("  Orig ", at)) != std::string::npos; at++)
    n++;
  return n;
}

TEST(Compute, ReconstructOnlyShowsTheDefaults)
{
  SmallGrid grid(40, 20);
  Probe p;
  EXPECT_EQ(p->SH.CoefficientsR[0], 0.9631f);
  EXPECT_EQ(p->SH.CoefficientsB[2], 0.4463f);
  EXPECT_EQ(p->SH.CoefficientsR[100], 0);
  EXPECT_EQ(p->SG.NLobes, 17);
  EXPECT_EQ(p->IBLOptics, &Y3dOpticsSpherical_class);
  std::string printed = Printed([&] { _LightProbe_Compute(p.lp, nullptr, 40, 20, 0); });
  EXPECT_EQ(Passes(printed), 1);
  EXPECT_NE(printed.find("Reco "), std::string::npos);
  EXPECT_EQ(_PRT_LightProcessing, 0);
  _SH_Init();
  const float *rgb = RGB(p->SH.SHReconImage);
  // Each pixel shows the direction at its centre.
  for (auto [r, c] : {std::pair{0, 0}, {7, 13}, {19, 39}}) {
    const double x = cos((double)(float)(3.141592653 * (double)(((float)r + 0.5f) / 20.0f)));
    const double phi = (double)(float)(6.283185306 * (double)(((float)c + 0.5f) / 40.0f));
    double expected = 0;
    for (int l = 0, k = 0; l <= 9; l++)
      for (int m = -l; m <= l; m++, k++)
        expected += p->SH.CoefficientsG[k] * _SH_SampleCosTheta(l, m, x, phi);
    EXPECT_NEAR(rgb[(r * 40 + c) * 3 + 1], expected, 1e-4) << r << " " << c;
  }
  EXPECT_EQ(RGB(p->SG.SGReconImage)[5], 0);
}

// A probe with a grey input computing SG lobes, with hooks.
struct Requests : testing::Test {
  SmallGrid grid{48, 24};
  Probe p;
  Hooks hooks;
  void SetUp() override { SetInput(p.lp, ConstantImage(48, 24, 0.5f, 0.5f, 0.5f)); }
  // Runs a computation; during its first design pass (the fit's first
  // progress) request() runs as a panel callback would.
  int Run(const std::function<void()> &request)
  {
    bool asked = false;
    hooks.OnSync = [&] {
      if (!asked && hooks.Fractions.size() == 1 && hooks.Fractions[0] == 0) {
        asked = true;
        request();
      }
    };
    return Passes(
        Printed([&] { _LightProbe_Compute(p.lp, nullptr, 48, 24, LIGHTPROBE_COMPUTE_SG); }));
  }
};

TEST_F(Requests, AChangeDuringTheDesignPassGetsOneMorePass)
{
  EXPECT_EQ(Run([&] {
              p->SG.NLobes = 5;
              _LightProbe_Compute(p.lp, nullptr, 10, 10, 0);
              _LightProbe_Compute(p.lp, nullptr, 10, 10, 0);
            }),
            2);
  // The further pass repeats the running call's flags and size.
  EXPECT_EQ(p->SG.LobeCount, 5);
  EXPECT_EQ(p->SG.SGReconImage->Width, 48);
  EXPECT_EQ(p->RecomputeRequest, 0);
}

TEST_F(Requests, StopPreventsTheFurtherPass)
{
  EXPECT_EQ(Run([&] {
              _LightProbe_Compute(p.lp, nullptr, 48, 24, LIGHTPROBE_COMPUTE_SG);
              _LightProbe_AbortCallback(p.lp);
            }),
            1);
  EXPECT_EQ(p->ComputeContinue, 0);
  EXPECT_EQ(p->SG.LobeCount, 17);
}

TEST_F(Requests, ARequestForAnotherProbeIsOnlyRecorded)
{
  Probe other;
  EXPECT_EQ(Run([&] { _LightProbe_Compute(other.lp, nullptr, 48, 24, 0); }), 1);
  EXPECT_EQ(other->RecomputeRequest, 1);
  EXPECT_EQ(other->SH.SHReconImage, nullptr);
  EXPECT_EQ(other->SG.SGReconImage, nullptr);
}

// A change that replaces the SG input: it must wait for the running pass.
void ReplaceInput(LightProbeInfo *lp, void *image)
{
  _Y_Delete(&lp->SG.SGImage->Header);
  lp->SG.SGImage = (YpImage *)image;
}

TEST_F(Requests, ChangesToTheImagesWaitForThePass)
{
  YpImage *brighter = ConstantImage(48, 24, 2, 2, 2);
  int answer = 1;
  int refs = 0;
  EXPECT_EQ(Run([&] {
              EXPECT_TRUE(_LightProbe_IsComputing(p.lp));
              refs = p->Component.Header.RefCnt;
              answer = _LightProbe_WhenIdle(p.lp, ReplaceInput, brighter);
              EXPECT_NE(p->SG.SGImage, brighter);
              _LightProbe_Compute(p.lp, nullptr, 48, 24, 0);
            }),
            2);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(refs, 2);
  EXPECT_EQ(p->Component.Header.RefCnt, 1);
  EXPECT_FALSE(_LightProbe_IsComputing(p.lp));
  EXPECT_EQ(p->SG.SGImage, brighter);
  // The further pass fitted the new input.
  EXPECT_NEAR(RGB(p->SG.SGReconImage)[(12 * 48 + 7) * 3], 2, 0.4);
  // Idle: a change runs at once.
  EXPECT_EQ(_LightProbe_WhenIdle(p.lp, [](LightProbeInfo *lp, void *) { lp->SG.NLobes = 3; },
                                 nullptr),
            1);
  EXPECT_EQ(p->SG.NLobes, 3);
}

TEST(ComputeGuard, TheSceneKeepsAComputingProbe)
{
  SmallGrid grid(32, 16);
  Y3dNodeComponentClass description = {};
  description.Name = (char *)"Light probe";
  description.StructSize = sizeof(LightProbeInfo);
  description.Init = _LightProbe_Init;
  description.Free = _LightProbe_Free;
  description.ComponentFlags = 0;
  Y3dNodeComponentClass *cls = Y3dNodeComponent_ClassRegister(&description);
  ASSERT_NE(cls, nullptr);
  Y3dNode *node = (Y3dNode *)YObject_New(&Y3dNode_class);
  node->Header.RefCnt++;
  LightProbeInfo *lp = (LightProbeInfo *)Y3dNodeComponent_Add(node, cls);
  ASSERT_NE(lp, nullptr);
  Hooks hooks;
  int removed = 0;
  hooks.OnSync = [&] {
    if (!removed)
      removed = Y3dNodeComponent_Remove(node, &lp->Component);
  };
  SetInput(lp, ConstantImage(32, 16, 1, 1, 1));
  Printed([&] { _LightProbe_Compute(lp, nullptr, 32, 16, LIGHTPROBE_COMPUTE_SG); });
  EXPECT_EQ(removed, YRES_IN_USE);
  EXPECT_EQ(lp->SG.LobeCount, 17);
  EXPECT_EQ(Y3dNodeComponent_Remove(node, &lp->Component), 0);
  _Y_Delete(&node->Header);
  Y3dNodeComponent_ClassDeactivate(cls);
}

} // namespace compute_test
