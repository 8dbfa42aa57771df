// The XyManager and XyPrimitive classes, which containers and leaf widgets
// of the widget set derive from, and the base part they share: shadow
// thickness, key table, user data and the tooltip text.
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "Private.h"

namespace {

void _ManagerInit(XyWidget *, XyWidget *widget, XyArg *, uint32_t)
{
  XyManagerPart *m = &((XyManagerWidget *)widget)->Manager;
  _XyBaseInit(widget, &m->Base);
  m->ManagedChildren = m->HeaderChildren = nullptr;
  m->ManagedChildren_Count = m->HeaderChildren_Count = 0;
  m->HeaderX = m->HeaderY = m->HeaderWidth = m->HeaderHeight = 0;
  m->HeaderLeftInset = m->HeaderMargin = m->HeaderGap = 1;
  m->HeaderFirstInset = m->HeaderLastInset = m->HeaderTopInset = 0;
}

void _ManagerFree(XyWidget *widget)
{
  XyManagerPart *m = &((XyManagerWidget *)widget)->Manager;
  free(m->ManagedChildren);
  free(m->HeaderChildren);
  m->ManagedChildren = m->HeaderChildren = nullptr;
  m->ManagedChildren_Count = m->HeaderChildren_Count = 0;
  _XyBaseFree(widget, &m->Base);
}

uint16_t _ManagerSetValues(XyWidget *old, XyWidget *, XyWidget *widget, XyArg *, uint32_t)
{
  _XyBaseSetValues(widget, &((XyManagerWidget *)old)->Manager.Base,
                   &((XyManagerWidget *)widget)->Manager.Base);
  uint32_t before = ((XyManagerWidget *)old)->Manager.Base.Head.ShadowThickness;
  uint32_t now = ((XyManagerWidget *)widget)->Manager.Base.Head.ShadowThickness;
  if (before == now)
    return 0;
  if (now && widget->WindowRecord)
    widget->WindowRecord->Flags &= (uint8_t)~XYXWINDOW_CLEAR;
  return 1;
}

void _PrimitiveInit(XyWidget *, XyWidget *widget, XyArg *, uint32_t)
{
  XyPrimitivePart *p = &((XyPrimitiveWidget *)widget)->Primitive;
  _XyBaseInit(widget, &p->Base);
  XyColor_Init(&p->ActiveColor);
  XyColor_Init(&p->GapColor);
  XyColor_Init(&p->HighlightColor);
  if (!p->GapColor.Set) {
    YcRGBAiColor gap = *Xy_InheritBackgroundColor(widget);
    for (int32_t *c : {&gap.R, &gap.G, &gap.B})
      *c = (int32_t)((float)*c * XyGapColorFactor);
    XyColor_Set(&p->GapColor, &gap);
  }
  if (!p->ActiveColor.Set) {
    p->ActiveColor.Value = widget->BackgroundColor.Value;
    p->ActiveColor.SharedPtr = widget->BackgroundColor.SharedPtr;
  }
}

void _PrimitiveFree(XyWidget *widget)
{
  _XyBaseFree(widget, &((XyPrimitiveWidget *)widget)->Primitive.Base);
}

// A given "ActiveColor" is copied into its holder; a new colour or colour
// pointer asks for a redraw. Tooltip texts are redrawn by the string layer.
uint16_t _PrimitiveSetValues(XyWidget *old, XyWidget *, XyWidget *widget, XyArg *, uint32_t)
{
  _XyBaseSetValues(widget, &((XyPrimitiveWidget *)old)->Primitive.Base,
                   &((XyPrimitiveWidget *)widget)->Primitive.Base);
  XyColor *now = &((XyPrimitiveWidget *)widget)->Primitive.ActiveColor;
  XyColor *before = &((XyPrimitiveWidget *)old)->Primitive.ActiveColor;
  bool redraw = false;
  if (now->ValuePtr) {
    XyColor_Set(now, now->ValuePtr);
    redraw = true;
  } else if (now->SharedPtr != before->SharedPtr) {
    redraw = true;
  }
  return redraw ? XYUPDATE_REDRAW : 0;
}

// Resources of the base part, at the offsets of the part in each class.
#define XY_BASE_RESOURCES(type, part)                                                             \
  XY_RESOURCE(ShadowThickness, Size, Dimension, type, part.Base.Head.ShadowThickness, Immediate, 0), \
  XY_RESOURCE(UserData0, Pointer, Pointer, type, part.Base.UserData0, Immediate, 0),              \
  XY_RESOURCE(UserData1, Pointer, Pointer, type, part.Base.UserData1, Immediate, 0),              \
  XY_RESOURCE(TipString, LabelString, XyString, type, part.Base.TipString, Immediate, 0),          \
  XY_RESOURCE(TipString8, String, String, type, part.Base.TipString8, Immediate, 0)

XyResource _ManagerResources[] = {
  XY_BASE_RESOURCES(XyManagerWidget, Manager),
  XY_RESOURCE(InitialFocus, InitialFocus, Widget, XyManagerWidget, Manager.InitialFocus, Immediate, 0),
  XY_RESOURCE(MinSizeX, MinSizeX, Int, XyManagerWidget, Manager.MinSizeX, Immediate, 0),
  XY_RESOURCE(MinSizeY, MinSizeY, Int, XyManagerWidget, Manager.MinSizeY, Immediate, 0),
  XY_RESOURCE(MaxSizeX, MaxSizeX, Int, XyManagerWidget, Manager.MaxSizeX, Immediate, -1),
  XY_RESOURCE(MaxSizeY, MaxSizeY, Int, XyManagerWidget, Manager.MaxSizeY, Immediate, -1),
};

XyResource _PrimitiveResources[] = {
  XY_RESOURCE(SizeX, SizeX, Dimension, XyWidget, Width, Immediate, 1),
  XY_RESOURCE(SizeY, SizeY, Dimension, XyWidget, Height, Immediate, 1),
  XY_BASE_RESOURCES(XyPrimitiveWidget, Primitive),
  XY_RESOURCE(TraverseLeft, Widget, Widget, XyPrimitiveWidget, Primitive.TraverseLeft, Immediate, 0),
  XY_RESOURCE(TraverseRight, Widget, Widget, XyPrimitiveWidget, Primitive.TraverseRight, Immediate, 0),
  XY_RESOURCE(TraverseUp, Widget, Widget, XyPrimitiveWidget, Primitive.TraverseUp, Immediate, 0),
  XY_RESOURCE(TraverseDown, Widget, Widget, XyPrimitiveWidget, Primitive.TraverseDown, Immediate, 0),
  XY_RESOURCE(HighlightThickness, Size, Dimension, XyPrimitiveWidget, Primitive.HighlightThickness,
              Immediate, 1),
  XY_RESOURCE(GapWidth, Size, Dimension, XyPrimitiveWidget, Primitive.GapWidth, Immediate, 0),
  XY_RESOURCE(ActiveColor, Color, Color, XyPrimitiveWidget, Primitive.ActiveColor.ValuePtr, Immediate, 0),
  XY_RESOURCE(ActiveColorPtr, Color, RGBAiColorPtr, XyPrimitiveWidget, Primitive.ActiveColor.SharedPtr,
              Immediate, 0),
  XY_RESOURCE(GapColor, Color, Color, XyPrimitiveWidget, Primitive.GapColor.ValuePtr, Immediate, 0),
  XY_RESOURCE(GapColorPtr, Color, RGBAiColorPtr, XyPrimitiveWidget, Primitive.GapColor.SharedPtr,
              Immediate, 0),
  XY_RESOURCE(HighlightColor, Color, Color, XyPrimitiveWidget, Primitive.HighlightColor.ValuePtr,
              Immediate, 0),
  XY_RESOURCE(HighlightColorPtr, Color, RGBAiColorPtr, XyPrimitiveWidget,
              Primitive.HighlightColor.SharedPtr, Immediate, 0),
};

} // namespace

