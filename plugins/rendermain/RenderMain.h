// What the files of the rendering front end share: the plug-in record, the
// separate renderer window's canvas, the frame-range renderer with its
// image comment, and the renderer settings panel with the "Rendering setup"
// dialog that holds one. Every name here stays inside the module; the host
// reaches them only through the hooks the module installs.
#pragma once

#include "ycore/Plugin.h"
#include "xy/Widget.h"
#include "yapp/RendererSettings.h"
#include "yrender/Renderer.h"
#include "../../app/shell/WidgetArgs.h"

extern "C" {

typedef struct Y3dScene Y3dScene;
typedef struct Y3dCamera Y3dCamera;
typedef struct Y3dModel Y3dModel;
typedef struct YpImage YpImage;

// --- The plug-in (Plugin.cpp) ---

// The record the host loaded the module with: the owner of the dialogs'
// locks.
extern YPlugin *_RenderGUIPlugin;
// "Show preview", and the "Render frame" button of "Rendering setup":
// renders the current time of the window's scene into the canvas.
void _MCB_RenderFrame(XyWidget *widget, void *window, void *callData);
// "Rendering setup": makes the dialog once, later refreshes its panel; then
// raises it.
void _MCB_RenderSettings(XyWidget *widget, void *window, void *callData);
// The camera of the main window's Perspective view (and its model), or
// null without a main window.
Y3dCamera *_RenderMain_MainCamera(Y3dModel **cameraModel);
// Copies the main window's display settings into the window.
void _RenderMain_CopyDisplaySettings(Y3dWindow *window);

// --- The render canvas (Canvas.cpp) ---

// The pixel budget of interactive rendering.
extern int32_t _MaxInteractiveRes;
// Shows the window's canvas at the renderer set's image size, making the
// dialog the first time: 0, or -1 when it can't be made. The host's popup
// hook; only the first argument is used.
int _CanvasDialogPopup(void *window, void *, void *, void *, void *, void *);
// Closes the canvas as the window manager's close does: stops the current
// renderer, sets its image size to 0 by 0 and drops the lock.
void _CanvasDialogClose(Y3dWindow *window);
// Saves the window's image under its own name (or asks for one), resp.
// always asks; with the renderer's comment.
void _DCB_Save(XyWidget *widget, void *window, void *callData);
void _DCB_SaveAs(XyWidget *widget, void *window, void *callData);
// Saves the image to path and tells on the status line how that went:
// "<what> saved as: '<saved path>'", or the failure's text. 0, or the
// failed save's result code.
int _RenderMain_SaveImage(YpImage *image, const char *path, const char *what);
// Saves a rendered picture as the canvas shows it: one with float or
// 16-bit colour goes to the file in 8 bits per channel through the
// renderer's exposure and tone curve, with its creator and comment; the
// image itself is left as it is. 0, or the failed save's result code.
int _RenderMain_SaveRendered(Y3dRenderer *renderer, YpImage *image, const char *path);
// Takes the canvas down for good (the plug-in's exit): destroys its shell
// unless keepShell (the toolkit's teardown takes it), gives its lock back
// and clears the host's canvas names.
void _CanvasDialogDestroy(bool keepShell);

// --- Frame ranges (RenderFrames.cpp) ---

// Renders the renderer set's frame range with its current renderer into
// numbered image files: 0 or a negative result code. The host's
// frame-range hook.
int _RenderFrames(Y3dRendererSet *rendererSet, Y3dScene *scene, Y3dCamera *camera,
                  Y3dModel *cameraModel);
// The comment text of a rendered image: "JSON", a line feed and the
// renderer's class and settings as a JSON document (malloc'ed; the caller
// frees it).
char *_Renderer_GenerateImageCommentJSON(Y3dRenderer *renderer);
// The panel's "Render" button: renders the panel's renderer set.
void _DCB_RenderFrames(XyWidget *widget, void *panel, void *callData);

// --- The renderer settings panel (SettingsPanel.cpp) ---

// The "Rendering setup" dialog shell: made once and kept while loaded.
extern XyWidget *Y3dp_RenderSettingsDialogW;
// The host's four panel hooks. Flags: 1 renderer type menu, 2 file and
// frame range, 4 resolution row.
Y3dpRendererSettingsPanel *Y3dpRendererSettingsPanel_New(XyWidget *parent, Y3dWindow *window,
                                                         Y3dRendererSet *rendererSet,
                                                         int32_t flags);
void Y3dpRendererSettingsPanel_Update(Y3dpRendererSettingsPanel *panel, Y3dWindow *window,
                                      Y3dRendererSet *rendererSet);
void Y3dpRendererSettingsPanel_Close(Y3dpRendererSettingsPanel *panel);
void Y3dpRendererSettingsPanel_Free(Y3dpRendererSettingsPanel *panel);
}
