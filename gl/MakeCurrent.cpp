// The GLX drawable and context made current last, one pair for the whole
// process: every window and the display's own context changes go through
// it, so that making the same pair current again makes no GLX call, and a
// context or drawable that goes away is forgotten before its address or XID
// can come back.
#include "gl/XDisplay.h"
#include "ygl/GPUContext.h"

#include <GL/glx.h>

namespace {

unsigned long _CurrentDrawable = 0;
void *_CurrentContext = nullptr;

} // namespace

int Y3dGL_MakeCurrent(unsigned long drawable, void *glxContext)
{
  if (!drawable || !glxContext)
    return -16;
  // GLX's own current pair is checked too: code outside the windows (a
  // plug-in, a test) may have made another pair current meanwhile.
  if (drawable == _CurrentDrawable && glxContext == _CurrentContext &&
      glXGetCurrentContext() == (GLXContext)glxContext &&
      glXGetCurrentDrawable() == (GLXDrawable)drawable)
    return 0;
  Display *x = YglX_Display();
  if (!x || !glXMakeCurrent(x, (GLXDrawable)drawable, (GLXContext)glxContext)) {
    Y3dGL_ForgetCurrent(0, nullptr);
    return -16;
  }
  _CurrentDrawable = drawable;
  _CurrentContext = glxContext;
  return 0;
}

void Y3dGL_ReleaseCurrent(void)
{
  if (Display *x = YglX_Display())
    glXMakeContextCurrent(x, None, None, nullptr);
  Y3dGL_ForgetCurrent(0, nullptr);
}

void Y3dGL_ForgetCurrent(unsigned long drawable, void *glxContext)
{
  const bool all = !drawable && !glxContext;
  if (all || (drawable && drawable == _CurrentDrawable) ||
      (glxContext && glxContext == _CurrentContext)) {
    _CurrentDrawable = 0;
    _CurrentContext = nullptr;
  }
}

unsigned long Y3dGL_CurrentDrawable(void)
{
  return _CurrentDrawable;
}

void Y3dGL_SwapDrawable(unsigned long drawable)
{
  if (Display *x = YglX_Display())
    glXSwapBuffers(x, (GLXDrawable)drawable);
}
