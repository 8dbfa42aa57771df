// Drawers on the test's server: the widgets each creation flag makes and
// manages, the option list (three values for "Image", one for the others,
// an unknown name alone), the open/close procedure running before the work
// widget changes (also for the initial open), a press deciding by the work
// widget and code by the flag, the heap-held form, and the folder lookup.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "toolkit/GuiFixture.h"
#include "xy.h"

using namespace xytest;

namespace guidrawer_test {

struct Call {
  XyWidget *widget;
  void *client;
  void *callData;
  bool workManaged;
};

std::vector<Call> calls;
XyDrawer *watched = nullptr;

void _Proc(XyWidget *widget, void *client, void *callData)
{
  const bool managed = watched && watched->WorkWidget && watched->WorkWidget->Managed;
  calls.push_back({widget, client, callData, managed});
}

YpImage *_LabelImage(XyWidget *button) { return ((XyPushButtonWidget *)button)->Label.Contents.LabelImage; }
YpImage *_ActiveImage(XyWidget *button)
{
  return ((XyPushButtonWidget *)button)->PushButton.ActiveImage;
}

class GuiDrawer : public GuiBoxTest {
protected:
  XyDrawer drawer{};
  int client = 0;
  GuiDrawer() : GuiBoxTest("GuiDrawer") {}
  void SetUp() override
  {
    GuiBoxTest::SetUp();
    calls.clear();
    watched = &drawer;
  }
  XyWidget *Work(bool managed)
  {
    XyWidget *w = managed ? XyWidget_ManagedNew("work", XyMatrixWidget_class, drawer.Container,
                                                nullptr, 0)
                          : XyWidget_New("work", XyMatrixWidget_class, drawer.Container,
                                         nullptr, 0);
    drawer.WorkWidget = w;
    return w;
  }
  void ExpectArrows(bool open)
  {
    XyWidget *b = drawer.FolderButton;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(_LabelImage(b), open ? Xy_ArrowDownImage : Xy_ArrowRightImage);
    EXPECT_EQ(_ActiveImage(b), open ? Xy_ArrowDownImage_Active : Xy_ArrowRightImage_Active);
    EXPECT_EQ(((XyPushButtonWidget *)b)->PushButton.ArmImage,
              open ? Xy_ArrowDownImage : Xy_ArrowRightImage);
  }
};

// A widget's name.
std::string _Name(XyWidget *w) { return w ? w->Object.Name : "(none)"; }

TEST_F(GuiDrawer, EachFlagMakesAndManagesItsWidgets)
{
  struct Case {
    int flags;
    bool top, separator, separatorManaged, buttonMatrix, buttonMatrixManaged, toggle, toggleSet,
        open;
  } cases[] = {
      {0x00, false, false, false, false, false, false, false, false},
      {0x01, true, false, false, false, false, false, false, false},
      {0x03, true, true, true, false, false, false, false, false},
      {0x04, false, false, false, false, false, false, false, true},
      {0x0B, true, true, true, true, true, false, false, false},
      {0x19, true, false, false, true, true, true, false, false},
      {0x39, true, false, false, true, true, true, true, false},
      {0x8B, true, true, false, true, false, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    XyWidget *container = XyDrawer_NewVa(box, &drawer, "Title", 1, c.flags, (const char *)nullptr);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container, c.top ? drawer.TopMatrix : box);
    EXPECT_EQ(drawer.TopMatrix != nullptr, c.top);
    if (c.top) {
      EXPECT_EQ(_Name(drawer.TopMatrix), "FolderTopMatrixW");
      EXPECT_TRUE(drawer.TopMatrix->Managed);
      EXPECT_EQ(drawer.TopMatrix->Parent, box);
    }
    EXPECT_EQ(drawer.Separator != nullptr, c.separator);
    if (drawer.Separator) {
      EXPECT_EQ(_Name(drawer.Separator), "FolderSeparatorW");
      EXPECT_EQ(drawer.Separator->Managed, c.separatorManaged);
    }
    EXPECT_EQ(drawer.HeaderParent != nullptr, c.buttonMatrix);
    if (drawer.HeaderParent) {
      EXPECT_EQ(_Name(drawer.HeaderParent), "FolderButtonMatrixW");
      EXPECT_EQ(drawer.HeaderParent->Managed, c.buttonMatrixManaged);
    }
    ASSERT_NE(drawer.FolderButton, nullptr);
    EXPECT_EQ(_Name(drawer.FolderButton), "FolderButtonW");
    EXPECT_TRUE(drawer.FolderButton->Managed);
    EXPECT_EQ(drawer.FolderButton->Parent, c.buttonMatrix ? drawer.HeaderParent : container);
    // With a toggle the title is on it and the arrow shows its image only.
    XyLabelPart *arrow = &((XyPushButtonWidget *)drawer.FolderButton)->Label;
    EXPECT_EQ(arrow->Contents.LabelType, c.toggle ? 1 : 4);
    EXPECT_EQ(drawer.ActiveToggle != nullptr, c.toggle);
    if (drawer.ActiveToggle) {
      EXPECT_EQ(_Name(drawer.ActiveToggle), "FolderActiveButtonW");
      EXPECT_EQ(XyToggleButton_GetState(drawer.ActiveToggle), c.toggleSet ? 1 : 0);
    }
    EXPECT_EQ(drawer.Icon, nullptr);
    EXPECT_EQ(drawer.WorkWidget, nullptr);
    EXPECT_EQ(drawer.Open, c.open ? 1 : 0);
    ExpectArrows(c.open);
    XyWidget_FreeChildren(box);
  }
}

TEST_F(GuiDrawer, OptionsTakeTheirValuesAndUnknownNamesAlone)
{
  int32_t width = 16, height = 16;
  XyWidget *parent = Add("parent", XyMatrixWidget_class, {});
  // "Image" takes three words, an unknown name none: the words after
  // SizeX are read as the next names.
  XyDrawer_NewVa(box, &drawer, "T", 0, 0x48, XyN(Image), Xy_ArrowDownImage, &width, &height,
                 XyN(SizeX), XyN(OpenCloseCallback), _Proc, XyN(OpenCloseClientData), &client,
                 XyN(ButtonParent), parent, (const char *)nullptr);
  EXPECT_EQ(drawer.OpenCloseProc, (XyCallbackProc)_Proc);
  EXPECT_EQ(drawer.OpenCloseClientData, &client);
  ASSERT_NE(drawer.Icon, nullptr);
  EXPECT_EQ(_Name(drawer.Icon), "DropDownPanelIconW");
  EXPECT_EQ(drawer.Icon->Parent, drawer.HeaderParent);
  EXPECT_EQ(((XyLabelWidget *)drawer.Icon)->Label.Contents.LabelImage, Xy_ArrowDownImage);
  EXPECT_EQ(((XyLabelWidget *)drawer.Icon)->Label.Contents.ImageSizeXPtr, &width);
  // With the button matrix the given button parent is not used.
  EXPECT_EQ(drawer.FolderButton->Parent, drawer.HeaderParent);
  XyWidget_FreeChildren(box);

  // Without a button matrix: no icon, the header goes into ButtonParent.
  parent = Add("parent", XyMatrixWidget_class, {});
  XyDrawer_NewVa(box, &drawer, "T", 0, 0x40, XyN(Image), Xy_ArrowDownImage, &width, &height,
                 XyN(ButtonParent), parent, (const char *)nullptr);
  EXPECT_EQ(drawer.Icon, nullptr);
  EXPECT_EQ(drawer.HeaderParent, parent);
  EXPECT_EQ(drawer.FolderButton->Parent, parent);
  XyWidget_FreeChildren(box);

  // A null image makes no icon.
  XyDrawer_NewVa(box, &drawer, "T", 0, 0x48, XyN(Image), (YpImage *)nullptr, &width, &height,
                 (const char *)nullptr);
  EXPECT_EQ(drawer.Icon, nullptr);
}

TEST_F(GuiDrawer, ProcedureRunsBeforeTheWorkWidgetChanges)
{
  XyWidget *container = XyDrawer_NewVa(box, &drawer, "Open", 0, 0x05, XyN(OpenCloseCallback),
                                       _Proc, XyN(OpenCloseClientData), &client,
                                       (const char *)nullptr);
  // The initial open calls once with a null call data; the owner then makes
  // the work widget managed.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].widget, drawer.FolderButton);
  EXPECT_EQ(calls[0].client, &client);
  EXPECT_EQ(calls[0].callData, nullptr);
  ASSERT_EQ(container, drawer.TopMatrix);
  Work(true);

  // Opening what is open does nothing.
  XyDrawer_OpenClose(&drawer, 1);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(drawer.WorkWidget->Managed);

  XyDrawer_OpenClose(&drawer, 0);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[1].workManaged) << "the procedure runs before the unmanage";
  EXPECT_FALSE(drawer.WorkWidget->Managed);
  EXPECT_EQ(drawer.Open, 0);
  ExpectArrows(false);

