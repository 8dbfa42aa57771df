// Setting the scene's current frame over 1,000 animated models (ten
// hierarchies of a root and 100 children, each child's translation keyed
// on X, Y and Z): the whole evaluation (animations, change list, one
// matrix update per root, updates, texture reload), beside the same curves
// read and the same matrices updated in a plain loop in the same run. A
// playback tick at 30 frames per second lasts 33 ms; the call's budget is a
// tenth of it, 3.3 ms (the "budget_ms" counter).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ycore/SplineServices.h"
#include "y3d/Animation.h"
#include "y3d/Library.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "yapp/CurrentFrame.h"
#include "yapp/Prefs.h"

namespace {

constexpr int _Roots = 10, _Children = 100;

struct _AnimatedScene {
  std::vector<Y3dModel *> Roots, Animated;
  std::vector<Y3dKeyFrameAnimationChannel *> Channels;

  _AnimatedScene()
  {
    Y3d_Init();
    Y3d_Scene = Y3dScene_New("bench");
    Y3dp_Prefs.FramesPerSecond = 30;
    Y3dp_Prefs.CurrentFrame = -1;
    const YResource *x = nullptr;
    for (int64_t i = 0; i < Y3dModel_class.NumOfResources; i++)
      if (Y3dModel_class.Resources[i].Name == std::string("Translation.X"))
        x = &Y3dModel_class.Resources[i];
    for (int r = 0; r < _Roots; r++) {
      auto *root = (Y3dModel *)YObject_New(&Y3dModel_class);
      Y3dScene_NodeHrcAdd(Y3d_Scene, &root->Node, 0);
      Roots.push_back(root);
      for (int c = 0; c < _Children; c++) {
        auto *child = (Y3dModel *)YObject_New(&Y3dModel_class);
        Y3dNode_AddChild(&root->Node, &child->Node);
        Animated.push_back(child);
        Y3dAnimation *animation = Y3dScene_KeyFrameAnimationAdd(
            Y3d_Scene, &child->Node.Header, Y3dTransformSemantic_Translate, x, 0);
        Y3dAnimationChannel *channel = nullptr;
        static const char *const names[3] = {"X", "Y", "Z"};
        for (int axis = 0; axis < 3; axis++) {
          for (double t : {0.0, 5.0, 10.0})
            Y3dKeyFrameAnimation_AddKey(animation, &channel, names[axis], 0, Y3DSPLINE_LINEAR,
                                        &child->Node.Header, t, 0.001, t * (axis + 1) + c, 0,
                                        &child->Node.Header, x + axis, 0, 1);
          channel->ChangeFlags = Y3DCHANGE_NodeTRANSFORM;
          Channels.push_back((Y3dKeyFrameAnimationChannel *)channel);
        }
      }
      Y3dNodeHrc_UpdateConnections(&root->Node);
      Y3dNodeHrc_UpdateMatrices(&root->Node, 0);
    }
  }
  ~_AnimatedScene()
  {
    Y3dScene_Free(Y3d_Scene);
    Y3d_Scene = nullptr;
    Y3d_Free();
  }
};

void BM_SetCurrentFrame(benchmark::State &state)
{
  _AnimatedScene scene;
  double frame = 0;
  for (auto _ : state) {
    frame = frame == 100 ? 101 : 100;
    benchmark::DoNotOptimize(Y3dScene_SetCurrentFrame(Y3d_Scene, frame));
  }
  state.counters["nodes"] = (double)scene.Animated.size();
  state.counters["budget_ms"] = 1000.0 / 30 / 10;
}
BENCHMARK(BM_SetCurrentFrame)->Unit(benchmark::kMillisecond);

// The peer: the same curves read into the same fields and the same roots'
// matrices updated, without the change list.
void BM_CurvesAndMatricesOnly(benchmark::State &state)
{
  _AnimatedScene scene;
  double frame = 0;
  for (auto _ : state) {
    frame = frame == 100 ? 101 : 100;
    const float time = (float)(frame / 30);
    for (size_t i = 0; i < scene.Channels.size(); i++) {
      float y = 0;
      Y3dSpline_GetYValueFromX(scene.Channels[i]->Curve, &y, time);
      scene.Animated[i / 3]->Transform.Translation[i % 3] = y;
    }
    for (Y3dModel *root : scene.Roots)
      Y3dNodeHrc_UpdateMatrices(&root->Node, 1);
    benchmark::ClobberMemory();
  }
  state.counters["nodes"] = (double)scene.Animated.size();
}
BENCHMARK(BM_CurvesAndMatricesOnly)->Unit(benchmark::kMillisecond);

} // namespace
