// The splineoffset plug-in: the "Offset" component, whose spline runs beside
// its input spline at the distance Offset, each point moved along T x N of
// the input's frame there; with "Follow surface" each point is first
// snapped onto a mesh and then pushed sideways along it and lifted along
// its normal. Chosen CVs can be deleted from the result on every update.
#include "SplineOffset.h"

#include "ycore/List.h"
#include "ycore/Resource.h"
#include "ycore/Result.h"
#include "y3d/Face.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "yapp/ChangeFlags.h"
#include "yapp/ObjectPanel.h"
#include "yapp/Schematics.h"
#include "yapp/Status.h"
#include "yapp/WindowServices.h"
#include "yrender/Accelerator.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#define _EXPORT __attribute__((visibility("default")))

YcfPlugin _OffsetPlugin = {};

namespace {

// Every display-update bit from ITEM_NAME to ATTRIBUTES.
constexpr uint32_t _ALL_UPDATES = 0x47ffffff;
// Selected splines of the scene.
constexpr int32_t _SPLINE_ITEMS = 0x1000, _SELECTED_ONLY = 1;
constexpr int32_t _MESSAGE_MS = 5000;

#define _FIELD(name, type, field, count)                                                          \
  {name, type, (int64_t)offsetof(OffsetComponent, field), 0, count, 0, 0, nullptr, nullptr}
YResource _Resources[14] = {
    _FIELD("InputGeometry", YRESTYPE_OBJECT, InputGeometry, 0),
    _FIELD("Offset", YRESTYPE_FLOAT32, Offset, 0),
    _FIELD("Angle", YRESTYPE_FLOAT32, Angle, 0),
    _FIELD("DistanceFromSurface", YRESTYPE_FLOAT32, DistanceFromSurface, 0),
    _FIELD("Linearize", YRESTYPE_BOOLEAN, Linearize, 0),
    _FIELD("Normal source", YRESTYPE_UINT8, NormalSource, 0),
    _FIELD("Normal", YRESTYPE_FLOAT32, Normal, 3),
    _FIELD("SnapToSurface", YRESTYPE_BOOLEAN, Snap.Enabled, 0),
    _FIELD("SnapToSurface Object", YRESTYPE_OBJECT, Snap.Object, 0),
    _FIELD("SnapToSurface Model", YRESTYPE_OBJECT, Snap.Model, 0),
    _FIELD("SnapToSurface SnapDistance", YRESTYPE_FLOAT32, Snap.SnapDistance, 0),
    _FIELD("Along surface iterations", YRESTYPE_INT32, AlongSurfaceIterations, 0),
    _FIELD("DeleteCVs_Indices", YRESTYPE_INT64 | YRESTYPE_DYNAMIC, DeleteCVs_Indices,
           (int64_t)offsetof(OffsetComponent, DeleteCVs_Count)),
    _FIELD("Delete CVs", YRESTYPE_BOOLEAN, DeleteCVs, 0),
};
#undef _FIELD

bool _IsSpline(const Y3dObject *object)
{
  return object && _Y_IsSubClass(object->Header.Class, &Y3dSpline_class.Core);
}

// The port on the input's and the surface's OUTPUTS lists; never on the
// offset's own list (a file may name the offset as its own input), which
// would rebuild it from every rebuild.
void _Link(OffsetComponent *c)
{
  const YObject *own = c->Port.Owner;
  if (c->InputGeometry && &c->InputGeometry->Header != own)
    Y3dBaseObject_AddOutput((Y3dBaseObject *)c->InputGeometry, &c->Port);
  if (c->Snap.Object && &c->Snap.Object->Header != own)
    Y3dBaseObject_AddOutput((Y3dBaseObject *)c->Snap.Object, &c->Port);
}

uint32_t _InputChanged(YInterface *port, void *inputs);

void _Init(Y3dObject *object, Y3dObjectComponent *component)
{
  auto *c = (OffsetComponent *)component;
  c->InputGeometry = nullptr;
  Ycf_PortInit(&c->Port, object, component, _InputChanged);
  c->Offset = 0.1f;
  c->Angle = 0.0f;
  c->DistanceFromSurface = 0.0f;
  c->AlongSurfaceIterations = 1;
  c->Normal[0] = 0.0f, c->Normal[1] = 0.0f, c->Normal[2] = 1.0f;
  c->NormalSource = OFFSET_NORMAL_AUTO;
  Y3dSnapToSurface_Init(&c->Snap);
  c->Linearize = 1;
  c->DeleteCVs_Indices = nullptr;
  c->DeleteCVs_Count = 0;
  c->DeleteCVs = 0;
}

// The parameters, the input and the surface; Linearize stays on and no CV
// deletion is copied.
void _Copy(Y3dObject *, Y3dObjectComponent *source, Y3dObject *destinationObject,
           Y3dObjectComponent *destination)
{
  if (!source || !destination)
    return;
  const auto *s = (const OffsetComponent *)source;
  auto *d = (OffsetComponent *)destination;
  _Init(destinationObject, destination);
  d->Offset = s->Offset;
  d->Angle = s->Angle;
  d->NormalSource = s->NormalSource;
  memcpy(d->Normal, s->Normal, sizeof d->Normal);
  d->DistanceFromSurface = s->DistanceFromSurface;
  d->AlongSurfaceIterations = s->AlongSurfaceIterations;
  Ycf_InputSet(&d->InputGeometry, &d->Port, s->InputGeometry);
  Y3dSnapToSurface_CopyContents(&s->Snap, &d->Snap);
  if (d->Snap.Object)
    Y3dBaseObject_AddOutput((Y3dBaseObject *)d->Snap.Object, &d->Port);
}

int _Free(Y3dObject *, Y3dObjectComponent *component)
{
  auto *c = (OffsetComponent *)component;
  if (c->Snap.Object)
    Y3dBaseObject_RemoveOutput((Y3dBaseObject *)c->Snap.Object, &c->Port);
  Ycf_InputSet(&c->InputGeometry, &c->Port, nullptr);
  Y3dSnapToSurface_FreeContents(&c->Snap);
  free(c->DeleteCVs_Indices);
  c->DeleteCVs_Indices = nullptr;
  c->DeleteCVs_Count = 0;
  YInterface_Clear(&c->Port);
  return 0;
}

// ---- Geometry ----

void _PointBy(const float *m, const float in[3], float out[3])
{
  float r[3];
  for (int j = 0; j < 3; j++)
    r[j] = in[0] * m[j] + in[1] * m[4 + j] + in[2] * m[8 + j] + m[12 + j];
  memcpy(out, r, sizeof r);
}

void _VectorBy(const float *m, const float in[3], float out[3])
{
  float r[3];
  for (int j = 0; j < 3; j++)
    r[j] = in[0] * m[j] + in[1] * m[4 + j] + in[2] * m[8 + j];
  memcpy(out, r, sizeof r);
}

void _Cross(const float a[3], const float b[3], float out[3])
{
  const float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                      a[0] * b[1] - a[1] * b[0]};
  memcpy(out, r, sizeof r);
}

