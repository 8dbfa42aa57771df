// What the whole-file tests share: a scene of the test's, a folder for its
// files, the main panel's application windows made without a display, and
// saves and loads through the module's entry points.
#pragma once

#include "NativeTest.h"
#include "scene/ShaderTest.h"

#include "scene/SplineTest.h"
#include "y3d/Animation.h"
#include "y3d/Basics.h"
#include "y3d/Scene.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/Window.h"
#include "ycore/ObjectList.h"
#include "PrefsSaver.h"

#include <stddef.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace scene_file_test {

using native_test::Bytes;
using native_test::Field;

// A file that can't be opened reads as no bytes, so a test that compares the result sees a
// mismatch and not an error of its own.
inline Bytes ReadFile(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string &path, const Bytes &bytes)
{
  // The stream is a temporary: it is closed, and so flushed, at the end of this statement, and the
  // file can be read back right after the call. What the file held before is cut away on opening.
  std::ofstream(path, std::ios::binary)
      .write((const char *)bytes.data(), (std::streamsize)bytes.size());
}

// The chunks of a file in order, by ID; ":0" marks an empty one.
inline std::vector<std::string> ChunkIDs(const Bytes &file)
{
  std::vector<std::string> ids;
  // A chunk is four bytes of ID, eight of length and then the payload, so the next one begins 12 +
  // length bytes on: from offset 20 a payload of 5 bytes leads to 37. Fewer than 12 bytes at the
  // end make no chunk and are passed over.
  for (size_t at = NATIVEIO_HEADER_SIZE; at + 12 <= file.size();) {
    uint64_t length = 0;
    // The length is stored with its highest byte first: a field that ends in 01 02 after zeros is
    // 0x102, or 258.
    for (int i = 0; i < 8; i++)
      length = length << 8 | file[at + 4 + i];
    ids.push_back(std::string((const char *)&file[at], 4) + (length ? "" : ":0"));
    at += 12 + length;
  }
  return ids;
}

// The payload of the first chunk of the ID.
inline Bytes ChunkPayload(const Bytes &file, const char *id)
{
  // An empty result means either that no chunk has the ID or that the chunk has no payload;
  // ChunkIDs tells the two apart. The stored length is taken as it stands, so the file has to be a
  // well-formed one, such as a save gives.
  for (size_t at = NATIVEIO_HEADER_SIZE; at + 12 <= file.size();) {
    uint64_t length = 0;
    for (int i = 0; i < 8; i++)
      length = length << 8 | file[at + 4 + i];
    if (memcmp(&file[at], id, 4) == 0)
      return Bytes(file.begin() + (long)at + 12, file.begin() + (long)(at + 12 + length));
    at += 12 + length;
  }
  return {};
}

