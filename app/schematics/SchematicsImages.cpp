// The schematics view's nine link-style pictures: straight lines, curves
// and perpendicular segments, each in its plain, active and armed look, as
// 36 x 36 RGBA8 built-in images. The pixels are painted by the build
// (data/LinkStyleImages.cpp).
#include "yapp/Schematics.h"

#include "SchematicsLinkPixels.h"

namespace {

constexpr YpCImage _Picture(const uint8_t *pixels)
{
  return {36, 36, 4, 3, pixels};
}

} // namespace

extern "C" const YpCImage Image_SchemLinkShortest = _Picture(Image_SchemLinkShortestRGBA8);
extern "C" const YpCImage Image_SchemLinkShortest_Active = _Picture(Image_SchemLinkShortest_ActiveRGBA8);
extern "C" const YpCImage Image_SchemLinkShortest_Armed = _Picture(Image_SchemLinkShortest_ArmedRGBA8);
extern "C" const YpCImage Image_SchemLinkCurved = _Picture(Image_SchemLinkCurvedRGBA8);
extern "C" const YpCImage Image_SchemLinkCurved_Active = _Picture(Image_SchemLinkCurved_ActiveRGBA8);
extern "C" const YpCImage Image_SchemLinkCurved_Armed = _Picture(Image_SchemLinkCurved_ArmedRGBA8);
extern "C" const YpCImage Image_SchemLinkPerpendicular = _Picture(Image_SchemLinkPerpendicularRGBA8);
extern "C" const YpCImage Image_SchemLinkPerpendicular_Active = _Picture(Image_SchemLinkPerpendicular_ActiveRGBA8);
extern "C" const YpCImage Image_SchemLinkPerpendicular_Armed = _Picture(Image_SchemLinkPerpendicular_ArmedRGBA8);
