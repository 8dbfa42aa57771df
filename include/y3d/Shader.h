/* Shader classes: the class record with its shading slots and renderer
   bindings, the registry, shader instances, the records the ray tracer
   shares with shaders, the default BRDF samplers, texture modulation and the
   built-in classes. */
#ifndef Y3D_SHADER_H
#define Y3D_SHADER_H

#include "ycore/Memory.h"
#include "ycore/Object.h"
#include "ycore/Resource.h"
#include "ycore/ResourceList.h"
#include "y3d/Material.h"

Y_BEGIN_DECLS

#define Y3D_MAX_SPECTRAL_SAMPLES 32

/* What shaders read of the ray tracer's surface hit. */
typedef struct Y3dShadingHit {
  float Normal[3];
  float Tangent[3];
  float ToViewer[3];                       /* from the point towards the viewer */
  float Weights[Y3D_MAX_SPECTRAL_SAMPLES]; /* per spectral sample, 1 unless set */
  float VertexColor[4];                    /* 1, 1, 1, 1 without vertex colours */
  Y3dShader *Shader;                       /* the texture-modulated copy */
} Y3dShadingHit;

/* A light record, or a sampled direction. */
typedef struct Y3dLightSample {
  float Direction[3];
  float Marker;                            /* -1 for a sampled direction */
  float Color[Y3D_MAX_SPECTRAL_SAMPLES];
  float Cosine;                            /* with the normal */
  float Factor;
  float Weight;
  float Reserved;
  float CumulativeWeight;                  /* running sum while importance sampling */
  uint8_t Flags;                           /* bit 0: set by the renderer (shadowed) */
} Y3dLightSample;

/* Shading-context flags. */
enum {
  Y3DSHADE_REFLECTIVE_A = 0x01,  /* Constant: "Reflective" rather than "Reflective b" */
  Y3DSHADE_FROM_BEHIND = 0x02,   /* light from behind through transparent surfaces */
  Y3DSHADE_CALLER = 0x04         /* set by every caller */
};

typedef struct Y3dShadingContext {
  int32_t FirstSample;
  int32_t NumOfSamples;
  YRandom *Random;
  int64_t Cleared[2];                      /* cleared by the samplers */
  uint8_t Flags;                           /* Y3DSHADE_* */
  float Result[Y3D_MAX_SPECTRAL_SAMPLES];
  float Opacity[Y3D_MAX_SPECTRAL_SAMPLES];
  float Reflection[Y3D_MAX_SPECTRAL_SAMPLES];
  float Transmission[Y3D_MAX_SPECTRAL_SAMPLES];
  float Emission[Y3D_MAX_SPECTRAL_SAMPLES];
  float Shadow;                            /* light visibility of the shaded point */
} Y3dShadingContext;

/* Shader summary flags. */
enum {
  Y3DSHADER_REFLECTIVE = 0x01,
  Y3DSHADER_TRANSPARENT = 0x02,
  Y3DSHADER_AREA_LIGHT = 0x04,
  Y3DSHADER_ABSORBING = 0x08,
  Y3DSHADER_SCATTERING = 0x10,
  Y3DSHADER_MIPMAPPED = 0x20,
  Y3DSHADER_ANISOTROPIC = 0x40
};

typedef struct Y3dShaderClass Y3dShaderClass;
typedef struct Y3dShaderClassRendererBinding Y3dShaderClassRendererBinding;

typedef int32_t (*Y3dShaderUpdateFunc)(Y3dMaterial *material, Y3dShader *shader, void *renderer,
                                       void *, void *, void *, int32_t changeFlags);
typedef int32_t (*Y3dShadeSurfaceFunc)(void *thread, Y3dShadingHit *hit, Y3dMaterial *material,
                                       Y3dShader *shader, Y3dShader *fromMedium,
                                       Y3dShader *enteredMedium, Y3dLightSample *lights,
                                       int32_t numOfLights, Y3dShadingContext *context);
