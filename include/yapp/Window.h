/* The 3D windows: the base window with one view of every registered view
   class, the view and view-class records with the registry, grid settings,
   stereo tiles, and the application window (panel, renderer set, header,
   fly-to state and GLX drawable); the calls that make, switch, draw and
   redraw them. The GL display and plug-ins read these records: their field
   order is fixed. */
#ifndef YAPP_WINDOW_H
#define YAPP_WINDOW_H

#include "ycore/Color.h"
#include "ycore/Object.h"
#include "ycore/Resource.h"
#include "y3d/Basics.h"
#include "y3d/Camera.h"
#include "y3d/Node.h"
#include "ygl/GPUContext.h"

Y_BEGIN_DECLS

typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dView Y3dView;
typedef struct Y3dViewClass Y3dViewClass;
typedef struct Y3dPanel Y3dPanel;
typedef struct Y3dRenderer Y3dRenderer;
typedef struct Y3dRendererSet Y3dRendererSet;
typedef struct Y3dScene Y3dScene;
typedef struct Y3dDrawContext Y3dDrawContext;
typedef struct Y3dpUserInputContext Y3dpUserInputContext;
typedef struct XyWidget XyWidget;
typedef struct XyMenuBar XyMenuBar;
typedef struct XyEvent XyEvent;
typedef struct XyWidgetGeometry XyWidgetGeometry;

/* Grid settings of a window (and of the texture and animation views). */
typedef struct Y3dGridSettings {
  float SnapSize[3];                /* "GridSSizeX" .. "GridSSizeZ" ("GridSnap"), 1.0 */
  float DisplaySize[3];             /* "GridDSizeX" .. "GridDSizeZ" ("GridDisplay") */
  float ThirdSize[3];               /* 0.5 from the preferences */
  int32_t Count[3];                 /* "GridXCnt" .. "GridZCnt" ("GridCountX" ..) */
  uint8_t SnapTo[3];                /* "GridSnapToX" .. "GridSnapToZ" */
} Y3dGridSettings;

/* One tile of a split window; x and y are already scaled. */
typedef struct Y3dWindowTile {
  int64_t Width, Height;
  int64_t X, Y;
  int64_t ScaledWidth, ScaledHeight;
  uint16_t CameraFlag;              /* "T0CameraFlag", 1 at creation */
  uint16_t ReorientImage;           /* "T0ReorientImage"; bits 0 and 1: turned by 90 degrees */
} Y3dWindowTile;

enum { Y3DWINDOW_NUM_OF_TILES = 6 };

/* Set-up flags; a window is drawn only with all three. */
enum {
  Y3DWINDOW_INITIALISED = 0x1,
  Y3DWINDOW_SHOWN_IN_PANEL = 0x2,
  Y3DWINDOW_BUILT = 0x4,
  Y3DWINDOW_SHOWN = 0x7
};

/* Visibility of the drawing area (X visibility states). */
enum {
  Y3DWINDOW_UNOBSCURED = 0,
  Y3DWINDOW_PARTIALLY_OBSCURED = 1,
  Y3DWINDOW_FULLY_OBSCURED = 2
};

/* Stereo modes ("StereoMode"): the tile split type; 4 is reserved. */
enum { Y3DSTEREO_NONE = 0, Y3DSTEREO_LEFT = 1, Y3DSTEREO_RIGHT = 2, Y3DSTEREO_TILES = 3 };

/* View-mode ids of the built-in views; the Schematics view's is 0. */
enum {
  Y3DVIEWMODE_SCHEMATICS = 0,
  Y3DVIEWMODE_FRONT = 1,
  Y3DVIEWMODE_RIGHT = 4,
  Y3DVIEWMODE_TOP = 8,
  Y3DVIEWMODE_PERSPECTIVE = 32,
  Y3DVIEWMODE_SCHEMATICS_ENUM = 64, /* Y3dp_ViewModeEnumToClass's value of the Schematics view */
  Y3DVIEWMODE_TEXTURE = 256,
  Y3DVIEWMODE_ANIMATION = 4096
};

