// The component plug-ins' frame (see ComponentFrame.h).
#include "ComponentFrame.h"

#include "ycore/List.h"
#include "ycore/Result.h"
#include "xy/App.h"
#include "xy/Color.h"
#include "xy/Deferred.h"
#include "xy/Font.h"
#include "xy/ImageDraw.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/String.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "yapp/ChangeFlags.h"
#include "yapp/LanguageTexts.h"
#include "yapp/ObjectPanel.h"
#include "yapp/PanelImages.h"
#include "yapp/Prefs.h"
#include "yapp/Schematics.h"
#include "yapp/Status.h"
#include "yapp/TransformPanel.h"
#include "yapp/WindowServices.h"

#include <stdlib.h>

#include <vector>

#include "xy/Drawer.h"
#include "xy/Scale.h"
#include "xy/Resources.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "yapp/NodePanel.h"
#include "WidgetArgs.h"

namespace {

// The code a menu or tool callback's call data points to on the right button.
constexpr int32_t _RIGHT_BUTTON = 2;
// Status-line times of the pick reports.
constexpr int32_t _REPORT_MS = 3000;

void _Release(YpImage *&image)
{
  // The variable is cleared before the reference is given up, so it never points at a deleted
  // image.
  YpImage *held = image;
  image = nullptr;
  if (held)
    _Y_Delete(&held->Header);
}

// The class icon slot holds its image with a reference of its own.
void _SetClassIcon(Y3dObjectComponentClass *cls, YpImage *image)
{
  // Setting the image already in the slot changes no count. Otherwise the new image gains its
  // reference before the old one loses the slot's.
  YObject *old = cls->ClassData;
  if (old == (image ? &image->Header : nullptr))
    return;
  if (image)
    image->Header.RefCnt++;
  cls->ClassData = image ? &image->Header : nullptr;
  if (old)
    _Y_Delete(old);
}

// Records a new widget in the plug-in's list, which Ycf_Exit walks to free them. A widget that
// can't be listed is freed at once and reported as null, so none stays behind with a callback into
// an unloaded library. A null item passes through as null.
XyDPushButton *_Keep(YcfPlugin *plugin, XyDPushButton *item)
{
  if (item && YLst_PointerAdd((void ***)&plugin->Items, &plugin->Items_Count, item) != 0) {
    XyDWidget_Free(&item->Head);
    return nullptr;
  }
  return item;
}

const char *_NameOf(const Y3dObject *object)
{
  return object && object->Header.Name ? object->Header.Name : "-";
}

} // namespace

// ---- Registration and exit ----

Y3dObjectComponentClass *Ycf_Register(YcfPlugin *plugin, YPlugin *record,
                                      const Y3dObjectComponentClass *classTemplate,
                                      const YpCImage *normal, const YpCImage *active,
                                      const YpCImage *armed)
{
  if (!plugin || !classTemplate)
    return nullptr;
  plugin->Plugin = record;
  // The registry keeps pointers into the record it is given: a copy of the
  // constant template, as each plug-in hands it over.
  Y3dObjectComponentClass description = *classTemplate;
  plugin->Class = Y3dObjectComponent_ClassRegister(&description);
  if (!plugin->Class)
    return nullptr;
  // The position in this array is the index in plugin->Icons, so the order has to match the
  // YCF_ICON_ constants used to read the images back.
  const YpCImage *icons[3] = {normal, active, armed};
  // A slot that already has an image keeps it, so registering again without Ycf_Exit makes no
  // second set.
  for (int i = 0; i < 3; i++)
    if (!plugin->Icons[i] && icons[i])
      plugin->Icons[i] = Y3dp_ImageOnPixels(icons[i]);
  // The class takes its own reference here, apart from the one plugin->Icons holds and Ycf_Exit
  // releases.
  _SetClassIcon(plugin->Class, plugin->Icons[YCF_ICON_NORMAL]);
  return plugin->Class;
}

