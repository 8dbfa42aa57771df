// Moving one part of a bezier or hermite CV (a handle or the point) and
// what that does to the other parts.
#include "TransformOperators.h"
