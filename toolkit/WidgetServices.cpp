// Small widget services: the cache of scaled image copies, the holder of
// image resources, the standard button arguments, merged argument lists,
// shells reparented, a widget's redraw and the multi-click delay.
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "yimage/PixelBuffer.h"
#include "yimage/Scale.h"
#include "Private.h"

extern pthread_mutex_t _ImageScale_mutex;

namespace {

// The scaled copies of one source image, by its identifier.
struct _ScaledEntry {
  int64_t ID;
  std::vector<YpImage *> Images;
};
// Never destroyed: a run that ends without the teardown (ylv -q) keeps the
// entries reachable through it to the end, and no exit-time destructor
// pulls the list away from what still looks into it.
std::vector<_ScaledEntry> &_Scaled = *new std::vector<_ScaledEntry>;

struct _ScaleLock {
  _ScaleLock() { pthread_mutex_lock(&_ImageScale_mutex); }
  ~_ScaleLock() { pthread_mutex_unlock(&_ImageScale_mutex); }
};

YpImage *_FindScaled(int64_t id, int64_t width, int64_t height, bool *hasEntry)
{
  for (_ScaledEntry &entry : _Scaled) {
    if (entry.ID != id)
      continue;
    *hasEntry = true;
    for (YpImage *image : entry.Images)
      if (image->Width == width && image->Height == height)
        return image;
  }
  return nullptr;
}

// The change marker an image holder compares: the change counter of the
// image's richest pixel buffer, advanced by every write of its pixels.
int64_t _ChangeMarker(YpImage *image)
{
  YpPixelBuffer *buffer = YpImage_PixelBufferRichest(image);
  return buffer ? buffer->ChangeCounter : 0;
}

void _Hold(XyImageHolder *holder, YpImage *image)
{
  holder->Image = image;
  image->Header.RefCnt++;
  holder->Width = image->Width;
  holder->Height = image->Height;
  holder->ID = image->ID;
  holder->ChangeMarker = _ChangeMarker(image);
}

// Appends eight arguments at the running count.
void _Append(XyArg *args, int *count, std::initializer_list<XyArg> added)
{
  for (const XyArg &arg : added)
    args[(*count)++] = arg;
}

} // namespace

YpImage *Xy_ScaledImageFind(YpImage *image, int64_t width, int64_t height, int create)
{
  if (!image)
    return nullptr;
  int64_t size[2] = {width, height};
  YpImage_CorrectNewSize(image, size);
  bool hasEntry = false;
  {
    _ScaleLock lock;
    if (YpImage *found = _FindScaled(image->ID, size[0], size[1], &hasEntry))
      return found;
    if (!create)
      return nullptr;
    if (!hasEntry)
      _Scaled.push_back({image->ID, {}});
  }
  // Scaled outside the lock: two threads asking for the same new size may
  // both scale it, and the cache then keeps both.
  YpImage *scaled = YpImage_New(0, 0, 0, 0, 0, 0);
  if (!scaled)
    return nullptr;
  scaled->Header.RefCnt++; // the cache's
  if (!YpImage_Scale(image, scaled, size[0], size[1], YpFILTER_GAUSSIAN, 1, 0.75, nullptr, nullptr)) {
    _Y_Delete(&scaled->Header);
    return nullptr;
  }
  _ScaleLock lock;
  for (_ScaledEntry &entry : _Scaled)
    if (entry.ID == image->ID) {
      entry.Images.push_back(scaled);
      return scaled;
    }
  _Scaled.push_back({image->ID, {scaled}});
  return scaled;
}

void _XyScaledImages_Free(void)
{
  std::vector<_ScaledEntry> entries;
  {
    _ScaleLock lock;
    entries.swap(_Scaled);
  }
  for (_ScaledEntry &entry : entries)
    for (YpImage *image : entry.Images)
      _Y_Delete(&image->Header);
}

void _XyImage_Init(XyImageHolder *holder)
{
  if (holder->Image)
    _Hold(holder, holder->Image);
  else
    holder->Width = holder->Height = holder->ID = holder->ChangeMarker = 0;
}

int _XyImage_ChangeCheck(XyImageHolder *old, XyImageHolder *now)
{
  YpImage *image = now->Image;
  if (image == old->Image) {
    if (!image)
      return 0;
    bool changed = false;
    int64_t marker = _ChangeMarker(image);
    if (now->ID != image->ID || now->ChangeMarker != marker) {
      now->ID = image->ID;
      now->ChangeMarker = marker;
      changed = true;
    }
    if (now->Width == image->Width && now->Height == image->Height)
      return changed ? XYUPDATE_REDRAW : 0;
    now->Width = image->Width;
    now->Height = image->Height;
    return XYUPDATE_REDRAW | XYUPDATE_RESIZE;
  }
  if (!image) {
    _XyReleaseHeld(&old->Image);
    now->Width = now->Height = now->ID = now->ChangeMarker = 0;
    return XYUPDATE_REDRAW | XYUPDATE_RESIZE;
  }
  bool sameSize = old->Image && now->Width == image->Width && now->Height == image->Height;
  _XyReleaseHeld(&old->Image);
  _Hold(now, image);
  return sameSize ? XYUPDATE_REDRAW : XYUPDATE_REDRAW | XYUPDATE_RESIZE;
}

