// A test image-file module for Netpbm files: reads binary PGM (P5), PPM (P6)
// and PAM (P7) with 8- or 16-bit samples, and writes gray and RGB images as
// P5/P6 and images with alpha (or all, with the "PAM" option) as P7. It is
// loaded as a plug-in: it links none of our libraries and binds to the image
// library's names of the host when it is loaded.
#include "yimage/ImageIO.h"
#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"

#include "ycore/Plugin.h"

#include <ctype.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The module's record: the common fields, then its option.
struct PpmFormat {
  // Must stay the first member: _Save casts a YpImageFormat pointer back to PpmFormat, and
  // Y_PluginInit registers the record through this field's address.
  YpImageFormat Common;
  uint8_t AlwaysPAM;
};

YResource _Options[] = {
    {"PAM", 1 /* BOOLEAN */, offsetof(PpmFormat, AlwaysPAM), 0, 0, 0, 0, nullptr, nullptr},
};
const char *const _Extensions[] = {".ppm", ".pgm", ".pam", nullptr};

YpImageFormat *_Registered = nullptr;

struct Header {
  int magic = 0; // 5, 6 or 7
  // Zero means not seen yet. The P7 branch of _ReadHeader relies on it to notice a missing field.
  long width = 0, height = 0, depth = 0, maxval = 0;
};

// The next header token (a word), skipping blanks and '#' comments.
bool _Token(FILE *in, char *word, size_t size)
{
  int c = fgetc(in);
  for (;;) {
    // Runs again after each comment, since more blanks or another comment may follow. A '#' counts
    // only where a word would begin: "12#x" stays one word, which _Number then refuses.
    while (c != EOF && isspace(c))
      c = fgetc(in);
    if (c != '#')
      break;
    while (c != EOF && c != '\n')
      c = fgetc(in);
  }
  size_t n = 0;
  while (c != EOF && !isspace(c)) {
    // Keeps one byte for the ending zero, so a 32-byte buffer takes words of up to 31 characters
    // and a longer one fails.
    if (n + 1 >= size)
      return false;
    word[n++] = (char)c;
    c = fgetc(in);
  }
  word[n] = 0;
  return n > 0; // the single blank after the token is consumed
}

bool _Number(FILE *in, long *value)
{
  char word[32], *end;
  if (!_Token(in, word, sizeof word))
    return false;
  *value = strtol(word, &end, 10);
  // The whole word must be a number from 1 to 2^30 - 1. Refusing 0 keeps it free as the mark of an
  // unset header field.
  return *end == 0 && *value > 0 && *value < (1L << 30);
}

// On success the stream stands at the first sample byte, because _Token takes just one blank after
// the last header word. _LoadFrom reads the pixels on from there.
bool _ReadHeader(FILE *in, Header *h)
{
  char word[32];
  if (!_Token(in, word, sizeof word) || word[0] != 'P' || word[2] || word[1] < '5' || word[1] > '7')
    return false;
  h->magic = word[1] - '0';
  if (h->magic != 7) {
    h->depth = h->magic == 5 ? 1 : 3;
    return _Number(in, &h->width) && _Number(in, &h->height) && _Number(in, &h->maxval) &&
           h->maxval <= 65535;
  }
  while (_Token(in, word, sizeof word)) {
    // The P7 fields may come in any order, so completeness can be checked only here.
    if (!strcmp(word, "ENDHDR"))
      return h->width && h->height && h->depth >= 1 && h->depth <= 4 && h->maxval &&
             h->maxval <= 65535;
    long *field = !strcmp(word, "WIDTH")    ? &h->width
                  : !strcmp(word, "HEIGHT") ? &h->height
                  : !strcmp(word, "DEPTH")  ? &h->depth
                  : !strcmp(word, "MAXVAL") ? &h->maxval
                                            : nullptr;
    if (field && !_Number(in, field))
      return false;
    // TUPLTYPE is the one other keyword accepted. Its value is read and dropped, as the depth
    // alone picks the pixel type.
    if (!field && strcmp(word, "TUPLTYPE"))
      return false;
    if (!field && !_Token(in, word, sizeof word))
      return false;
  }
  return false;
}

