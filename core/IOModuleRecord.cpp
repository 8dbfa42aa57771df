// File-module records shared by the image-file and 3D-file registries: their
// allocation with room to spare, refilling in place and release.
#include "ycore/IOModuleRecord.h"
#include "ycore/Memory.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <unordered_map>

namespace {

// Bytes allocated for each registered record.
std::unordered_map<const YIOModule *, size_t> _Room;

// Copies a definition into a record of room bytes, keeping the record's name;
// the bytes past the definition are cleared.
void _CopyInto(YIOModule *record, size_t room, const YIOModule *definition, uint32_t kind)
{
  char *name = record->Name;
  memcpy((void *)record, (const void *)definition, definition->Size);
  memset((char *)record + definition->Size, 0, room - definition->Size);
  record->Name = name;
  record->Kind = kind;
}

} // namespace

YIOModule *_Y_IOModuleRecordNew(const YIOModule *definition, size_t minimumRoom, uint32_t kind)
{
  const size_t room = std::max<size_t>(definition->Size, minimumRoom);
  auto *record = (YIOModule *)malloc(room);
  char *name = definition->Name ? YStrDup(definition->Name) : nullptr;
  if (!record || (definition->Name && !name)) {
    free(record);
    free(name);
    return nullptr;
  }
  record->Name = name;
  _CopyInto(record, room, definition, kind);
  if (Y_IOModulesAdd(record) != 0) {
    free(name);
    free(record);
    return nullptr;
  }
  _Room[record] = room;
  return record;
}

YIOModule *_Y_IOModuleRecordRefill(YIOModule *record, const YIOModule *definition, uint32_t kind,
                                   const char *caller)
{
  const size_t room = _Room[record];
  if (definition->Size > room) {
    printf("%s() %s:%d  I/O module [%s] has grown to %u bytes: restart the program to load it\n",
           caller, "IO", __LINE__, record->Name ? record->Name : "", definition->Size);
    fflush(stdout);
    return nullptr;
  }
  _CopyInto(record, room, definition, kind);
  return record;
}

void _Y_IOModuleRecordForget(YIOModule *record)
{
  Y_IOModulesRemove(record);
  _Room.erase(record);
}

void _Y_IOModuleRecordFree(YIOModule *record)
{
  _Y_IOModuleRecordForget(record);
  free(record->Name);
  free(record);
}
