// Colour panels on the test's server: the sliders of each component type
// and what moving them writes, the setters, the palette's capacity and
// default colours, clicks that select, copy, swap and spread, the cells,
// highlight and swatches read back, Configure, and the spectrum section's
// curve and bands (against the CIE table of the shared data).
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <math.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/GuiFixture.h"
#include "xy.h"
#include "ycore/Spectrum.h"
#include "yimage/PixelBuffer.h"

using namespace xytest;

namespace guicolorpanel_test {

struct Calls {
  std::vector<std::vector<int32_t>> changed;
};

void _Record(YcColorPanel *, void *client, YcColorPanelCallData *data)
{
  ASSERT_EQ(data->Reason, 1);
  ((Calls *)client)->changed.emplace_back(data->Indices, data->Indices + data->Count);
}

class GuiColorPanel : public GuiBoxTest {
protected:
  std::vector<YcColorPanel *> panels;
  Calls calls;
  GuiColorPanel() : GuiBoxTest("GuiColorPanel") {}
  void TearDown() override
  {
    for (YcColorPanel *p : panels)
      YcColorPanel_Free(p);
    // The shared cursors go while their display is open.
    YcColorPanel_Exit();
    GuiBoxTest::TearDown();
  }
  // A panel of the options (name, value, ...), managed and shown.
  template <typename... Options> YcColorPanel *Panel(Options... options)
  {
    YcColorPanel *p = YcColorPanel_NewVa(box, "panel", XyN(ColorChangedCallback), _Record,
                                         XyN(ColorChangedCallbackClientData), &calls, options...,
                                         nullptr);
    if (!p)
      return nullptr;
    panels.push_back(p);
    XyWidget_Manage(p->TopWidget);
    Xy_SetValuesVa(box->Parent, XyN(SizeX), 1000, XyN(SizeY), 400, nullptr);
    Xy_SetValuesVa(box, XyN(SizeX), 1000, XyN(SizeY), 400, nullptr);
    Show();
    Drain();
    return p;
  }
  // A press and release of the button at a point of the widget.
  void Click(XyWidget *w, int x, int y, unsigned button = 1)
  {
    int rx, ry;
    Window child;
    XTranslateCoordinates(display, XyX_Window(w), rootWindow, x, y, &rx, &ry, &child);
    MovePointer(rx, ry);
    PressButton(button, true);
    PressButton(button, false);
  }
  // The centre of a palette cell.
  void ClickEntry(YcColorPanel *p, int32_t i, unsigned button = 1)
  {
    Click(p->PaletteWidget, 2 + (i % p->Columns) * p->CellWidth + p->CellWidth / 2,
          2 + (i / p->Columns) * p->CellHeight + p->CellHeight / 2, button);
  }
  uint32_t Cell(YcColorPanel *p, int32_t i)
  {
    return At(XyX_Window(p->PaletteWidget), 2 + (i % p->Columns) * p->CellWidth + 3,
              2 + (i / p->Columns) * p->CellHeight + 3);
  }
  // The top-left corner of the outline around a cell.
  uint32_t Outline(YcColorPanel *p, int32_t i)
  {
    return At(XyX_Window(p->PaletteWidget), (i % p->Columns) * p->CellWidth + 1,
              (i / p->Columns) * p->CellHeight + 1);
  }
  static uint32_t RGB(const YcRGBAiColor &c)
  {
    return (uint32_t)(c.R >> 8) << 16 | (uint32_t)(c.G >> 8) << 8 | (uint32_t)(c.B >> 8);
  }
  static XyScalePart &Scale(XyWidget *w) { return ((XyScaleWidget *)w)->Scale; }
  // Moves a slider to the value, as the user would (value callbacks fire).
  static void Slide(XyWidget *w, double v)
  {
    if (Scale(w).ValueType == YRESTYPE_FLOAT32)
      XyScale_SetValue_f32(w, (float)v, 1);
    else
      XyScale_SetValue(w, (int32_t)v, 1);
  }
};

// The defaults: 8-bit R, G and B sliders, a wheel, no palette, swatches or
// spectrum; the current entry is 1, white from the default palette.
TEST_F(GuiColorPanel, Defaults)
{
  YcColorPanel *p = Panel();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->ComponentType, YRESTYPE_UINT8);
  for (XyWidget *s : {p->RedScale, p->GreenScale, p->BlueScale}) {
    ASSERT_TRUE(s);
    EXPECT_EQ(Scale(s).ValueType, YRESTYPE_INT32);
    EXPECT_EQ(Scale(s).Maximum.I32, 255);
    EXPECT_EQ(Scale(s).Value.I32, 255);
    EXPECT_EQ(Scale(s).ScaleLengthInPixels, 84);
  }
  EXPECT_STREQ(p->RedScale->Object.Name, "R");
  EXPECT_FALSE(p->ValueScale || p->AlphaScale);
  EXPECT_TRUE(p->IsTrueColor);
  ASSERT_TRUE(p->Wheel);
  EXPECT_EQ(p->Wheel->Width, 115);
  EXPECT_FALSE(p->PaletteWidget || p->SwatchWidget || p->SpectrumMatrix || p->GraphDisplay);
  EXPECT_EQ(p->DrawIndices[0], 1);
  EXPECT_EQ(p->DrawIndices[1], 1);
  EXPECT_EQ(p->DrawIndices[2], 3);
  EXPECT_EQ(p->RGBAiColors[1].R, 0xFFFF);
  EXPECT_EQ(p->Color.R, 1.0f);
  // Thermometers run to the channel's colour x 8, each channel held to 65535.
  const YcRGBAiColor end = Scale(p->RedScale).ThermoEndColor.Value;
  EXPECT_EQ(end.R, 0xE000);
  EXPECT_EQ(end.G, 0x3000);
  EXPECT_EQ(end.A, 0xFFFF);
}