// Unit length; a zero vector stays zero.
void _Normalize(float v[3])
{
  const float length = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length > 0)
    for (int k = 0; k < 3; k++)
      v[k] /= length;
}

// The source's frame data at its CVs: CV i's own position, and the unit
// tangent, normal and frame at the tessellation point where CV i lies
// (every CV of a linear spline; a curved spline's segments start at their
// CVs). 0, or the host's result (YRES_NO_DATA without a tessellation) and
// nothing filled in.
struct _CVFrames {
  std::vector<float> Positions, Tangents, Normals;
  std::vector<float> Frames;       /* 16 per CV */
  float *Frame(int64_t i) { return &Frames[(size_t)i * 16]; }
};

int _FramesAtCVs(Y3dSpline *source, int normalSource, const float *normal, _CVFrames *out)
{
  if (!source->LinearSegments)
    Y3dSpline_CreateLinearSegments(source);
  const int64_t n = source->NumOfCVs;
  if (!source->LinearSegments || n <= 0)
    return YRES_NO_DATA;
  const int64_t points = source->NumOfLinearSegments + 1;
  Y3dMatrix *frames = nullptr;
  int64_t allocated = 0;
  float *P = nullptr, *T = nullptr, *N = nullptr;
  const int result = Y3dSpline_GetTransforms(source, nullptr, nullptr, points, normalSource,
                                             normal, &frames, &allocated, &P, &T, &N, nullptr);
  const bool made = result == 0 && frames && T && N;
  const int answer = made ? 0 : result != 0 ? result : YRES_NO_DATA;
  if (made) {
    out->Positions.resize((size_t)n * 3);
    out->Tangents.resize((size_t)n * 3);
    out->Normals.resize((size_t)n * 3);
    out->Frames.resize((size_t)n * 16);
    // The tessellation joins the CVs' own segments in order; an open
    // approximating spline's curve starts at its second CV.
    const bool approximating =
        source->Type == Y3DSPLINE_BSPLINE || source->Type == Y3DSPLINE_CARDINAL;
    const int64_t first = source->Closed || !approximating ? 0 : 1;
    int64_t k = 0;
    for (int64_t i = 0; i < n; i++) {
      if (i > first) {
        const Y3dSplineCV &before = source->CVs[i - 1];
        k += before.LinearSegments ? before.NumOfLinearSegments : 0;
      }
      const int64_t at = std::min(k, points - 1);
      memcpy(&out->Positions[(size_t)i * 3], source->CVs[i].Position, sizeof(float) * 3);
      memcpy(&out->Tangents[(size_t)i * 3], T + at * 3, sizeof(float) * 3);
      memcpy(&out->Normals[(size_t)i * 3], N + at * 3, sizeof(float) * 3);
      Y3dMatrix_Copy(frames[at], out->Frame(i));
      memcpy(out->Frame(i) + 12, source->CVs[i].Position, sizeof(float) * 3);
    }
  }
  free(frames);
  free(P);
  free(T);
  free(N);
  return answer;
}

