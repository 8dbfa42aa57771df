// Set files: sets of key and value lines read into caller records through the
// begin, pair and end callbacks.
#include "TempDir.h"

#include "ycore/Result.h"
#include "ycore/SetFile.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// A plug-in list entry as a caller keeps it.
struct Entry {
  int32_t begun;
  char pairs[1024];  // "key=value|" for each pair delivered
};

struct Client {
  std::vector<int> verdicts;  // returned by the end callback in turn; then accept
  size_t ends = 0;
  std::vector<int64_t> counts;  // the record count seen at each end
};

void Begin(void *record, void *)
{
  Entry *e = (Entry *)record;
  e->begun++;
  e->pairs[0] = 0;
}

void Pair(void *record, void *, const char *key, const char *value)
{
  Entry *e = (Entry *)record;
  std::string text = std::string(e->pairs) + key + "=" + value + "|";
  snprintf(e->pairs, sizeof e->pairs, "%s", text.c_str());
}

int End(void *, int64_t count, void *, const char *, void *clientData)
{
  Client *c = (Client *)clientData;
  c->counts.push_back(count);
  return c->ends < c->verdicts.size() ? c->verdicts[c->ends++] : YSET_ACCEPT;
}

class SetFiles : public TempDirTest {
protected:
  void TearDown() override
  {
    free(records);
    TempDirTest::TearDown();
  }
  int ReadSets(const std::string &text, int64_t step = 4, bool withEnd = true)
  {
    Write("list", text);
    return YSet_ReadSets(dir.c_str(), "list", Begin, Pair, withEnd ? End : nullptr,
                         sizeof(Entry), step, &client, &records, &count, &allocated);
  }
  Entry &At(int64_t i) { return ((Entry *)records)[i]; }

  void *records = nullptr;
  int64_t count = 0, allocated = 0;
  Client client;
};

} // namespace

TEST_F(SetFiles, PluginList)
{
  ASSERT_EQ(ReadSets("Plug-ins of this installation\n"
                     "{\n"
                     "Name = Torus;\n"
                     "Object = torus;\n"
                     "Load = On;\n"
                     "AutoReload\t=  Off ;  rest of the line\n"
                     "}\n"
                     "{\n"
                     "Name = Revolve;\n"
                     "}\n"),
            YSET_OK);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(allocated, 4);
  EXPECT_STREQ(At(0).pairs, "Name=Torus|Object=torus|Load=On|AutoReload=Off |");
  EXPECT_STREQ(At(1).pairs, "Name=Revolve|");
  EXPECT_EQ(At(0).begun, 1);
  EXPECT_EQ(client.counts, (std::vector<int64_t>{0, 1}));
}

TEST_F(SetFiles, LineRules)
{
  ASSERT_EQ(ReadSets("{ text after the brace is passed over\n"
                     "  Indented = one;\n"         // a blank first: empty key
                     "Key Word = two;\n"           // the key ends at the blank
                     "Long = a b\n"
                     "c = d;\n"                    // line breaks and '=' dropped, blanks kept
                     "Empty = ;\n"                 // no value: nothing delivered
                     "Braces = {x};\n"             // '{' ignored; '}' ends the set
                     "Lost = never;\n"
                     "}\n"
                     "{\n"
                     "Pending = v}\n"),            // the pair not yet delivered is dropped
            YSET_OK);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(At(0).pairs, "=one|Key=two|Long=a bc  d|");
  EXPECT_STREQ(At(1).pairs, "");
}

TEST_F(SetFiles, KeysAndValuesKeep255Characters)
{
  std::string key(300, 'k'), value(400, 'v');
  ASSERT_EQ(ReadSets("{\n" + key + " = " + value + ";\n}\n"), YSET_OK);
  EXPECT_EQ(std::string(At(0).pairs), std::string(255, 'k') + "=" + std::string(255, 'v') + "|");
}

TEST_F(SetFiles, EndVerdicts)
{
  // 1 discards the first set: the second set fills the same slot.
  client.verdicts = {1, 0};
  ASSERT_EQ(ReadSets("{\nName = first;\n}\n{\nName = second;\n}\n"), YSET_OK);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(At(0).pairs, "Name=second|");
  EXPECT_EQ(At(0).begun, 2);
}

TEST_F(SetFiles, StopAtFirstSet)
{
  client.verdicts = {YSET_STOP};
  EXPECT_EQ(ReadSets("{\nName = a;\n}\n{\nName = b;\n}\n"), YSET_EMPTY);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(client.ends, 1u);
}

TEST_F(SetFiles, GrowsAndAppends)
{
  std::string text;
  for (int i = 0; i < 5; i++)
    text += "{\nName = n" + std::to_string(i) + ";\n}\n";
  ASSERT_EQ(ReadSets(text, 2, false), YSET_OK);  // no end callback: every set is accepted
  EXPECT_EQ(count, 5);
  EXPECT_EQ(allocated, 6);
  EXPECT_STREQ(At(4).pairs, "Name=n4|");

  // A second file is appended to the records already read.
  ASSERT_EQ(ReadSets("{\nName = more;\n}\n", 2, false), YSET_OK);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(allocated, 8);
  EXPECT_STREQ(At(0).pairs, "Name=n0|");
  EXPECT_STREQ(At(5).pairs, "Name=more|");
}

TEST_F(SetFiles, AFullArrayGrowsBeforeItsNextSet)
{
  records = calloc(1, sizeof(Entry));
  count = 1;
  allocated = 1;
  ASSERT_EQ(ReadSets("{\nName = x;\n}\n", 3, false), YSET_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(allocated, 4);
}

TEST_F(SetFiles, FilesThatCannotBeRead)
{
  EXPECT_EQ(ReadSets("no sets here { but an unfinished one\nName = x;\n"), YSET_EMPTY);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(YSet_ReadSets(dir.c_str(), "missing", Begin, Pair, End, sizeof(Entry), 4, &client,
                          &records, &count, &allocated),
            YSET_CANNOT_OPEN);
  std::string longName(600, 'x');
  EXPECT_EQ(YSet_ReadSets(dir.c_str(), longName.c_str(), Begin, Pair, End, sizeof(Entry), 4,
                          &client, &records, &count, &allocated),
            YSET_CANNOT_OPEN);
  EXPECT_EQ(YSet_ReadSets(dir.c_str(), "list", Begin, Pair, End, 0, 4, &client, &records, &count,
                          &allocated),
            YRES_INVALID_PARAMETERS);
}
