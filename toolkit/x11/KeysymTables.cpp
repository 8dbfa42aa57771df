// A display's keysym tables (keyboard mapping, modifier mapping) built on
// first use and on every MappingNotify, the 64-slot key cache, the default
// key translator and the virtual-key translator.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <stdlib.h>

#include "ycore/KeyTable.h"
#include "../Private.h"

// The bindings XyTranslateKey searches, first match first. The pointer and the count must change
// together; a count of 0 turns the search off.
XyVirtualBinding *_XyVirtualBindings = nullptr;
uint32_t _XyVirtualBindings_Count = 0;

namespace {

// The cache slot offset of a modifier byte: the low nibble bit-reversed
// into bits 2 to 5, plus 3; the high nibble (Mod2 to Mod5) times 37 folded
// in by exclusive or, which is one-to-one on the 16 high values and leaves
// the first row as it is.
constexpr uint8_t _Mix(unsigned m)
{
  // Modifier byte 1 has bit 0 set, which moves to bit 3: 8 << 2 | 3 is 35. Byte 16 has a high
  // nibble of 1 and gives 3 ^ 37 = 38.
  unsigned low = m & 15, reversed = 0;
  for (int i = 0; i < 4; i++)
    reversed |= ((low >> i) & 1u) << (3 - i);
  return (uint8_t)((((reversed << 2) | 3) ^ ((m >> 4) * 37)) & 63);
}

static_assert(_Mix(0) == 3 && _Mix(1) == 35 && _Mix(15) == 63 && _Mix(8) == 7);

// A zeroed slot counts as empty because key code 0 is refused before any lookup. The context may
// not exist yet, hence the test.
void _ClearCache(XyDisplay *display)
{
  if (XyKeyContext *c = _XyKeyContextOf(display))
    *c = {};
}

void _EnsureTables(XyDisplay *display)
{
  // A non-null Keysyms is the only sign that the tables are built, so whoever frees it must also
  // null it.
  if (!display->Keysyms)
    _Xy_BuildKeysymTables(display);
}

void _Case(uint64_t keysym, uint64_t *lower, uint64_t *upper)
{
  // XConvertCase writes KeySym values, so locals of that type take them before they are widened. A
  // symbol without case comes back the same in both.
  KeySym l = 0, u = 0;
  XConvertCase((KeySym)keysym, &l, &u);
  *lower = l;
  *upper = u;
}

bool _HasCase(uint64_t keysym)
{
  uint64_t lower, upper;
  _Case(keysym, &lower, &upper);
  return lower != upper;
}

bool _Keypad(uint64_t keysym)
{
  // The same two ranges as Xutil's IsKeypadKey and IsPrivateKeypadKey.
  return (keysym >= 0xFF80 && keysym <= 0xFFBD) || (keysym >= 0x11000000 && keysym <= 0x1100FFFF);
}

// The key's row, or null outside the range.
const uint64_t *_Row(XyDisplay *display, uint32_t keycode)
{
  // An empty keyboard has its maximum one below its minimum, so each key code fails this test. The
  // returned row has KeysymsPerKeycode entries and lasts until the tables are next built or freed.
  if (!display->Keysyms || (int32_t)keycode < display->MinKeycode ||
      (int32_t)keycode > display->MaxKeycode)
    return nullptr;
  return display->Keysyms + (size_t)(keycode - (uint32_t)display->MinKeycode) *
                                (size_t)display->KeysymsPerKeycode;
}

int _Slot(XyDisplay *display, uint32_t keycode, uint32_t modifiers)
{
  // With a minimum of 8, key code 38 without modifiers gives 30 + 3 = 33; with Shift it gives 30 +
  // 35 = 65, which wraps to 1. Different pairs can share a slot, so a lookup must compare both the
  // key code and the modifiers.
  return (int)((keycode - (uint32_t)display->MinKeycode + _ModMix[modifiers & 0xff]) & 63);
}

} // namespace

const uint8_t _ModMix[256] = {
#define XY_MIX_ROW(r)                                                                            \
  _Mix(r * 16 + 0), _Mix(r * 16 + 1), _Mix(r * 16 + 2), _Mix(r * 16 + 3), _Mix(r * 16 + 4),    \
      _Mix(r * 16 + 5), _Mix(r * 16 + 6), _Mix(r * 16 + 7), _Mix(r * 16 + 8), _Mix(r * 16 + 9), \
      _Mix(r * 16 + 10), _Mix(r * 16 + 11), _Mix(r * 16 + 12), _Mix(r * 16 + 13),              \
      _Mix(r * 16 + 14), _Mix(r * 16 + 15)
  XY_MIX_ROW(0),  XY_MIX_ROW(1),  XY_MIX_ROW(2),  XY_MIX_ROW(3),  XY_MIX_ROW(4),  XY_MIX_ROW(5),
  XY_MIX_ROW(6),  XY_MIX_ROW(7),  XY_MIX_ROW(8),  XY_MIX_ROW(9),  XY_MIX_ROW(10), XY_MIX_ROW(11),
  XY_MIX_ROW(12), XY_MIX_ROW(13), XY_MIX_ROW(14), XY_MIX_ROW(15),
#undef XY_MIX_ROW
};

