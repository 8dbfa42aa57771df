// Key tables: bindings of a key and a modifier combination to named
// callbacks, in one global table and in the widgets' own tables, and the
// dispatch of X key presses through them.
#include "ycore/KeyTable.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"

// Stores each binding in a slot chosen by its key and tells the bindings of one slot apart by
// their exact modifier mask. Setting and removing go through _MapKeyToTableIndex, X key presses
// through _YX_MapXKeyToTableIndex; both yield the same slot numbers, with 0 meaning that the key
// has no slot. A press tries the widget's table, then those of its parents, and last the global
// table, which _EnsureTable creates on first use. Bindings own copies of their names, so
// replacing, removing and Y_InputFree must release them.
YKeySlot *Y_KeyTable = nullptr;
int64_t Y_KeyTable_Count = 0;
uint32_t Y_CommandModifierMask = 0x10, Y_SecondModifierMask = 0x04;

// Lock (0x02) and the display's NumLock bit: locking states that a key
// press carries along but that no binding means.
static uint32_t _LockModifiers = 0x02;

// Replaces the earlier NumLock bit but keeps Lock. With mask 0x20 the value becomes 0x22, and a
// press with state 0x26 is then looked up as 0x04.
void Y_KeySetNumLockMask(uint32_t mask)
{
  _LockModifiers = 0x02 | mask;
}

// Slots below 256 are character codes, so the named keys start at 256. F2 to F16 take 261 to 275
// without enumerators of their own, which is why _SlotBackspace is set to 276.
enum {
  _SlotUp = 256, _SlotDown, _SlotLeft, _SlotRight, _SlotF1,
  _SlotBackspace = 276, _SlotTab, _SlotReturn, _SlotInsert, _SlotDelete, _SlotHome, _SlotEnd,
  _SlotBegin, _SlotPageUp, _SlotPageDown, _SlotEscape
};

static const char *const _SlotNames[] = {
  "Cursor-up", "Cursor-down", "Cursor-left", "Cursor-right",
  "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "F13", "F14", "F15",
  "F16", "Backspace", "Tab", "Return", "Insert", "Delete", "Home", "End", "Begin", "Page up",
  "Page DOWN", "Escape"};
// Stops the build when a slot is added without a name; it cannot notice names in the wrong order,
// which must follow the enum.
static_assert(sizeof(_SlotNames) / sizeof(_SlotNames[0]) == (int)Y_KEYTABLE_SLOTS - (int)_SlotUp);

static YKeySlot *_EnsureTable()
{
  if (!Y_KeyTable) {
    // Zeroed slots are valid empty lists for YLst_StructAdd. If the allocation fails the pointer
    // stays null, and the next call tries again.
    Y_KeyTable = (YKeySlot *)calloc(Y_KEYTABLE_SLOTS, sizeof(YKeySlot));
    Y_KeyTable_Count = Y_KeyTable ? 1 : 0;
  }
  return Y_KeyTable;
}

static int _Character(uint32_t code)
{
  // Both cases of a letter share one slot: 'a' (97) becomes 'A' (65). Only the modifiers can tell
  // them apart.
  return code >= 'a' && code <= 'z' ? (int)(code - 'a' + 'A') : (int)code;
}

// Function-key F2 to F16 slots; F1 (0xFFBE) has none, Help takes its slot.
static int _FunctionKey(uint32_t code)
{
  // 0xFFBF gives 261 and 0xFFCD gives 275, the last slot before _SlotBackspace. Other codes give
  // 0, the value for no slot.
  return code >= 0xFFBF && code <= 0xFFCD ? (int)(code - 0xFFBF) + _SlotF1 + 1 : 0;
}

// The slot a key is bound in.
static int _MapKeyToTableIndex(uint32_t key)
{
  if (key < 256)
    return _Character(key);
  switch (key) {
  case 0xFF08: return _SlotBackspace;
  case 0xFF09: return _SlotTab;
  case 0xFF0D: return _SlotReturn;
  case 0xFF50: return _SlotHome;
  case 0xFF51: return _SlotLeft;
  case 0xFF52: return _SlotUp;
  case 0xFF53: return _SlotRight;
  case 0xFF54: return _SlotDown;
  case 0xFF55: return _SlotPageUp;
  case 0xFF56: return _SlotPageDown;
  case 0xFF57: return _SlotEnd;
  case 0xFF58: return _SlotBegin;
  case 0xFF63: return _SlotInsert;
  case 0xFF69: return _SlotEscape;
  case 0xFF6A: return _SlotF1;
  case 0xFFFF: return _SlotDelete;
  default: return _FunctionKey(key);
  }
}

