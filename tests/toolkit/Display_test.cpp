// The window registry, units, channel tables, the toolkit event record and
// accelerator texts: what needs no X server.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "toolkit/Fixtures.h"
#include "ycore/List.h"

using namespace xytest;

namespace display_test {

// A display record with a registry of its own and widgets whose own
// windows are set by hand.
class Registry : public testing::Test {
protected:
  XyDisplay *display = nullptr;
  Display *fake = (Display *)0x1000; // matched by address only
  std::vector<XyWidget *> widgets;

  void SetUp() override
  {
    // The display record is also entered in the global list Xy_Displays. That is how calls that
    // get only the Display pointer find this table.
    display = XyDisplay_New();
    display->XDisplay = fake;
    display->WindowTable = _XyWindowTable_New();
  }
  void TearDown() override
  {
    // The widgets were made by hand and not by the toolkit's constructors, so they are freed by
    // hand too, the window record before the widget that points to it.
    for (XyWidget *w : widgets) {
      free(w->WindowRecord);
      free(w);
    }
    _XyWindowTable_Free(display->WindowTable);
    // Must happen before the record is freed. Otherwise the global list would keep a dangling
    // entry that a later lookup could follow.
    YLst_PointerRemove((void ***)&Xy_Displays, &Xy_Displays_Count, display);
    free(display);
  }
  // Makes a zeroed widget that has only its own window set. The fixture owns it, and the widgets
  // vector keeps creation order, so a test can find its i-th widget again by index.
  XyWidget *Widget(unsigned long window)
  {
    XyWidget *w = (XyWidget *)calloc(1, sizeof(XyWidget));
    w->WindowRecord = (XyXWindowRecord *)calloc(1, sizeof(XyXWindowRecord));
    w->WindowRecord->Window = window;
    widgets.push_back(w);
    return w;
  }
};

} // namespace display_test

using namespace display_test;

TEST_F(Registry, GrowsAt120WindowsAndFindsThemAll)
{
  XyWindowTable *table = display->WindowTable;
  EXPECT_EQ(table->Mask, 127u);
  EXPECT_EQ(table->Rehash, 125u);
  // Steps of 7 make ids that differ in their low seven bits, because 7 is odd and 120 is below
  // 128. They spread over the first table of 128 slots, which grows to 256 on the way.
  for (unsigned long i = 0; i < 120; i++)
    XyX_DrawableRegister(fake, 0x400001 + i * 7, Widget(0x400001 + i * 7));
  EXPECT_EQ(table->Mask + 1, 256u);
  EXPECT_EQ(table->Rehash, 253u);
  EXPECT_EQ(table->Occupied, 120u);
  // Growing moves the entries to new slots, so all of them are looked up again and not just the
  // latest.
  for (unsigned long i = 0; i < 120; i++)
    EXPECT_EQ(XyX_WindowToWidgetXD(fake, 0x400001 + i * 7), widgets[i]);
  EXPECT_EQ(XyX_WindowToWidget(display, 0x999999), nullptr);
  EXPECT_EQ(XyX_WindowToWidget(display, 0), nullptr);
}

TEST_F(Registry, UnregisteringLeavesAMarkerThatRegisteringReuses)
{
  XyWindowTable *table = display->WindowTable;
  // Windows with the same slot: the second probes past the first.
  XyWidget *a = Widget(0x10), *b = Widget(0x10 + 128);
  // 0x10 is 16, and 0x90 is 144 = 128 + 16, so both have 16 in their low seven bits. The marker
  // left for a has to keep the probe going, or b would become unreachable.
  XyX_DrawableRegister(fake, 0x10, a);
  XyX_DrawableRegister(fake, 0x90, b);
  XyX_DrawableUnregister(fake, 0x10);
  EXPECT_EQ(table->Deleted, 1u);
  EXPECT_EQ(XyX_WindowToWidget(display, 0x10), nullptr);
  EXPECT_EQ(XyX_WindowToWidget(display, 0x90), b);  // found past the marker
  XyX_DrawableRegister(fake, 0x10, a);
  EXPECT_EQ(table->Deleted, 0u);
  EXPECT_EQ(table->Occupied, 2u);
  EXPECT_EQ(XyX_WindowToWidget(display, 0x10), a);
}

