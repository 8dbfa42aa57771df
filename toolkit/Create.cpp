// Widget creation and two-phase destruction. Creation fetches resources,
// compiles callback lists and runs the Init slots root first; destruction
// marks a subtree at once and runs its callbacks and Free slots when the
// event dispatch that asked for it returns.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "Private.h"

// Builds widgets and takes them apart. The constructors end in _xyCreate, which allocates the
// record, fills it from resources, runs the Init slots and, if given a post procedure, lets that
// link the widget into its parent. XyWidget_Free flags a subtree and either frees it at once or
// queues it in the application's DestroyList with a dispatch level; _XyDoPhase2Destroy frees the
// entries of a given level and deeper. The stack of dispatch targets can lower that level, so that
// a widget whose event is still being handled outlives the handling.
const char YpAPI_X11[] = "API_X11";
const char YpAPI_OpenGL[] = "API_OpenGL";
const char YpAPI_Vulkan[] = "API_Vulkan";

namespace {

enum { _StackCopyMax = 1024 };

// The line number sent is the one inside this function, whoever calls it, so only the function
// name tells the callers apart. With a null param the count is 0, so the text must then hold no
// conversion.
void _Report(XyApp *app, const char *name, const char *function, const char *text,
             const char *param)
{
  const char *params[1] = {param ? param : ""};
  XyApp_Message(app, XY_MESSAGE_ERROR, name, name, function, "Create", __LINE__, text, params,
                param ? 1 : 0);
}

// The caller holds the process lock, as _xyCreate does, because the class list is shared. The flag
// and the depth are set only when the class was really added, so a class that failed to get in is
// tried again with its next widget.
void _Register(XyWidgetClassRec *cls, uint8_t depth)
{
  if (cls->ClassFlags & XYCLASS_REGISTERED)
    return;
  // Listed already (its index), or out of memory: nothing more to record.
  if (YLst_PointerAddAChk((void ***)&_Xy_Classes, &_Xy_Classes_Count, &_Xy_Classes_CountAllocated,
                          16, cls) != YRES_DONE)
    return;
  cls->ClassFlags |= XYCLASS_REGISTERED;
  cls->Depth = depth;
}

// Strict: a widget is not its own ancestor, and a null widget has none. Callers that also accept
// the widget itself test for equality separately.
bool _IsAncestor(XyWidget *ancestor, XyWidget *widget)
{
  for (XyWidget *w = widget ? widget->Parent : nullptr; w; w = w->Parent)
    if (w == ancestor)
      return true;
  return false;
}

// Visits the subtree: composite children, then popups, then the widget.
template <typename F> void _Subtree(XyWidget *w, F &&visit)
{
  // The widget comes last because a visitor such as _Phase2FreeR frees it, while both loops still
  // read its child and popup arrays.
  if (XyIsComposite(w)) {
    XyCompositePart *children = _XyChildrenOf(w);
    for (int64_t i = 0; i < children->NumChildren; i++)
      _Subtree(children->Children[i], visit);
  }
  if (XyIsWidget(w))
    for (uint32_t i = 0; i < w->NumPopups; i++)
      _Subtree(w->Popups[i], visit);
  visit(w);
}

bool _IsPopupOf(XyWidget *parent, XyWidget *w)
{
  return parent && XyIsWidget(parent) &&
         YLst_PointerGetIndex((void *const *)parent->Popups, parent->NumPopups, w) >= 0;
}

void _Phase2Free(XyWidget *w);

// The widgets whose events are being dispatched, outermost first, each with
// the dispatch level that reached it (GUI thread only).
struct _DispatchTarget {
  XyApp *App;
  int32_t Level;
  XyWidget *Widget;
};
// Deeper nesting than this is counted but not recorded.
_DispatchTarget _DispatchTargets[64];
int32_t _DispatchDepth;

// The outermost dispatch level below level whose event is still being
// dispatched to w or a descendant of w, or level when there is none: w must
// outlive that dispatch, whose code reads its receiver when it returns.
int32_t _OutermostTargetLevel(XyApp *app, XyWidget *w, int32_t level)
{
  const int32_t recorded = std::min(_DispatchDepth, (int32_t)std::size(_DispatchTargets));
  // Entries run from the outermost inwards, so the first match has the lowest level. With targets
  // recorded at levels 1 and 2, a w that contains the first target and a level of 3, the result is
  // 1. Targets pushed at level 0 do not count.
  for (int32_t i = 0; i < recorded; i++)
    if (const _DispatchTarget &t = _DispatchTargets[i];
        t.App == app && t.Level >= 1 && t.Level < level &&
        (t.Widget == w || _IsAncestor(w, t.Widget)))
      return t.Level;
  return level;
}

// Needs at to lie in 0 to DestroyCount - 1 and keeps the order of the rest. With five entries and
// at 1, the last three move down by one place.
void _RemoveEntry(XyApp *app, int32_t at)
{
  memmove(app->DestroyList + at, app->DestroyList + at + 1,
          (size_t)(app->DestroyCount - at - 1) * sizeof(XyDestroyEntry));
  app->DestroyCount--;
}

// Frees one widget: constraint parts, Free slots up to the root, live
// counts, then its memory.
void _Phase2FreeR(XyWidget *w)
{
  XyWidget *parent = w->Parent;
  // The parent's classes release what they keep in the child's constraint record, from the
  // parent's own class up to and including Constraint. The walk must stop there, as the classes
  // above it are not constraint classes. Shells are left out because XyPopupShell_New gives them
  // no constraint record.
  if (parent && !XyIsShell(w) && XyIsConstraint(parent)) {
    for (XyWidgetClassRec *c = _XyClassOf(parent); c; c = c->SuperClass) {
      if (XyWidgetProc free = _XySlot(_XyConstraintOf(c)->ConstraintFree))
        free(w);
      if (c == &xyConstraintClassRec.Core)
        break;
    }
  }
  // The chain starts at the widget's class and ends at the root, so the Free slots run in the
  // opposite order to the Init slots and a class can still use what its superclasses set up.
  _XyClassChain chain(_XyClassOf(w));
  for (XyWidgetClassRec *c : chain)
    if (XyWidgetProc free = _XySlot(c->Free))
      free(w);
  XyProcessLock();
  // A count that is already zero stays zero, and the mismatch is only noted here so that the
  // printing happens after the process lock is released.
  bool underflow = false;
  for (XyWidgetClassRec *c : chain) {
    if (c->LiveInstances > 0)
      c->LiveInstances--;
    else
      underflow = true;
  }
  XyProcessUnlock();
  if (underflow) {
    printf("%s() %s:%d  %s%s%s\n", "_Phase2FreeR", "Create", __LINE__, YCodeYellow,
           w->Object.Name ? w->Object.Name : "", YCodeNormal);
    fflush(stdout);
  }
  // The name goes after the warning that prints it. The constraint record needs no call of its
  // own, since _xyCreate puts it in the same block as the widget.
  free(w->Object.Name);
  free(w);
}

// Detaches the subtree from a composite parent, runs its destroy callbacks, frees the queued
// descendants and then the widgets themselves, leaves first. The callbacks get their own full pass
// before the freeing pass, so a callback can still read the other widgets of the tree. It calls
// itself for queued descendants, which is why the previous InPhase2Destroy is saved.
void _Phase2Free(XyWidget *w)
{
  XyApp *app = w->App;
  XyWidget *previous = app ? app->InPhase2Destroy : nullptr;
  // Entries from this index on were queued after this call began; those before it belong to other
  // requests and are left for their own turn.
  int32_t mark = app ? app->DestroyCount : 0;
  if (XyIsWidget(w) && w->Display) {
    w->Display->FocusTraceDepth = 0;
    w->Display->Grabs.TraceDepth = 0;
    w->Display->Grabs.FocusWidget = nullptr;
  }
  // The focus code's traces may hold widgets of the subtree.
  XyProcessLock();
  PathTraceDepth = PseudoTraceDepth = 0;
  XyProcessUnlock();
  XyWidget *parent = w->Parent;
  bool popup = _IsPopupOf(parent, w);
  if (!popup && parent && XyIsComposite(parent)) {
    // Unmanaging comes before DeleteChild, while the widget is still one of the parent's children.
    if (XyIsRectObj(w))
      XyWidget_Unmanage(w);
    if (XyWidgetProc remove = _XySlot(_XyCompositeOf(_XyClassOf(parent))->DeleteChild)) {
      remove(w);
    } else {
      const char *params[1] = {_XyClassOf(parent)->Name};
      XyApp_Message(app, XY_MESSAGE_ERROR, "InvalidProcedure", "DeleteChild", "_Phase2Free",
                    "Create", __LINE__, "NULL DeleteChild function for class %s in _Phase2Free()",
                    params, 1);
    }
  }
  struct _XDisplay *xDisplay = nullptr;
  unsigned long xWindow = 0;
  // Display and window are read now because w no longer exists when the window is destroyed at the
  // end.
  if (_XyIsWindowed(w) && !XyIsShell(w)) {
    xDisplay = XyX_Display(w);
    xWindow = XyX_Window(w);
  }
  _Subtree(w, [](XyWidget *x) {
    // The server grabs of every widget go, so that no device keeps a
    // widget that is about to be freed.
    if (XyIsWidget(x))
      _Xy_DestroyServerGrabs(x);
    // A focus child outside the subtree must not call back a freed setter.
    if (XyIsWidget(x) && x->FocusChild)
      XyWidget_SetKeyboardFocus(x, nullptr, 0, 0);
    if (x->DestroyCallbacks)
      XyCallCallbackList(x, x->DestroyCallbacks, nullptr);
  });
  // Descendants queued by those callbacks go first.
  for (int32_t i = mark; app && i < app->DestroyCount;) {
    XyWidget *queued = app->DestroyList[i].Widget;
    if (_IsAncestor(w, queued)) {
      _RemoveEntry(app, i);
      _Phase2Free(queued);
      // The nested call may have removed or added entries, so the index can no longer be relied on
      // and the scan starts again at mark.
      i = mark;
    } else {
      i++;
    }
  }
  // While the Free slots run, XyWidget_Free finds this widget here and frees an unmarked
  // descendant at once. Queued instead, the entry would outlast the tree it belongs to.
  if (app)
    app->InPhase2Destroy = w;
  _Subtree(w, _Phase2FreeR);
  if (app)
    app->InPhase2Destroy = previous;
  if (popup) {
    // A popup is in the parent's popup array and not among its children, so DeleteChild was not
    // called for it. Only the address of w is compared, as its memory has already been released;
    // nothing from here on may read through w.
    for (uint32_t i = 0; i < parent->NumPopups; i++)
      if (parent->Popups[i] == w) {
        memmove(parent->Popups + i, parent->Popups + i + 1,
                (parent->NumPopups - i - 1) * sizeof(XyWidget *));
        parent->NumPopups--;
        break;
      }
  }
  // A parent being destroyed takes its children's windows with its own.
  if (xWindow && (!parent || !_XyBeingDestroyed(parent)))
    _XyX_DestroyWindow(xDisplay, xWindow);
}

// Leaves the linking to the InsertChild slot of the parent's class, which also decides what the
// position means. A parent that is not composite is passed over silently, and the new widget is
// then in no child list.
void _WidgetPost(XyWidget *widget, int32_t position)
{
  XyWidget *parent = widget->Parent;
  if (!parent || !XyIsComposite(parent))
    return;
  if (XyInsertChildProc insert = _XySlot(_XyCompositeOf(_XyClassOf(parent))->InsertChild)) {
    insert(widget, position);
  } else {
    const char *params[1] = {widget->Object.Name};
    XyApp_Message(widget->App, XY_MESSAGE_ERROR, "NULLFunc", "InsertChild", "_WidgetPost",
                  "Create", __LINE__, "\"%s\" parent has NULL LInsertChildFunc method", params, 1);
  }
}

// The position is ignored, as popups are simply appended. The parent is not null here because
// XyPopupShell_New has refused that case.
void _PopupPostFunc(XyWidget *widget, int32_t)
{
  XyWidget *parent = widget->Parent;
  YLst_PointerAdd_i32((void ***)&parent->Popups, (int32_t *)&parent->NumPopups, widget);
}

} // namespace

