// The area-light tools loaded from bin/Plugins: the three "Tool->Light"
// buttons with their tips and icons, taken away again by an unload; each
// tool's mesh, unlit emitting material, shadows, transforms and pivot,
// built with the "Grid" and "Sphere" classes of the test plug-in
// lightshapes; nothing made without those classes; a first object that is
// no mesh left in the scene without a redraw; the right button's object
// dialog; and the setters by resource name, through their type table.
#include "pluginhost/PluginHost.h"

#include "plugins/arealights/AreaLights.h"
#include "plugins/arealights/NamedResource.h"

#include "ListedModule.h"
#include "ycore/Object.h"
#include "xy/App.h"
#include "y3d/Component.h"
#include "y3d/Light.h"
#include "y3d/Material.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/Shader.h"
#include "y3d/TextureMapper.h"
#include "y3d/VertexNode.h"
#include "yapp/ObjectPanel.h"
#include "yapp/Prefs.h"
#include "yapp/WindowServices.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <math.h>
#include <stddef.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace arealights_test {

constexpr const char *kPlacement = "Tool->Light";

// The plug-in loaded into a scene of the test's own, its buttons recorded
// on an application of the test's own; the built-in shaders registered.
class AreaLightsPlugin : public testing::Test {
protected:
  pluginhost::Plugin plugin{"AreaLights", "arealights"};
  ListedModule shapes{YLV_TEST_PLUGIN_DIR, "Plugins.list", "Plug-ins", "LightShapes",
                      "lightshapes"};
  XyApp *app = nullptr, *savedApp = nullptr;
  Y3dScene *scene = nullptr, *savedScene = nullptr;
  PrefsSaver savedPrefs;

  void SetUp() override
  {
    static const bool shaders = (Y3d_AddBuiltInShaders(), true);
    (void)shaders;
    Y3dp_PreferencesInit(0, nullptr);
    savedApp = Xy_App;
    Xy_App = app = XyApp_New("arealights-test");
    savedScene = Y3d_Scene;
    Y3d_Scene = scene = Y3dScene_New("AreaLights");
    ASSERT_NE(scene, nullptr);
    pluginhost::RecordItems();
    ASSERT_EQ(plugin.Load(), 0);
    ASSERT_TRUE(plugin.Loaded());
  }
  void TearDown() override
  {
    Y3d_Scene = savedScene;
    Y3dScene_Free(scene);
    shapes.Unload();
    plugin.Unload();
    pluginhost::StopRecordingItems();
    XyApp_Free(app);
    Xy_App = savedApp;
    savedPrefs.Restore();
  }
  void LoadShapes() { ASSERT_EQ(shapes.Load(), 0); }
  static XyDPushButton *Button(const char *label)
  {
    for (XyDWidget *item : pluginhost::RecordedItems())
      if (item->Placement && !strcmp(item->Placement, kPlacement) && item->Name &&
          !strcmp(item->Name, label))
        return (XyDPushButton *)item;
    return nullptr;
  }
  // The tool run as a click with the button (1 left, 2 right) runs it.
  static void Press(const char *label, int32_t code = 1)
  {
    XyDPushButton *b = Button(label);
    ASSERT_NE(b, nullptr) << label;
    b->Callback(nullptr, b->ClientData, &code);
  }
  Y3dNode *LastRoot() const
  {
    return scene->RootNodes_Count > 0 ? scene->RootNodes[scene->RootNodes_Count - 1] : nullptr;
  }
};

const char *Name(const YObject *o) { return o && o->Name ? o->Name : ""; }

const float *Vertex(const Y3dMesh *mesh, int64_t i)
{
  const Y3dVertexGeometry &v = mesh->VertexGeometry;
  return (const float *)((const char *)v.Vertices + i * v.VertexSize);
}

// ---- The buttons ----

