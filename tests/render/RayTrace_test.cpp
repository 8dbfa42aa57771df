// The ray-tracing frame loop and the trace functions: frame start and its
// results, progressive and anti-aliased passes, the display bytes, stopping,
// a failing worker, the camera-medium probe, mirror chains, refraction with
// dispersion, absorption and the medium stack's bound.
#include "render/RendererTest.h"
#include "render/TraceScene.h"
#include "yapp/Window.h"
#include "yrender/RayTrace.h"

#include <math.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace ray_trace_test {

using namespace trace_scene;

// What the test shading function adds, and what it saw.
struct ShadeLog {
  float Radiance[3] = {0.25f, 0.5f, 0.75f};
  float Shadow = 0.5f;
  std::atomic<int> Calls{0};
  std::mutex Mutex;
  std::vector<std::tuple<int32_t, int32_t, int16_t>> Rays; // channel range, remaining depth
  bool StopOnFirst = false;
} Log;

void _Shade(Y3dRenderer *r, Y3dRayTracerThread *, Y3dRTriangle *, Y3dSurfaceSample *, Y3dRay *ray,
            Y3dMaterial *, Y3dShader *, Y3dShader *, Y3dPixelAccumulator *acc)
{
  Log.Calls++;
  {
    std::lock_guard<std::mutex> lock(Log.Mutex);
    Log.Rays.emplace_back(acc->FirstSample, acc->NumOfSamples, ray->RemainingDepth);
  }
  for (int i = 0; i < 3; i++)
    acc->Result[i] += Log.Radiance[i] * ray->Weights[i];
  for (int i = 0; i < acc->NumOfSamples; i++)
    acc->Opacity[acc->FirstSample + i] = 1;
  acc->Shadow = Log.Shadow;
  if (Log.StopOnFirst)
    r->State.fetch_and((uint16_t)~Y3DRENDERER_RUNNING);
}

class RayTrace : public renderer_test::RayTracerTest {
protected:
  Y3dMaterial *Plain = nullptr;
  std::vector<Y3dMaterial *> Materials; // released after the test
  void SetUp() override
  {
    RayTracerTest::SetUp();
    static const bool shaders = (Y3d_AddBuiltInShaders(), true);
    (void)shaders;
    Log.Calls = 0;
    Log.Rays.clear();
    Log.StopOnFirst = false;
    Plain = Keep(Material(0));
    T->ShadeFunction = T->ShadeFunctionNoShadows = (void *)_Shade;
    R->Camera = Camera(90);
    R->BGColor[0] = 0.1f, R->BGColor[1] = 0.2f, R->BGColor[2] = 0.3f, R->BGColor[3] = 0.4f;
  }
  void TearDown() override
  {
    YThreads_WaitForFinish(&R->Threads);
    for (Y3dMaterial *m : Materials)
      renderer_test::Release(m);
    RayTracerTest::TearDown();
  }
  Y3dMaterial *Keep(Y3dMaterial *m)
  {
    Materials.push_back(m);
    return m;
  }
  void Image(int32_t w, int32_t h, uint8_t startPixelSize = 4)
  {
    R->ImageSpecs.Width = w;
    R->ImageSpecs.Height = h;
    R->StartPixS = startPixelSize;
    Y3dRenderer_CheckImageBuffers(R);
    Y3d_RendererUpdatePixelRemappingGrids(R);
  }
  void Scene(const std::vector<Y3dRPolyGroup *> &shapes)
  {
    SetShapes(R, shapes);
    Y3dRenderer_BuildAccelerator(R);
  }
  // An application window, whose progress display watches its frames: they
  // take the pixels in the order tables' order. Its timer id stands for one
  // running already, so that the frame starts none.
  struct Watching {
    Y3dpWindow *Window = Y3dpWindow_New("watching", nullptr, nullptr);
    Watching() { Window->ProgressTimer = 1; }
    ~Watching()
    {
      Window->ProgressTimer = 0;
      _Y_Delete(&Window->Window.Header);
    }
  };
  int Frame(Y3dTraceFunc trace = Y3d_TraceRay, void *window = nullptr)
  {
    const int result = Y3d_RayTrace(window, R, nullptr, trace);
    YThreads_WaitForFinish(&R->Threads);
    return result;
  }
  template <typename T_> T_ *Pixels(YpImage *image, int32_t type, int32_t channels, int32_t component)
  {
    return (T_ *)YpImage_PixelBufferByFormat(image, type, channels, component, 0, nullptr)->Data;
  }
  int State() const { return R->State.load() & Y3DRENDERER_STATE_MASK; }
  // The frame ended (idle, end time set) without a sample: nothing was
  // shaded or counted, and the back image stays the one rendered next.
  void ExpectEndedWithNothingTraced(const YpImage *back)
  {
    EXPECT_EQ(State(), Y3DRENDERER_IDLE);
    EXPECT_NE(R->TimeStamps[1], -1);
    EXPECT_EQ(R->PixelsDone, 0);
    EXPECT_EQ(R->RenderImage, back);
    EXPECT_EQ(Log.Calls.load(), 0);
  }
};

TEST_F(RayTrace, FrameStartWithoutImageOrShapes)
{
  EXPECT_EQ(Y3d_RayTrace(nullptr, R, nullptr, Y3d_TraceRay), -503);
  Image(5, 3);
  YpImage *back = R->RenderImage;
  EXPECT_EQ(Frame(), -71);
  EXPECT_EQ(State(), Y3DRENDERER_IDLE);
  EXPECT_EQ(R->ImageDraw, back);
  EXPECT_NE(R->RenderImage, back);
  EXPECT_EQ(R->PixelsDone, 15);
  const uint8_t *bytes = Pixels<uint8_t>(back, YpPIXEL_RGBA, 4, YRESTYPE_UINT8);
  YcRGBAiColor c;
  Yc_RGBAf32ToRGBAi(R->BGColor, &c);
  EXPECT_EQ(bytes[14 * 4 + 2], c.B >> 8);
  EXPECT_EQ(bytes[14 * 4 + 3], c.A >> 8);
}

