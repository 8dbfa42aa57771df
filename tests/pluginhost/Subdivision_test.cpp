// The "Subdivision surface" plug-in loaded from bin/Plugins: its class and
// exports, the level chain that Ctrl+D builds (names, places in the models,
// the ports and their lists, the counts), where a recomputation starts, a
// lowered Level, the chain re-linked after a file read, the level cap,
// copies, a base that goes, and a reload that keeps the chain served.
#include "pluginhost/PluginHost.h"

#include "ListedModule.h"

#include "pluginhost/SubdivisionTest.h"

#include "ycore/KeyTable.h"
#include "ycore/Object.h"
#include "xy/Color.h"
#include "y3d/Change.h"
#include "y3d/Component.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "y3d/IO.h"
#include "yapp/Prefs.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace subdivision_test {

using namespace subdivisiontest;

bool OnOutputs(Y3dObject *object, const YInterface *port)
{
  for (int64_t i = 0; i < object->Base.Outputs_Count; i++)
    if (object->Base.Outputs[i] == port)
      return true;
  return false;
}

// The plug-in loaded into a scene of the test's own, with Control as the
// key's modifier.
class SubdivisionPlugin : public pluginhost::PluginSceneTest {
protected:
  SubdivisionPlugin() : PluginSceneTest("Subdivision", "subdivision", "Subdivision surface") {}
  uint8_t savedCommandKey = Xy_CommandKeyForCtrl;

  void SetUp() override
  {
    Xy_CommandKeyForCtrl = 1;
    PluginSceneTest::SetUp();
  }
  void TearDown() override
  {
    PluginSceneTest::TearDown();
    Xy_CommandKeyForCtrl = savedCommandKey;
  }
  // A model of the scene holding the objects in order.
  Y3dModel *NewModel(std::initializer_list<Y3dObject *> objects)
  {
    auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    for (Y3dObject *object : objects)
      Y3dModel_AppendObject(model, object);
    Y3dScene_NodeHrcAdd(scene, &model->Node, 8);
    Y3dScene_ObjectsUpdateModelList(scene);
    Keep(model);
    return model;
  }
  Y3dMesh *CubeInModel(const char *name)
  {
    Y3dMesh *cube = NewCube(name);
    NewModel({Obj(cube)});
    return cube;
  }
  SubdivisionComponent *Of(Y3dMesh *mesh)
  {
    return (SubdivisionComponent *)Y3dObjectComponent_ByClass(Obj(mesh), cls, 0);
  }
  // Ctrl+D with the mesh selected alone: whether the key ran.
  bool CtrlD(Y3dMesh *mesh)
  {
    Y3dSel_ObjectSelect(scene, Obj(mesh), 1, 0);
    return Y_XProcessKey(68, 4, nullptr) == 1;
  }
  // The base subdivided to n levels with the key.
  SubdivisionComponent *Subdivided(Y3dMesh *base, int n)
  {
    for (int i = 0; i < n; i++)
      if (!CtrlD(base))
        return nullptr;
    return Of(base);
  }
  SubdivisionComponent *LevelOf(SubdivisionComponent *bc, int n) { return Of(bc->Levels[n - 1]); }
};

