// The file selection dialog: its extension class, the options, the widget
// tree, the keyboard table of its two text fields, confirmation and
// cancellation, the view modes and the public operations.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Path.h"
#include "ycore/Result.h"
#include "xy/ArrowButton.h"
#include "xy/Color.h"
#include "xy/Label.h"
#include "xy/Layout.h"
#include "xy/List.h"
#include "xy/Matrix.h"
#include "xy/MessageBox.h"
#include "xy/PushButton.h"
#include "xy/Strings.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "xy/Translations.h"
#include "xy/Traversal.h"
#include "FileSelectionBoxPrivate.h"
#include "../Private.h"

namespace {

// X's _STRUCTURE_NOTIFY and MapNotify.
constexpr uint64_t _STRUCTURE_NOTIFY = 1u << 17;
constexpr uint32_t _MAP_NOTIFY = 19;
// The last three go to callbacks in the Reason field of their data; _WM_CLOSE is what _WMCB_Close
// compares against.
enum { _WM_CLOSE = 40, _REASON_CANCEL = 6, _REASON_OK = 33, _REASON_VALUE_CHANGED = 1 };

// The options of the box itself; the dialog parser takes everything else.
struct _Options {
  const char *Path = nullptr;  // null: the working directory
  const char *File = nullptr;
  // These defaults hold when an argument is absent, so a box with both lists is what a caller gets
  // by passing nothing.
  uint8_t DirList = 1, ShowLists = 1;
  int16_t SelectionPolicy = 1;
  // A custom matrix is created when the placement is nonzero and the type is 1. The visible item
  // number serves both lists.
  int32_t FileListVisibleItemNum = 0, CustomItemPlacement = 0, CustomItemType = 1;
  int16_t FileDeleteAction = 0, FileActivateOnSelectWith = 0;
};

void _XyFSBoxGetArgs(_Options *o, const XyArg *pairs, uint32_t count)
{
  // The dialog parser sees the same array, so names not known here are simply passed over. Names
  // are compared by address and a repeated name takes its last value. The path and file strings
  // are borrowed until XyFileSelectionDialog_New copies them into the box.
  for (uint32_t i = 0; pairs && i < count; i++) {
    const char *n = pairs[i].Name;
    const uint64_t v = pairs[i].Value;
    if (n == XyN(Path)) o->Path = (const char *)(uintptr_t)v;
    else if (n == XyN(File)) o->File = (const char *)(uintptr_t)v;
    else if (n == XyN(DirList)) o->DirList = (uint8_t)v;
    else if (n == XyN(ShowLists)) o->ShowLists = (uint8_t)v;
    else if (n == XyN(SelectionPolicy)) o->SelectionPolicy = (int16_t)v;
    else if (n == XyN(FileListVisibleItemNum)) o->FileListVisibleItemNum = (int32_t)v;
    else if (n == XyN(CustomItemPlacement)) o->CustomItemPlacement = (int32_t)v;
    else if (n == XyN(CustomItemType)) o->CustomItemType = (int32_t)v;
    else if (n == XyN(fileDeleteAction)) o->FileDeleteAction = (int16_t)v;
    else if (n == XyN(fileActivateOnSelectWith)) o->FileActivateOnSelectWith = (int16_t)v;
  }
}

// The _A_ names must match the entries of _Actions. Tab completes a name instead of moving the
// focus; Up and Down move between the two fields, and Alt with Left calls the parent directory
// action.
const char _TranslationTable[] = "<Btn1Down>:                  XyAs_GrabFocus()\n"
                                 "<Btn3Down>:                  XyAs_GrabFocus(S)\n"
                                 "Ctrl <Key>E:                 XyAs_Delete_All()\n"
                                 "Ctrl <Key>X:                 cut-clipboard()\n"
                                 "~Shift Ctrl <Key>C:          copy-clipboard()\n"
                                 "Ctrl <Key>V:                 paste-clipboard()\n"
                                 "<Key>Tab:                    _A_Completion()\n"
                                 "<Key>Return:                 activate-and-traverse(N)\n"
                                 "<Key>KP_Enter:               activate-and-traverse(N)\n"
                                 // The virtual bindings deliver KP_Enter as osfActivate.
                                 "<Key>osfActivate:            activate-and-traverse(N)\n"
                                 "~Shift ~Ctrl <Key>osfUp:     _A_Action(U)\n"
                                 "~Shift ~Ctrl <Key>osfDown:   _A_Action(D)\n"
                                 "~Shift ~Ctrl Alt <Key>osfLeft: _A_ParentDir()\n"
                                 "~Shift ~Ctrl <Key>osfCancel: _A_Action(X)\n";

// Shared by the fields of all boxes. It is parsed when the first box is made and freed by
// _XyFSBox_FreeTranslations.
XyTranslations *_Translations;

void _A_Action(XyWidget *field, XyEvent *, char **params, uint32_t *count)
{
  // The box comes from the field's UserData0, so this does nothing in a field that _Field didn't
  // set up.
  XyFileSelectionBox *box = _XyFSBox_OfField(field);
  if (!box || !params || !count || *count < 1 || !params[0])
    return;
  switch (params[0][0]) {
  case 'U':
  case 'D': {
    // U leaves the file field and D leaves the filter field; in the other field the key has no
    // effect. The target is remembered in focusField, so a later refresh returns the focus there.
    XyWidget *from = params[0][0] == 'U' ? box->fileField : box->filterField;
    XyWidget *to = params[0][0] == 'U' ? box->filterField : box->fileField;
    if (field == from && to) {
      box->focusField = to;
      Xy_SetFocus(to, 1, 1);
    }
    break;
  }
  // Cancel procedures receive null call data on this path, unlike closing through the window
  // manager, so they must not assume a Reason is present.
  case 'X': _XyFSBox_Call(box, &box->Dialog.CancelCallback, nullptr); break;
  }
}

XyAction _Actions[] = {{"_A_Completion", _A_Completion},
                       {"_A_ParentDir", _A_ParentDir},
                       {"_A_Action", _A_Action}};

// Each application gets the actions once; the table is parsed once.
void _RegisterActions(XyApp *app)
{
  // The first action stands for the whole table: if the application has it, all of them were added
  // together.
  if (app && !_XyApp_HasAction(app, &_Actions[0]))
    XyApp_AddActions(app, _Actions, (uint32_t)(sizeof _Actions / sizeof _Actions[0]));
  if (!_Translations)
    _Translations = XyParseTranslationTable(_TranslationTable);
}

// Clears what _Free releases and what the listing code tests, so a box whose construction stops
// early can still be freed.
void _Init(XyWidget *, void *record)
{
  auto *box = (XyFileSelectionBox *)record;
  box->dirList = box->fileList = nullptr;
  box->pattern = box->directory = box->file = nullptr;
  box->entries = nullptr;
  box->entryCount = box->entryCapacity = box->dirCount = 0;
  box->monitorTimer = 0;
  box->dirModTime = 0;
}

// The shell frees a record through its own class alone: the dialog part
// is freed here after the box's own fields.
void _Free(XyWidget *shell, void *record)
{
  auto *box = (XyFileSelectionBox *)record;
  // The timer goes first because it holds a pointer to this record and must not fire once its
  // fields are gone.
  if (box->monitorTimer)
    XyTimer_Remove((uint32_t)box->monitorTimer);
  box->monitorTimer = 0;
  free(box->pattern);
  free(box->directory);
  free(box->file);
  box->pattern = box->directory = box->file = nullptr;
  free(box->valueChangedCallbacks.Pairs);
  box->valueChangedCallbacks = {};
  _XyFSBox_FreeListing(box);
  XyDialog_classrec.Free(shell, record);
}

// Gives the offset of the list inside the box record, so that callers can set the value-changed
// callbacks by resource name like those of the dialog.
XyResource _Resources[] = {
  {XyN(ValueChangedCallback), XyC(Callback), XyR(Callback), (uint32_t)sizeof(XyDialogCallbackList),
   (uint32_t)offsetof(XyFileSelectionBox, valueChangedCallbacks), XyR(Immediate), 0},
};

// Returns null for a shell that doesn't carry this extension; the public operations check for that
// before touching anything.
XyFileSelectionBox *_BoxOf(XyWidget *shell)
{
  return (XyFileSelectionBox *)XyWMShellExtensionByClass(shell, XyFileSelectionBox_class);
}

XyWidget *_New(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
               const std::vector<XyArg> &args, bool managed = true, bool windowless = false)
{
  // The creation calls take a non-const array, hence the cast. The vector must stay alive until
  // they return.
  auto *a = const_cast<XyArg *>(args.data());
  const auto n = (uint32_t)args.size();
  if (windowless)
    return managed ? XyWidget_ManagedWindowlessNew(name, cls, parent, a, n)
                   : XyWidget_WindowlessNew(name, cls, parent, a, n);
  return managed ? XyWidget_ManagedNew(name, cls, parent, a, n) : XyWidget_New(name, cls, parent, a, n);
}

// Takes ownership of a new string.
void _Take(char **field, char *text)
{
  // The old text is freed before the new pointer is stored, so the new text must not be the
  // field's own current string. A null pointer clears the field.
  free(*field);
  *field = text;
}

// Reads the file field, normalises it, writes it back without
// notification and calls the OK list.
void _Confirm(XyFileSelectionBox *box)
{
  // An empty field is left as it is, yet the OK procedures still run, so they must cope with no
  // file name. The corrected path goes into the text field alone and box->file is not updated
  // here; XyFSBox_GetFile reads the field.
  if (box->fileField) {
    std::unique_ptr<char, decltype(&free)> text(XyTextField_GetStringUTF8(box->fileField), free);
    if (text && *text) {
      std::unique_ptr<char, decltype(&free)> path(YStr_CorrectPath(text.get()), free);
      _XyFSBox_ShowText(box->fileField, path ? path.get() : "", 0);
    }
  }
  _XyFSBox_Confirmed(box);
}

// "Ok", and Return in the file field.
void _CB_Confirm(XyWidget *, void *box, void *)
{
  _Confirm((XyFileSelectionBox *)box);
}

void _CB_Refresh(XyWidget *, void *closure, void *)
{
  auto *box = (XyFileSelectionBox *)closure;
  if (box->filterField) {
    char *text = XyTextField_GetStringUTF8(box->filterField);
    // A non-empty text passes into the box's ownership; an empty one is freed and the previous
    // pattern is listed again.
    if (text && *text)
      _Take(&box->pattern, text);
    else
      free(text);
  }
  // The zeros keep what the user typed in both fields and leave the lists' scroll position alone.
  _UpdateLists(box, 0, 0, 0);
  if (box->focusField)
    Xy_SetFocus(box->focusField, 1, 1);
}

void _CB_FilterActivate(XyWidget *, void *closure, void *)
{
  auto *box = (XyFileSelectionBox *)closure;
  char *text = XyTextField_GetStringUTF8(box->filterField);
  // Unlike a refresh, an empty text replaces the pattern too, and the listing then falls back to
  // the current directory.
  _Take(&box->pattern, text);
  // The filter field is rewritten too, so that a directory typed there is
  // shown entered, with its "/".
  _UpdateLists(box, 1, 1, 1);
  if (box->focusField)
    Xy_SetFocus(box->focusField, 1, 1);
}

void _CB_FileChanged(XyWidget *, void *closure, void *)
{
  auto *box = (XyFileSelectionBox *)closure;
  // Runs the owner's procedures for notifying changes. _XyFSBox_ShowText is called with
  // notification off in this file, so rewriting the field from here doesn't ask for them.
  _XyFSBox_ValueChanged(box);
}

void _WMCB_Close(XyWidget *, void *closure, void *callData)
{
  auto *box = (XyFileSelectionBox *)closure;
  // The same callback may arrive for other window manager messages, so the reason is checked.
  // Closing the dialog is left to the cancel procedures.
  if (callData && ((XyWMCallbackData *)callData)->Reason == _WM_CLOSE)
    _XyFSBox_CallReason(box, &box->Dialog.CancelCallback, _REASON_CANCEL);
}

// Every mapping lists the directory afresh and puts the focus into the
// filter field (lists shown) or the file field.
void _MapHandler(XyWidget *, XyEvent *event, void *closure, uint8_t *)
{
  auto *box = (XyFileSelectionBox *)closure;
  // The structure mask also delivers moves, resizes and unmapping, which must not trigger a new
  // listing.
  if (!event || event->Type != _MAP_NOTIFY)
    return;
  _UpdateLists(box, 1, 1, 0);
  // This replaces whatever field was remembered before, so a dialog shown again starts from the
  // default one.
  box->focusField = (box->flags & XYFSBOX_SHOW_LISTS) ? box->filterField : box->fileField;
  if (box->focusField)
    Xy_SetFocus(box->focusField, 1, 1);
}

// The colours and look the two scrolled lists share.
std::vector<XyArg> _ListArgs(int32_t visibleItems)
{
  // Colours are passed as addresses of the toolkit's shared colour variables, not as values.
  return {{XyN(BackgroundColorPtr), _XyArgWord(&Xy_ListBackgroundRGBAiColor)},
          {XyN(ForegroundColorPtr), _XyArgWord(&Xy_ForegroundRGBAiColor)},
          {XyN(ScrollBarTroughColorPtr), _XyArgWord(&Xy_ListBackgroundRGBAiColor)},
          {XyN(SliderColorPtr), _XyArgWord(&Xy_ScrollbarSliderRGBAiColor)},
          {XyN(ItemHighlightColorPtr), _XyArgWord(&Xy_ListItemHighlightRGBAiColor)},
          {XyN(ShadowThickness), 1},
          {XyN(ShadowType), XYSHADOW_SUNKEN},
          {XyN(ScrollingPolicy), 0},
          {XyN(FontList), _XyArgWord(Xy_ListFontList)},
          {XyN(VisibleItemCount), (uint64_t)(int64_t)visibleItems}};
}

// A scrolled list in the layout and what the list itself is given after.
XyWidget *_ScrolledList(XyWidget *layout, const char *name, std::vector<XyArg> args,
                        std::vector<XyArg> after, XyWidget **window)
{
  // The arguments are taken by value because the call needs a writable array. On failure the
  // window pointer is left untouched.
  XyWidget *list = XyScrolledList_New(layout, name, args.data(), (uint32_t)args.size());
  if (!list)
    return nullptr;
  *window = list->Parent;
  // These go to the list itself in a second step. The window handed back is the list's parent, and
  // it is this window that gets placed, shown and hidden.
  after.push_back({XyN(BackgroundColorPtr), _XyArgWord(&Xy_ListBackgroundRGBAiColor)});
  after.push_back({XyN(MarginSizeX), 0});
  after.push_back({XyN(MarginSizeY), 0});
  Xy_SetValues(list, after.data(), (uint32_t)after.size());
  return list;
}

XyWidget *_ListLabel(const char *name, XyWidget *layout)
{
  return _New(name, XyLabelWidget_class, layout,
              {{XyN(MarginTop), 0}, {XyN(MarginBottom), 2}, {XyN(SelfResizePolicyX), 3},
               {XyN(LabelAlignmentX), 0}});
}

void _CB_SingleList(XyWidget *, void *closure, void *)
{
  auto *box = (XyFileSelectionBox *)closure;
  // Already in single view: listing again would only repeat the work.
  if (!(box->flags & XYFSBOX_DUAL_LIST))
    return;
  // The directory widgets are hidden and not destroyed, so switching back can reuse them.
  if (box->dirLabel)
    XyWidget_Unmanage(box->dirLabel);
  if (box->dirListWindow)
    XyWidget_Unmanage(box->dirListWindow);
  // The flag must change before the update, because _UpdateLists reads it to decide whether
  // directories go into the file list.
  box->flags &= (uint16_t)~XYFSBOX_DUAL_LIST;
  _UpdateLists(box, 0, 0, 1);
  // Only remembered: the focus itself moves at the next refresh or filter activation.
  box->focusField = box->fileField;
}

void _CB_DualList(XyWidget *, void *closure, void *)
{
  auto *box = (XyFileSelectionBox *)closure;
  if (box->flags & XYFSBOX_DUAL_LIST)
    return;
  // A box that started in single view has no directory list yet, so it is made on the first
  // switch.
  if (!box->dirList)
    _CreateDirList(box);
  if (box->dirLabel)
    XyWidget_Manage(box->dirLabel);
  if (box->dirListWindow)
    XyWidget_Manage(box->dirListWindow);
  // Set before the update, so that directories are routed to their own list and the layout gives
  // it a column.
  box->flags |= XYFSBOX_DUAL_LIST;
  _UpdateLists(box, 0, 0, 1);
  box->focusField = box->fileField;
}

// Takes three consecutive entries of _XyFSBox_Icons, starting at firstImage: the normal, the
// active and the armed picture. New icons must keep that order. The result may be null.
XyWidget *_ListToggle(const char *name, XyWidget *matrix, bool set, int firstImage,
                      const char *tip, XyCallbackProc callback, XyFileSelectionBox *box)
{
  XyWidget *toggle =
      _New(name, XyToggleButton_class, matrix,
           {{XyN(ShadowThickness), 0}, {XyN(HighlightThickness), 0}, {XyN(MarginSizeX), 0},
            {XyN(MarginSizeY), 0}, {XyN(Set), set}, {XyN(ResizableX), 0}, {XyN(ActivateOnArm), 1},
            {XyN(IndicatorOn), 0}, {XyN(LabelType), XYLABEL_IMAGE},
            {XyN(LabelImage), _XyArgWord(_XyFSBox_Icons[firstImage])},
            {XyN(ActiveImage), _XyArgWord(_XyFSBox_Icons[firstImage + 1])},
            {XyN(ArmImage), _XyArgWord(_XyFSBox_Icons[firstImage + 2])},
            {XyN(TipString8), _XyArgWord(tip)}});
  if (toggle)
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, box);
  return toggle;
}

