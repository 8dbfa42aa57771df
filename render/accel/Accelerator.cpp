// The accelerator: collecting render triangles and custom shapes from render
// shapes, building its trees by flags, the renderer's pair of accelerators,
// the per-thread state with its mailboxes and statistics, the custom-shape
// wrappers around the tree searches, and the accelerator object component.
#include "accel/Accelerators.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"
#include "ycore/StrNumber.h"
#include "ycore/Time.h"

namespace {

// Gives up the reference held in the slot and nulls it, so a second call on the same slot does
// nothing. Pairs with a RefCnt++ made when the slot was filled.
void _Release(YObject **slot)
{
  if (*slot)
    _Y_Delete(*slot);
  *slot = nullptr;
}

// The casts take the object's address as that of its YObject header, so T must begin with one. For
// a YObject ** argument overload resolution prefers the plain function above, which is why this
// forwarding call doesn't recurse.
template <typename T> void _Release(T **slot) { _Release((YObject **)slot); }

// Makes the slot hold a counted reference to object, which may be null to empty the slot. A slot
// that already holds the object keeps its one reference.
template <typename T> void _SetReference(T **slot, T *object)
{
  if (*slot == object)
    return;
  // The new object is retained before the old one is released: if the old one held the last other
  // reference to it, the reverse order could destroy the object about to be stored.
  if (object)
    ((YObject *)object)->RefCnt++;
  _Release(slot);
  *slot = object;
}

// Drops the list's reference on each shape, then the array itself, and leaves pointer and counts
// at zero so the list can be filled or released again. Null entries are skipped.
void _ReleaseShapes(Y3dRPolyGroup ***shapes, int64_t *count, int64_t *allocated)
{
  for (int64_t i = 0; i < *count; i++)
    if ((*shapes)[i])
      _Y_Delete((YObject *)(*shapes)[i]);
  free(*shapes);
  *shapes = nullptr;
  *count = *allocated = 0;
}

// Replaces a shape list with retained copies of the given shapes.
void _CopyShapes(Y3dRPolyGroup ***shapes, int64_t *count, int64_t *allocated,
                 Y3dRPolyGroup *const *from, int64_t n)
{
  // The old list goes first, so from must not be the list being replaced: its array would be freed
  // before it is read. With n <= 0 or no memory for the new array the list stays empty, with
  // counts that match.
  _ReleaseShapes(shapes, count, allocated);
  if (n <= 0)
    return;
  Y3dRPolyGroup **array = (Y3dRPolyGroup **)malloc((size_t)n * sizeof *array);
  if (!array)
    return;
  for (int64_t i = 0; i < n; i++) {
    array[i] = from[i];
    // The list holds its own reference on each shape, which _ReleaseShapes gives back.
    array[i]->Base.Header.RefCnt++;
  }
  *shapes = array;
  *count = *allocated = n;
}

// Zeroes everything behind the YObject header and leaves the header as it is. The null pointers
// and zero counts are what _Free and the build functions expect of an accelerator that was never
// filled.
void _Init(YObject *object)
{
  Y3dAccelerator *a = (Y3dAccelerator *)object;
  memset((char *)a + sizeof(YObject), 0, sizeof *a - sizeof(YObject));
}

int _Free(YObject *object)
{
  Y3dAccelerator *a = (Y3dAccelerator *)object;
  _Y3dUniformGrid_FreeCells(&a->Grid);
  // Only the pointer array is owned. The triangles it points at lie in the render shapes' own
  // arrays and are left alone.
  free(a->Primitives);
  a->Primitives = nullptr;
  a->NumOfPrimitives = 0;
  _Release(&a->BVH);
  _Release(&a->KDTree);
  _ReleaseShapes(&a->CustomShapes, &a->NumOfCustomShapes, &a->NumOfAllocatedCustomShapes);
  Y3dRayStats_Clear(&a->RayStats);
  return 0;
}

// Bit 0 of renderFlags marks a shadow caster, so flags of 5 count as casting and 4 as not. The
// collection and the choice between one accelerator and two both rest on this test.
bool _CastsShadows(const Y3dRPolyGroup *shape) { return shape->renderFlags & 1; }

Y3dRenderCustomShape *_Shape(Y3dRPolyGroup *group)
{
  return (Y3dRenderCustomShape *)group->customShape;
}

// The custom shapes after a tree's closest-hit search: with no tree hit the
// record's distance starts at 1e30 for each shape; the first shape that
// answers ends the search.
int _ClosestWithShapes(Y3dClosestHitFunc tree, Y3dRWAccelerator *thread, Y3dRay *ray,
                       void *exclude, Y3dRayHit *hit)
{
  // After a tree hit the record already holds its distance, and the shapes are tested against that
  // record. Their loop runs after a hit as well as after a miss, since a custom shape may lie in
  // front of the triangle found.
  const int treeHit = tree(thread, ray, exclude, hit);
  for (int64_t i = 0; i < thread->NumOfCustomShapes; i++) {
    Y3dRPolyGroup *group = thread->CustomShapes[i];
    Y3dRenderCustomShape *shape = _Shape(group);
    if (!shape || !shape->RayTest)
      continue;
    // Reset inside the loop, so that each shape starts from the far distance whatever the test
    // before it left in the record.
    if (!treeHit)
      hit->T = 1e30f;
    if (shape->RayTest(ray, group, shape, hit))
      return 1;
  }
  return treeHit;
}

// Any one blocker settles a shadow ray, so a tree hit returns at once without visiting the shapes,
// and the order of the shapes doesn't affect the answer. Shapes without a ShadowTest block
// nothing.
int _ShadowWithShapes(Y3dShadowRayFunc tree, Y3dRWAccelerator *thread, Y3dRay *ray,
                      void *exclude, float maxDistance)
{
  if (tree(thread, ray, exclude, maxDistance))
    return 1;
  for (int64_t i = 0; i < thread->NumOfCustomShapes; i++) {
    Y3dRPolyGroup *group = thread->CustomShapes[i];
    Y3dRenderCustomShape *shape = _Shape(group);
    if (shape && shape->ShadowTest && shape->ShadowTest(ray, group, shape, maxDistance))
      return 1;
  }
  return 0;
}

// The accelerator object component.
void _ComponentInit(Y3dObject *, Y3dObjectComponent *component)
{
  // Sets the component's own fields to empty, so that _ComponentFree can run on a component that
  // was never given objects. Of the base flags only the two lowest bits are cleared; the others
  // keep their values.
  Y3dObjectAccelerator *c = (Y3dObjectAccelerator *)component;
  c->Objects = nullptr;
  c->NumOfObjects = c->NumOfAllocatedObjects = 0;
  c->Accelerator = nullptr;
  c->Model = nullptr;
  c->Component.ComponentFlags &= (uint16_t)~0x3;
  c->ContentFlags = 0;
}

int _ComponentFree(Y3dObject *, Y3dObjectComponent *component)
{
  Y3dObjectAccelerator *c = (Y3dObjectAccelerator *)component;
  _Release(&c->Accelerator);
  // The component holds a reference on each listed object, so these are released one by one before
  // the array that holds the pointers is freed.
  for (int64_t i = 0; i < c->NumOfObjects; i++)
    _Release(&c->Objects[i]);
  free(c->Objects);
  c->Objects = nullptr;
  c->NumOfObjects = c->NumOfAllocatedObjects = 0;
  _Release(&c->Model);
  c->ContentFlags = 0;
  return 0;
}

// The fields exposed by name, each with its type and its byte offset in Y3dObjectAccelerator. The
// offsets come from offsetof, so the struct may be rearranged, but a changed field type needs its
// YRESTYPE changed here too.
YResource _ComponentResources[] = {
  {"ContentFlags", YRESTYPE_UINT16, (int64_t)offsetof(Y3dObjectAccelerator, ContentFlags), 0, 0, 0,
   0, nullptr, nullptr},
  {"Model", YRESTYPE_OBJECT, (int64_t)offsetof(Y3dObjectAccelerator, Model), 0, 0, 0, 0, nullptr,
   nullptr},
};

} // namespace

