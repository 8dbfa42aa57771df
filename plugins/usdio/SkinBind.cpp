// Skinned meshes bound to the skeleton of the load: each mesh joint takes the
// skeleton joint of the same path and its inverse bind matrix, each vertex
// its weighted influences. A mesh whose joints, counts or element sizes do
// not fit keeps its geometry without a skin.
#include "USDScene.h"

#include "y3d/Component.h"
#include "y3d/Transform.h"
#include "ycore/StrCompare.h"
#include "ycore/StrParse.h"

#include <stdlib.h>
#include <string.h>

namespace {

// The "elementSize" of a primvar, 1 when it has none.
int32_t _ElementSize(const YJsNode *primvar)
{
  const YJsNode *size = _USD_ChildNamed(primvar, USD_elementSize);
  if (!size || size->ValueKind != USD_VALUE_TEXT || !size->Value)
    return 1;
  return YStr_StringToInt(size->Value, 0);
}

const char *const *_Texts(const YJsNode *node)
{
  return node && node->ValueKind == USD_VALUE_TEXTS && node->Value && node->ValueCount > 0
           ? (const char *const *)node->Value
           : nullptr;
}

// The skeleton's joint index of every mesh joint, or nothing when one is
// missing.
std::vector<size_t> _MatchJoints(const USDSkeleton &skeleton, const YJsNode *joints)
{
  const char *const *names = _Texts(joints);
  const char *const *texts = _Texts(skeleton.JointsNode);
  std::vector<size_t> match;
  for (int64_t j = 0; names && texts && j < joints->ValueCount; j++) {
    size_t k = 0;
    while (k < skeleton.Joints.size() && !(names[j] && texts[k] && YStr_Equal(texts[k], names[j])))
      k++;
    if (k == skeleton.Joints.size())
      return {};
    match.push_back(k);
  }
  return match;
}

void _Bind(const USDSkinBinding &binding, const USDSkeleton &skeleton)
{
  const std::vector<size_t> match = _MatchJoints(skeleton, binding.Joints);
  if (match.empty() || !Y3dSkinMeshInfo_class)
    return;
  const YJsNode *weights = binding.JointWeights, *indices = binding.JointIndices;
  if (weights->ValueKind != USD_VALUE_FLOATS || !weights->Value ||
      indices->ValueKind != USD_VALUE_INTS || !indices->Value)
    return;
  // Both arrays are walked with one element size.
  const int32_t e = _ElementSize(weights);
  const int64_t V = binding.Mesh->VertexGeometry.NumOfVertices;
  if (e < 1 || _ElementSize(indices) != e || weights->ValueCount != V * e ||
      indices->ValueCount != V * e)
    return;
  auto *skin = (Y3dSkinMeshInfo *)Y3dObjectComponent_Add((Y3dObject *)binding.Mesh,
                                                         Y3dSkinMeshInfo_class);
  if (!skin)
    return;
  const size_t n = match.size();
  auto *joints = (Y3dSkinJoint *)calloc(n, sizeof(Y3dSkinJoint));
  auto *vertices = (Y3dSkinVertex *)calloc((size_t)(V > 0 ? V : 1), sizeof(Y3dSkinVertex));
  if (!joints || !vertices) {
    free(joints);
    free(vertices);
    return;
  }
  // A skeleton without bind transforms binds with identities.
  const bool bound = skeleton.InverseBind.size() == 16 * skeleton.Joints.size();
  for (size_t j = 0; j < n; j++) {
    Y3dNode *node = skeleton.Joints[match[j]];
    node->Header.RefCnt++;
    joints[j].Node = node;
    joints[j].Index = -1;
    memcpy(joints[j].Matrix, bound ? &skeleton.InverseBind[16 * match[j]] : Y3d_IdentityMatrix,
           sizeof joints[j].Matrix);
  }
  skin->Joints = joints;
  skin->Joints_Count = skin->Joints_CountAllocated = (int64_t)n;
  skin->SkinVertices = vertices;
  skin->NumOfSkinVertices = V;

  const auto *weight = (const float *)weights->Value;
  const auto *index = (const int32_t *)indices->Value;
  const char *positions = (const char *)binding.Mesh->VertexGeometry.Vertices;
  const int32_t stride = binding.Mesh->VertexGeometry.VertexSize;
  std::vector<void *> influences;
  std::vector<float> amounts;
  for (int64_t v = 0; v < V; v++) {
    Y3dSkinVertex &vertex = vertices[v];
    memcpy(vertex.Leading, positions + v * stride, 3 * sizeof(float));
    influences.clear();
    amounts.clear();
    for (int32_t s = 0; s < e; s++) {
      const float w = weight[v * e + s];
      const int32_t j = index[v * e + s];
      if (w > 0 && j >= 0 && (size_t)j < n) {
        influences.push_back(&joints[j]);
        amounts.push_back(w);
      }
    }
    if (influences.empty())
      continue;
    vertex.Joints = (void **)malloc(influences.size() * sizeof(void *));
    vertex.Weights = (float *)malloc(amounts.size() * sizeof(float));
    if (!vertex.Joints || !vertex.Weights) {
      free(vertex.Joints);
      free(vertex.Weights);
      vertex.Joints = nullptr;
      vertex.Weights = nullptr;
      continue;
    }
    memcpy(vertex.Joints, influences.data(), influences.size() * sizeof(void *));
    memcpy(vertex.Weights, amounts.data(), amounts.size() * sizeof(float));
    vertex.NumOfInfluences = (int32_t)influences.size();
  }
}

} // namespace

void _USD_SkinsBind(USDLoadContext *load)
{
  const USDSkeleton *skeleton = nullptr;
  for (const USDSkeleton &candidate : load->Skeletons)
    if (!skeleton && _Texts(candidate.JointsNode))
      skeleton = &candidate;
  if (!skeleton)
    return;
  for (const USDSkinBinding &binding : load->SkinBindings)
    if (binding.Mesh && binding.Joints && binding.JointWeights && binding.JointIndices)
      _Bind(binding, *skeleton);
}
