// Models: IDs, the object list and its back links, model boxes (kinds,
// candidates, scaling, transformed boxes, bones), levels of detail, bone
// orientation and unselecting.
#include "SceneTest.h"

#include "MathTest.h"

namespace model_test {

using namespace scene_test;
using math_test::Near;

class ModelTest : public ::testing::Test {
protected:
  void SetUp() override { SceneStandIns_Reset(); }
};

TEST_F(ModelTest, IDsCountUp)
{
  Y3dModel *a = NewModel(), *b = NewModel();
  // The counter is global and other tests make models too, so the IDs are compared with one
  // another and not with fixed numbers.
  EXPECT_EQ(b->ID, a->ID + 1);
  EXPECT_EQ(Y3dModel_NextID, b->ID + 1);
  EXPECT_EQ(a->Transform.RotationOrder, Y3DROTATION_ZYX);
  EXPECT_EQ(a->Transform.Scaling[2], 1.0f);
  EXPECT_NE(a->BBoxGPUData, nullptr);
  Release(a);
  Release(b);
}

// Follows one mesh through two models and checks both directions of the link together with the
// reference count. A model holds one reference on an object in its list, and the object lists the
// model without owning it.
TEST_F(ModelTest, ObjectListsAndBackLinksStayInStep)
{
  Y3dModel *model = NewModel(), *other = NewModel();
  Y3dObject *mesh = NewObject(&Y3dMesh_class), *light = NewObject(&Y3dLight_class);
  EXPECT_EQ(Y3dModel_AppendObject(model, mesh), mesh);
  // Appending an object that is already listed returns it but adds neither an entry, a back link
  // nor a reference. The count of 2 below is the test's own reference plus the model's.
  EXPECT_EQ(Y3dModel_AppendObject(model, mesh), mesh);
  EXPECT_EQ(model->Objects_Count, 1);
  EXPECT_EQ(mesh->Models_Count, 1);
  EXPECT_EQ(mesh->Header.RefCnt, 2);
  EXPECT_EQ(Y3dModel_InsertObject(model, light, 0), light);
  EXPECT_EQ(Y3dModel_GetIndexOfObject(model, mesh), 1);
  EXPECT_EQ(Y3dModel_AppendObject(other, mesh), mesh);
  EXPECT_EQ(mesh->Models_Count, 2);

  Y3dModel_RemoveObject(model, mesh);
  EXPECT_EQ(Y3dModel_GetIndexOfObject(model, mesh), -1);
  EXPECT_EQ(mesh->Models_Count, 1);
  EXPECT_EQ(mesh->Models[0], other);
  EXPECT_EQ(mesh->Header.RefCnt, 2);

  Y3dObject *added = Y3dModel_AddObject(model, &Y3dPointSet_class);
  ASSERT_NE(added, nullptr);
  // An object made by the model has the model's reference and no other, so the test must not
  // release it. RemoveObjects drops that reference, after which the pointer must not be used.
  EXPECT_EQ(added->Header.RefCnt, 1);
  EXPECT_EQ(added->Models_Count, 1);
  EXPECT_EQ(Y3dModel_AppendObject(nullptr, mesh), nullptr);

  Y3dModel_RemoveObjects(model);
  EXPECT_EQ(model->Objects_Count, 0);
  EXPECT_EQ(light->Models_Count, 0);
  // Freeing a model drops it from its objects.
  Release(other);
  EXPECT_EQ(mesh->Models_Count, 0);
  EXPECT_EQ(mesh->Header.RefCnt, 1);
  Release(model);
  Release(mesh);
  Release(light);
}

TEST_F(ModelTest, BoxesOfTheCountedCandidates)
{
  Y3dModel *model = NewModel();
  // The nines are a sentinel: after a result of 0 the box must still hold them, which shows that
  // nothing was written.
  Y3dBBox out = Box(9, 9, 9, 9, 9, 9);
  EXPECT_EQ(Y3dModel_GetBoundingBox(model, 15, 0, &out), 0);

  Y3dObject *camera = NewObject(&Y3dCamera_class), *mesh = NewObject(&Y3dMesh_class),
            *points = NewObject(&Y3dPointSet_class);
  for (Y3dObject *o : {camera, mesh, points})
    Y3dModel_AppendObject(model, o);
  GiveBox(mesh, Box(0, 0, 0, 1, 1, 1));
  GiveBox(points, Box(-1, 0.5f, 0, 0.5f, 2, 0.5f));

  ASSERT_EQ(Y3dModel_GetBoundingBox(model, 15, 0, &out), 1);
  // The union of both boxes: x from -1 (points) to 1 (mesh), y from 0 (mesh) to 2 (points), z from
  // 0 to 1 (mesh). The camera adds nothing.
  EXPECT_TRUE(SameBox(out, Box(-1, 0, 0, 1, 2, 1)));
  // The geometries keep their boxes.
  EXPECT_TRUE(((Y3dGeometry *)mesh)->GeometryFlags & Y3DGEOMETRY_BBOX_VALID);
  model->Transform.Scaling[0] = 2;
  // The third argument turns the model's own scaling on: x runs from 2 * -1 = -2 to 2 * 1 = 2, and
  // the other axes stay. With 0 the box is in the objects' own space.
  ASSERT_EQ(Y3dModel_GetBoundingBox(model, 15, 1, &out), 1);
  EXPECT_TRUE(SameBox(out, Box(-2, 0, 0, 2, 2, 1)));

  // Selected parts: by the model's selection and the objects' own.
  const struct {
    int32_t ModelSelection;
    uint8_t PointsSelected;
    int Result;
    Y3dBBox Expected;
  } cases[] = {
    {Y3DNODE_SELECTED, 0, 1, Box(-1, 0, 0, 1, 2, 1)},
    {Y3DNODE_BRANCH_ROOT, 0, 1, Box(-1, 0, 0, 1, 2, 1)},
    {Y3DNODE_OBJECTS_SELECTED, 1, 1, Box(-1, 0.5f, 0, 0.5f, 2, 0.5f)}, // all points count
    {Y3DNODE_OBJECTS_SELECTED, 0, 0, {}},
    {Y3DNODE_UNSELECTED, 1, 0, {}},
  };
  for (const auto &c : cases) {
    model->Node.Selection = c.ModelSelection;
    points->Selection = c.PointsSelected;
    out = Box(9, 9, 9, 9, 9, 9);
    EXPECT_EQ(Y3dModel_GetBoundingBox(model, 1, 0, &out), c.Result) << c.ModelSelection;
    EXPECT_TRUE(SameBox(out, c.Result ? c.Expected : Box(9, 9, 9, 9, 9, 9))) << c.ModelSelection;
  }
  EXPECT_EQ(Y3dModel_GetBoundingBox(model, 2, 0, &out), 0);

  Y3dGeometry_InvalidateBBox((Y3dGeometry *)mesh);
  EXPECT_FALSE(((Y3dGeometry *)mesh)->GeometryFlags & Y3DGEOMETRY_BBOX_VALID);
  Release(model);
  for (Y3dObject *o : {camera, mesh, points})
    Release(o);
}

TEST_F(ModelTest, ABoxIsOnlyReportedWhenOneWasWritten)
{
  // The first counted candidate has no box: the next one's box is the answer.
  Y3dModel *model = NewModel();
  Y3dObject *empty = NewObject(&Y3dMesh_class), *mesh = NewObject(&Y3dMesh_class);
  // This mesh never gets a box and stays first in the list, so the later call must start its union
  // from the second mesh and not from an unwritten box.
  Y3dModel_AppendObject(model, empty);
  Y3dBBox out = Box(9, 9, 9, 9, 9, 9);
  EXPECT_EQ(Y3dModel_GetBoundingBox(model, 15, 0, &out), 0);
  EXPECT_TRUE(SameBox(out, Box(9, 9, 9, 9, 9, 9)));
  Y3dModel_AppendObject(model, mesh);
  GiveBox(mesh, Box(1, 2, 3, 4, 5, 6));
  EXPECT_EQ(Y3dModel_GetBoundingBox(model, 15, 0, &out), 1);
  EXPECT_TRUE(SameBox(out, Box(1, 2, 3, 4, 5, 6)));

  // The transformed box agrees; a light counts through its class's
  // representative geometry.
  Y3dMatrix m;
  Y3dMatrix_LoadTranslation(m, 10, 0, 0);
  EXPECT_EQ(Y3dModel_GetTransformedBoundingBox(model, m, 15, &out), 1);
  // The translation by 10 moves x from 1..4 to 11..14 and leaves y and z alone.
  EXPECT_TRUE(SameBox(out, Box(11, 2, 3, 14, 5, 6)));
  Y3dModel *lit = NewModel();
  Y3dObject *light = NewObject(&Y3dLight_class), *standIn = NewObject(&Y3dMesh_class);
  Y3dModel_AppendObject(lit, light);
  EXPECT_EQ(Y3dModel_GetBoundingBox(lit, 15, 0, &out), 0);
  GiveBox(standIn, Box(-1, -1, -1, 1, 1, 1));
  // The representative geometry is never appended to the model; it is reached through the light's
  // class. That makes it state shared by all lights, so it is set back to null below, before the
  // mesh is released.
  Y3dLight_class.RepresentativeGeometry = &standIn->Header;
  EXPECT_EQ(Y3dModel_GetBoundingBox(lit, 15, 0, &out), 1);
  EXPECT_TRUE(SameBox(out, Box(-1, -1, -1, 1, 1, 1)));
  Y3dLight_class.RepresentativeGeometry = nullptr;
  for (void *o : {(void *)model, (void *)empty, (void *)mesh, (void *)lit, (void *)light, (void *)standIn})
    Release(o);
}

TEST_F(ModelTest, BonesHaveBoxesWidthsAndOrientations)
{
  JointClasses joints;
  Y3dModel *bone = NewModel(), *tip = NewModel();
  Y3dNode_ConnectChild(&bone->Node, &tip->Node, -1, 0, 1);
  tip->Transform.Translation[0] = 3;
  Y3dJointNodeComponent *j =
      (Y3dJointNodeComponent *)Y3dNodeComponent_Add(&bone->Node, Y3dJointNodeInfo_class);
  Y3dMatrix m;
  Y3dMatrix_LoadTranslation(m, 0, 1, 0);
  Y3dBBox out;
  EXPECT_EQ(Y3dModel_GetTransformedBoundingBox(bone, m, 15, &out), 1);
  // A bone's box spans from its own origin to its child's: (0, 0, 0) to (3, 0, 0), moved up by 1.
  // The tip has neither a joint nor a child and so has no box.
  EXPECT_TRUE(SameBox(out, Box(0, 1, 0, 3, 1, 0)));
  EXPECT_EQ(Y3dModel_GetTransformedBoundingBox(tip, m, 15, &out), 0);

  Y3dNodeHrc_BonesAutoscale(&bone->Node, 0.5f);
  // The single bone is 3 long, so the width is 0.5 * 3 * 3 = 4.5.
  EXPECT_EQ(j->BoneWidth, 4.5f); // half the largest squared length

  // A direction along z only sets the length along x.
  EXPECT_EQ(Y3dModel_OrientBone(tip, &bone->Node, 0, 0, 5, 0, 1, 0), 1);
  EXPECT_TRUE(Near(tip->Transform.Translation, std::vector<float>{0, 0, 0}.data(), 3, 0));
  // Two refusals that return 0: a direction without length, and a node given as its own bone.
  EXPECT_EQ(Y3dModel_OrientBone(tip, &bone->Node, 0, 0, 0, 0, 1, 0), 0);
  EXPECT_EQ(Y3dModel_OrientBone(tip, &tip->Node, 1, 0, 0, 0, 1, 0), 0);
  // Otherwise the joint turns x onto the direction.
  EXPECT_EQ(Y3dModel_OrientBone(tip, &bone->Node, 0, 2, 0, 0, 0, 1), 1);
  EXPECT_TRUE(Near(tip->Transform.Translation, std::vector<float>{2, 0, 0}.data(), 3, 0));
  float x[3] = {1, 0, 0};
  Y3dMatrix_Transform3DDiv(j->OrientMatrix, x);
  EXPECT_TRUE(Near(x, std::vector<float>{0, 1, 0}.data(), 3, 1e-6));
  FreeTree(&bone->Node, {bone, tip});
}

// Covers both ways of choosing. By hand, LODIndex counts from 1, with 0 for the geometry itself,
// so 2 means lods[1]. By distance, the references must be in ascending order as they are here, and
// the last one that is passed wins.
TEST_F(ModelTest, LevelOfDetailByHandOrByDistance)
{
  Y3dGeometry *geometry = (Y3dGeometry *)NewObject(&Y3dMesh_class);
  Y3dGeometry *lods[3];
  const float references[3] = {10, 20, 40};
  // The array is allocated and each entry's one reference handed over, because YLst_ObjectsFree
  // takes the whole list down at the end.
  geometry->LODs = (Y3dGeometry **)calloc(3, sizeof(Y3dGeometry *));
  for (int i = 0; i < 3; i++) {
    lods[i] = (Y3dGeometry *)NewObject(&Y3dMesh_class);
    lods[i]->LODReference = references[i];
    geometry->LODs[i] = lods[i];
  }
  geometry->LODs_Count = 3;
  Y3dNode *node = New<Y3dNode>(&Y3dNode_class);
  Y3dMatrix view;
  Y3dMatrix_LoadIdentity(view);

  geometry->AutoLOD = 0;
  geometry->LODIndex = 2;
  EXPECT_EQ(Y3dGeometry_GetLODForDrawing(view, node, geometry, nullptr, 1), lods[1]);
  geometry->LODIndex = 0;
  EXPECT_EQ(Y3dGeometry_GetLODForDrawing(view, node, geometry, nullptr, 1), geometry);

  geometry->AutoLOD = 1;
  const struct {
    float Z, Scale;
    int Expected; // -1 the geometry itself
  } cases[] = {{-5, 1, -1}, {-10, 1, -1}, {-15, 1, 0}, {-20, 1, 0}, {-25, 1, 1},
               {-100, 1, 2}, {-15, 2, 1}, {-15, 3, 2}};
  for (const auto &c : cases) {
    node->GlobalMatrix[14] = c.Z;
    Y3dGeometry *expected = c.Expected < 0 ? geometry : lods[c.Expected];
    EXPECT_EQ(Y3dGeometry_GetLODForDrawing(view, node, geometry, nullptr, c.Scale), expected)
        << c.Z << " x" << c.Scale;
  }
  YLst_ObjectsFree((YObject ***)&geometry->LODs, &geometry->LODs_Count);
  Release(geometry);
  Release(node);
}

TEST_F(ModelTest, UnselectingObjects)
{
  Y3dModel *model = NewModel();
  Y3dObject *a = NewObject(&Y3dMesh_class), *b = NewObject(&Y3dPointSet_class);
  Y3dModel_AppendObject(model, a);
  Y3dModel_AppendObject(model, b);
  a->Selection = b->Selection = 1;
  // The list names the objects to keep and the count its length. A count of -1 turns the call into
  // a no-op that returns 0, whereas a count of 0 keeps nothing and unselects everything.
  EXPECT_EQ(Y3dModel_UnselectObjects(nullptr, model, nullptr, -1, 0x2, 0), 0u);
  EXPECT_EQ(a->Selection, 1);
  Y3dObject *keep[] = {a};
  EXPECT_EQ(Y3dModel_UnselectObjects(nullptr, model, keep, 1, 0x2, 0), 0x2u);
  EXPECT_EQ(a->Selection, 1);
  EXPECT_EQ(b->Selection, 0);
  // A mesh always reports SELECTION; a point set only for its own Selection.
  EXPECT_EQ(Y3dModel_UnselectObjects(nullptr, model, nullptr, 0, 0x4, 0), 0x2u);
  // With the mesh kept, the point set is the one object left, and its Selection was already
  // cleared above, so no change is reported.
  EXPECT_EQ(Y3dModel_UnselectObjects(nullptr, model, &a, 1, 0x4, 0), 0u);
  EXPECT_EQ(Y3dModel_UnselectObjects(nullptr, model, nullptr, 0, 0x2, 0), 0x2u);
  EXPECT_EQ(a->Selection, 0);

  // A spline's control vertices are its own business.
  Y3dSpline *spline = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  // AddCVs returns the first of the new control vertices, so [1] is the second.
  Y3dSpline_AddCVs(spline, 2)[1].SegmentFlags |= Y3DSPLINESEG_SELECTED;
  EXPECT_EQ(Y3dObject_Unselect(nullptr, &spline->Geometry.Object, 0x40, 0), 0x2u);
  EXPECT_EQ(spline->CVs[1].SegmentFlags & Y3DSPLINESEG_SELECTED, 0);
  _Y_Delete(&spline->Geometry.Object.Header);
  for (void *o : {(void *)model, (void *)a, (void *)b})
    Release(o);
}

} // namespace model_test