// Runs under the application lock that _NewLocked and the shell constructors take. The steps build
// on one another: plain fields, resources, compiled callbacks, the request copy, Init slots,
// constraint setup and finally the post procedure. Null comes back only when the widget or its
// name cannot be allocated, and nothing has been linked or counted by then.
XyWidget *_xyCreate(XyApp *app, const char *name, const char *className, XyWidgetClassRec *cls,
                    XyWidget *parent, int32_t position, uint16_t windowType, XyDisplay *display,
                    int displayFromParent, XyArg *args, uint32_t argCount,
                    XyWidgetClassRec *constraintClass, XyPostProc post)
{
  if (!app && parent)
    app = parent->App;
  XyProcessLock();
  size_t constraintSize =
      constraintClass ? (size_t)_XyConstraintOf(constraintClass)->ConstraintSize : 0;
  size_t instanceSize = (size_t)cls->InstanceSize;
  XyProcessUnlock();
  // Widget and constraint record share one zeroed block. With an instance size of 400 and a
  // constraint size of 24, 424 bytes are allocated and Constraints points at byte 400; without a
  // constraint part it stays null.
  size_t size = instanceSize + constraintSize;
  XyWidget *w = (XyWidget *)calloc(1, size);
  char *copy = strdup(name ? name : "");
  if (!w || !copy) {
    free(w);
    free(copy);
    _Report(app, "allocError", "_xyCreate", "Cannot perform %s", "widget allocation");
    return nullptr;
  }
  w->Constraints = constraintSize ? (char *)w + instanceSize : nullptr;
  w->Object.Name = copy;
  w->Self = w;
  w->Parent = parent;
  w->Object.Class = (YClass *)cls;
  w->App = app;
  // A child made under a dying parent is marked from the start. XyWidget_Free then returns at once
  // for it, and it goes when the parent's subtree is freed.
  if (parent)
    w->Object.Flags |= parent->Object.Flags & YOBJECT_DESTROYING;
  // The Kind bits are tested from here on, so a class used for the first time has to be
  // initialised before that.
  if (!cls->Kind)
    _XyObjectClass_Init(cls);
  if (cls->Kind & XYCLASS_RECTOBJ)
    w->Managed = 0;
  _XyClassChain chain(cls);

  bool core = cls->Kind & XYCLASS_CORE;
  void *screen = nullptr;
  // Children and popups take display and screen from their parent. An application shell has no
  // parent, so it passes 0 with a display of its own and gets that display's default screen;
  // without a display the screen stays null.
  if (displayFromParent) {
    if (core && parent && XyIsWidget(parent)) {
      display = parent->Display;
      screen = parent->WindowRecord ? parent->WindowRecord->Screen : nullptr;
    }
  } else if (display) {
    screen = _XyX_DefaultScreen(display);
  }
  if (core) {
    w->Translations = nullptr;
    w->Visible = 1;
    w->Popups = nullptr;
    w->NumPopups = 0;
    w->Display = display;
    w->WindowType = windowType;
    w->CoreFlags &= (uint16_t)~XYCORE_WINDOWLESS_REALIZED;
    bool parentCore = parent && XyIsWidget(parent);
    // A record is made if the parent has one or the window type asks for it, so the graphics API
    // chosen at the application shell carries down the tree.
    if ((parentCore && parent->GLRecord) || windowType & XYWINDOW_OPENGL)
      w->GLRecord = calloc(1, sizeof(XyGLRecord));
    if ((parentCore && parent->WindowRecord) || windowType & XYWINDOW_X11) {
      w->WindowRecord = (XyXWindowRecord *)calloc(1, sizeof(XyXWindowRecord));
      if (w->WindowRecord)
        w->WindowRecord->Screen = screen;
    }
  }
  if (XyIsApplicationShell(w))
    ((XyApplicationShellWidget *)w)->Application.ClassName = strdup(className ? className : "");

  _XyGetResources(w, args, argCount);

  XyProcessLock();
  XyCallbackIndex *index = cls->CallbackIndex;
  // The resources leave the address of a plain callback array in each of these fields. It is
  // replaced by the compiled list that XyCallCallbackList expects, before the request copy is
  // taken and before an Init slot can see the field. Null fields stay null.
  for (int64_t i = 0; index && i < index->Count; i++) {
    XyCallbackList **field = (XyCallbackList **)((char *)w + index->Resources[i]->Offset);
    if (*field)
      *field = _XyCompileCallbackList((const XyCallbackRec *)*field);
  }
  XyProcessUnlock();

  _XyScratch<_StackCopyMax> scratch;
  XyWidget *request = (XyWidget *)scratch.Take(size);
  if (!request) {
    _Report(app, "allocError", "_xyCreate", "Cannot perform %s", "request copy");
    request = w;
  } else {
    // Taken after the resources are in, so that request keeps the values asked for while the Init
    // slots change w.
    memcpy(request, w, size);
  }

  XyProcessLock();
  for (XyWidgetClassRec *c : chain)
    c->LiveInstances++;
  // The index counts down from the root, so depth grows towards the widget's class: in a chain of
  // three, index 2 gets depth 0 and index 0 gets depth 2.
  for (size_t i = chain.Count; i-- > 0;)
    _Register(chain.Classes[i], (uint8_t)(chain.Count - 1 - i));
  // Each slot can rely on the fields its superclasses have set in w. The process lock is held
  // throughout, so a slot runs with it taken.
  for (size_t i = chain.Count; i-- > 0;)
    if (chain.Classes[i]->Init)
      chain.Classes[i]->Init(request, w, args, argCount);
  XyProcessUnlock();

  if (w->Constraints && request != w) {
    // The byte copy still points at the constraint record of w. It is turned to the one in its own
    // block, so that the two records can differ.
    request->Constraints = (char *)request + instanceSize;
    XyConstraintHead *head = (XyConstraintHead *)w->Constraints;
    *head = {};
    // The preferred size starts as the size the Init slots settled on, so this has to follow them.
    // It is set before the copy below, so that both records begin alike.
    head->PreferredWidth = (int32_t)w->Width;
    head->PreferredHeight = (int32_t)w->Height;
    memcpy(request->Constraints, w->Constraints, constraintSize);
    // ConstraintInit from the class below Constraint down to the parent's.
    _XyClassChain constraints(constraintClass);
    // Gives the index of Constraint in the parent's chain, which is also the number of classes
    // beneath it. If it is 2, the loop runs the slot at index 1 and then the one at index 0.
    size_t below = (size_t)(std::find(constraints.begin(), constraints.end(),
                                      &xyConstraintClassRec.Core) -
                            constraints.begin());
    for (size_t i = below; i-- > 0;)
      if (XyInitProc init = _XySlot(_XyConstraintOf(constraints.Classes[i])->ConstraintInit))
        init(request, w, args, argCount);
  }
  // The parent learns of the widget last, so its InsertChild slot sees one that is fully
  // initialised.
  if (post)
    post(w, position);
  return w;
}

