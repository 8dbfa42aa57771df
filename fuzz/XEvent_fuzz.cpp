// Fuzzes the conversion of X events into the toolkit's event record: any
// client may send a window of ours an event of any type with any contents.
// The tail of the input names a key for the accelerator texts.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <X11/Xlib.h>

#include "xy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  XEvent x;
  memset(&x, 0, sizeof x);
  memcpy(&x, data, size < sizeof x ? size : sizeof x);
  x.xany.display = nullptr;  // the connection is ours, never the sender's
  static XyEvent event;
  if (_XEvent2Event(nullptr, &x, &event) != 0 && event.Type != (uint32_t)x.type)
    __builtin_trap();
  XyX_ModifiersFromEvent(&event);
  if (x.type == Expose)
    _ExposeEventToRedraw(&x, &event);
  if (size >= sizeof x + 12) {
    uint64_t keysym;
    uint32_t flags;
    memcpy(&keysym, data + sizeof x, 8);
    memcpy(&flags, data + sizeof x + 8, 4);
    char out[64];
    XyX_KeyToAccel(keysym, flags, out);
    XyX_KeyToAccelText(keysym, flags, out);
  }
  return 0;
}
