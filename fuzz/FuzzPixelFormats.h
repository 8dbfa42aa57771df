// The pixel formats image files deliver to the image library and the tools,
// for fuzz targets that pick one by a byte, and the check of their results.
#pragma once

#include "yimage.h"

#include <stddef.h>

inline constexpr YpPixelFormat FuzzPixelFormats[] = {
    {YpPIXEL_GRAY, 1, YRESTYPE_UINT8},        {YpPIXEL_GRAY, 1, YRESTYPE_INT16},
    {YpPIXEL_GRAY, 1, YRESTYPE_UINT16},       {YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32},
    {YpPIXEL_GRAYA, 2, YRESTYPE_UINT8},       {YpPIXEL_GRAYA, 2, YRESTYPE_UINT16},
    {YpPIXEL_GRAYA, 2, YRESTYPE_FLOAT32},     {YpPIXEL_COLORINDEX, 1, YRESTYPE_UINT8},
    {YpPIXEL_COLORINDEX, 1, YRESTYPE_UINT16}, {YpPIXEL_RG, 2, YRESTYPE_UINT8},
    {YpPIXEL_RG, 2, YRESTYPE_INT16},          {YpPIXEL_RG, 2, YRESTYPE_FLOAT32},
    {YpPIXEL_RGB, 3, YRESTYPE_UINT8},         {YpPIXEL_RGB, 4, YRESTYPE_UINT8},
    {YpPIXEL_RGB, 3, YRESTYPE_UINT16},        {YpPIXEL_RGB, 3, YRESTYPE_FLOAT32},
    {YpPIXEL_RGBA, 4, YRESTYPE_UINT8},        {YpPIXEL_RGBA, 4, YRESTYPE_UINT16},
    {YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32},      {YpPIXEL_RGB, 3, YRESTYPE_FLOAT16},
    {YpPIXEL_RGBA, 4, YRESTYPE_FLOAT16},
};
inline constexpr size_t FuzzPixelFormats_Count = sizeof FuzzPixelFormats / sizeof FuzzPixelFormats[0];

// Whether every buffer of the image that has pixels holds whole rows of its
// width.
inline bool FuzzImage_HasWholeRows(const YpImage *image)
{
  for (int64_t i = 0; i < image->PixelBuffers_Count; i++) {
    const YpPixelBuffer *b = image->PixelBuffers[i];
    if (image->Width > 0 && image->Height > 0 && b->Data && b->BytesPerRow < image->Width * b->BytesPerPixel)
      return false;
  }
  return true;
}
