// Pixel buffers: the buffer class, adding, finding, attaching and removing
// an image's buffers, richness and the text forms of buffers.
#include "yimage/PixelBuffer.h"
#include "ImageInternal.h"

#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Manages the pixel buffers an image holds in different formats. A new buffer comes from the class
// record, whose init and free hooks set the defaults and release the contents, and then joins the
// image's list. Adding and looking up by format first normalise the channel count and component
// size, then search the list, and create a buffer where the call allows it. Data may be null, so
// having a buffer does not mean having pixels, and the NOT_OWNED flag decides whether that memory
// is freed with the buffer.
void _PixelBufferInit(YObject *object)
{
  YpPixelBuffer *b = (YpPixelBuffer *)object;
  b->Bands = nullptr;
  b->LambdaMin = 380.0f;
  b->LambdaMax = 720.0f;
  b->WeightsX = b->WeightsY = b->WeightsZ = nullptr;
  b->NumOfWeights = 0;
  b->Format = {0, 0, 0};
  b->BytesPerPixel = 0;
  b->BytesPerRow = 0;
  b->RowAlignment = 1;
  b->Flags = 0;
  b->Data = nullptr;
  b->ChangeCounter = 0;
}

// Free hook of the class record: it releases what the buffer points to, not the buffer object
// itself.
int _PixelBufferFree(YObject *object)
{
  return YpPixelBuffer_FreeContents((YpPixelBuffer *)object);
}

bool _IsSpectral(int32_t pixelType)
{
  return pixelType == YpPIXEL_SPECTRAL || pixelType == YpPIXEL_SPECTRALA;
}

} // namespace

// The initialisers go by position, so their order must follow the fields of YClass. The name is a
// string literal behind a cast and must not be written to or freed.
YClass YpPixelBuffer_class = {(char *)"YpPixelBuffer", sizeof(YpPixelBuffer), nullptr, nullptr, 0,
                              nullptr, 0, 0, 0, nullptr, 0, 0, _PixelBufferInit, nullptr,
                              _PixelBufferFree};

// --- helpers shared with the copy and crop operations ---

int64_t _YpRowBytes(int64_t width, int64_t bytesPerPixel, uint16_t alignment)
{
  // Returns -1 for negative input or when the product or the rounding would overflow; callers must
  // test for it before using the stride.
  int64_t bytes;
  if (width < 0 || bytesPerPixel < 0 || __builtin_mul_overflow(width, bytesPerPixel, &bytes))
    return -1;
  // An alignment of 0 counts as 1. Five pixels of 3 bytes at alignment 4 take 15 bytes, and (15 +
  // 3) / 4 * 4 rounds that up to 16.
  int64_t a = alignment ? alignment : 1;
  if (bytes > INT64_MAX - (a - 1))
    return -1;
  return (bytes + a - 1) / a * a;
}

// Leaves the NOT_OWNED flag and BytesPerRow as they were, so whoever attaches new memory has to
// set both again.
void _YpPixelBuffer_DropPixels(YpPixelBuffer *buffer)
{
  if (!(buffer->Flags & YpPIXELBUFFER_NOT_OWNED))
    _YpPixelsFree(buffer->Data);
  buffer->Data = nullptr;
}

// The result belongs to the caller until _YpImage_AppendBuffer succeeds. It has a format but no
// pixels and a stride of 0.
YpPixelBuffer *_YpPixelBuffer_New(int32_t pixelType, int32_t channels, int32_t componentType,
                                  int32_t bytesPerPixel)
{
  YpPixelBuffer *b = (YpPixelBuffer *)YObject_New(&YpPixelBuffer_class);
  if (b) {
    b->Format = {pixelType, channels, componentType};
    b->BytesPerPixel = bytesPerPixel;
  }
  return b;
}

// On false the image has not taken the buffer, and the caller still has to delete it.
bool _YpImage_AppendBuffer(YpImage *image, YpPixelBuffer *buffer)
{
  return _YLst_ObjectAddA((YObject ***)&image->PixelBuffers, &image->PixelBuffers_Count,
                          &image->PixelBuffers_CountAllocated, 4, &buffer->Header);
}

// Pass a buffer that is in the list: with any other pointer all buffers are deleted and the count
// drops to 0.
void _YpImage_KeepOnlyBuffer(YpImage *image, const YpPixelBuffer *keep)
{
  // Compacts the array in place. The write position never passes the read position, so no entry is
  // overwritten before it has been looked at; null entries are dropped on the way.
  int64_t kept = 0;
  for (YpPixelBuffer *b : _YpBuffers(image)) {
    if (b == keep)
      image->PixelBuffers[kept++] = b;
    else if (b)
      _Y_Delete(&b->Header);
  }
  image->PixelBuffers_Count = kept;
}

