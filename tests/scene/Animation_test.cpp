// Animation: the class registry, channels, adding keys (tolerance, order,
// ease), evaluating an animation into its targets' fields and the change
// list, sampling a channel and anim stacks.
#include "SceneTest.h"

namespace animation_test {

using namespace scene_test;

// An object with one field of every kind a channel can drive.
struct Target {
  // Must stay the first member: the tests and the init function convert between Target and YObject
  // pointers.
  YObject Header;
  uint8_t Flag;
  int32_t Int;
  int64_t Long;
  float Float;
  double Double;
  float *Floats;
  int64_t Floats_Count;
  int32_t *Ints;
  int64_t Ints_Count;
};

// For a dynamic array the count argument is not a number but the offset of the member that holds
// the element count; the scalar fields pass 0. This is how a channel can find the bounds of an
// array it writes to.
#define _FIELD(name, type, field, count)                                                       \
  {name, type, offsetof(Target, field), 0, count, 0, 0, nullptr, nullptr}
YResource g_fields[] = {
  _FIELD("Flag", YRESTYPE_BOOLEAN, Flag, 0),
  _FIELD("Int", YRESTYPE_INT32, Int, 0),
  _FIELD("Long", YRESTYPE_INT64, Long, 0),
  _FIELD("Float", YRESTYPE_FLOAT32, Float, 0),
  _FIELD("Double", YRESTYPE_FLOAT64, Double, 0),
  _FIELD("Floats", YRESTYPE_FLOAT32 | YRESTYPE_DYNAMIC, Floats, offsetof(Target, Floats_Count)),
  _FIELD("Ints", YRESTYPE_INT32 | YRESTYPE_DYNAMIC, Ints, offsetof(Target, Ints_Count)),
  _FIELD("Name", YRESTYPE_STRINGPTR, Header.Name, 0),
};
#undef _FIELD
// Indices into g_fields, so the order here must follow the table above.
enum { FLAG, INT, LONG, FLOAT, DOUBLE, FLOATS, INTS, NAME };

// Clears only what follows the header, so the name, class and reference count kept in the YObject
// part are left alone.
void _Target_Init(YObject *object)
{
  Target *t = (Target *)object;
  memset((char *)t + sizeof(YObject), 0, sizeof *t - sizeof(YObject));
}
YClass g_targetClass = {(char *)"Target", sizeof(Target), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                        nullptr, 0, 0, _Target_Init, nullptr, nullptr};

// Fixture with one key-frame animation and one target object. Channel builds curves on the
// target's fields through the ordinary key-adding call, and SetFrame evaluates them the way
// playback would, by the class's function pointer.
class AnimationTest : public ::testing::Test {
protected:
  Y3dAnimation *Animation = nullptr;
  Target *T = nullptr;

