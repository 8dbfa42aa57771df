// Splines and faces in a pbuffer of the X display: the curve's colour by
// selection, loops and strips, per-CV colours and widths, faint and selected
// segments, CV and handle bitmaps by size, normals, face surfaces by draw
// mode and contours by the face's selection.
#include "DrawFixture.h"

#include "scene/SceneTest.h"
#include "scene/SplineTest.h"

#include <vector>

#include "gl/DrawInternals.h"
#include "y3d/Face.h"
#include "y3d/Material.h"
#include "yapp/Prefs.h"
#include "ygl/GLMaterial.h"
#include "ygl/GeometryDraw.h"
#include "yrender/Renderer.h"
#include "PrefsSaver.h"

namespace gui_spline_test {

using namespace gltest;

const int Size = 64;

// The world coordinate of the centre of pixel p in the orthographic view.
float W(int p) { return (p + 0.5f) * 2.0f / Size - 1.0f; }
std::vector<float> At(int x, int y) { return {W(x), W(y), 0}; }

struct Pixel {
  int R, G, B;
  bool operator==(const Pixel &o) const { return R == o.R && G == o.G && B == o.B; }
};
std::ostream &operator<<(std::ostream &os, const Pixel &p)
{
  return os << "(" << p.R << ", " << p.G << ", " << p.B << ")";
}

Pixel Read(int x, int y)
{
  uint8_t p[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

// The pixels of the square of side 2r + 1 around (x, y) that have colour c.
int CountAround(int x, int y, int r, Pixel c)
{
  int n = 0;
  for (int j = y - r; j <= y + r; j++)
    for (int i = x - r; i <= x + r; i++)
      n += Read(i, j) == c;
  return n;
}

int CountLit() { return gltest::CountLit(Size); }

// Lit rows of column x.
int Thickness(int x)
{
  int n = 0;
  for (int y = 0; y < Size; y++)
    n += !(Read(x, y) == Pixel{0, 0, 0});
  return n;
}

const Pixel White{255, 255, 255}, Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255},
    Yellow{255, 255, 0}, Magenta{255, 0, 255}, Cyan{0, 255, 255}, Orange{255, 128, 0},
    Black{0, 0, 0};

void SetSlot(Y3dDrawContext &dc, int slot, float r, float g, float b)
{
  dc.Colors[slot][0] = r, dc.Colors[slot][1] = g, dc.Colors[slot][2] = b, dc.Colors[slot][3] = 1;
}

struct GuiSplineDraw : ::testing::Test {
  Y3dDrawContext DC = {};
  PrefsSaver SavedPrefs;
  std::vector<Y3dSpline *> Splines;

  void SetUp() override
  {
    ASSERT_TRUE(MakeGLCurrent());
    SetMesaCapabilities();
    SetSlot(DC, Y3DDC_WIRE_COLOR, 1, 1, 1);
    SetSlot(DC, Y3DDC_SEL_GEO_WIRE_COLOR, 0, 1, 0);
    SetSlot(DC, Y3DDC_BRANCH_WIRE_COLOR, 0, 1, 1);
    SetSlot(DC, Y3DDC_SELECTED_SEGMENT_COLOR, 0, 0, 1);
    SetSlot(DC, Y3DDC_VERTEX_COLOR, 1, 0, 0);
    SetSlot(DC, Y3DDC_SELECTED_POINT_COLOR, 1, 1, 0);
    SetSlot(DC, Y3DDC_HIGHLIGHTED_POINT_COLOR, 1, 0, 1);
    SetSlot(DC, Y3DDC_HANDLE_MODE1_COLOR, 0, 1, 1);
    SetSlot(DC, Y3DDC_HANDLE_MODE4_COLOR, 1, 1, 1);
    SetSlot(DC, Y3DDC_NORMAL_COLOR, 1, 128 / 255.0f, 0);
    SetSlot(DC, Y3DDC_LOCKED_ITEM_COLOR, 1, 0, 1);
    DC.SSAAFactor = 1;
    DC.Pass = 3;
    DC.Show.Splines = DC.Show.Faces = 1;
    Y3dp_Prefs.PointSize = 4;
    Y3dp_Prefs.SelectedPointSize = 7;
    Y3dp_Prefs.LineWidth = 1;
    Y3dp_Prefs.LineWidthSplines = 1;
    Y3dp_Prefs.LineWidthSelectedSplines = 3;
    OrthoView(Size);
  }
  void TearDown() override
  {
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    for (Y3dSpline *s : Splines)
      spline_helpers::Delete(s);
    SavedPrefs.Restore();
  }
  Y3dSpline *New(int type, const std::vector<std::vector<float>> &points, bool closed = false)
  {
    Y3dSpline *s = spline_helpers::NewSpline(type, points, closed);
    Splines.push_back(s);
    return s;
  }
  void Draw(Y3dSpline *s, int32_t selection, uint32_t flags = 0)
  {
    DC.DisplayFlags = flags;
    Y3dSpline_GLDraw(s, selection, &DC);
  }
  static void Clear() { glClear(GL_COLOR_BUFFER_BIT); }
};

// A square of CVs at pixels 10 and 50.
const std::vector<std::vector<float>> kSquare = {At(10, 10), At(50, 10), At(50, 50), At(10, 50)};

TEST_F(GuiSplineDraw, LinearLoopOrStripInTheColourOfItsSelection)
{
  struct Case {
    bool Closed;
    int32_t Selection;
    uint32_t Flags;
    Pixel Curve;
  } cases[] = {
      {true, 0, 0, White},                         // K, the wire colour
      {false, 0, 0, White},
      {true, 1, Y3DDISPLAY_SELECTED, Green},       // selected geometry
      {true, 0, Y3DDISPLAY_SELECTED, Red},         // selected through the model: linear
      {true, 4, Y3DDISPLAY_SELECTED, White},       // selection 4 keeps K
      {true, 0, Y3DDISPLAY_LOCKED, Magenta},
  };
  for (const Case &c : cases) {
    Clear();
    Y3dSpline *s = New(Y3DSPLINE_LINEAR, kSquare, c.Closed);
    Draw(s, c.Selection, c.Flags);
    EXPECT_EQ(Read(30, 10), c.Curve) << c.Selection << " " << std::hex << c.Flags;
    EXPECT_EQ(Read(50, 30), c.Curve);
    // The closing side only for the loop.
    EXPECT_EQ(Read(10, 30), c.Closed ? c.Curve : Black) << c.Closed;
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
  }
  // A lock list locks the spline too, unless it has its own colour.
  Y3dSpline *locked = New(Y3DSPLINE_LINEAR, kSquare, true);
  void *locker = &locked;
  locked->Geometry.Object.Base.Locks = &locker;
  locked->Geometry.Object.Base.Locks_Count = 1;
  Clear();
  Draw(locked, 0);
  EXPECT_EQ(Read(30, 10), Magenta);
  locked->UseCustomColor = 1;
  locked->RGBAColor[0] = 0, locked->RGBAColor[1] = 0, locked->RGBAColor[2] = 1;
  Clear();
  Draw(locked, 0);
  EXPECT_EQ(Read(30, 10), Blue);
  locked->Geometry.Object.Base.Locks = nullptr;
  locked->Geometry.Object.Base.Locks_Count = 0;
}

TEST_F(GuiSplineDraw, PerCVColoursAndSegmentFlags)
{
  // With CV colours every segment takes its CV's bytes.
  Y3dSpline *s = New(Y3DSPLINE_LINEAR, kSquare, true);
  s->Flags = Y3DSPLINE_DRAW_CV_COLORS;
  const uint8_t red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255};
  memcpy(s->CVs[0].Color, red, 4);
  for (int i = 1; i < 4; i++)
    memcpy(s->CVs[i].Color, green, 4);
  Draw(s, 0);
  EXPECT_EQ(Read(30, 10), Red);
  EXPECT_EQ(Read(50, 30), Green);
  EXPECT_EQ(Read(10, 30), Green);  // the closing segment, from CV 3
  // Per-segment styling: the segment flags choose the colour; not shown
  // opaque is the faint alpha over black.
  Clear();
  s->Flags = Y3DSPLINE_DRAW_PER_SEGMENT;
  s->CVs[1].SegmentFlags = Y3DSPLINESEG_SHOWN | Y3DSPLINESEG_SELECTED;
  s->CVs[2].SegmentFlags = Y3DSPLINESEG_ARC_LENGTH;
  s->CVs[3].SegmentFlags = Y3DSPLINESEG_SELECTED;
  Draw(s, 0);
  EXPECT_EQ(Read(30, 10), White);
  EXPECT_EQ(Read(50, 30), Blue);
  const Pixel faint = Read(30, 50), faintSelected = Read(10, 30);
  EXPECT_NEAR(faint.R, 54, 2);
  EXPECT_EQ(faint.R, faint.G);
  EXPECT_EQ(faintSelected.R, 0);
  EXPECT_NEAR(faintSelected.B, 54, 2);
}

TEST_F(GuiSplineDraw, CurveSegmentsAtTheFaintAlpha)
{
  for (int type : {Y3DSPLINE_BEZIER, Y3DSPLINE_CARDINAL}) {
    Clear();
    Y3dSpline *s = New(type, {At(4, 20), At(10, 20), At(30, 20), At(50, 20), At(60, 20)});
    for (int64_t i = 0; i < s->NumOfCVs; i++) {
      s->CVs[i].SegmentFlags = Y3DSPLINESEG_ARC_LENGTH;
      // Straight handles keep the curve on the row.
      memcpy(s->CVs[i].PrevHandle, s->CVs[i].Position, 12);
      memcpy(s->CVs[i].NextHandle, s->CVs[i].Position, 12);
    }
    Draw(s, 0);
    const Pixel p = Read(20, 20);
    EXPECT_NEAR(p.R, 54, 2) << type;
    EXPECT_EQ(p.R, p.B);
  }
}

TEST_F(GuiSplineDraw, LineWidths)
{
  struct Case {
    int32_t Selection;
    float SplineWidth;
    int32_t SSAA;
    int Rows;
  } cases[] = {
      {0, 1, 1, 1},  // LineWidthSplines
      {1, 1, 1, 3},  // LineWidthSelectedSplines
      {0, 2, 1, 2},  // times the spline's own factor
      {0, 1, 2, 2},  // times the super-sampling factor
  };
  for (const Case &c : cases) {
    Clear();
    Y3dSpline *s = New(Y3DSPLINE_LINEAR, {At(10, 30), At(50, 30)});
    s->LineWidth = c.SplineWidth;
    DC.SSAAFactor = c.SSAA;
    Draw(s, c.Selection);
    EXPECT_EQ(Thickness(30), c.Rows) << c.Selection << " " << c.SplineWidth << " " << c.SSAA;
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, (float)c.SSAA);  // back to LineWidth x SSAAFactor
  }
  // Per-CV widths: the second segment twice as wide.
  Clear();
  DC.SSAAFactor = 1;
  Y3dSpline *s = New(Y3DSPLINE_LINEAR, {At(4, 30), At(30, 30), At(60, 30)});
  s->Flags = Y3DSPLINE_DRAW_CV_WIDTHS;
  s->CVs[1].LineWidth = 2;
  Draw(s, 1);
  EXPECT_EQ(Thickness(16), 3);
  EXPECT_EQ(Thickness(45), 6);
}