// Indexed by channel count, 1 to 4; entry 0 is a filler. Loading and saving share it, so both
// agree on the layouts.
const int32_t _PixelTypes[5] = {0, YpPIXEL_GRAY, YpPIXEL_GRAYA, YpPIXEL_RGB, YpPIXEL_RGBA};

// The stream of a read: the host's, or one over the memory block.
FILE *_ReadStream(YpImageFile *file, bool *own)
{
  *own = false;
  if (file->FromMemory) {
    *own = true;
    // An empty block gives null with own set, so _Load reports -112 instead of turning to the
    // path.
    return file->Data && file->DataSize > 0 ? fmemopen(file->Data, (size_t)file->DataSize, "r")
                                            : nullptr;
  }
  return file->File;
}

int32_t _Open(YpImageFile *file, YpImage *, int32_t mode)
{
  // Only reading has something to check beforehand; any other mode succeeds at once.
  if (mode != YpIMAGEFILE_READ)
    return 0;
  bool own;
  FILE *in = _ReadStream(file, &own);
  if (!in)
    return -112;
  rewind(in);
  Header h;
  bool ok = _ReadHeader(in, &h);
  if (own)
    fclose(in);
  return ok ? 0 : -128;
}

int32_t _LoadFrom(FILE *in, YpImage *image)
{
  Header h;
  if (!_ReadHeader(in, &h))
    return -128;
  // A maxval of 255 still fits one byte per sample; 256 already takes two.
  int bytes = h.maxval > 255 ? 2 : 1;
  image->Width = h.width;
  image->Height = h.height;
  YpPixelBuffer *b = nullptr;
  int result = YpImage_PixelBufferAdd(image, _PixelTypes[h.depth], (int32_t)h.depth,
                                      bytes == 2 ? 5 : 3, YpCREATE_ALLOCATE, &b);
  if (result != 0 || !b)
    return result ? result : -60;
  for (long y = 0; y < h.height; y++) {
    uint8_t *row = b->Data + y * b->BytesPerRow;
    // Bytes of one row in the file: 3 RGB pixels of 16 bits make 3 * 3 * 2 = 18. The buffer's rows
    // are BytesPerRow apart, which may be more, hence the reading row by row.
    size_t n = (size_t)h.width * h.depth * bytes;
    if (fread(row, 1, n, in) != n)
      return -14;
    if (bytes == 2) // file samples are big-endian
      for (size_t i = 0; i < n; i += 2) {
        uint8_t t = row[i];
        row[i] = row[i + 1];
        row[i + 1] = t;
      }
  }
  return 0;
}

int32_t _Load(YpImageFile *file, YpImage *image)
{
  bool own;
  FILE *in = _ReadStream(file, &own);
  if (!in && !own && file->Path) {
    in = fopen(file->Path, "rb");
    own = true;
  }
  if (!in)
    return -112;
  int32_t result = _LoadFrom(in, image);
  if (own)
    fclose(in);
  return result;
}

// The first buffer this module can write, or null.
YpPixelBuffer *_Writable(YpImage *image)
{
  for (int64_t i = 0; i < image->PixelBuffers_Count; i++) {
    YpPixelBuffer *b = image->PixelBuffers[i];
    int depth = b->Format.Channels, type = b->Format.PixelType;
    // Component type 3 goes with one-byte samples and 5 with two-byte ones, as in _LoadFrom.
    bool component = b->Format.ComponentType == 3 || b->Format.ComponentType == 5;
    if (component && depth >= 1 && depth <= 4 && _PixelTypes[depth] == type)
      return b;
  }
  return nullptr;
}

