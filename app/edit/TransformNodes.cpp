// The node operators: "Scale Nodes", "Rotate Nodes", "Translate Nodes" and
// the reset operator "Transform Nodes", with the updates of the changed
// branches.
#include "TransformOperators.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <unordered_set>
#include <vector>

#include "ycore/Log.h"
#include "y3d/Basics.h"
#include "y3d/Change.h"
#include "y3d/Component.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/Transform.h"
#include "yapp/ChangeFlags.h"
#include "yapp/TransformPanel.h"
#include "yapp/Window.h"

// Changes the scaling, rotation and translation of scene nodes through operators that can be
// undone and applied again. The public Y3dp_ calls go through _Run, which makes an operator with
// one saved entry per model, or takes the one given, sets its values and runs its Func. A Func
// computes from the saved entries, so a drag can re-apply one operator at every pointer move
// without adding up its steps. What it changed is collected in _Changes, whose Finish must run
// after the last write: it updates the matrices and dependents of the changed branches, calls the
// scene callbacks and tells whether a panel needs its fields set.
uint32_t _NodeBranchesTransform(Y3dScene *scene, Y3dNode **roots, int64_t count);

namespace {

// Joined to the flags at every transform change. It keeps them from being 0 when a changed model's
// objects contribute no flag, since Finish does nothing at 0.
constexpr uint32_t _NODE_TRANSFORM = 0x100;

bool _IsModel(const YObject *object)
{
  return object && _Y_IsSubClass(object->Class, &Y3dModel_class);
}

// Looks at the direct parent only: null at the top of the hierarchy and also when the parent is a
// node of another class.
Y3dModel *_ParentModel(const Y3dModel *model)
{
  Y3dNode *parent = model->Node.Parent;
  return _IsModel((YObject *)parent) ? (Y3dModel *)parent : nullptr;
}

// Bit for bit: undo puts a saved 0 back over the -0 a turn may leave (and a
// NaN always differs from a number).
bool _Differs(float a, float b) { return memcmp(&a, &b, sizeof a) != 0; }

// The models a Func changed, each once and in the order first changed; the
// branches to update are their roots.
struct _Changes {
  // Not owned. The array is also what the scene callbacks receive, so it holds plain pointers
  // without gaps.
  std::vector<void *> Models;
  // The models listed, so that recording stays linear in the models however
  // many a drag moves.
  std::unordered_set<const void *> Listed;

  // expected: how many models the Func may change (a drag re-applies it at
  // every pointer move, so the lists are sized once).
  explicit _Changes(int64_t expected)
  {
    Models.reserve((size_t)expected);
    Listed.reserve((size_t)expected);
  }

  void Record(Y3dModel *model)
  {
    // insert tells whether the model is new, so a model reached twice, such as an ancestor shared
    // by two effectors, is listed once at its first place.
    if (Listed.insert(model).second)
      Models.push_back(model);
  }

  Y3dModel *First() const { return Models.empty() ? nullptr : (Y3dModel *)Models[0]; }

