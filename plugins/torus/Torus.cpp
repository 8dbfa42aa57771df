// The "Torus" plug-in: a generator of torus meshes whose component
// rebuilds the mesh from its radii, section counts and switches, with the
// tool button, the menu entry and the dialog folder.
#include "Torus.h"

#include "ComponentFrame.h"

#include "ycore/Resource.h"
#include "xy/Color.h"
#include "xy/Matrix.h"
#include "xy/Resources.h"
#include "xy/Scale.h"
#include "xy/ToggleButton.h"
#include "y3d/Mesh.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/VertexNode.h"
#include "yapp/WindowServices.h"

#include <math.h>
#include <stddef.h>
#include <string.h>

#include <initializer_list>

namespace {

// Builds a torus mesh from the parameters held in a component and gives them a dialog folder for
// editing. Y_PluginInit registers the template that carries the callbacks; _Init sets the starting
// values and _Update1 turns the current ones into vertices, polygons, UVs and edges. A change in
// the dialog arrives in _DCB, which stores it in the component and reports it through
// Ycf_ParameterChanged, except that the Smooth toggle only switches the shading of the existing
// mesh. Registration, builds, dialog lookups and exit share _Plugin, so Y_PluginInit has to run
// first.
YcfPlugin _Plugin;

// 2π as the torus has always been built with.
constexpr double _TWO_PI = 6.283185306;
// Every display-update bit from ITEM_NAME to ATTRIBUTES.
constexpr uint32_t _ALL_UPDATES = 0x47ffffff;
// Written to the group at the end of a successful build, so another angle set on that group is
// overwritten by the next rebuild.
constexpr float _SMOOTHING_ANGLE = 48.0f;

// The member's name serves both as the resource name and for the offset, so renaming a member of
// TorusComponent renames the resource as well. The type given must match the member's declared
// width.
#define _FIELD(name, type)                                                                        \
  {#name, type, (int64_t)offsetof(TorusComponent, name), 0, 0, 0, 0, nullptr, nullptr}
// The template takes the entry count from sizeof, so a new row is counted by itself, but _Init and
// _Copy need a line for it by hand.
YResource _Resources[] = {
    _FIELD(MainRadius, YRESTYPE_FLOAT32),   _FIELD(CircleRadius, YRESTYPE_FLOAT32),
    _FIELD(MainSections, YRESTYPE_INT32),   _FIELD(CircleSections, YRESTYPE_INT32),
    _FIELD(SmoothU, YRESTYPE_BOOLEAN),      _FIELD(SmoothV, YRESTYPE_BOOLEAN),
    _FIELD(Triangles, YRESTYPE_BOOLEAN),
};
#undef _FIELD

void _Init(Y3dObject *, Y3dObjectComponent *component)
{
  auto *t = (TorusComponent *)component;
  t->MainRadius = 1.0f;
  t->CircleRadius = 0.35f;
  t->MainSections = 24;
  t->CircleSections = 12;
  t->SmoothU = 1;
  t->SmoothV = 1;
  t->Triangles = 0;
}

// Copies the parameters one by one rather than the whole struct, so the destination's Head is not
// overwritten with the source's.
void _Copy(Y3dObject *, Y3dObjectComponent *source, Y3dObject *, Y3dObjectComponent *destination)
{
  const auto *s = (const TorusComponent *)source;
  auto *d = (TorusComponent *)destination;
  _Init(nullptr, destination);
  d->MainRadius = s->MainRadius;
  d->CircleRadius = s->CircleRadius;
  d->MainSections = s->MainSections;
  d->CircleSections = s->CircleSections;
  d->SmoothU = s->SmoothU;
  d->SmoothV = s->SmoothV;
  d->Triangles = s->Triangles;
}

// The group's polygon array holds count polygons: it is made anew only
// when it is too small; polygons left over from a larger torus are freed.
bool _PolygonCount(Y3dPolyGroup *g, int64_t count)
{
  // The second test catches a missing array whatever the allocated count says. A count of 0
  // without an array needs no allocation and takes the other branch.
  if (g->Polygons_CountAllocated < count || (!g->Polygons && count > 0)) {
    Y3dPolyGroup_FreePolygons(g);
    if (!(g->Polygons = Y3dPolygons_New(count)))
      return false;
    g->Polygons_CountAllocated = count;
  } else {
    // Going from 288 polygons to 200 frees the contents of 200 to 287 and keeps the array for
    // later growth. The loop reads the old Polygons_Count, so the new count may be stored only
    // after it.
    for (int64_t i = count; i < g->Polygons_Count; i++)
      Y3dPolygon_FreeContents(&g->Polygons[i]);
  }
  g->Polygons_Count = count;
  return true;
}

// The polygon set as a triangle or a quad of the corners, their UVs
// written into its nodes; false when its nodes can't be made.
bool _SetPolygon(Y3dPolygon *p, int32_t nodeSize, int32_t uvOffset,
                 std::initializer_list<YcfCorner> corners)
{
  return Ycf_SetPolygon(p, nodeSize, uvOffset, corners.begin(), (int)corners.size());
}

// Sets the normal type and the group flag together, so that the two can't disagree. _Update1 and
// the Smooth toggle both come through here.
void _Shading(Y3dPolyGroup *g, bool smooth)
{
  g->VertexNormalType = smooth ? Y3DVERTEXNORMALS_FROM_ANGLE : Y3DVERTEXNORMALS_NONE;
  if (smooth)
    g->Base.Flags |= Y3DPOLYGROUP_USE_VERTEX_NORMALS;
  else
    g->Base.Flags &= (uint16_t)~Y3DPOLYGROUP_USE_VERTEX_NORMALS;
}

// The vertices on the tube circles: vertex i·C + j at main angle 2π·i/M
// and tube angle 2π·j/C (angles in double, their sines in single precision).
void _Vertices(Y3dMesh *mesh, float R, float r, int64_t M, int64_t C)
{
  Y3dVertexGeometry &v = mesh->VertexGeometry;
  for (int64_t i = 0; i < M; i++) {
    const float u = (float)(_TWO_PI * (double)i / (double)M);
    const float cu = cosf(u), su = sinf(u);
    for (int64_t j = 0; j < C; j++) {
      const float a = (float)(_TWO_PI * (double)j / (double)C);
      // Distance from the Y axis, around which the main circle runs. With radii 1 and 0.35 and 12
      // tube sections, j = 0 gives 1.35, j = 3 gives about 1 and j = 6 gives 0.65.
      const float ring = R + r * cosf(a);
      // VertexSize is a stride in bytes, hence the step through char; the position is the three
      // floats at the start of each vertex.
      float *p = (float *)((char *)v.Vertices + (size_t)(i * C + j) * v.VertexSize);
      p[0] = cu * ring;
      p[1] = r * sinf(a);
      p[2] = su * ring;
    }
  }
}

// The quads (or triangle pairs) in row order, their UVs summed up in single
// precision without wrapping, so the seam vertices carry two UVs.
bool _Polygons(Y3dPolyGroup *g, int64_t M, int64_t C, bool triangles)
{
  const int32_t nodeSize = g->Base.VertexNodeSize;
  const int32_t uvOffset = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_UV, -1);
  if (uvOffset < 0)
    return false;
  // M and C are at least 1 here, because _Update1 calls this only when there are polygons to fill.
  const float du = 1.0f / (float)M, dv = 1.0f / (float)C;
  Y3dPolygon *p = g->Polygons;
  float U = 0.0f;
  for (int64_t i = 0; i < M; i++) {
    const float U1 = U + du;
    // The last row joins back to the first: with M = 24 and C = 12, i = 23 gives row 276 and row1
    // 0.
    const int32_t row = (int32_t)(i * C), row1 = (int32_t)(((i + 1) % M) * C);
    float V = 0.0f;
    for (int64_t j = 0; j < C; j++) {
      const float V1 = V + dv;
      // The tube closes in the same way. The last cell of a 24 by 12 torus has the corners a =
      // 287, b = 276, c = 0 and d = 11, while its UVs run up to about 1 instead of returning to 0.
      const int32_t j1 = (int32_t)((j + 1) % C), jj = (int32_t)j;
      const int32_t a = row + jj, b = row + j1, c = row1 + j1, d = row1 + jj;
      if (triangles) {
        // The quad is split along b to d, and both halves keep its corner order, so they face the
        // same way. Two polygons are used per cell, matching the 2 · n that _Update1 reserves.
        if (!_SetPolygon(p++, nodeSize, uvOffset, {{a, U, V}, {b, U, V1}, {d, U1, V}}) ||
            !_SetPolygon(p++, nodeSize, uvOffset, {{b, U, V1}, {c, U1, V1}, {d, U1, V}}))
          return false;
      } else if (!_SetPolygon(p++, nodeSize, uvOffset,
                              {{a, U, V}, {b, U, V1}, {c, U1, V1}, {d, U1, V}})) {
        return false;
      }
      V = V1;
    }
    U = U1;
  }
  return true;
}

// Rebuilds the mesh in a fixed order: size check, old edges dropped, vertex storage, corner
// attributes, polygon storage, then positions, polygons and new edges. Failures after
// Ycf_BuildBegin leave through Ycf_BuildFailed, success through Ycf_BuildDone.
Y3dObject *_Update1(Y3dObject *object, Y3dObjectComponent *component, uint32_t *updateFlags,
                    uint32_t *, void *mode)
{
  YcfBuild build;
  if (!Ycf_BuildBegin(&build, _Plugin.Class, &Y3dMesh_class.Core, object, component, mode,
                      Ycf_NewMesh))
    return nullptr;
  auto *mesh = (Y3dMesh *)build.Object;
  const auto *t = (const TorusComponent *)build.Component;
  // Counts come from files unchecked: below 0 they make an empty torus, and
  // a product beyond the limit is refused before anything is freed.
  const int64_t M = t->MainSections > 0 ? t->MainSections : 0;
  const int64_t C = t->CircleSections > 0 ? t->CircleSections : 0;
  // Multiplied in 64 bits, so that two large 32-bit counts can't overflow before the limit is
  // tested.
  const int64_t n = M * C;
  if (n > TORUS_MAX_VERTICES)
    return Ycf_BuildFailed(&build);
  // Only the first polygon group is rebuilt; one is added when the mesh has none.
  Y3dPolyGroup *g = mesh->PolyGroups_Count > 0 ? mesh->PolyGroups[0] : Y3dMesh_PolyGroupAdd(mesh);
  if (!g)
    return Ycf_BuildFailed(&build);

  Y3dMesh_FreeCaches(mesh);
  Y3dMesh_EdgesFree(mesh);
  Y3dVertexGeometry &v = mesh->VertexGeometry;
  // Storage is replaced only when the number of vertices changes. A new radius, or 12 by 24
  // sections in place of 24 by 12, reuses it and _Vertices overwrites the positions.
  if (v.NumOfVertices != n) {
    Y3dMesh_VerticesFree(mesh);
    if (n > 0 && !Y3dMesh_VerticesAdd(mesh, n))
      return Ycf_BuildFailed(&build);
  }
  // The corners' attributes first, so that new polygons get their size.
  Y3dPolyGroup_VertexAttributeAdd(g, nullptr, Y3dVtxAttribute_Normal, 0, nullptr);
  // _Polygons fails without a UV offset, so the attribute has to exist before it runs.
  if (Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_UV, -1) < 0)
    Y3dPolyGroup_VertexAttributeAdd(g, nullptr, Y3dVtxAttribute_UV, 0, nullptr);
  const int64_t polygons = v.NumOfVertices == 0 ? 0 : t->Triangles ? 2 * n : n;
  if (!_PolygonCount(g, polygons))
    return Ycf_BuildFailed(&build);
  if (polygons > 0) {
    _Vertices(mesh, t->MainRadius, t->CircleRadius, M, C);
    if (!_Polygons(g, M, C, t->Triangles))
      return Ycf_BuildFailed(&build);
  }
  // Edges are derived from the polygons, so this has to follow _Polygons.
  Y3dMesh_CreateEdgesFromPolygons(&mesh->VertexGeometry, nullptr, 0, 0);
  _Shading(g, t->SmoothU && t->SmoothV);
  g->SmoothingAngle = _SMOOTHING_ANGLE;
  // The caller may pass no flags; bits it has already set are kept.
  if (updateFlags)
    *updateFlags |= _ALL_UPDATES;
  return Ycf_BuildDone(&build);
}

