/* Change-flag callbacks and change sets: the functions called for a set of
   change flags, and per-object gatherings of changed components or flags
   while a change propagates. */
#ifndef YCORE_CHANGESET_H
#define YCORE_CHANGESET_H

#include "ycore/Defs.h"
#include "ycore/Object.h"

Y_BEGIN_DECLS

typedef void (*YChangeFunc)(YObject *object, void *userData, void *extra);

/* One callback: called when its mask shares a bit with the change flags. */
typedef struct YChangeCallback {
  YChangeFunc Function;
  void *UserData;
  uint32_t Mask;
} YChangeCallback;

typedef struct YChangeCallbackList {
  YChangeCallback *Callbacks;
  int64_t Count;
} YChangeCallbackList;

void Y_CallCallbacksByChangeFlags(YObject *object, uint32_t changeFlags, const YChangeCallbackList *list,
                                  void *extra);

/* An object and its changed components. */
typedef struct YObjectAndComponents {
  YObject *Object;
  YObject **Components;
  int64_t Components_Count;
  int64_t Components_CountAllocated;
} YObjectAndComponents;

/* An object and the OR of the change flags reported for it. */
typedef struct YObjectAndChangeFlags {
  YObject *Object;
  intptr_t Reserved;      /* zero */
  uint32_t ChangeFlags;
} YObjectAndChangeFlags;

/* Change sets: step lists of entries (16 at a time). */
typedef struct YObjectAndComponentsSet {
  YObjectAndComponents *Entries;
  int64_t Entries_Count;
  int64_t Entries_CountAllocated;
} YObjectAndComponentsSet;

typedef struct YObjectAndChangeFlagsSet {
  YObjectAndChangeFlags *Entries;
  int64_t Entries_Count;
  int64_t Entries_CountAllocated;
} YObjectAndChangeFlagsSet;

YObjectAndComponents *YObjectAndComponents_GetOrAdd(YObjectAndComponentsSet *set, YObject *object);
void YObjectAndComponents_Clear(YObjectAndComponentsSet *set, int release);
YObjectAndChangeFlags *YObjectAndChangeFlags_GetOrAdd(YObjectAndChangeFlagsSet *set, YObject *object,
                                                      uint32_t flags);

Y_END_DECLS

#endif
