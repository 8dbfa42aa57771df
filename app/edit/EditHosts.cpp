// The node-edit hooks and the application's host behind them: one node
// dialog per node, opened under the node's "Edit Node" lock, raised and
// refreshed when asked again, and closed (the lock released) by the window
// manager's close or at exit.
#include "yapp/NodePanel.h"

#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "ycore/Result.h"
#include "xy/Resources.h"
#include "xy/Shell.h"
#include "xy/Strings.h"
#include "y3d/Node.h"

const char Y3dNode_EditLock[] = "Edit Node";
Y3dNodeEditFunc Y3dNode_EditFunc = nullptr;
Y3dNodeIsEditedFunc Y3dNode_IsEditedFunc = nullptr;

int Y3dNode_Edit(Y3dNode *node, Y3dNodeComponentClass *cls)
{
  return Y3dNode_EditFunc ? Y3dNode_EditFunc(node, cls) : 0;
}

int Y3dNode_IsEdited(Y3dNode *node)
{
  return Y3dNode_IsEditedFunc ? Y3dNode_IsEditedFunc(node) : 0;
}

namespace {

// The window manager's close of a shell.
constexpr int32_t _WM_CLOSE = 40;

struct _Host {
  Y3dNode *Node;                  // the node the dialog was opened for; one reference
  XyWidget *Dialog;
  Y3dNodePanel *Panel;
};

std::vector<_Host *> _Hosts;

_Host *_Find(const Y3dNode *node)
{
  for (_Host *h : _Hosts)
    if (h->Node == node)
      return h;
  return nullptr;
}

// Frees the panel and releases the lock; the dialog's widgets go with it.
void _Forget(_Host *host)
{
  std::erase(_Hosts, host);
  Y3dNodePanel_Free(host->Panel);
  Y3dNode_LockDel(host->Node, (void *)Y3dNode_EditLock);
  _Y_Delete(&host->Node->Header);
  delete host;
}

void _DCB_Destroyed(XyWidget *, void *host, void *)
{
  if (std::find(_Hosts.begin(), _Hosts.end(), (_Host *)host) != _Hosts.end())
    _Forget((_Host *)host);
}

void _DCB_Closed(XyWidget *, void *closure, void *callData)
{
  auto *host = (_Host *)closure;
  if (callData && ((XyWMCallbackData *)callData)->Reason == _WM_CLOSE &&
      std::find(_Hosts.begin(), _Hosts.end(), host) != _Hosts.end())
    XyWidget_Free(host->Dialog);
}

} // namespace

int Y3dNodeEditHost_Edit(Y3dNode *node, Y3dNodeComponentClass *cls)
{
  if (!node)
    return YRES_INVALID_PARAMETERS;
  if (_Host *host = _Find(node)) {
    Y3dNodePanel_Update(host->Panel, host->Panel->Node, host->Panel->CallerValue, nullptr, cls);
    XyShell_Raise(host->Dialog);
    return 0;
  }
  Y3dNodePanel *panel = nullptr;
  const char *title = node->Header.Name && *node->Header.Name ? node->Header.Name : "Node";
  XyWidget *dialog = Y3dNode_DialogBoxNew(title, node, &panel, nullptr, nullptr);
  if (!dialog || !panel)
    return YRES_NOT_FOUND;
  auto *host = new _Host{node, dialog, panel};
  node->Header.RefCnt++;
  _Hosts.push_back(host);
  Y3dNode_LockAdd(node, (void *)Y3dNode_EditLock);
  XyAddCallback(dialog, XyN(WMCallback), _DCB_Closed, host);
  XyAddCallback(dialog, XyN(DestroyCallback), _DCB_Destroyed, host);
  if (cls)
    Y3dNodePanel_UpdateValues(panel, cls, cls);
  XyShell_Raise(dialog);
  return 0;
}

int Y3dNodeEditHost_IsEdited(Y3dNode *node) { return _Find(node) ? 1 : 0; }

XyWidget *Y3dNodeEditHost_Dialog(Y3dNode *node)
{
  _Host *host = _Find(node);
  return host ? host->Dialog : nullptr;
}

Y3dNodePanel *Y3dNodeEditHost_Panel(Y3dNode *node)
{
  _Host *host = _Find(node);
  return host ? host->Panel : nullptr;
}

void Y3dNodeEditHost_Install(void)
{
  Y3dNode_EditFunc = Y3dNodeEditHost_Edit;
  Y3dNode_IsEditedFunc = Y3dNodeEditHost_IsEdited;
}

void Y3dNodeEditHost_CloseAll(void)
{
  while (!_Hosts.empty()) {
    _Host *host = _Hosts.back();
    XyWidget *dialog = host->Dialog;
    XyRemoveCallback(dialog, XyN(DestroyCallback), _DCB_Destroyed, host);
    XyRemoveCallback(dialog, XyN(WMCallback), _DCB_Closed, host);
    _Forget(host);
    XyWidget_Free(dialog);
  }
}
