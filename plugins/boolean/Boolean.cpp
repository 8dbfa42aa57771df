// The "Boolean" plug-in: the component class, its menu entries, the
// creation of a boolean from the selection, the options dialog, the folder
// of the object dialog, the input picks and the reaction to input changes.
#include "Boolean.h"

#include "BooleanProfiler.h"
#include "ComponentFrame.h"

#include "ycore/Plugin.h"
#include "ycore/Resource.h"
#include "xy/App.h"
#include "xy/Color.h"
#include "xy/Deferred.h"
#include "xy/Dialog.h"
#include "xy/Event.h"
#include "xy/Font.h"
#include "xy/ImageDraw.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Shell.h"
#include "xy/String.h"
#include "xy/ToggleButton.h"
#include "y3d/Geometry.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "yapp/ChangeFlags.h"
#include "yapp/LanguageTexts.h"
#include "yapp/MergePolyGroupsPanel.h"
#include "yapp/NodePanel.h"
#include "yapp/ObjectPanel.h"
#include "yapp/Panel.h"
#include "yapp/Picking.h"
#include "yapp/Prefs.h"
#include "yapp/Schematics.h"
#include "yapp/Status.h"
#include "yapp/TransformPanel.h"
#include "yapp/Window.h"
#include "yapp/WindowServices.h"
#include "WidgetArgs.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <utility>

namespace {

// The offset follows a member that moves, but the type code has to match the member's size:
// YRESTYPE_UINT8 on a wider field would cover one byte of it.
#define _FIELD(name, member, type)                                                                \
  {name, type, (int64_t)offsetof(BooleanComponent, member), 0, 0, 0, 0, nullptr, nullptr}
// Reaches into the embedded merge settings by adding two offsets: that of MergePolyGroups in the
// component and that of the member within it.
#define _MERGE(name, member, type)                                                                \
  {name,    type,   (int64_t)(offsetof(BooleanComponent, MergePolyGroups) +                      \
                              offsetof(Y3dMergePolyGroups, member)),                              \
   0,       0,      0,                                                                            \
   0,       nullptr, nullptr}
// _Template takes the row count from sizeof, so a new row needs no other edit. The port, Pending
// and the BNewVertices buffer have no row: they are working state that _Init sets up, and _Relink
// restores the port's two pointers after a file was read.
YResource _Resources[] = {
    _FIELD("Mesh0", Mesh0, YRESTYPE_OBJECT),
    _FIELD("Mesh0Model", Mesh0Model, YRESTYPE_OBJECT),
    _FIELD("Mesh1", Mesh1, YRESTYPE_OBJECT),
    _FIELD("Mesh1Model", Mesh1Model, YRESTYPE_OBJECT),
    _FIELD("Operation", Operation, YRESTYPE_UINT8),
    _FIELD("Check if Mesh0 is closed", CheckIfMesh0IsClosed, YRESTYPE_BOOLEAN),
    _FIELD("Remove unused Vertices", RemoveUnusedVertices, YRESTYPE_BOOLEAN),
    _FIELD("ReactToShapeChange", ReactToShapeChange, YRESTYPE_BOOLEAN),
    _FIELD("ReactToTransformChange", ReactToTransformChange, YRESTYPE_BOOLEAN),
    _MERGE("Merge PolyGroups", Merge, YRESTYPE_BOOLEAN),
    _MERGE("Merge PolyGroups layout ST0", LayoutST0, YRESTYPE_UINT8),
    _MERGE("Merge PolyGroups layout ST0 spacing", SpacingST0, YRESTYPE_FLOAT32),
    _MERGE("Merge PolyGroups layout ST1", LayoutST1, YRESTYPE_UINT8),
    _MERGE("Merge PolyGroups layout ST1 spacing", SpacingST1, YRESTYPE_FLOAT32),
    _MERGE("Merge PolyGroups layout UV", LayoutUV, YRESTYPE_UINT8),
    _MERGE("Merge PolyGroups layout UV spacing", SpacingUV, YRESTYPE_FLOAT32),
    _FIELD("MeshAPolygonsFailed", MeshAPolygonsFailed, YRESTYPE_INT64),
    _FIELD("MeshBPolygonsFailed", MeshBPolygonsFailed, YRESTYPE_INT64),
};
#undef _MERGE
#undef _FIELD

} // namespace

