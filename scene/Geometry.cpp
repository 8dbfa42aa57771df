// The geometry base class and the box queries of geometries; the
// bounding-box record's transformation, corners and corner marks.
#include "y3d/Geometry.h"
#include "y3d/Face.h"
#include "y3d/Node.h"

#include "ycore/ObjectList.h"
#include "y3d/Spline.h"
#include "ycore/Time.h"

#include <math.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

// ---- The class ----

namespace {

// Zero-filled, so the first Y3dBBoxGPUData_Update finds no line buffers and allocates them. May be
// null when memory runs out; _Geometry_Free tests for that.
Y3dBBoxGPUData *_NewGPUData() { return (Y3dBBoxGPUData *)calloc(1, sizeof(Y3dBBoxGPUData)); }

// The fields of a fresh geometry, all but the time stamp.
void _Setup(Y3dGeometry *geometry)
{
  // Pointers are overwritten without being freed, so the geometry must not own a level list or a
  // box record yet.
  geometry->LODFunction = nullptr;
  geometry->LODReference = 0;
  geometry->LODIndex = 0;
  geometry->LODs = nullptr;
  geometry->LODs_Count = 0;
  geometry->AutoLOD = 1;
  geometry->CastsShadows = 1;
  geometry->ReceivesShadows = 1;
  geometry->GeometryFlags = 0;
  geometry->BBoxGPUData = _NewGPUData();
}

void _Geometry_Init(YObject *object)
{
  Y3dGeometry *geometry = (Y3dGeometry *)object;
  _Setup(geometry);
  geometry->TimeStamp = Y_GetMicroseconds();
}

// Releases what the geometry owns: its level list, then the line buffers inside the box record,
// then the record itself. The buffers must go first, as they are reached only through the record.
int _Geometry_Free(YObject *object)
{
  Y3dGeometry *geometry = (Y3dGeometry *)object;
  // The list holds a reference to each level of detail.
  YLst_ObjectsFree((YObject ***)&geometry->LODs, &geometry->LODs_Count);
  if (geometry->BBoxGPUData) {
    Y3dBBoxGPUData_FreeContents(geometry->BBoxGPUData);
    free(geometry->BBoxGPUData);
    geometry->BBoxGPUData = nullptr;
  }
  return 0;
}

int _Geometry_CopyWithFlags(Y3dObject *source, Y3dObject *destination, uint16_t, Y3dScene *)
{
  Y3dGeometry *from = (Y3dGeometry *)source, *to = (Y3dGeometry *)destination;
  // The copy starts from the defaults with its own box record and an empty level list, so freeing
  // one geometry never releases buffers of the other. Only the two shadow switches are carried
  // over; LODReference, AutoLOD and the LOD function go back to their defaults, and the box counts
  // as not computed.
  _Setup(to);
  // A copy is made now.
  to->TimeStamp = Y_GetMicroseconds();
  to->CastsShadows = from->CastsShadows;
  to->ReceivesShadows = from->ReceivesShadows;
  return 0;
}

#define _GEOMETRY(field) offsetof(Y3dGeometry, field)
// Each row ties a resource name to a byte offset in Y3dGeometry, so the type given must match the
// field's type. The last row reaches into the embedded base object.
YResource _Geometry_resources[] = {
  {"CastsShadows", YRESTYPE_BOOLEAN, _GEOMETRY(CastsShadows), 0, 0, 0, 0, nullptr, nullptr},
  {"ReceivesShadows", YRESTYPE_BOOLEAN, _GEOMETRY(ReceivesShadows), 0, 0, 0, 0, nullptr, nullptr},
  {"LODReference", YRESTYPE_FLOAT32, _GEOMETRY(LODReference), 0, 0, 0, 0, nullptr, nullptr},
  {"Outputs enabled", YRESTYPE_BOOLEAN, _GEOMETRY(Object.Base.OutputsEnabled), 0, 0, 0, 0, nullptr,
   nullptr},
};
#undef _GEOMETRY

// True for the class itself and for classes derived from it. The object must not be null. A whole
// Y3dObjectClass may be passed as cls because its Core comes first.
bool _IsA(const void *object, const void *cls)
{
  return _Y_IsSubClass(((const YObject *)object)->Class, (const YClass *)cls);
}

} // namespace

