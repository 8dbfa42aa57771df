// The time panel's pictures, painted at compile time: the seven transport
// buttons in their normal, active and armed looks (32 x 24 RGBA symbols on
// a clear ground) and the time code's seven-segment digits, colon and blank
// (opaque, so that a digit can be copied over the one it replaces).
#include "TimePanelPrivate.h"

#include "../shell/PaintedPictures.h"

namespace {

constexpr int _W = 32, _H = 24;

// The symbols, by button: true where the ink goes.
constexpr bool _JumpToStart(float x, float y)
{
  return _Box(x, y, 8, 6, 10.5f, 18) || _Triangle(x, y, 23, 6, 23, 18, 11.5f, 12);
}
constexpr bool _PlayBackward(float x, float y)
{
  return _Triangle(x, y, 21, 5, 21, 19, 10, 12);
}
constexpr bool _Stop(float x, float y)
{
  return _Box(x, y, 10.5f, 6.5f, 21.5f, 17.5f);
}
constexpr bool _PlayForward(float x, float y)
{
  return _Triangle(x, y, 11, 5, 11, 19, 22, 12);
}
// A ring open at the top right with its arrow head.
constexpr bool _Loop(float x, float y)
{
  const bool gap = x > 16 && y < 12 && x - 16 > 12 - y - 3;
  return (_Ring(x, y, 16, 12, 7, 2.2f) && !gap) || _Triangle(x, y, 17, 2.5f, 17, 9.5f, 22, 6);
}
// Two heads facing apart on one line.
constexpr bool _PingPong(float x, float y)
{
  return _Triangle(x, y, 13, 6, 13, 18, 6, 12) || _Triangle(x, y, 19, 6, 19, 18, 26, 12) ||
         _Box(x, y, 12, 11, 20, 13);
}
constexpr bool _JumpToEnd(float x, float y)
{
  return _Box(x, y, 21.5f, 6, 24, 18) || _Triangle(x, y, 9, 6, 9, 18, 20.5f, 12);
}

template <typename F> constexpr auto _Button(F symbol, _Pixel ink)
{
  return _Paint<_W, _H>([symbol, ink](float x, float y) { return symbol(x, y) ? ink : _Clear; });
}

constexpr _Pixel _Normal = _Ink(45, 45, 50), _Active = _Ink(255, 255, 255),
                 _Armed = _Ink(250, 150, 30);

#define _LOOKS(symbol) \
  _Button(symbol, _Normal), _Button(symbol, _Active), _Button(symbol, _Armed)
constexpr std::array<uint8_t, _W * _H * 4> _Transport[7][3] = {
    {_LOOKS(_JumpToStart)}, {_LOOKS(_PlayBackward)}, {_LOOKS(_Stop)},      {_LOOKS(_PlayForward)},
    {_LOOKS(_Loop)},        {_LOOKS(_PingPong)},     {_LOOKS(_JumpToEnd)}};
#undef _LOOKS

// The time code: lit segments on a dark ground, unlit ones faintly.
constexpr int _DigitW = 16, _DigitH = 24, _ColonW = 8;
constexpr _Pixel _Ground = _Ink(22, 30, 24), _Lit = _Ink(120, 240, 130),
                 _Unlit = _Ink(36, 52, 40);

// Segments a to g as boxes (x0, y0, x1, y1).
constexpr float _Segments[7][4] = {{4, 2, 12, 4},   {12, 4, 14, 11}, {12, 13, 14, 20},
                                   {4, 20, 12, 22}, {2, 13, 4, 20},  {2, 4, 4, 11},
                                   {4, 11, 12, 13}};
// The lit segments of each digit, bit 0 for a.
constexpr uint8_t _DigitSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66,
                                        0x6d, 0x7d, 0x07, 0x7f, 0x6f};

constexpr auto _Digit(int digit)
{
  return _Paint<_DigitW, _DigitH>([digit](float x, float y) {
    for (int s = 0; s < 7; s++) {
      const float *b = _Segments[s];
      if (x > b[0] && x < b[2] && y > b[1] && y < b[3])
        return _DigitSegments[digit] >> s & 1 ? _Lit : _Unlit;
    }
    return _Ground;
  });
}

constexpr std::array<uint8_t, _DigitW * _DigitH * 4> _Digits[10] = {
    _Digit(0), _Digit(1), _Digit(2), _Digit(3), _Digit(4),
    _Digit(5), _Digit(6), _Digit(7), _Digit(8), _Digit(9)};
constexpr auto _Colon = _Paint<_ColonW, _DigitH>([](float x, float y) {
  return _Box(x, y, 3, 7, 5, 9) || _Box(x, y, 3, 15, 5, 17) ? _Lit : _Ground;
});
constexpr auto _Blank = _Paint<8, 8>([](float, float) { return _Ground; });

template <size_t N> constexpr YpCImage _Picture(const std::array<uint8_t, N> &pixels, int w, int h)
{
  return {w, h, 4, 3, pixels.data()};
}

#define _LOOKS(b) \
  _Picture(_Transport[b][0], _W, _H), _Picture(_Transport[b][1], _W, _H), \
      _Picture(_Transport[b][2], _W, _H)
#define _DIGIT(d) _Picture(_Digits[d], _DigitW, _DigitH)

} // namespace

const YpCImage YtTimePanel_TransportPictures[7][3] = {{_LOOKS(0)}, {_LOOKS(1)}, {_LOOKS(2)},
                                                      {_LOOKS(3)}, {_LOOKS(4)}, {_LOOKS(5)},
                                                      {_LOOKS(6)}};
const YpCImage YtTimeCode_DigitPictures[10] = {_DIGIT(0), _DIGIT(1), _DIGIT(2), _DIGIT(3),
                                               _DIGIT(4), _DIGIT(5), _DIGIT(6), _DIGIT(7),
                                               _DIGIT(8), _DIGIT(9)};
const YpCImage YtTimeCode_ColonPicture = _Picture(_Colon, _ColonW, _DigitH);
const YpCImage YtTimeCode_BlankPicture = _Picture(_Blank, 8, 8);
