// The primitives2d plug-in loaded from bin/Plugins: the "Circle" class's
// resources and defaults, its update slot's forms, the counts a file may
// carry, and the exit that keeps the plug-in while circles live at program
// exit, also after a reload.
#include "pluginhost/PluginHost.h"

#include "plugins/primitives2d/Outlines.h"
#include "ycore/Resource.h"
#include "yimage/Convert.h"
#include "ycore/Result.h"
#include "y3d/Change.h"
#include "y3d/Component.h"
#include "y3d/Face.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"

#include <dlfcn.h>
#include <stddef.h>
#include <string.h>

#include <gtest/gtest.h>

namespace circle_test {

// Fixture of the tests below: it names the plug-in and its class to the base, which supplies the
// scene, the class and the loaded plug-in, and adds ways to make, find and rebuild a circle.
class CirclePlugin : public pluginhost::PluginSceneTest {
protected:
  CirclePlugin() : PluginSceneTest("Primitives2D", "primitives2d", "Circle") {}
  // The handle is read from the plug-in's record at each call and not kept here. A name that is
  // not found gives null, which the tests also use to show that a symbol is absent.
  void *Symbol(const char *name) const { return dlsym(plugin.Record()->Handle, name); }
  // A new circle object through the class, as the circle tool makes it.
  Y3dObject *NewCircle()
  {
    Y3dObject *object = nullptr;
    Y3dModel *model = Y3dModel_CustomObjectNew(scene, cls, &object, 0);
    // The model is handed to the fixture's Keep, so a test works with the object alone and does
    // not delete it itself.
    Keep(model);
    return object;
  }
  CircleComponent *CircleOf(Y3dObject *object)
  {
    // The cast relies on Head being the first member of CircleComponent. Null comes back when the
    // object has no such component, and callers check for it where that matters.
    return (CircleComponent *)Y3dObjectComponent_ByClass(object, cls, 0);
  }
  static Y3dSpline *Outline(Y3dObject *object)
  {
    if (!object)
      return nullptr;
    // A face holds its outline as the exterior contour, while a spline is the outline itself.
    // Whatever is not a face is taken for a spline, so pass circle objects only.
    if (_Y_IsSubClass(object->Header.Class, &Y3dFace_class.Core))
      return ((Y3dFace *)object)->Exterior;
    return (Y3dSpline *)object;
  }
  // Rebuilds the object after a change to its component, as a dialog does.
  void Rebuild(Y3dObject *object)
  {
    // The update slot ignores a component whose counts are 0, so a changed field has no effect on
    // the outline until this count is raised.
    CircleOf(object)->Head.UpdateCount++;
    uint32_t flags = 0;
    Y3dObject_CustomUpdate(object, &CircleOf(object)->Head, 15, &flags);
  }
};

TEST_F(CirclePlugin, ResourcesComeInListOrderWithOnlyNameTypeAndOffset)
{
  struct Entry {
    const char *Name;
    uint32_t Type;
    size_t Offset;
  };
#define F(field) offsetof(CircleComponent, field)
  // The order, names, types and offsets are all compared, so moving an entry or changing its type
  // fails here. StraightClosingSegment has no entry in this list, although the class sets and
  // copies it.
  const Entry expected[22] = {
      {"Radius", YRESTYPE_FLOAT32, F(Radius)},
      {"Start angle", YRESTYPE_FLOAT32, F(StartAngle)},
      {"End angle", YRESTYPE_FLOAT32, F(EndAngle)},
      {"Spiral pitch", YRESTYPE_FLOAT32, F(SpiralPitch)},
      {"Points", YRESTYPE_INT16, F(Points)},
      {"GeoType", YRESTYPE_INT16, F(GeoType)},
      {"SplType", YRESTYPE_INT16, F(SplType)},
      {"Gear.Teeth", YRESTYPE_INT32, F(Teeth)},
      {"Gear.DiametralPitch", YRESTYPE_FLOAT32, F(DiametralPitch)},
      {"Gear.PressureAngle", YRESTYPE_FLOAT32, F(PressureAngle)},
      {"Gear.BevelGearSphereRadius", YRESTYPE_FLOAT32, F(BevelGearSphereRadius)},
      {"Gear.Internal", YRESTYPE_BOOLEAN, F(Internal)},
      {"Gear.RootCircleScaleFactor", YRESTYPE_FLOAT32, F(RootCircleScaleFactor)},
      {"Gear.ToothBaseBevelRadius", YRESTYPE_FLOAT32, F(ToothBaseBevelRadius)},
      {"Gear.ToothBaseBevelSteps", YRESTYPE_INT16, F(ToothBaseBevelSteps)},
      {"Gear.ToothTipBevelRadius", YRESTYPE_FLOAT32, F(ToothTipBevelRadius)},
      {"Gear.ToothTipBevelSteps", YRESTYPE_INT16, F(ToothTipBevelSteps)},
      {"Gear.GearIndex", YRESTYPE_UINT8, F(GearIndex)},
      {"Gear.Gear2Teeth", YRESTYPE_INT32, F(Gear2Teeth)},
      {"Gear.Gear2AlphaMul", YRESTYPE_FLOAT32, F(Gear2AlphaMul)},
      {"Gear.Gear2ToothRotOffset", YRESTYPE_FLOAT32, F(Gear2ToothRotOffset)},
      {"Gear.OuterCircleScale", YRESTYPE_FLOAT32, F(OuterCircleScale)}};
#undef F
  auto *resources = (const YResource *)Symbol("_CircleResources");
  ASSERT_NE(resources, nullptr);
  // The class must point at the plug-in's own table and not at a copy of it.
  ASSERT_EQ(cls->Resources, resources);
  ASSERT_EQ(cls->NumOfResources, 22);
  for (int i = 0; i < 22; i++) {
    SCOPED_TRACE(expected[i].Name);
    EXPECT_STREQ(resources[i].Name, expected[i].Name);
    EXPECT_EQ(resources[i].Type, expected[i].Type);
    EXPECT_EQ(resources[i].Offset, (int64_t)expected[i].Offset);
    EXPECT_EQ(resources[i].Count, 0);
    EXPECT_EQ(resources[i].Semantic, nullptr);
    EXPECT_EQ(resources[i].UIData, nullptr);
  }
  // The class as the template gave it.
  EXPECT_EQ(cls->StructSize, (int64_t)sizeof(CircleComponent));
  EXPECT_NE(cls->Init, nullptr);
  EXPECT_NE(cls->Copy, nullptr);
  // No Free slot is set, which suits fields that are plain numbers; a field owning memory would
  // need one.
  EXPECT_EQ(cls->Free, nullptr);
  EXPECT_NE(cls->Update, nullptr);
  EXPECT_EQ(cls->Changed, nullptr);
  EXPECT_NE(cls->GUI, nullptr);
  EXPECT_EQ(cls->GLDrawControls, nullptr);
  EXPECT_NE(cls->ClassData, nullptr) << "the disc icon";
  // The largest point count is what a 16-bit record holds.
  auto *maxPoints = (const int32_t *)Symbol("_MaxCirclePoints");
  ASSERT_NE(maxPoints, nullptr);
  EXPECT_EQ(*maxPoints, 32767);
  // The plug-in names itself nowhere.
  EXPECT_EQ(Symbol("Y_PluginName"), nullptr);
  EXPECT_EQ(Symbol("Y_PluginInfo"), nullptr);
  // Its icons: the disc and gear at 128, the spline types at 48 pixels.
  for (const char *name : {"Image_CircleDisc", "Image_Gear_Armed", "Image_CircleLinear",
                           "Image_CircleCardinal_Active", "Image_CircleBSpline_Armed"}) {
    auto *icon = (const YpCImage *)Symbol(name);
    ASSERT_NE(icon, nullptr) << name;
    // The size follows from the name: a disc or gear icon is expected at 128 pixels, the others at
    // 48.
    const int size = strstr(name, "Disc") || strstr(name, "Gear") ? 128 : 48;
    EXPECT_EQ(icon->Width, size) << name;
    EXPECT_EQ(icon->Height, size) << name;
    EXPECT_EQ(icon->Channels, 4);
    EXPECT_EQ(icon->ComponentType, 3);
    ASSERT_NE(icon->Pixels, nullptr);
  }
}

TEST_F(CirclePlugin, InitGivesTheDefaultsAndCopyTakesEveryField)
{
  CircleComponent c;
  // Filling the component with a pattern first makes a field that Init leaves out show up as a
  // wrong value, also where the default is 0.
  memset(&c, 0x5a, sizeof c);
  Y3dObjectComponent_InitStatic(&c.Head, cls);
  EXPECT_EQ(c.Radius, 1.0f);
  EXPECT_EQ(c.StartAngle, 0.0f);
  EXPECT_EQ(c.EndAngle, 360.0f);
  EXPECT_EQ(c.SpiralPitch, 0.0f);
  EXPECT_EQ(c.Points, 12);
  EXPECT_EQ(c.GeoType, CIRCLE_GEO_SPLINE);
  EXPECT_EQ(c.SplType, 1);
  EXPECT_EQ(c.StraightClosingSegment, 1);
  EXPECT_EQ(c.Teeth, 0);
  EXPECT_EQ(c.DiametralPitch, 16.0f);
  EXPECT_EQ(c.PressureAngle, 14.5f);
  EXPECT_EQ(c.RootCircleScaleFactor, 1.0f);
  EXPECT_EQ(c.ToothBaseBevelRadius, 0.1f);
  EXPECT_EQ(c.ToothBaseBevelSteps, 0);
  EXPECT_EQ(c.ToothTipBevelRadius, 0.1f);
  EXPECT_EQ(c.ToothTipBevelSteps, 3);
  EXPECT_EQ(c.BevelGearSphereRadius, 0.0f);
  EXPECT_EQ(c.GearIndex, 1);
  EXPECT_EQ(c.Gear2Teeth, 0);
  EXPECT_EQ(c.Internal, 0);
  EXPECT_EQ(c.Gear2AlphaMul, 0.0f);
  EXPECT_EQ(c.Gear2ToothRotOffset, 0.0f);
  EXPECT_EQ(c.OuterCircleScale, 1.0f);

  // Values that differ from the defaults. The copy is initialised first and would otherwise match
  // even if Copy did nothing.
  c.Radius = 2.5f;
  c.Teeth = 17;
  c.StraightClosingSegment = 0;
  c.OuterCircleScale = 1.3f;
  CircleComponent copy;
  Y3dObjectComponent_InitStatic(&copy.Head, cls);
  cls->Copy(nullptr, &c.Head, nullptr, &copy.Head);
  // The comparison starts behind the component head, which belongs to each component itself, and
  // ends with OuterCircleScale, so padding after that field cannot disturb it.
  EXPECT_EQ(memcmp((char *)&copy + sizeof(Y3dObjectComponent),
                   (char *)&c + sizeof(Y3dObjectComponent),
                   offsetof(CircleComponent, OuterCircleScale) + sizeof(float) -
                       sizeof(Y3dObjectComponent)),
            0);
  EXPECT_EQ(copy.StraightClosingSegment, 0);
  Y3dObjectComponent_FreeContents(&c.Head);
  Y3dObjectComponent_FreeContents(&copy.Head);
}

TEST_F(CirclePlugin, UpdateBuildsNewObjectsAndRebuildsOnlyChangedOnes)
{
  // No template: the default circle, a closed 12-point linear spline.
  Y3dObject *circle = NewCircle();
  ASSERT_NE(circle, nullptr);
  ASSERT_TRUE(_Y_IsSubClass(circle->Header.Class, &Y3dSpline_class.Core));
  auto *spline = (Y3dSpline *)circle;
  EXPECT_EQ(spline->NumOfCVs, 12);
  EXPECT_EQ(spline->Closed, 1);
  CircleComponent *c = CircleOf(circle);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Head.UpdateCount, 0);
  EXPECT_EQ(c->Head.Reserved, 0);

