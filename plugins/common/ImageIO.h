// What the image-file modules share: the pixel memory a load fills, the
// buffer a save writes, a growing byte sink for encoders and the write of a
// finished file under its name. Compiled into each module; the image-library
// names it calls are the host's.
#ifndef PLUGINS_COMMON_IMAGEIO_H
#define PLUGINS_COMMON_IMAGEIO_H

#include "yimage.h"

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Most pixel memory one load may allocate; a file that claims more is refused
// with -25 before anything is allocated. Fuzz targets lower it.
extern int64_t ImageIO_MaxPixelBytes;

// Gives the image its size and one zeroed pixel buffer of the format (every
// other buffer and the palette are released). 0, -25 when the size is not
// positive or the pixels would pass ImageIO_MaxPixelBytes, or the buffer
// code (-60 when memory runs out).
int ImageIO_NewPixels(YpImage *image, int64_t width, int64_t height, int32_t pixelType,
                      int32_t channels, int32_t componentType, YpPixelBuffer **buffer);

// Undoes a failed load: no pixel buffers, no palette, size 0.
void ImageIO_Empty(YpImage *image);

// Replaces one of the image's owned texts (its Creator or Comment) with a
// copy of the size bytes of text up to the first NUL among them; an empty
// text leaves it null. 0, or -60 when memory runs out (the old text kept).
int ImageIO_SetText(char **slot, const char *text, size_t size);

// The buffer a save writes: the richest one that has pixel memory, or null.
YpPixelBuffer *ImageIO_SaveBuffer(YpImage *image);

// Bytes per component of a component type (0 for types the modules don't use).
int ImageIO_ComponentBytes(int32_t componentType);

// Row y of a buffer.
inline uint8_t *ImageIO_Row(const YpPixelBuffer *buffer, int64_t y)
{
  return buffer->Data + y * buffer->BytesPerRow;
}

// Copies the first `keep` components of each of `width` pixels of
// `from`-component size into pixels of `keep` components (for dropping
// alpha or filler channels); components are `bytes` wide.
void ImageIO_PackRow(const uint8_t *source, int sourceComponents, uint8_t *destination, int keep,
                     int bytes, int64_t width);

// A row of CMYK inks into RGB, each colour the paper left by its ink and
// black: R = (1 - C)(1 - K). Inverted inks (0 is full ink) are how files
// with an Adobe marker store them. A fifth sample (alpha) is copied when the
// destination has a fourth channel.
template <typename T>
void ImageIO_InksToRGB(const T *inks, int inkChannels, T *rgb, int rgbChannels, int64_t width,
                       bool inverted)
{
  constexpr uint32_t one = (T)~(T)0;
  for (int64_t x = 0; x < width; x++, inks += inkChannels, rgb += rgbChannels) {
    uint32_t paper = inverted ? inks[3] : one - inks[3];
    for (int c = 0; c < 3; c++)
      rgb[c] = (T)(paper * (inverted ? inks[c] : one - inks[c]) / one);
    if (rgbChannels > 3)
      rgb[3] = inks[4];
  }
}

// Says why the load under way refuses its file (printf-style, no newline)
// and returns the code; the module prints the reason with the file's name
// when the load fails. Kept per thread.
__attribute__((format(printf, 2, 3))) int ImageIO_Refuse(int code, const char *format, ...);
// The reason given since the last call, which clears it; empty when none.
std::string ImageIO_TakeRefusal();

// Turns the image's only pixel buffer from the stored order into the order
// the picture is meant to be seen in, by a TIFF or EXIF orientation value
// (1 as stored, 2 mirrored, 3 upside down, 4 mirrored upside down, 5 to 8 the
// same four with rows and columns exchanged, which swaps width and height).
// Values outside 2..8 leave it as it is. 0, or the allocation's code. The
// image's palette is released: only pictures without one are turned.
int ImageIO_Orient(YpImage *image, int orientation);

// Writes a finished file: the bytes go to a new file in the target's folder
// that then replaces the target, so a failed save leaves any earlier file
// untouched and never a partial one under the name. A link is followed and
// kept; a replaced file keeps its permissions. A file or a folder that the
// user may not write is refused alike. 0, -110 without a name, -118 a
// folder, -117 another kind of file (device, pipe), -103 a file the user
// may not write, -102 a folder that takes no new file (not writable,
// read-only file system), -122 no such folder, -112 when the new file
// cannot be made for another reason, -116 on a write error, -124 when the
// disk is full.
int ImageIO_WriteFile(const char *path, const uint8_t *data, size_t size);

// The bit of a component type in the sets of ImageIO_Holds.
constexpr uint32_t ImageIO_Bit(int32_t componentType)
{
  return componentType >= 0 && componentType < 32 ? 1u << componentType : 0;
}

