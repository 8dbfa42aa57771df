/* Animation: animations with their channels, key-frame channels whose
   function curves are splines, the animation class registry with the
   built-in "Keyframe animation" class, and anim stacks. */
#ifndef Y3D_ANIMATION_H
#define Y3D_ANIMATION_H

#include "y3d/Change.h"
#include "y3d/Spline.h"

Y_BEGIN_DECLS

typedef struct Y3dAnimationChannel Y3dAnimationChannel;

typedef struct Y3dAnimation {
  YObject Header;
  Y3dAnimationChannel **Channels; /* one reference each */
  int64_t Channels_Count;
  int64_t Channels_CountAllocated;
  uint8_t SelectionMode;          /* 0 none, 1 channels whose curve is selected, 2 all */
  uint8_t Active;                 /* only active animations are evaluated */
  uint8_t HasChannels;            /* false: one instance per scene and class */
  uint8_t FrameIndependent;       /* 1 (the default): a frame needs none of the frames before */
} Y3dAnimation;

struct Y3dAnimationChannel {
  YObject Header;
  YObject *TargetObject;          /* one reference; receives the change flags */
  YObject *TargetSubObject;       /* one reference; holds the animated field */
  const YResource *TargetMember;  /* the field in the sub-object's class */
  int64_t TargetIndex;            /* element of a dynamic-array field */
  uint32_t ChangeFlags;           /* what writing the field changes */
};

typedef struct Y3dKeyFrameAnimationChannel {
  Y3dAnimationChannel Channel;
  Y3dSpline *Curve;               /* one reference; X time in seconds, Y value */
  uint8_t Color[4];               /* RGBA of the curve in the animation view */
} Y3dKeyFrameAnimationChannel;

typedef struct Y3dAnimStack {
  YObject Header;
  uint8_t Active;
  Y3dAnimation **Animations;      /* one reference each */
  int64_t Animations_Count;
  int64_t Animations_CountAllocated;
} Y3dAnimStack;

/* The time at which an animation is evaluated. */
typedef struct Y3dFrameTime {
  double Time;                    /* seconds */
  double Frame;
  double FramesPerSecond;
} Y3dFrameTime;

typedef void (*Y3dAnimationSlotFunc)(void);
typedef uint32_t (*Y3dAnimationSetFrameFunc)(Y3dChangeList *changes, Y3dAnimation *animation,
                                             const Y3dFrameTime *time);
typedef int (*Y3dAnimationTargetSelectedFunc)(Y3dAnimation *animation);
/* True when the animation's state at a frame depends on the frames before
   it (a simulation), so that they must be played first. */
typedef int (*Y3dAnimationHistoryFunc)(Y3dAnimation *animation);

typedef struct Y3dAnimationClass {
  YClass Core;
  Y3dAnimationSlotFunc Reserved1;
  Y3dAnimationSetFrameFunc SetFrame;
  Y3dAnimationHistoryFunc DependsOnHistory; /* null: an animation not marked independent depends */
  Y3dAnimationTargetSelectedFunc TargetSelected;
  int32_t ChannelSize;
  YResource *ChannelResources;
  int64_t NumOfChannelResources;
} Y3dAnimationClass;

extern Y3dAnimationClass Y3dAnimation_class;
extern YClass Y3dAnimationChannel_class;
extern YClass Y3dKeyFrameAnimationChannel_class;
extern YClass Y3dAnimStack_class;

extern Y3dAnimationClass **Y3dAnimation_Classes;
extern int64_t Y3dAnimation_Classes_Count;
extern Y3dAnimationClass *Y3dKeyFrameAnimation_class;
extern int32_t Y3d_FCurveLengthSegmentsForDraw;
/* The semantic names of the key-frame animations of a model's translation
   and rotation: "Translate" and "Rotate". */
extern const char *Y3dTransformSemantic_Translate;
extern const char *Y3dTransformSemantic_Rotate;

/* Class registry. */
Y3dAnimationClass *Y3dAnimation_ClassRegister(const Y3dAnimationClass *definition);
Y3dAnimationClass *Y3dAnimation_ClassRegisterInactive(const char *name);
void Y3dAnimation_ClassDeactivate(Y3dAnimationClass *cls);
void Y3dAnimation_ClassesFree(void);
Y3dAnimationClass *Y3dAnimation_ClassByName(const char *name);
void Y3d_AddBuiltInAnimationClasses(void);

/* Animations and channels. */
Y3dAnimation *Y3dAnimation_ByClass(Y3dAnimation **animations, int64_t count,
                                   const Y3dAnimationClass *cls);
Y3dAnimationChannel *Y3dAnimation_AddChannel(Y3dAnimation *animation);
Y3dAnimationChannel *Y3dKeyframeAmination_AddChannel(Y3dAnimation *animation, const char *name,
                                                     uint32_t color, YObject *targetObject,
                                                     YObject *targetSubObject,
                                                     const YResource *targetMember,
                                                     int64_t targetIndex, int64_t keyCount);
int Y3dAnimation_RemoveChannel(Y3dAnimation *animation, Y3dAnimationChannel *channel);
void Y3dAnimation_RemoveChannels(Y3dAnimation *animation);
int64_t Y3dKeyFrameAnimation_AddKey(Y3dAnimation *animation, Y3dAnimationChannel **channelOut,
                                    const char *channelName, uint32_t color, int segmentType,
                                    YObject *targetObject, double time, double tolerance,
                                    double value, float ease, YObject *targetSubObject,
                                    const YResource *targetMember, int64_t targetIndex,
                                    int rebuild);
int64_t Y3dAnimationChannel_AddKeyFrame(Y3dAnimationChannel *channel, int segmentType, int rebuild,
                                        double time, double tolerance, double value, float ease);
int64_t Y3dAnimationChannel_SampleFrames(Y3dAnimationChannel *channel, float **buffer,
                                         int64_t *allocated, double from, double to, double rate);

/* Anim stacks. */
void Y3dAnimStack_AnimationAppend(Y3dAnimStack *stack, Y3dAnimation *animation);
Y3dAnimation *Y3dAnimStack_AnimationAdd(Y3dAnimStack *stack, Y3dAnimationClass *cls);
int Y3dAnimStack_AnimationRemove(Y3dAnimStack *stack, Y3dAnimation *animation, int force);

/* The open ends of a sampling range. */
#define Y3DANIM_RANGE_FIRST (-99999999.9)
#define Y3DANIM_RANGE_LAST 99999999.9

Y_END_DECLS

#endif
