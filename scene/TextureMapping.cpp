// Texture mapping of poly groups and vertex geometries: the default mapper
// and the mapper references of a poly group, the per-mapper dispatch by
// class kind (planar projection, U-V, MapPoint classes, kept coordinates),
// and the texture-space tangent of a polygon.
#include "y3d/TextureMapper.h"

#include "y3d/Material.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "TextureMapperInternal.h"
#include "Vec3.h"

namespace {

// A vertex position, copied out: packed records need not keep floats aligned.
struct _Point3 {
  float P[3];
  // Does no range check: the caller makes sure that i is a valid vertex.
  _Point3(const void *vertices, int32_t size, int64_t i)
  {
    memcpy(P, (const char *)vertices + i * size, sizeof P);
  }
};

// Every node starts with the 32-bit index of its vertex. The mapping loops skip nodes with a
// negative index.
int32_t _Index(const char *node)
{
  int32_t index;
  memcpy(&index, node, sizeof index);
  return index;
}

// Gives direct access to the ST inside a node of a poly group. Vertex records are written with
// memcpy and memset instead, since an ST there may be unaligned.
Y3dST *_ST(char *node, int32_t offset) { return (Y3dST *)(node + offset); }

// Four floats in one register, and a lane mask (all bits set or clear).
typedef float _F4 __attribute__((vector_size(16)));
typedef int32_t _I4 __attribute__((vector_size(16)));

// The lanes of yes where the mask is set, of no elsewhere.
_F4 _Select(_I4 mask, _F4 yes, _F4 no) { return (_F4)((mask & (_I4)yes) | (~mask & (_I4)no)); }

// The tangent of every node of the polygon.
void _TangentSet(Y3dPolygon *polygon, int32_t stOffset, int32_t nodeSize, const float t[3])
{
  char *nodes = (char *)polygon->VertexNodes;
  for (int64_t n = 0; n < polygon->NumOfVertexNodes; n++)
    memcpy(_ST(nodes + n * nodeSize, stOffset)->TexTangent, t, 3 * sizeof(float));
}

// The three corners whose nodes give a polygon's tangent: false when the
// polygon is settled without the formula (too few vertices, or a polygon
// that cannot be triangulated, which gets the up direction).
bool _TangentCorners(Y3dPolygon *polygon, const void *vertices, int64_t count, int32_t vertexSize,
                     int32_t stOffset, int32_t nodeSize, int64_t corner[3])
{
  // These corners are positions in the polygon's node array, not vertex indices; for a triangle
  // they are simply its three nodes.
  corner[0] = 0, corner[1] = 1, corner[2] = 2;
  if (!polygon->VertexNodes)
    return false;
  if (polygon->NumOfVertices < 3) {
    YDiag(YCodeRed, "Polygon VertexNode count = %d!", (int)polygon->NumOfVertices);
    return false;
  }
  // A larger polygon is triangulated on first use and the result stays in ITriangles for later
  // calls. The test is repeated afterwards because the triangulation may yield nothing. Of the
  // triangles, the first supplies the corners for the whole polygon.
  if (polygon->NumOfVertices > 3) {
    if (!polygon->ITriangles || polygon->ITriangles_Count <= 0)
      Y3dPolygon_Triangulate(polygon, nodeSize, vertices, count, vertexSize, 1);
    if (!polygon->ITriangles || polygon->ITriangles_Count <= 0) {
      const float up[3] = {0, 1, 0};
      _TangentSet(polygon, stOffset, nodeSize, up);
      return false;
    }
    memcpy(corner, polygon->ITriangles, 3 * sizeof(int64_t));
  }
  return true;
}

// Up to four polygons' tangents computed side by side, one in each lane:
// the divisions and square roots of one polygon wait on each other, those
// of four do not. Every lane rounds as the scalar formula does.
struct _TangentBatch {
  // The users of the batch fill these five fields by position in braces, so their order is part of
  // the interface.
  const void *Vertices;
  int64_t Count;
  int32_t VertexSize, StOffset, NodeSize;
  Y3dPolygon *Polygons[4] = {};
  // S[i] and T[i] hold corner i, and P[i][k] its coordinate k, with one polygon per lane.
  _F4 S[3] = {}, T[3] = {}, P[3][3] = {};
  // The number of filled lanes, 0 to 3 between calls. A user has to call Flush after the last Add,
  // or up to three polygons go without a tangent.
  int N = 0;

