// Animation: the animation class registry, animations and their channels,
// key-frame channels with their function curves and keys, evaluation at a
// time, sampling a channel and anim stacks.
#include "y3d/Animation.h"

#include "ycore/ClassRegistry.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"

#include "ComponentList.h"

#include <math.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

// Writes values read from time curves into fields of other objects, and samples such curves into
// float buffers. Animation classes sit in a global registry; an animation holds channels, and a
// key-frame channel ties one curve to one field, named by an object and a resource record. Setting
// a frame goes through the class's SetFrame, which reads the curves, stores each value at the
// field's offset and gathers change flags. The built-in classes have to be added before key-frame
// channels are made, because until then new channels are plain and refuse keys. References are
// counted, except a curve's link back to its channel.
Y3dAnimationClass **Y3dAnimation_Classes = nullptr;
int64_t Y3dAnimation_Classes_Count = 0;
// Null until Y3d_AddBuiltInAnimationClasses has run, and again after Y3dAnimation_ClassesFree, so
// it is tested before its Core is used.
Y3dAnimationClass *Y3dKeyFrameAnimation_class = nullptr;
// Copied into a curve's LinearSteps by Y3dKeyFrameAnimation_AddKey, so a changed value reaches an
// existing curve only with its next key.
int32_t Y3d_FCurveLengthSegmentsForDraw = 24;
const char *Y3dTransformSemantic_Translate = "Translate";
const char *Y3dTransformSemantic_Rotate = "Rotate";

namespace {

// ---- Class records ----

void _Animation_Init(YObject *object)
{
  Y3dAnimation *a = (Y3dAnimation *)object;
  a->Channels = nullptr;
  a->Channels_Count = a->Channels_CountAllocated = 0;
  a->SelectionMode = 0;
  a->Active = 1;
  a->HasChannels = 1;
  a->FrameIndependent = 1;
}

int _Animation_Free(YObject *object)
{
  Y3dAnimation *a = (Y3dAnimation *)object;
  YLst_ObjectsFreeA((YObject ***)&a->Channels, &a->Channels_Count, &a->Channels_CountAllocated);
  return 0;
}

void _Channel_Init(YObject *object)
{
  Y3dAnimationChannel *c = (Y3dAnimationChannel *)object;
  c->TargetObject = c->TargetSubObject = nullptr;
  c->TargetMember = nullptr;
  c->TargetIndex = 0;
  c->ChangeFlags = 0;
}

// The slot is emptied before the object is deleted, so code reached during the deletion cannot
// find the dying object through it.
void _Release(YObject **slot)
{
  YObject *object = *slot;
  *slot = nullptr;
  if (object)
    _Y_Delete(object);
}

int _Channel_Free(YObject *object)
{
  Y3dAnimationChannel *c = (Y3dAnimationChannel *)object;
  _Release(&c->TargetObject);
  _Release(&c->TargetSubObject);
  c->TargetMember = nullptr;
  c->TargetIndex = 0;
  return 0;
}

void _KeyChannel_Init(YObject *object) { ((Y3dKeyFrameAnimationChannel *)object)->Curve = nullptr; }

int _KeyChannel_Free(YObject *object)
{
  Y3dKeyFrameAnimationChannel *c = (Y3dKeyFrameAnimationChannel *)object;
  // The curve may be held elsewhere and outlive the channel, so its link back is cleared to keep
  // it from pointing at freed memory. A link that names another channel is left alone.
  if (c->Curve && c->Curve->AnimationChannel == object)
    c->Curve->AnimationChannel = nullptr;
  _Release((YObject **)&c->Curve);
  return 0;
}

void _Stack_Init(YObject *object)
{
  Y3dAnimStack *s = (Y3dAnimStack *)object;
  s->Active = 1;
  s->Animations = nullptr;
  s->Animations_Count = s->Animations_CountAllocated = 0;
}

int _Stack_Free(YObject *object)
{
  Y3dAnimStack *s = (Y3dAnimStack *)object;
  YLst_ObjectsFreeA((YObject ***)&s->Animations, &s->Animations_Count,
                    &s->Animations_CountAllocated);
  return 0;
}

// The count has two uses in these tables: a number of elements, such as the 4 bytes of Color, or,
// for YRESTYPE_MEMBER, a field offset.
#define _RES(name, type, record, field, count)                                                 \
  {name, type, offsetof(record, field), 0, count, 0, 0, nullptr, nullptr}
YResource _Animation_resources[] = {
  _RES("Name", YRESTYPE_STRINGPTR, Y3dAnimation, Header.Name, 0),
  _RES("SelectionMode", YRESTYPE_UINT8, Y3dAnimation, SelectionMode, 0),
  _RES("Active", YRESTYPE_BOOLEAN, Y3dAnimation, Active, 0),
};
YResource _Channel_resources[] = {
  _RES("Name", YRESTYPE_STRINGPTR, Y3dAnimationChannel, Header.Name, 0),
  _RES("TargetObject", YRESTYPE_OBJECT, Y3dAnimationChannel, TargetObject, 0),
  _RES("TargetSubObject", YRESTYPE_OBJECT, Y3dAnimationChannel, TargetSubObject, 0),
  // A member is written with its class's name, that of the object in the
  // field its count gives.
  _RES("TargetMember", YRESTYPE_MEMBER, Y3dAnimationChannel, TargetMember,
       offsetof(Y3dAnimationChannel, TargetSubObject)),
  _RES("TargetIndex", YRESTYPE_INT64, Y3dAnimationChannel, TargetIndex, 0),
  _RES("ChangeFlags", YRESTYPE_UINT32, Y3dAnimationChannel, ChangeFlags, 0),
};
// How the key-frame class's channels are saved and read.
YResource _KeyChannel_resources[] = {
  _RES("Name", YRESTYPE_STRINGPTR, Y3dKeyFrameAnimationChannel, Channel.Header.Name, 0),
  _RES("TargetObject", YRESTYPE_OBJECT, Y3dKeyFrameAnimationChannel, Channel.TargetObject, 0),
  _RES("TargetSubObject", YRESTYPE_OBJECT, Y3dKeyFrameAnimationChannel, Channel.TargetSubObject,
       0),
  _RES("TargetMember", YRESTYPE_MEMBER, Y3dKeyFrameAnimationChannel, Channel.TargetMember,
       offsetof(Y3dKeyFrameAnimationChannel, Channel.TargetSubObject)),
  _RES("TargetIndex", YRESTYPE_INT64, Y3dKeyFrameAnimationChannel, Channel.TargetIndex, 0),
  _RES("ChangeFlags", YRESTYPE_UINT32, Y3dKeyFrameAnimationChannel, Channel.ChangeFlags, 0),
  _RES("Curve", YRESTYPE_OBJECT, Y3dKeyFrameAnimationChannel, Curve, 0),
  _RES("Color", YRESTYPE_UINT8, Y3dKeyFrameAnimationChannel, Color, 4),
};
YResource _Stack_resources[] = {
  _RES("Name", YRESTYPE_STRINGPTR, Y3dAnimStack, Header.Name, 0),
  _RES("Active", YRESTYPE_BOOLEAN, Y3dAnimStack, Active, 0),
};
#undef _RES

// Works on true arrays only; for a pointer, sizeof would give the pointer's size and a wrong
// count.
#define _COUNT(list) (int64_t)(sizeof list / sizeof list[0])

// Declared ahead because Y3d_AddBuiltInAnimationClasses stores its address before the definition
// appears.
uint32_t _KeyFrameAnimationSetFrame(Y3dChangeList *changes, Y3dAnimation *animation,
                                    const Y3dFrameTime *time);

} // namespace

