/* The 3D window records as the GL display draws them: the base window with
   its views, grid settings, tiles and GPU context, and the application window
   with its panel, renderer set and GLX drawable; and the small window
   functions the display calls (make-current, swap, tiles, the renderer in
   use, the active camera, waiting for a drawable). The records are complete
   up to the fields the display reads; the window framework adds its own
   behaviour to them. */
#ifndef YGL_WINDOW_H
#define YGL_WINDOW_H

#include "ycore/Object.h"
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
typedef struct XyWidget XyWidget;

/* Grid settings of a window (and of the texture and animation views). */
typedef struct Y3dGridSettings {
  float SnapSize[3];                /* "GridSSizeX" .. "GridSSizeZ" */
  float DisplaySize[3];             /* "GridDSizeX" .. "GridDSizeZ" */
  float ThirdSize[3];
  int32_t Count[3];                 /* "GridXCnt" .. "GridZCnt" */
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

/* Stereo modes ("StereoMode"): the tile split type. */
enum { Y3DSTEREO_NONE = 0, Y3DSTEREO_LEFT = 1, Y3DSTEREO_RIGHT = 2, Y3DSTEREO_TILES = 3 };

/* View-mode ids of the built-in views. */
enum {
  Y3DVIEWMODE_FRONT = 1,
  Y3DVIEWMODE_RIGHT = 4,
  Y3DVIEWMODE_TOP = 8,
  Y3DVIEWMODE_PERSPECTIVE = 32,
  Y3DVIEWMODE_TEXTURE = 256,
  Y3DVIEWMODE_ANIMATION = 4096
};

typedef void (*Y3dViewInitFunc)(Y3dWindow *window, Y3dView *view);
typedef void (*Y3dViewClassFreeFunc)(void);
typedef int64_t (*Y3dViewSelectionBBoxFunc)(Y3dScene *scene, int32_t what, float *box);
typedef int32_t (*Y3dViewDrawSceneFunc)(Y3dWindow *window, Y3dDrawContext *context,
                                        Y3dScene *scene, Y3dCamera *camera, Y3dModel *cameraModel,
                                        uint32_t sceneChanges, uint32_t rendererChanges);
typedef void (*Y3dViewDrawSceneForPickFunc)(Y3dWindow *window, Y3dScene *scene, Y3dCamera *camera,
                                            uint32_t pickMask, const float *viewMatrix,
                                            const float *projection, void *data);
typedef uint32_t (*Y3dViewButtonEventFunc)(Y3dWindow *window, int32_t x, int32_t y,
                                           int32_t button, int32_t action, uint32_t state,
                                           void *input);
typedef uint32_t (*Y3dViewPointerMoveFunc)(Y3dWindow *window, int32_t x, int32_t y,
                                           uint32_t state, void *input);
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
  YClassCopyFunc Copy;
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
  YObject Header;
  Y3dCamera *Camera;                /* one reference */
  Y3dModel *CameraModel;            /* one reference */
  Y3dCamera *PreviousCamera;        /* one reference */
  Y3dModel *PreviousCameraModel;    /* one reference */
  float ZoomMin, ZoomMax;
  Y3dOverlaySettings Overlay;
  void *GLData;
  XyWidget *ToggleW;
  XyWidget *HeaderW;
};

extern Y3dViewClass Y3dFrontView_class;
extern Y3dViewClass Y3dRightView_class;
extern Y3dViewClass Y3dTopView_class;
extern Y3dViewClass Y3dPerspectiveView_class;

struct Y3dWindow {
  YObject Header;
  Y3dView *PerspectiveView;
  Y3dView **Views;
  int64_t Views_Count;
  Y3dView *CurrentView;
  int64_t Width, Height;
  double Aspect;                    /* 1.0 at creation */
  uint16_t Visibility;              /* 0 unobscured, 1 partially, 2 fully obscured */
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

/* The application window. */
typedef struct Y3dpWindow {
  Y3dWindow Window;
  Y3dPanel *Panel;
  uint32_t SizeFlags;               /* "SizeFlags" */
  float PointSnapRadius2;
  uint32_t EdgeSteps;
  uint8_t SnapToUnselectedPoints;
  uint8_t SnapToSelectedPoints;
  uint8_t UseEdgeSteps;
  Y3dRendererSet *RendererSet;      /* one reference */
  Y3dView *PreviousView;
  uint32_t ViewMode, LastViewMode;  /* "ViewMode", "LastViewMode" */
  float FlyTo[30];
  uint8_t RedrawDuringFlyTo;
  float FOVLimits[2];
  XyWidget *HeaderW[9];
  Y3dView *TopView, *FrontView, *RightView;
  void *StaticViews;                /* the Schematics, Texture and Animation views */
  Y3dView *SchematicsView, *TextureView, *AnimationView;
  XyWidget *SettingsButtonW;
  XyWidget **RendererToggles;
  int64_t RendererToggles_Count;
  XyWidget *TexturesToggleW;
  XyWidget *WindowSizeButtonW;
  XyWidget *GLFrameW;
  XyWidget *GLDrawingW;
  uint32_t ProgressTimer;
  int (*ButtonHook)(Y3dWindow *window, int32_t x, int32_t y, int32_t action, int32_t button,
                    uint32_t state);
  void **Areas;
  int64_t Areas_Count;
  int64_t Areas_CountAllocated;
  uint8_t ResizeRedraw;             /* on at creation */
  uint8_t NoAutomaticUpdate;
  unsigned long GLXDrawable;        /* X window of the GL drawing widget, 0 until exposed */
} Y3dpWindow;

extern YClass Y3dWindow_class;
extern YClass Y3dpWindow_class;

/* The application window, or null when window is not one. */
Y3dpWindow *Y3dpWindow_Cast(Y3dWindow *window);

/* A window of class Y3dpWindow over an existing GLX drawable and context
   (the display's tests and off-screen tools); null without memory. */
Y3dpWindow *Y3dpWindow_NewForDrawable(const char *name, Y3dGPUContext *context,
                                      unsigned long drawable, int64_t width, int64_t height);
/* Sets width, height and aspect. */
void Y3dWindow_SetSize(Y3dWindow *window, int64_t width, int64_t height);

int Y3dWindow_GLMakeCurrent(Y3dWindow *window);
int Y3dWindow_SwapBuffers(Y3dWindow *window);
int Y3dWindow_TilesLayout(Y3dWindow *window, int64_t factor);
/* Tile 2 for index 2, else tile 1: x, y, width and height. */
void Y3dWindow_SubCameraGetTile(Y3dWindow *window, uint32_t subCamera, int64_t tile[4]);
Y3dRenderer *Y3dWindow_Renderer(Y3dWindow *window);
Y3dCamera *Y3dWindow_GetActiveCamera(Y3dWindow *window, Y3dModel **cameraModel);
int Y3dWindow_WaitForInitialize(Y3dWindow *window, Y3dRenderer *renderer);
int Y3dWindow_IsNormal3DView(Y3dWindow *window);
Y3dOverlaySettings *Y3dWindow_OverlaySettings(Y3dWindow *window);
Y3dGridSettings *Y3dWindow_GetGridSettings(Y3dWindow *window);

Y_END_DECLS

#endif
