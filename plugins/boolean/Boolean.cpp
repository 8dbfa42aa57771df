// The "Boolean" plug-in: the component class, its menu entries, the
// creation of a boolean from the selection, the options dialog, the folder
// of the object dialog, the input picks and the reaction to input changes.
#include "Boolean.h"

#include "ComponentFrame.h"

#include "ycore/Resource.h"
#include "yapp/MergePolyGroupsPanel.h"

#include <stddef.h>

namespace {

YcfPlugin _Plugin;

#define _FIELD(name, member, type)                                                                \
  {name, type, (int64_t)offsetof(BooleanComponent, member), 0, 0, 0, 0, nullptr, nullptr}
#define _MERGE(name, member, type)                                                                \
  {name,    type,   (int64_t)(offsetof(BooleanComponent, MergePolyGroups) +                      \
                              offsetof(Y3dMergePolyGroups, member)),                              \
   0,       0,      0,                                                                            \
   0,       nullptr, nullptr}
YResource _Resources[] = {
    _FIELD("Mesh0", Mesh0, YRESTYPE_OBJECT),
    _FIELD("Mesh0Model", Mesh0Model, YRESTYPE_OBJECT),
    _FIELD("Mesh1", Mesh1, YRESTYPE_OBJECT),
    _FIELD("Mesh1Model", Mesh1Model, YRESTYPE_OBJECT),
    _FIELD("Operation", Operation, YRESTYPE_UINT8),
    _FIELD("Check if Mesh0 is closed", CheckIfMesh0IsClosed, YRESTYPE_BOOLEAN),
    _FIELD("Remove unused Vertices", RemoveUnusedVertices, YRESTYPE_BOOLEAN),
    _FIELD("ReactToShapeChange", ReactToShapeChange, YRESTYPE_BOOLEAN),
    _FIELD("ReactToTransformChange", ReactToTransformChange, YRESTYPE_BOOLEAN),
    _MERGE("Merge PolyGroups", Merge, YRESTYPE_BOOLEAN),
    _MERGE("Merge PolyGroups layout ST0", LayoutST0, YRESTYPE_UINT8),
    _MERGE("Merge PolyGroups layout ST0 spacing", SpacingST0, YRESTYPE_FLOAT32),
    _MERGE("Merge PolyGroups layout ST1", LayoutST1, YRESTYPE_UINT8),
    _MERGE("Merge PolyGroups layout ST1 spacing", SpacingST1, YRESTYPE_FLOAT32),
    _MERGE("Merge PolyGroups layout UV", LayoutUV, YRESTYPE_UINT8),
    _MERGE("Merge PolyGroups layout UV spacing", SpacingUV, YRESTYPE_FLOAT32),
    _FIELD("MeshAPolygonsFailed", MeshAPolygonsFailed, YRESTYPE_INT64),
    _FIELD("MeshBPolygonsFailed", MeshBPolygonsFailed, YRESTYPE_INT64),
};
#undef _MERGE
#undef _FIELD

} // namespace

namespace {

void _Init(Y3dObject *, Y3dObjectComponent *component)
{
  auto *b = (BooleanComponent *)component;
  b->Mesh0Model = b->Mesh1Model = nullptr;
  b->Mesh0 = b->Mesh1 = nullptr;
  b->Operation = 0;
  b->Pending = 0;
  b->ReactToShapeChange = 1;
  b->ReactToTransformChange = 1;
  b->CheckIfMesh0IsClosed = 0;
  b->RemoveUnusedVertices = 1;
  b->MeshAPolygonsFailed = b->MeshBPolygonsFailed = 0;
  b->BNewVertices = nullptr;
  b->BNewVertices_Count = b->BNewVertices_CountAllocated = 0;
  Y3dMergePolyGroups_Init(&b->MergePolyGroups);
}

constexpr Y3dObjectComponentClass _Template =
    Ycf_Template("Boolean", sizeof(BooleanComponent), _Resources,
                 sizeof _Resources / sizeof _Resources[0], _Init, nullptr, nullptr, nullptr,
                 nullptr, nullptr);

} // namespace

extern "C" {

__attribute__((visibility("default"))) const char *Y_PluginInfo =
    "Boolean operations\n - Subtract\n - Intersect\n - Union";

__attribute__((visibility("default"))) int Y_PluginInit(YPlugin *plugin)
{
  if (!Ycf_Register(&_Plugin, plugin, &_Template, nullptr, nullptr, nullptr))
    return 0;
  return 0;
}

__attribute__((visibility("default"))) int Y_PluginExit(int exiting)
{
  return Ycf_Exit(&_Plugin, exiting, 0);
}
}
