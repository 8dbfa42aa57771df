// Triangle scenes for the accelerator tests and benchmark: render shapes made
// from triangle soups, per-thread states, rays, a brute-force closest hit and
// the same triangles in an Embree 3 scene.
#ifndef TESTS_RENDER_ACCELSCENE_H
#define TESTS_RENDER_ACCELSCENE_H

#include "yrender/Accelerator.h"

#include <embree3/rtcore.h>

#include <stdlib.h>
#include <string.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace accel_scene {

using Tri = std::array<std::array<float, 3>, 3>;

// A render shape owning copies of the triangles, numbered globally from
// firstIndex.
inline Y3dRPolyGroup *MakeShape(const std::vector<Tri> &tris, int64_t firstIndex = 0,
                                bool castsShadows = true)
{
  Y3dRPolyGroup *g = (Y3dRPolyGroup *)YObject_New(&Y3dRPolyGroup_class);
  g->Base.Header.RefCnt = 1;
  g->renderFlags = castsShadows ? 1 : 0;
  g->triangleCount = (int64_t)tris.size();
  // At least one record is asked for, since calloc of zero bytes may return null. Zeroed records
  // leave polygon null, so no exclusion matches them until a test sets one.
  g->triangles = (Y3dRTriangle *)calloc(tris.size() ? tris.size() : 1, sizeof(Y3dRTriangle));
  for (size_t i = 0; i < tris.size(); i++) {
    Y3dRTriangle &t = g->triangles[i];
    for (int v = 0; v < 3; v++)
      for (int a = 0; a < 3; a++)
        t.vertices[v][a] = tris[i][v][a];
    // Both edges start at vertex 0: corners (0,0,1), (1,0,1), (1,1,1) give edge1 (1,0,0) and edge2
    // (1,1,0).
    for (int a = 0; a < 3; a++) {
      t.edge1[a] = tris[i][1][a] - tris[i][0][a];
      t.edge2[a] = tris[i][2][a] - tris[i][0][a];
    }
    // Shapes used together need ranges that do not overlap: after a shape of 5 triangles, the next
    // one passes firstIndex 5 and numbers its own 5, 6, 7.
    t.index = firstIndex + (int64_t)i;
    t.rPolyGroup = g;
  }
  return g;
}

// Gives up the one reference MakeShape returned.
inline void Release(Y3dRPolyGroup *g) { _Y_Delete((YObject *)g); }

// Random triangles of about the given size inside the unit cube.
inline std::vector<Tri> Soup(size_t n, float size, uint32_t seed)
{
  // A seed repeats its soup from run to run, but the distributions' values may differ between
  // standard libraries.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(0, 1), offset(-size, size);
  std::vector<Tri> tris(n);
  for (Tri &t : tris) {
    // The centre lies in the cube, but each corner moves by up to size per axis: with size 0.2,
    // coordinates run from about -0.2 to 1.2.
    const float c[3] = {unit(rng), unit(rng), unit(rng)};
    for (auto &v : t)
      for (int a = 0; a < 3; a++)
        v[a] = c[a] + offset(rng);
  }
  return tris;
}

// A soup with towers of 40 copies of one flat triangle, which no split
// divides: leaves of many triangles.
inline std::vector<Tri> TowerSoup()
{
  std::vector<Tri> tris = Soup(2000, 0.03f, 53);
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      // The 16 towers stand at x 0.1, 0.35, 0.6, 0.85 and z 0.12, 0.37, 0.62, 0.87, adding 640
      // triangles to the 2000.
      const float x = 0.1f + 0.25f * (float)i, z = 0.12f + 0.25f * (float)j;
      for (int k = 0; k < 40; k++)
        tris.push_back({{{x - 0.01f, 0.5f, z - 0.01f}, {x + 0.01f, 0.5f, z - 0.01f},
                         {x, 0.5f, z + 0.01f}}});
    }
  return tris;
}

inline Y3dRay Ray(const float o[3], const float d[3])
{
  Y3dRay r;
  // Flags and the hit point start at zero. The direction is kept as given, so distances count in
  // lengths of it: with (0,0,2), a point 2 units ahead is at T 1.
  memset(&r, 0, sizeof r);
  memcpy(r.Origin, o, sizeof r.Origin);
  memcpy(r.Direction, d, sizeof r.Direction);
  return r;
}

