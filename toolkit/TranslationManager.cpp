// The translation manager: compiled action tables of classes, merging
// tables into widgets through the conversion cache, binding action names to
// procedures with per-class bind caches, the event mask a table needs, and
// matching events (single events, sequences and repeated clicks) to the
// actions they run.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ycore/Log.h"
#include "Private.h"

// Turns events into action calls. Class and application actions are compiled into tables sorted by
// quark, against which a translation table's names are bound. _ComposeTranslations swaps a
// widget's table and, once the widget is realized, installs it: the event mask is computed and the
// procedures come from reference-counted bind caches of the widget's class. _XyTranslateEvent then
// matches from the start when TMContext is null, or continues the sequence recorded there. Class
// and bind caches are shared between widgets and are changed under the process lock.
XyMatchContext contextCache[2];

namespace {

// Event type of a state that stands for the wait between repeated clicks and not for an X event.
const uint64_t _TimerStep = ~(uint64_t)0;

void _Warn(XyWidget *widget, const char *name, const char *type, const char *origin,
           const char *format, const char **params = nullptr, int count = 0)
{
  XyApp_Message(widget ? widget->App : nullptr, XY_MESSAGE_WARNING, name, type, origin, "TMParse",
                __LINE__, format, params, count);
}

// --- class action caches ---

struct _ClassEntry {
  // While an entry exists, Class->Actions points at Cache. Declared holds the original value so
  // that _XyClassActionsRelease can put it back.
  XyWidgetClassRec *Class;
  void *Declared; // the class's own actions field
  XyClassActions *Cache;
};
// Pointers from _FindClass into this vector hold until the next insertion or removal.
std::vector<_ClassEntry> _ClassCaches;

_ClassEntry *_FindClass(XyWidgetClassRec *cls)
{
  for (_ClassEntry &e : _ClassCaches)
    if (e.Class == cls)
      return &e;
  return nullptr;
}

// The class's action cache, made empty when the class has none. Under the
// process lock.
XyClassActions *_CacheOf(XyWidgetClassRec *cls, bool create)
{
  if (_ClassEntry *e = _FindClass(cls))
    return e->Cache;
  if (!create)
    return nullptr;
  // A class without actions of its own still needs a cache, because the bind caches of its widgets
  // hang from it.
  auto *cache = (XyClassActions *)calloc(1, sizeof(XyClassActions));
  if (!cache)
    return nullptr;
  _ClassCaches.push_back({cls, cls->Actions, cache});
  cls->Actions = cache;
  return cache;
}

// The compiled table of a class, or null (under the process lock).
const XyClassActions *_CompiledOf(XyWidgetClassRec *cls)
{
  _ClassEntry *e = _FindClass(cls);
  // A cache that _CacheOf made for binding alone has no table and counts as no actions.
  return e && e->Cache->Table ? e->Cache : nullptr;
}

// --- bind data ---

void _FreeBindCaches(XyBindCache *list)
{
  for (XyBindCache *b = list, *next; b; b = next) {
    next = b->Next;
    free(b);
  }
}

XyBindData *_NewBindData(uint16_t trees)
{
  if (!trees)
    return nullptr;
  // One block holds the header and a pointer per state tree. The zeroes mean not bound yet, which
  // _ProcsOf and _XyUnbindActions test for.
  return (XyBindData *)calloc(1, sizeof(XyBindData) + trees * sizeof(XyActionProc *));
}

// --- composition ---

XrmQuark _QPair, _QTable;

// The source value is the pair of pointers, and first's trees come before second's in the result.
// When the conversion hands back a cache reference, the widget's destroy callback releases it.
XyTranslations *_MergeThem(XyWidget *widget, XyTranslations *first, XyTranslations *second)
{
  XyProcessLock();
  if (!_QPair) {
    _QPair = _XyStringToQuark("_XyStateTablePair");
    _QTable = _XyStringToQuark("TranslationTable");
  }
  XyProcessUnlock();
  XyTranslations *pair[2] = {first, second};
  XrmValue from = {sizeof pair, pair};
  XyTranslations *result = nullptr;
  XrmValue to = {sizeof result, &result};
  XyCacheRec *ref = nullptr;
  if (!_XyConvert(widget, _QPair, &from, _QTable, &to, &ref))
    return nullptr;
  if (ref)
    XyAddCallback(widget, XyN(DestroyCallback), XyCallbackReleaseCacheRef, ref);
  return result;
}

// Walks the composers a merged table was built from, leaves out remove and merges the rest again.
// For A merged with B and then with C, removing B reduces the first composer to A and gives A
// merged with C. A table without composers comes back as it is unless it is remove itself.
XyTranslations *_UnmergeTranslations(XyWidget *widget, XyTranslations *table,
                                     XyTranslations *remove, uint16_t offset,
                                     XyActionProc **oldBindings, uint16_t numOld,
                                     XyActionProc **newBindings, uint16_t *numNew)
{
  if (!table || table == remove)
    return nullptr;
  XyTranslations *first = nullptr, *second = nullptr;
  if (table->Composers[0])
    first = _UnmergeTranslations(widget, table->Composers[0], remove, offset, oldBindings, numOld,
                                 newBindings, numNew);
  if (table->Composers[1])
    second = _UnmergeTranslations(
        widget, table->Composers[1], remove,
        (uint16_t)(offset + (table->Composers[0] ? table->Composers[0]->NumStateTrees : 0)),
        oldBindings, numOld, newBindings, numNew);
  if (first || second) {
    if (first && second) {
      // Nothing was taken out on either side, so the existing table is returned and no new merge
      // is made.
      if (first == table->Composers[0] && second == table->Composers[1])
        return table;
      return _MergeThem(widget, first, second);
    }
    return first ? first : second;
  }
  return table;
}

void _FreeContext(XyWidget *widget)
{
  auto *context = (XyMatchContext *)widget->TMContext;
  if (!context)
    return;
  XyProcessLock();
  // The two shared contexts keep their pair buffers for the next user, and a count of 0 marks them
  // as free to take. Others came from the heap and are freed.
  if (context == &contextCache[0] || context == &contextCache[1]) {
    context->Count = 0;
  } else {
    free(context->Pairs);
    free(context);
  }
  widget->TMContext = nullptr;
  XyProcessUnlock();
}

// Takes the widget's table out: its bindings released, its mapping
// callback removed and its match context dropped.
void _DropTranslations(XyWidget *widget)
{
  // Unbinding and callback removal both need the old table, so the pointer is cleared after them.
  // TMState is emptied but not freed; that is left to the callers.
  _XyUnbindActions(widget, (XyTranslations *)widget->Translations, (XyBindData *)widget->TMState);
  _XyRemoveTranslations(widget);
  widget->Translations = nullptr;
  _FreeContext(widget);
}

// Adds the entry unless an equal one is there (the add-once form needs a
// list that exists).
void _AddOnce(XyCallbackList **list, XyCallbackProc proc, void *closure)
{
  if (*list)
    _XyAddCallbackOnce(list, proc, closure);
  else
    _XyAddCallback(list, proc, closure);
}

bool _HasMappingInterest(XyTranslations *table)
{
  for (uint16_t i = 0; table && i < table->NumStateTrees; i++)
    if (table->StateTrees[i]->MappingNotifyInterest)
      return true;
  return false;
}

void _ComposeTranslations(XyWidget *widget, uint8_t operation, XyTranslations *table)
{
  if (!table) {
    _Warn(widget, "TranslationError", "NULLTable", "_ComposeTranslations",
          "Table to (un)merge must not be null");
    return;
  }
  auto *old = (XyTranslations *)widget->Translations;
  // An augment or override with no old table has nothing to merge with and becomes a plain
  // replace.
  if (!old)
    operation = XyTableReplace;
  if ((operation == XyTableAugment || operation == XyTableOverride) &&
      table->NumStateTrees == 1) {
    bool held = false;
    for (uint16_t i = 0; old && i < old->NumStateTrees; i++)
      held |= old->StateTrees[i] == table->StateTrees[0];
    // The widget already has this single tree. Augmenting would add nothing. Overriding takes the
    // tree out first and then puts it in front: trees A, B overridden with B become A and then B,
    // A, so repeated overrides do not lengthen the table.
    if (held) {
      if (operation == XyTableAugment)
        return;
      _ComposeTranslations(widget, XyTableUnmerge, table);
      // The inner call has replaced the widget's table, so the pointer read earlier is out of
      // date. It is null when the table was all the widget had.
      old = (XyTranslations *)widget->Translations;
      if (!old)
        operation = XyTableReplace;
    }
  }
  XyTranslations *result = nullptr;
  // Matching tries trees in order, so the first operand wins: the old table for an augment, the
  // new one for an override.
  switch (operation) {
  case XyTableReplace:
    result = table;
    break;
  case XyTableAugment:
    result = _MergeThem(widget, old, table);
    break;
  case XyTableOverride:
    result = _MergeThem(widget, table, old);
    break;
  default: {
    uint16_t n = 0;
    result = _UnmergeTranslations(widget, old, table, 0, nullptr, 0, nullptr, &n);
    break;
  }
  }
  bool realized = XyWidget_Realized(widget);
  uint64_t oldMask = 0;
  if (realized) {
    // The mask and the drop both need the old table and its bind data, so they come before TMState
    // is freed and the new table is stored.
    oldMask = old ? old->EventMask : 0;
    _DropTranslations(widget);
  }
  free(widget->TMState);
  widget->TMState = result ? _NewBindData(result->NumStateTrees) : nullptr;
  widget->Translations = result;
  if (realized) {
    _XyInstallTranslations(widget);
    // Input is selected again when the mask differs, which saves a request to the X server for an
    // equal one.
    if (result ? result->EventMask != oldMask : oldMask != 0)
      _XyX_SelectInput(widget, _XyX_BuildEventMask(widget));
  }
}

// --- binding ---

// The record of a name in a compiled table (sorted by quark; of equal names
// the first declared), or null.
const XyActionRec *_FindAction(const XyActionRec *table, uint32_t count, XrmQuark q)
{
  const XyActionRec *hit = std::lower_bound(
      table, table + count, q, [](const XyActionRec &r, XrmQuark k) { return r.Quark < k; });
  return hit != table + count && hit->Quark == q ? hit : nullptr;
}

int _BindActions(XyStateTree *tree, XyActionProc *procs, const XyActionRec *table,
                 uint32_t count, int *start)
{
  // Fills empty entries alone, so tables searched earlier take precedence. Everything before
  // *start is bound already. For names a, b, c and a table with a and c, start moves from 0 to 1
  // and 1 is returned; the next table then begins at b.
  int unbound = 0;
  int first = -1;
  for (int i = *start; i < tree->NumQuarks; i++) {
    if (procs[i])
      continue;
    if (const XyActionRec *hit = _FindAction(table, count, tree->Quarks[i])) {
      procs[i] = hit->Proc;
    } else {
      unbound++;
      if (first < 0)
        first = i;
    }
  }
  *start = first < 0 ? tree->NumQuarks : first;
  return unbound;
}

// Where names were found. Together with the procedures these flags decide whether a bind cache can
// be shared between widgets.
struct _Status {
  bool InClass, InHierarchy, InContext;
};

// Binds the tree's names for the widget: its classes, its ancestors'
// classes, then the application's lists. Under the process lock.
int _BindTree(XyWidget *widget, XyStateTree *tree, XyActionProc *procs, _Status *status)
{
  // The value -1 marks that the widget's own classes have not been counted yet; their result is
  // kept to tell them from the ancestors.
  int start = 0, unbound = tree->NumQuarks, ownUnbound = -1;
  for (XyWidget *w = widget; w && unbound > 0; w = w->Parent) {
    for (XyWidgetClassRec *cls = _XyClassOf(w); cls && cls->Kind & XYCLASS_CORE && unbound > 0;
         cls = cls->SuperClass)
      if (const XyClassActions *compiled = _CompiledOf(cls))
        unbound = _BindActions(tree, procs, compiled->Table, compiled->Count, &start);
    if (ownUnbound < 0)
      ownUnbound = unbound;
  }
  if (ownUnbound < 0)
    ownUnbound = unbound;
  // Of 5 names, if 2 are left after the widget's own classes and 1 after its ancestors, InClass
  // holds because 1 < 5 and InHierarchy because 1 < 2. InClass is thus also true when an
  // ancestor's class alone supplied a name.
  status->InClass = unbound < tree->NumQuarks;
  status->InHierarchy = unbound < ownUnbound;
  status->InContext = false;
  if (unbound > 0 && widget->App) {
    int before = unbound;
    for (auto *list = (XyActionList *)widget->App->ActionLists; list && unbound > 0;
         list = list->Next)
      unbound = _BindActions(tree, procs, list->Table, list->Count, &start);
    status->InContext = unbound < before;
  }
  return unbound;
}

void _ReportUnboundActions(XyWidget *widget, XyTranslations *table, XyBindData *bind)
{
  std::string names;
  for (uint16_t i = 0; i < table->NumStateTrees; i++) {
    XyStateTree *tree = table->StateTrees[i];
    XyActionProc *procs = bind->Procs[i];
    for (uint16_t q = 0; q < tree->NumQuarks; q++)
      if (!procs || !procs[q]) {
        if (!names.empty())
          names += ", ";
        names += _XyQuarkToString(tree->Quarks[q]);
      }
  }
  const char *params[] = {names.c_str()};
  _Warn(widget, "TranslationError", "UnboundActions", "_ReportUnboundActions",
        "Actions not found: %s", params, 1);
}

// --- event masks ---

uint8_t _AddStateMask(XyState *state, void *data)
{
  // Run by _XyTraverseStateTree for the states it visits; the 0 returned at the end lets the walk
  // go on.
  auto *mask = (uint64_t *)data;
  XyTypeMatch *type = _XyTypeMatchAt(state->TypeIndex);
  XyModifierMatch *mod = _XyModifierMatchAt(state->ModIndex);
  if (type->EventType == 6) { // MotionNotify
    // X uses the same bits for a held button and for motion with that button down, so the button
    // bits can go straight into the event mask. Without them, 0x2000 asks for motion with any
    // button held and 0x40 for all pointer motion.
    uint64_t buttons = mod->ModifierMask & 0x1F00;
    if (!buttons)
      *mask |= mod->ModifierMask == 0 && mod->Modifiers == 0x10000000 ? 0x2000 : 0x40;
    else
      *mask |= buttons;
  } else if (type->EventType != _TimerStep) {
    uint64_t m = _XyX_EventTypeToMask((int)type->EventType);
    // When both StructureNotify and ResizeRedirect come back, ResizeRedirect is dropped. Selecting
    // it would redirect other clients' resize requests to this one, and X lets a single client
    // select it on a window.
    if ((m & 0x60000) == 0x60000)
      m &= ~(uint64_t)0x40000;
    *mask |= m;
  }
  return 0;
}

// --- matching ---

struct _Incoming {
  XyTMEventRec Rec;
  int64_t Time;
};

void _BuildIncoming(XyWidget *widget, XyEvent *event, _Incoming *in)
{
  in->Rec = {};
  in->Rec.Event = event;
  in->Rec.Display = event->Display;
  in->Rec.EventType = event->Type;
  // Key and button events replace this with their own time. Others, motion included, keep the time
  // of the last match, so matching them does not move the start of a multi-click interval.
  in->Time = widget->LastEventTime;
  // The cases are core X event types. EventCode gets the detail that tells events of one type
  // apart, such as the keycode for 2 and 3 or the button for 4 and 5; types not listed leave it 0.
  switch (event->Type) {
  case 2:
  case 3:
    in->Rec.EventCode = event->Key.Keycode;
    in->Rec.Modifiers = event->Key.State;
    in->Time = event->Key.Time;
    break;
  case 4:
  case 5:
    in->Rec.EventCode = event->Button.Button;
    in->Rec.Modifiers = event->Button.State;
    in->Time = event->Button.Time;
    break;
  case 6:
    in->Rec.EventCode = event->Motion.Hint;
    in->Rec.Modifiers = event->Motion.State;
    break;
  case 7:
  case 8:
    in->Rec.EventCode = event->Crossing.Mode;
    in->Rec.Modifiers = event->Crossing.State;
    break;
  case 9:
  case 10:
    in->Rec.EventCode = event->Focus.Mode;
    break;
  case 34:
    in->Rec.EventCode = (uint64_t)event->Mapping.Request;
    break;
  case 28:
    in->Rec.EventCode = event->Property.Atom;
    break;
  case 29:
    in->Rec.EventCode = event->Clear.Selection;
    break;
  case 30:
  case 31:
    in->Rec.EventCode = event->Transfer.Selection;
    break;
  case 33:
    in->Rec.EventCode = event->Client.MessageType;
    break;
  default:
    break;
  }
}

bool _Matches(uint16_t typeIndex, uint16_t modIndex, _Incoming *in)
{
  XyTypeMatch *type = _XyTypeMatchAt(typeIndex);
  // The type comparison comes first, so MatchProc sees events of its own type alone. A type
  // without a MatchProc matches nothing.
  return type->EventType == in->Rec.EventType && type->MatchProc &&
         type->MatchProc(type, _XyModifierMatchAt(modIndex), &in->Rec);
}

void _CallHooks(XyWidget *widget, XrmQuark name, XyEvent *event, char **params,
                uint32_t *count)
{
  if (!widget->App)
    return;
  const char *text = _XyQuarkToString(name);
  for (auto *hook = (XyActionHook *)widget->App->ActionHooks, *next = hook; hook; hook = next) {
    // Read before the call, because a hook may remove itself and its record with it. The hooks and
    // the action share one count, so a hook can change the number of parameters the action is told
    // of.
    next = hook->Next;
    hook->Proc(widget, hook->Closure, text, event, params, count);
  }
}

void _HandleActions(XyWidget *widget, XyEvent *event, XyStateTree *tree, XyActionProc *procs,
                    XyActionEntry *actions)
{
  for (XyActionEntry *a = actions; a; a = a->Next) {
    XyActionProc proc = procs[a->Index];
    // An unbound name is skipped and the rest of the line still runs.
    if (!proc)
      continue;
    // A copy, since hooks and actions may write to it while the entry belongs to a state tree that
    // other widgets can share.
    uint32_t count = a->NumParams;
    _CallHooks(widget, tree->Quarks[a->Index], event, a->Params, &count);
    proc(widget, event, a->Params, &count);
    // An action that destroyed its widget ends the sequence.
    if (_XyBeingDestroyed(widget))
      break;
  }
}

// Runs a simple head's single action.
void _HandleSingle(XyWidget *widget, XyEvent *event, XyStateTree *tree, XyActionProc *procs,
                   uint32_t index)
{
  XyActionEntry single = {(int32_t)index, nullptr, 0, nullptr};
  _HandleActions(widget, event, tree, procs, &single);
}

// Records a matched state so that the next event continues from it. The first state takes a shared
// context whose count is 0, or one from the heap when both are in use. If memory runs out, the
// state is not recorded.
void _PushContext(XyWidget *widget, XyState *state)
{
  auto *context = (XyMatchContext *)widget->TMContext;
  if (!context) {
    for (XyMatchContext &c : contextCache)
      if (c.Count == 0 && !context)
        context = &c;
    if (!context)
      context = (XyMatchContext *)calloc(1, sizeof(XyMatchContext));
    if (!context)
      return;
    context->Count = 0;
    widget->TMContext = context;
  }
  // The last match closed a cycle, so the chain is cut back to the cycle's start and does not
  // grow. With A, B (start), C (end), the count drops from 3 to 2, as if B had just matched; the
  // state passed in is not added.
  if (context->Count && context->Pairs[context->Count - 1].CycleEnd) {
    for (uint16_t i = 0; i < context->Count; i++)
      if (context->Pairs[i].CycleStart) {
        context->Count = (uint16_t)(i + 1);
        break;
      }
    return;
  }
  if (context->Count >= context->Capacity) {
    uint16_t capacity = context->Capacity ? (uint16_t)(context->Capacity + 2) : 4;
    auto *pairs = (XyMatchPair *)realloc(context->Pairs, capacity * sizeof(XyMatchPair));
    if (!pairs)
      return;
    context->Pairs = pairs;
    context->Capacity = capacity;
  }
  // Type and modifier indices are stored, not the state's address, so the chain can be compared
  // with branches of other trees too.
  XyMatchPair &pair = context->Pairs[context->Count++];
  pair.CycleStart = state->CycleStart;
  pair.CycleEnd = state->CycleEnd;
  pair.TypeIndex = state->TypeIndex;
  pair.ModIndex = state->ModIndex;
}

XyActionProc *_ProcsOf(XyWidget *widget, uint16_t tree)
{
  auto *bind = (XyBindData *)widget->TMState;
  // Null also results when binding this tree failed; the event is then matched but runs nothing.
  return bind ? bind->Procs[tree] : nullptr;
}

// Looks for two things in one pass: the first matching head with actions, whose actions run now,
// and the first branch that begins with this event, which is recorded for the next one. A button
// press can both run its own action and begin a double click.
void _HandleSimpleState(XyWidget *widget, _Incoming *in)
{
  auto *table = (XyTranslations *)widget->Translations;
  XyProcessLock();
  XyStateTree *matchTree = nullptr;
  uint16_t matchTreeIndex = 0;
  XyActionEntry *matchActions = nullptr;
  int32_t matchSingle = -1;
  XyState *push = nullptr;
  for (uint16_t t = 0; t < table->NumStateTrees && !(matchTree && push); t++) {
    XyStateTree *tree = table->StateTrees[t];
    const XyBranchHead *first = nullptr;
    for (uint16_t h = 0; h < tree->NumBranchHeads; h++) {
      const XyBranchHead *head = &tree->BranchHeads[h];
      // The first head that matches fixes the pattern for this tree. Later heads must have the
      // same two indices; a different pattern that would also match the event is passed over.
      if (first) {
        if (head->TypeIndex != first->TypeIndex || head->ModIndex != first->ModIndex)
          continue;
      } else if (!_Matches(head->TypeIndex, head->ModIndex, in)) {
        continue;
      } else {
        first = head;
      }
      if (head->HasActions) {
        if (!matchTree) {
          matchTree = tree;
          matchTreeIndex = t;
          // More is the action's index among the tree's names for a simple head, and an index into
          // ComplexBranches otherwise.
          if (head->IsSimple)
            matchSingle = head->More;
          else
            matchActions = tree->ComplexBranches[head->More]->Actions;
        }
      } else if (!head->IsSimple && !push && head->More < tree->NumComplexBranches) {
        // Heads added for later events of a line carry no branch of their own.
        XyState *state = tree->ComplexBranches[head->More];
        if (state->TypeIndex == head->TypeIndex && state->ModIndex == head->ModIndex)
          push = state;
      }
      if (matchTree && push)
        break;
    }
    // With actions already found, the end of a simple tree ends the search, so trees after it are
    // not asked for a sequence to begin.
    if (matchTree && tree->IsSimple)
      break;
  }
  // Released before any action runs, so that application code is not called with the process lock
  // held.
  XyProcessUnlock();
  if (matchTree) {
    widget->LastEventTime = in->Time;
    _FreeContext(widget);
    if (XyActionProc *procs = _ProcsOf(widget, matchTreeIndex)) {
      if (matchSingle >= 0)
        _HandleSingle(widget, in->Rec.Event, matchTree, procs, (uint32_t)matchSingle);
      else
        _HandleActions(widget, in->Rec.Event, matchTree, procs, matchActions);
    }
  }
  // An action may have destroyed the widget, in which case no new context is attached to it.
  if (push && !_XyBeingDestroyed(widget))
    _PushContext(widget, push);
}

// With Timer set, State is the timer step itself and the event matched the state after it.
struct _Candidate {
  XyState *State = nullptr;
  bool Timer = false;
};

// The state after the widget's matched chain in one branch, if the event
// matches it (or the timer step before it).
bool _BranchCandidate(XyState *branch, XyMatchContext *context, _Incoming *in, int64_t delay,
                      int64_t last, _Candidate *out)
{
  XyState *state = branch;
  // The recorded chain must agree with the beginning of the branch, pair by pair; the state after
  // it is then the one expected next.
  for (uint16_t i = 0; i < context->Count; i++) {
    if (!state || state->TypeIndex != context->Pairs[i].TypeIndex ||
        state->ModIndex != context->Pairs[i].ModIndex)
      return false;
    state = state->NextLevel;
  }
  if (!state)
    return false;
  XyTypeMatch *type = _XyTypeMatchAt(state->TypeIndex);
  if (type->EventType == _TimerStep) {
    XyState *next = state->NextLevel;
    // The repeated event has to arrive within the delay. With last at 1,000,000 and a delay of
    // 250,000, an event at 1,200,000 fits and one at 1,300,000 does not.
    if (next && _Matches(next->TypeIndex, next->ModIndex, in) && last + delay >= in->Time) {
      *out = {state, true};
      return true;
    }
    return false;
  }
  if (_Matches(state->TypeIndex, state->ModIndex, in)) {
    *out = {state, false};
    return true;
  }
  return false;
}

bool _IsModifierKey(XyDisplay *display, uint32_t keycode)
{
  if (!display)
    return false;
  if (!display->Keysyms && display->XDisplay) {
    uint8_t min;
    int32_t per;
    Xy_GetKeysymTable(display, &min, &per);
  }
  // One bit for each keycode: 37 is bit 5 of byte 4. The bound of 256 keeps the index within 32
  // bytes.
  return keycode < 256 && display->ModifierKeycodes[keycode / 8] & (1u << (keycode % 8));
}

// Continues a sequence already begun. An event that fits no branch is either ignored, leaving the
// sequence waiting, or ends it and is matched afresh.
void _HandleComplexState(XyWidget *widget, _Incoming *in)
{
  auto *table = (XyTranslations *)widget->Translations;
  auto *context = (XyMatchContext *)widget->TMContext;
  int64_t delay = in->Rec.Display ? in->Rec.Display->MultiClickTime : 250000;
  XyProcessLock();
  _Candidate found;
  uint16_t foundTree = 0;
  // The first candidate with actions ends the search; else the first one.
  bool done = false;
  for (uint16_t t = 0; t < table->NumStateTrees && !done; t++) {
    XyStateTree *tree = table->StateTrees[t];
    if (tree->IsSimple)
      continue;
    for (uint16_t b = 0; b < tree->NumComplexBranches && !done; b++) {
      _Candidate c;
      if (!_BranchCandidate(tree->ComplexBranches[b], context, in, delay, widget->LastEventTime,
                            &c))
        continue;
      // After a timer step the actions belong to the state behind it, so that state decides
      // whether the candidate has any.
      XyState *acting = c.Timer ? c.State->NextLevel : c.State;
      if (!found.State || acting->Actions) {
        found = c;
        foundTree = t;
      }
      done = acting->Actions != nullptr;
    }
  }
  XyProcessUnlock();
  if (found.State) {
    // Recorded before the actions run, so that a context dropped by an action is not brought back
    // afterwards. A timer match records both states, which keeps the chain level with the branch.
    _PushContext(widget, found.State);
    XyState *match = found.State;
    if (found.Timer) {
      match = found.State->NextLevel;
      _PushContext(widget, match);
    }
    widget->LastEventTime = in->Time;
    if (XyActionProc *procs = _ProcsOf(widget, foundTree))
      _HandleActions(widget, in->Rec.Event, table->StateTrees[foundTree], procs, match->Actions);
    return;
  }
  uint32_t type = in->Rec.EventType;
  // Modifier keys and motion between two clicks do not break the sequence.
  if (((type == 2 || type == 3) && _IsModifierKey(in->Rec.Display, (uint32_t)in->Rec.EventCode)) ||
      type == 6)
    return;
  // The sequence is broken, but the event may begin another: a second click that comes too late is
  // treated as a first one.
  _FreeContext(widget);
  _HandleSimpleState(widget, in);
}

// Looks the quark up in one compiled table; calls the action on a hit.
bool _CallFrom(XyWidget *widget, XrmQuark q, const XyActionRec *table, uint32_t count,
               XyEvent *event, char **params, uint32_t paramCount, bool unlockProcess)
{
  const XyActionRec *hit = _FindAction(table, count, q);
  if (!hit)
    return false;
  // Copied out because hit points into a table that may be freed once the lock is released. On a
  // hit with unlockProcess set, the lock is already given up when this returns true.
  XyActionProc proc = hit->Proc;
  if (unlockProcess)
    XyProcessUnlock();
  uint32_t n = paramCount;
  _CallHooks(widget, q, event, params, &n);
  proc(widget, event, params, &n);
  return true;
}

} // namespace

