// Rays at the shared edges of a closed mesh: the triangle tests never let one
// pass between two triangles, the accelerators never let one out of the
// mesh, and off the edges the tests answer as the plain Möller–Trumbore
// test did. Triangles with a corner that is not finite stay out of every
// accelerator.
#include "render/AccelScene.h"
#include "render/accel/Accelerators.h"

#include <gtest/gtest.h>

#include <map>

namespace edge_rays_test {

using namespace accel_scene;

// A closed, bumpy sphere of radius about 1 around the origin: rings of
// vertices between two poles, every vertex shared by its triangles, faces
// counter-clockwise seen from outside.
struct Sphere {
  std::vector<std::array<float, 3>> Vertices;
  std::vector<std::array<int, 3>> Faces;

  Sphere(int rings, int slices, uint32_t seed)
  {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> bump(0.97f, 1.03f);
    Vertices.push_back({0, 0, 1});
    for (int r = 1; r < rings; r++)
      for (int s = 0; s < slices; s++) {
        const double theta = M_PI * r / rings, phi = 2 * M_PI * s / slices;
        const float radius = bump(rng);
        Vertices.push_back({(float)(radius * sin(theta) * cos(phi)),
                            (float)(radius * sin(theta) * sin(phi)), (float)(radius * cos(theta))});
      }
    Vertices.push_back({0, 0, -1});
    const int south = (int)Vertices.size() - 1;
    const auto at = [&](int r, int s) { return 1 + (r - 1) * slices + (s % slices); };
    for (int s = 0; s < slices; s++) {
      Faces.push_back({0, at(1, s), at(1, s + 1)});
      Faces.push_back({south, at(rings - 1, s + 1), at(rings - 1, s)});
      for (int r = 1; r < rings - 1; r++) {
        Faces.push_back({at(r, s), at(r + 1, s), at(r + 1, s + 1)});
        Faces.push_back({at(r, s), at(r + 1, s + 1), at(r, s + 1)});
      }
    }
  }

  std::vector<Tri> Triangles() const
  {
    std::vector<Tri> tris;
    for (const auto &f : Faces)
      tris.push_back({{{Vertices[f[0]][0], Vertices[f[0]][1], Vertices[f[0]][2]},
                       {Vertices[f[1]][0], Vertices[f[1]][1], Vertices[f[1]][2]},
                       {Vertices[f[2]][0], Vertices[f[2]][1], Vertices[f[2]][2]}}});
    return tris;
  }