namespace {

// ---- Constants ----

constexpr const char *_TOOL = "Boolean";
// The right button's code in a menu callback's call data.
constexpr int32_t _RIGHT_BUTTON = 2;
// Status-line message types and times.
constexpr int _MESSAGE_HINT = 2, _MESSAGE_REPORT = 8;
constexpr int32_t _HINT_MS = 5000, _REPORT_MS = 3000, _PICK_REPORT_MS = 5000;
// Item kinds of the scene queries and picks.
constexpr uint32_t _ITEM_MODEL = 0x20, _ITEM_MESH = 0x100000;
// Call flags of the rebuilds: the dialogs and picks tell the outputs only;
// ports run every step (15) or all but the node updates (13).
constexpr uint32_t _CALL_DIALOG = 2, _CALL_PORT_FULL = 15, _CALL_PORT = 13;
// Every display-update bit from ITEM_NAME to ATTRIBUTES.
constexpr uint32_t _ALL_UPDATES = 0x47ffffff;
// The window manager's close request in a WMCallback.
constexpr int32_t _WM_CLOSE = 40;
// The theme's pictures of the input rows' buttons.
constexpr int _THEME_PICK = 16;
// The merge channels, by the byte position of their layout field.
constexpr uint32_t _MERGE_CHANNELS[3] = {4, 16, 28};

// ---- Plug-in statics ----

YcfPlugin _Plugin;
// Room for eight entries; Y_PluginInit adds three, and _AddMenuEntry checks the limit before it
// stores one.
XyDPushButton *_MenuEntries[8];
int32_t _MenuEntries_Count;

// The options dialog and its toggles; the dialog stays once made.
XyWidget *_OptionsDialog, *_HideOriginalsW, *_SelectResultW, *_HideResultW;
// The choices outlive the dialog, which just displays them. _Create reads them when a boolean is
// made, so a change does not touch results that already exist.
uint8_t _HideOriginals = 1, _SelectResult = 1, _HideResult = 0;
// Not null while the dialog holds its lock on the plug-in, which is how _OptionsDialogShow knows
// not to take a second one.
YPluginLock *_MainDialogBoxLock;

// A pick of a new input under way: for a new boolean the first mesh and its
// model (references); for a result's Pick button the result (a reference).
struct _PickState {
  // Model and Mesh stay null when a result's Pick button started the pick.
  Y3dModel *Model;
  Y3dMesh *Mesh;
  Y3dObject *Result;
  // Used when the pick ends in a new boolean; a pick for an existing result leaves that result's
  // operation alone.
  uint8_t Operation;
  uint8_t Input;                    // 0 A, 1 B
};
// There is a single state, so one input pick can run at a time; _RequestInputPick ends an earlier
// one before it fills this in.
_PickState _Pick;

// The object part is nested inside the mesh, so a null mesh is caught first rather than taking a
// member's address through it.
Y3dObject *_AsObject(Y3dMesh *mesh)
{
  return mesh ? &mesh->VertexGeometry.Geometry.Object : nullptr;
}
Y3dBaseObject *_Base(Y3dMesh *mesh) { return (Y3dBaseObject *)_AsObject(mesh); }
Y3dBaseObject *_Base(Y3dModel *model) { return model ? (Y3dBaseObject *)&model->Node : nullptr; }
// The overloads of _Header and _Base for mesh and model let the templates below treat both kinds
// of input alike.
YObject *_Header(Y3dMesh *mesh) { return mesh ? &_AsObject(mesh)->Header : nullptr; }
YObject *_Header(Y3dModel *model) { return model ? &model->Node.Header : nullptr; }

// Accepts classes derived from Y3dMesh too, unlike the exact class comparison in
// _RequestInputPick.
bool _IsMesh(const YObject *o) { return o && _Y_IsSubClass(o->Class, &Y3dMesh_class.Core); }

// Counts one more reference; null is allowed, so optional inputs need no test at the call.
// _Release is its counterpart.
template <class T> void _Hold(T *o)
{
  if (o)
    _Header(o)->RefCnt++;
}
// Empties the slot before giving the reference back, so code that runs during the deletion finds
// null there and not a dying object.
template <class T> void _Release(T *&o)
{
  T *held = o;
  o = nullptr;
  if (held)
    _Y_Delete(_Header(held));
}

// Gives an empty string for a missing object or name, so the result can go straight into a %s.
const char *_NameOf(const YObject *o) { return o && o->Name ? o->Name : ""; }

// ---- Inputs and the port ----

template <class T> void _Link(T *input, YInterface *port)
{
  // Empty slots are skipped, so a boolean with some inputs missing can still be linked.
  if (input)
    Y3dBaseObject_AddOutput(_Base(input), port);
}
// Takes the port off the input's OUTPUTS list. It needs the pointer, so it comes before _Release,
// which clears the slot.
template <class T> void _Unlink(T *input, YInterface *port)
{
  if (input)
    Y3dBaseObject_RemoveOutput(_Base(input), port);
}

// Puts the port on the lists of the four inputs. It takes no references; those belong to the
// slots.
void _LinkInputs(BooleanComponent *b)
{
  _Link(b->Mesh0, &b->Interface);
  _Link(b->Mesh0Model, &b->Interface);
  _Link(b->Mesh1, &b->Interface);
  _Link(b->Mesh1Model, &b->Interface);
}

// The input slot replaced: the port moves from the old input's OUTPUTS
// list to the new one's; the old one is released, the new one held.
template <class T> void _Replace(T *&slot, T *input, YInterface *port)
{
  // The same input again leaves its reference count and its place on the list as they are.
  if (slot == input)
    return;
  // The new input is held and linked before the old one is let go. In the other order, an object
  // kept alive only through the old input could be gone before it is stored.
  _Hold(input);
  _Link(input, port);
  T *old = slot;
  slot = input;
  _Unlink(old, port);
  _Release(old);
}

// Declared early because _Init hands it to the port.
uint32_t _InputChanged(YInterface *port, void *inputs);

// Overwrites the pointers without releasing them, so it is meant for a fresh record; on one in use
// it would lose references and the vertex buffer. By default a boolean follows shape and transform
// changes, removes unused vertices and does not check mesh A.
void _Init(Y3dObject *object, Y3dObjectComponent *component)
{
  auto *b = (BooleanComponent *)component;
  b->Mesh0Model = b->Mesh1Model = nullptr;
  b->Mesh0 = b->Mesh1 = nullptr;
  b->Operation = 0;
  b->Pending = 0;
  b->ReactToShapeChange = 1;
  b->ReactToTransformChange = 1;
  b->CheckIfMesh0IsClosed = 0;
  b->RemoveUnusedVertices = 1;
  b->MeshAPolygonsFailed = b->MeshBPolygonsFailed = 0;
  // Ties the port to this object and component, from which _InputChanged later finds the boolean
  // to rebuild.
  Ycf_PortInit(&b->Interface, object, component, _InputChanged);
  b->BNewVertices = nullptr;
  b->BNewVertices_Count = b->BNewVertices_CountAllocated = 0;
  Y3dMergePolyGroups_Init(&b->MergePolyGroups);
}

// The copy follows the same inputs as the source from the start: its port
// goes on their OUTPUTS lists here, so a copied boolean rebuilds when they
// change (creation from a stack record relies on it too).
void _Copy(Y3dObject *, Y3dObjectComponent *source, Y3dObject *destinationObject,
           Y3dObjectComponent *destination)
{
  const auto *s = (const BooleanComponent *)source;
  auto *d = (BooleanComponent *)destination;
  // Runs first: it clears the slots filled below and sets up the port that _LinkInputs puts on the
  // lists.
  _Init(destinationObject, destination);
  d->Operation = s->Operation;
  d->CheckIfMesh0IsClosed = s->CheckIfMesh0IsClosed;
  d->RemoveUnusedVertices = s->RemoveUnusedVertices;
  // Assigns and counts in one step; the copy owns its references apart from the source's.
  _Hold(d->Mesh0Model = s->Mesh0Model);
  _Hold(d->Mesh1Model = s->Mesh1Model);
  _Hold(d->Mesh0 = s->Mesh0);
  _Hold(d->Mesh1 = s->Mesh1);
  // Without an object the port would have no owner to rebuild, so it is not linked.
  if (destinationObject)
    _LinkInputs(d);
}

// Undoes _Copy: each input is unlinked while its slot still holds the pointer, then released.
// _Create calls it on its stack record as well, to give back the four references taken there.
int _Free(Y3dObject *, Y3dObjectComponent *component)
{
  auto *b = (BooleanComponent *)component;
  _Unlink(b->Mesh0, &b->Interface);
  _Release(b->Mesh0);
  _Unlink(b->Mesh0Model, &b->Interface);
  _Release(b->Mesh0Model);
  _Unlink(b->Mesh1, &b->Interface);
  _Release(b->Mesh1);
  _Unlink(b->Mesh1Model, &b->Interface);
  _Release(b->Mesh1Model);
  // The pointer and both counts are reset along with the free, so a second call would free
  // nothing.
  free(b->BNewVertices);
  b->BNewVertices = nullptr;
  b->BNewVertices_Count = b->BNewVertices_CountAllocated = 0;
  // Cleared last, since the unlinking above still needs the port.
  YInterface_Clear(&b->Interface);
  return 0;
}

// ---- Update1 ----

// The rebuild, which runs with the profiler on; its report follows on
// standard output.
Y3dObject *_Rebuild(Y3dMesh *result, BooleanComponent *b, int created, uint32_t *updateFlags,
                    uint32_t *changeFlags)
{
  // A null result means the rebuild failed. The update bits are then left out, as they also are
  // when the caller passes no updateFlags.
  Y3dObject *rebuilt = BooleanRebuild_Run(result, b, created, changeFlags);
  if (BooleanProfile_Collect())
    YTimerStack_OutputProfilingInfo(stdout);
  if (rebuilt && updateFlags)
    *updateFlags |= _ALL_UPDATES;
  return rebuilt;
}

// After a file was read: a mesh input that is not a mesh is dropped;
// otherwise the links are made again and the stored geometry stays.
Y3dObject *_Relink(Y3dObject *object, BooleanComponent *b)
{
  // The slot is emptied and null returned before any linking, so the boolean stays unlinked. Mesh
  // B is not examined when mesh A already failed.
  if (b->Mesh0 && !_IsMesh(_Header(b->Mesh0))) {
    _Release(b->Mesh0);
    return nullptr;
  }
  if (b->Mesh1 && !_IsMesh(_Header(b->Mesh1))) {
    _Release(b->Mesh1);
    return nullptr;
  }
  // Both pointers are set before the port goes on the lists, because _InputChanged ignores a port
  // that lacks either.
  b->Interface.Owner = &object->Header;
  b->Interface.Component = b;
  _LinkInputs(b);
  return object;
}

// Two jobs in one entry point. With an object it updates the boolean found on it; with null it
// makes a new mesh from the given record. Null comes back when there was nothing to do as well as
// on failure.
Y3dObject *_Update1(Y3dObject *object, Y3dObjectComponent *component, uint32_t *updateFlags,
                    uint32_t *changeFlags, void *mode)
{
  Y3dObjectComponentClass *cls = _Plugin.Class;
  if (!cls)
    return nullptr;
  if (object) {
    if (!_IsMesh(&object->Header))
      return nullptr;
    auto *b = (BooleanComponent *)Y3dObjectComponent_ByClass(object, cls, 0);
    if (!b)
      return nullptr;
    // Mode 1 follows the reading of a file: links are restored and the stored geometry is kept,
    // without a rebuild.
    if (Ycf_Mode(mode) == 1)
      return _Relink(object, b);
    // Neither counter raised means no setting and no input has changed. Code that wants a rebuild
    // therefore raises UpdateCount or Reserved first.
    if (b->Head.UpdateCount == 0 && b->Head.Reserved == 0)
      return nullptr;
    // With an input missing the mesh stays as it is and counts as updated.
    const bool complete = b->Mesh0 && b->Mesh1 && b->Mesh0Model && b->Mesh1Model;
    Y3dObject *rebuilt =
        complete ? _Rebuild((Y3dMesh *)object, b, 0, updateFlags, changeFlags) : object;
    // Also reached after a failed rebuild, so the same inputs are not tried again until something
    // raises a counter.
    b->Head.UpdateCount = b->Head.Reserved = 0;
    return rebuilt;
  }
  // Creation: a new mesh with a copy of the given record, linked by the
  // copy, then built.
  const auto *given = (const BooleanComponent *)component;
  // The record has to be of exactly this class before its fields can be read as a
  // BooleanComponent. The other three inputs are tested after the copy.
  if (!given || given->Head.Header.Class != (YClass *)(void *)cls || !given->Mesh0)
    return nullptr;
  auto *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  if (!mesh)
    return nullptr;
  auto *b = (BooleanComponent *)Y3dObjectComponent_Add(_AsObject(mesh), cls);
  // Without its component the new mesh is of no use and is deleted again.
  if (!b) {
    _Y_Delete(_Header(mesh));
    return nullptr;
  }
  _Copy(nullptr, component, _AsObject(mesh), &b->Head);
  // The tests run left to right, so the rebuild does not start with an input missing.
  if (!b->Mesh1 || !b->Mesh0Model || !b->Mesh1Model ||
      !_Rebuild(mesh, b, 1, updateFlags, changeFlags)) {
    _Y_Delete(_Header(mesh));
    return nullptr;
  }
  // The mesh has just been built; with the counters at zero the next update returns early.
  b->Head.UpdateCount = b->Head.Reserved = 0;
  return _AsObject(mesh);
}

// A rebuild asked for by the dialog or a pick, and the windows redrawn by
// the change flags it gives.
uint32_t _RebuildAndRedraw(Y3dObject *object, BooleanComponent *b)
{
  // Callers raise UpdateCount or Reserved beforehand, as _Update1 does nothing while both are
  // zero.
  const uint32_t flags = Ycf_Rebuild(object, &b->Head, _CALL_DIALOG);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags);
  return flags;
}

