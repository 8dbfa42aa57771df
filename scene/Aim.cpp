// The aim constraint: the "AimConstraint" node component, the orientation
// that points an axis of a model at its target, and the camera control built
// on it (a model's aim, orbit, distance, track and up vectors).
#include "y3d/Aim.h"

#include "y3d/Camera.h"
#include "y3d/Scene.h"
#include "y3d/Vector.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

using Aim = Y3dAimConstraintNodeComponent;

float _Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The components are worked out in locals first, so out may be the same array as a or b.
void _Cross(const float a[3], const float b[3], float out[3])
{
  const float x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2],
              z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

// v / |v|, or zero for a zero vector; returns |v|.
float _Normalize(float v[3])
{
  // A length of zero takes the other branch below, so no division by zero happens and callers get
  // a zero direction with distance 0.
  const float l = sqrtf(_Dot(v, v));
  for (int k = 0; k < 3; k++)
    v[k] = l > 0 ? v[k] / l : 0;
  return l;
}

// Unit direction from p to q; returns the distance.
float _Direction(const float p[3], const float q[3], float out[3])
{
  for (int k = 0; k < 3; k++)
    out[k] = q[k] - p[k];
  return _Normalize(out);
}

// Points at the translation inside the node's own matrix, not at a copy. Callers that go on to
// rewrite matrices copy the three floats first, or the position would change under them.
const float *_Position(const Y3dNode *node) { return node->GlobalMatrix + 12; }

bool _IsModel(const Y3dNode *node)
{
  return node && _Y_IsSubClass(node->Header.Class, &Y3dModel_class);
}

// Climbs to the top of the hierarchy, since matrix updates here are run from the root. The node
// must not be null.
Y3dNode *_Root(Y3dNode *node)
{
  while (node->Parent)
    node = node->Parent;
  return node;
}

// Null when the node is null, the component class is not set or the node carries no such
// component, so callers test only the result.
Aim *_AimOf(Y3dNode *node)
{
  Y3dNodeComponentClass *cls = Y3dAimConstraintNodeComponent_class;
  return node && cls ? (Aim *)Y3dNodeComponent_ByClass(node, cls, 0) : nullptr;
}

bool _Lists(const Aim *aim, const Y3dNode *node)
{
  for (int64_t i = 0; i < aim->Constraint.AffectedNodes_Count; i++)
    if (aim->Constraint.AffectedNodes[i] == node)
      return true;
  return false;
}

// The given target with its component, or the scene's target of the node.
Y3dNode *_FindTarget(Y3dScene *scene, Y3dNode *aimed, Y3dNode *target, Aim **aim)
{
  if (target) {
    *aim = _AimOf(target);
    // A given target without the component yields null; there is no fallback to searching the
    // scene. Whether the component lists the aimed node is not checked on this path.
    return *aim ? target : nullptr;
  }
  return Y3d_AimNodeFind(scene, aimed, aim);
}

// Orbit matrix: about Y by the azimuth, X by minus the elevation, Z by roll.
void _OrbitMatrix(Y3dMatrix m, float azimuth, float elevation, float roll)
{
  Y3dMatrix_LoadIdentity(m);
  Y3dMatrix_RotateDeg(m, 'y', azimuth);
  Y3dMatrix_RotateDeg(m, 'x', -elevation);
  if (roll != 0)
    Y3dMatrix_RotateDeg(m, 'z', roll);
}

// The rotation that looks from `from` to `to`, rolled, as Y3d_CalcUpVector
// and the component's variant build it.
void _UpVector(const float from[3], const float to[3], float roll, float up[3])
{
  float d[3];
  for (int k = 0; k < 3; k++)
    d[k] = from[k] - to[k];
  // c is the full distance and b its horizontal part, so the sines and cosines come straight from
  // ratios without computing angles. From (0,3,4) to the origin c is 5 and b is 4: the turn about
  // Y has sine 0 and cosine 1, the tilt about X sine -0.6 and cosine 0.8.
  const float c = sqrtf(_Dot(d, d)), b = sqrtf(d[0] * d[0] + d[2] * d[2]);
  Y3dMatrix m;
  Y3dMatrix_LoadIdentity(m);
  Y3dMatrix_RotateSinCos(m, 'y', d[0] / b, d[2] / b);
  Y3dMatrix_RotateSinCos(m, 'x', -d[1] / c, b / c);
  if (roll != 0)
    Y3dMatrix_RotateDeg(m, 'z', roll);
  // Second column plus translation, which is the point (0,1,0) carried through the matrix. Only
  // rotations were applied to the identity, so the translation part adds zero.
  for (int k = 0; k < 3; k++)
    up[k] = m[4 + k] + m[12 + k];
}

