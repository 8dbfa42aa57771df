// The schematics view's drawing: the trees of icons the layout placed, with
// their frames, names, expand buttons and the links between them in the
// chosen style (straight, perpendicular or curved; the curves are kept in
// each item's link cache until the layout moves it). A draw gathers the
// icons and lines of every item and draws them at its end with a few calls.
#include "SchematicsDrawing.h"
#include "../windows/ViewBackground.h"

#include <math.h>
#include <string.h>

#include <utility>
#include <vector>

#include "../../gl/GLRenderersInternal.h"
#include "../../gl/PolyGroupDraw.h"
#include "../../gl/PositionArray.h"
#include "xy/Font.h"
#include "xy/GL.h"
#include "y3d/Matrix.h"
#include "y3d/Mesh.h"
#include "y3d/Material.h"
#include "y3d/PolyGroup.h"
#include "y3d/Shader.h"
#include "y3d/Spline.h"
#include "y3d/Vector.h"
#include "yapp/Prefs.h"
#include "ycore/List.h"
#include "ycore/Result.h"
#include "ygl/Display.h"
#include "ygl/GPUContext.h"
#include "ygl/GeometryDraw.h"
#include "yrender/Rendering.h"

namespace y3d_schematics {

_LinkDrawFunc _DrawLink = _DrawLinkShortest;

namespace {

// Draw-context colour slots: the colour after the wire colour (selected),
// the selected geometry's wire, the fifth of that group (partly selected)
// and the locked items' colour.
constexpr int kSelectedSlot = 10, kSelectedGeometrySlot = 11, kPartlySelectedSlot = 13,
              kLockedSlot = 22;

const float kNodeColor[4] = {0.125f, 0.3125f, 0.5f, 1.0f};
const float kObjectColor[4] = {0.12f, 0.47f, 0.5f, 1.0f};
const float kPolyGroupColor[4] = {0, 0.36f, 0, 1};

// Change flags that ask the view to draw: SELECTION, the hierarchy and
// object bits and the schematics' own 0x2000000.
constexpr uint32_t kRedrawFlags = 0x2000293;
// Redraw reason of a window that must draw whatever changed.
constexpr uint32_t kRedrawForced = 0x2;

bool _Vertical() { return Y3dp_Prefs.Schematics_Orientation == 1; }

float _Lift(uint8_t raised) { return raised ? 0.1f : 0.0f; }

// The link's strip maker of the link style (set with _DrawLink).
typedef void (*_LinkStripFunc)(const Y3dSchemObject *child, const Y3dSchemObject *parent,
                               int64_t index, uint8_t raised, std::vector<float> &out);
extern _LinkStripFunc _LinkStrip;

// What a draw gathers and draws at its end: each icon geometry's places
// (x, y, z from the view), drawn with one call a poly group, and every link
// and frame outline as coloured segments (x, y, z, r, g, b, a a vertex, two
// a segment), drawn with one call.
struct _Batch {
  std::vector<std::pair<YObject *, std::vector<float>>> Icons;
  std::vector<float> Lines, Strip;
  // Forgets the geometries too: one may be gone by the next draw.
  void Clear()
  {
    Icons.clear();
    Lines.clear();
  }
  void AddIcon(YObject *geometry, const float place[3])
  {
    auto it = Icons.begin();
    while (it != Icons.end() && it->first != geometry)
      ++it;
    if (it == Icons.end())
      it = Icons.insert(it, {geometry, {}});
    it->second.insert(it->second.end(), place, place + 3);
  }
  // The strip's points (offset by place) as segments in the colour.
  void AddStrip(const float *points, size_t n, size_t stride, bool closed, const float place[3],
                const float *color)
  {
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; n > 1 && i < segments; i++)
      for (const float *p : {points + i * stride, points + ((i + 1) % n) * stride})
        Lines.insert(Lines.end(), {p[0] + place[0], p[1] + place[1], p[2] + place[2], color[0],
                                   color[1], color[2], color[3]});
  }
};

// The front material of a lit poly group from its material's GL block.
void _SetFrontMaterial(const Y3dMaterial *material)
{
  const Y3dMaterialGLBlock &gl = material->GL;
  glMaterialfv(GL_FRONT, GL_AMBIENT, gl.GLAmbient);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, gl.GLDiffuse);
  glMaterialfv(GL_FRONT, GL_SPECULAR, gl.GLSpecular);
  glMaterialfv(GL_FRONT, GL_EMISSION, gl.GLEmission);
  glMaterialf(GL_FRONT, GL_SHININESS, gl.GLShininess);
}

