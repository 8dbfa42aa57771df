// Paints the animation-curve view's 18 header pictures (RGBA8): the two
// interpolation toggles (a curve through three keys, straight or smooth)
// and the four key buttons (a key beside a translation cross, a turning
// arrow, an eye, an eye over a box), each in its plain, active and armed
// look, and writes them as C arrays for the program; with a second
// argument, also as PAM files into that folder to look at.
//
//   animimages <header to write> [<picture folder>]
//
// The status is 0 when everything was written.
#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PictureFiles.h"

namespace {

constexpr float _Pi = 3.14159265f;

// Whether the point, in pixels from the picture's top-left corner, is ink.
using _Shape = std::function<bool(_Point)>;

bool _OnPolyline(_Point p, const std::vector<_Point> &line, float halfWidth)
{
  for (size_t i = 0; i + 1 < line.size(); i++)
    if (_SegmentDistance2(p, line[i], line[i + 1]) <= halfWidth * halfWidth)
      return true;
  return false;
}

bool _InDiamond(_Point p, _Point c, float r)
{
  return fabsf(p.X - c.X) + fabsf(p.Y - c.Y) <= r;
}

bool _InTriangle(_Point p, _Point a, _Point b, _Point c)
{
  auto side = [](_Point p, _Point a, _Point b) {
    return (b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X);
  };
  const float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
  return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

// A cubic Bezier segment as a polyline.
std::vector<_Point> _Cubic(_Point a, _Point b, _Point c, _Point d)
{
  std::vector<_Point> points;
  for (int i = 0; i <= 32; i++) {
    const float t = (float)i / 32, u = 1 - t;
    const float k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
    points.push_back({k0 * a.X + k1 * b.X + k2 * c.X + k3 * d.X,
                      k0 * a.Y + k1 * b.Y + k2 * c.Y + k3 * d.Y});
  }
  return points;
}

// Two layers: the main ink (curve, symbol) and the keys over it.
struct _Layers {
  _Shape Ink, Keys;
};

// The interpolation pictures: three keys across the width, the middle one
// high, joined straight or smoothly, centred in a picture of any height.
_Layers _Interpolation(bool smooth, int width, int height)
{
  const float cy = (float)height / 2;
  const _Point k0{18, cy + 22}, k1{(float)width / 2, cy - 22}, k2{(float)width - 18, cy + 14};
  std::vector<_Point> line;
  if (smooth) {
    line = _Cubic(k0, {k0.X + 24, k0.Y}, {k1.X - 24, k1.Y}, k1);
    const std::vector<_Point> second = _Cubic(k1, {k1.X + 24, k1.Y}, {k2.X - 24, k2.Y}, k2);
    line.insert(line.end(), second.begin() + 1, second.end());
  } else {
    line = {k0, k1, k2};
  }
  return {[line](_Point p) { return _OnPolyline(p, line, 2.5f); },
          [=](_Point p) { return _InDiamond(p, k0, 8) || _InDiamond(p, k1, 8) || _InDiamond(p, k2, 8); }};
}

// The key sits at the left of a key button, the symbol at its right.
_Point _KeyPlace(void) { return {24, 32}; }

bool _TranslationSymbol(_Point p, _Point c)
{
  const float dx = p.X - c.X, dy = p.Y - c.Y;
  if ((fabsf(dx) <= 2 && fabsf(dy) <= 16) || (fabsf(dy) <= 2 && fabsf(dx) <= 16))
    return true;
  // Arrow heads at the four ends.
  for (int k = 0; k < 4; k++) {
    const float ax = k == 0 ? 1 : k == 1 ? -1 : 0, ay = k == 2 ? 1 : k == 3 ? -1 : 0;
    const float along = dx * ax + dy * ay, across = fabsf(-dx * ay + dy * ax);
    if (along <= 24 && along >= 14 && across <= 24 - along)
      return true;
  }
  return false;
}

bool _RotationSymbol(_Point p, _Point c)
{
  const float dx = p.X - c.X, dy = p.Y - c.Y, r = hypotf(dx, dy);
  const float angle = atan2f(-dy, dx);
  // Three quarters of a ring, open at the top right, with a head there.
  if (fabsf(r - 16) <= 2.5f && !(angle > 0 && angle < _Pi / 2))
    return true;
  return _InTriangle(p, {c.X + 8, c.Y - 16}, {c.X + 20, c.Y - 24}, {c.X + 20, c.Y - 8});
}

bool _Eye(_Point p, _Point c)
{
  const float dx = (p.X - c.X) / 20, dy = (p.Y - c.Y) / 11;
  const float r = dx * dx + dy * dy;
  const float pupil = hypotf(p.X - c.X, p.Y - c.Y);
  return (r <= 1 && r >= 0.62f) || pupil <= 5;
}

bool _Box(_Point p, _Point c)
{
  const float dx = fabsf(p.X - c.X), dy = fabsf(p.Y - c.Y);
  return dx <= 12 && dy <= 8 && (dx >= 10 || dy >= 6);
}

_Layers _KeyButton(int symbol)
{
  const _Point key = _KeyPlace(), c{62, 32};
  return {[=](_Point p) {
            switch (symbol) {
            case 0:
              return _TranslationSymbol(p, c);
            case 1:
              return _RotationSymbol(p, c);
            case 2:
              return _Eye(p, c);
            default:
              return _Eye(p, {c.X, c.Y - 8}) || _Box(p, {c.X, c.Y + 16});
            }
          },
          [=](_Point p) { return _InDiamond(p, key, 14); }};
}

// A look: the colour of the ink and of the keys.
struct _Look {
  const char *Suffix;
  uint8_t Ink[3], Key[3];
};

std::vector<uint8_t> _Paint(const _Layers &layers, int width, int height, const _Look &look)
{
  std::vector<uint8_t> out((size_t)(width * height * 4));
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      const float key = _Coverage(x, y, layers.Keys);
      const float ink = _Coverage(x, y, layers.Ink) * (1 - key);
      const float alpha = std::min(1.0f, key + ink);
      uint8_t *q = &out[(size_t)((y * width + x) * 4)];
      for (int c = 0; c < 3; c++)
        q[c] = alpha > 0 ? (uint8_t)lroundf((key * look.Key[c] + ink * look.Ink[c]) / alpha) : 0;
      q[3] = (uint8_t)lroundf(alpha * 255);
    }
  return out;
}

struct _Picture {
  std::string Name;
  int Width, Height;
  _Layers Layers;
  _Look Look;
};

} // namespace

