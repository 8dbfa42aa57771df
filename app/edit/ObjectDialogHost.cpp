// The application's object-edit host: one dialog per object, in the
// editing dialogs' shell and kept with the node dialogs, opened by the
// object-edit hook or raised and refreshed when the object already has
// one; closing the dialog (or its destruction with the top shell) frees the
// panel and lets the object go.
#include "yapp/ObjectPanel.h"

#include <stdlib.h>

#include "ycore/Result.h"
#include "xy/Shell.h"
#include "y3d/Object.h"

namespace {

constexpr uint32_t _OPTIONS = Y3DOBJECTPANEL_HEADER | Y3DOBJECTPANEL_TOGGLES;

void _Release(Y3dEditDialog *entry) { Y3dObjectPanel_Free((Y3dObjectPanel *)entry->Panel); }

const YObject *_Item(const Y3dObject *object) { return object ? &object->Header : nullptr; }

int _Open(Y3dObject *object, int64_t callerValue, Y3dObjectComponentClass *classToOpen)
{
  XyWidget *matrix = nullptr;
  const char *name = object->Header.Name ? object->Header.Name : "";
  XyWidget *dialog = Y3dPanel_DialogNew(name, nullptr, "ObjectMatrixW", &matrix);
  if (!dialog)
    return YRES_NO_MEMORY;
  Y3dObjectPanel *panel =
      matrix ? Y3dObjectPanel_New(matrix, _OPTIONS, object, nullptr, callerValue, classToOpen)
             : nullptr;
  if (panel) {
    Y3dPanel_DialogClose(dialog);
    // The component folders show their values from the first refresh on.
    Y3dObjectPanel_UpdateSubSub(panel, object, nullptr, callerValue, nullptr, classToOpen);
  }
  if (!panel || !Y3dEditDialog_Add(&object->Header, dialog, panel, _Release)) {
    Y3dObjectPanel_Free(panel);
    XyWidget_Free(dialog);
    return YRES_NO_MEMORY;
  }
  return YRES_SUCCESS;
}

} // namespace

int Y3dObjectEditHost_Edit(Y3dObjectPanel *panel, Y3dObject *object, int64_t callerValue,
                           Y3dObjectComponentClass *cls, Y3dObjectComponentClass *classToOpen,
                           uint32_t)
{
  if (!object)
    return YRES_INVALID_PARAMETERS;
  if (panel) {
    Y3dObjectPanel_UpdateSubSub(panel, object, nullptr, callerValue, cls, classToOpen);
    return YRES_SUCCESS;
  }
  Y3dEditDialog *entry = Y3dEditDialog_Find(_Item(object), _Release);
  if (!entry)
    return _Open(object, callerValue, classToOpen);
  Y3dObjectPanel_UpdateSubSub((Y3dObjectPanel *)entry->Panel, object, nullptr, callerValue, cls,
                              classToOpen);
  XyShell_Raise(entry->Dialog);
  return YRES_SUCCESS;
}

int Y3dObjectEditHost_IsEdited(Y3dObject *object) { return Y3dObjectEditHost_Dialog(object) ? 1 : 0; }

XyWidget *Y3dObjectEditHost_Dialog(Y3dObject *object)
{
  return Y3dEditDialog_DialogOf(_Item(object), _Release);
}

Y3dObjectPanel *Y3dObjectEditHost_Panel(Y3dObject *object)
{
  return (Y3dObjectPanel *)Y3dEditDialog_PanelOf(_Item(object), _Release);
}

void Y3dObjectEditHost_Install(void)
{
  Y3dObject_EditFunc = Y3dObjectEditHost_Edit;
  Y3dObject_IsEditedFunc = Y3dObjectEditHost_IsEdited;
}

void Y3dObjectEditHost_CloseAll(void) { Y3dEditDialogs_CloseAll(_Release); }
