// X core fonts: font sets for "X:" font names, their metrics, the server's
// font list collected into the font families, and measuring wide text.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"
#include "ycore/Time.h"
#include "xy/Font.h"
#include "../FontPrivate.h"

namespace {

// A server font name parsed in the X core layout.
struct _XName {
  // The buffers start empty, so a first character of zero means the name lacks that part; callers
  // test Foundry[0] and Style[0] this way.
  char Foundry[64] = "", Family[64] = "", Style[2048] = "";
  XyFontNameInfo Info = {};

  // A null name or one without a leading dash, such as the alias "fixed", gives false and leaves
  // the fields empty. Otherwise the text after the dash goes to the parser.
  bool Parse(const char *name)
  {
    return name && name[0] == '-' &&
           _XyFont_ParseBody(name + 1, true, Foundry, Family, Style, &Info) == YRES_SUCCESS;
  }
};

// Zero until _FirstFont is first asked for a pixel size, then kept to spare a round trip to the
// server.
Atom _PixelSizeAtom;

Display *_Connection(XyDisplay *display)
{
  return display ? display->XDisplay : nullptr;
}

// Returns null if Xlib can't make a set. The list of missing charsets is the caller's to free,
// while the default string belongs to the font set and must not be freed.
XFontSet _CreateFontSet(Display *x, const char *names)
{
  char **missing = nullptr, *defaultText = nullptr;
  int missingCount = 0;
  XFontSet set = XCreateFontSet(x, names, &missing, &missingCount, &defaultText);
  if (missing)
    XFreeStringList(missing);
  return set;
}

// The full name of a font set's first font: its FONT property, else the
// name the set has for it; and its PIXEL_SIZE, else 0.
bool _FirstFont(Display *x, XFontSet set, std::string &name, int32_t *pixelSize)
{
  // Both arrays belong to the font set, so they are read here but not freed.
  XFontStruct **fonts = nullptr;
  char **names = nullptr;
  if (XFontsOfFontSet(set, &fonts, &names) <= 0)
    return false;
  unsigned long value = 0;
  name = names[0] ? names[0] : "";
  // The value of the FONT property is an atom, so the text has to be fetched from the server and
  // released with XFree. If either step fails, the name taken from the set stands.
  if (XGetFontProperty(fonts[0], XA_FONT, &value))
    if (char *atomName = XGetAtomName(x, (Atom)value)) {
      name = atomName;
      XFree(atomName);
    }
  if (pixelSize) {
    if (!_PixelSizeAtom)
      _PixelSizeAtom = XInternAtom(x, "PIXEL_SIZE", False);
    *pixelSize = XGetFontProperty(fonts[0], _PixelSizeAtom, &value) ? (int32_t)value : 0;
  }
  return true;
}

// Many server names can lead to one style, so the list is searched first. This keeps each style in
// it once and makes Fonts_Count a count of styles, not of names.
void _AddDisplayStyle(XyDisplay *display, XyFont *font)
{
  auto **styles = (void ***)&display->Fonts;
  if (YLst_PointerGetIndex(*styles, display->Fonts_Count, font) < 0)
    YLst_PointerAddA(styles, &display->Fonts_Count, &display->Fonts_CountAllocated, 8, font);
}

XyFont **_DisplayStyles(XyDisplay *display)
{
  return (XyFont **)display->Fonts;
}

// The family (an empty foundry counts as none) and its style of a parsed
// server name, marked as an X core style of the display.
XyFont *_Style(XyDisplay *display, const _XName &name)
{
  XyFontFamily *family = _XyFont_Family(name.Foundry[0] ? name.Foundry : nullptr, name.Family);
  XyFont *font = XyFont_FontFamilyAddStyle(family, nullptr, name.Style, 1);
  if (!font)
    return nullptr;
  // Only adds the bit, so a stale mark set earlier survives; _SysFontsCollectFromNames clears that
  // one itself.
  font->Kind |= XYFONT_XCORE;
  font->StyleFlags = name.Info.StyleFlags;
  font->Display = display;
  _AddDisplayStyle(display, font);
  return font;
}

// Equal text stays where it is, so pointers to it remain good. Otherwise the old text is freed
// before the new one is copied, so value must not point into the middle of text. A null value
// leaves text null.
void _Replace(char *&text, const char *value)
{
  if (text && value && !strcmp(text, value))
    return;
  free(text);
  text = value ? strdup(value) : nullptr;
}

// An anti-aliased size drawn from the plain size at S pixels reduced by 2.
void _AddReducedSize(XyFont *font, XyFontSize *source, int32_t s, float pixelSize)
{
  XyFontSize *size = XyFont_SizeAdd(font, 1, pixelSize);
  if (!size)
    return;
  size->AAFactor = 2;
  size->NativeXSize = s;
  size->Stale = 0;
  for (int64_t i = 0; i < source->CharSets_Count; i++)
    XyFontSize_CharSetAdd(size, source->CharSets[i].Name);
}

int _SysFontsCollectFromNames(XyDisplay *display, int force, int32_t minSize, int32_t spacingMask,
                              const char *registry, const char *encoding)
{
  Display *x = _Connection(display);
  // Names are listed once per display unless forced; a repeated call just returns the known count,
  // and a null display gives 0.
  if (!x || ((display->Flags & XYDISPLAY_FONTNAMES_LISTED) && !force))
    return display ? (int)display->Fonts_Count : 0;
  int count = 0;
  char **names = XListFonts(x, "*", 0x7FFFFFFE, &count);
  display->Flags |= XYDISPLAY_FONTNAMES_LISTED;
  // Mark and sweep: what is known is marked stale here, and the loop below clears the mark on each
  // style and size it meets again. What stays marked was not listed by the server or did not pass
  // the filters.
  for (int64_t i = 0; i < display->Fonts_Count; i++) {
    XyFont *font = _DisplayStyles(display)[i];
    font->Kind |= XYFONT_STALE;
    for (int64_t s = 0; s < font->Sizes_Count; s++)
      font->Sizes[s]->Stale = 1;
  }
  for (int n = 0; n < count; n++) {
    _XName name;
    // A pixel size of 0 in a server name stands for a scalable font, which has no fixed size to
    // enter here.
    if (!name.Parse(names[n]) || name.Info.PixelSize == 0)
      continue;
    const char *foundry = name.Foundry, *family = name.Family;
    // A zero spacingMask and a null registry or encoding each switch their own filter off. Names
    // without a style are left out too.
    if ((!strcmp(foundry, "adobe") && !strcmp(family, "symbol")) ||
        (!strcmp(foundry, "xfree86") && !strcmp(family, "cursor")) ||
        (!strcmp(foundry, "misc") && !strcmp(family, "nil")) || !name.Style[0] ||
        name.Info.PixelSize < minSize || (spacingMask && !(spacingMask & name.Info.Spacing)) ||
        (registry && strcmp(registry, name.Info.CharsetRegistry)) ||
        (encoding && strcmp(encoding, name.Info.CharsetEncoding)))
      continue;
    XyFont *font = _Style(display, name);
    if (!font)
      continue;
    font->Spacing = (uint16_t)name.Info.Spacing;
    font->Kind &= (uint8_t)~XYFONT_STALE;
    free(font->XName);
    font->XName = nullptr;
    // Native marks a size the server itself offers, as opposed to the reduced ones added below.
    // _FontGetXFontSet prefers these.
    if (XyFontSize *size = XyFont_SizeAdd(font, 0, (float)name.Info.PixelSize)) {
      size->Native = 1;
      size->Stale = 0;
      XyFontSize_CharSetAdd(size, names[n]);
    }
  }
  if (names)
    XFreeFontNames(names);
  // Every X style also offers its even sizes, and its odd ones rounded up,
  // at half size drawn from the X font reduced.
  for (int64_t f = 0; f < XyFont_Families_Count; f++) {
    XyFontFamily *family = XyFont_Families[f];
    for (int64_t s = 0; s < family->Styles_Count; s++) {
      XyFont *font = family->Styles[s];
      if (!(font->Kind & XYFONT_XCORE))
        continue;
      XyFont_SortSizes(font);
      // Even sizes go first, odd ones in a second pass. With 14 and 13 present, 14 gives 7 in the
      // first pass, and 13 gives (13 + 1) / 2 = 7 in the second.
      for (int pass = 0; pass < 2; pass++)
        for (int64_t i = 0; i < font->Sizes_Count; i++) {
          XyFontSize *source = font->Sizes[i];
          auto size = (int32_t)source->PixelSize;
          if (pass == 0 && size % 2 == 0 && size / 2 >= minSize)
            _AddReducedSize(font, source, size, (float)(size / 2));
          else if (pass == 1 && size % 2 == 1 && (size - 1) / 2 >= minSize)
            _AddReducedSize(font, source, size, (float)((size + 1) / 2));
        }
    }
  }
  return (int)display->Fonts_Count;
}

// Drops the X styles whose font set cannot be had and brings the kept
// ones' families and names in line with the server's names.
int _SysFontsVerify(XyDisplay *display)
{
  Display *x = _Connection(display);
  int64_t start = Y_GetMicroseconds();
  // The index moves on only when the family is kept, because a removal brings the next one to the
  // same place. The loop over the styles works the same way.
  for (int64_t f = 0; f < XyFont_Families_Count;) {
    XyFontFamily *family = XyFont_Families[f];
    XyFont *firstKept = nullptr;
    for (int64_t s = 0; s < family->Styles_Count;) {
      XyFont *font = family->Styles[s];
      // Asking for the font set loads it if need be, so this test opens fonts on the server and
      // can be slow. Styles of other displays are left alone.
      if ((font->Kind & XYFONT_XCORE) && font->Display == display && !_FontGetXFontSet(font)) {
        // The display's list holds a plain pointer to the style, so it must let go before the
        // family drops the object.
        YLst_PointerRemoveA((void ***)&display->Fonts, &display->Fonts_Count, &display->Fonts_CountAllocated, font);
        font->Family = nullptr;
        YLst_ObjectRemoveA((YObject ***)&family->Styles, &family->Styles_Count,
                           &family->Styles_CountAllocated, &font->Header);
        continue;
      }
      if (!firstKept && (font->Kind & XYFONT_XCORE))
        firstKept = font;
      s++;
    }
    std::string full;
    _XName name;
    // The first X style that was kept speaks for the whole family: foundry and family name are
    // taken from the full name of its first font.
    if (firstKept && _FirstFont(x, (XFontSet)_FontGetXFontSet(firstKept), full, nullptr) &&
        name.Parse(full.c_str())) {
      _Replace(family->Foundry, name.Foundry[0] ? name.Foundry : nullptr);
      if (!family->Header.Name || strcmp(family->Header.Name, name.Family))
        YObject_SetName(&family->Header, strdup(name.Family), 0);
    }
    // Tested after the style loop, since that loop may just have removed the last style.
    if (family->Styles_Count == 0) {
      YLst_ObjectRemoveA((YObject ***)&XyFont_Families, &XyFont_Families_Count,
                         &XyFont_Families_CountAllocated, &family->Header);
      continue;
    }
    f++;
  }
  for (int64_t i = 0; i < display->Fonts_Count; i++) {
    XyFont *font = _DisplayStyles(display)[i];
    std::string full;
    _XName name;
    if (!_FirstFont(x, (XFontSet)_FontGetXFontSet(font), full, nullptr) || !name.Parse(full.c_str()))
      continue;
    // Only a difference in case is mended, and only from a lower-case start: "bold" becomes the
    // server's "Bold", but "Bold" is not turned into "bold".
    if (font->StyleName && !strcasecmp(font->StyleName, name.Style) &&
        strcmp(font->StyleName, name.Style) && font->StyleName[0] >= 'a' &&
        font->StyleName[0] <= 'z')
      _Replace(font->StyleName, name.Style);
  }
  // From now on _XyX_SysFontsCollect answers a verifying call with the count alone, unless it is
  // forced.
  display->Flags |= XYDISPLAY_FONTS_VERIFIED;
  printf("%s() %s:%d  took %lld us\n", "_XyX_SysFontsCollect", Y_FILE_NAME, __LINE__,
         (long long)(Y_GetMicroseconds() - start));
  fflush(stdout);
  return (int)display->Fonts_Count;
}

} // namespace

