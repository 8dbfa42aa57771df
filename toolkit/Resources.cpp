// Widget resources: flattening a class's list with its superclass's,
// fetching resources at creation from arguments and defaults, setting them
// on live widgets through the SetValues slots and a geometry request, and
// reading them back, also from variable argument lists.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "ycore/Log.h"
#include "ycore/StrCompare.h"
#include "Private.h"

// Marks a typed entry in a variable list: name, type, value and size follow it. The other marker
// is followed by one array of entries that ends at a null name. Both are recognised by text,
// whereas storing an argument compares name pointers.
const char *XyVaTypedArg = "XyVaTypedArg";
const char *XyVaNestedList = "XyVaNestedList";

namespace {

// The strings in `params` stand for the %s places of `text`, so their number and order have to
// agree with it. The module name is the same for all messages from here.
void _Warn(XyApp *app, int type, const char *name, const char *typeName, const char *function,
           int line, const char *text, std::vector<const char *> params = {})
{
  XyApp_Message(app, type, name, typeName, function, "Resources", line, text, params.data(),
                (int)params.size());
}

// Stores an argument's value word into a field: the word's low bytes by
// size, or `size` bytes from the address in the word for "Pointer"
// defaults and fields above 8 bytes.
void _Store(char *field, const XyResource *r, uint64_t value)
{
  // More than 8 bytes cannot travel in the value word, so the word is an address then. The test on
  // the default's kind also holds for arguments: a resource with a "Pointer" default expects an
  // address from the caller even if its field is small.
  if (r->DefaultKind == XyR(Pointer) || r->Size > 8) {
    if (value)
      memcpy(field, (const void *)value, r->Size);
    else
      memset(field, 0, r->Size);
    return;
  }
  // Narrowing through a typed local picks the low bytes on any byte order, and memcpy puts up with
  // unaligned fields. The value 0x12345 stored into 2 bytes leaves 0x2345.
  switch (r->Size) {
  case 1: *(uint8_t *)field = (uint8_t)value; break;
  case 2: { uint16_t v = (uint16_t)value; memcpy(field, &v, 2); break; }
  case 4: { uint32_t v = (uint32_t)value; memcpy(field, &v, 4); break; }
  case 8: memcpy(field, &value, 8); break;
  default: memcpy(field, &value, r->Size); break;  // 3, 5, 6, 7: the first bytes in memory
  }
}

// Fills a field from a default's address: the address itself for texts.
void _FromAddress(char *field, const XyResource *r, const void *address)
{
  // For a text the field receives the pointer, not the characters, so the text must live as long
  // as the field is in use. Other kinds are copied by size, and a null address gives zeros.
  if (r->Representation == XyR(String))
    memcpy(field, &address, sizeof address);
  else if (address)
    memcpy(field, address, r->Size);
  else
    memset(field, 0, r->Size);
}

// The order of the tests matters: an immediate value is taken as it is, even zero, before a zero
// default is read as "none".
void _Default(XyWidget *widget, char *base, const XyResource *r, int index)
{
  char *field = base + r->Offset;
  if (r->DefaultKind == XyR(Immediate)) {
    _Store(field, r, r->Default);
    return;
  }
  // This also keeps a CallFunc entry with no procedure from reaching the call below.
  if (!r->Default && r->DefaultKind != r->Representation) {
    memset(field, 0, r->Size);
    return;
  }
  if (r->DefaultKind == XyR(CallFunc)) {
    // The address starts out null, so a procedure that leaves the value alone yields a zeroed
    // field.
    XrmValue value = {0, nullptr};
    ((XyResourceDefaultProc)r->Default)(widget, (int)r->Offset, &value);
    _FromAddress(field, r, value.addr);
  } else if (r->DefaultKind == XyR(Pointer) || r->DefaultKind == r->Representation) {
    // Here the default is the address of a value already in the field's form, so no conversion is
    // needed.
    _FromAddress(field, r, (const void *)r->Default);
  } else {
    printf("%s() %s:%d  [%s] '%s' %sIMPLEMENT ME%s needs conversion : %2d", "_GetResources",
           "Resources", __LINE__, widget->Object.Name ? widget->Object.Name : "", r->Name,
           YCodeYellow, YCodeNormal, index);
    printf(" '%s'\n", r->Name);
    fflush(stdout);
    memset(field, 0, r->Size);
  }
}

// Fills one record, the widget itself or its constraints, counting offsets from `base`. Arguments
// are stored first, and defaults then fill the entries no argument named.
void _GetResources(XyWidget *widget, char *base, const XyResource *list, int32_t n, XyArg *args,
                   uint32_t argCount, bool core)
{
  // A missing array is reported and treated as empty, so the defaults are still applied.
  if (!args && argCount > 0) {
    _Warn(widget->App, XY_MESSAGE_WARNING, "InvalidArgCount", "_GetResources", "_GetResources",
          __LINE__, "argument count > 0 on NULL argument list");
    argCount = 0;
  }
  if (n <= 0)
    return;
  // The marks below sit in an array of fixed size, so a list reaching that limit is refused as a
  // whole and the record stays untouched.
  if (n >= XY_RESOURCES_MAX) {
    _Warn(widget->App, XY_MESSAGE_WARNING, "InvalidResourceCount", "_GetResources",
          "_GetResources", __LINE__, "too many resources");
    return;
  }
  if (!list) {
    _Warn(widget->App, XY_MESSAGE_WARNING, "InvalidResourceCount", "_GetResources",
          "_GetResources", __LINE__, "resource count > 0 on NULL resource list");
    return;
  }
  bool found[XY_RESOURCES_MAX] = {};
  for (uint32_t a = 0; a < argCount; a++) {
    if (args[a].Name == XyN(InitialResourcesPersistent))
      continue;
    // Names match by pointer, and the first matching entry is taken. Arguments run in order, so
    // for a name given twice the last value stays.
    for (int32_t i = 0; i < n; i++)
      if (list[i].Name == args[a].Name) {
        _Store(base + list[i].Offset, &list[i], args[a].Value);
        found[i] = true;
        break;
      }
  }
  // Defaults run after all arguments and in list order, so a default procedure can rely on fields
  // set by arguments and by earlier entries.
  for (int32_t i = 0; i < n; i++) {
    if (found[i])
      continue;
    XyProcessLock();
    _Default(widget, base, &list[i], i);
    XyProcessUnlock();
  }
  if (core)
    widget->TMState = nullptr;
}

// Stores each argument into the first resource of the list with its name.
void _StoreArgs(char *base, const XyResource *list, int32_t n, XyArg *args, uint32_t count)
{
  // Fields without an argument keep their value, and names not in the list are passed over in
  // silence, since the same arguments may be meant for the constraint record.
  for (uint32_t a = 0; a < count; a++)
    for (int32_t i = 0; i < n; i++)
      if (list[i].Name == args[a].Name) {
        _Store(base + list[i].Offset, &list[i], args[a].Value);
        break;
      }
}

// A flattened list: the superclass's entries, each overridden by an own
// entry of the same offset, then the own entries behind the superclass's
// instance (or constraint record).
void _Flatten(XyResource **list, int32_t *count, const XyResource *superList, int32_t superCount,
              uint64_t superSize, bool root, uint16_t *flags, uint16_t ownedBit)
{
  *flags &= (uint16_t)~ownedBit;
  // A root has nothing to merge, but still gets a heap copy marked as owned. If that fails, the
  // list is left empty with a count of 0.
  if (root) {
    XyResource *copy = nullptr;
    if (*count > 0 && (copy = (XyResource *)malloc((size_t)*count * sizeof(XyResource)))) {
      memcpy(copy, *list, (size_t)*count * sizeof(XyResource));
      *flags |= ownedBit;
    }
    *list = copy;
    if (!copy)
      *count = 0;
    return;
  }
  // With no entries of its own the class shares the superclass's array. The owned bit stays clear,
  // so this class must not free it.
  if (*count <= 0 || !*list) {
    *list = (XyResource *)superList;
    *count = superCount;
    return;
  }
  // Pointers are merged first and the records copied at the end, so an override replaces an entry
  // without moving the others.
  std::vector<XyResource *> merged;
  for (int32_t i = 0; i < superCount; i++)
    merged.push_back((XyResource *)&superList[i]);
  for (int32_t i = 0; i < *count; i++) {
    XyResource *own = &(*list)[i];
    // An offset at or beyond the superclass's size belongs to a field this class adds. With a
    // superclass of 200 bytes, an entry at 208 is appended, while one at 64 is looked up among the
    // inherited entries.
    if (own->Offset >= superSize) {
      merged.push_back(own);
      continue;
    }
    int32_t at = 0;
    while (at < superCount && merged[at]->Offset != own->Offset)
      at++;
    // An offset inside the superclass's part that none of its entries describes is a new resource
    // too, and is appended.
    if (at == superCount) {
      merged.push_back(own);
      continue;
    }
    // The field lies inside the superclass's layout, so another size would make later stores run
    // into its neighbour or fill it in part. The correction is written into the class's own entry,
    // which must therefore be writable.
    if (own->Size != merged[at]->Size) {
      std::string size = std::to_string(own->Size);
      _Warn(nullptr, XY_MESSAGE_WARNING, "invalidSizeOverride", "_Flatten", "_BadSize", __LINE__,
            "Representation size %s must match superclass's to override %s",
            {size.c_str(), own->Name});
      own->Size = merged[at]->Size;
    }
    // The override takes the inherited entry's place in the order. If it carries another name, the
    // inherited name is no longer found through that entry.
    merged[at] = own;
  }
  XyResource *flat = (XyResource *)malloc(merged.size() * sizeof(XyResource));
  if (!flat)
    return;
  // The copies must be made before the list pointer is replaced, since the merged pointers still
  // lead into the old list.
  for (size_t i = 0; i < merged.size(); i++)
    flat[i] = *merged[i];
  *list = flat;
  *count = (int32_t)merged.size();
  *flags |= ownedBit;
}

// True when the parent's class lays out this widget's constraint record. Shells are left out even
// when their parent is a constraint widget.
bool _IsConstraintChild(XyWidget *w)
{
  return w->Parent && !XyIsShell(w) && XyIsConstraint(w->Parent);
}

} // namespace

