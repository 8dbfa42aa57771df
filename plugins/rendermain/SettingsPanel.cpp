// The renderer settings panel: for one 3D window it edits the renderer
// set (renderer class, output file, frame range, image size) and the
// current renderer (overlays, progressive refinement, HDR output with gain,
// gamma and adaptive exposure, the background colour), the window's stereo
// and lens settings, and shows one folder per class of the renderer's
// class chain that has a GUI slot, filled by that class. Every control
// writes its record directly and lets the window draw again.
#include "RenderMain.h"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "ycore/Object.h"
#include "yimage/PixelAccess.h"
#include "yimage/PixelBuffer.h"
#include "yimage/ToneMap.h"
#include "xy/Color.h"
#include "xy/ColorPanel.h"
#include "xy/ColorSwatch.h"
#include "xy/Drawer.h"
#include "xy/FileSelectionPanel.h"
#include "xy/Font.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/Menu.h"
#include "xy/PushButton.h"
#include "xy/ResourceGUI.h"
#include "xy/Resources.h"
#include "xy/Scale.h"
#include "xy/Separator.h"
#include "xy/Shell.h"
#include "xy/Strings.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "y3d/Change.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "ygl/Display.h"
#include "ygl/GPU.h"
#include "yapp/Menus.h"
#include "yapp/Panel.h"
#include "yapp/RendererControl.h"
#include "yapp/RendererSettings.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "yapp/WindowSettings.h"
#include "yrender/RayTracer.h"
#include "yrender/Renderer.h"

namespace {

// The panel's sections by creation flag.
enum {
  // The values are separate bits, so a caller adds them together: 1 + 4 = 5 gives the renderer
  // menu and the resolution row without the frame range. Overlays, 3D/VR and Image are built
  // whatever the flags are.
  Y3DRENDERSETTINGS_TYPE = 1,
  Y3DRENDERSETTINGS_FRAMES = 2,
  Y3DRENDERSETTINGS_RESOLUTION = 4
};
constexpr int32_t _HORIZONTAL = 1, _VERTICAL = 2;
constexpr int32_t _MAX_CLASSES = 64;
// State bit that _DCB_RendererType clears before it stops the old renderer.
constexpr uint16_t _KEEP_RENDERING = Y3DRENDERER_FRAME_RANGE;
// Redraw bits of a renderer's pending mask.
constexpr uint32_t _REDRAW_EXPOSURE = 4, _REDRAW_REFINE = 8;

// Covers a missing panel, a missing set and a set without a current renderer in one test, so
// callers check a single pointer.
Y3dRenderer *_Current(const Y3dpRendererSettingsPanel *p)
{
  return p && p->RendererSet ? p->RendererSet->Current : nullptr;
}

// Compares the class pointer itself and does not walk up the superclasses, so a view of a class
// derived from the perspective view does not count.
bool _Perspective(Y3dWindow *window)
{
  return window && window->CurrentView &&
         window->CurrentView->Header.Class == (YClass *)&Y3dPerspectiveView_class;
}

// Keeps the field's reference to a window balanced. The new window is counted before the old one
// is given up through _Y_Delete, and the field is written last. Storing the same window again does
// nothing, so repeated refreshes do not raise the count, and passing null just gives up the
// reference.
void _Hold(Y3dWindow *&field, Y3dWindow *window)
{
  if (field == window)
    return;
  if (window)
    window->Header.RefCnt++;
  if (Y3dWindow *previous = field)
    _Y_Delete(&previous->Header);
  field = window;
}

// Accepts a null widget because sections depend on the creation flags and a widget can fail to be
// created; the refresh code can then call this without a test of its own.
void _Manage(XyWidget *widget, bool managed)
{
  if (!widget)
    return;
  if (managed)
    XyWidget_Manage(widget);
  else
    XyWidget_Unmanage(widget);
}

// Reduces the state to 0 or 1, so callers may pass any non-zero flag byte or the result of a bit
// test.
void _SetToggle(XyWidget *toggle, int state)
{
  if (toggle)
    XyToggleButton_SetState(toggle, state ? 1 : 0, 0);
}

// ----- building blocks -----

XyWidget *_Matrix(XyWidget *parent, const char *name, std::vector<XyArg> args,
                  bool managed = true)
{
  // The argument list is taken by value, so the entry is appended to a local copy and the caller's
  // list stays as it was.
  args.push_back({XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)});
  return _NewWidget(name, XyMatrixWidget_class, parent, args, managed);
}

XyWidget *_Label(XyWidget *parent, const char *text, std::vector<XyArg> args = {})
{
  args.push_back({XyN(FontList), _W(Xy_LabelFontList)});
  return _NewWidget(text, XyLabelWidget_class, parent, args);
}

XyWidget *_Toggle(XyWidget *parent, const char *label, int set, const char *tip,
                  XyCallbackProc callback, void *panel, std::vector<XyArg> args = {})
{
  args.insert(args.end(), {{XyN(Set), (uint64_t)(set ? 1 : 0)},
                           {XyN(FontList), _W(Xy_LabelFontList)}});
  if (tip)
    args.push_back({XyN(TipString8), _W(tip)});
  XyWidget *toggle = _NewWidget(label, XyToggleButton_class, parent, args);
  // A null callback is allowed: the progressive refinement toggles pass none here and attach their
  // own handler to the arm callback.
  if (toggle && callback)
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, panel);
  return toggle;
}

// An integer field without a slider.
XyWidget *_IntField(XyWidget *parent, const char *label, int32_t minimum, int32_t maximum,
                    int32_t digits, int32_t value, XyCallbackProc callback, void *panel,
                    std::vector<XyArg> args = {})
{
  // The value type is a 32-bit integer, which is why the handlers of these fields read the I32
  // member through _IntOf. The limits and the value are sign-extended into the 64-bit argument
  // slot, so a minimum of -1 would arrive with all its upper bits set.
  args.insert(args.end(), {{XyN(ValueType), YRESTYPE_INT32},
                           {XyN(CreateScale), 0},
                           {XyN(TextFieldDigits), (uint64_t)digits},
                           {XyN(Minimum), (uint64_t)(int64_t)minimum},
                           {XyN(Maximum), (uint64_t)(int64_t)maximum},
                           {XyN(Value), (uint64_t)(int64_t)value},
                           {XyN(ResizableY), 0},
                           {XyN(FontList), _W(Xy_LabelFontList)}});
  XyWidget *scale = _NewWidget(label, XyScaleWidget_class, parent, args);
  if (scale && callback)
    XyAddCallback(scale, XyN(ValueChangedCallback), callback, panel);
  return scale;
}

// A float scale: value limits, then the slider's.
struct _FloatScale {
  const char *Label;
  // The slider range may be narrower than the value range. "Lens correction" allows values from 0
  // to 1000 while its slider spans 0 to 3, which keeps the usual values easy to drag. An Increment
  // of 0 leaves the scale's own step in place.
  float Minimum, Maximum, SliderMinimum, SliderMaximum, Increment;
  int32_t Decimals, Digits;
  const char *Tip;
};

// The steps run in a fixed order: the scale is created, gets its value and ranges, and is managed
// after that, so it does not appear with other limits. The callback is added last, so setting the
// initial value cannot reach the handler and write to a record while the panel is being built.
XyWidget *_Float(XyWidget *parent, const _FloatScale &s, float value, XyCallbackProc callback,
                 void *panel, std::vector<XyArg> args = {})
{
  args.insert(args.end(), {{XyN(TextFieldDigits), (uint64_t)s.Digits},
                             {XyN(DecimalPoints), (uint64_t)s.Decimals},
                             {XyN(ScaleLengthInPixels), 120},
                             {XyN(ResizableY), 0},
                             {XyN(FontList), _W(Xy_LabelFontList)}});
  if (s.Tip)
    args.push_back({XyN(TipString8), _W(s.Tip)});
  XyWidget *scale = XyScale_New_f32(parent, s.Label, args.data(), (uint32_t)args.size());
  if (!scale)
    return nullptr;
  XyScale_SetValueAndRanges_f32(scale, value, s.Minimum, s.Maximum, s.SliderMinimum,
                                s.SliderMaximum, 0);
  if (s.Increment > 0)
    XyScale_SetIncrement_f32(scale, s.Increment);
  XyWidget_Manage(scale);
  if (callback)
    XyAddCallback(scale, XyN(ValueChangedCallback), callback, panel);
  return scale;
}

// Reads the value of a scale made by _Float. Missing call data counts as 0. Use _IntOf for the
// integer fields, since the value is a union-like record whose member must match the scale's type.
float _FloatOf(void *callData)
{
  return callData ? ((const XyScaleCallbackData *)callData)->Value.F32 : 0.0f;
}

int32_t _IntOf(void *callData)
{
  return callData ? ((const XyScaleCallbackData *)callData)->Value.I32 : 0;
}

// ----- the overlay toggles -----

