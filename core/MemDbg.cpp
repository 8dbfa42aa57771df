// The memory-debugging registry: lists of live, static and freed objects with
// their creators and recorded references, their printers and their clearing.
// Nothing in the system records entries by itself; the lists stay empty unless
// a debugging build fills them.
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Object.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <stdlib.h>

// Each list is one array of entries, with Count the entries in use and CountAllocated the room
// reserved.
YMemDbgEntry *_Y_Objects = nullptr;
int64_t _Y_Objects_Count = 0, _Y_Objects_CountAllocated = 0;
YMemDbgEntry *_Y_StaticObjects = nullptr;
int64_t _Y_StaticObjects_Count = 0, _Y_StaticObjects_CountAllocated = 0;
YMemDbgEntry *_Y_FreedObjects = nullptr;
int64_t _Y_FreedObjects_Count = 0, _Y_FreedObjects_CountAllocated = 0;

// Bits that steer _YObject_Find: 1 reports a bad address, 2 aborts. For an address in no list, bit
// 1 aborts as well, so the default of 1 ends the program there.
int32_t YMemDbg_InvalidObjectResponse = 1;
int32_t YMemDbg_BadRefResponse = 1;
int32_t YMemDbg_TrackStaticObjects = 0;
int32_t YMemDbg_Verbosity = 0;
char *Y_ExecutableName = nullptr;

namespace {

// Entry strings may be null, and passing null to printf for %s is undefined, so they go through
// here first.
const char *_S(const char *s)
{
  return s ? s : "";
}

int _NameLength()
{
  int n = 0;
  if (Y_ExecutableName)
    while (Y_ExecutableName[n])
      n++;
  return n;
}

// " {Class}", dimmed when the entry does not vouch for the class.
void _PrintClass(const YMemDbgEntry *e)
{
  if (e->ClassKnown)
    printf(" {%s}", _S(e->ClassName));
  else
    printf(" {%s%s%s}", YCodeDim, _S(e->ClassName), YCodeNormal);
}

void _Describe(const YMemDbgEntry *e, int withCallStacks, bool withCounts)
{
  printf(" %s%p%s", YCodeCyan, (void *)e->Object, YCodeNormal);
  _PrintClass(e);
  printf(" [%s%s%s]", YCodeCyan, _S(e->Name), YCodeNormal);
  printf(" Created at:");
  printf("  %s() %s:%d\n", _S(e->Function), _S(e->File), e->Line);
  if (withCallStacks && e->CallStackDepth > 0)
    _Y_CallStackPrint(e->CallStack, e->CallStackDepth, 0, _NameLength());
  // The counts are read from the object itself, not from the entry, so withCounts requires that
  // e->Object still points to valid memory.
  if (withCounts && e->Object)
    printf(" RefCnt: %d  SelfRefCnt: %d", e->Object->RefCnt, e->Object->SelfRefCnt);
  printf("\n\n");
  fflush(stdout);
}

// The result points into the list's array, so it must not be used after that array is moved or
// freed.
YMemDbgEntry *_Search(YMemDbgEntry *list, int64_t count, const YObject *object)
{
  for (int64_t i = 0; i < count; i++)
    if (list[i].Object == object)
      return &list[i];
  return nullptr;
}

// Releases what the entry owns: its reference array and its two strings. The object and the
// entry's slot in the list stay for the caller to deal with.
void _ClearEntry(YMemDbgEntry *e, int verbosity)
{
  if (e->References_Count > 0 && verbosity) {
    printf(" Clearing references:\n");
    for (int64_t i = 0; i < e->References_Count; i++) {
      const YMemDbgReference *r = &e->References[i];
      printf("  %s%p%s '%s%s%s'", YCodeBright, (void *)r->Variable, YCodeNormal, YCodeCyan,
             _S(r->Label), YCodeNormal);
      printf("  %s() %s:%d", _S(r->Function), _S(r->File), r->Line);
      if (r->Holder) {
        // The lookup of a holder may well fail here, and _YObject_Find would then print or abort.
        // Its response is switched off for this one call and restored right after.
        int saved = YMemDbg_InvalidObjectResponse;
        YMemDbg_InvalidObjectResponse = 0;
        YMemDbgEntry *holder = nullptr;
        int found = _YObject_Find(r->Holder, &holder);
        YMemDbg_InvalidObjectResponse = saved;
        printf(" %s%p%s", YCodeCyan, (void *)r->Holder, YCodeNormal);
        if (holder)
          _PrintClass(holder);
        if (r->FieldName)
          printf("->%s", r->FieldName);
        if (r->SubName)
          printf(":%s", r->SubName);
        // A freed holder still has an entry, so the place where it was freed can be shown. An
        // unknown holder leaves the pointer null and gets just the line end.
        if (found == YRES_ALREADY_FREED && holder)
          printf(" %sObject was already freed%s in %s(), at %s:%d\n", YCodeRed, YCodeNormal,
                 _S(holder->FreeFunction), _S(holder->FreeFile), holder->FreeLine);
        else
          printf("\n");
      } else {
        printf("\n");
      }
      fflush(stdout);
    }
  }
  // Sets each recorded variable to null through its stored address, so it no longer points at the
  // object. This runs at any verbosity and must come before the array is freed.
  for (int64_t i = 0; i < e->References_Count; i++)
    if (e->References[i].Variable)
      *e->References[i].Variable = nullptr;
  free(e->References);
  e->References = nullptr;
  // With null pointers and zero counts, clearing the same entry again does nothing.
  e->References_Count = e->References_CountAllocated = 0;
  free(e->Name);
  free(e->ClassName);
  e->Name = e->ClassName = nullptr;
}

// Frees just the array, so _ClearEntry must have run on its entries first, or their strings and
// references would leak.
void _FreeList(YMemDbgEntry **list, int64_t *count, int64_t *allocated)
{
  free(*list);
  *list = nullptr;
  *count = *allocated = 0;
}

// Forced release of a live object left at exit.
void _ForceFree(YObject *object, int verbosity)
{
  object->RefCnt = 0;
  if (verbosity > 1)
    printf("  Force-freeing Object");
  // An object already marked as being destroyed is left alone; its count has been set to 0 all the
  // same.
  if (object->Flags & YOBJECT_DESTROYING)
    return;
  // Set before the Free handlers run, so they can see that destruction is under way.
  object->Flags |= YOBJECT_DESTROYING;
  YClass *cls = object->Class;
  // Done while the object still exists, so that its class does not keep a pointer to released
  // memory.
  YLst_PointerRemoveA((void ***)&cls->Objects, &cls->Objects_Count, &cls->Objects_CountAllocated,
                      object);
  bool vetoed = false;
  // Handlers run from the object's own class up through its superclasses and stop at the first
  // nonzero result. If the class returns 0 and its parent 1, the grandparent is not called. Static
  // objects skip the handlers.
  if (!(object->Flags & YOBJECT_STATIC))
    for (YClass *c = cls; c && !vetoed; c = c->SuperClass)
      vetoed = c->Free && c->Free(object) != 0;
  // A veto leaves Private and Name untouched.
  if (!vetoed) {
    free(object->Private);
    object->Private = nullptr;
    // A borrowed name belongs to someone else, so just the pointer is dropped.
    if (!(object->Flags & YOBJECT_NAME_BORROWED))
      free(object->Name);
    object->Name = nullptr;
  }
  // The veto does not count here: a non-static object's block is freed either way. A static object
  // keeps its memory.
  if (!(object->Flags & YOBJECT_STATIC))
    free(object);
}

} // namespace