YpPixelBuffer *_YpImage_FindBuffer(const YpImage *image, int32_t pixelType, int32_t channels,
                                   int32_t componentType)
{
  // A channel count of -1 is a wildcard for spectral types alone, where the number of bands
  // varies. For other types it is compared literally.
  bool anyBands = channels == -1 && _IsSpectral(pixelType);
  // Returns the first match in list order and does not look at Data, so the buffer found may be
  // without pixels.
  for (YpPixelBuffer *b : _YpBuffers(image))
    if (b && b->Format.PixelType == pixelType && b->Format.ComponentType == componentType &&
        (anyBands || b->Format.Channels == channels))
      return b;
  return nullptr;
}

YpPixelBuffer *_YpImage_FirstWithPixels(const YpImage *image, std::span<const YpPixelFormat> formats,
                                        size_t *index)
{
  // The order of formats sets the preference, not the order of the image's buffers. A format whose
  // buffer has no pixels is passed over in favour of the next one.
  for (size_t i = 0; i < formats.size(); i++) {
    YpPixelBuffer *b = _YpImage_FindFormat(image, formats[i]);
    if (b && b->Data) {
      // The index lets callers pick the matching row of a table kept parallel to formats. It is
      // not written when nothing is found.
      if (index)
        *index = i;
      return b;
    }
  }
  return nullptr;
}

std::string _YpImage_FormatsText(const YpImage *image)
{
  // 48 bytes cover one buffer's text and its separator.
  size_t buffers = image && image->PixelBuffers_Count > 0 ? (size_t)image->PixelBuffers_Count : 0;
  // Three buffers get 3 * 48 + 8 = 152 bytes. With no image or no buffers the 8 spare bytes still
  // hold "none" and its terminator.
  std::vector<char> text(buffers * 48 + 8);
  return YpImage_PixelFormatsToString(image, text.data());
}

void _YpPixelBuffer_CopyRows(YpPixelBuffer *destination, const YpPixelBuffer *source,
                             int64_t width, int64_t height)
{
  if (!destination->Data || !source->Data || width <= 0 || height <= 0)
    return;
  // The row length comes from the source, so both buffers must have the same bytes per pixel and
  // the destination at least height rows.
  size_t rowBytes = (size_t)(width * source->BytesPerPixel);
  // Equal strides allow one block copy, row padding included. Otherwise each row starts at its own
  // stride and just the pixel bytes are copied.
  if (destination->BytesPerRow == source->BytesPerRow) {
    memcpy(destination->Data, source->Data, (size_t)source->BytesPerRow * (size_t)height);
    return;
  }
  for (int64_t y = 0; y < height; y++)
    memcpy(destination->Data + y * destination->BytesPerRow, source->Data + y * source->BytesPerRow,
           rowBytes);
}

// --- buffers of an image ---

