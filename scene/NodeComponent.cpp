// Node components: the class registry, adding, finding, copying and removing
// the components of nodes, and the built-in "Constraint" and
// "OldInterestPoint" classes.
#include "y3d/Component.h"
#include "y3d/Basics.h"
#include "y3d/Node.h"
#include "ComponentList.h"

#include "ycore/List.h"
#include "ycore/ObjectList.h"
#include "ycore/Resource.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"

#include <stddef.h>
#include <stdlib.h>

// Registers component classes and manages the lists of components on nodes. Registration fills a
// record with procs and flags; adding, finding, copying and removing then go through the shared
// y3d_component helpers, which reach a node's array through _List. Components point to their class
// record, so Y3dNodeComponent_ClassesFree sweeps before it frees any record. The two built-in
// classes hold references to other nodes, and the last function turns an old interest point into
// an aim constraint.
static_assert(offsetof(Y3dNodeComponentClass, Init) == offsetof(Y3dObjectComponentClass, Init));
static_assert(offsetof(Y3dNodeComponentClass, Free) == offsetof(Y3dObjectComponentClass, Free));

Y3dNodeComponentClass Y3dNodeComponent_class = {
  (char *)"Y3dNodeComponent", sizeof(Y3dNodeComponent), nullptr, nullptr, 0, nullptr, 0, 0, 0,
  nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0,
  nullptr, 0, nullptr, nullptr};
// Y3dNodeComponent_ClassesFree frees the records as well as this array, so a class pointer kept
// elsewhere is dead after that call.
Y3dNodeComponentClass **Y3dNodeComponent_Classes = nullptr;
int64_t Y3dNodeComponent_Classes_Count = 0;
void (*Y3dNodeComponentClass_GUIFreeFunc)(Y3dNodeComponentClass *cls) = nullptr;

// These are null until published and again after Y3dNodeComponent_ClassesFree, so code that uses
// them has to test them first.
Y3dNodeComponentClass *Y3dAimConstraintNodeComponent_class = nullptr;
Y3dNodeComponentClass *Y3dJointNodeInfo_class = nullptr;
Y3dNodeComponentClass *Y3dIKEffectorNodeInfo_class = nullptr;

namespace {

using y3d_component::AsClass;

// Passes the addresses of the node's array and count, not their values, so that the shared code
// can change the list in place. The result must not outlive the node.
y3d_component::List _List(Y3dNode *node)
{
  return {(Y3dComponent ***)&node->Components, &node->Components_Count,
          "NodeComponent%s {%s} is referenced outside of its Node!",
          "NodeInfo%s {%s} is referenced outside of its Node!", false};
}

bool _IsRegistered(const Y3dNodeComponentClass *cls)
{
  return y3d_component::IsRegistered(Y3dNodeComponent_Classes, Y3dNodeComponent_Classes_Count, cls);
}

} // namespace

// ---- Registry ----

Y3dNodeComponentClass *Y3dNodeComponent_ClassRegister(const Y3dNodeComponentClass *description)
{
  // A name registered again keeps its class data and schematics icons.
  Y3dNodeComponentClass *cls =
      y3d_component::EnterClass(Y3dNodeComponent_Classes, Y3dNodeComponent_Classes_Count,
                                description, &Y3dNodeComponent_class);
  if (!cls)
    return nullptr;
  // The procs come from the description on every call, so registering a name again replaces them
  // and refills what Y3dNodeComponent_ClassDeactivate cleared.
  cls->Init = description->Init;
  cls->Copy = description->Copy;
  cls->Free = description->Free;
  cls->Reserved = description->Reserved;
  cls->Remove = description->Remove;
  cls->Update = description->Update;
  cls->GUI = description->GUI;
  // A description with flags gets 0x8000 added, so 0x3 becomes 0x8003; one with zero gets the
  // default flags.
  cls->ComponentFlags = description->ComponentFlags
                            ? (uint16_t)(description->ComponentFlags + 0x8000)
                            : (uint16_t)Y3DCOMPONENT_DEFAULT_FLAGS;
  cls->Draw1 = description->Draw1;
  cls->Draw1Flags = 0;
  cls->Draw2 = description->Draw2;
  cls->Draw2Flags = 0;
  return cls;
}

