/* Tab panels: a matrix in the folder-tab layout whose toggle children are
   tabs, each naming a folder widget (its "FolderWidget"); choosing a tab
   shows its folder below the tabs and hides the others. */
#ifndef XY_TABPANEL_H
#define XY_TABPANEL_H

#include "xy/Widget.h"

Y_BEGIN_DECLS

/* A managed tab panel "TabPanelMatrixW"; orientation 1 lays the tabs out
   in a row above the folder. */
XyWidget *XyTabPanel_New(XyWidget *parent, int orientation);
/* A managed tab for the folder, set when the folder is managed. */
XyWidget *XyTabPanel_AddTab(const char *name, XyWidget *tabPanel, XyWidget *folder);
/* Shows the tab's folder, hides the other tabs' folders and raises the
   folder and then the tab. */
void XyTabPanel_SetCurrentTab(XyWidget *tab);
/* Writes the ten resources of a folder-tab face at position *count of the
   caller's array, which must have room for ten more, and adds 10. */
void XyStdSetFolderButtonArgs(int32_t left, int32_t right, int32_t top, int32_t bottom,
                              XyArg *args, uint32_t *count);

Y_END_DECLS

#endif
