// The texture view's drawing: the cells of the scene's texture sets, each
// with its texture image behind the wireframe of the polygons in texture
// space, the selected polygons and the points of the chosen cell, the
// outline around each mesh's cells; framing, and the pick drawing that
// names every cell, polygon, edge and point. The wireframe of a cell comes
// from two index lists cached in its mapper (ViewCache2 the positions,
// ViewCache3 and ViewCache4 the unselected and selected edge pairs; the
// scene library clears their validity bits when texture coordinates, the
// mesh's shape or the edge selection change), so that a redraw after a
// camera move does no per-polygon work. ViewCache1 is not used.
//
// Everything a pick pass draws goes through client arrays, never between
// glBegin and glEnd (see gl/PositionArray.h).
#include "TextureViewInternal.h"
#include "../windows/ViewBackground.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "../../gl/DrawInternals.h"
#include "../../gl/GLHeaders.h"
#include "../../gl/PickInternals.h"
#include "../../gl/PositionArray.h"
#include "y3d/Matrix.h"
#include "y3d/Mesh.h"
#include "y3d/Material.h"
#include "y3d/PolyGroup.h"
#include "y3d/SceneImages.h"
#include "y3d/SceneQueries.h"
#include "y3d/Spline.h"
#include "y3d/Texture.h"
#include "y3d/TextureMapper.h"
#include "y3d/VertexNode.h"
#include "yapp/Prefs.h"
#include "yapp/TextureViewDraw.h"
#include "ycore/Color.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ygl/Decorations.h"
#include "ygl/Display.h"
#include "ygl/GLMaterial.h"
#include "ygl/GLTexture.h"
#include "ygl/PointBitmaps.h"
#include "yrender/Rendering.h"

const float Y3dGL_2DTextureModelFrame[4][3] = {
    {0, 1, 0.51f}, {1, 1, 0.51f}, {1, 0, 0.51f}, {0, 0, 0.51f}};
