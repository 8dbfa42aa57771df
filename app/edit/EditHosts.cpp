// The node-edit hooks and the application's host behind them: one node
// dialog per node, opened under the node's "Edit Node" lock, raised and
// refreshed when asked again, and closed (the lock released) by the window
// manager's close or at exit; and the open dialogs the edit hosts keep.
#include "yapp/NodePanel.h"

#include <stdlib.h>

#include <algorithm>
#include <new>
#include <vector>

#include "ycore/Result.h"
#include "xy/Resources.h"
#include "xy/Shell.h"
#include "xy/Strings.h"
#include "y3d/Change.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "yapp/Window.h"

// Keeps the list of open edit dialogs and connects the node-edit hooks to it. Y3dNodeEditHost_Edit
// opens a dialog, registers it and then locks the node; later calls find the entry by its item and
// release function. Closing a dialog ends in _Forget, which releases the panel and lock, drops the
// item's reference and deletes the entry. The address of the string below is what is passed to
// both lock calls.
const char Y3dNode_EditLock[] = "Edit Node";
Y3dNodeEditFunc Y3dNode_EditFunc = nullptr;
Y3dNodeIsEditedFunc Y3dNode_IsEditedFunc = nullptr;

int Y3dNode_Edit(Y3dNode *node, Y3dNodeComponentClass *cls)
{
  // Without a hook the result is 0, which the host also returns on success, so 0 doesn't prove
  // that a dialog is open.
  return Y3dNode_EditFunc ? Y3dNode_EditFunc(node, cls) : 0;
}

int Y3dNode_IsEdited(Y3dNode *node)
{
  return Y3dNode_IsEditedFunc ? Y3dNode_IsEditedFunc(node) : 0;
}

namespace {

// The window manager's close of a shell.
constexpr int32_t _WM_CLOSE = 40;

// Owns its entries; an entry is deleted only in _Forget, which takes it out of here first.
std::vector<Y3dEditDialog *> _Dialogs;

bool _Kept(const Y3dEditDialog *entry)
{
  // Compares addresses without reading the entry, so it can be asked about one that is already
  // deleted.
  return std::find(_Dialogs.begin(), _Dialogs.end(), entry) != _Dialogs.end();
}

// The entry goes with its dialog: the host's release first, while the
// panel's widgets still exist.
void _Forget(Y3dEditDialog *entry)
{
  std::erase(_Dialogs, entry);
  if (entry->Release)
    entry->Release(entry);
  // Drops the reference taken in Y3dEditDialog_Add. It comes after the release function, which for
  // a node still needs the item to unlock it.
  _Y_Delete(entry->Item);
  delete entry;
}

void _DCB_Destroyed(XyWidget *, void *entry, void *)
{
  if (_Kept((Y3dEditDialog *)entry))
    _Forget((Y3dEditDialog *)entry);
}

// ---- The node host ----

void _ReleaseNode(Y3dEditDialog *entry)
{
  Y3dNodePanel_Free((Y3dNodePanel *)entry->Panel);
  Y3dNode_LockDel((Y3dNode *)entry->Item, (void *)Y3dNode_EditLock);
}

void _DCB_Closed(XyWidget *, void *closure, void *callData)
{
  auto *entry = (Y3dEditDialog *)closure;
  if (!callData || ((XyWMCallbackData *)callData)->Reason != _WM_CLOSE || !_Kept(entry))
    return;
  // A node's dialog leaves its node unlocked, which the views then show.
  const bool unlocks = entry->Release == _ReleaseNode;
  XyWidget_Free(entry->Dialog);
  if (unlocks)
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, Y3DCHANGE_LOCK_UNLOCK);
}

const YObject *_Item(const Y3dNode *node) { return node ? &node->Header : nullptr; }

} // namespace

Y3dEditDialog *Y3dEditDialog_Find(const YObject *item, Y3dEditDialogReleaseFunc release)
{
  for (Y3dEditDialog *entry : _Dialogs)
    if (item && entry->Item == item && entry->Release == release)
      return entry;
  return nullptr;
}

XyWidget *Y3dEditDialog_DialogOf(const YObject *item, Y3dEditDialogReleaseFunc release)
{
  Y3dEditDialog *entry = Y3dEditDialog_Find(item, release);
  return entry ? entry->Dialog : nullptr;
}