// A square in the middle of the view: its pixels are shaded, the others
// show the background at depth 1e30; the display bytes pass the tone
// curve (identity here) times 255.9999, truncated and clamped.
TEST_F(RayTrace, AFrameShadesHitsAndShowsTheBackgroundElsewhere)
{
  Log.Radiance[0] = 0.5f, Log.Radiance[1] = 2.0f, Log.Radiance[2] = -1.0f;
  Image(13, 9, 4); // not a multiple of the start pixel size: clipped blocks
  // Red through the renderer's tone curve, green and blue straight.
  R->Exposure.ToneFunctions[1] = R->Exposure.ToneFunctions[2] = nullptr;
  Scene({Shape(Square(-0.5f, -0.5f, 0.5f, 0.5f, -2), Plain)});
  YpImage *back = R->RenderImage;
  ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(State(), Y3DRENDERER_IDLE);
  EXPECT_EQ(R->PixelsDone, 13 * 9);
  EXPECT_EQ(R->ImageDraw, back); // complete: the images were swapped
  EXPECT_NE(R->RenderImage, back);
  EXPECT_EQ(R->UnstartedWorkers, 0);
  // The accelerator holds a BVH and no custom shapes.
  EXPECT_EQ(T->IntersectRay, (void *)Y3dRay_IntersectBVH);
  EXPECT_EQ(T->IntersectRayBackFaceCull, (void *)Y3dRay_IntersectBVHBackFaceCull);
  EXPECT_EQ(T->ShadowRayIntersect, (void *)Y3dShadowRay_IntersectBVH);
  const float *rgba = Pixels<float>(back, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32);
  const uint8_t *bytes = Pixels<uint8_t>(back, YpPIXEL_RGBA, 4, YRESTYPE_UINT8);
  const float *depth = Pixels<float>(R->Images[3], YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32);
  const float *shadow = Pixels<float>(R->Images[1], YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32);
  const int64_t centre = 4 * 13 + 6, corner = 0;
  EXPECT_EQ(std::vector<float>(rgba + 4 * centre, rgba + 4 * centre + 4),
            (std::vector<float>{0.5f, 2.0f, -1.0f, 1.0f}));
  // Display bytes: the tone curve, times 255.9999, truncated and clamped.
  ASSERT_NE(R->Exposure.ToneFunctions[0], nullptr);
  YpExposure &e = R->Exposure;
  auto byte = [&](int k, float v) {
    const float t = e.ToneFunctions[k] ? e.ToneFunctions[k](k, &e, v) : v;
    return std::clamp((int)(t * 255.9999f), 0, 255);
  };
  EXPECT_EQ(std::vector<int>(bytes + 4 * centre, bytes + 4 * centre + 4),
            (std::vector<int>{byte(0, 0.5f), 255, 0, 255}));
  EXPECT_NEAR(depth[centre], 2.0f, 0.01f);
  EXPECT_EQ(shadow[centre], 0.5f);
  EXPECT_EQ(std::vector<float>(rgba, rgba + 4), std::vector<float>(R->BGColor, R->BGColor + 4));
  EXPECT_EQ(bytes[corner * 4 + 0], byte(0, 0.1f));
  EXPECT_EQ(bytes[corner * 4 + 3], (int)(0.4f * 255.9999f)); // alpha bypasses the curve
  EXPECT_EQ(depth[corner], 1e30f);
  EXPECT_EQ(shadow[corner], 0.0f);
  // Every pixel was traced once in the end: no block of a coarse level is left.
  int shaded = 0;
  for (int64_t i = 0; i < 13 * 9; i++)
    shaded += rgba[4 * i] == 0.5f;
  EXPECT_EQ(shaded, Log.Calls.load());
}

// A start pixel size of 0 acts as 1; packets hold a quarter row, at least 16.
TEST_F(RayTrace, StartPixelSizeZeroAndPacketSize)
{
  Image(1024, 2, 0);
  Scene({Shape(Square(-0.5f, -0.5f, 0.5f, 0.5f, -2), Plain)});
  ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(R->PixelSize, 1u);
  EXPECT_EQ(R->PixelsPerPacket, 256);
  EXPECT_EQ(R->PixelsDone, 2048);
  Image(40, 2, 0);
  ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(R->PixelsPerPacket, 16);
}

// Three anti-aliasing passes: the pixel is the running mean of its samples
// (new-sample weights 1/2, then 1/3). A pass begins only once every packet
// of the one before was traced, so every pixel blends in pass order.
TEST_F(RayTrace, AntiAliasingPassesBlendToTheMean)
{
  static std::mutex mutex;
  static std::map<std::tuple<float, float, float>, int> seen;
  seen.clear();
  auto trace = [](Y3dRenderer *, Y3dRayTracerThread *, Y3dRay *ray, int32_t,
                  Y3dPixelAccumulator *acc) {
    std::lock_guard<std::mutex> lock(mutex);
    const int n = ++seen[{ray->Direction[0], ray->Direction[1], ray->Direction[2]}];
    acc->Result[0] = (float)n;
    return 1;
  };
  R->AntiAliasingSamples = 3;
  Image(96, 64, 2);
  Scene({Shape(Square(-5, -5, 5, 5, -1), Plain)});
  YpImage *back = R->RenderImage;
  ASSERT_EQ(Frame(trace), 0);
  EXPECT_EQ(R->PixelsDone, 96 * 64 * 3);
  EXPECT_EQ(R->ImageDraw, back);
  const float *rgba = Pixels<float>(back, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32);
  for (int64_t i = 0; i < 96 * 64; i++)
    ASSERT_NEAR(rgba[4 * i], 2.0f, 1e-6f) << i;
  for (const auto &[direction, n] : seen)
    EXPECT_EQ(n, 3);
}

// A progressive level of a watched frame begins only once the coarser one
// was traced: the frame's first sample is held up while the other workers
// would move on to finer levels, and still its block fill overwrites none of
// their pixels.
// Every pixel ends with its own sample (the direction of its own ray).
TEST_F(RayTrace, ALateBlockFillOverwritesNoFinerPixel)
{
  static std::atomic<int> calls;
  calls = 0;
  auto trace = [](Y3dRenderer *, Y3dRayTracerThread *, Y3dRay *ray, int32_t,
                  Y3dPixelAccumulator *acc) {
    if (calls++ == 0)
      usleep(200000);
    acc->Result[0] = ray->Direction[0];
    acc->Result[1] = ray->Direction[1];
    return 1;
  };
  constexpr int64_t w = 64, h = 48;
  Image(w, h, 4);
  Scene({Shape(Square(-10, -10, 10, 10, -2), Plain)});
  const Watching watching;
  ASSERT_EQ(Frame(trace, watching.Window), 0);
  EXPECT_EQ(R->PixelsDone, w * h);
  const float *rgba = Pixels<float>(R->ImageDraw, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32);
  for (int64_t y = 0; y < h; y++)
    for (int64_t x = 0; x < w; x++)
      for (int64_t s : {2, 4}) {
        const int64_t q = y * w + x, corner = (y - y % s) * w + (x - x % s);
        if (q != corner) {
          ASSERT_FALSE(rgba[4 * q] == rgba[4 * corner] && rgba[4 * q + 1] == rgba[4 * corner + 1])
              << x << "," << y << " holds the block of size " << s;
        }
      }
}

