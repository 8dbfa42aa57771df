/* Finding a resource record by its name through a class chain. Inline, so
   that plug-ins share it without binding to a name of the host. */
#ifndef YCORE_RESOURCELOOKUP_H
#define YCORE_RESOURCELOOKUP_H

#include "ycore/Object.h"
#include "ycore/Resource.h"

#include <string.h>

Y_BEGIN_DECLS

/* The first resource named name in the class chain, each class's own list
   in order, nearest class first (a list counted 0 ends at a record of type
   0); null when none is. */
static inline const YResource *YClass_ResourceByName(const YClass *cls, const char *name)
{
  if (!name)
    return NULL;
  for (; cls; cls = cls->SuperClass) {
    if (!cls->Resources)
      continue;
    for (int64_t i = 0; cls->NumOfResources > 0 ? i < cls->NumOfResources
                                                : cls->Resources[i].Type != 0;
         i++) {
      const YResource *r = &cls->Resources[i];
      if (r->Name && strcmp(r->Name, name) == 0)
        return r;
    }
  }
  return NULL;
}

Y_END_DECLS

#endif
