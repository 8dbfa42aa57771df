// The area-light tools: three buttons of the "Tool->Light" group that make
// a ready lit mesh, a rectangle above the origin, an inside-out sphere
// around the scene, and a small cap of a sphere on a pivot for the sun.
// Any mesh whose material emits is an area light; the tools build the mesh
// once through an outside component class found by name ("Grid" or
// "Sphere"), drop the component and give the mesh an unlit emitting
// material. Without those classes the tools do nothing.
#include "AreaLights.h"
#include "NamedResource.h"

#include "ycore/Plugin.h"
#include "ycore/Result.h"
#include "xy/App.h"
#include "xy/Deferred.h"
#include "xy/PushButton.h"
#include "y3d/Component.h"
#include "y3d/Material.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "y3d/Shader.h"
#include "y3d/TextureMapper.h"
#include "y3d/VertexNode.h"
#include "yapp/ObjectPanel.h"
#include "yapp/PanelImages.h"
#include "yapp/Prefs.h"
#include "yapp/Schematics.h"
#include "yapp/WindowServices.h"

#include <stdlib.h>
#include <string.h>

#include <iterator>

#define _EXPORT __attribute__((visibility("default")))

namespace {

using namespace arealights;

// The code a tool callback's call data points to on the right button.
constexpr int32_t _RIGHT_BUTTON = 2;
// What the redraw after a new light adds to the model's change flags.
constexpr uint32_t _REDRAW_NEW_NODE = 0x200;

YPlugin *_Plugin;
XyDPushButton *_ToolBarButtons[16];
int64_t _NumOfToolBarButtons;

// The nine icon images, three per tool (normal, active, armed).
YpImage *_Images[9];
const Y3dpPictureImage _Pictures[] = {
    {&_Images[0], &Image_ALightRectangle}, {&_Images[1], &Image_ALightRectangle_Active},
    {&_Images[2], &Image_ALightRectangle_Armed}, {&_Images[3], &Image_ALightSphereEnv},
    {&_Images[4], &Image_ALightSphereEnv_Active}, {&_Images[5], &Image_ALightSphereEnv_Armed},
    {&_Images[6], &Image_ALightSun}, {&_Images[7], &Image_ALightSun_Active},
    {&_Images[8], &Image_ALightSun_Armed}};

// What the three lights differ in.
struct _Light {
  const char *ClassName;          // the outside component class
  void (*SetUp)(YObject *component);
  const char *ModelName, *MeshName, *MaterialName;
  float Emission;
  int64_t Samples;                // the material's light samples; 0 leaves them
  bool NoShadows;                 // the mesh casts and receives none
  bool Environment;               // a spherical texture mapping for an emission texture
  bool Sun;                       // the model turns on a pivot at the origin
};

void _GridSetUp(YObject *grid)
{
  YObject_NamedResourceSet1f(grid, "UEdgeLength", 1);
  YObject_NamedResourceSet1f(grid, "VEdgeLength", 1);
}

void _SphereSetUp(YObject *sphere)
{
  YObject_NamedResourceSet1f(sphere, "Radius", 100);
  YObject_NamedResourceSet1i(sphere, "USections", 8);
  YObject_NamedResourceSet1i(sphere, "VSections", 6);
}

void _EnvironmentSetUp(YObject *sphere)
{
  _SphereSetUp(sphere);
  _NamedSetOn(sphere, "InsideOut");
}

void _SunSetUp(YObject *sphere)
{
  _SphereSetUp(sphere);
  YObject_NamedResourceSet1f(sphere, "NorthMostLatitude", 90);
  YObject_NamedResourceSet1f(sphere, "SouthMostLatitude", 88);
  _NamedSetCode(sphere, "Origin at", 3);
}

const _Light _Rectangle = {"Grid", _GridSetUp, "ALight", "aLight", "Light", 10, 0,
                           true, false, false};
const _Light _Environment = {"Sphere", _EnvironmentSetUp, "EnvSphere", "EnvSphere", "Env", 1, 256,
                             true, true, false};
const _Light _Sun = {"Sphere", _SunSetUp, "Sun", "Sun", "Sun", 5000, 65536, false, false, true};

void _SetName(YObject *object, const char *name) { YObject_SetName(object, strdup(name), 0); }

// The unattached component released: marked as going, its class's Free
// slot, then what its header owns and the record.
void _DropComponent(Y3dObjectComponent *component)
{
  component->Header.Flags |= YOBJECT_DESTROYING;
  auto *cls = (Y3dObjectComponentClass *)component->Header.Class;
  if (cls && cls->Free)
    cls->Free(nullptr, component);
  free(component->Header.Private);
  if (!(component->Header.Flags & YOBJECT_NAME_BORROWED))
    free(component->Header.Name);
  free(component);
}

// The model placed as the light wants it; the node that goes into the
// scene (the sun's pivot, else the model), null when the pivot can't be made.
Y3dNode *_Place(const _Light &light, Y3dModel *model)
{
  _SetName(&model->Node.Header, light.ModelName);
  Y3dTransformSet &t = model->Transform;
  if (!light.Sun) {
    if (!light.Environment) {
      t.Translation[1] = 2;
      t.Rotation[2] = 180;
    }
    return &model->Node;
  }
  auto *pivot = (Y3dModel *)YObject_New(&Y3dModel_class);
  if (!pivot)
    return nullptr;
  _SetName(&pivot->Node.Header, "SunPivot");
  pivot->Transform.Rotation[0] = 0;
  pivot->Transform.Rotation[1] = -45;
  pivot->Transform.Rotation[2] = 150;
  t.Rotation[2] = 90;
  t.Translation[0] = 200;
  Y3dNode_ConnectChild(&pivot->Node, &model->Node, -1, 0, 0);
  Y3dNodeHrc_UpdateConnections(&pivot->Node);
  return &pivot->Node;
}

// The sphere's texture coordinates for an emission image: a spherical
// mapper of the group, the "Spherical" coordinates it fills, and the
// mapper as the group's one active mapper.
void _SphericalMapping(Y3dMesh *mesh, Y3dPolyGroup *g)
{
  Y3dTextureMapper *mapper = Y3dTextureMapper_New(&Y3dTextureMapperSpherical_class);
  if (!mapper)
    return;
  mapper->Header.RefCnt++;
  // The k-th mapper of the group fills its k-th ST coordinates.
  const int32_t k = (int32_t)g->Base.TextureMappers_Count;
  const int added =
      _YLst_ObjectAdd(&g->Base.TextureMappers, &g->Base.TextureMappers_Count, &mapper->Header)
          ? Y3dPolyGroup_VertexAttributeAdd(g, "Spherical", Y3dVtxAttribute_ST, k, nullptr)
          : YRES_NO_MEMORY;
  if (added == 0 || added == YRES_NOTHING_TO_DO) {
    Y3dPolyGroup_Map2DTextureByMapper(&mesh->VertexGeometry, g, mapper);
    if (auto **refs = (YObject **)calloc(1, sizeof(YObject *))) {
      for (int64_t i = 0; i < g->TextureMapperRefs_Count; i++)
        if (g->TextureMapperRefs[i])
          _Y_Delete(g->TextureMapperRefs[i]);
      free(g->TextureMapperRefs);
      mapper->Header.RefCnt++;
      refs[0] = &mapper->Header;
      g->TextureMapperRefs = refs;
      g->TextureMapperRefs_Count = 1;
    }
  }
  _Y_Delete(&mapper->Header);
}

// The unlit emitting material of the light as the group's material, and
// in the scene's list.
void _Material(const _Light &light, Y3dScene *scene, Y3dPolyGroup *g)
{
  Y3dMaterial *material = Y3dMaterial_New(Y3dUnlitShader_class);
  if (!material)
    return;
  material->Header.RefCnt++;
  _SetName(&material->Header, light.MaterialName);
  if (YObject *shader = material->Shader ? &material->Shader->Header : nullptr) {
    _NamedSetRGB(shader, "Diffuse", 0, 0, 0);
    _NamedSetRGB(shader, "Emission", light.Emission, light.Emission, light.Emission);
  }
  if (light.Samples > 0)
    material->Light.NumOfSamples = light.Samples;
  Y3dMaterial *old = g->Material;
  material->Header.RefCnt++;
  g->Material = material;
  if (old)
    _Y_Delete(&old->Header);
  Y3dScene_MaterialAdd(scene, material);
  _Y_Delete(&material->Header);
}

void _Create(const _Light &light, const void *callData)
{
  Y3dScene *scene = Y3d_Scene;
  Y3dObjectComponentClass *cls = Y3dObjectComponent_ClassByName(light.ClassName);
  if (!scene || !cls || !cls->Update)
    return;
  Y3dObjectComponent *component = Y3dObjectComponent_New(cls);
  if (!component)
    return;
  light.SetUp(&component->Header);
  const uint8_t unique = (Y3dp_Prefs.Duplicate_Flags & 2) ? 1 : 0;
  Y3dModel *model = Y3dModel_CustomObjectNewInit(scene, component, nullptr, nullptr, unique);
  uint32_t changeFlags = 0;
  if (model) {
    if (Y3dNode *top = _Place(light, model)) {
      Y3dNodeHrc_UpdateMatrices(top, 1);
      Y3dScene_NodeHrcAdd(scene, top, Y3DSCENE_ADD_NOTIFY);
    } else {
      _Y_Delete(&model->Node.Header);
      model = nullptr;
    }
  }
  if (model)
    changeFlags = Y3dModel_GetChangeFlagsByObjects(model);
  _DropComponent(component);
  Y3dObject *first = model && model->Objects_Count > 0 ? model->Objects[0] : nullptr;
  if (!first || !_Y_IsSubClass(first->Header.Class, &Y3dMesh_class.Core))
    return;

  auto *mesh = (Y3dMesh *)first;
  _SetName(&first->Header, light.MeshName);
  Y3dSel_NodeSelect(scene, &model->Node, 1, 0);
  Y3dSel_ObjectSelect(scene, first, 0, 0);
  if (light.NoShadows) {
    mesh->VertexGeometry.Geometry.CastsShadows = 0;
    mesh->VertexGeometry.Geometry.ReceivesShadows = 0;
  }
  if (mesh->PolyGroups_Count > 0 && mesh->PolyGroups[0]) {
    Y3dPolyGroup *g = mesh->PolyGroups[0];
    if (light.Environment) {
      _SphericalMapping(mesh, g);
      _SetName(&g->Base.Header, "EnvSpherePG");
    }
    _Material(light, scene, g);
  }
  Y3dNodeHrc_UpdateMaterialInheritance(&model->Node);
  Y3dScene_ObjectsUpdateModelList(scene);
  Y3dScene_LayoutOnSchematics(scene, 1);
  Y3dWindows_RedrawByChangeFlags(scene, changeFlags | _REDRAW_NEW_NODE);
  if (callData && *(const int32_t *)callData == _RIGHT_BUTTON)
    Y3dObject_Edit(first, 0);
}

void _CB_Rectangle(XyWidget *, void *, void *callData) { _Create(_Rectangle, callData); }
void _CB_Sphere(XyWidget *, void *, void *callData) { _Create(_Environment, callData); }
void _CB_Sun(XyWidget *, void *, void *callData) { _Create(_Sun, callData); }

struct _Tool {
  const char *Label, *Tip;
  XyCallbackProc Callback;
};
const _Tool _Tools[] = {
    {"Rectangular area light",
     "Create rectangular area light.\nRight button: dialog box for this tool", _CB_Rectangle},
    {"Environment sphere",
     "Create a sphere area light, to produce a soft ambient light environment.\nYou can also add "
     "an emission texture to it, in the Material editor (image-based lighting = IBL).\nIf you do "
     "that, make sure to choose \"Spherical\" texture mapping, and set the \"Cutoff angle\" to "
     "0.\nRight button: dialog box for this tool",
     _CB_Sphere},
    {"Sun",
     "Create a partial-sphere area light with a pivot at the origin, to simulate the "
     "Sun.\nRight button: dialog box for this tool",
     _CB_Sun},
};

} // namespace

