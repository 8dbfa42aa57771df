// Key event lists: text such as "Ctrl Shift<Key>Tab, <Key>osfCancel" read
// into parallel arrays of event types, keysyms and modifier masks, as the
// virtual key bindings write their specifications.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "Private.h"

namespace {

typedef const char *(*_DetailParser)(const char *text, uint64_t value, uint64_t *detail,
                                     uint8_t *ok);

struct _EventName {
  const char *Name;
  XrmQuark Quark;
  int32_t Type;
  _DetailParser Parser;
  uint64_t Value;
};

_EventName _KeyEvents[] = {
  {"KeyPress", 0, 2, _ParseKeySym, 0}, {"Key", 0, 2, _ParseKeySym, 0},
  {"KeyDown", 0, 2, _ParseKeySym, 0},  {"KeyUp", 0, 3, _ParseKeySym, 0},
  {"KeyRelease", 0, 3, _ParseKeySym, 0}, {nullptr, 0, 0, nullptr, 0},
};

_EventName _ButtonEvents[] = {
  {"Btn1Down", 0, 4, _ParseImmed, 1}, {"Button1", 0, 4, _ParseImmed, 1}, {"Btn1", 0, 4, _ParseImmed, 1},
  {"Btn2Down", 0, 4, _ParseImmed, 2}, {"Button2", 0, 4, _ParseImmed, 2}, {"Btn2", 0, 4, _ParseImmed, 2},
  {"Btn3Down", 0, 4, _ParseImmed, 3}, {"Button3", 0, 4, _ParseImmed, 3}, {"Btn3", 0, 4, _ParseImmed, 3},
  {"Btn4Down", 0, 4, _ParseImmed, 4}, {"Button4", 0, 4, _ParseImmed, 4}, {"Btn4", 0, 4, _ParseImmed, 4},
  {"Btn5Down", 0, 4, _ParseImmed, 5}, {"Button5", 0, 4, _ParseImmed, 5}, {"Btn5", 0, 4, _ParseImmed, 5},
  {nullptr, 0, 0, nullptr, 0},
};

struct _ModifierName {
  const char *Name;
  XrmQuark Quark;
  uint32_t Mask;
};

_ModifierName _ModifierStrings[] = {
  {"None", 0, 0},     {"Shift", 0, 0x01}, {"Lock", 0, 0x02}, {"Ctrl", 0, 0x04},
  {"Meta", 0, 0x08},  {"Alt", 0, 0x08},   {"Mod1", 0, 0x08}, {"Mod2", 0, 0x10},
  {"Mod3", 0, 0x20},  {"Mod4", 0, 0x40},  {"Mod5", 0, 0x80}, {nullptr, 0, 0},
};

bool _QuarksMade = false;

void _MakeQuarks()
{
  XyProcessLock();
  if (!_QuarksMade) {
    for (_EventName *table : {_KeyEvents, _ButtonEvents})
      for (_EventName *e = table; e->Name; e++)
        e->Quark = _XyPermStringToQuark(e->Name);
    for (_ModifierName *m = _ModifierStrings; m->Name; m++)
      m->Quark = _XyPermStringToQuark(m->Name);
    _QuarksMade = true;
  }
  XyProcessUnlock();
}

const char *_SkipBlanks(const char *s)
{
  while (_XyBlank(*s))
    s++;
  return s;
}

// A word of letters and digits, at most 99 characters; false when longer.
bool _Word(const char *&s, std::string &word)
{
  const char *start = s;
  while (_XyAlNum(*s))
    s++;
  if (s - start > 99)
    return false;
  word.assign(start, s);
  return true;
}

const _ModifierName *_Modifier(const std::string &name)
{
  if (name.empty())
    return nullptr;
  XrmQuark q = _XyStringToQuark(name.c_str());
  for (const _ModifierName *m = _ModifierStrings; m->Name; m++)
    if (m->Quark == q)
      return m;
  return nullptr;
}

// The modifiers before "<": "None", or a list of names each optionally
// negated with "~".
bool _Modifiers(const char *&s, uint32_t *modifiers)
{
  *modifiers = 0;
  s = _SkipBlanks(s);
  const char *start = s;
  std::string word;
  if (!_Word(s, word))
    return false;
  const _ModifierName *first = _Modifier(word);
  if (first && first->Mask == 0) {
    s = _SkipBlanks(s);
    return true;
  }
  s = start;
  while (*s && *s != '<') {
    bool negated = *s == '~';
    if (negated)
      s++;
    if (!_Word(s, word))
      return false;
    const _ModifierName *m = _Modifier(word);
    if (!m)
      return false;
    if (negated)
      *modifiers &= ~m->Mask;
    else
      *modifiers |= m->Mask;
    s = _SkipBlanks(s);
  }
  return true;
}

} // namespace

