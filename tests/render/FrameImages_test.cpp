// The frame images (formats, spectral buffer, resizing), the shadow and
// depth images, the pixel remapping grids against orders worked out by hand
// from the seed-16 generator, and the colour channels.
#include "render/RendererTest.h"

#include "ycore/Spectrum.h"
#include "yimage/HDRToSDR.h"
#include "yimage/PixelBuffer.h"

#include <set>
#include <utility>
#include <vector>

namespace frame_images_test {

using namespace renderer_test;

using Positions = std::vector<std::pair<int64_t, int64_t>>;

Positions Entries(const Y3dPixelPosition *grid, int64_t first, int64_t n)
{
  Positions out;
  for (int64_t i = first; i < first + n; i++)
    out.push_back({grid[i].X, grid[i].Y});
  return out;
}

class FrameImages : public Registry {
protected:
  Y3dRenderer *R = nullptr;
  void SetUp() override
  {
    Registry::SetUp();
    R = Hold(Y3dRenderer_New(Register("Plain")));
  }
  void TearDown() override
  {
    Release(R);
    Registry::TearDown();
  }
  void Size(int32_t w, int32_t h)
  {
    Y3dRendererSet set;
    Y3dRendererSet_Init(&set);
    set.ImageSpecs.Width = w;
    set.ImageSpecs.Height = h;
    set.ImageSpecs.Words[1] = 77;
    _Y3d_ImageSpecsCopy(&set, R);
    _Y_Delete(&set.Header);
  }
  YpPixelBuffer *Buffer(YpImage *image, int32_t type, int32_t channels, int32_t component)
  {
    return YpImage_PixelBufferByFormat(image, type, channels, component, 0, nullptr);
  }
};

TEST_F(FrameImages, ImagesInTheirFormats)
{
  Size(3, 2);
  EXPECT_EQ(R->ImageSpecs.Words[1], 77);
  R->KeepSpectralImage = 1; // no spectral buffer with three samples
  Y3dRenderer_CheckImageBuffers(R);
  for (YpImage *image : R->FrameImages) {
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width, 3);
    EXPECT_EQ(image->Header.RefCnt, 1);
    EXPECT_NE(Buffer(image, YpPIXEL_RGBA, 4, 3), nullptr);
    YpPixelBuffer *f = Buffer(image, YpPIXEL_RGBA, 4, 11);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(((float *)f->Data)[5], 0.0f);
    EXPECT_EQ(Buffer(image, YpPIXEL_SPECTRALA, -1, 11), nullptr);
    ASSERT_NE(image->Comment, nullptr);
    EXPECT_EQ(strstr(image->Comment, "http"), nullptr);
    EXPECT_EQ(strstr(image->Comment, "www"), nullptr);
  }
  EXPECT_EQ(R->RenderImage, R->FrameImages[0]);
  EXPECT_EQ(R->ImageDraw, R->FrameImages[0]);
  for (YpImage *image : {R->Images[1], R->Images[3]}) {
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->PixelBuffers_Count, 1);
    EXPECT_EQ(image->PixelBuffers[0]->Format.PixelType, YpPIXEL_GRAY);
    EXPECT_EQ(image->PixelBuffers[0]->Format.ComponentType, 11);
    EXPECT_EQ(image->Height, 2);
  }
  EXPECT_EQ(R->Images[0], nullptr);
  Y3dRenderer_ImagesFree(R);
  EXPECT_EQ(R->FrameImages[0], nullptr);
  EXPECT_EQ(R->ImageDraw, nullptr);
  EXPECT_EQ(R->Images[3], nullptr);
}

