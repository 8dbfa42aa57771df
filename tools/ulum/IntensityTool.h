/* The image-tool class "Color/Intensity" of ulum: gain, bias and gamma in
   two stages, an adaptive exposure curve, an automatic gain from the
   image's luminance, sRGB decoding and encoding and the LANDSAT 7 ETM+
   radiometric correction, as channel functions of the image library's tone
   mapper. */
#ifndef YTOOLS_INTENSITYTOOL_H
#define YTOOLS_INTENSITYTOOL_H

#include "ImageToolClass.h"

Y_BEGIN_DECLS

/* Gain, bias and gamma not given on the command line. */
#define INTENSITY_NOT_GIVEN -9999.0f

typedef struct IntensityTool {
  YpTool Tool;
  int32_t ThreadsPerImage;        /* -ti: 0 one per processor */
  int32_t Threads;                /* -t: batch workers */
  float Gain, Bias, Gamma;        /* -c, -b, -g */
  float Gain2, Bias2, Gamma2;     /* -c2, -b2, -g2 */
  YpToneMapper ToneMapper;        /* owned */
  float Threshold;                /* -th: luminance threshold of the automatic gain */
  float AutoGain;                 /* computed per image in automatic mode */
  uint8_t ClearAlpha;             /* -A0 */
  uint8_t Adaptive;               /* -e */
  float BandOffsets[3];           /* red, green, blue: satellite correction */
  float BandGains[3];
  uint8_t Automatic;              /* -A */
  uint8_t Equalize;               /* -H */
  uint8_t FastMode;               /* -F */
  int32_t Band;                   /* -B */
  int32_t Quality;                /* -q */
  uint8_t Verbose;                /* -v */
  uint8_t DiscardAlpha;           /* -a */
  uint8_t MultiplyByAlpha;        /* -ma */
  uint8_t PreserveTime;           /* -T */
  uint8_t Satellite;              /* -L7 */
  uint8_t OutputUInt8, OutputUInt16, OutputInt16, OutputFloat32;  /* -u8, -u16, -s16, -f32 */
  uint8_t SRGBIn, SRGBOut;        /* -isRGB, -osRGB */
} IntensityTool;

/* Sets the settings to their defaults (gains and gammas 1, threshold 42,
   band 2, quality 90) and initialises the tone mapper. */
void IntensityTool_Prepare(IntensityTool *tool);

/* Channel functions: channel 0 red, 1 green, 2 blue; the tool; the value. */
float _ConvertComponent(int32_t channel, void *tool, float x);
float _ConvertComponentAdaptive(int32_t channel, void *tool, float x);
float _ConvertComponentAutoGain(int32_t channel, void *tool, float x);
float _ConvertComponent_From_sRGB(int32_t channel, void *tool, float x);
float _ConvertComponent_To_sRGB(int32_t channel, void *tool, float x);
float _ConvertComponentL7(int32_t channel, void *tool, float x);

/* The brightest well-populated 8-bit luma level L (0 to 255) of the image,
   measured on an 8-bit grey copy of a 16-bit or float picture; the tool's
   automatic gain becomes gain * 0.25 / (L / 256) when L is above the
   threshold, otherwise 0, so that samples at that level (0 to 1 for the
   whole range) become a quarter of the gain. Returns L. */
float IntensityTool_AutoGain(IntensityTool *tool, YpImage *image);

/* LANDSAT 7 metadata record: sun azimuth, sun elevation, then per band
   1..8 LMIN, LMAX, QCALMIN, QCALMAX. */
enum { LANDSAT7_AZIMUTH = 0, LANDSAT7_ELEVATION = 1, LANDSAT7_BANDS = 2, LANDSAT7_FIELDS = 34 };

/* Finds and reads the metadata file of an image: 1 when one was read, 0
   when none could be opened. */
int LANDSAT7_ReadMetaFile(const char *imagePath, float *meta, int verbose);
/* Per-band offsets and gains (8 each) from the metadata and a reference
   radiance. */
void LANDSAT7_RadiometricCorrection(const float *meta, float *offsets, float *gains, int verbose,
                                    float reference);
/* Takes nothing and does nothing. */
void LANDSAT7_Bands8ToRGB8(void);

/* The class (IntensityClass.cpp, in the program only). */
void _Init(YObject *object);
void _Copy(YObject *source, YObject *clone);
int _Free(YObject *object);
int YpTool_Execute(YTool *tool, int argument);
int Y_PluginInit(YPlugin *plugin);
int Y_PluginExit(int exiting);
extern YpToolClass IntensityTool_Template;

Y_END_DECLS

#endif
