// Shell classes without an X server: position flags, shell arguments,
// extension records, the structure-event handler driven by hand, pop up
// and pop down, and the shell's geometry manager.
#include <gtest/gtest.h>

#include "toolkit/Fixtures.h"

using namespace xytest;

namespace shell_test {

// Creates shells on a bare XyApp with no display. Shells made through Shell are freed at teardown,
// so a test that frees one itself must also take it out of the list, or it would be freed twice.
class Shells : public testing::Test {
protected:
  XyApp app{};
  std::vector<XyWidget *> shells;

  void TearDown() override
  {
    for (XyWidget *s : shells)
      XyWidget_Free(s);
    // Freeing a shell must also take it out of the application's list, so the count is checked
    // before the arrays go.
    EXPECT_EQ(app.Shells_Count, 0);
    free(app.Shells);
    free(app.DestroyList);
  }
  XyWidget *Shell(XyWidgetClassRec *cls, std::vector<XyArg> args = {})
  {
    XyWidget *s = XyAppShell_New(&app, "shell", "Shell", cls, nullptr, args.data(),
                                 (uint32_t)args.size());
    shells.push_back(s);
    return s;
  }
  // The structure-event handler every shell carries.
  static XyEventHandler *Handler(XyWidget *shell)
  {
    for (XyEventHandler *h = shell->EventTable.Handlers; h; h = h->Next)
      if (h->Mask & 0x20000)
        return h;
    return nullptr;
  }
  // Calls the handler directly with a copy of the event, so changes it makes do not reach the
  // test's own. The shell must have such a handler; StructureEvents asserts that first.
  static void Send(XyWidget *shell, XyEvent event)
  {
    uint8_t go = 1;
    XyEventHandler *h = Handler(shell);
    h->Proc(shell, &event, h->Closure, &go);
  }
};

// ExtensionRecords reads these as totals from 0 and never resets them, so no other test may use
// the two procedures.
int extensionInits = 0, extensionFrees = 0;
void _ExtensionInit(XyWidget *, void *)
{
  extensionInits++;
}
void _ExtensionFree(XyWidget *, void *)
{
  extensionFrees++;
}

} // namespace shell_test

using namespace shell_test;

TEST_F(Shells, PositionGivenUnlessTheDefaultSaysNot)
{
  XyWidget *top = Shell(XyTopLevelShellWidget_class);
  XyWidget *wm = Shell(XyWMShellWidget_class);
  XyWidget *placed = Shell(XyWMShellWidget_class, {{XyN(PositionX), 5}, {XyN(PositionY), 6}});
  // Flag 0x04 stands for a given position and needs both coordinates: Y alone is stored as 6 but
  // leaves the flags at 0x03.
  XyWidget *half = Shell(XyWMShellWidget_class, {{XyN(PositionY), 6}});
  EXPECT_EQ(((XyShellWidget *)top)->Shell.ClientFlags, 0x07);  // vendor default 0 counts
  EXPECT_EQ(((XyShellWidget *)wm)->Shell.ClientFlags, 0x03);
  EXPECT_EQ(wm->X, 0);
  EXPECT_EQ(wm->Y, 0);
  EXPECT_EQ(((XyShellWidget *)placed)->Shell.ClientFlags, 0x07);
  EXPECT_EQ(placed->X, 5);
  EXPECT_EQ(((XyShellWidget *)half)->Shell.ClientFlags, 0x03);
  EXPECT_EQ(half->Y, 6);
  EXPECT_EQ(app.Shells_Count, 4);
  EXPECT_TRUE(XyIsVendorShell(top));
  EXPECT_FALSE(XyIsVendorShell(wm));
  EXPECT_TRUE(XyIsTopLevelShell(top));
  EXPECT_FALSE(XyIsApplicationShell(top));
  // The title falls back to the name; the background to the theme's.
  EXPECT_STREQ(((XyWMShellWidget *)wm)->WM.Title, "shell");
  EXPECT_EQ(wm->BackgroundColor.SharedPtr, &Xy_BackgroundRGBAiColor);
  EXPECT_STREQ(((XyTopLevelShellWidget *)top)->TopLevel.IconName, "shell");
  EXPECT_EQ(((XyVendorShellWidget *)top)->Vendor.WMFunctions, -1);
  EXPECT_EQ(((XyWMShellWidget *)top)->WM.WMHints.Input, 1);
}

