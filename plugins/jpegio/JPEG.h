// JPEG images read into and written from the image record's pixel buffers.
#ifndef PLUGINS_JPEGIO_JPEG_H
#define PLUGINS_JPEGIO_JPEG_H

#include "yimage.h"

#include "common/ImageIO.h"

#include <stddef.h>
#include <stdint.h>

#include <vector>

// True when the bytes start with a JPEG start-of-image and a marker.
bool JpegIO_Probe(const uint8_t *data, size_t size);

// Reads a JPEG file held in memory into GRAY8 (gray files) or RGB8 with
// three channels (colour files). 0, or -128 not JPEG, -127 CMYK and other
// colour spaces, -14 truncated or missing compressed data (also a size its
// data cannot hold), -131 corrupt, -25 too large; the image is
// emptied on failure.
int JpegIO_Read(const uint8_t *data, size_t size, YpImage *image);

// Encodes the image's richest buffer, GRAY8 or RGB8 (RGBX8; the alpha of
// GRAYA8 and RGBA8 is dropped), at the image's Quality (1 to 100). 0, -10 no
// pixels, -127 another format, -60 out of memory.
int JpegIO_Write(YpImage *image, std::vector<uint8_t> *bytes);
// What the encoder writes, for the module's saves: no alpha.
extern const ImageIO_Holds JpegIO_Holds;

#endif