  // Settles the polygon, or takes its corners into the next lane; a corner
  // without a vertex leaves the polygon as it is.
  void Add(Y3dPolygon *polygon)
  {
    int64_t corner[3];
    if (!_TangentCorners(polygon, Vertices, Count, VertexSize, StOffset, NodeSize, corner))
      return;
    const char *nodes = (const char *)polygon->VertexNodes;
    for (int i = 0; i < 3; i++) {
      const char *node = nodes + corner[i] * NodeSize;
      const int32_t index = _Index(node);
      // Leaving here may abandon a partly filled lane. That does no harm, because N has not
      // advanced and the next polygon overwrites the lane.
      if (index < 0 || index >= Count)
        return;
      // The coordinates are read now and not in Flush, so the polygon's ST must be written before
      // it is added.
      const Y3dST *st = _ST((char *)node, StOffset);
      S[i][N] = st->ST[0];
      T[i][N] = st->ST[1];
      const _Point3 point(Vertices, VertexSize, index);
      for (int k = 0; k < 3; k++)
        P[i][k][N] = point.P[k];
    }
    Polygons[N] = polygon;
    if (++N == 4)
      Flush();
  }

  // Division by zero is part of the formula: infinities give reciprocals
  // of 0 and NaNs give a zero tangent.
  void Flush()
  {
    if (N == 0)
      return;
    // Take the corners (0,0,0), (1,0,0), (0,1,0) with ST (0,0), (1,0), (0,1). Then w = 0, o = 1
    // and a = 1, while b = 0 - 1/0 is minus infinity with the reciprocal -0. The sum is (1,0,0),
    // and since w - o is negative the stored tangent is (-1,0,0).
    const _F4 s1 = S[1] - S[0], s2 = S[2] - S[0], t1 = T[1] - T[0], t2 = T[2] - T[0];
    const _F4 w = t1 * s2, o = s1 * t2;
    _F4 a = s1 - w / t2, b = s2 - o / t1;
    // An exact 0 stays 0 instead of becoming infinite, so that edge drops out of the sum.
    a = _Select(a != 0, 1.0f / a, a);
    b = _Select(b != 0, 1.0f / b, b);
    _F4 t[3];
    for (int k = 0; k < 3; k++)
      t[k] = a * (P[1][k] - P[0][k]) + b * (P[2][k] - P[0][k]);
    const _F4 length2 = t[0] * t[0] + t[1] * t[1] + t[2] * t[2];
    _F4 length;
    // A zero or NaN length is replaced by 1 to keep the division defined; the selection below then
    // stores a zero vector for that lane.
    for (int l = 0; l < 4; l++)
      length[l] = length2[l] > 0 ? sqrtf(length2[l]) : 1.0f;
    // The comparison sets all bits of a lane or none, and the mask keeps just the sign bit. The
    // exclusive-or then negates those tangents without a branch.
    const _I4 flip = (w - o < 0) & INT32_MIN;
    for (_F4 &x : t)
      x = (_F4)((_I4)_Select(length2 > 0, x / length, _F4{}) ^ flip);
    // Lanes from N upwards hold leftovers of earlier polygons or zeros. They are computed along
    // with the rest but not stored.
    for (int l = 0; l < N; l++) {
      const float tangent[3] = {t[0][l], t[1][l], t[2][l]};
      _TangentSet(Polygons[l], StOffset, NodeSize, tangent);
    }
    N = 0;
  }
};

// Calls f (polygon, node) for every node of the group.
template <typename F> void _EachNode(Y3dPolyGroup *g, F &&f)
{
  const int32_t size = g->Base.VertexNodeSize;
  for (int64_t p = 0; p < g->Polygons_Count; p++) {
    Y3dPolygon &polygon = g->Polygons[p];
    char *nodes = (char *)polygon.VertexNodes;
    for (int64_t n = 0; nodes && n < polygon.NumOfVertexNodes; n++)
      f(polygon, nodes + n * size);
  }
}

// The offset of the k-th ST of the group's nodes, adding it when missing;
// -1 when it stays unknown.
int32_t _EnsureNodeST(Y3dPolyGroup *g, int64_t k)
{
  // The result of adding is not examined; the offset asked for afterwards decides whether the
  // attribute exists.
  Y3dPolyGroup_VertexAttributeAdd(g, nullptr, Y3dVtxAttribute_ST, (int32_t)k, nullptr);
  return Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_ST, (int32_t)k);
}

