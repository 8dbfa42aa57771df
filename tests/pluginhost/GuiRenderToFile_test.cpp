// Frame ranges rendered to files by the built main program, as a script
// runs it: `ylv -q -rtf out.png scene.ylv` on a small scene that the native
// format's writer stored here, with the render settings (the "Ray-tracer"
// renderer, its sub-frames and companions, the frame range) in the file.
// The program ends with status 0 and the numbered files with their depth
// and shadow companions, which carry the program as their creator and the
// renderer's settings as a JSON comment; it ends with another status and
// the reason when the folder takes no file. A frame of four sub-frames of a
// moving sphere (its key frames stored in the file) is the average of the
// single renders at its quarter frames.
#include <gtest/gtest.h>

#include "ListedModule.h"
#include "app/YlvProgram.h"
#include "pluginhost/PluginHost.h"
#include "pluginhost/RenderScene.h"
#include "render/PluginScene.h"

#include "ycore/Json.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yimage/HDRToSDR.h"
#include "yimage/ImageIO.h"
#include "yimage/ToneMap.h"
#include "y3d/Animation.h"
#include "yrender/Renderer.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace render_to_file_test {

namespace fs = std::filesystem;
using namespace plugin_scene;

using render_scene::Settings;

// The program's run: its status (-1 when it did not end in time) and what
// it printed on standard error.
struct Outcome {
  int Exit = -1;
  std::string Err;
};

// Runs the built program with its home in the folder, where its output
// goes too.
Outcome RunYlv(const std::vector<std::string> &args, const fs::path &home)
{
  std::vector<std::pair<std::string, std::string>> set = {{"HOME", home.string()}};
  ylvprogram::AddLeakCheckSettings(set, home);
  ylvprogram::Ylv ylv(args, ylvprogram::Environment(set), home);
  Outcome run;
  run.Exit = ylv.Wait(180);
  run.Err = ylvprogram::Slurp(ylv.Err);
  return run;
}