// Success does not mean a font was found: a size without charsets, or one whose set can't be made,
// also returns YRES_SUCCESS. Callers must look at XFontSet.
int XyFontX_Load(void *, XyFontSize *size)
{
  if (!size || size->XFontSet)
    return YRES_NOTHING_TO_DO;
  Display *x = _Connection(size->Display);
  if (!x)
    return YRES_NO_DATA;
  if (size->CharSets_Count <= 0)
    return YRES_SUCCESS;
  // XCreateFontSet takes its base names as one comma-separated string, so charsets "a" and "b"
  // become "a,b". Entries without a name add no comma.
  std::string names;
  for (int64_t i = 0; i < size->CharSets_Count; i++)
    if (size->CharSets[i].Name) {
      if (!names.empty())
        names += ',';
      names += size->CharSets[i].Name;
    }
  size->XFontSet = _CreateFontSet(x, names.c_str());
  if (size->XFontSet)
    _XFontSetGetMetrics(size);
  return YRES_SUCCESS;
}

void _XFontSetGetMetrics(XyFontSize *size)
{
  if (!size)
    return;
  auto set = (XFontSet)size->XFontSet;
  float capDrop = 0;
  if (set) {
    XFontSetExtents *extents = XExtentsOfFontSet(set);
    // The logical extent is measured from the baseline, with y pointing down. A y of -12 and a
    // height of 16 give an ascent of 12 and a descent of 4.
    size->Ascent = (float)abs(extents->max_logical_extent.y);
    size->Descent = (float)extents->max_logical_extent.height - size->Ascent;
    size->MaxAdvance = (float)extents->max_logical_extent.width;
    XRectangle ink = {}, logical = {};
    // The letter E, flat at top and bottom, stands for the capitals. With an ascent of 12 and ink
    // 9 high the drop is 3, so CapHeight is 9.
    wchar_t capital = 0x45;
    XwcTextExtents(set, &capital, 1, &ink, &logical);
    if (ink.height)
      capDrop = fabsf(size->Ascent - (float)ink.height);
  } else {
    YDiag(YCodeYellow, "NO FONT");
  }
  size->CapHeight = size->Ascent - capDrop;
  // Comes last because everything above is in pixels of the unreduced X font. With a factor of 2,
  // an ascent of 12 becomes 6.
  if (size->AAFactor > 1) {
    size->Ascent /= size->AAFactor;
    size->CapHeight /= size->AAFactor;
    size->Descent /= size->AAFactor;
    size->MaxAdvance /= size->AAFactor;
  }
}

