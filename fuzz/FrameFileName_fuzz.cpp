// Texture file names from scene files through the frame-number expansion:
// the first bytes choose the frame number and the buffer size, the rest is
// the name. Nothing may be written past the buffer, an overlong result must
// be refused without writing, and a result must end within the buffer.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "y3d.h"

static void Check(bool condition)
{
  if (!condition)
    abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 3)
    return 0;
  const int64_t number = (int8_t)data[0] * 1000 + data[1];
  const size_t room = 1 + data[2] % 64;
  std::string pattern((const char *)data + 3, size - 3);
  pattern = pattern.c_str(); // up to the first zero, as a name read from a file

  // The buffer sits at the end of its block, so a write past it is caught.
  std::vector<char> block(room + 16, 'x');
  char *out = block.data() + 16;
  out[0] = 'k';
  const int result = _StrInsertInt(out, room, pattern.c_str(), number);
  if (result == 0)
    Check(strnlen(out, room) < room);
  else
    Check(result == YRES_OVERFLOW && out[0] == 'k');

  // The same name through the full path buffer.
  char path[Y3D_IMAGE_PATH_MAX + 1];
  if (_StrInsertInt(path, sizeof path, pattern.c_str(), number) == 0)
    Check(strlen(path) <= Y3D_IMAGE_PATH_MAX);
  return 0;
}
