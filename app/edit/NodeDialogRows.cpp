// The node dialog's rows and what its widgets do: the outputs counts, the
// transform list, and the edits of name, notes, output propagation,
// rotation order, transform values and components. Every edit takes effect
// at once and only redraws; none goes through the undo stack.
#include "yapp/NodePanel.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "ycore/Log.h"
#include "ycore/Tool.h"
#include "xy/App.h"
#include "xy/Font.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/Menu.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/Scale.h"
#include "xy/Shell.h"
#include "xy/String.h"
#include "xy/Strings.h"
#include "xy/Text.h"
#include "xy/TextField.h"
#include "xy/Traversal.h"
#include "y3d/Change.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/Selection.h"
#include "y3d/Transform.h"
#include "yapp/Status.h"
#include "yapp/TransformPanel.h"
#include "yapp/Window.h"
#include "NodeDialogPrivate.h"
#include "../shell/WidgetArgs.h"

namespace {

using namespace y3d_nodedialog;

const char _Source[] = "NodePanel";
constexpr uint32_t _COMPONENTS = 8;
constexpr int32_t _MESSAGE_MS = 3000;

// Turns a callback's closure into a panel that still has a node. Liveness is tested first, since a
// panel that is no longer live must not be read, not even for its Node field. Callbacks that edit
// the node start here and stop on null.
Y3dNodePanel *_Panel(void *closure)
{
  auto *panel = (Y3dNodePanel *)closure;
  return IsLive(panel) && panel->Node ? panel : nullptr;
}

// The nodes of the branch under node, depth first, without node.
template <typename Visit> void _ForBranch(Y3dNode *node, Visit visit)
{
  // The next node is looked up from n only after visit has returned, so a visitor must leave n
  // linked in the tree. Passing the starting node to each lookup keeps the walk inside its branch.
  for (Y3dNode *n = Y3dNode_BranchNextNodeDepthFirst(node, node); n;
       n = Y3dNode_BranchNextNodeDepthFirst(n, node))
    visit(n);
}

// A node without a parent is its own root, and null gives null.
Y3dNode *_Root(Y3dNode *node)
{
  while (node && node->Parent)
    node = node->Parent;
  return node;
}

// Output links that do not pass changes regardless of the enable flags.
int _CountOutputs(const Y3dNode *node)
{
  int count = 0;
  for (int64_t i = 0; i < node->Base.Outputs_Count; i++)
    if (node->Base.Outputs[i] && !node->Base.Outputs[i]->AlwaysNotify)
      count++;
  return count;
}

// An ancestor below the root, from the parent up, stops the branch's outputs.
bool _Blocked(const Y3dNode *node)
{
  // The node's own flag is not looked at, because it governs the nodes below it. The loop also
  // ends before the root, whose flag has no effect here. For root > A > B > node, the flags of B
  // and then A are tested; one cleared flag is enough to block.
  for (const Y3dNode *a = node->Parent; a && a->Parent; a = a->Parent)
    if (!a->BranchOutputsEnabled)
      return true;
  return false;
}

// Only queues the visibility changes in items; the caller applies them together. At a count of 0
// the label keeps its old text, since the whole row is about to be hidden. The format must take
// exactly one int.
void _ShowCount(XyWidget *label, XyWidget *enable, XyWidget *show, const char *format, int count,
                std::vector<XyChangeManageItem> &items)
{
  if (count > 0) {
    char text[64];
    snprintf(text, sizeof text, format, count);
    SetLabelText(label, text, 2);
  }
  for (XyWidget *w : {label, enable, show})
    if (w)
      items.push_back({w, (uint8_t)(count > 0)});
}

// Selects the objects the node's output links lead to; the number newly
// selected.
int _SelectOutputs(const Y3dNode *node, bool log, const char *function)
{
  int selected = 0;
  for (int64_t i = 0; i < node->Base.Outputs_Count; i++) {
    YInterface *link = node->Base.Outputs[i];
    // A link can be empty, and its owner need not be a scene object. Only owners whose class
    // derives from Y3dObject may be cast and selected below.
    YObject *target = link ? link->Owner : nullptr;
    if (!target || !_Y_IsSubClass(target->Class, &Y3dObject_class.Core))
      continue;
    if (log)
      printf("%s() %s:%d <%s%p%s:%s>\n", function, _Source, __LINE__, YCodeCyan, (void *)target,
             YCodeNormal, target->Name ? target->Name : "");
    if (Y3dSel_ObjectSelect(Y3d_Scene, (Y3dObject *)target, 0, 0) > 0)
      selected++;
  }
  return selected;
}

// With nothing newly selected there is neither a redraw nor a message, so repeating the command on
// an unchanged selection stays silent.
void _ReportSelected(int selected)
{
  if (selected <= 0)
    return;
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, Y3DCHANGE_SELECTION);
  Y3dp_PrintMessage(8, _MESSAGE_MS, "Selected outputs: %d", selected);
}