// The slot an X key press is looked up in: keypad keys join their main keys.
static int _YX_MapXKeyToTableIndex(uint32_t keysym)
{
  // Only the low 16 bits choose the slot, so 0x01000041 is looked up like 0x41, the letter A.
  keysym &= 0xFFFF;
  if (keysym < 256)
    return _Character(keysym);
  switch (keysym) {
  case 0xFF08: return _SlotBackspace;
  case 0xFF09: return _SlotTab;
  case 0xFF0D: case 0xFF8D: return _SlotReturn;
  case 0xFF1B: case 0xFF69: return _SlotEscape;
  case 0xFF41: case 0xFF55: case 0xFF9A: return _SlotPageUp;
  case 0xFF42: case 0xFF56: case 0xFF9B: return _SlotPageDown;
  case 0xFF51: case 0xFF96: return _SlotLeft;
  case 0xFF52: case 0xFF97: return _SlotUp;
  case 0xFF53: case 0xFF98: return _SlotRight;
  case 0xFF54: case 0xFF99: return _SlotDown;
  case 0xFF57: case 0xFF9C: return _SlotEnd;
  case 0xFF50: case 0xFF95: return _SlotHome;
  case 0xFF58: case 0xFF9D: return _SlotBegin;
  case 0xFF63: case 0xFF9E: return _SlotInsert;
  case 0xFF6A: return _SlotF1;
  case 0xFF9F: case 0xFFFF: return _SlotDelete;
  // The keypad operators return character codes, so they find bindings made for the plain
  // characters.
  case 0xFFAA: return '*';
  case 0xFFAB: return '+';
  case 0xFFAD: return '-';
  case 0xFFAF: return '/';
  default: return _FunctionKey(keysym);
  }
}

static YKeyBinding *_Find(YKeySlot *slot, uint32_t modifiers)
{
  // The modifiers must be equal, not merely included. The returned pointer points into the slot's
  // array and is valid only until that array is resized.
  for (int64_t i = 0; i < slot->Bindings_Count; ++i)
    if (slot->Bindings[i].Modifiers == modifiers)
      return &slot->Bindings[i];
  return nullptr;
}

static void _Fill(YKeyBinding *binding, char *name, uint32_t modifiers, uint8_t priority,
                  YKeyCallback callback, void *clientData)
{
  binding->Name = name;
  binding->Modifiers = modifiers;
  binding->Priority = priority;
  binding->Callback = callback;
  binding->ClientData = clientData;
}

// Binds in one table. An internal binding replaces one with the same
// modifiers (-72); any other binding leaves it in place (-73).
static int _Bind(YKeySlot *table, int index, const char *name, uint32_t modifiers, uint8_t priority,
                 YKeyCallback callback, void *clientData)
{
  if (!table)
    return YRES_NO_MEMORY;
  // Slot 0 stays empty because unmapped keys of all kinds end up there.
  if (index == 0)
    return YRES_NOT_FOUND;
  YKeySlot *slot = &table[index];
  YKeyBinding *binding = _Find(slot, modifiers);
  if (binding && !priority)
    return YRES_TAKEN;
  // The name is copied before anything changes, so running out of memory leaves an existing
  // binding as it was. It also allows the caller to pass the name of the very binding being
  // replaced.
  char *copy = name ? YStrDup(name) : nullptr;
  if (name && !copy)
    return YRES_NO_MEMORY;
  if (binding) {
    free(binding->Name);
    _Fill(binding, copy, modifiers, priority, callback, clientData);
    return YRES_UPDATED;
  }
  binding = (YKeyBinding *)YLst_StructAdd((void **)&slot->Bindings, &slot->Bindings_Count,
                                          sizeof(YKeyBinding));
  // The copy has no owner yet when the array cannot grow, so it is released here.
  if (!binding) {
    free(copy);
    return YRES_NO_MEMORY;
  }
  // YLst_StructAdd does not clear the new record; its fields hold no usable values until this
  // call.
  _Fill(binding, copy, modifiers, priority, callback, clientData);
  return 0;
}

