// The preferences dialog: five drawers of controls that edit the
// preferences in memory, each change taking effect at once (redraws,
// restyles, re-layouts, theme and font switches). The dialog is built on
// the first "Edit" and afterwards only refreshed and raised; nothing is
// written to disk except by "Save preferences". Also the font dialog glue
// of the font rows.
#include "yapp/Menus.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "ycore/Log.h"
#include "xy/App.h"
#include "xy/Color.h"
#include "xy/Dialog.h"
#include "xy/Drawer.h"
#include "xy/Event.h"
#include "xy/FileSelectionPanel.h"
#include "xy/Font.h"
#include "xy/FontSelector.h"
#include "xy/GL.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/Menu.h"
#include "xy/PushButton.h"
#include "xy/Scale.h"
#include "xy/Separator.h"
#include "xy/Shell.h"
#include "xy/String.h"
#include "xy/Strings.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "y3d/Basics.h"
#include "y3d/Scene.h"
#include "ygl/GPUContext.h"
#include "yapp/Bars.h"
#include "yapp/Panel.h"
#include "yapp/PointerModes.h"
#include "yapp/Prefs.h"
#include "yapp/Settings.h"
#include "yapp/Shell.h"
#include "yapp/WindowServices.h"

#include "WidgetArgs.h"

namespace {

// Ties each control to a preference through its client data, which is either a small code that the
// callback switches on or the address of the setting itself. The _Build functions create the
// controls from the current values, and the callbacks write the new value first and then redraw or
// lay out what depends on it. Codes are reused between callbacks, so a code has a meaning only
// together with the callback it was registered with. Controls that are updated later are kept in
// file-level pointers, which are cleared when the dialog is destroyed. All font rows share one
// font dialog, and EditedFontIndex tells its buttons which row they change.
const char _File[] = "prefs";
const char _Title[] = "YOLVANE-3D preferences";
// Registered as the client data of both window-manager callbacks and compared again inside them; a
// call with other client data is ignored.
constexpr intptr_t _WM_CLIENT = 33;
constexpr int32_t _WM_CLOSE = 40;
constexpr uint32_t _REDRAW_FLAGS = 2;
constexpr uint32_t _SCHEMATICS_REDRAW_FLAGS = 0x6000000;
constexpr uint32_t _RESUME = 25, _RESUME_ICON_SIZE = 57, _RESUME_TOOL_BAR = 41;
constexpr uint32_t _RELAYOUT = 32;
// The pick buffer control counts in thousands: a shown 500 is stored as 500000 items. The builder
// divides by this unit and the callback multiplies by it, so both must use the same one.
constexpr int32_t _PICK_UNIT = 1000;

// Widens a signed value for the unsigned argument slot and keeps its bit pattern, so a negative
// number stays readable as the same signed number: -1 becomes all one bits.
uint64_t _I(int64_t v) { return (uint64_t)v; }

// Null means that the dialog has to be built. Closing the window merely unmaps it, so this stays
// set until the toolkit destroys the dialog.
XyWidget *PrefsDialogW = nullptr;
XyDrawer DisplayFolder, SelectingFolder, UIFolder, CameraControlFolder, OtherFolder;
// Null before the dialog is built and again after _Forget. The refresh tests for null, so a
// control that could not be created is skipped.
XyWidget *AANoneW, *AA04xW, *AA09xW, *CameraOrbitingStepW, *CameraDollyStepW, *CameraTrackStepW,
    *CameraBankStepW, *FrameToTimeW, *CameraFlyToVMOrthoBW, *CameraFlyToVMSchematicsBW,
    *CameraFlyToVMAnimationBW, *CameraMouseWheelZoomAndDollyOffW, *CameraMouseWheelForwardZoomInW,
    *CameraMouseWheelForwardZoomOutW, *CameraZoomToPointerW, *AutoFrameSchematicsW;
XyFileSelectionPanel TexturePathFSPanel;
XyWidget *FontSelectorDialogW = nullptr;
XyFontSelectorPanel FontSelectionPanel;
// The row that "Apply" and "OK" change, or -1 for none, which makes both buttons do nothing.
int32_t EditedFontIndex = -1;
// True while the matching icon size callback runs, so that a nested call can be recognised and
// dropped.
bool _InVMenuIconSize = false, _InToolBarIconSize = false;

const XyOptionMenuEntry MenuBarCascadeBTypes[] = {{"Icon only", 0, nullptr, {0, 0}},
                                                  {"Text only", 1, nullptr, {0, 0}},
                                                  {"Icon and text", 2, nullptr, {0, 0}}};

// One editable font: its row's name label, the label text, the global of
// its size, the font-list entries it sets and the global of its name
// (null for the schematics' GL font, whose name the preferences hold).
struct _EditableFont {
  // Set while the row is built and cleared when the dialog is destroyed; _FontNameSet skips the
  // row while it is null.
  XyWidget *FontNameW;
  const char *Label;
  // Address of the global pointer, so that applying a font replaces the global itself. The global
  // may still be null when no size has been loaded.
  XyFontSize **Size;
  // Each list is updated under the tag at the same index, and null places are skipped. Header-1
  // uses both: the XyFontHEADER1 entry of the label list and the XyFontDEFAULT entry of its own
  // list.
  XyFontList **Lists[2];
  const char *Tags[2];
  // The string it points to is freed when a font is applied, so it must be null or come from
  // malloc.
  char **Name;
};

// A row's index is also the client data of its "Font" button and the value of EditedFontIndex.
// Rows can be added before the last one, since the count is computed from the table.
_EditableFont EditableFonts[] = {
    {nullptr, "Label", &Xy_LabelFontSize, {&Xy_LabelFontList}, {XyFontDEFAULT},
     &XyFont_LabelFontName},
    {nullptr, "Bold", &Xy_LabelBoldFontSize, {&Xy_LabelFontList}, {XyFontBOLD},
     &XyFont_LabelBoldFontName},
    {nullptr, "Fixed width", &Xy_FixedWidthFontSize, {&Xy_LabelFontList}, {XyFontFIXEDWIDTH},
     &XyFont_FixedWidthFontName},
    {nullptr, "Fine print", &Xy_FinePrintFontSize, {&Xy_LabelFontList}, {XyFontFINEPRINT},
     &XyFont_FinePrintFontName},
    {nullptr, "Header-1", &Xy_Header1FontSize, {&Xy_LabelFontList, &Xy_Header1FontList},
     {XyFontHEADER1, XyFontDEFAULT}, &XyFont_Header1FontName},
    {nullptr, "Menu", &Xy_MenuFontSize, {&XyMenu_FontList}, {XyFontDEFAULT},
     &XyFont_MenuFontName},
    {nullptr, "Drop-down panel", &Xy_DropDownPanelFontSize, {&Xy_DropDownPanelFontList},
     {XyFontDEFAULT}, &XyFont_DropDownPanelFontName},
    {nullptr, "List", &Xy_ListFontSize, {&Xy_ListFontList}, {XyFontDEFAULT},
     &XyFont_ListFontName},
    {nullptr, "TextField", &Xy_TextFieldFontSize, {&Xy_TextFieldFontList}, {XyFontDEFAULT},
     &XyFont_TextFieldFontName},
    {nullptr, "Numbers", &Xy_NumbersFontSize, {&Xy_NumbersFontList}, {XyFontDEFAULT},
     &XyFont_NumbersFontName},
    {nullptr, "Schematics", &Y3dp_SchematicsFontSize, {}, {}, nullptr},
};
constexpr int32_t _FONT_ROWS = (int32_t)(sizeof EditableFonts / sizeof EditableFonts[0]);
// The Schematics row has to stay last, because it is recognised by its position: with the 11 rows
// above it is row 10. It has no lists and no Name, so another row in its place would be handled
// wrongly when a font is applied.
constexpr int32_t _SCHEMATICS_ROW = _FONT_ROWS - 1;

const char _TipAA[] = " anti-aliasing.\nThis only affects wireframe overlays and non-3D views "
                      "(schematics, texture, animation etc.).\n3D renderers have their own "
                      "anti-aliasing settings.";
// These strings live as long as the program, so the character pointers passed to the toggles as
// tips stay valid for as long as a dialog can exist.
const std::string _TipNone = std::string("No") + _TipAA, _Tip4x = std::string("2x2") + _TipAA,
                  _Tip9x = std::string("3x3") + _TipAA;
const char _TipPickBuffer[] =
    "The graphics library cannot grow its pick buffer while picking, so the program\n"
    "reserves it in advance. Picking fails on meshes with more items than this limit.\n"
    "The right value depends on the memory of the machine: a small single-board\n"
    "computer needs a low limit, a very large server can afford a high one.\n"
    "One item takes 80 bytes in the buffer,\n"
    "so a million items take about 80 MB.";
const char _TipAutoFrame[] =
    "Do a 'frame all' on Schematics views whenever something is added or removed.\n"
    "Moving the camera of a Schematics view by hand turns this off for that window.";

void _Redraw() { Y3dWindows_RedrawByChangeFlags(Y3d_Scene, _REDRAW_FLAGS); }

// ----- building blocks -----

XyWidget *_Matrix(XyWidget *parent, const char *name, std::vector<XyArg> args)
{
  // args is a copy, so adding to it leaves the caller's vector alone. The builders depend on this
  // when they use one vector for several controls.
  args.push_back({XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)});
  return XyWidget_ManagedNew(name, XyMatrixWidget_class, parent, args.data(),
                             (uint32_t)args.size());
}

