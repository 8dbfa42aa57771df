// What the subdivision step and the displacement mapping share: the debug
// line of the plug-in, the component of a mesh and the displacement test.
#pragma once

#include "Subdivision.h"

#include "ycore/Log.h"

// A debug line in the plug-in's "%s() %s:%d" form.
#define SUBD_DIAG(colour, ...)                                                                  \
  _Y_Diag(__func__, "Surface/SubdivisionSurface", __LINE__, colour, __VA_ARGS__)

// The mesh's subdivision component, found by the class of another one; null
// without a mesh or one.
SubdivisionComponent *_Subdivision_ComponentOf(Y3dObject *mesh, const SubdivisionComponent *like);

// 1 when a texture of the material of a poly group of the mesh (the mesh's
// drawing material for a group without one) has a Displacement_Factor other
// than 0; a NaN factor counts as other than 0.
int _Subdivision_HasDisplacement(Y3dMesh *mesh);

// The name of a mesh for debug lines.
const char *_Subdivision_Name(const Y3dMesh *mesh);
