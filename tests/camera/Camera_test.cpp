// The camera object: its initial state, binding to a device, connection,
// the current resolution and stopping the threads.
#include "FakeDriver.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace camera_test {

using namespace fakedriver;
using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST_F(DriverTest, NewCameraState)
{
  YpCamera *c = (YpCamera *)YObject_New(&YpCamera_class);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->CurrentImage, 1);
  // Both pictures exist from the start but are empty, and they must be two separate objects.
  for (YpImage *image : c->Images) {
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width, 0);
    EXPECT_EQ(image->PixelBuffers_Count, 0);
  }
  EXPECT_NE(c->Images[0], c->Images[1]);
  EXPECT_EQ(c->Interface, nullptr);
  EXPECT_EQ(c->NextBand, 0);
  EXPECT_EQ(c->ThreadedProcessing, 1);
  EXPECT_EQ(c->LastFrameNumber, -1);
  EXPECT_EQ(c->DriverCode, 13);
  EXPECT_EQ(c->DriverInterval, 10000);
  // The mask compares the low five bits only: bits 0 and 4 are set, 1 to 3 clear. Higher bits may
  // have any value here.
  EXPECT_EQ(c->DriverFlags & 0x1f, 0x11);
  EXPECT_EQ(c->Status.Code, 255);
  EXPECT_EQ(c->Status.Index, -1);
  EXPECT_EQ(c->PreviousStatus.Level, -1.0f);
  EXPECT_EQ(c->Settings.Exposure, 10000);
  EXPECT_EQ(c->Settings.DriverFlag, 1);
  EXPECT_EQ(c->ProcessingThreads.ThreadStructSize, 64);
  EXPECT_EQ(c->ToneMapper.Saturation, 1.0f);
  _Y_Delete(&c->Header);
}

TEST_F(DriverTest, BindingByPath)
{
  YpCameraInterfaceClass a = Template("First"), b = Template("Second");
  YpCameraInterfaceClass *first = YpCameraInterface_ClassRegister(&a);
  YpCameraInterfaceClass *second = YpCameraInterface_ClassRegister(&b);
  // The first device answers to two paths, and "shared" belongs to a device of each class, which
  // the cases below rely on.
  YpCameraInterface *one = AddDevice(first, {"/dev/x", "usb:1"});
  YpCameraInterface *two = AddDevice(first, {"usb:2", "shared"});
  YpCameraInterface *three = AddDevice(second, {"shared"});
  (void)three;
  YpCamera *c = (YpCamera *)YObject_New(&YpCamera_class);

  EXPECT_EQ(YpCamera_SetDeviceByPath(c, "usb:9"), -40);
  EXPECT_EQ(YpCamera_SetDeviceByPath(c, "usb:1"), 0);
  EXPECT_EQ(c->Interface, one);
  // One reference is held by the class, the other by the camera.
  EXPECT_EQ(one->Header.RefCnt, 2);
  // Another path of the device already bound is refused, and the count stays at 2 rather than
  // growing with each attempt.
  EXPECT_EQ(YpCamera_SetDeviceByPath(c, "/dev/x"), -71);
  EXPECT_EQ(one->Header.RefCnt, 2);
  // A path of two devices binds the earlier one; the previous device is released.
  EXPECT_EQ(YpCamera_SetDeviceByPath(c, "shared"), 0);
  EXPECT_EQ(c->Interface, two);
  EXPECT_EQ(one->Header.RefCnt, 1);
  // Binding alone, even when it changes the device, never connects.
  EXPECT_TRUE(Connects.empty());

  // A device dropped from its class lives on while the camera holds it, and
  // freeing the camera disconnects it once.
  CaptureStdout();
  // The class gives up its references, so the camera's is the only one left on the second device.
  YpCameraInterfaceClass_DevicesFree(first);
  GetCapturedStdout();
  EXPECT_EQ(two->Header.RefCnt, 1);
  _Y_Delete(&c->Header);
  ASSERT_EQ(Disconnects.size(), 1u);
  // The camera is freed by now: its address is only compared, not followed. The -1 is the argument
  // passed on when the disconnect comes from freeing.
  EXPECT_EQ(Disconnects[0].Camera, c);
  EXPECT_EQ(Disconnects[0].Argument, -1);
}

