// The pick items: their depth order and sort, the most relevant item, their
// printout, the pick node table and the primary ray through a pixel.
#include "yapp/Picking.h"

#include "PickSquare.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "ycore/Log.h"
#include "y3d/Camera.h"
#include "y3d/Node.h"
#include "y3d/Ray.h"
#include "yapp/Window.h"
#include "yrender/Rendering.h"

// Orders pick items so that points and edges come ahead of the surfaces they lie on, chooses one
// item by kind, and turns a window pixel into a ray. _ItemZCompare tries the table of rules before
// plain near depth and answers in the sign convention that Y3dItems_Sort expects.
// Y3dp_PickGetRelevantItem takes the first match in list order, so its answer is the nearest of
// its kind only when the items are already sorted. The ray code shares no state with the rest.
int32_t Y3dp_PickBufferSize = 100000;
Y3dPointerList _PickGlobals = {nullptr, 0, 0};

void Y3dp_PickFree(void)
{
  free(_PickGlobals.Pointers);
  // Clearing the list after the free keeps a second call from freeing the same block again.
  _PickGlobals = {nullptr, 0, 0};
  _Y3dp_PickSquareFree();
}

namespace {

enum : uint32_t { _FaceSurfaceCode = 0x80000 };

// Compares instead of subtracting, so that two depths far apart cannot wrap round to the wrong
// sign.
int _ByNearDepth(const Y3dItem *a, const Y3dItem *b)
{
  return a->nearDepth < b->nearDepth ? -1 : a->nearDepth > b->nearDepth ? 1 : 0;
}

// A rule that puts one kind of item (first) after another (second) when the
// second lies no deeper than the first's far depth.
struct _BehindRule {
  bool (*IsFirst)(const Y3dItem *);
  bool (*IsSecond)(const Y3dItem *);
  bool (*Applies)(const Y3dItem *first, const Y3dItem *second);
};

bool _Kind(const Y3dItem *i, uint32_t kinds) { return (i->type & kinds) != 0; }
bool _NoDeeper(const Y3dItem *first, const Y3dItem *second)
{
  return second->nearDepth <= first->farDepth;
}
// A polygon within 4 of the other's near depth (a 32-bit signed difference)
// or behind it.
bool _PolygonBehind(const Y3dItem *polygon, const Y3dItem *other)
{
  // With a polygon far depth of 100, an edge at 103 gives -3 and the polygon goes behind it. An
  // edge at 104 gives -4 and fails both tests, so near depth decides.
  const int32_t d = (int32_t)(polygon->farDepth - other->nearDepth);
  return (d > -4 && d < 4) || other->nearDepth < polygon->farDepth;
}

// Earlier entries win, because the comparison stops at the first rule that applies. The face
// surface is recognised by the item's code, the other kinds by their type bits.
const _BehindRule _Rules[] = {
  {[](const Y3dItem *i) { return _Kind(i, Y3DITEM_POLYGON); },
   [](const Y3dItem *i) { return _Kind(i, Y3DITEM_EDGE | Y3DITEM_VERTEX); }, _PolygonBehind},
  {[](const Y3dItem *i) { return _Kind(i, Y3DITEM_EDGE); },
   [](const Y3dItem *i) { return _Kind(i, Y3DITEM_VERTEX); }, _NoDeeper},
  {[](const Y3dItem *i) { return i->code == _FaceSurfaceCode; },
   [](const Y3dItem *i) { return _Kind(i, Y3DITEM_SPLINE); }, _NoDeeper},
  {[](const Y3dItem *i) { return _Kind(i, Y3DITEM_MODEL); },
   [](const Y3dItem *i) { return _Kind(i, Y3DITEM_SPLINE_SEGMENT | Y3DITEM_SPLINE_CV); },
   _NoDeeper},
};

} // namespace

