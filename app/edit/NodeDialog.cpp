// The node dialog: building the panel of one node, refreshing it, showing
// another node in it, its component folders and freeing it; the dialog
// shell around it.
#include "yapp/NodePanel.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "ycore/ObjectList.h"
#include "yimage/Image.h"
#include "xy/App.h"
#include "xy/Color.h"
#include "xy/Dialog.h"
#include "xy/Font.h"
#include "xy/ImageDraw.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/Menu.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/ScrolledWindow.h"
#include "xy/Shell.h"
#include "xy/String.h"
#include "xy/Strings.h"
#include "xy/Text.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "xy/Translations.h"
#include "xy/Traversal.h"
#include "y3d/Geometry.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "yapp/Prefs.h"
#include "NodeDialogPrivate.h"
#include "../shell/WidgetArgs.h"

// Builds and runs the panel that shows one node, and the dialog around it. Y3dNodePanel_New makes
// the header, the toggles, the Node folder and the component folders, then fills in the values;
// Y3dNodePanel_Update shows another node in the same widgets, and Y3dNodePanel_UpdateValues
// refreshes one class's folder or everything. The panel holds a reference on the node it shows.
// This array lists the existing panels, so that IsLive can tell whether a pointer kept elsewhere
// still names one.
Y3dNodePanel **_NodePanels = nullptr;
int64_t _NodePanels_Count = 0;