XyDPushButton *Ycf_AddMenuEntry(YcfPlugin *plugin, const char *placement, const char *label,
                                XyCallbackProc callback)
{
  if (!plugin)
    return nullptr;
  return _Keep(plugin, XyPushButton_Add(Xy_App, placement, label, 0, nullptr, nullptr, 0, nullptr,
                                        callback, nullptr));
}

// Call it after Ycf_Register: the button gets the icons as they are at this moment, and before
// registration the slots may still be null.
XyDPushButton *Ycf_AddToolButton(YcfPlugin *plugin, const char *placement, const char *name,
                                 const char *tip, XyCallbackProc callback)
{
  if (!plugin)
    return nullptr;
  return _Keep(plugin, XyPushButton_AddImg(Xy_App, placement, name, 0, nullptr, nullptr, 0, tip,
                                           callback, nullptr, plugin->Icons[YCF_ICON_NORMAL],
                                           plugin->Icons[YCF_ICON_ACTIVE],
                                           plugin->Icons[YCF_ICON_ARMED], 2));
}

namespace {

// Closes the object dialogs whose panel holds widgets of the class's
// folder: their callbacks point into the library being unloaded, and the
// core keeps an unloaded library mapped, so a reload would otherwise run
// them on released state. Only an interactive unload needs it (the
// program's exit reloads nothing); a panel the host does not keep in a
// dialog is left alone.
void _CloseDialogsWithFolderOf(Y3dObjectComponentClass *cls)
{
  // Works on a copy of the panel list, because freeing a dialog releases its panel and so changes
  // the global list during the walk.
  std::vector<Y3dObjectPanel *> panels(Y3dp_ObjectPanels,
                                       Y3dp_ObjectPanels + Y3dp_ObjectPanels_Count);
  for (Y3dObjectPanel *panel : panels) {
    XyFolder *folder = XyInfoPanel_GetFolderByClass(&panel->Head, (YClass *)cls);
    // Skips panels without a filled folder of this class, and those that are not the panel the
    // edit host shows for their object; Ycf_FolderRecord is what sets GUIData.
    if (!folder || !folder->GUIData || !panel->Object ||
        Y3dObjectEditHost_Panel(panel->Object) != panel)
      continue;
    // The dialog's destruction releases the panel with it.
    if (XyWidget *dialog = Y3dObjectEditHost_Dialog(panel->Object))
      XyWidget_Free(dialog);
  }
}

} // namespace

// Undoes the registration: first the widgets whose callbacks lead into the library, then the
// class, then the icons. The pointers are cleared on the way, so a repeated call finds nothing
// left to free and Ycf_Register can start again.
int Ycf_Exit(YcfPlugin *plugin, int exiting, int refuseWhileLive)
{
  if (!plugin)
    return 0;
  // At program exit the widgets are left alone unless the toolkit is asked to free its GUI; an
  // interactive unload always frees them.
  if (!exiting || Xy_GUIFreeOnExit) {
    for (int64_t i = 0; i < plugin->Items_Count; i++)
      XyDWidget_Free(&plugin->Items[i]->Head);
    free(plugin->Items);
    plugin->Items = nullptr;
    plugin->Items_Count = 0;
  }
  if (plugin->Class) {
    if (exiting && refuseWhileLive && Ycf_LiveComponents(plugin) > 0)
      return YRES_BUSY;
    // Has to come before the deactivation, since the folders are looked up by the class.
    if (!exiting)
      _CloseDialogsWithFolderOf(plugin->Class);
    Y3dObjectComponent_ClassDeactivate(plugin->Class);
    plugin->Class = nullptr;
  }
  for (YpImage *&image : plugin->Icons)
    _Release(image);
  return 0;
}

int64_t Ycf_LiveComponents(const YcfPlugin *plugin)
{
  return plugin && plugin->Class ? plugin->Class->Objects_Count : 0;
}

// Reads the button code as the first int32 of the call data; null call data counts as not the
// right button.
int Ycf_RightButton(const void *callData)
{
  return callData && *(const int32_t *)callData == _RIGHT_BUTTON;
}

