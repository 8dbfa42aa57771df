/* In-place sort with a caller context. */
#ifndef YCORE_SORT_H
#define YCORE_SORT_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* compare(a, b, context) < 0 when a sorts before b. Not stable. */
typedef int (*YSortCompareFunc)(const void *a, const void *b, void *context);

void YQSort_r(void *base, size_t count, size_t size, YSortCompareFunc compare, void *context);

Y_END_DECLS

#endif
