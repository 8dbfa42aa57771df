// The schematics view's data: the icon files of bin/Data read back through
// the SOFTIMAGE module, the built-in native-format icons read back from the
// program's own bytes through the native format's loader, and the
// link-style pictures.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <optional>
#include <string>

#include "ListedModule.h"
#include "NativeIO.h"
#include "y3d.h"
#include "yapp/Schematics.h"

namespace schematics_data_test {

// The SOFTIMAGE module of the runnable tree, loaded as the program loads it,
// for the icon files; the built-in icons are read by the native format's
// own loader, which this program links (its module would be a second copy).
class SchematicsData : public ::testing::Test {
protected:
  std::optional<ListedModule> Module;
  Y3dIOModule Native = {};
  void SetUp() override
  {
    static const bool started = (Y3d_Init(), true); // the shader classes the materials name
    (void)started;
    Module.emplace("3DIO", "Formats.list", "Formats", "SOFTIMAGE", "softimageio");
    ASSERT_EQ(Module->Load(), 0);
    Native.Common.Name = (char *)"YOLVANE-3D";
    Native.Load = _YLV_NodeHrcLoad;
  }
};

// What an icon must be: a mesh of shaded poly groups, each with a material,
// lying flat in front of the plane z = 0 within the half-sizes given.
struct Extent {
  float X, Y;
};

// The brightness of the first poly group's diffuse colour, which tells the
// two looks apart.
float CheckIcon(Y3dObject *object, Extent extent, const std::string &name)
{
  SCOPED_TRACE(name);
  EXPECT_NE(object, nullptr);
  if (!object)
    return 0;
  EXPECT_TRUE(_Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core));
  auto *mesh = (Y3dMesh *)object;
  const Y3dVertexGeometry *g = &mesh->VertexGeometry;
  EXPECT_GT(g->NumOfVertices, 3);
  for (int64_t i = 0; i < g->NumOfVertices; i++) {
    const float *p = (const float *)((const char *)g->Vertices + i * g->VertexSize);
    EXPECT_LE(fabsf(p[0]), extent.X) << "vertex " << i;
    EXPECT_LE(fabsf(p[1]), extent.Y) << "vertex " << i;
    EXPECT_GE(p[2], 0.0f);
    EXPECT_LT(p[2], 0.05f) << "below the frame outline";
  }
  EXPECT_GE(mesh->PolyGroups_Count, 2) << "a plate and a picture";
  float first = 0;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    const Y3dPolyGroup *group = mesh->PolyGroups[k];
    EXPECT_GT(group->Polygons_Count, 0);
    EXPECT_TRUE(group->Visible);
    EXPECT_NE(group->Material, nullptr);
    if (!group->Material)
      continue;
    EXPECT_EQ(group->Material->Shader ? group->Material->Shader->Header.Class : nullptr,
              (YClass *)Y3dPhongShader_class);
    for (int64_t p = 0; p < group->Polygons_Count; p++)
      EXPECT_GT(group->Polygons[p].Normal[2], 0.99f) << "faces the viewer";
    if (k == 0 && group->Material->Shader) {
      const YcColor &c = ((Y3dPhongShader *)group->Material->Shader)->Diffuse;
      first = c.R + c.G + c.B;
    }
  }
  return first;
}

constexpr Extent Frame{1.8f, 0.4f}, Button{0.25f, 0.25f};

TEST_F(SchematicsData, IconFilesLoadAsShadedMeshesInTheirFrames)
{
  const struct {
    const char *Name;
    Extent Size;
  } icons[] = {{"YSchemModel", Frame},     {"YSchemJoint", Frame}, {"YSchemObject", Frame},
               {"YSchemPolyGroup", Frame}, {"YSchemMesh", Frame},  {"YPlus", Button},
               {"YMinus", Button}};
  for (const auto &icon : icons) {
    float looks[2] = {};
    for (int h = 0; h < 2; h++) {
      const std::string path =
          std::string(YLV_BIN_DIR) + "/Data/" + icon.Name + (h ? "H" : "") + ".hrc";
      Y3dObject *object = Y3dIcon_LoadGeometry(path.c_str(), nullptr, 0, nullptr);
      looks[h] = CheckIcon(object, icon.Size, path);
      if (object)
        _Y_Delete(&object->Header);
    }
    EXPECT_GT(looks[1], looks[0]) << icon.Name << ": the highlighted look is brighter";
  }
}

