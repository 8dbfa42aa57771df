// The USD text reader: node shapes, names and their borrowed words, value
// lists, tree links, nesting limits, the grammar's quirks, progress and the
// freeing of large trees.
#include "usdio/UsdTest.h"

#include <math.h>

namespace usd_text_read_test {

using namespace usd_test;

TEST(UsdTextRead, HeaderLineGivesOneNamelessNode)
{
  Parsed p;
  Parse(p, "#usda 1.0\n");
  ASSERT_EQ(p.Result, 0);
  YJsNode *root = p.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Type, USD_NODE_PROPERTY);
  EXPECT_EQ(root->Name, nullptr);
  EXPECT_EQ(root->Prefix, nullptr);
  EXPECT_EQ(root->Value, nullptr);
  EXPECT_EQ(root->Next, nullptr);
  EXPECT_EQ(root->FirstChild, nullptr);
}

TEST(UsdTextRead, PrimShapes)
{
  Parsed p;
  Parse(p, "def Mesh \"cube\"\n{\n}\ndef Sphere \"ball\"\n{\n}\ndef \"plain\"\n{\n}\n");
  ASSERT_EQ(p.Result, 0);
  const std::vector<YJsNode *> top = Chain(p.Root());
  ASSERT_EQ(top.size(), 3u);
  // A table type: the table's pointer as type word and name.
  EXPECT_EQ(top[0]->Type, USD_NODE_PRIM);
  EXPECT_EQ(top[0]->Prefix, Tok(USD_Mesh));
  EXPECT_EQ(top[0]->Name, Tok(USD_Mesh));
  EXPECT_EQ(top[0]->NameOwned, 0);
  EXPECT_EQ(top[0]->Flags, (uint32_t)YJS_PREFIX_BORROWED);
  EXPECT_STREQ(top[0]->Suffix, "cube");
  // Another type: two copies of the word.
  EXPECT_STREQ(top[1]->Prefix, "Sphere");
  EXPECT_STREQ(top[1]->Name, "Sphere");
  EXPECT_NE(top[1]->Prefix, top[1]->Name);
  EXPECT_EQ(top[1]->NameOwned, -1);
  EXPECT_EQ(top[1]->Flags, 0u);
  EXPECT_STREQ(top[1]->Suffix, "ball");
  // No type.
  EXPECT_EQ(top[2]->Type, USD_NODE_PRIM);
  EXPECT_EQ(top[2]->Prefix, nullptr);
  EXPECT_EQ(top[2]->Name, nullptr);
  EXPECT_STREQ(top[2]->Suffix, "plain");
}

TEST(UsdTextRead, PropertyNamesSplitAtColonsIntoBorrowedOrOwnedParts)
{
  struct Case {
    const char *Written;
    const char *Name;
    const char *Suffix;
    const char *Suffix2;
    uint32_t Borrowed; // flag bits, and 0x80 for a borrowed name
  } cases[] = {
      {"points", "points", nullptr, nullptr, 0x80},
      {"primvars:st:indices", "primvars", "st", "indices", 0x80 | YJS_SUFFIX2_BORROWED},
      {"xformOp:translate.timeSamples", "xformOp", "translate.timeSamples", nullptr, 0},
      {"a:b:c:d", "a", "b", "c:d", 0},
      {"material:binding", "material", "binding", nullptr, 0x80 | YJS_SUFFIX_BORROWED},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Written);
    Parsed p;
    Parse(p, std::string("def Mesh \"m\"\n{\n    float3[] ") + c.Written + " = [(1, 2, 3)]\n}\n");
    ASSERT_EQ(p.Result, 0);
    YJsNode *property = p.Root()->FirstChild;
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->Type, USD_NODE_PROPERTY);
    EXPECT_EQ(property->Prefix, Tok(USD_float3_array));
    EXPECT_STREQ(property->Name, c.Name);
    EXPECT_STREQ(property->Suffix, c.Suffix);
    EXPECT_STREQ(property->Suffix2, c.Suffix2);
    EXPECT_EQ(property->NameOwned, (c.Borrowed & 0x80) ? 0 : -1);
    EXPECT_EQ(property->Flags & ~(uint32_t)YJS_PREFIX_BORROWED, c.Borrowed & ~0x80u);
    // Borrowed words are the table's own pointers.
    for (YJsChar *text : {property->Name, property->Suffix, property->Suffix2}) {
      for (const char *entry : _USD_Strings) {
        if (text && strcmp(entry, text) == 0) {
          EXPECT_EQ(text, entry);
        }
      }
    }
  }
}

