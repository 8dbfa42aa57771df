/* The application's selection mode: 0 replaces the selection, 1 (Shift
   held) adds to it. */
#ifndef YAPP_SELECTIONMODE_H
#define YAPP_SELECTIONMODE_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

extern int32_t Y3dp_SelectionMode;
void Y3dp_SetSelectionMode(int32_t mode);

Y_END_DECLS

#endif
