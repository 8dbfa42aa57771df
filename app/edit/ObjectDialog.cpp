// The object dialog: building the panel of one scene object into a parent,
// its class folders (one per class of the object's chain with a panel GUI,
// kept above the component folders), its component folders, refreshing it
// for the same or another object, its callbacks, freeing it, and the
// object-edit hooks. The edits change the scene at once, without undo.
#include "yapp/ObjectPanel.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "xy/Color.h"
#include "xy/Font.h"
#include "xy/ImageDraw.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/Shell.h"
#include "xy/String.h"
#include "xy/Text.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "xy/Translations.h"
#include "xy/Traversal.h"
#include "y3d/Change.h"
#include "y3d/Geometry.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/Selection.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "../shell/WidgetArgs.h"

// Holds the live panels: Y3dObjectPanel_New enters a panel once it is fully built, and
// Y3dObjectPanel_Free takes it out before anything else. A refresh without a given panel searches
// this list.
Y3dObjectPanel **Y3dp_ObjectPanels = nullptr;
int64_t Y3dp_ObjectPanels_Count = 0;
const char *Y3dLng_ObjectPanel_FollowSelection_Tooltip =
    "Update this dialog box automatically when a different Object is selected.";
// Both hooks stay null until a host installs its functions; until then Y3dObject_Edit and
// Y3dObject_IsEdited return 0.
Y3dObjectEditFunc Y3dObject_EditFunc = nullptr;
Y3dObjectIsEditedFunc Y3dObject_IsEditedFunc = nullptr;

namespace {

const char _Source[] = "ObjectPanel";
constexpr int32_t _HORIZONTAL = 1, _VERTICAL = 2;
constexpr int32_t _BUILD_RESUME = 57, _REFRESH_RESUME = 25;
constexpr int _INFORMATION = 8;
constexpr int32_t _MESSAGE_MS = 3000;
constexpr uint32_t _COMPONENT_DRAWING = 8;
// Drawer options of a class folder: separator, button row, made hidden.
constexpr int32_t _CLASS_FOLDER = XYDRAWER_SEPARATOR | XYDRAWER_BUTTON_MATRIX | XYDRAWER_UNMANAGED;
// Component flags: the folder shows, the remove button shows.
constexpr uint16_t _SHOW_FOLDER = 0x4, _REMOVABLE = 0x10;

// A null object belongs to no class, so callers can pass an unchecked pointer. Anything else must
// begin with a YObject header, because the class is read through a plain cast.
bool _IsA(const void *object, const YClass *cls)
{
  return object && _Y_IsSubClass(((const YObject *)object)->Class, cls);
}

bool _IsObject(const void *object) { return _IsA(object, &Y3dObject_class.Core); }

// The object whose name the dialog shows: a geometry's current level of
// detail, else the object.
Y3dObject *_NamedLevel(Y3dObject *object)
{
  if (_IsA(object, &Y3dGeometry_class.Core)) {
    auto *g = (Y3dGeometry *)object;
    // LODIndex counts from 1: with three levels, index 2 gives LODs[1]. Index 0, or one above the
    // count, falls through to the geometry itself.
    if (g->LODs && g->LODIndex >= 1 && g->LODIndex <= g->LODs_Count)
      return &g->LODs[g->LODIndex - 1]->Object;
  }
  return object;
}

// Changes a counted reference held in a slot; a null object just empties it. Setting the object
// already there returns early and leaves its count alone.
void _Replace(YObject **slot, YObject *object)
{
  if (*slot == object)
    return;
  // The new object is counted before the old one is let go, so it survives even if the old one
  // held the last other reference to it.
  if (object)
    object->RefCnt++;
  if (*slot)
    _Y_Delete(*slot);
  *slot = object;
}

using _Args = std::vector<XyArg>;

void _SetLabel(XyWidget *label, const char *text)
{
  if (!label)
    return;
  XyString *string = XyString_NewVa(0, XYSTRING_ALIGN, 2, XYSTRING_FONT, XyFontDEFAULT,
                                    XYSTRING_TEXT, text, XYSTRING_END);
  XyArg args[] = {{XyN(LabelString), _W(string)}};
  Xy_SetValues(label, args, 1);
  XyString_Free(string);
}

// Entries in more come after the defaults and extend them for one toggle. The callback is added
// only after the widget exists with its initial state, so creating the toggle can't trigger it.
// The panel becomes the client data that the callbacks cast back.
XyWidget *_Toggle(XyWidget *parent, const char *label, uint8_t set, const char *tip,
                  XyCallbackProc callback, void *panel, _Args more = {})
{
  _Args args = {{XyN(Set), set}, {XyN(FontList), _W(Xy_LabelFontList)}};
  if (tip)
    args.push_back({XyN(TipString8), _W(tip)});
  args.insert(args.end(), more.begin(), more.end());
  XyWidget *toggle = _NewWidget(label, XyToggleButton_class, parent, args);
  if (toggle)
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, panel);
  return toggle;
}

