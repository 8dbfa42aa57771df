// The shared dialogs on the test's server: one question dialog moved,
// relabelled and answered by XTest clicks, buttons kept hidden rather than
// destroyed, closing by the window manager, the error message's first
// title, the working and progress messages, and the start-up's icons.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "toolkit/GuiFixture.h"
#include "xy.h"

using namespace xytest;

namespace guishareddialogs_test {

// Shared by the callbacks, which are plain functions and cannot reach the fixture. SetUp empties
// it, so one test's answers do not leak into the next.
std::vector<intptr_t> answers;

// The closure is not a pointer to anything: it carries the button's number, counted from 0 in the
// order the buttons were given.
void _Answer(XyWidget *, void *closure, void *)
{
  answers.push_back((intptr_t)closure);
}

// Hiding is left to the callback, because a dialog whose button has a callback stays up after the
// press.
void _AnswerAndHide(XyWidget *, void *closure, void *)
{
  answers.push_back((intptr_t)closure);
  Xy_QuestionUndisplay();
}

class GuiSharedDialogs : public GuiBoxTest {
protected:
  XyWidget *top = nullptr;

  GuiSharedDialogs() : GuiBoxTest("GuiSharedDialogs") {}
  void SetUp() override
  {
    GuiBoxTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be checked
    // here before app and box are used.
    if (HasFatalFailure())
      return;
    answers.clear();
    XyDialogs_Init(app, box, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    top = box->Parent;
    Show();
    Drain();
  }
  void TearDown() override
  {
    GuiBoxTest::TearDown();
    XyDialogs_Free();
  }
  // A second top shell, realised.
  XyWidget *OtherShell(int32_t x)
  {
    // The count passed to XyShell_New must match the five entries. OverrideRedirect keeps a window
    // manager from placing the shell elsewhere, which the centring check depends on.
    XyArg args[] = {{XyN(SizeX), 80}, {XyN(SizeY), 60}, {XyN(OverrideRedirect), 1},
                    {XyN(PositionX), (uint64_t)x}, {XyN(PositionY), 300}};
    XyWidget *shell = XyShell_New(app, "other", nullptr, args, 5);
    // Shells on this list are destroyed by the fixture.
    shells.push_back(shell);
    XyWidget_Realize(shell);
    // Mapping needs the X window, so it comes after realising.
    XMapWindow(xy->XDisplay, XyX_Window(shell));
    Drain();
    return shell;
  }
  // The newest dialog shell under a parent shell.
  static XyWidget *Dialog(XyWidget *parent)
  {
    // The parent must be a composite widget, as the cast is not checked. Children are searched
    // from the last one back, then the newest popup is taken; with neither, the result is null.
    XyCompositePart *c = &((XyCompositeWidget *)parent)->Composite;
    for (int64_t i = c->NumChildren - 1; i >= 0; i--)
      if (XyIsShell(c->Children[i]))
        return c->Children[i];
    return parent->NumPopups ? parent->Popups[parent->NumPopups - 1] : nullptr;
  }
  static XyWidget *Box(XyWidget *dialog) { return XyDialog_GetChild(dialog, XYDIALOG_MESSAGE_BOX); }
  // Buttons come in child order and unmanaged ones are included, so a test can see that a surplus
  // button still exists while hidden.
  static std::vector<XyWidget *> Buttons(XyWidget *dialog)
  {
    std::vector<XyWidget *> out;
    XyCompositePart *c = &((XyCompositeWidget *)Box(dialog))->Composite;
    for (int64_t i = 0; i < c->NumChildren; i++)
      if (XyIsSubclass(c->Children[i], XyPushButton_class))
        out.push_back(c->Children[i]);
    return out;
  }
  // The text a label or a push button shows.
  static std::string Label(XyWidget *w)
  {
    // The label part sits at a different place in the two widget structures. Whatever is not a
    // push button is taken to be a label, so other classes must not be passed in.
    XyLabelPart *part = XyIsSubclass(w, XyPushButton_class) ? &((XyPushButtonWidget *)w)->Label
                                                            : &((XyLabelWidget *)w)->Label;
    // The text is a fresh allocation that is released here; a null result reads as an empty
    // string.
    char *text = XyString_BinaryGetString8(&part->Contents.String, nullptr);
    std::string out = text ? text : "";
    free(text);
    return out;
  }
  int MapState(XyWidget *shell)
  {
    // Pending work is drained first, so that the state asked for on the test's own connection
    // reflects what the toolkit has just done.
    Drain();
    XWindowAttributes a{};
    XGetWindowAttributes(display, XyX_Window(shell), &a);
    return a.map_state;
  }
};

TEST_F(GuiSharedDialogs, QuestionMovesRelabelsAndAnswers)
{
  XyWidget *second = OtherShell(400);
  EXPECT_EQ(Xy_QuestionYesNo(top, "First", "Go on?", "Yes", "No", _Answer, top), 0);
  XyWidget *dialog = Dialog(top);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(MapState(dialog), IsViewable);
  std::vector<XyWidget *> buttons = Buttons(dialog);
  ASSERT_EQ(buttons.size(), 2u);
  // "No" is the first child although it is the second label passed. That makes yes number 1, and
  // as the last button it is also the default.
  EXPECT_EQ(Label(buttons[0]), "No");
  EXPECT_EQ(Label(buttons[1]), "Yes");
  EXPECT_TRUE(((XyPushButtonWidget *)buttons[1])->PushButton.ShowAsDefault) << "the last one";
  EXPECT_FALSE(((XyPushButtonWidget *)buttons[0])->PushButton.ShowAsDefault);

  // The second question moves the one dialog and gives only the new callback.
  Xy_QuestionYesNo(second, "Second", "Really?", "Sure", "Never", _AnswerAndHide, second);
  EXPECT_EQ(Dialog(second), dialog);
  EXPECT_EQ(dialog->Parent, second);
  EXPECT_EQ(Buttons(dialog), buttons) << "the same buttons in their places";
  EXPECT_EQ(Label(buttons[1]), "Sure");
  int32_t sx, sy;
  uint32_t sw, sh;
  // Centres are compared, not corners: a shell at 400 and 80 wide has its centre at 440, so a
  // dialog 200 wide should start near 340. The tolerance is 5 pixels.
  XyShell_GetGeometry(second, &sx, &sy, &sw, &sh);
  int32_t dx, dy;
  uint32_t dw, dh;
  XyShell_GetGeometry(dialog, &dx, &dy, &dw, &dh);
  EXPECT_NEAR(dx + (int32_t)dw / 2, sx + (int32_t)sw / 2, 5) << "centred on the second";
  ClickWidget(buttons[1]);
  // Comparing the whole list also shows that the first question's callback is gone; had it stayed
  // on the button, there would be two entries.
  EXPECT_EQ(answers, std::vector<intptr_t>{1}) << "yes is 1, once";
  EXPECT_EQ(MapState(dialog), IsUnmapped) << "the callback hid it";
}

TEST_F(GuiSharedDialogs, SurplusButtonsStayHidden)
{
  Xy_QuestionDisplayVa(top, "Three", "?", _Answer, XyN(Button), "A", XyN(Button), "B",
                       XyN(Button), "C", nullptr);
  XyWidget *dialog = Dialog(top);
  ASSERT_TRUE(dialog);
  std::vector<XyWidget *> three = Buttons(dialog);
  ASSERT_EQ(three.size(), 3u);
  // Two labels for three existing buttons: the first two are reused and the third is unmanaged,
  // ready for the next question that needs it. The default mark moves to the last button in use.
  Xy_QuestionDisplayVa(top, "Two", "?", _Answer, XyN(Button), "D", XyN(Button), "E", nullptr);
  ASSERT_EQ(Buttons(dialog), three) << "none destroyed";
  EXPECT_TRUE(three[0]->Managed && three[1]->Managed);
  EXPECT_FALSE(three[2]->Managed);
  EXPECT_TRUE(((XyPushButtonWidget *)three[1])->PushButton.ShowAsDefault);
  Xy_QuestionDisplayVa(top, "Three", "?", _Answer, XyN(Button), "F", XyN(Button), "G",
                       XyN(Button), "H", nullptr);
  EXPECT_TRUE(three[2]->Managed);
  EXPECT_EQ(Label(three[2]), "H");
  // A press with a callback leaves the dialog up.
  ClickWidget(three[0]);
  // The first button answers 0, and the relabelling in between has not added a second callback.
  EXPECT_EQ(answers, std::vector<intptr_t>{0});
  EXPECT_EQ(MapState(dialog), IsViewable);
  Xy_QuestionUndisplay();
  EXPECT_EQ(MapState(dialog), IsUnmapped);
}

TEST_F(GuiSharedDialogs, WithoutACallbackEveryButtonHides)
{
  Xy_MessageDisplayVa(top, "Note", "Done.", nullptr, XyN(Button), "Fine", XyN(Button), "Ok",
                      nullptr);
  XyWidget *dialog = Dialog(top);
  ASSERT_TRUE(dialog);
  std::vector<XyWidget *> buttons = Buttons(dialog);
  ASSERT_EQ(buttons.size(), 2u);
  ClickWidget(buttons[0]);
  EXPECT_EQ(MapState(dialog), IsUnmapped);
  // No "Button" pair: the buttons and their callbacks stay.
  Xy_MessageDisplayVa(top, "Again", "Still there.", _Answer, nullptr);
  EXPECT_EQ(MapState(dialog), IsViewable);
  // The _Answer given with this message is not attached, because callbacks are set along with the
  // buttons. The click below therefore still hides the dialog and records nothing.
  EXPECT_EQ(Buttons(dialog), buttons);
  ClickWidget(buttons[1]);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(MapState(dialog), IsUnmapped);
  // The window manager's close hides without calling.
  Xy_MessageDisplayVa(top, "Close", "Me.", _Answer, XyN(Button), "X", nullptr);
  CloseByWindowManager(dialog);
  EXPECT_EQ(MapState(dialog), IsUnmapped);
  EXPECT_TRUE(answers.empty());
  Xy_MessageDisplayVa(top, "Shown", "Hidden by the function.", nullptr, nullptr);
  // Takes down the dialog put up just before, as the check after it shows.
  Xy_MessageDisplay();
  EXPECT_EQ(MapState(dialog), IsUnmapped);

  // A null parent is reported on standard output and the call still returns 0, so the capture has
  // to start before it.
  testing::internal::CaptureStdout();
  EXPECT_EQ(Xy_ErrorDisplayVa(nullptr, "T", "M", nullptr, nullptr), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("NULL pParentW"), std::string::npos);
}

TEST_F(GuiSharedDialogs, ErrorMessageKeepsItsFirstTitle)
{
  XyString *first = XyString_New("first problem", "Default");
  Xy_ErrorDisplay(top, "First title", first);
  // The caller keeps ownership of the string and may free it once the call returns; the label is
  // read further down, after the second string has been freed.
  XyString_Free(first);
  XyWidget *dialog = Dialog(top);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(MapState(dialog), IsViewable);
  XyString *second = XyString_New("second problem", "Default");
  Xy_ErrorDisplay(top, "Second title", second);
  XyString_Free(second);
  EXPECT_EQ(Dialog(top), dialog);
  const char *title = nullptr;
  // Only the text follows the second call. The dialog and its title remain those of the first.
  Xy_GetValuesVa(dialog, XyN(Title), &title, nullptr);
  EXPECT_STREQ(title, "First title");
  XyWidget *label = XyDialog_GetChild(dialog, XYDIALOG_MESSAGE_LABEL);
  ASSERT_TRUE(label);
  EXPECT_EQ(Label(label), "second problem");
  std::vector<XyWidget *> buttons = Buttons(dialog);
  ASSERT_EQ(buttons.size(), 1u);
  ClickWidget(buttons[0]);
  EXPECT_EQ(MapState(dialog), IsUnmapped);
}

void _Called()
{
  // A value no button in these tests answers with, so it can only come from the timer.
  answers.push_back(99);
}

TEST_F(GuiSharedDialogs, WorkingAndProgressMessages)
{
  // The message dialog and the working message keep their own shells.
  Xy_MessageDisplayVa(top, "Note", "A message.", nullptr, XyN(Button), "Ok", nullptr);
  // Fetched before the working message exists, so that the newest dialog under top is certainly
  // the message dialog.
  XyWidget *message = Dialog(top);
  XyWidget *scale = Xy_SingleWorkingMessageDisplayVa(box, "Working", nullptr);
  ASSERT_TRUE(scale);
  EXPECT_TRUE(XyIsSubclass(scale, XyScaleWidget_class));
  // Starting at -1 keeps an unanswered query from passing as a minimum of 0.
  int32_t minimum = -1, maximum = -1;
  Xy_GetValuesVa(scale, XyN(Minimum), &minimum, XyN(Maximum), &maximum, nullptr);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 1000);
  XyWidget *working = scale;
  // The call returns the scale inside the dialog, so its shell is found by climbing the parents.
  // The loop also ends at a null parent, which the assertion then catches.
  while (working && !XyIsShell(working))
    working = working->Parent;
  ASSERT_TRUE(working);
  // The toolkit keeps its parentless shells until the program ends; the
  // test destroys them, or their widgets would outlive the application.
  shells.push_back(working);
  EXPECT_NE(working, message);
  EXPECT_EQ(MapState(working), IsViewable);
  XyWidget *label = XyDialog_GetChild(message, XYDIALOG_MESSAGE_LABEL);
  EXPECT_EQ(Label(label), "A message.");
  EXPECT_EQ(Xy_SingleWorkingMessageDisplayVa(box, "Still working", nullptr), scale) << "reused";
  // The timer is run by the test instead of waited for. When it fires, it calls the function and
  // unmaps the working message, leaving the message dialog alone.
  const uint32_t timer = XyUndisplayMessageWithTimer(5, _Called);
  EXPECT_GT(RunTimer(timer), 0);
  EXPECT_EQ(answers, std::vector<intptr_t>{99});
  EXPECT_EQ(MapState(working), IsUnmapped);
  EXPECT_EQ(MapState(message), IsViewable) << "not the message dialog";

