// The life of a pick request on the pointer-mode stack: a second request
// while one runs, stop and resume, end, abort once or not at all, a push
// the stack refuses, and the hover marks each end clears.
#include "StatusPanelTest.h"
#include "yapp/Picking.h"
#include "yapp/PointerModes.h"
#include "yapp/WindowServices.h"
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/VertexGeometry.h"
#include "ycore/SplineServices.h"
#include "xy/String.h"

#include <gtest/gtest.h>
#include <string.h>

#include <vector>

namespace picklife_test {

using apptest::Printed;

// What the callbacks were told, in order.
struct Call {
  // Copied out during the callback, so the checks never need the event afterwards.
  int32_t Reason;
  void *ClientData;
  int64_t Count;
  // Kept only to be compared with null; the items are not read through it later.
  Y3dItem *Items;
  bool EventIsZero;
};
// Globals, because the callbacks are plain functions. Two lists show which of two callbacks was
// called.
std::vector<Call> Calls, OtherCalls;

// Copies the reason into a zeroed event and compares the bytes, so a field added to the event
// later is covered without a change here.
bool _AllZeroBut(const Y3dpPickEvent *event)
{
  Y3dpPickEvent zero;
  // Clears the padding too, which the byte comparison below also looks at.
  memset(&zero, 0, sizeof zero);
  zero.Reason = event->Reason;
  return memcmp(&zero, event, sizeof zero) == 0;
}
void Record(Y3dpPickEvent *event, void *clientData, int64_t count, Y3dItem *items)
{
  Calls.push_back({event->Reason, clientData, count, items, _AllZeroBut(event)});
}
// Does the same as Record but at another address, so a test can tell whose callback a pick holds.
void RecordOther(Y3dpPickEvent *event, void *clientData, int64_t count, Y3dItem *items)
{
  OtherCalls.push_back({event->Reason, clientData, count, items, _AllZeroBut(event)});
}

// The pick state and both stacks are global, so the fixture resets them before and after each
// test; otherwise a pick left running would make the next test's request fail.
class PickLife : public testing::Test {
protected:
  // Only the addresses matter: they serve as client data that can be told apart.
  int client = 0, other = 0;
  void SetUp() override
  {
    Y3dp_ModeChangeVerbosity = 0;
    Reset();
    // Cleared after Reset, so that nothing the reset might trigger is counted in the test.
    Calls.clear();
    OtherCalls.clear();
  }
  void TearDown() override { Reset(); }
  void Reset()
  {
    Printed([] {
      // Ends a pick left over from a test that stopped early, before the stacks below it are
      // emptied.
      Y3dp_PickEnd();
      Y3dp_ResetPointerModeStack();
      Y3dp_ResetMessageStack();
    });
  }
  // Returns 0 when the request is taken and -76 when it is refused. The message is made anew for
  // every call because the request takes it over, even on refusal.
  int Request(uint32_t mask, Y3dpPickCallback callback, void *data, const char *text = "Pick Model:")
  {
    int result = 0;
    Printed([&] { result = Y3dp_PickRequest(XyString_SimpleNew(text), mask, callback, data, nullptr, 1); });
    return result;
  }
};

TEST_F(PickLife, ASecondRequestIsRefusedAndLeavesTheFirstInPlace)
{
  ASSERT_EQ(Request(Y3DITEM_MODEL, Record, &client), 0);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModePICK);
  EXPECT_EQ(Y3dp_PickMode, (uint32_t)Y3DITEM_MODEL);
  EXPECT_EQ(Y3d_PickActivateOnMotion, 1);
  // Remembered so that the check after the refused request can show the message was not replaced.
  const int64_t message = Y3dpPointerModePICK->MessageID;
  EXPECT_NE(message, 0) << "the request's message is the mode's status message";

  // The second request's message is freed (the sanitizer build sees a leak
  // otherwise); nothing of the first pick changes.
  EXPECT_EQ(Request(Y3DITEM_VERTEX, RecordOther, &other, "Pick Vertex:"), -76);
  EXPECT_EQ(Y3dp_PickMode, (uint32_t)Y3DITEM_MODEL);
  EXPECT_EQ(Y3dp_PickCallbacFunc, &Record);
  EXPECT_EQ(Y3dp_PickCallbackClientData, &client);
  EXPECT_EQ(Y3dpPointerModePICK->MessageID, message);

