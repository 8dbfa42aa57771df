// A camera rig for the camera-control tests: the window's camera model and
// an aim target in a scene, the target's aim constraint listing the camera
// model, the camera placed at a position looking at the target; and the
// pointer modes on a fresh stack.
#ifndef TESTS_APP_CAMERARIGTEST_H
#define TESTS_APP_CAMERARIGTEST_H

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include "ycore/ObjectList.h"
#include "y3d/Aim.h"
#include "y3d/Camera.h"
#include "y3d/Component.h"
#include "y3d/Scene.h"
#include "yapp/CameraControl.h"
#include "yapp/PointerModes.h"
#include "yapp/Status.h"
#include "yapp/Window.h"

namespace camerarig_test {

struct CameraRig {
  Y3dCamera *Camera = nullptr;
  Y3dModel *Model = nullptr, *Target = nullptr;
  Y3dAimConstraintNodeComponent *Aim = nullptr;
};

// Registered when missing: other tests free the class registry, which
// clears the published pointer.
inline void RegisterAimConstraint()
{
  if (!Y3dAimConstraintNodeComponent_class)
    Y3dAimConstraintNodeComponent_class =
        Y3dNodeComponent_ClassRegister(&Y3dAimConstraintNodeComponent_classdesc);
}

// Rigs the camera of the window's current view in the scene: a target model
// at interest, the camera model at position (both roots of the scene).
inline CameraRig RigCurrentCamera(Y3dWindow *window, Y3dScene *scene, const float position[3],
                                  const float interest[3], const float up[3] = nullptr)
{
  RegisterAimConstraint();
  CameraRig rig;
  rig.Camera = Y3dWindow_GetActiveCamera(window, &rig.Model);
  if (!rig.Camera || !rig.Model)
    return rig;
  rig.Target = (Y3dModel *)YObject_New(&Y3dModel_class);
  rig.Aim = (Y3dAimConstraintNodeComponent *)Y3dNodeComponent_Add(
      &rig.Target->Node, Y3dAimConstraintNodeComponent_class);
  rig.Aim->Constraint.ConstraintFlags = Y3DAIM_TARGET;
  _YLst_ObjectAddA((YObject ***)&rig.Aim->Constraint.AffectedNodes,
                   &rig.Aim->Constraint.AffectedNodes_Count,
                   &rig.Aim->Constraint.AffectedNodes_CountAllocated, 4, &rig.Model->Node.Header);
  const float aimVector[3] = {0, 0, -1}, yUp[3] = {0, 1, 0};
  memcpy(rig.Aim->AimVector, aimVector, sizeof aimVector);
  memcpy(rig.Aim->UpVector, up ? up : yUp, sizeof yUp);
  Y3dScene_NodeHrcAdd(scene, &rig.Target->Node, 0);
  Y3dScene_NodeHrcAdd(scene, &rig.Model->Node, 0);
  Y3dCamera_LookAt(scene, rig.Camera, rig.Model, position, interest, up ? up : yUp, 0);
  return rig;
}

// The pointer-mode stack emptied, then mode pushed (when given).
inline void StartMode(Y3dPointerMode *mode)
{
  Y3dp_ResetPointerModeStack();
  Y3dp_ResetMessageStack();
  if (mode)
    Y3dp_PushPointerMode(mode, nullptr);
}

inline float Distance(const float a[3], const float b[3])
{
  const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

inline float CameraDistance(const CameraRig &rig)
{
  return Distance(rig.Model->Node.GlobalMatrix + 12, rig.Target->Node.GlobalMatrix + 12);
}

} // namespace camerarig_test

#endif
