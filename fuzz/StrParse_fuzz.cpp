// Number, token and date readers on arbitrary text: every reader must stay
// inside the text and every list loop must end.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "ycore.h"

static void Check(bool condition)
{
  if (!condition)
    abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size == 0)
    return 0;
  // The first byte chooses the stop character; the rest is the text.
  char stop = (char)data[0];
  std::string text((const char *)data + 1, size - 1);
  const char *begin = text.c_str(), *end = begin + text.size();

  YStr_StringToInt(begin, stop);
  int32_t value;
  YStr_StringToIntChk(begin, &value);
  YStr_StringToIntHex(begin);
  YStr_StringToDouble(begin);
  YStr_StringToDoubleSci(begin);
  YStr_EXIFDateTimeStringToSeconds(begin);

  // Lists read to the end, the way the settings and scene readers read them.
  const char *cursor = begin;
  while (*cursor) {
    const char *before = cursor;
    YStr_StringToIntI(&cursor);
    Check(cursor > before && cursor <= end);
  }
  cursor = begin;
  while (*cursor) {
    const char *before = cursor;
    YStr_StringToDoubleI(&cursor);
    Check(cursor > before && cursor <= end);
  }
  cursor = begin;
  while (*cursor) {
    const char *before = cursor;
    YStr_StringToDoubleSkipSpaceAtEnd(&cursor);
    Check(cursor > before && cursor <= end);
  }
  for (int reader = 0; reader < 2; reader++) {
    cursor = begin;
    while (*cursor) {
      const char *before = cursor;
      uint8_t found;
      if (reader == 0)
        YStr_StringToIntIT(&cursor, stop);
      else
        YStr_StringToDoubleSciI(&cursor, stop, &found);
      Check(cursor >= before && cursor <= end);
      if (cursor == before)
        cursor++;  // standing on the stop character
    }
  }

  char *buffer = nullptr;
  int64_t capacity = 0;
  cursor = begin;
  int64_t length;
  while ((length = YStr_StringToToken(&cursor, &buffer, &capacity)) > 0) {
    Check(cursor <= end && (int64_t)strlen(buffer) == length && capacity > length);
  }
  cursor = begin;
  while (*cursor) {
    const char *before = cursor;
    char *held = buffer;
    length = YStr_StringToTokenQ(&cursor, &buffer, &capacity);
    Check(cursor >= before && cursor <= end);
    if (length > 0)
      Check((int64_t)strlen(buffer) == length);
    if (!buffer) {
      free(held);  // the reader drops the pointer without freeing it
      capacity = 0;
    }
    if (cursor == before)
      cursor++;  // standing on ']'
  }
  free(buffer);
  return 0;
}
