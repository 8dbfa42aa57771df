// A constraint class for the transform tests: its update holds the model's
// X scaling at 2, so a test sees an operator notice a constraint that
// changed the scaling.
#ifndef TESTS_APP_SCALINGCONSTRAINT_H
#define TESTS_APP_SCALINGCONSTRAINT_H

#include "y3d/Component.h"
#include "y3d/Node.h"
#include "y3d/Transform.h"

namespace apptest {

inline uint32_t _ScalingConstraintUpdate(Y3dNode *, Y3dNode *node, Y3dNodeComponent *, uint32_t,
                                         uint8_t)
{
  ((Y3dModel *)node)->Transform.Scaling[0] = 2.0f;
  return 0;
}

// The class registered ("TestScalingConstraint"; registering it again keeps
// the same class), or null.
inline Y3dNodeComponentClass *ScalingConstraintClass()
{
  Y3dNodeComponentClass constraint = {};
  constraint.Name = (char *)"TestScalingConstraint";
  constraint.StructSize = sizeof(Y3dConstraintNodeComponent);
  constraint.SuperClass = (YClass *)&Y3dConstraintNodeComponent_class;
  constraint.Update = _ScalingConstraintUpdate;
  return Y3dNodeComponent_ClassRegister(&constraint);
}

} // namespace apptest

#endif