YClass Y3dAccelerator_class = {(char *)"Y3dAccelerator", sizeof(Y3dAccelerator), nullptr, nullptr,
                               0, nullptr, 0, 0, 0, nullptr, 0, 0, _Init, nullptr, _Free};

// Null until Y3dAccelerators_Init has registered the class.
Y3dObjectComponentClass *Y3dAcceleratorObjectComponent_class = nullptr;

// Zeroes the counters and frees the recorded debug rays; the stats record itself belongs to the
// caller.
void Y3dRayStats_Clear(Y3dRayStats *stats)
{
  if (!stats)
    return;
  stats->PrimitiveVisits = stats->CandidateTests = stats->TriangleTests = 0;
  free(stats->DebugRays);
  stats->DebugRays = nullptr;
  stats->NumOfDebugRays = stats->NumOfAllocatedDebugRays = 0;
}

// Works in two passes: the first counts triangles and custom shapes, the second fills arrays of
// exactly those sizes. With all nonzero every shape is taken, otherwise only the shadow casters.
// No tree is built or released here.
void Y3dAccelerator_CollectPrimitives(Y3dAccelerator *accelerator, Y3dRPolyGroup **shapes,
                                      int64_t count, int all)
{
  if (!accelerator)
    return;
  const int64_t started = Y_GetMicroseconds();
  if (!shapes)
    count = 0;
  int64_t selected = 0, custom = 0;
  accelerator->NumOfTriangles = 0;
  for (int64_t i = 0; i < count; i++) {
    const Y3dRPolyGroup *shape = shapes[i];
    // Counts the triangles of every shape, selected or not, because
    // Y3dAccelerator_ResetForRendering sizes the mailboxes by it. With a casting shape of 10
    // triangles, another of 5 that doesn't cast, and all 0, NumOfTriangles is 15 but
    // NumOfPrimitives 10.
    accelerator->NumOfTriangles += shape->triangleCount;
    if (all || _CastsShadows(shape)) {
      selected += shape->triangleCount;
      custom += shape->customShape != nullptr;
    }
  }

  // The previous array goes in every case: its triangles may belong to shapes
  // that no longer exist.
  free(accelerator->Primitives);
  accelerator->Primitives = nullptr;
  accelerator->NumOfPrimitives = 0;
  if (selected > 0) {
    Y3dRTriangle **array = (Y3dRTriangle **)malloc((size_t)selected * sizeof *array);
    if (array) {
      int64_t k = 0;
      for (int64_t i = 0; i < count; i++) {
        Y3dRPolyGroup *shape = shapes[i];
        // Must be the same condition as in the counting pass: the array has room for just the
        // triangles counted there. The stored addresses point into the shapes, which must
        // therefore keep their triangle arrays while the list is in use.
        if (all || _CastsShadows(shape))
          for (int64_t t = 0; t < shape->triangleCount; t++)
            array[k++] = &shape->triangles[t];
      }
      accelerator->Primitives = array;
      accelerator->NumOfPrimitives = selected;
    }
  }

  // Released even when no custom shape is selected, so shapes from an earlier collection don't
  // linger in the list.
  _ReleaseShapes(&accelerator->CustomShapes, &accelerator->NumOfCustomShapes,
                 &accelerator->NumOfAllocatedCustomShapes);
  if (custom > 0) {
    Y3dRPolyGroup **array = (Y3dRPolyGroup **)malloc((size_t)custom * sizeof *array);
    if (array) {
      int64_t k = 0;
      for (int64_t i = 0; i < count; i++)
        if ((all || _CastsShadows(shapes[i])) && shapes[i]->customShape) {
          array[k] = shapes[i];
          // Unlike the triangle pointers, the listed shapes are retained, and _ReleaseShapes drops
          // these references.
          array[k++]->Base.Header.RefCnt++;
        }
      accelerator->CustomShapes = array;
      accelerator->NumOfCustomShapes = accelerator->NumOfAllocatedCustomShapes = custom;
    }
  }

  const int64_t took = Y_GetMicroseconds() - started;
  // Collections under a millisecond print nothing. The colour goes by microseconds: 5000 is green,
  // 50000 cyan, 500000 yellow, and from one second on the normal code is used.
  if (took >= 1000) {
    char text[64];
    const char *colour = took < 10000     ? YCodeGreen
                         : took < 100000  ? YCodeCyan
                         : took < 1000000 ? YCodeYellow
                                          : YCodeNormal;
    printf("%s() %s:%d %s%s %s%s\n", __func__, "Accelerators/Accelerator", __LINE__, colour, "",
           YStr_MicrosecondsToString(took, text, 0), YCodeNormal);
    fflush(stdout);
  }
}

