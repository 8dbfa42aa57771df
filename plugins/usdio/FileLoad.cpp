// The whole-file load that the text and the crate reader share.
#include "USDIO.h"

#include "ycore/File.h"
#include "ycore/Result.h"

int32_t _USD_FileLoad(FILE *file, char **data, int64_t *size)
{
  rewind(file);
  const int read = YFile_OpenFileLoad(file, data, size);
  if (read == 0)
    return 0;
  return read == YRES_NO_MEMORY ? YRES_NO_MEMORY : YRES_CANNOT_OPEN_FILE;
}
