// What the toolkit uses of the widget set and the text widgets, in its
// least form until those classes exist: a stand-in scale
// (WidgetSetStandIns.h) and the screen's black and white pixels kept from
// the first display. The functions are weak, so a program that has the real
// ones takes them.
#include "WidgetSetStandIns.h"
#include "Private.h"

namespace {

// The label string is copied when given and freed with the widget.
void _StandInInit(XyWidget *, XyWidget *widget, XyArg *, uint32_t)
{
  // The field still holds the pointer the creator passed in. Replacing it with a copy lets the
  // creator free its own string, and makes the free in _StandInFree release only what this widget
  // owns.
  XyStandInPart *s = &((XyStandInWidget *)widget)->StandIn;
  s->LabelString = XyString_Copy(s->LabelString);
}

// Releases what the widget owns, which is the label copy and the callback list. The font list,
// images, size pointers and arm colour are left alone, because the widget only borrows them.
void _StandInFree(XyWidget *widget)
{
  XyStandInPart *s = &((XyStandInWidget *)widget)->StandIn;
  XyString_Free(s->LabelString);
  s->LabelString = nullptr;
  free(s->ActivateCallback);
  s->ActivateCallback = nullptr;
}

// Detects a new label by comparing pointers, not text, so a label set again through another
// pointer is copied and redrawn even if it reads the same. Changes to the other resources report
// nothing from here.
uint16_t _StandInSetValues(XyWidget *old, XyWidget *, XyWidget *widget, XyArg *, uint32_t)
{
  XyStandInPart *before = &((XyStandInWidget *)old)->StandIn;
  XyStandInPart *now = &((XyStandInWidget *)widget)->StandIn;
  if (now->LabelString == before->LabelString)
    return 0;
  // The old and new widget records share the previous copy until this point. It is freed through
  // the old record, which is then cleared, and the new record gets a copy of its own.
  XyString_Free(before->LabelString);
  before->LabelString = nullptr;
  now->LabelString = XyString_Copy(now->LabelString);
  return XYUPDATE_REDRAW;
}

// Every default is an immediate 0, so pointers start null, and Value, Minimum and Maximum all
// start at 0 until the creator sets them.
#define STANDIN_RESOURCE(name, cls, rep, field) \
  XY_RESOURCE(name, cls, rep, XyStandInWidget, field, Immediate, 0)

XyResource _StandInResources[] = {
  STANDIN_RESOURCE(MarginSizeX, Margin, Int, Primitive.MarginSizeX),
  STANDIN_RESOURCE(MarginSizeY, Margin, Int, Primitive.MarginSizeY),
  STANDIN_RESOURCE(MarginLeft, Margin, Int, Primitive.MarginLeft),
  STANDIN_RESOURCE(MarginRight, Margin, Int, Primitive.MarginRight),
  STANDIN_RESOURCE(MarginTop, Margin, Int, Primitive.MarginTop),
  STANDIN_RESOURCE(MarginBottom, Margin, Int, Primitive.MarginBottom),
  STANDIN_RESOURCE(LabelString, LabelString, XyString, StandIn.LabelString),
  STANDIN_RESOURCE(FontList, FontList, FontList, StandIn.FontList),
  STANDIN_RESOURCE(LabelType, Type, Int, StandIn.LabelType),
  STANDIN_RESOURCE(LabelImage, LabelImage, Pointer, StandIn.LabelImage),
  STANDIN_RESOURCE(ActiveImage, Image, Pointer, StandIn.ActiveImage),
  STANDIN_RESOURCE(ArmImage, Image, Pointer, StandIn.ArmImage),
  STANDIN_RESOURCE(ImageBlendMode, Value, Int, StandIn.ImageBlendMode),
  STANDIN_RESOURCE(ImageSizeXPtr, SizePtr, Pointer, StandIn.ImageSizeXPtr),
  STANDIN_RESOURCE(ImageSizeYPtr, SizePtr, Pointer, StandIn.ImageSizeYPtr),
  STANDIN_RESOURCE(ArmColorPtr, Color, Pointer, StandIn.ArmColorPtr),
  STANDIN_RESOURCE(ActivateCallback, Callback, Callback, StandIn.ActivateCallback),
  STANDIN_RESOURCE(Value, Value, Int, StandIn.Value),
  STANDIN_RESOURCE(Minimum, MinValue, Int, StandIn.Minimum),
  STANDIN_RESOURCE(Maximum, MaxValue, Int, StandIn.Maximum),
};

// Builds a class record in which only the name varies. Geometry, drawing, realizing and focus are
// inherited, so the class adds resources and label ownership but no picture of its own.
constexpr XyWidgetClassRec _StandIn(const char *name)
{
  return {
    .Name = name,
    .InstanceSize = sizeof(XyStandInWidget),
    .SuperClass = &xyPrimitiveClassRec,
    .Init = _StandInInit,
    .Free = _StandInFree,
    .Resources = _StandInResources,
    .NumResources = (int32_t)(sizeof _StandInResources / sizeof _StandInResources[0]),
    .SetValues = _StandInSetValues,
    .Resize = XyInheritResize,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .QueryGeometry = XyInheritQueryGeometry,
    .Redraw = XyInheritRedraw,
    .Realize = XyInheritRealize,
    .AcceptFocus = XyInheritAcceptFocus,
    .Translations = _XyInheritTranslations,
  };
}

} // namespace

XyWidgetClassRec _XyStandInScale_class = _StandIn("XyScale");

XyWidgetClassRec *XyScaleWidget_class = &_XyStandInScale_class;
unsigned long XyX_Black = 0, XyX_White = 1;

__attribute__((weak)) XyWidget *_XyScale_GetTextField(XyWidget *)
{
  return nullptr;
}

__attribute__((weak)) int32_t _XyScale_GetLabelWidth(XyWidget *)
{
  return 0;
}

// The class test guards the cast, since another widget has no StandIn part to write to. The value
// is stored as given, without clamping to Minimum and Maximum and without a redraw.
__attribute__((weak)) void XyScale_SetValue(XyWidget *scale, int32_t value, int)
{
  if (scale && XyIsSubclass(scale, &_XyStandInScale_class))
    ((XyStandInWidget *)scale)->StandIn.Value = value;
}
