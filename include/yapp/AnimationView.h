/* The animation-curve view's exported pictures: the header's interpolation
   toggles and key buttons, each in its plain, active and armed look, RGBA8
   built-in images. */
#ifndef YAPP_ANIMATIONVIEW_H
#define YAPP_ANIMATIONVIEW_H

#include <stdint.h>

#include "ycore/Defs.h"
#include "yimage/Convert.h"

Y_BEGIN_DECLS

/* 128 x 87 plain, 128 x 102 active, 128 x 94 armed. */
extern const YpCImage Image_AnimInterpLinear, Image_AnimInterpLinear_Active,
    Image_AnimInterpLinear_Armed;
extern const YpCImage Image_AnimInterpBezier, Image_AnimInterpBezier_Active,
    Image_AnimInterpBezier_Armed;
/* 104 x 64 each. */
extern const YpCImage Image_KeyTranslation, Image_KeyTranslation_Active,
    Image_KeyTranslation_Armed;
extern const YpCImage Image_KeyRotation, Image_KeyRotation_Active, Image_KeyRotation_Armed;
/* 88 x 64 each. */
extern const YpCImage Image_KeyModelVisible, Image_KeyModelVisible_Active,
    Image_KeyModelVisible_Armed;
/* 104 x 64 each. */
extern const YpCImage Image_KeyObjectVisible, Image_KeyObjectVisible_Active,
    Image_KeyObjectVisible_Armed;

extern const uint8_t Image_AnimInterpLinearRGBA8[], Image_AnimInterpLinear_ActiveRGBA8[],
    Image_AnimInterpLinear_ArmedRGBA8[];
extern const uint8_t Image_AnimInterpBezierRGBA8[], Image_AnimInterpBezier_ActiveRGBA8[],
    Image_AnimInterpBezier_ArmedRGBA8[];
extern const uint8_t Image_KeyTranslationRGBA8[], Image_KeyTranslation_ActiveRGBA8[],
    Image_KeyTranslation_ArmedRGBA8[];
extern const uint8_t Image_KeyRotationRGBA8[], Image_KeyRotation_ActiveRGBA8[],
    Image_KeyRotation_ArmedRGBA8[];
extern const uint8_t Image_KeyModelVisibleRGBA8[], Image_KeyModelVisible_ActiveRGBA8[],
    Image_KeyModelVisible_ArmedRGBA8[];
extern const uint8_t Image_KeyObjectVisibleRGBA8[], Image_KeyObjectVisible_ActiveRGBA8[],
    Image_KeyObjectVisible_ArmedRGBA8[];

/* Brings the animation-stack selector of every window's animation view in
   line with the scene's stacks; with rebuild the menus also grow, sort and
   show one entry per stack (after start-up, a scene read, a stack added or
   deleted). */
void Y3dWindows_AnimationStackSelectorUpdate(uint8_t rebuild);

Y_END_DECLS

#endif
