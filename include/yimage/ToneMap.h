/* Tone mapping: the exposure settings, the tone mapper with its per-channel
   tone functions and lookup tables, and mapping whole images through it. */
#ifndef YIMAGE_TONEMAP_H
#define YIMAGE_TONEMAP_H

#include <pthread.h>

#include "ycore/Defs.h"
#include "yimage/LUT.h"

Y_BEGIN_DECLS

typedef struct YpImage YpImage;

/* A tone function: channel index 0-2 red, green, blue (gray, alpha for
   two-channel maps), 3 alpha; the context is the one given to the update. */
typedef float (*YpToneFunc)(int32_t channel, void *context, float value);

typedef struct YpExposure {
  float Gain[4];               /* per channel index (1) */
  float Bias;                  /* added to every value first (0) */
  float Exposure;              /* multiplier (1) */
  float Gamma;                 /* 2.2 */
  uint8_t AdaptiveExposure;    /* 1 */
  YpToneFunc ToneFunctions[3]; /* red, green, blue; chosen by the update */
  uint8_t UseTables;           /* updates build 65536-entry float tables (0) */
  float InvGamma;              /* 1 / Gamma, recomputed by every update */
} YpExposure;

typedef struct YpToneChannelMap {
  YpToneFunc Function;   /* null: identity */
  float *FloatTable;     /* owned: TableSize floats, or null */
  int16_t *Table16;      /* owned: 65536 values, or null */
  uint8_t *Table8;       /* owned: 65536 (16-bit), 256 (8-bit) or TableSize (float), or null */
  float Min;             /* input value of table index 0 (float channels) */
  float Scale;           /* table entries per input unit (float channels) */
  int32_t ComponentType; /* 11 FLOAT32, 5 UINT16, 4 INT16, 3 UINT8 */
} YpToneChannelMap;

typedef struct YpToneMapper {
  YpLUT *LUT;                    /* owned record and data, or null */
  int64_t UseLUT;                /* the LUT is consulted only when not 0 */
  YpToneChannelMap *ChannelMaps; /* one per channel of the last updated picture */
  int64_t NumOfChannelMaps;
  float Saturation;              /* factor of the 8-bit conversions (1) */
  void *Context;                 /* context of the last update */
  int32_t TableSize;             /* float-table entries asked for by the last update */
  int32_t MaxValue16;            /* output scale of unsigned 16-bit tables (65535) */
  uint8_t Ready;                 /* set when an update has finished */
  pthread_mutex_t Mutex;         /* held while the channel maps are rebuilt */
} YpToneMapper;

/* While set (the default), signed 16-bit samples index tables by their bit
   pattern read as unsigned; while clear, at the value + 32768. */
extern uint8_t Yp_ResponseTablesAlwaysUnsigned;

void YpExposure_Init(YpExposure *exposure);
void YpExposure_FreeContents(YpExposure *exposure);
int YpExposure_Update(YpExposure *exposure, YpToneMapper *toneMapper, YpImage *image);

/* Tone functions of pictures other than RGB and RGBA; the context is a
   YpExposure. */
float Yp_ToneMapComponent(int32_t channel, void *context, float value);
float Yp_ToneMapComponentAdaptiveExposure(int32_t channel, void *context, float value);

/* The 8-bit display values an exposure's red, green and blue tone functions
   give, without calling them per sample where they never fall: the levels
   are made once per setting. YpExposureBytes_Set takes a setting (making the
   levels again only when it differs from the one held); YpExposureBytes_RGB
   then gives, for each of red, green and blue, the function's result (the
   value itself where the function is null) x 255.9999, truncated toward
   zero and held to 0..255, 0 for a result that is not a number: the bytes
   the function called per sample gives. */
typedef struct YpExposureBytes YpExposureBytes;
YpExposureBytes *YpExposureBytes_New(void);
void YpExposureBytes_Free(YpExposureBytes *bytes);
void YpExposureBytes_Set(YpExposureBytes *bytes, const YpExposure *exposure);
void YpExposureBytes_RGB(const YpExposureBytes *bytes, const float rgb[3], uint8_t out[3]);

void YpToneMapper_Init(YpToneMapper *toneMapper);
int YpToneMapper_UpdateRGBA(YpToneMapper *toneMapper, YpImage *image, YpToneFunc red,
                            YpToneFunc green, YpToneFunc blue, YpToneFunc alpha, void *context,
                            int32_t tableSize);
void YpToneMapper_Clear(YpToneMapper *toneMapper);
void YpToneMapper_FreeContents(YpToneMapper *toneMapper);
/* rectangle: x, y, width, height, or null; threads 0: one per processor. */
int YpToneMapper_Apply(YpToneMapper *toneMapper, YpImage *source, YpImage *destination,
                       const int64_t *rectangle, uint32_t channelFlags, int32_t threads,
                       void *context);

Y_END_DECLS

#endif