XyWidget *_XyWidget_NewI(XyApp *app, const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                         int32_t position, uint16_t windowType, XyArg *args, uint32_t argCount)
{
  if (!parent) {
    _Report(app, "InvalidParent", "_XyWidget_NewI", "XyWidget_New \"%s\" requires non-NULL parent",
            name);
    return nullptr;
  }
  if (!cls) {
    _Report(parent->App, "InvalidClass", "_XyWidget_NewI",
            "XyWidget_New \"%s\" requires non-NULL XyWidgetClass*", name);
    return nullptr;
  }
  // The parent's class, not the child's, sets how many constraint bytes are added to the child.
  // Null means the child gets none.
  XyWidgetClassRec *constraintClass = XyIsConstraint(parent) ? _XyClassOf(parent) : nullptr;
  return _xyCreate(app, name, nullptr, cls, parent, position, windowType, nullptr, 1, args,
                   argCount, constraintClass, _WidgetPost);
}

// A null parent gives a null application and is reported further down, in _XyWidget_NewI. Managing
// happens under the same lock as creation, so no other thread that takes the lock finds the widget
// between the two steps.
static XyWidget *_NewLocked(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                            int32_t position, uint16_t windowType, XyArg *args, uint32_t argCount,
                            bool manage)
{
  XyApp *app = parent ? parent->App : nullptr;
  XyAppLock(app);
  XyWidget *w = _XyWidget_NewI(app, name, cls, parent, position, windowType, args, argCount);
  if (w && manage)
    XyWidgets_Manage(&w, 1);
  XyAppUnlock(app);
  return w;
}