// ---- The dialog folder ----

struct _Widgets {
  // Kept so that _DCB can tell by pointer which widget called it and _Refresh can write the
  // component's values back. _Refresh skips those that are null.
  XyWidget *Smooth, *Matrix, *Triangles, *MainRadius, *CircleRadius, *MainSections,
      *CircleSections;
};

void _DCB(XyWidget *widget, void *dialog, void *callData);

void _Build(_Widgets *w, void *folder, void *dialog)
{
  XyWidget *parent = Ycf_FolderParent(folder);
  if (!parent)
    return;
  Ycf_FolderSpacing(parent);
  XyArg matrix[] = {{XyN(BackgroundColor), (uint64_t)(uintptr_t)&Xy_BackgroundRGBAiColor},
                    {XyN(Orientation), 1},
                    {XyN(SpacingX), 12},
                    {XyN(ResizableX), 0},
                    {XyN(AlignmentX), 0}};
  w->Matrix = XyWidget_ManagedNew("LMatrixW", XyMatrixWidget_class, parent, matrix,
                                  sizeof matrix / sizeof matrix[0]);
  w->Smooth = Ycf_Toggle(w->Matrix, "Smooth", _DCB, dialog);
  w->Triangles = Ycf_Toggle(w->Matrix, "Triangles", _DCB, dialog);
  w->MainRadius =
      Ycf_ScaleF32(parent, "Main radius", 0, 100000, 0, 100, 8, 4, 0.001f, _DCB, dialog);
  w->MainSections = Ycf_ScaleI32(parent, "Main sections", 3, 100, 8, 10, _DCB, dialog);
  w->CircleRadius =
      Ycf_ScaleF32(parent, "Circle radius", 0, 100000, 0, 100, 8, 4, 0.001f, _DCB, dialog);
  w->CircleSections = Ycf_ScaleI32(parent, "Circle sections", 3, 100, 8, 1, _DCB, dialog);
  // The scales are lined up as a column only when all four exist; otherwise those that were made
  // stay as they are.
  XyWidget *scales[] = {w->MainRadius, w->MainSections, w->CircleRadius, w->CircleSections};
  for (XyWidget *scale : scales)
    if (!scale)
      return;
  Ycf_ScaleColumn(scales, 4);
}

