// The font catalogue: families, their styles and the styles' sizes; finding
// a font size from a font name, the default size, sorting, and freeing the
// whole catalogue at shut-down.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"
#include "xy/Font.h"
#include "FontPrivate.h"
#include "Private.h"

// Keeps a global catalogue in which a family owns styles and a style owns two lists of sizes, one
// plain and one anti-aliased. Adding calls fill it, returning an entry that already exists instead
// of a second one, and the name lookups walk it from family to style to closest size, then load
// that size. Names beginning with "X:" bypass the catalogue and go to the X server code. Children
// point back to their parents without holding them, so freeing a parent clears those links first.
// The catalogue, the FreeType library handle and the default size are process-wide state with no
// locking here, and XyFont_Exit takes them down in a fixed order.
XyFontFamily **XyFont_Families;
int64_t XyFont_Families_Count, XyFont_Families_CountAllocated;
// Stays null until _XyFont_FTLibraryStart creates the library. Faces opened through it belong to
// it, so it must outlive them.
void *_Xy_FTLibrary;
// Filled by the first successful Xy_DisplayGetDefaultFontSize and counted as a reference of its
// own, which XyFont_Exit gives back.
XyFontSize *_DefaultFontSize;
float XyFont_Sizes[16] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 24, 28, 32, 36};
// Loop limit for _FontAddStandardSizes, so it must never exceed the number of entries in
// XyFont_Sizes.
int32_t XyFont_Sizes_Count = 16;
float XyFont_FontSizeMin = 9.0f;
const float XyFont_AAMult = 2.0f;

XyFontSize *Xy_LabelFontSize, *Xy_LabelBoldFontSize, *Xy_Header1FontSize, *Xy_FinePrintFontSize,
    *Xy_FixedWidthFontSize, *Xy_DropDownPanelFontSize, *Xy_MenuFontSize, *Xy_ListFontSize,
    *Xy_TextFieldFontSize, *Xy_NumbersFontSize;

