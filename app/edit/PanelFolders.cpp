// What the node and object dialogs share: their folders (made, built as a
// component class's drawer with its remove button, shown or hidden, freed),
// the notes field of their header drawer, their dialog shell, and the
// bounding-box icon.
#include "yapp/NodePanel.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "yimage/Convert.h"
#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"
#include "xy/App.h"
#include "xy/Color.h"
#include "xy/Dialog.h"
#include "xy/Font.h"
#include "xy/ImageDraw.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/Separator.h"
#include "xy/String.h"
#include "xy/Strings.h"
#include "xy/Text.h"
#include "xy/TextField.h"
#include "xy/Translations.h"
#include "y3d/Geometry.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "../shell/WidgetArgs.h"

namespace {

// Builds the widget pieces that panel dialogs are put together from, and keeps one icon image that
// it paints in code. A folder starts as a zeroed record, gets its widgets when its drawer is
// built, and can then be queued for showing or hiding in batches the caller applies. The dialog
// shell hands back an inner matrix for the caller to fill, and its closing separator goes in last.
// Constructors return null when a needed widget or allocation fails. The icon is made on first
// request, cached in a static, and released by the exit function.
constexpr int32_t _VERTICAL = 2, _HORIZONTAL = 1;
constexpr int32_t _SHADOW_NONE = 240, _SHADOW_LINE = 255;
constexpr int32_t _LABEL_IMAGE = 1;

// ---- Artwork: the bounding-box icon ----

constexpr int _BBOX_W = 96, _BBOX_H = 81;
// The pixels behind Image_BBoxBig, which points here. They stay zero until _PaintBBox runs, so
// nothing may read the image before that.
uint8_t Image_BBoxBigRGBA8[_BBOX_W * _BBOX_H * 4];
const YpCImage Image_BBoxBig = {_BBOX_W, _BBOX_H, 4, 3, Image_BBoxBigRGBA8};
// Null until the first request and again after Y3dNodePanel_Exit. While set, it holds one counted
// reference.
YpImage *_Image_BBoxBig = nullptr;

// Clips pixel by pixel, so callers may draw past the border. Pixels are overwritten, not blended:
// (14, 26) goes to byte (26 * 96 + 14) * 4 = 10040.
void _Dot(int x, int y, const uint8_t rgba[4])
{
  if (x < 0 || y < 0 || x >= _BBOX_W || y >= _BBOX_H)
    return;
  memcpy(Image_BBoxBigRGBA8 + (y * _BBOX_W + x) * 4, rgba, 4);
}

// A line two pixels wide from (x0, y0) to (x1, y1).
void _Line(float x0, float y0, float x1, float y1, const uint8_t rgba[4])
{
  // One step more than the longer extent keeps the samples less than a pixel apart, so the line
  // has no gaps, and keeps the divisor above zero when both ends coincide. From (14, 26) to (64,
  // 26) the extent is 50, giving 51 steps and 52 samples.
  const int steps = (int)ceilf(fmaxf(fabsf(x1 - x0), fabsf(y1 - y0))) + 1;
  for (int i = 0; i <= steps; i++) {
    const float t = (float)i / (float)steps;
    const int x = (int)lroundf(x0 + (x1 - x0) * t), y = (int)lroundf(y0 + (y1 - y0) * t);
    // The extra pixels to the right and below thicken steep and flat lines alike, so a line
    // reaches one pixel beyond its end coordinates.
    _Dot(x, y, rgba);
    _Dot(x + 1, y, rgba);
    _Dot(x, y + 1, rgba);
  }
}

// A box in an oblique view: the hidden edges dim, the front face bright,
// and the three measured edges in the axis colours with end ticks.
void _PaintBBox()
{
  // Whatever no line covers stays fully transparent. The order of the lines matters: the dim edges
  // come first so that the bright ones win at shared corners.
  memset(Image_BBoxBigRGBA8, 0, sizeof Image_BBoxBigRGBA8);
  const uint8_t dim[4] = {120, 120, 130, 140}, face[4] = {215, 215, 225, 255},
                x[4] = {230, 70, 70, 255}, y[4] = {80, 210, 80, 255}, z[4] = {90, 120, 240, 255};
  // Rows count downwards, so the negative dy lifts the back face: the front spans (14, 26) to (64,
  // 70), the back (34, 8) to (84, 52). With the ticks and the line width the drawing reaches x 93
  // and y 79, just inside 96 by 81. Check those limits when changing a number here.
  const float left = 14, right = 64, top = 26, bottom = 70, dx = 20, dy = -18;
  _Line(left + dx, top + dy, left + dx, bottom + dy, dim);
  _Line(left + dx, bottom + dy, right + dx, bottom + dy, dim);
  _Line(left, bottom, left + dx, bottom + dy, dim);
  _Line(left, top, right, top, face);
  _Line(right, top, right, bottom, face);
  _Line(left, top, left, bottom, face);
  _Line(left, top, left + dx, top + dy, face);
  _Line(right, top, right + dx, top + dy, face);
  _Line(left + dx, top + dy, right + dx, top + dy, face);
  _Line(right + dx, top + dy, right + dx, bottom + dy, face);
  _Line(right, bottom, right + dx, bottom + dy, face);
  // The measured edges: width along the bottom, height on the left, depth
  // at the bottom right.
  _Line(left, bottom + 5, right, bottom + 5, x);
  _Line(left, bottom + 2, left, bottom + 8, x);
  _Line(right, bottom + 2, right, bottom + 8, x);
  _Line(left - 6, top, left - 6, bottom, y);
  _Line(left - 9, top, left - 3, top, y);
  _Line(left - 9, bottom, left - 3, bottom, y);
  // The depth edge is moved 5 right and 3 down, running from (69, 73) to (89, 55), so that it lies
  // beside the box edge instead of covering it.
  _Line(right + 5, bottom + 3, right + dx + 5, bottom + dy + 3, z);
  _Line(right + 2, bottom + 3, right + 8, bottom + 3, z);
  _Line(right + dx + 2, bottom + dy + 3, right + dx + 8, bottom + dy + 3, z);
}

// The icon of a class: its class data when that is an image.
YpImage *_IconOf(YObject *classData)
{
  // The test is for the exact class, so an object of a class derived from YpImage gives null too.
  // No reference is added; the class data keeps its owner.
  return classData && classData->Class == &YpImage_class ? (YpImage *)classData : nullptr;
}

// The dialogs' notes colours.
YcRGBAiColor _NotesBackground = {0x3800, 0x4800, 0x4000, 0xFFFF};
// Both colours are passed to the notes widget by address, so they need static storage.
YcRGBAiColor _NotesForeground = {0x8000, 0xB000, 0xB000, 0xFFFF};

} // namespace

