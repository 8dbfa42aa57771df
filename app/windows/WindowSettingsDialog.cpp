// The window settings dialog.
#include "yapp/WindowSettings.h"

Y3dpRendererSettingsPanelCreateProc Y3dpRendererSettingsPanel_CreateFunc = nullptr;
Y3dpRendererSettingsPanelUpdateProc Y3dpRendererSettingsPanel_UpdateFunc = nullptr;
Y3dpRendererSettingsPanelProc Y3dpRendererSettingsPanel_CloseFunc = nullptr;
Y3dpRendererSettingsPanelProc Y3dpRendererSettingsPanel_FreeFunc = nullptr;
Y3dpRendererSettingsPanel *Y3dp_RendererSettingsPanel = nullptr;

void _Y3dpCB_WindowSettings(XyWidget *, void *, void *) {}
void _Y3dWindow_UpdateSettingsDialog(Y3dWindow *, int) {}
void _Y3dWindow_SettingsClose(void) {}
void _DCB_WindowSettingsClose(XyWidget *, void *, void *) {}
Y3dpWindowSettingsDialog *Y3dWindow_BeingEdited(Y3dWindow *) { return nullptr; }
Y3dpRendererSettingsPanel *Y3dpRendererSet_GetSettingsPanel(Y3dRendererSet *) { return nullptr; }
void _DCB_Grid(XyWidget *, void *, void *) {}
void _DCB_WindowSettings(XyWidget *, void *, void *) {}
void _DCB_ApplyChangesToAllWindows(XyWidget *, void *, void *) {}
void _DCB_CenterTo3DWindow(XyWidget *, void *, void *) {}
void _Y3dp_WindowSettingsFree(void) {}
