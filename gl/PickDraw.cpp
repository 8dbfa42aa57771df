// Drawing for picking in GL selection mode: meshes under the names of their
// poly groups, polygons, edges and vertices (behind their own surface as an
// occluder), point sets under their point names, the points themselves as
// filled bitmaps of the pick size, and the whole selection pass of a window
// whose view draws through its view class.
//
// In selection mode a polygon, edge or point wholly outside the clip volume
// makes no hit, and a pick matrix leaves almost every primitive outside: the
// named primitives are first tested against the clip volume on the CPU
// (each vertex's clip-space outcode, with a margin for rounding), and only
// those that may reach it are drawn with their names. The hit records are
// those of drawing everything.
#include "gl/DrawInternals.h"
#include "gl/GLHeaders.h"
#include "gl/PickInternals.h"
#include "gl/PolyGroupDraw.h"
#include "gl/PositionArray.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "y3d/Camera.h"
#include "y3d/Matrix.h"
#include "y3d/Mesh.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "ycore/Log.h"
#include "yapp/Prefs.h"
#include "yapp/Settings.h"
#include "ygl/GeometryDraw.h"
#include "ygl/HierarchyDraw.h"
#include "ygl/PickDraw.h"
#include "ygl/PointBitmaps.h"
#include "ygl/Window.h"
#include "yrender/Renderer.h"