typedef int32_t (*Y3dSampleDirectionFunc)(Y3dShadingHit *hit, Y3dMaterial *material,
                                          Y3dShader *shader, Y3dShader *outsideMedium,
                                          YRandom *random, int32_t first, float unused,
                                          int32_t n, Y3dLightSample *out);
typedef int32_t (*Y3dSampleDirectionsFunc)(Y3dShadingHit *hit, Y3dMaterial *material,
                                           Y3dShader *shader, Y3dShader *outsideMedium,
                                           int32_t perAxis, YRandom *random, float threshold,
                                           int32_t first, int32_t n, Y3dLightSample *out);
typedef float (*Y3dPhaseFunc)(Y3dShader *shader, float cosine);
typedef void (*Y3dPhaseSampleFunc)(Y3dShader *shader, const float *in, float *out, float u1,
                                   float u2);
typedef Y3dShader *(*Y3dConvertToBasicFunc)(Y3dShader *shader, int32_t flags);
typedef struct Y3dScene Y3dScene;
typedef struct Y3dNode Y3dNode;
typedef struct Y3dObject Y3dObject;
typedef struct Y3dPolyGroup Y3dPolyGroup;
/* The GL display's drawing of one poly group with the class's shading:
   renderer, draw context, GPU context, scene, model, geometry, poly group. */
typedef int (*Y3dShaderGLDrawFunc)(void *renderer, void *dc, void *gpu, Y3dScene *scene,
                                   Y3dNode *model, Y3dObject *geometry, Y3dPolyGroup *polyGroup);
typedef void (*Y3dShaderReservedFunc)(void);

/* The shader class record; a class description has the same layout. */
struct Y3dShaderClass {
  YClass Core;                             /* Init(shader), Copy, Free */
  Y3dShaderReservedFunc Reserved1;
  Y3dShaderUpdateFunc Update;
  Y3dShadeSurfaceFunc ShadeSurface;
  Y3dShadeSurfaceFunc UnshadeSurface;
  Y3dSampleDirectionFunc SampleDirection;
  Y3dSampleDirectionsFunc SampleDirections;
  Y3dShaderReservedFunc Reserved2;
  Y3dPhaseFunc Phase;
  Y3dPhaseSampleFunc PhaseSample;
  Y3dConvertToBasicFunc ConvertToBasic;
  Y3dShaderGLDrawFunc GLDraw;
  Y3dShaderGLDrawFunc GLDraw2;             /* the same function; registration fills both */
  Y3dShaderClassRendererBinding **RendererBindings;
  int64_t RendererBindings_Count;
};

typedef void (*Y3dBindingInstanceFunc)(Y3dShader *shader, void *data);
typedef void (*Y3dBindingUpdateFunc)(Y3dShader *shader, void *renderer, void *data);

/* A renderer's binding to a shader class: a zero-filled block of the
   renderer class's binding size; these fields lead it. */
struct Y3dShaderClassRendererBinding {
  YClass *RendererClass;
  void *RendererWords[2];
  YResource *SLResources;
  int64_t SLResources_Count;
  const char *Code;                        /* shading-language source */
  int32_t InstanceDataSize;
  Y3dBindingInstanceFunc InstanceInit;
  Y3dBindingInstanceFunc InstanceFree;
  Y3dBindingUpdateFunc InstanceUpdate;
  void *Callback;                          /* copied from the template */
  void *RendererSpace[4];
  uint16_t TermFlags;                      /* low 6 bits: term code; bit 12: renderer's */
};

#define Y3DBINDING_TERM_MASK 0x003f
#define Y3DBINDING_BIT12 0x1000

/* One stage of a GPU program (fragment or geometry); variants may share one. */
typedef struct Y3dProgramStage {
  int32_t RefCount;                        /* freed at this many releases, 0 or less: the first */
  char *Source;
  uint8_t SourceNotOwned;
  uint32_t Shader;                         /* GL shader object, 0 until compiled */
} Y3dProgramStage;