// Plain sizes are tried before anti-aliased ones. A native size that is already loaded wins at
// once, so a repeated call costs no server work; otherwise native sizes are loaded in turn until
// one succeeds. In a list without natives, a loaded set is used but none is loaded.
void *_FontGetXFontSet(XyFont *font)
{
  if (!font)
    return nullptr;
  for (bool antiAliased : {false, true}) {
    _XySizeList list = _XyFont_SizeList(font, antiAliased);
    bool natives = false;
    for (XyFontSize *size : list)
      if (size->Native) {
        natives = true;
        if (size->XFontSet)
          return size->XFontSet;
      }
    for (XyFontSize *size : list) {
      if (natives && size->Native)
        XyFontX_Load(nullptr, size);
      if (size->XFontSet && (size->Native || !natives))
        return size->XFontSet;
    }
  }
  return nullptr;
}

XyFontSize *_XyX_FontSizeCreate(XyDisplay *display, const char *name, float requested,
                                float scale)
{
  // The match is on the whole name as asked for, with its "X:" if it has one; requested and scale
  // play no part in it.
  if (display && name)
    for (int64_t i = 0; i < display->Fonts_Count; i++) {
      XyFont *font = _DisplayStyles(display)[i];
      for (int64_t s = 0; s < font->Sizes_Count; s++)
        if (font->Sizes[s]->Name && !strcmp(font->Sizes[s]->Name, name))
          return font->Sizes[s];
    }
  if (!name || !name[0])
    return nullptr;
  Display *x = _Connection(display);
  if (!x)
    return nullptr;
  const char *xName = !strncmp(name, "X:", 2) ? name + 2 : name;
  // From here the set belongs to this function: each way out must either free it or hand it to the
  // size.
  XFontSet set = _CreateFontSet(x, xName);
  if (!set)
    return nullptr;
  std::string full;
  int32_t pixelSize = 0;
  _XName parsed;
  // The given name may be an alias or a pattern, so family and style come from the full name of
  // the font that was really opened.
  if (!_FirstFont(x, set, full, &pixelSize) || !parsed.Parse(full.c_str())) {
    YDiagImplementMe();
    XFreeFontSet(x, set);
    return nullptr;
  }
  XyFont *font = _Style(display, parsed);
  if (!font) {
    XFreeFontSet(x, set);
    return nullptr;
  }
  XyFontFamily *family = font->Family;
  _XName current;
  // If the style already has a font set, the name of that set's first font takes precedence over
  // the newly opened one.
  if (void *styleSet = _FontGetXFontSet(font))
    if (_FirstFont(x, (XFontSet)styleSet, full, nullptr) && current.Parse(full.c_str()))
      parsed = current;
  if (family) {
    _Replace(family->Foundry, parsed.Foundry[0] ? parsed.Foundry : nullptr);
    if (!family->Header.Name || strcmp(family->Header.Name, parsed.Family))
      YObject_SetName(&family->Header, strdup(parsed.Family), 0);
  }
  _Replace(font->StyleName, parsed.Style);
  // Without a positive requested size, the font's own PIXEL_SIZE is used.
  XyFontSize *size =
      XyFont_SizeAdd(font, scale >= 1, requested > 0 ? requested : (float)pixelSize);
  if (!size) {
    XFreeFontSet(x, set);
    return nullptr;
  }
  // Must be set before XyFontX_Load, which finds the connection through it. _XyX_FontsDisplayClose
  // also uses it to pick the sizes to free.
  size->Display = display;
  // The size was loaded before, so the new set is surplus, and the size keeps its name, factor and
  // metrics.
  if (size->XFontSet) {
    XFreeFontSet(x, set);
    return size;
  }
  if (size->Native)
    XyFontX_Load(nullptr, size);
  if (size->XFontSet)
    XFreeFontSet(x, set);
  else
    size->XFontSet = set;
  size->AAFactor = scale;
  _Replace(size->Name, name);
  // Measured again even if XyFontX_Load has just done so, because AAFactor was set after that.
  _XFontSetGetMetrics(size);
  return size;
}

