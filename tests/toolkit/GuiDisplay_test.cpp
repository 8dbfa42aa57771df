// Displays, widget windows, realising and shells on the X server. There is
// no window manager under Xvfb: the shell's handler gets synthetic events,
// and windows are checked with XGetWindowAttributes and XQueryTree.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "toolkit/Fixtures.h"
#include "toolkit/GuiFixture.h"

using namespace xytest;

namespace guidisplay_test {

// Names in the order the calls came. It is global, so SetUp empties it before each test.
std::vector<std::string> changes;

// Installed as BoxClass's ChangeManaged. It logs the box and lays nothing out, so a box has no say
// in where its children go.
void _LogChangeManaged(XyWidget *w)
{
  changes.push_back(Name(w));
}

// A windowed composite that logs its ChangeManaged calls.
XyCompositeClassRec BoxClass = {
  .Core = {
    .Name = "Box",
    .InstanceSize = sizeof(XyCompositeWidget),
    .SuperClass = XyCompositeWidget_class,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .Realize = XyInheritRealize,
  },
  .Composite = {
    .GeometryManager = XyInheritGeometryManager,
    .ChangeManaged = _LogChangeManaged,
    .InsertChild = XyInheritInsertChild,
    .DeleteChild = XyInheritDeleteChild,
  },
};

// A Core widget that gets its window through the Core class's Realize.
XyWidgetClassRec PaneClass = {
  .Name = "Pane",
  .InstanceSize = sizeof(XyWidget),
  .SuperClass = XyCoreWidget_class,
  .Realize = XyInheritRealize,
};

// Toolkit calls go out on `xy->XDisplay`, while the checks query the server through `display`.
// That is why the two reading helpers sync the toolkit's connection first.
class GuiToolkit : public GuiAppTest {
protected:
  GuiToolkit() : GuiAppTest("gui") {}
  void SetUp() override
  {
    changes.clear();
    GuiAppTest::SetUp();
  }
  // The shell is also put into `shells`, the fixture's list. `args` is a by-value vector, so the
  // array passed on lives until this helper returns.
  XyWidget *Shell(std::vector<XyArg> args)
  {
    XyWidget *s = XyAppShell_New(app, "shell", "Shell", XyApplicationShellWidget_class, xy,
                                 args.data(), (uint32_t)args.size());
    shells.push_back(s);
    return s;
  }
  // The child is managed as it is created, so under a realised parent it gets its window before
  // this returns. Tests that need to act between creation and managing call XyWidget_New instead.
  XyWidget *Child(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                  std::vector<XyArg> args = {})
  {
    return XyWidget_ManagedNew(name, cls, parent, args.data(), (uint32_t)args.size());
  }
  XWindowAttributes Attributes(XyWidget *w)
  {
    // Requests wait in Xlib's output buffer. XSync sends them and waits until the server has
    // handled them; without it the query could see the state from before the last toolkit call.
    XSync(xy->XDisplay, False);
    XWindowAttributes a{};
    EXPECT_TRUE(XGetWindowAttributes(display, XyX_Window(w), &a));
    return a;
  }
  std::vector<Window> Children(Window window)
  {
    XSync(xy->XDisplay, False);
    return ChildWindows(window);
  }
};

} // namespace guidisplay_test

using namespace guidisplay_test;

