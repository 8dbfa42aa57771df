// The colour panel's spectrum section: the current colour's spectrum as a
// curve in a graph display, and a band of the spectral colours (the CIE
// colour-matching functions across the shown range) with its two
// wavelength labels, both drawn in the direction of the display mode.
#include "ColorPanelPrivate.h"

#include "ycore/Log.h"
#include "ycore/Spectrum.h"
#include "yimage/Copy.h"
#include "yimage/PixelBuffer.h"
#include "xy/DrawingArea.h"
#include "xy/Frame.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Scale.h"
#include "xy/String.h"
#include "../Private.h"

#include <stdio.h>

namespace {

// The graph display and the bands image are both created at this width. The right label in
// _SpectrumBandsRedraw ends at 254, two pixels short of 256, so a new width needs that number
// changed with it.
constexpr int32_t _GraphWidth = 256, _GraphHeight = 64, _Samples = 64;
constexpr YcRGBAiColor _CurveColor = {0x2000, 0x3000, 0x8000, 0xFFFF};

// The caller passes its own __LINE__, since one taken here would name this helper instead. The
// flush brings the message out at once even when stdout is buffered.
void _ImplementMe(const char *function, int line)
{
  printf("%s() %s:%d  %sIMPLEMENT ME%s\n", function, Y_FILE_NAME, line, YCodeYellow, YCodeNormal);
  fflush(stdout);
}

// The matrix is created unmanaged, so the first press shows it and the next one hides it. The
// callback is attached before the matrix exists, and the null check covers a panel whose matrix
// could not be made.
void _CB_ToggleSpectrum(XyWidget *, void *closure, void *)
{
  auto *p = (YcColorPanel *)closure;
  if (!p->SpectrumMatrix)
    return;
  if (p->SpectrumMatrix->Managed)
    XyWidget_Unmanage(p->SpectrumMatrix);
  else
    XyWidget_Manage(p->SpectrumMatrix);
}

void _CB_SpectrumValue(XyWidget *, void *, void *)
{
  _ImplementMe("_CB_SpectrumValue", __LINE__);
}

// Measured and drawn labels both come from here and so share one font, which keeps the measured
// sizes valid for drawing. The caller releases each label with XyString_BinaryFree.
void _MakeLabel(XyStringBinary *label, const char *text)
{
  XyStringBinary_NewVa(0, label, XYSTRING_FONT, XyFontFINEPRINT, XYSTRING_TEXT, text, XYSTRING_END);
}

XyStringMetrics _Measure(XyStringBinary *label)
{
  XyStringMetrics m = {};
  XyString_BinaryExtent(label, nullptr, 1, &m);
  return m;
}

// One label in white into the bands image at (x, y).
void _DrawLabel(YcColorPanel *p, XyStringBinary *label, int64_t x, int64_t y)
{
  // The context lives for one label and is freed with the same display it was used with, which is
  // null while there is no bands widget. The caller makes sure that BandsImage exists.
  XyStringDrawContext context;
  XyStringDrawContext_Init(&context);
  XyDisplay *display = p->BandsWidget ? p->BandsWidget->Display : nullptr;
  XyString_BinaryDraw(&context, display, p->BandsImage, 0, 4.0f, p->BandsImage->Width, 0,
                      p->BandsImage->Height, nullptr, &Xy_WhiteRGBAiColor, 0, x, y, 0, label,
                      nullptr, XYALIGN_LEFT);
  XyStringDrawContext_FreeContents(display, &context);
}

// An RGB image of four 8-bit channels, with the panel's reference.
YpImage *_NewBandsImage(int64_t width, int64_t height)
{
  YpImage *image = YpImage_New(width, height, YpPIXEL_RGB, 4, YRESTYPE_UINT8, 1);
  // This extra count is the panel's own hold on the image, given up through _XyReleaseHeld in
  // _FreeSpectrumSection.
  if (image)
    image->Header.RefCnt++;
  return image;
}

} // namespace

