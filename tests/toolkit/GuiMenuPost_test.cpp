// Posted menus on the test's server, driven with XTest: posting by press
// and release, dragging, keyboard traversal, activation, the mapping delay
// and the grabs a posted tree holds and gives back.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "toolkit/MenuFixture.h"
#include "toolkit/Private.h"
#include "xy.h"

using namespace xytest;

namespace guimenupost_test {

class GuiMenuPost : public GuiMenuTest {
protected:
  GuiMenuPost() : GuiMenuTest("GuiMenuPost") {}

  // Another client can grab the pointer: no grab of ours is left.
  bool PointerFree()
  {
    Display *other = XOpenDisplay(nullptr);
    if (!other)
      return false;
    const int result = XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask,
                                    GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    XUngrabPointer(other, CurrentTime);
    XCloseDisplay(other);
    return result == GrabSuccess;
  }
  void Key(KeySym keysym)
  {
    PressKey(keysym, true);
    PressKey(keysym, false);
  }
};

TEST_F(GuiMenuPost, ClickOnABarButtonLeavesTheMenuToTheKeyboard)
{
  BuildBar();
  MoveTo(file->Cascade);
  Click();
  EXPECT_TRUE(Up(file));
  EXPECT_TRUE(State()->Active);
  EXPECT_TRUE(State()->Keyboard);
  EXPECT_TRUE(Armed(open)) << "the first item is armed";
  EXPECT_TRUE(Highlighted(file->Cascade));
  EXPECT_FALSE(PointerFree()) << "the posted tree holds the pointer";

  Key(XK_Escape);
  EXPECT_FALSE(Up(file));
  EXPECT_FALSE(State()->Active);
  EXPECT_FALSE(Highlighted(file->Cascade));
  EXPECT_TRUE(PointerFree());
}

// Down and Up wrap and pass over labels and separators; Right opens a
// cascade item's sub-menu and Left closes it again; elsewhere Left and
// Right move along the bar, wrapping.
TEST_F(GuiMenuPost, KeyboardTraversal)
{
  BuildBar();
  MoveTo(file->Cascade);
  Click();
  ASSERT_TRUE(Armed(open));
  struct Step {
    KeySym key;
    XyWidget **armed;       // the item armed (or highlighted) afterwards
  } steps[] = {
      {XK_Down, &save}, {XK_Down, &wrap}, {XK_Down, nullptr}, {XK_Down, &open}, {XK_Up, nullptr},
  };
  for (const Step &s : steps) {
    Key(s.key);
    if (s.armed)
      EXPECT_TRUE(Armed(*s.armed)) << XKeysymToString(s.key);
    else
      EXPECT_TRUE(Highlighted(recent->Cascade)) << "the cascade item is current";
  }
  EXPECT_FALSE(Up(recent)) << "moving onto a cascade item opens nothing";
  Key(XK_Right);
  EXPECT_TRUE(Up(recent));
  EXPECT_TRUE(Armed(first));
  EXPECT_EQ(State()->Level, 2);
  Key(XK_Down);
  EXPECT_TRUE(Armed(second));
  Key(XK_Left);
  EXPECT_FALSE(Up(recent));
  EXPECT_TRUE(Up(file));
  EXPECT_EQ(State()->Level, 1);
  EXPECT_TRUE(Highlighted(recent->Cascade)) << "the parent pane's item stays current";

  // Left from the first bar menu wraps to the last; Right moves on.
  Key(XK_Left);
  EXPECT_FALSE(Up(file));
  EXPECT_TRUE(Up(view));
  EXPECT_TRUE(Armed(zoom));
  Key(XK_Right);
  EXPECT_TRUE(Up(file));
  Key(XK_Right);
  EXPECT_TRUE(Up(edit));
  EXPECT_TRUE(Armed(cut)) << "the label is passed over";
  Key(XK_Down);
  Key(XK_Down);
  EXPECT_TRUE(Armed(cut)) << "wrapped";
  Key(XK_Return);
  EXPECT_EQ(activated, (std::vector<std::string>{"Cut"}));
  EXPECT_EQ(panesDownAtActivation, (std::vector<bool>{true}));
  EXPECT_FALSE(State()->Active);
  EXPECT_TRUE(PointerFree());
}

// Press on a bar button, drag to an item, release: the panes are down when
// the callback runs, and the item is the one the next traversal arms.
TEST_F(GuiMenuPost, DragAndReleaseActivates)
{
  BuildBar();
  MoveTo(file->Cascade);
  PressButton(1, true);
  EXPECT_TRUE(Up(file));
  EXPECT_FALSE(State()->Keyboard);
  MoveTo(open);
  EXPECT_TRUE(Armed(open));
  MoveTo(save);
  EXPECT_FALSE(Armed(open));
  EXPECT_TRUE(Armed(save));
  PressButton(1, false);
  EXPECT_EQ(activated, (std::vector<std::string>{"Save"}));
  EXPECT_EQ(panesDownAtActivation, (std::vector<bool>{true}));
  EXPECT_FALSE(Up(file));
  EXPECT_TRUE(PointerFree());
  EXPECT_EQ(_XyMenu_Part(file->Pane)->LastActive, save);

  MoveTo(file->Cascade);
  Click();
  EXPECT_TRUE(Armed(save)) << "the last activated item is armed first";
  EXPECT_FALSE(Armed(open));

  // A toggle item flips with notification.
  MoveTo(wrap);
  Click();
  EXPECT_EQ(XyToggleButton_GetState(wrap), 1);
  EXPECT_EQ(activated.back(), "Wrap");
  EXPECT_TRUE(PointerFree());
}

// A toggle item armed as the keyboard's current item still shows its own
// state: chosen off, it is armed again when the menu is clicked open, and
// its indicator is drawn unlit, as when the item is not armed.
TEST_F(GuiMenuPost, AnArmedToggleItemShowsItsOwnState)
{
  BuildBar();
  const XyToggleButtonPart *t = &((XyToggleButtonWidget *)wrap)->Toggle;
  // The pixel in the middle of the item's indicator.
  auto indicator = [&] {
    int32_t x = 0, y = 0;
    const Window window = XyX_DrawableWindowAndPosition(wrap, &x, &y);
    return At(window, x + t->IndicatorX + t->IndicatorSizeX / 2,
              y + t->IndicatorY + t->IndicatorSizeY / 2);
  };
  auto clickOpen = [&] {
    MoveTo(file->Cascade);
    Click();
    Drain();
  };
  clickOpen();
  ASSERT_FALSE(Armed(wrap));
  const uint32_t unlit = indicator();
  MoveTo(wrap);
  Click();
  ASSERT_EQ(XyToggleButton_GetState(wrap), 1);

  clickOpen();
  ASSERT_TRUE(Armed(wrap)) << "the last chosen item is armed first";
  const uint32_t lit = indicator();
  EXPECT_NE(lit, unlit);
  MoveTo(wrap);
  Click();
  ASSERT_EQ(XyToggleButton_GetState(wrap), 0);

  clickOpen();
  ASSERT_TRUE(Armed(wrap));
  EXPECT_EQ(indicator(), unlit) << "armed, not set";
  // Moving the pointer with no button held changes nothing.
  MoveTo(wrap);
  Drain();
  EXPECT_TRUE(Armed(wrap));
  EXPECT_EQ(indicator(), unlit);
  Key(XK_Escape);
  EXPECT_TRUE(PointerFree());
}

// While a menu is up for the keyboard, a press on an item arms it, on a
// cascade item opens its sub-menu, on the bar button closes the sub-menus
// and hands the menu back to the pointer.
TEST_F(GuiMenuPost, PressesWhilePosted)
{
  BuildBar();
  MoveTo(file->Cascade);
  Click();
  ASSERT_TRUE(State()->Keyboard);
  MoveTo(save);
  PressButton(1, true);
  EXPECT_TRUE(Armed(save));
  EXPECT_FALSE(Armed(open));
  MoveTo(recent->Cascade);
  EXPECT_FALSE(Armed(save));
  PressButton(1, false);
  EXPECT_TRUE(Up(recent)) << "released on the cascade item";
  MoveTo(file->Cascade);
  PressButton(1, true);
  EXPECT_FALSE(Up(recent));
  EXPECT_TRUE(Up(file));
  EXPECT_FALSE(State()->Keyboard);
  MoveTo(recent->Cascade);
  EXPECT_TRUE(Highlighted(recent->Cascade));
  PressButton(1, false);
  EXPECT_TRUE(Up(recent));
  MoveTo(wrap);
  Click();
  EXPECT_EQ(activated, (std::vector<std::string>{"Wrap"}));
  EXPECT_TRUE(PointerFree());
}

// The rightmost strip of an item with an options sub-button activates it
// with options (reason 2); the rest of it plainly (reason 1).
TEST_F(GuiMenuPost, SubButtonStrip)
{
  root = XyMenuBar_New("bar", box, 0, fonts);
  XyMenuBar *m = XyMenu_New(root, "Tools", 'T', 0, 0);
  XyWidget *item = XyMenu_PushButtonNew(m, "Render", 0, nullptr, nullptr, 1, Record, this);
  XyWidget_Manage(root->Pane);
  Show();
  Drain();
  const int32_t strip = ((XyPushButtonWidget *)item)->PushButton.OptionsWidth;
  ASSERT_GT(strip, 2);
  for (bool sub : {true, false}) {
    MoveTo(m->Cascade);
    PressButton(1, true);
    int32_t x, y;
    Xy_TranslateCoords(item, 0, 0, &x, &y);
    const int32_t at = sub ? (int32_t)item->Width - strip + 1 : (int32_t)item->Width - strip - 1;
    MovePointer(x + at, y + (int)item->Height / 2);
    EXPECT_TRUE(State()->SubButton == sub) << sub;
    PressButton(1, false);
  }
  EXPECT_EQ(reasons, (std::vector<int32_t>{XYCR_ACTIVATE_OPTIONS, XYCR_ACTIVATE}));
  EXPECT_TRUE(PointerFree());
}

// Dragging along the bar switches menus; a release outside everything
// closes all menus and gives the grabs back; motion with no button held
// changes nothing.
TEST_F(GuiMenuPost, DragAlongTheBarAndReleaseOutside)
{
  BuildBar();
  MoveTo(file->Cascade);
  PressButton(1, true);
  MoveTo(edit->Cascade);
  EXPECT_FALSE(Up(file));
  EXPECT_TRUE(Up(edit));
  EXPECT_TRUE(Highlighted(edit->Cascade));
  EXPECT_FALSE(Highlighted(file->Cascade));
  MovePointer(280, 190);
  PressButton(1, false);
  EXPECT_FALSE(Up(edit));
  EXPECT_FALSE(State()->Active);
  EXPECT_TRUE(activated.empty());
  EXPECT_TRUE(PointerFree());

  MoveTo(file->Cascade);
  Click();
  MoveTo(save);
  EXPECT_TRUE(Armed(open)) << "no button held: the keyboard's item stays";
  EXPECT_FALSE(Armed(save));
  MovePointer(280, 190);
  Click();
  EXPECT_FALSE(Up(file));
  EXPECT_TRUE(PointerFree());
}

// The pointer on an item's edge counts as on it: the right edge of a pane
// item is the pane's right edge, one pixel past its window.
TEST_F(GuiMenuPost, EdgesAreOnTheWidget)
{
  BuildBar();
  MoveTo(file->Cascade);
  PressButton(1, true);
  int32_t x, y;
  Xy_TranslateCoords(save, 0, 0, &x, &y);
  MovePointer(x + (int)save->Width, y + 2);
  EXPECT_TRUE(Armed(save));
  Xy_TranslateCoords(file->Pane, 0, 0, &x, &y);
  MovePointer(x + (int)file->Pane->Width + 1, y + 2);
  EXPECT_FALSE(Armed(save)) << "one more pixel is outside";
  MovePointer(280, 190);
  PressButton(1, false);
}

// Held still on a cascade item, its sub-menu opens after the mapping
// delay; moving to a sibling first keeps it shut; without a delay only a
// release opens it. A pending delay goes with an unpost and with its tree.
TEST_F(GuiMenuPost, MappingDelay)
{
  BuildBar();
  auto delayed = [&] {
    MoveTo(file->Cascade);
    PressButton(1, true);
    MoveTo(recent->Cascade);
    return _XyMenu_MappingDelayTimer;
  };
  uint32_t id = delayed();
  XyTimer *timer = FindTimer(id);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->Period, 180000) << "the default 180 ms, in µs";
  EXPECT_FALSE(Up(recent));
  EXPECT_EQ(RunTimer(id), 1);
  EXPECT_TRUE(Up(recent));
  MoveTo(first);
  EXPECT_TRUE(Armed(first));
  PressButton(1, false);
  EXPECT_EQ(activated, (std::vector<std::string>{"First"}));

