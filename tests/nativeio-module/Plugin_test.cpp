// The module loaded from bin/3DIO as the programs load it (a program of
// its own, which links none of the module's code): its three
// records, its probes on files and buffers, and unloading.
#include "ListedModule.h"
#include "nativeio/NativeTest.h"

#include "y3d.h"

#include <optional>

namespace native_plugin_test {

using namespace native_test;

class NativePlugin : public ::testing::Test {
protected:
  std::optional<ListedModule> Module;
  void SetUp() override
  {
    Module.emplace("3DIO", "Formats.list", "Formats", "YOLVANE-3D", "nativeio");
    ASSERT_EQ(Module->Load(), 0);
    ASSERT_EQ(Y3d_Plugins_Count, 1);
    ASSERT_NE(Y3d_Plugins[0].Handle, nullptr) << (Y3d_Plugins[0].Error ? Y3d_Plugins[0].Error : "");
  }
  static Y3dIOModule *Last(Y3dIOModule **modules, int64_t count)
  {
    return count > 0 ? modules[count - 1] : nullptr;
  }
};

TEST_F(NativePlugin, RegistersThreeModulesThatProbeByFileType)
{
  Y3dIOModule *scene = Last(Y3d_3DSceneFileFormats, Y3d_3DSceneFileFormats_Count);
  Y3dIOModule *hierarchy = Last(Y3d_3DHierarchyFileFormats, Y3d_3DHierarchyFileFormats_Count);
  Y3dIOModule *model = Last(Y3d_3DModelFileFormats, Y3d_3DModelFileFormats_Count);
  for (Y3dIOModule *m : {scene, hierarchy, model}) {
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->Common.Name, "YOLVANE-3D");
    EXPECT_EQ(m->Common.Size, 104u);
    EXPECT_STREQ(m->Common.Extensions[0], ".ylv");
    EXPECT_STREQ(m->Common.Extensions[1], ".YLV");
    EXPECT_EQ(m->Common.Extensions[2], nullptr);
    EXPECT_EQ(m->Common.Icon, (void *)_Image_File3D);
  }
  EXPECT_EQ(Y3dIOModule_ByFileNameExtension(".ylv", Y3d_3DSceneFileFormats,
                                            Y3d_3DSceneFileFormats_Count, 0),
            scene);

  // Probes read the magic and the type only, from a buffer of more than
  // 16 bytes or from a FILE.
  struct Case {
    Bytes Data;
    uint8_t Scene, Model;
  } cases[] = {
      {Header(0x10001, 3), 1, 0},
      {Header(0x10001, 2), 0, 1},
      {Header(0x70009, 2), 0, 1}, // another version
      {Header(0x10001, 1), 0, 0},
  };
  for (Case &c : cases) {
    c.Data.push_back(0);
    Y3dIOFile context{};
    context.Memory = c.Data.data();
    context.MemorySize = (int64_t)c.Data.size();
    EXPECT_EQ(scene->Is(&context), c.Scene);
    EXPECT_EQ(hierarchy->Is(&context), c.Model);
    EXPECT_EQ(model->Is(&context), c.Model);
    context.MemorySize = 16;
    EXPECT_EQ(scene->Is(&context) | model->Is(&context), 0) << "16 bytes are not enough";

    FILE *f = tmpfile();
    fwrite(c.Data.data(), 1, 16, f);
    context = {};
    context.File = f;
    EXPECT_EQ(scene->Is(&context), c.Scene);
    EXPECT_EQ(model->Is(&context), c.Model);
    fclose(f);
  }
  FILE *shortFile = tmpfile();
  fwrite("YLV3", 1, 4, shortFile);
  Y3dIOFile context{};
  context.File = shortFile;
  EXPECT_NE(scene_test::Printed([&] { EXPECT_EQ(scene->Is(&context), 0); }).find("length mismatch"),
            std::string::npos);
  fclose(shortFile);

  // The records reach the whole-file loads and saves: a header alone is an
  // empty scene and no hierarchy; a save needs a path.
  Bytes header = Header(0x10001, 3);
  context = {};
  context.Memory = header.data();
  context.MemorySize = (int64_t)header.size();
  Y3dScene *loaded = nullptr;
  ASSERT_EQ(scene->Load(&context, &loaded), 0);
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->Name, "YLV Scene");
  EXPECT_EQ(loaded->RootNodes_Count, 0);
  Y3dScene_Free(loaded);
  Y3dNode before{};
  Y3dNode *root = &before;
  EXPECT_EQ(hierarchy->Load(&context, &root), -2);
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(model->Save(&context, nullptr, 0), -133);

  YPlugin_Unload(&Y3d_Plugins[0], 0);
  EXPECT_EQ(scene->Kind, 0) << "unloading deactivates the records";
}

} // namespace native_plugin_test