XyWidget *_Row(XyWidget *parent, const char *name, std::vector<XyArg> args)
{
  args.push_back({XyN(Orientation), 1});
  return _Matrix(parent, name, args);
}

XyWidget *_Label(XyWidget *parent, const char *text, std::vector<XyArg> args)
{
  args.insert(args.end(),
              {{XyN(SpacingLeft), _I(XyDrawer_LeftIndent)}, {XyN(LabelAlignmentX), 0}});
  // The text is passed as the widget's name and no LabelString is given, so the label shows its
  // name.
  return XyWidget_ManagedNew(text, XyLabelWidget_class, parent, args.data(),
                             (uint32_t)args.size());
}

XyWidget *_Toggle(XyWidget *parent, const char *label, bool set, const char *tip,
                  XyCallbackProc callback, void *clientData, std::vector<XyArg> args = {})
{
  args.insert(args.end(), {{XyN(Set), (uint64_t)set}, {XyN(FontList), _W(Xy_LabelFontList)}});
  if (tip)
    args.push_back({XyN(TipString8), _W(tip)});
  XyWidget *toggle =
      XyWidget_ManagedNew(label, XyToggleButton_class, parent, args.data(), (uint32_t)args.size());
  // The callback is added after the widget exists, so the initial Set value cannot trigger it
  // during creation.
  if (toggle)
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, clientData);
  return toggle;
}

XyWidget *_Push(XyWidget *parent, const char *label, const char *tip, XyCallbackProc callback,
                void *clientData, std::vector<XyArg> args = {})
{
  if (tip)
    args.push_back({XyN(TipString8), _W(tip)});
  XyWidget *button =
      XyWidget_ManagedNew(label, XyPushButton_class, parent, args.data(), (uint32_t)args.size());
  if (button)
    XyAddCallback(button, XyN(ActivateCallback), callback, clientData);
  return button;
}

// A scale (or a field when args turn the bar off): an INT32 one when
// decimals is 0, else a FLOAT32 one; the range is given in its own units.
XyWidget *_Scale(XyWidget *parent, const char *label, double value, double minimum,
                 double maximum, int32_t decimals, int32_t digits, XyCallbackProc callback,
                 intptr_t code, std::vector<XyArg> args = {}, const char *tip = nullptr)
{
  // The range and value go to the widget as whole numbers of the last shown decimal. With 2
  // decimals the unit is 100, so 0.25 becomes 25 and 5 becomes 500. Rounding matters here: 0.29 *
  // 100 is slightly below 29 in a double, and a plain cast would give 28.
  const double unit = pow(10.0, decimals);
  auto fixed = [unit](double v) { return _I((int64_t)llround(v * unit)); };
  args.insert(args.end(), {{XyN(ValueType), _I(decimals ? YRESTYPE_FLOAT32 : YRESTYPE_INT32)},
                           {XyN(Minimum), fixed(minimum)},
                           {XyN(Maximum), fixed(maximum)},
                           {XyN(Value), fixed(value)},
                           {XyN(TextFieldDigits), _I(digits)},
                           {XyN(FontList), _W(Xy_LabelFontList)}});
  if (decimals)
    args.push_back({XyN(DecimalPoints), _I(decimals)});
  if (tip)
    args.push_back({XyN(TipString8), _W(tip)});
  // The float and integer kinds are created by different calls, and the choice must agree with the
  // ValueType set above and with the reader, _FloatOf or _IntOf, that the callback uses.
  XyWidget *scale = decimals ? XyScale_ManagedNew_f32(parent, label, args.data(),
                                                      (uint32_t)args.size())
                             : XyWidget_ManagedNew(label, XyScaleWidget_class, parent,
                                                   args.data(), (uint32_t)args.size());
  if (!scale)
    return nullptr;
  // Sets the float itself, since the fixed-point value above is rounded: 1.234 with 2 decimals was
  // passed as 123.
  if (decimals)
    XyScale_SetValue_f32(scale, (float)value, 0);
  // The code travels inside the pointer argument and is cast back by the callback; it is not an
  // address. Adding the callback last keeps the value set above from being reported as an edit.
  XyAddCallback(scale, XyN(ValueChangedCallback), callback, (void *)code);
  return scale;
}

// Fits scales made with decimals 0, whose value is in the integer member. Missing call data gives
// 0.
int32_t _IntOf(void *callData)
{
  return callData ? ((const XyScaleCallbackData *)callData)->Value.I32 : 0;
}
// Fits scales made with decimals above 0. Reading such a scale with _IntOf would take the wrong
// member of the value.
float _FloatOf(void *callData)
{
  return callData ? ((const XyScaleCallbackData *)callData)->Value.F32 : 0.0f;
}

// ----- the controls' callbacks -----

void _CB_Prefs(XyWidget *, void *clientData, void *callData)
{
  Y3dpPrefs &p = Y3dp_Prefs;
  // These are the codes that _BuildDisplay passes. _DCB_Settings uses 61 to 68 too, for other
  // fields, so a control registered with the wrong callback would silently edit another
  // preference.
  switch ((intptr_t)clientData) {
  case 61: p.PointSize = _IntOf(callData); break;
  case 62: p.SelectedPointSize = _IntOf(callData); break;
  case 63: p.LineWidth = _FloatOf(callData); break;
  case 64: p.LineWidthSelected = _FloatOf(callData); break;
  case 65: p.LineWidthSplines = _FloatOf(callData); break;
  case 66: p.LineWidthSelectedSplines = _FloatOf(callData); break;
  case 67: p.ManipulatorSize = _FloatOf(callData); break;
  case 68: p.RotatorSize = _FloatOf(callData); break;
  // An unknown code returns here and so skips the redraw.
  default: return;
  }
  _Redraw();
}

void _CB_PrefsSelecting(XyWidget *, void *clientData, void *callData)
{
  switch ((intptr_t)clientData) {
  // The control's upper limit of 500000 gives 500,000,000 items, which still fits in 32 bits.
  case 69: Y3dp_PickBufferSize = _IntOf(callData) * _PICK_UNIT; break;
  case 70: Y3dp_Prefs.DragSelectThreshold = _IntOf(callData); break;
  default: break;
  }
}