// A text field of the box: its translations and "UserData0".
XyWidget *_Field(const char *name, XyWidget *parent, const char *text, XyFileSelectionBox *box,
                 std::vector<XyArg> args)
{
  args.push_back({XyN(ShadowThickness), 2});
  args.push_back({XyN(StringUTF8), _XyArgWord(text ? text : "")});
  // This is how the keyboard actions find the box again; _XyFSBox_OfField reads it back.
  args.push_back({XyN(UserData0), _XyArgWord(box)});
  XyWidget *field = _New(name, XyTextField_class, parent, args);
  // The table must already be parsed, which is why _RegisterActions runs before the tree is built.
  if (field && _Translations)
    XyOverrideTranslations(field, _Translations);
  return field;
}

// Builds the widgets from top to bottom: filter field, lists with their header, path field, custom
// matrix. It reads the box's flags, pattern and file, so these have to be set first. The lists
// stay empty here; mapping the shell fills them.
void _BuildTree(XyFileSelectionBox *box, XyWidget *messageBox, const _Options &o)
{
  XyWidget *ok = XyDialog_AddButton("Ok", XyPushButton_class, messageBox, 1);
  if (ok)
    XyAddCallback(ok, XyN(ActivateCallback), _CB_Confirm, box);
  XyWidget *refresh = XyDialog_AddButton("Refresh", XyPushButton_class, messageBox, 0);
  if (refresh)
    XyAddCallback(refresh, XyN(ActivateCallback), _CB_Refresh, box);
  XyAddCallback(box->shell, XyN(WMCallback), _WMCB_Close, box);

  const uint64_t background = _XyArgWord(&Xy_BackgroundRGBAiColor);
  box->managerMatrix =
      _New("ManagerMatrixW", XyMatrixWidget_class, messageBox,
           {{XyN(Orientation), 2}, {XyN(MarginTop), 2}, {XyN(SpacingY), 3},
            {XyN(BackgroundColorPtr), background}}, true, true);
  XyWidget *work = box->managerMatrix;
  box->filterMatrix = _New("FilterMatrixW", XyMatrixWidget_class, work,
                           {{XyN(Orientation), 1}, {XyN(SpacingX), 2}, {XyN(ResizableY), 0}},
                           true, true);
  box->filterField = _Field("FilterTextW", box->filterMatrix, box->pattern, box, {});
  if (box->filterField)
    XyAddCallback(box->filterField, XyN(ActivateCallback), _CB_FilterActivate, box);

  // The lists are placed by _ListsLayout and measured by _ListsGetPreferredSize, both of which get
  // the box through UserData0.
  box->listsLayout = _New("ListsLayoutW", XyLayoutWidget_class, work,
                          {{XyN(MarginSizeX), 2}, {XyN(Orientation), 1},
                           {XyN(LayoutFunc), _XyArgWord((void *)_ListsLayout)},
                           {XyN(PreferredSizeFunc), _XyArgWord((void *)_ListsGetPreferredSize)},
                           {XyN(UserData0), _XyArgWord(box)}});
  XyWidget *layout = box->listsLayout;
  // In single view the directory list is left out until _CB_DualList asks for it.
  if (box->flags & XYFSBOX_DUAL_LIST)
    _CreateDirList(box);
  // Created unmanaged; _ApplyVisibility shows it when the box has lists.
  box->viewModeMatrix = _New("ViewModeMatrixW", XyMatrixWidget_class, layout,
                             {{XyN(RadioBehavior), 1}, {XyN(Orientation), 1}, {XyN(SpacingX), 5},
                              {XyN(MarginSizeX), 0}, {XyN(MarginSizeY), 0}, {XyN(ResizableX), 0},
                              {XyN(AlignmentX), 0}},
                             false);
  if (XyWidget *up = _New("Up", XyArrowButton_class, box->viewModeMatrix,
                          {{XyN(ShadowThickness), 2}, {XyN(HighlightThickness), 0},
                           {XyN(ArrowDirection), 2}, {XyN(ArrowBehavior), 1}, {XyN(SizeX), 20},
                           {XyN(SizeY), 20}, {XyN(TipString8), _XyArgWord("Go up one directory")}}))
    XyAddCallback(up, XyN(ActivateCallback), _CB_Up, box);
  const bool dual = box->flags & XYFSBOX_DUAL_LIST;
  // The two toggles start with opposite values, so exactly one of the radio pair is set and agrees
  // with the flag.
  box->singleToggle = _ListToggle("Single", box->viewModeMatrix, !dual, _FSBOX_SINGLE,
                                  "Single-list view", _CB_SingleList, box);
  box->dualToggle = _ListToggle("Dual", box->viewModeMatrix, dual, _FSBOX_DUAL,
                                "Separate lists for directories and files", _CB_DualList, box);
  box->fileLabel = _ListLabel("Files", layout);

  std::vector<XyArg> fileArgs = _ListArgs(o.FileListVisibleItemNum);
  fileArgs.push_back({XyN(Spacing), 0});
  // Multiple selection concerns the file list alone; the directory list doesn't get this policy.
  if (box->flags & XYFSBOX_MULTIPLE)
    fileArgs.push_back({XyN(SelectionPolicy), 2});
  box->fileList = _ScrolledList(layout, "FileListW", fileArgs, {}, &box->fileListWindow);
  if (box->fileList) {
    box->flags |= XYFSBOX_FILE_LIST_CREATED;
    // A double click and a plain selection reach the same procedure.
    XyAddCallback(box->fileList, XyN(DefaultActionCallback), _CB_FileSelected, box);
    XyAddCallback(box->fileList, XyN(BrowseSelectionCallback), _CB_FileSelected, box);
  }

  XyWidget *path = _New("PathMatrixW", XyMatrixWidget_class, work,
                        {{XyN(Orientation), 1}, {XyN(SpacingX), 4}, {XyN(ResizableY), 0}});
  box->fileField = _Field("FileTextW", path, box->file, box, {{XyN(ResizableY), 0}});
  if (box->fileField) {
    // Return in the file field does the same as the Ok button, including the correction of the
    // path.
    XyAddCallback(box->fileField, XyN(ActivateCallback), _CB_Confirm, box);
    XyAddCallback(box->fileField, XyN(ValueChangedCallback), _CB_FileChanged, box);
  }
  if (o.CustomItemPlacement != 0 && o.CustomItemType == 1)
    box->customMatrix = _New("FSBoxCustomMatrixW", XyMatrixWidget_class, work,
                             {{XyN(ResizableY), 0}, {XyN(RedrawPolicy), 4}});
}

