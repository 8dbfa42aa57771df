// FreeType faces and glyphs of font sizes: loading a style's face and a
// size's metrics, rendering glyphs once per size and index, the character
// map of a size and the Latin check.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "xy/Font.h"
#include "FontPrivate.h"

namespace {

// Character codes a size maps: 1 up to this.
constexpr int32_t kLastCode = 0x1FFFF;
// The capital letter whose top gives the cap height.
constexpr FT_ULong kCapitalE = 69;

// Null both for a size whose style has been freed and for a style whose face is not open yet, so
// callers need just one test.
FT_Face _Face(XyFontSize *size)
{
  return size && size->Font ? (FT_Face)size->Font->Face : nullptr;
}

void _SetPixelSize(FT_Face face, float pixelSize)
{
  // Fractions are cut off, so 12.5 is set as 12. The setting belongs to the face, which all sizes
  // of a style share; it must be renewed before working on another size.
  FT_Set_Pixel_Sizes(face, (FT_UInt)(int)pixelSize, (FT_UInt)(int)pixelSize);
}

// Grows the slot array to index + 64 slots, the new ones cleared.
bool _GrowSlots(XyFontSize *size, int64_t index)
{
  // Expects an index at or beyond the present end: index 0 in an empty array gives 64 slots, index
  // 100 gives 164. If realloc fails the old array stays valid and in use.
  int64_t slots = index + 64;
  auto *grown = (XyFontGlyph **)realloc(size->Glyphs, (size_t)slots * sizeof(XyFontGlyph *));
  if (!grown)
    return false;
  std::fill(grown + size->Glyphs_CountAllocated, grown + slots, nullptr);
  size->Glyphs = grown;
  size->Glyphs_CountAllocated = slots;
  return true;
}

void _CopySlot(XyFontGlyph *glyph, FT_GlyphSlot slot)
{
  // Metrics are stored in FreeType's 1/64 pixel units, so readers divide by 64, as XyFont_Load
  // does for the cap height.
  glyph->BearingX = (int32_t)slot->metrics.horiBearingX;
  glyph->BearingY = (int32_t)slot->metrics.horiBearingY;
  glyph->Width = (int32_t)slot->metrics.width;
  glyph->Height = (int32_t)slot->metrics.height;
  glyph->Advance = (int32_t)slot->advance.x;
  const FT_Bitmap &bitmap = slot->bitmap;
  if (!bitmap.buffer)
    return;
  // The pitch may be negative, depending on the direction of the rows, so its absolute value gives
  // the byte count: 10 rows at pitch 2 or -2 take 20 bytes. The copy is needed because the face's
  // next glyph load overwrites the slot.
  size_t bytes = (size_t)bitmap.rows * (size_t)abs(bitmap.pitch);
  glyph->Bitmap = (uint8_t *)malloc(bytes ? bytes : 1);
  if (!glyph->Bitmap)
    return;
  memcpy(glyph->Bitmap, bitmap.buffer, bytes);
  glyph->BitmapWidth = (uint16_t)bitmap.width;
  glyph->BitmapRows = (uint16_t)bitmap.rows;
  glyph->PixelMode = bitmap.pixel_mode;
  glyph->BitmapTop = (int16_t)slot->bitmap_top;
  glyph->BitmapLeft = (int16_t)slot->bitmap_left;
  glyph->Pitch = (int16_t)bitmap.pitch;
}

} // namespace

bool _XyFont_FTLibraryStart(void)
{
  if (!_Xy_FTLibrary) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library))
      return false;
    _Xy_FTLibrary = library;
  }
  return true;
}

int XyFont_Load(XyFont *font, XyFontSize *size)
{
  if (!font)
    return YRES_NO_DATA;
  // The X bit is tested first, so a style that also has the scalable bit still loads through X.
  if (font->Kind & XYFONT_XCORE)
    return XyFontX_Load(nullptr, size);
  if (!(font->Kind & XYFONT_SCALABLE))
    return YRES_NO_DATA;
  if (size && size->Loaded)
    return YRES_NOTHING_TO_DO;
  if (!font->Face) {
    if (!_XyFont_FTLibraryStart() || !font->File)
      return YRES_CANNOT_OPEN_FILE;
    FT_Face face = nullptr;
    FT_Error error = FT_New_Face((FT_Library)_Xy_FTLibrary, font->File, font->FaceIndex, &face);
    if (error)
      return error == FT_Err_Unknown_File_Format ? YRES_UNSUPPORTED_FORMAT
                                                 : YRES_CANNOT_OPEN_FILE;
    font->Face = face;
  }
  // A null size is a way to open just the face; XyFontSize_HasLatin1 uses it.
  if (!size) {
    YDiag(YCodeYellow, "PFontSize is NULL");
    return YRES_SUCCESS;
  }
  auto face = (FT_Face)font->Face;
  _SetPixelSize(face, size->PixelSize);
  // FreeType gives these in 1/64 pixels with the descender normally negative: 832 becomes an
  // ascent of 13 and -192 a descent of 3.
  size->Ascent = (float)face->size->metrics.ascender / 64;
  size->Descent = fabsf((float)face->size->metrics.descender / 64);
  size->MaxAdvance = (float)face->max_advance_width / 64;
  // The capital is rendered the way the size draws, so that the cached
  // glyph serves its text as well.
  FT_UInt index = FT_Get_Char_Index(face, kCapitalE);
  XyFontGlyph *capital =
      index ? XyFontSize_GlyphLoadAndRender(size, index, size->AAFactor > 0, 0) : nullptr;
  // Index 0 means the font has no such letter, and the ascent then stands in for the cap height.
  size->CapHeight = capital ? (float)capital->BearingY / 64 : size->Ascent;
  size->Loaded = 1;
  return YRES_SUCCESS;
}