// A polygon from 100 to 200 sorts after a vertex at 150, although its near depth is smaller. Such
// exceptions to the depth order need not be transitive, so this comparison must not be handed to
// std::sort, which requires a strict weak order.
int _ItemZCompare(const Y3dItem *a, const Y3dItem *b)
{
  if (!a->object || !b->object)
    return _ByNearDepth(a, b);
  for (const _BehindRule &rule : _Rules) {
    // Each rule is tried with the items both ways round before the next one, so that swapping the
    // arguments flips the sign of the answer.
    if (rule.IsFirst(a) && rule.IsSecond(b) && rule.Applies(a, b))
      return 1;
    if (rule.IsFirst(b) && rule.IsSecond(a) && rule.Applies(b, a))
      return -1;
  }
  return _ByNearDepth(a, b);
}

// A bottom-up merge sort: every index it reads or writes is bounded by the
// run lengths, never by what compare answers, so a comparator that is no
// strict weak order gives some order and nothing worse. Stable.
void Y3dItems_Sort(Y3dItem *items, int64_t count, Y3dItemCompareFunc compare)
{
  if (!items || count < 2 || !compare)
    return;
  Y3dItem *buffer = (Y3dItem *)malloc((size_t)count * sizeof *items);
  if (!buffer) {
    // Without room to merge, an insertion sort: slow but just as bounded.
    for (int64_t i = 1; i < count; i++)
      for (int64_t j = i; j > 0 && compare(&items[j], &items[j - 1]) < 0; j--)
        std::swap(items[j], items[j - 1]);
    return;
  }
  Y3dItem *from = items, *to = buffer;
  for (int64_t width = 1; width < count; width *= 2) {
    for (int64_t start = 0; start < count; start += 2 * width) {
      // Both bounds are clamped to count, so a last run without a partner has an empty right half
      // and is just copied across.
      const int64_t middle = std::min(start + width, count), end = std::min(start + 2 * width, count);
      int64_t l = start, r = middle, out = start;
      while (l < middle && r < end)
        to[out++] = compare(&from[r], &from[l]) < 0 ? from[r++] : from[l++];
      while (l < middle)
        to[out++] = from[l++];
      while (r < end)
        to[out++] = from[r++];
    }
    std::swap(from, to);
  }
  // Each pass swaps the roles of the two arrays, so an odd number of passes leaves the result in
  // the buffer. Five items take widths 1, 2 and 4, three passes, and are copied back.
  if (from != items)
    memcpy(items, from, (size_t)count * sizeof *items);
  free(buffer);
}

Y3dItem *Y3dp_PickGetRelevantItem(Y3dItem *items, int64_t count, uint32_t mask)
{
  // Kinds in order of preference: a vertex at index 3 beats a polygon at index 0 when the mask has
  // both. The third entry lets a mask with only one of the two point kinds fall back to the other.
  static const uint32_t classes[] = {
    Y3DITEM_SPLINE_CV, Y3DITEM_VERTEX, Y3DITEM_SPLINE_CV | Y3DITEM_VERTEX, Y3DITEM_EDGE,
    Y3DITEM_SPLINE,    Y3DITEM_POLYGROUP, Y3DITEM_POLYGON, Y3DITEM_FACE_SURFACE,
  };
  if (!items)
    return nullptr;
  for (uint32_t kinds : classes) {
    if (!(mask & kinds))
      continue;
    for (int64_t i = 0; i < count; i++)
      if (items[i].type & kinds)
        return &items[i];
  }
  return nullptr;
}

void Y3dp_ItemsPrint(const Y3dItem *items, int64_t count)
{
  for (int64_t i = 0; items && i < count; i++) {
    const Y3dItem &item = items[i];
    if (item.model)
      printf(" [MODEL %s%s%s]", YCodeWhite, item.model->Node.Header.Name ? item.model->Node.Header.Name : "",
             YCodeNormal);
    if (item.object)
      printf(" [OBJECT %s%s%s]", YCodeCyan, item.object->Header.Name ? item.object->Header.Name : "",
             YCodeNormal);
    // Compares the whole type, so an item with several kind bits set goes to the default case and
    // has its flags spelled out.
    switch (item.type) {
    case Y3DITEM_MODEL:
    case Y3DITEM_OBJECT:
      break;
    case Y3DITEM_SPLINE_CV:
      printf(" [SPLINE_CV %s%d%s]", YCodeBlue, (int)item.pointIndex, YCodeNormal);
      break;
    case Y3DITEM_POLYGON:
      printf(" [POLYGON %s%d%s]", YCodeMagenta, (int)item.index, YCodeNormal);
      break;
    case Y3DITEM_EDGE:
      printf(" [EDGE %s%d%s]", YCodeCyan, (int)item.index, YCodeNormal);
      break;
    case Y3DITEM_VERTEX:
      printf(" [VERTEX %s%d%s]", YCodeBlue, (int)item.pointIndex, YCodeNormal);
      break;
    default: {
      char names[512];
      printf(" [%s]", Y3d_ItemFlagsToString(item.type, names));
    }
    }
    printf("\n");
  }
  fflush(stdout);
}

