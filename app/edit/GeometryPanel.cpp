// The "Geometry" folder of the object dialog: whether the current level of
// detail casts and receives shadows, the levels of detail (adding a copy or
// the selected geometry, deleting one, choosing the level and its distance,
// separating a level onto a Model of its own) and the bounding box. Every
// edit takes effect at once, without undo.
#include "yapp/ObjectPanel.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "ycore/ObjectList.h"
#include "xy/Color.h"
#include "xy/Drawer.h"
#include "xy/Font.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/Scale.h"
#include "xy/Shell.h"
#include "xy/String.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "y3d/Change.h"
#include "y3d/Geometry.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "yapp/ChangeFlags.h"
#include "yapp/Menus.h"
#include "yapp/Prefs.h"
#include "yapp/SceneFiles.h"
#include "yapp/Schematics.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "../shell/WidgetArgs.h"

namespace {

// These two values are the message kinds passed to Y3dp_PrintMessage: _INFORMATION for a finished
// edit, _WARNING for a refused one.
constexpr int _INFORMATION = 8, _WARNING = 2;
constexpr int32_t _MESSAGE_MS = 5000;
constexpr int32_t _HORIZONTAL = 1, _VERTICAL = 2, _SHADOW_NONE = 240, _LABEL_IMAGE_TEXT = 4;
constexpr uint32_t _DISPLAY_ALL = 0x47FFFFFF, _DISPLAY_CALLS = 15;
// Change flag for edits that touch nothing but shadows; _DCB_Geometry redraws with it instead of
// the geometry's own flags.
constexpr uint32_t _SHADOWS = 0x8000;
constexpr uint16_t _COPY_FLAGS = Y3DCOPY_UNIQUE_NAME | Y3DCOPY_COMPONENTS;

// Which button of the level-of-detail row was pressed.
enum _LODButton { _ADD, _DEL, _ADD_SEL, _SEPARATE };

// Accepts null, so callers can test the result of a lookup or a copy directly before they cast it.
bool _IsGeometry(const Y3dObject *object)
{
  return object && _Y_IsSubClass(object->Header.Class, &Y3dGeometry_class.Core);
}

// The geometry the dialog shows, or null when it shows something else.
Y3dGeometry *_GeometryOf(void *panel)
{
  // The object is read from the panel on each call, so a callback acts on what the dialog shows at
  // that moment, not on the geometry it was built for.
  Y3dObject *object = panel ? ((Y3dObjectPanel *)panel)->Object : nullptr;
  return _IsGeometry(object) ? (Y3dGeometry *)object : nullptr;
}

Y3dGeometryGUI *_GUIOf(void *panel)
{
  // Finds the record that _GeometryGUI stored in the folder. It is null until the folder has been
  // built, so callers have to test it.
  XyFolder *folder =
      XyInfoPanel_GetFolderByClass((XyInfoPanel *)panel, &Y3dGeometry_class.Core);
  return folder ? (Y3dGeometryGUI *)folder->GUIData : nullptr;
}

// Level 0 is the geometry itself, level k entry k - 1 of its list.
Y3dGeometry *_CurrentLevel(Y3dGeometry *g)
{
  // With two levels, index 1 gives LODs[0] and index 2 gives LODs[1]. Index 0, an index past the
  // end or a missing list gives the geometry itself, so an outdated index never reads outside the
  // list.
  if (g->LODIndex >= 1 && g->LODs && g->LODIndex <= g->LODs_Count)
    return g->LODs[g->LODIndex - 1];
  return g;
}

const char *_NameOf(const void *object)
{
  // A missing object or name becomes an empty string, which can go straight into a %s format.
  const char *name = object ? ((const YObject *)object)->Name : nullptr;
  return name ? name : "";
}

uint32_t _Flags(Y3dGeometry *g) { return Y3dObject_GetChangeFlagsByClass(&g->Object); }

void _Redraw(uint32_t flags) { Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags); }

