// The animations of the loaders' tests: an animation class registered as a
// plug-in would register it, and the check of the "ShapeKeys" that run an
// animation's "T" from a first time to a last.
#pragma once

#include "y3d.h"

#include <gtest/gtest.h>

namespace usd_test {

// Registers a subclass of the base animation with the record size, the
// resources and the Init and Free slots.
inline Y3dAnimationClass *RegisterAnimationClass(const char *name, int64_t size,
                                                 YResource *resources, int64_t count,
                                                 YClassInitFunc init = nullptr,
                                                 YClassFreeFunc free = nullptr)
{
  Y3dAnimationClass animation = {};
  animation.Core.Name = (char *)name;
  animation.Core.StructSize = size;
  animation.Core.SuperClass = &Y3dAnimation_class.Core;
  animation.Core.Resources = resources;
  animation.Core.NumOfResources = count;
  animation.Core.Init = init;
  animation.Core.Free = free;
  return Y3dAnimation_ClassRegister(&animation);
}

// The key-frame animation holds one channel "T" on the target's resource "T"
// with keys at first and last.
inline void ExpectTimeKeys(const Y3dAnimation *keys, const Y3dAnimation *target, float first,
                           float last)
{
  ASSERT_NE(keys, nullptr);
  ASSERT_EQ(keys->Channels_Count, 1);
  auto *t = (const Y3dKeyFrameAnimationChannel *)keys->Channels[0];
  EXPECT_STREQ(t->Channel.Header.Name, "T");
  EXPECT_EQ(t->Channel.TargetObject, &target->Header);
  ASSERT_NE(t->Channel.TargetMember, nullptr);
  EXPECT_STREQ(t->Channel.TargetMember->Name, "T");
  ASSERT_EQ(t->Curve->NumOfCVs, 2);
  EXPECT_EQ(t->Curve->CVs[0].Position[0], first);
  EXPECT_EQ(t->Curve->CVs[1].Position[0], last);
}

} // namespace usd_test