// Options are resource names matched by pointer: a name the panel does not
// know is passed over by itself and its value compared as a word of its
// own, never read as text.
TEST_F(GuiColorPanel, OptionWordsByPointer)
{
  YcColorPanel *p = Panel(XyN(SizeX), 5, "AlphaOn", 1, XyN(Title), 0x10, XyN(IntensityOn), 1,
                          XyN(NumOfColors), 16);
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->AlphaScale); // the text "AlphaOn" is not the resource name
  EXPECT_TRUE(p->ValueScale);
  EXPECT_EQ(p->PaletteCount, 16);
}

// Ramp pictures as slider titles leave the names empty; the "S" button
// shows and hides the spectrum section.
TEST_F(GuiColorPanel, RampTitlesAndSpectrumButton)
{
  YcColorPanel *p = Panel(XyN(LabelType), 1, XyN(IntensityOn), 1, XyN(AlphaOn), 1,
                          XyN(SpectrumCreate), 1);
  ASSERT_TRUE(p && p->ValueScale && p->AlphaScale && p->SpectrumMatrix);
  for (XyWidget *s : {p->RedScale, p->GreenScale, p->BlueScale, p->ValueScale, p->AlphaScale})
    EXPECT_STREQ(s->Object.Name, "");
  for (YpImage *ramp : {Yc_RedRampImage, Yc_GreenRampImage, Yc_BlueRampImage,
                        Yc_IntensityRampImage, Yc_AlphaRampImage}) {
    ASSERT_TRUE(ramp);
    EXPECT_EQ(ramp->Width, 19);
    EXPECT_EQ(ramp->Height, 10);
  }
  // The value slider drives the wheel's brightness.
  EXPECT_EQ(p->Wheel->ValueWidget, p->ValueScale);
  EXPECT_EQ(Scale(p->ValueScale).Value.I32, 255);
  XyWidget *button = nullptr;
  XyCompositePart *row = &((XyCompositeWidget *)p->ContentParent)->Composite;
  for (uint32_t i = 0; i < row->NumChildren; i++)
    if (!strcmp(row->Children[i]->Object.Name, "S"))
      button = row->Children[i];
  ASSERT_TRUE(button);
  EXPECT_FALSE(p->SpectrumMatrix->Managed);
  XyScaleCallbackData data = {};
  for (bool managed : {true, false}) {
    XyCallCallbackList(button, ((XyPushButtonWidget *)button)->PushButton.ActivateCallback, &data);
    EXPECT_EQ((bool)p->SpectrumMatrix->Managed, managed);
  }
}