// ---- Update1 ----

int Ycf_Mode(const void *reserved) { return reserved == (const void *)1 ? 1 : 0; }

// Decides whether an update has to build, and into what. It returns 1 with build filled in, or 0
// with build empty when there is nothing to do. A given object is rebuilt in place; without one,
// newObject makes it. After a 1 the caller ends with Ycf_BuildDone or Ycf_BuildFailed.
int Ycf_BuildBegin(YcfBuild *build, Y3dObjectComponentClass *cls, const YClass *kind,
                   Y3dObject *object, Y3dObjectComponent *component, const void *mode,
                   YcfNewObjectFunc newObject)
{
  if (!build)
    return 0;
  *build = {};
  if (!cls || Ycf_Mode(mode) == 1)
    return 0;
  if (object) {
    // A null kind admits objects of every class.
    if (kind && !_Y_IsSubClass(object->Header.Class, kind))
      return 0;
    Y3dObjectComponent *own = Y3dObjectComponent_ByClass(object, cls, 0);
    // Ycf_ParameterChanged raises UpdateCount and Ycf_InputChanged raises Reserved. With both at
    // zero nothing has changed since the last Ycf_BuildDone, and the geometry is kept as it is.
    if (!own || (own->UpdateCount == 0 && own->Reserved == 0))
      return 0;
    *build = {object, own, 0};
    return 1;
  }
  if (!newObject)
    return 0;
  Y3dObject *made = newObject(component);
  if (!made)
    return 0;
  Y3dObjectComponent *own = Y3dObjectComponent_Add(made, cls);
  if (!own) {
    _Y_Delete(&made->Header);
    return 0;
  }
  // A source component of the same class hands its settings to the new one; with another class, or
  // none, the new component keeps the values it was created with.
  if (component && component->Header.Class == (YClass *)(void *)cls && cls->Copy)
    cls->Copy(nullptr, component, made, own);
  *build = {made, own, 1};
  return 1;
}

// Makes an empty mesh with one polygon group, ready to be passed as newObject to Ycf_BuildBegin;
// the component is not needed for that. If the group can't be added the mesh is deleted, so the
// caller gets a complete mesh or null.
Y3dObject *Ycf_NewMesh(const Y3dObjectComponent *)
{
  auto *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  if (!mesh)
    return nullptr;
  if (!Y3dMesh_PolyGroupAdd(mesh)) {
    _Y_Delete(&mesh->VertexGeometry.Geometry.Object.Header);
    return nullptr;
  }
  return &mesh->VertexGeometry.Geometry.Object;
}

Y3dObject *Ycf_BuildDone(YcfBuild *build)
{
  if (!build || !build->Component)
    return nullptr;
  // Clearing both counters marks the geometry as up to date: the next Ycf_BuildBegin on this
  // object returns 0 until a parameter or input changes.
  build->Component->UpdateCount = 0;
  build->Component->Reserved = 0;
  return build->Object;
}

Y3dObject *Ycf_BuildFailed(YcfBuild *build)
{
  // Only an object that Ycf_BuildBegin made is deleted. An existing one belongs to its owner, and
  // its counters stay raised, so the next update tries again.
  if (build && build->Created && build->Object)
    _Y_Delete(&build->Object->Header);
  // Emptied so that a second call can't delete the same object twice.
  if (build)
    *build = {};
  return nullptr;
}

// ---- Rebuilds from callbacks ----

uint32_t Ycf_Rebuild(Y3dObject *object, Y3dObjectComponent *component, uint32_t callFlags)
{
  if (!object || !component)
    return 0;
  // The flags start from what the object's class asks for; the update gets their address and may
  // change them before they are returned.
  uint32_t flags = Y3dObject_GetChangeFlagsByClass(object);
  Y3dObject_CustomUpdate(object, component, callFlags, &flags);
  return flags;
}

