// The separable passes of the filtered scaler: source rows filtered
// horizontally into float rows, then combined vertically into output rows
// and stored in the buffer's component type, through a sliding window of
// filtered rows. Small jobs run on the calling thread; large ones split the
// output rows into bands that worker threads take, each with a window of
// its own.
#include "ScaleInternal.h"

#include "ycore/Memory.h"
#include "ycore/StrNumber.h"
#include "ycore/ThreadJobs.h"
#include "ycore/Time.h"

#include <math.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Microseconds between progress calls of the single-threaded pass.
constexpr int64_t _ProgressInterval = 42000;

// Loading a component as a float and storing a result in its type.
template <typename T> float Load(T v)
{
  return (float)v;
}
template <typename T> T Store(float v);
template <> uint8_t Store(float v)
{
  return (uint8_t)(int32_t)std::min(v, 255.9999f);
}
template <> uint16_t Store(float v)
{
  return (uint16_t)(int32_t)std::min(v, 65535.0f);
}
template <> int16_t Store(float v)
{
  return (int16_t)std::clamp(v, -32768.0f, 32767.0f);
}
template <> int8_t Store(float v)
{
  return (int8_t)std::clamp(v, -128.0f, 127.0f);
}
template <> float Store(float v)
{
  return v;
}

// What both paths need of the buffers being scaled. Pixels of C computed
// components are kept interleaved in the float rows: C x width values.
struct _Geometry {
  const YpPixelBuffer *from;
  YpPixelBuffer *to;
  int64_t w, h, W, H, C, o;
  int64_t Z;          // components stored per pixel
  bool clamp;         // the MITCHELL clamp of integer results
  bool copy;          // the horizontal table has no entry of two taps or more
};

// Reads components o to o + C - 1 of source row r. With every component
// computed, the row is one run of w x C values.
template <typename T> void ReadRow(const _Geometry &g, int64_t r, float *row)
{
  const T *p = (const T *)_YpPixelAt(g.from, 0, r) + g.o;
  if (g.C == g.Z) {
    for (int64_t i = 0, n = g.w * g.C; i < n; i++)
      row[i] = Load(p[i]);
    return;
  }
  for (int64_t x = 0; x < g.w; x++, p += g.Z)
    for (int64_t c = 0; c < g.C; c++)
      row[x * g.C + c] = Load(p[c]);
}

// Stores a finished row into components o to o + C - 1 of output row y.
template <typename T> void StoreRow(const _Geometry &g, int64_t y, const float *row)
{
  T *p = (T *)_YpPixelAt(g.to, 0, y) + g.o;
  if (g.C == g.Z) {
    for (int64_t i = 0, n = g.W * g.C; i < n; i++)
      p[i] = Store<T>(row[i]);
    return;
  }
  for (int64_t x = 0; x < g.W; x++, p += g.Z)
    for (int64_t c = 0; c < g.C; c++)
      p[c] = Store<T>(row[x * g.C + c]);
}

// Four floats: all channels of an RGBA tap in one vector.
typedef float _F4 __attribute__((vector_size(16)));
typedef float _F4Unaligned __attribute__((vector_size(16), aligned(4), may_alias));

// Output pixels x to x + 3 together: their sums are independent, so that the
// processor works on all four at once instead of waiting for each addition.
// The taps that all four have are added side by side, then each pixel's
// remaining ones; every sum still starts from its entry's bias and adds its
// taps in order.
template <int FixedC> inline void Horizontal4(const float *s, float *out, const YpFilterEntry *e)
{
  const float *p[4], *w[4];
  int32_t n = e[0].Taps;
  for (int k = 0; k < 4; k++) {
    p[k] = s + e[k].First * FixedC;
    w[k] = e[k].Weights;
    n = std::min(n, e[k].Taps);
  }
  if constexpr (FixedC == 4) {
    _F4 v[4];
    for (int k = 0; k < 4; k++)
      v[k] = _F4{} + e[k].Bias;
    for (int32_t j = 0; j < n; j++)
      for (int k = 0; k < 4; k++)
        v[k] += w[k][j] * *(const _F4Unaligned *)(p[k] + j * 4);
    for (int k = 0; k < 4; k++) {
      for (int32_t j = n; j < e[k].Taps; j++)
        v[k] += w[k][j] * *(const _F4Unaligned *)(p[k] + j * 4);
      *(_F4Unaligned *)(out + k * 4) = v[k];
    }
  } else {
    float v[4][FixedC];
    for (int k = 0; k < 4; k++)
      for (int c = 0; c < FixedC; c++)
        v[k][c] = e[k].Bias;
    for (int32_t j = 0; j < n; j++)
      for (int k = 0; k < 4; k++)
        for (int c = 0; c < FixedC; c++)
          v[k][c] += w[k][j] * p[k][j * FixedC + c];
    for (int k = 0; k < 4; k++) {
      for (int32_t j = n; j < e[k].Taps; j++)
        for (int c = 0; c < FixedC; c++)
          v[k][c] += w[k][j] * p[k][j * FixedC + c];
      for (int c = 0; c < FixedC; c++)
        out[k * FixedC + c] = v[k][c];
    }
  }
}