namespace {

using namespace y3d_nodedialog;

constexpr int32_t _RESUME = 25;
constexpr int32_t _LABEL_IMAGE_TEXT = 4;

// Adding a panel twice has no effect. If the array cannot grow, the panel stays out of it, and
// IsLive then answers false for it and Y3dNodePanel_GetNode null.
void _Register(Y3dNodePanel *panel)
{
  for (int64_t i = 0; i < _NodePanels_Count; i++)
    if (_NodePanels[i] == panel)
      return;
  auto **grown = (Y3dNodePanel **)realloc(_NodePanels, (size_t)(_NodePanels_Count + 1) *
                                                           sizeof(Y3dNodePanel *));
  if (!grown)
    return;
  _NodePanels = grown;
  _NodePanels[_NodePanels_Count++] = panel;
}

void _Unregister(Y3dNodePanel *panel)
{
  // std::remove closes the gap and keeps the order of the rest; a panel that is not listed changes
  // nothing. The array goes with its last panel, so null and a count of 0 belong together.
  Y3dNodePanel **end = std::remove(_NodePanels, _NodePanels + _NodePanels_Count, panel);
  _NodePanels_Count = end - _NodePanels;
  if (_NodePanels_Count == 0) {
    free(_NodePanels);
    _NodePanels = nullptr;
  }
}

// On false the folder still belongs to the caller; on true Y3dNodePanel_Free frees it with the
// rest.
bool _AppendFolder(XyInfoPanel *head, Y3dPanelFolder *folder)
{
  auto **grown = (XyFolder **)realloc(head->ClassFolders, (size_t)(head->ClassFolders_Count + 1) *
                                                              sizeof(XyFolder *));
  if (!grown)
    return false;
  head->ClassFolders = grown;
  head->ClassFolders[head->ClassFolders_Count++] = &folder->Folder;
  return true;
}

Y3dPanelFolder *_NodeFolder(Y3dNodePanel *p)
{
  // The Node folder is the one class folder appended here, hence slot 0. The cast back relies on
  // Folder being the first member of Y3dPanelFolder, since the array holds the address of that
  // member.
  return p->Head.ClassFolders_Count > 0 ? (Y3dPanelFolder *)p->Head.ClassFolders[0] : nullptr;
}

// ---- Building ----

void _BuildHeader(Y3dNodePanel *p, XyWidget *parent, Y3dNode *node)
{
  XyWidget *row = _NewWidget("MatrixW", XyMatrixWidget_class, parent,
                             {{XyN(Orientation), 1},
                              {XyN(SpacingLeft), (uint64_t)Xy_LeftIndent},
                              {XyN(MarginSizeX), 2},
                              {XyN(SpacingX), 4},
                              {XyN(ResizableY), 0}});
  Y3dNodePanel_HeaderRow(p) = row;
  if (!row)
    return;
  // The callbacks get the panel rather than the node, so they need not be registered again when
  // Y3dNodePanel_Update swaps the node.
  p->NameField = Y3dPanel_NameFieldNew(row, "NodeNameW", _DCB, p);
  if (p->NameField)
    XyTextField_SetString(p->NameField, node->Header.Name ? node->Header.Name : "", 0);
  p->Notes = Y3dPanel_NotesNew(parent, row, &p->HeaderDrawer, node->Base.Notes, _DCB, p);
}

void _BuildToggles(Y3dNodePanel *p, XyWidget *parent)
{
  XyWidget *row = _NewWidget("FollowSelApplyToAllMatrixW", XyMatrixWidget_class, parent,
                             {{XyN(Orientation), 1}, {XyN(SpacingX), 8}});
  Y3dNodePanel_FollowSelectionToggle(p) =
      Toggle(row, "Follow selection", 1,
             "Update this dialog box automatically when a different Model is selected.",
             _DCB_FollowSelection, p);
  Y3dNodePanel_ApplyToAllToggle(p) = Toggle(row, "Apply to all", 1,
                                            "Apply changes to all selected Models.",
                                            _DCB_ApplyChangesToAllSelected, p);
}

const char _NodeOutputsTip[] =
    "Enable / disable propagation of changes of this Node's transform.\nDisabling this could "
    "make editing much faster if you have a lot of shapes depending on this.\n(For example 20 "
    "Boolean tools use a Mesh on this Node.)\nYOLVANE-3D keeps track of changes that happen "
    "while this is disabled and all appropriate\nobjects are updated when you re-enable it.";
const char _BranchOutputsTip[] =
    "Enable / disable propagation of changes of transforms of the entire branch under this Node "
    "(excluding this Node).\nDisabling this could make editing much faster if you have a lot of "
    "shapes depending on this.\n(For example 20 Boolean tools use a Mesh on one of this Node's "
    "descendants.)\nYOLVANE-3D keeps track of changes that happen while this is disabled and "
    "all appropriate objects are\nupdated when you re-enable it.";
const char _ConvertTip[] =
    "If enabled, when you change the rotation order, the rotation angles on the selected "
    "Model\nor branch will be converted to maintain the orientation of those Models.";

void _BuildOutputs(Y3dNodePanel *p, XyWidget *content, Y3dNode *node)
{
  p->OutputsRow = _NewWidget("OutputsMatrixW", XyMatrixWidget_class, content,
                             {{XyN(Columns), 3}, {XyN(SpacingLeft), 4}, {XyN(SpacingX), 8}});
  XyWidget *row = p->OutputsRow;
  p->NodeOutputsLabel =
      _NewWidget("Node outputs:", XyLabelWidget_class, row,
                 {{XyN(FontList), _W(Xy_LabelFontList)}, {XyN(LabelAlignmentX), 2}});
  p->NodeOutputsEnable =
      Toggle(row, "Enable", node->Base.OutputsEnabled, _NodeOutputsTip, _DCB_NodeOutputsEnabled, p);
  p->NodeOutputsShow = Y3dPanel_FindButtonNew(
      row, 0, "Select the Objects that are affected by this Node, so you can find them.",
      _DCB_NodeShowOutputs, p);
  p->BranchOutputsLabel =
      _NewWidget("Branch outputs:", XyLabelWidget_class, row,
                 {{XyN(FontList), _W(Xy_LabelFontList)}, {XyN(LabelAlignmentX), 2}});
  p->BranchOutputsEnable = Toggle(row, "Enable", node->BranchOutputsEnabled, _BranchOutputsTip,
                                  _DCB_NodeBranchOutputsEnabled, p);
  p->BranchOutputsShow = Y3dPanel_FindButtonNew(row, 0,
                                                 "Select the Objects that are affected by the "
                                                 "branch under this Node (excluding this Node), "
                                                 "so you can find them.",
                                                 _DCB_NodeBranchShowOutputs, p);
  NodeUpdateOutputsGUI(p);
}

// The numbers are the values of Transform.RotationOrder itself, passed to the menu without
// conversion: an order of 4 shows Y-Z-X. For a node that is no model 0 is passed, which no entry
// has.
const XyOptionMenuEntry _RotationOrders[6] = {{"X-Y-Z", 1, nullptr, {}}, {"X-Z-Y", 2, nullptr, {}},
                                              {"Y-X-Z", 3, nullptr, {}}, {"Y-Z-X", 4, nullptr, {}},
                                              {"Z-X-Y", 5, nullptr, {}}, {"Z-Y-X", 6, nullptr, {}}};

// Built for every node, model or not, because Y3dNodePanel_Update may later show a model in the
// same panel; _ShowRotationOrList decides what is seen.
void _BuildRotationRow(Y3dNodePanel *p, XyWidget *content, Y3dNode *node)
{
  Y3dModel *model = AsModel(node);
  p->RotationRow =
      _NewWidget("RotationMatrixW", XyMatrixWidget_class, content,
                 {{XyN(Columns), 3}, {XyN(SpacingLeft), 4}, {XyN(SpacingRight), 4}}, false);
  if (!p->RotationRow)
    return;
  XyArg args[] = {{XyN(FontList), _W(Xy_LabelFontList)}};
  p->RotationOrderMenu = XyOptionMenu_CreateAndInitManaged(
      p->RotationRow, nullptr, _RotationOrders, 6, model ? model->Transform.RotationOrder : 0,
      "Rotation order ", _DCB_RotationOrder, p, args, 1);
  // Starts off, like ConvertAngles. The widget is not kept, so Y3dNodePanel_Update does not set it
  // again as it does the other toggles.
  Toggle(p->RotationRow, "Convert", 0, _ConvertTip, _DCB_ConvertEulerAnglesWhenOrderChanges, p);
}

void _BuildTransformList(Y3dNodePanel *p, XyWidget *content)
{
  XyArg windowArgs[] = {{XyN(ShadowThickness), 2},         {XyN(ShadowType), 240},
                        {XyN(ScrollingPolicy), 0},         {XyN(ScrollBarDisplayPolicyX), 1},
                        {XyN(ScrollBarDisplayPolicyY), 1}, {XyN(Spacing), 2}};
  XyWidget *inner = XyScrolledWindow_New(content, "TransformListScrolledWindowW", windowArgs, 6);
  if (!inner)
    return;
  // XyScrolledWindow_New can hand back the window or a child inside it. The window is what gets
  // shown, hidden and told its areas, while the matrix goes into the widget handed back, so both
  // are needed.
  XyWidget *window = _XyScrolledWindow_Part(inner) ? inner : inner->Parent;
  p->TransformListWindow = window;
  if (XyScrolledWindowPart *part = _XyScrolledWindow_Part(window))
    p->TransformListScrollBar = part->ScrollBarY;
  p->TransformListMatrix = _NewWidget("ListMatrixW", XyMatrixWidget_class, inner,
                                      {{XyN(MarginSizeX), 4},
                                       {XyN(MarginSizeY), 4},
                                       {XyN(SpacingX), 10},
                                       {XyN(SpacingY), 0},
                                       {XyN(Columns), 4},
                                       {XyN(SelfResizePolicyY), 3}});
  if (p->TransformListMatrix)
    XyScrolledWindow_SetAreas(window, nullptr, nullptr, p->TransformListMatrix);
}

void _BuildStatistics(Y3dNodePanel *p, XyWidget *content)
{
  XyWidget *row = _NewWidget("StatsMatrixW", XyMatrixWidget_class, content,
                             {{XyN(Orientation), 1},
                              {XyN(SpacingTop), 4},
                              {XyN(SpacingBottom), 4},
                              {XyN(SpacingLeft), 4},
                              {XyN(MarginSizeY), 2},
                              {XyN(SpacingX), 12}});
  // The nine lines here pair up with the nine lines that _ShowStatistics prints into StatsValues;
  // adding or moving one means changing both of its formats too.
  XyString *names = XyString_NewVa(1, XYSTRING_ALIGN, 1, XYSTRING_FONT, XyFontDEFAULT,
                                   XYSTRING_TEXT,
                                   "Descendants\nObjects\nVertices\nPolyGroups\nPolygons\n"
                                   "Triangle-strips\nLongest strip\nAverage strip\nInfo objects",
                                   XYSTRING_END);
  p->StatsNames =
      _NewWidget("StatsNamesW", XyLabelWidget_class, row, {{XyN(LabelString), _W(names)}});
  XyString_Free(names);
  p->StatsValues = _NewWidget("StatsValuesW", XyLabelWidget_class, row, {});
  p->BBoxLabel = _NewWidget("BBoxW", XyLabelWidget_class, content,
                            {{XyN(SpacingLeft), 4},
                             {XyN(LabelType), _LABEL_IMAGE_TEXT},
                             {XyN(LabelImage), _W(Y3dp_BBoxBigImage())},
                             {XyN(ImageSizeYPtr), _W(&Y3dp_Prefs.DropDownPanelIconSize)},
                             {XyN(LabelAlignmentX), 0}});
  // Only a placeholder: the Y3dNodePanel_UpdateValues call in Y3dNodePanel_New replaces it.
  SetLabelText(p->BBoxLabel, "Bounding box:\n11 x 22 x 44 units", 1);
}

// The "Node" folder with the node's own rows.
void _BuildNodeFolder(Y3dNodePanel *p, XyWidget *parent, Y3dNode *node)
{
  Y3dPanelFolder *folder = Y3dPanelFolder_New(&p->Head, nullptr);
  if (!folder)
    return;
  if (!_AppendFolder(&p->Head, folder)) {
    free(folder);
    return;
  }
  // Starts open only when the node has no components, so a node with two of them begins with this
  // folder closed.
  const bool open = node->Components_Count == 0;
  XyDrawer *drawer = &folder->Folder.Drawer;
  XyWidget *container =
      XyDrawer_NewVa(parent, drawer, "Node", 0,
                     XYDRAWER_SEPARATOR | XYDRAWER_BUTTON_MATRIX | (open ? XYDRAWER_OPEN : 0),
                     (const char *)nullptr);
  XyWidget *content = _NewWidget(open ? "DrawerW" : "LFolderW", XyMatrixWidget_class, container,
                                 {{XyN(Orientation), 2},
                                  {XyN(MarginSizeX), (uint64_t)XyDrawer_LeftIndent},
                                  {XyN(SpacingY), 3}},
                                 open);
  drawer->WorkWidget = content;
  if (!content)
    return;
  _BuildOutputs(p, content, node);
  _BuildRotationRow(p, content, node);
  _BuildTransformList(p, content);
  _BuildStatistics(p, content);
}

// One folder slot per registered node-component class, in registry order.
void _BuildComponentFolders(Y3dNodePanel *p, XyWidget *parent, Y3dNode *node,
                            Y3dNodeComponentClass *classToOpen)
{
  // Slot i belongs to class i for the panel's whole life, and the count is fixed here: a class
  // registered later gets no folder in this panel.
  const int64_t count = Y3dNodeComponent_Classes_Count;
  if (count <= 0)
    return;
  if (!p->Head.ComponentFolders) {
    p->Head.ComponentFolders = (XyFolder **)calloc((size_t)count, sizeof(XyFolder *));
    if (!p->Head.ComponentFolders)
      return;
    p->Head.ComponentFolders_Count = count;
  }
  for (int64_t i = 0; i < p->Head.ComponentFolders_Count; i++) {
    Y3dNodeComponentClass *cls = Y3dNodeComponent_Classes[i];
    Y3dPanelFolder *folder = Y3dPanelFolder_New(&p->Head, (YClass *)cls);
    // A failed folder leaves a null slot, so the positions still match the registry and readers
    // must check for null.
    if (!folder)
      continue;
    p->Head.ComponentFolders[i] = &folder->Folder;
    // The folder is stored even for a class that shows none, but no drawer is built for it here;
    // _UpdateComponentFolders makes the same test and so keeps away from that drawer.
    if (!Y3dPanel_ComponentClassShowsFolder((YClass *)cls))
      continue;
    const Y3dPanelComponentClass info = Y3dPanel_NodeComponentClass(cls);
    Y3dPanelFolder_BuildComponentDrawer(folder, parent, &info, cls == classToOpen,
                                        _DCB_ComponentRemove, p);
    Y3dNodeComponent *component = Y3dNodeComponent_ByClass(node, cls, 0);
    bool shown = false;
    if (component && cls->GUI) {
      cls->GUI(node, component, p, folder, Y3DCOMPONENT_GUI_BUILD);
      // The 0x4 bit decides whether the folder shows. It is read after the GUI call, so a change
      // made there counts.
      shown = (component->ComponentFlags & 0x4) != 0;
    }
    if (!shown) {
      XyChangeManageItem items[4];
      uint32_t n = 0;
      Y3dPanelFolder_Show(folder, 0, 0, items, &n);
      XyWidgets_ChangeManage(items, n);
    }
  }
}

// Which of the rotation row and the transform list the node shows.
void _ShowRotationOrList(Y3dNodePanel *p)
{
  Y3dModel *model = AsModel(p->Node);
  // A model with transforms shows the list, one without them the rotation row, and a node that is
  // no model neither.
  const bool list = model && model->Transform.Transforms_Count > 0;
  XyChangeManageItem items[2] = {{p->RotationRow, (uint8_t)(model && !list)},
                                 {p->TransformListWindow, (uint8_t)list}};
  XyChangeManageItem shown[2];
  uint32_t n = 0;
  for (const XyChangeManageItem &item : items)
    if (item.Widget)
      shown[n++] = item;
  XyWidgets_ChangeManage(shown, n);
  if (list)
    TransformListUpdate(p, model);
}

// ---- Refreshing ----

void _ShowBoundingBox(Y3dNodePanel *p, Y3dModel *model)
{
  // The model's cached box is refreshed on the way.
  if (!model || !Y3dModel_GetBoundingBox(model, 15, 0, &model->Node.BoundingBox)) {
    // Reached for a node that is no model as well as for a model whose box cannot be had; the dash
    // replaces the box of the node shown before.
    SetLabelText(p->BBoxLabel, "Bounding box:\n-", 1);
    return;
  }
  XyString *text = Y3dPanel_BBoxString(&model->Node.BoundingBox);
  if (text && p->BBoxLabel)
    XyLabel_SetString(p->BBoxLabel, text, 0);
  XyString_Free(text);
}

// Strips and StripSum together give the average length. Strips of 5 and 8 vertices make Strips 2,
// Longest 8 and StripSum 13, shown as 6.50.
struct _Stats {
  long long Objects = 0, Vertices = 0, PolyGroups = 0, Polygons = 0, Strips = 0, Longest = 0;
  float StripSum = 0;
};

// Counts one model's own objects, not its branch. Objects that are no geometry are skipped, and
// geometry other than meshes counts only as an object. A null model gives zeros throughout.
_Stats _Count(Y3dModel *model)
{
  _Stats s;
  for (int64_t i = 0; model && i < model->Objects_Count; i++) {
    Y3dObject *object = model->Objects[i];
    if (!object || !_Y_IsSubClass(object->Header.Class, &Y3dGeometry_class.Core))
      continue;
    s.Objects++;
    if (!_Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core))
      continue;
    auto *mesh = (Y3dMesh *)object;
    s.Vertices += mesh->VertexGeometry.NumOfVertices;
    s.PolyGroups += mesh->PolyGroups_Count;
    for (int64_t g = 0; g < mesh->PolyGroups_Count; g++) {
      const Y3dPolyGroup *group = mesh->PolyGroups[g];
      if (!group)
        continue;
      s.Polygons += group->Polygons_Count;
      s.Strips += group->TriangleStrips_Count;
      for (int64_t k = 0; group->TriangleStrips && k < group->TriangleStrips_Count; k++) {
        const int64_t length = group->TriangleStrips[k].NumOfVertexNodes;
        s.Longest = std::max<long long>(s.Longest, length);
        s.StripSum += (float)length;
      }
    }
  }
  return s;
}