// --- action tables ---

XyClassActions *_XyActions_Compile(XyAction *actions, int32_t count, uint8_t inPlace)
{
  // Null means that the cache itself could not be allocated. No actions, or no memory for the
  // table, gives a cache with a null Table.
  auto *cache = (XyClassActions *)calloc(1, sizeof(XyClassActions));
  if (!cache || count <= 0 || !actions)
    return cache;
  // In place, each record is read whole before it is overwritten.
  static_assert(sizeof(XyAction) == sizeof(XyActionRec));
  auto *table = inPlace ? (XyActionRec *)actions
                        : (XyActionRec *)malloc((size_t)count * sizeof(XyActionRec));
  if (!table)
    return cache;
  for (int32_t i = 0; i < count; i++) {
    XyActionProc proc = actions[i].Proc;
    XrmQuark q = _XyStringToQuark(actions[i].Name);
    table[i] = {q, proc};
  }
  // Stability matters: of two actions with the same name the first declared stays first, and
  // _FindAction returns that one.
  std::stable_sort(table, table + count,
                   [](const XyActionRec &a, const XyActionRec &b) { return a.Quark < b.Quark; });
  cache->Table = table;
  cache->Count = (uint32_t)count;
  return cache;
}

void _XyCompiledActions_Free(XyClassActions *cache)
{
  if (!cache)
    return;
  // The table is left alone, since after compiling in place it is the caller's own array. Its
  // owner frees it.
  _FreeBindCaches(cache->BindCache);
  free(cache);
}

