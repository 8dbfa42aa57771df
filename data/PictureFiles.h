// What the build's picture painters share: points and their distance to a
// segment, a pixel's coverage by a shape, and the writing of a picture's RGBA8 pixels as a C array for the
// program and as a PAM file to look at.
#ifndef DATA_PICTUREFILES_H
#define DATA_PICTUREFILES_H

#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <string>

namespace {

struct _Point {
  float X, Y;
};

// The squared distance from p to the segment a-b.
inline float _SegmentDistance2(_Point p, _Point a, _Point b)
{
  const float dx = b.X - a.X, dy = b.Y - a.Y, l2 = dx * dx + dy * dy;
  const float t = l2 > 0 ? std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / l2, 0.0f, 1.0f) : 0;
  const float ex = p.X - a.X - t * dx, ey = p.Y - a.Y - t * dy;
  return ex * ex + ey * ey;
}

// The coverage (0 to 1) of the pixel (x, y) by the shape inside(p), from 4
// x 4 samples.
template <typename F> float _Coverage(int x, int y, F &&inside)
{
  constexpr int samples = 4;
  int hits = 0;
  for (int j = 0; j < samples; j++)
    for (int i = 0; i < samples; i++)
      hits += inside(_Point{(float)x + ((float)i + 0.5f) / samples,
                            (float)y + ((float)j + 0.5f) / samples});
  return (float)hits / (samples * samples);
}

// The pixels as the array <name>RGBA8 of the program.
inline void _WriteArray(FILE *header, const std::string &name, const uint8_t *pixels, size_t size)
{
  fprintf(header, "extern \"C\" const uint8_t %sRGBA8[%d] = {", name.c_str(), (int)size);
  for (size_t i = 0; i < size; i++)
    fprintf(header, "%s%d,", i % 24 ? "" : "\n", pixels[i]);
  fprintf(header, "\n};\n");
}

// The picture as the PAM file <folder>/<name>.pam: false when it could not
// be written.
inline bool _WritePAM(const std::string &folder, const std::string &name, int width, int height,
                      const uint8_t *pixels)
{
  FILE *file = fopen((folder + "/" + name + ".pam").c_str(), "wb");
  if (!file)
    return false;
  fprintf(file, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", width,
          height);
  fwrite(pixels, 1, (size_t)(width * height * 4), file);
  return fclose(file) == 0;
}

} // namespace

#endif
