// Event handler lists, dispatch of a ready toolkit event, the grab-list
// walk, ancestor traces and input sources: the parts that need no X server.
#include <gtest/gtest.h>

#include <sys/select.h>

#include "toolkit/Fixtures.h"

using namespace xytest;

namespace eventhandlers_test {

// Closures are compared by address: one name, one pointer.
const char *const k_1 = "1";
const char *const k_a = "a";
const char *const k_b = "b";
const char *const k_first = "first";
const char *const k_missing = "missing";
const char *const k_new = "new";
const char *const k_raw = "raw";
const char *const k_release = "release";
const char *const k_second = "second";
const char *const k_stop = "stop";

// Closures in the order their handlers ran; shared by the handlers below, which are plain
// functions and have no fixture to write to.
std::vector<std::string> called;

// Reads the closure as a C string, so a handler registered with Log or Stop must be given one of
// the names.
void Log(XyWidget *, XyEvent *, void *closure, uint8_t *)
{
  called.push_back((const char *)closure);
}

void Stop(XyWidget *, XyEvent *, void *closure, uint8_t *go)
{
  called.push_back((const char *)closure);
  *go = 0;
}

void Other(XyWidget *, XyEvent *, void *, uint8_t *)
{
}

void Ready(void *, int32_t *)
{
}

// The handler records of a widget as (closure, mask, select bit).
struct Record {
  std::string Closure;
  uint64_t Mask;
  // Bit 0 of the handler's flags: 1 for handlers added the normal way, 0 for raw ones, which take
  // events without selecting them.
  uint8_t Selects;
  bool operator==(const Record &) const = default;
};

std::vector<Record> Records(XyWidget *w)
{
  std::vector<Record> out;
  // Follows the list from its head, so the result also shows the order in which dispatch calls the
  // handlers.
  for (XyEventHandler *h = w->EventTable.Handlers; h; h = h->Next)
    out.push_back({(const char *)h->Closure, h->Mask, (uint8_t)(h->Flags & 1)});
  return out;
}

} // namespace eventhandlers_test

using namespace eventhandlers_test;

class XyEventHandlers : public ToolkitTest {
protected:
  XyWidget *w = nullptr;
  void SetUp() override
  {
    ToolkitTest::SetUp();
    w = Add("w", &LeafClass);
    // The log lives outside the fixture and would otherwise still hold the calls of the previous
    // test.
    called.clear();
  }
};

TEST_F(XyEventHandlers, IdentityMergesMasksAndRawHandlersStandApart)
{
  XyEventHandler_Add(w, 0x4, 0, Log, (void *)k_a);
  XyEventHandler_Add(w, 0x8, 0, Log, (void *)k_a);
  // The same function and closure name the same record, so the second call only adds its mask: 0x4
  // | 0x8 = 0xc.
  EXPECT_EQ(Records(w), (std::vector<Record>{{"a", 0xc, 1}}));
  XyRawEventHandler_Add(w, 0x4, 1, Log, (void *)k_a);
  // The raw handler gets its own record despite equal function and closure. Its third argument of
  // 1 adds the top bit: 0x4 becomes 0x80000004.
  EXPECT_EQ(Records(w), (std::vector<Record>{{"a", 0xc, 1}, {"a", 0x80000004, 0}}));
  // A raw handler never adds to the window's event mask.
  EXPECT_EQ(_XyX_BuildEventMask(w), 0xcu);
  // An empty mask without that flag asks for no event at all, so no record is made.
  XyEventHandler_Add(w, 0, 0, Log, (void *)k_b);
  EXPECT_EQ(Records(w).size(), 2u);

  XyEventHandler_Remove(w, 0x4, 0, Log, (void *)k_a);
  // Removing 0x4 from 0xc leaves 0x8 and does not touch the raw record; the record goes away once
  // its mask is empty.
  EXPECT_EQ(Records(w)[0], (Record{"a", 0x8, 1}));
  XyEventHandler_Remove(w, 0x8, 0, Log, (void *)k_a);
  EXPECT_EQ(Records(w), (std::vector<Record>{{"a", 0x80000004, 0}}));
  // A closure that was not registered matches nothing and changes nothing.
  XyEventHandler_Remove(w, 0x8, 0, Log, (void *)k_missing);
  // Needs the raw call and the same flag as when it was added, so that both bits are cleared and
  // the record disappears.
  XyRawEventHandler_Remove(w, 0x4, 1, Log, (void *)k_a);
  EXPECT_TRUE(Records(w).empty());
}

