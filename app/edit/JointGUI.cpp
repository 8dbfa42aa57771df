// The Joint folder of the node dialog: how the skeleton is drawn (bone
// width, drawing over surfaces, set on every joint of the hierarchy) and
// the joint's rotation limits and friction per axis. Every edit takes effect
// at once; none goes through the undo stack.
#include "yapp/NodePanel.h"

#include <stdlib.h>

#include <vector>

#include "xy/Font.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/Scale.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "y3d/Node.h"
#include "yapp/Menus.h"
#include "yapp/Window.h"
#include "y3d/Scene.h"
#include "../shell/WidgetArgs.h"

namespace {

constexpr uint32_t _COMPONENTS = 8;

// The slots of the GUI block.
enum { _BONE_WIDTH, _DRAW_OVER, _LIMITS, _FRICTION = _LIMITS + 6, _SLOTS = _FRICTION + 3 };
// The enum gives bone width slot 0, draw over slot 1, the six limits slots 2 to 7 and the three
// frictions slots 8 to 10, 11 in all. The assert ties that count to the GUI block, which is
// indexed by these slots, so a widget added to one must be added to the other.
static_assert(sizeof(Y3dJointGUI) == _SLOTS * sizeof(XyWidget *));

// The float field of the folder: 120 pixels, two decimals.
XyWidget *_Field(XyWidget *parent, const char *name, int32_t digits, float minimum, float maximum,
                 std::vector<XyArg> extra, XyCallbackProc callback, void *panel)
{
  // Value first, then two minimum and maximum pairs, then a closing zero. Both pairs get the same
  // bounds here; a caller that wants them to differ sets the ranges again afterwards, as the
  // friction fields do. The array is local, so its address is good only until this function
  // returns.
  XyScaleValue ranges[6];
  const float values[6] = {0, minimum, maximum, minimum, maximum, 0};
  // F64 is zeroed before F32 is stored, so the wide member holds no leftover bytes from the
  // uninitialised array.
  for (int i = 0; i < 6; i++)
    ranges[i].F64 = 0, ranges[i].F32 = values[i];
  std::vector<XyArg> args = {{XyN(ValueAndRanges), _W(ranges)},
                             {XyN(ScaleLengthInPixels), 120},
                             {XyN(TextFieldDigits), (uint64_t)digits},
                             {XyN(DecimalPoints), 2},
                             {XyN(FontList), _W(Xy_LabelFontList)}};
  // The caller's arguments follow the common ones, so a field can add its own spacing or margins
  // without repeating the list.
  args.insert(args.end(), extra.begin(), extra.end());
  XyWidget *field = XyScale_ManagedNew_f32(parent, name, args.data(), (uint32_t)args.size());
  if (field && callback)
    XyAddCallback(field, XyN(ValueChangedCallback), callback, panel);
  return field;
}

XyWidget *_Button(XyWidget *parent, const char *name, const char *tip, XyCallbackProc callback,
                  void *panel, bool managed = true)
{
  // The tip takes slot 0 and the count starts at 1, which leaves seven slots for what
  // Y3dp_SetPushButtonArgs adds. Only the entries up to the final count go to the new widget.
  XyArg args[8] = {{XyN(TipString8), _W(tip)}};
  int32_t count = 1;
  Y3dp_SetPushButtonArgs(args, &count);
  XyWidget *button = _NewWidget(name, XyPushButton_class, parent, {args, args + count}, managed);
  if (button && callback)
    XyAddCallback(button, XyN(ActivateCallback), callback, panel);
  return button;
}

// The joint the panel shows and its GUI block, or null.
struct _Target {
  Y3dNode *Node = nullptr;
  Y3dJointNodeComponent *Joint = nullptr;
  Y3dJointGUI *GUI = nullptr;
};

// Callbacks receive just the panel, so the joint is looked up afresh at each edit instead of being
// remembered from the build. With no node, no registered joint class or no joint component, the
// result is all null. Joint can be set while GUI is null, because the folder may not be found or
// built; callers therefore test Joint, and _Show tests GUI.
_Target _TargetOf(void *panel)
{
  _Target t;
  t.Node = Y3dNodePanel_GetNode(panel);
  if (!t.Node || !Y3dJointNodeInfo_class)
    return {};
  t.Joint = (Y3dJointNodeComponent *)Y3dNodeComponent_ByClass(t.Node, Y3dJointNodeInfo_class, 0);
  if (!t.Joint)
    return {};
  XyFolder *folder =
      XyInfoPanel_GetFolderByClass((XyInfoPanel *)panel, (YClass *)Y3dJointNodeInfo_class);
  t.GUI = folder ? (Y3dJointGUI *)folder->GUIData : nullptr;
  return t;
}

// Takes the number from the callback data when there is some and otherwise asks the widget. Note
// the argument order, data before widget, which is the reverse of the callbacks' own.
float _Value(void *callData, XyWidget *widget)
{
  return callData ? ((const XyScaleCallbackData *)callData)->Value.F32
                  : XyScale_GetValue_f32(widget);
}

// Puts a value in one field of the panel. A GUI block that does not exist yet, or a slot whose
// widget was not created, is skipped, so the joint's data can change without anything to show it.
void _Show(const _Target &t, int slot, float value)
{
  if (t.GUI && t.GUI->Widgets[slot])
    XyScale_SetValue_f32(t.GUI->Widgets[slot], value, 0);
}

// Treats the limits as six floats in a row starting at XAMin: minimum then maximum for X, Y and Z.
// The index is 2 * axis + maximum, so the Y maximum is 2 * 1 + 1 = 3. The component must keep
// these fields adjacent and in this order, and the widget slots and _LimitRows follow the same
// order.
float *_Limits(Y3dJointNodeComponent *joint) { return &joint->XAMin; }

// A typed limit of the axis (0 X, 1 Y, 2 Z): a minimum above the maximum
// raises it, a maximum below the minimum lowers it.
void _SetLimit(void *panel, int axis, bool maximum, float value)
{
  const _Target t = _TargetOf(panel);
  if (!t.Joint)
    return;
  float *limits = _Limits(t.Joint) + 2 * axis;
  limits[maximum] = value;
  // Keeps minimum <= maximum by moving the other limit. With 10 to 20, typing a minimum of 30
  // gives 30 to 30, and typing a maximum of 5 gives 5 to 5. Only the limit that was pushed needs
  // _Show, since the typed field already holds its own value.
  if (!maximum && limits[1] < value) {
    limits[1] = value;
    _Show(t, _LIMITS + 2 * axis + 1, value);
  } else if (maximum && limits[0] > value) {
    limits[0] = value;
    _Show(t, _LIMITS + 2 * axis, value);
  }
}

// The model's current angle about the axis as the limit; a minimum may
// raise the maximum, a maximum leaves the minimum as it is.
void _GetLimit(void *panel, int axis, bool maximum)
{
  const _Target t = _TargetOf(panel);
  // The angle comes from the node's transform, which is read through a cast to Y3dModel, so a node
  // of another class has to be turned away first.
  if (!t.Joint || !_Y_IsSubClass(t.Node->Header.Class, &Y3dModel_class))
    return;
  const float angle = ((Y3dModel *)t.Node)->Transform.Rotation[axis];
  float *limits = _Limits(t.Joint) + 2 * axis;
  limits[maximum] = angle;
  // Unlike a typed limit, this value came from the model, so the field of the limit itself must be
  // updated too.
  _Show(t, _LIMITS + 2 * axis + maximum, angle);
  // With limits of -30 to 30 and a current angle of 45, taking the minimum stores 45 and raises
  // the maximum to 45 as well.
  if (!maximum && limits[1] < angle) {
    limits[1] = angle;
    _Show(t, _LIMITS + 2 * axis + 1, angle);
  }
}

// Stores a drawing setting on every joint of the hierarchy that differs;
// redraws when one did.
template <typename Set> void _SetOnSkeleton(void *panel, Set set)
{
  // The callable receives one joint, stores the setting if it differs and returns whether it did.
  // The panel's own node must carry a joint, or nothing is touched.
  Y3dNode *node = Y3dNodePanel_GetNode(panel);
  if (!node || !Y3dJointNodeInfo_class ||
      !Y3dNodeComponent_ByClass(node, Y3dJointNodeInfo_class, 0))
    return;
  // The climb goes to the topmost ancestor whether or not the nodes on the way are joints. The
  // walk below therefore reaches every joint in that tree, including those of a second skeleton
  // under the same root, and steps over nodes without one.
  Y3dNode *root = node;
  while (root->Parent)
    root = root->Parent;
  bool changed = false;
  for (Y3dNode *n = root; n; n = Y3dNode_BranchNextNodeDepthFirst(n, root))
    if (auto *joint =
            (Y3dJointNodeComponent *)Y3dNodeComponent_ByClass(n, Y3dJointNodeInfo_class, 0))
      changed |= set(joint);
  // The compound assignment above calls set for each joint even after changed is true; a
  // short-circuiting || would stop storing after the first change. If all joints already had the
  // value, no redraw is asked for.
  if (changed)
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, _COMPONENTS);
}

