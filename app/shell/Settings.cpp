// The per-user settings files: the preferences file over the preferences
// records and the toolkit's colours, fonts and switches, the main panel's
// per-window files and the plug-ins' settings files.
#include "yapp/Settings.h"

#include <stdio.h>
#include <stdlib.h>

#include "xy/App.h"
#include "xy/Callback.h"
#include "xy/Color.h"
#include "y3d/Basics.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Status.h"
#include "yapp/WindowServices.h"
#include "ycore/Dir.h"
#include "ycore/File.h"
#include "ycore/ResourceASCII.h"
#include "ycore/Result.h"

// Empty until Ylv_SetPrefPath fills it, which must happen before anything is saved. Holds no
// trailing slash; users add their own.
char Ylv_PrefPath[1024];
const char *Ylv_PrefFile = "YOLVANE-3D";
const char *Ylv_PrefsHeaderString = "  Preferences file for YOLVANE-3D\n    https://www.yolvane3d.org\n\n";

// Switches of the buffer swap that the preferences file stores, until the GL
// display holds them (the pick buffer's size is picking's).
uint8_t _Y3dp_BrokenSwapbuffers = 1;
uint8_t _Y3dp_ExposeBufferInOS = 0;

static const char _PluginSettingsHeader[] = "YOLVANE-3D(TM) plugin settings file\n\n";
static const char _AppSettingsHeader[] = "YOLVANE-3D plugin settings\n";
// Already ends in the settings directory's name, so only the file name is appended to it.
static const char _SharedSettingsDir[] = "/usr/local/yolvane/.yolvane";
enum { _MESSAGE_MS = 10000 };

// The number in the type, the leading 3 and the number of entries have to agree when a choice is
// added.
static YRESSET(3) _MenuBarButtons = {
    3, 0, {{Y3DP_MENUBAR_ICONS, "Icons"}, {Y3DP_MENUBAR_TEXT, "Text"}, {Y3DP_MENUBAR_ICONS_TEXT, "Icons+Text"}}};
static const char _WindowSizeLayout[] = "ixi";

// A record at an absolute address; count 0 is one element.
static YResource _At(const char *name, uint32_t type, const void *field, int64_t count = 0)
{
  // Members not set below stay zero.
  YResource r = {};
  r.Name = name;
  r.Type = type;
  // The address itself serves as the offset, so lists built from these records are read and saved
  // with a null object, as Ylv_SavePreferences does with Ylv_Settings.
  r.Offset = (int64_t)(intptr_t)field;
  r.Count = count;
  return r;
}

// These helpers tie each record type to a pointer type, so a field of another width fails to
// compile instead of being read with the wrong size.
static YResource _Int(const char *name, const int32_t *field) { return _At(name, YRESTYPE_INT32, field); }
static YResource _Short(const char *name, const int16_t *field) { return _At(name, YRESTYPE_INT16, field); }
static YResource _Float(const char *name, const float *field) { return _At(name, YRESTYPE_FLOAT32, field); }
static YResource _Double(const char *name, const double *field) { return _At(name, YRESTYPE_FLOAT64, field); }
static YResource _Bool(const char *name, const uint8_t *field) { return _At(name, YRESTYPE_BOOLEAN, field); }
// Takes the address of the string pointer, not of the text.
static YResource _Text(const char *name, char *const *field) { return _At(name, YRESTYPE_STRINGPTR, field); }
// A 16-bit RGBA colour as four 32-bit integers.
static YResource _Color(const char *name, const YcRGBAiColor *field)
{
  // Relies on the colour being four consecutive 32-bit integers; a change to that type has to be
  // matched here.
  return _At(name, YRESTYPE_INT32, field, 4);
}

// The references shorten the tables and only lend addresses. Their const does not protect the
// records: reading a settings file writes to these fields through the stored addresses.
static const Y3dpPrefs &P = Y3dp_Prefs;
static const YlvPrefs &L = Ylv_Prefs;