TEST_F(XyEventHandlers, InsertMovesToTheHeadOrTail)
{
  XyEventHandler_Add(w, 0x4, 0, Log, (void *)k_first);
  XyEventHandler_Add(w, 0x4, 0, Log, (void *)k_second);
  // Position 0 is the head. The record exists already, so it is moved there and its mask grows to
  // 0xc, instead of a second one being made.
  XyEventHandler_Insert(w, 0x8, 0, Log, (void *)k_second, 0);
  XyEventHandler_Insert(w, 0x4, 0, Log, (void *)k_new, 0);
  EXPECT_EQ(Records(w), (std::vector<Record>{{"new", 0x4, 1}, {"second", 0xc, 1}, {"first", 0x4, 1}}));
  XyRawEventHandler_Insert(w, 0x4, 0, Log, (void *)k_raw, 1);
  // Position 1 is the tail: "new" moves from the head to behind the raw handler, its mask
  // unchanged.
  XyEventHandler_Insert(w, 0x4, 0, Log, (void *)k_new, 1);
  EXPECT_EQ(Records(w).back(), (Record{"new", 0x4, 1}));
  XyEvent event{};
  event.Type = 4;  // ButtonPress
  XyEvent_DispatchToWidget(&event, w);
  // Calls follow the list order, and the raw handler runs too although it selects no events.
  EXPECT_EQ(called, (std::vector<std::string>{"second", "first", "raw", "new"}));
}