// With lists the view buttons show; without, only the file field, the
// custom matrix and the buttons.
void _ApplyVisibility(XyFileSelectionBox *box)
{
  // Manages the view buttons, which _BuildTree left unmanaged. In the other case the list widgets
  // are hidden but still exist, so XyFSBox_GetChild keeps returning them and _UpdateLists keeps
  // filling them.
  if (box->flags & XYFSBOX_SHOW_LISTS) {
    if (box->viewModeMatrix)
      XyWidget_Manage(box->viewModeMatrix);
    return;
  }
  std::vector<XyWidget *> hidden = {box->filterField, box->fileLabel, box->fileListWindow};
  // The directory widgets are created at this stage only in dual view, so they are looked at only
  // then.
  if (box->flags & XYFSBOX_DUAL_LIST) {
    hidden.push_back(box->dirLabel);
    hidden.push_back(box->dirListWindow);
  }
  for (XyWidget *w : hidden)
    if (w)
      XyWidget_Unmanage(w);
}

void _NullParent()
{
  printf("%s() %s:%d  %sNULL PParentW%s\n", "XyFileSelectionDialog_New", "FileSelectionBox",
         __LINE__, YCodeYellow, YCodeNormal);
  fflush(stdout);
}

} // namespace

// The entries are positional, so their order must follow the class structure. The dialog class
// comes first as the base, and _Free passes the record on to that class's Free when it is done.
XyWMShellExtensionClass XyFileSelectionBox_classrec = {
  &XyDialog_classrec,
  "XyFileSelectionBox",
  sizeof(XyFileSelectionBox),
  0,
  _Init,
  _Free,
  _Resources,
  (int64_t)(sizeof _Resources / sizeof _Resources[0]),
  nullptr,
  0,
};
XyWMShellExtensionClass *XyFileSelectionBox_class = &XyFileSelectionBox_classrec;