const char *_ParseKeySym(const char *text, uint64_t, uint64_t *keysym, uint8_t *ok)
{
  *keysym = 0;
  *ok = 0;
  const char *s = _SkipBlanks(text);
  if (*s == ',' || *s == ':')
    return s;
  std::string name;
  if (*s == '\\') {
    // The next character alone, also a separator.
    if (s[1])
      name.assign(s + 1, 1);
    s += s[1] ? 2 : 1;
  } else {
    const char *start = s;
    while (*s && !strchr("\t\n ,:", *s))
      s++;
    name.assign(start, s);
  }
  if (uint64_t found = name.empty() ? 0 : _XyStringToKeysym(name.c_str())) {
    *keysym = found;
    *ok = 1;
  } else if (!name.empty() && _XyDigit(name[0])) {
    uint64_t value;
    if (_XyParseNumber(name.c_str(), &value) && value != (uint64_t)-1) {
      *keysym = value;
      *ok = 1;
    }
  }
  return s;
}

const char *_ParseImmed(const char *text, uint64_t value, uint64_t *detail, uint8_t *ok)
{
  *detail = value;
  *ok = 1;
  return text;
}

int _XyMapKeyEvents(const char *text, int32_t **eventTypes, uint64_t **keysyms,
                    uint32_t **modifiers)
{
  *eventTypes = nullptr;
  *keysyms = nullptr;
  *modifiers = nullptr;
  if (!text)
    return 0;
  _MakeQuarks();
  std::vector<int32_t> types;
  std::vector<uint64_t> details;
  std::vector<uint32_t> masks;
  const char *s = text;
  for (;;) {
    uint32_t mods;
    if (!_Modifiers(s, &mods) || *s != '<')
      return 0;
    s++;
    std::string name;
    if (!_Word(s, name) || *s != '>')
      return 0;
    s++;
    XrmQuark q = _XyStringToQuark(name.c_str());
    const _EventName *event = _KeyEvents;
    while (event->Name && event->Quark != q)
      event++;
    if (!event->Name)
      return 0;
    uint64_t detail;
    uint8_t ok;
    s = event->Parser(s, event->Value, &detail, &ok);
    if (!ok)
      return 0;
    types.push_back(event->Type);
    details.push_back(detail);
    masks.push_back(mods);
    s = _SkipBlanks(s);
    if (*s == ',') {
      s++;
      continue;
    }
    if (*s)
      return 0;
    break;
  }
  size_t n = types.size();
  *eventTypes = (int32_t *)malloc(n * sizeof(int32_t));
  *keysyms = (uint64_t *)malloc(n * sizeof(uint64_t));
  *modifiers = (uint32_t *)malloc(n * sizeof(uint32_t));
  if (!*eventTypes || !*keysyms || !*modifiers) {
    free(*eventTypes);
    free(*keysyms);
    free(*modifiers);
    *eventTypes = nullptr;
    *keysyms = nullptr;
    *modifiers = nullptr;
    return 0;
  }
  memcpy(*eventTypes, types.data(), n * sizeof(int32_t));
  memcpy(*keysyms, details.data(), n * sizeof(uint64_t));
  memcpy(*modifiers, masks.data(), n * sizeof(uint32_t));
  return (int)n;
}
