// The file selection panel on the test's server: the widgets of the
// creation flags, the field's reasons 1 and 42, "Save" 43, Browse making the
// dialog once and raising it again, OK's reason 33 with the file (and the
// selected paths), the keep toggle, cancelling, and a dialog outliving its
// panel.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

#include "toolkit/FileSelectionFixture.h"
#include "toolkit/Fixtures.h"
#include "toolkit/widgets/FileSelectionBoxPrivate.h"
#include "xy.h"

using namespace xytest;

namespace guifileselectionpanel_test {

// One callback as the panel reported it. The strings are copied, so the checks after the callback
// don't depend on how long the panel keeps its own.
struct Got {
  int32_t Reason;
  std::string File;  // "(null)" for none
  std::vector<std::string> Paths;
};

class GuiFileSelectionPanel : public GuiFileSelectionTest {
protected:
  XyFileSelectionPanel panel{};
  std::vector<Got> got;

  GuiFileSelectionPanel() : GuiFileSelectionTest("GuiFileSelectionPanel") {}
  // A dialog the panel still holds joins the shells, which the base fixtures free before the
  // application. After XyFileSelectionPanel_Free the pointer is null, and the test has to push the
  // dialog itself.
  void TearDown() override
  {
    if (panel.dialog)
      shells.push_back(panel.dialog);
    GuiFileSelectionTest::TearDown();
  }
  // The closure is the fixture that Make passes as this. A static function is needed because the
  // toolkit takes a plain function pointer.
  static void Record(XyFileSelectionPanel *, void *closure, void *callData)
  {
    auto *data = (XyFileSelectionPanelCallbackData *)callData;
    // A null File is kept apart from an empty one by the text "(null)", since a std::string can't
    // hold null.
    Got g{data->Reason, data->File ? data->File : "(null)", {}};
    for (int64_t i = 0; i < data->Paths_Count; i++)
      g.Paths.push_back(data->Paths[i]);
    ((GuiFileSelectionPanel *)closure)->got.push_back(g);
  }
  // Fills the fixture's own record and expects the same pointer back. A failed assertion here
  // returns from Make only, not from the calling test.
  void Make(uint32_t flags, const char *label = "Texture")
  {
    ASSERT_EQ(XyFileSelectionPanel_New(&panel, label, box, box, flags, 3, 4, 5, Record, this),
              &panel);
  }
  // Runs the button's callbacks directly, without pointer events.
  void Browse() { XtCallCallbacks(panel.browseButton, XyN(ActivateCallback), nullptr); }
  // Confirms as the dialog's OK does. Browse must have made the dialog first, because panel.dialog
  // is null until then.
  void Ok() { _XyFSBox_Confirmed(Box(panel.dialog)); }
  std::string Title() const
  {
    const char *title = nullptr;
    Xy_GetValuesVa(panel.dialog, XyN(Title), &title, nullptr);
    return title ? title : "";
  }
};

TEST_F(GuiFileSelectionPanel, WidgetsOfTheFlags)
{
  struct Case {
    uint32_t flags;
    const char *label;
    bool matrix, field, toggle, save;
  };
  // Flags 12 are 4 | 8 and give a field but no row; 1 | 2 | 4 | 16 give the row, the toggle label,
  // the field and "Save"; 0 with an empty label leaves just "Browse".
  for (const Case &c : {Case{12, "Texture", false, true, false, false},
                        Case{1 | 2 | 4 | 16, "Output", true, true, true, true},
                        Case{0, "", false, false, false, false}}) {
    Make(c.flags, c.label);
    EXPECT_EQ(panel.matrix != nullptr, c.matrix) << c.flags;
    EXPECT_EQ(panel.fileField != nullptr, c.field) << c.flags;
    EXPECT_EQ(panel.saveButton != nullptr, c.save) << c.flags;
    EXPECT_EQ(panel.label != nullptr, *c.label != 0) << c.flags;
    if (panel.label) {
      EXPECT_EQ(XyIsSubclass(panel.label, XyToggleButton_class), c.toggle) << c.flags;
    }
    ASSERT_NE(panel.browseButton, nullptr);
    EXPECT_EQ(Name(panel.browseButton), "Browse");
    // With a row the button goes into it, otherwise straight into the box.
    EXPECT_EQ(panel.browseButton->Parent, c.matrix ? panel.matrix : box);
    // The absolute path flag is on from the start, and of the creation flags in these cases only 8
    // shows up in the record. Flags 12 thus end as ABSOLUTE_PATH | COPY_FILE.
    EXPECT_EQ(panel.flags, XYFSPANEL_ABSOLUTE_PATH | ((c.flags & 8) ? XYFSPANEL_COPY_FILE : 0));
    EXPECT_EQ(panel.dialog, nullptr);
  }
  // A record is allocated when none is given.
  XyFileSelectionPanel *own = XyFileSelectionPanel_New(nullptr, nullptr, box, box, 32, 0, 0, 0,
                                                       nullptr, nullptr);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->flags, XYFSPANEL_ABSOLUTE_PATH | XYFSPANEL_MULTIPLE_SELECTION);
  // The 1 releases the record as well, which New allocated here. The fixture's member panel is
  // passed with 0 instead.
  XyFileSelectionPanel_Free(own, 1);
}