  // Every edge with the two faces that share it.
  std::vector<std::array<int, 4>> Edges() const
  {
    std::map<std::pair<int, int>, std::vector<int>> faces;
    for (size_t i = 0; i < Faces.size(); i++)
      for (int k = 0; k < 3; k++) {
        const int a = Faces[i][k], b = Faces[i][(k + 1) % 3];
        faces[{std::min(a, b), std::max(a, b)}].push_back((int)i);
      }
    std::vector<std::array<int, 4>> edges;
    for (const auto &[ends, fs] : faces)
      if (fs.size() == 2)
        edges.push_back({ends.first, ends.second, fs[0], fs[1]});
    return edges;
  }
};

// A point of the segment from a to b, rounded to float as a caller's would be.
std::array<float, 3> Along(const std::array<float, 3> &a, const std::array<float, 3> &b, float s)
{
  return {a[0] + s * (b[0] - a[0]), a[1] + s * (b[1] - a[1]), a[2] + s * (b[2] - a[2])};
}

TEST(EdgeRays, SharedEdgesAreHitByOneOfTheirTriangles)
{
  const Sphere sphere(40, 80, 3);
  Y3dRPolyGroup *shape = MakeShape(sphere.Triangles());
  const auto edges = sphere.Edges();
  ASSERT_EQ(edges.size(), sphere.Faces.size() * 3 / 2); // closed
  std::mt19937 rng(11);
  std::uniform_int_distribution<size_t> pick(0, edges.size() - 1);
  std::uniform_real_distribution<float> along(0.001f, 0.999f), offset(-0.5f, 0.5f);
  // Misses of both triangles by each form of the test, of rays that cross
  // the surface at the edge (not those that graze it where it is a
  // silhouette and pass both).
  int missedBoth[3] = {}, hitBoth = 0, crossing = 0;
  const int kRays = 200000;
  for (int i = 0; i < kRays; i++) {
    const auto &e = edges[pick(rng)];
    const auto &v0 = sphere.Vertices[e[0]], &v1 = sphere.Vertices[e[1]];
    const auto p = Along(v0, v1, along(rng));
    const float o[3] = {p[0] * 3 + offset(rng), p[1] * 3 + offset(rng), p[2] * 3 + offset(rng)};
    const float d[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
    // The far corners on opposite sides of the plane through the ray and
    // the edge: the ray crosses.
    double side[2];
    for (int k = 0; k < 2; k++) {
      const auto &f = sphere.Faces[e[2 + k]];
      const int far = f[0] != e[0] && f[0] != e[1] ? f[0] : f[1] != e[0] && f[1] != e[1] ? f[1] : f[2];
      const double a[3] = {(double)v1[0] - v0[0], (double)v1[1] - v0[1], (double)v1[2] - v0[2]};
      const double n[3] = {d[1] * a[2] - d[2] * a[1], d[2] * a[0] - d[0] * a[2],
                           d[0] * a[1] - d[1] * a[0]};
      const auto &c = sphere.Vertices[far];
      side[k] = n[0] * (c[0] - v0[0]) + n[1] * (c[1] - v0[1]) + n[2] * (c[2] - v0[2]);
    }
    if (!(side[0] * side[1] < 0))
      continue;
    crossing++;
    bool hit[3][2];
    for (int k = 0; k < 2; k++) {
      const Y3dRTriangle *t = &shape->triangles[e[2 + k]];
      Y3dRay ray = Ray(o, d);
      Y3dTriangleHit h;
      float gridT;
      hit[0][k] = Y3dRay_IntersectTriangleFrontBack_UV(&ray, t, &h);
      hit[1][k] = Y3dShadowRay_IntersectTriangleFrontBack(&ray, t, 10.0f);
      hit[2][k] = Y3dRay_IntersectTriangleFrontBack(&ray, t, &gridT);
    }
    for (int f = 0; f < 3; f++)
      missedBoth[f] += !hit[f][0] && !hit[f][1];
    hitBoth += hit[0][0] && hit[0][1];
  }
  EXPECT_GT(crossing, kRays * 9 / 10);
  for (int f = 0; f < 3; f++)
    EXPECT_EQ(missedBoth[f], 0) << "test form " << f;
  // Both only where the ray meets the edge exactly.
  EXPECT_LT(hitBoth, kRays / 100);
  Release(shape);
}

struct Structure {
  const char *Name;
  uint32_t Flags;
  bool Grid;
  Y3dClosestHitFunc Closest;
  Y3dShadowRayFunc Shadow;
};

const Structure kStructures[] = {
  {"BVH", 2, false, Y3dRay_IntersectBVH, Y3dShadowRay_IntersectBVH},
  {"KDTree", 1, false, Y3dRay_IntersectKDTree, Y3dShadowRay_IntersectKDTree},
  {"Grid", 2, true, Y3dRay_IntersectVoxels, Y3d_ShadowRayIntersectVoxels},
};

TEST(EdgeRays, ClosedMeshesDoNotLeak)
{
  const Sphere sphere(30, 60, 5);
  const auto edges = sphere.Edges();
  for (const Structure &s : kStructures) {
    Scene scene({MakeShape(sphere.Triangles())}, s.Flags);
    if (s.Grid) {
      _Y3dAccelerator_BuildUniformGrid(scene.Accelerator, scene.Shapes.data(), 1, 12, 12, 12);
      scene.Attach();
    }
    std::mt19937 rng(17);
    std::uniform_int_distribution<size_t> pick(0, edges.size() - 1);
    std::uniform_real_distribution<float> along(0, 1), near(-0.2f, 0.2f);
    int leaks = 0, shadowLeaks = 0;
    for (int i = 0; i < 30000; i++) {
      // From near the centre at an edge point, a vertex (along 0) or anywhere.
      const auto &e = edges[pick(rng)];
      const float a = i % 3 == 0 ? 0.0f : along(rng);
      const auto p = Along(sphere.Vertices[e[0]], sphere.Vertices[e[1]], a);
      const float o[3] = {near(rng), near(rng), near(rng)};
      float d[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
      if (i % 3 == 2)
        d[0] += near(rng);
      Y3dRay ray = Ray(o, d);
      Y3dRayHit hit = {};
      leaks += !s.Closest(&scene.Thread, &ray, nullptr, &hit);
      ray = Ray(o, d);
      shadowLeaks += !s.Shadow(&scene.Thread, &ray, nullptr, 10.0f);
    }
    EXPECT_EQ(leaks, 0) << s.Name;
    EXPECT_EQ(shadowLeaks, 0) << s.Name;
  }
}

// The plain Möller–Trumbore test the triangle tests decided by before.
bool _PlainTest(const Y3dRay &ray, const Y3dRTriangle &tri, Y3dTriangleHit *out)
{
  const float *d = ray.Direction, *e1 = tri.edge1, *e2 = tri.edge2, *a = tri.vertices[0];
  const float p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2],
                      d[0] * e2[1] - d[1] * e2[0]};
  const float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
  if (det == 0.0f)
    return false;
  const float inv = 1.0f / det;
  const float s[3] = {ray.Origin[0] - a[0], ray.Origin[1] - a[1], ray.Origin[2] - a[2]};
  const float u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * inv;
  const float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2],
                      s[0] * e1[1] - s[1] * e1[0]};
  const float v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inv;
  const float t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv;
  if (u < 0 || u > 1 || v < 0 || u + v > 1 || !((double)t > 1e-5))
    return false;
  *out = {t, u, v};
  return true;
}