// ---- Folders ----

Y3dPanelFolder *Y3dPanelFolder_New(XyInfoPanel *panel, YClass *cls)
{
  // Zeroed memory matters: the drawer's widgets and the remove button read as null until they are
  // built, and Y3dPanelFolder_Show skips null widgets.
  Y3dPanelFolder *folder = (Y3dPanelFolder *)calloc(1, sizeof(Y3dPanelFolder));
  if (folder) {
    folder->Folder.Panel = panel;
    folder->Folder.Class = cls;
  }
  return folder;
}

// GUIData is released with plain free, so it must be a single malloc-style block; anything it
// points to has to be released before this call. The drawer goes before the folder because its
// record lies inside it.
void Y3dPanelFolder_Free(Y3dPanelFolder *folder)
{
  if (!folder)
    return;
  free(folder->Folder.GUIData);
  XyDrawer_Free(folder->Folder.Drawer.WorkWidget);
  free(folder);
}

// A null class gives an all-zero description, whose null Class makes
// Y3dPanelFolder_BuildComponentDrawer do nothing. The last member is true when the class has
// either of its two draw functions.
Y3dPanelComponentClass Y3dPanel_NodeComponentClass(Y3dNodeComponentClass *cls)
{
  if (!cls)
    return {};
  return {(YClass *)cls, cls->GUI, _IconOf(cls->ClassData), cls->Draw1 || cls->Draw2};
}