// Bit 0 of flags asks for the KD-tree and bit 1 for the BVH; 3 builds both, and 0 only collects
// the primitives. The primitive array is kept afterwards, unlike in
// _Y3dAccelerators_BuildForShapes.
void Y3dAccelerator_Build(Y3dAccelerator *accelerator, Y3dRPolyGroup **shapes, int64_t count,
                          uint32_t flags)
{
  if (!accelerator || !shapes)
    return;
  Y3dAccelerator_CollectPrimitives(accelerator, shapes, count, 1);
  if (flags & 1) {
    Y3dAccelerator_BuildKDTree(accelerator);
    if (accelerator->KDTree) {
      memcpy(accelerator->BBoxMin, accelerator->KDTree->BBoxMin, sizeof accelerator->BBoxMin);
      memcpy(accelerator->BBoxMax, accelerator->KDTree->BBoxMax, sizeof accelerator->BBoxMax);
    }
  }
  // Runs after the KD-tree, so with both bits set the accelerator ends up with the BVH's box. That
  // box includes the margin BuildBVHNodes adds, where Y3dAccelerator_BuildBVH stores the bare
  // bounds.
  if (flags & 2) {
    Y3dAccelerator_BuildBVH(accelerator);
    if (accelerator->BVH) {
      memcpy(accelerator->BBoxMin, accelerator->BVH->BBoxMin, sizeof accelerator->BBoxMin);
      memcpy(accelerator->BBoxMax, accelerator->BVH->BBoxMax, sizeof accelerator->BBoxMax);
    }
  }
}