  id = delayed();
  MoveTo(save);
  RunTimer(id);
  EXPECT_FALSE(Up(recent)) << "the sibling took the highlight";
  MovePointer(280, 190);
  PressButton(1, false);

  id = delayed();
  ASSERT_NE(FindTimer(id), nullptr);
  MovePointer(280, 190);
  PressButton(1, false);
  EXPECT_EQ(FindTimer(id), nullptr) << "unposting removes the pending delay";

  Xy_SetValuesVa(recent->Cascade, XyN(MappingDelay), 0, nullptr);
  id = delayed();
  EXPECT_EQ(FindTimer(id), nullptr);
  EXPECT_FALSE(Up(recent));
  PressButton(1, false);
  EXPECT_TRUE(Up(recent)) << "the release opens it";
  EXPECT_TRUE(State()->Keyboard);
  EXPECT_TRUE(Armed(first));
  Key(XK_Escape);

  Xy_SetValuesVa(recent->Cascade, XyN(MappingDelay), 180, nullptr);
  id = delayed();
  ASSERT_NE(FindTimer(id), nullptr);
  XyMenuBar_Free(root);
  root = nullptr;
  file = edit = view = recent = nullptr;
  EXPECT_EQ(FindTimer(id), nullptr) << "freeing the tree removes the pending delay";
  PressButton(1, false);
  EXPECT_TRUE(PointerFree()) << "the freed tree gave its grabs back";
  XUngrabPointer(xy->XDisplay, CurrentTime);
  XUngrabKeyboard(xy->XDisplay, CurrentTime);
}

