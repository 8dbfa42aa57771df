// Mesh components on top of the surface: the wireframe in the colour of the
// mesh's selection state, selected, marked and hard edges, the edges of
// selected poly groups, vertices by their flags, selected polygons, polygon
// centres and normals, attribute visualisations and texture-mapper shapes.
//
// Edge flags (y3d/Mesh.h): SELECTED, VISIBLE, ACTIVE (a marked edge) and
// NOT_DRAWN, the scratch mark of one draw (an edge already drawn for another
// poly group).
#include "ygl/ComponentDraw.h"

#include "gl/DrawInternals.h"
#include "gl/GLHeaders.h"
#include "gl/PolyGroupDraw.h"

#include <stdio.h>

#include <limits>

#include "y3d/Material.h"
#include "y3d/TextureMapper.h"
#include "yapp/Prefs.h"
#include "ycore/Color.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ygl/GLMaterial.h"
#include "ygl/GeometryDraw.h"
#include "ygl/VertexArrays.h"

// When nonzero, Y3dMesh_DrawComponents also draws the vertices of a mesh whose Selection is 2, not
// just those of a mesh drawn as selected.
uint8_t Y3dp_DrawMeshVerticesIfPolyGroupIsSelected = 0;

namespace {

// The vertex flags that draw a vertex as highlighted.
constexpr uint16_t kVertexHighlights = Y3DVERTEX_ACTIVE | Y3DVERTEX_MARK;

// A colour with a third of its alpha, for what is hidden.
struct _Dimmed {
  // A copy, so it does not follow later changes to the source colour. The lower alpha shows only
  // while blending is on: alpha 1 becomes 0.333.
  float C[4];
  explicit _Dimmed(const float *color) : C{color[0], color[1], color[2], color[3] * 0.333f} {}
};

// Points into the draw context, so the result is valid as long as dc is.
const float *_Slot(const Y3dDrawContext *dc, int slot) { return dc->Colors[slot]; }

// Widths grow with the supersampling factor: a LineWidth of 1.5 at factor 2 is drawn 3 pixels
// wide.
float _ThinWidth(const Y3dDrawContext *dc) { return Y3dp_Prefs.LineWidth * (float)dc->SSAAFactor; }
float _SelectedWidth(const Y3dDrawContext *dc)
{
  return Y3dp_Prefs.LineWidthSelected * (float)dc->SSAAFactor;
}

Y3dObject &_Object(Y3dMesh *mesh) { return mesh->VertexGeometry.Geometry.Object; }
bool _Locked(Y3dMesh *mesh) { return _Object(mesh).Base.Locks_Count > 0; }

// The default destination factor gives ordinary alpha blending; GL_ONE adds to what is already
// there. Switching off leaves the blend function as it was.
void _Blend(bool on, GLenum destination = GL_ONE_MINUS_SRC_ALPHA)
{
  if (!on) {
    glDisable(GL_BLEND);
    return;
  }
  glBlendFunc(GL_SRC_ALPHA, destination);
  glEnable(GL_BLEND);
}

// Line widths and point sizes from the preferences; GL refuses sizes that
// are not positive, which then leave the last one in force.
void _LineWidth(float width)
{
  if (width > 0)
    glLineWidth(width);
}

void _PointSize(float size)
{
  if (size > 0)
    glPointSize(size);
}

void _UnlitUntextured()
{
  glDisable(GL_LIGHTING);
  _Y3dGL_TextureTargetsOff();
}

// The position that opens a vertex record (records need not be aligned for
// floats).
void _Vertex(const void *record)
{
  float p[3];
  memcpy(p, record, sizeof p);
  glVertex3fv(p);
}

// Records are VertexSize bytes apart. The index is not checked here; callers test it against
// NumOfVertices first.
void _Vertex(const Y3dVertexGeometry &g, int64_t v)
{
  _Vertex((const char *)g.Vertices + v * g.VertexSize);
}

uint16_t _VertexFlags(const Y3dVertexGeometry &g, int64_t v)
{
  uint16_t flags;
  memcpy(&flags, (const char *)g.Vertices + v * g.VertexSize + Y3DVERTEX_FLAGS_OFFSET,
         sizeof flags);
  return flags;
}

// Both ends must be existing vertices. Edge loops test this before _EdgeVertices, which would
// otherwise read outside the vertex records.
bool _EdgeInMesh(const Y3dMesh *mesh, const Y3dEdge &e)
{
  const int64_t n = mesh->VertexGeometry.NumOfVertices;
  return e.Start >= 0 && e.Start < n && e.End >= 0 && e.End < n;
}

void _EdgeVertices(const Y3dMesh *mesh, const Y3dEdge &e)
{
  _Vertex(mesh->VertexGeometry, e.Start);
  _Vertex(mesh->VertexGeometry, e.End);
}

// The marks are stored in the mesh and outlast a draw, so they must be cleared before a new series
// of poly group passes; otherwise edges drawn last time would be taken as already drawn.
void _ClearDrawnMarks(Y3dMesh *mesh)
{
  for (int64_t e = 0; e < mesh->NumOfEdges; e++)
    mesh->Edges[e].Flags &= (uint16_t)~Y3DEDGE_NOT_DRAWN;
}

// Sets colour and width only when they change within a run of edges.
struct _EdgeState {
  // Null and -1 make the first SetColor and SetWidth take effect. The pointer is kept, not the
  // colour, so the array must outlive this state. GL colour or width changes made elsewhere go
  // unnoticed, so use one state per uninterrupted run of edges.
  const float *Color = nullptr;
  float Width = -1;