  void SetUp() override
  {
    // Has to come first: the next line dereferences the class pointer this registration provides.
    Y3d_AddBuiltInAnimationClasses();
    Animation = (Y3dAnimation *)New<Y3dAnimation>(&Y3dKeyFrameAnimation_class->Core, "anim");
    T = New<Target>(&g_targetClass, "target");
  }
  void TearDown() override
  {
    // Both objects are released before the registered classes are freed, as the animation still
    // refers to its class.
    Release(Animation);
    Release(T);
    Y3dAnimation_ClassesFree();
  }
  // A linear key-frame channel on the field through the keys (time, value).
  Y3dKeyFrameAnimationChannel *Channel(int field, std::vector<std::pair<double, double>> keys,
                                       int64_t index = 0, YObject *target = nullptr)
  {
    // Null on the first call, which creates the channel and stores it here; later keys then go to
    // the same one. With no keys the helper returns null.
    Y3dAnimationChannel *channel = nullptr;
    for (const auto &key : keys)
      Printed([&] {
        Y3dKeyFrameAnimation_AddKey(Animation, &channel, g_fields[field].Name, 0xFF0000FF,
                                    Y3DSPLINE_LINEAR, target ? target : &T->Header, key.first,
                                    0.001, key.second, 0, nullptr, &g_fields[field], index, 1);
      });
    // The cast holds because the key-frame channel begins with the plain channel, its member
    // Channel.
    return (Y3dKeyFrameAnimationChannel *)channel;
  }
  // Evaluates the animation at the time (25 frames a second); what it prints
  // goes to printed when given.
  uint32_t SetFrame(double time, Y3dChangeList *list, std::string *printed = nullptr)
  {
    // Holds the same moment as seconds and as a frame number, with the rate last, so the two must
    // be kept consistent.
    Y3dFrameTime frame = {time, time * 25, 25};
    uint32_t flags = 0;
    std::string text =
        Printed([&] { flags = Y3dKeyFrameAnimation_class->SetFrame(list, Animation, &frame); });
    if (printed)
      *printed = text;
    return flags;
  }
  static std::vector<float> Times(const Y3dSpline *curve)
  {
    // A curve is a spline whose x coordinate is the time and whose y coordinate is the value.
    std::vector<float> times;
    for (int64_t i = 0; i < curve->NumOfCVs; i++)
      times.push_back(curve->CVs[i].Position[0]);
    return times;
  }
};

TEST_F(AnimationTest, TheRegistryRefillsRecordsInPlace)
{
  Y3dAnimationClass *keyframe = Y3dAnimation_ClassByName("Keyframe animation");
  ASSERT_EQ(keyframe, Y3dKeyFrameAnimation_class);
  EXPECT_EQ(keyframe->ChannelSize, (int32_t)sizeof(Y3dKeyFrameAnimationChannel));
  EXPECT_EQ(keyframe->NumOfChannelResources, 8);
  EXPECT_EQ(keyframe->Core.Flags & (YCLASS_FAMILY | YCLASS_ACTIVE), YCLASS_FAMILY | YCLASS_ACTIVE);

  // Only the members filled in below are set, the rest stay zero. The channel size of 99 is just a
  // recognisable number to follow through deactivation and renewed registration.
  Y3dAnimationClass plugin = {};
  plugin.Core.Name = (char *)"Wiggle";
  plugin.Core.StructSize = sizeof(Y3dAnimation);
  plugin.Core.SuperClass = &Y3dAnimation_class.Core;
  plugin.Core.Resources = g_fields;
  plugin.Core.NumOfResources = 1;
  plugin.SetFrame = [](Y3dChangeList *, Y3dAnimation *, const Y3dFrameTime *) -> uint32_t { return 0; };
  plugin.ChannelSize = 99;
  Y3dAnimationClass *wiggle = Y3dAnimation_ClassRegister(&plugin);
  ASSERT_NE(wiggle, nullptr);
  // Deactivation empties the callbacks and the channel size but keeps the record with its name,
  // structure size and resources. Pointers to the class thus stay usable, for example those held
  // by animations made from it.
  Y3dAnimation_ClassDeactivate(wiggle);
  EXPECT_EQ(wiggle->SetFrame, nullptr);
  EXPECT_EQ(wiggle->ChannelSize, 0);
  EXPECT_FALSE(wiggle->Core.Flags & YCLASS_ACTIVE);
  EXPECT_STREQ(wiggle->Core.Name, "Wiggle");
  EXPECT_EQ(wiggle->Core.StructSize, (int64_t)sizeof(Y3dAnimation));
  EXPECT_EQ(wiggle->Core.Resources, g_fields);
  // Registering the same name again must give back the same address and fill the record anew; a
  // second record would leave existing pointers at the inactive one.
  EXPECT_EQ(Y3dAnimation_ClassRegister(&plugin), wiggle);
  EXPECT_EQ(wiggle->ChannelSize, 99);
  EXPECT_TRUE(wiggle->Core.Flags & YCLASS_ACTIVE);

  // A class known only by name gets the base animation's size, so it can be found and given a
  // structure size without its callbacks.
  Y3dAnimationClass *placeholder = Y3dAnimation_ClassRegisterInactive("Unloaded");
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->Core.StructSize, (int64_t)sizeof(Y3dAnimation));
  EXPECT_FALSE(placeholder->Core.Flags & YCLASS_ACTIVE);
  EXPECT_EQ(Y3dAnimation_ClassByName("Unloaded"), placeholder);
  // The key-frame class, Wiggle and Unloaded. The second registration of Wiggle added none.
  EXPECT_EQ(Y3dAnimation_Classes_Count, 3);

  // Null entries in the list are passed over, and a null list gives null even with a count of 2.
  Y3dAnimation *list[] = {nullptr, Animation};
  EXPECT_EQ(Y3dAnimation_ByClass(list, 2, keyframe), Animation);
  EXPECT_EQ(Y3dAnimation_ByClass(list, 2, wiggle), nullptr);
  EXPECT_EQ(Y3dAnimation_ByClass(nullptr, 2, keyframe), nullptr);
}