void _Refresh(_Widgets *w, const TorusComponent *t)
{
  if (w->Smooth)
    XyToggleButton_SetState(w->Smooth, t->SmoothU, 0);
  if (w->Triangles)
    XyToggleButton_SetState(w->Triangles, t->Triangles, 0);
  if (w->MainRadius)
    XyScale_SetValue_f32(w->MainRadius, t->MainRadius, 0);
  if (w->CircleRadius)
    XyScale_SetValue_f32(w->CircleRadius, t->CircleRadius, 0);
  if (w->MainSections)
    XyScale_SetValue(w->MainSections, t->MainSections, 0);
  if (w->CircleSections)
    XyScale_SetValue(w->CircleSections, t->CircleSections, 0);
}

// The record type named here is the one _DCB gets back from Ycf_DialogRecord, so both must use
// _Widgets.
void *_GUI(void *, void *component, void *dialog, void *folder, int reason)
{
  return Ycf_FolderGUI<_Widgets>(
      reason, component, folder, [&](_Widgets *w) { _Build(w, folder, dialog); },
      [&](_Widgets *w) { _Refresh(w, (const TorusComponent *)component); });
}

// One callback serves all the widgets of the folder. It does nothing without a component, a record
// and a widget, and a widget it doesn't know returns before any change is reported.
void _DCB(XyWidget *widget, void *dialog, void *callData)
{
  Y3dObject *object = nullptr;
  auto *t = (TorusComponent *)Ycf_DialogComponent(&_Plugin, dialog, &object);
  auto *w = (_Widgets *)Ycf_DialogRecord(&_Plugin, dialog);
  if (!t || !w || !widget)
    return;
  if (widget == w->Smooth) {
    // Only the shading switches: the vertices stay as they are, and the
    // display update's vertex-normal pass recomputes the normals.
    t->SmoothU = (uint8_t)Ycf_ToggleState(callData);
    auto *mesh = (Y3dMesh *)object;
    if (mesh->PolyGroups_Count > 0)
      _Shading(mesh->PolyGroups[0], t->SmoothU);
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene,
                                   Y3dObject_UpdateForDisplay(object, 0x20000, 0, Y3d_Scene));
    return;
  }
  if (widget == w->Triangles)
    t->Triangles = (uint8_t)Ycf_ToggleState(callData);
  else if (widget == w->MainRadius)
    t->MainRadius = XyScale_GetValue_f32(widget);
  else if (widget == w->CircleRadius)
    t->CircleRadius = XyScale_GetValue_f32(widget);
  else if (widget == w->MainSections)
    t->MainSections = XyScale_GetValue(widget);
  else if (widget == w->CircleSections)
    t->CircleSections = XyScale_GetValue(widget);
  else
    return;
  // Reached only after a parameter has been stored, so the component already holds the new value.
  Ycf_ParameterChanged(object, &t->Head);
}

