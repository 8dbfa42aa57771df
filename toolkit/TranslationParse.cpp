// The translation-table parser: text of event sequences and actions, one
// line each, read into a state tree whose states refer to the process-wide
// tables of event types and modifier combinations; its vocabulary, its
// messages, the converters from text and freeing the parsed tables.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "Private.h"

// Turns table text into a reference-counted state tree, one production per line. For each line the
// parser builds a temporary chain of event descriptors, attaches the actions to one of them, then
// enters the chain as branch heads and states and frees the descriptors. States keep 16-bit
// indexes into the two process-wide match tables held here, so equal event types and modifier
// combinations are shared between all parsed tables. The name tables must be interned and sorted
// by the initialiser before any parsing, because names are found by bisection on quarks. The first
// syntax error ends the parse, but the lines before it still form a usable table.
XyTMGlobalRec _XyGlobalTM = {};

namespace {

// Serves as a compare-everything mask: as an event code mask it demands an exact detail, as a
// modifier mask it demands that no unnamed modifier is down.
const uint64_t _All = ~(uint64_t)0;
// Stored with a modifier mask of 0, so it never takes part in the comparison itself. It keeps
// "Any" distinct from an event with no modifier list, which has 0 in both fields.
const uint64_t _AnyModifier = 0x8000;
const uint64_t _AnyButton = 0x10000000;
// Lies outside the event types of the name table, which run from 2 to 34, so no written event can
// be taken for a timer step.
const uint64_t _TimerStep = _All;
enum { _KeyPress = 2, _KeyRelease = 3, _ButtonPress = 4, _ButtonRelease = 5, _MappingNotify = 34 };
const uint64_t _MetaLeft = 0xFFE7;

// One event of a sequence while its line is parsed.
struct XyEventSpec {
  // Modifiers holds the wanted values of the bits that ModifierMask selects. A bit in neither is a
  // "don't care": the regular match ignores it.
  uint64_t Modifiers, ModifierMask;
  // A counted hold on a list that copies of this descriptor may share. It is either passed to the
  // modifier match table or released when the line is done.
  XyLateBinding *LateModifiers;
  // The code is compared after masking, so a code and mask of 0 accept every detail.
  uint64_t EventType, EventCode, EventCodeMask;
  XyMatchProc MatchProc;
  uint8_t Standard;
  // Set once the descriptor has been entered in the tree. Meeting a descriptor with this set means
  // the chain has looped back.
  XyState *State;
  // Not an owning link, and not always ended by null: an open repeat count such as "(2+)" points
  // it back to an earlier descriptor.
  XyEventSpec *Next;
  // Owned here until Enter moves the list to a state. What is left is freed with the descriptor.
  XyActionEntry *Actions;
};

// Starting point of each written event: no modifier or detail is constrained until the parser adds
// one.
const XyEventSpec _NullEvent = {0, 0, nullptr, 0, 0, 0, _RegularMatch, 0, nullptr, nullptr, nullptr};

// Row of a small table ended by a null name. These tables are searched from the start, so unlike
// the event and modifier tables they need no sorting.
struct _Detail {
  const char *Name;
  XrmQuark Quark;
  uint32_t Value;
};

_Detail buttonNames[] = {{"Button1", 0, 1}, {"Button2", 0, 2}, {"Button3", 0, 3},
                         {"Button4", 0, 4}, {"Button5", 0, 5}, {nullptr, 0, 0}};
_Detail notifyModes[] = {{"Normal", 0, 0}, {"Grab", 0, 1}, {"Ungrab", 0, 2},
                         {"WhileGrabbed", 0, 3}, {nullptr, 0, 0}};
_Detail motionDetails[] = {{"Normal", 0, 0}, {"Hint", 0, 1}, {nullptr, 0, 0}};
_Detail mappingNotify[] = {{"Modifier", 0, 0}, {"Keyboard", 0, 1}, {"Pointer", 0, 2},
                           {nullptr, 0, 0}};

// Indexed by button number, with 0 for "no button": button 2 gives 0x200.
const uint64_t buttonModifierMasks[] = {0, 0x100, 0x200, 0x400, 0x800, 0x1000};

// Detail parsers of the event names.
enum _DetailKind { KS, KM, TB, IM, AM, NO, AT };

// The meaning of Closure follows from Parser: a modifier mask for KM and AM, with 0 under KM
// standing for Meta, and the detail itself for IM. Table is read for TB alone.
struct _EventRow {
  const char *Name;
  XrmQuark Quark;
  uint64_t Type;
  _DetailKind Parser;
  uint64_t Closure;
  _Detail *Table;
};

// The written order does not matter, since the rows are sorted by quark at start-up. Several names
// may share a type, but each name must occur once for the bisection to have a single answer.
_EventRow _Events[] = {
  {"KeyPress", 0, 2, KS, 0, nullptr}, {"Key", 0, 2, KS, 0, nullptr},
  {"KeyDown", 0, 2, KS, 0, nullptr}, {"Ctrl", 0, 2, KM, 0x4, nullptr},
  {"Shift", 0, 2, KM, 0x1, nullptr}, {"Meta", 0, 2, KM, 0, nullptr},
  {"KeyUp", 0, 3, KS, 0, nullptr}, {"KeyRelease", 0, 3, KS, 0, nullptr},
  {"ButtonPress", 0, 4, TB, 0, buttonNames}, {"BtnDown", 0, 4, TB, 0, buttonNames},
  {"Btn1Down", 0, 4, IM, 1, nullptr}, {"Btn2Down", 0, 4, IM, 2, nullptr},
  {"Btn3Down", 0, 4, IM, 3, nullptr}, {"Btn4Down", 0, 4, IM, 4, nullptr},
  {"Btn5Down", 0, 4, IM, 5, nullptr},
  {"ButtonRelease", 0, 5, TB, 0, buttonNames}, {"BtnUp", 0, 5, TB, 0, buttonNames},
  {"Btn1Up", 0, 5, IM, 1, nullptr}, {"Btn2Up", 0, 5, IM, 2, nullptr},
  {"Btn3Up", 0, 5, IM, 3, nullptr}, {"Btn4Up", 0, 5, IM, 4, nullptr},
  {"Btn5Up", 0, 5, IM, 5, nullptr},
  {"MotionNotify", 0, 6, TB, 0, motionDetails}, {"PtrMoved", 0, 6, TB, 0, motionDetails},
  {"Motion", 0, 6, TB, 0, motionDetails}, {"MouseMoved", 0, 6, TB, 0, motionDetails},
  {"BtnMotion", 0, 6, AM, _AnyButton, nullptr},
  {"Btn1Motion", 0, 6, AM, 0x100, nullptr}, {"Btn2Motion", 0, 6, AM, 0x200, nullptr},
  {"Btn3Motion", 0, 6, AM, 0x400, nullptr}, {"Btn4Motion", 0, 6, AM, 0x800, nullptr},
  {"Btn5Motion", 0, 6, AM, 0x1000, nullptr},
  {"EnterNotify", 0, 7, TB, 0, notifyModes}, {"Enter", 0, 7, TB, 0, notifyModes},
  {"EnterWindow", 0, 7, TB, 0, notifyModes},
  {"LeaveNotify", 0, 8, TB, 0, notifyModes}, {"LeaveWindow", 0, 8, TB, 0, notifyModes},
  {"Leave", 0, 8, TB, 0, notifyModes},
  {"FocusIn", 0, 9, TB, 0, notifyModes}, {"FocusOut", 0, 10, TB, 0, notifyModes},
  {"KeymapNotify", 0, 11, NO, 0, nullptr}, {"Keymap", 0, 11, NO, 0, nullptr},
  {"Expose", 0, 12, NO, 0, nullptr},
  {"GraphicsExpose", 0, 13, NO, 0, nullptr}, {"GrExp", 0, 13, NO, 0, nullptr},
  {"NoExpose", 0, 14, NO, 0, nullptr}, {"NoExp", 0, 14, NO, 0, nullptr},
  {"VisibilityNotify", 0, 15, NO, 0, nullptr}, {"Visible", 0, 15, NO, 0, nullptr},
  {"CreateNotify", 0, 16, NO, 0, nullptr}, {"Create", 0, 16, NO, 0, nullptr},
  {"DestroyNotify", 0, 17, NO, 0, nullptr}, {"Destroy", 0, 17, NO, 0, nullptr},
  {"UnmapNotify", 0, 18, NO, 0, nullptr}, {"Unmap", 0, 18, NO, 0, nullptr},
  {"MapNotify", 0, 19, NO, 0, nullptr}, {"Map", 0, 19, NO, 0, nullptr},
  {"MapRequest", 0, 20, NO, 0, nullptr}, {"MapReq", 0, 20, NO, 0, nullptr},
  {"ReparentNotify", 0, 21, NO, 0, nullptr}, {"Reparent", 0, 21, NO, 0, nullptr},
  {"ConfigureNotify", 0, 22, NO, 0, nullptr}, {"Configure", 0, 22, NO, 0, nullptr},
  {"ConfigureRequest", 0, 23, NO, 0, nullptr}, {"ConfigureReq", 0, 23, NO, 0, nullptr},
  {"GravityNotify", 0, 24, NO, 0, nullptr}, {"Grav", 0, 24, NO, 0, nullptr},
  {"ResizeRequest", 0, 25, NO, 0, nullptr}, {"ResReq", 0, 25, NO, 0, nullptr},
  {"CirculateNotify", 0, 26, NO, 0, nullptr}, {"Circ", 0, 26, NO, 0, nullptr},
  {"CirculateRequest", 0, 27, NO, 0, nullptr}, {"CircReq", 0, 27, NO, 0, nullptr},
  {"PropertyNotify", 0, 28, AT, 0, nullptr}, {"Prop", 0, 28, AT, 0, nullptr},
  {"SelectionClear", 0, 29, AT, 0, nullptr}, {"SelClr", 0, 29, AT, 0, nullptr},
  {"SelectionRequest", 0, 30, AT, 0, nullptr}, {"SelReq", 0, 30, AT, 0, nullptr},
  {"SelectionNotify", 0, 31, AT, 0, nullptr}, {"Select", 0, 31, AT, 0, nullptr},
  {"ColormapNotify", 0, 32, NO, 0, nullptr}, {"Clrmap", 0, 32, NO, 0, nullptr},
  {"ClientMessage", 0, 33, AT, 0, nullptr}, {"Message", 0, 33, AT, 0, nullptr},
  {"MappingNotify", 0, 34, TB, 0, mappingNotify}, {"Mapping", 0, 34, TB, 0, mappingNotify},
};
// Adding or removing a row stops the build until this count is changed too.
static_assert(sizeof _Events / sizeof _Events[0] == 87);

// IMM: an immediate mask; SYM: a keysym pair, left and right (value + 1).
enum _ModParser { IMM, SYM };

// Value is a modifier mask for IMM. For SYM it is the left keysym, so "Alt" with 0xFFE9 stands for
// the pair 0xFFE9 and 0xFFEA.
struct _ModifierRow {
  const char *Name;
  XrmQuark Quark;
  _ModParser Parser;
  uint64_t Value;
};

// "Cmd" is the Command key: the bit the display gives Super_L and Super_R.
_ModifierRow _Modifiers[] = {
  {"Shift", 0, IMM, 0x1}, {"s", 0, IMM, 0x1}, {"Lock", 0, IMM, 0x2}, {"l", 0, IMM, 0x2},
  {"Ctrl", 0, IMM, 0x4}, {"c", 0, IMM, 0x4}, {"Cmd", 0, SYM, 0xFFEB},
  {"Mod1", 0, IMM, 0x8}, {"Mod2", 0, IMM, 0x10}, {"Mod3", 0, IMM, 0x20},
  {"Mod4", 0, IMM, 0x40}, {"Mod5", 0, IMM, 0x80},
  {"Meta", 0, SYM, 0xFFE7}, {"m", 0, SYM, 0xFFE7}, {"Hyper", 0, SYM, 0xFFED},
  {"h", 0, SYM, 0xFFED}, {"Super", 0, SYM, 0xFFEB}, {"su", 0, SYM, 0xFFEB},
  {"Alt", 0, SYM, 0xFFE9}, {"a", 0, SYM, 0xFFE9},
  {"Button1", 0, IMM, 0x100}, {"Button2", 0, IMM, 0x200}, {"Button3", 0, IMM, 0x400},
  {"Button4", 0, IMM, 0x800}, {"Button5", 0, IMM, 0x1000},
};
static_assert(sizeof _Modifiers / sizeof _Modifiers[0] == 25);

bool _Initialised = false;
// Positions of the last hits, shared by all parsers in the process, and therefore read and written
// under the process lock.
size_t _LastEvent = 0, _LastModifier = 0;
XrmQuark _QMeta, _QCtrl, _QNone, _QAny;

// Bisection over a table sorted by quark, the last hit tried first.
template <typename Row, size_t N> Row *_Lookup(Row (&table)[N], size_t &last, XrmQuark q)
{
  XyProcessLock();
  Row *found = nullptr;
  if (table[last].Quark == q) {
    found = &table[last];
  } else {
    // lower_bound gives the first row whose quark is not less than q, which may be a different
    // name or the end of the table. Both must be ruled out before the row is used.
    Row *at = std::lower_bound(table, table + N, q, [](const Row &r, XrmQuark k) { return r.Quark < k; });
    if (at != table + N && at->Quark == q) {
      found = at;
      // Changed on a hit only, so the index always lies inside the table.
      last = (size_t)(at - table);
    }
  }
  XyProcessUnlock();
  return found;
}

void _Message(const char *name, const char *type, const char *origin, const char *text,
              std::initializer_list<const char *> params = {})
{
  // The parameter list and the strings it points to live until the caller's full expression ends,
  // so temporaries may be passed as long as they are not kept.
  XyApp_Message(nullptr, XY_MESSAGE_WARNING, name, type, origin, "TMParse", __LINE__, text,
                (const char **)params.begin(), (int)params.size());
}

// Numbers of details and repeat counts; 0 for text that is none.
uint64_t _Number(const char *s)
{
  uint64_t n;
  // Zero stands both for malformed text and for a written 0. The repeat count relies on this and
  // rejects the two alike.
  return _XyParseNumber(s, &n) ? n : 0;
}

// Late bindings: a list ends with keysym 0; its first entry counts holders.
size_t _LateCount(const XyLateBinding *list)
{
  size_t n = 0;
  while (list && list[n].Keysym)
    n++;
  return n;
}

// Appends (keysym, negated) and, for a left/right pair, (keysym + 1,
// negated); a new list counts one holder.
void _LateAppend(XyLateBinding **list, uint64_t keysym, bool negated, bool pair)
{
  size_t n = _LateCount(*list);
  size_t added = pair ? 2 : 1;
  // The block may move, so the list must have a single holder at this point. Modifiers and details
  // are therefore parsed before any descriptor is copied for repeats.
  auto *grown = (XyLateBinding *)realloc(*list, (n + added + 1) * sizeof(XyLateBinding));
  if (!grown)
    return;
  // Runs one step past the added entries to write a new terminator, the first new entry having
  // replaced the old one. Meta on an empty list gives 0xFFE7 marked as a pair, 0xFFE8, then keysym
  // 0.
  for (size_t i = 0; i <= added; i++) {
    XyLateBinding &e = grown[n + i];
    // Entry 0 is written only when the list was empty. Appending to an existing list leaves its
    // holder count alone.
    uint32_t count = n + i == 0 ? 1 : 0;
    e = {};
    e.RefCount = count;
    if (i < added) {
      e.Not = negated;
      e.Pair = pair && i == 0;
      e.Keysym = keysym + i;
    }
  }
  *list = grown;
}

// Drops one hold and frees the list with the last. Null is accepted, which lets descriptors
// without late bindings, or whose bindings were handed over, be released the same way.
void _LateRelease(XyLateBinding *list)
{
  if (!list)
    return;
  if (list[0].RefCount <= 1)
    free(list);
  else
    list[0].RefCount--;
}

void _LateRetain(XyLateBinding *list)
{
  if (list)
    list[0].RefCount++;
}

bool _LateEqual(const XyLateBinding *a, const XyLateBinding *b)
{
  // A null list and an empty one both count 0 and so compare equal. Entries are searched rather
  // than compared by position, so "Meta Alt" and "Alt Meta" share one modifier match.
  size_t n = _LateCount(a);
  if (n != _LateCount(b))
    return false;
  for (size_t i = 0; i < n; i++) {
    bool found = false;
    for (size_t j = 0; j < n && !found; j++)
      found = a[i].Keysym == b[j].Keysym && a[i].Not == b[j].Not;
    if (!found)
      return false;
  }
  return true;
}

void _FreeActions(XyActionEntry *action)
{
  while (action) {
    // Read before the entry is freed.
    XyActionEntry *next = action->Next;
    for (uint32_t i = 0; i < action->NumParams; i++)
      free(action->Params[i]);
    free(action->Params);
    free(action);
    action = next;
  }
}

// Appends an entry to a segmented match table; false when the 16-bit index
// would overflow.
template <typename T>
bool _SegmentAppend(T ***segments, uint16_t *count, uint16_t *segmentCount, uint16_t *capacity,
                    const T &entry)
{
  // At most 65535 entries are held, with indexes 0 to 65534, so the count itself still fits its 16
  // bits.
  if (*count == UINT16_MAX)
    return false;
  // True exactly when every allocated segment is full, which includes the empty table.
  if (*count == *segmentCount * XY_TM_SEGMENT) {
    if (*segmentCount == *capacity) {
      // Only the array of segment pointers moves when it grows. The segments stay where they are,
      // so pointers to existing entries remain valid across appends.
      auto **grown = (T **)realloc(*segments, (size_t)(*capacity + 4) * sizeof(T *));
      if (!grown)
        return false;
      *segments = grown;
      *capacity = (uint16_t)(*capacity + 4);
    }
    T *segment = (T *)calloc(XY_TM_SEGMENT, sizeof(T));
    if (!segment)
      return false;
    (*segments)[(*segmentCount)++] = segment;
  }
  (*segments)[*count / XY_TM_SEGMENT][*count % XY_TM_SEGMENT] = entry;
  (*count)++;
  return true;
}

// One more than a 16-bit index can hold, so it cannot be mistaken for a real one. It passes
// through as the failure value until AddHead turns it down.
const uint32_t _TooMany = 0x10000;

// Index of the type match equal to the descriptor's, appended when new.
uint32_t _GetTypeIndex(const XyEventSpec *e)
{
  // Held over both the search and the append. Released in between, two threads could each miss the
  // same entry and add it twice.
  XyProcessLock();
  XyTMGlobalRec &g = _XyGlobalTM;
  uint32_t index = _TooMany;
  for (uint32_t i = 0; i < g.NumTypeMatches && index == _TooMany; i++) {
    XyTypeMatch *m = _XyTypeMatchAt((uint16_t)i);
    // The match procedure is part of the identity: the same key matched by standard modifiers and
    // by the don't-care rule needs two entries.
    if (m->EventType == e->EventType && m->EventCode == e->EventCode &&
        m->EventCodeMask == e->EventCodeMask && m->MatchProc == e->MatchProc)
      index = i;
  }
  if (index == _TooMany &&
      _SegmentAppend(&g.TypeMatchSegments, &g.NumTypeMatches, &g.NumTypeMatchSegments,
                     &g.TypeMatchSegmentTblSize,
                     XyTypeMatch{e->EventType, e->EventCode, e->EventCodeMask, e->MatchProc}))
    index = g.NumTypeMatches - 1u;
  XyProcessUnlock();
  return index;
}

// Index of the modifier match equal to the descriptor's. The descriptor's
// hold on its late bindings passes to the table or is dropped.
uint32_t _GetModifierIndex(XyEventSpec *e)
{
  XyProcessLock();
  XyTMGlobalRec &g = _XyGlobalTM;
  uint32_t index = _TooMany;
  for (uint32_t i = 0; i < g.NumModMatches && index == _TooMany; i++) {
    XyModifierMatch *m = _XyModifierMatchAt((uint16_t)i);
    if (m->Modifiers == e->Modifiers && m->ModifierMask == e->ModifierMask &&
        m->Standard == e->Standard && _LateEqual(m->LateModifiers, e->LateModifiers))
      index = i;
  }
  // The existing entry has an equal list of its own, so the descriptor's hold is given up.
  if (index != _TooMany) {
    _LateRelease(e->LateModifiers);
    e->LateModifiers = nullptr;
  } else if (_SegmentAppend(&g.ModMatchSegments, &g.NumModMatches, &g.NumModMatchSegments,
                            &g.ModMatchSegmentTblSize,
                            XyModifierMatch{e->Modifiers, e->ModifierMask, e->LateModifiers,
                                            e->Standard})) {
    index = g.NumModMatches - 1u;
    // The table now owns the hold. Without clearing the pointer, FreeSpecs would release the list
    // a second time. If the append fails the pointer stays, and FreeSpecs releases it.
    e->LateModifiers = nullptr;
  }
  XyProcessUnlock();
  return index;
}

// Limits of the parsed form: 16-bit counts, 13-bit indexes in branch heads,
// and as many events in all as there can be branch heads.
const size_t _MaxHeads = UINT16_MAX, _MaxMore = 0x1FFF, _MaxEvents = UINT16_MAX;

// State for parsing one text. Production is called once per line. The helpers move the cursor P
// forward and report failure through Error, so a caller must test Error after a helper that can
// fail and then return without reading further.
struct _Parser {
  // Borrowed from the caller: the text must end in a null character and outlive the parser.
  const char *P;
  bool Error = false;
  bool Accelerator;
  // Set when an entered event, at whatever place in its sequence, is a MappingNotify.
  bool MappingInterest = false;
  std::vector<XyBranchHead> Heads;
  // Names of the actions used, each once. An action entry stores its position here instead of the
  // name.
  std::vector<XrmQuark> Quarks;
  // First states of the complex branches. They belong to the parser until the finished tree takes
  // them over.
  std::vector<XyState *> Complex;
  // Every descriptor of the line being parsed, each freed once, and how
  // many the lines before it made.
  std::vector<XyEventSpec *> Specs;
  size_t Events = 0;