// Builds the section in dependency order: toggle, matrix, graph display, bands image and widget,
// then the curve, and last the editing parts. Orientation 2 puts the matrix under TopWidget
// instead of ContentParent. A failed matrix or column ends the work early, so the other functions
// here check the pointers they use.
void _CreateSpectrumSection(YcColorPanel *p, int32_t orientation, uint8_t editable, uint8_t fromRGB)
{
  static const char tip[] = "Specify color spectrum, rather than RGB colors.\nThis allows for much "
                            "more physically accurate materials when spectral rendering is used.";
  XyWidget *toggle = XyWidget_ManagedNewVa(
      "S", XyPushButton_class, p->ContentParent, XyN(ShadowThickness), 2, XyN(MarginSizeX), 0,
      XyN(MarginSizeY), (uint64_t)(int64_t)-1, XyN(ResizableX), 0, XyN(ResizableY), 0,
      XyN(AlignmentY), orientation == 2 ? 1 : 0, XyN(TipString8), _XyArgWord(tip), XyN(SpacingLeft),
      (uint64_t)(int64_t)-10, XyN(SpacingRight), orientation == 2 ? 2 : 0, XyN(StackingPriority), 1,
      nullptr);
  if (toggle)
    XyAddCallback(toggle, XyN(ActivateCallback), _CB_ToggleSpectrum, p);
  p->SpectrumMatrix = XyWidget_NewVa(
      "SpectrumMatrixW", XyMatrixWidget_class, orientation == 2 ? p->TopWidget : p->ContentParent,
      XyN(Orientation), 1, XyN(MarginSizeX), 1, XyN(MarginSizeY), 3, XyN(SpacingLeft), 3,
      XyN(SpacingX), 4, XyN(ResizableX), 0, nullptr);
  if (!p->SpectrumMatrix)
    return;
  XyWidget *column = XyWidget_ManagedNewVa("SpectrumVMatrixW", XyMatrixWidget_class,
                                           p->SpectrumMatrix, XyN(Orientation), 2, XyN(MarginSizeX),
                                           0, XyN(MarginSizeY), 0, XyN(SpacingY), 1, nullptr);
  if (!column)
    return;
  p->GraphDisplay = YpGraphDisplay_New(column, _GraphWidth, _GraphHeight, 0, 0);
  // Mode 2 runs the wavelengths upwards from left to right and mode 1 mirrors them. Another mode
  // leaves the display's own direction, while _SpectrumBandsRedraw treats every mode but 2 as
  // descending.
  if (p->GraphDisplay && (p->SpectrumDisplayMode == 1 || p->SpectrumDisplayMode == 2))
    p->GraphDisplay->XDirection = p->SpectrumDisplayMode == 2 ? YPGRAPH_X_ASCENDING
                                                              : YPGRAPH_X_MIRRORED;
  XyWidget *frame = XyWidget_ManagedNewVa(" ", XyFrameWidget_class, column, XyN(ShadowType),
                                          XYSHADOW_SUNKEN, XyN(ShadowThickness), 1, XyN(ResizableX),
                                          0, XyN(AlignmentX), 0, XyN(ResizableY), 0, XyN(AlignmentY),
                                          0, nullptr);
  _MakeLabel(&p->StartLabel, "380nm");
  _MakeLabel(&p->EndLabel, "720nm");
  const XyStringMetrics m = _Measure(&p->StartLabel);
  // The image is just high enough for the label's capitals with one spare row above and below.
  // With Height 12, Descent 3 and CapGap 2 this gives 9 rows; the label is then drawn at y = 1 - 2
  // = -1, so its capitals start at row 1. The lower limit of 1 keeps the image from having no rows
  // when the measured extent is empty.
  const int32_t h = std::max(1, (int32_t)((float)m.Height - m.Descent - m.CapGap + 2));
  p->BandsImage = _NewBandsImage(_GraphWidth, h);
  p->BandsDrawn = 0;
  if (frame) {
    // Two entries are fixed and two depend on a visual and an image being there, so four slots are
    // exactly enough. A further optional argument needs a larger array.
    XyArg args[4] = {{XyN(SizeX), _GraphWidth}, {XyN(SizeY), (uint64_t)h}};
    uint32_t n = 2;
    if (p->TopWidget->Display && p->TopWidget->Display->CurrentVisual)
      args[n++] = {XyN(Visual), _XyArgWord(p->TopWidget->Display->CurrentVisual)};
    if (p->BandsImage)
      args[n++] = {XyN(Image), _XyArgWord(p->BandsImage)};
    p->BandsWidget = XyWidget_ManagedNew("SpectrumW", XyDrawWidget_class, frame, args, n);
  }
  if (p->GraphDisplay && (p->Graph = YpGraphDisplay_AddGraph(p->GraphDisplay, YPGRAPH_LINE,
                                                             YRESTYPE_FLOAT32, 0)))
    p->Graph->Color = _CurveColor;
  // This has to follow the creation of both the graph and the bands widget: _SpectrumGraphFromRGB
  // returns at once without a graph, and the bands are redrawn only when their widget exists.
  if (fromRGB)
    _SpectrumGraphFromRGB(p);

  XyWidget *editing = XyWidget_NewVa("SpectrumVMatrixW", XyMatrixWidget_class, p->SpectrumMatrix,
                                     XyN(Orientation), 2, XyN(MarginSizeX), 0, XyN(MarginSizeY), 0,
                                     XyN(ResizableX), 0, XyN(SpacingY), 3, XyN(ResizableY), 0,
                                     nullptr);
  if (editing) {
    static const char addTip[] = "Add value. Sorry, direct spectrum editing is implemented yet. "
                                 "Coming soon...\nPlease, set the RGB color.";
    static const char delTip[] = "Delete value. Sorry, direct spectrum editing is implemented yet. "
                                 "Coming soon...\nPlease, set the RGB color.";
    for (const auto &[label, text] : {std::pair{"Add", addTip}, std::pair{"Del", delTip}})
      XyWidget_ManagedNewVa(label, XyPushButton_class, editing, XyN(ShadowThickness), 2,
                            XyN(MarginSizeX), 3, XyN(MarginRight), 2, XyN(MarginSizeY),
                            (uint64_t)(int64_t)-1, XyN(ResizableX), 0, XyN(TipString8),
                            _XyArgWord(text), nullptr);
    // The editing column is built in either case and merely stays unmanaged when the panel is not
    // editable; the fields below follow the same rule.
    if (editable)
      XyWidget_Manage(editing);
  }
  XyWidget *fields = XyWidget_NewVa("SpectrumBMatrixW", XyMatrixWidget_class, p->SpectrumMatrix,
                                    XyN(Orientation), 2, XyN(MarginSizeX), 0, XyN(MarginSizeY), 0,
                                    XyN(SpacingY), 0, XyN(ResizableY), 0, nullptr);
  if (fields) {
    XyScaleValue ranges[6] = {};
    ranges[2].F32 = 100000000.0f;
    ranges[4].F32 = 1;
    // The loop stores each new widget through these addresses, so the panel's two scale pointers
    // and the names "X" and "Y" must stay in the same order.
    XyWidget **scales[2] = {&p->SpectrumXScale, &p->SpectrumYScale};
    const char *names[2] = {"X", "Y"};
    for (int k = 0; k < 2; k++) {
      XyArg args[] = {{XyN(Sensitive), 0},        {XyN(CreateScale), 0},
                      {XyN(TextFieldDigits), 4},  {XyN(DecimalPoints), 4},
                      {XyN(ValueType), YRESTYPE_FLOAT32}, {XyN(ValueAndRanges), _XyArgWord(ranges)},
                      {XyN(MarginSizeX), 0},      {XyN(MarginSizeY), 0}};
      *scales[k] = XyWidget_ManagedNew(names[k], XyScaleWidget_class, fields, args,
                                       (uint32_t)(sizeof args / sizeof args[0]));
      if (*scales[k])
        XyAddCallback(*scales[k], XyN(ValueChangedCallback), _CB_SpectrumValue, p);
    }
    if (editable)
      XyWidget_Manage(fields);
  }
}