void _CB_PrefsUI(XyWidget *, void *clientData, void *callData)
{
  // The control shows seconds and the toolkit variable holds whole milliseconds: 0.25 becomes 250.
  // A fraction of a millisecond is cut off.
  if ((intptr_t)clientData == 71)
    Xy_ToolTipDelay = (int32_t)floorf(_FloatOf(callData) * 1000.0f);
}

void _DCB_Settings(XyWidget *, void *clientData, void *callData)
{
  Y3dpPrefs &p = Y3dp_Prefs;
  switch ((intptr_t)clientData) {
  case 61: p.FrameToTime = _FloatOf(callData); break;
  case 62: p.FlyToOrtho = _StateOf(callData); break;
  case 63: p.FlyToSchematics = _StateOf(callData); break;
  case 64: p.FlyToAnimation = _StateOf(callData); break;
  // One control drives both orbit directions. The dialog shows OrbitStepLon for the pair, so the
  // two must be written together.
  case 65: p.OrbitStepLon = p.OrbitStepLat = _FloatOf(callData); break;
  case 66: p.DollyStep = _FloatOf(callData); break;
  case 67: p.TrackStep = _FloatOf(callData); break;
  case 68: p.BankStep = _FloatOf(callData); break;
  // The wheel toggles act on every change of their state.
  case 69: p.MouseWheelZoomAndDolly = 0; break;
  // Each zoom entry sets both fields, while "Off" leaves the direction as it was. _Refresh maps
  // the pair back: switched on with 1 is "Zoom in", switched on with 0 is "Zoom out".
  case 70: p.MouseWheelZoomAndDolly = p.MouseWheelForwardZoomIn = 1; break;
  case 71:
    p.MouseWheelZoomAndDolly = 1;
    p.MouseWheelForwardZoomIn = 0;
    break;
  case 72: p.ZoomToPointer = _StateOf(callData); break;
  case 73: p.Schematics_Autoframe = _StateOf(callData); break;
  default: break;
  }
}

// The anti-aliasing radio entries store their sample count when set.
void _SetAntiAliasing(void *callData, int16_t samples)
{
  // In a radio group, the entry that loses its mark can report a change too. Ignoring it keeps the
  // old entry from storing its count over the new one.
  if (!_StateOf(callData))
    return;
  Y3dp_Prefs.GL_antialiasing = samples;
  _Redraw();
}
void _CB_AANone(XyWidget *, void *, void *callData) { _SetAntiAliasing(callData, 1); }
void _CB_AA04x(XyWidget *, void *, void *callData) { _SetAntiAliasing(callData, 4); }
void _CB_AA09x(XyWidget *, void *, void *callData) { _SetAntiAliasing(callData, 9); }

// The result can be null when there is no panel and also when the first slot is empty, so callers
// test it before use.
Y3dPanel *_FirstPanel() { return Y3dp_Panels_Count > 0 ? Y3dp_Panels[0] : nullptr; }

// Restyles every button of the first panel's left menu bar by the
// MenuBarButtons and VMenuIconSize preferences.
void _RestyleMenuBar(uint32_t resume)
{
  Y3dPanel *panel = _FirstPanel();
  XyWidget *bar = panel && panel->MenuBar ? panel->MenuBar->Pane : nullptr;
  // Geometry updates are held off while the buttons change one after another. The buttons are
  // restyled even without a bar, so the enable below repeats this test to keep the two calls
  // paired.
  if (bar)
    Xy_GeometryUpdateDisable(bar);
  for (int32_t i = 0; i < Y3d_NumOfMenuBarButtons; i++)
    Y3dp_MenuBarButtonStyle(Y3d_MenuBarButtons[i].Button);
  if (bar)
    Xy_GeometryUpdateEnable(bar, resume);
}

void _CB_MenuBarCascadeBType(XyWidget *, void *, void *callData)
{
  if (!callData)
    return;
  // The preference has to be stored before the restyle, which reads the button style from the
  // record.
  Y3dp_Prefs.MenuBarButtons = (int32_t)((const XyOptionMenuCallbackData *)callData)->Value;
  _RestyleMenuBar(_RESUME);
}

// A call that arrives while the same callback runs is reported and dropped.
bool _Reentered(bool running, const char *function, int line, int32_t value)
{
  // Merely reports and passes the flag on; setting and clearing it is left to the callback. The
  // function name and line come from the caller, so the message points to the callback and not to
  // this helper.
  if (running)
    printf("%s() %s:%d  %sREENTRY%s  %d\n", function, _File, line, YCodeYellow, YCodeNormal,
           value);
  return running;
}

void _CB_VMenuIconSize(XyWidget *, void *, void *callData)
{
  const int32_t size = _IntOf(callData);
  if (_Reentered(_InVMenuIconSize, __func__, __LINE__, size))
    return;
  // Set before the restyle, which may lead back into this callback, and cleared at the end. A
  // return added in between would leave it set and block all later size changes.
  _InVMenuIconSize = true;
  Y3dp_Prefs.VMenuIconSize = size;
  _RestyleMenuBar(_RESUME_ICON_SIZE);
  _InVMenuIconSize = false;
}

void _CB_ToolBarIconSize(XyWidget *, void *, void *callData)
{
  const int32_t size = _IntOf(callData);
  if (_Reentered(_InToolBarIconSize, __func__, __LINE__, size))
    return;
  _InToolBarIconSize = true;
  Y3dp_Prefs.ToolBarIconSize = size;
  Y3dPanel *panel = _FirstPanel();
  // The new size is already in the preferences when this pair of calls runs, so a layout that
  // starts as updates resume can read it.
  if (XyWidget *folders = panel ? panel->ToolPFoldersW : nullptr) {
    Xy_GeometryUpdateDisable(folders);
    Xy_GeometryUpdateEnable(folders, _RESUME_TOOL_BAR);
  }
  _InToolBarIconSize = false;
}

std::vector<XyWidget *> _Shells()
{
  // Prefers the application that owns the dialog and falls back to the global one while there is
  // no dialog. Without an application the list is empty and the callers' loops do nothing.
  XyApp *app = PrefsDialogW ? XyWidget_App(PrefsDialogW) : Xy_App;
  if (!app)
    return {};
  // Copies the pointers, so a caller's loop is not disturbed when the application's own shell
  // array changes while the loop runs.
  return std::vector<XyWidget *>(app->Shells, app->Shells + app->Shells_Count);
}

// Switches the toolkit's theme and repaints every shell in it.
void _SwitchTheme(int (*set)(void))
{
  set();
  // The order matters: the toolkit's theme is switched first, then the program's own colours are
  // updated and the pointer mode messages freed, and the shells are repainted last. Painting
  // earlier would show old colours.
  Ylv_UpdateColors();
  Y3dPointerModes_FreeMessages(0);
  for (XyWidget *shell : _Shells())
    Xy_BranchRedraw(shell, 35, 1, 1);
}

void _CB_ColorTheme_Dark(XyWidget *, void *, void *)
{
  // Pressing the button of the theme in use does nothing, which saves freeing the messages and
  // repainting every shell.
  if (!XyColorTheme_IsDark())
    _SwitchTheme(XyColorTheme_SetDark);
}

void _CB_ColorTheme_Light(XyWidget *, void *, void *)
{
  if (XyColorTheme_IsDark())
    _SwitchTheme(XyColorTheme_SetLight);
}

// ----- the font rows -----

bool _IsFontRow(int32_t index) { return index >= 0 && index < _FONT_ROWS; }

