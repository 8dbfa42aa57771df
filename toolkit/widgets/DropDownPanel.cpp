// Drawers and information panels: creating a drawer's header (top matrix,
// separator, button matrix, class icon, arrow button, on/off toggle),
// opening and closing it from its arrow button or from code, the heap-held
// drawer form, and finding an information panel's folder by class.
#include "xy/Drawer.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "ycore/Log.h"
#include "xy/App.h"
#include "xy/Font.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Separator.h"
#include "xy/String.h"
#include "xy/ToggleButton.h"
#include "../Private.h"

namespace {

// Builds the header of a collapsible drawer, switches the drawer open and closed, and looks up
// folders by class. XyDrawer_NewVa fills a record the caller owns and registers that record with
// the arrow button, so presses and XyDrawer_OpenClose both end in _Switch. The work widget is not
// created here: it is attached to the record afterwards, or by the owner's procedure. A second
// constructor keeps its record on the heap, reachable through the matrix's UserData0, and
// XyDrawer_Free releases it.
constexpr int32_t _SHADOW_LINE = 255, _SHADOW_NONE = 240;
constexpr int32_t _LABEL_IMAGE = 1, _LABEL_IMAGE_TEXT = 4;
constexpr int32_t _VERTICAL = 2, _HORIZONTAL = 1;
// Space to the right of the arrow button, unless it sits in the caller's own button parent (0) or
// is followed by a toggle (2).
constexpr int32_t _ARROW_GAP = 8;

XyWidget *_New(const char *name, XyWidgetClassRec *cls, XyWidget *parent, XyArg *args,
               uint32_t count, bool managed)
{
  return managed ? XyWidget_ManagedNew(name, cls, parent, args, count)
                 : XyWidget_New(name, cls, parent, args, count);
}

// The folder button's three images: down arrows when open, right when closed.
void _SetArrows(XyWidget *button, bool open)
{
  if (!button)
    return;
  YpImage *image = open ? Xy_ArrowDownImage : Xy_ArrowRightImage;
  YpImage *active = open ? Xy_ArrowDownImage_Active : Xy_ArrowRightImage_Active;
  // The armed image equals the normal one, so pressing the button doesn't change the arrow until
  // the state does.
  XyArg args[] = {{XyN(LabelImage), _XyArgWord(image)},
                  {XyN(ActiveImage), _XyArgWord(active)},
                  {XyN(ArmImage), _XyArgWord(image)}};
  Xy_SetValues(button, args, 3);
}

// Opens or closes: images, flag, the owner's procedure, then the work widget.
void _Switch(XyDrawer *drawer, XyWidget *pressed, bool open)
{
  _SetArrows(drawer->FolderButton, open);
  // The flag is set before the owner's procedure runs, so the procedure reads the new state from
  // the record.
  drawer->Open = open;
  if (drawer->OpenCloseProc)
    drawer->OpenCloseProc(pressed, drawer->OpenCloseClientData, nullptr);
  // WorkWidget is read after the procedure returns. A procedure may therefore create the work
  // widget on first opening and have it managed here.
  if (drawer->WorkWidget) {
    if (open)
      XyWidget_Manage(drawer->WorkWidget);
    else
      XyWidget_Unmanage(drawer->WorkWidget);
  }
}

struct _Options {
  YpImage *Image = nullptr;
  int32_t *ImageSizeX = nullptr, *ImageSizeY = nullptr;
  XyWidget *ButtonParent = nullptr;
};

// (name, value) pairs up to a null name; "Image" takes three values, an
// unknown name none.
void _ReadOptions(XyDrawer *drawer, _Options *options, va_list list)
{
  // Names are compared by address, so callers must pass the XyN constants themselves and not equal
  // text. The list has to end with a null pointer, and since an unknown name consumes no value, a
  // value following it would be read as the next name.
  while (const char *name = va_arg(list, const char *)) {
    if (name == XyN(Image)) {
      options->Image = va_arg(list, YpImage *);
      options->ImageSizeX = va_arg(list, int32_t *);
      options->ImageSizeY = va_arg(list, int32_t *);
    } else if (name == XyN(ButtonParent)) {
      options->ButtonParent = va_arg(list, XyWidget *);
    } else if (name == XyN(OpenCloseCallback)) {
      drawer->OpenCloseProc = va_arg(list, XyCallbackProc);
    } else if (name == XyN(OpenCloseClientData)) {
      drawer->OpenCloseClientData = va_arg(list, void *);
    }
  }
}

bool _HasVisual(const XyWidget *widget)
{
  return widget && widget->Display && widget->Display->CurrentVisual;
}

XyFolder *_FindIn(XyFolder *const *folders, int64_t count, const YClass *cls)
{
  // A null array counts as empty and null entries are skipped; the first folder with the class
  // wins.
  for (int64_t i = 0; folders && i < count; i++)
    if (folders[i] && folders[i]->Class == cls)
      return folders[i];
  return nullptr;
}

} // namespace