TEST(EdgeRays, OffTheEdgesTheResultsAreThoseOfThePlainTest)
{
  const std::vector<Tri> tris = Soup(500, 0.2f, 23);
  Scene scene({MakeShape(tris)}, 2);
  const Y3dRPolyGroup *shape = scene.Shapes[0];
  int compared = 0;
  for (const Y3dRay &r : Rays(tris, 20000, 29, 1.0f)) {
    const BruteHit brute = BruteClosest(scene.Shapes, r);
    for (int64_t i = 0; i < shape->triangleCount; i++) {
      Y3dTriangleHit plain, now;
      Y3dRay ray = r;
      const bool before = _PlainTest(ray, shape->triangles[i], &plain);
      const bool after = Y3dRay_IntersectTriangleFrontBack_UV(&ray, &shape->triangles[i], &now);
      // Clear of the edges by more than rounding: the same answer, bit for bit.
      const float margin = 1e-3f;
      if (before && plain.U > margin && plain.V > margin && plain.U + plain.V < 1 - margin) {
        compared++;
        ASSERT_TRUE(after);
        EXPECT_EQ(memcmp(&plain, &now, sizeof now), 0);
      } else if (after && !before) {
        EXPECT_TRUE(plain.U < margin || plain.V < margin || plain.U + plain.V > 1 - margin);
      }
    }
    // The BVH's closest hit is the test of every triangle, to the bit.
    Y3dRay ray = r;
    Y3dRayHit hit = {};
    ASSERT_EQ(Y3dRay_IntersectBVH(&scene.Thread, &ray, nullptr, &hit) != 0, brute.Hit);
    if (brute.Hit) {
      EXPECT_EQ(hit.T, brute.T);
      EXPECT_EQ(hit.Triangle, brute.Triangle);
    }
  }
  EXPECT_GT(compared, 1000);
}

