// What the scene-graph tests share: making and releasing nodes, models and
// objects, and reading diagnostics.
#pragma once

#include "standins/SceneStandIns.h"
#include "y3d.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace scene_test {

// A node or model held by the test (one reference), named.
template <typename T = Y3dModel> T *New(YClass *cls, const char *name = nullptr)
{
  YObject *item = YObject_New(cls);
  item->RefCnt = 1;
  if (name)
    YObject_SetName(item, strdup(name), 0);
  return (T *)item;
}

inline Y3dModel *NewModel(const char *name = nullptr) { return New<Y3dModel>(&Y3dModel_class, name); }

inline Y3dNode *AsNode(Y3dModel *model) { return &model->Node; }

// An object of the class held by the test (one reference).
inline Y3dObject *NewObject(Y3dObjectClass *cls)
{
  Y3dObject *object = (Y3dObject *)YObject_New(&cls->Core);
  object->Header.RefCnt = 1;
  return object;
}

inline void Release(void *object) { _Y_Delete((YObject *)object); }

// What a call printed on standard output.
template <typename F> std::string Printed(F &&call)
{
  ::testing::internal::CaptureStdout();
  call();
  return ::testing::internal::GetCapturedStdout();
}

inline Y3dBBox Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
  return Y3dBBox{{x0, y0, z0}, {x1, y1, z1}};
}

// Gives a mesh the corners of the box, or a point set its two corners.
inline void GiveBox(void *geometry, const Y3dBBox &box)
{
  if (_Y_IsSubClass(((YObject *)geometry)->Class, &Y3dMesh_class.Core)) {
    Y3dMesh_FromBBox((Y3dMesh *)geometry, &box);
    return;
  }
  Y3dPointSet *points = (Y3dPointSet *)geometry;
  Y3dPointSet_PointsFree(points);
  float *p = (float *)Y3dPointSet_PointsAdd(points, 2);
  memcpy(p, box.Min, sizeof box.Min);
  memcpy((char *)p + points->VertexGeometry.VertexSize, box.Max, sizeof box.Max);
}

inline ::testing::AssertionResult SameBox(const Y3dBBox &a, const Y3dBBox &b, float tolerance = 1e-5f)
{
  for (int i = 0; i < 3; i++)
    if (fabsf(a.Min[i] - b.Min[i]) > tolerance || fabsf(a.Max[i] - b.Max[i]) > tolerance)
      return ::testing::AssertionFailure()
             << "(" << a.Min[0] << "," << a.Min[1] << "," << a.Min[2] << ")-(" << a.Max[0] << ","
             << a.Max[1] << "," << a.Max[2] << ") vs (" << b.Min[0] << "," << b.Min[1] << ","
             << b.Min[2] << ")-(" << b.Max[0] << "," << b.Max[1] << "," << b.Max[2] << ")";
  return ::testing::AssertionSuccess();
}

// Frees a hierarchy the test built and drops the test's references to its nodes.
inline void FreeTree(Y3dNode *root, std::initializer_list<void *> held)
{
  Y3dNodeHrc_Free(root);
  for (void *node : held)
    Release(node);
}

// The "Joint" and "IKEffector" node component classes, registered for the
// test's lifetime: a joint starts with identity matrices and bone width 1.
struct JointClasses {
  JointClasses()
  {
    Y3dJointNodeInfo_class = Y3dNodeComponent_ClassRegister(&Y3dJointNodeComponent_classdesc);
    Y3dNodeComponentClass effector = {};
    effector.Name = (char *)"IKEffector";
    effector.StructSize = sizeof(Y3dNodeComponent);
    Y3dIKEffectorNodeInfo_class = Y3dNodeComponent_ClassRegister(&effector);
  }
  ~JointClasses()
  {
    Y3dNodeComponent_ClassesFree();
    Y3dJointNodeInfo_class = Y3dIKEffectorNodeInfo_class = nullptr;
  }
};

} // namespace scene_test
