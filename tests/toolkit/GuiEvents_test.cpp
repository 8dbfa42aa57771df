// The event loop and dispatch on the X server: hand-made X events queued
// with XPutBackEvent or given to XyX_DispatchEvent, timers, exposure and
// motion merging, the grab list, server grabs and keyboard focus.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <array>

#include "toolkit/Fixtures.h"
#include "toolkit/GuiFixture.h"
#include "ycore/Time.h"

using namespace xytest;

namespace guievents_test {

// One delivery as a handler saw it: the receiving widget's name, the closure read as text, and a
// copy of the event, so tests can check its fields after the dispatch has returned.
struct Seen {
  std::string Widget, Closure;
  XyEvent Event;
};
// Both records are at namespace scope because the toolkit calls plain functions that cannot reach
// a fixture object. SetUp and Drain empty them, so a test sees just what came after its last Drain
// or clear.
std::vector<Seen> seen;
std::vector<std::array<int32_t, 4>> redraws;

// Appends to the record and leaves the last argument untouched. A closure, if given, must be a
// NUL-terminated string because it is read as one; null is recorded as an empty string.
void Note(XyWidget *w, XyEvent *e, void *closure, uint8_t *)
{
  seen.push_back({Name(w), closure ? (const char *)closure : "", *e});
}

// Redraw method of DrawnClass. It keeps the rectangle in the order x, y, width, height, so the
// tables in the compression tests must list their numbers the same way.
void RecordRedraw(XyWidget *, XyEvent *e)
{
  redraws.push_back({e->Redraw.X, e->Redraw.Y, e->Redraw.Width, e->Redraw.Height});
}

// A Core widget with a window that draws; tests set its compression.
XyWidgetClassRec DrawnClass = {
  .Name = "Drawn",
  .InstanceSize = sizeof(XyWidget),
  .SuperClass = XyCoreWidget_class,
  .Redraw = RecordRedraw,
  .Realize = XyInheritRealize,
};

// A windowed composite for focus trees.
XyCompositeClassRec PanelClass = {
  .Core = {
    .Name = "Panel",
    .InstanceSize = sizeof(XyCompositeWidget),
    .SuperClass = XyCompositeWidget_class,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .Realize = XyInheritRealize,
  },
  .Composite = {
    .GeometryManager = XyInheritGeometryManager,
    .ChangeManaged = XyInheritChangeManaged,
    .InsertChild = XyInheritInsertChild,
    .DeleteChild = XyInheritDeleteChild,
  },
};

// Walks the widget's linked handler list and compares the procedure only. Mask and closure play no
// part, so one entry with that procedure is enough for true, and an empty list gives false.
bool HasHandler(XyWidget *w, XyEventHandlerProc proc)
{
  for (XyEventHandler *h = w->EventTable.Handlers; h; h = h->Next)
    if (h->Proc == proc)
      return true;
  return false;
}

// Gives each test a 200 by 100 application shell that is not yet realised. Tests add children with
// Child, call Realise when they need windows, and then feed events made by Make and its variants,
// either through Queue or straight to a dispatch function.
class GuiEvents : public GuiAppTest {
protected:
  XyWidget *shell = nullptr;

  GuiEvents() : GuiAppTest("events") {}
  void SetUp() override
  {
    // The records and the two compression fields of DrawnClass are shared by all tests in the
    // process. Resetting them here keeps a mode set by one test, such as CompressExposure = 3,
    // from changing the redraws another test counts.
    seen.clear();
    redraws.clear();
    DrawnClass.CompressExposure = 0;
    DrawnClass.CompressEnterLeave = 0;
    GuiAppTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function. Without this check the
    // shell would be created on an application and display that may not have been set up.
    if (HasFatalFailure())
      return;
    XyArg args[] = {{XyN(SizeX), 200}, {XyN(SizeY), 100}};
    shell = XyAppShell_New(app, "shell", "Shell", XyApplicationShellWidget_class, xy, args, 2);
  }
  void TearDown() override
  {
    // The shell is still null when SetUp stopped early, so there may be nothing to free. It goes
    // before the base class takes down its own part of the fixture.
    if (shell)
      XyWidget_Free(shell);
    GuiAppTest::TearDown();
  }
  // Creates a managed 40 by 30 child; a null parent means the shell. Tests place a sibling at x =
  // 50 or y = 40 so that it lies clear of one at the origin.
  XyWidget *Child(const char *name, XyWidgetClassRec *cls, XyWidget *parent = nullptr,
                  int32_t x = 0, int32_t y = 0)
  {
    // The casts are required: a braced initialiser rejects the narrowing of a signed variable to
    // an unsigned type, while the constants 40 and 30 pass without one.
    XyArg args[] = {{XyN(SizeX), 40}, {XyN(SizeY), 30}, {XyN(PositionX), (uint64_t)x}, {XyN(PositionY), (uint64_t)y}};
    return XyWidget_ManagedNew(name, cls, parent ? parent : shell, args, 4);
  }
  // Realises the shell and dispatches what the server sent until now.
  void Realise()
  {
    XyWidget_Realize(shell);
    Drain();
  }
  // Brings the test to a quiet state: waits for the server, dispatches until a pass handles no
  // event, then forgets what those dispatches recorded. Anything a test wants to check must be
  // checked before this call.
  void Drain()
  {
    // Waits until the server has handled every request sent so far, so the events they cause have
    // arrived. False keeps those events in the queue; True would discard them.
    XSync(xy->XDisplay, False);
    while (XyApp_Sync(app) > 0) {
    }
    seen.clear();
    redraws.clear();
  }
  // Starts from a zeroed event, so any field a test does not set is 0. A null widget puts the
  // event on the root window, which serves as a window without a widget.
  XEvent Make(int type, XyWidget *w)
  {
    XEvent e{};
    e.type = type;
    e.xany.display = xy->XDisplay;
    e.xany.window = w ? XyX_Window(w) : DefaultRootWindow(xy->XDisplay);
    return e;
  }
  // The count is the number of Expose events still to follow in the same run, so 0 marks the last
  // one. A run of three is therefore built with 2, 1, 0.
  XEvent Exposure(XyWidget *w, int x, int y, int width, int height, int count)
  {
    XEvent e = Make(Expose, w);
    e.xexpose.x = x;
    e.xexpose.y = y;
    e.xexpose.width = width;
    e.xexpose.height = height;
    e.xexpose.count = count;
    return e;
  }
  XEvent Motion(XyWidget *w, int x, int y, Time time)
  {
    XEvent e = Make(MotionNotify, w);
    e.xmotion.x = x;
    e.xmotion.y = y;
    e.xmotion.time = time;
    return e;
  }
  // The fixed time of 100 is relied on by DeliveryRules, which expects it as the display's last
  // timestamp.
  XEvent Key(int type, XyWidget *w, KeyCode code, unsigned state = 0)
  {
    XEvent e = Make(type, w);
    e.xkey.keycode = code;
    e.xkey.state = state;
    e.xkey.time = 100;
    e.xkey.root = DefaultRootWindow(xy->XDisplay);
    e.xkey.same_screen = True;
    return e;
  }
  // Queues the events in the order given.
  void Queue(std::vector<XEvent> events)
  {
    // XPutBackEvent pushes onto the head of the queue, so the events go in backwards. For A, B, C
    // it pushes C, then B, then A, which leaves A in front, ahead of anything that was already
    // waiting.
    for (auto e = events.rbegin(); e != events.rend(); ++e)
      XPutBackEvent(xy->XDisplay, &*e);
  }
  // Lists the widget names in order of delivery, with repeats, so one comparison checks who got
  // events, how many and in what order.
  std::vector<std::string> Receivers()
  {
    std::vector<std::string> out;
    for (const Seen &s : seen)
      out.push_back(s.Widget);
    return out;
  }
};

} // namespace guievents_test

