// Selections between widgets and other X clients: values exchanged with
// xclip and xsel both ways around the INCR chunk limit, a plain Xlib client
// that checks the protocol (chunks, TIMESTAMP, MULTIPLE, transfer
// properties) and misbehaves on purpose (bad pairs, made-up atoms, a huge
// INCR size, no answer), local transfers, time-outs and widgets destroyed
// while their transfers run.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/Fixtures.h"
#include "toolkit/GuiFixture.h"
#include "toolkit/SelectionPrivate.h"
#include "xy/Selection.h"

extern char **environ;

using namespace xytest;

namespace guiselection_test {

// What a requestor's callback received.
struct Received {
  int Count = 0;
  unsigned long Type = 0;
  bool Null = true;
  std::string Value;
  uint64_t Length = 0;
  int32_t Format = 0;
};

void Collect(XyWidget *, void *closure, unsigned long *, unsigned long *type, void *value,
             uint64_t *length, int32_t *format)
{
  auto *r = (Received *)closure;
  r->Count++;
  r->Type = *type;
  r->Null = !value;
  r->Length = *length;
  r->Format = *format;
  r->Value.clear();
  if (value)
    r->Value.assign((const char *)value, *length * _XySelectionItemSize(*format));
  free(value);
}

// The owner: the value it converts for STRING and UTF8_STRING, what was
// given back to its done procedure and how often it lost the selection.
struct Owner {
  std::string Value;
  Atom Utf8 = None;
  int Done = 0, Lost = 0, Converted = 0;
} owner;

uint8_t Convert(XyWidget *, unsigned long *, unsigned long *target, unsigned long *type,
                void **value, uint64_t *length, int32_t *format)
{
  if (*target != XA_STRING && *target != owner.Utf8)
    return 0;
  owner.Converted++;
  *type = *target;
  *value = malloc(owner.Value.size() + 1);
  memcpy(*value, owner.Value.data(), owner.Value.size());
  *length = owner.Value.size();
  *format = 8;
  return 1;
}

void Lose(XyWidget *, unsigned long *)
{
  owner.Lost++;
}

// With a done procedure the values stay the owner's: they are freed here.
std::vector<void *> handedOut;
uint8_t ConvertKept(XyWidget *w, unsigned long *s, unsigned long *t, unsigned long *type,
                    void **value, uint64_t *length, int32_t *format)
{
  uint8_t ok = Convert(w, s, t, type, value, length, format);
  if (ok)
    handedOut.push_back(*value);
  return ok;
}

void Done(XyWidget *, unsigned long *, unsigned long *)
{
  owner.Done++;
  for (void *v : handedOut)
    free(v);
  handedOut.clear();
}

std::string Pattern(size_t n)
{
  std::string s(n, 'a');
  for (size_t i = 0; i < n; i++)
    s[i] = (char)('a' + i % 26);
  return s;
}

class GuiSelection : public GuiAppTest {
protected:
  GuiSelection() : GuiAppTest("selection") {}
  Window raw = 0;

  void SetUp() override
  {
    GuiAppTest::SetUp();
    if (HasFatalFailure())
      return;
    owner = {};
    owner.Utf8 = xy->Atoms[XYATOM_UTF8_STRING];
    raw = XCreateSimpleWindow(display, rootWindow, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, raw, PropertyChangeMask);
    XSync(display, False);
  }
  void TearDown() override
  {
    if (raw)
      XDestroyWindow(display, raw);
    GuiAppTest::TearDown();
  }

  XyWidget *Shell(const char *name)
  {
    XyArg args[] = {{XyN(SizeX), 20}, {XyN(SizeY), 20}};
    XyWidget *s = XyAppShell_New(app, name, "Sel", XyApplicationShellWidget_class, xy, args, 2);
    XyWidget_Realize(s);
    shells.push_back(s);
    return s;
  }
  void Free(XyWidget *s)
  {
    std::erase(shells, s);
    XyWidget_Free(s);
  }
  Atom A(const char *name) { return XInternAtom(display, name, False); }

