// The toolkit's OpenGL side in Mesa's software GL: glyph display lists
// read back as pixels, printing moves the raster position by the glyphs'
// advances and the line step, widget trees named on the selection stack
// (GL_SELECT) and their shadow grid (GL_FEEDBACK), the state drawing leaves
// behind, the GL visual and the error check.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <math.h>
#include <stdarg.h>

#include <algorithm>

#include <string>
#include <vector>

#include "toolkit/Fixtures.h"
#include "toolkit/FontFixture.h"
#include "toolkit/GuiFixture.h"
#include "gl/GPUProbe.h"
#include "xy/GL.h"
#include "yimage/PixelFormat.h"
#include "ygl/GPU.h"

using namespace xytest;

namespace guigl_test {

// The window, the viewport, the projections and the read-back buffers all use this size, so a
// window coordinate is also a pixel's index.
const int kW = 320, kH = 240;

// Gives each test its own visual, window and current GL context, and takes them down in reverse.
// The context shares nothing with another, so lists and textures made in a test end with it; the
// toolkit's globals do not, and have to be reset by hand.
class GuiGL : public GuiAppTest {
protected:
  GuiGL() : GuiAppTest("gl") {}
  XyVisual *visual = nullptr;
  Window window = 0;
  GLXContext context = nullptr;

