// Area-light sampling per shading point: one light of 2, 100 or 10 000
// triangles (a square panel over the point, covering about 2π/3 sr) at the
// default 1600 samples, by stratified sampling and by solid-angle
// importance sampling, without shadow rays; in calls per second with the
// samples each call writes.
#include "render/TraceScene.h"
#include "y3d.h"
#include "yrender/Lights.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <vector>

namespace {

// A renderer and one thread state put together by hand, with just what _Y3d_AddAreaLights is given
// in the benchmark. The constructor runs before the timed loop.
struct Scene {
  Y3dRenderer *Renderer = nullptr;
  Y3dRayTracerThread *Thread = nullptr;

  Scene(int side, bool importance)
  {
    // The static makes the registration happen once, however many scenes are built; the comma
    // expression only supplies a value to initialise it with.
    static const bool shaders = (Y3d_AddBuiltInShaders(), true);
    (void)shaders;
    Y3dRendererClass d = {};
    d.Core.Name = (char *)"BenchLightTracer";
    d.Core.StructSize = sizeof(Y3dRayTracer);
    d.Core.SuperClass = &Y3dRayTracer_class.Core;
    // Each benchmark run builds its own Scene, so the class is looked up first and registered only
    // when it is not there yet.
    Y3dRendererClass *cls = Y3dRenderer_ClassByName("BenchLightTracer");
    Renderer = Y3dRenderer_New(cls ? cls : Y3dRenderer_ClassRegister(&d));
    Renderer->Header.RefCnt++;
    Renderer->NumOfSpectralSamples = 3;
    Renderer->ReservedLightSamples = 4;
    Y3d_SamplingTilesCreate();

    // side × side squares of two triangles each, or one square.
    std::vector<trace_scene::Tri> tris;
    // Gives side * side / 2 squares, hence side * side triangles: side 10 makes 5 rows of 10, 100
    // triangles. Side 1 is handled apart, as its half would round to 0 rows and the division would
    // fail.
    const int rows = side == 1 ? 1 : side / 2, cols = side == 1 ? 1 : side * side / 2 / rows;
    for (int j = 0; j < rows; j++)
      for (int i = 0; i < cols; i++) {
        // The right edge of one square and the left edge of the next come from the same
        // expression, so they meet exactly. The panel spans -1 to 1 whatever the count; only its
        // division changes.
        const float x0 = -1 + 2.0f * (float)i / (float)cols, x1 = -1 + 2.0f * (float)(i + 1) / (float)cols;
        const float y0 = -1 + 2.0f * (float)j / (float)rows, y1 = -1 + 2.0f * (float)(j + 1) / (float)rows;
        for (const trace_scene::Tri &t : trace_scene::Square(x0, y0, x1, y1, 1, false))
          tris.push_back(t);
      }
    Y3dMaterial *m = trace_scene::Material(Y3DSHADER_AREA_LIGHT);
    for (float &v : m->Shader->Emission.Samples)
      v = 1;
    m->Light.CutoffAngle = 90;
    m->CutoffCosine = -1;
    m->Light.NumOfSamples = 1600;
    m->Light.ImportanceSampling = importance ? 1 : 0;
    Y3dRPolyGroup *g = trace_scene::Shape(tris, m);
    _Y_Delete(&m->Header);
    auto *light = (Y3dAreaLight *)YObject_New(&Y3dAreaLight_class);
    light->Header.RefCnt = 1;
    light->Shadeable = &g->Base.Header;
    Renderer->AreaLights = (YObject **)malloc(sizeof(YObject *));
    Renderer->AreaLights[0] = &light->Header;
    Renderer->AreaLights_Count = 1;
    // The entries point into the shape's own triangle array, so that array must neither move nor
    // go away while the renderer uses them.
    Renderer->LightSamples = (Y3dRTriangle **)malloc((size_t)g->triangleCount * sizeof(void *));
    for (int64_t i = 0; i < g->triangleCount; i++)
      Renderer->LightSamples[i] = &g->triangles[i];
    Renderer->LightSamples_Count = g->triangleCount;

    // Zeroed memory matters: fields not set below start as zero or null, among them LightSlots,
    // which the destructor frees in any case.
    Thread = (Y3dRayTracerThread *)calloc(1, sizeof(Y3dRayTracerThread));
    Thread->Renderer.Renderer = Renderer;
    // Seeded once per scene and not per call, so successive calls draw different numbers while a
    // whole run can be repeated.
    Y_RandomInit(7, &Thread->Renderer.Random);
    // One entry for each triangle, the same count as LightSamples above.
    Thread->SolidAngles =
        (Y3dSolidAngleEntry *)calloc((size_t)g->triangleCount, sizeof(Y3dSolidAngleEntry));
    Thread->SolidAngles_Count = g->triangleCount;
  }
  ~Scene()
  {
    // The arrays are reached through Thread and so go before it; the renderer, which Thread points
    // to, goes last.
    free(Thread->Renderer.LightSlots);
    free(Thread->SolidAngles);
    free(Thread);
    _Y_Delete(&Renderer->Header);
  }
};

// range(0): triangles (2, 100, 10 000); range(1): 1 for solid-angle
// importance sampling.
void BM_AreaLightSamples(benchmark::State &state)
{
  const int64_t triangles = state.range(0);
  // Any count other than 2 or 100 ends up as side 100, so a new value in the argument list needs
  // its own case here.
  const int side = triangles == 2 ? 1 : triangles == 100 ? 10 : 100;
  Scene scene(side, state.range(1) != 0);
  const float point[6] = {0, 0, 0, 0, 0, 1};
  int64_t samples = 0;
  for (auto _ : state) {
    // Both counters return to zero so that each call starts from the same state.
    scene.Thread->Renderer.LightSamplesTaken = scene.Thread->Renderer.LightSamplesLit = 0;
    samples += _Y3d_AddAreaLights(scene.Renderer, scene.Thread, point, 0, 3, 0);
    benchmark::ClobberMemory();
  }
  state.counters["points/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
  state.counters["samples/point"] = (double)samples / (double)state.iterations();
  state.counters["samples/s"] = benchmark::Counter((double)samples, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AreaLightSamples)
    ->ArgNames({"triangles", "solidAngle"})
    ->ArgsProduct({{2, 100, 10000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