/* The vertex stage: a program stage's fields, then its locations (-1: unresolved). */
typedef struct Y3dVertexProgram {
  int32_t RefCount;
  char *Source;
  uint8_t SourceNotOwned;
  uint32_t Shader;
  int32_t EyeLocalPositionLocation;
  int32_t TextureMapperMatrixLocations[4];
  int32_t TextureCoordsLocations[4];
  int32_t TxTangentLocations[4];
  int32_t PositionLocation;
  int32_t ColorLocation;
  int32_t NormalLocation;
  int32_t TangentLocation;
  int32_t VertexAttributeLocations[32];
  int32_t LocalToWorldMatrixLocation;
  int32_t LocalToWorldUnitVectorMatrixLocation;
  int32_t ModelViewProjectionMatrixLocation;
  int32_t ModelViewMatrixLocation;
  int32_t ShadowMapProjMatrixLocation;
  int32_t *UniformLocations;               /* one per vertex uniform parameter of the binding */
  int64_t UniformLocations_Count;
  uint8_t UniformLocationsNotOwned;
} Y3dVertexProgram;

/* A texture blender's parameter as a variant was generated for it. */
typedef struct Y3dShaderBlenderParam {
  YResource *Resource;                     /* the shader parameter blended */
  float Factor;
  int32_t Active;
} Y3dShaderBlenderParam;

/* The locations of one light's uniforms. */
typedef struct Y3dShaderLightLocations {
  int32_t PositionLocation;
  int32_t DirectionLocation;
  int32_t SpotCutoffAngleCosLocation;
  int32_t SpotAngleLocation;
  int32_t SpotPenumbraAngleLocation;
  int32_t SpotExponentLocation;
  int32_t ColorLocation;
  int32_t DiffuseSpecularFactorsLocation;
  int32_t ShadowMapLocation;
} Y3dShaderLightLocations;

/* Variant states. */
enum {
  Y3DVARIANT_READY = 0,
  Y3DVARIANT_GENERATED = -3,               /* generated, not built yet */
  Y3DVARIANT_COMPILE_FAILED = -401,
  Y3DVARIANT_LINK_FAILED = -402
};

/* Variant flags. */
enum {
  Y3DVARIANT_LIGHT_WORLD = 0x100,          /* the light is given in world space */
  Y3DVARIANT_LIGHT_UNIFORMS = 0x200,
  Y3DVARIANT_LIGHT_FACTORS = 0x400,        /* the light's diffuse and specular factors */
  Y3DVARIANT_FRESNEL0 = 0x4000
};

#define Y3DVARIANT_MAX_TEXTURES 16
#define Y3DVARIANT_MAX_PARAMETERS 256

/* A GPU renderer's program for one configuration of material, geometry and
   light pass, made by the shading-language code generator. */
typedef struct Y3dShaderVariant {
  char *Name;                              /* owned; names it in messages and dump files */
  int32_t State;                           /* Y3DVARIANT_* state */
  int32_t TextureCount;                    /* length of BlenderParams */
  Y3dVertexProgram *VertexProgram;
  Y3dProgramStage *GeometryProgram;        /* or null */
  Y3dProgramStage *FragmentProgram;
  uint32_t Flags;                          /* Y3DVARIANT_* flags */
  uint8_t LightTypes[1];                   /* one per light, 2 for a spot light */
  int32_t TextureUnitsUsed;                /* by the last bind */
  int64_t BlenderParamCount;
  Y3dShaderBlenderParam **BlenderParams;   /* per texture, BlenderParamCount each */
  uint32_t Program;                        /* linked GL program, 0 until linked */
  int32_t UnitVectorMatrixLocation;
  int32_t EyeLocalPositionLocation;
  int32_t EyeWorldPositionLocation;
  int32_t AlphaLocation;
  int32_t Fresnel0Location;
  Y3dShaderLightLocations LightLocations[1];
  int32_t TextureLocations[Y3DVARIANT_MAX_TEXTURES];
  int32_t BRDFSamplesSqrtLocations[Y3DVARIANT_MAX_TEXTURES];
  int32_t EnvLightFactorLocations[Y3DVARIANT_MAX_TEXTURES];
  int32_t EtaLocations[Y3DVARIANT_MAX_TEXTURES];
  int32_t NormalMapLocations[Y3DVARIANT_MAX_TEXTURES];
  int32_t ParameterLocations[Y3DVARIANT_MAX_PARAMETERS];
  int32_t **FactorLocations;               /* per texture, made at build */
  int32_t FactorLocations_Count;           /* textures it was made for */
  int32_t FactorLocations_Length;          /* entries of each: blenders + 1 (alpha last) */
} Y3dShaderVariant;