/* SizeFlags of an application window. */
enum {
  Y3DPWINDOW_MAXIMISED = 0x8,
  Y3DPWINDOW_MAXIMISED_HORIZONTALLY = 0x10,
  Y3DPWINDOW_MAXIMISED_VERTICALLY = 0x20
};

/* Object flag of a view stored inside its window's record. */
enum { Y3DVIEW_STATIC = YOBJECT_STATIC };

typedef void (*Y3dViewInitFunc)(Y3dWindow *window, Y3dView *view);
typedef void (*Y3dViewClassFreeFunc)(void);
typedef int64_t (*Y3dViewSelectionBBoxFunc)(Y3dScene *scene, int32_t what, float *box);
typedef int32_t (*Y3dViewDrawSceneFunc)(Y3dWindow *window, Y3dDrawContext *context,
                                        Y3dScene *scene, Y3dCamera *camera, Y3dModel *cameraModel,
                                        uint32_t changeFlags, uint32_t redrawReasons);
typedef void (*Y3dViewDrawSceneForPickFunc)(Y3dWindow *window, Y3dScene *scene, Y3dCamera *camera,
                                            uint32_t pickMask, const float *viewMatrix,
                                            const float *projection, void *data);
typedef uint32_t (*Y3dViewButtonEventFunc)(Y3dWindow *window, int32_t x, int32_t y,
                                           int32_t button, int32_t action, uint32_t state,
                                           Y3dpUserInputContext *input);
typedef uint32_t (*Y3dViewPointerMoveFunc)(Y3dWindow *window, int32_t x, int32_t y,
                                           uint32_t state, Y3dpUserInputContext *input);
typedef uint32_t (*Y3dViewKeyEventFunc)(Y3dWindow *window, uint16_t key, int32_t action,
                                        uint32_t modifiers, int32_t x, int32_t y);
typedef void (*Y3dViewHeaderGUIFunc)(Y3dWindow *window);
typedef XyWidget *(*Y3dViewDialogBoxGUIFunc)(Y3dWindow *window);

/* A view class: the core class head, nine family slots and the view-mode id. */
struct Y3dViewClass {
  char *Name;
  int64_t StructSize;
  YClass *SuperClass;
  YResource *Resources;
  int64_t NumOfResources;
  YResource *AllResources;
  int64_t NumOfAllResources;
  uint8_t Flags;
  uint16_t ResFlags;
  YObject **Objects;
  int64_t Objects_Count;
  int64_t Objects_CountAllocated;
  Y3dViewInitFunc Init;
  YClassCopyFunc Copy;              /* views are never copied */
  Y3dViewInitFunc Free;
  Y3dViewClassFreeFunc ClassFree;
  Y3dViewSelectionBBoxFunc SelectionBBox;
  Y3dViewDrawSceneFunc DrawScene;
  Y3dViewDrawSceneForPickFunc DrawSceneForPick;
  Y3dViewButtonEventFunc ButtonEvent;
  Y3dViewPointerMoveFunc PointerMove;
  Y3dViewKeyEventFunc KeyEvent;
  Y3dViewHeaderGUIFunc WindowHeaderGUI;
  Y3dViewDialogBoxGUIFunc DialogBoxGUI;
  int32_t ViewModeID;
};

/* A view of a window; a class's own fields follow these. */
struct Y3dView {
  YObject Header;                   /* flag Y3DVIEW_STATIC: inside the window's record */
  Y3dCamera *Camera;                /* one reference */
  Y3dModel *CameraModel;            /* one reference */
  Y3dCamera *PreviousCamera;        /* one reference */
  Y3dModel *PreviousCameraModel;    /* one reference */
  float ZoomMin, ZoomMax;           /* 0.000001 and 1000.0 */
  Y3dOverlaySettings Overlay;       /* used by views other than the four 3D views */
  void *GLData;                     /* the display's drawing cache, or null */
  XyWidget *ToggleW;                /* the view menu's toggle, or null */
  XyWidget *HeaderW;                /* the view's own header widget, or null */
};