void _ShowStatistics(Y3dNodePanel *p, Y3dNode *node, long long descendants)
{
  const _Stats s = _Count(AsModel(node));
  char text[512];
  // Without strips the average would divide by zero, so the two length lines become dashes; they
  // stay in place to keep the nine lines level with the names.
  if (s.Strips > 0)
    snprintf(text, sizeof text,
             "%lld\n%lld\n%lld\n%lld\n%lld\n%lld\n%lld vertices\n%.2f vertices\n%lld",
             descendants, s.Objects, s.Vertices, s.PolyGroups, s.Polygons, s.Strips, s.Longest,
             s.StripSum / (float)s.Strips, (long long)node->Components_Count);
  else
    snprintf(text, sizeof text, "%lld\n%lld\n%lld\n%lld\n%lld\n%lld\n-\n-\n%lld", descendants,
             s.Objects, s.Vertices, s.PolyGroups, s.Polygons, 0LL,
             (long long)node->Components_Count);
  SetLabelText(p->StatsValues, text, 2);
}

// A null only stands for all classes. classToOpen opens its drawer whether or not the node has
// such a component; the component decides only if the folder shows.
void _UpdateComponentFolders(Y3dNodePanel *p, Y3dNodeComponentClass *only,
                             Y3dNodeComponentClass *classToOpen)
{
  if (Y3dNodeComponent_Classes_Count <= 0 || !p->Head.ComponentFolders)
    return;
  std::vector<XyChangeManageItem> items;
  for (int64_t i = 0; i < p->Head.ComponentFolders_Count; i++) {
    auto *folder = (Y3dPanelFolder *)p->Head.ComponentFolders[i];
    auto *cls = folder ? (Y3dNodeComponentClass *)folder->Folder.Class : nullptr;
    if (!cls || (only && cls != only) || !Y3dPanel_ComponentClassShowsFolder((YClass *)cls))
      continue;
    if (cls == classToOpen)
      XyDrawer_OpenClose(&folder->Folder.Drawer, 1);
    Y3dNodeComponent *component = Y3dNodeComponent_ByClass(p->Node, cls, 0);
    XyChangeManageItem four[4];
    uint32_t n = 0;
    if (component && (component->ComponentFlags & 0x4)) {
      Y3dPanelFolder_Show(folder, 1, component->ComponentFlags & 0x10, four, &n);
      // The same BUILD call runs on every refresh, not just the first time, so a class's GUI must
      // cope with a folder it has already filled.
      if (cls->GUI)
        cls->GUI(p->Node, component, p, folder, Y3DCOMPONENT_GUI_BUILD);
    } else {
      Y3dPanelFolder_Show(folder, 0, 0, four, &n);
    }
    items.insert(items.end(), four, four + n);
  }
  XyWidgets_ChangeManage(items.data(), (uint32_t)items.size());
}

