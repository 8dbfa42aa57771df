// PNG images read into and written from the image record's pixel buffers.
#ifndef PLUGINS_PNGIO_PNG_H
#define PLUGINS_PNGIO_PNG_H

#include "yimage.h"

#include "common/ImageIO.h"

#include <stddef.h>
#include <stdint.h>

#include <vector>

class ImageIO_Sink;

// True when the bytes start with the PNG signature (8 bytes are enough).
bool PngIO_Probe(const uint8_t *data, size_t size);

// Reads a PNG file held in memory: gray, gray-alpha, RGB and RGBA in 8 or 16
// bits (1, 2 and 4-bit gray widened to 8), palette images as COLORINDEX8
// with the image's palette; a transparent colour becomes an alpha channel.
// The text chunks "Software" and "Comment" before the image data become the
// image's Creator and Comment.
// 0, or -128 not PNG, -14 truncated, -131 corrupt, -25 too large, -60 out of
// memory; the image is emptied on failure.
int PngIO_Read(const uint8_t *data, size_t size, YpImage *image);

// Encodes the image's richest buffer: GRAY, GRAYA, RGB (RGBX8 without its
// fourth byte), RGBA in 8 or 16 bits and COLORINDEX8 with the image's palette
// (1 to 256 colours), with the image's Creator and Comment as the text
// chunks "Software" and "Comment". 0, -10 no pixels, -127 another format, -13 a palette
// that does not cover the indices, -60 out of memory.
int PngIO_Write(YpImage *image, std::vector<uint8_t> *bytes);
// The same into a sink, which a save to a path writes as the bytes come.
int PngIO_WriteTo(YpImage *image, ImageIO_Sink *sink);
// What the encoder writes, for the module's saves.
extern const ImageIO_Holds PngIO_Holds;

#endif