// Every start pixel size finishes the frame, watched or not: each pixel is
// traced once and counted, the images are swapped and every pixel ends with
// its own sample (the direction of its own ray), also where a halving
// leaves a remainder.
TEST_F(RayTrace, EveryStartPixelSizeFinishesTheFrame)
{
  auto trace = [](Y3dRenderer *, Y3dRayTracerThread *, Y3dRay *ray, int32_t,
                  Y3dPixelAccumulator *acc) {
    acc->Result[0] = ray->Direction[0];
    acc->Result[1] = ray->Direction[1];
    return 1;
  };
  constexpr int64_t w = 29, h = 23;
  const Watching watching;
  for (void *window : {(void *)nullptr, (void *)watching.Window})
    for (const uint8_t start : {1, 2, 3, 4, 5, 6, 7, 8, 12, 255}) {
      Image(w, h, start);
      Scene({Shape(Square(-10, -10, 10, 10, -2), Plain)});
      YpImage *back = R->RenderImage;
      ASSERT_EQ(Frame(trace, window), 0);
      EXPECT_EQ(R->PixelsDone, w * h) << (int)start;
      EXPECT_EQ(R->ImageDraw, back) << (int)start;
      EXPECT_EQ(R->PixelSize, 1u) << (int)start;
      const float *rgba = Pixels<float>(back, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32);
      std::set<std::pair<float, float>> samples;
      for (int64_t q = 0; q < w * h; q++)
        samples.insert({rgba[4 * q], rgba[4 * q + 1]});
      EXPECT_EQ((int64_t)samples.size(), w * h) << (int)start;
    }
}

// A frame nobody watches takes its pixels in scan order, and gives the same
// images, byte for byte, as the same frame traced in the order tables'
// order under a watching window: display bytes, float colour, spectrum,
// shadow and depth, with the rays jittered by their samples' numbers and
// over several anti-aliasing passes. Every pixel is traced once per pass
// (its sample numbers, seeded from pixel and pass, come once each and the
// same in both orders); the images are filled with a pattern before each
// frame, so that a pixel left out would show it.
TEST_F(RayTrace, AFrameNobodyWatchesGivesTheImagesOfTheTablesOrder)
{
  using Samples = std::map<std::pair<float, float>, int>;
  static std::mutex mutex;
  static Samples samples;
  auto trace = [](Y3dRenderer *, Y3dRayTracerThread *t, Y3dRay *ray, int32_t,
                  Y3dPixelAccumulator *acc) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      samples[{t->SampleRandom[0], t->SampleRandom[1]}]++;
    }
    for (int i = 0; i < acc->NumOfSamples; i++) {
      acc->Result[i] = ray->Direction[i % 3] * (float)(i + 1) + t->SampleRandom[i % 2];
      acc->Opacity[i] = t->SampleRandom[0];
    }
    acc->Shadow = t->SampleRandom[1];
    return 1;
  };
  using Images = std::vector<std::vector<uint8_t>>;
  const auto buffers = [&](YpImage *image) {
    std::vector<YpPixelBuffer *> all = {
        YpImage_PixelBufferByFormat(image, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, 0, nullptr),
        YpImage_PixelBufferByFormat(image, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0, nullptr),
        YpImage_PixelBufferByFormat(image, YpPIXEL_SPECTRALA, -1, YRESTYPE_FLOAT32, 0, nullptr),
        YpImage_PixelBufferByFormat(R->Images[1], YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32, 0, nullptr),
        YpImage_PixelBufferByFormat(R->Images[3], YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32, 0, nullptr)};
    for (YpPixelBuffer *b : all)
      EXPECT_TRUE(b && b->Data);
    return all;
  };
  // A frame from images filled with the pattern: its images and samples.
  const auto frame = [&](void *window, int32_t w, int32_t h, Samples &seen) {
    for (YpImage *image : {R->FrameImages[0], R->FrameImages[1]})
      for (YpPixelBuffer *b : buffers(image))
        if (b && b->Data)
          memset(b->Data, 0xA5, (size_t)(b->BytesPerRow * h));
    samples.clear();
    EXPECT_EQ(Frame(trace, window), 0);
    seen = samples;
    Images images;
    for (YpPixelBuffer *b : buffers(R->ImageDraw))
      if (b && b->Data)
        for (int32_t y = 0; y < h; y++)
          images.emplace_back(b->Data + y * b->BytesPerRow,
                              b->Data + y * b->BytesPerRow + (int64_t)w * b->BytesPerPixel);
    return images;
  };
  const Watching watching;
  R->SubFrames = 2; // the rays are jittered by the samples' numbers
  R->NumOfSpectralSamples = 16;
  R->KeepSpectralImage = 1;
  Y3d_RendererUpdateSpectrum(R);
  struct Case {
    int32_t W, H;
    uint8_t Start;
    int32_t Passes;
  } cases[] = {{37, 29, 4, 1}, {37, 29, 4, 3}, {40, 33, 1, 2}, {5, 70, 3, 1}, {64, 32, 8, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " from " << (int)c.Start << ", "
                                    << c.Passes << " passes");
    R->AntiAliasingSamples = c.Passes;
    Image(c.W, c.H, c.Start);
    Scene({Shape(Square(-10, -10, 10, 10, -1), Plain)}); // every ray hits it
    Samples inTables, inScan;
    const Images tables = frame(watching.Window, c.W, c.H, inTables);
    const Images scan = frame(nullptr, c.W, c.H, inScan);
    EXPECT_EQ(R->PixelsDone, (int64_t)c.W * c.H * c.Passes);
    ASSERT_EQ(tables.size(), scan.size());
    ASSERT_EQ(tables.size(), 5u * c.H);
    for (size_t row = 0; row < tables.size(); row++)
      ASSERT_TRUE(tables[row] == scan[row]) << "image " << row / c.H << " row " << row % c.H;
    EXPECT_EQ(inTables.size(), (size_t)(c.W * c.H * c.Passes));
    EXPECT_TRUE(inScan == inTables);
    for (const auto &[numbers, n] : inScan)
      ASSERT_EQ(n, 1);
  }
}

