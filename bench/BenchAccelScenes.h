// What the accelerator benchmarks share: one scene per size, and the sizes
// given on the command line as --triangles=N,M,..., taken out of the
// arguments.
#ifndef BENCH_BENCHACCELSCENES_H
#define BENCH_BENCHACCELSCENES_H

#include "render/AccelScene.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace benchaccel {

using namespace accel_scene;

constexpr size_t kRays = 65536;

// One scene per size, built once: the soup as render shapes, both trees,
// Embree's scene, and the two ray sets.
struct BenchScene {
  std::vector<Tri> Tris;
  std::unique_ptr<Scene> Ours;
  std::unique_ptr<EmbreeScene> Embree;
  std::vector<Y3dRay> Coherent, Random;
};

inline BenchScene &SceneOf(size_t n)
{
  static std::map<size_t, std::unique_ptr<BenchScene>> scenes;
  auto &slot = scenes[n];
  if (!slot) {
    slot = std::make_unique<BenchScene>();
    slot->Tris = Soup(n, 2.0f / std::cbrt((float)n), 17);
    slot->Ours = std::make_unique<Scene>(std::vector<Y3dRPolyGroup *>{MakeShape(slot->Tris)}, 3);
    slot->Embree = std::make_unique<EmbreeScene>(slot->Tris);
    slot->Coherent = CameraRays(256, kRays / 256);
    slot->Random = Rays(slot->Tris, kRays, 23);
  }
  return *slot;
}

// The triangle counts (100000 when none is given) and, in rest, the other
// arguments for the benchmark library; false after a message naming the
// program when a count is not a positive number.
inline bool TriangleCounts(int argc, char **argv, std::vector<size_t> *sizes,
                           std::vector<char *> *rest)
{
  for (int i = 0; i < argc; i++) {
    if (i > 0 && strncmp(argv[i], "--triangles=", 12) == 0) {
      for (char *p = argv[i] + 12; *p;) {
        char *end;
        const unsigned long long n = strtoull(p, &end, 10);
        if (end == p || n == 0) {
          const char *name = strrchr(argv[0], '/');
          fprintf(stderr, "%s: bad triangle count in %s\n", name ? name + 1 : argv[0], argv[i]);
          return false;
        }
        sizes->push_back((size_t)n);
        p = *end == ',' ? end + 1 : end;
      }
      continue;
    }
    rest->push_back(argv[i]);
  }
  if (sizes->empty())
    sizes->push_back(100000);
  return true;
}

} // namespace benchaccel

#endif
