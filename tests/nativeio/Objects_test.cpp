// Object records: IDs and null entries, object components (unknown classes
// end their block), references resolved through REF0, levels of detail,
// skins, and saves that must fail.
#include "NativeTest.h"

#include <stddef.h>

namespace native_objects_test {

using namespace native_test;
using mesh_test::TestMesh;

// A component with a number and a reference to a geometry.
struct Tagged {
  // Must stay the first member: a component pointer is cast to Tagged * and back, which holds only
  // while both share one address.
  Y3dObjectComponent Component;
  int32_t Value;
  // A counted reference or null: Tag() raises the target's count and _TaggedFree() gives it back.
  YObject *Target;
};
// Set as the class's Free, so it must accept a component without a target, such as those tagged
// with nullptr.
int _TaggedFree(Y3dObject *, Y3dObjectComponent *c)
{
  if (YObject *t = ((Tagged *)c)->Target)
    _Y_Delete(t);
  return 0;
}
// The entries of a vertex's Joints point into s->Joints, so the per-vertex arrays are freed but
// never what their entries point to.
int _SkinFree(Y3dObject *, Y3dObjectComponent *c)
{
  Y3dSkinMeshInfo *s = (Y3dSkinMeshInfo *)c;
  // A count can stand without its array, as when the skins test sets SkinVertices to null and
  // leaves the count at 2; the null check then skips the loop.
  for (int64_t i = 0; s->SkinVertices && i < s->NumOfSkinVertices; i++)
    free(s->SkinVertices[i].Joints), free(s->SkinVertices[i].Weights);
  free(s->SkinVertices);
  free(s->Joints);
  return 0;
}

// The mesh of the vertex count that was read.
Y3dMesh *MeshWith(const Loaded &in, int64_t vertices)
{
  // The meshes are told apart by vertex count alone, so a test must give each mesh its own. Null
  // table entries are skipped, and the class is compared before the cast, because other objects
  // may share the table.
  for (int64_t i = 0; i < in.Context.LoadedObjects_Count; i++)
    if (Y3dObject *o = in.At(i); o && o->Header.Class == &Y3dMesh_class.Core &&
                                 ((Y3dMesh *)o)->VertexGeometry.NumOfVertices == vertices)
      return (Y3dMesh *)o;
  return nullptr;
}

class NativeObjects : public ::testing::Test {
protected:
  // The class description points at this array. As a member of the fixture it outlives TearDown(),
  // where the classes are freed.
  YResource TaggedResources[2] = {
      Field("Value", YRESTYPE_INT32, offsetof(Tagged, Value)),
      Field("Target", YRESTYPE_OBJECT, offsetof(Tagged, Target), &Y3dGeometry_class.Core),
  };
  Y3dObjectComponentClass *TaggedClass = nullptr;
  void SetUp() override
  {
    Y3dObjectComponentClass tagged = {};
    tagged.Name = (char *)"Tagged";
    tagged.StructSize = sizeof(Tagged);
    tagged.Resources = TaggedResources;
    tagged.NumOfResources = 2;
    tagged.Free = _TaggedFree;
    // Components are added and looked up by the returned class, not by the local description,
    // which ends with SetUp().
    TaggedClass = Y3dObjectComponent_ClassRegister(&tagged);
    Y3dObjectComponentClass skin = {};
    skin.Name = (char *)"SkinMeshInfo";
    skin.StructSize = sizeof(Y3dSkinMeshInfo);
    skin.Free = _SkinFree;
    Y3dSkinMeshInfo_class = Y3dObjectComponent_ClassRegister(&skin);
  }
  void TearDown() override
  {
    // The global skin class would be left pointing at a freed class, so it is cleared right after.
    Y3dObjectComponent_ClassesFree();
    Y3dSkinMeshInfo_class = nullptr;
  }
  // Adds a component to the object and counts a reference to the target, so that _TaggedFree() can
  // release it without taking the test's own.
  Tagged *Tag(Y3dObject *object, int32_t value, Y3dObject *target)
  {
    Tagged *t = (Tagged *)Y3dObjectComponent_Add(object, TaggedClass);
    t->Value = value;
    t->Target = target ? &target->Header : nullptr;
    if (target)
      target->Header.RefCnt++;
    return t;
  }
};

TEST_F(NativeObjects, ComponentsReferencesAndLevelsOfDetail)
{
  TestMesh a, b, c;
  a.Points(3);
  b.Points(4);
  c.Points(5);
  // The target b gets its record after a's, so its pointer can't be known yet when a's component
  // is read.
  Tag(&a.M->VertexGeometry.Geometry.Object, 11, &b.M->VertexGeometry.Geometry.Object);
  Tag(&b.M->VertexGeometry.Geometry.Object, 22, nullptr);
  // a's level of detail is c, written after it.
  Y3dGeometry *ga = &a.M->VertexGeometry.Geometry;
  // Two zeroed slots with only the first filled: the null second one must come back as an entry,
  // not shorten the list.
  ga->LODs = (Y3dGeometry **)calloc(2, sizeof *ga->LODs);
  ga->LODs[0] = &c.M->VertexGeometry.Geometry;
  c.M->VertexGeometry.Geometry.Object.Header.RefCnt++;
  ga->LODs_Count = 2;

  // b names itself, which would never be released: such entries stay null.
  Y3dGeometry *gb = &b.M->VertexGeometry.Geometry;
  gb->LODs = (Y3dGeometry **)calloc(1, sizeof *gb->LODs);
  // No reference is counted for this entry, hence the reset to null straight after the save,
  // before b is freed.
  gb->LODs[0] = gb;
  gb->LODs_Count = 1;
  Loaded in(Save({&a.M->VertexGeometry.Geometry.Object, &b.M->VertexGeometry.Geometry.Object,
                  &c.M->VertexGeometry.Geometry.Object}));
  gb->LODs[0] = nullptr;
  ASSERT_EQ(in.Result, 0);
  Y3dMesh *ra = MeshWith(in, 3), *rb = MeshWith(in, 4), *rc = MeshWith(in, 5);
  ASSERT_TRUE(ra && rb && rc);
  EXPECT_EQ(ra, in.At<Y3dMesh>(0));
  // c is third in the saved list but gets ID 1, since a's record names it before b's turn comes.
  EXPECT_EQ(rc, in.At<Y3dMesh>(1)) << "a level of detail gets its ID when it is named";
  ASSERT_EQ(ra->VertexGeometry.Geometry.Object.Components_Count, 1);
  Tagged *ta = (Tagged *)ra->VertexGeometry.Geometry.Object.Components[0];
  EXPECT_EQ(ta->Value, 11);
  EXPECT_EQ(ta->Target, &rb->VertexGeometry.Geometry.Object.Header) << "resolved through REF0";
  EXPECT_EQ(((Tagged *)rb->VertexGeometry.Geometry.Object.Components[0])->Target, nullptr);
  ASSERT_EQ(ra->VertexGeometry.Geometry.LODs_Count, 2);
  EXPECT_EQ(ra->VertexGeometry.Geometry.LODs[0], &rc->VertexGeometry.Geometry);
  EXPECT_EQ(ra->VertexGeometry.Geometry.LODs[1], nullptr);
  ASSERT_EQ(rb->VertexGeometry.Geometry.LODs_Count, 1);
  EXPECT_EQ(rb->VertexGeometry.Geometry.LODs[0], nullptr);
}

TEST_F(NativeObjects, UnknownComponentsEndTheirBlockAndNullEntriesAreOneByte)
{
  TestMesh a, b;
  a.Points(3);
  b.Points(4);
  Tag(&a.M->VertexGeometry.Geometry.Object, 1, nullptr);
  Tag(&a.M->VertexGeometry.Geometry.Object, 2, nullptr);
  Bytes file = Save({&a.M->VertexGeometry.Geometry.Object, &b.M->VertexGeometry.Geometry.Object});
  // Rename the second component's class: it and what follows in the block
  // are skipped, and the next object is read.
  // (the dictionary names the class first).
  const char from[] = "Tagged";
  // Three matches are needed: the dictionary's, the first component's and the second's. Comparing
  // 7 bytes includes the terminating zero, so longer names don't match. Overwriting one letter
  // gives "Xagged", of the same length, which keeps the chunk lengths right.
  auto second = file.begin();
  for (int i = 0; i < 3 && second != file.end(); i++)
    second = std::search(i ? second + 1 : second, file.end(), from, from + 7);
  ASSERT_NE(second, file.end());
  *second = 'X';
  {
    Loaded in(file);
    ASSERT_EQ(in.Result, 0);
    Y3dMesh *ra = in.At<Y3dMesh>(0);
    ASSERT_NE(ra, nullptr);
    ASSERT_EQ(ra->VertexGeometry.Geometry.Object.Components_Count, 1);
    EXPECT_EQ(((Tagged *)ra->VertexGeometry.Geometry.Object.Components[0])->Value, 1);
    EXPECT_NE(MeshWith(in, 4), nullptr);
  }

  // A hand-made OBJS: a null entry, then a record with the 1-byte ID 200.
  Loaded ref(Save({&b.M->VertexGeometry.Geometry.Object}));
  ASSERT_EQ(ref.Result, 0);
  const Bytes &good = ref.Data;
  // The dictionary is the first chunk, behind the 16-byte file header and its own 12-byte chunk
  // header. Only the low two bytes of its big-endian length are used, so its payload must stay
  // below 65536 bytes.
  const size_t dictEnd = 16 + 12 + ((size_t)good[16 + 10] << 8 | good[16 + 11]);
  Bytes objs;
  Put(objs, 2, 4);
  objs.push_back(0x00);
  objs.insert(objs.end(), {0x01, 200});
  // Skips the chunk header (12), the record count (4) and the record's own ID prefix (5), which
  // the two bytes above replace. The copy runs to the end of the file, so later chunks trail
  // inside this payload; the count of 2 ends the reading before them.
  objs.insert(objs.end(), good.begin() + (long)dictEnd + 12 + 4 + 5, good.end());
  Bytes hand(good.begin(), good.begin() + (long)dictEnd);
  Chunk(hand, "OBJS", objs);
  Loaded in(hand);
  EXPECT_EQ(in.Result, 0);
  // The table is larger than the highest ID needs: 256 entries for ID 200, those without a record
  // being null.
  EXPECT_EQ(in.Context.LoadedObjects_Count, 256);
  ASSERT_NE(in.At(200), nullptr);
  EXPECT_EQ(in.At<Y3dMesh>(200)->VertexGeometry.NumOfVertices, 4);
  EXPECT_EQ(in.At(0), nullptr);

  // No records at all.
  Bytes none(good.begin(), good.begin() + (long)dictEnd);
  // A payload of just a zero count is an error of its own, not an empty success.
  Chunk(none, "OBJS", {0, 0, 0, 0});
  EXPECT_EQ(Loaded(none).Result, YRES_NO_DATA);
}

TEST_F(NativeObjects, SkinsKeepWeightsOfJointsWithNodes)
{
  TestMesh mesh;
  mesh.Points(2);
  Y3dSkinMeshInfo *skin =
      (Y3dSkinMeshInfo *)Y3dObjectComponent_Add(&mesh.V.Geometry.Object, Y3dSkinMeshInfo_class);
  skin->Joints = (Y3dSkinJoint *)calloc(2, sizeof(Y3dSkinJoint));
  skin->Joints_Count = skin->Joints_CountAllocated = 2;
  skin->Joints[0].Matrix[0] = 2;
  skin->SkinVertices = Y3dSkinVertices_New(2, 1);
  skin->NumOfSkinVertices = 2;
  for (int v = 0; v < 2; v++) {
    skin->SkinVertices[v].Leading[0] = (float)v;
    skin->SkinVertices[v].Joints = (void **)malloc(2 * sizeof(void *));
    skin->SkinVertices[v].Weights = (float *)malloc(2 * sizeof(float));
    skin->SkinVertices[v].NumOfInfluences = 2;
    // Each vertex is bound to both joints at half weight, by pointers into skin->Joints, so that
    // array must not move from here on.
    for (int k = 0; k < 2; k++)
      skin->SkinVertices[v].Joints[k] = &skin->Joints[k], skin->SkinVertices[v].Weights[k] = 0.5f;
  }
  // No saver nodes: every joint's node index is -1, so every weight goes.
  Loaded in(Save({&mesh.M->VertexGeometry.Geometry.Object}));
  ASSERT_EQ(in.Result, 0);
  Y3dMesh *m = in.At<Y3dMesh>(0);
  ASSERT_NE(m, nullptr);
  Y3dSkinMeshInfo *r = (Y3dSkinMeshInfo *)Y3dObjectComponent_ByClass(
      &m->VertexGeometry.Geometry.Object, Y3dSkinMeshInfo_class, 0);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->Joints_Count, 2);
  // After loading objects alone, Node carries a node index in place of a pointer; it must not be
  // dereferenced.
  EXPECT_EQ((intptr_t)r->Joints[0].Node, -1);
  EXPECT_EQ(r->Joints[0].Index, -1);
  EXPECT_EQ(r->Joints[0].Matrix[0], 2);
  ASSERT_EQ(r->NumOfSkinVertices, 2);
  EXPECT_EQ(r->SkinVertices[1].Leading[0], 1);
  // The vertex record itself survives with its Leading values; just its influences are gone.
  EXPECT_EQ(r->SkinVertices[1].NumOfInfluences, 0);
  EXPECT_EQ(in.Loader.Skinned_Count, 1);

