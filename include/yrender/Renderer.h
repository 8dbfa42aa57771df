/* Renderer classes and their registry, renderer objects with their change
   queues, per-thread records and drawing stages, renderer sets, the frame
   images with the pixel remapping grids, and the ray-tracer record. */
#ifndef YRENDER_RENDERER_H
#define YRENDER_RENDERER_H

#include "ycore/Object.h"
#include "ycore/Memory.h"
#include "ycore/ThreadSet.h"
#include "yimage/Image.h"
#include "yimage/ToneMap.h"
#include "y3d/Basics.h"
#include "y3d/Camera.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Shader.h"

#include <pthread.h>

#ifdef __cplusplus
#include <atomic>
/* The renderer's state word: workers and the GUI thread both write it. */
typedef std::atomic<uint16_t> Y3dRendererStateWord;
#else
typedef _Atomic uint16_t Y3dRendererStateWord;
#endif

Y_BEGIN_DECLS

typedef struct Y3dRenderer Y3dRenderer;
typedef struct Y3dRendererSet Y3dRendererSet;
typedef struct Y3dRendererThread Y3dRendererThread;
typedef struct Y3dRendererClass Y3dRendererClass;
typedef struct Y3dChanges Y3dChanges;
struct XyFolder;

/* Every renderer object is one block of this many bytes. */
#define Y3dRENDERER_MAX_SIZE 262144

/* ---- Renderer classes ---- */

typedef int (*Y3dRendererClassFreeFunc)(Y3dRendererClass *cls);
typedef void (*Y3dRendererThreadInitFunc)(Y3dRenderer *renderer, Y3dRendererThread *thread,
                                          int reinit);
typedef void (*Y3dRendererThreadFreeFunc)(Y3dRendererThread *thread, Y3dChanges *changes);
typedef void (*Y3dRendererFreeCachesFunc)(Y3dRenderer *renderer);
typedef int (*Y3dRendererUpdateFunc)(Y3dRenderer *before, Y3dRenderer *renderer);
typedef int (*Y3dRendererRenderFrameFunc)(void *window, Y3dRenderer *renderer, Y3dScene *scene,
                                          Y3dCamera *camera, Y3dModel *cameraModel,
                                          void *progress);
typedef void (*Y3dRendererMaterialFunc)(Y3dRenderer *renderer, Y3dMaterial *material);
/* Builds (reason 2) or frees (reason 5, renderer null) the class's
   controls in its folder of a renderer-settings panel. */
typedef void (*Y3dRendererGUIFunc)(Y3dRenderer *renderer, void *panel, struct XyFolder *folder,
                                   int32_t reason);
typedef void (*Y3dRendererShaderClassFreeFunc)(Y3dShaderClass *cls,
                                               Y3dShaderClassRendererBinding *binding);

/* Class flags word bits (ResFlags) of a renderer class. */
enum {
  Y3DRENDERERCLASS_ABSTRACT = 0x1,          /* renderer sets make no renderer of it */
  Y3DRENDERERCLASS_RESOURCES_BORROWED = 0x2
};

struct Y3dRendererClass {
  YClass Core;
  Y3dRendererClassFreeFunc ClassFree;
  Y3dRendererThreadInitFunc ThreadInit;
  Y3dRendererThreadFreeFunc ThreadFree;
  Y3dRendererFreeCachesFunc FreeCaches;
  Y3dRendererUpdateFunc Update;
  Y3dRendererRenderFrameFunc RenderFrame;
  Y3dRendererMaterialFunc BindMaterial;
  Y3dRendererMaterialFunc UnbindMaterial;
  Y3dRendererGUIFunc GUI;
  Y3dRendererShaderClassFreeFunc ShaderClassFree;
  void *Reserved;
  int32_t ShaderClassRendererBindingSize;
  int32_t UserSize;
  void *ClassData;                  /* owned by the class, released by ClassFree */
};

extern Y3dRendererClass **Y3dRenderer_Classes;
extern int64_t Y3dRenderer_Classes_Count;

Y3dRendererClass *Y3dRenderer_ClassRegister(const Y3dRendererClass *description);
Y3dRendererClass *Y3dRenderer_ClassRegisterInactive(const char *name);
void Y3dRenderer_ClassDeactivate(Y3dRendererClass *cls);
void Y3dRenderer_ClassesFree(void);
Y3dRendererClass *Y3dRenderer_ClassByName(const char *name);
int64_t Y3dRenderer_ClassActiveSubClasses(const Y3dRendererClass *cls);