// ---- Manage lists, applied in one batch ----

struct _ManageLists {
  std::vector<XyChangeManageItem> Items;
  // Y3dPanelFolder_Show writes its entries at count and advances it, so four free slots are made
  // first and the unused ones cut off afterwards. With 3 items the list grows to 7; if two are
  // written, count is 5 and the list shrinks to 5. A folder must never need more than four.
  void Add(Y3dPanelFolder *folder, int show, int removable)
  {
    uint32_t count = (uint32_t)Items.size();
    Items.resize(count + 4);
    Y3dPanelFolder_Show(folder, show, removable, Items.data(), &count);
    Items.resize(count);
  }
  // Runs once after the loop over the folders, so all of them change in a single call. An empty
  // list makes no call.
  void Apply()
  {
    if (!Items.empty())
      XyWidgets_ChangeManage(Items.data(), (uint32_t)Items.size());
  }
};

// ---- Outputs ----

bool _CountsAsOutput(const YInterface *output)
{
  if (!output || output->AlwaysNotify)
    return false;
  // An owner that is not a scene object, or no owner at all, still counts. A scene object counts
  // only when at least one model uses it.
  return !_IsObject(output->Owner) || ((Y3dObject *)output->Owner)->Models_Count > 0;
}

// Shows or hides the label, toggle and find button together, depending on whether any output
// counts. With three outputs, one marked AlwaysNotify and one owned by an object without models,
// the label reads "Outputs: 1".
void _UpdateOutputsGUI(Y3dObjectPanel *p)
{
  int32_t count = 0;
  if (Y3dObject *object = p->Object)
    for (int64_t i = 0; i < object->Base.Outputs_Count; i++)
      count += _CountsAsOutput(object->Base.Outputs[i]);
  if (p->Object)
    XyToggleButton_SetState(p->OutputsEnable, p->Object->Base.OutputsEnabled, 0);
  XyWidget *widgets[] = {p->OutputsLabel, p->OutputsEnable, p->OutputsShow};
  std::vector<XyChangeManageItem> items;
  // At zero the old text can stay, since the label is hidden below along with the other two
  // widgets.
  if (count) {
    char text[48];
    snprintf(text, sizeof text, "Outputs: %d", count);
    _SetLabel(p->OutputsLabel, text);
  }
  for (XyWidget *w : widgets)
    if (w)
      items.push_back({w, (uint8_t)(count ? 1 : 0)});
  if (!items.empty())
    XyWidgets_ChangeManage(items.data(), (uint32_t)items.size());
}

// Without an object the row still exists and shows a dash instead of a number.
void _UpdateInstances(Y3dObjectPanel *p)
{
  char text[48];
  if (p->Object)
    snprintf(text, sizeof text, "Instances: %lld", (long long)p->Object->Models_Count);
  else
    snprintf(text, sizeof text, "Instances: -");
  _SetLabel(p->InstancesLabel, text);
}

// ---- Callbacks: the panel is the client data ----

void _DCB_Object(XyWidget *widget, void *closure, void *)
{
  auto *p = (Y3dObjectPanel *)closure;
  if (!p || !p->Object)
    return;
  // One callback serves both the name and the notes field, and the widget tells which one fired.
  // The null test matters because NameField is unset in a panel without a header, where a null
  // widget would otherwise match it.
  if (widget && widget == p->NameField) {
    char *text = XyTextField_GetStringUTF8(widget);
    // The name goes to the same level of detail that the field displays, not always to the panel's
    // object. The text is not freed here, and the fallback is a heap copy too, so YObject_SetName
    // gets the same kind of string either way.
    YObject_SetName(&_NamedLevel(p->Object)->Header, text ? text : strdup(""), 0);
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, Y3DCHANGE_ITEM_NAME);
  } else if (widget && widget == p->Notes) {
    XyText_ClearSelection(widget);
    // The new text is fetched before the old notes are freed, and the object then owns it. It may
    // be null, which _Refresh displays as empty text.
    char *text = XyText_GetStringUTF8(widget, nullptr);
    free(p->Object->Base.Notes);
    p->Object->Base.Notes = text;
  }
}