int32_t _SaveTo(FILE *out, YpImage *image, const YpPixelBuffer *b, bool pam)
{
  int depth = b->Format.Channels, bytes = b->Format.ComponentType == 5 ? 2 : 1;
  int maxval = bytes == 2 ? 65535 : 255;
  // P5 and P6 hold only 1 and 3 channels, so 2 and 4 need P7 whatever the option says.
  if (pam || depth == 2 || depth == 4)
    fprintf(out, "P7\nWIDTH %lld\nHEIGHT %lld\nDEPTH %d\nMAXVAL %d\nENDHDR\n",
            (long long)image->Width, (long long)image->Height, depth, maxval);
  else
    fprintf(out, "P%d\n%lld %lld\n%d\n", depth == 1 ? 5 : 6, (long long)image->Width,
            (long long)image->Height, maxval);
  size_t n = (size_t)image->Width * depth * bytes;
  // Rows are swapped in this copy so that saving leaves the image's own pixels alone. At least one
  // byte is asked for, since malloc(0) may return null and would pass for a lack of memory.
  uint8_t *row = (uint8_t *)malloc(n ? n : 1);
  if (!row)
    return -60;
  for (int64_t y = 0; y < image->Height; y++) {
    memcpy(row, b->Data + y * b->BytesPerRow, n);
    if (bytes == 2)
      for (size_t i = 0; i < n; i += 2) {
        uint8_t t = row[i];
        row[i] = row[i + 1];
        row[i + 1] = t;
      }
    if (fwrite(row, 1, n, out) != n) {
      free(row);
      return -116;
    }
  }
  free(row);
  return 0;
}

int32_t _Save(YpImageFile *file, YpImage *image, void *)
{
  const YpPixelBuffer *b = _Writable(image);
  if (!b)
    return -127;
  // The size check comes first, so that AlwaysPAM is read only from a record large enough to hold
  // it.
  bool pam = file->Format && file->Format->Size >= sizeof(PpmFormat) &&
             ((PpmFormat *)file->Format)->AlwaysPAM;
  char *memory = nullptr;
  size_t memorySize = 0;
  FILE *out = file->FromMemory ? open_memstream(&memory, &memorySize)
              : file->File     ? file->File
                               : (file->Path ? fopen(file->Path, "wb") : nullptr);
  if (!out)
    return -112;
  int32_t result = _SaveTo(out, image, b, pam);
  // The host's stream stays open. For our own, fclose flushes, so a write error may show up only
  // here; an earlier error keeps precedence.
  if (out != file->File && fclose(out) != 0 && result == 0)
    result = -116;
  if (file->FromMemory) {
    // open_memstream settles the pointer and size at a flush or close, so this must follow the
    // fclose. The block is from malloc and passes to the host, even after a failed write.
    file->Data = memory;
    file->DataSize = (int64_t)memorySize;
  }
  return result;
}

} // namespace

extern "C" {

const char *Y_PluginName = "PPM test module";
const char *Y_PluginInfo = "Netpbm PGM, PPM and PAM files";

int Y_PluginInit(YPlugin *)
{
  PpmFormat definition{};
  definition.Common.Name = (char *)"PPM";
  // Counts the option too, not just the common fields; _Save tests this size before it reads
  // AlwaysPAM.
  definition.Common.Size = sizeof(PpmFormat);
  definition.Common.Resources = _Options;
  definition.Common.NumOfResources = 1;
  definition.Common.Extensions = _Extensions;
  definition.Common.Icon = YpIcon_FileImage;
  definition.Common.Open = _Open;
  definition.Common.NeedsFileStream = 1;
  definition.Common.Load = _Load;
  definition.Common.Save = _Save;
  _Registered = YpImage_IOModuleAdd(&definition.Common);
  return _Registered ? 0 : -1;
}

int Y_PluginExit(int)
{
  YpImage_IOModuleRemove(_Registered, 1);
  _Registered = nullptr;
  return 0;
}

}
