// What object and node components share: a component list on its owner, the
// destruction of one component and the removal of one or all of them. The
// two families' class records agree up to the Free slot, so the helpers read
// them through the object family's record.
#pragma once

#include "y3d/Component.h"

namespace y3d_component {

// A family's view of an owner's list and its warning texts.
struct List {
  Y3dComponent ***Components;
  int64_t *Count;
  const char *RemoveWarning;      // one component held elsewhere
  const char *RemoveAllWarning;   // the same while all are removed
  bool InstanceLists;             // classes may keep instance lists
};

// Allocates a component of the class with a cleared header, the given
// component flags (the family keeps them at its own place in the class
// record) and mark 128; null when the class is unusable or memory runs out.
Y3dComponent *New(const Y3dObjectComponentClass *cls, uint16_t componentFlags);
// Runs the Init slots from the root class down with (owner, component).
void InitChain(const Y3dObjectComponentClass *cls, void *owner, Y3dComponent *component);
// Appends the component to the owner's list (its reference) and, when the
// class keeps one, to the class's instance list; false when memory runs out.
bool Attach(const List &list, Y3dComponent *component);
// Destroys a component that is no longer in a list.
void Destroy(const List &list, void *owner, Y3dComponent *component);
// 0, -10 without a list, -138 when absent, -79 when held elsewhere.
int Remove(const List &list, void *owner, Y3dComponent *component);
// Destroys every component; one held elsewhere only loses the list's
// reference, with the warning.
void RemoveAll(const List &list, void *owner);

} // namespace y3d_component
