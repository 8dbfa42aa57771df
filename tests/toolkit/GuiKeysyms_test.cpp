// Keysym tables, the key cache and key translation: the server's keyboard
// (checked against Xlib's own translation) and keyboards made by hand in
// the display record.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <array>
#include <set>

#include "toolkit/Fixtures.h"
#include "toolkit/GuiFixture.h"

using namespace xytest;

namespace guikeysyms_test {

using Row = std::array<uint64_t, 4>;

// Runs key translation on the record of a live display and lets a test put a small hand-made
// keysym table in its place. Install() swaps the table, Translate() asks the installed translator,
// and Context() exposes the cache behind it, so a test can both read and alter a slot. A test that
// never calls Install() works on the server's own keyboard.
class GuiKeysyms : public GuiAppTest {
protected:
  GuiKeysyms() : GuiAppTest("keys") {}
  void SetUp() override
  {
    GuiAppTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // next line would run on a display that may not have been opened.
    if (HasFatalFailure())
      return;
    Xy_KeyTranslatorSet(xy, Xy_TranslateKey);
  }
  void TearDown() override
  {
    // The pointer is global and a test sets it to an array on its own stack, so it is cleared
    // before the base class shuts the display down and before the next test runs.
    _XyVirtualBindings = nullptr;
    _XyVirtualBindings_Count = 0;
    GuiAppTest::TearDown();
  }
  // A keyboard of the rows, key codes from 8, `per` columns each.
  void Install(int per, const std::vector<Row> &rows)
  {
    // The table changes hands through malloc and free: this call releases whatever is there, which
    // may be null when no table has been built yet.
    free(xy->Keysyms);
    xy->Keysyms = (uint64_t *)malloc(rows.size() * (size_t)per * sizeof(uint64_t));
    // Rows lie one after another, so a keysym sits at (key code - 8) * per + column. With four
    // columns, key code 11 and column 2 give 3 * 4 + 2 = 14. Entries of a row beyond `per` are
    // dropped.
    for (size_t r = 0; r < rows.size(); r++)
      for (int c = 0; c < per; c++)
        xy->Keysyms[r * (size_t)per + (size_t)c] = rows[r][(size_t)c];
    xy->MinKeycode = 8;
    // The upper bound is inclusive: six rows cover the key codes 8 to 13, and 14 is already
    // outside.
    xy->MaxKeycode = 8 + (int32_t)rows.size() - 1;
    xy->KeysymsPerKeycode = per;
    Xy_KeyTranslatorSet(xy, Xy_TranslateKey);  // empties the cache
  }
  // Both results start at zero, so a translator that leaves them alone reads as "no keysym". The
  // modifiers it looked at are handed on when the caller asks for them.
  uint64_t Translate(uint32_t keycode, uint32_t modifiers, uint32_t *returned = nullptr)
  {
    uint32_t r = 0;
    uint64_t keysym = 0;
    Xy_TranslateKeycode(xy, keycode, modifiers, &r, &keysym);
    if (returned)
      *returned = r;
    return keysym;
  }
  XyKeyContext *Context() { return (XyKeyContext *)xy->TMContext; }
};

} // namespace guikeysyms_test

using namespace guikeysyms_test;