  void SetUp() override
  {
    GuiAppTest::SetUp();
    // A fatal failure in the base set-up returns only from there, so it is checked before xy is
    // used.
    if (HasFatalFailure())
      return;
    KeepGLDriverLoaded();
    int attributes[] = {GLX_RGBA, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
    visual = XyGL_VisualNew(xy, 7, attributes);
    ASSERT_NE(visual, nullptr);
    Display *x = xy->XDisplay;
    auto *info = (XVisualInfo *)visual->VisualInfo;
    XSetWindowAttributes a = {};
    // The visual may differ from the root window's, and X refuses a window whose colormap belongs
    // to another visual.
    a.colormap = visual->Colormap;
    window = XCreateWindow(x, DefaultRootWindow(x), 0, 0, kW, kH, 0, info->depth, InputOutput,
                           info->visual, CWColormap, &a);
    context = glXCreateContext(x, info, nullptr, True);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(glXMakeCurrent(x, window, context));
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The display's probe of this context: its texture units and cube maps.
    _YpGL_ExtensionsReset();
    // The probe queries the current context, so it has to follow glXMakeCurrent, and the reset
    // makes it run anew. Cube maps are required because a later test asks for GL_TEXTURE_CUBE_MAP
    // on every unit.
    ASSERT_GT(YpGL_InitExtensions(), 0);
    ASSERT_TRUE(Yp_GPUInfo.CapsB & YPGPU_B_CUBE_MAP);
  }
  void TearDown() override
  {
    // SetUp may have stopped halfway, so each resource is tested before it is released. The
    // context is made non-current first, since GLX puts off destroying one that is still current.
    if (context) {
      glXMakeCurrent(xy->XDisplay, None, nullptr);
      glXDestroyContext(xy->XDisplay, context);
    }
    if (window)
      XDestroyWindow(xy->XDisplay, window);
    if (visual) {
      // The colormap's id is read from the visual, so it is freed before the visual is deleted.
      XFreeColormap(xy->XDisplay, visual->Colormap);
      _Y_Delete(&visual->Header);
    }
    // The information as at start-up, for the tests without a context.
    _YpGL_ExtensionsReset();
    Yp_GPUInfo = {nullptr, nullptr, nullptr, 0, 1.0f, 0, 0, 0, 0};
    YpGL_MAX_TEXTURE_UNITS = 0;
    XyFont_Exit();
    GuiAppTest::TearDown();
  }
};

// ---- Text ------------------------------------------------------------------

class GuiGLText : public GuiGL {
protected:
  // Makes a loaded size of DejaVu Sans Book. The style is added when first needed and found again
  // after that, so the sizes of one test share one font and its FreeType face.
  XyFontSize *Size(int pixels, int antiAliased = 0)
  {
    XyFontFamily *family = _XyFont_GetFontFamily(&XyFont_Families, &XyFont_Families_Count,
                                                 &XyFont_Families_CountAllocated, nullptr,
                                                 "DejaVu Sans", 1);
    XyFont *font = XyFont_FontFamilyGetStyle(family, "Book");
    if (!font)
      font = XyFont_FontFamilyAddStyle(
          family, (std::string(kDejaVuDir) + "/DejaVuSans.ttf").c_str(), "Book", 1);
    font->Kind |= XYFONT_SCALABLE;
    XyFontSize *size = XyFont_SizeAdd(font, antiAliased, (float)pixels);
    // An ASSERT would return without a value, which this function cannot do, so a failed load is
    // reported and the size is still returned.
    EXPECT_EQ(XyFont_Load(font, size), 0);
    return size;
  }
  // One unit is one pixel with the origin at the lower left, so the raster position read back has
  // the same numbers as the coordinates given to a print.
  void PixelSpace()
  {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kW, 0, kH, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  std::vector<float> Raster()
  {
    // GL writes four values (x, y, z, w), so the buffer needs four even though two are returned.
    std::vector<float> p(4);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, p.data());
    return {p[0], p[1]};
  }
  // A glyph's advance, from FreeType directly: asking the size would
  // render the glyph before the print does.
  float Advance(XyFontSize *size, uint32_t code)
  {
    auto face = (FT_Face)size->Font->Face;
    // Sizes of the same font share this face, so the pixel size is set again on each call. The
    // advance comes in 64ths of a pixel: 640 is 10 pixels.
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)size->PixelSize);
    FT_Load_Glyph(face, (FT_UInt)size->CharMap[code], FT_LOAD_DEFAULT);
    return (float)face->glyph->advance.x / 64.0f;
  }
  // Valid only once the size has been loaded into GL, as GLData is dereferenced unchecked. A
  // glyph's list is this base plus its glyph index, not its character code.
  int32_t Base(XyFontSize *size) { return ((XyGLFontSizeData *)size->GLData)->ListBase; }
  // The lit pixels of a glyph's list called at (x, y), as "x,y" in window
  // coordinates, and those its bitmap says (grey from 128 on).
  std::vector<std::pair<int, int>> Drawn(GLuint list, int x, int y)
  {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    // The position must lie inside the view volume; outside it GL marks the raster position
    // invalid and the list would draw nothing.
    glRasterPos2i(x, y);
    glCallList(list);
    glFinish();
    std::vector<uint8_t> red((size_t)kW * kH);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RED, GL_UNSIGNED_BYTE, red.data());
    std::vector<std::pair<int, int>> lit;
    // Goes by row from the bottom and then by column, the order into which Expected sorts its
    // pixels.
    for (int r = 0; r < kH; r++)
      for (int c = 0; c < kW; c++)
        if (red[(size_t)r * kW + (size_t)c] > 127)
          lit.push_back({c, r});
    return lit;
  }
  std::vector<std::pair<int, int>> Expected(const XyFontGlyph *g, int x, int y)
  {
    double xo = g->BitmapLeft / 64.0 - (double)((float)g->BearingX / 64.0f);
    // The offset is what glBitmap subtracts from the raster position before rounding down. A glyph
    // of 13 rows with BearingY 576, or 9 pixels, has yo = 13 - 9 = 4: at y = 60 its lowest row is
    // 56, four rows below the baseline.
    double yo = g->BitmapRows - (double)((float)g->BearingY / 64.0f);
    int left = (int)floor((float)x - (float)xo), bottom = (int)floor((float)y - (float)yo);
    std::vector<std::pair<int, int>> lit;
    // Row 0 is the top of the bitmap while GL counts upwards, so the last row lands on bottom and
    // row 0 on bottom + BitmapRows - 1.
    for (int r = g->BitmapRows - 1; r >= 0; r--)
      for (int c = 0; c < g->BitmapWidth; c++) {
        const uint8_t *row = g->Bitmap + (size_t)r * (size_t)g->Pitch;
        // Mode 2 holds one grey byte per pixel. Otherwise a byte holds eight pixels, the leftmost
        // in its highest bit: column 10 is bit 5 of byte 1.
        bool on = g->PixelMode == 2 ? row[c] >= 128 : (row[c / 8] >> (7 - c % 8)) & 1;
        if (on)
          lit.push_back({left + c, bottom + (g->BitmapRows - 1 - r)});
      }
    // Vectors compare element by element, so both sides need the same order: by y, then by x.
    std::sort(lit.begin(), lit.end(), [](auto a, auto b) {
      return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    return lit;
  }
};

TEST_F(GuiGLText, ListRangesAreReservedAndDisjoint)
{
  XyFontSize *a = Size(16), *b = Size(24);
  // Values unlike GL's defaults: loading must work in spite of them, and leaving them altered
  // would show in the checks at the end.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
  glPixelStorei(GL_UNPACK_LSB_FIRST, 1);
  uint32_t next = XyGL_NextFreeGlyphID;
  // GL can hold several error flags and hands out one per call, so they are drained before the
  // load whose errors are to be checked.
  while (glGetError() != GL_NO_ERROR) {
  }
  ASSERT_EQ(XyGL_LoadFontSize(a), 0);
  // The batch leaves no error behind for a later check to misread, empty
  // glyph slots included.
  bool emptySlot = false;
  // Makes sure the batch really met a slot without a glyph; otherwise the error check below would
  // not cover that case.
  for (int64_t i = 0; i < a->Glyphs_Count; i++)
    emptySlot |= !a->Glyphs[i];
  EXPECT_TRUE(emptySlot);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  // The range is as long as GlyphBound, not just the glyphs loaded so far, because a glyph first
  // printed later takes its list from the same range.
  EXPECT_EQ(XyGL_NextFreeGlyphID, next + (uint32_t)a->GlyphBound);
  ASSERT_EQ(XyGL_LoadFontSize(b), 0);
  int32_t baseA = Base(a), baseB = Base(b);
  // Either range may come first, so both orders are accepted; touching ends do not overlap.
  EXPECT_TRUE(baseB >= baseA + a->GlyphBound || baseA >= baseB + b->GlyphBound);
  EXPECT_TRUE(glIsList((GLuint)(baseA + a->CharMap[(int)'A'])));
  EXPECT_TRUE(glIsList((GLuint)(baseB + b->CharMap[(int)'A'])));
  // A list the application makes afterwards lies outside both ranges.
  GLuint other = glGenLists(1);
  EXPECT_FALSE(other >= (GLuint)baseA && other < (GLuint)(baseA + a->GlyphBound));
  EXPECT_FALSE(other >= (GLuint)baseB && other < (GLuint)(baseB + b->GlyphBound));
  glDeleteLists(other, 1);
  GLint alignment, rowLength, lsb;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
  glGetIntegerv(GL_UNPACK_LSB_FIRST, &lsb);
  EXPECT_EQ(alignment, 8);
  EXPECT_EQ(rowLength, 7);
  EXPECT_EQ(lsb, 1);
  // Back to GL's defaults.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_LSB_FIRST, 0);
  EXPECT_EQ(XyGL_SupportsGL(xy), 0);
}

// Each list draws its glyph's bitmap: rows bottom first, (w + 7) / 8
// bytes each, a glyph drawn anti-aliased before counted from grey 128.
TEST_F(GuiGLText, GlyphListsDrawTheirBitmaps)
{
  PixelSpace();
  XyFontSize *batch = Size(18);
  ASSERT_EQ(XyGL_LoadFontSize(batch), 0);
  bool oddWidth = false;
  for (char c : std::string("AMW@g")) {
    const XyFontGlyph *g = batch->Glyphs[batch->CharMap[(uint8_t)c]];
    ASSERT_NE(g, nullptr) << c;
    // Asks for a glyph wider than one byte whose width is no multiple of 8, where row length
    // matters: 13 pixels need (13 + 7) / 8 = 2 bytes, with three bits unused. Without such a glyph
    // the comparison would prove less.
    oddWidth |= g->BitmapWidth > 8 && g->BitmapWidth % 8 != 0;
    EXPECT_EQ(Drawn((GLuint)(Base(batch) + batch->CharMap[(uint8_t)c]), 40, 60),
              Expected(g, 40, 60))
        << c;
  }
  EXPECT_TRUE(oddWidth);

  // 'O' drawn anti-aliased for X text before the lists are made; 'A' only
  // rendered by its own list.
  XyFontSize *mixed = Size(20);
  XyFontSize_GlyphsLoadAndRender(mixed, 1, nullptr);
  int32_t o = mixed->CharMap[(int)'O'], a = mixed->CharMap[(int)'A'];
  // Has to come before the size is loaded into GL, so that the list is built from a glyph that is
  // already grey.
  const XyFontGlyph *grey = XyFontSize_GlyphLoadAndRender(mixed, o, 1, 1);
  ASSERT_EQ(grey->PixelMode, 2);
  ASSERT_EQ(XyGL_LoadFontSize(mixed), 0);
  EXPECT_EQ(Drawn((GLuint)(Base(mixed) + o), 40, 60), Expected(grey, 40, 60));
  XyGL_FontSizeLoadGlyph(mixed, a, Base(mixed));
  ASSERT_NE(mixed->Glyphs[a], nullptr);
  // One size now holds a grey glyph and a one-bit glyph, so the format has to be taken from the
  // glyph and not from the size.
  EXPECT_EQ(mixed->Glyphs[a]->PixelMode, 1);
  EXPECT_EQ(Drawn((GLuint)(Base(mixed) + a), 40, 60), Expected(mixed->Glyphs[a], 40, 60));
}

TEST_F(GuiGLText, PrintingMovesByAdvancesAndLineSteps)
{
  PixelSpace();
  XyFontSize *size = Size(16);
  ASSERT_EQ(XyGL_LoadFontSize(size), 0);
  // The line break takes x back to 20, so only the advance of 'B' counts in the end. The line step
  // is the size plus the extra spacing, 16 + 3 = 19, which leaves y at 181.
  float advB = Advance(size, 'B');
  XyGL_printff(size, "A\nB", 20, 200, 0, 3);
  EXPECT_EQ(Raster(), (std::vector<float>{20 + advB, 200 - 19}));
  XyGL_printfd(size, "A\nB", 20, 200, 0, 3);
  EXPECT_EQ(Raster(), (std::vector<float>{20 + advB, 200 - 19}));
  // Here 5 and 3 move the start to (25, 197), and the line break goes down by the size alone, 16,
  // to y = 181.
  XyGL_printfMLf(size, "A\nB", 20, 200, 0, 5, 3, 0);
  EXPECT_EQ(Raster(), (std::vector<float>{25 + advB, 200 - 3 - 16}));
  XyGL_printfMLd(size, "%s", 20, 200, 0, 5, 3, 0, "");
  EXPECT_EQ(Raster(), (std::vector<float>{25, 197})) << "empty text: only the first move";
  // Byte 233 prints the glyph of character 233.
  XyGL_printff(size, "%c", 20, 100, 0, 0, 233);
  EXPECT_EQ(Raster(), (std::vector<float>{20 + Advance(size, 233), 100}));
  // A character beyond the batch gets its list when first printed.
  int32_t g = size->CharMap[0x416];
  ASSERT_GT(g, 0);
  // A glyph outside the batch is either past the end of the array or an empty slot within it; both
  // count as not loaded.
  EXPECT_TRUE(g >= size->Glyphs_Count || !size->Glyphs[g]) << "not in the first batch";
  const uint32_t wide[] = {0x416, 0x416, 0};
  // The text is an array of 32-bit codes ended by 0. Printing it must extend the glyph array far
  // enough to hold g, and the check that follows guards the indexing after it.
  XyGL_wprintff(size, wide, 10, 50, 0, 0);
  ASSERT_LT(g, size->Glyphs_Count);
  EXPECT_NE(size->Glyphs[g], nullptr);
  EXPECT_TRUE(glIsList((GLuint)(Base(size) + g)));
  EXPECT_EQ(Raster(), (std::vector<float>{10 + 2 * Advance(size, 0x416), 50}));
  XyGL_wprintfd(size, wide, 10, 50, 0, 0);
  EXPECT_EQ(Raster(), (std::vector<float>{10 + 2 * Advance(size, 0x416), 50}));
}

// A size of an X core font (no face) prints through the lists of codes 32
// to 126 that its load made.
TEST_F(GuiGLText, AnXCoreFontPrintsItsCharacters)
{
  PixelSpace();
  char **missing = nullptr, *fallback = nullptr;
  int missingCount = 0;
  XFontSet set = XCreateFontSet(xy->XDisplay, "fixed", &missing, &missingCount, &fallback);
  // Xlib can return a font set and still list character sets it found no font for. That list is
  // the caller's to free, and only a null set makes the test skip.
  if (missing)
    XFreeStringList(missing);
  if (!set)
    GTEST_SKIP() << "no core font \"fixed\" on this server";
  // Zeroed and given just a font set: with no Font there is no FreeType face to render from. It is
  // not in the catalogue, so the test frees what the load made.
  XyFontSize size = {};
  size.XFontSet = set;
  ASSERT_EQ(XyGL_LoadFontSize(&size), 0);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(1, 1, 1);
  XyGL_printff(&size, "%s", 20, 100, 0, 0, "HI");
  const std::vector<float> end = Raster();
  EXPECT_GT(end[0], 20) << "each glyph moves the raster position";
  glFinish();
  std::vector<uint8_t> red((size_t)kW * kH);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kW, kH, GL_RED, GL_UNSIGNED_BYTE, red.data());
  int lit = 0;
  // A box around the text's start at (20, 100), reaching five rows below it. The server chooses
  // the font's shapes, so the test asks for a minimum of lit pixels rather than an exact picture.
  for (int r = 95; r < 120; r++)
    for (int c = 18; c < 50; c++)
      lit += red[(size_t)r * kW + (size_t)c] > 127;
  EXPECT_GT(lit, 10) << "the glyphs' bitmaps";
  // Codes 32 to 126 make 126 - 32 + 1 = 95 lists.
  glDeleteLists((GLuint)Base(&size), 95);
  free(size.GLData);
  XFreeFontSet(xy->XDisplay, set);
}