// ---- Input changes ----

uint32_t _InputChanged(YInterface *port, void *data)
{
  // A port not yet tied to a boolean, or already cleared, is ignored.
  if (!port || !port->Owner || !port->Component)
    return 0;
  auto *result = (Y3dObject *)port->Owner;
  auto *b = (BooleanComponent *)port->Component;
  const auto *inputs = (const Y3dInputs *)data;
  // These flags go back to the caller whether or not a rebuild follows; the rebuild below may
  // change them through the pointer.
  uint32_t flags = Y3dObject_GetChangeFlagsByClass(result);
  // Raised before any decision, so the change still counts when the rebuild is put off.
  b->Head.Reserved++;
  // A result that no model uses is not rebuilt now; Reserved keeps the change for a later update.
  if (result->Models_Count == 0)
    return flags;
  // The records are gathered first, so many changed inputs cause at most one rebuild. With
  // ReactToShapeChange off and ReactToTransformChange on, a shape and a transform record together
  // still rebuild once, for the sake of the transform.
  bool rebuild = false;
  uint32_t seen = 0;
  for (int64_t i = 0; inputs && i < inputs->Records_Count; i++) {
    const uint32_t change = inputs->Records[i].ChangeFlags;
    if (change & BOOLEAN_PENDING_SHAPE) {
      seen |= BOOLEAN_PENDING_SHAPE;
      rebuild = rebuild || b->ReactToShapeChange;
    }
    if (change & BOOLEAN_PENDING_TRANSFORM) {
      seen |= BOOLEAN_PENDING_TRANSFORM;
      rebuild = rebuild || b->ReactToTransformChange;
    }
  }
  // Pending collects changes only when no rebuild runs. With both switches off, a shape change
  // leaves its bit there until _ReactSwitch finds it.
  if (rebuild)
    Y3dObject_CustomUpdate(result, &b->Head,
                           inputs && inputs->Reserved ? _CALL_PORT_FULL : _CALL_PORT, &flags);
  else
    b->Pending |= seen;
  return flags;
}

// ---- Creation ----

uint8_t _UniqueNames() { return (Y3dp_Prefs.Duplicate_Flags & 4) ? 1 : 0; }

// Fills a record on the stack and hands it to Y3dObject_CustomNew as the model for the new
// component. Returns null if an input is missing or the creation fails; the originals then stay
// visible and the selection is unchanged.
Y3dObject *_Create(Y3dModel *modelA, Y3dMesh *meshA, Y3dMesh *meshB, Y3dModel *modelB,
                   uint8_t operation)
{
  if (!_Plugin.Class || !modelA || !meshA || !meshB || !modelB)
    return nullptr;
  BooleanComponent stack;
  // Cleared first, so fields not set below do not hold leftovers from the stack.
  memset(&stack, 0, sizeof stack);
  Y3dObjectComponent_InitStatic(&stack.Head, _Plugin.Class);
  stack.Operation = operation;
  // The record owns its references like a component on an object does, which lets _Free serve for
  // it too.
  _Hold(stack.Mesh0Model = modelA);
  _Hold(stack.Mesh0 = meshA);
  _Hold(stack.Mesh1 = meshB);
  _Hold(stack.Mesh1Model = modelB);
  Y3dScene *scene = Y3d_Scene;
  Y3dObject *result = Y3dObject_CustomNew(scene, modelA->Node.Parent, &modelA->Node, nullptr,
                                          &stack.Head, 1, _UniqueNames(), nullptr);
  // Comes before the test of the result, so success and failure both give the references back.
  _Free(nullptr, &stack.Head);
  if (!result)
    return nullptr;
  ((Y3dGeometry *)result)->AutoLOD = 0;
  Y3dScene_ObjectsUpdateModelList(scene);
  Y3dScene_LayoutOnSchematics(scene, 1);
  // Hidden only now that the result exists, so a failed creation does not make the originals
  // disappear.
  if (_HideOriginals)
    _AsObject(meshA)->Visible = _AsObject(meshB)->Visible = 0;
  if (_SelectResult)
    Y3dSel_ObjectSelect(scene, result, 1, 1);
  if (_HideResult)
    result->Visible = 0;
  Y3dWindows_RedrawByChangeFlags(scene, 0x8200);
  return result;
}

// ---- Picks of inputs ----

void _PickClear()
{
  // Gives up whatever the state holds. A second call finds nulls and does nothing, so the various
  // endings of a pick can call it freely.
  _Release(_Pick.Model);
  _Release(_Pick.Mesh);
  // The pointer is set aside and the state emptied before the delete, so code run by the deletion
  // sees no pick under way.
  Y3dObject *result = _Pick.Result;
  _Pick = {};
  if (result)
    _Y_Delete(&result->Header);
}

