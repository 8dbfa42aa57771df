// The X visual an OpenGL context is made for, chosen by glXChooseVisual
// on the toolkit's screen.
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>

#include "ycore/Log.h"
#include "xy/GL.h"
#include "../Private.h"

// Chooses a visual for a GLX attribute list, wraps it with its own colormap, and creates and
// destroys contexts for it. The visual comes first, since both context functions reach the X
// display through it. A missing display, no matching visual or a failed allocation gives null.
XyVisual *XyGL_VisualNew(XyDisplay *display, int32_t, int *attributes)
{
  if (!display || !display->XDisplay)
    return nullptr;
  Display *x = display->XDisplay;
  XVisualInfo *info = glXChooseVisual(x, Xy_ScreenNumber, attributes);
  if (!info)
    return nullptr;
  auto *visual = (XyVisual *)YObject_New(&XyVisual_class);
  // The malloc'ed copy outlives the Xlib block, which is freed on both paths. A null copy covers
  // both failed allocations.
  auto *copy = visual ? (XVisualInfo *)malloc(sizeof(XVisualInfo)) : nullptr;
  if (!copy) {
    if (visual)
      _Y_Delete(&visual->Header);
    XFree(info);
    return nullptr;
  }
  *copy = *info;
  XFree(info);
  if (copy->c_class == TrueColor) {
    visual->Kind = XYVISUAL_TRUECOLOR | XYVISUAL_OPENGL;
  } else if (copy->c_class == PseudoColor) {
    visual->Kind = XYVISUAL_PSEUDOCOLOR | XYVISUAL_OPENGL;
  } else {
    printf("%s() %s:%d  %sIMPLEMENT ME%s  %d\n", "XyGL_VisualNew", "GLVisual", __LINE__,
           YCodeYellow, YCodeNormal, copy->c_class);
    fflush(stdout);
    visual->Kind |= XYVISUAL_OPENGL;
  }
  visual->Display = display;
  visual->VisualInfo = copy;
  visual->Depth = copy->depth;
  // A window using this visual needs a colormap of the same visual, which the screen's default may
  // not be.
  visual->Colormap =
      XCreateColormap(x, RootWindow(x, Xy_ScreenNumber), copy->visual, AllocNone);
  return visual;
}

void *XyGL_ContextNew(XyVisual *visual, uint8_t direct)
{
  if (!visual || !visual->Display || !visual->Display->XDisplay || !visual->VisualInfo)
    return nullptr;
  // The null share list gives the context its own textures and display lists.
  return glXCreateContext(visual->Display->XDisplay, (XVisualInfo *)visual->VisualInfo, nullptr,
                          direct ? True : False);
}

void XyGL_ContextFree(XyVisual *visual, void *context)
{
  if (visual && visual->Display && visual->Display->XDisplay && context)
    glXDestroyContext(visual->Display->XDisplay, (GLXContext)context);
}