using namespace guievents_test;

TEST_F(GuiEvents, EventMasksByType)
{
  // Some types answer to more than one selection. MotionNotify is 0x2040, which is
  // PointerMotionMask (0x40) with ButtonMotionMask (0x2000), and ConfigureNotify is 0xa0000,
  // StructureNotifyMask (0x20000) with SubstructureNotifyMask (0x80000). Types 0 and 35 give no
  // mask.
  const std::pair<int, uint64_t> cases[] = {
    {0, 0},            {KeyPress, 0x1},          {ButtonRelease, 0x8},     {MotionNotify, 0x2040},
    {EnterNotify, 0x10}, {FocusOut, 0x200000},   {KeymapNotify, 0x4000},   {Expose, 0x8000},
    {NoExpose, 0x80000000}, {VisibilityNotify, 0x10000}, {CreateNotify, 0x80000},
    {ConfigureNotify, 0xa0000}, {MapRequest, 0x100000}, {ResizeRequest, 0x40000},
    {PropertyNotify, 0x400000}, {ColormapNotify, 0x800000}, {MappingNotify, 0x80000000},
    {35, 0},
  };
  for (auto [type, mask] : cases)
    EXPECT_EQ(_XyX_EventTypeToMask(type), mask) << type;
}

TEST_F(GuiEvents, TheWaitEndsAtTheEarliestTimer)
{
  // A lambda can become a plain callback pointer only if it captures nothing, so what it writes
  // must be static here and in the tests below. A static keeps its value when the test is
  // repeated, hence the assignment that follows.
  static bool fired;
  fired = false;
  int64_t start = Y_GetMicroseconds();
  XyTimeOut_Add(30, [](void *, uint32_t *, int32_t, XyTimer *) { fired = true; }, nullptr);
  XEvent event;
  // No event is queued, so the wait ends through the 30 ms timer and returns null. The timer has
  // already run by then, and the elapsed time is compared in microseconds: 30 ms is 30000.
  EXPECT_EQ(XyX_NextEvent(xy->XDisplay, &event), nullptr);
  EXPECT_TRUE(fired);
  EXPECT_GE(Y_GetMicroseconds() - start, 30000);
  EXPECT_EQ(XyTimeOut_s_Count, 0);
  EXPECT_EQ(XyX_NextEvent(nullptr, &event), nullptr);
}

TEST_F(GuiEvents, TheLoopRunsUntilTheExitFlagIsCleared)
{
  XyWidget *pane = Child("pane", &DrawnClass);
  Realise();
  XyEventHandler_Add(pane, ButtonPressMask, 0, Note, nullptr);
  XyEventHandler_Add(pane, ButtonReleaseMask, 0,
                     [](XyWidget *w, XyEvent *, void *, uint8_t *) { XyApp_SetExitFlag(w->App); },
                     nullptr);
  // The first press is recorded, the release makes the loop stop, and the second press must stay
  // in the queue. That gives one entry in seen and, further down, one pending event.
  Queue({Make(ButtonPress, pane), Make(ButtonRelease, pane), Make(ButtonPress, pane)});
  Xy_MainLoop(app);
  EXPECT_EQ(seen.size(), 1u);  // the loop ended after the release
  EXPECT_FALSE(app->Flags & XYAPP_RUNNING);
  Xy_MainLoop(app);  // not running: returns at once
  // The second press is still waiting, which shows that the repeated Xy_MainLoop call took nothing
  // from the queue.
  EXPECT_EQ(XPending(xy->XDisplay), 1);
  XyApp *bare = XyApp_New("bare");
  Xy_MainLoop(bare);  // no display
  XyApp_Free(bare);
}