void _RecordState(XyWidget *w, void *closure, void *callData)
{
  auto *seen = static_cast<std::vector<std::string> *>(closure);
  seen->push_back(std::string(w->Object.Name) + "=" +
                  std::to_string(((XyToggleButtonCallbackData *)callData)->State));
}

// A release on a toggle of a radio pane sets it and clears the others
// without notifying them; the set one cannot be turned off.
TEST_F(GuiMenuPost, RadioPane)
{
  BuildBar();
  std::vector<std::string> seen;
  XyMenuBar *mode = XyMenu_New(root, "Mode", 'M', XYMENU_RADIO, 0);
  XyWidget *a = XyMenu_ToggleButtonNew(mode, "A", 1, 0, nullptr, nullptr, 0, _RecordState, &seen);
  XyWidget *b = XyMenu_ToggleButtonNew(mode, "B", 0, 0, nullptr, nullptr, 0, _RecordState, &seen);
  Show();
  Drain();
  for (XyWidget *target : {b, b}) {
    MoveTo(mode->Cascade);
    PressButton(1, true);
    MoveTo(target);
    PressButton(1, false);
  }
  EXPECT_EQ(XyToggleButton_GetState(a), 0);
  EXPECT_EQ(XyToggleButton_GetState(b), 1) << "RadioAlwaysOne";
  EXPECT_EQ(seen, (std::vector<std::string>{"B=1", "B=0"}));
  EXPECT_TRUE(PointerFree());
}

