// Triangulation for rendering: the triangles that a poly group's polygons
// already carry, copied out into self-contained render triangles with
// world-space corners, the face normal and per corner a vertex block of
// normal, tangent, colour and texture-coordinate slots. Large poly groups
// are filled on worker threads, each claiming runs of polygons.
#include "accel/RenderShapes.h"

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/ObjectList.h"
#include "ycore/ResourceList.h"
#include "ycore/Result.h"
#include "ycore/ThreadJobs.h"
#include "y3d/TextureMapper.h"
#include "y3d/VertexNode.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int64_t kThreadedFrom = 8192; // polygons
constexpr int64_t kClaim = 256;         // polygons per claim of a thread
// Vertex-block layout: normal, tangent, colour (4 floats), then the slots.
constexpr int32_t kNormalAt = 0, kTangentAt = 12, kColorAt = 24, kSlotsAt = 40;
constexpr int64_t kMaxSlots = (Y3DRTRIANGLE_VERTEX_BLOCK_SIZE - kSlotsAt) / Y3D_ST_SIZE;

enum NormalSource { FACETED, NODE_NORMALS, VERTEX_NORMALS };

// Where one attribute lies in the nodes and in the vertices (-1: absent).
struct Attribute {
  int32_t Node = -1, Vertex = -1;
  bool Present() const { return Node >= 0 || Vertex >= 0; }
};

// A colour attribute also needs its element type to be read as floats.
struct ColorAttribute : Attribute {
  bool NodeBytes = false, VertexBytes = false;
};

struct TriangulateJob {
  Y3dPolyGroup *Group;
  Y3dRPolyGroup *RGroup;
  int CopyPositions;
  const uint8_t *Vertices;        // the records in use: a world-space copy or the geometry's
  const uint8_t *OwnVertices;     // the geometry's own: the copy leaves colours out
  const float *NormalMatrix;
  int64_t FirstIndex;
  int Prepare;
  int32_t VertexSize;
  const int64_t *Starts;          // per polygon: its first triangle
  int Order[3];
  NormalSource Normals;
  Attribute Normal, Tangent, ST;
  ColorAttribute Color;
  int64_t Slots, NodeSlots;       // slots filled, of which from the nodes
  Y3dRTriangle *Triangles;
};

// Whether an attribute's elements are bytes (colours as 0 .. 255).
bool _IsBytes(const YResource *attribute)
{
  return attribute && (attribute->Type & YRESTYPE_BASE_MASK) == YRESTYPE_UINT8;
}

void _ReadColor(const uint8_t *at, bool bytes, float *rgba)
{
  if (bytes)
    for (int k = 0; k < 4; k++)
      rgba[k] = at[k] * (1.0f / 255.0f);
  else
    memcpy(rgba, at, 4 * sizeof(float));
}

int64_t _TrianglesOf(const Y3dPolygon *p)
{
  return p->NumOfVertices == 3 ? 1 : std::max<int64_t>(p->ITriangles_Count, 0);
}