  void SetColor(const float *color)
  {
    // Compares the four values rather than the pointers, so equal colours from different slots
    // cause no GL call.
    if (Color && !memcmp(Color, color, 4 * sizeof(float)))
      return;
    Color = color;
    glColor4fv(color);
  }
  void SetWidth(float width)
  {
    if (width == Width)
      return;
    Width = width;
    _LineWidth(width);
  }
};

// Draws one edge in its own GL_LINES block with the colour and width its
// flags give: marked (without the drawn mark) in MarkedEdgeColor, selected
// only in SelectedEdgeColor, both at the emphasised width; others in color.
// Hidden edges are dimmed.
struct _EdgeEmphasis {
  const Y3dDrawContext *DC;
  const float *Color;
  _Dimmed DimColor, DimMarked, DimSelected;
  _EdgeState State;

  _EdgeEmphasis(const Y3dDrawContext *dc, const float *color)
      : DC(dc), Color(color), DimColor(color),
        DimMarked(_Slot(dc, Y3DDC_MARKED_EDGE_COLOR)),
        DimSelected(_Slot(dc, Y3DDC_SELECTED_EDGE_COLOR))
  {
  }
  // ACTIVE, with or without SELECTED, gives the marked look and SELECTED alone the selected look.
  // With NOT_DRAWN set neither applies, and the edge takes the plain colour and width. The caller
  // has already checked the edge's vertices and whether hidden edges are shown.
  void Draw(const Y3dMesh *mesh, const Y3dEdge &e, uint16_t flags, float width,
            float emphasisedWidth)
  {
    const bool visible = (flags & Y3DEDGE_VISIBLE) != 0;
    // Hardness multiplies the width: 0 gives 1, 0.5 gives 3 and 1 gives 5, so a hard edge of 0.5
    // at width 1.5 is drawn 4.5 wide.
    const float hardness = e.Hardness * 4 + 1;
    const float *color = visible ? Color : DimColor.C;
    float w = hardness * width;
    if ((flags & (Y3DEDGE_ACTIVE | Y3DEDGE_NOT_DRAWN)) == Y3DEDGE_ACTIVE) {
      color = visible ? _Slot(DC, Y3DDC_MARKED_EDGE_COLOR) : DimMarked.C;
      w = hardness * emphasisedWidth;
    } else if ((flags & (Y3DEDGE_SELECTED | Y3DEDGE_ACTIVE | Y3DEDGE_NOT_DRAWN)) ==
               Y3DEDGE_SELECTED) {
      color = visible ? _Slot(DC, Y3DDC_SELECTED_EDGE_COLOR) : DimSelected.C;
      w = hardness * emphasisedWidth;
    }
    // GL does not allow the line width to change between glBegin and glEnd, which is why each edge
    // here has a block of its own.
    State.SetWidth(w);
    State.SetColor(color);
    glBegin(GL_LINES);
    _EdgeVertices(mesh, e);
    glEnd();
  }
};

// The edges of one poly group with no marked, selected or hard edge in one
// GL_LINES block: hidden ones only with Show all Edges, dimmed; edges that
// carry the drawn mark are skipped. mark: every edge visited receives it.
void _DrawPlainEdges(Y3dMesh *mesh, const Y3dPolyGroup *g, const float *color, bool mark)
{
  // Both colours must live until the end of the loop, because the state below keeps pointers to
  // them.
  const _Dimmed dim(color);
  _EdgeState state;
  // The whole group shares one block, so the caller sets the line width beforehand; inside the
  // block just the colour may change.
  glBegin(GL_LINES);
  for (int64_t k = 0; g->EdgeIndices && k < g->EdgeIndices_Count; k++) {
    const int64_t index = g->EdgeIndices[k];
    if (index < 0 || index >= mesh->NumOfEdges)
      continue;
    Y3dEdge &e = mesh->Edges[index];
    // The flags are copied before the mark is set, so an edge is not skipped because of the mark
    // it receives now. Hidden edges and edges with bad vertices are marked too, although they are
    // not drawn.
    const uint16_t flags = e.Flags;
    if (mark)
      e.Flags |= Y3DEDGE_NOT_DRAWN;
    if ((flags & Y3DEDGE_NOT_DRAWN) || !_EdgeInMesh(mesh, e))
      continue;
    const bool visible = (flags & Y3DEDGE_VISIBLE) != 0;
    if (!visible && !mesh->ShowAllEdges)
      continue;
    state.SetColor(visible ? color : dim.C);
    _EdgeVertices(mesh, e);
  }
  glEnd();
}

// A polygon in immediate mode, leaving out vertex indices outside
// [0, numVertices).
void _DrawPolygon(const Y3dPolygon *p, int32_t nodeSize, const void *vertices, int32_t vertexSize,
                  int64_t numVertices)
{
  const char *nodes = (const char *)p->VertexNodes;
  if (!nodes || p->NumOfVertexNodes <= 0 || !vertices)
    return;
  // Goes from a node of the polygon to its vertex index and from there to the vertex record; nodes
  // are nodeSize bytes apart.
  auto vertex = [&](int64_t node) {
    const int32_t v = _Y3dVertexNode_Index(nodes + node * nodeSize);
    if (v >= 0 && v < numVertices)
      _Vertex((const char *)vertices + (int64_t)v * vertexSize);
  };
  // ITriangles holds positions in the polygon's own node list, not mesh vertex indices: a quad
  // stored as 0 1 2, 0 2 3 draws two triangles from its four nodes. The stored triangles come
  // first because GL_POLYGON is reliable for convex outlines only.
  if (p->ITriangles && p->ITriangles_Count > 0) {
    glBegin(GL_TRIANGLES);
    for (int64_t t = 0; t < 3 * p->ITriangles_Count; t++)
      if (p->ITriangles[t] >= 0 && p->ITriangles[t] < p->NumOfVertexNodes)
        vertex(p->ITriangles[t]);
    glEnd();
    return;
  }
  glBegin(GL_POLYGON);
  for (int64_t k = 0; k < p->NumOfVertexNodes; k++)
    vertex(k);
  glEnd();
}

void _SelectedPolygons(Y3dMesh *mesh, Y3dDrawContext *dc)
{
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  glColor4fv(_Slot(dc, Y3DDC_SELECTED_POLYGON_COLOR));
  _UnlitUntextured();
  _Blend(true);
  // For a mesh drawn as selected, its visible poly groups count whether or not they are selected
  // themselves; the polygon's own flag still decides at the end.
  const bool all = (dc->DisplayFlags & Y3DDISPLAY_SELECTED) != 0;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    const Y3dPolyGroup *group = mesh->PolyGroups[k];
    if (!group || !group->Visible || !(group->Selected || all) || group->Polygons_Count <= 0)
      continue;
    // Fills the polygons even if the polygon mode was set to lines before.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    _Y3dPolyGroup_GLCulling(group);
    for (int64_t i = 0; i < group->Polygons_Count; i++)
      if (group->Polygons[i].Flags & Y3DPOLYGON_SELECTED)
        _DrawPolygon(&group->Polygons[i], group->Base.VertexNodeSize, g.Vertices, g.VertexSize,
                     g.NumOfVertices);
  }
  _Blend(false);
}