TEST_F(GuiToolkit, DisplayVisualAtomsAndSizes)
{
  auto *visual = (XyVisual *)xy->CurrentVisual;
  ASSERT_NE(visual, nullptr);
  EXPECT_EQ(xy->TruecolorVisual, xy->CurrentVisual);
  EXPECT_EQ(visual->Kind, XYVISUAL_TRUECOLOR);
  EXPECT_EQ(visual->Depth, 24);
  EXPECT_EQ(xy->TruecolorDepth, 24);
  EXPECT_EQ(visual->RedMask, 0xFF0000u);
  // The shifts follow from the masks: 0xFF0000 starts at bit 16, so a pixel is red << 16 | green
  // << 8 | blue.
  EXPECT_EQ(visual->RedShift, 16);
  EXPECT_EQ(visual->GreenShift, 8);
  EXPECT_EQ(visual->BlueShift, 0);
  int screen = DefaultScreen(display);
  EXPECT_EQ(visual->Colormap, DefaultColormap(display, screen));
  EXPECT_EQ(((XVisualInfo *)visual->VisualInfo)->visualid,
            XVisualIDFromVisual(DefaultVisual(display, screen)));
  // The order must match the indices of `xy->Atoms`, since the loop compares by position. Passing
  // True to XInternAtom looks an atom up without creating it, so the check cannot bring the atom
  // into being itself.
  const char *names[] = {"WM_LOCALE_NAME", "WM_CLIENT_LEADER", "WM_WINDOW_ROLE", "WM_PROTOCOLS",
                         "WM_DELETE_WINDOW", "CLIPBOARD", "_NET_ACTIVE_WINDOW", "TARGETS",
                         "WIDGET_ID", "COMPOUND_TEXT", "UTF8_STRING", "_NET_WM_STATE",
                         "_NET_WM_STATE_FULLSCREEN"};
  for (int i = 0; i < XYATOM_COUNT; i++)
    EXPECT_EQ(xy->Atoms[i], XInternAtom(display, names[i], True)) << names[i];
  EXPECT_EQ(xy->MultiClickTime, 250000);
  EXPECT_EQ(Xy_DesktopIconSizeX, 85);  // no window manager gives icon sizes
  EXPECT_EQ(Xy_DesktopIconSizeY, 67);
  EXPECT_EQ(Xy_ScreenSize[0], DisplayWidth(display, screen));
  EXPECT_EQ(Xy_ScreenSize[1], DisplayHeight(display, screen));
  EXPECT_EQ(XyX_XDisplayToDisplay(xy->XDisplay), xy);
  EXPECT_EQ(XyX_DisplayToApp(xy->XDisplay), app);
  EXPECT_EQ(XyApp_GetDisplay(app), xy);
  EXPECT_NE(XyX_GetDatabase(xy->XDisplay), (void *)1);

  // The Command modifier is the bit Super_L is bound to, none when it is
  // unbound.
  XModifierKeymap *map = XGetModifierMapping(display);
  // Zero when no key carries Super_L. The loop condition then skips the search: unused slots of
  // the modifier map also hold 0 and would match.
  KeyCode super = XKeysymToKeycode(display, XK_Super_L);
  uint32_t expected = 0;
  // The map is 8 rows of `max_keypermod` keycodes, one row for each modifier bit. A hit in row 6
  // gives 1 << 6 = 0x40; `!expected` keeps the lowest row if the key is bound twice.
  for (int mod = 0; mod < 8 && super; mod++)
    for (int k = 0; k < map->max_keypermod; k++)
      if (map->modifiermap[mod * map->max_keypermod + k] == super && !expected)
        expected = 1u << mod;
  XFreeModifiermap(map);
  EXPECT_EQ(Y_CommandModifierMask, expected);

  // With 1 as the third argument a 24-bit visual is found, with 0 none is. The caller frees the
  // colormap, and does so before the delete because the id is read from the record.
  XyVisual *other = Xy_VisualGet(xy, screen, 1, 24);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Kind, XYVISUAL_TRUECOLOR);
  EXPECT_EQ(other->Depth, 24);
  XFreeColormap(xy->XDisplay, other->Colormap);
  _Y_Delete(&other->Header);
  EXPECT_EQ(Xy_VisualGet(xy, screen, 0, 24), nullptr);

  // A later display keeps the default key translator.
  XyDisplay *second = _XyX_OpenDisplay(app, DisplayString(display), "a", "A", nullptr, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->KeyTranslator, Xy_TranslateKey);
  // The fixture's own display is the first, so this one makes two.
  EXPECT_EQ(app->Displays_Count, 2);
}