// One render triangle from the polygon's nodes at the three positions.
void _FillTriangle(const TriangulateJob &job, Y3dPolygon *p, const int64_t node[3],
                   Y3dRTriangle *t, int64_t index)
{
  const int32_t nodeSize = job.Group->Base.VertexNodeSize;
  const float *m = job.NormalMatrix;
  float faceNormal[3];
  _Y3dRenderShapes_TransformNormal(m, p->Normal, faceNormal);
  memcpy(t->faceNormal, faceNormal, sizeof faceNormal);
  for (int j = 0; j < 3; j++) {
    const uint8_t *n = (const uint8_t *)p->VertexNodes + node[j] * nodeSize;
    uint32_t vertexIndex;
    memcpy(&vertexIndex, n, sizeof vertexIndex);
    const int64_t vertexAt = (int64_t)vertexIndex * job.VertexSize;
    const uint8_t *v = job.Vertices + vertexAt;
    const int corner = job.Order[j];
    uint8_t *block = t->vertexData + corner * Y3DRTRIANGLE_VERTEX_BLOCK_SIZE;
    if (job.CopyPositions)
      memcpy(t->vertices[corner], v, 3 * sizeof(float));
    // Normals.
    float *normal = (float *)(block + kNormalAt);
    switch (job.Normals) {
    case FACETED: memcpy(normal, faceNormal, sizeof faceNormal); break;
    case NODE_NORMALS: _Y3dRenderShapes_TransformNormal(m, n + job.Normal.Node, normal); break;
    case VERTEX_NORMALS: memcpy(normal, v + job.Normal.Vertex, 3 * sizeof(float)); break;
    }
    // Tangents.
    if (job.Tangent.Present()) {
      float *tangent = (float *)(block + kTangentAt);
      if (job.Tangent.Node >= 0)
        _Y3dRenderShapes_TransformNormal(m, n + job.Tangent.Node, tangent);
      else
        memcpy(tangent, v + job.Tangent.Vertex, 3 * sizeof(float));
    }
    // Colour: the node's, else the vertex's.
    if (job.Color.Node >= 0)
      _ReadColor(n + job.Color.Node, job.Color.NodeBytes, (float *)(block + kColorAt));
    else if (job.Color.Vertex >= 0)
      _ReadColor(job.OwnVertices + vertexAt + job.Color.Vertex, job.Color.VertexBytes,
                 (float *)(block + kColorAt));
    // Texture-coordinate slots: the nodes' first, then the vertices'.
    for (int64_t s = 0; s < job.Slots; s++) {
      uint8_t *slot = block + kSlotsAt + s * Y3D_ST_SIZE;
      if (s < job.NodeSlots) {
        memcpy(slot, n + job.ST.Node + s * Y3D_ST_SIZE, Y3D_ST_SIZE);
        if (m)
          _Y3dRenderShapes_TransformNormal(m, slot + 8, slot + 8);
      } else {
        memcpy(slot, v + job.ST.Vertex + (s - job.NodeSlots) * Y3D_ST_SIZE, Y3D_ST_SIZE);
      }
    }
  }
  t->rPolyGroup = job.RGroup;
  t->polygon = p;
  t->index = index;
  if (job.Prepare) {
    Y3dRTriangle_PrepForRayTracing(t);
    t->flags = (uint8_t)((t->flags | 1) & ~2);
  }
  t->flags = (uint8_t)((t->flags & ~4) | ((p->Flags & 1) ? 4 : 0));
}

// The triangles of polygons from .. to, the first at array entry `at`.
void _FillPolygons(const TriangulateJob &job, int64_t from, int64_t to, int64_t at)
{
  for (int64_t i = from; i < to; i++) {
    Y3dPolygon *p = &job.Group->Polygons[i];
    if (job.Starts)
      at = job.Starts[i];
    const int64_t count = _TrianglesOf(p);
    if (!p->VertexNodes) {
      // Counted but without corners: degenerate records that still name
      // their group, so no reader meets a triangle without one.
      for (int64_t k = 0; k < count; k++) {
        job.Triangles[at + k].rPolyGroup = job.RGroup;
        job.Triangles[at + k].polygon = p;
        job.Triangles[at + k].index = job.FirstIndex + at + k;
      }
    } else {
      if (p->NumOfVertices == 3) {
        const int64_t node[3] = {0, 1, 2};
        _FillTriangle(job, p, node, &job.Triangles[at], job.FirstIndex + at);
      } else {
        for (int64_t k = 0; k < count; k++)
          _FillTriangle(job, p, p->ITriangles + 3 * k, &job.Triangles[at + k],
                        job.FirstIndex + at + k);
      }
    }
    at += count;
  }
}

// Room for count triangles. An array of several huge pages is asked for on
// huge pages, where the system offers them, so that the threads filling it
// meet few page faults; its clearing is left to them (*cleared false).
Y3dRTriangle *_NewTriangles(int64_t count, bool threaded, bool *cleared)
{
  constexpr size_t kHugePage = (size_t)2 << 20;
  const size_t bytes = (size_t)std::max<int64_t>(count, 1) * sizeof(Y3dRTriangle);
  *cleared = true;
  if (threaded && bytes >= 4 * kHugePage) {
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (void *room = aligned_alloc(kHugePage, rounded)) {
      _Y_AdviseHugePages(room, rounded);
      *cleared = false;
      return (Y3dRTriangle *)room;
    }
  }
  return (Y3dRTriangle *)calloc((size_t)std::max<int64_t>(count, 1), sizeof(Y3dRTriangle));
}

// The shared fallback mapper, made once per process; true when this call
// made it.
bool _MakeFallbackMapper()
{
  if (Y3d_FallbackTextureMapper)
    return false;
  Y3dTextureMapper *mapper = Y3dTextureMapper_New(&Y3dTextureMapperXY_class);
  if (!mapper)
    return false;
  YObject_SetName(&mapper->Header, YStrDup("Fallback"), 0);
  mapper->Header.RefCnt++;
  Y3d_FallbackTextureMapper = mapper;
  return true;
}