void _DCB_ObjectShowModels(XyWidget *, void *closure, void *)
{
  auto *p = (Y3dObjectPanel *)closure;
  if (!p || !p->Object)
    return;
  long long selected = 0;
  // Selecting may reorder nothing here, but the list is copied all the same.
  std::vector<Y3dModel *> models(p->Object->Models, p->Object->Models + p->Object->Models_Count);
  // Only models for which the selection call returns nonzero are counted, so the message can name
  // fewer than the Instances label. If none were, there is neither a redraw nor a message.
  for (Y3dModel *model : models)
    if (Y3dSel_NodeSelect(Y3d_Scene, &model->Node, 0, 1))
      selected++;
  if (!selected)
    return;
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, Y3DCHANGE_SELECTION);
  Y3dp_PrintMessage(_INFORMATION, _MESSAGE_MS, "Selected Models: %lld", selected);
}

void _DCB_GeometryOutputsEnabled(XyWidget *, void *closure, void *callData)
{
  auto *p = (Y3dObjectPanel *)closure;
  // Acts on geometries only; the class test also turns away a panel without an object.
  if (!p || !_IsA(p->Object, &Y3dGeometry_class.Core))
    return;
  Y3dObject *object = p->Object;
  object->Base.OutputsEnabled = _StateOf(callData);
  uint32_t flags = 0;
  // Switching on delivers the changes gathered while outputs were off in one call, then clears
  // them so that the next switch-on does not send them again. Switching off leaves flags at 0 and
  // the pending changes untouched.
  if (object->Base.OutputsEnabled) {
    flags = Y3dObject_CallOutputs(object, object->Base.PendingChangeFlags);
    object->Base.PendingChangeFlags = 0;
  }
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags);
}

void _DCB_GeometryShowOutputs(XyWidget *, void *closure, void *)
{
  auto *p = (Y3dObjectPanel *)closure;
  if (!p || !_IsA(p->Object, &Y3dGeometry_class.Core))
    return;
  int32_t selected = 0;
  // Works on a copy of the list, so the loop does not depend on the object's own array while
  // selecting.
  std::vector<YInterface *> outputs(p->Object->Base.Outputs,
                                    p->Object->Base.Outputs + p->Object->Base.Outputs_Count);
  for (YInterface *output : outputs) {
    if (!output || !_IsObject(output->Owner))
      continue;
    auto *target = (Y3dObject *)output->Owner;
    // Uses the same two exclusions as _CountsAsOutput, but owners that are not scene objects were
    // already passed over, since they can't be selected. With "Outputs: 3" and one such owner, the
    // message says 2. An object owning two outputs is counted twice.
    const bool skip = target->Models_Count == 0 || output->AlwaysNotify;
    printf("%s() %s:%d <%s%p%s:%s>\n", __func__, _Source, __LINE__,
           skip ? YCodeYellow : YCodeCyan, (void *)target, YCodeNormal,
           target->Header.Name ? target->Header.Name : "");
    if (skip)
      continue;
    Y3dSel_ObjectSelect(Y3d_Scene, target, 0, 0);
    selected++;
  }
  fflush(stdout);
  if (!selected)
    return;
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, Y3DCHANGE_SELECTION);
  Y3dp_PrintMessage(_INFORMATION, _MESSAGE_MS, "Selected outputs: %d", selected);
}

// Only stores the choice in the panel; _Refresh writes it back to the toggle.
void _DCB_FollowSelection(XyWidget *, void *closure, void *callData)
{
  if (auto *p = (Y3dObjectPanel *)closure)
    p->FollowSelection = _StateOf(callData);
}

void _DCB_ApplyChangesToAllSelected(XyWidget *, void *closure, void *callData)
{
  if (auto *p = (Y3dObjectPanel *)closure)
    p->ApplyToAll = _StateOf(callData);
}

// The remove button's class is one of the registry's.
Y3dObjectComponentClass *_RegisteredClass(void *cls)
{
  // The pointer taken from the button is only compared with the registry, never read through, so a
  // null or unknown value simply gives null.
  for (int64_t i = 0; cls && i < Y3dObjectComponent_Classes_Count; i++)
    if (Y3dObjectComponent_Classes[i] == cls)
      return Y3dObjectComponent_Classes[i];
  return nullptr;
}

void _DCB_ComponentRemove(XyWidget *widget, void *closure, void *)
{
  auto *p = (Y3dObjectPanel *)closure;
  if (!p || !p->Object || !widget)
    return;
  // The component is looked up again by class at each click instead of being remembered by the
  // button, so one that has already gone leads to a plain return.
  Y3dObjectComponentClass *cls = _RegisteredClass((void *)_UserDataOf(widget));
  Y3dObjectComponent *component = cls ? Y3dObjectComponent_ByClass(p->Object, cls, 0) : nullptr;
  if (!component)
    return;
  Y3dObjectComponent_Remove(p->Object, component);
  // Refreshing with no class given goes through all folders, which hides the one of the removed
  // component. It also resets the context object to null and the caller value to -1. From here on
  // only cls is used, as the component has been removed.
  Y3dObjectPanel_UpdateSubSub(p, p->Object, nullptr, -1, nullptr, nullptr);
  if (Y3dPanel_ObjectComponentClass(cls).HasDrawSlots)
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, _COMPONENT_DRAWING);
}

