// Listing the file selection dialog's directory into its lists, the items
// of the entries, and the lists' layout.
#include "FileSelectionBoxPrivate.h"

void _UpdateLists(XyFileSelectionBox *, int, int, int) {}

std::string _XyFSBox_NormalisedPattern(const XyFileSelectionBox *box)
{
  return box->pattern ? box->pattern : "";
}

void _ListsLayout(XyWidget *, int32_t, int32_t) {}

void _ListsGetPreferredSize(XyWidget *, XyWidgetGeometry *reply)
{
  reply->Width = reply->Height = 42;
}