/* ---- Change queues ---- */

/* Renderer change flags. */
enum {
  Y3DRENDERCHANGE_WINDOW_SIZE = 0x1,
  Y3DRENDERCHANGE_WINDOW_EXPOSE = 0x2,
  Y3DRENDERCHANGE_EXPOSURE = 0x4,
  Y3DRENDERCHANGE_RAY_SETTINGS = 0x8,
  Y3DRENDERCHANGE_ACCELERATOR_SETTINGS = 0x10,
  Y3DRENDERCHANGE_PHOTONMAP_SETTINGS = 0x20,
  Y3DRENDERCHANGE_ATTRIBUTES = 0x40
};

struct Y3dChanges {
  YObject *Objects[2];              /* one reference each */
  uint32_t SceneFlags;
  uint32_t RendererFlags;
};

void Y3dRender_QueueClear(Y3dChanges *changes);
int Y3dChanges_HasChanges(const Y3dChanges *changes);

/* ---- Renderer objects ---- */

/* State word: the low four bits, then flags. */
typedef enum Y3dRendererState {
  Y3DRENDERER_IDLE = 0,
  Y3DRENDERER_PREPARING_FRAME = 1,
  Y3DRENDERER_RENDERING = 2,
  Y3DRENDERER_PAUSED = 3,
  Y3DRENDERER_STOPPED = 4,
  /* flags above the low four bits */
  Y3DRENDERER_STATE_MASK = 0xf,
  Y3DRENDERER_BUILDING_ACCELERATOR = 0x10,
  Y3DRENDERER_RUNNING = 0x20,
  Y3DRENDERER_HAS_WORK = 0x40,
  Y3DRENDERER_PROGRESS_SHOWN = 0x80,
  Y3DRENDERER_FRAME_RANGE = 0x100
} Y3dRendererState;

/* Capability bits of a renderer: HDR output, overlay wireframes of
   objects, progressive refinement from coarse pixel blocks. */
enum {
  Y3DRENDERER_CAN_HDR = 0x02,
  Y3DRENDERER_CAN_WIREFRAMES = 0x08,
  Y3DRENDERER_CAN_REFINE = 0x40
};

/* Drawing-mode bits. */
enum {
  Y3DDRAWMODE_TEXTURES = 0x1,
  Y3DDRAWMODE_Z_BUFFER = 0x4,
  Y3DDRAWMODE_SOLID = 0x8,
  Y3DDRAWMODE_COLOR = 0x10,
  Y3DDRAWMODE_LIGHTING = 0x20,
  Y3DDRAWMODE_KEPT = 0x80
};

/* One shown light as GL and GPU renderers light with it. */
typedef struct Y3dPointLight {
  float Position[3];
  float Direction[3];
  int32_t Type;
  float Color[3];
  float Spectrum[Y3D_MAX_SPECTRAL_SAMPLES];
  float DiffuseFactor;
  float SpecularFactor;
  float SpotAngle;
  float SpotPenumbraAngle;
  float SpotCutOff;                 /* cosine of the cone with its penumbra */
  float SpotExponent;
  float Extra[2];
  float QuadraticAttenuation;
  float ShadowBrightness;
  void *RendererData;
} Y3dPointLight;

/* Width, height and two words that complete an image description. */
typedef struct Y3dImageSpecs {
  int32_t Width;
  int32_t Height;
  int64_t Words[2];
} Y3dImageSpecs;

/* A counted list of render poly groups: one reference each. */
typedef struct Y3dRPolyGroupList {
  Y3dRPolyGroup **Groups;
  int64_t Count;
  int64_t CountAllocated;
} Y3dRPolyGroupList;

/* One entry of a pixel remapping grid. */
typedef struct Y3dPixelPosition {
  int64_t X, Y;
} Y3dPixelPosition;

enum { Y3DRENDERER_MAX_PASSES = 8 };

typedef struct Y3dDrawingStage {
  YObject Header;
  YObject **Items;
  int64_t Items_Count;
  int64_t Items_CountAllocated;
} Y3dDrawingStage;

extern YClass Y3dDrawingStage_class;
extern const char *Y3dDrawingStage_Transparent;
extern const char *Y3dDrawingStage_Last;

/* A renderer's bloom: radius (a fraction of the image height; 0 or less:
   no bloom), fall-off power and strength, then the kernel texture the display
   built for them (its power, strength, GL texture name and size). */