// Random rays: half from around the cube in any direction, half aimed at a
// triangle's centre (so that most of those hit something).
inline std::vector<Y3dRay> Rays(const std::vector<Tri> &tris, size_t n, uint32_t seed,
                                float spread = 0.5f)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> pos(-spread, 1 + spread), dir(-1, 1);
  // tris must not be empty: size() - 1 would wrap round to the largest size_t.
  std::uniform_int_distribution<size_t> pick(0, tris.size() - 1);
  std::vector<Y3dRay> rays;
  rays.reserve(n);
  for (size_t i = 0; i < n; i++) {
    const float o[3] = {pos(rng), pos(rng), pos(rng)};
    float d[3] = {dir(rng), dir(rng), dir(rng)};
    // Odd rays swap their random direction for the vector from origin to centroid, left
    // unnormalised, so the centroid lies at T 1.
    if (i % 2) {
      const Tri &t = tris[pick(rng)];
      for (int a = 0; a < 3; a++)
        d[a] = (t[0][a] + t[1][a] + t[2][a]) / 3 - o[a];
    }
    rays.push_back(Ray(o, d));
  }
  return rays;
}

// Coherent rays: a pinhole camera's grid of rays looking at the cube.
inline std::vector<Y3dRay> CameraRays(size_t width, size_t height)
{
  std::vector<Y3dRay> rays;
  rays.reserve(width * height);
  const float eye[3] = {0.5f, 0.5f, -1.5f};
  for (size_t y = 0; y < height; y++)
    for (size_t x = 0; x < width; x++) {
      // Aims through pixel centres: width 4 gives x -0.375, -0.125, 0.125, 0.375. At the cube's
      // near face, T 1.5, the view reaches almost 0.75 to either side of the middle.
      const float d[3] = {((float)x + 0.5f) / (float)width - 0.5f,
                          ((float)y + 0.5f) / (float)height - 0.5f, 1.0f};
      rays.push_back(Ray(eye, d));
    }
  return rays;
}

// An accelerator built over shapes and one thread's state for it.
struct Scene {
  // Holds one reference to each shape, taken over from the caller and released in the destructor.
  std::vector<Y3dRPolyGroup *> Shapes;
  Y3dAccelerator *Accelerator = nullptr;
  Y3dRWAccelerator Thread;

  explicit Scene(std::vector<Y3dRPolyGroup *> shapes, uint32_t flags) : Shapes(std::move(shapes))
  {
    Accelerator = (Y3dAccelerator *)YObject_New(&Y3dAccelerator_class);
    Accelerator->Header.RefCnt = 1;
    Y3dAccelerator_Build(Accelerator, Shapes.data(), (int64_t)Shapes.size(), flags);
    // The copy keeps what the thread already holds when it matches, so the state must start zeroed
    // before the first Attach.
    memset(&Thread, 0, sizeof Thread);
    Attach();
  }
  // Call this again after changing the accelerator, for instance after adding a grid, because the
  // thread searches its own state. The reset comes after the copy and fits the mailboxes to the
  // triangle count.
  void Attach()
  {
    Y3dAccelerator_CopyToThread(Accelerator, &Thread, 0, nullptr);
    Y3dAccelerator_ResetForRendering(Accelerator, &Thread);
  }
  ~Scene()
  {
    // Users go before what they use: the thread state, the accelerator, then the shapes whose
    // triangles they point at. A test may already have freed the thread's contents itself.
    Y3dRWAccelerator_FreeContents(&Thread, nullptr, 1);
    _Y_Delete((YObject *)Accelerator);
    for (Y3dRPolyGroup *g : Shapes)
      Release(g);
  }
  Scene(const Scene &) = delete;
  Scene &operator=(const Scene &) = delete;
};

// The closest hit by testing every triangle with the same triangle test.
struct BruteHit {
  bool Hit = false;
  float T = 0;
  const Y3dRTriangle *Triangle = nullptr;
};

// The ray is taken by value because the triangle tests write to it. A null exclude skips nothing;
// otherwise all triangles of that polygon are passed over.
inline BruteHit BruteClosest(const std::vector<Y3dRPolyGroup *> &shapes, Y3dRay ray,
                             bool frontOnly = false, const void *exclude = nullptr)
{
  BruteHit best;
  best.T = 1e30f;
  for (Y3dRPolyGroup *g : shapes)
    for (int64_t i = 0; i < g->triangleCount; i++) {
      const Y3dRTriangle *tri = &g->triangles[i];
      if (exclude && tri->polygon == exclude)
        continue;
      Y3dTriangleHit h;
      const int hit = frontOnly ? Y3dRay_IntersectTriangleFront_UV(&ray, tri, &h)
                                : Y3dRay_IntersectTriangleFrontBack_UV(&ray, tri, &h);
      // Strictly nearer: of identical triangles, as in a tower, the first in list order stays. On
      // a miss T is left at 1e30, so Hit has to be checked first.
      if (hit && h.T < best.T) {
        best = {true, h.T, tri};
      }
    }
  return best;
}

