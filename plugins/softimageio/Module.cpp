// The "SOFTIMAGE" module record with its probe, load and save, and the
// format's settings, which the module exports.
#include "softimageio/SoftimageIO.h"

#include "ycore/TempFile.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

// The module exports its settings; the static library of the tests keeps
// them to itself.
#ifdef SOFTIMAGEIO_MODULE
#pragma GCC visibility push(default)
#endif
extern "C" {
int Y3dSI_VERSION = 5;
const float Y3dSI_VERSION_NAME[7] = {2.5f, 2.6f, 2.62f, 2.65f, 2.66f, 3.0f, 3.09f};
float SI_versionInput = 0;
uint8_t Y3dSI_NORMAL = 1;
int Y3dSI_FM = 5, Y3dSI_FD = 3;
uint8_t Y3dSI_WRITE_ANIMATION = 1;
}
#ifdef SOFTIMAGEIO_MODULE
#pragma GCC visibility pop
#endif

namespace {

const char *const _Extensions[] = {".hrc", nullptr};

bool _FirstWord(FILE *file, uint8_t word[4])
{
  rewind(file);
  return fread(word, 1, 4, file) == 4;
}

} // namespace

const Y3dIOModule Y3dSI_Module = {
  {(char *)"SOFTIMAGE", sizeof(Y3dIOModule), 0, nullptr, 0, nullptr, _Extensions, nullptr},
  0, 0, _NodeHrcIsSOFTIMAGEData, _NodeHrcLoad, _NodeHrcSave, nullptr, nullptr};

uint8_t _NodeHrcIsSOFTIMAGEData(Y3dIOFile *context)
{
  uint8_t word[4];
  if (!context || !context->File || !_FirstWord(context->File, word))
    return 0;
  return memcmp(word, Y3dSI_Magic, 4) == 0 || memcmp(word, "HRCH", 4) == 0;
}

int32_t _NodeHrcLoad(Y3dIOFile *context, void *result)
{
  if (!context || !context->File)
    return YRES_CANNOT_READ_SOURCE;
  auto **out = (Y3dNode **)result;
  if (out)
    *out = nullptr;
  uint8_t word[4];
  const bool read = _FirstWord(context->File, word);
  rewind(context->File);
  Y3dModel *root = nullptr;
  if (read && memcmp(word, Y3dSI_Magic, 4) == 0) {
    Y3dSIFile f;
    Y3dSIFile_InitRead(&f, context->File);
    root = Y3dSI_NodeReadBinaryFile(context->Path, &f);
  }
  if (!root)
    return YRES_READ_ERROR;
  Y3dNodeHrc_UpdateConnections(&root->Node);
  Y3dNodeHrc_UpdateMatrices(&root->Node, 1);
  root->Node.Header.RefCnt++;
  if (out)
    *out = &root->Node;
  else
    Y3dSI_FreeTree(&root->Node);
  return 0;
}

// Writes under a temporary name beside the target and renames it into
// place once complete: a failed save leaves the earlier file as it was.
int32_t _NodeHrcSave(Y3dIOFile *context, void *node, int32_t writeFlag)
{
  if (writeFlag != 1)
    return 0;
  if (!context || !context->Path || !node)
    return YRES_CANNOT_OPEN_FILE;
  std::string temporary = std::string(context->Path) + ".XXXXXX";
  const int fd = YTempFile_Create(temporary.data());
  if (fd < 0)
    return YRES_CANNOT_OPEN_FILE;
  FILE *file = fdopen(fd, "w");
  if (!file) {
    close(fd);
    unlink(temporary.c_str());
    YTempFile_Forget(temporary.c_str());
    return YRES_CANNOT_OPEN_FILE;
  }
  int32_t result = Y3dSI_FileWrite(file, (Y3dNode *)node);
  if (fclose(file) != 0 && result == 0)
    result = YRES_WRITE_ERROR;
  if (result == 0 && rename(temporary.c_str(), context->Path) != 0)
    result = YRES_WRITE_ERROR;
  if (result != 0)
    unlink(temporary.c_str());
  YTempFile_Forget(temporary.c_str());
  return result;
}