  // Runs the toolkit's events and timers until `done` or the time is up.
  // The next event of the plain client's window of the type.
  bool Next(int type, XEvent *event, int ms = 4000)
  {
    return Pump([&] { return XCheckTypedWindowEvent(display, raw, type, event) == True; }, ms);
  }
  // A server time, from a property change of the plain client's window.
  Time ServerTime()
  {
    XChangeProperty(display, raw, A("STAMP"), XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent e;
    while (true) {
      XWindowEvent(display, raw, PropertyChangeMask, &e);
      if (e.xproperty.atom == A("STAMP"))
        break;
    }
    XDeleteProperty(display, raw, A("STAMP"));
    XSync(display, False);
    XEvent gone;
    XWindowEvent(display, raw, PropertyChangeMask, &gone);
    return e.xproperty.time;
  }
  // A property of the plain client's window: its type, format and items.
  struct Prop {
    Atom Type = None;
    int Format = 0;
    std::vector<long> Words;
    std::string Bytes;
  };
  Prop Read(Atom property, bool remove)
  {
    Prop p;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    XGetWindowProperty(display, raw, property, 0, 100000000, remove, AnyPropertyType, &p.Type,
                       &p.Format, &items, &after, &data);
    if (data) {
      if (p.Format == 32)
        p.Words.assign((long *)data, (long *)data + items);
      else
        p.Bytes.assign((char *)data, items * (size_t)p.Format / 8);
      XFree(data);
    }
    return p;
  }
  // Asks for the selection as the plain client; the reply's property, and
  // the sizes of the INCR chunks when the value came in chunks.
  Atom Ask(Atom selection, Atom target, Atom property, std::string *value = nullptr,
           std::vector<size_t> *chunks = nullptr)
  {
    XConvertSelection(display, selection, target, property, raw, CurrentTime);
    XFlush(display);
    XEvent e;
    if (!Next(SelectionNotify, &e))
      return None;
    if (e.xselection.property == None || !value)
      return e.xselection.property;
    Prop p = Read(property, true);
    if (p.Type != A("INCR")) {
      *value = p.Bytes;
      return e.xselection.property;
    }
    value->clear();
    while (true) {
      XEvent n;
      if (!Next(PropertyNotify, &n))
        return None;
      if (n.xproperty.atom != property || n.xproperty.state != PropertyNewValue)
        continue;
      Prop chunk = Read(property, true);
      if (chunks)
        chunks->push_back(chunk.Bytes.size());
      if (chunk.Bytes.empty())
        break;
      *value += chunk.Bytes;
    }
    return e.xselection.property;
  }
  Atom Utf8() { return xy->Atoms[XYATOM_UTF8_STRING]; }
};

TEST_F(GuiSelection, ChunkLimitOfABigRequestServer)
{
  EXPECT_EQ(_XyX_SelectionChunkLimit(xy->XDisplay), 262044u);
  EXPECT_EQ(app->SelectionTimeout, 5000);
}

TEST_F(GuiSelection, OtherClientsReadOurValueAroundTheChunkLimit)
{
  XyWidget *s = Shell("owner");
  for (size_t size : {10, 262044, 262045, 600000}) {
    owner.Value = Pattern(size);
    ASSERT_TRUE(XyX_OwnSelection(s, XA_PRIMARY, CurrentTime, Convert, Lose, nullptr));
    {
      Output xclip("xclip -o -selection primary -t UTF8_STRING");
      EXPECT_TRUE(Pump([&] { return xclip.Finished.load(); }, 8000));
      EXPECT_EQ(xclip.Text.size(), size);
      EXPECT_TRUE(xclip.Text == owner.Value) << "xclip, " << size;
    }
    {
      Output xsel("xsel -p -o");
      EXPECT_TRUE(Pump([&] { return xsel.Finished.load(); }, 8000));
      EXPECT_TRUE(xsel.Text == owner.Value) << "xsel, " << size;
    }
  }
  XyX_DisownSelection(s, XA_PRIMARY, CurrentTime);
}

TEST_F(GuiSelection, WeReadOtherClientsValuesAroundTheChunkLimit)
{
  XyWidget *s = Shell("requestor");
  Atom clipboard = A("CLIPBOARD");
  for (size_t size : {10, 262044, 262045, 600000}) {
    std::string text = Pattern(size);
    std::string path = WriteTemp(text);
    for (int program = 0; program < 2; program++) {
      XSetSelectionOwner(display, clipboard, None, CurrentTime);
      XSync(display, False);
      std::unique_ptr<Child> child(
          program == 0
              ? new Child({"xclip", "-selection", "clipboard", "-quiet", "-i"}, path.c_str())
              : new Child({"xsel", "-b", "-n", "-i"}, path.c_str()));
      ASSERT_GT(child->Pid, 0);
      ASSERT_TRUE(Pump([&] { return XGetSelectionOwner(display, clipboard) != None; }));
      Received r;
      XyX_GetSelectionValue(s, clipboard, Utf8(), Collect, &r, CurrentTime);
      ASSERT_TRUE(Pump([&] { return r.Count > 0; }, 8000)) << program << " " << size;
      EXPECT_EQ(r.Count, 1);
      EXPECT_EQ(r.Format, 8);
      EXPECT_EQ(r.Length, size) << (program ? "xsel " : "xclip ") << size;
      EXPECT_TRUE(r.Value == text);
    }
    unlink(path.c_str());
  }
}

TEST_F(GuiSelection, IncrChunksAtTheLimit)
{
  XyWidget *s = Shell("owner");
  ASSERT_TRUE(XyX_OwnSelection(s, XA_PRIMARY, CurrentTime, Convert, Lose, nullptr));
  struct Case {
    size_t size;
    std::vector<size_t> chunks;
  } cases[] = {{262044, {}}, {262045, {262044, 1, 0}}, {524089, {262044, 262044, 1, 0}}};
  for (const Case &c : cases) {
    owner.Value = Pattern(c.size);
    std::string value;
    std::vector<size_t> chunks;
    EXPECT_EQ(Ask(XA_PRIMARY, XA_STRING, A("P"), &value, &chunks), A("P"));
    EXPECT_EQ(chunks, c.chunks) << c.size;
    EXPECT_TRUE(value == owner.Value) << c.size;
  }
}

TEST_F(GuiSelection, TimestampAndMultiple)
{
  XyWidget *s = Shell("owner");
  owner.Value = "multi";
  Time time = ServerTime();
  ASSERT_TRUE(XyX_OwnSelection(s, XA_PRIMARY, time, Convert, Lose, nullptr));

  EXPECT_EQ(Ask(XA_PRIMARY, A("TIMESTAMP"), A("T")), A("T"));
  Prop stamp = Read(A("T"), true);
  EXPECT_EQ(stamp.Type, XA_INTEGER);
  EXPECT_EQ(stamp.Format, 32);
  EXPECT_EQ(stamp.Words, std::vector<long>{(long)time});

  // The second target fails: its pair's target becomes None.
  long pairs[] = {(long)XA_STRING, (long)A("P1"), (long)A("NO_SUCH_TARGET"), (long)A("P2"),
                  (long)Utf8(), (long)A("P3")};
  XChangeProperty(display, raw, A("M"), A("ATOM_PAIR"), 32, PropModeReplace,
                  (unsigned char *)pairs, 6);
  EXPECT_EQ(Ask(XA_PRIMARY, A("MULTIPLE"), A("M")), A("M"));
  Prop back = Read(A("M"), true);
  EXPECT_EQ(back.Type, A("ATOM_PAIR"));
  EXPECT_EQ(back.Words, (std::vector<long>{pairs[0], pairs[1], 0, pairs[3], pairs[4], pairs[5]}));
  EXPECT_EQ(Read(A("P1"), true).Bytes, "multi");
  EXPECT_EQ(Read(A("P3"), true).Bytes, "multi");
  EXPECT_EQ(Read(A("P2"), true).Type, (Atom)None);
}

// A client that writes nonsense into its MULTIPLE request: the request
// fails, a pair with an atom nobody made fails alone, and the program
// lives on.
TEST_F(GuiSelection, HostileMultipleRequests)
{
  XyWidget *s = Shell("owner");
  owner.Value = "ok";
  ASSERT_TRUE(XyX_OwnSelection(s, XA_PRIMARY, CurrentTime, Convert, Lose, nullptr));
  XChangeProperty(display, raw, A("M"), A("ATOM_PAIR"), 8, PropModeReplace,
                  (const unsigned char *)"garbage!", 8);
  EXPECT_EQ(Ask(XA_PRIMARY, A("MULTIPLE"), A("M")), (Atom)None) << "format 8";
  long odd[] = {(long)XA_STRING, (long)A("P1"), (long)XA_STRING};
  XChangeProperty(display, raw, A("M"), A("ATOM_PAIR"), 32, PropModeReplace,
                  (unsigned char *)odd, 3);
  EXPECT_EQ(Ask(XA_PRIMARY, A("MULTIPLE"), A("M")), (Atom)None) << "odd count";

  const long bogus = 0x1FFFFFF0; // an atom no client made
  long pairs[] = {(long)XA_STRING, bogus, (long)XA_STRING, (long)A("P2")};
  XChangeProperty(display, raw, A("M"), A("ATOM_PAIR"), 32, PropModeReplace,
                  (unsigned char *)pairs, 4);
  EXPECT_EQ(Ask(XA_PRIMARY, A("MULTIPLE"), A("M")), A("M"));
  EXPECT_EQ(Read(A("M"), true).Words, (std::vector<long>{0, bogus, (long)XA_STRING, pairs[3]}));
  EXPECT_EQ(Read(A("P2"), true).Bytes, "ok");
  // A request naming a made-up property atom directly (sent as an event:
  // the server itself refuses such a conversion request).
  XSelectionRequestEvent forged = {SelectionRequest, 0, True, display, XyX_Window(s), raw,
                                   XA_PRIMARY, XA_STRING, (Atom)bogus, CurrentTime};
  XSendEvent(display, XyX_Window(s), False, 0, (XEvent *)&forged);
  XEvent reply;
  ASSERT_TRUE(Next(SelectionNotify, &reply));
  EXPECT_EQ(reply.xselection.property, (Atom)None);
  std::string value;
  EXPECT_EQ(Ask(XA_PRIMARY, XA_STRING, A("P"), &value), A("P"));
  EXPECT_EQ(value, "ok");
}

// The plain client owns the selection and answers as the test says.
class GuiSelectionPeer : public GuiSelection {
protected:
  Atom clipboard = 0;
  void SetUp() override
  {
    GuiSelection::SetUp();
    if (HasFatalFailure())
      return;
    clipboard = A("CLIPBOARD");
    XSetSelectionOwner(display, clipboard, raw, CurrentTime);
    XSync(display, False);
  }
  bool Request(XSelectionRequestEvent *request)
  {
    XEvent e;
    if (!Pump([&] { return XCheckTypedEvent(display, SelectionRequest, &e) == True; }))
      return false;
    *request = e.xselectionrequest;
    return true;
  }
  void Reply(const XSelectionRequestEvent &r, Atom property)
  {
    XSelectionEvent n = {SelectionNotify, 0, True, display, r.requestor, r.selection, r.target,
                         property, r.time};
    XSendEvent(display, r.requestor, False, 0, (XEvent *)&n);
    // Synced: the requestor's window can be gone once the toolkit saw the
    // reply (it may end several requests), and the event must reach the
    // server before.
    XSync(display, False);
  }
  // Waits until the requestor deleted the property.
  bool Deleted(const XSelectionRequestEvent &r, Atom property)
  {
    return Pump([&] {
      Atom type = None;
      int format;
      unsigned long items, after;
      unsigned char *data = nullptr;
      XGetWindowProperty(display, r.requestor, property, 0, 0, False, AnyPropertyType, &type,
                         &format, &items, &after, &data);
      if (data)
        XFree(data);
      return type == None;
    });
  }
};

TEST_F(GuiSelectionPeer, HugeIncrAnnouncementIsOnlyAHint)
{
  XyWidget *s = Shell("requestor");
  Received r;
  XyX_GetSelectionValue(s, clipboard, XA_STRING, Collect, &r, CurrentTime);
  XSelectionRequestEvent q;
  ASSERT_TRUE(Request(&q));
  long huge = 0xFFFFFFF0L;
  XChangeProperty(display, q.requestor, q.property, A("INCR"), 32, PropModeReplace,
                  (unsigned char *)&huge, 1);
  Reply(q, q.property);
  ASSERT_TRUE(Deleted(q, q.property));
  for (const char *chunk : {"abc", "de", ""}) {
    XChangeProperty(display, q.requestor, q.property, XA_STRING, 8, PropModeReplace,
                    (const unsigned char *)chunk, (int)strlen(chunk));
    XFlush(display);
    if (*chunk) {
      ASSERT_TRUE(Deleted(q, q.property));
    }
  }
  ASSERT_TRUE(Pump([&] { return r.Count > 0; }));
  EXPECT_EQ(r.Value, "abcde");
  EXPECT_EQ(r.Type, XA_STRING);
}

TEST_F(GuiSelectionPeer, BogusReplyPropertyFailsTheRequest)
{
  XyWidget *s = Shell("requestor");
  Received r;
  XyX_GetSelectionValue(s, clipboard, XA_STRING, Collect, &r, CurrentTime);
  XSelectionRequestEvent q;
  ASSERT_TRUE(Request(&q));
  Reply(q, (Atom)0x1FFFFFF0);
  ASSERT_TRUE(Pump([&] { return r.Count > 0; }));
  EXPECT_TRUE(r.Null);
  EXPECT_EQ(r.Type, (unsigned long)None);
}

// A MULTIPLE reply whose pairs the owner garbled: every target fails; a
// reply with the first target failed and the rest converted delivers
// the failure, then the second value, and drops the third.
TEST_F(GuiSelectionPeer, MultipleReplies)
{
  XyWidget *s = Shell("requestor");
  unsigned long targets[3] = {Utf8(), XA_STRING, A("TEXT")};
  Received got[3];
  void *closures[3] = {&got[0], &got[1], &got[2]};
  XyX_GetSelectionValues(s, clipboard, targets, 3, Collect, closures, CurrentTime, 1);
  XSelectionRequestEvent q;
  ASSERT_TRUE(Request(&q));
  EXPECT_EQ(q.target, A("MULTIPLE"));
  XChangeProperty(display, q.requestor, q.property, XA_STRING, 8, PropModeReplace,
                  (const unsigned char *)"xx", 2);
  Reply(q, q.property);
  ASSERT_TRUE(Pump([&] { return got[2].Count > 0; }));
  for (auto &g : got)
    EXPECT_TRUE(g.Count == 1 && g.Null);

  for (auto &g : got)
    g = {};
  XyX_GetSelectionValues(s, clipboard, targets, 3, Collect, closures, CurrentTime, 1);
  ASSERT_TRUE(Request(&q));
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char *data = nullptr;
  XGetWindowProperty(display, q.requestor, q.property, 0, 100, False, AnyPropertyType, &type,
                     &format, &items, &after, &data);
  ASSERT_EQ(items, 6u);
  auto *pairs = (long *)data;
  for (int i = 1; i < 3; i++)
    XChangeProperty(display, q.requestor, pairs[2 * i + 1], XA_STRING, 8, PropModeReplace,
                    (const unsigned char *)"val", 3);
  pairs[0] = None;
  XChangeProperty(display, q.requestor, q.property, type, 32, PropModeReplace, data, 6);
  XFree(data);
  Reply(q, q.property);
  ASSERT_TRUE(Pump([&] { return got[1].Count > 0; }));
  Pump([] { return false; }, 50);
  EXPECT_TRUE(got[0].Count == 1 && got[0].Null);
  EXPECT_EQ(got[1].Value, "val");
  EXPECT_EQ(got[2].Count, 0);
}

TEST_F(GuiSelectionPeer, TimeOutAndLateReply)
{
  app->SelectionTimeout = 150;
  XyWidget *s = Shell("requestor");
  Received r;
  XyX_GetSelectionValue(s, clipboard, XA_STRING, Collect, &r, CurrentTime);
  XSelectionRequestEvent q;
  ASSERT_TRUE(Request(&q));
  ASSERT_TRUE(Pump([&] { return r.Count > 0; }));
  EXPECT_EQ(r.Type, XYSELECTION_TIMEOUT_TYPE);
  EXPECT_TRUE(r.Null);
  // The late answer is absorbed: its property is deleted, nobody is called.
  XChangeProperty(display, q.requestor, q.property, XA_STRING, 8, PropModeReplace,
                  (const unsigned char *)"late", 4);
  Reply(q, q.property);
  EXPECT_TRUE(Deleted(q, q.property));
  Pump([] { return false; }, 50);
  EXPECT_EQ(r.Count, 1);
  // The property went back to the pool.
  XyX_GetSelectionValue(s, clipboard, XA_STRING, Collect, &r, CurrentTime);
  ASSERT_TRUE(Request(&q));
  EXPECT_EQ(q.property, A("_XT_SELECTION_0"));
  Reply(q, None);
  EXPECT_TRUE(Pump([&] { return r.Count == 2; }));
}

TEST_F(GuiSelectionPeer, TransferPropertiesAreReused)
{
  XyWidget *s = Shell("requestor");
  Received r;
  XSelectionRequestEvent q, q2;
  for (int i = 0; i < 2; i++) {
    XyX_GetSelectionValue(s, clipboard, XA_STRING, Collect, &r, CurrentTime);
    ASSERT_TRUE(Request(&q));
    EXPECT_EQ(q.property, A("_XT_SELECTION_0"));
    Reply(q, None);
    ASSERT_TRUE(Pump([&] { return r.Count == i + 1; }));
  }
  // Overlapping requests differ only by their properties: each takes the
  // reply that names its own, whichever comes first.
  Received first, second;
  XyX_GetSelectionValue(s, clipboard, XA_STRING, Collect, &first, CurrentTime);
  XyX_GetSelectionValue(s, clipboard, XA_STRING, Collect, &second, CurrentTime);
  ASSERT_TRUE(Request(&q));
  ASSERT_TRUE(Request(&q2));
  EXPECT_EQ(q.property, A("_XT_SELECTION_0"));
  EXPECT_EQ(q2.property, A("_XT_SELECTION_1"));
  XChangeProperty(display, q.requestor, q.property, XA_STRING, 8, PropModeReplace,
                  (const unsigned char *)"one", 3);
  XChangeProperty(display, q2.requestor, q2.property, XA_STRING, 8, PropModeReplace,
                  (const unsigned char *)"two", 3);
  Reply(q2, q2.property);
  ASSERT_TRUE(Pump([&] { return second.Count > 0; }));
  EXPECT_EQ(first.Count, 0);
  Reply(q, q.property);
  ASSERT_TRUE(Pump([&] { return first.Count > 0; }));
  Pump([] { return false; }, 50);
  EXPECT_TRUE(first.Count == 1 && first.Value == "one");
  EXPECT_TRUE(second.Count == 1 && second.Value == "two");
}

TEST_F(GuiSelectionPeer, RequestorDestroyedWhileWaiting)
{
  app->SelectionTimeout = 100;
  XyWidget *s = Shell("requestor");
  Received r;
  XyX_GetSelectionValue(s, clipboard, XA_STRING, Collect, &r, CurrentTime);
  XSelectionRequestEvent q;
  ASSERT_TRUE(Request(&q));
  Free(s);
  Pump([] { return false; }, 300);
  EXPECT_EQ(r.Count, 0);
  EXPECT_TRUE(_XySelectionInfos.empty());
}

// An owner destroyed while an INCR transfer runs for it ends the transfer,
// also when it handed the selection to another widget meanwhile.
TEST_F(GuiSelection, OwnerDestroyedDuringIncrTransfer)
{
  app->SelectionTimeout = 100;
  owner.Value = Pattern(300000);
  for (bool handedOn : {false, true}) {
    SCOPED_TRACE(handedOn ? "handed on" : "owning");
    owner.Done = owner.Lost = 0;
    XyWidget *s = Shell("owner");
    ASSERT_TRUE(XyX_OwnSelection(s, XA_PRIMARY, CurrentTime, ConvertKept, Lose, Done));
    XConvertSelection(display, XA_PRIMARY, XA_STRING, A("P"), raw, CurrentTime);
    XEvent e;
    ASSERT_TRUE(Next(SelectionNotify, &e));
    EXPECT_EQ(Read(A("P"), false).Type, A("INCR"));
    if (handedOn) {
      ASSERT_TRUE(XyX_OwnSelection(Shell("next"), XA_PRIMARY, CurrentTime, Convert, Lose,
                                   nullptr));
      EXPECT_EQ(owner.Lost, 1);
      EXPECT_EQ(_XySelectionRequests.size(), 1u) << "the transfer goes on";
    }
    Free(s);
    EXPECT_EQ(owner.Done, 1);
    EXPECT_TRUE(_XySelectionRequests.empty());
    XDeleteProperty(display, raw, A("P"));
    Pump([] { return false; }, 300);
    EXPECT_EQ(owner.Done, 1);
  }
}

TEST_F(GuiSelection, LocalTransfersNeverTouchTheServer)
{
  XyWidget *a = Shell("owner"), *b = Shell("requestor");
  owner.Value = "local";
  ASSERT_TRUE(XyX_OwnSelection(a, XA_PRIMARY, CurrentTime, ConvertKept, Lose, Done));
  XSync(xy->XDisplay, False);
  uint64_t serial = NextRequest(xy->XDisplay);
  Received got[2];
  void *closures[2] = {&got[0], &got[1]};
  int32_t kinds[2] = {XySelectionTargetUTF8_STRING, XySelectionTargetSTRING};
  std::string out = Printed([&] {
    Xy_GetSelectionValues(b, XySelectionPRIMARY, kinds, 2, Collect, closures, CurrentTime);
  });
  EXPECT_EQ(NextRequest(xy->XDisplay), serial);
  EXPECT_NE(out.find("Same app"), std::string::npos);
  EXPECT_EQ(got[0].Value, "local");
  EXPECT_EQ(got[0].Type, Utf8());
  EXPECT_EQ(got[1].Count, 0) << "stops at the first that converts";
  EXPECT_EQ(owner.Done, 1);

  // A failing target: None, a null value, format 8.
  Received none;
  XyX_GetSelectionValue(b, XA_PRIMARY, A("NOPE"), Collect, &none, CurrentTime);
  EXPECT_TRUE(none.Count == 1 && none.Null && none.Type == None && none.Format == 8);
  out = Printed([&] { Xy_GetSelectionValue(b, XySelectionPRIMARY, 9, Collect, &none, 0); });
  EXPECT_NE(out.find("IMPLEMENT ME"), std::string::npos);
}

TEST_F(GuiSelection, OwnershipPassesBetweenWidgets)
{
  XyWidget *a = Shell("a"), *b = Shell("b");
  Time t = ServerTime();
  ASSERT_TRUE(XyX_OwnSelection(a, XA_PRIMARY, t, Convert, Lose, nullptr));
  // Owning again with the same time makes no request.
  XSync(xy->XDisplay, False);
  uint64_t serial = NextRequest(xy->XDisplay);
  ASSERT_TRUE(XyX_OwnSelection(a, XA_PRIMARY, t, Convert, Lose, nullptr));
  EXPECT_EQ(NextRequest(xy->XDisplay), serial);
  // An earlier time disowns nothing.
  XyX_DisownSelection(a, XA_PRIMARY, t - 1);
  EXPECT_EQ(XGetSelectionOwner(display, XA_PRIMARY), XyX_Window(a));
  ASSERT_TRUE(XyX_OwnSelection(b, XA_PRIMARY, t, Convert, Lose, nullptr));
  EXPECT_EQ(owner.Lost, 1);
  Pump([] { return false; }, 50); // the server's SelectionClear for a
  EXPECT_EQ(owner.Lost, 1);
  // Another client takes it: b loses it.
  XSetSelectionOwner(display, XA_PRIMARY, raw, CurrentTime);
  XSync(display, False);
  EXPECT_TRUE(Pump([] { return owner.Lost == 2; }));
  XyWidget *unrealized = XyWidget_New("plain", XyCoreWidget_class, a, nullptr, 0);
  EXPECT_FALSE(XyX_OwnSelection(unrealized, XA_PRIMARY, t, Convert, Lose, nullptr));
}

} // namespace guiselection_test
