// Skinned meshes bound to the skeletons of the load: each mesh joint found by
// its path among the skeleton's joints, one joint record per mesh joint with
// its inverse bind matrix, and per vertex the influences of its
// jointIndices and jointWeights.
#include "USDScene.h"

#include "y3d/Component.h"
#include "y3d/Matrix.h"
#include "ycore/StrCompare.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace {

const char *const *_Texts(const YJsNode *n)
{
  return n && n->ValueKind == USD_VALUE_TEXTS && n->ValueCount > 0 ? (const char *const *)n->Value
                                                                   : nullptr;
}

// The skeleton's joint index of every mesh joint, found by path; false when
// one is missing.
bool _MatchJoints(const USDSkeleton &skeleton, const char *const *names, int64_t n,
                  std::vector<int64_t> *matched)
{
  const char *const *paths = _Texts(skeleton.JointsNode);
  const int64_t count = std::min<int64_t>((int64_t)skeleton.Joints.size(),
                                          skeleton.JointsNode->ValueCount);
  for (int64_t j = 0; j < n; j++) {
    int64_t k = 0;
    while (k < count && !YStr_Equal(paths[k], names[j]))
      k++;
    if (k == count)
      return false;
    matched->push_back(k);
  }
  return true;
}

void _Bind(const USDSkinBinding &b, const USDSkeleton &skeleton)
{
  const char *const *names = _Texts(b.Joints);
  if (!names)
    return;
  const int64_t n = b.Joints->ValueCount;
  std::vector<int64_t> matched;
  if (!_MatchJoints(skeleton, names, n, &matched))
    return;
  // Both lists hold e entries per vertex; a list of another width does not
  // say which joint a weight belongs to.
  const int32_t e = _USD_ElementSize(b.JointWeights);
  const int64_t vertices = b.Mesh->VertexGeometry.NumOfVertices;
  if (e < 1 || _USD_ElementSize(b.JointIndices) != e || b.JointWeights->ValueKind != USD_VALUE_FLOATS ||
      b.JointIndices->ValueKind != USD_VALUE_INTS || vertices < 1 ||
      b.JointWeights->ValueCount != vertices * e || b.JointIndices->ValueCount != vertices * e)
    return;
  auto *skin = (Y3dSkinMeshInfo *)Y3dObjectComponent_Add(&b.Mesh->VertexGeometry.Geometry.Object,
                                                         Y3dSkinMeshInfo_class);
  if (!skin)
    return;
  skin->Joints = (Y3dSkinJoint *)calloc((size_t)n, sizeof(Y3dSkinJoint));
  skin->SkinVertices = Y3dSkinVertices_New(vertices, 1);
  if (!skin->Joints || !skin->SkinVertices) {
    free(skin->Joints);
    free(skin->SkinVertices);
    skin->Joints = nullptr;
    skin->SkinVertices = nullptr;
    return;
  }
  // A skeleton without usable bind transforms binds with identities.
  const bool bound = skeleton.InverseBind.size() == 16 * skeleton.Joints.size();
  for (int64_t j = 0; j < n; j++) {
    Y3dSkinJoint &joint = skin->Joints[j];
    joint.Index = -1;
    Y3dNode *node = skeleton.Joints[(size_t)matched[j]];
    node->Header.RefCnt++;
    joint.Node = node;
    if (bound)
      memcpy(joint.Matrix, &skeleton.InverseBind[16 * (size_t)matched[j]], sizeof joint.Matrix);
    else
      Y3dMatrix_LoadIdentity(joint.Matrix);
  }
  skin->Joints_Count = skin->Joints_CountAllocated = n;
  skin->NumOfSkinVertices = vertices;

  const float *weights = (const float *)b.JointWeights->Value;
  const int32_t *indices = (const int32_t *)b.JointIndices->Value;
  const auto *vertex = (const uint8_t *)b.Mesh->VertexGeometry.Vertices;
  std::vector<void *> joints;
  std::vector<float> influences;
  for (int64_t v = 0; v < vertices; v++, vertex += b.Mesh->VertexGeometry.VertexSize) {
    Y3dSkinVertex &record = skin->SkinVertices[v];
    memcpy(record.Leading, vertex, 3 * sizeof(float));
    joints.clear();
    influences.clear();
    for (int32_t s = 0; s < e; s++) {
      const float w = weights[v * e + s];
      const int32_t index = indices[v * e + s];
      if (w > 0 && index >= 0 && index < n) {
        joints.push_back(&skin->Joints[index]);
        influences.push_back(w);
      }
    }
    if (joints.empty())
      continue;
    record.Joints = (void **)malloc(joints.size() * sizeof(void *));
    record.Weights = (float *)malloc(influences.size() * sizeof(float));
    if (!record.Joints || !record.Weights) {
      free(record.Joints);
      free(record.Weights);
      record.Joints = nullptr;
      record.Weights = nullptr;
      continue;
    }
    memcpy(record.Joints, joints.data(), joints.size() * sizeof(void *));
    memcpy(record.Weights, influences.data(), influences.size() * sizeof(float));
    record.NumOfInfluences = (int32_t)joints.size();
  }
}

} // namespace

void _USD_SkinsBind(USDLoadContext *load)
{
  if (!load)
    return;
  // Every mesh binds to the first skeleton with joints; the others are not
  // tried.
  const auto skeleton = std::find_if(load->Skeletons.begin(), load->Skeletons.end(),
                                     [](const USDSkeleton &s) { return _Texts(s.JointsNode); });
  if (skeleton == load->Skeletons.end())
    return;
  for (const USDSkinBinding &b : load->SkinBindings)
    if (b.Mesh && b.Joints && b.Joints->ValueCount > 0 && b.JointWeights && b.JointIndices)
      _Bind(b, *skeleton);
}