TEST_F(GuiFileSelectionPanel, FieldAndSaveReasons)
{
  // In a row of its own, so that the field is laid out apart from the
  // buttons.
  Make(1 | 4 | 16);
  ClickWidget(panel.fileField);
  Type(XK_a);
  Type(XK_b);
  // Each typed character reports once, so two keys make exactly two entries.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].Reason, 42);
  EXPECT_EQ(got[1].Reason, 42);
  got.clear();
  // Return reports reason 1 alone, with no further 42, and leaves the text as typed.
  ClickWidget(panel.fileField);
  Type(XK_Return);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Reason, 1);
  EXPECT_EQ(FieldText(panel.fileField), "ab");
  got.clear();
  XtCallCallbacks(panel.saveButton, XyN(ActivateCallback), nullptr);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Reason, 43);
  // Update shows a text without a callback.
  got.clear();
  XyFileSelectionPanel_Update(&panel, "/x/y.png");
  EXPECT_EQ(FieldText(panel.fileField), "/x/y.png");
  EXPECT_TRUE(got.empty());
}

TEST_F(GuiFileSelectionPanel, BrowseOkAndKeep)
{
  // 12 is 4 | 8: a field, and the chosen file copied into it on OK.
  Make(12);
  Browse();
  ASSERT_NE(panel.dialog, nullptr);
  XyWidget *dialog = panel.dialog;
  EXPECT_EQ(Title(), "Select file to load");
  // Mapping is finished by events from the server, so the loop has to run until the status says
  // the dialog is on screen.
  ASSERT_TRUE(Pump([&] { return XyShell_DisplayStatus(dialog) == 2; }));
  // The custom matrix holds the two toggles.
  XyWidget *custom = XyFSBox_GetChild(dialog, XYFSBOX_CUSTOM_MATRIX);
  ASSERT_NE(custom, nullptr);
  XyCompositePart *toggles = &((XyCompositeWidget *)custom)->Composite;
  ASSERT_EQ(toggles->NumChildren, 2);
  EXPECT_EQ(Name(toggles->Children[0]), "Keep file-selector after OK");
  EXPECT_EQ(Name(toggles->Children[1]), "Absolute path");
  EXPECT_TRUE(custom->Managed);

  XyFSBox_SetFile(dialog, tree.Path("x.PNG").c_str());
  Ok();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Reason, 33);
  EXPECT_EQ(got[0].File, tree.Path("x.PNG"));
  EXPECT_TRUE(got[0].Paths.empty());
  EXPECT_EQ(FieldText(panel.fileField), tree.Path("x.PNG"));
  // The keep toggle is still off, so OK takes the dialog down.
  ASSERT_TRUE(Pump([&] { return XyShell_DisplayStatus(dialog) == 0; }));

  // Browse again: the same dialog, its title back, raised.
  Xy_SetValuesVa(dialog, XyN(Title), _XyArgWord("Other"), nullptr);
  // The title was changed just before, so finding the old one again shows that Browse sets it each
  // time and not just when it makes the dialog.
  Browse();
  EXPECT_EQ(panel.dialog, dialog);
  EXPECT_EQ(Title(), "Select file to load");
  ASSERT_TRUE(Pump([&] { return XyShell_DisplayStatus(dialog) == 2; }));

  // "Keep file-selector after OK" keeps it on screen; an empty file field
  // gives a null file and an empty panel field.
  XyToggleButton_SetState(toggles->Children[0], 1, 1);
  // The toggles write through to the panel's flags at once, before the next OK reads them.
  EXPECT_TRUE(panel.flags & XYFSPANEL_KEEP_DIALOG);
  XyToggleButton_SetState(toggles->Children[1], 0, 1);
  EXPECT_FALSE(panel.flags & XYFSPANEL_ABSOLUTE_PATH);
  got.clear();
  XyTextField_SetStringUTF8(Box(dialog)->fileField, "", 0);
  Ok();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].File, "(null)");
  EXPECT_EQ(FieldText(panel.fileField), "");
  // The condition is never true, so this just runs the loop for 100 ms. An unmap caused by OK
  // would have time to arrive before the status is checked.
  Pump([] { return false; }, 100);
  EXPECT_EQ(XyShell_DisplayStatus(dialog), 2);

  // Cancel and the window manager's close unmap it.
  XyFileSelectionBox *fsb = Box(dialog);
  // The keep toggle is still on here: it holds the dialog after OK, but not after a cancel.
  _XyFSBox_CallReason(fsb, &fsb->Dialog.CancelCallback, 6);
  ASSERT_TRUE(Pump([&] { return XyShell_DisplayStatus(dialog) == 0; }));
  Browse();
  ASSERT_TRUE(Pump([&] { return XyShell_DisplayStatus(dialog) == 2; }));
  CloseByWindowManager(dialog);
  EXPECT_TRUE(Pump([&] { return XyShell_DisplayStatus(dialog) == 0; }));
}