// SetFrame is null here, so callers have to test the slot before calling it, as
// _KeyFrameAnimationSetFrame does for nested animations.
Y3dAnimationClass Y3dAnimation_class = {
  {(char *)"Y3dAnimation", sizeof(Y3dAnimation), nullptr, _Animation_resources,
   _COUNT(_Animation_resources), nullptr, 0, 0, 0, nullptr, 0, 0, _Animation_Init, nullptr,
   _Animation_Free},
  nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0};

YClass Y3dAnimationChannel_class = {
  (char *)"Y3dAnimationChannel", sizeof(Y3dAnimationChannel), nullptr, _Channel_resources,
  _COUNT(_Channel_resources), nullptr, 0, 0, 0, nullptr, 0, 0, _Channel_Init, nullptr,
  _Channel_Free};

// Has no resource table of its own; the full one is handed to the key-frame animation class as
// ChannelResources, so a new saved field is entered in _KeyChannel_resources.
YClass Y3dKeyFrameAnimationChannel_class = {
  (char *)"Y3dKeyFrameAnimationChannel", sizeof(Y3dKeyFrameAnimationChannel),
  &Y3dAnimationChannel_class, nullptr, 0, nullptr, 0, 0, 0, nullptr, 0, 0, _KeyChannel_Init,
  nullptr, _KeyChannel_Free};

YClass Y3dAnimStack_class = {
  (char *)"Y3dAnimStack", sizeof(Y3dAnimStack), nullptr, _Stack_resources,
  _COUNT(_Stack_resources), nullptr, 0, 0, 0, nullptr, 0, 0, _Stack_Init, nullptr, _Stack_Free};

// ---- Class registry ----

