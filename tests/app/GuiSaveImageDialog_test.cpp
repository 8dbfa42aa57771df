// The save-image dialog under the X display, with three test image-file
// modules: made once and changed by later calls, the format menu of saving
// modules and the options panels, the extension swap, "From extension"
// choosing the module the callback gets, OK's result and a silent Cancel.
#include "FileDialogTest.h"
#include "ycore/ObjectList.h"
#include "yimage/ImageIO.h"
#include "xy/SharedDialogs.h"
#include "yapp/FileDialogs.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

namespace save_image_dialog_test {

using namespace filedialogtest;

struct PanelCall {
  YpImageFormat *Format;
  void *Container;
  int32_t Mode;
  void **Containers;
  int32_t Position;
};
std::vector<PanelCall> panelCalls;

void *Panel(YpImageFormat *format, void *container, int32_t mode, void **containers,
            int32_t position)
{
  panelCalls.push_back({format, container, mode, containers, position});
  return nullptr;
}

int32_t Save(YpImageFile *, YpImage *, void *) { return 0; }

struct Result {
  XyWidget *Widget;
  void *Client;
  int32_t Reason;
  std::string Name;
  bool HadName;
  YpImageFormat *Format;
};
std::vector<Result> results;

void Saved(XyWidget *widget, void *client, void *callData)
{
  auto *data = (YpSaveImageCallbackData *)callData;
  results.push_back({widget, client, data->Reason, data->FileName ? data->FileName : "",
                     data->FileName != nullptr, data->Format});
  free(data->FileName); // the callback owns the name
}

class GuiSaveImageDialog : public xytest::GuiBoxTest {
protected:
  XyWidget *top = nullptr;
  // Registered in this order: a reader without saving or options, then
  // "PNG" and "KTX", both saving with options panels.
  YpImageFormat *reader = nullptr, *png = nullptr, *ktx = nullptr;

  GuiSaveImageDialog() : GuiBoxTest("GuiSaveImageDialog") {}
  void SetUp() override
  {
    GuiBoxTest::SetUp();
    if (HasFatalFailure())
      return;
    panelCalls.clear();
    results.clear();
    XyDialogs_Init(app, box, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    top = box->Parent;
    Show();
    static const char *const raw[] = {".raw", nullptr};
    static const char *const pngs[] = {".png", nullptr};
    static const char *const ktxs[] = {".ktx", ".KTX", nullptr};
    reader = Add("Reader", raw, false);
    png = Add("PNG", pngs, true);
    ktx = Add("KTX", ktxs, true);
  }
  void TearDown() override
  {
    GuiBoxTest::TearDown();
    XyDialogs_Free();
    for (YpImageFormat *f : {ktx, png, reader})
      if (f)
        YpImage_IOModuleRemove(f, 1);
    free(Yp_PictureFilterList);
    Yp_PictureFilterList = nullptr;
  }
  YpImageFormat *Add(const char *name, const char *const *extensions, bool saves)
  {
    YpImageFormat f = {};
    f.Name = (char *)name;
    f.Size = sizeof f;
    f.Extensions = extensions;
    if (saves) {
      f.Save = Save;
      f.GUI = Panel;
    }
    return YpImage_IOModuleAdd(&f);
  }
  XyWidget *Dialog()
  {
    std::vector<XyWidget *> dialogs = FileDialogs(top);
    return dialogs.size() == 1 ? dialogs[0] : nullptr;
  }
  // The options panels in the custom area, in module order.
  std::vector<XyWidget *> Panels(XyWidget *dialog)
  {
    std::vector<XyWidget *> out;
    XyCompositePart *c = _XyChildrenOf(XyFSBox_GetChild(dialog, XYFSBOX_CUSTOM_MATRIX));
    for (int64_t i = 0; c && i < c->NumChildren; i++)
      if (!strcmp(c->Children[i]->Object.Name, "2DIOMtx"))
        out.push_back(c->Children[i]);
    return out;
  }
  int MapState(XyWidget *shell) { return filedialogtest::MapState(xy, shell); }
};

TEST_F(GuiSaveImageDialog, MadeOnceLaterCallsChangeTitleCallbackAndModule)
{
  Yp_SaveImageAs("view.ktx", "Save picture", top, nullptr, Saved, (void *)1);
  XyWidget *dialog = Dialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Title(dialog), "Save picture");
  EXPECT_EQ(File(dialog), "view.ktx");
  EXPECT_EQ(ChoiceNames(dialog), (std::vector<std::string>{"PNG", "KTX"})) << "saving modules";
  ASSERT_TRUE(FromExtension(dialog));
  EXPECT_TRUE(IsSet(FromExtension(dialog)));
  // One panel per module with options; the extension's module shows its
  // own, built with the dialog's table and its place among the saving ones.
  std::vector<XyWidget *> panels = Panels(dialog);
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_FALSE(panels[0]->Managed);
  EXPECT_TRUE(panels[1]->Managed);
  EXPECT_EQ(ShownFormat(dialog), "KTX");
  ASSERT_FALSE(panelCalls.empty());
  const PanelCall &last = panelCalls.back();
  EXPECT_EQ(last.Format, ktx);
  EXPECT_EQ(last.Container, panels[1]);
  EXPECT_EQ(last.Mode, 2);
  EXPECT_NE(last.Containers, nullptr);
  EXPECT_EQ(last.Position, 1);