// CV i of the result from CV i of the source: its flags, position, both
// handles, normal and segment settings; none of its buffers.
void _InitFrom(Y3dSplineCV *cv, const Y3dSplineCV *from)
{
  Y3dSplineCV_Init(cv, from->SegmentType);
  cv->Flags = from->Flags;
  memcpy(cv->Position, from->Position, sizeof cv->Position);
  memcpy(cv->PrevHandle, from->PrevHandle, sizeof cv->PrevHandle);
  memcpy(cv->NextHandle, from->NextHandle, sizeof cv->NextHandle);
  memcpy(cv->Normal, from->Normal, sizeof cv->Normal);
  cv->HandleType = from->HandleType;
  cv->SegmentFlags = from->SegmentFlags;
  cv->Steps = from->Steps;
  memcpy(cv->Color, from->Color, sizeof cv->Color);
  cv->LineWidth = from->LineWidth;
}

void _Add(float p[3], const float v[3], float scale)
{
  for (int k = 0; k < 3; k++)
    p[k] += scale * v[k];
}

// Without a surface: each CV moved by Offset along T x N, both handles of
// BEZIER and HERMITE CVs with it.
void _OffsetAlongPath(const OffsetComponent *c, Y3dSpline *source, Y3dSpline *result)
{
  _CVFrames f;
  const bool framed = _FramesAtCVs(source, c->NormalSource, c->Normal, &f) == 0;
  const bool handles = result->Type == Y3DSPLINE_BEZIER || result->Type == Y3DSPLINE_HERMITE;
  for (int64_t i = 0; i < result->NumOfCVs; i++) {
    Y3dSplineCV *cv = &result->CVs[i];
    _InitFrom(cv, &source->CVs[i]);
    if (!framed)
      continue;
    float side[3];
    _Cross(&f.Tangents[(size_t)i * 3], &f.Normals[(size_t)i * 3], side);
    _Add(cv->Position, side, c->Offset);
    if (handles) {
      _Add(cv->PrevHandle, side, c->Offset);
      _Add(cv->NextHandle, side, c->Offset);
    }
  }
}