TEST_F(SubdivisionPlugin, RegistersItsClassAndExportsItsNames)
{
  EXPECT_STREQ(cls->Name, "Subdivision surface");
  EXPECT_EQ(cls->StructSize, (int64_t)sizeof(SubdivisionComponent));
  ASSERT_EQ(cls->NumOfResources, 6);
  struct Expected {
    const char *Name;
    uint32_t Type;
    size_t Offset;
  } expected[] = {
      {"Level", YRESTYPE_INT32, offsetof(SubdivisionComponent, Level)},
      {"Creases at PolyGroup boundaries", YRESTYPE_BOOLEAN,
       offsetof(SubdivisionComponent, CreasesAtPolyGroupBoundaries)},
      {"ControlMesh", YRESTYPE_OBJECT, offsetof(SubdivisionComponent, ControlMesh)},
      {"Show control cage", YRESTYPE_BOOLEAN, offsetof(SubdivisionComponent, ShowControlCage)},
      {"Levels", YRESTYPE_OBJECT | YRESTYPE_DYNAMIC, offsetof(SubdivisionComponent, Levels)},
      // The low byte of the port's Active word.
      {"ReactToInputChange", YRESTYPE_BOOLEAN,
       offsetof(SubdivisionComponent, Port) + offsetof(YInterface, Active)},
  };
  for (int i = 0; i < 6; i++) {
    SCOPED_TRACE(expected[i].Name);
    EXPECT_STREQ(cls->Resources[i].Name, expected[i].Name);
    EXPECT_EQ(cls->Resources[i].Type, expected[i].Type);
    EXPECT_EQ(cls->Resources[i].Offset, (int64_t)expected[i].Offset);
    EXPECT_EQ(cls->Resources[i].Semantic, nullptr);
    EXPECT_EQ(cls->Resources[i].UIData, nullptr);
  }
  EXPECT_EQ(cls->Resources[4].Count, (int64_t)offsetof(SubdivisionComponent, Levels_Count));
  EXPECT_TRUE(cls->Init && cls->Copy && cls->Free && cls->Update && cls->GUI &&
              cls->GLDrawControls);
  EXPECT_EQ(cls->Changed, nullptr);
  ASSERT_NE(cls->ClassData, nullptr) << "the normal icon";

  YPlugin *record = plugin.Record();
  EXPECT_STREQ(record->Info, "Subdivision surface modeling.");
  for (const char *name : {"Image_SubdivisionSurface", "Image_SubdivisionSurface_Active",
                           "Image_SubdivisionSurface_Armed", "Image_SubdivisionSurfaceRGBA8",
                           "Image_SubdivisionSurface_ActiveRGBA8",
                           "Image_SubdivisionSurface_ArmedRGBA8"})
    EXPECT_NE(dlsym(record->Handle, name), nullptr) << name;
  for (const char *hidden : {"_Subdivide", "_DisplacementMapping", "Ycf_Register"})
    EXPECT_EQ(dlsym(record->Handle, hidden), nullptr) << hidden;
}

TEST_F(SubdivisionPlugin, InitAndCopyPrepareThePortOnTheObjectsOwnList)
{
  Y3dMesh *base = CubeInModel("Box");
  SubdivisionComponent *bc = Subdivided(base, 2);
  ASSERT_NE(bc, nullptr);
  for (SubdivisionComponent *c : {bc, LevelOf(bc, 1), LevelOf(bc, 2)}) {
    auto *owner = (Y3dObject *)c->Port.Owner;
    EXPECT_EQ(c->Port.Component, c);
    EXPECT_NE(c->Port.InputChanged, nullptr);
    EXPECT_EQ(c->Port.AlwaysNotify, 1);
    EXPECT_EQ(*(uint8_t *)&c->Port.Active, 1) << "ReactToInputChange";
    EXPECT_EQ(c->Port.PendingChanges, 0u);
    EXPECT_TRUE(OnOutputs(owner, &c->Port)) << owner->Header.Name;
    EXPECT_EQ(c->ControlMesh, Obj(base));
  }
  // A copy of a level keeps Level and ControlMesh and has no levels.
  LevelOf(bc, 1)->Level = 5;
  Y3dObject *copy = Y3dObject_Copy(Obj(bc->Levels[0]), Y3DCOPY_COMPONENTS, nullptr);
  ASSERT_NE(copy, nullptr);
  auto *cc = (SubdivisionComponent *)Y3dObjectComponent_ByClass(copy, cls, 0);
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(cc->Level, 5);
  EXPECT_EQ(cc->ControlMesh, Obj(base));
  EXPECT_EQ(cc->Levels_Count, 0);
  EXPECT_EQ(cc->FirstFacePoint, -1);
  EXPECT_TRUE(OnOutputs(copy, &cc->Port));
  EXPECT_FALSE(OnOutputs(Obj(base), &cc->Port)) << "a copy listens to nothing";
  copy->Header.RefCnt = 1;
  _Y_Delete(&copy->Header);
  EXPECT_FALSE(OnOutputs(Obj(base), &cc->Port));
}