  uint32_t update = 0, changes = 0;
  // Unchanged counts: nothing to do.
  c->Points = 20;
  // A null return means that nothing was rebuilt: the outline keeps its 12 points although Points
  // now says 20.
  EXPECT_EQ(cls->Update(circle, nullptr, &update, &changes, nullptr), nullptr);
  EXPECT_EQ(spline->NumOfCVs, 12);
  // After a file was read (mode 1): nothing either, the counts kept.
  c->Head.UpdateCount = 1;
  // The mode travels in the pointer-sized last argument. The count stays at 1, so the change is
  // still pending for the next ordinary update.
  EXPECT_EQ(cls->Update(circle, nullptr, &update, &changes, (void *)1), nullptr);
  EXPECT_EQ(spline->NumOfCVs, 12);
  EXPECT_EQ(c->Head.UpdateCount, 1);
  // A counted change rebuilds and clears both counts.
  c->Head.Reserved = 2;
  // A rebuild returns the object itself. UpdateCount is 1 and Reserved 2 here, and both have to
  // end at 0, or the next update would rebuild again.
  EXPECT_EQ(cls->Update(circle, nullptr, &update, &changes, nullptr), circle);
  EXPECT_EQ(update, 0x47ffffffu);
  EXPECT_EQ(spline->NumOfCVs, 20);
  EXPECT_EQ(c->Head.UpdateCount, 0);
  EXPECT_EQ(c->Head.Reserved, 0);

