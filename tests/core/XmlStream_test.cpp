// The XML pull reader.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "ycore/Xml.h"

namespace xmlstream_test {

namespace {

// A reader over text held in memory.
struct Stream {
  // The file belongs to this struct, not to the reader: the destructor frees the reader first and
  // then closes the file.
  FILE *File;
  XmlTextReader *Reader;
  explicit Stream(const std::string &text)
  {
    File = tmpfile();
    fwrite(text.data(), 1, text.size(), File);
    // Writing has left the file position at the end, so the reader must go back to the start by
    // itself.
    Reader = XmlTextReader_NewFromFile(nullptr, File);
  }
  ~Stream()
  {
    XmlTextReader_Free(Reader);
    fclose(File);
  }
};

// Makes a null pointer printable, since a std::string must not be built from one.
std::string Text(const char *s)
{
  return s ? s : "<null>";
}

TEST(XmlStream, NeedsADeclaration)
{
  // Rejected in turn: no declaration, empty input, another instruction that merely begins with the
  // same letters, and a declaration not closed by "?>". The destructor then passes a null reader
  // to XmlTextReader_Free, which has to accept it.
  for (const char *text : {"<root/>", "", "<?xml-stylesheet href=\"a\"?><r/>", "<?xml version=\"1.0\">"}) {
    Stream s(text);
    EXPECT_EQ(s.Reader, nullptr) << text;
  }
  EXPECT_EQ(XmlTextReader_NewFromFile(nullptr, nullptr), nullptr);
  EXPECT_EQ(XmlTextReader_NewFromFile("/nonexistent/file.xml", nullptr), nullptr);
}

TEST(XmlStream, WalksTagByTag)
{
  Stream s("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
           "<scene a=\"1\">\n"
           "  <item x=\"1\" y='two words' z = \"&lt;3\"/>\n"
           "  text between tags\n"
           "  <leaf/>\n"
           "  <empty></empty>\n"
           "</scene>\n");
  XmlTextReader *r = s.Reader;
  ASSERT_NE(r, nullptr);

  EXPECT_EQ(XmlTextReader_Read(r), 1);
  EXPECT_EQ(XmlTextReader_NodeType(r), 1);
  EXPECT_EQ(Text(XmlTextReader_Name(r)), "scene");
  EXPECT_EQ(Text(XmlTextReader_ConstName(r)), "scene");
  EXPECT_EQ(XmlTextReader_ConstValue(r), nullptr);
  // Moving to an attribute switches XmlTextReader_ConstName and XmlTextReader_ConstValue to it,
  // while XmlTextReader_Name stays with the tag. Once the attributes run out,
  // XmlTextReader_ConstName gives null.
  EXPECT_EQ(XmlTextReader_MoveToNextAttribute(r), 1);
  EXPECT_EQ(Text(XmlTextReader_ConstName(r)), "a");
  EXPECT_EQ(Text(XmlTextReader_ConstValue(r)), "1");
  EXPECT_EQ(Text(XmlTextReader_Name(r)), "scene");
  EXPECT_EQ(XmlTextReader_MoveToNextAttribute(r), 0);
  EXPECT_EQ(XmlTextReader_ConstName(r), nullptr);

  EXPECT_EQ(XmlTextReader_Read(r), 1);
  EXPECT_EQ(Text(XmlTextReader_Name(r)), "item");
  std::vector<std::pair<std::string, std::string>> attributes;
  while (XmlTextReader_MoveToNextAttribute(r) == 1)
    attributes.emplace_back(XmlTextReader_ConstName(r), XmlTextReader_ConstValue(r));
  // Single quotes and spaces around the equals sign are accepted, and the entity in z arrives
  // decoded.
  std::vector<std::pair<std::string, std::string>> expected = {
      {"x", "1"}, {"y", "two words"}, {"z", "<3"}};
  EXPECT_EQ(attributes, expected);

  // A self-closing tag without attributes keeps its slash in the name.
  EXPECT_EQ(XmlTextReader_Read(r), 1);
  EXPECT_EQ(Text(XmlTextReader_Name(r)), "leaf/");
  EXPECT_EQ(XmlTextReader_Read(r), 1);
  EXPECT_EQ(Text(XmlTextReader_Name(r)), "empty");

  // End tags: a node type of 1 and no name.
  for (int i = 0; i < 2; i++) {
    // These two reads are </empty> and </scene>. The self-closing item and leaf give no end tag of
    // their own, and the text between tags is skipped without a read.
    EXPECT_EQ(XmlTextReader_Read(r), 1);
    EXPECT_EQ(XmlTextReader_NodeType(r), 1);
    EXPECT_EQ(XmlTextReader_Name(r), nullptr);
    EXPECT_EQ(XmlTextReader_MoveToNextAttribute(r), 0);
  }
  // The end of the file also reads as 1; callers stop on the node type.
  EXPECT_EQ(XmlTextReader_Read(r), 1);
  EXPECT_EQ(XmlTextReader_NodeType(r), 0);
  EXPECT_EQ(XmlTextReader_Name(r), nullptr);
}

TEST(XmlStream, LongTagsAndNullReader)
{
  // The tag is more than 8000 characters long, so the reader's storage must grow with it or the
  // name or value would be cut.
  std::string name(5000, 'n'), value(3000, 'v');
  Stream s("<?xml version=\"1.0\"?><" + name + " k=\"" + value + "\"/>");
  ASSERT_NE(s.Reader, nullptr);
  XmlTextReader_Read(s.Reader);
  EXPECT_EQ(Text(XmlTextReader_Name(s.Reader)), name);
  EXPECT_EQ(XmlTextReader_MoveToNextAttribute(s.Reader), 1);
  EXPECT_EQ(Text(XmlTextReader_ConstValue(s.Reader)), value);

  // Calls that advance report a null reader as a negative number, while the queries answer 0 or
  // null.
  EXPECT_LT(XmlTextReader_Read(nullptr), 0);
  EXPECT_EQ(XmlTextReader_NodeType(nullptr), 0);
  EXPECT_EQ(XmlTextReader_Name(nullptr), nullptr);
  EXPECT_LT(XmlTextReader_MoveToNextAttribute(nullptr), 0);
  XmlTextReader_Free(nullptr);
}

} // namespace

} // namespace xmlstream_test