// Ctrl+D names each level after the base and puts it after the level below
// it in every model that holds that one; the base is hidden.
TEST_F(SubdivisionPlugin, CtrlDBuildsTheChainAfterTheBase)
{
  // A long name is kept whole.
  const std::string longName(100, 'n'), longFirst = longName + "-subd1",
                    longSecond = longName + "-subd2";
  struct Case {
    const char *Base, *First, *Second;
  } cases[] = {{"Box", "Box-subd1", "Box-subd2"},
               {nullptr, "subd1", "subd2"},
               {longName.c_str(), longFirst.c_str(), longSecond.c_str()}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.First);
    Y3dMesh *base = NewCube(c.Base), *after = NewCube("After");
    Y3dModel *one = NewModel({Obj(base), Obj(after)});
    Y3dModel *two = NewModel({Obj(after), Obj(base)});
    ASSERT_TRUE(CtrlD(base));
    SubdivisionComponent *bc = Of(base);
    ASSERT_NE(bc, nullptr);
    ASSERT_EQ(bc->Levels_Count, 1);
    Y3dObject *first = Obj(bc->Levels[0]);
    EXPECT_STREQ(first->Header.Name, c.First);
    EXPECT_EQ(Obj(base)->Visible, 0) << "the base is hidden";
    EXPECT_EQ(first->Visible, 1);
    EXPECT_EQ(Y3dModel_GetIndexOfObject(one, first), 1);
    EXPECT_EQ(Y3dModel_GetIndexOfObject(two, first), 2);
    EXPECT_EQ(first->Models_Count, 2);
    EXPECT_TRUE(OnOutputs(Obj(base), &LevelOf(bc, 1)->Port));
    EXPECT_EQ(bc->Head.Reserved, 1u) << "the input-change count raised";

    ASSERT_TRUE(CtrlD(base));
    ASSERT_EQ(bc->Levels_Count, 2);
    Y3dObject *second = Obj(bc->Levels[1]);
    EXPECT_STREQ(second->Header.Name, c.Second);
    EXPECT_EQ(Y3dModel_GetIndexOfObject(one, second), 2);
    EXPECT_EQ(Y3dModel_GetIndexOfObject(one, Obj(after)), 3);
    EXPECT_EQ(Y3dModel_GetIndexOfObject(two, second), 3);
    EXPECT_TRUE(OnOutputs(first, &LevelOf(bc, 2)->Port));
    EXPECT_FALSE(OnOutputs(Obj(base), &LevelOf(bc, 2)->Port));
    EXPECT_EQ(bc->Level, 2);
    // The counts are the chain's: never cleared.
    EXPECT_EQ(bc->Head.UpdateCount, 1u);
    EXPECT_EQ(bc->Head.Reserved, 1u);
  }
}

TEST_F(SubdivisionPlugin, CtrlDWithoutAMeshOrOnALevel)
{
  // Nothing selected: nothing made.
  Y3dMesh *base = CubeInModel("Box");
  Y3dSel_SceneUnselectAll(scene);
  Y_XProcessKey(68, 4, nullptr);
  EXPECT_EQ(Of(base), nullptr);
  // A level selected: its own Level goes up, nothing is recomputed.
  SubdivisionComponent *bc = Subdivided(base, 1);
  ASSERT_NE(bc, nullptr);
  Mark(bc);
  ASSERT_TRUE(CtrlD(bc->Levels[0]));
  EXPECT_EQ(LevelOf(bc, 1)->Level, 2);
  EXPECT_EQ(bc->Level, 1);
  EXPECT_EQ(bc->Levels_Count, 1);
  EXPECT_EQ(Recomputed(bc), std::vector<bool>{false});
}