typedef struct Y3dBloomSettings {
  float Radius;                     /* "Bloom radius" */
  float Power;                      /* "Bloom power" */
  float Strength;                   /* "Bloom strength" */
  float KernelPower, KernelStrength;
  uint32_t KernelTexture;
  int32_t KernelWidth, KernelHeight;
} Y3dBloomSettings;

/* GPU anti-aliasing settings. */
typedef struct Y3dGPUAA {
  uint16_t MSAA;
  uint16_t SSAA;
  uint8_t LineAA;
  uint8_t PolyAA;
} Y3dGPUAA;

struct Y3dRenderer {
  YObject Header;
  Y3dCamera *Camera;                /* one reference */
  Y3dModel *CameraModel;            /* one reference */
  int32_t SubFrames;                /* "Sub-frames" */
  uint8_t StartPixS;                /* "StartPixS" */
  uint8_t Byte1;
  int32_t FrameSubFrames;           /* sub-frames of the frame in progress */
  uint8_t GridsPixelSize;           /* "StartPixS" the grids were built for */
  uint8_t Byte2;
  uint16_t ColorPixelType;          /* 5 RGB, 7 spectral */
  uint16_t NumOfSpectralSamples;
  float Wavelengths[2];             /* nm */
  float *CIEX, *CIEY, *CIEZ;        /* owned weight tables, one per sample */
  float RGBtoXYZ[9];
  float XYZtoRGB[9];
  YObject *InsideObject;            /* one reference */
  uint8_t UsePointLights;           /* "Use point lights" */
  Y3dPointLight *PointLights;
  int64_t PointLights_Count;
  int64_t PointLights_CountAllocated;
  int64_t FrameCounter;
  int64_t FrameLoopWord;
  Y3dRendererSet *RendererSet;      /* not counted */
  Y3dRendererClass *SubstituteClass;
  YObject *BakeTarget[4];           /* one reference each */
  Y3dImageSpecs ImageSpecs;
  uint8_t AntiAliasingType;         /* "Anti-aliasing type" */
  int32_t TextureAnisoSamples;      /* "Texture aniso samples" */
  Y3dBloomSettings Bloom;
  YpToneMapper ToneMapper;
  YpExposure Exposure;              /* "Gain" is Gain[0] */
  int32_t Reserved1;
  uint8_t CreateHDR;
  uint8_t KeepSpectralImage;
  uint8_t SaveDepthImage;
  uint8_t SaveShadowImage;
  int64_t ReservedLightSamples;     /* light-sample records a shading point needs besides area lights */
  float BGColor[4];
  float LightSpectrumSum[Y3D_MAX_SPECTRAL_SAMPLES];
  double LODScale;                  /* level-of-detail scale, kept by the display's view set-up */
  Y3dRPolyGroupList RenderShapes;
  YObject **Objects;                /* the material copies; one reference each */
  int64_t Objects_Count;
  int64_t Objects_CountAllocated;
  YObject **AreaLights;             /* one reference each */
  int64_t AreaLights_Count;
  Y3dRTriangle **LightSamples;
  int64_t LightSamples_Count;
  uint8_t Byte3;
  uint8_t Tx;
  uint8_t Shadows;
  uint8_t Reflections;
  uint8_t Transparency;
  uint8_t Capabilities;             /* Y3DRENDERER_CAN_*: what its settings panel offers */
  uint8_t DrawingMode;
  int32_t PacketsInWork;            /* claimed and not yet traced (work mutex) */
  Y3dPixelPosition *FullGrid;       /* owned: every pixel once, shuffled */
  Y3dPixelPosition *BlockGrid;      /* owned: block corners pass after pass */
  YpImage *FrameImages[2];          /* one reference each */
  YpImage *RenderImage;             /* the two set under the work mutex while workers run */
  YpImage *ImageDraw;
  YpImage *Images[4];               /* [1] shadow, [3] depth; one reference each */
  Y3dChanges InWork;
  Y3dChanges Pending;
  int64_t PixelsDone;
  int64_t PixelsAtLastRedraw;
  Y3dOverlaySettings Overlay;
  Y3dShow Show;
  Y3dRendererStateWord State;
  int64_t TimeStamps[8];            /* ms: [0] frame start, [1] frame end, [3] statistics */
  int32_t SubFrame;
  int64_t NumOfLightSlots;
  Y3dDrawingStage **DrawingStages;  /* one reference each */
  int64_t DrawingStages_Count;
  int64_t DrawingStages_CountAllocated;
  YThreadSet Threads;
  int32_t UnstartedWorkers;
  pthread_mutex_t Mutexes[4];       /* work, pixels done, exposure, statistics */
  uint64_t PixelSize;
  int64_t PassCounts[Y3DRENDERER_MAX_PASSES];
  int32_t Pass;
  int32_t PassesStarted;            /* anti-aliasing passes begun after the first */
  int64_t BlocksAcross, BlocksDown;
  int64_t NextEntry;
  int64_t PixelsPerPacket;
  int64_t EndOfPass;
  uint8_t AreaLightsOn;
  int32_t AntiAliasingSamples;      /* "Anti-aliasing samples" */
  Y3dGPUAA GPUAA;                   /* anti-aliasing of GPU renderers */
  uint32_t HiddenObjectDisplayFlags; /* display flags of hidden objects; 0: not drawn */
};

