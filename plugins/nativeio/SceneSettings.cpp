// The "YLV1" block: scene settings, the render renderer set and the panels'
// windows, built in memory and applied only when the caller asks.
#include "NativeIO.h"

int64_t _RendererSetSave(YResContext *, Y3dRendererSet *, uint8_t **, int64_t *, int64_t position)
{
  return position;
}
int64_t _RendererSetLoad(YResContext *, Y3dRendererSet *, NCursor) { return 0; }
void _CustomChunkLoad(uint8_t, YResContext *, uint32_t, NCursor) {}
void _CustomChunkSave(YResContext *, Y3dSaver *, NWriter *) {}