// Shows the row's current font in its name label. A font with a family gives foundry, family,
// style and pixel size, for example "Foundry / Sans, Bold, 14 px"; the foundry part is left out
// when there is none. A font without a family falls back to the name of the size, and without that
// the label keeps its text.
void _FontNameSet(int32_t index)
{
  if (!_IsFontRow(index))
    return;
  const _EditableFont &row = EditableFonts[index];
  XyFontSize *size = *row.Size;
  // All three are needed: the label exists only while the dialog does, and the size and its font
  // may not have been loaded.
  if (!row.FontNameW || !size || !size->Font)
    return;
  char pixels[32];
  snprintf(pixels, sizeof pixels, ", %d px", (int)size->PixelSize);
  std::string text;
  if (XyFontFamily *family = size->Font->Family) {
    if (family->Foundry)
      text = std::string(family->Foundry) + " / ";
    text += family->Header.Name ? family->Header.Name : "";
    text += ", ";
    text += size->Font->StyleName ? size->Font->StyleName : "";
    text += pixels;
  } else if (size->Name) {
    printf("%s() %s:%d  %sFont %p has no Family%s\n", __func__, _File, __LINE__, YCodeYellow,
           (void *)size->Font, YCodeNormal);
    text = size->Name;
  } else {
    return;
  }
  // The string belongs to this function, which frees it once the label has been given it.
  XyString *string = XyString_New(text.c_str(), XyFontDEFAULT);
  Xy_SetValuesVa(row.FontNameW, XyN(LabelString), string, nullptr);
  XyString_Free(string);
}

// Points the font panel at the row's size and makes the row the edited
// one; a row without a size leaves both as they are.
void _TargetRow(int32_t index)
{
  // The index is used unchecked, so callers must have tested it with _IsFontRow first.
  XyFontSize *size = *EditableFonts[index].Size;
  if (!size)
    return;
  XyFontSelectorPanel_Update(&FontSelectionPanel, size->Font, size);
  EditedFontIndex = index;
}

// Choosing in the font panel changes nothing by itself; the selection is read when "Apply" or "OK"
// is pressed.
void _CB_FontSelector(XyWidget *, void *, void *) {}

void _DCB_FontSelectionDialogClose(XyWidget *, void *clientData, void *callData)
{
  const auto *data = (const XyWMCallbackData *)callData;
  if ((intptr_t)clientData != _WM_CLIENT || !data || data->Reason != _WM_CLOSE)
    return;
  // Unmapping keeps the dialog and its loaded font list for the next "Font" press, which then only
  // has to change the title and the target row.
  if (FontSelectorDialogW)
    XyWidget_Unmap(FontSelectorDialogW);
  EditedFontIndex = -1;
}

// For each 3D panel, the resize policy of its right panel and of the
// transform panel's selected-objects list, each where it exists.
XyWidget *_Named(XyWidget *w, const char *name)
{
  // The search goes depth first and looks at the widget itself before its children, so the first
  // match in child order wins. A null start gives null, which lets the callers pass a missing
  // panel straight through.
  if (!w)
    return nullptr;
  if (w->Object.Name && !strcmp(w->Object.Name, name))
    return w;
  // The cast below is valid for composites only; other widgets have no child list and end the
  // search here.
  if (XyIsComposite(w)) {
    const XyCompositePart &c = ((XyCompositeWidget *)w)->Composite;
    for (int64_t i = 0; i < c.NumChildren; i++)
      if (XyWidget *found = _Named(c.Children[i], name))
        return found;
  }
  return nullptr;
}

// Applying a font uses this twice, with 3 and 3 while the shells are laid out and with 2 and 0
// afterwards. A missing panel or a panel without these widgets is skipped.
void _PanelsResizePolicy(int32_t rightPanel, int32_t objectsList)
{
  for (int64_t i = 0; i < Y3dp_Panels_Count; i++) {
    XyWidget *top = Y3dp_Panels[i] ? Y3dp_Panels[i]->TopMatrixW : nullptr;
    if (XyWidget *w = _Named(top, "RightPanelMatrixW"))
      Xy_SetValuesVa(w, XyN(SelfResizePolicyX), rightPanel, nullptr);
    if (XyWidget *w = _Named(top, "SelectedObjectsListW"))
      Xy_SetValuesVa(w, XyN(SelfResizePolicyX), objectsList, nullptr);
  }
}

// Lays out every shell again for new toolkit fonts: shells holding menu
// panes resume first.
void _RelayoutShells()
{
  // The list is taken once, so that the shells whose updates are disabled are the same ones that
  // get enabled again.
  const std::vector<XyWidget *> shells = _Shells();
  for (XyWidget *shell : shells)
    Xy_GeometryUpdateDisable(shell);
  _PanelsResizePolicy(3, 3);
  for (XyWidget *shell : shells)
    Xy_GeometryUpdate(shell, _RELAYOUT);
  XyWidgets_IndentUpdate();
  // Two passes over the same list: the first takes the menu panes and the second all other shells.
  // Each shell matches exactly one pass, so every disable above is followed by one enable.
  for (int menus = 1; menus >= 0; menus--)
    for (XyWidget *shell : shells)
      if ((XyShell_IsMenuPane(shell) != 0) == (menus != 0))
        Xy_GeometryUpdateEnable(shell, _RESUME);
}

// Takes ownership of value, which may be null. It must not be the string the global already holds,
// because that one is freed first.
void _ReplaceString(char **global, char *value)
{
  free(*global);
  *global = value;
}

// Carries the chosen font through in a fixed order: the global size, the font lists, the stored
// name, the layout and the row's label. The layout needs the lists to hold the new font already,
// and the label is read back from the new size.
void _CB_ApplyFontChange(XyWidget *, void *clientData, void *)
{
  const int32_t index = EditedFontIndex;
  XyFontSize *chosen =
      _IsFontRow(index) ? XyFontSelectorPanel_CurrentFontSize(&FontSelectionPanel) : nullptr;
  if (!chosen)
    return;
  _EditableFont &row = EditableFonts[index];
  // Releases the row's hold on the old size and takes one on the new. When both are the same
  // object this is skipped, since releasing first could destroy the size that is about to be kept.
  if (*row.Size != chosen) {
    if (*row.Size)
      _Y_Delete(&(*row.Size)->Header);
    *row.Size = chosen;
    chosen->Header.RefCnt++;
  }
  const bool toolkitFont = index != _SCHEMATICS_ROW;
  // The Schematics row has no lists, so this loop does nothing for it.
  for (int i = 0; i < 2; i++)
    if (row.Lists[i])
      XyFont_ListSetEntry(*row.Lists[i], row.Tags[i], chosen);
  // The size keeps its own name: the global gets a copy.
  const char *name = XyFontSize_GetName(chosen);
  // The Schematics row has a null Name, so its copy has to go to the preferences instead. A size
  // without a name stores null.
  _ReplaceString(toolkitFont ? row.Name : &Y3dp_Prefs.SchematicsFont,
                 name ? strdup(name) : nullptr);
  // Client data 1 is "OK", which also closes the dialog; "Apply" passes 0 and leaves it open for
  // another choice.
  if ((intptr_t)clientData == 1 && FontSelectorDialogW)
    XyWidget_Unmap(FontSelectorDialogW);
  if (toolkitFont)
    _RelayoutShells();
  _FontNameSet(index);
  _PanelsResizePolicy(2, 0);
  // The toolkit fonts are finished here. What follows is for the GL font of the Schematics views,
  // which has to be loaded before those views are redrawn.
  if (toolkitFont)
    return;
  // Y3dp_SchematicsFontSize already is the chosen size, because the row points at that global. A
  // failed load is logged, but the new size and name stay set and the views are still redrawn.
  if (XyGL_LoadFontSize(Y3dp_SchematicsFontSize) != 0)
    App_Log(YLOG_WARNING, "Initializing",
            "Could not load font '%s' for Schematics views. Check HOME/.yolvane/YOLVANE-3D",
            Y3dp_Prefs.SchematicsFont ? Y3dp_Prefs.SchematicsFont : "");
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, _SCHEMATICS_REDRAW_FLAGS);
}