TEST_F(GuiKeysyms, TheDefaultTranslatorPicksColumns)
{
  Install(4, {
                 {XK_a, XK_A, 0, 0},                    // 8
                 {XK_b, 0, 0, 0},                       // 9: one column
                 {XK_KP_End, XK_KP_1, 0, 0},            // 10: keypad
                 {XK_e, XK_E, XK_eacute, XK_Eacute},    // 11: mode switch group
                 {XK_1, XK_exclam, 0, 0},               // 12
                 {XK_VoidSymbol, 0, 0, 0},              // 13
             });
  // With these masks Mod2 reaches the second keypad column and Mod5 the third and fourth columns:
  // key 11 under Mod5 and Shift gives column 3, XK_Eacute.
  xy->NumLockMask = Mod2Mask;
  xy->ModeSwitchMask = Mod5Mask;
  const uint64_t caps = XK_Caps_Lock, shiftLock = XK_Shift_Lock;
  // LockMeaning is part of each case because the same Lock bit acts differently. On the keypad key
  // with NumLock on, a Shift_Lock meaning works like Shift and turns XK_KP_1 back into XK_KP_End,
  // while Caps_Lock leaves XK_KP_1.
  struct Case {
    uint32_t Keycode, Modifiers;
    uint64_t LockMeaning, Keysym;
  } cases[] = {
    {8, 0, caps, XK_a},
    {8, ShiftMask, caps, XK_A},
    {8, LockMask, caps, XK_A},
    {8, LockMask | ShiftMask, caps, XK_A},
    {8, LockMask, shiftLock, XK_A},
    {8, LockMask, 0, XK_a},                 // a Lock key that means nothing
    {9, 0, caps, XK_b},
    {9, ShiftMask, caps, XK_B},
    {10, 0, caps, XK_KP_End},
    {10, Mod2Mask, caps, XK_KP_1},
    {10, Mod2Mask | ShiftMask, caps, XK_KP_End},
    {10, Mod2Mask | LockMask, shiftLock, XK_KP_End},
    {10, Mod2Mask | LockMask, caps, XK_KP_1},
    {11, Mod5Mask, caps, XK_eacute},
    {11, Mod5Mask | ShiftMask, caps, XK_Eacute},
    {12, LockMask, caps, XK_1},             // Caps_Lock leaves keys without case
    {12, LockMask | ShiftMask, caps, XK_exclam},
    {13, 0, caps, 0},                       // VoidSymbol
    {7, 0, caps, 0},                        // outside the range
    {14, 0, caps, 0},
  };
  for (const Case &c : cases) {
    xy->LockMeaning = c.LockMeaning;
    uint32_t returned = 0;
    EXPECT_EQ(Translate(c.Keycode, c.Modifiers, &returned), c.Keysym)
        << c.Keycode << " " << c.Modifiers << " " << c.LockMeaning;
    // The returned mask names the modifiers the translator takes into account, not those held down
    // or those that changed the result, so it is the same for every case, even for key codes
    // outside the range.
    EXPECT_EQ(returned, (uint32_t)(ShiftMask | LockMask | Mod2Mask | Mod5Mask));
  }

  // Key codes of a keysym, lower and upper case of one-column keys included.
  uint8_t *codes = nullptr;
  uint32_t count = 0;
  // The list is allocated for the caller, who frees it. XK_B is found on key 9 although that row
  // holds just XK_b.
  Xy_KeysymToKeycodeList(xy, XK_B, &codes, &count);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(codes[0], 9);
  free(codes);
  Xy_KeysymToKeycodeList(xy, XK_Eacute, &codes, &count);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(codes[0], 11);
  free(codes);
  // `codes` still holds the freed pointer here, so the null below shows that a search without a
  // result writes its outputs as well.
  Xy_KeysymToKeycodeList(xy, XK_z, &codes, &count);
  EXPECT_EQ(codes, nullptr);
  EXPECT_EQ(count, 0u);
}

TEST_F(GuiKeysyms, StandardMasksAndVirtualKeys)
{
  // Read as X modifier bits, 0x3 is Shift and Lock, and 0xFE is everything but Shift. In these
  // rows Shift's bit is missing where the key has neither case nor a keysym in the second or
  // fourth column. The bits above Lock are missing where a table of three or more columns has
  // nothing in the third and fourth.
  struct Case {
    int Per;
    Row Keys;
    uint32_t Mask;
  } cases[] = {
    {1, {XK_a}, 0xFF},
    {1, {XK_BackSpace}, 0xFE},
    {2, {XK_1, XK_exclam}, 0xFF},
    {2, {XK_BackSpace, 0}, 0xFE},
    {3, {XK_1, XK_exclam, 0}, 0x3},
    {3, {XK_a, 0, 0}, 0x3},
    {3, {XK_BackSpace, 0, 0}, 0x2},
    {3, {XK_e, XK_E, XK_eacute}, 0xFF},
    {3, {XK_1, 0, XK_onesuperior}, 0xFE},
    {4, {XK_1, 0, 0, XK_exclam}, 0xFF},
    {4, {XK_BackSpace, 0, 0, 0}, 0x2},
  };
  for (const Case &c : cases) {
    Install(c.Per, {c.Keys});
    EXPECT_EQ(_XyStandardMask(xy, 8), c.Mask) << c.Per << " " << c.Keys[0];
  }

  // Shift BackSpace is bound to osfDelete, plain BackSpace to osfBackSpace.
  Install(2, {{XK_BackSpace, 0}});
  XyVirtualBinding bindings[] = {
    {XK_BackSpace, ShiftMask, 0x1004FFFF},
    {XK_BackSpace, 0, 0x1004FF08},
  };
  // The Shift entry comes first, so the plain BackSpace lookup below also shows that an entry is
  // passed over when its modifiers differ, even though its keysym fits.
  _XyVirtualBindings = bindings;
  _XyVirtualBindings_Count = 2;
  uint32_t returned = 0;
  uint64_t keysym = 0;
  // This is XyTranslateKey, not the Xy_TranslateKey that SetUp installs and Translate() reaches;
  // here the virtual bindings are applied to the result.
  XyTranslateKey(xy, 8, 0, &returned, &keysym);
  EXPECT_EQ(keysym, 0x1004FF08u);
  EXPECT_EQ(returned, (uint32_t)(ShiftMask | LockMask));
  XyTranslateKey(xy, 8, ShiftMask, &returned, &keysym);
  EXPECT_EQ(keysym, 0x1004FFFFu);
  XyTranslateKey(xy, 8, ControlMask, &returned, &keysym);
  EXPECT_EQ(keysym, 0x1004FF08u);  // Control is not among the used modifiers
}

