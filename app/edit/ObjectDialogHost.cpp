// The application's object-edit host: one dialog per object, in the
// editing dialogs' shell, opened by the object-edit hook or raised and
// refreshed when the object already has one; closing the dialog (or its
// destruction with the top shell) frees the panel and lets the object go.
#include "yapp/ObjectPanel.h"

#include <stdlib.h>

#include <algorithm>
#include <new>
#include <vector>

#include "ycore/Result.h"
#include "xy/Shell.h"
#include "y3d/Object.h"
#include "../shell/WidgetArgs.h"

namespace {

constexpr int32_t _WM_CLOSE = 40;
constexpr uint32_t _OPTIONS = Y3DOBJECTPANEL_HEADER | Y3DOBJECTPANEL_TOGGLES;

struct _Hosted {
  Y3dObject *Object;   // one reference
  XyWidget *Dialog;
  Y3dObjectPanel *Panel;
};

std::vector<_Hosted *> _Dialogs;

_Hosted *_Find(const Y3dObject *object)
{
  for (_Hosted *h : _Dialogs)
    if (h->Object == object)
      return h;
  return nullptr;
}

// The dialog goes (with the top shell, or closed): its panel first, while
// the widgets it names still exist.
void _CB_Destroyed(XyWidget *, void *closure, void *)
{
  auto *h = (_Hosted *)closure;
  auto at = std::find(_Dialogs.begin(), _Dialogs.end(), h);
  if (at == _Dialogs.end())
    return;
  _Dialogs.erase(at);
  Y3dObjectPanel_Free(h->Panel);
  _Y_Delete(&h->Object->Header);
  delete h;
}

void _CB_WindowManager(XyWidget *dialog, void *, void *callData)
{
  const auto *data = (const XyWMCallbackData *)callData;
  if (data && data->Reason == _WM_CLOSE)
    XyWidget_Free(dialog);
}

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
  auto *h = panel ? new (std::nothrow) _Hosted{object, dialog, panel} : nullptr;
  if (!h) {
    Y3dObjectPanel_Free(panel);
    XyWidget_Free(dialog);
    return YRES_NO_MEMORY;
  }
  object->Header.RefCnt++;
  _Dialogs.push_back(h);
  XyAddCallback(dialog, XyN(DestroyCallback), _CB_Destroyed, h);
  XyAddCallback(dialog, XyN(WMCallback), _CB_WindowManager, nullptr);
  Y3dPanel_DialogClose(dialog);
  // The component folders show their values from the first refresh on.
  Y3dObjectPanel_UpdateSubSub(panel, object, nullptr, callerValue, nullptr, classToOpen);
  XyShell_Raise(dialog);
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
  _Hosted *h = _Find(object);
  if (!h)
    return _Open(object, callerValue, classToOpen);
  Y3dObjectPanel_UpdateSubSub(h->Panel, object, nullptr, callerValue, cls, classToOpen);
  XyShell_Raise(h->Dialog);
  return YRES_SUCCESS;
}

int Y3dObjectEditHost_IsEdited(Y3dObject *object) { return _Find(object) != nullptr; }

XyWidget *Y3dObjectEditHost_Dialog(Y3dObject *object)
{
  _Hosted *h = _Find(object);
  return h ? h->Dialog : nullptr;
}

Y3dObjectPanel *Y3dObjectEditHost_Panel(Y3dObject *object)
{
  _Hosted *h = _Find(object);
  return h ? h->Panel : nullptr;
}

void Y3dObjectEditHost_Install(void)
{
  Y3dObject_EditFunc = Y3dObjectEditHost_Edit;
  Y3dObject_IsEditedFunc = Y3dObjectEditHost_IsEdited;
}

void Y3dObjectEditHost_CloseAll(void)
{
  std::vector<_Hosted *> open = _Dialogs;
  for (_Hosted *h : open) {
    XyWidget *dialog = h->Dialog;
    _CB_Destroyed(dialog, h, nullptr);
    XyRemoveCallback(dialog, XyN(DestroyCallback), _CB_Destroyed, h);
    XyWidget_Free(dialog);
  }
}