// ---- Creation ----

void _MCB(XyWidget *, void *, void *callData) { Ycf_CreateGenerated(&_Plugin, callData); }

constexpr Y3dObjectComponentClass _Template =
    Ycf_Template("Torus", sizeof(TorusComponent), _Resources,
                 sizeof _Resources / sizeof _Resources[0], _Init, _Copy, nullptr, _Update1,
                 _GUI, nullptr);

} // namespace

extern "C" {

// Exported with C linkage and default visibility, so that it can be found by its plain name. If
// registration fails, neither the button nor the menu entry is added, and the result is still 0.
// Both entries create a torus through _MCB.
__attribute__((visibility("default"))) int Y_PluginInit(YPlugin *plugin)
{
  if (!Ycf_Register(&_Plugin, plugin, &_Template, &Image_Torus, &Image_Torus_Active,
                    &Image_Torus_Armed))
    return 0;
  Ycf_AddToolButton(&_Plugin, "Tool->Create", "Torus",
                    "Create torus\nRight button:  dialog box for this tool", _MCB);
  Ycf_AddMenuEntry(&_Plugin, "Menu->Create", "Torus", _MCB);
  return 0;
}

__attribute__((visibility("default"))) int Y_PluginExit(int exiting)
{
  return Ycf_Exit(&_Plugin, exiting, 0);
}
}