int Y_KeySetCallback(const char *name, uint32_t key, uint32_t modifiers, intptr_t,
                     YKeyCallback callback, void *clientData)
{
  return _Bind(_EnsureTable(), _MapKeyToTableIndex(key), name, modifiers, 0, callback, clientData);
}

int Y_KeySetInternalCallback(const char *name, uint32_t key, uint32_t modifiers, intptr_t,
                             YKeyCallback callback, void *clientData)
{
  return _Bind(_EnsureTable(), _MapKeyToTableIndex(key), name, modifiers, 1, callback, clientData);
}

static XyBaseHead *_Base(XyWidget *widget)
{
  return widget ? (XyBaseHead *)XyWidgetGetBase(widget) : nullptr;
}

int XyWidgetKeySetCallback(XyWidget *widget, const char *name, uint32_t key, uint32_t modifiers,
                           intptr_t, YKeyCallback callback, void *clientData)
{
  _EnsureTable();
  XyBaseHead *base = _Base(widget);
  const int index = _MapKeyToTableIndex(key);
  if (!base || index == 0)
    return YRES_NOT_FOUND;
  // A widget gets its table with its first valid binding, so widgets without shortcuts cost no
  // memory.
  if (!base->KeyTable) {
    base->KeyTable = (YKeySlot *)calloc(Y_KEYTABLE_SLOTS, sizeof(YKeySlot));
    if (!base->KeyTable)
      return YRES_NO_MEMORY;
    // _Dispatch uses this count as the upper limit for the slot index.
    base->KeyTable_Count = Y_KEYTABLE_SLOTS;
  }
  return _Bind(base->KeyTable, index, name, modifiers, 0, callback, clientData);
}

int Y_KeyRemoveCallback(uint32_t key, uint32_t modifiers)
{
  YKeySlot *table = _EnsureTable();
  const int index = _MapKeyToTableIndex(key);
  if (!table || index == 0)
    return YRES_NOT_FOUND;
  YKeySlot *slot = &table[index];
  YKeyBinding *binding = _Find(slot, modifiers);
  if (!binding)
    return YRES_NOT_FOUND;
  // The name must go first: the removal moves later bindings over this record, or frees the array
  // if it was the last one.
  free(binding->Name);
  YLst_StructRemoveByIndex((void **)&slot->Bindings, &slot->Bindings_Count, sizeof(YKeyBinding),
                           binding - slot->Bindings);
  return 0;
}

// Looks a key press up in one table: -1 when no binding there decides, 1
// after calling its callback, 0 for a binding without one. Caps Lock and
// NumLock are left out of the comparison, so shortcuts work with them on.
static int _Dispatch(YKeySlot *table, int64_t slots, int index, uint32_t keysym,
                     uint32_t modifiers, void *passThrough)
{
  if (!table || index == 0 || index >= slots)
    return -1;
  // The binding's own modifiers are compared as stored, so only the pressed state loses its
  // locking bits.
  YKeyBinding *binding = _Find(&table[index], modifiers & ~_LockModifiers);
  if (!binding)
    return -1;
  if (!binding->Callback)
    return 0;
  // The callback receives the full modifiers, locking bits included. The binding is not touched
  // after the call.
  binding->Callback(keysym, modifiers, passThrough, binding->ClientData);
  return 1;
}

int Y_XProcessKey(uint32_t keysym, uint32_t modifiers, void *passThrough)
{
  int decided = _Dispatch(_EnsureTable(), Y_KEYTABLE_SLOTS, _YX_MapXKeyToTableIndex(keysym), keysym,
                          modifiers, passThrough);
  // A binding without a callback (0) and no binding at all (-1) both report the press as not
  // handled.
  return decided == 1 ? 1 : 0;
}