namespace {

constexpr int64_t kStyleStep = 8, kSizeStep = 8, kFamilyStep = 16;
// Sizes further than this from the wanted one are not taken for a name.
constexpr int32_t kMaxNameDifference = 64;
// The largest pixel size read from an X font name.
constexpr int kMaxXPixelSize = 100000;

// Works only for types whose Header is the first member, since the object is handed on as a
// YObject. calloc zeroes the header too, so a new object starts with RefCnt 0, and the Init
// functions here leave the header alone.
template <typename T> T *_Make(YClass *cls)
{
  auto *object = (T *)calloc(1, sizeof(T));
  if (object) {
    object->Header.Class = cls;
    cls->Init(&object->Header);
  }
  return object;
}

void _FamilyInit(YObject *object)
{
  auto *family = (XyFontFamily *)object;
  family->Foundry = nullptr;
  family->Styles = nullptr;
  family->Styles_Count = family->Styles_CountAllocated = 0;
}

// Clears every field, the kind bits with them.
void _Init(YObject *object)
{
  // Starts behind the YObject header because _Make has already stored the class pointer there;
  // clearing from offset 0 would wipe it.
  memset((char *)object + sizeof(YObject), 0, sizeof(XyFont) - sizeof(YObject));
}

void _SInit(YObject *object)
{
  memset((char *)object + sizeof(YObject), 0, sizeof(XyFontSize) - sizeof(YObject));
}

// Both size lists lose their link to the style, then their references.
void _FreeSizes(XyFontSize ***sizes, int64_t *count, int64_t *allocated)
{
  // A size may still be referenced elsewhere after its style is gone. With Font null, _Face yields
  // null for it and the glyph functions return nothing instead of reaching into a freed style.
  for (int64_t i = 0; i < *count; i++)
    if ((*sizes)[i])
      (*sizes)[i]->Font = nullptr;
  YLst_ObjectsFreeA((YObject ***)sizes, count, allocated);
}

int _SFree(YObject *object)
{
  auto *size = (XyFontSize *)object;
  XyFontSize_FreeContents(size);
  free(size->CharMap);
  size->CharMap = nullptr;
  // Walks the allocated slots, not a count of rendered glyphs: slots are indexed by glyph index
  // and may have gaps. This relies on _GrowSlots clearing new slots, so that null means nothing to
  // free.
  for (int64_t i = 0; i < size->Glyphs_CountAllocated; i++)
    if (XyFontGlyph *glyph = size->Glyphs[i]) {
      if (glyph->FTGlyph)
        FT_Done_Glyph((FT_Glyph)glyph->FTGlyph);
      free(glyph->Bitmap);
      free(glyph);
    }
  free(size->Glyphs);
  size->Glyphs = nullptr;
  size->Glyphs_Count = size->Glyphs_CountAllocated = 0;
  _XyReleaseHeld(&size->GLData);
  free(size->Extra);
  size->Extra = nullptr;
  return 0;
}

int _Free(YObject *object)
{
  auto *font = (XyFont *)object;
  XyFont_FreeContents(font);
  free(font->XName);
  free(font->File);
  free(font->StyleName);
  font->XName = font->File = font->StyleName = nullptr;
  return 0;
}

int _FamilyFree(YObject *object)
{
  auto *family = (XyFontFamily *)object;
  free(family->Foundry);
  family->Foundry = nullptr;
  // Same rule as for sizes: a style that outlives its family must not keep a pointer to it, so the
  // links go before the references.
  for (int64_t i = 0; i < family->Styles_Count; i++)
    if (family->Styles[i])
      family->Styles[i]->Family = nullptr;
  YLst_ObjectsFreeA((YObject ***)&family->Styles, &family->Styles_Count,
                    &family->Styles_CountAllocated);
  return 0;
}

// The closest size by integer difference: a later size wins only when its
// difference is below the best one truncated, so the first of equals stays.
// Differences beyond the integer range (a wanted size near its ends) are
// held as the largest integer.
XyFontSize *_Closest(const _XySizeList &list, float wanted, bool nativeOnly, int32_t *difference)
{
  // With sizes 22, 24, 28 and 26 wanted, 22 is taken first with difference 4, 24 replaces it with
  // 2, and 28 is also 2 away and so does not. In an ascending list the smaller of two equally
  // distant sizes therefore wins.
  XyFontSize *best = nullptr;
  int32_t bestDifference = 0;
  for (XyFontSize *size : list) {
    if (nativeOnly && !size->Native)
      continue;
    float d = fabsf(size->PixelSize - wanted);
    if (!best || d < (float)bestDifference) {
      best = size;
      bestDifference = d < (float)INT32_MAX ? (int32_t)d : INT32_MAX;
    }
  }
  *difference = bestDifference;
  return best;
}

// The size of exactly that pixel size in a list, or null.
XyFontSize *_Exact(const _XySizeList &list, float pixelSize)
{
  for (XyFontSize *size : list)
    if (size->PixelSize == pixelSize)
      return size;
  return nullptr;
}

int _CompareSizes(const void *a, const void *b)
{
  // Compares instead of subtracting, because a difference such as 10.5 - 10.2 would become 0 as an
  // int and make distinct sizes look equal.
  float x = (*(XyFontSize *const *)a)->PixelSize, y = (*(XyFontSize *const *)b)->PixelSize;
  return x < y ? -1 : x > y;
}

int _CompareTexts(const char *a, const char *b)
{
  // A null text counts as empty, so unnamed entries sort to the front and compare equal to each
  // other.
  return strcasecmp(a ? a : "", b ? b : "");
}

int _CompareStyles(const void *a, const void *b)
{
  return _CompareTexts((*(XyFont *const *)a)->StyleName, (*(XyFont *const *)b)->StyleName);
}

bool _HasScalable(const XyFontFamily *family)
{
  // Reads each style without a null test, so the list must have no empty slots when the catalogue
  // is sorted.
  for (int64_t i = 0; i < family->Styles_Count; i++)
    if (family->Styles[i]->Kind & XYFONT_SCALABLE)
      return true;
  return false;
}

int _CompareFamilies(const void *a, const void *b)
{
  auto *x = *(XyFontFamily *const *)a, *y = *(XyFontFamily *const *)b;
  // The operands are swapped so that scalable families come first: if only x has a scalable style
  // this gives 0 - 1 = -1. The next test is in normal order, which puts families without a foundry
  // ahead of those with one.
  if (int scalable = (int)_HasScalable(y) - (int)_HasScalable(x))
    return scalable;
  if (int foundry = (int)(x->Foundry != nullptr) - (int)(y->Foundry != nullptr))
    return foundry;
  if (int foundry = _CompareTexts(x->Foundry, y->Foundry))
    return foundry;
  return _CompareTexts(x->Header.Name, y->Header.Name);
}

void _Sort(void *objects, int64_t count, int (*compare)(const void *, const void *))
{
  // The list is only a temporary view over the caller's array, so the sort rearranges that array
  // in place. The comparators receive pointers to slots, hence their double dereference.
  YObjectList list = {(YObject **)objects, count};
  YLst_ObjectsSort_s(&list, compare);
}

} // namespace

