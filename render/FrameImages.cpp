// The images a renderer renders into: two colour frame images used in turn,
// the shadow image and the depth image, kept at the renderer's image size
// and in the formats its settings ask for; and the renderer's colour
// channels (RGB or a sampled spectrum).
#include "RendererInternal.h"

#include "ycore/Spectrum.h"
#include "yimage/Copy.h"

#include <stdlib.h>
#include <string.h>

int32_t Y3d_ShadowPixelType = YpPIXEL_GRAY;
int32_t Y3d_ShadowComponentsPerPixel = 1;
int32_t Y3d_ShadowPixelComponentType = YRESTYPE_FLOAT32;

namespace {

constexpr uint8_t _SpectralFill = 42;
constexpr const char *_Comment = "Rendered by YOLVANE-3D";

// The spectral-with-alpha float buffer of any channel count, or null.
YpPixelBuffer *_SpectralBuffer(YpImage *image)
{
  return YpImage_PixelBufferByFormat(image, YpPIXEL_SPECTRALA, -1, YRESTYPE_FLOAT32, 0, nullptr);
}

void _FillSpectral(YpImage *image)
{
  if (YpPixelBuffer *b = _SpectralBuffer(image))
    if (b->Data)
      memset(b->Data, _SpectralFill, (size_t)(b->BytesPerRow * image->Height));
}

void _ClearFloatColour(YpImage *image)
{
  if (YpPixelBuffer *b =
          YpImage_PixelBufferByFormat(image, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, 0, nullptr))
    if (b->Data)
      memset(b->Data, 0, (size_t)(b->BytesPerRow * image->Height));
}

// Creates or adapts one frame image; true when it was created or resized.
bool _CheckFrameImage(YpImage *&slot, int64_t w, int64_t h, bool spectral, int32_t n)
{
  const uint32_t allocate = YpCREATE_ALLOCATE | YpCREATE_ZERO;
  if (!slot) {
    YpImage *image = YpImage_New(w, h, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    if (!image)
      return false;
    YpImage_PixelBufferAdd(image, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, allocate, nullptr);
    if (spectral)
      YpImage_PixelBufferAdd(image, YpPIXEL_SPECTRALA, n, YRESTYPE_FLOAT32, YpCREATE_ALLOCATE,
                             nullptr);
    image->Header.RefCnt++;
    slot = image;
    free(image->Comment);
    image->Comment = YStrDup(_Comment);
    _FillSpectral(image);
    return true;
  }
  YpImage *image = slot;
  YpPixelBuffer *found = _SpectralBuffer(image);
  if (image->Width != w || image->Height != h) {
    YpImage_PixelBufferAdd(image, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, YpCREATE_REUSE, nullptr);
    YpImage_PixelBufferAdd(image, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, YpCREATE_REUSE, nullptr);
    if (spectral && !found)
      YpImage_PixelBufferAdd(image, YpPIXEL_SPECTRALA, n, YRESTYPE_FLOAT32, 0, nullptr);
    else if (!spectral && found)
      YpImage_PixelBufferDel(image, found);
    YpImage_Resize(image, w, h, 0);
    _ClearFloatColour(image);
    _FillSpectral(image);
    return true;
  }
  // A picture made 8-bit in place for a save (frame ranges do) gets its
  // float colour back: the next frame renders into it.
  if (!YpImage_PixelBufferByFormat(image, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, 0, nullptr))
    YpImage_PixelBufferAdd(image, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, allocate, nullptr);
  if (!spectral) {
    if (found)
      YpImage_PixelBufferDel(image, found);
  } else if (!found) {
    YpImage_PixelBufferAdd(image, YpPIXEL_SPECTRALA, n, YRESTYPE_FLOAT32, YpCREATE_ALLOCATE,
                           nullptr);
  } else if (found->Format.Channels != n) {
    // Same size, another sample count: new pixels of the new width.
    const int64_t rowBytes = w * 4 * n;
    if (void *pixels = realloc(found->Data, (size_t)(rowBytes * h))) {
      found->Data = (uint8_t *)pixels;
      found->Format.Channels = n;
      found->BytesPerPixel = 4 * n;
      found->BytesPerRow = rowBytes;
    }
  }
  return false;
}

// Keeps the image with exactly one buffer of the format at the size, or
// creates it.
void _CheckSingleBufferImage(YpImage *&slot, int64_t w, int64_t h, int32_t pixelType,
                             int32_t channels, int32_t componentType)
{
  if (!slot) {
    if ((slot = YpImage_New(w, h, pixelType, channels, componentType, 1)))
      slot->Header.RefCnt++;
    return;
  }
  YpImage_PixelBufferAdd(slot, pixelType, channels, componentType,
                         YpCREATE_REUSE | YpCREATE_ONLY | YpCREATE_ALLOCATE, nullptr);
  YpImage_Resize(slot, w, h, 0);
}

} // namespace

void Y3dRenderer_CheckImageBuffers(Y3dRenderer *renderer)
{
  if (!renderer)
    return;
  Y3dRenderer *r = renderer;
  const int64_t w = r->ImageSpecs.Width, h = r->ImageSpecs.Height;
  // The grids follow the image size and "StartPixS": rebuilt once, at the
  // end, when either changed.
  bool rebuildGrids = r->GridsPixelSize != r->StartPixS;
  const bool spectral = r->NumOfSpectralSamples >= 4 && r->KeepSpectralImage;
  const int32_t n = r->NumOfSpectralSamples + 1;
  const bool firstAbsent = !r->FrameImages[0];
  for (YpImage *&slot : r->FrameImages)
    rebuildGrids |= _CheckFrameImage(slot, w, h, spectral, n);
  if (firstAbsent)
    r->RenderImage = r->ImageDraw = r->FrameImages[0];
  _CheckSingleBufferImage(r->Images[1], w, h, Y3d_ShadowPixelType, Y3d_ShadowComponentsPerPixel,
                          Y3d_ShadowPixelComponentType);
  _CheckSingleBufferImage(r->Images[3], w, h, YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32);
  if (rebuildGrids)
    Y3d_RendererUpdatePixelRemappingGrids(r);
}

void Y3dRenderer_ImagesFree(Y3dRenderer *renderer)
{
  if (!renderer)
    return;
  for (YpImage *&slot : renderer->FrameImages)
    _Release(slot);
  renderer->RenderImage = renderer->ImageDraw = nullptr;
  for (YpImage *&slot : renderer->Images)
    _Release(slot);
}

// Reads one of the renderer's image pointers under its work mutex (the
// first of its mutexes), under which the workers hand the image in progress
// over and swap the two frame images.
static YpImage *_ImageUnderWorkMutex(Y3dRenderer *renderer, YpImage *Y3dRenderer::*slot)
{
  if (!renderer)
    return nullptr;
  pthread_mutex_lock(&renderer->Mutexes[0]);
  YpImage *image = renderer->*slot;
  pthread_mutex_unlock(&renderer->Mutexes[0]);
  return image;
}

YpImage *Y3dRenderer_GetImageDraw(Y3dRenderer *renderer)
{
  return _ImageUnderWorkMutex(renderer, &Y3dRenderer::ImageDraw);
}

YpImage *Y3dRenderer_GetRenderImage(Y3dRenderer *renderer)
{
  return _ImageUnderWorkMutex(renderer, &Y3dRenderer::RenderImage);
}

void _Y3d_ImageSpecsCopy(const Y3dRendererSet *source, Y3dRenderer *destination)
{
  if (source && destination)
    destination->ImageSpecs = source->ImageSpecs;
}

void Y3d_RendererUpdateSpectrum(Y3dRenderer *renderer)
{
  if (!renderer)
    return;
  float **tables[3] = {&renderer->CIEX, &renderer->CIEY, &renderer->CIEZ};
  const int32_t n = renderer->NumOfSpectralSamples;
  if (n == 3) {
    renderer->ColorPixelType = YpPIXEL_RGB;
    for (int k = 0; k < 3; k++)
      if (float *table = (float *)realloc(*tables[k], 3 * sizeof(float))) {
        table[0] = table[1] = table[2] = 0.0f;
        table[k] = 1.0f;
        *tables[k] = table;
      }
    return;
  }
  renderer->ColorPixelType = YpPIXEL_SPECTRAL;
  bool complete = n > 0;
  for (float **table : tables) {
    if (n <= 0) {
      free(*table);
      *table = nullptr;
    } else if (float *grown = (float *)realloc(*table, (size_t)n * sizeof(float))) {
      *table = grown;
    } else {
      complete = false;
    }
  }
  if (complete)
    Yc_SampleCIE(&Yc_CIE[0][0], Yc_CIE_count, n, renderer->CIEX, renderer->CIEY, renderer->CIEZ,
                 renderer->Wavelengths[0], renderer->Wavelengths[1], nullptr, nullptr, nullptr);
}
