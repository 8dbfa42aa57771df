/*
 * Checks the wildcard filters and the plain text search of the core library. A pattern is first
 * turned into a zero-terminated array of token codes, and matching, printing and the wildcard
 * queries then work on that array. The filter tests run mostly on tables of cases, each pairing a
 * pattern with a text and the expected answer. The search tests go another way: they fill an
 * options structure with defaults, change single fields and ask for a position and a length.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "ycore.h"

// The position in the set gives a token its meaning: single, multi, set start, set end, group
// start, separator, group end. Another order would change what the characters do.
static const YFilterTokenSet kUnixTokens = {"?", "*", "[", "]", "(", "|", ")"};
// Two-character tokens, the way the scene-format reader writes them.
static const YFilterTokenSet kHashTokens = {"?", "*", "[#", "#]", "(#", "|#", "#)"};

// Gives the token codes without the closing 0. The filter pointer starts as null, which makes the
// tokenizer allocate the array, so it is freed here.
static std::vector<int> Tokens(const char *pattern, int exact, const char (*tokens)[4] = kUnixTokens)
{
  YFilterToken *filter = nullptr;
  EXPECT_EQ(YStr_FilterTokenize(pattern, tokens, &filter, 0, exact), 0);
  std::vector<int> out;
  for (YFilterToken *t = filter; t && *t; t++)
    out.push_back(*t);
  free(filter);
  return out;
}

// Tokenizes and matches in one step. By default the pattern must cover the whole text and case
// counts.
static bool Passes(const char *pattern, const char *text, int caseSensitive = 1, int exact = 1,
                   const char (*tokens)[4] = kUnixTokens)
{
  YFilterToken *filter = nullptr;
  EXPECT_EQ(YStr_FilterTokenize(pattern, tokens, &filter, 0, exact), 0);
  bool pass = YStrFilter_Pass(filter, text, caseSensitive);
  free(filter);
  return pass;
}

TEST(FilterTokenize, Codes)
{
  const int S = YFILTER_SINGLE, M = YFILTER_MULTI, SS = YFILTER_SET_START, SE = YFILTER_SET_END,
            GS = YFILTER_GROUP_START, GP = YFILTER_GROUP_SEPARATOR, GE = YFILTER_GROUP_END;
  struct Case { const char *pattern; int exact; std::vector<int> tokens; };
  // Runs of '*' shrink to one token. With exact 0 the pattern is wrapped in multi tokens, and one
  // already at the end isn't doubled: "cube*" ends in a single M. The byte 0xE9 is kept as a
  // signed char, 233 - 256 = -23.
  const Case cases[] = {
    {"a?b", 1, {'a', S, 'b'}},
    {"a**b", 1, {'a', M, 'b'}},
    {"abc", 0, {M, 'a', 'b', 'c', M}},
    {"cube*", 0, {M, 'c', 'u', 'b', 'e', M}},
    {"*x", 0, {M, 'x', M}},
    {"", 0, {M}},
    {"", 1, {}},
    {"[a](b|c)", 1, {SS, 'a', SE, GS, 'b', GP, 'c', GE}},
    {"\xe9", 1, {-23}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Tokens(c.pattern, c.exact), c.tokens) << c.pattern;
  EXPECT_EQ(Tokens("[#a#](#x|#y#)", 1, kHashTokens),
            (std::vector<int>{SS, 'a', SE, GS, 'x', GP, 'y', GE}));
  // Only a whole two-character token counts, so a lone '#' or '[' stays an ordinary character.
  EXPECT_EQ(Tokens("a#b[c", 1, kHashTokens), (std::vector<int>{'a', '#', 'b', '[', 'c'}));
}

TEST(FilterTokenize, Errors)
{
  EXPECT_EQ(YStr_FilterTokenize("a", kUnixTokens, nullptr, 0, 1), YRES_NO_DESTINATION);
  // The array starts with content, so the check below shows that a null pattern empties the
  // caller's filter as well as returning an error.
  YFilterToken given[8] = {'x', 'y', 0};
  YFilterToken *filter = given;
  EXPECT_EQ(YStr_FilterTokenize(nullptr, kUnixTokens, &filter, 0, 1), YRES_NO_DATA);
  EXPECT_EQ(given[0], 0);
  // A caller's array of the pattern's length + 3 elements is enough in contains mode.
  YFilterToken exact[6];
  // A non-null pointer makes the tokenizer fill the caller's array instead of allocating. "abc"
  // needs a multi token, three letters, another multi token and the 0, which uses all six
  // elements.
  filter = exact;
  EXPECT_EQ(YStr_FilterTokenize("abc", kUnixTokens, &filter, 0, 0), 0);
  EXPECT_EQ(filter, exact);
  EXPECT_EQ(exact[0], YFILTER_MULTI);
  EXPECT_EQ(exact[4], YFILTER_MULTI);
  EXPECT_EQ(exact[5], 0);
}

TEST(FilterPass, ExactMode)
{
  struct Case { const char *pattern, *text; bool pass; };
  // An empty pattern passes any text, even in exact mode. For "*aab" on "aaab" the star first
  // takes nothing and fails at the third letter; it then takes one 'a', and "aab" matches the
  // rest.
  const Case cases[] = {
    {"*.png", "a.png", true},    {"*.png", ".png", true},    {"*.png", "a.png.bak", false},
    {"?.c", "x.c", true},        {"?.c", ".c", false},       {"a*", "a", true},
    {"*ab", "aaab", true},       {"*x", "", false},          {"*?", "", false},
    {"?", "", false},            {"", "", true},             {"", "x", true},
    {"abc", "abc", true},        {"abc", "abcd", false},     {"a*b*c", "aXbYc", true},
    {"a*b*c", "aXbY", false},    {"*a*", "bab", true},       {"a?c", "abbc", false},
    // A '*' tries every split: these failed without backtracking.
    {"*aab", "aaab", true},      {"*.png", "x.png.png", true}, {"*abcabd", "abcabcabd", true},
    {"a*b?d", "aXbcbXd", true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Passes(c.pattern, c.text), c.pass) << c.pattern << " / " << c.text;
    // The same pattern as a group takes the automaton instead of the simple match.
    if (*c.pattern) {
      // The empty pattern is left out, because an empty filter passes everything while "()" would
      // contain tokens.
      std::string grouped = std::string("(") + c.pattern + ")";
      EXPECT_EQ(Passes(grouped.c_str(), c.text), c.pass) << grouped << " / " << c.text;
    }
  }
}

TEST(FilterPass, SetsAndGroups)
{
  struct Case { const char *pattern, *text; bool pass; };
  // '!' or '^' at the start of a set negates it, and wildcards inside a set are plain characters.
  // An empty alternative matches nothing at all, so "x(|y)" accepts both "x" and "xy".
  // "((a|b)c|d)e" refuses "ce", since c needs an a or b before it.
  const Case cases[] = {
    {"[abc].txt", "b.txt", true},      {"[abc].txt", "d.txt", false},   {"f[0-9]", "f7", true},
    {"f[0-9]", "fx", false},           {"f[!0-9]", "fx", true},         {"f[^0-9]", "f7", false},
    {"*.(png|jpg)", "a.jpg", true},    {"*.(png|jpg)", "a.gif", false}, {"(a|b)(c|d)", "bd", true},
    {"x(|y)", "x", true},              {"x(|y)", "xy", true},           {"((a|b)c|d)e", "bce", true},
    {"((a|b)c|d)e", "de", true},       {"((a|b)c|d)e", "ce", false},    {"(a*|b)x", "aqqx", true},
    {"[*?]", "*", true},               {"[*?]", "a", false},
    // Tokens without their partner stand for their own characters.
    {"a[b", "a[b", true},              {"a[b", "ab", false},            {"(x", "(x", true},
    {"x)", "x)", true},                {"a|b", "a|b", true},            {"a]", "a]", true},
    {"Copy (2*", "Copy (2).png", true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Passes(c.pattern, c.text), c.pass) << c.pattern << " / " << c.text;
  EXPECT_TRUE(Passes("[#ab#]x", "bx", 1, 1, kHashTokens));
  EXPECT_TRUE(Passes("(#x|#yz#)", "yz", 1, 1, kHashTokens));
}

TEST(FilterPass, ContainsModeAndCase)
{
  struct Case { const char *text, *pattern; int caseSensitive; bool pass; };
  // Text comes before pattern here, the reverse of the tables above. Ignoring case also covers the
  // ranges in sets, so "[A-C]B" finds "ab". It stops at ASCII: 0xE9 and 0xC9 stay different bytes.
  const Case cases[] = {
    {"MyCube01", "cube", 0, true},  {"MyCube01", "cube", 1, false}, {"cubes", "cube*", 1, true},
    {"xcubex", "cube", 1, true},    {"cub", "cube", 0, false},      {"anything", "", 1, true},
    {"ABC", "[a-c]b?", 0, true},    {"abc", "[A-C]B", 0, true},     {"\xe9t\xe9", "\xc9T", 0, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(YStr_FilterStrPass(c.text, c.pattern, c.caseSensitive, kUnixTokens), c.pass)
        << c.pattern << " / " << c.text;
  // No pattern means no restriction, so the text passes.
  EXPECT_EQ(YStr_FilterStrPass("x", nullptr, 1, kUnixTokens), 1);
}

TEST(FilterPass, PassEverything)
{
  // The arrays are written by hand because the tokenizer joins repeated stars and would never give
  // two in a row.
  YFilterToken empty[] = {0}, stars[] = {YFILTER_MULTI, YFILTER_MULTI, 0}, single[] = {YFILTER_MULTI, 0},
               letter[] = {'a', 0};
  EXPECT_EQ(YStrFilter_All(empty), 1);
  EXPECT_EQ(YStrFilter_All(single), 1);
  EXPECT_EQ(YStrFilter_All(stars), 1);
  EXPECT_EQ(YStrFilter_All(letter), 0);
  EXPECT_EQ(YStrFilter_All(nullptr), 1);
  EXPECT_EQ(YStrFilter_Pass(nullptr, "x", 1), 1);
  EXPECT_EQ(YStrFilter_Pass(single, "", 1), 1);
  // A null text fails as soon as the filter asks for a character.
  EXPECT_EQ(YStrFilter_Pass(letter, nullptr, 1), 0);
}

TEST(FilterPass, HasWildcard)
{
  struct Case { const char *pattern; int wild; };
  // The answer depends on the token codes alone. An unpaired "[" counts as a wildcard here,
  // although YStrFilter_Pass matches it as its own character.
  const Case cases[] = {{"abc", 0}, {"a?", 1}, {"a*", 1}, {"[", 1}, {"(", 1}, {"|", 1}, {"", 0}};
  for (const Case &c : cases) {
    YFilterToken *filter = nullptr;
    YStr_FilterTokenize(c.pattern, kUnixTokens, &filter, 0, 1);
    EXPECT_EQ(YStrFilter_HasWildcard(filter), c.wild) << c.pattern;
    free(filter);
  }
}

TEST(FilterPrint, Forms)
{
  YFilterToken *filter = nullptr;
  YStr_FilterTokenize("a?*[(|)]", kUnixTokens, &filter, 0, 1);
  testing::internal::CaptureStdout();
  YStr_FilterPrint(filter);
  // Tags replace the token codes and a newline ends the line.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "a<SNG><MLT><SS><GS><GSP><GE><SE>\n");
  testing::internal::CaptureStdout();
  YStrFilter_Print(filter);
  // The other printer writes each token as one green character without a newline, and shows groups
  // with braces: "(|)" comes out as "{|}".
  std::string expected = "a";
  for (char c : std::string("?*[{|}]"))
    expected += std::string(YCodeGreen) + c + YCodeNormal;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
  free(filter);
}

TEST(FindString, Options)
{
  YSearchOptions options;
  YStr_DefaultSearchOptions(&options);
  EXPECT_EQ(options.CaseSensitive, 1);
  EXPECT_EQ(options.WholeWords, 0);
  EXPECT_EQ(options.Text[0], 0);
  EXPECT_EQ(options.Reserved[2], 1);
  EXPECT_EQ(options.Reserved[4], '*');
  // A nonzero entry marks a byte that may stand next to a whole word. The cast keeps the index
  // from going negative for bytes above 0x7F.
  EXPECT_EQ(options.WordBefore[(unsigned char)'_'], 1);
  EXPECT_EQ(options.WordBefore[(unsigned char)'a'], 0);
  EXPECT_EQ(options.WordAfter[(unsigned char)'9'], 0);
  EXPECT_EQ(options.WordAfter[0xE9], 1);
}

TEST(FindString, Searches)
{
  struct Case {
    const char *text, *pattern;
    int64_t start;
    int direction, caseSensitive, wholeWords;
    int result;
    int64_t found;
  };
  // Direction 1 searches forward and 2 backward. In "cat cat" a backward search from 6 finds the
  // word at 4, while from 3 that one lies past the start and the one at 0 is found. '_' ends a
  // word, so "cat_1" holds the whole word "cat".
  const Case cases[] = {
    {"a cat.", "cat", 0, 1, 1, 1, 1, 2},   {"cat_1", "cat", 0, 1, 1, 1, 1, 0},
    {"concat", "cat", 0, 1, 1, 1, 0, -1},  {"concat", "cat", 0, 1, 1, 0, 1, 3},
    {"xCATx", "cat", 0, 1, 0, 0, 1, 1},    {"xCATx", "cat", 0, 1, 1, 0, 0, -1},
    {"cat cat", "cat", 6, 2, 1, 0, 1, 4},  {"cat cat", "cat", 3, 2, 1, 0, 1, 0},
    {"cat cat", "cat", 1, 1, 1, 0, 1, 4},  {"abc", "abcd", 0, 1, 1, 0, 0, -1},
    {"caf\xc3\xa9", "CAF\xc3\xa9", 0, 1, 0, 0, 1, 0},  // bytes above 0x7F compare exactly
  };
  for (const Case &c : cases) {
    YSearchOptions options;
    YStr_DefaultSearchOptions(&options);
    options.CaseSensitive = (uint8_t)c.caseSensitive;
    options.WholeWords = (uint8_t)c.wholeWords;
    // No real search gives -9, so a value that was never written is noticed.
    int64_t found = -9, length = -9;
    int64_t upper = (int64_t)strlen(c.text);
    EXPECT_EQ(YStr_FindString(c.text, c.start, 0, upper, c.pattern, c.direction, &found, &length, &options),
              c.result)
        << c.text << " / " << c.pattern;
    if (c.result) {
      EXPECT_EQ(found, c.found) << c.text << " / " << c.pattern;
      EXPECT_EQ(length, (int64_t)strlen(c.pattern));
    } else {
      // After a failed search only the length is defined for this test; the found position isn't
      // looked at.
      EXPECT_EQ(length, 0);
    }
  }
}

TEST(FindString, RefusedSearches)
{
  YSearchOptions options;
  YStr_DefaultSearchOptions(&options);
  int64_t found, length = 9;
  // Refused in turn: a start beyond the upper bound, a direction other than 1 or 2, and a null
  // text.
  EXPECT_EQ(YStr_FindString("abc", 5, 0, 3, "a", 1, &found, &length, &options), 0);
  EXPECT_EQ(YStr_FindString("abc", 0, 0, 3, "a", 3, &found, &length, &options), 0);
  EXPECT_EQ(YStr_FindString(nullptr, 0, 0, 3, "a", 1, &found, &length, &options), 0);
  EXPECT_EQ(length, 0);
  // The calls above have set the length to 0, so it needs a new value before the next check means
  // anything.
  length = 9;
  EXPECT_EQ(YStr_FindString("abc", 0, 0, 3, nullptr, 1, &found, &length, &options), 0);
  EXPECT_EQ(length, 0);
  options.PatternMode = 1;
  EXPECT_EQ(YStr_FindString("abc", 0, 0, 3, "a", 1, &found, &length, &options), 0);
  // Bounds beyond the text are cut to it.
  options.PatternMode = 0;
  // The length pointer may be null when the caller doesn't need it.
  EXPECT_EQ(YStr_FindString("abc", 0, 0, 1000, "c", 1, &found, nullptr, &options), 1);
  EXPECT_EQ(found, 2);
}
