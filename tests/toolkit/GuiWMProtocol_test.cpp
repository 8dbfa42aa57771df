// What shells tell the window manager, read back from the server (Xvfb
// runs none): size hints, geometry strings, the ICCCM properties, the
// transient-for rule, the activation and full-screen messages caught on
// the root window; the vendor shell's Motif hints, delete protocol,
// geometry compromise and class predicates; and the virtual key bindings.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "toolkit/Fixtures.h"
#include "toolkit/GuiFixture.h"

using namespace xytest;

namespace guiwmprotocol_test {

// Looks at shells from outside: the toolkit works on its connection xy->XDisplay, while the tests
// read window properties and root messages over a second connection, display, so what they see has
// passed through the server. The toolkit's connection is therefore synced before a read, which the
// Read and NormalHints helpers do themselves. Top makes the main shells, and dialogs are created
// beneath them. The second fixture adds lookups in _XyVirtualBindings, a table shared by the whole
// process that the shells fill and empty, so its tests depend on when shells are created and
// freed.
XyWidgetClassRec PlainClass = {
  .Name = "WMPlain",
  .InstanceSize = sizeof(XyWidget),
  .SuperClass = XyCoreWidget_class,
  .Realize = XyInheritRealize,
};

class GuiWMProtocol : public GuiAppTest {
protected:
  GuiWMProtocol() : GuiAppTest("wmprotocol") {}
  // Makes an unrealised shell of 120 by 80, an application shell unless cls is given. The sizes
  // are appended to the caller's arguments; the expected 120 and 80 in the tests come from here.
  // The shell is also entered in shells.
  XyWidget *Top(std::vector<XyArg> args, XyWidgetClassRec *cls = nullptr)
  {
    args.push_back({XyN(SizeX), 120});
    args.push_back({XyN(SizeY), 80});
    XyWidget *s = XyAppShell_New(app, "top", "Top", cls ? cls : XyApplicationShellWidget_class,
                                 xy, args.data(), (uint32_t)args.size());
    shells.push_back(s);
    return s;
  }
  // Reads up to the length in 32-bit words of a property of any type once
  // the toolkit's requests have arrived: take(format, item count, data).
  template <class Take> void Read(Window w, const char *property, long length, Take take)
  {
    // Requests on two connections have no fixed order. Without this the read could overtake the
    // toolkit's change and return the old value.
    XSync(xy->XDisplay, False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, w, XInternAtom(display, property, False), 0, length, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data) {
      // Runs only when the property has data, so for an absent one the callers keep their empty
      // result. The buffer is freed right after, so take has to copy what it needs.
      take(format, count, data);
      XFree(data);
    }
  }
  std::string Text(Window w, const char *property)
  {
    std::string out;
    Read(w, property, 100000, [&](int format, unsigned long count, unsigned char *data) {
      // The length is counted from the item count, not from a terminator, so null bytes inside the
      // text survive; WM_COMMAND needs that. Seven items of format 8 give 7 * 8 / 8 = 7 bytes.
      out.assign((const char *)data, count * (size_t)format / 8);
    });
    return out;
  }
  std::vector<long> Words(Window w, const char *property)
  {
    std::vector<long> out;
    Read(w, property, 100, [&](int, unsigned long count, unsigned char *data) {
      // Xlib hands out format 32 data as an array of long, also where a long has 64 bits, so the
      // cast must not be to a 32-bit type.
      out.assign((long *)data, (long *)data + count);
    });
    return out;
  }
  XSizeHints NormalHints(XyWidget *s)
  {
    XSync(xy->XDisplay, False);
    XSizeHints h{};
    long supplied = 0;
    EXPECT_TRUE(XGetWMNormalHints(display, XyX_Window(s), &h, &supplied));
    return h;
  }
};

TEST_F(GuiWMProtocol, UnspecifiedSizeHintsBecomeFlagsOnceOneIsGiven)
{
  // Set holds flags that must be present and Clear flags that must be absent. "min" gives a width
  // alone, and the height becomes 1. "max" gives a height alone, and the width becomes the largest
  // int. "inc" gives a width step of 0, and both steps come back as 1.
  struct Case {
    const char *Name;
    std::vector<XyArg> Args;
    long Set, Clear;
    int MinWidth, MinHeight, MaxWidth, MaxHeight, WidthInc;
  } cases[] = {
    {"min", {{XyN(MinSizeX), 100}}, PMinSize, PMaxSize | PResizeInc, 100, 1, 0, 0, 0},
    {"max", {{XyN(MaxSizeY), 200}}, PMaxSize, PMinSize, 0, 0, 0x7FFFFFFF, 200, 0},
    {"inc", {{XyN(SizeIncX), 0}}, PResizeInc, PMinSize, 0, 0, 0, 0, 1},
  };
  for (Case &c : cases) {
    XyWidget *s = Top(c.Args);
    XyWidget_Realize(s);
    XSizeHints h = NormalHints(s);
    EXPECT_EQ(h.flags & c.Set, c.Set) << c.Name;
    EXPECT_EQ(h.flags & c.Clear, 0) << c.Name;
    // Expected in each case, although none of them gives a gravity.
    EXPECT_TRUE(h.flags & PWinGravity) << c.Name;
    // The numbers are compared only for the group a case sets; the zeros in the other columns are
    // fillers.
    if (c.Set & PMinSize) {
      EXPECT_EQ(h.min_width, c.MinWidth);
      EXPECT_EQ(h.min_height, c.MinHeight);
    }
    if (c.Set & PMaxSize) {
      EXPECT_EQ(h.max_width, c.MaxWidth);
      EXPECT_EQ(h.max_height, c.MaxHeight);
    }
    if (c.Set & PResizeInc) {
      EXPECT_EQ(h.width_inc, c.WidthInc);
      EXPECT_EQ(h.height_inc, 1);
    }
  }
}

TEST_F(GuiWMProtocol, GeometryStringsSetUserPositionAndSize)
{
  // "+5+5" has no size, so the shell keeps its 120 by 80 and only the position counts as the
  // user's. "bad" changes nothing, sets neither flag and is the one row that must warn.
  struct Case {
    const char *Geometry;
    long Flags;
    int32_t X, Y;
    uint32_t Width, Height;
    bool Warns;
  } cases[] = {
    {"400x300+10+20", USPosition | USSize, 10, 20, 400, 300, false},
    {"+5+5", USPosition, 5, 5, 120, 80, false},
    {"bad", 0, 0, 0, 120, 80, true},
  };
  for (const Case &c : cases) {
    XyWidget *s = Top({{XyN(Geometry), (uint64_t)c.Geometry}});
    // The geometry string is read while the shell is realised, so the output is captured around
    // that call.
    std::string out = Printed([&] { XyWidget_Realize(s); });
    EXPECT_EQ(out.find("has an invalid geometry specification: \"bad\"") != std::string::npos,
              c.Warns)
        << out;
    EXPECT_EQ(s->X, c.X) << c.Geometry;
    EXPECT_EQ(s->Y, c.Y) << c.Geometry;
    EXPECT_EQ(s->Width, c.Width) << c.Geometry;
    EXPECT_EQ(s->Height, c.Height) << c.Geometry;
    XSizeHints h = NormalHints(s);
    EXPECT_EQ(h.flags & (USPosition | USSize), c.Flags) << c.Geometry;
  }
  // With increments the parser sees the size in steps above the base size.
  XyWidget *s = Top({{XyN(Geometry), (uint64_t) "+0+0"}, {XyN(BaseSizeX), 20},
                     {XyN(SizeIncX), 10}});
  XyWidget_Realize(s);
  // In steps the width is (120 - 20) / 10 = 10, and 20 + 10 * 10 gives 120 again.
  EXPECT_EQ(s->Width, 120u);
}

TEST_F(GuiWMProtocol, PropertiesOfTheShellWindow)
{
  // Writable arrays, as argv elements are plain char pointers, and static so that they stay valid
  // for the shell's whole life.
  static char arg0[] = "ylv", arg1[] = "-x";
  static char *argv[] = {arg0, arg1, nullptr};
  XyWidget *s = Top({{XyN(ArgC), 2}, {XyN(ArgV), (uint64_t)argv},
                     {XyN(WindowRole), (uint64_t) "editor"}, {XyN(Title), (uint64_t) "Title"}});
  XyWidget_Realize(s);
  Window w = XyX_Window(s);
  EXPECT_EQ(Text(w, "WM_NAME"), "Title");
  // Each argument ends in a null byte: 3 + 1 + 2 + 1 = 7. The explicit length is needed because a
  // string built from the literal alone would stop after "ylv".
  EXPECT_EQ(Text(w, "WM_COMMAND"), std::string("ylv\0-x\0", 7));
  EXPECT_EQ(Text(w, "WM_WINDOW_ROLE"), "editor");
  // A shell with no shell above it is its own client leader; the dialog further down names this
  // window instead.
  EXPECT_EQ(Words(w, "WM_CLIENT_LEADER"), (std::vector<long>{(long)w}));
  XClassHint hint{};
  ASSERT_TRUE(XGetClassHint(display, w, &hint));
  EXPECT_STREQ(hint.res_name, "top");
  // XGetClassHint allocates the two strings separately, so each is freed.
  XFree(hint.res_name);
  XFree(hint.res_class);
  Atom *protocols = nullptr;
  int count = 0;
  ASSERT_TRUE(XGetWMProtocols(display, w, &protocols, &count));
  ASSERT_EQ(count, 1);
  EXPECT_EQ(protocols[0], XInternAtom(display, "WM_DELETE_WINDOW", False));
  XFree(protocols);

  // Resources changed later are sent at once.
  Xy_SetValuesVa(s, XyN(Title), (uint64_t) "Other", XyN(WindowRole), (uint64_t) nullptr,
                 XyN(MinSizeX), (uint64_t)50, nullptr);
  EXPECT_EQ(Text(w, "WM_NAME"), "Other");
  // Text returns an empty string for a removed property as well as for an empty one.
  EXPECT_EQ(Text(w, "WM_WINDOW_ROLE"), "");
  EXPECT_EQ(NormalHints(s).min_width, 50);
  Xy_SetValuesVa(s, XyN(ArgC), (uint64_t)0, XyN(ArgV), (uint64_t) nullptr, nullptr);
  EXPECT_EQ(Text(w, "WM_COMMAND"), "");

  // A dialog is transient for the shell it pops up from.
  XyWidget *dialog = XyShell_New(app, "dialog", s, nullptr, 0);
  // The pop-up also realises the dialog, so it has a window to query below.
  Xy_Popup(dialog, XyGrabNone);
  Window transientFor = 0;
  XSync(xy->XDisplay, False);
  ASSERT_TRUE(XGetTransientForHint(display, XyX_Window(dialog), &transientFor));
  EXPECT_EQ(transientFor, w);
  EXPECT_EQ(Words(XyX_Window(dialog), "WM_CLIENT_LEADER"), (std::vector<long>{(long)w}));
}

TEST_F(GuiWMProtocol, WindowGroupWaitsForTheTopMostAncestor)
{
  XyWidget *s = Top({});
  XyWidget *child = XyShell_New(app, "dialog", s, nullptr, 0);
  Xy_SetValuesVa(child, XyN(WindowGroup), (uint64_t)2, nullptr);
  _EvaluateWMHints(child);
  auto *wm = &((XyWMShellWidget *)child)->WM;
  // The group was asked for, but the top shell has no window yet that could be named, so the flag
  // must stay off.
  EXPECT_FALSE(wm->WMHints.Flags & WindowGroupHint);
  XyWidget_Realize(s);
  // Evaluated a second time, now that the shell is realised; the group becomes that shell's
  // window.
  _EvaluateWMHints(child);
  EXPECT_TRUE(wm->WMHints.Flags & WindowGroupHint);
  EXPECT_EQ(wm->WMHints.WindowGroup, XyX_Window(s));
  // An unrealised top-level shell turned iconic starts so.
  XyWidget *top = Top({}, XyTopLevelShellWidget_class);
  Xy_SetValuesVa(top, XyN(Iconized), (uint64_t)1, nullptr);
  // Read from the widget's own record, because an unrealised shell has no window to carry the
  // hint.
  EXPECT_EQ(((XyWMShellWidget *)top)->WM.WMHints.InitialState, IconicState);
}

TEST_F(GuiWMProtocol, ActivationAndFullScreenAreAskedOfTheRootWindow)
{
  XyWidget *s = Top({});
  XyWidget_Realize(s);
  // Requests to a window manager are client messages sent to the root window; this selection lets
  // the test receive them in its place.
  XSelectInput(display, rootWindow, SubstructureNotifyMask);
  // The selection must be in force at the server before the toolkit sends, or the messages would
  // be missed.
  XSync(display, False);
  XyShell_Raise(s);
  XyShell_FullScreenMode(s, 1);
  // The first sync gets the toolkit's messages to the server, the second brings the resulting
  // events into the test's queue. In the other order the queue could still be empty.
  XSync(xy->XDisplay, False);
  XSync(display, False);
  std::vector<XClientMessageEvent> messages;
  while (XPending(display)) {
    XEvent e;
    XNextEvent(display, &e);
    // The selection also reports windows being created, mapped or moved under the root; those are
    // dropped here.
    if (e.type == ClientMessage)
      messages.push_back(e.xclient);
  }
  XSelectInput(display, rootWindow, 0);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].message_type, XInternAtom(display, "_NET_ACTIVE_WINDOW", False));
  EXPECT_EQ(messages[0].window, XyX_Window(s));
  EXPECT_EQ(messages[0].format, 32);
  // In this EWMH message the first word is the source indication, 2 for a pager or direct user
  // action, and the second is a timestamp, here zero.
  EXPECT_EQ(messages[0].data.l[0], 2);
  EXPECT_EQ(messages[0].data.l[1], 0);
  EXPECT_EQ(messages[1].message_type, XInternAtom(display, "_NET_WM_STATE", False));
  // In _NET_WM_STATE the first word is the operation, where 1 adds the state named by the second
  // word.
  EXPECT_EQ(messages[1].data.l[0], 1);
  EXPECT_EQ(messages[1].data.l[1],
            (long)XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
}