void _DCB_BoneWidth(XyWidget *widget, void *panel, void *callData)
{
  const float width = _Value(callData, widget);
  // An exact float comparison is enough here, because the test only asks whether this same value
  // is already stored.
  _SetOnSkeleton(panel, [&](Y3dJointNodeComponent *joint) {
    if (joint->BoneWidth == width)
      return false;
    joint->BoneWidth = width;
    return true;
  });
}

void _DCB_DrawOver(XyWidget *, void *panel, void *callData)
{
  const uint8_t on = _StateOf(callData);
  _SetOnSkeleton(panel, [&](Y3dJointNodeComponent *joint) {
    if (joint->DrawOver == on)
      return false;
    joint->DrawOver = on;
    return true;
  });
}

// The field callbacks carry no axis of their own, so each limit has a small function that supplies
// the axis and whether it is the maximum.
void _DCB_AngleXMin(XyWidget *w, void *p, void *d) { _SetLimit(p, 0, false, _Value(d, w)); }
void _DCB_AngleXMax(XyWidget *w, void *p, void *d) { _SetLimit(p, 0, true, _Value(d, w)); }
void _DCB_AngleYMin(XyWidget *w, void *p, void *d) { _SetLimit(p, 1, false, _Value(d, w)); }
void _DCB_AngleYMax(XyWidget *w, void *p, void *d) { _SetLimit(p, 1, true, _Value(d, w)); }
void _DCB_AngleZMin(XyWidget *w, void *p, void *d) { _SetLimit(p, 2, false, _Value(d, w)); }
void _DCB_AngleZMax(XyWidget *w, void *p, void *d) { _SetLimit(p, 2, true, _Value(d, w)); }
void _DCB_GetAngleXMin(XyWidget *, void *p, void *) { _GetLimit(p, 0, false); }
void _DCB_GetAngleXMax(XyWidget *, void *p, void *) { _GetLimit(p, 0, true); }
void _DCB_GetAngleYMin(XyWidget *, void *p, void *) { _GetLimit(p, 1, false); }
void _DCB_GetAngleYMax(XyWidget *, void *p, void *) { _GetLimit(p, 1, true); }
void _DCB_GetAngleZMin(XyWidget *, void *p, void *) { _GetLimit(p, 2, false); }
void _DCB_GetAngleZMax(XyWidget *, void *p, void *) { _GetLimit(p, 2, true); }

