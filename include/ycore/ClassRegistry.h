/* The steps every class registry shares: entering a definition (a record
   refilled in place or a new one added to the registry's list) and
   releasing what a registered class collected. Internal to our libraries
   (hence the leading underscore): plug-ins do not call them. */
#ifndef YCORE_CLASSREGISTRY_H
#define YCORE_CLASSREGISTRY_H

#include "ycore/Object.h"

#include <stddef.h>

Y_BEGIN_DECLS

/* Enters a definition into a registry and returns the class of its record.
   A record already registered under the name (existing) is re-initialised in
   place, so that objects made from it stay valid; otherwise a cleared record
   of recordSize bytes, beginning with its class, gets its own copy of the
   name and is appended to the list (grown by step when allocated is given,
   one at a time otherwise). Either way the class is active, of a family,
   keeps its instances and takes its resources and its Init, Copy and Free
   from the definition. Null when memory runs out. */
YClass *_YCoreClass_Enter(const YClass *definition, YClass *existing, size_t recordSize,
                         void ***list, int64_t *count, int64_t *allocated, int64_t step);

/* Frees the resource list collected from a registered class and its
   ancestors. */
void _YCoreClass_ReleaseCollected(YClass *cls);

/* What a registry releases of a record when it drops the class: the class
   made inactive, its resources (only dropped when they are its
   definition's) and the collected list. */
void _YCoreClass_Release(YClass *cls);

/* What deactivating a plug-in's class does to its record: the class made
   inactive, its collected resources released and its Init, Copy and Free
   cleared. The record stays registered, so the plug-in can enter the name
   again. */
void _YCoreClass_Deactivate(YClass *cls);

Y_END_DECLS

#endif