void _ForgetFontDialog(XyWidget *, void *, void *)
{
  // Runs when the toolkit destroys the font dialog. With the pointer null the next "Font" press
  // builds a new one, and the index is reset so that it cannot refer to an old selection.
  FontSelectorDialogW = nullptr;
  _XyFontSelectorPanel_FreeContents(&FontSelectionPanel);
  EditedFontIndex = -1;
}

// Opens the shared font dialog for one row. The first press creates it, adds the buttons and loads
// the fonts; later presses reuse it with a new title and target row.
void _CB_FontPick(XyWidget *, void *clientData, void *)
{
  const int32_t index = (int32_t)(intptr_t)clientData;
  if (!_IsFontRow(index))
    return;
  char title[256];
  snprintf(title, sizeof title, "YOLVANE-3D: Select %s Font", EditableFonts[index].Label);
  if (FontSelectorDialogW) {
    Xy_SetValuesVa(FontSelectorDialogW, XyN(Title), title, nullptr);
    _TargetRow(index);
    // Read before the raise, which may map the window. A dialog that is already visible keeps the
    // place the user gave it; one that was closed is centred again.
    const bool viewable = (FontSelectorDialogW->CoreFlags & XYCORE_MAPPED) != 0;
    XyShell_Raise(FontSelectorDialogW);
    if (!viewable)
      XyShell_CenterToWidget(FontSelectorDialogW, Ylv_TopShellW);
    return;
  }
  FontSelectorDialogW = XyFontSelectionDialog_New(&FontSelectionPanel, title, Ylv_TopShellW,
                                                  _CB_FontSelector, nullptr, 1);
  if (!FontSelectorDialogW)
    return;
  XyAddCallback(FontSelectorDialogW, XyN(WMCallback), _DCB_FontSelectionDialogClose,
                (void *)_WM_CLIENT);
  XyAddCallback(FontSelectorDialogW, XyN(DestroyCallback), _ForgetFontDialog, nullptr);
  if (XyWidget *buttons = XyDialog_GetChild(FontSelectorDialogW, XYDIALOG_MESSAGE_BOX)) {
    // The position is both the button's place in the box and its client data, so "Apply" gets 0
    // and "OK" gets 1. It counts on even when a button could not be created, which keeps "OK" at
    // 1.
    int32_t position = 0;
    for (const char *name : {"Apply", "OK"}) {
      XyWidget *button =
          XyWidget_NewInsert(name, XyPushButton_class, buttons, position, nullptr, 0);
      if (button) {
        XyAddCallback(button, XyN(ActivateCallback), _CB_ApplyFontChange,
                      (void *)(intptr_t)position);
        XyWidget_Manage(button);
      }
      position++;
    }
  }
  // The window is raised and the application synchronised before the fonts are loaded, so that the
  // dialog is brought up ahead of that work.
  XyShell_Raise(FontSelectorDialogW);
  XyApp_Sync(XyWidget_App(FontSelectorDialogW));
  XyShell_CenterToWidget(FontSelectorDialogW, Ylv_TopShellW);
  const std::string cache = std::string(XyHomeDir()) + "/.yolvane/xyfonts.cache";
  // On failure the dialog stays open, but no row has been targeted: EditedFontIndex is still -1,
  // so "Apply" and "OK" change nothing.
  if (XyFontSelectionDialog_LoadFonts(&FontSelectionPanel, cache.c_str()) != 0) {
    App_Log(YLOG_WARNING, "Preferences", "Could not initialize fonts");
    return;
  }
  _TargetRow(index);
}

// ----- the dialog -----

void _DCB_CloseDialog(XyWidget *, void *clientData, void *callData)
{
  // Reacts to the window manager's close request alone. The dialog is unmapped and not destroyed,
  // so its controls keep their pointers and the drawers their state.
  const auto *data = (const XyWMCallbackData *)callData;
  if ((intptr_t)clientData == _WM_CLIENT && data && data->Reason == _WM_CLOSE && PrefsDialogW)
    XyWidget_Unmap(PrefsDialogW);
}

void _CB_TexturePathFSPanel(XyFileSelectionPanel *panel, void *, void *)
{
  // The old path is freed and set to null before the field is read, so every way out leaves either
  // the new path or null.
  _ReplaceString(&Y3dp_Prefs.TexturePath, nullptr);
  char *text = panel && panel->fileField ? XyTextField_GetStringUTF8(panel->fileField) : nullptr;
  // A path that is not empty passes to the preferences, which free it at the next change. An empty
  // one is freed here and the preference stays null, which the dialog displays as an empty field.
  if (text && *text)
    Y3dp_Prefs.TexturePath = text;
  else
    free(text);
}

// The controls the refresh sets, without calling their callbacks.
void _SetState(XyWidget *toggle, bool set)
{
  if (toggle)
    XyToggleButton_SetState(toggle, set, 0);
}

// Brings controls up to date with preferences that may have changed elsewhere while the dialog was
// hidden, such as the automatic framing of Schematics views.
void _Refresh()
{
  const Y3dpPrefs &p = Y3dp_Prefs;
  // Any count below 4 is shown as "None", so both 0 and 1 set that entry, while "4x" and "9x" need
  // an exact match.
  _SetState(AANoneW, p.GL_antialiasing < 4);
  _SetState(AA04xW, p.GL_antialiasing == 4);
  _SetState(AA09xW, p.GL_antialiasing == 9);
  if (CameraOrbitingStepW)
    XyScale_SetValue_f32(CameraOrbitingStepW, p.OrbitStepLon, 0);
  if (CameraBankStepW)
    XyScale_SetValue_f32(CameraBankStepW, p.BankStep, 0);
  if (FrameToTimeW)
    XyScale_SetValue_f32(FrameToTimeW, p.FrameToTime, 0);
  _SetState(CameraFlyToVMOrthoBW, p.FlyToOrtho);
  _SetState(CameraFlyToVMSchematicsBW, p.FlyToSchematics);
  _SetState(CameraFlyToVMAnimationBW, p.FlyToAnimation);
  // The three wheel entries are worked out from two fields: the on/off field decides about "Off",
  // and the direction counts only while the wheel is on.
  _SetState(CameraMouseWheelZoomAndDollyOffW, !p.MouseWheelZoomAndDolly);
  _SetState(CameraMouseWheelForwardZoomInW,
            p.MouseWheelZoomAndDolly && p.MouseWheelForwardZoomIn == 1);
  _SetState(CameraMouseWheelForwardZoomOutW,
            p.MouseWheelZoomAndDolly && p.MouseWheelForwardZoomIn == 0);
  _SetState(CameraZoomToPointerW, p.ZoomToPointer);
  _SetState(AutoFrameSchematicsW, p.Schematics_Autoframe);
}

// A drawer in the top matrix and its work matrix right after it.
XyWidget *_Folder(XyWidget *top, XyDrawer *drawer, const char *title, int32_t flags,
                  const char *workName, std::vector<XyArg> args)
{
  // The end marker is cast to a pointer because a bare zero may be passed through variable
  // arguments as an int of another width.
  XyDrawer_NewVa(top, drawer, title, 0, flags, (const char *)nullptr);
  args.insert(args.end(), {{XyN(Orientation), 2},
                           {XyN(MarginSizeY), 0},
                           {XyN(ResizableY), 0},
                           {XyN(AdjustEntrySizesX), 1}});
  // The work matrix is a sibling of the drawer in the top matrix and not its child, so the drawer
  // has to be told which widget it controls.
  drawer->WorkWidget = _Matrix(top, workName, args);
  return drawer->WorkWidget;
}

void _Indent(std::vector<XyWidget *> widgets, int32_t indent)
{
  XyWidgets_IndentFromLeft(widgets.data(), (uint32_t)widgets.size(), indent);
}

