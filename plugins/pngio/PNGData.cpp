// PNG image data: filtering as libpng's default heuristic does, and deflate
// in independent segments (each ended by a full flush, so the next starts on
// a byte boundary with an empty window) joined into one zlib stream under
// one header and the Adler-32 of the whole.
#include "PNGData.h"

#include "../common/ImageIO.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <new>

#include <zlib.h>

namespace {

// Filtered bytes per segment: large enough that the window lost at each
// boundary costs a small fraction, small enough that every core gets
// several.
constexpr size_t _MinSegment = (size_t)1 << 19, _MaxSegment = (size_t)8 << 20;

enum { _None, _Sub, _Up, _Average, _Paeth };

// libpng's measure of a filtered row: bytes read as signed, summed by size.
inline size_t _Weight(uint8_t v)
{
  return v < 128 ? v : 256 - v;
}

inline uint8_t _PaethPredictor(int a, int b, int c)
{
  int p = b - c, pc = a - c;
  int pa = abs(p), pb = abs(pc);
  pc = abs(p + pc);
  return (uint8_t)((pa <= pb && pa <= pc) ? a : (pb <= pc) ? b : c);
}

// Bytes [from, n) of a row less their prediction into d, their weights
// added to sum; stops once sum passes limit.
template <typename Predict>
size_t _Subtract(const uint8_t *row, uint8_t *d, size_t from, size_t n, size_t sum, size_t limit,
                 Predict predict)
{
  for (size_t i = from; i < n && sum <= limit; i++) {
    d[i] = (uint8_t)(row[i] - predict(i));
    sum += _Weight(d[i]);
  }
  return sum;
}

// One filter of a row into out (filter byte first); its weight, or a value
// past limit once it is known to exceed it. The first pixel has no left
// neighbour: its bytes are predicted apart, so the loop over the rest
// carries no test for it.
size_t _FilterRow(int filter, const uint8_t *row, const uint8_t *prior, size_t n, size_t bpp,
                  uint8_t *out, size_t limit)
{
  out[0] = (uint8_t)filter;
  uint8_t *d = out + 1;
  size_t first = std::min(bpp, n);
  auto up = [prior](size_t i) { return prior[i]; };
  switch (filter) {
  case _None:
    return _Subtract(row, d, 0, n, 0, limit, [](size_t) { return 0; });
  case _Sub: {
    size_t sum = _Subtract(row, d, 0, first, 0, limit, [](size_t) { return 0; });
    return _Subtract(row, d, first, n, sum, limit, [row, bpp](size_t i) { return row[i - bpp]; });
  }
  case _Up:
    return _Subtract(row, d, 0, n, 0, limit, up);
  case _Average: {
    size_t sum = _Subtract(row, d, 0, first, 0, limit, [prior](size_t i) { return prior[i] >> 1; });
    return _Subtract(row, d, first, n, sum, limit, [row, prior, bpp](size_t i) {
      return (row[i - bpp] + prior[i]) >> 1;
    });
  }
  default: {
    // With no left neighbours the Paeth predictor is the byte above.
    size_t sum = _Subtract(row, d, 0, first, 0, limit, up);
    return _Subtract(row, d, first, n, sum, limit, [row, prior, bpp](size_t i) {
      return _PaethPredictor(row[i - bpp], prior[i], prior[i - bpp]);
    });
  }
  }
}

// The filters libpng tries: all of them, less those a picture of one row or
// one column gains nothing from; only None for unfiltered pictures.
unsigned _Filters(const PngIO_Rows &rows)
{
  if (!rows.Filtered)
    return 1u << _None;
  unsigned filters = 0x1F;
  if (rows.Height == 1)
    filters &= ~(1u << _Up | 1u << _Average | 1u << _Paeth);
  if (rows.Width == 1)
    filters &= ~(1u << _Sub | 1u << _Average | 1u << _Paeth);
  return filters ? filters : 1u << _None;
}

// Row y filtered into out: the filter of least weight, the earliest of equals.
void _BestFilter(unsigned filters, const uint8_t *row, const uint8_t *prior, size_t n, size_t bpp,
                 uint8_t *out, uint8_t *trial)
{
  if (filters == 1u << _None) {
    _FilterRow(_None, row, prior, n, bpp, out, SIZE_MAX);
    return;
  }
  size_t best = SIZE_MAX - 256;
  bool first = true;
  for (int f = _None; f <= _Paeth; f++) {
    if (!(filters & 1u << f))
      continue;
    uint8_t *target = first ? out : trial;
    size_t sum = _FilterRow(f, row, prior, n, bpp, target, best);
    if (first || sum < best) {
      best = sum;
      if (!first)
        memcpy(out, trial, n + 1);
    }
    first = false;
  }
}

struct _Segment {
  int64_t First, End;          // rows
  std::vector<uint8_t> Deflated;
  uLong Adler = 1;
  size_t Bytes = 0;            // filtered bytes
  bool Failed = false;
};

void _Encode(const PngIO_Rows &rows, unsigned filters, bool last, _Segment &s)
{
  size_t n = rows.RowBytes, line = n + 1, bpp = (size_t)std::max(rows.PixelBytes, 1);
  s.Bytes = line * (size_t)(s.End - s.First);
  try {
    std::vector<uint8_t> raw(2 * n), filtered(s.Bytes), trial(line);
    uint8_t *row = raw.data(), *prior = raw.data() + n;
    if (s.First > 0)
      rows.Raw(s.First - 1, prior);
    for (int64_t y = s.First; y < s.End; y++) {
      rows.Raw(y, row);
      _BestFilter(filters, row, prior, n, bpp, filtered.data() + (size_t)(y - s.First) * line,
                  trial.data());
      std::swap(row, prior);
    }
    s.Adler = adler32_z(1, filtered.data(), filtered.size());

    z_stream z = {};
    int strategy = filters == 1u << _None ? Z_DEFAULT_STRATEGY : Z_FILTERED;
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, strategy) != Z_OK) {
      s.Failed = true;
      return;
    }
    // Room for the worst case, the flush marker and the stream's header or
    // check value.
    s.Deflated.resize(deflateBound(&z, (uLong)filtered.size()) + 16);
    size_t at = s.First == 0 ? 2 : 0;
    // zlib counts in 32 bits: the data goes in and comes out in parts.
    constexpr size_t part = (size_t)1 << 30;
    const uint8_t *in = filtered.data();
    size_t left = filtered.size(), out = at;
    int rc = Z_OK;
    do {
      size_t take = std::min(left, part);
      z.next_in = (Bytef *)in;
      z.avail_in = (uInt)take;
      in += take;
      left -= take;
      int flush = left ? Z_NO_FLUSH : last ? Z_FINISH : Z_FULL_FLUSH;
      do {
        z.next_out = s.Deflated.data() + out;
        z.avail_out = (uInt)std::min(s.Deflated.size() - out, part);
        rc = deflate(&z, flush);
        out = (size_t)(z.next_out - s.Deflated.data());
      } while (rc == Z_OK && (z.avail_in > 0 || (flush != Z_NO_FLUSH && z.avail_out == 0)));
    } while (left && rc == Z_OK);
    s.Failed = last ? rc != Z_STREAM_END : rc != Z_OK;
    deflateEnd(&z);
    // The room for the worst case is about the size of the filtered data:
    // segments waiting to be written keep only what they hold.
    s.Deflated.resize(out);
    s.Deflated.shrink_to_fit();
  } catch (const std::bad_alloc &) {
    s.Failed = true;
  }
}

} // namespace

