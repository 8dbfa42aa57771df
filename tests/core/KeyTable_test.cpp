/*
 * Binds keys through the C key table of ycore.h, presses them with Y_XProcessKey and checks which
 * callbacks ran. The recording callback appends a line of text to the shared calls vector, so a
 * test reads back key, modifiers and pass-through as the callback got them. The table, that vector
 * and the NumLock mask are global state, hence the clearing before a test and the Y_InputFree
 * after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/KeyCalls.h"
#include "ycore.h"

namespace {

using key_calls::_Record;
using key_calls::calls;

class KeyTableTest : public testing::Test {
protected:
  void SetUp() override { calls.clear(); }
  void TearDown() override { Y_InputFree(); }
};

} // namespace

TEST_F(KeyTableTest, BindingSlots)
{
  // The rows build on each other: one table takes them in turn with the same modifiers 0x10, so
  // 'N' is refused because 'n' was bound first.
  struct Case { uint32_t key; int result; };
  const Case cases[] = {
    {'n', 0}, {'N', YRES_TAKEN},          // letters share one slot
    {0xFFBE, YRES_NOT_FOUND},             // F1 has no slot of its own
    {0xFF6A, 0},                          // Help takes the F1 slot
    {0xFFBF, 0}, {0xFFCD, 0}, {0xFFCE, YRES_NOT_FOUND},
    {0xFF1B, YRES_NOT_FOUND},             // Escape binds through Cancel
    {0xFF69, 0}, {0xFFFF, 0}, {0, YRES_NOT_FOUND},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Y_KeySetCallback("k", c.key, 0x10, 0, _Record, (void *)"k"), c.result) << std::hex << c.key;
  // Six of the bindings above succeeded and the count is still 1, so it doesn't count bindings;
  // those are counted per slot.
  EXPECT_EQ(Y_KeyTable_Count, 1);
  EXPECT_EQ(Y_KeyTable[260].Bindings_Count, 1);
  EXPECT_EQ(Y_KeyTable[261].Bindings_Count, 1);   // F2
  // Function keys map by offset: 0xFFCD - 0xFFBF = 14, and 261 + 14 = 275.
  EXPECT_EQ(Y_KeyTable[275].Bindings_Count, 1);   // F16
  EXPECT_EQ(Y_KeyTable[(int)'N'].Bindings_Count, 1);
  // A binding is identified by slot and modifiers together, so 0x14 goes beside 0x10 in the same
  // slot. Null client data will do here since no key is pressed.
  EXPECT_EQ(Y_KeySetCallback("k", 'n', 0x14, 0, _Record, nullptr), 0);   // other modifiers
  EXPECT_EQ(Y_KeyTable[(int)'N'].Bindings_Count, 2);
}

TEST_F(KeyTableTest, DispatchMapping)
{
  struct Case { uint32_t bindKey, pressKey; };
  const Case cases[] = {
    {0xFF0D, 0xFF8D},   // keypad Enter reaches Return
    {0xFF69, 0xFF1B},   // Escape reaches Cancel's slot
    {0xFF55, 0xFF9A},   // KP_Prior
    {0xFF56, 0xFF42},
    {0xFF51, 0xFF96}, {0xFF52, 0xFF97}, {0xFF53, 0xFF98}, {0xFF54, 0xFF99},
    {0xFF57, 0xFF9C}, {0xFF50, 0xFF95}, {0xFF58, 0xFF9D}, {0xFF63, 0xFF9E},
    {0xFFFF, 0xFF9F}, {'*', 0xFFAA}, {'+', 0xFFAB}, {'-', 0xFFAD}, {'/', 0xFFAF},
    {'z', 'Z'}, {'z', 0x1007A},         // only the low 16 bits count
    {0xFFC2, 0xFFC2},
  };
  for (const Case &c : cases) {
    calls.clear();
    ASSERT_EQ(Y_KeySetCallback("k", c.bindKey, 0x04, 0, _Record, (void *)"hit"), 0);
    // The 7 comes out as the last field of the recorded line.
    EXPECT_EQ(Y_XProcessKey(c.pressKey, 0x04, (void *)7), 1) << std::hex << c.pressKey;
    EXPECT_EQ(Y_XProcessKey(c.pressKey, 0x05, (void *)7), 0);   // modifiers must be equal
    // One call after two presses: the press with the extra 0x01 bit did not reach the callback.
    ASSERT_EQ(calls.size(), 1u);
    char expected[64];
    // The callback gets the key as pressed, not the bound key or the slot: keypad Enter gives "hit
    // ff8d 4 7", and 0x1007A arrives with its high bits.
    snprintf(expected, sizeof expected, "hit %x 4 7", c.pressKey);
    EXPECT_EQ(calls[0], expected);
    // Needed before the next row, because both 'z' rows use the same slot and modifiers and the
    // second would be refused as taken.
    ASSERT_EQ(Y_KeyRemoveCallback(c.bindKey, 0x04), 0);
  }
  EXPECT_EQ(Y_XProcessKey(0xFFBE, 0, nullptr), 0);
  EXPECT_EQ(Y_XProcessKey(0x1234, 0, nullptr), 0);
}

// Caps Lock and NumLock ride along with every key press; bindings ignore
// them, and a binding that asks for the NumLock bit can't be reached by
// NumLock alone (Cmd+Q must not fire on a plain q with NumLock on).
TEST_F(KeyTableTest, LocksLeftOutOfTheComparison)
{
  ASSERT_EQ(Y_KeySetCallback("Toggle", 'h', 0, 0, _Record, (void *)"h"), 0);
  ASSERT_EQ(Y_KeySetCallback("Undo", 'z', 0x04, 0, _Record, (void *)"z"), 0);
  ASSERT_EQ(Y_KeySetCallback("Quit", 'q', 0x10, 0, _Record, (void *)"q"), 0);
  ASSERT_EQ(Y_KeySetCallback("Panel", 0xFFBF, 0, 0, _Record, (void *)"F2"), 0);
  struct Case { uint32_t numLock, key, state; bool fires; };
  // Lock bits are dropped from the pressed state, not from the binding. With mask 0x10, 'z'
  // pressed with 0x16 loses 0x02 and 0x10 and matches 0x04. 'q' pressed with 0x10 becomes 0, while
  // its binding still asks for 0x10. With mask 0x80, 0x90 becomes 0x10 and 'q' fires.
  const Case cases[] = {
    {0x10, 'h', 0x00, true},  {0x10, 'h', 0x02, true},  {0x10, 'h', 0x10, true},
    {0x10, 'h', 0x12, true},  {0x10, 'h', 0x01, false}, {0x10, 'h', 0x08, false},
    {0x10, 'z', 0x16, true},  {0x10, 'z', 0x15, false}, {0x10, 0xFFBF, 0x12, true},
    {0x10, 'q', 0x10, false}, {0x10, 'q', 0x12, false},
    {0x00, 'h', 0x10, false}, {0x00, 'h', 0x02, true},  {0x00, 'q', 0x12, true},
    {0x80, 'h', 0x82, true},  {0x80, 'q', 0x90, true},  {0x80, 'h', 0x10, false},
  };
  for (const Case &c : cases) {
    Y_KeySetNumLockMask(c.numLock);
    calls.clear();
    EXPECT_EQ(Y_XProcessKey(c.key, c.state, nullptr), c.fires ? 1 : 0)
        << std::hex << c.numLock << " " << c.key << " " << c.state;
    ASSERT_EQ(calls.size(), c.fires ? 1u : 0u);
    // The callback sees the state as pressed.
    char expected[64];
    snprintf(expected, sizeof expected, "%s %x %x 0",
             c.key == 0xFFBF ? "F2" : std::string(1, (char)c.key).c_str(), c.key, c.state);
    // calls is empty when nothing fired, so calls[0] may be read in the firing rows only.
    if (c.fires) {
      EXPECT_EQ(calls[0], expected);
    }
  }
  // TearDown doesn't set the mask, so the test puts it back to 0 itself.
  Y_KeySetNumLockMask(0);
}

TEST_F(KeyTableTest, InternalBindingReplaces)
{
  ASSERT_EQ(Y_KeySetCallback("Undo", 'z', 0x10, 0, _Record, (void *)"old"), 0);
  EXPECT_EQ(Y_KeySetCallback("Other", 'z', 0x10, 0, _Record, (void *)"ignored"), YRES_TAKEN);
  // The internal call overwrites the binding where the plain one is refused: the slot keeps one
  // entry, now with the new name, client data and priority 1.
  EXPECT_EQ(Y_KeySetInternalCallback("Redo", 'z', 0x10, 0, _Record, (void *)"new"), YRES_UPDATED);
  EXPECT_EQ(Y_KeySetInternalCallback("Fresh", 'y', 0x10, 0, _Record, (void *)"y"), 0);
  ASSERT_EQ(Y_KeyTable[(int)'Z'].Bindings_Count, 1);
  EXPECT_STREQ(Y_KeyTable[(int)'Z'].Bindings[0].Name, "Redo");
  EXPECT_EQ(Y_KeyTable[(int)'Z'].Bindings[0].Priority, 1);
  EXPECT_EQ(Y_XProcessKey('z', 0x10, nullptr), 1);
  EXPECT_EQ(calls, std::vector<std::string>{"new 7a 10 0"});
}

TEST_F(KeyTableTest, RemoveKeepsOrder)
{
  for (uint32_t modifiers : {0x1, 0x4, 0x8, 0x10})
    ASSERT_EQ(Y_KeySetCallback("k", 'x', modifiers, 0, _Record, nullptr), 0);
  EXPECT_EQ(Y_KeyRemoveCallback('x', 0x4), 0);
  EXPECT_EQ(Y_KeyRemoveCallback('x', 0x4), YRES_NOT_FOUND);
  EXPECT_EQ(Y_KeyRemoveCallback(0xFFBE, 0), YRES_NOT_FOUND);
  const YKeySlot &slot = Y_KeyTable[(int)'X'];
  // The later bindings move down over the gap, so 0x8 and 0x10 stay in the order they were added.
  ASSERT_EQ(slot.Bindings_Count, 3);
  EXPECT_EQ(slot.Bindings[0].Modifiers, 0x1u);
  EXPECT_EQ(slot.Bindings[1].Modifiers, 0x8u);
  EXPECT_EQ(slot.Bindings[2].Modifiers, 0x10u);
}

TEST_F(KeyTableTest, PrintKeyTable)
{
  // These bits add up to 0x20fd, the value printed below; 0x02 is absent.
  ASSERT_EQ(Y_KeySetCallback("Scale", 'x', 0x2000 | 0x04 | 0x10 | 0x01 | 0x08 | 0x20 | 0x40 | 0x80, 0,
                             _Record, (void *)0x20),
            0);
  ASSERT_EQ(Y_KeySetCallback("Page", 0xFF56, 0, 0, _Record, nullptr), 0);
  ASSERT_EQ(Y_KeySetCallback("Silent", 'q', 0, 0, nullptr, nullptr), 0);   // not printed
  testing::internal::CaptureStdout();
  Y_PrintKeyTable();
  std::string out = testing::internal::GetCapturedStdout();

  char expected[512];
  // Built at run time because the text of %p depends on the platform and on where the callback was
  // loaded.
  snprintf(expected, sizeof expected,
           "Alt+Control+Command+Shift+Mod1+Mod3+Mod4+Mod5+X:\n Name:       [Scale]\n"
           " Modifiers:  000020fd\n Callback:   %p\n ClientData: %p\n Priority:   0\n",
           (void *)_Record, (void *)0x20);
  // rfind with position 0 is a prefix test; the line number after the colon is left out of the
  // comparison.
  EXPECT_EQ(out.rfind("_KeyEntryPrint() KeyTable.cpp:", 0), 0u) << out;
  EXPECT_NE(out.find(expected), std::string::npos) << out;
  EXPECT_NE(out.find("  Page DOWN:\n Name:       [Page]\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Silent"), std::string::npos) << out;
}

TEST_F(KeyTableTest, FreeStartsAfresh)
{
  ASSERT_EQ(Y_KeySetCallback("k", 'x', 0, 0, _Record, nullptr), 0);
  // Freeing must leave null and 0 behind, as the next binding relies on them to set up a new
  // table. TearDown then frees that second table.
  Y_InputFree();
  EXPECT_EQ(Y_KeyTable, nullptr);
  EXPECT_EQ(Y_KeyTable_Count, 0);
  EXPECT_EQ(Y_KeySetCallback("k", 'x', 0, 0, _Record, nullptr), 0);
  EXPECT_EQ(Y_KeyTable_Count, 1);
}

TEST(Language, HooksPassThrough)
{
  EXPECT_EQ(Lng_Initialize("/nowhere"), 1);
  const char *text = "Objects";
  // Compares the pointers, not the text: without a translation the caller gets its own string
  // back.
  EXPECT_EQ(Lng_Translate(text), text);
}
