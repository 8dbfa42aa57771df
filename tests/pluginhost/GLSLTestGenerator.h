// A stand-in of the outside shading-language code generator for the GLSL
// renderer's tests: it fills the generation hooks with hand-written GLSL 1.20
// programs of "Constant", "Lambert" and "Phong" (textures, a normal map, a
// blender factor), one variant per shader class and light pass, kept in the
// binding's variant list as the real generator keeps its own.
#pragma once

#include "y3d/Shader.h"

#include <stdint.h>

namespace glsltest {

// The texts the next new variant gets; null fields take the shader class's
// own program.
struct Programs {
  const char *Vertex = nullptr;
  const char *Fragment = nullptr;
};

// Variant settings of the next new variant.
struct VariantSetup {
  uint32_t Flags = Y3DVARIANT_LIGHT_UNIFORMS | Y3DVARIANT_LIGHT_FACTORS;
  uint8_t LightType = 0;          /* 2 for a spot light */
  int32_t TextureCount = 0;
  int64_t BlenderParamCount = 0;  /* every texture's blender list */
  const YResource *BlenderTarget = nullptr; /* the first blender's parameter */
  float BlenderFactor = 0;
  bool TextureUsed = true;
  Programs Texts;
};

// Fills Y3dShader_GenerateCode and Y3dSL_IsTextureUsed; Uninstall empties them.
void Install(const VariantSetup &setup = VariantSetup());
void Uninstall();
// The setup of variants made from now on.
void SetSetup(const VariantSetup &setup);
// Variants made since Install.
int64_t VariantsMade();

// The vertex program every variant gets unless the setup names another.
extern const char *const LambertVertex;

} // namespace glsltest
