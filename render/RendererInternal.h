// What the renderer files share inside the library.
#ifndef YRENDER_RENDERERINTERNAL_H
#define YRENDER_RENDERERINTERNAL_H

#include "yrender/Renderer.h"

/* Releases the object a field holds (one reference) and clears the field. */
template <typename T> void _Release(T *&field)
{
  if (T *object = field) {
    field = nullptr;
    _Y_Delete((YObject *)object);
  }
}

/* The field holds object (one reference), releasing a different previous one. */
template <typename T> void _Hold(T *&field, T *object)
{
  if (field == object)
    return;
  _Release(field);
  if (object)
    ((YObject *)object)->RefCnt++;
  field = object;
}

/* Frees the point-light list: pointer, count and allocated count cleared. */
void _Y3dRenderer_PointLightsFree(Y3dRenderer *renderer);

#endif
