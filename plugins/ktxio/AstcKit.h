// A thin adapter on the system's ASTC codec library: the block footprints it
// knows, and decoding a whole image into RGBA8 rows.
#ifndef KTXIO_ASTCKIT_H
#define KTXIO_ASTCKIT_H

#include <stddef.h>
#include <stdint.h>

// True for the 2D ASTC block footprints (4x4 to 12x12).
bool _AstcKit_Footprint(int32_t blockWidth, int32_t blockHeight);

// Decodes width x height texels of blocks in raster order into RGBA8 texels
// at output + stride x y + 4 x x. Refuses, writing nothing, an unknown
// footprint, an empty image, a byte count other than 16 per block, a stride
// below 4 x width, an output block larger than stride x height or too small
// for the texels; refuses at the first block that does not decode, leaving
// the blocks before it written. A block of HDR values, which only an HDR
// decoder can decode, is refused likewise and sets hdr when it is given.
bool _AstcKit_DecompressToImage(const uint8_t *data, size_t size, int32_t width, int32_t height,
                                int32_t blockWidth, int32_t blockHeight, uint8_t *output,
                                size_t outputSize, size_t stride, bool *hdr = nullptr);

#endif