TEST_F(GuiToolkit, KeyTranslatorMapsKeysByTheirKeysyms)
{
  struct Case {
    KeySym Key;
    uint64_t Expected;
  } cases[] = {
    {XK_F1, XK_Help},        {XK_Escape, 0x1004FF69}, {XK_Insert, 0x1004FF63},
    {XK_F11, XK_F11},        {XK_F12, XK_F12},        {XK_Delete, 0x1004FFFF},
    {XK_Prior, 0x1004FF41},  {XK_Num_Lock, XK_Num_Lock}, {XK_Scroll_Lock, XK_Scroll_Lock},
    {XK_KP_Divide, XK_KP_Divide}, {XK_a, XK_a},
  };
  for (const Case &c : cases) {
    // A keysym that the server's keyboard layout has on no key gives keycode 0, and the case is
    // skipped.
    KeyCode code = XKeysymToKeycode(display, c.Key);
    if (!code)
      continue;
    // Fresh outputs on each turn, so a call that wrote nothing could not pass on the previous
    // key's result.
    uint32_t used = 0;
    uint64_t keysym = 0;
    _XyTranslateKey(xy, code, 0x4, &used, &keysym);
    EXPECT_EQ(keysym, c.Expected) << XKeysymToString(c.Key);
  }
  uint32_t used = 0;
  uint64_t keysym = 0;
  _XyTranslateKey(xy, XKeysymToKeycode(display, XK_F4), 0x0C, &used, &keysym);
  EXPECT_EQ(used, 0x0Cu);  // the modifiers given
  Xy_TranslateKeycode(xy, XKeysymToKeycode(display, XK_a), ShiftMask, &used, &keysym);
  EXPECT_EQ(keysym, (uint64_t)XK_A);

  // Key events carry the translated keysym and µs times.
  XEvent x{};
  x.type = KeyPress;
  x.xkey.display = xy->XDisplay;
  x.xkey.keycode = XKeysymToKeycode(display, XK_F1);
  x.xkey.time = 12;
  x.xkey.state = ControlMask;
  XyEvent e{};
  // The X time of 12 ms becomes 12 x 1000 = 12000 µs. The return value 1 means that an event was
  // produced.
  ASSERT_EQ(_XEvent2Event(xy, &x, &e), 1);
  EXPECT_EQ(e.Display, xy);
  EXPECT_EQ(e.Key.Time, 12000);
  // Which keysym to expect depends on the translator installed on the display: _XyTranslateKey
  // turns F1 into Help, otherwise F1 stays as it is.
  EXPECT_EQ(e.Key.Keysym, (uint32_t)(xy->KeyTranslator == _XyTranslateKey ? XK_Help : XK_F1));
  EXPECT_EQ(XyX_ModifiersFromEvent(&e), (uint32_t)ControlMask);
  uint64_t lower, upper;
  XyX_ConvertCase(xy, XK_b, &lower, &upper);
  EXPECT_EQ(upper, (uint64_t)XK_B);
}

