/* Services of the 3D windows that the shell calls: the grid colours derived
   from the views' background and the reset of the pointer work modes. */
#ifndef YAPP_WINDOWSERVICES_H
#define YAPP_WINDOWSERVICES_H

#include "ycore/Color.h"
#include "ycore/Defs.h"

Y_BEGIN_DECLS

void Y3dp_UpdateGridColors(const YcRGBAiColor *background);
void Y3dp_ResetWorkModes(void);

Y_END_DECLS

#endif