TEST_F(Registry, DeletedMarkersAreDroppedBeforeGrowing)
{
  XyWindowTable *table = display->WindowTable;
  // At most one window is registered at a time, yet 200 of them pass through 128 slots. The
  // markers alone would fill the table if they weren't dropped, and the unchanged mask shows that
  // it didn't grow instead.
  for (unsigned long i = 1; i <= 200; i++) {
    XyX_DrawableRegister(fake, i, Widget(i));
    XyX_DrawableUnregister(fake, i);
  }
  EXPECT_EQ(table->Mask, 127u);
  EXPECT_LE(table->Occupied, 103u);
}

TEST_F(Registry, ForeignWindowsArePairs)
{
  XyWidget *w = Widget(0x20);
  XyX_DrawableRegister(fake, 0x20, w);
  XyX_DrawableRegister(fake, 0x77, w);  // a window the widget draws, not its own
  XyX_DrawableRegister(fake, 0x78, w);
  // The widget's own window, the one in its window record, takes a slot of the table. The other
  // two are kept in the Pairs list, so Occupied stays at 1. When the last pair is removed the list
  // is null again.
  EXPECT_EQ(display->WindowTable->Occupied, 1u);
  EXPECT_EQ(XyX_WindowToWidget(display, 0x77), w);
  XyX_DrawableUnregister(fake, 0x77);
  EXPECT_EQ(XyX_WindowToWidget(display, 0x77), nullptr);
  EXPECT_EQ(XyX_WindowToWidget(display, 0x78), w);
  EXPECT_EQ(XyX_WindowToWidget(display, 0x20), w);
  XyX_DrawableUnregister(fake, 0x78);
  EXPECT_EQ(display->WindowTable->Pairs, nullptr);
}

TEST(XyUnits, Conversions)
{
  // P is in pixels per millimetre. 1000 thousandths of an inch are 25.4 mm, at 4 pixels each
  // 101.6, which rounds to 102. From unit 4 to pixels the fraction is cut off instead, so 14.99
  // gives 14. 40 pixels are 10 mm or 393.7 thousandths of an inch, rounded to 394.
  struct Case {
    double P;
    int From;
    int32_t Value;
    int To;
    int32_t Expected;
  } cases[] = {
    {4, 3, 1000, 1, 102},     // 1000 thousandths of an inch at 4 px/mm
    {10, 1, 254, 2, 2540},    // 254 pixels at 10 px/mm
    {4, 4, 1000, 1, 14},      // 14.11 pixels: truncated, not rounded
    {4, 4, 1062, 1, 14},      // 14.99 pixels: still 14
    {4, 2, 1000, 1, 40},
    {4, 1, 40, 3, 394},
    {4, 3, 1000, 4, 7200},
    {4, 4, 7200, 3, 1000},
    {4, 2, 2540, 3, 1000},
    {4, 5, 33, 1, 33},        // no conversion
    {4, 1, 33, 5, 0},         // target above 4
    {4, 2, 33, 0, 0},
    {4, 2, 33, 2, 33},
  };
  for (const Case &c : cases)
    EXPECT_EQ(_XyConvertUnitsAt(c.P, c.From, c.Value, c.To), c.Expected)
        << c.From << " -> " << c.To << " of " << c.Value;
  EXPECT_EQ(Xy_ConvertUnits(nullptr, 1, 1, 10, 2), 0);
  EXPECT_EQ(_XyGetUnitType(), 1);
}