// Colour and width of the vector attributes: Normal and Tangent.
void _VectorStyle(const Y3dDrawContext *dc, const void *semantic)
{
  if (semantic != Y3dVtxAttribute_Normal && semantic != Y3dVtxAttribute_Tangent)
    return;
  _LineWidth(_SelectedWidth(dc));
  glColor4fv(_Slot(dc, semantic == Y3dVtxAttribute_Normal ? Y3DDC_NORMAL_COLOR
                                                          : Y3DDC_TANGENT_COLOR));
}

// Record n of the list when it holds values to draw.
const Y3dVertexAttributeVisualization *_Record(const Y3dVertexAttributeVisualizationList &list,
                                               int64_t n)
{
  // A null result means that there is nothing to draw for this attribute; callers still go on to
  // the next record.
  if (n >= list.Count || !list.Entries[n].Data || list.Entries[n].Count <= 0)
    return nullptr;
  return &list.Entries[n];
}

void _PrintImplementMe(int line, uint16_t type)
{
  char name[YRES_TYPE_TEXT_SIZE];
  printf("%s() %s:%d  %sIMPLEMENT ME%s [%s]\n", "Y3dMesh_DrawComponents", Y_FILE_NAME, line,
         YCodeYellow, YCodeNormal, YRes_TypeToString(type, name));
  fflush(stdout);
}

// The shown attributes of the mesh's vertex records, as colours or vectors
// over the mesh.
void _MeshAttributes(Y3dMesh *mesh, Y3dDrawContext *dc)
{
  Y3dVertexGeometry &g = mesh->VertexGeometry;
  // i runs over the attributes and n counts the shown ones, since records exist for those alone.
  // If attribute 0 is hidden and 1 and 2 are shown, they use records 0 and 1.
  for (int64_t i = 0, n = 0; g.VertexAttributes && i < g.NumOfVertexAttributes; i++) {
    const YResource &a = g.VertexAttributes[i];
    if (!Y3dVertexAttribute_IsShown(&a))
      continue;
    Y3dVertexGeometry_GLCreateVertexArray(&g);
    if (!g.GPUData)
      return;
    // Record n is made on first use, so a later draw finds it and skips this step.
    if (g.GPUData->Visualization.Count <= n)
      _Y3dMesh_GLVertexAttributeToArray(mesh, i);
    _VectorStyle(dc, a.Semantic);
    // A record shorter than the vertex list (vertices added since it was
    // made) would have GL read past its values.
    const Y3dVertexAttributeVisualization *r = _Record(g.GPUData->Visualization, n);
    if (r && r->Count >= g.NumOfVertices)
      Y3dMesh_GLVertexAttributeDraw(mesh, dc->DisplayFlags, r->Data, r->Kind, r->DataType);
    n++;
  }
}