namespace {

// Registration copies the slots from a definition, deactivation from an empty record, which turns
// them all to null or zero. Name, size, flags and super class are not touched. A slot added to the
// class belongs here too, so that deactivation clears it.
void _CopySlots(Y3dAnimationClass *cls, const Y3dAnimationClass *from)
{
  cls->Core.Init = from->Core.Init;
  cls->Core.Copy = from->Core.Copy;
  cls->Core.Free = from->Core.Free;
  cls->Reserved1 = from->Reserved1;
  cls->SetFrame = from->SetFrame;
  cls->DependsOnHistory = from->DependsOnHistory;
  cls->TargetSelected = from->TargetSelected;
  cls->ChannelSize = from->ChannelSize;
  cls->ChannelResources = from->ChannelResources;
  cls->NumOfChannelResources = from->NumOfChannelResources;
}

bool _Append(Y3dAnimationClass *cls)
{
  return YLst_PointerAdd((void ***)&Y3dAnimation_Classes, &Y3dAnimation_Classes_Count, cls) >= 0;
}

} // namespace

Y3dAnimationClass *Y3dAnimation_ClassByName(const char *name)
{
  return y3d_component::ClassByName(Y3dAnimation_Classes, Y3dAnimation_Classes_Count, name);
}

// The definition can be a local variable, as it is for the built-in class: callers get back the
// registry's own record, which Y3dAnimation_ClassesFree later frees.
Y3dAnimationClass *Y3dAnimation_ClassRegister(const Y3dAnimationClass *definition)
{
  // An animation class keeps the super class its definition names.
  Y3dAnimationClass *cls = y3d_component::EnterClass(
      Y3dAnimation_Classes, Y3dAnimation_Classes_Count, definition, (Y3dAnimationClass *)nullptr);
  if (!cls)
    return nullptr;
  cls->Core.Flags |= YCLASS_FAMILY | YCLASS_ACTIVE;
  _CopySlots(cls, definition);
  return cls;
}

// Enters a class known only by name: it belongs to the family but is not active, has no functions,
// and its objects have the size of a plain Y3dAnimation. If the name or the list entry cannot be
// made, both allocations are freed and null is returned.
Y3dAnimationClass *Y3dAnimation_ClassRegisterInactive(const char *name)
{
  Y3dAnimationClass *cls = (Y3dAnimationClass *)calloc(1, sizeof *cls);
  if (!cls)
    return nullptr;
  YCoreClass_InitInactiveNew(name, &cls->Core, 0);
  cls->Core.Flags |= YCLASS_FAMILY;
  cls->Core.StructSize = sizeof(Y3dAnimation);
  if (!cls->Core.Name || !_Append(cls)) {
    free(cls->Core.Name);
    free(cls);
    return nullptr;
  }
  return cls;
}

// The record stays in the registry and in memory, so objects whose Header.Class points to it keep
// a valid class. With SetFrame cleared, a nested animation of this class is no longer evaluated. A
// pointer that is not registered is ignored.
void Y3dAnimation_ClassDeactivate(Y3dAnimationClass *cls)
{
  if (!cls || !y3d_component::IsRegistered(Y3dAnimation_Classes, Y3dAnimation_Classes_Count, cls))
    return;
  cls->Core.Flags &= (uint8_t)~YCLASS_ACTIVE;
  _YCoreClass_ReleaseCollected(&cls->Core);
  const Y3dAnimationClass empty = {};
  _CopySlots(cls, &empty);
}

// Objects of registered classes have to be gone before this runs, since their Header.Class would
// point at freed records.
void Y3dAnimation_ClassesFree(void)
{
  for (int64_t i = 0; i < Y3dAnimation_Classes_Count; i++) {
    Y3dAnimationClass *cls = Y3dAnimation_Classes[i];
    _YCoreClass_Release(&cls->Core);
    free(cls->Core.Name);
    free(cls);
  }
  free(Y3dAnimation_Classes);
  Y3dAnimation_Classes = nullptr;
  Y3dAnimation_Classes_Count = 0;
  // This pointed at one of the records just freed; null makes Y3dAnimation_AddChannel fall back to
  // plain channels.
  Y3dKeyFrameAnimation_class = nullptr;
}

void Y3d_AddBuiltInAnimationClasses(void)
{
  Y3dAnimationClass keyframe = {};
  keyframe.Core.Name = (char *)"Keyframe animation";
  keyframe.Core.StructSize = sizeof(Y3dAnimation);
  keyframe.Core.SuperClass = &Y3dAnimation_class.Core;
  keyframe.SetFrame = _KeyFrameAnimationSetFrame;
  // Size and resource table describe the same channel struct and have to change together.
  keyframe.ChannelSize = sizeof(Y3dKeyFrameAnimationChannel);
  keyframe.ChannelResources = _KeyChannel_resources;
  keyframe.NumOfChannelResources = _COUNT(_KeyChannel_resources);
  Y3dKeyFrameAnimation_class = Y3dAnimation_ClassRegister(&keyframe);
}

// ---- Animations and channels ----

Y3dAnimation *Y3dAnimation_ByClass(Y3dAnimation **animations, int64_t count,
                                   const Y3dAnimationClass *cls)
{
  // Compares the class pointer itself, so an animation of a derived class does not match. The
  // first match in list order wins, and a null list or an empty entry is passed over.
  for (int64_t i = 0; animations && i < count; i++)
    if (animations[i] && animations[i]->Header.Class == &cls->Core)
      return animations[i];
  return nullptr;
}