// Runs of records that the preferences file and the native scene files both
// hold, in the same order in both: point and line sizes with the manipulator
// and rotator sizes, camera steps with the fly-to time, fly-to switches,
// mouse-wheel switches, display switches, delete options.
#define _SIZE_SETTINGS \
  _Int("PointSize", &P.PointSize), \
  _Int("SelectedPointSize", &P.SelectedPointSize), \
  _Float("LineWidth", &P.LineWidth), \
  _Float("LineWidthSelected", &P.LineWidthSelected), \
  _Float("LineWidthSplines", &P.LineWidthSplines), \
  _Float("LineWidthSelectedSplines", &P.LineWidthSelectedSplines), \
  _Float("ManipulatorSize", &P.ManipulatorSize), \
  _Float("RotatorSize", &P.RotatorSize)
// Like the other runs, it ends without a comma, so the table that uses it supplies one. A record
// added here appears in both the preferences file and scene files.
#define _STEP_SETTINGS \
  _Float("OrbitStepLon", &P.OrbitStepLon), \
  _Float("OrbitStepLat", &P.OrbitStepLat), \
  _Float("DollyStep", &P.DollyStep), \
  _Float("TrackStep", &P.TrackStep), \
  _Float("BankStep", &P.BankStep), \
  _Float("FrameToTime", &P.FrameToTime)
#define _FLY_TO_SETTINGS \
  _Bool("FlyToOrtho", &P.FlyToOrtho), \
  _Bool("FlyToSchematics", &P.FlyToSchematics), \
  _Bool("FlyToAnimation", &P.FlyToAnimation)
#define _WHEEL_SETTINGS \
  _Bool("MouseWheelZoomAndDolly", &P.MouseWheelZoomAndDolly), \
  _Bool("MouseWheelForwardZoomIn", &P.MouseWheelForwardZoomIn), \
  _Bool("ZoomToPointer", &P.ZoomToPointer)
#define _SHOW_SETTINGS \
  _Bool("ShowPolygonCenters", &P.ShowPolygonCenters), \
  _Bool("ShowPolygonNormals", &P.ShowPolygonNormals), \
  _Bool("ShowTags", &P.ShowTags), \
  _Bool("ShowSelectedPolygons", &P.ShowSelectedPolygons), \
  _Bool("ShowWireOfHiddenObjects", &P.ShowWireOfHiddenObjects), \
  _Bool("ShowTextureProjectors", &P.ShowTextureProjectors), \
  _Bool("ShowGridsInShadedMode", &P.ShowGridsInShadedMode), \
  _Bool("ShowLampsInWireMode", &P.ShowLampsInWireMode), \
  _Bool("ShowLampsInSolidMode", &P.ShowLampsInSolidMode)
#define _DELETE_SETTINGS \
  _Bool("DeleteSelection_DeleteSelectedPoints", &P.DeleteSelection_DeleteSelectedPoints), \
  _Bool("DeleteSelection_DeleteSelectedEdges", &P.DeleteSelection_DeleteSelectedEdges), \
  _Bool("DeleteSelection_DeleteUnusedVertices", &P.DeleteSelection_DeleteUnusedVertices)

