// The texture view's cell layout as its framing reports it: the box and the
// number of cells framed for all cells and for the selected ones, the rows
// a mapper gets from the material textures that use it, the displayed
// texture, the mesh-level column, and the whole mesh framed for a selected
// model.
#include <gtest/gtest.h>

#include "app/TexturedMesh.h"
#include "../../app/texture/TextureViewInternal.h"
#include "y3d/Material.h"
#include "y3d/Texture.h"

namespace texture_view_layout_test {

using namespace y3d_texture;
using apptest::TexturedMesh;

class TextureViewLayout : public ::testing::Test {
protected:
  Y3dScene *Scene = nullptr;
  void SetUp() override { Scene = Y3dScene_New("layout"); }
  void TearDown() override { Y3dScene_Free(Scene); }

  // The box of what (its z kept), the count.
  struct Framed {
    int64_t Count;
    float Box[6];
  };
  Framed Frame(int32_t what)
  {
    Framed f{0, {9, 9, 7, 9, 9, 7}};
    f.Count = _SelectionBBox(Scene, what, f.Box);
    EXPECT_EQ(f.Box[2], 7);
    EXPECT_EQ(f.Box[5], 7);
    return f;
  }
  // A material of n textures on the poly group, texture m using the
  // group's mapper refs[m].
  static Y3dMaterial *Textures(Y3dPolyGroup *group, std::vector<int> refs)
  {
    Y3dMaterial *material = (Y3dMaterial *)YObject_New(&Y3dMaterial_class);
    for (int j : refs) {
      Y3dMaterial_AppendTexture(material, Y3d2DTexture_New());
      _YLst_ObjectAdd(&group->TextureMapperRefs, &group->TextureMapperRefs_Count,
                      group->Base.TextureMappers[j]);
    }
    material->Header.RefCnt++;
    group->Material = material;
    return material;
  }
};

void ExpectBox(const float *box, float x0, float y0, float x1, float y1)
{
  EXPECT_FLOAT_EQ(box[0], x0);
  EXPECT_FLOAT_EQ(box[1], y0);
  EXPECT_FLOAT_EQ(box[3], x1);
  EXPECT_FLOAT_EQ(box[4], y1);
}

TEST_F(TextureViewLayout, OneCellIsTheUnitSquareBelowTheOrigin)
{
  TexturedMesh t(Scene, {1});
  const Framed all = Frame(15);
  EXPECT_EQ(all.Count, 1);
  ExpectBox(all.Box, 0, -1, 1, 0);
  // Nothing selected, or nothing asked for: the box untouched.
  for (int32_t what : {1, 0, 2}) {
    const Framed none = Frame(what);
    EXPECT_EQ(none.Count, 0) << what;
    ExpectBox(none.Box, 9, 9, 9, 9);
  }
  EXPECT_EQ(_SelectionBBox(Scene, 15, nullptr), 0);
}

TEST_F(TextureViewLayout, ColumnsOfMeshesAndPolyGroupsWithMappers)
{
  TexturedMesh first(Scene, {1, 0, 1}), second(Scene, {1});
  const Framed all = Frame(15);
  EXPECT_EQ(all.Count, 3);
  ExpectBox(all.Box, 0, -1, 5, 0);
  // Every mapper chosen, the second mesh wholly selected: its column at
  // x = 4 alone.
  for (Y3dTextureMapper *m : {first.Mapper(0), first.Mapper(2), second.Mapper(0)})
    m->Byte1 = 1;
  second.Object().Selection = 1;
  const Framed selected = Frame(1);
  EXPECT_EQ(selected.Count, 1);
  ExpectBox(selected.Box, 4, -1, 5, 0);
  // Parts of the first selected: only its selected poly group's column.
  second.Object().Selection = 0;
  first.Object().Selection = 2;
  first.Group(2)->Selected = 1;
  const Framed part = Frame(1);
  EXPECT_EQ(part.Count, 1);
  ExpectBox(part.Box, 2, -1, 3, 0);
  // A selected poly group whose mapper is not chosen frames nothing.
  first.Mapper(2)->Byte1 = 0;
  EXPECT_EQ(Frame(1).Count, 0);
}

TEST_F(TextureViewLayout, AMapperGetsARowForEachTextureThatUsesIt)
{
  // Mapper 0 serves textures 0 and 2, mapper 1 texture 1: rows 0 and 1
  // for mapper 0, row 2 for mapper 1.
  TexturedMesh t(Scene, {2});
  Y3dMaterial *material = Textures(t.Group(0), {0, 1, 0});
  const Framed all = Frame(15);
  EXPECT_EQ(all.Count, 3);
  ExpectBox(all.Box, 0, -5, 1, 0);
  // Mapper 0 chosen in a selected poly group: only its displayed texture's
  // cell, the first that uses it unless another has the display flag.
  t.Object().Selection = 2;
  t.Group(0)->Selected = 1;
  t.Mapper(0)->Byte1 = 1;
  Framed chosen = Frame(1);
  EXPECT_EQ(chosen.Count, 1);
  ExpectBox(chosen.Box, 0, -1, 1, 0);
  material->Textures[2]->TextureViewDisplay = 1;
  chosen = Frame(1);
  EXPECT_EQ(chosen.Count, 1);
  ExpectBox(chosen.Box, 0, -3, 1, -2);
  // A texture with the flag that uses another mapper changes nothing.
  material->Textures[2]->TextureViewDisplay = 0;
  material->Textures[1]->TextureViewDisplay = 1;
  chosen = Frame(1);
  ExpectBox(chosen.Box, 0, -1, 1, 0);
  // Mapper 1 chosen too: its row.
  t.Mapper(0)->Byte1 = 0;
  t.Mapper(0, 1)->Byte1 = 1;
  chosen = Frame(1);
  EXPECT_EQ(chosen.Count, 1);
  ExpectBox(chosen.Box, 0, -5, 1, -4);
}

TEST_F(TextureViewLayout, AMeshLevelColumnComesFirst)
{
  TexturedMesh t(Scene, {1});
  Y3dVertexGeometry &g = t.Mesh->VertexGeometry;
  for (int k = 0; k < 2; k++)
    ASSERT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&g, Y3dVtxAttribute_ST, "ST", 0, 1, nullptr),
              0);
  // One mesh-level mapper for two attributes: the second takes its row.
  Y3dTextureMapper *mapper = Y3dTextureMapper_New(&Y3dTextureMapperFreehand_class);
  _YLst_ObjectAdd(&g.TextureMappers, &g.TextureMappers_Count, &mapper->Header);
  const Framed all = Frame(15);
  EXPECT_EQ(all.Count, 3);
  ExpectBox(all.Box, 0, -3, 3, 0);
  // Selected: the row without a mapper, and the mapper's row once chosen.
  t.Object().Selection = 1;
  Framed selected = Frame(1);
  EXPECT_EQ(selected.Count, 1);
  ExpectBox(selected.Box, 0, -3, 1, -2);
  mapper->Byte1 = 1;
  selected = Frame(1);
  EXPECT_EQ(selected.Count, 2);
  ExpectBox(selected.Box, 0, -3, 1, 0);
}

TEST_F(TextureViewLayout, ASelectedModelFramesItsWholeMesh)
{
  TexturedMesh t(Scene, {1, 1});
  t.Model->Node.Selection = 4;
  const Framed f = Frame(1);
  EXPECT_EQ(f.Count, 2);
  ExpectBox(f.Box, 0, -1, 3, 0);
}

} // namespace texture_view_layout_test
