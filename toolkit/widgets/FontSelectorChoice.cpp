// Choices in the font selector: a family, style or size picked in its
// list, the style a new family starts with, the size closest to the one
// chosen before, the anti-aliasing and bitmap-font toggles, the sample
// sentence in the chosen font, and showing a given font.
#include <stdio.h>
#include <stdlib.h>

#include "ycore/List.h"
#include "ycore/Log.h"
#include "xy/List.h"
#include "xy/Shell.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"
#include "../Private.h"
#include "FontSelectorPrivate.h"

namespace {

// The style code a family choice starts from without a current style.
constexpr int32_t _DEFAULT_STYLE_CODE = 20;
// A style code splits into a group (0x70) and a low part (0x0F), together the low seven bits. The
// default code 20 is 0x14: group 0x10, low part 4.
constexpr int32_t _LOW_SEVEN = 0x7F, _LOW_FOUR = 0x0F, _GROUP = 0x70;
constexpr int32_t _GROUP_ITALIC = 0x20, _GROUP_OBLIQUE = 0x40;
// Farther than any two sizes are apart.
constexpr int32_t _ANY_DISTANCE = 8192;

XyFontSelectorPanel *_Panel(void *closure)
{
  return (XyFontSelectorPanel *)closure;
}

// The data lives on the stack, so it is valid only during the call. The index is zero-based, one
// less than the list's own position.
void _Notify(XyFontSelectorPanel *panel, XyWidget *list, int32_t reason, int32_t index)
{
  if (!panel->Callback)
    return;
  XyFontSelectorCallbackData data = {reason, nullptr, index};
  panel->Callback(list, panel->ClientData, &data);
}

// List positions count from 1, so the 0 given for missing call data fails the range checks of the
// callers.
int32_t _Position(void *callData)
{
  return callData ? ((XyListCallbackData *)callData)->Position : 0;
}

// Among the family's styles of the group, the one whose low four bits are
// closest to the code's (the earliest of equally close ones).
XyFont *_ClosestInGroup(XyFontFamily *family, int32_t group, int32_t code)
{
  XyFont *best = nullptr;
  int32_t bestDistance = 0;
  for (int64_t i = 0; i < family->Styles_Count; i++) {
    XyFont *style = family->Styles[i];
    if ((style->StyleFlags & _GROUP) != group)
      continue;
    int32_t distance = abs((style->StyleFlags & _LOW_FOUR) - (code & _LOW_FOUR));
    // The strict comparison keeps the earlier of two equal distances. For code 0x14, styles 0x12
    // and 0x16 are both 2 away, and whichever comes first in the family is returned.
    if (!best || distance < bestDistance) {
      best = style;
      bestDistance = distance;
    }
  }
  return best;
}

// The style of a family chosen in the list that is nearest to the previous
// code: the same code, else the same group, else italic for oblique and
// oblique for italic, else the first style.
XyFont *_StyleForListChoice(XyFontFamily *family, int32_t previous)
{
  for (int64_t i = 0; i < family->Styles_Count; i++)
    if (family->Styles[i]->StyleFlags == previous)
      return family->Styles[i];
  // No style has the exact code, so the group decides before the low part. For previous 0x24 in a
  // family holding 0x14 and 0x42, group 0x20 is empty, group 0x40 is tried next and 0x42 wins,
  // although 0x14 has the same low part.
  const int32_t group = previous & _GROUP;
  if (XyFont *style = _ClosestInGroup(family, group, previous))
    return style;
  XyFont *other = nullptr;
  if (group == _GROUP_ITALIC)
    other = _ClosestInGroup(family, _GROUP_OBLIQUE, previous);
  else if (group == _GROUP_OBLIQUE)
    other = _ClosestInGroup(family, _GROUP_ITALIC, previous);
  if (other)
    return other;
  // Null is returned only for a family without styles, which is what _TakeFamily reports.
  return family->Styles_Count ? family->Styles[0] : nullptr;
}

void _NoStyles(const char *function, int line, const XyFontFamily *family)
{
  printf("%s() %s:%d  %sNo styles under Font family %s%s\n", function, Y_FILE_NAME, line,
         YCodeYellow, family->Header.Name ? family->Header.Name : "", YCodeNormal);
  fflush(stdout);
}

// The family becomes current with the style picked for it and the style
// list is refilled; a family without styles keeps the current style, with
// a message naming the caller.
void _TakeFamily(XyFontSelectorPanel *panel, XyFontFamily *family, XyFont *style,
                 const char *function, int line)
{
  // Family and style are both set before the style list is refilled, so the refill works from the
  // new pair.
  _XyFontSelector_SetFamily(panel, family);
  if (style)
    _XyFontSelector_SetStyle(panel, style);
  else
    _NoStyles(function, line, family);
  XyFontSelectorPanel_StyleListUpdate(panel);
}

// What follows a new current style: anti-aliasing support, the closest
// size, the size list and the sample.
void _AfterStyle(XyFontSelectorPanel *panel)
{
  // This must come first: it may switch anti-aliasing, and that decides which of the style's two
  // size lists the closest size, the size list and the sample are taken from.
  _CheckAASupport(panel);
  if (panel->CurrentStyle)
    _XyFontSelector_TakeClosestSize(panel);
  if (panel->ShowFontSizes)
    XyFontSelectorPanel_SizeListUpdate(panel);
  _UpdateFontSample(panel);
}

} // namespace

