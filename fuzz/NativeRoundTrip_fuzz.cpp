// The native writers behind the readers: whatever loads as a scene or as a
// hierarchy is saved into memory and loaded again, and the second load must
// succeed with as many nodes, polygons and points as the first.
#include "NativeIO.h"

#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

namespace {

struct _Counts {
  int64_t Nodes = 0, Polygons = 0, Points = 0;
  bool operator==(const _Counts &o) const
  {
    return Nodes == o.Nodes && Polygons == o.Polygons && Points == o.Points;
  }
};

// The nodes of the hierarchies and the polygons and points of their meshes,
// walked with a stack of our own: files hold deep hierarchies.
_Counts _Count(Y3dNode *const *roots, int64_t count)
{
  _Counts c;
  std::vector<Y3dNode *> stack(roots, roots + (roots ? count : 0));
  while (!stack.empty()) {
    Y3dNode *node = stack.back();
    stack.pop_back();
    if (!node)
      continue;
    c.Nodes++;
    if (_Y_IsSubClass(node->Header.Class, &Y3dModel_class)) {
      const Y3dModel *model = (const Y3dModel *)node;
      for (int64_t i = 0; i < model->Objects_Count; i++) {
        const Y3dObject *object = model->Objects[i];
        if (!object || !_Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core))
          continue;
        const Y3dMesh *mesh = (const Y3dMesh *)object;
        c.Points += mesh->VertexGeometry.NumOfVertices;
        for (int64_t g = 0; g < mesh->PolyGroups_Count; g++)
          if (mesh->PolyGroups[g])
            c.Polygons += mesh->PolyGroups[g]->Polygons_Count;
      }
    }
    for (Y3dNode *child = node->FirstChild; child; child = child->NextSibling)
      stack.push_back(child);
  }
  return c;
}

// Saves the item with the save function into memory; the bytes or none.
std::vector<uint8_t> _Save(Y3dIOSaveFunc save, void *item)
{
  char *bytes = nullptr;
  size_t size = 0;
  FILE *memory = open_memstream(&bytes, &size);
  if (!memory)
    return {};
  Y3dIOFile io{};
  io.Path = "roundtrip.ylv";
  io.File = memory;
  const int rc = save(&io, item, 0);
  fclose(memory);
  std::vector<uint8_t> saved;
  if (rc == 0)
    saved.assign((uint8_t *)bytes, (uint8_t *)bytes + size);
  free(bytes);
  if (rc != 0)
    abort(); // a save into memory has no reason to fail
  return saved;
}

Y3dIOFile _Memory(const uint8_t *data, size_t size)
{
  Y3dIOFile io{};
  io.Memory = data;
  io.MemorySize = (int64_t)size;
  return io;
}

void _SceneTrip(const uint8_t *data, size_t size)
{
  Y3dIOFile io = _Memory(data, size);
  Y3dScene *first = nullptr;
  if (_YLV_SceneLoad(&io, &first) != 0)
    return;
  const _Counts read = _Count(first->RootNodes, first->RootNodes_Count);
  const std::vector<uint8_t> saved = _Save(_YLV_SceneSave, first);
  Y3dScene_Free(first);
  Y3dIOFile again = _Memory(saved.data(), saved.size());
  Y3dScene *second = nullptr;
  if (_YLV_SceneLoad(&again, &second) != 0)
    abort(); // the reader refuses what the writer wrote
  const _Counts reread = _Count(second->RootNodes, second->RootNodes_Count);
  Y3dScene_Free(second);
  if (!(read == reread))
    abort();
}

void _HierarchyTrip(const uint8_t *data, size_t size)
{
  Y3dIOFile io = _Memory(data, size);
  Y3dNode *first = nullptr;
  if (_YLV_NodeHrcLoad(&io, &first) != 0)
    return;
  const _Counts read = _Count(&first, 1);
  const std::vector<uint8_t> saved = _Save(_YLV_NodeHrcSave, first);
  Y3dNodeHrc_Free(first);
  _Y_Delete(&first->Header);
  Y3dIOFile again = _Memory(saved.data(), saved.size());
  Y3dNode *second = nullptr;
  if (_YLV_NodeHrcLoad(&again, &second) != 0)
    abort();
  const _Counts reread = _Count(&second, 1);
  Y3dNodeHrc_Free(second);
  _Y_Delete(&second->Header);
  if (!(read == reread))
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  _SceneTrip(data, size);
  _HierarchyTrip(data, size);
  return 0;
}