// The world matrix of a model, or the identity without one.
void _WorldOf(const Y3dModel *model, Y3dMatrix m)
{
  if (model)
    Y3dMatrix_Copy(model->Node.GlobalMatrix, m);
  else
    Y3dMatrix_LoadIdentity(m);
}

// With a surface: the path's CVs and frames carried into the surface
// model's space, snapped there, and brought back; each CV then sits at the
// snapped point, pushed sideways by Offset along T x N (N the frame's
// normal: the surface's where the point snapped) and lifted by
// DistanceFromSurface along N, which becomes the CV's normal.
void _OffsetAlongSurface(OffsetComponent *c, Y3dSpline *source, Y3dSpline *result)
{
  auto *input = (Y3dSpline *)c->InputGeometry;
  Y3dModel *pathModel = c->InputGeometry->Models_Count > 0 ? c->InputGeometry->Models[0] : nullptr;
  Y3dMatrix path, surface, inverseSurface, toSurface, fromSurface, normalsTo, normalsFrom;
  _WorldOf(pathModel, path);
  _WorldOf(c->Snap.Model, surface);
  Y3dMatrix_Copy(surface, inverseSurface);
  if (!Y3dMatrix_Invert4x4(surface, inverseSurface))
    Y3dMatrix_LoadIdentity(inverseSurface);
  // Path space to the surface model's space and back, with the matching
  // normal transforms (transposed adjoints).
  Y3dMatrix_Mult4x4_3(path, inverseSurface, toSurface);
  Y3dMatrix_Copy(toSurface, fromSurface);
  Y3dMatrix_Invert3x4(toSurface, fromSurface);
  Y3dMatrix_LoadIdentity(normalsTo);
  Y3dMatrix_LoadIdentity(normalsFrom);
  Y3dMatrix_TransposeAdjoint3x3(toSurface, normalsTo);
  Y3dMatrix_TransposeAdjoint3x3(fromSurface, normalsFrom);

  for (int64_t i = 0; i < result->NumOfCVs; i++)
    _InitFrom(&result->CVs[i], &source->CVs[i]);
  _CVFrames f;
  if (const int result = _FramesAtCVs(source, c->NormalSource, c->Normal, &f)) {
    printf("%s() %s:%d  no frames of <%s> (model <%s>): %s\n", "_Update1", "SplineOffset",
           __LINE__, input->Geometry.Object.Header.Name ? input->Geometry.Object.Header.Name : "-",
           pathModel && pathModel->Node.Header.Name ? pathModel->Node.Header.Name : "-",
           YResult_ToString(result));
    return;
  }
  const int64_t n = result->NumOfCVs;
  // The path's own tangents give the side below: the snapped frames' z
  // axis runs along the path, the unsnapped ones' against it, so Y x Z
  // would change sides with the snap.
  const std::vector<float> tangents = f.Tangents;
  const bool handles = result->Type == Y3DSPLINE_BEZIER || result->Type == Y3DSPLINE_HERMITE;
  for (int64_t i = 0; i < n; i++) {
    float *P = &f.Positions[(size_t)i * 3], *T = &f.Tangents[(size_t)i * 3];
    float *F = f.Frame(i);
    _PointBy(toSurface, P, P);
    _VectorBy(toSurface, T, T);
    float axes[3][3];
    _VectorBy(toSurface, F, axes[0]);
    _VectorBy(normalsTo, F + 4, axes[1]);
    _VectorBy(toSurface, F + 8, axes[2]);
    for (int a = 0; a < 3; a++) {
      _Normalize(axes[a]);
      memcpy(F + 4 * a, axes[a], sizeof axes[a]);
    }
    memcpy(F + 12, P, sizeof(float) * 3);
  }
  Y3dSnapToSurface_SnapPoints(&c->Snap, c->Snap.Model, nullptr, n, c->NormalSource, c->Normal,
                              f.Positions.data(), f.Tangents.data(), source->Closed,
                              (Y3dMatrix *)f.Frames.data());
  for (int64_t i = 0; i < n; i++) {
    const float *F = f.Frame(i);
    float Y[3], at[3], side[3];
    _PointBy(fromSurface, F + 12, at);
    _VectorBy(normalsFrom, F + 4, Y);
    _Normalize(Y);
    _Cross(&tangents[(size_t)i * 3], Y, side);
    _Normalize(side);
    Y3dSplineCV *cv = &result->CVs[i];
    float moved[3];
    memcpy(moved, cv->Position, sizeof moved);
    memcpy(cv->Normal, Y, sizeof Y);
    memcpy(cv->Position, at, sizeof at);
    _Add(cv->Position, side, c->Offset);
    _Add(cv->Position, Y, c->DistanceFromSurface);
    // The handles of a curved result go with their CV.
    if (handles) {
      for (int k = 0; k < 3; k++)
        moved[k] = cv->Position[k] - moved[k];
      _Add(cv->PrevHandle, moved, 1.0f);
      _Add(cv->NextHandle, moved, 1.0f);
    }
  }
}