// The same description for object classes, where having GLDrawControls decides the last member.
Y3dPanelComponentClass Y3dPanel_ObjectComponentClass(Y3dObjectComponentClass *cls)
{
  if (!cls)
    return {};
  return {(YClass *)cls, cls->GUI, _IconOf(cls->ClassData), cls->GLDrawControls != nullptr};
}

// A class needs both a nonzero structure size and the active flag; a null class counts as not
// shown.
int Y3dPanel_ComponentClassShowsFolder(const YClass *cls)
{
  return cls && cls->StructSize != 0 && (cls->Flags & YCLASS_ACTIVE);
}

// Fills the drawer record inside the folder, then adds a spacer and the remove button to the
// header row that the drawer call left there. If there is no header row, the drawer stays usable
// but RemoveButton is not set.
void Y3dPanelFolder_BuildComponentDrawer(Y3dPanelFolder *folder, XyWidget *parent,
                                         const Y3dPanelComponentClass *cls, int open,
                                         XyCallbackProc remove, void *closure)
{
  if (!folder || !parent || !cls || !cls->Class)
    return;
  XyDrawer *drawer = &folder->Folder.Drawer;
  int32_t flags = XYDRAWER_SEPARATOR | XYDRAWER_BUTTON_MATRIX | XYDRAWER_ICON;
  if (open)
    flags |= XYDRAWER_OPEN;
  if (cls->Class->ResFlags & 0x4)
    flags |= XYDRAWER_TOGGLE;
  // Without an icon the image arguments are left out of the list altogether rather than passed as
  // null. The null name ends the variable argument list.
  XyWidget *container =
      cls->Icon ? XyDrawer_NewVa(parent, drawer, cls->Class->Name, 0, flags, XyN(Image), cls->Icon,
                                 &Xy_IconSize, &Xy_IconSize, (const char *)nullptr)
                : XyDrawer_NewVa(parent, drawer, cls->Class->Name, 0, flags, (const char *)nullptr);
  // This takes the Open state from the drawer record, not the open parameter, so it has to follow
  // the call that sets up the drawer.
  drawer->WorkWidget =
      _NewWidget("DrawerW", XyMatrixWidget_class, container,
                 {{XyN(Orientation), _VERTICAL}, {XyN(SpacingY), 0}}, drawer->Open);
  XyWidget *row = drawer->HeaderParent;
  if (!row)
    return;
  // The spacer may grow in width and the remove button may not, so spare room in the row goes to
  // the spacer, ahead of the button.
  XyString *empty = XyString_New("", XyFontDEFAULT);
  XyArg spacer[] = {{XyN(LabelString), _W(empty)}, {XyN(ResizableX), 1}};
  XyWidget_ManagedWindowlessNew("Nuttin", XyLabelWidget_class, row, spacer, 2);
  XyString_Free(empty);
  char tip[256];
  // The fixed words take 18 characters, leaving 237 for the class name; a longer name cuts the tip
  // short instead of overrunning the buffer.
  snprintf(tip, sizeof tip, "Remove %s attributes", cls->Class->Name ? cls->Class->Name : "");
  // The class travels in UserData0, so one remove callback can serve many folders and read from
  // the button which class it concerns.
  folder->RemoveButton = _NewWidget("X", XyPushButton_class, row,
                                    {{XyN(LabelType), _LABEL_IMAGE},
                                     {XyN(LabelImage), _W(Image_CloseButton)},
                                     {XyN(ActiveImage), _W(Image_CloseButton_Active)},
                                     {XyN(ArmImage), _W(Image_CloseButton_Armed)},
                                     {XyN(ShadowThickness), 0},
                                     {XyN(MarginSizeX), 0},
                                     {XyN(MarginSizeY), 0},
                                     {XyN(ResizableX), 0},
                                     {XyN(BackgroundGradient), 0},
                                     {XyN(UserData0), _W(cls->Class)},
                                     {XyN(TipString8), _W(tip)}});
  if (folder->RemoveButton && remove)
    XyAddCallback(folder->RemoveButton, XyN(ActivateCallback), remove, closure);
}