TEST_F(AnimationTest, ChannelsOfKeyFrameAnimationsHaveCurves)
{
  // The last argument is the number of curve points: 3 gives zeroed points, 0 an empty curve and
  // -1 no curve.
  Y3dAnimationChannel *channel =
      Y3dKeyframeAmination_AddChannel(Animation, "x", 0x11223344, &T->Header, nullptr,
                                      &g_fields[FLOAT], 0, 3);
  ASSERT_TRUE(_Y_IsSubClass(channel->Header.Class, &Y3dKeyFrameAnimationChannel_class));
  Y3dKeyFrameAnimationChannel *k = (Y3dKeyFrameAnimationChannel *)channel;
  EXPECT_STREQ(channel->Header.Name, "x");
  EXPECT_EQ(channel->TargetObject, &T->Header);
  EXPECT_EQ(channel->TargetSubObject, &T->Header); // the target when none is given
  // One reference from the fixture, one as target and one as sub-object. A channel counts both
  // even when they are the same object.
  EXPECT_EQ(T->Header.RefCnt, 3);
  uint32_t colour;
  // Color is an array of bytes; copying avoids reading it through a pointer to a type with other
  // alignment.
  memcpy(&colour, k->Color, 4);
  EXPECT_EQ(colour, 0x11223344u);
  ASSERT_NE(k->Curve, nullptr);
  EXPECT_EQ(k->Curve->Type, Y3DSPLINE_BEZIER);
  EXPECT_EQ(k->Curve->AnimationChannel, &channel->Header);
  EXPECT_EQ(k->Curve->NumOfCVs, 3);
  EXPECT_EQ(k->Curve->CVs[2].Position[0], 0.0f);

  Y3dAnimationChannel *empty = Y3dKeyframeAmination_AddChannel(Animation, "y", 0, &T->Header,
                                                               nullptr, &g_fields[INT], 0, 0);
  EXPECT_EQ(((Y3dKeyFrameAnimationChannel *)empty)->Curve->NumOfCVs, 0);
  Y3dAnimationChannel *bare = Y3dKeyframeAmination_AddChannel(Animation, "z", 0, &T->Header,
                                                              nullptr, &g_fields[LONG], 0, -1);
  EXPECT_EQ(((Y3dKeyFrameAnimationChannel *)bare)->Curve, nullptr);

  EXPECT_EQ(Y3dAnimation_RemoveChannel(Animation, nullptr), YRES_NO_DATA);
  // A zeroed animation without channels is enough here, since the channel merely has to be absent
  // from its list.
  Y3dAnimation other_ = {};
  EXPECT_EQ(Y3dAnimation_RemoveChannel(&other_, channel), YRES_NOT_FOUND);
  EXPECT_EQ(Y3dAnimation_RemoveChannel(Animation, channel), 0);
  EXPECT_EQ(Animation->Channels_Count, 2);
  // Three channels held two references each, 1 + 6 = 7; removing one returns two. Once the rest
  // are gone, only the fixture's own is left.
  EXPECT_EQ(T->Header.RefCnt, 5);
  Y3dAnimation_RemoveChannels(Animation);
  EXPECT_EQ(Animation->Channels_Count, 0);
  EXPECT_EQ(T->Header.RefCnt, 1);

  // Animations of other classes get plain channels.
  Y3dAnimation *plain = New<Y3dAnimation>(&Y3dAnimation_class.Core);
  Y3dAnimationChannel *p = Y3dAnimation_AddChannel(plain);
  EXPECT_EQ(p->Header.Class, &Y3dAnimationChannel_class);
  // A plain channel has no curve to put a key in, so the call is refused with a code instead of
  // converting the channel.
  EXPECT_EQ(Y3dAnimationChannel_AddKeyFrame(p, 1, 0, 0, 0, 0, 0), YRES_INVALID_PARAMETERS);
  Release(plain);
}