enum _Rule { _ALWAYS, _PERSPECTIVE_ONLY, _NOT_PERSPECTIVE, _WIREFRAMES };

// One row per toggle. The row number is also the index into the panel's OverlayW array, so the
// table, that array and the loops up to 19 must keep the same length and order.
struct _Overlay {
  const char *Label;
  // Byte offset from the start of the renderer record to a one-byte flag, which lets a single
  // callback and a single refresh loop handle every row.
  int64_t Offset;                   /* of the renderer flag; -1 for a place holder */
  const char *Tip;
  // Decides in _OverlayManaged whether the toggle is shown for the current view and renderer; it
  // has no effect on the flag's value.
  _Rule Rule;
};

#define _O(field) (int64_t)offsetof(Y3dRenderer, field)
// The view rules keep the layout even in a matrix of 4 columns. A perspective view shows the three
// plane grids and Axes; any other view shows Grid, Axes and the two blanks. Both make four cells
// ahead of the wireframe toggles, so a row added with one of these rules needs a counterpart for
// the other kind of view.
const _Overlay _Overlays[19] = {
  {"X-Y grid", _O(Overlay.GridXY), nullptr, _PERSPECTIVE_ONLY},
  {"X-Z grid", _O(Overlay.GridXZ), nullptr, _PERSPECTIVE_ONLY},
  {"Y-Z grid", _O(Overlay.GridYZ), nullptr, _PERSPECTIVE_ONLY},
  {"Grid", _O(Overlay.Reserved), nullptr, _NOT_PERSPECTIVE},
  {"Axes", _O(Overlay.Axes), nullptr, _ALWAYS},
  {"Blank0", -1, nullptr, _NOT_PERSPECTIVE},
  {"Blank1", -1, nullptr, _NOT_PERSPECTIVE},
  {"Hidden W", _O(Show.HiddenObjectWireframe), "Show wireframe of hidden objects.", _WIREFRAMES},
  {"Sel W", _O(Show.SelectedObjectWireframe), "Overlay wireframe on selected objects.",
   _WIREFRAMES},
  {"Unsel W", _O(Show.UnselectedObjectWireframe), "Overlay wireframe on unselected objects.",
   _WIREFRAMES},
  {"Splines", _O(Show.Splines), "Show Splines.", _ALWAYS},
  {"Faces", _O(Show.Faces), "Show Spline faces.", _ALWAYS},
  {"Vertices", _O(Show.Vertices), "Show Mesh Vertices.", _ALWAYS},
  {"CVs", _O(Show.SplineCVs), "Show Spline CVs.", _ALWAYS},
  {"Spline T", _O(Show.SplineTangents), "Show Spline tangents.", _ALWAYS},
  {"Spline N", _O(Show.SplineNormals), "Show Spline normals.", _ALWAYS},
  {"Origins", _O(Show.NodeOrigins), "Show Node origins.", _ALWAYS},
  {"Skeletons", _O(Show.Skeletons), "Show skeleton hierarchies.", _ALWAYS},
  {"Bounds", _O(Show.Bounds), "Show bounding boxes.", _ALWAYS},
};
#undef _O
// Index of the "Faces" row in the table above; it has to move when rows are inserted before it.
constexpr int _FACES = 11;

// Returns null without a renderer and for the place holder rows, and callers take null as "nothing
// to read or write". The index is not checked and must be 0 to 18.
uint8_t *_OverlayFlag(Y3dRenderer *r, int i)
{
  return r && _Overlays[i].Offset >= 0 ? (uint8_t *)r + _Overlays[i].Offset : nullptr;
}

bool _OverlayManaged(_Rule rule, bool perspective, uint8_t capabilities)
{
  // The view rules look at the window and the wireframe rule at the renderer's capability bits, so
  // the result has to be worked out again whenever either one changes.
  // _RendererSettingsPanel_Update does that on each refresh.
  switch (rule) {
  case _PERSPECTIVE_ONLY:
    return perspective;
  case _NOT_PERSPECTIVE:
    return !perspective;
  case _WIREFRAMES:
    return (capabilities & Y3DRENDERER_CAN_WIREFRAMES) != 0;
  default:
    return true;
  }
}

// ----- callbacks -----

void _CB_Show(XyWidget *widget, void *panel, void *callData)
{
  // Shared by all overlay toggles. The row is found by comparing the widget with OverlayW, and the
  // flag's address then comes from the table, so a new row needs no new callback.
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  Y3dRenderer *r = _Current(p);
  for (int i = 0; r && i < 19; i++) {
    uint8_t *flag = _OverlayFlag(r, i);
    if (p->OverlayW[i] != widget || !flag)
      continue;
    *flag = _StateOf(callData);
    // A toggle normally reports a selection change. "Faces" reports a face change instead when the
    // scene query finds at least one face item; with no faces in the scene it is treated like the
    // other rows.
    uint32_t change = Y3DCHANGE_SELECTION;
    if (i == _FACES && Y3dScene_GetObjects(Y3d_Scene, Y3DITEM_FACE, 4, 0, nullptr, nullptr,
                                           nullptr) > 0)
      change = Y3DCHANGE_FACE;
    Y3dWindow_Redraw(p->Window, Y3d_Scene, change, 0, 1);
    return;
  }
}

// One end of the frame range typed; the other end follows when it would
// be passed.
void _SetRangeEnd(Y3dpRendererSettingsPanel *p, void *callData, bool start)
{
  // Shared by both ends of the range so that the rule start <= end is kept in one place. The
  // record is written directly, and the partner's field is set too when it has to move.
  Y3dRendererSet *set = p->RendererSet;
  if (!set)
    return;
  const int32_t v = _IntOf(callData);
  // References into the set: typed is the end the user edited and other is its partner, so the
  // code below serves both directions.
  double &typed = start ? set->StartFrame : set->EndFrame;
  double &other = start ? set->EndFrame : set->StartFrame;
  typed = v;
  // With a range of 10 to 20, typing 30 as the start finds 20 < 30 and moves the end to 30. Typing
  // 5 as the end finds 10 > 5 and moves the start to 5. A value equal to the other end is a range
  // of one frame and moves nothing.
  if (start ? other < v : other > v) {
    other = v;
    XyScale_SetValue(start ? p->FramesToW : p->FramesW, v, 0);
  }
}

void _DCB_RenderSetupStartFrame(XyWidget *, void *panel, void *callData)
{
  _SetRangeEnd((Y3dpRendererSettingsPanel *)panel, callData, true);
}

void _DCB_RenderSetupEndFrame(XyWidget *, void *panel, void *callData)
{
  _SetRangeEnd((Y3dpRendererSettingsPanel *)panel, callData, false);
}

void _DCB_RenderSetupFrameStep(XyWidget *, void *panel, void *callData)
{
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  if (p->RendererSet)
    p->RendererSet->FrameStep = _IntOf(callData);
}

void _CB_SaveDepthImage(XyWidget *, void *panel, void *callData)
{
  // The depth and shadow flags belong to the renderer and not to the set, so they change with the
  // chosen renderer class and the refresh reads them again.
  if (Y3dRenderer *r = _Current((Y3dpRendererSettingsPanel *)panel))
    r->SaveDepthImage = _StateOf(callData);
}

void _CB_SaveShadowImage(XyWidget *, void *panel, void *callData)
{
  if (Y3dRenderer *r = _Current((Y3dpRendererSettingsPanel *)panel))
    r->SaveShadowImage = _StateOf(callData);
}

void _CB_FileSelectionPanel(XyFileSelectionPanel *file, void *panel, void *callData)
{
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  const auto *data = (const XyFileSelectionPanelCallbackData *)callData;
  // A typed change, or the name the file dialog's OK copied into the field.
  if (!p->RendererSet || !data || !file->fileField ||
      (data->Reason != XYFSPANEL_REASON_CHANGED && data->Reason != XYFSPANEL_REASON_OK))
    return;
  // The field hands out a string that is freed here, and the set owns its own heap copy. The old
  // name must be freed before it is replaced. An empty field is stored as null, which the refresh
  // shows as an empty string again.
  char *text = XyTextField_GetString(file->fileField);
  free(p->RendererSet->FileName);
  p->RendererSet->FileName = text && *text ? strdup(text) : nullptr;
  free(text);
}

