// The "Offset" component: a spline that runs beside its input spline at a
// set distance, optionally following a surface, rebuilt whenever the input
// or the surface changes. Every name here stays inside the plug-in.
#pragma once

#include "ComponentFrame.h"

#include "y3d/Component.h"
#include "y3d/SnapToSurface.h"
#include "y3d/Spline.h"
#include "yimage/Convert.h"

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

/* The plug-in record and the registered class (null once deactivated). */
extern YcfPlugin _OffsetPlugin;

/* The component of the class, or null for another one. */
OffsetComponent *Offset_Of(Y3dObjectComponent *component);

/* Sorts the deletion list and drops repeated indices (removing CVs and
   remapping indices need an ascending list without repeats). */
void Offset_SortDeleteList(OffsetComponent *component);

/* The dialog folder (reason 2 builds or refreshes it). */
void *_GUI(void *object, void *component, void *dialog, void *folder, int reason);

/* The plug-in's icon pictures (OffsetIcons.cpp), exported. */
extern "C" {
__attribute__((visibility("default"))) extern const YpCImage Image_SplineOffset,
    Image_SplineOffset_Active, Image_SplineOffset_Armed;
}
