// Skeletal animation: the scale, rotation and translation time samples of a
// SkelAnimation prim become key-frame animations of the joint models, one
// per joint and kind, with linear keys on channels "X", "Y" and "Z".
#include "USDScene.h"

#include "y3d/Animation.h"
#include "y3d/Matrix.h"
#include "yapp/Prefs.h"
#include "ycore/Log.h"
#include "ycore/SplineServices.h"
#include "ycore/StrCompare.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Keys beyond this many samples are not made.
constexpr int64_t kMaxKeys = 600;

// What writing the animated transform fields changes.
constexpr uint32_t kTransformChanged = 0x100;

// The time samples of a property that hold exactly width floats per target,
// among its first kMaxKeys samples; a sample of another shape is skipped.
std::vector<const YJsNode *> _Samples(const YJsNode *property, size_t targets, int64_t width)
{
  std::vector<const YJsNode *> samples;
  int64_t seen = 0;
  for (const YJsNode *sample = property ? property->FirstChild : nullptr;
       sample && seen < kMaxKeys; sample = sample->Next, seen++)
    if (sample->ValueKind == USD_VALUE_FLOATS && sample->Value &&
        sample->ValueCount == width * (int64_t)targets)
      samples.push_back(sample);
  return samples;
}

// The model resource of that name and the two after it, or null.
const YResource *_Resources(const char *name)
{
  for (int64_t i = 0; i + 2 < Y3dModel_class.NumOfResources; i++)
    if (YStr_Equal(Y3dModel_class.Resources[i].Name, name))
      return &Y3dModel_class.Resources[i];
  return nullptr;
}

// The key-frame animation of one target: channels X, Y and Z on the three
// resources, with room for count keys. False when it could not be made.
bool _Animation(Y3dScene *scene, Y3dModel *target, const char *name, const YResource *resources,
                int64_t count, Y3dKeyFrameAnimationChannel *channels[3])
{
  if (!Y3dKeyFrameAnimation_class)
    return false;
  Y3dAnimation *animation = Y3dScene_AnimationAdd(scene, &Y3dKeyFrameAnimation_class->Core);
  if (!animation)
    return false;
  YObject_SetName(&animation->Header, strdup(name), 0);
  static const char *const axes[3] = {"X", "Y", "Z"};
  for (int axis = 0; axis < 3; axis++) {
    auto *channel = (Y3dKeyFrameAnimationChannel *)Y3dKeyframeAmination_AddChannel(
      animation, axes[axis], _USD_KeyColor(axis), &target->Node.Header, nullptr,
      &resources[axis], 0, count);
    if (!channel || !channel->Curve || channel->Curve->NumOfCVs != count)
      return false;
    channel->Channel.ChangeFlags = kTransformChanged;
    channels[axis] = channel;
  }
  return true;
}

// Key k of a channel: a linear vertex at (time, value), its handles on it.
void _Key(Y3dKeyFrameAnimationChannel *channel, int64_t k, float time, float value)
{
  Y3dSplineCV *cv = &channel->Curve->CVs[k];
  Y3dSplineCV_Init(cv, Y3DSPLINE_LINEAR);
  const float point[3] = {time, value, 0};
  memcpy(cv->Position, point, sizeof point);
  memcpy(cv->PrevHandle, point, sizeof point);
  memcpy(cv->NextHandle, point, sizeof point);
}

// The keys of every target from the samples that hold width floats per
// target; values gives a target's three key values of a sample's floats.
template <typename Values>
void _AnimationsRead(Y3dScene *scene, const YJsNode *property,
                     const std::vector<Y3dModel *> &targets, const char *name,
                     const char *first, int64_t width, Values values)
{
  const YResource *resources = _Resources(first);
  if (!resources || targets.empty())
    return;
  const std::vector<const YJsNode *> samples = _Samples(property, targets.size(), width);
  if (samples.empty())
    return;
  const int64_t count = (int64_t)samples.size();
  for (size_t t = 0; t < targets.size(); t++) {
    Y3dKeyFrameAnimationChannel *channels[3] = {};
    if (!targets[t] || !_Animation(scene, targets[t], name, resources, count, channels))
      continue;
    for (int64_t k = 0; k < count; k++) {
      float key[3];
      values(targets[t], (const float *)samples[k]->Value + width * t, key);
      for (int axis = 0; axis < 3; axis++)
        _Key(channels[axis], k, (float)samples[k]->TimeCode, key[axis]);
    }
    for (Y3dKeyFrameAnimationChannel *channel : channels)
      Y3dSpline_CreateLinearSegments(channel->Curve);
  }
}

