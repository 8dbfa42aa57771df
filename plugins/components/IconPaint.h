// What the component plug-ins' icon sources share: the pixel array of one
// icon, the clamped writing of a pixel's colour, and the block that defines
// and exports the three tones of an icon set (normal 1.0, active 1.25 and
// armed 0.75) painted when the plug-in is compiled.
#pragma once

#include "ComponentFrame.h"

#include <array>
#include <stddef.h>
#include <stdint.h>

/* One icon's pixels, YCF_ICON_SIZE square, red, green, blue and alpha. */
using YcfIconPixels = std::array<uint8_t, (size_t)YCF_ICON_SIZE * YCF_ICON_SIZE * 4>;

/* The first byte of the pixel at column x of row y. */
constexpr uint8_t *Ycf_IconPixel(YcfIconPixels &pixels, int x, int y)
{
  return &pixels[(size_t)(y * YCF_ICON_SIZE + x) * 4];
}

/* A channel's value clamped to 0..255 and cut to a byte. */
constexpr uint8_t Ycf_IconChannel(float v)
{
  return (uint8_t)(v > 255.0f ? 255.0f : v < 0.0f ? 0.0f : v);
}

/* Writes the colour (r, g, b) times scale, each channel clamped, and an
   opaque alpha to the pixel at out. */
constexpr void Ycf_IconPut(uint8_t *out, float r, float g, float b, float scale)
{
  out[0] = Ycf_IconChannel(r * scale), out[1] = Ycf_IconChannel(g * scale),
  out[2] = Ycf_IconChannel(b * scale), out[3] = 255;
}

/* Defines the icon set NAME from paint(tone), a constexpr function giving
   YcfIconPixels: the pixel arrays Image_NAMERGBA8, Image_NAME_ActiveRGBA8
   and Image_NAME_ArmedRGBA8 and their descriptors Image_NAME,
   Image_NAME_Active and Image_NAME_Armed, all exported with C names. */
#define YCF_ICON_SET(NAME, paint)                                                              \
  extern "C" {                                                                                 \
  __attribute__((visibility("default"))) extern const YcfIconPixels Image_##NAME##RGBA8,      \
      Image_##NAME##_ActiveRGBA8, Image_##NAME##_ArmedRGBA8;                                   \
  __attribute__((visibility("default"))) extern const YpCImage Image_##NAME,                  \
      Image_##NAME##_Active, Image_##NAME##_Armed;                                             \
  constinit const YcfIconPixels Image_##NAME##RGBA8 = paint(1.0f);                             \
  constinit const YcfIconPixels Image_##NAME##_ActiveRGBA8 = paint(1.25f);                     \
  constinit const YcfIconPixels Image_##NAME##_ArmedRGBA8 = paint(0.75f);                      \
  constinit const YpCImage Image_##NAME = {YCF_ICON_SIZE, YCF_ICON_SIZE, 4, 3,                 \
                                           Image_##NAME##RGBA8.data()};                        \
  constinit const YpCImage Image_##NAME##_Active = {YCF_ICON_SIZE, YCF_ICON_SIZE, 4, 3,        \
                                                    Image_##NAME##_ActiveRGBA8.data()};        \
  constinit const YpCImage Image_##NAME##_Armed = {YCF_ICON_SIZE, YCF_ICON_SIZE, 4, 3,         \
                                                   Image_##NAME##_ArmedRGBA8.data()};          \
  }