  Show();
  ClickWidget(drawer.FolderButton);
  ASSERT_TRUE(Pump([&] { return calls.size() == 3; }));
  EXPECT_FALSE(calls[2].workManaged) << "the procedure runs before the manage";
  EXPECT_EQ(calls[2].widget, drawer.FolderButton);
  EXPECT_TRUE(drawer.WorkWidget->Managed);
  EXPECT_EQ(drawer.Open, 1);
  ExpectArrows(true);
}

TEST_F(GuiDrawer, PressDecidesByTheWorkWidgetCodeByTheFlag)
{
  XyDrawer_NewVa(box, &drawer, "T", 0, 0x01, XyN(OpenCloseCallback), _Proc,
                 (const char *)nullptr);
  // Without a work widget a press reports and changes nothing.
  testing::internal::CaptureStdout();
  XyDrawerCB_OpenClose(drawer.FolderButton, &drawer, nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("XyDrawerCB_OpenClose() DropDownPanel:"), std::string::npos) << out;
  EXPECT_NE(out.find("Drawer->DrawerW is NULL"), std::string::npos) << out;
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(drawer.Open, 0);

  // The flag says closed but the owner managed the work widget: a press
  // closes, code asked to close does nothing and asked to open opens.
  Work(true);
  XyDrawerCB_OpenClose(drawer.FolderButton, &drawer, nullptr);
  EXPECT_FALSE(drawer.WorkWidget->Managed);
  EXPECT_EQ(calls.size(), 1u);
  XyWidget_Manage(drawer.WorkWidget);
  XyDrawer_OpenClose(&drawer, 0);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(drawer.WorkWidget->Managed);
  XyDrawer_OpenClose(&drawer, 1);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(drawer.Open, 1);
  // The state is compared as an 8-bit value: 256 asks to close.
  XyDrawer_OpenClose(&drawer, 256);
  EXPECT_EQ(drawer.Open, 0);
  EXPECT_FALSE(drawer.WorkWidget->Managed);
}