// ---- Class folders ----

// The object's class chain, its own class first, up to the root of the
// object family (whose records carry the panel-GUI slot).
std::vector<Y3dObjectClass *> _ClassChain(Y3dObject *object)
{
  // A null object gives an empty chain. The subclass test comes before the cast because only
  // classes of the object family have the PanelGUI slot that callers read. The root itself is
  // included, then the walk stops.
  std::vector<Y3dObjectClass *> chain;
  for (YClass *cls = object ? object->Header.Class : nullptr; cls; cls = cls->SuperClass) {
    if (!_Y_IsSubClass(cls, &Y3dObject_class.Core))
      break;
    chain.push_back((Y3dObjectClass *)cls);
    if (cls == &Y3dObject_class.Core)
      break;
  }
  return chain;
}

Y3dPanelFolder *_ClassFolder(Y3dObjectPanel *p, const Y3dObjectClass *cls)
{
  // Folders are matched by class pointer, not by name. The cast back to Y3dPanelFolder needs
  // Folder to remain its first member, as the lists hold the address as an XyFolder.
  for (int64_t i = 0; i < p->Head.ClassFolders_Count; i++)
    if (p->Head.ClassFolders[i] && p->Head.ClassFolders[i]->Class == &cls->Core)
      return (Y3dPanelFolder *)p->Head.ClassFolders[i];
  return nullptr;
}

// Moves the widget in front of anchor in their parent's children.
void _MoveBefore(XyWidget *widget, XyWidget *anchor)
{
  XyWidget *parent = widget ? widget->Parent : nullptr;
  if (!parent || !anchor || anchor->Parent != parent || !XyIsComposite(parent))
    return;
  // Reorders the child array in place by rotating the stretch between the two, so the other
  // children keep their relative order. From A B C D, moving D before B gives A D B C; moving A
  // before D gives B C A D. The two widgets must be different.
  XyCompositePart *c = &((XyCompositeWidget *)parent)->Composite;
  XyWidget **begin = c->Children, **end = c->Children + c->NumChildren;
  XyWidget **from = std::find(begin, end, widget), **to = std::find(begin, end, anchor);
  if (from == end || to == end)
    return;
  if (from > to)
    std::rotate(to, from, from + 1);
  else
    std::rotate(from, from + 1, to);
}

// The separator above the component folders: the first registered
// component class's folder's, when it has one.
XyWidget *_ComponentsTop(Y3dObjectPanel *p)
{
  // While a panel is being built there are no component folders yet, so this is null and new class
  // folders are simply appended. It matters later, when another object brings a class that has no
  // folder so far.
  if (p->Head.ComponentFolders_Count < 1 || !p->Head.ComponentFolders[0])
    return nullptr;
  return p->Head.ComponentFolders[0]->Drawer.Separator;
}

Y3dPanelFolder *_NewClassFolder(Y3dObjectPanel *p, Y3dObjectClass *cls)
{
  Y3dPanelFolder *folder = Y3dPanelFolder_New(&p->Head, &cls->Core);
  if (!folder)
    return nullptr;
  // The folder enters the list before any widget is made, so on failure there is only the folder
  // record to free.
  if (YLst_PointerAdd((void ***)&p->Head.ClassFolders, &p->Head.ClassFolders_Count, folder) !=
      YRES_SUCCESS) {
    Y3dPanelFolder_Free(folder);
    return nullptr;
  }
  const char *name = cls->Core.Name ? cls->Core.Name : "";
  // Drops the prefix from the title: "Y3dGeometry" is shown as "Geometry".
  if (strncmp(name, "Y3d", 3) == 0)
    name += 3;
  XyWidget *parent = Y3dObjectPanel_Parent(p);
  XyDrawer *drawer = &folder->Folder.Drawer;
  XyWidget *container = XyDrawer_NewVa(parent, drawer, name, 0, _CLASS_FOLDER, (const char *)nullptr);
  drawer->WorkWidget =
      _NewWidget("LFolderW", XyMatrixWidget_class, container,
                 {{XyN(Orientation), _VERTICAL}, {XyN(SpacingY), 0}, {XyN(ResizableY), 0}}, false);
  if (XyWidget *top = _ComponentsTop(p)) {
    // Each part is put directly in front of top, so the order of these three calls becomes the
    // order of the children: separator, header, content.
    _MoveBefore(drawer->Separator, top);
    _MoveBefore(drawer->HeaderParent, top);
    _MoveBefore(drawer->WorkWidget, top);
  }
  return folder;
}