TEST_F(Shells, ShellNewMakesTransientOrApplicationShells)
{
  // The last name is a literal from no name table; it is passed over and the shell is built all
  // the same.
  XyArg pairs[] = {{XyN(Title), (uint64_t) "Main"},
                   {XyN(IconPositionY), 50},
                   {XyN(SizeX), 320},
                   {XyN(SizeY), 200},
                   {XyN(Iconized), 1},
                   {"NotAName", 3}};
  // Without a parent the result is an application shell, with one a transient shell. The Title
  // argument replaces the name main, both as object name and as class name.
  XyWidget *main = XyShell_New(&app, "main", nullptr, pairs, 6);
  shells.push_back(main);
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(XyIsApplicationShell(main));
  EXPECT_STREQ(main->Object.Name, "Main");
  EXPECT_STREQ(((XyApplicationShellWidget *)main)->Application.ClassName, "Main");
  XyWMShellPart *wm = &((XyWMShellWidget *)main)->WM;
  EXPECT_EQ(wm->WMHints.IconY, 50);
  EXPECT_EQ(wm->WMHints.IconX, -1);
  EXPECT_EQ(wm->WMHints.InitialState, 3);
  EXPECT_EQ(main->Width, 320u);
  EXPECT_EQ(((XyVendorShellWidget *)main)->Vendor.DeleteResponse, 2);
  EXPECT_EQ(((XyVendorShellWidget *)main)->Vendor.WMDecorations, 0x6E);

  XyArg dialogPairs[] = {{XyN(IconPositionY), (uint64_t)-1}};
  // Not added to the fixture's list: it belongs to main and goes with it, which the count at
  // teardown confirms.
  XyWidget *dialog = XyShell_New(&app, "dialog", main, dialogPairs, 1);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(XyIsTransientShell(dialog));
  EXPECT_EQ(dialog->Parent, main);
  EXPECT_EQ(((XyWMShellWidget *)dialog)->WM.WMHints.IconY, -1);
  EXPECT_EQ(((XyShellWidget *)dialog)->Shell.SaveUnder, 0);  // the argument's 0
  EXPECT_EQ(((XyWMShellWidget *)dialog)->WM.Transient, 1);

  XyShellArgs args;
  _XyShellInitArgs(&args);
  EXPECT_EQ(args.WMDecorations, 0x6E);
  EXPECT_EQ(args.SelfResizePolicyX, 3);
  EXPECT_EQ(args.MappedWhenManaged, 1);
}

TEST_F(Shells, ApplicationShellArgumentsAndChildren)
{
  // Arrays rather than literals, because one is changed below to prove that the shell copied the
  // strings and not just the pointer array.
  char one[] = "ylv", two[] = "-x";
  char *argv[] = {one, two};
  XyWidget *s = Shell(XyApplicationShellWidget_class,
                      {{XyN(ArgC), 2}, {XyN(ArgV), (uint64_t)argv}});
  XyApplicationShellPart *a = &((XyApplicationShellWidget *)s)->Application;
  ASSERT_NE(a->ArgV, argv);
  EXPECT_STREQ(a->ArgV[1], "-x");
  EXPECT_EQ(a->ArgV[2], nullptr);
  one[0] = 'Y';
  EXPECT_STREQ(a->ArgV[0], "ylv");
  XyWidget *rect = nullptr;
  std::string out =
      Printed([&] { rect = XyWidget_WindowlessNew("rect", XyRectObj_class, s, nullptr, 0); });
  EXPECT_NE(out.find("ApplicationShell does not accept RectObj children; ignored"),
            std::string::npos);
  EXPECT_EQ(((XyCompositeWidget *)s)->Composite.NumChildren, 0);
  XyWidget_Free(rect);  // not the shell's child: freed by its maker
}