Y3dAnimationChannel *Y3dAnimation_AddChannel(Y3dAnimation *animation)
{
  if (!animation)
    return nullptr;
  // Classes derived from the key-frame class count as well, so their channels also carry a curve.
  const bool keyframe = Y3dKeyFrameAnimation_class &&
                        _Y_IsSubClass(animation->Header.Class, &Y3dKeyFrameAnimation_class->Core);
  YObject *channel =
      YObject_New(keyframe ? &Y3dKeyFrameAnimationChannel_class : &Y3dAnimationChannel_class);
  if (!channel)
    return nullptr;
  // Until the list has taken the channel it belongs to this function, so a failed insertion
  // deletes it.
  if (!_YLst_ObjectAddA((YObject ***)&animation->Channels, &animation->Channels_Count,
                        &animation->Channels_CountAllocated, 3, channel)) {
    _Y_Delete(channel);
    return nullptr;
  }
  return (Y3dAnimationChannel *)channel;
}

namespace {

void _SetReference(YObject **slot, YObject *object)
{
  // The new object is counted before the old one is released. If both are the same object and this
  // slot holds its last reference, the other order would delete it and then store it.
  if (object)
    object->RefCnt++;
  _Release(slot);
  *slot = object;
}

bool _IsKeyFrameChannel(const Y3dAnimationChannel *channel)
{
  return channel && _Y_IsSubClass(channel->Header.Class, &Y3dKeyFrameAnimationChannel_class);
}

// Names the channel and sets its targets, its colour and no curve.
void _SetupChannel(Y3dAnimationChannel *channel, const char *name, uint32_t color,
                   YObject *target, YObject *subObject, const YResource *member, int64_t index)
{
  YObject_SetName(&channel->Header, name ? YStrDup(name) : nullptr, 0);
  _SetReference(&channel->TargetObject, target);
  // Without a sub-object the target takes its place, because _WriteField applies the member's
  // offset to TargetSubObject. One object in both slots is counted twice, matching the two
  // releases in _Channel_Free.
  _SetReference(&channel->TargetSubObject, subObject ? subObject : target);
  channel->TargetMember = member;
  channel->TargetIndex = index;
  if (_IsKeyFrameChannel(channel)) {
    Y3dKeyFrameAnimationChannel *k = (Y3dKeyFrameAnimationChannel *)channel;
    _Release((YObject **)&k->Curve);
    // The bytes are copied in memory order: on a little-endian machine 0x04030201 becomes {1, 2,
    // 3, 4}.
    memcpy(k->Color, &color, sizeof k->Color);
  }
}

// A new function curve for the channel, held by it; null when memory runs out.
Y3dSpline *_NewCurve(Y3dKeyFrameAnimationChannel *channel)
{
  // The channel's Curve must be null on entry, as it is overwritten without a release.
  // _SetupChannel releases it beforehand, and Y3dAnimationChannel_AddKeyFrame calls here only when
  // it is null.
  Y3dSpline *curve = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  if (!curve)
    return nullptr;
  // This single reference is the channel's own. The link back set below is not counted, since two
  // objects counting each other would keep each other alive.
  curve->Geometry.Object.Header.RefCnt = 1;
  curve->Type = Y3DSPLINE_BEZIER;
  curve->AnimationChannel = &channel->Channel.Header;
  channel->Curve = curve;
  return curve;
}

} // namespace

// The key count decides about the curve: a negative one makes none, 0 an empty one, and 5 a curve
// with five zeroed keys. The channel is returned even when the curve or its keys could not be
// allocated, so Curve and NumOfCVs tell the caller how many keys there are to fill. On an
// animation that is not key-framed, the count has no effect.
Y3dAnimationChannel *Y3dKeyframeAmination_AddChannel(Y3dAnimation *animation, const char *name,
                                                     uint32_t color, YObject *targetObject,
                                                     YObject *targetSubObject,
                                                     const YResource *targetMember,
                                                     int64_t targetIndex, int64_t keyCount)
{
  Y3dAnimationChannel *channel = Y3dAnimation_AddChannel(animation);
  if (!channel)
    return nullptr;
  _SetupChannel(channel, name, color, targetObject, targetSubObject, targetMember, targetIndex);
  if (keyCount >= 0 && _IsKeyFrameChannel(channel)) {
    Y3dSpline *curve = _NewCurve((Y3dKeyFrameAnimationChannel *)channel);
    if (curve && keyCount > 0) {
      // The caller fills the keys.
      curve->CVs = (Y3dSplineCV *)calloc((size_t)keyCount, sizeof(Y3dSplineCV));
      if (curve->CVs)
        curve->NumOfCVs = curve->NumOfCVsAllocated = keyCount;
    }
  }
  return channel;
}