void _SpectrumGraphFromRGB(YcColorPanel *p)
{
  if (!p->Graph || !p->Graph->Spline)
    return;
  float samples[_Samples] = {};
  YcColor_RGBToSpectrumD(&p->Color, _Samples, samples, 1.0f);
  float wavelengths[_Samples];
  // 64 samples span 63 gaps, so the step is 340 / 63, about 5.397 nm: 380, 385.397, 390.794 and so
  // on. The last point is set to 720 outright because repeated float addition would miss it
  // slightly.
  const float step = 340.0f / 63.0f;
  float w = 380.0f;
  for (int k = 0; k < _Samples - 1; k++, w += step)
    wavelengths[k] = w;
  wavelengths[_Samples - 1] = 720.0f;
  YcCurve_SetPoints(p->Graph->Spline, _Samples, wavelengths, samples, 1);
  // The range must be stored before the bands are redrawn, as _SpectrumBandsRedraw takes its
  // direction, its samples and its label texts from these two fields.
  p->SpectrumStart = 380;
  p->SpectrumEnd = 720;
  YpGraphDisplay_Redraw(p->GraphDisplay);
  _SpectrumBandsRedraw(p);
}

void _SpectrumGraphFromColor(YcColorPanel *p)
{
  const YcColor &c = p->Color;
  // The test for at least one value also protects the reads of Wavelengths[0] below.
  if (!p->Graph || !p->Graph->Spline || c.NumOfValues <= 0)
    return;
  const bool known = p->SpectrumDisplayMode == 1 || p->SpectrumDisplayMode == 2;
  if (!known) {
    printf("%s() %s:%d  %sIMPLEMENT ME%s  PColorPanel->SpectrumDisplay.Mode %d\n",
           "YcColorPanel_SetColor", Y_FILE_NAME, __LINE__, YCodeYellow, YCodeNormal,
           p->SpectrumDisplayMode);
    fflush(stdout);
  }
  // A separate array lets an unknown display mode plot zeros at the real wavelengths without
  // touching the colour's stored values.
  float *values = (float *)calloc((size_t)c.NumOfValues, sizeof(float));
  if (!values)
    return;
  // The ends are found by scanning, so the stored wavelengths need not be sorted: 500, 400, 600
  // gives the range 400 to 600.
  float lo = c.Wavelengths[0], hi = c.Wavelengths[0];
  for (int64_t i = 0; i < c.NumOfValues; i++) {
    values[i] = known ? c.Values[i] : 0.0f;
    lo = std::min(lo, c.Wavelengths[i]);
    hi = std::max(hi, c.Wavelengths[i]);
  }
  YcCurve_SetPoints(p->Graph->Spline, c.NumOfValues, c.Wavelengths, values, 1);
  free(values);
  p->SpectrumStart = lo;
  p->SpectrumEnd = hi;
  YpGraphDisplay_Redraw(p->GraphDisplay);
  _SpectrumBandsRedraw(p);
}

