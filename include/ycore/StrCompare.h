/* String comparison, case and length. */
#ifndef YCORE_STRCOMPARE_H
#define YCORE_STRCOMPARE_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

int YStr_Equal(const char *a, const char *b);

Y_END_DECLS

#endif