TEST_F(Shells, ExtensionRecords)
{
  // These class records are locals that the shell's extension records point to, so wm has to be
  // freed within this test and not at teardown.
  XyWMShellExtensionClass root = {nullptr, "Root", 48, 0, _ExtensionInit, _ExtensionFree};
  XyWMShellExtensionClass leaf = {&root, "Leaf", 64, 0, _ExtensionInit, nullptr};
  XyWidget *wm = Shell(XyWMShellWidget_class);
  void *record = XyWMShellExtensionAdd(wm, &leaf);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(((XyWMShellExtensionClass **)record)[3], &leaf);
  // Init runs along the class chain, once for Root and once for Leaf. Free does not: freeing wm
  // later calls only the added Root record's own Free, so that count is 1 and not 2.
  EXPECT_EQ(extensionInits, 2);
  EXPECT_EQ(XyWMShellExtensionByClass(wm, &leaf), record);
  EXPECT_EQ(XyWMShellExtensionByClass(wm, &root), nullptr);
  XyWidget *plain = Shell(XyShellWidget_class);
  EXPECT_EQ(XyWMShellExtensionAdd(plain, &leaf), nullptr);
  EXPECT_EQ(XyWMShellExtensionByClass(plain, &leaf), nullptr);
  // Freed with the shell through its own class's Free (none here).
  XyWMShellExtensionAdd(wm, &root);
  XyWidget_Free(wm);
  // wm was the first shell created, so it is the front entry; left in, teardown would free it
  // again.
  shells.erase(shells.begin());
  EXPECT_EQ(extensionFrees, 1);
}

TEST_F(Shells, StructureEvents)
{
  XyWidget *top = Shell(XyTopLevelShellWidget_class, {{XyN(SizeX), 10}, {XyN(SizeY), 10}});
  XyWidget *child = XyWidget_New("child", &LeafClass, top, nullptr, 0);
  XyWidget_Manage(child);
  ASSERT_NE(Handler(top), nullptr);
  XyShellPart *s = &((XyShellWidget *)top)->Shell;
  // A made-up window number that events must carry to be accepted. It is set back to 0 at the end
  // so that teardown does not treat it as a real window.
  top->WindowRecord->Window = 0x300;

  XyEvent e{};
  e.Type = 22;  // ConfigureNotify from the server, window reparented: position unknown
  // Clearing the flag puts the shell inside a window manager's frame. Server coordinates are then
  // relative to that frame, so 40, 50 is not taken as the shell's position, while the size 300 x
  // 200 is.
  s->ClientFlags &= (uint8_t)~XYSHELL_NOT_REPARENTED;
  e.Configure = {40, 50, 300, 200, 0, 0x300, 0x300};
  Send(top, e);
  EXPECT_EQ(top->Width, 300u);
  EXPECT_EQ(top->X, 0);
  EXPECT_FALSE(s->ClientFlags & XYSHELL_POSITION_KNOWN);
  EXPECT_EQ(child->Width, 300u);  // the child follows
  // Sent by a client: the position stands.
  e.SendEvent = 1;
  std::string out = Printed([&] { Send(top, e); });
  EXPECT_EQ(top->X, 40);
  EXPECT_TRUE(s->ClientFlags & XYSHELL_POSITION_KNOWN);
  EXPECT_EQ(out, "");  // same size: no resize
  e.Configure.Window = 0x301;  // another window
  e.Configure.Width = 5;
  Send(top, e);
  EXPECT_EQ(top->Width, 300u);

  e = {};
  e.Type = 18;  // UnmapNotify
  e.Map.Window = 0x300;
  XyDisplay display{};
  // Both grabs are held by a widget inside the shell that gets unmapped, so the handler has to end
  // them and forget the activating key.
  display.Grabs.Pointer = {nullptr, child, 0, 0, 0, 0, XYGRAB_PASSIVE};
  display.Grabs.Keyboard = {nullptr, child, 0, 0, 0, 0, XYGRAB_PSEUDO_PASSIVE};
  display.Grabs.ActivatingKey = 38;
  // The handler reaches the grabs through the event's display.
  e.Display = &display;
  Send(top, e);
  EXPECT_EQ(((XyTopLevelShellWidget *)top)->TopLevel.Iconized, 1);
  EXPECT_EQ(display.Grabs.Pointer.GrabType, XYGRAB_NONE);
  EXPECT_EQ(display.Grabs.Keyboard.GrabType, XYGRAB_NONE);
  EXPECT_EQ(display.Grabs.ActivatingKey, 0u);
  e.Type = 19;  // MapNotify
  Send(top, e);
  EXPECT_EQ(((XyTopLevelShellWidget *)top)->TopLevel.Iconized, 0);
  e.Map.Window = 0x999;
  e.Type = 18;
  out = Printed([&] { Send(top, e); });
  EXPECT_NE(out.find("Event with wrong XWindow"), std::string::npos);
  EXPECT_EQ(((XyTopLevelShellWidget *)top)->TopLevel.Iconized, 0);

  e = {};
  e.Type = 21;  // ReparentNotify into a frame, then back to the root (0 without a screen)
  // The values are x, y, window and new parent. A frame makes the position unknown; the root as
  // parent makes 7, 8 the true position again.
  e.Reparent = {7, 8, 0x300, 0x5000};
  Send(top, e);
  EXPECT_FALSE(s->ClientFlags & (XYSHELL_POSITION_KNOWN | XYSHELL_NOT_REPARENTED));
  e.Reparent.Parent = 0;
  Send(top, e);
  EXPECT_EQ(s->ClientFlags & 0x03, 0x03);
  EXPECT_EQ(top->X, 7);
  top->WindowRecord->Window = 0;
}

