// Colour wheels on the test's server: the hue and radius tables, the disc
// and the cursor ring read back, the cursor placed for a colour, picks made
// with XTest (inside, outside and at the centre), the brightness handler,
// the value scale of each type, the automatic size and the size limit.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <math.h>

#include <vector>

#include "toolkit/GuiFixture.h"
#include "xy.h"
#include "yimage/PixelBuffer.h"

using namespace xytest;

namespace guicolorwheel_test {

struct Picked {
  int calls = 0;
  void *client = nullptr;
};

void _Record(YcColorWheel *, void *client, void *callData)
{
  auto *p = (Picked *)client;
  p->calls++;
  p->client = callData;
}

class GuiColorWheel : public GuiBoxTest {
protected:
  std::vector<YcColorWheel *> wheels;
  Picked picked;

  GuiColorWheel() : GuiBoxTest("GuiColorWheel") {}
  void TearDown() override
  {
    GuiBoxTest::TearDown();
    for (YcColorWheel *w : wheels)
      YcColorWheel_Free(w);
  }
  YcColorWheel *Wheel(int size, int32_t type, const float *rgba = nullptr,
                      const YcRGBAiColor *rgb = nullptr, XyWidget *value = nullptr,
                      int makeScale = 1)
  {
    YcColorWheel *w =
        YcColorWheel_New(box, value, makeScale, size, size, type, rgba, rgb, _Record, &picked);
    if (w)
      wheels.push_back(w);
    return w;
  }
  // A pixel of an image as 0xRRGGBBAA.
  static uint32_t ImagePixel(YpImage *image, int x, int y)
  {
    YpPixelBuffer *b = YpImage_PixelBufferRichest(image);
    const uint8_t *p = b->Data + y * b->BytesPerRow + x * 4;
    return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3];
  }
  // The wheel widget's pixels on the screen, as 0xRRGGBB.
  uint32_t Screen(YcColorWheel *w, int x, int y)
  {
    return At(XyX_Window(w->WheelWidget), x, y);
  }
  // A press and release of button 1 at a point of the wheel image.
  void Click(YcColorWheel *w, int x, int y)
  {
    int rx, ry;
    Window child;
    XTranslateCoordinates(display, XyX_Window(w->WheelWidget), rootWindow, x, y, &rx, &ry,
                          &child);
    MovePointer(rx, ry);
    PressButton(1, true);
    PressButton(1, false);
  }
};

float Angle(double x, double y)
{
  double a = atan2(y, x) * 180 / M_PI;
  return (float)(a < 0 ? a + 360 : a);
}

TEST_F(GuiColorWheel, TablesDescribeTheDisc)
{
  YcColorWheel *w = Wheel(115, YRESTYPE_UINT16);
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->TablesValid);
  EXPECT_EQ(w->Inset, 5);
  const int c = 57, R = 52;
  // Inside: the angle of (dx + 0.5, dy + 0.5) times the inner constant.
  struct Case {
    int x, y;
  } inside[] = {{c + 10, c}, {c, c - 30}, {c - 20, c + 7}, {c + 3, c + 40}};
  for (const Case &k : inside) {
    const int dx = k.x - c, dy = c - k.y;
    EXPECT_FLOAT_EQ(w->HueTable[k.y][k.x], (float)Angle(dx + 0.5, dy + 0.5) * 0.0166666f)
        << k.x << "," << k.y;
    const float d = sqrtf((float)(dx * dx + dy * dy));
    EXPECT_FLOAT_EQ(w->RadiusTable[k.y][k.x], 1 - ((float)R - d) / (float)R);
  }
  // The rim pixel at R + 1 uses the rim constant; beyond it is outside.
  const float rimX = (float)Angle(R + 1.5, 0.5);
  EXPECT_FLOAT_EQ(w->HueTable[c][c + R + 1], rimX * 0.01666666f);
  EXPECT_GT(w->RadiusTable[c][c + R + 1], 1.0f);
  EXPECT_EQ(w->HueTable[c][c + R + 2], -1.0f);
  EXPECT_EQ(w->HueTable[0][0], -1.0f);
  EXPECT_EQ(w->RadiusTable[c][c], 0.0f);

  // A disc of radius 0 (width 10) is an opaque grey centre in a faded rim.
  YcColorWheel *dot = Wheel(10, YRESTYPE_UINT16);
  ASSERT_TRUE(dot && dot->BaseImage);
  EXPECT_EQ(dot->RadiusTable[5][5], 0.0f);
  EXPECT_GT(dot->RadiusTable[5][6], 1.0f);
  const uint32_t centre = ImagePixel(dot->BaseImage, 5, 5);
  EXPECT_EQ(centre & 0xFF, 0xFFu);
  EXPECT_EQ(centre >> 24, (centre >> 16) & 0xFF);
  EXPECT_EQ(ImagePixel(dot->BaseImage, 6, 5) & 0xFF, 0u);
}

