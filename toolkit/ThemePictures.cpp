// The toolkit's built-in theme pictures, painted at compile time: the
// tinted-arrow source, the panel icons, the three pieces of the horizontal
// thermometer and the scroll-bar grooves.
#include <array>

#include "xy/ImageDraw.h"

namespace {

struct _Pixel {
  uint8_t R = 0, G = 0, B = 0, A = 0;
};
constexpr _Pixel _Clear{};
constexpr _Pixel _Ink(uint8_t r, uint8_t g, uint8_t b)
{
  return {r, g, b, 255};
}

// The pixels of a W x H picture of C channels from paint(x, y).
template <int W, int H, int C = 4, typename F> constexpr auto _Paint(F paint)
{
  std::array<uint8_t, W * H * C> out{};
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      _Pixel p = paint(x, y);
      uint8_t *q = &out[(size_t)((y * W + x) * C)];
      q[0] = p.R, q[1] = p.G, q[2] = p.B;
      if (C == 4)
        q[3] = p.A;
    }
  return out;
}

constexpr int _Abs(int v)
{
  return v < 0 ? -v : v;
}

// Inside a circle of radius r (in half pixels) around the middle of a
// 16 x 16 picture.
constexpr bool _InCircle(int x, int y, int r2)
{
  int dx = 2 * x - 15, dy = 2 * y - 15;
  return dx * dx + dy * dy <= r2;
}

// A right-pointing white triangle: the tint multiplies it.
constexpr auto _ArrowRight = _Paint<16, 16>([](int x, int y) {
  return x >= 4 && x <= 11 && _Abs(2 * y - 15) <= 2 * (12 - x) - 1 ? _Ink(255, 255, 255) : _Clear;
});

// A dialog window: a frame, a blue title bar and a grey body.
constexpr auto _DialogBox = _Paint<32, 32>([](int x, int y) {
  if (x < 2 || x > 29 || y < 3 || y > 28)
    return _Clear;
  if (x == 2 || x == 29 || y == 3 || y == 28)
    return _Ink(60, 60, 60);
  return y < 9 ? _Ink(50, 90, 170) : _Ink(225, 225, 225);
});

// A funnel.
constexpr auto _Filter = _Paint<16, 16>([](int x, int y) {
  bool cone = y >= 2 && y <= 8 && _Abs(2 * x - 15) <= 15 - 2 * (y - 2);
  bool stem = y > 8 && y <= 13 && x >= 7 && x <= 8;
  return cone || stem ? _Ink(70, 70, 70) : _Clear;
});

template <bool Active> constexpr auto _StopPicture()
{
  return _Paint<16, 16>([](int x, int y) {
    if (!_InCircle(x, y, 196))
      return _Clear;
    if (y >= 7 && y <= 8 && x >= 4 && x <= 11)
      return _Ink(255, 255, 255);
    return Active ? _Ink(240, 60, 50) : _Ink(190, 40, 35);
  });
}

template <bool Active> constexpr auto _FindPicture()
{
  return _Paint<16, 16>([](int x, int y) {
    int dx = 2 * x - 12, dy = 2 * y - 12;
    int d = dx * dx + dy * dy;
    bool ring = d <= 100 && d >= 49, handle = x >= 9 && y >= 9 && _Abs(x - y) <= 1 && x <= 14;
    return ring || handle ? (Active ? _Ink(40, 100, 220) : _Ink(60, 60, 60)) : _Clear;
  });
}

template <bool Active> constexpr auto _ReplacePicture()
{
  return _Paint<16, 16>([](int x, int y) {
    bool back = x >= 1 && x <= 9 && y >= 1 && y <= 9 && (x == 1 || x == 9 || y == 1 || y == 9);
    bool front = x >= 6 && x <= 14 && y >= 6 && y <= 14;
    if (front)
      return Active ? _Ink(40, 100, 220) : _Ink(90, 90, 90);
    return back ? _Ink(60, 60, 60) : _Clear;
  });
}

constexpr auto _Delete = _Paint<16, 16>([](int x, int y) {
  bool cross = x >= 2 && x <= 13 && (_Abs(x - y) <= 1 || _Abs(x + y - 15) <= 1);
  return cross ? _Ink(200, 40, 35) : _Clear;
});

