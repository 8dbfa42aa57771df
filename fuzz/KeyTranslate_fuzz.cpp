// Fuzzes key translation over a keyboard the server describes: any
// keyboard and modifier mapping, the lock meaning and the Num_Lock and
// Mode_switch bits, every key code and modifier byte through the default
// and the virtual-key translators, the key cache and the key match
// procedures.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include <X11/X.h>
#include <X11/keysym.h>

#include "xy.h"

namespace {

// A cursor over the input that never runs out: past the end Next yields zero bytes, so even an
// empty input describes a complete keyboard. Bytes are taken high first, so Next(2) on 01 02 gives
// 0x0102, and with only 01 left it gives 0x0100.
struct Reader {
  const uint8_t *Data;
  size_t Size, At = 0;
  uint32_t Next(int bytes)
  {
    uint32_t v = 0;
    for (int i = 0; i < bytes; i++)
      v = v << 8 | (At < Size ? Data[At++] : 0);
    return v;
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  Reader in{data, size};
  int per = (int)in.Next(1) % 6 + 1;
  int rows = (int)in.Next(1) % 64 + 1;
  // The lowest code is 8 to 71 and there are at most 64 rows, so MaxKeycode peaks at 71 + 64 - 1 =
  // 134 and still fits a byte.
  int min = (int)in.Next(1) % 64 + 8;
  static const uint64_t locks[] = {0, XK_Caps_Lock, XK_Shift_Lock};
  XyDisplay display{};
  // Never talked to: the tables below are in place, so nothing is fetched.
  display.XDisplay = (struct _XDisplay *)&display;
  display.LockMeaning = locks[in.Next(1) % 3];
  display.NumLockMask = in.Next(1);
  display.ModeSwitchMask = in.Next(1);
  display.MinKeycode = min;
  display.MaxKeycode = min + rows - 1;
  display.KeysymsPerKeycode = per;
  size_t count = (size_t)rows * (size_t)per;
  display.Keysyms = (uint64_t *)malloc(count * sizeof(uint64_t));
  for (size_t i = 0; i < count; i++)
    display.Keysyms[i] = in.Next(4);
  // Both tables are one allocation; the modifier ranges below index into the key rows.
  display.ModifierKeysyms = display.Keysyms;
  display.ModifierKeysyms_Count = (int32_t)count;
  for (int i = 0; i < 8; i++) {
    int32_t start = (int32_t)(in.Next(1) % count);
    // Keeps start + n within count. With count 6 and start 4, n is taken modulo 3, so the range
    // ends at 6 at the latest; n may be 0.
    int32_t n = (int32_t)(in.Next(1) % (count - (size_t)start + 1));
    display.Modifiers[i] = {1 << i, n, start};
  }
  display.KeyTranslator = in.Next(1) & 1 ? XyTranslateKey : Xy_TranslateKey;
  _Xy_AllocTMContext(&display);
  XyVirtualBinding bindings[4];
  for (XyVirtualBinding &b : bindings)
    b = {in.Next(4), in.Next(1), in.Next(4)};
  // The global now points at an array on this stack frame, so it has to be reset before returning.
  _XyVirtualBindings = bindings;
  _XyVirtualBindings_Count = 4;

  // Braced initializers are evaluated left to right, which fixes the order the input is consumed
  // in. The | 1 keeps these keysyms nonzero, unlike the empty last entry.
  XyLateBinding late[3] = {{(uint32_t)in.Next(1) & 1, 1, 1, in.Next(4) | 1},
                           {(uint32_t)in.Next(1) & 1, 0, 0, in.Next(4) | 1},
                           {}};
  XyTypeMatch type = {KeyPress, in.Next(4), in.Next(1) & 1 ? ~(uint64_t)0 : 0xFF, nullptr};
  XyModifierMatch mods = {in.Next(2), in.Next(2), in.Next(1) & 1 ? late : nullptr, 0};
  // The step depends on the code: 0, 1, 3, 4, 6, 7 and so on up to 255, including codes outside
  // MinKeycode to MaxKeycode. Every pass draws three more input bytes for its last two modifier
  // values.
  for (uint32_t keycode = 0; keycode < 256; keycode += 1 + keycode % 3)
    for (uint32_t m : {0u, 1u, 2u, 3u, in.Next(1), in.Next(2)}) {
      uint32_t returned;
      uint64_t keysym;
      Xy_TranslateKeycode(&display, keycode, m, &returned, &keysym);
      _XyTranslateKeyCached(&display, keycode, m, &returned, &keysym);
      _XyStandardMask(&display, keycode);
      XyEvent event{};
      event.Type = KeyPress;
      event.Key.Keycode = (uint8_t)keycode;
      event.Key.State = m;
      // The keysym here is the one left by the cached translation, which ran last.
      XyTMEventRec rec = {&event, &display, KeyPress, keysym, m};
      _XyMatchUsingDontCareMods(&type, &mods, &rec);
      _XyMatchUsingStandardMods(&type, &mods, &rec);
    }
  uint8_t *codes = nullptr;
  uint32_t found = 0;
  Xy_KeysymToKeycodeList(&display, in.Next(4), &codes, &found);
  free(codes);
  _XyVirtualBindings = nullptr;
  _XyVirtualBindings_Count = 0;
  // Drops the second pointer to the Keysyms allocation before the context is freed.
  display.ModifierKeysyms = nullptr;
  _Xy_FreeTMContext(&display);
  return 0;
}