Y3dCamera *Y3dWindow_CastPrimaryRay(Y3dWindow *window, int32_t x, int32_t y, Y3dRay *ray,
                                    Y3dModel **cameraModel)
{
  Y3dModel *model = nullptr;
  Y3dCamera *camera = window ? Y3dWindow_GetActiveCamera(window, &model) : nullptr;
  // Written before the ray is looked at, so a caller may pass a null ray to get just the camera
  // and its model. Without a camera the ray is left untouched.
  if (cameraModel)
    *cameraModel = camera ? model : nullptr;
  if (!camera || !ray)
    return camera;
  static const Y3dMatrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float *m = model ? model->Node.GlobalMatrix : identity;
  const float P[3] = {m[12], m[13], m[14]};
  // At least 1, since both sizes are divisors below.
  const float W = (float)std::max<int64_t>(window->Width, 1);
  const float H = (float)std::max<int64_t>(window->Height, 1);
  const float cx = (float)x - W / 2, cy = (float)y - H / 2;
  const YClass *view = window->CurrentView ? window->CurrentView->Header.Class : nullptr;
  // Both orthographic axes scale by the width: the projection is 2 / Mag
  // wide and 2 / Mag / aspect high.
  const float sx = 2 / W / camera->Mag[0], sy = 2 / W / camera->Mag[1];
  float *o = ray->Origin, *d = ray->Direction;
  if (view == (YClass *)&Y3dPerspectiveView_class) {
    const float t = tanf(camera->FOV / 2 * 0.017453292f);
    // Window y grows downwards, hence the minus. With a field of view of 90 degrees t is 1, and
    // the top right corner of an 800 by 600 window gives (1.33, 1, -1) before normalising.
    float v[3] = {(W / H) * 2 * cx * t / W, -2 * cy * t / H, -1};
    const float n = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (float &c : v)
      c /= n;
    for (int i = 0; i < 3; i++)
      d[i] = m[i] * v[0] + m[4 + i] * v[1] + m[8 + i] * v[2];
    // The model matrix may carry a scale, so the direction is normalised again after the rotation.
    // A zero length is left as it is rather than divided by.
    const float dn = sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int i = 0; dn > 0 && i < 3; i++)
      d[i] /= dn;
    memcpy(o, P, sizeof P);
  } else if (view == (YClass *)&Y3dTopView_class) {
    // Orthographic rays are parallel, so the pixel moves the origin instead of the direction, and
    // only the camera's position is used, not its rotation. Here moving down the window is +Z.
    const float origin[3] = {P[0] + cx * sx, P[1], P[2] + cy * sy}, dir[3] = {0, -1, 0};
    memcpy(o, origin, sizeof origin);
    memcpy(d, dir, sizeof dir);
  } else if (view == (YClass *)&Y3dRightView_class) {
    const float origin[3] = {P[0], P[1] - cy * sy, P[2] - cx * sx}, dir[3] = {-1, 0, 0};
    memcpy(o, origin, sizeof origin);
    memcpy(d, dir, sizeof dir);
  } else {
    // Also taken when the window has no current view.
    const float origin[3] = {P[0] + cx * sx, P[1] - cy * sy, P[2]}, dir[3] = {0, 0, -1};
    memcpy(o, origin, sizeof origin);
    memcpy(d, dir, sizeof dir);
  }
  return camera;
}