Y3dNodeComponentClass *Y3dNodeComponent_ClassByName(const char *name)
{
  return y3d_component::ClassByName(Y3dNodeComponent_Classes, Y3dNodeComponent_Classes_Count, name);
}

// Empties a class without freeing its record, so components that still point to it can read their
// class and just find no procs to call. A null or unregistered pointer is ignored.
void Y3dNodeComponent_ClassDeactivate(Y3dNodeComponentClass *cls)
{
  if (!cls || !_IsRegistered(cls))
    return;
  if (cls->GUI)
    cls->GUI(nullptr, nullptr, nullptr, nullptr, Y3DCOMPONENT_GUI_DEACTIVATE);
  cls->Init = nullptr;
  cls->Copy = nullptr;
  cls->Free = nullptr;
  cls->Reserved = nullptr;
  cls->Remove = nullptr;
  cls->Update = nullptr;
  cls->GUI = nullptr;
  cls->Draw1 = nullptr;
  cls->Draw2 = nullptr;
  cls->ComponentFlags = 0;
  y3d_component::Deactivate(cls);
}

void Y3dNodeComponent_ClassesFree(void)
{
  // Must come before the loop, while the class records still exist.
  y3d_component::SweepOrphans<Y3dNodeComponentClass, Y3dNode>(false, true);
  for (int64_t i = 0; i < Y3dNodeComponent_Classes_Count; i++) {
    Y3dNodeComponentClass *cls = Y3dNodeComponent_Classes[i];
    if (cls->GUI)
      cls->GUI(nullptr, nullptr, nullptr, nullptr, Y3DCOMPONENT_GUI_FREE);
    if (Y3dNodeComponentClass_GUIFreeFunc)
      Y3dNodeComponentClass_GUIFreeFunc(cls);
    Y3d_SchematicsIconsFree((Y3dSchematicsIcons *)cls->SchematicsIcons);
    y3d_component::FreeClass(cls);
  }
  free(Y3dNodeComponent_Classes);
  Y3dNodeComponent_Classes = nullptr;
  Y3dNodeComponent_Classes_Count = 0;
  // The built-in classes' published pointers went with the records.
  Y3dAimConstraintNodeComponent_class = nullptr;
  Y3dJointNodeInfo_class = nullptr;
  Y3dIKEffectorNodeInfo_class = nullptr;
  Y3dBackgroundImageNodeComponent_class = nullptr;
}

// ---- Components on a node ----

Y3dNodeComponent *Y3dNodeComponent_Add(Y3dNode *node, Y3dNodeComponentClass *cls)
{
  if (!node || !cls)
    return nullptr;
  return y3d_component::Add(_List(node), node, cls);
}

// A nonzero create adds a component when none is found. That can fail too, so the result may be
// null either way.
Y3dNodeComponent *Y3dNodeComponent_ByClass(Y3dNode *node, Y3dNodeComponentClass *cls, int create)
{
  if (!node || !cls)
    return nullptr;
  Y3dNodeComponent *found = y3d_component::ByClass(_List(node), AsClass(cls));
  return found || !create ? found : Y3dNodeComponent_Add(node, cls);
}

Y3dNodeComponent *Y3dNodeComponent_BySuperClass(Y3dNode *node, Y3dNodeComponentClass *cls)
{
  if (!node || !cls)
    return nullptr;
  for (int64_t i = 0; i < node->Components_Count; i++)
    if (node->Components[i] && _Y_IsSubClass(node->Components[i]->Header.Class, AsClass(cls)))
      return node->Components[i];
  return nullptr;
}

Y3dNodeComponent *Y3dNodeComponent_AddCopy(Y3dNode *sourceNode, Y3dNode *destinationNode,
                                           Y3dNodeComponent *source)
{
  // Bit 0x1 in the source's own flags permits copying; without it nothing is added.
  if (!source || !destinationNode || !(source->ComponentFlags & 0x1))
    return nullptr;
  Y3dNodeComponentClass *cls = (Y3dNodeComponentClass *)source->Header.Class;
  Y3dNodeComponent *copy = y3d_component::New(AsClass(cls), source->ComponentFlags);
  if (!copy)
    return nullptr;
  copy->Mark = source->Mark;
  // Runs from the root class down, so each class builds on what its superclass has set. A class
  // without Copy falls back to Init: for "Constraint" that part of the copy starts with no
  // affected nodes and the destination as its Owner.
  y3d_component::RootFirst(cls, [&](const Y3dNodeComponentClass &c) {
    if (c.Copy)
      c.Copy(sourceNode, source, destinationNode, copy);
    else if (c.Init)
      c.Init(destinationNode, copy);
  });
  return y3d_component::AttachOrDestroy<Y3dNodeComponentClass>(_List(destinationNode),
                                                               destinationNode, copy);
}

