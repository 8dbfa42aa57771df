// The boolean tests that call the rebuild's first half directly: two meshes
// with their models, B's transform into A's frame, both accelerators and
// the work of one rebuild of the operation, all released at the end.
#pragma once

#include "BooleanRebuild.h"
#include "pluginhost/BooleanShapes.h"

#include "y3d/Matrix.h"
#include "y3d/PolyGroup.h"
#include "yrender/RenderShapes.h"

#include <gtest/gtest.h>

#include <string.h>

namespace boolean_shapes {

struct BooleanWorkPair {
  Y3dMesh *A = nullptr, *B = nullptr, *Result = nullptr;
  Y3dModel *ModelA = nullptr, *ModelB = nullptr;
  Y3dMatrix M, N;
  Y3dRPolyGroupList ShapesA = {}, ShapesB = {};
  Y3dAccelerator *AccelA = nullptr, *AccelB = nullptr;
  BooleanComponent Component;
  BooleanWork Work;

  // Takes one reference of each mesh and model.
  BooleanWorkPair(Y3dMesh *a, Y3dMesh *b, Y3dMesh *result, Y3dModel *modelA, Y3dModel *modelB,
                  uint8_t operation)
      : A(a), B(b), Result(result), ModelA(modelA), ModelB(modelB)
  {
    _BooleanTransform(ModelA, ModelB, M, N);
    AccelA = _BooleanAccelerator(A, nullptr, nullptr, &ShapesA);
    AccelB = _BooleanAccelerator(B, M, N, &ShapesB);
    memset(&Component, 0, sizeof Component);
    Component.Operation = operation;
    memset(&Work, 0, sizeof Work);
    Work.Component = &Component;
    Work.Operation = operation;
    Work.ClosedA = _BooleanClosedTest(A);
  }
  BooleanWorkPair(const BooleanWorkPair &) = delete;
  BooleanWorkPair &operator=(const BooleanWorkPair &) = delete;

  ~BooleanWorkPair()
  {
    _BooleanWork_Free(&Work);
    Release(AccelA);
    Release(AccelB);
    Y3dRPolyGroups_Free(&ShapesA);
    Y3dRPolyGroups_Free(&ShapesB);
    for (void *o : {(void *)A, (void *)B, (void *)Result, (void *)ModelA, (void *)ModelB})
      Release(o);
  }

  // Preparation, classification, both passes and the points.
  void Run(int64_t threads = 1)
  {
    Work.ThreadCount = threads;
    ASSERT_EQ(_BooleanWork_Prepare(&Work, A, AccelA, B, AccelB, M, N), 0);
    _BooleanWork_Classify(&Work, Result);
    _BooleanWork_Intersect(&Work);
    _BooleanWork_Collect(&Work);
    _BooleanWork_AddNewVertices(&Work, Result);
  }
};

} // namespace boolean_shapes