extern "C" {

_EXPORT const char *Y_PluginInfo =
    "Create different types of area lights: environment sphere, rectangular, Sun, etc.\n"
    "YOLVANE-3D can use any Mesh as an area light. These tools are just for simplyfing the "
    "creation of common light types.";

_EXPORT int Y_PluginInit(YPlugin *plugin)
{
  _Plugin = plugin;
  Y3dp_PictureImagesMake(_Pictures, (int64_t)std::size(_Pictures));
  for (size_t i = 0; i < std::size(_Tools); i++) {
    YpImage **icons = &_Images[3 * i];
    XyDPushButton *button =
        XyPushButton_AddImg(Xy_App, "Tool->Light", _Tools[i].Label, 0, nullptr, nullptr, 1,
                            _Tools[i].Tip, _Tools[i].Callback, nullptr, icons[0], icons[1],
                            icons[2], 2);
    if (button && _NumOfToolBarButtons < (int64_t)std::size(_ToolBarButtons))
      _ToolBarButtons[_NumOfToolBarButtons++] = button;
  }
  return 0;
}

_EXPORT int Y_PluginExit(int exiting)
{
  if (!exiting || Xy_GUIFreeOnExit) {
    for (int64_t i = 0; i < _NumOfToolBarButtons; i++)
      XyDWidget_Free(&_ToolBarButtons[i]->Head);
    _NumOfToolBarButtons = 0;
  }
  Y3dp_PictureImagesRelease(_Pictures, (int64_t)std::size(_Pictures));
  _Plugin = nullptr;
  return 0;
}
}