// Tells the object-edit host that the current level changed.
void _LevelChanged(Y3dGeometry *g)
{
  // The host hook is optional. It receives LODIndex as it stands, so callers must store the new
  // index before they call this.
  if (Y3dObject_EditFunc)
    Y3dObject_EditFunc(nullptr, &g->Object, g->LODIndex, nullptr, nullptr, 0);
}

// ---- Widgets ----

using _Args = std::vector<XyArg>;

// Makes a toggle in the dialog's flat style. Entries in more are appended after the shared
// arguments. The state is given at creation, before the callback is attached, so building the
// dialog doesn't run the edit callbacks.
XyWidget *_Toggle(XyWidget *parent, const char *label, uint8_t set, XyCallbackProc callback,
                  void *panel, _Args more = {})
{
  _Args args = {{XyN(Set), set},
                {XyN(ShadowThickness), 0},
                {XyN(HighlightThickness), 0},
                {XyN(FontList), _W(Xy_LabelFontList)}};
  args.insert(args.end(), more.begin(), more.end());
  XyWidget *toggle = _NewWidget(label, XyToggleButton_class, parent, args);
  if (toggle)
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, panel);
  return toggle;
}

// Declared ahead because _Build needs it, while its body needs _DCB_GeometryLOD, which is defined
// after the edit functions.
XyWidget *_Button(XyWidget *parent, const char *label, const char *tip, _LODButton which,
                  void *panel);

void _DCB_Geometry(XyWidget *widget, void *panel, void *callData);
void _DCB_GeometryLODActive(XyWidget *widget, void *panel, void *callData);
void _DCB_GeometryLODStep(XyWidget *widget, void *panel, void *callData);
void _DCB_GeometryLODReference(XyWidget *widget, void *panel, void *callData);

// The box of the geometry as the node dialog writes a Model's: the three
// sizes in the axis colours; the label keeps its text when there is none.
void _ShowBoundingBox(Y3dGeometry *g, XyWidget *label)
{
  // The box is written into the geometry's own BBox field, which the text below is then made from.
  if (!label || !Y3dGeometry_GetBoundingBox(g, Y3DBBOX_ALL, &g->BBox))
    return;
  // The string belongs to this function: it is made here, handed to the label and released before
  // returning.
  if (XyString *text = Y3dPanel_BBoxString(&g->BBox)) {
    XyArg args[] = {{XyN(LabelString), _W(text)}};
    Xy_SetValues(label, args, 1);
    XyString_Free(text);
  }
}

