// The load behind the scene module: checks the context and runs the reader of
// the kind of file the probe recognised. The scene is not built from the tree
// yet: the load answers with the reader's result.
#include "USDIO.h"

#include "ycore/Result.h"

#include <stdlib.h>

int32_t _USD_SceneLoad(Y3dIOFile *context, void *sceneInOut)
{
  if (!context || !context->File)
    return YRES_CANNOT_READ_SOURCE;
  if (context->Reserved == USD_FILE_CRATE)
    return _USD_CrateLoad(context, sceneInOut);
  if (context->Reserved != USD_FILE_TEXT)
    return 0;
  char *text = nullptr;
  int64_t size = 0;
  if (const int32_t read = _USD_FileLoad(context->File, &text, &size))
    return read;
  YJsDoc *doc = YJsDoc_New(nullptr);
  int32_t result = YRES_NO_MEMORY;
  if (doc)
    result = _USDA_LoadFromMemory(text, size, doc, _USD_Strings, nullptr);
  free(text);
  YJsDoc_Free(doc);
  return result;
}
