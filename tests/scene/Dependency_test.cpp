// The dependency graph: which dependants run, in which order and with which
// inputs; disabled outputs; the change set it fills; pruning after a
// dependant asks not to propagate; cycles; re-entry; the progress hook.
#include "SceneTest.h"

#include <unistd.h>

namespace dependency_test {

using namespace scene_test;

// A scene object that depends on others through one input interface and
// records its runs.
struct Dependant {
  // Holds the reference made in Add. TearDown releases it, so a test must not release the object
  // itself.
  Y3dObject *Object;
  YInterface Input;
  // One entry per call of _InputChanged. The records are copied out during the call, so a test can
  // look at them after the run has ended.
  std::vector<std::vector<Y3dInputRecord>> Runs;
  uint32_t Result = 0;
  bool StopPropagation = false;
  // Called from inside InputChanged, after the run has been recorded and before the propagation
  // choice. Tests use it to start a nested run or to make a dependant slow.
  std::function<void()> During;
};

// Shared by all dependants, in the order they ran. SetUp empties it for each test, and a test that
// makes several runs clears it in between, or the earlier entries would still be there.
std::vector<Dependant *> g_order;

// The cast relies on Add having stored the Dependant itself as the interface's Component. The
// returned Result reaches the caller of the run, combined with the results of the other
// dependants.
uint32_t _InputChanged(YInterface *input, void *inputs)
{
  Dependant *d = (Dependant *)input->Component;
  Y3dInputs *in = (Y3dInputs *)inputs;
  // Propagation is on when the call arrives. A dependant has to clear the field itself to stop it.
  EXPECT_EQ(in->Propagate, 1);
  d->Runs.emplace_back(in->Records, in->Records + in->Records_Count);
  g_order.push_back(d);
  if (d->During)
    d->During();
  if (d->StopPropagation)
    in->Propagate = 0;
  return d->Result;
}

class DependencyTest : public ::testing::Test {
protected:
  // Held by pointer because links and Input.Component keep addresses of Dependants, which must
  // stay put while the vector grows.
  std::vector<std::unique_ptr<Dependant>> Items;

