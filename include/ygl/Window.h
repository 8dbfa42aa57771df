/* The 3D window records as the GL display draws them. The records and the
   window functions the display calls (make-current, swap, tiles, the
   renderer in use, the active camera, waiting for a drawable) belong to the
   window framework (yapp/Window.h); this header adds the display's own
   helpers for windows over an existing drawable. */
#ifndef YGL_WINDOW_H
#define YGL_WINDOW_H

#include "yapp/Window.h"

Y_BEGIN_DECLS

/* A window of class Y3dpWindow over an existing GLX drawable and context
   (the display's tests and off-screen tools); null without memory. */
Y3dpWindow *Y3dpWindow_NewForDrawable(const char *name, Y3dGPUContext *context,
                                      unsigned long drawable, int64_t width, int64_t height);
/* Sets width, height and aspect. */
void Y3dWindow_SetSize(Y3dWindow *window, int64_t width, int64_t height);

Y_END_DECLS

#endif