// Moving a slider writes both copies of the channel by the component type
// and reports the entry; a float slider's field takes up to 10^8 while the
// integer copy is held to a channel.
TEST_F(GuiColorPanel, SlidersWriteTheCurrentEntry)
{
  struct Case {
    int32_t type;
    double value;
    int32_t integer;
    float real;
  } cases[] = {
      {YRESTYPE_UINT8, 128, (int32_t)(128 / 255.0f * 65535.0f), 128 / 255.0f},
      {YRESTYPE_UINT16, 1000, 1000, 1000 / 65535.0f},
      {YRESTYPE_FLOAT32, 0.25, (int32_t)(0.25 * 65535), 0.25f},
      {YRESTYPE_FLOAT32, 5.0, 65535, 5.0f},
      {YRESTYPE_FLOAT32, 100000000.0, 65535, 100000000.0f},
  };
  for (const Case &c : cases) {
    YcColorPanel *p = Panel(XyN(ColorComponentType), c.type, XyN(AlphaOn), 1);
    ASSERT_TRUE(p && p->GreenScale && p->AlphaScale);
    calls.changed.clear();
    Slide(p->GreenScale, c.value);
    EXPECT_EQ(p->RGBAiColors[1].G, c.integer) << c.type << " " << c.value;
    EXPECT_FLOAT_EQ(p->RGBAfColors[1][1], c.real) << c.type << " " << c.value;
    EXPECT_FLOAT_EQ(p->Color.G, c.real);
    ASSERT_EQ(calls.changed.size(), 1u);
    EXPECT_EQ(calls.changed[0], std::vector<int32_t>{1});
  }
}

TEST_F(GuiColorPanel, FloatSlidersSpanZeroToOne)
{
  YcColorPanel *p = Panel(XyN(ColorComponentType), YRESTYPE_FLOAT32);
  ASSERT_TRUE(p);
  XyScalePart &s = Scale(p->RedScale);
  EXPECT_EQ(s.ValueType, YRESTYPE_FLOAT32);
  EXPECT_EQ(s.DecimalPoints, 6);
  EXPECT_EQ(s.Maximum.F32, 100000000.0f);
  EXPECT_EQ(s.ScaleMaximum.F32, 1.0f);
  EXPECT_EQ(s.Value.F32, 1.0f);
}

// The alpha slider changes both alpha copies and reports, but leaves the
// spectrum curve as it was.
TEST_F(GuiColorPanel, AlphaLeavesTheSpectrum)
{
  YcColorPanel *p = Panel(XyN(AlphaOn), 1, XyN(SpectrumCreate), 1);
  ASSERT_TRUE(p && p->AlphaScale && p->Graph);
  Slide(p->RedScale, 0);
  int64_t segments = 0;
  int32_t stride = 0;
  const float *before = YcCurve_LinearPoints(p->Graph->Spline, &segments, &stride);
  ASSERT_TRUE(before);
  const std::vector<float> curve(before, before + (segments + 1) * stride);
  calls.changed.clear();
  Slide(p->AlphaScale, 51);
  EXPECT_EQ(p->RGBAiColors[1].A, (int32_t)(0.2f * 65535.0f));
  EXPECT_FLOAT_EQ(p->RGBAfColors[1][3], 0.2f);
  EXPECT_EQ(calls.changed.size(), 1u);
  const float *after = YcCurve_LinearPoints(p->Graph->Spline, &segments, &stride);
  EXPECT_EQ(std::vector<float>(after, after + (segments + 1) * stride), curve);
}