// Declared early: _RequestInputPick passes it on, and also compares against it to recognise its
// own pick.
void Y3dPickCB_Input(Y3dpPickEvent *event, void *object, int64_t itemCount, Y3dItem *items);

XyString *_PickPrompt(const char *className, int input)
{
  // Cast to int because the values travel through a variadic argument list.
  const int fg = (int)Xy_ForegroundRGBA8pColor, key = (int)Y3dp_Prefs.PointerModeRGBA8pColor;
  // The class name without its three-letter prefix ("Y3dMesh" gives "Mesh").
  const char *name = className && strlen(className) > 3 ? className + 3 : "";
  // For "Y3dMesh" and input 1 the line reads "Boolean:    LMB: pick a Mesh as the new input-B
  // RMB/Esc: cancel", with the button names in the pointer-mode colour and a fixed-width font.
  return XyString_NewVa(0, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_TEXT, _TOOL, XYSTRING_TEXT,
                        ":    ", XYSTRING_FONT, XyFontFIXEDWIDTH, XYSTRING_RGBA, key,
                        XYSTRING_TEXT, "LMB", XYSTRING_FONT, XyFontDEFAULT, XYSTRING_RGBA, fg,
                        XYSTRING_TEXT, ": pick a ", XYSTRING_TEXT, name, XYSTRING_TEXT,
                        " as the new input-", XYSTRING_TEXT, input ? "B" : "A", XYSTRING_TEXT,
                        "   ", XYSTRING_FONT, XyFontFIXEDWIDTH, XYSTRING_RGBA, key, XYSTRING_TEXT,
                        "RMB/Esc", XYSTRING_FONT, XyFontDEFAULT, XYSTRING_RGBA, fg,
                        XYSTRING_TEXT, ": cancel", XYSTRING_END);
}

// Starts the pick of input state.Input for the object (null: a new
// boolean waits for its second mesh, whose first mesh and model the state
// holds). The state's references go to the pick, which keeps the object
// too until it ends; a refused request lets them go.
int _RequestInputPick(const YClass *objectClass, Y3dObject *object, const _PickState &state)
{
  // A pick of this plug-in still under way gives its state up first.
  if (Y3dp_PickMode && Y3dp_PickCallbacFunc == Y3dPickCB_Input)
    Y3dp_PickEnd();
  // Clears what an earlier pick left before the new state overwrites it; otherwise those
  // references would be lost.
  _PickClear();
  _Pick = state;
  // Result stays null until its reference is counted below. The refusal just after this would
  // otherwise release one that was not taken.
  _Pick.Result = nullptr;
  // The class has to be Y3dMesh itself; a derived class is refused. The state's references are let
  // go here, so the caller has nothing to clean up.
  if (objectClass != &Y3dMesh_class.Core) {
    _PickClear();
    return -1;
  }
  if (object) {
    _Pick.Result = object;
    object->Header.RefCnt++;
  }
  // The object goes along as the callback's data: there, null means a new boolean and anything
  // else the result to change.
  const int refused =
      Y3dp_PickRequest(_PickPrompt(objectClass->Name, state.Input), _ITEM_MESH | _ITEM_MODEL,
                       Y3dPickCB_Input, object, nullptr, 0);
  if (refused)
    _PickClear();
  return refused;
}

// The first mesh among a model's objects, or null.
Y3dMesh *_FirstMesh(Y3dModel *model)
{
  // The order of the model's list decides; a null model or one without a mesh gives null.
  for (int64_t i = 0; model && i < model->Objects_Count; i++)
    if (model->Objects[i] && _IsMesh(&model->Objects[i]->Header))
      return (Y3dMesh *)model->Objects[i];
  return nullptr;
}

// The pick came from a schematics view.
bool _FromSchematics(const Y3dpPickEvent *event)
{
  // An event without a window, or a window without a current view, counts as not from the
  // schematics.
  const Y3dView *view = event->Window ? event->Window->CurrentView : nullptr;
  return view && view->Header.Class == (YClass *)(void *)&Y3dSchematicsView_class;
}

// A model pick names just the model, a mesh pick the mesh: "Boolean: Picked Mesh <name> for
// input-A".
void _ReportPick(bool modelPicked, Y3dModel *model, Y3dMesh *mesh, int input)
{
  const char *suffix = input ? "-B" : "-A";
  if (modelPicked) {
    Y3dp_PrintMessage(_MESSAGE_REPORT, _REPORT_MS, "%s: Picked Model '%s' for input%s", _TOOL,
                      _NameOf(_Header(model)), suffix);
    return;
  }
  const int bracket = (int)Y3dp_Prefs.MessageRGBA8pColors[4];
  const int name = (int)Y3dp_Prefs.MessageRGBA8pColors[5];
  const int fg = (int)Xy_ForegroundRGBA8pColor;
  Y3dp_PrintCompoundMessageVa(_MESSAGE_REPORT, _PICK_REPORT_MS, XYSTRING_FONT, XyFontDEFAULT,
                              XYSTRING_TEXT, _TOOL, XYSTRING_TEXT, ": Picked Mesh ",
                              XYSTRING_RGBA, bracket, XYSTRING_TEXT, "<", XYSTRING_RGBA, name,
                              XYSTRING_TEXT, _NameOf(_Header(mesh)), XYSTRING_RGBA, bracket,
                              XYSTRING_TEXT, ">", XYSTRING_RGBA, fg, XYSTRING_TEXT, " for input",
                              XYSTRING_TEXT, suffix, XYSTRING_END);
}

// Ends in one of three ways: cancelled, a new boolean made with the picked mesh as B, or an input
// of the existing result replaced. Picks that do not fit return early and leave the pick running,
// so the user can try again.
void Y3dPickCB_Input(Y3dpPickEvent *event, void *object, int64_t itemCount, Y3dItem *items)
{
  XyApp_Sync(Xy_App);
  // The right button has to end the pick itself; an abort just clears the state.
  if (!event || event->Reason == Y3DPPICK_ABORTED || event->Button == 3) {
    if (event && event->Reason != Y3DPPICK_ABORTED)
      Y3dp_PickEnd();
    _PickClear();
    return;
  }
  // Other buttons and clicks on nothing are ignored without ending the pick.
  if (event->Button != 1 || itemCount < 1 || !items)
    return;
  Y3dp_ItemsPrint(items, itemCount);
  // Of several items under the pointer the first one counts.
  Y3dItem &item = items[0];
  Y3dModel *model = nullptr;
  Y3dMesh *mesh = nullptr;
  bool modelPicked = false;
  if (item.type == _ITEM_MESH && item.object && _IsMesh(&item.object->Header)) {
    mesh = (Y3dMesh *)item.object;
    model = item.model;
  } else if (item.type == _ITEM_MODEL && item.model) {
    // A picked model stands for its first mesh and is itself taken as the input's model.
    model = item.model;
    modelPicked = true;
    mesh = _FirstMesh(model);
  }
  // A model that holds no mesh cannot be an input.
  if (!mesh)
    return;
  auto *result = (Y3dObject *)object;
  // The result cannot be its own input, since a rebuild would then read the mesh it writes.
  if (result && _AsObject(mesh) == result) {
    Y3dp_PrintMessage(_MESSAGE_REPORT, _REPORT_MS, Y3dLng_Input_as_output,
                      _NameOf(&result->Header));
    return;
  }
  Y3dScene *scene = Y3d_Scene;
  if (!result) {
    // A new boolean: the picked mesh is B, with the model that selects it
    // once it is selected.
    Y3dSel_ObjectSelect(scene, _AsObject(mesh), 1, 0);
    // The pick ends before the creation, but the state is cleared after it: _Create still needs
    // the first mesh, its model and the operation.
    Y3dp_PickEnd();
    if (!modelPicked)
      model = Y3dObject_GetSelectingModel(_AsObject(mesh), 0);
    // A missing model on either side drops the request without making anything.
    if (_Pick.Model && _Pick.Mesh && model)
      _Create(_Pick.Model, _Pick.Mesh, mesh, model, _Pick.Operation);
    Y3dWindows_RedrawByChangeFlags(scene, 2);
    _PickClear();
    return;
  }
  auto *b = _Plugin.Class
                ? (BooleanComponent *)Y3dObjectComponent_ByClass(result, _Plugin.Class, 0)
                : nullptr;
  // The boolean may have been taken off the object while the pick was waiting.
  if (!b)
    return;
  if (!modelPicked) {
    // For a mesh pick the item's model gives way to a visible model of the mesh. In a schematics
    // view hidden objects can be picked too, so the mesh's first model stands in there.
    model = Y3dObject_GetVisibleModel(_AsObject(mesh));
    if (!model && _FromSchematics(event) &&
        _AsObject(mesh)->Models_Count > 0)
      model = _AsObject(mesh)->Models[0];
  }
  // Both the mesh and the model slot follow this choice: 0 is A, 1 is B.
  const int input = _Pick.Input;
  _Replace(input ? b->Mesh1 : b->Mesh0, mesh, &b->Interface);
  // If no model was found, the slot keeps its previous model.
  if (model)
    _Replace(input ? b->Mesh1Model : b->Mesh0Model, model, &b->Interface);
  Y3dSel_ObjectSelect(scene, _AsObject(mesh), 1, 0);
  Y3dp_PickEnd();
  // The replaced input may still be the other slot's (A and B in one
  // model, or the same mesh twice): every input goes back on the list.
  _LinkInputs(b);
  _ReportPick(modelPicked, model, mesh, input);
  // An input was exchanged rather than a setting changed, so Reserved is raised; without it the
  // rebuild would be skipped.
  b->Head.Reserved++;
  _RebuildAndRedraw(result, b);
  // Comes after the rebuild, because the state's reference keeps the result alive until then.
  _PickClear();
  Y3dObjectPanel_Update(nullptr, result, nullptr, nullptr);
}