// A class's declared actions become its compiled cache; the declaration
// itself stays untouched so that the class can initialise again after the
// toolkit restarts. Under the process lock.
void _XyClassActionsResolve(XyWidgetClassRec *cls)
{
  // A second call must do nothing: cls->Actions would by then point at the cache and be read as a
  // list of declarations.
  if (_FindClass(cls) || !cls->Actions)
    return;
  XyClassActions *cache = _XyActions_Compile((XyAction *)cls->Actions, (int32_t)cls->NumActions,
                                             0);
  if (!cache)
    return;
  _ClassCaches.push_back({cls, cls->Actions, cache});
  cls->Actions = cache;
}

void _XyClassActionsRelease(XyWidgetClassRec *cls)
{
  XyProcessLock();
  for (auto at = _ClassCaches.begin(); at != _ClassCaches.end(); ++at)
    if (at->Class == cls) {
      if (at->Cache->Table && at->Declared)
        free(at->Cache->Table);
      _XyCompiledActions_Free(at->Cache);
      // Restores the declared list, so that _XyClassActionsResolve can compile it again.
      cls->Actions = at->Declared;
      _ClassCaches.erase(at);
      break;
    }
  // Swapping with an empty vector gives the storage back, which erasing the last entry does not.
  if (_ClassCaches.empty())
    std::vector<_ClassEntry>().swap(_ClassCaches);
  XyProcessUnlock();
}