// ---- Freeing ----

// Each folder's class lets go of what its GUI made, then the folder goes,
// and the array with them.
void _FreeFolders(Y3dNodePanel *panel, XyFolder **folders, int64_t count)
{
  for (int64_t i = 0; i < count; i++) {
    auto *folder = (Y3dPanelFolder *)folders[i];
    auto *cls = folder ? (Y3dNodeComponentClass *)folder->Folder.Class : nullptr;
    // The folder must still exist here, since the class gets it to clean up. Node and component
    // are null: Y3dNodePanel_Free has already released the node.
    if (cls && cls->GUI)
      cls->GUI(nullptr, nullptr, panel, folder, Y3DCOMPONENT_GUI_FREE);
    Y3dPanelFolder_Free(folder);
  }
  free(folders);
}

} // namespace

// ---- Shared within the dialog ----

namespace y3d_nodedialog {

XyWidget *Toggle(XyWidget *parent, const char *label, uint8_t set, const char *tip,
                 XyCallbackProc callback, void *clientData)
{
  std::vector<XyArg> args = {{XyN(Set), set ? 1u : 0u}, {XyN(FontList), _W(Xy_LabelFontList)}};
  if (tip)
    args.push_back({XyN(TipString8), _W(tip)});
  XyWidget *toggle = _NewWidget(label, XyToggleButton_class, parent, args);
  if (toggle && callback)
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, clientData);
  return toggle;
}