// Shifts by a single turn: -30 becomes 330 and 370 becomes 10, while exactly 360 stays. An angle
// more than one turn outside the range is not fully reduced.
void _SetOrbitAzimuth(Aim *aim, float azimuth)
{
  if (azimuth < 0)
    azimuth += 360;
  else if (azimuth > 360)
    azimuth -= 360;
  aim->OrbitAzimuth = azimuth;
}

// Starts with the aim along -Z and up along +Y. AimVector has to be a signed unit axis, because
// Y3d_AimConstraintUpdateMatrices rejects anything else.
void _Init(Y3dNode *, Y3dNodeComponent *component)
{
  Aim *aim = (Aim *)component;
  aim->AimPointNode = nullptr;
  const float aimVector[3] = {0, 0, -1}, up[3] = {0, 1, 0};
  memcpy(aim->AimVector, aimVector, sizeof aimVector);
  memcpy(aim->UpVector, up, sizeof up);
  aim->Distance = 0;
  memcpy(aim->AimDirection, aimVector, sizeof aimVector);
  aim->OrbitElevation = aim->OrbitAzimuth = aim->Roll = 0;
}

int _Free(Y3dNode *, Y3dNodeComponent *component)
{
  Aim *aim = (Aim *)component;
  // The component owns its aim point node and deletes it here. The field is cleared before the
  // delete, so nothing that runs during it can reach the node through this component.
  if (Y3dNode *node = aim->AimPointNode) {
    aim->AimPointNode = nullptr;
    _Y_Delete(&node->Header);
  }
  YLst_ObjectsFreeA((YObject ***)&aim->Constraint.AffectedNodes, &aim->Constraint.AffectedNodes_Count,
                    &aim->Constraint.AffectedNodes_CountAllocated);
  return 0;
}

// Transfers nothing between the two components, neither the aim point node nor the affected list,
// both of which _Free releases.
void _Copy(Y3dNode *, Y3dNodeComponent *, Y3dNode *, Y3dNodeComponent *) {}

// Aims `aimed` from its position at the target and records the distance and
// direction in both components.
void _AimAt(Y3dModel *aimed, Aim *own, Aim *other, const float target[3])
{
  const float *p = _Position(&aimed->Node);
  // Copied because the matrix update at the end rewrites the GlobalMatrix that p points into.
  float position[3] = {p[0], p[1], p[2]};
  const float distance = _Direction(position, target, own->AimDirection);
  own->Distance = distance;
  other->Distance = distance;
  memcpy(other->AimDirection, own->AimDirection, sizeof own->AimDirection);
  // The zero leaves the model's stored translation alone, so only its rotation changes. The axis,
  // up vector and roll come from the aimed model's own component, not from the target's.
  Y3d_AimConstraintUpdateMatrices(aimed, position, target, own->AimVector, own->UpVector, 0,
                                  own->Roll);
}

