// OpenEXR reading and writing, from and to memory. Files are read with the
// OpenEXR core library, whose reader validates every header field and chunk
// against the file's size before it allocates for them; images are written
// with the C++ library. Two kinds of file the core library does not decode,
// luminance/chroma pictures (Y, RY, BY) and DWAA/DWAB compression, are read
// with the C++ library once the core library has validated their header and
// every entry of their chunk table.
#include "EXR.h"

#include "../common/ImageIO.h"

#include "ycore/Resource.h"
#include "ycore/Result.h"
#include "ycore/ThreadSet.h"

#include <string.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include <Iex.h>
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfInputFile.h>
#include <ImfOutputFile.h>
#include <ImfRgbaFile.h>
#include <IlmThread.h>
#include <ImfThreading.h>
#include <openexr.h>

namespace {

// Channel sets, their names in the file and the pixel types they load into.
struct _Layout {
  int32_t PixelType;
  int Channels;
  const char *Names[4];
};
constexpr _Layout _Layouts[] = {
    {YpPIXEL_RGBA, 4, {"R", "G", "B", "A"}},
    {YpPIXEL_RGB, 3, {"R", "G", "B"}},
    {YpPIXEL_GRAYA, 2, {"Y", "A"}},
    {YpPIXEL_GRAY, 1, {"Y"}},
};

struct _Memory {
  const uint8_t *Data;
  size_t Size;
};

int64_t _CoreRead(exr_const_context_t, void *user, void *buffer, uint64_t count, uint64_t offset,
                  exr_stream_error_func_ptr_t)
{
  const _Memory *m = (const _Memory *)user;
  if (offset >= m->Size)
    return 0;
  uint64_t n = std::min<uint64_t>(count, m->Size - offset);
  memcpy(buffer, m->Data + offset, n);
  return (int64_t)n;
}

int64_t _CoreSize(exr_const_context_t, void *user)
{
  return (int64_t)((const _Memory *)user)->Size;
}

void _CoreQuiet(exr_const_context_t, exr_result_t, const char *) {}

class _OutStream : public Imf::OStream {
public:
  explicit _OutStream(std::vector<uint8_t> *bytes) : Imf::OStream("memory"), _Bytes(bytes) {}
  void write(const char in[], int n) override
  {
    uint64_t end = _Position + (uint64_t)n;
    if (_Bytes->size() < end)
      _Bytes->resize(end);
    memcpy(_Bytes->data() + _Position, in, (size_t)n);
    _Position = end;
  }
  uint64_t tellp() override { return _Position; }
  void seekp(uint64_t position) override { _Position = position; }

private:
  std::vector<uint8_t> *_Bytes;
  uint64_t _Position = 0;
};

// A file in memory for the C++ library's readers; reading past its end
// throws, as the library's own file streams do.
class _InStream : public Imf::IStream {
public:
  _InStream(const uint8_t *data, size_t size) : Imf::IStream("memory"), _Data(data), _Size(size) {}
  bool read(char c[], int n) override
  {
    if (n < 0 || (uint64_t)n > _Size - std::min<uint64_t>(_Position, _Size))
      throw Iex::InputExc("Unexpected end of file.");
    memcpy(c, _Data + _Position, (size_t)n);
    _Position += (uint64_t)n;
    return _Position < _Size;
  }
  uint64_t tellg() override { return _Position; }
  void seekg(uint64_t position) override { _Position = position; }

private:
  const uint8_t *_Data;
  uint64_t _Size, _Position = 0;
};

// One slice per channel of the buffer, for the data window given.
Imf::FrameBuffer _Slices(const _Layout &layout, const YpPixelBuffer *buffer,
                         const Imath::Box2i &window)
{
  bool half = buffer->Format.ComponentType == YRESTYPE_FLOAT16;
  size_t componentBytes = half ? 2 : 4;
  Imf::FrameBuffer frame;
  for (int i = 0; i < layout.Channels; i++)
    frame.insert(layout.Names[i],
                 Imf::Slice::Make(half ? Imf::HALF : Imf::FLOAT, buffer->Data + i * componentBytes,
                                  window, (size_t)buffer->BytesPerPixel,
                                  (size_t)buffer->BytesPerRow));
  return frame;
}

// The first layout whose channels the file has, unsubsampled, with the
// file's channel of each of its slots; floats when one of them is not half,
// or for gray, whose buffers have no half floats.
const _Layout *_LayoutOf(const exr_attr_chlist_t *channels, int slots[4], bool *floats)
{
  for (const _Layout &l : _Layouts) {
    bool complete = true;
    *floats = l.PixelType == YpPIXEL_GRAY || l.PixelType == YpPIXEL_GRAYA;
    for (int i = 0; i < l.Channels && complete; i++) {
      slots[i] = -1;
      for (int c = 0; c < channels->num_channels; c++) {
        const exr_attr_chlist_entry_t &e = channels->entries[c];
        if (strcmp(e.name.str, l.Names[i]) == 0 && e.x_sampling == 1 && e.y_sampling == 1) {
          slots[i] = c;
          *floats |= e.pixel_type != EXR_PIXEL_HALF;
        }
      }
      complete = slots[i] >= 0;
    }
    if (complete)
      return &l;
  }
  return nullptr;
}

// The decoding of one file: the chunks of its first part, scan-line blocks
// or the tiles of the full-resolution level, each decoded straight into the
// buffer's pixels.
struct _Reader {
  exr_context_t Context = nullptr;
  exr_decode_pipeline_t Decoder = {}; // the library's initialiser: all zero
  bool Started = false;
  std::vector<uint8_t> Scratch; // destination of the channels not kept
  ~_Reader()
  {
    if (Started)
      exr_decoding_destroy(Context, &Decoder);
    exr_finish(&Context);
  }
};

// Decodes one chunk at pixel (x, y) of the buffer (counted from the data
// window's corner); targets[c] is the slot of the file's channel c or -1.
int _DecodeChunk(_Reader &r, const exr_chunk_info_t &chunk, const int *targets,
                 YpPixelBuffer *buffer, int64_t x, int64_t y)
{
  if (!r.Started) {
    if (exr_decoding_initialize(r.Context, 0, &chunk, &r.Decoder) != EXR_ERR_SUCCESS)
      return YRES_FILE_CORRUPTED;
    r.Started = true;
  } else if (exr_decoding_update(r.Context, 0, &chunk, &r.Decoder) != EXR_ERR_SUCCESS) {
    return YRES_FILE_CORRUPTED;
  }
  bool half = buffer->Format.ComponentType == YRESTYPE_FLOAT16;
  int32_t elementBytes = half ? 2 : 4;
  uint8_t *corner = ImageIO_Row(buffer, y) + x * buffer->BytesPerPixel;
  // Channels the image does not keep are decoded into a scratch block: the
  // library's specialised unpackers do not all skip a null destination.
  int32_t chunkWidth = std::max(r.Decoder.chunk.width, 0);
  r.Scratch.resize((size_t)chunkWidth * (size_t)std::max(r.Decoder.chunk.height, 0) * 4);
  for (int c = 0; c < r.Decoder.channel_count; c++) {
    exr_coding_channel_info_t &channel = r.Decoder.channels[c];
    channel.user_data_type = half ? EXR_PIXEL_HALF : EXR_PIXEL_FLOAT;
    channel.user_bytes_per_element = elementBytes;
    if (targets[c] < 0) {
      channel.decode_to_ptr = r.Scratch.data();
      channel.user_pixel_stride = elementBytes;
      channel.user_line_stride = chunkWidth * elementBytes;
    } else {
      channel.decode_to_ptr = corner + targets[c] * elementBytes;
      channel.user_pixel_stride = buffer->BytesPerPixel;
      channel.user_line_stride = (int32_t)buffer->BytesPerRow;
    }
  }
  if (exr_decoding_choose_default_routines(r.Context, 0, &r.Decoder) != EXR_ERR_SUCCESS ||
      exr_decoding_run(r.Context, 0, &r.Decoder) != EXR_ERR_SUCCESS)
    return YRES_FILE_CORRUPTED;
  return YRES_SUCCESS;
}

// Calls visit(chunk, tx, ty) for every chunk of the full-resolution picture,
// tiles (tx, ty) or blocks of rows (0, ty), until it returns other than 0.
// Each chunk is checked first: where the chunk table says, inside the file,
// with a leader that matches it.
template <typename Visit>
int _ForEachChunk(_Reader &r, bool tiled, int64_t across, int64_t down, int32_t top,
                  int32_t blockHeight, Visit visit)
{
  for (int64_t ty = 0; ty < down; ty++)
    for (int64_t tx = 0; tx < across; tx++) {
      exr_chunk_info_t chunk = {};
      exr_result_t found =
          tiled ? exr_read_tile_chunk_info(r.Context, 0, (int)tx, (int)ty, 0, 0, &chunk)
                : exr_read_scanline_chunk_info(r.Context, 0, (int)(top + ty * blockHeight), &chunk);
      if (found != EXR_ERR_SUCCESS)
        return YRES_FILE_CORRUPTED;
      if (int rc = visit(chunk, tx, ty))
        return rc;
    }
  return YRES_SUCCESS;
}

// The size of a value of a fixed-size attribute type; 0 for the others.
size_t _FixedAttributeSize(std::string_view type)
{
  static constexpr std::pair<std::string_view, size_t> sizes[] = {
      {"box2i", 16},   {"box2f", 16},          {"chromaticities", 32}, {"compression", 1},
      {"double", 8},   {"envmap", 1},          {"float", 4},           {"int", 4},
      {"keycode", 28}, {"lineOrder", 1},       {"m33f", 36},           {"m33d", 72},
      {"m44f", 64},    {"m44d", 128},          {"rational", 8},        {"tiledesc", 9},
      {"timecode", 8}, {"deepImageState", 1},  {"v2i", 8},             {"v2f", 8},
      {"v2d", 16},     {"v3i", 12},            {"v3f", 12},            {"v3d", 24}};
  for (const auto &[name, bytes] : sizes)
    if (name == type)
      return bytes;
  return 0;
}

// The bytes of a channel list value: entries of a name and 16 bytes, ended
// by an empty name; 0 when it runs past the end.
size_t _ChannelListSize(const uint8_t *value, size_t size)
{
  size_t at = 0;
  while (at < size && value[at]) {
    const uint8_t *end = (const uint8_t *)memchr(value + at, 0, size - at);
    if (!end || (size_t)(end - value) + 1 + 16 > size)
      return 0;
    at = (size_t)(end - value) + 1 + 16;
  }
  return at < size ? at + 1 : 0;
}

// True when every header attribute lies within the file and no header names
// an attribute twice. The C++ library allocates an attribute at its stated
// size before it reads it, while the core library passes over attributes
// whose size does not fit; and of a repeated attribute the core library keeps
// the first, the C++ library the last, so the data window checked here would
// not be the one the C++ library allocates for. The C++ library also reads a
// fixed-size value, and a channel list, to its own end whatever size the file
// states, and takes what follows for the next attribute: a stated size that
// differs would let it read another data window out of the value. Such a file
// is not handed on.
bool _AttributesFit(const uint8_t *data, size_t size)
{
  bool multipart = size > 5 && (data[5] & 0x10); // version flag bit 12
  size_t at = 8;
  std::vector<std::string_view> names; // of the current header
  auto text = [&] { // a name or type name: NUL-terminated, at most 255 bytes
    size_t end = at;
    while (end < size && end - at <= 255 && data[end])
      end++;
    if (end >= size || data[end])
      return false;
    at = end + 1;
    return true;
  };
  while (at < size) {
    if (data[at] == 0) { // the end of a header; two in a row end a multi-part list
      at++;
      if (!multipart || (at < size && data[at] == 0))
        return true;
      names.clear();
      continue;
    }
    size_t start = at;
    if (!text())
      return false;
    std::string_view name((const char *)data + start, at - 1 - start);
    if (std::find(names.begin(), names.end(), name) != names.end())
      return false;
    names.push_back(name);
    const size_t typeStart = at;
    int32_t bytes;
    if (!text() || size - at < 4)
      return false;
    std::string_view type((const char *)data + typeStart, at - 1 - typeStart);
    memcpy(&bytes, data + at, 4);
    at += 4;
    if (bytes < 0 || (size_t)bytes > size - at)
      return false;
    const size_t fixed = _FixedAttributeSize(type);
    if ((fixed && (size_t)bytes != fixed) ||
        (type == "chlist" && _ChannelListSize(data + at, (size_t)bytes) != (size_t)bytes))
      return false;
    at += (size_t)bytes;
  }
  return false;
}

// A validated file through the C++ library: luminance/chroma pictures as its
// RGBA interface gives them (half floats), other channel sets slice by slice.
int _DecodeWithLibrary(const uint8_t *data, size_t size, const _Layout *layout, bool half,
                       bool chroma, const exr_attr_box2i_t &window, YpImage *image)
{
  int64_t width = (int64_t)window.max.x - window.min.x + 1,
          height = (int64_t)window.max.y - window.min.y + 1;
  YpPixelBuffer *buffer;
  if (int rc = ImageIO_NewPixels(image, width, height, layout->PixelType, layout->Channels,
                                 half ? YRESTYPE_FLOAT16 : YRESTYPE_FLOAT32, &buffer))
    return rc;
  Imath::Box2i box(Imath::V2i(window.min.x, window.min.y), Imath::V2i(window.max.x, window.max.y));
  try {
    _InStream stream(data, size);
    if (chroma) {
      Imf::RgbaInputFile file(stream);
      if (file.dataWindow() != box)
        return YRES_FILE_CORRUPTED;
      // A row at a time; the library addresses pixel (x, y) at base + y x
      // width + x, so the base lies before the row (computed unsigned: it
      // may lie outside any object).
      std::vector<Imf::Rgba> row((size_t)width);
      int channels = layout->Channels;
      for (int32_t y = window.min.y; y <= window.max.y; y++) {
        uintptr_t base = (uintptr_t)row.data() -
                         ((uintptr_t)(intptr_t)window.min.x + (uintptr_t)(intptr_t)y * (uintptr_t)width) *
                             sizeof(Imf::Rgba);
        file.setFrameBuffer((Imf::Rgba *)base, 1, (size_t)width);
        file.readPixels(y);
        uint16_t *to = (uint16_t *)ImageIO_Row(buffer, y - window.min.y);
        for (int64_t x = 0; x < width; x++, to += channels) {
          const Imf::Rgba &p = row[(size_t)x];
          const Imath::half values[4] = {p.r, p.g, p.b, p.a};
          for (int c = 0; c < channels; c++)
            to[c] = values[c].bits();
        }
      }
    } else {
      Imf::InputFile file(stream);
      if (file.header().dataWindow() != box)
        return YRES_FILE_CORRUPTED;
      file.setFrameBuffer(_Slices(*layout, buffer, box));
      file.readPixels(window.min.y, window.max.y);
    }
  } catch (const std::bad_alloc &) {
    return YRES_NO_MEMORY;
  } catch (const std::exception &) {
    return YRES_FILE_CORRUPTED;
  }
  return YRES_SUCCESS;
}

int _Decode(const uint8_t *data, size_t size, YpImage *image)
{
  _Memory memory = {data, size};
  exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
  init.user_data = &memory;
  init.read_fn = _CoreRead;
  init.size_fn = _CoreSize;
  init.error_handler_fn = _CoreQuiet;
  _Reader r;
  if (exr_start_read(&r.Context, "memory", &init) != EXR_ERR_SUCCESS)
    return YRES_FILE_CORRUPTED;
  exr_storage_t storage;
  int32_t chunks = 0;
  exr_attr_box2i_t window = {};
  const exr_attr_chlist_t *channels = nullptr;
  if (exr_get_storage(r.Context, 0, &storage) != EXR_ERR_SUCCESS ||
      exr_get_chunk_count(r.Context, 0, &chunks) != EXR_ERR_SUCCESS ||
      exr_get_data_window(r.Context, 0, &window) != EXR_ERR_SUCCESS ||
      exr_get_channels(r.Context, 0, &channels) != EXR_ERR_SUCCESS || !channels)
    return YRES_FILE_CORRUPTED;
  if (storage != EXR_STORAGE_SCANLINE && storage != EXR_STORAGE_TILED)
    return ImageIO_Refuse(YRES_UNSUPPORTED_FORMAT, "deep data is not supported");
  if (chunks <= 0 || (uint64_t)chunks * 8 > size)
    return YRES_PREMATURE_END; // the chunk table alone does not fit
  int slots[4];
  bool floats;
  const _Layout *layout = _LayoutOf(channels, slots, &floats);
  bool chroma = false, alpha = false;
  for (int c = 0; c < channels->num_channels; c++) {
    chroma |= strcmp(channels->entries[c].name.str, "RY") == 0 ||
              strcmp(channels->entries[c].name.str, "BY") == 0;
    alpha |= strcmp(channels->entries[c].name.str, "A") == 0;
  }
  if (chroma)
    layout = &_Layouts[alpha ? 0 : 1];
  if (!layout)
    return ImageIO_Refuse(YRES_UNSUPPORTED_FORMAT,
                          "no R, G, B or Y channel at full resolution in the first part");
  exr_compression_t compression = EXR_COMPRESSION_NONE;
  if (exr_get_compression(r.Context, 0, &compression) != EXR_ERR_SUCCESS)
    return YRES_FILE_CORRUPTED;
  bool library = chroma || compression == EXR_COMPRESSION_DWAA ||
                 compression == EXR_COMPRESSION_DWAB;

  // Blocks of rows (or tiles) are decoded whole, with all the file's channels.
  bool tiled = storage == EXR_STORAGE_TILED;
  int32_t blockWidth = 0, blockHeight = 0;
  if (tiled ? exr_get_tile_sizes(r.Context, 0, 0, 0, &blockWidth, &blockHeight)
            : exr_get_scanlines_per_chunk(r.Context, 0, &blockHeight))
    return YRES_FILE_CORRUPTED;
  int64_t width = (int64_t)window.max.x - window.min.x + 1,
          height = (int64_t)window.max.y - window.min.y + 1;
  if (!tiled)
    blockWidth = (int32_t)std::min<int64_t>(width, INT32_MAX);
  int64_t fileBytes = 0;
  for (int c = 0; c < channels->num_channels; c++)
    fileBytes += channels->entries[c].pixel_type == EXR_PIXEL_HALF ? 2 : 4;
  int64_t limit = ImageIO_MaxPixelBytes / std::max<int64_t>(16, fileBytes);
  if (width <= 0 || height <= 0 || blockWidth <= 0 || blockHeight <= 0)
    return YRES_FILE_CORRUPTED;
  if (width > limit / height || (int64_t)blockWidth > limit / blockHeight)
    return YRES_TOO_LARGE;

  int64_t across = tiled ? (width + blockWidth - 1) / blockWidth : 1;
  int64_t down = (height + blockHeight - 1) / blockHeight;
  if (library) {
    if (!_AttributesFit(data, size))
      return YRES_FILE_CORRUPTED;
    // Every chunk is checked before the library reads any.
    if (int rc = _ForEachChunk(r, tiled, across, down, window.min.y, blockHeight,
                               [](const exr_chunk_info_t &, int64_t, int64_t) { return 0; }))
      return rc;
    return _DecodeWithLibrary(data, size, layout, chroma || !floats, chroma, window, image);
  }

  YpPixelBuffer *buffer;
  if (int rc = ImageIO_NewPixels(image, width, height, layout->PixelType, layout->Channels,
                                 floats ? YRESTYPE_FLOAT32 : YRESTYPE_FLOAT16, &buffer))
    return rc;
  std::vector<int> targets(channels->num_channels, -1);
  for (int i = 0; i < layout->Channels; i++)
    targets[slots[i]] = i;
  return _ForEachChunk(r, tiled, across, down, window.min.y, blockHeight,
                       [&](const exr_chunk_info_t &chunk, int64_t tx, int64_t ty) {
                         return _DecodeChunk(r, chunk, targets.data(), buffer, tx * blockWidth,
                                             ty * blockHeight);
                       });
}

} // namespace

