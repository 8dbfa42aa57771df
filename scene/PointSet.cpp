// Point sets: loose points with optional per-point attributes, drawn with a
// point diameter; the selected points are kept apart for drawing, and the
// boxes are those of all points.
#include "y3d/Mesh.h"

#include "y3d/Change.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "BBoxExtend.h"
#include "Vec3.h"

namespace {

void _PointSet_Init(YObject *object)
{
  Y3dPointSet *set = (Y3dPointSet *)object;
  Y3dVertexGeometry_Init(&set->VertexGeometry);
  set->PointDiameter = 3;
  set->Material = nullptr;
}

int _PointSet_Free(YObject *object)
{
  Y3dPointSet *set = (Y3dPointSet *)object;
  Y3dObjectComponent_RemoveAll(&set->VertexGeometry.Geometry.Object);
  Y3dVertexGeometry_FreeContents(&set->VertexGeometry);
  return 0;
}

bool _Selected(const Y3dVertexGeometry *g, int64_t i)
{
  uint16_t flags;
  memcpy(&flags, (const char *)g->Vertices + i * g->VertexSize + Y3DVERTEX_FLAGS_OFFSET,
         sizeof flags);
  return flags & Y3DVERTEX_SELECTED;
}

// On SELECTION: the unselected and the selected point indices, both
// absent when no point is selected or memory runs out.
uint32_t _PointSet_UpdateForDisplay(Y3dObject *object, uint32_t update, uint32_t, Y3dScene *)
{
  Y3dVertexGeometry *g = &((Y3dPointSet *)object)->VertexGeometry;
  Y3dVertexGeometryGPUData *data = g->GPUData;
  if (!(update & Y3DUPDATE_SELECTION) || !data)
    return 0;
  free(data->Array2);
  free(data->Array3);
  data->Array2 = data->Array3 = nullptr;
  data->Array2_Count = data->Array3_Count = 0;
  int64_t selected = 0;
  for (int64_t i = 0; i < g->NumOfVertices; i++)
    selected += _Selected(g, i);
  if (selected == 0)
    return 0;
  const int64_t unselected = g->NumOfVertices - selected;
  auto *others = (uint32_t *)malloc((size_t)std::max<int64_t>(unselected, 1) * sizeof(uint32_t));
  auto *chosen = (uint32_t *)malloc((size_t)selected * sizeof(uint32_t));
  if (!others || !chosen) {
    free(others);
    free(chosen);
    return 0;
  }
  int64_t a = 0, b = 0;
  for (int64_t i = 0; i < g->NumOfVertices; i++)
    (_Selected(g, i) ? chosen[b++] : others[a++]) = (uint32_t)i;
  data->Array2 = others;
  data->Array2_Count = unselected;
  data->Array3 = chosen;
  data->Array3_Count = selected;
  return 0;
}

template <typename F> int _Box(Y3dPointSet *set, Y3dBBox *box, F &&map)
{
  const Y3dVertexGeometry *g = &set->VertexGeometry;
  if (g->NumOfVertices <= 0)
    return 0;
  for (int64_t i = 0; i < g->NumOfVertices; i++) {
    float p[3];
    memcpy(p, (const char *)g->Vertices + i * g->VertexSize, sizeof p);
    map(p);
    _BBoxExtend(box, p, i == 0);
  }
  return 1;
}

YResource _PointSet_resources[] = {
  {"PointDiameter", YRESTYPE_INT32, offsetof(Y3dPointSet, PointDiameter), 0, 0, 0, 0, nullptr,
   nullptr},
};

} // namespace

Y3dObjectClass Y3dPointSet_class = {
  .Core = {(char *)"Y3dPointSet", sizeof(Y3dPointSet), &Y3dGeometry_class.Core,
           _PointSet_resources, 1, nullptr, 0, 0, 0, nullptr, 0, 0, _PointSet_Init, nullptr,
           _PointSet_Free},
  .Reserved1 = nullptr,
  .CopyWithFlags = nullptr,
  .UpdateForDisplay = _PointSet_UpdateForDisplay,
  .FreeRenderData = nullptr,
  .PanelGUI = nullptr,
  .Reserved3 = nullptr,
  .RepresentativeGeometry = nullptr,
  .SchematicsIcons = nullptr,
};

void *Y3dPointSet_PointsAdd(Y3dPointSet *set, int64_t n)
{
  return Y3dVertexGeometry_VerticesAdd(&set->VertexGeometry, n);
}

void Y3dPointSet_PointsFree(Y3dPointSet *set) { Y3dVertexGeometry_VerticesFree(&set->VertexGeometry); }

int Y3dPointSet_PointAttributeAdd(Y3dPointSet *set, const void *semantic, const char *name,
                                  uint32_t type, int64_t count, YResource **out)
{
  return Y3dVertexGeometry_VertexAttributeAdd(&set->VertexGeometry, semantic, name, type, count,
                                              out);
}

int Y3dPointSet_GetBoundingBox(Y3dPointSet *set, int, Y3dBBox *box)
{
  return _Box(set, box, [](float *) {});
}

int Y3dPointSet_GetTransformedBoundingBox(Y3dPointSet *set, const Y3dMatrix m, int, Y3dBBox *box)
{
  return _Box(set, box, [&](float *p) { _TransformPoint3(m, p, p); });
}