namespace {

// The scratch edge mark of one pick pass: the edge was named already.
constexpr uint16_t kEdgeNamed = Y3DEDGE_NOT_DRAWN;

const float *_VertexPosition(const Y3dVertexGeometry &g, int64_t v)
{
  return (const float *)((const uint8_t *)g.Vertices + v * g.VertexSize);
}

// The clip-volume outcodes of a geometry's vertices under the current GL
// matrices, one byte per vertex (a bit per side of the volume the vertex is
// surely outside); empty outside selection mode, where nothing is culled.
// A primitive whose vertices share a bit lies wholly outside. The buffer is
// kept from pick to pick.
class _ClipCodes {
public:
  // Unless wanted, nothing is computed and nothing culled.
  explicit _ClipCodes(const Y3dVertexGeometry &g, bool wanted = true)
  {
    GLint mode = 0;
    if (wanted)
      glGetIntegerv(GL_RENDER_MODE, &mode);
    if (mode != GL_SELECT || !g.Vertices || g.NumOfVertices <= 0)
      return;
    GLfloat p[16], v[16], m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetFloatv(GL_MODELVIEW_MATRIX, v);
    Y3dMatrix_Mult4x4_3(v, p, m); // the modelview first, then the projection
    std::vector<uint8_t> &codes = _Buffer();
    codes.resize((size_t)g.NumOfVertices);
    for (int64_t i = 0; i < g.NumOfVertices; i++) {
      const float *q = _VertexPosition(g, i);
      float clip[4];
      for (int r = 0; r < 4; r++)
        clip[r] = m[r] * q[0] + m[4 + r] * q[1] + m[8 + r] * q[2] + m[12 + r];
      const float w = clip[3];
      uint8_t code = 0;
      for (int a = 0; a < 3; a++) {
        const float margin = 1e-4f * (fabsf(clip[a]) + fabsf(w)) + 1e-30f;
        code |= (uint8_t)((clip[a] - w > margin) << (2 * a));
        code |= (uint8_t)((-clip[a] - w > margin) << (2 * a + 1));
      }
      codes[(size_t)i] = code;
    }
    data = codes.data();
    count = g.NumOfVertices;
  }
  // Whether vertex v may lie inside; unknown vertices may.
  bool Inside(int64_t v) const { return !data || v < 0 || v >= count || data[v] == 0; }
  bool EdgeMayHit(const Y3dEdge &edge) const
  {
    return !data || (_Code(edge.Start) & _Code(edge.End)) == 0;
  }
  bool PolygonMayHit(const Y3dPolygon &polygon, int32_t nodeSize) const
  {
    if (!data)
      return true;
    const char *nodes = (const char *)polygon.VertexNodes;
    uint8_t common = 0x3F;
    for (int64_t k = 0; nodes && k < polygon.NumOfVertexNodes && common; k++) {
      const int32_t v = _Y3dVertexNode_Index(nodes + k * nodeSize);
      if (v >= 0)
        common &= _Code(v);
    }
    return common == 0;
  }

private:
  const uint8_t *data = nullptr;
  int64_t count = 0;
  uint8_t _Code(int64_t v) const { return v >= 0 && v < count ? data[v] : 0; }
  static std::vector<uint8_t> &_Buffer()
  {
    static std::vector<uint8_t> buffer;
    return buffer;
  }
};

// The edge's two ends in line; false when the edge is hidden or its ends
// are no vertices.
bool _EdgeLine(const Y3dMesh *mesh, const Y3dEdge &edge, float line[6])
{
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  if (edge.Start < 0 || edge.End < 0 || edge.Start >= g.NumOfVertices ||
      edge.End >= g.NumOfVertices)
    return false;
  if (!mesh->ShowAllEdges && !(edge.Flags & Y3DEDGE_VISIBLE))
    return false;
  memcpy(line, _VertexPosition(g, edge.Start), 3 * sizeof(float));
  memcpy(line + 3, _VertexPosition(g, edge.End), 3 * sizeof(float));
  return true;
}

void _DrawEdge(_Y3dGL_PositionArray &array, const Y3dMesh *mesh, const Y3dEdge &edge)
{
  float line[6];
  if (_EdgeLine(mesh, edge, line))
    array.Draw(GL_LINES, line, 2);
}

// A polygon as its triangles, or as one polygon when it has none.
void _DrawPolygon(_Y3dGL_PositionArray &array, const Y3dPolygon &p, int32_t nodeSize,
                  const Y3dVertexGeometry &g, std::vector<float> &positions)
{
  const char *nodes = (const char *)p.VertexNodes;
  if (!nodes || p.NumOfVertexNodes <= 0 || !g.Vertices)
    return;
  positions.clear();
  auto add = [&](int64_t node) {
    const int32_t v = _Y3dVertexNode_Index(nodes + node * nodeSize);
    if (v >= 0 && v < g.NumOfVertices)
      positions.insert(positions.end(), _VertexPosition(g, v), _VertexPosition(g, v) + 3);
  };
  const bool triangles = p.ITriangles && p.ITriangles_Count > 0;
  if (triangles) {
    for (int64_t t = 0; t < 3 * p.ITriangles_Count; t++)
      if (p.ITriangles[t] >= 0 && p.ITriangles[t] < p.NumOfVertexNodes)
        add(p.ITriangles[t]);
  } else {
    for (int64_t k = 0; k < p.NumOfVertexNodes; k++)
      add(k);
  }
  array.Draw(triangles ? GL_TRIANGLES : GL_POLYGON, positions.data(),
             (int64_t)positions.size() / 3);
}

// The edges of one poly group, each drawn once: all under the group's one
// name, so in one call. The line buffer is kept from pick to pick.
void _DrawGroupEdges(const Y3dMesh *mesh, const Y3dPolyGroup *group)
{
  static std::vector<float> lines;
  lines.clear();
  float line[6];
  for (int64_t k = 0; k < group->EdgeIndices_Count; k++) {
    const int64_t e = group->EdgeIndices[k];
    if (e >= 0 && e < mesh->NumOfEdges && _EdgeLine(mesh, mesh->Edges[e], line))
      lines.insert(lines.end(), line, line + 6);
  }
  if (lines.empty())
    return;
  _Y3dGL_PositionArray array;
  array.Draw(GL_LINES, lines.data(), (int64_t)lines.size() / 3);
}

// Whether a poly group has edges: a mesh of one poly group keeps no lists
// per group, its edges are the group's.
bool _HasEdges(const Y3dMesh *mesh, const Y3dPolyGroup *group)
{
  if (mesh->PolyGroups_Count == 1)
    return group && mesh->Edges && mesh->NumOfEdges > 0;
  return group && group->EdgeIndices && group->EdgeIndices_Count > 0;
}

bool _Visible(const Y3dPolyGroup *group) { return group && group->Visible; }

// A wireframe mesh as lines, so that model and object picking hit its edges;
// poly-group names when asked for.
void _DrawPickWireframe(Y3dMesh *mesh, uint32_t pickFlags)
{
  if (!(pickFlags & Y3DITEM_POLYGROUP)) {
    Y3dMesh_DrawEdges(nullptr, mesh, nullptr, nullptr);
    return;
  }
  glPushName(Y3DITEM_POLYGROUP);
  if (mesh->PolyGroups_Count > 1) {
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
      if (_HasEdges(mesh, mesh->PolyGroups[k])) {
        glPushName((GLuint)k);
        _DrawGroupEdges(mesh, mesh->PolyGroups[k]);
        glPopName();
      }
  } else if (mesh->PolyGroups_Count == 1 && _HasEdges(mesh, mesh->PolyGroups[0])) {
    glPushName(0);
    Y3dMesh_DrawEdges(nullptr, mesh, nullptr, nullptr);
    glPopName();
  }
  glPopName();
}

void _DrawPickVertices(const Y3dVertexGeometry &g, int32_t size, const _ClipCodes &clip)
{
  size = _Y3dGL_PickPointSize(size);
  const uint8_t *bitmap = _Y3dGL_FilledPointBits(size);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPushName(Y3DITEM_VERTEX);
  for (int64_t v = 0; g.Vertices && v < g.NumOfVertices; v++) {
    if (!clip.Inside(v))
      continue;
    glPushName((GLuint)v);
    _Y3dGL_BitmapPoint(_VertexPosition(g, v), size, bitmap);
    glPopName();
  }
  glPopName();
}

} // namespace

