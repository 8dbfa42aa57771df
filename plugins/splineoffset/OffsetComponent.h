// The "Offset" component's record and the widget record of its folder in
// the object dialog, as the plug-in lays them out. Every name here stays
// inside the plug-in.
#pragma once

#include "xy/Widget.h"
#include "y3d/Component.h"
#include "y3d/SnapToSurface.h"
#include "yapp/WidgetCombos.h"

#include <stdint.h>

/* Normal sources of the path frames. */
enum { OFFSET_NORMAL_AUTO = 0, OFFSET_NORMAL_FROM_SPLINE = 1, OFFSET_NORMAL_FIXED = 2 };

typedef struct OffsetComponent {
  Y3dObjectComponent Head;
  Y3dObject *InputGeometry;       /* the path spline; one reference */
  float Offset;                   /* sideways distance; 0.1 */
  float Angle;                    /* stored and edited only; 0 */
  float DistanceFromSurface;      /* lift along the surface normal; 0 */
  Y3dSnapToSurface Snap;          /* the surface to follow */
  int32_t AlongSurfaceIterations; /* stored only; 1 */
  uint8_t Linearize;              /* work on the linear tessellation; 1 */
  float Normal[3];                /* the fixed path normal; (0, 0, 1) */
  uint8_t NormalSource;           /* OFFSET_NORMAL_*; 0 */
  YInterface Port;                /* on the input's and the surface's OUTPUTS lists */
  int64_t *DeleteCVs_Indices;     /* CVs of the undeleted result to delete; owned */
  int64_t DeleteCVs_Count;
  uint8_t DeleteCVs;              /* delete the listed CVs on every update; 0 */
} OffsetComponent;

/* The folder's widgets, one heap block the dialog frees. */
typedef struct OffsetWidgets {
  XyWidget *Offset, *Angle, *Linearize, *FollowSurface, *Distance, *SnapDistance, *DeleteCVs;
  XyWidget *Fixed, *FromSpline, *Auto;    /* the normal sources */
  XyWidget *AxisContainer;                /* managed for the fixed normal */
  Y3dpAxisSelector Axis;
  XyWidget *InputShow, *InputPick, *SurfaceShow, *SurfacePick, *Get, *ShowCVs;
} OffsetWidgets;