/* The views an application window holds inside its record. */
typedef struct Y3dSchematicsView {
  Y3dView View;
  XyWidget *OrientationToggleW;     /* the header toggle "Vertical", or null */
  uint8_t Reserved;                 /* 2 after Init, read by nothing */
  uint8_t RelayoutOnCollapse;
  uint8_t RelayoutOnExpand;
  uint8_t AutoFrame;                /* "SchematicsAutoFrame" */
} Y3dSchematicsView;
/* The texture view: the texture coordinates of the scene's meshes laid
   out in texture space. */
typedef struct Y3dTextureView {
  Y3dView View;
  uint8_t GridOn;                   /* resource "GridOn", 1 after Init */
  XyWidget *HeaderMatrixW;          /* "TextureViewHeaderMatrixW", or null */
  Y3dGridSettings Grid;             /* the drag of a texture coordinate snaps to it */
  uint16_t SelectionMode;           /* 1 picking tests the cells, 2 the wireframe ("Sel Geo") */
  uint16_t Reserved16;              /* 1 after Init, read by nothing */
  uint8_t ShowAll;                  /* header toggle "All" */
  uint8_t FollowSelection;          /* header toggle "Follow sel" */
  uint8_t Reserved8;                /* 0 after Init, read by nothing */
  XyWidget *AllToggleW, *SelGeoToggleW, *FollowSelToggleW; /* or null */
} Y3dTextureView;

/* The animation-curve view: the function curves of the scene's current
   animation stack, value over time. */
typedef struct Y3dAnimationView {
  Y3dView View;
  uint8_t GridOn;                   /* "GridOn"; 1 after Init */
  XyWidget *HeaderMatrixW;          /* "AnimHeaderMatrixW", or null */
  Y3dGridSettings Grid;             /* what the window's grid lookup returns for this view */
  uint8_t AutoFrame;                /* frame all curves when the current stack changes */
  XyWidget *LinearToggleW;          /* "LinearKeyW", or null */
  XyWidget *BezierToggleW;          /* "BezierkeyW", or null */
  XyWidget *StackNameW;             /* the stack selector's "LayerNameW", or null */
  XyMenuBar *StackMenuBar;          /* "AnimStacksMenuBarW", freed with the view; or null */
  XyMenuBar *StackMenu;             /* its single menu, or null */
  XyWidget *ActiveToggleW;          /* the stack selector's "Active", or null */
  int32_t KeyInterpolation;         /* of keys the key buttons make: 1 linear, 2 Bezier */
  int16_t PreviousAnimStack;        /* the stack current before the last choice; -1 none,
                                       -2 after "Add new stack" */
} Y3dAnimationView;

/* The seven built-in view classes, in registry order Perspective, Top,
   Front, Right, Schematics, Texture, Animation. */
extern Y3dViewClass Y3dPerspectiveView_class;
extern Y3dViewClass Y3dTopView_class;
extern Y3dViewClass Y3dFrontView_class;
extern Y3dViewClass Y3dRightView_class;
extern Y3dViewClass Y3dSchematicsView_class;
extern Y3dViewClass Y3dTextureView_class;
extern Y3dViewClass Y3dAnimationView_class;

struct Y3dWindow {
  YObject Header;
  Y3dView *PerspectiveView;
  Y3dView **Views;                  /* in creation order */
  int64_t Views_Count;
  Y3dView *CurrentView;
  int64_t Width, Height;
  double Aspect;                    /* 1.0 at creation */
  uint16_t Visibility;              /* Y3DWINDOW_UNOBSCURED .. _FULLY_OBSCURED; 2 at creation */
  uint16_t SetUpFlags;              /* Y3DWINDOW_* */
  Y3dGridSettings Grid;
  float StereoEye2DOffset;          /* "StereoEye2DOffset" */
  uint8_t StereoMode;               /* "StereoMode": the tile split type */
  Y3dWindowTile Tiles[Y3DWINDOW_NUM_OF_TILES];
  int64_t DrawingWidth, DrawingHeight; /* the whole tiled image at the current scale */
  float LensCorrection[3];          /* "LensCorrection", "LensCorrectionR", "LensCorrectionB" */
  float Magnification;              /* "Magnification", 1.0 at creation */
  uint8_t SwapPending;
  Y3dGPUContext *GPUContext;
};

