// Widget classes: one-time class initialisation with inherited slots, the
// inheritance sentinels, the class registry with its depths, the freeing of
// class parts at exit, and the class predicates.
#include <stdlib.h>
#include <string.h>

#include "ycore/Object.h"
#include "Private.h"

XyWidgetClassRec **_Xy_Classes = nullptr;
int64_t _Xy_Classes_Count = 0, _Xy_Classes_CountAllocated = 0;

// The core library's subclass test reads the same record.
static_assert(offsetof(XyWidgetClassRec, SuperClass) == offsetof(YClass, SuperClass));
static_assert(offsetof(XyWidgetClassRec, CoreResources) == offsetof(YClass, Resources));
static_assert(offsetof(XyWidgetClassRec, ClassFlags) == offsetof(YClass, Flags));
static_assert(offsetof(XyWidgetClassRec, CoreObjects_CountAllocated) ==
              offsetof(YClass, Objects_CountAllocated));
// From Init on, the widget record's fields overlay the last three pointers of YClass, so neither
// record can gain or move a field alone.
static_assert(offsetof(XyWidgetClassRec, Init) == sizeof(YClass) - 3 * sizeof(void *));
static_assert(sizeof(XyWidgetClassRec) == 32 * 8);
static_assert(sizeof(XyManagerClassRec) == sizeof(XyWidgetClassRec) + 12 * 8);

namespace {

// Reached only when a sentinel is still in a class slot and gets called, meaning that no
// superclass procedure replaced it.
int _Unresolved(const char *sentinel, const char *name)
{
  return XyApp_Message(nullptr, XY_MESSAGE_ERROR, name, sentinel, sentinel, "Class", __LINE__,
                       "Unresolved inheritance", nullptr, 0);
}

// The kind value of a class from the nearest base class in its chain.
uint16_t _KindOf(XyWidgetClassRec *cls)
{
  // Matches the first seven entries of _Xy_KindClasses by index, so both must keep the same order.
  // Every value contains the bits of the ones after it, except that 0x2F and 0x1F share 0x0F
  // without containing each other.
  static const uint16_t kinds[] = {0xEF, 0x6F, 0x2F, 0x1F, 0x0F, 0x07, 0x03};
  for (XyWidgetClassRec *c = cls; c; c = c->SuperClass)
    for (int i = 0; i < 7; i++)
      if (_Xy_KindClasses[i] && c == _Xy_KindClasses[i])
        return kinds[i];
  return XYCLASS_OBJECT;
}

} // namespace

void XyInheritResize(XyWidget *)
{
  _Unresolved("XyInheritResize", "InvalidFunc");
}

void XyInheritRedraw(XyWidget *, XyEvent *)
{
  _Unresolved("XyInheritRedraw", "InvalidFunc");
}

void XyInheritSetValuesAlmost(XyWidget *, XyWidget *, XyWidgetGeometry *, XyWidgetGeometry *)
{
  _Unresolved("XyInheritSetValuesAlmost", "InvalidFunc");
}

int XyInheritQueryGeometry(XyWidget *, XyWidgetGeometry *, XyWidgetGeometry *)
{
  _Unresolved("XyInheritQueryGeometry", "InvalidFunc");
  return 1;
}

void XyInheritRealize(XyWidget *, void *)
{
  _Unresolved("XyInheritRealize", "InvalidFunc");
}

uint8_t XyInheritAcceptFocus(XyWidget *, uint64_t)
{
  _Unresolved("XyInheritAcceptFocus", "InvalidFunc");
  return 0;
}

// Serves as a marker by its address: _CompositeClassPartInit hands it to _XyInherit together with
// the superclass's procedure for the slot. The body runs only if the marker was left in place.
int XyInheritGeometryManager(XyWidget *, XyWidgetGeometry *, XyWidgetGeometry *)
{
  _Unresolved("XyInheritGeometryManager", "invalidFunc");
  return 1;
}

void XyInheritChangeManaged(XyWidget *)
{
  _Unresolved("XyInheritChangeManaged", "invalidFunc");
}

void XyInheritInsertChild(XyWidget *, int32_t)
{
  _Unresolved("XyInheritInsertChild", "invalidFunc");
}

void XyInheritDeleteChild(XyWidget *)
{
  _Unresolved("XyInheritDeleteChild", "invalidFunc");
}

const char _XyInheritTranslations[] = "_XyInheritTranslations";

void _XyObjectClass_Init(XyWidgetClassRec *cls)
{
  // A non-zero Kind marks a class as initialised, so repeated calls do nothing.
  if (!cls || cls->Kind)
    return;
  uint16_t kind = _KindOf(cls);
  // The superclass goes first because part initialisers copy slots from it, and those must already
  // hold real procedures rather than sentinels.
  if (cls->SuperClass && !cls->SuperClass->Kind)
    _XyObjectClass_Init(cls->SuperClass);
  // ClassPartInit of the chain, root first, each given this class.
  _XyClassChain chain(cls);
  for (size_t n = chain.Count; n-- > 0;)
    if (chain.Classes[n]->ClassPartInit)
      chain.Classes[n]->ClassPartInit(cls);
  // Stored last, so the class counts as uninitialised while its part initialisers run.
  cls->Kind = kind;
}

