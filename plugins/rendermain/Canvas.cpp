// The render canvas: the dialog in which the separate renderer window shows
// what its renderer draws, a GL drawing area of exactly the render image
// size with "Interactive", "Stop", "Save" and "Save as". Made once, then
// only resized, retitled, mapped and raised.
#include "RenderMain.h"

#include <pthread.h>

#include <stdio.h>
#include <stdlib.h>

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "xy/App.h"
#include "xy/Callback.h"
#include "xy/Color.h"
#include "xy/Dialog.h"
#include "xy/Display.h"
#include "xy/DrawingArea.h"
#include "xy/Event.h"
#include "xy/Frame.h"
#include "xy/PushButton.h"
#include "xy/Shell.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"
#include "yapp/FileDialogs.h"
#include "yapp/MenuCommands.h"
#include "yapp/Panel.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "ygl/Display.h"
#include "yimage/Image.h"
#include "yimage/HDRToSDR.h"
#include "yimage/ImageIO.h"
#include "yimage/PixelBuffer.h"
#include "yimage/ToneMap.h"
#include "ycore/Memory.h"
#include "y3d/Scene.h"

extern "C" {
// Pixel budget of the first pass, exported so that other modules can reach it. _DCB_Interactive
// compares with "greater than", so exactly 1440000 pixels raise no message.
__attribute__((visibility("default"))) int32_t _MaxInteractiveRes = 1440000;
}

