// Emission distributions of textured area lights: one light whose emitting
// texture of side × side RGBA float texels is mapped by the Spherical
// mapper, its table rebuilt as a changed material makes it before a frame;
// in texels per second.
#include "render/TraceScene.h"
#include "scene/TextureTest.h"
#include "y3d.h"
#include "yrender/Shading.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

namespace {

void BM_EmissionDistribution(benchmark::State &state)
{
  static const bool shaders = (Y3d_AddBuiltInShaders(), true);
  (void)shaders;
  const int64_t side = state.range(0);
  Y3dRendererClass d = {};
  d.Core.Name = (char *)"BenchDistributionTracer";
  d.Core.StructSize = sizeof(Y3dRayTracer);
  d.Core.SuperClass = &Y3dRayTracer_class.Core;
  Y3dRendererClass *cls = Y3dRenderer_ClassByName("BenchDistributionTracer");
  Y3dRenderer *r = Y3dRenderer_New(cls ? cls : Y3dRenderer_ClassRegister(&d));
  r->Header.RefCnt++;
  r->NumOfSpectralSamples = 3;

  Y3dMaterial *m = trace_scene::Material(Y3DSHADER_AREA_LIGHT);
  m->Light.CutoffAngle = 0;
  m->Light.NumOfSamples = 16;
  Y3d2DTexture *t = texture_test::NewTexture();
  Y3dMaterial_AppendTexture(m, t);
  _Y_Delete(&t->Header);
  auto *image = (Y3dImage *)YpImage_NewC(&Y3dImage_class, side, side, YpPIXEL_RGBA, 4,
                                         YRESTYPE_FLOAT32, 1);
  auto *px = (float *)image->Image.PixelBuffers[0]->Data;
  for (int64_t i = 0; i < side * side * 4; i++)
    px[i] = (float)((i * 7919) % 1000) / 1000.0f;
  Y3d2DTexture_SetImage(t, image);
  texture_test::BlenderOf(t, "Emission")->Factor = 1;
  t->CDFImageSizeDivider = 1; // the table over every texel

  Y3dRPolyGroup *g =
      trace_scene::Shape(trace_scene::Square(-1, -1, 1, 1, 1, false), m, 0, true, 1);
  _Y_Delete(&m->Header);
  Y3dTextureMapper *mapper = Y3dTextureMapper_New(&Y3dTextureMapperSpherical_class);
  mapper->Header.RefCnt++;
  // The whole sphere once over the texture: weights cos(latitude).
  auto *sphere = (Y3dTextureMapperSpherical *)mapper;
  sphere->LonFactor = sphere->LatFactor = 1;
  sphere->LatOffset = 0.5f;
  sphere->Sphere.Radius = 1;
  g->Base.TextureMappers[0] = &mapper->Header;
  g->textureSlots = (int16_t *)calloc(1, sizeof(int16_t));
  g->textureSlotCount = 1;
  trace_scene::SetShapes(r, {g});
  Y3dScene_CollectAreaLights(nullptr, r, 1);

  for (auto _ : state) {
    g->changeStamp = -1;
    _AreaLightUpdate(r, g);
    benchmark::DoNotOptimize(mapper->Distribution);
  }
  state.counters["texels/s"] =
      benchmark::Counter((double)(side * side) * (double)state.iterations(),
                         benchmark::Counter::kIsRate);
  state.counters["accepted"] = (double)mapper->Distribution_Count;
  _Y_Delete(&r->Header);
}
BENCHMARK(BM_EmissionDistribution)->ArgName("side")->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace
