// The image record: its class, creation, in-place initialisation, release
// of its contents, record and pixel-data copies, and the change-flag text.
#include "yimage/Image.h"
#include "ImageInternal.h"

#include "yimage/Copy.h"
#include "yimage/ImageComponent.h"

#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"

#include <stdlib.h>
#include <string.h>

#include <atomic>

namespace {

// Image ids: never reused in a run; images are created on worker threads too.
std::atomic<int64_t> _CurrentImageID{1};

// Overwrites every pointer without releasing it, so it is meant for fresh storage, never for an
// image that still has contents.
void _ImageInit(YObject *object)
{
  YpImage *image = (YpImage *)object;
  // The atomic increment gives images created at the same time on different threads different ids.
  image->ID = _CurrentImageID.fetch_add(1);
  image->Width = image->Height = 0;
  image->Quality = 90;
  image->Switch = 1;
  image->PixelBuffers = nullptr;
  image->PixelBuffers_Count = image->PixelBuffers_CountAllocated = 0;
  image->Palette = nullptr;
  image->NumOfPaletteColors = 0;
  image->Components = nullptr;
  image->Components_Count = 0;
  image->FileName = image->Creator = image->Comment = nullptr;
  image->UserValue = -1;
  image->UserFlags = 0;
  image->LoadTime = -1;
  image->Reserved = 1;
}

void _ImageCopy(YObject *sourceObject, YObject *destinationObject)
{
  YpImage *source = (YpImage *)sourceObject, *destination = (YpImage *)destinationObject;
  // The destination first becomes a valid empty image with an id of its own, since the steps below
  // need null pointers and zero counts rather than raw memory.
  _ImageInit(destinationObject);
  YpImage_CopyPixels(source, destination);
  // Texts are duplicated because each image frees its own.
  destination->FileName = source->FileName ? YStrDup(source->FileName) : nullptr;
  destination->Creator = source->Creator ? YStrDup(source->Creator) : nullptr;
  destination->Comment = source->Comment ? YStrDup(source->Comment) : nullptr;
  destination->Width = source->Width;
  destination->Height = source->Height;
  destination->UserValue = source->UserValue;
  destination->UserFlags = source->UserFlags;
}

// Releases what the image owns, not the image record itself.
int _ImageFree(YObject *object)
{
  YpImage_FreeContents((YpImage *)object);
  return 0;
}

void _FreeText(char **text)
{
  free(*text);
  *text = nullptr;
}

} // namespace

// The initialiser is positional, so its entries must follow the field order of YClass; the last
// three are the init, copy and free functions.
YClass YpImage_class = {(char *)"YpImage", sizeof(YpImage), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                        nullptr, 0, 0, _ImageInit, _ImageCopy, _ImageFree};

// Gives a new image its size and, for a pixel type, its first buffer; a
// buffer that can't be added releases the image.
static YpImage *_ImageSetUp(YpImage *image, int64_t width, int64_t height, int32_t pixelType,
                            int32_t channels, int32_t componentType, int clear)
{
  // The size must be set before the buffer is added: YpImage_PixelBufferAdd gets no width or
  // height and has only the image to take them from.
  image->Width = width;
  image->Height = height;
  if (pixelType != YpPIXEL_NONE &&
      YpImage_PixelBufferAdd(image, pixelType, channels, componentType,
                             YpCREATE_ALLOCATE | (clear ? YpCREATE_ZERO : 0), nullptr) != 0) {
    // The image is gone after this, so callers pass the null on and release nothing.
    _Y_Delete(&image->Header);
    return nullptr;
  }
  return image;
}

YpImage *YpImage_New(int64_t width, int64_t height, int32_t pixelType, int32_t channels,
                     int32_t componentType, int clear)
{
  YpImage *image = (YpImage *)YObject_New(&YpImage_class);
  return image ? _ImageSetUp(image, width, height, pixelType, channels, componentType, clear)
               : nullptr;
}

// Like YpImage_New, but for a class derived from YpImage, whose record must be at least as large
// as a YpImage.
YpImage *YpImage_NewC(YClass *cls, int64_t width, int64_t height, int32_t pixelType,
                      int32_t channels, int32_t componentType, int clear)
{
  if (!cls || !_Y_IsSubClass(cls, &YpImage_class) || cls->StructSize < (int64_t)sizeof(YpImage))
    return nullptr;
  YpImage *image = (YpImage *)YObject_New(cls);
  // An empty size is no error here: a call with width 0 and height 480 returns the image without a
  // buffer and without storing the 480, even if a pixel type was given.
  if (!image || width <= 0 || height <= 0)
    return image;
  return _ImageSetUp(image, width, height, pixelType, channels, componentType, clear);
}

// For an image in the caller's own storage. Its contents are released with YpImage_FreeContents;
// calling this on an image that still has contents would lose them.
void YpImage_Init(YpImage *image)
{
  if (image)
    _YpStaticObjectInit(&image->Header, &YpImage_class);
}

// Clears each pointer it frees, so the record stays usable and a second call finds nothing left to
// free.
void YpImage_FreeContents(YpImage *image)
{
  if (!image)
    return;
  _FreeText(&image->FileName);
  _FreeText(&image->Creator);
  _FreeText(&image->Comment);
  YpImage_FreePixelBuffers(image);
  free(image->Palette);
  image->Palette = nullptr;
  image->NumOfPaletteColors = 0;
  // Components go last, so a component class's Free must not count on the image's texts, palette
  // or pixel buffers.
  _YpImage_FreeComponents(image);
}

// A plain byte copy: the header, the id and all pointers become shared, and what the destination
// pointed to before is not released. Only one of the two records may free the contents afterwards.
void YpImage_CopyContents(const YpImage *source, YpImage *destination)
{
  if (source && destination && source != destination)
    memcpy((void *)destination, (const void *)source, sizeof(YpImage));
}

int YpImage_CopyPixelData(YpImage *source, YpImage *destination)
{
  if (!source)
    return YRES_NO_DATA;
  if (!destination)
    return YRES_NO_DESTINATION;
  int rc = YpImage_CopyPixels(source, destination);
  // The size is taken over whatever rc says.
  destination->Width = source->Width;
  destination->Height = source->Height;
  return rc;
}

// Writes the names in table order: position and pixel bits give "POSITION|PIXELS", no known bit
// gives "-". No buffer size is passed, so text must have room for the longest result, 21 bytes
// with the closing zero, plus the colour codes around each name when YpCHANGEFLAGS_COLOR is set.
char *YpChangeFlags_ToString(uint32_t flags, uint32_t options, char *text)
{
  if (!text)
    return nullptr;
  static const struct {
    uint32_t bit;
    const char *name;
  } names[] = {{YpCHANGE_POSITION, "POSITION"}, {YpCHANGE_SIZE, "SIZE"}, {YpCHANGE_PIXELS, "PIXELS"}};
  char *end = text;
  *end = 0;
  for (const auto &n : names) {
    if (!(flags & n.bit))
      continue;
    if (end != text)
      end = stpcpy(end, "|");
    // The innermost call runs first: green code, name, then the code that ends the colour.
    if (options & YpCHANGEFLAGS_COLOR)
      end = stpcpy(stpcpy(stpcpy(end, YCodeGreen), n.name), YCodeNormal);
    else
      end = stpcpy(end, n.name);
  }
  if (end == text)
    strcpy(text, "-");
  return text;
}
