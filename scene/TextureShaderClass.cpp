// The registry of 2D-texture shader classes: registration by name (a class
// registered again is refilled in place), deactivation, lookup and instances.
#include "y3d/Texture.h"

#include "ycore/ClassRegistry.h"

#include "ComponentList.h"

#include <stdlib.h>
#include <string.h>

// The array holds pointers to separately allocated records, so the class pointer kept in an
// instance leads to the record itself and not into this array.
Y3d2DTextureShaderClass **Y3d2DTextureShader_Classes = nullptr;
int64_t Y3d2DTextureShader_Classes_Count = 0;

Y3d2DTextureShaderClass *Y3d2DTextureShader_ClassRegister(const Y3d2DTextureShaderClass *templ)
{
  if (!templ)
    return nullptr;
  // The record already registered under this name, or null, goes in beside the template; this is
  // how a repeated registration reaches the existing record.
  auto *record = (Y3d2DTextureShaderClass *)_YCoreClass_Enter(
      &templ->Core, (YClass *)Y3d2DTextureShader_ClassByName(templ->Core.Name),
      sizeof(Y3d2DTextureShaderClass), (void ***)&Y3d2DTextureShader_Classes,
      &Y3d2DTextureShader_Classes_Count, nullptr, 0);
  if (!record)
    return nullptr;
  // Family lies outside the Core part handed over above, so it has to be copied separately, on a
  // repeated registration too.
  memcpy(record->Family, templ->Family, sizeof record->Family);
  return record;
}

void Y3d2DTextureShader_ClassDeactivate(Y3d2DTextureShaderClass *cls)
{
  if (!cls || !y3d_component::IsRegistered(Y3d2DTextureShader_Classes,
                                           Y3d2DTextureShader_Classes_Count, cls))
    return;
  // The record stays in the array, so instances that still point to it can be freed later.
  _YCoreClass_Deactivate(&cls->Core);
  memset(cls->Family, 0, sizeof cls->Family);
}

// Instances must be freed before this runs, because Y3d2DTextureShader_Free reads the class
// through the instance. The name and the record go last, after the core release that still uses
// the record.
void Y3d2DTextureShader_ClassesFree(void)
{
  for (int64_t i = 0; i < Y3d2DTextureShader_Classes_Count; i++) {
    Y3d2DTextureShaderClass *record = Y3d2DTextureShader_Classes[i];
    _YCoreClass_Release(&record->Core);
    free(record->Core.Name);
    free(record);
  }
  free(Y3d2DTextureShader_Classes);
  Y3d2DTextureShader_Classes = nullptr;
  Y3d2DTextureShader_Classes_Count = 0;
}

Y3d2DTextureShaderClass *Y3d2DTextureShader_ClassByName(const char *name)
{
  return y3d_component::ClassByName(Y3d2DTextureShader_Classes, Y3d2DTextureShader_Classes_Count,
                                    name);
}

void *Y3d2DTextureShader_New(Y3d2DTextureShaderClass *cls)
{
  if (!cls || !(cls->Core.Flags & YCLASS_ACTIVE))
    return nullptr;
  // The first word of an instance holds its class, so a StructSize that is zero, negative or too
  // small is raised to the size of one pointer.
  size_t size = cls->Core.StructSize > (int64_t)sizeof(void *) ? (size_t)cls->Core.StructSize
                                                               : sizeof(void *);
  // Init sees zeroed memory with a null class pointer. The pointer is stored only after Init, so
  // nothing Init writes to the first word can replace it.
  void *shader = calloc(1, size);
  if (!shader)
    return nullptr;
  // The slots have the class record's types; the instance is handed over as
  // the object pointer they take.
  if (cls->Core.Init)
    cls->Core.Init((YObject *)shader);
  *(Y3d2DTextureShaderClass **)shader = cls;
  return shader;
}

void Y3d2DTextureShader_Free(void *shader)
{
  if (!shader)
    return;
  // The class's Free slot may release only what the instance owns, since the instance's own memory
  // is freed below.
  auto *cls = *(Y3d2DTextureShaderClass **)shader;
  if (cls && cls->Core.Free)
    cls->Core.Free((YObject *)shader);
  free(shader);
}