YClass XyFontFamily_class = {.Name = (char *)"XyFontFamily",
                             .StructSize = sizeof(XyFontFamily),
                             .Init = _FamilyInit,
                             .Free = _FamilyFree};
YClass XyFont_class = {
    .Name = (char *)"XyFont", .StructSize = sizeof(XyFont), .Init = _Init, .Free = _Free};
YClass XyFontSize_class = {
    .Name = (char *)"XyFontSize", .StructSize = sizeof(XyFontSize), .Init = _SInit, .Free = _SFree};

// Drops the samples, character sets, X font set and name but keeps the glyphs and the character
// map, which _SFree releases. The character set fields and the name are reset, so _SFree can run
// it again on a size that was already emptied.
void XyFontSize_FreeContents(XyFontSize *size)
{
  if (!size)
    return;
  _XyReleaseHeld(&size->GraySample);
  _XyReleaseHeld(&size->NormalSample);
  _XyReleaseHeld(&size->SelectedSample);
  for (int64_t i = 0; i < size->CharSets_Count; i++)
    free(size->CharSets[i].Name);
  free(size->CharSets);
  size->CharSets = nullptr;
  size->CharSets_Count = size->CharSets_CountAllocated = 0;
  _XyX_FontSetFree(size);
  free(size->Name);
  size->Name = nullptr;
}

// Leaves File, StyleName and the style itself in place. Since Face becomes null, a later
// XyFont_Load can open the face again from File.
void XyFont_FreeContents(XyFont *font)
{
  if (!font)
    return;
  _FreeSizes(&font->Sizes, &font->Sizes_Count, &font->Sizes_CountAllocated);
  _FreeSizes(&font->AASizes, &font->AASizes_Count, &font->AASizes_CountAllocated);
  if (font->Face)
    FT_Done_Face((FT_Face)font->Face);
  font->Face = nullptr;
}

XyFontFamily *_XyFont_GetFontFamily(XyFontFamily ***families, int64_t *count, int64_t *allocated,
                                    const char *foundry, const char *name, int create)
{
  if (!families || !count || !name)
    return nullptr;
  for (int64_t i = 0; i < *count; i++) {
    XyFontFamily *family = (*families)[i];
    // Foundries match when both are given and equal apart from case, or when both are absent. A
    // family with a foundry is thus never returned for a request without one, and the same name
    // can exist once per foundry.
    bool sameFoundry = foundry && family->Foundry ? !strcasecmp(foundry, family->Foundry)
                                                  : !foundry && !family->Foundry;
    if (sameFoundry && family->Header.Name && !strcasecmp(family->Header.Name, name))
      return family;
  }
  if (!create)
    return nullptr;
  auto *family = _Make<XyFontFamily>(&XyFontFamily_class);
  if (!family)
    return nullptr;
  family->Header.Name = strdup(name);
  family->Foundry = foundry ? strdup(foundry) : nullptr;
  // The tests run in this order so that a family with a missing text never enters the list. On any
  // failure the half-built object is deleted and the catalogue keeps its former contents.
  if (!family->Header.Name || (foundry && !family->Foundry) ||
      _YLst_ObjectAddA((YObject ***)families, count, allocated, kFamilyStep, &family->Header) != 1) {
    _Y_Delete(&family->Header);
    return nullptr;
  }
  return family;
}

XyFontFamily *_XyFont_Family(const char *foundry, const char *name)
{
  return _XyFont_GetFontFamily(&XyFont_Families, &XyFont_Families_Count,
                               &XyFont_Families_CountAllocated, foundry, name, 1);
}

