// JSON documents: nodes, the reader and the percent escapes.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "ycore/Json.h"
#include "ycore/Result.h"

namespace {

// A document read from text, released at the end of the test.
struct Read {
  YJsDoc *Doc = nullptr;
  // Starts at 1 because success is 0, so a reader that never writes the result can't look
  // successful.
  int Result = 1;
  std::string Output;
  explicit Read(const std::string &text, const char *const *known = nullptr, int64_t count = 0)
  {
    // The reader prints its error messages to standard output. They are caught here both to keep
    // the test log short and to let tests check their text.
    testing::internal::CaptureStdout();
    Doc = YJsDoc_LoadFromMemory(text.c_str(), (int64_t)text.size(), known, count, &Result);
    Output = testing::internal::GetCapturedStdout();
  }
  // The document owns its nodes, so pointers from Root and Child end with this object.
  ~Read() { YJsDoc_Free(Doc); }
  YJsNode *Root() const { return Doc ? Doc->Root : nullptr; }
};

// Gives the child at a zero-based index, or null when the node is null or has too few children.
// Calls can therefore be nested without a check at each level.
YJsNode *Child(YJsNode *node, int index)
{
  YJsNode *c = node ? node->FirstChild : nullptr;
  while (c && index-- > 0)
    c = c->Next;
  return c;
}

// A std::string can't be built from a null pointer, so a missing node or value becomes a visible
// marker instead.
std::string Value(const YJsNode *node)
{
  return node && node->Value ? node->Value : "<null>";
}

TEST(JsonNode, CreationCopiesOrBorrowsByFlag)
{
  const char *name = "Renderer";
  // The last argument packs two things: the low bits give the type and the rest stays as flags, so
  // 0x40302 splits into type 2 and flags 0x40300.
  YJsNode *root = YJsNode_New(nullptr, nullptr, 0x40302);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Type, 2);
  EXPECT_EQ(root->Flags, 0x40300u);
  EXPECT_EQ(root->ValueKind, 1);

  // The 0x80 bit in 0x40382 makes the node keep the caller's name pointer, so that text must
  // outlive the node. Without the bit, as in the next child, NameOwned is -1 and the node owns its
  // name.
  YJsNode *borrowed = YJsNode_NewChild(root, nullptr, nullptr, name, nullptr, 0x40382);
  EXPECT_EQ(borrowed->Name, name);
  EXPECT_EQ(borrowed->NameOwned, 0);
  EXPECT_EQ(borrowed->Parent, root);

  std::string text = "value";
  YJsNode *copied = YJsNode_NewChild(borrowed, nullptr, "pre", "Class", text.c_str(), 0x40301);
  // Compares addresses: 0x40000 makes the node copy the value, so the caller's string may change
  // or go away.
  EXPECT_NE(copied->Value, text.c_str());
  EXPECT_STREQ(copied->Value, "value");
  EXPECT_EQ(copied->ValueKind, 2);
  EXPECT_EQ(copied->NameOwned, -1);
  EXPECT_STREQ(copied->Prefix, "pre");

  YJsNode *bare = YJsNode_NewChild(borrowed, nullptr, nullptr, "Time", "12", 0x20381);
  EXPECT_EQ(bare->ValueKind, 1);
  // A new child goes to the end of the list, so it has index 1 after the copied one.
  EXPECT_EQ(Child(borrowed, 1), bare);

  // Adding a child to its own parent again changes nothing.
  EXPECT_EQ(YJsNode_AddChild(borrowed, bare), YRES_SUCCESS);
  // Appending the last child once more would make it its own next sibling, and a walk over the
  // list would never end.
  EXPECT_EQ(bare->Next, nullptr);
  EXPECT_EQ(YJsNode_AddChild(nullptr, bare), YRES_INVALID_PARAMETERS);
  YJsNode_Free(root);
}

