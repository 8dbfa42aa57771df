/* The ASCII settings form: one line per resource of a list, "Name<tabs>= value;",
   after a free header text. Used by the preferences, window and plug-in
   settings files. */
#ifndef YCORE_RESOURCEASCII_H
#define YCORE_RESOURCEASCII_H

#include "ycore/Defs.h"
#include "ycore/Resource.h"

Y_BEGIN_DECLS

/* Values of this many characters or more (as written) are not read back. */
#define YRES_ASCII_MAX_VALUE 8192
/* Names of this many characters or more are not read back. */
#define YRES_ASCII_MAX_NAME 256

/* Writes the header and the records before the first one without a name.
   Returns 1 when the file was written completely and closed, 0 otherwise. */
int YRes_SaveASCII(const char *path, const char *header, const YResource *list, const void *base);
/* Reads the values of the named records; unknown names are skipped. Returns 0
   when the file cannot be opened, 1 after it has been read to its end. */
int YRes_ReadASCII(const char *path, const YResource *list, void *base);

Y_END_DECLS

#endif
