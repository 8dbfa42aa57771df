// The animations chunk (ANIM) of scene files: the scene's global
// animations, then its animation stacks with theirs. Every animation record
// carries its length, so records of classes this program does not know are
// stepped over, and a record is never read past its end.
#include "NativeIO.h"

#include "y3d/Animation.h"
#include "y3d/Scene.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

namespace {

// Saves and loads animation records, each made of a prefix with flags and ID, a class name, a
// 32-bit length, a resource image and, for animations with channels, a count and one image per
// channel. Saving patches the length in afterwards; loading uses it to confine the reader to the
// record. New animations with channels go to the scene or to a stack, while a shared one already
// in the current scene is updated in place or queued in a list. That list must be handed to
// _SharedAnimationsApply, which performs or drops the queued updates and releases their
// references.
YResourceList _ChannelList(const Y3dAnimationClass *cls)
{
  return {cls->ChannelResources, cls->ChannelResources ? cls->NumOfChannelResources : 0};
}

// The image buffer in the saver is reused, so each image has to be written out before the next one
// is built. A size of zero or less writes nothing.
void _ImageWrite(NWriter *out, Y3dSaver *saver, int64_t size)
{
  if (size > 0)
    out->Bytes(saver->Image, size);
}

// A shared animation of the class among the current scene's global ones.
Y3dAnimation *_SharedAnimation(Y3dScene *current, const Y3dAnimationClass *cls)
{
  for (int64_t i = 0; current && current->GlobalAnimations && i < current->GlobalAnimations_Count;
       i++) {
    Y3dAnimation *a = current->GlobalAnimations[i];
    // An animation counts as shared when it has no channels, and its class must be the same
    // object, not merely a related one.
    if (a && a->Header.Class == &cls->Core && !a->HasChannels)
      return a;
  }
  return nullptr;
}

// The channels of a per-scene animation, inside its record.
void _ChannelsRead(YResContext *context, Y3dLoader *loader, NCursor &record,
                   Y3dAnimation *animation, const Y3dAnimationClass *cls)
{
  // A count with the top bit set is treated as zero, which leaves the animation without channels
  // rather than failing the load.
  uint32_t count = record.U32();
  if (count & 0x80000000u)
    count = 0;
  const YResourceList list = _ChannelList(cls);
  for (uint32_t i = 0; i < count && record.Left() > 0; i++) {
    // Each channel is charged to the loader before it is created, and a refusal ends the list. A
    // class without a channel size is charged as 64.
    if (!_LoaderSpend(loader, 1, cls->ChannelSize > 0 ? cls->ChannelSize : 64))
      return;
    Y3dAnimationChannel *channel = Y3dAnimation_AddChannel(animation);
    if (!channel)
      return;
    const int64_t used = YRes_FromBinaryImage(
        context, loader->FileBase, record.At, record.Left(), nullptr, &list, channel,
        &context->Fixups, &context->Fixups_Count, &context->Fixups_CountAllocated);
    // The channel was already added to the animation, so a failed read has to take it off again.
    // Channels read before it stay, and the caller does not see an error.
    if (used <= 0 || !record.Skip(used)) {
      Y3dAnimation_RemoveChannel(animation, channel);
      return;
    }
  }
}

} // namespace

int _AnimationSave(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dAnimation *animation)
{
  if (int rc = YRes_AddObjectFlagsAndID(out, context, &animation->Header, 1); rc < 0)
    return rc;
  const YClass *cls = animation->Header.Class;
  out->Text(cls ? cls->Name : nullptr);
  // Remembers where the length goes, since the size is unknown until the resources and channels
  // are written. The length excludes its own four bytes: a field at 100 with the record ending at
  // 180 is patched to 180 - 100 - 4 = 76.
  const int64_t at = out->Tell();
  out->U32(0);
  _ImageWrite(out, saver,
              YObject_ResourcesToBinaryImage(&animation->Header, context, &saver->Image,
                                             &saver->ImageSize, nullptr));
  if (animation->HasChannels) {
    const int64_t count = animation->Channels ? animation->Channels_Count : 0;
    out->U32((uint32_t)count);
    const YResourceList list = _ChannelList((const Y3dAnimationClass *)cls);
    const uint16_t flags = context->Flags;
    for (int64_t i = 0; i < count; i++) {
      // Channels are written under the default flags, and the caller's flags are put back after
      // each one so that the next record is written as the caller asked.
      context->Flags = YRESCONTEXT_DEFAULT;
      const int64_t size = YRes_ToBinaryImage(context, &list, animation->Channels[i],
                                              &saver->Image, &saver->ImageSize, nullptr);
      context->Flags = flags;
      _ImageWrite(out, saver, size);
    }
  }
  out->Patch(at, (uint64_t)(out->Tell() - at - 4), 4);
  return out->Failed ? YRES_WRITE_ERROR : 0;
}

