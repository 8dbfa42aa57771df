// What the texture tests share: texture images filled from values, a shader
// class whose parameters textures may drive, and a material holding it.
#pragma once

#include "SceneTest.h"
#include "yimage.h"

#include <stddef.h>

#include <initializer_list>
#include <vector>

namespace texture_test {

// A texture image of one buffer whose components are the given values, in
// order (missing ones 0).
template <class T>
Y3dImage *NewImage(int64_t w, int64_t h, int32_t pixelType, int32_t channels, int32_t component,
                   std::initializer_list<T> values = {})
{
  auto *image = (Y3dImage *)YpImage_NewC(&Y3dImage_class, w, h, pixelType, channels, component, 1);
  image->Image.Header.RefCnt = 1;
  T *data = (T *)image->Image.PixelBuffers[0]->Data;
  size_t i = 0;
  for (T v : values)
    data[i++] = v;
  return image;
}

inline Y3d2DTexture *NewTexture()
{
  Y3d2DTexture *texture = Y3d2DTexture_New();
  texture->Header.RefCnt = 1;
  return texture;
}

// A shader class with a float, a colour triple, the base colours and an
// integer, all marked for textures, and an unmarked colour.
struct TestShader {
  Y3dShader Base;
  YcColor Diffuse;
  float Shininess;
  float Tint[3];
  int32_t Count;
  YcColor Plain;
};

inline YResUIArg MayComeFromTexture[] = {{(char *)Y3dNMayComeFromTexture, 1}, {nullptr, 0}};

#define _TRES(name, type, field, marked)                                                        \
  {name, type, offsetof(TestShader, field), 0, 0, 0, 0, nullptr, marked ? MayComeFromTexture : nullptr}
inline YResource ShaderResources[] = {
  _TRES("Emission", YRESTYPE_COLOR, Base.Emission, 1),
  _TRES("Diffuse", YRESTYPE_COLOR, Diffuse, 1),
  _TRES("Count", YRESTYPE_INT32, Count, 1),
  _TRES("Shininess", YRESTYPE_FLOAT32, Shininess, 1),
  _TRES("Plain", YRESTYPE_COLOR, Plain, 0),
  _TRES("Tint", YRESTYPE_FLOAT32_3, Tint, 1),
  _TRES("Reflective", YRESTYPE_COLOR, Base.Reflective, 1),
  _TRES("Transparent", YRESTYPE_COLOR, Base.Transparent, 1),
};
// A second class: "Diffuse" again, "Shininess" now a colour triple.
inline YResource OtherResources[] = {
  _TRES("Shininess", YRESTYPE_FLOAT32_3, Tint, 1),
  _TRES("Diffuse", YRESTYPE_COLOR, Diffuse, 1),
};
#undef _TRES

inline YClass ShaderClass = {(char *)"TestShader", sizeof(TestShader), nullptr, ShaderResources,
                             sizeof ShaderResources / sizeof ShaderResources[0], nullptr, 0, 0, 0,
                             nullptr, 0, 0, nullptr, nullptr, nullptr};
inline YClass OtherClass = {(char *)"OtherShader", sizeof(TestShader), nullptr, OtherResources,
                            sizeof OtherResources / sizeof OtherResources[0], nullptr, 0, 0, 0,
                            nullptr, 0, 0, nullptr, nullptr, nullptr};
inline YClass BareClass = {(char *)"BareShader", sizeof(TestShader), nullptr, nullptr, 0, nullptr,
                           0, 0, 0, nullptr, 0, 0, nullptr, nullptr, nullptr};

// A material in the test's storage with a shader of the class.
struct Material {
  TestShader Shader{};
  Y3dMaterial Record{};
  explicit Material(YClass *cls = &ShaderClass)
  {
    Shader.Base.Header.Class = cls;
    Record.Shader = &Shader.Base;
  }
  Y3dMaterial *M() { return &Record; }
};

// The blender of the texture that targets the named parameter.
inline Y3dTextureBlender *BlenderOf(Y3d2DTexture *texture, const char *name)
{
  for (int64_t i = 0; i < texture->Blenders_Count; i++)
    if (texture->Blenders[i].Target && !strcmp(texture->Blenders[i].Target->Name, name))
      return &texture->Blenders[i];
  return nullptr;
}

// A sample record at (s, t) with no footprint.
inline Y3dTextureSample At(float s, float t)
{
  Y3dTextureSample sample{};
  sample.S = s;
  sample.T = t;
  return sample;
}

// Samples through the texture's chosen sampler.
inline std::vector<float> Sample(Y3d2DTexture *texture, const Y3dTextureSample &sample,
                                 int8_t wrap = Y3DWRAP_CLAMP, Y3dTextureShading *shading = nullptr)
{
  Y3dTextureShading unused{{0, 0, 1}};
  std::vector<float> rgba(4, -1.0f);
  texture->Sampler(texture, &sample, wrap, wrap, shading ? shading : &unused, rgba.data());
  return rgba;
}

} // namespace texture_test