TEST_F(GuiGLText, NoGLDataDrawsNothing)
{
  PixelSpace();
  XyFontSize *size = Size(16);
  // A known position away from the print's (50, 50): if it is unchanged afterwards, the print did
  // not even make its first move.
  glRasterPos2i(7, 9);
  XyGL_printff(size, "abc", 50, 50, 0, 0);
  EXPECT_EQ(Raster(), (std::vector<float>{7, 9}));
  // GL data of another class.
  YObject other = {};
  static YClass otherClass = {(char *)"Other", sizeof(YObject), nullptr, nullptr, 0, nullptr, 0,
                              0, 0, nullptr, 0, 0, nullptr, nullptr, nullptr};
  other.Class = &otherClass;
  size->GLData = &other;
  // Loading must refuse data of a foreign class instead of replacing it or reading it as its own.
  EXPECT_EQ(XyGL_LoadFontSize(size), -112);
  XyGL_printff(size, "abc", 50, 50, 0, 0);
  EXPECT_EQ(Raster(), (std::vector<float>{7, 9}));
  // The object lives on this test's stack while the size stays in the catalogue, so the pointer is
  // cleared before the teardown.
  size->GLData = nullptr;
}

// ---- Widget trees ------------------------------------------------------------

class GuiGLWidgets : public GuiGL {
protected:
  XyWidget *shell = nullptr;
  std::vector<GLuint> textures;

