// Freezing a branch: its models' rotations and scalings (or only their
// scalings) are baked into their geometry, each geometry once however many
// models share it, so that the models keep only translations (or
// translations and rotations).
#include "y3d/GeometryOps.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"

#include "ycore/Time.h"

#include "SceneWalk.h"

#include <stdio.h>
#include <string.h>

#include <unordered_map>
#include <vector>

namespace {

using y3d_scene::IsModel;

// The state a freeze carries down a hierarchy.
struct _FreezeState {
  Y3dMatrix M;                    // the global matrix of the node's parent, frozen
  Y3dMatrix G;                    // what the next geometry is transformed by
  float c[3];                     // the accumulated scaling
};

// The states saved at the branch points of a depth-first walk. It grows as
// needed; a restore with nothing saved gives the starting state.
class _FreezeStack {
public:
  explicit _FreezeStack(const _FreezeState &start) : Start(start) {}
  void Save(const _FreezeState &state) { Saved.push_back(state); }
  void Restore(_FreezeState &state)
  {
    if (Saved.empty()) {
      state = Start;
      return;
    }
    state = Saved.back();
    Saved.pop_back();
  }

private:
  _FreezeState Start;
  std::vector<_FreezeState> Saved;
};

// The distinct geometries of the models that a freeze changes, in the
// order first met, and which of them are transformed already.
class _Geometries {
public:
  // Those of the models of the branch.
  explicit _Geometries(Y3dNode *branch)
  {
    y3d_scene::ForEachBranchNode(branch, [&](Y3dNode *n) {
      if (!IsModel(n))
        return;
      Y3dModel *model = (Y3dModel *)n;
      for (int64_t i = 0; i < model->Objects_Count; i++) {
        Y3dObject *object = model->Objects[i];
        if (_Y_IsSubClass(object->Header.Class, &Y3dGeometry_class.Core))
          Index.try_emplace(object, Index.size());
      }
    });
    Done.assign(Index.size(), false);
  }
  // Transforms each geometry of the model that no model transformed yet.
  void Transform(Y3dModel *model, const Y3dMatrix G)
  {
    for (int64_t i = 0; i < model->Objects_Count; i++) {
      const auto at = Index.find(model->Objects[i]);
      if (at != Index.end() && !Done[at->second]) {
        Y3dGeometry_Transform((Y3dGeometry *)at->first, G);
        Done[at->second] = true;
      }
    }
  }
  uint32_t Count() const { return (uint32_t)Index.size(); }

private:
  // Each geometry's position in the order first met.
  std::unordered_map<Y3dObject *, size_t> Index;
  std::vector<bool> Done;
};

// The starting state: M the given matrix (the identity when null), G the
// identity, no scaling.
_FreezeState _Start(const float *M)
{
  _FreezeState s;
  if (M)
    Y3dMatrix_Copy(M, s.M);
  else
    Y3dMatrix_LoadIdentity(s.M);
  Y3dMatrix_LoadIdentity(s.G);
  s.c[0] = s.c[1] = s.c[2] = 1;
  return s;
}

// The global matrix becomes M, the normal matrix the transposed inverse of
// its 3x3 part.
void _SetGlobal(Y3dNode *node, const Y3dMatrix M)
{
  Y3dMatrix_Copy(M, node->GlobalMatrix);
  Y3dMatrix_Invert3x3(M, node->NormalMatrix);
  Y3dMatrix_Transpose3x3(node->NormalMatrix, node->NormalMatrix);
}

void _Scale3(float a[3], const float b[3])
{
  for (int k = 0; k < 3; k++)
    a[k] *= b[k];
}

// The walk's restore and save before a node (a later child starts from its
// parent's state; a node with a sibling after it keeps that state).
void _Before(const Y3dNode *n, _FreezeStack &stack, _FreezeState &s)
{
  if (n->ConnectionFlags & Y3DNODE_LATER_CHILD)
    stack.Restore(s);
  if (n->ConnectionFlags2 & Y3DNODE_PUSH)
    stack.Save(s);
}

// After a node: its matrix time when its global matrix changed, then the
// save for its later children and the restore after the last node.
void _After(Y3dNode *n, const Y3dMatrix before, _FreezeStack &stack, _FreezeState &s)
{
  if (!Y3dMatrix_Equal(n->GlobalMatrix, before))
    n->MatrixTime = Y_GetMicroseconds();
  if (n->ConnectionFlags2 & Y3DNODE_SEVERAL_CHILDREN)
    stack.Save(s);
  if (n->ConnectionFlags & Y3DNODE_LAST)
    stack.Restore(s);
}

} // namespace