  explicit _Parser(const char *text, bool accelerator) : P(text), Accelerator(accelerator)
  {
    Heads.reserve(200);
    Quarks.reserve(200);
    Complex.reserve(200);
  }

  void SkipBlanks()
  {
    while (_XyBlank(*P))
      P++;
  }

  // A syntax error: reported, the rest of the line skipped.
  void Syntax(const char *text, const std::string &detail)
  {
    // The varying text is passed as parameters, never as the format, so a "%" in the table text is
    // printed as it stands.
    _Message("TranslationParseError", "ParseError", "_Syntax",
             "Translation table syntax error: %s %s", {text, detail.c_str()});
    Error = true;
    // Leaves the cursor at the start of the next line. The faulty line must be remembered
    // elsewhere, as Production does.
    while (*P && *P != '\n')
      P++;
    if (*P)
      P++;
  }

  // Letters and digits first, then also "$", "-" and "_".
  std::string Identifier()
  {
    const char *start = P;
    while (_XyAlNum(*P))
      P++;
    // The wider set applies only after a first letter or digit: "a-b" is read whole, while "-b"
    // gives an empty string and leaves the cursor in place.
    if (P > start)
      while (_XyAlNum(*P) || *P == '$' || *P == '-' || *P == '_')
        P++;
    return std::string(start, P);
  }

