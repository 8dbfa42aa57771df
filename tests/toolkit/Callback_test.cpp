/*
 * Checks callback lists on a Leaf widget: adding, removing, calling, peeking and compiling them
 * from arrays, and above all changing a list while it is being called. Each test hands RunCall a
 * Call record as closure; RunCall logs the record's name and then runs its action, which may alter
 * the list or free the widget. The order of names in the log then shows which version of the list
 * a call went through.
 */
#include <gtest/gtest.h>

#include "toolkit/Fixtures.h"

using namespace xytest;

namespace callback_test {

// One callback's closure: where to log, under which name, and what to do to the widget. An empty
// action only logs.
struct Call {
  std::vector<std::string> *log;
  std::string name;
  std::function<void(XyWidget *)> action;
};

void RunCall(XyWidget *widget, void *closure, void *)
{
  Call *call = (Call *)closure;
  // Logged before the action runs, so a nested call's names come after the name of the callback
  // that made it.
  call->log->push_back(call->name);
  if (call->action)
    call->action(widget);
}

} // namespace callback_test

using namespace callback_test;

class XyCallbacks : public ToolkitTest {
protected:
  Leaf *w = nullptr;
  std::vector<std::string> log;
  Call a{&log, "a", nullptr}, b{&log, "b", nullptr}, c{&log, "c", nullptr};

  void SetUp() override
  {
    ToolkitTest::SetUp();
    w = (Leaf *)Add("w", &LeafClass);
  }
  // Adds the same procedure three times with different closures, so a removal has to match the
  // closure as well as the procedure.
  void Call3()
  {
    for (Call *call : {&a, &b, &c})
      XyAddCallback(&w->Core, XyN(ActivateCallback), RunCall, call);
  }
};