// Accepts a null label, so callers need not check whether the widget could be made. If the string
// cannot be made the label keeps its old text.
void SetLabelText(XyWidget *label, const char *text, int align)
{
  if (!label)
    return;
  XyString *string = XyString_NewVa(1, XYSTRING_ALIGN, align, XYSTRING_FONT, XyFontDEFAULT,
                                    XYSTRING_TEXT, text, XYSTRING_END);
  if (string)
    XyLabel_SetString(label, string, 0);
  XyString_Free(string);
}

// The class test covers subclasses of model as well; a null node gives null, which lets callers
// pass a node unchecked.
Y3dModel *AsModel(Y3dNode *node)
{
  return node && _Y_IsSubClass(node->Header.Class, &Y3dModel_class) ? (Y3dModel *)node : nullptr;
}

// Compares addresses and never looks inside the panel, so it can be asked about one that has been
// freed.
bool IsLive(const Y3dNodePanel *panel)
{
  for (int64_t i = 0; panel && i < _NodePanels_Count; i++)
    if (_NodePanels[i] == panel)
      return true;
  return false;
}

} // namespace y3d_nodedialog

// ---- The panel ----

Y3dNodePanel *Y3dNodePanel_New(XyWidget *parent, Y3dNode *node, int64_t callerValue,
                               Y3dNodeComponentClass *classToOpen)
{
  if (!parent || !node)
    return nullptr;
  auto *p = (Y3dNodePanel *)XyInfoPanel_New(sizeof(Y3dNodePanel));
  if (!p)
    return nullptr;
  p->CallerValue = callerValue;
  p->Node = node;
  // Given back in Y3dNodePanel_Free, or in Y3dNodePanel_Update when another node takes its place.
  node->Header.RefCnt++;
  p->FollowSelection = 1;
  p->ApplyToAll = 1;
  p->ConvertAngles = 0;
  p->Parent = parent;
  p->Head.FolderParent = parent;
  Y3dp_BBoxBigImage();
  _BuildHeader(p, parent, node);
  _BuildToggles(p, parent);
  _BuildNodeFolder(p, parent, node);
  _BuildComponentFolders(p, parent, node, classToOpen);
  // Registered before the first refresh, so code that the refresh calls already finds the panel
  // live.
  _Register(p);
  Y3dNodePanel_UpdateValues(p, nullptr, nullptr);
  _ShowRotationOrList(p);
  return p;
}