  // An action name is an identifier that may also begin with "_".
  std::string ActionName()
  {
    const char *start = P;
    while (*P == '_')
      P++;
    // Called to move the cursor. Its result is dropped because the name returned is cut from the
    // start, leading underscores included.
    Identifier();
    return std::string(start, P);
  }

  // Takes letters and digits only, so ">" or "-" ends the word. An empty result means none was
  // there.
  std::string Word()
  {
    const char *start = P;
    while (_XyAlNum(*P))
      P++;
    return std::string(start, P);
  }

  // Copies the late-binding pointer without taking a hold, so it suits a template that has none;
  // Copy adds the hold for the others. Links and actions are reset, since two descriptors owning
  // one action list would free it twice.
  XyEventSpec *NewSpec(const XyEventSpec &from)
  {
    auto *e = new XyEventSpec(from);
    e->State = nullptr;
    e->Next = nullptr;
    e->Actions = nullptr;
    Specs.push_back(e);
    return e;
  }

  XyEventSpec *Copy(const XyEventSpec *from)
  {
    XyEventSpec *e = NewSpec(*from);
    _LateRetain(e->LateModifiers);
    return e;
  }

  void FreeSpecs()
  {
    // Carried over before the list is cleared, so that the limit on repeats counts the events of
    // the whole table.
    Events += Specs.size();
    // Walks the list of descriptors rather than their Next links, which may form a cycle or, after
    // an error, not reach every descriptor.
    for (XyEventSpec *e : Specs) {
      _LateRelease(e->LateModifiers);
      _FreeActions(e->Actions);
      delete e;
    }
    Specs.clear();
  }