// On one worker the pixels come in the order the frame takes them: a
// watched frame's in the progressive table's order, pass after pass (the
// coarse corners first, each level shuffled), one nobody watches in scan
// order, each pass from the top: bands of 16 rows, each in tiles of 16
// columns from the left, a tile row by row, narrower at the edges.
TEST_F(RayTrace, AFrameTakesItsPixelsInTheOrderOfItsWatching)
{
  static std::vector<std::array<float, 3>> traced;
  auto trace = [](Y3dRenderer *, Y3dRayTracerThread *, Y3dRay *ray, int32_t,
                  Y3dPixelAccumulator *) {
    traced.push_back({ray->Direction[0], ray->Direction[1], ray->Direction[2]});
    return 1;
  };
  constexpr int32_t w = 37, h = 29, passes = 2;
  R->TextureAnisoSamples = 0;
  R->AntiAliasingSamples = passes; // without a sample-set table: unjittered rays
  Image(w, h, 4);
  Scene({Shape(Square(-10, -10, 10, 10, -1), Plain)});
  // The pixel of each ray direction, from the camera's optics as a frame
  // sets them up (their Init reads the renderer through the frame's hooks:
  // a first frame sets those, also where this test runs alone). Every frame
  // here runs on one worker, the only one that adds to the traced rays.
  {
    const renderer_test::OneProcessor pinned;
    ASSERT_EQ(Frame(trace), 0);
  }
  ASSERT_EQ(Y3D_OPTICS_INIT(R->Camera->OpticsClass)(nullptr, R, nullptr, R->Camera, nullptr), 0);
  const Y3dOpticsRayFunc generate = Y3D_OPTICS_RAY(R->Camera->OpticsClass);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::map<std::array<float, 3>, std::pair<int64_t, int64_t>> pixelOf;
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++) {
      Y3dPrimaryRay primary = {};
      generate(R, nullptr, R->Camera, identity, x, y, 0, 0, w, h, &primary);
      pixelOf[{primary.Direction[0], primary.Direction[1], primary.Direction[2]}] = {x, y};
    }
  ASSERT_EQ(pixelOf.size(), (size_t)(w * h));
  const auto order = [&](void *window) {
    traced.clear();
    const renderer_test::OneProcessor pinned;
    EXPECT_EQ(Frame(trace, window), 0);
    std::vector<std::pair<int64_t, int64_t>> pixels;
    for (const auto &d : traced) {
      const auto found = pixelOf.find(d);
      EXPECT_NE(found, pixelOf.end());
      if (found != pixelOf.end())
        pixels.push_back(found->second);
    }
    return pixels;
  };
  std::vector<std::pair<int64_t, int64_t>> tables, scan;
  for (int32_t pass = 0; pass < passes; pass++) {
    for (int64_t e = 0; e < (int64_t)w * h; e++)
      tables.push_back({R->BlockGrid[e].X, R->BlockGrid[e].Y});
    for (int64_t y0 = 0; y0 < h; y0 += 16)
      for (int64_t x0 = 0; x0 < w; x0 += 16)
        for (int64_t y = y0; y < std::min<int64_t>(y0 + 16, h); y++)
          for (int64_t x = x0; x < std::min<int64_t>(x0 + 16, w); x++)
            scan.push_back({x, y});
  }
  const Watching watching;
  EXPECT_TRUE(order(watching.Window) == tables);
  EXPECT_TRUE(order(nullptr) == scan);
}

// Each sample draws its two numbers from the worker's generator, seeded
// for the sample from its pixel and pass: two steps, each output word
// times 2^-32 (scale B). Which worker traces which pixel after which other
// changes nothing: the numbers, and where the generators stand when the
// trace function takes over, are the same on one worker and on many, and
// differ from pixel to pixel and from pass to pass.
TEST_F(RayTrace, SampleNumbersFollowThePixelAndPassNotTheWorker)
{
  using Drawn = std::map<std::tuple<float, float, float>, std::vector<std::array<double, 4>>>;
  static std::mutex mutex;
  static Drawn drawn;
  auto trace = [](Y3dRenderer *, Y3dRayTracerThread *t, Y3dRay *ray, int32_t,
                  Y3dPixelAccumulator *) {
    std::lock_guard<std::mutex> lock(mutex);
    drawn[{ray->Direction[0], ray->Direction[1], ray->Direction[2]}].push_back(
        {t->SampleRandom[0], t->SampleRandom[1], (double)YRandom_Next(&t->Renderer.Random),
         (double)YRandom_Next(&t->Renderer.Random2)});
    return 1;
  };
  R->TextureAnisoSamples = 0; // the optics draw no sub-samples from the generator
  R->AntiAliasingSamples = 2; // without a sample-set table: the same rays in both passes
  Image(16, 16, 1);
  Scene({Shape(Square(-5, -5, 5, 5, -1), Plain)});
  std::vector<Drawn> frames;
  for (const bool one : {false, true, false}) {
    drawn.clear();
    std::optional<renderer_test::OneProcessor> pinned;
    if (one)
      pinned.emplace();
    ASSERT_EQ(Frame(trace), 0);
    frames.push_back(drawn);
  }
  EXPECT_EQ(frames[0].size(), 256u);
  EXPECT_TRUE(frames[1] == frames[0]);
  EXPECT_TRUE(frames[2] == frames[0]);
  std::set<float> first;
  for (const auto &[direction, passes] : frames[0]) {
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_NE(passes[0], passes[1]);
    for (const auto &sample : passes)
      for (int k = 0; k < 2; k++) {
        EXPECT_GE(sample[k], 0);
        EXPECT_LT(sample[k], 1);
      }
    first.insert((float)passes[0][0]);
  }
  EXPECT_GT(first.size(), 250u);
}