// Follows one curve through replacement, ordered insertion and unordered appending. The steps
// build on each other, so the expected indices depend on the order of the calls.
TEST_F(AnimationTest, KeysAreReplacedWithinTheToleranceOrInsertedInOrder)
{
  Y3dAnimationChannel *channel = nullptr;
  // Returns the key's index together with the printed text, as the trace differs between a first,
  // a replaced and an inserted key.
  auto add = [&](double time, double tolerance, int type = Y3DSPLINE_BEZIER, double value = 1) {
    int64_t index = 0;
    std::string printed = Printed([&] {
      index = Y3dKeyFrameAnimation_AddKey(Animation, &channel, "f", 0, type, &T->Header, time,
                                          tolerance, value, 0, nullptr, &g_fields[FLOAT], 0, 0);
    });
    return std::make_pair(index, printed);
  };
  auto [first, firstPrinted] = add(1, 0.5);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(firstPrinted, ""); // the first key of a curve is not traced
  Y3dSpline *curve = ((Y3dKeyFrameAnimationChannel *)channel)->Curve;
  EXPECT_EQ(curve->LengthSteps, Y3d_FCurveLengthSegmentsForEval);
  EXPECT_EQ(curve->LinearSteps, Y3d_FCurveLengthSegmentsForDraw);
  EXPECT_EQ(curve->CVs[0].HandleType, 4);

  // The distance to the key at 1 is exactly 0.5, and the limit is inclusive. The key takes the new
  // time, value and handles but not the new segment type.
  auto [replaced, replacedPrinted] = add(1.5, 0.5, Y3DSPLINE_LINEAR, 7); // the tolerance's end
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(replacedPrinted, "");
  EXPECT_EQ(curve->NumOfCVs, 1);
  EXPECT_EQ(curve->CVs[0].Position[0], 1.5f);
  EXPECT_EQ(curve->CVs[0].PrevHandle[1], 7.0f);
  EXPECT_EQ(curve->CVs[0].SegmentType, Y3DSPLINE_BEZIER); // kept

  auto [appended, appendedPrinted] = add(4, 0.1);
  EXPECT_EQ(appended, 1);
  EXPECT_NE(appendedPrinted.find(std::string(YCodeGreen) + "LCV" + YCodeNormal + " 0x"),
            std::string::npos);
  EXPECT_NE(appendedPrinted.find("LCV->LinearSegments"), std::string::npos);
  // With keys at 1.5 and 4 the new one goes between them at index 1, and the next one, at 0, to
  // the front.
  EXPECT_EQ(add(2, 0.1).first, 1);
  EXPECT_EQ(add(0, 0.1).first, 0);
  EXPECT_EQ(Times(curve), (std::vector<float>{0, 1.5f, 2, 4}));
  // No distance is within a negative or NaN tolerance, and the search for a place is skipped as
  // well. A caller using this must supply the keys in order itself, or the curve's times stop
  // ascending, as the list below shows.
  EXPECT_EQ(add(-5, -1).first, 4); // a negative tolerance appends
  EXPECT_EQ(add(-5, NAN).first, 5);
  EXPECT_EQ(Times(curve), (std::vector<float>{0, 1.5f, 2, 4, -5, -5}));
  EXPECT_EQ(channel, Animation->Channels[0]); // one channel per member and index
  EXPECT_EQ(Animation->Channels_Count, 1);
}

// The ease is a fraction of the interval to the neighbouring key, and handles move away from their
// key by that share. Keys are added out of order on purpose, so that both neighbours exist when
// the middle one arrives.
TEST_F(AnimationTest, EaseSpreadsBezierHandlesOverTheIntervals)
{
  Y3dAnimationChannel *channel = Y3dKeyframeAmination_AddChannel(Animation, "f", 0, &T->Header,
                                                                 nullptr, &g_fields[FLOAT], 0, 0);
  auto add = [&](double time, double value, float ease, int type = Y3DSPLINE_BEZIER) {
    int64_t index = 0;
    Printed([&] { index = Y3dAnimationChannel_AddKeyFrame(channel, type, 0, time, 0.01, value, ease); });
    return index;
  };
  Y3dSpline *curve = ((Y3dKeyFrameAnimationChannel *)channel)->Curve;
  add(0, 0, 0);
  add(2, 1, 0);
  // Both intervals are 1 long, so an ease of 0.25 puts the handles at 1 - 0.25 and 1 + 0.25. The
  // first key's handle isn't touched by this insertion.
  EXPECT_EQ(add(1, 0.5, 0.25f), 1);
  EXPECT_FLOAT_EQ(curve->CVs[1].PrevHandle[0], 0.75f);
  EXPECT_FLOAT_EQ(curve->CVs[1].NextHandle[0], 1.25f);
  EXPECT_FLOAT_EQ(curve->CVs[0].NextHandle[0], 0.0f);
  EXPECT_EQ(add(3, 1, 0.5f), 3); // the last key also pulls its predecessor's handle
  // The interval from 2 to 3 with an ease of 0.5 brings both facing handles to 2.5.
  EXPECT_FLOAT_EQ(curve->CVs[2].NextHandle[0], 2.5f);
  EXPECT_FLOAT_EQ(curve->CVs[3].PrevHandle[0], 2.5f);

  // A handle that reaches past the new key is shortened along its direction.
  curve->CVs[0].NextHandle[0] = 3;
  // The handle now points from (0, 0) to (3, 3), far beyond the key about to be inserted at 0.5.
  curve->CVs[0].NextHandle[1] = 3;
  EXPECT_EQ(add(0.5, 0.2, 0.2f), 1);
  // The new key's ease puts its own handle at 0.5 - 0.2 * 0.5 = 0.4, and the old handle ends at
  // that same time. Scaling both coordinates by 0.4 / 3 keeps the slope; cutting only the time
  // would bend the curve.
  EXPECT_NEAR(curve->CVs[0].NextHandle[0], 0.4f, 1e-6);
  EXPECT_NEAR(curve->CVs[0].NextHandle[1], 0.4f, 1e-6);

  // Linear keys get no ease.
  EXPECT_EQ(add(5, 1, 0.5f, Y3DSPLINE_LINEAR), 5);
  // The keys are now at 0, 0.5, 1, 2, 3 and 5, so these are the two facing handles of the last
  // interval, each still at its key's own time.
  EXPECT_FLOAT_EQ(curve->CVs[4].NextHandle[0], 3.0f);
  EXPECT_FLOAT_EQ(curve->CVs[5].PrevHandle[0], 5.0f);
}

