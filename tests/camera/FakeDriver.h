// A camera driver as the tests see one: a camera-interface class with
// devices, Connect and Disconnect slots that record their calls, and a
// camera bound to a device with a size, a format and images to process into.
#ifndef TESTS_CAMERA_FAKEDRIVER_H
#define TESTS_CAMERA_FAKEDRIVER_H

#include "FakeDevice.h"

#include "ycamera/Camera.h"
#include "yimage/Copy.h"
#include "yimage/PixelBuffer.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace fakedriver {

// Calls of the slots: the camera and the first int argument (-1 when the
// argument list is null).
struct Call {
  YpCamera *Camera;
  int Argument;
};
inline std::vector<Call> Connects, Disconnects;

inline int32_t Connect(YpCamera *camera, va_list *args)
{
  Connects.push_back({camera, args ? va_arg(*args, int) : -1});
  return 7;
}

inline int32_t Disconnect(YpCamera *camera, va_list *args)
{
  Disconnects.push_back({camera, args ? va_arg(*args, int) : -1});
  return 0;
}

inline void Marker() {}

// The driver's template of its class.
inline YpCameraInterfaceClass Template(const char *name, uint16_t flags = 0)
{
  YpCameraInterfaceClass t = fakedevice::Template(name);
  t.ClassSlot = Marker;
  t.Connect = Connect;
  t.Disconnect = Disconnect;
  for (YpCameraDriverFunc &slot : t.DriverSlots)
    slot = Marker;
  t.Flags = flags;
  return t;
}

using fakedevice::AddDevice;

// One format with the given resolutions.
inline void AddFormat(YpCameraInterface *d, int32_t format, std::vector<std::pair<int, int>> sizes)
{
  d->Formats = (YpCameraFormat *)realloc(d->Formats, (d->NumOfFormats + 1) * sizeof(YpCameraFormat));
  YpCameraFormat &f = d->Formats[d->NumOfFormats++];
  f.PixelFormat = format;
  f.Resolutions_Count = (int64_t)sizes.size();
  f.Resolutions = (YpResolution *)calloc(sizes.size(), sizeof(YpResolution));
  for (size_t i = 0; i < sizes.size(); i++) {
    f.Resolutions[i].Width = sizes[i].first;
    f.Resolutions[i].Height = sizes[i].second;
  }
}

// Buffers of a form and of the frame's size in both images of a camera.
inline void Targets(YpCamera *c, int64_t w, int64_t h, int32_t type, int32_t channels,
                    int32_t component)
{
  for (YpImage *image : c->Images) {
    int e = 0;
    ASSERT_TRUE(YpImage_PixelBufferByFormat(image, type, channels, component, 1, &e));
    ASSERT_GE(YpImage_Resize(image, w, h, 1), -71);
  }
}

// The tone mapper with n channel maps with identity tables (16-bit and
// 8-bit as asked), marked as built.
inline void Tables(YpToneMapper &t, int n, bool with16, bool with8)
{
  fakedevice::Tables(t, n, fakedevice::Identity, fakedevice::Identity, with16, with8);
}

// The pixel (x, y) of the front image's buffer of that form.
inline const uint16_t *Rgb16(YpCamera *c, int64_t x, int64_t y)
{
  int e = 0;
  YpPixelBuffer *b =
      YpImage_PixelBufferByFormat(c->Images[c->CurrentImage], YpPIXEL_RGB, 3, 5, 0, &e);
  return (const uint16_t *)(b->Data + y * b->BytesPerRow) + 3 * x;
}
inline const uint8_t *Rgbx8(YpCamera *c, int64_t x, int64_t y)
{
  int e = 0;
  YpPixelBuffer *b =
      YpImage_PixelBufferByFormat(c->Images[c->CurrentImage], YpPIXEL_RGB, 4, 3, 0, &e);
  return b->Data + y * b->BytesPerRow + 4 * x;
}

// A G B / R G mosaic of w x h samples from the colour of each site.
template <typename S = uint16_t>
std::vector<S> Mosaic(int64_t w, int64_t h, int r, int g, int b)
{
  std::vector<S> m((size_t)(w * h));
  for (int64_t y = 0; y < h; y++)
    for (int64_t x = 0; x < w; x++)
      m[(size_t)(y * w + x)] = (S)(((x ^ y) & 1) == 0 ? g : (y & 1) ? r : b);
  return m;
}

// Every test starts with empty registries and ends freeing them.
class DriverTest : public testing::Test {
protected:
  void SetUp() override
  {
    Connects.clear();
    Disconnects.clear();
  }
  void TearDown() override
  {
    testing::internal::CaptureStdout();
    YpCameraInterface_ClassesFree();
    testing::internal::GetCapturedStdout();
  }
};

// A registered driver with one device at "/dev/fake0" and a camera bound to
// it, streaming frames of width x height.
class CameraTest : public DriverTest {
protected:
  YpCameraInterfaceClass *cls = nullptr;
  YpCameraInterface *device = nullptr;
  YpCamera *camera = nullptr;

  void SetUp() override
  {
    DriverTest::SetUp();
    YpCameraInterfaceClass t = Template("Fake");
    cls = YpCameraInterface_ClassRegister(&t);
    ASSERT_TRUE(cls);
    device = AddDevice(cls, {"/dev/fake0"});
    camera = (YpCamera *)YObject_New(&YpCamera_class);
    ASSERT_TRUE(camera);
    ASSERT_EQ(YpCamera_SetDeviceByPath(camera, "/dev/fake0"), 0);
  }
  void TearDown() override
  {
    testing::internal::CaptureStdout();
    if (camera)
      _Y_Delete(&camera->Header);
    testing::internal::GetCapturedStdout();
    DriverTest::TearDown();
  }

  // Frames of this size and format, processed with this method.
  void Stream(int64_t width, int64_t height, int32_t format, int32_t method)
  {
    device->ActiveSettings.Width = width;
    device->ActiveSettings.Height = height;
    device->ActiveSettings.PixelFormat = format;
    device->FilterArrayType = 6;
    device->DemosaicMethod = method;
    device->State = YpCAMERA_STATE_STREAMING;
  }
};

} // namespace fakedriver

#endif
