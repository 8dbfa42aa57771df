// The pictures of the schematics view: the nine link-style buttons and the
// built-in icon files of splines and lights.
#include "yapp/Schematics.h"

// Placeholder pixels, replaced by the artwork.
const uint8_t Image_SchemLinkShortestRGBA8[36 * 36 * 4] = {};
// A pixel array is 36 * 36 * 4 = 5184 bytes long, the product of the first three numbers in the
// image record that points to it below, so a picture of another size means changing both.
const uint8_t Image_SchemLinkShortest_ActiveRGBA8[36 * 36 * 4] = {};
const uint8_t Image_SchemLinkShortest_ArmedRGBA8[36 * 36 * 4] = {};
const uint8_t Image_SchemLinkCurvedRGBA8[36 * 36 * 4] = {};
const uint8_t Image_SchemLinkCurved_ActiveRGBA8[36 * 36 * 4] = {};
const uint8_t Image_SchemLinkCurved_ArmedRGBA8[36 * 36 * 4] = {};
const uint8_t Image_SchemLinkPerpendicularRGBA8[36 * 36 * 4] = {};
const uint8_t Image_SchemLinkPerpendicular_ActiveRGBA8[36 * 36 * 4] = {};
const uint8_t Image_SchemLinkPerpendicular_ArmedRGBA8[36 * 36 * 4] = {};

// The record keeps the address of its pixels, not a copy, which works because the arrays last as
// long as the program. A const at namespace scope is local to its file in C++ unless an earlier
// declaration says extern, so other files reach these names only through such a declaration.
const YpCImage Image_SchemLinkShortest = {36, 36, 4, 3, Image_SchemLinkShortestRGBA8};
const YpCImage Image_SchemLinkShortest_Active = {36, 36, 4, 3, Image_SchemLinkShortest_ActiveRGBA8};
const YpCImage Image_SchemLinkShortest_Armed = {36, 36, 4, 3, Image_SchemLinkShortest_ArmedRGBA8};
const YpCImage Image_SchemLinkCurved = {36, 36, 4, 3, Image_SchemLinkCurvedRGBA8};
const YpCImage Image_SchemLinkCurved_Active = {36, 36, 4, 3, Image_SchemLinkCurved_ActiveRGBA8};
const YpCImage Image_SchemLinkCurved_Armed = {36, 36, 4, 3, Image_SchemLinkCurved_ArmedRGBA8};
const YpCImage Image_SchemLinkPerpendicular = {36, 36, 4, 3, Image_SchemLinkPerpendicularRGBA8};
const YpCImage Image_SchemLinkPerpendicular_Active = {36, 36, 4, 3, Image_SchemLinkPerpendicular_ActiveRGBA8};
const YpCImage Image_SchemLinkPerpendicular_Armed = {36, 36, 4, 3, Image_SchemLinkPerpendicular_ArmedRGBA8};

// Placeholders, replaced by the files the data generator writes.
const uint8_t Icons_3D_YSchemSpline_ylv[1] = {};
// The size is kept apart from the array because C++ has no arrays of length zero: sizeof would
// give 1 here, while the length is 0.
const int64_t Icons_3D_YSchemSpline_ylv_size = 0;
const uint8_t Icons_3D_YSchemSplineH_ylv[1] = {};
const int64_t Icons_3D_YSchemSplineH_ylv_size = 0;
const uint8_t Icons_3D_YSchemLight_ylv[1] = {};
const int64_t Icons_3D_YSchemLight_ylv_size = 0;
const uint8_t Icons_3D_YSchemLightH_ylv[1] = {};
const int64_t Icons_3D_YSchemLightH_ylv_size = 0;