TEST_F(GuiKeysyms, TablesAreBuiltLazilyAndMatchXlib)
{
  // This has to come before anything that asks for a keysym, since the first request fills the
  // table.
  EXPECT_EQ(xy->Keysyms, nullptr);
  uint8_t min = 0;
  int32_t per = 0;
  uint64_t *table = Xy_GetKeysymTable(xy, &min, &per);
  ASSERT_NE(table, nullptr);
  int xmin = 0, xmax = 0;
  XDisplayKeycodes(display, &xmin, &xmax);
  EXPECT_EQ(min, xmin);
  int xper = 0;
  // Both ends of the range are inclusive, hence the + 1: key codes 8 to 255 are 248 keys.
  KeySym *map = XGetKeyboardMapping(display, (KeyCode)xmin, xmax - xmin + 1, &xper);
  ASSERT_EQ(per, xper);
  for (int i = 0; i < (xmax - xmin + 1) * per; i++)
    ASSERT_EQ(table[i], (uint64_t)map[i]) << i;
  // The mapping is Xlib's copy and is released here, while `table` belongs to the display record
  // and stays.
  XFree(map);

  // Letters and digits, plain and shifted, as Xlib translates them.
  for (KeySym sym : {XK_a, XK_q, XK_z, XK_0, XK_7, XK_space, XK_Tab}) {
    KeyCode code = XKeysymToKeycode(display, sym);
    ASSERT_NE(code, 0);
    for (unsigned state : {0u, (unsigned)ShiftMask}) {
      XKeyEvent e{};
      e.type = KeyPress;
      e.display = display;
      e.keycode = code;
      e.state = state;
      KeySym expected = 0;
      char text[8];
      XLookupString(&e, text, sizeof text, &expected, nullptr);
      EXPECT_EQ(Translate(code, state), (uint64_t)expected) << XKeysymToString(sym) << state;
    }
  }
  // Modifier keys: Shift_L on Shift, a Lock meaning when Caps_Lock is bound.
  EXPECT_GT(xy->Modifiers[0].Count, 0);
  // Entry 0 is Shift, the first of X's eight modifiers. Start is an index into the keysym list
  // that the modifiers share.
  EXPECT_EQ(xy->ModifierKeysyms[xy->Modifiers[0].Start], (uint64_t)XK_Shift_L);
  KeyCode shiftKey = XKeysymToKeycode(display, XK_Shift_L);
  // The key codes form a bitmap, eight to a byte: key code 50 is bit 2 of byte 6.
  EXPECT_TRUE(xy->ModifierKeycodes[shiftKey / 8] & (1 << (shiftKey % 8)));
}