// The horizontal pass of one row of w pixels into W pixels. A table of
// single taps copies each pixel's sample; an entry past the last sample (an
// enlargement with a narrow filter) takes the last one.
template <int FixedC>
void Horizontal(const float *s, float *out, const YpFilterEntry *table, bool copy, int64_t w,
                int64_t W, int64_t runtimeC)
{
  const int64_t C = FixedC ? FixedC : runtimeC;
  if (copy) {
    for (int64_t x = 0; x < W; x++) {
      const float *p = s + std::min(table[x].First, w - 1) * C;
      for (int64_t c = 0; c < C; c++)
        out[x * C + c] = p[c];
    }
    return;
  }
  for (int64_t x = 0; x < W; x++) {
    const YpFilterEntry &e = table[x];
    if constexpr (FixedC > 0)
      if (x + 4 <= W) {
        Horizontal4<FixedC>(s, out + x * FixedC, &e);
        x += 3;
        continue;
      }
    const float *p = s + e.First * C;
    if constexpr (FixedC > 0) {
      // All channels of a tap at once, so that they share vector lanes;
      // each channel still adds its taps in order.
      float v[FixedC];
      for (int c = 0; c < FixedC; c++)
        v[c] = e.Bias;
      for (int32_t j = 0; j < e.Taps; j++, p += FixedC) {
        const float wj = e.Weights[j];
        for (int c = 0; c < FixedC; c++)
          v[c] += wj * p[c];
      }
      for (int c = 0; c < FixedC; c++)
        out[x * FixedC + c] = v[c];
    } else {
      for (int64_t c = 0; c < C; c++) {
        float v = e.Bias;
        for (int32_t j = 0; j < e.Taps; j++)
          v += e.Weights[j] * p[j * C + c];
        out[x * C + c] = v;
      }
    }
  }
}

void HorizontalRow(const _Geometry &g, const float *s, float *out, const YpFilterEntry *table)
{
  switch (g.C) {
  case 1: return Horizontal<1>(s, out, table, g.copy, g.w, g.W, 1);
  case 2: return Horizontal<2>(s, out, table, g.copy, g.w, g.W, 2);
  case 3: return Horizontal<3>(s, out, table, g.copy, g.w, g.W, 3);
  case 4: return Horizontal<4>(s, out, table, g.copy, g.w, g.W, 4);
  default: return Horizontal<0>(s, out, table, g.copy, g.w, g.W, g.C);
  }
}

// The vertical combination of n filtered rows (n > 1) into out: weight 0
// times the first, then plus each further weight times its row.
void Vertical(const float *const *rows, const float *weights, int32_t n, float *out, int64_t count)
{
  const float w0 = weights[0];
  const float *r0 = rows[0];
  for (int64_t i = 0; i < count; i++)
    out[i] = w0 * r0[i];
  for (int32_t k = 1; k < n; k++) {
    const float wk = weights[k];
    const float *rk = rows[k];
    for (int64_t i = 0; i < count; i++)
      out[i] += wk * rk[i];
  }
}