void _Y3dAccelerators_BuildForShapes(Y3dRPolyGroup **shapes, int64_t count,
                                     Y3dAccelerator **accelerator, Y3dAccelerator **shadow)
{
  _Release(accelerator);
  _Release(shadow);
  if (!shapes)
    return;
  // True as soon as one shape differs from the first in casting shadows: casting, casting, not
  // casting is found mixed at i = 2. Zero or one shape is never mixed.
  bool mixed = false;
  for (int64_t i = 1; i < count && !mixed; i++)
    mixed = _CastsShadows(shapes[i]) != _CastsShadows(shapes[0]);
  Y3dAccelerator *a = (Y3dAccelerator *)YObject_New(&Y3dAccelerator_class);
  if (!a)
    return;
  a->Header.RefCnt++;
  *accelerator = a;
  Y3dAccelerator *s = a;
  if (mixed) {
    s = (Y3dAccelerator *)YObject_New(&Y3dAccelerator_class);
    if (!s)
      return;
  }
  // When both slots share one accelerator this is its second reference, so that releasing the two
  // slots at the next build balances.
  s->Header.RefCnt++;
  *shadow = s;

  Y3dAccelerator_CollectPrimitives(a, shapes, count, 1);
  if (s != a)
    Y3dAccelerator_CollectPrimitives(s, shapes, count, 0);
  Y3dAccelerator_BuildBVH(a);
  if (a->BVH) {
    memcpy(a->BBoxMin, a->BVH->BBoxMin, sizeof a->BBoxMin);
    memcpy(a->BBoxMax, a->BVH->BBoxMax, sizeof a->BBoxMax);
    if (s != a)
      Y3dAccelerator_BuildBVH(s);
  }
  // The BVH covers triangles only, so the box is grown to take in the custom shapes as well: a
  // lower x bound of -1 and a shape reaching down to -3 give -3.
  for (int64_t i = 0; i < a->NumOfCustomShapes; i++) {
    const Y3dBBox &box = a->CustomShapes[i]->bounds;
    for (int k = 0; k < 3; k++) {
      a->BBoxMin[k] = std::min(a->BBoxMin[k], box.Min[k]);
      a->BBoxMax[k] = std::max(a->BBoxMax[k], box.Max[k]);
    }
  }
  // The BVH's leaves hold their own triangle pointers.
  free(a->Primitives);
  a->Primitives = nullptr;
  a->NumOfPrimitives = 0;
}

