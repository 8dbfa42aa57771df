// Texture sampling, a million samples an iteration at random points of the
// 4K picture: the bilinear samplers (RGBA8, sRGBA8, RGB f32 and the generic
// one on RGBA u16), the trilinear and the anisotropic mip samplers, with
// OpenImageIO's texture system sampling the same picture in the same run;
// and the mip chain of the picture against libvips halving it level by level.
#include "BenchPicture.h"

#include "y3d.h"

#include <OpenImageIO/imageio.h>
#include <OpenImageIO/texture.h>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace benchpicture;
namespace OIIO = OIIO_NAMESPACE;

constexpr int kSamples = 1000000;
// Footprint of a minified lookup: 6 texels, between mip levels 1 and 2.
constexpr float kFootprint = 6.0f / Width;

const std::vector<float> &_Coordinates()
{
  static std::vector<float> st = [] {
    std::mt19937 random(25);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<float> v(2 * kSamples);
    for (float &x : v)
      x = u(random);
    return v;
  }();
  return st;
}

// The picture as a texture image of one buffer: RGBA u8 as made, RGB f32 or
// RGBA u16 from it.
Y3dImage *_TextureImage(int32_t type, int32_t component)
{
  YpImage *picture = Picture();
  const int32_t channels = type == YpPIXEL_RGBA ? 4 : 3;
  auto *image = (Y3dImage *)YpImage_NewC(&Y3dImage_class, Width, Height, type, channels, component, 0);
  const uint8_t *p = picture->PixelBuffers[0]->Data;
  void *data = image->Image.PixelBuffers[0]->Data;
  for (int64_t i = 0; i < Width * Height; i++)
    for (int c = 0; c < channels; c++) {
      const uint8_t v = p[i * 4 + c];
      if (component == YRESTYPE_UINT8)
        ((uint8_t *)data)[i * channels + c] = v;
      else if (component == YRESTYPE_UINT16)
        ((uint16_t *)data)[i * channels + c] = (uint16_t)(v * 257);
      else
        ((float *)data)[i * channels + c] = v / 255.0f;
    }
  _Y_Delete(&picture->Header);
  image->Image.Header.RefCnt = 1;
  return image;
}