// With a cls only that class's folder is refreshed; with null the name, notes, statistics, box,
// rotation order and component folders all are. It reads panel->Node, so a new node must be stored
// first.
void Y3dNodePanel_UpdateValues(Y3dNodePanel *panel, Y3dNodeComponentClass *cls,
                               Y3dNodeComponentClass *classToOpen)
{
  if (!panel || !panel->Node)
    return;
  Y3dNode *node = panel->Node;
  if (!cls) {
    // Only the statistics need the branch walked.
    long long descendants = 0;
    // The walk starts behind the node itself, so a node with two children, one of which has a
    // child, counts 3.
    for (Y3dNode *n = Y3dNode_BranchNextNodeDepthFirst(node, node); n;
         n = Y3dNode_BranchNextNodeDepthFirst(n, node))
      descendants++;
    Y3dModel *model = AsModel(node);
    _ShowBoundingBox(panel, model);
    _ShowStatistics(panel, node, descendants);
    if (model && panel->RotationOrderMenu)
      XyOptionMenu_SetOptionByValue(panel->RotationOrderMenu, model->Transform.RotationOrder, 1);
    if (panel->NameField)
      XyTextField_SetString(panel->NameField, node->Header.Name ? node->Header.Name : "", 0);
    if (panel->Notes)
      XyText_SetStringUTF8(panel->Notes, node->Base.Notes ? node->Base.Notes : "", 0, 1);
  }
  // A class to open is passed on only if its folder is among those refreshed: with cls A and
  // classToOpen B nothing opens.
  _UpdateComponentFolders(panel, cls, cls && cls != classToOpen ? nullptr : classToOpen);
}

