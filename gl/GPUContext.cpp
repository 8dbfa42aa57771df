// The GPU context records of the GLX contexts, and the GLSL program each one
// has bound: binding the bound program again makes no GL call.
#include "gl/GLHeaders.h"
#include "gl/XDisplay.h"
#include "xy/App.h"
#include "xy/Widget.h"
#include "ygl/GPUContext.h"

#include <GL/glx.h>
#include <stdlib.h>

void Y3dGPUContext_Init(Y3dGPUContext *context)
{
  context->API = nullptr;
  context->BoundProgram = nullptr;
  context->Flags = 0;
}

// The record owns nothing: its GLX context is destroyed by Y3dGPUContext_Free.
void Y3dGPUContext_FreeContents(Y3dGPUContext *) {}

Y3dGPUContext *Y3dGLContext_New(void)
{
  auto *context = (Y3dGPUContext *)malloc(sizeof(Y3dGPUContext));
  if (!context)
    return nullptr;
  Y3dGPUContext_Init(context);
  context->GLXContext = nullptr;
  context->API = YpAPI_OpenGL;
  return context;
}

void Y3dGPUContext_Free(Y3dGPUContext *context)
{
  if (!context)
    return;
  Display *x = YglX_Display();
  if (context->API == YpAPI_OpenGL && context->GLXContext && x) {
    // Through the remembered pair, which must not keep the context's
    // address for a later one.
    Y3dGL_ReleaseCurrent();
    glXDestroyContext(x, (GLXContext)context->GLXContext);
  }
  Y3dGPUContext_FreeContents(context);
  free(context);
}

void Y3dGL_ContextBindShader(Y3dGPUContext *context, Y3dGLSLProgram *program)
{
  if (!context || context->BoundProgram == program)
    return;
  glUseProgram(program ? program->Program : 0);
  context->BoundProgram = program;
}
