// The built-in GL renderers without a display: the seven classes in order
// under their GPU superclass, what each gives a new renderer, the settings
// dialog's update check, the GL light table made from the render lights,
// the drawing stages by name, and unregistration.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "gl/GLRenderersInternal.h"
#include "yapp/Prefs.h"
#include "ygl/Display.h"
#include "ygl/GLRenderer.h"
#include "ygl/GLRenderers.h"
#include "ygl/GPU.h"
#include "ygl/HierarchyDraw.h"
#include "yrender/Rendering.h"

namespace gl_renderers_test {

// Every test starts from an emptied class list with the GL renderers registered anew, so the order
// and count of the classes do not depend on tests run before. The tear-down releases the renderers
// first, while their classes are still registered.
class GLRenderers : public ::testing::Test {
protected:
  // The renderers made by New, each with one reference that belongs to the test and is given back
  // in TearDown.
  std::vector<Y3dRenderer *> Held;
  void SetUp() override
  {
    Y3dRenderer_ClassesFree();
    Y3dGL_GLRenderersRegister();
  }
  void TearDown() override
  {
    for (Y3dRenderer *r : Held)
      _Y_Delete(&r->Header);
    Y3dGL_GLRenderersUnregister();
    Y3dRenderer_ClassesFree();
  }
  // Takes a reference on the new renderer and leaves its release to TearDown, so a test must not
  // delete it. A null result is handed on for the test to check.
  Y3dRenderer *New(Y3dRendererClass *cls)
  {
    Y3dRenderer *r = Y3dRenderer_New(cls);
    if (r) {
      r->Header.RefCnt++;
      Held.push_back(r);
    }
    return r;
  }
};

// What one class must give a new renderer. Global is the address of the class pointer, not its
// value, because the table below is initialised before SetUp registers the classes; it is read
// only inside the test.
struct Expected {
  const char *Name;
  Y3dRendererClass **Global;
  uint32_t DisplayFlags;
  uint8_t Style, Tx, Shadows;
  std::vector<std::string> Resources;
};

// The rows stand in registration order: row i is compared with entry i of the built-in class
// table.
const Expected kClasses[] = {
  {"Wireframe", &Y3dWireframeRenderer_class, 0x3, 0x00, 0, 0, {}},
  {"Wire+Z", &Y3dWireAndZRenderer_class, 0x103, 0x04, 0, 0, {}},
  {"Hidden line", &Y3dHiddenLineRenderer_class, 0x113, 0x0c, 0, 0, {}},
  {"Color wire", &Y3dColorWireRenderer_class, 0x503, 0x14, 0, 0, {}},
  {"Shaded wire", &Y3dShadedWireRenderer_class, 0x903, 0x24, 1, 1, {}},
  {"Solid", &Y3dSolidRenderer_class, 0x1512, 0x1d, 1, 0, {"Transparency"}},
  {"Shaded solid", &Y3dShadedSolidRenderer_class, 0x1912, 0x2d, 1, 1,
   {"Shadows", "Transparency"}},
};

TEST_F(GLRenderers, SevenClassesInOrderWithTheirSettingsAfterInit)
{
  // Set before any renderer is made, since a new one takes its background from here. The channels
  // have 16 bits: 32768 / 65535 is 0.500008 and 16384 / 65535 is 0.250004, hence the tolerance of
  // 1e-4 below, while 65535 gives exactly 1.
  Y3dp_Prefs.ViewBackgroundRGBAiColor = {32768, 16384, 0, 65535};
  ASSERT_EQ(Y3d_BuiltInRendererClasses_Count, 7);
  for (size_t i = 0; i < 7; i++) {
    const Expected &e = kClasses[i];
    SCOPED_TRACE(e.Name);
    Y3dRendererClass *cls = Y3d_BuiltInRendererClasses[i];
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls, *e.Global);
    EXPECT_EQ(cls, Y3dRenderer_ClassByName(e.Name));
    EXPECT_STREQ(cls->Core.Name, e.Name);
    EXPECT_EQ(cls->Core.SuperClass, &Y3dGPURenderer_class.Core);
    // All seven classes allocate the larger GL record, which is what allows the cast to
    // Y3dGLRenderer further down.
    EXPECT_EQ(cls->Core.StructSize, (int64_t)sizeof(Y3dGLRenderer));
    EXPECT_EQ(cls->Update, Y3dGL_Update);
    EXPECT_EQ(cls->RenderFrame, _GL_Render);
    ASSERT_EQ(cls->Core.NumOfResources, (int64_t)e.Resources.size());
    for (size_t k = 0; k < e.Resources.size(); k++)
      EXPECT_EQ(cls->Core.Resources[k].Name, e.Resources[k]);

    Y3dRenderer *r = New(cls);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Y3dRenderer_DisplayFlags(r), e.DisplayFlags);
    // Only the bits under the mask 0x3d are compared; a difference in the other bits of
    // DrawingMode passes unnoticed.
    EXPECT_EQ(r->DrawingMode & 0x3d, e.Style);
    EXPECT_EQ(r->Tx, e.Tx);
    EXPECT_EQ(r->Shadows, e.Shadows);
    EXPECT_EQ(r->Transparency, 0);
    EXPECT_EQ(r->GPUAA.MSAA, 1);
    EXPECT_EQ(r->GPUAA.SSAA, 4);
    EXPECT_NEAR(r->BGColor[0], 0.5f, 1e-4);
    EXPECT_NEAR(r->BGColor[1], 0.25f, 1e-4);
    EXPECT_FLOAT_EQ(r->BGColor[3], 1.0f);
    const Y3dGLRenderer *gl = (const Y3dGLRenderer *)r;
    EXPECT_EQ(gl->GLLights, nullptr);
    EXPECT_EQ(gl->GLLights_Count, 0);
  }
  EXPECT_NE(Y3dGL_SharedFBO0, nullptr);
  EXPECT_NE(Y3dGL_SharedFBO1, nullptr);
}

