// The separable passes of the filtered scaler: source rows filtered
// horizontally into float rows, then combined vertically into output rows
// and stored in the buffer's component type. Small jobs run on the calling
// thread with a sliding window of filtered rows; large ones run each pass on
// worker threads over a whole intermediate float image.
#include "ScaleInternal.h"

#include "ycore/Memory.h"
#include "ycore/StrNumber.h"
#include "ycore/Time.h"

#include <math.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Rows claimed at a time by a worker.
constexpr int64_t _RowsPerClaim = 4;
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

// --- the single-threaded pass ---

template <typename T>
int SingleThreaded(const _Geometry &g, const _YpScalePass &pass, float share, float base)
{
  const int64_t m = std::max<int64_t>(pass.window, 1), rowLength = g.W * g.C;
  std::vector<float> source, scratch, result, store;
  if (!Rows(source, (size_t)(g.w * g.C)) || !Rows(scratch, (size_t)rowLength) ||
      !Rows(result, (size_t)rowLength) || !Rows(store, (size_t)(rowLength * m)))
    return YRES_NO_MEMORY;
  std::vector<float *> window((size_t)m);
  for (int64_t i = 0; i < m; i++)
    window[(size_t)i] = store.data() + i * rowLength;

  int64_t loaded = 0; // source rows filtered so far
  int64_t lastCall = 0;
  for (int64_t y = 0; y < g.H; y++) {
    const YpFilterEntry &e = pass.vertical[y];
    const float *out;
    if (g.h == 1 && g.H == 1) {
      ReadRow<T>(g, 0, source.data());
      HorizontalRow(g, source.data(), window[0], pass.horizontal);
      out = window[0];
    } else {
      const int64_t last = std::clamp<int64_t>(e.First + e.Taps - 1, 0, g.h - 1);
      for (; loaded <= last; loaded++) {
        std::rotate(window.begin(), window.begin() + 1, window.end());
        ReadRow<T>(g, loaded, source.data());
        HorizontalRow(g, source.data(), window[(size_t)m - 1], pass.horizontal);
      }
      if (e.Taps > 1) {
        Vertical(window.data() + (m - e.Taps), e.Weights, e.Taps, result.data(), rowLength);
        out = result.data();
      } else {
        out = window[(size_t)m - 1];
      }
    }
    if (g.clamp) {
      _RowClamp(out, scratch.data(), rowLength);
      out = scratch.data();
    }
    StoreRow<T>(g, y, out);
    if (pass.progress) {
      const int64_t now = Y_GetMicroseconds();
      if (y == 0 || now - lastCall > _ProgressInterval) {
        lastCall = now;
        pass.progress(pass.userData, (float)(y + 1) / (float)g.H * share + base);
      }
    }
  }
  return 0;
}

// --- the threaded pass ---

// The job of both worker passes; the workers reach it through the first
// field of their per-thread record.
struct YpScaleJob {
  YThreadSet1D Set;
  _Geometry g;
  const _YpScalePass *pass;
  float *intermediate;       // h rows of W x C floats
  float *rows;               // per thread: one row of max(w, W) x C floats
  int64_t rowLength;
  void (*readRow)(const _Geometry &, int64_t, float *);
  void (*storeRow)(const _Geometry &, int64_t, const float *);
};

// Claims the next rows of the set; false when none remain.
bool Claim(YThreadSet1D *set, int64_t *first, int64_t *end)
{
  pthread_mutex_lock(&set->ProgressMutex);
  *first = set->NumOfItemsDone;
  *end = std::min(*first + _RowsPerClaim, set->NumOfItems);
  set->NumOfItemsDone = std::max(*first, *end);
  pthread_mutex_unlock(&set->ProgressMutex);
  return *first < *end;
}

YpScaleJob *JobOf(void *record, float **row)
{
  YThread *t = (YThread *)record;
  YpScaleJob *job = (YpScaleJob *)t->ThreadSet;
  *row = job->rows + t->Index * job->rowLength;
  return job;
}

} // namespace

void _RowClamp(const float *source, float *destination, int64_t count)
{
  for (int64_t i = 0; i < count; i++) {
    const float t = truncf(source[i]);
    destination[i] = t > 0.0f ? t : 0.0f;
  }
}