TEST_F(GuiDrawer, HeapHeldDrawerIsFreedThroughItsMatrix)
{
  XyArg args[] = {{XyN(Orientation), 2}};
  XyWidget *matrix = _XyDrawer_NewVa("Settings", box, args, 1);
  ASSERT_NE(matrix, nullptr);
  EXPECT_EQ(_Name(matrix), "");
  EXPECT_EQ(matrix->Parent, box);
  XyDrawer *held = nullptr;
  XyArg get[] = {{XyN(UserData0), (uint64_t)(uintptr_t)&held}};
  Xy_GetValues(matrix, get, 1);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->Container, matrix);
  ASSERT_NE(held->FolderButton, nullptr);
  EXPECT_EQ(_Name(held->FolderButton), "Settings");
  EXPECT_EQ(held->FolderButton->Parent, matrix);
  EXPECT_EQ(held->WorkWidget, nullptr);
  EXPECT_EQ(_LabelImage(held->FolderButton), nullptr) << "no images attached";
  XyDrawer_Free(matrix);
  Xy_GetValues(matrix, get, 1);
  EXPECT_EQ(held, nullptr);
  XyDrawer_Free(matrix); // nothing left to free
}

TEST(InfoPanel, FolderLookupTriesClassFoldersFirst)
{
  YClass a{}, b{}, c{};
  XyFolder inClasses{}, inComponents{}, other{};
  inClasses.Class = &a;
  inComponents.Class = &a;
  other.Class = &b;
  XyInfoPanel *panel = XyInfoPanel_New(sizeof(XyInfoPanel) + 64);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(XyInfoPanel_GetFolderByClass(panel, &a), nullptr) << "empty lists";
  XyFolder *classes[] = {nullptr, &other, &inClasses};
  XyFolder *components[] = {&inComponents, nullptr};
  panel->ClassFolders = classes;
  panel->ClassFolders_Count = 3;
  panel->ComponentFolders = components;
  panel->ComponentFolders_Count = 2;
  EXPECT_EQ(XyInfoPanel_GetFolderByClass(panel, &a), &inClasses);
  EXPECT_EQ(XyInfoPanel_GetFolderByClass(panel, &b), &other);
  EXPECT_EQ(XyInfoPanel_GetFolderByClass(panel, &c), nullptr);
  panel->ClassFolders_Count = 0;
  EXPECT_EQ(XyInfoPanel_GetFolderByClass(panel, &a), &inComponents);
  EXPECT_EQ(XyInfoPanel_GetFolderByClass(nullptr, &a), nullptr);
  free(panel);
}

} // namespace guidrawer_test