// Reads one record in the order _AnimationSave wrote it. A record of an unknown class is skipped
// and returns 0, so the caller goes on with the next one.
int _AnimationRead(YResContext *context, Y3dLoader *loader, NCursor &c, Y3dScene *current,
                   Y3dScene *scene, Y3dAnimStack *stack, std::vector<NSharedRecord> *later)
{
  const int64_t id = _PrefixRead(c);
  const char *name = c.Text();
  const uint32_t length = c.U32();
  if (c.Bad || !name)
    return YRES_CORRUPT_DATA;
  Y3dAnimationClass *cls = Y3dAnimation_ClassByName(name);
  if (!cls) {
    if ((length & 0x80000000u) || !c.Skip(length))
      return YRES_CORRUPT_DATA;
    return 0;
  }
  // Everything below reads through this cursor, so a damaged image or channel count cannot run
  // into the next record.
  NCursor record = c.Sub(length);
  if (record.Bad)
    return YRES_CORRUPT_DATA;

  Y3dAnimation *const shared = _SharedAnimation(current, cls);
  // A shared animation's record is read into a copy of its own when the
  // load keeps it for later: the shared one changes only once the file has
  // loaded whole. What the copy refers to is never resolved.
  const bool deferred = shared && later;
  Y3dAnimation *animation = deferred ? nullptr : shared;
  if (!animation) {
    if (!_LoaderSpend(loader, 1, cls->Core.StructSize))
      return YRES_CORRUPT_DATA;
    animation = (Y3dAnimation *)YObject_New(&cls->Core);
    if (!animation)
      return YRES_NO_MEMORY;
  }
  // Held while it is read; the scene, the stack or the ID table keeps it.
  animation->Header.RefCnt++;
  int rc = 0;
  // The ID is bound to the shared animation even when a copy is being read, so references
  // elsewhere in the file reach the object the scene really uses, not the temporary copy.
  if (id >= 0)
    rc = _ObjectAddByID(context, 64, shared ? &shared->Header : &animation->Header, id,
                        loader->FileSize);
  if (rc == 0) {
    YResContext scratch;
    YResContext_Init(&scratch);
    YResContext *fixups = deferred ? &scratch : context;
    // Taken before Skip moves the cursor, because the queued record must point at the start of its
    // bytes.
    const uint8_t *at = record.At;
    const int64_t used = YObject_ResourcesFromBinaryImage(
        &animation->Header, context, loader->FileBase, record.At, record.Left(), &fixups->Fixups,
        &fixups->Fixups_Count, &fixups->Fixups_CountAllocated);
    YResContext_FreeContents(&scratch);
    if (used < 1 || !record.Skip(used))
      rc = YRES_CORRUPT_DATA;
    else if (deferred) {
      // The queue entry holds its own reference, which keeps the shared animation alive until
      // _SharedAnimationsApply releases it.
      shared->Header.RefCnt++;
      later->push_back({shared, at, used});
    }
  }
  // Shared animations are already in the current scene and are not appended again. A scene takes
  // precedence over a stack as the new owner.
  if (rc == 0 && !shared && animation->HasChannels) {
    _ChannelsRead(context, loader, record, animation, cls);
    if (scene)
      Y3dScene_GlobalAnimationAppend(scene, animation);
    else if (stack)
      Y3dAnimStack_AnimationAppend(stack, animation);
  }
  // Drops the hold taken above. A new animation that nothing else took, such as a deferred copy or
  // one whose read failed, goes away here.
  _Y_Delete(&animation->Header);
  return rc;
}

int _AnimationsSave(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dScene *scene)
{
  const int64_t globals = scene && scene->GlobalAnimations ? scene->GlobalAnimations_Count : 0;
  const int64_t stacks = scene && scene->AnimStacks ? scene->AnimStacks_Count : 0;
  // A scene with neither global animations nor stacks writes nothing at all, not even zero counts.
  if (globals == 0 && stacks == 0)
    return 0;
  {
    out->U32((uint32_t)globals);
    for (int64_t i = 0; i < globals; i++)
      if (scene->GlobalAnimations[i])
        if (int rc = _AnimationSave(context, saver, out, scene->GlobalAnimations[i]); rc < 0)
          return rc;
    out->U32((uint32_t)stacks);
    for (int64_t s = 0; s < stacks; s++) {
      Y3dAnimStack *stack = scene->AnimStacks[s];
      if (!stack)
        continue;
      // A stack is its resource image, then its animation count, then the records; _AnimationsLoad
      // relies on this order.
      _ImageWrite(out, saver,
                  YObject_ResourcesToBinaryImage(&stack->Header, context, &saver->Image,
                                                 &saver->ImageSize, nullptr));
      const int64_t count = stack->Animations ? stack->Animations_Count : 0;
      out->U32((uint32_t)count);
      for (int64_t i = 0; i < count; i++)
        if (stack->Animations[i])
          if (int rc = _AnimationSave(context, saver, out, stack->Animations[i]); rc < 0)
            return rc;
    }
  }
  return out->Failed ? YRES_WRITE_ERROR : 0;
}