// Can be called again: the former context is freed first. The zeroed block is an empty cache.
void _Xy_AllocTMContext(XyDisplay *display)
{
  if (!display)
    return;
  free(display->TMContext);
  display->TMContext = calloc(1, sizeof(XyKeyContext));
}

// Frees the tables as well as the cache. Keysyms becomes null, so a later translation would build
// them again.
void _Xy_FreeTMContext(XyDisplay *display)
{
  if (!display)
    return;
  free(display->TMContext);
  display->TMContext = nullptr;
  free(display->Keysyms);
  display->Keysyms = nullptr;
  free(display->ModifierKeysyms);
  display->ModifierKeysyms = nullptr;
  display->ModifierKeysyms_Count = display->ModifierKeysyms_CountAllocated = 0;
}

// Rebuilds everything from the server. The cache is emptied first because its entries come from
// the old mapping. Pointers into the old tables, such as one from Xy_GetKeysymTable, are invalid
// afterwards.
void _Xy_BuildKeysymTables(XyDisplay *display)
{
  if (!display || !display->XDisplay)
    return;
  Display *x = display->XDisplay;
  _ClearCache(display);
  free(display->Keysyms);
  display->Keysyms = nullptr;
  // Read before the mapping is asked for, so the stored number is not later than that request's.
  display->KeysymSerial = NextRequest(x);
  XDisplayKeycodes(x, &display->MinKeycode, &display->MaxKeycode);
  int per = 0;
  int count = display->MaxKeycode - display->MinKeycode + 1;
  KeySym *map = XGetKeyboardMapping(x, (KeyCode)display->MinKeycode, count, &per);
  if (map && per > 0) {
    size_t n = (size_t)count * (size_t)per;
    if ((display->Keysyms = (uint64_t *)malloc(n * sizeof(uint64_t))))
      for (size_t i = 0; i < n; i++)
        display->Keysyms[i] = map[i];
    display->KeysymsPerKeycode = per;
  }
  if (map)
    XFree(map);
  // Reached when the server gave no mapping or memory ran out. The one-entry placeholder keeps
  // _EnsureTables from asking the server on each key, and the empty range makes _Row return null.
  if (!display->Keysyms) {
    // A keyboard without keys still counts as built.
    display->Keysyms = (uint64_t *)calloc(1, sizeof(uint64_t));
    display->KeysymsPerKeycode = 0;
    display->MaxKeycode = display->MinKeycode - 1;
  }

  free(display->ModifierKeysyms);
  display->ModifierKeysyms = (uint64_t *)malloc(16 * sizeof(uint64_t));
  display->ModifierKeysyms_Count = 0;
  display->ModifierKeysyms_CountAllocated = display->ModifierKeysyms ? 16 : 0;
  for (int i = 0; i < 8; i++)
    display->Modifiers[i] = {1 << i, 0, 0};
  memset(display->ModifierKeycodes, 0, sizeof display->ModifierKeycodes);
  display->ModeSwitchMask = display->NumLockMask = 0;
  display->LockMeaning = 0;
  // Without a modifier map perModifier is 0, and all eight modifiers stay empty.
  XModifierKeymap *modifiers = XGetModifierMapping(x);
  int perModifier = modifiers ? modifiers->max_keypermod : 0;
  uint64_t lastAppended = 0;
  for (int i = 0; i < 8; i++) {
    XyModifierKeys &mod = display->Modifiers[i];
    // An index and not a pointer, because the list may move when it grows.
    mod.Start = display->ModifierKeysyms_Count;
    for (int k = 0; k < perModifier; k++) {
      KeyCode code = modifiers->modifiermap[i * perModifier + k];
      if (!code)
        continue;
      // One bit for each key code: code 50 sets bit 2 of byte 6.
      display->ModifierKeycodes[code / 8] |= (uint8_t)(1u << (code % 8));
      const uint64_t *row = _Row(display, code);
      for (int c = 0; row && c < display->KeysymsPerKeycode; c++) {
        uint64_t keysym = row[c];
        // Indexes 0 to 2 are Shift, Lock and Control; only Mod1 to Mod5 can stand for Mode_switch
        // or Num_Lock. Both masks add up if several modifiers carry the symbol.
        if (i > 2 && keysym == XK_Mode_switch)
          display->ModeSwitchMask |= 1u << i;
        if (i > 2 && keysym == XK_Num_Lock)
          display->NumLockMask |= 1u << i;
        // Empty columns and direct repeats are left out, so a key with the same symbol in two
        // neighbouring columns adds it once.
        if (!keysym || keysym == lastAppended)
          continue;
        // Also covers a failed first allocation: both counts are then 0 and realloc on null
        // allocates. If growing fails, the old list stays and this symbol is skipped.
        if (display->ModifierKeysyms_Count == display->ModifierKeysyms_CountAllocated) {
          auto *grown = (uint64_t *)realloc(
              display->ModifierKeysyms,
              (size_t)(display->ModifierKeysyms_CountAllocated + 16) * sizeof(uint64_t));
          if (!grown)
            continue;
          display->ModifierKeysyms = grown;
          display->ModifierKeysyms_CountAllocated += 16;
        }
        display->ModifierKeysyms[display->ModifierKeysyms_Count++] = keysym;
        lastAppended = keysym;
        mod.Count++;
      }
    }
  }
  const XyModifierKeys &lock = display->Modifiers[1];
  for (int j = 0; j < lock.Count; j++) {
    uint64_t keysym = display->ModifierKeysyms[lock.Start + j];
    // Caps_Lock ends the search and so wins over Shift_Lock in whatever order they come. With
    // neither, LockMeaning stays 0 and Xy_TranslateKey lets Lock alone change nothing.
    if (keysym == XK_Caps_Lock) {
      display->LockMeaning = XK_Caps_Lock;
      break;
    }
    if (keysym == XK_Shift_Lock)
      display->LockMeaning = XK_Shift_Lock;
  }
  if (modifiers)
    XFreeModifiermap(modifiers);
  // The core's key tables leave the NumLock bit out of their comparison.
  Y_KeySetNumLockMask(display->NumLockMask);
}

