// The Composite and Constraint classes: the child list, inherited
// geometry-management slots and the constraint resources.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ycore/List.h"
#include "Private.h"

namespace {

void _CompositeClassPartInit(XyWidgetClassRec *cls)
{
  XyWidgetClassRec *super = cls->SuperClass;
  // Composite supplies its own procedures, and its superclass has no composite part to read from.
  if (cls == &xyCompositeClassRec.Core || !super)
    return;
  XyCompositeClassPart *part = _XyCompositeOf(cls), *from = _XyCompositeOf(super);
  XyProcessLock();
  // One level is enough: _XyObjectClass_Init has already initialised the superclass, so its slots
  // are resolved.
  _XyInherit(part->GeometryManager, XyInheritGeometryManager, from->GeometryManager);
  _XyInherit(part->ChangeManaged, XyInheritChangeManaged, from->ChangeManaged);
  _XyInherit(part->InsertChild, XyInheritInsertChild, from->InsertChild);
  _XyInherit(part->DeleteChild, XyInheritDeleteChild, from->DeleteChild);
  XyProcessUnlock();
}

void _CompositeInit(XyWidget *, XyWidget *widget, XyArg *, uint32_t)
{
  *_XyChildrenOf(widget) = {nullptr, 0, 0};
}

// Frees only the pointer array, not the child widgets in it.
void _CompositeFree(XyWidget *widget)
{
  XyCompositePart *children = _XyChildrenOf(widget);
  free(children->Children);
  *children = {nullptr, 0, 0};
}

// Undoes the flattening: the current list is freed only when flagged as owned, and the class's own
// list, saved by _ConstraintClassPartInit, is put back. Clearing the flag prevents a second free.
void _ConstraintClassPartFree(XyWidgetClassRec *cls)
{
  XyConstraintClassPart *part = _XyConstraintOf(cls);
  if (cls->CoreResFlags & XYCLASS_CONSTRAINTS_OWNED)
    free(part->ConstraintResources);
  cls->CoreResFlags &= (uint16_t)~XYCLASS_CONSTRAINTS_OWNED;
  part->ConstraintResources = (XyResource *)cls->CoreAllResources;
  part->NumConstraintResources = (int32_t)cls->CoreNumOfAllResources;
}

void _ConstraintClassPartInit(XyWidgetClassRec *cls)
{
  XyConstraintClassPart *part = _XyConstraintOf(cls);
  // On the first run the class's own list is saved in the CoreAllResources fields. A later run
  // restores it from there, so that flattening starts from the class's own resources and not from
  // an already flattened list.
  if (cls->CoreResFlags & XYCLASS_OWN_CONSTRAINTS_KEPT) {
    _ConstraintClassPartFree(cls);
  } else {
    cls->CoreAllResources = part->ConstraintResources;
    cls->CoreNumOfAllResources = part->NumConstraintResources;
    cls->CoreResFlags |= XYCLASS_OWN_CONSTRAINTS_KEPT;
  }
  if (part->ConstraintResources)
    _Xy_ResourceListCompile(part->ConstraintResources, part->NumConstraintResources);
  _XyConstraintResourcesFlatten(cls);
}

XyResource _CompositeResources[] = {
  XY_RESOURCE(NumChildren, Count, Int, XyCompositeWidget, Composite.NumChildren, Immediate, 0),
  XY_RESOURCE(Children, List, WidgetList, XyCompositeWidget, Composite.Children, Immediate, 0),
};

} // namespace

// "NumChildren" reads the low 32 bits of the count.
static_assert(offsetof(XyCompositePart, NumChildren) % 8 == 0);

void _WCompositeInsertChild(XyWidget *child, int32_t position)
{
  XyCompositePart *list = _XyChildrenOf(child->Parent);
  // A negative position, or one beyond the current count, appends the child.
  int64_t at = position >= 0 && position <= list->NumChildren ? position : list->NumChildren;
  if (list->NumChildren == list->NumSlots) {
    // Grows by half plus two, so capacity goes 0, 2, 5, 9; the added two makes growth work from an
    // empty list.
    int64_t slots = list->NumChildren + list->NumChildren / 2 + 2;
    XyWidget **grown = (XyWidget **)realloc(list->Children, (size_t)slots * sizeof(XyWidget *));
    // On failure the old array stays in place and the child is not listed.
    if (!grown)
      return;
    list->Children = grown;
    list->NumSlots = slots;
  }
  // Opens a gap at the insert position. The ranges overlap, hence memmove; when appending, nothing
  // is moved.
  memmove(list->Children + at + 1, list->Children + at,
          (size_t)(list->NumChildren - at) * sizeof(XyWidget *));
  list->Children[at] = child;
  list->NumChildren++;
}

void _WCompositeDeleteChild(XyWidget *child)
{
  XyCompositePart *list = _XyChildrenOf(child->Parent);
  int64_t at = YLst_PointerGetIndex((void *const *)list->Children, list->NumChildren, child);
  // A child that is not listed is ignored. The capacity in NumSlots does not change, so the freed
  // slot serves the next insert.
  if (at >= 0)
    YLst_PointerRemoveByIndexNoRealloc((void ***)&list->Children, &list->NumChildren, at);
}

// The starting point for inherited composite slots: subclasses can take the insert and delete
// procedures from here, but GeometryManager and ChangeManaged are null, so a class that needs them
// must supply its own.
XyCompositeClassRec xyCompositeClassRec = {
  .Core = {
    .Name = "Composite",
    .InstanceSize = sizeof(XyCompositeWidget),
    .SuperClass = &xyCoreClassRec,
    .Init = _CompositeInit,
    .Free = _CompositeFree,
    .ClassPartInit = _CompositeClassPartInit,
    .Resources = _CompositeResources,
    .NumResources = (int32_t)(sizeof _CompositeResources / sizeof _CompositeResources[0]),
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .Realize = XyInheritRealize,
  },
  .Composite = {
    .GeometryManager = nullptr,
    .ChangeManaged = nullptr,
    .InsertChild = _WCompositeInsertChild,
    .DeleteChild = _WCompositeDeleteChild,
  },
};

// Its part procedures also run for every subclass, through the chain walk in _XyObjectClass_Init
// and the subclass loop in _XyClassesFree, so they must work on the class passed in and not on
// this record.
XyConstraintClassRec xyConstraintClassRec = {
  .Core = {
    .Name = "Constraint",
    .InstanceSize = sizeof(XyConstraintWidget),
    .SuperClass = &xyCompositeClassRec.Core,
    .ClassPartInit = _ConstraintClassPartInit,
    .ClassPartFree = _ConstraintClassPartFree,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .Realize = XyInheritRealize,
  },
  .Composite = _XyInheritedComposite,
  .Constraint = {
    .ConstraintSize = sizeof(XyConstraintHead),
  },
};

XyWidgetClassRec *XyCompositeWidget_class = &xyCompositeClassRec.Core;
XyWidgetClassRec *XyConstraintWidget_class = &xyConstraintClassRec.Core;
