// 2048 x 1536 RAW12 frames to RGB16 through the camera's frame processor,
// per demosaic method, on its worker pool and in the calling thread, with
// OpenCV's Bayer conversions (bilinear, VNG and edge-aware) of the same frame
// in the same run.
#include "camera/FakeDevice.h"

#include "ycamera/Camera.h"
#include "yimage/Copy.h"
#include "yimage/PixelBuffer.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <stdlib.h>

#include <vector>

namespace {

enum { W = 2048, H = 1536, RAW12 = 32 };

// A frame of 12-bit samples: smooth colour ramps with some noise, in the
// G B / R G layout.
const std::vector<uint16_t> &_Frame()
{
  static const std::vector<uint16_t> frame = [] {
    std::vector<uint16_t> f((size_t)W * H);
    uint32_t state = 1;
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) {
        state = state * 1664525u + 1013904223u;
        const int site = ((x ^ y) & 1) == 0 ? 0 : (y & 1) ? 1 : 2;
        const int base = site == 0 ? 4 * x / 3 : site == 1 ? 2 * y : (x + y) / 2;
        f[(size_t)y * W + x] = (uint16_t)std::min(4095, base + (int)(state >> 26));
      }
    return f;
  }();
  return frame;
}

// One driver, one device and one camera with RGB16 images and identity
// tone tables: the high-aligned path that drivers of 12-bit sensors take.
struct _Rig {
  YpCamera *Camera;
  YpCameraInterface *Device;

  _Rig()
  {
    YpCameraInterfaceClass t = fakedevice::Template("Bench");
    Device = fakedevice::AddDevice(YpCameraInterface_ClassRegister(&t), {"bench0"});
    Device->ActiveSettings.Width = W;
    Device->ActiveSettings.Height = H;
    Device->ActiveSettings.PixelFormat = RAW12;
    Device->ActiveSettings.SamplesHighAligned = 1;
    Device->FilterArrayType = 6;
    Device->State = 5;
    Camera = (YpCamera *)YObject_New(&YpCamera_class);
    YpCamera_SetDeviceByPath(Camera, "bench0");
    for (YpImage *image : Camera->Images) {
      int e = 0;
      YpImage_PixelBufferByFormat(image, YpPIXEL_RGB, 3, 5, 1, &e);
      YpImage_Resize(image, W, H, 1);
    }
    fakedevice::Tables(Camera->ToneMapper, 3, fakedevice::Identity, fakedevice::Identity);
  }
};

_Rig &_TheRig()
{
  static _Rig rig;
  return rig;
}

void BM_WorkerPool(benchmark::State &state)
{
  _Rig &rig = _TheRig();
  const int method = (int)state.range(0);
  rig.Device->DemosaicMethod = method;
  const std::vector<uint16_t> &frame = _Frame();
  for (auto _ : state)
    if (YpCamera_ImageProcess(rig.Camera, frame.data(), W, H, 6, RAW12, method, nullptr, 0) != 0)
      state.SkipWithError("frame not processed");
  state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_WorkerPool)->DenseRange(1, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CallingThread(benchmark::State &state)
{
  _Rig &rig = _TheRig();
  const int method = (int)state.range(0);
  rig.Camera->ThreadedProcessing = 0;
  YpImage *target = rig.Camera->Images[0];
  const std::vector<uint16_t> &frame = _Frame();
  for (auto _ : state)
    YpCamera_ImageProcess(rig.Camera, frame.data(), W, H, 6, RAW12, method, target, 0);
  rig.Camera->ThreadedProcessing = 1;
  state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_CallingThread)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

// OpenCV's names count the layout from the second row: G B / R G is "GR".
void BM_OpenCV(benchmark::State &state, int code, bool eightBit)
{
  cv::Mat raw(H, W, CV_16UC1, (void *)_Frame().data()), source, rgb;
  if (eightBit)
    raw.convertTo(source, CV_8U, 1.0 / 16);
  else
    source = raw;
  for (auto _ : state) {
    cv::cvtColor(source, rgb, code);
    benchmark::DoNotOptimize(rgb.data);
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK_CAPTURE(BM_OpenCV, bilinear, cv::COLOR_BayerGR2RGB, false)->Unit(benchmark::kMillisecond)->UseRealTime();
// OpenCV's VNG takes 8-bit samples only.
BENCHMARK_CAPTURE(BM_OpenCV, vng_8bit, cv::COLOR_BayerGR2RGB_VNG, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenCV, edge_aware, cv::COLOR_BayerGR2RGB_EA, false)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
