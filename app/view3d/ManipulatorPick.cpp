// Picking the manipulators' handles under the pointer (hover and press),
// the depth order of their hits, and the drag of a rotation handle: the
// pointer's ray in the manipulator's own space against its unit sphere,
// rings and tangent planes.
#include "yapp/Manipulators.h"

#include <GL/gl.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "../windows/PickSquare.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "xy/Color.h"
#include "xy/Font.h"
#include "xy/String.h"
#include "y3d/Node.h"
#include "y3d/Ray.h"
#include "y3d/Scene.h"
#include "y3d/ShapeSnapshot.h"
#include "yapp/Panel.h"
#include "yapp/Picking.h"
#include "yapp/Status.h"
#include "yapp/TransformPanel.h"
#include "yapp/View3D.h"
#include "yapp/Window.h"

namespace {

// The geometry kinds a hit names.
enum { _KIND_ROTATION = 2, _KIND_TRANSLATION = 4 };
// The free-rotation sphere's poly group.
constexpr int64_t _SPHERE_GROUP = 4;

void _ImplementMe(const char *function, const char *what)
{
  char yellow[16] = {}, normal[16] = {};
  YStr_GetYellowCode(yellow);
  YStr_GetNormalColorCode(normal);
  printf("%s() %s:%d  %sIMPLEMENT ME%s%s\n", function, "View_3D", __LINE__, yellow, what,
         normal);
  fflush(stdout);
}

// The depth order of manipulator hits (an item's code is its geometry
// kind, its index the poly group): nearer first, except that the sphere
// behind the rings lets a ring win where both are hit, unless the ring lies
// more than 4 behind the sphere's far side. No strict weak order, so it is
// only used with the bounded sort.
int _ManipulatorZCompare(const Y3dItem *a, const Y3dItem *b)
{
  const int byDepth = a->nearDepth < b->nearDepth ? -1 : a->nearDepth > b->nearDepth ? 1 : 0;
  if (a->code != _KIND_ROTATION || b->code != _KIND_ROTATION) {
    _ImplementMe("_ItemZCompare",
                 a->code == _KIND_TRANSLATION && b->code == _KIND_TRANSLATION ? " : Translation"
                                                                             : "");
    return byDepth;
  }
  const bool aSphere = a->index == _SPHERE_GROUP, bSphere = b->index == _SPHERE_GROUP;
  if (aSphere == bSphere)
    return byDepth;
  const Y3dItem *sphere = aSphere ? a : b, *other = aSphere ? b : a;
  if ((int64_t)other->nearDepth - (int64_t)sphere->farDepth > 4 || other->index > 2)
    return byDepth;
  return other == a ? -1 : 1;
}

// The handle of a hit poly group, -1 for a group without one.
int32_t _Handle(uint32_t kind, int64_t group)
{
  static const int32_t rotation[] = {0, 1, 2, -1, 7};
  static const int32_t translation[] = {0, -1, 1, -1, 2, -1, 4, 5, 6, -1, -1, -1, 7};
  if (group < 0)
    return -1;
  if (kind == _KIND_ROTATION)
    return group < 5 ? rotation[group] : -1;
  if (kind == _KIND_TRANSLATION)
    return group < 13 ? translation[group] : -1;
  return -1;
}

// Reads the selection records of a pass that found hits (negative: the
// buffer overflowed, and only the records that fit are read) as items;
// reading stops at the first hit with fewer than two names.
std::vector<Y3dItem> _ReadHits(const std::vector<uint32_t> &buffer, int hits)
{
  std::vector<Y3dItem> items;
  size_t i = 0;
  for (int h = 0; hits < 0 || h < hits; h++) {
    if (i + 3 > buffer.size())
      break;
    const uint32_t names = buffer[i];
    if (names < 2 || i + 3 + names > buffer.size())
      break;
    const uint32_t *n = &buffer[i + 3];
    // (root hierarchy, record, geometry kind, poly groups' name, poly group)
    if (names >= 5) {
      Y3dItem item = {};
      item.code = n[2];
      item.nearDepth = buffer[i + 1];
      item.farDepth = buffer[i + 2];
      item.index = n[4];
      item.pointIndex = n[1];
      items.push_back(item);
    }
    i += 3 + names;
  }
  return items;
}

float _Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void _Cross(const float a[3], const float b[3], float out[3])
{
  const float c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                      a[0] * b[1] - a[1] * b[0]};
  memcpy(out, c, sizeof c);
}
void _Normalise(float v[3])
{
  const float l = sqrtf(_Dot(v, v));
  for (int i = 0; i < 3; i++)
    v[i] = l > 0 ? v[i] / l : 0;
}
void _Along(const float o[3], const float d[3], float t, float out[3])
{
  for (int i = 0; i < 3; i++)
    out[i] = o[i] + t * d[i];
}