// Finds the plug-in's component on the object a dialog shows. The object is stored even when the
// result is null, so callers have to test the component and not just the object.
Y3dObjectComponent *Ycf_DialogComponent(const YcfPlugin *plugin, void *dialog,
                                        Y3dObject **object)
{
  Y3dObject *shown = dialog ? ((Y3dObjectPanel *)dialog)->Object : nullptr;
  if (object)
    *object = shown;
  return shown && plugin && plugin->Class ? Y3dObjectComponent_ByClass(shown, plugin->Class, 0)
                                          : nullptr;
}

uint32_t Ycf_ParameterChanged(Y3dObject *object, Y3dObjectComponent *component)
{
  if (!object || !component)
    return 0;
  // Raised before the rebuild, because Ycf_BuildBegin skips a component whose counters are both
  // zero.
  component->UpdateCount++;
  const uint32_t flags = Ycf_Rebuild(object, component, 15);
  // The open dialogs of the object show the rebuilt geometry (its box).
  Y3dObjectPanel_Update(nullptr, object, nullptr, nullptr);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags);
  return flags;
}

// Handles a change of an input on a port set up by Ycf_PortInit. Unlike Ycf_ParameterChanged it
// redraws nothing and updates no dialog; it returns the change flags to the caller.
uint32_t Ycf_InputChanged(YInterface *port, Y3dInputs *inputs, YcfInputFilterFunc filter)
{
  if (!port || !port->Owner || !port->Component)
    return 0;
  auto *component = (Y3dObjectComponent *)port->Component;
  auto *object = (Y3dObject *)port->Owner;
  uint32_t flags = Y3dObject_GetChangeFlagsByClass(object);
  // Counted before the early returns below, so a change that is not built now is still pending at
  // the next update.
  component->Reserved++;
  if (object->Models_Count == 0)
    return flags;
  // The filter can veto the rebuild and, through the pointer, still change the flags that are
  // returned.
  if (filter && !filter(port, inputs, component, &flags))
    return flags;
  // The two call flags differ in one bit: 15 is binary 1111 and 13 is 1101, so bit 2 is passed
  // only when the inputs have Reserved set.
  Y3dObject_CustomUpdate(object, component, inputs && inputs->Reserved ? 15 : 13, &flags);
  return flags;
}

// ---- Inputs ----

void Ycf_PortInit(YInterface *port, Y3dObject *object, Y3dObjectComponent *component,
                  YInterfaceChangedFunc callback)
{
  if (!port)
    return;
  YInterface_Init(port);
  // Ycf_InputChanged reads the owner and component back from the port and ignores a port that
  // lacks either.
  port->Owner = object ? &object->Header : nullptr;
  port->Component = component;
  port->InputChanged = callback;
}

// Links a slot to another input, or unlinks it when input is null. The slot holds one reference to
// its object, and the port is listed among that object's outputs; both change together here, so
// assigning the slot directly would leave them out of step.
void Ycf_InputSet(Y3dObject **slot, YInterface *port, Y3dObject *input)
{
  if (!slot || *slot == input)
    return;
  Y3dObject *old = *slot;
  if (input) {
    input->Header.RefCnt++;
    if (port)
      Y3dBaseObject_AddOutput((Y3dBaseObject *)input, port);
  }
  *slot = input;
  // The old input goes last: the slot already shows the new one, and the port leaves the old
  // object's outputs while the slot's reference still keeps that object alive.
  if (old) {
    if (port)
      Y3dBaseObject_RemoveOutput((Y3dBaseObject *)old, port);
    _Y_Delete(&old->Header);
  }
}

// ---- Generators ----

uint8_t Ycf_UniqueNames(void) { return (Y3dp_Prefs.Duplicate_Flags & 2) ? 1 : 0; }

