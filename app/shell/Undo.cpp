// The application's undo glue: the undo stack with its indicator, running
// operator lists, Undo and Redo with their messages and redraws, and the
// redraw of one panel's windows by view and display masks.
#include "yapp/Undo.h"

#include <stdlib.h>

#include "ycore/ChangeSet.h"
#include "xy/Scale.h"
#include "y3d/Change.h"
#include "y3d/SceneQueries.h"
#include "yapp/PendingServices.h"
#include "yapp/Schematics.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/WindowServices.h"
#include "ygl/Display.h"
#include "ygl/Window.h"
#include "yrender/Renderer.h"
#include "yrender/Rendering.h"
#include "xy/Traversal.h"

namespace {

// The flag of a change that adds or removes objects: the model list and the
// schematics follow before the redraw.
constexpr uint32_t _STRUCTURE_CHANGED = 0x200;

void _IndicatorUpdate(void)
{
  if (Y3d_UndoBufferDisplayW)
    XyScale_SetValue(Y3d_UndoBufferDisplayW, Y3dp_UndoStack.Position, 0);
}

void _Redraw(uint32_t flags)
{
  if (flags & _STRUCTURE_CHANGED) {
    Y3dScene_ObjectsUpdateModelList(Y3d_Scene);
    Y3dScene_LayoutOnSchematics(Y3d_Scene, 0);
  }
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags);
}

void _TransformPanelUpdate(void) { Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 3); }

// Runs the objects' outputs of what the list touched, then forgets them.
void _CallOutputs(YOps *list)
{
  if (!list->Nodes_Count)
    return;
  YObjectAndChangeFlagsSet changes = {};
  for (int64_t i = 0; i < list->Nodes_Count; i++)
    if (list->Nodes[i].Object)
      YObjectAndChangeFlags_GetOrAdd(&changes, list->Nodes[i].Object, list->Nodes[i].ChangeFlags);
  if (changes.Entries_Count)
    Y3dObjects_CallOutputs(3, &changes, nullptr);
  free(changes.Entries);
  YOps_Clear(list);
}

int _Step(YOps *(*step)(YUndoStack *), const char *word)
{
  Y3dp_PickStop();
  YOps *list = step(&Y3dp_UndoStack);
  if (list && list->Operators_Count > 0) {
    YOperator *first = list->Operators[0];
    const char *className = first->Object.Class ? first->Object.Class->Name : "";
    const char *name = list->Label ? list->Label : first->Object.Name;
    Y3dp_PrintMessage(1, 5000, "%s: %s::%s", word, className ? className : "", name ? name : "");
    _CallOutputs(list);
    const uint32_t flags = (uint32_t)Y3dp_UndoStack.ChangeFlags;
    _Redraw(flags);
    if (flags)
      _TransformPanelUpdate();
    _IndicatorUpdate();
  } else {
    Y3dp_PrintMessage(2, 5000, "Nothing to %s!", step == YUndoStack_Undo ? "undo" : "redo");
  }
  return Y3dp_PickResume();
}

} // namespace

void Y3dpUndoStack_AddOps(YOps *list, const char *name)
{
  YUndoStack_AddOps(&Y3dp_UndoStack, list, name);
  _IndicatorUpdate();
}

void Y3dpUndoStack_AddOperator(YOperator *op, const char *name)
{
  YUndoStack_OperatorAppend(&Y3dp_UndoStack, op, name);
  _IndicatorUpdate();
}

uint32_t Y3dp_RunOperators(YOps *list, int mode)
{
  const uint32_t flags = YOps_Run(list, mode);
  _Redraw(flags);
  if (!flags)
    return 0;
  _TransformPanelUpdate();
  return flags;
}

int Y3dp_Undo(void) { return _Step(YUndoStack_Undo, "Undo"); }
int Y3dp_Redo(void) { return _Step(YUndoStack_Redo, "Redo"); }

namespace {

// A window of the panel redraws when its renderer shows what the display
// mask asks for, its view is of a kind the view mask asks for, and it is on
// the screen.
bool _Qualifies(YObject *object, uint32_t viewMask, uint32_t displayMask)
{
  if (!object || !_Y_IsSubClass(object->Class, &Y3dpWindow_class))
    return false;
  auto *w = (Y3dpWindow *)object;
  Y3dRenderer *renderer = w->RendererSet ? w->RendererSet->Current : nullptr;
  Y3dView *view = w->Window.CurrentView;
  return renderer && (Y3dRenderer_DisplayFlags(renderer) & displayMask) && view &&
         ((uint32_t)((Y3dViewClass *)view->Header.Class)->ViewModeID & viewMask) &&
         w->GLFrameW && Xy_IsManaged(w->GLFrameW);
}

} // namespace

void Y3dPanel_RedrawWindows(Y3dPanel *panel, uint32_t viewMask, uint32_t displayMask,
                            uint32_t sceneChanges, uint32_t rendererChanges, Y3dScene *scene)
{
  if (!panel)
    return;
  for (int64_t i = 0; i < panel->Windows_Count; i++)
    if (_Qualifies(panel->Windows[i], viewMask, displayMask))
      Y3dWindow_Redraw((Y3dWindow *)panel->Windows[i], scene, sceneChanges, rendererChanges, 0);
  for (int64_t i = 0; i < panel->Windows_Count; i++)
    if (_Qualifies(panel->Windows[i], viewMask, displayMask) &&
        ((Y3dWindow *)panel->Windows[i])->SwapPending)
      Y3dWindow_SwapBuffers((Y3dWindow *)panel->Windows[i]);
}