// Returns null when there is no field or its UserData0 was never set.
XyFileSelectionBox *_XyFSBox_OfField(XyWidget *field)
{
  void *box = nullptr;
  if (field)
    Xy_GetValuesVa(field, XyN(UserData0), &box, nullptr);
  return (XyFileSelectionBox *)box;
}

void _XyFSBox_Call(XyFileSelectionBox *box, XyDialogCallbackList *list, void *callData)
{
  // A callback may add to the list while it runs: call the pairs as they
  // were.
  std::vector<XyCallbackRec> pairs(list->Pairs, list->Pairs + list->Count);
  // Pairs without a procedure are skipped. A pair removed during the run is still called, as the
  // copy was made before. The shell is read from the box for each call, so the box must survive
  // until the last procedure returns.
  for (const XyCallbackRec &pair : pairs)
    if (pair.Callback)
      pair.Callback(box->shell, pair.Closure, callData);
}

void _XyFSBox_CallReason(XyFileSelectionBox *box, XyDialogCallbackList *list, int32_t reason)
{
  // The data lies on the stack with all fields but the reason zeroed, so a procedure must not keep
  // the pointer after it returns.
  XyFileSelectionCallbackData data = {};
  data.Reason = reason;
  _XyFSBox_Call(box, list, &data);
}