// The pointer's ray in the manipulator's space of the record matrix:
// origin on the near plane, unit direction into the screen. False when the
// matrix has no inverse.
bool _PointerRay(const Y3dWindow *window, const Y3dMatrix record, int32_t x, int32_t y,
                 Y3dRay *ray)
{
  double width, height;
  _Y3dWindow_ManipulatorTileSize(window, &width, &height);
  Y3dMatrix inverse;
  if (width <= 0 || height <= 0 || !Y3dMatrix_Invert4x4(record, inverse))
    return false;
  const double nx = 2.0 * ((double)x - width / 2) / width;
  const double ny = -2.0 * ((double)y - height / 2) / height;
  double o[4];
  for (int i = 0; i < 4; i++)
    o[i] = inverse[i] * nx + inverse[4 + i] * ny + inverse[12 + i];
  if (o[3] == 0)
    return false;
  memset(ray, 0, sizeof *ray);
  for (int i = 0; i < 3; i++) {
    ray->Origin[i] = (float)(o[i] / o[3]);
    ray->Direction[i] = inverse[8 + i];
  }
  _Normalise(ray->Direction);
  return true;
}

// Where the ray meets the unit sphere about the centre (nearer side), or
// comes closest to it, normalised.
void _OnSphere(const Y3dRay &ray, float out[3])
{
  const float t = Y3dRay_IntersectSphereNear(&ray, _Dot(ray.Origin, ray.Origin), 1);
  _Along(ray.Origin, ray.Direction, t, out);
  _Normalise(out);
}

void _FreeRecords(Y3dManipulator **records, int64_t count)
{
  for (int64_t i = 0; i < count; i++) {
    Y3dManipulator_FreeContents(records[i]);
    free(records[i]);
  }
  free(records);
}

// Lets the interaction object's active handle go.
void _DropHandle(Y3dInteraction *interaction)
{
  if (interaction->Manipulator) {
    Y3dManipulator_FreeContents(interaction->Manipulator);
    interaction->Manipulator = nullptr;
  }
  Y3dManipulator_FreeContents(&Y3dp_RotateManipulator);
}

void _PrintRotateModel(void)
{
  const int fg = (int)Xy_ForegroundRGBA8pColor;
  Y3dp_PrintCompoundMessageVa(8, 0, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_RGBA, fg,
                              XYSTRING_TEXT, "Rotate Model", XYSTRING_END);
}