void *Y3dEditDialog_PanelOf(const YObject *item, Y3dEditDialogReleaseFunc release)
{
  Y3dEditDialog *entry = Y3dEditDialog_Find(item, release);
  return entry ? entry->Panel : nullptr;
}

// Registers a dialog and holds a reference to its item while it is open. On a null result nothing
// was registered, and the dialog and panel still belong to the caller.
Y3dEditDialog *Y3dEditDialog_Add(YObject *item, XyWidget *dialog, void *panel,
                                 Y3dEditDialogReleaseFunc release)
{
  if (!item || !dialog)
    return nullptr;
  auto *entry = new (std::nothrow) Y3dEditDialog{item, dialog, panel, release};
  if (!entry)
    return nullptr;
  item->RefCnt++;
  _Dialogs.push_back(entry);
  XyAddCallback(dialog, XyN(WMCallback), _DCB_Closed, entry);
  XyAddCallback(dialog, XyN(DestroyCallback), _DCB_Destroyed, entry);
  XyShell_Raise(dialog);
  return entry;
}

void Y3dEditDialogs_CloseAll(Y3dEditDialogReleaseFunc release)
{
  // A copy, since _Forget erases from _Dialogs during the loop. A null release function closes the
  // dialogs of every host.
  const std::vector<Y3dEditDialog *> open = _Dialogs;
  for (Y3dEditDialog *entry : open) {
    if (release && entry->Release != release)
      continue;
    XyWidget *dialog = entry->Dialog;
    // The callbacks go first, so that freeing the widget can't call them with a deleted entry. The
    // dialog is kept in a local for the same reason.
    XyRemoveCallback(dialog, XyN(DestroyCallback), _DCB_Destroyed, entry);
    XyRemoveCallback(dialog, XyN(WMCallback), _DCB_Closed, entry);
    _Forget(entry);
    XyWidget_Free(dialog);
  }
}

int Y3dNodeEditHost_Edit(Y3dNode *node, Y3dNodeComponentClass *cls)
{
  if (!node)
    return YRES_INVALID_PARAMETERS;
  if (Y3dEditDialog *entry = Y3dEditDialog_Find(_Item(node), _ReleaseNode)) {
    auto *panel = (Y3dNodePanel *)entry->Panel;
    // The panel's own node and caller value are passed back in, so only the shown values and the
    // requested component class change.
    Y3dNodePanel_Update(panel, panel->Node, panel->CallerValue, nullptr, cls);
    XyShell_Raise(entry->Dialog);
    return 0;
  }
  Y3dNodePanel *panel = nullptr;
  const char *title = node->Header.Name && *node->Header.Name ? node->Header.Name : "Node";
  XyWidget *dialog = Y3dNode_DialogBoxNew(title, node, &panel, nullptr, nullptr);
  if (!dialog || !panel)
    return YRES_NOT_FOUND;
  if (cls)
    Y3dNodePanel_UpdateValues(panel, cls, cls);
  if (!Y3dEditDialog_Add(&node->Header, dialog, panel, _ReleaseNode)) {
    // No entry owns these yet, so they are freed by hand, the panel before its widgets as in
    // _Forget.
    Y3dNodePanel_Free(panel);
    XyWidget_Free(dialog);
    return YRES_NO_MEMORY;
  }
  // Locked last, so no failure above leaves a lock behind. The views are redrawn only if the lock
  // reports a change.
  if (const uint32_t flags = Y3dNode_LockAdd(node, (void *)Y3dNode_EditLock))
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags);
  return 0;
}

int Y3dNodeEditHost_IsEdited(Y3dNode *node) { return Y3dNodeEditHost_Dialog(node) ? 1 : 0; }

XyWidget *Y3dNodeEditHost_Dialog(Y3dNode *node)
{
  return Y3dEditDialog_DialogOf(_Item(node), _ReleaseNode);
}

Y3dNodePanel *Y3dNodeEditHost_Panel(Y3dNode *node)
{
  // The cast holds because only entries with _ReleaseNode match, and the node host registers those
  // with a Y3dNodePanel.
  return (Y3dNodePanel *)Y3dEditDialog_PanelOf(_Item(node), _ReleaseNode);
}

void Y3dNodeEditHost_Install(void)
{
  Y3dNode_EditFunc = Y3dNodeEditHost_Edit;
  Y3dNode_IsEditedFunc = Y3dNodeEditHost_IsEdited;
}

void Y3dNodeEditHost_CloseAll(void) { Y3dEditDialogs_CloseAll(_ReleaseNode); }