TEST_F(GuiEvents, WidgetsDestroyedInADispatchGoWhenItReturns)
{
  XyWidget *pane = Child("pane", &DrawnClass);
  static XyWidget *victim;
  static int levels[2];
  victim = Child("victim", &DrawnClass, nullptr, 50, 0);
  Realise();
  // The window is read while the victim still exists. After the dispatch the widget must not be
  // touched, so the final lookup works from the window alone.
  Window victimWindow = XyX_Window(victim);
  // The press destroys the victim inside a nested dispatch (XyApp_Sync of
  // the queued release); it is gone only when that dispatch returns.
  XyEventHandler_Add(pane, ButtonPressMask, 0, [](XyWidget *w, XyEvent *, void *, uint8_t *) {
    levels[0] = w->App->DispatchLevel;
    XyApp_Sync(w->App);
  }, nullptr);
  XyEventHandler_Add(pane, ButtonReleaseMask, 0, [](XyWidget *w, XyEvent *, void *, uint8_t *) {
    levels[1] = w->App->DispatchLevel;
    // Inside the dispatch the free only marks the widget, which is why the next line can still
    // read its flags.
    XyWidget_Free(victim);
    EXPECT_TRUE(victim->Object.Flags & YOBJECT_DESTROYING);
  }, nullptr);
  // Only the release is queued; the press is dispatched by hand at level 1. Its handler calls
  // XyApp_Sync, which takes the release from the queue and runs the second handler at level 2.
  Queue({Make(ButtonRelease, pane)});
  XEvent press = Make(ButtonPress, pane);
  XyX_DispatchEvent(&press);
  EXPECT_EQ(levels[0], 1);
  EXPECT_EQ(levels[1], 2);
  EXPECT_EQ(app->DispatchLevel, 0);
  EXPECT_EQ(app->DestroyCount, 0);
  EXPECT_EQ(XyX_WindowToWidget(xy, victimWindow), nullptr);
}

TEST_F(GuiEvents, ConfigureNotifyRunsCollapseToTheLast)
{
  XyWidget *pane = Child("pane", &DrawnClass);
  Realise();
  XyEventHandler_Add(pane, StructureNotifyMask, 0, Note, nullptr);
  std::vector<XEvent> events;
  for (int width : {11, 22, 33}) {
    XEvent e = Make(ConfigureNotify, pane);
    // In a ConfigureNotify the window set by Make is the one that receives the event. The
    // configured window is a separate field and would stay 0 without this line.
    e.xconfigure.window = e.xconfigure.event;
    e.xconfigure.width = width;
    events.push_back(e);
  }
  Queue(events);
  // Three queued events count as one dispatch, and the handler sees the width of the newest, 33;
  // 11 and 22 are dropped.
  EXPECT_EQ(XyApp_Sync(app), 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Event.Configure.Width, 33);
}

TEST_F(GuiEvents, SyncFromATimerDispatchesButFiresNoTimer)
{
  XyWidget *pane = Child("pane", &DrawnClass);
  Realise();
  XyEventHandler_Add(pane, ButtonPressMask, 0, Note, nullptr);
  static XyApp *running;
  static int32_t dispatched;
  static bool laterFired;
  running = app;
  // Starts at -1 so that a callback that never ran can be told from a XyApp_Sync that returned 0.
  dispatched = -1;
  laterFired = false;
  XyTimeOut_Add(1, [](void *, uint32_t *, int32_t, XyTimer *) {
    usleep(30000);  // the other timer is due by now
    dispatched = XyApp_Sync(running);
  }, nullptr);
  uint32_t later = XyTimeOut_Add(10, [](void *, uint32_t *, int32_t, XyTimer *) { laterFired = true; },
                                 nullptr);
  // Two milliseconds make the 1 ms timer due but not the 10 ms one. The second falls due only
  // while the first callback sleeps, so the XyApp_Sync in that callback meets an overdue timer and
  // must leave it alone.
  usleep(2000);
  Queue({Make(ButtonPress, pane)});
  _Xy_HandleTimers(Y_GetMicroseconds());
  EXPECT_EQ(dispatched, 1);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_FALSE(laterFired);
  // The second timer is still pending and would otherwise outlive the test.
  XyTimer_Remove(later);
}

TEST_F(GuiEvents, RedrawOnlySyncLeavesInputAndTimersForTheLoop)
{
  XyWidget *pane = Child("pane", &DrawnClass);
  Realise();
  XyEventHandler_Add(pane, ButtonPressMask | KeyPressMask, 0, Note, nullptr);
  static bool fired;
  fired = false;
  uint32_t due = XyTimeOut_Add(1, [](void *, uint32_t *, int32_t, XyTimer *) { fired = true; },
                               nullptr);
  usleep(5000);
  // Input and exposures alternate, so the redraw pass has to reach past the press and the key to
  // find both Expose events. With compression off each one gives its own redraw, hence 2 and 2.
  Queue({Make(ButtonPress, pane), Exposure(pane, 0, 0, 10, 10, 0), Key(KeyPress, pane, 38),
         Exposure(pane, 5, 5, 20, 20, 0)});
  EXPECT_EQ(XyApp_SyncRedraw(app), 2);
  EXPECT_EQ(redraws.size(), 2u);
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(fired);
  // The input is still queued, in its order, for the next dispatch.
  EXPECT_EQ(XyApp_Sync(app), 2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Event.Type, (uint32_t)ButtonPress);
  EXPECT_EQ(seen[1].Event.Type, (uint32_t)KeyPress);
  // The timer was due all along.
  _Xy_HandleTimers(Y_GetMicroseconds());
  EXPECT_TRUE(fired);
  EXPECT_EQ(XyApp_SyncRedraw(nullptr), 0);
  // A timer that fired has removed itself, so it is removed by hand only when the expectation
  // above failed.
  if (!fired)
    XyTimer_Remove(due);
}