/* A camera's state at the start and end of a fly-to. */
typedef struct Y3dpCameraFlyState {
  float Position[3];
  float Interest[3];
  float Up[3];
  float Bank;
  float FieldOfView;
  float MagnificationX, MagnificationY;
} Y3dpCameraFlyState;

typedef struct Y3dpFlyTo {
  Y3dpCameraFlyState Start, End;
} Y3dpFlyTo;

/* A rubber-band area of a window: its outline in world and in screen
   points (x, y from the bottom, z), and its colours; fill alpha 0: no
   fill. */
typedef struct Y3dWindowArea {
  int64_t NumOfPoints;
  float *WorldPoints;               /* owned, NumOfPoints x 3 */
  float *ScreenPoints;              /* owned, NumOfPoints x 3 */
  YcRGBAiColor OutlineColor;
  YcRGBAiColor FillColor;
} Y3dWindowArea;

/* The button hook: action 1 press, 2 release, 3 pointer move; true when it
   consumed the event. */
typedef int (*Y3dpWindowButtonHook)(Y3dWindow *window, int32_t x, int32_t y, int32_t action,
                                    int32_t button, uint32_t state);

/* The application window. */
typedef struct Y3dpWindow {
  Y3dWindow Window;
  Y3dPanel *Panel;                  /* null until added */
  uint32_t SizeFlags;               /* "SizeFlags": Y3DPWINDOW_MAXIMISED* */
  float PointSnapRadius2;           /* 0.25 */
  uint32_t EdgeSteps;
  uint8_t SnapToUnselectedPoints;
  uint8_t SnapToSelectedPoints;
  uint8_t UseEdgeSteps;
  Y3dRendererSet *RendererSet;      /* one reference */
  Y3dView *PreviousView;
  uint32_t ViewMode, LastViewMode;  /* "ViewMode", "LastViewMode" */
  Y3dpFlyTo FlyTo;
  uint8_t RedrawDuringFlyTo;        /* on at creation */
  float FOVLimits[2];               /* 1.0 and 179.0 degrees */
  XyWidget *OuterFrameW;
  XyWidget *HeaderLayoutW;
  XyMenuBar *ViewMenuBar;
  XyWidget *ViewMenuButtonW;
  XyMenuBar *CameraMenuBar;
  XyMenuBar *CameraMenu;
  XyWidget *CameraMenuButtonW;
  XyMenuBar *RendererMenuBar;
  XyWidget *RendererMenuButtonW;
  Y3dView *TopView, *FrontView, *RightView;
  Y3dSchematicsView SchematicsViewRecord; /* static views */
  Y3dTextureView TextureViewRecord;
  Y3dAnimationView AnimationViewRecord;
  Y3dView *SchematicsView, *TextureView, *AnimationView;
  XyWidget *SettingsButtonW;
  XyWidget **RendererToggles;
  int64_t RendererToggles_Count;
  XyWidget *TexturesToggleW;
  XyWidget *WindowSizeButtonW;
  XyWidget *GLFrameW;
  XyWidget *GLDrawingW;
  uint32_t ProgressTimer;           /* the renderer front end's render-progress timer */
  Y3dpWindowButtonHook ButtonHook;
  void **Areas;                     /* rubber-band areas, grown four at a time */
  int64_t Areas_Count;
  int64_t Areas_CountAllocated;
  uint8_t ResizeRedraw;             /* on at creation: a resize redraws with reasons 3 */
  uint8_t NoAutomaticUpdate;
  unsigned long GLXDrawable;        /* X window of the GL drawing widget, 0 until exposed */
} Y3dpWindow;