// The object count of a file's OBJS.
inline int64_t ObjectsIn(const Bytes &file)
{
  const Bytes p = ChunkPayload(file, "OBJS");
  // The payload begins with the count in four bytes, highest first: 0, 0, 1, 2 is 258. Without an
  // OBJS chunk the count is 0.
  return p.size() < 4 ? 0 : (int64_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Loads with the apply-settings byte, current as the application's scene.
inline int LoadScene(const Bytes &file, Y3dScene **scene, uint8_t apply = 0,
                     Y3dScene *current = nullptr)
{
  // The pointer behind scene goes both ways. Null on entry asks for a new scene, which the caller
  // then frees; a scene on entry is loaded into and stays the same object. The file's bytes are
  // read in place from memory, so they have to live until the call returns.
  Y3dIOFile io{};
  io.Memory = file.data();
  io.MemorySize = (int64_t)file.size();
  io.Option = apply;
  io.SceneOrData = current;
  return _YLV_SceneLoad(&io, scene);
}

inline int LoadHierarchy(const Bytes &file, Y3dNode **root)
{
  Y3dIOFile io{};
  io.Memory = file.data();
  io.MemorySize = (int64_t)file.size();
  return _YLV_NodeHrcLoad(&io, root);
}

// An animation class of the tests: a speed, a subject it refers to and
// channels that name a target object.
struct Wobble {
  // This has to stay the first member: the tests cast between YObject, Y3dAnimation and Wobble
  // pointers, which holds only while the base lies at offset 0.
  Y3dAnimation Animation;
  float Speed;
  // This is a counted reference that the class's Free gives back, so a test that sets it by hand
  // raises the subject's RefCnt too.
  YObject *Subject;
};

// SetUp puts the fixture's own view classes, preferences and animation class in the place of the
// process-wide ones, and TearDown puts the old state back. Since that state is global, a test that
// changes more of it has to undo this itself.
struct SceneFiles : shader_test::BuiltIns {
  Y3dScene *Scene = nullptr;
  std::string Dir;
  Y3dPanel *Panel = nullptr;
  std::vector<Y3dpWindow *> MainWindows;
  // The test's own reference to each object listed here is given back in TearDown, after the scene
  // is gone. A test may therefore look at these objects even once the scene has let go of them.
  std::vector<YObject *> Held;
  Y3dViewClass **SavedViews = nullptr;
  int64_t SavedViews_Count = 0;
  // The global table of view classes points into this vector from SetUp to TearDown, so it must
  // not be resized in between.
  std::vector<Y3dViewClass *> Views = {
      &Y3dPerspectiveView_class, &Y3dTopView_class,     &Y3dFrontView_class, &Y3dRightView_class,
      &Y3dSchematicsView_class,  &Y3dTextureView_class, &Y3dAnimationView_class};
  PrefsSaver SavedPrefs;
  // The two tables are members and not locals of SetUp, so they stay in place until the class
  // described by them is freed in TearDown.
  YResource WobbleResources[2] = {
      Field("Speed", YRESTYPE_FLOAT32, offsetof(Wobble, Speed)),
      Field("Subject", YRESTYPE_OBJECT, offsetof(Wobble, Subject), &Y3dObject_class.Core),
  };
  YResource ChannelResources[2] = {
      Field("Target", YRESTYPE_OBJECT, offsetof(Y3dAnimationChannel, TargetObject),
            &Y3dObject_class.Core),
      Field("ChangeFlags", YRESTYPE_UINT32, offsetof(Y3dAnimationChannel, ChangeFlags)),
  };
  Y3dAnimationClass *WobbleClass = nullptr;

  void SetUp() override
  {
    BuiltIns::SetUp();
    Y3dAnimationClass d =
        native_test::WobbleDescription(sizeof(Wobble), WobbleResources, ChannelResources);
    // Free looks at Subject, so it has to be null from the start for a wobble that never gets one.
    d.Core.Init = [](YObject *o) {
      ((Wobble *)o)->Speed = 0;
      ((Wobble *)o)->Subject = nullptr;
    };
    d.Core.Free = [](YObject *o) {
      if (YObject *subject = ((Wobble *)o)->Subject)
        _Y_Delete(subject);
      return 0;
    };
    // The description d ends with SetUp, so the tests use the class that the registration returns.
    WobbleClass = Y3dAnimation_ClassRegister(&d);
    // The preferences are kept before the initialisation writes to them, so that TearDown restores
    // what was there before the test.
    SavedPrefs.Save();
    Y3dp_PreferencesInit(0, nullptr);
    SavedViews = Y3dView_Classes;
    SavedViews_Count = Y3dView_Classes_Count;
    Y3dView_Classes = Views.data();
    Y3dView_Classes_Count = (int64_t)Views.size();
    Scene = Y3dScene_New("Scene");
    // mkdtemp writes the folder's final name over the X's, which takes a writable array and not a
    // string literal.
    char dir[] = "/tmp/ylv-scene-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    Dir = dir;
  }
  void TearDown() override
  {
    // Only a test that called Windows has a panel to take out of the application's list.
    if (Panel)
      YLst_ObjectRemoveA((YObject ***)&Y3dp_Panels, &Y3dp_Panels_Count,
                         &Y3dp_Panels_CountAllocated, &Panel->Header);
    // The scene goes before the references in Held. A test that frees the scene itself sets Scene
    // to null, so that it isn't freed a second time here.
    Y3dScene_Free(Scene);
    for (YObject *o : Held)
      _Y_Delete(o);
    Layers(nullptr, 0);
    std::filesystem::remove_all(Dir);
    Y3dView_Classes = SavedViews;
    Y3dView_Classes_Count = SavedViews_Count;
    SavedPrefs.Restore();
    // The class goes after the scene, whose animations are instances of it and need its Free.
    Y3dAnimation_ClassesFree();
    BuiltIns::TearDown();
  }

  // The application's layers become these names (taken over).
  static void Layers(char **names, int64_t count)
  {
    Y3dLayers_Free(&Y3d_Layers, &Y3d_Layers_Count);
    if (count == 0)
      return;
    // The array is copied, the strings are not: a caller may pass a local array, but its strings
    // must come from the heap, as strdup gives them, and are no longer the caller's to free.
    Y3d_Layers = (char **)malloc((size_t)count * sizeof *Y3d_Layers);
    memcpy(Y3d_Layers, names, (size_t)count * sizeof *names);
    Y3d_Layers_Count = count;
  }

  // The main panel with n application windows (no display).
  void Windows(int n)
  {
    Panel = Y3dPanel_New("main");
    for (int i = 0; i < n; i++) {
      Y3dpWindow *w = Y3dpWindow_New(("window" + std::to_string(i)).c_str(), nullptr, nullptr);
      ASSERT_NE(w, nullptr);
      _YLst_ObjectAddA(&Panel->Windows, &Panel->Windows_Count, &Panel->Windows_CountAllocated, 4,
                       &w->Window.Header);
      // The list above leads from the panel to the window; this is the way back from the window to
      // its panel.
      w->Panel = Panel;
      MainWindows.push_back(w);
    }
  }

  // A material of the scene's (the test holds it too).
  Y3dMaterial *Material(const char *name)
  {
    Y3dMaterial *m = shader_test::NewMaterial(Y3dPhongShader_class, false);
    // The name is a heap copy because the caller's string may be short-lived: Boxed passes the
    // characters of a temporary.
    YObject_SetName(&m->Header, strdup(name), 0);
    Held.push_back(&m->Header);
    Y3dScene_MaterialAdd(Scene, m);
    return m;
  }

  // A model holding a box mesh of a material of the scene.
  Y3dModel *Boxed(const char *name)
  {
    Y3dModel *model = scene_test::NewModel(name);
    Held.push_back(&model->Node.Header);
    Y3dMesh *mesh = (Y3dMesh *)scene_test::NewObject(&Y3dMesh_class);
    YObject_SetName(&mesh->VertexGeometry.Geometry.Object.Header, strdup(name), 0);
    scene_test::GiveBox(mesh, scene_test::Box(0, 0, 0, 1, 2, 3));
    Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(mesh);
    // Six quads over the eight corners, wound alike: two faces that share an edge run along it in
    // opposite directions. The edge between 0 and 1 goes from 1 to 0 in the first quad and from 0
    // to 1 in the third.
    for (const std::vector<int32_t> &quad : std::vector<std::vector<int32_t>>{
             {0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}})
      poly_test::SetPolygon(Y3dPolyGroup_AddPolygon(g), g->Base.VertexNodeSize, quad);
    Y3dMaterial *m = Material((std::string(name) + "Paint").c_str());
    g->Material = m;
    // The group's pointer is set directly, so its reference is counted by hand, apart from the one
    // in Held.
    m->Header.RefCnt++;
    Y3dModel_AppendObject(model, &mesh->VertexGeometry.Geometry.Object);
    scene_test::Release(mesh);
    return model;
  }

  // A model of the name holding the object (taken over), under parent.
  Y3dModel *Holding(Y3dNode *parent, const char *name, Y3dObject *object)
  {
    Y3dModel *model = scene_test::NewModel(name);
    Held.push_back(&model->Node.Header);
    if (object) {
      // An object that already has a name keeps it; one without takes the model's, so the light
      // under "Lamp" is called "Lamp" as well.
      if (!object->Header.Name)
        YObject_SetName(&object->Header, strdup(name), 0);
      Y3dModel_AppendObject(model, object);
      // The model holds the object from here on and the caller's reference is gone, so the caller
      // must not release it again.
      scene_test::Release(object);
    }
    if (parent)
      Y3dNode_AddChild(parent, &model->Node);
    return model;
  }

  // A scene of every kind of object: a textured box, a face with a hole,
  // a curve, points with colours, a camera and a light, under one root;
  // a stack of two animations and a global one.
  Y3dNode *Fill()
  {
    Y3dModel *world = Holding(nullptr, "World", nullptr);
    Y3dModel *box = Boxed("Box");
    Y3dNode_AddChild(&world->Node, &box->Node);
    Y3dMaterial *paint = ((Y3dMesh *)box->Objects[0])->PolyGroups[0]->Material;
    Y3d2DTexture *texture = Y3dMaterial_AddTexture(paint);
    texture->FileName = strdup("brick.png");
    // Its mapper, as the loader and the display give one.
    Y3dMesh_TextureMappingUpdate((Y3dMesh *)box->Objects[0], 1);

    auto contour = [](const char *name, std::vector<std::vector<float>> points) {
      Y3dSpline *s = spline_helpers::NewSpline(1, points, true);
      // The count is set by hand to give the test one reference, which the _Y_Delete calls below
      // return once the face has its contours.
      s->Geometry.Object.Header.RefCnt = 1;
      YObject_SetName(&s->Geometry.Object.Header, strdup(name), 0);
      return s;
    };
    Y3dSpline *outline = contour("Outline", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
    Y3dSpline *hole = contour("Hole", {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}});
    Y3dFace *face = (Y3dFace *)scene_test::NewObject(&Y3dFace_class);
    Y3dFace_SetExterior(face, outline);
    Y3dFace_AppendHole(face, hole);
    // The face is tesselated after both contours are in place, so that the hole, a square of side
    // 1 within one of side 4, is taken into account.
    Y3dFace_Tesselate(face);
    _Y_Delete(&outline->Geometry.Object.Header);
    _Y_Delete(&hole->Geometry.Object.Header);
    Holding(&world->Node, "Plate", &face->VertexGeometry.Geometry.Object);

    Y3dSpline *curve = spline_helpers::NewSpline(4, {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}});
    curve->Geometry.Object.Header.RefCnt = 1;
    Holding(&world->Node, "Curve", &curve->Geometry.Object);

    Y3dPointSet *dots = (Y3dPointSet *)scene_test::NewObject(&Y3dPointSet_class);
    Y3dPointSet_PointAttributeAdd(dots, Y3dVtxAttribute_Color, "RGBA", YRESTYPE_UINT8, 4, nullptr);
    uint8_t *points = (uint8_t *)Y3dPointSet_PointsAdd(dots, 3);
    for (int i = 0; i < 3; i++) {
      // Points lie VertexSize bytes apart, which covers position and colour, so the step can't be
      // a fixed size. The colour goes to the offset its attribute states. Point 2 gets the
      // position (2, 0.5, -1) and a red of 80.
      uint8_t *point = points + i * dots->VertexGeometry.VertexSize;
      const float xyz[3] = {(float)i, 0.5f, -1};
      const uint8_t rgba[4] = {(uint8_t)(40 * i), 20, 30, 255};
      memcpy(point, xyz, 12);
      memcpy(point + dots->VertexGeometry.VertexAttributes[2].Offset, rgba, 4);
    }
    Holding(&world->Node, "Dots", &dots->VertexGeometry.Geometry.Object);

    Y3dCamera *eye = (Y3dCamera *)scene_test::NewObject(&Y3dCamera_class);
    eye->FOV = 35;
    Y3dModel *eyeModel = Holding(&world->Node, "Eye", &eye->Object);
    eyeModel->Transform.Translation[2] = 9;
    Y3dLight *lamp = (Y3dLight *)scene_test::NewObject(&Y3dLight_class);
    lamp->SpotAngle = 25;
    Holding(&world->Node, "Lamp", &lamp->Object);
    // The connections are updated once the tree is complete and before the scene gets it.
    Y3dNodeHrc_UpdateConnections(&world->Node);
    Y3dScene_NodeHrcAdd(Scene, &world->Node, 0);

    auto *walk = (Y3dAnimStack *)YObject_New(&Y3dAnimStack_class);
    YObject_SetName(&walk->Header, strdup("Walk"), 0);
    Y3dScene_AnimStackAppend(Scene, walk);
    // The speeds 2 and 3 here and 7 for the global animation all differ, so a mix-up of the three
    // shows after a load.
    for (float speed : {2.0f, 3.0f}) {
      auto *w = (Wobble *)Y3dAnimStack_AnimationAdd(walk, WobbleClass);
      w->Speed = speed;
      Y3dAnimationChannel *c = Y3dAnimation_AddChannel(&w->Animation);
      c->TargetObject = &eye->Object.Header;
      // Both channels target the camera and each counts its own reference, so the loop raises the
      // count by two.
      eye->Object.Header.RefCnt++;
      c->ChangeFlags = 0x31;
    }
    ((Wobble *)Y3dScene_GlobalAnimationAdd(Scene, &WobbleClass->Core, 0))->Speed = 7;
    return &world->Node;
  }

  int SaveTo(Y3dIOSaveFunc save, void *item, const std::string &path)
  {
    Y3dIOFile io{};
    io.Path = path.c_str();
    int rc = 0;
    // The save runs inside Printed, so its result comes out through the captured rc.
    scene_test::Printed([&] { rc = save(&io, item, 0); });
    return rc;
  }
  Bytes SaveBytes(Y3dIOSaveFunc save, void *item)
  {
    // Every call writes the same path, so an earlier save lives on only in the bytes that were
    // returned for it. The check below is an EXPECT because an ASSERT can't be used in a function
    // that returns a value.
    const std::string path = Dir + "/saved.ylv";
    EXPECT_EQ(SaveTo(save, item, path), 0);
    return ReadFile(path);
  }
};

} // namespace scene_file_test
