// The case-folding table shared by the case-insensitive comparisons and searches.
#ifndef YCORE_STRCASETABLE_H
#define YCORE_STRCASETABLE_H

#include <stdint.h>

// 256 bytes: 'a'..'z' map to 'A'..'Z', every other byte to itself; filled on first use.
const uint8_t *_YStr_UpperCaseTable();

#endif
