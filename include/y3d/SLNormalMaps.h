/* What the shading-language renderers need of the scene library: their
   code-generation target, the parameter semantics and the hooks a
   shading-language plug-in fills, counting the vertex attributes a shader
   receives, releasing their class data, and a texture's normal map in a
   pixel format they can upload, attached to the texture's GL texture. */
#ifndef Y3D_SLNORMALMAPS_H
#define Y3D_SLNORMALMAPS_H

#include "y3d/Material.h"
#include "y3d/Object.h"
#include "y3d/Shader.h"
#include "y3d/Texture.h"
#include "yimage/PixelFormat.h"

Y_BEGIN_DECLS

/* The answer of a target's type callback: three context words it ignores,
   the text result and the request kind (6 type name, 7 sampling function,
   8, 9 default value text); 0 when it answered, -71 when it has none. */
typedef int32_t (*Y3dSLTypeFunc)(void *, void *, void *, const char **text, int32_t kind);

typedef struct Y3dSLTypeTriple {
  int32_t Values[3];
} Y3dSLTypeTriple;

/* The code-generation target a shading-language renderer class keeps in its
   class data: what the outside code generator reads about the GPU language,
   and the pixel formats the renderer uploads normal maps in. The language
   name and version are owned; the other texts are the renderer's. */
typedef struct Y3dSLTarget {
  char *LanguageName;                     /* owned */
  char *LanguageVersion;                  /* owned */
  uint8_t Initialised;
  const char *EntryReturnType;
  const char *FragmentPrelude;
  const char *EntryName;
  uint16_t NamedAttributes;
  const char *VertexPrelude;
  const char *Text1;
  const char *VertexInputQualifier;
  const char *VertexAttributePrefix;
  const char *VaryingQualifier;
  const char *VertexUniformQualifier;
  const char *BuiltinVertex;
  const char *BuiltinPosition;
  const char *BuiltinColor;
  const char *BuiltinNormal;
  const char *Text2;
  const char *BuiltinModelViewProjection;
  const char *BuiltinTexCoord;
  const char *FragmentOutput;
  const char *VaryingPrefix;
  const char *VertexUniformPrefix;
  const char *FragmentUniformQualifier;
  const char *FragmentUniformPrefix;
  uint8_t Flag1;
  char ComponentLetters[8];               /* no terminator */
  const char *UniformDeclFormat;
  const char *SamplerDeclFormat;
  const char *ShadowSamplerDeclFormat;
  uint8_t DriverGLSL130;
  uint8_t Flag2, Flag3;
  int32_t MaxTextureUnits;
  Y3dSLTypeFunc TypeSampler2D;
  Y3dSLTypeFunc TypeSampler2DShadow;
  Y3dSLTypeFunc TypeSampler3D;
  Y3dSLTypeFunc TypeSamplerCUBE;
  Y3dSLTypeFunc TypeFloat3x3;
  Y3dSLTypeFunc TypeFloat3x4;
  uint8_t Flag4;
  const Y3dSLTypeTriple *TypeTriples;
  int64_t TypeTriples_Count;
  void (*ShaderVariantInit)(void *variant);
  int32_t (*VertexProgramInit)(void *vertexProgram);
  void (*VertexProgramFree)(void *vertexProgram);
  uint32_t VertexProgramSize;
  uint32_t RecordSize1, RecordSize2;      /* the code generator's records */
  void (*CheckNeededTerms)(void);
  const YpPixelFormat *PixelFormats;      /* not owned; none: no normal map is attached */
  int64_t NumOfPixelFormats;
} Y3dSLTarget;

/* The class data of a shading-language renderer class is its target. */
typedef Y3dSLTarget Y3dSRendererClassData;

/* The semantics of shading-language parameters, compared by address with a
   parameter record's Semantic pointer. */
extern const char Y3dSLSemantic_Position[];
extern const char Y3dSLSemantic_Normal[];
extern const char Y3dSLSemantic_PointToEye[];
extern const char Y3dSLSemantic_LightColor[];
extern const char Y3dSLSemantic_LightDiffuseSpecularFactors[];
extern const char Y3dSLSemantic_Tangent[];
extern const char Y3dSLSemantic_VertexAttribute[];
extern const char Y3dSLSemantic_VertexAttributeVS[];
extern const char Y3dSLSemantic_PolyGroupVertexAttribute[];

/* What the shading-language renderers fill around code generation,
   compilation, symbol lookup and uniform setting; zeroed after each phase. */
typedef struct Y3dSLDebugRecord {
  const char *Step;
  Y3dMaterial *Material;
  Y3dShader *Shader;
  Y3dShaderVariant *Variant;
  const char *Symbol;
  const char *SourceFile;
  const char *Function;
  int32_t Line;
} Y3dSLDebugRecord;

/* The hooks a shading-language plug-in fills; null (zero) until one does.
   Code generation: model, geometry, poly group or null, renderer, the
   shader class's binding, 1 in the first light pass, the pass's light, the
   light count, the address of {shadow map or null, light}, then 0, 0, 1;
   the variant to draw with, or null. */
extern Y3dShaderVariant *(*Y3dShader_GenerateCode)(YObject *model, Y3dObject *geometry,
                                                   YObject *polyGroup, void *renderer,
                                                   Y3dShaderClassRendererBinding *binding,
                                                   uint16_t firstLightPass, void *light,
                                                   int32_t numOfLights, void *shadowMapLight,
                                                   int32_t, int32_t, int32_t);
/* Whether the variant samples the material's texture of that index. */
extern uint8_t (*Y3dSL_IsTextureUsed)(Y3dMaterial *material, int32_t textureIndex,
                                      YObject *textureMapper, Y3dShaderVariant *variant);
/* Called before a normal map marked for update is bound: scene, renderer,
   material, shader, texture, texture mapper. */
extern int32_t (*Y3dShader_GLUpdateNormalMap)(void *scene, void *renderer, Y3dMaterial *material,
                                              Y3dShader *shader, Y3d2DTexture *texture,
                                              YObject *textureMapper);
/* Copied into a renderer's target when its plug-in starts; never called by
   the renderers. */
extern void (*Y3dSL_ShaderCheckNeededTerms)(void);
/* Set: "TextureMapperMatrix%d" is resolved and set for planar mappers. */
extern uint8_t Y3dSL_ProceduralPlanar;
extern Y3dSLDebugRecord Y3dSL_DebugRec;

/* GPUFlags bit: the normal map is attached to GLTexture2D. */
enum { Y3DGPU_NORMALMAP_ATTACHED = 0x1 };

/* The number of vertex attributes with the semantic that a shader can
   receive from the geometry (and the poly group). */
int64_t Y3dShaderVariant_NumOfAttributesBySemantic(Y3dObject *geometry, YObject *polyGroup,
                                                   Y3dMaterial *material, const char *semantic);
int32_t Y3dSRenderer_ClassFree(YClass *rendererClass);
int32_t Y3dMaterial_SLUpdateNormalMaps(void *context, void *renderer, Y3dMaterial *material,
                                       YObject **mappers, int64_t mappersCount,
                                       YObject **textureMappers, int64_t textureMappersCount);
int32_t Y3dShader_UpdateNormalMap(void *context, void *renderer, Y3dMaterial *material,
                                  void *unused, Y3d2DTexture *texture, YObject *mapper);

/* The OpenGL display's service that builds a texture's GL record. */
int Y3dScene_TextureUpdateGLImage(void *context, Y3d2DTexture *texture, void *mapper,
                                  void *unused);

Y_END_DECLS

#endif
