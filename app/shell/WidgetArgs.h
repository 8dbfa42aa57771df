// Small helpers of the application's widget code: the word a pointer
// argument is passed in, the state a toggle's callback reports, and a widget
// made from a list of arguments.
#ifndef APP_SHELL_WIDGETARGS_H
#define APP_SHELL_WIDGETARGS_H

#include <cstdint>
#include <vector>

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

// A widget with the arguments, managed unless asked otherwise; none without
// a parent.
inline XyWidget *_NewWidget(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                            std::vector<XyArg> args, bool managed = true) {
  if (!parent)
    return nullptr;
  return managed ? XyWidget_ManagedNew(name, cls, parent, args.data(), (uint32_t)args.size())
                 : XyWidget_New(name, cls, parent, args.data(), (uint32_t)args.size());
}

#endif