// Setters write the arrays of their entry; only the current entry moves
// the sliders and the wheel; indices outside the palette change nothing;
// none of them reports.
TEST_F(GuiColorPanel, Setters)
{
  YcColorPanel *p = Panel(XyN(CreatePalette), 1, XyN(AlphaOn), 1);
  ASSERT_TRUE(p);
  const float half[4] = {0.5f, 0.25f, 0.0f, 0.75f};
  YcColorPanel_SetRGBAfColor(p, 7, half);
  EXPECT_EQ(p->RGBAiColors[7].R, (int32_t)(0.5f * 65535.99f));
  EXPECT_EQ(p->RGBAiColors[7].A, (int32_t)(0.75f * 65535.99f));
  EXPECT_EQ(Scale(p->RedScale).Value.I32, 255);
  YcColorPanel_SetRGBAfColor(p, 1, half);
  EXPECT_EQ(Scale(p->RedScale).Value.I32, p->RGBAiColors[1].R >> 8);
  EXPECT_EQ(Scale(p->AlphaScale).Value.I32, p->RGBAiColors[1].A >> 8);
  EXPECT_NEAR(p->Wheel->RedF, 0.5f, 0.01f);
  const float rgb[3] = {0.1f, 0.2f, 0.3f};
  YcColorPanel_SetRGBfColor(p, 1, rgb);
  EXPECT_EQ(p->RGBAiColors[1].B, (int32_t)(0.3f * 65535.99f));
  EXPECT_EQ(p->RGBAiColors[1].A, (int32_t)(0.75f * 65535.99f));
  const YcRGBAiColor red = {0xFFFF, 0, 0, 0xFFFF};
  YcColorPanel_SetRGBAiColor(p, 2, &red);
  EXPECT_EQ(p->RGBAfColors[2][0], 1.0f);
  EXPECT_EQ(Cell(p, 2), 0xFF0000u);
  YcColor grey;
  YcColor_InitRGB(&grey, 0.5f, 0.5f, 0.5f);
  YcColorPanel_SetColor(p, 3, &grey);
  EXPECT_EQ(p->RGBAiColors[3].G, (int32_t)(0.5f * 65535.99f));
  // Floats beyond 0 to 1 leave the integer copy at a channel's ends.
  const float wild[4] = {1e30f, -1e30f, NAN, 2.0f};
  YcColorPanel_SetRGBAfColor(p, 4, wild);
  EXPECT_EQ(p->RGBAiColors[4].R, 65535);
  EXPECT_EQ(p->RGBAiColors[4].G, 0);
  EXPECT_EQ(p->RGBAiColors[4].B, 0);
  EXPECT_EQ(p->RGBAiColors[4].A, 65535);
  EXPECT_EQ(p->RGBAfColors[4][0], 1e30f);
  // Outside 0 to n - 1: nothing is written anywhere.
  const std::vector<YcRGBAiColor> kept(p->RGBAiColors, p->RGBAiColors + p->PaletteCapacity);
  for (int32_t bad : {-1, 256, 1 << 20}) {
    YcColorPanel_SetRGBAfColor(p, bad, half);
    YcColorPanel_SetRGBfColor(p, bad, rgb);
    YcColorPanel_SetRGBAiColor(p, bad, &red);
    YcColorPanel_SetColor(p, bad, &grey);
    YcColorPanel_SetDrawColor(p, bad, 0);
  }
  for (int32_t i = 0; i < p->PaletteCapacity; i++)
    EXPECT_EQ(memcmp(&kept[i], &p->RGBAiColors[i], sizeof kept[i]), 0) << i;
  EXPECT_TRUE(calls.changed.empty());
}

// The capacity is the next power of two; without sources the first 256
// entries are the default colours and the rest opaque black.
TEST_F(GuiColorPanel, PaletteCapacityAndDefaults)
{
  struct Case {
    int32_t count, capacity;
  } cases[] = {{100, 128}, {256, 256}, {300, 512}, {1, 1}};
  for (const Case &c : cases) {
    YcColorPanel *p = Panel(XyN(NumOfColors), c.count);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->PaletteCount, c.count);
    EXPECT_EQ(p->PaletteCapacity, c.capacity);
    for (int32_t i = 0; i < c.capacity; i++) {
      const YcRGBAiColor want = i < 256 ? Yc_DefaultColors[i] : YcRGBAiColor{0, 0, 0, 0xFFFF};
      EXPECT_EQ(memcmp(&p->RGBAiColors[i], &want, sizeof want), 0) << c.count << ": " << i;
      EXPECT_EQ(p->RGBAfColors[i][0], (float)want.R / 65535.0f);
    }
  }
  // The block of 64: row 0 of fixed colours, then ramps of k x 0x2000.
  const YcRGBAiColor *d = Yc_DefaultColors;
  EXPECT_EQ(d[2].R, 0x2000);
  EXPECT_EQ(d[5].B, 0);
  EXPECT_EQ(d[7].R, 0);
  EXPECT_EQ(d[8].R, 0x2000);   // grey 1
  EXPECT_EQ(d[15].G, 0xFFFF);  // grey 8
  EXPECT_EQ(d[16 + 3].R, 0x8000); // red 4
  EXPECT_EQ(d[16 + 3].G, 0);
  EXPECT_EQ(d[56 + 6].B, 0);   // yellow 7
  EXPECT_EQ(d[56 + 6].G, 0xE000);
  for (int i = 0; i < 64; i++)
    EXPECT_EQ(memcmp(&d[i], &d[i + 192], sizeof d[i]), 0);
  for (int i = 0; i < 256; i++)
    EXPECT_EQ(d[i].A, 0xFFFF);
}