// Matrices and dependants after the transforms of the hierarchy changed,
// then the redraw.
void _TransformsChanged(Y3dNode *node, Y3dNode *updateFrom, int startFromParent)
{
  // The order matters: matrices are brought up to date first, so that the info procs, called from
  // the root of the hierarchy, and the redraw see the new transforms. updateFrom limits only the
  // matrix step; the redraw flags come from node.
  Y3dNodeHrc_UpdateMatrices(updateFrom, startFromParent);
  Y3dNodeHrc_CallNodeInfoUpdateProcs(_Root(node), 256, 0);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, Y3dNodeHrc_GetTransformChangeFlagsByObjects(node) |
                                                Y3DCHANGE_NodeTRANSFORM);
}

// Gives the model the rotation order, converting its angles to keep its
// orientation when asked.
void _SetRotationOrder(Y3dModel *model, int32_t order, bool convert)
{
  Y3dTransformSet &t = model->Transform;
  // The matrix has to be built from the old angles and the old order, so this runs before
  // RotationOrder is overwritten. Without conversion the angles keep their numbers and the model
  // may turn, because the same numbers are applied in another order.
  if (convert) {
    Y3dMatrix m;
    memcpy(m, Y3d_IdentityMatrix, sizeof m);
    Y3dMatrix_RotateXYZ(m, t.Rotation, t.RotationOrder);
    Y3dMatrix_ToEuler(m, order, t.Rotation);
  }
  t.RotationOrder = (uint8_t)order;
}

// The values a transform entry shows, and how many of them.
float *_Values(Y3dTransform *t, int *count)
{
  // The class is compared exactly, so a derived class yields null and a count of 0, as does a null
  // entry. The returned pointer leads into the transform itself: writing through it edits the
  // model.
  const YClass *cls = t ? t->Header.Class : nullptr;
  if (cls == &Y3dScale_class.Core || cls == &Y3dTranslate_class.Core) {
    *count = 3;
    // Translate entries are read through the scale type too, which relies on both keeping X, Y and
    // Z as consecutive floats at the same place.
    return &((Y3dScale *)t)->X;
  }
  if (cls == &Y3dRotate_class.Core) {
    *count = 4;
    return &((Y3dRotate *)t)->X;
  }
  *count = 0;
  return nullptr;
}