// Searches live, then static, then freed entries, so a live entry wins when its address is also in
// the freed list. Returns 0 for the first two; entry may be null if the caller needs just the
// result.
int _YObject_Find(YObject *object, YMemDbgEntry **entry)
{
  YMemDbgEntry *e = _Search(_Y_Objects, _Y_Objects_Count, object);
  if (!e)
    e = _Search(_Y_StaticObjects, _Y_StaticObjects_Count, object);
  if (e) {
    if (entry)
      *entry = e;
    return 0;
  }
  e = _Search(_Y_FreedObjects, _Y_FreedObjects_Count, object);
  // Stored before any response, so the caller gets the freed entry, or null for an unknown
  // address.
  if (entry)
    *entry = e;
  if (e) {
    // For a freed object bit 1 only reports, and the call goes on to return YRES_ALREADY_FREED
    // unless bit 2 is set too.
    if (YMemDbg_InvalidObjectResponse & 1) {
      printf("%s%p%s {%s}:[%s] %sObject was already freed%s in %s(), at %s:%d\n", YCodeCyan,
             (void *)object, YCodeNormal, _S(e->ClassName), _S(e->Name), YCodeRed, YCodeNormal,
             _S(e->FreeFunction), _S(e->FreeFile), e->FreeLine);
      _Y_CallStackPrint(e->FreeCallStack, e->FreeCallStackDepth, 0, _NameLength());
      fflush(stdout);
    }
    if (YMemDbg_InvalidObjectResponse & 2)
      abort();
    return YRES_ALREADY_FREED;
  }
  if (YMemDbg_InvalidObjectResponse & 1) {
    printf("%s%p is not a valid YObject%s\n", YCodeRed, (void *)object, YCodeNormal);
    // abort need not flush stdio buffers, so without this the message could be lost.
    fflush(stdout);
    abort();
  }
  if (YMemDbg_InvalidObjectResponse & 2)
    abort();
  // Reached only with both bits clear, as _ClearEntry arranges for its holder lookup.
  return YRES_NOT_FOUND;
}