  // Updates the branches and calls the scene callbacks with the reason;
  // true when the panel is to be refreshed from First().
  bool Finish(uint32_t *flags, int32_t reason)
  {
    // Without a change nothing is updated and no callback runs. This also guarantees that First()
    // is not null wherever Finish returned true.
    if (*flags == 0 || Models.empty())
      return false;
    const int64_t count = (int64_t)Models.size();
    // The branch list is handed over and remade by the reduction to roots.
    auto **branches = (Y3dNode **)malloc((size_t)count * sizeof(Y3dNode *));
    if (branches) {
      memcpy(branches, Models.data(), (size_t)count * sizeof(Y3dNode *));
      // A changed node below another changed one is covered by the upper branch: with a parent and
      // its child both listed, only the parent has to be updated. The call may replace the array,
      // hence the address, and the free below takes whatever pointer it left.
      const int64_t roots = Y3dNodes_CreateUniqueBranchList(&branches, count);
      *flags |= _NodeBranchesTransform(Y3d_Scene, branches, roots);
      free(branches);
    }
    if (Y3d_Scene) {
      // The callbacks get all changed models, not just the branch roots, and run after the update,
      // so they see the new matrices. The array lives only as long as this _Changes.
      Y3dCallbackReason r = {reason, (int64_t)(intptr_t)Models.data(), count};
      Y3d_CallCallbacks(Y3d_Scene, Y3d_Scene->Callbacks, Y3d_Scene->NumOfCallbacks, &r);
    }
    return Y3dp_FirstTransformPanel() != nullptr;
  }
};

// Frees a node operator's saved-model entries and clears the list.
template <typename Entry> void _FreeEntries(Entry ***entries, int64_t *count)
{
  // Each entry holds one reference to its model, taken in _SaveModels and given back here. Pointer
  // and count are cleared at the end, so a second call finds an empty list.
  for (int64_t i = 0; i < *count; i++) {
    Entry *e = (*entries)[i];
    if (!e)
      continue;
    YObject *model = (YObject *)e->Model;
    e->Model = nullptr;
    if (model)
      _Y_Delete(model);
    // Only the translate entry has an ancestor list. The requires test drops this line for entry
    // types without that member.
    if constexpr (requires { e->Ancestors; })
      free(e->Ancestors);
    free(e);
  }
  free(*entries);
  *entries = nullptr;
  *count = 0;
}

// A new operator with one saved-model entry per model of the list; filled
// by fill (entry, model). False when the entry array could not be made.
template <typename Entry, typename Fill>
bool _SaveModels(Entry ***entries, int64_t *count, YObject **models, int64_t n, Fill fill)
{
  *entries = (Entry **)calloc(n > 0 ? n : 1, sizeof(Entry *));
  // At least one slot is asked for because calloc may return null for a size of 0, which would
  // read as a failure when the list is merely empty.
  if (!*entries)
    return false;
  for (int64_t i = 0; i < n; i++) {
    // Objects that are no models, and models whose entry can't be allocated, are passed over. The
    // entries stay packed, so count can be less than n: five objects with two non-models give
    // three entries. The count must be 0 on entry, as the Init functions leave it.
    if (!_IsModel(models[i]))
      continue;
    Entry *e = (Entry *)calloc(1, sizeof(Entry));
    if (!e)
      continue;
    Y3dModel *model = (Y3dModel *)models[i];
    // The reference keeps the model alive as long as the operator can still be undone, even if the
    // scene lets it go.
    model->Node.Header.RefCnt++;
    e->Model = model;
    fill(e, model);
    (*entries)[(*count)++] = e;
  }
  return true;
}

// Makes (op null) or takes the operator, writes the values with set, runs
// the apply and returns its flags.
template <typename Op, typename Save, typename Set>
uint32_t _Run(YOperatorClass *cls, Y3dInteraction *interaction, YOperator *base, Save save,
              Set set)
{
  // With an operator given, save is not called: its entries keep the state from before the first
  // apply, and only the values of set change.
  Op *op = (Op *)base;
  const bool made = !op;
  if (made) {
    if (!(op = (Op *)YOperator_New(cls)))
      return 0;
    op->Operator.Object.RefCnt++;  // ours until the apply has run
    // If saving fails the operator is not appended. It then has no entries, so the apply below
    // changes nothing and returns 0, and the final delete drops the last reference.
    if (save(op))
      _TransformOperator_Append(interaction, &op->Operator);
  }
  set(op);
  if (interaction)
    interaction->NewOperation = 0;
  // Called through the object's class, so the first apply and a later redo take the same path. It
  // must follow set, which supplies the values the Func reads.
  const uint32_t flags =
      ((YOperatorClass *)op->Operator.Object.Class)->Apply(nullptr, &op->Operator, YOP_REDO);
  if (made)
    _Y_Delete(&op->Operator.Object);
  return flags;
}

/* ---- Scale Nodes ---- */

void _ScaleNodes_Init(YObject *object)
{
  Y3dScaleNodesOperator *op = (Y3dScaleNodesOperator *)object;
  op->IsRelative = 1;
  op->Axes = 0;
  op->Models = nullptr;
  op->Models_Count = 0;
}

int _ScaleNodes_Free(YObject *object)
{
  Y3dScaleNodesOperator *op = (Y3dScaleNodesOperator *)object;
  _FreeEntries(&op->Models, &op->Models_Count);
  return 0;
}

uint32_t _ScaleNodes_Func(YOps *, YOperator *base, int mode)
{
  if (mode != YOP_REDO && mode != YOP_UNDO)
    return 0;
  Y3dScaleNodesOperator *op = (Y3dScaleNodesOperator *)base;
  uint32_t flags = 0;
  _Changes changes(op->Models_Count);
  for (int64_t i = 0; i < op->Models_Count; i++) {
    Y3dScaleNodesEntry *e = op->Models[i];
    float *scaling = e->Model->Transform.Scaling;
    bool changed = false;
    for (int a = 0; a < 3; a++) {
      if (!(op->Axes & (1 << a)))
        continue;
      if (mode == YOP_REDO) {
        scaling[a] = op->IsRelative ? e->Scaling[a] * op->Scale[a] : op->Scale[a];
        changed = true;
      } else if (_Differs(scaling[a], e->Scaling[a])) {
        scaling[a] = e->Scaling[a];
        changed = true;
      }
    }
    if (changed) {
      flags |= Y3dModel_GetChangeFlagsByObjects(e->Model) | _NODE_TRANSFORM;
      changes.Record(e->Model);
    }
  }
  if (changes.Finish(&flags, Y3DTRANSFORM_REASON_ROTATE_SCALE)) {
    const float *s = changes.First()->Transform.Scaling;
    Y3dTransformPanel_UpdateScalingUI(Y3dp_FirstTransformPanel(), (uint32_t)op->Axes, s[0], s[1],
                                      s[2]);
  }
  return flags;
}

/* ---- Rotate Nodes ---- */

void _RotateNodes_Init(YObject *object)
{
  Y3dRotateNodesOperator *op = (Y3dRotateNodesOperator *)object;
  op->IsRelative = 1;
  Y3dEulerRotation_Init(&op->Euler);
  Y3dRotation_Init(&op->Rotation);
  op->Axes = 0;
  op->Models = nullptr;
  op->Models_Count = 0;
}

int _RotateNodes_Free(YObject *object)
{
  Y3dRotateNodesOperator *op = (Y3dRotateNodesOperator *)object;
  _FreeEntries(&op->Models, &op->Models_Count);
  return 0;
}

// The model's angles from a rotated copy of the entry's saved matrix.
void _RotateByManipulator(const Y3dRotateNodesOperator *op, const Y3dRotateNodesEntry *e)
{
  // The turn is made on a local copy, so the entry's matrix stays the starting point of every
  // later apply in the drag.
  Y3dMatrix m;
  Y3dMatrix_Copy(e->Matrix, m);
  // X, Y and Z of the Euler angles are read as an array of three, which needs them to lie one
  // after the other in that order.
  const float *angles = &op->Euler.X;
  if (e->ManipulatorAxis <= 2) {
    // The axis number picks both the axis letter and the angle: 1 turns about y by the second
    // angle.
    Y3dMatrix_RotateDeg(m, "xyz"[e->ManipulatorAxis], angles[e->ManipulatorAxis]);
  } else {
    Y3dMatrix q;
    Y3dMatrix_LoadIdentity(q);
    Y3dQuaternion_ToMatrix(&op->Rotation.Quaternion, q);
    Y3dMatrix_Mult4x4(q, m);
  }
  // The angles are taken in the model's present rotation order, since that is the order in which
  // they will be read back.
  Y3dMatrix_ToEuler(m, e->Model->Transform.RotationOrder, e->Model->Transform.Rotation);
}

uint32_t _RotateNodes_Func(YOps *, YOperator *base, int mode)
{
  if (mode != YOP_REDO && mode != YOP_UNDO)
    return 0;
  Y3dRotateNodesOperator *op = (Y3dRotateNodesOperator *)base;
  const float *angles = &op->Euler.X;
  uint32_t flags = 0;
  _Changes changes(op->Models_Count);
  for (int64_t i = 0; i < op->Models_Count; i++) {
    Y3dRotateNodesEntry *e = op->Models[i];
    float *rotation = e->Model->Transform.Rotation;
    bool changed = false;
    if (mode == YOP_REDO) {
      const int32_t axis = e->ManipulatorAxis;
      // The part grabbed decides the method: 0 to 2 turn about one axis and 7 applies the free
      // rotation, both through the saved matrix. With -1 the angles are set directly, without a
      // matrix. Redo leaves a model with another part number as it is.
      if (axis == 0 || axis == 1 || axis == 2 || axis == 7) {
        _RotateByManipulator(op, e);
        changed = true;
      } else if (axis == -1) {
        // With 30 degrees saved and an angle of 15, a relative turn gives 45 and an absolute one
        // 15.
        for (int a = 0; a < 3; a++)
          if (op->Axes & (1 << a))
            rotation[a] = op->IsRelative ? e->Rotation.Rotation[a] + angles[a] : angles[a];
        changed = (op->Axes & 7) != 0;
      }
    } else {
      for (int a = 0; a < 3; a++)
        if ((op->Axes & (1 << a)) && _Differs(rotation[a], e->Rotation.Rotation[a])) {
          rotation[a] = e->Rotation.Rotation[a];
          changed = true;
        }
    }
    if (changed) {
      flags |= Y3dModel_GetTransformChangeFlagsByObjects(e->Model) | _NODE_TRANSFORM;
      changes.Record(e->Model);
    }
  }
  if (changes.Finish(&flags, Y3DTRANSFORM_REASON_ROTATE_SCALE)) {
    const float *r = changes.First()->Transform.Rotation;
    Y3dTransformPanel_UpdateRotationUI(Y3dp_FirstTransformPanel(), (uint32_t)op->Axes, r[0], r[1],
                                       r[2]);
  }
  return flags;
}

/* ---- Translate Nodes ---- */

void _TranslateNodes_Init(YObject *object)
{
  Y3dTranslateNodesOperator *op = (Y3dTranslateNodesOperator *)object;
  // Clears everything behind the common operator head, which is already set up and must be kept.
  // The empty entry list and the switched-off snapping both come from these zeros.
  memset((char *)op + sizeof(YOperator), 0, sizeof(*op) - sizeof(YOperator));
  op->IsRelative = 1;
}

int _TranslateNodes_Free(YObject *object)
{
  Y3dTranslateNodesOperator *op = (Y3dTranslateNodesOperator *)object;
  _FreeEntries(&op->Models, &op->Models_Count);
  return 0;
}

Y3dJointNodeComponent *_Joint(Y3dNode *node)
{
  return node ? (Y3dJointNodeComponent *)Y3dNodeComponent_ByClass(node, Y3dJointNodeInfo_class, 0)
              : nullptr;
}

// Besides the translation, saves what moving the model may change around it: the rotations of the
// ancestors for an effector, the parent's orientation for a joint. A model without a parent has
// neither and stays plain. The effector test comes first, so a node that is both is saved as an
// effector.
void _SaveTranslation(Y3dTranslateNodesEntry *e, Y3dModel *model)
{
  memcpy(e->Translation, model->Transform.Translation, sizeof e->Translation);
  e->Kind = Y3DTRANSLATE_PLAIN;
  Y3dNode *parent = model->Node.Parent;
  if (!parent)
    return;
  if (Y3dIKEffectorNodeInfo_class &&
      Y3dNodeComponent_ByClass(&model->Node, Y3dIKEffectorNodeInfo_class, 0)) {
    e->Kind = Y3DTRANSLATE_EFFECTOR;
    // Blocks are stored from the nearest ancestor upwards, skipping nodes that are no models.
    // _RestoreAncestors walks the same way and relies on that order, so both loops must skip the
    // same nodes.
    for (Y3dNode *n = parent; n; n = n->Parent) {
      if (!_IsModel((YObject *)n))
        continue;
      Y3dRotationBlock *blocks = (Y3dRotationBlock *)realloc(
          e->Ancestors, (size_t)(e->Ancestors_Count + 1) * sizeof(Y3dRotationBlock));
      // The blocks saved so far stay valid and counted, so undo restores the nearest ancestors and
      // stops there.
      if (!blocks)
        break;
      e->Ancestors = blocks;
      const Y3dTransformSet &t = ((Y3dModel *)n)->Transform;
      Y3dRotationBlock &b = e->Ancestors[e->Ancestors_Count++];
      memcpy(b.Rotation, t.Rotation, sizeof b.Rotation);
      b.RotationOrder = t.RotationOrder;
    }
  } else if (Y3dJointNodeInfo_class && _Joint(&model->Node)) {
    e->Kind = Y3DTRANSLATE_JOINT;
    const Y3dJointNodeComponent *joint = _Joint(parent);
    // A parent without a joint is recorded with the identity matrix, so the entry is filled either
    // way.
    Y3dMatrix_Copy(joint ? joint->OrientMatrix : Y3d_IdentityMatrix, e->JointOrientation);
    // Elements 12 to 14 of the global matrix are its translation, the joint's position in the
    // world.
    memcpy(e->WorldPosition, &model->Node.GlobalMatrix[12], sizeof e->WorldPosition);
  }
}

float _Snap(const Y3dTranslateNodesOperator *op, int axis, float value)
{
  return op->Snap[axis] ? Y3d_SnapCoordinateTo(value, op->SnapSteps[axis]) : value;
}

// The new local translation of a relative move.
void _RelativeTranslation(const Y3dTranslateNodesOperator *op, const Y3dTranslateNodesEntry *e,
                          float t[3])
{
  Y3dModel *model = e->Model;
  Y3dNode *parent = model->Node.Parent;
  const bool several = op->Models_Count > 1;
  // A root or an effector is moved in its own translation values. Other models are moved along the
  // world axes and converted back into the parent's space.
  const bool local = !parent || Y3dNode_IsEffector(&model->Node);
  float p[3];
  if (local) {
    // Starts from the present translation, so axes outside the Axes bits keep their value when
    // only the others are written below.
    memcpy(t, model->Transform.Translation, 3 * sizeof(float));
    memcpy(p, e->Translation, sizeof p);
  } else if (Y3dJointNodeInfo_class && _Joint(&model->Node)) {
    // A joint starts from the saved world position rather than from the parent's present matrix,
    // so a parent turned by an earlier apply does not shift the starting point.
    memcpy(p, e->WorldPosition, sizeof p);
  } else {
    _Matrix_MultPoint(parent->GlobalMatrix, e->Translation, p);
  }
  float *target = local ? t : p;
  // One model snaps its resulting position, several snap the common offset so that their distances
  // are kept. With a step of 1, rounding to nearest, a start of 0.3 and a move of 1.4, a single
  // model lands on 2, while one of several lands on 1.3.
  for (int a = 0; a < 3; a++)
    if (op->Axes & (1 << a))
      target[a] = several ? p[a] + _Snap(op, a, op->Translation[a])
                          : _Snap(op, a, p[a] + op->Translation[a]);
  if (local)
    return;
  Y3dMatrix inverse;
  // Undoes the parent's transform. A move along one world axis can change all three local values
  // when the parent is rotated.
  Y3dMatrix_Invert3x4(parent->GlobalMatrix, inverse);
  _Matrix_MultPoint(inverse, p, t);
}

// Calls the model's constraint update and tells which rows it changed.
void _UpdateConstraint(Y3dModel *model, uint32_t flags, uint32_t *refresh)
{
  Y3dNodeComponent *c = Y3dNodeComponent_BySuperClass(&model->Node,
                                                      &Y3dConstraintNodeComponent_class);
  if (!c)
    return;
  Y3dNodeComponentClass *cls = (Y3dNodeComponentClass *)((YObject *)c)->Class;
  if (!cls || !cls->Update)
    return;
  // A full copy from before the update, because the component writes straight into the model's
  // transform and does not report what it changed.
  const Y3dTransformSet before = model->Transform;
  cls->Update(&model->Node, &model->Node, c, flags, 0);
  const Y3dTransformSet &after = model->Transform;
  // Bit 1 asks for the panel's scaling fields and bit 2 for its rotation fields. The caller sets
  // bit 4 for the translation itself.
  if (memcmp(before.Scaling, after.Scaling, sizeof after.Scaling) != 0)
    *refresh |= 1;
  if (memcmp(before.Rotation, after.Rotation, sizeof after.Rotation) != 0 ||
      before.RotationOrder != after.RotationOrder)
    *refresh |= 2;
}

// Writes the saved ancestor rotations of an effector entry back; true when
// any ancestor was written.
bool _RestoreAncestors(const Y3dTranslateNodesEntry *e, _Changes &changes)
{
  bool restored = false;
  int64_t b = 0;
  // Block b belongs to the b-th model above the node. The count ends the walk early when fewer
  // blocks were saved than there are ancestors.
  for (Y3dNode *n = e->Model->Node.Parent; n && b < e->Ancestors_Count; n = n->Parent) {
    if (!_IsModel((YObject *)n))
      continue;
    Y3dTransformSet &t = ((Y3dModel *)n)->Transform;
    memcpy(t.Rotation, e->Ancestors[b].Rotation, sizeof t.Rotation);
    t.RotationOrder = e->Ancestors[b].RotationOrder;
    b++;
    changes.Record((Y3dModel *)n);
    restored = true;
  }
  return restored;
}

// An absolute redo writes the given axes as they are. A relative one goes through
// _RelativeTranslation and the model's constraint. Undo first puts back the parent side according
// to the entry's kind, then the model's own translation.
uint32_t _TranslateNodes_Func(YOps *, YOperator *base, int mode)
{
  if (mode != YOP_REDO && mode != YOP_UNDO)
    return 0;
  Y3dTranslateNodesOperator *op = (Y3dTranslateNodesOperator *)base;
  uint32_t flags = 0, refresh = 0;
  _Changes changes(op->Models_Count);
  for (int64_t i = 0; i < op->Models_Count; i++) {
    Y3dTranslateNodesEntry *e = op->Models[i];
    Y3dModel *model = e->Model;
    float *translation = model->Transform.Translation;
    if (mode == YOP_REDO && !op->IsRelative) {
      for (int a = 0; a < 3; a++)
        if (op->Axes & (1 << a))
          translation[a] = op->Translation[a];
      flags |= Y3dNodeHrc_GetTransformChangeFlagsByObjects(&model->Node) | _NODE_TRANSFORM;
      changes.Record(model);
    } else if (mode == YOP_REDO) {
      float t[3];
      _RelativeTranslation(op, e, t);
      bool written = false;
      // All three axes are compared, not just those in Axes, since the way through world space can
      // change any of them. While snapping holds the model in place nothing differs, and the model
      // is skipped without updates or callbacks.
      for (int a = 0; a < 3; a++)
        if (_Differs(t[a], translation[a])) {
          translation[a] = t[a];
          written = true;
        }
      if (!written)
        continue;
      flags |= Y3dNodeHrc_GetTransformChangeFlagsByObjects(&model->Node) | _NODE_TRANSFORM;
      refresh |= 4;
      // Runs after the new translation is written, so the constraint works from the moved
      // position.
      _UpdateConstraint(model, flags, &refresh);
      changes.Record(model);
    } else {
      bool restored = false;
      if (Y3dNode *parent = model->Node.Parent) {
        bool parentChanged = false;
        if (e->Kind == Y3DTRANSLATE_EFFECTOR) {
          parentChanged = _RestoreAncestors(e, changes);
        } else if (e->Kind == Y3DTRANSLATE_JOINT) {
          Y3dJointNodeComponent *joint = _Joint(parent);
          // Written back only when it differs, so an undo with nothing to restore raises no flags.
          if (joint && !Y3dMatrix_Equal(joint->OrientMatrix, e->JointOrientation)) {
            Y3dMatrix_Copy(e->JointOrientation, joint->OrientMatrix);
            parentChanged = true;
          }
        }
        if (parentChanged) {
          Y3dModel *p = _ParentModel(model);
          // The parent's objects are affected too, so their flags are joined. A parent that is no
          // model adds only the transform flag.
          flags |= (p ? Y3dModel_GetTransformChangeFlagsByObjects(p) : 0) | _NODE_TRANSFORM;
          restored = true;
        }
      }
      // Independent of Axes, for the same reason as in redo: a move along one world axis may have
      // changed every local value.
      for (int a = 0; a < 3; a++)
        if (_Differs(translation[a], e->Translation[a])) {
          translation[a] = e->Translation[a];
          flags |= Y3dModel_GetTransformChangeFlagsByObjects(model) | _NODE_TRANSFORM;
          restored = true;
        }
      if (restored)
        changes.Record(model);
    }
  }
  // Only a relative redo sets refresh bits. Finish is called first in the condition because the
  // update must happen whether or not fields are to be set.
  if (changes.Finish(&flags, Y3DTRANSFORM_REASON_TRANSLATE) && refresh) {
    Y3dTransformPanel *panel = Y3dp_FirstTransformPanel();
    const Y3dTransformSet &t = changes.First()->Transform;
    if (refresh & 1)
      Y3dTransformPanel_UpdateScalingUI(panel, 7, t.Scaling[0], t.Scaling[1], t.Scaling[2]);
    if (refresh & 2)
      Y3dTransformPanel_UpdateRotationUI(panel, 7, t.Rotation[0], t.Rotation[1], t.Rotation[2]);
    if (refresh & 4)
      Y3dTransformPanel_UpdateTranslationUI(panel, (uint32_t)op->Axes, t.Translation[0],
                                            t.Translation[1], t.Translation[2]);
  }
  return flags;
}

/* ---- Transform Nodes (reset) ---- */

void _TransformModels_Init(YObject *object)
{
  Y3dTransformNodesOperator *op = (Y3dTransformNodesOperator *)object;
  op->Entries = nullptr;
  op->Entries_Count = op->Entries_CountAllocated = 0;
}

int _TransformModels_Free(YObject *object)
{
  Y3dTransformNodesOperator *op = (Y3dTransformNodesOperator *)object;
  _FreeEntries(&op->Entries, &op->Entries_Count);
  op->Entries_CountAllocated = 0;
  return 0;
}

// The head of a transform set that a transform block stands for.
constexpr size_t _BLOCK_BYTES = offsetof(Y3dTransformSet, RotationOrder) + 1;
// The blocks are compared and copied as raw bytes over the head of the transform set, up to and
// including one byte at RotationOrder. Both types must therefore keep this offset, and the members
// before it have to match in order and type.
static_assert(offsetof(Y3dTransformBlock, RotationOrder) ==
              offsetof(Y3dTransformSet, RotationOrder));

} // namespace

