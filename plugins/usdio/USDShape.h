// Time-sampled points of a Mesh prim as a shape animation, for the classes
// "ShapeAnimation" (object component) and "Shape animation" (animation) that
// come from outside and are looked up by name.
#pragma once

#include "USDScene.h"

#include "y3d/Animation.h"
#include "y3d/Component.h"

// What the loader fills in a "ShapeAnimation" component: the class that
// registers it lays its record out so, with a key mesh per sample (one
// reference each) and the samples' times.
struct USDShapeAnimationComponent {
  Y3dObjectComponent Component;
  YObject **KeyMeshes;
  int64_t KeyMeshes_Count, KeyMeshes_CountAllocated;
  double *KeyTimes;              // malloc'ed, KeyMeshes_Count entries
  int64_t KeyTimes_Count;
};

// The key-frame animation "ShapeKeys" of the scene with two keys of the
// channel "T" on the target animation's resource: at the first and at the
// last time.
void _USD_TimeKeysAdd(Y3dScene *scene, Y3dAnimation *target, const YResource *member,
                      double first, double last);

// A new animation of the class named name, appended to the scene's current
// stack, and the "ShapeKeys" that run its resource "T" from first to last.
Y3dAnimation *_USD_TimedAnimationAppend(Y3dScene *scene, Y3dAnimationClass *cls, const char *name,
                                        double first, double last);

// The samples of a "points.timeSamples" property into the mesh's shape
// animation; vertices is the mesh's vertex count when "points" came before
// the samples, else 0. Nothing without the two classes.
void _USD_ShapeAnimationRead(Y3dScene *scene, Y3dMesh *mesh, const YJsNode *samples,
                             int64_t vertices);
