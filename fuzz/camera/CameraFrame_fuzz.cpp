// Fuzzes the camera's frame processor with raw frames as drivers hand them
// in: any samples, sizes, pixel formats, methods, targets, dark frames,
// tone tables and saturation, on the worker pool and in the calling thread.
// The first eight bytes choose the set-up, the rest are the samples.
#include "camera/FakeDevice.h"

#include "ycamera/Camera.h"
#include "yimage/Copy.h"
#include "yimage/PixelBuffer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

struct _Rig {
  YpCamera *Camera;
  YpCameraInterface *Device;
};

_Rig _MakeRig()
{
  YpCameraInterfaceClass t = fakedevice::Template("Fuzz");
  YpCameraInterface *d = fakedevice::AddDevice(YpCameraInterface_ClassRegister(&t), {"fuzz0"});
  auto *c = (YpCamera *)YObject_New(&YpCamera_class);
  YpCamera_SetDeviceByPath(c, "fuzz0");
  fakedevice::Tables(
      c->ToneMapper, 3, [](int, int i) { return i * 7; }, [](int, int i) { return 255 - i; });
  return {c, d};
}

// The targets: RGB16, RGBX8, GRAY16 (and GRAY f32, which is not filled).
const int32_t _Targets[4][3] = {{YpPIXEL_RGB, 3, 5}, {YpPIXEL_RGB, 4, 3}, {YpPIXEL_GRAY, 1, 5},
                                {YpPIXEL_GRAY, 1, 11}};
const int32_t _Formats[4] = {21, 26, 32, 37};

void _SetTarget(YpImage *image, int64_t w, int64_t h, const int32_t *form)
{
  YpImage_FreePixelBuffers(image);
  int e = 0;
  YpImage_PixelBufferByFormat(image, form[0], form[1], form[2], 1, &e);
  image->Width = image->Height = 0;
  YpImage_Resize(image, w, h, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  // The processor talks on stdout: keep the fuzzer's output quiet.
  static FILE *quiet = freopen("/dev/null", "w", stdout);
  (void)quiet;
  static _Rig rig = _MakeRig();
  if (size < 8)
    return 0;
  const int64_t w = 2 * (1 + data[0] % 24), h = 2 * (1 + data[1] % 40);
  const int32_t method = data[2] % 9;
  const int32_t *target = _Targets[data[3] % 4];
  const uint8_t options = data[4];
  const int32_t format = _Formats[data[5] % 4];
  YpCamera *c = rig.Camera;
  YpCameraInterface *d = rig.Device;
  d->ActiveSettings.Width = w;
  d->ActiveSettings.Height = h;
  d->ActiveSettings.PixelFormat = format;
  d->ActiveSettings.SamplesHighAligned = options & 1;
  d->FilterArrayType = 6;
  d->DemosaicMethod = method;
  c->ThreadedProcessing = (options >> 1) & 1;
  c->ToneMapper.Saturation = (float)(int8_t)data[6] / 32.0f;
  c->ToneMapper.NumOfChannelMaps = (options >> 2) & 1 ? 2 : 3;

  // The samples, 16-bit for 16-bit targets and 8-bit for RGBX8.
  const size_t sampleBytes = target[2] == 3 ? 1 : 2;
  std::vector<uint8_t> frame((size_t)(w * h) * sampleBytes);
  memcpy(frame.data(), data + 8, std::min(frame.size(), size - 8));

  // A dark frame of the active size.
  YpImage *dark = nullptr;
  if (options & 8) {
    dark = YpImage_New(w, h, YpPIXEL_GRAY, 1, 5, 1);
    dark->Header.RefCnt++;
    int e = 0;
    uint16_t *p = (uint16_t *)YpImage_PixelBufferByFormat(dark, YpPIXEL_GRAY, 1, 5, 0, &e)->Data;
    for (int64_t i = 0; i < w * h; i++)
      p[i] = (uint16_t)(data[7] * (i % 5));
  }
  c->DarkFrame = dark;
  c->DarkFrameSubtraction = dark != nullptr;

  for (YpImage *image : c->Images)
    _SetTarget(image, w, h, target);
  YpCamera_ImageProcess(c, frame.data(), w, h, 6, format, method, c->Images[0], 0);
  // Workers left running between inputs hold buffers the leak checks that
  // run during fuzzing take for leaks: every input ends with them stopped.
  YpCamera_ImageProcessingThreadsStop(c);

  c->DarkFrame = nullptr;
  c->DarkFrameSubtraction = 0;
  if (dark)
    _Y_Delete(&dark->Header);
  c->ToneMapper.NumOfChannelMaps = 3;
  return 0;
}