// Returns the new top matrix, or the parent itself when no top matrix is asked for. The record is
// wiped first, so widgets noted in it by an earlier call are forgotten, not destroyed. Its address
// becomes the button's callback closure, so it must live as long as the button does.
XyWidget *XyDrawer_NewVa(XyWidget *parent, XyDrawer *drawer, const char *title,
                         int32_t shadowThickness, int32_t flags, ...)
{
  if (!drawer)
    return nullptr;
  *drawer = XyDrawer{};
  // This choice covers the separator and the button matrix; the top matrix, icon, arrow button and
  // toggle are managed in either case.
  const bool managed = !(flags & XYDRAWER_UNMANAGED);
  XyWidget *container = parent;
  if (flags & XYDRAWER_TOP_MATRIX) {
    XyArg args[] = {{XyN(SpacingX), 10},
                    {XyN(SpacingY), 2},
                    {XyN(ShadowThickness), (uint64_t)shadowThickness},
                    {XyN(MarginSizeX), 0},
                    {XyN(MarginSizeY), 0},
                    {XyN(ShadowType), _SHADOW_NONE},
                    {XyN(Orientation), _VERTICAL},
                    {XyN(ResizableY), 0},
                    {XyN(AdjustEntrySizesX), 1},
                    {XyN(RedrawPolicy), 4},
                    {XyN(SelfResizePolicyX), 3}};
    container = drawer->TopMatrix =
        XyWidget_ManagedNew("FolderTopMatrixW", XyMatrixWidget_class, parent, args, 11);
  }
  drawer->Container = container;

  if (flags & XYDRAWER_SEPARATOR) {
    XyArg args[] = {{XyN(ShadowThickness), 2},
                    {XyN(ShadowType), _SHADOW_LINE},
                    {XyN(ResizableY), 0},
                    {XyN(BackgroundColorPtr), _XyArgWord(&Xy_BackgroundRGBAiColor)}};
    drawer->Separator =
        _New("FolderSeparatorW", XySeparatorWidget_class, container, args, 4, managed);
  }

  // The options are read before the header is built, since the icon, the button's parent and the
  // first opening depend on them.
  _Options options;
  va_list list;
  va_start(list, flags);
  _ReadOptions(drawer, &options, list);
  va_end(list);

  // The button's spacing depends on where it sits: 0 left and 8 right in a button matrix, 0 and 0
  // in the caller's parent, Xy_LeftIndent and 8 directly in the container. A button matrix takes
  // precedence over ButtonParent.
  int32_t arrowLeft = 0, arrowRight = _ARROW_GAP;
  if (flags & XYDRAWER_BUTTON_MATRIX) {
    XyArg args[] = {{XyN(SpacingLeft), (uint64_t)Xy_LeftIndent},
                    {XyN(SpacingX), 0},
                    {XyN(ShadowThickness), (uint64_t)shadowThickness},
                    {XyN(ShadowType), _SHADOW_NONE},
                    {XyN(Orientation), _HORIZONTAL},
                    {XyN(ResizableY), 0},
                    {XyN(AdjustEntrySizesX), 1}};
    drawer->HeaderParent =
        _New("FolderButtonMatrixW", XyMatrixWidget_class, container, args, 7, managed);
    if ((flags & XYDRAWER_ICON) && options.Image && _HasVisual(drawer->HeaderParent)) {
      // Two entries are fixed, up to two carry the size pointers and four follow, so at most 8 of
      // the 9 places are used.
      XyArg icon[9] = {{XyN(LabelAlignmentX), 0}, {XyN(LabelAlignmentY), 0}};
      uint32_t n = 2;
      if (options.ImageSizeX)
        icon[n++] = {XyN(ImageSizeXPtr), _XyArgWord(options.ImageSizeX)};
      if (options.ImageSizeY)
        icon[n++] = {XyN(ImageSizeYPtr), _XyArgWord(options.ImageSizeY)};
      icon[n++] = {XyN(ResizableX), 0};
      icon[n++] = {XyN(AlignmentX), 0};
      icon[n++] = {XyN(LabelType), _LABEL_IMAGE};
      icon[n++] = {XyN(LabelImage), _XyArgWord(options.Image)};
      drawer->Icon = XyWidget_ManagedNew("DropDownPanelIconW", XyLabelWidget_class,
                                         drawer->HeaderParent, icon, n);
    }
  } else if (options.ButtonParent) {
    drawer->HeaderParent = options.ButtonParent;
    arrowRight = 0;
  } else {
    arrowLeft = Xy_LeftIndent;
  }
  XyWidget *header = drawer->HeaderParent ? drawer->HeaderParent : container;

  const bool toggle = flags & XYDRAWER_TOGGLE;
  const bool open = flags & XYDRAWER_OPEN;
  // With a toggle the title belongs to the toggle button, and the arrow button shows its image
  // alone.
  XyString *label = toggle ? nullptr : XyString_New(title ? title : "", XyFontDEFAULT);
  YpImage *image = open ? Xy_ArrowDownImage : Xy_ArrowRightImage;
  // LabelString has to stay last: the count of 18 for the toggle form cuts it off, while 19
  // includes it.
  XyArg args[] = {{XyN(SpacingLeft), (uint64_t)arrowLeft},
                  {XyN(SpacingTop), 2},
                  {XyN(SpacingBottom), 2},
                  {XyN(MarginSizeX), 0},
                  {XyN(MarginSizeY), 0},
                  {XyN(ShadowThickness), 0},
                  {XyN(FontList), _XyArgWord(Xy_DropDownPanelFontList)},
                  {XyN(LabelAlignmentX), 0},
                  {XyN(ResizableX), 0},
                  {XyN(AlignmentX), 0},
                  {XyN(ResizableY), 0},
                  {XyN(AlignmentY), 2},
                  {XyN(LabelImage), _XyArgWord(image)},
                  {XyN(ActiveImage),
                   _XyArgWord(open ? Xy_ArrowDownImage_Active : Xy_ArrowRightImage_Active)},
                  {XyN(ArmImage), _XyArgWord(image)},
                  {XyN(LabelType), (uint64_t)(toggle ? _LABEL_IMAGE : _LABEL_IMAGE_TEXT)},
                  {XyN(SpacingRight), (uint64_t)(toggle ? 2 : arrowRight)},
                  {XyN(BackgroundGradient), 0},
                  {XyN(LabelString), _XyArgWord(label)}};
  drawer->FolderButton = XyWidget_ManagedNew("FolderButtonW", XyPushButton_class, header, args,
                                             toggle ? 18 : 19);
  if (label)
    XyString_Free(label);
  if (drawer->FolderButton)
    XyAddCallback(drawer->FolderButton, XyN(ActivateCallback), XyDrawerCB_OpenClose, drawer);

  if (toggle) {
    XyString *text = XyString_New(title ? title : "", XyFontDEFAULT);
    // Set has to stay last, because a count of 5 leaves it out and 6 includes it.
    XyArg targs[] = {{XyN(SpacingLeft), 0},
                     {XyN(MarginSizeX), 0},
                     {XyN(ResizableX), 0},
                     {XyN(AlignmentX), 0},
                     {XyN(LabelString), _XyArgWord(text)},
                     {XyN(Set), 1}};
    drawer->ActiveToggle =
        XyWidget_ManagedNew("FolderActiveButtonW", XyToggleButton_class, header, targs,
                            (flags & XYDRAWER_TOGGLE_SET) ? 6 : 5);
    XyString_Free(text);
  }

  drawer->WorkWidget = nullptr;
  // The wiped record says closed, so an initially open drawer goes through _Switch and the owner's
  // procedure hears of it. A caller that attaches the work widget after this function returns must
  // manage it itself: XyDrawer_OpenClose with 1 would find the drawer already open and do nothing.
  if (open && !drawer->Open)
    _Switch(drawer, drawer->FolderButton, true);
  return container;
}