// A float row, or a failure instead of an exception.
std::vector<float> *Rows(std::vector<float> &v, size_t count)
{
  try {
    v.assign(count, 0.0f);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
  return &v;
}

// --- nearest sampling ---

// The source column of every output column is worked out once, not again
// on every row.
template <typename T> int Nearest(const _Geometry &g)
{
  std::vector<int64_t> columns;
  try {
    columns.resize((size_t)g.W);
  } catch (const std::bad_alloc &) {
    return YRES_NO_MEMORY;
  }
  for (int64_t x = 0; x < g.W; x++)
    columns[(size_t)x] = (int64_t)((double)x * (double)g.w / (double)g.W) * g.Z;
  for (int64_t y = 0; y < g.H; y++) {
    const int64_t sy = (int64_t)((double)y * (double)g.h / (double)g.H);
    const T *s = (const T *)_YpPixelAt(g.from, 0, sy) + g.o;
    T *d = (T *)_YpPixelAt(g.to, 0, y) + g.o;
    for (int64_t x = 0; x < g.W; x++)
      memcpy(d + x * g.Z, s + columns[(size_t)x], (size_t)g.C * sizeof(T));
  }
  return 0;
}

// --- the windowed pass over bands of output rows ---

// The rows of one windowed pass: a source row, a scratch and a result row
// of the output width, and the window of the m most recently filtered rows.
struct _Work {
  std::vector<float> source, scratch, result, store;
  std::vector<float *> window;

  bool Allocate(const _Geometry &g, int64_t m)
  {
    const int64_t rowLength = g.W * g.C;
    if (!Rows(source, (size_t)(g.w * g.C)) || !Rows(scratch, (size_t)rowLength) ||
        !Rows(result, (size_t)rowLength) || !Rows(store, (size_t)(rowLength * m)))
      return false;
    try {
      window.resize((size_t)m);
    } catch (const std::bad_alloc &) {
      return false;
    }
    for (int64_t i = 0; i < m; i++)
      window[(size_t)i] = store.data() + i * rowLength;
    return true;
  }
};

// Output rows y0 to y1 - 1, through a window that starts empty: each source
// row is filtered horizontally once, when the first row that needs it comes,
// and the vertical pass takes the last n rows of the window. done(y) follows
// every stored row. With times, the microseconds spent in the horizontal and
// in the vertical pass are added to times[0] and times[1].
template <typename T, typename Done>
void Band(const _Geometry &g, const _YpScalePass &pass, _Work &work, int64_t y0, int64_t y1, Done done,
          int64_t *times)
{
  const int64_t m = (int64_t)work.window.size(), rowLength = g.W * g.C;
  std::vector<float *> &window = work.window;
  const auto clock = [&](int64_t &since, int i) {
    if (!times)
      return;
    const int64_t now = Y_GetMicroseconds();
    times[i] += now - since;
    since = now;
  };
  int64_t since = times ? Y_GetMicroseconds() : 0;
  // The rows the window holds begin where the band's first row reads.
  const YpFilterEntry &e0 = pass.vertical[y0];
  int64_t loaded = std::clamp<int64_t>(std::min(e0.First, e0.First + e0.Taps - 1), 0, g.h - 1);
  for (int64_t y = y0; y < y1; y++) {
    const YpFilterEntry &e = pass.vertical[y];
    const float *out;
    if (g.h == 1 && g.H == 1) {
      ReadRow<T>(g, 0, work.source.data());
      HorizontalRow(g, work.source.data(), window[0], pass.horizontal);
      out = window[0];
      clock(since, 0);
    } else {
      const int64_t last = std::clamp<int64_t>(e.First + e.Taps - 1, 0, g.h - 1);
      for (; loaded <= last; loaded++) {
        std::rotate(window.begin(), window.begin() + 1, window.end());
        ReadRow<T>(g, loaded, work.source.data());
        HorizontalRow(g, work.source.data(), window[(size_t)m - 1], pass.horizontal);
      }
      clock(since, 0);
      if (e.Taps > 1) {
        Vertical(window.data() + (m - e.Taps), e.Weights, e.Taps, work.result.data(), rowLength);
        out = work.result.data();
      } else {
        out = window[(size_t)m - 1];
      }
    }
    if (g.clamp) {
      _RowClamp(out, work.scratch.data(), rowLength);
      out = work.scratch.data();
    }
    StoreRow<T>(g, y, out);
    clock(since, 1);
    done(y);
  }
}

template <typename T>
int SingleThreaded(const _Geometry &g, const _YpScalePass &pass, float share, float base)
{
  _Work work;
  if (!work.Allocate(g, std::max<int64_t>(pass.window, 1)))
    return YRES_NO_MEMORY;
  int64_t lastCall = 0;
  Band<T>(
      g, pass, work, 0, g.H,
      [&](int64_t y) {
        if (!pass.progress)
          return;
        const int64_t now = Y_GetMicroseconds();
        if (y == 0 || now - lastCall > _ProgressInterval) {
          lastCall = now;
          pass.progress(pass.userData, (float)(y + 1) / (float)g.H * share + base);
        }
      },
      nullptr);
  return 0;
}

// --- the threaded pass ---

// The threads claim bands of output rows and run the windowed pass over
// them, so that the filtered rows stay in the processor's cache instead of
// going through a whole intermediate image in memory.
struct _ScaleJob {
  _Geometry g;
  const _YpScalePass *pass;
  bool timed;                 // the verbose times are measured
  pthread_mutex_t timesMutex; // guards times
  int64_t times[2];           // microseconds in the two passes, all threads
};

template <typename T> void JobBand(_ScaleJob *job, _Work &work, int64_t y0, int64_t y1)
{
  int64_t times[2] = {};
  Band<T>(job->g, *job->pass, work, y0, y1, [](int64_t) {}, job->timed ? times : nullptr);
  if (job->timed) {
    pthread_mutex_lock(&job->timesMutex);
    job->times[0] += times[0];
    job->times[1] += times[1];
    pthread_mutex_unlock(&job->timesMutex);
  }
}

} // namespace

