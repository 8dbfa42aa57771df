// The scene library's stand-ins as the test programs that link them see them.
// By default they answer as in the command-line programs: a curve has no
// shape. A test that needs working curves switches them to straight segments
// between the control vertices, whatever the curve's type, and reads what
// was made and freed.
#pragma once

#include "ycore/SplineServices.h"

// The stand-in's spline record.
struct Y3dStubSpline {
  YObject Header;
  int32_t Type;
  float Tension;
  Y3dSplineCV *CVs;
  int64_t NumOfCVs;
  int64_t NumOfCVsAllocated;
  int32_t SegmentsBuilt;  // calls of Y3dSpline_CreateLinearSegments
};

// Switches and counters of the stand-in, reset by Y3dStubs_Reset.
struct Y3dStubsState {
  bool Shaped;              // curves evaluate as straight segments, CVs are made
  bool FailCVsNew;          // Y3dSplineCVs_New answers null
  int64_t SplinesMade;      // Init calls
  int64_t SplinesFreed;     // Free calls
  int32_t LastType;         // Type of the last spline freed
  float LastTension;        // Tension of the last spline freed
  int64_t LastNumOfCVs;     // NumOfCVs of the last spline freed
  float LastCVs[8][3];      // the first positions of the last spline freed
};

extern Y3dStubsState Y3dStubs;

// Clears the counters and sets whether curves have a shape.
void Y3dStubs_Reset(bool shaped);
