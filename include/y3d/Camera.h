/* Cameras and their optics: the camera object with its lens, film and stereo
   settings, projection matrices and change callbacks, and the optics classes
   that turn image positions into primary rays for the ray tracer. */
#ifndef Y3D_CAMERA_H
#define Y3D_CAMERA_H

#include "ycore/Memory.h"
#include "y3d/Change.h"
#include "y3d/MathTypes.h"
#include "y3d/Aim.h"
#include "y3d/Node.h"

Y_BEGIN_DECLS

/* Floats in a camera's optics data block. */
#define Y3DOPTICS_DATA_FLOATS 40

/* The fields of the optics data block that the optics classes use. */
enum {
  Y3DOPTICS_ASPECT = 0,
  Y3DOPTICS_TAN_HALF_FOV = 1,
  Y3DOPTICS_FOCUS = 2,
  Y3DOPTICS_LENS_RADIUS = 3,
  Y3DOPTICS_X0 = 4,
  Y3DOPTICS_Y0 = 5,
  Y3DOPTICS_SX = 6,                /* the fish-eye classes: centre offset cx */
  Y3DOPTICS_SY = 7,                /* the fish-eye classes: centre offset cy */
  Y3DOPTICS_SPREAD_X = 8,
  Y3DOPTICS_SPREAD_Y = 9,
  Y3DOPTICS_INV_W = 10,            /* the fish-eye classes: scale s */
  Y3DOPTICS_INV_H = 11             /* the fish-eye classes: scale s */
};

typedef struct Y3dCameraCallback {
  Y3dSceneCallbackFunc Function;
  void *Data;
  uint32_t Mask;                   /* 128: camera changed */
} Y3dCameraCallback;

typedef struct Y3dCamera {
  Y3dObject Object;
  float FOV;                       /* vertical, degrees */
  float ZNr;
  float ZFr;
  float EyeDistance;
  float Mag[2];                    /* orthographic magnification */
  uint8_t DepthOfFieldOn;
  float FocalLength;
  float Aperture;                  /* f-number */
  float LensDiameter;              /* FocalLength / Aperture */
  float FocalDistance;             /* focus when FocusingMode is not 1 */
  float *OpticsData;               /* owned; Y3DOPTICS_DATA_FLOATS floats */
  YClass *OpticsClass;
  int32_t FocusingMode;            /* 1: focus at the aim distance */
  float SensorSize[2];
  Y3dMatrix ProjectionMatrix;
  Y3dMatrix InverseLeftEyeMatrix;
  Y3dMatrix LeftEyeMatrix;
  Y3dMatrix InverseRightEyeMatrix;
  Y3dMatrix RightEyeMatrix;
  uint8_t StereoMode;              /* 3: side by side */
  Y3dCameraCallback *Callbacks;
  int64_t Callbacks_Count;
} Y3dCamera;

/* Cameras. */
void Y3dCamera_Init(Y3dCamera *camera);
Y3dCamera *Y3dCamera_Copy(Y3dCamera *source, Y3dCamera **destination);
Y3dCameraCallback *Y3dCamera_CallbackAdd(Y3dCamera *camera, Y3dSceneCallbackFunc function,
                                         void *data);
int64_t Y3dCamera_CallbackRemove(Y3dCamera *camera, Y3dSceneCallbackFunc function, void *data);
void Y3dCamera_GetViewPlaneThroughPoint(Y3dModel *model, float plane[4], float x, float y,
                                        float z);
void Y3dCamera_UpdateProjectionMatrix(Y3dCamera *camera, float aspect);
void Y3dCamera_LookAt(Y3dScene *scene, Y3dCamera *camera, Y3dModel *model, const float position[3],
                      const float interest[3], const float up[3], float bank);
void Y3dCamera_Print(Y3dCamera *camera, Y3dModel *model, Y3dScene *scene);
float Y3d_Dolly(float distance, float amount);

/* ---- Optics ---- */

/* The first fields of a primary ray that the optics write. */
typedef struct Y3dPrimaryRay {
  float Origin[3];
  float Direction[3];
  float Corners[4][3];             /* directions through the pixel footprint's corners */
  float SubSamples[16][3];
  float SubSampleRandoms[16][2];
  int64_t Reserved[3];
  float DDirectionDx[3];           /* per unit of image-plane x */
  float DDirectionDy[3];
  uint8_t FootprintValid;          /* corners and sub-samples written */
  uint8_t DerivativesValid;
} Y3dPrimaryRay;

typedef int (*Y3dOpticsInitFunc)(Y3dScene *scene, void *renderer, void *thread, Y3dCamera *camera,
                                 Y3dModel *cameraModel);
typedef int (*Y3dOpticsRayFunc)(void *renderer, void *thread, Y3dCamera *camera, const float *m,
                                int32_t px, int32_t py, float jx, float jy, int32_t w, int32_t h,
                                Y3dPrimaryRay *ray);

/* What an optics Init and generator read of the renderer and its threads;
   the renderer fills these when it starts. An Init without them refuses. */
typedef struct Y3dOpticsRendererInfo {
  int32_t Width, Height;           /* image size in pixels */
  int32_t SubPixels;               /* footprint sub-samples; 0 for none */
} Y3dOpticsRendererInfo;
extern int (*Y3dOptics_RendererInfoFunc)(void *renderer, Y3dOpticsRendererInfo *info);
extern YRandom *(*Y3dOptics_ThreadRandomFunc)(void *thread);

/* The optics Init and ray generator of a class record. */
#define Y3D_OPTICS_INIT(cls) ((Y3dOpticsInitFunc)(void *)(cls)->Init)
#define Y3D_OPTICS_RAY(cls) ((Y3dOpticsRayFunc)(void *)(cls)->Copy)

extern YClass Y3dOptics_class;
extern YClass Y3dOpticsPerspective_class;
extern YClass Y3dOpticsPerspectiveDOF_class;
extern YClass Y3dOpticsOrthographic_class;
extern YClass Y3dOpticsFishEye_class;
extern YClass Y3dOpticsRearFishEye_class;
extern YClass Y3dOpticsAngleMap_class;
extern YClass Y3dOpticsPanorama_class;
extern YClass Y3dOpticsSpherical_class;
extern YClass Y3dOpticsCubeMap_class;
extern YClass Y3dOpticsCubeMapDOF_class;

/* The optics classes scene files name: the built-in ones, and marker
   classes a plug-in adds while it is loaded (and removes when it goes).
   Y3dOptics_ClassByName finds both. */
extern YClass **Y3d_OpticsClasses;
extern int64_t Y3d_OpticsClasses_Count;

void Y3dOptics_ClassesInit(void);
YClass *Y3dOptics_ClassByName(const char *name);
void Y3dOptics_ClassesFree(void);


Y_END_DECLS

#endif