TEST_F(GuiColorWheel, DiscShowsHuesAndTheCursorRing)
{
  const float white[4] = {1, 1, 1, 1};
  YcColorWheel *w = Wheel(115, YRESTYPE_FLOAT32, white);
  ASSERT_TRUE(w && w->WheelWidget);
  Show();
  Drain();
  YcColorWheel_Redraw(w);
  Drain();
  const int c = 57;
  // Near the rim: red to the right, green up and left, blue down and left.
  struct Case {
    int x, y;
    uint32_t rgb;
  } cases[] = {
      {c + 48, c, 0xFF0000},         // 0 degrees
      {c - 24, c - 42, 0x00FF00},    // 120 degrees
      {c - 24, c + 42, 0x0000FF},    // 240 degrees
      {c + 24, c - 42, 0xFFFF00},    // 60 degrees
  };
  for (const Case &k : cases) {
    const uint32_t p = Screen(w, k.x, k.y);
    for (int shift : {16, 8, 0}) {
      const int want = (int)(k.rgb >> shift & 0xFF), got = (int)(p >> shift & 0xFF);
      EXPECT_NEAR(got, want, 40) << k.x << "," << k.y << " " << std::hex << p;
    }
  }
  const float red[3] = {1, 0, 0};
  YcColorWheel_SetRGBfColor(w, red);
  Drain();
  // The cursor sits at the rim for pure red: its ring is grey, its middle
  // shows the disc.
  ASSERT_EQ(w->CursorX, c + 52);
  ASSERT_EQ(w->CursorY, c);
  const uint32_t ring = ImagePixel(w->ShownImage, w->CursorX, w->CursorY - 5);
  EXPECT_EQ(ring >> 24, ring >> 16 & 0xFF);
  EXPECT_EQ(ring >> 16 & 0xFF, ring >> 8 & 0xFF);
  EXPECT_GT(ring >> 24, 0x30u);
  const uint32_t shown = Screen(w, w->CursorX, w->CursorY - 5);
  EXPECT_EQ(shown >> 16, shown >> 8 & 0xFF);
  EXPECT_EQ(shown >> 16, shown & 0xFF);
  EXPECT_EQ(ImagePixel(w->ShownImage, w->CursorX - 1, w->CursorY),
            ImagePixel(w->BaseImage, w->CursorX - 1, w->CursorY));
  // Lit from the upper left.
  const uint32_t upper = ImagePixel(w->ShownImage, w->CursorX - 4, w->CursorY - 4);
  const uint32_t lower = ImagePixel(w->ShownImage, w->CursorX + 3, w->CursorY + 3);
  EXPECT_GT(upper >> 24, lower >> 24);
  // Corners of the image are transparent black in the base image.
  EXPECT_EQ(ImagePixel(w->BaseImage, 0, 0), 0u);
}

TEST_F(GuiColorWheel, CursorIsPlacedForTheColour)
{
  YcColorWheel *w = Wheel(115, YRESTYPE_FLOAT32);
  ASSERT_TRUE(w);
  const int c = 57;
  const float reach = 52.5f;
  struct Case {
    float rgb[3];
    int x, y;
  } cases[] = {
      {{1, 0, 0}, c + 52, c},
      {{0, 1, 0}, c + (int)(cos(-120 * M_PI / 180) * reach),
       c + (int)(sin(-120 * M_PI / 180) * reach)},
      {{0, 0, 1}, c + (int)(cos(-240 * M_PI / 180) * reach),
       c + (int)(sin(-240 * M_PI / 180) * reach)},
      {{0.5f, 0.5f, 0.5f}, c, c},
      {{0, 0, 0}, c, c},
  };
  for (const Case &k : cases) {
    EXPECT_EQ(YcColorWheel_SetRGBAfColor(w, k.rgb), 0);
    EXPECT_EQ(w->CursorX, k.x) << k.rgb[0] << k.rgb[1] << k.rgb[2];
    EXPECT_EQ(w->CursorY, k.y);
  }
  // Green lies above and left of the centre, blue below and left.
  YcColorWheel_SetRGBfColor(w, cases[1].rgb);
  EXPECT_LT(w->CursorX, c);
  EXPECT_LT(w->CursorY, c);
  EXPECT_EQ(picked.calls, 0);
}