// ---- The options dialog ----

void _MainDialogBoxLockDel(YPlugin *, YPluginLock *lock)
{
  // The host frees the lock: the static must not keep it.
  if (lock == _MainDialogBoxLock)
    _MainDialogBoxLock = nullptr;
  // Hidden, not destroyed, so the next call can show the same widgets again.
  if (_OptionsDialog)
    XyWidget_Unmap(_OptionsDialog);
}

void _DCB_Close(XyWidget *, void *, void *callData)
{
  const auto *data = (const XyWMCallbackData *)callData;
  // The window manager's callback has other reasons too; only the close request counts here.
  if (!data || data->Reason != _WM_CLOSE)
    return;
  if (_OptionsDialog)
    XyWidget_Unmap(_OptionsDialog);
  // Gives back the lock that _OptionsDialogShow took. The next call then finds the static empty
  // and takes a new one.
  Y_PluginLockDel(_Plugin.Plugin, &_MainDialogBoxLock, 0);
}

// The three option callbacks just store the state; it takes effect at the next creation.
void _DCB_HideOriginals(XyWidget *, void *, void *callData)
{
  _HideOriginals = (uint8_t)Ycf_ToggleState(callData);
}
void _DCB_SelectResult(XyWidget *, void *, void *callData)
{
  _SelectResult = (uint8_t)Ycf_ToggleState(callData);
}
void _DCB_HideResult(XyWidget *, void *, void *callData)
{
  _HideResult = (uint8_t)Ycf_ToggleState(callData);
}

XyWidget *_OptionToggle(XyWidget *parent, const char *label, uint8_t state,
                        XyCallbackProc callback)
{
  XyWidget *toggle = Ycf_Toggle(parent, label, callback, nullptr);
  // The saved choice goes on the fresh toggle, so the dialog opens with the values _Create will
  // use.
  if (toggle)
    XyToggleButton_SetState(toggle, state, 0);
  return toggle;
}

void _OptionsDialogShow()
{
  // One lock while the dialog is open: a second menu call takes none, so
  // one close gives it back.
  if (!_MainDialogBoxLock && _Plugin.Plugin)
    _MainDialogBoxLock = Y_PluginLockAdd(_Plugin.Plugin, _MainDialogBoxLockDel);
  // The existing dialog is brought up to date from the statics and raised; the code below runs
  // just once.
  if (_OptionsDialog) {
    XyToggleButton_SetState(_HideOriginalsW, _HideOriginals, 0);
    XyToggleButton_SetState(_SelectResultW, _SelectResult, 0);
    XyToggleButton_SetState(_HideResultW, _HideResult, 0);
    XyShell_Raise(_OptionsDialog);
    return;
  }
  XyArg pairs[] = {{XyN(AllowShellResize), 1},
                   {XyN(WMDecorations), 10},
                   {XyN(Title), _W("Boolean options")},
                   {XyN(IconName), _W("Boolean")}};
  _OptionsDialog = XyDialog_New(XYDIALOG_PLAIN, "Boolean", Y3dp_TopShellW, pairs,
                                (uint32_t)(sizeof pairs / sizeof *pairs));
  if (!_OptionsDialog)
    return;
  XyAddCallback(_OptionsDialog, XyN(WMCallback), _DCB_Close, nullptr);
  // The toggles live in the dialog's work area; their pointers are kept so that a later call can
  // refresh them.
  if (XyWidget *work = XyDialog_GetChild(_OptionsDialog, XYDIALOG_WORK_AREA)) {
    Xy_SetValuesVa(work, XyN(Orientation), 2, XyN(MarginSizeX), 4, nullptr);
    _HideOriginalsW = _OptionToggle(work, "Hide originals", _HideOriginals, _DCB_HideOriginals);
    _SelectResultW = _OptionToggle(work, "Select result", _SelectResult, _DCB_SelectResult);
    _HideResultW = _OptionToggle(work, "Hide result", _HideResult, _DCB_HideResult);
  }
  XyShell_Raise(_OptionsDialog);
  // Centred when it is made; a later showing takes the early return above and does not move it.
  XyShell_CenterToWidget(_OptionsDialog, Y3dp_TopShellW);
}

// ---- The menu ----

void _MCB(XyWidget *, void *operationCode, void *callData)
{
  // The right button on any of the three entries opens the options, whichever operation the entry
  // stands for. Call data may be missing, which counts as an ordinary click.
  if (callData && *(const int32_t *)callData == _RIGHT_BUTTON) {
    _OptionsDialogShow();
    return;
  }
  // _AddMenuEntry stored the code in the callback's data pointer; this takes it out again.
  const auto operation = (uint8_t)(uintptr_t)operationCode;
  Y3dObject **list = nullptr;
  int64_t count = 0, allocated = 0;
  Y3dScene_GetObjects(Y3d_Scene, (int32_t)_ITEM_MESH, 1, 0, &list, &count, &allocated);
  if (count == 0) {
    Y3dp_PrintMessage(_MESSAGE_HINT, _HINT_MS, "Select at least the first Mesh");
  } else if (count == 1) {
    // The selected mesh becomes A, and the user picks B. The references counted here pass to
    // _RequestInputPick, which also lets them go if it refuses.
    _PickState state = {};
    state.Mesh = (Y3dMesh *)list[0];
    // May be null when no selecting model is found. The pick still starts, but its callback makes
    // no boolean without this model.
    state.Model = Y3dObject_GetSelectingModel(list[0], 0);
    _Hold(state.Mesh);
    _Hold(state.Model);
    state.Operation = operation;
    state.Input = 1;
    _RequestInputPick(&Y3dMesh_class.Core, nullptr, state);
  } else if (count == 2) {
    // The order of the list decides which mesh is A and which is B; for Subtract swapping them
    // changes the result. Three or more meshes match no branch and do nothing.
    Y3dModel *modelA = Y3dObject_GetSelectingModel(list[0], 0);
    Y3dModel *modelB = Y3dObject_GetSelectingModel(list[1], 0);
    if (modelA && modelB)
      _Create(modelA, (Y3dMesh *)list[0], (Y3dMesh *)list[1], modelB, operation);
  }
  // The list was allocated by the query and belongs to this function; the meshes in it do not.
  free(list);
}

