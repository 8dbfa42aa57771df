// The "Circle" folder of the object dialog, with the primitives2d plug-in
// loaded from bin/Plugins, under the X display: the controls a circle, a
// flat gear and a bevel gear show, the point minimum, and each control's
// rule as the widgets' own callbacks run it (values set with notification):
// the radius of a gear, the uncounted spiral pitch, the bevel preset and
// "Fill in" swapping the object in its model.
#include "pluginhost/PluginHost.h"

#include "plugins/primitives2d/Outlines.h"
#include "xy/Drawer.h"
#include "xy/Scale.h"
#include "xy/ToggleButton.h"
#include "y3d/Face.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "yapp/ObjectPanel.h"

#include <math.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

namespace guicircledialog_test {

// The folder's widget slots.
enum {
  FILL, LINEAR, BEZIER, CARDINAL, BSPLINE, RADIUS, START, END, POINTS, SPIRAL, WANG, TEETH,
  PRESSURE, PITCH, ROOT_SCALE, BASE_RADIUS, BASE_STEPS, TIP_RADIUS, TIP_STEPS, SPHERE, INTERNAL,
  GEAR_ROW, GEAR1, GEAR2, TEETH2, ALPHA_MUL, ROT_OFFSET, OUTER_SCALE, SLOTS
};

class GuiCircleDialog : public pluginhost::GuiPluginTest {
protected:
  GuiCircleDialog() : GuiPluginTest("GuiCircleDialog", "Primitives2D", "primitives2d") {}
  Y3dObjectComponentClass *cls = nullptr;
  Y3dModel *model = nullptr;
  Y3dObject *object = nullptr;

  void SetUp() override
  {
    GuiPluginTest::SetUp();
    if (HasFatalFailure())
      return;
    cls = Y3dObjectComponent_ClassByName("Circle");
    ASSERT_NE(cls, nullptr);
    ASSERT_TRUE(UseDialogFonts());
    Y3dObjectEditHost_Install();
    Show();
  }
  void TearDown() override
  {
    Y3dObjectEditHost_CloseAll();
    if (xy)
      Drain();
    Y3dObject_EditFunc = nullptr;
    Y3dObject_IsEditedFunc = nullptr;
    GuiPluginTest::TearDown();
  }
  // A circle (or, with teeth, a gear) in a model of the scene.
  void Make(int32_t teeth = 0, float sphere = 0.0f)
  {
    CircleComponent templ;
    Y3dObjectComponent_InitStatic(&templ.Head, cls);
    templ.Teeth = teeth;
    templ.BevelGearSphereRadius = sphere;
    model = Y3dModel_CustomObjectNewInit(scene, &templ.Head, &object, "Circle", 0);
    Y3dObjectComponent_FreeContents(&templ.Head);
    ASSERT_NE(model, nullptr);
    Y3dScene_NodeHrcAdd(scene, &model->Node, 8);
    Y3dScene_ObjectsUpdateModelList(scene);
  }
  Y3dObjectPanel *Panel() { return Y3dObjectEditHost_Panel(object); }
  // Opens the dialog on the folder; the folder's widgets.
  XyWidget **Open()
  {
    if (!Y3dObject_EditFunc || Y3dObject_EditFunc(nullptr, object, 0, nullptr, cls, 0) != 0)
      return nullptr;
    Drain();
    return Widgets();
  }
  XyWidget **Widgets(Y3dObjectPanel *p = nullptr)
  {
    if (!p)
      p = Panel();
    XyFolder *folder = p ? XyInfoPanel_GetFolderByClass(&p->Head, (YClass *)cls) : nullptr;
    return folder && folder->GUIData ? (XyWidget **)folder->GUIData : nullptr;
  }
  CircleComponent *Circle() { return (CircleComponent *)Y3dObjectComponent_ByClass(object, cls, 0); }
  Y3dSpline *Outline()
  {
    if (_Y_IsSubClass(object->Header.Class, &Y3dFace_class.Core))
      return ((Y3dFace *)object)->Exterior;
    return (Y3dSpline *)object;
  }
  static void Toggle(XyWidget *toggle, bool set) { XyToggleButton_SetState(toggle, set, 1); }
};

TEST_F(GuiCircleDialog, ShowsTheControlsOfTheShape)
{
  // Managed: which slots a circle, a flat gear and a bevel gear show.
  struct Case {
    const char *Shape;
    int32_t Teeth;
    float Sphere;
    bool Gear, Bevel;
  };
  const Case cases[] = {{"circle", 0, 0.0f, false, false},
                        {"flat gear", 8, 0.0f, true, false},
                        {"bevel gear", 24, 2.0f, true, true}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.Shape);
    Make(k.Teeth, k.Sphere);
    XyWidget **w = Open();
    ASSERT_NE(w, nullptr);
    for (int slot : {WANG, TEETH, PRESSURE, PITCH, ROOT_SCALE, INTERNAL, BASE_RADIUS, BASE_STEPS,
                     TIP_RADIUS, TIP_STEPS, SPHERE})
      EXPECT_EQ((bool)w[slot]->Managed, k.Gear) << slot;
    EXPECT_EQ((bool)w[GEAR_ROW]->Managed, k.Bevel);
    EXPECT_EQ((bool)w[TEETH2]->Managed, k.Bevel);
    EXPECT_EQ((bool)w[SPIRAL]->Managed, !k.Gear);
    for (int slot : {FILL, LINEAR, RADIUS, START, END, POINTS, ALPHA_MUL, ROT_OFFSET, OUTER_SCALE})
      EXPECT_TRUE(w[slot]->Managed) << slot;
    // The radius shown: a gear's pitch radius.
    EXPECT_FLOAT_EQ(XyScale_GetValue_f32(w[RADIUS]),
                    k.Gear ? (float)k.Teeth / Circle()->DiametralPitch * 0.5f : 1.0f);
    EXPECT_TRUE(XyToggleButton_GetState(w[LINEAR]));
    Y3dObjectEditHost_CloseAll();
    Drain();
  }
}

