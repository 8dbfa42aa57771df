// Fuzzes the compound-string readers over any bytes whose header's length
// fits the block: the left-to-right text, the segment count, the dump, the
// conversion into a drawable string and its texts, copying and joining;
// and the builders over the bytes as a text, split and formatted.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "xy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static bool quiet = freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  // A block of exactly the input; shorter inputs are padded so that the
  // identification and length bytes can be read.
  auto *block = (uint8_t *)calloc(1, std::max<size_t>(size, 6));
  if (size)
    memcpy(block, data, size);
  auto *string = (XyString *)block;
  if ((size_t)XyString_Length(string) <= std::max<size_t>(size, 6)) {
    char *text = nullptr;
    if (XyString_GetLtoR(string, "Bold", &text))
      free(text);
    _XyString_NumberOfSegments(string);
    XyString_Dump(string, 1);
    XyStringBinary binary = {}, copy = {};
    XyString_ConvertToBinary(nullptr, size & 1 ? 2 : 0, nullptr, nullptr, string, &binary);
    int64_t length = 0;
    free(XyString_BinaryGetString8(&binary, &length));
    free(XyString_BinaryGetStringUTF8(&binary, &length));
    free(XyString_BinaryGetSubString8(&binary, 1, XyString_BinaryLength(&binary)));
    XyString_BinaryCopy(&binary, &copy);
    XyString_BinaryEqual(&binary, &copy);
    XyString_BinaryFree(&copy);
    XyString_BinaryFree(&binary);
    XyString_Free(XyString_Concat(string, string));
    XyString *duplicate = XyString_Copy(string);
    XyString_Equal(duplicate, string);
    XyString_Free(duplicate);
  }
  free(block);
  std::string text((const char *)data, size);
  XyString_Free(XyString_NewVa(1, XYSTRING_TEXT, text.c_str(), XYSTRING_LOCALE_TEXT, text.c_str(), 0));
  XyString_Free(XyString_NewVa(0, XYSTRING_FORMATTED, "%s|%.3f|%x", text.c_str(), 1.5, 7, 0));
  return 0;
}
