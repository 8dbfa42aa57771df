/* Block decoders of the KTX module, exported from ktxio.so: the S3TC
   (DXT1, DXT3, DXT5) decoders into an image's RGBA8 or RGBX8 buffer, the
   trace of a 128-byte texture header, and the ASTC decoder. */
#ifndef KTXIO_DXT_H
#define KTXIO_DXT_H

#include "yimage/Image.h"

Y_BEGIN_DECLS

/* Words of the record _DXT_ReadHeader fills. */
enum { DXT_HEADER_WORDS = 23 };

/* width x height x depth texels from the blocks into the image's RGBA8
   buffer (else its RGBX8 buffer; DXT5: RGBA8 only); texel (x, y) of slice s
   at ((s x height + y) x width + x) x 4. DXT1 is given the address of a
   128-byte header that precedes the blocks, the others the first block. The
   caller supplies every block the sizes call for. 1 after decoding (also for
   a size of 0 or less), 0 for a null source or an image without either
   buffer. */
int _DXT1_Decompress(const uint8_t *header, int32_t width, int32_t height, int32_t depth,
                     YpImage *image);
int _DXT3_Decompress(const uint8_t *blocks, int32_t width, int32_t height, int32_t depth,
                     YpImage *image);
int _DXT5_Decompress(const uint8_t *blocks, int32_t width, int32_t height, int32_t depth,
                     YpImage *image);

/* Prints the header's size words and fills the record; 0. */
int _DXT_ReadHeader(const uint8_t *header, uint32_t record[DXT_HEADER_WORDS]);

/* A whole ASTC image of blockWidth x blockHeight blocks (size bytes) into
   RGBA8 rows of stride bytes at output: 0, or -13 when the sizes do not
   match (nothing written) or at the first block that does not decode (the
   blocks before it written). */
int _ASTC_Decode(int32_t blockWidth, int32_t blockHeight, const uint8_t *blocks, int64_t size,
                 int32_t width, int32_t height, uint8_t *output, int64_t outputSize,
                 int64_t stride);

Y_END_DECLS

/* DXT1 from the first block, for callers that hold no header before it. */
int _DXT1_DecompressBlocks(const uint8_t *blocks, int32_t width, int32_t height, int32_t depth,
                           YpImage *image);

#endif