// One side of the image size typed; with keep ratio the other follows
// (the factor is width over height).
void _SetImageSide(Y3dpRendererSettingsPanel *p, void *callData, bool width)
{
  // Writes the typed side, and with keep ratio on derives the other one from the stored factor.
  // The derived value goes to the record and to the other field, so both agree.
  Y3dRendererSet *set = p->RendererSet;
  if (!set)
    return;
  const int32_t v = _IntOf(callData);
  int32_t &typed = width ? set->ImageSpecs.Width : set->ImageSpecs.Height;
  int32_t &other = width ? set->ImageSpecs.Height : set->ImageSpecs.Width;
  typed = v;
  // The stored factor is used and not the current width over height, because the sides are rounded
  // to whole pixels and a ratio taken from them would drift from one edit to the next.
  const float f = p->KeepRatioFactor;
  if (!p->KeepRatio || f <= 0)
    return;
  // Adding 0.5 before the cut to an integer rounds to the nearest pixel. With 1920 x 1080 the
  // factor is about 1.778: typing a width of 1280 gives 1280 / 1.778 = 720, and typing a height of
  // 720 gives 720 * 1.778 = 1280.
  other = (int32_t)((width ? (float)v / f : (float)v * f) + 0.5f);
  XyScale_SetValue(width ? p->HeightW : p->WidthW, other, 0);
}

void _CB_ImageSizeX(XyWidget *, void *panel, void *callData)
{
  _SetImageSide((Y3dpRendererSettingsPanel *)panel, callData, true);
}

void _CB_ImageSizeY(XyWidget *, void *panel, void *callData)
{
  _SetImageSide((Y3dpRendererSettingsPanel *)panel, callData, false);
}

// Width over height of the set's image size; 1 for an empty height.
float _RatioOf(const Y3dRendererSet *set)
{
  // A missing set is treated like a height of 0, which also keeps the division below from dividing
  // by zero. The cast makes it a float division: 1920 x 1080 gives about 1.778, where integers
  // would give 1.
  const int32_t h = set ? set->ImageSpecs.Height : 0;
  return h > 0 ? (float)set->ImageSpecs.Width / (float)h : 1.0f;
}

void _CB_KeepRatio(XyWidget *, void *panel, void *callData)
{
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  p->KeepRatio = _StateOf(callData);
  // The factor is taken at the moment the toggle is set, so sizes typed freely while it was off
  // define the new ratio: 1000 x 500 gives a factor of 2, and a width of 800 then sets the height
  // to 400.
  if (p->KeepRatio)
    p->KeepRatioFactor = _RatioOf(p->RendererSet);
}

// Runs parallel to ProgressiveW, _ProgressiveLabels and _ProgressiveTips. The callback writes the
// entry into StartPixS, and the refresh sets the toggle whose entry equals StartPixS exactly.
constexpr uint8_t _PIXEL_SIZES[6] = {1, 2, 4, 8, 16, 32};

// Called when a mosaic toggle is armed, so which widget it is decides the size and the call data
// is not used. The change is recorded in the renderer's pending mask here, without a direct redraw
// request.
void _DCB_Progressive(XyWidget *widget, void *panel, void *)
{
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  Y3dRenderer *r = _Current(p);
  for (int i = 0; r && i < 6; i++)
    if (p->ProgressiveW[i] == widget) {
      r->StartPixS = _PIXEL_SIZES[i];
      r->Pending.RendererFlags |= _REDRAW_REFINE;
    }
}

void _CB_HDRImage(XyWidget *widget, void *panel, void *callData)
{
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  Y3dRenderer *r = _Current(p);
  if (!r)
    return;
  // The state is an atomic word that holds more than the running state, so it is masked before the
  // comparison. Changing CreateHDR adds or drops pixel buffers, which must not happen under a
  // running renderer.
  if ((r->State.load() & Y3DRENDERER_STATE_MASK) == Y3DRENDERER_RENDERING) {
    Y3dp_PrintMessage(0, 5000, "Can not turn on/off HDR while renderer is running");
    // The click has already flipped the toggle on screen, so it is put back to the value the
    // renderer still has.
    XyToggleButton_SetState(widget, r->CreateHDR, 0);
    return;
  }
  r->CreateHDR = _StateOf(callData);
  r->Pending.RendererFlags |= _REDRAW_EXPOSURE;
  _Manage(p->HDRMatrixW, r->CreateHDR);
  if (r->CreateHDR) {
    // When the first frame image exists but holds no HDR data, there is nothing to tone-map yet,
    // so a refinement pass is requested along with the exposure update.
    if (r->FrameImages[0] && !YpImage_IsHDR(r->FrameImages[0]))
      r->Pending.RendererFlags |= _REDRAW_REFINE;
    return;
  }
  // With HDR off, each frame image gives up the pixel buffer that _SetExposure looks up with the
  // same format arguments. Images without such a buffer are passed over.
  for (YpImage *image : r->FrameImages)
    if (image)
      if (YpPixelBuffer *b = YpImage_PixelBufferByFormat(image, 6, 4, 11, 0, nullptr))
        YpImage_PixelBufferDel(image, b);
}

// Gain, gamma and adaptive exposure: the render threads read them, so they
// change under the renderer's settings mutex, and the HDR image (the one
// rendered into, which the window's redraw tone-maps) is tone-mapped again.
void _SetExposure(Y3dpRendererSettingsPanel *p, void (*set)(Y3dRenderer *, void *), void *data)
{
  // The setter is a plain function pointer, so the lambdas passed in cannot capture; they get the
  // new value through data. That may point to a local variable of the caller, because the setter
  // has run before this function returns.
  Y3dRenderer *r = _Current(p);
  if (!r)
    return;
  pthread_mutex_t *mutex = &r->Mutexes[2];
  pthread_mutex_lock(mutex);
  set(r, data);
  // There may be no image before the first render. The new values are then just stored, and the
  // redraw below is still requested.
  if (YpImage *image = Y3dRenderer_GetRenderImage(r)) {
    // Raising the counter marks the buffer as changed although its pixels are the same, since what
    // changed is how they are to be shown.
    if (YpPixelBuffer *b = YpImage_PixelBufferByFormat(image, 6, 4, 11, 0, nullptr))
      b->ChangeCounter++;
    if (YpImage_IsHDR(image))
      YpExposure_Update(&r->Exposure, &r->ToneMapper, image);
  }
  // The mutex is released before the redraw is requested, so the window's drawing does not run
  // with the renderer's settings locked.
  pthread_mutex_unlock(mutex);
  Y3dWindow_Redraw(p->Window, Y3d_Scene, 0, _REDRAW_EXPOSURE, 1);
}

void _SetInverseGamma(Y3dRenderer *r)
{
  // InvGamma is derived from Gamma and has to be renewed with it: a gamma of 2 gives 0.5. A gamma
  // of 0 gives 1, so there is no division by zero.
  r->Exposure.InvGamma = r->Exposure.Gamma != 0 ? 1.0f / r->Exposure.Gamma : 1.0f;
}

void _DCB_Gain(XyWidget *, void *panel, void *callData)
{
  float v = _FloatOf(callData);
  _SetExposure((Y3dpRendererSettingsPanel *)panel,
               [](Y3dRenderer *r, void *d) {
                 r->Exposure.Gain[0] = *(float *)d;
                 _SetInverseGamma(r);
               },
               &v);
}

void _DCB_Gamma(XyWidget *, void *panel, void *callData)
{
  float v = _FloatOf(callData);
  _SetExposure((Y3dpRendererSettingsPanel *)panel,
               [](Y3dRenderer *r, void *d) {
                 r->Exposure.Gamma = *(float *)d;
                 _SetInverseGamma(r);
               },
               &v);
}

void _DCB_AdaptiveExposure(XyWidget *, void *panel, void *callData)
{
  uint8_t v = _StateOf(callData);
  _SetExposure((Y3dpRendererSettingsPanel *)panel,
               [](Y3dRenderer *r, void *d) { r->Exposure.AdaptiveExposure = *(uint8_t *)d; }, &v);
}

// ----- background colour -----

YcRGBAiColor _Opaque16(const float *rgba)
{
  // Clamps to 0..1 and rounds to 16 bits: 1.0 becomes 65535, 0.5 becomes 32768, and an HDR value
  // such as 3.0 shows as 65535. The source's alpha is left out and the result is opaque, so a
  // background with low alpha still shows its colour in the swatch.
  auto c = [](float v) { return (uint16_t)(std::clamp(v, 0.0f, 1.0f) * 65535.0f + 0.5f); };
  YcRGBAiColor color = {};
  color.R = c(rgba[0]);
  color.G = c(rgba[1]);
  color.B = c(rgba[2]);
  color.A = 0xFFFF;
  return color;
}

void _ShowSwatch(Y3dpRendererSettingsPanel *p, const float *rgba)
{
  // Before the swatch is realized there is nothing on screen to recolour, so the call is skipped.
  if (!p->BackgroundSwatchW || !Xy_IsRealized(p->BackgroundSwatchW))
    return;
  const YcRGBAiColor color = _Opaque16(rgba);
  YcColorSwatch_SetColorRGBAi(p->BackgroundSwatchW, &color);
}

// Both conditions matter: a class that has an Update slot but is not marked active is handled like
// a class without one.
bool _HasUpdate(const Y3dRenderer *r)
{
  const auto *cls = (const Y3dRendererClass *)r->Header.Class;
  return cls && cls->Update && (cls->Core.Flags & YCLASS_ACTIVE);
}