// The triangles of a lit poly group at every place, pre-moved into one
// array of positions and normals, drawn by one call.
void _DrawTrianglesAt(const Y3dPolyGroup *group, const float *places, size_t n)
{
  const Y3dPolyGroupDisplayData &d = group->Display;
  const Y3dGLIndexList *list = _Y3dPolyGroup_GLTriangleIndices(group);
  const bool indexed = list && list->Count >= 3;
  const int64_t count = indexed ? list->Count : 3 * d.NTriangles;
  if (count <= 0)
    return;
  static std::vector<float> triangles;
  triangles.resize((size_t)count * n * 6);
  float *out = triangles.data();
  for (size_t k = 0; k < n; k++) {
    const float *place = places + 3 * k;
    for (int64_t i = 0; i < count; i++, out += 6) {
      const float *v = (const float *)((const uint8_t *)d.VertexArray +
                                       (indexed ? list->Indices[i] : i) * d.VertexArrayStride);
      out[0] = v[0] + place[0], out[1] = v[1] + place[1], out[2] = v[2] + place[2];
      out[3] = v[3], out[4] = v[4], out[5] = v[5];
    }
  }
  glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), triangles.data());
  glNormalPointer(GL_FLOAT, 6 * sizeof(float), triangles.data() + 3);
  glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(count * (int64_t)n));
}

// An icon geometry: only meshes are drawn, each visible poly group with
// its material, blended when the material is transparent; once under the
// current matrices when places is null, else at each of the n places (x, y,
// z from the view matrix).
void _DrawGeometryAt(Y3dGPUContext *gpu, YObject *geometry, const float *places, size_t n,
                     const float *view)
{
  if (n == 0 || !geometry || !_Y_IsSubClass(geometry->Class, &Y3dMesh_class.Core))
    return;
  Y3dMesh *mesh = (Y3dMesh *)geometry;
  const Y3dVertexGeometry &vg = mesh->VertexGeometry;
  for (int64_t i = 0; i < mesh->PolyGroups_Count; i++) {
    Y3dPolyGroup *group = mesh->PolyGroups[i];
    if (!group || !group->Visible)
      continue;
    const Y3dMaterial *material = group->Material;
    const Y3dShader *shader = material ? material->Shader : nullptr;
    if (shader && Y3dShader_GetTransparency(shader) >= 1e-6f) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
    if (!_Y3dPolyGroup_GLEnsureArray(group, vg.Vertices, vg.NumOfVertices, vg.VertexSize))
      continue;
    if (shader && ((YObject *)shader)->Class == (YClass *)Y3dUnlitShader_class) {
      for (size_t k = 0; k < (places ? n : 1); k++) {
        if (places) {
          glLoadMatrixf(view);
          glTranslatef(places[3 * k], places[3 * k + 1], places[3 * k + 2]);
        }
        Y3dPolyGroup_GLDrawConstSolid(mesh, group, gpu, material->GL.GLConstantColor);
      }
      if (places)
        glLoadMatrixf(view);
      continue;
    }
    const Y3dPolyGroupDisplayData &d = group->Display;
    if (d.VertexArrayStride <= 0)
      continue;
    glEnable(GL_LIGHTING);
    if (material)
      _SetFrontMaterial(material);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    if (places) {
      _DrawTrianglesAt(group, places, n);
    } else {
      glVertexPointer(3, GL_FLOAT, d.VertexArrayStride, d.VertexArray);
      glNormalPointer(GL_FLOAT, d.VertexArrayStride, (const uint8_t *)d.VertexArray + 12);
      _Y3dPolyGroup_GLDrawTriangles(group);
    }
    glDisableClientState(GL_NORMAL_ARRAY);
  }
  glDisable(GL_LIGHTING);
}

} // namespace