// Code 0 first looks for a style whose code is exactly 0, from the front. Otherwise only the low
// seven bits count and the search runs from the back, so the last match wins: code 0x94 matches a
// style 0x14. With no match the first style is returned, or null if there are none.
XyFont *_XyFontSelector_StyleForCode(XyFontFamily *family, int32_t code)
{
  if (code == 0)
    for (int64_t i = 0; i < family->Styles_Count; i++)
      if (family->Styles[i]->StyleFlags == 0)
        return family->Styles[i];
  for (int64_t i = family->Styles_Count - 1; i >= 0; i--)
    if ((family->Styles[i]->StyleFlags & _LOW_SEVEN) == (code & _LOW_SEVEN))
      return family->Styles[i];
  return family->Styles_Count ? family->Styles[0] : nullptr;
}

// The one place that chooses between the anti-aliased and the plain sizes. The array stays the
// style's own and must not be freed by the caller; without a current style it is null with a count
// of 0.
int64_t _XyFontSelector_Sizes(XyFontSelectorPanel *panel, XyFontSize ***sizes)
{
  XyFont *style = panel->CurrentStyle;
  if (!style) {
    *sizes = nullptr;
    return 0;
  }
  *sizes = panel->AntiAliasing ? style->AASizes : style->Sizes;
  return panel->AntiAliasing ? style->AASizes_Count : style->Sizes_Count;
}

// Needs a current style, which the callers check. When no size is found, CurrentSize stays as it
// was.
void _XyFontSelector_TakeClosestSize(XyFontSelectorPanel *panel)
{
  if (XyFontSize *size = XyFont_FindClosestSize(panel->CurrentStyle, (int32_t)panel->CurrentSize,
                                                _ANY_DISTANCE, panel->AntiAliasing, 0))
    panel->CurrentSize = size->PixelSize;
}

void _XyFontSelector_TakeFirstPlainStyle(XyFontSelectorPanel *panel, XyFontFamily *family)
{
  // Clearing first means that a null family, or one without a style of code 0, ends with no
  // current style instead of the previous one.
  _XyFontSelector_SetStyle(panel, nullptr);
  for (int64_t i = 0; family && i < family->Styles_Count; i++)
    if (family->Styles[i]->StyleFlags == 0) {
      _XyFontSelector_SetStyle(panel, family->Styles[i]);
      return;
    }
}

// Looks for an exact PixelSize in the list of the current anti-aliasing mode. The result is null
// when CurrentSize is not in that list, for instance when it was only ever a size of the other
// mode.
XyFontSize *XyFontSelectorPanel_CurrentFontSize(XyFontSelectorPanel *panel)
{
  if (!panel)
    return nullptr;
  XyFontSize **sizes = nullptr;
  int64_t count = _XyFontSelector_Sizes(panel, &sizes);
  for (int64_t i = 0; i < count; i++)
    if (sizes[i]->PixelSize == panel->CurrentSize)
      return sizes[i];
  return nullptr;
}

// The programmatic counterpart of _CB_FontFamily: it sends no notification and leaves CurrentSize
// and the sample alone. Choosing the current family again does nothing.
void XyFontSelectorPanel_SetFontFaimly(XyFontSelectorPanel *panel, XyFontFamily *family)
{
  if (!panel || !family || family == panel->CurrentFamily)
    return;
  // The old style's code is read before _TakeFamily replaces the style. Without a current style, 0
  // asks for a plain one, where a choice in the list starts from _DEFAULT_STYLE_CODE.
  int32_t previous = panel->CurrentStyle ? panel->CurrentStyle->StyleFlags : 0;
  _TakeFamily(panel, family, _XyFontSelector_StyleForCode(family, previous), __func__,
              __LINE__);
  if (panel->ShowFontSizes)
    XyFontSelectorPanel_SizeListUpdate(panel);
}