// Makes the missing folders (root class first), calls the panel GUIs of the
// chain's classes and shows the chain's folders only; openOwn opens the
// folder of the object's own class.
void _UpdateClassFolders(Y3dObjectPanel *p, bool openOwn)
{
  Y3dObject *object = p->Object;
  std::vector<Y3dObjectClass *> chain = _ClassChain(object);
  // Walking the chain backwards puts the root's folder on top and the object's own class last.
  // Classes without a panel GUI get no folder, and an existing folder is reused.
  for (auto cls = chain.rbegin(); cls != chain.rend(); ++cls)
    if ((*cls)->PanelGUI && !_ClassFolder(p, *cls))
      _NewClassFolder(p, *cls);
  _ManageLists lists;
  // Goes through the folders of earlier objects too. Those outside the present chain are hidden
  // but kept until the panel is freed, ready for when such an object is shown again.
  for (int64_t i = 0; i < p->Head.ClassFolders_Count; i++) {
    auto *folder = (Y3dPanelFolder *)p->Head.ClassFolders[i];
    if (!folder)
      continue;
    auto *cls = (Y3dObjectClass *)folder->Folder.Class;
    folder->InChain = std::find(chain.begin(), chain.end(), cls) != chain.end();
    if (folder->InChain) {
      // The own folder opens by itself only for an object without components.
      if (openOwn && object && &cls->Core == object->Header.Class && object->Components_Count == 0)
        XyDrawer_OpenClose(&folder->Folder.Drawer, 1);
      if (cls->PanelGUI)
        cls->PanelGUI(object, p, folder, Y3DCOMPONENT_GUI_BUILD);
    }
    lists.Add(folder, folder->InChain, 0);
  }
  lists.Apply();
}

// ---- Component folders ----

Y3dObjectComponent *_ComponentOf(Y3dObject *object, Y3dObjectComponentClass *cls)
{
  return object && cls ? Y3dObjectComponent_ByClass(object, cls, 0) : nullptr;
}

void _BuildComponentFolders(Y3dObjectPanel *p, Y3dObjectComponentClass *classToOpen)
{
  const int64_t count = Y3dObjectComponent_Classes_Count;
  if (count < 1)
    return;
  // Slot i belongs to registered class i, and a slot stays null when its folder could not be made.
  // The count is set only after the allocation succeeds, so later loops never walk a missing
  // array.
  p->Head.ComponentFolders = (XyFolder **)calloc((size_t)count, sizeof(XyFolder *));
  if (!p->Head.ComponentFolders)
    return;
  p->Head.ComponentFolders_Count = count;
  _ManageLists lists;
  for (int64_t i = 0; i < count; i++) {
    Y3dObjectComponentClass *cls = Y3dObjectComponent_Classes[i];
    Y3dPanelFolder *folder = Y3dPanelFolder_New(&p->Head, (YClass *)cls);
    p->Head.ComponentFolders[i] = folder ? &folder->Folder : nullptr;
    // A class that shows no folder keeps its record but gets no drawer; _UpdateComponentFolders
    // recognizes this by the missing WorkWidget.
    if (!folder || !Y3dPanel_ComponentClassShowsFolder((YClass *)cls))
      continue;
    const Y3dPanelComponentClass info = Y3dPanel_ObjectComponentClass(cls);
    Y3dPanelFolder_BuildComponentDrawer(folder, Y3dObjectPanel_Parent(p), &info,
                                        cls == classToOpen, _DCB_ComponentRemove, p);
    Y3dObjectComponent *component = _ComponentOf(p->Object, cls);
    bool called = false;
    if (component && info.GUI) {
      info.GUI(p->Object, component, p, folder, Y3DCOMPONENT_GUI_BUILD);
      called = true;
    }
    // The flags are read after the GUI has run, so a change it makes to them already counts here.
    // A component without a GUI stays hidden at this stage.
    const bool shown = called && (component->ComponentFlags & _SHOW_FOLDER);
    lists.Add(folder, shown, shown && (component->ComponentFlags & _REMOVABLE));
  }
  lists.Apply();
}