void _DrawGeometry(Y3dGPUContext *gpu, YObject *geometry)
{
  _DrawGeometryAt(gpu, geometry, nullptr, 1, nullptr);
}

namespace {

bool _Selected(const Y3dNode *node)
{
  const int32_t s = node->Selection;
  return s == 2 || s == 4 || s == 8;
}

struct _Holders {
  bool selected = false, visible = false;
};

_Holders _HoldersOf(const Y3dObject *object)
{
  _Holders h;
  for (int64_t i = 0; i < object->Models_Count; i++)
    if (const Y3dModel *m = object->Models[i]) {
      h.selected = h.selected || _Selected(&m->Node);
      h.visible = h.visible || m->Node.Visible;
    }
  return h;
}

// What every item of one draw shares.
struct _Draw {
  Y3dWindow *window;
  Y3dGPUContext *gpu;
  const Y3dDrawContext *dc;
  const float *view;
  const float *viewProjection;
  float s, inverseZoom;
  bool showObjects, showPolyGroups;
  _Batch *batch;
  const float *Color(int slot) const { return dc->Colors[slot]; }
};

// An item's place: its position, one unit nearer when raised.
struct _Place {
  float p[3];
  _Place(const Y3dSchemObject &r, bool raised)
      : p{r.Pos[0], r.Pos[1], r.Pos[2] + (raised ? 1.0f : 0.0f)}
  {
  }
};

void _Icon(const _Draw &d, YObject *geometry, const _Place &at)
{
  if (geometry)
    d.batch->AddIcon(geometry, at.p);
}

// The frame outline as a loop over its tessellated points, when it has more
// than one.
void _Outline(const _Draw &d, const Y3dSchematicsIcons *icons, const float *color,
              const _Place &at)
{
  const Y3dSpline *frame = icons ? (const Y3dSpline *)icons->Icons[_ICON_FRAME] : nullptr;
  if (!frame || !frame->LinearSegments || frame->NumOfLinearSegments < 1)
    return;
  d.batch->AddStrip(frame->LinearSegments, (size_t)frame->NumOfLinearSegments + 1,
                    (size_t)frame->PointStride, true, at.p, color);
}

void _Link(const _Draw &d, const Y3dSchemObject &child, const Y3dSchemObject &parent,
           int64_t index, uint8_t raised, const float *color, const _Place &at)
{
  std::vector<float> &strip = d.batch->Strip;
  strip.clear();
  _LinkStrip(&child, &parent, index, raised, strip);
  d.batch->AddStrip(strip.data(), strip.size() / 3, 3, false, at.p, color);
}

// The x of an item's name: the icon set's name offset; its y centres the
// font's line on the item at the current zoom. Drawn at once, in the
// item's frame.
void _DrawNameAndExpandButton(const _Draw &d, const Y3dSchemObject *record, const _Place &at,
                              const Y3dSchematicsIcons *icons, const char *name, bool button,
                              const float *color)
{
  if (!icons || d.s < 8)
    return;
  glLoadMatrixf(d.view);
  glTranslatef(at.p[0], at.p[1], at.p[2]);
  if (name && Y3dp_SchematicsFontSize) {
    const XyFontSize *font = Y3dp_SchematicsFontSize;
    const int32_t samples = Y3dp_Prefs.GL_antialiasing;
    const float factor = floorf(sqrtf((float)(samples > 0 ? samples : 1)));
    const float y = -0.5f * (font->Ascent + font->Descent) * d.inverseZoom /
                    (factor * (float)d.window->Width);
    glColor4fv(color);
    XyGL_printff(Y3dp_SchematicsFontSize, "%s", icons->Value, y, 2, 1, name);
  }
  if (!button || !_ButtonGeometriesExist())
    return;
  glTranslatef(record->OutAnchor.Position[0], record->OutAnchor.Position[1], 0.095f);
  _DrawGeometry(d.gpu, _ButtonGeometry(record));
}

bool _OnScreen(const _Draw &d, const Y3dSchemObject &r)
{
  return Y3d_RectangleVisible(d.viewProjection, r.Pos[0], r.Pos[1], 3.6f, 0.8f) != 0;
}

const char *_Name(const void *item) { return ((const YObject *)item)->Name; }

void _DrawPolyGroups(const _Draw &d, Y3dObject *object, const _Holders &h,
                     bool modelSelected, bool modelLocked)
{
  Y3dMesh *mesh = (Y3dMesh *)object;
  const Y3dSchematicsIcons *icons = _Y3dPolyGroup_SchematicsIcons;
  const uint8_t selection = object->Selection;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *group = mesh->PolyGroups[k];
    if (!group || group->SchematicsRecord.Drawn)
      continue;
    Y3dSchemObject &r = group->SchematicsRecord;
    r.Drawn = 1;
    if (!_OnScreen(d, r))
      continue;
    const _Place at(r, modelSelected);
    const bool icon = h.visible && object->Visible && d.s > 2 && group->Visible;
    if (icon && icons)
      _Icon(d, icons->Icons[(group->HighlightFlags & 1) ? _ICON_HIGHLIGHTED : _ICON_NORMAL], at);
    const float *color;
    bool outline;
    if (h.selected) {
      color = d.Color(kSelectedSlot);
      outline = true;
    } else {
      color = selection == 2 && group->Selected ? d.Color(kPartlySelectedSlot)
              : selection == 1                  ? d.Color(kSelectedGeometrySlot)
              : modelLocked || object->Base.Locks_Count > 0 ? d.Color(kLockedSlot)
                                                            : kPolyGroupColor;
      outline = selection == 1 || (selection == 2 && !(icon && !group->Selected)) ||
                (selection != 1 && selection != 2 && !icon);
    }
    if (outline && icons)
      _Outline(d, icons, color, at);
    _Link(d, r, object->Base.Schem, k, group->Selected, color, at);
    if (_Name(group))
      _DrawNameAndExpandButton(d, &r, at, icons, _Name(group), false,
                               icon || h.selected ? d.Color(kSelectedSlot) : color);
  }
}

