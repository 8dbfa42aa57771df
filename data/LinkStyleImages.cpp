// Paints the schematics view's nine link-style pictures (36 x 36 RGBA8: a
// straight link, a curve and a perpendicular link between two items, each
// in its plain, active and armed look) and writes them as C arrays for the
// program; with a second argument, also as PAM files into that folder to
// look at.
//
//   linkimages <header to write> [<picture folder>]
//
// The status is 0 when everything was written.
#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "PictureFiles.h"

namespace {

constexpr int _Size = 36;

// A picture: the link as a polyline between the two items' boxes.
struct _Style {
  const char *Name;
  std::vector<_Point> Link;
};

// The parent item sits top left, the child bottom right; the link leaves
// the parent's right side and reaches the child's left side, as links run
// in a tree laid out from left to right.
constexpr _Point _Out{13, 9}, _In{23, 27};

std::vector<_Point> _Curve(void)
{
  const _Point p[4] = {_Out, {_Out.X + 9, _Out.Y}, {_In.X - 9, _In.Y}, _In};
  std::vector<_Point> points;
  for (int i = 0; i <= 24; i++) {
    const float t = (float)i / 24, u = 1 - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    points.push_back({a * p[0].X + b * p[1].X + c * p[2].X + d * p[3].X,
                      a * p[0].Y + b * p[1].Y + c * p[2].Y + d * p[3].Y});
  }
  return points;
}

bool _InBox(_Point p, float x0, float y0, float x1, float y1)
{
  return p.X >= x0 && p.X <= x1 && p.Y >= y0 && p.Y <= y1;
}

// A look: the colour of the link and of the items' boxes.
struct _Look {
  const char *Suffix;
  uint8_t Link[3], Box[3];
};

std::array<uint8_t, _Size * _Size * 4> _Paint(const _Style &style, const _Look &look)
{
  std::array<uint8_t, _Size * _Size * 4> out{};
  for (int y = 0; y < _Size; y++)
    for (int x = 0; x < _Size; x++) {
      const float box = _Coverage(x, y, [](_Point p) {
        return _InBox(p, 3, 5, 13, 13) || _InBox(p, 23, 23, 33, 31);
      });
      const float link = _Coverage(x, y, [&](_Point p) {
        for (size_t i = 0; i + 1 < style.Link.size(); i++)
          if (_SegmentDistance2(p, style.Link[i], style.Link[i + 1]) <= 1.0f)
            return true;
        return false;
      });
      // The link lies over the boxes.
      const float alpha = std::min(1.0f, link + box * (1 - link));
      uint8_t *q = &out[(size_t)((y * _Size + x) * 4)];
      for (int c = 0; c < 3; c++) {
        const float ink = alpha > 0 ? (link * look.Link[c] + box * (1 - link) * look.Box[c]) / alpha : 0;
        q[c] = (uint8_t)lroundf(ink);
      }
      q[3] = (uint8_t)lroundf(alpha * 255);
    }
  return out;
}

} // namespace

int main(int argc, char **argv)
{
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "Usage: linkimages <header to write> [<picture folder>]\n");
    return 2;
  }
  const _Style styles[] = {{"Shortest", {_Out, _In}},
                           {"Curved", _Curve()},
                           {"Perpendicular", {_Out, {18, _Out.Y}, {18, _In.Y}, _In}}};
  const _Look looks[] = {{"", {175, 175, 175}, {110, 110, 118}},
                         {"_Active", {240, 240, 240}, {150, 150, 160}},
                         {"_Armed", {250, 190, 70}, {150, 150, 160}}};
  FILE *header = fopen(argv[1], "w");
  if (!header) {
    fprintf(stderr, "linkimages: cannot write %s\n", argv[1]);
    return 1;
  }
  int status = 0;
  fprintf(header, "// Made by the build (data/LinkStyleImages.cpp): the pixels of the nine\n"
                  "// link-style pictures, %d x %d RGBA8, rows top to bottom.\n",
          _Size, _Size);
  for (const _Style &style : styles)
    for (const _Look &look : looks) {
      const std::string name = std::string("Image_SchemLink") + style.Name + look.Suffix;
      const auto pixels = _Paint(style, look);
      _WriteArray(header, name, pixels.data(), pixels.size());
      if (argc == 3 && !_WritePAM(argv[2], name, _Size, _Size, pixels.data()))
        status = 1;
    }
  if (fclose(header) != 0)
    status = 1;
  return status;
}