// The offset of the k-th ST of a geometry's vertices; -1 when absent.
int64_t _VertexSTOffset(const Y3dVertexGeometry *g, int64_t k)
{
  // The decrement runs for ST attributes alone, because the semantic is tested first. With k = 1
  // the first ST is passed over and the second returned. A negative k finds nothing.
  for (int64_t i = 0; g->VertexAttributes && i < g->NumOfVertexAttributes; i++)
    if (g->VertexAttributes[i].Semantic == Y3dVtxAttribute_ST && k-- == 0)
      return g->VertexAttributes[i].Offset;
  return -1;
}

// A NaN or infinite coordinate becomes 0, one beyond ±9999999.9 ±10000000.
float _Sanitize(float v)
{
  // This test must come first: a NaN fails both comparisons below and would be returned unchanged.
  if (!isfinite(v))
    return 0;
  if (v > 9999999.9f)
    return 10000000.0f;
  if (v < -9999999.9f)
    return -10000000.0f;
  return v;
}

void _Tangents(Y3dPolyGroup *g, const Y3dVertexGeometry *mesh, int32_t st)
{
  _TangentBatch batch{mesh->Vertices, mesh->NumOfVertices, mesh->VertexSize, st,
                      g->Base.VertexNodeSize};
  for (int64_t p = 0; p < g->Polygons_Count; p++)
    batch.Add(&g->Polygons[p]);
  batch.Flush();
}

// Whether the mapper's FrontBack setting maps the polygon: front is the
// side whose normal n has front·(n · the mapper's Z axis) > 0 (front = 1
// for the planar projection, -1 for the MapPoint classes).
bool _Mapped(const Y3dTextureMapper *m, const Y3dPolygon &polygon, float front)
{
  // The low two bits choose the sides: 1 the front, 2 the back, 3 both and 0 neither. With a
  // normal and a Z axis of (0,0,1), facing is 1 for the planar projection and -1 for the MapPoint
  // classes, so the same polygon is front for one and back for the other. A polygon seen exactly
  // edge-on is mapped by 3 alone.
  const int F = m->FrontBack & 3;
  const float facing = front * _Dot3(polygon.Normal, &m->MapperFrame[8]);
  return F == 3 || (F == 1 && facing > 0) || (F == 2 && facing < 0);
}

bool _HasAttribute(const Y3dPolyGroup *g, const char *semantic)
{
  return Y3dPolyGroup_VertexAttributeOffset(&g->Base, semantic, 0) >= 0;
}