// One object of a model at link index i (the model's place in the
// object's holding list).
void _DrawObject(const _Draw &d, Y3dModel *model, Y3dObject *object, int64_t i, bool modelSelected,
                 bool modelLocked)
{
  const _Holders h = _HoldersOf(object);
  const Y3dSchemObject &modelRecord = model->Node.Base.Schem;
  Y3dSchemObject &r = object->Base.Schem;
  const uint8_t selection = object->Selection;
  const bool isMesh = _Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core);
  const float *color = h.selected ? d.Color(kSelectedSlot)
                       : selection == 1 ? d.Color(kSelectedGeometrySlot)
                       : selection == 2 ? (d.showPolyGroups && r.BranchExpanded
                                               ? kObjectColor
                                               : d.Color(kPartlySelectedSlot))
                       : modelLocked || object->Base.Locks_Count > 0 ? d.Color(kLockedSlot)
                                                                     : kObjectColor;
  const _Place at(r, modelSelected);
  const bool first = !r.Drawn;
  if (first)
    r.Drawn = 1;
  if (first && _OnScreen(d, r)) {
    const Y3dSchematicsIcons *icons = _SchemObjectIcons(object);
    const bool icon = object->Visible && d.s > 2 && h.visible && icons;
    if (icon)
      _Icon(d, icons->Icons[object->Highlight ? _ICON_HIGHLIGHTED : _ICON_NORMAL], at);
    if (h.selected || !icon || selection != 0)
      _Outline(d, icons, color, at);
    _Link(d, r, modelRecord, i, 0, color, at);
    const bool button = d.showPolyGroups && isMesh && ((Y3dMesh *)object)->PolyGroups_Count > 0;
    _DrawNameAndExpandButton(d, &r, at, icons, _Name(object), button,
                             icon ? d.Color(kSelectedSlot) : color);
  } else {
    _Link(d, r, modelRecord, i, selection != 0 || modelSelected, color, at);
  }
  if (d.showPolyGroups && isMesh && r.BranchExpanded)
    _DrawPolyGroups(d, object, h, modelSelected, modelLocked);
}

