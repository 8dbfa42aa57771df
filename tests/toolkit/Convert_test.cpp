/*
 * Checks how text and integers become resource values, from single converters up to the converter
 * table and the cache of results. The earlier tests call converters directly, mostly through Run,
 * and look at the bytes written, the size reported back and the warning printed. The later ones go
 * through _XyConvert and XyCallConverter, which find the registered record and may answer from the
 * cache without running its converter. Length and Destroy leave their traces in converterCalls and
 * destroyedClosures. These are globals that outlive a test, so a test that counts clears them
 * first, and its expected totals add up over all the calls before them.
 */
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "toolkit/Fixtures.h"

using namespace xytest;

namespace convert_test {

// A converter that counts its converterCalls: text "fail" fails, other text gives
// its length as a 32-bit value, which is also the closure.
int converterCalls;
// Counts the call before anything can fail, so failures and lack of space show up in
// converterCalls as well as successes. A call answered from the cache leaves the count alone,
// which is how the cache tests tell the two apart.
uint8_t Length(XyDisplay *, XrmValue *, uint32_t *, XrmValue *from, XrmValue *to, void **closure)
{
  // Static because the caller gets its address and reads it after the return. The next call
  // without a destination overwrites it.
  static int32_t holder;
  converterCalls++;
  const char *text = (const char *)from->addr;
  if (!strcmp(text, "fail"))
    return 0;
  int32_t n = (int32_t)strlen(text);
  if (closure)
    *closure = (void *)(intptr_t)n;
  // The three outcomes of the converter contract: no destination gets the converter's own storage,
  // one that is too small gets the needed size and a failure, and one with room gets the bytes. In
  // the second case nothing is written to addr.
  if (!to->addr) {
    holder = n;
    to->addr = &holder;
  } else if (to->size < 4) {
    to->size = 4;
    return 0;
  } else {
    memcpy(to->addr, &n, 4);
  }
  to->size = 4;
  return 1;
}

std::vector<intptr_t> destroyedClosures;
// Logs the closure, which Length set to the text's length, so the log tells which result was
// released: "abc" leaves 3 and "abcdefgh" leaves 8.
void Destroy(XyApp *, XrmValue *, void *closure, XrmValue *, uint32_t *)
{
  destroyedClosures.push_back((intptr_t)closure);
}

// Wraps a C string as a converter source. The size counts the terminating null, so "abc" gives 4.
// The text is pointed at and not copied, so it must outlive the value.
XrmValue Text(const char *text)
{
  return {(uint32_t)strlen(text) + 1, (void *)text};
}

} // namespace convert_test

using namespace convert_test;

class XyConverters : public AppTest {
protected:
  // Runs a converter without arguments into a destination of `size` bytes;
  // what it printed is kept.
  uint8_t Run(XyTypeConverterProc converter, XrmValue from, void *out, uint32_t size)
  {
    // The size a converter writes back goes into this local and is lost on return. Tests that
    // check the reported size build their own XrmValue and call the converter themselves.
    XrmValue to = {size, out};
    uint32_t none = 0;
    uint8_t ok = 0;
    // Replaces the text of the previous run, so a check of printed must come before the next Run.
    printed = Printed([&] { ok = converter(display, nullptr, &none, &from, &to, nullptr); });
    return ok;
  }
  std::string printed;
};

// Blanks around the number are accepted, and empty text or a lone sign gives 0, but blanks or
// other characters inside the number fail. 4294967297 is 2^32 + 1, so its low 32 bits give 1
// without a warning.
TEST_F(XyConverters, NumberSyntax)
{
  struct Case { const char *text; bool ok; int32_t value; };
  const Case cases[] = {
    {" -12 ", true, -12}, {"\t+7\t", true, 7}, {"", true, 0}, {"  ", true, 0}, {"-", true, 0},
    {"+", true, 0}, {"4294967297", true, 1}, {"1 2", false, 0}, {"5-", false, 0},
    {"- 3", false, 0}, {"--5", false, 0}, {"12a", false, 0}, {"0x10", false, 0},
  };
  for (const Case &c : cases) {
    // 99 isn't an expected result, so the cases that expect 0, such as the empty string, show that
    // the converter did store something.
    int32_t value = 99;
    EXPECT_EQ(Run(XyCvtStringToInt, Text(c.text), &value, 4), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
      EXPECT_EQ(printed, "");
    } else {
      EXPECT_NE(printed.find(std::string("Cannot convert string \"") + c.text + "\" to type Int"),
                std::string::npos)
          << printed;
    }
  }
}