extern Y3dRendererClass Y3dRenderer_class;

/* The per-thread record; a class may enlarge it. */
struct Y3dRendererThread {
  YThread Thread;
  void *Window;
  void *Progress;
  Y3dRenderer *Renderer;
  Y3dCamera *Camera;                /* the thread's own copy */
  Y3dModel *CameraModel;            /* one reference */
  int64_t FrameLoopWord;
  YObject *BakeTarget[4];           /* one reference each */
  Y3dLightSample *LightSlots;       /* owned */
  int64_t NumOfLightSlots;
  int64_t LightSamplesTaken;
  int64_t LightSamplesLit;
  YRandom Random;
  YRandom Random2;
};

/* The i-th record of the renderer's thread set, whose records are the
   class's size apart. */
static inline Y3dRendererThread *_Y3dRenderer_Thread(const Y3dRenderer *renderer, int64_t i)
{
  return (Y3dRendererThread *)((uint8_t *)renderer->Threads.Threads +
                               i * renderer->Threads.ThreadStructSize);
}

void Y3dGPUAA_Init(Y3dGPUAA *aa);

Y3dRenderer *Y3dRenderer_New(Y3dRendererClass *cls);
Y3dRenderer *Y3dRenderer_CloneNew(Y3dRendererClass *cls);
void Y3dRenderer_FreeCaches(Y3dRenderer *renderer);
void Y3dRenderer_ThreadsFree(Y3dRenderer *renderer, Y3dChanges *changes, int freeRecords);
/* ThreadInit of the class chain, root first, on every thread record; the
   records are (re)made for count threads first. 0, or -60 when a record or
   a light-slot array cannot be allocated: no frame may start then. */
int Y3dRenderer_ThreadsInit(Y3dRenderer *renderer, int64_t count);
int Y3dRenderer_Stop(Y3dRenderer *renderer);
void Y3dRenderer_ClearChangeQueues(Y3dRenderer *renderer);
void Y3dRenderer_DrawingStagesReset(Y3dRenderer *renderer);
char *Y3dRenderer_StateToString(Y3dRenderer *renderer, char *buffer, int64_t size);
int Y3dRenderer_NeedsToneMapping(const Y3dRenderer *renderer);
Y3dMaterial *Y3dRenderer_MaterialByName(Y3dRenderer *renderer, const char *name);
void Y3dRenderer_FreeLightSamples(Y3dRenderer *renderer);

extern const int64_t Y3dRenderer_ThreadsLazyFreeIncativeMilliseconds;

/* ---- Renderer sets ---- */

struct Y3dRendererSet {
  YObject Header;
  char *FileName;                   /* "FileName" */
  double StartFrame;
  double EndFrame;
  double FrameStep;
  Y3dImageSpecs ImageSpecs;         /* "ImageSizeX", "ImageSizeY" and two words */
  YObject *Held;                    /* one reference */
  Y3dRenderer **Renderers;          /* one reference each */
  int64_t Renderers_Count;
  Y3dRenderer *Current;             /* not counted */
  Y3dRenderer *Alternate;           /* not counted */
  uint8_t Flags;
};

extern YClass Y3dRendererSet_class;
extern YResourceList Y3dRendererSet_resources;

Y3dRendererSet *Y3dRendererSet_New(void);
void Y3dRendererSet_Init(Y3dRendererSet *set);
void Y3dRendererSet_CreateRenderers(Y3dRendererSet *set);
Y3dRenderer *Y3dRendererSet_RendererByClass(Y3dRendererSet *set, const Y3dRendererClass *cls);
Y3dRenderer *Y3dRendererSet_RendererByClassName(Y3dRendererSet *set, const char *name);
void Y3dRendererSet_MarkChanges(Y3dRendererSet *set, Y3dRenderer *except, uint32_t sceneFlags);
int Y3dRendererSet_InitToRayTracer(Y3dRendererSet *set);
/* Renders frames through the frame-range function that the rendering
   front end installs (with the main window's perspective camera and its
   model); -126 while none is installed. A set without a current renderer
   first gets the ray tracer. */