// Returns 0 once the channel is removed, YRES_NO_DATA for a null channel, and YRES_NOT_FOUND when
// the animation is null or does not hold it.
int Y3dAnimation_RemoveChannel(Y3dAnimation *animation, Y3dAnimationChannel *channel)
{
  if (!channel)
    return YRES_NO_DATA;
  if (!animation || !YLst_ObjectRemoveA((YObject ***)&animation->Channels,
                                        &animation->Channels_Count,
                                        &animation->Channels_CountAllocated, &channel->Header))
    return YRES_NOT_FOUND;
  return 0;
}

void Y3dAnimation_RemoveChannels(Y3dAnimation *animation)
{
  if (animation)
    YLst_ObjectsFreeA((YObject ***)&animation->Channels, &animation->Channels_Count,
                      &animation->Channels_CountAllocated);
}

// ---- Keys ----

namespace {

// Places handle X values around key k for an eased Bezier or Hermite key.
void _EaseInOut(Y3dSpline *curve, int64_t k, int segmentType, float a, float b, float c)
{
  if (segmentType != Y3DSPLINE_BEZIER && segmentType != Y3DSPLINE_HERMITE)
    return;
  Y3dSplineCV *cvs = curve->CVs;
  const int64_t last = curve->NumOfCVs - 1;
  Y3dSplineCV &key = cvs[k];
  if (k > 0) {
    Y3dSplineCV &prev = cvs[k - 1];
    const float d = key.Position[0] - prev.Position[0];
    // Only a key at the end pulls the previous key's outgoing handle. With keys at 10 and 20 and
    // an ease of 0.3, that handle goes to 13, and the new key's incoming handle, set further down,
    // to 17. Only X changes, so the handles stay level.
    const float pull = k == last ? a : -1.0f;
    if (pull > 0) {
      prev.NextHandle[0] = prev.Position[0] + pull * d;
    } else if (prev.NextHandle[0] >= key.Position[0]) {
      // The previous key's handle reaches past this key: shorten it along
      // its direction so that it spans s of the interval.
      const float dx = prev.NextHandle[0] - prev.Position[0];
      const float dy = prev.NextHandle[1] - prev.Position[1];
      const float length = sqrtf(dx * dx + dy * dy);
      const float ux = length > 0 ? dx / length : 0, uy = length > 0 ? dy / length : 0;
      // With the previous key at (0, 0), its handle at (20, 10), the new key at X 10 and b 0.25, s
      // is 0.75 and the handle becomes (7.5, 3.75). Dividing d by ux turns the X distance into a
      // length along the handle, which keeps its slope of 0.5.
      const float s = b > 0 ? 1 - b : 0.9f;
      prev.NextHandle[0] = prev.Position[0] + ux * s * (d / ux);
      prev.NextHandle[1] = prev.Position[1] + uy * s * (d / ux);
    }
    if (b > 0)
      key.PrevHandle[0] = key.Position[0] - b * d;
  }
  // The last key has no right neighbour, so its outgoing handle stays where it is. For a key at
  // 20, the next at 40 and c 0.25, the handle goes to 25.
  if (k < last && c > 0)
    key.NextHandle[0] = key.Position[0] + c * (cvs[k + 1].Position[0] - key.Position[0]);
}

// Makes room for a key at index and sets it up flat at (time, value); null
// when memory runs out (the curve is then unchanged).
Y3dSplineCV *_InsertKey(Y3dSpline *curve, int64_t index, int segmentType, float time, float value)
{
  // The array grows by 16 keys at a time and may move, so key pointers taken before this call must
  // not be used after it.
  Y3dSplineCV *cv = (Y3dSplineCV *)YLst_StructInsertA(
      (void **)&curve->CVs, &curve->NumOfCVs, &curve->NumOfCVsAllocated, 16, sizeof *cv, index);
  if (!cv)
    return nullptr;
  // Runs before the assignments below, so that its defaults cannot replace them.
  Y3dSplineCV_Init(cv, segmentType);
  cv->HandleType = 4;
  cv->Position[0] = cv->PrevHandle[0] = cv->NextHandle[0] = time;
  cv->Position[1] = cv->PrevHandle[1] = cv->NextHandle[1] = value;
  return cv;
}

void _PrintNewKey(const Y3dSplineCV *cv)
{
  YDiag(nullptr, "%sLCV%s %p", YCodeGreen, YCodeNormal, (const void *)cv);
  YDiag(nullptr, "%sLCV->LinearSegments%s %p", YCodeGreen, YCodeNormal,
        (const void *)cv->LinearSegments);
}

} // namespace