  // A keysym by name; "Unknown keysym name: " for a name that is none.
  uint64_t Keysym(const std::string &name, bool *known = nullptr)
  {
    if (known)
      *known = true;
    // Printable ASCII characters are their own keysyms, so "a" is 0x61. This test comes before the
    // one for digits, which makes "5" the key 5 (0x35), while "10" is read as a number.
    if (name.size() == 1 && name[0] >= 0x20 && name[0] <= 0x7E)
      return (uint64_t)(unsigned char)name[0];
    if (!name.empty() && _XyDigit(name[0]))
      return _Number(name.c_str());
    if (uint64_t keysym = name.empty() ? 0 : _XyStringToKeysym(name.c_str()))
      return keysym;
    if (known)
      *known = false;
    // Sets Error and skips the line. The caller can use the known flag to add a hint to the
    // message.
    Syntax("Unknown keysym name: ", name);
    return 0;
  }

  // The modifier list before "<".
  void Modifiers(XyEventSpec *e)
  {
    SkipBlanks();
    // Kept so that the first token can be read again as an ordinary modifier when it is neither
    // "None" nor "Any".
    const char *start = P;
    std::string token = Token();
    XrmQuark q = token.empty() ? 0 : _XyStringToQuark(token.c_str());
    if (!token.empty() && q == _QNone) {
      // All bits are compared and all must be clear, so the event matches only with no modifier
      // down.
      e->Modifiers = 0;
      e->ModifierMask = _All;
      SkipBlanks();
      return;
    }
    if (!token.empty() && q == _QAny) {
      e->Modifiers = _AnyModifier;
      e->ModifierMask = 0;
      SkipBlanks();
      return;
    }
    P = start;
    bool exclusive = false;
    // The prefixes "!" and ":" are looked for only where no modifier name came first. They may be
    // combined, in either order.
    if (token.empty()) {
      for (;;) {
        if (*P == '!')
          exclusive = true;
        else if (*P == ':')
          e->Standard = 1;
        else
          break;
        P++;
        SkipBlanks();
      }
    }
    // A plain "<Key>" skips this loop and keeps 0 in both fields, so any modifiers will do.
    while (*P != '<') {
      bool negated = *P == '~';
      if (negated)
        P++;
      bool atKeysym = *P == '@';
      if (atKeysym)
        P++;
      token = Token();
      // Also catches the end of the text, since no token can be read there, and so keeps the loop
      // from running past it.
      if (token.empty())
        return Syntax("Modifier or '<' expected", "");
      if (atKeysym) {
        uint64_t keysym = Keysym(token);
        if (Error)
          return;
        // Keysym 0 ends a late-binding list, so appending it would cut the list short.
        if (keysym)
          _LateAppend(&e->LateModifiers, keysym, negated, false);
      } else {
        const char *name = token == "$" ? "Meta" : token == "^" ? "Ctrl" : token.c_str();
        _ModifierRow *row = _Lookup(_Modifiers, _LastModifier, _XyStringToQuark(name));
        if (!row)
          return Syntax("Unknown modifier name:  ", token);
        if (row->Parser == SYM) {
          _LateAppend(&e->LateModifiers, row->Value, negated, true);
        } else {
          // The mask bit is set whether the modifier is wanted or negated, and the value bit tells
          // the two apart. "Shift ~Ctrl" gives Modifiers 0x1 and ModifierMask 0x5: Shift down,
          // Ctrl up, the rest ignored.
          e->ModifierMask |= row->Value;
          if (negated)
            e->Modifiers &= ~row->Value;
          else
            e->Modifiers |= row->Value;
        }
      }
      SkipBlanks();
    }
    if (exclusive)
      e->ModifierMask = _All;
  }

  // "$", "^" or an identifier.
  std::string Token()
  {
    if (*P == '$' || *P == '^')
      return std::string(1, *P++);
    return Identifier();
  }

  void KeyDetail(XyEventSpec *e)
  {
    SkipBlanks();
    // Depends on the ":" prefix, so the modifier list must already have been parsed. It replaces
    // the regular match for key events.
    e->MatchProc = e->Standard ? _XyMatchUsingStandardMods : _XyMatchUsingDontCareMods;
    // The character after a backslash is the key, even where it would otherwise end the detail,
    // such as a comma or a colon.
    if (*P == '\\') {
      P++;
      if (!*P) {
        e->EventCode = 0;
      } else {
        e->EventCode = Keysym(std::string(1, *P++));
      }
      e->EventCodeMask = _All;
      return;
    }
    // No key was named, so the zero mask lets any key match.
    if (*P == ',' || *P == ':' || (*P == '(' && _XyDigit(P[1]))) {
      e->EventCode = e->EventCodeMask = 0;
      return;
    }
    const char *start = P;
    while (*P && !_XyBlank(*P) && *P != ',' && *P != ':' && *P != '\n' &&
           !(*P == '(' && P[1] >= '1' && P[1] <= '8'))
      P++;
    std::string name(start, P);
    bool known;
    e->EventCode = Keysym(name, &known);
    e->EventCodeMask = _All;
    // A detail that starts with "<" is likely the next event, as in "<Key><Key>a", so a hint
    // follows the unknown-keysym message.
    if (!known && name[0] == '<')
      _Message("TranslationParseError", "MissingComma", "_ParseKeySym",
               "... possibly due to missing ',' in event sequence.");
  }

