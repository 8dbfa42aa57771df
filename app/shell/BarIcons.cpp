// The left menu bar's and the tool bar's pictures, painted at compile time
// from a few shapes: 24 x 24 RGBA icons, one per menu family, and the
// folder arrow in three looks.
#include "yapp/BarIcons.h"

#include <array>

#include "PaintedPictures.h"

namespace {

// Describes each icon as a function from a point to a pixel, which _Paint turns into a constant
// byte array; _Icon then puts the array's address into an exported YpCImage. Within a function the
// first test that matches decides the pixel, so shapes tested earlier lie in front of later ones,
// and _Clear remains where none of them matches. Coordinates are in pixels, with y growing
// downward.
constexpr int _Size = 24;

constexpr _Pixel _Light = _Ink(225, 225, 225), _Dark = _Ink(60, 60, 60),
                 _Blue = _Ink(80, 140, 220), _Yellow = _Ink(250, 210, 60),
                 _Red = _Ink(220, 60, 50), _Green = _Ink(90, 190, 90),
                 _Orange = _Ink(240, 150, 50);

// An arrow pointer.
constexpr auto _Select = _Paint<_Size, _Size>([](float x, float y) {
  if (_Triangle(x, y, 5, 3, 5, 19, 17, 14) || _Line(x, y, 10, 14, 14, 21, 3))
    return _Light;
  return _Clear;
});

// A lower-case i in a ring.
constexpr auto _Info = _Paint<_Size, _Size>([](float x, float y) {
  if (_Ring(x, y, 12, 12, 10, 2))
    return _Blue;
  if (_Disc(x, y, 12, 7, 1.6f) || _Box(x, y, 10.8f, 10, 13.2f, 17.5f))
    return _Light;
  return _Clear;
});

// An eye.
constexpr auto _Display = _Paint<_Size, _Size>([](float x, float y) {
  if (_Disc(x, y, 12, 12, 3))
    return _Dark;
  if (_Disc(x, y, 12, 12, 5))
    return _Blue;
  // The white is the overlap of two large discs: one begins at y = 9 and the other ends at y = 15,
  // which leaves a lens 6 high at x = 12. The iris, reaching from 7 to 17, stands out above and
  // below it.
  if (_Disc(x, y, 12, 22, 13) && _Disc(x, y, 12, 2, 13))
    return _Light;
  return _Clear;
});

// A camera body with its lens.
constexpr auto _Camera = _Paint<_Size, _Size>([](float x, float y) {
  if (_Disc(x, y, 12, 13, 3))
    return _Blue;
  if (_Ring(x, y, 12, 13, 5, 1.5f))
    return _Dark;
  if (_Box(x, y, 2, 7, 22, 20) || _Box(x, y, 8, 4, 15, 7))
    return _Light;
  return _Clear;
});

// A curve through three control points.
constexpr auto _Spline = _Paint<_Size, _Size>([](float x, float y) {
  if (_Box(x, y, 2, 16, 6, 20) || _Box(x, y, 10, 3, 14, 7) || _Box(x, y, 18, 16, 22, 20))
    return _Orange;
  // A parabola from y = 18 at x = 4 through y = 11 at x = 12 back to 18 at x = 20. It starts and
  // ends in the outer boxes and bends toward the middle one without touching it.
  const float t = (x - 4) / 16, curve = 18 - 28 * t * (1 - t);
  // The range of x matters: the parabola goes on outside it, and at x = 2 it would already be at
  // about y = 21.9, below the box.
  if (x >= 4 && x <= 20 && _Abs(y - curve) < 1.3f)
    return _Light;
  return _Clear;
});

// A filled triangle with its edges.
constexpr auto _Polygons = _Paint<_Size, _Size>([](float x, float y) {
  // The edges go before the fill, which would otherwise cover their inner halves.
  if (_Line(x, y, 3, 20, 12, 3, 2) || _Line(x, y, 12, 3, 21, 20, 2) ||
      _Line(x, y, 21, 20, 3, 20, 2))
    return _Light;
  if (_Triangle(x, y, 3, 20, 12, 3, 21, 20))
    return _Blue;
  return _Clear;
});

// A shaded ball.
constexpr auto _Primitives = _Paint<_Size, _Size>([](float x, float y) {
  if (_Disc(x, y, 9, 9, 3))
    return _Light;
  if (_Disc(x, y, 12, 12, 9))
    return _Green;
  return _Clear;
});

// A bent patch of grid lines.
constexpr auto _Surface = _Paint<_Size, _Size>([](float x, float y) {
  const float bend = (x - 12) * (x - 12) / 24;
  // Shifting y by the bend lets the patch be tested as a plain rectangle in x and v. At x = 12 the
  // bend is 0 and the patch starts at y = 6; at x = 3 it is 81 / 24 = 3.375, so the side starts at
  // about y = 2.6.
  const float v = y + bend;
  if (x < 3 || x > 21 || v < 6 || v > 21)
    return _Clear;
  const bool grid = _Abs(v - 6) < 0.8f || _Abs(v - 13.5f) < 0.8f || _Abs(v - 21) < 0.8f ||
                    _Abs(x - 3.5f) < 0.8f || _Abs(x - 12) < 0.8f || _Abs(x - 20.5f) < 0.8f;
  return grid ? _Light : _Ink(70, 120, 190);
});

// A wrench.
constexpr auto _Geometry = _Paint<_Size, _Size>([](float x, float y) {
  // The hole has to be tested first: the handle starts at (8, 8), inside it, and would fill it
  // again.
  if (_Disc(x, y, 7, 7, 2.2f))
    return _Clear;
  if (_Disc(x, y, 7, 7, 5) || _Line(x, y, 8, 8, 20, 20, 4))
    return _Light;
  return _Clear;
});

// A five-pointed star.
constexpr auto _Effect = _Paint<_Size, _Size>([](float x, float y) {
  // The second triangle mirrors the first about x = 12 (6.5 becomes 17.5, 21.5 becomes 2.5), and
  // the third fills in the two upper arms. A moved point has to be moved in its mirror image too.
  if (_Triangle(x, y, 12, 2, 6.5f, 20, 21.5f, 9) || _Triangle(x, y, 12, 2, 17.5f, 20, 2.5f, 9) ||
      _Triangle(x, y, 2.5f, 9, 21.5f, 9, 12, 16))
    return _Yellow;
  return _Clear;
});

// Two overlapping sheets.
constexpr auto _Clone = _Paint<_Size, _Size>([](float x, float y) {
  if (_Frame(x, y, 9, 9, 21, 21, 2))
    return _Light;
  // Filling the front sheet before the back one is tested hides the back outline where they
  // overlap, from 9 to 15.
  if (_Box(x, y, 9, 9, 21, 21))
    return _Blue;
  if (_Frame(x, y, 3, 3, 15, 15, 2))
    return _Light;
  return _Clear;
});

// A red cross.
constexpr auto _Delete = _Paint<_Size, _Size>([](float x, float y) {
  if (_Line(x, y, 5, 5, 19, 19, 4) || _Line(x, y, 19, 5, 5, 19, 4))
    return _Red;
  return _Clear;
});

// Arrows to the four sides.
constexpr auto _Transform = _Paint<_Size, _Size>([](float x, float y) {
  // The shafts run from 5 to 19 and the heads have their bases at 6 and 18, so they overlap by one
  // pixel and no gap shows.
  if (_Box(x, y, 11, 5, 13, 19) || _Box(x, y, 5, 11, 19, 13) ||
      _Triangle(x, y, 12, 1, 8, 6, 16, 6) || _Triangle(x, y, 12, 23, 8, 18, 16, 18) ||
      _Triangle(x, y, 1, 12, 6, 8, 6, 16) || _Triangle(x, y, 23, 12, 18, 8, 18, 16))
    return _Light;
  return _Clear;
});

// A root with two children.
constexpr auto _Hierarchy = _Paint<_Size, _Size>([](float x, float y) {
  if (_Box(x, y, 8, 2, 16, 8) || _Box(x, y, 2, 16, 10, 22) || _Box(x, y, 14, 16, 22, 22))
    return _Blue;
  if (_Line(x, y, 12, 8, 6, 16, 2) || _Line(x, y, 12, 8, 18, 16, 2))
    return _Light;
  return _Clear;
});

// A light bulb.
constexpr auto _Light_ = _Paint<_Size, _Size>([](float x, float y) {
  // The socket covers the tip of the glass, whose triangle runs down to y = 18 while the socket
  // starts at 16.
  if (_Box(x, y, 9, 16, 15, 21))
    return _Ink(160, 160, 160);
  if (_Disc(x, y, 12, 9, 7) || _Triangle(x, y, 7, 13, 17, 13, 12, 18))
    return _Yellow;
  return _Clear;
});

// A ball with a highlight on a coloured stripe.
constexpr auto _Material = _Paint<_Size, _Size>([](float x, float y) {
  if (!_Disc(x, y, 12, 12, 9))
    return _Clear;
  if (_Disc(x, y, 9, 8, 2.5f))
    return _Ink(255, 255, 255);
  // x + y is 24 along the diagonal through the ball's centre, so this is a slanting stripe: (12,
  // 12) gives 0 and is orange, (14, 14) gives 4 and is red.
  return _Abs(x + y - 24) < 3 ? _Orange : _Red;
});

// A picture frame with a sun and a hill.
constexpr auto _Render = _Paint<_Size, _Size>([](float x, float y) {
  if (_Frame(x, y, 2, 4, 22, 20, 1.5f))
    return _Light;
  // Everything outside the frame ends here, so the hill below can be a disc centred at y = 26,
  // beneath the picture, of which just the top from y = 15 shows.
  if (!_Box(x, y, 2, 4, 22, 20))
    return _Clear;
  if (_Disc(x, y, 16, 9, 2.5f))
    return _Yellow;
  if (_Disc(x, y, 8, 26, 11))
    return _Green;
  return _Blue;
});

// A film strip.
constexpr auto _Animation = _Paint<_Size, _Size>([](float x, float y) {
  if (!_Box(x, y, 4, 2, 20, 22))
    return _Clear;
  const bool edge = x < 7 || x > 17;
  // The holes repeat every four rows: rows 5 and 6, 9 and 10 and so on are cut out of both edges,
  // while the strip's ends at 2 and 22 cut the first and last hole to one row.
  const int row = (int)y % 4;
  if (edge && row >= 1 && row <= 2)
    return _Clear;
  if (!edge && ((int)y == 11 || (int)y == 12))
    return _Dark;
  return edge ? _Dark : _Light;
});

// A bone.
constexpr auto _Skeleton = _Paint<_Size, _Size>([](float x, float y) {
  if (_Disc(x, y, 4.5f, 6.5f, 2.8f) || _Disc(x, y, 6.5f, 4.5f, 2.8f) ||
      _Disc(x, y, 17.5f, 19.5f, 2.8f) || _Disc(x, y, 19.5f, 17.5f, 2.8f) ||
      _Line(x, y, 6, 6, 18, 18, 4))
    return _Light;
  return _Clear;
});

// The folder arrow: a small right-pointing triangle.
constexpr auto _Arrow(_Pixel ink)
{
  return _Paint<12, 12>([ink](float x, float y) {
    return _Triangle(x, y, 3, 2, 3, 10, 9, 6) ? ink : _Clear;
  });
}
constexpr auto _FolderArrow = _Arrow(_Ink(170, 170, 170));
constexpr auto _FolderArrowActive = _Arrow(_Ink(235, 235, 235));
constexpr auto _FolderArrowArmed = _Arrow(_Ink(250, 190, 70));

// The image points into the array without copying it, so the array must outlive it, as the
// constants above do. The size has to be the side the picture was painted with; it is not compared
// with N.
template <size_t N> constexpr YpCImage _Icon(const std::array<uint8_t, N> &pixels, int size)
{
  return {size, size, 4, 3, pixels.data()};
}

} // namespace

