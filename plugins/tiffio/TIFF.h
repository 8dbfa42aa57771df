// TIFF images read into and written from the image record's pixel buffers.
#ifndef PLUGINS_TIFFIO_TIFF_H
#define PLUGINS_TIFFIO_TIFF_H

#include "yimage.h"

#include "common/ImageIO.h"

#include <stddef.h>
#include <stdint.h>

#include <vector>

class ImageIO_Sink;

// True when the bytes start with a TIFF or BigTIFF header (4 bytes).
bool TiffIO_Probe(const uint8_t *data, size_t size);

// Reads the first picture of a TIFF file held in memory. Gray and RGB, with
// or without an extra (alpha) sample, in 8 or 16-bit integers or 16 or
// 32-bit floats, stored in strips or tiles, contiguous or by planes, load in
// their own format (GRAY, GRAYA, RGB, RGBA with UINT8, UINT16, FLOAT16,
// FLOAT32; half-float gray as FLOAT32, which gray buffers need); other pictures that libtiff can render (palette, bilevel, CMYK,
// YCbCr, white-is-zero) load as RGBA8. 0, or -128 not TIFF, -127 unsupported,
// -131 corrupt or truncated, -25 too large; the image is emptied on failure.
// The tags Software and ImageDescription become the image's Creator and
// Comment.
int TiffIO_Read(const uint8_t *data, size_t size, YpImage *image);

// Encodes the image's richest buffer: GRAY, GRAYA, RGB (RGBX8 without its
// fourth byte) and RGBA in UINT8, UINT16, FLOAT16 (RGB, RGBA) or FLOAT32, and
// COLORINDEX8 with the image's palette (1 to 256 colours, their alpha left
// out) as a palette picture, in deflate-compressed strips, with the image's
// Creator and Comment as the tags Software and ImageDescription. 0, -10 no pixels, -127 another format, -60 out
// of memory.
int TiffIO_Write(YpImage *image, std::vector<uint8_t> *bytes);
// The same into a sink, which a save to a path writes as the bytes come.
int TiffIO_WriteTo(YpImage *image, ImageIO_Sink *sink);
// What the encoder writes, for the module's saves.
extern const ImageIO_Holds TiffIO_Holds;

#endif