  void Detail(XyEventSpec *e, const _EventRow *row)
  {
    // Adds to modifiers that are already parsed and never clears them, so "Shift<Ctrl>a" asks for
    // both Shift and Ctrl.
    switch (row->Parser) {
    case KS:
      KeyDetail(e);
      break;
    case KM:
      KeyDetail(e);
      if (row->Closure) {
        // "<Ctrl>a" becomes a KeyPress of keysym 0x61 with 0x4 in both fields, the same constraint
        // as "Ctrl<Key>a".
        e->Modifiers |= row->Closure;
        e->ModifierMask |= row->Closure;
      } else {
        // Meta has no fixed modifier bit: which one it uses depends on the display, so the keysyms
        // are kept for the match to resolve.
        _LateAppend(&e->LateModifiers, _MetaLeft, false, true);
      }
      break;
    case TB: {
      // Blanks are not skipped here, so the detail name must follow ">" or the repeat count
      // directly. "<Enter>Grab" gives code 1 with a full mask.
      std::string name = Word();
      if (name.empty()) {
        e->EventCode = e->EventCodeMask = 0;
      } else if (name.size() >= 99) {
        Syntax("Invalid Detail Type (string is too long).", "");
      } else {
        XrmQuark q = _XyStringToQuark(name.c_str());
        const _Detail *d = row->Table;
        while (d->Name && d->Quark != q)
          d++;
        if (!d->Name)
          return Syntax("Unknown Detail Type:  ", name);
        e->EventCode = d->Value;
        e->EventCodeMask = _All;
      }
      break;
    }
    case IM:
      e->EventCode = row->Closure;
      e->EventCodeMask = _All;
      break;
    case AM:
      e->Modifiers |= row->Closure;
      if (row->Closure != _AnyButton)
        e->ModifierMask |= row->Closure;
      break;
    case NO:
      // The mask is still 0 from the template, so the event's own detail is ignored.
      e->EventCode = 0;
      break;
    case AT: {
      SkipBlanks();
      // Without an atom name the descriptor keeps the regular match and its zero mask, which
      // accepts any atom.
      if (*P == ',' || *P == ':')
        break;
      const char *start = P;
      while (*P && *P != ',' && *P != ':' && !_XyBlank(*P) && *P != '\n')
        P++;
      if (P - start >= 999)
        return Syntax("Atom name must be less than 1000 characters long.", "");
      // No display is at hand while parsing, so the name is kept as a quark and turned into an
      // atom at match time. The 32-bit cast keeps the quark from being sign-extended.
      e->EventCode = (uint64_t)(uint32_t)_XyStringToQuark(std::string(start, P).c_str());
      e->MatchProc = _MatchAtom;
      break;
    }
    }
  }

  // Adds the released button's mask where modifiers were named.
  static void _ReleaseButtonMask(XyEventSpec *e, bool add)
  {
    // The X protocol reports the state just before the event, so a released button is still in it.
    // With a full mask this matters: "!Shift<Btn1Up>" must compare against 0x101, not 0x1. Events
    // that named no modifiers, or "Any", are left alone.
    if (e->EventType != _ButtonRelease || e->Modifiers == _AnyModifier ||
        (!e->Modifiers && !e->ModifierMask))
      return;
    // Details beyond the five buttons have no mask and leave the modifiers unchanged.
    uint64_t mask = e->EventCode <= 5 ? buttonModifierMasks[e->EventCode] : 0;
    if (add)
      e->Modifiers |= mask;
    else
      e->Modifiers &= ~mask;
  }

  XyEventSpec *TimerStep()
  {
    XyEventSpec *t = NewSpec(_NullEvent);
    t->EventType = _TimerStep;
    // A timer step has no event to compare, hence no match procedure. Repeat puts one between
    // successive clicks or key strokes.
    t->MatchProc = nullptr;
    return t;
  }

  // One event with its repeats: the chain from first to *last, and the
  // descriptor that takes the line's actions when it is the line's end.
  XyEventSpec *Event(XyEventSpec **last, XyEventSpec **target)
  {
    XyEventSpec *e = NewSpec(_NullEvent);
    Modifiers(e);
    if (Error)
      return nullptr;
    if (*P != '<')
      return Syntax("Missing '<' while parsing event type.", ""), nullptr;
    P++;
    std::string name = Word();
    const _EventRow *row =
        name.empty() ? nullptr : _Lookup(_Events, _LastEvent, _XyStringToQuark(name.c_str()));
    if (!row)
      return Syntax("Unknown event type :  ", name), nullptr;
    e->EventType = row->Type;
    if (*P != '>')
      return Syntax("Missing '>' while parsing event type", ""), nullptr;
    P++;
    uint64_t count = 1;
    bool open = false;
    // Looks one character ahead, so that a parenthesis counts as a repeat only when a digit, "+"
    // or ")" follows it.
    if (*P == '(' && (_XyDigit(P[1]) || P[1] == '+' || P[1] == ')')) {
      P++;
      const char *start = P;
      while (_XyDigit(*P))
        P++;
      // Six digits keep the count at 999999 or less, so three times the count cannot overflow in
      // the limit test below.
      if (P - start > 6)
        return Syntax("Repeat count too large.", ""), nullptr;
      count = _Number(std::string(start, P).c_str());
      if (count == 0)
        return Syntax("Missing repeat count.", ""), nullptr;
      // Each repeat adds up to three events: the whole table stays within
      // what its counts can hold, whatever the text asks for.
      if (Events + Specs.size() + 3 * count > _MaxEvents)
        return Syntax("Repeat count too large.", ""), nullptr;
      if (*P == '+') {
        open = true;
        P++;
      }
      if (*P != ')')
        return Syntax("Missing ')'.", ""), nullptr;
      P++;
    }
    Detail(e, row);
    if (Error)
      return nullptr;
    // Must follow Detail, which sets the button number that the mask is looked up by.
    _ReleaseButtonMask(e, true);
    if (count == 1 && !open) {
      *last = *target = e;
      return e;
    }
    return Repeat(e, count, open, last, target);
  }

  XyEventSpec *Repeat(XyEventSpec *w, uint64_t n, bool open, XyEventSpec **last,
                      XyEventSpec **target)
  {
    XyEventSpec *head = w, *tail = w;
    auto append = [&](XyEventSpec *e) {
      tail->Next = e;
      tail = e;
      return e;
    };
    // The release differs from its press in type and, for buttons, in the mask of the button that
    // is still reported as down.
    auto release = [&](XyEventSpec *press) {
      XyEventSpec *r = Copy(press);
      r->EventType = press->EventType == _KeyPress ? _KeyRelease : _ButtonRelease;
      _ReleaseButtonMask(r, true);
      return r;
    };
    if (w->EventType == _KeyPress || w->EventType == _ButtonPress) {
      XyEventSpec *press = w;
      // "<Btn1Down>(2)" becomes press, release, timer step, press, and the last press takes the
      // actions.
      for (uint64_t i = 1; i < n; i++) {
        append(release(w));
        append(TimerStep());
        press = append(Copy(w));
      }
      // An open count also releases the last press, then starts over at it.
      if (open) {
        append(release(w));
        append(TimerStep());
        // Closes the cycle: for "(2+)" the timer step after the second press leads back to that
        // press, so each further click reaches the state with the actions again.
        tail->Next = press;
      }
      *target = press;
    } else if (w->EventType == _KeyRelease || w->EventType == _ButtonRelease) {
      // The written release is preceded by its press.
      XyEventSpec *written = Copy(w);
      // The written release was copied first and keeps its button mask. The head is then turned
      // into a press, which is reported before its button counts as down.
      _ReleaseButtonMask(w, false);
      w->EventType = w->EventType == _KeyRelease ? _KeyPress : _ButtonPress;
      XyEventSpec *rel = append(written);
      // "<Btn1Up>(2)" becomes press, release, timer step, press, release, with the actions on the
      // last release.
      for (uint64_t i = 1; i < n; i++) {
        append(TimerStep());
        append(Copy(w));
        rel = append(Copy(written));
      }
      // An open count presses again, then goes back to the last release.
      if (open) {
        append(TimerStep());
        append(Copy(w));
        tail->Next = rel;
      }
      *target = rel;
    } else {
      // Other events have no opposite to pair with and are simply repeated, without timer steps.
      for (uint64_t i = 1; i < n; i++)
        append(Copy(w));
      if (open)
        tail->Next = tail;
      *target = tail;
    }
    *last = tail;
    return head;
  }

