// The font selector panel: its record with the options read by name, the
// widgets built into the parent (toggles, progress text, headed lists and
// the sample sentence), and the record's references on the current family
// and style.
#include <stdio.h>
#include <string.h>

#include <vector>

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "xy/Color.h"
#include "xy/Label.h"
#include "xy/List.h"
#include "xy/Matrix.h"
#include "xy/ScrolledWindow.h"
#include "xy/String.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"
#include "../Private.h"
#include "FontSelectorPrivate.h"

namespace {

constexpr int _SHADOW_ETCHED = 240;
constexpr int _SHRINK_WRAP = 2;
// Rows moved by one wheel step in the family list.
constexpr int32_t _WHEEL_ROWS = 3;

const char _TipBitmapFonts[] =
    "Show bitmap fonts. These fonts are not as high quality, and they may have limited "
    "resolutions,\nbut drawing text with them may be faster on older systems.\nThey are "
    "supported also, because your favorite font may only be available in this format.";
const char _TipAntiAliasing[] =
    "Use anti-aliasing with this font, for a smoother appearance. Scaleable fonts always "
    "support this well. It is also supported for\nbitmap fonts, but it requires a high-enough "
    "resolution bitmap (higher than the requested pixel size), and it may be slower.";
const char _SampleSentence[] = "The quick, brown fox jumps over the lazy dog.";

uint64_t _Word(const void *p)
{
  return _XyArgWord(p);
}

// Taking the pairs as a vector lets each call write them as a braced list, and the count passed on
// is the list's own length.
XyWidget *_Managed(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                   std::vector<XyArg> args)
{
  return XyWidget_ManagedNew(name, cls, parent, args.data(), (uint32_t)args.size());
}

// Reads the (name, value) options; a later pair of a name wins.
void _ReadOptions(XyFontSelectorPanel *panel, const XyArg *options, uint32_t count,
                  uint8_t *createTop)
{
  // A null options pointer reads nothing, whatever the count says.
  for (uint32_t i = 0; options && i < count; i++) {
    const char *name = options[i].Name;
    // Values are narrowed to their fields: the flags keep only the low byte, so 256 would read as
    // 0. A FontFamilyNameSize of zero or less is passed over and the earlier size stays.
    const uint64_t value = options[i].Value;
    // Names are matched by address, not by text, so callers must pass the XyN constants
    // themselves. A name that matches none of them is ignored.
    if (name == XyN(Orientation))
      panel->Orientation = (uint8_t)value;
    else if (name == XyN(ShowFontSizes))
      panel->ShowFontSizes = (uint8_t)value;
    else if (name == XyN(BitmapFontsEnabled))
      panel->BitmapFontsEnabled = (uint8_t)value;
    else if (name == XyN(BitmapFontsShow))
      panel->BitmapFontsShow = (uint8_t)value;
    else if (name == XyN(FontFamilyNameSize) && (int32_t)value > 0)
      panel->FontFamilyNameSize = (int32_t)value;
    else if (name == XyN(CreateTopMatrix))
      *createTop = (uint8_t)value;
  }
}

// The toggles, progress label, folder matrix with its headings and the
// sample label; the folder matrix, which parents the lists.
XyWidget *_BuildUpper(XyFontSelectorPanel *panel, XyWidget *parent)
{
  // Parents the toggle row, the folder matrix and the sample label, which are made in that order.
  XyWidget *top = _Managed("FontsTopMatrixW", XyMatrixWidget_class, parent,
                           {{XyN(ShadowThickness), 0}, {XyN(Orientation), XYMATRIX_VERTICAL},
                            {XyN(SpacingX), 4}});
  XyWidget *row = _Managed("FontsHMatrixW", XyMatrixWidget_class, top,
                           {{XyN(ShadowThickness), 0}, {XyN(Orientation), XYMATRIX_HORIZONTAL},
                            {XyN(SpacingX), 8}, {XyN(SpacingTop), 6}, {XyN(SpacingBottom), 6},
                            {XyN(ResizableY), 0}});
  // The toggle starts from the flag in the record, so the options must have been read before the
  // widgets are built.
  panel->BitmapFontsToggle = _Managed(
      "Bitmap fonts", XyToggleButton_class, row,
      {{XyN(SpacingLeft), 6}, {XyN(ShadowThickness), 0}, {XyN(HighlightThickness), 0},
       {XyN(Set), panel->BitmapFontsShow}, {XyN(ResizableX), 0}, {XyN(ResizableY), 0},
       {XyN(TipString8), _Word(_TipBitmapFonts)}});
  // The callbacks keep the address of the panel record, so the record must stay in place for as
  // long as the widgets can call back.
  XyAddCallback(panel->BitmapFontsToggle, XyN(ValueChangedCallback), _CB_ShowBitmapFonts, panel);
  panel->AntiAliasingToggle = _Managed(
      "Anti-aliasing", XyToggleButton_class, row,
      {{XyN(SpacingLeft), 4}, {XyN(ShadowThickness), 0}, {XyN(HighlightThickness), 0},
       {XyN(Set), panel->AntiAliasing}, {XyN(ResizableX), 0}, {XyN(ResizableY), 0},
       {XyN(TipString8), _Word(_TipAntiAliasing)}});
  XyAddCallback(panel->AntiAliasingToggle, XyN(ValueChangedCallback), _CB_AntiAliasing, panel);
  // Starts empty; _XyFontSelector_Progress sets its text later, and the shrink-wrap policy fits
  // its width to each text.
  panel->ProgressLabel = _Managed("", XyLabelWidget_class, row,
                                  {{XyN(SpacingLeft), 4}, {XyN(SpacingRight), 6},
                                   {XyN(SelfResizePolicyX), _SHRINK_WRAP},
                                   {XyN(LabelAlignmentX), 1}, {XyN(ResizableY), 0}});
  // One column for each list: three with font sizes, else two. This count, the headings below and
  // the lists made by _BuildLists all depend on ShowFontSizes and must change together.
  panel->FolderMatrix = _Managed(
      "FontFolderTopMatrixW", XyMatrixWidget_class, top,
      {{XyN(SpacingX), 6}, {XyN(SpacingY), 4}, {XyN(MarginSizeX), 4}, {XyN(MarginSizeY), 4},
       {XyN(Columns), panel->ShowFontSizes ? 3u : 2u}, {XyN(ShadowType), _SHADOW_ETCHED},
       {XyN(Orientation), panel->Orientation}, {XyN(AdjustEntrySizesX), 1}});
  for (const char *heading : {"Font family", "Style", "Size"}) {
    // Without a size list its heading is left out too, so that the headings still match the two
    // columns.
    if (!strcmp(heading, "Size") && !panel->ShowFontSizes)
      continue;
    _Managed(heading, XyLabelWidget_class, panel->FolderMatrix,
             {{XyN(MarginSizeY), 0}, {XyN(SpacingRight), 4}, {XyN(ResizableX), 0},
              {XyN(AlignmentX), 0}, {XyN(ResizableY), 0}});
  }
  panel->SampleLabel = _Managed(
      "FontSampleLabelW", XyLabelWidget_class, top,
      {{XyN(ShadowType), _SHADOW_ETCHED}, {XyN(ShadowThickness), 1}, {XyN(SpacingLeft), 6},
       {XyN(SpacingRight), 6}, {XyN(SpacingTop), 6}, {XyN(SpacingBottom), 6},
       {XyN(MarginSizeX), 6}, {XyN(MarginSizeY), 6},
       {XyN(ForegroundColorPtr), _Word(&Xy_ForegroundRGBAiColor)},
       {XyN(BackgroundColorPtr), _Word(&Xy_ListBackgroundRGBAiColor)},
       {XyN(FontList), _Word(panel->SampleFontList)}, {XyN(SelfResizePolicyX), _SHRINK_WRAP},
       {XyN(SelfResizePolicyY), _SHRINK_WRAP}, {XyN(ResizableY), 0}});
  if (panel->SampleLabel) {
    XyString *sentence = XyString_SimpleNew(_SampleSentence);
    Xy_SetValuesVa(panel->SampleLabel, XyN(LabelString), _Word(sentence), nullptr);
    XyString_Free(sentence);
  }
  // Null when the matrix could not be made; XyFontSelectorPanel_New then puts the lists straight
  // into the caller's parent.
  return panel->FolderMatrix;
}

// A list of the panel's look with its scrolled window; `background` is its
// colour while it is made, `extra` pairs follow the shared ones.
XyWidget *_NewList(XyWidget *parent, const char *name, const YcRGBAiColor *background,
                   int32_t visibleItems, std::vector<XyArg> extra)
{
  std::vector<XyArg> args = {
      {XyN(BackgroundColorPtr), _Word(background)},
      {XyN(ForegroundColorPtr), _Word(&Xy_ForegroundRGBAiColor)},
      {XyN(ScrollBarBackgroundColorPtr), _Word(&Xy_ListBackgroundRGBAiColor)},
      {XyN(ScrollBarTroughColorPtr), _Word(&Xy_ListBackgroundRGBAiColor)},
      {XyN(SliderColorPtr), _Word(&Xy_ScrollbarSliderRGBAiColor)},
      {XyN(ShadowThickness), 1},
      {XyN(ShadowType), _SHADOW_ETCHED},
      {XyN(WorkAreaShadowThickness), 0},
      {XyN(SelectionPolicy), XYLIST_SINGLE},
      {XyN(ScrollBarDisplayPolicyX), XYSCROLLBAR_AS_NEEDED},
      {XyN(ScrollBarDisplayPolicyY), XYSCROLLBAR_ALWAYS},
      {XyN(VisibleItemCount), (uint64_t)visibleItems},
      {XyN(Spacing), 0},
      {XyN(ItemHighlightColorPtr), _Word(&Xy_ListItemHighlightRGBAiColor)},
      {XyN(AlignStringBeginnings), 0},
      {XyN(SelfResizePolicyX), _SHRINK_WRAP},
      {XyN(SelfResizePolicyY), 0}};
  // The shared pairs stay first and the extra ones follow. Only the style list passes any, and
  // only in the vertical orientation.
  args.insert(args.end(), extra.begin(), extra.end());
  // The result is the list itself, not the scrolled window around it, which is reached through the
  // list's Parent. The list is left for _FinishList to manage.
  return XyScrolledList_New(parent, name, args.data(), (uint32_t)args.size());
}

// The later settings the lists share, then managing.
void _FinishList(XyWidget *list, std::vector<XyArg> args)
{
  if (!list)
    return;
  // The style and size lists are made with Xy_BackgroundRGBAiColor; from here on they have the
  // same list background as the family list.
  args.push_back({XyN(BackgroundColorPtr), _Word(&Xy_ListBackgroundRGBAiColor)});
  args.push_back({XyN(MarginSizeX), 0});
  args.push_back({XyN(MarginSizeY), 0});
  Xy_SetValues(list, args.data(), (uint32_t)args.size());
  XyWidget_Manage(list);
}

// The lists are made in the order of the headings: family, style, size. A list that could not be
// made leaves its field null, and the others are still built.
void _BuildLists(XyFontSelectorPanel *panel, XyWidget *parent)
{
  XyWidget *families = _NewList(parent, "FontFamilyListW", &Xy_ListBackgroundRGBAiColor, 10, {});
  panel->FamilyList = families;
  if (families) {
    XyAddCallback(families, XyN(DefaultActionCallback), _CB_FontFamily, panel);
    // The same callback serves a chosen row and a rebuild of the items, so _CB_FontFamily has to
    // cope with both.
    XyAddCallback(families, XyN(ItemsRebuildCallback), _CB_FontFamily, panel);
    _FinishList(families, {{XyN(SpacingY), 2}});
    // One scroll step is one sample row.
    XyScrolledWindowPart *window = _XyScrolledWindow_Part(families->Parent);
    // The scroll bar is adjusted only if the window has one; otherwise its increments are left
    // alone.
    if (XyWidget *bar = window ? window->ScrollBarY : nullptr) {
      // The row height is taken as the pixel size of the samples. With the default of 16, one
      // increment is 16 and one wheel step is 3 * 16 = 48.
      const int32_t rows = panel->FontFamilyNameSize;
      Xy_SetValuesVa(bar, XyN(Increment), (uint64_t)rows, XyN(SmoothScrollSteps), (uint64_t)2,
                     XyN(ScrollWheelIncrement), (uint64_t)(_WHEEL_ROWS * rows), nullptr);
    }
  }

  std::vector<XyArg> styleExtra;
  // In the vertical orientation the style list is made not resizable in height.
  if (panel->Orientation == XYMATRIX_VERTICAL)
    styleExtra.push_back({XyN(ResizableY), 0});
  panel->StyleList = _NewList(parent, "FontStyleListW", &Xy_BackgroundRGBAiColor, 5, styleExtra);
  if (panel->StyleList) {
    XyAddCallback(panel->StyleList, XyN(DefaultActionCallback), _CB_ChooseFontStyle, panel);
    _FinishList(panel->StyleList, {{XyN(FontList), _Word(Xy_LabelFontList)}});
  }

  // Otherwise SizeList stays null, and XyFontSelectorPanel_SizeListUpdate returns without doing
  // anything.
  if (panel->ShowFontSizes) {
    panel->SizeList = _NewList(parent, "FontSizeListW", &Xy_BackgroundRGBAiColor, 5, {});
    if (panel->SizeList) {
      XyAddCallback(panel->SizeList, XyN(DefaultActionCallback), _CB_ChooseFontSize, panel);
      _FinishList(panel->SizeList, {{XyN(FontList), _Word(Xy_LabelFontList)}});
    }
  }
}

// Puts an object into a slot that owns one reference. It serves both XyFont and XyFontFamily,
// which each begin their counting in Header, and a null object just empties the slot.
template <typename T> void _Hold(T **slot, T *object)
{
  if (*slot == object)
    return;
  // The new reference is taken before the old one is released, so the new object survives even if
  // the old one was what kept it alive.
  if (object)
    object->Header.RefCnt++;
  _XyReleaseHeld(slot);
  *slot = object;
}

} // namespace