// ---- The folder of the object dialog ----

enum { _SUBTRACT, _INTERSECT, _UNION, _OPERATIONS };
// Indexed by the enum above, like the names below. The toggles use the same index, so a new
// operation needs its entry at the same place in the enum and both tables.
constexpr uint8_t _OPERATION_CODES[_OPERATIONS] = {BOOLEAN_SUBTRACT, BOOLEAN_INTERSECTION,
                                                   BOOLEAN_UNION};
constexpr const char *_OPERATION_NAMES[_OPERATIONS] = {"Subtract", "Intersect", "Union"};

// The widgets of one folder, kept per dialog and found again through Ycf_DialogRecord. In the
// paired arrays index 0 is input A and index 1 input B. Pointers may be null where a widget could
// not be made, so _Refresh tests them.
struct _Widgets {
  XyWidget *Inputs;                 // the four-column matrix
  XyWidget *Show[2], *PickW[2], *InputLabel[2];
  XyWidget *Operations;
  XyWidget *Operation[_OPERATIONS];
  XyWidget *CheckMeshA, *RemoveUnused, *ReactShape, *ReactTransform;
  Y3dMergePolyGroupsGUI Merge;
  XyWidget *Status;
};

// Declared early, since _Build attaches these callbacks and their bodies need the widgets record.
void _DCB(XyWidget *widget, void *dialog, void *callData);
void _DCB_CheckIfMesh0IsClosed(XyWidget *widget, void *dialog, void *callData);
void _DCB_RemoveUnusedVertices(XyWidget *widget, void *dialog, void *callData);
void _DCB_ReactToShapeChange(XyWidget *widget, void *dialog, void *callData);
void _DCB_ReactToTransformChange(XyWidget *widget, void *dialog, void *callData);
void _DCB_MergePolyGroups(Y3dMergePolyGroupsGUI *panel, Y3dMergePolyGroupsEvent *event);

// Takes over the text and frees it once the label is made, so a caller passes a fresh string and
// must not use it afterwards.
XyWidget *_Label(XyWidget *parent, const char *name, XyString *text)
{
  XyWidget *label = _NewWidget(name, XyLabelWidget_class, parent,
                               {{XyN(LabelString), _W(text)}, {XyN(AlignmentX), 0}});
  XyString_Free(text);
  return label;
}

// "model / mesh" in the preferences' node and object colours; "-" for a
// missing input, "<no name>" for an unnamed one.
XyString *_InputText(Y3dModel *model, Y3dMesh *mesh)
{
  // Tells a missing input from an unnamed one: a model "Cube" without a mesh shows as "Cube / -",
  // with an unnamed mesh as "Cube / <no name>".
  auto name = [](const YObject *o) { return !o ? "-" : o->Name ? o->Name : "<no name>"; };
  return XyString_NewVa(0, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_RGBA,
                        (int)Y3dp_Prefs.MessageRGBA8pColors[4], XYSTRING_TEXT,
                        name(_Header(model)), XYSTRING_RGBA, (int)Xy_ForegroundRGBA8pColor,
                        XYSTRING_TEXT, " / ", XYSTRING_RGBA,
                        (int)Y3dp_Prefs.MessageRGBA8pColors[5], XYSTRING_TEXT,
                        name(_Header(mesh)), XYSTRING_END);
}

XyWidget *_PickButton(XyWidget *parent, const char *tip, void *dialog)
{
  // Without a theme the button has no pictures but still works. The picture after the pick image
  // is the one for the active state.
  YpImage *pick = _Xy_Theme ? _Xy_Theme->Images[_THEME_PICK] : nullptr;
  YpImage *active = _Xy_Theme ? _Xy_Theme->Images[_THEME_PICK + 1] : nullptr;
  XyWidget *button = _NewWidget("Pick", XyPushButton_class, parent,
                                {{XyN(ShadowThickness), 0},
                                 {XyN(MarginSizeX), 0},
                                 {XyN(MarginSizeY), 0},
                                 {XyN(LabelType), 1},
                                 {XyN(ImageSizeYPtr), _W(&Xy_IconSize)},
                                 {XyN(LabelImage), _W(pick)},
                                 {XyN(ArmImage), _W(pick)},
                                 {XyN(ActiveImage), _W(active)},
                                 {XyN(ResizableX), 0},
                                 {XyN(TipString8), _W(tip)}});
  // Shares _DCB with the find buttons and the operation toggles; the callback tells them apart by
  // widget.
  if (button)
    XyAddCallback(button, XyN(ActivateCallback), _DCB, dialog);
  return button;
}

// A toggle with a tip. A toggle that could not be made comes back as null and gets no tip.
XyWidget *_TippedToggle(XyWidget *parent, const char *label, const char *tip,
                        XyCallbackProc callback, void *dialog)
{
  XyWidget *toggle = Ycf_Toggle(parent, label, callback, dialog);
  if (toggle)
    Xy_SetValuesVa(toggle, XyN(TipString8), _W(tip), nullptr);
  return toggle;
}

// Makes the widgets from top to bottom in the order they appear. Texts and states are placeholders
// until _Refresh fills them from the component.
void _Build(_Widgets *w, void *folder, void *dialog, BooleanComponent *b)
{
  XyWidget *parent = Ycf_FolderParent(folder);
  if (!parent)
    return;
  Ycf_FolderSpacing(parent);
  // Four columns, filled child by child: name, find button, pick button and input text make one
  // row. A child added to one row would push the rest out of line.
  w->Inputs = _NewWidget("InputsW", XyMatrixWidget_class, parent,
                         {{XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)},
                          {XyN(Orientation), 1},
                          {XyN(Columns), 4},
                          {XyN(SpacingX), 4},
                          {XyN(ResizableX), 0},
                          {XyN(AlignmentX), 0}});
  static const char *const rows[2][3] = {
      {"Mesh-A", "Select Mesh-A (so you can see it).", "Pick new Mesh-A."},
      {"Mesh-B", "Select Mesh-B (so you can see it).", "Pick new Mesh-B."}};
  for (int i = 0; i < 2; i++) {
    _Label(w->Inputs, rows[i][0], XyString_New(rows[i][0], XyFontDEFAULT));
    w->Show[i] = Y3dPanel_FindButtonNew(w->Inputs, 0, rows[i][1], _DCB, dialog);
    w->PickW[i] = _PickButton(w->Inputs, rows[i][2], dialog);
    // Starts as "- / -", the text for no model and no mesh.
    w->InputLabel[i] = _Label(w->Inputs, "InputName", _InputText(nullptr, nullptr));
  }
  // A radio group with one choice kept on. Choosing another operation therefore also reports the
  // toggle that goes off, which _DCB ignores.
  w->Operations = _NewWidget("OperationW", XyMatrixWidget_class, parent,
                             {{XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)},
                              {XyN(Orientation), 1},
                              {XyN(RadioBehavior), 1},
                              {XyN(RadioAlwaysOne), 1},
                              {XyN(SpacingX), 8},
                              {XyN(ResizableX), 0},
                              {XyN(AlignmentX), 0}});
  _Label(w->Operations, "Operation", XyString_New("Operation", XyFontDEFAULT));
  for (int k = 0; k < _OPERATIONS; k++)
    w->Operation[k] = Ycf_Toggle(w->Operations, _OPERATION_NAMES[k], _DCB, dialog);
  w->CheckMeshA = _TippedToggle(parent, "Check Mesh-A", "Check if the first Mesh is closed.",
                                _DCB_CheckIfMesh0IsClosed, dialog);
  w->RemoveUnused =
      _TippedToggle(parent, "Remove unused Vertices",
                    "Remove unused Vertices from the resulting Mesh.", _DCB_RemoveUnusedVertices,
                    dialog);
  w->ReactShape =
      _TippedToggle(parent, "React to shape change",
                    "Rebuild result if the shape of any of the inputs changes.",
                    _DCB_ReactToShapeChange, dialog);
  w->ReactTransform = _TippedToggle(parent, "React to transform change",
                                    "Rebuild result if any of the inputs are moved.",
                                    _DCB_ReactToTransformChange, dialog);
  // The dialog goes along as client data; _DCB_MergePolyGroups reads it back from the panel.
  Y3dMergePolyGroups_GUICreate(&w->Merge, parent, 4, &b->MergePolyGroups, _DCB_MergePolyGroups,
                               dialog);
  w->Status = _Label(parent, "Status", XyString_New("Status", XyFontDEFAULT));
}

