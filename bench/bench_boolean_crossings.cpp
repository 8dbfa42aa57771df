// The boolean rebuild's classification and both edge-crossing passes on two
// overlapping spheres of 10k to 1M edges, serial and on threads, beside
// CGAL's Side_of_triangle_mesh on the same points and its AABB tree's
// segment queries on the same edges, with Embree casting the same rays
// (+X from every point; along every edge from crossing to crossing) in the
// same run. BM_HostBVHRays casts the crossing passes' rays straight through
// the host's BVH without the plug-in's records: its time over the serial
// pass's is the share of the host BVH's queries.
#include <benchmark/benchmark.h>

#include "BooleanRebuild.h"
#include "pluginhost/BooleanSurface.h"

#include "y3d/Matrix.h"
#include "yrender/RenderShapes.h"

#include <CGAL/AABB_face_graph_triangle_primitive.h>
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Side_of_triangle_mesh.h>
#include <CGAL/Surface_mesh.h>

#include <embree3/rtcore.h>

#include <map>
#include <memory>

namespace {

using namespace boolean_shapes;

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = K::Point_3;
using Surface = CGAL::Surface_mesh<Point>;
using Tree = CGAL::AABB_tree<CGAL::AABB_traits<K, CGAL::AABB_face_graph_triangle_primitive<Surface>>>;

// An Embree copy of one shape's triangles, queried with single rays. It owns its device and scene
// and releases both in the destructor, so keep it behind a pointer rather than copying it.
struct EmbreeMesh {
  RTCDevice Device = nullptr;
  RTCScene Scene = nullptr;
  // With M null the points go in unchanged; otherwise they are transformed here once, so rays need
  // no transform of their own.
  explicit EmbreeMesh(const Shape &s, const float *M)
  {
    Device = rtcNewDevice(nullptr);
    Scene = rtcNewScene(Device);
    RTCGeometry g = rtcNewGeometry(Device, RTC_GEOMETRY_TYPE_TRIANGLE);
    float *v = (float *)rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                3 * sizeof(float), s.Points.size());
    unsigned *t = (unsigned *)rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                      3 * sizeof(unsigned), s.Triangles.size());
    for (size_t i = 0; i < s.Points.size(); i++)
      for (int c = 0; c < 3; c++) {
        const float *p = s.Points[i].data();
        // Points are row vectors and the translation sits in M[12] to M[14]: for c = 0 the sum is
        // x*M[0] + y*M[4] + z*M[8] + M[12].
        v[3 * i + c] = M ? p[0] * M[c] + p[1] * M[4 + c] + p[2] * M[8 + c] + M[12 + c] : p[c];
      }
    for (size_t i = 0; i < s.Triangles.size(); i++)
      for (int c = 0; c < 3; c++)
        t[3 * i + c] = (unsigned)s.Triangles[i][c];
    rtcCommitGeometry(g);
    rtcAttachGeometry(Scene, g);
    // The scene holds its own reference after the attach, so dropping ours leaves the geometry to
    // live and die with the scene.
    rtcReleaseGeometry(g);
    // The commit builds Embree's BVH, so it has to come after the buffers are filled and the
    // geometry is attached, and before the first ray.
    rtcCommitScene(Scene);
  }
  ~EmbreeMesh()
  {
    rtcReleaseScene(Scene);
    rtcReleaseDevice(Device);
  }
  // The nearest hit beyond 1e-5 up to far: its distance, or -1.
  float Closest(const float *o, const float *d, float far) const
  {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRayHit rh;
    // The values follow RTCRay's field order: origin, near distance, direction, time, far
    // distance, mask, id, flags. The near distance of 1e-5 keeps a ray restarted on a triangle
    // from finding that same triangle at distance zero.
    rh.ray = {o[0], o[1], o[2], 1e-5f, d[0], d[1], d[2], 0, far, 0xffffffffu, 0, 0};
    rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(Scene, &context, &rh);
    // Embree shortens tfar to the hit distance, while a miss leaves geomID invalid. Since a hit
    // lies beyond 1e-5, the -1 cannot be mistaken for a distance.
    return rh.hit.geomID == RTC_INVALID_GEOMETRY_ID ? -1.0f : rh.ray.tfar;
  }
};

