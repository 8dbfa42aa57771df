// Filling the font selector's lists: loading the fonts in steps with a
// progress text, the family list (sample pictures, else names), the style
// list of the current family and the size list of the current style.
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "xy/List.h"
#include "xy/String.h"
#include "../Private.h"
#include "FontSelectorPrivate.h"

namespace {

// A family's representative style is its style for this code: the last
// whose code has 21 in its low seven bits, else the first.
constexpr int32_t _REPRESENTATIVE_CODE = 21;

YpImage *_Held(YObject *image)
{
  if (image)
    image->RefCnt++;
  return (YpImage *)image;
}

// The rows replace the list's items (the list takes its own references);
// the descriptors are freed.
void _SetRows(XyWidget *list, std::vector<XyListItem> &rows)
{
  if (list)
    XyList_SetItems(list, rows.data(), (int32_t)rows.size(), 0, 0);
  for (XyListItem &row : rows) {
    XyString_Free(row.String);
    _XyReleaseHeld(&row.Image);
    _XyReleaseHeld(&row.SecondImage);
  }
  rows.clear();
}

// A size is native when it is drawn from a font of its own size: for the
// sizes drawn reduced from a larger X font, when that font's size is a
// native X-core size of the style.
bool _Native(XyFont *style, XyFontSize *size)
{
  if (size->AAFactor <= 1.0f)
    return size->Native != 0;
  for (int64_t i = 0; i < style->Sizes_Count; i++)
    if (style->Sizes[i]->Native && style->Sizes[i]->PixelSize == (float)size->NativeXSize)
      return true;
  return false;
}

} // namespace

int XyFontSelectorPanel_LoadFonts(XyFontSelectorPanel *panel, XyDisplay *display)
{
  if (!panel)
    return YRES_NO_DATA;
  _XyFontSelector_Progress(panel, "Loading portable fonts", 10);
  _XyFontSelector_Progress(panel, "Loading system fonts", 5);
  if (panel->BitmapFontsEnabled && display && !(display->Flags & XYDISPLAY_FONTS_VERIFIED))
    Xy_SysFontsCollect(display, 1, 0, (int32_t)XyFont_FontSizeMin, 0, nullptr, nullptr);
  _XyFontSelector_Progress(panel, "Sorting", 5);
  XyFont_SortFonts(XyFont_Families, XyFont_Families_Count);
  if (XyFont_Families_Count == 0)
    return YRES_NO_DATA;
  if (!panel->CurrentFamily) {
    XyFontFamily *first = XyFont_Families[0];
    if (first->Styles_Count > 0) {
      _XyFontSelector_SetFamily(panel, first);
      _XyFontSelector_TakeFirstPlainStyle(panel, first);
    }
  }
  _XyFontSelector_Progress(panel, "Rendering Font samples", 5);
  _XyFontSelector_RenderSamples(panel, display);
  return YRES_SUCCESS;
}

int XyFontSelectorPanel_FaimlyListUpdate(XyFontSelectorPanel *panel, int showBitmapFonts,
                                         int recolor)
{
  if (!panel)
    return YRES_NO_DATA;
  XyDisplay *display = panel->FamilyList ? panel->FamilyList->Display : nullptr;
  XyFont_CollectFonts(display, panel->BitmapFontsEnabled, 0);
  panel->BitmapFontsShow = (uint8_t)(showBitmapFonts != 0);
  if (recolor)
    _FontSamplesRenderFromGray(panel->FontFamilyNameSize);
  free(panel->Families);
  panel->Families = nullptr;
  panel->Families_Count = panel->Families_CountAllocated = 0;
  if (XyFont_Families_Count == 0) {
    if (panel->FamilyList)
      XyList_SetItems(panel->FamilyList, nullptr, 0, 0, 0);
    return YRES_NO_DATA;
  }
  YDiag(YCodeGreen, "GREEN%s", YCodeNormal);

  std::vector<XyListItem> rows;
  for (int64_t f = 0; f < XyFont_Families_Count; f++) {
    XyFontFamily *family = XyFont_Families[f];
    XyFont *style = _XyFontSelector_StyleForCode(family, _REPRESENTATIVE_CODE);
    if (!style)
      continue;
    XyFontSize *size = _XyFontSelector_SampleSize(style, panel->FontFamilyNameSize);
    if (!size || (!panel->BitmapFontsShow && !(style->Kind & XYFONT_SCALABLE)))
      continue;
    XyListItem row = {};
    if (size->NormalSample && size->SelectedSample) {
      row.Image = _Held(size->NormalSample);
      row.SecondImage = _Held(size->SelectedSample);
    } else {
      char text[512];
      _XyFontSelector_SampleText(family, text, sizeof text);
      row.String = XyString_SimpleNew(text);
    }
    row.Selected = family == panel->CurrentFamily;
    rows.push_back(row);
    YLst_PointerAddA((void ***)&panel->Families, &panel->Families_Count,
                     &panel->Families_CountAllocated, 32, family);
  }
  _SetRows(panel->FamilyList, rows);

  if (!panel->CurrentFamily && panel->Families_Count > 0) {
    _XyFontSelector_SetFamily(panel, panel->Families[0]);
    _XyFontSelector_TakeFirstPlainStyle(panel, panel->Families[0]);
  }
  return YRES_SUCCESS;
}

void XyFontSelectorPanel_StyleListUpdate(XyFontSelectorPanel *panel)
{
  if (!panel || !panel->StyleList)
    return;
  std::vector<XyListItem> rows;
  if (XyFontFamily *family = panel->CurrentFamily)
    for (int64_t i = 0; i < family->Styles_Count; i++) {
      XyFont *style = family->Styles[i];
      XyListItem row = {};
      row.String = XyString_SimpleNew(style->StyleName ? style->StyleName : "");
      row.Selected = style == panel->CurrentStyle;
      rows.push_back(row);
    }
  _SetRows(panel->StyleList, rows);
}

void XyFontSelectorPanel_SizeListUpdate(XyFontSelectorPanel *panel)
{
  if (!panel || !panel->SizeList)
    return;
  std::vector<XyListItem> rows;
  XyFontSize **sizes = nullptr;
  int64_t count = panel->CurrentFamily ? _XyFontSelector_Sizes(panel, &sizes) : 0;
  for (int64_t i = 0; i < count; i++) {
    XyFontSize *size = sizes[i];
    char text[32];
    snprintf(text, sizeof text, "% 4.1f", (double)size->PixelSize);
    XyListItem row = {};
    row.String = _Native(panel->CurrentStyle, size)
                     ? XyString_New(text, XyFontBOLD)
                     : XyString_SimpleNew(text);
    row.Selected = size->PixelSize == panel->CurrentSize;
    rows.push_back(row);
  }
  _SetRows(panel->SizeList, rows);
}
