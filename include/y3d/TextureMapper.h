/* Texture mappers: the class family that turns positions and normals into
   texture coordinates S, T for one texture of a material. The base record
   that every mapper class extends, the class record and its registry, the
   sixteen built-in classes, creation, copying and conversion, the matrices
   every mapper keeps, and the mapping of poly groups and vertex geometries
   with texture-space tangents. */
#ifndef Y3D_TEXTUREMAPPER_H
#define Y3D_TEXTUREMAPPER_H

#include "y3d/EnclosingShapes.h"
#include "y3d/Matrix.h"
#include "y3d/PolyGroup.h"
#include "y3d/VertexGeometry.h"

Y_BEGIN_DECLS

typedef struct Y3dTextureMapper Y3dTextureMapper;
typedef struct Y3dTextureMapperClass Y3dTextureMapperClass;

/* The per-texture coordinate element of vertices and vertex nodes. */
typedef struct Y3dST {
  float ST[2];                    /* S, T; S = -1000000: not covered */
  float TexTangent[3];
  uint16_t STFlags;
  uint8_t Reserved[2];
} Y3dST;

/* S of a point that a mapper does not cover. */
#define Y3D_ST_UNCOVERED (-1000000.0f)

/* What InvMapPoint gives for a texture coordinate: a point on the mapper's
   surface, the ray it lies on (origin, direction, distance), the sampling
   weight and the half angle (pi/2). Renderers call the direction the
   surface normal. */
typedef struct Y3dTextureMapperInvMap {
  float Point[3];
  float Origin[3];
  float Direction[3];
  float Distance;
  float Weight;
  float HalfAngle;
} Y3dTextureMapperInvMap;

typedef int (*Y3dTextureMapperUpdateFunc)(Y3dTextureMapper *mapper, const void *vertices,
                                          int64_t count, int32_t vertexSize, Y3dPolyGroup *group);
typedef void (*Y3dTextureMapperMapPointFunc)(Y3dTextureMapper *mapper, const float *position,
                                             const float *normal, Y3dST *st);
typedef int (*Y3dTextureMapperInvMapPointFunc)(Y3dTextureMapper *mapper, const float st[2],
                                               Y3dTextureMapperInvMap *out);
typedef void (*Y3dTextureMapperReservedFunc)(void);

/* The class record: the core record, then the family's slots. */
struct Y3dTextureMapperClass {
  YClass Core;
  Y3dTextureMapperReservedFunc Reserved1;
  Y3dTextureMapperUpdateFunc Update;
  Y3dTextureMapperMapPointFunc MapPoint;
  Y3dTextureMapperInvMapPointFunc InvMapPoint;
  Y3dTextureMapperReservedFunc Reserved2;
};

/* One block of the texture (UV) view's caches. */
typedef struct Y3dTextureMapperViewCache {
  void *Data;                     /* owned */
  int64_t Count;
} Y3dTextureMapperViewCache;

/* ViewFlags bits. */
enum { Y3DMAPPERVIEW_CACHE2_VALID = 0x1, Y3DMAPPERVIEW_CACHE4_VALID = 0x2 };

/* FrontBack bits. */
enum { Y3DMAPPER_FRONT = 0x1, Y3DMAPPER_BACK = 0x2 };
/* The most repeats a mapper's display wire draws each way: a repeat count
   from a file, a panel or an animation cannot make the wire run away (the
   mapping itself still repeats the texture count times; beyond this the
   lines would be closer than pixels anyway). */
enum { Y3DMAPPER_WIRE_MAX_REPEATS = 256 };

/* Tiling modes. */
enum { Y3DTILING_SINGLE = 1, Y3DTILING_REPEAT = 2, Y3DTILING_ALTERNATE = 3 };

