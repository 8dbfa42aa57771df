// The drawing areas: the image or owner-drawn surface (its image held and
// the widget sized to it, the owner asked to draw through RedrawCallback,
// the wheel handed to the enclosing scrolled window) and the GL drawing
// area, whose own window OpenGL draws into.
#include <stdio.h>

#include "yimage/ImageIO.h"
#include "xy/DrawingArea.h"
#include "xy/ScrolledWindow.h"
#include "../Private.h"

// Defines two widget classes on the shared core class: one shows an image or the picture its owner
// draws, the other gives OpenGL a window of its own. In the first, _DrawInit and _DrawSetValues
// keep the cached picture in step with the image resource, and redrawing and realizing both pass
// _DrawPicture to the core code as the hook that supplies the picture. The second overrides little
// beyond window creation, and its visual can be exchanged later by building the window again.
int32_t XyDraw_DebugSaveImages = 0;

namespace {

XyDrawPart *_Part(XyWidget *w)
{
  return &((XyDrawWidget *)w)->Draw;
}

// The widget's cached picture becomes the image (or none).
void _Show(XyWidget *w, YpImage *image)
{
  // Showing the same image again must stop here: releasing it first could drop its last reference
  // before the new one is taken.
  if (w->CachedImage == image)
    return;
  // With a null image nothing is stored below, so the slot depends on this call to leave it empty.
  _XyReleaseHeld(&w->CachedImage);
  if (image) {
    image->Header.RefCnt++;
    w->CachedImage = image;
  }
}

YpImage *_DrawPicture(XyWidget *w, YpImage *picture)
{
  XyDrawPart *d = _Part(w);
  // A widget with a callback yields its picture even when no image is set. Without a callback, a
  // missing image means there is nothing to draw.
  if (d->RedrawCallback) {
    XyDrawCallbackData data = {29, 0};
    XyCallCallbackList(w, d->RedrawCallback, &data);
    return picture;
  }
  return d->Image.Image ? picture : nullptr;
}

void _DrawInit(XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  XyDrawPart *d = _Part(w);
  d->OwnVisualInfo = 0;
  d->VisualInfo = _XyX_DefaultVisualInfo(w);
  if (!d->VisualInfo && w->Display) {
    const char *params[] = {w->Object.Name ? w->Object.Name : ""};
    XyApp_Message(w->App, XY_MESSAGE_WARNING, "noVisual", "XyDraw", "_DrawInit", "Draw", __LINE__,
                  "Could not get Visual for Widget '%s'", params, 1);
  }
  _XyX_SetDefaultColormap(w);
  d->OwnVisualInfo = 1;
  _XyImage_Init(&d->Image);
  // _XyImage_Init runs first, because the image it leaves in the part is the one cached and
  // measured below.
  if (d->Image.Image)
    _Show(w, d->Image.Image);
  YpImage *image = d->Image.Image;
  // The image can enlarge the widget but not shrink it. With a 640 by 480 image, a width of 800
  // and a height left at 1 become 800 by 480; without an image each side is at least 1.
  w->Width = std::max<uint32_t>(w->Width, image ? (uint32_t)image->Width : 1);
  w->Height = std::max<uint32_t>(w->Height, image ? (uint32_t)image->Height : 1);
  w->PreferredWidth = w->Width;
  w->PreferredHeight = w->Height;
}

void _DrawFree(XyWidget *w)
{
  XyDrawPart *d = _Part(w);
  // The visual record is released only when this widget owns it, and the pointer is cleared so
  // that it can't be used again.
  if (d->OwnVisualInfo && d->VisualInfo)
    _XyX_FreeVisualInfo(d->VisualInfo);
  d->VisualInfo = nullptr;
  _XyImage_Free(&d->Image);
}

// A copy of the picture for looking at while debugging.
void _DebugSave(XyWidget *w, YpImage *image)
{
  static int64_t saved = 0;
  char path[YpIMAGEFILE_NAME_MAX];
  snprintf(path, sizeof path, "/tmp/%s:%d-%p-%s-%p-%04lld.sgi", "_DrawSetValues", __LINE__,
           (void *)w, w->Object.Name ? w->Object.Name : "", (void *)image, (long long)++saved);
  YpImage_SaveToFile(image, nullptr, path, nullptr, 0, nullptr);
}

uint16_t _DrawSetValues(XyWidget *old, XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  XyDrawPart *was = _Part(old), *d = _Part(w);
  // The comparison needs the old and the new record side by side; its result goes back to the
  // caller as the update bits.
  const uint16_t bits = (uint16_t)_XyImage_ChangeCheck(&was->Image, &d->Image);
  YpImage *image = d->Image.Image;
  _Show(w, image);
  // Tells the parent's layout the new image size through the constraint record, which a widget may
  // lack. When the image is removed, the previous preferred size stays.
  if (image)
    if (auto *h = (XyConstraintHead *)w->Constraints) {
      h->PreferredWidth = (int32_t)image->Width;
      h->PreferredHeight = (int32_t)image->Height;
    }
  if (XyDraw_DebugSaveImages && w->CachedImage)
    _DebugSave(w, w->CachedImage);
  return bits;
}

void _DrawRedraw(XyWidget *w, XyEvent *event)
{
  if (Xy_IsUpdateEnabled(w))
    _XyCore_Redraw(w, event, _DrawPicture, w->UpdateFlags & XYUPDATE_REDRAW);
}

void _DrawRealize(XyWidget *w, void *attributes)
{
  XyP_RealizeWithDraw(w, (XyWindowAttributes *)attributes, _DrawPicture);
}

// The name must match the one in the class's translations. X reports the wheel as buttons 4 and 5,
// which pass U and D.
XyAction _DrawActions[] = {{"_ScrollWheelAction", XyA_ScrollWheel}};

#define DRAW_RESOURCE(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyDrawWidget, field, Immediate, def)

XyResource _DrawResources[] = {
  XY_RESOURCE(RedrawPolicy, Policy, Int, XyWidget, RedrawPolicy, Immediate, XyRedrawCACHE_ALL),
  XY_RESOURCE(SizeX, SizeX, Dimension, XyWidget, Width, Immediate, 1),
  XY_RESOURCE(SizeY, SizeY, Dimension, XyWidget, Height, Immediate, 1),
  XY_RESOURCE(BorderWidth, BorderWidth, Dimension, XyWidget, BorderWidth, Immediate, 0),
  DRAW_RESOURCE(Image, Image, Image, Draw.Image.Image, 0),
  DRAW_RESOURCE(RedrawCallback, Callback, Callback, Draw.RedrawCallback, 0),
};

// NumResources follows its table, but NumActions is written by hand and has to grow with
// _DrawActions.
XyWidgetClassRec _DrawClass = {
  .Name = "XyDraw",
  .InstanceSize = sizeof(XyDrawWidget),
  .SuperClass = &xyCoreClassRec,
  .Init = _DrawInit,
  .Free = _DrawFree,
  .Resources = _DrawResources,
  .NumResources = (int32_t)(sizeof _DrawResources / sizeof _DrawResources[0]),
  .SetValues = _DrawSetValues,
  .Resize = _XyResizeNothing,
  .SetValuesAlmost = XyInheritSetValuesAlmost,
  .QueryGeometry = XyInheritQueryGeometry,
  .Redraw = _DrawRedraw,
  .Realize = _DrawRealize,
  .Actions = _DrawActions,
  .NumActions = 1,
  .CompressExposure = 1,
  .CompressMotion = 1,
  .CompressEnterLeave = 1,
  .VisibleInterest = 0,
  .AcceptFocus = XyInheritAcceptFocus,
  .Translations = "<Btn4Down>:\t_ScrollWheelAction(U) \n<Btn5Down>:\t_ScrollWheelAction(D)",
};

// X never paints a background into the GL window.
void _GLInit(XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  // The flag belongs to the window record, so it must be cleared before the window is created from
  // it.
  if (w->WindowRecord)
    w->WindowRecord->Flags &= (uint8_t)~XYXWINDOW_CLEAR;
}

void _GLRealize(XyWidget *w, void *attributes)
{
  if (w->WindowRecord)
    _XyX_GLDrawCreateWindow(w, (XyWindowAttributes *)attributes);
}

XyResource _GLResources[] = {
  XY_RESOURCE(BorderWidth, BorderWidth, Dimension, XyWidget, BorderWidth, Immediate, 0),
};

// The instance is a bare XyWidget with no drawing part, so _Part must not be used on widgets of
// this class.
XyWidgetClassRec _GLDrawClass = {
  .Name = "XyGLDraw",
  .InstanceSize = sizeof(XyWidget),
  .SuperClass = &xyCoreClassRec,
  .Init = _GLInit,
  .Resources = _GLResources,
  .NumResources = 1,
  .Resize = XyInheritResize,
  .SetValuesAlmost = XyInheritSetValuesAlmost,
  .QueryGeometry = XyInheritQueryGeometry,
  .Realize = _GLRealize,
  .CompressExposure = 0,
  .CompressMotion = 1,
  .CompressEnterLeave = 1,
  .VisibleInterest = 0,
  .AcceptFocus = XyInheritAcceptFocus,
  .Translations = _XyInheritTranslations,
};

} // namespace

XyWidgetClassRec *XyDrawWidget_class = &_DrawClass;
XyWidgetClassRec *XyGLDrawWidget_class = &_GLDrawClass;

// An X window keeps the visual it was created with, so a realized widget is unrealized and gets a
// new window. The visual and a colormap made for it have to be in place before XyWidget_Realize. A
// widget that had no window yet is realized and mapped too, and a window id taken before the call
// no longer applies.
void XyGLDrawChangeVisual(XyWidget *w, XyVisual *visual)
{
  if (!w || !XyIsWidget(w) || !w->WindowRecord || !visual)
    return;
  if (w->WindowRecord->Window)
    XyWidget_Unrealize(w);
  w->Visual = &visual->Header;
  _XyX_GLDrawNewColormap(w, visual);
  XyWidget_Realize(w);
  _XyX_MapWindow(w);
}
