// Recording and calibration-frame names and the nearest master dark frame.
#include "FakeDriver.h"

#include "ycore/Plugin.h"
#include "yimage/ImageIO.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace calibration_test {

using namespace fakedriver;
namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The calibration directory is built once from HOME: every test of the
// program shares one home folder.
const std::string &Home()
{
  // The initialiser of a local static runs once per process, so later calls return the same path.
  // The process id in the name keeps two runs at the same time in separate folders.
  static const std::string home = [] {
    std::string dir = fs::temp_directory_path() / ("ycamera-home-" + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("HOME", dir.c_str(), 1);
    return dir;
  }();
  return home;
}

// A camera named "Cam A" on a RAW16 device of 4 x 2 pixels.
class CalibrationTest : public CameraTest {
protected:
  void SetUp() override
  {
    // HOME has to point at the test folder before the base set-up creates anything that may read
    // it.
    Home();
    CameraTest::SetUp();
    YObject_SetName(&camera->Header, YStrDup("Cam A"), 0);
    device->ActiveSettings.Width = 4;
    device->ActiveSettings.Height = 2;
    device->ActiveSettings.PixelFormat = 37;
    // These settings come back in the expected names: exposure 10000 as S000010000, gain 2.5 as
    // G002.5 and -10.4 degrees as T-10C.
    device->ActiveSettings.Exposure = 10000;
    device->ActiveSettings.Gain = 2.5f;
    device->SensorTemperature = -10.4f;
  }
  std::string Name(int32_t kind, const char *prefix, const char *tag, int64_t seq, int64_t frame,
                   const char *ext)
  {
    // The buffer starts with a known text, so a call that leaves it alone ("unchanged") can be
    // told from one that writes an empty name.
    char name[YpCAMERA_FILE_NAME_SIZE] = "unchanged";
    CaptureStdout();
    YpCamera_RecordingFileName(camera, kind, prefix, tag, seq, frame, ext, name);
    GetCapturedStdout();
    return name;
  }
};

TEST_F(CalibrationTest, TheFiveNameForms)
{
  // The space of "Cam A" becomes an underscore in the calibration folder, while recording names
  // keep it.
  const std::string dir = Home() + "/.ycam/Cam_A/";
  EXPECT_EQ(Name(1, "/rec/", "-x", 3, 12, ".tif"), "/rec/Cam A-003-x-0012.tif");
  EXPECT_EQ(Name(1, nullptr, nullptr, 3, 12, nullptr), "Cam A-003-0012");
  // Frame 7 is written with four digits as -0007; a frame of -1 leaves the number out, which is
  // how a master frame is named.
  EXPECT_EQ(Name(2, nullptr, nullptr, 0, 7, ".pgm"),
            dir + "Dark/4x2/RAW16-S000010000-G002.5-T-10C-0007.pgm");
  EXPECT_EQ(Name(2, nullptr, nullptr, 0, -1, ".pgm"),
            dir + "Dark/4x2/RAW16-S000010000-G002.5-T-10C.pgm");
  // Kind 3 puts the tag right after the pixel format, where kind 1 has it between sequence and
  // frame number.
  EXPECT_EQ(Name(3, nullptr, "red", 0, 2, ".pgm"),
            dir + "Flat/4x2/RAW16-red-S000010000-G002.5-T-10C-0002.pgm");
  EXPECT_EQ(Name(3, nullptr, "red", 0, -1, ".pgm"),
            dir + "Flat/4x2/RAW16-red-S000010000-G002.5-T-10C.pgm");
  // The test creates neither folder itself: asking for the name has to make them.
  EXPECT_TRUE(fs::is_directory(dir + "Dark/4x2"));
  EXPECT_TRUE(fs::is_directory(dir + "Flat/4x2"));
  EXPECT_EQ(Name(4, nullptr, nullptr, 0, 1, ".pgm"), "unchanged");

  // Halves round away from zero; no reading is written as it stands.
  device->SensorTemperature = 2.5f;
  // 2.5 has to give 03. Rounding halves to even, as printf does with %.0f, would give 02.
  EXPECT_THAT(Name(2, nullptr, nullptr, 0, -1, ""), testing::EndsWith("-T03C"));
  device->SensorTemperature = -999.0f;
  EXPECT_THAT(Name(2, nullptr, nullptr, 0, -1, ""), testing::EndsWith("-T-999C"));
}

TEST_F(CalibrationTest, CalibrationNamesStayInTheirFolder)
{
  // The device's own calibration name takes the place of the camera name. Slashes and spaces each
  // become an underscore, so the dots that stay can no longer climb out of .ycam.
  device->CalibrationName = YStrDup("../../etc/x y");
  EXPECT_EQ(Name(2, nullptr, nullptr, 0, -1, ""),
            Home() + "/.ycam/.._.._etc_x_y/Dark/4x2/RAW16-S000010000-G002.5-T-10C");
  free(device->CalibrationName);
  device->CalibrationName = YStrDup("..");
  // ".." has no slash to replace and would still name the parent folder, so the result is an empty
  // name, not the "unchanged" of an unknown kind.
  EXPECT_EQ(Name(2, nullptr, nullptr, 0, -1, ""), "");
  // Ends the first camera and sets up a fresh one. The fixture's own tear-down then matches this
  // second set-up.
  CalibrationTest::TearDown();
  // A name too long for the buffer is written empty.
  CameraTest::SetUp();
  YObject_SetName(&camera->Header, YStrDup(std::string(3000, 'c').c_str()), 0);
  EXPECT_EQ(Name(1, "", "", 0, 0, ""), "");
  // Without a device only recordings are named.
  YpCamera *unbound = (YpCamera *)YObject_New(&YpCamera_class);
  char name[YpCAMERA_FILE_NAME_SIZE] = "unchanged";
  YpCamera_RecordingFileName(unbound, 2, nullptr, nullptr, 0, 1, ".pgm", name);
  EXPECT_STREQ(name, "unchanged");
  _Y_Delete(&unbound->Header);
}

// Master dark frames as 16-bit PGM files, read through the PPM test module.
class DarkFrameTest : public CalibrationTest {
protected:
  YPlugin plugin;
  std::string dir;

  // The picture reader must be loaded and initialised before a test loads a frame, and the folder
  // name can be built only after the camera has its new name.
  void SetUp() override
  {
    CalibrationTest::SetUp();
    YPlugin_Init(&plugin, nullptr);
    YPlugin_GetFields(&plugin, nullptr, "Object", "ppmio");
    ASSERT_EQ(YPlugin_Load(nullptr, 0, &plugin, YLV_TEST_PLUGIN_DIR, nullptr, nullptr), 0);
    ASSERT_EQ(plugin.Init(&plugin), 0);
    YObject_SetName(&camera->Header, YStrDup(("Dark " + std::to_string(counter++)).c_str()), 0);
    dir = Home() + "/.ycam/" + camera->Header.Name + "/Dark/4x2/";
    // Repeats the camera's own replacement, so that "Dark 0" is looked for in the folder Dark_0
    // where the test writes its files.
    for (char &c : dir)
      if (c == ' ')
        c = '_';
    fs::create_directories(dir);
    // The format matches the active 4 x 2 settings of pixel format 37. Without it there is no
    // current resolution, and loaded frames have no list to go into.
    AddFormat(device, 37, {{4, 2}});
  }
  // The base tear-down comes first, so the plugin that read the pictures is still loaded while the
  // camera and device go.
  void TearDown() override
  {
    CalibrationTest::TearDown();
    YPlugin_Unload(&plugin, 1);
    YPlugin_Free(&plugin, 0);
  }
  // A maximum of 65535 means two bytes per sample, high byte first: value 1 is written as 00 01,
  // eight times for 4 x 2 pixels.
  void Write(const std::string &name, int value = 1)
  {
    std::ofstream f(dir + name, std::ios::binary);
    f << "P5 4 2 65535\n";
    for (int i = 0; i < 8; i++)
      f << (char)0 << (char)value;
  }
  // The temperature of the loaded frame, or NaN when none was loaded.
  float Load(int32_t *result = nullptr)
  {
    // A pointer that is neither null nor valid: a null afterwards proves that the call cleared it.
    // The call must write it on every path, since it is read below.
    YpCalibrationFrame *frame = (YpCalibrationFrame *)1;
    CaptureStdout();
    const int32_t r = YpCamera_LoadCalibrationFrame(camera, 10000, 2, nullptr, ".pgm", &frame, 2.5f);
    GetCapturedStdout();
    if (result)
      *result = r;
    return frame ? frame->Temperature : NAN;
  }
  // Shared by all tests of the fixture, so each one gets a camera name, and with it a dark frame
  // folder, of its own in the common home.
  static inline int counter = 0;
};

TEST_F(DarkFrameTest, NearestTemperatureWins)
{
  struct Case {
    std::vector<std::string> files;
    float sensor;
    float expected;
  } cases[] = {
      // Truncated to 10: distances 5, 2 and 18.
      {{"T05C", "T12C", "T-8C"}, 10.9f, 12.0f},
      // Truncated to -14: distances 4 and 6.
      {{"T-10C", "T-20C"}, -14.6f, -10.0f},
      // A tie goes to the first name of the listing.
      {{"T12C", "T08C"}, 10.0f, 8.0f},
      // Names without an integer temperature, numbered frames and other
      // gains are skipped.
      {{"TxC", "T05C-0003", "T1.5C"}, 5.0f, NAN},
  };
  for (const Case &c : cases) {
    // Emptied for each case, or the files of the case before would compete for the nearest
    // temperature.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const std::string &t : c.files)
      Write("RAW16-S000010000-G002.5-" + t + ".pgm");
    // At 10 degrees this file would be at distance 0 for the sensor readings 10.9 and 10.0. Only
    // its gain of 3.0 keeps it from winning.
    Write("RAW16-S000010000-G003.0-T10C.pgm");
    device->SensorTemperature = c.sensor;
    // The resolution keeps the frames of earlier cases, so the new one is expected at the old
    // count's index.
    const int64_t before = device->Formats[0].Resolutions[0].DarkFrames_Count;
    int32_t result = -1;
    const float t = Load(&result);
    // Finding no matching file is no error: the result is 0 there too, and only the null frame
    // tells.
    EXPECT_EQ(result, 0);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(t)) << c.sensor;
      continue;
    }
    EXPECT_EQ(t, c.expected) << c.sensor;
    ASSERT_EQ(device->Formats[0].Resolutions[0].DarkFrames_Count, before + 1);
    YpCalibrationFrame *f = device->Formats[0].Resolutions[0].DarkFrames[before];
    EXPECT_EQ(f->Exposure, 10000);
    EXPECT_EQ(f->Gain, 2.5f);
    ASSERT_TRUE(f->Image);
    EXPECT_EQ(f->Image->Width, 4);
    // The number goes in without padding: 8 gives "8C.pgm", which is also found in "T08C.pgm".
    EXPECT_THAT(f->Image->FileName, HasSubstr(std::to_string((int)c.expected) + "C.pgm"));
  }
}

