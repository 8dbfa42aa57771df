/* Image files: the image-file module record that plug-ins register, the
   registry of modules, the file record through which the host and a module
   exchange a file, loading and saving through the modules, and the small
   functions that modules and savers share. */
#ifndef YIMAGE_IMAGEIO_H
#define YIMAGE_IMAGEIO_H

#include <stdio.h>

#include "ycore/IOModule.h"
#include "ycore/Resource.h"
#include "yimage/Image.h"

Y_BEGIN_DECLS

typedef struct YpImageFormat YpImageFormat;
typedef struct YpImageFile YpImageFile;

/* Open modes. */
enum { YpIMAGEFILE_READ = 1, YpIMAGEFILE_WRITE = 2 };

/* Probe and open: 0 accepts the file, any other value rejects it. */
typedef int32_t (*YpImageFormatOpenFunc)(YpImageFile *file, YpImage *image, int32_t mode);
typedef void (*YpImageFormatCloseFunc)(YpImageFile *file);
/* 0 on success. */
typedef int32_t (*YpImageFormatLoadFunc)(YpImageFile *file, YpImage *image);
typedef int32_t (*YpImageFormatSaveFunc)(YpImageFile *file, YpImage *image, void *options);
/* Builds the module's option controls in a container of the save-image
   dialog (mode 2: saving); containers is the dialog's table of per-module
   containers and position the module's place among the saving modules. */
typedef void *(*YpImageFormatGUIFunc)(YpImageFormat *format, void *container, int32_t mode,
                                      void **containers, int32_t position);

/* The module record. Its first fields are the common part of every file
   module (YIOModule); Reserved keeps Extensions and Icon at the offsets they
   have there. The module's own option fields follow GUI; Size covers them.
   Option resource offsets count from the start of the record. Never reorder. */
struct YpImageFormat {
  char *Name;                     /* the host's copy is owned */
  uint32_t Size;                  /* whole record with the module's fields; 0: deactivated */
  uint32_t Kind;                  /* YIOMODULE_IMAGE in registered records */
  YResource *Resources;           /* option resources, or null */
  int64_t NumOfResources;
  void *Reserved;
  const char *const *Extensions;  /* null-terminated, with the dot (".ktx"); may be null */
  YpImage *Icon;                  /* normally YpIcon_FileImage */
  YpImageFormatOpenFunc Open;
  uint8_t NeedsFileStream;        /* 1: the host opens the file as a stream before probing */
  YpImageFormatCloseFunc Close;   /* may be null */
  YpImageFormatLoadFunc Load;
  YpImageFormatSaveFunc Save;
  YpImageFormatGUIFunc GUI;       /* may be null */
};

/* The file record passed to every module function. The fields marked
   "module's" are set to their start values by YpImageFile_Init and never
   read by the host. */
struct YpImageFile {
  char *Path;                     /* owned by records of YpImageFile_New/_Open; null in memory transfers */
  YpImageFormat *Format;          /* the module that accepted the file */
  int64_t ModuleWord;             /* module's, 0 */
  FILE *File;                     /* the open stream, or null */
  uint16_t MemoryTag;             /* given by the caller of a memory load, else 0 */
  uint8_t FromMemory;             /* 1 for transfers from or to memory */
  void *Data;                     /* memory to read, or the block a save to memory produced */
  int64_t DataSize;
  void *Scratch;                  /* a module's block, released after path-based loads */
  int64_t ModuleWord2;            /* module's, 0 */
  int32_t ModuleInt;              /* module's, 0 */
  int64_t Region[6];              /* set by YpImage_FileReadRegion, else 0 */
  int32_t ModuleInt2;             /* module's, 0 */
  int64_t ModuleStep[2];          /* module's, 1 and 0 */
  int32_t ModuleInt3;             /* module's, 0 */
  int64_t ModuleRange[2];         /* module's, -1 and -1 */
};

/* Registry. */
extern YpImageFormat **YpImage_FileFormats;  /* registered records, registration order */
extern int64_t YpImage_FileFormats_Count;
extern const char **Yp_Extensions;           /* every module's extensions and a null entry */
extern int64_t Yp_Extensions_Count;          /* without the null entry */
extern YpImage *YpIcon_FileImage;            /* the generic 96 x 64 file icon */

/* Room kept in every registered record, so that a reloaded module of up to
   this size re-activates its record in place. */
#define YpIMAGEFORMAT_RECORD_ROOM 1024

YpImageFormat *YpImage_IOModuleAdd(const YpImageFormat *definition);
void YpImage_IOModuleRemove(YpImageFormat *format, int freeRecord);
void YpImage_IOModuleDeactivate(YpImageFormat *format);
YpImageFormat *YpImageFormat_ByName(const char *name);
YpImageFormat *YpImageFormat_ByExtension(const char *extension);
/* 1 when the module has an option of that name (a BOOLEAN one takes the
   value), 0 when it has none. */
int Yp_IOModuleSetResource1b(YpImageFormat *format, const char *name, uint8_t value);

