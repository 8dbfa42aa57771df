/* Material programs of the GLSL renderer: the variants' program stages and
   their release, building a variant's program, setting its uniforms and
   binding a material's program, textures and shadow map. */
#ifndef GLSLRENDERER_GLSLMATERIAL_H
#define GLSLRENDERER_GLSLMATERIAL_H

#include "GLSLRenderer.h"
#include "y3d/Shader.h"

typedef struct Y3dPointLight Y3dPointLight;

/* Program stages. */
enum {
  Y3dShaderStageVERTEX = 0x01,
  Y3dShaderStageGEOMETRY = 0x04,
  Y3dShaderStageFRAGMENT = 0x10
};

/* The binding's renderer area: the variant list. */
typedef struct Y3dGLSLVariantList {
  Y3dShaderVariant **Variants;
  int64_t Count;
  int64_t CountAllocated;
} Y3dGLSLVariantList;

Y3dGLSLVariantList *_Y3dGLSL_BindingVariants(Y3dShaderClassRendererBinding *binding);

/* Releases a fragment or geometry stage: the n-th release of a stage with
   RefCount n (0 or less: the first) frees it with its GL shader object. */
void _Y3dGLSL_ProgramStageRelease(Y3dProgramStage *stage);

/* Compiles and links a variant whose State is -3 for material (the
   build's debug output names the material); true when it linked, with
   Program set. The name lookup comes after, by the caller. */
bool _Y3dGLSL_VariantBuild(Y3dMaterial *material, Y3dShaderVariant *variant,
                           const char *component);
/* The dump file of a variant's stage text in the current directory: the
   material's and the variant's names with path separators and leading dots
   replaced and each bounded; into path of size bytes. */
void _Y3dGLSL_DumpFileName(char *path, size_t size, const char *material, const char *variant,
                           char stage);
/* Writes text exactly (no terminator) to that file; a link of that name is
   refused. A file that cannot be opened is reported on standard output. */
void _Y3dGLSL_DumpWrite(const char *material, const char *variant, char stage, const char *text);

void Y3dSL_ShaderSetUniforms(Y3dPointLight **lights, int32_t numOfLights,
                             Y3dPGPURenderer *renderer, Y3dMaterial *material,
                             Y3dShaderVariant *variant, Y3dShaderClassRendererBinding *binding,
                             float eyeX, float eyeY, float eyeZ, float ambientScale,
                             uint32_t stage, const int32_t *locations,
                             const float *invLocalToWorld, const float *invUnitVector,
                             const float *eyeWorld);
/* out := the 3x3 part of the column-major matrix m times in, plus its
   translation when translate is set. */
void _Y3dGLSL_Transform(const float *m, const float in[3], bool translate, float out[3]);
/* The GL blend factor of a material's blend code. */
uint32_t _Y3dGLSL_BlendFactor(uint16_t code);

/* The 1D, 2D, 3D, cube-map (where the GPU has them) and rectangle texture
   targets of the active unit off. */
void _Y3dGLSL_TextureTargetsOff(void);

/* The debug record's phase: step text (kept when null), material and its
   shader, variant, symbol, function and line; cleared after each phase. */
void _Y3dGLSL_Debug(const char *step, Y3dMaterial *material, Y3dShaderVariant *variant,
                    const char *symbol, const char *function, int32_t line);
void _Y3dGLSL_DebugClear(void);

#endif