void _XyFreeActions(void *actionLists)
{
  for (auto *list = (XyActionList *)actionLists, *next = list; list; list = next) {
    next = list->Next;
    free(list->Table);
    free(list);
  }
}

void _XyDoFreeBindings(XyApp *app)
{
  if (!app)
    return;
  XyProcessLock();
  // These are the bind caches _XyUnbindActions set aside. They may be freed once no action loop is
  // still reading their procedures.
  _FreeBindCaches((XyBindCache *)app->Bindings);
  app->Bindings = nullptr;
  XyProcessUnlock();
}

// --- merging ---

void XyOverrideTranslations(XyWidget *widget, XyTranslations *table)
{
  if (!widget)
    return;
  XyAppLock(widget->App);
  _ComposeTranslations(widget, XyTableOverride, table);
  XyAppUnlock(widget->App);
}

void XyAugmentTranslations(XyWidget *widget, XyTranslations *table)
{
  if (!widget)
    return;
  XyAppLock(widget->App);
  _ComposeTranslations(widget, XyTableAugment, table);
  XyAppUnlock(widget->App);
}

void _XyMergeTranslations(XyWidget *widget, XyTranslations *table, uint8_t operation)
{
  // A null table means the widget's own one. It is detached first, so that composing finds no old
  // table, replaces and makes new bind data.
  if (!table) {
    table = (XyTranslations *)widget->Translations;
    if (!table)
      return;
    widget->Translations = nullptr;
  }
  _ComposeTranslations(widget, operation, table);
}

