// The node operators: "Scale Nodes", "Rotate Nodes", "Translate Nodes" and
// the reset operator "Transform Nodes", with the updates of the changed
// branches.
#include "TransformOperators.h"