TEST_F(GuiKeysyms, TheCacheSlotsAndMappingNotify)
{
  const uint8_t firstRow[] = {3, 35, 19, 51, 11, 43, 27, 59, 7, 39, 23, 55, 15, 47, 31, 63};
  for (int i = 0; i < 16; i++)
    EXPECT_EQ(_ModMix[i], firstRow[i]);
  // Each modifier byte of the same low nibble lands on its own slot.
  for (int low = 0; low < 16; low++) {
    std::set<int> slots;
    for (int high = 0; high < 16; high++) {
      EXPECT_LT(_ModMix[high * 16 + low], 64);
      slots.insert(_ModMix[high * 16 + low]);
    }
    // Distinct values below 64 stay distinct once the same key offset is added and the sum is
    // taken modulo 64, so one key under these sixteen modifier bytes does not evict itself. With
    // an offset of 30, the values 40 and 50 lead to slots 6 and 16.
    EXPECT_EQ(slots.size(), 16u) << low;
  }

  KeyCode a = XKeysymToKeycode(display, XK_a);
  uint32_t returned = 0;
  uint64_t keysym = 0;
  _XyTranslateKeyCached(xy, a, ShiftMask, &returned, &keysym);
  EXPECT_EQ(keysym, (uint64_t)XK_A);
  // The slot is worked out here the way the cache does it. For a lowest key code of 8 and key code
  // 38, Shift's mix value 35 gives 30 + 35 = 65, which wraps to slot 1.
  int slot = (a - xy->MinKeycode + _ModMix[ShiftMask]) & 63;
  EXPECT_EQ(Context()->Keycodes[slot], a);
  EXPECT_EQ(Context()->SlotModifiers[slot], ShiftMask);
  EXPECT_EQ(Context()->Keysyms[slot], (uint64_t)XK_A);
  // A hit answers from the slot.
  Context()->Keysyms[slot] = XK_Z;
  _XyTranslateKeyCached(xy, a, ShiftMask, &returned, &keysym);
  EXPECT_EQ(keysym, (uint64_t)XK_Z);
  // An emptied slot holds key code 0 too, as the check after the MappingNotify shows, so a request
  // for key code 0 could be taken for a hit; it still has to give no keysym.
  _XyTranslateKeyCached(xy, 0, 0, &returned, &keysym);
  EXPECT_EQ(keysym, 0u);

  // MappingNotify rebuilds the tables, empties the cache and tells the
  // mapping callbacks.
  static int told;
  // The counter is static so that the lambda needs no capture and converts to a plain callback
  // pointer. It outlives the test, so it is reset for repeated runs.
  told = 0;
  _XyAddCallback(&xy->MappingCallbacks, [](XyWidget *, void *, void *) { told++; }, nullptr);
  uint64_t serial = xy->KeysymSerial;
  XEvent mapping{};
  mapping.type = MappingNotify;
  mapping.xmapping.display = xy->XDisplay;
  mapping.xmapping.serial = serial;
  mapping.xmapping.request = MappingKeyboard;
  mapping.xmapping.first_keycode = (int)xy->MinKeycode;
  mapping.xmapping.count = 1;
  XyX_DispatchEvent(&mapping);
  EXPECT_EQ(told, 1);
  EXPECT_GT(xy->KeysymSerial, serial);
  EXPECT_EQ(Context()->Keycodes[slot], 0);
  // The server's mapping has not changed, so a fresh translation gives XK_A again; XK_Z would mean
  // that the planted slot had survived.
  _XyTranslateKeyCached(xy, a, ShiftMask, &returned, &keysym);
  EXPECT_EQ(keysym, (uint64_t)XK_A);
  // A pointer mapping leaves the tables alone.
  serial = xy->KeysymSerial;
  mapping.xmapping.request = MappingPointer;
  // A serial ahead of the table's makes an update visible: had the event been acted on,
  // KeysymSerial would have moved.
  mapping.xmapping.serial = serial + 10;
  XyX_DispatchEvent(&mapping);
  EXPECT_EQ(xy->KeysymSerial, serial);
  _XyRemoveAllCallbacks(&xy->MappingCallbacks);
}

