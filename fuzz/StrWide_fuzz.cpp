// UTF-8 decoding, re-encoding, positions and line reading on arbitrary bytes.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "ycore.h"

static void Check(bool condition)
{
  if (!condition)
    abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 2)
    return 0;
  // The first byte sets the output room and the reader's block size.
  int64_t room = data[0] % 17;
  int64_t blockSize = data[0] % 64 + 1;
  const char *bytes = (const char *)data + 1;
  int64_t length = (int64_t)size - 1;

  // Decoding never writes more than its capacity.
  std::vector<int32_t> wide((size_t)length + 2, 0x7EEEEEEE);
  int64_t capacity = length / 2;
  int64_t n = YStr_UTF8toWChar(bytes, length, wide.data(), capacity);
  Check(n >= 0 && n <= capacity && wide[(size_t)capacity] == 0x7EEEEEEE);

  // Encoding into a small room never writes at or past its end.
  std::vector<int32_t> codes;
  for (int64_t i = 0; i + 3 < length; i += 4) {
    int32_t code;
    memcpy(&code, bytes + i, 4);
    codes.push_back(code);
  }
  char out[32];
  memset(out, '#', sizeof out);
  const int32_t *source = codes.data();
  char *dest = out;
  YStr_UTF32toUTF8(&source, (int64_t)codes.size(), &dest, out + room, (int)(data[0] & 1));
  Check(dest >= out && dest <= out + room && out[room] == '#');
  Check(source >= codes.data() && source <= codes.data() + codes.size());

  std::string text(bytes, (size_t)length);
  int32_t *dup = YStr_DupUTF8toWChar(text.c_str());
  if (dup) {
    char *back = YStrDupWtoUTF8(dup);
    int64_t wideLength = YStrLenW(dup);
    Check(!back || (int64_t)strlen(back) <= 4 * wideLength);
    free(back);
    YStr_XYToTextPosW(dup, data[0] % 5, data[0] % 7);
    free(dup);
  }
  int64_t x, y;
  YStr_TextPosToXY(text.c_str(), length, &x, &y);
  YStr_XYToTextPos(text.c_str(), x, y);

  for (int64_t offset = 0, lineLength; offset < length;) {
    int64_t next = YStr_GetLine(bytes + offset, length - offset, &lineLength);
    Check(next > 0 && lineLength >= 0 && lineLength <= length - offset);
    offset += next;
  }

  // The lines of the bytes read back from a file hold all of its bytes.
  FILE *file = fmemopen((void *)bytes, (size_t)length, "rb");
  if (!file)
    return 0;
  YLineReader reader;
  if (YStr_ReaderInit(&reader, blockSize)) {
    char *line;
    int64_t total = 0, count;
    while ((count = YStr_FileReadLine(file, &reader, &line)) >= 0) {
      Check(line >= reader.Buffer && line + count <= reader.Buffer + reader.Capacity);
      total += count;
    }
    Check(count == YRES_END_OF_FILE && total <= length);
  }
  YStr_ReaderFreeContents(&reader);
  fclose(file);
  return 0;
}