  // Joints without per-vertex data: empty records, one per vertex.
  Y3dSkinVertex *kept = skin->SkinVertices;
  skin->SkinVertices = nullptr;
  {
    Loaded noWeights(Save({&mesh.M->VertexGeometry.Geometry.Object}));
    ASSERT_EQ(noWeights.Result, 0);
    Y3dSkinMeshInfo *w = (Y3dSkinMeshInfo *)Y3dObjectComponent_ByClass(
        &noWeights.At<Y3dMesh>(0)->VertexGeometry.Geometry.Object, Y3dSkinMeshInfo_class, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->NumOfSkinVertices, 2);
  }
  // Put back so that _SkinFree() finds the arrays again.
  skin->SkinVertices = kept;

  // Without joints no vertex records are written.
  free(skin->Joints);
  skin->Joints = nullptr;
  skin->Joints_Count = 0;
  Loaded empty(Save({&mesh.M->VertexGeometry.Geometry.Object}));
  EXPECT_EQ(empty.Result, 0);
  // The file with joints and weights is longer by 2 * 32 = 64 bytes of vertex records and 2 * 68 =
  // 136 more, 200 in all.
  EXPECT_EQ(Save({&mesh.M->VertexGeometry.Geometry.Object}).size() + 2 * (12 + 4 + 2 * 8),
            in.Data.size() - 2 * 68);
}

