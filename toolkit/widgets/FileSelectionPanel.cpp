// The file selection panel: an optional label or toggle, the file name
// field, "Browse" (the file selection dialog, made on first use and kept)
// and "Save", all reporting to the owner's one callback.
#include <stdlib.h>

#include <vector>

#include "ycore/List.h"
#include "xy/Color.h"
#include "xy/Deferred.h"
#include "xy/FileSelectionPanel.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Shell.h"
#include "xy/Strings.h"
#include "xy/Text.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "xy/Translations.h"
#include "FileSelectionBoxPrivate.h"
#include "../Private.h"

namespace {

enum { _WM_CLOSE = 40 };
// Both _NewDialog and each later Browse pass this array's address as the title, so it has static
// storage rather than living on a caller's stack.
const char _DialogTitle[] = "Select file to load";

// The button, field and dialog handlers all reach the owner through here. A null callback is
// allowed and simply drops the report, which is also the state of a record cleared by
// XyFileSelectionPanel_Free.
void _Report(XyFileSelectionPanel *panel, XyFileSelectionCallbackData *data)
{
  if (panel->callback)
    panel->callback(panel, panel->data, data);
}

void _ReportReason(XyFileSelectionPanel *panel, int32_t reason)
{
  XyFileSelectionCallbackData data = {};
  data.Reason = reason;
  _Report(panel, &data);
}

// Registered for both the activate and the value-changed lists of the field, so it tells the two
// apart by the reason, read as the leading 32-bit integer of the call data. Other reasons are
// ignored.
void _CB_Field(XyWidget *field, void *closure, void *callData)
{
  auto *panel = (XyFileSelectionPanel *)closure;
  if (!callData || !panel->callback)
    return;
  switch (*(const int32_t *)callData) {
  case XYCR_TEXT_VALUE_CHANGED: _ReportReason(panel, XYFSPANEL_REASON_CHANGED); break;
  case XYCR_TEXT_ACTIVATE: {
    // The returned string belongs to this handler and is freed here. It is written back before the
    // report, so an owner that reads the field on RETURN finds the rewritten text; a null string
    // becomes an empty field.
    char *text = XyTextField_GetStringUTF8(field);
    XyTextField_SetStringUTF8(field, text ? text : "", 0);
    free(text);
    _ReportReason(panel, XYFSPANEL_REASON_RETURN);
    break;
  }
  default: break;
  }
}

void _CB_Save(XyWidget *, void *panel, void *)
{
  _ReportReason((XyFileSelectionPanel *)panel, XYFSPANEL_REASON_SAVE);
}

// What the dialog's callbacks hold: the panel, or null once the panel was
// freed (the dialog outlives it). The dialog frees the link with itself.
struct _Link {
  XyFileSelectionPanel *Panel;
};

// Runs for OK in the dialog. The order is: hide, read the choice, fill the field, then report, so
// the owner's callback already sees the updated field. A dialog whose panel is gone only hides
// itself.
void _CB_Ok(XyWidget *dialog, void *closure, void *)
{
  XyFileSelectionPanel *panel = ((_Link *)closure)->Panel;
  if (!panel) {
    XyWidget_Unmap(dialog);
    return;
  }
  // Hiding only unmaps the dialog, so the file and the selection can still be read from it below.
  if (!(panel->flags & XYFSPANEL_KEEP_DIALOG))
    XyWidget_Unmap(dialog);
  char *file = XyFSBox_GetFile(dialog);
  // The copy depends on its flag and on there being a field, not on the callback: a panel without
  // a callback still gets its field filled.
  if ((panel->flags & XYFSPANEL_COPY_FILE) && panel->fileField)
    XyTextField_SetStringUTF8(panel->fileField, file ? file : "", 0);
  if (panel->callback) {
    XyFileSelectionCallbackData data = {};
    data.Reason = XYFSPANEL_REASON_OK;
    data.File = file;
    // Multiple selection adds the list of paths; File is set in either case. The count is forced
    // to 0 when no array came back, so the pair stays consistent for the owner and for the release
    // below.
    if (panel->flags & XYFSPANEL_MULTIPLE_SELECTION) {
      const int64_t n = XyFSBox_GetSelectedFiles(dialog, &data.Paths, 1);
      data.Paths_Count = data.Paths ? n : 0;
    }
    // File and Paths are released right after this call, so an owner that wants to keep them must
    // copy them inside its callback. The panel is not read again once the callback has returned.
    _Report(panel, &data);
    // For a single selection both members are still zero from the initializer, so there is an
    // empty list to release.
    YLst_PointersFree((void ***)&data.Paths, &data.Paths_Count);
  }
  free(file);
}

void _CB_Cancel(XyWidget *dialog, void *, void *)
{
  XyWidget_Unmap(dialog);
}

// Only the window manager's close reason hides the dialog; other window manager events pass
// through untouched. As with Cancel, nothing is reported to the owner.
void _WMCB_Close(XyWidget *dialog, void *, void *callData)
{
  if (callData && ((XyWMCallbackData *)callData)->Reason == _WM_CLOSE)
    XyWidget_Unmap(dialog);
}

// Clearing the panel's pointer makes the next Browse build a new dialog instead of using a
// destroyed one. When the panel went first, Panel is null and its record must not be touched. The
// link is freed here because this is the last use of it.
void _CB_DialogDestroyed(XyWidget *, void *closure, void *)
{
  auto *link = (_Link *)closure;
  if (link->Panel)
    link->Panel->dialog = nullptr;
  free(link);
}

// The two option toggles copy their state into a bit of the record.
void _SetBit(void *closure, void *callData, uint8_t bit)
{
  // The closure is the link and not the panel, so a toggle clicked in a dialog that outlived its
  // panel changes nothing.
  XyFileSelectionPanel *panel = ((_Link *)closure)->Panel;
  if (!panel || !callData)
    return;
  if (((XyToggleButtonCallbackData *)callData)->State)
    panel->flags |= bit;
  else
    panel->flags &= (uint8_t)~bit;
}

void _CB_KeepToggle(XyWidget *, void *closure, void *callData)
{
  _SetBit(closure, callData, XYFSPANEL_KEEP_DIALOG);
}

void _CB_AbsoluteToggle(XyWidget *, void *closure, void *callData)
{
  _SetBit(closure, callData, XYFSPANEL_ABSOLUTE_PATH);
}

// The toggle starts from the bit's present value, so link->Panel and its flags must be set before
// this is called. Later clicks write the bit back through the callback.
void _AddBitToggle(_Link *link, XyWidget *matrix, const char *name, uint8_t bit,
                   XyCallbackProc callback)
{
  // The standard settings are filled in first and advance count; Set is appended after them, so
  // the array needs room for both.
  XyArg args[10];
  int count = 0;
  XyStdSetToggleButtonArgs(0, 0, 0, 0, args, &count);
  args[count++] = {XyN(Set), (uint64_t)((link->Panel->flags & bit) != 0)};
  if (XyWidget *toggle =
          XyWidget_ManagedNew(name, XyToggleButton_class, matrix, args, (uint32_t)count))
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, link);
}