// One blocker within maxDistance settles the answer, so the search stops at the first found, which
// need not be the nearest.
inline bool BruteShadow(const std::vector<Y3dRPolyGroup *> &shapes, Y3dRay ray, float maxDistance)
{
  for (Y3dRPolyGroup *g : shapes)
    for (int64_t i = 0; i < g->triangleCount; i++)
      if (Y3dShadowRay_IntersectTriangleFrontBack(&ray, &g->triangles[i], maxDistance))
        return true;
  return false;
}

// The same triangles in Embree, one geometry, primitive IDs in soup order.
struct EmbreeScene {
  RTCDevice Device = nullptr;
  RTCScene Scene = nullptr;

  explicit EmbreeScene(const std::vector<Tri> &tris,
                       RTCBuildQuality quality = RTC_BUILD_QUALITY_MEDIUM)
  {
    Device = rtcNewDevice(nullptr);
    Scene = rtcNewScene(Device);
    rtcSetSceneBuildQuality(Scene, quality);
    RTCGeometry geometry = rtcNewGeometry(Device, RTC_GEOMETRY_TYPE_TRIANGLE);
    float *vertices = (float *)rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0,
                                                       RTC_FORMAT_FLOAT3, 3 * sizeof(float),
                                                       3 * tris.size());
    unsigned *indices = (unsigned *)rtcSetNewGeometryBuffer(
        geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), tris.size());
    for (size_t i = 0; i < tris.size(); i++)
      for (int v = 0; v < 3; v++) {
        for (int a = 0; a < 3; a++)
          vertices[9 * i + 3 * v + a] = tris[i][v][a];
        // Corners are not shared: triangle 2 uses vertices 6, 7, 8, stored in floats 18 to 26. Its
        // primitive ID is therefore its index in tris.
        indices[3 * i + v] = (unsigned)(3 * i + v);
      }
    // The geometry is committed once its buffers are filled. The scene keeps its own reference
    // after the attach, so ours can go, and the scene's commit must come last, before any ray is
    // traced.
    rtcCommitGeometry(geometry);
    rtcAttachGeometry(Scene, geometry);
    rtcReleaseGeometry(geometry);
    rtcCommitScene(Scene);
  }
  ~EmbreeScene()
  {
    rtcReleaseScene(Scene);
    rtcReleaseDevice(Device);
  }
  EmbreeScene(const EmbreeScene &) = delete;
  EmbreeScene &operator=(const EmbreeScene &) = delete;

  // The closest hit's distance and primitive, or a primitive of -1.
  std::pair<float, int64_t> Closest(const Y3dRay &ray) const
  {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRayHit rh;
    Fill(rh.ray, ray, std::numeric_limits<float>::infinity());
    // Embree writes the IDs on a hit only, so geomID has to hold the invalid value beforehand for
    // a miss to be recognised.
    rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rh.hit.primID = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(Scene, &context, &rh);
    if (rh.hit.geomID == RTC_INVALID_GEOMETRY_ID)
      return {0, -1};
    return {rh.ray.tfar, (int64_t)rh.hit.primID};
  }
  bool Occluded(const Y3dRay &ray, float maxDistance) const
  {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRay r;
    Fill(r, ray, maxDistance);
    rtcOccluded1(Scene, &context, &r);
    // Embree sets tfar to minus infinity when something blocks the ray and leaves it alone
    // otherwise. maxDistance must not be negative, or a free ray would read as blocked.
    return r.tfar < 0;
  }
  static void Fill(RTCRay &r, const Y3dRay &ray, float tfar)
  {
    r.org_x = ray.Origin[0];
    r.org_y = ray.Origin[1];
    r.org_z = ray.Origin[2];
    r.dir_x = ray.Direction[0];
    r.dir_y = ray.Direction[1];
    r.dir_z = ray.Direction[2];
    // Hits nearer than this are ignored, so a ray does not meet a surface it starts on.
    r.tnear = 1e-5f;
    r.tfar = tfar;
    r.time = 0;
    r.mask = 0xffffffff;
    r.id = 0;
    r.flags = 0;
  }
};

} // namespace accel_scene

#endif
