/* 2D textures: the texture object with its image and everything derived from
   it (mip levels, normal map, emission distribution), the samplers that read
   it, the blenders that add its colour into shading parameters, and the
   registry of 2D-texture shader classes. */
#ifndef Y3D_TEXTURE_H
#define Y3D_TEXTURE_H

#include "ycore/Object.h"
#include "ycore/Resource.h"
#include "yimage/Image.h"
#include "y3d/Material.h"

Y_BEGIN_DECLS

/* A texture image: the image library's image with the pixel buffers that the
   fast samplers read, cached by Y3d2DTexture_SetSampler, and the image's
   time in an animated texture (set by loaders; 0 at creation). */
typedef struct Y3dImage {
  YpImage Image;
  YpPixelBuffer *RGBf32;
  YpPixelBuffer *RGBAu8;
  YpPixelBuffer *RGBXu8;
  YpPixelBuffer *GRAYu8;
  double Time;
} Y3dImage;

extern YClass Y3dImage_class;

/* Channel masks of a blender. */
enum {
  Y3DCHANNEL_R = 0x1,
  Y3DCHANNEL_G = 0x2,
  Y3DCHANNEL_B = 0x4,
  Y3DCHANNEL_A = 0x8,
  Y3DCHANNEL_INTENSITY = 0x1000
};

typedef struct Y3dTextureBlender Y3dTextureBlender;

/* Adds the weighted texture colour into the target field of a shader being
   shaded. */
typedef void (*Y3dTextureBlendFunc)(const Y3dTextureBlender *blender, void *field, float r,
                                     float g, float b, float a);

struct Y3dTextureBlender {
  const YResource *Target;  /* the shader parameter written, or null */
  float Factor;             /* 0: inactive */
  int32_t Channels;         /* Y3DCHANNEL_* */
  uint16_t Options;
  Y3dTextureBlendFunc Blend;
};

/* One entry of the emission distribution: the normalised weight of every
   pixel before this one. */
typedef struct Y3d2DTextureCDFEntry {
  float Value;
  int64_t Column;
  int64_t Row;
} Y3d2DTextureCDFEntry;

/* One sub-sample of a pixel's footprint. */
typedef struct Y3dTextureSubSample {
  float S, T;
} Y3dTextureSubSample;

/* What a sampler reads of the renderer's shading point. */
#define Y3D_NO_TEXTURE_COORDINATE (-1000000.0f)
typedef struct Y3dTextureSample {
  float S, T;                         /* S == Y3D_NO_TEXTURE_COORDINATE: none */
  float Tangent[3];
  const Y3dTextureSubSample *SubSamples;
  int32_t NumOfSubSamples;
  float FootprintS, FootprintT;       /* extents in texture coordinates */
} Y3dTextureSample;

/* The shading record's part that normal maps bend. */
typedef struct Y3dTextureShading {
  float Normal[3];
} Y3dTextureShading;

/* Wrap codes of a texture mapper; any other value clamps to the edge. */
enum { Y3DWRAP_CLAMP = 1, Y3DWRAP_REPEAT = 2, Y3DWRAP_MIRRORED_REPEAT = 3 };

typedef void (*Y3dTextureSampler)(Y3d2DTexture *texture, const Y3dTextureSample *sample,
                                  int8_t wrapS, int8_t wrapT, Y3dTextureShading *shading,
                                  float *rgba);

/* NormalMapFlags bits. */
enum {
  Y3DNORMALMAP_PRESENT = 0x1,
  Y3DNORMALMAP_TANGENT_SPACE = 0x2,
  Y3DNORMALMAP_FORMAT_SHIFT = 2,
  Y3DNORMALMAP_FORMAT_MASK = 0xffc /* bits 2-11: pixel-format id of the buffer */
};

