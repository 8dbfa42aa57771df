/* The Edit, Window, View and Debug commands of the main menu bar and the
   left menu bar's display controls (app/shell/MenuCommands.cpp). Menu
   callbacks take (widget, code, call data); a key-table callback calls
   them with no widget. */
#ifndef YAPP_MENUCOMMANDS_H
#define YAPP_MENUCOMMANDS_H

#include <stddef.h>

#include "ycore/Defs.h"

Y_BEGIN_DECLS

typedef struct XyWidget XyWidget;

/* 14 undo, 15 redo, 16 the undo settings dialog; other codes nothing. */
void YlvMCB_Edit(XyWidget *widget, int code, void *callData);
/* Shows the undo settings dialog ("Max. undo steps:"), made on the first
   call; returns 0. */
int Ylv_UndoSettings(void);
/* 0 opens a new perspective window with the "Wireframe" renderer, 20 the
   save-image dialog for the main window; other codes nothing. */
void YlvMCB_Window(XyWidget *widget, int code, void *callData);
/* The save-image dialog's callback, client data the window: on OK saves
   the window's picture under the file name (an error box on failure) and
   frees the name. */
void Y3dpCB_SaveImageAs(XyWidget *widget, void *window, void *callData);
/* The View toggles 6 (window headers) to 11 (time panel): negates the
   preference flag, switches the main 3D panel's part and sets the toggle
   without calling its callbacks. */
void YlvMCB_TogglePanel(XyWidget *widget, int code, void *callData);
/* Negates FullScreen and puts the focused application window's shell
   (the top shell, or a detached panel's) into or out of full screen. */
void YlvMCB_ToggleFullScreen(XyWidget *widget, int code, void *callData);
/* Code 0 flips the global selection mode; other codes nothing. */
void Y3dpMCB_SelectionMode(XyWidget *widget, int code, void *callData);
/* Code 17 runs the redraw-speed test on the main window. */
void Y3dpMCB_Debug(XyWidget *widget, int code, void *callData);
/* The redraw-speed test's status text for the seconds a frame took at the
   window's size, also printed as a diagnostic with the pixel rate. */
void Y3dp_FormatRedrawTest(double secondsPerFrame, int64_t width, int64_t height, char *text,
                           size_t size);
/* Shows the display controls dialog, made on the first call; returns 0. */
int Y3dpMCB_Display_Controls(XyWidget *widget, void *clientData, void *callData);
/* A display toggle's callback: stores the new state into the byte and
   redraws the windows for a selection change. */
void Y3dpMCB_SetToggle(XyWidget *widget, void *flag, void *callData);

Y_END_DECLS

#endif