void _CB_FontFamily(XyWidget *list, void *closure, void *callData)
{
  XyFontSelectorPanel *panel = _Panel(closure);
  // A rebuild request is not a choice, so it is dealt with before the position is looked at.
  if (callData && ((XyListCallbackData *)callData)->Reason == XYCR_LIST_ITEMS_REBUILD) {
    XyFontSelectorPanel_FaimlyListUpdate(panel, panel->BitmapFontsShow, 1);
    return;
  }
  int32_t position = _Position(callData);
  if (!panel->Callback || position < 1 || position > panel->Families_Count)
    return;
  XyFontFamily *family = panel->Families[position - 1];
  if (family == panel->CurrentFamily)
    return;
  int32_t previous = panel->CurrentStyle ? panel->CurrentStyle->StyleFlags : _DEFAULT_STYLE_CODE;
  _TakeFamily(panel, family, _StyleForListChoice(family, previous), __func__, __LINE__);
  // Size and sample are settled before the client is told, so its callback sees the final state.
  _AfterStyle(panel);
  _Notify(panel, list, XYCR_FONT_FAMILY, position - 1);
}

void _CB_ChooseFontStyle(XyWidget *list, void *closure, void *callData)
{
  XyFontSelectorPanel *panel = _Panel(closure);
  XyFontFamily *family = panel->CurrentFamily;
  int32_t position = _Position(callData);
  if (!family || position < 1 || position > family->Styles_Count)
    return;
  XyFont *style = family->Styles[position - 1];
  if (style == panel->CurrentStyle)
    return;
  _XyFontSelector_SetStyle(panel, style);
  // Here the client is told before _AfterStyle runs, so any change of size made there comes after
  // the callback.
  _Notify(panel, list, XYCR_FONT_STYLE, position - 1);
  _AfterStyle(panel);
}

void _CB_ChooseFontSize(XyWidget *list, void *closure, void *callData)
{
  XyFontSelectorPanel *panel = _Panel(closure);
  // The position refers to the rows of the list for the current mode, so the sizes are fetched in
  // the same way as when that list is filled from _XyFontSelector_Sizes.
  XyFontSize **sizes = nullptr;
  int64_t count = _XyFontSelector_Sizes(panel, &sizes);
  int32_t position = _Position(callData);
  if (position < 1 || position > count)
    return;
  XyFontSize *size = sizes[position - 1];
  // Sizes are compared by pixel size, not by pointer, so picking an equal size causes neither a
  // redraw nor a notification.
  if (size->PixelSize == panel->CurrentSize)
    return;
  panel->CurrentSize = size->PixelSize;
  _UpdateFontSample(panel);
  _Notify(panel, list, XYCR_FONT_SIZE, position - 1);
}

void _CB_ShowBitmapFonts(XyWidget *, void *closure, void *callData)
{
  XyFontSelectorPanel *panel = _Panel(closure);
  int state = callData ? ((XyToggleButtonCallbackData *)callData)->State : 0;
  XyFontSelectorPanel_FaimlyListUpdate(panel, state, 0);
  // A bitmap style that is no longer listed gives way to the first family.
  if (panel->CurrentFamily && panel->CurrentStyle &&
      !(panel->CurrentStyle->Kind & XYFONT_SCALABLE) && XyFont_Families_Count > 0) {
    XyFontSelectorPanel_SetFontFaimly(panel, XyFont_Families[0]);
    XyList_SelectItemByIndex(panel->FamilyList, 0);
    XyFontSelectorPanel_StyleListUpdate(panel);
    XyFontSelectorPanel_SizeListUpdate(panel);
  }
}

void _CB_AntiAliasing(XyWidget *, void *closure, void *callData)
{
  XyFontSelectorPanel *panel = _Panel(closure);
  uint8_t state = callData ? (uint8_t)(((XyToggleButtonCallbackData *)callData)->State != 0) : 0;
  // Both fields record the user's choice; missing call data counts as off. The mode must change
  // before the closest size is taken, since the new mode may not offer the current pixel size.
  panel->AntiAliasing = panel->UserAntiAliasing = state;
  if (panel->CurrentStyle)
    _XyFontSelector_TakeClosestSize(panel);
  XyFontSelectorPanel_SizeListUpdate(panel);
  _UpdateFontSample(panel);
}