// Appends up to four entries at *count and advances it, without resetting it, so several folders
// can share one batch. The caller must start the count and leave room for four more entries per
// folder.
void Y3dPanelFolder_Show(Y3dPanelFolder *folder, int show, int removable,
                         XyChangeManageItem *items, uint32_t *count)
{
  if (!folder || !items || !count)
    return;
  XyDrawer *drawer = &folder->Folder.Drawer;
  const uint8_t on = show ? 1 : 0;
  auto add = [&](XyWidget *w, uint8_t managed) {
    if (w)
      items[(*count)++] = {w, managed};
  };
  add(drawer->HeaderParent, on);
  add(drawer->Separator, on);
  // The body needs the folder shown and the drawer open: showing a folder with a closed drawer
  // brings back its header and separator but leaves the body unmanaged.
  add(drawer->WorkWidget, (uint8_t)(on && drawer->Open));
  // When hiding, the button needs no entry of its own, because it goes away with the header row
  // that contains it.
  if (show)
    add(folder->RemoveButton, removable ? 1 : 0);
}

// ---- The "Show" buttons ----

XyWidget *Y3dPanel_FindButtonNew(XyWidget *parent, int32_t left, const char *tip,
                                 XyCallbackProc callback, void *closure)
{
  // Without a theme both pictures are null, and the button is still made.
  YpImage *find = _Xy_Theme ? _Xy_Theme->Images[14] : nullptr;
  YpImage *findActive = _Xy_Theme ? _Xy_Theme->Images[15] : nullptr;
  // The resting and armed pictures are the same, so only the active state changes the look. The
  // icon size is passed by address, not by value.
  XyWidget *button = _NewWidget("Show", XyPushButton_class, parent,
                                {{XyN(SpacingLeft), (uint64_t)left},
                                 {XyN(ShadowThickness), 0},
                                 {XyN(MarginSizeX), 0},
                                 {XyN(MarginSizeY), 0},
                                 {XyN(LabelType), _LABEL_IMAGE},
                                 {XyN(ImageSizeYPtr), _W(&Xy_IconSize)},
                                 {XyN(LabelImage), _W(find)},
                                 {XyN(ArmImage), _W(find)},
                                 {XyN(ActiveImage), _W(findActive)},
                                 {XyN(ResizableX), 0},
                                 {XyN(TipString8), _W(tip)}});
  if (button && callback)
    XyAddCallback(button, XyN(ActivateCallback), callback, closure);
  return button;
}

// ---- The header row's name and the header drawer's notes ----

XyWidget *Y3dPanel_NameFieldNew(XyWidget *row, const char *fieldName, XyCallbackProc callback,
                                void *closure)
{
  if (!row)
    return nullptr;
  // The label's result is not checked: the field is made even when the label fails, and only the
  // field decides the return value.
  _NewWidget("Name", XyLabelWidget_class, row, {{XyN(FontList), _W(Xy_LabelFontList)}});
  XyWidget *field = _NewWidget(fieldName, XyTextField_class, row, {{XyN(ShadowThickness), 2}});
  if (!field)
    return nullptr;
  // The shared text key bindings are laid over the field's own when that table exists; otherwise
  // the field keeps its defaults.
  if (XyStd_TextWidgetTransTable)
    XyOverrideTranslations(field, XyStd_TextWidgetTransTable);
  if (callback)
    XyAddCallback(field, XyN(ValueChangedCallback), callback, closure);
  return field;
}

