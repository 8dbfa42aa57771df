// Skeleton prims to joint models: joint 0 is the prim's own model, every
// further joint of the "joints" list a model named by the last part of its
// path and hung under the joint of its parent path. Bind transforms give the
// inverse bind matrices, rest transforms the joints' transforms.
#include "USDScene.h"

#include "y3d/Component.h"
#include "y3d/Matrix.h"
#include "y3d/Transform.h"
#include "ycore/Log.h"

#include <stdio.h>
#include <string.h>

#include <string_view>
#include <unordered_map>

namespace {

// The joint texts of a "joints" token array, or an empty view when the node
// holds no texts.
std::vector<std::string_view> _JointTexts(const YJsNode *joints)
{
  std::vector<std::string_view> texts;
  if (!joints || joints->ValueKind != USD_VALUE_TEXTS || !joints->Value)
    return texts;
  const auto *const *values = (const char *const *)joints->Value;
  for (int64_t i = 0; i < joints->ValueCount; i++)
    texts.emplace_back(_USD_Text(values[i]));
  return texts;
}

// The floats of a matrix array when it holds exactly one matrix per joint.
const float *_Matrices(const YJsNode *node, size_t joints)
{
  if (!node || node->ValueKind != USD_VALUE_FLOATS || !node->Value ||
      node->ValueCount != (int64_t)(16 * joints))
    return nullptr;
  return (const float *)node->Value;
}

// Parents from the joint paths: the joint whose text is the path before the
// last '/', or joint 0 (the Skeleton's model) when there is none.
void _LinkJoints(const std::vector<std::string_view> &texts, const USDSkeleton &skeleton)
{
  std::unordered_map<std::string_view, size_t> index;
  for (size_t j = 0; j < texts.size(); j++)
    index.emplace(texts[j], j);
  for (size_t j = 1; j < texts.size(); j++) {
    const size_t slash = texts[j].rfind('/');
    size_t parent = 0;
    if (slash != std::string_view::npos) {
      const auto found = index.find(texts[j].substr(0, slash));
      if (found != index.end() && found->second != j)
        parent = found->second;
    }
    Y3dNode_AddChild(skeleton.Joints[parent], skeleton.Joints[j]);
  }
}

} // namespace

Y3dNode *_USD_SkeletonRead(Y3dScene *scene, USDLoadContext *load, const YJsNode *prim,
                           Y3dNode *parent, std::vector<Y3dNode *> *roots)
{
  Y3dModel *model = _USD_ModelNew(prim->Suffix);
  if (!model)
    return nullptr;
  _USD_ModelAttach(scene, model, parent, roots);
  const YJsNode *joints = nullptr, *bind = nullptr, *rest = nullptr, *animation = nullptr;
  for (const YJsNode *child = prim->FirstChild; child; child = child->Next) {
    if (child->Extra == _USD_Strings[USD_uniform]) {
      if (child->Prefix == _USD_Strings[USD_token_array])
        joints = child;
      else if (child->Prefix == _USD_Strings[USD_matrix4d_array] &&
               child->Name == _USD_Strings[USD_bindTransforms])
        bind = child;
      else if (child->Prefix == _USD_Strings[USD_matrix4d_array] &&
               child->Name == _USD_Strings[USD_restTransforms])
        rest = child;
    } else if (!child->Extra) {
      if (child->Name == _USD_Strings[USD_SkelAnimation])
        animation = child;
      else {
        printf("%s() %s:%d  %s %s%s%s %s\n", "_NodeRead", "USD/USD1", 2818, _USD_Text(child->Prefix),
               YCodeGreen, _USD_Text(child->Name), YCodeNormal, _USD_Text(child->Suffix2));
        fflush(stdout);
      }
    }
  }
  const std::vector<std::string_view> texts = _JointTexts(joints);
  if (texts.empty())
    return &model->Node;

  USDSkeleton skeleton;
  skeleton.JointsNode = joints;
  skeleton.Joints.push_back(&model->Node);
  for (size_t j = 1; j < texts.size(); j++) {
    const size_t slash = texts[j].rfind('/');
    const std::string name(slash == std::string_view::npos ? texts[j] : texts[j].substr(slash + 1));
    Y3dModel *joint = _USD_ModelNew(name.c_str());
    if (!joint)
      return &model->Node;
    skeleton.Joints.push_back(&joint->Node);
  }
  _LinkJoints(texts, skeleton);

  if (const float *matrices = _Matrices(bind, texts.size())) {
    skeleton.InverseBind.resize(16 * texts.size());
    for (size_t j = 0; j < texts.size(); j++)
      Y3dMatrix_Invert3x4(matrices + 16 * j, skeleton.InverseBind.data() + 16 * j);
  }
  if (const float *matrices = _Matrices(rest, texts.size()))
    for (size_t j = 0; j < texts.size(); j++) {
      auto *joint = (Y3dModel *)skeleton.Joints[j];
      Y3dMatrix_DecomposeToScaleRotateTranslate(matrices + 16 * j, nullptr,
                                                joint->Transform.RotationOrder, &joint->Transform);
      if (Y3dJointNodeInfo_class)
        Y3dNodeComponent_Add(&joint->Node, Y3dJointNodeInfo_class);
    }
  if (animation)
    _USD_SkelAnimationRead(scene, animation, skeleton);
  load->Skeletons.push_back(std::move(skeleton));
  return &model->Node;
}