bool PngIO_Deflate(const PngIO_Rows &rows, std::vector<std::vector<uint8_t>> *chunks)
{
  chunks->clear();
  unsigned filters = _Filters(rows);
  size_t line = rows.RowBytes + 1;
  // Segments of whole rows, a few per processor.
  size_t total = line * (size_t)rows.Height;
  size_t target = std::clamp<size_t>(total / 32, _MinSegment, _MaxSegment);
  int64_t perSegment = std::max<int64_t>(1, (int64_t)(target / line));
  int64_t count = std::max<int64_t>(1, (rows.Height + perSegment - 1) / perSegment);
  std::vector<_Segment> segments;
  try {
    segments.resize((size_t)count);
  } catch (const std::bad_alloc &) {
    return false;
  }
  for (int64_t i = 0; i < count; i++) {
    segments[(size_t)i].First = i * perSegment;
    segments[(size_t)i].End = std::min(rows.Height, (i + 1) * perSegment);
  }
  ImageIO_ForEach(count, [&](int64_t i) {
    _Encode(rows, filters, i == count - 1, segments[(size_t)i]);
  });

  uLong adler = 1;
  for (_Segment &s : segments) {
    if (s.Failed)
      return false;
    adler = adler32_combine(adler, s.Adler, (z_off_t)s.Bytes);
  }
  // The zlib header of a 32 KiB window at the default level; the check
  // value of the whole ends the last segment.
  std::vector<uint8_t> &head = segments.front().Deflated, &tail = segments.back().Deflated;
  head[0] = 0x78;
  head[1] = 0x9C;
  try {
    for (int shift = 24; shift >= 0; shift -= 8)
      tail.push_back((uint8_t)(adler >> shift));
    chunks->reserve(segments.size());
  } catch (const std::bad_alloc &) {
    return false;
  }
  for (_Segment &s : segments)
    chunks->push_back(std::move(s.Deflated));
  return true;
}