TEST_F(FrameImages, SpectralBufferFollowsTheSampleCount)
{
  Size(2, 2);
  R->NumOfSpectralSamples = 8;
  R->KeepSpectralImage = 1;
  Y3dRenderer_CheckImageBuffers(R);
  YpPixelBuffer *s = Buffer(R->FrameImages[1], YpPIXEL_SPECTRALA, -1, 11);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Format.Channels, 9);
  for (int64_t i = 0; i < s->BytesPerRow * 2; i++)
    ASSERT_EQ(s->Data[i], 0x2A) << i;
  // Another sample count at the same size: the pixels are made anew.
  R->NumOfSpectralSamples = 16;
  Y3dRenderer_CheckImageBuffers(R);
  EXPECT_EQ(s->Format.Channels, 17);
  EXPECT_EQ(s->BytesPerPixel, 68);
  ((float *)s->Data)[2 * 2 * 17 - 1] = 1.0f; // the last float is there
  // Not spectral any more: the buffer goes.
  R->KeepSpectralImage = 0;
  Y3dRenderer_CheckImageBuffers(R);
  EXPECT_EQ(Buffer(R->FrameImages[1], YpPIXEL_SPECTRALA, -1, 11), nullptr);
}

TEST_F(FrameImages, ResizingKeepsTheImagesAndClearsTheirColour)
{
  Size(4, 4);
  Y3dRenderer_CheckImageBuffers(R);
  YpImage *first = R->FrameImages[0], *shadow = R->Images[1];
  float *colour = (float *)Buffer(first, YpPIXEL_RGBA, 4, 11)->Data;
  colour[0] = 3.0f;
  Y3dRenderer_CheckImageBuffers(R); // same size: nothing cleared
  EXPECT_EQ(((float *)Buffer(first, YpPIXEL_RGBA, 4, 11)->Data)[0], 3.0f);
  Size(5, 3);
  Y3dRenderer_CheckImageBuffers(R);
  EXPECT_EQ(R->FrameImages[0], first);
  EXPECT_EQ(R->Images[1], shadow);
  EXPECT_EQ(first->Width, 5);
  EXPECT_EQ(shadow->Height, 3);
  YpPixelBuffer *f = Buffer(first, YpPIXEL_RGBA, 4, 11);
  for (int64_t i = 0; i < 5 * 3 * 4; i++)
    ASSERT_EQ(((float *)f->Data)[i], 0.0f) << i;
  int64_t n = 0;
  for (const auto &[x, y] : Entries(R->FullGrid, 0, 15))
    n += x < 5 && y < 3;
  EXPECT_EQ(n, 15);
}

// A frame image made 8-bit in place (a frame range does so before it
// saves) gets its float colour back for the next frame to render into.
TEST_F(FrameImages, AFrameImageMadeEightBitGetsItsFloatsBack)
{
  Size(4, 2);
  Y3dRenderer_CheckImageBuffers(R);
  YpImage *first = R->FrameImages[0];
  ASSERT_EQ(YpImage_HDRToSDR(first, first, nullptr, 1, nullptr), 0);
  ASSERT_EQ(Buffer(first, YpPIXEL_RGBA, 4, 11), nullptr);
  Y3dRenderer_CheckImageBuffers(R);
  EXPECT_EQ(R->FrameImages[0], first);
  YpPixelBuffer *f = Buffer(first, YpPIXEL_RGBA, 4, 11);
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->Data, nullptr);
  EXPECT_NE(Buffer(first, YpPIXEL_RGBA, 4, YRESTYPE_UINT8), nullptr);
}

TEST_F(FrameImages, GridsInTheSeededOrder)
{
  // Worked out by hand: the generator seeded with 16, j = i + ⌊u (N − i)⌋.
  Size(3, 3);
  Y3dRenderer_CheckImageBuffers(R);
  EXPECT_EQ(R->GridsPixelSize, 4);
  EXPECT_EQ(Entries(R->FullGrid, 0, 9),
            (Positions{{0, 1}, {2, 2}, {1, 0}, {1, 1}, {2, 0}, {0, 0}, {0, 2}, {1, 2}, {2, 1}}));
  EXPECT_EQ(R->PassCounts[0], 1);
  EXPECT_EQ(R->PassCounts[1], 3);
  EXPECT_EQ(R->PassCounts[2], 5);
  EXPECT_EQ(R->PassCounts[3], 0);
  EXPECT_EQ(Entries(R->BlockGrid, 0, 9),
            (Positions{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}, {2, 1}, {1, 2}, {0, 1}, {1, 0}}));

  // "StartPixS" alone rebuilds the grids and keeps the images.
  YpImage *first = R->FrameImages[0];
  R->StartPixS = 1;
  Y3dRenderer_CheckImageBuffers(R);
  EXPECT_EQ(R->FrameImages[0], first);
  EXPECT_EQ(R->GridsPixelSize, 1);
  EXPECT_EQ(R->PassCounts[0], 9);
  EXPECT_EQ(R->BlockGrid, nullptr);
  EXPECT_EQ(Entries(R->FullGrid, 0, 9)[0], (std::pair<int64_t, int64_t>{0, 1}));
}