  void SetUp() override
  {
    GuiGL::SetUp();
    if (HasFatalFailure())
      return;
    XyArg args[] = {{XyN(SizeX), 20}, {XyN(SizeY), 20}};
    shell = XyAppShell_New(app, "gl", "GL", XyApplicationShellWidget_class, xy, args, 2);
    shells.push_back(shell);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Widgets count y downwards, so they are drawn at negative y, with the window's top at 0: a
    // widget at y = 50 appears at window y 240 - 50 = 190. The depth range leaves room for the
    // steps between levels.
    glOrtho(0, kW, -kH, 0, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  void TearDown() override
  {
    // Texture names belong to the current context, so they are deleted before the base teardown
    // destroys it.
    if (!textures.empty())
      glDeleteTextures((GLsizei)textures.size(), textures.data());
    // This global outlives the context; left set, it would give the next test a texture name that
    // no longer means anything.
    XyShell_DropShadow.Texture = 0;
    GuiGL::TearDown();
  }
  GLuint Texture()
  {
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const uint8_t white[4] = {255, 255, 255, 255};
    // A 1 x 1 image is a complete mipmap chain by itself, so the texture is usable with GL's
    // default filter.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    textures.push_back(name);
    return name;
  }
  // A managed widget with a GL record and a texture.
  XyWidget *Add(const char *name, XyWidget *parent, int x, int y, int w, int h,
                bool composite = false, bool managed = true)
  {
    XyWidget *widget =
        XyWidget_New(name, composite ? (XyWidgetClassRec *)&RootClass : &LeafClass,
                     parent ? parent : shell, nullptr, 0);
    // The class may have made the record already; a zeroed one is added only where there is none.
    if (!widget->GLRecord)
      widget->GLRecord = calloc(1, sizeof(XyGLRecord));
    ((XyGLRecord *)widget->GLRecord)->Texture = Texture();
    // Written straight into the fields, so the numbers a test gives are the ones drawn, with no
    // geometry negotiation.
    widget->X = x, widget->Y = y, widget->Width = w, widget->Height = h;
    widget->Managed = managed;
    return widget;
  }
  XyGLRecord *Record(XyWidget *w) { return (XyGLRecord *)w->GLRecord; }
};

TEST_F(GuiGLWidgets, QuadsAndShadowGrid)
{
  XyWidget *top = Add("top", nullptr, 50, 50, 200, 100, true);
  XyWidget *leaf = Add("leaf", top, 0, 0, 100, 40);
  XyGL_WidgetDraw(top, 0, 1);
  // The corners run clockwise from the upper left, with y negative because widgets extend
  // downwards.
  const float quad[4][3] = {{0, 0, 0}, {100, 0, 0}, {100, -40, 0}, {0, -40, 0}};
  EXPECT_EQ(memcmp(Record(leaf)->Quad, quad, sizeof quad), 0);
  for (int i = 0; i < 16; i++) {
    const float xs[4] = {0, 30, 214, 244}, ys[4] = {0, -30, -114, -144};
    EXPECT_EQ(Record(top)->ShadowGrid[i][0], xs[i % 4]) << i;
    EXPECT_EQ(Record(top)->ShadowGrid[i][1], ys[i / 4]) << i;
  }
  // The texture is 108 wide and its inner lines lie 30 from each edge, at 30 and 78. The corner
  // cells so keep their size, and only the cells between them stretch with the widget.
  const float st[4] = {0, 30 / 108.0f, 78 / 108.0f, 1};
  ASSERT_EQ(_DropShadow_Initialized, 1);
  for (int i = 0; i < 16; i++) {
    EXPECT_FLOAT_EQ(_DropShadow_QuadSTs[i][0], st[i % 4]);
    EXPECT_FLOAT_EQ(_DropShadow_QuadSTs[i][1], st[i / 4]);
  }
  // A cell is two triangles, six indices. Points 0 and 1 lie above 4 and 5, giving 0 4 1 and 1 4
  // 5. Nine cells take 54 indices, so the last one starts at 48.
  const uint8_t firstCell[6] = {0, 4, 1, 1, 4, 5}, lastCell[6] = {10, 14, 11, 11, 14, 15};
  EXPECT_EQ(memcmp(_DropShadow_QuadTriIndices, firstCell, 6), 0);
  EXPECT_EQ(memcmp(_DropShadow_QuadTriIndices + 48, lastCell, 6), 0);
  XyGL_WidgetDraw(leaf, 0, 0.5f);
  const float half[4][3] = {{0, 0, 0}, {50, 0, 0}, {50, -20, 0}, {0, -20, 0}};
  EXPECT_EQ(memcmp(Record(leaf)->Quad, half, sizeof half), 0);

  // The shadow is drawn first, moved by (-18, 18): its first triangle in
  // window coordinates (the top widget at (50, 50)).
  XyShell_DropShadow.Texture = Texture();
  std::vector<float> feedback(4096);
  // The buffer must be set before feedback mode is entered. GL_3D writes x, y and z for a vertex,
  // after a token and a vertex count, so vertex v starts at 2 + 3 * v.
  glFeedbackBuffer((GLsizei)feedback.size(), GL_3D, feedback.data());
  glRenderMode(GL_FEEDBACK);
  XyGL_WidgetDraw(top, 0, 1);
  // Leaving feedback mode returns the number of values written, or a negative number if the buffer
  // was too small.
  ASSERT_GT(glRenderMode(GL_RENDER), 0);
  ASSERT_EQ(feedback[0], (float)GL_POLYGON_TOKEN);
  ASSERT_EQ(feedback[1], 3);
  // The widget's corner (50, 50) is at (50, 190) in the window, and the shadow's shift makes it
  // (32, 208). Grid point 4 is 30 below that and point 1 is 30 to the right.
  const float corners[3][2] = {{32, 208}, {32, 178}, {62, 208}};
  for (int v = 0; v < 3; v++) {
    EXPECT_NEAR(feedback[2 + 3 * v], corners[v][0], 1e-3) << v;
    EXPECT_NEAR(feedback[3 + 3 * v], corners[v][1], 1e-3) << v;
  }
}

TEST_F(GuiGLWidgets, PickNamesAreChildIndicesOneTenthDeeperPerLevel)
{
  XyWidget *top = Add("top", nullptr, 0, 0, 300, 200, true);
  XyWidget *c0 = Add("c0", top, 10, 10, 200, 100, true);
  Add("c1", top, 10, 150, 20, 20, false, false); // unmanaged
  Add("c2", top, 250, 10, 20, 20);
  for (int i = 0; i < 3; i++)
    Add("g", c0, 10 + 40 * i, 10, 20, 20);
  std::vector<GLuint> buffer(1024);
  glSelectBuffer((GLsizei)buffer.size(), buffer.data());
  glRenderMode(GL_SELECT);
  // Follows the switch to selection mode, because GL ignores name stack calls in other modes.
  glInitNames();
  XyGL_WidgetDraw(top, 1, 1);
  int hits = glRenderMode(GL_RENDER);
  std::vector<std::vector<GLuint>> names;
  std::vector<GLuint> depths;
  // A hit record is the number of names, the least and greatest depth, then the names, so it takes
  // 3 + n entries: one with two names takes five.
  for (size_t at = 0, h = 0; h < (size_t)hits; h++) {
    GLuint n = buffer[at];
    depths.push_back(buffer[at + 1]);
    names.emplace_back(buffer.begin() + (long)at + 3, buffer.begin() + (long)(at + 3 + n));
    at += 3 + n;
  }
  const GLuint top_ = 0xFFFFFFFFu;
  // c2 is named 2 although the unmanaged c1 gives no hit: a name is the place in the list of
  // children, not a count of those drawn. The top widget has no such place here and is named with
  // all bits set.
  EXPECT_EQ(names, (std::vector<std::vector<GLuint>>{
                       {top_}, {top_, 0}, {top_, 0, 0}, {top_, 0, 1}, {top_, 0, 2}, {top_, 2}}));
  ASSERT_EQ(depths.size(), 6u);
  // A smaller depth is nearer to the viewer, so a child lies in front of its parent, while
  // siblings share one depth.
  EXPECT_GT(depths[0], depths[1]);
  EXPECT_GT(depths[1], depths[2]);
  EXPECT_EQ(depths[2], depths[4]);
  EXPECT_EQ(depths[1], depths[5]);
}

TEST_F(GuiGLWidgets, BlendingAndTheStateLeftBehind)
{
  struct Case {
    uint16_t blend;
    GLint source, destination;
  } cases[] = {{3, GL_ONE, GL_SRC_ALPHA}, {2, GL_ONE, GL_ONE_MINUS_SRC_ALPHA}};
  for (const Case &c : cases) {
    XyWidget *w = Add("w", nullptr, 0, 0, 10, 10);
    w->BlendFunction = c.blend;
    glActiveTexture(GL_TEXTURE1);
    // Leaves texturing on in a unit other than the active one, to show that drawing switches it
    // off there too.
    glEnable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    XyGL_WidgetDraw(w, 0, 1);
    GLint source, destination, active;
    // GL keeps the blend factors after blending is disabled, so they can still be read back once
    // the widget is drawn.
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, c.source) << c.blend;
    EXPECT_EQ(destination, c.destination) << c.blend;
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    for (int unit = 0; unit < YpGL_MAX_TEXTURE_UNITS; unit++) {
      // glIsEnabled reports on the active unit for textures, so each unit has to be selected
      // before it is asked.
      glActiveTexture(GL_TEXTURE0 + (GLenum)unit);
      EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << unit;
      EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP)) << unit;
    }
    glActiveTexture(GL_TEXTURE0);
  }
  EXPECT_EQ(XyGL_IsInGLShell(shell), 0);
}