void _XyUnmergeTranslations(XyWidget *widget, XyTranslations *table)
{
  _ComposeTranslations(widget, XyTableUnmerge, table);
}

XyTranslations *_XyTranslations_New(XyStateTree **trees, uint16_t count, XyTranslations *first,
                                    XyTranslations *second)
{
  auto *table =
      (XyTranslations *)calloc(1, sizeof(XyTranslations) + count * sizeof(XyStateTree *));
  if (!table)
    return nullptr;
  // The trees are shared with the source tables, hence a reference on each one. The composers are
  // remembered so that _UnmergeTranslations can later take one of them out.
  table->NumStateTrees = count;
  table->Composers[0] = first;
  table->Composers[1] = second;
  XyProcessLock();
  for (uint16_t i = 0; i < count; i++) {
    table->StateTrees[i] = trees[i];
    trees[i]->RefCount++;
  }
  XyProcessUnlock();
  return table;
}

uint8_t _XyCvtMergeTranslations(XyDisplay *, XrmValue *, uint32_t *numArgs, XrmValue *from,
                                XrmValue *to, void **)
{
  static XyTranslations *slot;
  if (numArgs && *numArgs)
    _Warn(nullptr, "InvalidParameters", "MergeTranslations", "_XyCvtMergeTranslations",
          "MergeTM to TranslationTable needs no extra arguments");
  // The caller's buffer is too small: the size needed is reported and the conversion fails.
  if (to->addr && to->size < sizeof(XyTranslations *)) {
    to->size = sizeof(XyTranslations *);
    return 0;
  }
  if (!from || !from->addr || from->size < 2 * sizeof(XyTranslations *))
    return 0;
  auto **pair = (XyTranslations **)from->addr;
  XyTranslations *first = pair[0], *second = pair[1];
  uint32_t n1 = first ? first->NumStateTrees : 0, n2 = second ? second->NumStateTrees : 0;
  // The tree count is stored in 16 bits. The sum is made in 32, so 40,000 + 30,000 is seen as
  // 70,000 and refused instead of wrapping round.
  if (n1 + n2 > UINT16_MAX)
    return 0;
  std::vector<XyStateTree *> trees;
  trees.reserve(n1 + n2);
  for (uint32_t i = 0; i < n1; i++)
    trees.push_back(first->StateTrees[i]);
  for (uint32_t i = 0; i < n2; i++)
    trees.push_back(second->StateTrees[i]);
  XyTranslations *table = _XyTranslations_New(trees.data(), (uint16_t)trees.size(), first, second);
  if (!table)
    return 0;
  _XyConverterStore(to, &table, sizeof table, &slot);
  return 1;
}

