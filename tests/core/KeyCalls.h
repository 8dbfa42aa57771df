// The calls a key binding's callback received, as "client key modifiers
// pass-through" lines, for the key-table tests of the core library and of
// the toolkit.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace key_calls {

inline std::vector<std::string> calls;

// A key callback: its client data is the text that names the binding.
inline void _Record(uint32_t key, uint32_t modifiers, void *passThrough, void *clientData)
{
  char text[96];
  snprintf(text, sizeof text, "%s %x %x %ld", (const char *)clientData, key, modifiers,
           (long)(intptr_t)passThrough);
  calls.push_back(text);
}

} // namespace key_calls
