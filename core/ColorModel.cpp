// Colour models: HSV and HLS, the RGB-to-XYZ matrix of two presets and the
// inversion of its 3 x 3 part.
#include "ycore/Color.h"

#include <math.h>

#include <algorithm>

/* ---- HSV ---- */

void Yc_RGBtoHSV(const float *rgb, float *h, float *s, float *v)
{
  if (!rgb || !h || !s || !v)
    return;
  const float r = rgb[0], g = rgb[1], b = rgb[2];
  const float max = std::max({r, g, b});
  const float d = max - std::min({r, g, b});
  *v = max;
  if (max == 0 || d == 0) {
    *s = 0;
    *h = -1;  // undefined hue
    return;
  }
  *s = d / max;
  float hue;
  if (r == max)
    hue = (g - b) / d;
  else if (g == max)
    hue = (b - r) / d + 2;
  else
    hue = (r - g) / d + 4;
  hue *= 60;
  if (hue < 0)
    hue += 360;
  *h = hue;
}

void Yc_RGBAtoHSV(const float *rgba, float *h, float *s, float *v)
{
  Yc_RGBtoHSV(rgba, h, s, v);
}

/* Wraps a hue once into 0..360: above 360 less 360, then below 0 plus 360. */
static double _WrapHue(double h)
{
  if (h > 360)
    h -= 360;
  if (h < 0)
    h += 360;
  return h;
}

/* HSV to RGB in 0..1; false (nothing written) for a hue still out of range. */
static bool _HSVtoRGB(double h, double s, double v, double out[3])
{
  h = _WrapHue(h);
  if (s == 0) {
    out[0] = out[1] = out[2] = v;
    return true;
  }
  double hh = h * (double)(1.0f / 60.0f);
  double i = floor(hh);
  double f = hh - i;
  // The single-precision 1/60 lies just above 1/60, so 360 lands a hair past
  // 6; it belongs to the end of sector 5 (red), like 359.999.
  if (i == 6 && h <= 360) {
    i = 5;
    f = 1;
  }
  if (!(i >= 0 && i <= 5))
    return false;
  const double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
  const double sectors[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  const double *rgb = sectors[(int)i];
  out[0] = rgb[0];
  out[1] = rgb[1];
  out[2] = rgb[2];
  return true;
}

/* trunc(255.9999 c) for a result in 0..1. */
static int _To255(double c)
{
  return (int)std::clamp(c * 255.9999, -2147483648.0, 2147483647.0);
}

void Yc_HSVtoRGB(double h, double s, double v, int *r, int *g, int *b)
{
  double rgb[3];
  if (!r || !g || !b || !_HSVtoRGB(h, s, v, rgb))
    return;
  *r = _To255(rgb[0]);
  *g = _To255(rgb[1]);
  *b = _To255(rgb[2]);
}

void Yc_HSVtoRGBf(double h, double s, double v, float *r, float *g, float *b)
{
  double rgb[3];
  if (!r || !g || !b || !_HSVtoRGB(h, s, v, rgb))
    return;
  *r = (float)rgb[0];
  *g = (float)rgb[1];
  *b = (float)rgb[2];
}

/* ---- HLS ---- */

static double _HLSValue(double m1, double m2, double x)
{
  if (x < 60)
    return m1 + (m2 - m1) * x / 60;
  if (x < 180)
    return m2;
  if (x < 240)
    return m1 + (m2 - m1) * (240 - x) / 60;
  return m1;
}

void Yc_HLStoRGB(double h, double l, double s, int *r, int *g, int *b)
{
  if (!r || !g || !b)
    return;
  h = _WrapHue(h);
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  if (s == 0) {
    *r = *g = *b = _To255(l);
    return;
  }
  const double m1 = 2 * l - m2;
  double hr = h - 120, hb = h + 120;
  if (hr < 0)
    hr += 360;
  if (hb > 360)
    hb -= 360;
  *r = _To255(_HLSValue(m1, m2, hr));
  *g = _To255(_HLSValue(m1, m2, h));
  *b = _To255(_HLSValue(m1, m2, hb));
}

/* ---- RGB to XYZ ---- */

void Yc_RGBtoXYZInit(int16_t preset, float *matrix)
{
  if (!matrix)
    return;
  // Chromaticities (x, y) of red, green, blue and white.
  static const float rec709E[4][2] = {{0.64f, 0.33f}, {0.30f, 0.60f}, {0.15f, 0.06f},
                                      {0.3333f, 0.3333f}};
  static const float adobeD65[4][2] = {{0.64f, 0.33f}, {0.21f, 0.71f}, {0.15f, 0.06f},
                                       {0.3127f, 0.329f}};
  const float(*c)[2] = preset == YCXYZ_REC709_E ? rec709E : adobeD65;

  // Columns are the primaries' xyz; solve P S = white XYZ (Y = 1) by Cramer's rule.
  double P[3][3];
  for (int i = 0; i < 3; i++) {
    P[0][i] = c[i][0];
    P[1][i] = c[i][1];
    P[2][i] = 1.0 - c[i][0] - c[i][1];
  }
  const double xw = c[3][0], yw = c[3][1];
  const double W[3] = {xw / yw, 1.0, (1.0 - xw - yw) / yw};
  auto det3 = [](const double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  };
  const double d = det3(P);
  double S[3];
  for (int k = 0; k < 3; k++) {
    double M[3][3];
    for (int row = 0; row < 3; row++)
      for (int col = 0; col < 3; col++)
        M[row][col] = col == k ? W[row] : P[row][col];
    S[k] = det3(M) / d;
  }

  for (int i = 0; i < 16; i++)
    matrix[i] = 0;
  for (int i = 0; i < 3; i++) {
    matrix[4 * i + 0] = (float)(S[i] * c[i][0]);
    matrix[4 * i + 1] = (float)(S[i] * c[i][1]);
    matrix[4 * i + 2] = (float)(S[i] * (1.0 - c[i][0] - c[i][1]));
  }
}

void Yc_Matrix3x3Invert_f32(const float *m, float *inverse)
{
  if (!m || !inverse)
    return;
  const float a = m[0], b = m[1], c = m[2];
  const float d = m[4], e = m[5], f = m[6];
  const float g = m[8], h = m[9], i = m[10];
  const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  const float k = 1.0f / det;
  inverse[0] = (e * i - f * h) * k;
  inverse[1] = (c * h - b * i) * k;
  inverse[2] = (b * f - c * e) * k;
  inverse[4] = (f * g - d * i) * k;
  inverse[5] = (a * i - c * g) * k;
  inverse[6] = (c * d - a * f) * k;
  inverse[8] = (d * h - e * g) * k;
  inverse[9] = (b * g - a * h) * k;
  inverse[10] = (a * e - b * d) * k;
}
