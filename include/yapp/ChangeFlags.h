/* Which change flags an object, a model or a branch of the scene stands
   for: point set 0x400, spline 0x1800, mesh 0x8000 (0x10000 for a
   transform), face 0x2000, light 0x20, the main window's camera 0x80.
   Plug-ins bind these by name; the branch transform flags and a model's
   flags are declared with the scene library's nodes (y3d/Node.h). */
#ifndef YAPP_CHANGEFLAGS_H
#define YAPP_CHANGEFLAGS_H

#include "ycore/Defs.h"
#include "y3d/Node.h"

Y_BEGIN_DECLS

uint32_t Y3dObject_GetChangeFlagsByClass(Y3dObject *object);
uint32_t Y3dObject_GetTransformChangeFlagsByClass(Y3dObject *object);
uint32_t Y3dModel_GetTransformChangeFlagsByObjects(Y3dModel *model);
uint32_t Y3dNodeHrc_GetChangeFlagsByObjects(Y3dNode *node);

/* The camera of the main 3D window's current view, or null. */
Y3dObject *Y3dp_Main3DWindowCamera(void);

Y_END_DECLS

#endif
