// The "LightProbe" plug-in loaded from bin/Plugins: the loader's record of
// it, a light probe written to a scene file and read back with the native
// scene module (its coefficients, counts and fish-eye optics, the arrays
// regrown by the after-load update), and a copied node left without one.
#include "pluginhost/PluginHost.h"

#include "plugins/lightprobe/LightProbe.h"

#include "y3d/Camera.h"
#include "y3d/IO.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "yapp/Prefs.h"
#include "PrefsSaver.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

namespace lightprobeplugin_test {

class LightProbePlugin : public testing::Test {
protected:
  PrefsSaver savedPrefs;
  void SetUp() override
  {
    Y3dp_PreferencesInit(0, nullptr);
    savedScene = Y3d_Scene;
    Y3d_Scene = scene = Y3dScene_New("probes");
    ASSERT_EQ(plugin.Load(), 0);
    ASSERT_TRUE(plugin.Loaded());
    ASSERT_EQ(native.Load(), 0);
    cls = Y3dNodeComponent_ClassByName("Light probe");
    ASSERT_NE(cls, nullptr);
  }
  void TearDown() override
  {
    // The probes go while the plug-in serves their class.
    if (read)
      _Y_Delete(&read->Header);
    Y3dScene_Clear(scene, 1, 1);
    Y3d_Scene = savedScene;
    Y3dScene_Free(scene);
    native.Unload();
    plugin.Unload();
    savedPrefs.Restore();
  }
  // A root model of the name, held by the scene.
  Y3dModel *NewModel(const char *name)
  {
    auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&model->Node.Header, strdup(name), 0);
    Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
    return model;
  }
  // The node written to a file and read back as the application reads a
  // hierarchy, with the after-load updates; its light probe.
  LightProbeInfo *WrittenAndRead(Y3dNode *node)
  {
    const std::string path = (native.Dir / "probe.ylv").string();
    EXPECT_EQ(Y3dNode_SaveToFile(path.c_str(), nullptr, 0, scene, node, nullptr, nullptr), 0);
    EXPECT_EQ(Y3dNodeHrc_LoadFromFile(path.c_str(), nullptr, nullptr, &read), 0);
    if (!read)
      return nullptr;
    Y3dNodeHrc_CallNodeInfoUpdateProcs(read, 0, 1);
    return (LightProbeInfo *)Y3dNodeComponent_ByClass(read, cls, 0);
  }
  pluginhost::Plugin plugin{"LightProbe", "lightprobe"};
  ListedModule native{"3DIO", "Formats.list", "Formats", "YOLVANE-3D", "nativeio"};
  Y3dScene *scene = nullptr, *savedScene = nullptr;
  Y3dNodeComponentClass *cls = nullptr;
  Y3dNode *read = nullptr;
};

TEST_F(LightProbePlugin, TheLoaderKeepsTheListNameAndCopiesTheInfo)
{
  YPlugin *record = plugin.Record();
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->Name, "LightProbe");
  EXPECT_STREQ(record->Info, "Light probes with spherical harmonics, spherical gaussians, "
                             "preconvolved cubemaps, etc.");
  EXPECT_EQ(record->Settings, nullptr);
}

TEST_F(LightProbePlugin, ASavedProbeReadsBackWithItsCoefficients)
{
  // The plug-in's fish-eye marker, found by its name while it is loaded.
  YClass *fisheye = Y3dOptics_ClassByName("TopDownFisheye");
  ASSERT_NE(fisheye, nullptr);
  EXPECT_EQ(fisheye->SuperClass, &Y3dOptics_class);
  struct Case {
    const char *name;
    int32_t bands;          // 0: the defaults of a new probe
    YClass *optics;
  };
  const Case cases[] = {
      {"new", 0, &Y3dOpticsSpherical_class},
      {"bands 0 to 2", 2, fisheye},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Y3dModel *model = NewModel(c.name);
    auto *lp = (LightProbeInfo *)Y3dNodeComponent_Add(&model->Node, cls);
    ASSERT_NE(lp, nullptr);
    if (c.bands > 0) {
      lp->SH.Bands = c.bands;
      lp->SH.NCoefficients = (c.bands + 1) * (c.bands + 1);
      for (int64_t k = 0; k < lp->SH.NCoefficients; k++) {
        lp->SH.CoefficientsR[k] = 0.5f * (float)k;
        lp->SH.CoefficientsG[k] = -0.25f * (float)k;
        lp->SH.CoefficientsB[k] = 1.0f + (float)k;
      }
      // Beyond the count nothing is written, and the read probe has zeros.
      lp->SH.CoefficientsR[lp->SH.NCoefficients] = 99.0f;
      lp->IBLFile = strdup("/tmp/environment.exr");
      lp->SG.NLobes = 33;
      lp->SG.Sharpness = 4.5f;
      lp->SG.GenerationMode = LIGHTPROBE_SG_RANDOM;
      lp->PCCMActive = 0;
    }
    lp->IBLOptics = c.optics;
    const LightProbeInfo written = *lp;
    const float r0 = lp->SH.CoefficientsR[0], b8 = lp->SH.CoefficientsB[8];

    LightProbeInfo *back = WrittenAndRead(&model->Node);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->SH.Bands, written.SH.Bands);
    ASSERT_EQ(back->SH.NCoefficients, written.SH.NCoefficients);
    EXPECT_EQ(back->SH.CoefficientsR[0], r0);
    EXPECT_EQ(back->SH.CoefficientsB[8], b8);
    for (int64_t k = 0; k < written.SH.NCoefficients; k++) {
      EXPECT_EQ(back->SH.CoefficientsR[k], lp->SH.CoefficientsR[k]) << k;
      EXPECT_EQ(back->SH.CoefficientsG[k], lp->SH.CoefficientsG[k]) << k;
      EXPECT_EQ(back->SH.CoefficientsB[k], lp->SH.CoefficientsB[k]) << k;
    }
    bool zeroed = true;
    for (int64_t k = written.SH.NCoefficients; k < LIGHTPROBE_NCOEFFICIENTS; k++)
      zeroed = zeroed && back->SH.CoefficientsR[k] == 0 && back->SH.CoefficientsG[k] == 0 &&
               back->SH.CoefficientsB[k] == 0;
    EXPECT_TRUE(zeroed) << "the arrays regrown to every band, zeros beyond the file's";
    EXPECT_EQ(back->IBLOptics, c.optics) << "the optics class by its name";
    EXPECT_STREQ(back->IBLFile, written.IBLFile);
    EXPECT_EQ(back->SG.NLobes, written.SG.NLobes);
    EXPECT_EQ(back->SG.Sharpness, written.SG.Sharpness);
    EXPECT_EQ(back->SG.GenerationMode, written.SG.GenerationMode);
    EXPECT_EQ(back->PCCMActive, written.PCCMActive);
    EXPECT_EQ(back->SG.AmplitudeRatioMin, 0.96f);
    _Y_Delete(&read->Header);
    read = nullptr;
  }
}

TEST_F(LightProbePlugin, ACopiedNodeHasNoProbe)
{
  Y3dModel *source = NewModel("source"), *copy = NewModel("copy");
  Y3dNodeComponent *probe = Y3dNodeComponent_Add(&source->Node, cls);
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(Y3dNodeComponent_AddCopy(&source->Node, &copy->Node, probe), nullptr);
  EXPECT_EQ(Y3dNodeComponent_ByClass(&copy->Node, cls, 0), nullptr);
}

} // namespace lightprobeplugin_test