TEST_F(CameraTest, ConnectPassesItsArgumentsOn)
{
  EXPECT_EQ(YpCamera_Connect(camera, 42), 7);
  EXPECT_EQ(YpCamera_Disconnect(camera, 5), 0);
  ASSERT_EQ(Connects.size(), 1u);
  EXPECT_EQ(Connects[0].Camera, camera);
  EXPECT_EQ(Connects[0].Argument, 42);
  ASSERT_EQ(Disconnects.size(), 1u);
  EXPECT_EQ(Disconnects[0].Argument, 5);

  YpCamera *unbound = (YpCamera *)YObject_New(&YpCamera_class);
  // Without a device, connecting and disconnecting fail with different codes, so a caller can tell
  // which one was tried.
  EXPECT_EQ(YpCamera_Connect(unbound, 1), -201);
  EXPECT_EQ(YpCamera_Disconnect(unbound, 1), -202);
  _Y_Delete(&unbound->Header);

  CaptureStdout();
  // The camera stays bound to its device, but with the class deactivated both calls give -126
  // instead of reaching the driver.
  YpCameraInterface_ClassDeactivate(cls);
  GetCapturedStdout();
  EXPECT_EQ(YpCamera_Connect(camera, 1), -126);
  EXPECT_EQ(YpCamera_Disconnect(camera, 1), -126);
}

TEST_F(CameraTest, CurrentResolutionTakesBothRaw10Ids)
{
  // This format has the size 640 x 480 too and comes first in the list, so a search by size alone
  // would return the wrong entry.
  AddFormat(device, 37, {{640, 480}});
  AddFormat(device, 26, {{320, 240}});
  AddFormat(device, 27, {{640, 480}, {800, 600}});
  device->ActiveSettings.Width = 640;
  device->ActiveSettings.Height = 480;
  device->ActiveSettings.PixelFormat = 27;
  EXPECT_EQ(YpCamera_CurrentResolution(camera), &device->Formats[2].Resolutions[0]);
  // Id 26 lists only 320 x 240 itself, so 640 x 480 has to be found under 27. The next case goes
  // the other way.
  device->ActiveSettings.PixelFormat = 26;
  EXPECT_EQ(YpCamera_CurrentResolution(camera), &device->Formats[2].Resolutions[0]);
  device->ActiveSettings.Width = 320;
  device->ActiveSettings.Height = 240;
  device->ActiveSettings.PixelFormat = 27;
  EXPECT_EQ(YpCamera_CurrentResolution(camera), &device->Formats[1].Resolutions[0]);
  // The exchange holds for 26 and 27 only: format 37 has no 320 x 240 and must not borrow it from
  // them.
  device->ActiveSettings.PixelFormat = 37;
  EXPECT_EQ(YpCamera_CurrentResolution(camera), nullptr);
}

TEST(Resolution, SortsByPixelCount)
{
  YpResolution r[4] = {};
  const int sizes[4][2] = {{640, 480}, {320, 240}, {800, 600}, {200, 100}};
  for (int i = 0; i < 4; i++) {
    r[i].Width = sizes[i][0];
    r[i].Height = sizes[i][1];
  }
  // The products are 307200, 76800, 480000 and 20000, so the order by width below is also the
  // order by pixel count.
  qsort(r, 4, sizeof(YpResolution), _Yp_ResolutionCmp);
  EXPECT_EQ(r[0].Width, 200);
  EXPECT_EQ(r[1].Width, 320);
  EXPECT_EQ(r[2].Width, 640);
  EXPECT_EQ(r[3].Width, 800);
  YpResolution a = {}, b = {};
  // Both have 20000 pixels and compare equal: orientation does not count, and qsort may leave such
  // a pair in either order.
  a.Width = 100, a.Height = 200, b.Width = 200, b.Height = 100;
  EXPECT_EQ(_Yp_ResolutionCmp(&a, &b), 0);
}

// Stands in for a driver's capture thread. It ends only when the stop request is set, which it
// reads under the capture mutex.
void *Capture(void *arg)
{
  auto *d = (YpCameraInterface *)arg;
  for (;;) {
    pthread_mutex_lock(&d->CaptureMutex);
    const bool stop = d->CaptureThreadStopRequest;
    pthread_mutex_unlock(&d->CaptureMutex);
    if (stop)
      return nullptr;
    // Sleeps with the mutex released, so that the stopping side can take it to set the request.
    usleep(100);
  }
}

TEST_F(CameraTest, CaptureThreadStop)
{
  // Not running: nothing happens, whatever handle is stored.
  CaptureStdout();
  YpCamera_CaptureThreadStop(camera);
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(device->CaptureThreadStopRequest, 0);

  // This class flag is what makes the stop print its message, checked below.
  cls->Flags = YpCAMERA_INTERFACE_VERBOSE_STOP;
  YObject_SetName(&camera->Header, YStrDup("Cam"), 0);
  ASSERT_EQ(pthread_create(&device->CaptureThread, nullptr, Capture, device), 0);
  // Capture does not set this itself. Left at 0, the stop would do nothing, as in the first half,
  // and the thread would go on using the device.
  device->CaptureThreadRunning = 1;
  CaptureStdout();
  YpCamera_CaptureThreadStop(camera);
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("[Cam] \x1b[33mStopping acquisition thread"));
  EXPECT_EQ(device->CaptureThreadRunning, 0);
  // The request stays set after the stop; only the running flag is cleared.
  EXPECT_EQ(device->CaptureThreadStopRequest, 1);
}

} // namespace camera_test