/* The base record every mapper class extends. */
struct Y3dTextureMapper {
  YObject Header;
  void *Distribution;             /* work block 1: the emitter table renderers cache; owned */
  int64_t Distribution_Count;
  void *WorkBlock2;               /* owned */
  int64_t WorkList_Count;
  void **WorkList;                /* each element and the array owned */
  uint8_t FrontBack;              /* 3 */
  float MapSOffset, MapTOffset;
  uint32_t Word1;                 /* 0 */
  float Pair[2];                  /* 1, 1 */
  float Value;                    /* 1 */
  uint8_t Byte1;                  /* 0; set while the mapper is selected in the texture view */
  Y3dEulerRotation Rotation;      /* degrees; order 6 */
  float SScaling, TScaling;       /* 1, 1 */
  float SOffset, TOffset;
  int32_t SCount, TCount;         /* 1, 1; Free-hand: RepeatS, RepeatT */
  float Scaling[3];               /* 1, 1, 1; the mapper's own scaling, as scene files keep it */
  float Translation[3];           /* 0, 0, 0; the mapper's own translation, likewise */
  uint8_t AlternateS, AlternateT;
  int32_t IBLSamples;
  float IBLIntensity;
  uint8_t TilingS, TilingT;       /* Y3DTILING_*; 1, 1 */
  int32_t Value3;                 /* 3 */
  YObject *DisplayGeometry;       /* a Y3dMesh drawn for the mapper; one reference */
  int64_t Word64;
  uint32_t Word2;
  Y3dMatrix MapperFrame;          /* column 2 is the mapper's Z axis */
  Y3dMatrix ObjectToMapper;
  Y3dMatrix WorldToMapper;
  Y3dMatrix WorldToMapperNormal;
  Y3dMatrix MapperToWorld;
  Y3dMatrix MapperToWorldNormal;
  Y3dTextureMapperViewCache ViewCache1;
  int64_t ViewCache1_Word;
  Y3dTextureMapperViewCache ViewCache2, ViewCache3, ViewCache4;
  uint8_t ViewFlags;              /* Y3DMAPPERVIEW_* */
  uint8_t Byte2;
};

/* The classes' own records. */
typedef struct Y3dTextureMapperPlanar {
  Y3dTextureMapper Base;
  float PlanarBoundsMin[3];       /* x, y, depth */
  float PlanarBoundsMax[3];
} Y3dTextureMapperPlanar;

typedef struct Y3dTextureMapperPerspective {
  Y3dTextureMapperPlanar Planar;
  float FieldOfView;              /* degrees, 30 */
  float PTranslation[2];
  float Near, Far;                /* 0.1, 1000 */
  float Factors[4];               /* 1, 1, 1, 1 */
  Y3dMatrix ViewMatrix;
  Y3dMatrix FrustumMatrix;
} Y3dTextureMapperPerspective;

typedef struct Y3dTextureMapperUV {
  Y3dTextureMapper Base;
  uint8_t SwapUV;
} Y3dTextureMapperUV;

typedef struct Y3dTextureMapperLayout {
  Y3dTextureMapper Base;
  float Margin, Spacing;          /* 0.001 each */
} Y3dTextureMapperLayout;

typedef struct Y3dTextureMapperCylindrical {
  Y3dTextureMapper Base;
  float Center[3];
  float Radius;
  float SFactor, TFactor;
  Y3dMatrix NormalMatrix;
  Y3dMatrix RotationMatrix;
} Y3dTextureMapperCylindrical;

/* What every enclosing-sphere class begins with. */
typedef struct Y3dTextureMapperSphere {
  Y3dTextureMapper Base;
  float Center[3];
  float Radius;
} Y3dTextureMapperSphere;

typedef struct Y3dTextureMapperSpherical {
  Y3dTextureMapperSphere Sphere;
  float LonFactor, LatFactor, LatOffset;
  Y3dMatrix NormalMatrix;
  Y3dMatrix RotationMatrix;
} Y3dTextureMapperSpherical;

typedef struct Y3dTextureMapperAngleMap {
  Y3dTextureMapperSphere Sphere;
  float SFactor, TFactor, TOffset;
} Y3dTextureMapperAngleMap;

typedef struct Y3dTextureMapperMirrorSphere {
  Y3dTextureMapperSphere Sphere;
  float Radius;                   /* of the ball, 0.025 */
  float ViewDistance;             /* 1 */
  float Ratio;                    /* ViewDistance / Radius */
  float Rim;                      /* sin(pi/2 - atan(1/Ratio)) */
  float InvRim;
} Y3dTextureMapperMirrorSphere;

typedef struct Y3dTextureMapperFishEye {
  Y3dTextureMapperSphere Sphere;
  Y3dMatrix InverseOrientation;
  Y3dMatrix RotationMatrix;
} Y3dTextureMapperFishEye;

extern Y3dTextureMapperClass Y3dTextureMapper_class;
extern Y3dTextureMapperClass Y3dTextureMapperFreehand_class, Y3dTextureMapperXY_class,
    Y3dTextureMapperXZ_class, Y3dTextureMapperYZ_class, Y3dTextureMapperPerspective_class,
    Y3dTextureMapperUV_class, Y3dTextureMapperLayout_class, Y3dTextureMapperCylindrical_class,
    Y3dTextureMapperSpherical_class, Y3dTextureMapperAngleMap_class,
    Y3dTextureMapperMirrorSphere_class, Y3dTextureMapperFishEye_class,
    Y3dTextureMapperEnvMap_class, Y3dTextureMapperCubeMap_class,
    Y3dTextureMapperCubeMapReflection_class, Y3dTextureMapperCubeMapRefraction_class;