void _Ring(std::vector<XyWidget *> widgets)
{
  // The order of the vector is the order of the ring, so the builders list their fields in the
  // order in which they are laid out.
  XyTraversal_SetRing(widgets.data(), (uint32_t)widgets.size());
}

void _BuildDisplay(XyWidget *top)
{
  const Y3dpPrefs &p = Y3dp_Prefs;
  const int32_t indent = XyDrawer_LeftIndent;
  XyWidget *folder = _Folder(top, &DisplayFolder, "Display", XYDRAWER_TOP_MATRIX | XYDRAWER_OPEN,
                             "DFolderTopMatrixW", {{XyN(SpacingY), 0}, {XyN(SpacingLeft), 2}});
  _Label(folder, "Point size", {{XyN(MarginTop), 5}, {XyN(MarginBottom), 2}});
  XyWidget *points = _Row(folder, "TexturePathMatrixW", {{XyN(SpacingX), 4}});
  // An alignment of 2 with an offset of 1 gives odd point sizes: 1, 3, 5 and so on up to 25. The
  // defaults of 5 and 7 fit this.
  std::vector<XyArg> pointArgs = {{XyN(Increment), 2},
                                  {XyN(AlignTo), 2},
                                  {XyN(AlignOffset), 1},
                                  {XyN(SpacingLeft), _I(2 * indent)}};
  XyWidget *unselected =
      _Scale(points, "Unselected", p.PointSize, 1, 25, 0, 2, _CB_Prefs, 61, pointArgs);
  // Removes SpacingLeft, which must therefore stay last in the list above. The second scale
  // follows the first in the same row and needs no left indent.
  pointArgs.pop_back();
  XyWidget *selected =
      _Scale(points, "Selected", p.SelectedPointSize, 1, 25, 0, 2, _CB_Prefs, 62, pointArgs);

  _Label(folder, "Line width", {{XyN(MarginTop), 7}});
  // With two columns the four scales pair up in order of creation: "General" and "Splines" below
  // each other on the left, the two for selected lines on the right. The indent calls at the end
  // rely on this.
  XyWidget *lines = _Matrix(folder, "LineWidthsMatrixW",
                            {{XyN(Orientation), 1}, {XyN(Columns), 2}, {XyN(SpacingX), 4}});
  XyWidget *general = _Scale(lines, "General ", p.LineWidth, 0.25, 5, 2, 4, _CB_Prefs, 63,
                             {{XyN(Increment), 5}});
  XyWidget *selectedLine =
      _Scale(lines, "Selected ", p.LineWidthSelected, 0.25, 5, 2, 4, _CB_Prefs, 64);
  XyWidget *splines = _Scale(lines, "Splines ", p.LineWidthSplines, 0.25, 5, 2, 4, _CB_Prefs, 65);
  XyWidget *selectedSplines =
      _Scale(lines, "Sel. Splines ", p.LineWidthSelectedSplines, 0.25, 5, 2, 4, _CB_Prefs, 66);

  _Label(folder, "Manipulator (3D widget) size", {{XyN(MarginTop), 7}});
  XyWidget *sizes =
      _Matrix(folder, "ManipulatorSizeMatrixW",
              {{XyN(Orientation), 1}, {XyN(Columns), 2}, {XyN(SpacingLeft), _I(2 * indent)}});
  XyWidget *manipulator =
      _Scale(sizes, "General ", p.ManipulatorSize, 50, 300, 1, 4, _CB_Prefs, 67);
  XyWidget *arcball = _Scale(sizes, "Arcball ", p.RotatorSize, 50, 300, 1, 4, _CB_Prefs, 68);

  // Exactly one entry stays set here: clicking the marked one does not clear it, so the sample
  // count is never without a choice.
  XyWidget *aa = _Row(folder, "AAMatrixW", {{XyN(RadioBehavior), 1},
                                            {XyN(RadioAlwaysOne), 1},
                                            {XyN(SpacingX), 7},
                                            {XyN(MarginTop), 4}});
  _Label(aa, "Window anti-aliasing", {});
  const std::vector<XyArg> radio = {
      {XyN(ActivateOnArm), 1}, {XyN(ShadowThickness), 0}, {XyN(HighlightThickness), 0}};
  // A copy of the common arguments with a highlighted select colour, used for "4x", which is also
  // the default sample count.
  std::vector<XyArg> highlighted = radio;
  highlighted.push_back({XyN(SelectColorPtr), _W(&Xy_HighlightRGBAiColor)});
  const int16_t aaSamples = p.GL_antialiasing;
  AANoneW = _Toggle(aa, "None", aaSamples < 4, _TipNone.c_str(), _CB_AANone, nullptr, radio);
  AA04xW = _Toggle(aa, "4x", aaSamples == 4, _Tip4x.c_str(), _CB_AA04x, nullptr, highlighted);
  AA09xW = _Toggle(aa, "9x", aaSamples == 9, _Tip9x.c_str(), _CB_AA09x, nullptr, radio);

  _Indent({general, splines}, indent);
  _Indent({selectedLine, selectedSplines}, 2);
  _Ring({unselected, selected, general, selectedLine, splines, selectedSplines, manipulator,
         arcball});
}

void _BuildSelecting(XyWidget *top)
{
  XyWidget *folder = _Folder(top, &SelectingFolder, "Selecting", XYDRAWER_TOP_MATRIX |
                             XYDRAWER_SEPARATOR | XYDRAWER_OPEN,
                             "SFolderTopMatrixW", {{XyN(SpacingY), 0}, {XyN(SpacingLeft), 2}});
  // The callback is given the address of the preference and needs no code. The record is global,
  // so the address outlives the dialog.
  _Toggle(folder, "PolySelect: test only selected objects", Y3dp_Prefs.PolyPaintOnSelectionOnly,
          "When selecting/unselecting Polygons, only consider selected objects (PolyGroups, "
          "Meshes etc.).",
          YlvCB_SetToggle, &Y3dp_Prefs.PolyPaintOnSelectionOnly,
          {{XyN(SpacingLeft), _I(XyDrawer_LeftIndent)}});
  // ScaleMaximum is a tenth of the maximum, so the bar covers the usual values up to 50,000
  // thousand items while larger ones remain possible. The full 500,000 thousand items would take
  // about 40 GB at the 80 bytes per item named in the tip.
  XyWidget *pick = _Scale(folder, "Pick buffer limit (x1000 items)",
                          Y3dp_PickBufferSize / _PICK_UNIT, 0, 500000, 0, 6, _CB_PrefsSelecting,
                          69, {{XyN(MarginTop), 4}, {XyN(ScaleMaximum), 50000}}, _TipPickBuffer);
  XyWidget *drag = _Scale(folder, "Drag-select threshold", Y3dp_Prefs.DragSelectThreshold, 0, 20,
                          0, 6, _CB_PrefsSelecting, 70, {},
                          "Minimum number of pixels the pointer has to move, while in Model, "
                          "Geometry etc. selection mode, before rectangle 'drag select' is "
                          "activated.");
  _Indent({pick, drag}, XyDrawer_LeftIndent);
  _Ring({pick, drag});
}

// A field without a bar: an integer one with step buttons, or a float one
// with its title after the field.
std::vector<XyArg> _FieldArgs(bool buttons)
{
  // Turning the bar off leaves just the text field of the scale, so the same value handling and
  // callbacks serve both kinds of control.
  std::vector<XyArg> args = {{XyN(CreateScale), 0}};
  if (buttons)
    args.insert(args.end(), {{XyN(CreateDownButton), 1}, {XyN(CreateUpButton), 1}});
  return args;
}

