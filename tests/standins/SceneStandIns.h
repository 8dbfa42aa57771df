// Stand-ins for the scene library's parts that come later (the geometry
// kinds other than splines, unique names, the scene's callbacks, the aim
// constraint and materials) and for the application's log, as the scene
// tests drive and read them.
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
  std::vector<Y3dSceneCallback> SceneCallbacks;  // the scene's callbacks
  std::vector<std::string> AppLog;                 // "level component: message"
  float AimDistance = 0;                           // what Y3dModel_GetAim answers
  int AimUpdates = 0;                              // calls of the aim-constraint updates
  std::vector<Y3dMaterial *> Materials;            // what CollectMaterials hands out
  int CollectCalls = 0;
  int MaterialUpdates = 0;
};

extern SceneStandInsState SceneStandIns;
void SceneStandIns_Reset();