// Rotation keys: quaternions stored (w, x, y, z), as Euler angles in the
// target's rotation order.
void _RotationAnimRead(Y3dScene *scene, const YJsNode *property,
                       const std::vector<Y3dModel *> &targets)
{
  _AnimationsRead(scene, property, targets, "Rotation", "Rotation.X", 4,
                  [](Y3dModel *target, const float *q, float key[3]) {
                    const Y3dQuaternion rotation = {q[1], q[2], q[3], q[0]};
                    Y3dMatrix m;
                    Y3dQuaternion_ToMatrix(&rotation, m);
                    Y3dMatrix_ToEuler(m, target->Transform.RotationOrder, key);
                  });
}

} // namespace

uint32_t _USD_KeyColor(int i)
{
  // The last four of the grid colours are the key colours.
  const YcRGBAiColor &c = Y3dp_Prefs.GridRGBAiColors[8 + i];
  const auto byte = [](int32_t v) { return (uint32_t)(v < 0 ? 0 : v > 0xFFFF ? 0xFF : v >> 8); };
  return byte(c.R) | byte(c.G) << 8 | byte(c.B) << 16 | byte(c.A) << 24;
}

void _TransformAnimRead(Y3dScene *scene, const YJsNode *property,
                        const std::vector<Y3dModel *> &targets, const char *name,
                        const char *first)
{
  _AnimationsRead(scene, property, targets, name, first, 3,
                  [](Y3dModel *, const float *v, float key[3]) { memcpy(key, v, 3 * sizeof *v); });
}

void _USD_SkelAnimationRead(Y3dScene *scene, const YJsNode *animation,
                            const USDSkeleton &skeleton)
{
  const YJsNode *joints = nullptr, *scales = nullptr, *rotations = nullptr,
                *translations = nullptr;
  for (const YJsNode *child = animation->FirstChild; child; child = child->Next) {
    if (child->Name == _USD_Strings[USD_joints])
      joints = child;
    else if (child->Name == _USD_Strings[USD_scales])
      scales = child;
    else if (child->Name == _USD_Strings[USD_rotations_timeSamples])
      rotations = child;
    else if (child->Name == _USD_Strings[USD_translations_timeSamples])
      translations = child;
    else if (child->Name != _USD_Strings[USD_scales_timeSamples]) {
      printf("%s() %s:%d  %s%s%s %s\n", "_NodeRead", "USD/USD1", 2851, YCodeGreen,
             _USD_Text(child->Name), YCodeNormal, _USD_Text(child->Suffix));
      fflush(stdout);
    }
  }
  if (!joints || joints->ValueKind != USD_VALUE_TEXTS || !joints->Value || joints->ValueCount < 1)
    return;
  // The skeleton joint of each animation joint's text, or null.
  const auto *const *names = (const char *const *)joints->Value;
  const auto *const *texts = (const char *const *)skeleton.JointsNode->Value;
  std::vector<Y3dModel *> targets((size_t)joints->ValueCount, nullptr);
  for (size_t i = 0; i < targets.size(); i++)
    for (size_t j = 0; j < skeleton.Joints.size() && !targets[i]; j++)
      if (names[i] && texts[j] && YStr_Equal(texts[j], names[i]))
        targets[i] = (Y3dModel *)skeleton.Joints[j];
  _TransformAnimRead(scene, scales, targets, "Scale", "Scaling.X");
  _RotationAnimRead(scene, rotations, targets);
  _TransformAnimRead(scene, translations, targets, "Translation", "Translation.X");
}
