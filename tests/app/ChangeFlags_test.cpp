// The change flags of objects, models and branches by the objects' classes.
#include <gtest/gtest.h>

#include "ycore/ObjectList.h"
#include "ycore/SplineServices.h"
#include "y3d/Component.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "yapp/ChangeFlags.h"

namespace change_flags_test {

// Models made, the roots freed with their branches.
struct Models {
  std::vector<Y3dModel *> Roots;
  // A child belongs to its parent's branch and is not recorded in Roots; only a model made without
  // a parent is.
  Y3dModel *New(Y3dModel *parent = nullptr)
  {
    auto *m = (Y3dModel *)YObject_New(&Y3dModel_class);
    if (parent) {
      Y3dNode_AddChild(&parent->Node, &m->Node);
      // The parent may itself be a child, so the update is given the topmost node of the
      // hierarchy.
      Y3dNodeHrc_UpdateConnections(Root(&parent->Node));
    } else {
      m->Node.Header.RefCnt++; // the fixture's reference, released with the branch
      Roots.push_back(m);
    }
    return m;
  }
  // The node must not be null; one without a parent is its own root.
  static Y3dNode *Root(Y3dNode *n)
  {
    while (n->Parent)
      n = n->Parent;
    return n;
  }
  ~Models()
  {
    // Children go with their root's branch, so listing one in Roots as well would free it twice.
    // The reference taken in New keeps the root usable for the second call.
    for (Y3dModel *m : Roots) {
      Y3dNodeHrc_Free(&m->Node);
      _Y_Delete(&m->Node.Header);
    }
  }
};

TEST(ChangeFlags, ByClassAndByKindOfChange)
{
  struct Case {
    Y3dObjectClass *Class;
    // Expected masks for a change of the object itself and for a change of its transform.
    uint32_t Shape, Transform;
  };
  // Mesh is the one class here whose two masks differ, so it shows a mix-up of the two kinds of
  // query.
  const Case cases[] = {{&Y3dPointSet_class, 0x400, 0x400}, {&Y3dSpline_class, 0x1800, 0x1800},
                        {&Y3dMesh_class, 0x8000, 0x10000}, {&Y3dFace_class, 0x2000, 0x2000},
                        {&Y3dLight_class, 0x20, 0x20},     {&Y3dCamera_class, 0, 0},
                        {&Y3dObject_class, 0, 0}};
  for (const Case &c : cases) {
    // A fresh model each round holds a single object, so the model's mask must equal that
    // object's.
    Models models;
    Y3dModel *m = models.New();
    Y3dObject *object = Y3dModel_AddObject(m, c.Class);
    ASSERT_NE(object, nullptr) << c.Class->Core.Name;
    EXPECT_EQ(Y3dObject_GetChangeFlagsByClass(object), c.Shape) << c.Class->Core.Name;
    EXPECT_EQ(Y3dObject_GetTransformChangeFlagsByClass(object), c.Transform) << c.Class->Core.Name;
    EXPECT_EQ(Y3dModel_GetChangeFlagsByObjects(m), c.Shape) << c.Class->Core.Name;
    EXPECT_EQ(Y3dModel_GetTransformChangeFlagsByObjects(m), c.Transform) << c.Class->Core.Name;
  }
  EXPECT_EQ(Y3dObject_GetChangeFlagsByClass(nullptr), 0u);
  EXPECT_EQ(Y3dModel_GetChangeFlagsByObjects(nullptr), 0u);
}

TEST(ChangeFlags, InvisibleGeometryCountsForNothingLightsAlways)
{
  Models models;
  Y3dModel *m = models.New();
  Y3dObject *mesh = Y3dModel_AddObject(m, &Y3dMesh_class);
  Y3dModel_AddObject(m, &Y3dLight_class);
  m->Node.Visible = 0;
  // The hidden node drops the mesh's 0x8000 and leaves the light's 0x20.
  EXPECT_EQ(Y3dModel_GetChangeFlagsByObjects(m), 0x20u);
  m->Node.Visible = 1;
  EXPECT_EQ(Y3dModel_GetChangeFlagsByObjects(m), 0x8020u);
  EXPECT_EQ(Y3dModel_GetTransformChangeFlagsByObjects(m), 0x10020u);
  // Hiding the object alone, in a visible node, has the same effect.
  mesh->Visible = 0;
  EXPECT_EQ(Y3dModel_GetChangeFlagsByObjects(m), 0x20u);
}

TEST(ChangeFlags, BranchesAndTheNodesTheirConstraintsDrive)
{
  Models models;
  // R with a light, its child A with a spline; B a sibling of R's branch.
  Y3dModel *r = models.New(), *a = models.New(r), *other = models.New();
  Y3dModel_AddObject(r, &Y3dLight_class);
  Y3dModel_AddObject(a, &Y3dSpline_class);
  Y3dModel_AddObject(other, &Y3dMesh_class);
  // 0x20 from the light on r joined with 0x1800 from the spline on a; the mesh under the separate
  // root adds nothing.
  EXPECT_EQ(Y3dNodeHrc_GetChangeFlagsByObjects(&r->Node), 0x1820u);
  EXPECT_EQ(Y3dNodeHrc_GetChangeFlagsByObjects(&a->Node), 0x1800u) << "the branch only";
  EXPECT_EQ(Y3dNodeHrc_GetTransformChangeFlagsByObjects(&r->Node), 0x1820u);

  // A constraint in A drives the other hierarchy: its transform flags count.
  Y3dNodeComponentClass *cls = Y3dNodeComponent_ClassRegister(&Y3dAimConstraintNodeComponent_classdesc);
  ASSERT_NE(cls, nullptr);
  auto *constraint = (Y3dConstraintNodeComponent *)Y3dNodeComponent_Add(&a->Node, cls);
  ASSERT_NE(constraint, nullptr);
  _YLst_ObjectAddA((YObject ***)&constraint->AffectedNodes, &constraint->AffectedNodes_Count,
                   &constraint->AffectedNodes_CountAllocated, 4, &other->Node.Header);
  // 0x1820 joined with the driven mesh's transform flag 0x10000, found although the constraint
  // sits on the child and the query starts at r.
  EXPECT_EQ(Y3dNodeHrc_GetTransformChangeFlagsByObjects(&r->Node), 0x11820u);
  EXPECT_EQ(Y3dNodeHrc_GetChangeFlagsByObjects(&r->Node), 0x1820u) << "shape flags don't follow";
  // The models outlive this call, being destroyed at the end of the scope, so the component comes
  // off its node while its class is still registered.
  Y3dNodeComponents_RemoveByClass(&a->Node, cls);
  Y3dNodeComponent_ClassesFree();
}

} // namespace change_flags_test