// Builds the widgets of one row, whatever kind of transform it will show; TransformListUpdate
// fills them in. The callbacks get the panel as closure and find their entry by an index in the
// user data, not by a row pointer, because the row array can move when it grows.
void _BuildTransformRow(Y3dNodePanel *p, int64_t index)
{
  Y3dNodePanelTransformRow &row = p->TransformRows[index];
  XyWidget *list = p->TransformListMatrix;
  std::vector<XyArg> label = {{XyN(FontList), _W(Xy_LabelFontList)},
                              {XyN(LabelAlignmentX), 0},
                              {XyN(LabelType), 4}};
  row.Name = _NewWidget("TransformNameW", XyLabelWidget_class, list, label);
  row.Class = _NewWidget("TransformClassW", XyLabelWidget_class, list, label);
  row.ValuesMatrix = _NewWidget("ValuesMatrixW", XyMatrixWidget_class, list,
                                {{XyN(Orientation), 1}, {XyN(SpacingX), 4}});
  static const char *const names[4] = {"X", "Y", "Z", "W"};
  for (int c = 0; c < 4 && row.ValuesMatrix; c++) {
    XyScaleValue ranges[6];
    const float values[6] = {0, -9999999.0f, 9999999.0f, -9999999.0f, 9999999.0f, 0};
    // Clearing the wider F64 first leaves no undefined bytes beside the float that is then stored.
    for (int i = 0; i < 6; i++)
      ranges[i].F64 = 0, ranges[i].F32 = values[i];
    // UserData0 packs entry and component into one number, 4 * index + c. The Y field of entry 2
    // carries 9, which _DCB_TransformComponent splits again into 9 / 4 = 2 and 9 % 4 = 1.
    std::vector<XyArg> args = {{XyN(ValueAndRanges), _W(ranges)},
                               {XyN(ScaleLengthInPixels), 120},
                               {XyN(TextFieldDigits), 6},
                               {XyN(DecimalPoints), 5},
                               {XyN(CreateScale), 0},
                               {XyN(UserData0), (uint64_t)(4 * index + c)}};
    row.Values[c] =
        XyScale_ManagedNew_f32(row.ValuesMatrix, names[c], args.data(), (uint32_t)args.size());
    if (row.Values[c])
      XyAddCallback(row.Values[c], XyN(ValueChangedCallback), _DCB_TransformComponent, p);
  }
  row.Remove = _NewWidget("Remove", XyPushButton_class, list,
                          {{XyN(LabelType), 1},
                           {XyN(LabelImage), _W(Image_CloseButton)},
                           {XyN(ActiveImage), _W(Image_CloseButton_Active)},
                           {XyN(ArmImage), _W(Image_CloseButton_Armed)},
                           {XyN(ShadowThickness), 0},
                           {XyN(ResizableX), 0},
                           {XyN(BackgroundGradient), 0},
                           {XyN(UserData0), (uint64_t)index},
                           {XyN(TipString8), _W("Removee this input.")}});
  if (row.Remove)
    XyAddCallback(row.Remove, XyN(ActivateCallback), _DCB_TransformRemove, p);
}

// Null text shows as an empty label. If the compound string cannot be made, the label keeps what
// it had.
void _SetText(XyWidget *label, const char *text)
{
  if (!label)
    return;
  XyString *string = XyString_New(text ? text : "", XyFontDEFAULT);
  if (string)
    XyLabel_SetString(label, string, 0);
  XyString_Free(string);
}

} // namespace

