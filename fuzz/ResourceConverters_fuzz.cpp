// Fuzzes the toolkit's converters of resource text, as resource files and
// command lines give it: the first byte picks the converter and whether it is
// given an extra argument, the second the room of the destination (none: the
// converter's own holder), the rest is the text. A converted word list is
// released as the toolkit's destructor releases it.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "xy.h"
#include "xy/Convert.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // Every text that does not convert is reported; the reports would only
  // slow the run.
  freopen("/dev/null", "w", stdout);
  Xy_Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 2)
    return 0;
  static const XyTypeConverterProc converters[] = {
      XyCvtStringToBool,          XyCvtStringToBoolean, XyCvtStringToCommandArgArray,
      XyCvtStringToDimension,     XyCvtStringToFloat,   XyCvtStringToGravity,
      XyCvtStringToRGBAiColor,    XyCvtStringToInitialState, XyCvtStringToInt,
      XyCvtStringToShort,         XyCvtStringToUnsignedChar};
  constexpr size_t kCount = sizeof converters / sizeof converters[0];
  const XyTypeConverterProc converter = converters[(data[0] & 0x7f) % kCount];
  uint32_t numArgs = (data[0] & 0x80) ? 1 : 0;
  XrmValue arg = {0, nullptr};
  std::string text((const char *)data + 2, size - 2);
  XrmValue from = {(uint32_t)text.size() + 1, (void *)text.c_str()};
  alignas(16) unsigned char room[32] = {};
  XrmValue to = {(uint32_t)(data[1] % 33), data[1] >= 0x80 ? nullptr : (void *)room};
  void *closure = nullptr;
  const uint8_t done = converter(nullptr, &arg, &numArgs, &from, &to, &closure);
  if (done && converter == XyCvtStringToCommandArgArray && closure) {
    char **words = (char **)closure;
    free(words[0]);
    free(words);
  }
  return 0;
}