typedef int (*Y3dRendererSetRenderFramesFunc)(Y3dRendererSet *set, Y3dScene *scene,
                                              Y3dCamera *camera, Y3dModel *cameraModel);
extern Y3dRendererSetRenderFramesFunc Y3dRendererSet_RenderFramesFunc;
int Y3dRendererSet_RenderFrame(Y3dRendererSet *set, Y3dScene *scene);

/* ---- Frame images, colour channels and pixel remapping ---- */

extern int32_t Y3d_ShadowPixelType;
extern int32_t Y3d_ShadowComponentsPerPixel;
extern int32_t Y3d_ShadowPixelComponentType;

void Y3dRenderer_CheckImageBuffers(Y3dRenderer *renderer);
void Y3d_RendererUpdatePixelRemappingGrids(Y3dRenderer *renderer);
void Y3dRenderer_ImagesFree(Y3dRenderer *renderer);
/* The image shown (ImageDraw), read under the work mutex: the workers hand
   the image in progress over and swap the two frame images under it while
   the display reads it. */
YpImage *Y3dRenderer_GetImageDraw(Y3dRenderer *renderer);
/* The image being rendered into (RenderImage), read the same way. */
YpImage *Y3dRenderer_GetRenderImage(Y3dRenderer *renderer);
void _Y3d_ImageSpecsCopy(const Y3dRendererSet *source, Y3dRenderer *destination);
void Y3d_RendererUpdateSpectrum(Y3dRenderer *renderer);

/* ---- Render triangles and render shapes ---- */

void Y3dRTriangle_PrepForRayTracing(Y3dRTriangle *triangle);
void _SetupTriangleGroup(Y3dRPolyGroup *group);
/* Both 0 for an empty list (left untouched), else 1. */
int64_t Y3dRenderer_ShapesFree(Y3dRenderer *renderer);
int64_t Y3dRPolyGroups_Free(Y3dRPolyGroupList *list);

/* ---- The ray tracer's record (its class and slots are the ray tracer's) ---- */

typedef struct Y3dAccelerator Y3dAccelerator;

typedef struct Y3dRayTracer {
  Y3dRenderer Renderer;
  int32_t DebugRays;                /* non-zero: debug rays; ray statistics kept across frames */
  float *AASamples;                 /* owned (x, y) pairs, all sets one after another */
  uint64_t SamplesPerSet;           /* entries used in each set: a square number */
  int32_t NumOfSampleSets;          /* 64 */
  void *ShadeFunction;              /* shading with shadows */
  void *ShadeFunctionNoShadows;     /* shading without */
  int32_t MaxRayDepth;
  float RayLumaMin;
  float LightmapRayOffset;
  int32_t GridXC, GridYC, GridZC;
  int32_t Reserved1;
  uint8_t ShowVoxelGrid;
  uint8_t ShowKDTree;
  uint8_t ShowBVHInternal;
  uint8_t ShowBVHLeaves;
  uint8_t VolumeRendering;
  int32_t RayMarchSteps;
  int32_t RayMarchSubdiv;
  float RayMarchThreshold;
  Y3dAccelerator *Accelerator;      /* one reference */
  Y3dAccelerator *ShadowAccelerator; /* one reference */
  Y3dGPUAA OverlayAA;
  void *IntersectRay;
  void *IntersectRayBackFaceCull;
  void *ShadowRayIntersect;
  int64_t PathSampleGrid;
  int32_t DirectLightingMode;
  YObject *Held[2];                 /* one reference each: the display's float and 8-bit frame buffers */
} Y3dRayTracer;

/* The ray tracer's accelerator pair over its render shapes; the uniform
   grid of an accelerator with the ray tracer's grid settings; the
   wire-frame model of its accelerator's BVH. */
void Y3dRenderer_BuildAccelerator(Y3dRenderer *renderer);
void Y3dAccelerator_BuildUniformGrid(Y3dRenderer *renderer, Y3dAccelerator *accelerator);
void Y3dBVH_Visualize(void *window, Y3dRenderer *renderer);

Y_END_DECLS

#endif
