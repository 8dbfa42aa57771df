// The point bitmaps: the filled square, the hollow outlines of the odd sizes
// and the filled squares made for sizes above 25, decoded bit by bit and
// drawn with glBitmap.
#include "GLContext.h"

#include <vector>

#include "ygl/PointBitmaps.h"

namespace point_bitmaps_test {

// Pixel (x, y) of a bitmap with rows of rowBytes, leftmost pixel in the
// highest bit.
bool Bit(const uint8_t *bits, int rowBytes, int x, int y)
{
  return (bits[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
}

TEST(PointBitmaps, FilledAndHollowSquaresBySize)
{
  for (int x = 0; x < 25; x++)
    for (int y = 0; y < 25; y++)
      ASSERT_TRUE(Bit(Y3d_FilledPoint_bits, 4, x, y)) << x << "," << y;
  for (int size = 3; size <= 25; size++) {
    SCOPED_TRACE(size);
    const int odd = size % 2 ? size : size - 1;  // an even size has the odd one below
    const uint8_t *bits = _Y3dGL_HollowPointBits(size);
    EXPECT_EQ(bits, _HollowPoint_bits[size - 3]);
    for (int y = 0; y < odd; y++)
      for (int x = 0; x < 32; x++) {
        const bool edge = x < odd && (y == 0 || y == odd - 1 || x == 0 || x == odd - 1);
        ASSERT_EQ(Bit(bits, 4, x, y), edge) << x << "," << y;
      }
  }
  EXPECT_EQ(_Y3dGL_HollowPointBits(1), Y3d_FilledPoint_bits);
  EXPECT_EQ(_Y3dGL_HollowPointBits(99), _HollowPoint25_bits);
  EXPECT_EQ(_Y3dGL_FilledPointBits(25), Y3d_FilledPoint_bits);
}

TEST(PointBitmaps, LargerFilledSquaresAreMadeOncePerSize)
{
  for (int size : {27, 33, 45}) {
    SCOPED_TRACE(size);
    const uint8_t *bits = _Y3dGL_FilledPointBits(size);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(_Y3dGL_FilledPointBits(size), bits);
    const int rowBytes = (size + 31) / 32 * 4;  // GL's default unpack alignment of 4
    for (int y = 0; y < size; y++)
      for (int x = 0; x < size; x++)
        ASSERT_TRUE(Bit(bits, rowBytes, x, y)) << x << "," << y;
  }
  EXPECT_NE(_Y3dGL_FilledPointBits(27), _Y3dGL_FilledPointBits(29));
}

TEST(GuiPointBitmaps, DrawnAsLargeAsTheirSize)
{
  ASSERT_TRUE(gltest::MakeGLCurrent());
  const int view = 64;
  glViewport(0, 0, view, view);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, view, 0, view, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The context is shared by the whole run: state other tests left goes.
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  auto lit = [&] {
    std::vector<uint8_t> p(view * view * 4);
    glReadPixels(0, 0, view, view, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    int n = 0;
    for (int i = 0; i < view * view; i++)
      n += p[4 * i] != 0;
    return n;
  };
  struct Case {
    int Size;
    const uint8_t *Bits;
    int Lit;
  } cases[] = {
      {27, _Y3dGL_FilledPointBits(27), 27 * 27},
      {45, _Y3dGL_FilledPointBits(45), 45 * 45},
      {5, _Y3dGL_HollowPointBits(5), 16},
      {25, Y3d_FilledPoint_bits, 625},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Size);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 0, 0, 1);
    glRasterPos3f(32, 32, 0);
    glBitmap(c.Size, c.Size, (float)(c.Size / 2), (float)(c.Size / 2), 0, 0, c.Bits);
    EXPECT_EQ(lit(), c.Lit);
  }
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace point_bitmaps_test