void _Y3dGL_BitmapPoint(const float position[3], int32_t size, const uint8_t *bitmap)
{
  glRasterPos3fv(position);
  glBitmap(size, size, (float)(size / 2), (float)(size / 2), 0, 0, bitmap);
}

namespace {

void _DrawPickSurface(Y3dMesh *mesh, Y3dGPUContext *gpu, uint8_t polygons, const _ClipCodes &clip)
{
  if (!mesh || mesh->PolyGroups_Count <= 0)
    return;
  if (!polygons) {
    glPushName(Y3DPICK_SURFACE);
    Y3dMesh_DrawConstSolid(mesh, gpu);
    glPopName();
    return;
  }
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  _Y3dGL_PositionArray array;
  static std::vector<float> positions;
  glPushName(Y3DITEM_POLYGON);
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *group = mesh->PolyGroups[k];
    if (!_Visible(group) || group->Polygons_Count <= 0)
      continue;
    _Y3dPolyGroup_GLCulling(group);
    glPushName((GLuint)k);
    for (int64_t p = 0; p < group->Polygons_Count; p++) {
      if (!clip.PolygonMayHit(group->Polygons[p], group->Base.VertexNodeSize))
        continue;
      glPushName((GLuint)p);
      _DrawPolygon(array, group->Polygons[p], group->Base.VertexNodeSize, g, positions);
      glPopName();
    }
    glPopName();
  }
  glPopName();
}

