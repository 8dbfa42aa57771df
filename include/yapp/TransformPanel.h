/* The transform panel: the right-hand column of a 3D panel with the value
   fields of the selected model's scaling, rotation and translation, the
   switches of interactive transforms, the target and mode buttons, the reset
   buttons and the object list with its find field (app/edit/). */
#ifndef YAPP_TRANSFORMPANEL_H
#define YAPP_TRANSFORMPANEL_H

#include "ycore/Defs.h"
#include "ycore/Object.h"

Y_BEGIN_DECLS

typedef struct XyWidget XyWidget;
typedef struct XyDrawer XyDrawer;
typedef struct Y3dPanel Y3dPanel;
typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dScene Y3dScene;
typedef struct Y3dAnimStack Y3dAnimStack;
typedef struct Y3dShapeSnapshot Y3dShapeSnapshot;

/* One per 3D panel, zero-filled when made. */
typedef struct Y3dTransformPanel {
  /* The target stack: entry 0 is the user's choice, a 3D view pushes a
     temporary MODEL entry at index 1 and the window's button release pops
     it. */
  int32_t Targets[2];
  int32_t TargetIndex;
  int32_t Mode;                   /* 1 view, 2 local, 3 global */
  uint16_t ScalingAxes, RotationAxes, TranslationAxes;  /* at most one non-zero */
  XyWidget *Values[9];            /* scaling X, Y, Z, rotation X, Y, Z, translation X, Y, Z */
  XyWidget *Toggles[9];           /* the axis toggles, in the same order */
  XyWidget *Find;
  XyWidget *TargetButtons[4];     /* MODEL, SELECTED POINTS, CENTER, TEXTURE */
  XyWidget *ObjectListW;
  XyDrawer *TransformDrawer;
  XyDrawer *ObjectListDrawer;     /* its open flag: the list is visible */
  int32_t TransformingByKey;
  int32_t FieldsEnabled;
  uint32_t ListStale;
  YObject **Objects;              /* selected nodes, then selected objects; one reference each */
  int64_t Objects_Count, Objects_CountAllocated;
} Y3dTransformPanel;

/* The current target: the entry of the target stack at its index. */
static inline int32_t Y3dTransformPanel_CurrentTarget(const Y3dTransformPanel *panel)
{
  return panel->Targets[panel->TargetIndex & 1];
}

/* The transform panel of the 3D panel that holds an application window;
   null for other windows and windows in no panel. */
Y3dTransformPanel *Y3dWindow_TransformPanel(Y3dWindow *window);

void Y3dPanel_TransformPanelOnOff(Y3dPanel *panel, uint8_t on);
/* Refreshes the panel (null: the first 3D panel's) from the selection:
   the masks choose the fields rewritten; target -1 keeps it, -2 refreshes
   the target buttons; flags 1 sensitivity, 2 the object list. */
void Y3dTransformPanel_Update(Y3dTransformPanel *panel, int32_t scaling, int32_t rotation,
                              int32_t translation, int32_t target, int32_t flags);
void Y3dTransformPanel_UpdateScalingUI(Y3dTransformPanel *panel, uint32_t axes, float x, float y,
                                       float z);
void Y3dTransformPanel_UpdateRotationUI(Y3dTransformPanel *panel, uint32_t axes, float x,
                                        float y, float z);
void Y3dTransformPanel_UpdateTranslationUI(Y3dTransformPanel *panel, uint32_t axes, float x,
                                           float y, float z);
void Y3dTransformPanel_Free(Y3dTransformPanel *panel);
void Y3dp_TransformPanelExit(void);
/* The transform panel of the application's first 3D panel, or null. */
Y3dTransformPanel *Y3dp_FirstTransformPanel(void);

/* Typed values and the reset buttons. The value code (or which: 1 scaling,
   2 rotation, 4 translation, 7 all) is the callbacks' client data. */
void _CB_TransformScaleWidgetActivate(XyWidget *widget, void *code, void *callData);
void _TransformScaleValueChanged(Y3dTransformPanel *panel, Y3dScene *scene, int32_t code,
                                 float value);
int64_t _KeyframeAnimationsGetPoints(Y3dAnimStack *stack, Y3dShapeSnapshot ***snapshots);
void _CB_ResetTransforms(XyWidget *widget, void *which, void *callData);

Y_END_DECLS

#endif
