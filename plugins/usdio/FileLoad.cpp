// The whole-file loads that the text and the crate reader start with.
#include "USDIO.h"

#include "ycore/File.h"
#include "ycore/Result.h"

#include <stdlib.h>
#include <string.h>

int32_t _USD_FileLoad(FILE *file, char **data, int64_t *size)
{
  rewind(file);
  const int read = YFile_OpenFileLoad(file, data, size);
  if (read == 0)
    return 0;
  return read == YRES_NO_MEMORY ? YRES_NO_MEMORY : YRES_CANNOT_OPEN_FILE;
}

// Text ends at its first NUL byte: the read stops with the chunk that holds
// one, so that a file of a header and then zeros is not read whole, and the
// reader finds the NUL where it stands.
int32_t _USD_TextLoad(FILE *file, char **data, int64_t *size)
{
  constexpr size_t kChunk = 1 << 20;
  *data = nullptr;
  *size = 0;
  // Room for the whole file when its size is known: only the pages read
  // into are used.
  size_t room = 0;
  if (fseek(file, 0, SEEK_END) == 0) {
    const long end = ftell(file);
    if (end > 0)
      room = (size_t)end + kChunk + 1;
  }
  rewind(file);
  char *text = room ? (char *)malloc(room) : nullptr;
  if (!text)
    room = 0;
  size_t length = 0;
  for (;;) {
    if (room - length < kChunk + 1) {
      const size_t grown = room ? room * 2 : kChunk + 1;
      char *bigger = (char *)realloc(text, grown);
      if (!bigger) {
        free(text);
        return YRES_NO_MEMORY;
      }
      text = bigger;
      room = grown;
    }
    const size_t got = fread(text + length, 1, kChunk, file);
    const bool nul = memchr(text + length, 0, got) != nullptr;
    length += got;
    if (got < kChunk || nul)
      break;
  }
  if (ferror(file)) {
    free(text);
    return YRES_CANNOT_OPEN_FILE;
  }
  text[length] = 0;
  *data = text;
  *size = (int64_t)length;
  return 0;
}
