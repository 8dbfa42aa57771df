// The start-up and exit of camera control, and the camera-dependence node
// component: it marks a model as shown in the left-eye or the right-eye view
// of a stereoscopic camera (the node's SubCameras bits 0 and 1), with its
// menu command and its controls in the node dialog.
#include "yapp/CameraRig.h"

#include <stdlib.h>

#include "ycore/List.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "xy/Deferred.h"
#include "xy/Drawer.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/String.h"
#include "xy/ToggleButton.h"
#include "yapp/CameraControl.h"
#include "yapp/NodePanel.h"
#include "yapp/PendingServices.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"

#include "../shell/WidgetArgs.h"

// Null until Y3dp_CameraInit registers the class. _Component treats null as "no component", so the
// toggle callbacks leave nodes alone until then.
Y3dNodeComponentClass *Y3dCameraDependenceNodeComponent_class = nullptr;

namespace {

// Redraw flags: a changed eye bit asks for _WIREFRAME, an added component for _SELECTION.
const uint32_t _SELECTION = 0x2, _WIREFRAME = 0x08;
const int32_t _MESSAGE_MS = 5000;

// Buttons made by Y3dp_CameraInit, kept so that Y3dp_CameraFree can free them.
XyDWidget *_MenuButtons[16];
int64_t _MenuButtons_Count = 0;

// The two toggles a folder keeps.
struct _Toggles {
  // Allocated with calloc and hung on the folder's GUIData. Its presence there tells
  // _CameraDependenceGUI to refresh instead of build.
  XyWidget *Left, *Right;
};

// Nothing to set up: the component has no fields beyond the base struct, and the eye state lives
// in the node's SubCameras.
void _CameraDependenceInit(Y3dNode *, Y3dNodeComponent *) {}

// A null node or an unregistered class also gives null, so callers need no tests of their own.
Y3dNodeComponent *_Component(Y3dNode *node)
{
  return node && Y3dCameraDependenceNodeComponent_class
             ? Y3dNodeComponent_ByClass(node, Y3dCameraDependenceNodeComponent_class, 0)
             : nullptr;
}

// Sets one SubCameras bit of the dialog's node to the toggle's state.
void _SetEye(void *dialog, void *callData, uint32_t bit)
{
  // The node is asked for at each click, not remembered from build time, so the change goes to the
  // node the dialog holds now.
  Y3dNode *node = Y3dNodePanel_GetNode(dialog);
  if (!_Component(node) || !callData)
    return;
  // The other eye's bit must survive: with SubCameras 0x3 and bit 0x1, switching off gives 0x3 &
  // ~0x1 = 0x2.
  node->SubCameras = _StateOf(callData) ? node->SubCameras | bit : node->SubCameras & ~bit;
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, _WIREFRAME);
}

void _DCB_CameraDependenceLeft(XyWidget *, void *dialog, void *callData)
{
  _SetEye(dialog, callData, 0x1);
}

void _DCB_CameraDependenceRight(XyWidget *, void *dialog, void *callData)
{
  _SetEye(dialog, callData, 0x2);
}

// Any nonzero set counts as on, so the right toggle may pass SubCameras & 0x2, which is 2, and
// still start with Set 1.
XyWidget *_Toggle(XyWidget *matrix, const char *name, uint32_t set, const char *tip,
                  XyCallbackProc callback, void *dialog)
{
  XyArg args[] = {{XyN(ShadowThickness), 0}, {XyN(HighlightThickness), 0},
                  {XyN(MarginSizeY), 0},     {XyN(MarginTop), 2},
                  {XyN(MarginBottom), 0},    {XyN(Set), set ? 1u : 0u},
                  {XyN(ResizableX), 0},      {XyN(AlignmentX), 0},
                  {XyN(TipString8), _W(tip)}};
  XyWidget *toggle =
      XyWidget_ManagedNew(name, XyToggleButton_class, matrix, args, sizeof args / sizeof *args);
  // Added after the widget has its initial Set value, so creating a toggle can't write to the
  // node. The dialog pointer comes back to the callback as its second argument.
  if (toggle)
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, dialog);
  return toggle;
}

// The class's GUI slot, called with (node, dialog context, node dialog,
// folder, reason): builds the toggles in the component's folder, or sets
// them from the node when the folder has them.
void *_CameraDependenceGUI(void *owner, void *context, void *dialog, void *folderRecord,
                           int reason)
{
  Y3dNode *node = (Y3dNode *)owner;
  auto *folder = (XyFolder *)folderRecord;
  if (reason != Y3DCOMPONENT_GUI_BUILD || !context || !node || !folder)
    return nullptr;
  // A second build call for the same folder updates the toggles from the node and makes no
  // widgets.
  if (auto *toggles = (_Toggles *)folder->GUIData) {
    XyToggleButton_SetState(toggles->Left, node->SubCameras & 0x1, 0);
    // Compared with 0 because the masked bit is 2, not 1; the left bit is already 0 or 1.
    XyToggleButton_SetState(toggles->Right, (node->SubCameras & 0x2) != 0, 0);
    return toggles;
  }
  XyWidget *parent = folder->Drawer.WorkWidget ? folder->Drawer.WorkWidget : folder->Drawer.Container;
  XyArg args[] = {{XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)},
                  {XyN(Orientation), 1},
                  {XyN(MarginSizeY), 4},
                  {XyN(SpacingX), 4},
                  {XyN(ResizableY), 0}};
  XyWidget *matrix = XyWidget_ManagedNew("LeftRightCameraMatrixW", XyMatrixWidget_class, parent,
                                         args, sizeof args / sizeof *args);
  auto *toggles = (_Toggles *)calloc(1, sizeof(_Toggles));
  // GUIData stays null on this path, so a later build call tries again. free accepts the null of a
  // failed calloc.
  if (!matrix || !toggles) {
    free(toggles);
    return nullptr;
  }
  toggles->Left = _Toggle(
      matrix, "Left", node->SubCameras & 0x1,
      "When using a stereoscopic camera, make this Model visible on the left-eye view.",
      _DCB_CameraDependenceLeft, dialog);
  toggles->Right = _Toggle(
      matrix, "Right", node->SubCameras & 0x2,
      "When using a stereoscopic camera, make this Model visible on the right-eye view.",
      _DCB_CameraDependenceRight, dialog);
  // Must be stored, or the next build call would add a second matrix to the folder.
  folder->GUIData = toggles;
  return toggles;
}

