// What the transform panel's two files share: its list icons and the
// object list's item rebuild.
#ifndef APP_EDIT_TRANSFORMPANELPRIVATE_H
#define APP_EDIT_TRANSFORMPANELPRIVATE_H

#include "yimage/Image.h"
#include "yapp/TransformPanel.h"

// The list icons (22 by 20) of nodes, objects and lights; null until the
// panel is first built and after exit.
extern YpImage *_Image_FSchem_Model, *_Image_FSchem_Object, *_Image_FSchem_Light;

// Rebuilds the list widget's items from the panel's object list, or only
// marks them stale while the list's drawer is closed; keep keeps the old
// selection flags when the length is unchanged.
void _Y3dTransformPanel_UpdateObjectList(Y3dTransformPanel *panel, int keep);
// Empties the panel's object list, releasing its references.
void _Y3dTransformPanel_ObjectsClear(Y3dTransformPanel *panel);
// Appends a reference to the object to the panel's object list.
void _Y3dTransformPanel_ObjectsAdd(Y3dTransformPanel *panel, YObject *object);

// The callbacks of the object-list drawer, the find field and the list.
void _CB_ObjectListOpenClose(XyWidget *widget, void *panel3D, void *callData);
void _CB_Find(XyWidget *field, void *panel3D, void *callData);
void _CB_FoundObjectList(XyWidget *list, void *panel, void *callData);

#endif
