// The translation manager on realised widgets: where action names bind,
// merging and its shared tables, the event masks tables install, matching
// single events, sequences and double clicks, action hooks and calling
// actions by name.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "toolkit/Fixtures.h"
#include "toolkit/GuiFixture.h"

using namespace xytest;

namespace guitranslations_test {

// Feeds hand-built events to widgets and compares the actions that ran, in order, with an expected
// list. The action procedures are stubs that append a label and their parameters to the shared
// vector through Record. One action name is registered in several places under different labels,
// so the label shows which binding won. The fixture builds a shell with one panel; the tests add
// leaves with their own translation text, realise them so that the names get bound, and send
// events straight to a leaf. The vector is global, so SetUp and the steps inside a test have to
// clear it.
std::vector<std::string> ran;

// Joins the label and the parameters with single spaces, so secondOnly(x) is logged as "second
// list x". A null params is accepted: the loop tests it before it reads count.
void Record(const char *who, char **params, uint32_t *count)
{
  std::string entry = who;
  for (uint32_t i = 0; params && i < *count; i++)
    entry += std::string(" ") + params[i];
  ran.push_back(entry);
}

// The labels name the place of registration, not the action: ClassGo and ParentGo both answer to
// "go".
void ClassGo(XyWidget *, XyEvent *, char **p, uint32_t *n) { Record("class go", p, n); }
void ParentGo(XyWidget *, XyEvent *, char **p, uint32_t *n) { Record("parent go", p, n); }
void ParentOnly(XyWidget *, XyEvent *, char **p, uint32_t *n) { Record("parent only", p, n); }
void FirstList(XyWidget *, XyEvent *, char **p, uint32_t *n) { Record("first list", p, n); }
void SecondList(XyWidget *, XyEvent *, char **p, uint32_t *n) { Record("second list", p, n); }
void Single(XyWidget *, XyEvent *, char **p, uint32_t *n) { Record("single", p, n); }
void Double(XyWidget *, XyEvent *, char **p, uint32_t *n) { Record("double", p, n); }

// "go" stands in both tables, so a leaf in a panel shows whether its own class or its parent's is
// asked first. "parentOnly" can be found only through the panel's class.
XyAction leafActions[] = {{"go", ClassGo}, {"single", Single}, {"double", Double}};
XyAction panelActions[] = {{"go", ParentGo}, {"parentOnly", ParentOnly}};

// A bare leaf without instance fields of its own; it exists to carry leafActions. NumActions has
// to follow the length of that array.
XyWidgetClassRec LeafClass = {
  .Name = "TranslatedLeaf",
  .InstanceSize = sizeof(XyWidget),
  .SuperClass = XyCoreWidget_class,
  .Realize = XyInheritRealize,
  .Actions = leafActions,
  .NumActions = 3,
};

// A composite, so that leaves can be its managed children. Its geometry and child handling are
// inherited; what it adds is an action table one level above the leaves.
XyCompositeClassRec PanelClass = {
  .Core = {
    .Name = "TranslatedPanel",
    .InstanceSize = sizeof(XyCompositeWidget),
    .SuperClass = XyCompositeWidget_class,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .Realize = XyInheritRealize,
    .Actions = panelActions,
    .NumActions = 2,
  },
  .Composite = {
    .GeometryManager = XyInheritGeometryManager,
    .ChangeManaged = XyInheritChangeManaged,
    .InsertChild = XyInheritInsertChild,
    .DeleteChild = XyInheritDeleteChild,
  },
};

class GuiTranslations : public GuiAppTest {
protected:
  XyWidget *shell = nullptr, *panel = nullptr;
  // The parsed tables belong to the fixture. Widgets refer to them, so they are freed after the
  // widgets.
  std::vector<XyTranslations *> tables;