// Makes the folder's widgets once; later visits go through _Refresh. Each widget a callback or a
// refresh needs is stored in gui, and the panel is the client data of each callback, from which
// the geometry and gui are found again.
void _Build(Y3dGeometry *g, Y3dObjectPanel *panel, Y3dPanelFolder *folder, Y3dGeometryGUI *gui)
{
  XyWidget *content = folder->Folder.Drawer.WorkWidget;
  // Two sources feed the widgets: the shadow toggles and the distance show the current level,
  // while the level index, the level count and the Active toggle belong to the main geometry g.
  Y3dGeometry *level = _CurrentLevel(g);

  XyWidget *row = _NewWidget("MatrixW", XyMatrixWidget_class, content,
                             {{XyN(SpacingLeft), (uint64_t)XyDrawer_LeftIndent},
                              {XyN(SpacingRight), 4},
                              {XyN(Orientation), _HORIZONTAL},
                              {XyN(MarginSizeX), 2},
                              {XyN(MarginSizeY), 2},
                              {XyN(SpacingX), 8},
                              {XyN(ResizableX), 0},
                              {XyN(ResizableY), 0}});
  gui->CastsShadows = _Toggle(row, "Casts shadows", level->CastsShadows, _DCB_Geometry, panel);
  gui->ReceivesShadows =
      _Toggle(row, "Receives shadows", level->ReceivesShadows, _DCB_Geometry, panel);

  XyWidget *top = _NewWidget("LODTopMatrixW", XyMatrixWidget_class, content,
                             {{XyN(SpacingLeft), (uint64_t)XyDrawer_LeftIndent},
                              {XyN(SpacingRight), 4},
                              {XyN(MarginSizeY), 4},
                              {XyN(SpacingX), 10},
                              {XyN(SpacingY), 2},
                              {XyN(ShadowThickness), 1},
                              {XyN(ShadowType), _SHADOW_NONE},
                              {XyN(Orientation), _VERTICAL},
                              {XyN(AdjustEntrySizesX), 1}});
  // The typed null pointer ends the variable argument list. The returned widget is the parent for
  // the drawer's content, which is then registered as its WorkWidget below.
  XyWidget *drawerParent =
      XyDrawer_NewVa(top, &gui->LODDrawer, "Levels Of Detail (LOD)", 0, 0, (const char *)nullptr);
  XyWidget *lod = _NewWidget("LODMatrixW", XyMatrixWidget_class, drawerParent,
                             {{XyN(SpacingTop), 2},
                              {XyN(Orientation), _VERTICAL},
                              {XyN(SpacingY), 6},
                              {XyN(SpacingLeft), (uint64_t)XyDrawer_LeftIndent}},
                             false);
  gui->LODDrawer.WorkWidget = lod;

  XyWidget *buttons = _NewWidget("LODButtonsMatrixW", XyMatrixWidget_class, lod,
                                 {{XyN(Orientation), _HORIZONTAL}, {XyN(SpacingX), 4}});
  gui->Add = _Button(buttons, "Add", "Add a clone of the current LOD after the current one.",
                     _ADD, panel);
  gui->Del = _Button(buttons, "Del", "Delete this LOD.", _DEL, panel);
  gui->AddSel = _Button(buttons, "Add sel", "Add the selected Geometry as a new LOD.", _ADD_SEL,
                        panel);
  gui->Separate = _Button(buttons, "Separate", "Create a new Model and add this LOD Geometry to it",
                          _SEPARATE, panel);
  // Level 0 is the geometry itself, which _Del refuses to delete, so the button is greyed out
  // there. _Refresh and _DCB_GeometryLODStep apply the same rule.
  XyWidget_SetSensitive(gui->Del, g->LODIndex > 0);
  gui->LODActive = _Toggle(
      buttons, "Active", g->AutoLOD, _DCB_GeometryLODActive, panel,
      {{XyN(MarginRight), 4},
       {XyN(TipString8),
        _W("If enabled, the level of detail will be automatically chosen when rendering this "
           "Object.\nOtherwise the LOD selected below will be used at all times.")}});

  XyWidget *fields = _NewWidget("LODFieldsMatrixW", XyMatrixWidget_class, lod,
                                {{XyN(Orientation), _VERTICAL}, {XyN(SpacingY), 6}});
  // The value comes first, followed by two pairs of lower and upper bounds. With two levels and
  // the first of them current, the array starts 1, 0, 2, 0, 2. The upper bound is the count and
  // not the count minus one, because level 0 is not in the list.
  XyScaleValue levelRanges[6] = {};
  const int32_t levels[6] = {g->LODIndex, 0, (int32_t)g->LODs_Count, 0, (int32_t)g->LODs_Count,
                             0};
  // The integers go in through the I32 member to agree with the YRESTYPE_INT32 value type given
  // below; the distance array uses F32 instead.
  for (int i = 0; i < 6; i++)
    levelRanges[i].I32 = levels[i];
  _Args levelArgs = {{XyN(ValueType), YRESTYPE_INT32},
                     {XyN(ValueAndRanges), _W(levelRanges)},
                     {XyN(SpacingLeft), 2},
                     {XyN(TextFieldDigits), 4},
                     {XyN(FontList), _W(Xy_LabelFontList)}};
  gui->Level = _NewWidget("Level", XyScaleWidget_class, fields, levelArgs);
  if (gui->Level)
    XyAddCallback(gui->Level, XyN(ValueChangedCallback), _DCB_GeometryLODStep, panel);
  XyScaleValue distanceRanges[6] = {};
  // Only the value first shown is cut to a whole number: a reference of 12.75 appears as 12. The
  // level keeps 12.75 until the field's callback stores something else.
  const float distances[6] = {truncf(level->LODReference), 0, 1.0e9f, 0, 1.0e6f, 0};
  for (int i = 0; i < 6; i++)
    distanceRanges[i].F32 = distances[i];
  _Args distanceArgs = {{XyN(ValueAndRanges), _W(distanceRanges)},
                        {XyN(TextFieldDigits), 7},
                        {XyN(DecimalPoints), 4},
                        {XyN(CreateScale), 0},
                        {XyN(FontList), _W(Xy_LabelFontList)}};
  gui->Distance = XyScale_ManagedNew_f32(fields, "Distance", distanceArgs.data(),
                                         (uint32_t)distanceArgs.size());
  if (gui->Distance)
    XyAddCallback(gui->Distance, XyN(ValueChangedCallback), _DCB_GeometryLODReference, panel);
  // The ring links the two fields for keyboard traversal. It is set only when both widgets exist,
  // so it never holds a null.
  XyWidget *ring[] = {gui->Level, gui->Distance};
  if (gui->Level && gui->Distance)
    XyTraversal_SetRing(ring, 2);

  // Starting text of two lines, in the shape of a real result. _ShowBoundingBox runs right after
  // the build and replaces it when the geometry has a box.
  XyString *sizing = XyString_New("Bounding box:\n11 x 22 x 44 units", XyFontDEFAULT);
  // The icon height is given as the address of the preference, not as its value.
  gui->BBoxLabel = _NewWidget("BBoxLabelW", XyLabelWidget_class, content,
                              {{XyN(SpacingLeft), 4},
                               {XyN(LabelType), _LABEL_IMAGE_TEXT},
                               {XyN(LabelImage), _W(Y3dp_BBoxBigImage())},
                               {XyN(ImageSizeYPtr), _W(&Y3dp_Prefs.DropDownPanelIconSize)},
                               {XyN(LabelString), _W(sizing)}});
  XyString_Free(sizing);
  // The folder's content shows with its drawer open.
  XyDrawer_OpenClose(&folder->Folder.Drawer, 1);
}