// What a file format holds: the component types (ImageIO_Bit sets) it stores
// each pixel type with, and palette pictures.
struct ImageIO_Holds {
  const char *Name;     // the format's name, for the notes of a save
  uint32_t Gray, GrayAlpha, Rgb, RgbAlpha;
  int PaletteColors;    // palettes of at most this many colours; 0: none
  bool PaletteAlpha;    // whose colours may be transparent
};

// Releases an image made for a save.
struct ImageIO_ImageFree {
  void operator()(YpImage *image) const;
};

// What a save encodes: the caller's image when the file holds the pixel
// format of its save buffer, else a copy in the nearest format the file
// holds. The caller's image is never changed.
struct ImageIO_SaveForm {
  YpImage *Image = nullptr;                       // the caller's image, or Copy
  std::unique_ptr<YpImage, ImageIO_ImageFree> Copy;
  bool AlphaDropped = false;                      // the file holds no alpha with the colours
};

// Chooses the form of a save. The nearest format keeps the colours (grey
// stays grey where the file holds grey) and alpha where the file holds it;
// a palette picture the file cannot hold is expanded through its palette
// into 8-bit RGB, or RGBA when a colour is transparent; then the component
// type is kept, else the next wider one the file holds (integers before
// floats, so 8 and 16 bits go to half floats where the file holds only
// floats), else the widest narrower one (floats to 16 bits where the file
// holds only integers). RG pictures are saved as RGB with blue 0. Dropped
// alpha is noted through the image library's log hook when its verbosity
// asks for save notes; path names the file there. 0, -10 no pixels, -127 a
// picture with no nearest format (spectral, depth), -60 out of memory.
int ImageIO_MakeSaveForm(YpImage *image, const ImageIO_Holds &holds, const char *path,
                         ImageIO_SaveForm *form);

// The image itself, or a copy with its palette picture expanded into 8-bit
// RGBA (RGB when every colour is opaque and alpha is false): the form of
// files that hold no palette. 0, -10 no pixels, -60 out of memory.
int ImageIO_ExpandPalette(YpImage *image, bool alpha, ImageIO_SaveForm *form);

class ImageIO_Sink;

// Encodes with a codec's sink writer into a block in memory: 0, or the
// encoder's or the sink's code, with the block emptied.
int ImageIO_WriteToMemory(YpImage *image, std::vector<uint8_t> *bytes,
                          int (*writeTo)(YpImage *image, ImageIO_Sink *sink));

// Runs task(i) for i from 0 to count - 1 on the processors' threads and
// returns when all are done. Saves running at the same time share the
// processors, so a batch of saves on every core does not multiply threads.
void ImageIO_ForEach(int64_t count, const std::function<void(int64_t)> &task);

// Where an encoder's bytes go: a block in memory, or a file written as the
// bytes come, in a new file beside the target that replaces it when the
// save is finished (as ImageIO_WriteFile does; the same results). Bytes are
// written at the position, which a seek moves. The file is made at the
// first byte, so an encoder that refuses the picture leaves nothing behind;
// one abandoned unfinished is removed.
class ImageIO_Sink {
public:
  explicit ImageIO_Sink(std::vector<uint8_t> *memory) : _Memory(memory) {}
  explicit ImageIO_Sink(const char *path) : _Path(path ? path : "") {}
  ~ImageIO_Sink();
  ImageIO_Sink(const ImageIO_Sink &) = delete;
  ImageIO_Sink &operator=(const ImageIO_Sink &) = delete;

  // False once the sink has failed: later bytes are dropped.
  bool Write(const void *data, size_t size);
  bool Seek(uint64_t position);
  // Up to size bytes from the position, which moves past them.
  size_t Read(void *data, size_t size);
  uint64_t Position() const { return _Position; }
  uint64_t Length() const { return _Length; }
  // Room for a memory block of this many bytes, taken once.
  void Reserve(uint64_t size);
  // 0, or the code of the first failure.
  int Error() const { return _Error; }
  // Completes a file (made empty when nothing was written) and puts it under
  // its name; 0 or the first failure's code.
  int Finish();

private:
  bool _Open();
  bool _WriteAt(const uint8_t *data, size_t size, uint64_t at);
  bool _Flush();
  bool _Fail(int code);

  std::vector<uint8_t> *_Memory = nullptr;
  std::string _Path, _Target, _Temporary;
  unsigned _Mode = 0;
  int _Fd = -1;
  int _Error = 0;
  uint64_t _Position = 0, _Length = 0;
  // Bytes not yet written to the file, which start at _PendingAt.
  std::vector<uint8_t> _Pending;
  uint64_t _PendingAt = 0;
};

#endif
