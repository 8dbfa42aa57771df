/* The header of an application 3D window and the making of a panel's
   windows: the view, camera and renderer menus, the settings and size
   buttons, the textures toggle, the header's layout and preferred size,
   the camera menu built from the scene's camera rigs and the active
   window's header highlight. GUI thread only. */
#ifndef YAPP_WINDOWHEADER_H
#define YAPP_WINDOWHEADER_H

#include "ycore/Color.h"
#include "ycore/Object.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

typedef struct Y3dPanel Y3dPanel;
typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dView Y3dView;

/* Header item mask bits of Y3dPanel_AddWindow. */
enum {
  Y3DPHEADER_VIEW_MENU = 0x1,
  Y3DPHEADER_CAMERA_MENU = 0x2,
  Y3DPHEADER_SETTINGS = 0x4,
  Y3DPHEADER_RENDERER_MENU = 0x8,   /* with the textures toggle */
  Y3DPHEADER_WINDOW_SIZE = 0x10,
  Y3DPHEADER_ALL = 0x1f
};

/* A new application window of the panel with its frame, header and GL
   drawing widget; flag bits 8, 16 and 32 become its SizeFlags. Null when
   the panel is null or the window cannot be made. */
YObject *Y3dPanel_AddWindow(Y3dPanel *panel, const char *name, int32_t flags, int32_t headerMask,
                            YClass *viewClass, YClass *rendererClass);
/* Rebuilds the camera menu of every window of the panel. */
void Y3dPanel_WindowsCameraUpdate(Y3dPanel *panel);
/* Brings the header in line with the window (null: every window's). */
void Y3dpWindow_UpdateUI(YObject *window);
/* Shows the header widgets that suit the view; nothing without a renderer
   menu. */
void _Window_SetViewModeGUI(Y3dWindow *window, Y3dView *view);
/* Shows and sets the textures toggle for the current renderer. */
void _Window_UpdateHeader(Y3dWindow *window);
/* Paints the header in the active-header colours (on) or the normal ones. */
void _Y3dWindow_SetHighlight(Y3dWindow *window, int on);
/* Rebuilds the window's camera menu from the scene's camera rigs. */
void _Y3dWindow_UpdateCameraInfo(Y3dWindow *window);
/* The header layout's layout and preferred-size functions. */
void _Window_HeaderLayout(XyWidget *layout, int32_t width, int32_t height);
void _Window_HeaderGetPreferredSize(XyWidget *layout, XyWidgetGeometry *reply);
/* The header background of the active window (when the preferences
   highlight it). */
extern YcRGBAiColor YGUI_ActiveWindowHeaderRGBAiColor;
/* Frees the window's menus and destroys its frame with its header and GL
   widget (the window is being freed). */
typedef struct Y3dpWindow Y3dpWindow;
void _Y3dpWindow_FreeWidgets(Y3dpWindow *window);
/* Releases the header's shared icons (at exit). */
void _Y3dp_WindowHeaderIconsFree(void);

Y_END_DECLS

#endif