extern YClass Y3dShader_class;
extern Y3dShaderClass **Y3dShader_Classes;
extern int64_t Y3dShader_Classes_Count;
extern uint8_t Y3d_DefaultBRDFSampling_Force;
extern uint8_t Y3d_DefaultBRDFSampling_IS;
extern void (*Y3d_ShaderClassFreeGUI)(Y3dShaderClass *cls);

Y3dShader *Y3dShader_New(Y3dShaderClass *cls);
Y3dShader *Y3dShader_Copy(Y3dShader *shader);
Y3dShaderClass *Y3dShader_ClassRegister(const Y3dShaderClass *description);
Y3dShaderClass *Y3dShader_ClassRegisterInactive(const char *name);
Y3dShaderClass *Y3dShader_ClassByName(const char *name);
void Y3dShader_ClassDeactivate(Y3dShaderClass *cls);
void Y3dShader_ClassesFree(void);
Y3dShaderClassRendererBinding *Y3dShader_ClassAddRenderer(Y3dShaderClass *cls,
                                                          YClass *rendererClass,
                                                          const Y3dShaderClassRendererBinding *templ);
void Y3dShaderClass_RendererBindingsAdd(Y3dShaderClass *cls, YResource *resources, int64_t count,
                                        int32_t termCode, const char *code);
Y3dShaderClassRendererBinding *Y3dShader_ClassGetRendererBinding(Y3dShaderClass *cls,
                                                                 const YClass *rendererClass);
void Y3dShader_ClassRemoveRenderer(Y3dShaderClass *cls, const YClass *rendererClass);
void Y3dShaderVariant_CoreFree(Y3dShaderVariant *variant);
void Y3dShaderClass_CopyResources(const YResource *source, int64_t count, YResource **destination,
                                  int64_t *destinationCount);
void Y3dShaderClass_ConvertResources(const Y3dShaderClass *description, Y3dShaderClass *cls);
float Y3dShader_GetTransparency(const Y3dShader *shader);

/* Texture modulation and the default BRDF samplers. */
Y3dShader *Y3dShader_ModulateWithTextures(Y3dMaterial *material, Y3dShader *shader, void *scratch,
                                          const float *colors, int32_t first, int32_t n);
int32_t Y3dShader_DefaultSampleDirection(Y3dShadingHit *hit, Y3dMaterial *material,
                                         Y3dShader *shader, Y3dShader *outsideMedium,
                                         YRandom *random, int32_t first, float unused, int32_t n,
                                         Y3dLightSample *out);
int32_t Y3dShader_DefaultSampleDirections(Y3dShadingHit *hit, Y3dMaterial *material,
                                          Y3dShader *shader, Y3dShader *outsideMedium,
                                          int32_t perAxis, YRandom *random, float unused,
                                          int32_t first, int32_t n, Y3dLightSample *out);

/* The built-in classes. */
typedef struct Y3dUnlitShader {
  Y3dShader Base;
  YcColor Diffuse;
  uint8_t FresnelReflection;
  uint8_t FresnelTransparency;
} Y3dUnlitShader;