// Works from either end of the constraint. With Y3DAIM_TARGET the component sits on the target and
// turns each affected model towards it; with Y3DAIM_AT_POINT_NODE it sits on the model and turns
// that towards AimPointNode. Both flags may be set, and both blocks then run. Turned nodes are
// gathered in one list, from which the returned change flags are built.
uint32_t _Update(Y3dNode *, Y3dNode *node, Y3dNodeComponent *component, uint32_t, uint8_t)
{
  Aim *aim = (Aim *)component;
  Y3dNode **updated = nullptr;
  int64_t count = 0, allocated = 0;
  const uint8_t flags = aim->Constraint.ConstraintFlags;
  if (flags & Y3DAIM_TARGET) {
    if (aim->Constraint.AffectedNodes_Count <= 0) {
      printf("%s() %s:%d  no AffectedNodes\n", __func__, Y_FILE_NAME, __LINE__);
      fflush(stdout);
    }
    for (int64_t i = 0; i < aim->Constraint.AffectedNodes_Count; i++) {
      Y3dNode *affected = aim->Constraint.AffectedNodes[i];
      if (!affected) {
        printf("%s() %s:%d  AffectedNodes[%lld] = NULL\n", __func__, Y_FILE_NAME, __LINE__,
               (long long)i);
        fflush(stdout);
        continue;
      }
      // Only models have the Transform that aiming writes; other node types are passed over
      // without a message.
      if (!_IsModel(affected))
        continue;
      Aim *info = _AimOf(affected);
      if (!info) {
        printf("%s() %s:%d  AffectedNodes[%lld] no AimInfo\n", __func__, Y_FILE_NAME, __LINE__,
               (long long)i);
        fflush(stdout);
        continue;
      }
      // Read again for each affected node, since the previous pass updated a whole hierarchy that
      // may contain the target, and copied because this pass may do the same.
      const float *t = _Position(node);
      const float target[3] = {t[0], t[1], t[2]};
      _AimAt((Y3dModel *)affected, info, aim, target);
      YLst_PointerAddAChk((void ***)&updated, &count, &allocated, 4, affected);
    }
  }
  if (flags & Y3DAIM_AT_POINT_NODE) {
    Aim *pointAim = _AimOf(aim->AimPointNode);
    if (!aim->AimPointNode) {
      printf("%s() %s:%d AimPointNode = NULL\n", __func__, Y_FILE_NAME, __LINE__);
      fflush(stdout);
    } else if (_IsModel(node) && pointAim) {
      // Brings the matrices of the node's hierarchy up to date first, because both positions used
      // for aiming are read from global matrices.
      Y3dNodeHrc_UpdateMatrices(_Root(node), 0);
      const float *t = _Position(aim->AimPointNode);
      const float target[3] = {t[0], t[1], t[2]};
      _AimAt((Y3dModel *)node, aim, pointAim, target);
      YLst_PointerAddAChk((void ***)&updated, &count, &allocated, 4, node);
    }
  }
  uint32_t changes = 0;
  // With nothing turned the list is still null, the result is 0 and the free below does nothing.
  if (count > 0) {
    Y3dNode **branches = nullptr;
    int64_t branchCount = 0, branchAllocated = 0;
    Y3dNodeHrc_CollectIndependentBranches(updated, count, &branches, &branchCount,
                                          &branchAllocated);
    for (int64_t i = 0; i < branchCount; i++)
      changes |= Y3dNodeHrc_GetTransformChangeFlagsByObjects(branches[i]);
    free(branches);
  }
  free(updated);
  return changes;
}

#define _AIM(field) offsetof(Y3dAimConstraintNodeComponent, field)
// Fields exposed by name, located by their offset in the component. Distance, direction, orbit
// angles and roll have no entry here.
YResource _Aim_resources[] = {
  {"AimPointNode", YRESTYPE_OBJECT, _AIM(AimPointNode), 0, 0, 0, 0, nullptr, nullptr},
  {"AimVector", YRESTYPE_FLOAT32, _AIM(AimVector), 0, 3, 0, 0, nullptr, nullptr},
  {"UpVector", YRESTYPE_FLOAT32, _AIM(UpVector), 0, 3, 0, 0, nullptr, nullptr},
};
#undef _AIM

} // namespace

// Initialised by position, so each hook must stay in the slot that the class structure gives it.
const Y3dNodeComponentClass Y3dAimConstraintNodeComponent_classdesc = {
  (char *)"AimConstraint", sizeof(Y3dAimConstraintNodeComponent),
  (YClass *)&Y3dConstraintNodeComponent_class, _Aim_resources,
  sizeof _Aim_resources / sizeof _Aim_resources[0], nullptr, 0, YCLASS_ACTIVE, 0, nullptr, 0, 0,
  _Init, _Copy, _Free, nullptr, nullptr, _Update, nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
  nullptr};

