// The texture-coordinate move operator: apply, undo and redo give the ST
// bytes back exactly, stale records (a polygon or node the poly group no
// longer has, a hole marker) are skipped both ways, unsupported layouts
// are skipped, and the collection of selected texture coordinates follows
// the selection rules and refuses mappers that are not free-hand.
#include <gtest/gtest.h>

#include "app/TextureViewTest.h"

#include <string>

#include "xy/String.h"
#include "y3d/Scene.h"
#include "yapp/Shell.h"

namespace texture_view_operator_test {

using namespace apptest;
using namespace y3d_texture;

class TextureViewOperator : public ::testing::Test {
protected:
  Y3dScene *scene = nullptr;
  Y3dModel *model = nullptr;
  Y3dMesh *mesh = nullptr;
  Y3dPolyGroup *group = nullptr;
  Y3dInteraction *savedInteraction = nullptr;

  void SetUp() override
  {
    ASSERT_NE(TextureOperatorClass(), nullptr);
    scene = Y3dScene_New("TextureOperator");
    ASSERT_NE(scene, nullptr);
    Make(&Y3dTextureMapperFreehand_class);
  }
  void Make(Y3dTextureMapperClass *mapperClass)
  {
    model = TexturedSquares(scene, 2, mapperClass, &mesh);
    group = mesh->PolyGroups[0];
  }
  void TearDown() override
  {
    if (scene)
      Y3dScene_Free(scene);
  }
  Y3dObject *Object() { return &mesh->VertexGeometry.Geometry.Object; }
  // The collected operator; the caller releases it.
  _TranslateVertexAttributesOperator *Collect(std::string *message = nullptr)
  {
    XyString *text = nullptr;
    YOperator *op = _Y3dScene_CollectSelectedSTs(scene, "Translate TexCoords", &text);
    if (op)
      op->Object.RefCnt++;
    if (message) {
      char *plain = nullptr;
      if (text && XyString_GetLtoR(text, nullptr, &plain) && plain)
        *message = plain;
      free(plain);
    }
    if (text)
      XyString_Free(text);
    return (_TranslateVertexAttributesOperator *)op;
  }
  static void Release(_TranslateVertexAttributesOperator *op)
  {
    if (op)
      _Y_Delete(&op->Operator.Object);
  }
};

TEST_F(TextureViewOperator, ApplyUndoRedoGiveTheBytesBackAndSkipStaleRecords)
{
  Object()->Selection = 1;
  STFlags(group, 0, 1) |= 1;
  STFlags(group, 1, 2) |= 1;
  // Vertex 0 is selected: both nodes that use it (polygon 0, node 0) count.
  *(uint16_t *)((char *)mesh->VertexGeometry.Vertices + Y3DVERTEX_FLAGS_OFFSET) |= 1;
  const std::vector<uint8_t> before = NodeBytes(group);
  _TranslateVertexAttributesOperator *op = Collect();
  ASSERT_NE(op, nullptr);
  ASSERT_EQ(op->Entries_Count, 1);
  const _VertexAttributeEntry &e = op->Entries[0];
  ASSERT_EQ(e.Values_Count, 3);
  EXPECT_EQ(e.Semantic, Y3dVtxAttribute_ST);
  EXPECT_EQ(op->Axes, 3);
  EXPECT_STREQ(op->Operator.Object.Name, "Move ST");
  const int64_t places[3][2] = {{0, 0}, {0, 1}, {1, 2}};
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(e.Values[k].PolygonIndex, places[k][0]);
    EXPECT_EQ(e.Values[k].VertexNodeIndex, places[k][1]);
  }

  op->Offset[0] = 0.25f, op->Offset[1] = -0.5f;
  const std::vector<float> at = ST(group, 1, 2);
  EXPECT_EQ(_TranslatePoints_Func(nullptr, &op->Operator, YOP_REDO) & 0x400000, 0x400000u);
  EXPECT_EQ(ST(group, 1, 2), (std::vector<float>{at[0] + 0.25f, at[1] - 0.5f}));
  const std::vector<uint8_t> moved = NodeBytes(group);
  EXPECT_NE(moved, before);
  EXPECT_EQ(_TranslatePoints_Func(nullptr, &op->Operator, YOP_UNDO), 0x440000u);
  EXPECT_EQ(NodeBytes(group), before);
  _TranslatePoints_Func(nullptr, &op->Operator, YOP_REDO);
  EXPECT_EQ(NodeBytes(group), moved);
  EXPECT_EQ(_TranslatePoints_Func(nullptr, &op->Operator, 3), 0u);