TEST_F(SchematicsData, BuiltInIconsAreNativeFilesThatReadBack)
{
  Y3dIOModule *native = &Native;
  const struct {
    const char *Name;
    const uint8_t *Bytes;
    int64_t Size;
  } icons[] = {{"YSchemSpline", Icons_3D_YSchemSpline_ylv, Icons_3D_YSchemSpline_ylv_size},
               {"YSchemSplineH", Icons_3D_YSchemSplineH_ylv, Icons_3D_YSchemSplineH_ylv_size},
               {"YSchemLight", Icons_3D_YSchemLight_ylv, Icons_3D_YSchemLight_ylv_size},
               {"YSchemLightH", Icons_3D_YSchemLightH_ylv, Icons_3D_YSchemLightH_ylv_size}};
  float looks[4] = {};
  for (int i = 0; i < 4; i++) {
    ASSERT_GT(icons[i].Size, 16) << icons[i].Name;
    EXPECT_EQ(memcmp(icons[i].Bytes, "YLV3", 4), 0) << icons[i].Name;
    Y3dObject *object = Y3dIcon_LoadGeometry(nullptr, icons[i].Bytes, icons[i].Size, native);
    looks[i] = CheckIcon(object, Frame, icons[i].Name);
    if (object) {
      EXPECT_STREQ(object->Header.Name, icons[i].Name);
      _Y_Delete(&object->Header);
    }
  }
  EXPECT_GT(looks[1], looks[0]);
  EXPECT_GT(looks[3], looks[2]);
  // A cut copy is refused, not half read.
  EXPECT_EQ(Y3dIcon_LoadGeometry(nullptr, Icons_3D_YSchemLight_ylv, 12, native), nullptr);
}

// The pictures: 36 x 36 RGBA8, a link drawn over a clear background, and
// the three looks of a style differing only in colour.
TEST(SchematicsLinkImages, ThreeStylesInThreeLooks)
{
  const YpCImage *styles[3][3] = {
      {&Image_SchemLinkShortest, &Image_SchemLinkShortest_Active, &Image_SchemLinkShortest_Armed},
      {&Image_SchemLinkCurved, &Image_SchemLinkCurved_Active, &Image_SchemLinkCurved_Armed},
      {&Image_SchemLinkPerpendicular, &Image_SchemLinkPerpendicular_Active,
       &Image_SchemLinkPerpendicular_Armed}};
  const size_t bytes = 36 * 36 * 4;
  for (int s = 0; s < 3; s++) {
    for (int l = 0; l < 3; l++) {
      const YpCImage *image = styles[s][l];
      EXPECT_EQ(image->Width, 36);
      EXPECT_EQ(image->Height, 36);
      EXPECT_EQ(image->Channels, 4);
      EXPECT_EQ(image->ComponentType, 3);
      ASSERT_NE(image->Pixels, nullptr);
      EXPECT_EQ(image->Pixels[3], 0) << "the corner is clear";
      int64_t inked = 0;
      for (size_t i = 3; i < bytes; i += 4)
        inked += image->Pixels[i] > 128;
      EXPECT_GT(inked, 100) << s << " " << l;
      EXPECT_LT(inked, 36 * 36 / 2) << s << " " << l;
      for (size_t i = 3; l > 0 && i < bytes; i += 4)
        ASSERT_EQ(image->Pixels[i], styles[s][0]->Pixels[i]) << "the same shape in every look";
    }
    EXPECT_NE(memcmp(styles[s][0]->Pixels, styles[s][1]->Pixels, bytes), 0);
    EXPECT_NE(memcmp(styles[s][1]->Pixels, styles[s][2]->Pixels, bytes), 0);
  }
  EXPECT_NE(memcmp(Image_SchemLinkShortest.Pixels, Image_SchemLinkCurved.Pixels, bytes), 0);
  EXPECT_NE(memcmp(Image_SchemLinkCurved.Pixels, Image_SchemLinkPerpendicular.Pixels, bytes), 0);
}

} // namespace schematics_data_test
