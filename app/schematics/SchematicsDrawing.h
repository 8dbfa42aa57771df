// What the schematics view's drawing, picking and class share: the link
// drawers, the walk over the shown nodes and the expand buttons.
#ifndef APP_SCHEMATICS_SCHEMATICSDRAWING_H
#define APP_SCHEMATICS_SCHEMATICSDRAWING_H

#include "SchematicsInternal.h"

#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"

typedef struct Y3dSpline Y3dSpline;

namespace y3d_schematics {

// A link drawer: (child item, child's record, parent's record, link index,
// raised), in the child's translated frame.
typedef void (*_LinkDrawFunc)(const YObject *item, const Y3dSchemObject *child,
                              const Y3dSchemObject *parent, int64_t linkIndex, uint8_t raised);
// The drawer of the link style, chosen at the start of each draw and pick.
extern _LinkDrawFunc _DrawLink;
void _SetLinkDrawer(void);
void _DrawLinkShortest(const YObject *item, const Y3dSchemObject *child,
                       const Y3dSchemObject *parent, int64_t linkIndex, uint8_t raised);
void _DrawLinkPerpendicular(const YObject *item, const Y3dSchemObject *child,
                            const Y3dSchemObject *parent, int64_t linkIndex, uint8_t raised);
void _DrawLinkCurved(const YObject *item, const Y3dSchemObject *child,
                     const Y3dSchemObject *parent, int64_t linkIndex, uint8_t raised);
// The cached curve of the child's link at the index, made when missing;
// null when it cannot be made.
Y3dSpline *_LinkCurve(Y3dSchemObject *child, const Y3dSchemObject *parent, int64_t linkIndex);

// Draws count points, each x, y, z at the start of stride floats, as
// primitives of the mode from a client array (_Y3dGL_PositionArray): the
// pick pass draws the same frames and links, and nothing drawn in
// selection mode may go between glBegin and glEnd.
void _DrawPoints(unsigned int mode, const float *points, int64_t count, int stride = 3);
// An icon geometry (meshes only) under the current matrices.
void _DrawGeometry(Y3dGPUContext *gpu, YObject *geometry);
// The icon size on screen of a view-projection matrix in the window.
float _IconSize(const float *viewProjection, const Y3dWindow *window);

// The node after node in the depth-first walk of root's tree that skips
// the subtrees of collapsed nodes; null after the last.
Y3dNode *_NextShownNode(Y3dNode *node, Y3dNode *root);
// Clears Drawn of the objects (and their poly groups) of every expanded
// model of the scene.
void _ClearDrawnFlags(Y3dScene *scene);
// The node as a model, or null.
Y3dModel *_SchemModel(Y3dNode *node);
// The place of model in the object's holding-model list, -1 when absent.
int64_t _HolderIndex(const Y3dObject *object, const Y3dModel *model);

// The expand buttons: whether all four geometries exist, and the one of an
// item (minus when expanded, plus when collapsed; highlighted when the
// record says so).
bool _ButtonGeometriesExist(void);
YObject *_ButtonGeometry(const Y3dSchemObject *record);

} // namespace y3d_schematics

#endif