const YpCImage Image_Menu_Select = _Icon(_Select, _Size), Image_Menu_Info = _Icon(_Info, _Size),
               Image_Menu_Display = _Icon(_Display, _Size),
               Image_Menu_Camera = _Icon(_Camera, _Size),
               Image_Menu_Spline = _Icon(_Spline, _Size),
               Image_Menu_Polygons = _Icon(_Polygons, _Size),
               Image_Menu_Primitives = _Icon(_Primitives, _Size),
               Image_Menu_Surface = _Icon(_Surface, _Size),
               Image_Menu_Geometry = _Icon(_Geometry, _Size),
               Image_Menu_Effect = _Icon(_Effect, _Size), Image_Menu_Clone = _Icon(_Clone, _Size),
               Image_Menu_Delete = _Icon(_Delete, _Size),
               Image_Menu_Transform = _Icon(_Transform, _Size),
               Image_Menu_Hierarchy = _Icon(_Hierarchy, _Size),
               Image_Menu_Light = _Icon(_Light_, _Size),
               Image_Menu_Material = _Icon(_Material, _Size),
               Image_Menu_Render = _Icon(_Render, _Size),
               Image_Menu_Animation = _Icon(_Animation, _Size),
               Image_Menu_Skeleton = _Icon(_Skeleton, _Size);
const YpCImage Image_Tool_FolderArrow = _Icon(_FolderArrow, 12),
               Image_Tool_FolderArrow_Active = _Icon(_FolderArrowActive, 12),
               Image_Tool_FolderArrow_Armed = _Icon(_FolderArrowArmed, 12);