namespace {

constexpr int32_t _WM_CLOSE = 40;
// Structure, visibility and exposure events: what the host's handler binds
// the canvas to the window with.
constexpr uint64_t _CanvasEventMask = 0x38000;
constexpr int32_t _SavedMessageMs = 10000;

// Held while the canvas is in use. _Create and the popup take a lock only when this is null, so
// repeated popups do not stack locks.
YPluginLock *_CanvasDialogLock = nullptr;

Y3dpWindow *_Window(void *window) { return Y3dpWindow_Cast((Y3dWindow *)window); }

// Accepts a null window and one without a renderer set, so callers can chain it onto _Window and
// test just the final pointer.
Y3dRenderer *_Current(Y3dpWindow *w)
{
  return w && w->RendererSet ? w->RendererSet->Current : nullptr;
}

// The window's Perspective view shows through the main window's
// Perspective camera.
void _FollowMainCamera(Y3dpWindow *w)
{
  // The main window is the one being followed, so it is left alone.
  if (!Y3dp_Main3DWindow || &w->Window.Header == Y3dp_Main3DWindow)
    return;
  Y3dModel *model = nullptr;
  Y3dCamera *camera = _RenderMain_MainCamera(&model);
  Y3dView *view = w->Window.PerspectiveView;
  // Set only when the camera or its model differs; without a main camera the view keeps the one it
  // has.
  if (camera && view && (view->Camera != camera || view->CameraModel != model))
    Y3dWindow_SetCameraByViewClass(&w->Window, &Y3dPerspectiveView_class, camera, model);
}

// Stops the current renderer for good and leaves the window undrawn.
void _Close(Y3dpWindow *w, bool freeCaches)
{
  // The dialog is unmapped, not freed: its pointer stays set, and the next popup reuses the
  // widgets.
  if (Y3dp_RendererCanvasDialogW)
    XyWidget_Unmap(Y3dp_RendererCanvasDialogW);
  w->Window.SetUpFlags &= (uint16_t)~(Y3DWINDOW_SHOWN_IN_PANEL | Y3DWINDOW_BUILT);
  Y3dProgressIndicator_Set(nullptr, nullptr, -1);
  if (Y3dRenderer *renderer = _Current(w)) {
    // The workers stop before the caches go and the size is cleared, since a running frame may
    // still use both.
    Y3dRenderer_Stop(renderer);
    if (freeCaches)
      Y3dRenderer_FreeCaches(renderer);
    renderer->State &= (uint16_t)~Y3DRENDERER_FRAME_RANGE;
    // With a zero size the "Ray-tracer" class refuses a frame with YRES_NO_TARGET_IMAGE. The
    // renderer set's own ImageSpecs is untouched, and the popup sizes the canvas from that one.
    renderer->ImageSpecs.Width = renderer->ImageSpecs.Height = 0;
  }
}

void _DCB_CanvasClose(XyWidget *, void *window, void *callData)
{
  const auto *data = (const XyWMCallbackData *)callData;
  // The callback is also given other window-manager reasons; those leave the canvas open.
  if (!data || data->Reason != _WM_CLOSE)
    return;
  if (Y3dpWindow *w = _Window(window))
    _CanvasDialogClose(&w->Window);
}

// Called by the host when it deletes the lock at the program's exit.
void _CanvasDialogLockDel(YPlugin *, YPluginLock *lock)
{
  YDiag(YCodeYellow, "render canvas closed by its lock");
  // The host frees the lock: the cell must not keep it.
  if (lock == _CanvasDialogLock)
    _CanvasDialogLock = nullptr;
  // Calls _Close directly because _CanvasDialogClose would delete the lock that the host is
  // already deleting. Unlike a close by the user, this one frees the renderer's caches too.
  if (Y3dpWindow *w = _Window(Y3dp_Renderer3DWindow))
    _Close(w, true);
}

void _DCB_Interactive(XyWidget *, void *window, void *callData)
{
  Y3dpWindow *w = _Window(window);
  const auto *data = (const XyToggleButtonCallbackData *)callData;
  if (!w || !w->RendererSet || !data)
    return;
  Y3dRendererSet *set = w->RendererSet;
  // Bit 0 alone follows the toggle; the other flag bits are kept. Switching off ends here, without
  // a redraw.
  set->Flags = (uint8_t)((set->Flags & ~1u) | (data->State ? 1u : 0u));
  if (!data->State)
    return;
  const Y3dRenderer *renderer = set->Current;
  // A missing renderer or a StartPixS of 0 counts as 1, which keeps the divisor below from being
  // zero. For 1920 x 1080, a StartPixS of 2 gives 2073600 / 4 = 518400 pixels, within the budget,
  // while 1 gives 2073600 and the message.
  const int32_t start = renderer && renderer->StartPixS ? renderer->StartPixS : 1;
  // The budget is counted as the renderer counts its first pass: in 32 bits.
  const int32_t pixels = set->ImageSpecs.Width * set->ImageSpecs.Height / (start * start);
  if (pixels > _MaxInteractiveRes)
    Y3dp_PrintMessage(2, 7000,
                      "The rendering resolution is too high for interactive rates, please "
                      "lower it");
  // The message is just advice: the redraw is requested for a picture over the budget as well.
  Y3dWindow_Redraw(&w->Window, Y3d_Scene, 0, 2, 1);
}

void _DCB_Stop(XyWidget *, void *window, void *)
{
  if (Y3dRenderer *renderer = _Current(_Window(window))) {
    // Stopping ends the current frame; clearing the range state afterwards keeps the renderer from
    // still being marked as inside a frame range.
    Y3dRenderer_Stop(renderer);
    renderer->State &= (uint16_t)~Y3DRENDERER_FRAME_RANGE;
  }
}

// Saves the window's picture with the renderer's comment, under its own
// name unless asked or nameless (then through the save-image dialog): 0,
// or the failed save's result code.
int _Save(void *window, bool ask)
{
  // A null window, or one that yields no image, counts as nothing to save and returns 0, not an
  // error.
  Y3dpWindow *w = _Window(window);
  Y3dRenderer *renderer = _Current(w);
  YpImage *image = w ? Y3dWindow_GetImage(&w->Window, renderer, nullptr) : nullptr;
  if (!image)
    return 0;
  YDiag(YCodeGreen, "image %p file '%s'", (void *)image, image->FileName ? image->FileName : "");
  // The comment is rebuilt at each save, so it describes the renderer as it is now. The old string
  // is released with free, so whatever is stored here must come from the malloc family.
  free(image->Comment);
  image->Comment = _Renderer_GenerateImageCommentJSON(renderer);
  int result = 0;
  // The dialog branch leaves result at 0: the outcome of a save made through the dialog is not
  // known here.
  if (ask || !image->FileName)
    Yp_SaveImageAs(nullptr, "Save image", Ylv_TopShellW, nullptr, Y3dpCB_SaveImageAs, w);
  else
    result = _RenderMain_SaveRendered(renderer, image, image->FileName);
  // Gives back the image obtained above. Neither it nor its FileName may be used after this.
  _Y_Delete(&image->Header);
  return result;
}

void _AddButton(XyWidget *buttons, const char *name, XyWidgetClassRec *cls, const char *callback,
                XyCallbackProc procedure, void *window)
{
  if (XyWidget *button = XyDialog_AddButton(name, cls, buttons, 0))
    XyAddCallback(button, callback, procedure, window);
}

// Expects a window with a renderer set, which the popup checks beforehand. It fails only when the
// dialog itself cannot be made; without a frame or canvas widget it still returns true and
// Y3dp_RendererCanvasW is null, so users of that pointer test it.
bool _Create(Y3dpWindow *w, const char *title, bool tooLarge)
{
  if (!_CanvasDialogLock)
    _CanvasDialogLock = Y_PluginLockAdd(_RenderGUIPlugin, _CanvasDialogLockDel);
  XyArg pairs[] = {{XyN(AllowShellResize), 1},
                   {XyN(WMDecorations), 42},
                   {XyN(MinSizeX), 120},
                   {XyN(MinSizeY), 80},
                   {XyN(Title), _W(title)},
                   {XyN(IconName), _W("Render")},
                   {XyN(WorkAreaType), 0},
                   {XyN(ButtonSpacing), 2},
                   {XyN(ButtonsStretch), 0},
                   {XyN(ButtonsUniformWidth), 0},
                   {XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)}};
  XyWidget *dialog = XyDialog_New(XYDIALOG_PLAIN, "Render", Y3dp_TopShellW, pairs,
                                  (uint32_t)(sizeof pairs / sizeof *pairs));
  if (!dialog)
    return false;
  XyAddCallback(dialog, XyN(WMCallback), _DCB_CanvasClose, w);
  // From here on the popup finds the dialog and takes its reuse path instead of calling this
  // function again.
  Y3dp_RendererCanvasDialogW = dialog;
  XyWidget *buttons = XyDialog_GetChild(dialog, XYDIALOG_MESSAGE_BOX);
  if (buttons) {
    _AddButton(buttons, "Interactive", XyToggleButton_class, XyN(ValueChangedCallback),
               _DCB_Interactive, w);
    _AddButton(buttons, "Stop", XyPushButton_class, XyN(ActivateCallback), _DCB_Stop, w);
    _AddButton(buttons, "Save", XyPushButton_class, XyN(ActivateCallback), _DCB_Save, w);
    _AddButton(buttons, "Save as", XyPushButton_class, XyN(ActivateCallback), _DCB_SaveAs, w);
    Xy_SetValuesVa(buttons, XyN(WorkAreaMarginSizeX), 2, XyN(WorkAreaMarginSizeY), 2,
                   XyN(WorkAreaResizePolicyX), 0, XyN(WorkAreaResizePolicyY), 0, nullptr);
  }
  XyArg frameArgs[] = {{XyN(ShadowType), 240},
                       {XyN(ShadowThickness), 1},
                       {XyN(AdjustEntrySizesX), 0},
                       {XyN(AdjustEntrySizesY), 0}};
  // Without the button box the frame goes straight into the dialog, so the picture does not depend
  // on the buttons.
  XyWidget *frame = XyWidget_ManagedNew("RendererCanvasFrameW", XyFrameWidget_class,
                                        buttons ? buttons : dialog, frameArgs, 4);
  const Y3dImageSpecs &size = w->RendererSet->ImageSpecs;
  // The multisample visual is preferred when there is one. The GPU context below is picked by the
  // same test, because GL needs a context compatible with the drawable's visual; change both
  // together.
  XyVisual *visual = Y3dGL_VisualMSAA4 ? Y3dGL_VisualMSAA4 : Y3dGL_Visual;
  XyArg canvasArgs[] = {{XyN(SizeX), (uint64_t)(int64_t)size.Width},
                        {XyN(SizeY), (uint64_t)(int64_t)size.Height},
                        {XyN(Visual), _W(visual)}};
  Y3dp_RendererCanvasW =
      frame ? XyWidget_ManagedNew("RendererCanvasW", XyGLDrawWidget_class, frame, canvasArgs, 3)
            : nullptr;
  w->Window.GPUContext = Y3dGL_VisualMSAA4 ? Y3dGL_ContextMSAA4 : Y3dGL_Context;
  if (Y3dp_RendererCanvasW)
    XyEventHandler_Add(Y3dp_RendererCanvasW, _CanvasEventMask, 0, Y3dEH_GLXDrawWidgetWindow,
                       &w->Window);
  // For an image too large for the screen the dialog is neither raised nor centred here.
  if (!tooLarge) {
    XyShell_Raise(dialog);
    XyShell_CenterToWidget(dialog, Ylv_TopShellW);
    Xy_SetValuesVa(dialog, XyN(Title), title, nullptr);
  }
  return true;
}

} // namespace

