// The preferences records and their defaults.
#include "yapp/Prefs.h"

#include <stddef.h>
#include <string.h>

#include "yapp/Shell.h"
#include "yapp/WindowServices.h"
#include "yrender/Rendering.h"

// Holds the program's two global preferences records and gives them their start values. Each
// record has its own init function, which has to run before other code reads it. The display
// colours are treated as one contiguous block: they are filled with a single copy and handed out
// through a bare pointer, so their layout is checked at compile time. The small getters read the
// record at the moment of the call, so an edit made in the preferences dialog shows up in the next
// call.
Y3dpPrefs Y3dp_Prefs;
YlvPrefs Ylv_Prefs;

// The renderer library reads the 33 colours as one block.
static_assert(offsetof(Y3dpPrefs, LockedItemRGBAiColor) - offsetof(Y3dpPrefs, ViewBackgroundRGBAiColor) ==
              (Y3DPREFS_NUM_OF_COLORS - 1) * sizeof(YcRGBAiColor));
// Fixes WireRGBAiColor at slot 13 of the colour block, where the copy of the twenty display
// colours begins: 13 + 20 = 33, so that copy ends exactly at the end of the block.
static_assert(offsetof(Y3dpPrefs, WireRGBAiColor) - offsetof(Y3dpPrefs, ViewBackgroundRGBAiColor) ==
              13 * sizeof(YcRGBAiColor));

// The twenty display colours, in record order.
static const YcRGBAiColor _DisplayColors[20] = {
    {0x2000, 0x2000, 0x5000, 0xFFFF}, {0xFF00, 0xFF00, 0xFF00, 0xFFFF}, {0x4800, 0xE800, 0xD800, 0xFFFF},
    {0xF000, 0xF000, 0x1000, 0xFFFF}, {0x4800, 0xE800, 0x4800, 0xFFFF}, {0, 0x6000, 0xA000, 0xFFFF},
    {0, 0, 0xFF00, 0xFFFF},           {0, 0xEE00, 0, 0xFFFF},           {0xF000, 0xF000, 0, 0xFFFF},
    {0xB000, 0, 0, 0xFFFF},           {0xF000, 0xF000, 0, 0xFFFF},      {0xFF00, 0x2800, 0, 0xFFFF},
    {0, 0x7000, 0x7000, 0xFFFF},      {0x8000, 0x2000, 0x8000, 0xFFFF}, {0xF000, 0x9000, 0x2000, 0x6000},
    {0xF000, 0x9000, 0x2000, 0x6000}, {0xE000, 0xF000, 0x1000, 0xFFFF}, {0xE000, 0x3000, 0x2000, 0xFFFF},
    {0, 0xA000, 0x8000, 0xFFFF},      {0x7000, 0, 0x7000, 0xFFFF}};

