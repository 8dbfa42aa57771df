/*
 * Exercises the application object: creating and freeing it, closing its displays, adding action
 * tables, choosing a display's language and reporting a failed allocation. Dispatch is imitated by
 * setting DispatchLevel by hand, so that a test can see work being put off and then finished by
 * _XyApps_Free or _XyApp_CloseMarkedDisplays. The exit hook appends to the shared list exited, so
 * a test clears that list before it frees anything.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "toolkit/Fixtures.h"

using namespace xytest;

namespace app_test {

std::vector<XyApp *> exited;
void Exited(XyApp *app)
{
  exited.push_back(app);
}

void ActionA(XyWidget *, XyEvent *, char **, uint32_t *) {}
void ActionB(XyWidget *, XyEvent *, char **, uint32_t *) {}
void ActionC(XyWidget *, XyEvent *, char **, uint32_t *) {}

// Answers the closure only while the current language is empty and null otherwise, so one function
// covers both the taken and the ignored answer.
const char *Language(XyDisplay *, const char *current, void *closure)
{
  return *current ? nullptr : (const char *)closure;
}

} // namespace app_test

using namespace app_test;

class XyAppRecord : public AppTest {};

TEST(XyApplication, NewAndFree)
{
  int64_t before = Xy_Apps_Count;
  XyApp *app = XyApp_New("YOLVANE-3D");
  ASSERT_NE(app, nullptr);
  EXPECT_STREQ(app->Name, "YOLVANE-3D");
  EXPECT_EQ(app->Flags, XYAPP_RUNNING);
  EXPECT_EQ(app->SelectionTimeout, 5000);
  EXPECT_NE(app->ConverterTable, nullptr);
  EXPECT_EQ(app->Process, &_Xy_Process);
  EXPECT_EQ(XyApp_GetDisplay(app), nullptr);
  EXPECT_EQ(Xy_Apps_Count, before + 1);
  // A converter registered process-wide reaches this and later applications.
  XySetTypeConverter("String", "Later", XyCvtStringToInt, nullptr, 0, XyCacheAll, nullptr);
  XyApp *second = XyApp_New("second");
  for (XyApp *a : {app, second}) {
    XyTypeConverter *c = ConverterFor(a, "String", "Later");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Flags, XYCONVERTER_NEW_STYLE | XYCONVERTER_GLOBAL);
  }
  exited.clear();
  app->ExitHook = Exited;
  XyApp_Free(app);
  XyApp_Free(second);
  // Only app had an exit hook, so second leaves no entry.
  EXPECT_EQ(exited, std::vector<XyApp *>{app});
  EXPECT_EQ(Xy_Apps_Count, before);
  XyApp_Free(nullptr);
}

// Freed while an event is dispatched, an application waits for the
// dispatch to unwind.
TEST_F(XyAppRecord, FreeDuringDispatchIsDeferred)
{
  XyApp *other = XyApp_New("other");
  exited.clear();
  other->ExitHook = Exited;
  other->DispatchLevel = 1;
  XyApp_Free(other);
  EXPECT_TRUE(other->Flags & XYAPP_BEING_FREED);
  // A second free of a waiting application must not queue it twice; the single entry in exited at
  // the end shows this.
  XyApp_Free(other);
  _XyApps_Free();
  EXPECT_TRUE(exited.empty());
  other->DispatchLevel = 0;
  _XyApps_Free();
  EXPECT_EQ(exited, std::vector<XyApp *>{other});
}

TEST_F(XyAppRecord, DisplaysClosedDuringDispatchAreOnlyMarked)
{
  int64_t displays = Xy_Displays_Count;
  app->DispatchLevel = 2;
  XyApp_CloseDisplays(app);
  // The display leaves the application's list at once, but the process-wide count drops only when
  // the marked displays are really closed.
  EXPECT_EQ(app->Displays_Count, 0);
  ASSERT_EQ(app->DisplaysToClose_Count, 1);
  EXPECT_TRUE(display->Flags & XYDISPLAY_CLOSING);
  EXPECT_EQ(Xy_Displays_Count, displays);
  app->DispatchLevel = 0;
  _XyApp_CloseMarkedDisplays(app);
  EXPECT_EQ(app->DisplaysToClose_Count, 0);
  EXPECT_EQ(Xy_Displays_Count, displays - 1);
}

TEST_F(XyAppRecord, ActionsAreSortedStablyByQuark)
{
  XrmQuark q1 = _XyStringToQuark("appTestActionFirst");
  XrmQuark q2 = _XyStringToQuark("appTestActionSecond");
  ASSERT_LT(q1, q2);
  XyAction actions[] = {
    {"appTestActionSecond", ActionA}, {"appTestActionFirst", ActionB},
    {"appTestActionSecond", ActionC},
  };
  // Sorting by quark gives B, A, C: the First entry moves to the front, and the two Second entries
  // keep their order A before C.
  XyApp_AddActions(app, actions, 3);
  XyApp_AddActions(app, nullptr, 0);
  auto *list = (XyActionList *)app->ActionLists;
  ASSERT_NE(list, nullptr);
  // The newest table heads the list, and an empty one still gets a node, so the three actions are
  // one step further on.
  EXPECT_EQ(list->Count, 0);
  list = list->Next;
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count, 3);
  EXPECT_EQ(list->Table[0].Quark, q1);
  EXPECT_EQ(list->Table[0].Proc, ActionB);
  EXPECT_EQ(list->Table[1].Proc, ActionA);
  EXPECT_EQ(list->Table[2].Proc, ActionC);
}

TEST_F(XyAppRecord, Language)
{
  const char *saved = getenv("LANG");
  // Copied because setenv and unsetenv may invalidate the pointer from getenv.
  std::string keep = saved ? saved : "";
  unsetenv("LANG");
  _XyGetLanguage(display);
  EXPECT_EQ(display->Language, nullptr);
  setenv("LANG", "de_CH.UTF-8", 1);
  _XyGetLanguage(display);
  EXPECT_STREQ(display->Language, "de_CH.UTF-8");
  free(display->Language);
  display->Language = nullptr;
  app->LanguageProc = Language;
  app->LanguageClosure = (void *)"fr";
  // LANG is still set here, yet the procedure sees an empty current language and its answer "fr"
  // is taken.
  _XyGetLanguage(display);
  EXPECT_STREQ(display->Language, "fr");
  _XyGetLanguage(display);  // a null answer keeps the language
  EXPECT_STREQ(display->Language, "fr");
  if (saved)
    setenv("LANG", keep.c_str(), 1);
  else
    unsetenv("LANG");
}

TEST(XyApplication, AllocErrorReport)
{
  std::string said = Printed([] { _XyAllocError(nullptr); });
  EXPECT_NE(said.find("at _XyAllocError() Basics:"), std::string::npos) << said;
  EXPECT_NE(said.find("Cannot perform local memory allocation"), std::string::npos) << said;
}