TEST_F(GuiToolkit, RealiseStacksMapsAndRegisters)
{
  XyWidget *shell = Shell({{XyN(SizeX), 200}, {XyN(SizeY), 100}});
  XyWidget *manager = Child("manager", XyManagerWidget_class, shell);
  // Created first but with the highest priority. X puts a new window above its siblings, so
  // stacking by creation order would leave `low` at the bottom and the check below would fail.
  XyWidget *low = Child("low", XyPrimitiveWidget_class, manager,
                        {{XyN(StackingPriority), 2}, {XyN(SizeX), 20}, {XyN(SizeY), 20}});
  XyWidget *zero = Child("zero", XyPrimitiveWidget_class, manager,
                         {{XyN(StackingPriority), 0}, {XyN(SizeX), 0}, {XyN(SizeY), 0}});
  XyWidget *one = Child("one", XyPrimitiveWidget_class, manager,
                        {{XyN(StackingPriority), 1}, {XyN(SizeX), 20}, {XyN(SizeY), 20}});
  XyWidget *hidden = Child("hidden", XyPrimitiveWidget_class, manager,
                           {{XyN(MappedWhenManaged), 0}, {XyN(SizeX), 20}, {XyN(SizeY), 20}});
  EXPECT_FALSE(XyWidget_Realized(shell));
  // One call on the shell creates the windows of the whole managed tree.
  XyWidget_Realize(shell);
  ASSERT_TRUE(XyWidget_Realized(low));
  EXPECT_TRUE(Xy_IsRealized(low));

  // XQueryTree lists children from bottom to top, so `back()` is the topmost window and a smaller
  // index means lower in the stack.
  std::vector<Window> stack = Children(XyX_Window(manager));
  ASSERT_EQ(stack.size(), 4u);
  EXPECT_EQ(stack.back(), XyX_Window(low));  // priority 2 on top
  auto at = [&](XyWidget *w) { return std::find(stack.begin(), stack.end(), XyX_Window(w)); };
  EXPECT_LT(at(zero), at(one));

  // X rejects windows of zero width or height, so a widget of size 0 by 0 is given a window of 1
  // by 1.
  XWindowAttributes a = Attributes(zero);
  EXPECT_EQ(a.width, 1);
  EXPECT_EQ(a.height, 1);
  EXPECT_EQ(Attributes(shell).map_state, IsViewable);
  EXPECT_EQ(Attributes(one).map_state, IsViewable);
  // With MappedWhenManaged off the window exists but stays unmapped. Switching it on below maps it
  // at once, with no new call to manage the widget.
  EXPECT_EQ(Attributes(hidden).map_state, IsUnmapped);
  EXPECT_EQ(Attributes(manager).width, 200);  // the shell sizes its child
  Xy_SetMappedWhenManaged(hidden, 1);
  EXPECT_EQ(Attributes(hidden).map_state, IsViewable);
  // Unmanaging unmaps the window without destroying it: its attributes can still be read, and
  // managing shows it again.
  XyWidget_Unmanage(one);
  EXPECT_EQ(Attributes(one).map_state, IsUnmapped);
  XyWidget_Manage(one);
  EXPECT_EQ(Attributes(one).map_state, IsViewable);

  for (XyWidget *w : {shell, manager, low, zero, one, hidden})
    EXPECT_EQ(XyX_WindowToWidget(xy, XyX_Window(w)), w) << Name(w);
  EXPECT_EQ(Children(XyX_Window(shell)).size(), 1u);
  EXPECT_NE(XyX_GetGC(low), nullptr);
  EXPECT_EQ(XyX_Colormap(low), DefaultColormap(display, DefaultScreen(display)));
  EXPECT_EQ(XyX_ClosestDrawableAncestorWindow(low), XyX_Window(manager));

  // A widget without a window draws into its parent's, at its offset.
  XyWidget *bare = _XyWidget_NewI(app, "bare", &LeafClass, manager, -1, 0, nullptr, 0);
  Xy_SetGeometry(bare, 10, 20, 5, 5, 0);
  int32_t x = 0, y = 0;
  EXPECT_EQ(XyX_DrawableWindowAndPosition(bare, &x, &y), XyX_Window(manager));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);

  // The ids are saved first, because XyX_Window gives 0 after unrealising. They are needed to show
  // that the server's old ids no longer lead to a widget.
  Window managerWindow = XyX_Window(manager), lowWindow = XyX_Window(low);
  XyWidget_Unrealize(manager);
  EXPECT_EQ(XyX_Window(low), 0u);
  EXPECT_EQ(XyX_WindowToWidget(xy, lowWindow), nullptr);
  EXPECT_EQ(XyX_WindowToWidget(xy, managerWindow), nullptr);
  EXPECT_EQ(Children(XyX_Window(shell)).size(), 0u);
  // Unrealising also takes the widget out of its parent's managed set.
  EXPECT_EQ(manager->Managed, 0);
}

TEST_F(GuiToolkit, ChangeManagedRunsBottomUpAtRealisation)
{
  XyWidget *shell = Shell({{XyN(SizeX), 50}, {XyN(SizeY), 50}});
  XyWidget *outer = Child("outer", &BoxClass.Core, shell, {{XyN(SizeX), 50}, {XyN(SizeY), 50}});
  XyWidget *first = Child("first", &BoxClass.Core, outer, {{XyN(SizeX), 9}, {XyN(SizeY), 9}});
  Child("leaf1", &LeafClass, first, {{XyN(SizeX), 3}, {XyN(SizeY), 3}});
  XyWidget *second = Child("second", &BoxClass.Core, outer, {{XyN(SizeX), 9}, {XyN(SizeY), 9}});
  Child("leaf2", &LeafClass, second, {{XyN(SizeX), 3}, {XyN(SizeY), 3}});
  EXPECT_TRUE(changes.empty());  // nothing is realised yet
  XyWidget_Realize(shell);
  // A box is reported after the boxes inside it, and siblings go from last to first: `second`,
  // `first`, then `outer`. The leaves are not boxes and log nothing.
  EXPECT_EQ(changes, (std::vector<std::string>{"second", "first", "outer"}));
  changes.clear();
  // Created unmanaged so that it can get a size first. Managing it in a realised parent then tells
  // that parent alone; `outer` is not called again.
  XyWidget *late = XyWidget_New("late", &PaneClass, second, nullptr, 0);
  Xy_SetGeometry(late, 0, 0, 2, 2, 0);
  XyWidget_Manage(late);
  EXPECT_EQ(changes, (std::vector<std::string>{"second"}));
  EXPECT_EQ(Attributes(late).map_state, IsViewable);
}

