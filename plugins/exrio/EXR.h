// OpenEXR images read into and written from the image record's pixel buffers.
#ifndef PLUGINS_EXRIO_EXR_H
#define PLUGINS_EXRIO_EXR_H

#include "yimage.h"

#include "common/ImageIO.h"

#include <stddef.h>
#include <stdint.h>

#include <vector>

// True when the bytes start with the OpenEXR magic number (4 bytes).
bool ExrIO_Probe(const uint8_t *data, size_t size);

// Reads the first part of an OpenEXR file held in memory, scan lines or
// tiles: R, G, B (and A) load as RGB or RGBA, in FLOAT16 when every channel
// loaded is half, else FLOAT32; a luminance-only file (Y, and A) loads as
// GRAY or GRAYA in FLOAT32. The image is the data window. 0, or -128 not
// OpenEXR, -127 deep or subsampled data or no colour channels, -14
// truncated, -131 corrupt, -25 too large; the image is emptied on failure.
int ExrIO_Read(const uint8_t *data, size_t size, YpImage *image);

// Encodes the image's richest buffer, RGB or RGBA in FLOAT16 or FLOAT32,
// GRAY or GRAYA in FLOAT32, as a ZIP-compressed scan-line file with the
// channels R, G, B (A) or Y (A). 0, -10 no pixels, -127 another format, -60
// out of memory.
int ExrIO_Write(YpImage *image, std::vector<uint8_t> *bytes);
// What the encoder writes, for the module's saves: floats only.
extern const ImageIO_Holds ExrIO_Holds;

#endif