TEST_F(GuiSplineDraw, CVsOfSelectedSplinesOnly)
{
  DC.Show.SplineCVs = DC.Show.SplineTangents = DC.Show.SplineNormals = 1;
  Y3dSpline *s = New(Y3DSPLINE_LINEAR, kSquare, true);
  s->Flags = Y3DSPLINE_DRAW_CVS | Y3DSPLINE_DRAW_HANDLES;
  Draw(s, 0);
  EXPECT_EQ(CountAround(10, 10, 4, Red), 0);
  // Selected: the unselected CVs filled, 5 pixels wide for PointSize 4;
  // selected and highlighted ones at the selected size 7.
  s->CVs[1].Flags = Y3DSPLINECV_SELECTED;
  s->CVs[2].Flags = Y3DSPLINECV_SEGMENT_SELECTED;
  s->CVs[3].Flags = Y3DSPLINECV_SELECTED | Y3DSPLINECV_SEGMENT_SELECTED;
  Clear();
  Draw(s, 1, Y3DDISPLAY_SELECTED);
  EXPECT_EQ(CountAround(10, 10, 5, Red), 25);
  EXPECT_EQ(CountAround(50, 10, 5, Yellow), 49);
  EXPECT_EQ(CountAround(50, 50, 5, Magenta), 49);
  EXPECT_EQ(CountAround(10, 50, 5, Magenta), 49);
  // Sizes follow the super-sampling factor, odd and at most 25.
  Clear();
  DC.SSAAFactor = 4;
  Draw(s, 1, Y3DDISPLAY_SELECTED);
  EXPECT_EQ(CountAround(10, 10, 9, Red), 17 * 17);
  Clear();
  DC.SSAAFactor = 8;
  Draw(s, 1, Y3DDISPLAY_SELECTED);
  EXPECT_EQ(CountAround(50, 50, 14, Magenta), 25 * 25);
}