// Overwrites the whole record without releasing what it held, so a panel already in use must first
// go through _XyFontSelectorPanel_FreeContents. Once both pointers are given it reports success
// even if some widget could not be made; that widget's field is then null.
int XyFontSelectorPanel_New(XyFontSelectorPanel *panel, XyWidget *parent, XyCallbackProc callback,
                            void *clientData, XyArg *options, uint32_t count)
{
  if (!panel || !parent)
    return YRES_NO_DATA;
  *panel = {};
  // Made before the widgets because the sample label is given this list. The panel owns it until
  // _XyFontSelectorPanel_FreeContents.
  panel->SampleFontList = XyFont_ListNew(XyFontDEFAULT, Xy_LabelFontSize);
  panel->Callback = callback;
  panel->ClientData = clientData;
  // The defaults from here on must be set before _ReadOptions, which changes only the fields that
  // are named in the options.
  panel->Orientation = XYMATRIX_HORIZONTAL;
  panel->AntiAliasing = 1;
  panel->FontFamilyNameSize = 16;
  panel->UserAntiAliasing = 2;
  uint8_t createTop = 1;
  _ReadOptions(panel, options, count, &createTop);

  // With CreateTopMatrix 0 the lists go directly into the parent, and there are no toggles,
  // headings, progress label or sample label.
  XyWidget *listParent = createTop ? _BuildUpper(panel, parent) : parent;
  YDiag(YCodeGreen, "GREEN%s", YCodeNormal);
  _BuildLists(panel, listParent ? listParent : parent);
  return YRES_SUCCESS;
}