// Shows node in the existing widgets. When it is another node, cls should be null, because a given
// cls leaves the name, notes and statistics of the old node standing.
void Y3dNodePanel_Update(Y3dNodePanel *panel, Y3dNode *node, int64_t callerValue,
                         Y3dNodeComponentClass *cls, Y3dNodeComponentClass *classToOpen)
{
  if (!panel || !node)
    return;
  // Layout stays off while widgets change and is turned on again at the end; returning in between
  // would leave it off.
  Xy_GeometryUpdateDisable(panel->Parent);
  const bool changed = node != panel->Node;
  if (changed) {
    // The new node is held before the old one is released, in case the old one had the last
    // reference to it.
    node->Header.RefCnt++;
    if (panel->Node)
      _Y_Delete(&panel->Node->Header);
    panel->Node = node;
  }
  XyToggleButton_SetState(Y3dNodePanel_FollowSelectionToggle(panel), panel->FollowSelection, 0);
  XyToggleButton_SetState(Y3dNodePanel_ApplyToAllToggle(panel), panel->ApplyToAll, 0);
  XyToggleButton_SetState(panel->NodeOutputsEnable, node->Base.OutputsEnabled, 0);
  XyToggleButton_SetState(panel->BranchOutputsEnable, node->BranchOutputsEnabled, 0);
  panel->CallerValue = callerValue;
  // Switching to a node without components opens the Node folder, as in a new panel. Otherwise the
  // folder is left as it was.
  if (changed && node->Components_Count == 0)
    if (Y3dPanelFolder *folder = _NodeFolder(panel))
      XyDrawer_OpenClose(&folder->Folder.Drawer, 1);
  Y3dNodePanel_UpdateValues(panel, cls, classToOpen);
  _ShowRotationOrList(panel);
  NodeUpdateOutputsGUI(panel);
  Xy_GeometryUpdateEnable(panel->Parent, _RESUME);
}

