/* Light probes: the "Light probe" node component, its spherical-harmonics
   encoding, its spherical-gaussian lobes with their non-negative fit, and
   the computation that keeps both reconstructions up to date. The plug-in
   links this library and fills the hooks through which the computation
   shows progress, keeps the display alive and updates the panel. */
#ifndef LIGHTPROBE_LIGHTPROBE_H
#define LIGHTPROBE_LIGHTPROBE_H

#include "y3d/Component.h"
#include "y3d/MathTypes.h"
#include "ycore/ThreadSet.h"
#include "yimage/Image.h"
#include "yimage/ToneMap.h"

Y_BEGIN_DECLS

/* Highest SH band, coefficients per channel the arrays hold, lobes the
   lobe array can hold. */
#define LIGHTPROBE_MAXBANDS 85
#define LIGHTPROBE_NCOEFFICIENTS 7396
#define Y3dSG_MaxNLobes 262144

/* A spherical-gaussian lobe: Amplitude · exp(Sharpness · (Axis·v − 1)). */
typedef struct Y3dSGLobe {
  float Axis[3];
  float Sharpness;
  float Amplitude[3];   /* red, green, blue */
  float Weight;         /* random sampling: lower end in the cumulative amplitudes */
} Y3dSGLobe;

/* The spherical-harmonics half of a light probe. */
typedef struct LightProbeSH {
  uint8_t Active;
  float *CoefficientsR;           /* LIGHTPROBE_NCOEFFICIENTS each, index l² + l + m */
  float *CoefficientsG;
  float *CoefficientsB;
  float RotationZ;                /* always 0 */
  int32_t Bands;                  /* highest band L */
  int64_t NCoefficients;          /* (L+1)² */
  YpImage *SHImage;               /* the environment at the map size */
  YpImage *SHReconImage;          /* RGB float, "SHIBLImage" */
} LightProbeSH;

/* The spherical-gaussian half of a light probe. */
typedef struct LightProbeSG {
  uint8_t Active;
  Y3dSGLobe *Lobes;
  int64_t LobesAllocated;         /* records the array was last sized for */
  int64_t LobeCount;              /* valid lobes */
  int64_t NLobes;                 /* requested lobes (17) */
  float Sharpness;                /* of generated lobes (9) */
  YpImage *SGImage;               /* the environment resampled to the map size */
  YpImage *SGReconImage;          /* RGB float, "SGIBLImage" */
  void *SGMatrix;                 /* the design matrix while a fit runs */
  uint16_t GenerationMode;        /* LIGHTPROBE_SG_* */
  int64_t StartingNLobes;         /* adaptive modes (4096) */
  float AmplitudeMin;             /* (0) */
  float AngleMax;                 /* degrees (6) */
  float AmplitudeRatioMin;        /* stored only (0.96) */
  uint8_t InteractiveMerge;       /* show every merge level (off) */
} LightProbeSG;

enum { LIGHTPROBE_SG_REGULAR = 1, LIGHTPROBE_SG_ADAPTIVE = 2, LIGHTPROBE_SG_RANDOM = 4 };
/* Flags of _LightProbe_Compute; reconstruction runs whatever they say. */
enum { LIGHTPROBE_COMPUTE_SH = 1, LIGHTPROBE_COMPUTE_SG = 2 };

/* The "Light probe" component. */
typedef struct LightProbeInfo {
  Y3dNodeComponent Component;
  char *IBLFile;
  YpImage *IBLImage;
  YpExposure Exposure;
  LightProbeSH SH;
  LightProbeSG SG;
  uint8_t PCCMActive;
  int32_t PCCMNLevels;
  int32_t PCCMLevel;
  int32_t NumOfSamples;
  YClass *IBLOptics;              /* Y3dOpticsSpherical_class or Y3dOpticsTopDownFisheye_class */
  uint8_t RecomputeRequest;       /* asked for while a computation ran */
  char **IBLFileNames;
  int64_t IBLFileNames_Count;
  uint8_t ComputeContinue;        /* cleared by the Stop button */
  YThreadSet1D ThreadSet;
} LightProbeInfo;

/* ---- Plug-in globals ---- */
extern int32_t _SH_MapSizeX, _SH_MapSizeY;          /* 560, 280 */
extern uint8_t _SH_MapUse;                          /* on */
extern int32_t _ImageSampleSizeX, _ImageSampleSizeY; /* reconstruction size */
extern uint8_t _PRT_LightProcessing;                /* a computation runs */
extern YClass Y3dOpticsTopDownFisheye_class;        /* marker: two fish-eye halves */
extern const float _SHLight_Hawaii00RGB[100][3];