void _Xy_ResourceListCompile(XyResource *, int32_t)
{
}

// The superclass has to be flattened first, because its list is taken over as complete and its
// instance size separates inherited from new fields.
void _Xy_ResourcesFlatten(XyWidgetClassRec *cls)
{
  XyWidgetClassRec *super = cls->SuperClass;
  _Flatten(&cls->Resources, &cls->NumResources, super ? super->Resources : nullptr,
           super ? super->NumResources : 0, super ? super->InstanceSize : 0, !super,
           &cls->CoreResFlags, XYCLASS_RESOURCES_OWNED);
}

void _XyConstraintResourcesFlatten(XyWidgetClassRec *cls)
{
  XyConstraintClassPart *part = _XyConstraintOf(cls);
  // The constraint class counts as a root although it has a superclass, since the classes above it
  // have no constraint part to merge from.
  bool root = cls == &xyConstraintClassRec.Core || !cls->SuperClass;
  XyConstraintClassPart *super = root ? nullptr : _XyConstraintOf(cls->SuperClass);
  _Flatten(&part->ConstraintResources, &part->NumConstraintResources,
           super ? super->ConstraintResources : nullptr, super ? super->NumConstraintResources : 0,
           super ? (uint64_t)super->ConstraintSize : 0, root, &cls->CoreResFlags,
           XYCLASS_CONSTRAINTS_OWNED);
}