// RGB and RGBA in half and single floats; Y and YA in single floats, the
// only floats of grey pictures.
const ImageIO_Holds ExrIO_Holds = {
    "OpenEXR", ImageIO_Bit(YRESTYPE_FLOAT32), ImageIO_Bit(YRESTYPE_FLOAT32),
    ImageIO_Bit(YRESTYPE_FLOAT16) | ImageIO_Bit(YRESTYPE_FLOAT32),
    ImageIO_Bit(YRESTYPE_FLOAT16) | ImageIO_Bit(YRESTYPE_FLOAT32), 0, false};

bool ExrIO_Probe(const uint8_t *data, size_t size)
{
  return size >= 4 && data[0] == 0x76 && data[1] == 0x2f && data[2] == 0x31 && data[3] == 0x01;
}

int ExrIO_Read(const uint8_t *data, size_t size, YpImage *image)
{
  if (!image)
    return YRES_NO_DESTINATION;
  if (!data || !ExrIO_Probe(data, size))
    return YRES_UNRECOGNIZED_FORMAT;
  int result;
  try {
    result = _Decode(data, size, image);
  } catch (const std::bad_alloc &) {
    result = YRES_NO_MEMORY;
  }
  if (result != YRES_SUCCESS)
    ImageIO_Empty(image);
  return result;
}