// ---- OpenGL shells -------------------------------------------------------------

TEST_F(GuiGL, ShellsShareOneFrameBufferAndOneShadowTexture)
{
  // The shells are expected to make this texture themselves, so one left over from another test
  // would defeat the check.
  ASSERT_EQ(XyShell_DropShadow.Texture, 0u);
  XyWidget *made[2];
  // Taken by reference, so that the shells stay in made for the loop further down.
  for (XyWidget *&s : made) {
    XyArg args[] = {{XyN(SizeX), 60}, {XyN(SizeY), 40}, {XyN(GraphicsAPI), (uint64_t)YpAPI_OpenGL}};
    s = XyAppShell_New(app, "glshell", "GL", XyApplicationShellWidget_class, xy, args, 3);
    shells.push_back(s);
    ASSERT_NE(s->GLRecord, nullptr);
    XyWidget_Realize(s);
  }
  ASSERT_NE(xy->AppFrameBuffer, nullptr);
  // The display points to a slot that holds the buffer, hence the double indirection; comparing
  // the slot's content at the end shows that it was not replaced.
  YObject *buffer = *xy->AppFrameBuffer;
  ASSERT_NE(buffer, nullptr);
  EXPECT_STREQ(buffer->Name, "XyAppFBO");
  // A real GL frame buffer that the shells can draw into.
  ASSERT_EQ(buffer->Class, &YpOpenGLFrameBuffer_class);
  auto *fb = (YpGPUFrameBuffer *)buffer;
  EXPECT_EQ(fb->API, YpAPI_OpenGL);
  // Given a size first, since a GL frame buffer without attachments is not complete and cannot be
  // drawn into.
  EXPECT_EQ(YpGPUFrameBuffer_Resize(fb, 60, 40, YpPIXEL_RGBA, 3, nullptr, 1), 0);
  EXPECT_EQ(YpGPUFrameBuffer_IsDrawable(fb), 0);
  GLuint shadow = XyShell_DropShadow.Texture;
  EXPECT_TRUE(glIsTexture(shadow));

  // The shadow: white around a blurred rounded square of grey 0.7.
  std::vector<uint8_t> grey(108 * 108);
  glBindTexture(GL_TEXTURE_2D, shadow);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, grey.data());
  EXPECT_EQ(grey[0], 255);
  // Row 54, column 54 is the middle of the 108 x 108 image, and 0.7 * 255 = 178.5. Column 22 of
  // the same row lies on the blurred edge and must fall strictly between this grey and white.
  EXPECT_NEAR(grey[54 * 108 + 54], 179, 2);
  EXPECT_GT(grey[54 * 108 + 22], grey[54 * 108 + 54]) << "blurred edge";
  EXPECT_LT(grey[54 * 108 + 22], 255);

  // Each shell's background: its colour inside, rounded corners outside.
  for (XyWidget *s : made) {
    GLuint texture = ((XyGLRecord *)s->GLRecord)->Texture;
    ASSERT_TRUE(glIsTexture(texture));
    // Has to match the shells' 60 x 40: glGetTexImage writes the whole image and is not told how
    // large the buffer is.
    std::vector<uint8_t> rgba(60 * 40 * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    EXPECT_EQ(rgba[3], 0) << "corner";
    // Row 20, column 30, at four bytes a pixel.
    const uint8_t *middle = &rgba[(20 * 60 + 30) * 4];
    EXPECT_EQ(middle[3], 255);
    // The toolkit's colours have 16 bits per channel, so the high byte is what an 8-bit texture
    // holds.
    EXPECT_EQ(middle[0], Xy_BackgroundRGBAiColor.R >> 8);
    glDeleteTextures(1, &texture);
  }
  EXPECT_EQ(XyShell_DropShadow.Texture, shadow);
  EXPECT_EQ(*xy->AppFrameBuffer, buffer);
  glDeleteTextures(1, &shadow);
  // Cleared along with the deletion, so that no later test finds the name of a deleted texture.
  XyShell_DropShadow.Texture = 0;
}