// 100 records and the empty one that ends the list make 101. A further record needs a larger
// number here, or the table does not compile. The entries come from function calls, so static
// initialisers in other source files should not count on them being filled in yet.
YResource Ylv_Settings[101] = {
    _SIZE_SETTINGS,
    _Bool("PolyPaintOnSelectionOnly", &P.PolyPaintOnSelectionOnly),
    _Int("MaxUndoSteps", &P.MaxUndoSteps),
    _STEP_SETTINGS,
    _FLY_TO_SETTINGS,
    _WHEEL_SETTINGS,
    _Bool("Schematics_Autoframe", &P.Schematics_Autoframe),
    _SHOW_SETTINGS,
    _Short("GL_antialiasing", &P.GL_antialiasing),
    _DELETE_SETTINGS,
    _Bool("StereoEnabled", &P.StereoEnabled),
    // The format text is the field; the record it fills is in Count.
    _At("WindowSize", YRESTYPE_FLEX_STRUCT, _WindowSizeLayout, (int64_t)(intptr_t)L.WindowSize),
    _Color("MenuColor", &XyMenu_BackgroundRGBAiColor),
    _Color("PanelColor", &Xy_BackgroundRGBAiColor),
    _Color("ListColor", &Xy_ListBackgroundRGBAiColor),
    _Color("LabelColor", &Xy_ForegroundRGBAiColor),
    _Color("TextFieldColor", &Xy_TextFieldBackgroundRGBAiColor),
    _Text("LabelFont", &XyFont_LabelFontName),
    _Text("LabelBoldFont", &XyFont_LabelBoldFontName),
    _Text("FixedFont", &XyFont_FixedWidthFontName),
    _Text("FinePrintFont", &XyFont_FinePrintFontName),
    _Text("Header1Font", &XyFont_Header1FontName),
    _Text("MenuFont", &XyFont_MenuFontName),
    _Text("DropDownPanelFont", &XyFont_DropDownPanelFontName),
    _Text("TextFieldFont", &XyFont_TextFieldFontName),
    _Text("ListFont", &XyFont_ListFontName),
    _Text("NumFont", &XyFont_NumbersFontName),
    _Text("SchematicsFont", &P.SchematicsFont),
    _Int("VMenuIconSize", &P.VMenuIconSize),
    _Int("ToolBarIconSize", &P.ToolBarIconSize),
    _Int("DropDownPanelIconSize", &P.DropDownPanelIconSize),
    _Int("WindowHeaderIconSize", &P.WindowHeaderIconSize),
    _Int("FileSelectionBoxIconSize", &Xy_FileSelectionBoxIconSize),
    _Int("FileSelectionBoxFolderIconSize", &Xy_FileSelectionBoxFolderIconSize),
    _Int("WelcomePicTime_ms", &L.WelcomePicTime_ms),
    _Color("LockedItemRGBAiColor", &P.LockedItemRGBAiColor),
    _Color("VertexRGBAiColor", &P.VertexRGBAiColor),
    _Color("SelectedPointRGBAiColor", &P.SelectedPointRGBAiColor),
    _Color("SelGeoWireRGBAiColor", &P.SelGeoWireRGBAiColor),
    _Color("WireRGBAiColor", &P.WireRGBAiColor),
    _Bool("SelectAndFocusOnName", &L.SelectAndFocusOnName),
    _Text("TexturePath", &P.TexturePath),
    _Text("ResourcePath", &P.ResourcePath),
    _Text("PluginPath", &P.PluginPath),
    _Text("PluginPath3DIO", &P.PluginPath3DIO),
    _Text("PluginPathImageIO", &P.PluginPathImageIO),
    _Text("LogFile", &P.LogFile),
    _Text("ModelFilterList", &L.ModelFilterList),
    _Bool("ToolTips", &Xy_ToolTips),
    _Int("ToolTipDelay", &Xy_ToolTipDelay),
    _Bool("CmdKeyForCtrl", &Xy_CommandKeyForCtrl),
    _Bool("ToolBar", &P.ToolBar),
    _Bool("LightFolderOpen", &P.LightFolderOpen),
    _Bool("CreateFolderOpen", &P.CreateFolderOpen),
    _Bool("SurfaceFolderOpen", &P.SurfaceFolderOpen),
    _Bool("GeometryFolderOpen", &P.GeometryFolderOpen),
    _Bool("CloneFolderOpen", &P.CloneFolderOpen),
    _Bool("TransformFolderOpen", &P.TransformFolderOpen),
    _Bool("HierarchyFolderOpen", &P.HierarchyFolderOpen),
    _Bool("AnimationFolderOpen", &P.AnimationFolderOpen),
    _Bool("StatusPanel", &P.StatusPanel),
    _Short("StatusPanelTextAntiAliasing", &P.StatusPanelTextAntiAliasing),
    _Bool("AskBeforeExit", &L.AskBeforeExit),
    _Bool("DeleteAllBeforeReadingScene", &L.DeleteAllBeforeReadingScene),
    _Bool("ReadSessionFromScene", &L.ReadSessionFromScene),
    _Bool("SelectHierarchyAfterLoading", &L.SelectHierarchyAfterLoading),
    _Bool("KeepFileOpenDialogAfterOK", &L.KeepFileOpenDialogAfterOK),
    _At("MenuBarButtons", YRESTYPE_SET, &P.MenuBarButtons, (int64_t)(intptr_t)&_MenuBarButtons),
    _Bool("TimePanel", &P.TimePanel),
    _Int("PickBufferSize", &Y3dp_PickBufferSize),
    _Bool("BrokenSwapbuffers", &_Y3dp_BrokenSwapbuffers),
    _Bool("ExposeBufferInOS", &_Y3dp_ExposeBufferInOS),
    _At("Duplicate_Flags", YRESTYPE_UINT16, &P.Duplicate_Flags),
    _Bool("RedrawOnRendererChange", &P.RedrawOnRendererChange),
    {}};

