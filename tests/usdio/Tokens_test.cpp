// The token table and its hashed lookup.
#include "usdio/UsdTest.h"

#include <set>

namespace usd_tokens_test {

using namespace usd_test;

TEST(UsdTokens, TableOrderAndHash)
{
  // The indices the readers and the writer use name the table's entries.
  struct Case {
    USDToken Token;
    const char *Text;
  } cases[] = {{USD_asset, "asset"},
               {USD_Mesh, "Mesh"},
               {USD_file_timeSamples, "file.timeSamples"},
               {USD_int_array, "int[]"},
               {USD_matrix4d_array, "matrix4d[]"},
               {USD_token_array, "token[]"},
               {USD_primvars_Texture_uv_indices, "primvars:Texture_uv:indices"},
               {USD_material_binding, "material:binding"}};
  for (const Case &c : cases)
    EXPECT_STREQ(Tok(c.Token), c.Text);
  EXPECT_EQ(USD_TOKEN_COUNT, 60);
  std::set<std::string> distinct(_USD_Strings, _USD_Strings + USD_TOKEN_COUNT);
  EXPECT_EQ(distinct.size(), 60u);

  // h = 0x811C9DC5, h = h * 17 + byte.
  EXPECT_EQ(_USD_TokenHash("", 0), 0x811C9DC5u);
  EXPECT_EQ(_USD_TokenHash("", 0) & 0xFF, 197u);
  EXPECT_EQ(_USD_TokenHash("a", 1), 0x811C9DC5u * 17 + 'a');
  EXPECT_EQ(_USD_TokenHash("def", 3), ((0x811C9DC5u * 17 + 'd') * 17 + 'e') * 17 + 'f');
}

TEST(UsdTokens, LookupGivesTheTablesPointers)
{
  USDTokenTable table;
  ASSERT_EQ(_USD_TokenTableInit(&table, _USD_Strings, USD_TOKEN_COUNT), 0);
  int64_t entries = 0;
  for (const USDTokenBucket &b : table.Buckets)
    entries += b.Count;
  EXPECT_EQ(entries, 60);
  for (const char *entry : _USD_Strings) {
    // A copy of the word, not terminated where it ends.
    std::string word = std::string(entry) + "xyz";
    EXPECT_EQ(_USD_TokenFind(&table, word.c_str(), (int64_t)strlen(entry)), entry) << entry;
  }
  for (const char *other : {"", "Mes", "Meshes", "mesh", "points.timeSample", "primvars:"})
    EXPECT_EQ(_USD_TokenFind(&table, other, (int64_t)strlen(other)), nullptr) << other;
  _USD_TokenTableFree(&table);

  // The same pointer twice enters its bucket once.
  const char *twice[] = {_USD_Strings[USD_Mesh], _USD_Strings[USD_Mesh]};
  ASSERT_EQ(_USD_TokenTableInit(&table, twice, 2), 0);
  entries = 0;
  for (const USDTokenBucket &b : table.Buckets)
    entries += b.Count;
  EXPECT_EQ(entries, 1);
  _USD_TokenTableFree(&table);
}

TEST(UsdTokens, AWordThatGoesOnPastANulIsNoTableWord)
{
  USDTokenTable table;
  ASSERT_EQ(_USD_TokenTableInit(&table, _USD_Strings, USD_TOKEN_COUNT), 0);
  // "def", a NUL and the byte that hashes the word into the bucket of "def",
  // so that the lookup compares the two.
  const char *def = Tok(USD_def);
  const uint32_t bucket = _USD_TokenHash(def, 3) & 0xFF;
  std::string word(def, 4);
  word += '\0';
  for (int b = 0; b < 256; b++) {
    word[4] = (char)b;
    if ((_USD_TokenHash(word.data(), 5) & 0xFF) == bucket)
      break;
  }
  ASSERT_EQ(_USD_TokenHash(word.data(), 5) & 0xFF, bucket);
  EXPECT_EQ(_USD_TokenFind(&table, word.data(), 5), nullptr);
  _USD_TokenTableFree(&table);
}

} // namespace usd_tokens_test