void _DrawNode(const _Draw &d, Y3dNode *node)
{
  const bool selected = _Selected(node), locked = node->Base.Locks_Count != 0;
  const float *state = selected ? d.Color(kSelectedSlot) : locked ? d.Color(kLockedSlot) : kNodeColor;
  Y3dSchemObject &r = node->Base.Schem;
  const _Place at(r, selected);
  const Y3dSchematicsIcons *icons = _OnScreen(d, r) ? _SchemNodeIcons(node) : nullptr;
  if (node->Visible && d.s > 2) {
    if (icons) {
      _Icon(d, icons->Icons[node->Highlight ? _ICON_HIGHLIGHTED : _ICON_NORMAL], at);
      if (selected)
        _Outline(d, icons, d.Color(kSelectedSlot), at);
    }
  } else if (icons) {
    _Outline(d, icons, state, at);
  }
  Y3dModel *model = _SchemModel(node);
  if (d.showObjects && r.BranchExpanded && model)
    for (int64_t k = 0; k < model->Objects_Count; k++) {
      Y3dObject *object = model->Objects[k];
      const int64_t i = object ? _HolderIndex(object, model) : -1;
      if (i >= 0)
        _DrawObject(d, model, object, i, selected, locked);
    }
  if (node->Parent)
    _Link(d, r, node->Parent->Base.Schem, 0, selected, state, at);
  const bool button = node->FirstChild || (d.showObjects && model && model->Objects_Count > 0);
  _DrawNameAndExpandButton(d, &r, at, icons, _Name(node), button,
                           node->Visible ? d.Color(kSelectedSlot) : state);
}

// The gathered icons and lines under the view matrix.
void _DrawBatch(const _Draw &d)
{
  glLoadMatrixf(d.view);
  for (const auto &icon : d.batch->Icons)
    _DrawGeometryAt(d.gpu, icon.first, icon.second.data(), icon.second.size() / 3, d.view);
  const std::vector<float> &lines = d.batch->Lines;
  if (!lines.empty()) {
    glDisable(GL_LIGHTING);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 7 * sizeof(float), lines.data());
    glColorPointer(4, GL_FLOAT, 7 * sizeof(float), lines.data() + 3);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDrawArrays(GL_LINES, 0, (GLsizei)(lines.size() / 7));
    glDisableClientState(GL_COLOR_ARRAY);
  }
  d.batch->Clear();
}

void _TexturesOff()
{
  glDisable(GL_TEXTURE_1D);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_3D);
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  glDisable(GL_TEXTURE_CUBE_MAP);
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
}

// The list entry at index, made when the list is shorter (the new places
// null).
YObject **_LinkSlot(Y3dSchemObject *record, int64_t index)
{
  while (record->Links_Count <= index)
    if (YLst_PointerAddA((void ***)&record->Links, &record->Links_Count,
                         &record->Links_CountAllocated, 4, nullptr) != YRES_SUCCESS)
      return nullptr;
  return &record->Links[index];
}

// A Bezier curve of two CVs from start to end, the handles 0.2 of the
// offset d along the tree's depth axis (y when vertical, else x).
Y3dSpline *_NewLinkCurve(const float start[3], const float end[3], float d, int axis)
{
  Y3dSpline *spline = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  if (!spline)
    return nullptr;
  Y3dSplineCV *cvs = Y3dSplineCVs_New(Y3DSPLINE_BEZIER, 2);
  if (!cvs) {
    _Y_Delete(&spline->Geometry.Object.Header);
    return nullptr;
  }
  for (int c = 0; c < 2; c++) {
    Y3dSplineCV &cv = cvs[c];
    const float *p = c == 0 ? start : end;
    memcpy(cv.Position, p, sizeof cv.Position);
    memcpy(cv.PrevHandle, p, sizeof cv.PrevHandle);
    memcpy(cv.NextHandle, p, sizeof cv.NextHandle);
    cv.Steps = 12;
  }
  cvs[0].NextHandle[axis] += 0.2f * d;
  cvs[1].PrevHandle[axis] -= 0.2f * d;
  spline->Type = Y3DSPLINE_BEZIER;
  spline->LinearSteps = 12;
  spline->UniformLinearSteps = 1;
  // A link's length is never asked for: its samples follow the steps.
  spline->LengthSteps = 12;
  Y3dSpline_SetCVs(spline, cvs, 2);
  Y3dSpline_CreateLinearSegments(spline);
  return spline;
}

} // namespace