TEST(JsonNode, FreeReleasesLaterSiblingsAndOwnedTexts)
{
  // Three siblings with children and every kind of owned text; the sanitizer
  // build reports anything left or released twice.
  YJsNode *first = YJsNode_New(nullptr, "a", 2);
  YJsNode *second = YJsNode_New(nullptr, "b", 1);
  YJsNode *third = YJsNode_New(nullptr, "c", 4);
  first->Next = second;
  second->Next = third;
  YJsNode_NewChild(first, nullptr, "p", "n", "v", 0x40001);
  // These texts come from strdup because the node releases them with the rest of what it owns.
  third->Suffix = strdup("s");
  third->Suffix2 = strdup("t");
  third->Extra = strdup("x");
  YJsNode *pointers = YJsNode_NewChild(third, nullptr, nullptr, "list", nullptr, 1);
  // Kind 3 turns Value into an array of ValueCount string pointers. The strings and the array are
  // all released with the node, so the count must match the filled entries.
  pointers->ValueKind = 3;
  pointers->ValueCount = 2;
  pointers->Value = (char *)calloc(2, sizeof(char *));
  ((char **)pointers->Value)[0] = strdup("one");
  ((char **)pointers->Value)[1] = strdup("two");
  // The 0x20000 flag lends this value to the node. It is static storage, which must never reach
  // free.
  static char borrowedValue[] = "kept";
  YJsNode *lent = YJsNode_NewChild(third, nullptr, nullptr, "lent", borrowedValue, 0x20001);
  EXPECT_EQ(lent->Value, borrowedValue);
  // Freeing the first node follows its Next links, so second and third go with it and need no call
  // of their own.
  YJsNode_Free(first);
  EXPECT_STREQ(borrowedValue, "kept");

  // A chain far longer than any stack could recurse over.
  YJsNode *head = YJsNode_New(nullptr, "0", 1), *tail = head;
  // The inner assignment links the new node and the outer one moves tail onto it, which gives a
  // chain of 100001 siblings.
  for (int i = 0; i < 100000; i++)
    tail = tail->Next = YJsNode_New(nullptr, "n", 1);
  YJsNode_Free(head);
}

TEST(JsonDoc, NewCopiesTheName)
{
  YJsDoc *doc = YJsDoc_New("scene");
  ASSERT_NE(doc, nullptr);
  EXPECT_STREQ(doc->Name, "scene");
  EXPECT_EQ(doc->Root, nullptr);
  YJsDoc_Free(doc);
  doc = YJsDoc_New(nullptr);
  EXPECT_EQ(doc->Name, nullptr);
  YJsDoc_Free(doc);
  EXPECT_EQ(YJsDoc_SaveToFileEnc(), 0);
}

TEST(JsonReader, ObjectWithNumberStringAndArray)
{
  Read r("{\"a\": 1, \"b\": \"x y\", \"c\": [1, 2, 3]}");
  ASSERT_EQ(r.Result, 0);
  YJsNode *root = r.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Type, 2);
  EXPECT_EQ(root->Name, nullptr);
  YJsNode *a = Child(root, 0), *b = Child(root, 1), *c = Child(root, 2);
  ASSERT_TRUE(a && b && c);
  EXPECT_STREQ(a->Name, "a");
  EXPECT_EQ(a->Type, 1);
  EXPECT_EQ(a->Flags, 0x300u);
  EXPECT_EQ(Value(a), "1");
  // Kind 0 marks a bare number and kind 2 a quoted string, so the text "1" can be told from the
  // number 1.
  EXPECT_EQ(a->ValueKind, 0);
  EXPECT_STREQ(b->Name, "b");
  EXPECT_EQ(Value(b), "x y");  // spaces inside strings are kept
  EXPECT_EQ(b->ValueKind, 2);
  EXPECT_STREQ(c->Name, "c");
  EXPECT_EQ(c->Type, 4);
  // An array of plain numbers gets no child nodes. Its elements are joined into one text with
  // commas and without the spaces of the input.
  EXPECT_EQ(Value(c), "1,2,3");
  EXPECT_EQ(c->Parent, root);
  EXPECT_EQ(c->Next, nullptr);
}