// The image files of the folder, by name.
std::set<std::string> Files(const fs::path &dir)
{
  std::set<std::string> names;
  for (const fs::directory_entry &entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// A folder in which the root user may write nothing either: a read-only
// file system mounted there (a folder without write permission for others).
class ReadOnlyFolder {
public:
  explicit ReadOnlyFolder(const fs::path &path) : Path(path)
  {
    fs::create_directories(path);
    if (geteuid() != 0)
      Ready = chmod(path.c_str(), 0555) == 0;
    else
      Ready = Mounted = mount("tmpfs", path.c_str(), "tmpfs", MS_RDONLY, "size=65536") == 0;
  }
  ~ReadOnlyFolder()
  {
    if (Mounted)
      umount2(Path.c_str(), MNT_DETACH);
    else
      chmod(Path.c_str(), 0755);
  }
  fs::path Path;
  bool Ready = false, Mounted = false;
};

class GuiRenderToFile : public ::testing::Test {
protected:
  fs::path Dir;
  // The modules the scene file is written with: the native format, and the
  // ray tracer whose settings it stores.
  ListedModule Native{"3DIO", "Formats.list", "Scene-format modules", "YOLVANE-3D", "nativeio"};
  // The PNG module, to read the frames back.
  ListedModule Png{"ImageIO", "Formats.list", "Image-file modules", "PNG", "pngio"};
  pluginhost::Plugin RayTracer{"Ray-tracer", "raytracer"};

  void SetUp() override
  {
    if (!getenv("DISPLAY"))
      GTEST_SKIP() << "no X display";
    char pattern[] = "/tmp/ylvrtf.XXXXXX";
    Dir = mkdtemp(pattern);
    ASSERT_EQ(Native.Load(), 0);
    ASSERT_EQ(Png.Load(), 0);
    ASSERT_EQ(RayTracer.Load(), 0);
    ASSERT_NE(Y3dRenderer_ClassByName("Ray-tracer"), nullptr);
    static const bool shaders = (Y3d_AddBuiltInShaders(), Y3d_AddBuiltInAnimationClasses(), true);
    (void)shaders;
  }
  void TearDown() override
  {
    if (!Dir.empty())
      fs::remove_all(Dir);
  }

  fs::path WriteScene(const Settings &s) { return render_scene::Write(Dir, s); }

  static YpImage *Load(const fs::path &path)
  {
    YpImage *image = YpImage_New(1, 1, 0, 0, 0, 0);
    EXPECT_EQ(YpImage_LoadFromFile(path.c_str(), nullptr, nullptr, image), 0) << path;
    return image;
  }
};

TEST_F(GuiRenderToFile, OneFrameGoesToTheNameGivenWithItsCompanionsAndComment)
{
  // Large enough that the frame takes more than the millisecond the
  // comment's render time needs to be written at all.
  Settings settings;
  settings.Width = 640, settings.Height = 480;
  const fs::path scene = WriteScene(settings);
  const fs::path out = Dir / "renders" / "out.png";
  fs::create_directories(out.parent_path());
  const Outcome run = RunYlv({"-q", "-rtf", out.string(), scene.string()}, Dir);
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(Files(out.parent_path()),
            (std::set<std::string>{"out.png", "out-depth.png", "out-shadow.png"}));

  // The frame names the program as its creator and holds the renderer's
  // settings after a first line "JSON".
  YpImage *image = Load(out);
  EXPECT_EQ(image->Width, 640);
  EXPECT_EQ(image->Height, 480);
  ASSERT_NE(image->Creator, nullptr);
  EXPECT_EQ(std::string(image->Creator).rfind("YOLVANE-3D ", 0), 0u) << image->Creator;
  ASSERT_NE(image->Comment, nullptr);
  const std::string comment = image->Comment;
  ASSERT_EQ(comment.rfind("JSON\n", 0), 0u) << comment;
  const std::string json = comment.substr(5);
  int result = 1;
  YJsDoc *doc = YJsDoc_LoadFromMemory(json.c_str(), (int64_t)json.size(), nullptr, 0, &result);
  ASSERT_EQ(result, 0) << json;
  ASSERT_NE(doc, nullptr);
  const YJsNode *renderer = doc->Root ? doc->Root->FirstChild : nullptr;
  ASSERT_NE(renderer, nullptr);
  EXPECT_STREQ(renderer->Name, "Renderer");
  std::vector<std::pair<std::string, std::string>> members;
  for (const YJsNode *m = renderer->FirstChild; m; m = m->Next)
    members.push_back({m->Name ? m->Name : "", m->Value ? m->Value : ""});
  ASSERT_FALSE(members.empty());
  EXPECT_EQ(members[0], (std::pair<std::string, std::string>{"Class", "Ray-tracer"}));
  // The root class's settings come first, in their order, then the ray
  // tracer's own; a frame took time.
  auto value = [&](const std::string &name) {
    for (const auto &[n, v] : members)
      if (n == name)
        return v;
    return std::string("<none>");
  };
  EXPECT_EQ(value("Sub-frames"), "1");
  EXPECT_EQ(value("Save depth image"), "true");
  EXPECT_NE(value("RenderMilliSeconds"), "<none>");
  EXPECT_EQ(members.back().first, "RenderMilliSeconds");
  YJsDoc_Free(doc);
  _Y_Delete(&image->Header);

  // The depth image has no comment.
  YpImage *depth = Load(out.parent_path() / "out-depth.png");
  EXPECT_EQ(depth->Comment, nullptr);
  _Y_Delete(&depth->Header);
}

TEST_F(GuiRenderToFile, RangesNumberTheirFramesAndCompanions)
{
  const struct {
    Settings Range;
    std::set<std::string> Written;
  } cases[] = {
      {{1, 3, 1, 1, true, false},
       {"out0001.png", "out0001-depth.png", "out0002.png", "out0002-depth.png", "out0003.png",
        "out0003-depth.png"}},
      // Truncated: 1 to 6 by 2 gives 1, 3 and 5; of four sub-frames each.
      {{1.7, 6.9, 2.5, 4, false, true},
       {"out0001.png", "out0001-shadow.png", "out0003.png", "out0003-shadow.png", "out0005.png",
        "out0005-shadow.png"}},
      // A step below 1 steps by 1; the end before the start renders nothing.
      {{0, 1, 0, 1, false, false}, {"out0000.png", "out0001.png"}},
      {{5, 3, 1, 1, true, true}, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.Range.Start) + " to " + std::to_string(c.Range.End));
    const fs::path scene = WriteScene(c.Range);
    const fs::path folder = Dir / "range";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const Outcome run = RunYlv({"-q", "-rtf", (folder / "out.png").string(), scene.string()}, Dir);
    EXPECT_EQ(run.Exit, c.Written.empty() ? 1 : 0) << run.Err;
    EXPECT_EQ(Files(folder), c.Written);
    if (c.Written.empty()) {
      EXPECT_NE(run.Err.find(YResult_ToString(YRES_DONE)), std::string::npos) << run.Err;
    }
  }
}

TEST_F(GuiRenderToFile, AFolderThatTakesNoFileFailsTheRunWithTheReason)
{
  const fs::path scene = WriteScene({});
  ReadOnlyFolder folder(Dir / "locked");
  if (!folder.Ready)
    GTEST_SKIP() << "no read-only folder can be made here";
  const Outcome run = RunYlv({"-q", "-rtf", (folder.Path / "out.png").string(), scene.string()}, Dir);
  EXPECT_NE(run.Exit, 0);
  EXPECT_NE(run.Exit, -1) << "the program did not end";
  EXPECT_NE(run.Err.find("was not rendered"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find(YResult_ToString(YRES_NO_DIR_WRITE_PERMISSION)), std::string::npos)
      << run.Err;
  EXPECT_TRUE(Files(folder.Path).empty());

  // A folder that is not there is refused before anything renders.
  const Outcome missing =
      RunYlv({"-q", "-rtf", (Dir / "missing" / "out.png").string(), scene.string()}, Dir);
  EXPECT_EQ(missing.Exit, 1);
  EXPECT_NE(missing.Err.find(YResult_ToString(YRES_NO_SUCH_PATH)), std::string::npos)
      << missing.Err;
  EXPECT_FALSE(fs::exists(Dir / "missing"));
}

// The colours of a picture as floats of 0 to 1 (RGB), in its own form:
// 16-bit, floats, or 8-bit (frames are saved tone-mapped).
struct Picture {
  std::vector<float> Rgb;
  bool ToneMapped = false;
};

Picture ReadPicture(YpImage *image)
{
  Picture p;
  const YpPixelBuffer *b = image->PixelBuffers_Count ? image->PixelBuffers[0] : nullptr;
  if (!b || b->Format.PixelType != YpPIXEL_RGBA)
    return p;
  p.ToneMapped = b->Format.ComponentType == YRESTYPE_UINT8;
  for (int64_t y = 0; y < image->Height; y++)
    for (int64_t x = 0; x < image->Width; x++)
      for (int c = 0; c < 3; c++) {
        const uint8_t *at = b->Data + y * b->BytesPerRow + x * b->BytesPerPixel;
        p.Rgb.push_back(p.ToneMapped ? at[c] / 255.0f
                        : b->Format.ComponentType == YRESTYPE_FLOAT32 ? ((const float *)at)[c]
                                                                      : ((const uint16_t *)at)[c] / 65535.0f);
      }
  return p;
}

// A range of the moving sphere on the plain background, its motion taking
// the seconds for its whole way; a tone curve of gamma 1 saves the frames'
// colours as rendered, in 8 bits.
Settings Moving(double start, double end, int32_t subFrames, double seconds)
{
  Settings s;
  s.Start = start, s.End = end, s.SubFrames = subFrames;
  s.Depth = s.Shadow = false;
  s.PlainBackground = true;
  s.Seconds = seconds;
  s.Gamma = 1;
  return s;
}

// A frame is saved as the canvas shows it, in 8 bits through the
// renderer's tone curve, whether it was rendered once or averaged from
// sub-frames: the background 0.2, 0.4, 0.6 through gamma 2.2.
TEST_F(GuiRenderToFile, FramesAreSavedToneMappedInEightBits)
{
  for (int32_t subFrames : {1, 4}) {
    SCOPED_TRACE(subFrames);
    Settings s;
    s.SubFrames = subFrames;
    s.Depth = s.Shadow = false;
    s.PlainBackground = true;
    s.Gamma = 2.2f;
    const fs::path out = Dir / ("tone" + std::to_string(subFrames)) / "out.png";
    fs::create_directories(out.parent_path());
    const Outcome run = RunYlv({"-q", "-rtf", out.string(), WriteScene(s).string()}, Dir);
    ASSERT_EQ(run.Exit, 0) << run.Err;
    YpImage *image = Load(out);
    const Picture p = ReadPicture(image);
    EXPECT_TRUE(p.ToneMapped);
    ASSERT_EQ(p.Rgb.size(), 64u * 48 * 3);
    const float background[3] = {0.2f, 0.4f, 0.6f};
    for (int c = 0; c < 3; c++)
      EXPECT_NEAR(p.Rgb[(size_t)c], std::pow(background[c], 1 / 2.2f), 2.5f / 255) << c;
    _Y_Delete(&image->Header);
  }
}

// Sub-frames: a frame of four is the average of single renders at the
// frame and a quarter, a half and three quarters past it. The same motion
// four times slower, rendered one sub-frame a frame at four times the
// frame numbers, gives those single renders.
TEST_F(GuiRenderToFile, FourSubFramesAverageTheSingleRendersBetweenTwoFrames)
{
  const fs::path fast = Dir / "fast", slow = Dir / "slow";
  fs::create_directories(fast);
  fs::create_directories(slow);
  const Outcome four = RunYlv({"-q", "-rtf", (fast / "out.png").string(),
                               WriteScene(Moving(1, 2, 4, 1)).string()},
                              Dir);
  ASSERT_EQ(four.Exit, 0) << four.Err;
  const Outcome singles = RunYlv({"-q", "-rtf", (slow / "out.png").string(),
                                  WriteScene(Moving(4, 11, 1, 4)).string()},
                                 Dir);
  ASSERT_EQ(singles.Exit, 0) << singles.Err;

  YpImage *frame = Load(fast / "out0002.png");
  const Picture averaged = ReadPicture(frame);
  ASSERT_EQ(averaged.Rgb.size(), 64u * 48 * 3);
  // The single renders, averaged and tone-mapped as the range does.
  YpImage *sum = YpImage_New(64, 48, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, 1);
  YpPixelBuffer *s = sum->PixelBuffers[0];
  std::vector<Picture> each;
  for (const char *n : {"0008", "0009", "0010", "0011"}) {
    YpImage *single = Load(slow / (std::string("out") + n + ".png"));
    each.push_back(ReadPicture(single));
    ASSERT_EQ(each.back().Rgb.size(), averaged.Rgb.size());
    ASSERT_TRUE(each.back().ToneMapped);
    _Y_Delete(&single->Header);
  }
  for (int64_t i = 0; i < 64 * 48; i++)
    for (int c = 0; c < 4; c++) {
      float v = 1;
      if (c < 3) {
        v = 0;
        for (const Picture &p : each)
          v += p.Rgb[(size_t)(3 * i + c)] / 4;
      }
      ((float *)(s->Data + (i / 64) * s->BytesPerRow))[4 * (i % 64) + c] = v;
    }
  ASSERT_TRUE(averaged.ToneMapped);
  {
    YpExposure exposure;
    YpExposure_Init(&exposure);
    exposure.Gamma = 1;
    exposure.AdaptiveExposure = 0;
    YpToneMapper tone;
    YpToneMapper_Init(&tone);
    YpExposure_Update(&exposure, &tone, sum);
    EXPECT_EQ(YpImage_HDRToSDR(sum, sum, &tone, 1, nullptr), 0);
    YpToneMapper_FreeContents(&tone);
    YpExposure_FreeContents(&exposure);
  }
  const Picture expected = ReadPicture(sum);
  // The sphere moved: the singles differ. The frame is their average: the
  // sub-frames' own pixel offsets move an edge pixel at most, so that a
  // pixel may differ by one sub-frame's share but the mean does not.
  float spread = 0, worst = 0;
  double difference = 0;
  for (size_t i = 0; i < averaged.Rgb.size(); i++) {
    spread = std::max(spread, std::fabs(each[0].Rgb[i] - each[3].Rgb[i]));
    worst = std::max(worst, std::fabs(averaged.Rgb[i] - expected.Rgb[i]));
    difference += std::fabs(averaged.Rgb[i] - expected.Rgb[i]);
  }
  EXPECT_GT(spread, 0.3f) << "the sphere did not move";
  EXPECT_LE(worst, 1.0f / 4 + 0.01f);
  EXPECT_LT(difference / (double)averaged.Rgb.size(), 0.01);
  _Y_Delete(&sum->Header);
  _Y_Delete(&frame->Header);
}

} // namespace render_to_file_test