// Reports the outcome to the user itself, so callers need not. A negative code is a failure and is
// returned unchanged; any other result becomes 0.
int _RenderMain_SaveImage(YpImage *image, const char *path, const char *what)
{
  // Starts empty, so the message falls back to the requested path when the save writes no name
  // here.
  char saved[1024] = "";
  const int result = YpImage_SaveToFile(image, nullptr, path, saved, sizeof saved, nullptr);
  if (result < 0)
    Y3dp_PrintMessage(YLOG_ERROR, _SavedMessageMs, "%s not saved as '%s': %s", what, path,
                      YResult_ToString(result));
  else
    Y3dp_PrintMessage(YLOG_MESSAGE, _SavedMessageMs, "%s saved as: '%s'", what,
                      saved[0] ? saved : path);
  return result < 0 ? result : 0;
}

int _RenderMain_SaveRendered(Y3dRenderer *renderer, YpImage *image, const char *path)
{
  // One buffer with data in a float or 16-bit integer format is enough to send the whole image
  // through the tone curve. Buffers without data do not count.
  bool highRange = false;
  for (int64_t i = 0; i < image->PixelBuffers_Count; i++)
    if (const YpPixelBuffer *b = image->PixelBuffers[i]) {
      const int32_t type = b->Format.ComponentType;
      highRange |= b->Data && (type == YRESTYPE_FLOAT32 || type == YRESTYPE_FLOAT16 ||
                               type == YRESTYPE_UINT16 || type == YRESTYPE_INT16);
    }
  if (!renderer || !highRange)
    return _RenderMain_SaveImage(image, path, "Image");
  // The drawn image keeps its floats: the display and the next sub-frame
  // use them. The file gets an 8-bit copy through the renderer's tone curve.
  YpImage *shown = YpImage_New(image->Width, image->Height, 0, 0, 0, 0);
  // When no copy can be made the image is written as it is, so a save is still attempted.
  if (!shown)
    return _RenderMain_SaveImage(image, path, "Image");
  // The exposure is the render workers' too: it changes under their mutex,
  // as the settings panel changes it.
  pthread_mutex_lock(&renderer->Mutexes[2]);
  // The exposure is updated from this image before the conversion reads the tone mapper; in the
  // other order the file would get the previous exposure.
  YpExposure_Update(&renderer->Exposure, &renderer->ToneMapper, image);
  int result = YpImage_HDRToSDR(image, shown, &renderer->ToneMapper, 1, nullptr);
  pthread_mutex_unlock(&renderer->Mutexes[2]);
  if (result == YRES_SUCCESS) {
    // The strings are duplicated because the copy is deleted below while the original image lives
    // on; sharing pointers would tie the two lifetimes together.
    shown->Creator = image->Creator ? YStrDup(image->Creator) : nullptr;
    shown->Comment = image->Comment ? YStrDup(image->Comment) : nullptr;
    result = _RenderMain_SaveImage(shown, path, "Image");
  } else {
    // A failed conversion also falls back to the unconverted image, and the code returned is then
    // that of this save, not of the conversion.
    result = _RenderMain_SaveImage(image, path, "Image");
  }
  _Y_Delete(&shown->Header);
  return result;
}

