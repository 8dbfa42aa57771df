// Decoding of selection-buffer hit records into pick items, on synthetic
// buffers: the object-code bits, the mesh, spline, point-set and face names,
// at most two items per hit with the CV of types 4 and 6 moved on for both,
// and buffers that end early, lie about their length or overflow the items.
#include <gtest/gtest.h>

#include <vector>

#include "../../app/windows/PickPass.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "y3d/Spline.h"
#include "ycore/SplineServices.h"
#include "ygl/PickDraw.h"

namespace pick_pass_test {

using Words = std::vector<uint32_t>;

constexpr uint32_t Keep = 0x20000000u, Nearest = 0x80000000u;

// One hit record: name count, depths, then the names.
void Hit(Words &buffer, uint32_t nearDepth, uint32_t farDepth, const Words &names)
{
  buffer.push_back((uint32_t)names.size());
  buffer.push_back(nearDepth);
  buffer.push_back(farDepth);
  buffer.insert(buffer.end(), names.begin(), names.end());
}

// A model holding, in this order, a mesh of two poly groups with four
// vertices and two edges, a spline of three CVs and a point set of two
// points; it is entry 0 of the node table.
struct PickDecode : ::testing::Test {
  Y3dModel *Model = (Y3dModel *)YObject_New(&Y3dModel_class);
  Y3dMesh *Mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  Y3dSpline *Spline = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  Y3dPointSet *Points = (Y3dPointSet *)YObject_New(&Y3dPointSet_class.Core);
  Y3dNode *Table[1] = {&Model->Node};
  Y3dPickDecodeContext Context{Table, 1, nullptr, 0};
  std::vector<Y3dItem> Items = std::vector<Y3dItem>(8);

  void SetUp() override
  {
    Y3dMesh_VerticesAdd(Mesh, 4);
    Y3dMesh_PolyGroupAdd(Mesh);
    Y3dMesh_PolyGroupAdd(Mesh);
    Y3dEdge *edges = Y3dMesh_EdgesAdd(Mesh, 2, 1);
    edges[0] = {0, 1, 0, 0};
    edges[1] = {1, 2, 0, 0};
    Y3dSpline_AddCVs(Spline, 3);
    Y3dPointSet_PointsAdd(Points, 2);
    for (Y3dObject *object : {&Mesh->VertexGeometry.Geometry.Object, &Spline->Geometry.Object,
                              &Points->VertexGeometry.Geometry.Object})
      Y3dModel_AppendObject(Model, object);
  }
  void TearDown() override { _Y_Delete(&Model->Node.Header); }