TEST_F(GLRenderers, GPUSuperclassAddressesTheAntiAliasingRecord)
{
  EXPECT_STREQ(Y3dGPURenderer_class.Core.Name, "Y3dGPURenderer");
  EXPECT_EQ(Y3dGPURenderer_class.Core.SuperClass, &Y3dRenderer_class.Core);
  // The offsets checked below lie inside Y3dRenderer itself, so the superclass needs no more room
  // than that struct.
  EXPECT_LE(Y3dGPURenderer_class.Core.StructSize, (int64_t)sizeof(Y3dRenderer));
  const struct {
    const char *Name;
    uint32_t Type;
    int64_t Offset;
  } expected[] = {
    {"Line AA", YRESTYPE_BOOLEAN, (int64_t)offsetof(Y3dRenderer, GPUAA.LineAA)},
    {"Polygon AA", YRESTYPE_BOOLEAN, (int64_t)offsetof(Y3dRenderer, GPUAA.PolyAA)},
    {"MSAA", YRESTYPE_UINT16, (int64_t)offsetof(Y3dRenderer, GPUAA.MSAA)},
    {"SSAA", YRESTYPE_UINT16, (int64_t)offsetof(Y3dRenderer, GPUAA.SSAA)},
  };
  ASSERT_EQ(Y3dGPURenderer_class.Core.NumOfResources, 4);
  for (int i = 0; i < 4; i++) {
    const YResource &res = Y3dGPURenderer_class.Core.Resources[i];
    EXPECT_STREQ(res.Name, expected[i].Name);
    EXPECT_EQ(res.Type, expected[i].Type);
    EXPECT_EQ(res.Offset, expected[i].Offset);
  }
}