  // Counts outside the accepted range, here -1 and 16, give null.
  EXPECT_EQ(Xy_ProgressMessageDisplayVa(box, -1, "No", nullptr), nullptr);
  EXPECT_EQ(Xy_ProgressMessageDisplayVa(box, 16, "No", nullptr), nullptr);
  XyWidget *p3 = Xy_ProgressMessageDisplayVa(box, 3, "Three", nullptr);
  ASSERT_TRUE(p3);
  shells.push_back(p3);
  EXPECT_TRUE(XyIsShell(p3));
  // There is one shell per count: asking for 3 again returns the same shell, while 4 gets its own.
  // Unlike the working message, the call returns the shell, and the scale is looked up by count; 5
  // has not been displayed and has none.
  EXPECT_EQ(Xy_ProgressMessageDisplayVa(box, 3, "Three again", nullptr), p3);
  XyWidget *p4 = Xy_ProgressMessageDisplayVa(box, 4, "Four", nullptr);
  ASSERT_TRUE(p4);
  shells.push_back(p4);
  EXPECT_NE(p4, p3);
  ASSERT_TRUE(Xy_ProgressMessageScale(3));
  Xy_GetValuesVa(Xy_ProgressMessageScale(3), XyN(Maximum), &maximum, nullptr);
  EXPECT_EQ(maximum, 1000);
  EXPECT_EQ(Xy_ProgressMessageScale(5), nullptr);
}

TEST_F(GuiSharedDialogs, IconsMadeOnceAndShown)
{
  // SetUp's XyDialogs_Init has already made these. The pointers are kept so that the second call
  // can be shown not to replace them, which equal sizes alone would not prove.
  YpImage *info = _Image_DialogInfo, *question = _Image_DialogQuestion,
          *warning = _Image_DialogWarning;
  ASSERT_TRUE(info && question && warning);
  EXPECT_EQ(info->Width, 74);
  EXPECT_EQ(question->Width, 74);
  EXPECT_EQ(warning->Width, 68);
  EXPECT_EQ(warning->Height, 56);
  XyDialogs_Init(app, box, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(_Image_DialogInfo, info) << "made once";
  EXPECT_EQ(_Image_DialogWarning, warning);
  // The question icon shows in its dialog: its disc is green.
  Xy_QuestionYesNo(top, "Icon", "Green?", "Yes", "No", nullptr, top);
  XyWidget *dialog = Dialog(top);
  ASSERT_TRUE(dialog);
  XyWidget *work = XyDialog_GetChild(dialog, XYDIALOG_WORK_AREA);
  ASSERT_TRUE(work);
  // Relies on the icon being the first child of the work area.
  XyWidget *icon = ((XyCompositeWidget *)work)->Composite.Children[0];
  Drain();
  int32_t x = 0, y = 0;
  // The icon may be drawn in an ancestor's window, so both the window and the icon's offset inside
  // it are needed to read the right pixels.
  unsigned long window = XyX_DrawableWindowAndPosition(icon, &x, &y);
  bool green = false;
  for (uint32_t pixel : Read(window, x, y, (int)icon->Width, (int)icon->Height)) {
    // Pixels are split as eight bits each of red, green and blue. For instance 0x20A040 gives 32,
    // 160 and 64, which counts as green; one such pixel is enough.
    const int r = (int)(pixel >> 16 & 255), g = (int)(pixel >> 8 & 255), b = (int)(pixel & 255);
    green |= g > 120 && r < 80 && b < 100;
  }
  EXPECT_TRUE(green);
  // Registered text actions: the clear action is found by name.
  EXPECT_EQ(XyDialogs_Init(app, box, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            0);
}

} // namespace guishareddialogs_test