TEST_F(GuiWMProtocol, MotifHintsCarryOnlyWhatWasGiven)
{
  XyWidget *s = Top({{XyN(WMDecorations), 6}});
  XyWidget_Realize(s);
  // The words are flags, functions, decorations, input mode and status. The flags value 0x2 marks
  // the decorations alone as valid, so a window manager ignores the -1 in the functions and the
  // input mode.
  EXPECT_EQ(Words(XyX_Window(s), "_MOTIF_WM_HINTS"), (std::vector<long>{0x2, -1, 6, -1, 0}));
  XyWidget *plain = Top({});
  XyWidget_Realize(plain);
  EXPECT_TRUE(Words(XyX_Window(plain), "_MOTIF_WM_HINTS").empty());
}

// Stores the callback's reason in the int that the closure points to.
void NoteWM(XyWidget *, void *closure, void *data)
{
  *(int *)closure = ((XyWMCallbackData *)data)->Reason;
}

TEST_F(GuiWMProtocol, DeleteWindowFollowsTheDeleteResponse)
{
  XyWidget *main = Top({});
  XyWidget_Realize(main);
  // Response 1 takes the dialog down but keeps the widget, 2 leaves it showing, and 0 frees it.
  struct Case {
    uint8_t Response;
    bool PoppedUp, Alive;
  } cases[] = {{1, false, true}, {2, true, true}, {0, false, false}};
  for (const Case &c : cases) {
    XyArg args[] = {{XyN(SizeX), 30}, {XyN(SizeY), 20}};
    XyWidget *dialog = XyShell_New(app, "dialog", main, args, 2);
    Xy_SetValuesVa(dialog, XyN(DeleteResponse), (uint64_t)c.Response, nullptr);
    // The callbacks write to these two locals. The dialog is gone before the end of each turn,
    // freed either by its response or below, so neither pointer outlives its variable.
    int reason = 0;
    bool freed = false;
    XyAddCallback(dialog, XyN(WMCallback), NoteWM, &reason);
    XyAddCallback(dialog, XyN(DestroyCallback),
                  [](XyWidget *, void *closure, void *) { *(bool *)closure = true; }, &freed);
    Xy_Popup(dialog, XyGrabNone);
    CloseByWindowManager(dialog);
    EXPECT_EQ(!freed, c.Alive) << (int)c.Response;
    // The reason is the same in the three cases: the callback runs whatever the response is.
    EXPECT_EQ(reason, 40) << (int)c.Response;
    // After response 0 the pointer is dangling, so the widget may be read and freed only in the
    // cases where it lives on.
    if (c.Alive) {
      EXPECT_EQ(((XyShellWidget *)dialog)->Shell.PoppedUp, c.PoppedUp) << (int)c.Response;
      XyWidget_Free(dialog);
    }
  }
  // The application shell ends the process.
  EXPECT_EXIT(CloseByWindowManager(main), testing::ExitedWithCode(0), "");
}

