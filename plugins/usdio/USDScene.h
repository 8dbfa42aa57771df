// Building a scene from the scene description tree: the lists one load
// keeps, the skeletons and skin bindings the conversion records for the
// assembly, and the conversion functions of prims, meshes and materials.
#pragma once

#include "USDIO.h"

#include "y3d/Material.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"

#include <string>
#include <vector>

// A converted Material prim and its path: "/" and the prim name of each
// named ancestor from the top down, then the prim's own ("/Looks/Red").
struct USDMaterial {
  Y3dMaterial *Material;
  std::string Path;
};
using USDMaterials = std::vector<USDMaterial>;

// A converted Skeleton prim: joint 0 is the prim's own model; the inverse
// bind matrices hold 16 floats per joint, or nothing when the file gave no
// usable bind transforms; JointsNode is the "joints" token array.
struct USDSkeleton {
  std::vector<Y3dNode *> Joints;
  std::vector<float> InverseBind;
  const YJsNode *JointsNode = nullptr;
};

// A mesh with joint data and the tree nodes of its skin properties.
struct USDSkinBinding {
  Y3dMesh *Mesh;
  const YJsNode *Joints, *JointWeights, *JointIndices;
};

// What the conversion of one load records for the assembly.
struct USDLoadContext {
  std::vector<USDSkeleton> Skeletons;
  std::vector<USDSkinBinding> SkinBindings;
};

// Converts every Material prim at or below the node into a material listed
// with its path.
void _MaterialsTagRead(Y3dScene *scene, const YJsNode *node, USDMaterials *materials);

// Converts the prim and its descendants: the node made for it (for a Mesh
// prim with a parent, that parent), or null when the prim is not converted.
// Top-level models go to roots and into the scene, meshes to meshes.
Y3dNode *_NodeRead(Y3dScene *scene, USDLoadContext *load, const YJsNode *prim, Y3dNode *parent,
                   const USDMaterials *materials, std::vector<Y3dNode *> *roots,
                   std::vector<Y3dMesh *> *meshes);

// A new model, named with a copy of the name when there is one.
Y3dModel *_USD_ModelNew(const char *name);
// Makes the model the parent's last child, or without a parent a root
// hierarchy of the scene that is also listed in roots.
void _USD_ModelAttach(Y3dScene *scene, Y3dModel *model, Y3dNode *parent,
                      std::vector<Y3dNode *> *roots);

// Converts a Skeleton prim: its model (joint 0), attached as other models
// are, with the other joints below it and the skeleton recorded in load.
Y3dNode *_USD_SkeletonRead(Y3dScene *scene, USDLoadContext *load, const YJsNode *prim,
                           Y3dNode *parent, std::vector<Y3dNode *> *roots);

// Key-frame animations of the skeleton's joints from a SkelAnimation prim;
// an animation joint that names no joint of the skeleton is skipped.
void _USD_SkelAnimationRead(Y3dScene *scene, const YJsNode *animation,
                            const USDSkeleton &skeleton);
// Keys of a joint's scaling or translation: one key-frame animation named
// name per target, on the model resource first and the two after it.
void _TransformAnimRead(Y3dScene *scene, const YJsNode *property,
                        const std::vector<Y3dModel *> &targets, const char *name,
                        const char *first);
// The preferences' key colour i (0 X, 1 Y, 2 Z, 3 the other keys), packed
// RGBA8 with red in the low byte.
uint32_t _USD_KeyColor(int i);

// Converts a Mesh prim into a mesh appended to the model: the mesh, or null
// when none was made. Meshes with joint data are recorded in load.
Y3dMesh *_LoadMesh(Y3dScene *scene, USDLoadContext *load, const YJsNode *prim,
                   const USDMaterials *materials, Y3dModel *model);

// Gives each mesh of the load that has joint data its skin, when its joints,
// weights and indices fit a skeleton of the load.
void _USD_SkinsBind(USDLoadContext *load);

// The text, or "" for none, for messages.
inline const char *_USD_Text(const char *text)
{
  return text ? text : "";
}

// The child of the node whose name is the table's word (the last of several),
// or null.
const YJsNode *_USD_ChildNamed(const YJsNode *node, USDToken token);
// The text value of the property's last metadata child of that name, or null
// (a list value is no text).
const char *_USD_Metadata(const YJsNode *property, USDToken token);
// The property's "elementSize" metadata, or 1 without it.
int32_t _USD_ElementSize(const YJsNode *property);