// Scales, repeats and shifts the UV of each node into the k-th ST, then has the batch derive the
// tangents. FrontBack plays no part here.
int _MapUV(Y3dVertexGeometry *mesh, Y3dPolyGroup *g, Y3dTextureMapper *m, int64_t k)
{
  // Tested before the ST is added, so a group without UV is left unchanged.
  if (!_HasAttribute(g, Y3dVtxAttribute_UV))
    return YRES_NO_DATA;
  const int32_t st = _EnsureNodeST(g, k);
  // Asked after the ST exists: adding it moves the attributes after it.
  const int uv = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_UV, 0);
  if (st < 0 || uv < 0)
    return YRES_NO_DATA;
  // A scaling of 0 makes the factor 0, and the coordinate then is just the offset.
  const float s = m->SScaling != 0 ? 1 / m->SScaling : 0;
  const float t = m->TScaling != 0 ? 1 / m->TScaling : 0;
  const bool swap = ((Y3dTextureMapperUV *)m)->SwapUV != 0;
  const int32_t size = g->Base.VertexNodeSize;
  _TangentBatch batch{mesh->Vertices, mesh->NumOfVertices, mesh->VertexSize, st, size};
  for (int64_t p = 0; p < g->Polygons_Count; p++) {
    Y3dPolygon &polygon = g->Polygons[p];
    char *nodes = (char *)polygon.VertexNodes;
    for (int64_t n = 0; nodes && n < polygon.NumOfVertexNodes; n++) {
      char *node = nodes + n * size;
      if (_Index(node) < 0)
        continue;
      float u[2];
      memcpy(u, node + uv, sizeof u);
      Y3dST *out = _ST(node, st);
      // With SCount 2, SScaling 0.5 and SOffset 0.1, a u of 0.25 becomes 0.25 * 2 * 2 + 0.1 = 1.1.
      // The value is not wrapped.
      out->ST[0] = u[swap ? 1 : 0] * (float)m->SCount * s + m->SOffset;
      out->ST[1] = u[swap ? 0 : 1] * (float)m->TCount * t + m->TOffset;
    }
    // Must follow the node loop, because the batch reads the coordinates that the loop has just
    // written.
    batch.Add(&polygon);
  }
  batch.Flush();
  return 0;
}

// Calls the class's MapPoint for every node whose polygon faces the chosen side. Tangents are left
// to MapPoint, so no batch is run.
int _MapPoints(Y3dVertexGeometry *mesh, Y3dPolyGroup *g, Y3dTextureMapper *m, int64_t k)
{
  if (mesh->NumOfVertices < 2)
    return YRES_NO_DATA;
  const int32_t st = _EnsureNodeST(g, k);
  if (st < 0)
    return YRES_NO_DATA;
  // Looked up after the ST was added, since adding can move the other attributes. A value of -1
  // makes the nodes use the normal of their polygon.
  const int normal = (g->Base.Flags & Y3DPOLYGROUP_USE_VERTEX_NORMALS)
                       ? Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_Normal, 0)
                       : -1;
  Y3dTextureMapperMapPointFunc map = _Y3dTextureMapper_Class(m)->MapPoint;
  const int32_t size = g->Base.VertexNodeSize;
  for (int64_t p = 0; p < g->Polygons_Count; p++) {
    Y3dPolygon &polygon = g->Polygons[p];
    // The MapPoint classes take front as facing against the mapper's Z axis.
    const bool mapped = _Mapped(m, polygon, -1);
    char *nodes = (char *)polygon.VertexNodes;
    for (int64_t n = 0; nodes && n < polygon.NumOfVertexNodes; n++) {
      char *node = nodes + n * size;
      const int32_t index = _Index(node);
      if (index < 0 || index >= mesh->NumOfVertices)
        continue;
      Y3dST *out = _ST(node, st);
      if (mapped) {
        float nodeNormal[3];
        const float *nrm = polygon.Normal;
        if (normal >= 0) {
          memcpy(nodeNormal, node + normal, sizeof nodeNormal);
          nrm = nodeNormal;
        }
        // The temporary point lives until the call returns, so MapPoint may read the position but
        // must not keep the pointer.
        map(m, _Point3(mesh->Vertices, mesh->VertexSize, index).P, nrm, out);
      } else {
        // A polygon on the side that is not mapped gets -1 and a zero tangent, so coordinates from
        // an earlier mapping do not linger.
        out->ST[0] = out->ST[1] = -1;
        memset(out->TexTangent, 0, sizeof out->TexTangent);
      }
    }
  }
  return 0;
}

// Classes that keep the coordinates they find: a new ST is cleared, an
// existing one sanitised and its tangents recomputed.
int _MapKept(Y3dVertexGeometry *mesh, Y3dPolyGroup *g, int64_t k)
{
  // Has to be asked before _EnsureNodeST, after which the attribute would be found in either case.
  const bool existed = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_ST,
                                                          (int32_t)k) >= 0;
  const int32_t st = _EnsureNodeST(g, k);
  if (st < 0)
    return YRES_NO_DATA;
  _EachNode(g, [&](Y3dPolygon &, char *node) {
    if (_Index(node) < 0)
      return;
    Y3dST *out = _ST(node, st);
    if (!existed) {
      // The 20 bytes are the two coordinates and the three floats of TexTangent.
      memset(out, 0, 20);
    } else {
      out->ST[0] = _Sanitize(out->ST[0]);
      out->ST[1] = _Sanitize(out->ST[1]);
    }
  });
  // A new ST has no differences to derive a tangent from, so its tangents stay at the zeros just
  // stored.
  if (existed)
    _Tangents(g, mesh, st);
  return 0;
}

} // namespace