int Y_XyProcessKey(XyWidget *widget, uint32_t keysym, uint32_t modifiers, void *passThrough)
{
  _EnsureTable();
  const int index = _YX_MapXKeyToTableIndex(keysym);
  for (XyWidget *w = widget; w; w = Xy_Parent(w)) {
    // The walk ends below a widget that stands for the root window.
    if (struct _XDisplay *display = XyX_Display(w)) {
      const unsigned long window = XyX_Window(w);
      // Leaving the loop here skips the root widget's own table but still reaches the global table
      // below. A window of 0 is not compared.
      if (window && window == XyX_DefaultRootWindow(display))
        break;
    }
    XyBaseHead *base = _Base(w);
    if (!base || !base->KeyTable)
      continue;
    int decided = _Dispatch(base->KeyTable, base->KeyTable_Count, index, keysym, modifiers,
                            passThrough);
    // A result of 0 ends the search too: a widget binding without a callback keeps the key from
    // the parents and from the global table.
    if (decided >= 0)
      return decided;
  }
  return Y_XProcessKey(keysym, modifiers, passThrough);
}

int Y_IsKeyDown(XyDisplay *display, uint32_t mask)
{
  char keys[32] = {};
  uint32_t state = 0;
  if (!display || XyX_QueryKeyboard(display, keys, &state) < 0)
    return 0;
  // With no mask the question is whether any key is down; each bit of the 32 bytes stands for one
  // of 256 key codes.
  if (mask == 0) {
    for (char byte : keys)
      if (byte)
        return 1;
    return 0;
  }
  return (state & mask) != 0;
}

static std::string _ModifierText(uint32_t modifiers)
{
  // The array order fixes the order in the text: modifiers 0x14 print as "Control+Command+".
  static const struct { uint32_t bit; const char *text; } order[] = {
    {0x2000, "Alt+"}, {0x04, "Control+"}, {0x10, "Command+"}, {0x01, "Shift+"},
    {0x08, "Mod1+"}, {0x20, "Mod3+"}, {0x40, "Mod4+"}, {0x80, "Mod5+"}};
  std::string text;
  for (const auto &m : order)
    if (modifiers & m.bit)
      text += m.text;
  return text;
}

static void _KeyEntryPrint(int index, const YKeyBinding *binding)
{
  char character[2] = {(char)index, '\0'};
  // Slot 65 prints as "A", while slot 261 takes _SlotNames[5], "F2".
  const char *keyName = index < _SlotUp ? character : _SlotNames[index - _SlotUp];
  printf("%s() %s:%d  %s%s:\n", __func__, Y_FILE_NAME, __LINE__,
         _ModifierText(binding->Modifiers).c_str(), keyName);
  printf(" Name:       [%s]\n", binding->Name ? binding->Name : "");
  printf(" Modifiers:  %08x\n", binding->Modifiers);
  printf(" Callback:   %p\n", (void *)binding->Callback);
  printf(" ClientData: %p\n", binding->ClientData);
  printf(" Priority:   %d\n", binding->Priority);
  fflush(stdout);
}

void Y_PrintKeyTable(void)
{
  YKeySlot *table = _EnsureTable();
  for (int index = 1; table && index < Y_KEYTABLE_SLOTS; ++index)
    for (int64_t i = 0; i < table[index].Bindings_Count; ++i)
      if (table[index].Bindings[i].Callback)
        _KeyEntryPrint(index, &table[index].Bindings[i]);
}

void Y_InputFree(void)
{
  if (Y_KeyTable) {
    for (int index = 0; index < Y_KEYTABLE_SLOTS; ++index) {
      YKeySlot *slot = &Y_KeyTable[index];
      // Names, then the slot's array, then the table: each level is reached through the next one.
      // Widget tables are not released here.
      for (int64_t i = 0; i < slot->Bindings_Count; ++i)
        free(slot->Bindings[i].Name);
      free(slot->Bindings);
    }
    free(Y_KeyTable);
  }
  // With the pointer reset, a later binding or key press builds a new, empty table.
  Y_KeyTable = nullptr;
  Y_KeyTable_Count = 0;
}

int Lng_Initialize(const char *)
{
  return 1;
}

const char *Lng_Translate(const char *text)
{
  // No copy is made: the result is the caller's own pointer and lives as long as that text.
  return text;
}
