/* Scratch floats the main program exports: plug-ins convert big-endian
   floats byte by byte through them and their byte pointers. */
#ifndef YCORE_SCRATCHFLOATS_H
#define YCORE_SCRATCHFLOATS_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

extern float _MFloat32;
extern unsigned char *_MFloat32Ptr; /* the 4 bytes of _MFloat32 */
extern double _MFloat64;
extern unsigned char *_MFloat64Ptr; /* the 8 bytes of _MFloat64 */

Y_END_DECLS

#endif
