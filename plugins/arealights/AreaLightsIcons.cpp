// The area-light tools' icons, 128 by 128 RGBA pictures painted when the
// plug-in is compiled: a glowing panel seen at a slant with light falling
// from it, a sphere ringed by its latitude lines, and a sun with its rays
// over the pivot it turns on; each in the normal, the active (brighter)
// and the armed (darker) tone.
#include "AreaLights.h"

#include <array>
#include <stdint.h>

namespace {

constexpr int _SIZE = 128;
using Pixels = std::array<uint8_t, _SIZE * _SIZE * 4>;

struct _Ink {
  float R, G, B, A;
};

enum class _Shape { Rectangle, Sphere, Sun };

constexpr float _Square(float v) { return v * v; }

// Inside the convex quadrilateral of the corners (in either turning sense):
// on one side of all four edges.
constexpr bool _InQuad(float x, float y, const float (&q)[8])
{
  int left = 0, right = 0;
  for (int i = 0; i < 4; i++) {
    const float ax = q[2 * i], ay = q[2 * i + 1];
    const float bx = q[(2 * i + 2) % 8], by = q[(2 * i + 3) % 8];
    const float side = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    left += side >= 0, right += side <= 0;
  }
  return left == 4 || right == 4;
}

// The panel: a warm white quadrilateral high up, a soft cone of light
// below it and a dark floor line where the light lands.
constexpr _Ink _Rectangle(float x, float y)
{
  constexpr float panel[8] = {30, 22, 38, 44, 98, 44, 90, 22};
  if (_InQuad(x, y, panel))
    return {255, 245, 200, 255};
  const bool rim = _InQuad(x, y, {26, 18, 34, 48, 102, 48, 94, 18});
  if (rim)
    return {120, 110, 80, 255};
  // The cone from the panel's lower edge down to the floor.
  if (y > 48 && y < 108) {
    const float t = (y - 48) / 60, half = 32 + 22 * t;
    if (x > 64 - half && x < 64 + half) {
      const float glow = 1 - t * 0.7f;
      return {255 * glow, 230 * glow, 140 * glow, 150 * glow + 40};
    }
  }
  if (y >= 108 && y < 114 && x > 8 && x < 120)
    return {90, 90, 100, 255};
  return {0, 0, 0, 0};
}

// The environment sphere: a pale sea-green disc shaded from the top, with
// three latitude lines and one meridian drawn darker.
constexpr _Ink _Sphere(float x, float y)
{
  const float dx = x - 64, dy = y - 64, r2 = dx * dx + dy * dy;
  if (r2 > _Square(58))
    return {0, 0, 0, 0};
  if (r2 > _Square(55))
    return {50, 100, 105, 255};
  const float shade = 1.1f - (dy + 58) / 180;
  const bool latitude = (dy > -31 && dy < -28) || (dy > -2 && dy < 2) || (dy > 28 && dy < 31);
  const bool meridian = _Square(dx / 24) + _Square(dy / 56) > 0.92f &&
                        _Square(dx / 24) + _Square(dy / 56) < 1.08f;
  if (latitude || meridian)
    return {60 * shade, 130 * shade, 135 * shade, 255};
  return {150 * shade, 220 * shade, 228 * shade, 255};
}

// The sun: a yellow disc with eight rays, a dashed arm down to the pivot
// dot it turns on.
constexpr _Ink _Sun(float x, float y)
{
  const float dx = x - 72, dy = y - 48, r2 = dx * dx + dy * dy;
  if (r2 <= _Square(22))
    return {255, 220 - r2 / 12, 60, 255};
  if (r2 <= _Square(40)) {
    // A ray where the direction is near one of the eight axes.
    const float ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    const float diagonal = ax > ay ? ax - ay : ay - ax;
    if (ax < 3 || ay < 3 || diagonal < 4)
      return {255, 190, 40, 255};
  }
  const float px = x - 24, py = y - 104;
  if (px * px + py * py <= _Square(7))
    return {200, 200, 210, 255};
  // The arm from the pivot to the disc, dashed.
  const float t = (x - 24) / 48;
  if (t > 0.12f && t < 0.6f) {
    const float ly = 104 - t * 56;
    if (y > ly - 2 && y < ly + 2 && ((int)x / 6) % 2 == 0)
      return {200, 200, 210, 255};
  }
  return {0, 0, 0, 0};
}

constexpr uint8_t _Channel(float v)
{
  return (uint8_t)(v > 255.0f ? 255.0f : v < 0.0f ? 0.0f : v);
}

constexpr Pixels _Paint(_Shape shape, float tone)
{
  Pixels p{};
  for (int y = 0; y < _SIZE; y++)
    for (int x = 0; x < _SIZE; x++) {
      const float px = (float)x + 0.5f, py = (float)y + 0.5f;
      const _Ink ink = shape == _Shape::Rectangle ? _Rectangle(px, py)
                       : shape == _Shape::Sphere  ? _Sphere(px, py)
                                                  : _Sun(px, py);
      uint8_t *out = &p[(size_t)(y * _SIZE + x) * 4];
      out[0] = _Channel(ink.R * tone), out[1] = _Channel(ink.G * tone);
      out[2] = _Channel(ink.B * tone), out[3] = _Channel(ink.A);
    }
  return p;
}

constexpr float _NORMAL = 1.0f, _ACTIVE = 1.12f, _ARMED = 0.75f;

} // namespace

// The pixel arrays and their descriptors, exported under the tools' names.
extern "C" {
#define _EXPORT __attribute__((visibility("default")))
#define _ICON(name, shape, tone)                                                                  \
  _EXPORT extern const Pixels name##RGBA8;                                                        \
  constinit const Pixels name##RGBA8 = _Paint(shape, tone);                                       \
  constinit const YpCImage name = {_SIZE, _SIZE, 4, 3, name##RGBA8.data()};
_ICON(Image_ALightRectangle, _Shape::Rectangle, _NORMAL)
_ICON(Image_ALightRectangle_Active, _Shape::Rectangle, _ACTIVE)
_ICON(Image_ALightRectangle_Armed, _Shape::Rectangle, _ARMED)
_ICON(Image_ALightSphereEnv, _Shape::Sphere, _NORMAL)
_ICON(Image_ALightSphereEnv_Active, _Shape::Sphere, _ACTIVE)
_ICON(Image_ALightSphereEnv_Armed, _Shape::Sphere, _ARMED)
_ICON(Image_ALightSun, _Shape::Sun, _NORMAL)
_ICON(Image_ALightSun_Active, _Shape::Sun, _ACTIVE)
_ICON(Image_ALightSun_Armed, _Shape::Sun, _ARMED)
#undef _ICON
#undef _EXPORT
}
