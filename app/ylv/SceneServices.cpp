// The application's services that the scene and renderer libraries call, in
// their least forms until the parts that own them exist: node copies.
#include "NodeCopy.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/Shader.h"
#include "yapp/Shell.h"
#include "yrender/Accelerator.h"
#include "yrender/RayTrace.h"
#include "yrender/Renderer.h"

Y3dNode *Y3dNode_Copy(Y3dScene *scene, Y3dNode *node, uint16_t copyFlags, uint8_t, uint32_t,
                      uint8_t, uint8_t)
{
  return _Ylv_PlainNodeCopy(scene, node, copyFlags);
}