void _DrawPickEdges(Y3dMesh *mesh, const _ClipCodes &clip)
{
  if (!mesh || mesh->PolyGroups_Count <= 0 || !mesh->Edges)
    return;
  const Y3dPolyGroup *only = mesh->PolyGroups_Count == 1 ? mesh->PolyGroups[0] : nullptr;
  const bool meshSelected = mesh->VertexGeometry.Geometry.Object.Selection == 1;
  const bool all =
      only ? _HasEdges(mesh, only) && (only->Selected || meshSelected) : meshSelected;
  _Y3dGL_PositionArray array;
  if (all) {
    glPushName(Y3DITEM_EDGE);
    for (int64_t e = 0; e < mesh->NumOfEdges; e++) {
      if (!clip.EdgeMayHit(mesh->Edges[e]))
        continue;
      glPushName((GLuint)e);
      _DrawEdge(array, mesh, mesh->Edges[e]);
      glPopName();
    }
    glPopName();
    return;
  }
  if (only)
    return;
  // Only the selected poly groups' edges; an edge they share is named once.
  for (int64_t e = 0; e < mesh->NumOfEdges; e++)
    mesh->Edges[e].Flags &= (uint16_t)~kEdgeNamed;
  glPushName(Y3DITEM_EDGE);
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    const Y3dPolyGroup *group = mesh->PolyGroups[k];
    if (!group || !group->Selected || !_HasEdges(mesh, group))
      continue;
    for (int64_t i = 0; i < group->EdgeIndices_Count; i++) {
      const int64_t e = group->EdgeIndices[i];
      if (e < 0 || e >= mesh->NumOfEdges || (mesh->Edges[e].Flags & kEdgeNamed))
        continue;
      mesh->Edges[e].Flags |= kEdgeNamed;
      if (!clip.EdgeMayHit(mesh->Edges[e]))
        continue;
      glPushName((GLuint)e);
      _DrawEdge(array, mesh, mesh->Edges[e]);
      glPopName();
    }
  }
  glPopName();
}

} // namespace

void _MeshDrawPickSurface(Y3dMesh *mesh, Y3dGPUContext *gpu, uint8_t polygons)
{
  if (mesh)
    _DrawPickSurface(mesh, gpu, polygons, _ClipCodes(mesh->VertexGeometry));
}

void _MeshDrawPickEdges(Y3dMesh *mesh)
{
  if (mesh)
    _DrawPickEdges(mesh, _ClipCodes(mesh->VertexGeometry));
}

void Y3dMesh_GLDrawForPick(Y3dGPUContext *gpu, Y3dMesh *mesh, void *, uint32_t displayFlags,
                           uint32_t pickFlags)
{
  if (!mesh)
    return;
  const uint32_t flags =
      mesh->DisplayMode ? (displayFlags & ~kDrawModeBits) | mesh->DisplayMode : displayFlags;
  const bool solid = flags & Y3DDISPLAY_SOLID;
  if (!solid)
    pickFlags &= ~(uint32_t)Y3DITEM_POLYGON;
  // One set of outcodes for the surface, the vertices and the edges, made
  // only when one of them is drawn with its names.
  const _ClipCodes clip(mesh->VertexGeometry,
                        (pickFlags & Y3DITEM_POLYGON) ||
                            ((pickFlags & (Y3DITEM_VERTEX | Y3DITEM_EDGE)) &&
                             mesh->VertexGeometry.GPUData));
  bool surface = true;
  if (pickFlags & Y3DITEM_POLYGON) {
    _DrawPickSurface(mesh, gpu, 1, clip);
  } else if ((pickFlags & Y3DITEM_POLYGROUP) && solid) {
    glPushName(Y3DITEM_POLYGROUP);
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
      if (_Visible(mesh->PolyGroups[k])) {
        glPushName((GLuint)k);
        Y3dPolyGroup_GLDrawConstSolid(mesh, mesh->PolyGroups[k], gpu, nullptr);
        glPopName();
      }
    glPopName();
  } else if ((pickFlags & (Y3DITEM_OBJECT | Y3DITEM_MODEL)) && solid) {
    Y3dMesh_DrawConstSolid(mesh, gpu);
  } else {
    surface = false;
  }
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  if (!g.GPUData)
    return;
  const bool vertices = pickFlags & Y3DITEM_VERTEX, edges = pickFlags & Y3DITEM_EDGE;
  const uint8_t selection = g.Geometry.Object.Selection;
  if ((vertices || edges) && solid && !surface)
    _DrawPickSurface(mesh, gpu, (displayFlags & Y3DDISPLAY_SELECTED) || selection != 0, clip);
  if (vertices) {
    if ((flags & Y3DDISPLAY_SELECTED) ||
        (selection == 2 && Y3dp_DrawMeshVerticesIfPolyGroupIsSelected))
      _DrawPickVertices(g, Y3dp_Prefs.PointSize + 20, clip);
    if (!edges)
      return;
  }
  if (!vertices && !edges) {
    if (!solid)
      _DrawPickWireframe(mesh, pickFlags);
    return;
  }
  _DrawPickEdges(mesh, clip);
}

