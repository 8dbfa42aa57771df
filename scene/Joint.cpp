// The "Joint" node component: a bone's orientation matrix, the matrices the
// hierarchy's matrix update multiplies in and keeps, its rotation limits and
// how the bone is drawn.
#include "y3d/Component.h"
#include "y3d/Matrix.h"

#include "ycore/Resource.h"

#include <stddef.h>
#include <string.h>

namespace {

// Describes the joint component through a class record that ties together its defaults, its copy
// function and the table of its named values. _Init gives a new component identity matrices,
// limits of -360 to 360 on each axis and a bone width of 1. _Copy starts from those same defaults
// and then takes over the source's settings, so a setting added to one function usually concerns
// the other and the table too.
void _Init(Y3dNode *, Y3dNodeComponent *component)
{
  Y3dJointNodeComponent *joint = (Y3dJointNodeComponent *)component;
  Y3dMatrix_LoadIdentity(joint->OrientMatrix);
  Y3dMatrix_LoadIdentity(joint->PostRotationMatrix);
  Y3dMatrix_LoadIdentity(joint->PreOrientMatrix);
  joint->XAMin = joint->YAMin = joint->ZAMin = -360.0f;
  joint->XAMax = joint->YAMax = joint->ZAMax = 360.0f;
  joint->Extra[0] = joint->Extra[1] = joint->Extra[2] = 0.0f;
  joint->BoneWidth = 1.0f;
  joint->DrawOver = 1;
}

// The settings are copied; the matrices of the copy are the identity until
// its own hierarchy computes them.
void _Copy(Y3dNode *sourceNode, Y3dNodeComponent *source, Y3dNode *destinationNode,
           Y3dNodeComponent *destination)
{
  // Has to come first: run after the assignments, it would put the defaults back over the copied
  // settings.
  _Init(destinationNode, destination);
  const Y3dJointNodeComponent *s = (const Y3dJointNodeComponent *)source;
  Y3dJointNodeComponent *d = (Y3dJointNodeComponent *)destination;
  (void)sourceNode;
  d->BoneWidth = s->BoneWidth;
  d->DrawOver = s->DrawOver;
  d->XAMin = s->XAMin, d->XAMax = s->XAMax;
  d->YAMin = s->YAMin, d->YAMax = s->YAMax;
  d->ZAMin = s->ZAMin, d->ZAMax = s->ZAMax;
  memcpy(d->Extra, s->Extra, sizeof d->Extra);
}

#define _JOINT(field) (int64_t) offsetof(Y3dJointNodeComponent, field)
// Maps each name to a byte offset within the component. A count of 16 covers the whole matrix, and
// the single values use 0. Extra and the other two matrices have no entry.
YResource _Joint_resources[] = {
  {"Bone width", YRESTYPE_FLOAT32, _JOINT(BoneWidth), 0, 0, 0, 0, nullptr, nullptr},
  {"Draw over", YRESTYPE_BOOLEAN, _JOINT(DrawOver), 0, 0, 0, 0, nullptr, nullptr},
  {"OrientMatrix", YRESTYPE_FLOAT32, _JOINT(OrientMatrix), 0, 16, 0, 0, nullptr, nullptr},
  {"XAMin", YRESTYPE_FLOAT32, _JOINT(XAMin), 0, 0, 0, 0, nullptr, nullptr},
  {"XAMax", YRESTYPE_FLOAT32, _JOINT(XAMax), 0, 0, 0, 0, nullptr, nullptr},
  {"YAMin", YRESTYPE_FLOAT32, _JOINT(YAMin), 0, 0, 0, 0, nullptr, nullptr},
  {"YAMax", YRESTYPE_FLOAT32, _JOINT(YAMax), 0, 0, 0, 0, nullptr, nullptr},
  {"ZAMin", YRESTYPE_FLOAT32, _JOINT(ZAMin), 0, 0, 0, 0, nullptr, nullptr},
  {"ZAMax", YRESTYPE_FLOAT32, _JOINT(ZAMax), 0, 0, 0, 0, nullptr, nullptr},
};
#undef _JOINT

} // namespace

// Constant, so Y3d_Init registers a local copy of it. The number of resources follows from the
// table's size.
const Y3dNodeComponentClass Y3dJointNodeComponent_classdesc = {
  (char *)"Joint", sizeof(Y3dJointNodeComponent), (YClass *)&Y3dNodeComponent_class,
  _Joint_resources, sizeof _Joint_resources / sizeof _Joint_resources[0], nullptr, 0,
  YCLASS_ACTIVE, 0, nullptr, 0, 0, _Init, _Copy, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
  nullptr, 0, nullptr, 0, nullptr, nullptr};