TEST_F(XyEventHandlers, DispatchOfAReadyEvent)
{
  XyEvent event{};
  event.Type = 4;  // ButtonPress: mask 0x4
  EXPECT_EQ(XyEvent_DispatchToWidget(nullptr, w), 0);
  EXPECT_EQ(XyEvent_DispatchToWidget(&event, w), 0);
  XyEventHandler_Add(w, 0x8, 0, Log, (void *)k_release);
  // The result says whether a handler matched: one with mask 0x8 does not take a button press of
  // mask 0x4, so it is 0 like the null event and the empty list before it.
  EXPECT_EQ(XyEvent_DispatchToWidget(&event, w), 0);

  // Four matching handlers go through the fixed array; a fifth writes the
  // trace line and all five are called in order.
  const char *names[] = {"1", "2", "3", "4", "5"};
  // Different closures with the same function count as different handlers, so this makes four
  // records.
  for (int i = 0; i < 4; i++)
    XyEventHandler_Add(w, 0x4, 0, Log, (void *)names[i]);
  std::string out = Printed([&] { EXPECT_EQ(XyEvent_DispatchToWidget(&event, w), 1); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(called, (std::vector<std::string>{"1", "2", "3", "4"}));
  called.clear();
  XyEventHandler_Add(w, 0x4, 0, Log, (void *)names[4]);
  out = Printed([&] { EXPECT_EQ(XyEvent_DispatchToWidget(&event, w), 1); });
  EXPECT_NE(out.find("_CallEventHandlers()"), std::string::npos);
  EXPECT_NE(out.find("[w]"), std::string::npos);
  EXPECT_EQ(called, (std::vector<std::string>{"1", "2", "3", "4", "5"}));

  // A handler that clears the continue flag stops the later ones.
  called.clear();
  XyEventHandler_Insert(w, 0x4, 0, Stop, (void *)k_stop, 0);
  // Inserted at the head after Stop, so it runs before it. The outcome is the same whether k_1
  // shares its address with names[0] and moves that record, or makes a new one.
  XyEventHandler_Insert(w, 0x4, 0, Log, (void *)k_1, 0);
  // More than four handlers match, so the trace line is written again and is captured to keep the
  // test's output quiet.
  Printed([&] { XyEvent_DispatchToWidget(&event, w); });
  EXPECT_EQ(called, (std::vector<std::string>{"1", "stop"}));
}

TEST_F(XyEventHandlers, GrabListWalkStopsAtExclusiveEntries)
{
  XyWidget *parent = Add("parent", &RootClass.Core);
  XyWidget *child = Add("child", &LeafClass, parent);
  XyWidget *other = Add("other", &LeafClass);
  // Entries are chained from the newest to the older ones; both lists below lead to this one.
  XyGrabEntry older = {nullptr, parent, 0};
  XyGrabEntry nonExclusive = {&older, other, 0};
  XyGrabEntry exclusive = {&older, other, XYGRAB_EXCLUSIVE};
  EXPECT_EQ(_Xy_InGrabList(child, &nonExclusive), 1);  // through its parent
  // The walk ends after an exclusive entry, so the older entry for the parent is not reached.
  EXPECT_EQ(_Xy_InGrabList(child, &exclusive), 0);
  // The exclusive entry itself is tested before the walk ends.
  EXPECT_EQ(_Xy_InGrabList(other, &exclusive), 1);
  EXPECT_EQ(_Xy_InGrabList(child, nullptr), 0);
}

TEST_F(XyEventHandlers, AncestorTracesGrowAndStop)
{
  std::vector<XyWidget *> chain = {root};
  for (int i = 0; i < 20; i++)
    chain.push_back(Add(("c" + std::to_string(i)).c_str(), &RootClass.Core, chain.back()));
  // Starts as null with capacity 0; the fill allocates the array and the caller frees it.
  XyWidget **trace = nullptr;
  int32_t capacity = 0, depth = 0;
  _Xy_AncestorListFill(&trace, &capacity, &depth, chain.back(), nullptr);
  // The root and 20 widgets below it. With no widget to stop at, the trace runs from the deepest
  // widget up to the root.
  ASSERT_EQ(depth, 21);
  EXPECT_EQ(capacity, 32);
  EXPECT_EQ(trace[0], chain.back());
  EXPECT_EQ(trace[20], root);
  _Xy_AncestorListFill(&trace, &capacity, &depth, chain.back(), chain[18]);
  // The stop widget is part of the trace: chain[20], chain[19] and chain[18]. The depth is set
  // anew and not added to the previous 21.
  EXPECT_EQ(depth, 3);
  EXPECT_EQ(trace[2], chain[18]);
  free(trace);
}

class XyInputSources : public AppTest {};

TEST_F(XyInputSources, MasksFollowTheSourcesOfEachDescriptor)
{
  XyInputSource *a = XyApp_AddInput(app, 7, XYINPUT_READ, Ready, nullptr);
  XyInputSource *b = XyApp_AddInput(app, 7, XYINPUT_READ | XYINPUT_WRITE, Ready, nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(FD_ISSET(7, &app->InputRead));
  EXPECT_TRUE(FD_ISSET(7, &app->InputWrite));
  // One more than the highest descriptor, the form select expects for its first argument.
  EXPECT_GE(app->InputMaxFd, 8);
  EXPECT_EQ(app->InputSources_Count, 8);
  // The table is indexed by descriptor, so 7 needs 8 entries, and each entry heads the list of
  // sources for that descriptor.
  EXPECT_EQ(((XyInputSource **)app->InputSources)[7], b);  // newest first
  Xy_RemoveInput(b);
  EXPECT_TRUE(FD_ISSET(7, &app->InputRead));  // a still reads
  // Only b asked for writing, so its removal clears that bit while the read bit stays for a.
  EXPECT_FALSE(FD_ISSET(7, &app->InputWrite));
  Xy_RemoveInput(a);
  EXPECT_FALSE(FD_ISSET(7, &app->InputRead));

  // Looks like a source of descriptor 7 but was not added and lives on the stack: removal must
  // search by address, report it and leave it alone.
  XyInputSource stranger = {Ready, nullptr, nullptr, nullptr, app, 7, XYINPUT_READ};
  std::string out = Printed([&] { Xy_RemoveInput(&stranger); });
  EXPECT_NE(out.find("Xy_RemoveInput: Input handler not found"), std::string::npos);

  // A bad condition is reported and registered all the same.
  XyInputSource *odd = nullptr;
  out = Printed([&] { odd = XyApp_AddInput(app, 3, 8, Ready, nullptr); });
  EXPECT_NE(out.find("invalid condition passed to XyApp_AddInput"), std::string::npos);
  ASSERT_NE(odd, nullptr);
  // Condition 8 sets no read bit, yet the source can be removed like any other.
  EXPECT_FALSE(FD_ISSET(3, &app->InputRead));
  Xy_RemoveInput(odd);
}

TEST_F(XyInputSources, DescriptorsTheMasksCannotHoldAreRefused)
{
  // An fd_set holds 0 to FD_SETSIZE - 1, so these are a negative value, the first one too large
  // and one well beyond it. Setting their bits would write outside the mask.
  for (int32_t fd : {-1, (int32_t)FD_SETSIZE, 5000}) {
    XyInputSource *source = nullptr;
    std::string out = Printed([&] { source = XyApp_AddInput(app, fd, XYINPUT_READ, Ready, nullptr); });
    EXPECT_EQ(source, nullptr) << fd;
    EXPECT_NE(out.find("XyApp_AddInput"), std::string::npos) << fd;
  }
  // The refusal comes before the table grows: 5000 would otherwise have left 5001 entries.
  EXPECT_EQ(app->InputSources_Count, 0);
  // The largest descriptor that fits is accepted, and the maximum then equals FD_SETSIZE exactly.
  XyInputSource *last = XyApp_AddInput(app, FD_SETSIZE - 1, XYINPUT_EXCEPT, Ready, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(FD_ISSET(FD_SETSIZE - 1, &app->InputExcept));
  EXPECT_EQ(app->InputMaxFd, FD_SETSIZE);
  // The application's clean-up frees what is left.
}