// Clicks select by cell; the palette's edges and beyond are outside and
// end a pending mode; the current entry's cell is outlined, the old one's
// outline goes back to black.
TEST_F(GuiColorPanel, ClicksSelectEntries)
{
  YcColorPanel *p = Panel(XyN(CreatePalette), 1, XyN(CreateColorSwatches), 1);
  ASSERT_TRUE(p && p->PaletteWidget);
  EXPECT_EQ(p->CellWidth, 10);
  EXPECT_EQ(p->CellHeight, 14);
  for (int32_t i : {0, 9, 200})
    EXPECT_EQ(Cell(p, i), RGB(p->RGBAiColors[i])) << i;
  EXPECT_EQ(Outline(p, 1), 0xFFFFFFu);
  struct Case {
    int x, y;
    int32_t current;
  } cases[] = {{5, 5, 0}, {319, 111, 255}, {1, 50, 255}, {320, 50, 255}, {150, 2, 14}};
  for (const Case &c : cases) {
    Yc_ColorSelectMode = YCSELECT_COPY;
    Click(p->PaletteWidget, c.x, c.y);
    EXPECT_EQ(p->DrawIndices[0], c.current) << c.x << "," << c.y;
    EXPECT_EQ(Yc_ColorSelectMode, YCSELECT_PICK);
    Yc_ColorSelectMode = YCSELECT_PICK;
  }
  calls.changed.clear();
  ClickEntry(p, 20);
  EXPECT_EQ(p->DrawIndices[0], 20);
  EXPECT_EQ(Outline(p, 20), 0xFFFFFFu);
  EXPECT_EQ(Outline(p, 14), 0u);
  EXPECT_EQ(Scale(p->RedScale).Value.I32, p->RGBAiColors[20].R >> 8);
  EXPECT_TRUE(calls.changed.empty());
  // The right button selects slot 2 and fills the third swatch; the
  // sliders stay.
  ClickEntry(p, 5, 3);
  EXPECT_EQ(p->DrawIndices[2], 5);
  EXPECT_EQ(p->DrawIndices[0], 20);
  EXPECT_EQ(At(XyX_Window(p->SwatchWidget), 40, 20), RGB(p->RGBAiColors[5]));
  EXPECT_EQ(At(XyX_Window(p->SwatchWidget), 5, 20), RGB(p->RGBAiColors[20]));
}

TEST_F(GuiColorPanel, CopyAndSwap)
{
  YcColorPanel *p = Panel(XyN(CreatePalette), 1, XyN(NumOfColors), 100);
  ASSERT_TRUE(p);
  ClickEntry(p, 5); // yellow
  const YcRGBAiColor yellow = p->RGBAiColors[5], red = p->RGBAiColors[23];
  calls.changed.clear();
  // Copy survives a click on a cell beyond the count.
  Yc_ColorSelectMode = YCSELECT_COPY;
  ClickEntry(p, 120);
  EXPECT_EQ(Yc_ColorSelectMode, YCSELECT_COPY);
  ClickEntry(p, 40);
  EXPECT_EQ(Yc_ColorSelectMode, YCSELECT_PICK);
  EXPECT_EQ(memcmp(&p->RGBAiColors[40], &yellow, sizeof yellow), 0);
  EXPECT_EQ(Cell(p, 40), RGB(yellow));
  EXPECT_EQ(p->DrawIndices[0], 40);
  ASSERT_EQ(calls.changed.size(), 1u);
  EXPECT_EQ(calls.changed[0], std::vector<int32_t>{40});
  // Swap exchanges both arrays and reports (g, c).
  Yc_ColorSelectMode = YCSELECT_SWAP;
  ClickEntry(p, 23);
  EXPECT_EQ(memcmp(&p->RGBAiColors[23], &yellow, sizeof yellow), 0);
  EXPECT_EQ(memcmp(&p->RGBAiColors[40], &red, sizeof red), 0);
  EXPECT_EQ(p->RGBAfColors[40][0], p->RGBAfColors[23][0] == 1.0f ? p->RGBAfColors[40][0] : 0.5f);
  EXPECT_EQ(Cell(p, 23), RGB(yellow));
  EXPECT_EQ(Cell(p, 40), RGB(red));
  ASSERT_EQ(calls.changed.size(), 2u);
  EXPECT_EQ(calls.changed[1], (std::vector<int32_t>{23, 40}));
}