void *_XyGetResources(XyWidget *widget, XyArg *args, uint32_t count)
{
  // _GetResources takes this lock again around each default, so nested locking by the same thread
  // has to work.
  XyProcessLock();
  XyWidgetClassRec *cls = _XyClassOf(widget);
  _GetResources(widget, (char *)widget, cls->Resources, cls->NumResources, args, count,
                cls->Kind & XYCLASS_CORE);
  // The record belongs to the child, but its layout and list come from the parent's class. Both
  // passes see the same arguments, so one array can name resources of either kind.
  if (widget->Constraints && widget->Parent) {
    XyConstraintClassPart *part = _XyConstraintOf(_XyClassOf(widget->Parent));
    _GetResources(widget, (char *)widget->Constraints, part->ConstraintResources,
                  part->NumConstraintResources, args, count, false);
  }
  XyProcessUnlock();
  return nullptr;
}

// Fits the form of a default procedure: it hands back the address of the parent's field at the
// same offset, from which _FromAddress then fills the child's. That makes sense only for fields
// that lie at this offset in both widgets.
void _Xy_ResourceAddressFromParent(XyWidget *widget, int offset, XrmValue *value)
{
  if (!widget->Parent) {
    _Warn(widget->App, XY_MESSAGE_WARNING, "invalidParent", "_Xy_ResourceAddressFromParent",
          "_Xy_ResourceAddressFromParent", __LINE__, "CopyFromParent must have non-NULL parent");
    value->addr = nullptr;
    return;
  }
  value->addr = (char *)widget->Parent + offset;
}

// The caller owns the copy and releases it with free, as Xy_GetValuesVa does. With no resources,
// or when the allocation fails, it gets null and a count of 0.
void Xy_GetResourceList(XyWidgetClassRec *cls, XyResource **list, uint32_t *count)
{
  XyProcessLock();
  int32_t n = cls->NumResources > 0 ? cls->NumResources : 0;
  *list = n ? (XyResource *)malloc((size_t)n * sizeof(XyResource)) : nullptr;
  if (*list)
    memcpy(*list, cls->Resources, (size_t)n * sizeof(XyResource));
  *count = *list ? (uint32_t)n : 0;
  XyProcessUnlock();
}

