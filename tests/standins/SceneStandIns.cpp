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

// The application's box outline: what was asked is recorded.
void Y3dBBox_VisualizeWithMeshEdges(const float boxMin[4], const float boxMax[4], Y3dMesh *mesh,
                                    const char *)
{
  SceneStandIns.BoxOutlines.push_back(
      {mesh, {boxMin[0], boxMin[1], boxMin[2]}, {boxMax[0], boxMax[1], boxMax[2]}});
}

// The application's transform change flags of a branch: the flags the tests
// set; the branches asked about are recorded.
uint32_t Y3dNodeHrc_GetTransformChangeFlagsByObjects(Y3dNode *node)
{
  SceneStandIns.TransformFlagNodes.push_back(node);
  return SceneStandIns.TransformFlags;
}

// The application's node copy, the program's plain one; each call is
// recorded.
Y3dNode *Y3dNode_Copy(Y3dScene *scene, Y3dNode *node, uint16_t copyFlags, uint8_t, uint32_t,
                      uint8_t, uint8_t selectedOnly)
{
  SceneStandIns.NodeCopies.push_back({node, copyFlags, selectedOnly});
  return _Ylv_PlainNodeCopy(scene, node, copyFlags);
}

// The application's change flags of a model's objects: what the tests set.
uint32_t Y3dModel_GetChangeFlagsByObjects(Y3dModel *model)
{
  SceneStandIns.ChangeFlagModels.push_back(model);
  return SceneStandIns.ModelChangeFlags;
}