  int64_t Decode(const Words &buffer, int64_t hits, uint32_t mask, int64_t capacity = 8)
  {
    return _PickDecodeHits(&Context, buffer.data(), (int64_t)buffer.size(), hits, mask,
                           Items.data(), capacity);
  }
  Y3dObject *MeshObject() { return &Mesh->VertexGeometry.Geometry.Object; }
};

TEST_F(PickDecode, MeshNamesGiveTheirKindsWithTheModelAsTheObjectCodeSays)
{
  const struct {
    Words names;
    uint32_t mask, kind;
    int64_t index, pointIndex;
  } cases[] = {
      {{0x400000, 1, 5}, Y3DITEM_POLYGON, Y3DITEM_POLYGON, 5, -1},
      {{0x200000, 1}, Y3DITEM_POLYGROUP, Y3DITEM_POLYGROUP, -1, -1},
      {{0x200000, 1}, Y3DITEM_OBJECT, Y3DITEM_MODEL, -1, -1},
      {{0x800000, 1}, Y3DITEM_EDGE, Y3DITEM_EDGE, 1, -1},
      {{0x1000000, 3}, Y3DITEM_VERTEX, Y3DITEM_VERTEX, -1, 3},
      {{2}, Y3DITEM_VERTEX, Y3DITEM_SURFACE, -1, -1},
      {{}, Y3DITEM_MESH | Y3DITEM_MODEL, Y3DITEM_MESH, -1, -1},
      {{}, Y3DITEM_POLYGROUP, Y3DITEM_POLYGROUP, -1, -1},
  };
  for (const auto &c : cases) {
    for (const uint32_t keep : {Keep, 0u}) {
      SCOPED_TRACE(testing::Message() << "names[0] " << (c.names.empty() ? 0 : c.names[0])
                                      << " mask " << c.mask << " keep " << keep);
      Words names = {0, 0, keep | 1};
      names.insert(names.end(), c.names.begin(), c.names.end());
      Words buffer;
      Hit(buffer, 100, 200, names);
      ASSERT_EQ(Decode(buffer, 1, c.mask), 1);
      const Y3dItem &item = Items[0];
      EXPECT_EQ(item.type, c.kind);
      EXPECT_EQ(item.model, keep ? Model : nullptr);
      EXPECT_EQ(item.object, MeshObject());
      EXPECT_EQ(item.nearDepth, 100u);
      EXPECT_EQ(item.farDepth, 200u);
      EXPECT_EQ(item.index, c.index);
      EXPECT_EQ(item.pointIndex, c.pointIndex);
      const Y3dVertexGeometry &g = Mesh->VertexGeometry;
      const void *part = c.kind == Y3DITEM_POLYGON ? (void *)Mesh->PolyGroups[1]
                         : c.kind == Y3DITEM_POLYGROUP
                             ? (void *)Mesh->PolyGroups[c.names.empty() ? 0 : 1]
                         : c.kind == Y3DITEM_EDGE ? (void *)&Mesh->Edges[1]
                                                  : nullptr;
      EXPECT_EQ((void *)item.subObject, part);
      EXPECT_EQ(item.word, c.kind == Y3DITEM_VERTEX
                               ? (void *)((uint8_t *)g.Vertices + 3 * g.VertexSize)
                               : nullptr);
    }
  }
}

TEST_F(PickDecode, WholeModelHitsAndTheObjectCodeBits)
{
  Words buffer;
  Hit(buffer, 50, 60, {0, 0});                      // no object code
  Hit(buffer, 70, 80, {0, 0, Nearest | Keep | 3}); // the point set, sorted first
  ASSERT_EQ(Decode(buffer, 2, Y3DITEM_MODEL), 2);
  EXPECT_EQ(Items[0].type, (uint32_t)Y3DITEM_MODEL);
  EXPECT_EQ(Items[0].model, Model);
  EXPECT_EQ(Items[0].object, nullptr);
  EXPECT_EQ(Items[1].type, (uint32_t)Y3DITEM_MODEL);
  EXPECT_EQ(Items[1].object, &Points->VertexGeometry.Geometry.Object);
  EXPECT_EQ(Items[1].nearDepth, 0u);
  EXPECT_EQ(Items[1].farDepth, 80u);
  // Without MODEL, a model hit stands for its mesh or first poly group.
  ASSERT_EQ(Decode(buffer, 1, Y3DITEM_POLYGROUP), 1);
  EXPECT_EQ(Items[0].type, (uint32_t)Y3DITEM_POLYGROUP);
  EXPECT_EQ(Items[0].object, MeshObject());
  EXPECT_EQ(Items[0].subObject, (YObject *)Mesh->PolyGroups[0]);
  EXPECT_EQ(Decode(buffer, 1, Y3DITEM_VERTEX), 0);
}

TEST_F(PickDecode, SplineHitsGiveTwoItemsWithTheCVMovedOnForTypesFourAndSix)
{
  const struct {
    int32_t type;
    uint32_t cv;
    int64_t expected;
  } cases[] = {{4, 2, 0}, {6, 2, 0}, {4, 0, 1}, {6, 1, 2}, {1, 2, 2}, {3, 1, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " cv " << c.cv);
    Spline->Type = c.type;
    Words buffer;
    Hit(buffer, 10, 20, {0, 0, Keep | 2, 0x4000, c.cv});
    ASSERT_EQ(Decode(buffer, 1, Y3DITEM_SPLINE | Y3DITEM_SPLINE_CV), 2);
    EXPECT_EQ(Items[0].type, (uint32_t)Y3DITEM_SPLINE);
    EXPECT_EQ(Items[1].type, (uint32_t)Y3DITEM_SPLINE_CV);
    for (int i = 0; i < 2; i++) {
      EXPECT_EQ(Items[i].pointIndex, c.expected);
      EXPECT_EQ(Items[i].word, &Spline->CVs[c.expected]);
      EXPECT_EQ(Items[i].subObject, (YObject *)Spline);
      EXPECT_EQ(Items[i].code, 0x4000u);
    }
  }
  // Bezier handles by their selector; a segment name for the segment mask.
  Spline->Type = 2;
  Words buffer;
  Hit(buffer, 10, 20, {0, 0, Keep | 2, 0x4000, 1, 0});
  Hit(buffer, 10, 20, {0, 0, Keep | 2, 0x4000, 1, 2});
  Hit(buffer, 10, 20, {0, 0, Keep | 2, 0x2000, 1});
  // With SPLINE_SEGMENT asked each hit also gives a first item of its code's kind.
  ASSERT_EQ(Decode(buffer, 3, Y3DITEM_SPLINE_CV | Y3DITEM_SPLINE_SEGMENT), 6);
  const uint32_t kinds[] = {Y3DITEM_SPLINE_CV,      Y3DITEM_TANGENT_PREVIOUS,
                            Y3DITEM_SPLINE_CV,      Y3DITEM_TANGENT_NEXT,
                            Y3DITEM_SPLINE_SEGMENT, Y3DITEM_SPLINE_SEGMENT};
  for (int i = 0; i < 6; i++)
    EXPECT_EQ(Items[i].type, kinds[i]) << i;
}

TEST_F(PickDecode, BadRecordsAreSkippedOrEndTheDecoding)
{
  // An object index past the model's objects is skipped with a message.
  Words invalid;
  Hit(invalid, 1, 2, {0, 0, Keep | 9, 0x400000, 0, 0});
  Hit(invalid, 1, 2, {0, 0, Keep | 1, 0x400000, 0, 0});
  testing::internal::CaptureStdout();
  EXPECT_EQ(Decode(invalid, 2, Y3DITEM_POLYGON), 1);
  // The line is wrapped in the red and normal codes and nothing else.
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "\x1b[31mINVALID LObjectCode 9 (20000009)\x1b[0m\n"),
            std::string::npos);
  // A node index outside the table, a mesh component out of range: no item.
  Words outside;
  Hit(outside, 1, 2, {0, 7});
  Hit(outside, 1, 2, {0, 0xFFFFFFFF});
  Hit(outside, 1, 2, {0, 0, Keep | 1, 0x800000, 2});
  Hit(outside, 1, 2, {0, 0, Keep | 1, 0x1000000, 4});
  EXPECT_EQ(Decode(outside, 4, Y3DITEM_MODEL | Y3DITEM_EDGE | Y3DITEM_VERTEX), 0);
  // A record of fewer than two names ends the decoding.
  Words shortRecord;
  Hit(shortRecord, 1, 2, {0});
  Hit(shortRecord, 1, 2, {0, 0});
  EXPECT_EQ(Decode(shortRecord, 2, Y3DITEM_MODEL), 0);
  // A record longer than the buffer is not read.
  Words truncated;
  Hit(truncated, 1, 2, {0, 0});
  truncated.push_back(400);
  truncated.push_back(1);
  EXPECT_EQ(Decode(truncated, 5, Y3DITEM_MODEL), 1);
  // No more items than there is room for.
  Spline->Type = 1;
  Words many;
  for (int i = 0; i < 4; i++)
    Hit(many, 1, 2, {0, 0, Keep | 2, 0x4000, 0});
  EXPECT_EQ(Decode(many, 4, Y3DITEM_SPLINE | Y3DITEM_SPLINE_CV, 3), 3);
}

TEST_F(PickDecode, PolyGroupOfAMeshWithoutPolyGroupsGivesNoItem)
{
  Y3dModel *bare = (Y3dModel *)YObject_New(&Y3dModel_class);
  Y3dMesh *empty = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  Y3dModel_AppendObject(bare, &empty->VertexGeometry.Geometry.Object);
  Y3dNode *table[1] = {&bare->Node};
  Context = {table, 1, nullptr, 0};
  Words buffer;
  Hit(buffer, 1, 2, {0, 0, Keep | 1, 0x200000, 0});
  EXPECT_EQ(Decode(buffer, 1, Y3DITEM_POLYGROUP), 0);
  _Y_Delete(&bare->Node.Header);
}

} // namespace pick_pass_test
