/* The transform operators: the undoable scaling, rotation and translation of
   models and of tagged points, the interaction object through which a
   caller names the current operator, the axis rule of the 3D windows and the
   status text of a running transform (app/edit/). */
#ifndef YAPP_TRANSFORM_H
#define YAPP_TRANSFORM_H

#include "ycore/Defs.h"
#include "ycore/Object.h"
#include "ycore/Undo.h"
#include "y3d/Matrix.h"

Y_BEGIN_DECLS

typedef struct Y3dModel Y3dModel;
typedef struct Y3dNode Y3dNode;
typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dGridSettings Y3dGridSettings;
typedef struct Y3dShapeSnapshot Y3dShapeSnapshot;
typedef struct Y3dTransformPanel Y3dTransformPanel;
typedef struct YObjectAndComponentsSet YObjectAndComponentsSet;

/* What a transform acts on. */
enum {
  Y3DTRANSFORM_MODEL = 1,
  Y3DTRANSFORM_SELECTED_POINTS = 2,
  Y3DTRANSFORM_CENTER = 3,
  Y3DTRANSFORM_TEXTURE = 4,
  Y3DTRANSFORM_ANIMATION_CURVE = 5
};
/* How the mouse maps to axes. */
enum { Y3DTRANSFORM_VIEW = 1, Y3DTRANSFORM_LOCAL = 2, Y3DTRANSFORM_GLOBAL = 3 };
/* Value codes of the panel's rows (the fields: 1, 2, 4; 16, 32, 64;
   256, 512, 1024). */
enum {
  Y3DTRANSFORM_SCALING_ROW = 7,
  Y3DTRANSFORM_ROTATION_ROW = 112,
  Y3DTRANSFORM_TRANSLATION_ROW = 1792
};
/* Scene callback reasons of the node operators. */
enum { Y3DTRANSFORM_REASON_ROTATE_SCALE = 4, Y3DTRANSFORM_REASON_TRANSLATE = 6 };

/* A manipulator record: the picked handle part, a counted reference to the
   manipulated node, and the state of a handle's drag. */
typedef struct Y3dManipulator {
  int32_t Part;                   /* rotation: 0 X ring, 1 Y ring, 2 Z ring, 7 free rotation;
                                     translation: 0 to 2 the axes, 4 to 6 the planes, 7 the
                                     centre */
  Y3dNode *Node;                  /* one reference, or null */
  Y3dMatrix Matrix;               /* manipulator space to normalised screen space */
  float Grab[3];                  /* unit vector from the centre to the grabbed point */
  float PlaneDistance;            /* 1 while dragging: the tangent plane is Grab·X = 1 */
  float Tangent[3];               /* unit direction along the ring at the grabbed point */
} Y3dManipulator;
/* The rotate manipulator; the 3D view points an interaction object at it
   while one of its handles is active. The translate manipulator is a
   record of the same kind that the 3D view does not use. */
extern Y3dManipulator Y3dp_RotateManipulator;
extern Y3dManipulator Y3dp_TranslateManipulator;
void Y3dManipulator_FreeContents(Y3dManipulator *manipulator);

/* The interaction object: which operator a gesture is building. */
typedef struct Y3dInteraction {
  YObject Header;
  Y3dManipulator *Manipulator;    /* the active manipulator, or null */
  YOperator *Operation;           /* one reference, or null */
  uint8_t NewOperation;           /* set: the next call starts a new operator */
} Y3dInteraction;
extern YClass Y3dInteraction_class;

extern Y3dInteraction **Y3dp_InteractionObjects;  /* one reference each */
extern int64_t Y3dp_InteractionObjects_Count, Y3dp_InteractionObjects_CountAllocated;
extern Y3dInteraction *Y3dp_InteractionObject3D;   /* one reference */
/* The interaction object of a running point move (one reference), or null. */
extern Y3dInteraction *_CurrentInteractionObject;
/* The shape snapshots collected for a points transform that no operator has
   taken yet; the next points operator takes them over, the button release
   frees what nobody took. */
extern Y3dShapeSnapshot **Y3dp_ShapeSnapshots;
extern int64_t Y3dp_ShapeSnapshots_Count;

/* The registered operator classes, null before start-up and after exit, and
   the reset operator's class, used without registration. */
extern YOperatorClass *_OperatorScaleNodes_class, *_OperatorScalePoints_class,
    *_OperatorRotateNodes_class, *_OperatorRotatePoints_class, *_OperatorTranslateNodes_class,
    *_OperatorTranslatePoints_class;
extern YOperatorClass _OperatorTransformNodes_class;

/* A model's rotation and its order, and its whole transform block, laid out
   as the head of its transform set. */
typedef struct Y3dRotationBlock {
  float Rotation[3];
  uint8_t RotationOrder;
} Y3dRotationBlock;
typedef struct Y3dTransformBlock {
  float Translation[3];
  float Scaling[3];
  float Rotation[3];
  uint8_t RotationOrder;
} Y3dTransformBlock;