// The trace function takes over with the thread as the traced pixel's own
// sample left it, whatever else its worker has cast or traced: the hit
// record is that ray's closest hit, and the sample's two numbers are those
// that jittered that ray (two sub-frames jitter the rays by them).
TEST_F(RayTrace, TheTraceStartsFromItsOwnSample)
{
  struct Seen {
    Y3dRay Ray;
    Y3dRayHit Hit;
    float Numbers[2];
  };
  static std::mutex mutex;
  static std::vector<Seen> seen;
  auto trace = [](Y3dRenderer *, Y3dRayTracerThread *t, Y3dRay *ray, int32_t,
                  Y3dPixelAccumulator *) {
    std::lock_guard<std::mutex> lock(mutex);
    seen.push_back({*ray, t->Hit, {t->SampleRandom[0], t->SampleRandom[1]}});
    return 1;
  };
  R->TextureAnisoSamples = 0;
  R->SubFrames = 2;
  const int32_t w = 16, h = 16;
  Image(w, h, 1);
  Scene({Shape(Square(-5, -5, 5, 5, -1), Plain)});
  seen.clear();
  ASSERT_EQ(Frame(trace), 0);
  ASSERT_EQ(seen.size(), (size_t)(w * h));

  Y3dRWAccelerator *state = &_Y3dRayTracer_Thread(R, 0)->Accelerators[0];
  const auto closest = (Y3dClosestHitFunc)T->IntersectRay;
  ASSERT_EQ(Y3D_OPTICS_INIT(R->Camera->OpticsClass)(nullptr, R, nullptr, R->Camera, nullptr), 0);
  const Y3dOpticsRayFunc generate = Y3D_OPTICS_RAY(R->Camera->OpticsClass);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::set<std::pair<int32_t, int32_t>> pixels;
  for (const Seen &s : seen) {
    Y3dRay again = s.Ray;
    Y3dRayHit hit = {};
    ASSERT_TRUE(closest(state, &again, nullptr, &hit));
    EXPECT_EQ(s.Hit.Triangle, hit.Triangle);
    EXPECT_EQ(s.Hit.T, hit.T);
    EXPECT_EQ(s.Hit.U, hit.U);
    EXPECT_EQ(s.Hit.V, hit.V);
    // The pixel whose ray, jittered by the numbers, is the one traced.
    int found = 0;
    for (int32_t y = 0; y < h; y++)
      for (int32_t x = 0; x < w; x++) {
        Y3dPrimaryRay primary = {};
        generate(R, nullptr, R->Camera, identity, x, y, s.Numbers[0], s.Numbers[1], w, h, &primary);
        if (memcmp(primary.Direction, s.Ray.Direction, sizeof primary.Direction) == 0) {
          pixels.insert({x, y});
          found++;
        }
      }
    EXPECT_EQ(found, 1);
  }
  EXPECT_EQ(pixels.size(), (size_t)(w * h));
}

// Stopping: workers return after their sample, the state becomes STOPPED
// and the images are not swapped.
TEST_F(RayTrace, StoppingKeepsTheImages)
{
  Image(32, 32, 1);
  Scene({Shape(Square(-5, -5, 5, 5, -1), Plain)});
  Log.StopOnFirst = true;
  YpImage *back = R->RenderImage;
  ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(State(), Y3DRENDERER_STOPPED);
  EXPECT_EQ(R->RenderImage, back);
  EXPECT_LT(R->PixelsDone, 32 * 32);
}

// Workers whose accelerator state cannot be made trace nothing, yet the
// last of them ends the frame (incomplete: nothing swapped).
TEST_F(RayTrace, AFailedAcceleratorResetStillEndsTheFrame)
{
  Image(8, 8, 1);
  Scene({Shape(Square(-5, -5, 5, 5, -1), Plain)});
  const int64_t triangles = T->Accelerator->NumOfTriangles;
  T->Accelerator->NumOfTriangles = (int64_t)1 << 49; // no mailboxes can be made for so many
  YpImage *back = R->RenderImage;
  ASSERT_EQ(Frame(), 0);
  T->Accelerator->NumOfTriangles = triangles;
  ExpectEndedWithNothingTraced(back);
}

// Threads that cannot be created never run: frame start waits only for the
// others and, with none started, ends the frame itself (incomplete). A
// default stack too large to map makes every thread creation fail.
TEST_F(RayTrace, FrameStartWaitsOnlyForThreadsThatStarted)
{
  Image(8, 8, 1);
  Scene({Shape(Square(-5, -5, 5, 5, -1), Plain)});
  YpImage *back = R->RenderImage;
  pthread_attr_t saved, huge;
  ASSERT_EQ(pthread_getattr_default_np(&saved), 0);
  pthread_attr_init(&huge);
  pthread_attr_setstacksize(&huge, (size_t)1 << 50);
  ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
  testing::internal::CaptureStdout();
  const int result = Y3d_RayTrace(nullptr, R, nullptr, Y3d_TraceRay);
  pthread_setattr_default_np(&saved);
  const std::string printed = testing::internal::GetCapturedStdout();
  pthread_attr_destroy(&huge);
  pthread_attr_destroy(&saved);
  YThreads_WaitForFinish(&R->Threads);
  EXPECT_EQ(result, 0);
  EXPECT_NE(printed.find("thread_create() for thread 0 failed"), std::string::npos) << printed;
  ExpectEndedWithNothingTraced(back);
}

// A trace function whose first call of a frame waits until the test opens
// the gate: its worker holds one packet while the others finish the pass.
struct Gate {
  std::atomic<bool> Taken{false}, Open{false};
} Held;
int _HeldTrace(Y3dRenderer *r, Y3dRayTracerThread *t, Y3dRay *ray, int32_t depth,
               Y3dPixelAccumulator *acc)
{
  if (!Held.Taken.exchange(true))
    while (!Held.Open.load())
      sched_yield();
  return Y3d_TraceRay(r, t, ray, depth, acc);
}

// The progress timer's hand-over of the image in progress: only while the
// frame renders and shows another image.
TEST_F(RayTrace, TheImageInProgressIsShownOnlyWhileTheFrameRenders)
{
  Image(8, 8, 1);
  YpImage *front = R->FrameImages[0], *back = R->FrameImages[1];
  struct Case {
    const char *What;
    uint16_t State;
    YpImage *Shown;
    int Result;
    YpImage *ShownAfter;
  } cases[] = {
      {"rendering, the front image shown", Y3DRENDERER_RENDERING | Y3DRENDERER_RUNNING, front, 1,
       back},
      {"rendering, the back image shown already", Y3DRENDERER_RENDERING, back, 0, back},
      {"ended: the back image is the next frame's", Y3DRENDERER_IDLE, front, 0, front},
      {"stopped", Y3DRENDERER_STOPPED, front, 0, front},
  };
  for (const Case &k : cases) {
    R->State = k.State;
    R->ImageDraw = k.Shown;
    R->RenderImage = back;
    EXPECT_EQ(Y3dRayTracer_ShowRenderImage(R), k.Result) << k.What;
    EXPECT_EQ(R->ImageDraw, k.ShownAfter) << k.What;
    EXPECT_EQ(R->RenderImage, back) << k.What;
  }
  R->State = Y3DRENDERER_IDLE;
  R->ImageDraw = R->RenderImage = front;
  EXPECT_EQ(Y3dRayTracer_ShowRenderImage(nullptr), 0);
}

