// Fuzzes turning a binding text into the virtual-key table, as any client
// may write one into the root window's binding property: the resource
// database, the key event lists and the conversion of each key on a fixed
// keyboard mapping.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <X11/X.h>
#include <X11/keysym.h>

#include "xy.h"

void _XyResourceManagerInitialize(void);

// Xlib's quark table compares a name with the stored ones by memcmp over the
// name's length, which stops at the stored name's end, where the two differ;
// ASan's strict check would read the whole length of the stored name.
extern "C" const char *__asan_default_options()
{
  return "strict_memcmp=0";
}

namespace {

// Four keysyms per key from key code 8: plain, shifted, and the
// mode-switched pair.
const uint64_t _Keyboard[][4] = {
  {XK_Escape, NoSymbol, NoSymbol, NoSymbol},
  {XK_a, XK_A, XK_ae, XK_AE},
  {XK_F8, XK_F18, NoSymbol, NoSymbol},
  {XK_Return, NoSymbol, NoSymbol, NoSymbol},
  {XK_KP_Enter, NoSymbol, NoSymbol, NoSymbol},
  {XK_Left, XK_KP_Left, NoSymbol, NoSymbol},
  {XK_Shift_L, NoSymbol, NoSymbol, NoSymbol},
  {XK_Menu, XK_F10, NoSymbol, NoSymbol},
  {XK_1, XK_exclam, XK_onesuperior, XK_exclamdown},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static bool initialised = [] {
    _XyResourceManagerInitialize();
    return true;
  }();
  (void)initialised;
  const size_t rows = sizeof _Keyboard / sizeof _Keyboard[0];
  XyDisplay display{};
  // Never talked to: the tables below are in place, so nothing is fetched;
  // a zeroed connection record has no resource database to ask for the
  // conversion warnings.
  alignas(64) static unsigned char connection[16384];
  display.XDisplay = (struct _XDisplay *)connection;
  display.MinKeycode = 8;
  display.MaxKeycode = 8 + (int32_t)rows - 1;
  display.KeysymsPerKeycode = 4;
  display.Keysyms = (uint64_t *)malloc(sizeof _Keyboard);
  memcpy(display.Keysyms, _Keyboard, sizeof _Keyboard);
  display.Modifiers[0] = {ShiftMask, 1, 6 * 4};
  display.ModifierKeysyms = display.Keysyms;
  display.ModifierKeysyms_Count = (int32_t)(rows * 4);
  _Xy_AllocTMContext(&display);
  std::string text((const char *)data, size);
  _XyVirtKeys_ParseBindings(&display, text.c_str());
  for (uint32_t i = 0; i < _XyVirtualBindings_Count; i++)
    if (_XyVirtualBindings[i].VirtualKeysym >> 8 != 0x1004FF)
      abort();
  _XyVirtualBindings_Free();
  display.ModifierKeysyms = nullptr;
  _Xy_FreeTMContext(&display);
  free(display.Keysyms);
  return 0;
}