// Friction lives in Extra, one float per axis. The axes are independent, so no other field has to
// follow.
void _SetFriction(void *panel, int axis, float value)
{
  if (const _Target t = _TargetOf(panel); t.Joint)
    t.Joint->Extra[axis] = value;
}

void _DCB_XDampening(XyWidget *w, void *p, void *d) { _SetFriction(p, 0, _Value(d, w)); }
void _DCB_YDampening(XyWidget *w, void *p, void *d) { _SetFriction(p, 1, _Value(d, w)); }
void _DCB_ZDampening(XyWidget *w, void *p, void *d) { _SetFriction(p, 2, _Value(d, w)); }

// Setting the default orientation of a joint and the default pose of a
// skeleton is not done here: their buttons are never shown.
void _DCB_Orient(XyWidget *, void *, void *) {}
void _DCB_SkeletonSetDefaultTransform(XyWidget *, void *, void *) {}

// One line of the limits matrix: the field's name and callback, and the tip and callback of the
// Get button beside it.
struct _LimitRow {
  const char *Name, *Tip;
  XyCallbackProc Typed, Get;
};

// The row index is also the index into _Limits and the offset from _LIMITS, so reordering the rows
// would connect a field to another limit's value.
const _LimitRow _LimitRows[6] = {
    {"X min", "Make the current X angle of the joint the minimum X angle.", _DCB_AngleXMin,
     _DCB_GetAngleXMin},
    {"X max", "Make the current X angle of the joint the maximum X angle.", _DCB_AngleXMax,
     _DCB_GetAngleXMax},
    {"Y min", "Make the current Y angle of the joint the minimum Y angle.", _DCB_AngleYMin,
     _DCB_GetAngleYMin},
    {"Y max", "Make the current Y angle of the joint the maximum Y angle.", _DCB_AngleYMax,
     _DCB_GetAngleYMax},
    {"Z min", "Make the current Z angle of the joint the minimum Z angle.", _DCB_AngleZMin,
     _DCB_GetAngleZMin},
    {"Z max", "Make the current Z angle of the joint the maximum Z angle.", _DCB_AngleZMax,
     _DCB_GetAngleZMax}};