// --- installing ---

void _XyTraverseStateTree(XyStateTree *tree, uint8_t (*proc)(XyState *state, void *data),
                          void *data)
{
  for (uint16_t b = 0; b < tree->NumComplexBranches; b++)
    for (XyState *s = tree->ComplexBranches[b]; s; s = s->NextLevel) {
      if (proc(s, data))
        return;
      // Stopping here keeps the walk from going round forever in a branch that links back to its
      // start.
      if (s->CycleEnd)
        break;
    }
  for (uint16_t h = 0; h < tree->NumBranchHeads; h++) {
    // A simple head has no state of its own, so one is made on the stack for the call; proc must
    // not keep its address. A non-zero result from proc ends the whole walk.
    const XyBranchHead &head = tree->BranchHeads[h];
    if (!head.IsSimple || !head.HasActions)
      continue;
    XyActionEntry action = {(int32_t)head.More, nullptr, 0, nullptr};
    XyState state = {};
    state.TypeIndex = head.TypeIndex;
    state.ModIndex = head.ModIndex;
    state.Actions = &action;
    if (proc(&state, data))
      return;
  }
}

void _XyInstallTranslations(XyWidget *widget)
{
  auto *table = (XyTranslations *)widget->Translations;
  if (!table)
    return;
  // The table was set without bind data. Composing it again as a replace makes that data, and on a
  // realized widget it calls this function a second time to do the rest, hence the return.
  if (!widget->TMState && table->NumStateTrees) {
    widget->Translations = nullptr;
    _ComposeTranslations(widget, XyTableReplace, table);
    if (XyWidget_Realized(widget))
      return;
  }
  uint64_t mask = 0;
  XyProcessLock();
  for (uint16_t i = 0; i < table->NumStateTrees; i++)
    _XyTraverseStateTree(table->StateTrees[i], _AddStateMask, &mask);
  XyProcessUnlock();
  // Button press (0x04) and release (0x08) are selected together even if the table names just one
  // of them.
  if (mask & 0x04)
    mask |= 0x08;
  if (mask & 0x08)
    mask |= 0x04;
  table->EventMask = mask;
  // The first callback brings in keyboard-mapping changes. The second takes it off the display
  // when the widget is destroyed, so that it is not called with a dead widget.
  if (_HasMappingInterest(table) && widget->Display) {
    _AddOnce(&widget->Display->MappingCallbacks, _CB_DispatchMappingNotify, widget);
    _AddOnce(&widget->DestroyCallbacks, _XyRemoveFromMappingCallbacks, widget);
  }
  auto *bind = (XyBindData *)widget->TMState;
  if (!_XyBeingDestroyed(widget) && table->NumStateTrees && bind) {
    int total = 0;
    XyProcessLock();
    XyClassActions *cache = _CacheOf(_XyClassOf(widget), true);
    for (uint16_t i = 0; cache && i < table->NumStateTrees; i++) {
      XyStateTree *tree = table->StateTrees[i];
      XyBindCache *entry = nullptr;
      // Names found wholly in the widget's own classes bind alike for every widget of the class,
      // so such an entry is reused without binding again. Results that involve ancestors or the
      // application differ between widgets and are worked out first.
      for (XyBindCache *b = cache->BindCache; b; b = b->Next)
        if (b->StateTree == tree && b->BoundInClass && !b->BoundInHierarchy &&
            !b->BoundInContext && !b->NotFullyBound) {
          entry = b;
          break;
        }
      if (entry) {
        entry->RefCount++;
      } else {
        // Up to 256 names are bound on the stack; a larger tree takes a heap buffer.
        XyActionProc local[256];
        std::vector<XyActionProc> heap;
        XyActionProc *procs = local;
        if (tree->NumQuarks > 256) {
          heap.resize(tree->NumQuarks);
          procs = heap.data();
        }
        // _BindActions takes a non-null entry as already bound, so the array has to start cleared.
        memset(procs, 0, tree->NumQuarks * sizeof(XyActionProc));
        _Status status;
        int unbound = _BindTree(widget, tree, procs, &status);
        // The fresh result is compared with existing entries: equal flags and equal procedures
        // throughout let two widgets share one.
        for (XyBindCache *b = cache->BindCache; b; b = b->Next)
          if (b->StateTree == tree && b->BoundInClass == status.InClass &&
              b->BoundInHierarchy == status.InHierarchy &&
              b->BoundInContext == status.InContext &&
              !memcmp(b->Procs, procs, tree->NumQuarks * sizeof(XyActionProc))) {
            entry = b;
            break;
          }
        if (entry) {
          entry->RefCount++;
        } else {
          entry = (XyBindCache *)calloc(1, sizeof(XyBindCache) +
                                               tree->NumQuarks * sizeof(XyActionProc));
          if (!entry)
            continue;
          entry->BoundInClass = status.InClass;
          entry->BoundInHierarchy = status.InHierarchy;
          entry->BoundInContext = status.InContext;
          entry->NotFullyBound = unbound > 0;
          entry->RefCount = 1;
          entry->StateTree = tree;
          memcpy(entry->Procs, procs, tree->NumQuarks * sizeof(XyActionProc));
          XyBindCache **tail = &cache->BindCache;
          while (*tail)
            tail = &(*tail)->Next;
          *tail = entry;
        }
      }
      // Points into the shared entry. _XyUnbindActions later finds the entry by this very address.
      bind->Procs[i] = entry->Procs;
      // Counted for reused entries too, so each widget with unbound names gets its own warning.
      for (uint16_t q = 0; q < tree->NumQuarks; q++)
        total += !entry->Procs[q];
    }
    XyProcessUnlock();
    if (total)
      _ReportUnboundActions(widget, table, bind);
  }
  _XyRegisterGrabs(widget);
}