TEST(UsdTextRead, BracketListsByType)
{
  std::string ten;
  for (int i = 0; i < 10; i++)
    ten += (i ? ", (" : "(") + std::to_string(i) + ", 0.5, -1e-2)";
  struct Case {
    std::string Line;
    uint8_t Kind;
    int64_t Count;
    double First, Last;
  } cases[] = {
      {"point3f[] points = [(1, 2, 3), (4, 5, 6), (7, 8, 9)]", USD_VALUE_FLOATS, 9, 1, 9},
      {"point3f[] points = [" + ten + "]", USD_VALUE_FLOATS, 30, 0, -0.01},
      {"texCoord2f[] primvars:st = [(0, 1), (1, 0.25)]", USD_VALUE_FLOATS, 4, 0, 0.25},
      {"uniform matrix4d[] bindTransforms = [( (1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0), (2, 3, 4, 1) )]",
       USD_VALUE_FLOATS, 16, 1, 1},
      {"float[] w = [0.5, 1.5e2]", USD_VALUE_FLOATS, 2, 0.5, 150},
      {"float[] w = [ ]", USD_VALUE_FLOATS, 0, 0, 0},
      {"int[] faceVertexCounts = [3, -4, 5]", USD_VALUE_INTS, 3, 3, 5},
      {"int[] faceVertexCounts = []", USD_VALUE_INTS, 0, 0, 0},
      {"int[] faceVertexCounts = [  ]", USD_VALUE_INTS, 0, 0, 0},
      {"uniform token[] xformOpOrder = [ \"a\", \"bc\" ]", USD_VALUE_TEXTS, 2, 0, 0},
      // A type the reader does not read: no value.
      {"half[] h = [1, 2]", USD_VALUE_INTS, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Line);
    Parsed p;
    Parse(p, "def Mesh \"m\"\n{\n    " + c.Line + "\n}\n");
    ASSERT_EQ(p.Result, 0);
    YJsNode *property = p.Root()->FirstChild;
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->Next, nullptr);
    EXPECT_EQ(property->ValueKind, c.Kind);
    EXPECT_EQ(property->ValueCount, c.Count);
    if (c.Count == 0 && c.Kind != USD_VALUE_FLOATS)
      continue;
    if (c.Kind == USD_VALUE_FLOATS && c.Count > 0) {
      const std::vector<float> f = Floats(property);
      EXPECT_FLOAT_EQ(f.front(), (float)c.First);
      EXPECT_FLOAT_EQ(f.back(), (float)c.Last);
    } else if (c.Kind == USD_VALUE_INTS) {
      EXPECT_EQ(Ints(property), (std::vector<int32_t>{3, -4, 5}));
    } else if (c.Kind == USD_VALUE_TEXTS) {
      char **texts = (char **)property->Value;
      EXPECT_STREQ(texts[0], "a");
      EXPECT_STREQ(texts[1], "bc");
      EXPECT_EQ(property->Type, USD_NODE_PRIM);
      EXPECT_EQ(property->Extra, Tok(USD_uniform));
      EXPECT_EQ(property->Prefix, Tok(USD_token_array));
    }
  }
}

TEST(UsdTextRead, ListsGrowPastTheirStartingRoom)
{
  // 1500 values pass every starting room (64 to 1024) and its doublings.
  struct Case {
    const char *Type;
    USDToken Token;
  } cases[] = {{"int[]", USD_int_array},
               {"float[]", USD_float_array},
               {"float2[]", USD_float2_array},
               {"point3f[]", USD_point3f_array},
               {"quatf[]", USD_quatf_array},
               {"uniform matrix4d[]", USD_matrix4d_array},
               {"uniform token[]", USD_token_array}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Type);
    const bool texts = c.Token == USD_token_array;
    std::string line = std::string(c.Type) + " v = [";
    for (int i = 0; i < 1500; i++)
      line += (i ? ", " : "") + (texts ? "\"t" + std::to_string(i) + "\"" : std::to_string(i));
    Parsed p;
    Parse(p, "def Mesh \"m\"\n{\n" + line + "]\n}\n");
    ASSERT_EQ(p.Result, 0);
    YJsNode *v = p.Root()->FirstChild;
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->ValueCount, 1500);
    for (int i : {0, 63, 64, 1023, 1024, 1499}) {
      if (texts)
        EXPECT_EQ(((char **)v->Value)[i], "t" + std::to_string(i));
      else if (c.Token == USD_int_array)
        EXPECT_EQ(((int32_t *)v->Value)[i], i);
      else
        EXPECT_EQ(((float *)v->Value)[i], (float)i);
    }
  }
}