// Tries the style name first, ignoring case, then a style whose flags equal those derived from the
// name, and finally the first style. A family that has styles therefore always yields one, which
// callers must not take as proof that the requested style exists.
XyFont *XyFont_FontFamilyGetStyle(XyFontFamily *family, const char *style)
{
  if (!family || family->Styles_Count <= 0)
    return nullptr;
  for (int64_t i = 0; i < family->Styles_Count; i++)
    if (style && family->Styles[i]->StyleName && !strcasecmp(family->Styles[i]->StyleName, style))
      return family->Styles[i];
  int32_t flags = _FontStyleNameToFlags(style);
  for (int64_t i = 0; i < family->Styles_Count; i++)
    if (family->Styles[i]->StyleFlags == flags)
      return family->Styles[i];
  return family->Styles[0];
}

// If a style of that name exists it is returned as it is and the new file path is ignored. Styles
// without a name never match, so each such call adds another entry.
XyFont *XyFont_FontFamilyAddStyle(XyFontFamily *family, const char *file, const char *style,
                                  int counted)
{
  if (!family)
    return nullptr;
  for (int64_t i = 0; i < family->Styles_Count; i++)
    if (family->Styles[i]->StyleName && style && !strcasecmp(family->Styles[i]->StyleName, style))
      return family->Styles[i];
  auto *font = _Make<XyFont>(&XyFont_class);
  if (!font)
    return nullptr;
  font->File = file ? strdup(file) : nullptr;
  font->StyleName = style ? strdup(style) : nullptr;
  font->Family = family;
  // The two list calls report success differently, one with 1 and the other with a value not below
  // zero; the comparison turns the second into 1 so that one test serves both.
  int added = counted ? _YLst_ObjectAddA((YObject ***)&family->Styles, &family->Styles_Count,
                                         &family->Styles_CountAllocated, kStyleStep, &font->Header)
                      : YLst_PointerAddA((void ***)&family->Styles, &family->Styles_Count,
                                         &family->Styles_CountAllocated, kStyleStep, font) >= 0;
  if (added != 1) {
    font->Family = nullptr;
    _Y_Delete(&font->Header);
    return nullptr;
  }
  return font;
}

XyFont *_XyFont_AddFTStyle(XyFontFamily *family, const char *path, int32_t faceIndex,
                           const char *styleName, uint8_t kind, uint16_t spacing)
{
  int64_t before = family ? family->Styles_Count : 0;
  XyFont *font = XyFont_FontFamilyAddStyle(family, path, styleName, 1);
  // An unchanged count means the style was already there. It is then returned untouched, so
  // reading the same font twice does not overwrite its kind, face index or spacing.
  if (!font || family->Styles_Count == before)
    return font;
  font->Kind |= kind;
  font->StyleFlags = _FontStyleNameToFlags(styleName);
  font->FaceIndex = faceIndex;
  font->Spacing = spacing;
  _FontAddStandardSizes(font);
  return font;
}

XyFontSize *XyFont_SizeAdd(XyFont *font, int antiAliased, float pixelSize)
{
  if (!font)
    return nullptr;
  _XySizeList list = _XyFont_SizeList(font, antiAliased);
  // Pixel sizes are unique within each list, which lets callers add without looking first. The
  // comparison is exact, so 12 and 12.5 are separate entries.
  if (XyFontSize *size = _Exact(list, pixelSize))
    return size;
  auto *size = _Make<XyFontSize>(&XyFontSize_class);
  if (!size)
    return nullptr;
  size->Font = font;
  size->Display = font->Display;
  size->PixelSize = pixelSize;
  if (_YLst_ObjectAddA((YObject ***)list.Sizes, list.Count, list.Allocated, kSizeStep,
                       &size->Header) != 1) {
    _Y_Delete(&size->Header);
    return nullptr;
  }
  return size;
}

XyFontSize *XyFont_SizeGet(XyFont *font, int32_t pixelSize, int antiAliased)
{
  return font ? _Exact(_XyFont_SizeList(font, antiAliased), (float)pixelSize) : nullptr;
}

XyFontSize *XyFont_FindClosestSize(XyFont *font, int32_t pixelSize, int32_t maxDifference,
                                   int antiAliased, int nativeOnly)
{
  if (!font)
    return nullptr;
  _XySizeList list = _XyFont_SizeList(font, antiAliased);
  int32_t difference = 0;
  XyFontSize *best = nullptr;
  // Native sizes are preferred, and the whole list is searched only when there is no native size
  // at all. A native size that is too far away gives null, even if a closer one that is not native
  // exists.
  if (nativeOnly)
    best = _Closest(list, (float)pixelSize, true, &difference);
  if (!best)
    best = _Closest(list, (float)pixelSize, false, &difference);
  return best && difference <= maxDifference ? best : nullptr;
}