namespace y3d_nodedialog {

void NodeUpdateOutputsGUI(Y3dNodePanel *p)
{
  if (!p || !p->Node)
    return;
  int branch = 0;
  // The branch total leaves out the node itself. A node with 2 counted links whose descendants
  // have 3 shows "Node outputs: 2" and "Branch outputs: 3".
  _ForBranch(p->Node, [&](Y3dNode *n) { branch += _CountOutputs(n); });
  std::vector<XyChangeManageItem> items;
  _ShowCount(p->NodeOutputsLabel, p->NodeOutputsEnable, p->NodeOutputsShow, "Node outputs: %d",
             _CountOutputs(p->Node), items);
  _ShowCount(p->BranchOutputsLabel, p->BranchOutputsEnable, p->BranchOutputsShow,
             "Branch outputs: %d", branch, items);
  XyWidgets_ChangeManage(items.data(), (uint32_t)items.size());
}

// Rows are built once and then reused; the array grows but does not shrink. Going from a model
// with 5 transforms to one with 3 keeps five rows and hides the last two.
void TransformListUpdate(Y3dNodePanel *p, Y3dModel *model)
{
  if (!p || !model || !p->TransformListMatrix)
    return;
  const int64_t count = model->Transform.Transforms_Count;
  if (count > p->TransformRows_Count) {
    auto *grown = (Y3dNodePanelTransformRow *)realloc(
        p->TransformRows, (size_t)count * sizeof(Y3dNodePanelTransformRow));
    // On failure realloc leaves the old array intact, so the panel keeps its rows and the list
    // stays as it was.
    if (!grown)
      return;
    // New rows start zeroed so that a widget that is not created stays null, which the checks
    // below rely on.
    memset(grown + p->TransformRows_Count, 0,
           (size_t)(count - p->TransformRows_Count) * sizeof(Y3dNodePanelTransformRow));
    // The new array must be stored before the rows are built, because _BuildTransformRow reaches
    // its row through the panel.
    p->TransformRows = grown;
    for (int64_t i = p->TransformRows_Count; i < count; i++)
      _BuildTransformRow(p, i);
    p->TransformRows_Count = count;
  }
  std::vector<XyChangeManageItem> items;
  // Collects the shown value fields in row order for keyboard traversal. A scale followed by a
  // rotate gives 3 + 4 = 7 fields.
  std::vector<XyWidget *> ring;
  for (int64_t i = 0; i < p->TransformRows_Count; i++) {
    Y3dNodePanelTransformRow &row = p->TransformRows[i];
    const bool used = i < count;
    for (XyWidget *w : {row.Name, row.Class, row.ValuesMatrix, row.Remove})
      if (w)
        items.push_back({w, (uint8_t)used});
    if (!used)
      continue;
    Y3dTransform *t = model->Transform.Transforms[i];
    const YClass *cls = t ? t->Header.Class : nullptr;
    _SetText(row.Name, t && t->Header.Name ? t->Header.Name : "");
    // Drops the first three characters of the class name, so "Y3dScale" would read "Scale". A name
    // of three characters or fewer gives an empty label.
    _SetText(row.Class, cls && cls->Name && strlen(cls->Name) > 3 ? cls->Name + 3 : "");
    int shown = 0;
    float *values = _Values(t, &shown);
    if (!values)
      continue;
    for (int c = 0; c < 4; c++) {
      if (!row.Values[c])
        continue;
      if (c < shown)
        XyScale_SetValue_f32(row.Values[c], values[c], 0);
      items.push_back({row.Values[c], (uint8_t)(c < shown)});
      if (c < shown)
        ring.push_back(row.Values[c]);
    }
    // The row was built before its entry's class was known, with "W" on the fourth field. In a
    // rotate entry that field is labelled "A" instead.
    if (shown == 4 && row.Values[3]) {
      XyString *a = XyString_New("A", XyFontDEFAULT);
      XyScale_SetLabelString(row.Values[3], a);
      XyString_Free(a);
    }
  }
  XyWidgets_ChangeManage(items.data(), (uint32_t)items.size());
  if (!ring.empty())
    XyTraversal_SetRing(ring.data(), (uint32_t)ring.size());
  if (p->TransformListScrollBar) {
    int32_t spacing = 0;
    XyArg get = {XyN(SpacingY), _W(&spacing)};
    Xy_GetValues(p->TransformListMatrix, &get, 1);
    // One scroll step is the height of the first row plus the gap, measured after the rows were
    // shown or hidden. A 24 pixel row with a gap of 2 scrolls by 26.
    const int32_t step = XyMatrix_RowSizeY(p->TransformListMatrix, 0) + spacing;
    Xy_SetValuesVa(p->TransformListScrollBar, XyN(Increment), (uint64_t)step,
                   XyN(ScrollWheelIncrement), (uint64_t)step, XyN(SmoothScrollSteps), 8, nullptr);
  }
}

// ---- Callbacks ----

void _DCB(XyWidget *widget, void *closure, void *)
{
  // Serves both the name field and the notes, told apart by comparing the widget with the panel's
  // own.
  Y3dNodePanel *p = _Panel(closure);
  if (!p || !widget)
    return;
  Y3dNode *node = p->Node;
  if (widget == p->NameField) {
    char *name = XyTextField_GetString(widget);
    if (!name)
      return;
    YObject_SetName(&node->Header, name, 0);
    Y3dTransformPanel_Update(nullptr, 0, 0, 0, -1, 2);
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, Y3DCHANGE_ITEM_NAME);
  } else if (widget == p->Notes) {
    XyText_ClearSelection(widget);
    // The new text is fetched before the old is freed. The node owns the returned string from here
    // on, and it is released with free at the next edit.
    char *notes = XyText_GetStringUTF8(widget, nullptr);
    free(node->Base.Notes);
    node->Base.Notes = notes;
  }
}

