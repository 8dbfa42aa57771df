// The save functions of the three module records. A node is written under a
// temporary name beside the target and renamed into place once complete, so
// a failed save leaves the earlier file as it was; a scene is not written.
#include "USDIO.h"

#include "ycore/Result.h"
#include "ycore/TempFile.h"

#include <stdio.h>
#include <unistd.h>

#include <string>

namespace {

using _NodeWriter = int32_t (*)(FILE *, Y3dIOFile *, void *, Y3dNode *);

int32_t _SaveNodeFile(Y3dIOFile *context, void *node, _NodeWriter write)
{
  if (!context || !context->Path || context->Memory)
    return YRES_CANNOT_WRITE_DEST;
  if (!node)
    return YRES_NO_DATA;
  std::string temporary = std::string(context->Path) + ".XXXXXX";
  const int fd = YTempFile_Create(temporary.data());
  if (fd < 0)
    return YRES_CANNOT_OPEN_FILE;
  FILE *file = fdopen(fd, "w");
  int32_t result = YRES_CANNOT_OPEN_FILE;
  if (file) {
    result = write(file, context, context->SceneOrData, (Y3dNode *)node);
    const bool failed = ferror(file) != 0;
    if (fclose(file) != 0 || (failed && result == 0))
      result = result ? result : YRES_WRITE_ERROR;
    if (result == 0 && rename(temporary.c_str(), context->Path) != 0)
      result = YRES_WRITE_ERROR;
  } else {
    close(fd);
  }
  if (result != 0)
    unlink(temporary.c_str());
  YTempFile_Forget(temporary.c_str());
  return result;
}

} // namespace

int32_t _SceneSave(Y3dIOFile *context, void *scene, int32_t)
{
  return _USD_SceneSave(context, (Y3dScene *)scene);
}

int32_t _HrcSave(Y3dIOFile *context, void *node, int32_t)
{
  return _SaveNodeFile(context, node, _USD_NodeHrcSave);
}

int32_t _ModelSave(Y3dIOFile *context, void *node, int32_t)
{
  return _SaveNodeFile(context, node, _USD_NodeSave);
}
