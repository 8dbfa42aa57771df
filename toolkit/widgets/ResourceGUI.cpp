// The resource auto-GUI: one control per typed resource record with UI
// info (a toggle, a scale or a labelled text field), named after the
// resource, tagged with the record and the client data, optionally enabled
// by a 64-bit word of the object, and reporting changes through the
// caller's change function. A panel's controls are indented together and
// the scales and fields form a traversal ring.
#include <string.h>

#include <vector>

#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/ResourceGUI.h"
#include "xy/Scale.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "../Private.h"

namespace {

// A string record's text, "" for none.
const char *_Text(const YResource *r, void *object)
{
  // The field holds a pointer to the text, so the field's address is read once to reach it.
  const char *text = *(char *const *)YResource_FieldAddress(r, object);
  return text ? text : "";
}

// A record with a count word is enabled while the 64-bit word at that
// offset is not 0.
bool _Enabled(const YResource *r, void *object)
{
  // Count is a byte offset into the object here, with 0 meaning no such word. A word at offset 0
  // can therefore not be used for this.
  if (r->Count == 0)
    return true;
  int64_t word;
  // Copied bytewise, so the offset need not be aligned for a 64-bit read.
  memcpy(&word, (char *)object + r->Count, sizeof word);
  return word != 0;
}

bool _IsInteger(uint32_t type)
{
  // The four types share the integer scale, and their changes are all reported as int32_t.
  return type == YRESTYPE_INT16 || type == YRESTYPE_UINT16 || type == YRESTYPE_INT32 ||
         type == YRESTYPE_UINT32;
}

bool _Handled(uint32_t type)
{
  // Other types get no control: YRes_CreateWidget returns null for them and YRes_UpdateWidget
  // leaves without doing anything.
  return type == YRESTYPE_BOOLEAN || _IsInteger(type) || type == YRESTYPE_FLOAT32 ||
         type == YRESTYPE_FLOAT64 || type == YRESTYPE_STRINGPTR;
}

// The record and client data a control was tagged with; false when it has
// no record.
bool _Tags(XyWidget *w, const YResource **resource, void **clientData)
{
  // Starts as null so that a control without the tag is recognized by the return value.
  void *record = nullptr;
  Xy_GetValuesVa(w, XyN(UserData0), &record, XyN(UserData1), clientData, nullptr);
  *resource = (const YResource *)record;
  return record != nullptr;
}

template <typename T> void _Report(XyWidget *w, void *change, T value)
{
  const YResource *resource;
  void *clientData = nullptr;
  // The change function gets the address of a local copy, valid during the call alone. T sets how
  // many bytes it may read: one for a toggle, four for an integer even if the record is INT16.
  if (change && _Tags(w, &resource, &clientData))
    ((YResChangeFunc)change)(resource, &value, clientData);
}

void _CB_Toggle(XyWidget *w, void *change, void *callData)
{
  _Report<uint8_t>(w, change, ((XyToggleButtonCallbackData *)callData)->State);
}

void _CB_Integer(XyWidget *w, void *change, void *callData)
{
  _Report<int32_t>(w, change, ((XyScaleCallbackData *)callData)->Value.I32);
}

void _CB_Float32(XyWidget *w, void *change, void *callData)
{
  _Report<float>(w, change, ((XyScaleCallbackData *)callData)->Value.F32);
}

// The value goes on as the double it is: a change function reading a FLOAT64
// record reads eight bytes.
void _CB_Float64(XyWidget *w, void *change, void *callData)
{
  _Report<double>(w, change, ((XyScaleCallbackData *)callData)->Value.F64);
}

void _CB_String(XyWidget *w, void *change, void *)
{
  const YResource *resource;
  void *clientData = nullptr;
  if (!change || !_Tags(w, &resource, &clientData))
    return;
  // The change function receives the address of a char pointer. An empty field is freed and
  // reported as a null pointer, so "no text" has one form; other text is not freed here after the
  // call and is left to the change function.
  char *text = XyTextField_GetString(w);
  if (text && !text[0]) {
    free(text);
    text = nullptr;
  }
  ((YResChangeFunc)change)(resource, &text, clientData);
}

// The tags, the UI-info pairs and the tool tip of a record with UI info.
void _AppendTags(std::vector<XyArg> &args, const YResource *r, void *clientData)
{
  // Without UI info the control stays untagged, and _Tags then keeps its callbacks from reporting.
  if (!r->UIData)
    return;
  args.push_back({XyN(UserData0), _XyArgWord(r)});
  args.push_back({XyN(UserData1), _XyArgWord(clientData)});
  // The pairs end at the first one without a name, so the record's list must have such an end.
  for (auto *pair = (const XyArg *)r->UIData; pair->Name; pair++)
    args.push_back(*pair);
  if (r->Semantic)
    args.push_back({XyN(TipString8), _XyArgWord(r->Semantic)});
}

XyWidget *_New(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
               std::vector<XyArg> &args, bool managed)
{
  return managed ? XyWidget_ManagedNew(name, cls, parent, args.data(), (uint32_t)args.size())
                 : XyWidget_New(name, cls, parent, args.data(), (uint32_t)args.size());
}

XyWidget *_CreateString(const YResource *r, void *object, XyWidget *parent, XyWidget **indent,
                        YResChangeFunc change, void *clientData, bool enabled)
{
  std::vector<XyArg> matrixArgs = {{XyN(SpacingRight), 2}, {XyN(MarginSizeY), 0},
                                   {XyN(SpacingX), 4},     {XyN(ResizableY), 0},
                                   {XyN(AlignmentY), 0}};
  // The matrix alone is created unmanaged for a disabled record, while its label and field are
  // always managed. Showing or hiding the whole row later takes one call on the matrix.
  XyWidget *matrix = _New("", XyMatrixWidget_class, parent, matrixArgs, enabled);
  if (!matrix)
    return nullptr;
  std::vector<XyArg> labelArgs = {{XyN(MarginSizeY), 0}, {XyN(ResizableX), 0},
                                  {XyN(AlignmentX), 0}};
  XyWidget *label = _New(r->Name, XyLabelWidget_class, matrix, labelArgs, true);
  std::vector<XyArg> fieldArgs;
  _AppendTags(fieldArgs, r, clientData);
  fieldArgs.push_back({XyN(MarginSizeY), 0});
  fieldArgs.push_back({XyN(HighlightThickness), 1});
  XyWidget *field = _New(r->Name, XyTextField_class, matrix, fieldArgs, true);
  if (!field)
    return nullptr;
  // The text is set before the callback is added, so filling the field cannot be reported as a
  // change.
  if (enabled)
    XyTextField_SetString(field, _Text(r, object), 0);
  XyAddCallback(field, XyN(ValueChangedCallback), _CB_String, (void *)change);
  // The label stands at the left of the row, so it is the part to line up with the other controls.
  if (indent)
    *indent = label;
  // The caller gets the field, not the matrix. Updating and freeing rely on this and go to its
  // parent for the whole row.
  return field;
}

} // namespace

