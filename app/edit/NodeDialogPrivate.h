// What the node dialog's files share: widget helpers, the rows that are
// refreshed from more than one place, and the callbacks of its widgets.
#ifndef APP_EDIT_NODEDIALOGPRIVATE_H
#define APP_EDIT_NODEDIALOGPRIVATE_H

#include <vector>

#include "xy/Resources.h"
#include "xy/Widget.h"
#include "y3d/Node.h"
#include "yapp/NodePanel.h"

namespace y3d_nodedialog {

XyWidget *Toggle(XyWidget *parent, const char *label, uint8_t set, const char *tip,
                 XyCallbackProc callback, void *clientData);
// A compound string in the default font with the alignment code.
void SetLabelText(XyWidget *label, const char *text, int align);
Y3dModel *AsModel(Y3dNode *node);
// The panel is one of the live node dialogs.
bool IsLive(const Y3dNodePanel *panel);

// The outputs row: counts without the propagate-always links, hidden at 0.
void NodeUpdateOutputsGUI(Y3dNodePanel *panel);
// The transform list of the model: rows built on demand, shown or hidden.
void TransformListUpdate(Y3dNodePanel *panel, Y3dModel *model);

// The widgets' callbacks; the panel is their closure.
void _DCB(XyWidget *widget, void *panel, void *callData);
void _DCB_FollowSelection(XyWidget *widget, void *panel, void *callData);
void _DCB_ApplyChangesToAllSelected(XyWidget *widget, void *panel, void *callData);
void _DCB_ConvertEulerAnglesWhenOrderChanges(XyWidget *widget, void *panel, void *callData);
void _DCB_NodeOutputsEnabled(XyWidget *widget, void *panel, void *callData);
void _DCB_NodeBranchOutputsEnabled(XyWidget *widget, void *panel, void *callData);
void _DCB_NodeShowOutputs(XyWidget *widget, void *panel, void *callData);
void _DCB_NodeBranchShowOutputs(XyWidget *widget, void *panel, void *callData);
void _DCB_RotationOrder(XyWidget *widget, void *panel, void *callData);
void _DCB_TransformComponent(XyWidget *widget, void *panel, void *callData);
void _DCB_TransformRemove(XyWidget *widget, void *panel, void *callData);
void _DCB_ComponentRemove(XyWidget *widget, void *panel, void *callData);

} // namespace y3d_nodedialog

#endif