// Two spheres of about edges edges each, B's model moved by half a radius
// and turned, with everything the plug-in, CGAL and Embree need.
struct Scene : SpherePair {
  Y3dRPolyGroupList ShapesA = {}, ShapesB = {};
  Y3dAccelerator *AccelA, *AccelB;
  std::unique_ptr<Tree> TreeA, TreeB;
  // SideA works on TreeA without copying it, so it is declared later and therefore destroyed
  // first.
  std::unique_ptr<CGAL::Side_of_triangle_mesh<Surface, K>> SideA;
  std::unique_ptr<EmbreeMesh> EA, EB;
  BooleanComponent Component = {};

  // A latitude-longitude sphere has about 3 segments x rings edges.
  explicit Scene(int64_t edges)
      : SpherePair((int)(1.2 * (int)sqrt((double)edges / 3.6)), (int)sqrt((double)edges / 3.6))
  {
    // A stays in its own coordinates while B is carried by M, and EB below takes the same M, so
    // both sides meet in A's space.
    AccelA = _BooleanAccelerator(A, nullptr, nullptr, &ShapesA);
    AccelB = _BooleanAccelerator(B, M, N, &ShapesB);
    TreeA = std::make_unique<Tree>(faces(CA).first, faces(CA).second, CA);
    TreeB = std::make_unique<Tree>(faces(CB).first, faces(CB).second, CB);
    TreeA->accelerate_distance_queries();
    SideA = std::make_unique<CGAL::Side_of_triangle_mesh<Surface, K>>(*TreeA);
    EA = std::make_unique<EmbreeMesh>(SA, nullptr);
    EB = std::make_unique<EmbreeMesh>(SB, M);
  }
  // The work of one rebuild made ready for the passes.
  void Prepare(BooleanWork *work)
  {
    // Clears the whole record first, so it must not be called on work that still holds buffers.
    // The work points to this scene's Component, and the caller ends it with _BooleanWork_Free.
    memset(work, 0, sizeof *work);
    work->Component = &Component;
    work->Operation = BOOLEAN_UNION;
    _BooleanWork_Prepare(work, A, AccelA, B, AccelB, M, N);
  }
};

// Builds the scene of a size on first request and keeps it for later benchmarks of that size, so
// its construction stays out of their timed loops. The map holds pointers, so a returned reference
// stays valid as other sizes are added.
Scene &SceneOf(int64_t edges)
{
  static std::map<int64_t, std::unique_ptr<Scene>> scenes;
  auto &s = scenes[edges];
  if (!s)
    s = std::make_unique<Scene>(edges);
  return *s;
}

// B's carried vertices, the points of the classification.
std::vector<std::array<float, 3>> PointsOfB(Scene &s)
{
  // A temporary work is prepared just to get B's vertices; they are copied out before it is freed.
  BooleanWork work;
  s.Prepare(&work);
  std::vector<std::array<float, 3>> points;
  for (int64_t i = 0; i < work.B.NumOfVertices; i++)
    points.push_back({work.B.Vertices[i].Position[0], work.B.Vertices[i].Position[1],
                      work.B.Vertices[i].Position[2]});
  _BooleanWork_Free(&work);
  return points;
}

void BM_Classify(benchmark::State &state)
{
  Scene &s = SceneOf(state.range(0));
  const auto points = PointsOfB(s);
  Y3dRWAccelerator view;
  // The query view of A's accelerator is made once, ahead of the timed loop, and released after
  // it.
  Y3dAccelerator_CopyToThread(s.AccelA, &view, 1, nullptr);
  for (auto _ : state) {
    int64_t inside = 0;
    for (const auto &p : points)
      inside += Y3d_PointInMesh(s.A, &view, p.data());
    benchmark::DoNotOptimize(inside);
  }
  Y3dRWAccelerator_FreeContents(&view, nullptr, 1);
  state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)points.size());
}

void BM_CgalSideOfTriangleMesh(benchmark::State &state)
{
  Scene &s = SceneOf(state.range(0));
  const auto points = PointsOfB(s);
  for (auto _ : state) {
    int64_t inside = 0;
    // A point exactly on the surface gives ON_BOUNDARY and is not counted as inside.
    for (const auto &p : points)
      inside += (*s.SideA)(Point(p[0], p[1], p[2])) == CGAL::ON_BOUNDED_SIDE;
    benchmark::DoNotOptimize(inside);
  }
  state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)points.size());
}

