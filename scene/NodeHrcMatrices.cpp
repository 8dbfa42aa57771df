// The matrix update of hierarchies: every node's world matrix from the
// models' transforms, with a stack of running matrices for the branchings.
#include "y3d/Node.h"

#include "y3d/Matrix.h"
#include "ycore/Log.h"
#include "ycore/Time.h"

#include <math.h>
#include <string.h>

#include <vector>

namespace {

// The running matrix and the scaling accumulated down to it.
struct _State {
  Y3dMatrix M;
  float S[3];
};

// The state at the top of an update: no transform and no scaling.
_State _Identity()
{
  _State state;
  Y3dMatrix_LoadIdentity(state.M);
  state.S[0] = state.S[1] = state.S[2] = 1.0f;
  return state;
}

// The stack grows as deep as the hierarchy's nesting of branchings needs; a
// pop with nothing pushed (flags not made by the connection rebuild) keeps
// the running state.
class _Stack {
public:
  void Push(const _State &state) { Entries.push_back(state); }
  void Pop(_State &state)
  {
    if (Entries.empty())
      return;
    state = Entries.back();
    Entries.pop_back();
  }

private:
  std::vector<_State> Entries;
};

bool _IsModel(const Y3dNode *node) { return _Y_IsSubClass(node->Header.Class, &Y3dModel_class); }

Y3dJointNodeComponent *_Joint(Y3dNode *node)
{
  return Y3dJointNodeInfo_class
             ? (Y3dJointNodeComponent *)Y3dNodeComponent_ByClass(node, Y3dJointNodeInfo_class, 0)
             : nullptr;
}

// The transposed inverse of the 3x3 part, with no translation.
void _NormalMatrix(const Y3dMatrix m, Y3dMatrix out)
{
  Y3dMatrix_Invert3x3(m, out);
  Y3dMatrix_Transpose3x3(out, out);
  out[3] = out[7] = out[11] = out[12] = out[13] = out[14] = 0;
  out[15] = 1.0f;
}

// A model's own transform applied to the running state, with the scaling of
// its ancestors taken out before its rotation and put back after it.
void _Compensated(Y3dModel *model, _State &state)
{
  Y3dTransformSet *set = &model->Transform;
  const float P[3] = {state.S[0], state.S[1], state.S[2]};
  // An axis the ancestors scaled to nothing can't be compensated: it keeps
  // their scaling rather than becoming NaN.
  float inverse[3], again[3];
  for (int i = 0; i < 3; i++) {
    float p = fabsf(P[i]);
    inverse[i] = p != 0 ? 1.0f / p : 1.0f;
    again[i] = p != 0 ? p * set->Scaling[i] : set->Scaling[i];
  }
  Y3dMatrix_Translate(state.M, set->Translation[0], set->Translation[1], set->Translation[2]);
  Y3dMatrix_Scale(state.M, inverse[0], inverse[1], inverse[2]);
  if (Y3dJointNodeComponent *joint = _Joint(&model->Node)) {
    memcpy(joint->PreOrientMatrix, state.M, sizeof(Y3dMatrix));
    Y3dMatrix_Mult4x4(joint->OrientMatrix, state.M);
    Y3dTransformSet_RotateMatrix(state.M, set);
    Y3dMatrix_Mult4x4(joint->PostRotationMatrix, state.M);
  } else
    Y3dTransformSet_RotateMatrix(state.M, set);
  for (int i = 0; i < 3; i++)
    state.S[i] = P[i] * set->Scaling[i];
  Y3dMatrix_Scale(state.M, again[0], again[1], again[2]);
  model->Node.Scaled = 0;
  for (float s : state.S)
    if (s > 1.05f || s < 0.95f)
      model->Node.Scaled = 1;
}

// A model's own transform applied to the running state: its transform
// elements, or its transform set with the scaling of its ancestors taken out
// before its rotation and put back after it.
void _ApplyScaled(Y3dModel *model, _State &state)
{
  Y3dTransformSet *set = &model->Transform;
  if (set->Transforms_Count > 0) {
    for (int64_t i = 0; i < set->Transforms_Count; i++) {
      Y3dTransform *transform = set->Transforms[i];
      Y3dTransformClass *cls = transform ? (Y3dTransformClass *)transform->Header.Class : nullptr;
      if (cls && cls->ApplyToMatrix)
        cls->ApplyToMatrix(transform, state.M);
    }
  } else
    _Compensated(model, state);
  memcpy(model->Node.GlobalMatrix, state.M, sizeof(Y3dMatrix));
  _NormalMatrix(state.M, model->Node.NormalMatrix);
}

void _ApplyUnscaled(Y3dModel *model, _State &state)
{
  Y3dTransformSet *set = &model->Transform;
  Y3dMatrix_Translate(state.M, set->Translation[0], set->Translation[1], set->Translation[2]);
  if (Y3dJointNodeComponent *joint = _Joint(&model->Node))
    Y3dMatrix_Mult4x4(joint->OrientMatrix, state.M);
  Y3dTransformSet_RotateMatrix(state.M, set);
  memcpy(model->Node.GlobalMatrix, state.M, sizeof(Y3dMatrix));
  memcpy(model->Node.NormalMatrix, state.M, sizeof(Y3dMatrix));
  model->Node.Scaled = 0;
}

void _Update(Y3dNode *start, _State state, bool scaling)
{
  Y3dNode *end = Y3dNode_BranchGetNodeAfter(start);
  _Stack stack;
  // One update happens at one moment: the clock is read at the first change.
  int64_t now = 0;
  for (Y3dNode *node = start; node && node != end; node = node->NextDepthFirst) {
    Y3dMatrix before;
    memcpy(before, node->GlobalMatrix, sizeof before);
    bool model = _IsModel(node);
    bool effector = Y3dNode_IsEffector(node);
    if (effector && model) {
      const float *t = ((Y3dModel *)node)->Transform.Translation;
      Y3dMatrix_LoadTranslation(node->GlobalMatrix, t[0], t[1], t[2]);
    }
    if (model) {
      if ((node->ConnectionFlags & Y3DNODE_LATER_CHILD) && (node != start || !scaling))
        stack.Pop(state);
      if (node->ConnectionFlags2 & Y3DNODE_PUSH)
        stack.Push(state);
      if (!effector) {
        if (scaling)
          _ApplyScaled((Y3dModel *)node, state);
        else
          _ApplyUnscaled((Y3dModel *)node, state);
      }
    }
    node->Determinant = Y3dMatrix_Determinant3x3(node->GlobalMatrix);
    if (!Y3dMatrix_Equal(before, node->GlobalMatrix)) {
      if (!now)
        now = Y_GetMicroseconds();
      node->MatrixTime = now;
    }
    if (node->ConnectionFlags2 & Y3DNODE_SEVERAL_CHILDREN)
      stack.Push(state);
    if (node->ConnectionFlags & Y3DNODE_LAST)
      stack.Pop(state);
  }
}

} // namespace

void Y3dNodeHrc_UpdateMatrices(Y3dNode *node, int startFromParent)
{
  if (!node)
    return;
  _State state = _Identity();
  if (startFromParent && node->Parent) {
    const char *name = node->Header.Name ? node->Header.Name : "";
    YDiag(YCodeYellow, "IMPLEMENT ME%s branch update [%s%s%s]", YCodeNormal, YCodeCyan, name,
          YCodeNormal);
    memcpy(state.M, node->Parent->GlobalMatrix, sizeof(Y3dMatrix));
  }
  _Update(node, state, true);
}

void Y3dNodeHrc_UpdateMatricesNoScaling(Y3dNode *node)
{
  if (!node)
    return;
  _Update(node, _Identity(), false);
}
