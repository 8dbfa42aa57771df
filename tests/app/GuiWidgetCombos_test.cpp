// The axis selector and the image-source selector built into a box under
// the X display and driven with XTest: the toggles and number fields, the
// reasons the owner's callback gets, Set's silence, and the image sources
// shown for textures with and without a shader, and for shader classes
// registered after the selector was made.
#include "toolkit/GuiFixture.h"

#include <X11/keysym.h>

#include <cstdlib>
#include <vector>

#include "xy/Matrix.h"
#include "xy/Menu.h"
#include "xy/Scale.h"
#include "xy/Shell.h"
#include "xy/ToggleButton.h"
#include "y3d/Texture.h"
#include "yapp/WidgetCombos.h"

namespace widget_combos_test {

struct Event {
  int32_t Reason;
  float X, Y, Z;
  bool operator==(const Event &) const = default;
};

class GuiWidgetCombos : public xytest::GuiBoxTest {
protected:
  GuiWidgetCombos() : GuiBoxTest("GuiWidgetCombos") {}
  std::vector<Event> events;
  Y3dpAxisSelector axis{};
  XyWidget *column = nullptr;

  void SetUp() override
  {
    GuiBoxTest::SetUp();
    if (HasFatalFailure())
      return;
    column = Add("column", XyMatrixWidget_class, {{XyN(Orientation), 2}});
  }
  void TearDown() override
  {
    Y3dWidgetCombos_Exit();
    GuiBoxTest::TearDown();
  }
  static void Record(Y3dpAxisSelector *s, void *data, int32_t *reason)
  {
    ((GuiWidgetCombos *)data)->events.push_back({*reason, s->x, s->y, s->z});
  }
  void Make(float x, float y, float z, int scales = 1)
  {
    Y3dpAxisSelector_New(&axis, "Axis", column, scales, Record, this, x, y, z);
    ASSERT_NE(axis.TopMatrix, nullptr);
    Show();
    Drain();
  }
  std::vector<int> Toggles()
  {
    return {XyToggleButton_GetState(axis.XToggle), XyToggleButton_GetState(axis.YToggle),
            XyToggleButton_GetState(axis.ZToggle)};
  }
  std::vector<float> Fields()
  {
    return {XyScale_GetValue_f32(axis.XScale), XyScale_GetValue_f32(axis.YScale),
            XyScale_GetValue_f32(axis.ZScale)};
  }
  void Click(XyWidget *w)
  {
    ClickWidget(w);
    Drain();
  }
  // Selects the field's text with button 3 and types the number with
  // Return.
  void TypeInto(XyWidget *scale, const char *number)
  {
    ClickWidget(((XyScaleWidget *)scale)->Scale.TextField, 3);
    Drain();
    for (const char *c = number; *c; c++)
      Type(*c == '.' ? XK_period : *c == '-' ? XK_minus : XK_0 + (unsigned long)(*c - '0'));
    Type(XK_Return);
    Drain();
  }
};

TEST_F(GuiWidgetCombos, TogglesChooseAnAxisOnceAndFollowTheFields)
{
  Make(0, 1, 0);
  EXPECT_STREQ(axis.XToggle->Object.Name, "XAxisBW");
  EXPECT_EQ(Toggles(), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(Fields(), (std::vector<float>{0, 1, 0}));
  EXPECT_EQ(axis.XToggle->Width, 64u);

  Click(axis.ZToggle);
  EXPECT_EQ(events, (std::vector<Event>{{2, 0, 0, 1}}));
  EXPECT_EQ(Toggles(), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(Fields(), (std::vector<float>{0, 0, 1}));
  // The axis already chosen: no call.
  Click(axis.ZToggle);
  EXPECT_EQ(events.size(), 1u);
  Click(axis.XToggle);
  EXPECT_EQ(events.back(), (Event{0, 1, 0, 0}));
  EXPECT_EQ(events.size(), 2u);

  // A vector that is no axis leaves every toggle off.
  events.clear();
  TypeInto(axis.XScale, "0.5");
  EXPECT_EQ(events, (std::vector<Event>{{3, 0.5f, 0, 0}}));
  EXPECT_EQ(Toggles(), (std::vector<int>{0, 0, 0}));
  TypeInto(axis.YScale, "1");
  TypeInto(axis.XScale, "0");
  EXPECT_EQ(events, (std::vector<Event>{{3, 0.5f, 0, 0}, {4, 0.5f, 1, 0}, {3, 0, 1, 0}}));
  EXPECT_EQ(Toggles(), (std::vector<int>{0, 1, 0}));
  // The fields keep to -50 .. 50.
  TypeInto(axis.ZScale, "80");
  EXPECT_LE(axis.z, 50.0f);
}

TEST_F(GuiWidgetCombos, SetShowsTheVectorWithoutCallingBack)
{
  Make(1, 0, 0);
  Y3dpAxisSelector_Set(&axis, 0, 0, 1);
  EXPECT_EQ(Toggles(), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(Fields(), (std::vector<float>{0, 0, 1}));
  Y3dpAxisSelector_Set(&axis, 0.25f, 0.5f, 0);
  EXPECT_EQ(Toggles(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Fields(), (std::vector<float>{0.25f, 0.5f, 0}));
  // Any value is stored, the fields show what they can.
  Y3dpAxisSelector_Set(&axis, 70, 0, 0);
  EXPECT_EQ(axis.x, 70.0f);
  EXPECT_TRUE(events.empty());
}

TEST_F(GuiWidgetCombos, WithoutFieldsOnlyTheTogglesExist)
{
  Make(0, 0, 1, 0);
  EXPECT_EQ(axis.XScale, nullptr);
  EXPECT_EQ(axis.YScale, nullptr);
  EXPECT_EQ(axis.ZScale, nullptr);
  EXPECT_EQ(Toggles(), (std::vector<int>{0, 0, 1}));
  Click(axis.YToggle);
  EXPECT_EQ(events, (std::vector<Event>{{1, 0, 1, 0}}));
  Y3dpAxisSelector_Set(&axis, 1, 0, 0);
  EXPECT_EQ(Toggles(), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(events.size(), 1u);
}

// Each toggle's window mask is a server pixmap of its own, freed when the
// selector's widgets go.
TEST_F(GuiWidgetCombos, TheTogglesMasksGoWithTheSelector)
{
  Make(1, 0, 0, 0);
  std::vector<Pixmap> masks;
  // The toggles' destroy callbacks carry their masks.
  for (XyWidget *toggle : {axis.XToggle, axis.YToggle, axis.ZToggle})
    if (const XyCallbackList *l = toggle->DestroyCallbacks)
      for (uint16_t i = 0; i < l->Count; i++)
        if (l->Entries[i].Closure)
          masks.push_back((Pixmap)(uintptr_t)l->Entries[i].Closure);
  ASSERT_EQ(masks.size(), 3u);
  // Whether the server still knows the pixmap, asked on the test's own
  // connection with the errors kept to this check.
  static int failures;
  auto alive = [&](Pixmap p) {
    failures = 0;
    XErrorHandler old = XSetErrorHandler([](Display *, XErrorEvent *) { return (failures++, 0); });
    Window root;
    int x, y;
    unsigned w = 0, h = 0, border, depth = 0;
    XGetGeometry(display, p, &root, &x, &y, &w, &h, &border, &depth);
    XSync(display, False);
    XSetErrorHandler(old);
    return failures == 0 && w == 64 && h == 59 && depth == 1;
  };
  for (Pixmap p : masks)
    EXPECT_TRUE(alive(p));
  XyWidget_Free(axis.TopMatrix);
  Drain();
  for (Pixmap p : masks)
    EXPECT_FALSE(alive(p));
}

TEST(WidgetCombos, AxisPicturesAreTheirSizeAndMostlyClear)
{
  for (const YpCImage *p : {&Image_AxisX, &Image_AxisX_Active, &Image_AxisX_Armed, &Image_AxisY,
                            &Image_AxisY_Active, &Image_AxisY_Armed, &Image_AxisZ,
                            &Image_AxisZ_Active, &Image_AxisZ_Armed}) {
    EXPECT_EQ(p->Width, 64);
    EXPECT_EQ(p->Height, 59);
    EXPECT_EQ(p->Channels, 4);
    int inked = 0;
    for (int i = 0; i < 64 * 59; i++)
      inked += p->Pixels[i * 4 + 3] > 12;
    EXPECT_GT(inked, 100);
  }
  // The plain pictures' masks leave the corners out.
  EXPECT_EQ(Image_AxisX.Pixels[3], 0);
}

// ---- The image-source selector ----

struct Shader {
  Y3d2DTextureShaderClass *Class;
  uint8_t KeepFile;
};

int gGUICalls = 0;
// Builds one label into the entry.
void StripesGUI(Y3d2DTexture *, void *userData, Y3dpImageSourceEntry *entry, int32_t kind)
{
  gGUICalls++;
  EXPECT_EQ(kind, 2);
  entry->Widgets[entry->Count++] =
      XyWidget_ManagedNew("StripesWidth", XyMatrixWidget_class, (XyWidget *)userData, nullptr, 0);
}

class GuiImageSource : public GuiWidgetCombos {
protected:
  Y3dpImageSourceSelector selector{};
  Y3d2DTexture *texture = nullptr;
  bool ownRegistry = false;
  std::vector<int64_t> activated;

  void SetUp() override
  {
    GuiWidgetCombos::SetUp();
    ownRegistry = Y3d2DTextureShader_Classes_Count == 0;
    texture = (Y3d2DTexture *)calloc(1, sizeof(Y3d2DTexture));
    gGUICalls = 0;
  }
  void TearDown() override
  {
    free(texture);
    free(selector.Entries);
    if (ownRegistry)
      Y3d2DTextureShader_ClassesFree();
    GuiWidgetCombos::TearDown();
  }
  Y3d2DTextureShaderClass *Register(const char *name)
  {
    Y3d2DTextureShaderClass templ{};
    templ.Core.Name = (char *)name;
    templ.Core.StructSize = sizeof(Shader);
    templ.Family[0] = (Y3d2DTextureShaderFunc)StripesGUI;
    return Y3d2DTextureShader_ClassRegister(&templ);
  }
  static void Activated(XyWidget *, void *index, void *)
  {
    ((GuiImageSource *)gCurrent)->activated.push_back((int64_t)(intptr_t)index);
  }
  static GuiImageSource *gCurrent;
  int32_t Current()
  {
    XyWidget *pane = XyOptionMenu_GetPane(selector.OptionMenu);
    XyWidget *chosen = _XyMenu_Part(pane)->MenuHistory;
    for (int32_t i = 0; XyWidget *item = XyOptionMenu_GetItemByNumber(selector.OptionMenu, i); i++)
      if (item == chosen)
        return i;
    return -1;
  }
  bool FileShown()
  {
    return selector.FilePanel.fileField->Managed && selector.FilePanel.browseButton->Managed &&
           selector.FilePanel.saveButton->Managed;
  }
};
GuiImageSource *GuiImageSource::gCurrent = nullptr;

TEST_F(GuiImageSource, FileWithoutShaderThenEntriesForNewClasses)
{
  gCurrent = this;
  Y3dpImageSourceSelector_New(&selector, column, column, nullptr, Activated, nullptr, nullptr);
  ASSERT_NE(selector.OptionMenu, nullptr);
  EXPECT_STREQ(selector.Matrix->Object.Name, "TextureShaderClassW");
  ASSERT_EQ(selector.Entries_Count, Y3d2DTextureShader_Classes_Count + 1);
  EXPECT_STREQ(XyOptionMenu_GetItemByNumber(selector.OptionMenu, 0)->Object.Name, "File");
  EXPECT_EQ(selector.Entries[0].Count, 2);
  EXPECT_EQ(selector.Entries[0].Widgets[0], selector.FilePanel.fileField);
  EXPECT_TRUE(FileShown());
  EXPECT_EQ(Current(), 0);
  // No texture: no class builds its widgets.
  EXPECT_EQ(gGUICalls, 0);

  // A class registered later gets its entry at the end, its widgets built
  // for the texture; a texture of that class shows them and hides the file.
  const int64_t before = selector.Entries_Count;
  Y3d2DTextureShaderClass *stripes = Register("Stripes");
  ASSERT_NE(stripes, nullptr);
  Shader shader{stripes, 0};
  texture->TextureShader = &shader;
  Y3dpImageSourceSelector_Update(&selector, texture);
  ASSERT_EQ(selector.Entries_Count, before + 1);
  EXPECT_STREQ(XyOptionMenu_GetItemByNumber(selector.OptionMenu, (int32_t)before)->Object.Name,
               "Stripes");
  EXPECT_EQ(gGUICalls, 1);
  const Y3dpImageSourceEntry &entry = selector.Entries[before];
  ASSERT_EQ(entry.Count, 1);
  EXPECT_TRUE(entry.Widgets[0]->Managed);
  EXPECT_FALSE(FileShown());
  EXPECT_EQ(Current(), (int32_t)before);
  // Update again: nothing new is built.
  Y3dpImageSourceSelector_Update(&selector, texture);
  EXPECT_EQ(selector.Entries_Count, before + 1);
  EXPECT_EQ(gGUICalls, 1);

  // The shader's byte after its class keeps the file panel beside it.
  shader.KeepFile = 1;
  Y3dpImageSourceSelector_Update(&selector, texture);
  EXPECT_TRUE(FileShown());
  EXPECT_TRUE(entry.Widgets[0]->Managed);

  // A shader whose class is not registered leaves the menu where it was
  // and shows no class's widgets.
  Y3d2DTextureShaderClass stray{};
  Shader other{&stray, 0};
  texture->TextureShader = &other;
  Y3dpImageSourceSelector_Update(&selector, texture);
  EXPECT_EQ(Current(), (int32_t)before);
  EXPECT_FALSE(entry.Widgets[0]->Managed);

  // Back to no shader: "File".
  texture->TextureShader = nullptr;
  Y3dpImageSourceSelector_Update(&selector, texture);
  EXPECT_EQ(Current(), 0);
  EXPECT_TRUE(FileShown());

  // Choosing an entry hands its index to the owner's callback.
  XtCallCallbacks(XyOptionMenu_GetItemByNumber(selector.OptionMenu, (int32_t)before),
                  XyN(ActivateCallback), nullptr);
  EXPECT_EQ(activated, (std::vector<int64_t>{before}));
}

} // namespace widget_combos_test
