// A test plug-in with the two object-component classes that the area-light
// tools build their meshes with: "Grid", a flat rectangle of UEdgeLength by
// VEdgeLength on the X-Z plane facing up, and "Sphere", the band of a
// sphere between two latitudes, facing out (in when InsideOut is set), its
// origin at the centre or, by "Origin at", at a pole (1 south, 3 north).
// Each class's Update1 makes a new mesh of one poly group from the given
// component's values and keeps no component on it; given an object it
// changes nothing. It links none of our libraries.
#include "ycore/Plugin.h"
#include "ycore/Resource.h"
#include "y3d/Component.h"
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"

#include <math.h>
#include <stddef.h>

#include <algorithm>
#include <vector>

namespace {

struct GridComponent {
  Y3dObjectComponent Head;
  float UEdgeLength, VEdgeLength;
};

struct SphereComponent {
  Y3dObjectComponent Head;
  float Radius;
  int32_t USections, VSections;
  uint8_t InsideOut;
  float NorthMostLatitude, SouthMostLatitude;
  int8_t OriginAt;
};

#define _FIELD(record, name, field, type)                                                      \
  {name, type, (int64_t)offsetof(record, field), 0, 0, 0, 0, nullptr, nullptr}
YResource _GridResources[] = {
    _FIELD(GridComponent, "UEdgeLength", UEdgeLength, YRESTYPE_FLOAT32),
    _FIELD(GridComponent, "VEdgeLength", VEdgeLength, YRESTYPE_FLOAT32),
};
YResource _SphereResources[] = {
    _FIELD(SphereComponent, "Radius", Radius, YRESTYPE_FLOAT32),
    _FIELD(SphereComponent, "USections", USections, YRESTYPE_INT32),
    _FIELD(SphereComponent, "VSections", VSections, YRESTYPE_INT32),
    _FIELD(SphereComponent, "InsideOut", InsideOut, YRESTYPE_BOOLEAN),
    _FIELD(SphereComponent, "NorthMostLatitude", NorthMostLatitude, YRESTYPE_FLOAT32),
    _FIELD(SphereComponent, "SouthMostLatitude", SouthMostLatitude, YRESTYPE_FLOAT32),
    _FIELD(SphereComponent, "Origin at", OriginAt, YRESTYPE_INT8),
};
#undef _FIELD

Y3dObjectComponentClass *_Grid, *_Sphere;

void _GridInit(Y3dObject *, Y3dObjectComponent *c)
{
  auto *g = (GridComponent *)c;
  g->UEdgeLength = g->VEdgeLength = 4;
}

void _SphereInit(Y3dObject *, Y3dObjectComponent *c)
{
  auto *s = (SphereComponent *)c;
  s->Radius = 1;
  s->USections = 16;
  s->VSections = 8;
  s->InsideOut = 0;
  s->NorthMostLatitude = 90;
  s->SouthMostLatitude = -90;
  s->OriginAt = 0;
}

// A mesh of the points and of polygons (3 or 4 corners each), in one poly
// group; null when it can't be made.
Y3dObject *_Mesh(const std::vector<float> &points, const std::vector<std::vector<int32_t>> &polygons)
{
  auto *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  if (!mesh)
    return nullptr;
  Y3dObject *object = &mesh->VertexGeometry.Geometry.Object;
  Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(mesh);
  const int64_t n = (int64_t)points.size() / 3;
  Y3dPolygon *p = g ? Y3dMesh_PolyGroupAddPolygons(mesh, g, (int64_t)polygons.size()) : nullptr;
  if (!p || !Y3dMesh_VerticesAdd(mesh, n)) {
    _Y_Delete(&object->Header);
    return nullptr;
  }
  Y3dVertexGeometry &v = mesh->VertexGeometry;
  for (int64_t i = 0; i < n; i++) {
    float *at = (float *)((char *)v.Vertices + i * v.VertexSize);
    at[0] = points[3 * i], at[1] = points[3 * i + 1], at[2] = points[3 * i + 2];
  }
  const int32_t size = g->Base.VertexNodeSize;
  for (const std::vector<int32_t> &c : polygons) {
    const int made = c.size() == 3 ? Y3dPolygon_SetAsTriangle(p, size, c[0], c[1], c[2])
                                   : Y3dPolygon_SetVa(p, size, 4, c[0], c[1], c[2], c[3]);
    if (!made) {
      _Y_Delete(&object->Header);
      return nullptr;
    }
    p++;
  }
  Y3dMesh_CreateEdgesFromPolygons(&mesh->VertexGeometry, nullptr, 0, 0);
  return object;
}

Y3dObject *_GridUpdate(Y3dObject *object, Y3dObjectComponent *c, uint32_t *updateFlags,
                       uint32_t *, void *)
{
  if (object || !c)
    return object;
  const auto *g = (const GridComponent *)c;
  const float u = g->UEdgeLength / 2, v = g->VEdgeLength / 2;
  // Counter-clockwise seen from above: the rectangle faces +Y.
  Y3dObject *made = _Mesh({-u, 0, -v, -u, 0, v, u, 0, v, u, 0, -v}, {{0, 1, 2, 3}});
  if (made && updateFlags)
    *updateFlags |= 0x47ffffff;
  return made;
}

Y3dObject *_SphereUpdate(Y3dObject *object, Y3dObjectComponent *c, uint32_t *updateFlags,
                         uint32_t *, void *)
{
  if (object || !c)
    return object;
  const auto *s = (const SphereComponent *)c;
  const int32_t U = std::clamp(s->USections, 3, 1024), V = std::clamp(s->VSections, 1, 1024);
  const double north = std::clamp(s->NorthMostLatitude, -90.0f, 90.0f) * M_PI / 180;
  const double south = std::clamp(s->SouthMostLatitude, -90.0f, 90.0f) * M_PI / 180;
  const double R = s->Radius;
  const double shift = s->OriginAt == 1 ? -R : s->OriginAt == 3 ? R : 0;
  // Ring j at latitude south + (north - south)·j/V: U points, or one at a pole.
  std::vector<float> points;
  std::vector<int32_t> ringStart;
  auto pole = [](double lat) { return fabs(fabs(lat) - M_PI / 2) < 1e-9; };
  for (int32_t j = 0; j <= V; j++) {
    const double lat = south + (north - south) * j / V;
    ringStart.push_back((int32_t)(points.size() / 3));
    const int32_t count = pole(lat) ? 1 : U;
    for (int32_t i = 0; i < count; i++) {
      const double lon = 2 * M_PI * i / U;
      points.insert(points.end(), {(float)(R * cos(lat) * cos(lon)),
                                   (float)(R * sin(lat) - shift),
                                   (float)(-R * cos(lat) * sin(lon))});
    }
  }
  auto at = [&](int32_t j, int32_t i) {
    const int32_t next = j + 1 < (int32_t)ringStart.size() ? ringStart[j + 1]
                                                          : (int32_t)(points.size() / 3);
    return next - ringStart[j] == 1 ? ringStart[j] : ringStart[j] + i % U;
  };
  // Corners counter-clockwise seen from outside; InsideOut turns them.
  std::vector<std::vector<int32_t>> polygons;
  for (int32_t j = 0; j < V; j++)
    for (int32_t i = 0; i < U; i++) {
      std::vector<int32_t> corners = {at(j, i), at(j, i + 1), at(j + 1, i + 1), at(j + 1, i)};
      corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
      if (corners.size() > 1 && corners.front() == corners.back())
        corners.pop_back();
      if (corners.size() < 3)
        continue;
      if (s->InsideOut)
        std::reverse(corners.begin(), corners.end());
      polygons.push_back(corners);
    }
  Y3dObject *made = _Mesh(points, polygons);
  if (made && updateFlags)
    *updateFlags |= 0x47ffffff;
  return made;
}

Y3dObjectComponentClass _Template(const char *name, int64_t size, YResource *resources,
                                  int64_t count, Y3dObjectComponentInitFunc init,
                                  Y3dObjectComponentUpdateFunc update)
{
  Y3dObjectComponentClass c{};
  c.Name = (char *)name;
  c.StructSize = size;
  c.Resources = resources;
  c.NumOfResources = count;
  c.Init = init;
  c.Update = update;
  return c;
}

} // namespace

extern "C" {

int Y_PluginInit(YPlugin *)
{
  Y3dObjectComponentClass grid = _Template("Grid", sizeof(GridComponent), _GridResources, 2,
                                           _GridInit, _GridUpdate);
  Y3dObjectComponentClass sphere = _Template("Sphere", sizeof(SphereComponent), _SphereResources,
                                             7, _SphereInit, _SphereUpdate);
  _Grid = Y3dObjectComponent_ClassRegister(&grid);
  _Sphere = Y3dObjectComponent_ClassRegister(&sphere);
  return _Grid && _Sphere ? 0 : -60;
}

int Y_PluginExit(int)
{
  Y3dObjectComponent_ClassDeactivate(_Grid);
  Y3dObjectComponent_ClassDeactivate(_Sphere);
  _Grid = _Sphere = nullptr;
  return 0;
}
}