// Puts a generated model into the scene and brings selection, dialog and windows up to date. The
// node is added first, as the model lists, the schematics layout and the selection all work on the
// scene that holds it. A null object is allowed and skips the steps that need one.
void Ycf_PlaceGenerated(YcfPlugin *plugin, Y3dModel *model, Y3dObject *object, int select,
                        const void *callData, uint32_t redrawFlags)
{
  if (!model)
    return;
  Y3dScene *scene = Y3d_Scene;
  // The class is checked before the cast, since only geometry has an AutoLOD field.
  if (object && _Y_IsSubClass(object->Header.Class, &Y3dGeometry_class.Core))
    ((Y3dGeometry *)object)->AutoLOD = 0;
  Y3dScene_NodeHrcAdd(scene, &model->Node, 8);
  Y3dScene_ObjectsUpdateModelList(scene);
  Y3dScene_LayoutOnSchematics(scene, 1);
  // Both the caller and the user's preference have to ask for the selection.
  if (select && Y3dp_Prefs.SelectCreatedObjects) {
    Y3dSel_NodeSelectTree(scene, &model->Node, 1, 1);
    Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 3);
  }
  // A click with the right button also opens the object's editor, at this plug-in's class when a
  // plug-in is given.
  if (object && Ycf_RightButton(callData) && Y3dObject_EditFunc)
    Y3dObject_EditFunc(nullptr, object, 0, nullptr, plugin ? plugin->Class : nullptr, 0);
  Y3dWindows_RedrawByChangeFlags(
      scene, (object ? Y3dObject_GetChangeFlagsByClass(object) : 0) | redrawFlags);
}

// Creates an object with the plug-in's component and places it selected. The object is returned
// without a reference added for the caller.
Y3dObject *Ycf_CreateGenerated(YcfPlugin *plugin, const void *callData)
{
  if (!plugin || !plugin->Class)
    return nullptr;
  Y3dObject *object = nullptr;
  Y3dModel *model =
      Y3dModel_CustomObjectNew(Y3d_Scene, plugin->Class, &object, Ycf_UniqueNames());
  if (!model)
    return nullptr;
  Ycf_PlaceGenerated(plugin, model, object, 1, callData, 0x2000200);
  return object;
}

// ---- Picks of inputs ----

XyString *Ycf_PickPrompt(const char *tool, const char *instruction)
{
  // Each key name switches to the fixed-width font and the pointer-mode colour, and the text after
  // it switches back. Colours are cast to int because they travel as variable arguments.
  const int fg = (int)Xy_ForegroundRGBA8pColor, key = (int)Y3dp_Prefs.PointerModeRGBA8pColor;
  return XyString_NewVa(0, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_TEXT, tool ? tool : "",
                        XYSTRING_TEXT, "   ", XYSTRING_FONT, XyFontFIXEDWIDTH, XYSTRING_RGBA, key,
                        XYSTRING_TEXT, "LMB", XYSTRING_FONT, XyFontDEFAULT, XYSTRING_RGBA, fg,
                        XYSTRING_TEXT, instruction ? instruction : "", XYSTRING_FONT,
                        XyFontFIXEDWIDTH, XYSTRING_RGBA, key, XYSTRING_TEXT, "RMB/Esc",
                        XYSTRING_FONT, XyFontDEFAULT, XYSTRING_RGBA, fg, XYSTRING_TEXT,
                        Y3dLng_end_mode, XYSTRING_END);
}

// Starts a pick for one input of the component. Returns 0 when the pick is running, else an error
// with no pick state left in the plug-in.
int Ycf_PickRequest(YcfPlugin *plugin, Y3dObjectComponent *component, void *dialog,
                    const char *tool, const char *instruction, uint32_t mask,
                    Y3dpPickCallback callback)
{
  if (!plugin || !component)
    return YRES_NO_DATA;
  // Stored before the request, because the plug-in is passed along with the callback and
  // Ycf_PickInput reads the component and mask from it.
  plugin->PickComponent = component;
  plugin->PickDialog = dialog;
  plugin->PickMask = mask;
  const int result = Y3dp_PickRequest(Ycf_PickPrompt(tool, instruction), mask, callback, plugin,
                                      nullptr, 0);
  if (result != 0)
    plugin->PickComponent = nullptr, plugin->PickDialog = nullptr, plugin->PickMask = 0;
  return result;
}

