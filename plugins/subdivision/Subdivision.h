// The "Subdivision surface" component: one sits on the base mesh and holds
// the chain of level meshes, one sits on every level mesh and points back at
// the base; each level listens to the level below it through its own port.
#pragma once

#include "ycore/Tool.h"
#include "y3d/Component.h"
#include "y3d/Mesh.h"

#include <stdint.h>

typedef struct SubdivisionComponent {
  Y3dObjectComponent Head;
  Y3dObject *ControlMesh;                 /* the base mesh (counted); the mesh itself on the base */
  int32_t Level;                          /* on the base: levels at least, and the one shown; 1 */
  uint8_t CreasesAtPolyGroupBoundaries;   /* on a level: poly-group borders become creases; 0 */
  uint8_t HardVertexOnHardEdges;          /* on the base: crease vertices stay put; not saved; 0 */
  Y3dMesh **Levels;                       /* on the base: the level meshes, level 1 first; counted */
  int64_t Levels_Count;
  int64_t Levels_CountAllocated;
  uint8_t ShowControlCage;                /* on a level: draw the base's edges over it; 0 */
  YInterface Port;                        /* listens to the mesh below; the low byte of Active
                                             is "ReactToInputChange" */
  float (*UndisplacedPositions)[3];       /* on a level: positions before displacement (owned) */
  int64_t UndisplacedPositions_Count;
  int64_t UndisplacedPositions_CountAllocated;
  int64_t FirstFacePoint;                 /* on a level: index of the first face point; -1 */
} SubdivisionComponent;

/* Fills the mesh N from the mesh P below it (the base or the previous level)
   by one step of subdivision; component is N's subdivision component and
   level N's index counted from 0. */
void _Subdivide(Y3dMesh *P, Y3dMesh *N, SubdivisionComponent *component, int32_t level);
/* Moves N's vertices along their normals by the displacement textures of
   its materials, always from the undisplaced positions; updateFlags gets
   the display updates the move needs. */
void _DisplacementMapping(Y3dMesh *N, SubdivisionComponent *component, uint32_t *updateFlags);

/* The plug-in's icon pictures (SubdivisionIcons.cpp), exported. */
#include "yimage/Convert.h"
extern "C" {
__attribute__((visibility("default"))) extern const YpCImage Image_SubdivisionSurface,
    Image_SubdivisionSurface_Active, Image_SubdivisionSurface_Armed;
}
