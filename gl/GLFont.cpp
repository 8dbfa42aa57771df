// The one GL font of the 3D and schematics views: the "SchematicsFont"
// preference, else a list of common families, else a search of the scanned
// families, loaded as GL display lists; the preference then names the font
// in use.
#include "xy/App.h"
#include "xy/Font.h"
#include "xy/GL.h"
#include "y3d/Basics.h"
#include "yapp/Prefs.h"
#include "ygl/GPU.h"
#include "ygl/GPUContext.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

XyFontSize *Y3dp_SchematicsFontSize = nullptr;

namespace {

XyDisplay *_Display(void)
{
  return Xy_Displays_Count > 0 ? Xy_Displays[0] : nullptr;
}

// 24 pixels when the views are drawn super-sampled into frame buffers.
int32_t _PixelSize(void)
{
  return (Yp_GPUInfo.CapsA & YPGPU_A_FRAMEBUFFER_OBJECT) ? 24 : 12;
}

// The size of a style at the wanted pixel size: scalable ones by name (their
// own name, or their X core name), bitmap ones at the closest size.
XyFontSize *_SizeOf(XyFont *font, int32_t pixels, bool xName)
{
  if (!(font->Kind & XYFONT_SCALABLE))
    return XyFont_FindClosestSize(font, pixels, 12, 0, 1);
  char name[1024] = "";
  if (xName)
    XyFont_GetXName(font, nullptr, name);
  else
    XyFont_GetNameBySize(font, pixels, 0, name, sizeof name);
  return name[0] ? XyFontSize_New(font->Display ? font->Display : _Display(), name, nullptr, 0)
                 : nullptr;
}

bool _Proportional(const XyFont *font)
{
  return !(font->Spacing & (XYFONT_MONOSPACED | XYFONT_CHARCELL));
}

// Whether a style passes one of the seven tests of the scan, in their order.
bool _Matches(int test, const XyFontFamily *family, const XyFont *font, const char *wantedFamily,
              const char *wantedStyle)
{
  bool sameFamily = family->Header.Name && !strcasecmp(family->Header.Name, wantedFamily);
  int32_t style = font->StyleFlags;
  switch (test) {
  case 0:
    return sameFamily && font->StyleName && !strcasecmp(font->StyleName, wantedStyle);
  case 1:
    return sameFamily && style == 21;
  case 2:
    return sameFamily;
  case 3:
    return _Proportional(font) && style == 21;
  case 4:
    return _Proportional(font) && style >= 16 && style <= 31;
  case 5:
    return _Proportional(font);
  default:
    return true;
  }
}

// Fourteen passes over the scanned families: seven tests, first naming
// scalable styles by their own names, then by their X core names. A pass
// that finds a style but cannot open it gives way to the next.
XyFontSize *_SearchFamilies(const char *preference, int32_t pixels)
{
  char foundry[64] = "", family[64] = "", style[2048] = "";
  XyFontNameInfo info = {};
  XyFont_ParseFontName(preference ? preference : "", foundry, family, style, &info);
  for (int pass = 0; pass < 14; pass++) {
    int test = pass % 7;
    XyFont *found = nullptr;
    for (int64_t f = 0; f < XyFont_Families_Count && !found; f++) {
      XyFontFamily *candidate = XyFont_Families[f];
      for (int64_t s = 0; s < candidate->Styles_Count && !found; s++)
        if (_Matches(test, candidate, candidate->Styles[s], family, style))
          found = candidate->Styles[s];
    }
    if (XyFontSize *size = found ? _SizeOf(found, pixels, pass >= 7) : nullptr)
      return size;
  }
  return nullptr;
}

XyFontSize *_Choose(void)
{
  XyDisplay *display = _Display();
  const char *preference = Y3dp_Prefs.SchematicsFont;
  if (preference)
    if (XyFontSize *size = XyFontSize_New(display, preference, nullptr, 0))
      return size;
  static const char *const families[] = {
      "--Helvetica-Regular",        "--Droid Sans-Regular", "--DejaVu Sans-Regular",
      "--Arial Unicode MS-Regular", "--Arial-Regular",      "--FreeSans-Regular",
      "--Liberation Sans-Regular",  "--Ubuntu-Regular"};
  int32_t pixels = _PixelSize();
  for (const char *family : families) {
    char name[256];
    snprintf(name, sizeof name, "%s-%d", family, pixels);
    if (XyFontSize *size = XyFontSize_New(display, name, nullptr, 0))
      return size;
  }
  if (XyFontSize *size = _SearchFamilies(preference, pixels))
    return size;
  if (XyFontSize *size = XyFontSize_New(display, "X:variable", nullptr, 0))
    return size;
  return XyFontSize_New(display, "X:*", nullptr, 1);
}

bool _LoadedForGL(const XyFontSize *size)
{
  return size->GLData && ((XyGLFontSizeData *)size->GLData)->ListBase >= 0;
}

} // namespace

void Y3dGL_FontInit(void)
{
  if (!Y3dp_SchematicsFontSize) {
    XyFontSize *size = _Choose();
    if (!size) {
      App_Log(2, "Initializing",
              "Could not open font '%s' for Schematics views. Check HOME/.yolvane/YOLVANE-3D",
              Y3dp_Prefs.SchematicsFont ? Y3dp_Prefs.SchematicsFont : "");
      return;
    }
    size->Header.RefCnt++;
    Y3dp_SchematicsFontSize = size;
  }
  XyFontSize *size = Y3dp_SchematicsFontSize;
  if (!_LoadedForGL(size)) {
    if (size->Font && !size->Font->Face && !size->XFontSet)
      XyFont_Load(size->Font, size);
    XyGL_LoadFontSize(size);
  }
  if (const char *name = XyFontSize_GetName(size)) {
    char *copy = strdup(name);
    free(Y3dp_Prefs.SchematicsFont);
    Y3dp_Prefs.SchematicsFont = copy;
  }
}

void Y3dGL_FontFree(void)
{
  XyFontSize *size = Y3dp_SchematicsFontSize;
  Y3dp_SchematicsFontSize = nullptr;
  if (size)
    _Y_Delete(&size->Header);
}
