// Stand-ins for the scene library's parts that come later (unique names,
// the scene's callbacks and materials) and for the application's log, box
// outlines, node copies and change flags, as the scene tests drive and read
// them.
#pragma once

#include "y3d.h"
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/Shader.h"

#include <string>
#include <vector>

// What the stand-ins answer and what they saw; reset by SceneStandIns_Reset.
struct SceneStandInsState {
  std::vector<std::string> AppLog;                 // "level component: message"
  uint32_t TransformFlags = 0;                     // the application's transform flags
  std::vector<const Y3dNode *> TransformFlagNodes; // the branches they were asked for
  std::vector<Y3dMaterial *> Materials;            // what CollectMaterials hands out
  int CollectCalls = 0;
  // The renderer services and the active camera.
  std::vector<std::string> Calls;                  // renderer stops, sampling tiles freed, ...
  const Y3dNode *ActiveCameraNode = nullptr;
  const Y3dNode *ActiveCameraInterestNode = nullptr;
  Y3dMaterial *DrawingMaterial = nullptr;         // what GetDrawingMaterial answers
  // The application's node copies: the node and the copy and selected-only
  // flags of each call, in order.
  struct NodeCopy {
    const Y3dNode *Node;
    uint16_t CopyFlags;
    uint8_t SelectedOnly;
  };
  std::vector<NodeCopy> NodeCopies;
  // The application's change flags of a model's objects: the answer and the
  // models asked about.
  uint32_t ModelChangeFlags = 0;
  std::vector<const Y3dModel *> ChangeFlagModels;
  // The application's box outlines: the mesh and the box of each call.
  struct BoxOutline {
    const Y3dMesh *Mesh;
    float Min[3], Max[3];
  };
  std::vector<BoxOutline> BoxOutlines;
  // The application's preferences that the rendering defaults read.
  YcRGBAiColor PrefsColors[33] = {};
  int16_t PrefsGLAntialiasing = 1;
  int32_t PrefsSelectedPointSize = 5;
};

extern SceneStandInsState SceneStandIns;
void SceneStandIns_Reset();