void _XyFSBox_Confirmed(XyFileSelectionBox *box)
{
  _XyFSBox_CallReason(box, &box->Dialog.OkCallback, _REASON_OK);
}

void _XyFSBox_ValueChanged(XyFileSelectionBox *box)
{
  _XyFSBox_CallReason(box, &box->valueChangedCallbacks, _REASON_VALUE_CHANGED);
}

void _XyFSBox_Replace(char **field, const char *text)
{
  // The copy is made before the old string is freed, so the text may be the field's own string or
  // a part of it, which _Take doesn't allow. A null text clears the field.
  char *copy = text ? strdup(text) : nullptr;
  free(*field);
  *field = copy;
}

void _XyFSBox_ShowText(XyWidget *field, const char *text, int notify)
{
  if (!field)
    return;
  XyTextField_SetStringUTF8(field, text ? text : "", notify);
  // Puts the cursor behind the last character, so the user can go on typing at the end of the
  // path.
  XyTextField_SetInsertionPosition(field, XyTextField_GetLastPosition(field));
}

void _CreateDirList(XyFileSelectionBox *box)
{
  // Calling this again does no harm once the list exists. Without a layout there is no parent to
  // put it in.
  if (box->dirList || !box->listsLayout)
    return;
  box->dirLabel = _ListLabel("Directories", box->listsLayout);
  // The visible count must be stored in the box before this runs, since the list may be created
  // long after the caller's options are gone.
  box->dirList = _ScrolledList(box->listsLayout, "DirListW", _ListArgs(box->dirListVisibleCount),
                               {{XyN(SpacingX), 12}}, &box->dirListWindow);
  if (box->dirList)
    XyAddCallback(box->dirList, XyN(DefaultActionCallback), _CB_DirSelected, box);
}