uint16_t _CallSetValues(XyWidgetClassRec *cls, XyWidget *old, XyWidget *request, XyWidget *w,
                        XyArg *args, uint32_t count)
{
  // The superclass runs first, so a class's own procedure sees the inherited fields already
  // settled. The answers of all levels are joined, and one request for a redraw is enough.
  uint32_t flags = cls->SuperClass ? _CallSetValues(cls->SuperClass, old, request, w, args, count) : 0;
  XySetValuesProc setValues = _XySlot(cls->SetValues);
  XySetValuesHookProc hook = _XySlot(cls->SetValuesHook);
  if (setValues)
    flags |= setValues(old, request, w, args, count);
  if (hook)
    flags |= (uint32_t)(int32_t)hook(w, args, count);
  return (uint16_t)flags;
}

uint16_t _CallConstraintSetValues(XyWidgetClassRec *cls, XyWidget *old, XyWidget *request,
                                  XyWidget *w, XyArg *args, uint32_t count)
{
  uint16_t flags = 0;
  // The walk up ends at the constraint class, as the classes above it have no constraint part to
  // read.
  if (cls != &xyConstraintClassRec.Core && cls->SuperClass)
    flags = _CallConstraintSetValues(cls->SuperClass, old, request, w, args, count);
  if (XySetValuesProc setValues = _XySlot(_XyConstraintOf(cls)->ConstraintSetValues))
    flags |= setValues(old, request, w, args, count);
  return flags;
}

int Xy_IsUpdateEnabled(XyWidget *widget);
int _Xy_RequestGeometry(XyWidget *widget, XyWidgetGeometry *request, XyWidgetGeometry *reply,
                        uint8_t *windowless);
void _Xy_CallResize(XyWidget *widget, int flags);

