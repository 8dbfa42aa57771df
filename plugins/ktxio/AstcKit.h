// A thin adapter on the system's ASTC codec library: the block footprints it
// knows, and decoding a whole image into RGBA8 rows, or RGBA half-float rows
// for HDR payloads.
#ifndef KTXIO_ASTCKIT_H
#define KTXIO_ASTCKIT_H

#include <stddef.h>
#include <stdint.h>

// True for the 2D ASTC block footprints (4x4 to 12x12).
bool _AstcKit_Footprint(int32_t blockWidth, int32_t blockHeight);

// How the blocks are decoded: LDR into 8-bit texels, LDR sRGB into 8-bit
// sRGB texels, or HDR (LDR blocks among them) into half floats.
enum class _AstcKit_Profile { Ldr, Srgb, Hdr };

// Bytes of a decoded texel: 4, or 8 for the HDR profile.
size_t _AstcKit_TexelBytes(_AstcKit_Profile profile);

// Decodes width x height texels of blocks in raster order into RGBA texels
// (R, G, B, A of 8 bits, or of half floats in the HDR profile) at output +
// stride x y + texel bytes x x. Refuses, writing nothing, an unknown
// footprint, an empty image, a byte count other than 16 per block, a stride
// below a texel row, an output block larger than stride x height or too
// small for the texels; refuses at the first block that does not decode,
// leaving the blocks before it written. In the LDR profiles a block of HDR
// values, which only the HDR profile decodes, is refused likewise and sets
// hdr when it is given.
bool _AstcKit_DecompressToImage(const uint8_t *data, size_t size, int32_t width, int32_t height,
                                int32_t blockWidth, int32_t blockHeight, uint8_t *output,
                                size_t outputSize, size_t stride, bool *hdr = nullptr,
                                _AstcKit_Profile profile = _AstcKit_Profile::Ldr);

#endif