template <bool Plus, bool Active> constexpr auto _SignPicture()
{
  return _Paint<16, 16>([](int x, int y) {
    bool bar = y >= 7 && y <= 8 && x >= 3 && x <= 12;
    bool upright = Plus && x >= 7 && x <= 8 && y >= 3 && y <= 12;
    return bar || upright ? (Active ? _Ink(40, 100, 220) : _Ink(60, 60, 60)) : _Clear;
  });
}

// The thermometer: a glossy green bar lit from above, its ends rounded off
// by alpha.
constexpr _Pixel _Thermo(int y)
{
  int light = y < 12 ? 255 - 4 * y : 207 - 3 * (y - 12);
  return _Ink((uint8_t)(light / 4), (uint8_t)light, (uint8_t)(light / 3));
}
// An end of the bar: its outer column `rim` is half covered, and clear near
// the top and bottom.
constexpr auto _ProgressEnd(int rim)
{
  return _Paint<5, 32>([rim](int x, int y) {
    _Pixel p = _Thermo(y);
    int edge = _Abs(2 * y - 31);
    p.A = (uint8_t)(x == rim && edge > 25 ? 0 : x == rim ? 160 : 255);
    return p;
  });
}
constexpr auto _ProgressLeft = _ProgressEnd(0);
constexpr auto _ProgressMiddle = _Paint<42, 32>([](int, int y) { return _Thermo(y); });
constexpr auto _ProgressRight = _ProgressEnd(4);

// The grey levels across a scroll-bar groove.
constexpr uint8_t _Groove[17] = {0x93, 0xA7, 0xB8, 0xC6, 0xD4, 0xDF, 0xE9, 0xF1, 0xF8,
                                 0xFB, 0xFD, 0xFF, 0xFC, 0xF9, 0xF3, 0xEB, 0x8F};
constexpr auto _GrooveH = _Paint<16, 17, 3>([](int, int y) {
  return _Ink(_Groove[y], _Groove[y], _Groove[y]);
});
constexpr auto _GrooveV = _Paint<17, 16, 3>([](int x, int) {
  return _Ink(_Groove[x], _Groove[x], _Groove[x]);
});

constexpr auto _StopA = _StopPicture<false>(), _StopB = _StopPicture<true>();
constexpr auto _FindA = _FindPicture<false>(), _FindB = _FindPicture<true>();
constexpr auto _ReplaceA = _ReplacePicture<false>(), _ReplaceB = _ReplacePicture<true>();
constexpr auto _PlusA = _SignPicture<true, false>(), _PlusB = _SignPicture<true, true>();
constexpr auto _MinusA = _SignPicture<false, false>(), _MinusB = _SignPicture<false, true>();

} // namespace

const YpCImage Image_XyArrowRight = {16, 16, 4, 3, _ArrowRight.data()};
const YpCImage Image_XyDialogBox = {32, 32, 4, 3, _DialogBox.data()};
const YpCImage Image_XyFilter = {16, 16, 4, 3, _Filter.data()};
const YpCImage Image_XyStop = {16, 16, 4, 3, _StopA.data()};
const YpCImage Image_XyStopActive = {16, 16, 4, 3, _StopB.data()};
const YpCImage Image_XyFind = {16, 16, 4, 3, _FindA.data()};
const YpCImage Image_XyFindActive = {16, 16, 4, 3, _FindB.data()};
const YpCImage Image_XyReplace = {16, 16, 4, 3, _ReplaceA.data()};
const YpCImage Image_XyReplaceActive = {16, 16, 4, 3, _ReplaceB.data()};
const YpCImage Image_XyDelete = {16, 16, 4, 3, _Delete.data()};
const YpCImage Image_XyPlus = {16, 16, 4, 3, _PlusA.data()};
const YpCImage Image_XyPlusActive = {16, 16, 4, 3, _PlusB.data()};
const YpCImage Image_XyMinus = {16, 16, 4, 3, _MinusA.data()};
const YpCImage Image_XyMinusActive = {16, 16, 4, 3, _MinusB.data()};
const YpCImage Image_XyProgressBarHLeft = {5, 32, 4, 3, _ProgressLeft.data()};
const YpCImage Image_XyProgressBarHMiddle = {42, 32, 4, 3, _ProgressMiddle.data()};
const YpCImage Image_XyProgressBarHRight = {5, 32, 4, 3, _ProgressRight.data()};
const YpCImage Image_XyScrollbarGrooveHMiddle = {16, 17, 3, 3, _GrooveH.data()};
const YpCImage Image_XyScrollbarGrooveVMiddle = {17, 16, 3, 3, _GrooveV.data()};