  // A template picks the kind: 32 a face with a contour, 16 a spline, any
  // other kind nothing.
  struct Case {
    int32_t GeoType;
    // Null stands for a kind from which no model is made.
    const YClass *Made;
  };
  const Case cases[] = {{CIRCLE_GEO_FACE, &Y3dFace_class.Core},
                        {CIRCLE_GEO_SPLINE, &Y3dSpline_class.Core},
                        {7, nullptr},
                        {0, nullptr}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.GeoType);
    CircleComponent templ;
    Y3dObjectComponent_InitStatic(&templ.Head, cls);
    templ.GeoType = k.GeoType;
    // Not the default 12, so a count of 8 in the outline shows that the template's values were
    // used.
    templ.Points = 8;
    Y3dObject *made = nullptr;
    Y3dModel *model = Y3dModel_CustomObjectNewInit(scene, &templ.Head, &made, nullptr, 0);
    if (!k.Made) {
      EXPECT_EQ(model, nullptr);
    } else {
      ASSERT_NE(model, nullptr);
      Keep(model);
      ASSERT_NE(made, nullptr);
      // The exact class is compared, so a subclass of face or spline would not pass.
      EXPECT_EQ(made->Header.Class, k.Made);
      ASSERT_NE(Outline(made), nullptr);
      EXPECT_EQ(Outline(made)->NumOfCVs, 8);
      EXPECT_EQ(Outline(made)->Closed, 1);
      CircleComponent *own = CircleOf(made);
      ASSERT_NE(own, nullptr);
      // The object must have a component of its own, since the template lives on this loop's stack
      // and its contents are freed at the end of the pass.
      EXPECT_NE(own, &templ);
      EXPECT_EQ(own->Points, 8);
      EXPECT_EQ(own->GeoType, k.GeoType);
    }
    Y3dObjectComponent_FreeContents(&templ.Head);
  }
}

TEST_F(CirclePlugin, CountsOutsideTheirRangeGiveAnEmptyOutline)
{
  // As a file may carry them: a 16-bit Points record read into the 32-bit
  // field, negative counts, a tooth count whose outline is too big.
  struct Case {
    const char *What;
    // Wider than the 16-bit resource record, so a row can hold values that a record cannot.
    int32_t Points, Teeth;
    int16_t BaseSteps, TipSteps;
    float EndAngle;
    int64_t Expected;
  };
  // The record 0xfffb is -5 in 16 bits, but read without its sign it is 65531, above the limit of
  // 32767, and so it gives nothing. Eight teeth make 256 points, 32 for each. An end below the
  // start empties a gear, whereas a plain arc may run backwards. At 3.0e7 degrees a gear makes
  // about 83333 turns, with 240 teeth some 20 million in all.
  const Case cases[] = {
      {"the default circle", 12, 0, 0, 3, 360, 12},
      {"the largest point count", 32767, 0, 0, 3, 360, 32767},
      {"no points", 0, 0, 0, 3, 360, 0},
      {"negative points", -5, 0, 0, 3, 360, 0},
      {"a negative 16-bit record", 0xfffb, 0, 0, 3, 360, 0},
      {"more points than a record holds", 40000, 0, 0, 3, 360, 0},
      {"the default gear", 12, 8, 0, 3, 360, 256},
      {"negative teeth", 12, -8, 0, 3, 360, 0},
      {"an end below the start", 12, 8, 0, 3, -360, 0},
      {"a gear of no flank samples", 0, 8, 0, 3, 360, 0},
      {"negative root fillet steps", 12, 8, -2, 3, 360, 0},
      {"negative tip fillet steps", 12, 8, 0, -1, 360, 0},
      {"an outline of too many points", 12, 2000000000, 0, 3, 360, 0},
      {"a partial gear of too many turns", 12, 240, 0, 3, 3.0e7f, 0}};
  // One circle goes through all rows, so the rows also cover going from an empty outline back to a
  // full one, as the default gear does after four empty rows.
  Y3dObject *circle = NewCircle();
  ASSERT_NE(circle, nullptr);
  CircleComponent *c = CircleOf(circle);
  for (const Case &k : cases) {
    SCOPED_TRACE(k.What);
    // Each row sets all five fields, so nothing is left over from the row before.
    c->Points = k.Points;
    c->Teeth = k.Teeth;
    c->ToothBaseBevelSteps = k.BaseSteps;
    c->ToothTipBevelSteps = k.TipSteps;
    c->EndAngle = k.EndAngle;
    Rebuild(circle);
    EXPECT_EQ(((Y3dSpline *)circle)->NumOfCVs, k.Expected);
  }
}

