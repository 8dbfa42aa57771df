// Faces: contours (an exterior spline and hole splines) with the back-links
// the splines keep, the vertices and the one polygon with holes built from
// them, the face normal, the display update, conversion to polygons,
// flattening into the face's plane, and the full update of a changed spline.
#include "y3d/Face.h"

#include "y3d/Change.h"
#include "y3d/Component.h"
#include "y3d/Material.h"
#include "y3d/Scene.h"
#include "y3d/TextureMapper.h"
#include "ycore/ChangeSet.h"
#include "ycore/List.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "BBoxExtend.h"

namespace {

YObject *_Header(Y3dFace *f) { return &f->VertexGeometry.Geometry.Object.Header; }
Y3dVertexGeometry *_VG(Y3dFace *f) { return &f->VertexGeometry; }

// Linking a face to a spline takes a reference on the face and raises its
// self-reference count, so that the spline's list alone never keeps it.
bool _Link(Y3dFace *f, Y3dSpline *s)
{
  if (!_YLst_ObjectAddChk(&s->Faces, &s->NumOfFaces, _Header(f)))
    return false;
  _Header(f)->SelfRefCnt++;
  return true;
}

void _Unlink(Y3dFace *f, Y3dSpline *s)
{
  if (YLst_ObjectRemoveNoFree(&s->Faces, &s->NumOfFaces, _Header(f)) &&
      _Header(f)->SelfRefCnt > 0)
    _Header(f)->SelfRefCnt--;
}

void _Release(Y3dSpline *s) { _Y_Delete(&s->Geometry.Object.Header); }

YObject ***_HoleList(Y3dFace *f) { return (YObject ***)&f->Holes; }

// The contours in vertex order: the exterior, then the holes.
std::vector<Y3dSpline *> _Contours(const Y3dFace *f)
{
  std::vector<Y3dSpline *> contours;
  if (f->Exterior)
    contours.push_back(f->Exterior);
  for (int64_t i = 0; f->Holes && i < f->Holes_Count; i++)
    if (f->Holes[i])
      contours.push_back(f->Holes[i]);
  return contours;
}

void _EnsureSegments(Y3dSpline *s)
{
  if (s->NumOfLinearSegments == 0)
    Y3dSpline_CreateLinearSegments(s);
}

int64_t _PointCount(const Y3dSpline *s)
{
  if (!s->LinearSegments || s->NumOfLinearSegments <= 0)
    return 0;
  return s->NumOfLinearSegments + (s->Closed ? 0 : 1);
}

const float *_Point(const Y3dSpline *s, int64_t i)
{
  return s->LinearSegments + i * std::max(s->PointStride, 3);
}

void _Init(YObject *object)
{
  Y3dFace *f = (Y3dFace *)object;
  f->Exterior = nullptr;
  f->Holes = nullptr;
  f->Holes_Count = 0;
  memset(f->FaceNormal, 0, sizeof f->FaceNormal);
  Y3dVertexGeometry_Init(_VG(f));
  Y3dPolyGroup *g = (Y3dPolyGroup *)YObject_New(&Y3dPolyGroup_class);
  if (g) {
    g->Base.Header.RefCnt = 1;
    g->Mesh = _VG(f);
    g->ShowMapperFromGeometry = 0;
  }
  f->PolyGroup = g;
}

int _Free(YObject *object)
{
  Y3dFace *f = (Y3dFace *)object;
  Y3dObjectComponent_RemoveAll(&f->VertexGeometry.Geometry.Object);
  Y3dFace_FreeContents(f);
  return 0;
}

void _FreeDisplayData(Y3dFace *f)
{
  if (f->PolyGroup)
    Y3dPolyGroup_GLFreeRenderData(f->PolyGroup);
  if (f->VertexGeometry.GPUData)
    Y3dVertexGeometryGPUData_FreeContents(f->VertexGeometry.GPUData);
}

int _CopyWithFlags(Y3dObject *source, Y3dObject *destination, uint16_t flags, Y3dScene *scene)
{
  Y3dFace *from = (Y3dFace *)source, *to = (Y3dFace *)destination;
  _Init(_Header(to));
  if (from->PolyGroup && to->PolyGroup) {
    Y3dMaterial *material = from->PolyGroup->Material;
    if (material && (flags & 0x8))
      material = Y3dScene_MaterialCopy(scene, nullptr, material, 0);
    Y3dMaterial *old = to->PolyGroup->Material;
    to->PolyGroup->Material = material;
    if (material)
      material->Header.RefCnt++;
    if (old)
      _Y_Delete(&old->Header);
  }
  if (from->Exterior)
    Y3dFace_SetExterior(to, (Y3dSpline *)Y3dObject_Copy(&from->Exterior->Geometry.Object, flags,
                                                        scene));
  for (int64_t i = 0; from->Holes && i < from->Holes_Count; i++)
    if (Y3dSpline *hole =
          (Y3dSpline *)Y3dObject_Copy(&from->Holes[i]->Geometry.Object, flags, scene)) {
      if (!Y3dFace_AppendHole(to, hole) && hole->Geometry.Object.Header.RefCnt == 0)
        _Release(hole);
    }
  return 0;
}

// Newell's normal of the exterior's points, normalised; zeros when it has
// fewer than 3 points or no area.
void _ComputeNormal(Y3dFace *f)
{
  float N[3] = {0, 0, 0};
  const Y3dSpline *s = f->Exterior;
  const int64_t k = _PointCount(s);
  if (k == 3) {
    const float *p0 = _Point(s, 0), *p1 = _Point(s, 1), *p2 = _Point(s, 2);
    const float a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const float b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    N[0] = a[1] * b[2] - a[2] * b[1];
    N[1] = a[2] * b[0] - a[0] * b[2];
    N[2] = a[0] * b[1] - a[1] * b[0];
  } else if (k > 3) {
    for (int64_t i = 0; i < k; i++) {
      const float *p = _Point(s, i), *q = _Point(s, (i + 1) % k);
      N[0] += (p[1] - q[1]) * (p[2] + q[2]);
      N[1] += (p[2] - q[2]) * (p[0] + q[0]);
      N[2] += (p[0] - q[0]) * (p[1] + q[1]);
    }
  }
  const float length = sqrtf(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
  for (int a = 0; a < 3; a++)
    f->FaceNormal[a] = length > 0 ? N[a] / length : 0;
}

uint32_t _UpdateForDisplay(Y3dObject *object, uint32_t update, uint32_t, Y3dScene *)
{
  Y3dFace *f = (Y3dFace *)object;
  Y3dVertexGeometry *g = _VG(f);
  _FreeDisplayData(f);
  if (f->PolyGroup)
    Y3dPolyGroup_FreePolygons(f->PolyGroup);
  if (f->Exterior) {
    for (Y3dSpline *s : _Contours(f))
      _EnsureSegments(s);
    _ComputeNormal(f);
  }
  if (update & Y3DUPDATE_FACE) {
    g->Geometry.GeometryFlags &= (uint8_t)~Y3DGEOMETRY_BBOX_VALID;
    Y3dFace_Tesselate(f);
  }
  const uint32_t materialBits = Y3DUPDATE_MaterialTYPE | Y3DUPDATE_MaterialPARAM |
                                Y3DUPDATE_TextureIMAGE | Y3DUPDATE_TextureMAPPING |
                                Y3DUPDATE_TextureFILTERING;
  if (update & materialBits) {
    Y3dMaterial *material = f->PolyGroup ? f->PolyGroup->Material : nullptr;
    if (!material)
      material = Y3dObject_GetDrawingMaterial(nullptr, object, 0);
    if (material)
      Y3dMaterial_UpdateForDisplay(material, nullptr,
                                   (int32_t)Y3dUpdateFlags_ToChangeFlags(update & materialBits), 31);
  }
  uint32_t changes = Y3DCHANGE_FACE;
  if (f->PolyGroup && Y3dPolyGroup_TextureMappingUpdate(g, f->PolyGroup, 1) > 0)
    changes |= Y3DCHANGE_TextureMAPPING;
  if (!(g->Geometry.GeometryFlags & Y3DGEOMETRY_BBOX_VALID) && f->Exterior &&
      Y3dFace_GetBoundingBox(f, Y3DBBOX_ALL, &g->Geometry.BBox)) {
    g->Geometry.GeometryFlags |= Y3DGEOMETRY_BBOX_VALID;
    if (g->Geometry.BBoxGPUData)
      Y3dBBoxGPUData_Update(&g->Geometry.BBox, g->Geometry.BBoxGPUData);
  }
  if (f->PolyGroup)
    Y3dPolyGroup_GLCreateVertexArray(f->PolyGroup, g->Vertices, g->NumOfVertices, g->VertexSize);
  return changes;
}

int _FreeRenderData(Y3dObject *object)
{
  _FreeDisplayData((Y3dFace *)object);
  return 0;
}

} // namespace

Y3dObjectClass Y3dFace_class = {
  .Core = {(char *)"Y3dFace", sizeof(Y3dFace), &Y3dGeometry_class.Core, nullptr, 0, nullptr, 0, 0,
           0, nullptr, 0, 0, _Init, nullptr, _Free},
  .Reserved1 = nullptr,
  .CopyWithFlags = _CopyWithFlags,
  .UpdateForDisplay = _UpdateForDisplay,
  .FreeRenderData = _FreeRenderData,
  .PanelGUI = nullptr,
  .Reserved3 = nullptr,
  .RepresentativeGeometry = nullptr,
  .SchematicsIcons = nullptr,
};

// ---- Contours ----

void Y3dFace_SetExterior(Y3dFace *f, Y3dSpline *s)
{
  if (!f || s == f->Exterior)
    return;
  if (Y3dSpline *old = f->Exterior) {
    f->Exterior = nullptr;
    _Unlink(f, old);
    _Release(old);
  }
  f->Exterior = s;
  if (s) {
    s->Geometry.Object.Header.RefCnt++;
    _Link(f, s);
  }
}

int Y3dFace_AppendHole(Y3dFace *f, Y3dSpline *s)
{
  if (!f || !s || !_YLst_ObjectAddChk(_HoleList(f), &f->Holes_Count, &s->Geometry.Object.Header))
    return 0;
  return _Link(f, s) ? 1 : 0;
}

int Y3dFace_InsertHole(Y3dFace *f, Y3dSpline *s, int64_t index)
{
  if (!f || !s ||
      !_YLst_ObjectInsertChk(_HoleList(f), &f->Holes_Count, index, &s->Geometry.Object.Header))
    return 0;
  return _Link(f, s) ? 1 : 0;
}

int Y3dFace_RemoveHole(Y3dFace *f, Y3dSpline *s)
{
  if (!f || !s ||
      YLst_PointerGetIndex((void *const *)f->Holes, f->Holes_Count, s) < 0)
    return 0;
  // Unlinked first: the release below may destroy the spline.
  if (s != f->Exterior)
    _Unlink(f, s);
  return YLst_ObjectRemove(_HoleList(f), &f->Holes_Count, &s->Geometry.Object.Header) ? 1 : 0;
}

void Y3dFace_FreeContents(Y3dFace *f)
{
  if (!f)
    return;
  _FreeDisplayData(f);
  if (Y3dPolyGroup *g = f->PolyGroup) {
    g->Mesh = nullptr;
    f->PolyGroup = nullptr;
    _Y_Delete(&g->Base.Header);
  }
  const std::vector<Y3dSpline *> holes(f->Holes, f->Holes + (f->Holes ? f->Holes_Count : 0));
  for (Y3dSpline *hole : holes) {
    if (!hole)
      continue;
    _Unlink(f, hole);
    YLst_ObjectRemove(_HoleList(f), &f->Holes_Count, &hole->Geometry.Object.Header);
  }
  YLst_ObjectsFree(_HoleList(f), &f->Holes_Count);
  if (Y3dSpline *exterior = f->Exterior) {
    _Unlink(f, exterior);
    f->Exterior = nullptr;
    _Release(exterior);
  }
  Y3dVertexGeometry_FreeContents(_VG(f));
}

// ---- Vertices and the polygon ----

void Y3dFace_FreeTesselation(Y3dFace *f)
{
  if (!f)
    return;
  _FreeDisplayData(f);
  if (f->PolyGroup)
    Y3dPolyGroup_FreePolygons(f->PolyGroup);
  Y3dVertexGeometry_VerticesFree(_VG(f));
}

int64_t Y3dFace_CreateVertices(Y3dFace *f)
{
  if (!f)
    return 0;
  const std::vector<Y3dSpline *> contours = _Contours(f);
  int64_t n = 0;
  for (Y3dSpline *s : contours) {
    _EnsureSegments(s);
    n += _PointCount(s);
  }
  Y3dVertexGeometry *g = _VG(f);
  if (g->Vertices && g->NumOfVertices != n)
    Y3dVertexGeometry_VerticesFree(g);
  if (n <= 2)
    return n;
  if (!g->Vertices) {
    g->Vertices = Y3dVertices_New(g->VertexSize, n, 0);
    g->NumOfVertices = g->VerticesAllocated = g->Vertices ? n : 0;
    if (!g->Vertices)
      return n;
  }
  int64_t v = 0;
  for (size_t c = 0; c < contours.size(); c++) {
    const Y3dSpline *s = contours[c];
    const int64_t k = _PointCount(s);
    for (int64_t i = 0; i < k; i++, v++) {
      // The exterior in order, each hole from its last point to its first.
      const int64_t from = c == 0 && s == f->Exterior ? i : k - 1 - i;
      memcpy((char *)g->Vertices + v * g->VertexSize, _Point(s, from), 3 * sizeof(float));
    }
  }
  return n;
}

int64_t Y3dFace_Tesselate(Y3dFace *f)
{
  if (!f || !f->Exterior || !f->PolyGroup)
    return YRES_NO_DATA;
  const int64_t n = Y3dFace_CreateVertices(f);
  Y3dVertexGeometry *g = _VG(f);
  if (!g->Vertices || g->NumOfVertices <= 0)
    return 0;
  Y3dPolyGroup *group = f->PolyGroup;
  const std::vector<Y3dSpline *> contours = _Contours(f);
  int64_t separators = 0;
  for (size_t c = 1; c < contours.size(); c++)
    separators += _PointCount(contours[c]) > 0;
  Y3dPolygon *p = Y3dPolyGroup_AddPolygon(group);
  if (!p)
    return YRES_NO_MEMORY;
  const int32_t size = group->Base.VertexNodeSize;
  char *nodes = (char *)Y3dVertexNodes_New(n + separators, size);
  if (!nodes)
    return YRES_NO_MEMORY;
  memset(nodes, 0, (size_t)(n + separators) * (size_t)size);
  int64_t at = 0;
  int32_t vertex = 0;
  for (size_t c = 0; c < contours.size(); c++) {
    const int32_t k = (int32_t)_PointCount(contours[c]);
    if (c > 0 && k > 0) {
      const int32_t separator = -k;
      memcpy(nodes + at++ * size, &separator, sizeof separator);
    }
    for (int32_t i = 0; i < k; i++, vertex++)
      memcpy(nodes + at++ * size, &vertex, sizeof vertex);
  }
  p->VertexNodes = nodes;
  p->NumOfVertices = n;
  p->NumOfVertexNodes = n + separators;
  p->NumOfExteriorVertices = _PointCount(f->Exterior);
  Y3dPolyGroup_RefreshPolygonNormals(group, g->Vertices, g->NumOfVertices, g->VertexSize);
  return Y3dPolyGroup_CreateRenderablePolygons(group, g->Vertices, g->NumOfVertices, g->VertexSize,
                                               1, 4);
}

int64_t Y3dFace_ConvertToPolygons(Y3dFace *f, int32_t nodeSize, int32_t offset, int asTriangles,
                                  int inverted, Y3dPolygon *out)
{
  if (!f || !f->PolyGroup || !out)
    return YRES_NO_DATA;
  Y3dPolyGroup *group = f->PolyGroup;
  Y3dVertexGeometry *g = _VG(f);
  if (group->Polygons_Count <= 0)
    Y3dFace_Tesselate(f);
  if (group->Polygons_Count <= 0 || g->NumOfVertices <= 2)
    return YRES_NO_DATA;
  const int32_t size = group->Base.VertexNodeSize;
  auto index = [&](const Y3dPolygon &p, int64_t node) {
    int32_t i;
    memcpy(&i, (const char *)p.VertexNodes + node * size, sizeof i);
    return i;
  };
  int64_t written = 0;
  if (asTriangles) {
    Y3dPolyGroup_CreateRenderablePolygons(group, g->Vertices, g->NumOfVertices, g->VertexSize, 1, 4);
    for (int64_t k = 0; k < group->Polygons_Count; k++) {
      const Y3dPolygon &p = group->Polygons[k];
      // A triangle keeps no list: its corners are its nodes.
      const int64_t fallback[3] = {0, 1, 2};
      const bool own = p.ITriangles && p.ITriangles_Count > 0;
      const int64_t triangles = own ? p.ITriangles_Count : p.NumOfVertices == 3 ? 1 : 0;
      for (int64_t t = 0; t < triangles; t++) {
        Y3dPolygon &o = out[written++];
        const int64_t *corners = own ? p.ITriangles + t * 3 : fallback;
        char *nodes = (char *)calloc(3, (size_t)nodeSize);
        o.VertexNodes = nodes;
        o.ITriangles = nullptr;
        o.ITriangles_Count = 0;
        o.Flags = 0;
        o.NumOfVertices = o.NumOfVertexNodes = o.NumOfExteriorVertices = nodes ? 3 : 0;
        for (int c = 0; nodes && c < 3; c++) {
          const int32_t v = index(p, corners[inverted ? 2 - c : c]) + offset;
          memcpy(nodes + c * nodeSize, &v, sizeof v);
        }
      }
    }
    return written;
  }
  const int normal = Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_Normal, 0);
  for (int64_t k = 0; k < group->Polygons_Count; k++) {
    const Y3dPolygon &p = group->Polygons[k];
    Y3dPolygon &o = out[written++];
    char *nodes = p.NumOfVertexNodes > 0 ? (char *)calloc((size_t)p.NumOfVertexNodes, (size_t)nodeSize)
                                         : nullptr;
    int64_t *triangles = nullptr;
    if (nodes && p.ITriangles && p.ITriangles_Count > 0) {
      triangles = (int64_t *)malloc((size_t)p.ITriangles_Count * 3 * sizeof(int64_t));
      if (triangles)
        memcpy(triangles, p.ITriangles, (size_t)p.ITriangles_Count * 3 * sizeof(int64_t));
    }
    o.VertexNodes = nodes;
    o.ITriangles = triangles;
    o.ITriangles_Count = triangles ? p.ITriangles_Count : 0;
    o.NumOfVertices = nodes ? p.NumOfVertices : 0;
    o.NumOfVertexNodes = nodes ? p.NumOfVertexNodes : 0;
    o.NumOfExteriorVertices = nodes ? p.NumOfExteriorVertices : 0;
    for (int64_t n = 0; nodes && n < p.NumOfVertexNodes; n++) {
      const int32_t i = index(p, n);
      const int32_t v = i < 0 ? i : i + offset;
      memcpy(nodes + n * nodeSize, &v, sizeof v);
    }
    if (inverted && nodes)
      Y3dPolygon_Invert(&o, nodeSize, normal);
  }
  return written;
}

