// What the two test 3D-file modules share: the probe of their four-byte
// magic and the models they make.
#ifndef TESTS_PLUGINS_TEST3DFILE_H
#define TESTS_PLUGINS_TEST3DFILE_H

#include "y3d/Component.h"
#include "y3d/IO.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"

#include <stdio.h>
#include <string.h>

namespace test3dfile {

inline bool HasMagic(Y3dIOFile *context, const char *magic)
{
  char head[4] = {};
  const bool is = context->File && fread(head, 1, 4, context->File) == 4 &&
                  memcmp(head, magic, 4) == 0;
  if (context->File)
    rewind(context->File);
  return is;
}

// A model with a mesh "NAME-shape", and a child model of that kind when a
// child name is given. Where the host registered component classes
// "LoadProbe", the model and the mesh get one each.
inline Y3dModel *Model(const char *name, const char *child)
{
  Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  YObject_SetName(&model->Node.Header, strdup(name), 0);
  Y3dObject *mesh = Y3dModel_AddObject(model, &Y3dMesh_class);
  char shape[128];
  snprintf(shape, sizeof shape, "%s-shape", name);
  YObject_SetName(&mesh->Header, strdup(shape), 0);
  if (Y3dNodeComponentClass *cls = Y3dNodeComponent_ClassByName("LoadProbe"))
    Y3dNodeComponent_Add(&model->Node, cls);
  if (Y3dObjectComponentClass *cls = Y3dObjectComponent_ClassByName("LoadProbe"))
    Y3dObjectComponent_Add(mesh, cls);
  if (child && *child) {
    Y3dNode_AddChild(&model->Node, &Model(child, nullptr)->Node);
    Y3dNodeHrc_UpdateConnections(&model->Node);
  }
  return model;
}

} // namespace test3dfile

#endif
