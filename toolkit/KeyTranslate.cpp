// Key matching for translation tables. Until displays keep their keysym and
// modifier tables, a key event is matched by the keysym it carries and
// modifiers named by keysym cannot be resolved.
#include "Private.h"

uint8_t _XyComputeLateBindings(XyDisplay *display, XyLateBinding *bindings, uint32_t *, uint32_t *)
{
  if (!display) {
    XyApp_Message(nullptr, XY_MESSAGE_WARNING, "DisplayError", "InvalidDisplay",
                  "_XyComputeLateBindings", "TMKey", __LINE__, "Can't find XyDisplay", nullptr, 0);
    return 0;
  }
  return !bindings || !bindings[0].Keysym;
}

uint8_t _XyMatchUsingDontCareMods(XyTypeMatch *typeMatch, XyModifierMatch *modMatch,
                                  XyTMEventRec *event)
{
  return _RegularMatch(typeMatch, modMatch, event);
}

uint8_t _XyMatchUsingStandardMods(XyTypeMatch *typeMatch, XyModifierMatch *modMatch,
                                  XyTMEventRec *event)
{
  return _RegularMatch(typeMatch, modMatch, event);
}