void _XyUnbindActions(XyWidget *widget, XyTranslations *table, XyBindData *bind)
{
  if (!table || !bind || !XyWidget_Realized(widget))
    return;
  XyProcessLock();
  XyClassActions *cache = _CacheOf(_XyClassOf(widget), false);
  for (uint16_t i = 0; i < table->NumStateTrees; i++) {
    XyActionProc *procs = bind->Procs[i];
    // Cleared at once, so a second call can't release the same reference again.
    bind->Procs[i] = nullptr;
    if (!procs || !cache)
      continue;
    for (XyBindCache **link = &cache->BindCache; *link; link = &(*link)->Next) {
      XyBindCache *b = *link;
      if (b->Procs != procs)
        continue;
      if (--b->RefCount == 0) {
        *link = b->Next;
        // An action may replace the translations of the widget it runs for, while _HandleActions
        // is still reading these procedures. The entry is therefore parked on the application
        // until _XyDoFreeBindings.
        if (widget->App) {
          b->Next = (XyBindCache *)widget->App->Bindings;
          widget->App->Bindings = b;
        } else {
          free(b);
        }
      }
      break;
    }
  }
  XyProcessUnlock();
}

void _XyRemoveTranslations(XyWidget *widget)
{
  if (widget->Display && _HasMappingInterest((XyTranslations *)widget->Translations))
    _XyRemoveCallback(&widget->Display->MappingCallbacks, _CB_DispatchMappingNotify, widget);
}

