// Text of widgets: measuring and drawing a 200-character label and a
// 40-line text into an RGBA8 image, beside cairo measuring and drawing the
// same glyphs at the same places with the same FreeType face into an image
// surface in the same run.
#include <benchmark/benchmark.h>

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "BenchFont.h"
#include "xy.h"

namespace {

// The toolkit's font load and both cairo benchmarks take their size from this one constant. They
// must agree, because cairo's glyphs are placed at offsets the toolkit measured at this size.
constexpr int kPixels = 15;

// The font, the label and the text, each in drawable form and as cairo's
// glyphs at the positions the toolkit measured.
struct Fixture {
  // Stays null when the font can't be loaded. The constructor then returns early, so list and face
  // stay null too, and the benchmarks test one of those before they touch anything else.
  XyFontSize *size = nullptr;
  XyFontList *list = nullptr;
  XyStringBinary label = {}, text = {};
  std::vector<cairo_glyph_t> labelGlyphs, textGlyphs;
  cairo_font_face_t *face = nullptr;
  int32_t textHeight = 0;

  Fixture()
  {
    size = benchfont::LoadDejaVuSans(kPixels);
    if (!size)
      return;
    list = XyFont_ListNew(XyFontDEFAULT, size);
    std::string line = "The quick brown fox jumps over the lazy dog, 0123456789 (ABC) {xyz}! ";
    std::string labelText;
    // The line has 69 characters, so three copies give 207 and the resize cuts them to exactly
    // 200.
    while (labelText.size() < 200)
      labelText += line;
    labelText.resize(200);
    std::string lines;
    // Each line ends in its own number, so no two are equal. The last one gets no newline, which
    // keeps the text at 40 lines.
    for (int i = 0; i < 40; i++)
      lines += line + std::to_string(i) + (i < 39 ? "\n" : "");
    Convert(labelText, &label, &labelGlyphs);
    Convert(lines, &text, &textGlyphs);
    face = cairo_ft_font_face_create_for_ft_face((FT_Face)size->Font->Face, 0);
  }
  // The cairo face borrows the FT_Face without owning it, so it is released before XyFont_Exit
  // shuts the font code down.
  ~Fixture()
  {
    XyString_BinaryFree(&label);
    XyString_BinaryFree(&text);
    XyFont_ListFree(list);
    if (face)
      cairo_font_face_destroy(face);
    XyFont_Exit();
  }
  // Fills the drawable form first, then walks its segments to derive cairo's glyphs from the same
  // measured positions. It needs size and list to be set already.
  void Convert(const std::string &s, XyStringBinary *binary, std::vector<cairo_glyph_t> *glyphs)
  {
    XyString *string = XyString_NewVa(1, XYSTRING_TEXT, s.c_str(), 0);
    XyString_ConvertToBinary(nullptr, 2, list, nullptr, string, binary);
    XyString_Free(string);
    XyStringMetrics metrics = {};
    XyString_BinaryExtent(binary, nullptr, 1, &metrics);
    textHeight = metrics.Height;
    auto ftFace = (FT_Face)size->Font->Face;
    // Cairo places a glyph by its baseline, so the first line starts one ascent below the top and
    // the text's upper edge lies at 0.
    double y = size->Ascent;
    for (int64_t i = 0; i < binary->Count; i++) {
      const XyStringBinarySegment &segment = binary->Segments[i];
      // A segment without text adds no glyphs but still moves y down by its height. Every segment
      // is treated as a line of its own, with x taken directly from its character positions.
      for (int64_t k = 0; segment.WText && segment.WText[k]; k++)
        glyphs->push_back({FT_Get_Char_Index(ftFace, (FT_ULong)segment.WText[k]),
                           (double)segment.CharPositions[k], y});
      y += segment.Size.Y;
    }
  }
};

Fixture &_Fixture()
{
  // Built on the first call, inside the first benchmark that runs, and shared by all later ones,
  // so font loading and conversion stay outside every timed loop.
  static Fixture fixture;
  return fixture;
}

YpImage *_Image(int64_t width, int64_t height)
{
  return YpImage_New(width, height, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
}

const YcRGBAiColor kBlack = {0, 0, 0, 65535};

void BM_Measure(benchmark::State &state, bool label)
{
  Fixture &f = _Fixture();
  if (!f.list) {
    state.SkipWithError("no font");
    return;
  }
  XyStringBinary *binary = label ? &f.label : &f.text;
  XyStringMetrics metrics = {};
  for (auto _ : state) {
    XyString_BinaryExtent(binary, nullptr, 1, &metrics);
    benchmark::DoNotOptimize(metrics.Width);
  }
  // Items are glyphs, counted from the same vectors as in the cairo benchmarks, so the items per
  // second of both can be compared directly.
  state.SetItemsProcessed(state.iterations() * (int64_t)(label ? f.labelGlyphs : f.textGlyphs).size());
}
BENCHMARK_CAPTURE(BM_Measure, label_200, true);
BENCHMARK_CAPTURE(BM_Measure, text_40_lines, false);

void BM_Draw(benchmark::State &state, bool label)
{
  Fixture &f = _Fixture();
  if (!f.list) {
    state.SkipWithError("no font");
    return;
  }
  XyStringBinary *binary = label ? &f.label : &f.text;
  // The label gets one strip of 1600 × 24 pixels, the text 600 × 720, which is 40 lines of 18
  // pixels. BM_CairoDraw repeats these numbers, so change both together.
  YpImage *image = _Image(label ? 1600 : 600, label ? 24 : 40 * 18);
  XyStringDrawContext context;
  XyStringDrawContext_Init(&context);
  // The image isn't cleared between iterations: each draw goes over the one before, as in the
  // cairo loop. The context is also kept, so its setup isn't timed.
  for (auto _ : state)
    XyString_BinaryDraw(&context, nullptr, image, 1, 0, image->Width, 0, image->Height, nullptr,
                        &kBlack, 0, 0, 0, 0, binary, nullptr, 1);
  XyStringDrawContext_FreeContents(nullptr, &context);
  _Y_Delete(&image->Header);
  state.SetItemsProcessed(state.iterations() * (int64_t)(label ? f.labelGlyphs : f.textGlyphs).size());
}
BENCHMARK_CAPTURE(BM_Draw, label_200, true);
BENCHMARK_CAPTURE(BM_Draw, text_40_lines, false);

// cairo with the same face and glyphs: extents of the glyph run, and the
// glyphs shown in black on an ARGB32 image surface of the same size.
void BM_CairoMeasure(benchmark::State &state, bool label)
{
  Fixture &f = _Fixture();
  if (!f.face) {
    state.SkipWithError("no font");
    return;
  }
  std::vector<cairo_glyph_t> &glyphs = label ? f.labelGlyphs : f.textGlyphs;
  cairo_matrix_t matrix, identity;
  // The font matrix scales the unit em to 15 pixels, and the identity matrix adds no further
  // scaling from user to device space.
  cairo_matrix_init_scale(&matrix, kPixels, kPixels);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t *options = cairo_font_options_create();
  // Made once before the loop, so glyph metrics cairo caches in the scaled font during the first
  // iteration serve the later ones.
  cairo_scaled_font_t *font = cairo_scaled_font_create(f.face, &matrix, &identity, options);
  cairo_text_extents_t extents;
  for (auto _ : state) {
    cairo_scaled_font_glyph_extents(font, glyphs.data(), (int)glyphs.size(), &extents);
    benchmark::DoNotOptimize(extents.width);
  }
  cairo_scaled_font_destroy(font);
  cairo_font_options_destroy(options);
  state.SetItemsProcessed(state.iterations() * (int64_t)glyphs.size());
}
BENCHMARK_CAPTURE(BM_CairoMeasure, label_200, true);
BENCHMARK_CAPTURE(BM_CairoMeasure, text_40_lines, false);

void BM_CairoDraw(benchmark::State &state, bool label)
{
  Fixture &f = _Fixture();
  if (!f.face) {
    state.SkipWithError("no font");
    return;
  }
  std::vector<cairo_glyph_t> &glyphs = label ? f.labelGlyphs : f.textGlyphs;
  cairo_surface_t *surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, label ? 1600 : 600, label ? 24 : 40 * 18);
  cairo_t *cr = cairo_create(surface);
  cairo_set_font_face(cr, f.face);
  cairo_set_font_size(cr, kPixels);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (auto _ : state) {
    cairo_show_glyphs(cr, glyphs.data(), (int)glyphs.size());
    // Completes any drawing cairo may still hold back, so its cost falls inside the iteration that
    // caused it.
    cairo_surface_flush(surface);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations() * (int64_t)glyphs.size());
}
BENCHMARK_CAPTURE(BM_CairoDraw, label_200, true);
BENCHMARK_CAPTURE(BM_CairoDraw, text_40_lines, false);

} // namespace