extern YClass Y3dWindow_class;
extern YClass Y3dpWindow_class;

/* --- The window and view-class framework --- */

/* The registry of view classes, for plug-ins to walk. */
extern Y3dViewClass **Y3dView_Classes;
extern int64_t Y3dView_Classes_Count;

/* Registers a copy of the template, or re-initialises the record of the
   same name in place; the registered record, or null without memory. */
Y3dViewClass *Y3dView_ClassRegister(const Y3dViewClass *templateClass);
Y3dViewClass *Y3dView_ClassByName(const char *name);
/* Adds a record uncopied, once (0, or a result code), and the seven
   built-in records in registry order (start-up). */
int Y3dView_ClassAdd(Y3dViewClass *viewClass);
int Y3dView_ClassesAddBuiltIns(void);
/* Empties the slots and the id of a registered record (plug-in unloaded). */
void Y3dView_ClassDeactivate(Y3dViewClass *viewClass);
/* At exit, after the windows are freed. */
void Y3dView_ClassesFree(void);
/* The record of a view-mode enum value (1, 4, 8, 32, 64, 256, 4096), or null. */
Y3dViewClass *Y3dp_ViewModeEnumToClass(int32_t value);

Y3dView *Y3dView_New(Y3dWindow *window, Y3dViewClass *viewClass);
Y3dWindow *Y3dWindow_New(const char *name);
/* Puts the window's first view of that id (or class) into the view slot:
   0, -71 when it is there already, -138 when there is none. */
int Y3dWindow_ViewModeSetByID(Y3dWindow *window, int32_t viewModeID, Y3dView **viewSlot);
int Y3dWindow_ViewModeSetByClass(Y3dWindow *window, Y3dViewClass *viewClass, Y3dView **viewSlot);
Y3dView *Y3dWindow_ViewByClass(Y3dWindow *window, Y3dViewClass *viewClass);
int Y3dWindow_NeedsFullWindowPass(Y3dWindow *window, int64_t passes);
/* Lays the tiles out for the scale: 0, or -42 for split and unknown modes. */
int Y3dWindow_TilesLayout(Y3dWindow *window, int64_t scale);
/* The second tile for sub-camera 2, else the first. */
Y3dWindowTile *Y3dWindow_SubCameraGetTile(Y3dWindow *window, uint32_t subCamera);
/* A camera in a new model named "3DCamera" (stored in *model when given). */
Y3dCamera *Y3dCamera_NewWithModel(void *unused, Y3dModel **model);
void Y3dGridSettings_Init(Y3dGridSettings *grid);
/* Y3dp_UpdateGridColors is declared in yapp/WindowServices.h. */

/* --- The application window --- */

/* The resources that the native scene format saves for each window; a
   record of type 0 follows the last. */
enum { Y3DPWINDOW_NUM_OF_RESOURCES = 34 };
extern YResource Y3dpWindow_resources[Y3DPWINDOW_NUM_OF_RESOURCES + 1];

/* The application window, or null when window is not one. */
Y3dpWindow *Y3dpWindow_Cast(Y3dWindow *window);
Y3dpWindow *Y3dpWindow_New(const char *name, const char *cameraName, Y3dRendererSet *rendererSet);
Y3dCamera *Y3dWindow_GetCameraByViewClass(Y3dWindow *window, Y3dViewClass *viewClass,
                                          Y3dModel **cameraModel);
int Y3dWindow_SetCameraByViewClass(Y3dWindow *window, Y3dViewClass *viewClass, Y3dCamera *camera,
                                   Y3dModel *cameraModel);
int Y3dWindow_SetLastCameraByViewClass(Y3dWindow *window, Y3dViewClass *viewClass,
                                       Y3dCamera *camera, Y3dModel *cameraModel);