// One record of a poly group's shown vertex-node attributes.
void _DrawNodeRecord(Y3dMesh *mesh, Y3dPolyGroup *group, Y3dDrawContext *dc,
                     const Y3dVertexAttributeVisualization &r)
{
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  _UnlitUntextured();
  glEnableClientState(GL_VERTEX_ARRAY);
  _Y3dGL_ArraysOff();
  // Kind 2 holds line segments, two points of three floats (12 bytes each) per value: a Count of 5
  // draws 10 vertices. They carry their own positions, so the poly group's array is not needed.
  if (r.Kind == 2) {
    if (r.DataType != YRESTYPE_FLOAT32_3) {
      _PrintImplementMe(__LINE__, r.DataType);
      return;
    }
    glVertexPointer(3, GL_FLOAT, 12, r.Data);
    glDrawArrays(GL_LINES, 0, (GLsizei)(2 * r.Count));
    return;
  }
  // The colours must cover every GL vertex drawn: a record made for an
  // array that has changed since is left out rather than read past.
  const Y3dPolyGroupDisplayData &d = group->Display;
  // Without indices a triangle has three vertices of its own, so 100 triangles need 300 colours.
  // With indices the number follows from the buffer size: 2400 bytes at a stride of 24 are 100
  // vertices.
  const int64_t vertices = d.VertexArrayType == Y3dIndexArrayNO_INDICES ? 3 * d.NTriangles
                           : d.VertexArrayStride > 0                   ? d.Bytes / d.VertexArrayStride
                                                                       : 0;
  if (r.Count < vertices)
    return;
  _Blend(true);
  glEnableClientState(GL_COLOR_ARRAY);
  _Y3dPolyGroup_GLVertexPointer(group);
  // A false result means that the data type cannot serve as a colour; the type is then printed and
  // no triangles are drawn.
  if (!_Y3dGL_VisualizationColorPointer(r.Data, r.DataType)) {
    _PrintImplementMe(__LINE__, r.DataType);
  } else if (group->Visible && (group->Selected || (dc->DisplayFlags & Y3DDISPLAY_SELECTED)) &&
             group->Polygons_Count > 0) {
    _Y3dPolyGroup_GLCulling(group);
    const int result = Y3dPolyGroup_GLCreateVertexArrayExt(
        group, g.Vertices, g.VertexSize, g.NumOfVertices, nullptr, nullptr, nullptr, nullptr,
        nullptr, 0, 0, 0);
    // Both 0 and -71 let the draw go ahead; other results are reported with the names of the mesh
    // and the poly group.
    if (result != 0 && result != -71) {
      printf("%s() %s:%d  %sCould not generate vertex array for PolyGroup%s <%s>/<%s>  %s%s%s\n",
             "Y3dMesh_DrawComponents", Y_FILE_NAME, __LINE__, YCodeRed, YCodeNormal,
             _Y3dGL_Name(&_Object(mesh).Header), _Y3dGL_Name(&group->Base.Header), YCodeRed,
             YResult_ToString(result), YCodeNormal);
      fflush(stdout);
    } else {
      _Y3dPolyGroup_GLDrawTriangles(group);
    }
  }
  // Left enabled, the colour array would also feed later draws that set their colour with glColor.
  glDisableClientState(GL_COLOR_ARRAY);
  _Blend(false);
}

// The shown vertex-node attributes of each poly group; drawn for the
// selected poly groups of a mesh whose components are selected.
void _NodeAttributes(Y3dMesh *mesh, Y3dDrawContext *dc)
{
  Y3dVertexGeometry &g = mesh->VertexGeometry;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *group = mesh->PolyGroups[k];
    if (!group)
      continue;
    const YResourceList &list = group->Base.VertexNodeAttributes;
    for (int64_t i = 0, n = 0; list.Resources && i < list.Count; i++) {
      const YResource &a = list.Resources[i];
      if (!Y3dVertexAttribute_IsShown(&a))
        continue;
      Y3dVertexGeometry_GLCreateVertexArray(&g);
      // Colour records parallel the group's own array: it must exist first.
      if (!_Y3dPolyGroup_GLEnsureArray(group, g.Vertices, g.NumOfVertices, g.VertexSize))
        break;
      Y3dVertexAttributeVisualizationList &records = group->Display.VertexAttributeVisualizations;
      if (records.Count <= n)
        _Y3dPolyGroup_GLVertexAttributeToArray(mesh, group, i);
      _VectorStyle(dc, a.Semantic);
      const Y3dVertexAttributeVisualization *r = _Record(records, n++);
      if (r && _Object(mesh).Selection == 2 && group->Selected)
        _DrawNodeRecord(mesh, group, dc, *r);
    }
  }
}

// All of the mesh's edges, blended: with emphasis by their flags (marked,
// selected, hard), else plainly at the thin width; hidden ones dimmed.
void _AllEdges(Y3dMesh *mesh, Y3dDrawContext *dc, const float *color, bool emphasis)
{
  _Blend(true);
  if (emphasis) {
    _Mesh_DrawEdgesHighlight(mesh, dc, color);
  } else {
    _LineWidth(_ThinWidth(dc));
    const _Dimmed dim(color);
    Y3dMesh_DrawEdges(nullptr, mesh, color, dim.C);
  }
  _Blend(false);
}

// The wireframe of a mesh with at most one poly group.
void _SingleGroupWire(Y3dMesh *mesh, Y3dDrawContext *dc, uint32_t flags, const float *color)
{
  const bool selected = (flags & Y3DDISPLAY_SELECTED) != 0;
  // Edges are emphasised only for a mesh with one poly group, a Selection of 1 and a nonzero
  // EdgeState.
  const bool emphasis = mesh->PolyGroups_Count == 1 && _Object(mesh).Selection == 1 &&
                        mesh->EdgeState != 0;
  const bool zBuffer = (flags & Y3DDISPLAY_Z_BUFFER) != 0;
  const bool translucent = color[3] < 1;
  _Blend(translucent, GL_ONE);
  // Translucent lines are still tested against depth but do not write it, so they do not hide what
  // is drawn after them. The mask is set back at the end under the same Z buffer flag.
  if (translucent && zBuffer)
    glDepthMask(GL_FALSE);
  if (flags & (selected ? Y3DDISPLAY_WIREFRAME_SELECTED : Y3DDISPLAY_WIREFRAME_UNSELECTED)) {
    if (emphasis)
      glColor4fv(color);
    _AllEdges(mesh, dc, color, emphasis);
  }
  if (zBuffer)
    glDepthMask(GL_TRUE);
}