TEST_F(AreaLightsPlugin, ThreeLightButtonsWithTheirTipsAndIconsGoneAfterAnUnload)
{
  const YPlugin *record = plugin.Record();
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->Info,
               "Create different types of area lights: environment sphere, rectangular, Sun, "
               "etc.\nYOLVANE-3D can use any Mesh as an area light. These tools are just for "
               "simplyfing the creation of common light types.");
  EXPECT_EQ(record->Name == nullptr || strcmp(record->Name, "AreaLights") == 0, true)
      << "no name of its own: " << record->Name;
  EXPECT_EQ(dlsym(record->Handle, "Y_PluginName"), nullptr);

  struct Expected {
    const char *Label, *Tip, *Icon;
  };
  const Expected buttons[] = {
      {"Rectangular area light",
       "Create rectangular area light.\nRight button: dialog box for this tool",
       "Image_ALightRectangle"},
      {"Environment sphere",
       "Create a sphere area light, to produce a soft ambient light environment.\nYou can also "
       "add an emission texture to it, in the Material editor (image-based lighting = IBL).\nIf "
       "you do that, make sure to choose \"Spherical\" texture mapping, and set the \"Cutoff "
       "angle\" to 0.\nRight button: dialog box for this tool",
       "Image_ALightSphereEnv"},
      {"Sun",
       "Create a partial-sphere area light with a pivot at the origin, to simulate the "
       "Sun.\nRight button: dialog box for this tool",
       "Image_ALightSun"},
  };
  ASSERT_EQ(pluginhost::RecordedItems().size(), 3u);
  EXPECT_EQ(app->DeferredWidgets_Count, 3);
  std::vector<YpImage *> held;
  for (const Expected &e : buttons) {
    SCOPED_TRACE(e.Label);
    XyDPushButton *b = Button(e.Label);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->Tip, e.Tip);
    EXPECT_EQ(b->OptionsButton, 1);
    EXPECT_EQ(b->ImageBlendMode, 2);
    // Each icon and its two tones: exported records of 128 by 128 RGBA
    // pixels, the button's images showing them.
    YpImage *images[3] = {b->Image, b->ActiveImage, b->ArmImage};
    const std::string suffixes[3] = {"", "_Active", "_Armed"};
    const YpCImage *icons[3] = {};
    for (int i = 0; i < 3; i++) {
      const auto *icon = icons[i] =
          (const YpCImage *)dlsym(record->Handle, (e.Icon + suffixes[i]).c_str());
      ASSERT_NE(icon, nullptr) << e.Icon << suffixes[i];
      EXPECT_EQ(icon->Width, 128);
      EXPECT_EQ(icon->Height, 128);
      EXPECT_EQ(icon->Channels, 4);
      EXPECT_EQ(icon->ComponentType, 3);
      ASSERT_NE(images[i], nullptr);
      EXPECT_EQ(images[i]->Width, 128);
      held.push_back(images[i]);
      images[i]->Header.RefCnt++;
    }
    // The tones differ: the active brighter, the armed darker.
    EXPECT_NE(memcmp(icons[0]->Pixels, icons[1]->Pixels, 128 * 128 * 4), 0);
    EXPECT_NE(memcmp(icons[0]->Pixels, icons[2]->Pixels, 128 * 128 * 4), 0);
  }
  // The unload frees the buttons and releases the images: the test's
  // references are the last.
  pluginhost::ForgetRecordedItems();
  ASSERT_EQ(plugin.Unload(), 0);
  EXPECT_EQ(app->DeferredWidgets_Count, 0);
  for (YpImage *image : held) {
    EXPECT_EQ(image->Header.RefCnt, 1);
    _Y_Delete(&image->Header);
  }
}

// ---- The tools ----

// What one tool makes.
struct Light {
  const char *Label;
  const char *Root;               // the node put into the scene
  const char *Model, *Mesh, *Material;
  float Translation[3], Rotation[3];
  float PivotRotation[3];         // of the "SunPivot" root, when the root is one
  float Emission;
  int64_t Samples;
  bool Shadows;
  int64_t Vertices;
};

const Light kLights[] = {
    {"Rectangular area light", "ALight", "ALight", "aLight", "Light", {0, 2, 0}, {0, 0, 180},
     {}, 10, 1600, false, 4},
    // 8 sections around, 6 bands from pole to pole: two poles and 5 rings.
    {"Environment sphere", "EnvSphere", "EnvSphere", "EnvSphere", "Env", {0, 0, 0}, {0, 0, 0},
     {}, 1, 256, false, 2 + 5 * 8},
    // 6 bands from 88 to 90 degrees: 6 rings and the north pole.
    {"Sun", "SunPivot", "Sun", "Sun", "Sun", {200, 0, 0}, {0, 0, 90}, {0, -45, 150}, 5000, 65536,
     true, 6 * 8 + 1},
};

