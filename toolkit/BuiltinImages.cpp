// The built-in pictures. The close boxes are a disc with a cross, made at
// compile time in three states (plain, pointer over, pressed) for the
// window title and for buttons.
#include "BuiltinImages.h"

#include <array>

namespace {

// Supplies constant pictures in two forms: RGBA pixels computed by _MakeClose during compilation,
// and arrows drawn as rows of characters. The exported records at the end only point at this
// static data, so nothing is allocated or freed.
constexpr int _CloseSize = 14;
using _ClosePixels = std::array<uint8_t, _CloseSize * _CloseSize * 4>;

// disc: the disc's colour (0xRRGGBB); cross: the cross's.
constexpr _ClosePixels _MakeClose(uint32_t disc, uint32_t cross, bool button)
{
  _ClosePixels p{};
  // Doubled coordinates keep the centre, 6.5, an integer: x from 0 to 13 gives dx from -13 to 13,
  // always odd.
  const int c2 = _CloseSize - 1; // twice the centre
  for (int y = 0; y < _CloseSize; y++)
    for (int x = 0; x < _CloseSize; x++) {
      int dx = 2 * x - c2, dy = 2 * y - c2;
      int r2 = dx * dx + dy * dy;
      // The button shape is a square that leaves a one-pixel transparent border, x and y from 1 to
      // 12.
      bool inside = button ? (dx < c2 && dx > -c2 && dy < c2 && dy > -c2) : r2 <= c2 * c2;
      // In row 6 (dy = -1), x = 1 gives r2 = 122, above 121, so it is half transparent; x = 2
      // gives 82 and is opaque.
      bool edge = !button && r2 > (c2 - 2) * (c2 - 2);
      int d1 = dx - dy, d2 = dx + dy;
      // Each diagonal is three pixels wide, since |d1| <= 2 means |x - y| <= 1. The next line
      // limits the cross to x and y from 3 to 10.
      bool onCross = (d1 >= -2 && d1 <= 2) || (d2 >= -2 && d2 <= 2);
      bool inCross = onCross && dx > -8 && dx < 8 && dy > -8 && dy < 8;
      uint32_t rgb = inCross ? cross : disc;
      uint8_t *q = &p[(y * _CloseSize + x) * 4];
      q[0] = (uint8_t)(rgb >> 16);
      q[1] = (uint8_t)(rgb >> 8);
      q[2] = (uint8_t)rgb;
      // Outside is tested first, because edge is also true beyond the disc.
      q[3] = !inside ? 0 : edge ? 128 : 255;
    }
  return p;
}

// Both colours are equal, so the cross does not show in the plain state.
constexpr _ClosePixels _Close = _MakeClose(0x8C8C8C, 0x8C8C8C, false);
constexpr _ClosePixels _CloseActive = _MakeClose(0xE05A50, 0x5A1410, false);
constexpr _ClosePixels _CloseArmed = _MakeClose(0xA03830, 0x280806, false);
constexpr _ClosePixels _CloseButton = _MakeClose(0x707070, 0xE0E0E0, true);
constexpr _ClosePixels _CloseButtonActive = _MakeClose(0x8C8C8C, 0xFFFFFF, true);
constexpr _ClosePixels _CloseButtonArmed = _MakeClose(0x505050, 0xC0C0C0, true);

// Nine rows of nine characters, matching the 9 by 9 size given in the picture record; the two must
// change together.
const char *const _ArrowDownRows[] = {
  "#########",
  "+#######+",
  " ####### ",
  " +#####+ ",
  "  #####  ",
  "  +###+  ",
  "   ###   ",
  "   +#+   ",
  "    #    ",
};

const char *const _ArrowLeftRows[] = {
  "       +#",
  "      ###",
  "    +####",
  "   ######",
  " +#######",
  "   ######",
  "    +####",
  "      ###",
  "       +#",
};

const char *const _ArrowRightRows[] = {
  "#+       ",
  "###      ",
  "####+    ",
  "######   ",
  "#######+ ",
  "######   ",
  "####+    ",
  "###      ",
  "#+       ",
};

} // namespace

const _XyRGBAPicture _XyCloseImage = {_CloseSize, _CloseSize, _Close.data()};
const _XyRGBAPicture _XyCloseActiveImage = {_CloseSize, _CloseSize, _CloseActive.data()};
const _XyRGBAPicture _XyCloseArmedImage = {_CloseSize, _CloseSize, _CloseArmed.data()};
const _XyRGBAPicture _XyCloseButtonImage = {_CloseSize, _CloseSize, _CloseButton.data()};
const _XyRGBAPicture _XyCloseButtonActiveImage = {_CloseSize, _CloseSize,
                                                  _CloseButtonActive.data()};
const _XyRGBAPicture _XyCloseButtonArmedImage = {_CloseSize, _CloseSize, _CloseButtonArmed.data()};

const _XyIndexPicture _XyArrowDownPicture = {"ArrowDown", 9, 9, _ArrowDownRows};
const _XyIndexPicture _XyArrowLeftPicture = {"ArrowLeft", 9, 9, _ArrowLeftRows};
const _XyIndexPicture _XyArrowRightPicture = {"ArrowRight", 9, 9, _ArrowRightRows};