/* The built-in classes in their fixed order, null-terminated. */
extern Y3dTextureMapperClass *Y3d_BuiltInTextureMapperClasses[17];
/* Classes registered at run time (the registry owns the records). */
extern Y3dTextureMapperClass **Y3d_TextureMapperClasses;
extern int32_t Y3d_TextureMapperClasses_Count;
/* The ray tracer's shared mapper; released with the classes. */
extern Y3dTextureMapper *Y3d_FallbackTextureMapper;

/* Registry. */
Y3dTextureMapperClass *Y3dTextureMapper_ClassRegister(const Y3dTextureMapperClass *templ);
Y3dTextureMapperClass *Y3dTextureMapper_ClassByName(const char *name);
void Y3dTextureMapper_ClassDeactivate(Y3dTextureMapperClass *cls);
void Y3dTextureMapper_ClassesFree(void);

/* Mapper objects. */
Y3dTextureMapper *Y3dTextureMapper_New(Y3dTextureMapperClass *cls);
void Y3dTextureMapper_Init(Y3dTextureMapper *storage);
int Y3dTextureMapper_CallUpdate(Y3dTextureMapper *mapper, const void *vertices, int64_t count,
                                int32_t vertexSize, Y3dPolyGroup *group);
void Y3dTextureMapper_SetTiling(Y3dTextureMapper *mapper);
Y3dTextureMapper *Y3dTextureMapper_Convert(Y3dTextureMapper *mapper, Y3dTextureMapperClass *cls);
void Y3dTextureMappers_UpdateWorldToMapperMatrix(Y3dTextureMapper **mappers, int64_t count,
                                                 const float *world);
void Y3dTextureMapperPlanar_GetMatrix(Y3dTextureMapper *mapper, const Y3d2DTexture *texture,
                                      Y3dMatrix out);

/* Holders. */
void Y3dVertexGeometry_TextureMappersCopy(const Y3dVertexGeometry *source,
                                          Y3dVertexGeometry *destination);
void _Y3dPolyGroup_TextureMapperRefsCopy(const Y3dPolyGroup *source, Y3dPolyGroup *destination);

/* Mapping. */
int Y3dPolyGroup_Map2DTextureByMapper(Y3dVertexGeometry *mesh, Y3dPolyGroup *group,
                                      Y3dTextureMapper *mapper);
int Y3dVertexGeometry_Map2DTextureByMapper(Y3dVertexGeometry *geometry, Y3dTextureMapper *mapper);
int _Planar_Map2DTexture(const void *vertices, int64_t count, int32_t vertexSize,
                         Y3dVertexGeometry *geometry, Y3dPolyGroup *group,
                         Y3dTextureMapper *mapper, int64_t index);
void _PolygonComputeTextureSpaceTangent(Y3dPolygon *polygon, const void *vertices, int64_t count,
                                        int32_t vertexSize, int32_t stOffset, int32_t nodeSize);
void Y3dRPolyGroup_UpdateTextureMappers(Y3dVertexGeometry *mesh, Y3dRPolyGroup *group);

/* The enclosing-sphere classes' shared Update step: 0, or -10 with fewer
   than 2 vertices. */
int Y3d_MinSphereBasedTextureMapperUpdate(const void *vertices, int64_t count, int32_t vertexSize,
                                          Y3dTextureMapper *mapper);

/* The OpenGL cube-map face of a direction (0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z,
   5 -Z; ties go to X, then Y) and the face coordinates s, t in [0, 1]. */
int Y3d_CubeMapFaceFromDirection(const float direction[3], float *s, float *t);
/* Bilinear sample of six square faces of size × size texels with channels
   floats each, stacked face after face, in the direction; writes channels
   floats. */
void Y3d_CubeMapSample(const float *faces, int32_t size, int32_t channels,
                       const float direction[3], float *out);

/* Geometry operations the mappers use: a wire sphere of longitude and
   latitude lines. */
struct Y3dMesh;
int64_t Y3dMesh_CreateWireSphere(struct Y3dMesh *mesh, const float *centre, int32_t lonMajor,
                                 int32_t lonLines, int32_t lonSteps, int32_t latMajor,
                                 float radius, float lonStart, float lonEnd, float latStart,
                                 float latEnd, int32_t latLines, int32_t latSteps);

Y_END_DECLS

#endif