// Indexed by axis like Extra, so the order must stay X, Y, Z.
const XyCallbackProc _Frictions[3] = {_DCB_XDampening, _DCB_YDampening, _DCB_ZDampening};

Y3dJointGUI *_Build(Y3dPanelFolder *folder, Y3dJointNodeComponent *joint, void *panel)
{
  XyWidget *content = folder->Folder.Drawer.WorkWidget;
  if (!content)
    return nullptr;
  XyWidget *row = _NewWidget("MatrixW", XyMatrixWidget_class, content,
                             {{XyN(Orientation), 1},
                              {XyN(SpacingX), 4},
                              {XyN(ResizableX), 0},
                              {XyN(ResizableY), 0},
                              {XyN(AlignmentX), 0}});
  // The zeroed block leaves each slot null until its widget exists, which is what _Show tests for.
  auto *gui = (Y3dJointGUI *)calloc(1, sizeof(Y3dJointGUI));
  if (!gui)
    return nullptr;
  // Storing the block in the folder does two things: later calls refresh instead of building
  // again, and _TargetOf can find the widgets. The earlier return for a folder with no content
  // leaves GUIData null, so a later call tries again.
  folder->Folder.GUIData = gui;
  XyWidget **w = gui->Widgets;
  if (XyWidget *orient = _Button(row, "Default orientation",
                                 "Make the current orientation of the joint its default "
                                 "orientation.",
                                 _DCB_Orient, panel, false))
    XyWidget_SetSensitive(orient, 0);
  _Button(row, "Pose skeleton",
          "Make the current 'pose' of the whole skeleton its default pose (used for skinning).",
          _DCB_SkeletonSetDefaultTransform, panel, false);
  w[_BONE_WIDTH] = _Field(content, "Bone width", 6, 0.01f, 10.0f,
                          {{XyN(SpacingLeft), 4}, {XyN(SpacingTop), 5}}, _DCB_BoneWidth, panel);
  // The field was created with value 0, which is below its minimum of 0.01, so the joint's width
  // is put in straight away.
  XyScale_SetValue_f32(w[_BONE_WIDTH], joint->BoneWidth, 0);
  w[_DRAW_OVER] =
      _NewWidget("Draw over", XyToggleButton_class, row,
                 {{XyN(ShadowThickness), 0},
                  {XyN(HighlightThickness), 0},
                  {XyN(MarginSizeX), 4},
                  {XyN(FontList), _W(Xy_LabelFontList)},
                  {XyN(Set), joint->DrawOver ? 1u : 0u},
                  {XyN(TipString8),
                   _W("Draw this skeleton over any surfaces, even if it's inside of one, so it's "
                      "always visible.")}});
  if (w[_DRAW_OVER])
    XyAddCallback(w[_DRAW_OVER], XyN(ValueChangedCallback), _DCB_DrawOver, panel);

  _NewWidget("Rotation limits", XyLabelWidget_class, content,
             {{XyN(SpacingLeft), 4}, {XyN(SpacingTop), 4}, {XyN(FontList), _W(Xy_LabelFontList)}});
  XyWidget *limits = _NewWidget("RotationLimitsMatrixW", XyMatrixWidget_class, content,
                                {{XyN(Columns), 2},
                                 {XyN(MarginSizeX), 4},
                                 {XyN(SpacingLeft), 4},
                                 {XyN(SpacingX), 2},
                                 {XyN(SpacingY), 0}});
  // Each pass creates a field and then its Get button, two children for the two columns. Without
  // the matrix the loop does not run and the six slots stay null.
  for (int i = 0; i < 6 && limits; i++) {
    w[_LIMITS + i] =
        _Field(limits, _LimitRows[i].Name, 6, -360.0f, 360.0f, {}, _LimitRows[i].Typed, panel);
    if (i > 0)
      XyScale_SetIncrement_f32(w[_LIMITS + i], 10.0f);
    _Button(limits, "Get", _LimitRows[i].Tip, _LimitRows[i].Get, panel);
  }
  XyWidgets_IndentFromLeft(w + _LIMITS, 6, 4);

  _NewWidget("Joint friction per rotation axis", XyLabelWidget_class, content,
             {{XyN(SpacingLeft), 4}, {XyN(SpacingTop), 4}, {XyN(FontList), _W(Xy_LabelFontList)}});
  static const char *const axes[3] = {"X", "Y", "Z"};
  for (int i = 0; i < 3; i++) {
    XyWidget *field = _Field(content, axes[i], 5, 0.0f, 100.0f,
                             {{XyN(MarginSizeX), 1}, {XyN(SpacingLeft), 4}}, _Frictions[i], panel);
    // Keeps 0 to 100 as the first pair of bounds but narrows the second, which _Field had set
    // equal to it, to 0 to 10.
    XyScale_SetValueAndRanges_f32(field, 0.0f, 0.0f, 100.0f, 0.0f, 10.0f, 0);
    XyScale_SetIncrement_f32(field, 10.0f);
    w[_FRICTION + i] = field;
  }
  XyWidgets_IndentFromLeft(w + _FRICTION, 3, 4);
  XyWidget *ring[10] = {w[_BONE_WIDTH]};
  // Nine steps from _LIMITS cover the six limits and then the three frictions, because those slots
  // are adjacent. With the bone width in front that fills all ten places; the draw-over toggle is
  // not in the ring.
  for (int i = 0; i < 9; i++)
    ring[1 + i] = w[_LIMITS + i];
  XyTraversal_SetRing(ring, 10);
  return gui;
}

