// The colour sliders' title pictures: a bevelled frame around 16 steps from
// dark to the full channel (the alpha picture: white over a checker), in the
// theme's background and shadow colours.
#include "xy/ColorPanel.h"

// The frame's symbolic colours.
#define RAMP_FRAME_COLORS ". s backgroundColor", "# s topShadowColor", "% s bottomShadowColor"
// The 16 steps of a one-channel ramp, keys "a" to "p", by a colour macro
// that places the step's byte in its channel.
#define RAMP_STEPS(color)                                                                    \
  color("a", "10"), color("b", "20"), color("c", "30"), color("d", "40"), color("e", "50"),  \
      color("f", "60"), color("g", "70"), color("h", "80"), color("i", "8F"), color("j", "9F"), \
      color("k", "AF"), color("l", "BF"), color("m", "CF"), color("n", "DF"), color("o", "EF"), \
      color("p", "FF")
#define RAMP_RED(key, byte) key " c #" byte "0000"
#define RAMP_GREEN(key, byte) key " c #00" byte "00"
#define RAMP_BLUE(key, byte) key " c #0000" byte
#define RAMP_GREY(key, byte) key " c #" byte byte byte
// The bevel around a 17-pixel row of steps, the background first.
#define RAMP_EDGE_TOP "%%%%%%%%%%%%%%%%%%%"
#define RAMP_EDGE_BOTTOM "%##################"
#define RAMP_ROW "%.abcdefghijklmnop#"
#define RAMP_PIXELS                                                                          \
  RAMP_EDGE_TOP, RAMP_ROW, RAMP_ROW, RAMP_ROW, RAMP_ROW, RAMP_ROW, RAMP_ROW, RAMP_ROW,       \
      RAMP_ROW, RAMP_EDGE_BOTTOM

const char *const RedRamp_pm[] = {"19 10 19 1", RAMP_FRAME_COLORS, RAMP_STEPS(RAMP_RED),
                                  RAMP_PIXELS};
const char *const GreenRamp_pm[] = {"19 10 19 1", RAMP_FRAME_COLORS, RAMP_STEPS(RAMP_GREEN),
                                    RAMP_PIXELS};
const char *const BlueRamp_pm[] = {"19 10 19 1", RAMP_FRAME_COLORS, RAMP_STEPS(RAMP_BLUE),
                                   RAMP_PIXELS};
const char *const IntensityRamp_pm[] = {"19 10 19 1", RAMP_FRAME_COLORS, RAMP_STEPS(RAMP_GREY),
                                        RAMP_PIXELS};

const char *const AlphaRamp_pm[] = {
  "19 10 33 1",
  RAMP_FRAME_COLORS,
  "a c #C4C4C4",
  "b c #C8C8C8",
  "c c #717171",
  "d c #7C7C7C",
  "e c #D4D4D4",
  "f c #D8D8D8",
  "g c #9D9D9D",
  "h c #A8A8A8",
  "i c #E3E3E3",
  "j c #E7E7E7",
  "k c #D3D3D3",
  "l c #F3F3F3",
  "m c #F7F7F7",
  "n c #F4F4F4",
  "o c #FFFFFF",
  "p c #5B5B5B",
  "q c #666666",
  "r c #CCCCCC",
  "s c #D0D0D0",
  "t c #878787",
  "u c #929292",
  "v c #DCDCDC",
  "w c #E0E0E0",
  "x c #B2B2B2",
  "y c #BDBDBD",
  "z c #EBEBEB",
  "A c #EFEFEF",
  "B c #DEDEDE",
  "C c #E9E9E9",
  "D c #FBFBFB",
  RAMP_EDGE_TOP,
  "%.abcdefghijbklmno#",
  "%.abcdefghijbklmno#",
  "%.abcdefghijbklmno#",
  "%.abcdefghijbklmno#",
  "%.pqrstuvwxyzABCDo#",
  "%.pqrstuvwxyzABCDo#",
  "%.pqrstuvwxyzABCDo#",
  "%.pqrstuvwxyzABCDo#",
  RAMP_EDGE_BOTTOM,
};
