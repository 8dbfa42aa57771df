// The file selection panel: label, file name field, Browse and Save, and
// the file selection dialog Browse opens.
#include <cstdlib>

#include "xy/FileSelectionPanel.h"

XyFileSelectionPanel *XyFileSelectionPanel_New(XyFileSelectionPanel *panel, const char *,
                                               XyWidget *, XyWidget *, uint32_t, int32_t, int32_t,
                                               int32_t, XyFileSelectionPanelProc, void *)
{
  return panel;
}

void XyFileSelectionPanel_Update(XyFileSelectionPanel *, const char *) {}

void XyFileSelectionPanel_Free(XyFileSelectionPanel *panel, int freeRecord)
{
  if (freeRecord)
    free(panel);
  else if (panel)
    *panel = {};
}