TEST(UsdTextRead, MetadataOfPropertiesStaysAndAPrimsIsReplacedByItsBlock)
{
  Parsed p;
  Parse(p, "def Xform \"a\" (\n    kind = \"component\"\n)\n{\n"
           "    normal3f[] normals = [(0, 0, 1)] (\n        interpolation = \"faceVarying\"\n"
           "        elementSize = 4\n    )\n"
           "    token visibility = \"hidden\"\n}\n");
  ASSERT_EQ(p.Result, 0);
  YJsNode *prim = p.Root();
  const std::vector<YJsNode *> children = Chain(prim->FirstChild);
  ASSERT_EQ(children.size(), 2u);
  YJsNode *normals = children[0];
  EXPECT_EQ(normals->Name, Tok(USD_normals));
  EXPECT_EQ(normals->Parent, prim);
  const std::vector<YJsNode *> meta = Chain(normals->FirstChild);
  ASSERT_EQ(meta.size(), 2u);
  EXPECT_EQ(meta[0]->Name, Tok(USD_interpolation));
  EXPECT_EQ(meta[0]->Value, Tok(USD_faceVarying));
  EXPECT_EQ(meta[0]->ValueKind, USD_VALUE_QUOTED);
  EXPECT_TRUE(meta[0]->Flags & YJS_VALUE_BORROWED);
  EXPECT_EQ(meta[1]->Name, Tok(USD_elementSize));
  EXPECT_STREQ(meta[1]->Value, "4");
  EXPECT_EQ(meta[1]->ValueKind, USD_VALUE_TEXT);
  // "token" is skipped and "visibility" is the first word: a node without
  // type word or name that holds the quoted value.
  YJsNode *visibility = children[1];
  EXPECT_EQ(visibility->Type, USD_NODE_PROPERTY);
  EXPECT_EQ(visibility->Prefix, nullptr);
  EXPECT_EQ(visibility->Name, nullptr);
  EXPECT_STREQ(visibility->Value, "hidden");
  EXPECT_EQ(visibility->ValueKind, USD_VALUE_QUOTED);
}

TEST(UsdTextRead, TimeSamplesBecomeChildrenWithTheirTimeCodes)
{
  Parsed p;
  Parse(p, "def Xform \"a\"\n{\n"
           "    point3f[] points.timeSamples = {\n        1: [(1, 2, 3)],\n"
           "        2.5: [(4, 5, 6), (7, 8, 9)],\n    }\n"
           "    double xformOp:rotateX.timeSamples = {\n        1: 5,\n        2: 7\n    }\n}\n");
  ASSERT_EQ(p.Result, 0);
  const std::vector<YJsNode *> props = Chain(p.Root()->FirstChild);
  ASSERT_EQ(props.size(), 2u);
  EXPECT_EQ(props[0]->Name, Tok(USD_points_timeSamples));
  const std::vector<YJsNode *> lists = Chain(props[0]->FirstChild);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0]->TimeCode, 1);
  EXPECT_EQ(lists[1]->TimeCode, 2.5);
  EXPECT_EQ(lists[1]->Prefix, Tok(USD_point3f_array));
  EXPECT_EQ(Floats(lists[0]), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(lists[1]->ValueCount, 6);
  // Plain values to the end of the line, one trailing comma dropped.
  EXPECT_STREQ(props[1]->Suffix, "rotateX.timeSamples");
  const std::vector<YJsNode *> plain = Chain(props[1]->FirstChild);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_STREQ(plain[0]->Value, "5");
  EXPECT_STREQ(plain[1]->Value, "7");
  EXPECT_EQ(plain[1]->TimeCode, 2);
}

TEST(UsdTextRead, TreeLinksKeepFileOrder)
{
  Parsed p;
  // The header line with its metadata block, then the prims in file order.
  Parse(p, "#usda 1.0\n(\n    defaultPrim = \"a\"\n)\ndef Xform \"a\"\n{\n    def Mesh \"b\"\n    {\n        int[] i = [1]\n"
           "    }\n    def Mesh \"c\"\n    {\n    }\n}\ndef Scope \"d\"\n{\n}\n");
  ASSERT_EQ(p.Result, 0);
  const std::vector<YJsNode *> top = Chain(p.Root());
  ASSERT_EQ(top.size(), 3u);
  EXPECT_STREQ(top[1]->Suffix, "a");
  EXPECT_STREQ(top[2]->Suffix, "d");
  const std::vector<YJsNode *> inner = Chain(top[1]->FirstChild);
  ASSERT_EQ(inner.size(), 2u);
  EXPECT_STREQ(inner[0]->Suffix, "b");
  EXPECT_STREQ(inner[1]->Suffix, "c");
  EXPECT_EQ(inner[1]->Parent, top[1]);
  ASSERT_NE(inner[0]->FirstChild, nullptr);
  EXPECT_EQ(Ints(inner[0]->FirstChild), (std::vector<int32_t>{1}));
}

