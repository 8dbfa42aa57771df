// Native scene files of objects: the chunk scan, the class dictionary, the
// objects with their geometry payloads and components, and the reference
// table with its proxies.
#include "NativeIO.h"

#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  YResContext context;
  YResContext_Init(&context);
  context.Flags = YRESCONTEXT_SCENE;
  Y3dLoader loader{};
  _ObjectsFileLoad(data, (int64_t)size, &context, &loader);
  _3DLoader_FreeContents(&loader);
  YResContext_FreeContents(&context);
  return 0;
}