void ExpectColour(const YcColor &c, float value, const char *what)
{
  EXPECT_FLOAT_EQ(c.R, value) << what;
  EXPECT_FLOAT_EQ(c.G, value) << what;
  EXPECT_FLOAT_EQ(c.B, value) << what;
}

TEST_F(AreaLightsPlugin, EachToolMakesItsLitMeshPlacedAndNamed)
{
  LoadShapes();
  for (const Light &l : kLights) {
    SCOPED_TRACE(l.Label);
    const int64_t roots = scene->RootNodes_Count, materials = scene->Materials_Count;
    const int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
    Press(l.Label);
    ASSERT_EQ(scene->RootNodes_Count, roots + 1);
    Y3dNode *root = LastRoot();
    EXPECT_STREQ(Name(&root->Header), l.Root);
    auto *model = (Y3dModel *)root;
    if (strcmp(l.Root, l.Model) != 0) {
      // The pivot at the origin, turned, with the light as its one child.
      auto *pivot = (Y3dModel *)root;
      for (int i = 0; i < 3; i++) {
        EXPECT_FLOAT_EQ(pivot->Transform.Rotation[i], l.PivotRotation[i]) << i;
        EXPECT_FLOAT_EQ(pivot->Transform.Translation[i], 0) << i;
      }
      EXPECT_EQ(pivot->Objects_Count, 0);
      ASSERT_NE(root->FirstChild, nullptr);
      EXPECT_EQ(root->FirstChild->NextSibling, nullptr);
      EXPECT_EQ(root->FirstChild->Parent, root);
      model = (Y3dModel *)root->FirstChild;
    } else {
      EXPECT_EQ(root->FirstChild, nullptr);
    }
    EXPECT_STREQ(Name(&model->Node.Header), l.Model);
    for (int i = 0; i < 3; i++) {
      EXPECT_FLOAT_EQ(model->Transform.Translation[i], l.Translation[i]) << i;
      EXPECT_FLOAT_EQ(model->Transform.Rotation[i], l.Rotation[i]) << i;
    }

    // The mesh of the outside class, built from the values the tool set
    // by name, and no component of that class left on it.
    ASSERT_EQ(model->Objects_Count, 1);
    auto *mesh = (Y3dMesh *)model->Objects[0];
    ASSERT_TRUE(_Y_IsSubClass(mesh->VertexGeometry.Geometry.Object.Header.Class,
                              &Y3dMesh_class.Core));
    EXPECT_STREQ(Name(&mesh->VertexGeometry.Geometry.Object.Header), l.Mesh);
    EXPECT_EQ(mesh->VertexGeometry.Geometry.Object.Components_Count, 0);
    EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, l.Vertices);
    EXPECT_EQ(mesh->VertexGeometry.Geometry.CastsShadows, l.Shadows);
    EXPECT_EQ(mesh->VertexGeometry.Geometry.ReceivesShadows, l.Shadows);
    EXPECT_NE(mesh->VertexGeometry.Geometry.Object.Selection, 0);

    // The unlit material emitting the light, the group's and the scene's.
    ASSERT_GE(mesh->PolyGroups_Count, 1);
    Y3dPolyGroup *g = mesh->PolyGroups[0];
    Y3dMaterial *m = g->Material;
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(Name(&m->Header), l.Material);
    ASSERT_NE(m->Shader, nullptr);
    EXPECT_EQ(m->Shader->Header.Class, &Y3dUnlitShader_class->Core);
    ExpectColour(((Y3dUnlitShader *)m->Shader)->Diffuse, 0, "Diffuse");
    ExpectColour(m->Shader->Emission, l.Emission, "Emission");
    EXPECT_EQ(m->Light.NumOfSamples, l.Samples);
    ASSERT_EQ(scene->Materials_Count, materials + 1);
    EXPECT_EQ(scene->Materials[materials], m);
    EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, redraws + 1);
    EXPECT_TRUE(Y3dWindows_RedrawByChangeFlags_LastFlags & 0x200);
  }
}

// The vertices of the model's mesh in world space.
std::vector<std::array<float, 3>> WorldVertices(Y3dModel *model)
{
  std::vector<std::array<float, 3>> out;
  auto *mesh = (Y3dMesh *)model->Objects[0];
  const float *M = (const float *)model->Node.GlobalMatrix;
  for (int64_t i = 0; i < mesh->VertexGeometry.NumOfVertices; i++) {
    const float *p = Vertex(mesh, i);
    std::array<float, 3> w;
    for (int k = 0; k < 3; k++)
      w[k] = p[0] * M[k] + p[1] * M[4 + k] + p[2] * M[8 + k] + M[12 + k];
    out.push_back(w);
  }
  return out;
}