int YpImage_PixelBufferAdd(YpImage *image, int32_t pixelType, int32_t channels,
                           int32_t componentType, uint32_t flags, YpPixelBuffer **buffer)
{
  // Cleared first, so that each later error return leaves the caller with null rather than an old
  // pointer.
  if (buffer)
    *buffer = nullptr;
  if (!image)
    return YRES_NO_DESTINATION;
  flags &= 0xFFFF;
  // The channel count goes in as given and comes back normalised, together with the bytes of one
  // component.
  int32_t normalised = channels, componentBytes;
  int rc = Yp_PixelFormatParamsToComponentsInfo(pixelType, componentType, &normalised,
                                                &componentBytes);
  if (rc != YRES_SUCCESS)
    return rc;

  // Reuse only a buffer of the very same format: a caller that treats -22 as
  // "found" writes pixels of its own format into what it gets back.
  if (flags & YpCREATE_REUSE) {
    // Asking for a spectral type with 0 channels means any number of bands, hence -1; other
    // requests must match the normalised count exactly.
    int32_t wanted = channels == 0 && _IsSpectral(pixelType) ? -1 : normalised;
    if (YpPixelBuffer *existing = _YpImage_FindBuffer(image, pixelType, wanted, componentType)) {
      if (flags & YpCREATE_ONLY)
        _YpImage_KeepOnlyBuffer(image, existing);
      if (buffer)
        *buffer = existing;
      return YRES_ALREADY_EXISTS;
    }
  }

  // Multiplied in 64 bits so that the range check sees the true product before it is narrowed to
  // the 32-bit field.
  int64_t bytesPerPixel = (int64_t)normalised * componentBytes;
  if (normalised <= 0 || bytesPerPixel > INT32_MAX)
    return YRES_INVALID_PARAMETERS;
  YpPixelBuffer *b = _YpPixelBuffer_New(pixelType, normalised, componentType, (int32_t)bytesPerPixel);
  if (!b)
    return YRES_NO_MEMORY;
  if (flags & YpCREATE_ALLOCATE) {
    // The alignment is still the default 1 here, so rows are packed: 100 pixels of 16 bytes give a
    // stride of 1600.
    b->BytesPerRow = _YpRowBytes(image->Width, b->BytesPerPixel, b->RowAlignment);
    bool failed = b->BytesPerRow < 0;
    // An image with zero width or height gets a buffer without pixels, which counts as success.
    if (!failed && image->Width > 0 && image->Height > 0)
      b->Data = _YpPixelsAlloc(b->BytesPerRow, image->Height, flags & YpCREATE_ZERO, &failed);
    if (failed) {
      _Y_Delete(&b->Header);
      return YRES_NO_MEMORY;
    }
  }
  // Pixels are allocated before the buffer joins the list, so a failure up to here leaves the
  // image's list as it was. Deleting the buffer releases its pixels through the class's free hook.
  if (!_YpImage_AppendBuffer(image, b)) {
    _Y_Delete(&b->Header);
    return YRES_NO_MEMORY;
  }
  if (buffer)
    *buffer = b;
  // The other buffers go last, once the new one is safely in the list; a failed call therefore
  // costs the image none of its old buffers.
  if (flags & YpCREATE_ONLY)
    _YpImage_KeepOnlyBuffer(image, b);
  if (flags & YpCREATE_FROM_RICHEST) {
    printf("%s() %s:%d  %sYpCREATE_FROM_RICHEST%s is not implemented\n", __func__, Y_FILE_NAME,
           __LINE__, YCodeYellow, YCodeNormal);
    fflush(stdout);
  }
  return YRES_SUCCESS;
}

YpPixelBuffer *YpImage_PixelBufferByFormat(YpImage *image, int32_t pixelType, int32_t channels,
                                           int32_t componentType, uint8_t create, int *error)
{
  // Stands in for a missing error pointer, so the code below can write through it without testing.
  int unused;
  if (!error)
    error = &unused;
  if (!image) {
    *error = YRES_NO_DATA;
    return nullptr;
  }
  int32_t normalised = channels, componentBytes;
  int rc = Yp_PixelFormatParamsToComponentsInfo(pixelType, componentType, &normalised,
                                                &componentBytes);
  if (rc != YRES_SUCCESS) {
    *error = rc;
    return nullptr;
  }
  // A nonzero count is searched as given, so -1 finds a spectral buffer of any band count. It
  // cannot create one: search <= 0 below then returns null with YRES_NOT_FOUND.
  int32_t search = channels ? channels : normalised;
  if (YpPixelBuffer *found = _YpImage_FindBuffer(image, pixelType, search, componentType)) {
    *error = YRES_ALREADY_EXISTS;
    return found;
  }
  *error = YRES_NOT_FOUND;
  if (!create)
    return nullptr;
  if (Yp_Verbosity & 1) {
    printf("%s() %s:%d  [%p] Adding %d %d %d\n", __func__, Y_FILE_NAME, __LINE__, (void *)image,
           channels, pixelType, componentType);
    fflush(stdout);
  }
  int64_t bytesPerPixel = (int64_t)search * componentBytes;
  if (search <= 0 || bytesPerPixel > INT32_MAX)
    return nullptr;
  YpPixelBuffer *b = _YpPixelBuffer_New(pixelType, search, componentType, (int32_t)bytesPerPixel);
  if (!b || !_YpImage_AppendBuffer(image, b)) {
    if (b)
      _Y_Delete(&b->Header);
    *error = YRES_NO_MEMORY;
    return nullptr;
  }
  // Unlike YpImage_PixelBufferAdd, the buffer is already in the list when its pixels are
  // allocated. If that allocation fails, the buffer stays and is returned with null Data and
  // YRES_SUCCESS.
  b->BytesPerRow = _YpRowBytes(image->Width, b->BytesPerPixel, b->RowAlignment);
  bool failed;
  if (b->BytesPerRow < 0)
    b->BytesPerRow = 0; // no memory for an unrepresentable size; callers test Data
  else if (image->Width > 0 && image->Height > 0)
    b->Data = _YpPixelsAlloc(b->BytesPerRow, image->Height, false, &failed);
  if (Yp_Verbosity & 1) {
    printf("%s() %s:%d    LPixelBuffer %p\n", __func__, Y_FILE_NAME, __LINE__, (void *)b);
    fflush(stdout);
  }
  *error = YRES_SUCCESS;
  return b;
}

