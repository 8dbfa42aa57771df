// The resource context of one file: its flags, class table, object tables,
// scratch buffer and pending object references, and lookups in the class table.
#include "ycore/ResourceBinary.h"

#include "ycore/List.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <stdlib.h>
#include <string.h>

void YResContext_Init(YResContext *context)
{
  if (!context)
    return;
  memset(context, 0, sizeof *context);
  context->Flags = YRESCONTEXT_DEFAULT;
}

void YResClassEntry_Free(YResClassEntry *entry)
{
  if (!entry)
    return;
  free(entry->Name);
  for (int64_t i = 0; entry->Definitions && i < entry->NumOfDefinitions; i++)
    free((void *)entry->Definitions[i].Name);
  free(entry->Definitions);
  free(entry->AllDefinitions);
  free(entry);
}

void YResContext_ClassesFree(YResContext *context)
{
  if (!context)
    return;
  for (int64_t i = 0; context->Classes && i < context->Classes_Count; i++)
    YResClassEntry_Free(context->Classes[i]);
  free(context->Classes);
  context->Classes = nullptr;
  context->Classes_Count = context->Classes_CountAllocated = 0;
  context->ColorClassEntry = nullptr;
}

void YResContext_FreeContents(YResContext *context)
{
  if (!context)
    return;
  YResContext_ClassesFree(context);

  free(context->Buffer);
  context->Buffer = nullptr;
  context->BufferSize = 0;

  YLst_ObjectsFreeA(&context->LoadedObjects, &context->LoadedObjects_Count,
                    &context->LoadedObjects_CountAllocated);
  YLst_ObjectsFreeA(&context->Objects, &context->Objects_Count, &context->Objects_CountAllocated);

  for (int64_t i = 0; context->Fixups && i < context->Fixups_Count; i++)
    free(context->Fixups[i].Refs);
  free(context->Fixups);
  context->Fixups = nullptr;
  context->Fixups_Count = context->Fixups_CountAllocated = 0;
}

int YResContext_ClassAddAChk(YResContext *context, YClass *cls)
{
  if (!context)
    return YRES_INVALID_PARAMETERS;
  if (YLst_ClassEntryFind(context->Classes, context->Classes_Count, cls))
    return 1;
  YResClassEntry *entry = (YResClassEntry *)calloc(1, sizeof *entry);
  if (!entry)
    return YRES_NO_MEMORY;
  entry->Class = cls;
  if (YLst_PointerAddA((void ***)&context->Classes, &context->Classes_Count,
                       &context->Classes_CountAllocated, 32, entry) != YRES_SUCCESS) {
    free(entry);
    return YRES_NO_MEMORY;
  }
  return YRES_SUCCESS;
}

int64_t YLst_ClassGetIndex(YResClassEntry *const *entries, int64_t count, const YClass *cls)
{
  for (int64_t i = 0; entries && i < count; i++)
    if (entries[i] && entries[i]->Class == cls)
      return i;
  return YRES_NOT_FOUND;
}

YResClassEntry *YLst_ClassEntryFind(YResClassEntry *const *entries, int64_t count, const YClass *cls)
{
  int64_t i = YLst_ClassGetIndex(entries, count, cls);
  return i >= 0 ? entries[i] : nullptr;
}

uint32_t YRes_ClassToTypeIndex(const YResContext *context, const YClass *cls)
{
  if (!context)
    return 0xFFFFFFFFu;
  int64_t i = YLst_ClassGetIndex(context->Classes, context->Classes_Count, cls);
  return i >= 0 ? (uint32_t)i : 0xFFFFFFFFu;
}