// Builds a frame from the aim direction a, the side vector s and the corrected up t, arranges it
// so that aimVector lands on a, then stores the result as the model's rotation. The up vector only
// has to lie roughly upwards, because t is rebuilt perpendicular to the aim, but it should have
// unit length for the parallel test. A null model is accepted and leaves nothing changed.
void Y3d_AimConstraintUpdateMatrices(Y3dModel *model, const float position[3],
                                     const float target[3], const float aimVector[3],
                                     const float upVector[3], int storeTranslation, float roll)
{
  float a[3], U[3] = {upVector[0], upVector[1], upVector[2]}, s[3], t[3];
  _Direction(position, target, a);
  // Up nearly along the aim: any unit vector perpendicular to the aim.
  if (1 - fabsf(_Dot(a, U)) < 1e-4f) {
    // Each choice swaps two components of a and negates one, so its dot product with a is zero,
    // and the branch picked keeps a nonzero component of a. For a = (0,1,0) the last branch gives
    // U = (0,0,1), from which s becomes (1,0,0) and t becomes (0,0,1).
    if (fminf(fabsf(a[0]), fabsf(a[1])) > fabsf(a[2])) {
      U[0] = -a[1], U[1] = a[0], U[2] = 0;
    } else if (fabsf(a[0]) > fabsf(a[1])) {
      U[0] = -a[2], U[1] = 0, U[2] = a[0];
    } else {
      U[0] = 0, U[1] = -a[2], U[2] = a[1];
    }
    _Normalize(U);
  }
  _Cross(a, U, s);
  _Normalize(s);
  // Needs no normalising: s and a are already perpendicular unit vectors.
  _Cross(s, a, t);

  // Rows of R by the aim axis; the roll turns about that axis.
  struct Row {
    const float *v;
    float sign;
  };
  // The comparisons are exact, so only the six signed unit axes are accepted. Any other vector is
  // logged and the function returns before the model is touched.
  const float x = aimVector[0], y = aimVector[1], z = aimVector[2];
  Row rows[3];
  int axis = 0;
  float rollSign = 0;
  if (x == -1 && y == 0 && z == 0)
    rows[0] = {a, 1}, rows[1] = {s, 1}, rows[2] = {t, 1}, axis = 'x', rollSign = -1;
  else if (x == 1 && y == 0 && z == 0)
    rows[0] = {a, 1}, rows[1] = {s, -1}, rows[2] = {t, 1}, axis = 'x', rollSign = 1;
  else if (x == 0 && y == -1 && z == 0)
    rows[0] = {s, -1}, rows[1] = {a, 1}, rows[2] = {t, 1}, axis = 'y', rollSign = -1;
  else if (x == 0 && y == 1 && z == 0)
    rows[0] = {s, 1}, rows[1] = {a, 1}, rows[2] = {t, 1}, axis = 'y', rollSign = 1;
  else if (x == 0 && y == 0 && z == -1)
    rows[0] = {s, 1}, rows[1] = {t, 1}, rows[2] = {a, -1}, axis = 'z', rollSign = -1;
  else if (x == 0 && y == 0 && z == 1)
    rows[0] = {s, -1}, rows[1] = {t, 1}, rows[2] = {a, 1}, axis = 'z', rollSign = 1;
  else {
    printf("%s() %s:%d  %sLMatrix was not initialized PAimVector = %f,%f,%f%s\n", __func__,
           Y_FILE_NAME, __LINE__, YCodeYellow, x, y, z, YCodeNormal);
    fflush(stdout);
    return;
  }
  Y3dMatrix R;
  Y3dMatrix_LoadIdentity(R);
  // Elements are addressed as column * 4 + row, so each chosen vector fills a row of R.
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++)
      R[c * 4 + r] = rows[r].sign * rows[r].v[c];
  if (roll != 0) {
    Y3dMatrix Q;
    Y3dMatrix_LoadIdentity(Q);
    Y3dMatrix_RotateDeg(Q, axis, rollSign * roll);
    Y3dMatrix_Mult3x3_3(R, Q, R);
  }
  // The adjugate of these orthonormal rows is R transposed, negated for a
  // reflection: always a proper rotation.
  Y3dMatrix M;
  Y3dMatrix_LoadIdentity(M);
  // Two of the six cases are reflections. For aimVector (-1,0,0) the rows a, s, t have determinant
  // -1, so the adjugate yields columns -a, -s, -t; the model's X axis is then -a, and its -X axis
  // points at the target as wanted.
  Y3dMatrix_Adjoint3x3(R, M);
  M[3] = M[7] = M[11] = 0;
  M[12] = position[0], M[13] = position[1], M[14] = position[2], M[15] = 1;
  if (!model)
    return;
  Y3dNode *node = &model->Node;
  Y3dMatrix_Copy(M, node->GlobalMatrix);
  // The transform is relative to the parent, so the parent's rotation is taken out of M before it
  // is turned into the model's rotation. The parent's GlobalMatrix must be current at this point.
  if (node->Parent) {
    Y3dMatrix inverse;
    Y3dMatrix_Invert3x3(node->Parent->GlobalMatrix, inverse);
    Y3dMatrix_Mult3x3_3(M, inverse, M);
  }
  Y3dTransformSet_MatrixToRotation(M, &model->Transform);
  if (storeTranslation)
    memcpy(model->Transform.Translation, position, 3 * sizeof(float));
  // Recomputes the hierarchy from its root so that nodes below the model follow its new rotation.
  Y3dNodeHrc_UpdateMatrices(_Root(node), 0);
}