void BM_EmbreeClassifyRays(benchmark::State &state)
{
  Scene &s = SceneOf(state.range(0));
  const auto points = PointsOfB(s);
  const float x[3] = {1, 0, 0};
  for (auto _ : state) {
    int64_t hits = 0;
    // This measures one nearest-hit ray per point and decides nothing about inside: a point
    // outside A on its -X side can hit too, so hits may exceed the inside counts of the other two
    // benchmarks.
    for (const auto &p : points)
      hits += s.EA->Closest(p.data(), x, 1e30f) >= 0;
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)points.size());
}

// Both crossing passes on fresh working records; threads 1 is the serial
// pass, 0 as many threads as the machine offers.
void BM_Crossings(benchmark::State &state)
{
  Scene &s = SceneOf(state.range(0));
  int64_t edges = 0;
  for (auto _ : state) {
    // The passes write into the work, so each iteration gets a new one; preparing and freeing it
    // happen with the clock stopped.
    state.PauseTiming();
    BooleanWork work;
    s.Prepare(&work);
    work.ThreadCount = state.range(1);
    for (BSide *side : {&work.A, &work.B}) {
      // The views are copied here, off the clock, and HasView records that the side has one to use
      // and release.
      Y3dAccelerator_CopyToThread(side->Accelerator, &side->View, 1, nullptr);
      side->HasView = 1;
    }
    // Items are the edges of both spheres; the count is read before the work is freed and is the
    // same in each iteration.
    edges = work.A.NumOfEdges + work.B.NumOfEdges;
    state.ResumeTiming();
    _BooleanWork_Intersect(&work);
    state.PauseTiming();
    _BooleanWork_Free(&work);
    state.ResumeTiming();
  }
  state.SetItemsProcessed((int64_t)state.iterations() * edges);
}

// The serial passes' rays alone, through the host's BVH.
void BM_HostBVHRays(benchmark::State &state)
{
  Scene &s = SceneOf(state.range(0));
  BooleanWork work;
  s.Prepare(&work);
  Y3dRWAccelerator views[2];
  // The order is crossed on purpose: views[0] is B's, for the edges of A in cut[0], and views[1]
  // is A's, for the edges of B.
  Y3dAccelerator_CopyToThread(s.AccelB, &views[0], 1, nullptr);
  Y3dAccelerator_CopyToThread(s.AccelA, &views[1], 1, nullptr);
  BSide *cut[2] = {&work.A, &work.B};
  for (auto _ : state) {
    int64_t hits = 0;
    for (int k = 0; k < 2; k++)
      for (int64_t i = 0; i < cut[k]->NumOfEdges; i++) {
        const BEdgeInfo &e = cut[k]->Edges[i];
        Y3dRay ray;
        memcpy(ray.Origin, e.StartPosition, 12);
        memcpy(ray.Direction, e.Direction, 12);
        ray.Flags = 0;
        float remaining = e.Length;
        // Null for the first query of an edge, then the polygon just crossed, because the next ray
        // starts on it.
        void *crossed = nullptr;
        Y3dRayHit hit;
        // Walks the edge from hit to hit. With length 1.0 and hits at T = 0.3 and then 0.5,
        // remaining falls to 0.7 and 0.2; a next hit at 0.4 lies past the end, so the edge counts
        // two. Subtracting T from a length needs Direction to be of unit length.
        while (remaining > 0 && Y3dRay_IntersectBVH(&views[k], &ray, crossed, &hit) &&
               hit.T <= remaining) {
          for (int a = 0; a < 3; a++)
            ray.Origin[a] += ray.Direction[a] * hit.T;
          remaining -= hit.T;
          crossed = hit.Triangle->polygon;
          hits++;
        }
      }
    benchmark::DoNotOptimize(hits);
  }
  for (Y3dRWAccelerator &v : views)
    Y3dRWAccelerator_FreeContents(&v, nullptr, 1);
  // The edge counts are read here, before the work is freed below.
  state.SetItemsProcessed((int64_t)state.iterations() * (work.A.NumOfEdges + work.B.NumOfEdges));
  _BooleanWork_Free(&work);
}