XyWidget *XyWidget_New(const char *name, XyWidgetClassRec *cls, XyWidget *parent, XyArg *args,
                       uint32_t argCount)
{
  return _NewLocked(name, cls, parent, -1, 3, args, argCount, false);
}

XyWidget *XyWidget_NewInsert(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                             int32_t position, XyArg *args, uint32_t argCount)
{
  return _NewLocked(name, cls, parent, position, 3, args, argCount, false);
}

XyWidget *XyWidget_NewInsertAfter(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                                  XyWidget *sibling, XyArg *args, uint32_t argCount)
{
  // A sibling at index 2 gives position 3. If there is no sibling, or it is not a child of this
  // parent, -1 goes through as in XyWidget_New.
  int32_t position = -1;
  if (parent && XyIsComposite(parent) && sibling) {
    XyCompositePart *children = _XyChildrenOf(parent);
    for (int64_t i = 0; i < children->NumChildren; i++)
      if (children->Children[i] == sibling)
        position = (int32_t)i + 1;
  }
  return _NewLocked(name, cls, parent, position, 3, args, argCount, false);
}

XyWidget *XyWidget_WindowlessNew(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                                 XyArg *args, uint32_t argCount)
{
  return _NewLocked(name, cls, parent, -1, 1, args, argCount, false);
}

