// Key matching for translation tables: modifiers named by keysym resolved
// against the display's modifier mapping, and the two match procedures of
// parsed key events, which translate the event's key code through the
// display's key cache.
#include <bit>

#include "Private.h"

namespace {

// The first modifier whose keys carry the keysym, as its mask; 0 for none.
uint32_t _ModifierOf(XyDisplay *display, uint64_t keysym)
{
  for (const XyModifierKeys &mod : display->Modifiers)
    for (int32_t j = 0; j < mod.Count; j++)
      if (display->ModifierKeysyms[mod.Start + j] == keysym)
        return (uint32_t)mod.Mask;
  return 0;
}

void _Record(XyTMEventRec *event, uint64_t keysym, uint32_t modifiers)
{
  if (XyKeyContext *context = _XyKeyContextOf(event->Display)) {
    context->Event = event->Event;
    context->Serial = event->Event->Serial;
    context->Keysym = keysym;
    context->Modifiers = modifiers;
  }
}

bool _KeyEvent(XyTMEventRec *event)
{
  return event->Display && event->Event && event->Display->TMContext;
}

} // namespace

uint8_t _XyComputeLateBindings(XyDisplay *display, XyLateBinding *bindings, uint32_t *modifiers,
                               uint32_t *mask)
{
  if (!display) {
    XyApp_Message(nullptr, XY_MESSAGE_WARNING, "DisplayError", "InvalidDisplay",
                  "_XyComputeLateBindings", "TMKey", __LINE__, "Can't find XyDisplay", nullptr, 0);
    return 0;
  }
  if (!bindings)
    return 1;
  if (!display->Keysyms && display->XDisplay)
    _Xy_BuildKeysymTables(display);
  bool firstFound = false;
  for (int i = 0; bindings[i].Keysym; i++) {
    bool second = i > 0 && bindings[i - 1].Pair;
    uint32_t bit = display->Keysyms ? _ModifierOf(display, bindings[i].Keysym) : 0;
    if (bit) {
      *mask |= bit;
      if (!bindings[i].Not)
        *modifiers |= bit;
    } else if (!bindings[i].Not && !bindings[i].Pair && !(second && firstFound)) {
      // The modifier cannot be produced on this keyboard.
      return 0;
    }
    firstFound = bindings[i].Pair ? bit != 0 : false;
  }
  return 1;
}

uint8_t _XyMatchUsingDontCareMods(XyTypeMatch *typeMatch, XyModifierMatch *modMatch,
                                  XyTMEventRec *event)
{
  if (!_KeyEvent(event))
    return _RegularMatch(typeMatch, modMatch, event);
  uint32_t late = 0, lateMask = 0;
  if (modMatch->LateModifiers &&
      !_XyComputeLateBindings(event->Display, modMatch->LateModifiers, &late, &lateMask))
    return 0;
  uint64_t m = modMatch->Modifiers | late, k = modMatch->ModifierMask | lateMask;
  uint32_t state = (uint32_t)event->Modifiers;
  if ((m & k) != (state & k))
    return 0;
  XyDisplay *display = event->Display;
  uint32_t keycode = event->Event->Key.Keycode;
  uint32_t returned = 0;
  uint64_t keysym = 0;
  _XyTranslateKeyCached(display, keycode, 0, &returned, &keysym);
  if ((keysym & typeMatch->EventCodeMask) == typeMatch->EventCode) {
    _Record(event, keysym, 0);
    return 1;
  }
  uint32_t useful = returned & ~(uint32_t)k & 0x1ff;
  if (!useful)
    return 0;
  uint64_t want = typeMatch->EventCode & typeMatch->EventCodeMask;
  int bits = std::popcount(useful);
  uint32_t ignored;
  if (bits == 1 || bits >= 8) {
    for (uint32_t value = useful; value >= 1; value--) {
      _XyTranslateKeyCached(display, keycode, value, &ignored, &keysym);
      if (keysym == want) {
        _Record(event, keysym, value);
        return 1;
      }
    }
    return 0;
  }
  // Bit j of the combination number picks the j-th useful bit, lowest
  // first.
  uint32_t usefulBits[8];
  int n = 0;
  for (uint32_t bit = 1; bit <= 0x100; bit <<= 1)
    if (useful & bit)
      usefulBits[n++] = bit;
  for (uint32_t number = (1u << n) - 1; number >= 1; number--) {
    uint32_t value = 0;
    for (int j = 0; j < n; j++)
      if (number & (1u << j))
        value |= usefulBits[j];
    _XyTranslateKeyCached(display, keycode, value, &ignored, &keysym);
    if (keysym == want) {
      _Record(event, keysym, value);
      return 1;
    }
  }
  return 0;
}

uint8_t _XyMatchUsingStandardMods(XyTypeMatch *typeMatch, XyModifierMatch *modMatch,
                                  XyTMEventRec *event)
{
  if (!_KeyEvent(event))
    return _RegularMatch(typeMatch, modMatch, event);
  XyDisplay *display = event->Display;
  XyKeyContext *context = _XyKeyContextOf(display);
  uint32_t keycode = event->Event->Key.Keycode;
  uint32_t state = (uint32_t)event->Modifiers;
  uint32_t returned = 0, translateModifiers;
  uint64_t keysym = 0;
  if (keycode == 0)
    return 0;
  if (context->ModifiersReturned[keycode] == 0) {
    Xy_TranslateKeycode(display, keycode, state, &returned, &keysym);
    translateModifiers = state & returned & 0xff;
    _XyKeyCache_Store(display, keycode, translateModifiers, returned, keysym);
  } else {
    translateModifiers = state & context->ModifiersReturned[keycode];
    _XyTranslateKeyCached(display, keycode, translateModifiers, &returned, &keysym);
  }
  if ((keysym & typeMatch->EventCodeMask) != typeMatch->EventCode)
    return 0;
  uint32_t late = 0, lateMask = 0;
  if (modMatch->LateModifiers &&
      !_XyComputeLateBindings(display, modMatch->LateModifiers, &late, &lateMask))
    return 0;
  uint64_t m = modMatch->Modifiers | late, k = modMatch->ModifierMask | lateMask;
  if ((m & k) != (state & ~returned & k))
    return 0;
  _Record(event, keysym, translateModifiers);
  return 1;
}
