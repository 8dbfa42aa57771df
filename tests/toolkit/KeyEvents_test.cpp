/*
 * Feeds key event strings to _XyMapKeyEvents and compares the count and the three parallel arrays
 * it returns with each row of a table. Type 2 is a key press and 3 a release; modifiers are X mask
 * bits, so Ctrl Shift gives 0x04 | 0x01 = 0x05, while ~Shift adds no bit.
 */
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <stdlib.h>

#include <vector>

#include "toolkit/Fixtures.h"

struct KeyEventsCase {
  const char *text;
  std::vector<int32_t> types;
  std::vector<uint64_t> keysyms;
  std::vector<uint32_t> modifiers;
};

TEST(XyKeyEvents, Lists)
{
  const KeyEventsCase cases[] = {
    {"<Key>Return", {2}, {XK_Return}, {0}},
    {"Ctrl ~Shift<KeyUp>a", {3}, {XK_a}, {0x04}},
    {"Ctrl Shift<Key>Tab, <KeyRelease>osfCancel", {2, 3}, {XK_Tab, 0x1004FF69}, {0x05, 0}},
    {"None<Key>Escape, Alt<Key>F4", {2, 2}, {XK_Escape, XK_F4}, {0, 0x08}},
    {"  Mod2 Mod5<KeyDown>\\a  ", {2}, {XK_a}, {0x90}},
    {"<Key>\\,", {}, {}, {}},
    {"<Key>0x41", {2}, {0x41}, {0}},
    {"<Key>077", {2}, {63}, {0}},
    {"<Key>0", {2}, {XK_0}, {0}},
    // Failures: no partial result.
    {"<Key>12z", {}, {}, {}},
    {"<Btn1Down>", {}, {}, {}},
    {"<Key>a;", {}, {}, {}},
    {"", {}, {}, {}},
    {"<Key>a,", {}, {}, {}},
    {"Hyper<Key>a", {}, {}, {}},
    {"<Key>:", {}, {}, {}},
    {"<Key>a <Key>b", {}, {}, {}},
    {"<Key", {}, {}, {}},
  };
  for (const KeyEventsCase &c : cases) {
    // Starting from a non-null value makes the null checks below prove that the call cleared the
    // pointers itself.
    int32_t *types = (int32_t *)1;
    uint64_t *keysyms = (uint64_t *)1;
    uint32_t *modifiers = (uint32_t *)1;
    int n = _XyMapKeyEvents(c.text, &types, &keysyms, &modifiers);
    ASSERT_EQ(n, (int)c.types.size()) << c.text;
    if (n == 0) {
      EXPECT_EQ(types, nullptr);
      EXPECT_EQ(keysyms, nullptr);
      EXPECT_EQ(modifiers, nullptr);
      continue;
    }
    EXPECT_EQ(std::vector<int32_t>(types, types + n), c.types) << c.text;
    EXPECT_EQ(std::vector<uint64_t>(keysyms, keysyms + n), c.keysyms) << c.text;
    EXPECT_EQ(std::vector<uint32_t>(modifiers, modifiers + n), c.modifiers) << c.text;
    // Each array is a malloc block of its own that the caller releases.
    free(types);
    free(keysyms);
    free(modifiers);
  }
}