  Printed([] { EXPECT_EQ(Y3dp_PickEnd(), 0); });
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr);
  EXPECT_EQ(Y3dp_PickMode, 0u);
  EXPECT_EQ(Y3dp_PickCallbacFunc, nullptr);
  EXPECT_EQ(Y3dp_PickCallbackClientData, nullptr);
  EXPECT_TRUE(Calls.empty() && OtherCalls.empty()) << "ending tells nobody";
  EXPECT_EQ(Request(Y3DITEM_VERTEX, RecordOther, &other), 0) << "a new pick after the end";
}

// A stopped pick has a zero mask but keeps its callback and its place on the stack. That zero mask
// is why a new request is accepted here, while a running pick refuses one.
TEST_F(PickLife, StopKeepsPickOnTheStackAndResumeRestoresTheMask)
{
  const uint32_t mask = Y3DITEM_EDGE | Y3DITEM_VERTEX;
  ASSERT_EQ(Request(mask, Record, &client), 0);
  EXPECT_EQ(Y3dp_PickStop(), mask);
  EXPECT_EQ(Y3dp_PickMode, 0u);
  // The mask is parked here while stopped, and resuming takes it back from here.
  EXPECT_EQ(Y3dp_PickModeBeforeStop, mask);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModePICK);
  EXPECT_EQ(Y3dp_PickCallbacFunc, &Record) << "the callback is kept";
  EXPECT_EQ(Y3dp_PickResume(), mask);
  EXPECT_EQ(Y3dp_PickMode, mask);

  // While stopped a request is taken and replaces the stopped pick's
  // callback; one end leaves the stack empty.
  Y3dp_PickStop();
  EXPECT_EQ(Request(Y3DITEM_MODEL, RecordOther, &other), 0);
  EXPECT_EQ(Y3dp_PickMode, (uint32_t)Y3DITEM_MODEL);
  EXPECT_EQ(Y3dp_PickCallbacFunc, &RecordOther);
  EXPECT_EQ(Y3dp_PickCallbackClientData, &other);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModePICK);
  Printed([] { Y3dp_PickEnd(); });
  // An empty stack after one end shows that the second request did not push PICK a second time.
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr);
}

TEST_F(PickLife, AbortCallsBackOnceWithReasonTwoAndNoItems)
{
  ASSERT_EQ(Request(Y3DITEM_MODEL, Record, &client), 0);
  Printed([] { EXPECT_EQ(Y3dp_PickAbort(), 0); });
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Reason, Y3DPPICK_ABORTED);
  EXPECT_EQ(Calls[0].ClientData, &client);
  EXPECT_EQ(Calls[0].Count, 0);
  EXPECT_EQ(Calls[0].Items, nullptr);
  EXPECT_TRUE(Calls[0].EventIsZero) << "every other field of the event is zero";
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr);
  EXPECT_EQ(Y3dp_PickMode, 0u);
  EXPECT_EQ(Y3dp_PickCallbacFunc, nullptr);

  // Idle: nothing is called, again and through the reset of the work modes.
  Printed([] {
    // Aborting without a pick still returns 0, so callers need not ask first whether one is
    // running.
    EXPECT_EQ(Y3dp_PickAbort(), 0);
    Y3dp_ResetWorkModes();
  });
  EXPECT_EQ(Calls.size(), 1u);

  // A running pick is aborted by the reset of the work modes.
  ASSERT_EQ(Request(Y3DITEM_MODEL, Record, &client), 0);
  Printed([] { Y3dp_ResetWorkModes(); });
  // The count goes from 1 to 2: the reset calls back exactly once for the running pick.
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[1].Reason, Y3DPPICK_ABORTED);
  EXPECT_EQ(Request(Y3DITEM_MODEL, Record, &client), 0) << "the reset left no pick running";
}

