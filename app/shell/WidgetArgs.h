// Small helpers of the application's widget code: the word a pointer
// argument is passed in, and the state a toggle's callback reports.
#ifndef APP_SHELL_WIDGETARGS_H
#define APP_SHELL_WIDGETARGS_H

#include <cstdint>

#include "xy/ToggleButton.h"

// The argument value that passes a pointer.
inline uint64_t _W(const void *p) { return (uint64_t)(uintptr_t)p; }

// A toggle's new state from its callback data: 1 when set, 0 when cleared
// or without data.
inline uint8_t _StateOf(void *callData)
{
  return callData && ((const XyToggleButtonCallbackData *)callData)->State ? 1 : 0;
}

#endif