// Brings the existing widgets in line with the geometry without making new ones. Shadow flags and
// distance come from the current level, the rest from g, the same split as in _Build.
void _Refresh(Y3dGeometry *g, Y3dGeometryGUI *gui)
{
  Y3dGeometry *level = _CurrentLevel(g);
  XyToggleButton_SetState(gui->CastsShadows, level->CastsShadows, 0);
  XyToggleButton_SetState(gui->ReceivesShadows, level->ReceivesShadows, 0);
  XyToggleButton_SetState(gui->LODActive, g->AutoLOD, 0);
  // The range is set together with the value because adding or deleting levels changes the count,
  // and the new index may lie beyond the old upper bound.
  XyScale_SetValueAndRange(gui->Level, g->LODIndex, 0, (int32_t)g->LODs_Count, 0);
  XyScale_SetValue_f32(gui->Distance, level->LODReference, 0);
  XyWidget_SetSensitive(gui->Del, g->LODIndex != 0);
}

// ---- Level-of-detail edits ----

// Puts the level right after the current one and makes it current; false
// when the list can't take it.
bool _InsertAfterCurrent(Y3dGeometry *g, Y3dGeometry *level, const char *format,
                         const char *name)
{
  // LODIndex doubles as the insert position, because level k sits in entry k - 1. With three
  // levels and level 1 current, the position is 1, just behind LODs[0]; the new level is then
  // LODs[1], which is level 2. At level 0 the position is 0 and the new one becomes level 1. The
  // clamp keeps an index outside 0 to count from reaching the list.
  const int64_t position = std::min<int64_t>(std::max(g->LODIndex, 0), g->LODs_Count);
  // The array and its count are passed by address because the insertion changes both. On failure
  // nothing else has been touched yet: no message, no new index.
  if (!YLst_ObjectInsert((YObject ***)&g->LODs, &g->LODs_Count, position, &level->Object.Header))
    return false;
  Y3dScene_ObjectsUpdateModelList(Y3d_Scene);
  Y3dObject_UpdateForDisplay(&level->Object, _DISPLAY_ALL, _DISPLAY_CALLS, Y3d_Scene);
  // The format must hold exactly one %s, which is filled with name.
  Y3dp_PrintMessage(_INFORMATION, _MESSAGE_MS, format, name);
  // The index has to be set before _LevelChanged, which reports it to the host.
  g->LODIndex = (int32_t)position + 1;
  _LevelChanged(g);
  return true;
}