// The tip in drawable form, measured: from the compound string "TipString",
// else from the plain text "TipString8", whose line feeds break it into
// lines. "TipString" then holds the drawable form's segment array, so that a
// compound string set later is a change.
void _XyBaseTip(XyWidget *widget, XyBase *base)
{
  XyString *made = nullptr;
  XyString *tip = base->TipString;
  if (!tip && base->TipString8)
    tip = made = XyString_NewVa(1, XYSTRING_TEXT, base->TipString8, XYSTRING_END);
  base->TipWidth = base->TipHeight = 0;
  if (tip) {
    XyFontList *fonts = widget->TipFontList ? widget->TipFontList : Xy_LabelFontList;
    XyString_ConvertToBinary(widget->Display, 2, fonts, &Xy_ForegroundRGBAiColor, tip,
                             &base->TipBinary);
    XyStringMetrics metrics = {};
    XyString_BinaryExtent(&base->TipBinary, nullptr, 1, &metrics);
    base->TipWidth = metrics.Width;
    base->TipHeight = metrics.Height;
    base->TipString = (XyString *)base->TipBinary.Segments;
  }
  XyString_Free(made);
}

void _XyBaseInit(XyWidget *widget, XyBase *base)
{
  base->TipBinary = {};
  base->ToolTipShell = base->ToolTipLabel = nullptr;
  base->ToolTipTimer = base->ToolTipCheckTimer = 0;
  _XyBaseTip(widget, base);
  base->AttachedArrays = nullptr;
  base->AttachedArrays_Count = 0;
}

// A tip set anew (a compound string other than the drawable form's array,
// or another plain text) is converted again.
void _XyBaseSetValues(XyWidget *widget, const XyBase *old, XyBase *base)
{
  if (base->TipString == (XyString *)base->TipBinary.Segments && base->TipString8 == old->TipString8)
    return;
  if (base->TipString == (XyString *)base->TipBinary.Segments)
    base->TipString = nullptr;
  XyString_BinaryFree(&base->TipBinary);
  _XyBaseTip(widget, base);
}