TEST(UsdTextRead, LinesThatBeginWithAHashAreComments)
{
  Parsed p;
  // Comments at the top level, inside blocks and after a prim's name; the
  // braces, parentheses and statements in them are not read.
  Parse(p, "#usda 1.0\n(\n)\n# def Xform \"x\" { (\n"
           "def Xform \"a\"   # the arm }\n{\n    # int[] j = [2] )\n    int[] i = [1]\n"
           "        #}\n}\n#\ndef Scope \"d\"\n{\n}\n");
  ASSERT_EQ(p.Result, 0);
  const std::vector<YJsNode *> top = Chain(p.Root());
  ASSERT_EQ(top.size(), 3u);
  EXPECT_STREQ(top[1]->Suffix, "a");
  EXPECT_STREQ(top[2]->Suffix, "d");
  const std::vector<YJsNode *> inner = Chain(top[1]->FirstChild);
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(Ints(inner[0]), (std::vector<int32_t>{1}));
}

TEST(UsdTextRead, AStatementWithoutAValueEndsWithItsLine)
{
  // The header line, and properties declared without '=' in two words, in
  // two with a blank after them and in three: the prim on the next line is
  // still read as a prim.
  for (const char *line : {"#usda 1.0\n\n", "#usda 1.0\n", "float x\n", "float x \n",
                           "custom float x\n"}) {
    SCOPED_TRACE(line);
    Parsed p;
    Parse(p, std::string(line) + "def Mesh \"m\"\n{\n    int[] i = [1]\n}\n");
    ASSERT_EQ(p.Result, 0);
    const std::vector<YJsNode *> top = Chain(p.Root());
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[1]->Type, USD_NODE_PRIM);
    EXPECT_EQ(top[1]->Prefix, Tok(USD_Mesh));
    EXPECT_STREQ(top[1]->Suffix, "m");
    const std::vector<YJsNode *> inner = Chain(top[1]->FirstChild);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(Ints(inner[0]), (std::vector<int32_t>{1}));
  }
}

TEST(UsdTextRead, NodesWithoutAParentAreLeftOut)
{
  // A block opened inside a block before anything was made in it: what is
  // made there has no parent and is not in the tree.
  Parsed p;
  Parse(p, "def Xform \"r\"\n{\n{\n    def Mesh \"lost\"\n    {\n    }\n}\n"
           "    def Mesh \"kept\"\n    {\n    }\n}\n");
  ASSERT_EQ(p.Result, 0);
  ASSERT_EQ(Chain(p.Root()).size(), 1u);
  const std::vector<YJsNode *> children = Chain(p.Root()->FirstChild);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_STREQ(children[0]->Suffix, "kept");
}

TEST(UsdTextRead, NestingLimitsAreErrorsWithoutATree)
{
  struct Case {
    std::string Text;
    int32_t Result;
  } cases[] = {
      {"def Xform \"a\"\n" + std::string(255, '{') + std::string(255, '}'), 0},
      {"def Xform \"a\"\n" + std::string(256, '{') + "\n", YRES_OVERFLOW},
      {"def Xform \"a\"\n" + std::string(256, '(') + "\n", YRES_OVERFLOW},
      {"def Xform \"a\"\n{\n}\n}\n", YRES_CORRUPT_DATA},
      {"def Xform \"a\"\n)\n", YRES_CORRUPT_DATA},
      {"}\n", YRES_CORRUPT_DATA},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Text.substr(0, 20));
    Parsed p;
    Parse(p, c.Text);
    EXPECT_EQ(p.Result, c.Result);
    EXPECT_EQ(p.Root() != nullptr, c.Result == 0);
  }
}