  // The second call keeps the shell and the file name shown; its module is
  // the chosen one.
  Yp_SaveImageAs("other.png", "Save again", top, png, Saved, (void *)2);
  EXPECT_EQ(Dialog(), dialog);
  EXPECT_EQ(Title(dialog), "Save again");
  EXPECT_EQ(File(dialog), "view.ktx");
  EXPECT_EQ(ShownFormat(dialog), "PNG");
  EXPECT_TRUE(panels[0]->Managed);
  EXPECT_FALSE(panels[1]->Managed);
  EXPECT_EQ(MapState(dialog), IsViewable);

  Yp_PictureFilterList = strdup("*.old");
  PressOk(dialog);
  EXPECT_EQ(MapState(dialog), IsUnmapped);
  EXPECT_EQ(Yp_PictureFilterList, nullptr) << "the dialog reports no filter list";
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].Client, (void *)2);
  EXPECT_EQ(results[0].Reason, 33);
  EXPECT_EQ(results[0].Name, File(dialog)) << "the field as the box's OK rewrote it";
  const std::string &name = results[0].Name;
  EXPECT_TRUE(name == "view.ktx" || name.ends_with("/view.ktx")) << name;
  EXPECT_EQ(results[0].Format, png);

  // Cancel hides the dialog and tells nobody.
  Yp_SaveImageAs(nullptr, "Save picture", top, nullptr, Saved, (void *)3);
  EXPECT_EQ(MapState(dialog), IsViewable);
  CloseByWindowManager(dialog);
  EXPECT_EQ(MapState(dialog), IsUnmapped);
  EXPECT_EQ(results.size(), 1u);
}

// What the callback gets is what the menu shows: with "From extension" a
// typed .ktx name makes the module of .ktx the chosen one.
TEST_F(GuiSaveImageDialog, FromExtensionChoosesTheModuleTheCallbackGets)
{
  Yp_SaveImageAs(nullptr, "Save picture", top, nullptr, Saved, nullptr);
  XyWidget *dialog = Dialog();
  ASSERT_TRUE(dialog);
  TypeFile(dialog, "file.ktx");
  EXPECT_EQ(ShownFormat(dialog), "KTX");
  TypeFile(dialog, "file.raw");
  EXPECT_EQ(ShownFormat(dialog), "KTX") << "a module that can't save is passed over";
  TypeFile(dialog, "file.ktx");
  PressOk(dialog);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].Name, File(dialog));
  EXPECT_EQ(results[0].Format, ktx);

  // Off, a typed name changes nothing; an empty field gives no name.
  Yp_SaveImageAs(nullptr, "Save picture", top, png, Saved, nullptr);
  XyToggleButton_SetState(FromExtension(dialog), 0, 1);
  TypeFile(dialog, "file.ktx");
  EXPECT_EQ(ShownFormat(dialog), "PNG");
  TypeFile(dialog, "");
  PressOk(dialog);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[1].HadName);
  EXPECT_EQ(results[1].Format, png);
  XyToggleButton_SetState(FromExtension(dialog), 1, 1);
}

TEST_F(GuiSaveImageDialog, ChoosingAFormatReplacesTheExtension)
{
  Yp_SaveImageAs(nullptr, "Save picture", top, nullptr, Saved, nullptr);
  XyWidget *dialog = Dialog();
  ASSERT_TRUE(dialog);
  const struct {
    const char *name, *format, *expected;
  } cases[] = {{"view.ktx", "PNG", "view.png"},
               {"view", "PNG", "view.png"},
               {".ktx", "PNG", ".ktx.png"},
               {"view.PNG.KTX", "PNG", "view.PNG.png"},
               {"view.png", "KTX", "view.ktx"}};
  for (const auto &c : cases) {
    XyFSBox_SetFile(dialog, c.name);
    Choose(dialog, c.format);
    EXPECT_EQ(File(dialog), c.expected) << c.name;
    EXPECT_EQ(ShownFormat(dialog), c.format) << c.name;
  }
  PressOk(dialog);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].Format, ktx) << "the module chosen last";
  // An empty field stays empty.
  XyFSBox_SetFile(dialog, "");
  Choose(dialog, "PNG");
  EXPECT_EQ(File(dialog), "");
}

// Without modules the menu is empty, no panel is shown and the callback
// gets no module: the saver decides by the extension.
TEST_F(GuiSaveImageDialog, WithoutModulesTheSaverDecides)
{
  for (YpImageFormat **f : {&ktx, &png, &reader}) {
    YpImage_IOModuleRemove(*f, 1);
    *f = nullptr;
  }
  ASSERT_EQ(YpImage_FileFormats_Count, 0);
  Yp_SaveImageAs("view.png", "Save picture", top, nullptr, Saved, nullptr);
  XyWidget *dialog = Dialog();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(ChoiceNames(dialog).empty());
  EXPECT_TRUE(Panels(dialog).empty());
  Choose(dialog, "PNG");
  PressOk(dialog);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].Format, nullptr);
  EXPECT_TRUE(panelCalls.empty());
}

} // namespace save_image_dialog_test