// ---- Visual and error check ----------------------------------------------------

std::vector<std::pair<int, std::string>> logged;
// Stands in for the toolkit's log function and keeps the level and "prefix|text" of each call.
// Text beyond 511 characters is cut off.
void Log(int level, const char *prefix, const char *format, ...)
{
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  logged.push_back({level, std::string(prefix) + "|" + text});
}

TEST_F(GuiGL, VisualAndErrorCheck)
{
  EXPECT_EQ(visual->Kind, XYVISUAL_TRUECOLOR | XYVISUAL_OPENGL);
  EXPECT_EQ(visual->Depth, 24);
  EXPECT_NE(visual->Colormap, 0u);
  // No visual offers 64 bits of red, so the request has to fail with null.
  int impossible[] = {GLX_RGBA, GLX_RED_SIZE, 64, None};
  EXPECT_EQ(XyGL_VisualNew(xy, 0, impossible), nullptr);

  // The log function is a global pointer, so the old one is kept and put back at the end.
  auto *previous = XyGL_LogFunc;
  XyGL_LogFunc = Log;
  logged.clear();
  glEnd(); // outside glBegin: GL_INVALID_OPERATION
  // Reading the error also clears it, so this call reports 0x0502 and the next one finds nothing.
  std::string out =
      Printed([] { EXPECT_EQ(XyGL_CheckStatus("draw", "View.cpp", 12, 0, 1, 1, "", "\n"), 0x0502u); });
  EXPECT_EQ(out, std::string("draw() View.cpp:12  [") + YCodeWhite + YCodeNormal + "]  \n - " +
                     YCodeYellow + "GL_INVALID_OPERATION" + YCodeNormal);
  // With 1 as the fourth argument the check prints even when there is no error; with 0, as in the
  // call after it, it stays silent.
  out = Printed([] { EXPECT_EQ(XyGL_CheckStatus("draw", "View.cpp", 13, 1, 1, 1, "GL", "ok"), 0u); });
  EXPECT_EQ(out, std::string("draw() View.cpp:13  [") + YCodeWhite + "GL" + YCodeNormal +
                     "]  ok - GL_NO_ERROR");
  out = Printed([] { XyGL_CheckStatus("draw", "View.cpp", 14, 0, 1, 1, "GL", "ok"); });
  EXPECT_EQ(out, "");
  // The log receives the text without the colour codes, at level 2 for the error and 8 for the
  // plain report. Two entries for three calls show that the silent one was not logged either.
  EXPECT_EQ(logged, (std::vector<std::pair<int, std::string>>{
                        {2, "|draw() View.cpp:12  \n - GL_INVALID_OPERATION"},
                        {8, "GL|draw() View.cpp:13  ok - GL_NO_ERROR"}}));
  XyGL_LogFunc = previous;
}

// Needs neither a display nor a fixture, as it covers the case where no X server can be reached.
TEST(StartupAlert, AsksForAnXServerOnStandardError)
{
  testing::internal::CaptureStderr();
  EXPECT_EQ(Xy_CocoaDialog(), 0);
  // Fetching the text also ends the capture, so what the next call might print is not part of this
  // comparison.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "YOLVANE-3D\nCould not initialize user interface\n"
            "Please make sure an X server is running\n");
  EXPECT_EQ(Xy_CocoaAppStart(), 0);
}

} // namespace guigl_test