// Redo and undo differ only in the block they write, After or Before. No value is computed, so
// applying either one twice changes nothing the second time.
uint32_t _TransformModels_Func(YOps *, YOperator *base, int mode)
{
  if (mode != YOP_REDO && mode != YOP_UNDO)
    return 0;
  Y3dTransformNodesOperator *op = (Y3dTransformNodesOperator *)base;
  uint32_t flags = 0;
  _Changes changes(op->Entries_Count);
  for (int64_t i = 0; i < op->Entries_Count; i++) {
    Y3dTransformNodesEntry *e = op->Entries[i];
    const Y3dTransformBlock &block = mode == YOP_REDO ? e->After : e->Before;
    // Entries already in the wanted state are skipped, which keeps their branches out of the
    // update.
    if (memcmp(&e->Model->Transform, &block, _BLOCK_BYTES) == 0)
      continue;
    memcpy(&e->Model->Transform, &block, _BLOCK_BYTES);
    flags |= _NODE_TRANSFORM;
    changes.Record(e->Model);
  }
  if (changes.Finish(&flags, Y3DTRANSFORM_REASON_ROTATE_SCALE)) {
    Y3dTransformPanel *panel = Y3dp_FirstTransformPanel();
    const Y3dTransformSet &t = changes.First()->Transform;
    Y3dTransformPanel_UpdateScalingUI(panel, 7, t.Scaling[0], t.Scaling[1], t.Scaling[2]);
    Y3dTransformPanel_UpdateRotationUI(panel, 7, t.Rotation[0], t.Rotation[1], t.Rotation[2]);
    Y3dTransformPanel_UpdateTranslationUI(panel, 7, t.Translation[0], t.Translation[1],
                                          t.Translation[2]);
  }
  return flags;
}