// Where a recomputation starts: the base's Update1 runs all levels, a port
// call with a full update the levels above its mesh, a plain port call its
// own level only; a lowered Level recomputes and deletes nothing.
TEST_F(SubdivisionPlugin, RecomputationStartsWhereTheChangeIs)
{
  Y3dMesh *base = CubeInModel("Box");
  SubdivisionComponent *bc = Subdivided(base, 3);
  ASSERT_NE(bc, nullptr);
  ASSERT_EQ(bc->Levels_Count, 3);
  Y3dInputRecord record = {&Obj(base)->Header, 0x7FFFFFFF, nullptr};
  struct Case {
    const char *What;
    int Level;          // 0: the base's Update1, else this level's port
    uint8_t Full;
    int32_t BaseLevel;
    std::vector<bool> Expected;
  } cases[] = {
      {"base", 0, 0, 3, {true, true, true}},
      {"full update of level 1", 1, 1, 3, {false, true, true}},
      {"level 2 alone", 2, 0, 3, {false, true, false}},
      {"Level lowered", 0, 0, 1, {false, false, false}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    bc->Level = c.BaseLevel;
    Mark(bc);
    if (c.Level == 0) {
      uint32_t flags = 0;
      Y3dObject_CustomUpdate(Obj(base), &bc->Head, 15, &flags);
    } else {
      SubdivisionComponent *lc = LevelOf(bc, c.Level);
      Y3dInputs inputs = {&record, 1, 1, 1, c.Full};
      lc->Port.InputChanged(&lc->Port, &inputs);
    }
    EXPECT_EQ(Recomputed(bc), c.Expected);
    EXPECT_EQ(bc->Levels_Count, 3) << "no level deleted";
  }
}

// A level whose "Active" is off keeps the changes for later and stops the
// levels above it; the base's switch stops the whole chain.
TEST_F(SubdivisionPlugin, AnInactiveLevelCollectsItsChanges)
{
  Y3dMesh *base = CubeInModel("Box");
  SubdivisionComponent *bc = Subdivided(base, 2);
  ASSERT_NE(bc, nullptr);
  SubdivisionComponent *l1 = LevelOf(bc, 1);
  *(uint8_t *)&l1->Port.Active = 0;
  Mark(bc);
  Y3dObject_CallOutputs(Obj(base), 0x10);
  EXPECT_EQ(Recomputed(bc), (std::vector<bool>{false, false}));
  EXPECT_NE(l1->Port.PendingChanges, 0u);

  *(uint8_t *)&l1->Port.Active = 1;
  l1->Port.PendingChanges = 0;
  Mark(bc);
  Y3dObject_CallOutputs(Obj(base), 0x10);
  EXPECT_EQ(Recomputed(bc), (std::vector<bool>{true, true})) << "the graph runs the chain";
  EXPECT_EQ(l1->Port.PendingChanges, 0u);

  *(uint8_t *)&bc->Port.Active = 0;
  Mark(bc);
  Y3dObject_CallOutputs(Obj(base), 0x10);
  EXPECT_EQ(Recomputed(bc), (std::vector<bool>{false, false}));
  EXPECT_NE(bc->Port.PendingChanges, 0u) << "kept on the base for its switch";
}

// After a file was read, mode 1 puts every level's port back on the list of
// the mesh below it; a level without a component is skipped and still is
// the one below the next.
TEST_F(SubdivisionPlugin, ModeOneRelinksTheChain)
{
  Y3dMesh *base = CubeInModel("Box");
  SubdivisionComponent *bc = Subdivided(base, 3);
  ASSERT_NE(bc, nullptr);
  SubdivisionComponent *l1 = LevelOf(bc, 1), *l3 = LevelOf(bc, 3);
  Y3dObject *below[3] = {Obj(base), Obj(bc->Levels[0]), Obj(bc->Levels[1])};
  for (int i = 0; i < 3; i++)
    Y3dBaseObject_RemoveOutput((Y3dBaseObject *)below[i], &LevelOf(bc, i + 1)->Port);
  ASSERT_EQ(Y3dObjectComponent_Remove(below[2], &LevelOf(bc, 2)->Head), 0);
  EXPECT_EQ(cls->Update(Obj(base), &bc->Head, nullptr, nullptr, (void *)1), nullptr);
  EXPECT_TRUE(OnOutputs(below[0], &l1->Port));
  EXPECT_TRUE(OnOutputs(below[2], &l3->Port));
}

// A Level (from a file) whose next level would pass the drawing's 32-bit
// indices stops before that level.
TEST_F(SubdivisionPlugin, ALevelPastTheIndexLimitIsNotMade)
{
  Y3dMesh *base = CubeInModel("Box");
  Y3dPolygon &p = base->PolyGroups[0]->Polygons[0];
  const int64_t corners = p.NumOfVertices;
  // Counted as that many corners: level 1 would get 2^31 spokes.
  p.NumOfVertices = (int64_t)1 << 31;
  ASSERT_TRUE(CtrlD(base));
  SubdivisionComponent *bc = Of(base);
  ASSERT_NE(bc, nullptr);
  EXPECT_EQ(bc->Levels_Count, 0);
  p.NumOfVertices = corners;
  ASSERT_TRUE(CtrlD(base));
  EXPECT_EQ(bc->Levels_Count, 2) << "levels 1 and 2 once it fits";
}

// A level list as a file may carry it: from an entry that is no mesh, the
// base, or an earlier level again, the tail goes, and the missing levels are
// made anew.
TEST_F(SubdivisionPlugin, ABrokenLevelListLosesItsTail)
{
  Y3dMesh *base = CubeInModel("Box");
  SubdivisionComponent *bc = Subdivided(base, 1);
  ASSERT_NE(bc, nullptr);
  Y3dObject *pointSet = (Y3dObject *)YObject_New(&Y3dPointSet_class.Core);
  pointSet->Header.RefCnt = 1;
  struct Case {
    const char *What;
    Y3dObject *Entry;
  } cases[] = {{"a point set", pointSet}, {"the base", Obj(base)}, {"level 1 again", nullptr}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_EQ(bc->Levels_Count, 1);
    Y3dObject *entry = c.Entry ? c.Entry : Obj(bc->Levels[0]);
    const int32_t held = entry->Header.RefCnt;
    bc->Levels = (Y3dMesh **)realloc(bc->Levels, 2 * sizeof(Y3dMesh *));
    bc->Levels[1] = (Y3dMesh *)entry;
    entry->Header.RefCnt++;
    bc->Levels_Count = bc->Levels_CountAllocated = 2;
    bc->Level = 2;
    for (Y3dObject *object : {Obj(base), Obj(bc->Levels[0])})
      EXPECT_EQ(cls->Update(object, nullptr, nullptr, nullptr, (void *)1), nullptr);
    EXPECT_EQ(bc->Levels_Count, 1) << "the relinking after the read drops it";
    EXPECT_EQ(entry->Header.RefCnt, held);
    uint32_t flags = 0;
    Y3dObject_CustomUpdate(Obj(base), &bc->Head, 15, &flags);
    ASSERT_EQ(bc->Levels_Count, 2);
    EXPECT_STREQ(Obj(bc->Levels[1])->Header.Name, "Box-subd2");
    EXPECT_NE(Obj(bc->Levels[1]), Obj(bc->Levels[0]));
    // Back to one level for the next case.
    Y3dObject_RemoveFromModels(Obj(bc->Levels[1]));
    _Y_Delete(&Obj(bc->Levels[1])->Header);
    bc->Levels_Count = 1;
    bc->Level = 1;
  }
  _Y_Delete(&pointSet->Header);
}

// A base that goes leaves its levels as plain meshes: no reference to it,
// no port on what is left of the chain.
TEST_F(SubdivisionPlugin, ABaseThatGoesLeavesItsLevels)
{
  Y3dMesh *base = NewCube("Box");
  Y3dModel *model = NewModel({Obj(base)});
  SubdivisionComponent *bc = Subdivided(base, 2);
  ASSERT_NE(bc, nullptr);
  Y3dMesh *l1 = bc->Levels[0], *l2 = bc->Levels[1];
  SubdivisionComponent *c2 = Of(l2);
  Y3dModel_RemoveObject(model, Obj(base));
  Y3dScene_ObjectsUpdateModelList(scene);
  ASSERT_EQ(Of(l1)->ControlMesh, nullptr) << "the base went";
  EXPECT_EQ(c2->ControlMesh, nullptr);
  EXPECT_FALSE(OnOutputs(Obj(l1), &c2->Port));
  // A change of the first level reaches nobody, and the second one goes
  // alone.
  Y3dObject_CallOutputs(Obj(l1), 0x10);
  Y3dModel_RemoveObject(model, Obj(l2));
  Y3dObject_CallOutputs(Obj(l1), 0x10);
  EXPECT_EQ(model->Objects_Count, 1);
}

// Unloading deactivates the class and takes the key away; loading again
// serves the chain made before.
TEST_F(SubdivisionPlugin, AReloadKeepsTheChainServed)
{
  Y3dMesh *base = CubeInModel("Box");
  SubdivisionComponent *bc = Subdivided(base, 1);
  ASSERT_NE(bc, nullptr);
  ASSERT_EQ(plugin.Unload(), 0);
  EXPECT_EQ(cls->Update, nullptr);
  EXPECT_FALSE(CtrlD(base)) << "the key went with the plug-in";
  ASSERT_EQ(plugin.Reload(), 0);
  EXPECT_EQ(Y3dObjectComponent_ClassByName("Subdivision surface"), cls);
  ASSERT_TRUE(CtrlD(base));
  EXPECT_EQ(bc->Levels_Count, 2);
  Mark(bc);
  Y3dObject_CallOutputs(Obj(base), 0x10);
  EXPECT_EQ(Recomputed(bc), (std::vector<bool>{true, true}));
}

// A chain written to a model file and read again: the levels come back
// with their component, the relinking after the read lets a change of the
// base run up the chain, and the meshes go with the model (the references
// between the base and its levels keep nothing alive).
TEST_F(SubdivisionPlugin, AChainReadFromAFileIsServedAndGoes)
{
  std::optional<ListedModule> native;
  native.emplace("3DIO", "Formats.list", "Formats", "YOLVANE-3D", "nativeio");
  ASSERT_EQ(native->Load(), 0);
  Y3dMesh *base = NewCube("Box");
  Y3dModel *model = NewModel({Obj(base)});
  ASSERT_NE(Subdivided(base, 2), nullptr);
  const std::string path = (native->Dir / "chain.ylv").string();
  ASSERT_EQ(Y3dNode_SaveToFile(path.c_str(), nullptr, 0, scene, &model->Node, nullptr, nullptr), 0);
  const int64_t live = cls->Objects_Count;

  Y3dNode *root = nullptr;
  ASSERT_EQ(Y3dNodeHrc_LoadFromFile(path.c_str(), nullptr, nullptr, &root), 0);
  ASSERT_NE(root, nullptr);
  auto *read = (Y3dModel *)root;
  ASSERT_EQ(read->Objects_Count, 3);
  for (int64_t i = 0; i < read->Objects_Count; i++)
    for (int64_t k = 0; k < read->Objects[i]->Components_Count; k++) {
      Y3dObjectComponent *c = read->Objects[i]->Components[k];
      ((Y3dObjectComponentClass *)c->Header.Class)->Update(read->Objects[i], c, nullptr, nullptr,
                                                           (void *)1);
    }
  auto *readBase = (Y3dMesh *)read->Objects[0];
  SubdivisionComponent *bc = Of(readBase);
  ASSERT_NE(bc, nullptr);
  EXPECT_EQ(bc->ControlMesh, Obj(readBase));
  EXPECT_EQ(bc->Level, 2);
  ASSERT_EQ(bc->Levels_Count, 2);
  EXPECT_EQ(Obj(bc->Levels[0]), read->Objects[1]);
  EXPECT_STREQ(Obj(bc->Levels[1])->Header.Name, "Box-subd2");
  EXPECT_TRUE(OnOutputs(Obj(readBase), &LevelOf(bc, 1)->Port));
  EXPECT_TRUE(OnOutputs(read->Objects[1], &LevelOf(bc, 2)->Port));
  EXPECT_EQ(LevelOf(bc, 2)->ControlMesh, Obj(readBase));

  Y3dScene_NodeHrcAdd(scene, root, 8);
  Y3dScene_ObjectsUpdateModelList(scene);
  Mark(bc);
  Y3dObject_CallOutputs(Obj(readBase), 0x10);
  EXPECT_EQ(Recomputed(bc), (std::vector<bool>{true, true}));

  const int32_t held = root->Header.RefCnt;
  Y3dScene_NodeHrcRemove(scene, root, nullptr, 0);
  Y3dScene_ObjectsUpdateModelList(scene);
  if (held > 1)
    _Y_Delete(&root->Header);
  EXPECT_EQ(cls->Objects_Count, live) << "the read chain went with its model";

  // The first chain goes now, while the plug-in is loaded: the scene-file
  // module's going unloads every listed plug-in, this one with it.
  Y3dScene_NodeHrcRemove(scene, &model->Node, nullptr, 0);
  Y3dScene_ObjectsUpdateModelList(scene);
  std::erase(models, model);
  _Y_Delete(&model->Node.Header);
  EXPECT_EQ(cls->Objects_Count, 0) << "the first chain went with its model";
}

} // namespace subdivision_test