TEST_F(GuiEvents, MotionMergesIntoAHistoryOrTheLastPosition)
{
  XyWidget *pane = Child("pane", &DrawnClass);
  Realise();
  XyEventHandler_Add(pane, PointerMotionMask, 0, Note, nullptr);
  pane->BufferMotionEvents = 1;
  std::vector<XEvent> rest;
  // Four events are queued and the first is dispatched directly. The dispatch pulls in the queued
  // ones, so the handler runs once with a history of five, oldest first.
  for (int i = 1; i < 5; i++)
    rest.push_back(Motion(pane, i, 10 * i, 100 + (Time)i));
  Queue(rest);
  XEvent first = Motion(pane, 0, 0, 100);
  EXPECT_EQ(XyX_DispatchEvent(&first), 1);
  ASSERT_EQ(seen.size(), 1u);
  const XyEvent &e = seen[0].Event;
  ASSERT_EQ(e.Motion.HistoryCount, 5u);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(e.Motion.History[i].X, i);
    EXPECT_EQ(e.Motion.History[i].Y, 10 * i);
    // X times are in milliseconds and the history is in microseconds, so 104 becomes 104000. The
    // display's LastTimestamp below stays in milliseconds.
    EXPECT_EQ(e.Motion.History[i].Time, (100 + i) * 1000);
  }
  EXPECT_EQ(XPending(xy->XDisplay), 0);
  EXPECT_EQ(xy->LastTimestamp, 104u);

  // After 64 entries the history starts again: 70 events leave 6.
  seen.clear();
  rest.clear();
  // With the first event this makes 70, numbered by x from 0 to 69. Numbers 0 to 63 fill the
  // history, 64 starts it again, and 64 to 69 remain: six entries, the first with x = 64.
  for (int i = 1; i < 70; i++)
    rest.push_back(Motion(pane, i, 0, 200 + (Time)i));
  Queue(rest);
  first = Motion(pane, 0, 0, 200);
  XyX_DispatchEvent(&first);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Event.Motion.HistoryCount, 6u);
  EXPECT_EQ(seen[0].Event.Motion.History[0].X, 64);
  EXPECT_EQ(seen[0].Event.Motion.History[5].X, 69);

  // Without buffering the last position stands alone.
  seen.clear();
  pane->BufferMotionEvents = 0;
  Queue({Motion(pane, 7, 8, 301), Motion(pane, 9, 9, 302)});
  first = Motion(pane, 1, 1, 300);
  XyX_DispatchEvent(&first);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Event.Motion.HistoryCount, 1u);
  EXPECT_EQ(seen[0].Event.Motion.History[0].X, 9);
  EXPECT_EQ(seen[0].Event.Motion.History[0].Time, 302000);
}

TEST_F(GuiEvents, ExposuresCompressIntoOneRedraw)
{
  // The merged result is the bounding box of the three exposures. Their right edges are 10, 30 and
  // 9 and their bottoms 10, 15 and 34, so the box from the origin is 30 by 34.
  struct Case {
    uint8_t Compression;
    std::vector<std::array<int32_t, 4>> Redraws;
  } cases[] = {
    {0, {{0, 0, 10, 10}, {20, 5, 10, 10}, {5, 30, 4, 4}}},  // one Redraw per Expose
    {1, {{0, 0, 30, 34}}},
    {2, {{0, 0, 30, 34}}},
    {3, {{0, 0, 30, 34}}},
    {0x82, {{0, 0, 30, 34}}},
  };
  XyWidget *pane = Child("pane", &DrawnClass);
  Realise();
  for (const Case &c : cases) {
    DrawnClass.CompressExposure = c.Compression;
    redraws.clear();
    Queue({Exposure(pane, 0, 0, 10, 10, 2), Exposure(pane, 20, 5, 10, 10, 1), Exposure(pane, 5, 30, 4, 4, 0)});
    Printed([&] { XyApp_Sync(app); });
    EXPECT_EQ(redraws, c.Redraws) << (int)c.Compression;
    // The region hangs on the display and is used again by later exposures, so each case must
    // leave it empty.
    EXPECT_TRUE(XEmptyRegion((Region)xy->ExposeRegion));
  }
  // A widget of redraw policy none is not redrawn.
  DrawnClass.CompressExposure = 2;
  // The event still counts as dispatched, so the call returns 1; only the redraw is left out.
  pane->RedrawPolicy = 0;
  redraws.clear();
  XEvent e = Exposure(pane, 0, 0, 5, 5, 0);
  EXPECT_EQ(XyX_DispatchEvent(&e), 1);
  EXPECT_TRUE(redraws.empty());
}

TEST_F(GuiEvents, GatheringStopsAtOtherEventsUnlessMaximal)
{
  XyWidget *pane = Child("pane", &DrawnClass);
  Realise();
  // An unrelated event stands between the two exposures. Mode 2 stops there and draws 10 by 10;
  // mode 3 looks past it and joins the areas 0 to 10 and 50 to 60 into one 60 by 60 rectangle.
  for (uint8_t mode : {2, 3}) {
    DrawnClass.CompressExposure = mode;
    redraws.clear();
    XEvent other = Make(ClientMessage, pane);
    other.xclient.format = 32;
    Queue({other, Exposure(pane, 50, 50, 10, 10, 0)});
    XEvent first = Exposure(pane, 0, 0, 10, 10, 0);
    _X_EventDispatchToWidget(pane, nullptr, &first);
    if (mode == 2)
      EXPECT_EQ(redraws, (std::vector<std::array<int32_t, 4>>{{0, 0, 10, 10}}));
    else
      EXPECT_EQ(redraws, (std::vector<std::array<int32_t, 4>>{{0, 0, 60, 60}}));
    // The Redraw's rectangle is written back into the event.
    EXPECT_EQ(first.xexpose.width, redraws[0][2]);
    // After mode 2 the client message and the second exposure are still queued and would leak into
    // the next round. The drain comes last because it also clears redraws.
    Drain();
  }

  // The predicate itself.
  XyExposeMatch info = {Expose, 0, 0, 0, XyX_Window(pane)};
  XEvent e = Exposure(pane, 0, 0, 1, 1, 0), elsewhere = Exposure(shell, 0, 0, 1, 1, 0);
  XEvent other = Make(ClientMessage, pane);
  EXPECT_TRUE(_CheckExposureEvent(nullptr, &e, (char *)&info));
  EXPECT_FALSE(_CheckExposureEvent(nullptr, &elsewhere, (char *)&info));
  EXPECT_FALSE(_CheckExposureEvent(nullptr, &other, (char *)&info));
  EXPECT_TRUE(info.NonMatchingSeen);
  // The predicate keeps state in info between calls. The same exposure that matched at first is
  // refused once a non-matching event has been seen, and setting Maximal lifts that bar.
  EXPECT_FALSE(_CheckExposureEvent(nullptr, &e, (char *)&info));
  info.Maximal = 1;
  EXPECT_TRUE(_CheckExposureEvent(nullptr, &e, (char *)&info));
}

