// What the save dialogs share about formats: the row of the "Format:" menu
// and the "From extension" toggle, and the extension swap by which choosing
// a format replaces the file name's extension, when it is one of the
// dialog's modules', by the chosen module's first extension.
#include "yapp/FileDialogs.h"

#include <stdlib.h>
#include <string.h>

#include "xy/Color.h"
#include "xy/FileSelectionBox.h"
#include "xy/Font.h"
#include "xy/Matrix.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"

#include "WidgetArgs.h"

namespace {

// Cap in characters on the names returned below, applied after the new extension is added.
constexpr size_t _NAME_MAX = 1024;

// The flag is the caller's own byte, written on each change of the toggle; without call data it
// keeps its value.
void _DCB_StoreFromExtension(XyWidget *, void *flag, void *callData)
{
  if (callData)
    *(uint8_t *)flag = _StateOf(callData);
}

} // namespace

// fromExtension must not be null and must outlive the toggle, which starts from its value and
// writes to it later. Returns the option menu; the toggle goes out through the last parameter if
// that is given.
XyWidget *Ylv_SaveFormatRow(XyWidget *area, const XyOptionMenuEntry *entries, int32_t count,
                            uint64_t current, XyCallbackProc chooseFormat,
                            void *chooseFormatData, uint8_t *fromExtension, XyWidget **toggle)
{
  XyArg rowArgs[] = {{XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)},
                     {XyN(Orientation), 1},
                     {XyN(SpacingX), 12},
                     {XyN(ResizableX), 0},
                     {XyN(AlignmentX), 0}};
  XyWidget *row = XyWidget_ManagedNew("LMatrixW", XyMatrixWidget_class, area, rowArgs, 5);
  XyArg menuArgs[] = {{XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)},
                      {XyN(ButtonColorPtr), _W(&Xy_ButtonRGBAiColor)},
                      {XyN(ForegroundColorPtr), _W(&Xy_ForegroundRGBAiColor)},
                      {XyN(FontList), _W(XyMenu_FontList)},
                      {XyN(LabelFontList), _W(Xy_LabelFontList)},
                      {XyN(MenuPaneBackgroundColorPtr), _W(&XyOptionMenu_RGBAiColor)},
                      {XyN(ResizableX), 0},
                      {XyN(AlignmentX), 0}};
  XyWidget *menu =
      XyOptionMenu_CreateAndInitManaged(row, nullptr, entries, count, current, "Format:",
                                        chooseFormat, chooseFormatData, menuArgs, 8);
  XyArg toggleArgs[] = {{XyN(ShadowThickness), 0},
                        {XyN(HighlightThickness), 0},
                        {XyN(FontList), _W(Xy_LabelFontList)},
                        {XyN(Set), *fromExtension}};
  XyWidget *made = XyWidget_ManagedNew("From extension", XyToggleButton_class, row, toggleArgs, 4);
  if (made)
    XyAddCallback(made, XyN(ValueChangedCallback), _DCB_StoreFromExtension, fromExtension);
  // Receives null when the toggle could not be made.
  if (toggle)
    *toggle = made;
  return menu;
}

// With ".tif" in the lists and ".png" as the new extension, "a.tif" becomes "a.png", while "a.v2"
// matches nothing and becomes "a.v2.png". Without a new extension the name is only capped.
std::string Ylv_ReplaceFileNameExtension(const char *name,
                                         const char *const *const *extensionLists,
                                         size_t listCount, const char *newExtension)
{
  std::string result = name ? name : "";
  if (!newExtension)
    return result.substr(0, _NAME_MAX);
  const size_t length = result.size();
  size_t cut = 0;
  // The first match ends both loops, even if a later entry would match a longer ending.
  for (size_t i = 0; i < listCount && !cut; i++)
    for (const char *const *e = extensionLists[i]; e && *e && !cut; e++) {
      const size_t n = strlen(*e);
      // n < length keeps at least one character of the name, so a file called just ".tif" is not
      // cut to nothing. The comparison is case-sensitive: ".TIF" does not match ".tif".
      if (n >= 1 && n < length && result.compare(length - n, n, *e) == 0)
        cut = n;
    }
  result.resize(length - cut);
  result += newExtension;
  return result.substr(0, _NAME_MAX);
}

void Ylv_ReplaceDialogFileExtension(XyWidget *dialog, const char *const *const *extensionLists,
                                    size_t listCount, const char *newExtension)
{
  // The name is this function's to free; with none there is nothing to replace.
  char *name = XyFSBox_GetFile(dialog);
  if (!name)
    return;
  XyFSBox_SetFile(dialog,
                  Ylv_ReplaceFileNameExtension(name, extensionLists, listCount, newExtension).c_str());
  free(name);
}