// The unselected poly groups' edges in the wire colour, those already drawn
// for a selected poly group left out.
void _UnselectedGroupsWire(Y3dMesh *mesh, Y3dDrawContext *dc, const float *wire)
{
  Y3dVertexGeometry_GLCreateVertexArray(&mesh->VertexGeometry);
  if (!mesh->VertexGeometry.GPUData)
    return;
  _Blend(true);
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    const Y3dPolyGroup *group = mesh->PolyGroups[k];
    if (!group || !group->Visible || group->Selected)
      continue;
    _LineWidth(_ThinWidth(dc));
    glColor4fv(wire);
    // Passing false reads the marks without adding any, so an edge shared by two unselected poly
    // groups is drawn for both.
    _DrawPlainEdges(mesh, group, wire, false);
  }
  _Blend(false);
}

void _Wireframe(Y3dMesh *mesh, Y3dDrawContext *dc, bool wire)
{
  const uint32_t dcFlags = dc->DisplayFlags;
  const int selection = _Object(mesh).Selection;
  // With Selection 2 the poly groups are drawn by their own selection, and wire plays no part: the
  // two display flags alone decide which passes run.
  if (selection == 2 && mesh->Edges && mesh->NumOfEdges > 0) {
    _ClearDrawnMarks(mesh);
    // The selected pass comes first and marks its edges. An unselected poly group drawn plainly
    // afterwards skips the edges it shares with a selected one, which therefore keep the selection
    // colour.
    const struct {
      uint32_t Bit;
      int Slot;
      bool Selected;
    } passes[] = {{Y3DDISPLAY_WIREFRAME_SELECTED, Y3DDC_COMPONENT_SELECTION_COLOR, true},
                  {Y3DDISPLAY_WIREFRAME_UNSELECTED, Y3DDC_WIRE_COLOR, false}};
    for (const auto &pass : passes)
      if (dcFlags & pass.Bit) {
        glColor4fv(_Slot(dc, pass.Slot));
        _Blend(true);
        _Mesh_DrawPolyGroupEdgesHighlight(mesh, dc, _Slot(dc, pass.Slot), pass.Selected);
        _Blend(false);
      }
    return;
  }
  if (!wire)
    return;
  const bool locked = _Locked(mesh);
  // ComponentDisplay shows the unselected wireframe even when the context does not ask for it. The
  // lock is added as a flag, so that a locked mesh and a context that is locked as a whole take
  // the same colour.
  const uint32_t flags = dcFlags | (mesh->ComponentDisplay ? Y3DDISPLAY_WIREFRAME_UNSELECTED : 0) |
                         (locked ? Y3DDISPLAY_LOCKED : 0);
  const bool selected = (flags & Y3DDISPLAY_SELECTED) != 0;
  _UnlitUntextured();
  const float *w = mesh->UseCustomEdgeColor ? mesh->EdgeRGBAColor : _Slot(dc, Y3DDC_WIRE_COLOR);
  // Being selected wins over being locked, and being locked wins over the mesh's own edge colour.
  const float *c = selected ? _Slot(dc, selection == 0 ? Y3DDC_BRANCH_WIRE_COLOR
                                                       : Y3DDC_SEL_GEO_WIRE_COLOR)
                   : (flags & Y3DDISPLAY_LOCKED) && mesh->PolyGroups_Count > 0
                       ? _Slot(dc, Y3DDC_LOCKED_ITEM_COLOR)
                       : w;
  if (mesh->PolyGroups_Count <= 1) {
    if (mesh->PolyGroups_Count == 1 && (!mesh->PolyGroups[0] || !mesh->PolyGroups[0]->Visible))
      return;
    _SingleGroupWire(mesh, dc, flags, c);
    return;
  }
  // Going poly group by poly group is needed when some are visible and others not. If they all
  // agree, the mesh's edge list is drawn in one go; a null entry counts as a difference.
  bool mixed = false;
  for (int64_t k = 1; k < mesh->PolyGroups_Count; k++)
    mixed |= !mesh->PolyGroups[k] || !mesh->PolyGroups[0] ||
             mesh->PolyGroups[k]->Visible != mesh->PolyGroups[0]->Visible;
  if (!mixed) {
    glColor4fv(c);
    if (mesh->Edges && mesh->NumOfEdges > 0)
      _AllEdges(mesh, dc, c, selected && mesh->EdgeState != 0);
    return;
  }
  const float *component = _Slot(dc, selected && selection == 0 ? Y3DDC_BRANCH_WIRE_COLOR
                                                                 : Y3DDC_COMPONENT_SELECTION_COLOR);
  glColor4fv(component);
  // Must come before both passes below: the first sets the marks and the second reads them.
  _ClearDrawnMarks(mesh);
  if (flags & Y3DDISPLAY_WIREFRAME_SELECTED) {
    _Blend(!selected);
    _Mesh_DrawPolyGroupEdgesHighlight(mesh, dc, component, true);
    _Blend(false);
  }
  if (flags & Y3DDISPLAY_WIREFRAME_UNSELECTED) {
    if (selected)
      _Mesh_DrawPolyGroupEdgesHighlight(mesh, dc, component, false);
    else
      _UnselectedGroupsWire(mesh, dc, w);
  }
}