TEST_F(GuiFileSelectionPanel, MultipleSelectionHandsThePaths)
{
  Make(4 | 32);
  Browse();
  XyFileSelectionBox *fsb = Box(panel.dialog);
  ASSERT_NE(fsb, nullptr);
  EXPECT_TRUE(fsb->flags & XYFSBOX_MULTIPLE);
  // The search fills the list, so the items are looked at after it.
  XyFSBox_DoSearch(panel.dialog, (tree.Root + "/*.png").c_str());
  auto *list = &((XyListWidget *)fsb->fileList)->List;
  std::vector<std::string> chosen;
  // Marks the first two entries in the item records themselves, without clicks. The directory
  // entry behind each item gives the name for the expected path, and the paths must come back in
  // list order.
  for (int64_t i = 0; i < list->Items_Count && chosen.size() < 2; i++) {
    auto *entry = (YDirEntry *)list->Items[i].UserData;
    list->Items[i].Selected = 1;
    chosen.push_back(tree.Path(entry->name));
  }
  ASSERT_EQ(chosen.size(), 2u);
  Ok();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Paths, chosen);
  // The field is copied only with flag 8.
  EXPECT_EQ(FieldText(panel.fileField), "");
}

TEST_F(GuiFileSelectionPanel, DialogOutlivesThePanel)
{
  Make(12);
  Browse();
  XyWidget *dialog = panel.dialog;
  ASSERT_NE(dialog, nullptr);
  // The 0 leaves the record alone, as it is a member of the fixture. The dialog stays alive, but
  // the panel lets go of it.
  XyFileSelectionPanel_Free(&panel, 0);
  EXPECT_EQ(panel.dialog, nullptr);
  ASSERT_TRUE(Pump([&] { return XyShell_DisplayStatus(dialog) == 2; }));
  XyFSBox_SetFile(dialog, "/a.png");
  XyFileSelectionBox *fsb = Box(dialog);
  _XyFSBox_Confirmed(fsb);
  // With the panel gone, OK reports to nobody, yet it still closes the dialog.
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(Pump([&] { return XyShell_DisplayStatus(dialog) == 0; }));
  // TearDown no longer finds the dialog through the panel, so it is handed over for freeing here.
  shells.push_back(dialog);
}

} // namespace guifileselectionpanel_test