// Builds the dialog from the panel's flags and ties the two together with one link shared by every
// callback registered here. The caller stores the result in panel->dialog.
XyWidget *_NewDialog(XyFileSelectionPanel *panel)
{
  std::vector<XyArg> args = {{XyN(SizeX), 450},
                             {XyN(MinSizeX), 360},
                             {XyN(MinSizeY), 360},
                             {XyN(CenterToWidget), _XyArgWord(panel->centerTo)},
                             {XyN(Title), _XyArgWord(_DialogTitle)},
                             {XyN(FileListVisibleItemNum), 20},
                             {XyN(FilterListVisibleItemNum), 4},
                             {XyN(CustomItemType), 1},
                             {XyN(CustomItemPlacement), 2}};
  // The selection policy is fixed when the dialog is made, while _CB_Ok reads the same flag again
  // on each OK. The flag therefore has to be settled before the first Browse.
  if (panel->flags & XYFSPANEL_MULTIPLE_SELECTION)
    args.push_back({XyN(SelectionPolicy), 2});
  XyWidget *dialog = XyFileSelectionDialog_New(panel->centerTo, args.data(), (uint32_t)args.size());
  auto *link = (_Link *)malloc(sizeof(_Link));
  if (!dialog || !link) {
    free(link);
    return dialog;
  }
  link->Panel = panel;
  XyAddCallback(dialog, XyN(DestroyCallback), _CB_DialogDestroyed, link);
  XyAddCallbackN(dialog, XyN(OkCallback), _CB_Ok, link);
  XyAddCallbackN(dialog, XyN(CancelCallback), _CB_Cancel, link);
  XyAddCallback(dialog, XyN(WMCallback), _WMCB_Close, link);
  if (XyWidget *matrix = XyFSBox_GetChild(dialog, XYFSBOX_CUSTOM_MATRIX)) {
    Xy_SetValuesVa(matrix, XyN(ShadowType), XYSHADOW_ETCHED, XyN(ShadowThickness), 2,
                   XyN(MarginSizeX), 5, XyN(MarginSizeY), 5, XyN(AdjustEntrySizesX), 0,
                   XyN(SpacingX), 12, nullptr);
    XyWidget_Unmanage(matrix);
    _AddBitToggle(link, matrix, "Keep file-selector after OK", XYFSPANEL_KEEP_DIALOG,
                  _CB_KeepToggle);
    _AddBitToggle(link, matrix, "Absolute path", XYFSPANEL_ABSOLUTE_PATH, _CB_AbsoluteToggle);
    XyWidget_Manage(matrix);
  }
  return dialog;
}