TEST_F(GuiCircleDialog, SplineTypesRaisePointsToTheirMinimum)
{
  Make();
  XyWidget **w = Open();
  ASSERT_NE(w, nullptr);
  struct Step {
    const char *What;
    int Slot;                     /* the control changed */
    float Value;                  /* a scale's value; 1 sets a toggle */
    int32_t Points, Minimum;      /* after it */
    int16_t Type;
  };
  const Step steps[] = {
      {"three points", POINTS, 3, 3, 3, 1},
      {"B-spline raises them to four", BSPLINE, 1, 4, 4, 4},
      {"cardinal keeps four", CARDINAL, 1, 4, 4, 6},
      {"a 90 degree arc", END, 90, 4, 4, 6},
      {"one point is raised again", POINTS, 1, 4, 4, 6},
      {"linear arcs allow one point", LINEAR, 1, 4, 1, 1},
      {"one point", POINTS, 1, 1, 1, 1},
      {"a full Bezier circle needs three", END, 360, 3, 3, 1},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.What);
    if (s.Slot == POINTS)
      XyScale_SetValue(w[POINTS], (int32_t)s.Value, 1);
    else if (s.Slot == END)
      XyScale_SetValue_f32(w[END], s.Value, 1);
    else
      Toggle(w[s.Slot], true);
    Drain();
    if (s.Slot == END && s.Value == 360) {
      // Bezier on the full circle: the minimum applies again at the type's change.
      Toggle(w[BEZIER], true);
      Drain();
      EXPECT_EQ(Circle()->SplType, 2);
    } else {
      EXPECT_EQ(Circle()->SplType, s.Type);
    }
    EXPECT_EQ(Circle()->Points, s.Points);
    EXPECT_EQ(XyScale_GetValue(w[POINTS]), s.Points);
    // The outline follows: n = points for 360 degrees, else points + 1.
    const float span = Circle()->EndAngle - Circle()->StartAngle;
    EXPECT_EQ(Outline()->NumOfCVs, span == 360.0f ? s.Points : s.Points + 1);
  }
  EXPECT_EQ(Circle()->Head.UpdateCount, 0) << "cleared by each rebuild";
  // The field takes no more points than a 16-bit record holds.
  XyScale_SetValue(w[POINTS], 40000, 1);
  Drain();
  EXPECT_EQ(XyScale_GetValue(w[POINTS]), 32767);
  EXPECT_EQ(Circle()->Points, 32767);
  EXPECT_EQ(Outline()->NumOfCVs, 32767);
}