const float Y3dGL_2DTextureModelFrameSTs[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
const float Y3dGL_2DTextureModelFrameVertices[4][3] = {
    {1, 0, 0.5f}, {0, 0, 0.5f}, {0, -1, 0.5f}, {1, -1, 0.5f}};

namespace y3d_texture {

int64_t _CacheBuilds[2] = {0, 0};

namespace {

// Change flags that ask for a redraw: SELECTION, WIREFRAME, CAMERA, FACE,
// MeshSHAPE, MaterialTYPE and TextureMAPPING; and the redraw reason of a
// window that must draw whatever changed.
constexpr uint32_t kRedrawFlags = 0x48A08A;
constexpr uint32_t kRedrawForced = 0x2;
// Mesh flags: one of its models is selected (itself or in a selected
// branch), one of them is locked.
constexpr uint32_t kModelSelected = 0x1000000, kLocked = 0x2000000;
// The depth by which the cells of a model-selected mesh come nearer.
constexpr float kRaised = 100;
// The ST flags: selected, highlighted.
constexpr uint16_t kSTSelected = 0x1, kSTHighlighted = 0x2;
// The validity bits of a mapper's caches.
constexpr uint8_t kPositionsValid = Y3DMAPPERVIEW_CACHE2_VALID,
                  kEdgesValid = Y3DMAPPERVIEW_CACHE4_VALID;

const float kBlack[4] = {0, 0, 0, 1};
const float kWhite[4] = {1, 1, 1, 1};

// What the drawing of one pass reads: the draw context's colours (all
// opaque black without one) and its scale factor.
struct _Look {
  const Y3dDrawContext *Dc;
  float S;
  explicit _Look(const Y3dDrawContext *dc)
      : Dc(dc), S(dc && dc->SSAAFactor > 0 ? (float)dc->SSAAFactor : 1.0f)
  {
  }
  const float *Color(int slot) const { return Dc ? Dc->Colors[slot] : kBlack; }
  int32_t Scale() const { return Dc && Dc->SSAAFactor > 0 ? Dc->SSAAFactor : 1; }
};

// GL refuses widths that are not positive, which leave the last in force.
void _LineWidth(float width)
{
  if (width > 0)
    glLineWidth(width);
}

Y3dObject &_Object(Y3dMesh *mesh) { return mesh->VertexGeometry.Geometry.Object; }

bool _IsMesh(const Y3dObject *object) { return _Y3dGL_IsA(object, Y3dMesh_class); }

// Model-selected and locked, an OR over the mesh's models.
uint32_t _MeshFlags(Y3dMesh *mesh)
{
  uint32_t flags = 0;
  const Y3dObject &o = _Object(mesh);
  for (int64_t i = 0; i < o.Models_Count; i++) {
    const Y3dModel *model = o.Models[i];
    if (!model)
      continue;
    if (_Y3dGL_InSelectedBranch(model->Node.Selection))
      flags |= kModelSelected;
    if (model->Node.Base.Locks_Count > 0)
      flags |= kLocked;
  }
  return flags;
}

Y3dTextureMapper *_Mapper(YObject *const *mappers, int64_t count, int64_t j)
{
  return j >= 0 && j < count ? (Y3dTextureMapper *)mappers[j] : nullptr;
}

// The poly group's own material, else the mesh's drawing material.
Y3dMaterial *_Material(Y3dMesh *mesh, Y3dPolyGroup *group)
{
  return group->Material ? group->Material
                         : Y3dObject_GetDrawingMaterial(nullptr, &_Object(mesh), 1);
}

// Whether the mesh's selection reaches the poly group: the mesh is
// model-selected, wholly selected, or partly with this group selected.
bool _GroupReached(Y3dMesh *mesh, const Y3dPolyGroup *group, uint32_t meshFlags)
{
  const uint8_t s = _Object(mesh).Selection;
  return (meshFlags & kModelSelected) || s == 1 || (s == 2 && group->Selected);
}

// The rows of a poly group, mapper by mapper: one per material texture that
// uses the mapper, else one plain row (texture -1). f(j, m, d) for each in
// row order, d the mapper's displayed texture (the first that uses it with
// its display flag, else the first that uses it; -1 for none).
template <class F> void _ForEachGroupCell(const Y3dPolyGroup *group, const Y3dMaterial *material,
                                          F f)
{
  const int64_t textures = material && group->TextureMapperRefs_Count > 0
                               ? std::min(material->Textures_Count, group->TextureMapperRefs_Count)
                               : 0;
  for (int64_t j = 0; j < group->Base.TextureMappers_Count; j++) {
    const YObject *mapper = group->Base.TextureMappers[j];
    int64_t first = -1, displayed = -1;
    for (int64_t m = 0; mapper && m < textures; m++) {
      if (group->TextureMapperRefs[m] != mapper)
        continue;
      if (first < 0)
        first = m;
      const Y3d2DTexture *t = material->Textures[m];
      if (displayed < 0 && t && t->TextureViewDisplay)
        displayed = m;
    }
    const int64_t d = displayed >= 0 ? displayed : first;
    if (first < 0) {
      f(j, (int64_t)-1, d);
      continue;
    }
    for (int64_t m = first; m < textures; m++)
      if (group->TextureMapperRefs[m] == mapper)
        f(j, m, d);
  }
}

void _NoMapperRefs(const Y3dPolyGroup *group)
{
  if (group->TextureMapperRefs_Count <= 0)
    YDiag(YCodeRed, "<%s> LPolyGroup->TextureMapperRefs.Count is 0",
          _Y3dGL_Name(&group->Base.Header));
}

// The mesh-level "ST" attributes in list order: f(k, attribute, position
// in the list).
template <class F> void _ForEachMeshST(const Y3dVertexGeometry &g, F f)
{
  int64_t k = 0;
  for (int64_t i = 0; g.VertexAttributes && i < g.NumOfVertexAttributes; i++)
    if (Y3dVertexAttribute_IsST(&g.VertexAttributes[i]))
      f(k++, g.VertexAttributes[i], i);
}

// Adds the cell at (x, -2 row) to the box.
void _AddCell(float x, int64_t row, uint8_t *first, float *box, int64_t *count)
{
  const float y0 = -2.0f * (float)row - 1, y1 = -2.0f * (float)row;
  if (*first) {
    box[0] = x, box[1] = y0, box[3] = x + 1, box[4] = y1;
    *first = 0;
  } else {
    box[0] = std::min(box[0], x), box[1] = std::min(box[1], y0);
    box[3] = std::max(box[3], x + 1), box[4] = std::max(box[4], y1);
  }
  (*count)++;
}

// ---- Vertex nodes ----

const char *_Node(const Y3dPolygon &p, int32_t nodeSize, int64_t j)
{
  return (const char *)p.VertexNodes + j * nodeSize;
}

int32_t _VertexIndex(const char *node)
{
  int32_t v;
  memcpy(&v, node, sizeof v);
  return v;
}

bool _IsHole(const char *node) { return _VertexIndex(node) < 0; }

// S and T of an "ST" attribute, copied out of its record: a mesh-level
// attribute follows the vertex's 16-bit flags, so it need not lie on a
// 4-byte boundary.
struct _STValue {
  float S, T;
};
_STValue _ST(const char *record, int64_t offset)
{
  _STValue st;
  memcpy(&st, record + offset, sizeof st);
  return st;
}

uint16_t _STFlags(const char *record, int64_t offset)
{
  uint16_t flags;
  memcpy(&flags, record + offset + Y3D_ST_MARK_OFFSET, sizeof flags);
  return flags;
}

// The wire edges of a polygon: f(j, k, pj, pk) for the edge from node j to
// node k (the next node, or the first of the current loop after a loop's
// last node), pj and pk the nodes' positions counted over the nodes that
// are not hole markers, from base. A hole marker starts a new loop. The
// number of positions the polygon took.
template <class F> int64_t _ForEachWireEdge(const Y3dPolygon &p, int32_t nodeSize, int64_t base,
                                           F f)
{
  int64_t loopStart = 0, loopStartPosition = base, position = base;
  const int64_t n = p.VertexNodes ? p.NumOfVertexNodes : 0;
  for (int64_t j = 0; j < n; j++) {
    if (_IsHole(_Node(p, nodeSize, j))) {
      YDiag(YCodeYellow, "HOLE");
      loopStart = j + 1;
      loopStartPosition = position;
      continue;
    }
    const bool closes = j + 1 >= n || _IsHole(_Node(p, nodeSize, j + 1));
    f(j, closes ? loopStart : j + 1, position, closes ? loopStartPosition : position + 1);
    position++;
  }
  return position - base;
}

// ---- The caches ----

// Makes the block hold bytes bytes, keeping it when the size is unchanged;
// false when memory runs out (the block is then empty).
bool _Resize(Y3dTextureMapperViewCache &cache, int64_t bytes, int64_t count)
{
  if (cache.Data && cache.Count == count)
    return true;
  void *data = bytes > 0 ? realloc(cache.Data, (size_t)bytes) : nullptr;
  if (!data) {
    free(cache.Data);
    cache.Data = nullptr;
    cache.Count = 0;
    return bytes <= 0;
  }
  cache.Data = data;
  cache.Count = count;
  return true;
}

// The positions block of n points (its count their size in bytes); a block
// of another size no longer holds current positions, nor do the edge lists
// that index it.
float *_PositionsFor(Y3dTextureMapper *mapper, int64_t n)
{
  Y3dTextureMapperViewCache &c = mapper->ViewCache2;
  const int64_t bytes = n * 3 * (int64_t)sizeof(float);
  if (c.Count != bytes || !c.Data) {
    mapper->ViewFlags &= (uint8_t)~(kPositionsValid | kEdgesValid);
    if (!_Resize(c, bytes, bytes))
      return nullptr;
  }
  return (float *)c.Data;
}

// A cache's edge pairs as they are gathered, split by selection (kept from
// build to build for their room); Store puts them into the mapper's two
// lists and marks them current.
struct _EdgePairs {
  std::vector<uint32_t> Unselected, Selected;
  static _EdgePairs &Start()
  {
    static _EdgePairs pairs;
    pairs.Unselected.clear();
    pairs.Selected.clear();
    return pairs;
  }
  void Add(bool selected, int64_t a, int64_t b)
  {
    std::vector<uint32_t> &list = selected ? Selected : Unselected;
    list.push_back((uint32_t)a);
    list.push_back((uint32_t)b);
  }
  void Store(Y3dTextureMapper *mapper) const
  {
    _Set(mapper->ViewCache3, Unselected);
    _Set(mapper->ViewCache4, Selected);
    mapper->ViewFlags |= kEdgesValid;
  }
  static void _Set(Y3dTextureMapperViewCache &cache, const std::vector<uint32_t> &pairs)
  {
    const int64_t n = (int64_t)pairs.size() / 2;
    if (_Resize(cache, n * 2 * (int64_t)sizeof(uint32_t), n) && n > 0)
      memcpy(cache.Data, pairs.data(), pairs.size() * sizeof(uint32_t));
  }
};

bool _EdgeSelected(const Y3dEdge *edges, int64_t edgeCount, uint32_t word)
{
  const int64_t e = word & Y3DEDGEINDEX_MASK;
  return edges && e < edgeCount && (edges[e].Flags & Y3DEDGE_SELECTED);
}

// The caches of a poly-group cell: a point per vertex node that is not a
// hole marker, the wire edges of every polygon split by the selection of
// the mesh edge that each first node's "Edge index" names.
void _GroupCache(Y3dTextureMapper *mapper, const Y3dPolyGroup *group, const Y3dEdge *edges,
                 int64_t edgeCount, int32_t nodeSize, int32_t stOffset, int32_t edgeOffset)
{
  // While the positions are current their number is the block's: a redraw
  // after a camera move walks no polygon.
  int64_t n = mapper->ViewCache2.Count / (3 * (int64_t)sizeof(float));
  if (!(mapper->ViewFlags & kPositionsValid) || !mapper->ViewCache2.Data) {
    n = 0;
    for (int64_t i = 0; i < group->Polygons_Count; i++)
      n += std::max<int64_t>(group->Polygons[i].NumOfVertices, 0);
    float *out = _PositionsFor(mapper, n);
    if (!out)
      return;
    _CacheBuilds[0]++;
    int64_t k = 0;
    for (int64_t i = 0; i < group->Polygons_Count; i++) {
      const Y3dPolygon &p = group->Polygons[i];
      for (int64_t j = 0; p.VertexNodes && j < p.NumOfVertexNodes && k < n; j++) {
        const char *node = _Node(p, nodeSize, j);
        if (_IsHole(node))
          continue;
        const _STValue st = _ST(node, stOffset);
        out[3 * k] = st.S, out[3 * k + 1] = st.T, out[3 * k + 2] = 0;
        k++;
      }
    }
    // A polygon whose counts disagree with its nodes leaves points at the origin.
    std::fill(out + 3 * k, out + 3 * n, 0.0f);
    mapper->ViewFlags |= kPositionsValid;
  }
  if (mapper->ViewFlags & kEdgesValid)
    return;
  _CacheBuilds[1]++;
  _EdgePairs &pairs = _EdgePairs::Start();
  int64_t base = 0;
  for (int64_t i = 0; i < group->Polygons_Count; i++) {
    const Y3dPolygon &p = group->Polygons[i];
    base += _ForEachWireEdge(p, nodeSize, base, [&](int64_t j, int64_t, int64_t pj, int64_t pk) {
      if (pj >= n || pk >= n)
        return;
      uint32_t word = Y3DEDGEINDEX_MASK;
      if (edgeOffset >= 0)
        memcpy(&word, _Node(p, nodeSize, j) + edgeOffset, sizeof word);
      pairs.Add(_EdgeSelected(edges, edgeCount, word), pj, pk);
    });
  }
  pairs.Store(mapper);
}

// The caches of a mesh-level cell: a point per mesh vertex from the
// attribute, an edge pair per mesh edge.
void _MeshCache(Y3dTextureMapper *mapper, Y3dMesh *mesh, const YResource &attribute)
{
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  const int64_t n = g.Vertices ? g.NumOfVertices : 0;
  float *out = _PositionsFor(mapper, n);
  if (!out)
    return;
  if (!(mapper->ViewFlags & kPositionsValid)) {
    _CacheBuilds[0]++;
    for (int64_t v = 0; v < n; v++) {
      const _STValue st = _ST((const char *)g.Vertices + v * g.VertexSize, attribute.Offset);
      out[3 * v] = st.S, out[3 * v + 1] = st.T, out[3 * v + 2] = 0;
    }
    mapper->ViewFlags |= kPositionsValid;
  }
  if (mapper->ViewFlags & kEdgesValid)
    return;
  _CacheBuilds[1]++;
  _EdgePairs &pairs = _EdgePairs::Start();
  for (int64_t e = 0; mesh->Edges && e < mesh->NumOfEdges; e++) {
    const Y3dEdge &edge = mesh->Edges[e];
    if (edge.Start < 0 || edge.End < 0 || edge.Start >= n || edge.End >= n)
      continue;
    pairs.Add(edge.Flags & Y3DEDGE_SELECTED, edge.Start, edge.End);
  }
  pairs.Store(mapper);
}

// ---- Drawing pieces ----

// The cell outline as a line loop three line widths wide.
void _CellOutline(const _Look &look)
{
  _Y3dGL_PositionArray array;
  _LineWidth(Y3dp_Prefs.LineWidth * look.S * 3);
  array.Draw(GL_LINE_LOOP, &Y3dGL_2DTextureModelFrame[0][0], 4);
  _LineWidth(Y3dp_Prefs.LineWidth * look.S);
}

// The whole cell as a filled polygon of the outline's points.
void _FilledCell()
{
  _Y3dGL_PositionArray array;
  array.Draw(GL_POLYGON, &Y3dGL_2DTextureModelFrame[0][0], 4);
}

void _PushNames(uint32_t kind, int64_t attribute, int64_t mapper, int64_t texture)
{
  for (int64_t name : {(int64_t)kind, attribute, mapper, texture})
    glPushName((GLuint)name);
}

void _PopNames(int n)
{
  for (int i = 0; i < n; i++)
    glPopName();
}

void _MapperDrawEdges(Y3dTextureMapper *mapper, const Y3dDrawContext *dc, uint8_t pick,
                      const float *unselectedColor, const float *selectedColor);

// The (S, T, 0) points of a polygon's fill: its triangles when it has
// them, else its nodes that are not hole markers (drawn as one polygon).
bool _PolygonFill(const Y3dPolygon &p, int32_t nodeSize, int32_t stOffset,
                  std::vector<float> &out)
{
  out.clear();
  auto put = [&](int64_t j) {
    const _STValue st = _ST(_Node(p, nodeSize, j), stOffset);
    out.insert(out.end(), {st.S, st.T, 0.0f});
  };
  if (!p.VertexNodes)
    return false;
  if (p.ITriangles && p.ITriangles_Count > 0) {
    for (int64_t i = 0; i < 3 * p.ITriangles_Count; i++) {
      const int64_t j = p.ITriangles[i];
      if (j < 0 || j >= p.NumOfVertexNodes || _IsHole(_Node(p, nodeSize, j)))
        return out.clear(), false;
      put(j);
    }
    return true;
  }
  for (int64_t j = 0; j < p.NumOfVertexNodes; j++)
    if (!_IsHole(_Node(p, nodeSize, j)))
      put(j);
  return false;
}

// The polygons filled at their texture coordinates: all of them under a
// name each (picking), or the selected ones (drawing: the triangles of all
// in one call).
void _FillPolygons(const Y3dPolyGroup *group, int32_t nodeSize, int32_t stOffset, bool pick)
{
  static std::vector<float> points, triangles;
  triangles.clear();
  _Y3dGL_PositionArray array;
  if (pick)
    glPushName(0);
  for (int64_t i = 0; i < group->Polygons_Count; i++) {
    const Y3dPolygon &p = group->Polygons[i];
    if (!pick && !(p.Flags & Y3DPOLYGON_SELECTED))
      continue;
    const bool triangulated = _PolygonFill(p, nodeSize, stOffset, points);
    if (pick) {
      glLoadName((GLuint)i);
      array.Draw(triangulated ? GL_TRIANGLES : GL_POLYGON, points.data(),
                 (int64_t)points.size() / 3);
    } else if (triangulated) {
      triangles.insert(triangles.end(), points.begin(), points.end());
    } else if (points.size() >= 9) {
      array.Draw(GL_POLYGON, points.data(), (int64_t)points.size() / 3);
    }
  }
  if (pick)
    glPopName();
  if (!triangles.empty())
    array.Draw(GL_TRIANGLES, triangles.data(), (int64_t)triangles.size() / 3);
}

// The points of a cell's vertex nodes as square bitmaps: flagged (vertex
// bit 0x4 or ST highlighted) and selected (either selected) points in the
// selected size, the others in the normal size. Picking names each by its
// polygon and its node's position.
void _Points(Y3dMesh *mesh, const Y3dPolyGroup *group, const void *vertices, int32_t stride,
             int32_t nodeSize, int32_t stOffset, const _Look &look, bool pick)
{
  const int32_t normal = _Y3dGL_PointSize(Y3dp_Prefs.PointSize, look.Scale());
  const int32_t chosen = _Y3dGL_PointSize(Y3dp_Prefs.SelectedPointSize, look.Scale());
  const int64_t numOfVertices = vertices ? mesh->VertexGeometry.NumOfVertices : 0;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // The points lie at the depth of the wireframe and the fills they mark.
  GLint depthFunc = GL_LESS;
  glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
  glDepthFunc(GL_LEQUAL);
  const float *current = nullptr;
  if (pick)
    glPushName(0), glPushName(0);
  for (int64_t i = 0; i < group->Polygons_Count; i++) {
    const Y3dPolygon &p = group->Polygons[i];
    if (pick) {
      glPopName();
      glLoadName((GLuint)i);
      glPushName(0);
    }
    for (int64_t j = 0; p.VertexNodes && j < p.NumOfVertexNodes; j++) {
      const char *node = _Node(p, nodeSize, j);
      const int32_t v = _VertexIndex(node);
      if (v < 0)
        continue;
      uint16_t vertexFlags = 0;
      if (v < numOfVertices)
        memcpy(&vertexFlags, (const char *)vertices + (int64_t)v * stride + Y3DVERTEX_FLAGS_OFFSET,
               sizeof vertexFlags);
      const _STValue st = _ST(node, stOffset);
      const uint16_t stFlags = _STFlags(node, stOffset);
      const float *color = look.Color(Y3DDC_VERTEX_COLOR);
      int32_t size = normal;
      if ((vertexFlags & Y3DVERTEX_MARK) || (stFlags & kSTHighlighted))
        color = look.Color(Y3DDC_HIGHLIGHTED_POINT_COLOR), size = chosen;
      else if ((vertexFlags & Y3DVERTEX_SELECTED) || (stFlags & kSTSelected))
        color = look.Color(Y3DDC_SELECTED_POINT_COLOR), size = chosen;
      if (pick) {
        glLoadName((GLuint)j);
      } else if (color != current) {
        glColor4fv(color);
        current = color;
      }
      const float position[3] = {st.S, st.T, 0};
      _Y3dGL_BitmapPoint(position, size, _Y3dGL_FilledPointBits(size));
    }
  }
  if (pick)
    glPopName(), glPopName();
  glDepthFunc((GLenum)depthFunc);
}

// Every wire edge of the cell under its polygon's number and its first
// node's position, the closing edge of a loop named by its last node.
void _PickEdges(const Y3dPolyGroup *group, int32_t nodeSize, int32_t stOffset)
{
  _Y3dGL_PositionArray array;
  glPushName(0);
  glPushName(0);
  for (int64_t i = 0; i < group->Polygons_Count; i++) {
    const Y3dPolygon &p = group->Polygons[i];
    glPopName();
    glLoadName((GLuint)i);
    glPushName(0);
    _ForEachWireEdge(p, nodeSize, 0, [&](int64_t j, int64_t k, int64_t, int64_t) {
      const _STValue a = _ST(_Node(p, nodeSize, j), stOffset);
      const _STValue b = _ST(_Node(p, nodeSize, k), stOffset);
      const float line[6] = {a.S, a.T, 0, b.S, b.T, 0};
      glLoadName((GLuint)j);
      array.Draw(GL_LINES, line, 2);
    });
  }
  glPopName();
  glPopName();
}

// Draws or picks one poly-group cell under the cell's matrix: (S, T) at
// (S, -T) of the cell.
void _Mapper_Draw(Y3dMesh *mesh, Y3dPolyGroup *group, int64_t attributeIndex, int64_t mapperIndex,
                  int64_t textureIndex, const void *vertices, int32_t vertexStride,
                  const Y3dEdge *edges, int64_t edgeCount, int32_t nodeSize, int32_t stOffset,
                  int32_t edgeOffset, const Y3dDrawContext *dc, uint32_t meshFlags,
                  uint8_t highlighted, uint8_t displayed, uint8_t pick, uint16_t selectionMode,
                  uint32_t pickMask)
{
  Y3dTextureMapper *mapper =
      _Mapper(group->Base.TextureMappers, group->Base.TextureMappers_Count, mapperIndex);
  if (!mapper || stOffset < 0)
    return;
  const _Look look(dc);
  _GroupCache(mapper, group, edges, edgeCount, nodeSize, stOffset, edgeOffset);
  const bool points = displayed && highlighted;
  if (!pick) {
    const uint8_t s = _Object(mesh).Selection;
    const float *p = !highlighted ? look.Color((meshFlags & kLocked) ? Y3DDC_LOCKED_ITEM_COLOR
                                                                     : Y3DDC_WIRE_COLOR)
                     : (meshFlags & kModelSelected) ? look.Color(Y3DDC_BRANCH_WIRE_COLOR)
                     : (s == 1 || (s == 2 && group->Selected))
                         ? look.Color(Y3DDC_COMPONENT_SELECTION_COLOR)
                         : look.Color(Y3DDC_WIRE_COLOR);
    float dimmed[4];
    Yc_GainRGBAf(p, dimmed, 0.95f);
    glColor4fv(dimmed);
    _CellOutline(look);
    glColor4fv(p);
    _MapperDrawEdges(mapper, dc, 0, p, look.Color(Y3DDC_SELECTED_EDGE_COLOR));
    if (highlighted) {
      glDisable(GL_CULL_FACE);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glColor4fv(look.Color(Y3DDC_SELECTED_POLYGON_COLOR));
      glDisable(GL_LIGHTING);
      _FillPolygons(group, nodeSize, stOffset, false);
      glDisable(GL_BLEND);
    }
    if (points)
      _Points(mesh, group, vertices, vertexStride, nodeSize, stOffset, look, false);
    return;
  }
  const bool edgesWanted = (pickMask & Y3DITEM_EDGE) && highlighted;
  if (selectionMode != 2 || (!(pickMask & Y3DITEM_POLYGROUP) && !edgesWanted)) {
    _PushNames(Y3DITEM_EDGE, attributeIndex, mapperIndex, textureIndex);
    _FilledCell();
    _PopNames(4);
  } else {
    _CellOutline(look);
    _PushNames(Y3DITEM_EDGE, attributeIndex, mapperIndex, textureIndex);
    if (edgesWanted)
      _PickEdges(group, nodeSize, stOffset);
    else
      _MapperDrawEdges(mapper, nullptr, 1, kBlack, kBlack);
    _PopNames(4);
  }
  if (selectionMode == 2 && highlighted && (pickMask & Y3DITEM_POLYGON)) {
    glDisable(GL_CULL_FACE);
    _PushNames(Y3DITEM_POLYGON, attributeIndex, mapperIndex, textureIndex);
    _FillPolygons(group, nodeSize, stOffset, true);
    _PopNames(4);
  }
  if (points && (pickMask & Y3DITEM_VERTEX)) {
    _PushNames(Y3DITEM_VERTEX, attributeIndex, mapperIndex, textureIndex);
    _Points(mesh, group, vertices, vertexStride, nodeSize, stOffset, look, true);
    _PopNames(4);
  }
}

// A mapper's cached wireframe: the unselected pairs in the line width, the
// selected ones in the selected line width, one indexed draw each.
void _MapperDrawEdges(Y3dTextureMapper *mapper, const Y3dDrawContext *dc, uint8_t pick,
                      const float *unselectedColor, const float *selectedColor)
{
  const float *positions = (const float *)mapper->ViewCache2.Data;
  if (!positions)
    return;
  const _Look look(dc);
  _Y3dGL_PositionArray array;
  glVertexPointer(3, GL_FLOAT, 3 * sizeof(float), positions);
  struct {
    const Y3dTextureMapperViewCache &Pairs;
    const float *Color;
    float Width;
  } lists[] = {{mapper->ViewCache3, unselectedColor, Y3dp_Prefs.LineWidth},
               {mapper->ViewCache4, selectedColor, Y3dp_Prefs.LineWidthSelected}};
  for (const auto &l : lists) {
    if (l.Pairs.Count <= 0 || !l.Pairs.Data)
      continue;
    if (!pick)
      glColor4fv(l.Color);
    _LineWidth(l.Width * look.S);
    glDrawElements(GL_LINES, (GLsizei)(2 * l.Pairs.Count), GL_UNSIGNED_INT, l.Pairs.Data);
  }
}

// The cell's matrix: translated to (x, y, z); with flip, (S, T, 0) is then
// drawn at (S, -T, 1) of the cell.
void _CellMatrix(float x, float y, float z, bool flip)
{
  glPushMatrix();
  glTranslatef(x, y, z);
  if (flip) {
    glTranslatef(0, 0, 1);
    glScalef(1, -1, 1);
  }
}

// The texture image of a cell at depth 0.5, bound with its mapper.
void _DrawImage(Y3dScene *scene, Y3d2DTexture *texture, Y3dTextureMapper *mapper)
{
  if (!texture)
    return;
  Y3dScene_TextureImageLoad(scene, texture, Y3dp_Prefs.TexturePath, 0, nullptr,
                            Y3dp_Prefs.CurrentFrame);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  Y3dTexture_GLSetup(texture, mapper, scene);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glColor4fv(kWhite);
  glBegin(GL_POLYGON);
  for (int i = 0; i < 4; i++) {
    glTexCoord2fv(Y3dGL_2DTextureModelFrameSTs[i]);
    glVertex3fv(Y3dGL_2DTextureModelFrameVertices[i]);
  }
  glEnd();
  _Y3dGL_TextureTargetsOff();
}

// The outline around all the mesh's cells, with curved corners, kept in
// the mesh's display data.
void _DrawMeshOutline(Y3dMesh *mesh, float x, uint32_t meshFlags,
                      const _Look &look);

// The mesh-level column at x.
void _DrawMeshColumn(Y3dMesh *mesh, float x, float z, uint32_t meshFlags,
                     const _Look &look, bool pick, uint16_t selectionMode, uint32_t pickMask)
{
  Y3dVertexGeometry &g = mesh->VertexGeometry;
  const uint8_t s = _Object(mesh).Selection;
  const bool locked = meshFlags & kLocked;
  if (pick)
    glPushName((GLuint)-1);
  _ForEachMeshST(g, [&](int64_t k, const YResource &attribute, int64_t position) {
    _CellMatrix(x, -2.0f * (float)k, z, true);
    if (Y3dTextureMapper *mapper = _Mapper(g.TextureMappers, g.TextureMappers_Count, k)) {
      const bool r = mapper->Byte1 != 0;
      const int slot = (meshFlags & kModelSelected) ? (r ? Y3DDC_BRANCH_WIRE_COLOR
                                                         : locked ? Y3DDC_LOCKED_ITEM_COLOR
                                                                  : Y3DDC_WIRE_COLOR)
                       : s == 1 ? (r ? Y3DDC_SEL_GEO_WIRE_COLOR
                                     : locked ? Y3DDC_LOCKED_ITEM_COLOR : Y3DDC_WIRE_COLOR)
                       : locked ? Y3DDC_LOCKED_ITEM_COLOR
                       : r      ? Y3DDC_SEL_GEO_WIRE_COLOR
                                : Y3DDC_WIRE_COLOR;
      const bool edgeMask = r && (pickMask & Y3DITEM_EDGE);
      const bool takesPart = !pick || (pickMask & Y3DITEM_POLYGROUP) || edgeMask;
      if (takesPart) {
        _MeshCache(mapper, mesh, attribute);
        const float *color = look.Color(slot);
        if (!pick) {
          float dimmed[4];
          Yc_GainRGBAf(color, dimmed, 0.95f);
          glColor4fv(dimmed);
        }
        _CellOutline(look);
        if (!pick) {
          glColor4fv(color);
          _MapperDrawEdges(mapper, look.Dc, 0, color, look.Color(Y3DDC_SELECTED_EDGE_COLOR));
        } else if ((pickMask & Y3DITEM_POLYGROUP) && !edgeMask) {
          _PushNames(Y3DITEM_EDGE, position, k, 0);
          if (selectionMode == 2 || r)
            _MapperDrawEdges(mapper, nullptr, 1, kBlack, kBlack);
          else
            _FilledCell();
          _PopNames(4);
        }
      }
    }
    glPopMatrix();
  });
  if (pick)
    glPopName();
}

// The poly-group columns from x; the column position after them.
float _DrawGroupColumns(Y3dScene *scene, Y3dMesh *mesh, float x, float z,
                        uint32_t meshFlags, const _Look &look, bool pick, uint16_t selectionMode,
                        uint32_t pickMask)
{
  Y3dVertexGeometry &g = mesh->VertexGeometry;
  for (int64_t i = 0; i < mesh->PolyGroups_Count; i++) {
    Y3dPolyGroup *group = mesh->PolyGroups[i];
    if (!group || group->Base.TextureMappers_Count <= 0)
      continue;
    if (pick)
      glPushName((GLuint)i);
    Y3dMaterial *material = _Material(mesh, group);
    _NoMapperRefs(group);
    const bool reached = _GroupReached(mesh, group, meshFlags);
    const int32_t edgeOffset =
        Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_EdgeIndex, 0);
    int64_t row = 0;
    _ForEachGroupCell(group, material, [&](int64_t j, int64_t m, int64_t d) {
      Y3dTextureMapper *mapper = (Y3dTextureMapper *)group->Base.TextureMappers[j];
      const uint8_t h = reached && mapper && mapper->Byte1;
      const int64_t a =
          Y3dVertexNodeAttribute_GetIndex(&group->Base.VertexNodeAttributes, Y3dVtxAttribute_ST,
                                          (int32_t)j);
      const int32_t o =
          Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_ST, (int32_t)j);
      _CellMatrix(x, -2.0f * (float)row++, z, false);
      if (!pick && m >= 0)
        _DrawImage(scene, material->Textures[m], mapper);
      glTranslatef(0, 0, 1);
      glScalef(1, -1, 1);
      _Mapper_Draw(mesh, group, a, j, m, g.Vertices, g.VertexSize, mesh->Edges, mesh->NumOfEdges,
                   group->Base.VertexNodeSize, o, edgeOffset, look.Dc, meshFlags, h,
                   (uint8_t)(h && (m < 0 || m == d)), pick, selectionMode, pickMask);
      glPopMatrix();
    });
    if (row > 0)
      x += 2;
    glDisable(GL_ALPHA_TEST);
    if (pick)
      glPopName();
  }
  return x;
}

// Gives every poly group the "Edge index" attribute; when one had to get
// it, the mesh's edge indices are filled in.
void _EnsureEdgeIndices(Y3dMesh *mesh)
{
  bool added = false;
  for (int64_t i = 0; i < mesh->PolyGroups_Count; i++)
    if (mesh->PolyGroups[i] && Y3dPolyGroup_VertexAttributeAdd(mesh->PolyGroups[i], nullptr,
                                                               Y3dVtxAttribute_EdgeIndex, 0,
                                                               nullptr) == 0)
      added = true;
  if (added)
    Y3dMesh_CreateWingedEdgesFromEdges(mesh, 1);
}

int64_t _ObjectBBox(Y3dObject *object, int32_t what, uint8_t *first, float *box, int64_t *count,
                    int64_t x);

// Draws (pick false) or picks one mesh's cells from column x; the column
// position after it.
int64_t _DrawGeometry(Y3dScene *scene, Y3dObject *object, const float *viewMatrix,
                      const Y3dDrawContext *dc, uint8_t pick, uint16_t selectionMode, int64_t x,
                      uint32_t pickMask)
{
  glPushMatrix();
  glLoadMatrixf(viewMatrix);
  if (!_IsMesh(object)) {
    glPopMatrix();
    return x;
  }
  Y3dMesh *mesh = (Y3dMesh *)object;
  const uint32_t meshFlags = _MeshFlags(mesh);
  const _Look look(dc);
  if (!pick)
    _DrawMeshOutline(mesh, (float)x, meshFlags, look);
  _EnsureEdgeIndices(mesh);
  const float z = (meshFlags & kModelSelected) ? kRaised : 0;
  float column = (float)x;
  if (mesh->VertexGeometry.TextureMappers_Count > 0) {
    _DrawMeshColumn(mesh, column, z, meshFlags, look, pick, selectionMode, pickMask);
    column += 2;
  }
  column = _DrawGroupColumns(scene, mesh, column, z, meshFlags, look, pick, selectionMode,
                             pickMask);
  glPopMatrix();
  return (int64_t)column;
}

void _DrawMeshOutline(Y3dMesh *mesh, float x, uint32_t meshFlags,
                      const _Look &look)
{
  Y3dVertexGeometryGPUData *data = mesh->VertexGeometry.GPUData;
  if (!data)
    return;
  uint8_t first = 1;
  float box[6] = {0, 0, 0, 0, 0, 0};
  int64_t cells = 0;
  _ObjectBBox(&_Object(mesh), 15, &first, box, &cells, 0);
  if (cells <= 0)
    return;
  int count = 0;
  float *points = Y3d_RectangleSetPoints(5, nullptr, &count, box[0] - 0.2f, box[1] - 0.2f,
                                         box[3] + 0.2f, box[4] + 0.2f, 0, 0.2f, 0.1f);
  free(data->Array2);
  data->Array2 = points;
  data->Array2_Count = points ? count : 0;
  if (!points)
    return;
  const uint8_t s = _Object(mesh).Selection;
  const int slot = (meshFlags & kLocked)          ? Y3DDC_LOCKED_ITEM_COLOR
                   : (meshFlags & kModelSelected) ? Y3DDC_BRANCH_WIRE_COLOR
                   : s == 2                       ? Y3DDC_COMPONENT_SELECTION_COLOR
                   : s == 1                       ? Y3DDC_SEL_GEO_WIRE_COLOR
                                                  : Y3DDC_WIRE_COLOR;
  glColor4fv(look.Color(slot));
  _CellMatrix(x, 0, 0, false);
  _LineWidth(Y3dp_Prefs.LineWidth * 4 * look.S);
  {
    _Y3dGL_PositionArray array;
    array.Draw(GL_LINE_LOOP, points, count);
  }
  _LineWidth(Y3dp_Prefs.LineWidth * look.S);
  glPopMatrix();
}

// Adds the object's cells (what 15: all; bit 0: the selected ones) to the
// box and the count; the column position after the object.
int64_t _ObjectBBox(Y3dObject *object, int32_t what, uint8_t *first, float *box, int64_t *count,
                    int64_t x)
{
  if (!_IsMesh(object)) {
    if (_Y3dGL_IsA(object, Y3dFace_class))
      YDiag(YCodeYellow, "IMPLEMENT ME Y3dFace");
    else if (object)
      YDiag(YCodeYellow, "%s", object->Header.Class ? object->Header.Class->Name : "");
    return x;
  }
  Y3dMesh *mesh = (Y3dMesh *)object;
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  const bool all = what == 15, selected = !all && (what & 1);
  const uint8_t s = object->Selection;
  const uint32_t meshFlags = _MeshFlags(mesh);
  if (g.TextureMappers_Count > 0) {
    if (all || (selected && (s == 1 || s == 2)))
      _ForEachMeshST(g, [&](int64_t k, const YResource &, int64_t) {
        const Y3dTextureMapper *mapper = _Mapper(g.TextureMappers, g.TextureMappers_Count, k);
        if (all || !mapper || mapper->Byte1)
          _AddCell((float)x, k, first, box, count);
      });
    x += 2;
  }
  for (int64_t i = 0; i < mesh->PolyGroups_Count; i++) {
    Y3dPolyGroup *group = mesh->PolyGroups[i];
    if (!group || group->Base.TextureMappers_Count <= 0)
      continue;
    if (all || (selected && (s == 1 || (s == 2 && group->Selected)))) {
      _NoMapperRefs(group);
      const bool reached = _GroupReached(mesh, group, meshFlags);
      int64_t row = 0;
      _ForEachGroupCell(group, _Material(mesh, group), [&](int64_t j, int64_t m, int64_t d) {
        const Y3dTextureMapper *mapper = (const Y3dTextureMapper *)group->Base.TextureMappers[j];
        const bool h = reached && mapper && mapper->Byte1;
        if (all || (h && (m < 0 || m == d)))
          _AddCell((float)x, row, first, box, count);
        row++;
      });
    }
    x += 2;
  }
  return x;
}

// The scene's meshes in their listing order (no references); the count.
int64_t _Meshes(Y3dScene *scene, Y3dObject ***list)
{
  int64_t count = 0, allocated = 0;
  *list = nullptr;
  if (!scene)
    return 0;
  Y3dScene_GetObjects(scene, 0x100000, 0, 0, list, &count, &allocated);
  return *list ? count : 0;
}

} // namespace