TEST_F(FrameImages, PassCountsAndDistinctBlocks)
{
  struct Case {
    int32_t W, H;
    uint8_t Start;
    std::vector<int64_t> Counts;
  } cases[] = {
    {1, 1, 4, {1, 0, 0}}, {3, 3, 4, {1, 3, 5}}, {8, 4, 4, {2, 6, 24}},
    {5, 2, 2, {3, 7}},    {6, 6, 3, {4, 32}},
    // Halvings with a remainder: each pass leaves out every corner of the
    // coarser grids, not only those of the one before.
    {13, 11, 3, {20, 123}}, {13, 11, 5, {9, 38, 96}}, {13, 11, 6, {6, 14, 123}},
    {13, 11, 7, {4, 19, 120}}, {13, 11, 255, {1, 0, 0, 0, 0, 3, 19, 120}},
  };
  for (const Case &c : cases) {
    Size(c.W, c.H);
    R->StartPixS = c.Start;
    Y3d_RendererUpdatePixelRemappingGrids(R);
    std::set<std::pair<int64_t, int64_t>> blocks;
    int64_t total = 0;
    for (size_t k = 0; k < c.Counts.size(); k++) {
      EXPECT_EQ(R->PassCounts[k], c.Counts[k]) << c.W << "x" << c.H << " pass " << k;
      total += R->PassCounts[k];
    }
    for (const auto &p : Entries(R->BlockGrid, 0, total))
      blocks.insert(p);
    // The passes list every pixel once.
    EXPECT_EQ(total, (int64_t)c.W * c.H) << c.W << "x" << c.H << " from " << (int)c.Start;
    EXPECT_EQ((int64_t)blocks.size(), total) << c.W << "x" << c.H << " from " << (int)c.Start;
    std::set<std::pair<int64_t, int64_t>> pixels;
    for (const auto &p : Entries(R->FullGrid, 0, (int64_t)c.W * c.H))
      pixels.insert(p);
    EXPECT_EQ((int64_t)pixels.size(), (int64_t)c.W * c.H);
  }
  // No pixels: no grids.
  Size(0, 5);
  Y3d_RendererUpdatePixelRemappingGrids(R);
  EXPECT_EQ(R->FullGrid, nullptr);
  EXPECT_EQ(R->PassCounts[0], 0);
}

TEST_F(FrameImages, ColourChannels)
{
  Y3d_RendererUpdateSpectrum(R);
  EXPECT_EQ(R->ColorPixelType, 5);
  const float *tables[3] = {R->CIEX, R->CIEY, R->CIEZ};
  for (int k = 0; k < 3; k++)
    for (int i = 0; i < 3; i++)
      EXPECT_EQ(tables[k][i], i == k ? 1.0f : 0.0f);
  R->NumOfSpectralSamples = 16;
  Y3d_RendererUpdateSpectrum(R);
  EXPECT_EQ(R->ColorPixelType, 7);
  // The Y weights peak in the green, near 555 nm (sample 8 of 380 to 720).
  int peak = 0;
  for (int i = 1; i < 16; i++)
    if (R->CIEY[i] > R->CIEY[peak])
      peak = i;
  EXPECT_NEAR(380 + (peak + 0.5) * 340.0 / 16, 555, 25);
  EXPECT_GT(R->CIEZ[1], R->CIEZ[14]);
  R->NumOfSpectralSamples = 0;
  Y3d_RendererUpdateSpectrum(R);
  EXPECT_EQ(R->CIEX, nullptr);
}

} // namespace frame_images_test