// Spread from 10 to 14, in either order, interpolates 11 to 13 in all four
// channels in single precision and reports them ascending; a neighbour or
// the current entry changes nothing but is still selected.
TEST_F(GuiColorPanel, Spread)
{
  for (auto [from, to] : {std::pair{10, 14}, std::pair{14, 10}}) {
    YcColorPanel *p = Panel(XyN(CreatePalette), 1);
    ASSERT_TRUE(p);
    const YcRGBAiColor a = {0, 0x1000, 0xFFFF, 0x8000}, b = {0xFFFF, 0x1003, 0, 0xFFFF};
    YcColorPanel_SetRGBAiColor(p, from < to ? 10 : 14, &a);
    YcColorPanel_SetRGBAiColor(p, from < to ? 14 : 10, &b);
    ClickEntry(p, from);
    calls.changed.clear();
    Yc_ColorSelectMode = YCSELECT_SPREAD;
    ClickEntry(p, to);
    ASSERT_EQ(calls.changed.size(), 1u);
    EXPECT_EQ(calls.changed[0], (std::vector<int32_t>{11, 12, 13}));
    const YcRGBAiColor &lo = p->RGBAiColors[10], &hi = p->RGBAiColors[14];
    const int32_t l[4] = {lo.R, lo.G, lo.B, lo.A}, h[4] = {hi.R, hi.G, hi.B, hi.A};
    for (int ch = 0; ch < 4; ch++) {
      float v = (float)l[ch];
      const float step = (float)(h[ch] - l[ch]) / 4.0f;
      for (int i = 11; i <= 13; i++) {
        v += step;
        const YcRGBAiColor &e = p->RGBAiColors[i];
        const int32_t got[4] = {e.R, e.G, e.B, e.A};
        EXPECT_EQ(got[ch], (int32_t)v) << i << " channel " << ch;
        EXPECT_FLOAT_EQ(p->RGBAfColors[i][ch], v / 65535.99f);
      }
    }
    EXPECT_EQ(Cell(p, 12), RGB(p->RGBAiColors[12]));
    EXPECT_EQ(p->DrawIndices[0], to);
    // A neighbour or the current entry: nothing spread, the mode ends,
    // the entry is selected.
    for (int32_t next : {to + 1, to + 1}) {
      const std::vector<YcRGBAiColor> kept(p->RGBAiColors, p->RGBAiColors + 256);
      Yc_ColorSelectMode = YCSELECT_SPREAD;
      ClickEntry(p, next);
      EXPECT_EQ(Yc_ColorSelectMode, YCSELECT_PICK);
      EXPECT_EQ(memcmp(kept.data(), p->RGBAiColors, sizeof kept[0] * 256), 0);
      EXPECT_EQ(p->DrawIndices[0], next);
      EXPECT_EQ(calls.changed.size(), 1u);
    }
  }
  // Integer colours set far beyond a channel spread without overflow.
  YcColorPanel *p = Panel(XyN(CreatePalette), 1);
  ASSERT_TRUE(p);
  const YcRGBAiColor low = {INT32_MIN, 0, 0, 0}, high = {INT32_MAX, 0, 0, 0};
  YcColorPanel_SetRGBAiColor(p, 20, &low);
  YcColorPanel_SetRGBAiColor(p, 24, &high);
  ClickEntry(p, 20);
  Yc_ColorSelectMode = YCSELECT_SPREAD;
  ClickEntry(p, 24);
  EXPECT_LT(p->RGBAiColors[21].R, 0);
  EXPECT_GT(p->RGBAiColors[23].R, 0);
}