// The renderer takes the colour; a class with an Update slot compares it
// with a plain byte copy of the record (shared pointers: freed, never
// released) and says whether to draw again. A class without one is drawn
// again all the same, so the new background shows.
void _GiveBackground(Y3dRenderer *r, const float *rgba, Y3dWindow *window)
{
  if (!_HasUpdate(r)) {
    memcpy(r->BGColor, rgba, sizeof r->BGColor);
    r->Pending.RendererFlags |= Y3DRENDERCHANGE_RAY_SETTINGS;
    Y3dWindow_Redraw(window, Y3d_Scene, 0, Y3DRENDERCHANGE_RAY_SETTINGS, 1);
    return;
  }
  const auto *cls = (const Y3dRendererClass *)r->Header.Class;
  // The copy takes the size from the renderer's own class, so it also holds the fields a derived
  // class adds after the Y3dRenderer part, and Update can compare them.
  auto *before = (Y3dRenderer *)malloc((size_t)cls->Core.StructSize);
  if (before)
    memcpy((void *)before, (const void *)r, (size_t)cls->Core.StructSize);
  // The colour is written after the copy was taken, so that before holds the old background and r
  // the new one. It is stored even when the copy could not be allocated.
  memcpy(r->BGColor, rgba, sizeof r->BGColor);
  if (!before)
    return;
  const int redraw = cls->Update(before, r);
  free((void *)before);
  if (redraw)
    Y3dWindow_Redraw(window, Y3d_Scene, 0, 0, 1);
}

// Takes the first changed palette entry, shows it in the swatch and gives it to the panel's own
// renderer, then to the other windows if that option is on. The panel's own window comes first, so
// it gets the colour even when there are no other windows.
void _CB_ColorChanged(YcColorPanel *colors, void *panel, YcColorPanelCallData *callData)
{
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  Y3dRenderer *r = _Current(p);
  if (!r || !colors || !callData || callData->Count < 1 || !callData->Indices ||
      !colors->RGBAfColors)
    return;
  const int32_t index = callData->Indices[0];
  // The index comes from the call data and is used on the palette, so it is checked against the
  // palette's size first.
  if (index < 0 || index >= colors->PaletteCount)
    return;
  float rgba[4];
  memcpy(rgba, colors->RGBAfColors[index], sizeof rgba);
  _ShowSwatch(p, rgba);
  _GiveBackground(r, rgba, p->Window);
  if (!p->ApplyToAllWindows)
    return;
  for (int64_t i = 0; i < Y3dp_Panels_Count; i++) {
    Y3dPanel *panel3d = Y3dp_Panels[i];
    for (int64_t k = 0; panel3d && k < panel3d->Windows_Count; k++) {
      Y3dpWindow *w = Y3dpWindow_Cast((Y3dWindow *)panel3d->Windows[k]);
      // The panel's own window is left out because it has its colour already. Windows that are not
      // initialised yet, or have no current renderer, have no record to write to.
      if (!w || &w->Window == p->Window || !(w->Window.SetUpFlags & Y3DWINDOW_INITIALISED) ||
          !w->RendererSet || !w->RendererSet->Current)
        continue;
      _GiveBackground(w->RendererSet->Current, rgba, &w->Window);
    }
  }
}

// ----- 3D/VR -----

void _RedrawCamera(Y3dpRendererSettingsPanel *p)
{
  Y3dWindow_Redraw(p->Window, Y3d_Scene, Y3DCHANGE_CAMERA, 0, 1);
}

// Takes the camera from the window's perspective view and not from the view being shown, so it can
// return one while another kind of view is current.
Y3dCamera *_PerspectiveCamera(Y3dWindow *window)
{
  return window && window->PerspectiveView ? window->PerspectiveView->Camera : nullptr;
}

void _CB_SetStereoMode(XyWidget *, void *panel, void *callData)
{
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  if (!p->Window || !callData)
    return;
  // The new mode is stored first because the refresh that follows reads it: the eye distance, the
  // 2D offset and the VisoR1M4 state all depend on it. The cameras are updated after that and the
  // redraw comes last, so the window draws with matching cameras.
  p->Window->StereoMode = (uint8_t)((const XyOptionMenuCallbackData *)callData)->Value;
  if (Y3dpRendererSettingsPanel_UpdateFunc)
    Y3dpRendererSettingsPanel_UpdateFunc(p, p->Window, p->RendererSet);
  Y3dWindow_UpdateCameras(p->Window);
  _RedrawCamera(p);
}

void _CB_EyeDistance(XyWidget *, void *panel, void *callData)
{
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  if (Y3dCamera *camera = _PerspectiveCamera(p->Window)) {
    camera->EyeDistance = _FloatOf(callData);
    Y3dWindow_UpdateCameras(p->Window);
    _RedrawCamera(p);
  }
}

// The window float each lens scale writes.
float *_LensField(Y3dpRendererSettingsPanel *p, XyWidget *scale)
{
  // Used by the callback for writing and by the refresh for reading, so scale and field are
  // matched in one place. LensCorrection holds the general value at 0, R at 1 and B at 2. Without
  // a window, or for a scale not listed here, the result is null and both callers skip it.
  Y3dWindow *w = p->Window;
  if (!w)
    return nullptr;
  if (scale == p->Eye2DOffsetW)
    return &w->StereoEye2DOffset;
  if (scale == p->LensCorrectionW)
    return &w->LensCorrection[0];
  if (scale == p->LensCorrectionRW)
    return &w->LensCorrection[1];
  if (scale == p->LensCorrectionBW)
    return &w->LensCorrection[2];
  if (scale == p->MagnificationW)
    return &w->Magnification;
  return nullptr;
}

void _CB_Lens(XyWidget *scale, void *panel, void *callData)
{
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  if (float *field = _LensField(p, scale)) {
    *field = _FloatOf(callData);
    _RedrawCamera(p);
  }
}

void _CB_Orientation(XyWidget *toggle, void *panel, void *callData)
{
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  Y3dWindow *w = p->Window;
  if (!w)
    return;
  // The tiles change for the toggle that is now set. A toggle that reports being unset leaves them
  // alone, so it cannot undo what its successor in the radio group writes.
  if (_StateOf(callData)) {
    Y3dWindowTile &t0 = w->Tiles[0], &t1 = w->Tiles[1];
    if (toggle == p->NormalW) {
      t0.ReorientImage = t1.ReorientImage = 0;
    } else if (toggle == p->RotateRightW) {
      t0.ReorientImage = t1.ReorientImage = 1;
    } else if (toggle == p->VisoR1M4W) {
      // The two tiles get crossed camera flags and different reorientation values. _RefreshVR
      // looks for exactly these four values to show this toggle as set, so both places must change
      // together.
      t0.CameraFlag = 2;
      t0.ReorientImage = 1;
      t1.CameraFlag = 1;
      t1.ReorientImage = 2;
    }
  }
  _RedrawCamera(p);
}

// ----- renderer type -----

void _RendererSettingsPanel_Update(Y3dpRendererSettingsPanel *p, Y3dWindow *window,
                                   Y3dRendererSet *set);

void _DCB_RendererType(XyWidget *, void *panel, void *callData)
{
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  Y3dRenderer *r = _Current(p);
  if (!r || !callData)
    return;
  // The entry's value is the class pointer itself, put there by _RendererEntries.
  auto *chosen = (Y3dRendererClass *)(uintptr_t)((const XyOptionMenuCallbackData *)callData)->Value;
  if (!chosen || (YClass *)chosen == r->Header.Class)
    return;
  // Clears the one bit atomically and leaves the rest of the state word as it is. This comes
  // before the stop, so the old renderer no longer carries the frame range bit while it is being
  // stopped.
  r->State.fetch_and((uint16_t)~_KEEP_RENDERING);
  Y3dRenderer_Stop(r);
  Y3dRendererSet *set = p->RendererSet;
  // Searches from the end, so with several renderers of the same class the last one in the set is
  // taken. The class has to match exactly; if none does, Current is left as it was.
  for (int64_t i = set->Renderers_Count - 1; i >= 0; i--)
    if (set->Renderers[i] && set->Renderers[i]->Header.Class == &chosen->Core) {
      set->Current = set->Renderers[i];
      break;
    }
  // A full refresh is needed because the capabilities, overlay flags, exposure values and class
  // folders all belong to the renderer that is now current.
  _RendererSettingsPanel_Update(p, p->Window, set);
  if (Y3dp_RendererCanvasDialogW && XyShell_DisplayStatus(Y3dp_RendererCanvasDialogW) == 2) {
    char title[256];
    snprintf(title, sizeof title, "YOLVANE-3D renderer:   %s",
             set->Current && set->Current->Header.Class->Name ? set->Current->Header.Class->Name
                                                              : "");
    Xy_SetValuesVa(Y3dp_RendererCanvasDialogW, XyN(Title), title, nullptr);
    Y3dWindow_Redraw(p->Window, Y3d_Scene, 0, Y3DRENDERCHANGE_WINDOW_EXPOSE, 1);
  }
}

