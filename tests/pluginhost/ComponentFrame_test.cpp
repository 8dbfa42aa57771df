// The component plug-ins' frame, called directly over the "Torus" class
// of the loaded plug-in: the template, unique names, the rebuilds of port
// and dialog callbacks (15 runs the dependency graph, 13 does not), the
// counts, Update1's creation when no object fits, the pick that finds the
// new input before it lets the old one go, the pick prompt, and the exit
// that refuses at program exit while components live.
#include "pluginhost/PluginHost.h"

#include "ComponentFrame.h"
#include "plugins/torus/Torus.h"

#include "ycore/Object.h"
#include "ycore/Result.h"
#include "xy/String.h"
#include "y3d/Change.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "yapp/LanguageTexts.h"
#include "yapp/Prefs.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

namespace frame_test {

TEST(ComponentFrame, TemplateFieldsInTheRecordsOrder)
{
  static YResource resources[2] = {};
  auto init = [](Y3dObject *, Y3dObjectComponent *) {};
  auto update = [](Y3dObject *, Y3dObjectComponent *, uint32_t *, uint32_t *,
                   void *) -> Y3dObject * { return nullptr; };
  constexpr int64_t size = 96;
  const Y3dObjectComponentClass t =
      Ycf_Template("Thing", size, resources, 2, init, nullptr, nullptr, update, nullptr, nullptr);
  EXPECT_STREQ(t.Name, "Thing");
  EXPECT_EQ(t.StructSize, size);
  EXPECT_EQ(t.SuperClass, nullptr);
  EXPECT_EQ(t.Resources, resources);
  EXPECT_EQ(t.NumOfResources, 2);
  // The registry's words, the default flags, the drawing slot and the icon
  // all zero.
  EXPECT_EQ(t.AllResources, nullptr);
  EXPECT_EQ(t.NumOfAllResources, 0);
  EXPECT_EQ(t.Flags, 0);
  EXPECT_EQ(t.ResFlags, 0);
  EXPECT_EQ(t.Objects, nullptr);
  EXPECT_EQ(t.Objects_Count, 0);
  EXPECT_EQ(t.ComponentFlags, 0);
  EXPECT_EQ(t.Reserved, 0);
  EXPECT_EQ(t.ClassData, nullptr);
  EXPECT_EQ(t.Changed, nullptr);
  EXPECT_EQ(t.Init, (Y3dObjectComponentInitFunc)init);
  EXPECT_EQ(t.Update, (Y3dObjectComponentUpdateFunc)update);
}

TEST(ComponentFrame, UniqueNamesFollowTheValueTwoBitOfDuplicateFlags)
{
  const uint16_t saved = Y3dp_Prefs.Duplicate_Flags;
  const struct {
    uint16_t Flags;
    uint8_t Unique;
  } cases[] = {{0x2D6, 1}, {0x2D4, 0}, {0x2, 1}, {0x4, 0}, {0x1, 0}, {0xFFFF, 1}};
  for (const auto &c : cases) {
    Y3dp_Prefs.Duplicate_Flags = c.Flags;
    EXPECT_EQ(Ycf_UniqueNames(), c.Unique) << std::hex << c.Flags;
  }
  Y3dp_Prefs.Duplicate_Flags = saved;
}

TEST(ComponentFrame, ThePickPromptEndsInTheEndModeText)
{
  XyString *prompt = Ycf_PickPrompt("Offset", ": pick a spline   ");
  ASSERT_NE(prompt, nullptr);
  char *text = nullptr;
  XyString_GetLtoR(prompt, nullptr, &text);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), "Offset   LMB: pick a spline   RMB/Esc: end mode");
  free(text);
  XyString_Free(prompt);
  EXPECT_STREQ(Y3dLng_end_mode, ": end mode");
  EXPECT_STREQ(Y3dLng_Input_as_output,
               "You can not pick the output Geometry <%s> as an input (it would create an "
               "infinite loop!)");
}

// The torus plug-in's class serves as the component class; a mesh with a
// torus in a model, a second port on its OUTPUTS list counting the
// dependency graph's calls.
class FrameOnTorus : public testing::Test {
protected:
  pluginhost::Plugin plugin{"Torus", "torus"};
  YcfPlugin frame = {};
  Y3dScene *scene = nullptr, *savedScene = nullptr;
  Y3dModel *model = nullptr;
  Y3dMesh *mesh = nullptr;
  TorusComponent *torus = nullptr;
  YInterface dependant = {};
  PrefsSaver savedPrefs;
  static int graphCalls;