TEST_F(XyConverters, TextConverters)
{
  // One row for each converter and text. ok and warning are separate because a conversion can
  // succeed and still warn: "300" as an unsigned char stores 300 - 256 = 44 and prints a warning
  // naming UChar. "70000" as a short is cut to 70000 - 65536 = 4464 in silence.
  struct Case {
    XyTypeConverterProc converter;
    const char *text;
    uint32_t size;
    bool ok;
    int64_t value;
    const char *warning;  // type named by the warning, or null
  };
  const Case cases[] = {
    {XyCvtStringToBoolean, "Yes", 1, true, 1, nullptr},
    {XyCvtStringToBoolean, "oFf", 1, true, 0, nullptr},
    {XyCvtStringToBoolean, "TRUE ", 1, false, 0, "Boolean"},
    {XyCvtStringToBool, "on", 4, true, 1, nullptr},
    {XyCvtStringToBool, "2", 4, false, 0, "Bool"},
    {XyCvtStringToUnsignedChar, "300", 1, true, 44, "UChar"},
    {XyCvtStringToUnsignedChar, "255", 1, true, 255, nullptr},
    {XyCvtStringToDimension, "-3", 4, true, -3, "Dimension"},
    {XyCvtStringToShort, "70000", 2, true, 4464, nullptr},
    {XyCvtStringToShort, "x", 2, false, 0, "Short"},
    {XyCvtStringToGravity, "NorthWest", 4, true, 1, nullptr},
    {XyCvtStringToGravity, "10", 4, true, 10, nullptr},
    {XyCvtStringToGravity, "UNMAP", 4, true, 0, nullptr},
    {XyCvtStringToGravity, "northwestnorthwestnorthwestnorthwestnort", 4, false, 0, "WindowGravity"},
    {XyCvtStringToInitialState, "IconicState", 4, true, 3, nullptr},
    {XyCvtStringToInitialState, " 5", 4, true, 5, nullptr},
    {XyCvtStringToInitialState, "Iconic", 4, false, 0, "InitialState"},
    // A destination one byte too small: the size needed, and a warning.
    {XyCvtStringToInt, "5", 3, false, 0, "Int"},
  };
  for (const Case &c : cases) {
    // Eight zeroed bytes have room for the widest result here, and the converter is told only
    // c.size of them.
    int64_t value = 0;
    bool ok = Run(c.converter, Text(c.text), &value, c.size);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (c.ok) {
      int64_t expected = c.value;
      // The result sits in the first c.size bytes of value, which are its low bytes on a
      // little-endian machine. Narrowing drops the rest. One byte is read as unsigned, so 255
      // stays 255, while two and four bytes are read as signed, so -3 stays -3.
      int64_t got = c.size == 1 ? (int64_t)(uint8_t)value
                    : c.size == 2 ? (int64_t)(int16_t)value
                                  : (int64_t)(int32_t)value;
      EXPECT_EQ(got, expected) << c.text;
    }
    if (c.warning)
      EXPECT_NE(printed.find(std::string("to type ") + c.warning), std::string::npos)
          << c.text << ": " << printed;
    else
      EXPECT_EQ(printed, "") << c.text;
  }
  // Forty characters are too many for a gravity name.
  EXPECT_EQ(strlen("northwestnorthwestnorthwestnorthwestnort"), 40u);
}

TEST_F(XyConverters, IntegerConvertersAndTheContract)
{
  int32_t five = 5, big = 70000, minus = -1, over = 300;
  // Takes a reference because the value keeps the address of the variable. A copy would be gone
  // when the lambda returns.
  auto from = [](int32_t &v) { return XrmValue{4, &v}; };
  int64_t out = 0;
  EXPECT_TRUE(Run(XyCvtIntToBool, from(five), &out, 4));
  EXPECT_EQ((int32_t)out, 1);
  out = 0;
  EXPECT_TRUE(Run(XyCvtIntToShort, from(big), &out, 2));
  EXPECT_EQ((int16_t)out, 4464);
  // The 32-bit -1 has to fill all eight bytes with its sign, since the whole of out is compared
  // with -1.
  EXPECT_TRUE(Run(XyCvtIntToXPixmap, from(minus), &out, 8));
  EXPECT_EQ(out, -1);
  // The pixmap case left every byte at 0xFF. The next converter writes one byte, and the
  // comparison with 44 (300 - 256) reads all eight, so the others must be cleared first.
  out = 0;
  EXPECT_TRUE(Run(XyCvtIntToUnsignedChar, from(over), &out, 1));
  EXPECT_EQ(out, 44);
  float f = 0;
  EXPECT_TRUE(Run(XyCvtIntToFloat, from(big), &f, 4));
  EXPECT_EQ(f, 70000.0f);
  // Too small: the size needed and false, without a warning.
  XrmValue to = {1, &out};
  XrmValue in = from(five);
  uint32_t none = 0;
  EXPECT_FALSE(XyCvtIntToBool(display, nullptr, &none, &in, &to, nullptr));
  // The caller can read the needed size here and retry with a larger buffer.
  EXPECT_EQ(to.size, 4u);
  // Without a destination the converter's own holder is given.
  to = {0, nullptr};
  EXPECT_TRUE(XyCvtIntToBoolean(display, nullptr, &none, &in, &to, nullptr));
  ASSERT_NE(to.addr, nullptr);
  EXPECT_EQ(to.size, 1u);
  EXPECT_EQ(*(uint8_t *)to.addr, 1);
  // Extra arguments are reported, and the conversion goes on.
  uint32_t one = 1;
  // The destination has to be set again, since to now points at the Boolean converter's holder
  // with a size of 1.
  to = {4, &out};
  std::string said = Printed([&] { XyCvtIntToBool(display, &in, &one, &in, &to, nullptr); });
  EXPECT_NE(said.find("Integer to Bool conversion needs no extra arguments"), std::string::npos);
}

TEST_F(XyConverters, FloatsAndWordLists)
{
  float f = 0;
  // Text after a leading number is ignored by the float converter, unlike the Int one, which
  // refuses "12a".
  EXPECT_TRUE(Run(XyCvtStringToFloat, Text(" 2.5abc"), &f, 4));
  EXPECT_EQ(f, 2.5f);
  EXPECT_FALSE(Run(XyCvtStringToFloat, Text("abc"), &f, 4));
  // A failed float conversion still writes to its destination: it stores NaN, so the earlier 2.5
  // doesn't survive.
  EXPECT_TRUE(isnan(f));
  EXPECT_NE(printed.find("to type Float"), std::string::npos);

  char **words = nullptr;
  void *closure = nullptr;
  // A backslash keeps the blank after it within the word, so this text gives three words and not
  // four. Blanks, tabs and newlines separate words, and those at the ends add no empty ones.
  XrmValue from = Text("  one two\\ words\tthree\n");
  XrmValue to = {8, &words};
  uint32_t none = 0;
  ASSERT_TRUE(XyCvtStringToCommandArgArray(display, nullptr, &none, &from, &to, &closure));
  // The closure is the list itself. It is what the destructor needs to free the words later, so it
  // must be kept along with the result.
  ASSERT_EQ(closure, words);
  std::vector<std::string> got;
  for (char **w = words; *w; w++)
    got.push_back(*w);
  EXPECT_EQ(got, (std::vector<std::string>{"one", "two words", "three"}));
  // The converter was called directly and not through the cache, so the test has to run the
  // destructor itself.
  _ArgArrayDestructor(app, &to, closure, nullptr, &none);
  from = Text(" \t");
  ASSERT_TRUE(XyCvtStringToCommandArgArray(display, nullptr, &none, &from, &to, &closure));
  // Blank text succeeds with a list that holds just the terminating null, so callers can walk the
  // result without a null check. That list is allocated too and goes to the destructor like a full
  // one.
  EXPECT_EQ(words[0], nullptr);
  _ArgArrayDestructor(app, &to, closure, nullptr, &none);
  // A destination too small for the list fails the conversion and frees what
  // it made, once, with or without words.
  for (const char *text : {"one two", " \t"}) {
    from = Text(text);
    // Four bytes can't hold a pointer to the list, which takes eight. After the failure the test
    // calls no destructor, because the converter has already freed the list.
    XrmValue small = {4, &words};
    EXPECT_FALSE(XyCvtStringToCommandArgArray(display, nullptr, &none, &from, &small, &closure))
        << text;
  }

  XrmValue rgba = {0, nullptr};
  // With eight bytes to write to, the colour conversion fails without a warning, while
  // XyCvtStringToInt prints one when its destination is too small.
  EXPECT_FALSE(Run(XyCvtStringToRGBAiColor, Text("red"), &rgba, 8));
  EXPECT_EQ(printed, "");
}

// The default table: 24 converters and the translation manager's two.
TEST_F(XyConverters, DefaultTable)
{
  auto *table = (XyConverterTable)app->ConverterTable;
  ASSERT_NE(table, nullptr);
  int count = 0;
  for (int i = 0; i < XY_CONVERTER_CHAINS; i++)
    for (XyTypeConverter *c = table[i]; c; c = c->Next) {
      count++;
      // A record's chain follows from its two type quarks. With From 10 and To 5 it is 5 + 20 =
      // 25, and the reverse pair gets 10 + 10 = 20, so the doubling keeps the two directions
      // apart.
      EXPECT_EQ(i, (int)((c->To + 2 * c->From) & 0xFF));
      EXPECT_TRUE(c->Flags & XYCONVERTER_NEW_STYLE);
      EXPECT_TRUE(c->Flags & XYCONVERTER_GLOBAL);
    }
  EXPECT_EQ(count, 27); // with the merge of two translation tables
  XyTypeConverter *file = ConverterFor(app, "String", "File");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->CacheKind, XyCacheAll);
  EXPECT_TRUE(file->Flags & XYCONVERTER_REFCOUNT);
  XyTypeConverter *cursor = ConverterFor(app, "String", "XCursor");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->CacheKind, XyCacheByDisplay);
  // The cursor result is cached by display and takes one extra argument, which a procedure
  // supplies at conversion time.
  ASSERT_EQ(cursor->ArgCount, 1);
  EXPECT_EQ(cursor->Args[0].AddressMode, XyProcedureArg);
  EXPECT_EQ(ConverterFor(app, "Int", "Dimension")->Converter, XyCvtIntToShort);
  EXPECT_EQ(ConverterFor(app, "String", "Position")->CacheKind, XyCacheAll);
  EXPECT_NE(ConverterFor(app, "String", "TranslationTable"), nullptr);

  // Registering a pair again replaces its record where it stood.
  XyTypeConverter *before = ConverterFor(app, "String", "Int");
  // The chain is saved before the pair is registered again, so the walk below can compare it place
  // by place. The saved pointers are only compared and not followed, because the old record may be
  // gone by then.
  std::vector<XyTypeConverter *> chain;
  unsigned at = (before->To + 2 * before->From) & 0xFF;
  for (XyTypeConverter *c = table[at]; c; c = c->Next)
    chain.push_back(c);
  XyApp_SetTypeConverter(app, "String", "Int", Length, nullptr, 0, XyCacheAll, nullptr);
  size_t i = 0;
  for (XyTypeConverter *c = table[at]; c; c = c->Next, i++) {
    if (chain[i] == before)
      EXPECT_EQ(c->Converter, Length);
    else
      EXPECT_EQ(c, chain[i]);
  }
  // The chain has kept its length: the new record took the old one's place and wasn't added beside
  // it.
  EXPECT_EQ(i, chain.size());

  // A kind of 0 without a destructor caches nothing.
  XyApp_SetTypeConverter(app, "String", "LengthNone", Length, nullptr, 0, 0, nullptr);
  EXPECT_EQ(ConverterFor(app, "String", "LengthNone")->CacheKind, XyCacheNone);
}

TEST_F(XyConverters, ConvertThroughTheTable)
{
  // A zeroed widget on the stack is enough here. Only its app, display and name are set, and it
  // has no parent, class or window.
  XyWidget widget{};
  widget.App = app;
  widget.Display = display;
  widget.Object.Name = (char *)"w";
  XrmValue from = Text("-42");
  int32_t value = 0;
  XrmValue to = {4, &value};
  // Types are named by quarks in this call, so both names are turned into quarks first. The same
  // pair of quarks picks the chain in the table.
  EXPECT_TRUE(_XyConvert(&widget, _XyStringToQuark("String"), &from, _XyStringToQuark("Int"), &to,
                         nullptr));
  EXPECT_EQ(value, -42);
  std::string said = Printed([&] {
    EXPECT_FALSE(_XyConvert(&widget, _XyStringToQuark("String"), &from,
                            _XyStringToQuark("NoSuchType"), &to, nullptr));
  });
  EXPECT_NE(said.find("No type converter registered for 'String' PTo 'NoSuchType' conversion."),
            std::string::npos);
}

TEST_F(XyConverters, CacheRemembersResultsAndFailures)
{
  converterCalls = 0;
  int32_t value = 0;
  XrmValue from = Text("abcd"), to = {4, &value};
  // An unknown procedure is registered under "_XtUnk1" to "_XtUnk2".
  EXPECT_TRUE(XyCallConverter(display, Length, nullptr, 0, &from, &to, nullptr));
  EXPECT_EQ(value, 4);
  // Cleared so that the second call has to copy the cached result out. Without this the 4 left by
  // the first call would hide a hit that stored nothing.
  value = 0;
  EXPECT_TRUE(XyCallConverter(display, Length, nullptr, 0, &from, &to, nullptr));
  EXPECT_EQ(value, 4);
  EXPECT_EQ(converterCalls, 1);
  XyTypeConverter *unknown = ConverterFor(app, "_XtUnk1", "_XtUnk2");
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->Converter, Length);
  EXPECT_EQ(unknown->CacheKind, XyCacheAll);

  // Without a destination the cached value is pointed at.
  XrmValue bare = {0, nullptr};
  // A hit with no destination returns the address of the cached bytes, so the caller reads the
  // cache's own copy and must not change it.
  EXPECT_TRUE(XyCallConverter(display, Length, nullptr, 0, &from, &bare, nullptr));
  EXPECT_EQ(bare.size, 4u);
  EXPECT_EQ(*(int32_t *)bare.addr, 4);
  EXPECT_EQ(converterCalls, 1);

  // A failure is remembered; lacking space is not.
  XrmValue fail = Text("fail");
  EXPECT_FALSE(XyCallConverter(display, Length, nullptr, 0, &fail, &to, nullptr));
  EXPECT_FALSE(XyCallConverter(display, Length, nullptr, 0, &fail, &to, nullptr));
  // "abcd" ran the converter once and "fail" once. The second "fail" was answered from the cache.
  EXPECT_EQ(converterCalls, 2);
  // Length needs four bytes and gets three, so this call runs it and fails. The retry with room
  // must run it again, since a remembered failure would refuse a conversion that can now succeed.
  // That takes the count from 2 to 4.
  XrmValue other = Text("xy"), small = {3, &value};
  EXPECT_FALSE(XyCallConverter(display, Length, nullptr, 0, &other, &small, nullptr));
  EXPECT_EQ(small.size, 4u);
  EXPECT_TRUE(XyCallConverter(display, Length, nullptr, 0, &other, &to, nullptr));
  EXPECT_EQ(converterCalls, 4);

  // Arguments are part of the key.
  int32_t a = 1, b = 2;
  XrmValue argA = {4, &a}, argB = {4, &b};
  // The same text was cached without arguments, yet argA and argB each run the converter. The
  // third call, with argA again, is a hit, so the count grows by two and not three.
  XyCallConverter(display, Length, &argA, 1, &from, &to, nullptr);
  XyCallConverter(display, Length, &argB, 1, &from, &to, nullptr);
  XyCallConverter(display, Length, &argA, 1, &from, &to, nullptr);
  EXPECT_EQ(converterCalls, 6);

  // The record sits in the chain of its hash: converter address / 4, size
  // and the first two bytes as signed numbers.
  XrmValue high = Text("\xF0\x90.");
  XyCallConverter(display, Length, nullptr, 0, &high, &to, nullptr);
  uint32_t hash = (uint32_t)((uintptr_t)Length >> 2) + high.size + (uint32_t)(int32_t)(int8_t)0xF0 +
                  (uint32_t)(int32_t)(int8_t)0x90;
  bool found = false;
  // The low eight bits of the hash pick the chain. Other records may share it, so both the
  // converter and the full hash are compared.
  for (XyCacheRec *r = CacheHashTable[hash & 0xFF]; r; r = r->Next)
    found |= r->Converter == Length && r->Hash == (int32_t)hash;
  EXPECT_TRUE(found);
}