  void SetUp() override { g_order.clear(); }
  void TearDown() override
  {
    // Two passes: every output list is dropped before the first object is released. With a single
    // pass, an object could still list the interface of an owner that is already gone.
    for (auto &d : Items) {
      free(d->Object->Base.Outputs);
      d->Object->Base.Outputs = nullptr;
      d->Object->Base.Outputs_Count = 0;
    }
    for (auto &d : Items)
      Release(d->Object);
  }
  Dependant *Add(const char *name, uint32_t result = 0)
  {
    Items.push_back(std::make_unique<Dependant>());
    Dependant *d = Items.back().get();
    d->Object = NewObject(&Y3dLight_class);
    // The name shows up in the printed messages, such as "[c] Removing input 0", which the pruning
    // test searches for.
    YObject_SetName(&d->Object->Header, strdup(name), 0);
    YInterface_Init(&d->Input);
    d->Input.Owner = &d->Object->Header;
    // The component is the test's own struct, not a scene object. _InputChanged casts it back, and
    // the change set hands out the same address.
    d->Input.Component = d;
    d->Input.InputChanged = _InputChanged;
    d->Result = result;
    return d;
  }
  static void Link(Dependant *from, Dependant *to)
  {
    Y3dBaseObject_AddOutput((Y3dBaseObject *)from->Object, &to->Input);
  }
  static uint32_t Run(Dependant *start, uint32_t flags = 0x8000)
  {
    return Y3dObject_CallOutputs(start->Object, flags);
  }
};

TEST_F(DependencyTest, ADependantRunsOnceAfterAllItsChangedInputs)
{
  Dependant *a = Add("a"), *lonely = Add("lonely");
  lonely->Object->Base.PendingChangeFlags = 0x20;
  EXPECT_EQ(Run(lonely), 0u); // no dependants: nothing runs, nothing is consumed
  EXPECT_EQ(lonely->Object->Base.PendingChangeFlags, 0x20u);

  // a -> b, a -> c, b -> d, c -> d
  Dependant *b = Add("b", 0x1), *c = Add("c", 0x2), *d = Add("d", 0x4);
  Link(a, b);
  Link(a, c);
  Link(b, d);
  Link(c, d);
  a->Object->Base.PendingChangeFlags = 0x100;
  // Each dependant returns its own bit, so 0x1, 0x2 and 0x4 combine to 0x7 only if all three
  // results arrive.
  EXPECT_EQ(Run(a), 0x7u);
  // d is linked from both b and c and has to wait for both. b comes before c, as their links were
  // added.
  EXPECT_EQ(g_order, (std::vector<Dependant *>{b, c, d}));
  ASSERT_EQ(b->Runs.size(), 1u);
  ASSERT_EQ(b->Runs[0].size(), 1u);
  EXPECT_EQ(b->Runs[0][0].Object, &a->Object->Header);
  // The dependant sees 0x7FFFFFFF, neither the 0x100 pending on a nor the 0x8000 given to Run.
  EXPECT_EQ(b->Runs[0][0].ChangeFlags, 0x7FFFFFFFu);
  EXPECT_EQ(b->Runs[0][0].Reserved, nullptr);
  ASSERT_EQ(d->Runs.size(), 1u);
  // One run with two records, not one run for each changed input.
  ASSERT_EQ(d->Runs[0].size(), 2u);
  EXPECT_EQ(d->Runs[0][0].Object, &b->Object->Header);
  EXPECT_EQ(d->Runs[0][1].Object, &c->Object->Header);
  EXPECT_EQ(a->Object->Base.PendingChangeFlags, 0u); // consumed by its dependants

  // A chain reached in a different order still runs inputs first.
  g_order.clear();
  // e reaches d directly and through f, so d must wait for f. The older links from b and c to d do
  // not hold it back, since neither is part of this run.
  Dependant *e = Add("e"), *f = Add("f");
  Link(e, f);
  Link(f, d);
  Link(e, d);
  Run(e);
  EXPECT_EQ(g_order, (std::vector<Dependant *>{f, d}));
}

TEST_F(DependencyTest, DisabledOutputsPassOnlyThroughLinksThatAllowIt)
{
  Dependant *a = Add("a"), *quiet = Add("quiet"), *loud = Add("loud"), *self = Add("self");
  Link(a, quiet);
  Link(a, loud);
  Y3dBaseObject_AddOutput((Y3dBaseObject *)a->Object, &a->Input); // a link to itself is skipped
  // This flag lets loud hear from a while a's outputs are off. quiet lacks it and is passed over.
  loud->Input.AlwaysNotify = 1;
  a->Object->Base.OutputsEnabled = 0;
  Run(a);
  EXPECT_EQ(g_order, (std::vector<Dependant *>{loud}));

  // Inactive links and links without a function are never followed.
  g_order.clear();
  // With the outputs on again, only the state of each link can stop a call. This run also shows
  // that a's link to itself is skipped, since it would now pass the outputs check.
  a->Object->Base.OutputsEnabled = 1;
  quiet->Input.Active = 0;
  loud->Input.InputChanged = nullptr;
  Run(a);
  EXPECT_TRUE(g_order.empty());
  (void)self;
}

TEST_F(DependencyTest, ABranchWithDisabledOutputsSilencesItsNodes)
{
  Dependant *follower = Add("follower");
  Y3dModel *root = NewModel("root"), *child = NewModel("child");
  Y3dNode_ConnectChild(&root->Node, &child->Node, -1, 0, 0);
  Y3dBaseObject_AddOutput((Y3dBaseObject *)&child->Node, &follower->Input);
  YObjectAndChangeFlags entry = {&child->Node.Header, 0, 0x100};
  YObjectAndChangeFlagsSet start = {&entry, 1, 1};
  // The child's own switch is on, yet the parent's switch silences it.
  root->Node.BranchOutputsEnabled = 0;
  child->Node.BranchOutputsEnabled = 1;
  Y3dObjects_CallOutputs(0, &start, nullptr);
  EXPECT_TRUE(g_order.empty());
  root->Node.BranchOutputsEnabled = 1;
  child->Node.BranchOutputsEnabled = 0; // the node's own switch is for its descendants
  Y3dObjects_CallOutputs(0, &start, nullptr);
  EXPECT_EQ(g_order, (std::vector<Dependant *>{follower}));
  // The follower belongs to the fixture and the child to the tree, so the link is cut while both
  // still exist. TearDown clears only the outputs of Items.
  Y3dBaseObject_RemoveOutput((Y3dBaseObject *)&child->Node, &follower->Input);
  FreeTree(&root->Node, {root, child});
}

TEST_F(DependencyTest, TheChangeSetListsDependantsWithTheirComponents)
{
  Dependant *a = Add("a"), *b = Add("b");
  Link(a, b);
  YObjectAndChangeFlags entry = {&a->Object->Header, 0, 0x800};
  YObjectAndChangeFlagsSet start = {&entry, 1, 1};
  YObjectAndComponentsSet set = {};
  Y3dObjects_CallOutputs(0, &start, &set);
  // Only b is listed: the object that the run starts from is not one of its own dependants.
  ASSERT_EQ(set.Entries_Count, 1);
  EXPECT_EQ(set.Entries[0].Object, &b->Object->Header);
  ASSERT_EQ(set.Entries[0].Components_Count, 1);
  // The address stored in Input.Component comes back unchanged. The cast is there for the
  // comparison only, as b is not a YObject.
  EXPECT_EQ(set.Entries[0].Components[0], (YObject *)b);
  // The run filled the set, and the caller has to clear it.
  YObjectAndComponents_Clear(&set, 1);
  EXPECT_EQ(Y3dObjects_CallOutputs(0, nullptr, nullptr), 0u);
  EXPECT_EQ(Y3dObject_CallOutputs(nullptr, 0x1), 0u);
}

TEST_F(DependencyTest, ADependantThatStopsPropagationPrunesWhatDependsOnlyOnIt)
{
  // a -> b -> c -> d, b -> e, a -> e: c and d depend only on b.
  Dependant *a = Add("a"), *b = Add("b"), *c = Add("c"), *d = Add("d"), *e = Add("e");
  Link(a, b);
  Link(b, c);
  Link(c, d);
  Link(b, e);
  Link(a, e);
  b->StopPropagation = true;
  std::string printed = Printed([&] { Run(a); });
  // c loses b, its only input, and leaves the graph; d then loses c and leaves too. e still has a,
  // so it runs.
  EXPECT_EQ(g_order, (std::vector<Dependant *>{b, e}));
  ASSERT_EQ(e->Runs.size(), 1u);
  EXPECT_EQ(e->Runs[0].size(), 1u); // only a is left as e's input
  EXPECT_NE(printed.find(std::string("IMPLEMENT ME") + YCodeNormal +
                         ". b InputChanged() requested not to propagate"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("[c] Removing input 0"), std::string::npos);
  EXPECT_NE(printed.find("[c] has no inputs left. Removing from the graph."), std::string::npos);
  EXPECT_NE(printed.find("[d] has no inputs left."), std::string::npos);
  // The input removed from e is b, at index 1, although the link from b was added before the one
  // from a.
  EXPECT_NE(printed.find("[e] Removing input 1"), std::string::npos);
}

TEST_F(DependencyTest, ACycleEndsTheRunWithAWarning)
{
  Dependant *a = Add("a"), *b = Add("b"), *c = Add("c"), *after = Add("after");
  Link(a, b);
  Link(b, c);
  // b now waits for c and c for b, so neither ever has all its inputs done. These are the two
  // nodes in the warning, while after depends on a alone and still runs.
  Link(c, b);
  Link(a, after);
  std::string printed = Printed([&] { Run(a); });
  EXPECT_EQ(g_order, (std::vector<Dependant *>{after}));
  EXPECT_NE(printed.find("Cycle in the dependency graph"), std::string::npos) << printed;
  EXPECT_NE(printed.find("2 nodes are not run"), std::string::npos) << printed;
}

TEST_F(DependencyTest, ARunStartedFromADependantIsWarnedAboutAndRuns)
{
  Dependant *a = Add("a"), *b = Add("b"), *x = Add("x"), *y = Add("y");
  Link(a, b);
  Link(x, y);
  // The nested run starts while the outer one is still inside b, and y runs before Run(x) returns.
  b->During = [&] { Run(x); };
  std::string printed = Printed([&] { Run(a); });
  EXPECT_EQ(g_order, (std::vector<Dependant *>{b, y}));
  EXPECT_NE(printed.find("Re-entry"), std::string::npos);
  // The same run started from outside a dependant gives no warning, so the mark of a running
  // update does not outlast the outer run.
  printed = Printed([&] { Run(x); });
  EXPECT_EQ(printed.find("Re-entry"), std::string::npos);
}

TEST_F(DependencyTest, TheProgressHookShowsRunsLongerThanHalfASecond)
{
  // Static because the hook is a plain function pointer: a lambda that converts to one cannot
  // capture locals. Being static, the list also needs the clear below if the test is repeated in
  // one process.
  static std::vector<std::pair<const void *, int64_t>> calls;
  static int64_t total;
  calls.clear();
  Y3dObject_CallOutputsProgressFunc = [](void *node, int64_t done, int64_t count) {
    calls.push_back({node, done});
    total = count;
  };
  Dependant *a = Add("a"), *slow = Add("slow"), *b = Add("b"), *c = Add("c");
  Link(a, slow);
  Link(slow, b);
  Link(b, c);
  Run(a); // quick: no progress
  EXPECT_TRUE(calls.empty());
  // 510 ms is just over the half second, so slow alone takes the run past the limit.
  slow->During = [] { usleep(510 * 1000); };
  Run(a);
  // The hook is global. It is reset before the first ASSERT, which may leave the test early and
  // would let later tests call it.
  Y3dObject_CallOutputsProgressFunc = nullptr;
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].second, 1);
  EXPECT_EQ(calls[1].second, 2);
  // A null node with -1 ends the progress display. It is also the last call to set total, which is
  // why total is 0 below.
  EXPECT_EQ(calls[2], (std::pair<const void *, int64_t>{nullptr, -1}));
  EXPECT_EQ(total, 0);
}

} // namespace dependency_test