TEST_F(GuiToolkit, WindowAttributesAndZeroSizes)
{
  XyWidget *shell = Shell({{XyN(SizeX), 50}, {XyN(SizeY), 50}});
  XyWidget *leaf = Child("leaf", &LeafClass, shell);
  XyWindowAttributes attributes{};
  // Without the flag no background is set, so the mask holds just the four entries that do not
  // depend on it.
  leaf->WindowRecord->Flags &= (uint8_t)~XYXWINDOW_CLEAR;
  _XyX_ComputeWindowAttributes(leaf, &attributes);
  EXPECT_EQ(attributes.Mask, (unsigned long)(CWEventMask | CWColormap | CWBorderPixel |
                                             CWBitGravity));
  leaf->WindowRecord->Flags |= XYXWINDOW_CLEAR;
  YcRGBAiColor red = {0xFFFF, 0, 0x8000, 0xFFFF};
  XyColor_Set(&leaf->BackgroundColor, &red);
  _XyX_ComputeWindowAttributes(leaf, &attributes);
  EXPECT_TRUE(attributes.Mask & CWBackPixel);
  // The pixel takes the high byte of each 16-bit channel: 0xFFFF, 0 and 0x8000 give FF, 00 and 80.
  EXPECT_EQ(((XSetWindowAttributes *)attributes.Attributes)->background_pixel, 0xFF0080u);
  XyEventHandler_Add(leaf, ButtonPressMask, 0, [](XyWidget *, XyEvent *, void *, uint8_t *) {},
                     nullptr);
  // The mask is gathered from the widget's handlers, so one button handler yields exactly its own
  // mask. The test adds none to the shell, whose exposure bit is there regardless.
  EXPECT_EQ(_XyX_BuildEventMask(leaf), (uint64_t)ButtonPressMask);
  XyWidget *shellWithRedraw = shell;
  EXPECT_TRUE(_XyX_BuildEventMask(shellWithRedraw) & ExposureMask);

  // A zero size is reported and the window gets 1 by 1.
  XyWidget_Realize(shell);
  XyWidget *flat = nullptr;
  // The shell is already realised, so creating the managed child realises it at once and the
  // report appears inside this call.
  std::string out = Printed([&] { flat = Child("flat", &PaneClass, shell); });
  EXPECT_NE(out.find("Widget flat has zero width and/or height"), std::string::npos);
  // Only the window is enlarged. The widget keeps its width of 0.
  EXPECT_EQ(flat->Width, 0u);
  Window w = XyX_Window(flat);
  ASSERT_NE(w, 0u);
  XWindowAttributes a = Attributes(flat);
  EXPECT_EQ(a.width, 1);
  EXPECT_EQ(a.height, 1);
  // Creating it unmanaged makes no window yet; the report comes when it is managed.
  XyWidget *later = XyWidget_New("later", &PaneClass, shell, nullptr, 0);
  out = Printed([&] { XyWidget_Manage(later); });
  EXPECT_NE(out.find("Widget later has zero width and/or height"), std::string::npos);
}

