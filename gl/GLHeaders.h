// The GL headers of the display, with the prototypes of the frame-buffer and
// later entry points that Mesa's libGL exports.
#ifndef YGL_GLHEADERS_H
#define YGL_GLHEADERS_H

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#endif