void _DCB_FollowSelection(XyWidget *, void *closure, void *callData)
{
  // Uses IsLive rather than _Panel because this is an option of the dialog and can be switched
  // while no node is shown.
  if (auto *p = (Y3dNodePanel *)closure; IsLive(p))
    p->FollowSelection = _StateOf(callData);
}

void _DCB_ApplyChangesToAllSelected(XyWidget *, void *closure, void *callData)
{
  if (auto *p = (Y3dNodePanel *)closure; IsLive(p))
    p->ApplyToAll = _StateOf(callData);
}

void _DCB_ConvertEulerAnglesWhenOrderChanges(XyWidget *, void *closure, void *callData)
{
  // Takes effect at the next change of rotation order, where _DCB_RotationOrder reads it; angles
  // already set are untouched.
  if (auto *p = (Y3dNodePanel *)closure; IsLive(p))
    p->ConvertAngles = _StateOf(callData);
}

void _DCB_NodeOutputsEnabled(XyWidget *, void *closure, void *callData)
{
  Y3dNodePanel *p = _Panel(closure);
  if (!p)
    return;
  Y3dNode *node = p->Node;
  const uint8_t on = _StateOf(callData);
  node->Base.OutputsEnabled = on;
  // Switching on passes changes along at once, unless an ancestor's branch flag holds them back.
  // Switching off only stores the flag and redraws.
  if (!_Blocked(node) && on)
    Y3dObject_CallOutputs((Y3dObject *)node, 0);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, 0);
}

void _DCB_NodeBranchOutputsEnabled(XyWidget *, void *closure, void *callData)
{
  Y3dNodePanel *p = _Panel(closure);
  if (!p)
    return;
  Y3dNode *node = p->Node;
  const uint8_t on = _StateOf(callData);
  // Must be set before the walk, since _Blocked reads it as an ancestor flag of the nodes below.
  node->BranchOutputsEnabled = on;
  if (on && node->FirstChild)
    _ForBranch(node, [](Y3dNode *n) {
      // Only nodes with changes waiting are called, and only if their own outputs are on and no
      // other ancestor blocks them. If a child A has its branch flag off, A can still be called
      // but the nodes under A cannot.
      if (n->Base.PendingChangeFlags && n->Base.OutputsEnabled && !_Blocked(n))
        Y3dObject_CallOutputs((Y3dObject *)n, 0);
    });
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, 0);
}

void _DCB_NodeShowOutputs(XyWidget *, void *closure, void *)
{
  if (Y3dNodePanel *p = _Panel(closure))
    _ReportSelected(_SelectOutputs(p->Node, false, __func__));
}

void _DCB_NodeBranchShowOutputs(XyWidget *, void *closure, void *)
{
  Y3dNodePanel *p = _Panel(closure);
  if (!p)
    return;
  // The node's own outputs are handled separately because _ForBranch leaves its starting node out.
  int selected = _SelectOutputs(p->Node, true, __func__);
  _ForBranch(p->Node, [&](Y3dNode *n) { selected += _SelectOutputs(n, true, __func__); });
  fflush(stdout);
  _ReportSelected(selected);
}