int _XyX_SysFontsCollect(XyDisplay *display, int verify, int force, int32_t minSize,
                         int32_t spacingMask, const char *registry, const char *encoding)
{
  if (!display)
    return 0;
  if (!verify)
    return _SysFontsCollectFromNames(display, force, minSize, spacingMask, registry, encoding);
  // Verifying works on styles already entered, so it runs only once names have been listed.
  if ((display->Flags & XYDISPLAY_FONTS_VERIFIED) && !force)
    return (int)display->Fonts_Count;
  if (!(display->Flags & XYDISPLAY_FONTNAMES_LISTED) || force) {
    int count = _SysFontsCollectFromNames(display, force, minSize, spacingMask, registry, encoding);
    YDiagImplementMe();
    return count;
  }
  return _SysFontsVerify(display);
}

// Only the width is reported; it stays untouched when there is no font.
void XyX_WTextExtents(XyFontSize *size, const int32_t *text, int32_t count, int, int32_t *,
                      int32_t *, int32_t *width)
{
  if (!size || !size->XFontSet) {
    YDiag(YCodeYellow, "NO FONT");
    return;
  }
  XRectangle ink = {}, logical = {};
  // The cast relies on wchar_t having 32 bits, as it does on Linux.
  XwcTextExtents((XFontSet)size->XFontSet, (const wchar_t *)text, count, &ink, &logical);
  float w = logical.width;
  if (size->AAFactor > 1)
    w /= size->AAFactor;
  // The cast cuts the fraction off: 45 pixels at a factor of 2 are 22.5 and come out as 22.
  if (width)
    *width = (int32_t)w;
}

