// Stand-ins for the scene library's later parts: the geometry kinds' class
// records and box functions answer from a table the tests fill.
#include "standins/SceneStandIns.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

SceneStandInsState SceneStandIns;

void SceneStandIns_Reset() { SceneStandIns = SceneStandInsState{}; }

// A kind with no slots of its own: the record's size and super class.
#define _KIND(name, record, super)                                                             \
  Y3dObjectClass name##_class = {                                                              \
    {(char *)#name, sizeof(record), &super.Core, nullptr, 0, nullptr, 0, 0, 0, nullptr, 0, 0,   \
     nullptr, nullptr, nullptr},                                                               \
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
_KIND(Y3dFace, Y3dGeometry, Y3dGeometry_class)
#undef _KIND

namespace scene_stand_ins {

int Box(const void *geometry, int kind, Y3dBBox *box)
{
  SceneStandIns.BoxQueries++;
  auto &table = kind == Y3DBBOX_SELECTED ? SceneStandIns.SelectedBoxes : SceneStandIns.Boxes;
  auto found = table.find(geometry);
  if (found == table.end())
    return 0;
  *box = found->second;
  return 1;
}

int TransformedBox(const void *geometry, const float *m, int kind, Y3dBBox *box)
{
  Y3dBBox own;
  if (!Box(geometry, kind, &own))
    return 0;
  Y3dBBox_Transform(&own, m, box);
  return 1;
}

} // namespace scene_stand_ins

using namespace scene_stand_ins;

int Y3dFace_GetBoundingBox(Y3dFace *f, int kind, Y3dBBox *box) { return Box(f, kind, box); }

// The scene's unique names: the name with " 1" after it.
char *Y3dScene_GetUniqueObjectName(Y3dScene *, const char *name)
{
  std::string unique = std::string(name) + " 1";
  return strdup(unique.c_str());
}

// The application's log: kept as lines "level component: message".
void App_Log(int level, const char *component, const char *format, ...)
{
  char message[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  SceneStandIns.AppLog.push_back(std::to_string(level) + " " + (component ? component : "") +
                                 ": " + message);
}

// A model's aim: the distance the tests set.
int Y3dModel_GetAim(Y3dScene *, Y3dModel *model, float target[3], float direction[3],
                    float *distance, float up[3], float *roll)
{
  if (!model)
    return YRES_NO_DATA;
  if (target)
    target[0] = target[1] = target[2] = 0;
  if (direction) {
    direction[0] = direction[1] = 0;
    direction[2] = -1;
  }
  if (distance)
    *distance = SceneStandIns.AimDistance;
  if (up) {
    up[0] = up[2] = 0;
    up[1] = 1;
  }
  if (roll)
    *roll = 0;
  return 0;
}

void Y3d_AimConstraintUpdateMatrices(Y3dModel *, const float *, const float *, const float *,
                                     const float *, int, float)
{
  SceneStandIns.AimUpdates++;
}

void Y3d_AimConstraintUpdate(Y3dScene *, Y3dModel *, const float *, const float *, const float *,
                             float)
{
  SceneStandIns.AimUpdates++;
}

void Y3dObject_CollectMaterials(Y3dNode *, Y3dObject *, Y3dMaterial ***list, int64_t *count,
                                int64_t *allocated)
{
  SceneStandIns.CollectCalls++;
  for (Y3dMaterial *material : SceneStandIns.Materials)
    _YLst_ObjectAddAChk((YObject ***)list, count, allocated, 16, (YObject *)material);
}

// Texture mapping of poly groups: the copies are only recorded.
void Y3dPolyGroup_TextureMappersCopy(const Y3dPolyGroup *, Y3dPolyGroup *)
{
  SceneStandIns.Calls.push_back("Y3dPolyGroup_TextureMappersCopy");
}

void Y3dPolyGroup_TextureMappersCopyToFreehand(const Y3dPolyGroup *, Y3dPolyGroup *)
{
  SceneStandIns.Calls.push_back("Y3dPolyGroup_TextureMappersCopyToFreehand");
}

// An object's drawing material: the one the tests set.
Y3dMaterial *Y3dObject_GetDrawingMaterial(Y3dNode *, Y3dObject *, int)
{
  return SceneStandIns.DrawingMaterial;
}

// The texture mapping and the mesh's vertex normals: the calls are recorded.
int64_t Y3dPolyGroup_TextureMappingUpdate(Y3dVertexGeometry *, Y3dPolyGroup *, int)
{
  SceneStandIns.Calls.push_back("Y3dPolyGroup_TextureMappingUpdate");
  return 0;
}

void Y3dMesh_GenerateVertexNormals(Y3dMesh *)
{
  SceneStandIns.Calls.push_back("Y3dMesh_GenerateVertexNormals");
}

void _Y3dTextureMapper_ClearViewFlags(YObject *mapper, uint8_t bits)
{
  SceneStandIns.MapperViewFlags[mapper] |= bits;
}