float Distance(const std::array<float, 3> &a, const float *b)
{
  return hypotf(hypotf(a[0] - b[0], a[1] - b[1]), a[2] - b[2]);
}

// Where the tools' geometry lands in the world: the rectangle of 1 by 1
// two units up, the environment sphere of radius 100 about the origin, the
// sun's small cap 200 units out from its pivot, turned off the X axis.
TEST_F(AreaLightsPlugin, TheLightsStandWhereTheirTransformsPutThem)
{
  LoadShapes();
  const float origin[3] = {0, 0, 0};
  Press("Rectangular area light");
  for (const auto &w : WorldVertices((Y3dModel *)LastRoot())) {
    EXPECT_NEAR(w[1], 2, 1e-5f);
    EXPECT_NEAR(fabsf(w[0]), 0.5f, 1e-5f);
    EXPECT_NEAR(fabsf(w[2]), 0.5f, 1e-5f);
  }
  Press("Environment sphere");
  for (const auto &w : WorldVertices((Y3dModel *)LastRoot()))
    EXPECT_NEAR(Distance(w, origin), 100, 1e-3f);
  Press("Sun");
  auto *sun = (Y3dModel *)LastRoot()->FirstChild;
  ASSERT_NE(sun, nullptr);
  const float *at = (const float *)sun->Node.GlobalMatrix + 12;
  EXPECT_NEAR(hypotf(hypotf(at[0], at[1]), at[2]), 200, 1e-2f);
  EXPECT_LT(fabsf(at[0]), 199) << "the pivot turns the sun off its X axis";
  // The cap's rim has the radius 100 cos 88 degrees about its pole.
  for (const auto &w : WorldVertices(sun))
    EXPECT_LT(Distance(w, at), 3.6f);
}

TEST_F(AreaLightsPlugin, WithoutTheOutsideClassesNothingIsMade)
{
  // Registered before and now unloaded, or never registered: the same.
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    const int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
    for (const Light &l : kLights)
      Press(l.Label);
    EXPECT_EQ(scene->RootNodes_Count, 0);
    EXPECT_EQ(scene->Materials_Count, 0);
    EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, redraws);
    LoadShapes();
    shapes.Unload();
  }
}

// A "Grid" of the test's own whose Update1 makes a lamp, no mesh.
Y3dObject *LampUpdate(Y3dObject *object, Y3dObjectComponent *, uint32_t *, uint32_t *, void *)
{
  return object ? object : (Y3dObject *)YObject_New(&Y3dLight_class.Core);
}

TEST_F(AreaLightsPlugin, AFirstObjectThatIsNoMeshStaysWithoutARedraw)
{
  Y3dObjectComponentClass grid{};
  grid.Name = (char *)"Grid";
  grid.StructSize = sizeof(Y3dObjectComponent);
  grid.Update = LampUpdate;
  Y3dObjectComponentClass *cls = Y3dObjectComponent_ClassRegister(&grid);
  ASSERT_NE(cls, nullptr);
  const int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
  Press("Rectangular area light");
  Y3dObjectComponent_ClassDeactivate(cls);
  ASSERT_EQ(scene->RootNodes_Count, 1);
  auto *model = (Y3dModel *)LastRoot();
  EXPECT_STREQ(Name(&model->Node.Header), "ALight");
  ASSERT_EQ(model->Objects_Count, 1);
  EXPECT_EQ(model->Objects[0]->Header.Class, &Y3dLight_class.Core);
  EXPECT_STRNE(Name(&model->Objects[0]->Header), "aLight") << "only a mesh is named";
  EXPECT_EQ(scene->Materials_Count, 0);
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, redraws);
}

// The object dialog's hook, recording what it was asked to show.
std::vector<Y3dObject *> g_edited;
int RecordEdit(Y3dObjectPanel *, Y3dObject *object, int64_t, Y3dObjectComponentClass *,
               Y3dObjectComponentClass *, uint32_t)
{
  g_edited.push_back(object);
  return 0;
}

