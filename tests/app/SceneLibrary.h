// The scene library freed at the end of a test. Freeing it frees every
// operator class, so the application's own transform and mesh-edit classes are
// let go first, as the program's exit does: no later test in the same process
// then makes operators of classes freed here.
#pragma once

#include "y3d/Library.h"
#include "yapp/MeshEdit.h"
#include "yapp/Transform.h"

namespace apptest {

inline void FreeSceneLibrary()
{
  Y3dp_TransformsExit();
  Y3dp_MeshEditExit();
  Y3d_Free();
}

} // namespace apptest