TEST_F(GuiColorWheel, PicksInsideOutsideAndAtTheCentre)
{
  const float grey[4] = {0.8f, 0.8f, 0.8f, 1};
  YcColorWheel *w = Wheel(115, YRESTYPE_FLOAT32, grey);
  ASSERT_TRUE(w && w->WheelWidget);
  Show();
  Drain();
  const int c = 57;
  // On the positive x axis, half way out: half-saturated red at 0.8.
  Click(w, c + 26, c);
  ASSERT_GE(picked.calls, 1);
  EXPECT_EQ(picked.client, nullptr);
  EXPECT_NEAR(w->RedF, 0.8f, 1e-3);
  EXPECT_LT(w->GreenF, 0.5f);
  EXPECT_NEAR(w->GreenF, w->BlueF, 0.02f);
  EXPECT_EQ(w->Red, (int32_t)(w->RedF * 65535));
  EXPECT_EQ(w->CursorX, c + 26);
  EXPECT_EQ(w->RefRedF, w->RedF);
  // A corner is pulled onto the rim in the same direction: full saturation.
  Click(w, 114, 114);
  EXPECT_NEAR(w->CursorX - c, w->CursorY - c, 1);
  EXPECT_LE(hypot(w->CursorX - c, w->CursorY - c), 52.0);
  EXPECT_GT(hypot(w->CursorX - c, w->CursorY - c), 50.0);
  EXPECT_GT(w->HueTable[w->CursorY][w->CursorX], 0.0f);
  EXPECT_NEAR(std::min({w->RedF, w->GreenF, w->BlueF}), 0.0f, 0.05f);
  // The exact centre gives grey at the current brightness.
  Click(w, c, c);
  EXPECT_FLOAT_EQ(w->RedF, 0.8f);
  EXPECT_FLOAT_EQ(w->GreenF, 0.8f);
  EXPECT_FLOAT_EQ(w->BlueF, 0.8f);
  EXPECT_EQ(picked.calls, 3);

  // On an integer wheel a pick shades at the value scale's brightness.
  YcColorWheel *i = Wheel(115, YRESTYPE_UINT16);
  ASSERT_TRUE(i && i->ValueWidget);
  Show();
  Drain();
  XyScale_SetValue(i->ValueWidget, 16384, 1);
  Click(i, c, c);
  EXPECT_NEAR(i->RedF, 0.25f, 1e-3);
  EXPECT_EQ(i->Red, (int32_t)(i->RedF * 65535));
}

TEST_F(GuiColorWheel, BrightnessScalesTheReferenceColour)
{
  const YcRGBAiColor orange = {0xFFFF, 0x8000, 0, 0xFFFF};
  YcColorWheel *w = Wheel(115, YRESTYPE_UINT16, nullptr, &orange);
  ASSERT_TRUE(w && w->ValueWidget);
  EXPECT_EQ(w->Brightness, 65535);
  EXPECT_EQ(XyScale_GetValue(w->ValueWidget), 65535);
  XyScale_SetValue(w->ValueWidget, 32768, 1);
  EXPECT_EQ(picked.calls, 1);
  EXPECT_EQ(w->Brightness, 32768);
  EXPECT_NEAR(w->Red, 32768, 1);
  EXPECT_NEAR(w->Green, 0x4000, 1);
  EXPECT_EQ(w->Blue, 0);
  EXPECT_FLOAT_EQ(w->RedF, (float)w->Red / 65535.0f);
  // The disc is redrawn at half brightness: the centre is mid grey.
  EXPECT_EQ(ImagePixel(w->BaseImage, 57, 57), 0x808080FFu);

  // From a black reference a brightness gives grey, not the old hue.
  const float black[3] = {0, 0, 0};
  YcColorWheel_SetRGBfColor(w, black);
  EXPECT_EQ(XyScale_GetValue(w->ValueWidget), 0);
  XyScale_SetValue(w->ValueWidget, 40000, 1);
  EXPECT_EQ(w->Red, 40000);
  EXPECT_EQ(w->Green, 40000);
  EXPECT_EQ(w->Blue, 40000);

  // A float wheel scales its float colour and leaves the 16-bit channels.
  const float blue[4] = {0, 0, 0.5f, 1};
  YcColorWheel *f = Wheel(115, YRESTYPE_FLOAT32, blue);
  ASSERT_TRUE(f && f->ValueWidget);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(f->ValueWidget), 0.5f);
  const int32_t blue16 = f->Blue;
  XyScale_SetValue_f32(f->ValueWidget, 0.25f, 1);
  EXPECT_FLOAT_EQ(f->BlueF, 0.25f);
  EXPECT_FLOAT_EQ(f->BrightnessF, 0.25f);
  EXPECT_EQ(f->Blue, blue16);
}