// Returns the index of the key added or replaced, or a YRES code on failure. Keys are expected in
// ascending time, because the search stops at the first key that lies later than the new one.
int64_t Y3dAnimationChannel_AddKeyFrame(Y3dAnimationChannel *channel, int segmentType, int rebuild,
                                        double time, double tolerance, double value, float ease)
{
  if (!_IsKeyFrameChannel(channel))
    return YRES_INVALID_PARAMETERS;
  Y3dKeyFrameAnimationChannel *k = (Y3dKeyFrameAnimationChannel *)channel;
  const float t = (float)time, y = (float)value;
  int64_t index;
  if (!k->Curve) {
    Y3dSpline *curve = _NewCurve(k);
    if (!curve)
      return YRES_NO_MEMORY;
    // Applies only to a curve created here; one made by Y3dKeyframeAmination_AddChannel keeps its
    // own setting.
    curve->LengthSteps = Y3d_FCurveLengthSegmentsForEval;
  }
  Y3dSpline *curve = k->Curve;
  const int64_t n = curve->NumOfCVs;
  // A first key has no neighbours, so neither tolerance nor ease plays a part.
  if (n == 0) {
    if (!_InsertKey(curve, 0, segmentType, t, y))
      return YRES_NO_MEMORY;
    index = 0;
  } else if (!(tolerance >= 0)) {
    // A negative tolerance, or NaN, which fails the comparison as well, appends without a search.
    // The caller then answers for the time order, and ease is not applied.
    Y3dSplineCV *cv = _InsertKey(curve, n, segmentType, t, y);
    if (!cv)
      return YRES_NO_MEMORY;
    _PrintNewKey(cv);
    index = n;
  } else {
    index = n;
    bool replaced = false;
    // With keys at 0, 10 and 20 and a tolerance of 0.5, time 10.3 replaces key 1 and moves it to
    // 10.3, time 14 is inserted at index 2, and time 25 finds no later key and goes to the end at
    // index 3.
    for (int64_t i = 0; i < n; i++) {
      const double ti = curve->CVs[i].Position[0];
      // Key times are stored as floats but compared as doubles, so a tolerance of 0 matches only a
      // time that a float holds exactly: 0.5 does, 0.1 does not.
      if (time >= ti - tolerance && time <= ti + tolerance) {
        Y3dSplineCV &cv = curve->CVs[i];
        cv.Position[0] = cv.PrevHandle[0] = cv.NextHandle[0] = t;
        cv.Position[1] = cv.PrevHandle[1] = cv.NextHandle[1] = y;
        index = i;
        replaced = true;
        break;
      }
      if (ti - tolerance > time) {
        index = i;
        break;
      }
    }
    if (!replaced) {
      Y3dSplineCV *cv = _InsertKey(curve, index, segmentType, t, y);
      if (!cv)
        return YRES_NO_MEMORY;
      _PrintNewKey(cv);
    }
    // Replaced keys pass through here too; their handles were just drawn in to the key and are
    // spread again.
    if (ease > 0)
      _EaseInOut(curve, index, segmentType, ease, ease, ease);
  }
  // A caller adding many keys can pass 0 until the last one and so build the segments once.
  if (rebuild)
    Y3dSpline_CreateLinearSegments(curve);
  return index;
}

int64_t Y3dKeyFrameAnimation_AddKey(Y3dAnimation *animation, Y3dAnimationChannel **channelOut,
                                    const char *channelName, uint32_t color, int segmentType,
                                    YObject *targetObject, double time, double tolerance,
                                    double value, float ease, YObject *targetSubObject,
                                    const YResource *targetMember, int64_t targetIndex,
                                    int rebuild)
{
  Y3dAnimationChannel *channel = nullptr;
  for (int64_t i = 0; animation && i < animation->Channels_Count; i++) {
    Y3dAnimationChannel *c = animation->Channels[i];
    // A channel is recognised by its member and index. When one is found, the name, colour and
    // targets passed in are not used.
    if (c && c->TargetMember == targetMember && c->TargetIndex == targetIndex) {
      channel = c;
      break;
    }
  }
  if (!channel && (channel = Y3dAnimation_AddChannel(animation)))
    _SetupChannel(channel, channelName, color, targetObject, targetSubObject, targetMember,
                  targetIndex);
  // Stored before the null test, so on failure the caller's pointer is null and not left unset.
  if (channelOut)
    *channelOut = channel;
  if (!channel)
    return YRES_NO_MEMORY;
  const int64_t index =
      Y3dAnimationChannel_AddKeyFrame(channel, segmentType, rebuild, time, tolerance, value, ease);
  // The key may have been refused or its curve not created, so both are checked before the curve
  // is used.
  if (_IsKeyFrameChannel(channel) && ((Y3dKeyFrameAnimationChannel *)channel)->Curve)
    ((Y3dKeyFrameAnimationChannel *)channel)->Curve->LinearSteps = Y3d_FCurveLengthSegmentsForDraw;
  return index;
}

// ---- Evaluation ----