  // Characters of a quoted string as key presses.
  void Quoted(XyEventSpec **head, XyEventSpec **tail)
  {
    P++;
    while (*P && *P != '"' && *P != '\n') {
      XyEventSpec *e = NewSpec(_NullEvent);
      e->EventType = _KeyPress;
      e->EventCodeMask = _All;
      e->Standard = 1;
      e->MatchProc = _XyMatchUsingStandardMods;
      // "$" is tested before "^", so "$^a" is Meta and Ctrl with a, while "^$" is Ctrl with the
      // "$" key itself. A backslash makes the next character plain.
      if (*P == '$') {
        _LateAppend(&e->LateModifiers, _MetaLeft, false, true);
        P++;
      }
      if (*P == '^') {
        e->Modifiers = 0x4;
        P++;
      }
      if (*P == '\\')
        P++;
      // The descriptor begun for this character is not linked to the chain, but NewSpec recorded
      // it, so it is still freed with the line.
      if (!*P || *P == '\n')
        break;
      char c = *P++;
      // Where char is signed, a byte above 0x7F is negative, fails the first test and takes the
      // other branch.
      if (c >= 0x20 && c <= 0x7E) {
        e->EventCode = (uint64_t)c;
      } else {
        bool known;
        e->EventCode = Keysym(std::string(1, c), &known);
        if (!known) {
          _Message("TranslationParseError", "NonLatin1", "_ParseEventSeq",
                   "... probably due to non-Latin1 character in quoted string");
          return;
        }
      }
      if (*head)
        (*tail)->Next = e;
      else
        *head = e;
      *tail = e;
    }
    if (*P != '"')
      return Syntax("Missing '\"'.", "");
    P++;
  }

  // Events up to ":"; the descriptor that takes the actions.
  XyEventSpec *EventSeq(XyEventSpec **target)
  {
    XyEventSpec *head = nullptr, *tail = nullptr;
    for (;;) {
      // Tested at the start of each event, so a line ending after a comma is reported as well as
      // one without a colon.
      if (!*P || *P == '\n')
        return Syntax("Missing ':'after event sequence.", ""), nullptr;
      SkipBlanks();
      if (*P == '"') {
        XyEventSpec *first = nullptr, *last = nullptr;
        Quoted(&first, &last);
        if (Error)
          return nullptr;
        // An empty string adds no event and leaves the chain and the target as they were.
        if (first) {
          if (head)
            tail->Next = first;
          else
            head = first;
          // Each event or string replaces the target, so the actions end up on the last one in the
          // line.
          tail = *target = last;
        }
      } else {
        XyEventSpec *last = nullptr;
        XyEventSpec *first = Event(&last, target);
        if (Error)
          return nullptr;
        if (head)
          tail->Next = first;
        else
          head = first;
        tail = last;
      }
      SkipBlanks();
      if (*P == ':') {
        P++;
        return head;
      }
      if (*P != ',')
        return Syntax("',' or ':' expected while parsing event sequence.", ""), nullptr;
      P++;
    }
  }

  // Parameters up to ")": quoted or plain, separated by blanks or commas.
  std::vector<std::string> Params()
  {
    std::vector<std::string> params;
    SkipBlanks();
    // Each pass reads a parameter and at most one comma after it, so "a,,b" gives three parameters
    // with an empty one in the middle.
    while (*P && *P != ')' && *P != '\n') {
      std::string param;
      if (*P == '"') {
        P++;
        for (;;) {
          // Only the end of the text stops an open quoted string; line breaks are taken into the
          // parameter. The message does not set Error, but ActionSeq then fails for want of ")".
          if (!*P) {
            _Message("TranslationParseError", "ParseString", "_ParseString", "Missing '\"'.");
            break;
          }
          if (*P == '"') {
            P++;
            break;
          }
          if (P[0] == '\\' && P[1] == '"') {
            param += '"';
            P += 2;
          } else if (P[0] == '\\' && P[1] == '\\' && P[2] == '"') {
            param += '\\';
            P += 3;
            break;
          } else {
            param += *P++;
          }
        }
      } else {
        while (*P && !_XyBlank(*P) && *P != ',' && *P != ')' && *P != '\n')
          param += *P++;
      }
      params.push_back(std::move(param));
      SkipBlanks();
      if (*P == ',')
        P++;
      SkipBlanks();
    }
    return params;
  }

  int32_t QuarkIndex(XrmQuark q)
  {
    auto at = std::find(Quarks.begin(), Quarks.end(), q);
    if (at != Quarks.end())
      return (int32_t)(at - Quarks.begin());
    // Refuses a new name once 8192 are held, as the next index would not fit the 13 bits. Names
    // already listed are still found.
    if (Quarks.size() > _MaxMore)
      return -1;
    Quarks.push_back(q);
    return (int32_t)Quarks.size() - 1;
  }

  XyActionEntry *ActionSeq()
  {
    // The link always points to the null field at the end of the list, so actions are appended in
    // written order with no special case for the first.
    XyActionEntry *head = nullptr, **link = &head;
    while (*P && *P != '\n') {
      std::string name = ActionName();
      if (name.size() >= 199) {
        Syntax("Action function name is longer than 199 chars", "");
        break;
      }
      if (*P != '(') {
        Syntax("Missing '(' while parsing action sequence", "");
        break;
      }
      P++;
      std::vector<std::string> params = Params();
      if (*P != ')') {
        Syntax("Missing ')' while parsing action sequence", "");
        break;
      }
      P++;
      SkipBlanks();
      int32_t index = QuarkIndex(_XyStringToQuark(name.c_str()));
      auto *action = (XyActionEntry *)calloc(1, sizeof(XyActionEntry));
      if (index < 0 || !action) {
        free(action);
        Syntax("Translation table too large.", "");
        break;
      }
      action->Index = index;
      action->NumParams = (uint32_t)params.size();
      if (!params.empty()) {
        // One slot more than needed is allocated and zeroed, which leaves the array ended by a
        // null pointer.
        action->Params = (char **)calloc(params.size() + 1, sizeof(char *));
        for (size_t i = 0; action->Params && i < params.size(); i++)
          action->Params[i] = strdup(params[i].c_str());
        if (!action->Params)
          action->NumParams = 0;
      }
      *link = action;
      link = &action->Next;
    }
    // The list is not yet attached to a descriptor, so nothing else would free it.
    if (Error) {
      _FreeActions(head);
      return nullptr;
    }
    // Moves on to the next line, which is where the following Production expects to begin.
    if (*P == '\n') {
      P++;
      SkipBlanks();
    }
    return head;
  }

  bool HasHead(uint32_t type, uint32_t mod)
  {
    for (const XyBranchHead &h : Heads)
      if (h.TypeIndex == type && h.ModIndex == mod)
        return true;
    return false;
  }

  bool AddHead(uint32_t type, uint32_t mod)
  {
    // Both match tables report failure with _TooMany, so this one test covers full match tables as
    // well as too many heads.
    if (type == _TooMany || mod == _TooMany || Heads.size() >= _MaxHeads)
      return false;
    XyBranchHead h = {};
    h.TypeIndex = (uint16_t)type;
    h.ModIndex = (uint16_t)mod;
    Heads.push_back(h);
    return true;
  }