TEST_F(GuiColorWheel, ValueScaleFollowsTheType)
{
  // A type-3 wheel set to a colour of value 0.5 shows 128.
  YcColorWheel *w = Wheel(60, YRESTYPE_UINT8);
  ASSERT_TRUE(w && w->ValueWidget);
  const float half[3] = {0.5f, 0.25f, 0};
  YcColorWheel_SetRGBfColor(w, half);
  EXPECT_EQ(w->Brightness, 32768);
  EXPECT_EQ(XyScale_GetValue(w->ValueWidget), 128);
  // A type-3 brightness of 255 is full 16-bit brightness.
  XyScale_SetValue(w->ValueWidget, 255, 1);
  EXPECT_EQ(w->Brightness, 65535);
  EXPECT_NEAR(w->Red, 65535, 2);

  // Changing the type reconfigures the scale.
  auto *part = &((XyScaleWidget *)w->ValueWidget)->Scale;
  YcColorWheel_SetType(w, YRESTYPE_UINT16);
  EXPECT_EQ(part->ValueType, YRESTYPE_INT32);
  EXPECT_EQ(part->Maximum.I32, 65535);
  EXPECT_EQ(part->TextFieldDigits, 5);
  YcColorWheel_SetType(w, YRESTYPE_FLOAT32);
  EXPECT_EQ(part->ValueType, YRESTYPE_FLOAT32);
  EXPECT_EQ(part->TextFieldDigits, 4);
  EXPECT_EQ(part->DecimalPoints, 3);
  EXPECT_FLOAT_EQ(part->Maximum.F32, 50000);
  EXPECT_FLOAT_EQ(part->ScaleMaximum.F32, 1);

  // Thermometer colours of the scale: W and W x 8.
  EXPECT_EQ(part->ThermoStartColor.Value.R, 0x2000);
  EXPECT_EQ(part->ThermoEndColor.Value.R, 0xFFFF);
}

TEST_F(GuiColorWheel, AutomaticSizeAndLimit)
{
  struct Case {
    int valueHeight;
    int size;
  } cases[] = {{150, 152}, {300, 200}};
  for (const Case &k : cases) {
    XyWidget *value = Add("value", XyScaleWidget_class,
                          {{XyN(SizeY), (uint64_t)k.valueHeight}, {XyN(Orientation), 2}});
    ASSERT_TRUE(value);
    value->Height = (uint32_t)k.valueHeight;
    YcColorWheel *w = Wheel(0, YRESTYPE_UINT16, nullptr, nullptr, value);
    ASSERT_TRUE(w && w->WheelWidget);
    EXPECT_EQ(w->Width, k.size);
    EXPECT_EQ(w->Height, k.size);
    EXPECT_EQ(w->WheelWidget->Width, (uint32_t)k.size);
    EXPECT_EQ(w->ValueWidget, value);
    // Tables and images describe the final size, the cursor its centre.
    ASSERT_TRUE(w->ShownImage);
    EXPECT_EQ(w->ShownImage->Width, k.size);
    const int c = k.size / 2;
    EXPECT_EQ(w->RadiusTable[c][c], 0.0f);
    EXPECT_NE(w->HueTable[c][c + 20], -1.0f);
    EXPECT_EQ(w->CursorX, c);
  }
  // A larger size is held to the 200 x 200 tables.
  YcColorWheel *big = Wheel(400, YRESTYPE_UINT16);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->Width, 200);
  EXPECT_EQ(big->Height, 200);
  EXPECT_EQ(big->BaseImage->Width, 200);
  // Without a value control the automatic size is 2 x 2.
  YcColorWheel *tiny = Wheel(0, YRESTYPE_UINT16, nullptr, nullptr, nullptr, 0);
  ASSERT_TRUE(tiny);
  EXPECT_EQ(tiny->Width, 2);
  EXPECT_EQ(tiny->ValueWidget, nullptr);
}