// A kept dialog gets its title set again; otherwise one is built, and a failure leaves
// panel->dialog null so that the next click tries again. Either way the dialog is then raised and
// centered on the field, or on the button when the panel has no field.
void _CB_Browse(XyWidget *, void *closure, void *)
{
  auto *panel = (XyFileSelectionPanel *)closure;
  if (panel->dialog)
    Xy_SetValuesVa(panel->dialog, XyN(Title), _XyArgWord(_DialogTitle), nullptr);
  else if (!(panel->dialog = _NewDialog(panel)))
    return;
  XyShell_Raise(panel->dialog);
  XyShell_CenterToWidget(panel->dialog, panel->fileField ? panel->fileField : panel->browseButton);
}

// The image argument names a pair in the icon table: the entry itself is the normal picture and
// the one after it the active picture, so an index passed here needs a valid successor. Returns
// null if the button could not be made.
XyWidget *_FolderButton(const char *name, XyWidget *parent, int32_t blendLayersMax, int image,
                        const char *tip, XyCallbackProc callback, XyFileSelectionPanel *panel)
{
  // Signed values are widened to 64 bits with their sign, so -1 fills the whole argument word with
  // ones.
  XyArg args[] = {{XyN(MarginSizeY), 0},
                  {XyN(BlendLayersMax), (uint64_t)(int64_t)blendLayersMax},
                  {XyN(ResizableX), 0},
                  {XyN(ResizableY), 0},
                  {XyN(ShadowThickness), 0},
                  {XyN(LabelType), XYLABEL_IMAGE},
                  {XyN(ImageSizeYPtr), _XyArgWord(&Xy_IconSize)},
                  {XyN(LabelImage), _XyArgWord(_XyFSBox_Icons[image])},
                  {XyN(ActiveImage), _XyArgWord(_XyFSBox_Icons[image + 1])},
                  {XyN(TipString8), _XyArgWord(tip)}};
  XyWidget *button = XyWidget_ManagedNew(name, XyPushButton_class, parent, args,
                                         (uint32_t)(sizeof args / sizeof args[0]));
  if (button)
    XyAddCallback(button, XyN(ActivateCallback), callback, panel);
  return button;
}

} // namespace