// The timer hands the image over on the GUI thread while the workers hand
// it over at the end of each pass and swap the two images at the frame's
// end; they share the work mutex (which the thread-sanitizer run checks),
// and a hand-over after the frame keeps its finished image.
TEST_F(RayTrace, TheImageInProgressIsHandedOverBesideTheWorkers)
{
  Image(8, 8, 1); // one pass of four packets of 16 pixels
  Scene({Shape(Square(-5, -5, 5, 5, -1), Plain)});
  ASSERT_EQ(Frame(), 0);
  YpImage *front = R->ImageDraw, *back = R->RenderImage;
  ASSERT_NE(front, back);

  Held.Taken = Held.Open = false;
  ASSERT_EQ(Y3d_RayTrace(nullptr, R, nullptr, _HeldTrace), 0);
  // With two workers or more, the others trace the three other packets and
  // wait at the pass's end for the held one.
  if (R->Threads.Threads_Count >= 2)
    for (;;) {
      pthread_mutex_lock(&R->Mutexes[1]);
      const int64_t done = R->PixelsDone;
      pthread_mutex_unlock(&R->Mutexes[1]);
      if (done == 48)
        break;
      sched_yield();
    }
  // The workers' own hand-over may have come first: either shows the
  // image in progress (read once the frame is over, below).
  Y3dRayTracer_ShowRenderImage(R);
  Held.Open = true;
  YThreads_WaitForFinish(&R->Threads);
  EXPECT_EQ(State(), Y3DRENDERER_IDLE);
  EXPECT_EQ(R->PixelsDone, 64);
  EXPECT_EQ(R->ImageDraw, back);
  EXPECT_EQ(R->RenderImage, front);
  EXPECT_EQ(Y3dRayTracer_ShowRenderImage(R), 0);
  EXPECT_EQ(R->ImageDraw, back);
}

// The display reads the image shown while the workers hand the image in
// progress over at the end of each pass and swap the two images at the
// frame's end: its read shares their work mutex (which the thread-sanitizer
// run checks), and gives the image in progress or the finished one.
TEST_F(RayTrace, TheImageShownIsReadBesideTheWorkers)
{
  Image(8, 8, 1);
  Scene({Shape(Square(-5, -5, 5, 5, -1), Plain)});
  ASSERT_EQ(Frame(), 0);
  YpImage *front = Y3dRenderer_GetImageDraw(R), *back = R->RenderImage;
  ASSERT_EQ(front, R->ImageDraw);
  ASSERT_NE(front, back);

  Held.Taken = Held.Open = false;
  ASSERT_EQ(Y3d_RayTrace(nullptr, R, nullptr, _HeldTrace), 0);
  // While one worker holds its packet the others reach the pass's end and
  // hand the image in progress over; once the gate opens the frame ends
  // and the two images swap.
  for (int read = 0;; read++) {
    YpImage *shown = Y3dRenderer_GetImageDraw(R);
    EXPECT_TRUE(shown == front || shown == back);
    if (read == 1000)
      Held.Open = true;
    if (read > 1000 && State() != Y3DRENDERER_RENDERING)
      break;
    sched_yield();
  }
  Held.Open = true;
  YThreads_WaitForFinish(&R->Threads);
  EXPECT_EQ(State(), Y3DRENDERER_IDLE);
  EXPECT_EQ(Y3dRenderer_GetImageDraw(R), back);
  EXPECT_EQ(Y3dRenderer_GetImageDraw(nullptr), nullptr);
}

TEST(SetPixelHDR, RGBAndSpectral)
{
  Y3dRenderer r;
  memset((void *)&r, 0, sizeof r);
  Y3dPixelAccumulator a;
  memset(&a, 0, sizeof a);
  r.NumOfSpectralSamples = 3;
  a.Result[0] = 1, a.Result[1] = 2, a.Result[2] = 3;
  a.Opacity[0] = 1, a.Opacity[1] = 0.5f, a.Opacity[2] = 0;
  float c[4];
  _SetPixelHDR_RGB(&r, &a, c);
  EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{1, 2, 3, 0.5f}));
  // Four channels: X, Y, Z weighted, then the stored rows; negatives are 0.
  float x[4] = {1, 0, 0, 0}, y[4] = {0, 1, 0, 0}, z[4] = {0, 0, 1, 1};
  r.NumOfSpectralSamples = 4;
  r.CIEX = x, r.CIEY = y, r.CIEZ = z;
  const float m[9] = {1, 0, 0, 0, 2, 0, 0, 0, -1};
  memcpy(r.XYZtoRGB, m, sizeof m);
  a.Result[3] = 4;
  a.Opacity[3] = 0.5f;
  _SetPixelHDR_Spectral(&r, &a, c);
  EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{1, 4, 0, 0.5f}));
}

// ---- The camera-medium probe ----

class Probe : public RayTrace {
protected:
  Y3dRayTracerThread *Thread = nullptr;
  // A closed cube of half size h around the origin, faces outward.
  std::vector<Tri> Cube(float h)
  {
    std::vector<Tri> out;
    for (int axis = 0; axis < 3; axis++)
      for (int side = -1; side <= 1; side += 2) {
        auto at = [&](float u, float v) {
          P3 p{};
          p[axis] = side * h;
          p[(axis + 1) % 3] = u;
          p[(axis + 2) % 3] = v;
          return p;
        };
        Tri a{{at(-h, -h), at(h, -h), at(h, h)}}, b{{at(-h, -h), at(h, h), at(-h, h)}};
        if (side < 0) {
          std::swap(a.V[1], a.V[2]);
          std::swap(b.V[1], b.V[2]);
        }
        out.push_back(a);
        out.push_back(b);
      }
    return out;
  }
  Y3dMaterial *Find(const float at[3])
  {
    Y3dRenderer_BuildAccelerator(R);
    Y3dRayTracer_InitThreads(nullptr, R, nullptr, 1);
    Thread = (Y3dRayTracerThread *)R->Threads.Threads;
    Y3dAccelerator_ResetForRendering(T->Accelerator, &Thread->Accelerators[0]);
    return _Y3dRayTracer_ProbeMedium(&Thread->Accelerators[0], Y3dRay_IntersectBVH,
                                     &Thread->PrimaryRay, &Thread->Hit, at);
  }
};