// Returns 0 once the dialog exists and -1 without a window, a renderer set or a new dialog.
int _CanvasDialogPopup(void *window, void *, void *, void *, void *, void *)
{
  Y3dpWindow *w = _Window(window);
  if (!w || !w->RendererSet)
    return -1;
  _FollowMainCamera(w);
  const Y3dRenderer *renderer = w->RendererSet->Current;
  const char *className =
      renderer && renderer->Header.Class && renderer->Header.Class->Name
          ? renderer->Header.Class->Name
          : "";
  char title[256];
  snprintf(title, sizeof title, "YOLVANE-3D renderer:   %s", className);
  const Y3dImageSpecs &size = w->RendererSet->ImageSpecs;
  // The margins leave room around the picture: a 1920 x 1080 screen allows up to 1856 x 952, so
  // 1280 x 960 is too large by its height alone.
  const bool tooLarge = size.Width > Xy_ScreenSize[0] - 64 || size.Height > Xy_ScreenSize[1] - 128;
  if (XyWidget *dialog = Y3dp_RendererCanvasDialogW) {
    // An earlier close has deleted the lock while the dialog survived, so reopening needs a new
    // one.
    if (!_CanvasDialogLock)
      _CanvasDialogLock = Y_PluginLockAdd(_RenderGUIPlugin, _CanvasDialogLockDel);
    if (Y3dp_RendererCanvasW)
      Xy_SetValuesVa(Y3dp_RendererCanvasW, XyN(SizeX), (int64_t)size.Width, XyN(SizeY),
                     (int64_t)size.Height, nullptr);
    // A dialog already in display status 2 is not raised or centred again, so it stays where the
    // user has put it.
    if (!tooLarge && XyShell_DisplayStatus(dialog) != 2) {
      XyShell_Raise(dialog);
      XyShell_CenterToWidget(dialog, Ylv_TopShellW);
    }
    if (!tooLarge)
      Xy_SetValuesVa(dialog, XyN(Title), title, nullptr);
  } else if (!_Create(w, title, tooLarge)) {
    return -1;
  }
  // Done for new and reused dialogs alike, after the canvas has its size.
  _RenderMain_CopyDisplaySettings(&w->Window);
  return 0;
}