// Widgets are created in the order label, field, Browse, Save, all in the same row. The record may
// be the caller's own storage or null to have one allocated; XyFileSelectionPanel_Free needs
// freeRecord set only for an allocated one. Label, field, save button and matrix pointers stay
// null when not requested.
XyFileSelectionPanel *XyFileSelectionPanel_New(XyFileSelectionPanel *panel, const char *labelText,
                                               XyWidget *parent, XyWidget *centerTo,
                                               uint32_t flags, int32_t blendLayersMax,
                                               int32_t spacingLeft, int32_t spacingRight,
                                               XyFileSelectionPanelProc callback, void *data)
{
  _FSBoxInit();
  if (!panel && !(panel = (XyFileSelectionPanel *)calloc(1, sizeof(XyFileSelectionPanel))))
    return nullptr;
  *panel = {};
  panel->centerTo = centerTo;
  panel->callback = callback;
  panel->data = data;
  // The caller's flags and the record's flags are separate sets of bits. The record starts with
  // absolute paths on, which the dialog's toggle shows, and only copying and multiple selection
  // are carried over below.
  panel->flags = XYFSPANEL_ABSOLUTE_PATH;
  const uint64_t blend = (uint64_t)(int64_t)blendLayersMax;
  XyWidget *row = parent;
  if (flags & XYFSPANEL_OWN_ROW) {
    XyArg args[] = {{XyN(SpacingLeft), (uint64_t)(int64_t)spacingLeft},
                    {XyN(SpacingRight), (uint64_t)(int64_t)spacingRight},
                    {XyN(ShadowThickness), 0},
                    {XyN(Orientation), 1},
                    {XyN(SpacingX), 0},
                    {XyN(ResizableY), 0}};
    panel->matrix = XyWidget_ManagedNew("FileNameMatrixW", XyMatrixWidget_class, parent, args,
                                        (uint32_t)(sizeof args / sizeof args[0]));
    // If the row of its own cannot be made, the widgets go straight into the parent.
    if (panel->matrix)
      row = panel->matrix;
  }
  if (flags & XYFSPANEL_COPY_ON_OK)
    panel->flags |= XYFSPANEL_COPY_FILE;
  if (flags & XYFSPANEL_MULTIPLE)
    panel->flags |= XYFSPANEL_MULTIPLE_SELECTION;
  if (labelText && *labelText) {
    XyArg args[] = {{XyN(ResizableX), 0}, {XyN(BlendLayersMax), blend}};
    panel->label = XyWidget_ManagedNew(
        labelText, (flags & XYFSPANEL_TOGGLE_LABEL) ? XyToggleButton_class : XyLabelWidget_class,
        row, args, 2);
  }
  if (flags & XYFSPANEL_FILE_FIELD) {
    XyArg args[] = {{XyN(SpacingLeft), 2},
                    {XyN(ShadowThickness), 2},
                    {XyN(ResizableY), 0},
                    {XyN(BlendLayersMax), blend}};
    panel->fileField = XyWidget_ManagedNew("FileNameW", XyTextField_class, row, args,
                                           (uint32_t)(sizeof args / sizeof args[0]));
    if (panel->fileField) {
      if (XyStd_TextWidgetTransTable)
        XyOverrideTranslations(panel->fileField, XyStd_TextWidgetTransTable);
      // These closures are the record itself and not a link, so the record has to stay valid for
      // as long as the field can call back.
      XyAddCallback(panel->fileField, XyN(ActivateCallback), _CB_Field, panel);
      XyAddCallback(panel->fileField, XyN(ValueChangedCallback), _CB_Field, panel);
    }
  }
  panel->browseButton = _FolderButton("Browse", row, blendLayersMax, _FSBOX_FOLDER, "Browse",
                                      _CB_Browse, panel);
  if (flags & XYFSPANEL_SAVE_BUTTON)
    panel->saveButton = _FolderButton("Save", row, blendLayersMax, _FSBOX_SAVE_FOLDER,
                                      "Save file", _CB_Save, panel);
  return panel;
}

// A null text empties the field. A null panel, or one made without a field, is accepted and
// ignored.
void XyFileSelectionPanel_Update(XyFileSelectionPanel *panel, const char *text)
{
  if (panel && panel->fileField)
    XyTextField_SetStringUTF8(panel->fileField, text ? text : "", 0);
}

// Detaches the dialog from the panel without destroying it. The row's widgets are not destroyed
// here either.
void XyFileSelectionPanel_Free(XyFileSelectionPanel *panel, int freeRecord)
{
  if (!panel)
    return;
  // The dialog stays with the application: its callbacks forget the panel.
  auto *box = panel->dialog ? (XyFileSelectionBox *)XyWMShellExtensionByClass(
                                  panel->dialog, XyFileSelectionBox_class)
                            : nullptr;
  // All of the dialog's callbacks share one link, so finding it through the OK list is enough to
  // silence the option toggles and the destroy handler too. Without a dialog, box is null and the
  // loop does not run.
  for (int64_t i = 0; box && i < box->Dialog.OkCallback.Count; i++) {
    const XyCallbackRec &pair = box->Dialog.OkCallback.Pairs[i];
    // The procedure is compared first because only an entry for _CB_Ok is known to carry a _Link;
    // another entry's closure must not be read as one.
    if (pair.Callback == _CB_Ok && ((_Link *)pair.Closure)->Panel == panel)
      ((_Link *)pair.Closure)->Panel = nullptr;
  }
  if (freeRecord)
    free(panel);
  else
    *panel = {};
}
