// The animation-curve view's point pick: the hit records of a GL selection
// pass turned into pick items of curves, segments, keys and tangent
// handles, nearest first.
#include "AnimationViewInternal.h"

#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "../windows/PickSquare.h"
#include "y3d/Basics.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "yapp/Picking.h"
#include "yapp/Prefs.h"
#include "ycore/Result.h"
#include "ygl/PickDraw.h"

namespace y3d_animation {

namespace {

// The item type of a hit with 3 or more names (name 2 and after).
uint32_t _HitType(const Y3dSpline *curve, const uint32_t *names, uint32_t count)
{
  if (names[2] == Y3DITEM_SPLINE_SEGMENT)
    return Y3DITEM_SPLINE_SEGMENT;
  if (names[2] != Y3DITEM_SPLINE_CV || count < 4)
    return 0;
  if (curve->Type != Y3DSPLINE_BEZIER && curve->Type != Y3DSPLINE_HERMITE)
    return 0;
  if (count < 5)
    return Y3DITEM_SPLINE_CV;
  return names[4] == 0 ? Y3DITEM_TANGENT_PREVIOUS
                       : names[4] == 2 ? Y3DITEM_TANGENT_NEXT : Y3DITEM_SPLINE_CV;
}

// Fills item from one hit record (names of the given count): false when it
// names no curve of the current stack.
bool _ItemFromHit(Y3dScene *scene, const uint32_t *names, uint32_t count, uint32_t nearDepth,
                  uint32_t farDepth, Y3dItem *item)
{
  Y3dItem_Init(item);
  item->nearDepth = nearDepth;
  item->farDepth = farDepth;
  const int32_t a = (int32_t)names[0], c = (int32_t)names[1];
  Y3dAnimation *animation = a >= 0 ? _KeyFrameAnimationAt(scene, a) : nullptr;
  if (!animation || c < 0 || c >= animation->Channels_Count)
    return false;
  auto *channel = (Y3dKeyFrameAnimationChannel *)animation->Channels[c];
  Y3dSpline *curve = channel ? channel->Curve : nullptr;
  if (!curve)
    return false;
  if (count >= 3) {
    item->type = _HitType(curve, names, count);
    if (names[2] == Y3DITEM_SPLINE_CV && count >= 4) {
      // A key named past the curve's keys has no CV record to point to.
      const int64_t key = (int64_t)names[3];
      if (key >= curve->NumOfCVs)
        return false;
      item->pointIndex = key;
      item->word = &curve->CVs[key];
    }
  }
  item->model = nullptr;
  item->object = (Y3dObject *)curve;
  item->animation = animation;
  item->channel = channel;
  return true;
}

} // namespace

int _ItemZCompare(const Y3dItem *a, const Y3dItem *b)
{
  if (a->object && b->object) {
    // A key lying on its curve wins over the segments level with it or in
    // front of it.
    // (The 32-bit difference is compared both ways rather than through
    // abs(), which has no answer for the most negative difference.)
    auto keyWins = [](const Y3dItem *segment, const Y3dItem *key) {
      const int32_t d = (int32_t)(segment->farDepth - key->nearDepth);
      return (d > -5 && d < 5) || segment->farDepth > key->nearDepth;
    };
    if (a->type == Y3DITEM_SPLINE_SEGMENT && b->type == Y3DITEM_SPLINE_CV && keyWins(a, b))
      return 1;
    if (b->type == Y3DITEM_SPLINE_SEGMENT && a->type == Y3DITEM_SPLINE_CV && keyWins(b, a))
      return -1;
  }
  if (a->nearDepth != b->nearDepth)
    return a->nearDepth < b->nearDepth ? -1 : 1;
  return 0;
}

int32_t _M_WindowPointPickItems(Y3dWindow *window, Y3dScene *scene, uint32_t pickMode,
                                Y3dItem *items, int32_t x, int32_t y)
{
  if (!Y3dpWindow_Cast(window))
    return 0;
  const int32_t a = Y3dp_Prefs.PickBoxSize;
  const int32_t side = a == 0 ? 1 : abs(a);
  if (Y3dp_PickBufferSize == 0)
    return YRES_NOTHING_TO_DO;
  if ((window->SetUpFlags & Y3DWINDOW_SHOWN) != Y3DWINDOW_SHOWN || !items ||
      Y3dp_PickBufferSize < 0)
    return 0;
  std::vector<uint32_t> buffer;
  if (!_Y3dp_SelectionBufferResize(buffer))
    return 0;
  const int32_t cornerX = x - a / 2 + (a < 0 ? a : 0), cornerY = y - a / 2 + (a < 0 ? a : 0);
  Y3dWindow_GLMakeCurrent(window);
  const int hits = Y3dView_GLDrawForPick2D(window, scene, pickMode, cornerX, cornerY, side, side,
                                           nullptr, buffer.data());
  // An overflowed pass (negative count) still leaves whole records up to
  // the end of the buffer.
  const int64_t records = hits < 0 ? (int64_t)buffer.size() : hits;
  const size_t size = buffer.size();
  int32_t count = 0;
  size_t at = 0;
  for (int64_t r = 0; r < records && count < Y3dp_PickBufferSize && at + 3 <= size; r++) {
    const uint32_t names = buffer[at];
    if (names < 2 || names > size - at - 3)
      break;
    const uint32_t *record = &buffer[at];
    if (_ItemFromHit(scene, record + 3, names, record[1], record[2], &items[count]))
      count++;
    at += 3 + names;
  }
  // Among hits of equal depth the one drawn later comes first: a key and
  // its handles, drawn after the curve's segments, stay ahead of them even
  // where the handles lie on the key (as on a freshly inserted one). The
  // sort is stable, so the hits go in newest first.
  std::reverse(items, items + count);
  Y3dItems_Sort(items, count, _ItemZCompare);
  return count;
}

} // namespace y3d_animation