TEST(XyVisualMasks, ShiftsAndChannelTables)
{
  XyVisual v{};
  // A shift moves the top bit of an 8-bit value to the top bit of its mask. 0xFF0000 ends at bit
  // 23, so red moves by 23 - 7 = 16.
  _XVisualMasks(0xFF0000, 0xFF00, 0xFF, &v);
  EXPECT_EQ(v.RedShift, 16);
  EXPECT_EQ(v.GreenShift, 8);
  EXPECT_EQ(v.BlueShift, 0);
  EXPECT_EQ(v.RedTable[0x12] | v.GreenTable[0x34] | v.BlueTable[0x56], 0x123456u);
  // With narrow masks the shift can be negative: 0x1F ends at bit 4, so blue moves by 4 - 7 = -3,
  // which is to the right. Its entry for 8 is therefore 8 >> 3 = 1, and full channels add up to
  // exactly the bits of the three masks.
  _XVisualMasks(0xF800, 0x7E0, 0x1F, &v);
  EXPECT_EQ(v.RedShift, 8);
  EXPECT_EQ(v.GreenShift, 3);
  EXPECT_EQ(v.BlueShift, -3);
  EXPECT_EQ(v.RedTable[255] | v.GreenTable[255] | v.BlueTable[255], 0xFFFFu);
  EXPECT_EQ(v.BlueTable[8], 1u);
  // An empty mask leaves its shift alone.
  v.BlueShift = 5;
  _XVisualMasks(0xFF0000, 0xFF00, 0, &v);
  EXPECT_EQ(v.BlueShift, 5);
  uint64_t table[256];
  // A shift of 32 in either direction has to give 0, even with every mask bit set.
  EXPECT_EQ(YcX_BuildChanelTable8(32, ~0ull, table), 256);
  EXPECT_EQ(table[255], 0u);
  YcX_BuildChanelTable8(-32, ~0ull, table);
  EXPECT_EQ(table[255], 0u);
  YcX_RGBAiToXColor(nullptr, nullptr);
  _XVisualMasks(0xFF0000, 0xFF00, 0xFF, &v);
  YcRGBAiColor c = {0x1234, 70000, -5, 0};
  // Channels have 16 bits and the upper eight are used, so 0x1234 gives 0x12. 70000 is limited to
  // the maximum and gives 0xFF, and the negative blue becomes 0. Alpha has no part in the pixel.
  EXPECT_EQ(YcX_RGBAiToXColor(&v, &c), 0x12FF00u);
}

TEST(XyEventRecord, ConversionByType)
{
  XyEvent e{};
  XEvent x{};
  x.xany.serial = 77;
  x.xany.send_event = True;
  x.type = ButtonPress;
  x.xbutton.time = 5;
  x.xbutton.button = 3;
  x.xbutton.state = 0x1FFF;
  x.xbutton.x = 1;
  x.xbutton.y = 2;
  x.xbutton.x_root = 3;
  x.xbutton.y_root = 4;
  ASSERT_EQ(_XEvent2Event(nullptr, &x, &e), 1);
  EXPECT_EQ(e.Type, (uint32_t)ButtonPress);
  EXPECT_EQ(e.Serial, 77u);
  EXPECT_EQ(e.SendEvent, 1);
  // X counts milliseconds and the event record microseconds, so 5 becomes 5000.
  EXPECT_EQ(e.Button.Time, 5000);
  EXPECT_EQ(e.Button.YRoot, 4);
  // Of the thirteen state bits that are set, the low nine remain.
  EXPECT_EQ(XyX_ModifiersFromEvent(&e), 0x1FFu);
  x.xbutton.time = ~(Time)0;  // found by fuzzing: times are 32-bit
  ASSERT_EQ(_XEvent2Event(nullptr, &x, &e), 1);
  // Only the low 32 bits of the time count, and the product needs 64: 4294967295 * 1000 doesn't
  // fit in 32 bits.
  EXPECT_EQ(e.Button.Time, 0xFFFFFFFFll * 1000);

  x = {};
  x.type = MotionNotify;
  x.xmotion.time = 9;
  x.xmotion.x = 11;
  x.xmotion.y = 12;
  ASSERT_EQ(_XEvent2Event(nullptr, &x, &e), 1);
  // A motion event arrives with a history of one point, the position of the event itself, so code
  // that walks the history needs no special case.
  EXPECT_EQ(e.Motion.HistoryCount, 1u);
  EXPECT_EQ(e.Motion.History[0].X, 11);
  EXPECT_EQ(e.Motion.History[0].Time, 9000);
  EXPECT_EQ(XyX_ModifiersFromEvent(&e), 0u);

  x = {};
  x.type = ClientMessage;
  x.xclient.message_type = 99;
  x.xclient.format = 8;
  for (int i = 0; i < 20; i++)
    x.xclient.data.b[i] = (char)(i * 13 + 1);
  ASSERT_EQ(_XEvent2Event(nullptr, &x, &e), 1);
  EXPECT_EQ(e.Client.MessageType, 99u);
  // The format is 8, yet all five longs are compared. The data is copied whole, whatever the
  // format says.
  EXPECT_EQ(memcmp(e.Client.Data, x.xclient.data.l, 5 * sizeof(long)), 0);

  x = {};
  x.type = ConfigureNotify;
  x.xconfigure = {ConfigureNotify, 0, False, nullptr, 5, 6, 10, 20, 30, 40, 2, 0, False};
  ASSERT_EQ(_XEvent2Event(nullptr, &x, &e), 1);
  EXPECT_EQ(e.Configure.Event, 5u);
  EXPECT_EQ(e.Configure.Window, 6u);
  EXPECT_EQ(e.Configure.Height, 40);
  EXPECT_EQ(e.Configure.BorderWidth, 2);

  x = {};
  x.type = Expose;
  x.xexpose = {Expose, 0, False, nullptr, 1, 10, 20, 30, 40, 3};
  ASSERT_EQ(_XEvent2Event(nullptr, &x, &e), 1);
  EXPECT_EQ(e.Exposure.Count, 3);
  // Rewrites the record in place: the exposure just converted becomes a redraw with the same
  // rectangle. The Exposure fields aren't to be read after this.
  _ExposeEventToRedraw(&x, &e);
  EXPECT_EQ(e.Type, 1u);
  EXPECT_EQ(e.Redraw.Width, 30);
  EXPECT_EQ(e.Display, nullptr);

  x = {};
  x.type = KeyRelease;
  e.Type = KeyRelease;
  EXPECT_EQ(XyX_ModifiersFromEvent(&e), 0u);
  EXPECT_EQ(XyX_ModifiersFromEvent(nullptr), 0u);
}

