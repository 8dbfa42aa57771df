// Stand-ins for the application's services that the scene and renderer
// libraries call, with the answers the tests set and the calls they read.
#include "standins/SceneStandIns.h"
#include "ylv/NodeCopy.h"

#include "y3d/TextureMapper.h"
#include "yrender/Accelerator.h"
#include "yrender/Rendering.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <math.h>

SceneStandInsState SceneStandIns;

void SceneStandIns_Reset() { SceneStandIns = SceneStandInsState{}; }

// The application's node copy, the program's plain one; each call is
// recorded.
Y3dNode *Y3dNode_Copy(Y3dScene *scene, Y3dNode *node, uint16_t copyFlags, uint8_t, uint32_t,
                      uint8_t, uint8_t selectedOnly)
{
  SceneStandIns.NodeCopies.push_back({node, copyFlags, selectedOnly});
  return _Ylv_PlainNodeCopy(scene, node, copyFlags);
}

