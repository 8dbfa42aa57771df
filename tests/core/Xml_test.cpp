// XML documents: nodes, the tree reader, the writer and the dump.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ycore/Json.h"
#include "ycore/Result.h"
#include "ycore/Xml.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own directory, named after the process and the test so that parallel runs do
// not collide, and removes it with its contents afterwards.
struct XmlFiles : testing::Test {
  fs::path Dir;
  void SetUp() override
  {
    Dir = fs::temp_directory_path() / ("xml_test_" + std::to_string(getpid()) + "_" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Binary mode keeps line ends as given. The temporary stream closes at the end of its statement,
  // so the file is complete before anyone opens it.
  std::string Write(const std::string &text, const char *name = "in.xml")
  {
    std::string path = (Dir / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string Contents(const std::string &path)
  {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Loads text; the output of the reader is kept in Output.
  XmlDoc *Load(const std::string &text, int *result)
  {
    std::string path = Write(text);
    // The reader prints its timing and error messages to standard output, so they are captured for
    // the tests to search.
    testing::internal::CaptureStdout();
    XmlDoc *doc = XmlDoc_LoadFromFile(path.c_str(), nullptr, result);
    Output = testing::internal::GetCapturedStdout();
    return doc;
  }
  // Writes to the same file on each call, so a later save replaces the earlier one.
  std::string Save(XmlDoc *doc)
  {
    std::string path = (Dir / "out.xml").string();
    EXPECT_EQ(XmlDoc_SaveToFileEnc(path.c_str(), doc), 0);
    return Contents(path);
  }
  std::string Output;
};

TEST(XmlNode, Creation)
{
  XmlDoc *doc = XmlDoc_New("doc");
  EXPECT_STREQ(doc->Name, "doc");
  XmlNode *root = XmlNode_New(nullptr, "root");
  // Node types as used here: 1 is an element, 2 an attribute, 3 a text.
  EXPECT_EQ(root->Type, 1);
  EXPECT_EQ(root->NameOwned, -1);
  // The document owns the tree from here on, so freeing it at the end releases the nodes as well.
  doc->Root = root;
  XmlNode *child = XmlNode_NewChild(root, nullptr, "child", "text");
  EXPECT_EQ(child->Parent, root);
  ASSERT_NE(child->FirstChild, nullptr);
  EXPECT_EQ(child->FirstChild->Type, 3);
  EXPECT_EQ(child->FirstChild->NameOwned, -2);
  EXPECT_STREQ(child->FirstChild->Text, "text");
  XmlNode *attr = XmlAttr_New(child, "k", "v");
  XmlNode *empty = XmlAttr_New(child, "e", "");
  EXPECT_EQ(attr->Type, 2);
  EXPECT_EQ(child->Attributes, attr);
  EXPECT_EQ(attr->Next, empty);
  EXPECT_STREQ(attr->FirstChild->Text, "v");
  // An empty value creates no text node, so code that reads an attribute must check FirstChild for
  // null.
  EXPECT_EQ(empty->FirstChild, nullptr);
  XmlNode *loose = XmlTextNode_New("t");
  EXPECT_EQ(XmlNode_AddChild(root, loose), 0);
  // Adding a child again succeeds without linking it twice; otherwise its Next could point back to
  // itself.
  EXPECT_EQ(XmlNode_AddChild(root, loose), 0);
  EXPECT_EQ(child->Next, loose);
  EXPECT_EQ(loose->Next, nullptr);
  XmlDoc_Free(doc);
}

TEST_F(XmlFiles, ElementWithAttributeChildAndText)
{
  int result = 1;
  XmlDoc *doc = Load("<?xml version=\"1.0\"?>\n<a x=\"1\"><b/>hi</a>", &result);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(result, 0);
  XmlNode *a = doc->Root;
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->Name, "a");
  ASSERT_NE(a->Attributes, nullptr);
  EXPECT_STREQ(a->Attributes->Name, "x");
  EXPECT_STREQ(a->Attributes->FirstChild->Text, "1");
  XmlNode *b = a->FirstChild;
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->Name, "b");
  EXPECT_EQ(b->FirstChild, nullptr);
  ASSERT_NE(b->Next, nullptr);
  EXPECT_EQ(b->Next->Type, 3);
  EXPECT_STREQ(b->Next->Text, "hi");
  EXPECT_EQ(b->Next->Parent, a);
  // Document order.
  EXPECT_EQ(a->NextInDocument, b);
  // The order is depth first, each element before its content: a, then b, then the text "hi".
  EXPECT_EQ(b->NextInDocument, b->Next);
  EXPECT_NE(Output.find("took "), std::string::npos);
  XmlDoc_Free(doc);
}

TEST_F(XmlFiles, SpacesInsideTags)
{
  int result = 1;
  // The tree reader does without an XML declaration, which the pull reader insists on. Spaces are
  // allowed before the closing bracket, around the equals sign and before the slash.
  XmlDoc *doc = Load("<a ><b/><c  x = \"2\"  y=\"3\" /></a>", &result);
  EXPECT_EQ(result, 0);
  XmlNode *a = doc->Root;
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->FirstChild, nullptr);
  EXPECT_STREQ(a->FirstChild->Name, "b");
  XmlNode *c = a->FirstChild->Next;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->FirstChild, nullptr);
  ASSERT_NE(c->Attributes, nullptr);
  EXPECT_STREQ(c->Attributes->Name, "x");
  EXPECT_STREQ(c->Attributes->Next->Name, "y");
  EXPECT_STREQ(c->Attributes->Next->FirstChild->Text, "3");
  XmlDoc_Free(doc);
}

TEST_F(XmlFiles, TextKeepsInnerAndTrailingSpace)
{
  int result = 1;
  XmlDoc *doc = Load("<a>  \t one  two \n</a>", &result);
  EXPECT_EQ(result, 0);
  ASSERT_NE(doc->Root->FirstChild, nullptr);
  // Only the white space before the first character of the text is dropped.
  EXPECT_STREQ(doc->Root->FirstChild->Text, "one  two \n");
  XmlDoc_Free(doc);
}

TEST_F(XmlFiles, EntitiesAreDecoded)
{
  int result = 1;
  // Decimal 65 and hexadecimal 42 are the letters A and B. An unknown entity stays as written, and
  // decoding is done once: "&amp;amp;" becomes "&amp;", not "&".
  XmlDoc *doc = Load("<a v=\"&lt;&amp;&quot;&#65;&#x42;&bogus;\">x &gt; y &amp;amp;</a>", &result);
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(doc->Root->Attributes->FirstChild->Text, "<&\"AB&bogus;");
  EXPECT_STREQ(doc->Root->FirstChild->Text, "x > y &amp;");
  XmlDoc_Free(doc);
}

TEST_F(XmlFiles, SyntaxErrors)
{
  struct Case {
    const char *Text;
    int Kind;
    int Line;
  } cases[] = {
      {"<a></b>", 3, 0},         {"<a>\n</a b>", 3, 1},     {"</a>", 2, 0},
      {"<a><<b/></a>", 2, 0},    {"<a/x>", 2, 0},           {"< a/>", 4, 0},
      {"<>", 4, 0},              {"<\"a\"/>", 5, 0},        {"<a x />", 6, 0},
      {"<a x='1'/>", 6, 0},      {"<a x=\"1\"y=\"2\"/>", 6, 0}, {"<a>\n\n</>", 2, 2},
  };
  for (const Case &c : cases) {
    int result = 1;
    XmlDoc *doc = Load(c.Text, &result);
    // A syntax error still returns a document, without a root, to carry the kind and line of the
    // error. The caller has to free it.
    ASSERT_NE(doc, nullptr) << c.Text;
    EXPECT_EQ(result, YRES_CORRUPT_DATA) << c.Text;
    EXPECT_EQ(doc->ErrorKind, c.Kind) << c.Text;
    EXPECT_EQ(doc->ErrorLine, c.Line) << c.Text;
    EXPECT_EQ(doc->Root, nullptr) << c.Text;
    XmlDoc_Free(doc);
  }
}

TEST_F(XmlFiles, ErrorAfterNodesPrintsAndReleases)
{
  int result = 1;
  XmlDoc *doc = Load("<a>\n<b>\n</c>", &result);
  EXPECT_EQ(result, YRES_CORRUPT_DATA);
  EXPECT_NE(Output.find(" \x1b[33mCorrupt data\x1b[m line 3\n"), std::string::npos);
  XmlDoc_Free(doc);
}

TEST_F(XmlFiles, NestingLimit)
{
  std::string deep;
  // 255 open elements are the most the reader takes; the 256th fails and the tree built so far is
  // released.
  for (int i = 0; i < 255; i++)
    deep += "<e>";
  int result = 1;
  XmlDoc *doc = Load(deep, &result);
  EXPECT_EQ(result, 0);  // open elements at the end are kept
  EXPECT_NE(doc->Root, nullptr);
  XmlDoc_Free(doc);
  doc = Load(deep + "<e>", &result);
  EXPECT_EQ(result, YRES_OVERFLOW);
  EXPECT_EQ(doc->Root, nullptr);
  XmlDoc_Free(doc);
}

TEST_F(XmlFiles, UnfinishedTextIsReported)
{
  int result = 1;
  XmlDoc *doc = Load("<a>tail", &result);
  EXPECT_EQ(result, 0);
  // Text becomes a node when the next tag begins. Here the file ends first, so the text is printed
  // as a leftover, not stored, and the load still succeeds.
  EXPECT_EQ(doc->Root->FirstChild, nullptr);
  EXPECT_NE(Output.find("LContent\x1b[m is not NULL [tail]"), std::string::npos);
  XmlDoc_Free(doc);
}

TEST_F(XmlFiles, OpenFileIsRewoundAndLeftOpen)
{
  std::string path = Write("<r/>");
  FILE *f = fopen(path.c_str(), "rb");
  // Moves past the opening bracket, so the load can work only if the reader rewinds the file.
  fgetc(f);
  int result = 1;
  testing::internal::CaptureStdout();
  XmlDoc *doc = XmlDoc_LoadFromFile(nullptr, f, &result);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(doc->Root->Name, "r");
  EXPECT_EQ(fseek(f, 0, SEEK_SET), 0);  // still open
  fclose(f);
  XmlDoc_Free(doc);

  result = 1;
  // A file that cannot be opened gives no document at all, unlike a syntax error.
  EXPECT_EQ(XmlDoc_LoadFromFile((Dir / "missing.xml").c_str(), nullptr, &result), nullptr);
  EXPECT_EQ(result, YRES_CANNOT_OPEN_FILE);
  EXPECT_EQ(XmlDoc_LoadFromFile(nullptr, nullptr, &result), nullptr);
}

TEST_F(XmlFiles, WriterLayout)
{
  XmlDoc *doc = XmlDoc_New(nullptr);
  EXPECT_EQ(Save(doc), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
  // The declaration has 38 characters and a line feed, so nothing else is written for a document
  // without a root.
  EXPECT_EQ(Save(doc).size(), 39u);

  doc->Root = XmlNode_New(nullptr, "t");
  XmlNode_NewChild(doc->Root, nullptr, "inner", "hello");
  XmlNode *list = XmlNode_NewChild(doc->Root, nullptr, "list", nullptr);
  XmlAttr_New(list, "n", "2");
  // Has no text node, because its value is empty, and the writer leaves such an attribute out.
  XmlAttr_New(list, "skipped", "");
  XmlNode_NewChild(list, nullptr, "empty", nullptr);
  XmlNode_NewChild(doc->Root, nullptr, "last", nullptr);
  // An element that holds just text stays on one line, one with child elements puts each on its
  // own line with one more tab, and one without content closes itself.
  EXPECT_EQ(Save(doc),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<t>\n"
            "\t<inner>hello</inner>\n"
            "\t<list n=\"2\">\n"
            "\t\t<empty/>\n"
            "\t</list>\n"
            "\t<last/>\n"
            "</t>\n");
  XmlDoc_Free(doc);
}

TEST_F(XmlFiles, WriterEscapesAndReadsBack)
{
  XmlDoc *doc = XmlDoc_New(nullptr);
  doc->Root = XmlNode_NewChild(nullptr, nullptr, "t", "a < b & \"c\" > d");
  XmlAttr_New(doc->Root, "v", "x\"<&y");
  std::string text = Save(doc);
  // The writer leaves ">" as it is and escapes "<", "&" and the double quote, in attributes and
  // text alike.
  EXPECT_NE(text.find("<t v=\"x&quot;&lt;&amp;y\">a &lt; b &amp; &quot;c&quot; > d</t>"),
            std::string::npos);
  XmlDoc_Free(doc);

  int result = 1;
  doc = Load(text, &result);
  ASSERT_EQ(result, 0);
  EXPECT_STREQ(doc->Root->Attributes->FirstChild->Text, "x\"<&y");
  EXPECT_STREQ(doc->Root->FirstChild->Text, "a < b & \"c\" > d");
  XmlDoc_Free(doc);
}

TEST_F(XmlFiles, WriterReportsFilesItCannotOpen)
{
  XmlDoc *doc = XmlDoc_New(nullptr);
  // The parent directories do not exist, and the writer does not create them.
  EXPECT_EQ(XmlDoc_SaveToFileEnc((Dir / "no" / "such" / "dir.xml").c_str(), doc),
            YRES_CANNOT_OPEN_FILE);
  EXPECT_EQ(XmlDoc_SaveToFileEnc(nullptr, doc), YRES_NO_FILE_NAME);
  EXPECT_EQ(XmlDoc_SaveToFileEnc((Dir / "x.xml").c_str(), nullptr), YRES_NO_DATA);
  XmlDoc_Free(doc);
}

TEST(XmlDump, HrcPrint)
{
  XmlNode *root = XmlNode_New(nullptr, "root");
  XmlNode *a = XmlNode_NewChild(root, nullptr, "a", "text");
  XmlNode_NewChild(root, nullptr, "b", nullptr);
  (void)a;
  testing::internal::CaptureStdout();
  // Each level indents by one space and braces enclose the children. A text node prints a fixed
  // tag with its content on the next line; b has no children and so no braces.
  XmlNode_HrcPrint(root);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "root\n{\n a\n {\n  XmlTEXT\n  text\n }\n b\n}\n");
  // No document owns this tree, so it is freed from its root.
  XmlNode_Free(root);
}

TEST(XmlEscapes, SameAsJson)
{
  char a[64], b[64];
  // Space, slash and semicolon each become a percent sign and two hexadecimal digits, so 7
  // characters grow to 13.
  Xml_StringToEsc("a b/c;d", a, sizeof a);
  YJs_StringToEsc("a b/c;d", b, sizeof b);
  EXPECT_STREQ(a, b);
  EXPECT_STREQ(a, "a%20b%2Fc%3Bd");
  // Decodes within the same buffer, which works because the decoded text is never longer than the
  // escaped one.
  Xml_EscToString(a);
  EXPECT_STREQ(a, "a b/c;d");
}

} // namespace