Y3dObjectClass Y3dGeometry_class = {
  .Core = {(char *)"Y3dGeometry", sizeof(Y3dGeometry), &Y3dObject_class.Core, _Geometry_resources,
           sizeof _Geometry_resources / sizeof _Geometry_resources[0], nullptr, 0, 0, 0, nullptr, 0,
           0, _Geometry_Init, nullptr, _Geometry_Free},
  .Reserved1 = nullptr,
  .CopyWithFlags = _Geometry_CopyWithFlags,
  .UpdateForDisplay = nullptr,
  .FreeRenderData = nullptr,
  .PanelGUI = nullptr,
  .Reserved3 = nullptr,
  .RepresentativeGeometry = nullptr,
  .SchematicsIcons = nullptr,
};

// ---- Boxes ----

void Y3dBBox_Transform(const Y3dBBox *box, const Y3dMatrix m, Y3dBBox *out)
{
  // Read first: out may be box.
  const Y3dBBox b = *box;
  Y3dBBox r;
  // Each output axis starts at the translation and adds, per input axis, the smaller product to
  // Min and the larger to Max; this gives the tight box without mapping eight corners. With e = -2
  // and an input range of 1 to 3 the products are -2 and -6, so Min gets -6 and Max -2. The matrix
  // is column-major and taken as affine: its bottom row is not read.
  for (int i = 0; i < 3; i++) {
    r.Min[i] = r.Max[i] = m[12 + i];
    for (int j = 0; j < 3; j++) {
      float e = m[4 * j + i];
      float p = e * b.Min[j], q = e * b.Max[j];
      r.Min[i] += std::min(p, q);
      r.Max[i] += std::max(p, q);
    }
  }
  *out = r;
}

void Y3dBBox_ToPoints(const Y3dBBox *box, float out[8][3])
{
  // Bottom face counter-clockwise from the minimum corner, then the top face.
  static const int corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (int k = 0; k < 8; k++)
    for (int i = 0; i < 3; i++)
      out[k][i] = corners[k][i] ? box->Max[i] : box->Min[i];
}

// Clears without freeing, so it is for a record that holds no buffers; one already filled goes
// through Y3dBBoxGPUData_FreeContents.
void Y3dBBoxGPUData_Init(Y3dBBoxGPUData *record) { memset(record, 0, sizeof *record); }

// Frees the two arrays but not the record. The pointers are reset, so a second call does no harm
// and a later Y3dBBoxGPUData_Update allocates anew.
void Y3dBBoxGPUData_FreeContents(Y3dBBoxGPUData *record)
{
  free(record->LineVertices);
  free(record->LineIndices);
  record->LineVertices = nullptr;
  record->LineIndices = nullptr;
  record->NumOfLines = 0;
}

// Builds the corner marks: at each of the eight corners three short lines, one along each axis.
// The buffers are allocated once and rewritten on later calls. Returns the index array, which the
// record still owns, or null when memory runs out; the record is then left empty.
uint32_t *Y3dBBoxGPUData_Update(const Y3dBBox *box, Y3dBBoxGPUData *g)
{
  if (!g->LineVertices) {
    g->LineVertices = (float *)malloc(32 * 3 * sizeof(float));
    g->LineIndices = (uint32_t *)malloc(64 * sizeof(uint32_t));
    if (!g->LineVertices || !g->LineIndices) {
      Y3dBBoxGPUData_FreeContents(g);
      return nullptr;
    }
  }
  // A tick is a fifth of the box's extent on its axis: an extent of 10 gives ticks of 2. A flat
  // axis gives ticks of length zero.
  const float d[3] = {fabsf(box->Max[0] - box->Min[0]) / 5, fabsf(box->Max[1] - box->Min[1]) / 5,
                      fabsf(box->Max[2] - box->Min[2]) / 5};
  // Each corner as (x, y, z) picks: 1 the maximum, 0 the minimum; its ticks
  // point into the box.
  static const int corners[8][3] = {{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1},
                                    {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  float *v = g->LineVertices;
  for (int k = 0; k < 8; k++) {
    float c[3];
    for (int i = 0; i < 3; i++)
      c[i] = corners[k][i] ? box->Max[i] : box->Min[i];
    memcpy(v, c, sizeof c);
    v += 3;
    // Four vertices per corner: the corner itself, then the tick ends along x, y and z. The index
    // loop below relies on this order.
    for (int axis = 0; axis < 3; axis++, v += 3) {
      memcpy(v, c, sizeof c);
      v[axis] += corners[k][axis] ? -d[axis] : d[axis];
    }
  }
  for (uint32_t k = 0; k < 8; k++)
    for (uint32_t t = 0; t < 3; t++) {
      // Every tick runs from its corner's first vertex to one of the three after it. For corner 1
      // and axis 2, entries 10 and 11 become 4 and 7.
      g->LineIndices[6 * k + 2 * t] = 4 * k;
      g->LineIndices[6 * k + 2 * t + 1] = 4 * k + 1 + t;
    }
  g->NumOfLines = 24;
  return g->LineIndices;
}

// ---- Geometry box queries ----

int Y3dGeometry_GetBoundingBox(Y3dGeometry *geometry, int kind, Y3dBBox *box)
{
  if (!geometry || !box)
    return 0;
  // Only the Y3DBBOX_ALL box is cached; other kinds are worked out on every call. The flag is
  // trusted as it stands, so whoever changes the shape must call Y3dGeometry_InvalidateBBox or the
  // old box is returned.
  if (kind == Y3DBBOX_ALL && (geometry->GeometryFlags & Y3DGEOMETRY_BBOX_VALID)) {
    *box = geometry->BBox;
    return 1;
  }
  int written = 0;
  if (_IsA(geometry, &Y3dPointSet_class))
    written = Y3dPointSet_GetBoundingBox((struct Y3dPointSet *)geometry, kind, box);
  else if (_IsA(geometry, &Y3dSpline_class.Core))
    written = Y3dSpline_GetBoundingBox((Y3dSpline *)geometry, 0, box);
  else if (_IsA(geometry, &Y3dFace_class))
    written = Y3dFace_GetBoundingBox((struct Y3dFace *)geometry, kind, box);
  else if (_IsA(geometry, &Y3dMesh_class))
    written = Y3dMesh_GetBoundingBox((struct Y3dMesh *)geometry, kind, box);
  if (written && kind == Y3DBBOX_ALL) {
    geometry->BBox = *box;
    geometry->GeometryFlags |= Y3DGEOMETRY_BBOX_VALID;
  }
  return written ? 1 : 0;
}

// The result depends on m, so it is neither read from nor stored in the cached box. The kind
// matters for point sets and meshes only.
int Y3dGeometry_GetTransformedBoundingBox(Y3dGeometry *geometry, const Y3dMatrix m, int kind,
                                          Y3dBBox *box)
{
  if (!geometry || !box)
    return 0;
  if (_IsA(geometry, &Y3dPointSet_class))
    return Y3dPointSet_GetTransformedBoundingBox((struct Y3dPointSet *)geometry, m, kind, box);
  if (_IsA(geometry, &Y3dMesh_class))
    return Y3dMesh_GetTransformedBoundingBox((struct Y3dMesh *)geometry, m, kind, box);
  if (_IsA(geometry, &Y3dSpline_class.Core))
    return Y3dSpline_GetTransformedBoundingBox((Y3dSpline *)geometry, m, box);
  // A face is bounded by its outer contour.
  if (_IsA(geometry, &Y3dFace_class))
    return Y3dSpline_GetTransformedBoundingBox(((Y3dFace *)geometry)->Exterior, m, box);
  return 0;
}

// Handles meshes, splines and faces, a face by its outer contour. Any other class gives 0, with
// near, far and box left as they were.
int Y3dGeometry_GetPerspectiveProjectedBoundingBox(Y3dGeometry *geometry, const Y3dMatrix m,
                                                   int kind, float *near, float *far, Y3dBBox *box)
{
  if (!geometry || !box)
    return 0;
  if (_IsA(geometry, &Y3dMesh_class))
    return Y3dMesh_GetPerspectiveProjectedBoundingBox((struct Y3dMesh *)geometry, m, kind, near,
                                                      far, box);
  if (_IsA(geometry, &Y3dSpline_class.Core))
    return Y3dSpline_GetPerspectiveProjectedBoundingBox((Y3dSpline *)geometry, m, 0, near, far,
                                                        box);
  if (_IsA(geometry, &Y3dFace_class))
    return Y3dSpline_GetPerspectiveProjectedBoundingBox(((Y3dFace *)geometry)->Exterior, m, 0,
                                                        near, far, box);
  return 0;
}

void Y3dGeometry_InvalidateBBox(Y3dGeometry *geometry)
{
  if (!geometry)
    return;
  // Both levels of caching are dropped: the geometry's own box and the box state of each model
  // that holds it. Without the second step the models would go on treating a box made from the old
  // shape as current.
  geometry->GeometryFlags &= (uint8_t)~Y3DGEOMETRY_BBOX_VALID;
  for (int64_t i = 0; i < geometry->Object.Models_Count; i++)
    geometry->Object.Models[i]->ModelFlags &= (uint8_t)~Y3DMODEL_BBOX_CURRENT;
}

// Picks what to draw: the geometry's own LODFunction decides if set; with AutoLOD off LODIndex
// decides, 1 meaning the first level and 0 or an index out of range the geometry itself; otherwise
// the distance decides.
Y3dGeometry *Y3dGeometry_GetLODForDrawing(const Y3dMatrix view, Y3dNode *node,
                                          Y3dGeometry *geometry, void *context, float distanceScale)
{
  if (!geometry)
    return nullptr;
  if (geometry->LODFunction)
    return geometry->LODFunction(geometry, node, geometry, context, distanceScale);
  if (!geometry->AutoLOD) {
    if (geometry->LODs_Count > 0 && geometry->LODIndex > 0 &&
        geometry->LODIndex <= geometry->LODs_Count)
      return geometry->LODs[geometry->LODIndex - 1];
    return geometry;
  }
  if (geometry->LODs_Count <= 0 || !node || !view)
    return geometry;
  const float *p = node->GlobalMatrix + 12;
  // Depth of the node's origin along the viewing direction: the view-space z, negated because the
  // view looks down -z, then scaled. It is a depth, not a straight-line distance, and is negative
  // behind the viewer.
  float d = -(view[2] * p[0] + view[6] * p[1] + view[10] * p[2] + view[14]) * distanceScale;
  Y3dGeometry **lods = geometry->LODs;
  if (!lods[0] || d <= lods[0]->LODReference)
    return geometry;
  // The number of entries whose reference distance is below d.
  int64_t k = std::partition_point(lods, lods + geometry->LODs_Count,
                                   [d](const Y3dGeometry *g) { return g && g->LODReference < d; }) -
              lods;
  // The search needs the levels sorted by rising LODReference, with null entries only at the end.
  // For references 10, 20 and 40 and d = 25, k is 2 and the second level is drawn. The test above
  // ensures that k is at least 1, so the index cannot fall below 0.
  return lods[std::min(k, geometry->LODs_Count) - 1];
}