int _AnimationsLoad(YResContext *context, Y3dLoader *loader, NCursor payload, Y3dScene *current,
                    Y3dScene *scene, std::vector<NSharedRecord> *later)
{
  NCursor &c = payload;
  const uint32_t globals = c.U32();
  // Tests the count against the bytes left, at 6 per record, before looping: 1000 records need at
  // least 6000 bytes.
  if (!c.Fits(globals, 6))
    return YRES_CORRUPT_DATA;
  for (uint32_t i = 0; i < globals; i++)
    if (_AnimationRead(context, loader, c, current, scene, nullptr, later) < 0)
      return YRES_CORRUPT_DATA;
  const uint32_t stacks = c.U32();
  if (c.Bad || !c.Fits(stacks, YRES_IMAGE_HEADER_SIZE + 4))
    return YRES_CORRUPT_DATA;
  for (uint32_t s = 0; s < stacks; s++) {
    if (!_LoaderSpend(loader, 1, sizeof(Y3dAnimStack)))
      return YRES_CORRUPT_DATA;
    auto *stack = (Y3dAnimStack *)YObject_New(&Y3dAnimStack_class);
    if (!stack)
      return YRES_NO_MEMORY;
    const int64_t used = YObject_ResourcesFromBinaryImage(
        &stack->Header, context, loader->FileBase, c.At, c.Left(), &context->Fixups,
        &context->Fixups_Count, &context->Fixups_CountAllocated);
    if (used <= 0 || !c.Skip(used)) {
      // The scene does not hold the stack yet, so it must be deleted here. After a successful
      // append the later error returns leave it to the scene.
      _Y_Delete(&stack->Header);
      return YRES_CORRUPT_DATA;
    }
    Y3dScene_AnimStackAppend(scene, stack);
    // A count still at zero means the append did not take the stack, so it is freed here instead
    // of being leaked.
    if (stack->Header.RefCnt == 0) {
      _Y_Delete(&stack->Header);
      return YRES_NO_MEMORY;
    }
    const uint32_t count = c.U32();
    if (c.Bad || !c.Fits(count, 6))
      return YRES_CORRUPT_DATA;
    // The scene is passed as null so that these animations land in the stack and not among the
    // global ones.
    for (uint32_t i = 0; i < count; i++)
      if (_AnimationRead(context, loader, c, current, nullptr, stack, later) < 0)
        return YRES_CORRUPT_DATA;
  }
  if (scene && scene->AnimStacks_Count > 0 && scene->CurrentAnimStack != scene->AnimStacks[0]) {
    Y3dAnimStack *old = scene->CurrentAnimStack;
    // The new current stack gets its reference before the old one is released, and an old stack
    // may be null.
    scene->CurrentAnimStack = scene->AnimStacks[0];
    scene->CurrentAnimStack->Header.RefCnt++;
    if (old)
      _Y_Delete(&old->Header);
  }
  return c.Bad ? YRES_CORRUPT_DATA : 0;
}

// Appends the animations and stacks of one scene to another in their order. The lists of the
// source are left as they are, so releasing that scene remains the caller's task.
void _AnimationsMove(Y3dScene *from, Y3dScene *to)
{
  if (!from || !to)
    return;
  for (int64_t i = 0; from->GlobalAnimations && i < from->GlobalAnimations_Count; i++)
    Y3dScene_GlobalAnimationAppend(to, from->GlobalAnimations[i]);
  for (int64_t s = 0; from->AnimStacks && s < from->AnimStacks_Count; s++)
    Y3dScene_AnimStackAppend(to, from->AnimStacks[s]);
  // As after reading ANIM into the scene itself: its first stack is the
  // current one once the file brought stacks.
  if (from->AnimStacks_Count > 0 && to->AnimStacks_Count > 0 &&
      to->CurrentAnimStack != to->AnimStacks[0]) {
    Y3dAnimStack *old = to->CurrentAnimStack;
    to->CurrentAnimStack = to->AnimStacks[0];
    to->CurrentAnimStack->Header.RefCnt++;
    if (old)
      _Y_Delete(&old->Header);
  }
}

// Finishes the deferred shared animations: with apply set, each record is read again, this time
// into the shared object and with its fixups in the load's context. The file bytes must still be
// in memory, since the entries point into them.
void _SharedAnimationsApply(YResContext *context, Y3dLoader *loader,
                            std::vector<NSharedRecord> *later, bool apply)
{
  if (!later)
    return;
  for (const NSharedRecord &r : *later) {
    // The record was read whole once already, into the copy.
    if (apply)
      YObject_ResourcesFromBinaryImage(&r.Animation->Header, context, loader->FileBase, r.At,
                                       r.Size, &context->Fixups, &context->Fixups_Count,
                                       &context->Fixups_CountAllocated);
    // Releases the reference taken when the record was queued, whether or not it was applied.
    // Clearing the list afterwards keeps a second call from releasing it again.
    _Y_Delete(&r.Animation->Header);
  }
  later->clear();
}