  // Enters the parsed line: a simple head for one event with one action
  // without parameters, else a chain of states, each taking the actions its
  // descriptor carries.
  void Enter(XyEventSpec *first)
  {
    uint32_t type = _GetTypeIndex(first), mod = _GetModifierIndex(first);
    if (!AddHead(type, mod))
      return Syntax("Translation table too large.", "");
    // An index is kept instead of a reference, because later AddHead calls may move the heads in
    // memory.
    size_t at = Heads.size() - 1;
    XyActionEntry *actions = first->Actions;
    // The head alone can express this case: More takes the action's index in Quarks and no state
    // is made. The action entry stays with the descriptor and is freed with it.
    if (!first->Next && actions && !actions->Next && actions->NumParams == 0) {
      Heads[at].IsSimple = 1;
      Heads[at].HasActions = 1;
      Heads[at].More = (uint32_t)actions->Index;
      MappingInterest |= first->EventType == _MappingNotify;
      return;
    }
    if (Complex.size() > _MaxMore)
      return Syntax("Translation table too large.", "");
    if (!first->Next)
      Heads[at].HasActions = 1;
    // For a complex head the same field is the position in Complex, so IsSimple must be read
    // before More.
    Heads[at].More = (uint32_t)Complex.size();
    Complex.push_back(nullptr);
    // Points into the vector, which is safe because nothing more is added to Complex while this
    // chain is built. Each new state is linked at once, so a chain broken off by an error is still
    // owned and freed with the tree.
    XyState **slot = &Complex.back();
    for (XyEventSpec *e = first;;) {
      auto *state = (XyState *)calloc(1, sizeof(XyState));
      if (!state)
        return Syntax("Translation table too large.", "");
      state->TypeIndex = (uint16_t)type;
      state->ModIndex = (uint16_t)mod;
      state->Actions = e->Actions;
      // Ownership has moved to the state. Left set, the list would also be freed by FreeSpecs.
      e->Actions = nullptr;
      *slot = state;
      e->State = state;
      MappingInterest |= e->EventType == _MappingNotify;
      XyEventSpec *next = e->Next;
      if (!next)
        return;
      // The chain has come back to an entered descriptor, as with "(2+)". The current state is
      // linked to that descriptor's state and both ends are marked, which is what lets _FreeBranch
      // stop.
      if (next->State) {
        Heads[at].HasCycles = 1;
        state->NextLevel = next->State;
        next->State->CycleStart = 1;
        state->CycleEnd = 1;
        return;
      }
      type = _GetTypeIndex(next);
      mod = _GetModifierIndex(next);
      // Unless the newer match semantics are on, later events of a sequence also get a head of
      // their own, once per combination. Such a head has no flags set and leads to no branch.
      if (!_XyGlobalTM.NewMatchSemantics && !HasHead(type, mod) && !AddHead(type, mod))
        return Syntax("Translation table too large.", "");
      slot = &state->NextLevel;
      e = next;
    }
  }

  void Production()
  {
    // Kept for the error message, since a syntax error moves the cursor past the line.
    const char *start = P;
    XyEventSpec *target = nullptr;
    XyEventSpec *first = EventSeq(&target);
    if (!Error) {
      SkipBlanks();
      XyActionEntry *actions = ActionSeq();
      if (target)
        target->Actions = actions;
      else
        _FreeActions(actions);
    }
    // An empty quoted string names no event: its line binds nothing.
    if (!Error && first)
      Enter(first);
    // Tested again because ActionSeq and Enter can fail too.
    if (Error) {
      const char *end = strchr(start, '\n');
      std::string line = end ? std::string(start, end) : std::string(start);
      _Message("TranslationParseError", "ShowLine", "_ShowProduction",
               "... found while parsing '%s'", {line.c_str()});
    }
    // Runs after success and failure alike, and after Enter, which has by then taken what the tree
    // keeps.
    FreeSpecs();
  }
};

// The states of a complex branch, each once (a cycle ends at its end).
void _FreeBranch(XyState *state)
{
  while (state) {
    // In a cycle NextLevel points back to a state that this loop has already freed, so it must not
    // be followed.
    XyState *next = state->CycleEnd ? nullptr : state->NextLevel;
    _FreeActions(state->Actions);
    free(state);
    state = next;
  }
}

void _FreeTree(XyStateTree *tree)
{
  free(tree->BranchHeads);
  free(tree->Quarks);
  for (uint16_t i = 0; i < tree->NumComplexBranches; i++)
    _FreeBranch(tree->ComplexBranches[i]);
  free(tree->ComplexBranches);
  free(tree);
}

// Copies the elements bytewise into a block that free can release. For the branches this copies
// pointers, so the states themselves change owner. An empty vector gives null.
template <typename T> T *_Exact(const std::vector<T> &v)
{
  if (v.empty())
    return nullptr;
  T *copy = (T *)malloc(v.size() * sizeof(T));
  if (copy)
    std::copy(v.begin(), v.end(), copy);
  return copy;
}

uint8_t _ConvertText(XyDisplay *, XrmValue *, uint32_t *numArgs, XrmValue *from, XrmValue *to,
                     bool accelerator)
{
  static XyTranslations *translationSlot, *acceleratorSlot;
  const char *kind = accelerator ? "AcceleratorTable" : "TranslationTable";
  const char *origin = accelerator ? "_StringToAcceleratorTable" : "_StringToTranslationTable";
  const char *cvtType = accelerator ? "CvtStringToAcceleratorTable" : "CvtStringToTranslation";
  std::string text;
  // Extra arguments only cause a warning, and the conversion goes on.
  if (numArgs && *numArgs) {
    text = std::string("String to ") + kind + " conversion needs no extra arguments";
    _Message("WrongParameters", accelerator ? cvtType : origin, origin, text.c_str());
  }
  if (!from || !from->addr) {
    text = std::string("String to ") + kind + " conversion needs string";
    _Message("BadParameters", cvtType, origin, text.c_str());
    return 0;
  }
  // The caller's buffer is too small: the size needed is reported back and nothing is parsed.
  if (to->addr && to->size < sizeof(XyTranslations *)) {
    to->size = sizeof(XyTranslations *);
    return 0;
  }
  uint8_t error = 0;
  // Accelerators augment by default, translations replace; a directive at the start of the text
  // can change this.
  XyTranslations *table = _ParseTranslationTable((const char *)from->addr, accelerator,
                                                 accelerator ? XyTableAugment : XyTableReplace,
                                                 &error);
  _XyConverterStore(to, &table, sizeof table, accelerator ? &acceleratorSlot : &translationSlot);
  if (error) {
    text = std::string("String to ") + kind + " conversion encountered errors";
    _Message("ParseError", origin, origin, text.c_str());
    return 0;
  }
  return 1;
}

} // namespace

// Splits the index into segment and position. It does no bounds check, so the index must be one
// that _GetTypeIndex returned.
XyTypeMatch *_XyTypeMatchAt(uint16_t index)
{
  return &_XyGlobalTM.TypeMatchSegments[index / XY_TM_SEGMENT][index % XY_TM_SEGMENT];
}

XyModifierMatch *_XyModifierMatchAt(uint16_t index)
{
  return &_XyGlobalTM.ModMatchSegments[index / XY_TM_SEGMENT][index % XY_TM_SEGMENT];
}

void _XyTranslate_Init(void)
{
  XyProcessLock();
  if (_Initialised) {
    // Released before the message is sent, so that no message handler runs while the lock is held.
    XyProcessUnlock();
    _Message("TranslationError", "XyTranslateInitialize", "_XyTranslate_Init",
             "Initializing Translation manager twice.");
    return;
  }
  _Initialised = true;
  _QMeta = _XyPermStringToQuark("Meta");
  _QCtrl = _XyPermStringToQuark("Ctrl");
  _QNone = _XyPermStringToQuark("None");
  _QAny = _XyPermStringToQuark("Any");
  for (_EventRow &row : _Events)
    row.Quark = _XyPermStringToQuark(row.Name);
  for (_ModifierRow &row : _Modifiers)
    row.Quark = _XyPermStringToQuark(row.Name);
  // Quarks depend on the order in which names were interned, so sorting has to wait until every
  // row has its quark.
  std::sort(std::begin(_Events), std::end(_Events),
            [](const _EventRow &a, const _EventRow &b) { return a.Quark < b.Quark; });
  std::sort(std::begin(_Modifiers), std::end(_Modifiers),
            [](const _ModifierRow &a, const _ModifierRow &b) { return a.Quark < b.Quark; });
  for (_Detail *table : {buttonNames, notifyModes, motionDetails, mappingNotify})
    for (_Detail *d = table; d->Name; d++)
      d->Quark = _XyPermStringToQuark(d->Name);
  XyProcessUnlock();
}

