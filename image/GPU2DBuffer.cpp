// The record of a GPU 2D buffer, which the display layer allocates and counts.
#include "yimage/PixelLookup.h"

// The render buffer name is the caller's to set.
void YpGPU2DBuffer_Init(const char *api, YpGPU2DBuffer *buffer)
{
  if (!buffer)
    return;
  buffer->RefCount = 0;
  buffer->API = api;
  buffer->Width = 0;
  buffer->Height = 0;
}