// Posting another tree closes the active one's menus first.
TEST_F(GuiMenuPost, ASecondTreeUnpostsTheFirst)
{
  BuildBar();
  XyMenuBar *popup = XyPopupMenu_RNew(box, 0, fonts);
  ASSERT_NE(popup, nullptr);
  XyWidget *item = XyMenu_PushButtonNew(popup, "Item", 0, nullptr, nullptr, 0, Record, this);
  MoveTo(file->Cascade);
  Click();
  ASSERT_TRUE(Up(file));
  XyMenu_PopUp(popup, 120, 100);
  Drain();
  EXPECT_FALSE(Up(file));
  EXPECT_FALSE(State()->Active);
  EXPECT_FALSE(Highlighted(file->Cascade));
  EXPECT_TRUE(Up(popup));
  EXPECT_TRUE(popup->State->Active);
  int32_t x, y;
  Xy_TranslateCoords(popup->Pane, 0, 0, &x, &y);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 100);
  MoveTo(item);
  Click();
  EXPECT_EQ(activated, (std::vector<std::string>{"?"}));
  EXPECT_FALSE(Up(popup));
  EXPECT_TRUE(PointerFree());
  XyMenuBar_Free(popup);
}

// Freeing the active tree forgets it: posting another tree later does not
// reach into it, and events for its widgets are ignored.
TEST_F(GuiMenuPost, FreeingTheActiveTreeForgetsIt)
{
  BuildBar();
  MoveTo(file->Cascade);
  Click();
  ASSERT_TRUE(State()->Active);
  XyWidget *editButton = edit->Cascade;
  XyWidget *fileShell = file->Pane->Parent;
  XyMenuBar_Free(root);
  root = nullptr;
  file = edit = view = recent = nullptr;
  EXPECT_TRUE(PointerFree()) << "the freed tree gave its grabs back";
  EXPECT_FALSE(((XyShellWidget *)fileShell)->Shell.PoppedUp) << "and took its pane down";
  XUngrabPointer(xy->XDisplay, CurrentTime);
  XUngrabKeyboard(xy->XDisplay, CurrentTime);
  Key(XK_Escape);
  MoveTo(editButton);
  Click();
  EXPECT_TRUE(activated.empty());
  XyMenuBar *popup = XyPopupMenu_RNew(box, 0, fonts);
  XyMenu_PushButtonNew(popup, "Item", 0, nullptr, nullptr, 0, nullptr, nullptr);
  XyMenu_PopUp(popup, 50, 50);
  EXPECT_TRUE(popup->State->Active);
  MovePointer(280, 190);
  Click();
  EXPECT_FALSE(Up(popup));
  EXPECT_TRUE(PointerFree());
  XyMenuBar_Free(popup);
}