// With setPixelSize 0 the caller must already have set this size on the shared face; otherwise the
// glyph is rendered at whichever size was set last.
XyFontGlyph *XyFontSize_GlyphLoadAndRender(XyFontSize *size, int64_t index, int antiAliased,
                                           int setPixelSize)
{
  FT_Face face = _Face(size);
  if (!face || index < 0)
    return nullptr;
  if (setPixelSize)
    _SetPixelSize(face, size->PixelSize);
  if (index >= size->Glyphs_CountAllocated && !_GrowSlots(size, index))
    return nullptr;
  // The first rendering is kept for good, so antiAliased has no effect on a glyph that is already
  // cached.
  if (XyFontGlyph *cached = size->Glyphs[index])
    return cached;
  auto *glyph = (XyFontGlyph *)calloc(1, sizeof(XyFontGlyph));
  if (!glyph)
    return nullptr;
  // Stored before loading, so a glyph that FreeType cannot load stays cached as an empty one and
  // is not tried again. Glyphs_Count is the highest index used plus one, not the number of glyphs.
  size->Glyphs[index] = glyph;
  size->Glyphs_Count = std::max(size->Glyphs_Count, index + 1);
  if (antiAliased) {
    if (FT_Load_Glyph(face, (FT_UInt)index, FT_LOAD_RENDER))
      return glyph;
  } else {
    if (FT_Load_Glyph(face, (FT_UInt)index, FT_LOAD_DEFAULT) ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO))
      return glyph;
  }
  _CopySlot(glyph, face->glyph);
  return glyph;
}

int XyFontSize_GlyphsLoadAndRender(XyFontSize *size, int32_t count, void *)
{
  if (count <= 0)
    count = kLastCode;
  if (!size)
    return YRES_NO_DATA;
  if (count <= size->RequestedChars)
    return YRES_NOTHING_TO_DO;
  FT_Face face = _Face(size);
  if (!face)
    return YRES_NO_DATA;
  _SetPixelSize(face, size->PixelSize);
  if (size->CharMap)
    return YRES_SUCCESS;
  size->RequestedChars = count;
  auto *map = (int32_t *)calloc(kLastCode + 1, sizeof(int32_t));
  if (!map)
    return YRES_NO_MEMORY;
  // The face's character map in code order, codes 1 to 0x1FFFF.
  int32_t highestIndex = 0, lastChar = 0;
  FT_UInt index = 0;
  // FreeType reports the end of the character map with index 0. Codes without a glyph keep the 0
  // that calloc gave them.
  for (FT_ULong code = FT_Get_First_Char(face, &index); index && code <= (FT_ULong)kLastCode;
       code = FT_Get_Next_Char(face, code, &index)) {
    if (code == 0)
      continue;
    map[code] = (int32_t)index;
    highestIndex = std::max(highestIndex, (int32_t)index);
    lastChar = (int32_t)code;
  }
  size->GlyphBound = highestIndex + 1;
  size->LastChar = lastChar;
  // Cuts the map to codes 0 to LastChar, which is the limit for reading it. If realloc fails, the
  // larger block is still valid and is kept.
  if (auto *cut = (int32_t *)realloc(map, (size_t)(lastChar + 1) * sizeof(int32_t)))
    map = cut;
  size->CharMap = map;
  int32_t last = 0;
  // Finds the glyph index of the highest mapped code not above count, and the loop below renders
  // indices rather than codes: if that code maps to glyph 97, glyphs 1 to 97 are rendered.
  for (int32_t code = std::min(count, lastChar); code > 0 && !last; code--)
    last = map[code];
  for (int32_t i = 1; i <= last; i++)
    XyFontSize_GlyphLoadAndRender(size, i, 0, 0);
  return YRES_SUCCESS;
}

XyFontSizeCharSet *XyFontSize_CharSetAdd(XyFontSize *size, const char *name)
{
  if (!size || !name)
    return nullptr;
  for (int64_t i = 0; i < size->CharSets_Count; i++)
    if (size->CharSets[i].Name && !strcmp(size->CharSets[i].Name, name))
      return &size->CharSets[i];
  // The result points into an array that may move when it grows, so it should not be kept across
  // another add.
  auto *set = (XyFontSizeCharSet *)YLst_StructAddA((void **)&size->CharSets, &size->CharSets_Count,
                                                   &size->CharSets_CountAllocated, 4,
                                                   sizeof(XyFontSizeCharSet));
  if (!set)
    return nullptr;
  set->Name = strdup(name);
  set->Flag = 0;
  return set;
}

int XyFontSize_HasLatin1(XyFontSize *size)
{
  if (!size || !size->Font)
    return 0;
  XyFont *font = size->Font;
  if (font->Kind & XYFONT_XCORE)
    return size->XFontSet != nullptr;
  if (!font->Face && XyFont_Load(font, nullptr) != YRES_SUCCESS)
    return 0;
  auto face = (FT_Face)font->Face;
  if (!face)
    return 0;
  FT_UInt a = FT_Get_Char_Index(face, 'A'), b = FT_Get_Char_Index(face, 'B'),
          c = FT_Get_Char_Index(face, 'C');
  // The three letters must have distinct glyphs, which rules out a font that shows one placeholder
  // for all of them: indices 36, 37, 38 pass, while 3, 3, 3 do not.
  return a && b && c && a != b && b != c && a != c;
}