TEST_F(GuiSplineDraw, BezierHandlesHollowBesideNonLinearSegments)
{
  DC.Show.SplineCVs = 1;
  // Texture uploads leave the unpack alignment at 1; the bitmaps' rows are
  // 4 bytes whatever it was.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // CV 1's own segment is straight: no next handle at CV 1, and CV 2's
  // previous handle goes with it; CV 1's previous handle stays.
  Y3dSpline *s = New(Y3DSPLINE_BEZIER, {At(10, 10), At(30, 10), At(50, 10)});
  s->Flags = Y3DSPLINE_DRAW_CVS;
  s->CVs[1].SegmentType = Y3DSPLINE_LINEAR;
  const int handles[3][2][2] = {{{10, 40}, {14, 40}}, {{26, 40}, {34, 40}}, {{46, 40}, {50, 40}}};
  for (int i = 0; i < 3; i++) {
    memcpy(s->CVs[i].PrevHandle, At(handles[i][0][0], handles[i][0][1]).data(), 12);
    memcpy(s->CVs[i].NextHandle, At(handles[i][1][0], handles[i][1][1] + 10).data(), 12);
  }
  s->CVs[0].HandleType = 1;
  Draw(s, 1, Y3DDISPLAY_SELECTED);
  // Handle mode 1 colours CV 0's points; the outline of 5 has 16 pixels.
  EXPECT_EQ(CountAround(14, 50, 3, Cyan), 16);
  EXPECT_EQ(CountAround(10, 10, 3, Cyan), 25);
  // CV 0's previous handle: the incoming segment (from the last CV) is a
  // curve.
  EXPECT_EQ(CountAround(10, 40, 3, Cyan), 16);
  EXPECT_EQ(CountAround(26, 40, 3, Red), 16);
  EXPECT_EQ(CountAround(34, 50, 3, Red), 0);
  EXPECT_EQ(CountAround(46, 40, 3, Red), 0);
  EXPECT_EQ(CountAround(50, 50, 3, Red), 16);
}