TEST_F(GuiEvents, EnterFollowedByLeaveIsDroppedForCompressingClasses)
{
  XyWidget *pane = Child("pane", &DrawnClass);
  Realise();
  XyEventHandler_Add(pane, EnterWindowMask | LeaveWindowMask, 0, Note, nullptr);
  DrawnClass.CompressEnterLeave = 1;
  XEvent enter = Make(EnterNotify, pane), leave = Make(LeaveNotify, pane);
  enter.xcrossing.detail = leave.xcrossing.detail = NotifyAncestor;
  Queue({leave});
  // The waiting leave has the same detail as the enter, so the pair cancels out: the dispatch
  // reports 0 and the leave is taken off the queue as well.
  EXPECT_EQ(XyX_DispatchEvent(&enter), 0);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(XPending(xy->XDisplay), 0);
  // A leave of another kind keeps both.
  leave.xcrossing.detail = NotifyInferior;
  Queue({leave});
  EXPECT_EQ(XyX_DispatchEvent(&enter), 1);
  EXPECT_EQ(XyApp_Sync(app), 1);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(GuiEvents, DeliveryRules)
{
  XyWidget *pane = Child("pane", &DrawnClass);
  XyWidget *dead = Child("dead", &DrawnClass, nullptr, 50, 0);
  Realise();
  for (XyWidget *w : {pane, dead})
    XyEventHandler_Add(w, KeyPressMask | ButtonPressMask | LeaveWindowMask | PointerMotionMask, 0,
                       Note, nullptr);
  // A key press on a window without a widget is only offered to the input
  // method.
  XEvent key = Key(KeyPress, nullptr, 38);
  // Nothing receives the key, yet its time is still noted as the display's last timestamp.
  EXPECT_EQ(XyX_DispatchEvent(&key), 0);
  EXPECT_EQ(xy->LastTimestamp, 100u);

  // Insensitive widgets get neither buttons nor crossings.
  dead->Sensitive = 0;
  XEvent press = Make(ButtonPress, dead), leave = Make(LeaveNotify, dead);
  EXPECT_EQ(XyX_DispatchEvent(&press), 0);
  EXPECT_EQ(XyX_DispatchEvent(&leave), 0);
  EXPECT_TRUE(seen.empty());

  // The input hook sees button presses before delivery.
  static int hooked;
  hooked = 0;
  // The hook's third argument points to an event pointer, so it is dereferenced once; only calls
  // that carry an event are counted.
  app->InputHook = [](void *, void *, void *word) { hooked += *(XyEvent **)word != nullptr; };
  // The value 4 equals the bit of ButtonPressMask. The later release has bit 8, so the hook count
  // stays at 1.
  app->InputHookMask = 4;
  press = Make(ButtonPress, pane);
  EXPECT_EQ(XyX_DispatchEvent(&press), 1);
  EXPECT_EQ(hooked, 1);
  XEvent release = Make(ButtonRelease, pane);
  XyX_DispatchEvent(&release);
  EXPECT_EQ(hooked, 1);
  app->InputHook = nullptr;
  // The release is absent because no handler here was added with ButtonReleaseMask.
  EXPECT_EQ(Receivers(), (std::vector<std::string>{"pane"}));
}

TEST_F(GuiEvents, HandlerMaskChangesReselectTheWindow)
{
  XyWidget *pane = Child("pane", &DrawnClass);
  Realise();
  // Reads back from the server what this client has selected on the window, so the test checks the
  // real selection and not the toolkit's own tables.
  auto selected = [&] {
    XSync(xy->XDisplay, False);
    XWindowAttributes a{};
    XGetWindowAttributes(xy->XDisplay, XyX_Window(pane), &a);
    return (uint64_t)a.your_event_mask;
  };
  uint64_t before = selected();
  EXPECT_FALSE(before & PointerMotionMask);
  XyEventHandler_Add(pane, PointerMotionMask, 1, Note, nullptr);
  EXPECT_EQ(selected(), before | PointerMotionMask);
  // A raw handler is registered without selecting its events, so the key mask stays off. It is
  // still registered at the end, and the mask must nevertheless return to its first value when the
  // motion handler goes.
  XyRawEventHandler_Add(pane, KeyPressMask, 0, Note, nullptr);
  EXPECT_FALSE(selected() & KeyPressMask);
  XyEventHandler_Remove(pane, PointerMotionMask, 1, Note, nullptr);
  EXPECT_EQ(selected(), before);
}

TEST_F(GuiEvents, TheGrabListLimitsPointerAndKeys)
{
  XyWidget *inside = Child("inside", &DrawnClass);
  XyWidget *outside = Child("outside", &DrawnClass, nullptr, 50, 0);
  Realise();
  // The shell gave the focus to its last managed child: keys go where typed.
  XyWidget_SetKeyboardFocus(shell, nullptr, 0, 0);
  for (XyWidget *w : {inside, outside})
    XyEventHandler_Add(w, KeyPressMask | ButtonPressMask | PointerMotionMask, 0, Note, nullptr);
  XyGrab_Add(inside, 1, 0);
  for (XyWidget *w : {inside, outside}) {
    XEvent motion = Motion(w, 1, 1, 5), press = Make(ButtonPress, w);
    XEvent key = Key(KeyPress, w, 38);
    XyX_DispatchEvent(&motion);
    XyX_DispatchEvent(&press);
    XyX_DispatchEvent(&key);
  }
  // Both widgets were sent a motion, a press and a key. The exclusive grab on inside lets through
  // its own three and none of the three for outside.
  EXPECT_EQ(Receivers(), (std::vector<std::string>{"inside", "inside", "inside"}));

  // Spring-loaded needs exclusive; removing an entry takes the newer ones.
  std::string out = Printed([&] { XyGrab_Add(outside, 0, 1); });
  EXPECT_NE(out.find("XyGrab_Add requires exclusive grab if PSpringLoaded is TRUE"),
            std::string::npos);
  // The head of the list is the newest entry. The call asked for spring-loaded without exclusive,
  // and after the warning the entry is added with both flags set.
  auto *top = (XyGrabEntry *)xy->Grabs.GrabList;
  EXPECT_EQ(top->Flags, XYGRAB_EXCLUSIVE | XYGRAB_SPRING_LOADED);
  XyGrab_Add(shell, 0, 0);
  // From newest to oldest the list is shell, outside, inside. Removing outside also drops shell,
  // which was added after it, and leaves inside alone.
  XyGrab_Remove(outside);
  top = (XyGrabEntry *)xy->Grabs.GrabList;
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->Widget, inside);
  EXPECT_EQ(top->Next, nullptr);
  out = Printed([&] { XyGrab_Remove(outside); });
  EXPECT_NE(out.find("XyGrab_Remove asked to remove a widget not on the list"), std::string::npos);
  // A destroyed widget leaves the list.
  XyWidget_Free(inside);
  EXPECT_EQ(xy->Grabs.GrabList, nullptr);
}