void XyDrawerCB_OpenClose(XyWidget *widget, void *closure, void *)
{
  XyDrawer *drawer = (XyDrawer *)closure;
  if (!drawer)
    return;
  if (!drawer->WorkWidget) {
    printf("%s() %s:%d  %sDrawer->DrawerW is NULL%s\n", __func__, "DropDownPanel", __LINE__,
           YCodeYellow, YCodeNormal);
    fflush(stdout);
    return;
  }
  // The new state comes from whether the work widget is managed, not from the Open flag. If other
  // code has hidden the widget, a press shows it again and corrects the flag.
  _Switch(drawer, widget, !drawer->WorkWidget->Managed);
}

void XyDrawer_OpenClose(XyDrawer *drawer, int open)
{
  // The state is compared with the flag, which _Switch stores as 0 or 1, so callers should pass 0
  // or 1. Asking for the current state does nothing, and the owner's procedure isn't called.
  const uint8_t state = (uint8_t)open;
  if (!drawer || state == drawer->Open)
    return;
  _Switch(drawer, drawer->FolderButton, state != 0);
}

// Meant for widgets from _XyDrawer_NewVa: whatever UserData0 holds is passed to free. The widget
// itself stays.
void XyDrawer_Free(XyWidget *widget)
{
  if (!widget)
    return;
  void *drawer = nullptr;
  XyArg get[] = {{XyN(UserData0), _XyArgWord(&drawer)}};
  Xy_GetValues(widget, get, 1);
  if (!drawer)
    return;
  free(drawer);
  // Clearing the pointer makes a second call find nothing to free.
  XyArg clear[] = {{XyN(UserData0), 0}};
  Xy_SetValues(widget, clear, 1);
}