namespace {

// Never gives null, so the result can go straight to a %s in the messages below.
const char *_Name(const YObject *object)
{
  return object && object->Name ? object->Name : "";
}

// Writes y into the animated field; array fields take element TargetIndex
// when it lies inside the array.
void _WriteField(Y3dAnimation *animation, Y3dAnimationChannel *channel, float y)
{
  const YResource *member = channel->TargetMember;
  char *field = (char *)channel->TargetSubObject + member->Offset;
  // The low bits hold the basic type; flags such as YRESTYPE_DYNAMIC are tested on the full value.
  const uint32_t type = member->Type & 0x7FF;
  if (member->Type & YRESTYPE_DYNAMIC) {
    if (type != YRESTYPE_FLOAT32) {
      if (type == YRESTYPE_BOOLEAN || type == YRESTYPE_INT32 || type == YRESTYPE_INT64 ||
          type == YRESTYPE_FLOAT64)
        YDiagImplementMe();
      return;
    }
    const int64_t count = YResource_ElementCount(member, channel->TargetSubObject);
    // A dynamic field holds a pointer to its elements and not the elements themselves, hence the
    // extra indirection. The array may still be null, which is reported like an index out of
    // range.
    float *array = *(float **)field;
    if (!array || channel->TargetIndex < 0 || channel->TargetIndex >= count) {
      YDiag(YCodeYellow, "Animation %s%s%s / Channel %s%s%s  index %lld outside the %lld "
                         "elements of %s%s",
            YCodeCyan, _Name(&animation->Header), YCodeNormal, YCodeCyan,
            _Name(&channel->Header), YCodeNormal, (long long)channel->TargetIndex,
            (long long)count, member->Name ? member->Name : "", YCodeNormal);
      return;
    }
    array[channel->TargetIndex] = y;
    return;
  }
  switch (type) {
  case YRESTYPE_BOOLEAN: *(uint8_t *)field = y >= 0.5f; break;
  // Integers truncate toward zero, held inside their type's range.
  case YRESTYPE_INT32: *(int32_t *)field = (int32_t)fmaxf(fminf(y, 2147483520.0f), -2147483648.0f);
    break;
  // The limits are the floats nearest to the type's ends that still fit: the next float above
  // 9.2233715e18 is 2^63, whose conversion would be undefined. -3.7 is stored as -3, and NaN
  // becomes the upper limit, because fminf returns its other argument.
  case YRESTYPE_INT64: *(int64_t *)field = (int64_t)fmaxf(fminf(y, 9.2233715e18f), -9.2233720e18f);
    break;
  case YRESTYPE_FLOAT32: *(float *)field = y; break;
  case YRESTYPE_FLOAT64: *(double *)field = y; break;
  default: break;
  }
}

// Returns the change flags of all channels written, joined with those of nested animations. A
// channel lacking its curve, member, sub-object or target is skipped and the rest still run.
uint32_t _KeyFrameAnimationSetFrame(Y3dChangeList *changes, Y3dAnimation *animation,
                                    const Y3dFrameTime *time)
{
  if (!animation || !time)
    return 0;
  const float t = (float)time->Time;
  uint32_t result = 0;
  for (int64_t i = 0; i < animation->Channels_Count; i++) {
    Y3dAnimationChannel *channel = animation->Channels[i];
    if (!_IsKeyFrameChannel(channel) || !((Y3dKeyFrameAnimationChannel *)channel)->Curve)
      continue;
    Y3dSpline *curve = ((Y3dKeyFrameAnimationChannel *)channel)->Curve;
    YObject *target = channel->TargetObject, *sub = channel->TargetSubObject;
    if (!channel->TargetMember) {
      YDiag(YCodeYellow,
            "Animation %s%s%s / Channel %s%s%s  %sTargetMember is NULL%s  TargetObject [%p:%s]  "
            "TargetSubObject [%p:%s]",
            YCodeCyan, _Name(&animation->Header), YCodeNormal, YCodeCyan, _Name(&channel->Header),
            YCodeNormal, YCodeRed, YCodeNormal, (void *)target, _Name(target), (void *)sub,
            _Name(sub));
      continue;
    }
    if (!sub) {
      YDiag(YCodeYellow,
            "Animation %s%s%s / Channel %s%s%s  %sTargetSubObject is NULL%s (TargetObject = %s)",
            YCodeCyan, _Name(&animation->Header), YCodeNormal, YCodeCyan, _Name(&channel->Header),
            YCodeNormal, YCodeRed, YCodeNormal, target && target->Name ? target->Name : "-");
      continue;
    }
    if (!target) {
      // Without a target the change can be neither handed on nor recorded.
      YDiag(YCodeYellow, "Animation %s%s%s / Channel %s%s%s  %sTargetObject is NULL%s",
            YCodeCyan, _Name(&animation->Header), YCodeNormal, YCodeCyan, _Name(&channel->Header),
            YCodeNormal, YCodeRed, YCodeNormal);
      continue;
    }
    // A curve needs two keys to be read here; with fewer, the field keeps its value and no flags
    // are raised.
    if (curve->NumOfCVs >= 2) {
      float y = 0;
      Y3dSpline_GetYValueFromX(curve, &y, t);
      _WriteField(animation, channel, y);
      result |= channel->ChangeFlags;
    }
    // A target that is itself an animation is run at the same time value instead of being entered
    // in the change list. The class check is what permits the cast to Y3dAnimationClass.
    if (_Y_IsSubClass(target->Class, &Y3dAnimation_class.Core)) {
      Y3dAnimationClass *nested = (Y3dAnimationClass *)target->Class;
      if (nested->SetFrame)
        result |= nested->SetFrame(changes, (Y3dAnimation *)target, time);
    } else if (Y3dChangeListEntry *entry = Y3dChangeList_EntryGetOrAdd(changes, target, sub)) {
      entry->ChangeFlags |= result;
    }
  }
  return result;
}

} // namespace

