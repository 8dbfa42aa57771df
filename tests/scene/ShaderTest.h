// What the shader and material tests share: the built-in classes registered
// for a test's lifetime, and hits, lights and contexts filled for a point.
#pragma once

#include "SceneTest.h"
#include "ycore/Spectrum.h"
#include "yrender/Renderer.h"

#include <math.h>
#include <string.h>

#include <initializer_list>
#include <vector>

namespace shader_test {

using scene_test::Printed;

// Registers the built-in classes and frees every class and material left.
struct BuiltIns : ::testing::Test {
  void SetUp() override
  {
    SceneStandIns_Reset();
    Printed([] { Y3d_AddBuiltInShaders(); });
  }
  void TearDown() override
  {
    Printed([] { Y3dShader_ClassesFree(); });
    Y3d_DefaultBRDFSampling_Force = 0;
    Y3d_DefaultBRDFSampling_IS = 1;
  }
};

// A material of the class held by the test (one reference), updated once.
inline Y3dMaterial *NewMaterial(Y3dShaderClass *cls, bool update = true)
{
  Y3dMaterial *material = Y3dMaterial_New(cls);
  material->Header.RefCnt = 1;
  if (update)
    Printed([&] { Y3dMaterial_UpdateForDisplay(material, nullptr, 0, 0); });
  return material;
}

// A renderer of the base class (no ray tracer: one sample per pixel) that
// shades in the spectral model with n samples and no anisotropic texture
// samples; the caller holds its one reference.
inline Y3dRenderer *SpectralRenderer(uint16_t n)
{
  Y3dRenderer *renderer = Y3dRenderer_New(&Y3dRenderer_class);
  renderer->Header.RefCnt = 1;
  renderer->ColorPixelType = YCMODEL_SPECTRAL;
  renderer->NumOfSpectralSamples = n;
  renderer->TextureAnisoSamples = 0;
  return renderer;
}

inline void Normalize(float *v)
{
  const float l = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int i = 0; i < 3; i++)
    v[i] /= l;
}

// A hit with normal +Z, tangent +X, the viewer along the given direction.
inline Y3dShadingHit Hit(float vx = 0, float vy = 0, float vz = 1)
{
  Y3dShadingHit hit = {};
  hit.Normal[2] = 1;
  hit.Tangent[0] = 1;
  hit.ToViewer[0] = vx, hit.ToViewer[1] = vy, hit.ToViewer[2] = vz;
  Normalize(hit.ToViewer);
  for (float &w : hit.Weights)
    w = 1;
  for (float &c : hit.VertexColor)
    c = 1;
  return hit;
}

// A white light of factor 1 from the direction (normalised), its cosine with +Z.
inline Y3dLightSample Light(float x, float y, float z, int32_t n = 3)
{
  Y3dLightSample light = {};
  light.Direction[0] = x, light.Direction[1] = y, light.Direction[2] = z;
  Normalize(light.Direction);
  light.Cosine = light.Direction[2];
  light.Factor = 1;
  for (int32_t i = 0; i < n; i++)
    light.Color[i] = 1;
  return light;
}

inline Y3dShadingContext Context(int32_t n = 3, uint8_t flags = Y3DSHADE_CALLER)
{
  Y3dShadingContext context = {};
  context.NumOfSamples = n;
  context.Flags = flags;
  return context;
}

inline Y3dShaderClass *ClassOf(const Y3dShader *shader)
{
  return (Y3dShaderClass *)(void *)shader->Header.Class;
}

// Shades the material's shader with the lights; the context it leaves.
inline Y3dShadingContext Shade(Y3dMaterial *material, Y3dShadingHit hit,
                               std::initializer_list<Y3dLightSample> lights,
                               Y3dShadingContext context = Context())
{
  std::vector<Y3dLightSample> list(lights);
  Y3dShader *shader = material->Shader;
  ClassOf(shader)->ShadeSurface(nullptr, &hit, material, shader, nullptr, nullptr, list.data(),
                                (int32_t)list.size(), &context);
  return context;
}

} // namespace shader_test