// Two new renderers of one class have equal backgrounds, so with no flags pending the update
// returns 0. Flags already pending make it return 1 and stay as they were (0x20); a changed
// background raises them to 0x7fffffff.
TEST_F(GLRenderers, OnlyABackgroundChangeMarksEverything)
{
  Y3dRenderer *r = New(Y3dSolidRenderer_class), *before = New(Y3dSolidRenderer_class);
  r->Pending.SceneFlags = 0;
  EXPECT_EQ(Y3dGL_Update(before, r), 0);
  r->Pending.SceneFlags = 0x20;
  EXPECT_EQ(Y3dGL_Update(before, r), 1);
  EXPECT_EQ(r->Pending.SceneFlags, 0x20u);
  r->Pending.SceneFlags = 0;
  r->BGColor[2] += 0.1f;
  EXPECT_EQ(Y3dGL_Update(before, r), 1);
  EXPECT_EQ(r->Pending.SceneFlags, 0x7fffffffu);
  // A colour that is not a number always differs.
  r->Pending.SceneFlags = 0;
  // Both sides get the same NaN, yet NaN compares unequal even to itself, so the update still
  // reports a change.
  before->BGColor[2] = r->BGColor[2] = NAN;
  EXPECT_EQ(Y3dGL_Update(before, r), 1);
}

TEST_F(GLRenderers, LightTableFollowsTheRenderLights)
{
  Y3dRenderer *r = New(Y3dShadedSolidRenderer_class);
  Y3dGLRenderer *gl = (Y3dGLRenderer *)r;
  // The renderer is pointed at this local array, so the test sets PointLights back to null before
  // the array goes out of scope.
  Y3dPointLight lights[4] = {};
  // Every light gets the same spot values whatever its type, so the checks show which of them the
  // table drops for a light that is not a spot. Only x differs, to tell the entries apart.
  auto light = [](Y3dPointLight &l, int type, float x) {
    l.Type = type;
    l.Position[0] = x, l.Position[1] = 2, l.Position[2] = 3;
    l.Direction[0] = 0, l.Direction[1] = -1, l.Direction[2] = 0;
    l.Color[0] = 0.5f, l.Color[1] = 0.25f, l.Color[2] = 1;
    l.SpotAngle = 30, l.SpotPenumbraAngle = 5, l.SpotExponent = 7;
    l.QuadraticAttenuation = 0.125f;
  };
  // Types 2, 1 and 3 are checked below as a spot, a point light and a light at infinity; 9 is a
  // type the table does not know.
  light(lights[0], 2, 1);
  light(lights[1], 1, 4);
  light(lights[2], 3, 5);
  light(lights[3], 9, 6);
  r->PointLights = lights;
  r->PointLights_Count = 4;
  _GL_UpdateLightTable(r);
  ASSERT_EQ(gl->GLLights_Count, 4);
  const Y3dGLLight *t = gl->GLLights;
  // The first light alone carries the ambient light.
  EXPECT_EQ(t[0].Ambient[0], 1);
  EXPECT_EQ(t[0].Ambient[3], 1);
  EXPECT_EQ(t[1].Ambient[0], 0);
  EXPECT_EQ(t[1].Ambient[3], 0);
  // A spot: its direction, exponent and the cone with its penumbra.
  EXPECT_EQ(t[0].Position[3], 1);
  EXPECT_EQ(t[0].SpotDirection[1], -1);
  EXPECT_EQ(t[0].SpotExponent, 7);
  // The cutoff is SpotAngle plus SpotPenumbraAngle: 30 + 5 = 35.
  EXPECT_EQ(t[0].SpotCutoff, 35);
  EXPECT_EQ(t[0].Diffuse[0], 0.5f);
  EXPECT_EQ(t[0].Diffuse[3], 0);
  EXPECT_EQ(t[0].Specular[2], 1);
  EXPECT_EQ(t[0].QuadraticAttenuation, 0.125f);
  // A point light shines every way; a light at infinity has w 0.
  EXPECT_EQ(t[1].Position[3], 1);
  EXPECT_EQ(t[1].SpotDirection[2], -1);
  // In GL a cutoff of 180 means no cone, so the angles of 30 and 5 given to this light must not
  // show here.
  EXPECT_EQ(t[1].SpotCutoff, 180);
  EXPECT_EQ(t[1].SpotExponent, 0);
  EXPECT_EQ(t[2].Position[0], 5);
  // With w at 0, GL reads the position as a direction.
  EXPECT_EQ(t[2].Position[3], 0);
  EXPECT_EQ(t[2].SpotCutoff, 180);
  // An unknown type takes colour and place but keeps the rest.
  EXPECT_EQ(t[3].Position[0], 6);
  // Neither 35 nor 180: no cone is written for this type, and the entry still holds zero.
  EXPECT_EQ(t[3].SpotCutoff, 0);

  r->PointLights_Count = 1;
  // The table follows the count down as well as up: from four entries to one, then to a null table
  // when no lights are left.
  _GL_UpdateLightTable(r);
  EXPECT_EQ(gl->GLLights_Count, 1);
  r->PointLights = nullptr;
  r->PointLights_Count = 0;
  _GL_UpdateLightTable(r);
  EXPECT_EQ(gl->GLLights, nullptr);
  EXPECT_EQ(gl->GLLights_Count, 0);
}