// Keeps two snapshots around the change: `old` before the arguments are stored and `request` right
// after, while the class procedures may still correct the live widget. Only then are geometry,
// resize and redraw dealt with; zero for `geometry` or `redraw` leaves out the matching step.
void _Xy_SetValues(XyWidget *w, XyArg *args, uint32_t count, int geometry, int redraw)
{
  XyApp *app = w->App;
  XyAppLock(app);
  if (!args && count > 0) {
    _Warn(app, XY_MESSAGE_ERROR, "invalidArgCount", "_Xy_SetValues", "_Xy_SetValues", __LINE__,
          "Argument count > 0 on NULL argument list in Xy_SetValues");
    XyAppUnlock(app);
    return;
  }
  XyWidgetClassRec *cls = _XyClassOf(w);
  size_t size = (size_t)_XySlot(cls->InstanceSize);
  _XyScratch<800> oldCopy, requestCopy;
  XyWidget *old = (XyWidget *)oldCopy.Take(size);
  XyWidget *request = (XyWidget *)requestCopy.Take(size);
  if (!old || !request) {
    XyAppUnlock(app);
    return;
  }
  // A plain byte copy: pointers in the snapshots lead to the same objects as those of the live
  // widget.
  memcpy(old, w, size);
  XyProcessLock();
  _StoreArgs((char *)w, cls->Resources, cls->NumResources, args, count);
  XyProcessUnlock();
  // Taken before any class procedure runs, so that these can tell what was asked for from what
  // they have made of it.
  memcpy(request, w, size);

  uint16_t flags;
  // Declared outside the block below because `old` and `request` point into these buffers until
  // the function ends.
  _XyScratch<160> oldConstraint, requestConstraint;
  if (_IsConstraintChild(w)) {
    XyWidgetClassRec *k = _XyClassOf(w->Parent);
    XyConstraintClassPart *part = _XyConstraintOf(k);
    size_t csize = (size_t)_XySlot(part->ConstraintSize);
    if (w->Constraints && csize) {
      old->Constraints = oldConstraint.Take(csize);
      request->Constraints = requestConstraint.Take(csize);
      if (old->Constraints && request->Constraints) {
        // The constraint snapshots follow the same order as those of the widget: old values, then
        // the arguments, then the requested values.
        memcpy(old->Constraints, w->Constraints, csize);
        XyProcessLock();
        _StoreArgs((char *)w->Constraints, part->ConstraintResources,
                   part->NumConstraintResources, args, count);
        XyProcessUnlock();
        memcpy(request->Constraints, w->Constraints, csize);
      }
    }
    flags = _CallSetValues(cls, old, request, w, args, count) |
            _CallConstraintSetValues(k, old, request, w, args, count);
  } else {
    flags = _CallSetValues(cls, old, request, w, args, count);
  }
  // The flags are also kept in the widget, so a redraw that does not happen now can still find
  // them.
  w->UpdateFlags |= flags;

  if (XyIsRectObj(w) && Xy_IsUpdateEnabled(w)) {
    bool resized = false;
    uint8_t windowless = 0;
    if (geometry) {
      XyWidgetGeometry req = {}, reply = {};
      // The geometry fields: request bit, resource name, widget and request members.
      auto eachField = [](auto &&visit) {
        visit(XYGEOMETRY_X, XyN(PositionX), &XyWidget::X, &XyWidgetGeometry::X);
        visit(XYGEOMETRY_Y, XyN(PositionY), &XyWidget::Y, &XyWidgetGeometry::Y);
        visit(XYGEOMETRY_WIDTH, XyN(SizeX), &XyWidget::Width, &XyWidgetGeometry::Width);
        visit(XYGEOMETRY_HEIGHT, XyN(SizeY), &XyWidget::Height, &XyWidgetGeometry::Height);
        visit(XYGEOMETRY_BORDER, XyN(BorderWidth), &XyWidget::BorderWidth,
              &XyWidgetGeometry::BorderWidth);
      };
      // A changed field is asked for and keeps its old value until granted.
      eachField([&](uint32_t bit, const char *, auto field, auto wanted) {
        // With a width of 100 set to 150, the request carries 150 and the widget returns to 100.
        // What the geometry manager finds in the widget is thus the state before the change.
        if (w->*field != old->*field) {
          req.RequestMode |= bit;
          req.*wanted = w->*field;
          w->*field = old->*field;
        }
      });
      if (req.RequestMode) {
        // Once some geometry changed, every geometry resource named is asked for.
        for (uint32_t a = 0; req.RequestMode != 0x1F && a < count; a++)
          eachField([&](uint32_t bit, const char *name, auto field, auto wanted) {
            // This field did not change, so the request repeats its current value and the manager
            // learns that the caller named it explicitly.
            if (args[a].Name == name && !(req.RequestMode & bit)) {
              req.RequestMode |= bit;
              req.*wanted = w->*field;
            }
          });
        int result;
        // YES and DONE end the talks. NO empties the reply, so without an almost procedure the
        // next request is empty too and the loop stops. Any other answer carries a
        // counter-proposal, which the almost procedure may turn into a new request and which is
        // otherwise asked for as it stands.
        do {
          result = _Xy_RequestGeometry(w, &req, &reply, &windowless);
          if (result == XyGeometryYES || result == XyGeometryDONE)
            break;
          if (result == XyGeometryNO)
            reply.RequestMode = 0;
          if (XyAlmostProc almost = _XySlot(cls->SetValuesAlmost))
            almost(old, w, &req, &reply);
          else
            req = reply;
        } while (req.RequestMode != 0);
        // Compared with the old size, so a change of position alone calls no resize. After DONE
        // the resize is not repeated here, as that answer means the manager has carried out the
        // change itself.
        if ((w->Width != old->Width || w->Height != old->Height) && result != XyGeometryDONE) {
          _Xy_CallResize(w, 0x18);
          resized = true;
        }
      }
    }
    if (redraw) {
      // A class procedure can ask for a resize through its flags; `resized` prevents a second one
      // after the geometry step.
      if (flags & XYUPDATE_RESIZE && !resized)
        _Xy_CallResize(w, 0x18);
      if (XyIsWidget(w) && w->WindowType & XYWINDOW_DRAWN) {
        // A widget that is not realized yet or is being destroyed is not drawn.
        if (flags & XYUPDATE_REDRAW && XyWidget_Realized(w) && !_XyBeingDestroyed(w))
          if (XyRedrawProc draw = _XySlot(cls->Redraw))
            draw(w, nullptr);
      } else if (flags & XYUPDATE_REDRAW && !windowless) {
        // A widget with no drawn window of its own appears in that of an ancestor, so the ancestor
        // is redrawn, unless the geometry request has set `windowless`.
        XyWidget *ancestor = _XyWindowedAncestor(w);
        if (ancestor && XyWidget_Realized(ancestor) && !_XyBeingDestroyed(ancestor))
          if (XyRedrawProc draw = _XySlot(_XyClassOf(ancestor)->Redraw))
            draw(ancestor, nullptr);
      }
    }
  } else if (XyIsRectObj(w) && geometry) {
    // Updates are off, so no geometry is negotiated. A size change from 100 to 180 is noted as a
    // preferred width of 180 and the widget goes back to 100. Position and border changes are put
    // back without a note, and so is the size when there is no constraint record. The record has
    // to begin with XyConstraintHead for this to work.
    if (w->Constraints) {
      XyConstraintHead *head = (XyConstraintHead *)w->Constraints;
      if (w->Width != old->Width)
        head->PreferredWidth = (int32_t)w->Width;
      if (w->Height != old->Height)
        head->PreferredHeight = (int32_t)w->Height;
    }
    w->X = old->X;
    w->Y = old->Y;
    w->Width = old->Width;
    w->Height = old->Height;
    w->BorderWidth = old->BorderWidth;
  }
  XyAppUnlock(app);
}

