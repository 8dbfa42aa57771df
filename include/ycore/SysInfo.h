/* Processor count and clock, user name, identifier labels and the
   constant definitions of a packed string table. */
#ifndef YCORE_SYSINFO_H
#define YCORE_SYSINFO_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* Processors the process may run on (its affinity mask), filled by
   Y_GetCPUInfo; at least 1 after a call. */
extern int32_t Y_NumOfCPUs;

/* kind gets 0, megahertz the clock (0 when unknown), cpus the count of
   processors the process may run on; each output may be null. Returns 0. */
int Y_GetCPUInfo(int32_t *kind, double *megahertz, int64_t *cpus);
/* Copies $USER into buf (at most size - 1 characters); buf is left as it
   is when USER is not set. Returns buf. */
char *Y_GetUserName(char *buf, int64_t size);
/* Copies text into buf with blanks and apostrophes made '_'. Returns buf. */
char *YStr_Labelify(const char *text, char *buf);
/* One "#define <prefix><string>\t...(<tableName>+<offset>)" line per string
   of a packed table (NUL-separated, ending with an empty string), in a new
   buffer that the caller frees; length (may be null) gets its length. */
char *YStr_FlyWeightTable(const char *strings, const char *prefix, const char *tableName,
                          int64_t *length);

Y_END_DECLS

#endif
