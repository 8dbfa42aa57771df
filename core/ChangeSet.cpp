// Change-flag callbacks and change sets: calling the functions whose mask
// matches a set of flags, and gathering per object the components or flags of
// the updates pending while a change propagates.
#include "ycore/ChangeSet.h"

#include <stdlib.h>
#include <string.h>

void Y_CallCallbacksByChangeFlags(YObject *object, uint32_t changeFlags, const YChangeCallbackList *list,
                                  void *extra)
{
  if (!list || !list->Callbacks)
    return;
  for (int64_t i = 0; i < list->Count; i++) {
    const YChangeCallback &c = list->Callbacks[i];
    if ((c.Mask & changeFlags) && c.Function)
      c.Function(object, c.UserData, extra);
  }
}

/* The entry of the object in a step list of entries, or the next entry after
   the used ones: the allocated room beyond the count is kept zero-filled or
   emptied, so a reused entry keeps only its memory. Null when memory runs out. */
template <typename Entry>
static Entry *_Set_Entry(Entry **entries, int64_t *count, int64_t *allocated, YObject *object,
                         bool *added)
{
  *added = false;
  for (int64_t i = 0; *entries && i < *count; i++)
    if ((*entries)[i].Object == object)
      return &(*entries)[i];
  if (*count >= *allocated) {
    const int64_t grown = *allocated + 16;
    Entry *more = (Entry *)realloc(*entries, (size_t)grown * sizeof(Entry));
    if (!more)
      return nullptr;
    memset(more + *allocated, 0, 16 * sizeof(Entry));
    *entries = more;
    *allocated = grown;
  }
  *added = true;
  Entry *entry = &(*entries)[(*count)++];
  entry->Object = object;
  return entry;
}

YObjectAndComponents *YObjectAndComponents_GetOrAdd(YObjectAndComponentsSet *set, YObject *object)
{
  if (!set)
    return nullptr;
  bool added;
  YObjectAndComponents *entry =
      _Set_Entry(&set->Entries, &set->Entries_Count, &set->Entries_CountAllocated, object, &added);
  if (entry && added)
    entry->Components_Count = 0;
  return entry;
}

void YObjectAndComponents_Clear(YObjectAndComponentsSet *set, int release)
{
  if (!set)
    return;
  // Every allocated entry: entries beyond the count may keep an array from an earlier use.
  for (int64_t i = 0; set->Entries && i < set->Entries_CountAllocated; i++) {
    YObjectAndComponents &e = set->Entries[i];
    e.Object = nullptr;
    e.Components_Count = 0;
    if (release) {
      free(e.Components);
      e.Components = nullptr;
      e.Components_CountAllocated = 0;
    }
  }
  if (release) {
    free(set->Entries);
    set->Entries = nullptr;
    set->Entries_CountAllocated = 0;
  }
  set->Entries_Count = 0;
}

YObjectAndChangeFlags *YObjectAndChangeFlags_GetOrAdd(YObjectAndChangeFlagsSet *set, YObject *object,
                                                      uint32_t flags)
{
  if (!set)
    return nullptr;
  bool added;
  YObjectAndChangeFlags *entry =
      _Set_Entry(&set->Entries, &set->Entries_Count, &set->Entries_CountAllocated, object, &added);
  if (!entry)
    return nullptr;
  if (added) {
    entry->Reserved = 0;
    entry->ChangeFlags = flags;
  } else {
    entry->ChangeFlags |= flags;
  }
  return entry;
}