void _StatusLabelUpdate(BooleanComponent *b, _Widgets *w)
{
  if (!b || !w || !w->Status)
    return;
  // Large enough: the longest message, with two counts of 20 characters, has 71.
  char text[128];
  // OK means no polygon of either input failed. With 3 failures in A and none in B the text is
  // "Failed source Polygons:  A: 3", in the error colour.
  const bool ok = b->MeshAPolygonsFailed == 0 && b->MeshBPolygonsFailed == 0;
  if (ok)
    snprintf(text, sizeof text, "OK");
  else if (b->MeshBPolygonsFailed == 0)
    snprintf(text, sizeof text, "Failed source Polygons:  A: %lld",
             (long long)b->MeshAPolygonsFailed);
  else if (b->MeshAPolygonsFailed == 0)
    snprintf(text, sizeof text, "Failed source Polygons:  B %lld",
             (long long)b->MeshBPolygonsFailed);
  else
    snprintf(text, sizeof text, "Failed source Polygons:  A %lld  B %lld",
             (long long)b->MeshAPolygonsFailed, (long long)b->MeshBPolygonsFailed);
  XyString *string = XyString_NewVa(
      0, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_RGBA,
      (int)(ok ? Y3dp_Prefs.InfoRGBA8pColor : Y3dp_Prefs.ErrorRGBA8pColor), XYSTRING_TEXT, text,
      XYSTRING_END);
  XyLabel_SetString(w->Status, string, 0);
  XyString_Free(string);
}

// Copies the component's values into the widgets and changes nothing in the component, so it can
// run after an update as well as after _Build.
void _Refresh(_Widgets *w, BooleanComponent *b)
{
  for (int i = 0; i < 2; i++)
    if (w->InputLabel[i]) {
      XyString *text =
          i ? _InputText(b->Mesh1Model, b->Mesh1) : _InputText(b->Mesh0Model, b->Mesh0);
      XyLabel_SetString(w->InputLabel[i], text, 0);
      XyString_Free(text);
    }
  // Compares by operation code, not by index, because the component stores the code.
  for (int k = 0; k < _OPERATIONS; k++)
    if (w->Operation[k])
      XyToggleButton_SetState(w->Operation[k], b->Operation == _OPERATION_CODES[k], 0);
  const std::pair<XyWidget *, uint8_t> toggles[] = {{w->CheckMeshA, b->CheckIfMesh0IsClosed},
                                                    {w->RemoveUnused, b->RemoveUnusedVertices},
                                                    {w->ReactShape, b->ReactToShapeChange},
                                                    {w->ReactTransform, b->ReactToTransformChange}};
  for (const auto &[toggle, state] : toggles)
    if (toggle)
      XyToggleButton_SetState(toggle, state, 0);
  Y3dMergePolyGroups_GUIUpdate(&w->Merge, &b->MergePolyGroups, 1);
  _StatusLabelUpdate(b, w);
}

void *_GUI(void *, void *component, void *dialog, void *folder, int reason)
{
  auto *b = (BooleanComponent *)component;
  // The two lambdas capture this function's variables by reference, so they may be used during
  // this call but not kept.
  return Ycf_FolderGUI<_Widgets>(
      reason, b, folder, [&](_Widgets *w) { _Build(w, folder, dialog, b); },
      [&](_Widgets *w) { _Refresh(w, b); });
}

// ---- The folder's callbacks ----

// The dialog's object and its boolean, and the folder's widgets when asked
// for; null when one is missing.
BooleanComponent *_DialogBoolean(void *dialog, Y3dObject **object, _Widgets **widgets = nullptr)
{
  // object must not be null, as it is read below; callers pass the address of a pointer that
  // starts out null.
  auto *b = (BooleanComponent *)Ycf_DialogComponent(&_Plugin, dialog, object);
  auto *w = (_Widgets *)Ycf_DialogRecord(&_Plugin, dialog);
  // Written even when the function returns null, so a caller tests the returned boolean before
  // using the widgets.
  if (widgets)
    *widgets = w;
  return *object && b && w ? b : nullptr;
}

void _ShowInput(BooleanComponent *b, int input)
{
  Y3dMesh *mesh = input ? b->Mesh1 : b->Mesh0;
  // A missing input is reported with its letter, and the selection stays as it was.
  if (!mesh) {
    Y3dp_PrintMessage(_MESSAGE_REPORT, _REPORT_MS,
                      input ? "%s: no input Geometry-B!" : "%s: no input Geometry-A!", _TOOL);
    return;
  }
  Y3dScene *scene = Y3d_Scene;
  // Asks for a redraw when the selection call reports a change, and otherwise passes 0.
  Y3dWindows_RedrawByChangeFlags(scene,
                                 Y3dSel_ObjectSelect(scene, _AsObject(mesh), 0, 0) ? 2 : 0);
  Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 3);
  Y3dp_PrintMessage(_MESSAGE_REPORT, _REPORT_MS,
                    input ? "%s: selected input Geometry-B <%s>"
                          : "%s: selected input Geometry-A <%s>",
                    _TOOL, _NameOf(_Header(mesh)));
}

// Serves seven widgets: two find buttons, two pick buttons and three operation toggles. The widget
// that called is looked up in the folder's record.
void _DCB(XyWidget *widget, void *dialog, void *callData)
{
  Y3dObject *object = nullptr;
  _Widgets *w = nullptr;
  BooleanComponent *b = _DialogBoolean(dialog, &object, &w);
  if (!widget || !b)
    return;
  for (int i = 0; i < 2; i++) {
    if (widget == w->Show[i]) {
      _ShowInput(b, i);
      return;
    }
    if (widget == w->PickW[i]) {
      // The result already exists, so the state carries no first mesh or model, just which input
      // to replace.
      _PickState state = {};
      state.Operation = b->Operation;
      state.Input = (uint8_t)i;
      _RequestInputPick(object->Header.Class, object, state);
      return;
    }
  }
  for (int k = 0; k < _OPERATIONS; k++) {
    if (widget != w->Operation[k])
      continue;
    // The toggle the radio behaviour clears, and the one already chosen,
    // change nothing.
    if (!Ycf_ToggleState(callData) || b->Operation == _OPERATION_CODES[k])
      return;
    // The operation is the user's own change, so the rebuild does not ask the React switches.
    b->Operation = _OPERATION_CODES[k];
    b->Head.UpdateCount++;
    _RebuildAndRedraw(object, b);
    return;
  }
}