TEST_F(GuiSplineDraw, NormalsNeedTwentyFourBytesPerSegment)
{
  DC.Show.SplineNormals = 1;
  Y3dSpline *s = New(Y3DSPLINE_LINEAR, {At(10, 10), At(50, 10)});
  // Tessellated first: the display update makes its own normal lines.
  Y3dSpline_class.UpdateForDisplay(&s->Geometry.Object, Y3DSPLINE_CHANGED, 0, nullptr);
  Y3dSpline_GLBufferUpdate(s, nullptr, 0);
  ASSERT_NE(s->GLBuffers, nullptr);
  float lines[6] = {W(30), W(20), 0, W(30), W(50), 0};
  s->GLBuffers->NormalLines = (float *)malloc(sizeof lines);
  memcpy(s->GLBuffers->NormalLines, lines, sizeof lines);
  s->GLBuffers->NormalLinesAllocated = sizeof lines;
  for (int64_t bytes : {24, 23}) {
    Clear();
    s->GLBuffers->NormalLinesSize = bytes;
    Draw(s, 1, Y3DDISPLAY_SELECTED);
    EXPECT_EQ(Read(30, 35), bytes == 24 ? Orange : Black) << bytes;
    Clear();
    Draw(s, 1);  // unselected: never
    EXPECT_EQ(Read(30, 35), Black);
  }
}

struct GuiFaceDraw : GuiSplineDraw {
  Y3dFace *Face = (Y3dFace *)scene_test::NewObject(&Y3dFace_class);
  Y3dSpline *Outer = nullptr, *Hole = nullptr;
  Y3dRenderer *Renderer = new Y3dRenderer{};
  Y3dGPUContext GPU = {};
  Y3dMaterial *Material = nullptr;

