/* The application's preferences: the record that the whole program and the
   plug-ins read (plug-ins bind it by name, so its layout never changes), the
   main program's own record with the command-line fields, and their defaults. */
#ifndef YAPP_PREFS_H
#define YAPP_PREFS_H

#include "ycore/Color.h"
#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* Left menu bar buttons (MenuBarButtons). */
enum { Y3DP_MENUBAR_ICONS = 0, Y3DP_MENUBAR_TEXT = 1, Y3DP_MENUBAR_ICONS_TEXT = 2 };

typedef struct Y3dpPrefs {
  char *SchematicsFont;                 /* owned; null: the toolkit's */
  char *LogFile;                        /* owned */
  char *ResourcePath;                   /* owned; null: the launch directory */
  char *PluginPath;                     /* owned; null: <launch>/Plugins */
  char *PluginPath3DIO;                 /* owned; null: <launch>/3DIO */
  char *PluginPathImageIO;              /* owned; null: <launch>/ImageIO */
  char *TexturePath;                    /* owned */
  char *LogFileInUse;                   /* owned; LogFile or <launch>/ylv.log */
  char *ResourcePathInUse;              /* owned; ResourcePath or the launch directory */
  /* Camera defaults of the 3D windows' camera reset and camera control. */
  float DefaultCameraPosition[3];
  float DefaultCameraParameters[2];
  double DefaultNearClip;
  double DefaultFarClip;
  float ZoomFactor;                     /* zoom and speed factor */
  float BankStep;
  float OrbitStepLon;
  float OrbitStepLat;
  float DollyStep;
  float TrackStep;
  float FrameToTime;                    /* "fly to" duration in seconds; 0: none */
  float FlyToStep;
  float DefaultGridSSize[3];
  float DefaultGridDSize[3];
  int32_t DefaultGridCnt[3];
  /* Window defaults of the 3D window's initialisation. */
  int16_t WindowDefault16;
  uint8_t WindowDefault8;
  float CameraResetScale;
  double CurrentFrame;
  double StartFrame;
  double EndFrame;
  float FramesPerSecond;
  /* The 33 16-bit RGBA colours, numbered 0..32 in this order: the 2D views'
     background, the twelve grid colours derived from it, then the twenty
     display colours of the draw context. */
  YcRGBAiColor ViewBackgroundRGBAiColor;
  YcRGBAiColor GridRGBAiColors[12];
  YcRGBAiColor WireRGBAiColor;          /* 13 */
  YcRGBAiColor DisplayRGBAiColor14;
  YcRGBAiColor SelGeoWireRGBAiColor;    /* 15 */
  YcRGBAiColor DisplayRGBAiColor16;
  YcRGBAiColor DisplayRGBAiColor17;
  YcRGBAiColor DisplayRGBAiColor18;
  YcRGBAiColor VertexRGBAiColor;        /* 19 */
  YcRGBAiColor DisplayRGBAiColor20;
  YcRGBAiColor DisplayRGBAiColor21;
  YcRGBAiColor SelectedPointRGBAiColor; /* 22 */
  YcRGBAiColor DisplayRGBAiColor23;
  YcRGBAiColor DisplayRGBAiColor24;
  YcRGBAiColor DisplayRGBAiColor25;
  YcRGBAiColor DisplayRGBAiColor26;
  YcRGBAiColor DisplayRGBAiColor27;
  YcRGBAiColor DisplayRGBAiColor28;
  YcRGBAiColor DisplayRGBAiColor29;
  YcRGBAiColor DisplayRGBAiColor30;
  YcRGBAiColor DisplayRGBAiColor31;
  YcRGBAiColor LockedItemRGBAiColor;    /* 32 */
  /* Theme colours (Ylv_UpdateColors); packed RGBA8p: R in the low byte. */
  YcRGBAiColor InfoRGBAiColor;
  uint32_t PointerModeRGBA8pColor;
  uint32_t InfoRGBA8pColor;             /* packed InfoRGBAiColor */
  uint32_t ErrorRGBA8pColor;
  uint32_t WarningRGBA8pColor;
  uint32_t ComponentRGBA8pColor;
  uint32_t MessageRGBA8pColors[6];
  uint32_t AxisRGBA8pColors[3];
  int16_t StatusPanelTextAntiAliasing;
  int16_t GL_antialiasing;              /* super-sampling samples */
  int32_t PointSize;
  int32_t SelectedPointSize;
  int32_t PickBoxSize;
  int32_t DragSelectThreshold;
  float LineWidth;
  float LineWidthSelected;
  float LineWidthSplines;
  float LineWidthSelectedSplines;
  float RotatorSize;
  float ManipulatorSize;
  int32_t MenuBarButtons;               /* Y3DP_MENUBAR_... */
  int32_t MaxUndoSteps;
  uint8_t PolyPaintOnSelectionOnly;
  uint8_t FlyToOrtho;
  uint8_t FlyToSchematics;
  uint8_t FlyToAnimation;
  uint8_t MouseWheelZoomAndDolly;
  uint8_t MouseWheelForwardZoomIn;
  uint8_t ZoomToPointer;
  uint8_t ShowPolygonCenters;
  uint8_t ShowPolygonNormals;
  uint8_t ShowTags;
  uint8_t ShowSelectedPolygons;
  uint8_t ShowWireOfHiddenObjects;
  uint8_t ShowTextureProjectors;
  uint8_t ShowGridsInShadedMode;
  uint8_t ShowLampsInWireMode;
  uint8_t ShowLampsInSolidMode;
  uint8_t WindowDrawOption;
  uint8_t selectingEnabled;
  uint8_t deletingEnabled;
  int32_t WindowHeaderIconSize;
  uint8_t WindowHighlight;
  uint8_t LeftMenuBar;
  int32_t VMenuIconSize;
  uint8_t TransformPanel;
  uint8_t WindowHeaders;
  uint8_t TimePanel;
  uint8_t TimePanelForced;
  uint8_t FullScreen;
  uint8_t ToolBar;
  /* Open flags of the tool bar's drawers. */
  uint8_t LightFolderOpen;
  uint8_t CreateFolderOpen;
  uint8_t CloneFolderOpen;
  uint8_t TransformFolderOpen;
  uint8_t HierarchyFolderOpen;
  uint8_t GeometryFolderOpen;
  uint8_t SurfaceFolderOpen;
  uint8_t AnimationFolderOpen;
  int32_t ToolBarIconSize;
  int32_t DropDownPanelIconSize;
  uint8_t StatusPanel;
  uint8_t StereoEnabled;
  uint8_t DeleteVerticesMode[2];
  uint8_t Schematics_Autoframe;
  /* The schematics layout, shared by every schematics view; the four bytes
     are kept together (the scene settings store them as one array). */
  uint8_t Schematics_Orientation;       /* 1 children below, 2 children to the right */
  uint8_t Schematics_LinkStyle;         /* 1 straight, 2 perpendicular, 3 curves */
  uint8_t Schematics_ShowObjects;       /* 1: objects under their models */
  uint8_t Schematics_ShowPolyGroups;    /* 1: poly groups under their meshes */
  uint8_t DeleteSelection_DeleteSelectedPoints;
  uint8_t DeleteSelection_DeleteSelectedEdges;
  uint8_t DeleteSelection_DeleteUnusedVertices;
  uint16_t Duplicate_Flags;
  float KeyFrameKeyDefault;
  uint8_t RedrawOnRendererChange;
  /* 1: the tools that create objects select them; no settings key stores it. */
  uint8_t SelectCreatedObjects;
} Y3dpPrefs;