// The render poly group's mappers and texture-slot table. Slots past the
// eight a vertex block holds cannot be filled: their textures get slot -1.
void _SetTextureSlots(Y3dVertexGeometry *geometry, Y3dPolyGroup *g, Y3dRPolyGroup *rg,
                      int64_t *slots, int64_t *nodeSlots)
{
  YObjectList collected = {nullptr, 0};
  *slots = Y3dPolyGroup_GetTextureMappers(geometry, g, &collected);
  *nodeSlots = Y3dPolyGroup_GetTextureMappers(nullptr, g, nullptr);
  YLst_ObjectsFree(&rg->Base.TextureMappers, &rg->Base.TextureMappers_Count);
  for (int64_t i = 0; i < collected.Count; i++)
    _YLst_ObjectAdd(&rg->Base.TextureMappers, &rg->Base.TextureMappers_Count, collected.Objects[i]);
  const int64_t textures = std::max<int64_t>(g->TextureMapperRefs_Count, 0);
  if (textures != rg->textureSlotCount) {
    free(rg->textureSlots);
    rg->textureSlots = textures ? (int16_t *)calloc((size_t)textures, sizeof(int16_t)) : nullptr;
    rg->textureSlotCount = rg->textureSlots ? textures : 0;
  }
  bool missing = false, overflow = false;
  for (int64_t k = 0; k < rg->textureSlotCount; k++) {
    const YObject *mapper = g->TextureMapperRefs[k];
    const int64_t found = mapper ? YLst_PointerGetIndex((void *const *)collected.Objects,
                                                        collected.Count, mapper)
                                 : -1;
    const int64_t at = found >= 0 ? found : -1;
    rg->textureSlots[k] = (int16_t)(at < kMaxSlots ? at : -1);
    overflow |= at >= kMaxSlots;
    if (at < 0) {
      missing = true;
      printf("%s() %s:%d  <%s%s/%s%s> %sMapper not found%s  %lld {%s}\n", __func__, Y_FILE_NAME,
             __LINE__, YCodeGreen, _Y3dRenderShapes_Name((const YObject *)g->Mesh, "-"),
             _Y3dRenderShapes_Name(&g->Base.Header, "-"), YCodeNormal, YCodeRed, YCodeNormal,
             (long long)k, mapper && mapper->Class ? mapper->Class->Name : "-");
    }
  }
  if (overflow || *slots > kMaxSlots)
    printf("%s() %s:%d  <%s/%s> %s%lld texture slots, only %lld fit a vertex block%s\n", __func__,
           Y_FILE_NAME, __LINE__, _Y3dRenderShapes_Name((const YObject *)g->Mesh, "-"),
           _Y3dRenderShapes_Name(&g->Base.Header, "-"), YCodeYellow, (long long)*slots,
           (long long)kMaxSlots, YCodeNormal);
  if (missing && rg->Base.TextureMappers_Count == 0) {
    if (_MakeFallbackMapper())
      _YLst_ObjectAdd(&rg->Base.TextureMappers, &rg->Base.TextureMappers_Count,
                      &Y3d_FallbackTextureMapper->Header);
    printf("%s() %s:%d  %sIMPLEMENT ME%s NeedFallbackTextureMapper\n", __func__, Y_FILE_NAME,
           __LINE__, YCodeYellow, YCodeNormal);
  }
  YLst_ObjectsFree(&collected.Objects, &collected.Count);
}

} // namespace

int32_t _Y3dRenderShapes_VertexOffset(const Y3dVertexGeometry *geometry, const void *semantic,
                                      bool *bytes)
{
  const YResourceList list = {geometry->VertexAttributes, geometry->NumOfVertexAttributes};
  const YResource *found = nullptr;
  const int64_t offset = YResource_Offset(&list, semantic, nullptr, 0, &found);
  if (bytes)
    *bytes = _IsBytes(found);
  return offset >= 0 && found ? (int32_t)offset : -1;
}

