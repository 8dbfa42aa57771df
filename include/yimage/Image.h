/* The image record, its class, creation and release, library start and
   stop, gamma tables and small image operations. */
#ifndef YIMAGE_IMAGE_H
#define YIMAGE_IMAGE_H

#include "ycore/Color.h"
#include "ycore/Log.h"
#include "ycore/Object.h"
#include "yimage/PixelBuffer.h"

Y_BEGIN_DECLS

typedef struct YpImageComponent YpImageComponent;

struct YpImage {
  YObject Header;
  int64_t ID;                       /* unique in a run; every Init and Copy takes a new one */
  int64_t Width;
  int64_t Height;
  int32_t Quality;                  /* save quality of lossy encoders (90) */
  uint8_t Switch;                   /* 1 at creation; not read by the library */
  YpPixelBuffer **PixelBuffers;     /* step-grown object list: one reference each */
  int64_t PixelBuffers_Count;
  int64_t PixelBuffers_CountAllocated;
  YcRGBAiColor *Palette;            /* owned; colours of COLORINDEX buffers */
  int32_t NumOfPaletteColors;
  YpImageComponent **Components;    /* exactly sized; owned, in order of attachment */
  int64_t Components_Count;
  char *FileName;                   /* owned: where the image was last loaded from */
  char *Creator;                    /* owned: the program that produced it */
  char *Comment;                    /* owned */
  int64_t UserValue;                /* -1 at creation, kept by Copy; not read by the library */
  int16_t UserFlags;                /* 0 at creation, kept by Copy; not read by the library */
  int64_t LoadTime;                 /* wall-clock ms of the last load, -1 */
  int16_t Reserved;                 /* 1 at creation; not read by the library */
};

extern YClass YpImage_class;

YpImage *YpImage_New(int64_t width, int64_t height, int32_t pixelType, int32_t channels,
                     int32_t componentType, int clear);
YpImage *YpImage_NewC(YClass *cls, int64_t width, int64_t height, int32_t pixelType,
                      int32_t channels, int32_t componentType, int clear);
void YpImage_Init(YpImage *image);
void YpImage_FreeContents(YpImage *image);
void YpImage_CopyContents(const YpImage *source, YpImage *destination);
int YpImage_CopyPixelData(YpImage *source, YpImage *destination);

/* Library start and stop. */
void Yp_Init(void);
void Yp_Free(void);

extern uint8_t Yp_GammaTable8[256];    /* 255 (i/255)^(1/2.2), filled by Yp_Init */
extern uint8_t Yp_InvGammaTable8[256]; /* 255 (i/255)^2.2, filled by Yp_Init */
extern void (*Yp_ToneMapFree)(void);   /* installed by the tone mapper, called by Yp_Free */
extern char *YpImage_IOPluginPath;     /* owned when set; released by Yp_Free */
extern int32_t Yp_Verbosity;           /* bit 0: pixel-buffer creation trace; bit 1: save notes */
/* Bit of Yp_Verbosity: image-file modules say through Yp_LogFunc what a save
   leaves out of a picture because the file cannot hold it (alpha). */
enum { YpVERBOSITY_SAVE_NOTES = 0x2 };

extern YLogFunc Yp_LogFunc;            /* log hook of the image library (YStr_Log) */

/* Small image operations. */
int YpImage_Gain(YpImage *source, YpImage *destination, float gain);
int Yp_MipLevels(int64_t width, int64_t height, int64_t minWidth, int64_t minHeight);
int YpImageSize_Fit(int64_t width, int64_t height, int64_t minWidth, int64_t minHeight,
                    int64_t boxWidth, int64_t boxHeight, int64_t size[2]);
float Yp_SnapCoordinateTo(float value, float step);

/* Image change flags and their text. */
enum {
  YpCHANGE_POSITION = 0x1,
  YpCHANGE_SIZE = 0x2,
  YpCHANGE_PIXELS = 0x4
};
enum { YpCHANGEFLAGS_COLOR = 0x1 };
char *YpChangeFlags_ToString(uint32_t flags, uint32_t options, char *text);

Y_END_DECLS

#endif