int main(int argc, char **argv)
{
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "Usage: animimages <header to write> [<picture folder>]\n");
    return 2;
  }
  const _Look looks[] = {{"", {175, 175, 175}, {120, 120, 128}},
                         {"_Active", {240, 240, 240}, {255, 90, 80}},
                         {"_Armed", {250, 190, 70}, {255, 220, 120}}};
  std::vector<_Picture> pictures;
  // The interpolation toggles: their looks differ in height.
  const int heights[3] = {87, 102, 94};
  for (int smooth = 0; smooth < 2; smooth++)
    for (int k = 0; k < 3; k++)
      pictures.push_back({std::string("Image_AnimInterp") + (smooth ? "Bezier" : "Linear") +
                              looks[k].Suffix,
                          128, heights[k], _Interpolation(smooth, 128, heights[k]), looks[k]});
  const struct {
    const char *Name;
    int Width;
  } keys[] = {{"KeyTranslation", 104}, {"KeyRotation", 104}, {"KeyModelVisible", 88},
              {"KeyObjectVisible", 104}};
  for (int s = 0; s < 4; s++)
    for (const _Look &look : looks)
      pictures.push_back({std::string("Image_") + keys[s].Name + look.Suffix, keys[s].Width, 64,
                          _KeyButton(s), look});

  FILE *header = fopen(argv[1], "w");
  if (!header) {
    fprintf(stderr, "animimages: cannot write %s\n", argv[1]);
    return 1;
  }
  int status = 0;
  fprintf(header, "// Made by the build (data/AnimHeaderImages.cpp): the pixels of the\n"
                  "// animation view's header pictures, RGBA8, rows top to bottom.\n");
  for (const _Picture &p : pictures) {
    const std::vector<uint8_t> pixels = _Paint(p.Layers, p.Width, p.Height, p.Look);
    _WriteArray(header, p.Name, pixels.data(), pixels.size());
    if (argc == 3 && !_WritePAM(argv[2], p.Name, p.Width, p.Height, pixels.data()))
      status = 1;
  }
  if (fclose(header) != 0)
    status = 1;
  return status;
}
