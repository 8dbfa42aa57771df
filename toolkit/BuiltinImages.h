// The toolkit's built-in pictures: the window close boxes as 8-bit RGBA
// pixels and the arrows as colour-index rows ('#' ink, '+' half ink).
#ifndef XY_TOOLKIT_BUILTINIMAGES_H
#define XY_TOOLKIT_BUILTINIMAGES_H

#include <stdint.h>

struct _XyRGBAPicture {
  int32_t Width, Height;
  const uint8_t *Pixels;
};

struct _XyIndexPicture {
  const char *Name;
  int32_t Width, Height;
  const char *const *Rows;
};

extern const _XyRGBAPicture _XyCloseImage, _XyCloseActiveImage, _XyCloseArmedImage,
    _XyCloseButtonImage, _XyCloseButtonActiveImage, _XyCloseButtonArmedImage;
extern const _XyIndexPicture _XyArrowDownPicture, _XyArrowLeftPicture, _XyArrowRightPicture;

#endif