// One entry per registered renderer class, at most 64, labelled with the
// class's name (the menu's choices keep their own copies).
std::vector<XyOptionMenuEntry> _RendererEntries()
{
  std::vector<XyOptionMenuEntry> entries;
  // The limit applies to the entries taken, not to the classes looked at, so skipped classes do
  // not use up places. Left out are empty slots and classes that have no name, are not active or
  // are abstract.
  for (int64_t i = 0; i < Y3dRenderer_Classes_Count && (int32_t)entries.size() < _MAX_CLASSES;
       i++) {
    Y3dRendererClass *cls = Y3dRenderer_Classes[i];
    if (!cls || !cls->Core.Name || !(cls->Core.Flags & YCLASS_ACTIVE) ||
        (cls->Core.ResFlags & Y3DRENDERERCLASS_ABSTRACT))
      continue;
    XyOptionMenuEntry e = {};
    e.Name = cls->Core.Name;
    e.Value = (uint64_t)(uintptr_t)cls;
    entries.push_back(e);
  }
  return entries;
}

// ----- class folders -----

// The folder label: the class name without a leading "Y3d".
const char *_FolderLabel(const char *name)
{
  // Returns a pointer into the given name, so nothing is allocated and the result lives as long as
  // the name: "Y3dExample" gives "Example". A null name gives an empty label.
  return name && strncmp(name, "Y3d", 3) == 0 ? name + 3 : name ? name : "";
}

// Makes the folder for one class and appends it to the panel's list, or returns null and leaves
// the list as it was when memory runs out.
XyFolder *_NewFolder(Y3dpRendererSettingsPanel *p, Y3dRendererClass *cls)
{
  // Zeroed memory matters: GUIData has to be null until the class sets it, because
  // Y3dpRendererSettingsPanel_Free frees it for each folder.
  auto *folder = (XyFolder *)calloc(1, sizeof(XyFolder));
  if (!folder)
    return nullptr;
  // The result goes into a local variable first, so the old list is still owned by the panel if
  // the call fails. The list holds pointers, so growing it does not move the folders, whose
  // drawers are known to the widgets by address.
  XyFolder **list = (XyFolder **)realloc(p->Panel.ClassFolders,
                                         (size_t)(p->Panel.ClassFolders_Count + 1) * sizeof *list);
  if (!list) {
    free(folder);
    return nullptr;
  }
  p->Panel.ClassFolders = list;
  list[p->Panel.ClassFolders_Count++] = folder;
  folder->Panel = &p->Panel;
  folder->Class = &cls->Core;
  XyWidget *container = XyDrawer_NewVa(p->ParentW, &folder->Drawer, _FolderLabel(cls->Core.Name),
                                       0, 138, (const char *)nullptr);
  // The work widget starts unmanaged; _SyncFolders manages it when the class is active and the
  // drawer is open.
  folder->Drawer.WorkWidget =
      _Matrix(container, "LFolderW", {{XyN(Orientation), _VERTICAL}, {XyN(SpacingY), 0}}, false);
  return folder;
}

// Brings the class folders in line with the renderer. Folders are created once per class and then
// kept; those outside the current class chain are hidden and shown again when a matching renderer
// returns. With no renderer the chain is empty and all folders are hidden.
void _SyncFolders(Y3dpRendererSettingsPanel *p, Y3dRenderer *r)
{
  std::vector<Y3dRendererClass *> chain;
  for (YClass *c = r ? r->Header.Class : nullptr; c; c = c->SuperClass)
    chain.push_back((Y3dRendererClass *)c);
  // The chain runs from the renderer's class up to the root, so it is walked backwards to create
  // the base class's folder first. For C derived from B derived from A the chain is C, B, A and
  // new folders appear as A, B, C.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if ((*it)->GUI && !XyInfoPanel_GetFolderByClass(&p->Panel, &(*it)->Core))
      _NewFolder(p, *it);
  std::vector<XyChangeManageItem> items;
  XyFolder *own = nullptr;
  for (int64_t i = 0; i < p->Panel.ClassFolders_Count; i++) {
    XyFolder *folder = p->Panel.ClassFolders[i];
    if (!folder)
      continue;
    auto *cls = (Y3dRendererClass *)folder->Class;
    const bool active = std::find(chain.begin(), chain.end(), cls) != chain.end();
    // This runs on each refresh for each active folder, not just after the folder was made, so a
    // class's GUI function must cope with a build call on a folder it has already filled.
    if (active && cls->GUI)
      cls->GUI(r, p, folder, YRESGUI_BUILD);
    if (active && r && folder->Class == r->Header.Class)
      own = folder;
    const XyDrawer &d = folder->Drawer;
    // The header and the separator follow the class being active. The work widget must also have
    // its drawer open, otherwise a closed folder would show its controls after a renderer change.
    for (XyWidget *w : {d.HeaderParent, d.Separator})
      if (w)
        items.push_back({w, (uint8_t)active});
    if (d.WorkWidget)
      items.push_back({d.WorkWidget, (uint8_t)(active && d.Open)});
  }
  // The changes are collected and handed over in one call instead of being applied widget by
  // widget.
  if (!items.empty())
    XyWidgets_ChangeManage(items.data(), (uint32_t)items.size());
  // The folder of the renderer's own class is opened after the batch, when its header has been
  // managed.
  if (own)
    XyDrawer_OpenClose(&own->Drawer, 1);
}

// ----- refresh -----

void _RefreshVR(Y3dpRendererSettingsPanel *p, Y3dWindow *w, Y3dRenderer *r)
{
  // Stereo and lens settings apply to perspective views, so for other views the whole drawer is
  // hidden and its controls are not refreshed.
  if (!_Perspective(w)) {
    _Manage(p->VRDrawer.Container, false);
    return;
  }
  XyOptionMenu_SetOptionByValue(p->StereoModeW, w->StereoMode, 1);
  if (Y3dCamera *camera = _PerspectiveCamera(w))
    XyScale_SetValue_f32(p->EyeDistanceW, camera->EyeDistance, 0);
  _Manage(p->EyeDistanceW, w->StereoMode != 0);
  // For a ray tracer the lens scales, the 2D offset and the two special orientations are hidden;
  // the stereo mode and the eye distance stay available.
  const bool tracer = _Y3dRenderer_AsRayTracer(r) != nullptr;
  XyWidget *lens[4] = {p->LensCorrectionW, p->LensCorrectionRW, p->LensCorrectionBW,
                       p->MagnificationW};
  for (XyWidget *scale : lens) {
    _Manage(scale, !tracer);
    if (!tracer)
      if (float *field = _LensField(p, scale))
        XyScale_SetValue_f32(scale, *field, 0);
  }
  _Manage(p->RotateRightW, !tracer);
  _Manage(p->VisoR1M4W, !tracer);
  const Y3dWindowTile &t0 = w->Tiles[0], &t1 = w->Tiles[1];
  if (!tracer) {
    // Tests the lowest bit of both tiles. Rotate right stores 1 and 1 and passes; VisoR1M4 stores
    // 1 and 2, and 2 & 1 is 0, so the two toggles are not both set.
    _SetToggle(p->RotateRightW, (t0.ReorientImage & 1) && (t1.ReorientImage & 1));
    _SetToggle(p->VisoR1M4W, w->StereoMode == 3 && t0.CameraFlag == 2 && t0.ReorientImage == 1 &&
                                 t1.CameraFlag == 1 && t1.ReorientImage == 2);
  }
  // The offset is offered for stereo modes 3 and 4; 3 is the value of the split-screen entry in
  // the stereo menu.
  const bool offset = !tracer && (w->StereoMode == 3 || w->StereoMode == 4);
  if (offset)
    XyScale_SetValue_f32(p->Eye2DOffsetW, w->StereoEye2DOffset, 0);
  _Manage(p->Eye2DOffsetW, offset);
  // The drawer is shown last, when its contents already have their values and visibility.
  _Manage(p->VRDrawer.Container, true);
}

