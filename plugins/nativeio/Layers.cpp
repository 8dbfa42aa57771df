// The layers chunk (LYRS) of scene files: the application's layer names and
// the current layer. A scene without the chunk keeps the layers it had.
#include "NativeIO.h"

#include "y3d/Basics.h"
#include "ycore/Result.h"

#include <stdlib.h>

// Converts the global layer list to a chunk payload and back. Loading has two steps with NLayers
// in between: _LayersRead parses into it, and _LayersApply then hands its names to the globals,
// while _LayersLoad runs both at once.
void _LayersSave(NWriter *out)
{
  if (Y3d_Layers_Count <= 0)
    return;
  out->U16(0);
  out->U16((uint16_t)Y3d_Layers_Count);
  out->U16((uint16_t)Y3d_CurrentLayerIndex);
  for (int64_t i = 0; i < (int64_t)(uint16_t)Y3d_Layers_Count; i++)
    out->Text(Y3d_Layers ? Y3d_Layers[i] : nullptr);
}

NLayers::~NLayers() { Y3dLayers_Free(&Names, &Count); }

int _LayersRead(NCursor payload, NLayers *layers)
{
  NCursor &c = payload;
  Y3dLayers_Free(&layers->Names, &layers->Count);
  // Set before parsing, so a chunk that breaks off early still replaces the layers when applied;
  // SetCurrent stays false then and the current index is kept.
  layers->Read = true;
  layers->SetCurrent = false;
  c.U16();
  int16_t count = (int16_t)c.U16();
  const int16_t current = (int16_t)c.U16();
  if (c.Bad)
    return YRES_CORRUPT_DATA;
  if (count < 0)
    count = 0;
  if (!c.Fits(count, 1))
    return YRES_CORRUPT_DATA;
  // The extra slot keeps the request above zero bytes when count is 0, and calloc leaves names
  // that are not reached null.
  char **names = (char **)calloc((size_t)count + 1, sizeof *names);
  if (!names)
    return 0;
  for (int16_t i = 0; i < count; i++) {
    const char *name = c.Text();
    if (!name)
      break;
    names[i] = *name ? strdup(name) : nullptr;
  }
  layers->Names = names;
  layers->Count = count;
  layers->SetCurrent = true;
  layers->Current = current;
  return c.Bad ? YRES_CORRUPT_DATA : 0;
}

void _LayersApply(NLayers *layers)
{
  if (!layers->Read)
    return;
  Y3dLayers_Free(&Y3d_Layers, &Y3d_Layers_Count);
  Y3d_Layers = layers->Names;
  Y3d_Layers_Count = layers->Count;
  if (layers->SetCurrent)
    Y3d_CurrentLayerIndex = layers->Current;
  // The globals own the names now; clearing them here keeps the destructor from freeing them.
  layers->Names = nullptr;
  layers->Count = 0;
  layers->Read = false;
}

int _LayersLoad(NCursor payload)
{
  NLayers layers;
  const int rc = _LayersRead(payload, &layers);
  _LayersApply(&layers);
  return rc;
}
