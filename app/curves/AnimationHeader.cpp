// The animation-curve view's window header (the interpolation toggles, the
// key buttons and the stack selector) and its page of the window settings
// dialog. The page is built once and shared by every window.
#include "AnimationViewInternal.h"

#include <string.h>

#include <initializer_list>

#include "xy/Color.h"
#include "xy/Dialog.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/ToggleButton.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "yapp/CurrentFrame.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/WindowSettings.h"
#include "../windows/WindowHeaderInternal.h"
#include "../shell/WidgetArgs.h"

namespace y3d_animation {

namespace {

// The settings page: its matrix and its "Auto-frame" toggle.
XyWidget *_TopMatrixW = nullptr, *_AutoFrameW = nullptr;

// Addresses of the toolkit's colours packed as 64-bit argument values, for resources whose names
// end in Ptr. The colours themselves are not read here.
const uint64_t _Background = _W(&Xy_BackgroundRGBAiColor),
               _Foreground = _W(&Xy_ForegroundRGBAiColor);

// The client data is the window that _InterpolationToggle registered, so a header changes its own
// window's view. The 1 must match the value _WindowHeaderGUI compares with when it sets the linear
// toggle.
void _CB_InterpolationLINEAR(XyWidget *, void *window, void *)
{
  if (Y3dAnimationView *view = _AnimationViewOf((Y3dWindow *)window))
    view->KeyInterpolation = 1;
}

// Stores 2, the value for which _WindowHeaderGUI starts the Bezier toggle as set.
void _CB_InterpolationBEZIER(XyWidget *, void *window, void *)
{
  if (Y3dAnimationView *view = _AnimationViewOf((Y3dWindow *)window))
    view->KeyInterpolation = 2;
}

// One page serves all windows, so the callback has no window of its own and looks up the active
// one when the toggle changes. _PointerMove clears the same field once the camera control has
// handled a move.
void _DCB_AutoFrame(XyWidget *, void *, void *callData)
{
  if (Y3dAnimationView *view = _AnimationViewOf((Y3dWindow *)Y3dp_Active3DWindow))
    view->AutoFrame = _StateOf(callData);
}

// The class's own resource of that name, or null.
const YResource *_OwnResource(const YClass *cls, const char *name)
{
  // Searches this class's table alone, not a base class's, and passes over entries without a name.
  // The result points into the table, so the caller must not free it.
  for (int64_t i = 0; i < cls->NumOfResources; i++)
    if (cls->Resources[i].Name && strcmp(cls->Resources[i].Name, name) == 0)
      return &cls->Resources[i];
  // A name the class lacks ends up as a null target in _KeyButton, the same as the button that
  // adds keys to the selected curves; a mistyped name would therefore go unnoticed here.
  return nullptr;
}

XyWidget *_InterpolationToggle(const char *name, XyWidget *parent, bool set, YpImage *image,
                               YpImage *active, YpImage *armed, const char *tip,
                               XyCallbackProc callback, Y3dWindow *window)
{
  XyWidget *toggle =
      _NewWidget(name, XyToggleButton_class, parent,
                 _Window_PictureToggleArgs(
                     {XyN(ArmColorPtr), _Background}, set, image, active, armed,
                     {{XyN(ImageSizeYPtr), _W(&Y3dp_Prefs.WindowHeaderIconSize)},
                      {XyN(ResizableY), 0},
                      {XyN(TipString8), _W(tip)}}));
  // The callback keeps the bare window pointer, so the window has to stay valid for as long as the
  // toggle can be used.
  if (toggle)
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, window);
  return toggle;
}

// One of the five key buttons; the images are set only where the header's
// display is open.
void _KeyButton(XyWidget *parent, bool displayOpen, const YResource *target, YpImage *image,
                YpImage *active, YpImage *armed, const char *tip, Y3dWindow *window)
{
  // The five buttons share a widget name, a callback and its client data; UserData0 is what ties a
  // button to the resource it keys.
  XyWidget *button = _NewWidget("KeyFrameBW", XyPushButton_class, parent,
                                {{XyN(ShadowThickness), 0},
                                 {XyN(SpacingLeft), 0},
                                 {XyN(MarginSizeX), 0},
                                 {XyN(MarginSizeY), 0},
                                 {XyN(UserData0), _W(target)}});
  if (!button)
    return;
  // Without a display the button still gets its target, tip and callback, and lacks just the
  // pictures and the settings that go with them.
  if (displayOpen) {
    const XyArg args[] = {{XyN(BackgroundColorPtr), _Background},
                          {XyN(ActiveColorPtr), _Background},
                          {XyN(ArmColorPtr), _Background},
                          {XyN(LabelType), XYLABEL_IMAGE},
                          {XyN(LabelImage), _W(image)},
                          {XyN(ActiveImage), _W(active)},
                          {XyN(ArmImage), _W(armed)},
                          {XyN(ImageSizeYPtr), _W(&Y3dp_Prefs.WindowHeaderIconSize)},
                          {XyN(ResizableX), 0}};
    Xy_SetValues(button, (XyArg *)args, (uint32_t)(sizeof args / sizeof *args));
  }
  const XyArg rest[] = {{XyN(TipString8), _W(tip)}, {XyN(ResizableY), 0}};
  // The count is written out, so a new entry in rest needs it raised; the count for args follows
  // the array's size.
  Xy_SetValues(button, (XyArg *)rest, 2);
  XyAddCallback(button, XyN(ActivateCallback), Y3dpCB_KeyFrame, window);
}

// The dialog went (its application ended): the next request builds the page
// again.
void _Forget(XyWidget *, void *, void *)
{
  // Both pointers must go together: _DialogBoxGUI tests the matrix alone and then uses the toggle
  // too. A pointer left behind would make it hand out a destroyed widget.
  _TopMatrixW = nullptr;
  _AutoFrameW = nullptr;
}

bool _DisplayOpen(XyWidget *widget)
{
  return widget && widget->Display;
}

} // namespace