TEST_F(GuiEvents, ModalPopupsAddAndRemoveTheirGrab)
{
  XyArg size[] = {{XyN(SizeX), 20}, {XyN(SizeY), 20}};
  XyWidget *popup = XyPopupShell_New("popup", XyTransientShellWidget_class, shell, size, 2);
  Xy_Popup(popup, XyGrabExclusive);
  auto *entry = (XyGrabEntry *)xy->Grabs.GrabList;
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Widget, popup);
  EXPECT_EQ(entry->Flags, XYGRAB_EXCLUSIVE);
  Xy_Popdown(popup);
  EXPECT_EQ(xy->Grabs.GrabList, nullptr);
}

TEST_F(GuiEvents, ActiveGrabsSetTheDevicesOnSuccess)
{
  XyWidget *pane = Child("pane", &DrawnClass);
  XyWidget *other = Child("other", &DrawnClass, nullptr, 50, 0);
  // The shell is not realised yet, so there is no viewable window to grab. Both calls must report
  // that and leave the device record at none.
  EXPECT_EQ(XyX_GrabPointer(pane, 0, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                            CurrentTime),
            GrabNotViewable);
  EXPECT_EQ(Xy_GrabKeyboard(pane, 0, GrabModeAsync, GrabModeAsync, CurrentTime), GrabNotViewable);
  EXPECT_EQ(xy->Grabs.Pointer.GrabType, XYGRAB_NONE);
  Realise();
  ASSERT_EQ(XyX_GrabPointer(pane, 1, ButtonPressMask, GrabModeAsync, GrabModeSync, None, None,
                            CurrentTime),
            GrabSuccess);
  EXPECT_EQ(xy->Grabs.Pointer.GrabType, XYGRAB_ACTIVE);
  EXPECT_EQ(xy->Grabs.Pointer.Widget, pane);
  // Only the three low flag bits are compared. Owner events and the asynchronous pointer mode were
  // asked for, while the synchronous keyboard mode must leave the third bit clear.
  EXPECT_EQ(xy->Grabs.Pointer.Flags & 7, XYGRABREC_OWNER_EVENTS | XYGRABREC_POINTER_ASYNC);
  Xy_UngrabPointer(other, CurrentTime);  // any widget of the display releases it
  EXPECT_EQ(xy->Grabs.Pointer.GrabType, XYGRAB_NONE);

  ASSERT_EQ(Xy_GrabKeyboard(pane, 0, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
  EXPECT_EQ(xy->Grabs.Keyboard.GrabType, XYGRAB_ACTIVE);
  // A grab held elsewhere fails and leaves the device as it was.
  Display *rival = XOpenDisplay(DisplayString(display));
  ASSERT_NE(rival, nullptr);
  Xy_UngrabKeyboard(pane, CurrentTime);
  // The server keeps no order between two connections. Waiting here makes sure the release is done
  // before the rival asks for the keyboard.
  XSync(xy->XDisplay, False);
  XGrabKeyboard(rival, DefaultRootWindow(rival), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  XSync(rival, False);
  EXPECT_EQ(Xy_GrabKeyboard(pane, 0, GrabModeAsync, GrabModeAsync, CurrentTime), AlreadyGrabbed);
  EXPECT_EQ(xy->Grabs.Keyboard.GrabType, XYGRAB_NONE);
  // Closing the connection gives up the rival's grab, which the next Xy_GrabKeyboard needs in
  // order to succeed.
  XCloseDisplay(rival);

  // Destroying the grabbing widget clears the device.
  ASSERT_EQ(Xy_GrabKeyboard(pane, 0, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
  XyWidget_Free(pane);
  EXPECT_EQ(xy->Grabs.Keyboard.GrabType, XYGRAB_NONE);
  EXPECT_EQ(xy->Grabs.Keyboard.Widget, nullptr);
}

TEST_F(GuiEvents, PassiveGrabsWaitForTheWindowAndUngrabInPart)
{
  XyWidget *pane = Child("pane", &DrawnClass);
  // Key code 0 stands for any key. The pane has no window yet, so the grab is only remembered and
  // _RealizeHandler is added to make it later.
  Xy_GrabKey(pane, 0, XYGRAB_ANY_MODIFIER, 0, GrabModeAsync, GrabModeAsync);
  EXPECT_TRUE(pane->CoreFlags & XYCORE_REALIZE_HANDLER);
  EXPECT_TRUE(HasHandler(pane, _RealizeHandler));
  Realise();  // the first structure event makes the grab
  EXPECT_FALSE(pane->CoreFlags & XYCORE_REALIZE_HANDLER);
  EXPECT_FALSE(HasHandler(pane, _RealizeHandler));

  // Asks whether a key press would hit one of the pane's passive grabs, without dispatching it to
  // a handler.
  auto matches = [&](KeyCode code, unsigned state) {
    XEvent key = Key(KeyPress, pane, code, state);
    return _Xy_CheckServerGrabsOnWidget(&key, pane, 1) != nullptr;
  };
  EXPECT_TRUE(matches(38, 0));
  // Key 38 with no modifiers leaves: the grab keeps every other key, and a
  // split grab keeps 38 with other modifiers.
  Xy_UngrabKey(pane, 38, 0);
  EXPECT_FALSE(matches(38, 0));
  EXPECT_TRUE(matches(38, ShiftMask));
  EXPECT_TRUE(matches(39, 0));
  Xy_UngrabKey(pane, 0, XYGRAB_ANY_MODIFIER);
  EXPECT_EQ(pane->KeyGrabs, nullptr);

  // Here the modifier is fixed and the key is open. Taking out key 38 with Control leaves Control
  // with any other key, and a key without Control never matched.
  Xy_GrabKey(pane, 0, ControlMask, 0, GrabModeAsync, GrabModeAsync);
  Xy_UngrabKey(pane, 38, ControlMask);
  EXPECT_FALSE(matches(38, ControlMask));
  EXPECT_TRUE(matches(40, ControlMask));
  EXPECT_FALSE(matches(40, 0));
  Xy_UngrabKey(pane, 0, XYGRAB_ANY_MODIFIER);

  // A passive button grab takes the press that activates it.
  XyWidget *other = Child("other", &DrawnClass, nullptr, 50, 0);
  Drain();
  XyEventHandler_Add(other, ButtonPressMask | ButtonReleaseMask, 0, Note, nullptr);
  XyEventHandler_Add(pane, ButtonPressMask | ButtonReleaseMask, 0, Note, nullptr);
  // The grab sits on the shell, the parent of pane. A press on pane therefore activates it for the
  // shell, and pane's own handler does not see the press.
  XyX_GrabButton(shell, 1, XYGRAB_ANY_MODIFIER, 0, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                 None, None);
  XEvent press = Make(ButtonPress, pane);
  press.xbutton.button = 1;
  XyX_DispatchEvent(&press);
  EXPECT_EQ(xy->Grabs.Pointer.GrabType, XYGRAB_PASSIVE);
  EXPECT_EQ(xy->Grabs.Pointer.Widget, shell);
  XEvent release = Make(ButtonRelease, other);
  release.xbutton.button = 1;
  // The state names the buttons held before the release. Button 1 is the only one, so its release
  // leaves none down and ends the grab; the release itself still reaches other.
  release.xbutton.state = Button1Mask;
  Printed([&] { XyX_DispatchEvent(&release); });
  EXPECT_EQ(xy->Grabs.Pointer.GrabType, XYGRAB_NONE);
  EXPECT_EQ(Receivers(), (std::vector<std::string>{"other"}));
}

TEST_F(GuiEvents, KeysFollowTheFocusChain)
{
  XyWidget *form = Child("form", &PanelClass.Core);
  XyWidget *field = Child("field", &DrawnClass, form);
  XyWidget *second = Child("second", &DrawnClass, form, 0, 40);
  XyWidget *other = Child("other", &DrawnClass, nullptr, 100, 0);
  Realise();
  for (XyWidget *w : {field, second, other})
    XyEventHandler_Add(w, KeyPressMask, 0, Note, nullptr);
  // Clears the record first, so the result holds only the receivers of this one key press.
  auto typeOn = [&](XyWidget *w) {
    seen.clear();
    XEvent key = Key(KeyPress, w, 38);
    XyX_DispatchEvent(&key);
    return Receivers();
  };
  using Names = std::vector<std::string>;
  XyWidget_SetKeyboardFocus(shell, field, 1, 1);
  EXPECT_EQ(typeOn(other), Names{"field"});
  EXPECT_EQ(Xy_KeyboardFocusWidgetGet(other), field);
  // Two levels: the shell to the form, the form to a field.
  XyWidget_SetKeyboardFocus(shell, form, 1, 1);
  // The focus is followed down through each level: from the shell to form and from form to second.
  // A query starting at field, a sibling of second, ends at the same widget.
  XyWidget_SetKeyboardFocus(form, second, 1, 1);
  EXPECT_EQ(typeOn(other), Names{"second"});
  EXPECT_EQ(Xy_KeyboardFocusWidgetGet(field), second);
  // The widget itself counts as none.
  XyWidget_SetKeyboardFocus(shell, shell, 1, 1);
  EXPECT_EQ(shell->FocusChild, nullptr);
  EXPECT_EQ(typeOn(other), Names{"other"});
  // A destroyed focus child leaves no focus behind.
  XyWidget_SetKeyboardFocus(shell, field, 1, 1);
  XyWidget_Free(field);
  EXPECT_EQ(shell->FocusChild, nullptr);
  EXPECT_EQ(typeOn(other), Names{"other"});
}

TEST_F(GuiEvents, FocalPointsAndSyntheticFocusEvents)
{
  XyWidget *field = Child("field", &DrawnClass);
  Realise();
  XyEventHandler_Add(field, FocusChangeMask, 0, Note, nullptr);
  XyWidget_SetKeyboardFocus(shell, field, 1, 1);
  EXPECT_EQ(shell->FocalPoint, XYFOCUS_UNRELATED);

  XyEvent event{};
  uint8_t go = 1;
  // Calls the focus handler directly for the shell, reusing one event and changing only type and
  // detail. Each call builds on the state left by the one before, so the order of the expectations
  // below matters.
  auto handle = [&](int type, int detail) {
    event.Type = (uint32_t)type;
    event.Focus.Detail = (uint32_t)detail;
    _XyH_HandleFocus(shell, &event, shell, &go);
    return shell->FocalPoint;
  };
  // The shell gets the input focus: the field gets a synthetic FocusIn.
  XEvent in = Make(FocusIn, shell);
  in.xfocus.detail = NotifyNonlinear;
  XyX_DispatchEvent(&in);
  EXPECT_EQ(shell->FocalPoint, XYFOCUS_SELF);
  EXPECT_TRUE(shell->CoreFlags & XYCORE_HOLDS_FOCUS);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Event.Type, (uint32_t)FocusIn);
  // SendEvent is 1 on the event passed to the field, which marks it as made by the toolkit and not
  // by the server.
  EXPECT_EQ(seen[0].Event.SendEvent, 1);
  EXPECT_EQ(field->FocusState, 1);

  // With NotifyInferior the focus has moved to a window inside the shell, so the shell keeps its
  // state. NotifyNonlinear takes it away, and only then does the field get its FocusOut.
  EXPECT_EQ(handle(FocusOut, NotifyInferior), XYFOCUS_SELF);
  EXPECT_EQ(handle(FocusOut, NotifyNonlinear), XYFOCUS_UNRELATED);
  EXPECT_FALSE(shell->CoreFlags & XYCORE_HOLDS_FOCUS);
  EXPECT_EQ(seen.back().Event.Type, (uint32_t)FocusOut);
  EXPECT_EQ(field->FocusState, 0);
  EXPECT_EQ(handle(FocusIn, NotifyPointer), XYFOCUS_ANCESTOR);
  EXPECT_EQ(handle(FocusIn, NotifyVirtual), XYFOCUS_DESCENDANT);

  // Crossings count only with the focus flag and not from inferiors.
  shell->FocalPoint = XYFOCUS_UNRELATED;
  event.Type = EnterNotify;
  event.Crossing.Focus = 1;
  event.Crossing.Detail = NotifyInferior;
  _XyH_HandleFocus(shell, &event, shell, &go);
  EXPECT_EQ(shell->FocalPoint, XYFOCUS_UNRELATED);
  event.Crossing.Detail = NotifyAncestor;
  _XyH_HandleFocus(shell, &event, shell, &go);
  EXPECT_EQ(shell->FocalPoint, XYFOCUS_ANCESTOR);
}

TEST_F(GuiEvents, FocusOnAnUnrealisedChildCompletesLater)
{
  Realise();
  // Created without being managed, so it has no window although the shell is realised. Setting the
  // focus can then only be noted: the shell remembers the child and _QueryEventMask waits on it.
  XyWidget *late = XyWidget_New("late", &DrawnClass, shell, nullptr, 0);
  // X refuses windows of zero width or height, so the child needs a size before managing gives it
  // a window.
  Xy_SetGeometry(late, 0, 0, 10, 10, 0);
  XyWidget_SetKeyboardFocus(shell, late, 1, 1);
  EXPECT_TRUE(shell->CoreFlags & XYCORE_FOCUS_QUERY);
  EXPECT_EQ(shell->QueryEventDescendant, late);
  EXPECT_TRUE(HasHandler(late, _QueryEventMask));
  XyWidget_Manage(late);
  // The waiting handler completes the focus change from the child's own events, so these must be
  // dispatched before the checks.
  Drain();
  EXPECT_FALSE(shell->CoreFlags & XYCORE_FOCUS_QUERY);
  EXPECT_FALSE(HasHandler(late, _QueryEventMask));
  EXPECT_EQ(shell->FocusChild, late);
}

TEST_F(GuiEvents, TheActivatingKeyReleaseEndsAPassiveGrab)
{
  XyWidget *field = Child("field", &DrawnClass);
  Realise();
  XyEventHandler_Add(field, KeyPressMask | KeyReleaseMask, 0, Note, nullptr);
  Xy_GrabKey(field, 38, XYGRAB_ANY_MODIFIER, 0, GrabModeAsync, GrabModeAsync);
  XEvent press = Key(KeyPress, field, 38);
  XyX_DispatchEvent(&press);
  EXPECT_EQ(xy->Grabs.Keyboard.GrabType, XYGRAB_PASSIVE);
  EXPECT_EQ(xy->Grabs.ActivatingKey, 38u);
  // Key 39 did not start the grab, so its release leaves it passive; only the release of key 38,
  // the activating key, ends it.
  XEvent other = Key(KeyRelease, field, 39);
  XyX_DispatchEvent(&other);
  EXPECT_EQ(xy->Grabs.Keyboard.GrabType, XYGRAB_PASSIVE);
  XEvent release = Key(KeyRelease, field, 38);
  XyX_DispatchEvent(&release);
  EXPECT_EQ(xy->Grabs.Keyboard.GrabType, XYGRAB_NONE);
  EXPECT_EQ(xy->Grabs.ActivatingKey, 0u);
  // The grabbing widget is also the one typed on, so it gets the press and both releases.
  EXPECT_EQ(seen.size(), 3u);
}
