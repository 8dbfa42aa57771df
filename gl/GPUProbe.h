// The capability probe's parsing, for the display's own code and its tests.
#ifndef YGL_GPUPROBE_H
#define YGL_GPUPROBE_H

// Whether the blank-separated list names name as a whole word.
bool _YpGL_ExtensionInList(const char *list, const char *name);
// Whether a GL version string says 1.2 or later.
bool _YpGL_VersionIsGL12(const char *version);
// Forgets the probe and the kept extension string, so that the next call
// probes the current context again.
void _YpGL_ExtensionsReset(void);

#endif