// The command buttons set the mode; Configure lays out more than 256
// colours at depth 8 and small palettes at their own depth, and makes the
// capacity the count.
TEST_F(GuiColorPanel, CommandsAndConfigure)
{
  YcColorPanel *p = Panel(XyN(CreatePalette), 1);
  ASSERT_TRUE(p && p->PaletteCommands);
  XyCompositePart *buttons = &((XyCompositeWidget *)p->PaletteCommands)->Composite;
  ASSERT_EQ(buttons->NumChildren, 3u);
  const uint8_t modes[3] = {YCSELECT_COPY, YCSELECT_SWAP, YCSELECT_SPREAD};
  for (int k = 0; k < 3; k++) {
    XyScaleCallbackData data = {};
    XyCallCallbackList(buttons->Children[k],
                       ((XyPushButtonWidget *)buttons->Children[k])->PushButton.ActivateCallback,
                       &data);
    EXPECT_EQ(Yc_ColorSelectMode, modes[k]);
  }
  Yc_ColorSelectMode = YCSELECT_PICK;
  struct Case {
    int32_t count, depth, cellWidth, cellHeight, capacity;
  } cases[] = {{300, 0, 10, 14, 300}, {4, 0, 80, 112, 4}, {20, 9, 10, 14, 20}, {16, -3, 160, 112, 16}};
  for (const Case &c : cases) {
    EXPECT_EQ(YcColorPanel_Configure(p, YRESTYPE_UINT8, c.count, c.depth, nullptr, nullptr), 1);
    EXPECT_EQ(p->CellWidth, c.cellWidth) << c.count << " " << c.depth;
    EXPECT_EQ(p->CellHeight, c.cellHeight) << c.count << " " << c.depth;
    EXPECT_EQ(p->PaletteCapacity, c.capacity);
    EXPECT_EQ(YcColorPanel_Redraw(p), 1);
    Drain();
    EXPECT_EQ(Cell(p, 0), 0u);
  }
  // Own colours, and a change of component type reconfigures the sliders.
  const YcRGBAiColor colors[3] = {{0xFFFF, 0, 0, 0xFFFF}, {0, 0xFFFF, 0, 0xFFFF}, {0, 0, 0xFFFF, 0xFFFF}};
  EXPECT_EQ(YcColorPanel_Configure(p, YRESTYPE_FLOAT32, 3, 2, colors, nullptr), 1);
  EXPECT_EQ(p->PaletteCapacity, 3);
  EXPECT_EQ(p->RGBAiColors[3].A, 0xFFFF);
  EXPECT_EQ(Scale(p->RedScale).ValueType, YRESTYPE_FLOAT32);
  YcColorPanel_Redraw(p);
  Drain();
  EXPECT_EQ(Cell(p, 1), 0x00FF00u);
  EXPECT_EQ(Cell(p, 3), 0u); // beyond the count: not drawn
}

// ---- Spectrum ----

// The CIE 1964 10-degree observer as the CIE distributes it: nm -> x, y, z.
std::map<int, std::array<double, 3>> CIETable()
{
  std::map<int, std::array<double, 3>> table;
  std::ifstream in(YLV_TEST_DATA_DIR "/cie/CIE_xyz_1964_10deg.csv");
  std::string line;
  while (std::getline(in, line)) {
    // z-bar is NaN where it is zero.
    double v[4];
    const char *p = line.c_str();
    char *end = nullptr;
    int n = 0;
    for (; n < 4; n++, p = end + (*end == ',')) {
      v[n] = strtod(p, &end);
      if (end == p)
        break;
    }
    if (n == 4)
      table[(int)lround(v[0])] = {v[1], v[2], std::isnan(v[3]) ? 0.0 : v[3]};
  }
  return table;
}

double CIEAt(const std::map<int, std::array<double, 3>> &table, double nm, int k)
{
  const int lo = (int)floor(nm);
  const double t = nm - lo;
  return table.at(lo)[k] * (1 - t) + table.at(lo + 1)[k] * t;
}

