// The plug-in's icons: the disc and the gear of the tool buttons (128 by 128)
// and the circles of the dialog's four spline-type toggles (48 by 48), each
// plain, active (lit) and armed (pressed). The pixels are painted once from
// a few shapes; the exported descriptors point at them.
#include "Circle.h"

#include <math.h>

#include "yapp/PanelImages.h"

namespace {

constexpr int _BIG = 128, _SMALL = 48;

uint8_t _DiscRGBA8[3][_BIG * _BIG * 4], _GearRGBA8[3][_BIG * _BIG * 4],
    _LinearRGBA8[3][_SMALL * _SMALL * 4], _BezierRGBA8[3][_SMALL * _SMALL * 4],
    _BSplineRGBA8[3][_SMALL * _SMALL * 4], _CardinalRGBA8[3][_SMALL * _SMALL * 4];

} // namespace

#define _EXPORT __attribute__((visibility("default")))
#define _ICON(name, size, pixels)                                                                \
  _EXPORT extern const YpCImage name = {size, size, 4, 3, pixels[0]},                                     \
                        name##_Active = {size, size, 4, 3, pixels[1]},                           \
                        name##_Armed = {size, size, 4, 3, pixels[2]}

extern "C" {
_ICON(Image_CircleDisc, _BIG, _DiscRGBA8);
_ICON(Image_Gear, _BIG, _GearRGBA8);
_ICON(Image_CircleLinear, _SMALL, _LinearRGBA8);
_ICON(Image_CircleBezier, _SMALL, _BezierRGBA8);
_ICON(Image_CircleBSpline, _SMALL, _BSplineRGBA8);
_ICON(Image_CircleCardinal, _SMALL, _CardinalRGBA8);
}

YpImage *_Image_Gear = nullptr, *_Image_Gear_Active = nullptr, *_Image_Gear_Armed = nullptr,
        *_Image_CircleLinear = nullptr, *_Image_CircleLinear_Active = nullptr,
        *_Image_CircleLinear_Armed = nullptr, *_Image_CircleBezier = nullptr,
        *_Image_CircleBezier_Active = nullptr, *_Image_CircleBezier_Armed = nullptr,
        *_Image_CircleBSpline = nullptr, *_Image_CircleBSpline_Active = nullptr,
        *_Image_CircleBSpline_Armed = nullptr, *_Image_CircleCardinal = nullptr,
        *_Image_CircleCardinal_Active = nullptr, *_Image_CircleCardinal_Armed = nullptr;

