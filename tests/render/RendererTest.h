// What the renderer tests share: class descriptions derived from "Renderer",
// renderers held by the test, a registry emptied after each test, and
// frames on a single worker.
#pragma once

#include "standins/SceneStandIns.h"
#include "yrender/RayTracer.h"
#include "yrender/Renderer.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <string.h>

namespace renderer_test {

// A class description; registered classes keep their name pointer's text
// (the registry copies it).
inline Y3dRendererClass Describe(const char *name, int64_t size = sizeof(Y3dRenderer),
                                 Y3dRendererClass *super = &Y3dRenderer_class)
{
  Y3dRendererClass d;
  memset(&d, 0, sizeof d);
  d.Core.Name = (char *)name;
  d.Core.StructSize = size;
  d.Core.SuperClass = super ? &super->Core : nullptr;
  return d;
}

inline Y3dRendererClass *Register(const char *name, int64_t size = sizeof(Y3dRenderer),
                                  Y3dRendererClass *super = &Y3dRenderer_class)
{
  const Y3dRendererClass d = Describe(name, size, super);
  return Y3dRenderer_ClassRegister(&d);
}

// A renderer held by the test (one reference).
inline Y3dRenderer *Hold(Y3dRenderer *renderer)
{
  if (renderer)
    renderer->Header.RefCnt++;
  return renderer;
}

inline void Release(void *object) { _Y_Delete((YObject *)object); }

// The calling thread, and the workers it starts, run on the first count of
// its processors while the object lives: the thread jobs then use as many.
class Processors {
  cpu_set_t Saved;

public:
  explicit Processors(int count)
  {
    sched_getaffinity(0, sizeof Saved, &Saved);
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int c = 0, n = 0; c < CPU_SETSIZE && n < count; c++)
      if (CPU_ISSET(c, &Saved)) {
        CPU_SET(c, &some);
        n++;
      }
    sched_setaffinity(0, sizeof some, &some);
  }
  ~Processors() { sched_setaffinity(0, sizeof Saved, &Saved); }
};

// One processor: a frame started then has one worker.
class OneProcessor : public Processors {
public:
  OneProcessor() : Processors(1) {}
};

// Every test starts and ends with an empty registry.
class Registry : public ::testing::Test {
protected:
  void SetUp() override { Y3dRenderer_ClassesFree(); }
  void TearDown() override { Y3dRenderer_ClassesFree(); }
};

// A ray tracer of a class registered below "RayTracer", held by the test.
class RayTracerTest : public Registry {
protected:
  Y3dRayTracer *T = nullptr;
  Y3dRenderer *R = nullptr;
  void SetUp() override
  {
    Registry::SetUp();
    SceneStandIns_Reset();
    R = Hold(Y3dRenderer_New(Register("Tracer", sizeof(Y3dRayTracer), &Y3dRayTracer_class)));
    T = (Y3dRayTracer *)R;
  }
  void TearDown() override
  {
    Release(R);
    Registry::TearDown();
  }
};

} // namespace renderer_test