// ---- One mapper ----

int Y3dPolyGroup_Map2DTextureByMapper(Y3dVertexGeometry *mesh, Y3dPolyGroup *g,
                                      Y3dTextureMapper *m)
{
  if (!mesh || !mesh->Vertices || !g || !m)
    return YRES_NO_DATA;
  // The position of the mapper in the group's list also selects the ST: the mapper at position k
  // writes the k-th one. Reordering the mappers therefore changes which coordinates they write.
  const int64_t k = _Y3dTextureMapper_IndexOf(g->Base.TextureMappers, g->Base.TextureMappers_Count, m);
  if (k < 0) {
    // A mapper that belongs to the geometry instead of the group is passed on and writes into the
    // vertices, not into the nodes of this group.
    if (_Y3dTextureMapper_IndexOf(mesh->TextureMappers, mesh->TextureMappers_Count, m) >= 0)
      return Y3dVertexGeometry_Map2DTextureByMapper(mesh, m);
    printf("%sPTextureMapper not found on either PPolyGroup or PVertexGeometry%s\n", YCodeRed,
           YCodeNormal);
    return YRES_NO_DATA;
  }
  // Runs before the dispatch because the mapping functions read the matrices, bounds and factors
  // that the update derives.
  Y3dTextureMapper_CallUpdate(m, mesh->Vertices, mesh->NumOfVertices, mesh->VertexSize, g);
  if (_Y3dTextureMapper_IsPlanar(m))
    return _Planar_Map2DTexture(mesh->Vertices, mesh->NumOfVertices, mesh->VertexSize, nullptr,
                                g, m, k);
  if (m->Header.Class == &Y3dTextureMapperUV_class.Core)
    return _MapUV(mesh, g, m, k);
  if (_Y3dTextureMapper_Class(m)->MapPoint)
    return _MapPoints(mesh, g, m, k);
  return _MapKept(mesh, g, k);
}

int Y3dVertexGeometry_Map2DTextureByMapper(Y3dVertexGeometry *g, Y3dTextureMapper *m)
{
  if (!g || !g->Vertices || !m)
    return YRES_NO_DATA;
  Y3dTextureMapper_CallUpdate(m, g->Vertices, g->NumOfVertices, g->VertexSize, nullptr);
  // This is -1 when the geometry does not list the mapper. The planar projection then stores
  // nothing, and the classes that keep coordinates return below.
  const int64_t k = _Y3dTextureMapper_IndexOf(g->TextureMappers, g->TextureMappers_Count, m);
  if (_Y3dTextureMapper_IsPlanar(m))
    return _Planar_Map2DTexture(g->Vertices, g->NumOfVertices, g->VertexSize, g, nullptr, m, k);
  if (m->Header.Class == &Y3dTextureMapperUV_class.Core) {
    _Y_Diag("_UV_Map2DTexture", Y_FILE_NAME, __LINE__, YCodeYellow, "IMPLEMENT ME");
    return YRES_UNSUPPORTED_FORMAT;
  }
  if (_Y3dTextureMapper_Class(m)->MapPoint) {
    if (g->NumOfVertices < 2)
      return YRES_NO_DATA;
    _Y_Diag("_GenericMeshPolyGroupMap2DTexture", Y_FILE_NAME, __LINE__, YCodeYellow,
            "IMPLEMENT ME");
    return YRES_NOT_IMPLEMENTED;
  }
  if (k < 0)
    return YRES_NO_DATA;
  // The first pass adds a missing ST, asks for its offset again and clears it in every vertex.
  // Later passes find it and sanitise what it holds.
  int64_t st = _VertexSTOffset(g, k);
  if (st < 0) {
    if (Y3dVertexGeometry_VertexAttributeAdd(g, Y3dVtxAttribute_ST, nullptr, YRESTYPE_STRUCT, 1,
                                             nullptr) < 0 ||
        (st = _VertexSTOffset(g, k)) < 0)
      return YRES_NO_DATA;
    for (int64_t i = 0; i < g->NumOfVertices; i++)
      memset((char *)g->Vertices + i * g->VertexSize + st, 0, 20);
    return 0;
  }
  YDiagImplementMe();
  for (int64_t i = 0; i < g->NumOfVertices; i++) {
    char *at = (char *)g->Vertices + i * g->VertexSize + st;
    float value[2];
    // The coordinates go through a local copy because the ST in a packed vertex record may be
    // unaligned.
    memcpy(value, at, sizeof value);
    value[0] = _Sanitize(value[0]);
    value[1] = _Sanitize(value[1]);
    memcpy(at, value, sizeof value);
  }
  return 0;
}