void _Add(Y3dGeometry *g)
{
  // The copy is made from the level being shown, which is g itself only at level 0.
  Y3dObject *copy = Y3dObject_Copy(&_CurrentLevel(g)->Object, _COPY_FLAGS, Y3d_Scene);
  uint32_t flags = _Flags(g);
  if (_IsGeometry(copy)) {
    // The flags are read while the copy is certainly alive, since the release below may be the end
    // of it if the list refused it.
    flags |= _Flags((Y3dGeometry *)copy);
    copy->Header.RefCnt++; // held while it is put in place
    _InsertAfterCurrent(g, (Y3dGeometry *)copy, "Added LOD to Geometry %s", _NameOf(g));
    // Gives back the hold taken above. This happens whether or not the insertion worked, so a copy
    // that found no place in the list isn't left behind.
    _Y_Delete(&copy->Header);
  } else if (copy) {
    // A copy that is not a geometry can't go into the list and is discarded.
    _Y_Delete(&copy->Header);
  }
  _Redraw(flags);
}

void _Del(Y3dGeometry *g, Y3dGeometryGUI *gui)
{
  if (g->LODIndex == 0) {
    Y3dp_PrintMessage(_WARNING, _MESSAGE_MS,
                      "Level Of Detail-0 is the main Geometry. It doesn't make sense to delete it.");
    return;
  }
  uint32_t flags = 0;
  if (g->LODs && g->LODIndex >= 1 && g->LODIndex <= g->LODs_Count) {
    // Read before the removal, because the level may no longer exist once the list lets go of it.
    flags = _Flags(g->LODs[g->LODIndex - 1]);
    YLst_ObjectRemoveByIndex((YObject ***)&g->LODs, &g->LODs_Count, g->LODIndex - 1);
    // Deleting the last level steps back by one: at level 3 of 3 the count drops to 2 and so does
    // the index. Deleting level 1 of 3 keeps index 1, which now names the former level 2. When the
    // only level goes, the index becomes 0, the geometry itself.
    if (g->LODIndex > g->LODs_Count)
      g->LODIndex = (int32_t)g->LODs_Count;
    // The field is corrected here as the upper bound has shrunk with the list. The edit also works
    // without the widgets, so gui may be null.
    if (gui)
      XyScale_SetValueAndRange(gui->Level, g->LODIndex, 0, (int32_t)g->LODs_Count, 0);
    _LevelChanged(g);
  }
  _Redraw(flags);
}

// Whether g can be reached from the geometry through level lists, the
// geometry itself included; each geometry is visited once, so lists that
// already hold each other end the walk.
bool _Reaches(Y3dGeometry *from, const Y3dGeometry *g)
{
  // A walk with an explicit stack. The start goes into both lists, so a level list that leads back
  // to it doesn't queue it again.
  std::vector<Y3dGeometry *> seen = {from}, pending = {from};
  while (!pending.empty()) {
    Y3dGeometry *at = pending.back();
    pending.pop_back();
    // The test comes before the levels are looked at, so a geometry always reaches itself.
    if (at == g)
      return true;
    for (int64_t i = 0; at->LODs && i < at->LODs_Count; i++) {
      Y3dGeometry *level = at->LODs[i];
      // Null entries are passed over. A level is marked as seen when it is queued, not when it is
      // taken out, so one that appears in several lists is queued only once.
      if (level && std::find(seen.begin(), seen.end(), level) == seen.end()) {
        seen.push_back(level);
        pending.push_back(level);
      }
    }
  }
  return false;
}