// Also frees the widget's key table, which the core library's key tables
// fill through the head of the part. A pending tooltip delay or check goes
// with the widget, which leaves the list of showing tooltips and every
// indentation set.
void _XyBaseFree(XyWidget *widget, XyBase *base)
{
  _XyToolTip_Forget(widget, base);
  _XyIndentSets_Forget(widget);
  XyString_BinaryFree(&base->TipBinary);
  base->TipString = nullptr;
  base->TipString8 = nullptr;
  for (int64_t i = 0; i < base->AttachedArrays_Count; i++) {
    XyAttachedArray *a = &base->AttachedArrays[i];
    // Each element is a record of one owned block.
    void **element = (void **)a->Array;
    for (int64_t j = 0; element && j < a->Count; j++)
      free(element[j]);
    free(a->Array);
  }
  free(base->AttachedArrays);
  base->AttachedArrays = nullptr;
  base->AttachedArrays_Count = 0;
  YKeySlot *table = base->Head.KeyTable;
  for (int64_t slot = 0; table && slot < Y_KEYTABLE_SLOTS; slot++) {
    for (int64_t b = 0; b < table[slot].Bindings_Count; b++)
      free(table[slot].Bindings[b].Name);
    free(table[slot].Bindings);
  }
  free(table);
  base->Head.KeyTable = nullptr;
  base->Head.KeyTable_Count = 0;
}

XyBase *XyWidgetGetBase(XyWidget *widget)
{
  if (_XyIsManager(widget))
    return &((XyManagerWidget *)widget)->Manager.Base;
  if (_XyIsPrimitive(widget))
    return &((XyPrimitiveWidget *)widget)->Primitive.Base;
  return nullptr;
}

void XyManager_GetManagedChildren(XyWidget *manager)
{
  XyManagerPart *m = &((XyManagerWidget *)manager)->Manager;
  XyCompositePart *children = _XyChildrenOf(manager);
  free(m->ManagedChildren);
  m->ManagedChildren = nullptr;
  m->ManagedChildren_Count = 0;
  int64_t n = 0;
  for (int64_t i = 0; i < children->NumChildren; i++)
    n += XyIsRectObj(children->Children[i]) && children->Children[i]->Managed;
  if (n == 0 || !(m->ManagedChildren = (XyWidget **)malloc((size_t)n * sizeof(XyWidget *))))
    return;
  for (int64_t i = 0; i < children->NumChildren; i++)
    if (XyIsRectObj(children->Children[i]) && children->Children[i]->Managed)
      m->ManagedChildren[m->ManagedChildren_Count++] = children->Children[i];
}

XyManagerClassRec xyManagerClassRec = {
  .Core = {
    .Name = "XyManager",
    .InstanceSize = sizeof(XyManagerWidget),
    .SuperClass = &xyConstraintClassRec.Core,
    .Init = _ManagerInit,
    .Free = _ManagerFree,
    .Resources = _ManagerResources,
    .NumResources = (int32_t)(sizeof _ManagerResources / sizeof _ManagerResources[0]),
    .SetValues = _ManagerSetValues,
    .Resize = XyInheritResize,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .QueryGeometry = XyInheritQueryGeometry,
    .Redraw = XyInheritRedraw,
    .Realize = XyP_Realize,
    .AcceptFocus = XyInheritAcceptFocus,
    .Translations = _XyInheritTranslations,
  },
  .Composite = {
    .GeometryManager = XyInheritGeometryManager,
    .ChangeManaged = XyManager_GetManagedChildren,
    .InsertChild = XyInheritInsertChild,
    .DeleteChild = XyInheritDeleteChild,
  },
  .Constraint = {
    .ConstraintSize = sizeof(XyConstraintHead),
  },
  .Manager = {nullptr},
};

namespace {

XyAction _PrimitiveActions[] = {{"traverse", _XyATraverse}};

} // namespace

XyPrimitiveClassRec xyPrimitiveClassRec = {
  .Name = "XyPrimitive",
  .InstanceSize = sizeof(XyPrimitiveWidget),
  .SuperClass = &xyCoreClassRec,
  .Init = _PrimitiveInit,
  .Free = _PrimitiveFree,
  .Resources = _PrimitiveResources,
  .NumResources = (int32_t)(sizeof _PrimitiveResources / sizeof _PrimitiveResources[0]),
  .SetValues = _PrimitiveSetValues,
  .Resize = XyInheritResize,
  .SetValuesAlmost = XyInheritSetValuesAlmost,
  .QueryGeometry = XyInheritQueryGeometry,
  .Redraw = XyInheritRedraw,
  .Realize = XyP_Realize,
  .Actions = _PrimitiveActions,
  .NumActions = 1,
  .AcceptFocus = XyInheritAcceptFocus,
  .Translations = _XyInheritTranslations,
};

XyWidgetClassRec *XyManagerWidget_class = &xyManagerClassRec.Core;
XyWidgetClassRec *XyPrimitiveWidget_class = &xyPrimitiveClassRec;
