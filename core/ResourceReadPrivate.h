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
/* Nested lists (colours in colours) are read and stepped over to this depth. */
constexpr int kMaxDepth = 8;

/* The bytes of an entry's tag, count and name at p; its tag and count are
   returned, and its name when names are stored. */
int64_t _EntryHead(const YResContext *context, const uint8_t *end, const uint8_t *p, uint32_t *tag,
                   int64_t *n, const char **name);
/* The bytes a stored value of the tag with n elements occupies at p, checked
   against end: -14 when it runs past end, -15 for a type that cannot be
   stepped over or colours nested deeper than kMaxDepth. */
int64_t _SkipValue(const YResContext *context, const uint8_t *end, const uint8_t *p, uint32_t tag,
                   int64_t n, int depth);
/* Prints a skipped value after the message that announced it. */
void _PrintSkipped(const uint8_t *p, uint32_t tag, int64_t n);

/* Reads the headerless form into the list. */
int64_t _ReadHeaderless(YResContext *context, const uint8_t *image, int64_t size,
                        const YResourceList *list, void *base);

} // namespace yres

#endif