// A geometry can't be its own level, a level twice, or a level of a
// geometry among its own levels, however deep: each would make the
// geometry hold itself.
bool _CanBeLevelOf(Y3dGeometry *candidate, Y3dGeometry *g)
{
  // Catches a geometry that is already a direct level of g; the walk below goes the other way and
  // wouldn't notice it.
  for (int64_t i = 0; g->LODs && i < g->LODs_Count; i++)
    if (g->LODs[i] == candidate)
      return false;
  // The walk starts at the candidate and looks for g. If A has B as a level, adding A to B is
  // refused because A leads to B. Adding g to itself is refused because the walk starts at its
  // target.
  return !_Reaches(candidate, g);
}

void _AddSelected(Y3dGeometry *g)
{
  // Objects are looked up by the item id of g's exact class, so a class without an id has nothing
  // to add.
  const uint32_t type = Y3d_ClassToItemID(g->Object.Header.Class);
  if (!type)
    return;
  Y3dObject **selected = nullptr;
  int64_t count = 0, allocated = 0;
  Y3dScene_GetObjects(Y3d_Scene, (int32_t)type, 1, 0, &selected, &count, &allocated);
  Y3dGeometry *added = nullptr;
  // Takes the first selected geometry that fits and ignores the rest, so one press adds at most
  // one level.
  for (int64_t i = 0; i < count && !added; i++)
    if (_IsGeometry(selected[i]) && _CanBeLevelOf((Y3dGeometry *)selected[i], g))
      added = (Y3dGeometry *)selected[i];
  // Releases only the array of pointers, not the objects. It stands before the early return so
  // that both ways out free it.
  free(selected);
  if (!added)
    return;
  _InsertAfterCurrent(g, added, "Added %s as an LOD to this Geometry", _NameOf(added));
  _Redraw(_Flags(g) | _Flags(added));
}

void _Separate(Y3dGeometry *g)
{
  // At level 0 this is g itself, so the new Model then gets the main geometry. The level is not
  // removed from g's list here; the Model and the list refer to the same object.
  Y3dGeometry *level = _CurrentLevel(g);
  // Adding a node alters the node tree as well as the picture, hence the hierarchy flag on top of
  // the geometry flags.
  uint32_t flags = _Flags(g) | _Flags(level) | Y3DCHANGE_HIERARCHY;
  Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  if (!model)
    return;
  YObject_SetName(&model->Node.Header, Y3dScene_GetUniqueNodeName(Y3d_Scene, _NameOf(level)), 0);
  // The geometry is attached before the Model enters the scene, so the scene receives a node that
  // already has its content.
  Y3dModel_AppendObject(model, &level->Object);
  Y3dObject_UpdateForDisplay(&level->Object, _DISPLAY_ALL, _DISPLAY_CALLS, Y3d_Scene);
  // If the scene refuses the Model it is deleted again and nothing is redrawn.
  if (!Y3dScene_NodeHrcAdd(Y3d_Scene, &model->Node, Y3DSCENE_ADD_NOTIFY)) {
    _Y_Delete(&model->Node.Header);
    return;
  }
  // Comes after the Model has joined the scene, so the lists and the schematic layout can include
  // it.
  Y3dScene_ObjectsUpdateModelList(Y3d_Scene);
  Y3dScene_LayoutOnSchematics(Y3d_Scene, 1);
  _Redraw(flags);
}

// ---- Callbacks: the dialog panel is the client data ----

void _DCB_GeometryLOD(XyWidget *widget, void *panel, void *)
{
  Y3dGeometry *g = _GeometryOf(panel);
  if (!g)
    return;
  // The four buttons share this callback; _Button stored which one it is in UserData0.
  switch ((_LODButton)_UserDataOf(widget)) {
  case _ADD:
    _Add(g);
    break;
  case _DEL:
    _Del(g, _GUIOf(panel));
    break;
  case _ADD_SEL:
    _AddSelected(g);
    break;
  case _SEPARATE:
    _Separate(g);
    break;
  }
}

XyWidget *_Button(XyWidget *parent, const char *label, const char *tip, _LODButton which,
                  void *panel)
{
  // Three entries are filled here and the other five are room for what Y3dp_SetPushButtonArgs
  // appends. It moves count on, so the widget must be made with the count as it is after that
  // call.
  XyArg args[8] = {{XyN(TipString8), _W(tip)},
                   {XyN(UserData0), (uint64_t)which},
                   {XyN(FontList), _W(Xy_LabelFontList)}};
  int32_t count = 3;
  Y3dp_SetPushButtonArgs(args, &count);
  XyWidget *button = XyWidget_ManagedNew(label, XyPushButton_class, parent, args, (uint32_t)count);
  if (button)
    XyAddCallback(button, XyN(ActivateCallback), _DCB_GeometryLOD, panel);
  return button;
}