TEST(NonFiniteCorners, AreLeftOutOfEveryAccelerator)
{
  // Finite triangles with others among them that have a NaN or infinite
  // corner coordinate; their finite corners lie among the finite ones.
  std::vector<Tri> tris = Soup(400, 0.1f, 31);
  const float bad[] = {NAN, INFINITY, -INFINITY};
  std::vector<bool> isBad(tris.size());
  for (size_t i = 0; i < tris.size(); i += 5) {
    tris[i][i % 3][(i / 5) % 3] = bad[(i / 5) % 3];
    isBad[i] = true;
  }
  const size_t finite = tris.size() - (size_t)std::count(isBad.begin(), isBad.end(), true);
  for (const Structure &s : kStructures) {
    Scene scene({MakeShape(tris)}, 3);
    const Y3dRTriangle *first = scene.Shapes[0]->triangles;
    const auto badOne = [&](const Y3dRTriangle *t) { return isBad[(size_t)(t - first)]; };
    if (s.Grid) {
      _Y3dAccelerator_BuildUniformGrid(scene.Accelerator, scene.Shapes.data(), 1, 8, 8, 8);
      scene.Attach();
      const Y3dUniformGrid &g = scene.Accelerator->Grid;
      for (int64_t c = 0; c < (int64_t)g.XC * g.YC * g.ZC; c++)
        for (int64_t k = 0; k < g.Cells[c].NumOfTriangles; k++)
          ASSERT_FALSE(badOne(g.Cells[c].Triangles[k]));
    }
    for (int a = 0; a < 3; a++) {
      EXPECT_TRUE(std::isfinite(scene.Accelerator->BBoxMin[a])) << s.Name;
      EXPECT_LT(scene.Accelerator->BBoxMax[a], 2.0f) << s.Name;
    }
    if (s.Flags == 2) {
      size_t inLeaves = 0;
      const Y3dBVH *bvh = scene.Accelerator->BVH;
      for (int64_t i = 0; i < bvh->NumOfNodes; i++)
        if ((bvh->Nodes[i].Flags & 3) == 3) {
          const uint32_t n = bvh->Nodes[i].Flags >> 3;
          Y3dRTriangle *const *p = n == 1 ? (Y3dRTriangle *const *)&bvh->Nodes[i].Primitives
                                          : (Y3dRTriangle *const *)bvh->Nodes[i].Primitives;
          for (uint32_t k = 0; k < n; k++)
            EXPECT_FALSE(badOne(p[k]));
          inLeaves += n;
        }
      EXPECT_EQ(inLeaves, finite);
    } else {
      const Y3dKDTree *kd = scene.Accelerator->KDTree;
      for (int64_t i = 0; i < kd->NextFreeNodeIndex; i++)
        if ((kd->Nodes[i].Flags & 3) == 3) {
          const uint32_t n = kd->Nodes[i].Flags >> 2;
          Y3dRTriangle *const *p = n == 1 ? (Y3dRTriangle *const *)&kd->Nodes[i].Primitives
                                          : (Y3dRTriangle *const *)kd->Nodes[i].Primitives;
          for (uint32_t k = 0; k < n; k++)
            EXPECT_FALSE(badOne(p[k]));
        }
    }
    // Rays at every triangle's finite corners and centre find only finite
    // triangles, and the same as a test of every triangle.
    const float eye[3] = {0.5f, 0.5f, -2};
    for (size_t i = 0; i < tris.size(); i++)
      for (int v = 0; v < 3; v++) {
        const auto &c = tris[i][v];
        if (!std::isfinite(c[0] + c[1] + c[2]))
          continue;
        float o[3] = {eye[0], eye[1], eye[2]};
        Y3dRay ray = Ray(o, o);
        for (int a = 0; a < 3; a++)
          ray.Direction[a] = c[a] - o[a] + 0.01f * (float)v;
        if (s.Grid && !Y3dRay_IntersectBBoxOld(&ray, scene.Thread.Grid.Min, o))
          continue;
        const BruteHit brute = BruteClosest(scene.Shapes, ray);
        Y3dRayHit hit = {};
        Y3dRay traced = ray;
        const bool found = s.Closest(&scene.Thread, &traced, nullptr, &hit);
        EXPECT_EQ(found, brute.Hit) << s.Name;
        if (found) {
          EXPECT_FALSE(badOne(hit.Triangle)) << s.Name;
        }
        if (brute.Hit) {
          EXPECT_FALSE(badOne(brute.Triangle));
        }
      }
  }
  // The triangle tests alone never hit a triangle with such a corner.
  for (float x : bad) {
    Y3dRPolyGroup *shape = MakeShape({{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    Y3dRTriangle *t = &shape->triangles[0];
    for (int a = 0; a < 3; a++) {
      for (int v = 0; v < 3; v++) {
        const Y3dRTriangle keep = *t;
        t->vertices[v][a] = x;
        for (int k = 0; k < 3; k++) {
          t->edge1[k] = t->vertices[1][k] - t->vertices[0][k];
          t->edge2[k] = t->vertices[2][k] - t->vertices[0][k];
        }
        const float o[3] = {0.2f, 0.2f, 1}, d[3] = {0, 0, -1};
        Y3dRay ray = Ray(o, d);
        Y3dTriangleHit h;
        float gridT;
        EXPECT_FALSE(Y3dRay_IntersectTriangleFrontBack_UV(&ray, t, &h)) << x << " " << v << a;
        EXPECT_FALSE(Y3dShadowRay_IntersectTriangleFrontBack(&ray, t, 1e30f));
        EXPECT_FALSE(Y3dRay_IntersectTriangleFrontBack(&ray, t, &gridT));
        *t = keep;
      }
    }
    Release(shape);
  }
}

} // namespace edge_rays_test