Y3dCamera *Y3dWindow_GetActiveCamera(Y3dWindow *window, Y3dModel **cameraModel);
void Y3dWindow_UpdateCameras(Y3dWindow *window);
int Y3dWindow_ResetCameras(Y3dWindow *window, Y3dScene *scene, int fly);
void Y3dWindows_ResetCameras(Y3dScene *scene, int fly);
void _Y3dp_AddOther3DWindowsNoCameraMove(Y3dWindow *leaveOut, Y3dScene *scene,
                                         Y3dWindow ***windows, int64_t *count);
void Y3dWindow_FrameXYView(Y3dWindow *window, Y3dScene *scene, const float min[2],
                           const float max[2], float marginX, float marginY);
int Y3dWindow_IsNormal3DView(Y3dWindow *window);
Y3dRenderer *Y3dWindow_Renderer(Y3dWindow *window);
Y3dRenderer *Y3dWindow_RendererByClass(Y3dWindow *window, YClass *rendererClass);
Y3dOverlaySettings *Y3dWindow_OverlaySettings(Y3dWindow *window);
Y3dGridSettings *Y3dWindow_GetGridSettings(Y3dWindow *window);
int Y3dWindow_GLMakeCurrent(Y3dWindow *window);
int Y3dWindow_SwapBuffers(Y3dWindow *window);
/* How long Y3dWindow_WaitForInitialize waits for a new window's drawable and
   size, in milliseconds: 4999. */
extern int64_t Y3dWindow_InitializeLimitMs;
int Y3dWindow_WaitForInitialize(Y3dWindow *window, Y3dRenderer *renderer);
/* Waits for the first GL drawable, then sets up the GL extensions. */
int Y3dGraphicsAPI_Init(int64_t timeoutMs);
void Y3dWindow_Exit(void);
void Y3dWindows_ResetViewModeAndRenderer(void);
/* The GL drawing widget's structure, visibility and expose handler; the
   closure is the window. An exposure or resize while redraws are off
   (Y3dp_RedrawEnabled 0) redraws the window once they are on again. */
void Y3dEH_GLXDrawWidgetWindow(XyWidget *widget, XyEvent *event, void *window,
                               uint8_t *continueDispatch);
/* A window being freed leaves the redraws its handler still owes it. */
void _Y3dWindow_ForgetMissedExposures(Y3dWindow *window);

/* --- Redraw scheduling and tiling --- */

/* Redraws the windows that show what the change flags name, the main
   window first, leaving out leaveOut; with swap, swaps them and answers
   Y3dWindows_SwapBuffers's result (no result is defined without). */
int Y3dWindows_RedrawByChangeFlagsExt(Y3dScene *scene, uint32_t changeFlags, Y3dWindow *leaveOut,
                                      int includeNoAutomaticUpdate, int swap);
int Y3dWindows_RedrawByChangeFlags(Y3dScene *scene, uint32_t changeFlags);
/* Redraws every application window, the main one first, and swaps. */
void Y3dWindows_Redraw(Y3dScene *scene);
void Y3dWindows_RedrawByMode(uint32_t viewModeMask, uint32_t rendererMask, uint32_t changeFlags);
/* Tiling of a panel's first four windows (hidden by maximised ones). */
void Y3dWindows_Layout(Y3dPanel *panel);
void Y3dpWM_WindowsLayout(XyWidget *layout, int32_t width, int32_t height);
void Y3dpWM_WindowsGetPreferredSize(XyWidget *layout, XyWidgetGeometry *answer);
/* Sets the frames of a window (of every window of the panel) for the
   panel's bars: none around a maximised window that no bar borders. */
void Y3dWindow_BorderOnOff(Y3dWindow *window);
void Y3dPanel_WindowBordersOnOff(Y3dPanel *panel);
extern int32_t Y3dp_WindowOuterShadowThickness, Y3dp_WindowInnerShadowThickness;

Y_END_DECLS

#endif