void _RendererSettingsPanel_Update(Y3dpRendererSettingsPanel *p, Y3dWindow *window,
                                   Y3dRendererSet *set)
{
  // The set and the window are stored first because the helpers below read them from the panel:
  // _Current needs the set and _LensField the window. The set is kept as a plain pointer, while
  // the window is held by reference.
  p->RendererSet = set;
  _Hold(p->Window, window);
  Y3dRenderer *r = _Current(p);
  // The frame fields exist if the panel was created with the frames flag, so that is checked as
  // well as the set.
  if (p->HasFrameSection && set) {
    XyScale_SetValue(p->FramesW, (int32_t)set->StartFrame, 0);
    XyScale_SetValue(p->FramesToW, (int32_t)set->EndFrame, 0);
    XyScale_SetValue(p->FramesStepW, (int32_t)set->FrameStep, 0);
  }
  if (r) {
    _SetToggle(p->FramesDW, r->SaveDepthImage);
    _SetToggle(p->FramesSW, r->SaveShadowImage);
  }
  const bool perspective = _Perspective(window);
  const uint8_t caps = r ? r->Capabilities : 0;
  std::vector<XyChangeManageItem> overlays;
  // The flags are read if there is a renderer, but visibility is worked out in any case. Without a
  // renderer the capabilities are 0, which hides the wireframe toggles and leaves the choice
  // between the grids to the view.
  for (int i = 0; i < 19; i++) {
    if (uint8_t *flag = _OverlayFlag(r, i))
      _SetToggle(p->OverlayW[i], *flag);
    if (p->OverlayW[i])
      overlays.push_back(
          {p->OverlayW[i], (uint8_t)_OverlayManaged(_Overlays[i].Rule, perspective, caps)});
  }
  if (!overlays.empty())
    XyWidgets_ChangeManage(overlays.data(), (uint32_t)overlays.size());
  const bool progressive = (caps & Y3DRENDERER_CAN_REFINE) != 0;
  _Manage(p->ProgressiveLabelW, progressive);
  _Manage(p->ProgressiveMatrixW, progressive);
  const bool hdr = (caps & Y3DRENDERER_CAN_HDR) != 0;
  _Manage(p->HDRW, hdr);
  // Gain, gamma and Adaptive need both a renderer that can do HDR and the HDR option switched on.
  _Manage(p->HDRMatrixW, hdr && r && r->CreateHDR);
  if (r && p->ParentW && Xy_IsRealized(p->ParentW) && p->BackgroundSwatchW) {
    const YcRGBAiColor color = _Opaque16(r->BGColor);
    YcColorSwatch_SetColorRGBAi(p->BackgroundSwatchW, &color);
  }
  _SyncFolders(p, r);
  if (p->HasFrameSection && set)
    XyFileSelectionPanel_Update(&p->File, set->FileName ? set->FileName : "");
  // WidthW stays null when the panel was created without the resolution flag, and HeightW is
  // created in the same step.
  if (set && p->WidthW) {
    XyScale_SetValue(p->WidthW, set->ImageSpecs.Width, 0);
    XyScale_SetValue(p->HeightW, set->ImageSpecs.Height, 0);
  }
  if (r) {
    // A StartPixS that is not in the table sets none of the six toggles.
    for (int i = 0; i < 6; i++)
      _SetToggle(p->ProgressiveW[i], r->StartPixS == _PIXEL_SIZES[i]);
    _SetToggle(p->HDRW, r->CreateHDR);
    _SetToggle(p->AdaptiveW, r->Exposure.AdaptiveExposure);
    XyScale_SetValue_f32(p->GainW, r->Exposure.Gain[0], 0);
    XyScale_SetValue_f32(p->GammaW, r->Exposure.Gamma, 0);
  }
  if (window)
    _RefreshVR(p, window, r);
  if (r)
    Y3dRenderer_UpdateStats(r);
}

// ----- building -----

const char _RenderTip[] = "Render and save frames into numbered image files.";
const char _DepthTip[] =
    "Save depth image\nSave a grayscale image that shows the distance of surfaces from the viewer "
    "at each pixel.\nUsed for compositing rendered images with proper occlusion between objects.";
const char _ShadowTip[] = "Save shadow image\nSave a grayscale image that shows light "
                          "visibility.\nUsed for compositing rendered images on live footage etc.";

// Adds the number fields to ring in the order they appear, which becomes the order of keyboard
// traversal. Values come from the set where there is one; the step falls back to 1, its lower
// limit.
void _BuildFrameRange(Y3dpRendererSettingsPanel *p, XyWidget *parent, std::vector<XyWidget *> &ring)
{
  Y3dRendererSet *set = p->RendererSet;
  XyFileSelectionPanel_New(&p->File, "File", parent, Y3dp_TopShellW, 13, 1, 4, 2,
                           _CB_FileSelectionPanel, p);
  XyFileSelectionPanel_Update(&p->File, set && set->FileName ? set->FileName : "");
  XyWidget *row = _Matrix(parent, "FrameRangeMatrixW", {{XyN(Orientation), _HORIZONTAL},
                                                        {XyN(MarginSizeX), 4},
                                                        {XyN(SpacingX), 4}});
  p->FramesW = _IntField(row, "Frames:", 0, 999999999, 6, set ? (int32_t)set->StartFrame : 0,
                         _DCB_RenderSetupStartFrame, p);
  p->FramesToW = _IntField(row, "to", 0, 999999999, 6, set ? (int32_t)set->EndFrame : 0,
                           _DCB_RenderSetupEndFrame, p);
  p->FramesStepW = _IntField(row, "step", 1, 999999999, 3, set ? (int32_t)set->FrameStep : 1,
                             _DCB_RenderSetupFrameStep, p);
  // Two entries are filled here, and the helper appends its own from index n on, so it has room
  // for six more.
  XyArg button[8];
  int32_t n = 0;
  button[n++] = {XyN(FontList), _W(Xy_LabelFontList)};
  button[n++] = {XyN(TipString8), _W(_RenderTip)};
  Y3dp_SetPushButtonArgs(button, &n);
  if (XyWidget *render = XyWidget_ManagedNew("Render", XyPushButton_class, row, button, (uint32_t)n))
    XyAddCallback(render, XyN(ActivateCallback), _DCB_RenderFrames, p);
  Y3dRenderer *r = _Current(p);
  p->FramesDW = _Toggle(row, "D", r && r->SaveDepthImage, _DepthTip, _CB_SaveDepthImage, p,
                        {{XyN(ShadowThickness), 0}, {XyN(MarginSizeX), 2}});
  p->FramesSW = _Toggle(row, "S", r && r->SaveShadowImage, _ShadowTip, _CB_SaveShadowImage, p,
                        {{XyN(ShadowThickness), 0}, {XyN(MarginSizeX), 2}});
  ring.insert(ring.end(), {p->FramesW, p->FramesToW, p->FramesStepW});
}

void _BuildOverlays(Y3dpRendererSettingsPanel *p, XyWidget *parent)
{
  XyWidget *content = XyDrawer_NewVa(parent, &p->OverlaysDrawer, "Overlays", 0, 4,
                                     (const char *)nullptr);
  p->OverlayMatrixW = _Matrix(content, "RMatrixW", {{XyN(Orientation), _HORIZONTAL},
                                                    {XyN(Columns), 4},
                                                    {XyN(SpacingX), 8},
                                                    {XyN(SpacingLeft), (uint64_t)XyDrawer_LeftIndent}});
  p->OverlaysDrawer.WorkWidget = p->OverlayMatrixW;
  Y3dRenderer *r = _Current(p);
  // The gaps of the table are labels with an empty compound string.
  XyString *empty = XyString_New("", XyFontDEFAULT);
  for (int i = 0; i < 19; i++) {
    const _Overlay &o = _Overlays[i];
    if (o.Offset < 0) {
      p->OverlayW[i] = _NewWidget(o.Label, XyLabelWidget_class, p->OverlayMatrixW,
                                  {{XyN(LabelString), _W(empty)}});
      continue;
    }
    const uint8_t *flag = _OverlayFlag(r, i);
    p->OverlayW[i] = _Toggle(p->OverlayMatrixW, o.Label, flag && *flag, o.Tip, _CB_Show, p);
  }
  // One string serves both place holders, so it is freed after the loop, when the last label has
  // been created.
  XyString_Free(empty);
}

// A section below a separator: a drawer whose work widget is a vertical
// matrix, returned, managed when the drawer starts open.
XyWidget *_Section(XyWidget *parent, XyDrawer *drawer, const char *label, int32_t flags,
                   const char *name)
{
  XyArg separator[] = {{XyN(ShadowThickness), 2}, {XyN(ShadowType), 255}};
  XyWidget_ManagedNew("Separator", XySeparatorWidget_class, parent, separator, 2);
  XyWidget *content = XyDrawer_NewVa(parent, drawer, label, 0, flags, (const char *)nullptr);
  // The matrix is managed exactly when the flags say the drawer starts open, so the drawer's state
  // and what is on screen agree from the start.
  XyWidget *m =
      _Matrix(content, name, {{XyN(Orientation), _VERTICAL}}, (flags & XYDRAWER_OPEN) != 0);
  drawer->WorkWidget = m;
  return m;
}