void _DrawPoints(unsigned int mode, const float *points, int64_t count, int stride)
{
  if (points && count > 0)
    _Y3dGL_PositionArray().Draw((GLenum)mode, points, count, stride);
}

namespace {

// A link's points as a line strip in the child's frame, appended to out
// (x, y, z each).
void _Point(std::vector<float> &out, float x, float y, float z) { out.insert(out.end(), {x, y, z}); }

void _StripShortest(const Y3dSchemObject *child, const Y3dSchemObject *parent, int64_t,
                    uint8_t raised, std::vector<float> &out)
{
  const float dx = parent->Pos[0] - child->Pos[0], dy = parent->Pos[1] - child->Pos[1];
  const float dz = parent->Pos[2] - child->Pos[2], b = _Lift(raised);
  if (_Vertical()) {
    _Point(out, 0, child->InAnchor.Position[1], b);
    _Point(out, dx, dy + parent->OutAnchor.Position[1], dz);
  } else {
    _Point(out, child->InAnchor.Position[0], 0, b);
    _Point(out, dx + parent->OutAnchor.Position[0], dy, dz);
  }
}

void _StripPerpendicular(const Y3dSchemObject *child, const Y3dSchemObject *parent, int64_t,
                         uint8_t raised, std::vector<float> &out)
{
  const float dx = parent->Pos[0] - child->Pos[0], dy = parent->Pos[1] - child->Pos[1];
  const float b = _Lift(raised);
  if (_Vertical()) {
    _Point(out, 0, child->InAnchor.Position[1], b);
    _Point(out, 0, dy / 2, b);
    _Point(out, dx, dy / 2, b);
    _Point(out, dx, dy + parent->OutAnchor.Position[1], b);
  } else {
    _Point(out, child->InAnchor.Position[0], 0, b);
    _Point(out, dx / 2, 0, b);
    _Point(out, dx / 2, dy, b);
    _Point(out, dx + parent->OutAnchor.Position[0], dy, b);
  }
}

void _StripCurved(const Y3dSchemObject *child, const Y3dSchemObject *parent, int64_t index,
                  uint8_t raised, std::vector<float> &out)
{
  Y3dSpline *curve = _LinkCurve((Y3dSchemObject *)child, parent, index);
  if (!curve || !curve->LinearSegments)
    return;
  const float b = _Lift(raised);
  const int64_t n = curve->NumOfLinearSegments + 1;
  const int stride = curve->PointStride;
  for (int64_t i = 0; i < n; i++)
    curve->LinearSegments[i * stride + 2] = b;
  Y3dSpline_GLBufferUpdate(curve, nullptr, 1);
  for (int64_t i = 0; i < n; i++) {
    const float *p = curve->LinearSegments + i * stride;
    _Point(out, p[0], p[1], p[2]);
  }
}

typedef void (*_LinkStripFunc)(const Y3dSchemObject *child, const Y3dSchemObject *parent,
                               int64_t index, uint8_t raised, std::vector<float> &out);
// The strip maker of the link style, set with _DrawLink.
_LinkStripFunc _LinkStrip = _StripShortest;

// A link drawn at once as a line strip under the current matrix (the pick
// pass names each one).
template <_LinkStripFunc strip>
void _DrawStrip(const Y3dSchemObject *child, const Y3dSchemObject *parent, int64_t index,
                uint8_t raised)
{
  std::vector<float> points;
  strip(child, parent, index, raised, points);
  if (points.empty())
    return;
  _DrawPoints(GL_LINE_STRIP, points.data(), (int64_t)points.size() / 3, 3);
}

} // namespace

void _DrawLinkShortest(const YObject *, const Y3dSchemObject *child, const Y3dSchemObject *parent,
                       int64_t index, uint8_t raised)
{
  _DrawStrip<_StripShortest>(child, parent, index, raised);
}

void _DrawLinkPerpendicular(const YObject *, const Y3dSchemObject *child,
                            const Y3dSchemObject *parent, int64_t index, uint8_t raised)
{
  _DrawStrip<_StripPerpendicular>(child, parent, index, raised);
}