void _XyX_FontSetFree(XyFontSize *size)
{
  if (!size || !size->XFontSet)
    return;
  if (Display *x = _Connection(size->Display))
    XFreeFontSet(x, (XFontSet)size->XFontSet);
  // Cleared even without a connection, so a second call does nothing.
  size->XFontSet = nullptr;
}

void _XyX_FontsDisplayClose(XyDisplay *display)
{
  if (!display)
    return;
  for (int64_t i = 0; i < display->Fonts_Count; i++) {
    XyFont *font = _DisplayStyles(display)[i];
    for (bool antiAliased : {false, true})
      for (XyFontSize *size : _XyFont_SizeList(font, antiAliased))
        if (size->Display == display) {
          // The set must be freed while size->Display is still there, as _XyX_FontSetFree gets its
          // connection from it.
          _XyX_FontSetFree(size);
          size->Display = nullptr;
        }
    font->Display = nullptr;
  }
  // Only the array goes; the styles themselves stay in their families.
  free(display->Fonts);
  display->Fonts = nullptr;
  display->Fonts_Count = display->Fonts_CountAllocated = 0;
  // With both flags gone, a later collection asks the server again.
  display->Flags &= (uint8_t)~(XYDISPLAY_FONTNAMES_LISTED | XYDISPLAY_FONTS_VERIFIED);
}