// The drawer's body goes under parent, while its button is placed in headerRow, so the notes open
// below a row they are not part of.
XyWidget *Y3dPanel_NotesNew(XyWidget *parent, XyWidget *headerRow, XyDrawer *drawer,
                            const char *text, XyCallbackProc callback, void *closure)
{
  if (!parent || !drawer)
    return nullptr;
  XyWidget *container = XyDrawer_NewVa(parent, drawer, "", 0, 0, XyN(ButtonParent), headerRow,
                                       (const char *)nullptr);
  // The final false matches the drawer's flags of 0, which do not ask for it to be open.
  XyWidget *content =
      _NewWidget("NotesMatrixW", XyMatrixWidget_class, container,
                 {{XyN(SpacingTop), 2}, {XyN(Orientation), _VERTICAL}, {XyN(SpacingY), 6}}, false);
  // Stored before the null test, so after a failure here the drawer holds null rather than an
  // older widget. If the text widget fails later, the content widget stays with the drawer.
  drawer->WorkWidget = content;
  if (!content)
    return nullptr;
  std::vector<XyArg> args = {{XyN(Columns), 36},
                             {XyN(Rows), 10},
                             {XyN(Editable), 1},
                             {XyN(EditCompoundString), 0},
                             {XyN(FontList), _W(Xy_TextFieldFontList)},
                             {XyN(BackgroundColor), _W(&_NotesBackground)},
                             {XyN(ForegroundColor), _W(&_NotesForeground)},
                             {XyN(HighlightThickness), 2},
                             {XyN(HighlightColor), _W(&Xy_WhiteRGBAiColor)},
                             {XyN(CursorColor), _W(&Xy_WhiteRGBAiColor)},
                             {XyN(ShadowType), _SHADOW_NONE}};
  XyWidget *notes = XyScrolledText_New(content, "Notes", args.data(), (uint32_t)args.size());
  if (!notes)
    return nullptr;
  // The text is set before the callback is added, so filling in the stored notes does not reach
  // the callback as if the user had edited them.
  XyText_SetStringUTF8(notes, text ? text : "", 0, 0);
  if (callback)
    XyAddCallback(notes, XyN(ValueChangedCallback), callback, closure);
  return notes;
}

// ---- The dialog shell ----

XyWidget *Y3dPanel_DialogNew(const char *title, YpImage *icon, const char *matrixName,
                             XyWidget **matrixOut)
{
  // The title serves as dialog name, window title and icon name, so a null is replaced once,
  // before all three uses.
  if (!title)
    title = "";
  XyArg pairs[] = {{XyN(AllowShellResize), 1}, {XyN(ButtonsStretch), 0},
                   {XyN(WorkAreaType), 1},     {XyN(WMDecorations), 14},
                   {XyN(Title), _W(title)},    {XyN(IconName), _W(title)}};
  XyWidget *dialog = XyDialog_New(XYDIALOG_PLAIN, title, Y3dp_TopShellW, pairs,
                                  (uint32_t)(sizeof pairs / sizeof pairs[0]));
  if (!dialog)
    return nullptr;
  XyWidget *work = XyDialog_GetChild(dialog, XYDIALOG_WORK_AREA);
  // A dialog without a work area is freed at once, so a dialog that is returned had one when it
  // was made.
  if (!work) {
    XyWidget_Free(dialog);
    return nullptr;
  }
  Xy_SetValuesVa(work, XyN(Orientation), _VERTICAL, XyN(MarginSizeX), 3, XyN(MarginSizeY), 3,
                 XyN(SpacingY), 1, nullptr);
  XyWidget *row =
      _NewWidget("IconMatrix", XyMatrixWidget_class, work,
                 {{XyN(Orientation), _HORIZONTAL}, {XyN(SpacingX), 8}, {XyN(ResizableY), 0}});
  // The icon label is made only when the row's display has a current visual. Leaving it out does
  // not stop the dialog; the matrix then simply comes first in the row.
  if (icon && row && row->Display && row->Display->CurrentVisual)
    _NewWidget("IconW", XyLabelWidget_class, row,
               {{XyN(LabelType), _LABEL_IMAGE},
                {XyN(LabelImage), _W(icon)},
                {XyN(ResizableX), 0},
                {XyN(AlignmentY), 0}});
  // The matrix sits beside the icon in the horizontal row, or directly in the work area if the row
  // could not be made.
  XyWidget *matrix = _NewWidget(matrixName ? matrixName : "PanelMatrixW", XyMatrixWidget_class,
                                row ? row : work, {{XyN(Orientation), _VERTICAL}});
  // This can hand back null although the dialog itself is returned, so callers must test it. On
  // the earlier null returns *matrixOut is left untouched.
  if (matrixOut)
    *matrixOut = matrix;
  return dialog;
}