TEST_F(GuiKeysyms, LateBindingsResolveAgainstTheModifierKeys)
{
  Install(1, {{XK_a}});
  free(xy->ModifierKeysyms);
  xy->ModifierKeysyms = (uint64_t *)malloc(2 * sizeof(uint64_t));
  xy->ModifierKeysyms[0] = XK_Shift_L;
  xy->ModifierKeysyms[1] = XK_Alt_R;
  for (int i = 0; i < 8; i++)
    xy->Modifiers[i] = {1 << i, 0, 0};
  // The fields are mask, count and start: Shift owns one keysym at index 0, and Mod1 one at index
  // 1, which is XK_Alt_R. The other modifiers have no keys.
  xy->Modifiers[0] = {ShiftMask, 1, 0};
  xy->Modifiers[3] = {Mod1Mask, 1, 1};
  auto resolve = [&](std::vector<XyLateBinding> list, uint32_t *mods, uint32_t *mask) {
    // The function receives no length, so an empty entry closes the list. The vector is taken by
    // value, which leaves the caller's list alone.
    list.push_back({});
    *mods = *mask = 0;
    return _XyComputeLateBindings(xy, list.data(), mods, mask);
  };
  // The first field negates an entry, and the second is set on the left key of a pair to join it
  // with the entry that follows. Only Alt_R is bound, yet the Alt pair resolves to Mod1.
  XyLateBinding altL = {0, 1, 1, XK_Alt_L}, altR = {0, 0, 0, XK_Alt_R};
  XyLateBinding metaL = {0, 1, 1, XK_Meta_L}, metaR = {0, 0, 0, XK_Meta_R};
  XyLateBinding notMetaL = {1, 1, 1, XK_Meta_L}, notMetaR = {1, 0, 0, XK_Meta_R};
  uint32_t mods, mask;
  EXPECT_EQ(resolve({altL, altR}, &mods, &mask), 1);  // either Alt key does
  EXPECT_EQ(mods, (uint32_t)Mod1Mask);
  EXPECT_EQ(mask, (uint32_t)Mod1Mask);
  EXPECT_EQ(resolve({metaL, metaR}, &mods, &mask), 0);  // no Meta key: never matches
  // A negated key that no modifier carries is no restriction: the binding resolves and adds
  // nothing to the mask.
  EXPECT_EQ(resolve({notMetaL, notMetaR}, &mods, &mask), 1);
  EXPECT_EQ(mask, 0u);
  XyLateBinding shift = {1, 0, 1, XK_Shift_L};
  EXPECT_EQ(resolve({shift}, &mods, &mask), 1);  // "~" keeps the bit out of the modifiers
  EXPECT_EQ(mods, 0u);
  EXPECT_EQ(mask, (uint32_t)ShiftMask);
  EXPECT_EQ(resolve({}, &mods, &mask), 1);
  std::string out = Printed([&] { EXPECT_EQ(_XyComputeLateBindings(nullptr, nullptr, &mods, &mask), 0); });
  EXPECT_NE(out.find("Can't find XyDisplay"), std::string::npos);
}

TEST_F(GuiKeysyms, DontCareAndStandardMatching)
{
  KeyCode a = XKeysymToKeycode(display, XK_a);
  // Builds a one-key binding and a key press of the `a` key, then calls the matcher directly. With
  // `mods` and `mask` left at zero no modifier is required or excluded, so the keysym alone
  // decides.
  auto match = [&](XyMatchProc proc, uint64_t keysym, unsigned state, uint64_t mods = 0,
                   uint64_t mask = 0) {
    XyTypeMatch type = {KeyPress, keysym, ~(uint64_t)0, proc};
    XyModifierMatch modifiers = {mods, mask, nullptr, proc == _XyMatchUsingStandardMods};
    XyEvent event{};
    event.Type = KeyPress;
    event.Key.Keycode = a;
    event.Key.State = state;
    XyTMEventRec rec = {&event, xy, KeyPress, 0, state};
    return proc(&type, &modifiers, &rec);
  };
  // Standard (":"): a with Shift is A; the consumed Shift is not compared.
  EXPECT_TRUE(match(_XyMatchUsingStandardMods, XK_A, ShiftMask));
  EXPECT_FALSE(match(_XyMatchUsingStandardMods, XK_A, 0));
  // The mask asks for Control down and Shift up while both are held. It still matches, since Shift
  // was used up in turning a into A and just Control is compared.
  EXPECT_TRUE(match(_XyMatchUsingStandardMods, XK_A, ShiftMask | ControlMask, ControlMask,
                    ControlMask | ShiftMask));
  EXPECT_FALSE(match(_XyMatchUsingStandardMods, XK_A, ShiftMask | ControlMask, 0, ControlMask));
  EXPECT_EQ(Context()->Keysym, (uint64_t)XK_A);

  // Don't care: a matches whatever Shift does; A matches the plain key
  // through a useful modifier combination, which is recorded.
  EXPECT_TRUE(match(_XyMatchUsingDontCareMods, XK_a, ShiftMask));
  EXPECT_EQ(Context()->Modifiers, 0u);
  EXPECT_TRUE(match(_XyMatchUsingDontCareMods, XK_A, 0));
  // The recorded combination is read before the next call can replace it, then fed back to the
  // translator to prove that it really yields XK_A on this key.
  uint32_t recorded = Context()->Modifiers, returned = 0;
  EXPECT_NE(recorded, 0u);
  uint64_t keysym = 0;
  Xy_TranslateKeycode(xy, a, recorded, &returned, &keysym);
  EXPECT_EQ(keysym, (uint64_t)XK_A);
  EXPECT_FALSE(match(_XyMatchUsingDontCareMods, XK_b, 0));
  // The keysym fits, but Control is in the mask and not in the wanted modifiers, so holding it
  // rules the match out.
  EXPECT_FALSE(match(_XyMatchUsingDontCareMods, XK_a, ControlMask, 0, ControlMask));
}