void _CheckAASupport(XyFontSelectorPanel *panel)
{
  XyFont *style = panel->CurrentStyle;
  if (!style)
    return;
  XyWidget *toggle = panel->AntiAliasingToggle;
  if (style->AASizes_Count == 0) {
    if (toggle) {
      Xy_SetSensitive(toggle, 0);
      XyToggleButton_SetState(toggle, 0, 0);
    }
    // With no anti-aliased sizes, leaving the mode on would make _XyFontSelector_Sizes return an
    // empty list; turning it off makes the plain sizes available.
    panel->AntiAliasing = 0;
    return;
  }
  if (toggle)
    Xy_SetSensitive(toggle, 1);
  // Back on only when the user's last word was to turn it off: the toggle's
  // callback records the choice.
  if (!panel->AntiAliasing && panel->UserAntiAliasing == 0) {
    if (toggle)
      XyToggleButton_SetState(toggle, 1, 1);
    if (!panel->AntiAliasing)
      panel->AntiAliasing = panel->UserAntiAliasing = 1;
  }
}

// The sample keeps its previous font when there is no label, no style, no font list entry to
// replace, or no size matching CurrentSize.
void _UpdateFontSample(XyFontSelectorPanel *panel)
{
  XyFontList *fonts = panel->SampleFontList;
  if (!panel->SampleLabel || !panel->CurrentStyle || !fonts || fonts->Count < 1)
    return;
  XyFontSize *size = XyFontSelectorPanel_CurrentFontSize(panel);
  if (!size)
    return;
  XyFont_Load(panel->CurrentStyle, size);
  XyFontListEntry *entry = fonts->Entries[0];
  // The new reference is taken before the old one is released. If the entry already holds this
  // same size, the other order could drop its last reference while it is still needed.
  size->Header.RefCnt++;
  _XyReleaseHeld(&entry->FontSize);
  entry->FontSize = size;
  // The label is handed the same list pointer as before; the raised count is what shows that its
  // contents changed.
  fonts->ChangeCount++;
  Xy_SetValuesVa(panel->SampleLabel, XyN(FontList), _XyArgWord(fonts), nullptr);
}

// Brings fields, lists and sample in line with a given font without calling the client. Either
// argument may be null: a size alone supplies its own style, and a style alone keeps CurrentSize
// and the anti-aliasing mode.
void XyFontSelectorPanel_Update(XyFontSelectorPanel *panel, XyFont *style, XyFontSize *size)
{
  if (!panel)
    return;
  if (size)
    panel->CurrentSize = size->PixelSize;
  if (!style && size)
    style = size->Font;
  if (!style)
    return;
  if (style->Family && style->Family != panel->CurrentFamily) {
    _XyFontSelector_SetFamily(panel, style->Family);
    XyFontSelectorPanel_StyleListUpdate(panel);
  }
  if (!style->Family) {
    printf("%s() %s:%d  %sLFontFamily is NULL%s  %p %p\n", __func__, Y_FILE_NAME, __LINE__,
           YCodeYellow, YCodeNormal, (void *)style, (void *)size);
    fflush(stdout);
    return;
  }
  if (size) {
    // A factor of 1.0 or more marks an anti-aliased size. The mode is set before the size list is
    // refilled and the sample drawn, as both depend on it.
    panel->AntiAliasing = size->AAFactor >= 1.0f;
    if (XyWidget *toggle = panel->AntiAliasingToggle) {
      XyToggleButton_SetState(toggle, panel->AntiAliasing, 0);
      Xy_SetSensitive(toggle, style->AASizes_Count > 0);
    }
  }
  if (style != panel->CurrentStyle) {
    _XyFontSelector_SetStyle(panel, style);
    if (panel->SizeList)
      XyFontSelectorPanel_SizeListUpdate(panel);
  }
  XyFontFamily *family = style->Family;
  // Rows are zero-based here, and a negative result means that the item is not in the array, in
  // which case that list's selection is left unchanged.
  int64_t row =
      YLst_PointerGetIndex((void *const *)panel->Families, panel->Families_Count, family);
  if (row >= 0)
    XyList_SelectItemByIndex(panel->FamilyList, (int32_t)row);
  row = YLst_PointerGetIndex((void *const *)family->Styles, family->Styles_Count, style);
  if (row >= 0)
    XyList_SelectItemByIndex(panel->StyleList, (int32_t)row);
  if (panel->SizeList && size) {
    row = YLst_PointerGetIndex((void *const *)style->Sizes, style->Sizes_Count, size);
    // The size belongs to only one of the style's two arrays as a rule, so the anti-aliased one is
    // searched when the plain one does not hold it.
    if (row < 0)
      row = YLst_PointerGetIndex((void *const *)style->AASizes, style->AASizes_Count, size);
    if (row >= 0)
      XyList_SelectItemByIndex(panel->SizeList, (int32_t)row);
  }
  _UpdateFontSample(panel);
}
