// The band stages of the frame processor: the target buffer, the dark
// frame, the worker's private copies of the tone tables, and which
// interpolation and output form a band gets.
#include "Demosaic.h"

#include "ycore/Log.h"
#include "yimage/PixelBuffer.h"

#include <stdio.h>
#include <stdlib.h>

// Turns raw sensor samples into image pixels, either one band of rows for a worker or a whole
// frame in the calling thread. Both entry points probe the image for buffer forms in a fixed
// order, and the first form with pixels and the frame's size decides the output; when none fits,
// nothing is written. Tone tables can change under the tone mapper's lock, so a worker copies them
// into scratch memory kept between bands and interpolates with the lock released. The in-caller
// path passes on neither tone tables nor a dark frame.
enum { _U8 = 3, _U16 = 5, _F32 = 11, _TableSize = 65536 };

// Clearing the whole record resets the pointers along with the plane size, so a freed scratch can
// be freed again or used for another band, which then allocates afresh.
void _BandScratch_Free(_BandScratch *s)
{
  free(s->Tables16);
  free(s->Tables8);
  free(s->Plane);
  *s = {};
}

// Codes not listed count as 8 bits. A deeper format missing here would get the wrong shift for
// high-aligned output: 16 - 8 = 8 instead of, say, 16 - 12 = 4.
int _Camera_BitsOfFormat(int32_t pixelFormat)
{
  switch (pixelFormat) {
  case 26:
  case 27:
    return 10;
  case 32:
    return 12;
  case 37:
    return 16;
  default:
    return 8;
  }
}

namespace {

// The image's buffer of a form, when it has pixels and the frame's size.
YpPixelBuffer *_Target(YpImage *image, int32_t type, int32_t channels, int32_t component,
                       int64_t width, int64_t height)
{
  // The size must match exactly, because the stages below index rows and columns by the frame's
  // size without clipping to the image.
  if (!image || image->Width != width || image->Height != height)
    return nullptr;
  int error = 0;
  YpPixelBuffer *b = YpImage_PixelBufferByFormat(image, type, channels, component, 0, &error);
  return b && b->Data ? b : nullptr;
}

// The camera's dark frame samples when they apply to this frame.
const uint16_t *_Dark(const YpCamera *c, int64_t width, int64_t height)
{
  const YpCameraInterface *d = c->Interface;
  YpImage *dark = c->DarkFrame;
  // The dark frame has to match both the device's active size and the size of the frame passed in;
  // otherwise the frame is processed without subtraction.
  if (!c->DarkFrameSubtraction || !dark || dark->Width != d->ActiveSettings.Width ||
      dark->Height != d->ActiveSettings.Height || dark->Width != width || dark->Height != height)
    return nullptr;
  YpPixelBuffer *b = _Target(dark, YpPIXEL_GRAY, 1, _U16, width, height);
  // Dark samples are addressed as y * width, so a buffer with row padding is refused: at width
  // 2048 a row must take exactly 4096 bytes.
  return b && b->BytesPerRow == width * 2 ? (const uint16_t *)b->Data : nullptr;
}

// Callers hold the tone mapper's lock, here and in _HasTables8, so that a table cannot vanish
// between the check and its use.
bool _HasTables16(const YpToneMapper &t, int n)
{
  if (t.NumOfChannelMaps < n)
    return false;
  for (int c = 0; c < n; c++)
    if (!t.ChannelMaps[c].Table16)
      return false;
  return true;
}

// Whether the gray table is there, read under the tone mapper's lock.
static bool _HasGrayTable(YpToneMapper &t)
{
  // The answer only gates the gray output. No table entry is read afterwards, so the lock need not
  // outlast the check.
  pthread_mutex_lock(&t.Mutex);
  const bool present = _HasTables16(t, 1);
  pthread_mutex_unlock(&t.Mutex);
  return present;
}

bool _HasTables8(const YpToneMapper &t)
{
  return t.NumOfChannelMaps >= 3 && t.ChannelMaps[0].Table8 && t.ChannelMaps[1].Table8 &&
         t.ChannelMaps[2].Table8;
}

// Copies the three 16-bit tables under the tone mapper's lock; false when
// they are not there.
bool _CopyTables16(YpToneMapper &t, _BandScratch *s)
{
  // The block of 393216 bytes is allocated once per scratch and before the lock is taken, which
  // keeps the locked stretch down to the copy itself.
  if (!s->Tables16 && !(s->Tables16 = (uint16_t *)malloc(3 * _TableSize * sizeof(uint16_t))))
    return false;
  pthread_mutex_lock(&t.Mutex);
  const bool present = _HasTables16(t, 3);
  if (present)
    for (int c = 0; c < 3; c++)
      memcpy(s->Tables16 + c * _TableSize, t.ChannelMaps[c].Table16, _TableSize * sizeof(uint16_t));
  pthread_mutex_unlock(&t.Mutex);
  return present;
}

void _ImplementMe(const char *func, int line)
{
  printf("%s() %s:%d  %sIMPLEMENT ME%s\n", func, Y_FILE_NAME, line, YCodeYellow, YCodeNormal);
  fflush(stdout);
}

// Method 0 into a GRAY16 buffer: the samples (less the dark ones) shifted.
void _Gray(const uint16_t *frame, const uint16_t *dark, YpPixelBuffer *b, int64_t width,
           int64_t row0, int64_t row1, int shift)
{
  for (int64_t y = row0; y < row1; y++) {
    const uint16_t *s = frame + y * width;
    uint16_t *o = (uint16_t *)(b->Data + y * b->BytesPerRow);
    // Subtraction stops at zero instead of wrapping. With a shift of 4, sample 300 less dark 120
    // gives 180 and is stored as 2880, while sample 100 less dark 120 gives 0.
    if (dark) {
      const uint16_t *dk = dark + y * width;
      for (int64_t x = 0; x < width; x++)
        o[x] = (uint16_t)((s[x] > dk[x] ? s[x] - dk[x] : 0) << shift);
    } else {
      for (int64_t x = 0; x < width; x++)
        o[x] = (uint16_t)(s[x] << shift);
    }
  }
}

// Tables stay null and the shift stays 0 unless the caller fills them in.
_BandOutput _Output(YpPixelBuffer *b, int kind)
{
  _BandOutput out = {};
  out.Pixels = b->Data;
  out.BytesPerRow = b->BytesPerRow;
  out.Kind = kind;
  out.Saturation = 1.0f;
  return out;
}

} // namespace

