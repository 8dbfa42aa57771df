// The area-light tools' icon pictures (AreaLightsIcons.cpp), exported: a
// rectangle, an environment sphere and a sun, each in the normal, the
// active and the armed tone.
#pragma once

#include "yimage/Convert.h"

extern "C" {
__attribute__((visibility("default"))) extern const YpCImage Image_ALightRectangle,
    Image_ALightRectangle_Active, Image_ALightRectangle_Armed, Image_ALightSphereEnv,
    Image_ALightSphereEnv_Active, Image_ALightSphereEnv_Armed, Image_ALightSun,
    Image_ALightSun_Active, Image_ALightSun_Armed;
}
