// Fuzzes the set-file reader with callbacks that keep what they are given.
#include "FuzzFile.h"

#include "ycore/SetFile.h"

#include <stdlib.h>
#include <string.h>

namespace {

struct Entry {
  char name[64];
  int pairs;
};

void Begin(void *record, void *)
{
  memset(record, 0, sizeof(Entry));
}

void Pair(void *record, void *, const char *key, const char *value)
{
  Entry *e = (Entry *)record;
  if (strlen(key) > 255 || strlen(value) > 255)
    __builtin_trap();  // keys and values keep 255 characters
  if (strcmp(key, "Name") == 0)
    snprintf(e->name, sizeof e->name, "%s", value);
  e->pairs++;
}

// Discards sets without pairs, stops at a set named "stop".
int End(void *, int64_t, void *record, const char *, void *)
{
  Entry *e = (Entry *)record;
  if (strcmp(e->name, "stop") == 0)
    return YSET_STOP;
  return e->pairs ? YSET_ACCEPT : 1;
}

FuzzFile input("list");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (!input.Write(data, size))
    return 0;
  void *records = nullptr;
  int64_t count = 0, allocated = 0;
  YSet_ReadSets(input.dir.c_str(), "list", Begin, Pair, End, sizeof(Entry), 2, nullptr, &records,
                &count, &allocated);
  if (count > allocated || (records && allocated <= 0))
    __builtin_trap();
  free(records);
  return 0;
}