// modifiersReturned tells which modifiers can matter to the translation, not which were pressed.
// The keysym is 0 for a key outside the table.
void Xy_TranslateKey(XyDisplay *display, uint32_t keycode, uint32_t modifiers,
                     uint32_t *modifiersReturned, uint64_t *keysym)
{
  *keysym = 0;
  *modifiersReturned = ShiftMask | LockMask;
  if (!display || !display->XDisplay)
    return;
  // Xy_TranslateKeycode and XyTranslateKey call this with the same lock held, so the lock has to
  // nest.
  XyAppLock(display->App);
  _EnsureTables(display);
  *modifiersReturned = ShiftMask | LockMask | display->ModeSwitchMask | display->NumLockMask;
  const uint64_t *row = _Row(display, keycode);
  int n = display->KeysymsPerKeycode;
  if (!row || n == 0) {
    XyAppUnlock(display->App);
    return;
  }
  // Trailing empty columns are dropped, so a key whose second group is empty keeps using its first
  // two columns under Mode_switch.
  while (n > 2 && row[n - 1] == NoSymbol)
    n--;
  if (n > 2 && modifiers & display->ModeSwitchMask) {
    row += 2;
    n -= 2;
  }
  bool shift = modifiers & ShiftMask, lock = modifiers & LockMask;
  uint64_t result, lower, upper;
  // NumLock picks the second column and Shift turns it back: a key with KP_Home and KP_7 gives
  // KP_7, and KP_Home with Shift. Lock turns it back only when it means Shift_Lock.
  if (modifiers & display->NumLockMask && n >= 2 && _Keypad(row[1])) {
    result = shift || (lock && display->LockMeaning == XK_Shift_Lock) ? row[0] : row[1];
  } else if (!shift && (!lock || display->LockMeaning == NoSymbol)) {
    // A lone symbol stands for both cases, so a row holding only A gives a here.
    result = row[0];
    if (n == 1 || row[1] == NoSymbol) {
      _Case(row[0], &lower, &upper);
      result = lower;
    }
  } else if (!lock || display->LockMeaning != XK_Caps_Lock) {
    result = n == 1 || row[1] == NoSymbol ? (_Case(row[0], &lower, &upper), upper) : row[1];
  } else {
    // Caps Lock raises letters only. For the pair 1 and exclam, exclam has no case, so without
    // Shift the result falls back to 1; with Shift it stays exclam. The pair a and A gives A
    // either way.
    uint64_t sym = n == 1 || row[1] == NoSymbol ? row[0] : row[1];
    _Case(sym, &lower, &upper);
    if (!shift && sym != row[0] && (sym != upper || lower == upper))
      _Case(row[0], &lower, &upper);
    result = upper;
  }
  *keysym = result == XK_VoidSymbol ? 0 : result;
  XyAppUnlock(display->App);
}