// Copies the joint's values into widgets that already exist. It relies on the same slot order as
// _Build, and it is what brings the panel up to date when the folder is reused for another joint.
void _Refresh(Y3dJointGUI *gui, Y3dJointNodeComponent *joint)
{
  XyWidget **w = gui->Widgets;
  XyScale_SetValue_f32(w[_BONE_WIDTH], joint->BoneWidth, 0);
  XyToggleButton_SetState(w[_DRAW_OVER], joint->DrawOver, 0);
  const float *limits = _Limits(joint);
  for (int i = 0; i < 6; i++)
    XyScale_SetValue_f32(w[_LIMITS + i], limits[i], 0);
  for (int i = 0; i < 3; i++)
    XyScale_SetValue_f32(w[_FRICTION + i], joint->Extra[i], 0);
}

} // namespace

// The folder's GUIData decides between building and refreshing, so the widgets are made once per
// folder. Other reasons, or a null component or folder, do nothing. The result is null in every
// case; the widgets are reached through the folder.
void *Y3dJointNodeComponent_GUI(void *, void *component, void *panel, void *folder, int reason)
{
  if (reason != Y3DCOMPONENT_GUI_BUILD || !component || !folder)
    return nullptr;
  auto *f = (Y3dPanelFolder *)folder;
  auto *joint = (Y3dJointNodeComponent *)component;
  if (!f->Folder.GUIData)
    _Build(f, joint, panel);
  else
    _Refresh((Y3dJointGUI *)f->Folder.GUIData, joint);
  return nullptr;
}