// Rebuilds at once, whatever the React switches say, so that the check shows its effect right
// away.
void _DCB_CheckIfMesh0IsClosed(XyWidget *, void *dialog, void *callData)
{
  Y3dObject *object = nullptr;
  if (BooleanComponent *b = _DialogBoolean(dialog, &object)) {
    b->CheckIfMesh0IsClosed = (uint8_t)Ycf_ToggleState(callData);
    b->Head.UpdateCount++;
    _RebuildAndRedraw(object, b);
  }
}

void _DCB_RemoveUnusedVertices(XyWidget *, void *dialog, void *callData)
{
  Y3dObject *object = nullptr;
  if (BooleanComponent *b = _DialogBoolean(dialog, &object)) {
    b->RemoveUnusedVertices = (uint8_t)Ycf_ToggleState(callData);
    b->Head.UpdateCount++;
    // Here the rebuild depends on the shape switch. When it is off, UpdateCount stays raised and
    // the next update carries the setting out.
    if (b->ReactToShapeChange)
      _RebuildAndRedraw(object, b);
  }
}

// A React switch: switched on with its change pending, one rebuild now.
void _ReactSwitch(void *dialog, const void *callData, uint8_t BooleanComponent::*field,
                  uint32_t bit)
{
  // The member pointer and the pending bit come as a pair from the two callbacks below, so one
  // body serves both switches.
  Y3dObject *object = nullptr;
  BooleanComponent *b = _DialogBoolean(dialog, &object);
  if (!b)
    return;
  const uint8_t on = (uint8_t)Ycf_ToggleState(callData);
  b->*field = on;
  // Switching off only stores the state. Switching on with nothing missed needs no rebuild, as the
  // result is still current for this kind of change.
  if (!on || !(b->Pending & bit))
    return;
  // Cleared whole, since one rebuild takes in shape and transform alike. With both pending,
  // switching on shape rebuilds, and switching on transform afterwards finds nothing left to do.
  b->Pending = 0;
  b->Head.Reserved++;
  _RebuildAndRedraw(object, b);
}

void _DCB_ReactToShapeChange(XyWidget *, void *dialog, void *callData)
{
  _ReactSwitch(dialog, callData, &BooleanComponent::ReactToShapeChange, BOOLEAN_PENDING_SHAPE);
}

void _DCB_ReactToTransformChange(XyWidget *, void *dialog, void *callData)
{
  _ReactSwitch(dialog, callData, &BooleanComponent::ReactToTransformChange,
               BOOLEAN_PENDING_TRANSFORM);
}

// Carries a change made in the merge panel into the component and rebuilds.
void _DCB_MergePolyGroups(Y3dMergePolyGroupsGUI *panel, Y3dMergePolyGroupsEvent *event)
{
  Y3dObject *object = nullptr;
  _Widgets *w = nullptr;
  BooleanComponent *b = panel && event ? _DialogBoolean(panel->ClientData, &object, &w) : nullptr;
  if (!b)
    return;
  Y3dMergePolyGroups &m = b->MergePolyGroups;
  // The channel is the byte position of its layout field; only the three
  // channels' positions are written.
  const bool channel = event->Channel == _MERGE_CHANNELS[0] ||
                       event->Channel == _MERGE_CHANNELS[1] ||
                       event->Channel == _MERGE_CHANNELS[2];
  switch (event->Kind) {
  case Y3DMERGE_OFF: m.Merge = 0; break;
  case Y3DMERGE_ON: m.Merge = 1; break;
  case Y3DMERGE_LAYOUT:
    // Returns before UpdateCount is raised, so an unknown channel neither writes nor rebuilds.
    if (!channel)
      return;
    ((uint8_t *)&m)[event->Channel] = (uint8_t)event->Value.Layout;
    break;
  case Y3DMERGE_SPACING:
    if (!channel)
      return;
    // The spacing lies four bytes after its layout: channel 16 has its layout at byte 16 and its
    // spacing at 20. memcpy writes the float through a byte address without breaking the aliasing
    // rules.
    memcpy((uint8_t *)&m + event->Channel + 4, &event->Value.Spacing, sizeof(float));
    break;
  default: return;
  }
  b->Head.UpdateCount++;
  // Not through _RebuildAndRedraw, because the layout below may add a flag before the one redraw
  // at the end.
  uint32_t flags = Ycf_Rebuild(object, &b->Head, _CALL_DIALOG);
  // Switching the merge on or off may need a new schematics layout, made only if the preference
  // asks for it, and a panel that shows the new state. A change of layout or spacing needs
  // neither.
  if (event->Kind == Y3DMERGE_OFF || event->Kind == Y3DMERGE_ON) {
    if (Y3dp_Prefs.Schematics_Autoframe) {
      Y3dScene_LayoutOnSchematics(Y3d_Scene, 1);
      flags |= 0x2000000;
    }
    Y3dMergePolyGroups_GUIUpdate(&w->Merge, &m, 1);
  }
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags);
}

// Stands after the functions it names; Y_PluginInit registers the component class from it.
constexpr Y3dObjectComponentClass _Template =
    Ycf_Template("Boolean", sizeof(BooleanComponent), _Resources,
                 sizeof _Resources / sizeof _Resources[0], _Init, _Copy, _Free, _Update1, _GUI,
                 nullptr);

XyDPushButton *_AddMenuEntry(const char *label, uint8_t operation)
{
  // The operation code travels in the pointer that _MCB gets as its data; nothing is allocated for
  // it.
  XyDPushButton *entry = XyPushButton_Add(Xy_App, "Menu->Polygons", label, 0, nullptr, nullptr, 0,
                                          nullptr, _MCB, (void *)(uintptr_t)operation);
  // The limit comes from the array's own size, so enlarging the array is enough to make room for
  // more entries.
  if (entry && _MenuEntries_Count < (int32_t)(sizeof _MenuEntries / sizeof *_MenuEntries))
    _MenuEntries[_MenuEntries_Count++] = entry;
  return entry;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) const char *Y_PluginInfo =
    "Boolean operations\n - Subtract\n - Intersect\n - Union";

// The menu entries are added after the registration, as _MCB leads to _Create, which needs the
// class. If registration fails, no entries are added.
__attribute__((visibility("default"))) int Y_PluginInit(YPlugin *plugin)
{
  if (!Ycf_Register(&_Plugin, plugin, &_Template, nullptr, nullptr, nullptr))
    return 0;
  _AddMenuEntry("Boolean : subtract", BOOLEAN_SUBTRACT);
  _AddMenuEntry("Boolean : intersection", BOOLEAN_INTERSECTION);
  _AddMenuEntry("Boolean : union", BOOLEAN_UNION);
  return 0;
}

__attribute__((visibility("default"))) int Y_PluginExit(int exiting)
{
  // A pick still waiting for an input would call back into released state
  // after the unload (the library stays mapped): it ends here.
  if (Y3dp_PickMode && Y3dp_PickCallbacFunc == Y3dPickCB_Input)
    Y3dp_PickEnd();
  // Releases the mesh, model and result a waiting pick still held. It also runs when no pick was
  // under way and then does nothing.
  _PickClear();
  // When the whole program ends, the entries are left alone unless Xy_GUIFreeOnExit is set.
  if (!exiting || Xy_GUIFreeOnExit) {
    for (int32_t i = 0; i < _MenuEntries_Count; i++)
      XyDWidget_Free(&_MenuEntries[i]->Head);
    // Clearing the pointers and the count together lets a later Y_PluginInit fill the array from
    // the start.
    for (XyDPushButton *&entry : _MenuEntries)
      entry = nullptr;
    _MenuEntries_Count = 0;
  }
  BooleanProfile_Free();
  // Comes last, after the pick, the menu and the profiler are done with, and its result is what
  // the host gets.
  return Ycf_Exit(&_Plugin, exiting, 0);
}
}