// The tables are built before the translator runs, so an installed translator finds them ready. A
// null display goes to the default translator, which answers 0.
void Xy_TranslateKeycode(XyDisplay *display, uint32_t keycode, uint32_t modifiers,
                         uint32_t *modifiersReturned, uint64_t *keysym)
{
  XyApp *app = display ? display->App : nullptr;
  XyAppLock(app);
  if (display && display->XDisplay)
    _EnsureTables(display);
  XyKeyTranslatorProc translate = display && display->KeyTranslator ? display->KeyTranslator
                                                                      : Xy_TranslateKey;
  translate(display, keycode, modifiers, modifiersReturned, keysym);
  XyAppUnlock(app);
}

// Cached results came from the former translator, so the cache is emptied. A null translator
// brings back the default.
void Xy_KeyTranslatorSet(XyDisplay *display, XyKeyTranslatorProc translator)
{
  if (!display)
    return;
  XyAppLock(display->App);
  display->KeyTranslator = translator;
  _ClearCache(display);
  XyAppUnlock(display->App);
}

void _XyTranslateKeyCached(XyDisplay *display, uint32_t keycode, uint32_t modifiers,
                           uint32_t *modifiersReturned, uint64_t *keysym)
{
  *modifiersReturned = 0;
  *keysym = 0;
  XyKeyContext *context = display ? _XyKeyContextOf(display) : nullptr;
  // Key code 0 marks empty slots, and the per-key array is indexed by codes up to 255.
  if (keycode == 0 || keycode > 255 || !context)
    return;
  // Cuts off button bits and the like above the eight modifiers; _ModMix has 256 entries and the
  // slot stores one byte.
  modifiers &= 0xff;
  int slot = _Slot(display, keycode, modifiers);
  // The keysym is kept for each slot, but the returned modifiers for each key code, shared by all
  // its modifier states.
  if (context->Keycodes[slot] == keycode && context->SlotModifiers[slot] == modifiers) {
    *keysym = context->Keysyms[slot];
    *modifiersReturned = context->ModifiersReturned[keycode];
    return;
  }
  Xy_TranslateKeycode(display, keycode, modifiers, modifiersReturned, keysym);
  _XyKeyCache_Store(display, keycode, modifiers, *modifiersReturned, *keysym);
}

// The slot is found again after the translation: building the tables on
// the way empties the cache and may move the minimum key code.
void _XyKeyCache_Store(XyDisplay *display, uint32_t keycode, uint32_t modifiers,
                       uint32_t modifiersReturned, uint64_t keysym)
{
  // The context is not tested: callers need an existing one, a key code up to 255 and modifiers
  // cut to a byte. An entry already in the slot is overwritten.
  XyKeyContext *context = _XyKeyContextOf(display);
  int slot = _Slot(display, keycode, modifiers);
  context->Keycodes[slot] = (uint8_t)keycode;
  context->SlotModifiers[slot] = (uint8_t)modifiers;
  context->Keysyms[slot] = keysym;
  context->ModifiersReturned[keycode] = (uint8_t)modifiersReturned;
}

// The table stays the display's: the caller must not free it, and it ends with the next rebuild.
// The row of key code k starts at (k - minimum) * keysymsPerKeycode. On null the outputs are not
// written.
uint64_t *Xy_GetKeysymTable(XyDisplay *display, uint8_t *minKeycode, int32_t *keysymsPerKeycode)
{
  if (!display || !display->XDisplay)
    return nullptr;
  XyAppLock(display->App);
  _EnsureTables(display);
  *minKeycode = (uint8_t)display->MinKeycode;
  *keysymsPerKeycode = display->KeysymsPerKeycode;
  uint64_t *table = display->Keysyms;
  XyAppUnlock(display->App);
  return table;
}