// Ends the pick mode and forgets what it was for. With a null plug-in the mode still ends.
void Ycf_PickFinish(YcfPlugin *plugin)
{
  Y3dp_PickEnd();
  if (plugin)
    plugin->PickComponent = nullptr, plugin->PickDialog = nullptr, plugin->PickMask = 0;
}

// Handles one event of a running pick. Only a cancelled or a taken pick ends the mode; after
// ignored, not found or refused it goes on, so the user can click another item.
int Ycf_PickInput(YcfPlugin *plugin, Y3dpPickEvent *event, int64_t count, Y3dItem *items,
                  Y3dObject **slot, YInterface *port, YcfFindInputFunc find,
                  YcfCheckInputFunc check)
{
  if (!plugin || !event || event->Reason == Y3DPPICK_ABORTED || event->Button == 3) {
    Ycf_PickFinish(plugin);
    return YCF_PICK_CANCELLED;
  }
  Y3dObjectComponent *component = plugin->PickComponent;
  if (event->Button != 1 || !component || !find || !slot)
    return YCF_PICK_IGNORED;
  // The nearest item of an admitted kind.
  Y3dItem *item = nullptr;
  // Stops at the first item whose type shares a bit with the mask. With mask 6 and item types 1, 4
  // and 2, the first gives 1 & 6 = 0 and the second 4 & 6 = 4, so the second is taken.
  for (int64_t i = 0; items && i < count && !item; i++)
    if (items[i].type & plugin->PickMask)
      item = &items[i];
  if (!item)
    return YCF_PICK_IGNORED;
  // The new input is looked for and checked before the old one is let go:
  // a click on an item without a usable input keeps the link as it was.
  Y3dObject *input = find(component, item);
  if (!input)
    return YCF_PICK_NOT_FOUND;
  // The object being edited is the port's owner. Without a port the check gets a null object, and
  // the new input is linked without a rebuild.
  Y3dObject *object = port && port->Owner ? (Y3dObject *)port->Owner : nullptr;
  if (check && !check(component, object, input))
    return YCF_PICK_REFUSED;
  Ycf_InputSet(slot, port, input);
  Y3dScene *scene = Y3d_Scene;
  Y3dSel_ObjectSelect(scene, input, 0, 0);
  const int key = (int)Y3dp_Prefs.PointerModeRGBA8pColor;
  Y3dp_PrintCompoundMessageVa(0, _REPORT_MS, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_TEXT,
                              "Picked ", XYSTRING_TEXT, "<", XYSTRING_RGBA, key, XYSTRING_TEXT,
                              _NameOf(input), XYSTRING_RGBA, (int)Xy_ForegroundRGBA8pColor,
                              XYSTRING_TEXT, ">", XYSTRING_END);
  const uint32_t flags = object ? Ycf_Rebuild(object, component, 15) : 0;
  Y3dObjectPanel_Update(nullptr, object, nullptr, nullptr);
  Ycf_PickFinish(plugin);
  // Bit 2 is added whatever the flags say, so there is a redraw request even when no object was
  // rebuilt and the flags are 0.
  Y3dWindows_RedrawByChangeFlags(scene, flags | 2);
  return YCF_PICK_TAKEN;
}

// ---- The dialog folder ----

void *Ycf_FolderRecord(void *folder, size_t size, int *fresh)
{
  // Cleared first, so it ends up 1 only when this call made the record; callers can use it to
  // build the folder's widgets just once.
  if (fresh)
    *fresh = 0;
  if (!folder)
    return nullptr;
  XyFolder &f = ((Y3dPanelFolder *)folder)->Folder;
  if (f.GUIData)
    return f.GUIData;
  // The record starts zeroed. Its size is fixed by the first call, as later calls return the same
  // block whatever size they pass, so one folder has to keep to one record type.
  if (!(f.GUIData = calloc(1, size)))
    return nullptr;
  if (fresh)
    *fresh = 1;
  return f.GUIData;
}