namespace model_test {

uint32_t g_updateFlags;
int g_updates;
// Stands in for a class's update slot: it counts the calls and keeps the flags it was given. The
// returned 0x8000 is a recognisable value that the hierarchy update has to pass up to its caller.
uint32_t _CountUpdate(Y3dObject *, uint32_t flags, uint32_t, Y3dScene *)
{
  g_updates++;
  g_updateFlags = flags;
  return 0x8000;
}

TEST_F(ModelTest, HierarchyDisplayUpdateVisitsEachObjectOnce)
{
  // A class on the stack, to which the object keeps a pointer; the object must be freed before
  // this test returns, which FreeTree sees to.
  Y3dObjectClass updating = Y3dMesh_class;
  updating.Core.SuperClass = &Y3dMesh_class.Core; // a kind of mesh that counts its updates
  updating.UpdateForDisplay = _CountUpdate;
  updating.Core.Init = nullptr; // the mesh's own slots run through the super class
  updating.Core.Free = nullptr;
  updating.Core.Resources = nullptr;
  updating.Core.NumOfResources = 0;
  Y3dModel *root = NewModel(), *child = NewModel();
  Y3dNode_ConnectChild(&root->Node, &child->Node, -1, 0, 0);
  Y3dNodeHrc_UpdateConnections(&root->Node);
  Y3dObject *shared = NewObject(&updating);
  Y3dModel_AppendObject(root, shared);
  Y3dModel_AppendObject(child, shared);
  // The counting slot computes no box, so one is given by hand for the models' boxes to be made
  // from.
  GiveBox(shared, Box(0, 0, 0, 1, 2, 3));
  // The mesh's one poly group holds a material without a shader, whose
  // update says so.
  Y3dMaterial *material = Y3dMaterial_New(nullptr);
  // One reference is for the poly group, whose pointer is set directly without counting, and one
  // for the test. Finding 2 again after the update shows that references taken on the way were
  // given back.
  material->Header.RefCnt = 2;
  Y3dMesh_PolyGroupAdd((Y3dMesh *)shared)->Material = material;

  g_updates = 0;
  // 0x400002 joins a material bit with the object bit 0x2. The object hangs in both models but
  // must see one call, and that with 0x2 alone.
  std::string printed = Printed([&] { EXPECT_EQ(Y3dNodeHrc_UpdateForDisplay(&root->Node, 0x400002), 0x8000u); });
  EXPECT_NE(printed.find("Not used until we implement Y3dInstance"), std::string::npos);
  EXPECT_EQ(g_updates, 1);
  EXPECT_EQ(g_updateFlags, 0x2u); // the material and texture bits are the materials' business
  size_t first = printed.find("NO SHADER!");
  EXPECT_NE(first, std::string::npos); // the material was updated
  // Searching on from just behind the first hit finds any second message, which would mean that
  // the shared material was updated once per model.
  EXPECT_EQ(printed.find("NO SHADER!", first + 1), std::string::npos) << "once for both models";
  EXPECT_EQ(material->Header.RefCnt, 2); // the temporary list let go of it
  EXPECT_TRUE(SameBox(child->Node.BoundingBox, Box(0, 0, 0, 1, 2, 3)));
  EXPECT_EQ(child->BBoxGPUData->NumOfLines, 24);

  // Without material bits no materials are collected.
  printed = Printed([&] { Y3dNodeHrc_UpdateForDisplay(&root->Node, 0x2); });
  EXPECT_EQ(printed.find("NO SHADER!"), std::string::npos);
  FreeTree(&root->Node, {root, child, shared, &material->Header});
}

} // namespace model_test