// Sorts larger depths first. The array holds class pointers, so each argument is a pointer to a
// pointer.
int _ClassDepthCmp(const void *a, const void *b)
{
  const XyWidgetClassRec *x = *(XyWidgetClassRec *const *)a;
  const XyWidgetClassRec *y = *(XyWidgetClassRec *const *)b;
  return (int)y->Depth - (int)x->Depth;
}

// Frees the class parts of every registered class without live instances,
// deepest first: a class's ClassPartFree is called for it and for each of
// its registered subclasses; the class then counts as uninitialised.
void _XyClassesFree(void)
{
  XyProcessLock();
  if (_Xy_Classes_Count > 0)
    qsort(_Xy_Classes, (size_t)_Xy_Classes_Count, sizeof(XyWidgetClassRec *), _ClassDepthCmp);
  for (int64_t i = 0; i < _Xy_Classes_Count; i++) {
    XyWidgetClassRec *t = _Xy_Classes[i];
    // A class part in use would be read by the Free of its last widget.
    if (t->LiveInstances > 0 || !t->Kind)
      continue;
    // For a chain A, B, C with C deepest, C's procedure runs for C, then B's for B and C, then A's
    // for A, B and C. Each subclass part is thus released before the part it builds on.
    if (t->ClassPartFree) {
      t->ClassPartFree(t);
      for (int64_t j = 0; j < _Xy_Classes_Count; j++)
        if (j != i && _Y_IsSubClass((YClass *)_Xy_Classes[j], (YClass *)t))
          t->ClassPartFree(_Xy_Classes[j]);
    }
    // Lets _XyObjectClass_Init set the class up again if it is used later.
    t->Kind = 0;
  }
  // The flag is cleared on skipped classes too, since the registry itself goes away; this must
  // happen before the array is freed.
  for (int64_t i = 0; i < _Xy_Classes_Count; i++)
    _Xy_Classes[i]->ClassFlags &= (uint8_t)~XYCLASS_REGISTERED;
  free(_Xy_Classes);
  _Xy_Classes = nullptr;
  _Xy_Classes_Count = _Xy_Classes_CountAllocated = 0;
  XyProcessUnlock();
}

// Returns 0 when there is no composite parent, which is also the index of a first child, and -1
// when a composite parent does not list the widget.
int32_t XyWidget_GetIndex(XyWidget *widget)
{
  if (!widget || !XyIsComposite(widget->Parent))
    return 0;
  XyCompositePart *composite = &((XyCompositeWidget *)widget->Parent)->Composite;
  for (int64_t i = 0; i < composite->NumChildren; i++)
    if (composite->Children[i] == widget)
      return (int32_t)i;
  return -1;
}

int _XyCheckSubclassFlag(XyWidget *widget, uint16_t kind)
{
  if (!widget)
    return 0;
  XyProcessLock();
  // All bits of the asked kind must be present: a class of kind 0x2F passes a test for 0x0F, but
  // one of 0x1F fails a test for 0x2F. An uninitialised class, with Kind 0, fails every non-zero
  // test.
  int result = (((XyWidgetClassRec *)widget->Object.Class)->Kind & kind) == kind;
  XyProcessUnlock();
  return result;
}

int _XyIsSubclassOf(XyWidget *widget, XyWidgetClassRec *cls, XyWidgetClassRec *stop, uint16_t kind)
{
  // Rejects most mismatches without walking the chain, and also handles a null widget before its
  // class is read below.
  if (!_XyCheckSubclassFlag(widget, kind))
    return 0;
  int result = 0;
  XyProcessLock();
  for (XyWidgetClassRec *c = (XyWidgetClassRec *)widget->Object.Class; c; c = c->SuperClass) {
    // Tested before stop, so a class given as both cls and stop still matches.
    if (c == cls) {
      result = 1;
      break;
    }
    if (c == stop)
      break;
  }
  XyProcessUnlock();
  return result;
}

int XyIsRectObj(XyWidget *widget)
{
  return _XyCheckSubclassFlag(widget, XYCLASS_RECTOBJ);
}

int XyIsWidget(XyWidget *widget)
{
  return _XyCheckSubclassFlag(widget, XYCLASS_CORE);
}

int XyIsComposite(XyWidget *widget)
{
  return _XyCheckSubclassFlag(widget, XYCLASS_COMPOSITE);
}

int XyIsConstraint(XyWidget *widget)
{
  return _XyCheckSubclassFlag(widget, XYCLASS_CONSTRAINT);
}

int XyIsShell(XyWidget *widget)
{
  return _XyCheckSubclassFlag(widget, XYCLASS_SHELL);
}

int XyIsWMShell(XyWidget *widget)
{
  return _XyCheckSubclassFlag(widget, XYCLASS_WMSHELL);
}

int XyIsTopLevelShell(XyWidget *widget)
{
  return _XyCheckSubclassFlag(widget, XYCLASS_TOPLEVEL);
}

XyApp *XyWidget_App(XyWidget *widget)
{
  return widget ? widget->App : nullptr;
}

XyWidget *Xy_Parent(XyWidget *widget)
{
  return widget ? widget->Parent : nullptr;
}