// Does not close the window: it ends the layout with a separator line. The work area is vertical
// and filled in order of creation, so call this after the content is in place.
void Y3dPanel_DialogClose(XyWidget *dialog)
{
  XyWidget *work = dialog ? XyDialog_GetChild(dialog, XYDIALOG_WORK_AREA) : nullptr;
  if (work)
    _NewWidget("Separator", XySeparatorWidget_class, work,
               {{XyN(ShadowThickness), 2}, {XyN(ShadowType), _SHADOW_LINE}});
}

// ---- The bounding-box icon ----

YpImage *Y3dp_BBoxBigImage(void)
{
  // The cached image is returned without adding a reference, so a caller that keeps it beyond
  // Y3dNodePanel_Exit needs one of its own.
  if (_Image_BBoxBig)
    return _Image_BBoxBig;
  // The painted pixels outlive the image: if it is requested again after Y3dNodePanel_Exit, only
  // the YpImage is made anew.
  static bool painted = false;
  if (!painted) {
    _PaintBBox();
    painted = true;
  }
  YpImage *made = YpImage_New(Image_BBoxBig.Width, Image_BBoxBig.Height, YpPIXEL_NONE, 0, 0, 0);
  // A nonzero result means the pixels were not taken. The image is then dropped and the cache
  // stays null, so the next call tries again.
  if (made && YpImage_SetPixels(made, YpPIXEL_RGBA, 4, 3, (void *)Image_BBoxBig.Pixels, 1) != 0) {
    _Y_Delete(&made->Header);
    made = nullptr;
  }
  if (made)
    made->Header.RefCnt++; // the static's reference
  _Image_BBoxBig = made;
  return made;
}

XyString *Y3dPanel_BBoxString(const Y3dBBox *box)
{
  if (!box)
    return nullptr;
  char sizes[3][48];
  // Only the first size has a leading space, since it starts a line. A box from -1 to 2.5 in x
  // gives " 3.5000"; one with Max below Min shows a negative size.
  for (int axis = 0; axis < 3; axis++)
    snprintf(sizes[axis], sizeof sizes[axis], axis == 0 ? " %.4f" : "%.4f",
             (double)(box->Max[axis] - box->Min[axis]));
  // This is the colour of the " x " between the sizes, not a count. The casts to int match what
  // the variable argument list carries.
  const int times = (int)Xy_ForegroundRGBA8pColor;
  const uint32_t *axes = Y3dp_Prefs.AxisRGBA8pColors;
  // Each colour holds for the text after it, so it is switched back before every " x ". The list
  // must end with XYSTRING_END.
  return XyString_NewVa(1, XYSTRING_ALIGN, 1, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_TEXT,
                        "Bounding box\n", XYSTRING_RGBA, (int)axes[0], XYSTRING_TEXT, sizes[0],
                        XYSTRING_RGBA, times, XYSTRING_TEXT, " x ", XYSTRING_RGBA, (int)axes[1],
                        XYSTRING_TEXT, sizes[1], XYSTRING_RGBA, times, XYSTRING_TEXT, " x ",
                        XYSTRING_RGBA, (int)axes[2], XYSTRING_TEXT, sizes[2], XYSTRING_END);
}

// Drops only the cache's own reference, and does nothing if the icon was never made. The static is
// cleared first, so it never points to an image being deleted.
void Y3dNodePanel_Exit(void)
{
  if (!_Image_BBoxBig)
    return;
  YpImage *image = _Image_BBoxBig;
  _Image_BBoxBig = nullptr;
  _Y_Delete(&image->Header);
}
