// What the renderer files share inside the library.
#ifndef YRENDER_RENDERERINTERNAL_H
#define YRENDER_RENDERERINTERNAL_H

#include "yrender/Renderer.h"

/* Frees the point-light list: pointer, count and allocated count cleared. */
void _Y3dRenderer_PointLightsFree(Y3dRenderer *renderer);

#endif
