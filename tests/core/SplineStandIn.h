// The test program's stand-in for the scene library's spline services: curves
// of straight segments between the control vertices, whatever their type.
#pragma once

#include "ycore/SplineServices.h"

// The stand-in's spline record.
struct StandInSpline {
  YObject Header;
  int32_t Type;
  float Tension;
  Y3dSplineCV *CVs;
  int64_t NumOfCVs;
  int64_t NumOfCVsAllocated;
  int32_t SegmentsBuilt;  // calls of Y3dSpline_CreateLinearSegments
};

// Counters and switches of the stand-in, reset by SplineStandIn_Reset.
struct SplineStandInState {
  int64_t SplinesMade;      // Init calls
  int64_t SplinesFreed;     // Free calls
  bool FailCVsNew;          // Y3dSplineCVs_New answers null
  int32_t LastType;         // Type of the last spline freed
  float LastTension;        // Tension of the last spline freed
  int64_t LastNumOfCVs;     // NumOfCVs of the last spline freed
  float LastCVs[8][3];      // the first positions of the last spline freed
};

extern SplineStandInState g_SplineStandIn;
void SplineStandIn_Reset();