  GuiTranslations() : GuiAppTest("translations") {}
  void SetUp() override
  {
    ran.clear();
    GuiAppTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone; without this check the
    // lines below would go on with an application that may not exist.
    if (HasFatalFailure())
      return;
    XyArg args[] = {{XyN(SizeX), 200}, {XyN(SizeY), 100}};
    shell = XyAppShell_New(app, "shell", "Shell", XyApplicationShellWidget_class, xy, args, 2);
    panel = XyWidget_ManagedNew("panel", &PanelClass.Core, shell, nullptr, 0);
    // Static storage keeps the arrays valid after SetUp returns. "listed" is in both lists, so its
    // label tells which list was searched first. "go" is here too, and would log "first list" if
    // the application's lists were asked before the classes.
    static XyAction first[] = {{"listed", FirstList}, {"go", FirstList}};
    static XyAction second[] = {{"listed", SecondList}, {"secondOnly", SecondList}};
    // Lists are searched newest first: the second list added comes first.
    XyApp_AddActions(app, second, 2);
    XyApp_AddActions(app, first, 2);
  }
  void TearDown() override
  {
    // The shell is null when SetUp stopped early. Freeing it takes the panel and the leaves along,
    // before the application and the tables go.
    if (shell)
      XyWidget_Free(shell);
    GuiAppTest::TearDown();
    for (XyTranslations *t : tables)
      XyTranslations_Free(t);
  }
  XyTranslations *Parse(const char *text)
  {
    tables.push_back(XyParseTranslationTable(text));
    return tables.back();
  }
  // Makes a managed leaf in the panel, with no table when translations is null. It does not
  // realise the leaf: one added after the shell was realised needs a call of its own.
  XyWidget *Leaf(const char *name, const char *translations)
  {
    XyWidget *w = XyWidget_ManagedNew(name, &LeafClass, panel, nullptr, 0);
    if (translations)
      XyOverrideTranslations(w, Parse(translations));
    return w;
  }
  XyEvent Button(int type, uint32_t button, int64_t ms, uint32_t state = 0)
  {
    XyEvent e{};
    e.Type = (uint32_t)type;
    e.Display = xy;
    e.Button.Button = button;
    e.Button.State = state;
    // Tests give milliseconds and the event holds microseconds: 1050 becomes 1050000.
    e.Button.Time = ms * 1000;
    return e;
  }
  XyEvent Key(int type, uint64_t keysym, int64_t ms)
  {
    XyEvent e{};
    e.Type = (uint32_t)type;
    e.Display = xy;
    // The keycode comes from the server's current key map, so the tests need not assume a layout.
    // X keycodes end at 255 and fit the cast.
    e.Key.Keycode = (uint8_t)XKeysymToKeycode(xy->XDisplay, keysym);
    e.Key.Time = ms * 1000;
    return e;
  }
  // Dispatches directly to the widget, past the server and the event queue. The event is taken by
  // value, so a caller's copy is not changed.
  void Send(XyWidget *w, XyEvent e) { XyEvent_DispatchToWidget(&e, w); }
};

TEST_F(GuiTranslations, NamesBindFromTheNearestClassThenTheApplicationLists)
{
  // The first line names one action for each place of registration and one that is registered
  // nowhere.
  XyWidget *w = Leaf("leaf", "<Btn1Down>: go() parentOnly() listed() secondOnly(x) missing()\n"
                             "<Btn2Down>: go()");
  std::string out = Printed([&] { XyWidget_Realize(shell); });
  // One report per installation names every action left unbound.
  EXPECT_NE(out.find("Actions not found: missing"), std::string::npos) << out;
  // The second search starts one character after the first hit, so a repeated report would be
  // found.
  EXPECT_EQ(out.find("Actions not found", out.find("Actions not found") + 1), std::string::npos);
  Send(w, Button(ButtonPress, 1, 10));
  // "go" comes from the leaf's class although the panel and an application list have it too, and
  // the parameter x reaches the action.
  EXPECT_EQ(ran, (std::vector<std::string>{"class go", "parent only", "first list",
                                           "second list x"}));
  ran.clear();
  Send(w, Button(ButtonPress, 2, 20));
  EXPECT_EQ(ran, (std::vector<std::string>{"class go"}));

  // A tree bound only by the widget's class is shared by its class mates.
  XyWidget *mate = Leaf("mate", "<Btn2Down>: go()");
  XyWidget_Realize(mate);
  auto *a = (XyBindData *)w->TMState, *b = (XyBindData *)mate->TMState;
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  auto *table = (XyTranslations *)w->Translations;
  auto *mateTable = (XyTranslations *)mate->Translations;
  // Procs runs parallel to StateTrees, so entry i of one widget and entry j of the other are
  // comparable only where both tables hold the same tree. For such a tree the bound procedures
  // must be the same.
  for (uint16_t i = 0; i < table->NumStateTrees; i++)
    for (uint16_t j = 0; j < mateTable->NumStateTrees; j++) {
      if (table->StateTrees[i] == mateTable->StateTrees[j]) {
        EXPECT_EQ(a->Procs[i], b->Procs[j]);
      }
    }

  // Bindings released during dispatch wait for its end.
  XyUninstallTranslations(mate);
  EXPECT_EQ(mate->Translations, nullptr);
  _XyDoFreeBindings(app);
  EXPECT_EQ(app->Bindings, nullptr);
}

TEST_F(GuiTranslations, MergingSharesTablesAndMovesHeldEntries)
{
  XyTranslations *base = Parse("<Btn1Down>: go()");
  XyTranslations *extra = Parse("<Btn1Down>: single()");
  XyWidget *one = Leaf("one", nullptr), *two = Leaf("two", nullptr);
  // Both widgets go through the same two merges in the same order, which gives them equal
  // histories.
  for (XyWidget *w : {one, two}) {
    XyOverrideTranslations(w, base);
    XyAugmentTranslations(w, extra);
  }
  // Equal histories compose through the conversion cache into one table.
  EXPECT_EQ(one->Translations, two->Translations);
  auto *table = (XyTranslations *)one->Translations;
  // Augmenting puts the new tree behind the held one, so base comes first and would win for the
  // button press both describe.
  ASSERT_EQ(table->NumStateTrees, 2);
  EXPECT_EQ(table->StateTrees[0], base->StateTrees[0]);
  EXPECT_EQ(table->StateTrees[1], extra->StateTrees[0]);
  // Augmenting with a held table does nothing; overriding moves it first.
  XyAugmentTranslations(one, extra);
  EXPECT_EQ(one->Translations, table);
  XyOverrideTranslations(one, extra);
  table = (XyTranslations *)one->Translations;
  // Still two trees and not three: extra changed its place and was not added again.
  ASSERT_EQ(table->NumStateTrees, 2);
  EXPECT_EQ(table->StateTrees[0], extra->StateTrees[0]);
  EXPECT_EQ(table->StateTrees[1], base->StateTrees[0]);
  XyWidget_Realize(shell);
  Send(one, Button(ButtonPress, 1, 10));
  // Both tables bind the same press; extra now stands in front, so single runs and go does not.
  EXPECT_EQ(ran, (std::vector<std::string>{"single"}));

  std::string out = Printed([&] { XyOverrideTranslations(one, nullptr); });
  EXPECT_NE(out.find("Table to (un)merge must not be null"), std::string::npos);
}

TEST_F(GuiTranslations, InstalledTablesSelectTheEventsTheyNeed)
{
  // Mask is compared exactly with the table's own mask, but the window's selection need only
  // contain it, as a widget may select further events. A press or a release alone asks for both
  // button masks.
  struct Case {
    const char *Text;
    uint64_t Mask;
  } cases[] = {
    {"<Motion>: go()", PointerMotionMask},
    {"Button1<Motion>: go()", Button1MotionMask},
    {"<Btn1Down>: go()", ButtonPressMask | ButtonReleaseMask},
    {"<Btn1Up>: go()", ButtonPressMask | ButtonReleaseMask},
    {"<Key>a: go()", KeyPressMask},
    {"<EnterWindow>: go()\n<FocusIn>: go()", EnterWindowMask | FocusChangeMask},
  };
  // The parent needs its window first; the leaves are then created and realised one at a time.
  XyWidget_Realize(shell);
  for (const Case &c : cases) {
    XyWidget *w = Leaf(c.Text, c.Text);
    XyWidget_Realize(w);
    EXPECT_EQ(((XyTranslations *)w->Translations)->EventMask, c.Mask) << c.Text;
    XSync(xy->XDisplay, False);
    XWindowAttributes a{};
    // your_event_mask is what the asking client selected, so the question has to go over the
    // toolkit's connection and not the test's.
    XGetWindowAttributes(xy->XDisplay, XyX_Window(w), &a);
    EXPECT_EQ((uint64_t)a.your_event_mask & c.Mask, c.Mask) << c.Text;
    XyWidget_Free(w);
  }
}

TEST_F(GuiTranslations, DoubleClicksHoldWithinTheMultiClickDelay)
{
  XyWidget *w = Leaf("leaf", "<Btn1Down>(2): double()\n<Btn1Down>: single()\n"
                             "<Key>a: go()\n<Motion>: go()");
  XyWidget_Realize(shell);
  // The event times below are chosen around this value, 250 ms in microseconds.
  ASSERT_EQ(xy->MultiClickTime, 250000);
  struct Step {
    int Type;
    int64_t Ms;
  };
  // Clears the log, sends the steps as events of button 1 and returns a copy of what ran.
  auto click = [&](std::initializer_list<Step> steps) {
    ran.clear();
    for (const Step &s : steps)
      Send(w, Button(s.Type, 1, s.Ms));
    return ran;
  };
  // The second press comes 250 ms after the release at the latest.
  EXPECT_EQ(click({{ButtonPress, 1000}, {ButtonRelease, 1050}, {ButtonPress, 1300}}),
            (std::vector<std::string>{"single", "double"}));
  // Leaves the button up before the next sequence, which starts more than three seconds later and
  // so cannot count as a further click.
  Send(w, Button(ButtonRelease, 1, 1310));
  EXPECT_EQ(click({{ButtonPress, 5000}, {ButtonRelease, 5050}, {ButtonPress, 5301}}),
            (std::vector<std::string>{"single", "single"}));
  Send(w, Button(ButtonRelease, 1, 5310));
  // Modifier keys and motion in between do not break the sequence.
  ran.clear();
  Send(w, Button(ButtonPress, 1, 9000));
  Send(w, Button(ButtonRelease, 1, 9050));
  Send(w, Key(KeyPress, XK_Shift_L, 9060));
  XyEvent motion{};
  motion.Type = MotionNotify;
  motion.Display = xy;
  Send(w, motion);
  Send(w, Button(ButtonPress, 1, 9100));
  // The motion event alone would fit the go() entry, yet nothing is logged for it while the double
  // click is under way.
  EXPECT_EQ(ran, (std::vector<std::string>{"single", "double"}));
}

TEST_F(GuiTranslations, HooksRunBeforeEachActionAndMayRemoveThemselves)
{
  XyWidget *w = Leaf("leaf", "<Btn1Down>: go() single()");
  XyWidget_Realize(shell);
  // Declared before the hook that links to it. Both are static, which lets the captureless lambda
  // below name first.
  static XyActionHook second = {nullptr, [](XyWidget *, void *, const char *name, XyEvent *,
                                            char **, uint32_t *) {
                                  ran.push_back(std::string("hook 2 ") + name);
                                }, nullptr};
  static XyActionHook first = {&second, [](XyWidget *w, void *, const char *name, XyEvent *,
                                           char **, uint32_t *) {
                                 ran.push_back(std::string("hook 1 ") + name);
                                 // Unlinking happens while the hooks are being run for go. The
                                 // second hook must still run for that action, and from the next
                                 // action on, single, it runs alone.
                                 w->App->ActionHooks = first.Next; // removes itself
                               }, nullptr};
  app->ActionHooks = &first;
  Send(w, Button(ButtonPress, 1, 10));
  EXPECT_EQ(ran, (std::vector<std::string>{"hook 1 go", "hook 2 go", "class go", "hook 2 single",
                                           "single"}));
  // The hooks are static and outlive the test, so the list is emptied; no hook entry can mix into
  // the calls below.
  app->ActionHooks = nullptr;

  ran.clear();
  char param[] = "p";
  char *params[] = {param};
  // Calling by name finds the panel's class action and an application action without any
  // translation or event.
  XyCallActionFunc(w, "parentOnly", nullptr, params, 1);
  XyCallActionFunc(w, "secondOnly", nullptr, nullptr, 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"parent only p", "second list"}));
  std::string out = Printed([&] { XyCallActionFunc(w, "nothing", nullptr, nullptr, 0); });
  EXPECT_NE(out.find("No action func named \"nothing\" is registered for widget \"leaf\""),
            std::string::npos);
}

TEST_F(GuiTranslations, MappingChangesReachWidgetsThatAskForThem)
{
  XyWidget *w = Leaf("leaf", "<Mapping>: single()");
  XyWidget_Realize(shell);
  // Realising a widget with a Mapping entry must have registered a callback on the display.
  ASSERT_NE(xy->MappingCallbacks, nullptr);
  // The display calls its mapping callbacks with the X event.
  XEvent e{};
  e.xmapping.type = MappingNotify;
  e.xmapping.display = xy->XDisplay;
  e.xmapping.request = MappingKeyboard;
  Printed([&] { XyCallCallbackList(nullptr, xy->MappingCallbacks, &e); });
  EXPECT_EQ(ran, (std::vector<std::string>{"single"}));
  XyWidget_Free(w);
}

} // namespace guitranslations_test
