// The callbacks and event handlers of a window header's items, which the
// window's creation installs (the closure is the application window).
#ifndef APP_WINDOWS_WINDOWHEADERINTERNAL_H
#define APP_WINDOWS_WINDOWHEADERINTERNAL_H

#include "xy/Event.h"
#include "xy/Widget.h"

typedef struct Y3dpWindow Y3dpWindow;

void _CB_ViewMode(XyWidget *toggle, void *window, void *callData);
void _EH_ViewMode(XyWidget *button, XyEvent *event, void *window, uint8_t *continueDispatch);
void _EH_Camera(XyWidget *button, XyEvent *event, void *window, uint8_t *continueDispatch);
void _CB_Textures(XyWidget *toggle, void *window, void *callData);
void _CB_DisplayModeCustom(XyWidget *toggle, void *window, void *callData);
void _EH_RendererSelector(XyWidget *button, XyEvent *event, void *window,
                          uint8_t *continueDispatch);
void _CB_3DWindowSizeButton(XyWidget *button, void *window, void *callData);
void _EH_SizeButton(XyWidget *button, XyEvent *event, void *window, uint8_t *continueDispatch);
void _Y3dEH_HeaderWidgets(XyWidget *widget, XyEvent *event, void *window,
                          uint8_t *continueDispatch);
// The renderer menu button shows the current renderer's class name.
void _Window_SetRendererLabel(Y3dpWindow *w);

#endif