TEST_F(Shells, PopupAndPopdown)
{
  XyWidget *s = Shell(XyOverrideShellWidget_class, {{XyN(SizeX), 10}, {XyN(SizeY), 10}});
  EXPECT_TRUE(XyIsOverrideShell(s));
  XyShellPart *part = &((XyShellWidget *)s)->Shell;
  EXPECT_EQ(part->OverrideRedirect, 1);
  // The bad grab kind is replaced, not refused: the shell still pops up. A second call while
  // popped up leaves the grab kind alone.
  std::string out = Printed([&] { Xy_Popup(s, 5); });
  EXPECT_NE(out.find("Grab kind argument has invalid value; XyGrabNone assumed"),
            std::string::npos);
  EXPECT_EQ(part->PoppedUp, 1);
  EXPECT_EQ(part->GrabKind, XyGrabNone);
  Xy_Popup(s, XyGrabExclusive);  // only raises
  EXPECT_EQ(part->GrabKind, XyGrabNone);
  Xy_Popdown(s);
  EXPECT_EQ(part->PoppedUp, 0);
  Xy_Popdown(s);
  EXPECT_EQ(part->PoppedUp, 0);
  XyWidget *leaf = XyWidget_New("leaf", &LeafClass, s, nullptr, 0);
  out = Printed([&] { Xy_Popdown(leaf); });
  EXPECT_NE(out.find("Xy_Popdown requires a subclass of XyShellWidget_class"), std::string::npos);
}

TEST_F(Shells, StackingPriorityHandler)
{
  XyWidget *s = Shell(XyTopLevelShellWidget_class);
  auto count = [&] {
    int n = 0;
    for (XyEventHandler *h = s->EventTable.Handlers; h; h = h->Next)
      n += (h->Mask & 0x10000) != 0;
    return n;
  };
  // Going from one priority to another must reuse the handler; a second one would do the work
  // twice. Priority 0 removes it.
  XyShell_SetStackingPriority(s, 2);
  EXPECT_EQ(count(), 1);
  XyShell_SetStackingPriority(s, 1);
  EXPECT_EQ(count(), 1);
  XyShell_SetStackingPriority(s, 0);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(XyShell_GetGeometry(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(XyShell_DisplayStatus(s), 0);
}

TEST_F(Shells, ChildRequestsForPositionAreRefused)
{
  // AllowShellResize makes no difference here: with 0 and with 1 the move is refused and the wider
  // child accepted, which takes the shell from 50 to 70.
  for (uint8_t allow : {0, 1}) {
    XyWidget *s = Shell(XyWMShellWidget_class,
                        {{XyN(SizeX), 50}, {XyN(SizeY), 40}, {XyN(AllowShellResize), allow}});
    XyWidget *child = XyWidget_New("child", &LeafClass, s, nullptr, 0);
    child->Managed = 1;
    s->WindowRecord->Window = 0x400;  // realised, without a server
    XyWidgetGeometry request = {XYGEOMETRY_X, 3, 0, 0, 0, 0, nullptr, 0};
    EXPECT_EQ(XyMakeGeometryRequest(child, &request), XyGeometryNO) << (int)allow;
    request = {XYGEOMETRY_WIDTH, 0, 0, 70, 0, 0, nullptr, 0};
    EXPECT_EQ(XyMakeGeometryRequest(child, &request), XyGeometryYES);
    EXPECT_EQ(s->Width, 70u);  // the shell grows with its child
    EXPECT_EQ(child->Width, 70u);
    s->WindowRecord->Window = 0;
  }
}