TEST_F(CirclePlugin, ProgramExitIsRefusedWhileCirclesLiveAlsoAfterAReload)
{
  Y3dObject *circle = NewCircle();
  ASSERT_NE(circle, nullptr);
  // The argument 1 stands for the program's exit and 0 for an interactive unload. The exit is
  // refused while a circle lives, and the refusal must leave the plug-in loaded and its class
  // registered.
  EXPECT_EQ(plugin.Unload(1), YRES_BUSY);
  ASSERT_TRUE(plugin.Loaded());
  EXPECT_EQ(Y3dObjectComponent_ClassByName("Circle"), cls);
  EXPECT_NE(cls->Update, nullptr) << "the class stays served";

  // An interactive unload goes through; a reload serves the same class and
  // the circle made before it.
  EXPECT_EQ(plugin.Unload(0), 0);
  EXPECT_FALSE(plugin.Loaded());
  ASSERT_EQ(plugin.Reload(), 0);
  ASSERT_TRUE(plugin.Loaded());
  // The class keeps its address across the reload, so the fixture's pointer and the old circle's
  // component can still be matched by it.
  EXPECT_EQ(Y3dObjectComponent_ClassByName("Circle"), cls);
  CircleOf(circle)->Points = 24;
  Rebuild(circle);
  // The old circle is rebuilt by the newly loaded code, from the default 12 points to 24.
  EXPECT_EQ(((Y3dSpline *)circle)->NumOfCVs, 24);
  // The circle made before the reload still keeps the plug-in at exit.
  EXPECT_EQ(plugin.Unload(1), YRES_BUSY);

  // Without circles the program's exit unloads it.
  for (Y3dModel *model : models)
    _Y_Delete(&model->Node.Header);
  // The list is emptied so that no pointer to a deleted model stays in it; the circle pointer
  // above must not be used from here on either.
  models.clear();
  EXPECT_EQ(plugin.Unload(1), 0);
}

} // namespace circle_test