void _Y3dAccelerator_RefreshTriangles(Y3dAccelerator *accelerator)
{
  if (!accelerator)
    return;
  if (accelerator->BVH)
    _Y3dBVH_RefreshTriangles(accelerator->BVH);
  if (accelerator->KDTree)
    _Y3dKDTree_RefreshTriangles(accelerator->KDTree);
}

void Y3dAccelerator_CopyToThread(Y3dAccelerator *accelerator, Y3dRWAccelerator *thread,
                                 int clearAll, pthread_mutex_t *mutex)
{
  if (!accelerator || !thread)
    return;
  // Wipes the record without releasing what it holds, so clearAll suits a record that is new or
  // already emptied by Y3dRWAccelerator_FreeContents; on a filled one its references and mailboxes
  // would be lost.
  if (clearAll)
    memset(thread, 0, sizeof *thread);
  // Copies the grid by value, so the thread shares the accelerator's cell array and doesn't own
  // it.
  thread->Grid = accelerator->Grid;
  // RefCnt is changed by a plain increment, so threads that take or drop the same trees at once
  // must pass the same mutex here and to Y3dRWAccelerator_FreeContents. A null mutex means no
  // locking.
  if (mutex)
    pthread_mutex_lock(mutex);
  _SetReference(&thread->BVH, accelerator->BVH);
  _SetReference(&thread->KDTree, accelerator->KDTree);
  if (mutex)
    pthread_mutex_unlock(mutex);
  // Equal counts are not enough: a rebuilt accelerator may hold other shapes.
  const int64_t n = accelerator->NumOfCustomShapes;
  // The counts are compared first because std::equal reads n entries of the thread's list, which
  // needs to be that long. An unchanged list is kept and no reference count is touched.
  if (n != thread->NumOfCustomShapes ||
      (n > 0 && !std::equal(accelerator->CustomShapes, accelerator->CustomShapes + n,
                            thread->CustomShapes)))
    _CopyShapes(&thread->CustomShapes, &thread->NumOfCustomShapes,
                &thread->NumOfAllocatedCustomShapes, accelerator->CustomShapes, n);
  Y3dRayStats_Clear(&thread->RayStats);
}

int Y3dAccelerator_ResetForRendering(Y3dAccelerator *accelerator, Y3dRWAccelerator *thread)
{
  if (!accelerator || !thread)
    return 0;
  const int64_t n = accelerator->NumOfTriangles;
  if (n <= 0) {
    thread->RayCounter = 1;
    free(thread->Mailboxes);
    thread->Mailboxes = nullptr;
    thread->NumOfMailboxes = 0;
    return 0;
  }
  // With an unchanged count the mailboxes and RayCounter are both kept, so ray numbers go on
  // rising over the old entries. A new array is zeroed and the counter restarts at 1, so the
  // zeroed entries differ from it.
  if (thread->NumOfMailboxes != n || thread->NumOfMailboxes > ((int64_t)1 << 50) - 1) {
    thread->RayCounter = 1;
    void *mailboxes = realloc(thread->Mailboxes, (size_t)n * sizeof(Y3dTriangleMailbox));
    if (!mailboxes)
      return YRES_NO_MEMORY;
    _Y_AdviseHugePages(mailboxes, (size_t)n * sizeof(Y3dTriangleMailbox));
    thread->Mailboxes = (Y3dTriangleMailbox *)mailboxes;
    thread->NumOfMailboxes = n;
    memset(thread->Mailboxes, 0, (size_t)n * sizeof(Y3dTriangleMailbox));
  }
  return 0;
}