// The spline settings the result takes from its source.
void _CopySettings(const Y3dSpline *source, Y3dSpline *result, bool fresh, bool linearize)
{
  result->Type = source->Type;
  result->LinearSteps = source->LinearSteps;
  result->UniformLinearSteps = source->UniformLinearSteps;
  result->Tension = source->Tension;
  result->LengthSteps = source->LengthSteps;
  result->HrcFlag = source->HrcFlag;
  result->AuxMode = source->AuxMode;
  result->LineWidth = source->LineWidth;
  if (fresh) {
    memcpy(result->RGBAColor, source->RGBAColor, sizeof result->RGBAColor);
    result->Closed = source->Closed;
  } else if (linearize) {
    result->Closed = source->Closed;
  }
}

// The result's CV array holds count CVs of the type: made anew when its
// count or type differs. False when memory runs out.
bool _Reshape(Y3dSpline *result, int64_t count, int type)
{
  Y3dSpline_FreeRenderData(result);
  if (result->CVs && result->NumOfCVs == count && result->Type == type)
    return true;
  Y3dSpline_FreeCVs(result);
  if (count <= 0)
    return true;
  Y3dSplineCV *cvs = Y3dSplineCVs_New(type, count);
  if (!cvs)
    return false;
  result->CVs = cvs;
  result->NumOfCVs = result->NumOfCVsAllocated = count;
  result->Type = type;
  return true;
}

// The listed CVs taken out of the result.
void _DeleteListed(OffsetComponent *c, Y3dSpline *result)
{
  if (!c->DeleteCVs || !c->DeleteCVs_Indices || c->DeleteCVs_Count <= 0 || !result->CVs)
    return;
  YLst_StructsRemove((void **)&result->CVs, &result->NumOfCVs, c->DeleteCVs_Indices,
                     c->DeleteCVs_Count, sizeof(Y3dSplineCV));
  result->NumOfCVsAllocated = result->NumOfCVs;
}

// Drops every index at or past the CV count (the list is ascending); a
// count without its array (a half-read file) leaves an empty list.
void _DropIndicesFrom(OffsetComponent *c, int64_t count)
{
  if (!c->DeleteCVs_Indices)
    c->DeleteCVs_Count = 0;
  int64_t kept = 0;
  for (int64_t i = 0; i < c->DeleteCVs_Count; i++)
    if (c->DeleteCVs_Indices[i] >= 0 && c->DeleteCVs_Indices[i] < count)
      c->DeleteCVs_Indices[kept++] = c->DeleteCVs_Indices[i];
  c->DeleteCVs_Count = kept;
  if (kept == 0) {
    free(c->DeleteCVs_Indices);
    c->DeleteCVs_Indices = nullptr;
  }
}

// A new object of the input's class for a template of ours; a spline
// without one.
Y3dObject *_NewResult(const Y3dObjectComponent *given)
{
  const OffsetComponent *templ = Offset_Of((Y3dObjectComponent *)given);
  YClass *cls = templ && templ->InputGeometry ? templ->InputGeometry->Header.Class
                                              : &Y3dSpline_class.Core;
  return (Y3dObject *)YObject_New(cls);
}