XyTranslations *_ParseTranslationTable(const char *text, uint8_t accelerator,
                                       uint8_t defaultOperation, uint8_t *error)
{
  if (error)
    *error = 0;
  // Null text gives a null table without setting the error flag.
  if (!text)
    return nullptr;
  _Parser parser(text, accelerator);
  parser.SkipBlanks();
  uint8_t operation = defaultOperation;
  if (*parser.P == '#') {
    parser.P++;
    std::string word = parser.Identifier().substr(0, 19);
    // An accelerator table cannot ask for replacement and keeps its default. An unknown word
    // changes nothing either.
    if (word == "replace")
      operation = accelerator ? defaultOperation : (uint8_t)XyTableReplace;
    else if (word == "augment")
      operation = XyTableAugment;
    else if (word == "override")
      operation = XyTableOverride;
    parser.SkipBlanks();
    // The directive may stand on a line of its own or be followed by the first production on the
    // same line.
    if (*parser.P == '\n') {
      parser.P++;
      parser.SkipBlanks();
    }
  }
  while (*parser.P && !parser.Error)
    parser.Production();

  auto *tree = (XyStateTree *)calloc(1, sizeof(XyStateTree));
  // Allocates room for the single tree pointer that follows the record.
  auto *table = (XyTranslations *)calloc(1, sizeof(XyTranslations) + sizeof(XyStateTree *));
  if (!tree || !table) {
    free(tree);
    free(table);
    // No tree exists to take the branches, so they are freed here. The vector holds plain pointers
    // and would not do it.
    for (XyState *branch : parser.Complex)
      _FreeBranch(branch);
    if (error)
      *error = 1;
    return nullptr;
  }
  tree->IsSimple = parser.Complex.empty();
  tree->IsAccelerator = accelerator;
  tree->MappingNotifyInterest = parser.MappingInterest;
  tree->RefCount = 1;
  // None of these casts loses bits: the parser stops at 65535 heads, 8192 names and 8192 branches.
  tree->NumBranchHeads = (uint16_t)parser.Heads.size();
  tree->NumQuarks = (uint16_t)parser.Quarks.size();
  tree->NumComplexBranches = (uint16_t)parser.Complex.size();
  tree->BranchHeads = _Exact(parser.Heads);
  tree->Quarks = _Exact(parser.Quarks);
  tree->ComplexBranches = _Exact(parser.Complex);
  table->Operation = operation;
  table->NumStateTrees = 1;
  table->StateTrees[0] = tree;
  // A table is returned even when this is set, holding the lines before the faulty one, so callers
  // must look at the flag and not only at the pointer.
  if (error)
    *error = parser.Error;
  return table;
}

XyTranslations *XyParseTranslationTable(const char *text)
{
  uint8_t error = 0;
  XyTranslations *table = _ParseTranslationTable(text, 0, XyTableReplace, &error);
  if (error)
    _Message("ParseError", "XyParseTranslationTable", "XyParseTranslationTable",
             "String to TranslationTable conversion encountered errors");
  return table;
}

XyTranslations *XyParseAcceleratorTable(const char *text)
{
  uint8_t error = 0;
  XyTranslations *table = _ParseTranslationTable(text, 1, XyTableAugment, &error);
  if (error)
    _Message("ParseError", "CvtStringToAcceleratorTable", "XyParseAcceleratorTable",
             "String to AcceleratorTable conversion encountered errors");
  return table;
}

// A table's trees may be shared with composed tables: each goes with the
// last table that holds it.
void XyTranslations_Free(XyTranslations *table)
{
  if (!table)
    return;
  XyProcessLock();
  for (uint16_t i = 0; i < table->NumStateTrees; i++) {
    XyStateTree *tree = table->StateTrees[i];
    // Compares the count before the decrement: the holder that finds 1 frees the tree. The table
    // record itself is not counted and goes in any case.
    if (tree && tree->RefCount-- <= 1)
      _FreeTree(tree);
  }
  free(table);
  XyProcessUnlock();
}

void _XyTMGlobal_FreeContents(void)
{
  XyProcessLock();
  XyTMGlobalRec &g = _XyGlobalTM;
  for (uint16_t i = 0; i < g.NumTypeMatchSegments; i++)
    free(g.TypeMatchSegments[i]);
  free(g.TypeMatchSegments);
  // Must come before the segments are freed, because the late-binding lists are reached through
  // them.
  for (uint16_t i = 0; i < g.NumModMatches; i++)
    _LateRelease(_XyModifierMatchAt(i)->LateModifiers);
  for (uint16_t i = 0; i < g.NumModMatchSegments; i++)
    free(g.ModMatchSegments[i]);
  free(g.ModMatchSegments);
  // Leaves empty tables that can be filled again. State trees made earlier hold indexes into the
  // old contents and must not be matched after this.
  g = {};
  XyProcessUnlock();
}

uint8_t _StringToTranslationTable(XyDisplay *display, XrmValue *args, uint32_t *numArgs,
                                  XrmValue *from, XrmValue *to, void **)
{
  return _ConvertText(display, args, numArgs, from, to, false);
}

uint8_t _StringToAcceleratorTable(XyDisplay *display, XrmValue *args, uint32_t *numArgs,
                                  XrmValue *from, XrmValue *to, void **)
{
  return _ConvertText(display, args, numArgs, from, to, true);
}

void _XyFreeTranslations(XyApp *, XrmValue *to, void *, XrmValue *, uint32_t *numArgs)
{
  if (numArgs && *numArgs)
    _Message("InvalidParameters", "FreeTranslations", "_XyFreeTranslations",
             "Freeing XyTranslations requires no extra arguments");
  XyTranslations *table = nullptr;
  // The value's address holds a pointer to the table, not the table itself. It is copied out
  // bytewise, so the storage need not be aligned.
  if (to && to->addr && to->size == sizeof table)
    memcpy(&table, to->addr, sizeof table);
  XyTranslations_Free(table);
}

void _XyAddTMConverters(XyConverterTable table)
{
  XrmQuark string = _XyStringToQuark("String");
  _XyTable_AddConverter(table, string, _XyStringToQuark("TranslationTable"),
                        _StringToTranslationTable, nullptr, 0, 1, XyCacheAll,
                        _XyFreeTranslations, 1);
  _XyTable_AddConverter(table, string, _XyStringToQuark("AcceleratorTable"),
                        _StringToAcceleratorTable, nullptr, 0, 1, XyCacheAll,
                        _XyFreeTranslations, 1);
  // The third converter makes a translation table from a pair of tables. It shares the destructor,
  // since its result is freed like a parsed one.
  _XyTable_AddConverter(table, _XyStringToQuark("_XyStateTablePair"),
                        _XyStringToQuark("TranslationTable"), _XyCvtMergeTranslations, nullptr, 0,
                        1, XyCacheAll, _XyFreeTranslations, 1);
}

uint8_t _RegularMatch(XyTypeMatch *typeMatch, XyModifierMatch *modMatch, XyTMEventRec *event)
{
  if ((event->EventCode & typeMatch->EventCodeMask) != typeMatch->EventCode)
    return 0;
  uint32_t extra = 0, extraMask = 0;
  // Late bindings that cannot be resolved on this display make the match fail.
  if (modMatch->LateModifiers &&
      !_XyComputeLateBindings(event->Display, modMatch->LateModifiers, &extra, &extraMask))
    return 0;
  uint64_t m = modMatch->Modifiers | extra, k = modMatch->ModifierMask | extraMask;
  // Only masked bits are compared. With "Shift ~Ctrl" (0x1 under mask 0x5), an event state of 0x3,
  // Shift and Lock, matches, and 0x5, Shift and Ctrl, does not.
  return (m & k) == (event->Modifiers & k);
}

uint8_t _MatchAtom(XyTypeMatch *typeMatch, XyModifierMatch *, XyTMEventRec *event)
{
  if (!event->Display || !event->Display->XDisplay)
    return 0;
  // The atom is looked up for each match, because its number belongs to the event's display while
  // the type match is shared by all displays.
  uint64_t atom = _XyX_InternAtom(event->Display->XDisplay,
                                  _XyQuarkToString((XrmQuark)typeMatch->EventCode));
  // Atom 0 means none in X and must not match an event whose code is also 0.
  return atom && atom == event->EventCode;
}