XyWidget *XyWidget_ManagedNew(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                              XyArg *args, uint32_t argCount)
{
  return _NewLocked(name, cls, parent, -1, 3, args, argCount, true);
}

XyWidget *XyWidget_ManagedWindowlessNew(const char *name, XyWidgetClassRec *cls,
                                        XyWidget *parent, XyArg *args, uint32_t argCount)
{
  return _NewLocked(name, cls, parent, -1, 1, args, argCount, true);
}

// The shell has no parent, so it gets neither a constraint class nor a post procedure, and nothing
// links to it here: the caller has to keep the pointer.
XyWidget *XyAppShell_New(XyApp *app, const char *name, const char *className,
                         XyWidgetClassRec *cls, XyDisplay *display, XyArg *args,
                         uint32_t argCount)
{
  if (!cls) {
    _Report(app, "InvalidClass", "XyAppShell_New", "Requires a non-NULL Widget class", nullptr);
    return nullptr;
  }
  // The graphics API is an address: X11 unless OpenGL is asked for.
  const char *api = YpAPI_X11;
  // The last matching argument wins. Since addresses are compared, an equal string stored
  // elsewhere does not match, and like YpAPI_Vulkan it adds neither window flag.
  for (uint32_t i = 0; args && i < argCount; i++)
    if (args[i].Name == XyN(GraphicsAPI))
      api = (const char *)args[i].Value;
  uint16_t windowType = 3;
  if (api == YpAPI_X11)
    windowType |= XYWINDOW_X11;
  else if (api == YpAPI_OpenGL)
    windowType |= XYWINDOW_OPENGL;
  XyAppLock(app);
  XyWidget *w = _xyCreate(app, name, className, cls, nullptr, 0, windowType, display, 0, args,
                          argCount, nullptr, nullptr);
  XyAppUnlock(app);
  return w;
}

