/* Pieces the binary image readers share: bounded text lengths, the header
   and the reader of the headerless form. Private to the core library. */
#ifndef YCORE_RESOURCEREADPRIVATE_H
#define YCORE_RESOURCEREADPRIVATE_H

#include "ycore/ResourceBinary.h"

#include <stdint.h>

namespace yres {

/* Length of the text at p with its NUL, or -14 when no NUL comes before end. */
int64_t _TextLength(const uint8_t *p, const uint8_t *end);
/* Length in bytes of the 16-bit text at p with its 0x0000, or -14. */
int64_t _Text16Length(const uint8_t *p, const uint8_t *end);
/* Reads the header of an image of size bytes into the context; the header
   length is 0 for the headerless form. -14 when the image is shorter than
   its header says. */
int _Header(YResContext *context, const uint8_t *image, int64_t size, int64_t *headerSize,
            int64_t *dataSize);
/* Reads the headerless form into the list. */
int64_t _ReadHeaderless(YResContext *context, const uint8_t *image, int64_t size,
                        const YResourceList *list, void *base);

} // namespace yres

#endif
