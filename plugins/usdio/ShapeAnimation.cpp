// Time-sampled points of a Mesh prim as a shape animation: one key mesh per
// sample in the mesh's "ShapeAnimation" component, a "Shape" animation in
// the current stack with a "Positions" channel on the mesh, and the
// "ShapeKeys" that run its time from the first sample to the last.
#include "USDShape.h"

#include "y3d.h"
#include "ycore/ObjectList.h"
#include "ycore/StrCompare.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

const YResource *_ResourceNamed(const YClass *cls, const char *name)
{
  // The first match wins, and the result points into the class's own table, so the caller must not
  // free it.
  for (int64_t i = 0; i < cls->NumOfResources; i++)
    if (YStr_Equal(cls->Resources[i].Name, name))
      return &cls->Resources[i];
  return nullptr;
}

// A mesh of n vertices at the sample's positions.
Y3dMesh *_KeyMesh(const float *xyz, int64_t n)
{
  auto *key = (Y3dMesh *)YObject_New((YClass *)&Y3dMesh_class);
  if (!key)
    return nullptr;
  Y3dVertexGeometry &g = key->VertexGeometry;
  // VertexSize comes from the new mesh itself and is the stride for both the allocation and the
  // copy below.
  g.Vertices = Y3dVertices_New(g.VertexSize, n, 1);
  if (!g.Vertices) {
    _Y_Delete(&g.Geometry.Object.Header);
    return nullptr;
  }
  g.NumOfVertices = g.VerticesAllocated = n;
  // The source is packed and the target strided: vertex 2 takes floats 6 to 8 and lands at byte 2
  // * VertexSize. Only the position at the start of each vertex is written.
  for (int64_t i = 0; i < n; i++)
    memcpy((uint8_t *)g.Vertices + i * g.VertexSize, xyz + 3 * i, 3 * sizeof(float));
  return key;
}

} // namespace

void _USD_TimeKeysAdd(Y3dScene *scene, Y3dAnimation *target, const YResource *member,
                      double first, double last)
{
  if (!Y3dKeyFrameAnimation_class)
    return;
  Y3dAnimation *keys = Y3dScene_AnimationAdd(scene, &Y3dKeyFrameAnimation_class->Core);
  if (!keys)
    return;
  YObject_SetName(&keys->Header, strdup("ShapeKeys"), 0);
  // Two keys on the target's member, one at each end of the range. With a single sample both fall
  // on the same time.
  for (double time : {first, last})
    Y3dKeyFrameAnimation_AddKey(keys, nullptr, "T", _USD_KeyColor(3), 2, &target->Header, time, 0,
                                0, 0, nullptr, member, 0, 1);
}

Y3dAnimation *_USD_TimedAnimationAppend(Y3dScene *scene, Y3dAnimationClass *cls, const char *name,
                                        double first, double last)
{
  auto *animation = (Y3dAnimation *)YObject_New(&cls->Core);
  if (!animation)
    return nullptr;
  YObject_SetName(&animation->Header, strdup(name), 0);
  // The animation joins the scene before its keys are added, and it stays there even if no key can
  // be made.
  Y3dScene_AnimationAppend(scene, animation);
  _USD_TimeKeysAdd(scene, animation, _ResourceNamed(&cls->Core, "T"), first, last);
  return animation;
}

void _USD_ShapeAnimationRead(Y3dScene *scene, Y3dMesh *mesh, const YJsNode *samples,
                             int64_t vertices)
{
  Y3dObjectComponentClass *componentClass = Y3dObjectComponent_ClassByName("ShapeAnimation");
  Y3dAnimationClass *animationClass = Y3dAnimation_ClassByName("Shape animation");
  if (!scene || !mesh || !samples || !componentClass || !animationClass)
    return;
  // The component is added before the samples are looked at, so a mesh with an empty sample list
  // still gets one.
  auto *component = (USDShapeAnimationComponent *)Y3dObjectComponent_Add(
    &mesh->VertexGeometry.Geometry.Object, componentClass);
  if (!component || !samples->FirstChild)
    return;
  const YJsNode *first = samples->FirstChild;
  // Without a vertex count from the caller the first sample sets it: 24 floats give 8 vertices. If
  // that sample holds no floats, n is 0 and the loop below does not run.
  const int64_t n = vertices > 0 ? vertices
                    : first->ValueKind == USD_VALUE_FLOATS ? first->ValueCount / 3
                                                           : 0;
  // A sample with fewer positions than the key meshes have is skipped.
  std::vector<double> times;
  for (const YJsNode *s = first; s && n > 0; s = s->Next) {
    // ValueCount counts floats, not points, so 8 vertices need at least 24. A longer sample is
    // accepted and its extra values are ignored.
    if (s->ValueKind != USD_VALUE_FLOATS || !s->Value || s->ValueCount < 3 * n)
      continue;
    Y3dMesh *key = _KeyMesh((const float *)s->Value, n);
    if (!key)
      continue;
    // An unchanged count after the add is the sign that the list did not take the key mesh, which
    // must then be deleted here.
    const int64_t held = component->KeyMeshes_Count;
    _YLst_ObjectAddA(&component->KeyMeshes, &component->KeyMeshes_Count,
                     &component->KeyMeshes_CountAllocated, 64,
                     &key->VertexGeometry.Geometry.Object.Header);
    if (component->KeyMeshes_Count == held) {
      _Y_Delete(&key->VertexGeometry.Geometry.Object.Header);
      continue;
    }
    // Recorded only once the key mesh is in the list, so skipped samples leave no time without a
    // mesh.
    times.push_back(s->TimeCode);
  }
  if (times.empty())
    return;
  free(component->KeyTimes);
  component->KeyTimes = (double *)malloc(times.size() * sizeof(double));
  if (component->KeyTimes)
    memcpy(component->KeyTimes, times.data(), times.size() * sizeof(double));
  // The count follows the allocation: if malloc fails it is 0, so nobody reads times through a
  // null pointer.
  component->KeyTimes_Count = component->KeyTimes ? (int64_t)times.size() : 0;

  Y3dVertexGeometry &g = mesh->VertexGeometry;
  // A mesh without vertices of its own takes the positions of the first key mesh. Each side is
  // stepped by its own VertexSize, as the two may differ.
  if (g.NumOfVertices == 0) {
    const Y3dVertexGeometry &key = ((Y3dMesh *)component->KeyMeshes[0])->VertexGeometry;
    if (uint8_t *added = (uint8_t *)Y3dMesh_VerticesAdd(mesh, n))
      for (int64_t i = 0; i < n; i++)
        memcpy(added + i * g.VertexSize, (const uint8_t *)key.Vertices + i * key.VertexSize,
               3 * sizeof(float));
  }

  // The range covers the kept samples only: with times 1, 5 and 10, where the last is too short,
  // it runs from 1 to 5.
  Y3dAnimation *shape = _USD_TimedAnimationAppend(scene, animationClass, "Shape", times.front(),
                                                  times.back());
  if (!shape)
    return;
  if (Y3dAnimationChannel *positions = Y3dAnimation_AddChannel(shape)) {
    YObject_SetName(&positions->Header, strdup("Positions"), 0);
    // The channel keeps a pointer to the mesh, so the mesh's reference count is raised to account
    // for it.
    mesh->VertexGeometry.Geometry.Object.Header.RefCnt++;
    positions->TargetObject = &mesh->VertexGeometry.Geometry.Object.Header;
  }
}
