// OpenEXR reading and writing, from and to memory. The header is checked
// with the OpenEXR core library first, whose header reader validates every
// field against the file's size; the pixels then go through the C++ library.
#include "EXR.h"

#include "../common/ImageIO.h"

#include "ycore/Resource.h"
#include "ycore/Result.h"

#include <string.h>

#include <algorithm>
#include <new>

#include <Iex.h>
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfInputFile.h>
#include <ImfOutputFile.h>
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

// Checks the header before the C++ library allocates anything for it: a
// flat (not deep) first part, a chunk table that fits in the file and
// blocks of a size we would load.
int _CheckHeader(const uint8_t *data, size_t size)
{
  _Memory memory = {data, size};
  exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
  init.user_data = &memory;
  init.read_fn = _CoreRead;
  init.size_fn = _CoreSize;
  init.error_handler_fn = _CoreQuiet;
  exr_context_t context = nullptr;
  if (exr_start_read(&context, "memory", &init) != EXR_ERR_SUCCESS) {
    exr_finish(&context);
    return YRES_FILE_CORRUPTED;
  }
  int result = YRES_SUCCESS;
  exr_storage_t storage;
  int32_t chunks = 0;
  exr_attr_box2i_t window;
  if (exr_get_storage(context, 0, &storage) != EXR_ERR_SUCCESS ||
      exr_get_chunk_count(context, 0, &chunks) != EXR_ERR_SUCCESS ||
      exr_get_data_window(context, 0, &window) != EXR_ERR_SUCCESS)
    result = YRES_FILE_CORRUPTED;
  else if (storage != EXR_STORAGE_SCANLINE && storage != EXR_STORAGE_TILED)
    result = YRES_UNSUPPORTED_FORMAT;
  else if (chunks <= 0 || (uint64_t)chunks * 8 > size)
    result = YRES_PREMATURE_END;
  // Four float channels are the most a pixel loads into.
  int64_t width = (int64_t)window.max.x - window.min.x + 1,
          height = (int64_t)window.max.y - window.min.y + 1, limit = ImageIO_MaxPixelBytes / 16;
  if (result == YRES_SUCCESS && (width <= 0 || height <= 0 || width > limit / height))
    result = YRES_TOO_LARGE;
  uint32_t tileWidth, tileHeight;
  exr_tile_level_mode_t levels;
  exr_tile_round_mode_t rounding;
  if (result == YRES_SUCCESS && storage == EXR_STORAGE_TILED &&
      (exr_get_tile_descriptor(context, 0, &tileWidth, &tileHeight, &levels, &rounding) !=
           EXR_ERR_SUCCESS ||
       (int64_t)tileWidth * tileHeight > limit))
    result = YRES_TOO_LARGE;
  exr_finish(&context);
  return result;
}

class _InStream : public Imf::IStream {
public:
  _InStream(const uint8_t *data, size_t size) : Imf::IStream("memory"), _Data(data), _Size(size) {}
  bool read(char out[], int n) override
  {
    if (n < 0 || (uint64_t)n > _Size - _Position)
      throw Iex::InputExc("Unexpected end of file.");
    memcpy(out, _Data + _Position, (size_t)n);
    _Position += (uint64_t)n;
    return _Position < _Size;
  }
  uint64_t tellg() override { return _Position; }
  void seekg(uint64_t position) override { _Position = std::min<uint64_t>(position, _Size); }

private:
  const uint8_t *_Data;
  uint64_t _Size, _Position = 0;
};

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

// The first layout whose channels the file has, unsubsampled; floats when
// one of them is not half, or for gray, whose buffers have no half floats.
const _Layout *_LayoutOf(const Imf::ChannelList &channels, bool *floats)
{
  for (const _Layout &l : _Layouts) {
    bool complete = true;
    *floats = l.PixelType == YpPIXEL_GRAY || l.PixelType == YpPIXEL_GRAYA;
    for (int i = 0; i < l.Channels && complete; i++) {
      const Imf::Channel *c = channels.findChannel(l.Names[i]);
      complete = c && c->xSampling == 1 && c->ySampling == 1;
      if (complete && c->type != Imf::HALF)
        *floats = true;
    }
    if (complete)
      return &l;
  }
  return nullptr;
}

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

int _Decode(const uint8_t *data, size_t size, YpImage *image)
{
  _InStream stream(data, size);
  Imf::InputFile file(stream);
  const Imath::Box2i &window = file.header().dataWindow();
  bool floats;
  const _Layout *layout = _LayoutOf(file.header().channels(), &floats);
  if (!layout)
    return YRES_UNSUPPORTED_FORMAT;
  if (!file.isComplete())
    return YRES_PREMATURE_END;
  YpPixelBuffer *buffer;
  if (int rc = ImageIO_NewPixels(image, (int64_t)window.max.x - window.min.x + 1,
                                 (int64_t)window.max.y - window.min.y + 1, layout->PixelType,
                                 layout->Channels, floats ? YRESTYPE_FLOAT32 : YRESTYPE_FLOAT16,
                                 &buffer))
    return rc;
  file.setFrameBuffer(_Slices(*layout, buffer, window));
  file.readPixels(window.min.y, window.max.y);
  return YRES_SUCCESS;
}

} // namespace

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
  int result = _CheckHeader(data, size);
  if (result == YRES_SUCCESS) {
    try {
      result = _Decode(data, size, image);
    } catch (const std::bad_alloc &) {
      result = YRES_NO_MEMORY;
    } catch (const std::exception &) {
      result = YRES_FILE_CORRUPTED;
    }
  }
  if (result != YRES_SUCCESS)
    ImageIO_Empty(image);
  return result;
}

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