YOperatorClass _OperatorTransformNodes_class = _TransformOperator_Description(
    "Transform Nodes", sizeof(Y3dTransformNodesOperator), _TransformModels_Init,
    _TransformModels_Free, _TransformModels_Func);

const YOperatorClass _ScaleNodes_Description = _TransformOperator_Description(
    "Scale Nodes", sizeof(Y3dScaleNodesOperator), _ScaleNodes_Init, _ScaleNodes_Free,
    _ScaleNodes_Func);
const YOperatorClass _RotateNodes_Description = _TransformOperator_Description(
    "Rotate Nodes", sizeof(Y3dRotateNodesOperator), _RotateNodes_Init, _RotateNodes_Free,
    _RotateNodes_Func);
const YOperatorClass _TranslateNodes_Description = _TransformOperator_Description(
    "Translate Nodes", sizeof(Y3dTranslateNodesOperator), _TranslateNodes_Init,
    _TranslateNodes_Free, _TranslateNodes_Func);

uint32_t _NodeBranchesTransform(Y3dScene *scene, Y3dNode **roots, int64_t count)
{
  uint32_t flags = 0;
  for (int64_t i = 0; i < count; i++) {
    Y3dNode *root = roots[i];
    Y3dNodeHrc_UpdateMatrices(root, 1);
    flags |= Y3dNodeHrc_GetTransformChangeFlagsByObjects(root) | _NODE_TRANSFORM;
    // The procedures get the flags gathered so far, including those of the roots before this one.
    flags |= Y3dNodeHrc_CallNodeInfoUpdateProcs(root, flags, 0);
    // The update procedures may have changed transforms in the branch, so the matrices are
    // computed again before outputs and cameras read them.
    Y3dNodeHrc_UpdateMatrices(root, 1);
    YObjectAndComponentsSet set = {};
    // The outputs collect the objects and components they touched in the set. These are updated
    // together afterwards, and the set is cleared for each root.
    flags |= Y3dNodeHrc_CallNodeOutputs(root, &set);
    flags |= Y3dObjectsAndComponents_CallUpdate(&set, 1);
    YObjectAndComponents_Clear(&set, 1);
    Y3dNode_BranchUpdateCameras(scene, root);
  }
  return flags;
}