TEST_F(Probe, FindsTheInnermostClosedObject)
{
  Y3dMaterial *outer = Keep(Material(0)), *inner = Keep(Material(0));
  std::vector<Tri> small = Cube(1);
  for (Tri &t : small)
    for (P3 &p : t.V)
      p[0] += 5; // off the origin
  SetShapes(R, {Shape(Cube(4), outer, 0), Shape(Cube(1), inner, 12), Shape(small, inner, 24)});
  const float origin[3] = {0, 0, 0}, between[3] = {2.5f, 0, 0.5f}, outside[3] = {9, 9, 9};
  EXPECT_EQ(Find(origin), inner);
  EXPECT_EQ(Find(between), outer);
  EXPECT_EQ(Find(outside), nullptr);
}

// Beyond 40 media entered a direction gives no answer.
TEST_F(Probe, GivesUpAfterFortyEntries)
{
  Y3dMaterial *m = Keep(Material(0));
  std::vector<Y3dRPolyGroup *> shapes;
  for (int i = 0; i < 45; i++) {
    std::vector<Tri> wall = Square(-1, -1, 1, 1, -1.0f - (float)i, true);
    shapes.push_back(Shape(wall, m, 2 * i));
  }
  // Closed behind the walls: a back face the probe never reaches.
  shapes.push_back(Shape(Square(-1, -1, 1, 1, -50, false), m, 90));
  SetShapes(R, shapes);
  const float origin[3] = {0, 0, 0};
  EXPECT_EQ(Find(origin), nullptr);
}

// A camera inside an absorbing glass cube: the frame finds the glass and
// every primary ray starts in it, with its extinction.
TEST_F(Probe, PrimaryRaysStartInTheCameraMedium)
{
  Y3dMaterial *glass = Keep(Material(0));
  Y3dShader *g = glass->Shader;
  g->SummaryFlags = Y3DSHADER_TRANSPARENT | Y3DSHADER_ABSORBING;
  g->Absorption.Samples[0] = 0.5f;
  g->Scattering.Samples[0] = 0.25f;
  Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  model->Node.Header.RefCnt = 1;
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  memcpy(model->Node.GlobalMatrix, identity, sizeof identity);
  R->CameraModel = model;
  Image(4, 4, 1);
  Scene({Shape(Cube(4), glass)});
  static std::mutex mutex;
  static std::vector<std::tuple<void *, float, int>> starts;
  starts.clear();
  auto trace = [](Y3dRenderer *, Y3dRayTracerThread *, Y3dRay *ray, int32_t,
                  Y3dPixelAccumulator *) {
    std::lock_guard<std::mutex> lock(mutex);
    starts.emplace_back((void *)ray->MediumStack[ray->MediumCount], ray->Extinction[0],
                        ray->Flags & Y3DRAY_IN_MEDIUM);
    return 1;
  };
  ASSERT_EQ(Frame(trace), 0);
  EXPECT_EQ(R->InsideObject, (YObject *)glass);
  ASSERT_EQ(starts.size(), 16u);
  for (const auto &start : starts)
    EXPECT_EQ(start, std::make_tuple((void *)glass, 0.75f, (int)Y3DRAY_IN_MEDIUM));
  // Transparency off: no camera medium.
  R->Transparency = 0;
  ASSERT_EQ(Frame(trace), 0);
  EXPECT_EQ(R->InsideObject, nullptr);
}

// ---- Tracing ----

// Off the squares' diagonals, where their two triangles meet.
const P3 kSlant = {0.01f, 0.02f, -1};

class Trace : public RayTrace {
protected:
  Y3dRayTracerThread *Th = nullptr;
  void Prepare(const std::vector<Y3dRPolyGroup *> &shapes)
  {
    Image(4, 4, 1);
    Scene(shapes);
    Y3dRayTracer_InitThreads(nullptr, R, nullptr, 1);
    Th = (Y3dRayTracerThread *)R->Threads.Threads;
    Y3dAccelerator_ResetForRendering(T->Accelerator, &Th->Accelerators[0]);
    T->IntersectRay = (void *)Y3dRay_IntersectBVH;
    T->IntersectRayBackFaceCull = (void *)Y3dRay_IntersectBVHBackFaceCull;
  }
  // Traces a primary ray from the origin along d.
  int Shoot(P3 d, int32_t depth = 12, Y3dTraceFunc trace = Y3d_TraceRay)
  {
    Y3dRay *ray = &Th->PrimaryRay;
    memset(ray, 0, sizeof *ray);
    const float l = sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int a = 0; a < 3; a++)
      ray->Direction[a] = d[a] / l;
    std::fill(ray->Weights, ray->Weights + Y3DRAY_MAX_CHANNELS, 1.0f);
    ray->ChannelCount = R->NumOfSpectralSamples;
    memset(&Th->Hit, 0, sizeof Th->Hit);
    if (!((Y3dClosestHitFunc)T->IntersectRay)(&Th->Accelerators[0], ray, nullptr, &Th->Hit))
      memset(&Th->Hit, 0, sizeof Th->Hit);
    Y3dPixelAccumulator acc;
    memset(&acc, 0, sizeof acc);
    return trace(R, Th, ray, depth, &acc);
  }
};

TEST_F(Trace, TheRayStackHoldsDepthPlusTwoRaysPerChannel)
{
  T->MaxRayDepth = 5;
  Prepare({Shape(Square(-1, -1, 1, 1, -1), Plain)});
  EXPECT_EQ(Th->RayStack_Count, (5 + 2) * 3);
  EXPECT_EQ(Shoot({0, 0, -1}), 1);
  EXPECT_EQ(Shoot({0, 1, 0}), 0); // nothing hit: nothing shaded
}