TEST_F(AreaLightsPlugin, TheRightButtonOpensTheNewMeshsDialog)
{
  LoadShapes();
  Y3dObjectEditFunc saved = Y3dObject_EditFunc;
  Y3dObject_EditFunc = RecordEdit;
  g_edited.clear();
  for (const Light &l : kLights) {
    SCOPED_TRACE(l.Label);
    Press(l.Label, 1);
    EXPECT_TRUE(g_edited.empty()) << "the left button opens no dialog";
    Press(l.Label, 2);
    ASSERT_EQ(g_edited.size(), 1u);
    Y3dNode *root = LastRoot();
    auto *model = (Y3dModel *)(root->FirstChild ? root->FirstChild : root);
    EXPECT_EQ(g_edited[0], model->Objects[0]);
    g_edited.clear();
  }
  Y3dObject_EditFunc = saved;
}

// The environment sphere's group gets a spherical mapping for an emission
// image: its mapper, the "Spherical" coordinates and the one active mapper.
TEST_F(AreaLightsPlugin, TheEnvironmentSphereIsMappedSpherically)
{
  LoadShapes();
  Press("Environment sphere");
  auto *model = (Y3dModel *)LastRoot();
  ASSERT_NE(model, nullptr);
  Y3dPolyGroup *g = ((Y3dMesh *)model->Objects[0])->PolyGroups[0];
  EXPECT_STREQ(Name(&g->Base.Header), "EnvSpherePG");
  ASSERT_EQ(g->Base.TextureMappers_Count, 1);
  YObject *mapper = g->Base.TextureMappers[0];
  EXPECT_EQ(mapper->Class, &Y3dTextureMapperSpherical_class.Core);
  ASSERT_EQ(g->TextureMapperRefs_Count, 1);
  EXPECT_EQ(g->TextureMapperRefs[0], mapper);
  EXPECT_EQ(mapper->RefCnt, 2) << "the mapper list's and the active list's";
  const YResourceList &attributes = g->Base.VertexNodeAttributes;
  const YResource *st = nullptr;
  for (int64_t i = 0; i < attributes.Count; i++)
    if (attributes.Resources[i].Semantic == Y3dVtxAttribute_ST)
      st = &attributes.Resources[i];
  ASSERT_NE(st, nullptr);
  EXPECT_STREQ(st->Name, "Spherical");
  // The mapping wrote every corner's coordinates within the unit square.
  ASSERT_GT(g->Polygons_Count, 0);
  const Y3dPolygon &p = g->Polygons[0];
  for (int64_t n = 0; n < p.NumOfVertexNodes; n++) {
    const float *c = (const float *)((const char *)p.VertexNodes +
                                     n * g->Base.VertexNodeSize + st->Offset);
    EXPECT_GE(c[0], -1e-4f);
    EXPECT_LE(c[0], 1 + 1e-4f);
    EXPECT_GE(c[1], -1e-4f);
    EXPECT_LE(c[1], 1 + 1e-4f);
  }
}

// ---- Setting resources by name ----

// A record with a field of every type the setters convert to, of a class
// whose superclass has a field of its own and one of a shared name.
struct Fields {
  YObject Header;
  uint8_t Switch;
  int8_t I8;
  uint8_t U8;
  int16_t I16;
  uint16_t U16;
  int32_t I32, Modified;
  uint32_t U32;
  int64_t I64;
  uint64_t U64;
  float F32;
  double F64;
  char Text[8];
  YcColor Colour;
  int32_t Shared, SuperShared, Super;
};

#define _R(name, type, field)                                                                     \
  {name, (uint32_t)(type), (int64_t)offsetof(Fields, field), 0, 0, 0, 0, nullptr, nullptr}
YResource kSuperResources[] = {_R("super", YRESTYPE_INT32, Super),
                               _R("shared", YRESTYPE_INT32, SuperShared)};
YResource kResources[] = {
    _R("bool", YRESTYPE_BOOLEAN, Switch),       _R("int8", YRESTYPE_INT8, I8),
    _R("uint8", YRESTYPE_UINT8, U8),          _R("int16", YRESTYPE_INT16, I16),
    _R("uint16", YRESTYPE_UINT16, U16),       _R("int32", YRESTYPE_INT32, I32),
    _R("uint32", YRESTYPE_UINT32, U32),       _R("int64", YRESTYPE_INT64, I64),
    _R("uint64", YRESTYPE_UINT64, U64),       _R("float", YRESTYPE_FLOAT32, F32),
    _R("double", YRESTYPE_FLOAT64, F64),      _R("text", YRESTYPE_STRING, Text),
    _R("colour", YRESTYPE_COLOR, Colour),     _R("shared", YRESTYPE_INT32, Shared),
    _R("modified", YRESTYPE_INT32 | YRESTYPE_COUNT_FUNC | YRESTYPE_COUNT, Modified)};
