// The points a moved point snaps to: gathered when a 3D move starts, looked
// up on every pointer motion.
#ifndef APP_EDIT_POINTSNAP_H
#define APP_EDIT_POINTSNAP_H

#include "yapp/PointMove.h"

// Replaces the snap points by the world positions of the points of the
// scene's visible objects that the window's point snapping asks for
// (selected, unselected or both), one set per visible model showing an
// object; the moved vertex is left out. Without point snapping there are
// none.
void _Y3dp_GatherSnapPoints(Y3dWindow *window);
// Moves p onto the nearest snap point within the squared radius (the
// first found of equally near ones); true when it snapped.
bool _Y3dp_SnapToPoint(float radius2, float p[3]);

#endif
