// Stand-ins for the scene library's parts that come later (the geometry
// kinds other than splines, unique names, the change-flag machinery and
// materials), as the scene tests drive and read them.
#pragma once

#include "y3d.h"

#include <map>
#include <string>
#include <vector>

// What the stand-ins answer and what they saw; reset by SceneStandIns_Reset.
struct SceneStandInsState {
  std::map<const void *, Y3dBBox> Boxes;          // kind-15 boxes of geometries
  std::map<const void *, Y3dBBox> SelectedBoxes;  // kind-1 boxes
  int BoxQueries = 0;                              // calls of the kinds' box functions
  std::vector<std::vector<const YObject *>> OutputRuns; // start lists of the graph runs
  uint32_t OutputsResult = 0;
  std::vector<Y3dMaterial *> Materials;            // what CollectMaterials hands out
  int CollectCalls = 0;
  int MaterialUpdates = 0;
};

extern SceneStandInsState SceneStandIns;
void SceneStandIns_Reset();