  void SetUp() override
  {
    GuiSplineDraw::SetUp();
    scene_test::Printed([] { Y3d_AddBuiltInShaders(); });
    Outer = New(Y3DSPLINE_LINEAR, {At(8, 8), At(56, 8), At(56, 56), At(8, 56)}, true);
    Hole = New(Y3DSPLINE_LINEAR, {At(24, 24), At(40, 24), At(40, 40), At(24, 40)}, true);
    Outer->Geometry.Object.Header.RefCnt = Hole->Geometry.Object.Header.RefCnt = 1;
    Y3dFace_SetExterior(Face, Outer);
    Y3dFace_AppendHole(Face, Hole);
    Material = Y3dMaterial_New(Y3dUnlitShader_class);
    Y3dMaterial_GLConvert(Material);
    const float red[4] = {1, 0, 0, 1};
    memcpy(Material->GL.GLConstantColor, red, sizeof red);
    Face->PolyGroup->Material = Material;
    Face->PolyGroup->Visible = 1;
    Face->PolyGroup->Base.DoubleSided = 1;
  }
  void TearDown() override
  {
    Face->PolyGroup->Material = nullptr;
    scene_test::Release(Face);
    scene_test::Release(Material);
    delete Renderer;
    scene_test::Printed([] { Y3dShader_ClassesFree(); });
    GuiSplineDraw::TearDown();
  }
  void DrawFace(uint32_t flags)
  {
    DC.DisplayFlags = flags;
    Y3dFace_GLDraw(nullptr, Face, nullptr, Renderer, &DC, &GPU);
  }
};

TEST_F(GuiFaceDraw, SurfaceByDrawModeTessellatedOnFirstUse)
{
  Renderer->BGColor[0] = 0, Renderer->BGColor[1] = 0, Renderer->BGColor[2] = 1;
  Renderer->BGColor[3] = 1;
  DC.Show.Splines = 0;
  struct Case {
    uint32_t Flags;
    Pixel Inside;
  } cases[] = {
      {0x110, Blue},   // hidden line: the renderer's background
      {0x1110, Blue},
      {0x113, Blue},   // wireframe bits aside
      {0x510, Red},    // solid: the material's constant colour
      {0x1510, Red},
      {0x10, Black},   // any other mode draws nothing
      {0x101, Black},
  };
  ASSERT_EQ(Face->PolyGroup->Polygons_Count, 0);
  for (const Case &c : cases) {
    Clear();
    DrawFace(c.Flags);
    EXPECT_EQ(Read(16, 16), c.Inside) << std::hex << c.Flags;
    EXPECT_EQ(Read(32, 32), Black);  // the hole
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
  }
  EXPECT_EQ(Face->PolyGroup->Polygons_Count, 1);
}

TEST_F(GuiFaceDraw, ContoursBySelection)
{
  DC.Show.Faces = 0;
  struct Case {
    uint8_t Face, Outer, Hole;
    uint32_t Flags;
    Pixel OuterPixel, HolePixel;
  } cases[] = {
      {0, 0, 0, 0, Black, Black},                                   // nothing to show
      {0, 0, 0, Y3DDISPLAY_WIREFRAME_UNSELECTED, White, White},
      {1, 0, 0, 0, Green, Green},                                   // the whole face selected
      {8, 1, 0, 0, Green, Black},                                   // only the selected contour
      {8, 1, 0, Y3DDISPLAY_WIREFRAME_UNSELECTED, Green, White},
      {2, 1, 0, 0, White, White},                                   // each its own selection, flags as given
  };
  for (const Case &c : cases) {
    Clear();
    Face->VertexGeometry.Geometry.Object.Selection = c.Face;
    Outer->Geometry.Object.Selection = c.Outer;
    Hole->Geometry.Object.Selection = c.Hole;
    DrawFace(c.Flags);
    EXPECT_EQ(Read(32, 8), c.OuterPixel) << (int)c.Face << " " << std::hex << c.Flags;
    EXPECT_EQ(Read(32, 24), c.HolePixel) << (int)c.Face << " " << std::hex << c.Flags;
  }
}

} // namespace gui_spline_test
