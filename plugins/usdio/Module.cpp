// The three "USD" module records with their probes and loads: only the scene
// module claims files, crate files by their magic and text files by their
// header.
#include "USDIO.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <string.h>

namespace {

const char _USDName[] = "USD";
const char *const _FileNameExtensions[] = {".usda", ".USDA", ".usdc", ".USDC", nullptr};

constexpr Y3dIOModule _Describe(Y3dIOIsFunc is, Y3dIOLoadFunc load, Y3dIOSaveFunc save)
{
  return {{(char *)_USDName, sizeof(Y3dIOModule), 0, nullptr, 0, nullptr, _FileNameExtensions,
           nullptr},
          0, 0, is, load, save, nullptr, nullptr};
}

void _NotEnoughBytes(int line)
{
  printf("%s() %s:%d  %sNot enough bytes for a USD header%s\n", "_IsScene", "USD/USD", line,
         YCodeYellow, YCodeNormal);
  fflush(stdout);
}

} // namespace

const Y3dIOModule _USD_ModelModule = _Describe(_IsModel, _ModelLoad, _ModelSave);
const Y3dIOModule _USD_HrcModule = _Describe(_IsHrc, _HrcLoad, _HrcSave);
const Y3dIOModule _USD_SceneModule = _Describe(_IsScene, _SceneLoad, _SceneSave);

uint8_t _IsModel(Y3dIOFile *)
{
  return 0;
}

uint8_t _IsHrc(Y3dIOFile *)
{
  return 0;
}

// The model and hierarchy modules read nothing: a load through them gives no
// node, which is not a success.
int32_t _ModelLoad(Y3dIOFile *, void *destination)
{
  printf("%s() %s:%d  %sIMPLEMENT ME%s\n", "_ModelLoad", "USD/USD", 120, YCodeYellow, YCodeNormal);
  fflush(stdout);
  if (destination)
    *(Y3dNode **)destination = nullptr;
  return YRES_NOT_IMPLEMENTED;
}

int32_t _HrcLoad(Y3dIOFile *, void *destination)
{
  if (destination)
    *(Y3dNode **)destination = nullptr;
  return YRES_NOT_IMPLEMENTED;
}

// The module's byte goes into Reserved: InOut is the caller's (the File
// menu's delete-all flag) and goes back to it unchanged.
uint8_t _IsScene(Y3dIOFile *context)
{
  if (!context || !context->Path)
    return 0;
  char magic[8];
  if (context->File) {
    rewind(context->File);
    if (fread(magic, 1, sizeof magic, context->File) != sizeof magic) {
      _NotEnoughBytes(88);
      return 0;
    }
  } else {
    if (!context->Memory || context->MemorySize < 9) {
      _NotEnoughBytes(95);
      return 0;
    }
    memcpy(magic, context->Memory, sizeof magic);
  }
  if (magic[0] == 'P') {
    if (memcmp(magic, "PXR-USDC", 8) != 0)
      return 0;
    context->Reserved = USD_FILE_CRATE;
    return 1;
  }
  if (memcmp(magic, "#usda", 5) != 0)
    return 0;
  context->Reserved = USD_FILE_TEXT;
  return 1;
}

int32_t _SceneLoad(Y3dIOFile *context, void *sceneInOut)
{
  return _USD_SceneLoad(context, sceneInOut);
}

int64_t _LastSlashPos(const char *text)
{
  const char *slash = text ? strrchr(text, '/') : nullptr;
  return slash ? slash - text : -1;
}