TEST(XyEventRecord, UnconvertedTypesSayImplementMeOnce)
{
  XyEvent e{};
  XEvent x{};
  // The types without a conversion return 0 and print exactly one line that gives the type's
  // number.
  for (int type : {KeymapNotify, CreateNotify, DestroyNotify, ConfigureRequest, 35}) {
    x.type = type;
    std::string out = Printed([&] { EXPECT_EQ(_XEvent2Event(nullptr, &x, &e), 0); });
    EXPECT_NE(out.find("IMPLEMENT ME"), std::string::npos) << type;
    EXPECT_NE(out.find("PXEvent->type " + std::to_string(type)), std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
  }
  // These two also return 0, but in silence.
  for (int type : {GraphicsExpose, NoExpose}) {
    x.type = type;
    EXPECT_EQ(Printed([&] { EXPECT_EQ(_XEvent2Event(nullptr, &x, &e), 0); }), "");
  }
}

TEST(XyAccelerators, TranslationAndMenuTexts)
{
  // Flags 1, 4 and 8 give Shift, Ctrl and Alt, in that order when combined. In the last row
  // 0x10000041 keeps 0x41 in its low 16 bits, which is the letter A.
  struct Case {
    uint32_t Flags;
    uint64_t Keysym;
    const char *Translation, *Menu;
  } cases[] = {
    {0, 0x61, "<Key>a", "a"},
    {4, 0x73, "Ctrl <Key>s", "Ctrl-s"},
    {1 | 4 | 8, 0xffc2, "Shift Ctrl Alt <Key>F5", "Shift-Ctrl-Alt-F5"},
    {4, 0xff6a, "Ctrl <Key>F1", "Ctrl-F1"},
    {8, 0xffcd, "Alt <Key>F16", "Alt-F16"},
    {1, 0x10000041, "Shift <Key>A", "Shift-A"},  // the low 16 bits name it
  };
  char out[64];
  for (const Case &c : cases) {
    EXPECT_STREQ(XyX_KeyToAccel(c.Keysym, c.Flags, out), c.Translation);
    EXPECT_STREQ(XyX_KeyToAccelText(c.Keysym, c.Flags, out), c.Menu);
  }
  strcpy(out, "old");
  // A key without a name gives null and also empties the buffer, so the old text can't be taken
  // for a result. The F keys in the table end with 0xffcd as F16, and the next keysym, 0xffce, has
  // no menu text.
  EXPECT_EQ(XyX_KeyToAccel(0xffbe, 4, out), nullptr);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(XyX_KeyToAccelText(0xffce, 0, out), nullptr);
}
