// Reading 3D files into the current scene through the test scene and
// hierarchy modules: the merge with and without delete-all, the hierarchy
// fallback, failures that leave the scene alone, every window's renderers
// marked changed, the default light and the detached window without GL.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/SceneLibrary.h"
#include "ycore/Plugin.h"
#include "ycore/Result.h"
#include "ycore/Undo.h"
#include "y3d/Animation.h"
#include "y3d/Component.h"
#include "y3d/Library.h"
#include "y3d/Light.h"
#include "y3d/Material.h"
#include "y3d/Texture.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/Spline.h"
#include "ycore/SplineServices.h"
#include "yapp/Prefs.h"
#include "yapp/SceneFiles.h"
#include "yapp/Shell.h"
#include "y3d/Change.h"
#include "y3d/SceneQueries.h"
#include "xy/Scale.h"
#include "xy/Shell.h"
#include "xy/Strings.h"
#include "yapp/Panel.h"

#include "StatusPanelTest.h"
#include "app/AppWindowFixture.h"
#include "app/WindowsTest.h"
#include "xy/GL.h"
#include "xy/Traversal.h"
#include "ygl/GPUContext.h"
#include "yapp/Window.h"
#include <GL/glx.h>

namespace read3dfile_test {

namespace fs = std::filesystem;

// Writes small text files into a temporary directory, reads them through Ylv_Read3DFile and
// compares the global Y3d_Scene with what each text asked for. SceneFiles carries the set-up that
// the plain and the GUI fixtures share: Start must come before File and OldScene, and Stop undoes
// it. The tests share process-wide state (the scene, the preferences, the panels and the undo
// stack), so what a test changes there has to be put back. The last fixture reads no file; it
// opens a detached window on a real display and closes it again.
std::vector<std::string> RootNames(const Y3dScene *scene)
{
  std::vector<std::string> names;
  for (int64_t i = 0; i < scene->RootNodes_Count; i++)
    names.push_back(scene->RootNodes[i]->Header.Name ? scene->RootNodes[i]->Header.Name : "");
  return names;
}

// Needs every stack to be named, since the name goes straight into a std::string; RootNames, by
// contrast, turns a null name into an empty string.
std::vector<std::string> StackNames(const Y3dScene *scene)
{
  std::vector<std::string> names;
  for (int64_t i = 0; i < scene->AnimStacks_Count; i++)
    names.push_back(scene->AnimStacks[i]->Header.Name);
  return names;
}

// Materials without a name are passed over, because strcmp needs two real strings.
bool HasMaterial(const Y3dScene *scene, const char *name)
{
  for (int64_t i = 0; i < scene->Materials_Count; i++)
    if (scene->Materials[i]->Header.Name && !strcmp(scene->Materials[i]->Header.Name, name))
      return true;
  return false;
}

// The scene library with a current scene, the two test modules loaded and
// a directory for the files.
struct SceneFiles {
  YPlugin modules[2];
  fs::path dir;
  YlvPrefs savedPrefs;

