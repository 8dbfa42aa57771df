// Native hierarchy files read chunk by chunk: the dictionary, the objects
// and the node hierarchies with their transforms and components, then the
// loader frees what nobody took.
#include "NativeIO.h"

#include <stdint.h>
#include <string.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  YResContext context;
  YResContext_Init(&context);
  context.Flags = YRESCONTEXT_SCENE;
  Y3dLoader loader{};
  if (_ObjectsFileLoad(data, (int64_t)size, &context, &loader) == 0)
    _ChunksScan(data, (int64_t)size, [&](NChunk &chunk) {
      return memcmp(chunk.ID, _NodesChunkID, 4) == 0 ? _NodesLoad(&context, &loader, chunk.Payload)
                                                     : 0;
    });
  _3DLoader_FreeContents(&loader);
  YResContext_FreeContents(&context);
  return 0;
}