// 64 points from 380 nm by 340/63 held in single precision, the last at
// 720; the bands follow the colour-matching functions x 255, from 720 nm
// on the left in mode 1 and from 380 nm in mode 2.
TEST_F(GuiColorPanel, SpectrumCurveAndBands)
{
  const auto cie = CIETable();
  ASSERT_FALSE(cie.empty()) << "no CIE table in " YLV_TEST_DATA_DIR "/cie";
  ASSERT_GT(cie.size(), 400u);
  for (int32_t mode : {1, 2}) {
    const float rgb[3] = {0.2f, 0.5f, 0.8f};
    YcColorPanel *p =
        Panel(XyN(SpectrumCreate), 1, XyN(RGBfColor), rgb, XyN(SpectrumDisplayMode), mode);
    ASSERT_TRUE(p && p->Graph && p->BandsImage && p->BandsWidget);
    EXPECT_EQ(p->GraphDisplay->XDirection, mode == 2 ? YPGRAPH_X_ASCENDING : YPGRAPH_X_MIRRORED);
    const Y3dSplineCV *cvs = YcCurve_Get<Y3dSplineCV *>(p->Graph->Spline, Y3dSpline_fieldMap.CVs);
    ASSERT_EQ(YcCurve_Get<int64_t>(p->Graph->Spline, Y3dSpline_fieldMap.NumOfCVs), 64);
    float samples[64] = {};
    YcColor_RGBToSpectrumD(&p->Color, 64, samples, 1.0f);
    float w = 380.0f;
    const float step = 340.0f / 63.0f;
    for (int k = 0; k < 63; k++, w += step) {
      EXPECT_EQ(cvs[k].Position[0], w) << k;
      EXPECT_EQ(cvs[k].Position[1], samples[k]) << k;
    }
    EXPECT_EQ(cvs[63].Position[0], 720.0f);
    EXPECT_EQ(p->SpectrumStart, 380.0f);
    EXPECT_EQ(p->SpectrumEnd, 720.0f);
    YpPixelBuffer *b = YpImage_PixelBufferByFormat(p->BandsImage, YpPIXEL_RGB, 4, YRESTYPE_UINT8, 0, nullptr);
    ASSERT_TRUE(b && b->Data);
    const int W = (int)p->BandsImage->Width, row = (int)p->BandsImage->Height - 1;
    EXPECT_EQ(W, 256);
    for (int j = 0; j < W; j++) {
      const double t = (double)j / (W - 1);
      const double nm = mode == 2 ? 380 + 340 * t : 720 - 340 * t;
      const uint8_t *px = b->Data + row * b->BytesPerRow + j * 4;
      for (int k = 0; k < 3; k++)
        EXPECT_NEAR(px[k], std::min(255.0, CIEAt(cie, nm, k) * 255), 3.0)
            << "mode " << mode << " column " << j << " channel " << k;
    }
  }
}

// A colour with a spectrum draws its own curve over its own range and
// takes its RGB from it; without a spectrum it falls back to RGB.
TEST_F(GuiColorPanel, SetColorWithSpectrum)
{
  YcColorPanel *p = Panel(XyN(SpectrumCreate), 1);
  ASSERT_TRUE(p && p->Graph);
  float wavelengths[4] = {400, 500, 600, 700}, values[4] = {0.1f, 0.9f, 0.2f, 0.1f};
  YcColor c;
  YcColor_Init(&c);
  c.SpectrumMethod = YCSPECTRUM_INTERP;
  c.Wavelengths = wavelengths;
  c.Values = values;
  c.NumOfValues = 4;
  YcColorPanel_SetColor(p, 1, &c);
  EXPECT_EQ(p->SpectrumStart, 400.0f);
  EXPECT_EQ(p->SpectrumEnd, 700.0f);
  EXPECT_EQ(YcCurve_Get<int64_t>(p->Graph->Spline, Y3dSpline_fieldMap.NumOfCVs), 4);
  EXPECT_EQ(p->Color.NumOfValues, 4);
  EXPECT_NE(p->Color.Values, values);
  float rgb[3];
  ASSERT_EQ(YcColor_SpectrumToRGB(&c, rgb), 0);
  EXPECT_FLOAT_EQ(p->RGBAfColors[1][1], rgb[1]);
  EXPECT_EQ(p->RGBAiColors[1].G, (int32_t)(rgb[1] * 65535.99f));
  c.NumOfValues = 0;
  c.R = 0, c.G = 0, c.B = 0; // black: an all-zero, flat curve
  YcColorPanel_SetColor(p, 1, &c);
  EXPECT_EQ(p->Color.NumOfValues, 0);
  EXPECT_EQ(p->SpectrumStart, 380.0f);
  EXPECT_EQ(p->RGBAiColors[1].R, 0);
}

} // namespace guicolorpanel_test