void Y3dRWAccelerator_FreeContents(Y3dRWAccelerator *thread, pthread_mutex_t *mutex,
                                   int clearStatistics)
{
  if (!thread)
    return;
  free(thread->Mailboxes);
  thread->Mailboxes = nullptr;
  thread->NumOfMailboxes = 0;
  // The cells belong to the accelerator the grid was copied from, so the pointer is dropped and
  // not freed.
  thread->Grid.Cells = nullptr;
  thread->Grid.XC = thread->Grid.YC = thread->Grid.ZC = 0;
  if (mutex)
    pthread_mutex_lock(mutex);
  _Release(&thread->BVH);
  _Release(&thread->KDTree);
  if (mutex)
    pthread_mutex_unlock(mutex);
  // With clearStatistics zero the counters and debug rays outlive the rest, so the caller can
  // still read them and must clear them later.
  if (clearStatistics)
    Y3dRayStats_Clear(&thread->RayStats);
  _ReleaseShapes(&thread->CustomShapes, &thread->NumOfCustomShapes,
                 &thread->NumOfAllocatedCustomShapes);
}

void Y3dAccelerators_Init(void)
{
  // Registered once, and again after the component classes were freed.
  if (Y3dAcceleratorObjectComponent_class &&
      Y3dObjectComponent_ClassByName("Y3dObjectAccelerator") == Y3dAcceleratorObjectComponent_class)
    return;
  Y3dObjectComponentClass description = {};
  description.Name = (char *)"Y3dObjectAccelerator";
  description.StructSize = sizeof(Y3dObjectAccelerator);
  description.Resources = _ComponentResources;
  description.NumOfResources = sizeof _ComponentResources / sizeof *_ComponentResources;
  description.Init = _ComponentInit;
  description.Free = _ComponentFree;
  Y3dAcceleratorObjectComponent_class = Y3dObjectComponent_ClassRegister(&description);
}

// The exported wrappers here differ only in the tree search they hand to _ClosestWithShapes or
// _ShadowWithShapes. The back-face variants cull in the tree search alone; the custom shapes get
// the same call either way.
int Y3dRay_IntersectBVHAndCustomShapes(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                       Y3dRayHit *hit)
{
  return _ClosestWithShapes(Y3dRay_IntersectBVH, thread, ray, exclude, hit);
}

int Y3dRay_IntersectBVHAndCustomShapesBackFaceCull(Y3dRWAccelerator *thread, Y3dRay *ray,
                                                   void *exclude, Y3dRayHit *hit)
{
  return _ClosestWithShapes(Y3dRay_IntersectBVHBackFaceCull, thread, ray, exclude, hit);
}

int Y3dShadowRay_IntersectBVHAndCustomShapes(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                             float maxDistance)
{
  return _ShadowWithShapes(Y3dShadowRay_IntersectBVH, thread, ray, exclude, maxDistance);
}

int Y3dRay_IntersectKDTreeAndCustomShapes(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                          Y3dRayHit *hit)
{
  return _ClosestWithShapes(Y3dRay_IntersectKDTree, thread, ray, exclude, hit);
}

int Y3dRay_IntersectKDTreeAndCustomShapesBackFaceCull(Y3dRWAccelerator *thread, Y3dRay *ray,
                                                      void *exclude, Y3dRayHit *hit)
{
  return _ClosestWithShapes(Y3dRay_IntersectKDTreeBackFaceCull, thread, ray, exclude, hit);
}

int Y3dShadowRay_IntersectKDTreeAndCustomShapes(Y3dRWAccelerator *thread, Y3dRay *ray,
                                                void *exclude, float maxDistance)
{
  return _ShadowWithShapes(Y3dShadowRay_IntersectKDTree, thread, ray, exclude, maxDistance);
}

int Y3dRay_IntersectCustomShapes(void)
{
  printf("%s() %s:%d  %sIMPLEMENT ME%s\n", __func__, "Accelerators/KDTree", __LINE__, YCodeYellow,
         YCodeNormal);
  fflush(stdout);
  return 0;
}