XyWidget *Ycf_FolderParent(void *folder)
{
  return folder ? ((Y3dPanelFolder *)folder)->Folder.Drawer.WorkWidget : nullptr;
}

// Returns the record that Ycf_FolderRecord stored in this plug-in's folder of the dialog. It
// creates nothing: null means no folder of the class or one not filled yet.
void *Ycf_DialogRecord(const YcfPlugin *plugin, void *dialog)
{
  if (!plugin || !plugin->Class || !dialog)
    return nullptr;
  XyFolder *folder = XyInfoPanel_GetFolderByClass(&((Y3dObjectPanel *)dialog)->Head,
                                                  (YClass *)(void *)plugin->Class);
  return folder ? folder->GUIData : nullptr;
}

void Ycf_FolderSpacing(XyWidget *parent)
{
  Xy_SetValuesVa(parent, XyN(SpacingLeft), (uint64_t)XyDrawer_LeftIndent, XyN(SpacingRight), 4,
                 XyN(SpacingBottom), 4, nullptr);
}

void Ycf_ScaleColumn(XyWidget **scales, uint32_t count)
{
  XyWidgets_IndentFromLeft(scales, count, 4);
  XyTraversal_SetRing(scales, count);
}

XyWidget *Ycf_Toggle(XyWidget *parent, const char *label, XyCallbackProc callback, void *dialog)
{
  return _NewToggle(parent, label,
                    {{XyN(BackgroundColor), _W(&Xy_BackgroundRGBAiColor)},
                     {XyN(ForegroundColor), _W(&Xy_ForegroundRGBAiColor)},
                     {XyN(SelectColor), _W(&Xy_HighlightRGBAiColor)},
                     {XyN(ShadowThickness), 0},
                     {XyN(HighlightThickness), 0},
                     {XyN(FontList), _W(Xy_LabelFontList)}},
                    callback, dialog);
}

// Makes a float scale that starts at its minimum, so the caller has to set the real value
// afterwards. The slider can cover a smaller range than the scale: minimum 0, maximum 1000 and a
// slider from 0 to 10 fill the array with 0, 0, 1000, 0, 10, 0.
XyWidget *Ycf_ScaleF32(XyWidget *parent, const char *label, float minimum, float maximum,
                       float sliderMinimum, float sliderMaximum, int32_t digits,
                       int32_t decimals, float increment, XyCallbackProc callback, void *dialog)
{
  // Value, range, slider range and reset value; the increment is no part
  // of them.
  XyScaleValue ranges[6] = {};
  const float values[6] = {minimum, minimum, maximum, sliderMinimum, sliderMaximum, 0.0f};
  for (int i = 0; i < 6; i++)
    ranges[i].F32 = values[i];
  XyArg args[] = {{XyN(ValueAndRanges), _W(ranges)},
                  {XyN(TextFieldDigits), (uint64_t)digits},
                  {XyN(DecimalPoints), (uint64_t)decimals},
                  {XyN(FontList), _W(Xy_LabelFontList)}};
  XyWidget *scale =
      parent ? XyScale_ManagedNew_f32(parent, label, args, sizeof args / sizeof args[0]) : nullptr;
  if (scale)
    XyScale_SetIncrement_f32(scale, increment);
  // Added last, after the range and increment are set, so the setup above can't run the caller's
  // callback.
  if (scale && callback)
    XyAddCallback(scale, XyN(ValueChangedCallback), callback, dialog);
  return scale;
}