  static uint32_t Count(YInterface *, void *)
  {
    graphCalls++;
    return 0;
  }
  Y3dObject *Object() { return &mesh->VertexGeometry.Geometry.Object; }
  void SetUp() override
  {
    Y3dp_PreferencesInit(0, nullptr);
    savedScene = Y3d_Scene;
    Y3d_Scene = scene = Y3dScene_New("frame test");
    ASSERT_EQ(plugin.Load(), 0);
    frame.Class = Y3dObjectComponent_ClassByName("Torus");
    ASSERT_NE(frame.Class, nullptr);
    Y3dObject *object = nullptr;
    model = Y3dModel_CustomObjectNew(scene, frame.Class, &object, 1);
    ASSERT_NE(model, nullptr);
    model->Node.Header.RefCnt++;
    mesh = (Y3dMesh *)object;
    torus = (TorusComponent *)Y3dObjectComponent_ByClass(object, frame.Class, 0);
    ASSERT_NE(torus, nullptr);
    Ycf_PortInit(&dependant, nullptr, nullptr, Count);
    Y3dBaseObject_AddOutput((Y3dBaseObject *)object, &dependant);
    graphCalls = 0;
  }
  void TearDown() override
  {
    if (mesh)
      Y3dBaseObject_RemoveOutput((Y3dBaseObject *)Object(), &dependant);
    YInterface_Clear(&dependant);
    if (model)
      _Y_Delete(&model->Node.Header);
    Y3d_Scene = savedScene;
    Y3dScene_Free(scene);
    savedPrefs.Restore();
  }
};
int FrameOnTorus::graphCalls = 0;

// The port callback's common steps: the input-change count up, a rebuild
// with 13 (no graph run) or, when the change asks for a full update, 15;
// nothing rebuilt while no model holds the object.
TEST_F(FrameOnTorus, InputChangedRebuildsWith13Or15)
{
  YInterface port = {};
  Ycf_PortInit(&port, Object(), &torus->Head, nullptr);
  EXPECT_EQ(port.Owner, &Object()->Header);
  EXPECT_EQ(port.Component, &torus->Head);
  EXPECT_EQ(port.Active, 1);
  const struct {
    uint8_t FullUpdate;
    int GraphCalls;
  } cases[] = {{0, 0}, {1, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.FullUpdate ? "full update" : "plain change");
    torus->MainSections = torus->MainSections == 24 ? 10 : 24;
    graphCalls = 0;
    Y3dInputs inputs = {};
    inputs.Propagate = 1;
    inputs.Reserved = c.FullUpdate;
    Ycf_InputChanged(&port, &inputs, nullptr);
    EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, torus->MainSections * 12) << "rebuilt";
    EXPECT_EQ(torus->Head.Reserved, 0) << "counts cleared by the rebuild";
    EXPECT_EQ(graphCalls, c.GraphCalls);
  }
  // A filter that stops the callback: the count stays raised, nothing built.
  torus->MainSections = 5;
  Y3dInputs inputs = {};
  auto stop = [](YInterface *, Y3dInputs *, Y3dObjectComponent *, uint32_t *) { return 0; };
  Ycf_InputChanged(&port, &inputs, stop);
  EXPECT_EQ(torus->Head.Reserved, 1);
  EXPECT_NE(mesh->VertexGeometry.NumOfVertices, 60);
  // No model holds the object: only the count.
  const int64_t held = mesh->VertexGeometry.Geometry.Object.Models_Count;
  mesh->VertexGeometry.Geometry.Object.Models_Count = 0;
  Ycf_InputChanged(&port, &inputs, nullptr);
  mesh->VertexGeometry.Geometry.Object.Models_Count = held;
  EXPECT_EQ(torus->Head.Reserved, 2);
  EXPECT_NE(mesh->VertexGeometry.NumOfVertices, 60);
  YInterface_Clear(&port);
}

// A dialog callback's end: the parameter-change count up and a rebuild
// with 15, which runs the graph from the object.
TEST_F(FrameOnTorus, ParameterChangedRebuildsWith15)
{
  torus->MainSections = 4;
  Ycf_ParameterChanged(Object(), &torus->Head);
  EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 48);
  EXPECT_EQ(torus->Head.UpdateCount, 0);
  EXPECT_EQ(graphCalls, 1);
}

// No kind of object fits the given component: nothing is made.
TEST_F(FrameOnTorus, NoObjectForTheTemplateMakesNothing)
{
  YcfBuild build;
  auto none = [](const Y3dObjectComponent *) -> Y3dObject * { return nullptr; };
  EXPECT_EQ(Ycf_BuildBegin(&build, frame.Class, nullptr, nullptr, &torus->Head, nullptr, none), 0);
  EXPECT_EQ(build.Object, nullptr);
  EXPECT_EQ(Ycf_BuildBegin(&build, frame.Class, nullptr, nullptr, nullptr, (void *)1, none), 0);
}

