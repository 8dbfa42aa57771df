// Shading one surface point: the default BRDF sampler choosing one direction
// by importance among I samples x I samples candidates (4 and 8), and the
// Phong class's surface shading under four lights, per point.
#include "y3d.h"

#include "BenchShadingHit.h"

#include <benchmark/benchmark.h>

#include <stdio.h>

#include <cmath>

namespace {

// The built-in classes and a Phong material updated for the RGB model.
struct Setup {
  Y3dMaterial *Material = nullptr;
  Setup()
  {
    fflush(stdout);
    FILE *saved = stdout;
    stdout = fopen("/dev/null", "w"); // registration and updates announce themselves
    Y3d_AddBuiltInShaders();
    Material = Y3dMaterial_New(Y3dPhongShader_class);
    Material->Header.RefCnt = 1;
    Y3dMaterial_UpdateForDisplay(Material, nullptr, 0, 0);
    fclose(stdout);
    stdout = saved;
  }
};

Setup &_Setup()
{
  static Setup setup;
  return setup;
}

void BM_DefaultSampleDirection(benchmark::State &state)
{
  Y3dMaterial *m = _Setup().Material;
  m->Shader->ISamples = (int32_t)state.range(0);
  Y3dShadingHit hit = benchshading::Hit();
  YRandom random;
  Y_RandomInit(42, &random);
  Y3dLightSample out;
  for (auto _ : state) {
    Y3dShader_DefaultSampleDirection(&hit, m, m->Shader, nullptr, &random, 0, 0, 3, &out);
    benchmark::DoNotOptimize(out.Weight);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DefaultSampleDirection)->Arg(4)->Arg(8);

void BM_PhongShadeSurface(benchmark::State &state)
{
  Y3dMaterial *m = _Setup().Material;
  Y3dShadingHit hit = benchshading::Hit();
  Y3dLightSample lights[4] = {};
  const float directions[4][3] = {{0.6f, 0, 0.8f}, {0, 0.6f, 0.8f}, {0, 0, 1}, {0.6f, 0, -0.8f}};
  for (int l = 0; l < 4; l++) {
    for (int i = 0; i < 3; i++) {
      lights[l].Direction[i] = directions[l][i];
      lights[l].Color[i] = 1;
    }
    lights[l].Cosine = directions[l][2];
    lights[l].Factor = 1;
  }
  Y3dShaderClass *cls = Y3dPhongShader_class;
  for (auto _ : state) {
    Y3dShadingContext context = {};
    context.NumOfSamples = 3;
    context.Flags = Y3DSHADE_CALLER;
    cls->ShadeSurface(nullptr, &hit, m, m->Shader, nullptr, nullptr, lights, 4, &context);
    benchmark::DoNotOptimize(context.Result[0]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhongShadeSurface);

} // namespace