// The vertices by their flags: plain ones at the point size, then the
// selected and the highlighted ones at the selected size.
void _Vertices(Y3dMesh *mesh, Y3dDrawContext *dc)
{
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  const int64_t count = g.NumOfVertices;
  const int32_t p = _Y3dGL_PointSize(Y3dp_Prefs.PointSize, dc->SSAAFactor);
  const int32_t q = _Y3dGL_PointSize(Y3dp_Prefs.SelectedPointSize, dc->SSAAFactor);
  // Draws the vertices that pass and returns how many of them there are.
  auto points = [&](auto &&drawn, auto &&counted) {
    int64_t n = 0;
    glBegin(GL_POINTS);
    for (int64_t v = 0; v < count; v++) {
      const uint16_t flags = _VertexFlags(g, v);
      if (drawn(flags))
        _Vertex(g, v);
      // Counts by the second test, not by what was drawn, so a hidden plain vertex is accounted
      // for too. With 8 plain vertices of which 3 are hidden, 5 are drawn and 8 counted, and
      // _Vertices returns after the first pass.
      n += counted(flags);
    }
    glEnd();
    return n;
  };
  glColor4fv(_Slot(dc, Y3DDC_VERTEX_COLOR));
  _PointSize((float)p);
  const bool all = mesh->ShowAllVertices != 0;
  auto plain = [](uint16_t f) { return !(f & (Y3DVERTEX_SELECTED | kVertexHighlights)); };
  int64_t n =
      points([&](uint16_t f) { return plain(f) && (all || (f & Y3DVERTEX_VISIBLE)); }, plain);
  if (n >= count)
    return;
  _PointSize((float)q);
  glColor4fv(_Slot(dc, Y3DDC_SELECTED_POINT_COLOR));
  // ACTIVE vertices are left out here and among the plain ones, so one such vertex keeps the count
  // below the total and the highlight pass runs.
  auto selected = [](uint16_t f) {
    return (f & Y3DVERTEX_SELECTED) && !(f & Y3DVERTEX_ACTIVE);
  };
  n += points(selected, selected);
  if (n >= count)
    return;
  glColor4fv(_Slot(dc, Y3DDC_HIGHLIGHTED_POINT_COLOR));
  auto highlighted = [](uint16_t f) { return (f & kVertexHighlights) != 0; };
  points(highlighted, highlighted);
}

// Whether a poly group's mapper shapes are shown: every one of a selected
// model, else those of selected objects and the selected poly groups of
// objects whose components are selected.
bool _ShowsMappers(bool modelSelected, const Y3dObject *object, const Y3dPolyGroup *group)
{
  return modelSelected || object->Selection == 1 || (object->Selection == 2 && group->Selected);
}

void _GroupMappers(Y3dDrawContext *dc, Y3dModel *model, Y3dObject *object, Y3dPolyGroup *group)
{
  Y3dMaterial *material = _Y3dPolyGroup_GLMaterial(&model->Node, object, group);
  if (!material)
    return;
  // The loop below indexes the mapper references by texture number, so there must be at least as
  // many references as textures. With too few, no shape of this poly group is drawn.
  if (group->TextureMapperRefs_Count < material->Textures_Count) {
    printf("%s() %s:%d  %sNo(t enough) TextureMappers%s on PolyGroup %s/%s/%s\n",
           "Y3dModel_DrawTextureMappers", Y_FILE_NAME, __LINE__, YCodeRed, YCodeNormal,
           _Y3dGL_Name(&model->Node.Header), _Y3dGL_Name(&object->Header),
           _Y3dGL_Name(&group->Base.Header));
    fflush(stdout);
    return;
  }
  const float width = Y3dp_Prefs.LineWidth;
  // Thin lines are widened more strongly so that the current texture's shape stands out: width 1
  // becomes 6, while width 3 becomes 4.8.
  const float currentWidth = width > 2 ? width * 1.6f : width * 6;
  const float *base = _Slot(dc, Y3DDC_MAPPER_COLOR);
  float current[4];
  Yc_GainRGBAf(base, current, 1.5f);
  for (int64_t i = 0; i < material->Textures_Count; i++) {
    const Y3dTextureMapper *mapper = (const Y3dTextureMapper *)group->TextureMapperRefs[i];
    if (!mapper || !mapper->DisplayGeometry)
      continue;
    // MapperFrame places the shape relative to the current matrix. The push and pop around each
    // shape keep one mapper's frame from carrying over to the next.
    glPushMatrix();
    glMultMatrixf(mapper->MapperFrame);
    if (_Y3dGL_IsA(mapper->DisplayGeometry, Y3dMesh_class)) {
      const bool isCurrent = i == material->CurrentTextureIndex;
      const float *color = isCurrent ? current : base;
      _LineWidth(isCurrent ? currentWidth : width);
      glColor4fv(color);
      _UnlitUntextured();
      _Blend(true);
      const _Dimmed dim(color);
      Y3dMesh_DrawEdges(nullptr, (Y3dMesh *)mapper->DisplayGeometry, color, dim.C);
    }
    glPopMatrix();
  }
}

} // namespace