XyWidget *Ycf_ScaleI32(XyWidget *parent, const char *label, int32_t minimum, int32_t maximum,
                       int32_t digits, int32_t increment, XyCallbackProc callback, void *dialog)
{
  XyScaleValue ranges[6] = {};
  // The slider covers the whole range here: minimum 1 and maximum 64 give 1, 1, 64, 1, 64, 0.
  const int32_t values[6] = {minimum, minimum, maximum, minimum, maximum, 0};
  for (int i = 0; i < 6; i++)
    ranges[i].I32 = values[i];
  XyWidget *scale = _NewWidget(label, XyScaleWidget_class, parent,
                               {{XyN(ValueType), YRESTYPE_INT32},
                                {XyN(ValueAndRanges), _W(ranges)},
                                {XyN(Increment), (uint64_t)(uint32_t)increment},
                                {XyN(TextFieldDigits), (uint64_t)digits},
                                {XyN(FontList), _W(Xy_LabelFontList)}});
  if (scale && callback)
    XyAddCallback(scale, XyN(ValueChangedCallback), callback, dialog);
  return scale;
}

int Ycf_ToggleState(const void *callData) { return _StateOf((void *)callData); }

XyWidget *Ycf_Row(XyWidget *parent, const char *name, int32_t spacing)
{
  return _NewWidget(name, XyMatrixWidget_class, parent,
                    {{XyN(BackgroundColor), _W(&Xy_BackgroundRGBAiColor)},
                     {XyN(Orientation), 1},
                     {XyN(SpacingX), (uint64_t)spacing},
                     {XyN(ResizableX), 0},
                     {XyN(AlignmentX), 0}});
}

XyWidget *Ycf_ThemeButton(XyWidget *parent, const char *name, int picture, const char *tip,
                          XyCallbackProc callback, void *dialog)
{
  // Gives null without a theme or for a negative index. There is no upper check, so picture and
  // picture + 1 both have to be valid indices of the theme's images.
  auto image = [](int i) { return _Xy_Theme && i >= 0 ? _Xy_Theme->Images[i] : nullptr; };
  std::vector<XyArg> args = {{XyN(ShadowThickness), 0},
                             {XyN(ResizableX), 0},
                             {XyN(TipString8), _W(tip)}};
  // Without a picture none of the image arguments are passed, and the button is made from its name
  // alone.
  if (image(picture)) {
    args.push_back({XyN(LabelType), 1});
    args.push_back({XyN(LabelImage), _W(image(picture))});
    // The active image is the one stored right after the normal image in the theme; the armed
    // state shows the normal one again.
    args.push_back({XyN(ActiveImage), _W(image(picture + 1))});
    args.push_back({XyN(ArmImage), _W(image(picture))});
    args.push_back({XyN(ImageSizeYPtr), _W(&Xy_IconSize)});
  }
  XyWidget *button = _NewWidget(name, XyPushButton_class, parent, std::move(args));
  if (button && callback)
    XyAddCallback(button, XyN(ActivateCallback), callback, dialog);
  return button;
}

// ---- Polygons of generated meshes ----

int Ycf_SetPolygon(Y3dPolygon *p, int32_t nodeSize, int32_t uvOffset, const YcfCorner *c,
                   int count)
{
  // Only triangles and quads are made; another count returns 0 with the polygon untouched.
  if (!p || !c || (count != 3 && count != 4))
    return 0;
  const int made =
      count == 3
          ? Y3dPolygon_SetAsTriangle(p, nodeSize, c[0].Vertex, c[1].Vertex, c[2].Vertex)
          : Y3dPolygon_SetVa(p, nodeSize, 4, c[0].Vertex, c[1].Vertex, c[2].Vertex, c[3].Vertex);
  if (!made)
    return 0;
  // Read only after the polygon has been set with its corners, as the nodes written below are the
  // ones it has now.
  char *node = (char *)p->VertexNodes;
  // A negative uvOffset means nodes without texture coordinates, and the loop doesn't run. Offsets
  // count in bytes: with nodeSize 24 and uvOffset 8, corner 2 has its U at byte 2 * 24 + 8 = 56
  // and its V at 60.
  for (int i = 0; uvOffset >= 0 && i < count; i++, node += nodeSize) {
    float *uv = (float *)(node + uvOffset);
    uv[0] = c[i].U;
    uv[1] = c[i].V;
  }
  return 1;
}