struct Y3d2DTexture {
  YObject Header;
  int64_t ID;
  int64_t SourceID;
  double ImageTime;
  void *TextureShader;
  char *FileName;
  void *OwnedBlock;
  uint16_t ColorSpace;              /* 1 linear, 2 sRGB */
  Y3dTextureSampler Sampler;
  int32_t PendingUpdates;
  int64_t ContentStamp;
  Y3dImage *Image;
  YpImage **Frames;
  int64_t Frames_Count;
  int64_t Frames_CountAllocated;
  int64_t CurrentFrame;
  YpImage **MipMaps;                /* half size first */
  int64_t MipMaps_Count;
  int64_t MipMaps_CountAllocated;
  uint8_t UseMipmaps;
  uint8_t AnisotropicFiltering;
  YObject *Mapper;                  /* the texture mapper that maps this texture */
  uint16_t DisplayFlags;
  int32_t CropRect[4];              /* first column, first row, last column, last row */
  Y3dTextureBlender *Blenders;
  int64_t Blenders_Count;
  Y3dTextureBlender Bump;
  Y3dTextureBlender Displacement;
  YpImage *NormalMapImage;
  YpPixelBuffer *NormalMapPixelBuffer;
  uint8_t ImageAsNormalMap;
  int8_t NormalMapType;             /* 1 tangent space */
  int8_t MagFilter;                 /* 1 bilinear */
  uint16_t NormalMapFlags;
  int32_t ReflectiveChannels;
  int32_t TransparentChannels;
  int32_t MipLevelBias;
  int16_t CDFImageSizeDivider;
  uint16_t CDFImageBlurRadius;
  YpImage *CDFRefImage;
  Y3d2DTextureCDFEntry *CDF;
  float EmissionFactor;
  YObject *GLTexture2D;
  YObject *GLTextureCube;
  int32_t AlphaTestFunc;
  float AlphaTestRef;
  uint8_t GPUFlags;
  YpImage **GLMipMaps;
  int64_t GLMipMaps_Count;
  int64_t GLMipMaps_CountAllocated;
  uint8_t TextureViewDisplay;       /* 1: the texture the texture view shows for its mapper */
};

extern YClass Y3d2DTexture_class;
extern YResource Y3dTexture_resources[];
extern int64_t Y3dTexture_resources_Count;
extern YResourceList Y3d_TextureOutputs;
extern int Y3d_KillTextureFilteringOverAALevel;

Y3d2DTexture *Y3d2DTexture_New(void);
void Y3d2DTexture_Init(Y3d2DTexture *texture);
Y3d2DTexture *Y3d2DTexture_Copy(Y3d2DTexture *source, uint8_t withData, YObject *const *objects,
                                int64_t count);
void Y3d2DTexture_CopyContents(Y3d2DTexture *source, Y3d2DTexture *destination, uint8_t withData);
void Y3d2DTexture_SetImage(Y3d2DTexture *texture, Y3dImage *image);
void Y3d2DTexture_Print(const Y3d2DTexture *texture, int32_t indent);
int Y3d2DTexture_IsAnimated(const Y3d2DTexture *texture);
int Y3d2DTexture_IsEmissive(const Y3d2DTexture *texture);
int Y3d_CreateMIPMaps(YpImage *image, YClass *cls, YpImage ***list, int64_t *count,
                      int64_t *allocated, int64_t minWidth, int64_t minHeight);
void Y3d2DTexture_UpdateForDisplay(Y3dMaterial *material, Y3d2DTexture *texture,
                                   int32_t subPixels, int32_t textureSamples, int32_t colorModel,
                                   int32_t flags);

/* Normal maps and the emission distribution. */
void Y3d2DTexture_CreateCDF(Y3d2DTexture *texture);
void Y3d2DTexture_UpdateNormalMap(Y3d2DTexture *texture);
int Y3d2DTexture_BumpMapToNormalMap(Y3d2DTexture *texture);
void _Texture_SetNormalMapPixelBuffer(Y3d2DTexture *texture);

/* Sampling. */
void Y3d2DTexture_SetSampler(Y3d2DTexture *texture, uint8_t filteringAllowed,
                             uint8_t severalSamples);
void _2DTexture_Sample_bilinear(Y3d2DTexture *, const Y3dTextureSample *, int8_t, int8_t,
                                Y3dTextureShading *, float *);
void _2DTexture_Sample_bilinear_RGBA8(Y3d2DTexture *, const Y3dTextureSample *, int8_t, int8_t,
                                      Y3dTextureShading *, float *);
void _2DTexture_Sample_bilinear_sRGBA8(Y3d2DTexture *, const Y3dTextureSample *, int8_t, int8_t,
                                       Y3dTextureShading *, float *);