TEST_F(GuiCircleDialog, GearRadiusSetsThePitchAndTheSpherePresetLoadsOnce)
{
  Make(8);
  XyWidget **w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Outline()->NumOfCVs, 256);
  // Radius 1 on an 8-tooth gear: the diametral pitch becomes 4, the teeth stay.
  XyScale_SetValue_f32(w[RADIUS], 1.0f, 1);
  Drain();
  EXPECT_FLOAT_EQ(Circle()->DiametralPitch, 4.0f);
  EXPECT_EQ(Circle()->Teeth, 8);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(w[PITCH]), 4.0f);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(w[RADIUS]), 1.0f);
  // The teeth reach the tip circle (D + 2 / DP) / 2 = 1.25 now, their
  // corners rounded by the tip fillet.
  float tip = 0.0f;
  for (int64_t i = 0; i < Outline()->NumOfCVs; i++)
    tip = fmaxf(tip, hypotf(Outline()->CVs[i].Position[0], Outline()->CVs[i].Position[1]));
  EXPECT_LE(tip, 1.25f + 1e-5f);
  EXPECT_GT(tip, 1.24f);

  // A sphere radius on the flat gear loads the bevel preset and shows the pair's controls.
  XyScale_SetValue_f32(w[SPHERE], 2.0f, 1);
  Drain();
  CircleComponent *c = Circle();
  EXPECT_EQ(c->Teeth, 24);
  EXPECT_FLOAT_EQ(c->DiametralPitch, 48.0f);
  EXPECT_FLOAT_EQ(c->PressureAngle, 22.5f);
  EXPECT_FLOAT_EQ(c->RootCircleScaleFactor, 0.98f);
  EXPECT_FLOAT_EQ(c->ToothTipBevelRadius, 0.2f);
  EXPECT_EQ(c->ToothTipBevelSteps, 0);
  EXPECT_TRUE(w[GEAR_ROW]->Managed);
  EXPECT_EQ(XyScale_GetValue(w[TEETH]), 24);
  // From 2 to 3 the gear's own values stay.
  XyScale_SetValue(w[TEETH], 30, 1);
  XyScale_SetValue_f32(w[SPHERE], 3.0f, 1);
  Drain();
  EXPECT_EQ(Circle()->Teeth, 30);
  EXPECT_FLOAT_EQ(Circle()->BevelGearSphereRadius, 3.0f);
  // Gear index toggles: only a toggle that becomes set acts.
  Toggle(w[GEAR2], true);
  Drain();
  EXPECT_EQ(Circle()->GearIndex, 2);
  Toggle(w[GEAR2], false);
  Drain();
  EXPECT_EQ(Circle()->GearIndex, 2);
}

TEST_F(GuiCircleDialog, SpiralIsNotCountedButTheCurveFollowsAtOnce)
{
  Make();
  XyWidget **w = Open();
  ASSERT_NE(w, nullptr);
  XyScale_SetValue_f32(w[SPIRAL], 1.0f, 1);
  Drain();
  EXPECT_FLOAT_EQ(Circle()->SpiralPitch, 1.0f);
  EXPECT_EQ(Circle()->Head.UpdateCount, 0);
  // The spiral: open, 12 points descending to -11/12.
  ASSERT_EQ(Outline()->NumOfCVs, 12);
  EXPECT_EQ(Outline()->Closed, 0);
  EXPECT_NEAR(Outline()->CVs[11].Position[2], -11.0f / 12.0f, 1e-5f);
  // A later counted change rebuilds from every stored value, the pitch too.
  XyScale_SetValue(w[POINTS], 24, 1);
  Drain();
  ASSERT_EQ(Outline()->NumOfCVs, 24);
  EXPECT_NEAR(Outline()->CVs[23].Position[2], -23.0f / 24.0f, 1e-5f);
}