void Xy_SetValues(XyWidget *widget, XyArg *args, uint32_t count)
{
  _Xy_SetValues(widget, args, count, 1, 1);
}

void Xy_SetValuesVa(XyWidget *widget, ...)
{
  if (!widget)
    return;
  // _Xy_SetValues locks the application again, so this lock too must allow nesting.
  XyAppLock(widget->App);
  std::vector<XyArg> args;
  va_list list;
  va_start(list, widget);
  // The list ends at a null name. Each value is read as a 64-bit word, so callers have to pass
  // that width; a plain int would not match what va_arg reads.
  while (const char *name = va_arg(list, const char *))
    args.push_back({name, va_arg(list, uint64_t)});
  va_end(list);
  if (!args.empty())
    _Xy_SetValues(widget, args.data(), (uint32_t)args.size(), 1, 1);
  XyAppUnlock(widget->App);
}

void _Xy_CopyToArg(const void *source, uint64_t *value, uint32_t size)
{
  // The argument's word holds the destination address, so there is no way to check its room here:
  // the caller must provide `size` bytes. A null destination is reported and nothing is written.
  if (!*value) {
    _Warn(nullptr, XY_MESSAGE_ERROR, "invalidGetValues", "xtGetValues", "_Xy_CopyToArg", __LINE__,
          "NULL ArgVal in Xy_GetValues");
    return;
  }
  memcpy((void *)*value, source, size);
}

void _CallGetValuesHook(XyWidgetClassRec *cls, XyWidget *widget, XyArg *args, uint32_t count)
{
  // Superclass hooks go first, so a class can replace what an inherited hook has written.
  if (cls->SuperClass)
    _CallGetValuesHook(cls->SuperClass, widget, args, count);
  if (XyGetValuesHookProc hook = _XySlot(cls->GetValuesHook))
    hook(widget, args, count);
}

void *_XyGetTranslationValue(XyWidget *widget);

// Copies each named resource out; a translation table is only remembered
// (the last one named wins), and skipped in constraint records.
static void _GetFrom(char *base, const XyResource *list, int32_t n, XyArg *args, int32_t count,
                     bool constraint, XyArg **translationArg)
{
  for (int32_t a = 0; a < count; a++)
    for (int32_t i = 0; i < n; i++) {
      if (list[i].Name != args[a].Name)
        continue;
      if (list[i].Representation == XyR(TranslationTable)) {
        // The table does not come from the field at this offset; Xy_GetValues fetches it through
        // _XyGetTranslationValue afterwards.
        if (!constraint)
          *translationArg = &args[a];
      } else if (list[i].Representation == XyR(Callback)) {
        // The field holds the toolkit's internal list, so the caller receives a pointer to the
        // array of records instead of the field's bytes.
        XyCallbackRec *array = _XyGetCallbackList((XyCallbackList **)(base + list[i].Offset));
        _Xy_CopyToArg(&array, &args[a].Value, sizeof array);
      } else {
        _Xy_CopyToArg(base + list[i].Offset, &args[a].Value, list[i].Size);
      }
      break;
    }
}

void Xy_GetValues(XyWidget *w, XyArg *args, int32_t count)
{
  // Tested before anything else, so a call with no arguments does not touch the widget.
  if (count == 0)
    return;
  if (!args) {
    _Warn(w ? w->App : nullptr, XY_MESSAGE_ERROR, "invalidArgCount", "Xy_GetValues",
          "Xy_GetValues", __LINE__, "Argument count > 0 on NULL argument list in Xy_GetValues");
    return;
  }
  XyApp *app = w->App;
  XyAppLock(app);
  XyWidgetClassRec *cls = _XyClassOf(w);
  XyArg *translation = nullptr;
  XyProcessLock();
  _GetFrom((char *)w, cls->Resources, cls->NumResources, args, count, false, &translation);
  if (translation && XyIsWidget(w)) {
    void *table = _XyGetTranslationValue(w);
    _Xy_CopyToArg(&table, &translation->Value, sizeof table);
  }
  // Runs after the widget's own list, so for a name found in both, the constraint value is the one
  // that remains.
  if (_IsConstraintChild(w) && w->Constraints) {
    XyConstraintClassPart *part = _XyConstraintOf(_XyClassOf(w->Parent));
    _GetFrom((char *)w->Constraints, part->ConstraintResources, part->NumConstraintResources,
             args, count, true, &translation);
  }
  XyProcessUnlock();
  // The hooks run last, with the process lock released but the application still locked, and can
  // supply names that no list contains.
  _CallGetValuesHook(cls, w, args, (uint32_t)count);
  XyAppUnlock(app);
}

