// Skinned meshes bound to the skeletons of the load.
#include "USDScene.h"

void _USD_SkinsBind(USDLoadContext *)
{
}