void _BuildUserInterface(XyWidget *top)
{
  const Y3dpPrefs &p = Y3dp_Prefs;
  XyWidget *folder = _Folder(top, &UIFolder, "User interface", XYDRAWER_TOP_MATRIX |
                             XYDRAWER_SEPARATOR | XYDRAWER_OPEN,
                             "UFolderTopMatrixW", {{XyN(SpacingY), 2}});
  XyWidget *bar = _Row(folder, "VMenuBarMatrixW", {{XyN(SpacingX), 6}});
  XyArg menuArgs[] = {{XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)},
                      {XyN(ButtonColorPtr), _W(&Xy_ButtonRGBAiColor)},
                      {XyN(ForegroundColorPtr), _W(&Xy_ForegroundRGBAiColor)},
                      {XyN(FontList), _W(XyMenu_FontList)},
                      {XyN(LabelFontList), _W(Xy_LabelFontList)},
                      {XyN(MenuPaneBackgroundColorPtr), _W(&XyOptionMenu_RGBAiColor)},
                      {XyN(SpacingLeft), _I(XyDrawer_LeftIndent)}};
  // The 3 and the 7 are the lengths of the entry table and of menuArgs; adding to either needs its
  // count changed here as well.
  XyOptionMenu_CreateAndInitManaged(bar, nullptr, MenuBarCascadeBTypes, 3,
                                    (uint64_t)p.MenuBarButtons, "Menubar buttons ",
                                    _CB_MenuBarCascadeBType, nullptr, menuArgs, 7);
  std::vector<XyArg> iconArgs = _FieldArgs(true);
  iconArgs.push_back({XyN(Increment), 2});
  XyWidget *icon = _Scale(bar, "Icon size", p.VMenuIconSize, 12, 128, 0, 2, _CB_VMenuIconSize, 0,
                          iconArgs, "The height of the icons in the vertical menu bar.");
  // Added after the first icon field was made, so the bottom spacing and left indent apply to the
  // ToolBar field alone.
  iconArgs.insert(iconArgs.end(),
                  {{XyN(SpacingBottom), 4}, {XyN(SpacingLeft), _I(XyDrawer_LeftIndent)}});
  XyWidget *toolBar = _Scale(folder, "ToolBar icon size", p.ToolBarIconSize, 12, 128, 0, 2,
                             _CB_ToolBarIconSize, 0, iconArgs, "The height of the icons in the ToolBar.");

  _Label(folder, "Set color theme", {});
  XyWidget *themes = _Row(folder, "MatrixW", {{XyN(SpacingX), 3}});
  _Push(themes, "Dark", nullptr, _CB_ColorTheme_Dark, nullptr,
        {{XyN(SpacingLeft), _I(XyDrawer_LeftIndent)}});
  _Push(themes, "Light", nullptr, _CB_ColorTheme_Light, nullptr);

  // The loop index is the row's place in EditableFonts and becomes the client data of its button,
  // which is how _CB_FontPick finds the row again.
  for (int32_t i = 0; i < _FONT_ROWS; i++) {
    XyWidget *row = _Row(folder, "FontSelectorMatrixW", {});
    _Label(row, EditableFonts[i].Label, {});
    // The spacer and the name label start empty, not with their names.
    XyString *empty = XyString_New("", XyFontDEFAULT);
    XyArg padArgs[] = {{XyN(LabelString), _W(empty)}};
    XyWidget_ManagedNew("Pad", XyLabelWidget_class, row, padArgs, 1);
    XyArg nameArgs[] = {
        {XyN(SpacingLeft), 8}, {XyN(SpacingRight), 8}, {XyN(LabelString), _W(empty)}};
    EditableFonts[i].FontNameW =
        XyWidget_ManagedNew("FontNameW", XyLabelWidget_class, row, nameArgs, 3);
    // Both labels are created from this one string, so it is freed after the second.
    XyString_Free(empty);
    // Has to come after FontNameW is stored, because the function returns early while that pointer
    // is null.
    _FontNameSet(i);
    _Push(row, "Font", "Pick a new font or font size.", _CB_FontPick, (void *)(intptr_t)i,
          {{XyN(MarginSizeY), (uint64_t)(int64_t)-1}});
  }

  XyWidget *tips = _Row(folder, "MatrixW", {{XyN(MarginTop), 7}, {XyN(SpacingX), 3}});
  _Toggle(tips, "Tool-tips   Delay", Xy_ToolTips, nullptr, YlvCB_SetToggle, &Xy_ToolTips,
          {{XyN(SpacingLeft), _I(XyDrawer_LeftIndent)}});
  std::vector<XyArg> delayArgs = _FieldArgs(false);
  delayArgs.push_back({XyN(LabelPlacement), 4});
  // The stored milliseconds are shown as seconds, so 750 appears as 0.75. Dividing by 1000.0 and
  // not by 1000 keeps the fraction.
  XyWidget *delay = _Scale(tips, "sec", Xy_ToolTipDelay / 1000.0, 0.1, 5, 2, 5, _CB_PrefsUI, 71,
                           delayArgs);
  _Toggle(folder, "Focus and select names", Ylv_Prefs.SelectAndFocusOnName,
          "When opening a dialog box, set keyboard focus on the object name and select it.",
          YlvCB_SetToggle, &Ylv_Prefs.SelectAndFocusOnName,
          {{XyN(SpacingLeft), _I(XyDrawer_LeftIndent)}});
  _Ring({icon, toolBar, delay});
}

