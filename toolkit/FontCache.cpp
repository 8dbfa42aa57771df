// The font cache file: the FreeType families, their styles' files and face
// indices, written after a scan and read instead of scanning.
//
// Layout: "XyFonts\0", version (16 bits), "FML=", family count (16 bits),
// then per family foundry\0 name\0 style count (16 bits) and per style a
// reserved byte, a flags byte (1 X core, 2 scalable, 4 monospaced),
// path\0, face index (16 bits) and style name\0. Numbers are big-endian.
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "xy/Font.h"
#include "FontPrivate.h"

namespace {

constexpr char kMagic[8] = "XyFonts";
constexpr char kTag[4] = {'F', 'M', 'L', '='};
constexpr int64_t kHeaderSize = 16;
constexpr uint16_t kVersion = 1;
constexpr uint8_t kFlagXCore = 0x01, kFlagScalable = 0x02, kFlagMonospaced = 0x04;

// Reads the body field by field, never past the end of the buffer.
struct _Reader {
  const uint8_t *At, *End;

  bool Number(uint16_t &value)
  {
    if (End - At < 2)
      return false;
    value = (uint16_t)(At[0] << 8 | At[1]);
    At += 2;
    return true;
  }
  bool Byte(uint8_t &value)
  {
    if (At >= End)
      return false;
    value = *At++;
    return true;
  }
  bool Text(const char *&text)
  {
    auto *nul = (const uint8_t *)memchr(At, 0, (size_t)(End - At));
    if (!nul)
      return false;
    text = (const char *)At;
    At = nul + 1;
    return true;
  }
};

// Walks the families of a body; with add set, each family and style goes
// into the catalogue. False when the body runs past the buffer.
bool _ReadFamilies(const uint8_t *body, const uint8_t *end, uint16_t families, bool add)
{
  _Reader r{body, end};
  for (uint16_t f = 0; f < families; f++) {
    const char *foundry, *name;
    uint16_t styles;
    if (!r.Text(foundry) || !r.Text(name) || !r.Number(styles))
      return false;
    XyFontFamily *family = add ? _XyFont_Family(*foundry ? foundry : nullptr, name) : nullptr;
    for (uint16_t s = 0; s < styles; s++) {
      uint8_t reserved, flags;
      const char *path, *style;
      uint16_t faceIndex;
      if (!r.Byte(reserved) || !r.Byte(flags) || !r.Text(path) || !r.Number(faceIndex) ||
          !r.Text(style))
        return false;
      if (family)
        _XyFont_AddFTStyle(family, path, faceIndex, style,
                           (uint8_t)(flags & (kFlagXCore | kFlagScalable)),
                           flags & kFlagMonospaced ? XYFONT_MONOSPACED : XYFONT_PROPORTIONAL);
    }
  }
  return true;
}

// Writes one field; a short write is reported and writing goes on.
void _Write(FILE *file, const void *data, size_t size)
{
  if (fwrite(data, size, 1, file) != 1) {
    printf("%s() %s:%d  length mismatch\n", "_FontCacheSave", Y_FILE_NAME, __LINE__);
    fflush(stdout);
  }
}

void _WriteNumber(FILE *file, int64_t value)
{
  uint16_t n = (uint16_t)std::min<int64_t>(value, 0xFFFF);
  uint8_t bytes[2] = {(uint8_t)(n >> 8), (uint8_t)n};
  _Write(file, bytes, 2);
}

void _WriteText(FILE *file, const char *text)
{
  _Write(file, text ? text : "", (text ? strlen(text) : 0) + 1);
}

} // namespace

int _XyFont_CacheRead(const char *buffer, int64_t size)
{
  if (!buffer || size < kHeaderSize || memcmp(buffer, kMagic, sizeof kMagic) ||
      memcmp(buffer + 10, kTag, sizeof kTag))
    return YRES_CORRUPT_DATA;
  auto *bytes = (const uint8_t *)buffer;
  uint16_t version = (uint16_t)(bytes[8] << 8 | bytes[9]);
  uint16_t families = (uint16_t)(bytes[14] << 8 | bytes[15]);
  if (version > kVersion)
    return YRES_CORRUPT_DATA;
  // The whole body is checked before anything is added.
  const uint8_t *body = bytes + kHeaderSize, *end = bytes + size;
  if (!_ReadFamilies(body, end, families, false))
    return YRES_CORRUPT_DATA;
  _ReadFamilies(body, end, families, true);
  return YRES_SUCCESS;
}

void _FontCacheSave(const char *path)
{
  FILE *file = path ? fopen(path, "w") : nullptr;
  if (!file)
    return;
  _Write(file, kMagic, sizeof kMagic);
  _WriteNumber(file, kVersion);
  _Write(file, kTag, sizeof kTag);
  int64_t families = std::min<int64_t>(XyFont_Families_Count, 0xFFFF);
  _WriteNumber(file, families);
  for (int64_t f = 0; f < families; f++) {
    XyFontFamily *family = XyFont_Families[f];
    _WriteText(file, family->Foundry);
    _WriteText(file, family->Header.Name);
    int64_t styles = std::min<int64_t>(family->Styles_Count, 0xFFFF);
    _WriteNumber(file, styles);
    for (int64_t s = 0; s < styles; s++) {
      XyFont *font = family->Styles[s];
      uint8_t head[2] = {0, (uint8_t)((font->Kind & (kFlagXCore | kFlagScalable)) |
                                      (font->Spacing == XYFONT_MONOSPACED ? kFlagMonospaced : 0))};
      _Write(file, head, 2);
      _WriteText(file, font->File);
      _WriteNumber(file, font->FaceIndex);
      _WriteText(file, font->StyleName);
    }
  }
  fclose(file);
}