const char _Eye2DOffsetTip[] =
    "For single-panel HMDs with a fixed lens distance (e.g. Oculus), the centers of the the left "
    "and right\ndisplay areas may not line up with the centers of the lenses.\nAdjusting this "
    "value (an offset specified as a proportion of display width) allows you to move the\nrendered "
    "images to align with the lens centers (e.g., 0.035 will do it for the Oculus DK1).\nIf the "
    "user's eye-distance differs from the lens distance, such HMD's software will try to "
    "compensate\nby moving the images to match the user's eye distance, so the images will no "
    "longer align with the\ncenters of the lenses.\nThis can cause severe distortion, but it's "
    "cheaper to manufacture such an HMD.\nHigher-end HMDs, such as the VisoR1 have adjustable "
    "physical lens distance to avoid this distortion.";
const char _MagnificationTip[] = "YOLVANE-3D figures out the required scale to fit the corrected "
                                 "image to the window, but you may want to zoom in or out.";

// The numbers are the values written to the window's StereoMode and not positions in the menu.
// That is why the shorter list below jumps from 1 to 3: split-screen keeps its value in both.
const XyOptionMenuEntry _StereoQuad[] = {{"None", 0, nullptr, {}},
                                         {"Colored glasses", 1, nullptr, {}},
                                         {"Shutter-glasses", 2, nullptr, {}},
                                         {"Split-screen (horizontal)", 3, nullptr, {}}};
const XyOptionMenuEntry _StereoPlain[] = {{"None", 0, nullptr, {}},
                                          {"Colored glasses", 1, nullptr, {}},
                                          {"Split-screen (horizontal)", 3, nullptr, {}}};

void _BuildVR(Y3dpRendererSettingsPanel *p, XyWidget *parent, std::vector<XyWidget *> &ring)
{
  XyWidget *m =
      _Section(parent, &p->VRDrawer, "3D/VR", XYDRAWER_TOP_MATRIX, "StereoSettingsDrawerW");
  Y3dWindow *w = p->Window;
  // Shutter glasses need stereo support from the GPU, so that entry is offered if it is available.
  // The counts 4 and 3 passed below must match the lengths of the two tables.
  const bool quad = Yp_GPUInfo.StereoAvailable != 0;
  p->StereoModeW = XyOptionMenu_CreateAndInitManaged(
      m, nullptr, quad ? _StereoQuad : _StereoPlain, quad ? 4 : 3, w ? w->StereoMode : 0,
      "Stereo mode ", _CB_SetStereoMode, p, nullptr, 0);
  const Y3dCamera *camera = _PerspectiveCamera(w);
  // Values up to 1000 are accepted while the slider covers 0 to 10. The handlers find their field
  // by comparing widget pointers, so each scale is kept in its own member of the panel.
  p->EyeDistanceW = _Float(m, {"Eye distance", 0, 1000, 0, 10, 0, 4, 7, nullptr},
                           camera ? camera->EyeDistance : 0, _CB_EyeDistance, p,
                           {{XyN(CreateUpButton), 1}, {XyN(CreateDownButton), 1}});
  p->Eye2DOffsetW = _Float(m, {"Eye 2D offset", -0.1f, 0.1f, -0.1f, 0.1f, 0.001f, 3, 6,
                               _Eye2DOffsetTip},
                           w ? w->StereoEye2DOffset : 0, _CB_Lens, p);
  p->LensCorrectionW = _Float(m, {"Lens correction", 0, 1000, 0, 3, 0.01f, 2, 6, nullptr},
                              w ? w->LensCorrection[0] : 0, _CB_Lens, p);
  p->LensCorrectionRW = _Float(m, {"Lens correction R", -10, 10, -0.5f, 0.5f, 0.01f, 2, 6, nullptr},
                               w ? w->LensCorrection[1] : 0, _CB_Lens, p);
  p->LensCorrectionBW = _Float(m, {"Lens correction B", -10, 10, -0.5f, 0.5f, 0.01f, 2, 6, nullptr},
                               w ? w->LensCorrection[2] : 0, _CB_Lens, p);
  p->MagnificationW = _Float(m, {"Magnification", 0.1f, 2, 0.1f, 2, 0, 2, 6, _MagnificationTip},
                             w ? w->Magnification : 1, _CB_Lens, p);
  XyWidget *scales[6] = {p->EyeDistanceW,    p->Eye2DOffsetW,     p->LensCorrectionW,
                         p->LensCorrectionRW, p->LensCorrectionBW, p->MagnificationW};
  XyWidgets_IndentFromLeft(scales, 6, 32);
  ring.insert(ring.end(), std::begin(scales), std::end(scales));
  // A radio group in which one toggle is always set, so Normal starts set. The other two are
  // brought up to date from the window's tiles by _RefreshVR.
  XyWidget *orientation = _Matrix(m, "OrientationMatrixW", {{XyN(Orientation), _HORIZONTAL},
                                                            {XyN(RadioBehavior), 1},
                                                            {XyN(RadioAlwaysOne), 1}});
  _Label(orientation, "Orientation");
  p->NormalW = _Toggle(orientation, "Normal", 1, nullptr, _CB_Orientation, p);
  p->RotateRightW = _Toggle(orientation, "Rotate right", 0, nullptr, _CB_Orientation, p);
  p->VisoR1M4W = _Toggle(orientation, "VisoR1M4", 0, nullptr, _CB_Orientation, p);
}

const char *const _ProgressiveTips[6] = {
  "Render normally (no progressive refinement)",
  "Initially, only compute 1 pixel in a 2x2-pixel area, then refine the image",
  "Initially, only compute 1 pixel in a 4x4-pixel area,\nthen refine the image progressively",
  "Initially, only compute 1 pixel in a 8x8-pixel area,\nthen refine the image progressively",
  "Initially, only compute 1 pixel in a 16x16-pixel area,\nthen refine the image progressively",
  "Initially, only compute 1 pixel in a 32x32-pixel area,\nthen refine the image progressively"};
const char *const _ProgressiveLabels[6] = {"1x1", "2x2", "4x4", "8x8", "16x16", "32x32"};

const char _KeepRatioTip[] =
    "When changing the image width, adjust the height to maintain the aspect ratio and vice versa.";
const char _HDRTip[] =
    "Maintain the full range of the red, green, blue and alpha components of each pixel, as they "
    "were computed\nby the renderer before 'tone-mapping' (gamma correction, clamping to the "
    "0.0-1.0 range etc.).\nIf you render an image with this option, you can save it into a '.pfm' "
    "file that stores each color\ncomponent as a 32-bit floating-point value, and manipulate it "
    "later (re-'expose' it with a different gamma\nvalue, contrast, brightness etc.) without loss "
    "of shadow or highlight detail.\nHDR images are essential for illumination-maps, where one "
    "pixel might have an intensity of 20000\n(outdoor lighting) while another one might be 0.1 (a "
    "candle).\nYou can create HDR photographs, using the tool 'ubrak', included with YOLVANE-3D";
const char _AdaptiveTip[] = "Use non-linear adaptive exposure.\nPreserves contrast better, in a "
                            "wider brightness range than gamma.\nYou can combine this with gain "
                            "and gamma.";

