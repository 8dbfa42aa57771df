// The words the USD readers recognise and the writer prints, and the hashed
// lookup that turns a word of a file into the table's own pointer.
#include "USDIO.h"

#include "ycore/List.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"

#include <stdlib.h>
#include <string.h>

const char *const _USD_Strings[USD_TOKEN_COUNT] = {
  "asset", "class", "def", "rel", "Scope", "SkelRoot", "Material", "Shader", "Xform", "Skeleton",
  "SkelAnimation", "Mesh", "GeomSubset", "elementSize", "inputs", "file", "file.timeSamples",
  "interpolation", "faceVarying", "vertex", "bool", "int[]", "color3f[]", "color4f[]", "float[]",
  "float2[]", "float3[]", "scales", "scales.timeSamples", "translations",
  "translations.timeSamples", "float4[]", "point3f[]", "normal3f[]", "quatf[]", "rotations",
  "rotations.timeSamples", "texCoord2f[]", "matrix4d[]", "faceVertexCounts", "faceVertexIndices",
  "indices", "points", "points.timeSamples", "normals", "token", "token[]", "uniform", "primvars",
  "primvars:Texture_uv", "primvars:Texture_uv:indices", "primvars:smoothWeight", "jointWeights",
  "jointIndices", "joints", "bindTransforms", "restTransforms", "material", "binding",
  "material:binding"};

uint32_t _USD_TokenHash(const char *word, int64_t length)
{
  uint32_t h = 0x811C9DC5u;
  for (int64_t i = 0; i < length; i++)
    h = h * 17 + (uint8_t)word[i];
  return h;
}

int32_t _USD_TokenTableInit(USDTokenTable *table, const char *const *strings, int64_t count)
{
  memset(table, 0, sizeof *table);
  for (int64_t i = 0; i < count; i++) {
    const char *s = strings[i];
    USDTokenBucket &bucket = table->Buckets[_USD_TokenHash(s, (int64_t)strlen(s)) & 0xFF];
    bool present = false;
    for (int64_t j = 0; j < bucket.Count && !present; j++)
      present = bucket.Entries[j] == s;
    if (present)
      continue;
    auto *slot = (const char **)YLst_StructAddA((void **)&bucket.Entries, &bucket.Count,
                                                &bucket.Allocated, 8, sizeof(const char *));
    if (!slot) {
      _USD_TokenTableFree(table);
      return YRES_NO_MEMORY;
    }
    *slot = s;
  }
  return 0;
}

const char *_USD_TokenFind(const USDTokenTable *table, const char *word, int64_t length)
{
  const USDTokenBucket &bucket = table->Buckets[_USD_TokenHash(word, length) & 0xFF];
  for (int64_t i = 0; i < bucket.Count; i++) {
    const char *entry = bucket.Entries[i];
    // The words of a file are not terminated where they end and may hold any
    // byte: compare the length first (reading no further into the entry than
    // its end), then the bytes.
    if (strnlen(entry, (size_t)length + 1) == (size_t)length &&
        memcmp(entry, word, (size_t)length) == 0)
      return entry;
  }
  return nullptr;
}

void _USD_TokenTableFree(USDTokenTable *table)
{
  for (USDTokenBucket &bucket : table->Buckets) {
    free(bucket.Entries);
    bucket = {};
  }
}