int YpImage_SetPixels(YpImage *image, int32_t pixelType, int32_t channels, int32_t componentType,
                      void *pixels, uint8_t notOwned)
{
  if (!image)
    return YRES_NO_MEMORY;
  // The result is not checked because the search below decides. Without YpCREATE_ALLOCATE a new
  // buffer starts with no pixels, and YpCREATE_ONLY removes the image's buffers of other formats.
  YpImage_PixelBufferAdd(image, pixelType, channels, componentType, YpCREATE_REUSE | YpCREATE_ONLY,
                         nullptr);
  int32_t normalised = channels, componentBytes;
  if (Yp_PixelFormatParamsToComponentsInfo(pixelType, componentType, &normalised,
                                           &componentBytes) != YRES_SUCCESS)
    return YRES_NO_MEMORY;
  if (channels == 0)
    channels = normalised;
  YpPixelBuffer *b = _YpImage_FindBuffer(image, pixelType, channels, componentType);
  if (!b)
    return YRES_NO_MEMORY;
  // Alignment 1 means the caller's rows must be packed, with no padding between them.
  int64_t rowBytes = _YpRowBytes(image->Width, b->BytesPerPixel, 1);
  if (rowBytes < 0)
    return YRES_NO_MEMORY;
  // Must come before the flag changes below, since the flag still describes the old memory:
  // setting it first could leak owned pixels or free borrowed ones.
  _YpPixelBuffer_DropPixels(b);
  b->BytesPerRow = rowBytes;
  // From here the buffer holds the caller's memory. The error returns all lie above, so after a
  // failure pixels still belongs to the caller.
  b->Data = (uint8_t *)pixels;
  // The flag follows the memory now attached: owned memory is freed with the buffer.
  if (notOwned)
    b->Flags |= YpPIXELBUFFER_NOT_OWNED;
  else
    b->Flags &= (uint16_t)~YpPIXELBUFFER_NOT_OWNED;
  return YRES_SUCCESS;
}

int YpImage_PixelBufferDel(YpImage *image, YpPixelBuffer *buffer)
{
  if (!image || !buffer)
    return YRES_NOT_FOUND;
  // The pointer is compared with the list before it is used, so a buffer of another image gives
  // YRES_NOT_FOUND.
  for (YpPixelBuffer *b : _YpBuffers(image))
    if (b == buffer)
      return YLst_ObjectRemoveA((YObject ***)&image->PixelBuffers, &image->PixelBuffers_Count,
                                &image->PixelBuffers_CountAllocated, &buffer->Header)
                 ? YRES_SUCCESS
                 : YRES_NOT_FOUND;
  return YRES_NOT_FOUND;
}

YpPixelBuffer *YpImage_PixelBufferRichest(YpImage *image)
{
  if (!image)
    return nullptr;
  YpPixelBuffer *best = nullptr;
  for (YpPixelBuffer *b : _YpBuffers(image)) {
    if (!b)
      continue;
    // Richness is the numeric order of the pixel type constants, with the component type breaking
    // ties. Channel count and Data play no part, and among equals the first in the list wins.
    if (!best || b->Format.PixelType > best->Format.PixelType ||
        (b->Format.PixelType == best->Format.PixelType &&
         b->Format.ComponentType > best->Format.ComponentType))
      best = b;
  }
  return best;
}

YpPixelBuffer *YpImage_PixelBuffer_ByTemplate(YpImage *image, const YpPixelBuffer *templ)
{
  if (!image || !templ)
    return nullptr;
  for (YpPixelBuffer *b : _YpBuffers(image))
    if (b && YpPixelFormat_Equal(&b->Format, &templ->Format) &&
        b->BytesPerPixel == templ->BytesPerPixel)
      return b;
  return nullptr;
}

int YpImage_HasContent(const YpImage *image)
{
  if (!image || image->PixelBuffers_Count <= 0)
    return 0;
  // A single null entry or buffer without pixels makes the whole answer 0.
  for (YpPixelBuffer *b : _YpBuffers(image))
    if (!b || !b->Data)
      return 0;
  return 1;
}

