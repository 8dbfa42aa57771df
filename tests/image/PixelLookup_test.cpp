// Float value correction, pixel-type lookups, buffers by component type,
// moving image contents and the GPU 2D buffer record.
#include "ImageTest.h"

#include <math.h>

using namespace imagetest;

TEST(CorrectPixelValues, NonFiniteFloatsBecomeFinite)
{
  Image image(2, 2);
  // One value for each of the four pixels: NaN, both infinities and a finite value, so every kind
  // of input is met in one buffer.
  YpPixelBuffer *f = AddRepeated<float>(image, YpPIXEL_GRAY, 0, F32, {NAN, -INFINITY, INFINITY, 3.5f});
  YpPixelBuffer *b = AddPattern(image, YpPIXEL_RGBA, 0, U8);
  // Copied before the call, so the byte buffer can be compared with its old contents afterwards.
  std::vector<uint8_t> bytes = Values<uint8_t>(b, 2, 2);
  // The result counts buffers, not values: three pixels are corrected here, yet it is 1.
  EXPECT_EQ(YpImage_CorrectPixelValues(image), 1);
  // NaN becomes 0, both infinities become the same positive 65504, and the finite 3.5 passes
  // through.
  EXPECT_EQ(Values<float>(f, 2, 2), (std::vector<float>{0.0f, 65504.0f, 65504.0f, 3.5f}));
  EXPECT_EQ(f->ChangeCounter, 1);
  EXPECT_EQ(Values<uint8_t>(b, 2, 2), bytes);
  EXPECT_EQ(b->ChangeCounter, 0);
  // Nothing left to correct; the counter still advances.
  EXPECT_EQ(YpImage_CorrectPixelValues(image), 0);
  EXPECT_EQ(f->ChangeCounter, 2);

  // Each FLOAT32 buffer with a change counts once.
  Image two(3, 1);
  // Three RGBA pixels hold twelve floats, so the pattern puts a NaN in four places; the buffer
  // still adds only one to the result.
  AddRepeated<float>(two, YpPIXEL_RGBA, 0, F32, {1, 2, NAN});
  AddRepeated<float>(two, YpPIXEL_RGB, 0, F32, {1, 2, 3});
  AddRepeated<float>(two, YpPIXEL_SPECTRAL, 5, F32, {INFINITY});
  // The RGBA and SPECTRAL buffers needed a correction and the finite RGB one did not, which gives
  // 2 of 3.
  EXPECT_EQ(YpImage_CorrectPixelValues(two), 2);

  Image empty(1, 1);
  EXPECT_EQ(YpImage_CorrectPixelValues(empty), 0);
  EXPECT_EQ(YpImage_CorrectPixelValues(nullptr), 0);
}

TEST(CorrectPixelValues, HalfFloatsAreReported)
{
  Image image(1, 1);
  AddPattern(image, YpPIXEL_RGBA, 0, F16);
  AddPattern(image, YpPIXEL_RG, 0, F16);
  int64_t rc = 0;
  // Printed hands back the captured text, so the lambda has to pass the call's own result out
  // through rc.
  std::string out = Printed([&] { rc = YpImage_CorrectPixelValues(image); });
  EXPECT_EQ(rc, 0);
  std::string line = ImplementMe("YpImage_CorrectPixelValues", "CorrectValues.cpp", " ", " FLOAT16\n");
  // One report for each of the two FLOAT16 buffers; neither adds to the result, which stays 0.
  EXPECT_EQ(out, line + line);
}

