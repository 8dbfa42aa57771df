// The hierarchical text writer: JSON and the other layouts it prints.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "ycore/Json.h"
#include "ycore/Log.h"
#include "ycore/Result.h"

namespace {

// Takes over the buffer the writer returns and frees it. A null result becomes "<null>", so a
// refused save shows up as a text mismatch instead of building a string from a null pointer.
std::string ToMemory(YJsNode *node, uint32_t flags, const char *header = "")
{
  char *text = YJsNode_HrcSaveToMemory(node, header, flags);
  std::string s = text ? text : "<null>";
  free(text);
  return s;
}

// The render comment: an unnamed object with an object named Renderer that
// holds a string member and a bare member.
struct RenderComment : testing::Test {
  // Owned by the fixture: TearDown frees it after each test, so a test must not free it.
  YJsNode *Root = nullptr;
  void SetUp() override
  {
    Root = YJsNode_New(nullptr, nullptr, 0x40302);
    YJsNode *renderer = YJsNode_NewChild(Root, nullptr, nullptr, "Renderer", nullptr, 0x40382);
    YJsNode_NewChild(renderer, nullptr, nullptr, "Class", "RayTracer", 0x40381);
    // The flags differ from those of Class only by the missing 0x40000, and the value is printed
    // bare: 1234, where RayTracer gets quotes.
    YJsNode_NewChild(renderer, nullptr, nullptr, "RenderMilliSeconds", "1234", 0x381);
  }
  void TearDown() override { YJsNode_Free(Root); }
};

TEST_F(RenderComment, SevenLines)
{
  EXPECT_EQ(ToMemory(Root, 0x80),
            "{\n"
            "\t\"Renderer\":\n"
            "\t{\n"
            "\t\t\"Class\": \"RayTracer\",\n"
            "\t\t\"RenderMilliSeconds\": 1234\n"
            "\t}\n"
            "}\n");
}

TEST_F(RenderComment, Compact)
{
  // With 0x20 added the tree goes on one line, with a space before the first brace and no newline
  // at the end.
  EXPECT_EQ(ToMemory(Root, 0x20 | 0x80),
            " { \"Renderer\": { \"Class\": \"RayTracer\",\"RenderMilliSeconds\": 1234 } }");
}

TEST_F(RenderComment, OutputIsValidJsonThatReadsBack)
{
  std::string text = ToMemory(Root, 0x80);
  // Starts at 1 so that the 0 checked below must have come from the loader.
  int result = 1;
  YJsDoc *doc = YJsDoc_LoadFromMemory(text.c_str(), (int64_t)text.size(), nullptr, 0, &result);
  ASSERT_EQ(result, 0);
  YJsNode *renderer = doc->Root->FirstChild;
  EXPECT_STREQ(renderer->Name, "Renderer");
  EXPECT_STREQ(renderer->FirstChild->Value, "RayTracer");
  // The bare number is also held as text. That it was not quoted survives the reading too, or the
  // second writing below would differ.
  EXPECT_STREQ(renderer->FirstChild->Next->Value, "1234");
  // Written again, the read tree gives the same text.
  EXPECT_EQ(ToMemory(doc->Root, 0x80), text);
  YJsDoc_Free(doc);
}

TEST_F(RenderComment, FileSinkMatchesMemorySink)
{
  FILE *f = tmpfile();
  ASSERT_NE(f, nullptr);
  YJsNode_HrcSave(f, Root, 0x80);
  std::string fromFile(256, 0);
  rewind(f);
  // Cuts the zero-filled buffer to the bytes really read. The 256 bytes must stay larger than the
  // printed tree, or the comparison would see only its start.
  fromFile.resize(fread(fromFile.data(), 1, fromFile.size(), f));
  fclose(f);
  EXPECT_EQ(fromFile, ToMemory(Root, 0x80));

  testing::internal::CaptureStdout();
  // A null file sends the text to standard output.
  YJsNode_HrcSave(nullptr, Root, 0x80);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), fromFile);
}

TEST_F(RenderComment, HeaderComesFirst)
{
  std::string text = ToMemory(Root, 0x80, "JSON\n");
  EXPECT_EQ(text.rfind("JSON\n{\n", 0), 0u);
  // A null header gives no text at all even with a valid node, whereas a null node still gives the
  // header.
  EXPECT_EQ(YJsNode_HrcSaveToMemory(Root, nullptr, 0x80), nullptr);
  EXPECT_EQ(ToMemory(nullptr, 0x80, "only"), "only");
}

TEST(TextWriter, StringsAreEscaped)
{
  YJsNode *root = YJsNode_New(nullptr, nullptr, 0x40302);
  const char *tricky = "say \"hi\"\\ \n\ttab\x01 caf\xC3\xA9";
  YJsNode_NewChild(root, nullptr, nullptr, "quote\"d", tricky, 0x40381);
  std::string text = ToMemory(root, 0x80);
  EXPECT_EQ(text, "{\n\t\"quote\\\"d\": \"say \\\"hi\\\"\\\\ \\n\\ttab\\u0001 caf\xC3\xA9\"\n}\n");

  int result = 1;
  YJsDoc *doc = YJsDoc_LoadFromMemory(text.c_str(), -1, nullptr, 0, &result);
  ASSERT_EQ(result, 0);
  EXPECT_STREQ(doc->Root->FirstChild->Name, "quote\"d");
  EXPECT_STREQ(doc->Root->FirstChild->Value, tricky);
  YJsDoc_Free(doc);
  YJsNode_Free(root);
}

