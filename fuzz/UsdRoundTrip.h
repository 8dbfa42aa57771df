// A USD text load, the save of what it loaded and the load of that save:
// the counts of nodes, polygons and points that a round trip keeps. The
// round-trip fuzz target and the plug-in's tests share it.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "USDIO.h"
#include "y3d.h"

struct UsdCounts {
  int64_t Nodes = 0, Polygons = 0, Points = 0;
  bool operator==(const UsdCounts &) const = default;
};

// The nodes of the scene's hierarchies with the polygons and points of
// their models' meshes; the branches are walked through their links.
inline UsdCounts UsdCounts_Of(const Y3dScene *scene)
{
  UsdCounts counts;
  for (int64_t r = 0; scene && r < scene->RootNodes_Count; r++) {
    const Y3dNode *root = scene->RootNodes[r];
    for (const Y3dNode *node = root; node;) {
      counts.Nodes++;
      if (_Y_IsSubClass(node->Header.Class, &Y3dModel_class)) {
        const auto *model = (const Y3dModel *)node;
        for (int64_t i = 0; i < model->Objects_Count; i++) {
          const Y3dObject *object = model->Objects[i];
          if (!object || object->Header.Class != &Y3dMesh_class.Core)
            continue;
          const auto *mesh = (const Y3dMesh *)object;
          counts.Points += mesh->VertexGeometry.NumOfVertices;
          for (int64_t g = 0; g < mesh->PolyGroups_Count; g++)
            counts.Polygons += mesh->PolyGroups[g] ? mesh->PolyGroups[g]->Polygons_Count : 0;
        }
      }
      if (node->FirstChild) {
        node = node->FirstChild;
        continue;
      }
      while (node != root && !node->NextSibling)
        node = node->Parent;
      node = node == root ? nullptr : node->NextSibling;
    }
  }
  return counts;
}

// USD text into *scene (a new one when it holds null), as the scene module
// loads an open file of the path (which messages name).
inline int32_t UsdText_Load(const void *data, size_t size, Y3dScene **scene,
                            const char *path = nullptr)
{
  if (size == 0)
    return YRES_NO_DATA;
  FILE *file = fmemopen((void *)data, size, "rb");
  if (!file)
    return YRES_NO_MEMORY;
  Y3dIOFile context = {};
  context.Path = path;
  context.File = file;
  context.Reserved = USD_FILE_TEXT;
  const int32_t result = _USD_SceneLoad(&context, scene);
  fclose(file);
  return result;
}

// The text the hierarchy writer makes of the node's branch.
inline int32_t UsdText_SaveBranch(Y3dNode *node, std::string *text)
{
  char *data = nullptr;
  size_t size = 0;
  FILE *file = open_memstream(&data, &size);
  if (!file)
    return YRES_NO_MEMORY;
  const int32_t result = _USD_NodeHrcSave(file, nullptr, nullptr, node);
  fclose(file);
  text->assign(data ? data : "", size);
  free(data);
  return result;
}

// What a round trip of the loaded scene gives: every root hierarchy saved
// and loaded again into one scene. The result is the first failing save's,
// or the first failing load's as -1000 + its result, or 0 with *again the
// counts of the loaded saves.
inline int32_t UsdRoundTrip(const Y3dScene *loaded, UsdCounts *again)
{
  Y3dScene *reread = nullptr;
  int32_t result = 0;
  for (int64_t r = 0; r < loaded->RootNodes_Count && result == 0; r++) {
    std::string text;
    result = UsdText_SaveBranch(loaded->RootNodes[r], &text);
    if (result == 0) {
      const int32_t read = UsdText_Load(text.data(), text.size(), &reread);
      result = read ? -1000 + read : 0;
    }
  }
  *again = UsdCounts_Of(reread);
  Y3dScene_Free(reread);
  return result;
}
