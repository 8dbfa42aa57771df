/* Files written under a temporary name beside their target and renamed into
   place once complete. While such a file exists it is noted, so that an
   interrupt (SIGINT), a termination request (SIGTERM) or a hang-up (SIGHUP)
   removes it before the program ends: a save cut short leaves neither a
   partial file nor a stray temporary one, and the earlier file under the target's name stays. */
#ifndef YCORE_TEMPFILE_H
#define YCORE_TEMPFILE_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* Makes a new file from a template whose last six characters are "XXXXXX"
   (replaced with the name chosen, as mkstemp does), open for reading and
   writing and closed on exec, and notes it: the descriptor, or -1 with
   errno set. */
int YTempFile_Create(char *pathTemplate);
/* The noted file was renamed or removed: it is no longer noted. */
void YTempFile_Forget(const char *path);
/* From now on SIGINT, SIGTERM and SIGHUP first remove every noted file,
   then act as they would have (the program ends); a signal the program ignores stays
   ignored. Called once by programs at start-up. */
void YTempFile_RemoveOnSignals(void);

Y_END_DECLS

#endif