extern Y3dpPrefs Y3dp_Prefs;

typedef struct YlvPrefs {
  char *ModelFilterList;                /* owned */
  void *ModelSaveFormat;                /* 3D-file module for saving models */
  void *HierarchySaveFormat;            /* 3D-file module for saving hierarchies */
  void *SceneSaveFormat;                /* 3D-file module for saving the whole scene */
  int32_t WindowSize[2];                /* top shell width, height; 0 width: the screen's */
  int32_t WelcomePicTime_ms;            /* 0: no welcome picture */
  uint8_t SelectAndFocusOnName;
  uint8_t Show3DPanel;
  uint8_t KeepFileOpenDialogAfterOK;
  uint8_t AskBeforeExit;
  uint8_t SelectHierarchyAfterLoading;
  uint8_t ReadSessionFromScene;
  uint8_t DeleteAllBeforeReadingScene;
  uint8_t ModelFormatFromExtension;
  uint8_t HierarchyFormatFromExtension;
  uint8_t SceneFormatFromExtension;
  /* The command line; a negative number means the option was not given. */
  char *RenderToFile;                   /* owned, -rtf */
  char *Renderer;                       /* owned, -rn */
  int32_t NSubPixels;
  int32_t NumOfPathSamples;
  int32_t MaxIndirectRayDepth;
  int8_t DirectLight;
  uint8_t PrintCLIHelp;
  uint8_t Minimize;
  uint8_t QuitWhenDone;
  int32_t PhotonBounces;
  int64_t Photons;
  int8_t GlobalPhotonsShow;
  float GlobalPhotonsRadius;
  uint8_t DefaultBRDFSampling_Force;
  int8_t DefaultBRDFSampling_IS;
} YlvPrefs;

extern YlvPrefs Ylv_Prefs;

/* Stores the defaults of Y3dp_Prefs (the arguments are not used) and derives
   the grid colours from the views' background. Called once before the
   preferences file is read. */
void Y3dp_PreferencesInit(int argc, char **argv);
/* Stores the defaults of Ylv_Prefs, the command-line ones among them, over a
   zeroed record. */
void Ylv_PreferencesInit(void);
/* The application's text-translation hook: the text unchanged. */
const char *Y3dp_Trans(const char *text);

Y_END_DECLS

#endif