XyWidget *YRes_CreateWidget(const YResource *r, void *object, XyWidget *parent,
                            XyWidget **indent, YResChangeFunc change, void *clientData)
{
  if (!r || !object || !parent || !_Handled(r->Type))
    return nullptr;
  // A disabled record still gets its control, created unmanaged and without a value;
  // YRes_UpdateWidget fills and shows it once the record is enabled.
  const bool enabled = _Enabled(r, object);
  const uint32_t type = r->Type;
  if (type == YRESTYPE_STRINGPTR)
    return _CreateString(r, object, parent, indent, change, clientData, enabled);

  std::vector<XyArg> args;
  XyWidgetClassRec *cls = XyScaleWidget_class;
  XyCallbackProc handler;
  if (type == YRESTYPE_BOOLEAN) {
    cls = XyToggleButton_class;
    handler = _CB_Toggle;
    args = {{XyN(SpacingRight), 2},
            {XyN(ShadowThickness), 0},
            {XyN(HighlightThickness), 0},
            {XyN(MarginSizeX), 0},
            {XyN(MarginSizeY), 1},
            {XyN(ForegroundColorPtr), _XyArgWord(&Xy_ForegroundRGBAiColor)},
            {XyN(BackgroundColorPtr), _XyArgWord(&Xy_BackgroundRGBAiColor)},
            {XyN(ResizableX), 0},
            {XyN(AlignmentX), 0},
            {XyN(ResizableY), 0},
            {XyN(AlignmentY), 0}};
  } else if (_IsInteger(type)) {
    handler = _CB_Integer;
    // This range applies to integer records in general; the record's own UI pairs are appended
    // after it.
    args = {{XyN(SpacingRight), 2}, {XyN(ScaleLengthInPixels), 120}, {XyN(TextFieldDigits), 6},
            {XyN(Minimum), 0},      {XyN(Maximum), 1000000},         {XyN(ResizableY), 0},
            {XyN(AlignmentY), 0}};
  } else {
    // The handler must fit the ValueType given below, since each one reads a different member of
    // the scale's value.
    handler = type == YRESTYPE_FLOAT32 ? _CB_Float32 : _CB_Float64;
    args = {{XyN(SpacingRight), 2},
            {XyN(ValueType), type},
            {XyN(ScaleLengthInPixels), 120},
            {XyN(TextFieldDigits), 6},
            {XyN(DecimalPoints), 4},
            {XyN(ResizableY), 0},
            {XyN(AlignmentY), 0}};
  }
  _AppendTags(args, r, clientData);
  if (enabled) {
    // Booleans and integers fit an argument word and are set at creation. The cast through int64_t
    // keeps the sign, so -1 fills all 64 bits.
    if (type == YRESTYPE_BOOLEAN)
      args.push_back({XyN(Set), (uint64_t)(int64_t)YResource_ToBool(r, object)});
    else if (_IsInteger(type))
      args.push_back({XyN(Value), (uint64_t)(int64_t)YResource_ToInt(r, object)});
  }
  XyWidget *w = _New(r->Name, cls, parent, args, enabled);
  if (!w)
    return nullptr;
  // Floating-point values go through the typed setters, as a cast to an integer word would drop
  // the fraction: 0.75 would become 0. This also happens before the callback is added.
  if (enabled && type == YRESTYPE_FLOAT32)
    XyScale_SetValue_f32(w, YResource_ToFloat(r, object), 0);
  else if (enabled && type == YRESTYPE_FLOAT64)
    XyScale_SetValue_f64(w, YResource_ToDouble(r, object), 0);
  XyAddCallback(w, XyN(ValueChangedCallback), handler, (void *)change);
  if (indent)
    *indent = w;
  return w;
}

