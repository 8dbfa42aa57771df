// The Object, RectObj and Core classes: their resources, the class-part
// initialisation that compiles resources and callback indices and resolves
// inherited slots, and the Core widget's Init, Free and SetValues.
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "yimage/Image.h"
#include "Private.h"

float Xy_BackgroundGradientContrast = 1.0f;

namespace {

// Object: the callback index (own callback resources first, then the
// superclass's), then the flattened resource list.
void _ObjectClassPartFree(XyWidgetClassRec *cls);

void _ObjectClassPartInit(XyWidgetClassRec *cls)
{
  // A class initialised before (its kind bits cleared at exit while its
  // ancestors kept theirs) starts again from its own list.
  if (cls->CoreResFlags & XYCLASS_OWN_LISTS_KEPT) {
    _ObjectClassPartFree(cls);
  } else {
    cls->CoreResources = cls->Resources;
    cls->CoreNumOfResources = cls->NumResources;
    cls->CoreResFlags |= XYCLASS_OWN_LISTS_KEPT;
  }
  _Xy_ResourceListCompile(cls->Resources, cls->NumResources);
  XyCallbackIndex *super = cls->SuperClass ? cls->SuperClass->CallbackIndex : nullptr;
  int64_t count = super ? super->Count : 0;
  for (int32_t i = 0; cls->Resources && i < cls->NumResources; i++)
    count += cls->Resources[i].Representation == XyR(Callback);
  XyCallbackIndex *index =
      (XyCallbackIndex *)malloc(sizeof(XyCallbackIndex) + count * sizeof(XyResource *));
  if (index) {
    index->Count = 0;
    for (int32_t i = 0; cls->Resources && i < cls->NumResources; i++)
      if (cls->Resources[i].Representation == XyR(Callback))
        index->Resources[index->Count++] = &cls->Resources[i];
    for (int64_t i = 0; super && i < super->Count; i++)
      index->Resources[index->Count++] = super->Resources[i];
  }
  cls->CallbackIndex = index;
  _Xy_ResourcesFlatten(cls);
}

// Undoes the above; the class's own list comes back for a later
// initialisation.
void _ObjectClassPartFree(XyWidgetClassRec *cls)
{
  if (cls->CoreResFlags & XYCLASS_RESOURCES_OWNED)
    free(cls->Resources);
  cls->CoreResFlags &= (uint16_t)~XYCLASS_RESOURCES_OWNED;
  cls->Resources = (XyResource *)cls->CoreResources;
  cls->NumResources = (int32_t)cls->CoreNumOfResources;
  free(cls->CallbackIndex);
  cls->CallbackIndex = nullptr;
}

// Releases every callback list of the widget; a list being called goes
// when its call ends.
void _ObjectFree(XyWidget *widget)
{
  XyProcessLock();
  XyCallbackIndex *index = _XyClassOf(widget)->CallbackIndex;
  for (int64_t i = 0; index && i < index->Count; i++)
    _XyRemoveAllCallbacks((XyCallbackList **)((char *)widget + index->Resources[i]->Offset));
  XyProcessUnlock();
}

// A callback list given a new value gets a compiled block of its own.
uint16_t _ObjectSetValues(XyWidget *old, XyWidget *, XyWidget *widget, XyArg *, uint32_t)
{
  XyProcessLock();
  XyCallbackIndex *index = _XyClassOf(widget)->CallbackIndex;
  for (int64_t i = 0; index && i < index->Count; i++) {
    uint32_t offset = index->Resources[i]->Offset;
    XyCallbackList **field = (XyCallbackList **)((char *)widget + offset);
    XyCallbackList *before = *(XyCallbackList **)((char *)old + offset);
    if (*field != before) {
      XyCallbackList *compiled = _XyCompileCallbackList((XyCallbackRec *)*field);
      _XyRemoveAllCallbacks(&before);
      *field = compiled;
    }
  }
  XyProcessUnlock();
  return 0;
}

void _RectObjClassPartInit(XyWidgetClassRec *cls)
{
  XyWidgetClassRec *super = cls->SuperClass;
  if (!super)
    return;
  _XyInherit(cls->Resize, XyInheritResize, super->Resize);
  _XyInherit(cls->Redraw, XyInheritRedraw, super->Redraw);
  _XyInherit(cls->SetValuesAlmost, XyInheritSetValuesAlmost, super->SetValuesAlmost);
  _XyInherit(cls->QueryGeometry, XyInheritQueryGeometry, super->QueryGeometry);
}

// Accepts the compromise: the reply becomes the request.
void _RectObjSetValuesAlmost(XyWidget *, XyWidget *, XyWidgetGeometry *request,
                             XyWidgetGeometry *reply)
{
  *request = *reply;
}

// A class's translation text becomes its parsed default table; action
// tables are compiled by the translation manager.
void _CoreClassPartInit(XyWidgetClassRec *cls)
{
  XyWidgetClassRec *super = cls->SuperClass;
  if (!super || cls == &xyCoreClassRec)
    return;
  XyProcessLock();
  _XyInherit(cls->Realize, XyInheritRealize, super->Realize);
  _XyInherit(cls->AcceptFocus, XyInheritAcceptFocus, super->AcceptFocus);
  _XyClassTranslationsResolve(cls);
  _XyClassActionsResolve(cls);
  XyProcessUnlock();
}

void _CoreClassPartFree(XyWidgetClassRec *cls)
{
  _XyClassActionsRelease(cls);
  if (cls != &xyCoreClassRec)
    _XyClassTranslationsRelease(cls);
}

void _CoreInit(XyWidget *, XyWidget *w, XyArg *args, uint32_t argCount)
{
  w->EventTable = {};
  auto *taken = (XyTranslations *)w->TMMerge;
  w->TMState = w->TMMerge = w->TMContext = nullptr;
  w->LastEventTime = 0;
  w->UpdateFlags = 0;
  w->RedrawState = 4;
  w->FocusState = 255;
  // Until focus events say otherwise, the focus is elsewhere.
  w->FocalPoint = XYFOCUS_UNRELATED;
  w->CoreFlags = (uint16_t)((w->CoreFlags & 0xFE19) | XYCORE_NOT_YET_MAPPED);
  for (int16_t *corner : {&w->CornerTopLeftRadius, &w->CornerTopRightRadius,
                          &w->CornerBottomLeftRadius, &w->CornerBottomRightRadius})
    if (*corner == -9999)
      *corner = w->CornerRadius;
  w->RedrawEnabled = 1;
  w->RequestedWidth = w->RequestedHeight = 0;
  for (uint32_t i = 0; args && i < argCount; i++) {
    if (args[i].Name == XyN(SizeX))
      w->RequestedWidth = w->Width;
    else if (args[i].Name == XyN(SizeY))
      w->RequestedHeight = w->Height;
  }
  w->PreferredWidth = w->Width;
  w->PreferredHeight = w->Height;
  w->CoreFlags |= XYCORE_INITIALISED;
  // The class's default table, then the table given to merge and the
  // "Translations" resource, each in its own mode.
  auto *resource = (XyTranslations *)w->Translations;
  XyProcessLock();
  w->Translations = (void *)_XyClassOf(w)->Translations;
  XyProcessUnlock();
  if (taken)
    _XyMergeTranslations(w, taken, taken->Operation);
  if (resource)
    _XyMergeTranslations(w, resource, resource->Operation);
  w->BlendLayers = w->BlendLayersMax > 0 ? calloc((size_t)w->BlendLayersMax, sizeof(void *) * 4)
                                         : nullptr;
  if (w->BackgroundImage)
    w->BackgroundImage->Header.RefCnt++;
  w->CachedImage = nullptr;
  w->CachedImageVariants = nullptr;
  w->CachedImageVariants_Count = w->CachedImageVariants_CountAllocated = 0;
  XyColor_Init(&w->BackgroundColor);
  XyColor_Init(&w->BorderColor);
  XyColor_Init(&w->TipBackgroundColor);
  XyColor_Init(&w->TipForegroundColor);
  if (!w->TipBackgroundColor.SharedPtr && !w->TipBackgroundColor.Set)
    w->TipBackgroundColor.SharedPtr = &Xy_ToolTipBackgroundRGBAiColor;
  if (!w->TipForegroundColor.SharedPtr && !w->TipForegroundColor.Set)
    w->TipForegroundColor.SharedPtr = &Xy_ForegroundRGBAiColor;
  w->DrawLocked = 0;
  pthread_mutex_init(&w->DrawMutex, nullptr);
  w->CoreFlags &= (uint16_t)~XYCORE_DRAWN;
  if (XyXWindowRecord *record = w->WindowRecord) {
    // A drawn window of redraw policy 1 is cleared to its background by the
    // server (no OpenGL drawing exists yet to do it instead).
    record->Flags &= (uint8_t)~XYXWINDOW_CLEAR;
    if (w->WindowType & XYWINDOW_DRAWN && w->RedrawPolicy == 1)
      record->Flags |= XYXWINDOW_CLEAR;
    if (w->BackgroundClear == 0)
      record->Flags &= (uint8_t)~XYXWINDOW_CLEAR;
    record->GC = nullptr;
    record->Flags &= (uint8_t)~XYXWINDOW_COLORMAP_OWNED;
    record->Pixmap = 0;
    record->PixmapWidth = record->PixmapHeight = 0;
    record->ImageTransfer = nullptr;
    if (w->Parent && XyIsWidget(w->Parent) && w->Parent->WindowRecord)
      record->Screen = w->Parent->WindowRecord->Screen;
  }
  w->CoreLast = nullptr;
}

void _CoreFree(XyWidget *w)
{
  _XyEventTable_Free(&w->EventTable.Handlers);
  _XyTMDataFree(w);
  free(w->Popups);
  w->Popups = nullptr;
  w->NumPopups = 0;
  if (w->CachedImage)
    _Y_Delete(&w->CachedImage->Header);
  w->CachedImage = nullptr;
  for (int64_t i = 0; i < w->CachedImageVariants_Count; i++)
    if (w->CachedImageVariants[i].Image)
      _Y_Delete(&w->CachedImageVariants[i].Image->Header);
  free(w->CachedImageVariants);
  w->CachedImageVariants = nullptr;
  w->CachedImageVariants_Count = w->CachedImageVariants_CountAllocated = 0;
  if (w->BackgroundImage)
    _Y_Delete(&w->BackgroundImage->Header);
  w->BackgroundImage = nullptr;
  free(w->BlendLayers);
  w->BlendLayers = nullptr;
  if (w->GLRecord) {
    free(w->WindowRecord);
  } else if (w->WindowRecord) {
    // Events still queued for the window must not find the freed widget.
    if (w->WindowRecord->Window)
      XyX_DrawableUnregister(XyX_Display(w), w->WindowRecord->Window);
    _XyX_WindowRecordRelease(w);
    free(w->WindowRecord);
  }
  w->WindowRecord = nullptr;
  free(w->GLRecord);
  w->GLRecord = nullptr;
  w->DrawLocked = 0;
  pthread_mutex_destroy(&w->DrawMutex);
}

// A given colour value is copied into its holder; both resources are then
// cleared, so the next call sees a new value as a change again.
bool _TakeColor(XyColor *holder)
{
  if (!holder->ValuePtr)
    return false;
  XyColor_Set(holder, holder->ValuePtr);
  holder->ValuePtr = nullptr;
  holder->SharedPtr = nullptr;
  return true;
}

uint16_t _CoreSetValues(XyWidget *old, XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  if (w->Translations != old->Translations) {
    // The widget keeps its table and merges the new one into it.
    auto *table = (XyTranslations *)w->Translations;
    w->Translations = old->Translations;
    if (table)
      _XyMergeTranslations(w, table, table->Operation);
  }
  bool redraw = (old->BackgroundImage == nullptr) != (w->BackgroundImage == nullptr);
  if (old->BackgroundImage != w->BackgroundImage) {
    if (w->BackgroundImage)
      w->BackgroundImage->Header.RefCnt++;
    if (old->BackgroundImage)
      _Y_Delete(&old->BackgroundImage->Header);
  }
  if (!w->BackgroundImage && old->BackgroundColor.SharedPtr != w->BackgroundColor.SharedPtr)
    redraw = true;
  _TakeColor(&w->BackgroundColor);
  _TakeColor(&w->BorderColor);
  // Window attributes follow once widgets have windows of their own.
  return redraw ? XYUPDATE_REDRAW : 0;
}

// The default of "Visual": the parent's (none for an application shell).
void _ParentVisual(XyWidget *widget, int, XrmValue *value)
{
  static YObject *none = nullptr;
  value->size = sizeof(YObject *);
  value->addr = widget->Parent ? (void *)&widget->Parent->Visual : (void *)&none;
}

XyResource _ObjectResources[] = {
  XY_RESOURCE(DestroyCallback, Callback, Callback, XyWidget, DestroyCallbacks, Immediate, 0),
};

XyResource _RectObjResources[] = {
  XY_RESOURCE(PositionX, Position, Position, XyWidget, X, Immediate, 0),
  XY_RESOURCE(PositionY, Position, Position, XyWidget, Y, Immediate, 0),
  XY_RESOURCE(SizeX, SizeX, Dimension, XyWidget, Width, Immediate, 0),
  XY_RESOURCE(SizeY, SizeY, Dimension, XyWidget, Height, Immediate, 0),
  XY_RESOURCE(BorderWidth, BorderWidth, Dimension, XyWidget, BorderWidth, Immediate, 1),
  XY_RESOURCE(Sensitive, Sensitive, Boolean, XyWidget, Sensitive, Immediate, 1),
  XY_RESOURCE(AncestorSensitive, Sensitive, Boolean, XyWidget, AncestorSensitive, CallFunc,
              _ShellAncestorSensitive),
};

XyResource _CoreResources[] = {
  XY_RESOURCE(BorderWidth, BorderWidth, Dimension, XyWidget, BorderWidth, Immediate, 0),
  XY_RESOURCE(Translations, Translations, TranslationTable, XyWidget, Translations, Immediate, 0),
  XY_RESOURCE(Accelerators, Accelerators, AcceleratorTable, XyWidget, Accelerators, Immediate, 0),
  XY_RESOURCE(StackingPriority, Value, Int, XyWidget, StackingPriority, Immediate, 0),
  XY_RESOURCE(MappedWhenManaged, MappedWhenManaged, Boolean, XyWidget, MappedWhenManaged,
              Immediate, 1),
  XY_RESOURCE(ResizePolicyX, ResizePolicy, UChar, XyWidget, ResizePolicyX, Immediate, 3),
  XY_RESOURCE(ResizePolicyY, ResizePolicy, UChar, XyWidget, ResizePolicyY, Immediate, 3),
  XY_RESOURCE(SelfResizePolicyX, ResizePolicy, UChar, XyWidget, SelfResizePolicyX, Immediate, 3),
  XY_RESOURCE(SelfResizePolicyY, ResizePolicy, UChar, XyWidget, SelfResizePolicyY, Immediate, 3),
  XY_RESOURCE(RedrawPolicy, Policy, UShort, XyWidget, RedrawPolicy, Immediate, 1),
  XY_RESOURCE(InternalSizeMaxX, SizeMaxX, Int, XyWidget, InternalSizeMaxX, Immediate, -1),
  XY_RESOURCE(InternalSizeMaxY, SizeMaxY, Int, XyWidget, InternalSizeMaxY, Immediate, -1),
  XY_RESOURCE(CornerRadius, Size, Short, XyWidget, CornerRadius, Immediate, 0),
  XY_RESOURCE(CornerTopLeftRadius, Size, Short, XyWidget, CornerTopLeftRadius, Immediate, -9999),
  XY_RESOURCE(CornerTopRightRadius, Size, Short, XyWidget, CornerTopRightRadius, Immediate, -9999),
  XY_RESOURCE(CornerBottomLeftRadius, Size, Short, XyWidget, CornerBottomLeftRadius, Immediate,
              -9999),
  XY_RESOURCE(CornerBottomRightRadius, Size, Short, XyWidget, CornerBottomRightRadius, Immediate,
              -9999),
  XY_RESOURCE(BackgroundColor, Background, Color, XyWidget, BackgroundColor.ValuePtr, Immediate, 0),
  XY_RESOURCE(BackgroundColorPtr, Background, RGBAiColorPtr, XyWidget, BackgroundColor.SharedPtr,
              Immediate, 0),
  XY_RESOURCE(BackgroundImage, Image, Image, XyWidget, BackgroundImage, Immediate, 0),
  XY_RESOURCE(BackgroundClear, Flag, UChar, XyWidget, BackgroundClear, Immediate, 2),
  XY_RESOURCE(BackgroundGradient, Flag, UChar, XyWidget, BackgroundGradient, Immediate, 0),
  XY_RESOURCE(BackgroundGradientContrast, Float, Float, XyWidget, BackgroundGradientContrast,
              Pointer, &Xy_BackgroundGradientContrast),
  XY_RESOURCE(BlendLayersMax, Count, Int, XyWidget, BlendLayersMax, Immediate, 0),
  XY_RESOURCE(BlendFunction, Value, UShort, XyWidget, BlendFunction, Immediate, 2),
  XY_RESOURCE(BackgroundBlurRadius, Size, Int, XyWidget, BackgroundBlurRadius, Immediate, 0),
  XY_RESOURCE(BorderColor, BorderColor, Color, XyWidget, BorderColor.ValuePtr, Immediate, 0),
  XY_RESOURCE(BorderColorPtr, BorderColor, RGBAiColorPtr, XyWidget, BorderColor.SharedPtr,
              Immediate, 0),
  XY_RESOURCE(TipBackgroundColor, Background, Color, XyWidget, TipBackgroundColor.ValuePtr,
              Immediate, 0),
  XY_RESOURCE(TipBackgroundColorPtr, Background, RGBAiColorPtr, XyWidget,
              TipBackgroundColor.SharedPtr, Immediate, 0),
  XY_RESOURCE(TipForegroundColor, Color, Color, XyWidget, TipForegroundColor.ValuePtr, Immediate, 0),
  XY_RESOURCE(TipForegroundColorPtr, Color, RGBAiColorPtr, XyWidget, TipForegroundColor.SharedPtr,
              Immediate, 0),
  XY_RESOURCE(TipFontList, FontList, FontList, XyWidget, TipFontList, Immediate, 0),
  XY_RESOURCE(GeometryUpdateEnabled, Flag, Boolean, XyWidget, GeometryUpdateEnabled, Immediate, 1),
  XY_RESOURCE(RedrawEnabled, Flag, Boolean, XyWidget, RedrawEnabled, Immediate, 1),
  XY_RESOURCE(BufferMotionEvents, Flag, Boolean, XyWidget, BufferMotionEvents, Immediate, 0),
  XY_RESOURCE(Style, Pointer, Style, XyWidget, Style, Immediate, 0),
  XY_RESOURCE(Visual, Visual, Visual, XyWidget, Visual, CallFunc, _ParentVisual),
};

// A widget with a window type gets its X window; one without only records
// that it counts as realised.
void _CoreRealize(XyWidget *widget, void *attributes)
{
  if (!widget->WindowType) {
    widget->CoreFlags |= XYCORE_WINDOWLESS_REALIZED;
    return;
  }
  XyWindowAttributes *a = (XyWindowAttributes *)attributes;
  XyX_CreateWindow(widget, a ? a->Mask : 0, a ? (void *)a->Attributes : nullptr);
}

} // namespace