// The same segments against CGAL's AABB trees: every intersection point.
void BM_CgalSegmentQueries(benchmark::State &state)
{
  Scene &s = SceneOf(state.range(0));
  BooleanWork work;
  s.Prepare(&work);
  const BSide *cut[2] = {&work.A, &work.B};
  // Each side's edges are tested against the other side's tree, in the same order as cut.
  const Tree *other[2] = {s.TreeB.get(), s.TreeA.get()};
  using Hit = std::optional<Tree::Intersection_and_primitive_id<K::Segment_3>::Type>;
  std::vector<Hit> found;
  for (auto _ : state) {
    int64_t hits = 0;
    for (int k = 0; k < 2; k++)
      for (int64_t i = 0; i < cut[k]->NumOfEdges; i++) {
        const BEdgeInfo &e = cut[k]->Edges[i];
        const K::Segment_3 segment(
            Point(e.StartPosition[0], e.StartPosition[1], e.StartPosition[2]),
            Point(e.EndPosition[0], e.EndPosition[1], e.EndPosition[2]));
        // Clearing keeps the vector's capacity, so later edges seldom pay for an allocation.
        found.clear();
        other[k]->all_intersections(segment, std::back_inserter(found));
        // One query returns the results for the whole segment, with no walking. They are counted
        // per triangle, so a segment through an edge shared by two triangles counts twice, and
        // totals can differ from the ray walks.
        hits += (int64_t)found.size();
      }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed((int64_t)state.iterations() * (work.A.NumOfEdges + work.B.NumOfEdges));
  _BooleanWork_Free(&work);
}

// Embree along the same edges, from crossing to crossing.
void BM_EmbreeEdgeRays(benchmark::State &state)
{
  Scene &s = SceneOf(state.range(0));
  BooleanWork work;
  s.Prepare(&work);
  const BSide *cut[2] = {&work.A, &work.B};
  const EmbreeMesh *other[2] = {s.EB.get(), s.EA.get()};
  for (auto _ : state) {
    int64_t hits = 0;
    for (int k = 0; k < 2; k++)
      for (int64_t i = 0; i < cut[k]->NumOfEdges; i++) {
        const BEdgeInfo &e = cut[k]->Edges[i];
        float o[3];
        memcpy(o, e.StartPosition, 12);
        float remaining = e.Length, t;
        // Passing remaining as the far limit makes a crossing past the edge's end a miss, so no
        // separate length test is needed. Instead of excluding the last polygon, the walk relies
        // on the near distance in Closest, which also makes each step advance. The test of
        // remaining comes first, so t is set before it is used.
        while (remaining > 0 && (t = other[k]->Closest(o, e.Direction, remaining)) >= 0) {
          for (int a = 0; a < 3; a++)
            o[a] += e.Direction[a] * t;
          remaining -= t;
          hits++;
        }
      }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed((int64_t)state.iterations() * (work.A.NumOfEdges + work.B.NumOfEdges));
  _BooleanWork_Free(&work);
}

// Target sizes, which the scene rounds down: 10000 gives 52 rings and 62 segments, about 3 x 62 x
// 52 = 9672 edges.
const std::vector<int64_t> kEdges = {10000, 100000, 1000000};

void Sizes(benchmark::internal::Benchmark *b)
{
  for (int64_t e : kEdges)
    b->Arg(e);
  b->Unit(benchmark::kMillisecond);
}

void SizesAndThreads(benchmark::internal::Benchmark *b)
{
  // The argument order must match BM_Crossings, which reads edges from range(0) and threads from
  // range(1).
  for (int64_t e : kEdges)
    for (int64_t threads : {1, 0})
      b->Args({e, threads});
  // Wall time is reported because the main thread's processor time would leave out work done on
  // other threads.
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Classify)->Apply(Sizes);
BENCHMARK(BM_CgalSideOfTriangleMesh)->Apply(Sizes);
BENCHMARK(BM_EmbreeClassifyRays)->Apply(Sizes);
BENCHMARK(BM_Crossings)->Apply(SizesAndThreads);
BENCHMARK(BM_HostBVHRays)->Apply(Sizes);
BENCHMARK(BM_CgalSegmentQueries)->Apply(Sizes);
BENCHMARK(BM_EmbreeEdgeRays)->Apply(Sizes);

} // namespace