void _XyImage_Free(XyImageHolder *holder)
{
  _XyReleaseHeld(&holder->Image);
  holder->Width = holder->Height = holder->ID = holder->ChangeMarker = 0;
}

void XyStdSetPushButtonArgs(int left, int right, int top, int bottom, XyArg *args, int *count)
{
  _Append(args, count,
          {{XyN(ShadowThickness), 2}, {XyN(MarginLeft), (uint64_t)left},
           {XyN(MarginRight), (uint64_t)right}, {XyN(MarginTop), (uint64_t)top},
           {XyN(MarginBottom), (uint64_t)bottom}, {XyN(MarginSizeX), 0}, {XyN(MarginSizeY), 0},
           {XyN(ResizableY), 0}});
}

void XyStdSetToggleButtonArgs(int left, int right, int top, int bottom, XyArg *args, int *count)
{
  _Append(args, count,
          {{XyN(HighlightThickness), 0}, {XyN(ShadowThickness), 0},
           {XyN(MarginLeft), (uint64_t)left}, {XyN(MarginRight), (uint64_t)right},
           {XyN(MarginTop), (uint64_t)top}, {XyN(MarginBottom), (uint64_t)bottom},
           {XyN(MarginSizeX), 0}, {XyN(MarginSizeY), 0}});
}

XyArg *Xy_MergeArgLists(const XyArg *first, uint32_t firstCount, const XyArg *second,
                        uint32_t secondCount)
{
  size_t n = (size_t)firstCount + secondCount;
  auto *merged = (XyArg *)malloc(std::max<size_t>(n, 1) * sizeof(XyArg));
  if (!merged)
    return nullptr;
  if (firstCount)
    memcpy(merged, first, firstCount * sizeof(XyArg));
  if (secondCount)
    memcpy(merged + firstCount, second, secondCount * sizeof(XyArg));
  return merged;
}

int XyWidget_Reparent(XyWidget *widget, XyWidget *parent)
{
  if (!widget || parent == widget->Parent)
    return YRES_NOTHING_TO_DO;
  if (!XyIsShell(widget) || !parent || !XyIsShell(parent)) {
    YDiag(YCodeYellow, "Non-shells aren't supported yet");
    return YRES_NOT_IMPLEMENTED;
  }
  // The shell moves from the old parent's popups to the new one's, so that
  // it is freed with its new parent and once only.
  if (XyWidget *old = widget->Parent) {
    XyWidget **begin = old->Popups, **end = begin + old->NumPopups;
    XyWidget **kept = std::remove(begin, end, widget);
    if (kept != end) {
      old->NumPopups = (uint32_t)(kept - begin);
      auto *grown =
          (XyWidget **)realloc(parent->Popups, (parent->NumPopups + 1) * sizeof(XyWidget *));
      if (grown) {
        parent->Popups = grown;
        parent->Popups[parent->NumPopups++] = widget;
      }
    } else if (XyIsComposite(old) && XyIsComposite(parent)) {
      // A shell made as an ordinary child moves between the children
      // lists, so that the old parent frees nothing it no longer holds.
      XyCompositePart *from = _XyChildrenOf(old);
      if (std::count(from->Children, from->Children + from->NumChildren, widget)) {
        _WCompositeDeleteChild(widget);
        widget->Parent = parent;
        _WCompositeInsertChild(widget, -1);
      }
    }
  }
  widget->Parent = parent;
  if (!widget->Display || !widget->Display->XDisplay || !XyX_Window(widget))
    return YRES_NO_DATA;
  if (!XyX_Window(parent))
    return YRES_NO_DATA;
  XyArg args[] = {{XyN(TransientFor), (uint64_t)(uintptr_t)parent}};
  Xy_SetValues(widget, args, 1);
  return 0;
}

void XyWidget_Redraw(XyWidget *widget)
{
  if (!widget)
    return;
  widget->RedrawState |= 1;
  XyWidgetClassRec *cls = _XyClassOf(widget);
  if (cls && cls->Redraw && cls->Redraw != XyInheritRedraw)
    cls->Redraw(widget, nullptr);
}

void Xy_SetMultiClickDelay_us(XyDisplay *display, int64_t microseconds)
{
  if (!display)
    return;
  bool locked = _XyProcessLock && display->App;
  if (locked)
    XyAppLock(display->App);
  display->MultiClickTime = microseconds;
  if (locked)
    XyAppUnlock(display->App);
}

int64_t Xy_GetMultiClickDelay_us(XyDisplay *display)
{
  if (!display)
    return 0;
  bool locked = _XyProcessLock && display->App;
  if (locked)
    XyAppLock(display->App);
  int64_t delay = display->MultiClickTime;
  if (locked)
    XyAppUnlock(display->App);
  return delay;
}