// Two mirrors facing each other: the chain ends at the depth, or when the
// weights' sum falls below channels × RayLumaMin.
TEST_F(Trace, MirrorChainsEndAtTheDepthOrTheThreshold)
{
  struct Case {
    float Reflective;
    int Shaded;
  } cases[] = {{1.0f, 1 + 12}, {0.5f, 1 + 5}};
  for (const Case &c : cases) {
    Y3dMaterial *mirror = Keep(Material(Y3DSHADER_REFLECTIVE, c.Reflective));
    Prepare({Shape(Square(-1, -1, 1, 1, -1), mirror, 0), Shape(Square(-1, -1, 1, 1, 1, false), mirror, 2)});
    Log.Calls = 0;
    EXPECT_EQ(Shoot(kSlant), c.Shaded) << c.Reflective;
    EXPECT_EQ(Log.Calls.load(), c.Shaded);
    R->Reflections = 0;
    EXPECT_EQ(Shoot(kSlant), 1);
    R->Reflections = 1;
  }
  // The opaque tracer follows the same mirrors a bounce at a time.
  EXPECT_EQ(Shoot(kSlant, 1, Y3d_TraceRayOpaque), 1);
  EXPECT_EQ(Shoot(kSlant, 4, Y3d_TraceRayOpaque), 4);
}

// Reflective glass with dispersion: the reflected child gets r − 1, one
// refracted child per channel, each r − 2 and one channel wide.
TEST_F(Trace, DispersionMakesOneRefractedRayPerChannel)
{
  Y3dMaterial *glass = Keep(Material(Y3DSHADER_REFLECTIVE | Y3DSHADER_TRANSPARENT, 0.5f, 0.9f, 0,
                                     {1.4f, 1.5f, 1.6f}));
  Prepare({Shape(Square(-1, -1, 1, 1, -1), glass)});
  EXPECT_EQ(Shoot({0.3f, 0, -1}, 7), 1);
  const Y3dRay *s = Th->RayStack;
  EXPECT_EQ(s[1].RemainingDepth, 6);
  EXPECT_EQ(s[1].ChannelCount, 3);
  for (int j = 0; j < 3; j++) {
    EXPECT_EQ(s[2 + j].FirstChannel, j);
    EXPECT_EQ(s[2 + j].ChannelCount, 1);
    EXPECT_EQ(s[2 + j].RemainingDepth, 5);
    EXPECT_EQ(s[2 + j].MediumCount, 1);
    EXPECT_EQ(s[2 + j].MediumStack[1], glass);
  }
  // Each channel bends by its own index.
  EXPECT_NE(s[2].Direction[0], s[4].Direction[0]);
}

// Entering weights the child by η²; absorption inside takes exp(−t (a + s));
// leaving gives the η² back: crossing 2 units with absorption 0.5 keeps e⁻¹.
TEST_F(Trace, AbsorbingGlassBlock)
{
  Y3dMaterial *glass = Keep(Material(Y3DSHADER_TRANSPARENT | Y3DSHADER_ABSORBING, 0, 1, 0.5f, {1.5f}));
  Prepare({Shape(Square(-1, -1, 1, 1, -1), glass, 0), Shape(Square(-1, -1, 1, 1, -3, false), glass, 2)});
  EXPECT_EQ(Shoot(kSlant), 2);
  const Y3dRay &out = Th->RayStack[1];
  EXPECT_EQ(out.MediumCount, 0);
  for (int i = 0; i < 3; i++)
    EXPECT_NEAR(out.Weights[i], expf(-1.0f), 1e-3);
}

TEST_F(Trace, TransmissionWeightsTotalReflectionAndTheMediumBound)
{
  Y3dMaterial *glass = Keep(Material(Y3DSHADER_TRANSPARENT, 0, 0.5f, 0, {1.5f}));
  Prepare({Shape(Square(-1, -1, 1, 1, -1), glass)});
  Y3dSurfaceSample s;
  memset(&s, 0, sizeof s);
  const float up[3] = {0, 0, 1}, transparency[3] = {0.5f, 0.5f, 0.5f};
  Y3dRay ray, child;
  memset(&ray, 0, sizeof ray);
  memset(&child, 0, sizeof child);
  std::fill(ray.Weights, ray.Weights + 3, 1.0f);
  ray.Direction[2] = -1;
  Y3dShader *g = glass->Shader;
  Y3dRTriangle *t = &((Y3dRPolyGroup *)R->RenderShapes.Groups[0])->triangles[0];
  // Entering: weight × transparency × (1/1.5)², the glass pushed.
  ASSERT_EQ(_Y3dRay_CheckTransmission(t, &s, up, 0, 3, 0, 0.06f, transparency, 1, nullptr, g, glass,
                                      &ray, 0, nullptr, &child), 1);
  EXPECT_FLOAT_EQ(child.Weights[0], 0.5f / 2.25f);
  EXPECT_EQ(child.MediumCount, 1);
  EXPECT_EQ(child.SkipPrimitive, (void *)t->polygon);
  // Below the threshold: dropped.
  EXPECT_EQ(_Y3dRay_CheckTransmission(t, &s, up, 0, 3, 0, 0.7f, transparency, 1, nullptr, g, glass,
                                      &ray, 0, nullptr, &child), 0);
  // Leaving glass beyond the critical angle: total internal reflection.
  ray.Direction[0] = 0.8f, ray.Direction[2] = -0.6f;
  EXPECT_EQ(_Y3dRay_CheckTransmission(t, &s, up, 0, 3, 0, 0, transparency, 0, g, nullptr, nullptr,
                                      &ray, 0, nullptr, &child), 0);
  // A full medium stack takes no further entry.
  ray.Direction[0] = 0, ray.Direction[2] = -1;
  ray.MediumCount = Y3DRAY_MAX_MEDIA - 1;
  EXPECT_EQ(_Y3dRay_CheckTransmission(t, &s, up, 0, 3, 0, 0, transparency, 1, nullptr, g, glass,
                                      &ray, 0, nullptr, &child), 0);
  ray.MediumCount = Y3DRAY_MAX_MEDIA - 2;
  EXPECT_EQ(_Y3dRay_CheckTransmission(t, &s, up, 0, 3, 0, 0, transparency, 1, nullptr, g, glass,
                                      &ray, 0, nullptr, &child), 1);
  EXPECT_EQ(child.MediumCount, Y3DRAY_MAX_MEDIA - 1);
}

} // namespace ray_trace_test