TEST(UsdTextRead, GrammarQuirks)
{
  // The last byte is read too: a prim name closed by it is kept.
  {
    Parsed blank, last;
    Parse(blank, "def Mesh \"m\" ");
    Parse(last, "def Mesh \"m\"");
    ASSERT_NE(blank.Root(), nullptr);
    ASSERT_NE(last.Root(), nullptr);
    EXPECT_STREQ(blank.Root()->Suffix, "m");
    EXPECT_STREQ(last.Root()->Suffix, "m");
  }
  // '=' without blanks does not end the name, and no list is read.
  {
    Parsed p;
    Parse(p, "float3[] p=[(1, 2, 3)]\n");
    ASSERT_NE(p.Root(), nullptr);
    EXPECT_EQ(p.Root()->Prefix, Tok(USD_float3_array));
    EXPECT_EQ(p.Root()->Name, nullptr);
    EXPECT_NE(p.Root()->ValueKind, USD_VALUE_FLOATS);
  }
  // Comments are statements.
  {
    Parsed p;
    Parse(p, "# note\n\n");
    ASSERT_EQ(p.Result, 0);
    ASSERT_NE(p.Root(), nullptr);
    EXPECT_EQ(p.Root()->Type, USD_NODE_PROPERTY);
  }
  // A '}' inside a quoted prim name stays in it; a blank inside it clears
  // what was read.
  {
    Parsed p;
    Parse(p, "def Xform \"a}b\"\n{\n}\ndef Xform \"c d\"\n{\n}\n");
    ASSERT_EQ(p.Result, 0);
    const std::vector<YJsNode *> top = Chain(p.Root());
    ASSERT_EQ(top.size(), 2u);
    EXPECT_STREQ(top[0]->Suffix, "a}b");
    EXPECT_STREQ(top[1]->Suffix, "d");
  }
  // A tuple inside a time-samples block keeps no value and ends the block's
  // reading: the next entry is read as a statement.
  {
    Parsed p;
    Parse(p, "def Xform \"a\"\n{\n    double3 xformOp:translate.timeSamples = {\n"
             "        1: (1, 2, 3),\n        2: (4, 5, 6),\n    }\n}\n");
    ASSERT_EQ(p.Result, 0);
    const std::vector<YJsNode *> samples = Chain(p.Root()->FirstChild->FirstChild);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0]->TimeCode, 1);
    EXPECT_EQ(samples[0]->Value, nullptr);
    // "2:" starts a nameless property, named by the first word after it.
    EXPECT_EQ(samples[1]->TimeCode, 0);
    EXPECT_STREQ(samples[1]->Name, "4,");
  }
}

TEST(UsdTextRead, ProgressAfterHalfASecondEveryTenthOfASecond)
{
  std::string text = "def Mesh \"m\"\n{\n";
  while (text.size() < 200000)
    text += "    token t = \"x\"\n";
  text += "}\n";
  ProgressRecord::Reset(10); // 10 ms per clock read, one read per 128 characters
  Parsed p;
  Parse(p, text, ProgressRecord::Hooks());
  ASSERT_EQ(p.Result, 0);
  ASSERT_EQ(ProgressRecord::Messages, std::vector<std::string>{"Parsing ASCII file"});
  const std::vector<float> &f = ProgressRecord::Fractions;
  const std::vector<int64_t> &t = ProgressRecord::SetTimes;
  ASSERT_GT(f.size(), 10u);
  EXPECT_EQ(f.back(), -1.0f);
  EXPECT_GT(t[0], 500);
  EXPECT_LE(t[0], 520);
  for (size_t i = 1; i + 1 < f.size(); i++) {
    EXPECT_GT(f[i], f[i - 1]);
    EXPECT_LE(f[i], 1.0f);
    EXPECT_GT(t[i] - t[i - 1], 100);
    EXPECT_LE(t[i] - t[i - 1], 110);
  }
  EXPECT_EQ(ProgressRecord::Redraws, (int)f.size());

  // A read that stops at an error closes the display too.
  ProgressRecord::Reset(10);
  Parsed rejected;
  Parse(rejected, text + "}\n", ProgressRecord::Hooks());
  EXPECT_EQ(rejected.Result, YRES_CORRUPT_DATA);
  ASSERT_FALSE(ProgressRecord::Fractions.empty());
  EXPECT_EQ(ProgressRecord::Fractions.back(), -1.0f);

  // A short read shows nothing.
  ProgressRecord::Reset(1000);
  Parsed shortText;
  Parse(shortText, "def Mesh \"m\"\n{\n}\n", ProgressRecord::Hooks());
  EXPECT_TRUE(ProgressRecord::Messages.empty());
  EXPECT_TRUE(ProgressRecord::Fractions.empty());
}

TEST(UsdTextRead, AMillionSiblingPrimsAreFreed)
{
  std::string text;
  text.reserve(40u << 20);
  for (int i = 0; i < 1000000; i++)
    text += "def Xform \"a\"\n{\n    int[] i = [1]\n}\n";
  text += "\n";
  Parsed p;
  Parse(p, text);
  ASSERT_EQ(p.Result, 0);
  int64_t count = 0;
  for (YJsNode *n = p.Root(); n; n = n->Next)
    count++;
  EXPECT_EQ(count, 1000000);
}

} // namespace usd_text_read_test