uint32_t Y3dNodeHrc_FreezeRotation(Y3dNode *node)
{
  if (!node)
    return 0;
  // The branch as a hierarchy of its own.
  _FreezeState s = _Start(nullptr);
  _FreezeStack stack(s);
  _Geometries geometries(node);

  y3d_scene::ForEachBranchNode(node, [&](Y3dNode *n) {
    if (!IsModel(n))
      return;
    Y3dModel *model = (Y3dModel *)n;
    Y3dTransformSet *set = &model->Transform;
    Y3dMatrix before;
    Y3dMatrix_Copy(n->GlobalMatrix, before);
    _Before(n, stack, s);

    float T[3];
    memcpy(T, set->Translation, sizeof T);
    _Scale3(T, s.c);
    Y3dMatrix_Scale(s.G, 1 / s.c[0], 1 / s.c[1], 1 / s.c[2]);
    for (int k = 0; k < 3; k++)
      set->Translation[k] = s.G[k] * T[0] + s.G[4 + k] * T[1] + s.G[8 + k] * T[2];
    Y3dMatrix_Translate(s.M, set->Translation[0], set->Translation[1], set->Translation[2]);
    Y3dTransformSet_RotateMatrix(s.G, set);
    Y3dTransformSet_RotationInit(set);
    _Scale3(s.c, set->Scaling);
    set->Scaling[0] = set->Scaling[1] = set->Scaling[2] = 1;
    Y3dMatrix_Scale(s.G, s.c[0], s.c[1], s.c[2]);
    _SetGlobal(n, s.M);
    geometries.Transform(model, s.G);
    _After(n, before, stack, s);
  });
  return geometries.Count();
}

uint32_t Y3dNodeHrc_FreezeScaling(Y3dNode *node)
{
  if (!node)
    return 0;
  _FreezeState s = _Start(node->Parent ? node->Parent->GlobalMatrix : nullptr);
  _FreezeStack stack(s);
  _Geometries geometries(node);

  // From the root of the hierarchy, so that the saves and restores of the
  // nodes before the branch balance; only the branch is changed.
  Y3dNode *root = node;
  while (root->Parent)
    root = root->Parent;
  Y3dNode *after = Y3dNode_BranchGetNodeAfter(node);
  bool inside = false;
  for (Y3dNode *n = root; n && n != after; n = n->NextDepthFirst) {
    inside = inside || n == node;
    if (!IsModel(n))
      continue;
    Y3dModel *model = (Y3dModel *)n;
    Y3dTransformSet *set = &model->Transform;
    Y3dMatrix before;
    Y3dMatrix_Copy(n->GlobalMatrix, before);
    _Before(n, stack, s);
    if (inside) {
      _Scale3(set->Translation, s.c);
      Y3dMatrix_Translate(s.M, set->Translation[0], set->Translation[1], set->Translation[2]);
      Y3dTransformSet_RotateMatrix(s.M, set);
      _Scale3(s.c, set->Scaling);
      set->Scaling[0] = set->Scaling[1] = set->Scaling[2] = 1;
      _SetGlobal(n, s.M);
      printf("%s() %s:%d [%s]\n", __func__, Y_FILE_NAME, __LINE__,
             n->Header.Name ? n->Header.Name : "");
      fflush(stdout);
      s.G[0] = s.c[0], s.G[5] = s.c[1], s.G[10] = s.c[2];
      geometries.Transform(model, s.G);
    }
    _After(n, before, stack, s);
  }
  return geometries.Count();
}
