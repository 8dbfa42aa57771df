// Dialog shells on the test's server: the creation record's defaults and
// titles, both readers, the trees of the types, the standard children by
// code, buttons, a live dialog changed, the extension class, and a picture
// of each type.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <stdarg.h>

#include <string>
#include <vector>

#include "toolkit/ContainerFixture.h"
#include "toolkit/Fixtures.h"
#include "xy.h"

using namespace xytest;

namespace guidialog_test {

// The record is not cleared before the initialiser runs, so the values the tests read are those
// the initialiser wrote.
XyDialogArgs Defaults(int type)
{
  XyDialogArgs a;
  _XyDialogInitArgs(&a, type);
  return a;
}

// The variable-list reader over the words given.
XyDialogArgs ReadList(int dummy, ...)
{
  // Starts from the defaults of type 1, so whatever the list does not set can be told by its
  // default, such as the title "Xy". The dummy parameter is there because va_start needs a named
  // one.
  XyDialogArgs a = Defaults(1);
  va_list list;
  va_start(list, dummy);
  _XyDialogGetArgsVa(&a, list);
  va_end(list);
  return a;
}

// The names of the direct children in their order, not of deeper ones. The cast is not checked, so
// the widget must be a composite.
std::vector<std::string> Names(XyWidget *w)
{
  std::vector<std::string> out;
  XyCompositePart *list = &((XyCompositeWidget *)w)->Composite;
  for (int64_t i = 0; i < list->NumChildren; i++)
    out.push_back(Name(list->Children[i]));
  return out;
}

// Neither the class nor the index is checked; callers first make sure that the child exists.
XyWidget *Child(XyWidget *w, int64_t i)
{
  return ((XyCompositeWidget *)w)->Composite.Children[i];
}

TEST(DialogArgs, DefaultsAndTitlesByType)
{
  // The first pair is spelled out because the element type is deduced from it; the braces after it
  // then convert. Types 2 and 3 have titles of their own, and type 2 alone of these has the wider
  // margins.
  for (auto [type, title] : {std::pair{0, "Xy"}, {1, "Xy"}, {2, "Xy library message dialog box"},
                             {3, "Xy library question dialog box"}, {4, "Xy"}, {7, "Xy"},
                             {12, "Xy"}}) {
    XyDialogArgs a = Defaults(type);
    EXPECT_STREQ(a.Shell.Title, title) << type;
    EXPECT_EQ(a.SpareMarginX, type == 2 ? 12 : 5);
    EXPECT_EQ(a.SpareMarginY, type == 2 ? 8 : 5);
  }
  XyDialogArgs a = Defaults(0);
  EXPECT_EQ(a.CreateImageFrame, 0);
  EXPECT_EQ(a.ShadowThickness, 0);
  EXPECT_EQ(a.WorkAreaType, 1);
  EXPECT_EQ(a.ButtonAlignment, 1);
  EXPECT_EQ(a.ButtonSpacing, 6);
  EXPECT_EQ(a.CreateButtons, 1);
  EXPECT_EQ(a.ButtonsStretch, 0);
  EXPECT_EQ(a.ButtonsUniformWidth, 1);
  EXPECT_EQ(a.CreateMessageLabel, 1);
  EXPECT_EQ(a.CreateSeparator, 1);
  EXPECT_EQ(a.Image, nullptr);
  EXPECT_EQ(a.MessageString, nullptr);
  EXPECT_EQ(a.ForegroundColor.SharedPtr, &Xy_ForegroundRGBAiColor);
  EXPECT_EQ(a.ButtonColor.SharedPtr, &Xy_ButtonRGBAiColor);
  EXPECT_EQ(a.TroughColor.SharedPtr, &Xy_TroughRGBAiColor);
  EXPECT_EQ(a.HighlightColor.SharedPtr, &Xy_HighlightRGBAiColor);
  EXPECT_EQ(a.HostListVisibleItemCount, 5);
  EXPECT_EQ(a.Shell.AllowShellResize, 1);
  // The shell part keeps the shell defaults.
  XyShellArgs shell;
  // Compared with a record from the shell's own initialiser rather than with fixed numbers, so a
  // changed shell default does not break this test.
  _XyShellInitArgs(&shell);
  EXPECT_EQ(a.Shell.WMDecorations, shell.WMDecorations);
  EXPECT_EQ(a.Shell.BackgroundColor.SharedPtr, shell.BackgroundColor.SharedPtr);
}

TEST(DialogArgs, ArrayReader)
{
  YcRGBAiColor colour = {1, 2, 3, 4};
  // Only an address to recognise later. The reader stores the pointer and must not look inside it,
  // since no widget is there.
  XyWidget *centre = (XyWidget *)&colour;
  XyArg pairs[] = {{XyN(Title), P("T")},
                   {XyN(LabelString), 99},  // not known: skipped with its value
                   {XyN(ButtonSpacing), 0xFFFFFFFF00000009},
                   {XyN(CreateImageFrame), 0x101},
                   {XyN(CreateMessageLabel), 0},
                   {XyN(SelfResizePolicyY), 1},
                   {XyN(SizeX), 320},
                   {XyN(MinSizeY), 40},
                   {XyN(Iconized), 1},
                   {XyN(StackingPriority), 3},
                   {XyN(WorkAreaType), 0},
                   {XyN(CenterToWidget), P(centre)},
                   {XyN(BackgroundColor), P(&colour)},
                   {XyN(TroughColorPtr), P(&colour)},
                   {XyN(MessageString), P("M")}};
  // Several pairs differ from the defaults on purpose: CreateMessageLabel starts at 1, for
  // example, so the 0 read back must have come from the array.
  XyDialogArgs a = Defaults(1);
  _XyDialogGetArgs(&a, pairs, sizeof pairs / sizeof pairs[0]);
  EXPECT_STREQ(a.Shell.Title, "T");
  EXPECT_EQ(a.ButtonSpacing, 9);  // the low 32 bits
  EXPECT_EQ(a.CreateImageFrame, 1);  // the low byte
  EXPECT_EQ(a.CreateMessageLabel, 0);
  EXPECT_EQ(a.Shell.SelfResizePolicyY, 1);
  EXPECT_EQ(a.Shell.Width, 320);
  EXPECT_EQ(a.Shell.MinHeight, 40);
  EXPECT_EQ(a.Shell.Iconized, 1);
  EXPECT_EQ(a.StackingPriority, 3);
  EXPECT_EQ(a.WorkAreaType, 0);
  EXPECT_EQ(a.Shell.CenterToWidget, centre);
  // The two colour names fill different members: BackgroundColor sets ValuePtr, while
  // TroughColorPtr sets SharedPtr.
  EXPECT_EQ(a.Shell.BackgroundColor.ValuePtr, &colour);
  EXPECT_EQ(a.TroughColor.SharedPtr, &colour);
  EXPECT_STREQ(a.MessageString, "M");
}

// Every value is passed as a full word.
TEST(DialogArgs, VariableListReader)
{
  const uint64_t title = P("T"), message = P("M"), unknown = P(XyN(Button));
  // The lists are read while the table is built; the loop only compares. An unknown name costs one
  // word here, where the array reader drops a whole pair. So in the second case the 0 after the
  // unknown name is taken for the next name and ends the list before Title is reached.
  struct Case {
    const char *what;
    XyDialogArgs read;
    const char *title, *message;
    uint8_t iconized, frame, selfResize;
  } cases[] = {
      {"an unknown name is passed over alone",
       ReadList(0, P(XyN(Title)), title, unknown, P(XyN(MessageString)), message, (uint64_t)0), "T",
       "M", 0, 0, 3},
      {"an unknown name's value 0 ends the list",
       ReadList(0, unknown, (uint64_t)0, P(XyN(Title)), title, (uint64_t)0), "Xy", nullptr, 0, 0, 3},
      {"a known name takes its value, even 0",
       ReadList(0, P(XyN(Iconized)), (uint64_t)0, P(XyN(Title)), title, (uint64_t)0), "T",
       nullptr, 0, 0, 3},
      {"names only the array knows are passed over",
       ReadList(0, P(XyN(CreateImageFrame)), (uint64_t)1, P(XyN(SelfResizePolicyX)), (uint64_t)1,
                P(XyN(Iconized)), (uint64_t)0x201, (uint64_t)0),
       "Xy", nullptr, 1, 0, 3},
      {"an empty list", ReadList(0, (uint64_t)0), "Xy", nullptr, 0, 0, 3},
  };
  for (const Case &c : cases) {
    EXPECT_STREQ(c.read.Shell.Title, c.title) << c.what;
    EXPECT_STREQ(c.read.MessageString, c.message) << c.what;
    EXPECT_EQ(c.read.Shell.Iconized, c.iconized) << c.what;
    // In the fourth case CreateImageFrame is passed over, and its value 1 is then looked at as a
    // name and passed over too, so the frame stays 0. Iconized is known and takes the low byte of
    // 0x201, which is 1.
    EXPECT_EQ(c.read.CreateImageFrame, c.frame) << c.what;
    EXPECT_EQ(c.read.Shell.SelfResizePolicyX, c.selfResize) << c.what;
  }
}

// Keeps a list of the shells it made and frees them at the end. A test that frees a dialog itself
// must also take it out of the list, or it would be freed twice.
class GuiDialog : public GuiContainerTest {
protected:
  // Read at construction rather than in SetUp, so TearDown puts the right value back even when
  // SetUp returns early.
  XyFontList *saved = Xy_LabelFontList;
  GuiDialog() : GuiContainerTest("GuiDialog") {}
  void SetUp() override
  {
    GuiContainerTest::SetUp();
    if (HasFatalFailure())
      return;
    Xy_LabelFontList = fonts;
  }
  // The dialogs go first, while the fonts their labels were made with and the display are still
  // there.
  void TearDown() override
  {
    for (XyWidget *d : dialogs)
      XyWidget_Free(d);
    Xy_LabelFontList = saved;
    GuiContainerTest::TearDown();
  }
  std::vector<XyWidget *> dialogs;
  // Without a parent the dialog is an application shell of its own; with one it is a transient
  // shell. A refused creation returns null and is not recorded, so TearDown does not see it.
  XyWidget *Dialog(int type, std::vector<XyArg> args, XyWidget *parent = nullptr)
  {
    XyWidget *d = parent ? XyDialog_New(type, "dialog", parent, args.data(), (uint32_t)args.size())
                         : Xy_TopDialogNew(app, type, "dialog", args.data(), (uint32_t)args.size());
    if (d)
      dialogs.push_back(d);
    return d;
  }
};

TEST_F(GuiDialog, TypesBuildTheirTrees)
{
  // The types that start with an empty work area have orientation 2, those with an icon or message
  // have 1. Turning the message label off removes it from type 7, but type 2 keeps its label.
  struct Case {
    int type;
    std::vector<XyArg> args;
    uint16_t orientation;
    std::vector<std::string> workArea;
  } cases[] = {
      {0, {}, 1, {"ImageLabelW", "Hello"}},
      {1, {}, 1, {"ImageLabelW", "Hello"}},
      {2, {{XyN(CreateMessageLabel), 0}}, 1, {"Hello"}},
      {3, {}, 1, {"ImageLabelW", "Hello"}},
      {4, {}, 2, {}},
      {6, {}, 2, {}},
      {7, {{XyN(CreateMessageLabel), 0}}, 1, {"ImageLabelW"}},
      {9, {}, 2, {}},
  };
  for (const Case &c : cases) {
    std::vector<XyArg> args = c.args;
    // Every case gets the message, which shows that types 4, 6 and 9 make no label for it.
    args.push_back({XyN(MessageString), P("Hello")});
    XyWidget *d = Dialog(c.type, args);
    ASSERT_NE(d, nullptr) << c.type;
    EXPECT_TRUE(XyIsApplicationShell(d)) << c.type;
    // The shell and the message box are both named by the title; the name "dialog" given at
    // creation is not found on either.
    const char *title = Defaults(c.type).Shell.Title;
    EXPECT_EQ(Name(d), title) << c.type;
    XyWidget *mb = XyDialog_GetChild(d, XYDIALOG_MESSAGE_BOX);
    ASSERT_NE(mb, nullptr) << c.type;
    EXPECT_EQ(Name(mb), title);
    XyWidget *wa = XyDialog_GetChild(d, XYDIALOG_WORK_AREA);
    ASSERT_NE(wa, nullptr) << c.type;
    EXPECT_EQ(Name(wa), "WorkAreaMatrixW");
    EXPECT_EQ(((XyMatrixWidget *)wa)->Matrix.Orientation, c.orientation) << c.type;
    EXPECT_EQ(Names(wa), c.workArea) << c.type;
    // The icon's label is made even though there is no image to show in it. Its margins of 8 are
    // those of an icon without a frame.
    if (!c.workArea.empty() && c.workArea[0] == "ImageLabelW") {
      auto *icon = (XyLabelWidget *)Child(wa, 0);
      EXPECT_EQ(icon->Label.Contents.LabelType, XYLABEL_IMAGE);
      EXPECT_EQ(icon->Label.Contents.LabelImage, nullptr);  // no icons made yet
      EXPECT_EQ(icon->Primitive.MarginLeft, 8);
      EXPECT_EQ(icon->Primitive.MarginTop, 8);
    }
  }
  // A transient shell under a parent, named by the title.
  XyWidget *d = Dialog(1, {{XyN(Title), P("Mine")}}, box->Parent);
  ASSERT_NE(d, nullptr);
  // Unlike the dialogs above, which had no parent and became application shells. The title given
  // in the arguments replaces the type's own as the name.
  EXPECT_TRUE(XyIsTransientShell(d));
  EXPECT_EQ(Name(d), "Mine");
}

// Each refusal returns null and prints its reason, which Printed collects. Type 5 is refused with
// and without a parent, and also by the variable-list form.
TEST_F(GuiDialog, RefusedCreations)
{
  std::string out = Printed([&] { EXPECT_EQ(Dialog(5, {}), nullptr); });
  EXPECT_NE(out.find("IMPLEMENT ME"), std::string::npos) << out;
  out = Printed([&] { EXPECT_EQ(Dialog(5, {}, box->Parent), nullptr); });
  EXPECT_NE(out.find("IMPLEMENT ME"), std::string::npos) << out;
  out = Printed([&] { EXPECT_EQ(XyDialog_New(1, "d", nullptr, nullptr, 0), nullptr); });
  EXPECT_NE(out.find("NULL PParentW"), std::string::npos) << out;
  out = Printed([&] { EXPECT_EQ(XyDialog_NewVa(1, "d", nullptr, (uint64_t)0), nullptr); });
  EXPECT_NE(out.find("NULL PParentW"), std::string::npos) << out;
  out = Printed([&] {
    EXPECT_EQ(Xy_TopDialogNewVa(app, 5, "d", nullptr, P(XyN(Title)), P("T"), (uint64_t)0),
              nullptr);
  });
  EXPECT_NE(out.find("IMPLEMENT ME"), std::string::npos) << out;
  // The variable-list forms read the list after their last fixed argument.
  XyWidget *d = Xy_TopDialogNewVa(app, 1, "d", (void *)"ignored", P(XyN(Title)), P("Listed"), (uint64_t)0);
  ASSERT_NE(d, nullptr);
  // Made without the fixture's Dialog(), so it is recorded by hand for TearDown.
  dialogs.push_back(d);
  EXPECT_EQ(Name(d), "Listed");
  d = XyDialog_NewVa(4, "d", box->Parent, P(XyN(Title)), P("Child"), (uint64_t)0);
  ASSERT_NE(d, nullptr);
  dialogs.push_back(d);
  EXPECT_EQ(Name(d), "Child");
}

TEST_F(GuiDialog, StandardChildrenByCode)
{
  // The four names stand for codes 0, 1, 18 and 20. Without buttons there is no message box, and
  // code 18 then finds nothing although the work area still has its first child. The frame around
  // an icon is named by the message too, so in the second case "Hello" under code 20 is the frame,
  // not the label.
  struct Case {
    const char *what;
    int type;
    std::vector<XyArg> args;
    const char *box, *workArea, *label, *first;  // names; null: none
  } cases[] = {
      {"all defaults", 0, {}, "Xy", "WorkAreaMatrixW", "Hello", "ImageLabelW"},
      {"the icon in a frame", 0, {{XyN(CreateImageFrame), 1}}, "Xy", "WorkAreaMatrixW", "Hello",
       "Hello"},
      {"no message box", 0, {{XyN(CreateButtons), 0}}, nullptr, "WorkAreaMatrixW", nullptr,
       "ImageLabelW"},
      {"one child in the work area", 2, {}, "Xy library message dialog box", "WorkAreaMatrixW",
       "Hello", "Hello"},
      {"no work area", 0, {{XyN(WorkAreaType), 0}}, "Xy", nullptr, nullptr, nullptr},
      {"an empty work area", 4, {}, "Xy", "WorkAreaMatrixW", nullptr, nullptr},
  };
  for (const Case &c : cases) {
    std::vector<XyArg> args = c.args;
    args.push_back({XyN(MessageString), P("Hello")});
    XyWidget *d = Dialog(c.type, args);
    ASSERT_NE(d, nullptr) << c.what;
    // The first pair fixes the type of the others, with a null name for a child that must be
    // absent.
    for (auto [code, name] : {std::pair{0, c.box}, {1, c.workArea}, {18, c.label}, {20, c.first}}) {
      XyWidget *child = XyDialog_GetChild(d, code);
      if (name)
        EXPECT_EQ(child ? Name(child) : "(none)", name) << c.what << " code " << code;
      else
        EXPECT_EQ(child, nullptr) << c.what << " code " << code;
    }
    // Codes that find nothing in any of these dialogs, one below and one above the range among
    // them.
    for (int code : {2, 17, 19, 21, -1})
      EXPECT_EQ(XyDialog_GetChild(d, code), nullptr) << c.what << " code " << code;
  }
  // The framed icon has no side margins and sits in the frame.
  XyWidget *framed = XyDialog_GetChild(dialogs[1], XYDIALOG_WORK_AREA_FIRST);
  // dialogs[1] is the second case of the table, so a case put before it would change which dialog
  // is looked at. The check comes before Child, which casts without looking.
  ASSERT_TRUE(XyIsSubclass(framed, XyFrameWidget_class));
  auto *icon = (XyLabelWidget *)Child(framed, 0);
  EXPECT_EQ(Name(&icon->Core), "ImageLabelW");
  EXPECT_EQ(icon->Primitive.MarginLeft, 0);
  EXPECT_EQ(icon->Primitive.MarginTop, 0);
  // A frame first, holding a matrix: its matrix is the work area.
  XyWidget *frame = In(box, "frame", XyFrameWidget_class, {});
  XyWidget *inner = In(frame, "inner", XyMatrixWidget_class, {});
  // The box is not a dialog: the lookup goes by the structure below the widget it is given and
  // steps through the frame to the matrix inside.
  EXPECT_EQ(XyDialog_GetChild(box, XYDIALOG_WORK_AREA), inner);
  EXPECT_EQ(XyDialog_GetChild(inner, XYDIALOG_WORK_AREA), nullptr);  // no children
  EXPECT_EQ(XyDialog_GetChild(AddBlock(box, 1, 1), 0), nullptr);  // not composite
  EXPECT_EQ(XyDialog_GetChild(nullptr, 0), nullptr);
}

TEST_F(GuiDialog, CreateReturnsItsChildren)
{
  // The three out pointers must agree with what XyDialog_GetChild finds afterwards under codes 0,
  // 1 and 18.
  XyDialogArgs a = Defaults(2);
  a.MessageString = "Note";
  XyWidget *mb = nullptr, *wa = nullptr, *label = nullptr;
  XyWidget *d = _XyDialog_Create(app, &a, 2, "d", nullptr, &mb, &wa, &label);
  ASSERT_NE(d, nullptr);
  dialogs.push_back(d);
  EXPECT_EQ(mb, XyDialog_GetChild(d, 0));
  EXPECT_EQ(wa, XyDialog_GetChild(d, 1));
  EXPECT_EQ(label, XyDialog_GetChild(d, 18));
  // Without a message box the shell is the container; without a work area
  // the other two are not written.
  a = Defaults(4);
  a.CreateButtons = 0;
  a.WorkAreaType = 0;
  // A known pointer that is not null tells "left alone" from "set to null".
  XyWidget *marker = box;
  mb = nullptr, wa = label = marker;
  d = _XyDialog_Create(app, &a, 4, "d", nullptr, &mb, &wa, &label);
  ASSERT_NE(d, nullptr);
  dialogs.push_back(d);
  EXPECT_EQ(mb, d);
  EXPECT_EQ(wa, marker);
  EXPECT_EQ(label, marker);
  a = Defaults(4);
  // Here a work area is made but stays empty. wa and label still hold the marker from before, so
  // finding null in them shows that they were written, unlike with WorkAreaType 0. The null in
  // place of the first out pointer is accepted.
  a.WorkAreaType = 2;
  d = _XyDialog_Create(app, &a, 4, "d", nullptr, nullptr, &wa, &label);
  dialogs.push_back(d);
  EXPECT_EQ(wa, nullptr);
  EXPECT_EQ(label, nullptr);
  // Without an argument record nothing is created.
  EXPECT_EQ(_XyDialog_Create(app, nullptr, 1, "d", nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(GuiDialog, AddButton)
{
  XyWidget *d = Dialog(3, {{XyN(MessageString), P("Sure?")}});
  XyWidget *mb = XyDialog_GetChild(d, XYDIALOG_MESSAGE_BOX);
  // The last argument makes a button the default one; of the three only "No" gets it.
  XyWidget *yes = XyDialog_AddButton("Yes", XyPushButton_class, mb, 0);
  XyWidget *keep = XyDialog_AddButton("Keep", XyToggleButton_class, mb, 0);
  XyWidget *no = XyDialog_AddButton("No", XyPushButton_class, mb, 1);
  ASSERT_TRUE(yes && keep && no);
  EXPECT_TRUE(yes->Managed);
  EXPECT_EQ(((XyMessageBoxWidget *)mb)->MessageBox.Buttons_Count, 3);
  // Both push buttons get the same margins and shadows whether default or not; they differ in
  // ShowAsDefault alone.
  for (XyWidget *push : {yes, no}) {
    auto *p = (XyPushButtonWidget *)push;
    EXPECT_EQ(p->Primitive.MarginSizeX, 6);
    EXPECT_EQ(p->Primitive.MarginSizeY, 1);
    EXPECT_EQ(p->Primitive.MarginTop, Xy_PushButtonMarginTop);
    EXPECT_EQ(p->Primitive.MarginBottom, 0);
    EXPECT_EQ(p->Primitive.Base.Head.ShadowThickness, 2u);
    EXPECT_EQ(p->PushButton.DefaultButtonShadowThickness, 1);
    EXPECT_EQ(p->PushButton.ShowAsDefault, push == no);
  }
  auto *t = (XyToggleButtonWidget *)keep;
  // A toggle button gets margins of its own, with 5 at the right where the push buttons have 6 at
  // both sides.
  EXPECT_EQ(t->Toggle.ButtonType, 1);
  EXPECT_EQ(t->Primitive.MarginSizeX, 1);
  EXPECT_EQ(t->Primitive.MarginRight, 5);
  EXPECT_EQ(XyDialog_AddButton("x", nullptr, mb, 0), nullptr);
}

TEST_F(GuiDialog, SetValuesOnALiveDialog)
{
  XyWidget *d = Dialog(1, {{XyN(MessageString), P("Short")}});
  auto *label = (XyLabelWidget *)XyDialog_GetChild(d, XYDIALOG_MESSAGE_LABEL);
  ASSERT_NE(label, nullptr);
  // FilterList and Button are not known here and are passed over as single words. The second
  // MessageString has the value 0: it neither ends the list, since WMDecorations after it is still
  // applied, nor clears the label, which keeps the longer text.
  std::string out = Printed([&] {
    XyDialog_SetValuesVa(d, P(XyN(FilterList)), P(XyN(Title)), P("Renamed"), P(XyN(Button)),
                         P(XyN(MessageString)), P("A longer message"), P(XyN(MessageString)),
                         (uint64_t)0, P(XyN(WMDecorations)), (uint64_t)2, (uint64_t)0);
  });
  EXPECT_NE(out.find("IMPLEMENT ME"), std::string::npos) << out;
  EXPECT_STREQ(((XyWMShellWidget *)d)->WM.Title, "Renamed");
  EXPECT_EQ(((XyVendorShellWidget *)d)->Vendor.WMDecorations, 2);
  // The string is allocated for the caller, who frees it.
  char *text = XyString_BinaryGetStringUTF8(&label->Label.Contents.String, nullptr);
  EXPECT_STREQ(text, "A longer message");
  free(text);
  out = Printed([&] { XyDialog_GetValuesVa(d, P(XyN(Title)), (uint64_t)0); });
  EXPECT_NE(out.find("IMPLEMENT ME"), std::string::npos) << out;
}

TEST_F(GuiDialog, ExtensionClassIndexLivesWithItsRecords)
{
  XyWidget *one = Dialog(4, {}), *two = Dialog(4, {});
  // Creating dialogs does not attach the extension by itself. The index of callback lists must not
  // exist yet, so no record may be left over from an earlier test.
  EXPECT_EQ(XyDialog_class->CallbackLists, nullptr);
  auto *first = (XyDialogExtension *)XyWMShellExtensionAdd(one, XyDialog_class);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(XyDialog_class->CallbackLists_Count, 2);
  EXPECT_EQ(XyDialog_class->CallbackLists[0].Name, XyN(OkCallback));
  EXPECT_EQ(XyDialog_class->CallbackLists[1].Name, XyN(CancelCallback));
  // The index belongs to the class and is built with the first record. The same pointer after the
  // second record shows that it is shared and not built again.
  XyCallbackListEntry *index = XyDialog_class->CallbackLists;
  XyWMShellExtensionAdd(two, XyDialog_class);
  EXPECT_EQ(XyDialog_class->CallbackLists, index);
  EXPECT_EQ(XyDialog_class->LiveRecords, 2);
  int ok = 0;
  // Added by name on the shell, the callbacks land in its extension record. They are counted as
  // entries and never called, so ok stays 0.
  XyAddCallbackN(one, XyN(CancelCallback), _Count, &ok);
  XyAddCallbackN(one, XyN(OkCallback), _Count, &ok);
  ASSERT_EQ(first->OkCallback.Count, 1);
  EXPECT_EQ(first->CancelCallback.Count, 1);
  EXPECT_EQ(XyWMShellExtensionByClass(one, XyDialog_class), first);
  // Freeing a shell releases its record, so the live count falls from 2 to 1 and the index stays
  // for the other. The last record takes the index with it.
  XyWidget_Free(one);
  // Entry 0 is the dialog just freed; left in place, TearDown would free it again.
  dialogs.erase(dialogs.begin());
  EXPECT_EQ(XyDialog_class->LiveRecords, 1);
  EXPECT_EQ(XyDialog_class->CallbackLists, index);
  XyWidget_Free(two);
  dialogs.clear();
  EXPECT_EQ(XyDialog_class->LiveRecords, 0);
  EXPECT_EQ(XyDialog_class->CallbackLists, nullptr);
  EXPECT_EQ(XyDialog_class->CallbackLists_Count, 0);
}

// Each type with two buttons, shown and saved.
TEST_F(GuiDialog, PictureOfEachType)
{
  for (int type : {0, 1, 2, 3, 4, 6, 7}) {
    XyWidget *d = Dialog(type, {{XyN(MessageString), P("Something to say.")}}, box->Parent);
    ASSERT_NE(d, nullptr);
    XyWidget *mb = XyDialog_GetChild(d, XYDIALOG_MESSAGE_BOX);
    XyWidget *wa = XyDialog_GetChild(d, XYDIALOG_WORK_AREA);
    // These types start with an empty work area, so they get a block to show.
    if (type == 4 || type == 6)
      AddBlock(wa, 120, 40, {}, "content");
    XyDialog_AddButton("OK", XyPushButton_class, mb, 1);
    XyDialog_AddButton("Cancel", XyPushButton_class, mb, 0);
    Xy_Popup(d, XyGrabNone);
    // The size is read after the events of the popup have been handled, when the layout is
    // settled.
    Drain();
    const int w = (int)d->Width, h = (int)d->Height;
    ASSERT_GT(w, 40) << type;
    ASSERT_GT(h, 40) << type;
    // The buttons sit in the row at the bottom, the second at the right.
    XyWidget *cancel = ((XyMessageBoxWidget *)mb)->MessageBox.Buttons[1];
    // Buttons keeps the order of adding, so entry 1 is Cancel. Its right edge ends 6 pixels before
    // that of the message box.
    EXPECT_GT(cancel->Y, wa->Y) << type;
    EXPECT_EQ(cancel->X + (int)cancel->Width, (int)mb->Width - 6) << type;
    // Painted once more and the events drained, so the pixels read next are of a finished dialog.
    Redraw(d);
    Drain();
    std::vector<uint32_t> pixels = Read(XyX_Window(d), 0, 0, w, h);
    ASSERT_EQ(pixels.size(), (size_t)(w * h));
    // One file per type in gtest's temporary directory. The pictures are for looking at: the test
    // checks that they are written, not what they show.
    std::string path = testing::TempDir() + "GuiDialog-type" + std::to_string(type) + ".png";
    ASSERT_TRUE(SavePNG(path.c_str(), pixels, w, h)) << path;
  }
}

} // namespace guidialog_test