TEST_F(XyCallbacks, RemovingItselfDuringTheCall)
{
  Call3();
  XyCallbackList *before = w->Activate;
  // The running call keeps to the block it started with, so b and c still run after a is gone,
  // while the widget already points to a new block of two.
  a.action = [this](XyWidget *x) { XyRemoveCallback(x, XyN(ActivateCallback), RunCall, &a); };
  XtCallCallbacks(&w->Core, XyN(ActivateCallback), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_NE(w->Activate, nullptr);
  EXPECT_NE(w->Activate, before);  // the old block went at the end of the call
  EXPECT_EQ(w->Activate->Count, 2);
  EXPECT_EQ(w->Activate->CallState, 0);
}

TEST_F(XyCallbacks, AddingDuringTheCall)
{
  Call3();
  Call d{&log, "d", nullptr};
  a.action = [&](XyWidget *x) { XyAddCallback(x, XyN(ActivateCallback), RunCall, &d); };
  XtCallCallbacks(&w->Core, XyN(ActivateCallback), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  // Without this the second call would add d once more.
  a.action = nullptr;
  log.clear();
  XtCallCallbacks(&w->Core, XyN(ActivateCallback), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(XyCallbacks, CallingTheListAgainFromACallback)
{
  Call3();
  int depth = 0;
  // The outer call logs a, then the inner one runs the shortened list and logs a and b, then the
  // outer one finishes its old list with b and c. The depth counter stops a from recursing without
  // end.
  a.action = [&](XyWidget *x) {
    if (depth++ == 0) {
      XyRemoveCallback(x, XyN(ActivateCallback), RunCall, &c);
      XtCallCallbacks(x, XyN(ActivateCallback), nullptr);
    }
  };
  XtCallCallbacks(&w->Core, XyN(ActivateCallback), nullptr);
  // The inner call runs the new list; the outer goes on with its own.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b", "b", "c"}));
  EXPECT_EQ(w->Activate->Count, 2);
}

TEST_F(XyCallbacks, RemovingAndHas)
{
  // The answers are 0 for a resource that is no callback list, 1 for an empty list and 2 for one
  // with entries.
  EXPECT_EQ(XyHasCallbacks(&w->Core, XyN(ActivateCallback)), 1);
  EXPECT_EQ(XyHasCallbacks(&w->Core, XyN(SizeX)), 0);
  XyAddCallback(&w->Core, XyN(ActivateCallback), RunCall, &a);
  EXPECT_EQ(XyHasCallbacks(&w->Core, XyN(ActivateCallback)), 2);
  XyRemoveCallback(&w->Core, XyN(ActivateCallback), RunCall, &a);
  // Removing the last entry resets the field to null rather than leaving an empty block.
  EXPECT_EQ(w->Activate, nullptr);
  EXPECT_EQ(XyHasCallbacks(&w->Core, XyN(ActivateCallback)), 1);
  // A null list still yields an array that can be walked, holding just the terminator.
  EXPECT_EQ(_XyGetCallbackList(&w->Activate)[0].Callback, nullptr);

  Call3();
  // The second mention of a finds nothing left to remove and does no harm; only b stays.
  XyCallbackRec remove[] = {{RunCall, &a}, {RunCall, &a}, {RunCall, &c}, {nullptr, nullptr}};
  XyRemoveCallbacks(&w->Core, XyN(ActivateCallback), remove);
  ASSERT_EQ(w->Activate->Count, 1);
  EXPECT_EQ(w->Activate->Entries[0].Closure, &b);
  XyRemoveAllCallbacks(&w->Core, XyN(ActivateCallback));
  EXPECT_EQ(w->Activate, nullptr);
}

TEST_F(XyCallbacks, ArraysAndPeeking)
{
  XyCallbackRec array[] = {{RunCall, &a}, {RunCall, &b}, {nullptr, nullptr}};
  XyAddCallbacks(&w->Core, XyN(ActivateCallback), array);
  // The pair of RunCall and a is already present, so the count stays 2.
  _XyAddCallbackOnce(&w->Activate, RunCall, &a);
  EXPECT_EQ(w->Activate->Count, 2);
  XyCallbackRec *got = _XyGetCallbackList(&w->Activate);
  EXPECT_EQ(got[0].Closure, &a);
  EXPECT_EQ(got[1].Closure, &b);
  EXPECT_EQ(got[2].Callback, nullptr);
  EXPECT_EQ(w->Activate->Padded, 1);
  XyCallbackProc proc = nullptr;
  void *closure = nullptr;
  _XyPeekCallback(&w->Core, w->Activate, &proc, &closure);
  EXPECT_EQ(closure, &a);
  _XyPeekCallback(&w->Core, nullptr, &proc, &closure);
  EXPECT_EQ(proc, nullptr);
  // Starting at the terminator makes this an empty array, which compiles to no list at all.
  EXPECT_EQ(_XyCompileCallbackList(array + 2), nullptr);
  // Conditional calls stop at the first zero answer.
  _XyCallConditionalCallbackList(&w->Core, w->Activate, nullptr, [](void *) { return 0; });
  // The condition is asked after a callback has run: a is logged, the answer 0 follows, and b is
  // never reached.
  EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST_F(XyCallbacks, CreationAndSetValuesCompileLists)
{
  XyCallbackRec array[] = {{RunCall, &a}, {RunCall, &b}, {nullptr, nullptr}};
  XyArg args[] = {{XyN(ActivateCallback), (uint64_t)array}};
  Leaf *x = (Leaf *)XyWidget_New("x", &LeafClass, root, args, 1);
  ASSERT_NE(x->Activate, nullptr);
  EXPECT_EQ(x->Activate->Count, 2);
  XyCallbackRec other[] = {{RunCall, &c}, {nullptr, nullptr}};
  XyArg set[] = {{XyN(ActivateCallback), (uint64_t)other}};
  Xy_SetValues(&x->Core, set, 1);
  XtCallCallbacks(&x->Core, XyN(ActivateCallback), nullptr);
  // Setting the resource replaces the list made at creation instead of adding to it, so a and b
  // are not called.
  EXPECT_EQ(log, std::vector<std::string>{"c"});
}

TEST_F(XyCallbacks, UnknownListsAreReported)
{
  // SizeX is a resource of the widget but not a callback list. The wording differs from function
  // to function, and each text is matched as it is printed.
  struct Case { std::function<void()> call; const char *text; };
  const Case cases[] = {
    {[&] { XyAddCallback(&w->Core, XyN(SizeX), RunCall, &a); }, "Can not find callback list SizeX on Widget 'w'"},
    {[&] { XyAddCallbacks(&w->Core, XyN(SizeX), nullptr); }, "Cannot find callback list SizeX on Widget 'w'"},
    {[&] { XyRemoveCallback(&w->Core, XyN(SizeX), RunCall, &a); }, "Cannot find callback list SizeX on Widget 'w'"},
    {[&] { XyRemoveCallbacks(&w->Core, XyN(SizeX), nullptr); }, "Cannot find callback list in XyRemoveCallbacks"},
    {[&] { XyRemoveAllCallbacks(&w->Core, XyN(SizeX)); }, "Cannot find callback list in XyRemoveAllCallbacks"},
    {[&] { XtCallCallbacks(&w->Core, XyN(SizeX), nullptr); }, "Cannot find callback list SizeX"},
  };
  for (const Case &c : cases) {
    std::string printed = Printed(c.call);
    EXPECT_NE(printed.find(c.text), std::string::npos) << printed;
    EXPECT_NE(printed.find("Warning"), std::string::npos);
  }
}

// The widget's lists go with it, also one that is being called.
TEST_F(XyCallbacks, FreedFromItsOwnCallback)
{
  Call3();
  app.DispatchLevel = 1;
  // With the dispatch level at 1 the widget is freed in the middle of its own list, and c must
  // still be called.
  b.action = [](XyWidget *x) { XyWidget_Free(x); };
  XtCallCallbacks(&w->Core, XyN(ActivateCallback), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(_XyDoPhase2Destroy(&app, 1), 0);
  app.DispatchLevel = 0;
}
