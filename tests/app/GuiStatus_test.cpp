// The status line under the X display: message IDs, the message stack and
// its overflow, pops out of order, timed messages and the progress scale.
#include "StatusPanelTest.h"
#include "yapp/Shell.h"
#include "yapp/Undo.h"
#include "yapp/WindowServices.h"
#include "ycore/ObjectList.h"
#include "ycore/Undo.h"
#include "xy/Deferred.h"
#include "xy/PushButton.h"
#include "y3d/Basics.h"
#include "ycore/Time.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

namespace status_test {

using apptest::LabelText;

using apptest::Printed;

// Drives the status line under the display through prints, pushes, pops, timers, the log, progress
// and undo steps, and reads the label back with Shown() after each. GuiStatus takes its panel,
// shell and app from the shared fixture; GuiUndo derives from it and adds an undo stack and an
// operator class whose apply function writes to the global UndoDirections. Time-outs are fired by
// handing _Xy_HandleTimers a time in the future, so no test sleeps. Message IDs come from a
// running counter, so they are compared with each other and not with fixed numbers.
class GuiStatus : public apptest::StatusPanelTest {
protected:
  GuiStatus() : StatusPanelTest("GuiStatus") {}
};

TEST_F(GuiStatus, BuildsTheStatusPanel)
{
  ASSERT_NE(panel.StatusPanelW, nullptr);
  EXPECT_TRUE(panel.StatusPanelW->Managed);
  EXPECT_EQ(Y3dp_Prefs.StatusPanel, 1);
  ASSERT_NE(Y3dp_ProgressIndicator.StatusLabel, nullptr);
  EXPECT_EQ(Y3dp_ProgressIndicator.StatusLabel->Parent, panel.StatusPanelPMatrixW);
  ASSERT_NE(Y3d_UndoBufferDisplayW, nullptr);
  EXPECT_EQ(Y3d_UndoBufferDisplayW->Parent, panel.StatusPanelW);
  EXPECT_EQ(XyScale_GetValue(Y3d_UndoBufferDisplayW), 0);

  Y3dp_StatusPanelOnOff(&panel, 0);
  EXPECT_FALSE(panel.StatusPanelW->Managed);
  EXPECT_EQ(Y3dp_Prefs.StatusPanel, 0);
  // A hidden label shows nothing and gives 0, but the ID is taken.
  const int64_t before = Y3dp_PrintMessage(0, 0, "hidden");
  EXPECT_EQ(before, 0);
  Y3dp_StatusPanelOnOff(&panel, 1);
  const int64_t a = Y3dp_PrintMessage(0, 0, "a");
  EXPECT_EQ(Y3dp_PrintMessage(0, 0, "b"), a + 1);
  EXPECT_EQ(Shown(), "b");
}

TEST_F(GuiStatus, ItemsPlacedOnTheStatusLineAreRealisedInIt)
{
  // Two deferred widgets that differ in name and placement only, so the placement decides which
  // one is realised.
  XyDWidget *items[2];
  const char *places[2] = {"Status", "Tools"};
  for (int i = 0; i < 2; i++) {
    items[i] = _XyDeferredWidget_New(places[i], &XyDPushButton_class, nullptr);
    items[i]->Placement = strdup(places[i]);
    _XyDeferredWidget_Register(app, items[i]);
  }
  XyArg top[] = {{XyN(Orientation), 2}};
  // A second, zeroed panel is needed because the fixture's own status line already exists, and the
  // items are realised while a line is being built. They must therefore be registered before the
  // call that turns this one on.
  Y3dPanel other = {};
  other.TopMatrixW = XyWidget_ManagedNew("OtherTopMatrixW", XyMatrixWidget_class, shell, top, 1);
  Y3dp_StatusPanelOnOff(&other, 1);
  ASSERT_NE(items[0]->Widget, nullptr);
  EXPECT_EQ(items[0]->Widget->Parent, other.StatusPanelW);
  EXPECT_EQ(items[1]->Widget, nullptr);
  for (XyDWidget *item : items)
    XyDWidget_Free(item);
}

TEST_F(GuiStatus, FifteenPushesThenTheOverflowLine)
{
  int64_t ids[15];
  for (int i = 0; i < 15; i++) {
    ids[i] = Y3dp_PushMessage(0, "pushed %d", i);
    ASSERT_GT(ids[i], 0) << i;
    if (i) {
      EXPECT_EQ(ids[i], ids[i - 1] + 1);
    }
  }
  EXPECT_EQ(Shown(), "pushed 14");
  // Starts at -1 so that the 0 checked below can only come from the refused push.
  int64_t refused = -1;
  EXPECT_EQ(Printed([&] { refused = Y3dp_PushMessage(0, "one more"); }), "Message-stack overflow!\n");
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(Shown(), "pushed 14");
  // Only the top entry can be popped, so the IDs go back in reverse order of pushing.
  for (int i = 14; i >= 0; i--)
    ASSERT_EQ(Y3dp_PopMessage(ids[i]), 1) << i;
  // An emptied line holds one space, not an empty string.
  EXPECT_EQ(Shown(), " ");
}

TEST_F(GuiStatus, MismatchedPopsLeaveTheStackAndAZeroPopEndsTheWorkModes)
{
  ASSERT_GT(Y3dp_SetDefaultMessage("default"), 0);
  EXPECT_EQ(Shown(), "default");
  const int64_t a = Y3dp_PushMessage(0, "A"), b = Y3dp_PushMessage(0, "B");
  // A lies under B here, so its pop is refused with 0 and both entries stay.
  std::string out = Printed([&] { EXPECT_EQ(Y3dp_PopMessage(a), 0); });
  EXPECT_NE(out.find("MessageID mismatch with stack"), std::string::npos);
  EXPECT_EQ(Shown(), "B");
  EXPECT_EQ(Y3dp_PopMessage(b), 1);
  EXPECT_EQ(Shown(), "A");
  EXPECT_EQ(Y3dp_PopMessage(a), 1);
  EXPECT_EQ(Shown(), "default");
  // With nothing pushed every pop is a mismatch, the default message's ID too.
  out = Printed([&] { EXPECT_EQ(Y3dp_PopMessage(a), 0); });
  EXPECT_NE(out.find("MessageID mismatch"), std::string::npos);
  // Popping ID 0 resets every work mode: the whole stack goes, the default
  // message too.
  const int64_t c = Y3dp_PushMessage(0, "C");
  // The result is 0, as for a mismatch, yet the stack is cleared; the return value alone does not
  // tell the two apart.
  out = Printed([&] { EXPECT_EQ(Y3dp_PopMessage(0), 0); });
  EXPECT_NE(out.find("PID is 0"), std::string::npos);
  EXPECT_NE(out.find("_MessageStackPtr 1  LMessage->ID " + std::to_string(c)), std::string::npos);
  EXPECT_EQ(Shown(), " ");
  // C went with the reset, so even its own ID no longer matches.
  out = Printed([&] { EXPECT_EQ(Y3dp_PopMessage(c), 0); });
  EXPECT_NE(out.find("MessageID mismatch"), std::string::npos);
  EXPECT_EQ(Shown(), " ");
}

TEST_F(GuiStatus, ChangingEntriesByTopAndByID)
{
  XyString *refused = XyString_SimpleNew("x");
  EXPECT_EQ(Y3dp_ChangeCompoundMessage(refused), -71); // nothing pushed: the caller keeps it
  XyString_Free(refused);
  const int64_t a = Y3dp_PushMessage(0, "A");
  Y3dp_PushMessage(0, "B");
  EXPECT_EQ(Y3dp_ChangeCompoundMessageByID(a, XyString_SimpleNew("A2")), 0);
  EXPECT_EQ(Shown(), "B"); // not the top entry
  // An ID that is not on the stack gives -138, while an empty stack gave -71 above.
  EXPECT_EQ(Y3dp_ChangeCompoundMessageByID(12345678, XyString_SimpleNew("none")), -138);
  EXPECT_EQ(Y3dp_ChangeCompoundMessage(XyString_SimpleNew("B2")), 0);
  EXPECT_EQ(Shown(), "B2");
  // A timed message stays while the top entry changes under it.
  Y3dp_PrintMessage(0, 60000, "timed");
  EXPECT_EQ(Y3dp_ChangeCompoundMessage(XyString_SimpleNew("B3")), 0);
  EXPECT_EQ(Shown(), "timed");
  // The reset takes the timed message off the line too, long before its 60 seconds are up.
  Y3dp_ResetMessageStack();
  EXPECT_EQ(Shown(), " ");
}

TEST_F(GuiStatus, TimedMessagesCancelEachOtherAndRestoreTheTop)
{
  const int64_t pushed = Y3dp_PushMessage(0, "mode");
  Y3dp_PrintMessage(0, 40, "first");
  Y3dp_PrintMessage(0, 400, "second"); // cancels the first one's time-out
  // Message times are in milliseconds, the timer clock in microseconds: 100000 is 100 ms, past the
  // first message's 40 but short of the second's 400. Had the first time-out survived, "mode"
  // would show now.
  _Xy_HandleTimers(Y_GetMicroseconds() + 100000);
  EXPECT_EQ(Shown(), "second");
  _Xy_HandleTimers(Y_GetMicroseconds() + 1000000);
  EXPECT_EQ(Shown(), "mode");
  ASSERT_EQ(Y3dp_PopMessage(pushed), 1);
  // With nothing pushed and no default message, a blank comes back.
  Y3dp_PrintMessage(0, 10, "gone");
  _Xy_HandleTimers(Y_GetMicroseconds() + 100000);
  EXPECT_EQ(Shown(), " ");
  // A time of 0 stays.
  Y3dp_PrintMessage(0, 0, "stays");
  _Xy_HandleTimers(Y_GetMicroseconds() + 100000000);
  EXPECT_EQ(Shown(), "stays");
  // A null compound message clears the line and cancels a pending time-out.
  const int64_t under = Y3dp_PushMessage(0, "under");
  Y3dp_PrintMessage(0, 10, "hint");
  // A null message still takes an ID, and the line goes blank instead of falling back to "under".
  EXPECT_GT(Y3dp_PrintCompoundMessage(8, 0, nullptr), 0);
  EXPECT_EQ(Shown(), " ");
  // 100 ms is past the hint's 10, so a time-out still pending would bring "under" back here.
  _Xy_HandleTimers(Y_GetMicroseconds() + 100000);
  EXPECT_EQ(Shown(), " ");
  ASSERT_EQ(Y3dp_PopMessage(under), 1);
}

TEST_F(GuiStatus, TheLogEchoesUnlessFileOnly)
{
  // mkstemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char path[] = "/tmp/ylv-status-log.XXXXXX";
  close(mkstemp(path));
  Y3dp_Prefs.LogFileInUse = path;
  // 24 is 16 + 8 and 17 is 16 + 1: with the 16 added the label stays as it was, while plain 8, 2
  // and 1 are echoed, each with its own prefix.
  App_Log(24, "Plugins", "file only");
  EXPECT_EQ(Shown(), "");
  App_Log(8, "Plugins", "both");
  EXPECT_EQ(Shown(), "Plugins::both");
  App_Log(2, "Plugins", "careful");
  EXPECT_EQ(Shown(), "Plugins  WARNING careful");
  App_Log(17, "Plugins", "file only again");
  EXPECT_EQ(Shown(), "Plugins  WARNING careful");
  App_Log(1, "Plugins", "broken");
  EXPECT_EQ(Shown(), "Plugins  ERROR broken");
  // The preference points into this function's local array, so it is reset before the array goes
  // out of scope.
  Y3dp_Prefs.LogFileInUse = nullptr;
  unlink(path);
}

TEST_F(GuiStatus, ProgressShowsTheScaleAndStop)
{
  XyWidget *scale = Y3dp_ProgressIndicator.Scale, *stop = Y3dp_ProgressIndicator.StopButton;
  ASSERT_TRUE(scale && stop);
  EXPECT_FALSE(scale->Managed);
  // Does nothing when called; passing a non-null callback is what brings up the stop button.
  auto abort = [](void *, void *, void *) {};
  Y3dProgressIndicator_Set(abort, nullptr, 0.5f);
  EXPECT_TRUE(scale->Managed);
  EXPECT_TRUE(stop->Managed);
  // The scale counts in thousandths: 0.5 becomes 500.
  EXPECT_EQ(XyScale_GetValue(scale), 500);
  Y3dProgressIndicator_SetMessage("Building %s", "heap");
  // A negative value hides both widgets.
  Y3dProgressIndicator_Set(nullptr, nullptr, -1);
  EXPECT_FALSE(scale->Managed);
  EXPECT_FALSE(stop->Managed);
  // Progress without a callback shows the scale but no stop button.
  Y3dProgressIndicator_Set(nullptr, nullptr, 1.0f);
  EXPECT_TRUE(scale->Managed);
  EXPECT_FALSE(stop->Managed);
  Y3dProgressIndicator_SetMessage(nullptr);
  Y3dProgressIndicator_Set(nullptr, nullptr, -1);
}

// An operator whose apply records its direction and gives its flags.
struct UndoOperator {
  // Must stay the first member: UndoApply and New cast between YOperator and UndoOperator
  // pointers.
  YOperator Op;
  uint32_t Flags;
};
// Global because the apply function is handed no pointer to the fixture; SetUp empties it for each
// test.
std::vector<int> UndoDirections;
uint32_t UndoApply(YOps *, YOperator *op, int direction)
{
  UndoDirections.push_back(direction);
  return ((UndoOperator *)op)->Flags;
}

class GuiUndo : public GuiStatus {
protected:
  YOperatorClass *cls = nullptr;
  void SetUp() override
  {
    GuiStatus::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so it has to be checked
    // for here.
    if (HasFatalFailure())
      return;
    YUndoStack_Init(&Y3dp_UndoStack, 10);
    YOperatorClass d = {};
    d.Class.Name = (char *)"Mover";
    // Makes YOperator_New allocate room for Flags as well, which New then writes.
    d.Class.StructSize = sizeof(UndoOperator);
    d.Apply = UndoApply;
    cls = YOperator_ClassRegister(&d);
    UndoDirections.clear();
  }
  void TearDown() override
  {
    // Operators left on the stack belong to the registered class, so the stack is freed before the
    // classes.
    YUndoStack_Free(&Y3dp_UndoStack);
    YOperator_ClassesFree();
    GuiStatus::TearDown();
  }
  YOperator *New(uint32_t flags, const char *name = nullptr)
  {
    auto *op = (UndoOperator *)YOperator_New(cls);
    op->Flags = flags;
    if (name)
      YObject_SetName(&op->Op.Object, strdup(name), 0);
    return &op->Op;
  }
};

TEST_F(GuiUndo, NothingToUndoOrRedoOnAnEmptyStack)
{
  // The counter runs on across tests, so only its growth is checked.
  const int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
  EXPECT_EQ(Y3dp_Undo(), 0);
  EXPECT_EQ(Shown(), "Nothing to undo!");
  EXPECT_EQ(Y3dp_Redo(), 0);
  EXPECT_EQ(Shown(), "Nothing to redo!");
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, redraws);
  EXPECT_TRUE(UndoDirections.empty());
}