void _RowClamp(const float *source, float *destination, int64_t count)
{
  // Negative values and NaN give 0; floats from 2^23 on are whole already,
  // smaller ones are truncated through a 32-bit integer, which vectorises
  // where truncf would not.
  for (int64_t i = 0; i < count; i++) {
    const float v = source[i];
    const float t = v >= 8388608.0f ? v : (float)(int32_t)v;
    destination[i] = v > 0.0f ? t : 0.0f;
  }
}

namespace {

template <typename T> int Threaded(const _Geometry &g, const _YpScalePass &pass)
{
  _ScaleJob job{};
  job.g = g;
  job.pass = &pass;
  job.timed = (YpScale_Verbosity & 4) != 0;
  pthread_mutex_init(&job.timesMutex, nullptr);
  // Four bands or more per thread, so that they even out, and bands long
  // enough that the rows filtered again at their starts cost little. A
  // thread without memory for its rows leaves the bands to the others.
  const int64_t bandRows = std::clamp<int64_t>(g.H / (pass.threads * 4), 8, 64);
  const bool done = _YThreads_ForEachChunkByWorker(
      g.H, bandRows,
      [&]() -> YThreadChunkFunc {
        const auto work = std::make_shared<_Work>();
        if (!work->Allocate(g, std::max<int64_t>(pass.window, 1)))
          return {};
        return [&job, work, bandRows](int64_t from, int64_t to) {
          for (int64_t y = from; y < to; y += bandRows)
            JobBand<T>(&job, *work, y, std::min(y + bandRows, to));
        };
      },
      pass.threads);
  if (done && job.timed) {
    // Each pass's time as the threads spent it, shared among them.
    char text[64];
    printf("%s() %s:%d  _ImageScaleX_Thread() %s\n", "_ScalePixelBuffer", Y_FILE_NAME, __LINE__,
           YStr_MicrosecondsToString(job.times[0] / pass.threads, text, 0));
    printf("%s() %s:%d  _ImageScaleY_Thread() %s\n", "_ScalePixelBuffer", Y_FILE_NAME, __LINE__,
           YStr_MicrosecondsToString(job.times[1] / pass.threads, text, 0));
  }
  pthread_mutex_destroy(&job.timesMutex);
  return done ? 0 : YRES_NO_MEMORY;
}

template <typename T> int Scale(const _Geometry &g, const _YpScalePass &pass, float share, float base)
{
  if (pass.kind == YpFILTER_NEAREST)
    return Nearest<T>(g);
  if (pass.threads >= 2 && g.W >= 65 && g.H >= 65 && pass.threads <= g.H / 4)
    return Threaded<T>(g, pass);
  return SingleThreaded<T>(g, pass, share, base);
}

} // namespace

int _ScalePixelBuffer(YpImage *source, YpPixelBuffer *buffer, YpImage *destination,
                      const _YpScalePass &pass, int64_t channels, float share, float base,
                      int64_t offset)
{
  const YpPixelFormat &f = buffer->Format;
  const int rc = YpImage_PixelBufferAdd(destination, f.PixelType, f.Channels, f.ComponentType,
                                        YpCREATE_REUSE, nullptr);
  if (rc != 0 && rc != YRES_ALREADY_EXISTS)
    return YRES_NO_MEMORY;
  const int resized = YpImage_Resize(destination, pass.W, pass.H, 0);
  if (resized != 0 && resized != YRES_NOTHING_TO_DO)
    return YRES_NO_MEMORY;
  YpPixelBuffer *to = _YpImage_FindFormat(destination, f);
  const int size = _YpScaleComponentSize(f.ComponentType);
  if (!to || size == 0 || pass.W <= 0 || pass.H <= 0)
    return 0;
  if (!to->Data)
    return YRES_NO_MEMORY;
  const _Geometry g{buffer,
                    to,
                    source->Width,
                    source->Height,
                    pass.W,
                    pass.H,
                    channels,
                    offset,
                    buffer->BytesPerPixel / size,
                    pass.mitchell && f.ComponentType != YRESTYPE_FLOAT32,
                    pass.horizontal && std::all_of(pass.horizontal, pass.horizontal + pass.W,
                                                   [](const YpFilterEntry &e) { return e.Taps < 2; })};
  if (g.o + g.C > g.Z || to->BytesPerPixel / size != g.Z)
    return 0;
  return _YpScaleWithType(f.ComponentType,
                          [&]<typename T>(T *) { return Scale<T>(g, pass, share, base); });
}