int64_t _Y3dPolyGroup_TriangulateForRendering(Y3dPolyGroup *g, Y3dRPolyGroup *rg,
                                              int copyPositions, const void *vertices,
                                              const float *normalMatrix, int reverse,
                                              int64_t firstIndex, int prepare,
                                              Y3dRTriangle **trianglesOut)
{
  if (!g || !rg || !g->Mesh)
    return YRES_NO_DATA;
  Y3dVertexGeometry *geometry = g->Mesh;
  const int64_t polygons = g->Polygons_Count;
  const int64_t threads = polygons < kThreadedFrom ? 1 : YThreads_OptimalThreadCount();

  TriangulateJob job = {};
  job.Group = g;
  job.RGroup = rg;
  job.CopyPositions = copyPositions;
  job.NormalMatrix = normalMatrix;
  job.FirstIndex = firstIndex;
  job.Prepare = prepare;
  job.VertexSize = geometry->VertexSize;
  const Y3dPolyGroupBase *base = &g->Base;
  job.Normal = {Y3dPolyGroup_VertexAttributeOffset(base, Y3dVtxAttribute_Normal, 0),
                _Y3dRenderShapes_VertexOffset(geometry, Y3dVtxAttribute_Normal, nullptr)};
  job.Tangent = {Y3dPolyGroup_VertexAttributeOffset(base, Y3dVtxAttribute_Tangent, 0),
                 _Y3dRenderShapes_VertexOffset(geometry, Y3dVtxAttribute_Tangent, nullptr)};
  job.ST = {Y3dPolyGroup_VertexAttributeOffset(base, Y3dVtxAttribute_ST, 0),
            _Y3dRenderShapes_VertexOffset(geometry, Y3dVtxAttribute_ST, nullptr)};
  job.Color.Node = Y3dPolyGroup_VertexAttributeOffset(base, Y3dVtxAttribute_Color, 0);
  job.Color.NodeBytes =
      _IsBytes(Y3dPolyGroup_VertexAttributeResource(base, Y3dVtxAttribute_Color, 0));
  job.Color.Vertex =
      _Y3dRenderShapes_VertexOffset(geometry, Y3dVtxAttribute_Color, &job.Color.VertexBytes);

  std::vector<int64_t> starts;
  if (threads >= 2)
    starts.resize((size_t)polygons);
  const int64_t count = Y3dPolyGroup_CountTriangles(g, threads >= 2 ? starts.data() : nullptr);
  job.Starts = threads >= 2 ? starts.data() : nullptr;

  int64_t slots = 0, nodeSlots = 0;
  _SetTextureSlots(geometry, g, rg, &slots, &nodeSlots);
  job.NodeSlots = std::min(nodeSlots, kMaxSlots);
  job.Slots = std::min(slots, kMaxSlots);

  if ((base->Flags & 1) && job.Normal.Node >= 0)
    job.Normals = NODE_NORMALS;
  else if ((base->Flags & 2) && job.Normal.Vertex >= 0)
    job.Normals = VERTEX_NORMALS;
  else
    job.Normals = FACETED;
  rg->normalOffset = kNormalAt;
  rg->tangentOffset = job.Tangent.Present() ? kTangentAt : -1;
  rg->colorOffset = job.Color.Present() ? kColorAt : -1;
  rg->stOffset = job.ST.Present() ? kSlotsAt : -1;
  rg->renderFlags = (uint8_t)((rg->renderFlags & ~4) | (reverse ? 4 : 0));
  const int order[2][3] = {{0, 1, 2}, {2, 1, 0}};
  memcpy(job.Order, order[reverse ? 1 : 0], sizeof job.Order);
  job.OwnVertices = (const uint8_t *)geometry->Vertices;
  job.Vertices = vertices ? (const uint8_t *)vertices : job.OwnVertices;

  bool cleared = true;
  if (trianglesOut) {
    job.Triangles = _NewTriangles(count, threads >= 2, &cleared);
    if (!job.Triangles)
      return YRES_NO_MEMORY;
    *trianglesOut = job.Triangles;
  } else {
    job.Triangles = rg->triangles;
  }
  if (!job.Triangles || !job.Vertices || !job.OwnVertices)
    return count;

  // On several threads each polygon's first triangle is at its start; on
  // one they follow each other from 0.
  // Each thread clears the triangles of its polygons first, where the new
  // array was not cleared.
  _YThreads_ForEachChunk(
      polygons, kClaim,
      [&](int64_t from, int64_t to) {
        if (!cleared) {
          const int64_t first = job.Starts[from], end = to < polygons ? job.Starts[to] : count;
          if (end > first)
            memset((void *)(job.Triangles + first), 0, (size_t)(end - first) * sizeof(Y3dRTriangle));
        }
        _FillPolygons(job, from, to, 0);
      },
      threads);
  return count;
}