void _2DTexture_Sample_bilinear_RGBX8(Y3d2DTexture *, const Y3dTextureSample *, int8_t, int8_t,
                                      Y3dTextureShading *, float *);
void _2DTexture_Sample_bilinear_sRGBX8(Y3d2DTexture *, const Y3dTextureSample *, int8_t, int8_t,
                                       Y3dTextureShading *, float *);
void _2DTexture_Sample_bilinear_RGBf32(Y3d2DTexture *, const Y3dTextureSample *, int8_t, int8_t,
                                       Y3dTextureShading *, float *);
void _2DTexture_Sample_bilinear_Gray8(Y3d2DTexture *, const Y3dTextureSample *, int8_t, int8_t,
                                      Y3dTextureShading *, float *);
void _TextureSample2D_nearest(Y3d2DTexture *, const Y3dTextureSample *, int8_t, int8_t,
                              Y3dTextureShading *, float *);
void _TextureSample2D_trilinear_MIP_MagBilinear(Y3d2DTexture *, const Y3dTextureSample *, int8_t,
                                                int8_t, Y3dTextureShading *, float *);
void _TextureSample2D_trilinear_MIP_MagNearest(Y3d2DTexture *, const Y3dTextureSample *, int8_t,
                                               int8_t, Y3dTextureShading *, float *);
void _TextureSample2D_trilinear_MIP_anisotropic(Y3d2DTexture *, const Y3dTextureSample *, int8_t,
                                                int8_t, Y3dTextureShading *, float *);
void _Y3d_TextureSample2D_bilinearSimple(Y3d2DTexture *texture, float s, float t, int8_t wrapS,
                                         int8_t wrapT, float *rgba);
void _Y3d_ImageColorBilinear_AUTO_RGBAf32(YpImage *image, int64_t x, int64_t y, int64_t nx,
                                          int64_t ny, float *rgba, float wx, float wy,
                                          float wnx, float wny);
/* The warning of a lookup that reads none of the image's pixel formats: the
   lookup's name and every buffer's format. */
void _Y3d_ImageFormatsUnsupported(const char *lookup, const YpImage *image);
void _Y3d_ImageColorNearest_AUTO_RGBAf32(YpImage *image, int8_t wrapS, int8_t wrapT, float *rgba,
                                         float x, float y);
void _SampleBilinear(YpImage *image, int8_t wrapS, int8_t wrapT, float *rgba, float s, float t);

/* The texel pair and weights of one coordinate: main texel Main, neighbour
   Neighbour (both wrapped into 0..size - 1), and their weights. */
typedef struct Y3dTexelPair {
  int64_t Main, Neighbour;
  float MainWeight, NeighbourWeight;
} Y3dTexelPair;

/* Addressing shared by every texture lookup: x in texels (texel i covers
   [i, i + 1)), the size and the wrap code. False when x is not finite or
   the size is not positive. */
int _Y3d_TexelAddress(float x, int64_t size, int8_t wrap, Y3dTexelPair *pair);
/* The wrapped texel of any index. */
int64_t _Y3d_TexelWrap(int64_t v, int64_t size, int8_t wrap);

/* Normal-map decoders: the buffer, tangent-space flag, row length, the four
   texel indices (main, neighbour in x, neighbour in y, both), the tangent,
   the weights and the shading normal to replace. */
typedef void (*Y3dNormalMapDecoder)(const YpPixelBuffer *buffer, int tangentSpace, int64_t rowLength,
                                    int64_t i00, int64_t i10, int64_t i01, int64_t i11,
                                    const float *tangent, float wx, float wy, float wnx, float wny,
                                    float *normal);
void _NormalMapXYZf32(const YpPixelBuffer *, int, int64_t, int64_t, int64_t, int64_t, int64_t,
                      const float *, float, float, float, float, float *);
void _NormalMapXYZu16(const YpPixelBuffer *, int, int64_t, int64_t, int64_t, int64_t, int64_t,
                      const float *, float, float, float, float, float *);
void _NormalMapXYZi16(const YpPixelBuffer *, int, int64_t, int64_t, int64_t, int64_t, int64_t,
                      const float *, float, float, float, float, float *);
void _NormalMapXYZu8(const YpPixelBuffer *, int, int64_t, int64_t, int64_t, int64_t, int64_t,
                     const float *, float, float, float, float, float *);