TEST_F(GuiWMProtocol, ChildrenGetACompromiseTheyCanTakeUp)
{
  XyWidget *s = Top({});
  // The height policy keeps the shell at 80, while the resize permission lets it follow its child
  // in width.
  Xy_SetValuesVa(s, XyN(ResizePolicyY), (uint64_t)0, XyN(AllowShellResize), (uint64_t)1,
                 nullptr);
  XyWidget *child = XyWidget_ManagedNew("child", &PlainClass, s, nullptr, 0);
  XyWidget_Realize(s);
  ASSERT_EQ(child->Width, 120u);
  // Asks for 200 by 300. The width can be had and the height cannot, so the answer is a compromise
  // and not a plain yes or no.
  XyWidgetGeometry request = {XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT, 0, 0, 200, 300, 0, nullptr, 0};
  XyWidgetGeometry reply{};
  EXPECT_EQ(XyMakeGeometryRequest(child, &request), XyGeometryALMOST);
  // The shell may grow in width only: asking for that succeeds.
  request = {XYGEOMETRY_WIDTH | XYGEOMETRY_HEIGHT, 0, 0, 200, 80, 0, nullptr, 0};
  EXPECT_EQ(XyMakeGeometryRequest(child, &request), XyGeometryYES);
  // A granted request has been carried out: the child and the shell around it both have the new
  // width.
  EXPECT_EQ(child->Width, 200u);
  EXPECT_EQ(s->Width, 200u);
  (void)reply;
}