void _FontAddStandardSizes(XyFont *font)
{
  // Goes through XyFont_SizeAdd, so running this again creates no duplicates but does reset Stale
  // on the sizes already present.
  for (int32_t i = 0; i < XyFont_Sizes_Count; i++)
    if (XyFontSize *size = XyFont_SizeAdd(font, 0, XyFont_Sizes[i]))
      size->Stale = 0;
  for (int32_t i = 0; i < XyFont_Sizes_Count; i++)
    if (XyFontSize *size = XyFont_SizeAdd(font, 1, XyFont_Sizes[i])) {
      size->Stale = 0;
      // A value above 0 makes XyFont_Load render its capital letter anti-aliased; sizes in the
      // plain list keep 0 and get a one-bit glyph.
      size->AAFactor = 1;
    }
}

XyFontSize *_FontSizeCreate(XyDisplay *display, const char *name, float factor)
{
  if (!name) {
    YDiag(YCodeYellow, "PFontName is NULL");
    return nullptr;
  }
  if (!strncmp(name, "X:", 2))
    return _XyX_FontSizeCreate(display, name, 0, 0);
  char foundry[64] = "", familyName[64] = "", style[2048] = "";
  XyFontNameInfo info = {};
  if (XyFont_ParseFontName(name, foundry, familyName, style, &info) != YRES_SUCCESS)
    return nullptr;
  XyFontFamily *family = nullptr;
  // Only families without a foundry are candidates here. If none matches, family stays null, which
  // XyFont_FontFamilyGetStyle accepts and answers with null.
  for (int64_t i = 0; i < XyFont_Families_Count && !family; i++) {
    XyFontFamily *f = XyFont_Families[i];
    if (!f->Foundry && f->Header.Name && !strcasecmp(f->Header.Name, familyName))
      family = f;
  }
  XyFont *font = XyFont_FontFamilyGetStyle(family, style);
  if (!font)
    return nullptr;
  int32_t difference = 0;
  XyFontSize *size =
      _Closest(_XyFont_SizeList(font, factor > 1), (float)info.PixelSize, false, &difference);
  // The size returned may differ from the one in the name. If 36 is the largest size and 100 is
  // asked for, the difference is 64 and 36 is used; for 101 it is 65 and the name fails.
  if (!size || difference > kMaxNameDifference)
    return nullptr;
  int result = XyFont_Load(font, size);
  // YRES_NOTHING_TO_DO means that the size was loaded by an earlier call, so it counts as success.
  return result == YRES_SUCCESS || result == YRES_NOTHING_TO_DO ? size : nullptr;
}

// An "X:" name at a multiple of its pixel size, drawn reduced: the
// largest multiple of at least 13 pixels that the server has.
static XyFontSize *_ScaledXFontSize(XyDisplay *display, const char *rest, float factor,
                                    float *scale)
{
  // The pixel size follows the seventh dash of an X font name. In "X:-*-*-*-r-normal--14-*" field
  // ends at "14"; a name with fewer dashes cannot be scaled and gives null.
  const char *field = rest;
  for (int dashes = 0; dashes < 7 && field; dashes++)
    if ((field = strchr(field, '-')))
      field++;
  if (!field)
    return nullptr;
  const char *after = field;
  int pixelSize = 0;
  // Stops taking digits once the value has reached the limit, which keeps the int from
  // overflowing. The next loop skips the digits left over, so that after points to the text behind
  // the number.
  while (*after >= '0' && *after <= '9' && pixelSize < kMaxXPixelSize)
    pixelSize = pixelSize * 10 + (*after++ - '0');
  while (*after >= '0' && *after <= '9')
    after++;
  // No digits at all, as with "*", counts as 12 pixels, whereas a written 0 is refused below.
  if (after == field)
    pixelSize = 12;
  if (pixelSize <= 0)
    return nullptr;
  // A factor read from the name may be huge, infinite or not a number: the
  // multiple starts no higher than the largest pixel size read.
  float multiple = (float)pixelSize * factor;
  // Written as a negated comparison so that a factor that is not a number, for which every
  // comparison is false, is refused as well.
  if (!(multiple >= 13))
    return nullptr;
  // For 14 pixels and factor 2 this tries 28, 27 and so on down to 13. If the server has 27 but
  // not 28, the ratio handed back is 27 / 14, about 1.93, and not the factor asked for.
  for (int n = (int)std::min(multiple, (float)kMaxXPixelSize); n >= 13; n--) {
    char name[1024];
    snprintf(name, sizeof name, "%.*s%d%s", (int)(field - rest), rest, n, after);
    float ratio = (float)n / (float)pixelSize;
    if (XyFontSize *size = _XyX_FontSizeCreate(display, name, (float)pixelSize, ratio)) {
      if (scale)
        *scale = ratio;
      printf("%s() %s:%d  [%s%s%s]  RefCnt %d\n", "XyFontSize_New", Y_FILE_NAME, __LINE__,
             YCodeGreen, name, YCodeNormal, size->Header.RefCnt);
      fflush(stdout);
      return size;
    }
  }
  return nullptr;
}