// One frame drives several field types from the same kind of curve, and the results differ only by
// the conversion each type needs. Later frames probe rounding near zero.
TEST_F(AnimationTest, SetFrameWritesEachFieldKind)
{
  Y3dKeyFrameAnimationChannel *flag = Channel(FLAG, {{0, 0}, {1, 1}});
  Y3dKeyFrameAnimationChannel *integer = Channel(INT, {{0, -1}, {1, 1}});
  Channel(LONG, {{0, 10}, {1, 21}});
  Channel(FLOAT, {{0, 0}, {1, 2}});
  Channel(DOUBLE, {{0, 0}, {1, 4}});
  Channel(NAME, {{0, 0}, {1, 4}}); // a type no channel writes
  flag->Channel.ChangeFlags = 0x10;
  integer->Channel.ChangeFlags = 0x100;
  Y3dChangeList list;
  Y3dChangeList_Init(&list);
  // The result joins the channels' flags, 0x10 | 0x100. The time 0.6 gives values with fractions,
  // so a rounded integer could be told from a truncated one.
  EXPECT_EQ(SetFrame(0.6, &list), 0x110u);
  EXPECT_EQ(T->Flag, 1);
  EXPECT_EQ(T->Int, 0);    // 0.2 truncates
  EXPECT_EQ(T->Long, 16);  // 16.6 truncates
  EXPECT_NEAR(T->Float, 1.2f, 1e-4);
  EXPECT_NEAR(T->Double, 2.4, 1e-4);
  // The channel on the string field leaves it alone; writing a number over the pointer would
  // destroy the name.
  EXPECT_EQ(T->Header.Name, std::string("target"));
  SetFrame(0.15, &list);
  EXPECT_EQ(T->Flag, 0);
  EXPECT_EQ(T->Int, 0); // -0.7 truncates toward zero
  // The curve is at -0.9 here. Truncation gives 0, where rounding down or to the nearest integer
  // would give -1.
  SetFrame(0.05, &list);
  EXPECT_EQ(T->Int, 0);
  SetFrame(1, &list);
  EXPECT_EQ(T->Int, 1);
  // Several channels and four frames all changed the same object, which is still listed once with
  // the flags joined.
  ASSERT_EQ(list.Entries_Count, 1);
  EXPECT_EQ(list.Entries[0].Object, &T->Header);
  EXPECT_EQ(list.Entries[0].ChangeFlags, 0x110u);
  Y3dChangeList_Clear(&list, 1);
}