void _UpdateComponentFolders(Y3dObjectPanel *p, Y3dObjectComponentClass *given,
                             Y3dObjectComponentClass *classToOpen)
{
  if (Y3dObjectComponent_Classes_Count < 1)
    return;
  _ManageLists lists;
  for (int64_t i = 0; i < p->Head.ComponentFolders_Count; i++) {
    auto *folder = (Y3dPanelFolder *)p->Head.ComponentFolders[i];
    auto *cls = folder ? (Y3dObjectComponentClass *)folder->Folder.Class : nullptr;
    // With a given class every other folder is left exactly as it is. Folders without a built
    // drawer are passed over, as there is nothing to show or hide.
    if (!cls || (given && cls != given) || !folder->Folder.Drawer.WorkWidget ||
        !Y3dPanel_ComponentClassShowsFolder((YClass *)cls))
      continue;
    Y3dObjectComponent *component = _ComponentOf(p->Object, cls);
    // Covers both a component the object lacks and one that asks not to be shown. Its GUI is not
    // called.
    if (!component || !(component->ComponentFlags & _SHOW_FOLDER)) {
      lists.Add(folder, 0, 0);
      continue;
    }
    if (cls == classToOpen && (!given || given == classToOpen))
      XyDrawer_OpenClose(&folder->Folder.Drawer, 1);
    // Unlike in the build, the flags are read before the GUI runs, and a flagged component is
    // shown even if its class has no GUI.
    lists.Add(folder, 1, component->ComponentFlags & _REMOVABLE);
    if (Y3dComponentGUIFunc gui = Y3dPanel_ObjectComponentClass(cls).GUI)
      gui(p->Object, component, p, folder, Y3DCOMPONENT_GUI_BUILD);
  }
  lists.Apply();
}

// ---- Building ----

void _BuildHeader(Y3dObjectPanel *p, XyWidget *parent)
{
  XyWidget *row = Y3dObjectPanel_HeaderRow(p) =
      _NewWidget("MatrixW", XyMatrixWidget_class, parent,
                 {{XyN(Orientation), _HORIZONTAL},
                  {XyN(SpacingTop), 4},
                  {XyN(SpacingLeft), (uint64_t)Xy_LeftIndent},
                  {XyN(SpacingRight), 4},
                  {XyN(SpacingX), 4},
                  {XyN(ResizableY), 0}});
  // Needs an object: Y3dObjectPanel_New refuses the header option without one, so there is no null
  // test here.
  Y3dObject *named = _NamedLevel(p->Object);
  p->NameField = Y3dPanel_NameFieldNew(row, "ObjectNameW", _DCB_Object, p);
  if (p->NameField)
    XyTextField_SetStringUTF8(p->NameField, named->Header.Name ? named->Header.Name : "", 0);
  p->Notes = Y3dPanel_NotesNew(parent, row, &p->HeaderDrawer, p->Object->Base.Notes, _DCB_Object, p);
}

void _BuildInstancesRow(Y3dObjectPanel *p, XyWidget *parent)
{
  XyWidget *row = _NewWidget("InstancesMatrixW", XyMatrixWidget_class, parent,
                             {{XyN(Orientation), _HORIZONTAL},
                              {XyN(SpacingLeft), (uint64_t)Xy_LeftIndent},
                              {XyN(SpacingX), 0},
                              {XyN(ResizableY), 0}});
  p->InstancesLabel =
      _NewWidget("Instances", XyLabelWidget_class, row, {{XyN(FontList), _W(Xy_LabelFontList)}});
  _UpdateInstances(p);
  Y3dPanel_FindButtonNew(row, 0,
                         "Select the Models that instantiate this Object (so you can find them).",
                         _DCB_ObjectShowModels, p);
  p->OutputsLabel = _NewWidget("Outputs", XyLabelWidget_class, row,
                               {{XyN(SpacingLeft), 4}, {XyN(FontList), _W(Xy_LabelFontList)}});
  p->OutputsEnable = _Toggle(
      row, "Enable", p->Object ? p->Object->Base.OutputsEnabled : 0,
      "Enable / disable propagation of changes from this Object.\nDisabling this may make editing "
      "much faster if you have a lot of shapes depending on this one.\n(For example 20 Extrude "
      "tools use a profile Spline.)\nYOLVANE-3D keeps track of changes that happen while this is "
      "disabled and all appropriate objects are\nupdated when you re-enable it.",
      _DCB_GeometryOutputsEnabled, p,
      {{XyN(SpacingLeft), 8}, {XyN(ShadowThickness), 0}, {XyN(HighlightThickness), 0}});
  p->OutputsShow = Y3dPanel_FindButtonNew(row, 8,
                                          "Select the Objects that are affected by this Object "
                                          "(so you can find them).",
                                          _DCB_GeometryShowOutputs, p);
  // Has to come last, since it shows or hides the label, toggle and button created above.
  _UpdateOutputsGUI(p);
}