void YpImage_FreePixelBuffers(YpImage *image)
{
  if (!image || !image->PixelBuffers)
    return;
  YLst_ObjectsFreeA((YObject ***)&image->PixelBuffers, &image->PixelBuffers_Count,
                    &image->PixelBuffers_CountAllocated);
}

char *YpImage_PixelFormatsToString(const YpImage *image, char *text)
{
  if (!text)
    return nullptr;
  if (!image || image->PixelBuffers_Count <= 0) {
    strcpy(text, "none");
    return text;
  }
  char *end = text;
  *end = 0;
  for (YpPixelBuffer *b : _YpBuffers(image)) {
    // The separator is written once some text exists, giving "a|b". The caller's array must have
    // room for all the buffers; _YpImage_FormatsText shows the sizing in use.
    if (end != text)
      end = stpcpy(end, "|");
    if (b)
      end += strlen(YpPixelBuffer_FormatToString(b, end));
  }
  return text;
}

// --- one buffer ---

void YpPixelBuffer_Init(YpPixelBuffer *buffer)
{
  if (buffer)
    _YpStaticObjectInit(&buffer->Header, &YpPixelBuffer_class);
}

// Can be called again on the same buffer, because released pointers are set to null. Shared bands
// are left alone, and so is the pointer to them.
int YpPixelBuffer_FreeContents(YpPixelBuffer *buffer)
{
  if (!buffer)
    return 0;
  _YpPixelBuffer_DropPixels(buffer);
  if (buffer->Bands && !(buffer->Flags & YpPIXELBUFFER_SHARED_BANDS)) {
    // Format.Channels is the length of Bands here, so it must not change while the buffer owns
    // bands.
    for (int32_t i = 0; i < buffer->Format.Channels; i++)
      free(buffer->Bands[i]);
    free(buffer->Bands);
    buffer->Bands = nullptr;
  }
  free(buffer->WeightsX);
  free(buffer->WeightsY);
  free(buffer->WeightsZ);
  buffer->WeightsX = buffer->WeightsY = buffer->WeightsZ = nullptr;
  buffer->NumOfWeights = 0;
  return 0;
}

long YpPixelBuffer_NActiveChannels(const YpPixelBuffer *buffer)
{
  if (!buffer)
    return 0;
  // Fixed types answer from the type itself; for YpPIXEL_SPECTRAL the stored channel count is the
  // answer.
  switch (buffer->Format.PixelType) {
  case YpPIXEL_GRAY: return 1;
  case YpPIXEL_GRAYA: return 2;
  case YpPIXEL_RG: return 2;
  case YpPIXEL_RGB: return 3;
  case YpPIXEL_RGBA: return 4;
  case YpPIXEL_SPECTRAL: return buffer->Format.Channels;
  default: return 0;
  }
}

uint32_t YpPixelBuffer_ChannelsSupported(const YpPixelBuffer *buffer, uint8_t withIntensity)
{
  if (!buffer)
    return 0;
  // Gray types report intensity whatever withIntensity says, as it is their one colour channel;
  // the flag adds it to the colour types.
  uint32_t intensity = withIntensity ? YpCHANNEL_INTENSITY : 0;
  const uint32_t rgb = YpCHANNEL_RED | YpCHANNEL_GREEN | YpCHANNEL_BLUE;
  switch (buffer->Format.PixelType) {
  case YpPIXEL_GRAY: return YpCHANNEL_INTENSITY;
  case YpPIXEL_GRAYA: return YpCHANNEL_INTENSITY | YpCHANNEL_ALPHA;
  case YpPIXEL_COLORINDEX:
  case YpPIXEL_RGB: return rgb | intensity;
  case YpPIXEL_RG: return YpCHANNEL_RED | YpCHANNEL_GREEN | intensity;
  case YpPIXEL_RGBA: return rgb | YpCHANNEL_ALPHA | intensity;
  default: return 0;
  }
}

char *YpPixelBuffer_FormatToString(const YpPixelBuffer *buffer, char *text)
{
  if (!text)
    return nullptr;
  text[0] = 0;
  if (!buffer)
    return text;
  char *end = text;
  // A buffer without pixels is shown in yellow, so its text also holds two colour codes that need
  // room.
  if (!buffer->Data)
    end = stpcpy(end, YCodeYellow);
  end = _YpFormatWrite(&buffer->Format, end, true);
  if (!buffer->Data)
    stpcpy(end, YCodeNormal);
  return text;
}