// Returns the shell, not the box; later calls take that shell and look the box up. A missing
// parent gives a message and null.
XyWidget *XyFileSelectionDialog_New(XyWidget *parent, XyArg *args, uint32_t count)
{
  if (!parent) {
    _NullParent();
    return nullptr;
  }
  _FSBoxInit();
  XyDialogArgs dialog;
  _XyDialogInitArgs(&dialog, XYDIALOG_PLAIN);
  dialog.Shell.AllowShellResize = 0;
  dialog.Shell.SaveUnder = 1;
  dialog.Shell.BackgroundColor.SharedPtr = &Xy_BackgroundRGBAiColor;
  dialog.Shell.Title = "Xy UI toolkit file selection box";
  dialog.ButtonAlignment = 3;
  dialog.ButtonsStretch = 0;
  // The position of this call decides what callers can change: the settings above are defaults
  // they may override, while the work area type and the shadow thickness are set afterwards and
  // win.
  _XyDialogGetArgs(&dialog, args, count);
  _Options o;
  _XyFSBoxGetArgs(&o, args, count);

  // The shell and its message box; the box builds its own work area.
  dialog.WorkAreaType = 0;
  dialog.ShadowThickness = 1;
  XyWidget *messageBox = nullptr;
  XyWidget *shell = _XyDialog_Create(XyWidget_App(parent), &dialog, XYDIALOG_PLAIN, "FileSelBox",
                                     parent, &messageBox, nullptr, nullptr);
  if (!shell)
    return nullptr;
  auto *box = (XyFileSelectionBox *)XyWMShellExtensionAdd(shell, XyFileSelectionBox_class);
  if (!box)
    return shell;
  box->shell = shell;
  // Must come before _BuildTree, whose text fields use the parsed translations.
  _RegisterActions(XyWidget_App(parent));
  // The margins are set on a separate message box only, not when the shell itself plays that part.
  if (messageBox != shell)
    Xy_SetValuesVa(messageBox, XyN(WorkAreaMarginSizeX), 1, XyN(WorkAreaMarginSizeY), 1, nullptr);

  // The box needs a heap copy of its own, as _Free and the pattern changes free it. Without a path
  // the current directory is taken.
  if (o.Path)
    box->pattern = strdup(o.Path);
  else
    box->pattern = YStr_CurrentDir(1);
  box->file = o.File ? YStr_CorrectPath(o.File) : nullptr;
  box->customItemPlacement = o.CustomItemPlacement;
  box->customItemType = o.CustomItemType;
  box->dirListVisibleCount = o.FileListVisibleItemNum;
  box->fileDeleteAction = o.FileDeleteAction;
  box->fileActivateOnSelectWith = o.FileActivateOnSelectWith;
  // The flags have to be complete before _BuildTree, which chooses the lists, the toggles' state
  // and the selection policy by them.
  if (o.SelectionPolicy == 2)
    box->flags |= XYFSBOX_MULTIPLE;
  if (o.ShowLists)
    box->flags |= XYFSBOX_SHOW_LISTS;
  if (o.DirList)
    box->flags |= XYFSBOX_DUAL_LIST;
  _BuildTree(box, messageBox, o);
  // The first listing happens in this handler when the shell is mapped. Until then the lists are
  // empty and the directory isn't read.
  XyEventHandler_Add(shell, _STRUCTURE_NOTIFY, 0, _MapHandler, box);
  // Comes after the tree is built, because it works on widgets that must already exist.
  _ApplyVisibility(box);
  return shell;
}