// Only the scaled X path writes *scale; every other way to a size leaves it alone, so the caller
// must set it beforehand.
XyFontSize *XyFontSize_New(XyDisplay *display, const char *name, float *scale, int fallback)
{
  if (!name)
    return nullptr;
  XyFontSize *size = nullptr;
  if (!strncmp(name, "AA:", 3) || !strncmp(name, "AA=", 3)) {
    float factor = 2;
    const char *rest = name + 3;
    if (name[2] == '=') {
      factor = 1;
      int matched = 0;
      // %n is stored only after the colon has matched. "AA=1.5:X:fixed" gives factor 1.5 and
      // matched 7, so rest is "X:fixed"; without the colon matched stays 0 and the whole name is
      // passed on.
      sscanf(name, "AA=%f:%n", &factor, &matched);
      rest = matched ? name + matched : name;
    }
    if (!strncmp(rest, "X:", 2))
      size = _ScaledXFontSize(display, rest, factor, scale);
    // Also reached when no multiple of an "X:" name was found, so the name is then tried at its
    // own size.
    if (!size)
      size = _FontSizeCreate(display, rest, factor);
  } else {
    size = _FontSizeCreate(display, name, 0);
  }
  if (size || !fallback)
    return size;
  static const struct {
    const char *Name;
    float Factor;
  } fallbacks[] = {{"*", 1}, {"*", 0}, {"X:fixed", 0}, {"X:*", 0}};
  for (const auto &f : fallbacks)
    if ((size = _FontSizeCreate(display, f.Name, f.Factor)))
      return size;
  return nullptr;
}

XyFontSize *Xy_DisplayGetDefaultFontSize(XyDisplay *display)
{
  // The first size found serves all later calls, whatever display they pass. A failed search is
  // not remembered, so the next call goes through the names again.
  if (_DefaultFontSize)
    return _DefaultFontSize;
  static const char *const names[] = {
      "AA:--*-Regular-14", "AA:--*-Regular-15", "AA:--*-Regular-16", "AA:--*-Regular-17",
      "X:-*-*-*-r-normal--14-*-*-*-*-*-*-*", "X:-*-*-*-r-normal--15-*-*-*-*-*-*-*",
      "X:-*-*-*-r-normal--16-*-*-*-*-*-*-*", "X:-*-*-*-r-normal--17-*-*-*-*-*-*-*"};
  for (const char *name : names)
    if (XyFontSize *size = _FontSizeCreate(display, name, 0)) {
      _XyReleaseHeld(&_DefaultFontSize);
      // The catalogue does not hold the size on behalf of this pointer, so it takes its own
      // reference to match the release in XyFont_Exit.
      size->Header.RefCnt++;
      _DefaultFontSize = size;
      return size;
    }
  return nullptr;
}

void XyFont_SortSizes(XyFont *font)
{
  if (!font)
    return;
  _Sort(font->Sizes, font->Sizes_Count, _CompareSizes);
  _Sort(font->AASizes, font->AASizes_Count, _CompareSizes);
}