// A press on a rotation handle: the tangent of its ring, and the rotation
// the panel's target asks for made ready.
void _PrepareRotation(Y3dWindow *window, Y3dScene *scene, Y3dInteraction *interaction,
                      Y3dManipulator *m)
{
  m->PlaneDistance = 1.0f;
  memset(m->Tangent, 0, sizeof m->Tangent);
  if (m->Part >= 0 && m->Part <= 2) {
    float axis[3] = {0, 0, 0};
    axis[m->Part] = 1;
    _Cross(m->Grab, axis, m->Tangent);
    _Normalise(m->Tangent);
  }
  Y3dTransformPanel *panel = Y3dWindow_TransformPanel(window);
  if (!panel)
    return;
  switch (Y3dTransformPanel_CurrentTarget(panel)) {
  case Y3DTRANSFORM_MODEL:
    interaction->NewOperation = 1;
    _TransformEnabled = 1;
    _PrintRotateModel();
    break;
  case Y3DTRANSFORM_SELECTED_POINTS: {
    Y3dShapeSnapshots_Free(&Y3dp_ShapeSnapshots, &Y3dp_ShapeSnapshots_Count);
    Y3dp_ShapeSnapshots =
        Y3dScene_CollectTransformPoints(scene, &Y3dp_ShapeSnapshots_Count, 0, 1);
    if (Y3dp_ShapeSnapshots_Count > 0) {
      interaction->NewOperation = 1;
      _TransformEnabled = 1;
    } else {
      // The hit node is in the node list: the models turn instead.
      Y3dShapeSnapshots_Free(&Y3dp_ShapeSnapshots, &Y3dp_ShapeSnapshots_Count);
      _Y3dp_TransformModelsInstead(panel, interaction, "rotating");
    }
    break;
  }
  default:
    break;
  }
}

} // namespace