// Tells two failures apart: no node gives YRES_NO_DATA, a node but no component gives
// YRES_NOT_FOUND.
int Y3dNodeComponent_Remove(Y3dNode *node, Y3dNodeComponent *component)
{
  if (!node || !component)
    return node ? YRES_NOT_FOUND : YRES_NO_DATA;
  return y3d_component::Remove<Y3dNodeComponentClass>(_List(node), node, component);
}

// Takes components of exactly this class, not of its subclasses. Returns how many went or an error
// code; a failed removal stops the loop, and those removed before it stay removed.
int64_t Y3dNodeComponents_RemoveByClass(Y3dNode *node, Y3dNodeComponentClass *cls)
{
  if (!node || !node->Components)
    return YRES_NO_DATA;
  y3d_component::List list = _List(node);
  int64_t removed = 0;
  // The index stays put after a removal because the next component moves into the freed place.
  // With A, B, B, C and class B, i stays at 1 for both removals and the result is 2.
  for (int64_t i = 0; i < node->Components_Count;) {
    Y3dNodeComponent *component = node->Components[i];
    if (!component || component->Header.Class != AsClass(cls)) {
      i++;
      continue;
    }
    int result = y3d_component::Remove<Y3dNodeComponentClass>(list, node, component);
    if (result != 0)
      return result;
    removed++;
  }
  return removed ? removed : (int64_t)YRES_NOT_FOUND;
}

void Y3dNodeComponents_RemoveAll(Y3dNode *node)
{
  if (node)
    y3d_component::RemoveAll<Y3dNodeComponentClass>(_List(node), node);
}

// ---- "Constraint" and "OldInterestPoint" ----

namespace {

void _Constraint_Init(Y3dNode *node, Y3dNodeComponent *component)
{
  Y3dConstraintNodeComponent *constraint = (Y3dConstraintNodeComponent *)component;
  // A plain back pointer: no reference is taken, so _Constraint_Free just clears it.
  constraint->Owner = node;
  constraint->AffectedNodes = nullptr;
  constraint->AffectedNodes_Count = 0;
  constraint->AffectedNodes_CountAllocated = 0;
  constraint->ConstraintFlags = 0;
}

int _Constraint_Free(Y3dNode *, Y3dNodeComponent *component)
{
  Y3dConstraintNodeComponent *constraint = (Y3dConstraintNodeComponent *)component;
  constraint->Owner = nullptr;
  YLst_ObjectsFreeA((YObject ***)&constraint->AffectedNodes, &constraint->AffectedNodes_Count,
                    &constraint->AffectedNodes_CountAllocated);
  return 0;
}

#define _CONSTRAINT(field) offsetof(Y3dConstraintNodeComponent, field)
// Maps names to fields. AffectedNodes is a dynamic array, so its entry also gives the offset of
// its count; Owner and the allocated size have no entry.
YResource _Constraint_resources[] = {
  {"Flags", YRESTYPE_UINT16, _CONSTRAINT(Head.ComponentFlags), 0, 0, 0, 0, nullptr, nullptr},
  {"ConstraintFlags", YRESTYPE_UINT8, _CONSTRAINT(ConstraintFlags), 0, 0, 0, 0, nullptr, nullptr},
  {"AffectedNodes", YRESTYPE_OBJECT | YRESTYPE_DYNAMIC, _CONSTRAINT(AffectedNodes), 0,
   _CONSTRAINT(AffectedNodes_Count), 0, 0, nullptr, nullptr},
};
#undef _CONSTRAINT

void _OldInterestPoint_Init(Y3dNode *, Y3dNodeComponent *component)
{
  ((Y3dOldInterestPointNodeComponent *)component)->AffectedNode = nullptr;
}

// The component owns one counted reference to AffectedNode and gives it back here.
int _OldInterestPoint_Free(Y3dNode *, Y3dNodeComponent *component)
{
  Y3dOldInterestPointNodeComponent *old = (Y3dOldInterestPointNodeComponent *)component;
  if (old->AffectedNode)
    _Y_Delete(&old->AffectedNode->Header);
  old->AffectedNode = nullptr;
  return 0;
}

YResource _OldInterestPoint_resources[] = {
  {"AffectedNode", YRESTYPE_OBJECT, offsetof(Y3dOldInterestPointNodeComponent, AffectedNode), 0, 0,
   0, 0, nullptr, nullptr},
};

} // namespace