// Needs a bound device, since its settings choose format, alignment and method.
void _Camera_ProcessBand(YpCamera *c, _BandScratch *s, const void *frame, int64_t width,
                         int64_t height, int64_t row0, int64_t row1)
{
  const YpCameraInterface *d = c->Interface;
  // Workers write to the image that is not current: with CurrentImage 1 the band goes to
  // Images[0].
  YpImage *image = c->Images[c->CurrentImage ^ 1];
  const int bits = _Camera_BitsOfFormat(d->ActiveSettings.PixelFormat);
  const bool high = d->ActiveSettings.SamplesHighAligned;
  // Moves the top sample bit to bit 15: 12-bit samples shift by 4, so 4095 becomes 65520.
  const int shift = high ? 16 - bits : 0;
  const int32_t method = d->DemosaicMethod;
  _BandJob job = {frame, nullptr, width, height, row0, row1, method, bits, 6, true};

  if (YpPixelBuffer *b = _Target(image, YpPIXEL_RGB, 3, _U16, width, height)) {
    const uint16_t *dark = _Dark(c, width, height);
    if (dark)
      printf("%s() %s:%d  %sDarkField%s  %d %p  %lldx%lld  %lldx%lld\n", __func__, Y_FILE_NAME,
             __LINE__, YCodeGreen, YCodeNormal, c->DarkFrameSubtraction, (void *)c->DarkFrame,
             (long long)c->DarkFrame->Width, (long long)c->DarkFrame->Height,
             (long long)d->ActiveSettings.Width, (long long)d->ActiveSettings.Height);
    // Without all three 16-bit tables the band is dropped and its rows keep their old contents.
    if (!_CopyTables16(c->ToneMapper, s))
      return;
    _BandOutput out = _Output(b, _OUT_RGB16);
    if (!high) {
      printf("%s() %s:%d  %sGREEN%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeGreen, YCodeNormal);
      fflush(stdout);
      if (method >= 1 && method <= 5)
        _Camera_Demosaic(job, out, &s->Plane, &s->PlaneSize);
      return;
    }
    // From here the interpolation reads this worker's own table copies, so it needs no lock.
    job.Dark = dark;
    for (int k = 0; k < 3; k++)
      out.Tables16[k] = s->Tables16 + k * _TableSize;
    out.Shift = shift;
    // Method 6 runs only when no dark frame applies; with one, the band is left unwritten.
    if ((method >= 1 && method <= 5) || (method == 6 && !dark))
      _Camera_Demosaic(job, out, &s->Plane, &s->PlaneSize);
    return;
  }
  // This form is tested before GRAY16, so an image holding both gets the notice and no pixels.
  if (_Target(image, YpPIXEL_GRAY, 1, _F32, width, height)) {
    _ImplementMe(__func__, __LINE__);
    return;
  }
  if (YpPixelBuffer *b = _Target(image, YpPIXEL_GRAY, 1, _U16, width, height)) {
    if (method != 0)
      return;
    if (!_HasGrayTable(c->ToneMapper))
      return;
    const uint16_t *dark = _Dark(c, width, height);
    if (!high && dark)
      _ImplementMe(__func__, __LINE__);
    else
      _Gray((const uint16_t *)frame, dark, b, width, row0, row1, shift);
    return;
  }
  if (YpPixelBuffer *b = _Target(image, YpPIXEL_RGB, 4, _U8, width, height)) {
    if (!s->Tables8 && !(s->Tables8 = (uint8_t *)malloc(3 * 256)))
      return;
    _BandOutput out = _Output(b, _OUT_RGBX8);
    YpToneMapper &t = c->ToneMapper;
    pthread_mutex_lock(&t.Mutex);
    // Tables and saturation are taken under one lock, so both belong to the same state of the tone
    // mapper.
    const bool tables = _HasTables8(t);
    if (tables) {
      for (int k = 0; k < 3; k++) {
        memcpy(s->Tables8 + 256 * k, t.ChannelMaps[k].Table8, 256);
        out.Tables8[k] = s->Tables8 + 256 * k;
      }
      out.Saturation = t.Saturation;
    }
    pthread_mutex_unlock(&t.Mutex);
    // Method 1 gives pixels here only while the 8-bit tables are absent; methods 2 to 5 run either
    // way.
    if (method >= (tables ? 2 : 1) && method <= 5)
      _Camera_Demosaic(job, out, &s->Plane, &s->PlaneSize);
  }
}

void _Camera_ProcessInCaller(YpCamera *c, const void *frame, int64_t width, int64_t height,
                             int32_t pixelFormat, int32_t method, YpImage *image)
{
  const int32_t phase = c->Interface ? c->Interface->FilterArrayType : 6;
  // The row range leaves out two rows at the top and two at the bottom: for height 1536 it covers
  // rows 2 to 1533.
  _BandJob job = {frame, nullptr, width, height, 2, height - 2, method,
                  _Camera_BitsOfFormat(pixelFormat), phase, false};
  // This path has no worker scratch, so the plane lives for one call and is freed at the end; it
  // may still be null then.
  void *plane = nullptr;
  size_t planeSize = 0;
  if (YpPixelBuffer *b = _Target(image, YpPIXEL_RGB, 3, _U16, width, height)) {
    if (method == 0 && pixelFormat == 27)
      _ImplementMe(__func__, __LINE__);
    else if (method >= 1 && method <= 5)
      _Camera_Demosaic(job, _Output(b, _OUT_RGB16), &plane, &planeSize);
  } else if (YpPixelBuffer *b8 = _Target(image, YpPIXEL_RGB, 4, _U8, width, height)) {
    if (method == 5) {
      printf("%s() %s:%d  %sVNG8%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow, YCodeNormal);
      fflush(stdout);
    }
    if (method >= 1 && method <= 5)
      _Camera_Demosaic(job, _Output(b8, _OUT_RGBX8), &plane, &planeSize);
  } else if (YpPixelBuffer *g = _Target(image, YpPIXEL_GRAY, 1, _U16, width, height)) {
    // Height must exceed 4 for a row to remain between the margins: height 5 leaves just row 2.
    // Samples are stored unshifted.
    if (method == 0 && height > 4 && _HasGrayTable(c->ToneMapper))
      _Gray((const uint16_t *)frame, nullptr, g, width, 2, height - 2, 0);
  }
  free(plane);
}