TEST_F(GLRenderers, DrawingStagesAreFoundByTheirNamePointer)
{
  Y3dRenderer *r = New(Y3dWireframeRenderer_class);
  Y3dDrawingStage *last = Y3dRenderer_DrawingStageByName(r, Y3dDrawingStage_Last);
  ASSERT_NE(last, nullptr);
  EXPECT_STREQ(last->Header.Name, "Last");
  EXPECT_NE(Y3dRenderer_DrawingStageByName(r, Y3dDrawingStage_Transparent), last);
  // The same text at another address is not found, so callers have to pass the Y3dDrawingStage_
  // pointers themselves and not a string that reads alike.
  char copy[] = "Last";
  EXPECT_EQ(Y3dRenderer_DrawingStageByName(r, copy), nullptr);
  EXPECT_EQ(Y3dRenderer_DrawingStageByName(nullptr, Y3dDrawingStage_Last), nullptr);
}

TEST_F(GLRenderers, UnregisterDeactivatesAndReleasesTheSharedBuffers)
{
  Y3dGL_GLRenderersUnregister();
  EXPECT_EQ(Y3d_BuiltInRendererClasses_Count, 0);
  EXPECT_EQ(Y3dGL_SharedFBO0, nullptr);
  EXPECT_EQ(Y3dGL_SharedFBO1, nullptr);
  // The class record outlives its unregistration, so the global pointer can still be followed; its
  // render function is what has been cleared.
  EXPECT_EQ(Y3dWireframeRenderer_class->RenderFrame, nullptr);
  // Registered again, the classes are the same records.
  Y3dRendererClass *wireframe = Y3dWireframeRenderer_class;
  // Registering again also leaves TearDown a registered set to take down, as in the other tests.
  Y3dGL_GLRenderersRegister();
  EXPECT_EQ(Y3dWireframeRenderer_class, wireframe);
  EXPECT_EQ(Y3dWireframeRenderer_class->RenderFrame, _GL_Render);
  EXPECT_EQ(Y3d_BuiltInRendererClasses_Count, 7);
}

// Needs no registered classes, hence no fixture. Each pair is an input and its root rounded down:
// 8 gives 2, since 3 * 3 is already 9, and a negative input gives 0.
TEST(GLSSAAFactor, IsTheIntegerSquareRoot)
{
  const int64_t cases[][2] = {{0, 0}, {1, 1}, {3, 1}, {4, 2}, {8, 2}, {9, 3}, {16, 4}, {-4, 0}};
  for (const auto &c : cases)
    EXPECT_EQ(_GL_SSAAFactor(c[0]), c[1]) << c[0];
}

} // namespace gl_renderers_test