void YRes_UpdateWidget(const YResource *r, void *object, XyWidget *control)
{
  if (!r || !object || !control || !_Handled(r->Type))
    return;
  const uint32_t type = r->Type;
  // For a string the control is the field, and its parent is the matrix that holds the whole row.
  XyWidget *shown = type == YRESTYPE_STRINGPTR ? control->Parent : control;
  // A disabled record's control is hidden with its old value, which is replaced before it is shown
  // again.
  if (!_Enabled(r, object)) {
    XyWidget_Unmanage(shown);
    return;
  }
  if (type == YRESTYPE_BOOLEAN)
    XyToggleButton_SetState(control, YResource_ToBool(r, object), 0);
  else if (_IsInteger(type))
    XyScale_SetValue(control, YResource_ToInt(r, object), 0);
  else if (type == YRESTYPE_FLOAT32)
    XyScale_SetValue_f32(control, YResource_ToFloat(r, object), 0);
  else if (type == YRESTYPE_FLOAT64)
    XyScale_SetValue_f64(control, YResource_ToDouble(r, object), 0);
  else
    XyTextField_SetString(control, _Text(r, object), 0);
  // Managed after the new value is in, so the control does not appear with a stale one.
  XyWidget_Manage(shown);
}

void YRes_ObjectAutoGUIExt(void *object, const YResource *resources, int64_t count,
                           YResWidgetHolder **holder, XyWidget *parent, YResChangeFunc change,
                           void *clientData)
{
  if (!resources || !holder)
    return;
  // The first call builds the controls and later calls with the same holder refresh them.
  if (*holder) {
    // The holder was built from this list; a shorter list refreshes its own.
    const int64_t n = std::min((*holder)->Count, count);
    for (int64_t i = 0; i < n; i++)
      if ((*holder)->Widgets[i])
        YRes_UpdateWidget(&resources[i], object, (*holder)->Widgets[i]);
    return;
  }
  // A negative count is treated as an empty list and still produces a holder.
  count = std::max<int64_t>(count, 0);
  auto *made = (YResWidgetHolder *)calloc(1, sizeof(YResWidgetHolder));
  if (!made)
    return;
  // At least one slot is asked for, because calloc may return null for a size of 0 and that would
  // look like a failure.
  made->Widgets = (XyWidget **)calloc((size_t)std::max<int64_t>(count, 1), sizeof(XyWidget *));
  if (!made->Widgets) {
    free(made);
    return;
  }
  made->Count = count;
  *holder = made;
  std::vector<XyWidget *> indented, ring;
  for (int64_t i = 0; i < count; i++) {
    const YResource *r = &resources[i];
    // The slot stays null, so the widget and resource indexes keep matching, which refreshing and
    // freeing depend on.
    if (!r->UIData)
      continue;
    XyWidget *indent = nullptr;
    XyWidget *w = YRes_CreateWidget(r, object, parent, &indent, change, clientData);
    made->Widgets[i] = w;
    if (!w)
      continue;
    if (indent)
      indented.push_back(indent);
    // Toggles are left out of the traversal ring. For a string, w is the text field, the part that
    // takes the typing.
    if (r->Type != YRESTYPE_BOOLEAN)
      ring.push_back(w);
  }
  if (!indented.empty())
    XyWidgets_IndentFromLeft(indented.data(), (uint32_t)indented.size(), XyDrawer_LeftIndent);
  if (!ring.empty())
    XyTraversal_SetRing(ring.data(), (uint32_t)ring.size());
}

