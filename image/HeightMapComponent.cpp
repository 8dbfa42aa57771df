// The "BumpMap" image component: height-map entries, each with an object
// and cells of objects, all owned by the component.
#include "yimage/NormalMap.h"

#include <stdlib.h>

YpImageComponentClass *_ImageComponentHeightMaps_class = nullptr;

namespace {

// Clears a reference and releases its object.
void _Release(YObject **reference)
{
  YObject *object = *reference;
  *reference = nullptr;
  if (object)
    _Y_Delete(object);
}

} // namespace

void _ImageComponentHeightMaps_Init(YpImage *, YpImageComponent *component)
{
  YpHeightMaps *maps = (YpHeightMaps *)component;
  maps->Entries = nullptr;
  maps->Entries_Count = 0;
  maps->Entries_CountAllocated = 0;
  maps->Object = nullptr;
}

int _ImageComponentHeightMaps_Free(YpImage *, YpImageComponent *component)
{
  YpHeightMaps *maps = (YpHeightMaps *)component;
  _Release(&maps->Object);
  if (maps->Entries_Count <= 0 && !maps->Entries)
    return 0;
  const int64_t count = maps->Entries_Count;
  for (int64_t i = 0; i < count; i++) {
    YpHeightMapEntry *entry = maps->Entries[i];
    if (!entry)
      continue;
    _Release(&entry->Object);
    for (int64_t c = 0; c < entry->Cells_Count; c++) {
      YpHeightMapCell *cell = entry->Cells[c];
      if (!cell)
        continue;
      _Release(&cell->Object);
      free(cell);
    }
    if (entry->Cells_Count > 0)
      free(entry->Cells);
    free(entry);
  }
  free(maps->Entries);
  maps->Entries = nullptr;
  maps->Entries_Count = 0;
  maps->Entries_CountAllocated = 0;
  return 0;
}