void _DCB_RotationOrder(XyWidget *, void *closure, void *callData)
{
  Y3dNodePanel *p = _Panel(closure);
  Y3dModel *model = p ? AsModel(p->Node) : nullptr;
  if (!model || !callData)
    return;
  const auto order = (int32_t)((const XyOptionMenuCallbackData *)callData)->Value;
  // The three axes can be ordered in six ways, numbered from 1; other values are ignored before
  // they reach the uint8_t field.
  if (order < 1 || order > 6)
    return;
  const bool convert = p->ConvertAngles != 0;
  _SetRotationOrder(model, order, convert);
  // With this selection state the order also goes to the models below, each converted from its own
  // old order. Nodes that are not models are skipped, but the walk continues beneath them.
  if (model->Node.Selection == 8)
    _ForBranch(&model->Node, [&](Y3dNode *n) {
      if (Y3dModel *m = AsModel(n))
        _SetRotationOrder(m, order, convert);
    });
  // Runs once, after all the models have their new order, and updates matrices from the root of
  // the hierarchy.
  _TransformsChanged(&model->Node, _Root(&model->Node), 1);
  // Only a conversion alters the angle values, so only then does the transform panel need
  // refreshing here.
  if (convert)
    Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 0);
}

void _DCB_TransformComponent(XyWidget *widget, void *closure, void *callData)
{
  Y3dNodePanel *p = _Panel(closure);
  Y3dModel *model = p ? AsModel(p->Node) : nullptr;
  if (!model || !widget)
    return;
  const int64_t code = _UserDataOf(widget, -1);
  // Rejects a widget without user data, which yields -1, and a row beyond the model's current
  // transforms. Code 6 means entry 1, component 2, so it needs at least two transforms.
  if (code < 0 || code / 4 >= model->Transform.Transforms_Count)
    return;
  int count = 0;
  float *values = _Values(model->Transform.Transforms[code / 4], &count);
  // A scale or translate entry has no fourth value.
  if (!values || code % 4 >= count)
    return;
  // The value comes from the callback data when there is any, otherwise from the widget. It is
  // written straight into the transform, as _Values points there.
  values[code % 4] = callData ? ((const XyScaleCallbackData *)callData)->Value.F32
                              : XyScale_GetValue_f32(widget);
  _TransformsChanged(&model->Node, &model->Node, 0);
}

void _DCB_TransformRemove(XyWidget *, void *closure, void *)
{
  Y3dNodePanel *p = _Panel(closure);
  if (!p || !AsModel(p->Node))
    return;
  printf("%s() %s:%d  %sIMPLEMENT ME%s\n", __func__, _Source, __LINE__, YCodeYellow, YCodeNormal);
  fflush(stdout);
}

void _DCB_ComponentRemove(XyWidget *widget, void *closure, void *)
{
  Y3dNodePanel *p = _Panel(closure);
  if (!p || !widget)
    return;
  auto *cls = (Y3dNodeComponentClass *)_UserDataOf(widget, -1);
  bool known = false;
  // The pointer from the user data is only compared until it matches a registered class; its
  // members are read after that.
  for (int64_t i = 0; i < Y3dNodeComponent_Classes_Count && !known; i++)
    known = Y3dNodeComponent_Classes[i] == cls;
  Y3dNodeComponent *component = known ? Y3dNodeComponent_ByClass(p->Node, cls, 0) : nullptr;
  if (!component)
    return;
  const bool redraw = cls->Draw1 || cls->Draw2;
  Y3dNodeComponent_Remove(p->Node, component);
  // Runs after the removal so that the panel is refreshed from the components that are left. The
  // widget is not used past this point.
  Y3dNodePanel_Update(p, p->Node, -1, nullptr, nullptr);
  // A redraw is needed only if the removed component's class has a drawing function.
  if (redraw)
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, _COMPONENTS);
}

} // namespace y3d_nodedialog