TEST(TextWriter, AssignmentLeafAtDepthOne)
{
  // With 0x400 the brace follows the name on its line; the node r in ValueKindsAndColours lacks it
  // and gets the brace on a line of its own.
  YJsNode *group = YJsNode_New(nullptr, "def", 2 | 0x400);
  YJsNode_NewChild(group, nullptr, "float", "radius", "0.5", 1 | 0x880);
  EXPECT_EQ(ToMemory(group, 0), "def {\n\tfloat radius = 0.5\n}\n");
  YJsNode_Free(group);
}

TEST(TextWriter, ArraysOnOneLineOrLaidOut)
{
  // Without a parent the new node stands alone, so the test frees it itself.
  YJsNode *array = YJsNode_NewChild(nullptr, nullptr, "int[]", "indices", "0, 1, 2", 4 | 0x880);
  EXPECT_EQ(ToMemory(array, 0x40), "int[] indices = [ 0, 1, 2 ]\n");
  EXPECT_EQ(ToMemory(array, 0), "int[] indices =\n[\n\t0, 1, 2\n]\n");
  YJsNode_Free(array);
}

TEST(TextWriter, SuffixesAndGroups)
{
  // A USD prim: type word, name, quoted suffix, a parenthesised group of
  // metadata on the same line and then a block.
  YJsNode *prim = YJsNode_NewChild(nullptr, nullptr, "def", "Xform", nullptr, 2 | 0x4000 | 0x400);
  prim->Suffix = strdup("World");
  YJsNode *meta = YJsNode_NewChild(nullptr, nullptr, nullptr, nullptr, nullptr, 16);
  YJsNode_NewChild(meta, nullptr, nullptr, "kind", "component", 1 | 0x800 | 0x40000);
  // The group is linked by hand as the sibling after prim, and writing prim alone prints it as
  // well. Both hang under holder, whose single free at the end covers them, so they are not freed
  // separately.
  prim->Next = meta;
  YJsNode *holder = YJsNode_New(nullptr, "holder", 2);
  prim->Parent = meta->Parent = holder;
  holder->FirstChild = prim;
  EXPECT_EQ(ToMemory(prim, 0), "def Xform \"World\" {\n } (\n\tkind = \"component\"\n)\n");

  YJsNode *named = YJsNode_New(nullptr, "points", 2 | 0x2000 | 0x8000 | 0x800);
  // Suffixes are heap copies, since the node is freed with them attached. Here they are joined to
  // the name by colons, not quoted as World is above.
  named->Suffix = strdup("timeSamples");
  named->Suffix2 = strdup("x");
  EXPECT_EQ(ToMemory(named, 0), "points:timeSamples:x =\n{\n}\n");
  YJsNode_Free(named);
  YJsNode_Free(holder);
}

TEST(TextWriter, ValueKindsAndColours)
{
  static char lent[] = "shared";
  YJsNode *root = YJsNode_New(nullptr, "r", 2);
  YJsNode *p = YJsNode_NewChild(root, nullptr, nullptr, "p", nullptr, 1);
  // Nodes of kinds 3 and 4 have no value text here; the writer prints a fixed word in its place.
  p->ValueKind = 3;
  YJsNode *b = YJsNode_NewChild(root, nullptr, nullptr, "b", nullptr, 1);
  b->ValueKind = 4;
  // lent is a static array, which must never reach free(); the node carries 0x20000 and only
  // borrows it.
  YJsNode_NewChild(root, nullptr, nullptr, "l", lent, 1 | 0x20000);
  EXPECT_EQ(ToMemory(root, 0), "r\n{\n\tp POINTERS\n\tb BINARY\n\tl shared\n}\n");
  std::string coloured = ToMemory(root, 1);
  // The separating space stays outside the colour codes.
  EXPECT_NE(coloured.find(std::string(" ") + YCodeCyan + "POINTERS" + YCodeNormal), std::string::npos);
  EXPECT_NE(coloured.find(std::string(" ") + YCodeGreen + "shared" + YCodeNormal), std::string::npos);
  YJsNode_Free(root);
}

TEST(TextWriter, MemoryBufferGrows)
{
  YJsNode *root = YJsNode_New(nullptr, nullptr, 4);
  std::string expected = "[\n";
  for (int i = 0; i < 3000; i++) {
    YJsNode_NewChild(root, nullptr, nullptr, "element", nullptr, 8 | 0x100);
    expected += "\t\"element\",\n";
  }
  // Drops the comma after the last element and keeps its newline: size() - 2 is the comma's
  // position.
  expected.erase(expected.size() - 2, 1);
  expected += "]\n";
  std::string text = ToMemory(root, 0x80);
  // Each element line takes 12 bytes, so 3000 of them with the brackets come to 36003, well over
  // the 24576 asked for here.
  EXPECT_GT(text.size(), 8192u * 3);
  EXPECT_EQ(text, expected);
  YJsNode_Free(root);
}

TEST(TextWriter, NullNodeWritesNothing)
{
  testing::internal::CaptureStdout();
  YJsNode_HrcSave(nullptr, nullptr, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace
