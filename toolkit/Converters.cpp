// The toolkit's default converters: numbers, Booleans, gravities and initial
// states from text and from integers, files and command words, the table
// that registers them, and the warning for text that does not convert.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "ycore/StrCompare.h"
#include "Private.h"

namespace {

// Turns text and integers into the toolkit's basic types and enters the converters in a table
// through _XyAddDefaultConverters. A typical text converter warns of extra arguments, parses the
// text, and hands the value with a static holder to _XyConverterDone, or reports through
// _XyConverterFail. Two macros generate the plain integer and Boolean converters, one on top of
// _Int, the other on _FromText with a parse function and bounds. File and command word results own
// resources, so they are registered with destructors. XyDisplayStringConversionWarning reports
// unconvertible text unless the display's resource database turns that off.
void _ExtraArgs(XyDisplay *display, uint32_t *numArgs, const char *function, const char *text)
{
  if (numArgs && *numArgs)
    XyApp_Message(XyDisplay_ToApp(display), XY_MESSAGE_WARNING, "wrongParameters", function,
                  function, "Resources", __LINE__, text, nullptr, 0);
}

// Blanks, an optional sign right before the first digit, digits, blanks;
// empty text and a lone sign are 0. The value wraps in 32 bits.
bool _ParseNumber(const char *s, int32_t *value)
{
  *value = 0;
  if (!s)
    return false;
  while (_XyBlank(*s))
    s++;
  bool negative = false;
  if (*s == '+' || *s == '-') {
    negative = *s++ == '-';
    // The early return leaves the 0 stored above, so "-" gives 0, while "- 5" fails because a
    // digit must follow the sign.
    if (!*s)
      return true;
    if (!_XyDigit(*s))
      return false;
  }
  // Unsigned arithmetic makes overflow wrap instead of being undefined: "4294967297" gives 1. The
  // sign is applied at the end, so "-1" becomes 0u - 1, which is -1 as int32_t.
  uint32_t n = 0;
  while (_XyDigit(*s))
    n = n * 10 + (uint32_t)(*s++ - '0');
  while (_XyBlank(*s))
    s++;
  // Text left after the trailing blanks rejects the whole, so "12 px" fails, with *value still 0.
  if (*s)
    return false;
  *value = (int32_t)(negative ? 0u - n : n);
  return true;
}

// Lower case of ASCII and of the Latin-1 capitals (but the multiplication sign).
unsigned char _Fold(unsigned char c)
{
  // Capital and small letter lie 32 apart in these ranges: 65 becomes 97, and 196 becomes 228. 223
  // is left out because 255 is a different letter, not its small form.
  if ((c >= 'A' && c <= 'Z') || (c >= 192 && c <= 214) || (c >= 216 && c <= 222))
    return (unsigned char)(c + 32);
  return c;
}

// Whether text equals the lower-case word, letter case folded.
bool _FoldedEqual(const char *text, const char *word)
{
  // Only the text is folded, so the word must be given in lower case. The loop ends with the
  // shorter string, and the test after it rejects "tru" for "true".
  for (; *text && *word; text++, word++)
    if (_Fold((unsigned char)*text) != (unsigned char)*word)
      return false;
  return !*text && !*word;
}

// 1 or 0 for the Boolean words; -1 for other text.
int _BooleanWord(const char *text)
{
  // Blanks are not skipped here, unlike in _ParseNumber, so " yes" is no Boolean word.
  if (!text)
    return -1;
  for (const char *w : {"true", "yes", "on", "1"})
    if (_FoldedEqual(text, w))
      return 1;
  for (const char *w : {"false", "no", "off", "0"})
    if (_FoldedEqual(text, w))
      return 0;
  return -1;
}

// 1 or 0 for the Boolean words into *value; false for other text.
bool _ParseBoolean(const char *text, int32_t *value)
{
  *value = _BooleanWord(text);
  return *value >= 0;
}

// Copies at most 4 bytes, so the source needs no alignment and may be shorter. On a little-endian
// machine a single byte 0xFF reads as 255, not -1, as the upper bytes stay 0. A null address gives
// 0.
int32_t _Int(XrmValue *from)
{
  int32_t value = 0;
  if (from->addr)
    memcpy(&value, from->addr, from->size < 4 ? from->size : 4);
  return value;
}

// The size is ignored, so the parsers rely on a terminating zero byte. Null comes through as null,
// and the callers or their parse functions test for it.
const char *_Text(XrmValue *from)
{
  return (const char *)from->addr;
}

// A conversion of text by `parse`: the extra arguments warned of, a text
// that does not parse failed, a value outside [low, high] reported (and
// stored all the same), the value stored as T.
template <typename T>
uint8_t _FromText(XyDisplay *display, uint32_t *numArgs, XrmValue *from, XrmValue *to, T *holder,
                  const char *function, const char *message, const char *type,
                  bool (*parse)(const char *, int32_t *), int64_t low, int64_t high)
{
  _ExtraArgs(display, numArgs, function, message);
  int32_t value;
  if (!parse(_Text(from), &value))
    return _XyConverterFail(display, from, type);
  // The bounds are tested before the cast to T. "300" for a uint8_t with bounds 0 to 255 is
  // reported and then stored as 44 (300 - 256); the result of this _XyConverterFail is dropped.
  if (value < low || value > high)
    _XyConverterFail(display, from, type);
  return _XyConverterDone(display, from, to, (T)value, holder, type);
}

} // namespace

// The integer converters report a destination that is too small only
// through its size.
#define XY_INT_CONVERTER(name, type, message, expression)                                         \
  uint8_t name(XyDisplay *display, XrmValue *, uint32_t *numArgs, XrmValue *from, XrmValue *to, \
               void **)                                                                          \
  {                                                                                              \
    static type holder;                                                                          \
    _ExtraArgs(display, numArgs, #name, message);                                               \
    int32_t value = _Int(from);                                                                  \
    type result = (type)(expression);                                                           \
    return _XyConverterStore(to, &result, sizeof result, &holder);                               \
  }

// Extra arguments bring a warning but do not stop these conversions. The Boolean ones compare all
// 32 bits before narrowing: 256 gives 1, where a plain cast to uint8_t would give 0. The others
// cast without a report: 70000 becomes 4464 as int16_t, 300 becomes 44 as uint8_t, and 16777217
// becomes 16777216 as float.
XY_INT_CONVERTER(XyCvtIntToBool, int32_t, "Integer to Bool conversion needs no extra arguments",
                 value != 0)
XY_INT_CONVERTER(XyCvtIntToBoolean, uint8_t,
                 "Integer to Boolean conversion needs no extra arguments", value != 0)
XY_INT_CONVERTER(XyCvtIntToShort, int16_t, "Integer to Short conversion needs no extra arguments",
                 value)
XY_INT_CONVERTER(XyCvtIntToFloat, float, "Integer to Float conversion needs no extra arguments",
                 value)
XY_INT_CONVERTER(XyCvtIntToXPixmap, int64_t,
                 "Integer to Pixmap conversion needs no extra arguments", value)
XY_INT_CONVERTER(XyCvtIntToUnsignedChar, uint8_t,
                 "Integer to UnsignedChar conversion needs no extra arguments", value)
#undef XY_INT_CONVERTER

// The text converters to a Boolean or an integer: a text that does not
// parse fails; a value out of the type's range is reported and stored all
// the same.
#define XY_TEXT_CONVERTER(name, type, message, typeName, parse, low, high)                  \
  uint8_t name(XyDisplay *display, XrmValue *, uint32_t *numArgs, XrmValue *from, XrmValue *to, \
               void **)                                                                      \
  {                                                                                          \
    static type holder;                                                                      \
    return _FromText(display, numArgs, from, to, &holder, #name, message, typeName, parse, low, \
                     high);                                                                  \
  }

XY_TEXT_CONVERTER(XyCvtStringToBoolean, uint8_t,
                  "String to Boolean conversion needs no extra arguments", "Boolean",
                  _ParseBoolean, 0, 1)
XY_TEXT_CONVERTER(XyCvtStringToBool, int32_t, "String to Bool conversion needs no extra arguments",
                  "Bool", _ParseBoolean, 0, 1)
XY_TEXT_CONVERTER(XyCvtStringToInt, int32_t,
                  "String to Integer conversion needs no extra arguments", "Int", _ParseNumber,
                  INT32_MIN, INT32_MAX)
XY_TEXT_CONVERTER(XyCvtStringToShort, int16_t,
                  "String to Integer conversion needs no extra arguments", "Short", _ParseNumber,
                  INT32_MIN, INT32_MAX)
XY_TEXT_CONVERTER(XyCvtStringToUnsignedChar, uint8_t,
                  "String to Integer conversion needs no extra arguments", "UChar", _ParseNumber,
                  0, 255)
XY_TEXT_CONVERTER(XyCvtStringToDimension, int32_t,
                  "String to Dimension conversion needs no extra arguments", "Dimension",
                  _ParseNumber, 0, INT32_MAX)
#undef XY_TEXT_CONVERTER

uint8_t XyCvtStringToFloat(XyDisplay *display, XrmValue *, uint32_t *numArgs, XrmValue *from,
                           XrmValue *to, void **)
{
  static float holder;
  _ExtraArgs(display, numArgs, "XyCvtStringToFloat",
             "String to Float conversion needs no extra arguments");
  float value;
  // sscanf needs only a number at the start, so "1.5abc" gives 1.5, where _ParseNumber would
  // reject the trailing text. Empty text yields EOF, not 1, and fails.
  if (!_Text(from) || sscanf(_Text(from), "%g", &value) != 1) {
    // The conversion fails, yet a destination of exactly a float's size is set to NaN, so a caller
    // that reads it anyway does not see an old value.
    if (to->addr && to->size == sizeof(float)) {
      float nan = NAN;
      memcpy(to->addr, &nan, sizeof nan);
    }
    return _XyConverterFail(display, from, "Float");
  }
  return _XyConverterDone(display, from, to, value, &holder, "Float");
}

// The words are tried before numbers and stand for the X values NormalState, 1, and IconicState,
// 3. A number is not checked against these, so "7" gives 7. Null text skips both comparisons and
// fails in _ParseNumber.
uint8_t XyCvtStringToInitialState(XyDisplay *display, XrmValue *, uint32_t *numArgs,
                                  XrmValue *from, XrmValue *to, void **)
{
  static int32_t holder;
  _ExtraArgs(display, numArgs, "XyCvtStringToInitialState",
             "String to InitialState conversion needs no extra arguments");
  const char *text = _Text(from);
  int32_t value;
  if (text && _FoldedEqual(text, "normalstate"))
    value = 1;
  else if (text && _FoldedEqual(text, "iconicstate"))
    value = 3;
  else if (!_ParseNumber(text, &value))
    return _XyConverterFail(display, from, "InitialState");
  return _XyConverterDone(display, from, to, value, &holder, "InitialState");
}

uint8_t XyCvtStringToGravity(XyDisplay *display, XrmValue *, uint32_t *numArgs, XrmValue *from,
                             XrmValue *to, void **)
{
  static int32_t holder;
  // The values are the X window gravities, where forget and unmap are both 0. Numbers are matched
  // as words too, so "5" is accepted but "05", " 5" and "11" are not. Names must be lower case for
  // _FoldedEqual.
  static const struct {
    const char *Name;
    int32_t Value;
  } names[] = {
    {"forget", 0}, {"northwest", 1}, {"north", 2}, {"northeast", 3}, {"west", 4},
    {"center", 5}, {"east", 6}, {"southwest", 7}, {"south", 8}, {"southeast", 9},
    {"static", 10}, {"unmap", 0}, {"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4},
    {"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}, {"9", 9}, {"10", 10},
  };
  // Unlike the converters that only warn, this one fails when it gets extra arguments.
  if (numArgs && *numArgs) {
    _ExtraArgs(display, numArgs, "XyCvtStringToGravity",
               "String to Gravity conversion needs no extra arguments");
    return 0;
  }
  const char *text = _Text(from);
  if (text && strlen(text) <= 39)
    for (const auto &n : names)
      if (_FoldedEqual(text, n.Name))
        return _XyConverterDone(display, from, to, n.Value, &holder, "WindowGravity");
  return _XyConverterFail(display, from, "WindowGravity");
}

uint8_t XyCvtStringToFile(XyDisplay *display, XrmValue *, uint32_t *numArgs, XrmValue *from,
                          XrmValue *to, void **)
{
  static FILE *holder;
  _ExtraArgs(display, numArgs, "XyCvtStringToFile",
             "String to File conversion needs no extra arguments");
  // The default registration uses XyCacheAll, so a second conversion of the same name can get the
  // same FILE pointer from the cache, and with it the same read position, not a newly opened file.
  FILE *file = _Text(from) ? fopen(_Text(from), "r") : nullptr;
  if (!file)
    return _XyConverterFail(display, from, "File");
  if (_XyConverterDone(display, from, to, file, &holder, "File"))
    return 1;
  // The caller gets no file when storing the pointer fails, so it must be closed here.
  fclose(file);
  return 0;
}

// _Destroy calls this with the stored result, whose bytes are the FILE pointer itself. They are
// copied out only if the size is exactly that of a pointer; otherwise nothing is closed.
void _FreeFile(XyApp *app, XrmValue *to, void *, XrmValue *, uint32_t *numArgs)
{
  if (numArgs && *numArgs)
    XyApp_Message(app, XY_MESSAGE_WARNING, "wrongParameters", "freeFile", "_FreeFile",
                  "Resources", __LINE__, "Free File requires no extra arguments", nullptr, 0);
  FILE *file = nullptr;
  if (to && to->addr && to->size == sizeof file)
    memcpy(&file, to->addr, sizeof file);
  if (file)
    fclose(file);
}

// Words separated by blanks, tabs and newlines; a backslash puts the
// separator after it into the word. The words share one buffer, the first
// element of the null-terminated array, which is also the closure.
uint8_t XyCvtStringToCommandArgArray(XyDisplay *display, XrmValue *, uint32_t *numArgs,
                                     XrmValue *from, XrmValue *to, void **closure)
{
  static char **holder;
  _ExtraArgs(display, numArgs, "XyCvtStringToCommandArgArray",
             "String to CommandArgArray conversion needs no extra arguments");
  // Null text counts as empty and yields an array without words, not a failure.
  const char *text = _Text(from) ? _Text(from) : "";
  auto separator = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  std::string words;
  size_t count = 0;
  for (const char *s = text; *s;) {
    while (separator(*s))
      s++;
    if (!*s)
      break;
    for (; *s && !separator(*s); s++) {
      // The backslash is dropped only before a separator; elsewhere it stays. Two backslashes and
      // a blank thus put one backslash and the blank into the word, as only the second precedes a
      // separator.
      if (*s == '\\' && separator(s[1]))
        s++;
      words += *s;
    }
    words += '\0';
    count++;
  }
  // The extra byte keeps the request above 0 when there are no words, so null can only mean
  // failure.
  char *buffer = (char *)malloc(words.size() + 1);
  char **array = (char **)calloc(count + 1, sizeof(char *));
  if (!buffer || !array) {
    free(buffer);
    free(array);
    return 0;
  }
  memcpy(buffer, words.data(), words.size());
  buffer[words.size()] = '\0';
  // A word has at least one character and no zero byte inside, so strlen leads to the next start.
  // In the example above the words begin at 0 and 4.
  for (size_t i = 0, at = 0; i < count; i++, at += strlen(buffer + at) + 1)
    array[i] = buffer + at;
  if (!count) {
    // No words: the list holds no buffer to share.
    free(buffer);
    // The failure path below frees buffer again, which is harmless only for null.
    buffer = nullptr;
  }
  if (!_XyConverterDone(display, from, to, array, &holder, "CommandArgArray")) {
    free(buffer);
    free(array);
    return 0;
  }
  // _Enter keeps this closure in the cache record, and _Destroy later passes it to
  // _ArgArrayDestructor.
  if (closure)
    *closure = array;
  return 1;
}

// Works from the closure, not from the result. The first element is the start of the shared
// buffer, so freeing it frees the words of all elements, and it must be read before the array
// goes. In an empty list it is null.
void _ArgArrayDestructor(XyApp *, XrmValue *, void *closure, XrmValue *, uint32_t *)
{
  char **array = (char **)closure;
  if (!array)
    return;
  free(array[0]);
  free(array);
}

uint8_t XyCvtStringToRGBAiColor(XyDisplay *, XrmValue *, uint32_t *, XrmValue *, XrmValue *,
                                void **)
{
  return 0;
}

void XyDisplayStringConversionWarning(XyDisplay *display, const char *text, const char *type)
{
  // Decided once for the process from the display's resource database:
  // -1 undecided, 0 quiet, 1 report.
  static int report = -1;
  XyApp *app = XyDisplay_ToApp(display);
  XyAppLock(app);
  XyProcessLock();
  // Without a display the question stays open, and a later call with one can still decide it.
  if (report < 0 && display && display->XDisplay) {
    const char *valueType = nullptr, *value = nullptr;
    uint32_t size = 0;
    if (!_XyX_GetResource(display->XDisplay, "stringConversionWarnings",
                          "StringConversionWarnings", &valueType, &value, &size)) {
      report = 1;
    } else if (YStr_Equal(valueType, "Boolean") && value && size >= 1) {
      report = *(const uint8_t *)value != 0;
    } else if (YStr_Equal(valueType, "String")) {
      // The text goes through the Boolean converter into this byte, so "off" or "No" silences the
      // warning just as "false" does.
      uint8_t decided = 0;
      XrmValue from = {size, (void *)value}, to = {sizeof decided, &decided};
      uint32_t none = 0;
      // Text that does not convert decides nothing yet.
      if (XyCvtStringToBoolean(nullptr, nullptr, &none, &from, &to, nullptr))
        report = decided;
    } else {
      report = 1;
    }
  }
  // Undecided counts as yes, since -1 is not 0. The answer is read under the process lock; the
  // message goes out after its release but still under the app lock.
  bool warn = report != 0;
  XyProcessUnlock();
  const char *params[] = {text, type};
  if (warn)
    XyApp_Message(app, XY_MESSAGE_WARNING, "conversionError", "string",
                  "XyDisplayStringConversionWarning", "Resources", __LINE__,
                  "Cannot convert string \"%s\" to type %s", params, 2);
  XyAppUnlock(app);
}

void _XyAddDefaultConverters(XyConverterTable table)
{
  // The argument is worked out anew for each conversion, when _ComputeArgs calls _FetchDisplayArg
  // with the widget.
  static const XyConvertArg display[] = {{XyProcedureArg, (uintptr_t)_FetchDisplayArg, 0}};
  // Display tells whether the converter gets the display argument; Kind is the cache kind, with an
  // optional counting flag. CommandArgArray combines XyCacheNone with a destructor: each
  // conversion through the table builds a new array, yet gets a record so that the array can be
  // freed. Position and Short use the same converter for text and so share cached results.
  static const struct {
    const char *From, *To;
    XyTypeConverterProc Converter;
    XyDestructorProc Destructor;
    bool Display;
    int Kind;
  } defaults[] = {
    {"Int", "Bool", XyCvtIntToBool, nullptr, false, XyCacheNone},
    {"Int", "Boolean", XyCvtIntToBoolean, nullptr, false, XyCacheNone},
    {"Int", "Dimension", XyCvtIntToShort, nullptr, false, XyCacheNone},
    {"Int", "Float", XyCvtIntToFloat, nullptr, false, XyCacheNone},
    {"Int", "XPixmap", XyCvtIntToXPixmap, nullptr, false, XyCacheNone},
    {"Int", "Position", XyCvtIntToShort, nullptr, false, XyCacheNone},
    {"Int", "Short", XyCvtIntToShort, nullptr, false, XyCacheNone},
    {"Int", "UChar", XyCvtIntToUnsignedChar, nullptr, false, XyCacheNone},
    {"String", "XAtom", XyCvtStringToXAtom, nullptr, true, XyCacheNone},
    {"String", "Bool", XyCvtStringToBool, nullptr, false, XyCacheNone},
    {"String", "Boolean", XyCvtStringToBoolean, nullptr, false, XyCacheNone},
    {"String", "CommandArgArray", XyCvtStringToCommandArgArray, _ArgArrayDestructor, false,
     XyCacheNone | XyCacheRefCount},
    {"String", "XCursor", XyCvtStringToXCursor, _FreeCursor, true, XyCacheByDisplay},
    {"String", "Dimension", XyCvtStringToDimension, nullptr, false, XyCacheNone},
    {"String", "XDisplay", XyCvtStringToXDisplay, nullptr, false, XyCacheAll},
    {"String", "File", XyCvtStringToFile, _FreeFile, false, XyCacheAll | XyCacheRefCount},
    {"String", "Float", XyCvtStringToFloat, nullptr, false, XyCacheNone},
    {"String", "WindowGravity", XyCvtStringToGravity, nullptr, false, XyCacheNone},
    {"String", "RGBAiColorPtr", XyCvtStringToRGBAiColor, nullptr, false, XyCacheNone},
    {"String", "InitialState", XyCvtStringToInitialState, nullptr, false, XyCacheNone},
    {"String", "Int", XyCvtStringToInt, nullptr, false, XyCacheAll},
    {"String", "Position", XyCvtStringToShort, nullptr, false, XyCacheAll},
    {"String", "Short", XyCvtStringToShort, nullptr, false, XyCacheAll},
    {"String", "UChar", XyCvtStringToUnsignedChar, nullptr, false, XyCacheAll},
  };
  for (const auto &d : defaults)
    _XyTable_AddConverter(table, _XyStringToQuark(d.From), _XyStringToQuark(d.To), d.Converter,
                          d.Display ? display : nullptr, d.Display ? 1 : 0, 1, d.Kind,
                          d.Destructor, 1);
  _XyAddTMConverters(table);
}