Y3dObject *_Update1(Y3dObject *object, Y3dObjectComponent *component, uint32_t *updateFlags,
                    uint32_t *changeFlags, void *mode)
{
  Y3dObjectComponentClass *cls = _OffsetPlugin.Class;
  if (!cls)
    return nullptr;
  // After a file was read the links between objects are made again.
  if (object && Ycf_Mode(mode) == 1) {
    if (OffsetComponent *own = Offset_Of(Y3dObjectComponent_ByClass(object, cls, 0)))
      _Link(own);
    return nullptr;
  }
  YcfBuild build = {};
  if (!Ycf_BuildBegin(&build, cls, nullptr, object, component, mode, _NewResult))
    return nullptr;
  auto *c = (OffsetComponent *)build.Component;
  _Link(c);
  if (!_IsSpline(c->InputGeometry) || !_IsSpline(build.Object) ||
      c->InputGeometry == build.Object)
    return Ycf_BuildDone(&build);

  auto *input = (Y3dSpline *)c->InputGeometry;
  auto *result = (Y3dSpline *)build.Object;
  Y3dSpline *linear = nullptr;
  Y3dSpline *source = input;
  if (input->Type != Y3DSPLINE_LINEAR && c->Linearize) {
    linear = Y3dSpline_ConvertToLinear(input, nullptr);
    if (!linear)
      return Ycf_BuildDone(&build);
    source = linear;
  }
  const int64_t count = source->CVs ? source->NumOfCVs : 0;
  Offset_SortDeleteList(c);
  _DropIndicesFrom(c, count);
  if (!_Reshape(result, count, source->Type)) {
    if (linear)
      _Y_Delete(&linear->Geometry.Object.Header);
    return Ycf_BuildFailed(&build);
  }
  if (count > 0) {
    if (c->Snap.Enabled && c->Snap.Object && c->Snap.Object != build.Object)
      _OffsetAlongSurface(c, source, result);
    else
      _OffsetAlongPath(c, source, result);
  }
  _CopySettings(source, result, build.Created, c->Linearize);
  _DeleteListed(c, result);
  if (updateFlags)
    *updateFlags |= _ALL_UPDATES;
  const uint32_t changed = Y3dSpline_FullUpdate(result);
  if (changeFlags)
    *changeFlags |= changed;
  if (linear)
    _Y_Delete(&linear->Geometry.Object.Header);
  return Ycf_BuildDone(&build);
}

// ---- The port ----

// The surface's cached triangles are made again at the next snap: every
// accelerator component built for the snap model, or in the surface's own
// space, lets its shapes and its accelerator go.
void _DropSurfaceCache(OffsetComponent *c)
{
  Y3dObject *surface = c->Snap.Object;
  Y3dObjectComponentClass *accelerators = Y3dAcceleratorObjectComponent_class;
  if (!surface || !accelerators)
    return;
  for (int64_t i = 0; i < surface->Components_Count; i++) {
    auto *a = (Y3dObjectAccelerator *)surface->Components[i];
    if (!a || a->Component.Header.Class != (YClass *)(void *)accelerators ||
        (a->Model && a->Model != c->Snap.Model))
      continue;
    for (int64_t k = 0; k < a->NumOfObjects; k++)
      if (a->Objects[k])
        _Y_Delete(a->Objects[k]);
    free(a->Objects);
    a->Objects = nullptr;
    a->NumOfObjects = a->NumOfAllocatedObjects = 0;
    if (a->Accelerator) {
      Y3dAccelerator *held = a->Accelerator;
      a->Accelerator = nullptr;
      _Y_Delete((YObject *)held);
    }
  }
}

int _FilterSurface(YInterface *, Y3dInputs *inputs, Y3dObjectComponent *component, uint32_t *)
{
  auto *c = (OffsetComponent *)component;
  for (int64_t i = 0; inputs && i < inputs->Records_Count; i++) {
    auto *changed = (Y3dObject *)inputs->Records[i].Object;
    if (changed && changed == c->Snap.Object && changed->Models_Count > 0) {
      _DropSurfaceCache(c);
      break;
    }
  }
  return 1;
}