#undef _R
YClass kSuperClass = {(char *)"Super", sizeof(Fields), nullptr, kSuperResources, 2};
YClass kClass = {(char *)"Fields", sizeof(Fields), &kSuperClass, kResources,
                 (int64_t)(sizeof kResources / sizeof kResources[0])};

// The record filled with one byte, so that an unchanged field shows.
Fields Blank()
{
  Fields f;
  memset(&f, 0x5A, sizeof f);
  f.Header = {};
  f.Header.Class = &kClass;
  return f;
}

// The bytes of the field named (offset and size), read from the record.
std::vector<uint8_t> Bytes(const Fields &f, const char *name)
{
  static const std::pair<const char *, std::pair<size_t, size_t>> fields[] = {
      {"bool", {offsetof(Fields, Switch), 1}},     {"int8", {offsetof(Fields, I8), 1}},
      {"uint8", {offsetof(Fields, U8), 1}},      {"int16", {offsetof(Fields, I16), 2}},
      {"uint16", {offsetof(Fields, U16), 2}},    {"int32", {offsetof(Fields, I32), 4}},
      {"uint32", {offsetof(Fields, U32), 4}},    {"int64", {offsetof(Fields, I64), 8}},
      {"uint64", {offsetof(Fields, U64), 8}},    {"float", {offsetof(Fields, F32), 4}},
      {"double", {offsetof(Fields, F64), 8}},    {"text", {offsetof(Fields, Text), 8}},
      {"super", {offsetof(Fields, Super), 4}},   {"modified", {offsetof(Fields, Modified), 4}}};
  for (const auto &[n, at] : fields)
    if (!strcmp(n, name))
      return std::vector<uint8_t>((const uint8_t *)&f + at.first,
                                  (const uint8_t *)&f + at.first + at.second);
  return {};
}

template <typename T> std::vector<uint8_t> Of(T value)
{
  std::vector<uint8_t> b(sizeof value);
  memcpy(b.data(), &value, sizeof value);
  return b;
}
const std::vector<uint8_t> kUnchanged1(1, 0x5A), kUnchanged4(4, 0x5A), kUnchanged8(8, 0x5A);

TEST(AreaLightsNamedResource, EachTypeTakesTheValueConvertedAsItsTableSays)
{
  struct Case {
    const char *Name;
    bool Float;                   // Set1f, else Set1i
    double Value;
    std::vector<uint8_t> Stored;
  };
  const Case cases[] = {
      // Integers.
      {"bool", false, 5, Of<uint8_t>(1)},
      {"bool", false, 0, Of<uint8_t>(0)},
      {"int8", false, 0x1FF, Of<int8_t>(-1)},
      {"uint8", false, 300, Of<uint8_t>(44)},
      {"int16", false, 0x12345, Of<int16_t>(0x2345)},
      {"uint16", false, -1, Of<uint16_t>(65535)},
      {"int32", false, -7, Of<int32_t>(-7)},
      {"uint32", false, -1, Of<uint32_t>(0xFFFFFFFFu)},
      // A negative value keeps its sign in a signed 64-bit field (it used
      // to arrive as the unsigned 32-bit number 0xFFFFFFFB).
      {"int64", false, -5, Of<int64_t>(-5)},
      {"uint64", false, -1, Of<uint64_t>(0xFFFFFFFFull)},
      {"float", false, 3, Of<float>(3)},
      {"double", false, -2, Of<double>(-2)},
      {"text", false, 1, kUnchanged8},
      // Floating values: integers truncated, then narrowed to the field.
      {"bool", true, 1, kUnchanged1},
      {"int8", true, 300.7, Of<int8_t>(44)},
      {"uint8", true, -1.5, Of<uint8_t>(255)},
      {"int16", true, 70000.9, Of<int16_t>(4464)},
      {"uint16", true, 65537, Of<uint16_t>(1)},
      {"int32", true, -3.9, Of<int32_t>(-3)},
      {"uint32", true, 3e9, Of<uint32_t>(3000000000u)},
      {"int64", true, -1e10, Of<int64_t>(-10000000000)},
      {"uint64", true, 5e9, Of<uint64_t>(5000000000ull)},
      {"float", true, 0.25, Of<float>(0.25f)},
      {"double", true, 0.1, Of<double>((double)0.1f)},
      {"text", true, 1, kUnchanged8},
      // The superclass's own field, and a type with modifier bits.
      {"super", false, 9, Of<int32_t>(9)},
      {"super", true, 9.5, Of<int32_t>(9)},
      {"modified", false, 11, Of<int32_t>(11)},
      {"modified", true, 12, Of<int32_t>(12)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.Name) + (c.Float ? " f " : " i ") + std::to_string(c.Value));
    Fields f = Blank();
    const Fields before = f;
    if (c.Float)
      arealights::YObject_NamedResourceSet1f(&f.Header, c.Name, (float)c.Value);
    else
      arealights::YObject_NamedResourceSet1i(&f.Header, c.Name, (int32_t)(int64_t)c.Value);
    EXPECT_EQ(Bytes(f, c.Name), c.Stored);
    // No other byte of the record changed.
    Fields restored = f;
    std::vector<uint8_t> old = Bytes(before, c.Name);
    size_t offset = 0;
    for (const YResource &r : kResources)
      if (!strcmp(r.Name, c.Name))
        offset = (size_t)r.Offset;
    for (const YResource &r : kSuperResources)
      if (!strcmp(r.Name, c.Name))
        offset = (size_t)r.Offset;
    memcpy((uint8_t *)&restored + offset, old.data(), old.size());
    EXPECT_EQ(memcmp(&restored, &before, sizeof f), 0);
  }
}

