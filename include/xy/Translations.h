/* Translation tables: text that binds event sequences to actions, parsed
   into state trees whose entries refer to two process-wide match tables of
   event types and modifier combinations; and key event lists. */
#ifndef XY_TRANSLATIONS_H
#define XY_TRANSLATIONS_H

#include "ycore/Defs.h"
#include "xy/Convert.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

typedef struct XyEvent XyEvent;

/* Modifiers named by keysym, resolved per display when events are matched.
   The list ends with a keysym of 0; the first entry counts its holders. */
typedef struct XyLateBinding {
  uint32_t Not : 1;            /* the key must be up */
  uint32_t Pair : 1;           /* this entry and the next: either key */
  uint32_t RefCount : 16;
  uint64_t Keysym;
} XyLateBinding;

typedef struct XyTypeMatch XyTypeMatch;
typedef struct XyModifierMatch XyModifierMatch;

/* What the matcher knows of an incoming event. */
typedef struct XyTMEventRec {
  XyEvent *Event;
  XyDisplay *Display;
  uint64_t EventType;
  uint64_t EventCode;          /* keysym, button, mode or atom */
  uint64_t Modifiers;          /* the event's modifier state */
} XyTMEventRec;

typedef uint8_t (*XyMatchProc)(XyTypeMatch *typeMatch, XyModifierMatch *modMatch,
                               XyTMEventRec *event);

struct XyTypeMatch {
  uint64_t EventType, EventCode, EventCodeMask;
  XyMatchProc MatchProc;
};

struct XyModifierMatch {
  uint64_t Modifiers, ModifierMask;
  XyLateBinding *LateModifiers;
  uint8_t Standard;
};

/* The process-wide match tables: segments of 16 entries, never removed
   until the toolkit shuts down. An index is segment * 16 + position. */
enum { XY_TM_SEGMENT = 16 };
typedef struct XyTMGlobalRec {
  XyTypeMatch **TypeMatchSegments;
  uint16_t NumTypeMatches, NumTypeMatchSegments, TypeMatchSegmentTblSize;
  XyModifierMatch **ModMatchSegments;
  uint16_t NumModMatches, NumModMatchSegments, ModMatchSegmentTblSize;
  uint8_t NewMatchSemantics;
} XyTMGlobalRec;
extern XyTMGlobalRec _XyGlobalTM;

typedef struct XyActionEntry XyActionEntry;
struct XyActionEntry {
  int32_t Index;               /* of the action name in the tree's quark table */
  char **Params;               /* null-terminated, or null */
  uint32_t NumParams;
  XyActionEntry *Next;
};

typedef struct XyState XyState;
struct XyState {
  uint32_t CycleStart : 1;
  uint32_t CycleEnd : 1;
  uint16_t TypeIndex, ModIndex;
  XyActionEntry *Actions;
  XyState *NextLevel;
};

/* One per first event of a line, plus dummy heads for later events. More is
   the action's quark index of a simple head, else its complex branch. */
typedef struct XyBranchHead {
  uint32_t IsSimple : 1;
  uint32_t HasActions : 1;
  uint32_t HasCycles : 1;
  uint32_t More : 13;
  uint16_t TypeIndex, ModIndex;
} XyBranchHead;

typedef struct XyStateTree {
  uint32_t IsSimple : 1;
  uint32_t IsAccelerator : 1;
  uint32_t MappingNotifyInterest : 1;
  uint32_t RefCount : 13;      /* translation tables that hold the tree */
  uint16_t NumBranchHeads, NumQuarks, NumComplexBranches;
  XyBranchHead *BranchHeads;
  XrmQuark *Quarks;            /* action names, each once */
  XyState **ComplexBranches;   /* null in a simple tree */
} XyStateTree;

/* Merge modes a table's text asks for. */
enum { XyTableReplace = 0, XyTableAugment = 1, XyTableOverride = 2 };

typedef struct XyTranslations XyTranslations;
extern XyTranslations *XyStd_TextWidgetTransTable; /* the text widgets' default table */
struct XyTranslations {
  uint8_t HasBindings;
  uint8_t Operation;
  uint16_t NumStateTrees;
  XyTranslations *Composers[2];
  uint64_t EventMask;
  XyStateTree *StateTrees[];
};

XyTranslations *XyParseTranslationTable(const char *text);
XyTranslations *XyParseAcceleratorTable(const char *text);
XyTranslations *_ParseTranslationTable(const char *text, uint8_t accelerator,
                                       uint8_t defaultOperation, uint8_t *error);
void XyTranslations_Free(XyTranslations *table);
void _XyTranslate_Init(void);
void _XyTMGlobal_FreeContents(void);
void _XyAddTMConverters(XyConverterTable table);
uint8_t _StringToTranslationTable(XyDisplay *display, XrmValue *args, uint32_t *numArgs,
                                  XrmValue *from, XrmValue *to, void **closure);
uint8_t _StringToAcceleratorTable(XyDisplay *display, XrmValue *args, uint32_t *numArgs,
                                  XrmValue *from, XrmValue *to, void **closure);
void _XyFreeTranslations(XyApp *app, XrmValue *to, void *closure, XrmValue *args,
                         uint32_t *numArgs);