// Walks each root's branch depth first and returns the first node whose component lists the given
// node; if several targets list it, scene order decides. The component output is cleared up front,
// so it is null whenever nothing is found.
Y3dNode *Y3d_AimNodeFind(Y3dScene *scene, Y3dNode *node, Aim **component)
{
  if (component)
    *component = nullptr;
  if (!scene || !node)
    return nullptr;
  for (int64_t r = 0; r < scene->RootNodes_Count; r++)
    for (Y3dNode *n = scene->RootNodes[r]; n; n = Y3dNode_BranchNextNodeDepthFirst(n, scene->RootNodes[r])) {
      Aim *aim = _AimOf(n);
      if (aim && _Lists(aim, node)) {
        if (component)
          *component = aim;
        return n;
      }
    }
  return nullptr;
}

// Records the aim in the target's component and moves the target there. It neither turns nor moves
// the model itself, and does nothing when no target in the scene lists the model.
void Y3d_AimConstraintUpdate(Y3dScene *scene, Y3dModel *model, const float position[3],
                             const float target[3], const float up[3], float roll)
{
  Aim *aim = nullptr;
  Y3dNode *targetNode = model ? Y3d_AimNodeFind(scene, &model->Node, &aim) : nullptr;
  if (!targetNode || !aim)
    return;
  aim->Distance = _Direction(position, target, aim->AimDirection);
  memcpy(aim->UpVector, up, 3 * sizeof(float));
  aim->Roll = roll;
  if (_IsModel(targetNode)) {
    memcpy(((Y3dModel *)targetNode)->Transform.Translation, target, 3 * sizeof(float));
    Y3dMatrix_LoadTranslation(targetNode->GlobalMatrix, target[0], target[1], target[2]);
  }
}