void Y3dPointSet_GLDrawForPick(Y3dDrawContext *dc, Y3dModel *model, Y3dPointSet *pointSet,
                               uint32_t pickFlags)
{
  if (!dc || !pointSet)
    return;
  if (!(pickFlags & Y3DITEM_VERTEX)) {
    Y3dPointSet_GLDraw(dc, model, pointSet);
    return;
  }
  _DrawPickVertices(pointSet->VertexGeometry, dc->SelectedPointSize + 20,
                    _ClipCodes(pointSet->VertexGeometry));
  char yellow[16] = {}, normal[16] = {};
  YStr_GetYellowCode(yellow);
  YStr_GetNormalColorCode(normal);
  printf("%s() %s:%d  %sIMPLEMENT ME%s\n", "Y3dPointSet_GLDrawForPick", "GL/PointSetDraw",
         __LINE__, yellow, normal);
  fflush(stdout);
}

int Y3dView_GLDrawForPick2D(Y3dWindow *window, Y3dScene *scene, uint32_t pickFlags, int32_t x,
                            int32_t y, int32_t width, int32_t height, void *data, uint32_t *buffer)
{
  if (!window || !buffer || Y3dp_PickBufferSize <= 0)
    return 0;
  glSelectBuffer(Y3dp_PickBufferSize, buffer);
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(0);
  const int32_t viewport[4] = {0, 0, (int32_t)window->Width, (int32_t)window->Height};
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  Y3dGL_CameraPickMatrix(viewport, (float)x + (float)width / 2,
                         (float)viewport[3] - (float)y - (float)height / 2, (float)width,
                         (float)height);
  const Y3dView *view = window->CurrentView;
  const Y3dViewClass *cls = view ? (const Y3dViewClass *)view->Header.Class : nullptr;
  Y3dModel *cameraModel = nullptr;
  Y3dCamera *camera =
      cls && cls->DrawSceneForPick ? Y3dWindow_GetActiveCamera(window, &cameraModel) : nullptr;
  if (camera && cameraModel) {
    Y3dMatrix viewMatrix, viewProjection;
    Y3dMatrix_LoadIdentity(viewMatrix);
    Y3dMatrix_Invert3x4(cameraModel->Node.GlobalMatrix, viewMatrix);
    const float mx = camera->Mag[0], my = camera->Mag[1];
    const float aspect = (float)window->Aspect;
    Y3dMatrix_SetOrtho(camera->ProjectionMatrix, -1 / mx, 1 / mx, -(1 / my) / aspect,
                       (1 / my) / aspect, camera->ZNr, camera->ZFr);
    Y3dMatrix_Mult4x4_3(viewMatrix, camera->ProjectionMatrix, viewProjection);
    if (Y3dRenderer *renderer = Y3dWindow_Renderer(window))
      renderer->LODScale =
          (double)window->Height * tan(camera->FOV * 3.14159265358979 / 180.0 / 2);
    glMultMatrixf(camera->ProjectionMatrix);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(viewMatrix);
    cls->DrawSceneForPick(window, scene, camera, pickFlags, viewMatrix, viewProjection, data);
  }
  glMatrixMode(GL_MODELVIEW);
  return glRenderMode(GL_RENDER);
}