/* The entries of the match tables at an index. */
XyTypeMatch *_XyTypeMatchAt(uint16_t index);
XyModifierMatch *_XyModifierMatchAt(uint16_t index);

/* Match procedures. */
uint8_t _RegularMatch(XyTypeMatch *typeMatch, XyModifierMatch *modMatch, XyTMEventRec *event);
uint8_t _MatchAtom(XyTypeMatch *typeMatch, XyModifierMatch *modMatch, XyTMEventRec *event);
uint8_t _XyMatchUsingDontCareMods(XyTypeMatch *typeMatch, XyModifierMatch *modMatch,
                                  XyTMEventRec *event);
uint8_t _XyMatchUsingStandardMods(XyTypeMatch *typeMatch, XyModifierMatch *modMatch,
                                  XyTMEventRec *event);
uint8_t _XyComputeLateBindings(XyDisplay *display, XyLateBinding *bindings, uint32_t *modifiers,
                               uint32_t *mask);

/* Key event lists such as "Ctrl Shift<Key>Tab, <Key>osfCancel": the number
   of entries and three arrays the caller frees; 0 and nulls on failure. */
int _XyMapKeyEvents(const char *text, int32_t **eventTypes, uint64_t **keysyms,
                    uint32_t **modifiers);
const char *_ParseKeySym(const char *text, uint64_t value, uint64_t *keysym, uint8_t *ok);
const char *_ParseImmed(const char *text, uint64_t value, uint64_t *detail, uint8_t *ok);

/* The translation manager: class action caches with their bind caches,
   match contexts, merging, installation and matching. */
typedef struct XyBindCache XyBindCache;
struct XyBindCache {
  XyBindCache *Next;
  uint32_t BoundInClass : 1;
  uint32_t BoundInHierarchy : 1;
  uint32_t BoundInContext : 1;
  uint32_t NotFullyBound : 1;
  uint32_t RefCount : 28;
  XyStateTree *StateTree;
  XyActionProc Procs[];        /* one per entry of the tree's quark table */
};

/* What a class's actions field holds once the class is initialised. */
typedef struct XyClassActions {
  XyActionRec *Table;          /* sorted by quark, or null */
  uint32_t Count;
  XyBindCache *BindCache;
} XyClassActions;

typedef struct XyMatchPair {
  uint16_t CycleStart : 1;
  uint16_t CycleEnd : 1;
  uint16_t TypeIndex, ModIndex;
} XyMatchPair;

typedef struct XyMatchContext {
  uint16_t Count, Capacity;
  XyMatchPair *Pairs;
} XyMatchContext;

/* A widget's bind data: a header word, then one procedure array per state
   tree of its table. */
typedef struct XyBindData {
  uintptr_t Header;
  XyActionProc *Procs[];
} XyBindData;

/* An application's action hook, called before every action it runs. */
typedef void (*XyActionHookProc)(XyWidget *widget, void *closure, const char *actionName,
                                 XyEvent *event, char **params, uint32_t *paramCount);
typedef struct XyActionHook XyActionHook;
struct XyActionHook {
  XyActionHook *Next;
  XyActionHookProc Proc;
  void *Closure;
};

enum { XyTableUnmerge = 3 };

XyClassActions *_XyActions_Compile(XyAction *actions, int32_t count, uint8_t inPlace);
void _XyCompiledActions_Free(XyClassActions *cache);
void _XyClassActionsResolve(XyWidgetClassRec *cls);
void _XyClassActionsRelease(XyWidgetClassRec *cls);
void _XyFreeActions(void *actionLists);
void _XyDoFreeBindings(XyApp *app);
void XyOverrideTranslations(XyWidget *widget, XyTranslations *table);
void XyAugmentTranslations(XyWidget *widget, XyTranslations *table);
void _XyMergeTranslations(XyWidget *widget, XyTranslations *table, uint8_t operation);
void _XyUnmergeTranslations(XyWidget *widget, XyTranslations *table);
uint8_t _XyCvtMergeTranslations(XyDisplay *display, XrmValue *args, uint32_t *numArgs,
                                XrmValue *from, XrmValue *to, void **closure);
XyTranslations *_XyTranslations_New(XyStateTree **trees, uint16_t count, XyTranslations *first,
                                    XyTranslations *second);
void *_XyGetTranslationValue(XyWidget *widget);
void _XyInstallTranslations(XyWidget *widget);
void _XyUnbindActions(XyWidget *widget, XyTranslations *table, XyBindData *bindData);
void _XyRemoveTranslations(XyWidget *widget);
void XyUninstallTranslations(XyWidget *widget);
void _XyTMDataFree(XyWidget *widget);
void _XyTraverseStateTree(XyStateTree *tree, uint8_t (*proc)(XyState *state, void *data),
                          void *data);
void XyCallActionFunc(XyWidget *widget, const char *action, XyEvent *event, char **params,
                      uint32_t paramCount);
void _CB_DispatchMappingNotify(XyWidget *widget, void *closure, void *callData);
void _XyRemoveFromMappingCallbacks(XyWidget *widget, void *closure, void *callData);
/* Frees the two shared match contexts' arrays (toolkit shut-down). */
void _XyMatchContexts_Free(void);
extern XyMatchContext contextCache[2];

Y_END_DECLS

#endif