Y3dNodeComponentClass Y3dConstraintNodeComponent_class = {
  (char *)"Constraint", sizeof(Y3dConstraintNodeComponent), AsClass(&Y3dNodeComponent_class),
  _Constraint_resources, sizeof _Constraint_resources / sizeof _Constraint_resources[0], nullptr, 0,
  YCLASS_ACTIVE, 0, nullptr, 0, 0, _Constraint_Init, nullptr, _Constraint_Free, nullptr, nullptr,
  nullptr, nullptr, Y3DCOMPONENT_DEFAULT_FLAGS, nullptr, 0, nullptr, 0, nullptr, nullptr};

// The resource count is a literal 1 and has to be changed by hand if _OldInterestPoint_resources
// grows.
Y3dNodeComponentClass Y3dOldInterestPointNodeComponent_class = {
  (char *)"OldInterestPoint", sizeof(Y3dOldInterestPointNodeComponent),
  AsClass(&Y3dNodeComponent_class), _OldInterestPoint_resources, 1, nullptr, 0, YCLASS_ACTIVE, 0,
  nullptr, 0, 0, _OldInterestPoint_Init, nullptr, _OldInterestPoint_Free, nullptr, nullptr, nullptr,
  nullptr, Y3DCOMPONENT_DEFAULT_FLAGS, nullptr, 0, nullptr, 0, nullptr, nullptr};

// ---- Old scenes ----

void _Y3dNode_ConvertOldInterestPoint(Y3dNode *node)
{
  Y3dOldInterestPointNodeComponent *old = (Y3dOldInterestPointNodeComponent *)
      Y3dNodeComponent_ByClass(node, &Y3dOldInterestPointNodeComponent_class, 0);
  if (!old)
    return;
  Y3dNode *affected = old->AffectedNode;
  if (!affected) {
    // Without a stored target the parent's first child is used. A node with no parent has none,
    // and then the old component is just dropped.
    affected = node->Parent ? node->Parent->FirstChild : nullptr;
    if (!affected) {
      Y3dNodeComponent_Remove(node, &old->Head);
      return;
    }
    // Counted because _OldInterestPoint_Free will give one reference back.
    affected->Header.RefCnt++;
    old->AffectedNode = affected;
  }
  if (Y3dNodeComponentClass *aim = Y3dAimConstraintNodeComponent_class) {
    if (Y3dAimConstraintNodeComponent *own =
            (Y3dAimConstraintNodeComponent *)Y3dNodeComponent_ByClass(node, aim, 0))
      _YLst_ObjectAddA((YObject ***)&own->Constraint.AffectedNodes,
                       &own->Constraint.AffectedNodes_Count,
                       &own->Constraint.AffectedNodes_CountAllocated, 4, &affected->Header);
    Y3dAimConstraintNodeComponent *target =
        (Y3dAimConstraintNodeComponent *)Y3dNodeComponent_ByClass(affected, aim, 1);
    if (target) {
      // Taken before the old aim point is released: if that is this same node, releasing first
      // could drop its last reference.
      node->Header.RefCnt++;
      if (target->AimPointNode)
        _Y_Delete(&target->AimPointNode->Header);
      target->AimPointNode = node;
      target->Constraint.Head.ComponentFlags &= (uint16_t)~(0x8 | 0x10);
      target->Constraint.ConstraintFlags |= 0x2;
    }
  }
  // Must stay last: removing the component releases its reference to the affected node, which is
  // in use up to here.
  Y3dNodeComponent_Remove(node, &old->Head);
}
