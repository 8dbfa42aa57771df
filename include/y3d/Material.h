/* The material and shader-instance records: a material owns one shader
   instance, whose class's resources are the shading parameters, and an
   ordered list of 2D textures that modulate them. */
#ifndef Y3D_MATERIAL_H
#define Y3D_MATERIAL_H

#include "ycore/Color.h"
#include "ycore/Object.h"

Y_BEGIN_DECLS

typedef struct Y3d2DTexture Y3d2DTexture;
typedef struct Y3dMaterial Y3dMaterial;

/* The base part of every shader instance; a class's own fields follow it. */
typedef struct Y3dShader {
  YObject Header;
  void **BindingData;           /* one block per renderer binding of the class */
  YcColor Emission;
  YcColor Reflective;
  float Reflectivity;
  uint8_t Lit;
  uint8_t ReflectedCaustics;
  uint8_t UsesVertexAttributes;
  YcColor ReflectiveB;
  YcColor Transparent;
  float Transparency;
  int32_t BRDFSS;
  YcColor Absorption;
  YcColor Scattering;
  float MiePhase;
  float PhaseNormalizer;
  int32_t Reserved[2];
  float InvRefractiveIndices[3];
  float NormalReflectance[3];
  float Opacity;
  YcColor RefractiveIndices;
  uint8_t Normalize;
  int32_t ISamples;
  uint16_t DSamples;
  float RefractiveIndex;
  uint8_t SummaryFlags;
  int64_t EmissionBlenderCount;
} Y3dShader;

/* The material's OpenGL block, filled by the display's conversion. */
typedef struct Y3dMaterialGLBlock {
  float GLAmbient[4], GLDiffuse[4], GLSpecular[4], GLEmission[4];
  float GLShininess;
  float GLConstantColor[4];
  int32_t GLTextureIndex;
  float GLTexturedAmbient[4], GLTexturedDiffuse[4], GLTexturedSpecular[4], GLTexturedEmission[4];
  float GLTexturedShininess;
  float GLTextureColor[4];
  int32_t GLTextureState;
  uint8_t GLSeparateSpecular;
} Y3dMaterialGLBlock;

struct Y3dMaterial {
  YObject Header;
  int64_t ID;
  int64_t SourceID;
  Y3dShader *Shader;            /* one reference */
  struct {
    float ShadowBrightness;
    float CutoffAngle;          /* degrees */
    int64_t NumOfSamples;
    uint8_t ImportanceSampling;
  } Light;
  float CutoffCosine;
  int64_t EmissionStamp;
  int64_t LightStamp;
  int64_t NPhotons;
  Y3d2DTexture **Textures;      /* one reference each, in blending order */
  int64_t Textures_Count;
  int64_t Textures_CountAllocated;
  struct {
    uint16_t BlendSrcFactor;
    uint16_t BlendDstFactor;
    uint8_t DepthWrite;
    uint8_t DepthTest;
  } DrawState;
  Y3dMaterialGLBlock GL;
  int32_t CurrentTextureIndex;
  int64_t RendererData0;
  int32_t RendererData1;
  int64_t RendererData2;
  int32_t RendererData3;
  int64_t ShaderStamp;
  int64_t Reserved;
};

/* The attribute key that marks a shader parameter a texture may drive; its
   address, not its text, is compared. */
extern const char Y3dNMayComeFromTexture[];

/* Scene change flags a material update reports. */
enum {
  Y3DMATERIAL_TYPE = 0x80000,
  Y3DMATERIAL_PARAM = 0x100000,
  Y3DTEXTURE_CHANGED = 0xe00000  /* TextureIMAGE | TextureMAPPING | TextureFILTERING */
};

extern YClass Y3dMaterial_class;
extern YResource Y3dMaterial_resources[];
extern int64_t Y3dMaterial_resources_Count;
extern Y3dMaterial **Y3d_Materials;
extern int64_t Y3d_Materials_Count;
extern int64_t Y3d_Materials_CountAllocated;

typedef struct Y3dShaderClass Y3dShaderClass;

Y3dMaterial *Y3dMaterial_New(Y3dShaderClass *cls);
void Y3dMaterial_SetShader(Y3dMaterial *material, Y3dShader *shader);
void Y3dMaterial_AppendTexture(Y3dMaterial *material, Y3d2DTexture *texture);
void Y3dMaterial_InsertTexture(Y3dMaterial *material, Y3d2DTexture *texture, uint64_t position);
Y3d2DTexture *Y3dMaterial_AddTexture(Y3dMaterial *material);
void Y3dMaterial_RemoveTexture(Y3dMaterial *material, Y3d2DTexture *texture);
void Y3dMaterial_Print(Y3dMaterial *material, int32_t indent);
void _Y3dMaterial_CopyFields(const Y3dMaterial *source, Y3dMaterial *destination);
float Y3dMaterial_UpdateAreaLightCutoffAngle(Y3dMaterial *material);
void Y3dMaterial_UpdateForDisplay(Y3dMaterial *material, void *renderer, int32_t updateFlags,
                                  int32_t textureFlags);
int32_t Y3dMaterial_UpdateClone(Y3dMaterial *source, void *renderer, Y3dMaterial *clone);
void Y3dMaterial_ConvertShader(Y3dMaterial *material, Y3dShader *shader);
int Y3dMaterial_IsAreaLight(Y3dMaterial *material, int64_t *count);
int Y3dMaterial_GetDiffuseColorRGB(Y3dMaterial *material, float *rgb);

/* Renderer copies see an edit through growing stamps: an edit of a material
   that is no renderer's copy (SourceID 0) advances its stamps from one
   process-wide counter, and a texture's ContentStamp on image or setting
   changes. */
int64_t Y3d_NextChangeStamp(void);

Y_END_DECLS

#endif