TEST_F(GuiCircleDialog, FillInSwapsTheObjectInItsModel)
{
  Make();
  XyWidget **w = Open();
  ASSERT_NE(w, nullptr);
  Y3dObjectPanel *dialog = Panel();
  Y3dObject *old = object;
  old->Header.RefCnt++; // kept to look at after the swap
  old->Selection = 1;
  Toggle(w[FILL], true);
  Drain();
  ASSERT_EQ(model->Objects_Count, 1);
  Y3dObject *made = model->Objects[0];
  ASSERT_NE(made, old);
  EXPECT_TRUE(_Y_IsSubClass(made->Header.Class, &Y3dFace_class.Core));
  EXPECT_STREQ(made->Header.Name, "Circle");
  EXPECT_STREQ(old->Header.Name, "Circle-old");
  EXPECT_EQ(made->Selection, 1);
  ASSERT_EQ(made->Models_Count, 1);
  EXPECT_EQ(made->Models[0], model);
  EXPECT_EQ(old->Models_Count, 0);
  // The face has its closed 12-point contour and its own component.
  object = made;
  ASSERT_NE(Outline(), nullptr);
  EXPECT_EQ(Outline()->NumOfCVs, 12);
  EXPECT_EQ(Circle()->GeoType, CIRCLE_GEO_FACE);
  EXPECT_NE(Y3dObjectComponent_ByClass(old, cls, 0), &Circle()->Head);
  // The dialog shows the new object; off again gives a spline.
  EXPECT_EQ(dialog->Object, made);
  XyWidget **again = Widgets(dialog);
  ASSERT_NE(again, nullptr);
  // The host tessellates the disc; a typed radius moves its contour and its
  // vertices and tessellates it again.
  auto *face = (Y3dFace *)made;
  ASSERT_NE(face->PolyGroup, nullptr);
  EXPECT_GT(face->PolyGroup->Polygons_Count, 0);
  XyScale_SetValue_f32(again[RADIUS], 2.0f, 1);
  Drain();
  EXPECT_FLOAT_EQ(Outline()->CVs[0].Position[0], 2.0f);
  ASSERT_GE(face->VertexGeometry.NumOfVertices, 12);
  float far = 0.0f;
  for (int64_t i = 0; i < face->VertexGeometry.NumOfVertices; i++) {
    const float *v = (const float *)((const char *)face->VertexGeometry.Vertices +
                                     i * face->VertexGeometry.VertexSize);
    far = fmaxf(far, hypotf(v[0], v[1]));
  }
  EXPECT_NEAR(far, 2.0f, 1e-5f);
  EXPECT_GT(face->PolyGroup->Polygons_Count, 0);
  Toggle(again[FILL], false);
  Drain();
  EXPECT_TRUE(_Y_IsSubClass(model->Objects[0]->Header.Class, &Y3dSpline_class.Core));
  EXPECT_STREQ(model->Objects[0]->Header.Name, "Circle");
  _Y_Delete(&old->Header);
}

} // namespace guicircledialog_test

namespace guicircledialog_test {

TEST_F(GuiCircleDialog, AReloadKeepsTheCircleEditable)
{
  Make(8);
  ASSERT_NE(Open(), nullptr);
  Y3dObjectEditHost_CloseAll();
  Drain();
  // Unloaded as the plug-in manager does, and loaded again: the same class
  // serves the gear made before, its folder and its rebuilds.
  ASSERT_EQ(plugin.Unload(0), 0);
  EXPECT_EQ(cls->GUI, nullptr) << "deactivated";
  ASSERT_EQ(plugin.Reload(), 0);
  ASSERT_EQ(Y3dObjectComponent_ClassByName("Circle"), cls);
  XyWidget **w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(XyScale_GetValue(w[TEETH]), 8);
  XyScale_SetValue(w[TEETH], 12, 1);
  Drain();
  EXPECT_EQ(Circle()->Teeth, 12);
  EXPECT_EQ(Outline()->NumOfCVs, 12 * 32);
}

TEST_F(GuiCircleDialog, AnUnloadClosesTheDialogsThatShowItsFolder)
{
  Make(8);
  ASSERT_NE(Open(), nullptr);
  // An unload with the dialog still open: its folder's widgets call into
  // the library, so the dialog goes with it.
  ASSERT_EQ(plugin.Unload(0), 0);
  Drain();
  EXPECT_EQ(Y3dObjectEditHost_Dialog(object), nullptr);
  for (int64_t i = 0; i < Y3dp_ObjectPanels_Count; i++) {
    XyFolder *folder = XyInfoPanel_GetFolderByClass(&Y3dp_ObjectPanels[i]->Head, (YClass *)cls);
    EXPECT_TRUE(!folder || !folder->GUIData) << "panel " << i;
  }
  // Loaded again, the gear opens in a fresh dialog and still rebuilds.
  ASSERT_EQ(plugin.Reload(), 0);
  XyWidget **w = Open();
  ASSERT_NE(w, nullptr);
  XyScale_SetValue(w[TEETH], 10, 1);
  Drain();
  EXPECT_EQ(Outline()->NumOfCVs, 10 * 32);
}

} // namespace guicircledialog_test
