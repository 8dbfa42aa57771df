// The frame processor: the worker pool, bands, the time-out and the flip.
#include "FakeDriver.h"

#include "ycore/SysInfo.h"

#include <gmock/gmock.h>

namespace frameprocess_test {

using namespace fakedriver;
using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

enum { U16 = 5, RAW16 = 37 };

class FrameTest : public CameraTest {
protected:
  void SetUp() override
  {
    CameraTest::SetUp();
    Tables(camera->ToneMapper, 3, true, false);
    device->ActiveSettings.SamplesHighAligned = 1;
  }
  int32_t Process(const std::vector<uint16_t> &frame, int64_t w, int64_t h, uint16_t flags = 0,
                  std::string *out = nullptr)
  {
    CaptureStdout();
    const int32_t r = YpCamera_ImageProcess(camera, frame.data(), w, h, 6, RAW16, 2, nullptr, flags);
    const std::string text = GetCapturedStdout();
    if (out)
      *out = text;
    return r;
  }
};

TEST_F(FrameTest, BandsOfEveryHeightFinishAndFlip)
{
  // 480 rows are 15 bands; 40 and 2 rows end in a short band. Each new
  // size restarts the pool.
  for (int64_t h : {480, 40, 2}) {
    Stream(8, h, RAW16, 2);
    Targets(camera, 8, h, YpPIXEL_RGB, 3, U16);
    const int32_t before = camera->CurrentImage;
    ASSERT_EQ(Process(Mosaic(8, h, 30, 20, 10), 8, h), 0) << h;
    EXPECT_EQ(camera->CurrentImage, before ^ 1);
    EXPECT_EQ(camera->NextBand, -1);
    EXPECT_EQ(camera->ProcessedPixels, 8 * h);
    const uint16_t *last = Rgb16(camera, 7, h - 1);
    EXPECT_EQ(last[0], 30);
    EXPECT_EQ(last[1], 20);
    EXPECT_EQ(last[2], 10);
  }
}

TEST_F(FrameTest, PoolSizeAndTimingLine)
{
  Stream(4, 32, RAW16, 2);
  device->State = 0; // no camera streaming counts as one
  Targets(camera, 4, 32, YpPIXEL_RGB, 3, U16);
  std::string out;
  ASSERT_EQ(Process(Mosaic(4, 32, 1, 2, 3), 4, 32, 4, &out), 0);
  int64_t cpus = 1;
  Y_GetCPUInfo(nullptr, nullptr, &cpus);
  const int64_t threads = cpus - 2 < 5 ? 4 : cpus - 2;
  EXPECT_THAT(out, HasSubstr("LNumOfThreads\x1b[m " + std::to_string(threads) + "\n"));
  EXPECT_EQ(camera->ProcessingThreads.Threads_Count, threads);
  EXPECT_THAT(out, HasSubstr("Image processing threads took"));
  // The pool runs on: no new count, and without the flag no timing line.
  ASSERT_EQ(Process(Mosaic(4, 32, 1, 2, 3), 4, 32, 0x3, &out), 0);
  EXPECT_EQ(out, "");
  CaptureStdout();
  YpCamera_ImageProcessingThreadsStop(camera);
  GetCapturedStdout();
  EXPECT_EQ(camera->ProcessingThreadsStarted, 0);
}

TEST_F(FrameTest, FrameNumbersRiseWithTheDevice)
{
  Stream(4, 4, RAW16, 2);
  Targets(camera, 4, 4, YpPIXEL_RGB, 3, U16);
  device->FrameCounter = 9;
  ASSERT_EQ(Process(Mosaic(4, 4, 1, 2, 3), 4, 4), 0);
  EXPECT_EQ(camera->LastFrameNumber, 9);
  EXPECT_EQ(camera->LastFrameNumber2, 9);
  camera->LastFrameNumber = 20;
  ASSERT_EQ(Process(Mosaic(4, 4, 1, 2, 3), 4, 4), 0);
  EXPECT_EQ(camera->LastFrameNumber, 20);
  EXPECT_EQ(camera->LastFrameNumber2, 9);
}

TEST_F(FrameTest, OnlyTargetsOfTheFrameSizeAreWritten)
{
  Stream(4, 4, RAW16, 2);
  Targets(camera, 8, 8, YpPIXEL_RGB, 3, U16);
  ASSERT_EQ(Process(Mosaic(4, 4, 1, 2, 3), 4, 4), 0);
  EXPECT_EQ(Rgb16(camera, 0, 0)[0], 0);
  // The initial method writes nothing, and every band still counts.
  Stream(8, 8, RAW16, 7);
  ASSERT_EQ(Process(Mosaic(8, 8, 1, 2, 3), 8, 8), 0);
  EXPECT_EQ(Rgb16(camera, 0, 0)[0], 0);
}

TEST_F(FrameTest, UnsupportedLayoutsFail)
{
  Stream(4, 4, RAW16, 2);
  Targets(camera, 4, 4, YpPIXEL_RGB, 3, U16);
  // The calling thread takes only type 6.
  camera->ThreadedProcessing = 0;
  CaptureStdout();
  EXPECT_EQ(YpCamera_ImageProcess(camera, Mosaic(4, 4, 1, 2, 3).data(), 4, 4, 5, RAW16, 2,
                                  camera->Images[0], 0), -13);
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("Unsupported filter array type 5"));
  EXPECT_EQ(camera->CurrentImage, 1);
  // The workers find type 1 on the device: the frame times out and the pool stops.
  camera->ThreadedProcessing = 1;
  device->FilterArrayType = 1;
  std::string out;
  EXPECT_EQ(Process(Mosaic(4, 4, 1, 2, 3), 4, 4, 0, &out), -77);
  EXPECT_THAT(out, HasSubstr("Unsupported filter array type 1"));
  EXPECT_THAT(out, HasSubstr("TIMEOUT"));
  EXPECT_EQ(camera->ProcessingThreadsStarted, 0);
  EXPECT_EQ(camera->CurrentImage, 1);
}

TEST_F(FrameTest, FreeingACameraStopsItsWorkers)
{
  Stream(8, 64, RAW16, 3);
  Targets(camera, 8, 64, YpPIXEL_RGB, 3, U16);
  ASSERT_EQ(Process(Mosaic(8, 64, 1, 2, 3), 8, 64), 0);
  ASSERT_EQ(camera->ProcessingThreadsStarted, 1);
  _Y_Delete(&camera->Header);
  camera = nullptr;
}

} // namespace frameprocess_test