int64_t _SelectionBBox(Y3dScene *scene, int32_t what, float *box)
{
  if (!box)
    return 0;
  Y3dObject **meshes = nullptr;
  const int64_t n = _Meshes(scene, &meshes);
  uint8_t first = 1;
  int64_t count = 0, x = 0;
  float b[6];
  memcpy(b, box, sizeof b);
  for (int64_t i = 0; i < n; i++) {
    Y3dMesh *mesh = _IsMesh(meshes[i]) ? (Y3dMesh *)meshes[i] : nullptr;
    const int32_t w = mesh && (_MeshFlags(mesh) & kModelSelected) ? 15 : what;
    x = _ObjectBBox(meshes[i], w, &first, b, &count, x);
  }
  free(meshes);
  if (count > 0) {
    box[0] = b[0], box[1] = b[1], box[3] = b[3], box[4] = b[4];
  }
  return count;
}

int32_t _DrawScene(Y3dWindow *window, Y3dDrawContext *context, Y3dScene *scene,
                   Y3dCamera *camera, Y3dModel *cameraModel, uint32_t changeFlags,
                   uint32_t redrawReasons)
{
  if (!(changeFlags & kRedrawFlags) && !(redrawReasons & kRedrawForced))
    return YRES_NOTHING_TO_DO;
  if (!window || !camera || !cameraModel)
    return YRES_NOTHING_TO_DO;
  Y3dGL_ViewDrawInit(window);
  Y3dMatrix view, projection;
  Y3dMatrix_LoadIdentity(view);
  Y3dMatrix_Invert3x4(cameraModel->Node.GlobalMatrix, view);
  _ClearToViewBackground();
  const float m = camera->Mag[0], a = (float)window->Aspect;
  Y3dMatrix_SetOrtho(projection, -1 / m, 1 / m, -(1 / m) / a, (1 / m) / a, camera->ZNr,
                     camera->ZFr);
  memcpy(camera->ProjectionMatrix, projection, sizeof projection);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(view);
  Y3dWindow_DrawGrid(window, nullptr, camera, cameraModel, context, 0);
  Y3dObject **meshes = nullptr;
  const int64_t n = _Meshes(scene, &meshes);
  if (n <= 0) {
    free(meshes);
    return 0;
  }
  _Y3dGL_TextureTargetsOff();
  glDisable(GL_LIGHTING);
  int64_t x = 0;
  for (int64_t i = 0; i < n; i++)
    x = _DrawGeometry(scene, meshes[i], view, context, 0, 0, x, 0);
  free(meshes);
  return 0;
}

void _DrawSceneForPick(Y3dWindow *window, Y3dScene *scene, Y3dCamera *, uint32_t pickMask,
                       const float *viewMatrix, const float *, void *data)
{
  if (!window)
    return;
  Y3dGL_ViewDrawInit(window);
  const _MeshList *list = (const _MeshList *)data;
  if (!Y3dpWindow_Cast(window) || !list || !list->Objects || list->Count <= 0 || !viewMatrix)
    return;
  const Y3dTextureView *view = _ViewOf(window);
  const uint16_t mode = view ? view->SelectionMode : 1;
  int64_t x = 0;
  for (int64_t i = 0; i < list->Count; i++) {
    glLoadName((GLuint)i);
    x = _DrawGeometry(scene, list->Objects[i], viewMatrix, nullptr, 1, mode, x, pickMask);
  }
}

} // namespace y3d_texture