void Y3dNodePanel_Free(Y3dNodePanel *panel)
{
  if (!panel)
    return;
  // Unregistered first, so that IsLive already answers false while the component classes clean up.
  _Unregister(panel);
  if (panel->Node)
    _Y_Delete(&panel->Node->Header);
  panel->Node = nullptr;
  _FreeFolders(panel, panel->Head.ClassFolders, panel->Head.ClassFolders_Count);
  _FreeFolders(panel, panel->Head.ComponentFolders, panel->Head.ComponentFolders_Count);
  free(panel->TransformRows);
  free(panel);
}

// dialog is in fact a panel pointer, and it is checked against the list before it is read, so one
// to a freed panel gives null. The node comes without a reference of its own; the caller must take
// one to keep it past the panel.
Y3dNode *Y3dNodePanel_GetNode(void *dialog)
{
  auto *panel = (Y3dNodePanel *)dialog;
  return IsLive(panel) ? panel->Node : nullptr;
}

// ---- The dialog shell ----

XyWidget *Y3dNode_DialogBoxNew(const char *title, Y3dNode *node, Y3dNodePanel **panelOut,
                               void *, YpImage *icon)
{
  if (!node)
    return nullptr;
  XyWidget *matrix = nullptr;
  XyWidget *dialog = Y3dPanel_DialogNew(title, icon, "NodeMatrixW", &matrix);
  if (!dialog)
    return nullptr;
  Y3dNodePanel *panel = Y3dNodePanel_New(matrix, node, -1, nullptr);
  if (!panel) {
    // On every failure null comes back and panelOut is left untouched.
    XyWidget_Free(dialog);
    return nullptr;
  }
  if (panelOut)
    *panelOut = panel;
  Y3dPanel_DialogClose(dialog);
  Y3dNodePanel_Update(panel, node, -1, nullptr, nullptr);
  return dialog;
}

XyWidget *Y3dNode_DialogBoxNewV(const char *title, Y3dNode *node, Y3dNodePanel **panelOut,
                                va_list pairs)
{
  YpImage *icon = nullptr;
  // The pairs end at a null name, which must be passed as a pointer. Each value is read as a
  // pointer even when its name is unknown, so that the next name is found; LabelImage is the one
  // name used, and the last one given wins.
  while (const char *name = va_arg(pairs, const char *)) {
    void *value = va_arg(pairs, void *);
    if (name == XyN(LabelImage) || strcmp(name, "LabelImage") == 0)
      icon = (YpImage *)value;
  }
  return Y3dNode_DialogBoxNew(title, node, panelOut, nullptr, icon);
}

XyWidget *Y3dNode_DialogBoxNewVa(const char *title, Y3dNode *node, Y3dNodePanel **panelOut, ...)
{
  va_list pairs;
  va_start(pairs, panelOut);
  XyWidget *dialog = Y3dNode_DialogBoxNewV(title, node, panelOut, pairs);
  // The list was read by Y3dNode_DialogBoxNewV, which leaves ending it to the caller.
  va_end(pairs);
  return dialog;
}