// A result that owns something is released by the last holder, also after
// a flush has taken it out of the cache.
TEST_F(XyConverters, ReferenceCountedResults)
{
  converterCalls = 0;
  destroyedClosures.clear();
  XyApp_SetTypeConverter(app, "String", "Counted", Length, nullptr, 0,
                         XyCacheAll | XyCacheRefCount, Destroy);
  XyWidget widget{};
  widget.App = app;
  widget.Display = display;
  XrmQuark string = _XyStringToQuark("String"), counted = _XyStringToQuark("Counted");
  XrmValue from = Text("abc");
  int32_t value = 0;
  XrmValue to = {4, &value};
  XyCacheRec *first = nullptr, *second = nullptr;
  // Passing a place for the record asks for a reference. The two calls share one record but hold
  // it twice, so it takes two releases to let it go.
  ASSERT_TRUE(_XyConvert(&widget, string, &from, counted, &to, &first));
  ASSERT_TRUE(_XyConvert(&widget, string, &from, counted, &to, &second));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(converterCalls, 1);

  // The flush takes the record out of the cache, but both holders still keep it alive. Destroy
  // runs at the second release.
  _XyCacheFlushTag(app, 0);
  EXPECT_TRUE(destroyedClosures.empty());
  XyCallbackReleaseCacheRef(&widget, first, nullptr);
  EXPECT_TRUE(destroyedClosures.empty());
  XyCallbackReleaseCacheRef(&widget, second, nullptr);
  EXPECT_EQ(destroyedClosures, std::vector<intptr_t>{3});

  // The list form releases each and frees the array.
  XyCacheRec **list = (XyCacheRec **)calloc(3, sizeof(XyCacheRec *));
  // The flush above removed "abc" from the cache, so this converts it afresh and makes a new
  // record with its own release. The list is released in order, which adds 3 and then 8 to the
  // log.
  ASSERT_TRUE(_XyConvert(&widget, string, &from, counted, &to, &list[0]));
  XrmValue other = Text("abcdefgh");
  ASSERT_TRUE(_XyConvert(&widget, string, &other, counted, &to, &list[1]));
  XyCallbackReleaseCacheRefList(&widget, list, nullptr);
  EXPECT_EQ(destroyedClosures, (std::vector<intptr_t>{3, 3, 8}));

  // A hit without a reference asked for keeps the record until the flush,
  // and a holder's release can't free it before then.
  destroyedClosures.clear();
  XyCacheRec *held = nullptr;
  ASSERT_TRUE(_XyConvert(&widget, string, &from, counted, &to, &held));
  XrmValue pointed = {0, nullptr};
  // This caller gets a pointer into the record but nothing it could release. The record therefore
  // has to stay until the flush, or pointed.addr would dangle as soon as held is released.
  ASSERT_TRUE(_XyConvert(&widget, string, &from, counted, &pointed, nullptr));
  XyCallbackReleaseCacheRef(&widget, held, nullptr);
  EXPECT_TRUE(destroyedClosures.empty());
  EXPECT_EQ(*(int32_t *)pointed.addr, 3);
  // After this the record is gone, and pointed.addr must not be read any more.
  _XyCacheFlushTag(app, 0);
  EXPECT_EQ(destroyedClosures, std::vector<intptr_t>{3});
}
