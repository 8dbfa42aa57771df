/* The seven built-in GL renderers ("Wireframe" .. "Shaded solid") over their
   common superclass, their registration with the shared frame buffers, the
   GL lights made from a renderer's lights and the extras drawn after the
   scene. */
#ifndef YGL_GLRENDERERS_H
#define YGL_GLRENDERERS_H

#include "ycore/Defs.h"
#include "yrender/Renderer.h"
#include "ygl/Window.h"

Y_BEGIN_DECLS

typedef struct Y3dDrawContext Y3dDrawContext;

/* The superclass of the GL renderers and of GPU renderer plug-ins. */
extern Y3dRendererClass Y3dGPURenderer_class;

/* The registered classes, in registration order. */
extern Y3dRendererClass *Y3dWireframeRenderer_class;
extern Y3dRendererClass *Y3dWireAndZRenderer_class;
extern Y3dRendererClass *Y3dHiddenLineRenderer_class;
extern Y3dRendererClass *Y3dColorWireRenderer_class;
extern Y3dRendererClass *Y3dShadedWireRenderer_class;
extern Y3dRendererClass *Y3dSolidRenderer_class;
extern Y3dRendererClass *Y3dShadedSolidRenderer_class;

void Y3dGL_GLRenderersRegister(void);
void Y3dGL_GLRenderersUnregister(void);

int Y3dGL_Update(Y3dRenderer *before, Y3dRenderer *renderer);
int32_t Y3dRenderer_GLDefineLights(Y3dRenderer *renderer);
/* GL light 0 alone on, as the GL renderers define their first light, with
   the ambient weight given; the others off, all off for a null light. The
   position is taken through the current model-view matrix. */
void Y3dPointLight_GLDefineOnly(const Y3dPointLight *light, float ambient);
void Y3dGL_MainShadowMapInit(Y3dScene *scene, Y3dWindow *window, Y3dRenderer *renderer,
                             void *light);
void Y3dWindow_DrawExtras(Y3dWindow *window, Y3dRenderer *renderer, Y3dDrawContext *context,
                          Y3dScene *scene);

Y_END_DECLS

#endif