void _BuildToggles(Y3dObjectPanel *p, XyWidget *parent)
{
  XyWidget *row = _NewWidget("FollowSelApplyToAllMatrixW", XyMatrixWidget_class, parent,
                             {{XyN(Orientation), _HORIZONTAL}, {XyN(SpacingX), 8}});
  // Both toggles start set, matching the 1 that Y3dObjectPanel_New stores in FollowSelection and
  // ApplyToAll before building.
  Y3dObjectPanel_FollowSelectionToggle(p) =
      _Toggle(row, "Follow selection", 1, Y3dLng_ObjectPanel_FollowSelection_Tooltip,
              _DCB_FollowSelection, p);
  Y3dObjectPanel_ApplyToAllToggle(p) = _Toggle(row, "Apply to all", 1,
                                               "Apply changes to all selected Objects.",
                                               _DCB_ApplyChangesToAllSelected, p);
}

void _Refresh(Y3dObjectPanel *p, Y3dObject *object, YObject *contextObject, int64_t callerValue,
              Y3dObjectComponentClass *cls, Y3dObjectComponentClass *classToOpen)
{
  // Must be worked out before _Replace overwrites p->Object; afterwards the two would always be
  // equal.
  const bool changed = object != p->Object;
  // Folders shown or hidden ask for a new size once, at the end.
  XyWidget *parent = Y3dObjectPanel_Parent(p);
  // Updates are switched on again at the end only if this call returned 0, so each successful
  // disable has exactly one matching enable.
  const bool suspended = Xy_GeometryUpdateDisable(parent) == 0;
  _Replace((YObject **)&p->Object, &object->Header);
  if (p->NameField) {
    Y3dObject *named = _NamedLevel(object);
    XyTextField_SetStringUTF8(p->NameField, named->Header.Name ? named->Header.Name : "", 0);
  }
  if (p->Notes)
    XyText_SetStringUTF8(p->Notes, object->Base.Notes ? object->Base.Notes : "", 0, 1);
  _UpdateInstances(p);
  _UpdateOutputsGUI(p);
  XyToggleButton_SetState(Y3dObjectPanel_FollowSelectionToggle(p), p->FollowSelection, 0);
  XyToggleButton_SetState(Y3dObjectPanel_ApplyToAllToggle(p), p->ApplyToAll, 0);
  _Replace(&p->ContextObject, contextObject);
  p->CallerValue = callerValue;
  // A given component class limits the refresh to that component's folder. Otherwise the class
  // folders are updated too, and the own one is opened only for a different object, so refreshing
  // the same object does not reopen a folder the user closed.
  if (!cls)
    _UpdateClassFolders(p, changed);
  _UpdateComponentFolders(p, cls, classToOpen);
  if (suspended)
    Xy_GeometryUpdateEnable(parent, _REFRESH_RESUME);
}

} // namespace

Y3dObjectPanel *Y3dObjectPanel_New(XyWidget *parent, uint32_t options, Y3dObject *object,
                                   YObject *contextObject, int64_t callerValue,
                                   Y3dObjectComponentClass *classToOpen)
{
  // A panel may be made without an object, but not with a header, which reads the object's name
  // and notes.
  if (!parent || (!object && (options & Y3DOBJECTPANEL_HEADER)))
    return nullptr;
  // The slots are read before they are first set, as _Replace looks at the old value, so this
  // memory has to arrive zeroed.
  auto *p = (Y3dObjectPanel *)XyInfoPanel_New(sizeof(Y3dObjectPanel));
  if (!p)
    return nullptr;
  // Fills the slot before the class chain is walked below; while it is empty, geometries would get
  // no class folder.
  Y3dGeometry_class.PanelGUI = _GeometryGUI;
  _Replace((YObject **)&p->Object, object ? &object->Header : nullptr);
  _Replace(&p->ContextObject, contextObject);
  p->CallerValue = callerValue;
  // Set before any building, because the folder functions fetch the parent from the panel.
  Y3dObjectPanel_Parent(p) = parent;
  p->FollowSelection = p->ApplyToAll = 1;
  YInterface_Init(&p->Interface);
  const bool suspended = Xy_GeometryUpdateDisable(parent) == 0;
  if (options & Y3DOBJECTPANEL_HEADER)
    _BuildHeader(p, parent);
  _BuildInstancesRow(p, parent);
  if (options & Y3DOBJECTPANEL_TOGGLES)
    _BuildToggles(p, parent);
  // Class folders are made before the component folders, which places them above without any
  // moving.
  if (object)
    _UpdateClassFolders(p, true);
  _BuildComponentFolders(p, classToOpen);
  if (suspended)
    Xy_GeometryUpdateEnable(parent, _BUILD_RESUME);
  // Entered only when complete, so a refresh of all panels can't reach a half-built one.
  YLst_PointerAddChk((void ***)&Y3dp_ObjectPanels, &Y3dp_ObjectPanels_Count, p);
  return p;
}