void XyFont_SortFonts(XyFontFamily **families, int64_t count)
{
  for (int64_t i = 0; families && i < count; i++) {
    XyFontFamily *family = families[i];
    _Sort(family->Styles, family->Styles_Count, _CompareStyles);
    // Ascending sizes matter beyond display: _Closest keeps the first of equally distant sizes, so
    // list order decides ties.
    for (int64_t s = 0; s < family->Styles_Count; s++)
      XyFont_SortSizes(family->Styles[s]);
  }
  _Sort(families, count, _CompareFamilies);
}

int XyFont_CollectFonts(XyDisplay *display, int collectX, int force)
{
  // The X server is asked once per display unless force is set; without a display or collectX the
  // call just sorts what is there.
  if (display && collectX && (force || !(display->Flags & XYDISPLAY_FONTNAMES_LISTED)))
    _XyX_SysFontsCollect(display, 0, force, (int32_t)XyFont_FontSizeMin, 0, nullptr, nullptr);
  XyFont_SortFonts(XyFont_Families, XyFont_Families_Count);
  return YRES_SUCCESS;
}

int Xy_SysFontsCollect(XyDisplay *display, int verify, int force, int32_t minSize,
                       int32_t spacingMask, const char *registry, const char *encoding)
{
  return _XyX_SysFontsCollect(display, verify, force, minSize, spacingMask, registry, encoding);
}

XyFont *XyFont_ByFamilyAndStyle(XyDisplay *display, const char *family, const char *style,
                                int collectX)
{
  // This sorts the catalogue on every call, so an index into XyFont_Families or into a family's
  // styles should not be kept across it.
  XyFont_CollectFonts(display, collectX, 0);
  for (int64_t i = 0; i < XyFont_Families_Count; i++) {
    XyFontFamily *f = XyFont_Families[i];
    // Case matters here, unlike in the other lookups. The search goes on after a family without
    // the style, because another foundry may have a family of the same name.
    if (!f->Header.Name || !family || strcmp(f->Header.Name, family))
      continue;
    for (int64_t s = 0; s < f->Styles_Count; s++)
      if (f->Styles[s]->StyleName && style && !strcmp(f->Styles[s]->StyleName, style))
        return f->Styles[s];
  }
  return nullptr;
}

void XyFont_Exit(void)
{
  XyFontList **lists[] = {&Xy_LabelFontList, &Xy_Header1FontList, &Xy_DropDownPanelFontList,
                          &XyMenu_FontList, &Xy_ListFontList, &Xy_TextFieldFontList,
                          &Xy_NumbersFontList};
  for (XyFontList **list : lists) {
    XyFont_ListFree(*list);
    *list = nullptr;
  }
  char **names[] = {&XyFont_LabelFontName, &XyFont_LabelBoldFontName, &XyFont_FixedWidthFontName,
                    &XyFont_FinePrintFontName, &XyFont_Header1FontName, &XyFont_MenuFontName,
                    &XyFont_DropDownPanelFontName, &XyFont_ListFontName,
                    &XyFont_TextFieldFontName, &XyFont_NumbersFontName};
  for (char **name : names) {
    free(*name);
    *name = nullptr;
  }
  XyFontSize **sizes[] = {&Xy_LabelFontSize, &Xy_LabelBoldFontSize, &Xy_Header1FontSize,
                          &Xy_FinePrintFontSize, &Xy_FixedWidthFontSize,
                          &Xy_DropDownPanelFontSize, &Xy_MenuFontSize, &Xy_ListFontSize,
                          &Xy_TextFieldFontSize, &Xy_NumbersFontSize};
  // These references and the default one go before the catalogue, while the styles and the library
  // behind the sizes still exist.
  for (XyFontSize **size : sizes)
    _XyReleaseHeld(size);
  _XyReleaseHeld(&_DefaultFontSize);
  // Displays still open give their X fonts up first.
  for (int64_t i = 0; i < Xy_Displays_Count; i++)
    _XyX_FontsDisplayClose(Xy_Displays[i]);
  YLst_ObjectsFreeA((YObject ***)&XyFont_Families, &XyFont_Families_Count,
                    &XyFont_Families_CountAllocated);
  // Must come after the families are freed: their styles close their faces with FT_Done_Face, and
  // FT_Done_FreeType would already have destroyed those faces.
  if (_Xy_FTLibrary)
    FT_Done_FreeType((FT_Library)_Xy_FTLibrary);
  _Xy_FTLibrary = nullptr;
  _XyFont_PathsFree();
  // A later collection starts over with the default directories.
  _FT_FontsParsed = 0;
}