// ---- Sampling ----

int64_t Y3dAnimationChannel_SampleFrames(Y3dAnimationChannel *channel, float **buffer,
                                         int64_t *allocated, double from, double to, double rate)
{
  // The class has to match exactly, so a channel of a derived class yields 0. A result of zero or
  // less means that nothing was written to the buffer.
  if (!channel || channel->Header.Class != &Y3dKeyFrameAnimationChannel_class || !buffer ||
      !allocated)
    return 0;
  Y3dSpline *curve = ((Y3dKeyFrameAnimationChannel *)channel)->Curve;
  if (!curve || curve->NumOfCVs == 0)
    return 0;
  const int64_t keys = curve->NumOfCVs;
  if (from == Y3DANIM_RANGE_FIRST)
    from = curve->CVs[0].Position[0];
  if (to == Y3DANIM_RANGE_LAST) {
    // A range to the last key needs two keys, while a range given in numbers also works with one.
    if (keys < 2)
      return 0;
    to = curve->CVs[keys - 1].Position[0];
  }
  const double span = (to - from) * rate;
  // Written so that NaN fails too. It keeps the conversion to int64_t below within range.
  if (!(span >= -9e18 && span <= 9e18))
    return 0;
  // Both ends are sampled, hence one more than the whole steps: from 0 to 2 at a rate of 24 the
  // span is 48 and 49 values are written. A part step at the end is dropped.
  const int64_t n = (int64_t)span;
  const int64_t count = n + 1;
  // The buffer belongs to the caller and only grows. It must come from malloc or be null with
  // *allocated at 0. If realloc fails, the old buffer and size remain valid.
  if (*allocated <= n) {
    float *grown = (float *)realloc(*buffer, (size_t)count * sizeof(float));
    if (!grown)
      return 0;
    *buffer = grown;
    *allocated = count;
  } else if (n < 0) {
    // Nothing to write; a range that ends before it starts.
    return count;
  }
  if (keys >= 2) {
    // Time is added up in double and narrowed only for the call, which keeps rounding from
    // building up over long ranges.
    double at = from;
    const double step = 1 / rate;
    for (int64_t j = 0; j < count; j++, at += step)
      Y3dSpline_GetYValueFromX(curve, &(*buffer)[j], (float)at);
  } else {
    // A single key has no interval to read, so its value fills the whole range.
    for (int64_t j = 0; j < count; j++)
      (*buffer)[j] = curve->CVs[0].Position[1];
  }
  return count;
}

// ---- Anim stacks ----

void Y3dAnimStack_AnimationAppend(Y3dAnimStack *stack, Y3dAnimation *animation)
{
  if (stack && animation)
    _YLst_ObjectAddAChk((YObject ***)&stack->Animations, &stack->Animations_Count,
                        &stack->Animations_CountAllocated, 8, &animation->Header);
}

Y3dAnimation *Y3dAnimStack_AnimationAdd(Y3dAnimStack *stack, Y3dAnimationClass *cls)
{
  if (!stack || !cls)
    return nullptr;
  YObject *animation = YObject_New(&cls->Core);
  if (!animation)
    return nullptr;
  // The new animation is handed over only if the list reports YRES_DONE; on any other result it is
  // deleted here and the stack stays as it was.
  if (_YLst_ObjectAddAChk((YObject ***)&stack->Animations, &stack->Animations_Count,
                          &stack->Animations_CountAllocated, 8, animation) != YRES_DONE) {
    _Y_Delete(animation);
    return nullptr;
  }
  return (Y3dAnimation *)animation;
}

int Y3dAnimStack_AnimationRemove(Y3dAnimStack *stack, Y3dAnimation *animation, int force)
{
  // An animation whose HasChannels is 0 stays in the stack unless force is set. The result is 0
  // when nothing was removed.
  if (!stack || stack->Animations_Count == 0 || !animation || (!force && !animation->HasChannels))
    return 0;
  return YLst_ObjectRemoveA((YObject ***)&stack->Animations, &stack->Animations_Count,
                            &stack->Animations_CountAllocated, &animation->Header);
}
