/* Chroma keying: an alpha matte from a key colour, written into an RGBA8
   buffer of the destination (normally the source itself). */
#ifndef YIMAGE_CHROMAKEY_H
#define YIMAGE_CHROMAKEY_H

#include "ycore/Color.h"
#include "yimage/Image.h"

Y_BEGIN_DECLS

/* Progress of the window forms: the fraction of rows done, and -1 once at
   the end. */
typedef void (*YpChromaKeyProgressFunc)(void *userData, float fraction);

/* Both operations key the source's RGBA8 (else RGBX8) buffer into the
   destination's RGBA8 buffer: a buffer other than the source's own takes the
   source's colour first (and its alpha, or 255 from RGBX8); the destination
   keeps no RGBX8 buffer. A key channel holds 0 to 65535; 8-bit pixels are
   compared with its high byte. Both return 1 when the source had a format
   they serve (also when the destination's buffer cannot be had and nothing
   is written), else 0. */

/* Hue key. With a threshold above 0: alpha 0 where the pixel's value is not
   above the threshold, else 255 less the hue distance (0 to 0.5) x 255.999,
   written where that is at least the tolerance x 255.999. With a threshold of
   0 or less: alpha 0 where the pixel equals the key, 255 elsewhere. */
unsigned char YpImage_ChromaKey(YpImage *source, YpImage *destination, const YcRGBAiColor *key,
                                float threshold, float tolerance);

/* Distance key in RGB bytes. An RGBAu16 source is keyed exactly into the
   destination's existing RGBAu16 buffer (alpha 0 or 65535), whatever the
   radii. Otherwise with r0 of 0 or less: exact key. With r0 above 0: alpha 0
   within r0 x 256 of the key, else 255; per pixel for a window radius n of 0
   or less, else over the 2n x 2n block from (x - n, y - n) for the pixels at
   least n from every edge (the others keep their alpha), by the block's mean
   distance (r1 of 0 or less) or, with r1 above 0, by the distance of its mean
   colour, rising by 3.6 per unit from r0 x 256 to 255 (at r1 x 256). */
unsigned char YpImage_ChromaKeyRGBDist(YpImage *source, YpImage *destination,
                                       const YcRGBAiColor *key, int n,
                                       YpChromaKeyProgressFunc progress, void *userData, float r0,
                                       float r1);

Y_END_DECLS

#endif