// Lets go of the references, the family array and the sample font list, then clears the record.
// The widgets are not destroyed and the record itself is not freed; both are left to the caller.
void _XyFontSelectorPanel_FreeContents(XyFontSelectorPanel *panel)
{
  if (!panel)
    return;
  // The cast is needed because a bare nullptr gives the template no object type to deduce.
  _Hold(&panel->CurrentStyle, (XyFont *)nullptr);
  _Hold(&panel->CurrentFamily, (XyFontFamily *)nullptr);
  // Only the array goes. Its entries are plain pointers without references of their own, so the
  // families are not released here.
  free(panel->Families);
  XyFont_ListFree(panel->SampleFontList);
  *panel = {};
}

// Leaves the current style as it was. Callers that change the family follow with a choice of
// style, as XyFontSelectorPanel_LoadFonts does with _XyFontSelector_TakeFirstPlainStyle.
void _XyFontSelector_SetFamily(XyFontSelectorPanel *panel, XyFontFamily *family)
{
  _Hold(&panel->CurrentFamily, family);
}

void _XyFontSelector_SetStyle(XyFontSelectorPanel *panel, XyFont *style)
{
  _Hold(&panel->CurrentStyle, style);
}

// The panel must not be null. Without a progress label the text is dropped, but the syncs still
// run.
void _XyFontSelector_Progress(XyFontSelectorPanel *panel, const char *text, int syncs)
{
  if (panel->ProgressLabel) {
    XyString *string = XyString_SimpleNew(text);
    Xy_SetValuesVa(panel->ProgressLabel, XyN(LabelString), _Word(string), nullptr);
    XyString_Free(string);
  }
  // The application is found through the family list, so before that list exists the text is set
  // but nothing is synced.
  XyApp *app = panel->FamilyList ? panel->FamilyList->App : nullptr;
  for (int i = 0; app && i < syncs; i++)
    XyApp_Sync(app);
}