TEST_F(NativeObjects, SavesFailOnWriteErrorsAndMissingClasses)
{
  TestMesh mesh;
  mesh.Points(3);
  Y3dModel *model = scene_test::NewModel("Holder");
  Y3dModel_AppendObject(model, &mesh.M->VertexGeometry.Geometry.Object);
  // Opening succeeds, but a stream opened for reading refuses every write, so the failure shows up
  // during the save.
  FILE *readOnly = fopen("/dev/null", "r");
  ASSERT_NE(readOnly, nullptr);
  std::string printed = scene_test::Printed([&] {
    EXPECT_EQ(_ObjectsFileSave(readOnly, &model->Node, NATIVEIO_TYPE_HIERARCHY), YRES_WRITE_ERROR);
  });
  EXPECT_NE(printed.find("_ObjectsFileSave() YLV/YLV_Save:"), std::string::npos) << printed;
  EXPECT_NE(printed.find("length mismatch"), std::string::npos);
  fclose(readOnly);
  // Frees the holder only; the mesh is saved again below.
  scene_test::FreeTree(&model->Node, {model});

  // An object whose class the dictionary lacks.
  YResContext context;
  // No class is added to this context, so looking up the mesh's class fails although the file
  // itself can be written.
  YResContext_Init(&context);
  Y3dSaver saver{};
  FILE *f = tmpfile();
  {
    // The block ends the writer before its file is closed.
    NWriter out(f);
    Y3dObject *objects[] = {&mesh.M->VertexGeometry.Geometry.Object};
    scene_test::Printed(
        [&] { EXPECT_EQ(_ObjectsSave(&context, &saver, objects, 1, &out), YRES_NOT_FOUND); });
  }
  fclose(f);
  _3DSaver_FreeContents(&saver);
  YResContext_FreeContents(&context);
}

} // namespace native_objects_test