// Lists the matching key codes in ascending order in a block the caller must free. If memory runs
// out, the codes found so far are returned.
void Xy_KeysymToKeycodeList(XyDisplay *display, uint64_t keysym, uint8_t **keycodes,
                            uint32_t *count)
{
  *keycodes = nullptr;
  *count = 0;
  if (!display || !display->XDisplay)
    return;
  XyAppLock(display->App);
  _EnsureTables(display);
  uint32_t allocated = 0;
  int per = display->KeysymsPerKeycode;
  // The counter is wider than a key code, so the loop also ends when the maximum is 255.
  for (int32_t code = display->MinKeycode; code <= display->MaxKeycode; code++) {
    const uint64_t *row = _Row(display, (uint32_t)code);
    bool match = false;
    for (int c = 0; c < per && !match; c++)
      match = row[c] == keysym;
    // Case pairs 1-2 and 3-4 with the second empty stand for both cases.
    for (int first = 0; first < 4 && first < per && !match; first += 2) {
      if (first + 1 < per && row[first + 1] != NoSymbol)
        continue;
      uint64_t lower, upper;
      // A key holding only a is found for A as well.
      _Case(row[first], &lower, &upper);
      match = row[first] != NoSymbol && (lower == keysym || upper == keysym);
    }
    if (!match)
      continue;
    if (*count == allocated) {
      auto *grown = (uint8_t *)realloc(*keycodes, allocated + 10);
      if (!grown)
        break;
      *keycodes = grown;
      allocated += 10;
    }
    (*keycodes)[(*count)++] = (uint8_t)code;
  }
  XyAppUnlock(display->App);
}

// Tells XyTranslateKey which standard modifiers can change this key's symbol. 0xFE drops Shift,
// for a lone symbol without case such as Return; 3 keeps Shift and Lock and 2 Lock alone, when the
// third column is empty and there is no second group. Unknown or wider rows keep all bits.
uint32_t _XyStandardMask(XyDisplay *display, uint32_t keycode)
{
  const uint64_t *row = display ? _Row(display, keycode) : nullptr;
  int n = display ? display->KeysymsPerKeycode : 0;
  if (!row || n < 1 || n > 4)
    return 0xFF;
  auto one = [&] { return _HasCase(row[0]) ? 0xFFu : 0xFEu; };
  auto two = [&] { return row[1] != NoSymbol ? 0xFFu : one(); };
  auto three = [&] {
    if (row[2] == NoSymbol)
      return row[1] != NoSymbol || _HasCase(row[0]) ? 0x3u : 0x2u;
    return _HasCase(row[2]) ? 0xFFu : two();
  };
  switch (n) {
  case 1:
    return one();
  case 2:
    return two();
  case 3:
    return three();
  default:
    return row[3] != NoSymbol ? 0xFFu : three();
  }
}

void XyTranslateKey(XyDisplay *display, uint32_t keycode, uint32_t modifiers,
                    uint32_t *modifiersReturned, uint64_t *keysym)
{
  XyApp *app = display ? display->App : nullptr;
  XyAppLock(app);
  uint32_t returned = 0;
  // Must come before _Row is asked, since this call builds the tables on first use.
  Xy_TranslateKey(display, keycode, modifiers, &returned, keysym);
  const uint64_t *row = display ? _Row(display, keycode) : nullptr;
  int n = display ? display->KeysymsPerKeycode : 0;
  // Collects the modifiers of each binding whose keysym lies on this key, whether or not they are
  // pressed now.
  uint32_t used = 0;
  for (uint32_t b = 0; row && b < _XyVirtualBindings_Count; b++) {
    const XyVirtualBinding &binding = _XyVirtualBindings[b];
    if (!binding.Keysym)
      continue;
    for (int c = n - 1; c >= 0; c--) {
      // An empty second column means that the first stands for both cases, so the comparison
      // covers both and the search ends without trying column 0 again.
      if (c == 1 && row[1] == NoSymbol) {
        uint64_t lower, upper;
        _Case(row[0], &lower, &upper);
        if (binding.Keysym == lower || binding.Keysym == upper)
          used |= binding.Modifiers;
        break;
      }
      if (row[c] == binding.Keysym) {
        used |= binding.Modifiers;
        break;
      }
    }
  }
  uint32_t standard = _XyStandardMask(display, keycode);
  *modifiersReturned = used | (standard & returned);
  for (uint32_t b = 0; b < _XyVirtualBindings_Count; b++) {
    const XyVirtualBinding &binding = _XyVirtualBindings[b];
    // The pressed modifiers that bindings use must equal this binding's, but a pressed standard
    // modifier is forgiven because it already helped choose the keysym. For a Tab bound with
    // Control (4) and standard 0xFE, pressing Control gives 4 ^ 4 = 0, a match; pressing nothing
    // leaves 4, no match.
    if (binding.Keysym == *keysym &&
        !(((used & modifiers) ^ binding.Modifiers) & ~(standard & modifiers))) {
      *keysym = binding.VirtualKeysym;
      break;
    }
  }
  XyAppUnlock(app);
}