// When op is given, the models, axes and relative arguments are not used: the operator keeps those
// it was made with, and only x, y and z are replaced.
uint32_t Y3dp_ScaleNodes(Y3dInteraction *interaction, YObject **models, int64_t count,
                         int32_t axes, uint8_t relative, int64_t, YOperator *op, float x, float y,
                         float z)
{
  return _Run<Y3dScaleNodesOperator>(
      _OperatorScaleNodes_class, interaction, op,
      [&](Y3dScaleNodesOperator *o) {
        o->IsRelative = relative;
        o->Axes = axes;
        return _SaveModels(&o->Models, &o->Models_Count, models, count,
                           [](Y3dScaleNodesEntry *e, Y3dModel *m) {
                             memcpy(e->Scaling, m->Transform.Scaling, sizeof e->Scaling);
                           });
      },
      [&](Y3dScaleNodesOperator *o) {
        o->Scale[0] = x;
        o->Scale[1] = y;
        o->Scale[2] = z;
      });
}

uint32_t Y3dp_RotateNodes(Y3dInteraction *interaction, YObject **models, int64_t count,
                          const Y3dEulerRotation *euler, const Y3dRotation *rotation,
                          int32_t axes, uint8_t relative, int64_t, YOperator *op)
{
  const Y3dTransformPanel *panel = Y3dp_FirstTransformPanel();
  const bool center = panel && Y3dTransformPanel_CurrentTarget(panel) == Y3DTRANSFORM_CENTER;
  // Taken outside the lambda, where __func__ would name the lambda's call operator instead of this
  // function.
  const char *func = __func__;
  // The grabbed part counts only while the interaction uses the rotate manipulator. It is stored
  // in the entries when the operator is made, so later applies of the drag keep the same method.
  const int32_t axis = interaction && interaction->Manipulator == &Y3dp_RotateManipulator
                           ? Y3dp_RotateManipulator.Part
                           : -1;
  return _Run<Y3dRotateNodesOperator>(
      _OperatorRotateNodes_class, interaction, op,
      [&](Y3dRotateNodesOperator *o) {
        o->IsRelative = relative;
        o->Axes = axes;
        return _SaveModels(&o->Models, &o->Models_Count, models, count,
                           [&](Y3dRotateNodesEntry *e, Y3dModel *m) {
                             Y3dMatrix_LoadIdentity(e->Matrix);
                             // The saved matrix holds the model's rotation from before the first
                             // apply, built on the identity. _RotateByManipulator turns copies of
                             // it.
                             Y3dTransformSet_RotateMatrix(e->Matrix, &m->Transform);
                             memcpy(e->Rotation.Rotation, m->Transform.Rotation,
                                    sizeof e->Rotation.Rotation);
                             e->Rotation.RotationOrder = m->Transform.RotationOrder;
                             e->ManipulatorAxis = axis;
                             if (center)
                               _Y_Diag(func, "TransformPanel", __LINE__, YCodeYellow,
                                       "ROTATING CENTER NOT IMPLEMENTED YET");
                           });
      },
      [&](Y3dRotateNodesOperator *o) {
        // Both rotations are set at every call, with a missing one reset to its initial value, so
        // nothing of an earlier drag step remains.
        if (euler)
          o->Euler = *euler;
        else
          Y3dEulerRotation_Init(&o->Euler);
        if (rotation)
          o->Rotation = *rotation;
        else
          Y3dRotation_Init(&o->Rotation);
      });
}

uint32_t Y3dp_TranslateNodes(Y3dInteraction *interaction, YObject **models, int64_t count,
                             int32_t axes, uint8_t relative, int64_t,
                             const Y3dGridSettings *grid, float x, float y, float z,
                             YOperator *op)
{
  return _Run<Y3dTranslateNodesOperator>(
      _OperatorTranslateNodes_class, interaction, op,
      [&](Y3dTranslateNodesOperator *o) {
        o->IsRelative = relative;
        o->Axes = axes;
        return _SaveModels(&o->Models, &o->Models_Count, models, count, _SaveTranslation);
      },
      [&](Y3dTranslateNodesOperator *o) {
        o->Translation[0] = x;
        o->Translation[1] = y;
        o->Translation[2] = z;
        // Read again at every call, so a changed grid takes effect during a drag. Without a grid
        // the operator keeps its snap settings, which are off in a new one.
        if (grid)
          for (int a = 0; a < 3; a++) {
            o->SnapSteps[a] = grid->SnapSize[a];
            o->Snap[a] = grid->SnapTo[a];
          }
      });
}
