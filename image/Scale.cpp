// The scaler's entry: size completion, the fast box reductions by 2 and by
// integer factors, and the general path of two filter tables and separable
// passes run buffer by buffer.
#include "ScaleInternal.h"

#include "ycore/StrNumber.h"
#include "ycore/SysInfo.h"
#include "ycore/Time.h"

#include <math.h>

#include <algorithm>
#include <array>

int32_t YpScale_Verbosity = 0;

namespace {

// The factors of the exact reductions: 2 is the halving, the others the
// integer box reduction.
constexpr std::array<int64_t, 26> _BoxFactors = {2,  3,  4,  5,  6,  7,  8,   9,   10,
                                                 11, 12, 13, 14, 15, 16, 17,  18,  19,
                                                 20, 32, 64, 128, 256, 512, 1024, 2048};

// The factor n of the list that divides both sides exactly into the size
// asked for; 0 when there is none. A side that leaves a remainder goes to
// the filtered box, which reads every source pixel, rather than to blocks
// that would drop the last columns or rows and stretch the picture.
int64_t BoxFactor(int64_t w, int64_t h, int64_t W, int64_t H)
{
  if (W <= 0 || H <= 0)
    return 0;
  const int64_t n = w / W;
  if (n * W != w || n * H != h)
    return 0;
  return std::find(_BoxFactors.begin(), _BoxFactors.end(), n) != _BoxFactors.end() ? n : 0;
}

bool KnownKind(int kind)
{
  return kind >= YpFILTER_NEAREST && kind <= YpFILTER_QUICK &&
         kind != YpFILTER_SOLID_CENTER_WITH_GAUSSIAN_FALLOFF;
}

// The filter tables of one call, per axis, released with it. Float-mode
// tables are built on the first FLOAT32 buffer.
struct _Tables {
  const YpFilterShape *shape = nullptr;
  int64_t w = 0, h = 0, W = 0, H = 0;
  double blur = 1.0;
  struct Pair {
    YpFilterEntry *x = nullptr, *y = nullptr;
    int64_t widest = 0;
    bool built = false;
  } integer, real;

  ~_Tables()
  {
    for (Pair *p : {&integer, &real}) {
      _FreeFilter(p->x, W);
      _FreeFilter(p->y, H);
    }
  }

  // The tables of a mode; false when memory runs out.
  bool Get(bool floatMode, Pair **out)
  {
    Pair &p = floatMode ? real : integer;
    *out = &p;
    if (p.built || !shape)
      return true;
    int64_t unused;
    p.x = _MakeFilter(shape, w, W, &unused, floatMode, blur);
    p.y = _MakeFilter(shape, h, H, &p.widest, floatMode, blur);
    p.built = true;
    return p.x && p.y;
  }
};

// The general path over the source's buffers: of each, channels o to
// o + C - 1, which offset(b, &o, &C) sets (all of them unless it changes
// them); a buffer for which it returns false is passed over.
template <typename Offset>
int ScaleBuffers(YpImage *source, YpImage *destination, int64_t W, int64_t H, int kind,
                 int64_t threads, double blur, YpScaleProgressFunc progress, void *userData,
                 bool report, Offset offset)
{
  const int64_t w = source->Width, h = source->Height;
  _Tables tables;
  tables.shape = kind == YpFILTER_NEAREST ? nullptr : _GetShape(kind);
  if (kind != YpFILTER_NEAREST && !tables.shape)
    return YRES_NO_MEMORY;
  tables.w = w;
  tables.h = h;
  tables.W = W;
  tables.H = H;
  tables.blur = blur;
  const std::span<YpPixelBuffer *> buffers = _YpBuffers(source);
  const float N = (float)buffers.size();
  for (size_t i = 0; i < buffers.size(); i++) {
    YpPixelBuffer *b = buffers[i];
    if (!b)
      continue;
    const int32_t type = b->Format.ComponentType;
    if (_YpScaleComponentSize(type) == 0) {
      if (report) {
        char format[48];
        printf("%s() %s:%d %sIMPLEMENT ME  [%p:%s] [%s]%s\n", "YpImage_Scale", Y_FILE_NAME, __LINE__,
               YCodeYellow, (void *)source, source->FileName ? source->FileName : "",
               YpPixelFormat_ToString(&b->Format, format), YCodeNormal);
        fflush(stdout);
      }
      continue;
    }
    int64_t o = 0, C = b->Format.Channels;
    if (!offset(b, &o, &C) || !b->Data || w <= 0 || h <= 0)
      continue;
    _Tables::Pair *t;
    if (!tables.Get(type == YRESTYPE_FLOAT32, &t))
      return YRES_NO_MEMORY;
    const _YpScalePass pass{W,         H,    kind, t->x, t->y, t->widest, kind == YpFILTER_MITCHELL,
                            threads, progress, userData};
    const int rc = _ScalePixelBuffer(source, b, destination, pass, C, 1.0f / N, (float)i / N, o);
    if (rc != 0)
      return rc;
  }
  return 0;
}

} // namespace

int64_t _YpScale_ResolveThreads(int64_t requested, int64_t processors)
{
  if (requested > 0)
    return requested;
  if (requested == 0)
    return processors;
  const int64_t n = processors + requested;
  return n < 3 ? 2 : n;
}