// A widget of a freed tree keeps its node's address, which a node of a
// newer tree may get: a click on the old widget leaves the newer tree idle.
TEST_F(GuiMenuPost, AStaleWidgetDoesNotReachANewerTreeAtItsOldAddress)
{
  BuildBar();
  XyWidget *editButton = edit->Cascade;
  XyMenuBar_Free(root);
  root = XyMenuBar_New("bar2", box, 0, fonts);
  XyMenuBar *menu = XyMenu_New(root, "Other", 'O', 0, 0);
  XyMenu_PushButtonNew(menu, "Item", 0, nullptr, nullptr, 0, Record, this);
  file = edit = view = recent = nullptr;
  // The address the freed node had, now taken by the newer tree's node.
  ((XyCascadeButtonWidget *)editButton)->Primitive.Base.UserData0 = menu;
  MoveTo(editButton);
  PressButton(1, true);
  EXPECT_FALSE(State()->Active) << "the press posts nothing";
  PressButton(1, false);
  EXPECT_FALSE(State()->Active);
  EXPECT_TRUE(PointerFree());
}

// A tree nested deeper than the posted list holds opens no sub-menu past
// its 16th and records no highlighted cascade past entry 15.
TEST_F(GuiMenuPost, DeepTreesStopAtSixteenPostedMenus)
{
  root = XyMenuBar_New("bar", box, 0, fonts);
  XyMenuBar *node = XyMenu_New(root, "Deep", 'D', 0, 0);
  XyMenuBar *top = node;
  for (int i = 0; i < 20; i++)
    node = XyMenu_New(node, ("Level" + std::to_string(i)).c_str(), 0, 0, 0);
  XyWidget_Manage(root->Pane);
  Show();
  Drain();
  MoveTo(top->Cascade);
  Click();
  for (int i = 0; i < 24; i++)
    Key(XK_Right);
  EXPECT_EQ(State()->PostedCount, (uint32_t)XYMENU_MAX_POSTED);
  EXPECT_EQ(State()->Level, XYMENU_MAX_POSTED);
  Key(XK_Escape);
  EXPECT_EQ(State()->PostedCount, 0u);
  EXPECT_TRUE(PointerFree());
}

} // namespace guimenupost_test