TEST(JsonReader, ArrayOfStringsGivesElementNodes)
{
  Read r("[\"p\", \"q r\", \"a,b:[c]{d}\"]");
  ASSERT_EQ(r.Result, 0);
  YJsNode *array = r.Root();
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->Type, 4);
  // Brackets, braces, commas and colons inside quotes are text and must not open or split
  // anything.
  const char *names[] = {"p", "q r", "a,b:[c]{d}"};
  for (int i = 0; i < 3; i++) {
    YJsNode *e = Child(array, i);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Type, 8);
    EXPECT_EQ(e->Flags, 0x300u);
    // A string element keeps its text in Name, not in Value, and has type 8.
    EXPECT_STREQ(e->Name, names[i]);
  }
  EXPECT_EQ(array->Value, nullptr);
}

TEST(JsonReader, KnownNamesAreSharedByPointer)
{
  static const char environment[] = "environment";
  static const char lobes[] = "spherical_gaussians";
  // One name is listed twice, which must not disturb the lookup. A match returns the caller's own
  // pointer, so code can compare names by address; other names, such as "other", are owned by
  // their node.
  const char *known[] = {environment, lobes, environment};
  Read r("{\"environment\": {\"spherical_gaussians\": [[1,2],[3,4]], \"other\": 5}}", known, 3);
  ASSERT_EQ(r.Result, 0);
  YJsNode *env = Child(r.Root(), 0);
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(env->Name, environment);
  EXPECT_EQ(env->NameOwned, 0);
  EXPECT_EQ(env->Type, 2);
  YJsNode *sg = Child(env, 0);
  EXPECT_EQ(sg->Name, lobes);
  EXPECT_EQ(sg->Type, 4);
  // Each inner array becomes a child of its own, with its numbers joined as in a flat array.
  EXPECT_EQ(Value(Child(sg, 0)), "1,2");
  EXPECT_EQ(Value(Child(sg, 1)), "3,4");
  YJsNode *other = Child(env, 1);
  ASSERT_NE(other, nullptr);
  EXPECT_STREQ(other->Name, "other");
  EXPECT_EQ(other->NameOwned, -1);
  EXPECT_EQ(Value(other), "5");
}

TEST(JsonReader, ValueOnTheLineAfterItsKey)
{
  // Tabs, line feeds and a carriage return all count as space between a key and its value.
  Read r("{\n\t\"a\":\n\t\t2,\r\n\t\"b\":\n\"s\"\n}\n");
  ASSERT_EQ(r.Result, 0);
  EXPECT_EQ(Value(Child(r.Root(), 0)), "2");
  EXPECT_EQ(Value(Child(r.Root(), 1)), "s");
}

TEST(JsonReader, EscapesInStringsAndKeys)
{
  // A raw literal keeps the compiler from resolving the backslashes, so the reader gets them as
  // written.
  Read r(R"({"q\"k": "a\"b\\c\/d\ne\tf\u00e9\u20ac\ud83d\ude00", "x": ["\u0041\n"]})");
  ASSERT_EQ(r.Result, 0);
  YJsNode *member = Child(r.Root(), 0);
  EXPECT_STREQ(member->Name, "q\"k");
  // The escapes come out as UTF-8. The surrogate pair is combined first: 0x10000 + (0x3D << 10) +
  // 0x200 = 0x1F600, which takes the four bytes F0 9F 98 80.
  EXPECT_EQ(Value(member), "a\"b\\c/d\ne\tf\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_STREQ(Child(Child(r.Root(), 1), 0)->Name, "A\n");
}