namespace {

const Y3dpPictureImage _SplineTypeImages[12] = {
    {&_Image_CircleLinear, &Image_CircleLinear},
    {&_Image_CircleLinear_Active, &Image_CircleLinear_Active},
    {&_Image_CircleLinear_Armed, &Image_CircleLinear_Armed},
    {&_Image_CircleBezier, &Image_CircleBezier},
    {&_Image_CircleBezier_Active, &Image_CircleBezier_Active},
    {&_Image_CircleBezier_Armed, &Image_CircleBezier_Armed},
    {&_Image_CircleBSpline, &Image_CircleBSpline},
    {&_Image_CircleBSpline_Active, &Image_CircleBSpline_Active},
    {&_Image_CircleBSpline_Armed, &Image_CircleBSpline_Armed},
    {&_Image_CircleCardinal, &Image_CircleCardinal},
    {&_Image_CircleCardinal_Active, &Image_CircleCardinal_Active},
    {&_Image_CircleCardinal_Armed, &Image_CircleCardinal_Armed}};

const Y3dpPictureImage _GearImages[3] = {{&_Image_Gear, &Image_Gear},
                                         {&_Image_Gear_Active, &Image_Gear_Active},
                                         {&_Image_Gear_Armed, &Image_Gear_Armed}};

// How bright each form is: plain, active (lit), armed (pressed).
const float _Light[3] = {1.0f, 1.25f, 0.75f};

// Coverage of a pixel, 0 to 1, by the shape at (x, y) in units of the
// icon's half size, measured from its centre (y up).
using _Shape = float (*)(float x, float y, int kind);

float _Edge(float distance, float pixel) { return fminf(1.0f, fmaxf(0.0f, 0.5f - distance / pixel)); }

float _Disc(float x, float y, int)
{
  return _Edge(hypotf(x, y) - 0.8f, 2.0f / _BIG);
}

// Eight teeth around a hub with a hole.
float _Gear(float x, float y, int)
{
  const float r = hypotf(x, y), a = atan2f(y, x);
  const float tooth = 0.5f + 0.5f * cosf(8.0f * a);
  const float outer = 0.62f + 0.22f * fminf(1.0f, fmaxf(0.0f, (tooth - 0.35f) * 3.0f));
  return fminf(_Edge(r - outer, 2.0f / _BIG), _Edge(0.16f - r, 2.0f / _BIG));
}

// A ring with the control points of the type: a polygon for linear, a ring
// with handles for Bezier, points outside for B-spline, on it for cardinal.
float _SplineCircle(float x, float y, int kind)
{
  const float pixel = 2.0f / _SMALL, r = hypotf(x, y);
  float ink = _Edge(fabsf(r - 0.62f) - 0.06f, pixel);
  const int points = kind == 0 ? 6 : 4;
  const float radius = kind == 2 ? 0.86f : 0.62f;
  for (int i = 0; i < points; i++) {
    const float a = 6.2831853f * (float)i / (float)points + 0.785398f;
    const float px = radius * cosf(a), py = radius * sinf(a);
    ink = fmaxf(ink, _Edge(hypotf(x - px, y - py) - 0.11f, pixel));
    if (kind == 1) {
      // The handle through the point, tangent to the ring.
      const float tx = -sinf(a), ty = cosf(a);
      const float along = (x - px) * tx + (y - py) * ty;
      const float across = (x - px) * cosf(a) + (y - py) * sinf(a);
      if (fabsf(along) < 0.3f)
        ink = fmaxf(ink, _Edge(fabsf(across) - 0.03f, pixel));
    }
  }
  return ink;
}

void _Paint(uint8_t *pixels, int size, _Shape shape, int kind, const uint8_t colour[3],
            float light)
{
  for (int row = 0; row < size; row++)
    for (int column = 0; column < size; column++) {
      const float x = ((float)column + 0.5f) / (float)size * 2.0f - 1.0f;
      const float y = 1.0f - ((float)row + 0.5f) / (float)size * 2.0f;
      const float ink = shape(x, y, kind);
      uint8_t *p = pixels + 4 * ((size_t)row * (size_t)size + (size_t)column);
      for (int c = 0; c < 3; c++)
        p[c] = (uint8_t)fminf(255.0f, (float)colour[c] * light);
      p[3] = (uint8_t)lroundf(255.0f * ink);
    }
}

void _PaintAll()
{
  static bool painted = false;
  if (painted)
    return;
  painted = true;
  static const uint8_t disc[3] = {70, 200, 150}, gear[3] = {200, 180, 120},
                       curve[3] = {220, 220, 220};
  for (int f = 0; f < 3; f++) {
    _Paint(_DiscRGBA8[f], _BIG, _Disc, 0, disc, _Light[f]);
    _Paint(_GearRGBA8[f], _BIG, _Gear, 0, gear, _Light[f]);
    _Paint(_LinearRGBA8[f], _SMALL, _SplineCircle, 0, curve, _Light[f] * 0.8f);
    _Paint(_BezierRGBA8[f], _SMALL, _SplineCircle, 1, curve, _Light[f] * 0.8f);
    _Paint(_BSplineRGBA8[f], _SMALL, _SplineCircle, 2, curve, _Light[f] * 0.8f);
    _Paint(_CardinalRGBA8[f], _SMALL, _SplineCircle, 3, curve, _Light[f] * 0.8f);
  }
}

} // namespace

const YpCImage *CircleIcons_Disc(int which)
{
  _PaintAll();
  return which == YCF_ICON_ACTIVE  ? &Image_CircleDisc_Active
         : which == YCF_ICON_ARMED ? &Image_CircleDisc_Armed
                                   : &Image_CircleDisc;
}

void CircleIcons_Make(bool gear)
{
  _PaintAll();
  if (gear)
    Y3dp_PictureImagesMake(_GearImages, 3);
  else
    Y3dp_PictureImagesMake(_SplineTypeImages, 12);
}

void CircleIcons_Release(void)
{
  Y3dp_PictureImagesRelease(_GearImages, 3);
  Y3dp_PictureImagesRelease(_SplineTypeImages, 12);
}
