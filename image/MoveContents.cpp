// Moving the size, pixel buffers, palette and components of one image
// record into another.
#include "yimage/PixelLookup.h"
#include "ImageInternal.h"

#include <stdlib.h>

// What to held before is released, unless it is the very array that it takes
// from from (a second move of the same contents).
void YpImage_MoveContents(YpImage *from, YpImage *to)
{
  if (!from || !to || from == to)
    return;
  if (to->Palette != from->Palette)
    free(to->Palette);
  to->Palette = from->Palette;
  to->NumOfPaletteColors = from->NumOfPaletteColors;

  to->Width = from->Width;
  to->Height = from->Height;

  if (to->PixelBuffers != from->PixelBuffers)
    YpImage_FreePixelBuffers(to);
  to->PixelBuffers = from->PixelBuffers;
  to->PixelBuffers_Count = from->PixelBuffers_Count;
  to->PixelBuffers_CountAllocated = from->PixelBuffers_CountAllocated;

  if (to->Components != from->Components)
    _YpImage_FreeComponents(to);
  to->Components = from->Components;
  to->Components_Count = from->Components_Count;
}