void _CanvasDialogClose(Y3dWindow *window)
{
  Y3dpWindow *w = _Window(window);
  if (!w)
    return;
  // The caches are kept, so the same renderer can use them when the canvas is opened again. The
  // lock goes last, once the renderer has stopped.
  _Close(w, false);
  Y_PluginLockDel(_RenderGUIPlugin, &_CanvasDialogLock, 0);
}

// The result code is dropped, as _RenderMain_SaveImage has already shown the user a message.
void _DCB_Save(XyWidget *, void *window, void *) { _Save(window, false); }

void _DCB_SaveAs(XyWidget *, void *window, void *) { _Save(window, true); }

void _CanvasDialogDestroy(bool keepShell)
{
  // The window draws into the canvas's X window: it goes with the shell.
  if (Y3dpWindow *w = _Window(Y3dp_Renderer3DWindow))
    w->GLXDrawable = 0;
  // With keepShell the widgets are not freed, but both pointers are still forgotten below, so the
  // next popup builds a new dialog.
  if (Y3dp_RendererCanvasDialogW && !keepShell)
    XyWidget_Free(Y3dp_RendererCanvasDialogW);
  Y3dp_RendererCanvasDialogW = Y3dp_RendererCanvasW = nullptr;
  Y_PluginLockDel(_RenderGUIPlugin, &_CanvasDialogLock, 0);
}
