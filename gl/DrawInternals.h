// What the geometry and hierarchy drawers share inside the display: the
// colour slots of the draw context they read, the transparency threshold of
// the passes and the bone outline; the drawers of components, texture
// mappers, splines and faces they call come with their headers.
#ifndef YGL_DRAWINTERNALS_H
#define YGL_DRAWINTERNALS_H

#include "y3d/Face.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "yrender/Rendering.h"
#include "ygl/ComponentDraw.h"
#include "ygl/GPUContext.h"
#include "ygl/SplineFaceDraw.h"

// Colour slots of the draw context (fixed: plug-ins read them).
enum {
  Y3DDC_VERTEX_COLOR = 5,
  Y3DDC_SELECTED_POINT_COLOR = 7,
  Y3DDC_HIGHLIGHTED_POINT_COLOR = 8,
  Y3DDC_WIRE_COLOR = 9,
  Y3DDC_BRANCH_WIRE_COLOR = 10,
  Y3DDC_SEL_GEO_WIRE_COLOR = 11,
  Y3DDC_SELECTED_SEGMENT_COLOR = 12,
  Y3DDC_COMPONENT_SELECTION_COLOR = 13,
  Y3DDC_MARKED_EDGE_COLOR = 14,
  Y3DDC_SELECTED_EDGE_COLOR = 15,
  Y3DDC_HANDLE_MODE1_COLOR = 16,
  Y3DDC_HANDLE_MODE4_COLOR = 17,
  Y3DDC_SELECTED_POLYGON_COLOR = 19,
  Y3DDC_NORMAL_COLOR = 20,
  Y3DDC_TANGENT_COLOR = 21,
  Y3DDC_LOCKED_ITEM_COLOR = 22,
  Y3DDC_MAPPER_COLOR = 23,
  Y3DDC_JOINT_COLOR = 24
};

// A deferred item of the "Last" drawing stage: node, component, and which
// draw slots of the component's class to call (2 the first, 4 the second).
typedef struct Y3dDrawItem {
  Y3dNode *Node;
  Y3dNodeComponent *Component;
  uint8_t Flags;
} Y3dDrawItem;

extern "C" const float Y3d_TransparencyMin;
// The origin marker's points: origin, the three unit points, then per axis
// the four arrowhead points.
extern "C" const float Y3dp_XYZAxis[16][3];
// One axis of those points in the current colour: its shaft (GL_LINES or
// GL_LINE_STRIP) from the origin, then the two strokes of its head.
void _Y3dGL_DrawAxisArrow(int axis, unsigned shaft);

// The draw-mode bits of the display flags; the selection and lock bits lie
// above them.
constexpr uint32_t kDrawModeBits = 0x7fff;

// Whether the object is of the class or one derived from it.
inline bool _Y3dGL_IsA(const void *object, const Y3dObjectClass &cls)
{
  return object && _Y_IsSubClass(((const YObject *)object)->Class, &cls.Core);
}

// Whether a node's selection state is that of a selected branch.
inline bool _Y3dGL_InSelectedBranch(int32_t selection)
{
  return selection == 2 || selection == 4 || selection == 8;
}

// An object's name for diagnostics; "" for none.
inline const char *_Y3dGL_Name(const YObject *object)
{
  return object && object->Name ? object->Name : "";
}

// A point size in pixels: the preference size times the super-sampling
// factor with its lowest bit set, at most 25 (a negative product compares as
// a large unsigned one and becomes 25).
inline int32_t _Y3dGL_PointSize(int32_t size, int32_t ssaaFactor)
{
  const uint32_t s = (uint32_t)(size * ssaaFactor) | 1u;
  return s > 25u ? 25 : (int32_t)s;
}

// The colour pointer of a colour visualisation record of that value type
// (4 values per entry); false for a type it cannot show.
bool _Y3dGL_VisualizationColorPointer(const void *values, uint16_t componentType);

// The six points of a bone from the origin to tip: the ring points u, w,
// -u, -w at half the width, the tip, and the back point.
void _Y3dBone_Points(const float tip[3], float boneWidth, float points[6][3]);

#endif