typedef struct Y3dLambertShader {
  Y3dShader Base;
  YcColor Ambient;
  YcColor Diffuse;
  uint8_t FresnelReflection;
} Y3dLambertShader;

typedef struct Y3dPhongShader {
  Y3dShader Base;
  YcColor Ambient;
  YcColor Diffuse;
  YcColor Specular;
  float Shininess;
  uint8_t FresnelReflection;
  float HalfShininess;
} Y3dPhongShader;

extern Y3dShaderClass *Y3dUnlitShader_class;
extern Y3dShaderClass *Y3dLambertShader_class;
extern Y3dShaderClass *Y3dPhongShader_class;
extern int64_t Y3d_NumOfBuiltInShaderClasses;
extern const float Y3d_Ones[64];
extern const char Y3d_BRDFSS_ToolTip[];
extern YResUIArg Y3d_BRDFSS_UI[];
extern const char Material_Constant_core_sl[];
extern const char Material_Lambert_core_sl[];
extern const char Material_Phong_core_sl[];
extern YResource Y3dSL_ConstantResources[];
extern int64_t Y3dSL_ConstantResources_Count;
extern YResource Y3dSL_LambertResources[];
extern int64_t Y3dSL_LambertResources_Count;
extern YResource Y3dSL_PhongResources[];
extern int64_t Y3dSL_PhongResources_Count;

int64_t Y3d_AddBuiltInShaders(void);
void Y3d_ShaderFresnel(Y3dShadingHit *hit, Y3dShader *fromMedium, Y3dShader *enteredMedium,
                       int32_t first, int32_t n, Y3dShadingContext *context);
void Y3d_ShaderFresnelTR(Y3dShadingHit *hit, Y3dShader *fromMedium, Y3dShader *enteredMedium,
                         int32_t first, int32_t n, Y3dShadingContext *context, int32_t mode);
float Y3d_HGPhase(Y3dShader *shader, float cosine);
void Y3d_HGPhaseSample(Y3dShader *shader, const float *in, float *out, float u1, float u2);

/* The OpenGL display's draw calls of the built-in classes. */
int Y3dGL_DrawUnlit(void *renderer, void *dc, void *gpu, Y3dScene *scene, Y3dNode *model,
                    Y3dObject *geometry, Y3dPolyGroup *polyGroup);
int Y3dGL_DrawLambert(void *renderer, void *dc, void *gpu, Y3dScene *scene, Y3dNode *model,
                      Y3dObject *geometry, Y3dPolyGroup *polyGroup);
int Y3dGL_DrawPhong(void *renderer, void *dc, void *gpu, Y3dScene *scene, Y3dNode *model,
                    Y3dObject *geometry, Y3dPolyGroup *polyGroup);

/* What the shader registry and the material update ask of the renderer
   library: a renderer class's binding size and release of a binding, the
   registered renderer class of a name, and a renderer's shading settings. */
int64_t _Y3dRendererClass_ShaderBindingSize(const YClass *rendererClass);
void _Y3dRendererClass_ShaderClassFree(const YClass *rendererClass, Y3dShaderClass *cls,
                                       Y3dShaderClassRendererBinding *binding);
YClass *_Y3dRendererClass_ByName(const char *name);

typedef struct Y3dRendererShading {
  int32_t TextureAnisoSamples;
  uint16_t ColorModel;          /* 5 RGB, 7 spectral */
  uint16_t NumOfSamples;        /* spectral samples per colour */
  float FirstWavelength, LastWavelength;
} Y3dRendererShading;
int32_t Y3dRenderer_NSubPixels(const void *renderer);
void _Y3dRenderer_GetShading(const void *renderer, Y3dRendererShading *shading);
void Y3dRenderers_Stop(void);
void Y3dRenderers_FreeCaches(void);

Y_END_DECLS

#endif
