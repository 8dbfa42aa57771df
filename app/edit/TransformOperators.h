// What the transform operators' files share: the class descriptions that
// start-up registers, the steps every creation function takes with a new
// operator, the axes a drag may use, and the matrix products of points
// they move.
#ifndef APP_EDIT_TRANSFORMOPERATORS_H
#define APP_EDIT_TRANSFORMOPERATORS_H

#include "yapp/Transform.h"

typedef struct Y3dObject Y3dObject;
typedef struct Y3dScene Y3dScene;

// A class description: name, instance size and the Init, Free and Func
// slots (no Copy slot).
YOperatorClass _TransformOperator_Description(const char *name, int64_t size,
                                              YClassInitFunc init, YClassFreeFunc free,
                                              YOperatorApplyFunc func);

// The descriptions of the six registered classes, in the order start-up
// registers them.
extern const YOperatorClass _ScaleNodes_Description, _ScalePoints_Description,
    _RotateNodes_Description, _RotatePoints_Description, _TranslateNodes_Description,
    _TranslatePoints_Description;

// Makes op the interaction object's operation (one reference; nothing
// changes when it already is).
void _Interaction_SetOperation(Y3dInteraction *interaction, YOperator *op);
// A new operator's undo step: appended to the application undo stack with
// no name and made the interaction object's operation when there is one.
void _TransformOperator_Append(Y3dInteraction *interaction, YOperator *op);

// Replaces the pending shape snapshots by those of the scene's tagged
// points; their count.
int64_t _Y3dp_CollectTransformPoints(Y3dScene *scene);
// Gives the snapshot the world matrix of the model that selects the
// geometry, when one does.
void _Y3dp_SnapshotUseSelectingModel(Y3dShapeSnapshot *s, Y3dObject *geometry);

// The axes of the mask whose mouse button is held in the pointer state: X
// with the left, Y with the middle, Z with the right button.
int32_t _Y3dp_HeldAxes(int32_t mask, uint32_t buttons);
// The class of the window's current view; the Perspective view's for a
// window of no application class or without a view.
const YClass *_Y3dp_ViewClass(Y3dWindow *window);

// out := the 3x3 part of the column-major m times v; out must not be v.
inline void _Matrix_Mult3x3(const float *m, const float v[3], float out[3])
{
  for (int r = 0; r < 3; r++)
    out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2];
}

// out := m · (p, 1) without perspective: rotation, scale and translation of
// the column-major m; out must not be p.
inline void _Matrix_MultPoint(const float *m, const float p[3], float out[3])
{
  for (int r = 0; r < 3; r++)
    out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

#endif
