// The plain copy of a node that serves until node copying exists: a node of
// the same class with the name (made unique in the scene when asked),
// visibility, transform set and global matrix, sharing the objects. The
// program's node copy is this; the test stand-in records its calls and
// copies with it too.
#pragma once

#include <string.h>

#include "y3d/Node.h"
#include "y3d/SceneQueries.h"

inline Y3dNode *_Ylv_PlainNodeCopy(Y3dScene *scene, Y3dNode *node, uint16_t copyFlags)
{
  Y3dNode *copy = (Y3dNode *)YObject_New(node->Header.Class);
  if (!copy)
    return nullptr;
  const char *name = node->Header.Name ? node->Header.Name : "";
  YObject_SetName(&copy->Header,
                  (copyFlags & Y3DNODECOPY_UNIQUE_NAME) && scene
                      ? Y3dScene_GetUniqueNodeName(scene, name)
                      : strdup(name),
                  0);
  copy->Visible = node->Visible;
  memcpy(copy->GlobalMatrix, node->GlobalMatrix, sizeof copy->GlobalMatrix);
  if (_Y_IsSubClass(node->Header.Class, &Y3dModel_class)) {
    Y3dModel *from = (Y3dModel *)node, *to = (Y3dModel *)copy;
    Y3dTransformSet_Copy(&from->Transform, &to->Transform);
    for (int64_t i = 0; i < from->Objects_Count; i++)
      Y3dModel_AppendObject(to, from->Objects[i]);
  }
  return copy;
}