void _BuildCameraControl(XyWidget *top)
{
  const Y3dpPrefs &p = Y3dp_Prefs;
  const int32_t indent = XyDrawer_LeftIndent;
  XyWidget *folder = _Folder(
      top, &CameraControlFolder, "Camera control",
      XYDRAWER_TOP_MATRIX | XYDRAWER_SEPARATOR | XYDRAWER_OPEN, "CFolderTopMatrixW",
      {{XyN(SpacingY), 0}, {XyN(SpacingLeft), 2}, {XyN(SpacingBottom), 2}});
  const std::vector<XyArg> speed = {{XyN(SpacingLeft), 4}};
  // The codes 65 to 68 of these four scales are those of _DCB_Settings. In _CB_Prefs the same
  // codes stand for line widths and manipulator sizes.
  CameraOrbitingStepW =
      _Scale(folder, "Orbiting speed", p.OrbitStepLon, 0.01, 1, 2, 4, _DCB_Settings, 65, speed);
  CameraDollyStepW =
      _Scale(folder, "Dolly speed", p.DollyStep, 0.05, 5, 2, 4, _DCB_Settings, 66, speed);
  CameraTrackStepW =
      _Scale(folder, "Track speed", p.TrackStep, 0.05, 5, 2, 4, _DCB_Settings, 67, speed);
  CameraBankStepW =
      _Scale(folder, "Banking speed", p.BankStep, 0.05, 1, 2, 4, _DCB_Settings, 68, speed);

  // Not always one: a click may un-set the entry that is set.
  XyWidget *wheel = _Row(folder, "CameraScrollWheelMatrixW", {{XyN(RadioBehavior), 1},
                                                              {XyN(RadioAlwaysOne), 0},
                                                              {XyN(SpacingX), 8},
                                                              {XyN(MarginTop), 4},
                                                              {XyN(MarginBottom), 2}});
  _Label(wheel, "Scroll wheel zoom", {});
  // Both zoom entries are tied to this flag, so neither is marked next to "Off" even though the
  // direction keeps its value while the wheel is off.
  const bool wheelOn = p.MouseWheelZoomAndDolly;
  CameraMouseWheelZoomAndDollyOffW =
      _Toggle(wheel, "Off", !wheelOn,
              "Don't use the (mouse) scroll wheel for zooming and camera dollying.",
              _DCB_Settings, (void *)69);
  CameraMouseWheelForwardZoomInW = _Toggle(
      wheel, "Zoom in", wheelOn && p.MouseWheelForwardZoomIn == 1,
      "Use the scroll wheel. Wheel forward means zoom in / move toward the Camera aim point.",
      _DCB_Settings, (void *)70);
  CameraMouseWheelForwardZoomOutW = _Toggle(
      wheel, "Zoom out", wheelOn && p.MouseWheelForwardZoomIn == 0,
      "Use the scroll wheel. Wheel forward means zoom out / move away from the Camera aim point.",
      _DCB_Settings, (void *)71);

  XyWidget *zoom = _Row(folder, "MatrixW", {{XyN(SpacingX), 8}});
  const std::vector<XyArg> margins = {{XyN(MarginTop), 4},
                                      {XyN(MarginBottom), 4},
                                      {XyN(SpacingLeft), _I(indent)}};
  CameraZoomToPointerW =
      _Toggle(zoom, "Zoom to pointer", p.ZoomToPointer,
              "When zooming in and out on 2D views (Top, Front, Right, Schematics, Animation, "
              "Texture),\nkeep the same point in the window under the pointer.",
              _DCB_Settings, (void *)72, margins);
  AutoFrameSchematicsW = _Toggle(zoom, "Auto-frame Schematics", p.Schematics_Autoframe,
                                 _TipAutoFrame, _DCB_Settings, (void *)73);

  XyArg separator[] = {{XyN(ShadowThickness), 2},
                       {XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)}};
  XyWidget_ManagedNew("Separator", XySeparatorWidget_class, folder, separator, 2);
  _Label(folder, "Fly-to", {{XyN(MarginTop), 4}, {XyN(MarginRight), 8}});
  // Acts while the text is being typed and does not wait for the entry to be confirmed. The range
  // starts at 0, so a duration of zero is accepted.
  FrameToTimeW = _Scale(folder, "Duration (s)", p.FrameToTime, 0, 5, 2, 4, _DCB_Settings, 61,
                        {{XyN(ActivateOnTextChange), 1}, {XyN(SpacingLeft), _I(2 * indent)}});
  XyWidget *use = _Row(folder, "MatrixW", {{XyN(SpacingX), 8}});
  _Label(use, "Use on", {{XyN(MarginRight), 12}});
  CameraFlyToVMOrthoBW = _Toggle(use, "Ortho", p.FlyToOrtho,
                                 "Do 'fly to' on Orthogonal views (Top, Front, Right)",
                                 _DCB_Settings, (void *)62);
  CameraFlyToVMSchematicsBW = _Toggle(use, "Schematics", p.FlyToSchematics,
                                      "Do 'fly to' on Schematics views", _DCB_Settings, (void *)63);
  CameraFlyToVMAnimationBW =
      _Toggle(use, "Anim", p.FlyToAnimation, "Do 'fly to' on Animation views (function curves)",
              _DCB_Settings, (void *)64);

  _Indent({CameraOrbitingStepW, CameraDollyStepW, CameraTrackStepW, CameraBankStepW}, 4);
  _Ring({CameraOrbitingStepW, CameraDollyStepW, CameraTrackStepW, CameraBankStepW, FrameToTimeW});
}

void _BuildOther(XyWidget *top)
{
  XyWidget *folder = _Folder(top, &OtherFolder, "Other", XYDRAWER_TOP_MATRIX |
                             XYDRAWER_SEPARATOR | XYDRAWER_OPEN,
                             "OtherFolderTopMatrixW", {{XyN(SpacingY), 2}});
  XyWidget *row = _Row(folder, "TexturePathMatrixW", {});
  // The panel record is a global that is filled here and freed in _Forget, so it can be filled
  // again when the dialog is rebuilt.
  XyFileSelectionPanel_New(&TexturePathFSPanel, "Texture path", row, Y3dp_TopShellW, 12, 1, 5, 3,
                           _CB_TexturePathFSPanel, nullptr);
  XyFileSelectionPanel_Update(&TexturePathFSPanel,
                              Y3dp_Prefs.TexturePath ? Y3dp_Prefs.TexturePath : "");
}

// The toolkit freed the dialog (its application ended): the next "Edit"
// builds a new one.
void _Forget(XyWidget *, void *, void *)
{
  PrefsDialogW = nullptr;
  AANoneW = AA04xW = AA09xW = CameraOrbitingStepW = CameraDollyStepW = CameraTrackStepW =
      CameraBankStepW = FrameToTimeW = CameraFlyToVMOrthoBW = CameraFlyToVMSchematicsBW =
          CameraFlyToVMAnimationBW = CameraMouseWheelZoomAndDollyOffW =
              CameraMouseWheelForwardZoomInW = CameraMouseWheelForwardZoomOutW =
                  CameraZoomToPointerW = AutoFrameSchematicsW = nullptr;
  // The font dialog is a separate window and may still apply a font after this one is gone. With
  // these labels null, _FontNameSet skips the display and the font change itself still works.
  for (_EditableFont &row : EditableFonts)
    row.FontNameW = nullptr;
  XyFileSelectionPanel_Free(&TexturePathFSPanel, 0);
}


// Builds the dialog once: the shell first, then one top matrix, then the five drawers in the order
// in which they appear. When the shell cannot be created nothing is kept, so the next call tries
// again.
void _ShowDialog()
{
  if (PrefsDialogW) {
    _Refresh();
    XyShell_Raise(PrefsDialogW);
    return;
  }
  XyArg pairs[] = {{XyN(MinSizeX), 320},
                   {XyN(MinSizeY), 120},
                   {XyN(CreateButtons), 0},
                   {XyN(AllowShellResize), 1},
                   {XyN(WMDecorations), 14},
                   {XyN(Title), _W(_Title)},
                   {XyN(IconName), _W("Preferences")},
                   {XyN(WorkAreaType), 1},
                   {XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)}};
  // The 9 is the number of pairs above and must grow with them.
  PrefsDialogW = XyDialog_New(XYDIALOG_PLAIN, _Title, Ylv_TopShellW, pairs, 9);
  if (!PrefsDialogW)
    return;
  XyAddCallback(PrefsDialogW, XyN(WMCallback), _DCB_CloseDialog, (void *)_WM_CLIENT);
  // Registered before any control is built, so the file-level pointers are cleared however early
  // the dialog is destroyed.
  XyAddCallback(PrefsDialogW, XyN(DestroyCallback), _Forget, nullptr);
  // Holds back the layout until all drawers are filled, so that the many controls do not each
  // cause one.
  Xy_GeometryUpdateDisable(PrefsDialogW);
  XyArg topArgs[] = {{XyN(Orientation), 2},
                     {XyN(MarginSizeX), 4},
                     {XyN(MarginSizeY), 4},
                     {XyN(SpacingY), 2},
                     {XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)}};
  XyWidget *top = XyWidget_WindowlessNew("TopMatrixW", XyMatrixWidget_class,
                                         XyDialog_GetChild(PrefsDialogW, XYDIALOG_WORK_AREA),
                                         topArgs, 5);
  if (top) {
    XyWidget_Manage(top);
    _BuildDisplay(top);
    _BuildSelecting(top);
    _BuildUserInterface(top);
    _BuildCameraControl(top);
    _BuildOther(top);
  }
  // Stands outside the test for the top matrix, so updates resume even when that matrix could not
  // be created.
  Xy_GeometryUpdateEnable(PrefsDialogW, _RESUME);
  XyShell_Raise(PrefsDialogW);
  // Centring comes last because it depends on the size the dialog has after its layout.
  XyShell_CenterToWidget(PrefsDialogW, Ylv_TopShellW);
}

} // namespace

void YlvMCB_Preferences(XyWidget *, int code, void *)
{
  // The menu passes 12 for "Edit" and 13 for "Save preferences"; other codes are ignored.
  if (code == 12)
    _ShowDialog();
  else if (code == 13)
    Ylv_SavePreferences();
}