// Both parameters are ignored. The record is not cleared first, so a field that is not named here
// keeps what it held before the call, also when the defaults are applied a second time.
void Y3dp_PreferencesInit(int, char **)
{
  Y3dpPrefs &p = Y3dp_Prefs;
  const float position[3] = {0, 12, 42};
  memcpy(p.DefaultCameraPosition, position, sizeof position);
  p.DefaultCameraParameters[0] = 1.0f / 15;
  p.DefaultCameraParameters[1] = 36.0f;
  p.DefaultNearClip = 0.01;
  p.DefaultFarClip = 32767.0;
  p.ZoomFactor = 2.0f;
  // The two orbit steps start equal because the dialog edits them together through one control.
  p.BankStep = p.OrbitStepLon = p.OrbitStepLat = 0.25f;
  p.DollyStep = p.TrackStep = 1.0f;
  p.FrameToTime = 0.25f;
  p.FlyToStep = 0.02f;
  for (int i = 0; i < 3; i++) {
    p.DefaultGridSSize[i] = 1.0f;
    p.DefaultGridDSize[i] = 0.5f;
    p.DefaultGridCnt[i] = 40;
  }
  p.WindowDefault16 = 4;
  p.WindowDefault8 = 0;
  p.CameraResetScale = 1.0f;
  p.CurrentFrame = 0.0;
  p.StartFrame = 0.0;
  // Frames 0 to 299, counted inclusively, are 300 frames and last 10 seconds at 30 frames per
  // second.
  p.EndFrame = 299.0;
  p.FramesPerSecond = 30.0f;
  p.ViewBackgroundRGBAiColor = {0x9000, 0x9000, 0x9000, 0};
  // Writes past WireRGBAiColor on purpose, into slots 13 to 32 of the block. This needs the colour
  // fields to stay adjacent and in the same order as _DisplayColors; slots 1 to 12 get nothing
  // from this copy.
  memcpy(&p.WireRGBAiColor, _DisplayColors, sizeof _DisplayColors);
  // The light-background theme; it leaves the last two message colours,
  // which start cleared.
  p.MessageRGBA8pColors[4] = p.MessageRGBA8pColors[5] = 0;
  Ylv_SetLightColors();
  p.StatusPanelTextAntiAliasing = 4;
  // The dialog's radio entries store 1, 4 or 9 here, so this starts with its "4x" entry set.
  p.GL_antialiasing = 4;
  p.PointSize = 5;
  p.SelectedPointSize = 7;
  p.PickBoxSize = 9;
  p.DragSelectThreshold = 5;
  p.LineWidth = 1.0f;
  p.LineWidthSelected = 1.5f;
  p.LineWidthSplines = 2.0f;
  p.LineWidthSelectedSplines = 3.0f;
  p.RotatorSize = 160.0f;
  p.ManipulatorSize = 120.0f;
  p.MenuBarButtons = Y3DP_MENUBAR_ICONS;
  p.MaxUndoSteps = 50;
  p.PolyPaintOnSelectionOnly = 0;
  p.FlyToOrtho = p.FlyToSchematics = p.FlyToAnimation = 1;
  p.MouseWheelZoomAndDolly = p.MouseWheelForwardZoomIn = p.ZoomToPointer = 1;
  p.ShowPolygonCenters = p.ShowPolygonNormals = 0;
  p.ShowTags = p.ShowSelectedPolygons = p.ShowWireOfHiddenObjects = p.ShowTextureProjectors = 1;
  p.ShowGridsInShadedMode = p.ShowLampsInWireMode = p.ShowLampsInSolidMode = 1;
  p.WindowDrawOption = 0;
  p.selectingEnabled = p.deletingEnabled = 1;
  p.WindowHeaderIconSize = 24;
  p.WindowHighlight = 0;
  p.LeftMenuBar = 1;
  p.VMenuIconSize = 28;
  p.TransformPanel = p.WindowHeaders = p.TimePanel = p.TimePanelForced = 1;
  p.FullScreen = 0;
  p.ToolBar = 1;
  p.LightFolderOpen = p.CreateFolderOpen = p.CloneFolderOpen = p.HierarchyFolderOpen = 1;
  p.GeometryFolderOpen = p.SurfaceFolderOpen = p.AnimationFolderOpen = 1;
  p.TransformFolderOpen = 0;
  p.ToolBarIconSize = 32;
  p.DropDownPanelIconSize = 48;
  p.StatusPanel = 1;
  p.StereoEnabled = 1;
  p.DeleteVerticesMode[0] = 2;
  p.DeleteVerticesMode[1] = 1;
  p.Schematics_Autoframe = 1;
  p.Schematics_Orientation = 2;
  p.Schematics_LinkStyle = 3;
  p.Schematics_ShowObjects = 1;
  p.Schematics_ShowPolyGroups = 1;
  p.DeleteSelection_DeleteSelectedPoints = 0;
  p.DeleteSelection_DeleteSelectedEdges = 0;
  p.DeleteSelection_DeleteUnusedVertices = 1;
  p.Duplicate_Flags = 0x2D6;
  p.KeyFrameKeyDefault = 0.2f;
  p.RedrawOnRendererChange = 1;
  p.SelectCreatedObjects = 1;
  // Has to follow the assignment of the view background and the theme call, because it is given
  // the background colour as it stands now.
  Y3dp_UpdateGridColors(&p.ViewBackgroundRGBAiColor);
}

void Ylv_PreferencesInit(void)
{
  YlvPrefs &p = Ylv_Prefs;
  // Resets the whole record first, so every field not named below has its initial value and
  // earlier edits are dropped.
  p = YlvPrefs{};
  p.WelcomePicTime_ms = 10000;
  p.SelectAndFocusOnName = 1;
  p.Show3DPanel = 1;
  p.AskBeforeExit = 1;
  p.SelectHierarchyAfterLoading = p.ReadSessionFromScene = p.DeleteAllBeforeReadingScene = 1;
  p.ModelFormatFromExtension = p.HierarchyFormatFromExtension = p.SceneFormatFromExtension = 1;
  p.NSubPixels = p.NumOfPathSamples = p.MaxIndirectRayDepth = -1;
  p.DirectLight = -1;
  p.PhotonBounces = -1;
  p.Photons = -1;
  p.GlobalPhotonsShow = -1;
  p.GlobalPhotonsRadius = -1.0f;
  p.DefaultBRDFSampling_IS = -1;
}

// Hands back the caller's own pointer: nothing is allocated, the result must not be freed, and it
// lives just as long as the argument.
const char *Y3dp_Trans(const char *text) { return text; }

// What the rendering defaults read.
const YcRGBAiColor *Y3dp_PrefsColors(void) { return &Y3dp_Prefs.ViewBackgroundRGBAiColor; }
int16_t Y3dp_PrefsGLAntialiasing(void) { return Y3dp_Prefs.GL_antialiasing; }
int32_t Y3dp_PrefsSelectedPointSize(void) { return Y3dp_Prefs.SelectedPointSize; }