TEST(AreaLightsNamedResource, TheNearestClassWinsAndUnknownNamesChangeNothing)
{
  Fields f = Blank();
  arealights::YObject_NamedResourceSet1i(&f.Header, "shared", 3);
  EXPECT_EQ(f.Shared, 3);
  EXPECT_EQ(Bytes(f, "super"), kUnchanged4);
  EXPECT_EQ(f.SuperShared, 0x5A5A5A5A) << "the superclass's field of the same name";

  const Fields before = Blank();
  for (const char *name : {"missing", "", "Int32"}) {
    Fields g = Blank();
    arealights::YObject_NamedResourceSet1i(&g.Header, name, 1);
    arealights::YObject_NamedResourceSet1f(&g.Header, name, 1);
    EXPECT_EQ(memcmp(&g, &before, sizeof g), 0) << name;
  }
  // Null objects and names are no error.
  arealights::YObject_NamedResourceSet1i(nullptr, "int32", 1);
  arealights::YObject_NamedResourceSet1f(&f.Header, nullptr, 1);
}

// The three values the tools set inline: each only into a resource of its
// own type.
TEST(AreaLightsNamedResource, SwitchesCodesAndColoursGoOnlyIntoTheirTypes)
{
  struct Case {
    const char *Name;
    int Setter;                   // 0 on, 1 code 3, 2 colour
    bool Stored;
  };
  const Case cases[] = {{"bool", 0, true},    {"int32", 0, false}, {"int8", 1, true},
                        {"uint8", 1, false},  {"bool", 1, false},  {"colour", 2, true},
                        {"float", 2, false},  {"missing", 0, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(c.Setter));
    Fields f = Blank();
    const Fields before = f;
    if (c.Setter == 0)
      arealights::_NamedSetOn(&f.Header, c.Name);
    else if (c.Setter == 1)
      arealights::_NamedSetCode(&f.Header, c.Name, 3);
    else
      arealights::_NamedSetRGB(&f.Header, c.Name, 0.25f, 0.5f, 0.75f);
    if (!c.Stored) {
      EXPECT_EQ(memcmp(&f, &before, sizeof f), 0);
      continue;
    }
    if (c.Setter == 0)
      EXPECT_EQ(f.Switch, 1);
    else if (c.Setter == 1)
      EXPECT_EQ(f.I8, 3);
    else {
      EXPECT_FLOAT_EQ(f.Colour.R, 0.25f);
      EXPECT_FLOAT_EQ(f.Colour.G, 0.5f);
      EXPECT_FLOAT_EQ(f.Colour.B, 0.75f);
    }
  }
}

} // namespace arealights_test