TEST_F(GuiToolkit, ShellsRealisePopUpAndDown)
{
  XyWidget *main = Shell({{XyN(SizeX), 300}, {XyN(SizeY), 200}});
  // Moved before it has a window, so the position has to be carried into the window created by
  // realising.
  XyShell_Move(main, 100, 50);
  XyWidget *inner = Child("inner", &PaneClass, main);
  XyShell_Realize(main);
  ASSERT_NE(XyX_Window(main), 0u);
  EXPECT_EQ(XyShell_DisplayStatus(main), 2);  // viewable
  XWindowAttributes a = Attributes(main);
  EXPECT_EQ(a.x, 100);
  EXPECT_EQ(a.y, 50);
  EXPECT_EQ(a.root, rootWindow);
  Xy_SetGeometry(inner, 10, 20, 30, 30, 1);
  int32_t sx, sy;
  EXPECT_EQ(Xy_TranslateCoords(inner, 0, 0, &sx, &sy), 0);
  // Shell position plus child position plus the child's border: 100 + 10 + 1 = 111, and 50 + 20 +
  // 1 = 71.
  EXPECT_EQ(sx, 111);
  EXPECT_EQ(sy, 71);

  XyArg pairs[] = {{XyN(SizeX), 80}, {XyN(SizeY), 40}};
  XyWidget *dialog = XyShell_New(app, "dialog", main, pairs, 2);
  ASSERT_TRUE(XyIsTransientShell(dialog));
  // Popping up also realises the dialog, which had no window until now. With no window manager to
  // put a frame around it, it stays a direct child of the root.
  Xy_Popup(dialog, XyGrabNone);
  ASSERT_NE(XyX_Window(dialog), 0u);
  XWindowAttributes d = Attributes(dialog);
  EXPECT_EQ(d.map_state, IsViewable);
  EXPECT_EQ(d.width, 80);
  std::vector<Window> top = Children(rootWindow);
  EXPECT_NE(std::find(top.begin(), top.end(), XyX_Window(dialog)), top.end());
  EXPECT_EQ(top.back(), XyX_Window(dialog));  // raised
  Xy_Popdown(dialog);
  EXPECT_EQ(Attributes(dialog).map_state, IsUnmapped);
  EXPECT_EQ(XyShell_DisplayStatus(dialog), 0);

  // Centring over a widget near the right edge stays on the screen.
  Xy_SetGeometry(inner, Xy_ScreenSize[0] - 100 - 20, 10, 30, 30, 0);
  // The shell is at x 100, so `inner` starts at screen width S - 20 and its middle is S - 5. An 80
  // wide dialog centred there would begin at S - 45 and overrun by 35, so it is pulled back to S -
  // 80.
  XyShell_CenterToWidget(dialog, inner);
  EXPECT_EQ(dialog->X, Xy_ScreenSize[0] - 80);
  // One taller than the screen keeps its top on it.
  Xy_SetGeometry(dialog, 0, 0, 80, (uint32_t)Xy_ScreenSize[1] + 100, 0);
  XyShell_CenterToWidget(dialog, inner);
  EXPECT_EQ(dialog->Y, 0);
  Xy_SetGeometry(dialog, dialog->X, 0, 80, 40, 0);
  XSync(xy->XDisplay, False);

  // The server tells the handler of a new size: the shell resizes its child.
  XyEvent e{};
  e.Type = ConfigureNotify;
  e.Display = xy;
  e.Configure = {100, 50, 320, 210, 0, XyX_Window(main), XyX_Window(main)};
  // The handlers are called directly, as the dispatcher would for this event. ConfigureNotify is
  // selected by StructureNotifyMask, so handlers without that bit are passed over.
  for (XyEventHandler *h = main->EventTable.Handlers; h; h = h->Next)
    if (h->Mask & StructureNotifyMask) {
      uint8_t go = 1;
      Printed([&] { h->Proc(main, &e, h->Closure, &go); });
    }
  EXPECT_EQ(inner->Width, 320u);
  EXPECT_EQ(Attributes(inner).width, 320);
  // Created with XyShell_New and not through Shell(), so it is not in `shells` and the test frees
  // it.
  XyWidget_Free(dialog);
}