// No shell is realised here: the answers depend on the class alone.
TEST_F(GuiWMProtocol, ClassPredicates)
{
  XyWidget *main = Top({});
  XyWidget *dialog = XyShell_New(app, "dialog", main, nullptr, 0);
  XyWidget *top = XyWidget_New("top", XyTopLevelShellWidget_class, main, nullptr, 0);
  XyWidget *over = XyWidget_New("over", XyOverrideShellWidget_class, main, nullptr, 0);
  XyWidget *plain = XyWidget_New("plain", &PlainClass, over, nullptr, 0);
  // The dialog is a vendor shell and transient but not top-level; the override shell is a shell
  // without the window manager part. A plain widget inside a shell is no shell itself, and null
  // answers 0 to each question.
  struct Case {
    XyWidget *Widget;
    int Shell, WM, Vendor, Transient, TopLevel, Application, Override;
  } cases[] = {
    {main, 1, 1, 1, 0, 1, 1, 0}, {dialog, 1, 1, 1, 1, 0, 0, 0}, {top, 1, 1, 1, 0, 1, 0, 0},
    {over, 1, 0, 0, 0, 0, 0, 1}, {plain, 0, 0, 0, 0, 0, 0, 0},  {nullptr, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    std::string name = c.Widget ? Name(c.Widget) : "null";
    EXPECT_EQ(XyIsShell(c.Widget), c.Shell) << name;
    EXPECT_EQ(XyIsWMShell(c.Widget), c.WM) << name;
    EXPECT_EQ(XyIsVendorShell(c.Widget), c.Vendor) << name;
    EXPECT_EQ(XyIsTransientShell(c.Widget), c.Transient) << name;
    EXPECT_EQ(XyIsTopLevelShell(c.Widget), c.TopLevel) << name;
    EXPECT_EQ(XyIsApplicationShell(c.Widget), c.Application) << name;
    EXPECT_EQ(XyIsOverrideShell(c.Widget), c.Override) << name;
  }
}

// --- virtual bindings ---

class GuiVirtualBindings : public GuiWMProtocol {
protected:
  // Goes from keysym to keycode through the server's key map and then through the toolkit's
  // translator, as a real key press would. The modifiers the translator reports back are dropped.
  uint64_t Translate(uint64_t keysym, uint32_t modifiers)
  {
    uint32_t returned = 0;
    uint64_t out = 0;
    XyTranslateKey(xy, XKeysymToKeycode(xy->XDisplay, keysym), modifiers, &returned, &out);
    return out;
  }
  // Returns the first row for the virtual keysym, or null. The pointer leads into the shared
  // table, so it must not be kept across a reload.
  const XyVirtualBinding *Find(uint64_t virtualKeysym)
  {
    for (uint32_t i = 0; i < _XyVirtualBindings_Count; i++)
      if (_XyVirtualBindings[i].VirtualKeysym == virtualKeysym)
        return &_XyVirtualBindings[i];
    return nullptr;
  }
};

// Virtual keysyms. A translation that yields one of them has gone through a binding, since the
// plain key map gives the key's own keysym.
const uint64_t osfCancel = 0x1004FF69, osfAddMode = 0x1004FF31;

TEST_F(GuiVirtualBindings, TheDefaultTextIsPublishedAndFoundAgain)
{
  // Xvfb's vendor is in no row of the vendor table.
  XyWidget *s = Top({});
  EXPECT_EQ(Text(rootWindow, "_MOTIF_DEFAULT_BINDINGS"), _XyVirtKeys_FallbackBindingString);
  EXPECT_EQ(Translate(XK_Escape, 0), osfCancel);
  // Creating the vendor shell also puts the virtual-key translator in place on the display.
  EXPECT_EQ(xy->KeyTranslator, XyTranslateKey);
  const XyVirtualBinding *addMode = Find(osfAddMode);
  ASSERT_NE(addMode, nullptr);
  EXPECT_EQ(addMode->Modifiers, (uint32_t)ShiftMask);
  uint32_t returned;
  uint64_t shiftedF8 = 0;
  // The expected keysym is asked of the plain translator with Shift held, and not written down as
  // F8, because a key map may give the shifted key another keysym.
  Xy_TranslateKey(xy, XKeysymToKeycode(xy->XDisplay, XK_F8), ShiftMask, &returned, &shiftedF8);
  EXPECT_EQ(addMode->Keysym, shiftedF8);

  // The last vendor shell takes the table; the next one loads it again,
  // now from the property.
  XyWidget_Free(s);
  // The shell has just been freed by hand; its stale pointer must not stay in the fixture's list.
  shells.clear();
  EXPECT_EQ(_XyVirtualBindings_Count, 0u);
  Atom atom = XInternAtom(display, "_MOTIF_DEFAULT_BINDINGS", False);
  const char text[] = "osfCancel:<Key>a";
  // The length leaves out the terminating null, which does not belong to the property's text.
  XChangeProperty(display, rootWindow, atom, XA_STRING, 8, PropModeReplace,
                  (const unsigned char *)text, (int)sizeof text - 1);
  // The new text has to be at the server before the next shell, on the other connection, looks for
  // it.
  XSync(display, False);
  Top({});
  EXPECT_EQ(Translate(XK_a, 0), osfCancel);
  // The replacement text binds osfCancel to the letter a alone, so Escape is an ordinary key
  // again. This shows that the defaults were not mixed in.
  EXPECT_EQ(Translate(XK_Escape, 0), (uint64_t)XK_Escape);
  // A property's text is never written back.
  EXPECT_EQ(Text(rootWindow, "_MOTIF_DEFAULT_BINDINGS"), text);
  EXPECT_EQ(Text(rootWindow, "_MOTIF_BINDINGS"), "");
}

TEST_F(GuiVirtualBindings, BindingFilesAndVendorAliases)
{
  // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
  char dir[] = "/tmp/ylv-bindings-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string folder = dir;
  auto write = [&](const char *name, const std::string &content) {
    FILE *f = fopen((folder + "/" + name).c_str(), "w");
    fputs(content.c_str(), f);
    fclose(f);
  };
  // The second comment line is 601 characters long. It has to be skipped as a whole; a reader that
  // took its tail for a new line would return text.
  write("comments", "! only a comment\n!" + std::string(600, 'x') + "\n");
  write("keys", "! heading\nosfCancel:<Key>b\n");
  std::string vendor = ServerVendor(xy->XDisplay);
  // Four entries: a commented one, another vendor, this vendor with its release number and a file
  // that was not written, and this vendor alone with "keys". The blanks between the columns differ
  // on purpose: one space, two spaces and a tab.
  write("aliases", "! \"" + vendor + "\" commented.out\n\"Nobody\" none\n\"" + vendor + " " +
                       std::to_string(VendorRelease(xy->XDisplay)) + "\"  missing\n\"" + vendor +
                       "\"\tkeys\n");
  char *text = nullptr;
  // A file of comments counts as loaded and gives an empty text, while an absent file returns 0.
  EXPECT_EQ(_VirtKeysLoadFileBindings((folder + "/comments").c_str(), &text), 1);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(_VirtKeysLoadFileBindings((folder + "/none").c_str(), &text), 0);
  free(text);
  // Cleared, so that the next call does not receive the pointer just freed.
  text = nullptr;
  FILE *aliases = fopen((folder + "/aliases").c_str(), "r");
  _ReadVendorBindings(xy->XDisplay, folder.c_str(), aliases, &text);
  fclose(aliases);
  // The text comes from "keys", so the entry with the absent file did not end the search. The
  // heading line is dropped and the line feed of the binding is kept.
  EXPECT_STREQ(text, "osfCancel:<Key>b\n");
  free(text);
  char *path = _OSBuildFileName("/dir", "/abs");
  // An absolute name is used as it stands, without the directory. The result is allocated in
  // either case and freed here.
  EXPECT_STREQ(path, "/abs");
  free(path);
  path = _OSBuildFileName("/dir", "rel");
  EXPECT_STREQ(path, "/dir/rel");
  free(path);
  // The files go first, as rmdir removes only an empty directory.
  for (const char *name : {"comments", "keys", "aliases"})
    unlink((folder + "/" + name).c_str());
  rmdir(dir);
}

TEST_F(GuiVirtualBindings, VendorTextsParseCompletely)
{
  Top({});
  for (const XyFallbackBinding &row : _FallbackBindingStrings) {
    // Keysyms a server does not know (the vendors' own) are skipped.
    std::string out = Printed([&] { _XyVirtKeys_ParseBindings(xy, row.Bindings); });
    // The skipped keysyms must leave a usable table: at least 12 bindings, osfCancel among them,
    // for each vendor.
    EXPECT_GE(_XyVirtualBindings_Count, 12u) << row.Vendor;
    EXPECT_NE(Find(osfCancel), nullptr) << row.Vendor;
  }
  std::string out = Printed([&] { _XyVirtKeys_ParseBindings(xy, "osfCancel:<Key>\nosfUp:<Key>Up"); });
  // The first line names no key and is dropped, while osfUp after it is still read. A count of 1
  // also shows that a parse replaces the previous table, which held at least 12 rows.
  EXPECT_EQ(_XyVirtualBindings_Count, 1u);
}

} // namespace guiwmprotocol_test
