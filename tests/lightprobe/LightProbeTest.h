// Light probes for the tests: a component made as the scene makes one, small
// images, the SciPy reference values and hooks that record what the
// computation shows.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "LightProbe.h"
#include "y3d/Camera.h"
#include "ycore/Resource.h"
#include "yimage/PixelBuffer.h"

namespace lightprobe_test {

// A component with its defaults, released with its contents.
struct Probe {
  LightProbeInfo *lp;

  Probe() : lp((LightProbeInfo *)calloc(1, sizeof(LightProbeInfo)))
  {
    lp->Component.Header.RefCnt = 1;
    _LightProbe_Init(nullptr, &lp->Component);
  }
  ~Probe()
  {
    _LightProbe_Free(nullptr, &lp->Component);
    free(lp);
  }
  LightProbeInfo *operator->() const { return lp; }
};

// A float RGB image whose pixel (r, c) is colour(r, c).
inline YpImage *FloatImage(int64_t W, int64_t H,
                           const std::function<void(int64_t, int64_t, float *)> &colour)
{
  YpImage *image = YpImage_New(W, H, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 1);
  image->Header.RefCnt++;
  float *p = (float *)image->PixelBuffers[0]->Data;
  for (int64_t r = 0; r < H; r++)
    for (int64_t c = 0; c < W; c++)
      colour(r, c, p + (r * W + c) * 3);
  return image;
}
inline YpImage *ConstantImage(int64_t W, int64_t H, float red, float green, float blue)
{
  return FloatImage(W, H, [=](int64_t, int64_t, float *p) {
    p[0] = red;
    p[1] = green;
    p[2] = blue;
  });
}

inline const float *RGB(YpImage *image)
{
  YpPixelBuffer *b = YpImage_PixelBufferByFormat(image, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 0,
                                                 nullptr);
  return b ? (const float *)b->Data : nullptr;
}

// Gives the probe an input image as both its SH and SG input.
inline void SetInput(LightProbeInfo *lp, YpImage *image)
{
  lp->IBLImage = image;
  image->Header.RefCnt++;
  lp->SH.SHImage = image;
  image->Header.RefCnt++;
  lp->SG.SGImage = image;
  image->Header.RefCnt++;
  _Y_Delete(&image->Header);
}

// What the computation showed through the hooks; OnSync runs inside every
// sync, as panel callbacks do.
struct Hooks {
  std::vector<float> Fractions;
  std::vector<bool> Stoppable;
  std::vector<std::string> Messages;
  void (*Stop)(void *) = nullptr;  // the last Stop button's callback and data
  void *StopData = nullptr;
  int Syncs = 0, Swatches = 0;
  std::function<void()> OnSync;

  Hooks()
  {
    Current() = this;
    _LightProbe_Hooks.ProgressSet = [](void (*stop)(void *), void *data, float fraction) {
      Current()->Fractions.push_back(fraction);
      Current()->Stoppable.push_back(stop != nullptr);
      Current()->Stop = stop;
      Current()->StopData = data;
    };
    _LightProbe_Hooks.ProgressMessage = [](const char *m) { Current()->Messages.push_back(m); };
    _LightProbe_Hooks.Sync = []() -> int32_t {
      Current()->Syncs++;
      if (Current()->OnSync)
        Current()->OnSync();
      return 0;
    };
    _LightProbe_Hooks.SwatchUpdate = [](void *, YpImage *, int64_t, int64_t) {
      Current()->Swatches++;
    };
  }
  ~Hooks()
  {
    _LightProbe_Hooks = {};
    Current() = nullptr;
  }
  static Hooks *&Current()
  {
    static Hooks *current = nullptr;
    return current;
  }
};

// Plug-in settings of a test: a small map grid and reconstruction size.
struct SmallGrid {
  int32_t x = _SH_MapSizeX, y = _SH_MapSizeY, sx = _ImageSampleSizeX, sy = _ImageSampleSizeY;
  uint8_t use = _SH_MapUse;
  SmallGrid(int32_t W, int32_t H, bool useMap = true)
  {
    _SHMap_Free();
    _SH_MapSizeX = _ImageSampleSizeX = W;
    _SH_MapSizeY = _ImageSampleSizeY = H;
    _SH_MapUse = useMap;
  }
  ~SmallGrid()
  {
    _SHMap_Free();
    _SH_MapSizeX = x;
    _SH_MapSizeY = y;
    _ImageSampleSizeX = sx;
    _ImageSampleSizeY = sy;
    _SH_MapUse = use;
  }
};

// What code prints on standard output.
inline std::string Printed(const std::function<void()> &run)
{
  testing::internal::CaptureStdout();
  run();
  return testing::internal::GetCapturedStdout();
}

} // namespace lightprobe_test