// The pick of a new input: an item without a usable input, or one the
// check refuses, leaves the old link as it was; a found input is swapped
// in, the old one let go.
TEST_F(FrameOnTorus, PickFindsTheNewInputBeforeLettingTheOldOneGo)
{
  auto *oldInput = (Y3dObject *)YObject_New(&Y3dMesh_class.Core);
  auto *newInput = (Y3dObject *)YObject_New(&Y3dMesh_class.Core);
  ASSERT_TRUE(oldInput && newInput);
  oldInput->Header.RefCnt++, newInput->Header.RefCnt++;
  YInterface port = {};
  Ycf_PortInit(&port, Object(), &torus->Head, nullptr);
  Y3dObject *slot = nullptr;
  Ycf_InputSet(&slot, &port, oldInput);
  ASSERT_EQ(slot, oldInput);
  EXPECT_EQ(oldInput->Header.RefCnt, 2);
  ASSERT_EQ(oldInput->Base.Outputs_Count, 1);

  frame.PickComponent = &torus->Head;
  frame.PickMask = Y3DITEM_MESH;
  Y3dItem items[2] = {};
  items[0].type = Y3DITEM_VERTEX; // not admitted
  items[1].type = Y3DITEM_MESH;
  items[1].object = newInput;
  Y3dpPickEvent event = {};
  event.Reason = Y3DPPICK_BUTTON;
  event.Button = 1;
  auto nothing = [](Y3dObjectComponent *, Y3dItem *) -> Y3dObject * { return nullptr; };
  auto object = [](Y3dObjectComponent *, Y3dItem *item) { return item->object; };
  auto refuse = [](Y3dObjectComponent *, Y3dObject *, Y3dObject *) { return 0; };

  EXPECT_EQ(Ycf_PickInput(&frame, &event, 2, items, &slot, &port, nothing, nullptr),
            YCF_PICK_NOT_FOUND);
  EXPECT_EQ(Ycf_PickInput(&frame, &event, 2, items, &slot, &port, object, refuse),
            YCF_PICK_REFUSED);
  event.Button = 2;
  EXPECT_EQ(Ycf_PickInput(&frame, &event, 2, items, &slot, &port, object, nullptr),
            YCF_PICK_IGNORED);
  EXPECT_EQ(Ycf_PickInput(&frame, &event, 1, items, &slot, &port, object, nullptr),
            YCF_PICK_IGNORED);
  EXPECT_EQ(slot, oldInput) << "the old link stays";
  EXPECT_EQ(oldInput->Base.Outputs_Count, 1);
  EXPECT_EQ(frame.PickComponent, &torus->Head) << "the pick goes on";

  event.Button = 1;
  EXPECT_EQ(Ycf_PickInput(&frame, &event, 2, items, &slot, &port, object, nullptr),
            YCF_PICK_TAKEN);
  EXPECT_EQ(slot, newInput);
  EXPECT_EQ(oldInput->Base.Outputs_Count, 0);
  EXPECT_EQ(oldInput->Header.RefCnt, 1);
  ASSERT_EQ(newInput->Base.Outputs_Count, 1);
  EXPECT_EQ(newInput->Base.Outputs[0], &port);
  EXPECT_EQ(newInput->Header.RefCnt, 2);
  EXPECT_EQ(newInput->Selection, 1);
  EXPECT_EQ(frame.PickComponent, nullptr) << "the pick ended";

  // A cancel ends the pick and forgets it.
  frame.PickComponent = &torus->Head;
  event.Button = 3;
  EXPECT_EQ(Ycf_PickInput(&frame, &event, 2, items, &slot, &port, object, nullptr),
            YCF_PICK_CANCELLED);
  EXPECT_EQ(frame.PickComponent, nullptr);
  EXPECT_EQ(slot, newInput);

  Ycf_InputSet(&slot, &port, nullptr);
  EXPECT_EQ(newInput->Base.Outputs_Count, 0);
  YInterface_Clear(&port);
  _Y_Delete(&oldInput->Header);
  _Y_Delete(&newInput->Header);
}

// At program exit a plug-in that asks for it refuses (-76) while
// components of its class live, and keeps its class; an interactive
// unload, or no live component, deactivates it.
TEST_F(FrameOnTorus, ExitRefusesAtProgramExitWhileComponentsLive)
{
  ASSERT_EQ(frame.Class->Objects_Count, 1);
  EXPECT_EQ(Ycf_LiveComponents(&frame), 1);
  YcfPlugin other = frame;
  EXPECT_EQ(Ycf_Exit(&frame, 1, 1), YRES_BUSY);
  EXPECT_EQ(frame.Class, other.Class) << "kept";
  EXPECT_NE(frame.Class->Update, nullptr);
  // Once the torus is gone the exit goes through.
  Y3dBaseObject_RemoveOutput((Y3dBaseObject *)Object(), &dependant);
  _Y_Delete(&model->Node.Header);
  model = nullptr, mesh = nullptr;
  EXPECT_EQ(other.Class->Objects_Count, 0);
  EXPECT_EQ(Ycf_Exit(&frame, 1, 1), 0);
  EXPECT_EQ(frame.Class, nullptr);
  EXPECT_EQ(other.Class->Update, nullptr) << "deactivated";
}

} // namespace frame_test