// The per-scene settings of native scene files, by group: point and line
// sizes, manipulator and rotator sizes, camera steps with the fly-to time,
// fly-to switches, display switches, schematics options, undo depth, the
// frame range with the current frame and rate, delete options.
static YResource _SceneSettings[] = {
    _SIZE_SETTINGS,
    _STEP_SETTINGS,
    _FLY_TO_SETTINGS,
    _Bool("PolyPaintOnSelectionOnly", &P.PolyPaintOnSelectionOnly),
    _WHEEL_SETTINGS,
    _SHOW_SETTINGS,
    _Bool("Schematics_Autoframe", &P.Schematics_Autoframe),
    _At("SchematicsLayout", YRESTYPE_UINT8, &P.Schematics_Orientation, 4),
    _Int("MaxUndoSteps", &P.MaxUndoSteps),
    _Double("CurrentFrame", &P.CurrentFrame),
    _Double("StartFrame", &P.StartFrame),
    _Double("EndFrame", &P.EndFrame),
    _Float("FramesPerSecond", &P.FramesPerSecond),
    _DELETE_SETTINGS,
    _At("DeleteVerticesMode", YRESTYPE_UINT8, P.DeleteVerticesMode, 2),
    {}};

// The count leaves out the empty end record: 42 elements give 41 settings. It follows the table by
// itself when records are added.
YResourceList Y3dApp_SceneSettings = {_SceneSettings, sizeof _SceneSettings / sizeof *_SceneSettings - 1};

// An empty HOME counts as unset and leads to the toolkit's answer. The text may belong to the
// environment, so callers must not free or change it, and should copy it if they keep it.
const char *Y3dp_HomeDir(void)
{
  const char *home = getenv("HOME");
  return home && *home ? home : XyHomeDir();
}

// With HOME at /home/u this gives /home/u/.yolvane; a result longer than 1023 characters is cut
// off.
void Ylv_SetPrefPath(void) { snprintf(Ylv_PrefPath, sizeof Ylv_PrefPath, "%s/.yolvane", Y3dp_HomeDir()); }

// Needs Ylv_SetPrefPath first. A directory that is already there counts as success and is left
// alone; otherwise the result is that of making it.
int Ylv_MakePrefPath(void)
{
  if (YDir_PathType(Ylv_PrefPath, 1) == YRES_IS_A_DIRECTORY)
    return YRES_SUCCESS;
  return YFile_MkDir(Ylv_PrefPath, 1, 0);
}