// The new matrix carries the record in UserData0, so that slot must not be reused by callers. No
// callback is added to the button here, and the work widget is left for the caller to set.
XyWidget *_XyDrawer_NewVa(const char *name, XyWidget *parent, XyArg *args, uint32_t count)
{
  XyDrawer *drawer = (XyDrawer *)calloc(1, sizeof(XyDrawer));
  if (!drawer)
    return nullptr;
  XyWidget *matrix = XyWidget_ManagedNew("", XyMatrixWidget_class, parent, args, count);
  // Until the matrix exists nothing else refers to the record, so it is freed here on failure.
  if (!matrix) {
    free(drawer);
    return nullptr;
  }
  XyArg keep[] = {{XyN(UserData0), _XyArgWord(drawer)}};
  Xy_SetValues(matrix, keep, 1);
  XyArg button[] = {{XyN(MarginLeft), 4},        {XyN(MarginRight), 6},
                    {XyN(MarginTop), 2},         {XyN(MarginBottom), 2},
                    {XyN(HighlightThickness), 0}, {XyN(ShadowThickness), 1},
                    {XyN(GapWidth), 0},          {XyN(LabelAlignmentX), 0},
                    {XyN(BackgroundGradient), 0}};
  drawer->Container = matrix;
  drawer->FolderButton = XyWidget_ManagedNew(name, XyPushButton_class, matrix, button, 9);
  drawer->WorkWidget = nullptr;
  return matrix;
}

// The size lets a caller allocate a larger structure that begins with the panel; it must be at
// least sizeof(XyInfoPanel). Zeroed memory means no folders, which the lookup below accepts. The
// result is null when memory runs out.
XyInfoPanel *XyInfoPanel_New(uint32_t size) { return (XyInfoPanel *)calloc(1, size); }

XyFolder *XyInfoPanel_GetFolderByClass(XyInfoPanel *panel, YClass *cls)
{
  if (!panel)
    return nullptr;
  // Class folders are searched first, so they win when a component folder has the same class.
  if (XyFolder *folder = _FindIn(panel->ClassFolders, panel->ClassFolders_Count, cls))
    return folder;
  return _FindIn(panel->ComponentFolders, panel->ComponentFolders_Count, cls);
}