/* ---- What the computation asks of the application ----
   The plug-in fills these with the application's progress display, a
   display sync of its toolkit application and the panel's SG swatch; an
   empty slot is skipped. ProgressSet shows the display at fraction (0..1,
   negative hides it) with a Stop button calling stop(data) when stop is
   given. Sync dispatches pending events, so panel callbacks run inside it.
   SwatchUpdate shows image in the panel's SG swatch at width × height. */
typedef struct LightProbeHooks {
  void (*ProgressSet)(void (*stop)(void *data), void *data, float fraction);
  void (*ProgressMessage)(const char *message);
  int32_t (*Sync)(void);
  void (*SwatchUpdate)(void *panel, YpImage *image, int64_t width, int64_t height);
} LightProbeHooks;
extern LightProbeHooks _LightProbe_Hooks;

/* ---- The component ---- */
void _LightProbe_Init(Y3dNode *node, Y3dNodeComponent *component);
int _LightProbe_Free(Y3dNode *node, Y3dNodeComponent *component);

/* Share of the sphere covered by one pixel of row r of a W × H lat-long image. */
float _LatScaleFactor(int W, int H, int r);
/* Per-channel mean squared error of two float RGB(A) images: 0, -13, -10. */
int YpImage_MSErrorRGB(YpImage *a, YpImage *b, float out[3]);

/* Progress hook of the component's thread set (data is the component) and
   the Stop button's callback. */
void _LightProbe_ProgressFunc(void *data, void *arg1, void *arg2, float fraction);
void _LightProbe_AbortCallback(void *component);

/* ---- Keeping a running computation's data alive ----
   Workers of a pass read the component's images, coefficient and lobe
   arrays, and callbacks run inside the pass through Sync. Whatever
   replaces or frees those goes through _LightProbe_WhenIdle: job(component,
   data) runs at once when no computation uses the component, otherwise
   right after the running pass ends, in the order asked. 1: ran, 0:
   queued, -60: no memory to queue it (not run). While it computes, the
   component also holds a reference, so the scene keeps it until the end. */
typedef void (*LightProbeJobFunc)(LightProbeInfo *component, void *data);
int _LightProbe_WhenIdle(LightProbeInfo *component, LightProbeJobFunc job, void *data);
int _LightProbe_IsComputing(const LightProbeInfo *component);

/* ---- Spherical harmonics ---- */
void _SH_Init(void);
double _K(int l, int m);
double _SH_Sample(int l, int m, double theta, double phi);
double _SH_SampleCosTheta(int l, int m, double x, double phi);

extern float *_SHMap;                 /* W_m × H_m × (L_m+1)² values */
extern int64_t _SHMap_Size[2];        /* W_m, H_m */
extern int32_t _SHMap_NBands;         /* L_m */
void _SHMap_Update(LightProbeInfo *component);
void _SHMap_Free(void);

void _SHEncode(LightProbeInfo *component);
/* Turns the environment that the component's coefficients encode by the
   rotation's 3x3 part, in the frame of the basis (θ from +z, φ from +x
   towards +y): what was seen in direction d is then seen in direction
   rotation · d. Same as encoding the turned environment. 0, or -60 when
   memory runs out (the coefficients unchanged). */
int _SH_Rotate(LightProbeInfo *component, const Y3dMatrix rotation);
void _SHReconstruct(LightProbeInfo *component, int64_t width, int64_t height);

/* ---- Spherical gaussians ---- */
int64_t _SG_GenerateStartingLobes(YpImage *image, const float *pixels, int channels, int64_t n,
                                  int sort, Y3dSGLobe *lobes, float minimum, float sharpness);
int _SGLobeCmp(const void *a, const void *b);
int _SGFitNNLeastSquaresCPP(LightProbeInfo *component, int showProgress, const float *pixels,
                             int channels, int64_t W, int64_t H, Y3dSGLobe *lobes, int64_t n);
void _SGReconstruct(LightProbeInfo *component, int64_t width, int64_t height, float *mean);
void _SG_Step(LightProbeInfo *component, void *panel, int64_t width, int64_t height,
              float inputMean[3]);
/* Bytes a fit may use; 0: the machine's physical memory. */
extern int64_t _SGFit_MemoryLimit;

/* ---- The computation ---- */
void _LightProbe_Compute(LightProbeInfo *component, void *panel, int64_t width, int64_t height,
                         uint32_t flags);

Y_END_DECLS

#endif