float *Y3dFace_Flatten(Y3dFace *f)
{
  if (!f || !f->VertexGeometry.Vertices || f->VertexGeometry.NumOfVertices <= 0)
    return nullptr;
  const Y3dVertexGeometry *g = _VG(f);
  float *points = (float *)malloc((size_t)g->NumOfVertices * 2 * sizeof(float));
  if (!points)
    return nullptr;
  Y3dMatrix m;
  Y3d_NormalGetDefRotMatrix(f->FaceNormal, m);
  for (int64_t i = 0; i < g->NumOfVertices; i++) {
    float p[3];
    memcpy(p, (const char *)g->Vertices + i * g->VertexSize, sizeof p);
    points[i * 2] = m[0] * p[0] + m[4] * p[1] + m[8] * p[2];
    points[i * 2 + 1] = m[1] * p[0] + m[5] * p[1] + m[9] * p[2];
  }
  return points;
}

int Y3dFace_GetBoundingBox(Y3dFace *f, int kind, Y3dBBox *box)
{
  if (!f || !f->Exterior)
    return 0;
  bool any = false;
  for (Y3dSpline *s : _Contours(f)) {
    Y3dBBox b;
    if (!Y3dSpline_GetBoundingBox(s, kind, &b))
      continue;
    _BBoxExtend(box, b.Min, !any);
    _BBoxExtend(box, b.Max, false);
    any = true;
  }
  return any ? 1 : 0;
}

int64_t Y3dFace_TextureMappingUpdate(Y3dFace *f, int flag)
{
  if (!f || !f->PolyGroup)
    return 0;
  return Y3dPolyGroup_TextureMappingUpdate(_VG(f), f->PolyGroup, flag);
}

uint32_t Y3dSpline_FullUpdate(Y3dSpline *spline)
{
  if (!spline)
    return 0;
  const uint32_t shape = Y3DUPDATE_SplineSHAPE | Y3DUPDATE_SplineCONNECTIVITY;
  YObjectAndChangeFlagsSet changes = {};
  uint32_t r = Y3dSpline_Changed(spline, shape, &changes);
  // A face's update may change the list: each is updated from a copy.
  const std::vector<YObject *> faces(spline->Faces,
                                     spline->Faces + (spline->Faces ? spline->NumOfFaces : 0));
  for (YObject *face : faces)
    r |= Y3dObject_UpdateForDisplay((Y3dObject *)face, shape, 13, nullptr);
  if (changes.Entries_Count > 0 && r != 0)
    r |= Y3dObjects_CallOutputs(3, &changes, nullptr);
  free(changes.Entries);
  return r;
}