  void Start()
  {
    // Saved before anything else runs, because a test may change the preferences and Stop writes
    // this copy back for the tests that follow.
    savedPrefs = Ylv_Prefs;
    Y3d_Init();
    Y3d_Scene = Y3dScene_New("default");
    ASSERT_TRUE(Y3d_Scene);
    const char *names[] = {"scene3dio", "hierarchy3dio"};
    for (int i = 0; i < 2; i++) {
      YPlugin_Init(&modules[i], nullptr);
      YPlugin_GetFields(&modules[i], nullptr, "Object", names[i]);
      // A result of 0 is not taken as proof of a loaded module: the handle is asserted as well,
      // and a null one prints the module's own error text. A failed assertion only leaves Start,
      // but as it runs within SetUp, gtest then skips the test body and still calls TearDown.
      ASSERT_EQ(YPlugin_Load(nullptr, 0, &modules[i], YLV_TEST_PLUGIN_DIR, nullptr, nullptr), 0);
      ASSERT_TRUE(modules[i].Handle) << (modules[i].Error ? modules[i].Error : "");
      ASSERT_EQ(modules[i].Init(&modules[i]), 0);
    }
    // The process id keeps test processes that run at the same time apart. Within one process each
    // test gets the same path, which is free again because Stop removes the directory.
    dir = fs::temp_directory_path() / ("read3dfile-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void Stop()
  {
    for (YPlugin &module : modules) {
      YPlugin_Unload(&module, 1);
      YPlugin_Free(&module, 0);
    }
    Y3dScene_Free(Y3d_Scene);
    // The scene pointer is global, so it is cleared at once and nothing that runs later can reach
    // the freed scene through it.
    Y3d_Scene = nullptr;
    apptest::FreeSceneLibrary();
    Ylv_Prefs = savedPrefs;
    fs::remove_all(dir);
  }
  std::string File(const char *name, const std::string &text)
  {
    const std::string path = (dir / name).string();
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is returned. Writing a name again replaces the earlier text, which the loops
    // over cases rely on.
    std::ofstream(path) << text;
    return path;
  }
  // The current scene with a hierarchy "old" and its anim stack "mine".
  void OldScene()
  {
    // Reads with delete-all set, so a call also resets a scene that earlier rounds have filled:
    // whatever was there, one root "old" and one current stack "mine" remain.
    int32_t kind = -1;
    ASSERT_EQ(Ylv_Read3DFile(File("old.tscn", "TSCN\nhrc old\nstack mine current\n").c_str(),
                             &kind, 1, 1),
              0);
    ASSERT_EQ(kind, YLV_READ_SCENE);
  }
};

// A 3D window of the panel whose renderer set holds a renderer of each
// class, the first one current.
Y3dpWindow *AddWindow(Y3dPanel *panel, std::initializer_list<Y3dRendererClass *> classes)
{
  auto *w = (Y3dpWindow *)YObject_New(&Y3dpWindow_class);
  Y3dRendererSet *set = Y3dRendererSet_New();
  // The set is put into the window by hand, so the reference that the window holds on it is
  // counted by hand too.
  set->Header.RefCnt = 1;
  for (Y3dRendererClass *cls : classes) {
    Y3dRenderer *renderer = Y3dRenderer_New(cls);
    _YLst_ObjectAdd((YObject ***)&set->Renderers, &set->Renderers_Count, &renderer->Header);
  }
  // Takes the first renderer without a check, so the list of classes must not be empty.
  set->Current = set->Renderers[0];
  // A new window may come with a renderer set of its own; it is deleted before its pointer is
  // overwritten, or it would be lost.
  if (w->RendererSet)
    _Y_Delete(&w->RendererSet->Header);
  w->RendererSet = set;
  _YLst_ObjectAddA(&panel->Windows, &panel->Windows_Count, &panel->Windows_CountAllocated, 4,
                   &w->Window.Header);
  // The link is needed in both directions: the panel lists the window, and the window names its
  // panel.
  w->Panel = panel;
  return w;
}

class Read3DFile : public ::testing::Test, protected SceneFiles {
protected:
  void SetUp() override { Start(); }
  void TearDown() override { Stop(); }
};

TEST_F(Read3DFile, MergesAScene)
{
  OldScene();
  const std::string path =
      File("new.tscn", "TSCN\nhrc a b\nhrc c\nmaterial brass\nstack s1\nstack s2 current\nglobal\n");
  // The same file is read both ways. With delete-all only its own roots and stacks remain; without
  // it they follow the old ones in file order, so "old" stays ahead of "a" and "c". Child "b" is
  // no root and is missing from both lists.
  struct Case {
    uint8_t deleteAll;
    std::vector<std::string> roots, stacks;
  } cases[] = {
      {1, {"a", "c"}, {"s1", "s2"}},
      {0, {"old", "a", "c"}, {"mine", "s1", "s2"}},
  };
  for (const Case &c : cases) {
    OldScene();
    // Counted after OldScene and before the read, as the file's "global" line adds one animation:
    // the total must be 0 + 1 with delete-all and the earlier count + 1 without.
    const int64_t globals = Y3d_Scene->GlobalAnimations_Count;
    int32_t kind = -1;
    ASSERT_EQ(Ylv_Read3DFile(path.c_str(), &kind, c.deleteAll, 1), 0);
    SCOPED_TRACE(c.deleteAll);
    EXPECT_EQ(kind, YLV_READ_SCENE);
    EXPECT_EQ(RootNames(Y3d_Scene), c.roots);
    EXPECT_EQ(StackNames(Y3d_Scene), c.stacks);
    ASSERT_TRUE(Y3d_Scene->CurrentAnimStack);
    // The file's current stack wins even in the merge, where "mine" was current before the read.
    EXPECT_STREQ(Y3d_Scene->CurrentAnimStack->Header.Name, "s2");
    EXPECT_TRUE(HasMaterial(Y3d_Scene, "brass"));
    EXPECT_EQ(Y3d_Scene->GlobalAnimations_Count, (c.deleteAll ? 0 : globals) + 1);
    EXPECT_STREQ(Y3d_Scene->FileName, path.c_str());
    // The merged hierarchy keeps its child and its objects.
    Y3dNode *a = Y3dScene_NodeByName(Y3d_Scene, "a");
    ASSERT_TRUE(a && a->FirstChild);
    EXPECT_STREQ(a->FirstChild->Header.Name, "b");
    EXPECT_TRUE(Y3dScene_ObjectByName(Y3d_Scene, "b-shape"));
  }
}

// The caller's delete-all byte is only a request. It is 1 here, yet the "keep" line makes the
// loader clear it, and roots and stacks must both follow the loader's answer, so that the scene
// never keeps one and loses the other.
TEST_F(Read3DFile, TheLoadersDeleteAllByteRulesClearingAndTheStacksAlike)
{
  OldScene();
  int32_t kind = -1;
  ASSERT_EQ(Ylv_Read3DFile(File("keep.tscn", "TSCN\nkeep\nhrc a\nstack s1\n").c_str(), &kind, 1, 1),
            0);
  EXPECT_EQ(kind, YLV_READ_SCENE);
  EXPECT_EQ(RootNames(Y3d_Scene), (std::vector<std::string>{"old", "a"}));
  EXPECT_EQ(StackNames(Y3d_Scene), (std::vector<std::string>{"mine", "s1"}));
}

// The test counts undo steps and undoes none, so applying one has nothing to do.
uint32_t _StepApply(YOps *, YOperator *, int) { return 0; }

TEST_F(Read3DFile, OnlyAReadThatDeletesAllEmptiesTheUndoStack)
{
  YOperatorClass definition = {};
  definition.Class.Name = (char *)"ReadTestStep";
  definition.Class.StructSize = sizeof(YOperator);
  definition.Apply = _StepApply;
  YOperatorClass *cls = YOperator_ClassRegister(&definition);
  ASSERT_TRUE(cls);
  // Each round starts with one step on the stack. It survives when the caller asks for no deletion
  // (0) and when the loader's "keep" overrides a 1; only a deletion that really happens brings the
  // count to 0.
  struct Case {
    const char *text;
    uint8_t deleteAll;
    int32_t steps;
  } cases[] = {
      {"TSCN\nhrc a\n", 0, 1},
      {"TSCN\nkeep\nhrc a\n", 1, 1}, // the loader cleared the flag
      {"TSCN\nhrc a\n", 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    YUndoStack_Init(&Y3dp_UndoStack, 50);
    ASSERT_EQ(YUndoStack_OperatorAppend(&Y3dp_UndoStack, YOperator_New(cls),
                                        "step"),
              0);
    int32_t kind = -1;
    ASSERT_EQ(Ylv_Read3DFile(File("undo.tscn", c.text).c_str(), &kind, c.deleteAll, 1), 0);
    EXPECT_EQ(Y3dp_UndoStack.NumOfItems, c.steps);
    // Frees the round's stack with any step left on it, so the next round starts from an empty one
    // and no step of the test's class remains when the classes are freed after the loop.
    YUndoStack_Free(&Y3dp_UndoStack);
  }
  YOperator_ClassesFree();
}

// Delete-all removes "mine" and the file brings no stack, which would leave the scene with none.
// The read then supplies one called "Default" and makes it current.
TEST_F(Read3DFile, ASceneWithoutStacksGetsTheDefaultStack)
{
  OldScene();
  int32_t kind = -1;
  ASSERT_EQ(Ylv_Read3DFile(File("plain.tscn", "TSCN\nhrc a\n").c_str(), &kind, 1, 1), 0);
  EXPECT_EQ(kind, YLV_READ_SCENE);
  EXPECT_EQ(StackNames(Y3d_Scene), (std::vector<std::string>{"Default"}));
  ASSERT_TRUE(Y3d_Scene->CurrentAnimStack);
  EXPECT_STREQ(Y3d_Scene->CurrentAnimStack->Header.Name, "Default");
}

TEST_F(Read3DFile, FailuresLeaveTheSceneAsItWas)
{
  OldScene();
  // A result of 0 does not mean that something was read: the dropped scene and the empty hierarchy
  // return 0 and still report YLV_READ_NOTHING, so a caller has to look at the kind as well. In
  // broken.tscn the root and the material come before the failure, which shows that a half-read
  // file does not reach the current scene, although delete-all was asked for.
  struct Case {
    const char *name, *text;
    int32_t result;
  } cases[] = {
      {"broken.tscn", "TSCN\nhrc a\nmaterial m\nfail\n", YRES_CORRUPT_DATA},
      {"dropped.tscn", "TSCN\nhrc a\ndrop\n", 0},
      {"unknown.txt", "nothing we know\n", YRES_UNSUPPORTED_FORMAT},
      {"empty.thrc", "THRC", 0},
      {"broken.thrc", "THRC fail", YRES_CORRUPT_DATA},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int32_t kind = -1;
    EXPECT_EQ(Ylv_Read3DFile(File(c.name, c.text).c_str(), &kind, 1, 1), c.result);
    EXPECT_EQ(kind, YLV_READ_NOTHING);
    EXPECT_EQ(RootNames(Y3d_Scene), (std::vector<std::string>{"old"}));
    EXPECT_EQ(StackNames(Y3d_Scene), (std::vector<std::string>{"mine"}));
    EXPECT_FALSE(HasMaterial(Y3d_Scene, "m"));
  }
  int32_t kind = -1;
  // The path is built without File, so nothing exists there. Only the sign of the result is
  // checked, not a particular error code.
  EXPECT_LT(Ylv_Read3DFile((dir / "missing.tscn").c_str(), &kind, 1, 1), 0);
  EXPECT_EQ(kind, YLV_READ_NOTHING);
}

TEST_F(Read3DFile, AFileOnlyAHierarchyModuleTakesIsAddedAsAHierarchy)
{
  OldScene();
  const std::string path = File("robot.thrc", "THRC robot arm");
  // Delete-all is passed as 1 in both rounds, yet a hierarchy is only added. The scene grows from
  // "old" to "old", "robot" and then to "old", "robot", "robot", which gives the three roots
  // counted at the end; the second robot keeps its name although it is already taken.
  for (uint8_t select : {1, 0}) {
    SCOPED_TRACE(select);
    Ylv_Prefs.SelectHierarchyAfterLoading = select;
    int32_t kind = -1;
    ASSERT_EQ(Ylv_Read3DFile(path.c_str(), &kind, 1, 1), 0);
    EXPECT_EQ(kind, YLV_READ_HIERARCHY);
    // A hierarchy that was just read is the last root, so this finds the new robot in the second
    // round too, where a search by name could return the first one.
    Y3dNode *robot = Y3d_Scene->RootNodes[Y3d_Scene->RootNodes_Count - 1];
    EXPECT_STREQ(robot->Header.Name, "robot");
    ASSERT_TRUE(robot->FirstChild);
    // The root and its child carry different selection values, 8 and 4, when the preference is on,
    // and both stay 0 when it is off.
    EXPECT_EQ(robot->Selection, select ? 8 : 0);
    EXPECT_EQ(robot->FirstChild->Selection, select ? 4 : 0);
    // Selecting the tree deselects the other hierarchies; nothing else goes.
    EXPECT_EQ(Y3d_Scene->RootNodes[0]->Selection, 0);
    EXPECT_EQ(StackNames(Y3d_Scene), (std::vector<std::string>{"mine"}));
  }
  EXPECT_EQ(Y3d_Scene->RootNodes_Count, 3);
}

TEST_F(Read3DFile, AReadGivesEveryKeyFrameChannelItsCurveBack)
{
  OldScene();
  Y3dNode *old = Y3dScene_NodeByName(Y3d_Scene, "old");
  ASSERT_TRUE(old);
  YClass_CheckAllResources(&Y3dModel_class);
  const YResource *member = nullptr;
  // The search ends at the first match, because the loop also tests that member is still null.
  for (int64_t i = 0; i < Y3dModel_class.NumOfAllResources && !member; i++)
    if (!strcmp(Y3dModel_class.AllResources[i].Name, "Translation.X"))
      member = &Y3dModel_class.AllResources[i];
  ASSERT_TRUE(member);
  Y3dAnimation *animation = Y3dScene_KeyFrameAnimationAdd(Y3d_Scene, &old->Header, "old", member, 0);
  ASSERT_TRUE(animation);
  // Starts as null and is passed by address, so that adding the key hands back the channel whose
  // curve the test needs.
  Y3dAnimationChannel *channel = nullptr;
  Y3dKeyFrameAnimation_AddKey(animation, &channel, "Translation.X", 0, Y3DSPLINE_LINEAR,
                              &old->Header, 0, 0.001, 1, 0, nullptr, member, 0, 1);
  ASSERT_TRUE(channel);
  Y3dSpline *curve = ((Y3dKeyFrameAnimationChannel *)channel)->Curve;
  ASSERT_TRUE(curve);
  for (const char *text : {"THRC fail", "THRC arm"}) {
    // The link is cut in each round, so only the read can have restored it. After "THRC fail" it
    // must still be null; after "THRC arm", which returns 0, it must point to the channel again.
    curve->AnimationChannel = nullptr;
    int32_t kind = -1;
    const int32_t result = Ylv_Read3DFile(File("arm.thrc", text).c_str(), &kind, 1, 1);
    EXPECT_EQ(curve->AnimationChannel, result == 0 ? &channel->Header : nullptr) << text;
  }
}

// What the "LoadProbe" components saw: the after-load flag of each node
// component update, and the reserved word of each object component update.
std::vector<int> g_nodeUpdates, g_objectUpdates;

// Only records the flag; the test judges the collected values after the read.
uint32_t _NodeProbeUpdate(Y3dNode *, Y3dNode *, Y3dNodeComponent *, uint32_t, uint8_t afterLoad)
{
  g_nodeUpdates.push_back(afterLoad);
  return 0;
}

Y3dObject *_ObjectProbeUpdate(Y3dObject *object, Y3dObjectComponent *, uint32_t *updateFlags,
                              uint32_t *changeFlags, void *reserved)
{
  // An update after a load is expected to pass no flag pointers at all; a small integer arrives in
  // the reserved pointer instead and is recorded as a number.
  EXPECT_FALSE(updateFlags || changeFlags);
  g_objectUpdates.push_back((int)(intptr_t)reserved);
  return object;
}

TEST_F(Read3DFile, ComponentsOfWhatWasReadAreUpdatedAsAfterALoad)
{
  Y3dNodeComponentClass node = {};
  node.Name = (char *)"LoadProbe";
  node.StructSize = sizeof(Y3dNodeComponent);
  node.Update = _NodeProbeUpdate;
  ASSERT_TRUE(Y3dNodeComponent_ClassRegister(&node));
  Y3dObjectComponentClass object = {};
  object.Name = (char *)"LoadProbe";
  object.StructSize = sizeof(Y3dObjectComponent);
  object.Update = _ObjectProbeUpdate;
  ASSERT_TRUE(Y3dObjectComponent_ClassRegister(&object));
  struct Case {
    const char *name, *text;
    size_t updated; // models and meshes read
  } cases[] = {
      {"a.thrc", "THRC robot arm", 2},
      {"a.tscn", "TSCN\nhrc robot arm\n", 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The read below merges, so the scene is emptied first; otherwise models from the round before
    // could be updated too and spoil the counts.
    Y3dScene_Clear(Y3d_Scene, 1, 1);
    g_nodeUpdates.clear();
    g_objectUpdates.clear();
    int32_t kind = -1;
    ASSERT_EQ(Ylv_Read3DFile(File(c.name, c.text).c_str(), &kind, 0, 0), 0);
    // A node component sees the whole branch of its root once per call.
    EXPECT_GE(g_nodeUpdates.size(), c.updated);
    EXPECT_EQ(std::count(g_nodeUpdates.begin(), g_nodeUpdates.end(), 1),
              (std::ptrdiff_t)g_nodeUpdates.size());
    // Stricter than the check on nodes: with two meshes read the list must be exactly {1, 1}, so a
    // missing update, a second one for the same mesh or a wrong reserved word all fail.
    EXPECT_EQ(g_objectUpdates, std::vector<int>(c.updated, 1));
  }
}

TEST_F(Read3DFile, TheScenesTextureImagesAreReadAllOrTheAnimatedOnes)
{
  Y3dMaterial *material = Y3dMaterial_New(nullptr);
  ASSERT_TRUE(material);
  Y3dScene_MaterialAdd(Y3d_Scene, material);
  Y3d2DTexture *still = Y3dMaterial_AddTexture(material);
  Y3d2DTexture *animated = Y3dMaterial_AddTexture(material);
  ASSERT_TRUE(still && animated);
  still->FileName = strdup((dir / "still.ppm").c_str());
  // The frame number pattern in the name is what sets this texture apart from the still one.
  animated->FileName = strdup((dir / "frame%03d.ppm").c_str());
  // The call for animated textures has to come first: once all have been read, the still texture
  // has an image and the check that it was skipped could no longer hold.
  Y3dScene_Read2DTextures(Y3d_Scene, 1, 1);
  EXPECT_EQ(still->Image, nullptr);
  EXPECT_NE(animated->Image, nullptr) << "a missing picture shows the not-found image";
  Y3dScene_Read2DTextures(Y3d_Scene, 1, 0);
  EXPECT_NE(still->Image, nullptr);
}

TEST_F(Read3DFile, TheDefaultLightIsNamedUniquelyAndPlaced)
{
  Y3dLight *first = Y3dp_SceneAddDefaultLight(Y3d_Scene);
  Y3dLight *second = Y3dp_SceneAddDefaultLight(Y3d_Scene);
  ASSERT_TRUE(first && second);
  for (Y3dLight *light : {first, second}) {
    ASSERT_EQ(light->Object.Models_Count, 1);
    const Y3dModel *model = light->Object.Models[0];
    EXPECT_EQ(light->Type, 1);
    EXPECT_FLOAT_EQ(model->Transform.Translation[0], -5);
    EXPECT_FLOAT_EQ(model->Transform.Translation[1], 10);
    EXPECT_FLOAT_EQ(model->Transform.Translation[2], 4);
    // In a column-major matrix, elements 12 to 14 hold the translation, so 13 is the height of 10
    // set above. It is right only if the matrices were brought up to date after the light was
    // placed.
    EXPECT_FLOAT_EQ(model->Node.GlobalMatrix[13], 10) << "matrices updated";
    EXPECT_FLOAT_EQ(light->Color.R, 1);
    EXPECT_FLOAT_EQ(light->Color.B, 1);
  }
  EXPECT_STREQ(first->Object.Models[0]->Node.Header.Name, "Light");
  EXPECT_STREQ(first->Object.Header.Name, "light");
  const std::string node = second->Object.Models[0]->Node.Header.Name;
  const std::string object = second->Object.Header.Name;
  EXPECT_NE(node, "Light");
  // rfind with position 0 can match only at the start, so this is a prefix test: the second name
  // must extend "Light", whatever is added to make it unique.
  EXPECT_EQ(node.rfind("Light", 0), 0u);
  EXPECT_NE(object, "light");
  EXPECT_EQ(object.rfind("light", 0), 0u);
}

TEST_F(Read3DFile, ASessionReadGivesWindowsWithoutASecondRendererTheWireAndZOne)
{
  // A class with this name made just for the test. It lives on the test's stack, so its renderers
  // must not be reachable once the test returns.
  Y3dRendererClass wireAndZ = {};
  wireAndZ.Core.Name = (char *)"Wire+Z";
  wireAndZ.Core.StructSize = sizeof(Y3dRenderer);
  wireAndZ.Core.SuperClass = &Y3dRenderer_class.Core;
  wireAndZ.Core.Flags = YCLASS_ACTIVE;
  Y3dPanel *panel = Y3dPanel_New("session");
  ASSERT_TRUE(panel);
  // Two windows drawing with another renderer, the second of which has a
  // second renderer already.
  std::vector<Y3dpWindow *> windows;
  for (int i = 0; i < 2; i++) {
    Y3dpWindow *w = AddWindow(panel, {&windows_test::rendererClass, &wireAndZ});
    // The first window has an empty second slot, which the session read fills with its Wire+Z
    // renderer, number 1. The second already has renderer 0 there, and it must stay.
    w->RendererSet->Alternate = i ? w->RendererSet->Renderers[0] : nullptr;
    windows.push_back(w);
  }
  const std::string path = File("session.tscn", "TSCN\nhrc a\n");
  int32_t kind = -1;
  // A plain read leaves the slots; a session read fills the empty one.
  ASSERT_EQ(Ylv_Read3DFile(path.c_str(), &kind, 1, 0), 0);
  EXPECT_EQ(windows[0]->RendererSet->Alternate, nullptr);
  ASSERT_EQ(Ylv_Read3DFile(path.c_str(), &kind, 1, 1), 0);
  EXPECT_EQ(windows[0]->RendererSet->Alternate, windows[0]->RendererSet->Renderers[1]);
  EXPECT_EQ(windows[1]->RendererSet->Alternate, windows[1]->RendererSet->Renderers[0]);
  // The panel list is global. A read in a later test would otherwise walk these windows and reach
  // renderers whose class was a local of this test.
  YLst_ObjectRemove((YObject ***)&Y3dp_Panels, &Y3dp_Panels_Count, &panel->Header);
}

// The windows' renderers drew the scene that the read replaces: every one of
// them, not only the application's, must refresh its lights and objects
// before its next frame.
TEST_F(Read3DFile, AReadThatDeletesAllMarksTheRenderersOfEveryWindowChanged)
{
  Y3dPanel *panel = Y3dPanel_New("marks");
  ASSERT_TRUE(panel);
  Y3dpWindow *window = AddWindow(panel, {&windows_test::rendererClass, &windows_test::rendererClass});
  // Cleared first, so the bits found after the read were set by the read. Both renderers are
  // checked, though only the first is current.
  for (int64_t r = 0; r < window->RendererSet->Renderers_Count; r++)
    window->RendererSet->Renderers[r]->Pending.SceneFlags = 0;
  int32_t kind = -1;
  ASSERT_EQ(Ylv_Read3DFile(File("marks.tscn", "TSCN\nhrc lamp\n").c_str(), &kind, 1, 0), 0);
  // All 31 lower bits must be set, and the mask leaves the top bit out of the comparison. The read
  // is not a session read, so the marking cannot depend on that.
  for (int64_t r = 0; r < window->RendererSet->Renderers_Count; r++)
    EXPECT_EQ(window->RendererSet->Renderers[r]->Pending.SceneFlags & 0x7FFFFFFFu, 0x7FFFFFFFu)
        << "renderer " << r;
  YLst_ObjectRemove((YObject ***)&Y3dp_Panels, &Y3dp_Panels_Count, &panel->Header);
}

TEST_F(Read3DFile, ADetachedWindowNeedsAGLVisualAndLeavesNoPanelWithout)
{
  // Compared with the count after the failed call, so a panel made along the way must have been
  // taken off the list again.
  const int64_t panels = Y3dp_Panels_Count;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Ylv_WindowNew(nullptr, nullptr), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "glXChooseVisual() Couldn't find appropriate visual\n");
  EXPECT_EQ(Y3dp_Panels_Count, panels);
}

} // namespace read3dfile_test

namespace read3dfile_test {

// The progress scale's text whenever a hierarchy joins the current scene.
void _RecordProgressText(void *, void *data, Y3dCallbackReason *reason)
{
  // The callback is added for all reasons, so the others are filtered out here. The label is
  // copied at that moment, because the indicator is hidden again by the time the read returns.
  if (reason && reason->Reason == Y3DREASON_HIERARCHY_ADDED)
    ((std::vector<std::string> *)data)
        ->push_back(apptest::LabelText(((XyScaleWidget *)Y3dp_ProgressIndicator.Scale)->Label));
}

class GuiRead3DFile : public apptest::StatusPanelTest, protected SceneFiles {
protected:
  GuiRead3DFile() : StatusPanelTest("GuiRead3DFile") {}
  void SetUp() override
  {
    StatusPanelTest::SetUp();
    // A fatal failure in the base class only ends its own SetUp, so it has to be asked for before
    // going on.
    if (!HasFatalFailure())
      Start();
  }
  void TearDown() override
  {
    Stop();
    StatusPanelTest::TearDown();
  }
};

TEST_F(GuiRead3DFile, ProgressShowsOnlyAfterTwoSecondsAndThenAtMostEvery50ms)
{
  struct Case {
    const char *text;
    std::vector<std::string> seen;
  } cases[] = {
      {"TSCN\nhrc a\nhrc b\n", {"", ""}},
      {"TSCN\nsleep 2100\nhrc a\nhrc b\n", {"Processing hierarchy: a", "Processing hierarchy: a"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> seen;
    Y3dScene_CallbackAdd(Y3d_Scene, 0xFFFFFFFF, _RecordProgressText, &seen);
    // Clears the message of the round before, which would otherwise be recorded as if this read
    // had shown it.
    Y3dProgressIndicator_SetMessage(nullptr);
    int32_t kind = -1;
    ASSERT_EQ(Ylv_Read3DFile(File("timed.tscn", c.text).c_str(), &kind, 0, 0), 0);
    // Removed before the round ends, because the callback holds the address of a vector local to
    // the loop body.
    Y3dScene_CallbackRemove(Y3d_Scene, _RecordProgressText, &seen);
    EXPECT_EQ(kind, YLV_READ_SCENE);
    EXPECT_EQ(seen, c.seen);
    EXPECT_FALSE(Y3dp_ProgressIndicator.Scale->Managed) << "the indicator is hidden again";
  }
}

} // namespace read3dfile_test

namespace read3dfile_test {

// A detached window's shell on the test's display, under a top shell,
// with the display's GL visual and context.
class GuiDetachedWindow : public xytest::GuiAppTest {
protected:
  XyWidget *top = nullptr;
  apptest::ViewRegistry *registry = nullptr;
  GuiDetachedWindow() : GuiAppTest("GuiDetachedWindow") {}
  void SetUp() override
  {
    GuiAppTest::SetUp();
    if (HasFatalFailure())
      return;
    xytest::KeepGLDriverLoaded();
    Xy_App = app;
    registry = new apptest::ViewRegistry;
    // The scene takes the window's camera models.
    Y3d_Scene = Y3dScene_New("detached");
    // These sizes come back as plain numbers in the test's centring check, so the two places must
    // change together.
    XyArg args[] = {{XyN(SizeX), 1000}, {XyN(SizeY), 700}};
    top = XyShell_New(app, "top", nullptr, args, 2);
    ASSERT_TRUE(top);
    shells.push_back(top);
    XyShell_Raise(top);
    Ylv_TopShellW = top;
    apptest::NewGL(xy, &Y3dGL_Visual, &Y3dGL_Context);
  }
  void TearDown() override
  {
    // Needs the display that the base class opened, so it comes before the base TearDown. The
    // globals are then cleared, as a later Ylv_WindowNew would otherwise find a visual that has
    // been freed.
    apptest::FreeGL(xy, Y3dGL_Visual, Y3dGL_Context);
    Y3dGL_Visual = nullptr;
    Y3dGL_Context = nullptr;
    Y3dp_Active3DWindow = nullptr;
    Ylv_TopShellW = nullptr;
    // SetUp can stop before the scene is made, so there may be none to free.
    if (Y3d_Scene)
      Y3dScene_Free(Y3d_Scene);
    Y3d_Scene = nullptr;
    delete registry;
    Xy_App = nullptr;
    GuiAppTest::TearDown();
  }
};

TEST_F(GuiDetachedWindow, OpensAt640x480CentredAndClosesThroughTheWindowManager)
{
  const int64_t panels = Y3dp_Panels_Count, shellCount = app->Shells_Count;
  YObject *window = Ylv_WindowNew((YClass *)&Y3dPerspectiveView_class, nullptr);
  ASSERT_EQ(Y3dp_Panels_Count, panels + 1);
  // New panels join at the end of the list, so the old count is the index of the new one; the same
  // holds for the shells below.
  Y3dPanel *panel = Y3dp_Panels[panels];
  EXPECT_STREQ(panel->Header.Name, "Separate 3DPanel");
  // The window "Detached", maximised, in the new shell (the others made
  // are its menus' panes), with the view, camera, settings and renderer
  // items but no size button, the Schematics view second, and no frames
  // around it.
  Y3dpWindow *w = Y3dpWindow_Cast((Y3dWindow *)window);
  ASSERT_TRUE(w);
  ASSERT_GT(app->Shells_Count, shellCount);
  XyWidget *shell = app->Shells[shellCount];
  EXPECT_STREQ(shell->Object.Name, "YOLVANE-3D Window");
  shells.push_back(shell);
  ASSERT_EQ(panel->Windows_Count, 1);
  EXPECT_EQ(panel->Windows[0], window);
  EXPECT_STREQ(window->Name, "Detached");
  EXPECT_EQ(w->SizeFlags, (uint32_t)Y3DPWINDOW_MAXIMISED);
  ASSERT_TRUE(w->OuterFrameW);
  EXPECT_EQ(w->OuterFrameW->Parent, shell);
  EXPECT_TRUE(w->ViewMenuBar && w->CameraMenuBar && w->SettingsButtonW && w->RendererMenuBar);
  EXPECT_FALSE(w->WindowSizeButtonW);
  EXPECT_EQ(w->Window.CurrentView, w->Window.PerspectiveView);
  EXPECT_EQ(w->PreviousView, w->SchematicsView);
  for (XyWidget *frame : {w->OuterFrameW, w->GLFrameW}) {
    // Starts at a value other than the expected 0, so a query that writes nothing fails the check.
    uint64_t thickness = 9;
    Xy_GetValuesVa(frame, XyN(ShadowThickness), &thickness, nullptr);
    EXPECT_EQ(thickness, 0u);
  }
  EXPECT_EQ(shell->Width, 640u);
  EXPECT_EQ(shell->Height, 480u);
  int32_t topX = 0, topY = 0, x = 0, y = 0;
  Xy_TranslateCoords(top, 0, 0, &topX, &topY);
  Xy_TranslateCoords(shell, 0, 0, &x, &y);
  // Centred over the top shell: (1000 - 640) / 2 = 180 to the right and (700 - 480) / 2 = 110 down
  // from its corner. A negative result is raised to 0, which keeps the corner on the screen.
  EXPECT_EQ(x, std::max(topX + (1000 - 640) / 2, 0));
  EXPECT_EQ(y, std::max(topY + (700 - 480) / 2, 0));

  CloseByWindowManager(shell);
  // Closing goes through the event loop, so the test pumps events until the panel count is back
  // before it looks at the shell.
  EXPECT_TRUE(Pump([&] { return Y3dp_Panels_Count == panels; }));
  EXPECT_FALSE(shell->CoreFlags & XYCORE_MAPPED) << "the shell is unmapped";
}

} // namespace read3dfile_test