// The directory list is null until dual view has been used. An unknown code, or a shell without a
// box, also gives null.
XyWidget *XyFSBox_GetChild(XyWidget *shell, int code)
{
  XyFileSelectionBox *box = _BoxOf(shell);
  if (!box)
    return nullptr;
  switch (code) {
  case XYFSBOX_FILTER_FIELD: return box->filterField;
  case XYFSBOX_FILE_FIELD: return box->fileField;
  case XYFSBOX_FILE_LIST: return box->fileList;
  case XYFSBOX_CUSTOM_MATRIX: return box->customMatrix;
  case XYFSBOX_DIR_LIST: return box->dirList;
  default: return nullptr;
  }
}

void XyFSBox_DoSearch(XyWidget *shell, const char *pattern)
{
  XyFileSelectionBox *box = _BoxOf(shell);
  if (!box)
    return;
  // A null pattern clears the stored one, and the update then lists the current directory. The box
  // keeps a copy, so the caller's string may be freed afterwards.
  _XyFSBox_Replace(&box->pattern, pattern);
  _UpdateLists(box, 1, 1, 1);
}

// The caller frees the result. An empty field is reported as null, so there is no empty string to
// check for.
char *XyFSBox_GetFile(XyWidget *shell)
{
  XyFileSelectionBox *box = _BoxOf(shell);
  if (!box || !box->fileField)
    return nullptr;
  char *text = XyTextField_GetStringUTF8(box->fileField);
  if (text && !*text) {
    free(text);
    return nullptr;
  }
  return text;
}