// Brings the image to the widget's size, samples the colours across the range, writes them as
// identical rows and draws the labels on top. An unchanged range and size end the work early.
// BandsDrawn is cleared wherever the image is made anew or resized, because its pixels no longer
// match the remembered range.
void _SpectrumBandsRedraw(YcColorPanel *p)
{
  if (!p->BandsWidget)
    return;
  // A widget that has no size yet still counts as one pixel each way, so the image and the sample
  // arrays are not empty.
  const int64_t width = std::max<uint32_t>(p->BandsWidget->Width, 1);
  const int64_t height = std::max<uint32_t>(p->BandsWidget->Height, 1);
  if (!p->BandsImage) {
    p->BandsImage = _NewBandsImage(width, height);
    p->BandsDrawn = 0;
  }
  if (!p->BandsImage)
    return;
  if (p->BandsImage->Width != width || p->BandsImage->Height != height) {
    YpImage_PixelBufferAdd(p->BandsImage, YpPIXEL_RGB, 4, YRESTYPE_UINT8, YpCREATE_REUSE, nullptr);
    YpImage_Resize(p->BandsImage, width, height, 1);
    p->BandsDrawn = 0;
  }
  // The sampling direction follows the display: for 380 to 720 nm, mode 2 samples from 380 to 720
  // and the other modes from 720 to 380, which puts the long wavelengths on the left.
  const bool ascending = p->SpectrumDisplayMode == 2;
  const float from = ascending ? p->SpectrumStart : p->SpectrumEnd;
  const float to = ascending ? p->SpectrumEnd : p->SpectrumStart;
  // The bands and labels depend on the range and the size alone, so a new
  // RGB colour (always 380 to 720 nm) leaves a drawn image as it is.
  if (p->BandsDrawn && p->BandsFrom == from && p->BandsTo == to)
    return;
  int error = 0;
  YpPixelBuffer *buffer =
      YpImage_PixelBufferByFormat(p->BandsImage, YpPIXEL_RGB, 4, YRESTYPE_UINT8, 0, &error);
  if (!buffer || !buffer->Data)
    return;
  const int32_t W = (int32_t)width;
  float *curves = (float *)malloc(sizeof(float) * 3 * (size_t)W);
  if (!curves)
    return;
  // One block holds the three channels one after another, W floats each, so a single free releases
  // them all.
  float *x = curves, *y = curves + W, *z = curves + 2 * W;
  // Only bands that were sampled and so cover the whole image count as drawn.
  p->BandsDrawn =
      Yc_SampleCIE(&Yc_CIE[0][0], Yc_CIE_count, W, x, y, z, from, to, nullptr, nullptr, nullptr) >= 0;
  p->BandsFrom = from;
  p->BandsTo = to;
  if (p->BandsDrawn) {
    // The samples carry 3 / W: v x (W x 0.333333) x 255, in that order.
    const float third = (float)W * 0.333333f;
    // With W 256 the factor is about 85.333, so a sample of 1.5 / 256 becomes 127.4999 and is cut
    // to 127. The clamp comes before the cast because converting a float outside the byte range is
    // undefined; negative samples become 0.
    auto level = [third](float v) { return (uint8_t)std::clamp(v * third * 255.0f, 0.0f, 255.0f); };
    for (int64_t row = 0; row < height; row++) {
      // Each row starts from BytesPerRow, since rows may be longer than width x 4 bytes. The step
      // of 4 passes over the fourth channel, which is not written.
      uint8_t *px = buffer->Data + row * buffer->BytesPerRow;
      for (int32_t j = 0; j < W; j++, px += 4) {
        px[0] = level(x[j]);
        px[1] = level(y[j]);
        px[2] = level(z[j]);
      }
    }
  }
  free(curves);
  // The two ends' wavelengths, the left one at x 2, the right one ending at 254.
  char text[2][48];
  // "%f" prints six decimals, so the left label reads "380.000000nm" in mode 2 and "720.000000nm"
  // in mode 1 for the RGB range.
  snprintf(text[0], sizeof text[0], "%fnm", ascending ? p->SpectrumStart : p->SpectrumEnd);
  snprintf(text[1], sizeof text[1], "%fnm", ascending ? p->SpectrumEnd : p->SpectrumStart);
  XyStringBinary labels[2] = {};
  _MakeLabel(&labels[0], text[0]);
  _MakeLabel(&labels[1], text[1]);
  const XyStringMetrics start = _Measure(&p->StartLabel), right = _Measure(&labels[1]);
  // The offset comes from StartLabel, the same label that set the image height at creation, so
  // both rest on the same metrics.
  const int64_t y0 = (int64_t)(1 - start.CapGap);
  _DrawLabel(p, &labels[0], 2, y0);
  _DrawLabel(p, &labels[1], 254 - right.Width, y0);
  XyString_BinaryFree(&labels[0]);
  XyString_BinaryFree(&labels[1]);
  // The pixels were changed in place and the widget is given the same image pointer again, so the
  // counter is what records the new content.
  buffer->ChangeCounter++;
  Xy_SetValuesVa(p->BandsWidget, XyN(Image), _XyArgWord(p->BandsImage), nullptr);
}

void _FreeSpectrumSection(YcColorPanel *p)
{
  // Graph was obtained from the display, so it is only cleared here and not freed by itself.
  YpGraphDisplay_Free(p->GraphDisplay);
  p->GraphDisplay = nullptr;
  p->Graph = nullptr;
  // The widget lets go of the image before the panel's hold is released, so that it is not left
  // pointing at an image that may be gone.
  if (p->BandsWidget)
    Xy_SetValuesVa(p->BandsWidget, XyN(Image), _XyArgWord(nullptr), nullptr);
  _XyReleaseHeld(&p->BandsImage);
  p->BandsDrawn = 0;
  XyString_BinaryFree(&p->StartLabel);
  XyString_BinaryFree(&p->EndLabel);
}