// ---- Planar projection ----

int _Planar_Map2DTexture(const void *vertices, int64_t count, int32_t vertexSize,
                         Y3dVertexGeometry *geometry, Y3dPolyGroup *g, Y3dTextureMapper *m,
                         int64_t k)
{
  // A group needs a valid k, as it names the ST to write. A geometry may come with -1.
  if (g && (k < 0 || k >= g->Base.TextureMappers_Count))
    return YRES_OVERFLOW;
  const Y3dTextureMapperPlanar *p = (const Y3dTextureMapperPlanar *)m;
  const float *lo = p->PlanarBoundsMin, *hi = p->PlanarBoundsMax;
  const YClass *c = m->Header.Class;
  Y3dMatrix P;
  Y3dMatrix_LoadIdentity(P);
  // Calls further down act on a point earlier: it is rotated, moved to the covered area's origin,
  // scaled to 0..1, and finally t is turned into 1 - t by this scale and the translation after it.
  Y3dMatrix_Scale(P, 1, -1, 1);
  Y3dMatrix_Translate(P, 0, -1, 0);
  Y3dMatrix_Scale(P, 1 / m->SScaling / (hi[0] - lo[0]), 1 / m->TScaling / (hi[1] - lo[1]), 1);
  // The T offset is measured from the upper bound. With bounds 0 to 2, TScaling 0.5 and MapTOffset
  // 0.25 the shift is 2 * 0.25 = 0.5. A point at 1.5 gives (1.5 - 0.5) / 1 = 1 and, after the
  // flip, t = 0; one at 0.5 gives t = 1.
  const double tShift =
    (double)lo[1] + (double)(hi[1] - lo[1]) * (1.0 - (double)m->TScaling - (double)m->MapTOffset);
  Y3dMatrix_Translate(P, -(lo[0] + (hi[0] - lo[0]) * m->MapSOffset), (float)-tShift, 0);
  _Y3dPlanar_BaseRotations(m, P, c == &Y3dTextureMapperXZ_class.Core ? 180.0f : 0.0f,
                           c == &Y3dTextureMapperYZ_class.Core ? 180.0f : 0.0f);

  // Each vertex is projected once, and nodes that share it look the result up by index.
  std::vector<float> st;
  try {
    st.resize((size_t)(count > 0 ? count : 0) * 2);
  } catch (...) {
    return YRES_NO_MEMORY;
  }
  for (int64_t i = 0; i < count; i++) {
    const _Point3 point(vertices, vertexSize, i);
    const float *v = point.P;
    float s = P[0] * v[0] + P[4] * v[1] + P[8] * v[2] + P[12];
    float t = P[1] * v[0] + P[5] * v[1] + P[9] * v[2] + P[13];
    // Keeps a point on the edge inside its repeat. With SCount 2 an s of 1 becomes 1.9998 and not
    // 2, which would wrap round to the opposite side. The nudge must come before the
    // multiplication.
    if (s == 1)
      s -= 0.0001f;
    if (t == 0)
      t += 0.0001f;
    s *= (float)m->SCount;
    t *= (float)m->TCount;
    // An extent or scaling of 0 puts infinities into P; coordinates that come out infinite or NaN
    // are stored as 0.
    st[(size_t)i * 2] = isfinite(s) ? s : 0;
    st[(size_t)i * 2 + 1] = isfinite(t) ? t : 0;
  }

  if (g) {
    const int32_t offset = _EnsureNodeST(g, k);
    if (offset < 0)
      return 0;
    const int32_t size = g->Base.VertexNodeSize;
    _TangentBatch batch{vertices, count, vertexSize, offset, size};
    for (int64_t q = 0; q < g->Polygons_Count; q++) {
      Y3dPolygon &polygon = g->Polygons[q];
      const bool mapped = _Mapped(m, polygon, 1);
      char *nodes = (char *)polygon.VertexNodes;
      for (int64_t n = 0; nodes && n < polygon.NumOfVertexNodes; n++) {
        char *node = nodes + n * size;
        const int32_t index = _Index(node);
        if (index < 0)
          continue;
        Y3dST *out = _ST(node, offset);
        // An index past the last vertex has no projected value, so such a node gets -1 like those
        // of an unmapped polygon.
        const bool known = index < count;
        out->ST[0] = mapped && known ? st[(size_t)index * 2] : -1;
        out->ST[1] = mapped && known ? st[(size_t)index * 2 + 1] : -1;
      }
      // An unmapped polygon is added as well: with -1 at every corner the differences are 0, the
      // formula gives NaN, and Flush stores a zero tangent.
      batch.Add(&polygon);
    }
    batch.Flush();
  } else if (geometry && k >= 0) {
    // Unlike the group branch, this does not add a missing ST; without one the results are dropped
    // and the call still returns 0.
    const int64_t offset = _VertexSTOffset(geometry, k);
    if (offset >= 0)
      for (int64_t i = 0; i < count; i++) {
        // Vertex records pack their attributes: the ST may be unaligned.
        char *out = (char *)geometry->Vertices + i * geometry->VertexSize + offset;
        memcpy(out, &st[(size_t)i * 2], 2 * sizeof(float));
        // Vertices have no polygon here to derive a tangent from, so it is cleared.
        memset(out + offsetof(Y3dST, TexTangent), 0, 3 * sizeof(float));
      }
  }
  return 0;
}