void _MCB_AddCameraDependence(XyWidget *, void *, void *callData)
{
  Y3dScene *scene = Y3d_Scene;
  Y3dPointerList nodes = {};
  Y3dScene_GetSelectedNodes(scene, 15, 0, &nodes);
  int64_t added = 0;
  for (int64_t i = 0; i < nodes.Count; i++) {
    Y3dNode *node = (Y3dNode *)nodes.Pointers[i];
    // Nodes that already have the component are passed over and not counted: three selected nodes
    // of which one has it are reported as 2 Models.
    if (_Component(node) || !Y3dNodeComponent_Add(node, Y3dCameraDependenceNodeComponent_class))
      continue;
    // A result of 0 or more means the node holds the edit lock. Nodes without it are left to the
    // test on the first node below.
    if (Y3dNode_LockFind(node, (void *)Y3dNode_EditLock) >= 0)
      Y3dNode_Edit(node, nullptr);
    added++;
  }
  if (added == 0) {
    free(nodes.Pointers);
    Y3dp_PrintMessage(8, _MESSAGE_MS, "Select at least one Model");
    return;
  }
  char count[64];
  if (added == 1)
    snprintf(count, sizeof count, "' to 1 Model");
  else
    snprintf(count, sizeof count, "' to %lld Models", (long long)added);
  // The arguments are variadic, so each value must have the type its tag expects and XYSTRING_END
  // must close the list. A colour applies to the text after it, hence the return to the foreground
  // colour before the count.
  Y3dp_PrintCompoundMessageVa(
      8, _MESSAGE_MS, XYSTRING_FONT, "Default", XYSTRING_RGBA,
      (int)Yc_RGBAiToRGBAp8(&Xy_ForegroundRGBAiColor), XYSTRING_TEXT, "Added '", XYSTRING_RGBA,
      (int)Y3dp_Prefs.MessageRGBA8pColors[1], XYSTRING_TEXT,
      Y3dCameraDependenceNodeComponent_class->Name, XYSTRING_RGBA,
      (int)Yc_RGBAiToRGBAp8(&Xy_ForegroundRGBAiColor), XYSTRING_TEXT, count, XYSTRING_END);
  Y3dNode *first = nodes.Count > 0 ? (Y3dNode *)nodes.Pointers[0] : nullptr;
  // Without call data the code is 0, and the component is added without opening an editor.
  const int32_t code = callData ? *(const int32_t *)callData : 0;
  if (code == 2 && first && Y3dNode_LockFind(first, (void *)Y3dNode_EditLock) < 0)
    Y3dNode_Edit(first, Y3dCameraDependenceNodeComponent_class);
  // The pointer array belongs to this function, and the early return above frees it too.
  free(nodes.Pointers);
  Y3dWindows_RedrawByChangeFlags(scene, _SELECTION);
}

} // namespace

void Y3dp_CameraInit(void)
{
  Y3dp_CameraTransformInit(&_CameraTransformBase);
  // Zeroed so that the slots not set below are null.
  Y3dNodeComponentClass description = {};
  description.Name = (char *)"Camera dependence";
  description.StructSize = sizeof(Y3dNodeComponent);
  description.SuperClass = (YClass *)&Y3dNodeComponent_class;
  description.Init = _CameraDependenceInit;
  description.GUI = _CameraDependenceGUI;
  // Registered before the menu command exists, because the command's callback passes this pointer
  // to Y3dNodeComponent_Add and reads its Name.
  Y3dCameraDependenceNodeComponent_class = Y3dNodeComponent_ClassRegister(&description);
  // The room is tested before the button is made, so no button can exist that Y3dp_CameraFree
  // doesn't know of. A failed creation takes no slot.
  if (_MenuButtons_Count < (int64_t)(sizeof _MenuButtons / sizeof *_MenuButtons))
    if (XyDPushButton *button = XyPushButton_Add(Xy_App, "Menu->Camera",
                                                 "Add Camera-dependence to Model", 0, nullptr,
                                                 nullptr, 1, nullptr, _MCB_AddCameraDependence,
                                                 nullptr))
      _MenuButtons[_MenuButtons_Count++] = (XyDWidget *)button;
}

// Returns how many buttons were freed. The component class stays registered; the reset count makes
// a second call return 0.
int64_t Y3dp_CameraFree(void)
{
  const int64_t count = _MenuButtons_Count;
  for (int64_t i = 0; i < count; i++)
    XyDWidget_Free(_MenuButtons[i]);
  _MenuButtons_Count = 0;
  return count;
}