TEST_F(GuiUndo, StepsNameTheirOperatorAndListAndMoveTheIndicator)
{
  Y3dpUndoStack_AddOperator(New(0x8000, "op"), "Move");
  EXPECT_EQ(XyScale_GetValue(Y3d_UndoBufferDisplayW), 1);
  const int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
  Y3dp_Undo();
  EXPECT_EQ(Shown(), "Undo: Mover::Move");
  // A single entry shows that adding the operator did not apply it; the undo did.
  EXPECT_EQ(UndoDirections, std::vector<int>{YOP_UNDO});
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, redraws + 1);
  EXPECT_EQ(XyScale_GetValue(Y3d_UndoBufferDisplayW), 0);
  Y3dp_Redo();
  EXPECT_EQ(Shown(), "Redo: Mover::Move");
  EXPECT_EQ(XyScale_GetValue(Y3d_UndoBufferDisplayW), 1);

  // A list without a name is shown by its operator's name, or by neither.
  Y3dpUndoStack_AddOperator(New(0x20, "Turn"), nullptr);
  Y3dp_Undo();
  EXPECT_EQ(Shown(), "Undo: Mover::Turn");
  Y3dpUndoStack_AddOperator(New(0x20), nullptr);
  Y3dp_Undo();
  // With neither name the class and the separator remain.
  EXPECT_EQ(Shown(), "Undo: Mover::");
}

TEST_F(GuiUndo, RunningAListRedrawsByItsFlags)
{
  YOps list;
  YOps_Init(&list);
  YOperator *op = New(0x200);
  _YLst_ObjectAddA((YObject ***)&list.Operators, &list.Operators_Count,
                   &list.Operators_CountAllocated, 4, &op->Object);
  const int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
  // The operator's flags come back as the result of the run.
  EXPECT_EQ(Y3dp_RunOperators(&list, YOP_REDO), 0x200u);
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, redraws + 1);
  ((UndoOperator *)op)->Flags = 0;
  EXPECT_EQ(Y3dp_RunOperators(&list, YOP_UNDO), 0u);
  EXPECT_EQ(UndoDirections, (std::vector<int>{YOP_REDO, YOP_UNDO}));
  // This list was never put on the undo stack, so TearDown would not free its operator.
  YOps_FreeContents(&list);
}

} // namespace status_test