void YpImage_CorrectNewSize(const YpImage *image, int64_t size[2])
{
  if (!image || !size)
    return;
  const float w = (float)image->Width, h = (float)image->Height;
  if (size[0] == 0 && h != 0.0f)
    size[0] = _YpTrunc<int64_t>(w * ((float)size[1] / h));
  if (size[1] == 0 && w != 0.0f)
    size[1] = _YpTrunc<int64_t>(h * ((float)size[0] / w));
}

int YpImage_Scale(YpImage *source, YpImage *destination, int64_t width, int64_t height,
                  int filter, int64_t threads, double blurFactor, YpScaleProgressFunc progress,
                  void *userData)
{
  if (!source || !destination || width < 0 || height < 0 || !KnownKind(filter))
    return 0;
  const int64_t w = source->Width, h = source->Height;
  int64_t size[2] = {width, height};
  YpImage_CorrectNewSize(source, size);
  const int64_t W = size[0], H = size[1];
  // A size whose pixels could not be addressed is refused before anything
  // is allocated.
  for (const YpPixelBuffer *b : _YpBuffers(source)) {
    int64_t bytes;
    const int64_t row = b ? _YpRowBytes(W, b->BytesPerPixel, 1) : 0;
    if (row < 0 || __builtin_mul_overflow(row, H, &bytes) ||
        __builtin_mul_overflow(W, (int64_t)sizeof(YpFilterEntry), &bytes) ||
        __builtin_mul_overflow(H, (int64_t)sizeof(YpFilterEntry), &bytes))
      return 0;
  }
  // The result is built beside the destination and handed over when
  // complete: the source may be the destination itself, and a failure
  // leaves the destination as it was.
  _YpScaleOutput out;
  // sized: the result has the new size; without it nothing was scaled, and
  // an image scaled into itself stays as it was.
  const auto finish = [&](bool sized) {
    if (source != destination)
      YpImage_FreeContents(destination);
    if (sized)
      out.MoveTo(destination);
    return 1;
  };

  int kind = filter;
  if (kind == YpFILTER_BOX || kind == YpFILTER_QUICK) {
    // A single pixel asked for half its size keeps the halving's answer:
    // nothing to do.
    const bool single = w <= 1 && h <= 1 && W == w / 2 && H == h / 2;
    const int64_t n = single ? 2 : BoxFactor(w, h, W, H);
    if (n == 2) {
      const int rc = YpImage_ScaleQuick50Percent(source, &out.image);
      return rc == 0 ? finish(true) : rc == YRES_NOTHING_TO_DO ? finish(false) : 0;
    }
    if (n)
      return _ImageScaleDownByIntegerBoxFilter(source, &out.image, n) == 0 ? finish(true) : 0;
    kind = YpFILTER_BOX;
  }

  const int64_t start = Y_GetMicroseconds();
  int64_t processors = 1;
  Y_GetCPUInfo(nullptr, nullptr, &processors);
  threads = _YpScale_ResolveThreads(threads, processors);
  if (kind != YpFILTER_NEAREST && !(blurFactor >= 0.0001))
    blurFactor = 0.0001;
  if (ScaleBuffers(source, &out.image, W, H, kind, threads, blurFactor, progress, userData, true,
                   [](const YpPixelBuffer *, int64_t *, int64_t *) { return true; }) != 0)
    return 0;
  if (YpScale_Verbosity & 4) {
    char text[64];
    printf("%s() %s:%d  PBlurFactor %f %s\n", "YpImage_Scale", Y_FILE_NAME, __LINE__, blurFactor,
           YStr_MicrosecondsToString(Y_GetMicroseconds() - start, text, 0));
  }
  if (progress)
    progress(userData, 1.0f);
  // A source without buffers (or with none scaled) leaves the size alone.
  return finish(out.image.PixelBuffers_Count > 0);
}

int YpImage_ScaleAlpha(YpImage *source, YpImage *destination, int64_t width, int64_t height,
                       int filter, YpScaleProgressFunc progress, double blurFactor,
                       void *userData)
{
  if (!source || !destination || source == destination || width < 0 || height < 0 ||
      !KnownKind(filter))
    return 0;
  int64_t size[2] = {width, height};
  YpImage_CorrectNewSize(source, size);
  // The quick kind has no fast path here: it filters as the box does.
  const int kind = filter == YpFILTER_QUICK ? YpFILTER_BOX : filter;
  if (kind != YpFILTER_NEAREST && !(blurFactor >= 0.0001))
    blurFactor = 0.0001;
  const auto alpha = [](const YpPixelBuffer *b, int64_t *o, int64_t *C) {
    *C = 1;
    *o = b->Format.PixelType == YpPIXEL_GRAYA ? 1 : b->Format.PixelType == YpPIXEL_RGBA ? 3 : -1;
    return *o >= 0 && b->Format.ComponentType != YRESTYPE_INT8;
  };
  if (ScaleBuffers(source, destination, size[0], size[1], kind, 1, blurFactor, progress, userData,
                   false, alpha) != 0)
    return 0;
  if (progress)
    progress(userData, 1.0f);
  return 1;
}
