// The mesh conversion's working records: a pending vertex or face-varying
// attribute (texts and values borrowed from the tree), and the filling of a
// poly group from the faces.
#pragma once

#include "USDScene.h"

#include "y3d/PolyGroup.h"

struct USDPrimvar {
  const char *Name;
  uint16_t Type;
  const char *Semantic;
  const float *Values;
  int64_t ValueCount;
  const int32_t *Indices;
  int64_t IndexCount;
  int32_t ComponentCount;
  int32_t ElementSize;
  const char *Interpolation;
  int32_t Offset;
};

// Fills the group with one polygon per face and their face-varying values.
void _PolyGroupLoad(Y3dMesh *mesh, Y3dPolyGroup *group, const int32_t *indices,
                    int64_t indexCount, const int32_t *counts, int64_t countCount,
                    std::vector<USDPrimvar> *faceVarying);

// Appends a new freehand texture mapper to the list, for texture coordinates
// of the vertices or of the faces.
void _USD_FreehandMapperAdd(YObject ***mappers, int64_t *count);

// Whether a Mesh prim's values can form a mesh: finite points, no negative
// face count, face counts that add up to the face vertex indices and indices
// of points that exist. False with the reason in *why.
bool _USD_MeshCheck(const YJsNode *prim, std::string *why);