// The number of vertices is not known here, so just negative indices are left out. The caller must
// make sure that the others lie within the vertices it passes.
void Y3dPolygon_GLDraw(const Y3dPolygon *polygon, int32_t nodeSize, const void *vertices,
                       int32_t vertexSize)
{
  if (polygon)
    _DrawPolygon(polygon, nodeSize, vertices, vertexSize, std::numeric_limits<int32_t>::max());
}

void _Mesh_DrawEdgesHighlight(Y3dMesh *mesh, Y3dDrawContext *dc, const float *color)
{
  if (!mesh || !dc || !color)
    return;
  // The emphasised width is twice the selected width: with LineWidth 1, LineWidthSelected 2 and
  // factor 1, a plain edge of hardness 0 is 1 wide and a marked one 4.
  _EdgeEmphasis emphasis(dc, color);
  const float width = _ThinWidth(dc), emphasised = _SelectedWidth(dc) * 2;
  for (int64_t i = 0; mesh->Edges && i < mesh->NumOfEdges; i++) {
    const Y3dEdge &e = mesh->Edges[i];
    if ((!(e.Flags & Y3DEDGE_VISIBLE) && !mesh->ShowAllEdges) || !_EdgeInMesh(mesh, e))
      continue;
    // Marked wins over selected; the drawn mark plays no part here.
    emphasis.Draw(mesh, e, (uint16_t)(e.Flags & ~Y3DEDGE_NOT_DRAWN), width, emphasised);
  }
  // Hardness and emphasis leave the width of the last edge in force, so the thin width is set
  // again for the draws that follow.
  _LineWidth(width);
}

// Draws the edges of the visible poly groups whose selection matches selected. With several poly
// groups it sets the drawn marks and never clears them, so the caller runs _ClearDrawnMarks before
// the first of its passes.
void _Mesh_DrawPolyGroupEdgesHighlight(Y3dMesh *mesh, Y3dDrawContext *dc, const float *color,
                                       uint8_t selected)
{
  if (!mesh || !dc || !color)
    return;
  auto qualifies = [&](const Y3dPolyGroup *g) {
    return g && g->Visible && (g->Selected != 0) == (selected != 0);
  };
  const float thin = _ThinWidth(dc);
  // The one poly group stands for the whole mesh, so the full edge list is drawn and the marks are
  // neither read nor set.
  if (mesh->PolyGroups_Count == 1) {
    if (qualifies(mesh->PolyGroups[0]))
      _AllEdges(mesh, dc, color, mesh->EdgeState != 0);
  } else {
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
      const Y3dPolyGroup *g = mesh->PolyGroups[k];
      if (!qualifies(g) || !g->EdgeIndices || g->EdgeIndices_Count <= 0)
        continue;
      if (g->EdgeState == 0) {
        glColor4fv(color);
        _LineWidth(thin);
        _DrawPlainEdges(mesh, g, color, true);
        continue;
      }
      // A new state for each poly group, because the plain branch above sets colour and width
      // directly and a state kept across poly groups would miss that.
      _EdgeEmphasis emphasis(dc, color);
      for (int64_t j = 0; j < g->EdgeIndices_Count; j++) {
        const int64_t index = g->EdgeIndices[j];
        if (index < 0 || index >= mesh->NumOfEdges)
          continue;
        Y3dEdge &e = mesh->Edges[index];
        // Draw gets the flags as they were before the mark. The first poly group to reach a marked
        // or selected edge shows its emphasis; a later one sharing the edge draws it in the plain
        // colour and width.
        const uint16_t flags = e.Flags;
        e.Flags |= Y3DEDGE_NOT_DRAWN;
        if ((!(flags & Y3DEDGE_VISIBLE) && !mesh->ShowAllEdges) || !_EdgeInMesh(mesh, e))
          continue;
        emphasis.Draw(mesh, e, flags, thin, thin * 2);
      }
    }
  }
  _LineWidth(thin);
}

void _Mesh_DrawPolygonCenters(Y3dMesh *mesh, Y3dDrawContext *dc, uint8_t all)
{
  if (!mesh || !dc || !Y3dp_Prefs.ShowPolygonCenters || mesh->PolyGroups_Count <= 0)
    return;
  // A custom edge colour replaces the wire colour and, with a gain of 3, also the colour used for
  // a selected mesh with Selection 0.
  const float *custom = mesh->UseCustomEdgeColor ? mesh->EdgeRGBAColor : nullptr;
  const float *unselected = custom ? custom : _Slot(dc, Y3DDC_WIRE_COLOR);
  float gained[4];
  if (custom)
    Yc_GainRGBAf(custom, gained, 3);
  const float *selectedColor = custom ? gained : _Slot(dc, Y3DDC_BRANCH_WIRE_COLOR);
  const uint32_t flags = dc->DisplayFlags | (_Locked(mesh) ? Y3DDISPLAY_LOCKED : 0);
  const int selection = _Object(mesh).Selection;
  _UnlitUntextured();
  _PointSize((float)Y3dp_Prefs.PointSize);
  glBegin(GL_POINTS);
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    const Y3dPolyGroup *g = mesh->PolyGroups[k];
    // With all clear, just the selected poly groups show their centres.
    if (!g || !g->Visible || !(all || g->Selected))
      continue;
    const float *color;
    // In a locked mesh with Selection 2 that is not drawn as selected, a selected poly group gets
    // the selection colour; the locked colour goes to the others.
    if (flags & Y3DDISPLAY_SELECTED)
      color = selection == 0 ? selectedColor : _Slot(dc, Y3DDC_SEL_GEO_WIRE_COLOR);
    else if (selection == 2 && g->Selected)
      color = _Slot(dc, Y3DDC_SEL_GEO_WIRE_COLOR);
    else
      color = flags & Y3DDISPLAY_LOCKED ? _Slot(dc, Y3DDC_LOCKED_ITEM_COLOR) : unselected;
    glColor4fv(color);
    for (int64_t i = 0; i < g->Polygons_Count; i++)
      glVertex3fv(g->Polygons[i].Center);
  }
  glEnd();
}