namespace {

// Saves of a megabyte of pixels or more lend the C++ library's global
// thread pool a thread per processor the process may use while they write:
// it compresses the blocks of rows at once, and still writes them in order
// (the file is the same). Between saves the pool is left without threads,
// as the library starts it, so that a child forked later (which has none
// of the pool's threads) saves on its own thread instead of waiting for
// them; a thread count set by something else in the process is kept.
class _PoolLease {
public:
  explicit _PoolLease(int64_t bytes)
  {
    const int threads = (int)std::min<int64_t>(YThreads_OptimalThreadCount(), 64);
    if (threads < 2 || bytes < (1 << 20) || !IlmThread::supportsThreads())
      return;
    std::lock_guard<std::mutex> lock(_Mutex);
    if (_Users == 0) {
      if (Imf::globalThreadCount() != 0)
        return;
      Imf::setGlobalThreadCount(threads);
    }
    _Users++;
    _Held = true;
  }
  ~_PoolLease()
  {
    if (!_Held)
      return;
    std::lock_guard<std::mutex> lock(_Mutex);
    if (--_Users == 0)
      Imf::setGlobalThreadCount(0);
  }
  _PoolLease(const _PoolLease &) = delete;
  _PoolLease &operator=(const _PoolLease &) = delete;

private:
  bool _Held = false;
  static inline std::mutex _Mutex;
  static inline int _Users = 0;
};

} // namespace