TEST(JsonReader, BrokenEscapesDoNotLoseTheString)
{
  // A lone surrogate and a short \u sequence become replacement characters.
  Read r(R"({"a": "\ud800x", "b": "\u12g"})");
  ASSERT_EQ(r.Result, 0);
  // EF BF BD is U+FFFD. Only the broken escape is replaced; the x after it stays.
  EXPECT_EQ(Value(Child(r.Root(), 0)), "\xEF\xBF\xBDx");
  // The digits 1 and 2 belong to the failed escape, while g isn't a hex digit and is kept.
  EXPECT_EQ(Value(Child(r.Root(), 1)), "\xEF\xBF\xBDg");
}

TEST(JsonReader, ArrayElementsAfterANestedContainer)
{
  Read r(R"({"l": [{"a": 1}, "x", {"b": 2}], "m": [[1, 2], [3]], "n": 7})");
  ASSERT_EQ(r.Result, 0);
  YJsNode *l = Child(r.Root(), 0);
  ASSERT_NE(l, nullptr);
  // After each closing brace the reader must return to the outer array. Otherwise "x" and the
  // second object would end up under the wrong parent.
  EXPECT_EQ(Child(l, 0)->Type, 2);
  EXPECT_EQ(Child(l, 1)->Type, 8);
  EXPECT_STREQ(Child(l, 1)->Name, "x");
  EXPECT_EQ(Child(l, 2)->Type, 2);
  EXPECT_EQ(Value(Child(Child(l, 2), 0)), "2");
  EXPECT_EQ(l->Value, nullptr);
  YJsNode *n = Child(r.Root(), 2);
  ASSERT_NE(n, nullptr);
  EXPECT_STREQ(n->Name, "n");
  EXPECT_EQ(Value(n), "7");
}

TEST(JsonReader, NestingLimit)
{
  // 255 open levels are the most that is accepted; one more gives the overflow error and no tree
  // at all.
  Read deep(std::string(255, '[') + std::string(255, ']'));
  EXPECT_EQ(deep.Result, 0);
  EXPECT_NE(deep.Root(), nullptr);

  Read tooDeep(std::string(256, '[') + std::string(256, ']'));
  EXPECT_EQ(tooDeep.Result, YRES_OVERFLOW);
  EXPECT_EQ(tooDeep.Root(), nullptr);
  EXPECT_NE(tooDeep.Output.find("YJsDoc_LoadFromMemory() YJSON:"), std::string::npos);
  EXPECT_NE(tooDeep.Output.find("  Max depth overflow at line \x1b[33m1\x1b[m\n"), std::string::npos);
  EXPECT_NE(tooDeep.Output.find(" \x1b[33mOverflow\x1b[m line 1\n"), std::string::npos);
}

TEST(JsonReader, StrayClosingBracket)
{
  Read r("{\"a\": 1}\n}");
  EXPECT_EQ(r.Result, YRES_CORRUPT_DATA);
  EXPECT_EQ(r.Root(), nullptr);
  EXPECT_NE(r.Output.find("\x1b[36m2\x1b[m: \x1b[33mstack underflow\x1b[m state \x1b[34m0\x1b[m\n"),
            std::string::npos);
  EXPECT_NE(r.Output.find("Corrupt data"), std::string::npos);
}

TEST(JsonReader, UnterminatedInputIsPrematureEnd)
{
  // Each input stops at a different point, such as after a key, after the colon, inside a string
  // or right after a backslash. Every one must report the early end and return no partial tree.
  const char *cases[] = {
      "{\"a\": 1",    "{\"a\": \"text", "[\"p",  "{\"a\"", "{\"a\":",
      "{\"a\": [1, 2", "{\"s\": \"\\",  "[[]",  "{\"a\": {}",
  };
  for (const char *text : cases) {
    Read r(text);
    EXPECT_EQ(r.Result, YRES_PREMATURE_END) << text;
    EXPECT_EQ(r.Root(), nullptr) << text;
  }
}