// With a panel, refreshes that one, even for a different object than it showed. Without one,
// refreshes every listed panel that shows the object. Context object and caller value are
// overwritten in each case.
void Y3dObjectPanel_UpdateSubSub(Y3dObjectPanel *panel, Y3dObject *object, YObject *contextObject,
                                 int64_t callerValue, Y3dObjectComponentClass *cls,
                                 Y3dObjectComponentClass *classToOpen)
{
  if (!object)
    return;
  if (panel) {
    _Refresh(panel, object, contextObject, callerValue, cls, classToOpen);
    return;
  }
  // A refresh may free or open panels: the ones showing the object now.
  std::vector<Y3dObjectPanel *> showing;
  for (int64_t i = 0; i < Y3dp_ObjectPanels_Count; i++)
    if (Y3dp_ObjectPanels[i] && Y3dp_ObjectPanels[i]->Object == object)
      showing.push_back(Y3dp_ObjectPanels[i]);
  // The pointer is looked up in the list before use, since refreshing an earlier panel may have
  // freed this one.
  for (Y3dObjectPanel *p : showing)
    if (YLst_PointerGetIndex((void *const *)Y3dp_ObjectPanels, Y3dp_ObjectPanels_Count, p) >= 0)
      _Refresh(p, object, contextObject, callerValue, cls, classToOpen);
}

void Y3dObjectPanel_Update(Y3dObjectPanel *panel, Y3dObject *object, Y3dObjectComponentClass *cls,
                           Y3dObjectComponentClass *classToOpen)
{
  // Resets the context object to null and the caller value to -1; callers that want to keep them
  // use Y3dObjectPanel_UpdateSubSub.
  Y3dObjectPanel_UpdateSubSub(panel, object, nullptr, -1, cls, classToOpen);
}

void Y3dObjectPanel_Free(Y3dObjectPanel *panel)
{
  if (!panel)
    return;
  // Leaves the list first, so that refreshes of all panels no longer find it while it is taken
  // apart.
  YLst_PointerRemove((void ***)&Y3dp_ObjectPanels, &Y3dp_ObjectPanels_Count, panel);
  // The references are dropped before the GUIs are told to free their parts, so these get a null
  // object and find none in the panel either.
  _Replace((YObject **)&panel->Object, nullptr);
  _Replace(&panel->ContextObject, nullptr);
  for (int64_t i = 0; i < panel->Head.ClassFolders_Count; i++) {
    auto *folder = (Y3dPanelFolder *)panel->Head.ClassFolders[i];
    auto *cls = folder ? (Y3dObjectClass *)folder->Folder.Class : nullptr;
    // The GUI runs while its folder still exists; the folder is freed right after.
    if (cls && cls->PanelGUI)
      cls->PanelGUI(nullptr, panel, folder, Y3DCOMPONENT_GUI_FREE);
    Y3dPanelFolder_Free(folder);
  }
  free(panel->Head.ClassFolders);
  for (int64_t i = 0; i < panel->Head.ComponentFolders_Count; i++) {
    auto *folder = (Y3dPanelFolder *)panel->Head.ComponentFolders[i];
    auto *cls = folder ? (Y3dObjectComponentClass *)folder->Folder.Class : nullptr;
    // Called for each folder whose class has a GUI, even if the object never had that component,
    // so a GUI must cope with a free that no build preceded.
    if (Y3dComponentGUIFunc gui = cls ? Y3dPanel_ObjectComponentClass(cls).GUI : nullptr)
      gui(nullptr, nullptr, panel, folder, Y3DCOMPONENT_GUI_FREE);
    Y3dPanelFolder_Free(folder);
  }
  free(panel->Head.ComponentFolders);
  YInterface_Clear(&panel->Interface);
  free(panel);
}

int Y3dObject_Edit(Y3dObject *object, uint32_t flags)
{
  // The null panel leaves it to the hook to choose where the object is edited; the caller value is
  // 0 and no component class is singled out.
  return Y3dObject_EditFunc ? Y3dObject_EditFunc(nullptr, object, 0, nullptr, nullptr, flags) : 0;
}

int Y3dObject_IsEdited(Y3dObject *object)
{
  return Y3dObject_IsEditedFunc ? Y3dObject_IsEditedFunc(object) : 0;
}