uint32_t _InputChanged(YInterface *port, void *inputs)
{
  return Ycf_InputChanged(port, (Y3dInputs *)inputs, _FilterSurface);
}

// ---- Creation ----

void _MCB(XyWidget *, void *, void *callData)
{
  Y3dScene *scene = Y3d_Scene;
  Y3dObjectComponentClass *cls = _OffsetPlugin.Class;
  if (!scene || !cls)
    return;
  Y3dObject **selected = nullptr;
  int64_t count = 0, allocated = 0;
  Y3dScene_GetObjects(scene, _SPLINE_ITEMS, _SELECTED_ONLY, 0, &selected, &count, &allocated);
  Y3dObject *input = count > 0 ? selected[count - 1] : nullptr;
  free(selected);
  if (!input) {
    Y3dp_PrintMessage(0, _MESSAGE_MS, "Select a Spline");
    return;
  }
  OffsetComponent templ;
  Y3dObjectComponent_InitStatic(&templ.Head, cls);
  input->Header.RefCnt++;
  templ.InputGeometry = input;
  Y3dModel *selecting = Y3dObject_GetSelectingModel(input, 0);
  Y3dModel *made = nullptr;
  Y3dObject *object = Y3dObject_CustomNew(scene, nullptr, selecting ? &selecting->Node : nullptr,
                                          nullptr, &templ.Head, 1, Ycf_UniqueNames(), &made);
  if (object) {
    const char *name = input->Header.Name;
    char *named = nullptr;
    if (name && *name && asprintf(&named, "%s-%s", name, "offset") < 0)
      named = nullptr;
    if (!named)
      named = strdup("offset");
    if (named)
      YObject_SetName(&object->Header, named, 0);
    if (_Y_IsSubClass(object->Header.Class, &Y3dGeometry_class.Core))
      ((Y3dGeometry *)object)->AutoLOD = 0;
    if (!made && selecting)
      Y3dModel_AppendObject(selecting, object);
    Y3dScene_LayoutOnSchematics(scene, 1);
  }
  Y3dObjectComponent_FreeContents(&templ.Head);
  if (!object)
    return;
  if (Ycf_RightButton(callData) && Y3dObject_EditFunc)
    Y3dObject_EditFunc(nullptr, object, 0, nullptr, cls, 0);
  Y3dWindows_RedrawByChangeFlags(scene, Y3dObject_GetChangeFlagsByClass(object) | 0x200);
}

constexpr Y3dObjectComponentClass _Template =
    Ycf_Template("Offset", sizeof(OffsetComponent), _Resources, 14, _Init, _Copy, _Free,
                 _Update1, _GUI, nullptr);

} // namespace

OffsetComponent *Offset_Of(Y3dObjectComponent *component)
{
  return _OffsetPlugin.Class && component &&
                 component->Header.Class == (YClass *)(void *)_OffsetPlugin.Class
             ? (OffsetComponent *)component
             : nullptr;
}

void Offset_SortDeleteList(OffsetComponent *c)
{
  if (!c || !c->DeleteCVs_Indices || c->DeleteCVs_Count <= 0)
    return;
  int64_t *first = c->DeleteCVs_Indices, *last = first + c->DeleteCVs_Count;
  std::sort(first, last);
  c->DeleteCVs_Count = std::unique(first, last) - first;
}

extern "C" {

_EXPORT int Y_PluginInit(YPlugin *plugin)
{
  if (!Ycf_Register(&_OffsetPlugin, plugin, &_Template, &Image_SplineOffset,
                    &Image_SplineOffset_Active, &Image_SplineOffset_Armed))
    return 0;
  Ycf_AddMenuEntry(&_OffsetPlugin, "Menu->Spline", "Offset Spline", _MCB);
  Ycf_AddToolButton(
      &_OffsetPlugin, "Tool->Transform", "Offset Spline",
      "Offset selected Spline along its normal.\nRight button: dialog box for this tool", _MCB);
  return 0;
}

_EXPORT int Y_PluginExit(int exiting) { return Ycf_Exit(&_OffsetPlugin, exiting, 0); }

} // extern "C"