int ExrIO_Write(YpImage *image, std::vector<uint8_t> *bytes)
{
  if (!image || !bytes)
    return YRES_INVALID_PARAMETERS;
  const YpPixelBuffer *buffer = ImageIO_SaveBuffer(image);
  if (!buffer)
    return YRES_NO_DATA;
  const YpPixelFormat &f = buffer->Format;
  const _Layout *layout = nullptr;
  for (const _Layout &l : _Layouts)
    if (l.PixelType == f.PixelType && l.Channels == f.Channels)
      layout = &l;
  if (!layout || (f.ComponentType != YRESTYPE_FLOAT16 && f.ComponentType != YRESTYPE_FLOAT32))
    return YRES_UNSUPPORTED_FORMAT;
  if (image->Width > INT32_MAX || image->Height > INT32_MAX)
    return YRES_TOO_LARGE;

  bytes->clear();
  int result = YRES_SUCCESS;
  try {
    const _PoolLease lease(buffer->BytesPerRow * image->Height);
    Imf::Header header((int)image->Width, (int)image->Height);
    header.compression() = Imf::ZIP_COMPRESSION;
    Imf::PixelType type = f.ComponentType == YRESTYPE_FLOAT16 ? Imf::HALF : Imf::FLOAT;
    for (int i = 0; i < layout->Channels; i++)
      header.channels().insert(layout->Names[i], Imf::Channel(type));
    _OutStream stream(bytes);
    Imf::OutputFile file(stream, header);
    file.setFrameBuffer(_Slices(*layout, buffer, header.dataWindow()));
    file.writePixels((int)image->Height);
  } catch (const std::bad_alloc &) {
    result = YRES_NO_MEMORY;
  } catch (const std::exception &) {
    result = YRES_WRITE_ERROR;
  }
  if (result != YRES_SUCCESS)
    bytes->clear();
  return result;
}
