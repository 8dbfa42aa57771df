// Small helpers of the application's widget code: the word a pointer
// argument is passed in, the state a toggle's callback reports, the word a
// widget keeps for its owner, and a widget made from a list of arguments.
#ifndef APP_SHELL_WIDGETARGS_H
#define APP_SHELL_WIDGETARGS_H

#include <cstdint>
#include <utility>
#include <vector>

#include "xy/Font.h"
#include "xy/Resources.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"
#include "xy/Widget.h"

// The argument value that passes a pointer.
inline uint64_t _W(const void *p) { return (uint64_t)(uintptr_t)p; }

// A toggle's new state from its callback data: 1 when set, 0 when cleared
// or without data.
inline uint8_t _StateOf(void *callData)
{
  return callData && ((const XyToggleButtonCallbackData *)callData)->State ? 1 : 0;
}

// The word the widget keeps in "UserData0"; fallback when it can't be read.
inline intptr_t _UserDataOf(XyWidget *widget, intptr_t fallback = 0)
{
  intptr_t value = fallback;
  XyArg get = {XyN(UserData0), _W(&value)};
  Xy_GetValues(widget, &get, 1);
  return value;
}

// The arguments of a toggle that shows pictures instead of a label and an
// indicator (plain, lit under the pointer, pressed), with its tip, in the
// label font.
inline std::vector<XyArg> _ImageToggleArgs(const void *plain, const void *active,
                                           const void *armed, const char *tip)
{
  return {{XyN(ShadowThickness), 0},
          {XyN(IndicatorOn), 0},
          {XyN(HighlightThickness), 0},
          {XyN(MarginSizeX), 0},
          {XyN(MarginSizeY), 0},
          {XyN(FontList), _W(Xy_LabelFontList)},
          {XyN(ResizableX), 0},
          {XyN(ActivateOnArm), 1},
          {XyN(LabelType), 1},
          {XyN(LabelImage), _W(plain)},
          {XyN(ActiveImage), _W(active)},
          {XyN(ArmImage), _W(armed)},
          {XyN(TipString8), _W(tip)}};
}

// A widget with the arguments, managed unless asked otherwise; none without
// a parent.
inline XyWidget *_NewWidget(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                            std::vector<XyArg> args, bool managed = true) {
  if (!parent)
    return nullptr;
  return managed ? XyWidget_ManagedNew(name, cls, parent, args.data(), (uint32_t)args.size())
                 : XyWidget_New(name, cls, parent, args.data(), (uint32_t)args.size());
}

// A managed toggle with the arguments whose value changes call the
// callback with the client data; none without a parent.
inline XyWidget *_NewToggle(XyWidget *parent, const char *name, std::vector<XyArg> args,
                            XyCallbackProc callback, void *client)
{
  XyWidget *toggle = _NewWidget(name, XyToggleButton_class, parent, std::move(args));
  if (toggle && callback)
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, client);
  return toggle;
}

#endif