  // Records the poly group no longer has: a polygon past the count, a node
  // past the polygon's, a node that became a hole marker.
  _TranslatePoints_Func(nullptr, &op->Operator, YOP_UNDO);
  e.Values[0].PolygonIndex = 7;
  e.Values[1].VertexNodeIndex = 4;
  int32_t hole = -1;
  memcpy(NodeOf(group, 1, 2), &hole, 4);
  const std::vector<uint8_t> stale = NodeBytes(group);
  _TranslatePoints_Func(nullptr, &op->Operator, YOP_REDO);
  EXPECT_EQ(NodeBytes(group), stale);
  _TranslatePoints_Func(nullptr, &op->Operator, YOP_UNDO);
  EXPECT_EQ(NodeBytes(group), stale);
  Release(op);
}

TEST_F(TextureViewOperator, UnsupportedLayoutsAndStaleAttributesAreSkipped)
{
  Object()->Selection = 1;
  STFlags(group, 0, 0) |= 1;
  _TranslateVertexAttributesOperator *op = Collect();
  ASSERT_NE(op, nullptr);
  op->Offset[0] = 1;
  _VertexAttributeEntry &e = op->Entries[0];
  const std::vector<uint8_t> before = NodeBytes(group);
  struct Case {
    const char *what;
    uint16_t type;
    int32_t components, attribute;
    uint32_t applied;
  } cases[] = {
      {"not FLOAT32", 10, 2, e.AttributeIndex, 0},
      {"three components", 11, 3, e.AttributeIndex, 0},
      {"attribute past the list", 11, 2, (int32_t)group->Base.VertexNodeAttributes.Count, 0},
  };
  for (const Case &c : cases) {
    e.ValueType = c.type, e.ComponentCount = c.components, e.AttributeIndex = c.attribute;
    EXPECT_EQ(_TranslatePoints_Func(nullptr, &op->Operator, YOP_REDO), c.applied) << c.what;
    EXPECT_EQ(NodeBytes(group), before) << c.what;
  }
  Release(op);
}

TEST_F(TextureViewOperator, CollectionFollowsTheSelection)
{
  std::string message;
  // Nothing selected.
  EXPECT_EQ(Collect(&message), nullptr);
  EXPECT_EQ(message, "There are no selected TexCoords.");

  // A selected point of a mesh that is neither selected nor has its poly
  // group selected does not count; with the group selected it does.
  STFlags(group, 0, 3) |= 1;
  Object()->Selection = 2;
  EXPECT_EQ(Collect(), nullptr);
  group->Selected = 1;
  _TranslateVertexAttributesOperator *op = Collect();
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->Entries[0].Values_Count, 1);
  Release(op);

  // A hole marker never counts, even with its flag set.
  STFlags(group, 0, 3) &= (uint16_t)~1;
  STFlags(group, 1, 1) |= 1;
  int32_t hole = -1;
  memcpy(NodeOf(group, 1, 1), &hole, 4);
  EXPECT_EQ(Collect(), nullptr);
}

TEST_F(TextureViewOperator, AMapperThatIsNotFreehandStopsTheCollection)
{
  Y3dScene_NodeHrcRemove(scene, &model->Node, nullptr, 0);
  Make(&Y3dTextureMapperXY_class);
  Object()->Selection = 1;
  STFlags(group, 0, 0) |= 1;
  YObject_SetName(&Object()->Header, strdup("Cloth"), 0);
  YObject_SetName(&group->Base.Header, strdup("Front"), 0);
  std::string message;
  EXPECT_EQ(Collect(&message), nullptr);
  EXPECT_EQ(message, std::string("Translate TexCoords : <Cloth>/<Front> : To manually edit "
                                 "texcoords, switch this TextureMapper to 'Freehand' (it's "
                                 "currently ") +
                         Y3dTextureMapperXY_class.Core.Name + "'}");
}

} // namespace texture_view_operator_test