/* File records. */
void YpImageFile_Init(YpImageFile *file);
YpImageFile *YpImageFile_New(const char *path, YpImageFormat *format);
YpImageFile *YpImageFile_Open(const char *path, YpImageFormat *format, YpImageFormat **formatOut,
                              YpImage *image, int32_t mode);
void YpImageFile_Close(YpImageFile *file);
int YpImage_FileReadRegion(YpImageFile *file, int64_t r0, int64_t r1, int64_t r2, int64_t r3,
                           int64_t r4, int64_t r5, YpImage *image);
int YpImage_LoadFromOpenFile(YpImageFile *file, YpImage *image);

/* Loading: 0 or a negative result code. Only regular files are read from a
   path: a folder gives -118, a pipe, device or socket -117 (never waiting
   for a writer). */
int YpImage_LoadFromFileAdv(const char *path, YpImageFormat *format, YpImageFormat **formatOut,
                            YpImageFile *file, YpImage *image);
int YpImage_LoadFromFile(const char *path, YpImageFormat *format, YpImageFormat **formatOut,
                         YpImage *image);
/* The file base + number (zero-padded to *digits, 1 to 9) + suffix. */
int YpImage_LoadNumberedFile(const char *base, int64_t number, const char *suffix, int32_t *digits,
                             YpImageFormat *format, YpImageFormat **formatOut, YpImage *image);
int YpImage_LoadFromMemory(YpImageFormat *format, const void *data, int64_t size, uint16_t tag,
                           YpImage *image);

/* Saving: 0 or a negative result code. File names are at most this long. */
#define YpIMAGEFILE_NAME_MAX 1024
int YpImage_SaveToFile(YpImage *image, void *options, const char *path, char *pathOut,
                       int64_t pathOutSize, YpImageFormat *format);
int YpImage_SaveToOpenFile(YpImage *image, FILE *stream, YpImageFormat *format);
int YpImageFile_SaveFrame(YpImageFile *file, YpImage *image, void *data, int64_t dataSize);
int YpImage_SaveToMemory(YpImage *image, const char *name, YpImageFormat *format, void *options,
                         void **dataOut, int64_t *sizeOut);
int Yp_BufferSaveToImageFile(void *pixels, int64_t width, int64_t height, int32_t pixelType,
                             int32_t channels, int32_t componentType, const char *path);

/* Shared small functions. */
char *Yp_GetBaseFileName(const char *name, char *buffer, int64_t bufferSize);
uint32_t *Yp_ABGRToRGBA(const void *pixels, int64_t width, int64_t height);
char *trim_whitespace(char *text);

/* Progress of modules: forwarded to the hook when it is set. */
typedef int (*YpProgressIndicatorFunc)(void *indicator, int32_t mode, int64_t done, int64_t total,
                                       double fraction, const char *message);
extern YpProgressIndicatorFunc YpProgressIndicator_SetFunc;
int YpProgressIndicator_Set(void *indicator, int32_t mode, int64_t done, int64_t total,
                            double fraction, const char *message);
void YpProgressIndicator_SetMessage(void *indicator, const char *message);

/* Walks the rectangle (x, y, width, height) of a picture stored in tiles of
   tileWidth x tileHeight, in bands and pieces that follow the tile grid,
   each rounded up to whole blocks of blockWidth x blockHeight and limited
   to what is left; the callback gets each piece's tile, its place inside the
   tile, its size and its block indices, and the progress callback the
   fraction of rows done after each band. a, b and c are passed through. */
typedef void (*YpCacheAreaFunc)(void *a, void *b, int64_t tileWidth, void *c, int64_t tileHeight,
                                int64_t tileColumn, int64_t tileRow, int64_t columnInTile,
                                int64_t rowInTile, int64_t columns, int64_t rows,
                                int64_t blockWidth, int64_t blockHeight, int64_t blocksPerRow,
                                int64_t blockColumn, int64_t blockRow, void *userData);
typedef void (*YpCacheAreaProgressFunc)(double fraction);
void Yp_CacheArea(void *a, void *b, int64_t tileWidth, void *c, int64_t tileHeight,
                  YpCacheAreaFunc callback, int64_t x, int64_t width, int64_t blockWidth, int64_t y,
                  int64_t height, int64_t blockHeight, void *userData,
                  YpCacheAreaProgressFunc progress);

Y_END_DECLS

#ifdef __cplusplus
#include <stddef.h>
static_assert(offsetof(YpImageFormat, Name) == offsetof(YIOModule, Name) &&
                  offsetof(YpImageFormat, Size) == offsetof(YIOModule, Size) &&
                  offsetof(YpImageFormat, Kind) == offsetof(YIOModule, Kind) &&
                  offsetof(YpImageFormat, Extensions) == offsetof(YIOModule, Extensions) &&
                  offsetof(YpImageFormat, Icon) == offsetof(YIOModule, Icon),
              "image-file module records begin with the common file-module part");
#endif

#endif