TEST_F(GuiToolkit, ZeroSizedShellIsReportedAndGetsOnePixel)
{
  // A vendor shell gives itself one pixel quietly; other shells are told.
  XyWidget *main = Shell({});
  std::string out = Printed([&] { XyWidget_Realize(main); });
  EXPECT_EQ(out.find("zero width"), std::string::npos);
  EXPECT_EQ(Attributes(main).width, 1);
  // An override shell is no vendor shell, so this one takes the path that reports.
  XyWidget *s = XyWidget_New("shell", XyOverrideShellWidget_class, main, nullptr, 0);
  out = Printed([&] { XyWidget_Realize(s); });
  EXPECT_NE(out.find("Shell Widget shell has zero width and/or height"), std::string::npos);
  ASSERT_NE(XyX_Window(s), 0u);
  XWindowAttributes a = Attributes(s);
  EXPECT_EQ(a.width, 1);
  EXPECT_EQ(a.height, 1);
}

TEST_F(GuiToolkit, DropShadowsUnderShape)
{
  XyWidget *s = Shell({{XyN(SizeX), 60}, {XyN(SizeY), 40}});
  XyWidget_Realize(s);
  unsigned long bottom = 0, right = 0, bottomMask = 0, rightMask = 0;
  _XyCastShadow(s, 10, 10, 60, 40, &bottom, &right, &bottomMask, &rightMask, 0);
  EXPECT_EQ(bottom, 0u);  // nothing for size 0
  _XyCastShadow(s, 10, 10, 60, 40, &bottom, &right, &bottomMask, &rightMask, 6);
  ASSERT_NE(bottom, 0u);
  ASSERT_NE(right, 0u);
  XSync(xy->XDisplay, False);
  XWindowAttributes b{}, r{};
  XGetWindowAttributes(display, bottom, &b);
  XGetWindowAttributes(display, right, &r);
  // The bottom strip starts one shadow size in: x 10 + 6, y 10 + 40, width 60 - 6. The right strip
  // at x 10 + 60 runs from y 16 for the full 40, so it fills the corner and the two do not
  // overlap.
  EXPECT_EQ(b.x, 16);
  EXPECT_EQ(b.y, 50);
  EXPECT_EQ(b.width, 54);
  EXPECT_EQ(b.height, 6);
  EXPECT_EQ(r.x, 70);
  EXPECT_EQ(r.y, 16);
  EXPECT_EQ(r.width, 6);
  EXPECT_EQ(r.height, 40);
  // Override-redirect keeps a window manager from framing or moving the strips.
  EXPECT_TRUE(b.override_redirect);
  EXPECT_EQ(b.map_state, IsViewable);
  // The caller owns both shadow windows and has to destroy them.
  XDestroyWindow(xy->XDisplay, bottom);
  XDestroyWindow(xy->XDisplay, right);
}

TEST_F(GuiToolkit, UnbufferedPressesKeepTheirOrder)
{
  Display *x = xy->XDisplay;
  Window w = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
  XSelectInput(x, w, ButtonPressMask | KeyPressMask);
  // XSendEvent delivers to clients that selected the given mask on the window, so the window need
  // not be mapped.
  auto send = [&](int type, unsigned button) {
    XEvent e{};
    e.type = type;
    e.xany.window = w;
    e.xbutton.button = button;
    XSendEvent(x, w, False, type == ButtonPress ? ButtonPressMask : KeyPressMask, &e);
  };
  send(ButtonPress, 1);
  send(ButtonPress, 3);
  send(KeyPress, 0);
  send(ButtonPress, 2);
  send(ButtonPress, 1);
  // Waits until the sent events have come back into the queue. False keeps them there; True would
  // discard them.
  XSync(x, False);
  // Both presses of button 1 are taken out and counted. The other presses, 3 and 2, keep their
  // order but end up before the key press that was sent between them.
  EXPECT_EQ(XyX_UnbufferButtonEvents(x, w, 1), 2);
  std::vector<std::pair<int, unsigned>> left;
  while (XPending(x)) {
    XEvent e;
    XNextEvent(x, &e);
    // In a key event the button field overlaps the keycode, so 0 is stored for anything that is
    // not a press.
    left.push_back({e.type, e.type == ButtonPress ? e.xbutton.button : 0});
  }
  EXPECT_EQ(left, (std::vector<std::pair<int, unsigned>>{
                      {ButtonPress, 3}, {ButtonPress, 2}, {KeyPress, 0}}));
  EXPECT_EQ(XyX_UnbufferButtonEvents(x, w, 1), 0);
  XDestroyWindow(x, w);
}