void _WindowHeaderGUI(Y3dWindow *window)
{
  Y3dAnimationView *view = _AnimationViewOf(window);
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  // The view is tested first, so the window's header layout is read only when there is an
  // animation view.
  if (!view || !w->HeaderLayoutW)
    return;
  XyWidget *matrix = view->HeaderMatrixW =
      _NewWidget("AnimHeaderMatrixW", XyMatrixWidget_class, w->HeaderLayoutW,
                 {{XyN(SizeY), 2},
                  {XyN(Orientation), 1},
                  {XyN(SpacingX), 0},
                  {XyN(MarginSizeX), 0},
                  {XyN(MarginSizeY), 0},
                  {XyN(BackgroundColorPtr), _Background}});
  // The window header shows a view's own header widget with its view only.
  view->View.HeaderW = matrix;
  // On failure HeaderMatrixW and HeaderW are already null, and no toggle or button is made.
  if (!matrix)
    return;
  // The toggles get a radio matrix of their own, which keeps the key buttons in the outer matrix
  // out of the one-of-many choice.
  XyWidget *interpolation = _NewWidget("AnimHeaderMatrixW1", XyMatrixWidget_class, matrix,
                                       {{XyN(RadioBehavior), 1},
                                        {XyN(Orientation), 1},
                                        {XyN(SpacingX), 0},
                                        {XyN(MarginSizeX), 0},
                                        {XyN(MarginSizeY), 0},
                                        {XyN(BackgroundColorPtr), _Background},
                                        {XyN(ResizableY), 0}});
  // The starting state comes from the view: with KeyInterpolation 2 this toggle starts off and the
  // Bezier one on; with a value other than 1 or 2 both start off.
  view->LinearToggleW = _InterpolationToggle(
      "LinearKeyW", interpolation, view->KeyInterpolation == 1, _Image_AnimInterpLinear,
      _Image_AnimInterpLinear_Active, _Image_AnimInterpLinear_Armed, "Linear interpolation",
      _CB_InterpolationLINEAR, window);
  view->BezierToggleW = _InterpolationToggle(
      "BezierkeyW", interpolation, view->KeyInterpolation == 2, _Image_AnimInterpBezier,
      _Image_AnimInterpBezier_Active, _Image_AnimInterpBezier_Armed, "Bezier interpolation",
      _CB_InterpolationBEZIER, window);
  // Asked once of the outer matrix, the parent of all five key buttons.
  const bool open = _DisplayOpen(matrix);
  _KeyButton(matrix, open, _OwnResource(&Y3dModel_class, "Translation.X"), _Image_KeyTranslation,
             _Image_KeyTranslation_Active, _Image_KeyTranslation_Armed,
             "Set keyframe for the translation of the selected Node(s)", window);
  _KeyButton(matrix, open, _OwnResource(&Y3dModel_class, "Rotation.X"), _Image_KeyRotation,
             _Image_KeyRotation_Active, _Image_KeyRotation_Armed,
             "Set keyframe for the rotation of the selected Node(s)", window);
  _KeyButton(matrix, open, _OwnResource(&Y3dModel_class, "Visible"), _Image_KeyModelVisible,
             _Image_KeyModelVisible_Active, _Image_KeyModelVisible_Armed,
             "Set keyframe for the 'visible' state of the selected Node(s)", window);
  // The name is "Visible" again, but looked up in the object class, so this target is a different
  // table entry from the node button's.
  _KeyButton(matrix, open, _OwnResource(&Y3dObject_class.Core, "Visible"),
             _Image_KeyObjectVisible, _Image_KeyObjectVisible_Active,
             _Image_KeyObjectVisible_Armed,
             "Set keyframe for the 'visible' state of the selected Object(s)", window);
  _KeyButton(matrix, open, nullptr, _Image_Key, _Image_Key_Active, _Image_Key_Armed,
             "Add keyframe to the selected curve(s) at the current time.", window);
  _AnimStackSelectorHeaderGUI(window, view);
}