TEST_F(AnimationTest, ArrayFieldsTakeOnlyElementsInsideTheArray)
{
  // The array lives on the stack and is only lent to the target, so the pointer is taken back
  // before the test ends.
  float floats[3] = {0, 0, 0};
  T->Floats = floats;
  T->Floats_Count = 3;
  // Three channels on the same field stay separate because their indices differ: 2 is the last
  // valid element, 3 is one past the end and -1 lies before the start.
  Y3dKeyFrameAnimationChannel *inside = Channel(FLOATS, {{0, 0}, {1, 5}}, 2);
  Y3dKeyFrameAnimationChannel *outside = Channel(FLOATS, {{0, 0}, {1, 5}}, 3);
  Y3dKeyFrameAnimationChannel *negative = Channel(FLOATS, {{0, 0}, {1, 5}}, -1);
  Y3dKeyFrameAnimationChannel *ints = Channel(INTS, {{0, 0}, {1, 5}}, 0);
  outside->Channel.ChangeFlags = 0x8;
  ints->Channel.ChangeFlags = 0x4;
  Y3dChangeList list;
  Y3dChangeList_Init(&list);
  std::string printed;
  const uint32_t flags = SetFrame(1, &list, &printed);
  EXPECT_EQ(std::vector<float>(floats, floats + 3), (std::vector<float>{0, 0, 5}));
  EXPECT_NE(printed.find("index 3 outside the 3 elements of Floats"), std::string::npos) << printed;
  EXPECT_NE(printed.find("index -1 outside"), std::string::npos);
  EXPECT_NE(printed.find("IMPLEMENT ME"), std::string::npos); // an int array is not written
  // 0x8 comes from the channel with index 3 and 0x4 from the integer array, neither of which wrote
  // anything. The mask is therefore no proof that a value changed.
  EXPECT_EQ(flags, 0xCu); // the flags count whether or not a value was written
  T->Floats = nullptr;
  // A count without an array must be caught as well, since the index check alone would let element
  // 2 through to a null pointer.
  T->Floats_Count = 5;
  SetFrame(1, &list, &printed);
  EXPECT_NE(printed.find("index 2 outside the 5 elements"), std::string::npos); // no array
  T->Floats_Count = 0;
  Y3dChangeList_Clear(&list, 1);
  (void)inside;
  (void)negative;
}

// Shows how flags travel: the returned mask joins the channels' flags with those of the inner
// animation, while the entry of an object gets what was gathered at the time its channel ran. The
// order in which channels are created thus affects the change list.
TEST_F(AnimationTest, FlagsGatherAcrossChannelsAndNestedAnimations)
{
  Target *second = New<Target>(&g_targetClass, "second");
  Channel(FLOAT, {{0, 0}, {1, 1}})->Channel.ChangeFlags = 0x1;
  Channel(INT, {{0, 0}, {1, 1}}, 0, &second->Header)->Channel.ChangeFlags = 0x2;
  Channel(LONG, {{0, 0}}, 0)->Channel.ChangeFlags = 0x40; // one key: no write, no flags

  // A channel whose target is another animation evaluates it.
  Y3dAnimation *inner = New<Y3dAnimation>(&Y3dKeyFrameAnimation_class->Core, "inner");
  Y3dAnimationChannel *c = nullptr;
  Printed([&] {
    Y3dKeyFrameAnimation_AddKey(inner, &c, "d", 0, 1, &T->Header, 0, 0.01, 0, 0, nullptr,
                                &g_fields[DOUBLE], 0, 1);
    // The inner curve runs from 0 to 8 over one second, so 4 in the Double field at 0.5 proves
    // that the inner animation was evaluated at the outer time.
    Y3dKeyFrameAnimation_AddKey(inner, &c, "d", 0, 1, &T->Header, 1, 0.01, 8, 0, nullptr,
                                &g_fields[DOUBLE], 0, 1);
  });
  c->ChangeFlags = 0x20;
  // The target is the inner animation, and T is only the sub-object. The channel starts without a
  // curve and gets two keys below, since one key is not enough for a channel to act.
  Y3dAnimationChannel *nested =
      Y3dKeyframeAmination_AddChannel(Animation, "nested", 0, &inner->Header, &T->Header,
                                      &g_fields[FLAG], 0, -1);
  Printed([&] { Y3dAnimationChannel_AddKeyFrame(nested, 1, 1, 0, 0.01, 0, 0); });
  Printed([&] { Y3dAnimationChannel_AddKeyFrame(nested, 1, 1, 1, 0.01, 1, 0); });
  nested->ChangeFlags = 0x400;

  Y3dChangeList list;
  Y3dChangeList_Init(&list);
  // 0x1 | 0x2 from the first two channels, 0x20 from inside the nested animation and 0x400 from
  // the channel leading to it. The 0x40 of the one-key channel is absent.
  EXPECT_EQ(SetFrame(0.5, &list), 0x423u);
  EXPECT_NEAR(T->Double, 4, 1e-4);
  EXPECT_EQ(T->Long, 0);
  ASSERT_EQ(list.Entries_Count, 2);
  EXPECT_EQ(list.Entries[0].Object, &T->Header);
  // Its own, those gathered before the one-key channel (which still records
  // them) and the nested animation's.
  EXPECT_EQ(list.Entries[0].ChangeFlags, 0x23u);
  EXPECT_EQ(list.Entries[1].Object, &second->Header);
  EXPECT_EQ(list.Entries[1].ChangeFlags, 0x3u);  // the flags gathered so far
  Y3dChangeList_Clear(&list, 1);
  // The channels hold references to the inner animation and to the second object, so they are
  // removed before the test gives up its own.
  Y3dAnimation_RemoveChannels(Animation);
  Release(inner);
  Release(second);
}