// Popups go to the parent's popup array through _PopupPostFunc instead of its InsertChild slot,
// and get no constraint record even under a constraint parent.
XyWidget *XyPopupShell_New(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                           XyArg *args, uint32_t argCount)
{
  XyApp *app = parent ? parent->App : nullptr;
  if (!cls) {
    _Report(app, "InvalidClass", "_PopupShell_New",
            "XyPopupShell_New requires non-NULL widget class", nullptr);
    return nullptr;
  }
  if (!parent) {
    _Report(app, "InvalidParent", "_PopupShell_New", "XyWidget_New \"%s\" requires non-NULL parent",
            name);
    return nullptr;
  }
  XyAppLock(app);
  XyWidget *w = _xyCreate(app, name, nullptr, cls, parent, 0, 3, nullptr, 1, args, argCount,
                          nullptr, _PopupPostFunc);
  XyAppUnlock(app);
  return w;
}

void _XyPopupInitialize(XyApp *)
{
}

// Variable lists: the plain entries are creation arguments; typed entries
// are set on the new widget where their type is the resource's own.
void _XyApplyTypedArgs(XyWidget *widget, XyTypedArg *args, int count);

static XyWidget *_NewVa(const char *name, XyWidgetClassRec *cls, XyWidget *parent, va_list list,
                        bool manage, bool popup)
{
  // The list is walked twice, first to count and then to convert. A va_list that has been read
  // cannot be rewound, so the count uses a copy.
  va_list counting;
  va_copy(counting, list);
  int total = 0, typed = 0;
  _XyCountVaList(counting, &total, &typed);
  va_end(counting);
  XyTypedArg *entries = nullptr;
  int count = 0;
  _XyVaToTypedArgList(list, total, &entries, &count);
  std::vector<XyArg> plain;
  for (int i = 0; i < count; i++)
    if (!entries[i].Type)
      plain.push_back({entries[i].Name, entries[i].Value});
  XyWidget *w = popup ? XyPopupShell_New(name, cls, parent, plain.data(), (uint32_t)plain.size())
                      : _NewLocked(name, cls, parent, -1, 3, plain.data(),
                                   (uint32_t)plain.size(), manage);
  // Typed entries are applied after creation, so the Init slots have not seen them. The array is
  // freed only afterwards because it is read once more here.
  if (w && typed)
    _XyApplyTypedArgs(w, entries, count);
  free(entries);
  return w;
}