/* Saved models, one reference to the model each. */
typedef struct Y3dScaleNodesEntry {
  Y3dModel *Model;
  float Scaling[3];
} Y3dScaleNodesEntry;
typedef struct Y3dRotateNodesEntry {
  Y3dModel *Model;
  Y3dMatrix Matrix;               /* identity rotated by the saved angles in their order */
  Y3dRotationBlock Rotation;
  int32_t ManipulatorAxis;        /* the rotate manipulator's part, or -1 */
} Y3dRotateNodesEntry;
enum { Y3DTRANSLATE_PLAIN = 0, Y3DTRANSLATE_JOINT = 1, Y3DTRANSLATE_EFFECTOR = 2 };
typedef struct Y3dTranslateNodesEntry {
  Y3dModel *Model;
  int32_t Kind;
  float Translation[3];
  Y3dMatrix JointOrientation;     /* joints: the parent's joint orientation */
  float WorldPosition[3];         /* joints: the translation column of the world matrix */
  Y3dRotationBlock *Ancestors;    /* effectors: from the parent upward; owned */
  int64_t Ancestors_Count;
} Y3dTranslateNodesEntry;
typedef struct Y3dTransformNodesEntry {
  Y3dModel *Model;
  Y3dTransformBlock Before, After;
} Y3dTransformNodesEntry;

/* The operator instances, after the operator header. */
typedef struct Y3dScaleNodesOperator {
  YOperator Operator;
  float Scale[3];
  int32_t Axes;
  Y3dScaleNodesEntry **Models;
  int64_t Models_Count;
  uint8_t IsRelative;             /* 1: values relative to the saved state */
} Y3dScaleNodesOperator;
typedef struct Y3dScalePointsOperator {
  YOperator Operator;
  Y3dShapeSnapshot **Snapshots;
  int64_t Snapshots_Count;
  float Scale[3];
  int32_t Axes;
} Y3dScalePointsOperator;
typedef struct Y3dRotateNodesOperator {
  YOperator Operator;
  Y3dEulerRotation Euler;
  Y3dRotation Rotation;
  int32_t Axes;
  Y3dRotateNodesEntry **Models;
  int64_t Models_Count;
  uint8_t IsRelative;             /* 1: values relative to the saved state */
} Y3dRotateNodesOperator;
typedef struct Y3dRotatePointsOperator {
  YOperator Operator;
  Y3dShapeSnapshot **Snapshots;
  int64_t Snapshots_Count;
  Y3dMatrix Matrix;
} Y3dRotatePointsOperator;
typedef struct Y3dTranslateNodesOperator {
  YOperator Operator;
  float Translation[3];
  float SnapSteps[3];
  int32_t Axes;
  Y3dTranslateNodesEntry **Models;
  int64_t Models_Count;
  uint8_t Snap[3];
  uint8_t IsRelative;             /* 1: values relative to the saved state */
} Y3dTranslateNodesOperator;
typedef struct Y3dTranslatePointsOperator {
  YOperator Operator;
  Y3dShapeSnapshot **Snapshots;
  int64_t Snapshots_Count;
  float Delta[3];
  int32_t Axes;
} Y3dTranslatePointsOperator;
typedef struct Y3dTransformNodesOperator {
  YOperator Operator;
  Y3dTransformNodesEntry **Entries;
  int64_t Entries_Count, Entries_CountAllocated;
} Y3dTransformNodesOperator;

/* Start-up (registers the six classes) and exit of the machinery. */
int Y3dp_TransformsInit(const char *dataDirectory);
void Y3dp_TransformsExit(void);
/* The end of an interactive transform: 2 when a manipulator was dropped. */
uint32_t Y3dp_InteractiveTransformFree(void);

/* The creation functions. Models are pointer lists whose non-model members
   are skipped; the target code is not used. A null operator (nodes) or new
   true (points) starts a new undo step. All return change flags. */
uint32_t Y3dp_ScaleNodes(Y3dInteraction *interaction, YObject **models, int64_t count,
                         int32_t axes, uint8_t relative, int64_t target, YOperator *op, float x,
                         float y, float z);
uint32_t Y3dp_RotateNodes(Y3dInteraction *interaction, YObject **models, int64_t count,
                          const Y3dEulerRotation *euler, const Y3dRotation *rotation,
                          int32_t axes, uint8_t relative, int64_t target, YOperator *op);
uint32_t Y3dp_TranslateNodes(Y3dInteraction *interaction, YObject **models, int64_t count,
                             int32_t axes, uint8_t relative, int64_t target,
                             const Y3dGridSettings *grid, float x, float y, float z,
                             YOperator *op);
uint32_t Y3dp_ScalePoints(Y3dInteraction *interaction, Y3dShapeSnapshot **snapshots,
                          int64_t count, const float *scale, int32_t axes, uint8_t isNew);
uint32_t Y3dp_RotatePoints(Y3dInteraction *interaction, const float *matrix, uint8_t isNew);
uint32_t Y3dp_TranslatePoints(Y3dInteraction *interaction, const float *delta, int32_t axes,
                              uint8_t isNew);
void Y3dp_TransformPointsSetMatrices(void);

/* The reset operator's Func (mode 1 applies, 2 undoes). */
uint32_t _TransformModels_Func(YOps *list, YOperator *op, int mode);

/* The axis bits a drag may use in the window with the buttons held. */
uint16_t Y3dWindow_GetTranslateAxes(Y3dWindow *window, const Y3dTransformPanel *panel,
                                    int32_t axes, uint32_t buttons);
/* Shows the status text of the transform the panel has enabled. */
void Y3dTransformPanel_SetTransformingMessage(const Y3dTransformPanel *panel);
/* The display name of a target ("" for an unknown one). */
const char *Y3dTransform_TargetName(int32_t target);
/* Prints an objects-and-components change set. */
void Y3dObjectsAndComponents_Print(const YObjectAndComponentsSet *set);

Y_END_DECLS

#endif
