/* The settings block ("YLV1") that scene files carry for the application:
   built in memory, since a window or panel that cannot be written leaves
   the whole block out, and read only when the caller asks for it. */
#ifndef NATIVEIO_SETTINGSBLOCK_H
#define NATIVEIO_SETTINGSBLOCK_H

#include "NativeIO.h"

#include "ycore/Log.h"

#include <stdlib.h>


/* The IDs of the two block forms as 32-bit numbers. */
enum : uint32_t { NATIVEIO_YLV0 = 0x594C5630, NATIVEIO_YLV1 = 0x594C5631 };

/* A growing block written at Pos: *Start and *Size are the caller's (the
   writers of the format take pointers to them). Failed after an
   allocation failed; nothing is written after that. */
struct NBlock {
  uint8_t **Start;
  int64_t *Size;
  int64_t Pos;
  bool Failed = false;

  bool Reserve(int64_t n)
  {
    if (Failed)
      return false;
    if (Pos + n <= *Size)
      return true;
    int64_t size = *Size > 0 ? *Size : 65536;
    while (size < Pos + n)
      size *= 2;
    uint8_t *grown = (uint8_t *)realloc(*Start, (size_t)size);
    if (!grown)
      return Failed = true, false;
    *Start = grown;
    *Size = size;
    return true;
  }
  void Bytes(const void *data, int64_t n)
  {
    if (n > 0 && Reserve(n)) {
      memcpy(*Start + Pos, data, (size_t)n);
      Pos += n;
    }
  }
  void U32(uint32_t v)
  {
    const uint8_t b[4] = {(uint8_t)(v >> 24), (uint8_t)(v >> 16), (uint8_t)(v >> 8), (uint8_t)v};
    Bytes(b, 4);
  }
  void Text(const char *text) { Bytes(text ? text : "", text ? (int64_t)strlen(text) + 1 : 1); }
  /* A resource image with names and type tags (flags 0x31), of a list at
     base or of an object's class chain. */
  void Image(YResContext *context, const YResourceList *list, const void *base, YObject *object)
  {
    if (Failed)
      return;
    const uint16_t flags = context->Flags;
    context->Flags = YRESCONTEXT_DEFAULT;
    uint8_t *at = *Start + Pos;
    const int64_t n = object ? YObject_ResourcesToBinaryImage(object, context, Start, Size, &at)
                             : YRes_ToBinaryImage(context, list, base, Start, Size, &at);
    context->Flags = flags;
    if (n < 0)
      Failed = true;
    else
      Pos = at - *Start;
  }
};

/* The line for a settings image that could not be read, with the offset
   of the image when it is not negative. */
inline void _ImageErrorPrint(const char *function, int line, int64_t result, int64_t offset)
{
  printf("%s() %s:%d %sERROR : [%s]%s", function, NATIVEIO_LOAD_SOURCE, line, YCodeRed,
         YResult_ToString((int)result), YCodeNormal);
  if (offset >= 0)
    printf("  at %s%08llx%s", YCodeCyan, (unsigned long long)offset, YCodeNormal);
  printf("\n");
  fflush(stdout);
}

/* A window record with the window's renderer set, appended at position:
   the new position, or negative when the block could not grow. */
int64_t _3DWindowSettingsSave(YResContext *context, Y3dpWindow *window, uint8_t **block,
                              int64_t *blockSize, int64_t position);

#endif