XyWidget *_DialogBoxGUI(Y3dWindow *window)
{
  const Y3dAnimationView *view = _AnimationViewOf(window);
  if (!view)
    return nullptr;
  // A page that exists is reused and only its toggle is brought up to date. If it was built for a
  // window with AutoFrame 1 and is now asked for by one with 0, the same matrix comes back with
  // the toggle set to 0.
  if (_TopMatrixW) {
    XyToggleButton_SetState(_AutoFrameW, view->AutoFrame, 0);
    return _TopMatrixW;
  }
  const Y3dpWindowSettingsDialog *dialog = Y3dWindow_BeingEdited(window);
  // Nothing has been stored yet, so a later request, once the dialog exists, can still build the
  // page.
  if (!dialog || !dialog->DialogW)
    return nullptr;
  _TopMatrixW = _NewWidget("", XyMatrixWidget_class,
                           XyDialog_GetChild(dialog->DialogW, XYDIALOG_WORK_AREA),
                           {{XyN(SpacingLeft), (uint64_t)Xy_LeftIndent},
                            {XyN(Orientation), 2},
                            {XyN(BackgroundColorPtr), _Background},
                            {XyN(ResizableY), 0}});
  if (!_TopMatrixW)
    return nullptr;
  // Registered as soon as the matrix exists, so that the two static pointers are cleared when it
  // is destroyed.
  XyAddCallback(_TopMatrixW, XyN(DestroyCallback), _Forget, nullptr);
  _AutoFrameW = _Y3dWindowSettings_AutoFrameToggle(
      _TopMatrixW,
      "Automatically do a 'frame all' on this Animation view, when something is added or "
      "removed.\nManually moving the Camera (zooming / scrolling) will turn this off on this "
      "3DWindow.",
      view->AutoFrame, 0, _DCB_AutoFrame);
  return _TopMatrixW;
}

} // namespace y3d_animation