void XyFSBox_SetFile(XyWidget *shell, const char *path)
{
  XyFileSelectionBox *box = _BoxOf(shell);
  if (!box)
    return;
  // The corrected path becomes the box's property. The field is shown from it without running the
  // value-changed procedures.
  _Take(&box->file, YStr_CorrectPath(path));
  _XyFSBox_ShowText(box->fileField, box->file, 0);
}

// Returns the number of selected items, or YRES_NO_DATA when the shell has no box. The path array
// is written only when something is selected and memory was obtained. The caller then frees each
// string and the array itself.
int64_t XyFSBox_GetSelectedFiles(XyWidget *shell, char ***paths, int withDirectory)
{
  XyFileSelectionBox *box = _BoxOf(shell);
  if (!box)
    return YRES_NO_DATA;
  if (!box->fileList)
    return 0;
  const XyListPart &list = ((XyListWidget *)box->fileList)->List;
  std::vector<const YDirEntry *> selected;
  // In single view directories are items of this list too, so selected ones are counted and
  // returned as well. The entries belong to the current listing and are copied below before
  // anything can replace it.
  for (int64_t i = 0; i < list.Items_Count; i++)
    if (list.Items[i].Selected && list.Items[i].UserData)
      selected.push_back((const YDirEntry *)list.Items[i].UserData);
  // With a null paths argument the call only counts, which lets a caller ask whether anything is
  // selected.
  if (selected.empty() || !paths)
    return (int64_t)selected.size();
  auto **out = (char **)calloc(selected.size(), sizeof(char *));
  if (!out)
    return 0;
  // With directory "/tmp/" and names a and b the results are "/tmp/a" and "/tmp/b"; without it
  // they are just "a" and "b".
  const std::string directory = withDirectory && box->directory ? box->directory : "";
  for (size_t i = 0; i < selected.size(); i++)
    out[i] = strdup((directory + (selected[i]->name ? selected[i]->name : "")).c_str());
  *paths = out;
  return (int64_t)selected.size();
}

void XyFSBox_SetFilterList(void)
{
  printf("%s() %s:%d  %sIMPLEMENT ME%s\n", "XyFSBox_SetFilterList", "FileSelectionBox", __LINE__,
         YCodeYellow, YCodeNormal);
  fflush(stdout);
}

void _XyFSBox_FreeTranslations(void)
{
  XyTranslations_Free(_Translations);
  // Clearing the pointer makes the next new dialog parse the table again.
  _Translations = nullptr;
}