void _DCB_Geometry(XyWidget *widget, void *panel, void *callData)
{
  Y3dGeometry *g = _GeometryOf(panel);
  Y3dGeometryGUI *gui = _GUIOf(panel);
  if (!g || !gui)
    return;
  Y3dGeometry *level = _CurrentLevel(g);
  // Both toggles come here and are told apart by comparing widgets. The flag is written to the
  // current level, so each level casts and receives shadows on its own terms.
  if (widget == gui->CastsShadows)
    level->CastsShadows = _StateOf(callData);
  else if (widget == gui->ReceivesShadows)
    level->ReceivesShadows = _StateOf(callData);
  else
    return;
  // The caches go first, so the redraw that follows can't use shadows from before the change.
  Y3dScene_InvalidateShadowCaches(Y3d_Scene);
  _Redraw(_SHADOWS);
}

void _DCB_GeometryLODActive(XyWidget *, void *panel, void *callData)
{
  Y3dGeometry *g = _GeometryOf(panel);
  if (!g)
    return;
  // Stored on the main geometry, whichever level is current.
  g->AutoLOD = _StateOf(callData);
  _Redraw(_Flags(g));
}

void _DCB_GeometryLODStep(XyWidget *widget, void *panel, void *)
{
  Y3dGeometry *g = _GeometryOf(panel);
  if (!g)
    return;
  const int32_t value = XyScale_GetValue(widget);
  // Keeps the index within 0 to the number of levels: with three levels, 5 becomes 3 and -1
  // becomes 0. The comparison is done in 64 bits because the count is.
  g->LODIndex = (int32_t)std::min<int64_t>(std::max(value, 0), g->LODs_Count);
  if (Y3dGeometryGUI *gui = _GUIOf(panel))
    XyWidget_SetSensitive(gui->Del, g->LODIndex >= 1 && g->LODs);
  _LevelChanged(g);
  // Runs after the index has changed, so the flags cover the level now chosen as well as the main
  // geometry.
  _Redraw(_Flags(g) | _Flags(_CurrentLevel(g)));
}

void _DCB_GeometryLODReference(XyWidget *widget, void *panel, void *)
{
  Y3dGeometry *g = _GeometryOf(panel);
  if (!g)
    return;
  // At level 0 this sets the reference of the main geometry; otherwise only the chosen level
  // changes.
  _CurrentLevel(g)->LODReference = XyScale_GetValue_f32(widget);
  _Redraw(_Flags(g));
}

} // namespace

// Entry point of the folder. The first build call makes the widgets and later ones only refresh
// them; the presence of GUIData tells the two apart. Other reasons, other object classes and
// missing arguments are ignored.
void _GeometryGUI(Y3dObject *object, void *panel, void *folderData, int reason)
{
  auto *folder = (Y3dPanelFolder *)folderData;
  if (reason != Y3DCOMPONENT_GUI_BUILD || !_IsGeometry(object) || !panel || !folder)
    return;
  auto *g = (Y3dGeometry *)object;
  auto *gui = (Y3dGeometryGUI *)folder->Folder.GUIData;
  if (!gui) {
    // Zeroed memory matters: any widget pointer not yet set reads as null.
    gui = (Y3dGeometryGUI *)calloc(1, sizeof(Y3dGeometryGUI));
    if (!gui)
      return;
    // Stored before the widgets are made, because _GUIOf finds the record through the folder.
    folder->Folder.GUIData = gui;
    _Build(g, (Y3dObjectPanel *)panel, folder, gui);
  } else {
    _Refresh(g, gui);
  }
  // Done on both paths, since the geometry may have changed its extent since the last visit.
  _ShowBoundingBox(g, gui->BBoxLabel);
}