// Sets neither colour nor line width; Y3dMesh_DrawComponents does both before the call.
void _Mesh_DrawNormals(Y3dMesh *mesh, uint8_t all)
{
  if (!mesh || !Y3dp_Prefs.ShowPolygonNormals || mesh->PolyGroups_Count <= 0)
    return;
  glBegin(GL_LINES);
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    const Y3dPolyGroup *g = mesh->PolyGroups[k];
    if (!g || !g->Visible || !(all || g->Selected))
      continue;
    for (int64_t i = 0; i < g->Polygons_Count; i++) {
      const Y3dPolygon &p = g->Polygons[i];
      glVertex3fv(p.Center);
      // The line's length is set per poly group: a centre of (1, 0, 0), a normal of (0, 0, 1) and
      // a scale of 0.5 end at (1, 0, 0.5).
      glVertex3f(p.Center[0] + p.Normal[0] * g->VectorDrawScale,
                 p.Center[1] + p.Normal[1] * g->VectorDrawScale,
                 p.Center[2] + p.Normal[2] * g->VectorDrawScale);
    }
  }
  glEnd();
}

// Fills and attributes come first, so the wireframe, vertices, centres and normals are drawn over
// them. Without drawComponents only the wireframe is drawn.
void Y3dMesh_DrawComponents(Y3dMesh *mesh, Y3dDrawContext *dc, uint8_t drawComponents,
                            uint8_t showSelectedPolygons)
{
  if (!mesh || !dc)
    return;
  const uint32_t flags = dc->DisplayFlags;
  const bool selected = (flags & Y3DDISPLAY_SELECTED) != 0;
  const bool wire = selected ? (flags & Y3DDISPLAY_WIREFRAME_SELECTED) != 0
                             : (flags & Y3DDISPLAY_WIREFRAME_UNSELECTED) || mesh->ComponentDisplay;
  _Blend(false);
  // Components belong to the passes with bit 2 set; in others the call does no more than switch
  // blending off.
  if (!(dc->Pass & 2))
    return;
  if (drawComponents && showSelectedPolygons && mesh->PolyGroups_Count > 0) {
    _SelectedPolygons(mesh, dc);
    _MeshAttributes(mesh, dc);
    _NodeAttributes(mesh, dc);
  }
  _Blend(false);
  _Wireframe(mesh, dc, wire);
  if (!drawComponents)
    return;
  const int selection = _Object(mesh).Selection;
  if (((selected && dc->Show.Vertices) ||
       (selection == 2 && Y3dp_DrawMeshVerticesIfPolyGroupIsSelected)) &&
      mesh->VertexGeometry.Vertices && mesh->VertexGeometry.NumOfVertices > 0 &&
      mesh->ComponentVertexDisplay)
    _Vertices(mesh, dc);
  if (selection != 0 || selected) {
    // Passing selected as the last argument shows the centres of all visible poly groups for a
    // selected mesh, and otherwise those of its selected poly groups. The normals below follow the
    // same rule.
    if (Y3dp_Prefs.ShowPolygonCenters)
      _Mesh_DrawPolygonCenters(mesh, dc, selected);
    _LineWidth(_SelectedWidth(dc));
    if (Y3dp_Prefs.ShowPolygonNormals) {
      glColor4fv(_Slot(dc, Y3DDC_NORMAL_COLOR));
      _Mesh_DrawNormals(mesh, selected);
    }
  }
}

void Y3dModel_DrawTextureMappers(Y3dDrawContext *dc, Y3dGPUContext *, Y3dModel *model)
{
  if (!dc || !model)
    return;
  // Worked out once for the model; when true, the selection of the objects and poly groups no
  // longer matters for the shapes. Hidden objects are still skipped.
  const bool modelSelected = _Y3dGL_InSelectedBranch(model->Node.Selection);
  for (int64_t k = 0; k < model->Objects_Count; k++) {
    Y3dObject *object = model->Objects[k];
    if (!object || !object->Visible)
      continue;
    if (_Y3dGL_IsA(object, Y3dMesh_class)) {
      Y3dMesh *mesh = (Y3dMesh *)object;
      for (int64_t i = 0; i < mesh->PolyGroups_Count; i++)
        if (Y3dPolyGroup *group = mesh->PolyGroups[i];
            group && _ShowsMappers(modelSelected, object, group))
          _GroupMappers(dc, model, object, group);
      // _GroupMappers leaves the width of its last shape in force, so the thin width is set again
      // after each mesh.
      _LineWidth(_ThinWidth(dc));
    } else if (_Y3dGL_IsA(object, Y3dFace_class)) {
      Y3dFace *face = (Y3dFace *)object;
      // A face has a single poly group, and any nonzero Selection of the face is enough; the poly
      // group's own selection is not asked for.
      if (face->PolyGroup && (modelSelected || object->Selection != 0))
        _GroupMappers(dc, model, object, face->PolyGroup);
    }
  }
}
