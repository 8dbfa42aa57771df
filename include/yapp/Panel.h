/* The 3D panel: the widget tree that holds the 3D windows with the left
   menu bar, the tool bar, the transform, status and time panels. The first
   panel made with Y3dPanel_Create also brings up the GL visuals and
   contexts, the modules and the libraries. */
#ifndef YAPP_PANEL_H
#define YAPP_PANEL_H

#include "ycore/ChangeSet.h"
#include "ycore/Object.h"
#include "ygl/GLRenderer.h"
#include "xy/Menu.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

typedef struct Y3dScene Y3dScene;
typedef struct Y3dRenderer Y3dRenderer;
typedef struct XyVisual XyVisual;
typedef struct XyCursor XyCursor;
typedef struct YpImage YpImage;
typedef struct Y3dGPUContext Y3dGPUContext;
typedef struct Y3dTransformPanel Y3dTransformPanel;

typedef struct Y3dPanel {
  YObject Header;
  YObject **Windows;                    /* the panel's 3D windows, referenced */
  int64_t Windows_Count;
  int64_t Windows_CountAllocated;
  XyWidget *TopMatrixW;                 /* "TopMatrixW" */
  XyWidget *MiddleMatrixW;              /* "L3DPanel->MiddleMatrixW" */
  XyMenuBar *MenuBar;                   /* the left menu bar, null until built */
  XyWidget *MenuBarScrW;                /* "VMenuBarScrW", the bar's scrolled window */
  uint8_t MenuBarOn;                    /* the left menu bar is shown */
  XyWidget *ToolBarW;                   /* "ToolBarW", null until built */
  XyWidget *ToolBarButtonW;             /* the tool bar's leading push button */
  XyWidget *ToolPFoldersW;              /* "ToolPFolders", the folders matrix */
  XyWidget *TimePanelW;                 /* the time panel's widget */
  XyWidget *LayoutW;                    /* "3DWindowsLayoutW", or a detached panel's shell */
  XyWidget *StatusPanelW;               /* "StatusPanelW" */
  XyWidget *StatusPanelPMatrixW;        /* "StatusPanelPMatrixW", the progress matrix */
  XyWidget *TimeCodeW;                  /* the time-code display */
  XyWidget *RightPanelMatrixW;          /* "RightPanelMatrixW", the transform panel's column */
  uint8_t TransformPanelOn;             /* the transform panel is shown */
  int32_t Word;                         /* -1 after Init */
  uint8_t Byte1;                        /* 1 after Init */
  uint8_t LayingOut;                    /* set while the panel lays out its windows */
  uint8_t Byte3;                        /* 0 after Init */
  Y3dTransformPanel *TransformPanel;    /* the transform panel record, owned */
} Y3dPanel;

extern YClass Y3dPanel_class;

/* The main 3D panel. */
extern Y3dPanel *Ylv_3DPanel;
/* The top shell. */
extern XyWidget *Ylv_TopShellW;
/* The shell and parent of the last panel made. */
extern XyWidget *Y3dp_TopShellW, *Y3dp_ParentW;
/* The exit function given at creation (kept only) and the model-panel size. */
extern void (*Y3dp_ExitFunction)(void);
extern int32_t Y3dp_ModelPanelColumns, Y3dp_ModelPanelRows;
/* The pending user input: a word, then the window x and y of the last
   button press (camera control keeps a zoom region's start there); {0, -1}
   when none. */
typedef struct Y3dpUserInputContext {
  int32_t Word;
  int32_t X, Y;
} Y3dpUserInputContext;
extern Y3dpUserInputContext Y3dp_UserInputContext;

/* The GL visuals (one reference each) and their contexts. */
extern XyVisual *Y3dGL_Visual, *Y3dGL_VisualMSAA4, *Y3dGL_VisualStereo;
extern Y3dGPUContext *Y3dGL_Context, *Y3dGL_ContextMSAA4, *Y3dGL_ContextStereo;
/* The GLX attribute lists, each ending in None. */
extern int Y3dGL_AttributesRGBA[], Y3dGL_AttributesRGBAMSAA4[], Y3dGL_AttributesRGB[],
    Y3dGL_AttributesRGBMSAA4[], Y3dGL_AttributesStereo[];

/* The cursors of the 3D windows. */
extern XyCursor Y3dp_BusyCursor, Y3dp_OrbitCursor, Y3dp_TrackZoomCursor, Y3dp_TrackCursor,
    Y3dp_ZoomCursor, Y3dp_DollyCursor, Y3dp_RollCursor;
/* The built-in images: the joint icon, the default tool-button images of
   plug-ins, the key-frame button's, and the folders of plug-ins' load and
   save buttons (plain and lit under the pointer). */
extern YpImage *_Image_JointBig, *_Image_Plugin, *_Image_Plugin_Active, *_Image_Plugin_Armed,
    *_Image_Key, *_Image_Key_Active, *_Image_Key_Armed, *_Image_Folder, *_Image_FolderOpen,
    *_Image_FolderSave, *_Image_FolderSaveOpen;

/* Makes a panel under parent; the first call starts the display and the
   libraries. Null when no GL visual or context can be made. */
Y3dPanel *Y3dPanel_Create(const char *name, Y3dScene *scene, XyWidget *shell, XyWidget *parent,
                          int32_t columns, int32_t rows, void (*exitFunction)(void));
/* A bare panel record added to Y3dp_Panels, for detached windows. */
Y3dPanel *Y3dPanel_New(const char *name);
/* Frees the GL contexts and releases their visuals, each pair in turn. */
void Y3dGL_ContextsFree(void);
/* Clears the GL drawing the panel gave the aim-constraint and joint
   classes, and releases the icons it gave the light, camera and joint
   classes. */
void Y3dPanel_ClassHooksFree(void);

/* The draw-start and draw-end callbacks the GL renderers call with a
   Y3dDrawCallbackData record (ygl/GLRenderer.h); for plug-ins. */
YChangeCallback *Y3dp_AddDrawStartCallback(uint32_t mask, YChangeFunc function, void *data);
YChangeCallback *Y3dp_AddDrawEndCallback(uint32_t mask, YChangeFunc function, void *data);
int64_t Y3dp_RemoveDrawStartCallback(YChangeFunc function, void *data);
int64_t Y3dp_RemoveDrawEndCallback(YChangeFunc function, void *data);
/* Frees both lists. */
void Y3dp_DrawCallbacksFree(void);

/* The Stop button of a renderer's progress: stops it and clears bit 0 of
   its state word and its frame-range bit (a range renders no further
   frame); the stop's result. */
int Y3dpCB_RenderAbort(Y3dRenderer *renderer);
/* The rendering plug-in's renderer window: -44 while it has not set the
   hook, -502 for a null first argument, else the hook's result. */
typedef int (*Y3dpRenderWindowPopupProc)(void *a, void *b, void *c, void *d, void *e, void *f);
extern Y3dpRenderWindowPopupProc Y3dp_RenderWindowPopupFunc;
int Y3dp_RenderWindowPopup(void *a, void *b, void *c, void *d, void *e, void *f);
/* The scene library's outputs progress: "Updating <name>" at i/n, hidden
   for a negative i. */
void _ObjectCallOutputsProgressProc(void *outputs, int64_t i, int64_t n);

Y_END_DECLS

#endif