void _BuildImage(Y3dpRendererSettingsPanel *p, XyWidget *parent, int32_t flags,
                 std::vector<XyWidget *> &ring)
{
  XyWidget *m = _Section(parent, &p->ImageDrawer, "Image", XYDRAWER_TOP_MATRIX | XYDRAWER_OPEN,
                          "ImageSettingsDrawerW");
  Y3dRendererSet *set = p->RendererSet;
  Y3dRenderer *r = _Current(p);
  // Without this flag WidthW, HeightW and KeepRatioW stay null, and the refresh leaves the image
  // size alone.
  if (flags & Y3DRENDERSETTINGS_RESOLUTION) {
    XyWidget *row =
        _Matrix(m, "ResolutionMatrixW", {{XyN(Orientation), _HORIZONTAL}, {XyN(SpacingX), 2}});
    // Each side takes a typed number without Return, so the other follows
    // while the user types.
    p->WidthW = _IntField(row, "Resolution:", 1, 32768, 4, set ? set->ImageSpecs.Width : 1,
                          _CB_ImageSizeX, p, {{XyN(Increment), 10}, {XyN(ActivateOnTextChange), 1}});
    p->HeightW = _IntField(row, "x", 1, 32768, 4, set ? set->ImageSpecs.Height : 1,
                           _CB_ImageSizeY, p, {{XyN(Increment), 10}, {XyN(ActivateOnTextChange), 1}});
    p->KeepRatioW = _Toggle(row, "Keep ratio", p->KeepRatio, _KeepRatioTip, _CB_KeepRatio, p);
    ring.insert(ring.end(), {p->WidthW, p->HeightW});
  }
  p->ProgressiveLabelW = _Label(m, "Progressive refinement (mosaic) from:");
  p->ProgressiveMatrixW = _Matrix(m, "ProgressiveMatrixW", {{XyN(Orientation), _HORIZONTAL},
                                                            {XyN(SpacingX), 10},
                                                            {XyN(RadioBehavior), 1},
                                                            {XyN(RadioAlwaysOne), 1}});
  for (int i = 0; i < 6; i++) {
    p->ProgressiveW[i] = _Toggle(p->ProgressiveMatrixW, _ProgressiveLabels[i],
                                 r && r->StartPixS == _PIXEL_SIZES[i], _ProgressiveTips[i],
                                 nullptr, p);
    // The handler is attached to the arm callback instead of the value change, so it runs for the
    // toggle the user presses and not for the one the radio group releases.
    if (p->ProgressiveW[i])
      XyAddCallback(p->ProgressiveW[i], XyN(ArmCallback), _DCB_Progressive, p);
  }
  p->AntiAliasingLabelW = _Label(m, "Anti-aliasing", {{XyN(SpacingTop), 6}});
  p->HDRW = _Toggle(m, "High Dynamic Range (HDR) image", r && r->CreateHDR, _HDRTip, _CB_HDRImage,
                    p, {{XyN(SpacingTop), 8}});
  p->HDRMatrixW = _Matrix(m, "HDRMatrixW", {{XyN(Orientation), _HORIZONTAL},
                                            {XyN(Columns), 2},
                                            {XyN(SpacingX), 6},
                                            {XyN(SpacingLeft), (uint64_t)XyDrawer_LeftIndent}});
  // Gain accepts values up to 1000000 for very dark images, while the slider covers 0 to 5. Gamma
  // starts at 0.01, so the field does not offer 0, which has no inverse.
  p->GainW = _Float(p->HDRMatrixW, {"Gain", 0, 1000000, 0, 5, 0, 5, 5, nullptr},
                    r ? r->Exposure.Gain[0] : 1, _DCB_Gain, p);
  p->GammaW = _Float(p->HDRMatrixW, {"Gamma", 0.01f, 10, 0.01f, 5, 0, 2, 5, nullptr},
                     r ? r->Exposure.Gamma : 1, _DCB_Gamma, p);
  p->AdaptiveW = _Toggle(p->HDRMatrixW, "Adaptive", r && r->Exposure.AdaptiveExposure,
                         _AdaptiveTip, _DCB_AdaptiveExposure, p);
  ring.insert(ring.end(), {p->GainW, p->GammaW});
  XyWidget *bg = _Matrix(m, "BGColorMatrixW", {{XyN(Orientation), _HORIZONTAL}, {XyN(MarginTop), 10}});
  XyWidget *drawer = XyDrawer_NewVa(bg, &p->BackgroundColorDrawer, "Background color", 0, 0,
                                    (const char *)nullptr);
  static const float black[4] = {0, 0, 0, 1};
  // Pressing the swatch opens and closes the same drawer as its label. The drawer is part of the
  // panel record, so its address stays valid as callback data for as long as the panel exists.
  p->BackgroundSwatchW = YcColorSwatch_NewRGBAf32(nullptr, bg, nullptr, r ? r->BGColor : black,
                                                  XyDrawerCB_OpenClose, &p->BackgroundColorDrawer);
  (void)drawer;
  // The values go through a variable argument list, where the compiler does no conversion, so each
  // one is cast to pointer size and the list ends with a null pointer. A plain int here could be
  // read with the wrong width.
  YcColorPanel *colors = YcColorPanel_NewVa(
      m, "BackgroundColor", XyN(ColorChangedCallback), (void *)_CB_ColorChanged,
      XyN(ColorChangedCallbackClientData), (void *)p, XyN(ColorComponentType), (intptr_t)11,
      XyN(RGBAfColor), (const void *)(r ? r->BGColor : black), XyN(IntensityOn), (intptr_t)1,
      XyN(CreateColorWheel), (intptr_t)1, (const char *)nullptr);
  p->BackgroundColorPanelW = (XyWidget *)colors;
  // The colour panel is created in the section's matrix and not in the row with the swatch, so
  // opening the drawer shows it below that row.
  if (colors)
    p->BackgroundColorDrawer.WorkWidget = colors->TopWidget;
}

} // namespace

extern "C" {
// Exported with C linkage and default visibility, so other modules can find it under this exact
// name.
__attribute__((visibility("default"))) XyWidget *Y3dp_RenderSettingsDialogW = nullptr;
}

Y3dpRendererSettingsPanel *Y3dpRendererSettingsPanel_New(XyWidget *parent, Y3dWindow *window,
                                                         Y3dRendererSet *set, int32_t flags)
{
  if (!parent)
    return nullptr;
  // The members set below, such as RendererSet, KeepRatio and the window, must be in place before
  // the builders run, because those read them for the controls' first values.
  auto *p = (Y3dpRendererSettingsPanel *)XyInfoPanel_New(sizeof(Y3dpRendererSettingsPanel));
  if (!p)
    return nullptr;
  p->ParentW = parent;
  p->Panel.FolderParent = parent;
  p->RendererSet = set;
  p->KeepRatio = 1;
  p->ApplyToAllWindows = 1;
  p->CenterTo3DWindow = 1;
  p->HasFrameSection = (flags & Y3DRENDERSETTINGS_FRAMES) ? 1 : 0;
  // Keep ratio starts switched on, so it needs a factor right away; without a set this is 1 and
  // both sides would follow each other one to one.
  p->KeepRatioFactor = _RatioOf(set);
  _Hold(p->Window, window);
  Y3dRenderer *r = _Current(p);
  if (flags & Y3DRENDERSETTINGS_TYPE) {
    const std::vector<XyOptionMenuEntry> entries = _RendererEntries();
    XyArg args[] = {{XyN(SpacingTop), 4}, {XyN(SpacingLeft), 4},
                    {XyN(FontList), _W(XyMenu_FontList)}};
    XyOptionMenu_CreateAndInitManaged(parent, nullptr, entries.data(), (int32_t)entries.size(),
                                      (uint64_t)(uintptr_t)(r ? r->Header.Class : nullptr),
                                      "Renderer", _DCB_RendererType, p, args, 3);
  }
  std::vector<XyWidget *> ring;
  if (flags & Y3DRENDERSETTINGS_FRAMES)
    _BuildFrameRange(p, parent, ring);
  _BuildOverlays(p, parent);
  _BuildVR(p, parent, ring);
  _BuildImage(p, parent, flags, ring);
  // A widget that could not be created leaves a null in the list, and these are taken out before
  // the ring is set.
  ring.erase(std::remove(ring.begin(), ring.end(), nullptr), ring.end());
  if (!ring.empty())
    XyTraversal_SetRing(ring.data(), (uint32_t)ring.size());
  // The builders create the controls, and this first refresh decides which of them are shown. It
  // also creates the class folders, which therefore come after the fixed sections in the parent.
  _RendererSettingsPanel_Update(p, window, set);
  return p;
}

// Does the internal refresh and then also loads the renderer's background into the colour panel,
// into the palette entry at the head of its draw list.
void Y3dpRendererSettingsPanel_Update(Y3dpRendererSettingsPanel *panel, Y3dWindow *window,
                                      Y3dRendererSet *set)
{
  if (!panel)
    return;
  _RendererSettingsPanel_Update(panel, window, set);
  Y3dRenderer *r = _Current(panel);
  auto *colors = (YcColorPanel *)panel->BackgroundColorPanelW;
  if (r && colors)
    YcColorPanel_SetRGBAfColor(colors, colors->DrawIndices[0], r->BGColor);
}

// Gives up the window reference, so a closed panel does not keep the window alive. The panel
// itself remains, and a later update takes a reference again. Freeing it afterwards is fine, as
// _Hold does nothing for a field that is already null.
void Y3dpRendererSettingsPanel_Close(Y3dpRendererSettingsPanel *panel)
{
  if (panel)
    _Hold(panel->Window, nullptr);
}

void Y3dpRendererSettingsPanel_Free(Y3dpRendererSettingsPanel *panel)
{
  if (!panel)
    return;
  if (auto *colors = (YcColorPanel *)panel->BackgroundColorPanelW)
    YcColorPanel_Free(colors);
  panel->BackgroundColorPanelW = nullptr;
  _Hold(panel->Window, nullptr);
  XyFileSelectionPanel_Free(&panel->File, 0);
  for (int64_t i = 0; i < panel->Panel.ClassFolders_Count; i++) {
    XyFolder *folder = panel->Panel.ClassFolders[i];
    if (!folder)
      continue;
    auto *cls = (Y3dRendererClass *)folder->Class;
    // The class gets its free call, with no renderer, while the folder and its GUIData still
    // exist, so it can release whatever GUIData refers to. The GUIData block itself is freed here
    // and must not be freed by the class as well.
    if (cls && cls->GUI)
      cls->GUI(nullptr, panel, folder, YRESGUI_FREE);
    free(folder->GUIData);
    free(folder);
  }
  free(panel->Panel.ClassFolders);
  // The list of anti-aliasing sub-panels; each one's controls record goes
  // with its matrix (the classes' destroy callback), not here.
  free(panel->AAPanels);
  // The record goes last because everything above is reached through it.
  free(panel);
}
