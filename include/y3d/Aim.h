/* The aim constraint: turning a model so that one of its axes points at a
   target node, with an up direction and a roll, and the camera control
   built on it: reading a model's aim, orbiting about the target, changing
   the distance, panning (track) and up vectors. Angles are in degrees. */
#ifndef Y3D_AIM_H
#define Y3D_AIM_H

#include "y3d/Node.h"

Y_BEGIN_DECLS

/* Turns model (when given) at position so that aim points at target, with
   up and roll; stores position as its Translation when asked. */
void Y3d_AimConstraintUpdateMatrices(Y3dModel *model, const float position[3],
                                     const float target[3], const float aim[3], const float up[3],
                                     int storeTranslation, float roll);
/* Moves model's target to target and records the aim from position. */
void Y3d_AimConstraintUpdate(Y3dScene *scene, Y3dModel *model, const float position[3],
                             const float target[3], const float up[3], float roll);
/* The first node of the scene whose aim constraint lists node; its
   component into *component. */
Y3dNode *Y3d_AimNodeFind(Y3dScene *scene, Y3dNode *node, Y3dAimConstraintNodeComponent **component);
/* 0 with the target; -27 when the model aims at nothing and the values are
   taken from its view plane through the origin; -10 without a model. */
int Y3dModel_GetAim(Y3dScene *scene, Y3dModel *model, float target[3], float direction[3],
                    float *distance, float up[3], float *roll);
int Y3d_AimConstraintCalcOrbit(Y3dScene *scene, Y3dNode *aimed, Y3dNode *target, float *azimuth,
                               float *elevation);
void Y3dAimConstraint_Orbit(Y3dAimConstraintNodeComponent *component, Y3dNode *aimed,
                            Y3dNode *target, float azimuth, float elevation);
float Y3dAimConstraint_SetDistance(Y3dScene *scene, Y3dAimConstraintNodeComponent *component,
                                   Y3dModel *aimed, Y3dNode *target, float distance);
/* The world-space offset of a pan by (dx, dy) pixels of a view of the given
   angle and size in pixels, at the distance. */
void Y3d_Track(const Y3dMatrix m, float dx, float dy, float offset[3], float distance,
               float viewAngle, float size, float factor);
void Y3d_CalcUpVector(const float from[3], const float to[3], float up[3], float roll);
void Y3dAimConstraint_CalcUpVector(Y3dAimConstraintNodeComponent *component, Y3dNode *aimed,
                                   Y3dNode *target);
void Y3d_CalcOrbit(const float point[3], const float centre[3], float *azimuth, float *elevation,
                   float *horizontal);
void Y3d_Orbit(float eye[3], const float centre[3], float azimuth, float elevation);

Y_END_DECLS

#endif