// Variable lists.

void _NestedListCount(XyTypedArg *nested, int *total, int *typed)
{
  // Counts the entries at the ends of the nesting, not the markers: two plain entries, one typed,
  // and a marker leading to two more plain ones give a total of 5 with 1 typed. The counters are
  // added to, so the first caller has to set them to zero.
  for (; nested && nested->Name; nested++) {
    if (YStr_Equal(nested->Name, XyVaNestedList)) {
      _NestedListCount((XyTypedArg *)nested->Value, total, typed);
    } else {
      (*total)++;
      if (nested->Type)
        (*typed)++;
    }
  }
}

void _XyCountVaList(va_list list, int *total, int *typed)
{
  *total = *typed = 0;
  // This uses up the list. To read the same arguments again, for instance with
  // _XyVaToTypedArgList, the caller needs a fresh start or a copy.
  while (const char *name = va_arg(list, const char *)) {
    if (YStr_Equal(name, XyVaTypedArg)) {
      (*total)++;
      (*typed)++;
      (void)va_arg(list, const char *);
      (void)va_arg(list, const char *);
      (void)va_arg(list, uint64_t);
      (void)va_arg(list, int);
    } else if (YStr_Equal(name, XyVaNestedList)) {
      _NestedListCount(va_arg(list, XyTypedArg *), total, typed);
    } else {
      (*total)++;
      (void)va_arg(list, uint64_t);
    }
  }
}

static void _NestedArgtoTypedArg(XyTypedArg *out, int *count, int total, XyTypedArg *nested)
{
  // The count is shared by all levels, so nested entries end up side by side in their order, and
  // `total` bounds the output at every depth.
  for (; nested && nested->Name && *count < total; nested++) {
    if (YStr_Equal(nested->Name, XyVaNestedList))
      _NestedArgtoTypedArg(out, count, total, (XyTypedArg *)nested->Value);
    else
      out[(*count)++] = *nested;
  }
}

void _XyVaToTypedArgList(va_list list, int total, XyTypedArg **args, int *count)
{
  *count = 0;
  *args = total > 0 ? (XyTypedArg *)calloc((size_t)total, sizeof(XyTypedArg)) : nullptr;
  // No total and a failed allocation look the same to the caller: a null array and a count of 0.
  // An array that is returned belongs to the caller.
  if (!*args)
    return;
  while (const char *name = va_arg(list, const char *)) {
    // Once the array is full the rest of the list is left unread, so `total` should come from
    // _XyCountVaList over the same arguments.
    if (*count >= total)
      break;
    if (YStr_Equal(name, XyVaTypedArg)) {
      XyTypedArg &t = (*args)[(*count)++];
      t.Name = va_arg(list, const char *);
      t.Type = va_arg(list, const char *);
      t.Value = va_arg(list, uint64_t);
      t.Size = va_arg(list, int);
    } else if (YStr_Equal(name, XyVaNestedList)) {
      _NestedArgtoTypedArg(*args, count, total, va_arg(list, XyTypedArg *));
    } else {
      (*args)[(*count)++] = {name, nullptr, va_arg(list, uint64_t), 0};
    }
  }
}

// The first resource of the list whose name has that text.
static const XyResource *_NamedByText(const XyResource *list, int32_t n, const char *name)
{
  for (int32_t i = 0; i < n; i++)
    if (YStr_Equal(list[i].Name, name))
      return &list[i];
  return nullptr;
}

// Typed entries at creation: an entry whose type is the resource's own
// representation (by text) is set as given; other types need a conversion.
void _XyApplyTypedArgs(XyWidget *widget, XyTypedArg *args, int count)
{
  XyWidgetClassRec *cls = _XyClassOf(widget);
  for (int i = 0; i < count; i++) {
    // Entries without a type are passed over here; only typed ones are handled.
    if (!args[i].Type)
      continue;
    const XyResource *r = _NamedByText(cls->Resources, cls->NumResources, args[i].Name);
    if (!r) {
      _Warn(widget->App, XY_MESSAGE_WARNING, "unknownType", "_GetTypedArg", "_GetTypedArg",
            __LINE__, "Unable to find type of resource for conversion");
    } else if (YStr_Equal(r->Representation, args[i].Type)) {
      // The resource's own name is used instead of the caller's, because the store behind
      // Xy_SetValues compares pointers and the match above was made by text.
      XyArg arg = {r->Name, args[i].Value};
      Xy_SetValues(widget, &arg, 1);
    } else {
      _Warn(widget->App, XY_MESSAGE_WARNING, "conversionFailed", "_GetTypedArg", "_GetTypedArg",
            __LINE__, "Type conversion (%s to %s) failed for widget '%s'",
            {args[i].Type, r->Representation, widget->Object.Name});
    }
  }
}