// ---- Texture-space tangent ----


void _PolygonComputeTextureSpaceTangent(Y3dPolygon *polygon, const void *vertices, int64_t count,
                                        int32_t vertexSize, int32_t stOffset, int32_t nodeSize)
{
  // A batch with one filled lane, so a single polygon gets the same result as in a full mapping
  // pass.
  _TangentBatch batch{vertices, count, vertexSize, stOffset, nodeSize};
  batch.Add(polygon);
  batch.Flush();
}

// ---- The mapping of a poly group ----

int64_t Y3dPolyGroup_TextureMappingUpdate(Y3dVertexGeometry *mesh, Y3dPolyGroup *g, int map)
{
  if (!g)
    return 0;
  // Counted up before the material is looked at, so the stamp changes even when nothing is mapped.
  g->MappingStamp++;
  Y3dMaterial *material = _Y3dPolyGroup_Material(g);
  if (!material) {
    printf("%sNo Material%s on PolyGroup %s\n", YCodeRed, YCodeNormal,
           g->Base.Header.Name ? g->Base.Header.Name : "-");
    return 0;
  }
  const int64_t n = material->Textures_Count > 0 ? material->Textures_Count : 0;
  const int64_t meshMappers = mesh ? mesh->TextureMappers_Count : 0;
  // A textured group without a mapper of its own or on the mesh gets a default chosen by its
  // attributes: existing ST are kept, otherwise UV is used, otherwise the XY projection. This must
  // precede the references below, which need a mapper to point to.
  if (n > 0 && g->Base.TextureMappers_Count <= 0 && meshMappers <= 0) {
    Y3dTextureMapperClass *cls = _HasAttribute(g, Y3dVtxAttribute_ST)   ? &Y3dTextureMapperFreehand_class
                                 : _HasAttribute(g, Y3dVtxAttribute_UV) ? &Y3dTextureMapperUV_class
                                                                        : &Y3dTextureMapperXY_class;
    Y3dTextureMapper *made = Y3dTextureMapper_New(cls);
    if (made)
      _YLst_ObjectAdd(&g->Base.TextureMappers, &g->Base.TextureMappers_Count, &made->Header);
  }
  const bool any = g->Base.TextureMappers_Count > 0 || meshMappers > 0;
  // One reference per texture, or a single one when there are mappers but no textures.
  const int64_t target = n > 0 ? n : any ? 1 : 0;
  // Missing references are filled with the first mapper, the group's before the mesh's, and
  // existing ones stay. Three textures with one reference get two more. The break is needed
  // because the count would not grow if there were no mapper or the adding failed.
  while (g->TextureMapperRefs_Count < target) {
    YObject *first = g->Base.TextureMappers_Count > 0 ? g->Base.TextureMappers[0]
                     : meshMappers > 0                ? mesh->TextureMappers[0]
                                                      : nullptr;
    if (!first || !_YLst_ObjectAdd(&g->TextureMapperRefs, &g->TextureMapperRefs_Count, first))
      break;
  }
  while (g->TextureMapperRefs_Count > target)
    YLst_ObjectRemoveByIndex(&g->TextureMapperRefs, &g->TextureMapperRefs_Count,
                             g->TextureMapperRefs_Count - 1);
  if (target <= 0)
    return n;

  // Several textures may refer to one mapper. Marking first and mapping afterwards runs each
  // mapper once per list entry, however many references it has.
  std::vector<char> groupMarked((size_t)g->Base.TextureMappers_Count),
    meshMarked((size_t)meshMappers);
  for (int64_t i = 0; i < g->TextureMapperRefs_Count; i++) {
    YObject *r = g->TextureMapperRefs[i];
    // The group's own list is searched first, so a mapper found there is not looked up on the
    // mesh.
    const int64_t at = _Y3dTextureMapper_IndexOf(g->Base.TextureMappers, g->Base.TextureMappers_Count, r);
    if (at >= 0)
      groupMarked[(size_t)at] = 1;
    else if (mesh) {
      const int64_t on = _Y3dTextureMapper_IndexOf(mesh->TextureMappers, meshMappers, r);
      if (on >= 0)
        meshMarked[(size_t)on] = 1;
    }
  }
  for (int64_t i = 0; i < g->Base.TextureMappers_Count; i++) {
    if (!groupMarked[(size_t)i])
      continue;
    Y3dTextureMapper *m = (Y3dTextureMapper *)g->Base.TextureMappers[i];
    // With map set, the coordinates are rewritten, which includes the mapper's update; without it
    // just the update runs and the stored ST stay as they are. The result codes are not passed on.
    if (map)
      Y3dPolyGroup_Map2DTextureByMapper(mesh, g, m);
    else if (mesh)
      Y3dTextureMapper_CallUpdate(m, mesh->Vertices, mesh->NumOfVertices, mesh->VertexSize, g);
  }
  // With no mesh the count is 0, so the loop body can use mesh without a test. These mappers are
  // updated without a group.
  for (int64_t i = 0; i < meshMappers; i++) {
    if (!meshMarked[(size_t)i])
      continue;
    Y3dTextureMapper *m = (Y3dTextureMapper *)mesh->TextureMappers[i];
    if (map)
      Y3dVertexGeometry_Map2DTextureByMapper(mesh, m);
    else
      Y3dTextureMapper_CallUpdate(m, mesh->Vertices, mesh->NumOfVertices, mesh->VertexSize,
                                  nullptr);
  }
  // The number of textures, not of mappers that succeeded.
  return n;
}

void Y3dRPolyGroup_UpdateTextureMappers(Y3dVertexGeometry *mesh, Y3dRPolyGroup *g)
{
  printf("%s() %s:%d  <%s%s%s/%s%s%s>  %sIMPLEMENT ME%s\n", __func__, Y_FILE_NAME, __LINE__,
         YCodeCyan, mesh && mesh->Geometry.Object.Header.Name ? mesh->Geometry.Object.Header.Name : "",
         YCodeNormal, YCodeCyan, g && g->Base.Header.Name ? g->Base.Header.Name : "", YCodeNormal,
         YCodeYellow, YCodeNormal);
}
