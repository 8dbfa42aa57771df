/* The "KTX" image-file module: KTX 1.1 texture files read into images with
   their mip levels as sub-images "MIP1" and on, and RGBA/RGB float and RGBA
   8-bit images written with their levels. Names exported from ktxio.so. */
#ifndef KTXIO_KTX_H
#define KTXIO_KTX_H

#include "ycore/Plugin.h"

Y_BEGIN_DECLS

/* The 12 bytes every KTX 1.1 file starts with. */
extern const uint8_t _FileIdentifier[12];

/* Registers the module; 0, or the reason it could not be registered. */
int Y_PluginInit(YPlugin *plugin);
/* Removes the module; 0: the unload is never refused. */
int Y_PluginExit(int exiting);

Y_END_DECLS

#endif
