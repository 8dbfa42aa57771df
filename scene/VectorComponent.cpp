// The "VectorTest" object component: the start and end of an arrow that a
// spline draws, with its mode and whether the arrow head is drawn.
#include "y3d/Component.h"

#include "ycore/Resource.h"

#include <stddef.h>

// Gives a new component an arrow from (0, 0, 0) to (1, 1, 1) and copies its eight values one by
// one between objects. The class record at the end ties both functions to a resource table that
// reaches the same fields by byte offset. A field added to the struct therefore needs a default, a
// copy and a table entry.
Y3dObjectComponentClass *Y3d_VectorObjectComponentClass = nullptr;

namespace {

void _Init(Y3dObject *, Y3dObjectComponent *component)
{
  Y3dVectorObjectComponent *v = (Y3dVectorObjectComponent *)component;
  v->X = v->Y = v->Z = 0.0f;
  v->X1 = v->Y1 = v->Z1 = 1.0f;
  v->Mode = 0;
  v->Arrow = 1;
}

void _Copy(Y3dObject *, Y3dObjectComponent *source, Y3dObject *, Y3dObjectComponent *destination)
{
  const Y3dVectorObjectComponent *s = (const Y3dVectorObjectComponent *)source;
  Y3dVectorObjectComponent *d = (Y3dVectorObjectComponent *)destination;
  d->X = s->X, d->Y = s->Y, d->Z = s->Z;
  d->X1 = s->X1, d->Y1 = s->Y1, d->Z1 = s->Z1;
  d->Mode = s->Mode;
  d->Arrow = s->Arrow;
}

// offsetof lets the entries follow the struct when its fields move, but the type given beside each
// name still has to match the field's width.
#define _VECTOR(name, type, field)                                                                \
  {name, type, (int64_t)offsetof(Y3dVectorObjectComponent, field), 0, 0, 0, 0, nullptr, nullptr}
YResource _Vector_resources[] = {
  _VECTOR("X", YRESTYPE_FLOAT32, X),   _VECTOR("Y", YRESTYPE_FLOAT32, Y),
  _VECTOR("Z", YRESTYPE_FLOAT32, Z),   _VECTOR("X1", YRESTYPE_FLOAT32, X1),
  _VECTOR("Y1", YRESTYPE_FLOAT32, Y1), _VECTOR("Z1", YRESTYPE_FLOAT32, Z1),
  _VECTOR("Mode", YRESTYPE_INT8, Mode), _VECTOR("Arrow", YRESTYPE_BOOLEAN, Arrow),
};
#undef _VECTOR

} // namespace

const Y3dObjectComponentClass Y3dVectorObjectComponent_classdesc = {
  (char *)"VectorTest", sizeof(Y3dVectorObjectComponent), (YClass *)&Y3dObjectComponent_class,
  _Vector_resources, sizeof _Vector_resources / sizeof _Vector_resources[0], nullptr, 0,
  YCLASS_ACTIVE, 0, nullptr, 0, 0, _Init, _Copy, nullptr, nullptr, nullptr, nullptr, 0, 0,
  nullptr, nullptr};