void YRes_ObjectAutoGUI(void *object, YResWidgetHolder **holder, XyWidget *parent,
                        YResChangeFunc change, void *clientData)
{
  if (!object)
    return;
  // The object must begin with a YObject, as the class and its resource list are read through it.
  const YClass *cls = ((YObject *)object)->Class;
  if (cls)
    YRes_ObjectAutoGUIExt(object, cls->Resources, cls->NumOfResources, holder, parent, change,
                          clientData);
}

void YRes_ResourceWidgetsFree(const YResource *resources, int64_t count, XyWidget **widgets)
{
  // The list and count must be those the widgets were made from, since the type at each index
  // decides what is freed. The array itself goes too, so a holder pointing to it must not use it
  // afterwards.
  if (!widgets)
    return;
  // A string's field goes with its matrix and label.
  for (int64_t i = 0; i < count; i++)
    if (XyWidget *w = widgets[i])
      XyWidget_Free(resources && resources[i].Type == YRESTYPE_STRINGPTR && w->Parent ? w->Parent
                                                                                     : w);
  free(widgets);
}

void YResCB_ObjectAutoGUI(void *object, XyFolder *folder, YResChangeFunc change,
                          void *clientData, int32_t reason)
{
  if (!folder)
    return;
  // The folder's GUIData slot serves as the holder, so the first build makes the controls and a
  // repeated build refreshes them.
  auto **holder = (YResWidgetHolder **)&folder->GUIData;
  if (reason == YRESGUI_BUILD) {
    YRes_ObjectAutoGUI(object, holder, folder->Drawer.WorkWidget, change, clientData);
  } else if (reason == YRESGUI_FREE && *holder) {
    // Releases the bookkeeping and leaves the widgets alone. The slot is then set to null, so the
    // next build starts afresh instead of reading freed memory.
    free((*holder)->Widgets);
    free(*holder);
    *holder = nullptr;
  }
}