TEST_F(PickLife, ARefusedPushFailsTheRequestAndLeavesNoPickRunning)
{
  // A drag mode takes no child: the PICK mode cannot be pushed over it.
  Printed([] {
    // ORBIT goes on top of its standby mode, and a nonzero result means the push was accepted.
    ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeORBIT_STANDBY, nullptr), 0);
    ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeORBIT, nullptr), 0);
  });
  // The same -76 as for a second request, so the code alone does not tell the two refusals apart.
  EXPECT_EQ(Request(Y3DITEM_MODEL, Record, &client), -76);
  // The mask has to be back at zero after the failure, or the next request would be refused as if
  // a pick were running.
  EXPECT_EQ(Y3dp_PickMode, 0u);
  EXPECT_EQ(Y3dp_PickCallbacFunc, nullptr);
  EXPECT_EQ(Y3dp_PickCallbackClientData, nullptr);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeORBIT);
  // With no pick running, the abort must neither call back nor pop the ORBIT mode, which is not
  // its own.
  Printed([] { Y3dp_PickAbort(); });
  EXPECT_TRUE(Calls.empty());
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeORBIT) << "nothing of it to pop";

  // Once the camera modes are gone the same request runs.
  Printed([] {
    // Popped from the top down, the reverse of the pushes.
    Y3dp_PopPointerMode(Y3dpPointerModeORBIT);
    Y3dp_PopPointerMode(Y3dpPointerModeORBIT_STANDBY);
  });
  EXPECT_EQ(Request(Y3DITEM_MODEL, Record, &client), 0);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModePICK);
}

// Each object carries its hover bit and one unrelated bit, so the test sees both that the mark
// goes and that the rest of the flags survive.
TEST_F(PickLife, StopEndAndAbortClearTheHoverMarks)
{
  Y3dEdge edge = {};
  Y3dPolyGroup group = {};
  Y3dSplineCV cv = {};
  // Raw bytes stand for a vertex, whose flags are found by offset; they are copied with memcpy
  // rather than read through a cast pointer.
  alignas(8) unsigned char vertex[Y3DVERTEX_DEFAULT_SIZE] = {};
  Y3dMesh *mesh = (Y3dMesh *)&group; // only remembered, never read
  Y3dSpline *spline = (Y3dSpline *)&cv;
  // Has to run again before each ending, since the one before has cleared everything.
  auto mark = [&] {
    // The hover bit differs by type: 0x04 for the edge, 0x01 for the group, 0x02 for the CV and
    // the vertex. For the edge, 0x05 must become 0x01.
    edge.Flags = 0x04 | 0x01;
    group.HighlightFlags = 0x01 | 0x02;
    cv.Flags = 0x02 | 0x01;
    const uint16_t flags = 0x02 | 0x08;
    memcpy(vertex + Y3DVERTEX_FLAGS_OFFSET, &flags, sizeof flags);
    // These globals are how an ending finds the objects whose marks it must clear.
    _LastActiveEdge = &edge;
    _LastActivePolyGroup = &group;
    _LastActiveVertex = vertex;
    _LastActiveCV = &cv;
    _LastActiveMesh = mesh;
    _LastActiveSpline = spline;
  };
  auto cleared = [&](const char *by) {
    uint16_t flags;
    memcpy(&flags, vertex + Y3DVERTEX_FLAGS_OFFSET, sizeof flags);
    EXPECT_EQ(edge.Flags, 0x01) << by;
    EXPECT_EQ(group.HighlightFlags, 0x02) << by;
    EXPECT_EQ(cv.Flags, 0x01) << by;
    EXPECT_EQ(flags, 0x08) << by;
    // They must be null as well, since they point at locals of this test that are gone when it
    // returns.
    EXPECT_TRUE(!_LastActiveEdge && !_LastActivePolyGroup && !_LastActiveVertex && !_LastActiveCV &&
                !_LastActiveMesh && !_LastActiveSpline)
        << by;
  };
  ASSERT_EQ(Request(Y3DITEM_VERTEX, Record, &client), 0);
  mark();
  Y3dp_PickStop();
  cleared("stop");
  Y3dp_PickResume();
  mark();
  Printed([] { Y3dp_PickEnd(); });
  cleared("end");
  // Ending removed the pick, so the abort needs a new request to have something to abort.
  ASSERT_EQ(Request(Y3DITEM_VERTEX, Record, &client), 0);
  mark();
  Printed([] { Y3dp_PickAbort(); });
  cleared("abort");
}

} // namespace picklife_test