// Takes one link away from each of three channels: the member, the sub-object, the target. A
// skipped channel must leave no value, flag or change entry, only a message naming what is
// missing.
TEST_F(AnimationTest, ChannelsWithoutTargetsAreReportedAndSkipped)
{
  Y3dKeyFrameAnimationChannel *noMember = Channel(FLOAT, {{0, 0}, {1, 1}});
  noMember->Channel.TargetMember = nullptr;
  noMember->Channel.ChangeFlags = 0x1;
  Y3dKeyFrameAnimationChannel *noSub = Channel(INT, {{0, 0}, {1, 1}});
  // The channel counted a reference to the sub-object, so it is given back before the pointer is
  // cleared. Otherwise T would outlive the fixture's release.
  _Y_Delete(noSub->Channel.TargetSubObject);
  noSub->Channel.TargetSubObject = nullptr;
  noSub->Channel.ChangeFlags = 0x2;
  Y3dKeyFrameAnimationChannel *noTarget = Channel(LONG, {{0, 0}, {1, 1}});
  _Y_Delete(noTarget->Channel.TargetObject);
  noTarget->Channel.TargetObject = nullptr;
  noTarget->Channel.ChangeFlags = 0x4;

  Y3dChangeList list;
  Y3dChangeList_Init(&list);
  std::string printed;
  const uint32_t flags = SetFrame(1, &list, &printed);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(list.Entries_Count, 0);
  EXPECT_EQ(T->Long, 0);
  // The colour codes are part of the searched text: the red stretch has to end right after the
  // statement, before the details.
  const std::string red = YCodeRed, normal = YCodeNormal;
  EXPECT_NE(printed.find(red + "TargetMember is NULL" + normal + "  TargetObject ["), std::string::npos);
  EXPECT_NE(printed.find(red + "TargetSubObject is NULL" + normal + " (TargetObject = target)"),
            std::string::npos);
  EXPECT_NE(printed.find("TargetObject is NULL"), std::string::npos);
  Y3dChangeList_Clear(&list, 1);
}

TEST_F(AnimationTest, SamplingCoversTheKeysAtTheRate)
{
  Y3dKeyFrameAnimationChannel *channel = Channel(FLOAT, {{0, 0}, {2, 4}});
  float *buffer = nullptr;
  int64_t allocated = 0;
  // The two range constants stand for the times of the first and last key. Both ends are sampled:
  // 2 seconds at 10 a second give 20 steps and 21 values.
  EXPECT_EQ(Y3dAnimationChannel_SampleFrames(&channel->Channel, &buffer, &allocated,
                                             Y3DANIM_RANGE_FIRST, Y3DANIM_RANGE_LAST, 10),
            21);
  EXPECT_EQ(allocated, 21);
  // Sample 5 lies at 0.5 seconds on a line that rises by 2 a second.
  EXPECT_NEAR(buffer[5], 1.0f, 1e-3);
  EXPECT_NEAR(buffer[20], 4.0f, 1e-3);
  EXPECT_EQ(Y3dAnimationChannel_SampleFrames(&channel->Channel, &buffer, &allocated,
                                             Y3DANIM_RANGE_FIRST, Y3DANIM_RANGE_LAST, 2.7),
            6); // floor(2 * 2.7) + 1
  // Six samples fit in the room of 21, so the buffer is reused. The allocated size tells the room
  // and not how many values are valid; that is the return value.
  EXPECT_EQ(allocated, 21);
  // A marker that shows the buffer stays untouched when the range runs backwards and yields no
  // samples.
  float kept = buffer[0] = -9;
  EXPECT_LE(Y3dAnimationChannel_SampleFrames(&channel->Channel, &buffer, &allocated, 2, 0, 10), 0);
  EXPECT_EQ(buffer[0], kept);

  // One key: its value throughout, but an open end can't be resolved.
  Y3dKeyFrameAnimationChannel *single = Channel(INT, {{1, 3}});
  // Explicit times need no second key: 1 second at 4 a second gives 5 samples, each with the key's
  // value 3.
  EXPECT_EQ(Y3dAnimationChannel_SampleFrames(&single->Channel, &buffer, &allocated, 0, 1, 4), 5);
  EXPECT_EQ(buffer[4], 3.0f);
  EXPECT_EQ(Y3dAnimationChannel_SampleFrames(&single->Channel, &buffer, &allocated,
                                             Y3DANIM_RANGE_FIRST, Y3DANIM_RANGE_LAST, 4),
            0);
  // A channel of the plain class has no curve, so the class decides and a zeroed record suffices
  // for the check.
  Y3dAnimationChannel plain = {};
  plain.Header.Class = &Y3dAnimationChannel_class;
  EXPECT_EQ(Y3dAnimationChannel_SampleFrames(&plain, &buffer, &allocated, 0, 1, 4), 0);
  // The sampler allocated the buffer through the caller's pointer, and the caller frees it.
  free(buffer);
}