// Returns 1 when the main preferences file was written and 0 when not, the opposite sense of the
// YRES codes. The window and plug-in files do not affect the result. The directory is not made
// here, so Ylv_MakePrefPath belongs before the first save.
int Ylv_SavePreferences(void)
{
  // Room for the longest case: 1023 characters of directory, a slash, 14 for a window file name
  // with a two-digit number and the closing zero make 1039.
  char path[1056];
  snprintf(path, sizeof path, "%s/%s", Ylv_PrefPath, Ylv_PrefFile);
  // The size is taken at the moment of saving, because the WindowSize record writes it from
  // Ylv_Prefs. Without a main window the earlier value is saved again.
  if (Ylv_TopShellW) {
    Ylv_Prefs.WindowSize[0] = (int32_t)Ylv_TopShellW->Width;
    Ylv_Prefs.WindowSize[1] = (int32_t)Ylv_TopShellW->Height;
  }
  if (!YRes_SaveASCII(path, Ylv_PrefsHeaderString, Ylv_Settings, nullptr)) {
    Y3dp_PrintMessage(1, _MESSAGE_MS, "Error saving preferences");
    // Plug-in settings are separate files, so they are still saved when the main one fails; the
    // per-window files are not.
    Y3dp_SavePluginSettings();
    return 0;
  }
  // Has to come before the loop, which reuses path for the window files.
  Y3dp_PrintMessage(8, _MESSAGE_MS, "Preferences saved as '%s'", path);
  if (Ylv_3DPanel)
    for (int64_t i = 0; i < Ylv_3DPanel->Windows_Count; i++)
      if (const YResource *list = Y3dpWindow_SettingsList(Ylv_3DPanel->Windows[i])) {
        // Files go by the window's position in the panel: the fourth window (i = 3) is stored in
        // YLV3DWindow-03.
        snprintf(path, sizeof path, "%s/YLV3DWindow-%02d", Ylv_PrefPath, (int)i);
        // The window is passed as the object here, where the preferences table passes null.
        YRes_SaveASCII(path, Ylv_PrefsHeaderString, list, Ylv_3DPanel->Windows[i]);
      }
  Y3dp_SavePluginSettings();
  return 1;
}

void Y3dp_SavePluginSettings(void)
{
  char path[1056];
  for (int64_t i = 0; i < Y3d_Plugins_Count; i++) {
    const YPlugin &plugin = Y3d_Plugins[i];
    // A plug-in takes part only if it gives both a list and a file name.
    if (!plugin.Settings || !plugin.SettingsFile)
      continue;
    snprintf(path, sizeof path, "%s/%s", Ylv_PrefPath, plugin.SettingsFile);
    // Saved with a null object, so a plug-in's records have to carry absolute addresses, like
    // those made by _At.
    YRes_SaveASCII(path, _PluginSettingsHeader, plugin.Settings, nullptr);
  }
}

// The plug-in settings file in the user's settings directory, and in the
// shared one; without a home directory only the shared one.
static int _PluginSettingsPaths(const char *fileName, char (*paths)[1056])
{
  // Counts the entries filled, so the paths stay in order of preference without a gap: two with a
  // home directory, or one, the shared path at index 0, without. The caller provides room for two.
  int count = 0;
  // sizeof *paths is the full 1056 bytes of one entry, because paths points to arrays rather than
  // to characters.
  if (const char *home = Y3dp_HomeDir(); *home)
    snprintf(paths[count++], sizeof *paths, "%s/.yolvane/%s", home, fileName);
  snprintf(paths[count++], sizeof *paths, "%s/%s", _SharedSettingsDir, fileName);
  return count;
}

// The first file that can be read wins, and the two are not combined: a user's file hides the
// shared one completely. If neither can be read, the call returns without a message.
void App_LoadSettings(const char *fileName, const YResource *list, void *object)
{
  if (!fileName || !list)
    return;
  char paths[2][1056];
  const int count = _PluginSettingsPaths(fileName, paths);
  for (int i = 0; i < count; i++)
    if (YRes_ReadASCII(paths[i], list, object))
      return;
}

// Writes one file at most: the user's, or the shared one if that fails. Uses the same order as
// App_LoadSettings, so a file saved in the user's directory is the first one tried at the next
// load.
void App_SaveSettings(const char *fileName, const YResource *list, const void *object)
{
  if (!fileName || !list)
    return;
  char paths[2][1056];
  const int count = _PluginSettingsPaths(fileName, paths);
  for (int i = 0; i < count; i++)
    if (YRes_SaveASCII(paths[i], _AppSettingsHeader, list, object))
      return;
  // Reached only when every path has failed.
  App_Log(2, "Saving plugin setup file", "Could not open file: %s in either %s/.yolvane or /usr/local/yolvane",
          fileName, Y3dp_HomeDir());
}
