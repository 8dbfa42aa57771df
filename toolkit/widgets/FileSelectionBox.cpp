// The file selection dialog: its extension class, creation, the public
// operations, confirmation and cancellation, navigation and completion.
#include <cstdlib>

#include "FileSelectionBoxPrivate.h"
#include "xy/TextField.h"

YpImage *_XyFSBox_Icons[_FSBOX_ICON_COUNT];

namespace {

void _Init(XyWidget *, void *) {}
void _Free(XyWidget *, void *) {}

} // namespace

XyWMShellExtensionClass XyFileSelectionBox_classrec = {
  &XyDialog_classrec,
  "XyFileSelectionBox",
  sizeof(XyFileSelectionBox),
  0,
  _Init,
  _Free,
  nullptr,
  0,
  nullptr,
  0,
};
XyWMShellExtensionClass *XyFileSelectionBox_class = &XyFileSelectionBox_classrec;

void _FSBoxInit(void) {}

void _XyFSBoxFree(void) {}

void _DirMonitorTimer(void *, uint32_t *, int32_t, XyTimer *) {}

void _XyFSBox_ShowText(XyWidget *field, const char *text, int notify)
{
  XyTextField_SetStringUTF8(field, text, notify);
  XyTextField_SetInsertionPosition(field, XyTextField_GetLastPosition(field));
}

XyWidget *XyFileSelectionDialog_New(XyWidget *, XyArg *, uint32_t) { return nullptr; }

XyWidget *XyFSBox_GetChild(XyWidget *, int) { return nullptr; }

void XyFSBox_DoSearch(XyWidget *, const char *) {}

char *XyFSBox_GetFile(XyWidget *) { return nullptr; }

void XyFSBox_SetFile(XyWidget *, const char *) {}

int64_t XyFSBox_GetSelectedFiles(XyWidget *, char ***, int) { return -10; }

void XyFSBox_SetFilterList(void) {}
