// A key-frame animation for the tests: a model's translation in x keyed at
// the times (seconds) to the values, linear, its channel telling of
// transform changes.
#pragma once

#include <string.h>

#include <initializer_list>
#include <utility>

#include "y3d/Animation.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"

namespace apptest {

// The model class's resource of that name, or null.
inline const YResource *ModelResource(const char *name)
{
  for (int64_t i = 0; i < Y3dModel_class.NumOfResources; i++)
    if (!strcmp(Y3dModel_class.Resources[i].Name, name))
      return &Y3dModel_class.Resources[i];
  return nullptr;
}

// The animation, added to the scene's current anim stack; null when it or
// its channel could not be made.
inline Y3dAnimation *KeyTranslationX(Y3dScene *scene, Y3dModel *model,
                                     std::initializer_list<std::pair<double, double>> keys)
{
  const YResource *x = ModelResource("Translation.X");
  Y3dAnimation *animation =
      x ? Y3dScene_KeyFrameAnimationAdd(scene, &model->Node.Header, Y3dTransformSemantic_Translate,
                                        x, 0)
        : nullptr;
  if (!animation)
    return nullptr;
  Y3dAnimationChannel *channel = nullptr;
  for (auto [time, value] : keys)
    Y3dKeyFrameAnimation_AddKey(animation, &channel, "X", 0, Y3DSPLINE_LINEAR, &model->Node.Header,
                                time, 0.001, value, 0, &model->Node.Header, x, 0, 1);
  if (!channel)
    return nullptr;
  channel->ChangeFlags = Y3DCHANGE_NodeTRANSFORM;
  return animation;
}

} // namespace apptest