void XyUninstallTranslations(XyWidget *widget)
{
  if (!widget)
    return;
  if (_XyProcessLock)
    XyAppLock(widget->App);
  if (auto *table = (XyTranslations *)widget->Translations) {
    // Read before the drop, which detaches the table. The bind data stays allocated until the next
    // composition or _XyTMDataFree.
    uint64_t mask = table->EventMask;
    _DropTranslations(widget);
    if (XyWidget_Realized(widget) && mask)
      _XyX_SelectInput(widget, _XyX_BuildEventMask(widget));
  }
  if (_XyProcessLock)
    XyAppUnlock(widget->App);
}

void _XyTMDataFree(XyWidget *widget)
{
  // The references must be given back through TMState before it is freed.
  _DropTranslations(widget);
  free(widget->TMState);
  widget->TMState = nullptr;
}

// --- translating events ---

void _XyTranslateEvent(XyWidget *widget, XyEvent *event)
{
  if (!widget || !event)
    return;
  _Incoming in;
  _BuildIncoming(widget, event, &in);
  if (!widget->Translations) {
    _Warn(widget, "TranslationError", "NULLTable", "_XyTranslateEvent",
          "Can't translate event through NULL table");
    return;
  }
  // A context exists only while a sequence is under way; without one the event is matched as a
  // first event.
  if (!widget->TMContext)
    _HandleSimpleState(widget, &in);
  else
    _HandleComplexState(widget, &in);
}

void XyCallActionFunc(XyWidget *widget, const char *action, XyEvent *event, char **params,
                      uint32_t paramCount)
{
  if (!widget || !action)
    return;
  XrmQuark q = _XyStringToQuark(action);
  XyAppLock(widget->App);
  XyProcessLock();
  // Searches in the same order as _BindTree, but by name at each call and without a cache. An
  // action found in an ancestor's class still receives the original widget.
  for (XyWidget *w = widget; w; w = w->Parent)
    for (XyWidgetClassRec *cls = _XyClassOf(w); cls && cls->Kind & XYCLASS_CORE;
         cls = cls->SuperClass)
      if (const XyClassActions *compiled = _CompiledOf(cls))
        if (_CallFrom(widget, q, compiled->Table, compiled->Count, event, params, paramCount,
                      true)) {
          // _CallFrom has already released the process lock, so the application lock is the one
          // left to undo.
          XyAppUnlock(widget->App);
          return;
        }
  XyProcessUnlock();
  for (auto *list = widget->App ? (XyActionList *)widget->App->ActionLists : nullptr; list;
       list = list->Next)
    if (_CallFrom(widget, q, list->Table, list->Count, event, params, paramCount, false)) {
      XyAppUnlock(widget->App);
      return;
    }
  std::string format = std::string("No action func named \"") + action +
                       "\" is registered for widget \"" +
                       (widget->Object.Name ? widget->Object.Name : "") + "\"";
  _Warn(widget, "NoActionFunc", "XyCallActionProc", "XyCallActionFunc", format.c_str());
  XyAppUnlock(widget->App);
}

// --- keyboard-mapping changes ---

void _CB_DispatchMappingNotify(XyWidget *, void *closure, void *callData)
{
  // The display layer calls its mapping callbacks with the X event of the
  // MappingNotify: it is made into a toolkit event before matching.
  auto *widget = (XyWidget *)closure;
  if (!widget || !callData)
    return;
  XyEvent event;
  if (!_XEvent2Event(widget->Display, callData, &event))
    return;
  _XyTranslateEvent(widget, &event);
}

void _XyRemoveFromMappingCallbacks(XyWidget *widget, void *closure, void *)
{
  auto *w = (XyWidget *)closure;
  if (w && w->Display)
    _XyRemoveCallback(&w->Display->MappingCallbacks, _CB_DispatchMappingNotify, w);
  (void)widget;
}

void _XyMatchContexts_Free(void)
{
  XyProcessLock();
  for (XyMatchContext &c : contextCache) {
    free(c.Pairs);
    // Resetting the capacity along with the pointer makes the next _PushContext allocate a new
    // buffer instead of writing to the freed one.
    c = {};
  }
  XyProcessUnlock();
}
