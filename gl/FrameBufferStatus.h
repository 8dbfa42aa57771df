// The texts of the frame-buffer completeness report, for its tests.
#ifndef YGL_FRAMEBUFFERSTATUS_H
#define YGL_FRAMEBUFFERSTATUS_H

#include <stdint.h>

// The report's text of a status (null for a status the table does not
// name) and its log level: 8 (message) for a complete one, else 2 (warning).
const char *_YpGL_FramebufferStatusText(uint32_t status, int *level);

#endif