void *_ImageScaleX_Thread(void *record)
{
  float *row;
  YpScaleJob *job = JobOf(record, &row);
  const _Geometry &g = job->g;
  int64_t first, end;
  while (Claim(&job->Set, &first, &end))
    for (int64_t r = first; r < end; r++) {
      job->readRow(g, r, row);
      HorizontalRow(g, row, job->intermediate + r * g.W * g.C, job->pass->horizontal);
    }
  return nullptr;
}

void *_ImageScaleY_Thread(void *record)
{
  float *row;
  YpScaleJob *job = JobOf(record, &row);
  const _Geometry &g = job->g;
  const int64_t length = g.W * g.C;
  std::vector<const float *> rows;
  int64_t first, end;
  while (Claim(&job->Set, &first, &end))
    for (int64_t y = first; y < end; y++) {
      const YpFilterEntry &e = job->pass->vertical[y];
      if (e.Taps > 1) {
        rows.resize((size_t)e.Taps);
        for (int32_t k = 0; k < e.Taps; k++)
          rows[(size_t)k] = job->intermediate + (e.First + k) * length;
        Vertical(rows.data(), e.Weights, e.Taps, row, length);
      } else {
        const int64_t r = std::clamp<int64_t>(e.First + e.Taps - 1, 0, g.h - 1);
        memcpy(row, job->intermediate + r * length, (size_t)length * sizeof(float));
      }
      if (g.clamp)
        _RowClamp(row, row, length);
      job->storeRow(g, y, row);
    }
  return nullptr;
}

namespace {

struct _Free {
  void operator()(float *p) const { free(p); }
};

// The intermediate image: count floats in one block used once, left unset
// (the horizontal workers write every value). It is a large block on huge
// pages: the fault on first touch of every small page of a block this large
// costs more than the filtering itself, and the faults do not spread over
// threads. Null when memory runs out.
std::unique_ptr<float[], _Free> Intermediate(int64_t count)
{
  size_t bytes;
  if (count < 0 || __builtin_mul_overflow((size_t)count, sizeof(float), &bytes))
    return nullptr;
  return std::unique_ptr<float[], _Free>((float *)_Y_MallocLarge(bytes, false));
}

template <typename T> int Threaded(const _Geometry &g, const _YpScalePass &pass)
{
  const int64_t rowLength = std::max(g.w, g.W) * g.C;
  const std::unique_ptr<float[], _Free> intermediate = Intermediate(g.h * g.W * g.C);
  std::unique_ptr<float[]> rows(new (std::nothrow) float[(size_t)(rowLength * pass.threads)]);
  if (!intermediate || !rows)
    return YRES_NO_MEMORY;
  int64_t start = Y_GetMicroseconds();
  YpScaleJob job{};
  YThreadSet1D_Init(&job.Set);
  job.Set.Set.NumOfThreads = pass.threads;
  job.g = g;
  job.pass = &pass;
  job.intermediate = intermediate.get();
  job.rows = rows.get();
  job.rowLength = rowLength;
  job.readRow = ReadRow<T>;
  job.storeRow = StoreRow<T>;
  char text[64];
  int rc = YThreadSet_Run1D(&job.Set, g.h, (int32_t)sizeof(YThread), nullptr, nullptr,
                            _ImageScaleX_Thread);
  if (rc == 0 && (YpScale_Verbosity & 4)) {
    printf("%s() %s:%d  _ImageScaleX_Thread() %s\n", "_ScalePixelBuffer", Y_FILE_NAME, __LINE__,
           YStr_MicrosecondsToString(Y_GetMicroseconds() - start, text, 0));
    start = Y_GetMicroseconds();
  }
  if (rc == 0)
    rc = YThreadSet_Run1D(&job.Set, g.H, (int32_t)sizeof(YThread), nullptr, nullptr,
                          _ImageScaleY_Thread);
  if (rc == 0 && (YpScale_Verbosity & 4))
    printf("%s() %s:%d  _ImageScaleY_Thread() %s\n", "_ScalePixelBuffer", Y_FILE_NAME, __LINE__,
           YStr_MicrosecondsToString(Y_GetMicroseconds() - start, text, 0));
  YThreadSet1D_FreeContents(&job.Set);
  return rc == 0 ? 0 : YRES_NO_MEMORY;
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