// Allocations too large to succeed: nothing is written.
TEST_F(AnimationTest, FailedAllocationsWriteNothing)
{
  Y3dKeyFrameAnimationChannel *channel = Channel(FLOAT, {{0, 0}, {2, 4}});
  float *kept = (float *)malloc(sizeof(float));
  *kept = 3;
  float *buffer = kept;
  int64_t allocated = 1;
  // 2 seconds at 1e17 a second would need about 2e17 floats. When that fails, the old buffer, its
  // contents and its recorded size must survive, or the caller would lose the memory it still has
  // to free.
  EXPECT_EQ(Y3dAnimationChannel_SampleFrames(&channel->Channel, &buffer, &allocated, 0, 2, 1e17), 0);
  EXPECT_EQ(buffer, kept);
  EXPECT_EQ(allocated, 1);
  EXPECT_EQ(*kept, 3.0f);
  free(kept);

  Y3dSpline *curve = channel->Curve;
  const int64_t count = curve->NumOfCVs, room = curve->NumOfCVsAllocated;
  // Pretends that the curve is full with 2^58 points, so the next key needs an allocation that
  // can't succeed. The tolerance of -1 below matters: a search by time would walk through points
  // that don't exist.
  curve->NumOfCVs = curve->NumOfCVsAllocated = (int64_t)1 << 58;
  EXPECT_EQ(Y3dAnimationChannel_AddKeyFrame(&channel->Channel, 1, 0, 5, -1, 1, 0), YRES_NO_MEMORY);
  EXPECT_EQ(curve->NumOfCVs, (int64_t)1 << 58);
  // The true numbers are put back before the fixture releases the curve with its animation.
  curve->NumOfCVs = count;
  curve->NumOfCVsAllocated = room;
}

TEST(Y3dAnimStack, HoldsEachAnimationOnce)
{
  Y3d_AddBuiltInAnimationClasses();
  Y3dAnimStack *stack = New<Y3dAnimStack>(&Y3dAnimStack_class);
  EXPECT_EQ(stack->Active, 1);
  // The stack keeps the only reference to an animation it makes itself, hence the count of 1. The
  // test must not release it.
  Y3dAnimation *made = Y3dAnimStack_AnimationAdd(stack, Y3dKeyFrameAnimation_class);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Active, 1);
  EXPECT_EQ(made->HasChannels, 1);
  EXPECT_EQ(made->Header.RefCnt, 1);
  // Appending one that is already listed neither duplicates it nor raises its count, and null is
  // ignored.
  Y3dAnimStack_AnimationAppend(stack, made);
  Y3dAnimStack_AnimationAppend(stack, nullptr);
  EXPECT_EQ(stack->Animations_Count, 1);

  Y3dAnimation *single = New<Y3dAnimation>(&Y3dAnimation_class.Core);
  single->HasChannels = 0;
  Y3dAnimStack_AnimationAppend(stack, single);
  // An appended animation is shared: one reference belongs to the test and one to the stack, and
  // removal gives back only the stack's.
  EXPECT_EQ(single->Header.RefCnt, 2);
  // With 0 as last argument this one, whose HasChannels is 0, stays, while the one made by the
  // stack is removed by the same call further down. Passing 1 removes it regardless, and a second
  // attempt finds nothing.
  EXPECT_FALSE(Y3dAnimStack_AnimationRemove(stack, single, 0));
  EXPECT_TRUE(Y3dAnimStack_AnimationRemove(stack, single, 1));
  EXPECT_FALSE(Y3dAnimStack_AnimationRemove(stack, single, 1));
  EXPECT_EQ(single->Header.RefCnt, 1);
  EXPECT_TRUE(Y3dAnimStack_AnimationRemove(stack, made, 0));
  EXPECT_FALSE(Y3dAnimStack_AnimationRemove(stack, made, 1)); // empty list; made is gone
  EXPECT_FALSE(Y3dAnimStack_AnimationRemove(nullptr, single, 1));
  // The test's own reference is still there after the removal, so it is released here, and the
  // classes are freed only once the objects are gone.
  Release(single);
  Release(stack);
  Y3dAnimation_ClassesFree();
}

} // namespace animation_test
