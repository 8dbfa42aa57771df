// The font selection dialog: a plain dialog whose work area holds a font
// selector panel with its size list, and loading that panel's fonts with
// the progress shown in it.
#include "ycore/Result.h"
#include "xy/Color.h"
#include "xy/Dialog.h"
#include "xy/Strings.h"
#include "xy/Traversal.h"
#include "../Private.h"
#include "FontSelectorPrivate.h"

namespace {

constexpr int32_t _MIN_WIDTH = 420, _MIN_HEIGHT = 360;
// Border, resize handles and title bar.
constexpr int32_t _DECORATIONS = 14;
constexpr int32_t _WORK_AREA_MATRIX = 1;
// Passed to _XyFontSelector_Progress with the "Updating lists" text, so the application is synced
// 100 times before the lists are refilled.
constexpr int32_t _LIST_UPDATE_SYNCS = 100;
// Geometry updates resumed with a layout of the matrix.
constexpr uint32_t _RESUME_FLAGS = 25;

} // namespace

XyWidget *XyFontSelectionDialog_New(XyFontSelectorPanel *panel, const char *title,
                                    XyWidget *parent, XyCallbackProc callback, void *clientData,
                                    int showBitmapFonts)
{
  XyArg pairs[] = {{XyN(AllowShellResize), 1},
                   {XyN(MinSizeX), _MIN_WIDTH},
                   {XyN(MinSizeY), _MIN_HEIGHT},
                   {XyN(WMDecorations), _DECORATIONS},
                   {XyN(Title), _XyArgWord(title)},
                   {XyN(IconName), _XyArgWord("Font")},
                   {XyN(WorkAreaType), _WORK_AREA_MATRIX},
                   {XyN(BackgroundColorPtr), _XyArgWord(&Xy_BackgroundRGBAiColor)}};
  // A null parent gets the dialog's own message.
  XyWidget *shell = XyDialog_New(XYDIALOG_PLAIN, "Font selector", parent, pairs,
                                 (uint32_t)(sizeof pairs / sizeof pairs[0]));
  // Without a panel record the caller still gets the bare dialog, and a shell that could not be
  // made is returned as null.
  if (!shell || !panel)
    return shell;
  // The panel reads these pairs in order, so ShowFontSizes ends as 1 and the panel gets its third
  // column and the size list.
  XyArg options[] = {{XyN(Orientation), 1},
                     {XyN(ShowFontSizes), 0},
                     {XyN(FontFamilyNameSize), 16},
                     {XyN(BitmapFontsShow), (uint64_t)(showBitmapFonts != 0)},
                     {XyN(BitmapFontsEnabled), 1},
                     {XyN(ShowFontSizes), 1}};
  XyFontSelectorPanel_New(panel, XyDialog_GetChild(shell, XYDIALOG_WORK_AREA), callback,
                          clientData, options, (uint32_t)(sizeof options / sizeof options[0]));
  return shell;
}

// Needs a panel whose family list has been built, because the display is taken from that list.
// Fonts are collected and sorted first, then the panel picks a current family and renders samples,
// and the lists are filled last.
int XyFontSelectionDialog_LoadFonts(XyFontSelectorPanel *panel, const char *cachePath)
{
  if (!panel || !panel->FamilyList)
    return YRES_NO_DATA;
  XyDisplay *display = panel->FamilyList->Display;
  _XyFontSelector_Progress(panel, "Loading portable fonts", 1);
  bool collected = XyFont_CollectFTFonts(cachePath, 0) == 0;
  _XyFontSelector_Progress(panel, "Loading system fonts", 1);
  bool sort = collected;
  // A display already marked as verified skips the system fonts. A missing display does not skip
  // them, and the collection then runs with a null display.
  if (!display || !(display->Flags & XYDISPLAY_FONTS_VERIFIED)) {
    Xy_SysFontsCollect(display, 1, 0, (int32_t)XyFont_FontSizeMin, 0, nullptr, nullptr);
    sort = true;
  }
  _XyFontSelector_Progress(panel, "Sorting", 1);
  if (sort)
    XyFont_SortFonts(XyFont_Families, XyFont_Families_Count);
  // Gives YRES_NO_DATA when no family was found. Returning here, before geometry updates are
  // suspended, leaves nothing to resume.
  int result = XyFontSelectorPanel_LoadFonts(panel, display);
  if (result != YRES_SUCCESS)
    return result;
  _XyFontSelector_Progress(panel, "Updating lists", _LIST_UPDATE_SYNCS);
  // The folder matrix parents all three lists, so its updates stay suspended while they are
  // refilled. No return may be added between here and the matching enable, or the matrix would
  // stay suspended.
  if (panel->FolderMatrix)
    Xy_GeometryUpdateDisable(panel->FolderMatrix);
  // Goes before the style and size lists, since it can choose the current family and style that
  // those two are filled from.
  XyFontSelectorPanel_FaimlyListUpdate(panel, panel->BitmapFontsShow, 0);
  XyFont_SortFonts(XyFont_Families, XyFont_Families_Count);
  XyFontSelectorPanel_StyleListUpdate(panel);
  XyFontSelectorPanel_SizeListUpdate(panel);
  _XyFontSelector_Progress(panel, "", 5);
  if (panel->FolderMatrix)
    Xy_GeometryUpdateEnable(panel->FolderMatrix, _RESUME_FLAGS);
  return YRES_SUCCESS;
}