// Samples through the sampler the texture code chooses. Arguments: pixel
// type, component type, colour space, mip-mapped, sub-samples (0: one
// footprint-free lookup).
void BM_TextureSample(benchmark::State &state)
{
  Y3dImage *image = _TextureImage((int32_t)state.range(0), (int32_t)state.range(1));
  Y3d2DTexture *texture = Y3d2DTexture_New();
  texture->Header.RefCnt = 1;
  texture->ColorSpace = (uint16_t)state.range(2);
  texture->UseMipmaps = (uint8_t)state.range(3);
  const int subSamples = (int)state.range(4);
  texture->AnisotropicFiltering = subSamples > 0;
  Y3d2DTexture_SetImage(texture, image);
  if (texture->UseMipmaps)
    Y3d_CreateMIPMaps(&image->Image, &YpImage_class, &texture->MipMaps, &texture->MipMaps_Count,
                      &texture->MipMaps_CountAllocated, 1, 1);
  Y3d2DTexture_SetSampler(texture, 1, subSamples > 0);
  state.SetLabel(texture->Sampler == _2DTexture_Sample_bilinear ? "generic" : "");

  const std::vector<float> &st = _Coordinates();
  std::vector<Y3dTextureSubSample> subs(16);
  Y3dTextureSample sample{};
  sample.FootprintS = sample.FootprintT = texture->UseMipmaps ? kFootprint : 0;
  sample.SubSamples = subs.data();
  sample.NumOfSubSamples = subSamples;
  Y3dTextureShading shading{{0, 0, 1}};
  float rgba[4], sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSamples; i++) {
      sample.S = st[2 * i];
      sample.T = st[2 * i + 1];
      for (int k = 0; k < subSamples; k++)
        subs[k] = {sample.S + (float)(k % 4 - 1.5f) * kFootprint / 4,
                   sample.T + (float)(k / 4 - 1.5f) * kFootprint / 4};
      texture->Sampler(texture, &sample, Y3DWRAP_REPEAT, Y3DWRAP_REPEAT, &shading, rgba);
      sum += rgba[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
  _Y_Delete(&texture->Header);
  _Y_Delete(&image->Image.Header);
}
BENCHMARK(BM_TextureSample)
    ->ArgNames({"type", "component", "colourspace", "mip", "subsamples"})
    ->Args({YpPIXEL_RGBA, YRESTYPE_UINT8, 1, 0, 0})    // RGBA8
    ->Args({YpPIXEL_RGBA, YRESTYPE_UINT8, 2, 0, 0})    // sRGBA8
    ->Args({YpPIXEL_RGB, YRESTYPE_FLOAT32, 1, 0, 0})   // RGB f32
    ->Args({YpPIXEL_RGBA, YRESTYPE_UINT16, 1, 0, 0})   // generic
    ->Args({YpPIXEL_RGBA, YRESTYPE_UINT8, 1, 1, 0})    // trilinear
    ->Args({YpPIXEL_RGBA, YRESTYPE_UINT8, 1, 1, 16})   // anisotropic, 16 sub-samples
    ->Unit(benchmark::kMillisecond);

// OpenImageIO's texture system on the same RGBA8 picture, from a tiled
// file in its cache: bilinear without mip levels (argument 0) or trilinear
// over the levels it makes itself (1), with the same footprint.
void BM_OIIOTexture(benchmark::State &state)
{
  const bool mip = state.range(0) != 0;
  std::string path = "/tmp/bench_texture_" + std::to_string(getpid()) + ".tif";
  YpImage *picture = Picture();
  {
    auto out = OIIO::ImageOutput::create(path);
    OIIO::ImageSpec layout((int)Width, (int)Height, 4, OIIO::TypeDesc::UINT8);
    layout.tile_width = layout.tile_height = 64;
    if (!out || !out->open(path, layout) ||
        !out->write_image(OIIO::TypeDesc::UINT8, picture->PixelBuffers[0]->Data)) {
      state.SkipWithError("OpenImageIO does not write the picture");
      _Y_Delete(&picture->Header);
      return;
    }
    out->close();
  }
  _Y_Delete(&picture->Header);
  OIIO::TextureSystem *ts = OIIO::TextureSystem::create(false);
  ts->attribute("automip", mip ? 1 : 0);
  ts->attribute("max_memory_MB", 4096.0f);
  OIIO::TextureOpt opt;
  opt.interpmode = OIIO::TextureOpt::InterpBilinear;
  opt.mipmode = mip ? OIIO::TextureOpt::MipModeTrilinear : OIIO::TextureOpt::MipModeNoMIP;
  opt.swrap = opt.twrap = OIIO::TextureOpt::WrapPeriodic;
  const OIIO::ustring name(path);
  OIIO::TextureSystem::TextureHandle *handle = ts->get_texture_handle(name);
  OIIO::TextureSystem::Perthread *thread = ts->get_perthread_info();
  const std::vector<float> &st = _Coordinates();
  const float d = mip ? kFootprint : 0;
  float rgba[4], sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSamples; i++) {
      ts->texture(handle, thread, opt, st[2 * i], st[2 * i + 1], d, 0, 0, d, 4, rgba);
      sum += rgba[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
  OIIO::TextureSystem::destroy(ts);
  unlink(path.c_str());
}
BENCHMARK(BM_OIIOTexture)->ArgName("mip")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole mip chain of the RGBA8 picture, down to 1 x 1.
void BM_CreateMIPMaps(benchmark::State &state)
{
  YpImage *picture = Picture();
  YpImage **levels = nullptr;
  int64_t count = 0, allocated = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        Y3d_CreateMIPMaps(picture, &YpImage_class, &levels, &count, &allocated, 1, 1));
  state.SetItemsProcessed(state.iterations() * Width * Height);
  YLst_ObjectsFree((YObject ***)&levels, &count);
  _Y_Delete(&picture->Header);
}
BENCHMARK(BM_CreateMIPMaps)->Unit(benchmark::kMillisecond);

// libvips halving the picture with a 2 x 2 box (vips_shrink), each level
// written to memory before the next is made from it. Argument: its worker
// threads (0: one per processor).
void BM_VipsHalvingChain(benchmark::State &state)
{
  const int before = VipsStart(state, "bench_texture");
  if (before < 0)
    return;
  YpImage *picture = Picture();
  VipsImage *in = VipsPicture(picture);
  for (auto _ : state) {
    VipsImage *level = in;
    g_object_ref(level);
    while (vips_image_get_width(level) > 1 || vips_image_get_height(level) > 1) {
      const double h = vips_image_get_width(level) > 1 ? 2 : 1;
      const double v = vips_image_get_height(level) > 1 ? 2 : 1;
      VipsImage *half = nullptr, *memory = nullptr;
      if (vips_shrink(level, &half, h, v, NULL) || !(memory = vips_image_copy_memory(half))) {
        state.SkipWithError(vips_error_buffer());
        break;
      }
      g_object_unref(half);
      g_object_unref(level);
      level = memory;
    }
    g_object_unref(level);
  }
  state.SetItemsProcessed(state.iterations() * Width * Height);
  g_object_unref(in);
  vips_concurrency_set(before);
  _Y_Delete(&picture->Header);
}
BENCHMARK(BM_VipsHalvingChain)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