TEST(PixelTypeToFormat, FlatIds)
{
  // An id of 0 means that the pair has no format. The ids follow no formula, as RGB with U8 is 39
  // while RGB with U16 is 14, so each pair is spelled out.
  const struct Case {
    int32_t type, component, id;
  } cases[] = {
    {YpPIXEL_GRAY, U8, 1},        {YpPIXEL_GRAY, U16, 2},       {YpPIXEL_GRAY, F32, 3},
    {YpPIXEL_GRAYA, U8, 4},       {YpPIXEL_GRAYA, U16, 5},      {YpPIXEL_GRAYA, F32, 6},
    {YpPIXEL_COLORINDEX, U8, 7},  {YpPIXEL_COLORINDEX, U16, 8}, {YpPIXEL_COLORINDEX, F32, 0},
    {YpPIXEL_RGB, U8, 39},        {YpPIXEL_RGB, U16, 14},       {YpPIXEL_RGB, F32, 16},
    {YpPIXEL_RGBA, U8, 17},       {YpPIXEL_RGBA, U16, 18},      {YpPIXEL_RGBA, F32, 19},
    {YpPIXEL_RG, U8, 0},          {YpPIXEL_SPECTRAL, F32, 0},   {YpPIXEL_DEPTH, F32, 0},
    {YpPIXEL_RGB, I16, 0},        {YpPIXEL_RGBA, F16, 0},       {YpPIXEL_NONE, U8, 0},
    {-1, U8, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Yp_PixelTypeToFormat(c.type, c.component), c.id) << c.type << "/" << c.component;
}

TEST(PixelTypeToString, Names)
{
  // The index is the pixel type's value, so the order matters and the loop bound below must stay
  // at the last index, 10. Values without a name give an empty string, as 3 and 10 do.
  const char *names[] = {"none", "GRAY", "GRAYA", "", "RG", "RGB",
                         "RGBA", "SPECTRAL", "SPECTRALA", "DEPTH", ""};
  // The caller provides the space for the text; the longest name here, SPECTRALA, takes 10 bytes
  // with its terminator.
  char text[16];
  for (int type = 0; type <= 10; type++)
    EXPECT_STREQ(Yp_PixelTypeToString(type, text), names[type]) << type;
  EXPECT_STREQ(Yp_PixelTypeToString(-1, text), "");
}

TEST(PixelBufferGetByComponenType, RichestOfTheType)
{
  Image image(1, 1);
  AddPattern(image, YpPIXEL_GRAY, 0, U8);
  // Neither the first nor the last U8 buffer, so picking by position alone would fail the check.
  YpPixelBuffer *rgba = AddPattern(image, YpPIXEL_RGBA, 0, U8);
  AddPattern(image, YpPIXEL_RGB, 4, U8);
  AddPattern(image, YpPIXEL_RGBA, 0, U8); // a second of the same type stays behind the first
  YpPixelBuffer *f = AddPattern(image, YpPIXEL_GRAY, 0, F32);
  EXPECT_EQ(YpImage_PixelBufferGetByComponenType(image, U8), rgba);
  EXPECT_EQ(YpImage_PixelBufferGetByComponenType(image, F32), f);
  // A component type that no buffer has gives null, not a buffer of the nearest type.
  EXPECT_EQ(YpImage_PixelBufferGetByComponenType(image, F64), nullptr);
  EXPECT_EQ(YpImage_PixelBufferGetByComponenType(nullptr, U8), nullptr);
  f->Format.PixelType = 0; // never chosen
  // The F32 buffer is still in the image; its pixel type of 0 alone rules it out.
  EXPECT_EQ(YpImage_PixelBufferGetByComponenType(image, F32), nullptr);
}

TEST(MoveContents, TakesSizeBuffersPaletteAndComponents)
{
  Image from(4, 3);
  YpPixelBuffer *b = AddPattern(from, YpPIXEL_RGBA, 0, U8);
  // Allocated on the heap because the move hands this very block over to the other image.
  from->Palette = (YcRGBAiColor *)calloc(2, sizeof(YcRGBAiColor));
  from->NumOfPaletteColors = 2;
  YcRGBAiColor *palette = from->Palette;

  Yp_Init();
  YpImageComponent *exif = YpImageComponent_Add(from, YpEXIFInfo_Class);
  ASSERT_NE(exif, nullptr);

  // What to held before is released.
  Image to(1, 1);
  AddPattern(to, YpPIXEL_GRAY, 0, U8);
  ASSERT_NE(YpImageComponent_Add(to, YpEXIFInfo_Class), nullptr);
  to->Palette = (YcRGBAiColor *)calloc(1, sizeof(YcRGBAiColor));
  to->NumOfPaletteColors = 1;
  // The ID is the image's own and does not travel with the contents, so it is kept here to compare
  // after the move.
  int64_t id = to->ID;

  // The move passes pointers on and copies no pixels, which is why the checks below compare
  // addresses with those saved before.
  YpImage_MoveContents(from, to);
  EXPECT_EQ(to->Width, 4);
  EXPECT_EQ(to->Height, 3);
  ASSERT_EQ(to->PixelBuffers_Count, 1);
  EXPECT_EQ(to.buffer(0), b);
  EXPECT_EQ(to->Palette, palette);
  EXPECT_EQ(to->NumOfPaletteColors, 2);
  ASSERT_EQ(to->Components_Count, 1);
  EXPECT_EQ(to->Components[0], exif);
  EXPECT_EQ(to->ID, id);
  // from still points at what it gave away.
  EXPECT_EQ(from->PixelBuffers, to->PixelBuffers);
  EXPECT_EQ(from->Palette, palette);

  // Moving the same contents again frees nothing that to holds.
  YpImage_MoveContents(from, to);
  EXPECT_EQ(to.buffer(0), b);
  YpImage_MoveContents(to, to);
  EXPECT_EQ(to.buffer(0), b);
  YpImage_MoveContents(nullptr, to);
  YpImage_MoveContents(to, nullptr);

  // The caller discards from's moved fields.
  from->PixelBuffers = nullptr;
  // Both images point at the same blocks up to here. Clearing these fields before the two go out
  // of scope leaves to as the only owner.
  from->PixelBuffers_Count = from->PixelBuffers_CountAllocated = 0;
  from->Palette = nullptr;
  from->NumOfPaletteColors = 0;
  from->Components = nullptr;
  from->Components_Count = 0;
}

TEST(GPU2DBuffer, Init)
{
  // Init stores the pointer itself, as the address comparison below shows, so the string has to
  // live as long as the record.
  static const char api[] = "API_OpenGL";
  // The numbers start nonzero so that a field reset by Init can be told from one it leaves alone.
  YpGPU2DBuffer buffer = {5, nullptr, 7, 8, 9};
  YpGPU2DBuffer_Init(api, &buffer);
  EXPECT_EQ(buffer.RefCount, 0);
  EXPECT_EQ(buffer.API, api);
  EXPECT_EQ(buffer.Width, 0);
  EXPECT_EQ(buffer.Height, 0);
  // Init does not touch this field: the 9 from the initializer is still there.
  EXPECT_EQ(buffer.RenderBuffer, 9u);
  YpGPU2DBuffer_Init(api, nullptr);
}