uint8_t _Y3dWindow_ManipulatorsPick(Y3dWindow *window, Y3dDrawContext *context, Y3dScene *scene,
                                    Y3dInteraction *interaction, int32_t x, int32_t y,
                                    uint32_t *changeFlags, uint8_t press)
{
  if (!window || !interaction)
    return 0;
  uint32_t ignored = 0;
  if (!changeFlags)
    changeFlags = &ignored;
  // Hovering picks at every pointer move: no selection pass while the
  // panel shows no manipulator, and one selection buffer of
  // "PickBufferSize" names kept from pick to pick.
  static std::vector<uint32_t> buffer;
  bool selecting = false;
  Y3dManipulator **records = nullptr;
  int64_t count = 0;
  std::vector<Y3dItem> items;
  // Without room nothing is picked.
  if (_Y3dp_ManipulatorGeometry(Y3dWindow_TransformPanel(window)) && context && scene)
    selecting = _Y3dp_SelectionBufferResize(buffer);
  if (selecting && Y3dWindow_GLMakeCurrent(window) == 0) {
    glViewport(0, 0, (GLsizei)window->Width, (GLsizei)window->Height);
    glSelectBuffer((GLsizei)buffer.size(), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    _Y3dWindow_DrawManipulators(window, nullptr, context, scene, x, y, 1, &records, &count);
    const int hits = glRenderMode(GL_RENDER);
    if (hits != 0)
      items = _ReadHits(buffer, hits);
  }
  Y3dItems_Sort(items.data(), (int64_t)items.size(), _ManipulatorZCompare);

  // The first item is the hit, when its group has a handle and its record a
  // node.
  int32_t handle = -1;
  uint32_t kind = 0;
  Y3dNode *node = nullptr;
  Y3dMatrix matrix;
  if (!items.empty()) {
    const Y3dItem &hit = items.front();
    handle = _Handle(hit.code, hit.index);
    Y3dManipulator *record = hit.pointIndex >= 0 && hit.pointIndex < count ? records[hit.pointIndex] : nullptr;
    if (handle >= 0 && record && record->Node &&
        _Y_IsSubClass(record->Node->Header.Class, &Y3dNode_class)) {
      node = record->Node;
      node->Header.RefCnt++;
      kind = hit.code;
      memcpy(matrix, record->Matrix, sizeof matrix);
    }
  }
  _FreeRecords(records, count);

  if (!node) {
    if (interaction->Manipulator)
      *changeFlags |= 2;
    Y3dp_InteractiveTransformFree();
    _DropHandle(interaction);
    return 0;
  }
  const Y3dManipulator *active = interaction->Manipulator;
  if (!active || active->Part != handle || active->Node != node)
    *changeFlags |= 2;
  Y3dTransformGlobals3D *g = Y3dp_TransformGlobals3D();
  if (g && &g->Interaction == interaction)
    YLst_ObjectsFreeA(&g->Nodes, &g->Nodes_Count, &g->Nodes_CountAllocated);
  Y3dp_InteractiveTransformFree();
  _DropHandle(interaction);
  if (g && &g->Interaction == interaction)
    _YLst_ObjectAddA(&g->Nodes, &g->Nodes_Count, &g->Nodes_CountAllocated, 16, &node->Header);
  Y3dManipulator *m = &Y3dp_RotateManipulator;
  interaction->Manipulator = m;
  m->Part = handle;
  m->Node = node; // the reference taken above
  memcpy(m->Matrix, matrix, sizeof matrix);

  if (kind == _KIND_TRANSLATION) {
    _ImplementMe(__func__, " : Translation");
    return 1;
  }
  Y3dRay ray;
  if (_PointerRay(window, m->Matrix, x, y, &ray))
    _OnSphere(ray, m->Grab);
  if (press)
    _PrepareRotation(window, scene, interaction, m);
  return 1;
}

int32_t _Y3dp_ManipulatorDragRotation(Y3dWindow *window, int32_t x, int32_t y, float *angles,
                                      Y3dRotation *rotation, float *matrix)
{
  const Y3dManipulator *m = &Y3dp_RotateManipulator;
  Y3dRay ray;
  if (!window || !m->Node || !_PointerRay(window, m->Matrix, x, y, &ray))
    return 0;
  const float *S = m->Grab, *O = ray.Origin, *D = ray.Direction;
  float values[3] = {0, 0, 0};
  if (m->Part >= 0 && m->Part <= 2) {
    const int axis = m->Part;
    float P[3], V[3];
    if (fabsf(_Dot(D, S)) <= 0.1f) {
      // The tangent plane is seen edge-on: the ring's own plane instead,
      // and only the movement along the ring counts.
      if (D[axis] == 0)
        return 0;
      _Along(O, D, -O[axis] / D[axis], P);
      const float PS[3] = {P[0] - S[0], P[1] - S[1], P[2] - S[2]};
      const float along = _Dot(PS, m->Tangent);
      for (int i = 0; i < 3; i++)
        V[i] = along * m->Tangent[i];
    } else {
      _Along(O, D, (m->PlaneDistance - _Dot(S, O)) / _Dot(S, D), P);
      for (int i = 0; i < 3; i++)
        V[i] = P[i] - S[i];
    }
    const float u = V[(axis + 1) % 3], v = V[(axis + 2) % 3];
    float turn[3];
    _Cross(S, V, turn);
    values[axis] = sqrtf(u * u + v * v) * 57.29578f * (turn[axis] >= 0 ? 1.0f : -1.0f);
    if (angles)
      memcpy(angles, values, sizeof values);
    return 7;
  }
  if (m->Part != 7)
    return 0;
  // The free handle: the turn that carries the grabbed point to the
  // pointer's point of the sphere.
  float P[3], u[3];
  _OnSphere(ray, P);
  _Cross(S, P, u);
  _Normalise(u);
  const float c = std::min(1.0f, std::max(-1.0f, _Dot(S, P)));
  const float s = sqrtf((1 - c) / 2), w = sqrtf((1 + c) / 2);
  const Y3dQuaternion q = {u[0] * s, u[1] * s, u[2] * s, w};
  Y3dMatrix turn;
  Y3dQuaternion_ToMatrix(&q, turn);
  Y3dMatrix_ToEuler(turn, Y3DROTATION_ZYX, values);
  if (angles)
    memcpy(angles, values, sizeof values);
  if (rotation)
    Y3dRotation_Set(rotation, q.x, q.y, q.z, q.w);
  if (matrix)
    memcpy(matrix, turn, sizeof turn);
  return 7;
}
