// The "Blinn" class's shading of one point under four lights and its
// direction sampling, on blocks of 4 and 8 spectral samples, beside a plain
// Blinn-Phong evaluation of the same samples and lights and the "Phong"
// class's shading and sampling of the same point; the integration of one
// entry of the normalizer table beside that of "Phong", and of the whole
// table as "Integrate Blinn" computes it.
#include "y3d.h"

#include "BenchQuiet.h"
#include "BenchShadingHit.h"

#include "plugins/blinnshader/Blinn.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <stdio.h>

namespace {

// Every colour of a shader with n samples of its own, so that the spectral
// blocks are filled whatever the colour model gave them.
void _Spread(YObject *shader, int n)
{
  const YClass *cls = shader->Class;
  for (int64_t i = 0; i < cls->NumOfResources; i++) {
    const YResource &r = cls->Resources[i];
    if ((r.Type & YRESTYPE_MASK) != YRESTYPE_COLOR)
      continue;
    auto *c = (YcColor *)((char *)shader + r.Offset);
    for (int k = 0; k < n; k++)
      c->Samples[k] = (&c->R)[k % 3];
  }
}

// The built-in classes, the "Blinn" class and a material of each.
struct Setup {
  Y3dMaterial *Blinn = nullptr, *Phong = nullptr;
  Setup()
  {
    benchquiet::Quiet quiet; // registration and updates announce themselves
    Y3d_AddBuiltInShaders();
    const Y3dShaderClass description = blinn::Template();
    Y3dShaderClass *cls = Y3dShader_ClassRegister(&description);
    Blinn = Y3dMaterial_New(cls);
    Phong = Y3dMaterial_New(Y3dPhongShader_class);
    for (Y3dMaterial *m : {Blinn, Phong}) {
      m->Header.RefCnt = 1;
      Y3dMaterial_UpdateForDisplay(m, nullptr, 0x7fffffff, 0);
      _Spread(&m->Shader->Header, 8);
    }
    ((BlinnShader *)Blinn->Shader)->Base.Normalize = 1;
    ((BlinnShader *)Blinn->Shader)->Shininess = 0.6f;
  }
};

Setup &_Setup()
{
  static Setup setup;
  return setup;
}

// Four lights above the surface.
struct Lights {
  Y3dLightSample L[4] = {};
  Lights()
  {
    for (int l = 0; l < 4; l++) {
      const float a = 0.4f + 0.3f * (float)l, b = 1.7f * (float)l;
      L[l].Direction[0] = sinf(a) * cosf(b);
      L[l].Direction[1] = sinf(a) * sinf(b);
      L[l].Direction[2] = cosf(a);
      L[l].Cosine = L[l].Factor = L[l].Direction[2];
      for (float &c : L[l].Color)
        c = 0.8f;
    }
  }
};

Y3dShadingContext _Context(int n)
{
  Y3dShadingContext c = {};
  c.FirstSample = 0;
  c.NumOfSamples = n;
  c.Flags = Y3DSHADE_CALLER;
  return c;
}

void _Shade(benchmark::State &state, Y3dMaterial *m)
{
  Y3dShadingHit hit = benchshading::Hit();
  Lights lights;
  auto *cls = (Y3dShaderClass *)m->Shader->Header.Class;
  Y3dShadingContext c = _Context((int)state.range(0));
  for (auto _ : state) {
    cls->ShadeSurface(nullptr, &hit, m, m->Shader, nullptr, nullptr, lights.L, 4, &c);
    benchmark::DoNotOptimize(c.Result[0]);
  }
}

void BM_BlinnShadeSurface(benchmark::State &state) { _Shade(state, _Setup().Blinn); }
void BM_PhongShadeSurface(benchmark::State &state) { _Shade(state, _Setup().Phong); }

// Diffuse plus (N.H)^s specular of the same samples and lights, with nothing
// else of a shader.
void BM_PlainBlinnPhong(benchmark::State &state)
{
  const int n = (int)state.range(0);
  auto *s = (BlinnShader *)_Setup().Blinn->Shader;
  Y3dShadingHit hit = benchshading::Hit();
  Lights lights;
  float result[Y3D_MAX_SPECTRAL_SAMPLES] = {};
  const float *N = hit.Normal, *V = hit.ToViewer;
  for (auto _ : state) {
    for (const Y3dLightSample &light : lights.L) {
      const float *L = light.Direction;
      float H[3] = {L[0] + V[0], L[1] + V[1], L[2] + V[2]};
      const float l = sqrtf(H[0] * H[0] + H[1] * H[1] + H[2] * H[2]);
      const float nh = (N[0] * H[0] + N[1] * H[1] + N[2] * H[2]) / l;
      const float p = powf(std::max(nh, 0.0f), 40.0f);
      for (int i = 0; i < n; i++)
        result[i] += (s->Diffuse.Samples[i] + s->Specular.Samples[i] * p) * light.Color[i] *
                     light.Factor;
    }
    benchmark::DoNotOptimize(result[0]);
  }
}

void _Sample(benchmark::State &state, Y3dMaterial *m)
{
  Y3dShadingHit hit = benchshading::Hit();
  auto *cls = (Y3dShaderClass *)m->Shader->Header.Class;
  m->Shader->ISamples = 4;
  YRandom random;
  Y_RandomInit(42, &random);
  Y3dLightSample out[8];
  for (auto _ : state) {
    const int n = cls->SampleDirections(&hit, m, m->Shader, nullptr, 2, &random, 0, 0,
                                        (int32_t)state.range(0), out);
    benchmark::DoNotOptimize(n);
  }
}

void BM_BlinnSampleDirections(benchmark::State &state) { _Sample(state, _Setup().Blinn); }
void BM_PhongSampleDirections(benchmark::State &state) { _Sample(state, _Setup().Phong); }

// A material set as "Integrate Blinn" sets it (black diffuse, white
// specular, refractive index 10, not normalized) at the shininess, its
// reflected light integrated over the hemisphere of view directions.
float _IntegrateEntry(Y3dMaterial *m, float shininess)
{
  auto *s = (BlinnShader *)m->Shader;
  YcColor_SetRGB(&s->Diffuse, 0, 0, 0);
  YcColor_SetRGB(&s->Specular, 1, 1, 1);
  YcColor_SetRGB(&s->BlinnRefractiveIndex, 10, 10, 10);
  s->Base.Normalize = 0;
  s->Shininess = shininess;
  const float light[3] = {0, 1, 0};
  float result = 0;
  return Y3dShader_Integrate(m, light, &result, 1);
}

Y3dMaterial *_IntegratedBlinn()
{
  static Y3dMaterial *m = [] {
    benchquiet::Quiet quiet;
    Y3dMaterial *blinn = Y3dMaterial_New(Y3dShader_ClassByName("Blinn"));
    blinn->Header.RefCnt = 1;
    return blinn;
  }();
  return m;
}

void BM_BlinnIntegrateEntry(benchmark::State &state)
{
  _Setup();
  Y3dMaterial *m = _IntegratedBlinn();
  for (auto _ : state)
    benchmark::DoNotOptimize(_IntegrateEntry(m, 0.5f));
}

// The same integration over the "Phong" class's shading.
void BM_PhongIntegrateEntry(benchmark::State &state)
{
  Y3dMaterial *m = _Setup().Phong;
  const float light[3] = {0, 1, 0};
  for (auto _ : state) {
    float result = 0;
    benchmark::DoNotOptimize(Y3dShader_Integrate(m, light, &result, 1));
  }
}

// The 501 entries of the table, shininess 0 to 1 in steps of 0.002.
void BM_BlinnIntegrateTable(benchmark::State &state)
{
  _Setup();
  Y3dMaterial *m = _IntegratedBlinn();
  for (auto _ : state) {
    float shininess = 0;
    for (int step = 0; step < 501; step++, shininess += 0.002f)
      benchmark::DoNotOptimize(_IntegrateEntry(m, shininess));
  }
}

} // namespace

BENCHMARK(BM_BlinnIntegrateEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhongIntegrateEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlinnIntegrateTable)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_BlinnShadeSurface)->Arg(4)->Arg(8);
BENCHMARK(BM_PlainBlinnPhong)->Arg(4)->Arg(8);
BENCHMARK(BM_PhongShadeSurface)->Arg(4)->Arg(8);
BENCHMARK(BM_BlinnSampleDirections)->Arg(4)->Arg(8);
BENCHMARK(BM_PhongSampleDirections)->Arg(4)->Arg(8);
