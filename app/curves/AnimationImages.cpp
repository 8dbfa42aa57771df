// The animation view's 18 header pictures: the linear and Bezier
// interpolation toggles (128 wide; 87 high plain, 102 active, 94 armed) and
// the key buttons for translation, rotation, the nodes' and the objects'
// visibility (104 x 64, the nodes' visibility 88 x 64), as RGBA8 built-in
// images. The pixels are painted by the build (data/AnimHeaderImages.cpp).
#include "yapp/AnimationView.h"

#include "AnimHeaderPixels.h"

namespace {

constexpr YpCImage _Picture(int32_t width, int32_t height, const uint8_t *pixels)
{
  return {width, height, 4, 3, pixels};
}

} // namespace

#define _SET(name, w0, h0, w1, h1, w2, h2)                                                         \
  extern "C" const YpCImage Image_##name = _Picture(w0, h0, Image_##name##RGBA8);                  \
  extern "C" const YpCImage Image_##name##_Active = _Picture(w1, h1, Image_##name##_ActiveRGBA8);  \
  extern "C" const YpCImage Image_##name##_Armed = _Picture(w2, h2, Image_##name##_ArmedRGBA8)

_SET(AnimInterpLinear, 128, 87, 128, 102, 128, 94);
_SET(AnimInterpBezier, 128, 87, 128, 102, 128, 94);
_SET(KeyTranslation, 104, 64, 104, 64, 104, 64);
_SET(KeyRotation, 104, 64, 104, 64, 104, 64);
_SET(KeyModelVisible, 88, 64, 88, 64, 88, 64);
_SET(KeyObjectVisible, 104, 64, 104, 64, 104, 64);