/* Blenders. */
void Y3dTexture_UpdateBlenders(Y3dMaterial *material, Y3d2DTexture *texture, uint8_t fresh);
void _Y3d_Blender_NOP(const Y3dTextureBlender *, void *, float, float, float, float);
void _Y3d_Blender_Add_R_to_I(const Y3dTextureBlender *, void *, float, float, float, float);
void _Y3d_Blender_Add_G_to_I(const Y3dTextureBlender *, void *, float, float, float, float);
void _Y3d_Blender_Add_B_to_I(const Y3dTextureBlender *, void *, float, float, float, float);
void _Y3d_Blender_Add_A_to_I(const Y3dTextureBlender *, void *, float, float, float, float);
void _Y3d_Blender_Add_Intensity_to_I(const Y3dTextureBlender *, void *, float, float, float, float);
void _Y3d_Blender_Add_R_to_RGB(const Y3dTextureBlender *, void *, float, float, float, float);
void _Y3d_Blender_Add_G_to_RGB(const Y3dTextureBlender *, void *, float, float, float, float);
void _Y3d_Blender_Add_B_to_RGB(const Y3dTextureBlender *, void *, float, float, float, float);
void _Y3d_Blender_Add_A_to_RGB(const Y3dTextureBlender *, void *, float, float, float, float);
void _Y3d_Blender_Add_RGB_to_RGB(const Y3dTextureBlender *, void *, float, float, float, float);
void _Y3d_Blender_Add_RGBA_to_RGB(const Y3dTextureBlender *, void *, float, float, float, float);
void _Y3d_Blender_Add_RGBIntensity_to_RGB(const Y3dTextureBlender *, void *, float, float, float,
                                          float);
void _Y3d_Blender_Add_R_to_RGBSpectrum(const Y3dTextureBlender *, void *, float, float, float,
                                       float);
void _Y3d_Blender_Add_G_to_RGBSpectrum(const Y3dTextureBlender *, void *, float, float, float,
                                       float);
void _Y3d_Blender_Add_B_to_RGBSpectrum(const Y3dTextureBlender *, void *, float, float, float,
                                       float);
void _Y3d_Blender_Add_A_to_RGBSpectrum(const Y3dTextureBlender *, void *, float, float, float,
                                       float);
void _Y3d_Blender_Add_RG_to_RGBSpectrum(const Y3dTextureBlender *, void *, float, float, float,
                                        float);
void _Y3d_Blender_Add_RGB_to_RGBSpectrum(const Y3dTextureBlender *, void *, float, float, float,
                                         float);
void _Y3d_Blender_Add_RGBIntensity_to_RGBSpectrum(const Y3dTextureBlender *, void *, float, float,
                                                  float, float);
/* Channel correction against an image's richest pixel type and supported
   channels; function choice for the RGB colour model. */
void _Y3dTexture_CorrectBlenderChannels(Y3d2DTexture *texture, int32_t pixelType,
                                        uint32_t supported);
void _Y3dTexture_ChooseBlenderFunctions(Y3d2DTexture *texture);

/* 2D-texture shader classes: the core class head, whose Init, Copy and Free
   slots take the instance, then three slots of the family. An instance
   begins with a pointer to its class record. */
typedef void (*Y3d2DTextureShaderFunc)(void);
typedef struct Y3d2DTextureShaderClass {
  YClass Core;
  Y3d2DTextureShaderFunc Family[3];
} Y3d2DTextureShaderClass;

extern Y3d2DTextureShaderClass **Y3d2DTextureShader_Classes;
extern int64_t Y3d2DTextureShader_Classes_Count;

Y3d2DTextureShaderClass *Y3d2DTextureShader_ClassRegister(const Y3d2DTextureShaderClass *templ);
void Y3d2DTextureShader_ClassDeactivate(Y3d2DTextureShaderClass *cls);
void Y3d2DTextureShader_ClassesFree(void);
Y3d2DTextureShaderClass *Y3d2DTextureShader_ClassByName(const char *name);
void *Y3d2DTextureShader_New(Y3d2DTextureShaderClass *cls);
void Y3d2DTextureShader_Free(void *shader);

/* The OpenGL display's release of a texture's GL objects (and GLMipMaps). */
void Y3dGL_TextureFreeGLTextures(Y3d2DTexture *texture);

Y_END_DECLS

#endif