TEST(JsonReader, EndsAtLengthOrZeroByte)
{
  const char text[] = "{\"a\": 1}{\"b\": 2}";
  int result = 1;
  // The first 8 bytes are exactly {"a": 1}, so the reader must stop before the second object
  // although more text follows.
  YJsDoc *doc = YJsDoc_LoadFromMemory(text, 8, nullptr, 0, &result);
  EXPECT_EQ(result, 0);
  ASSERT_NE(doc->Root, nullptr);
  EXPECT_EQ(doc->Root->Next, nullptr);
  YJsDoc_Free(doc);

  // A negative length reads to the terminator; top-level values follow the root.
  doc = YJsDoc_LoadFromMemory(text, -1, nullptr, 0, &result);
  EXPECT_EQ(result, 0);
  ASSERT_NE(doc->Root, nullptr);
  ASSERT_NE(doc->Root->Next, nullptr);
  // The second top-level object is a sibling of the root, not its child.
  EXPECT_STREQ(doc->Root->Next->FirstChild->Name, "b");
  YJsDoc_Free(doc);

  doc = YJsDoc_LoadFromMemory(nullptr, 5, nullptr, 0, &result);
  // Even without input a document is returned, so the reason is found in the result and the caller
  // still has something to free.
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(result, YRES_NO_DATA);
  EXPECT_EQ(doc->Root, nullptr);
  YJsDoc_Free(doc);

  // The result pointer is optional, and empty text gives a document without a root.
  doc = YJsDoc_LoadFromMemory("", 0, nullptr, 0, nullptr);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Root, nullptr);
  YJsDoc_Free(doc);
}

TEST(JsonEscapes, StringToEsc)
{
  // The capacity includes the terminator. "ab cd" needs 2 + 3 + 1 = 6 bytes to get as far as
  // "ab%20"; with 5 the output ends before the escape, because an escape is never cut in half.
  struct Case {
    const char *Text;
    int64_t Capacity;
    const char *Expected;
  } cases[] = {
      {"a b", 64, "a%20b"},
      {"\"%&'/;\\", 64, "%22%25%26%27%2F%3B%5C"},
      {"plain", 64, "plain"},
      {"ab cd", 5, "ab"},  // the escape would not fit with the terminator
      {"ab cd", 6, "ab%20"},
      {"abc", 1, ""},
  };
  for (const Case &c : cases) {
    char out[64];
    // The array is filled with a nonzero letter, so a terminator found afterwards was written by
    // the call.
    memset(out, 'Z', sizeof out);
    YJs_StringToEsc(c.Text, out, c.Capacity);
    EXPECT_STREQ(out, c.Expected) << c.Text;
  }
  char untouched = 'Z';
  // With capacity 0 there is no room even for a terminator, so nothing may be written.
  YJs_StringToEsc("x", &untouched, 0);
  EXPECT_EQ(untouched, 'Z');
}

TEST(JsonEscapes, EscToString)
{
  struct Case {
    const char *Text;
    const char *Expected;
  } cases[] = {
      {"a%20b", "a b"},     {"%22%2f%3B", "\"/;"}, {"100%%", "100%"}, {"a%zb", "azb"},
      {"a%2zb", "azb"},     {"a%2%41", "a"},       {"end%", "end"},   {"end%4", "end"},
      {"no escapes", "no escapes"},
  };
  for (const Case &c : cases) {
    // Decoding works in place, so the literal is first copied into a writable array.
    char buffer[64];
    strcpy(buffer, c.Text);
    YJs_EscToString(buffer);
    EXPECT_STREQ(buffer, c.Expected) << c.Text;
  }
  // Round trip.
  const char *original = "x y\"z%&'/;\\";
  // An escape turns one character into three, so the 11 characters need at most 34 bytes with the
  // terminator.
  char encoded[128];
  YJs_StringToEsc(original, encoded, sizeof encoded);
  YJs_EscToString(encoded);
  EXPECT_STREQ(encoded, original);
}

} // namespace