Y3dSpline *_LinkCurve(Y3dSchemObject *child, const Y3dSchemObject *parent,
                                    int64_t index)
{
  YObject **slot = index >= 0 ? _LinkSlot(child, index) : nullptr;
  if (!slot)
    return nullptr;
  if (!*slot) {
    const float dx = parent->Pos[0] - child->Pos[0], dy = parent->Pos[1] - child->Pos[1];
    const float dz = parent->Pos[2] - child->Pos[2];
    const bool vertical = _Vertical();
    const float start[3] = {vertical ? 0 : child->InAnchor.Position[0],
                            vertical ? child->InAnchor.Position[1] : 0, 0};
    const float end[3] = {dx + (vertical ? 0 : parent->OutAnchor.Position[0]),
                          dy + (vertical ? parent->OutAnchor.Position[1] : 0), dz};
    *slot = (YObject *)_NewLinkCurve(start, end, vertical ? dy : dx, vertical ? 1 : 0);
  }
  return (Y3dSpline *)*slot;
}

void _DrawLinkCurved(const YObject *, const Y3dSchemObject *child, const Y3dSchemObject *parent,
                     int64_t index, uint8_t raised)
{
  _DrawStrip<_StripCurved>(child, parent, index, raised);
}

void _SetLinkDrawer(void)
{
  switch (Y3dp_Prefs.Schematics_LinkStyle) {
  case 3:
    _DrawLink = _DrawLinkCurved;
    _LinkStrip = _StripCurved;
    break;
  case 2:
    _DrawLink = _DrawLinkPerpendicular;
    _LinkStrip = _StripPerpendicular;
    break;
  default:
    _DrawLink = _DrawLinkShortest;
    _LinkStrip = _StripShortest;
  }
}

float _IconSize(const float *viewProjection, const Y3dWindow *window)
{
  Y3dMatrix m;
  memcpy(m, viewProjection, sizeof m);
  Y3dMatrix_Scale(m, (float)window->Width, (float)window->Height, 1);
  return 1.8f * m[1] + 0.4f * m[5];
}

int32_t _DrawScene(Y3dWindow *window, Y3dDrawContext *dc, Y3dScene *scene,
                                     Y3dCamera *camera, Y3dModel *cameraModel,
                                     uint32_t changeFlags, uint32_t redrawReasons)
{
  _SetLinkDrawer();
  if (!(changeFlags & kRedrawFlags) && !(redrawReasons & kRedrawForced))
    return YRES_NOTHING_TO_DO;
  if (!window || !dc || !camera || !cameraModel)
    return YRES_NOTHING_TO_DO;
  Y3dGL_ViewDrawInit(window);
  Y3dMatrix view, projection, viewProjection;
  Y3dMatrix_LoadIdentity(view);
  Y3dMatrix_Invert3x4(cameraModel->Node.GlobalMatrix, view);
  const float z = camera->Mag[0], a = (float)window->Aspect;
  Y3dMatrix_SetOrtho(projection, -1 / z, 1 / z, -1 / (z * a), 1 / (z * a), camera->ZNr,
                     camera->ZFr);
  memcpy(camera->ProjectionMatrix, projection, sizeof projection);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(view);
  Y3dMatrix_Mult4x4_3(view, projection, viewProjection);
  _ClearToViewBackground();
  Y3dGL_FontInit();
  _GL_SetUpOneLight();
  _ClearDrawnFlags(scene);
  _TexturesOff();
  if (!scene)
    return 0;
  // Kept from draw to draw for its room.
  static _Batch batch;
  _Draw d{window,
          window->GPUContext,
          dc,
          view,
          viewProjection,
          _IconSize(viewProjection, window),
          z != 0 ? 1 / z : 0,
          Y3dp_Prefs.Schematics_ShowObjects != 0,
          Y3dp_Prefs.Schematics_ShowPolyGroups != 0,
          &batch};
  for (int64_t j = 0; j < scene->RootNodes_Count; j++)
    for (Y3dNode *node = scene->RootNodes[j]; node;
         node = _NextShownNode(node, scene->RootNodes[j]))
      _DrawNode(d, node);
  _DrawBatch(d);
  return 0;
}

} // namespace y3d_schematics