// Typed get: the resource read into a buffer and copied when the types
// agree; conversions between representations come with the converters.
void _GetTypedArg(XyWidget *w, XyTypedArg *entry, XyResource *list, int32_t n)
{
  const XyResource *r = _NamedByText(list, n, entry->Name);
  if (!r) {
    _Warn(w->App, XY_MESSAGE_WARNING, "unknownType", "_GetTypedArg", "_GetTypedArg", __LINE__,
          "Unable to find type of resource for conversion");
    return;
  }
  // Sized after the resource, because Xy_GetValues copies the whole field with no knowledge of the
  // room behind the address.
  std::vector<unsigned char> buffer(r->Size);
  XyArg arg = {entry->Name, (uint64_t)buffer.data()};
  Xy_GetValues(w, &arg, 1);
  if (!YStr_Equal(r->Representation, entry->Type)) {
    _Warn(w->App, XY_MESSAGE_WARNING, "conversionFailed", "_GetTypedArg", "_GetTypedArg", __LINE__,
          "Type conversion (%s to %s) failed for widget '%s'",
          {r->Representation, entry->Type, w->Object.Name});
    return;
  }
  // A null destination is passed over without a message.
  if (!entry->Value)
    return;
  // Nothing is copied in part: an 8-byte resource for an entry that announces 4 bytes gives the
  // warning and leaves the destination alone.
  if (entry->Size < (int32_t)r->Size) {
    _Warn(w->App, XY_MESSAGE_WARNING, "insufficientSpace", "_GetTypedArg", "_GetTypedArg",
          __LINE__, "Insufficient space for converted type '%s' in widget '%s'",
          {entry->Type, w->Object.Name});
    return;
  }
  memcpy((void *)entry->Value, buffer.data(), r->Size);
}

// Typed entries are answered at once, while plain ones are collected in `out` and counted in the
// result. A nested list writes behind what is already there, so `out` needs room for all the plain
// entries of every level.
int _GetNestedArg(XyWidget *w, XyTypedArg *nested, XyArg *out, XyResource *list, int32_t n)
{
  int produced = 0;
  for (; nested && nested->Name; nested++) {
    if (YStr_Equal(nested->Name, XyVaNestedList))
      produced += _GetNestedArg(w, (XyTypedArg *)nested->Value, out + produced, list, n);
    else if (nested->Type)
      _GetTypedArg(w, nested, list, n);
    else
      out[produced++] = {nested->Name, nested->Value};
  }
  return produced;
}

void Xy_GetValuesVa(XyWidget *w, ...)
{
  XyApp *app = w && _XyProcessLock ? w->App : nullptr;
  XyAppLock(app);
  va_list list;
  va_start(list, w);
  std::vector<XyArg> plain;
  XyResource *resources = nullptr;
  uint32_t n = 0;
  bool copied = false;
  while (const char *name = va_arg(list, const char *)) {
    if (YStr_Equal(name, XyVaTypedArg) || YStr_Equal(name, XyVaNestedList)) {
      // The list is copied at the first marker and reused for later ones; a call with plain names
      // alone never needs it.
      if (!copied) {
        Xy_GetResourceList(_XyClassOf(w), &resources, &n);
        copied = true;
      }
    }
    if (YStr_Equal(name, XyVaTypedArg)) {
      XyTypedArg t;
      t.Name = va_arg(list, const char *);
      t.Type = va_arg(list, const char *);
      t.Value = va_arg(list, uint64_t);
      t.Size = va_arg(list, int);
      _GetTypedArg(w, &t, resources, (int32_t)n);
    } else if (YStr_Equal(name, XyVaNestedList)) {
      XyTypedArg *nested = va_arg(list, XyTypedArg *);
      int nestedTotal = 0, nestedTyped = 0;
      _NestedListCount(nested, &nestedTotal, &nestedTyped);
      size_t at = plain.size();
      // Room is made for all entries and then cut to the plain ones: a total of 5 with 1 typed
      // grows the vector by 5 and keeps 4. The data pointer is taken after the growth, which may
      // move the storage.
      plain.resize(at + (size_t)nestedTotal);
      plain.resize(at + (size_t)_GetNestedArg(w, nested, plain.data() + at, resources, (int32_t)n));
    } else {
      plain.push_back({name, va_arg(list, uint64_t)});
    }
  }
  va_end(list);
  free(resources);
  // The plain entries are read in one call at the end, so typed destinations are written before
  // them, whatever the order in the list.
  if (!plain.empty())
    Xy_GetValues(w, plain.data(), (int32_t)plain.size());
  XyAppUnlock(app);
}