XyWidget *XyWidget_NewVa(const char *name, XyWidgetClassRec *cls, XyWidget *parent, ...)
{
  va_list list;
  va_start(list, parent);
  XyWidget *w = _NewVa(name, cls, parent, list, false, false);
  va_end(list);
  return w;
}

XyWidget *XyWidget_ManagedNewVa(const char *name, XyWidgetClassRec *cls, XyWidget *parent, ...)
{
  va_list list;
  va_start(list, parent);
  XyWidget *w = _NewVa(name, cls, parent, list, true, false);
  va_end(list);
  return w;
}

XyWidget *XyPopupShell_NewVa(const char *name, XyWidgetClassRec *cls, XyWidget *parent, ...)
{
  va_list list;
  va_start(list, parent);
  XyWidget *w = _NewVa(name, cls, parent, list, false, true);
  va_end(list);
  return w;
}

// Null and already marked widgets return at once, so freeing twice before the second phase does no
// harm. Called outside a dispatch, this drains the queue before it returns and the widget is gone;
// called inside one, the widget stays readable until _XyDoPhase2Destroy reaches its level.
void XyWidget_Free(XyWidget *w)
{
  if (!w)
    return;
  XyApp *app = w->App;
  XyAppLock(app);
  if (_XyBeingDestroyed(w)) {
    XyAppUnlock(app);
    return;
  }
  _Subtree(w, [](XyWidget *x) { x->Object.Flags |= YOBJECT_DESTROYING; });
  if (!app) {
    // A tree without an application has no dispatch to wait for.
    _Phase2Free(w);
    return;
  }
  if (app->InPhase2Destroy && _IsAncestor(app->InPhase2Destroy, w)) {
    _Phase2Free(w);
    XyAppUnlock(app);
    return;
  }
  if (app->DestroyCount == app->DestroyCountAllocated) {
    int32_t size = app->DestroyCountAllocated + 10;
    XyDestroyEntry *grown =
        (XyDestroyEntry *)realloc(app->DestroyList, (size_t)size * sizeof(XyDestroyEntry));
    if (!grown) {
      XyAppUnlock(app);
      return;
    }
    app->DestroyList = grown;
    app->DestroyCountAllocated = size;
  }
  // The lower the level, the longer the widget lives. If level 3 is running and a descendant was
  // queued at level 1, this widget is entered at 1 too, so the passes for levels 3 and 2 leave
  // both in place.
  int32_t level = app->DispatchLevel;
  // A descendant queued by an outer dispatch takes this widget with it.
  if (level > 1)
    for (int32_t i = app->DestroyCount - 1; i >= 0; i--)
      if (app->DestroyList[i].DispatchLevel < level && _IsAncestor(w, app->DestroyList[i].Widget)) {
        level = app->DestroyList[i].DispatchLevel;
        break;
      }
  // So does a receiver of an outer dispatch: a callback that processes events
  // (XyApp_Sync) may see its own widget freed by the nested dispatch.
  if (level > 1)
    level = _OutermostTargetLevel(app, w, level);
  app->DestroyList[app->DestroyCount++] = {level, w};
  // Outside a dispatch the queue is emptied here. The level is raised to 1 meanwhile, so that a
  // destroy callback which frees another widget only adds an entry for this loop and does not
  // start a second one.
  if (app->DispatchLevel == 0) {
    app->DispatchLevel = 1;
    while (app->DestroyCount > 0) {
      XyWidget *next = app->DestroyList[0].Widget;
      _RemoveEntry(app, 0);
      _Phase2Free(next);
    }
    app->DispatchLevel = 0;
  }
  XyAppUnlock(app);
}