void YMemDbg_ObjectsPrint(int withCallStacks)
{
  if (_Y_Objects_Count <= 0)
    return;
  printf("%sObjects in memory:%s %lld\n", YCodeYellow, YCodeNormal, (long long)_Y_Objects_Count);
  for (int64_t i = 0; i < _Y_Objects_Count; i++)
    _Describe(&_Y_Objects[i], withCallStacks, true);
  fflush(stdout);
}

// Describes one object from the live list, with its counts; the recorded references are not listed
// one by one. An empty live list gives YRES_NO_DATA, while a static or freed object gives
// YRES_NOT_FOUND.
int YObject_PrintReferences(YObject *object, int withCallStacks)
{
  if (_Y_Objects_Count <= 0)
    return YRES_NO_DATA;
  YMemDbgEntry *e = _Search(_Y_Objects, _Y_Objects_Count, object);
  if (!e)
    return YRES_NOT_FOUND;
  printf("%sObjects in memory:%s %lld\n", YCodeYellow, YCodeNormal, (long long)_Y_Objects_Count);
  _Describe(e, withCallStacks, true);
  return 0;
}

// Matches on the variable's address and does not read or change the variable. One call removes the
// first match and returns the index it had, so a variable recorded twice needs two calls.
int64_t _Y_ReferenceDel(YMemDbgEntry *entry, void **variable)
{
  if (!entry)
    return YRES_NOT_FOUND;
  for (int64_t i = 0; i < entry->References_Count; i++)
    if (entry->References[i].Variable == variable) {
      YLst_StructRemoveByIndexNoRealloc((void **)&entry->References, &entry->References_Count,
                                        sizeof(YMemDbgReference), i);
      return i;
    }
  return YRES_NOT_FOUND;
}

// Empties the three lists in turn. Verbosity 1 lists the live objects, 2 adds static ones that
// still have references, and 3 shows all freed and static entries. forceFree affects only the live
// objects.
void YMemDbg_Clear(int forceFree, int verbosity)
{
  // Live objects: report them and, when forced, free them.
  if (_Y_Objects_Count > 0 && verbosity > 0)
    printf("%sClearing list of unfreed Objects:%s\n", YCodeYellow, YCodeNormal);
  for (int64_t i = 0; i < _Y_Objects_Count; i++) {
    YMemDbgEntry *e = &_Y_Objects[i];
    // Must come before _ClearEntry, which frees the names printed here.
    if (verbosity >= 1) {
      printf(" %s%p%s", YCodeCyan, (void *)e->Object, YCodeNormal);
      _PrintClass(e);
      printf(" [%s%s%s]\n", YCodeCyan, _S(e->Name), YCodeNormal);
    }
    // References are set to null while the object still exists; only then may it be freed.
    _ClearEntry(e, verbosity);
    // _ForceFree works through the object's class, so an object without one is left in memory.
    if (forceFree && e->Object && e->Object->Class)
      _ForceFree(e->Object, verbosity);
  }
  _FreeList(&_Y_Objects, &_Y_Objects_Count, &_Y_Objects_CountAllocated);

  // Freed objects: their memory was kept so stale pointers could be recognised.
  for (int64_t i = 0; i < _Y_FreedObjects_Count; i++) {
    YMemDbgEntry *e = &_Y_FreedObjects[i];
    if (verbosity >= 3) {
      if (i == 0)
        printf("\n%sClearing freed:%s\n", YCodeYellow, YCodeNormal);
      printf(" %p {%s} [%s]\n", (void *)e->Object, _S(e->ClassName), _S(e->Name));
    }
    _ClearEntry(e, verbosity);
    // The freed list holds the kept memory blocks, so they are released here whatever forceFree
    // says.
    free(e->Object);
  }
  _FreeList(&_Y_FreedObjects, &_Y_FreedObjects_Count, &_Y_FreedObjects_CountAllocated);

  // Static objects.
  bool headed = false;
  for (int64_t i = 0; i < _Y_StaticObjects_Count; i++) {
    YMemDbgEntry *e = &_Y_StaticObjects[i];
    // Worked out before _ClearEntry sets the reference count to 0.
    bool describe = verbosity >= 3 || (verbosity == 2 && e->References_Count > 0);
    if (describe) {
      // Entries may be skipped, so a flag rather than index 0 decides when the heading is printed.
      if (!headed)
        printf("\n%sClearing static:%s\n", YCodeYellow, YCodeNormal);
      headed = true;
      _Describe(e, 0, verbosity >= 3);
    }
    // Only the entry is cleared; the static object itself is not freed.
    _ClearEntry(e, verbosity);
  }
  _FreeList(&_Y_StaticObjects, &_Y_StaticObjects_Count, &_Y_StaticObjects_CountAllocated);
  fflush(stdout);
}

void _Y_CallStackPrint(void *const *, int, int, int)
{
}