XyWidgetClassRec xyObjectClassRec = {
  .Name = "Object",
  .InstanceSize = offsetof(XyWidget, X),
  .Init = nullptr,
  .Free = _ObjectFree,
  .ClassPartInit = _ObjectClassPartInit,
  .ClassPartFree = _ObjectClassPartFree,
  .Resources = _ObjectResources,
  .NumResources = (int32_t)(sizeof _ObjectResources / sizeof _ObjectResources[0]),
  .SetValues = _ObjectSetValues,
};

XyWidgetClassRec xyRectObjClassRec = {
  .Name = "Rect",
  .InstanceSize = offsetof(XyWidget, Popups),
  .SuperClass = &xyObjectClassRec,
  .ClassPartInit = _RectObjClassPartInit,
  .Resources = _RectObjResources,
  .NumResources = (int32_t)(sizeof _RectObjResources / sizeof _RectObjResources[0]),
  .SetValuesAlmost = _RectObjSetValuesAlmost,
};

XyWidgetClassRec xyCoreClassRec = {
  .Name = "Core",
  .InstanceSize = sizeof(XyWidget),
  .SuperClass = &xyRectObjClassRec,
  .Init = _CoreInit,
  .Free = _CoreFree,
  .ClassPartInit = _CoreClassPartInit,
  .ClassPartFree = _CoreClassPartFree,
  .Resources = _CoreResources,
  .NumResources = (int32_t)(sizeof _CoreResources / sizeof _CoreResources[0]),
  .SetValues = _CoreSetValues,
  .SetValuesAlmost = _RectObjSetValuesAlmost,
  .Realize = _CoreRealize,
};

XyWidgetClassRec *XyObject_class = &xyObjectClassRec;
XyWidgetClassRec *XyRectObj_class = &xyRectObjClassRec;
XyWidgetClassRec *XyCoreWidget_class = &xyCoreClassRec;
XyWidgetClassRec *XyWidget_class = &xyCoreClassRec;

XyWidgetClassRec *_Xy_KindClasses[7] = {
  &xyTopLevelShellClassRec.Core, &xyWMShellClassRec.Core, &xyShellClassRec.Core,
  &xyConstraintClassRec.Core, &xyCompositeClassRec.Core,
  &xyCoreClassRec, &xyRectObjClassRec,
};