void _XyDispatchTarget_Push(XyWidget *widget)
{
  XyApp *app = widget ? widget->App : nullptr;
  if (_DispatchDepth < (int32_t)std::size(_DispatchTargets))
    _DispatchTargets[_DispatchDepth] = {app, app ? app->DispatchLevel : 0, widget};
  // Counted even when the array is full, so that pushes and pops stay paired: from depth 70, six
  // pops lead back to the last recorded entry, index 63.
  _DispatchDepth++;
}

void _XyDispatchTarget_Pop(void)
{
  if (_DispatchDepth > 0)
    _DispatchDepth--;
}

// Returns how many entries remain. With queued levels 1, 3, 2 and a level of 2, the second entry
// is freed, the scan restarts, the last one follows, and the entry of level 1 stays, giving 1.
int32_t _XyDoPhase2Destroy(XyApp *app, int32_t level)
{
  for (int32_t i = 0; i < app->DestroyCount;) {
    if (app->DestroyList[i].DispatchLevel >= level) {
      XyWidget *w = app->DestroyList[i].Widget;
      // Taken off before it is freed, so that calls made by its callbacks do not meet the entry
      // again. Those calls can change the list, hence the restart from 0.
      _RemoveEntry(app, i);
      _Phase2Free(w);
      i = 0;
    } else {
      i++;
    }
  }
  return app->DestroyCount;
}

void XyWidget_FreeChildren(XyWidget *w)
{
  if (!w || !XyIsComposite(w))
    return;
  XyCompositePart *children = _XyChildrenOf(w);
  // Freeing a child can run the DeleteChild slot, which may alter the parent's array, so the loop
  // goes over a copy.
  std::vector<XyWidget *> copy(children->Children, children->Children + children->NumChildren);
  for (XyWidget *child : copy)
    XyWidget_Free(child);
  free(children->Children);
  *children = {nullptr, 0, 0};
}
