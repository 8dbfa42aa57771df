// The "Revolve" component: a mesh made by turning a profile spline about
// an axis, rebuilt when the profile or a parameter changes. The record, the
// limits of a build, and the functions the plug-in's files share (hidden).
#pragma once

#include "ComponentFrame.h"

#include "y3d/Component.h"
#include "y3d/Object.h"
#include "yapp/WidgetCombos.h"
#include "yimage/Convert.h"

#include <stdint.h>

typedef struct RevolveComponent {
  Y3dObjectComponent Head;
  Y3dObject *ProfileGeometry;     /* the profile spline; one reference */
  float StartAngle;               /* degrees of the first column; 0 */
  float EndAngle;                 /* degrees of the last column; 360 */
  float SmoothingAngle;           /* the poly group's smoothing angle; 60 */
  float Axis[3];                  /* through the profile's origin; (0, 1, 0) */
  int32_t Sides;                  /* revolution steps; 24 */
  uint8_t Tris;                   /* triangles instead of quads; 0 */
  uint8_t Tangents;               /* geometric tangents along the rotation; 1 */
  uint8_t UVs;                    /* evaluator coordinates U and V; 1 */
  uint8_t UseProfileSegmentVisibility; /* hidden profile segments make no strip; 0 */
  uint8_t FullRevolution;         /* set by each rebuild: the sweep is exactly 360 */
  YInterface InputPort;           /* on the profile's OUTPUTS list */
  float AxisLineStart[3], AxisLineEnd[3]; /* the axis segment, profile coordinates */
  uint8_t AxisLineValid;
} RevolveComponent;

/* The folder's widgets, one heap block the dialog frees. */
typedef struct RevolveWidgets {
  XyWidget *Triangles, *Tangents, *UVs, *Smoothing, *Start, *End, *Sides;
  Y3dpAxisSelector Axis;
} RevolveWidgets;

/* The most vertices, polygons or edges a surface is built with: counts read
   from a file that would make more are refused. */
#define REVOLVE_MAX_ELEMENTS ((int64_t)1 << 24)

/* The plug-in record (its class while active). */
extern YcfPlugin _Revolve;

/* The Update1 slot (RevolveSurface.cpp): the mesh made or rebuilt, or null
   (nothing to do, no usable profile, or counts out of range: the mesh as it
   was). Mode 1 (after a file was read) only links the port again. */
Y3dObject *_Update1(Y3dObject *object, Y3dObjectComponent *component, uint32_t *updateFlags,
                    uint32_t *changeFlags, void *mode);
/* Places the mesh's vertices (build on) and computes the axis segment; the
   vertex index table (the caller frees it), or null with build off or
   without a usable profile. tangentsOut gets three floats per vertex with
   Tangents on (the caller frees them). */
int32_t *_SetVertices(Y3dMesh *mesh, RevolveComponent *c, float **tangentsOut, bool build);
/* The edge display interval of a side count: every interval-th column's
   profile edges are drawn. */
int32_t Revolve_EdgeInterval(int32_t sides);

/* The tool's three icons (RevolveIcons.cpp), exported. */
extern "C" {
__attribute__((visibility("default"))) extern const YpCImage Image_Revolve, Image_Revolve_Active,
    Image_Revolve_Armed;
}