TEST_F(GuiColorWheel, InitialColourByType)
{
  // A float wheel without a 16-bit colour takes its channels from the floats.
  const float rgba[4] = {1, 0.5f, 0.25f, 1};
  YcColorWheel *f = Wheel(60, YRESTYPE_FLOAT32, rgba, nullptr);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Red, 65535);
  EXPECT_EQ(f->Green, 32767);
  EXPECT_EQ(f->Blue, 16383);
  EXPECT_EQ(f->Brightness, 65535);
  EXPECT_FLOAT_EQ(f->RefGreenF, 0.5f);

  const YcRGBAiColor rgb = {0, 0x8000, 0, 0xFFFF};
  YcColorWheel *i = Wheel(60, YRESTYPE_UINT8, nullptr, &rgb);
  ASSERT_TRUE(i);
  EXPECT_EQ(i->Green, 0x8000);
  EXPECT_EQ(i->Brightness, (int32_t)(65535 * (0x8000 / 65535.0f)));
  EXPECT_EQ(XyScale_GetValue(i->ValueWidget), (int32_t)((0x8000 / 65535.0f) * 255.999f));

  YcColorWheel *d = Wheel(60, YRESTYPE_UINT8);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Red, 128);
  EXPECT_EQ(d->Brightness, 32768);
  EXPECT_FLOAT_EQ(d->RedF, 0.5f);
  EXPECT_EQ(XyScale_GetValue(d->ValueWidget), 0);
}

TEST_F(GuiColorWheel, RimFadesOut)
{
  const float white[4] = {1, 1, 1, 1};
  YcColorWheel *w = Wheel(115, YRESTYPE_FLOAT32, white);
  ASSERT_TRUE(w);
  const int c = 57, R = 52;
  // Inside the disc opaque, on the rim partly transparent, dimmed in a 2.2
  // gamma.
  EXPECT_EQ(ImagePixel(w->BaseImage, c + R - 1, c) & 0xFF, 0xFFu);
  const uint32_t rim = ImagePixel(w->BaseImage, c + R + 1, c);
  const float r = w->RadiusTable[c][c + R + 1];
  const float e = std::min(1.0f, (r - 1) * (float)c);
  EXPECT_EQ(rim & 0xFF, (uint32_t)((1 - e) * 255));
  EXPECT_EQ(rim >> 24, (uint32_t)(powf(powf(1.0f, 2.2f) * (1 - e) * (1 - e), 1 / 2.2f) * 255));
}

// Freed after its widgets, the wheel touches none of them; freed before a
// handed-in value control, the control no longer calls into it.
TEST_F(GuiColorWheel, WidgetsAndRecordPartInEitherOrder)
{
  YcColorWheel *first =
      YcColorWheel_New(box, nullptr, 1, 60, 60, YRESTYPE_UINT16, nullptr, nullptr, _Record, &picked);
  ASSERT_TRUE(first && first->WheelWidget && first->ValueWidget);
  XyWidget_Free(first->Matrix);
  EXPECT_EQ(first->WheelWidget, nullptr);
  EXPECT_EQ(first->ValueWidget, nullptr);
  YcColorWheel_Free(first);

  XyWidget *value = Add("value", XyScaleWidget_class, {{XyN(Maximum), 65535}});
  YcColorWheel *second =
      YcColorWheel_New(box, value, 1, 60, 60, YRESTYPE_UINT16, nullptr, nullptr, _Record, &picked);
  ASSERT_TRUE(second);
  YcColorWheel_Free(second);
  XyScale_SetValue(value, 1000, 1);
  EXPECT_EQ(picked.calls, 0);
}

} // namespace guicolorwheel_test