TEST_F(DarkFrameTest, Failures)
{
  YpCalibrationFrame *frame = (YpCalibrationFrame *)1;
  // Kind 1 names recordings, not calibration frames: it is refused with -71, and the frame pointer
  // is still cleared.
  EXPECT_EQ(YpCamera_LoadCalibrationFrame(camera, 1, 1, nullptr, ".pgm", &frame, 1.0f), -71);
  EXPECT_EQ(frame, nullptr);
  frame = (YpCalibrationFrame *)1;
  CaptureStdout();
  EXPECT_EQ(YpCamera_LoadCalibrationFrame(camera, 1, 3, "red", ".pgm", &frame, 1.0f), 0);
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("IMPLEMENT ME"));
  EXPECT_EQ(frame, nullptr);

  // An unreadable file: -112 and no record.
  {
    // The name matches exposure, gain and format, so the file is chosen and only its contents can
    // make the load fail.
    std::ofstream f(dir + "RAW16-S000010000-G002.5-T05C.pgm");
    f << "not a picture";
  }
  int32_t result = 0;
  EXPECT_TRUE(std::isnan(Load(&result)));
  EXPECT_EQ(result, -112);
  EXPECT_EQ(device->Formats[0].Resolutions[0].DarkFrames_Count, 0);

  // No current resolution: no frame.
  Write("RAW16-S000010000-G002.5-T05C.pgm");
  // The folder now holds a good file, but 8 x 2 is no resolution of the device. The 0 replaces the
  // -112 left in result, so this case counts as nothing found.
  device->ActiveSettings.Width = 8;
  EXPECT_TRUE(std::isnan(Load(&result)));
  EXPECT_EQ(result, 0);
}

} // namespace calibration_test
