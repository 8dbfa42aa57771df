// The whole USD load of the scene module on fuzz input: the bytes as an open
// file of the kind the probe recognised, loaded into a new scene that is
// then freed.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "USDIO.h"
#include "y3d/Scene.h"

inline void UsdLoad_Run(const uint8_t *data, size_t size, uint8_t kind)
{
  if (size == 0)
    return;
  FILE *file = fmemopen((void *)data, size, "rb");
  if (!file)
    return;
  Y3dIOFile context = {};
  context.File = file;
  context.Reserved = kind;
  Y3dScene *scene = nullptr;
  _USD_SceneLoad(&context, &scene);
  Y3dScene_Free(scene);
  fclose(file);
}