// Returns 0 when a target node supplies the aim, YRES_APPROXIMATE when it is derived from the
// model's axes, and YRES_NO_DATA for a null model, with the outputs untouched. Any output pointer
// may be null.
int Y3dModel_GetAim(Y3dScene *scene, Y3dModel *model, float target[3], float direction[3],
                    float *distance, float up[3], float *roll)
{
  if (!model)
    return YRES_NO_DATA;
  const float *P = _Position(&model->Node);
  Aim *aim = nullptr;
  float t[3], d[3], dist, u[3], r;
  int result = 0;
  if (Y3dNode *targetNode = Y3d_AimNodeFind(scene, &model->Node, &aim)) {
    memcpy(t, _Position(targetNode), sizeof t);
    // The direction is measured afresh and stored back, whereas distance, up vector and roll are
    // reported as the component last stored them.
    _Direction(P, t, d);
    memcpy(aim->AimDirection, d, sizeof d);
    dist = aim->Distance;
    memcpy(u, aim->UpVector, sizeof u);
    r = aim->Roll;
  } else {
    // No target: the model's Z axis meets the plane through the origin
    // parallel to its view plane.
    Y3dMatrix inverse;
    // For a rigid matrix the rows of the inverse are the model's axes in world space, which is why
    // the elements are picked four apart.
    Y3dMatrix_Invert3x4(model->Node.GlobalMatrix, inverse);
    const float Z[3] = {inverse[2], inverse[6], inverse[10]};
    const float Y[3] = {inverse[1], inverse[5], inverse[9]};
    float plane[4];
    Y3dCamera_GetViewPlaneThroughPoint(model, plane, 0, 0, 0);
    // Solves for the point P - o * Z on the plane. With P = (0,0,5), Z and the normal (0,0,1) and
    // plane[3] = 0, o is -5 / -1 = 5 and the target is the origin. Flipping the plane's sign gives
    // the same o, but o is negative when the plane lies behind the model.
    const float o = (plane[3] - _Dot(plane, P)) / -_Dot(plane, Z);
    for (int k = 0; k < 3; k++) {
      t[k] = P[k] - o * Z[k];
      d[k] = -Z[k];
      u[k] = Y[k];
    }
    dist = o;
    r = 0;
    result = YRES_APPROXIMATE;
  }
  if (target)
    memcpy(target, t, sizeof t);
  if (direction)
    memcpy(direction, d, sizeof d);
  if (distance)
    *distance = dist;
  if (up)
    memcpy(up, u, sizeof u);
  if (roll)
    *roll = r;
  return result;
}

void Y3d_CalcOrbit(const float point[3], const float centre[3], float *azimuth, float *elevation,
                   float *horizontal)
{
  const float d[3] = {point[0] - centre[0], point[1] - centre[1], point[2] - centre[2]};
  const float h = sqrtf(d[0] * d[0] + d[2] * d[2]);
  // Azimuth 0 lies towards +Z and 90 towards +X. The helper returns negative angles for negative
  // X, so an offset of (-1,0,0) gives -90, reported as 270.
  float a = Y3d_GetAngle2D_deg(d[2], d[0]);
  if (a < 0)
    a += 360;
  if (azimuth)
    *azimuth = a;
  if (elevation)
    *elevation = 90 - Y3d_GetAngle2D_deg(d[1], h);
  if (horizontal)
    *horizontal = h;
}

// Measures the orbit angles from the current global positions and keeps them in the target's
// component as well as returning them. On YRES_NOT_FOUND the outputs are not written.
int Y3d_AimConstraintCalcOrbit(Y3dScene *scene, Y3dNode *aimed, Y3dNode *target, float *azimuth,
                               float *elevation)
{
  Aim *aim = nullptr;
  Y3dNode *targetNode = aimed ? _FindTarget(scene, aimed, target, &aim) : nullptr;
  if (!targetNode || !aim)
    return YRES_NOT_FOUND;
  float a, e;
  Y3d_CalcOrbit(_Position(aimed), _Position(targetNode), &a, &e, nullptr);
  aim->OrbitAzimuth = a;
  aim->OrbitElevation = e;
  if (azimuth)
    *azimuth = a;
  if (elevation)
    *elevation = e;
  return 0;
}

void Y3dAimConstraint_Orbit(Aim *aim, Y3dNode *aimed, Y3dNode *target, float azimuth,
                            float elevation)
{
  // A component looked up from the target is used only if it lists the aimed node; one passed in
  // by the caller is taken as it is.
  if (!aim && target) {
    aim = _AimOf(target);
    if (aim && !_Lists(aim, aimed))
      aim = nullptr;
  }
  if (!aim || !aimed || !target)
    return;
  aim->OrbitElevation = elevation;
  _SetOrbitAzimuth(aim, azimuth);
  Y3dMatrix M;
  _OrbitMatrix(M, aim->OrbitAzimuth, elevation, aim->Roll);
  const float *p = _Position(target);
  // Copied so that the target's position stays fixed while matrices are rewritten.
  const float T[3] = {p[0], p[1], p[2]};
  float V[3];
  // The orbit radius is the stored Distance, not the present gap between the nodes. With Distance
  // 10 and all angles 0 the model goes to T + (0,0,10) and AimDirection becomes (0,0,-1).
  for (int k = 0; k < 3; k++)
    V[k] = T[k] + aim->Distance * M[8 + k];
  _Direction(V, T, aim->AimDirection);
  // For an aimed node that is not a model, the angles and direction are still recorded but nothing
  // moves.
  if (!_IsModel(aimed))
    return;
  Y3dModel *model = (Y3dModel *)aimed;
  M[12] = V[0], M[13] = V[1], M[14] = V[2];
  Y3dMatrix_Copy(M, aimed->GlobalMatrix);
  Y3dMatrix_ToEuler(M, model->Transform.RotationOrder, model->Transform.Rotation);
  memcpy(model->Transform.Translation, V, sizeof V);
  if (_IsModel(target))
    memcpy(((Y3dModel *)target)->Transform.Translation, T, sizeof T);
  Y3dNode *root = _Root(aimed), *targetRoot = _Root(target);
  Y3dNodeHrc_UpdateMatrices(root, 1);
  // A shared root is updated only once.
  if (targetRoot != root)
    Y3dNodeHrc_UpdateMatrices(targetRoot, 1);
}

void Y3d_Orbit(float eye[3], const float centre[3], float azimuth, float elevation)
{
  Y3dMatrix M;
  _OrbitMatrix(M, azimuth, elevation, 0);
  const float d[3] = {eye[0] - centre[0], eye[1] - centre[1], eye[2] - centre[2]};
  // The radius is taken from the old eye and kept; its old direction has no effect. An eye at
  // (3,0,4) around the origin with both angles 0 moves to (0,0,5).
  const float r = sqrtf(_Dot(d, d));
  for (int k = 0; k < 3; k++)
    eye[k] = centre[k] + r * M[8 + k];
}

// Returns the requested distance even when nothing could be moved. If the caller passes the
// component, the target must be passed too, because the scene is searched only when aim is null.
float Y3dAimConstraint_SetDistance(Y3dScene *scene, Aim *aim, Y3dModel *aimed, Y3dNode *target,
                                   float distance)
{
  Y3dNode *targetNode = target;
  if (!aim && aimed)
    targetNode = _FindTarget(scene, &aimed->Node, target, &aim);
  if (!aim || !targetNode || !aimed)
    return distance;
  printf("%s() %s:%d Y3dFIXME parent-relative translate!\n", "_SetTranslate", "Aim.cpp", 552);
  fflush(stdout);
  const float *T = _Position(targetNode);
  // AimDirection points from the model to the target, so stepping back along it gives the new
  // place: target at the origin, direction (0,0,-1) and distance 10 give (0,0,10). The stored
  // direction must therefore be current.
  for (int k = 0; k < 3; k++)
    aimed->Transform.Translation[k] = T[k] - distance * aim->AimDirection[k];
  Y3dNodeHrc_UpdateMatrices(_Root(&aimed->Node), 1);
  aim->Distance = distance;
  return distance;
}

void Y3d_Track(const Y3dMatrix m, float dx, float dy, float offset[3], float distance,
               float viewAngle, float size, float factor)
{
  // Scene units per unit of dx or dy. Distance 10, a view angle of 60 degrees, size 500 and factor
  // 1 give 10 * 2 * 0.5 / 500 = 0.02, so a dx of 50 shifts by 1 against the matrix's first column.
  // The floor keeps tracking from stalling at very small distances.
  float h = factor * (distance * 2 * sinf(viewAngle / 2 * (float)M_PI / 180) / size);
  if (h < 0.001f)
    h = 0.001f;
  for (int k = 0; k < 3; k++)
    offset[k] = dy * h * m[4 + k] + -dx * h * m[k];
}

void Y3d_CalcUpVector(const float from[3], const float to[3], float up[3], float roll)
{
  _UpVector(from, to, roll, up);
}

void Y3dAimConstraint_CalcUpVector(Aim *aim, Y3dNode *aimed, Y3dNode *target)
{
  if (!aim && target)
    aim = _AimOf(target);
  if (!aim || !aimed || !target)
    return;
  // Computed with roll 0, so the component's Roll is not included in the stored up vector.
  _UpVector(_Position(aimed), _Position(target), 0, aim->UpVector);
}
