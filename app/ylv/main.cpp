// The main program: reads the command line and the preferences, starts the
// toolkit and the X display, builds the top shell, the menu bar and the main
// 3D panel, reads the files it was given, optionally renders one image to a
// file and quits, and otherwise runs the main loop until Quit, then tears the
// application down.
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "ycore/KeyTable.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Object.h"
#include "ycore/Path.h"
#include "ycore/ResourceArgs.h"
#include "ycore/ResourceASCII.h"
#include "ycore/Result.h"
#include "ycore/TempFile.h"
#include "yimage/Image.h"
#include "yimage/ImageIO.h"
#include "xy/App.h"
#include "xy/Callback.h"
#include "xy/Color.h"
#include "xy/Deferred.h"
#include "xy/Event.h"
#include "xy/Font.h"
#include "xy/GL.h"
#include "xy/Matrix.h"
#include "xy/Resources.h"
#include "xy/SharedDialogs.h"
#include "xy/Shell.h"
#include "xy/Strings.h"
#include "xy/Timer.h"
#include "xy/Traversal.h"
#include "y3d/Basics.h"
#include "y3d/Library.h"
#include "y3d/Scene.h"
#include "y3d/Shader.h"
#include "yapp/About.h"
#include "yapp/Menus.h"
#include "yapp/PendingServices.h"
#include "yapp/Prefs.h"
#include "yapp/SceneFiles.h"
#include "yapp/Settings.h"
#include "yapp/Shell.h"
#include "yapp/AnimationView.h"
#include "yapp/WindowServices.h"
#include "ygl/Display.h"
#include "yrender/Renderer.h"

namespace {

// The directory the program runs from, as the file dialogs start in it.
char *_CurrentDirectory()
{
  char *dir = getcwd(nullptr, 0);
  return dir ? dir : strdup(".");
}

// The files named on the command line, the renderer options and a render
// to a file: -1 to go on, or the program's status when -q ends it.
int _ReadFilesAndRender(int argc, char **argv, int firstFile)
{
  if (firstFile >= 0 && firstFile < argc) {
    Y3dp_RedrawEnabled = 0;
    int32_t failed = 0;
    const int kinds =
        Ylv_ReadCommandLineFiles(argv + firstFile, argc - firstFile, Ylv_Read3DFile, &failed);
    if (failed)
      return 1; // a batch run whose file could not be read
    if (kinds) {
      if (kinds & 4) {
        Y3dp_GUIUpdateForNewScene();
        Ylv_SetTitle(Ylv_LoadedFileName);
      }
      Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 3);
      Y3dWindows_AnimationStackSelectorUpdate(1);
      Y3dp_RedrawEnabled = 1;
      Y3dWindows_Redraw(Y3d_Scene);
    }
  }
  Y3dp_RedrawEnabled = 1;
  Ylv_ApplyRendererOptions(Y3dp_RendererSet);
  return Ylv_RenderToFile();
}

// The dialog shown when no image-file module was loaded.
void _ComplainAboutImageModules()
{
  XyString *message = XyString_NewVa(
      1, XYSTRING_FONT, "Default", XYSTRING_RGBA, (int)Xy_ForegroundRGBA8pColor, XYSTRING_TEXT,
      "Could not read image-file I/O plugins.\nCheck your settings (.yolvane/", XYSTRING_TEXT,
      "YOLVANE-3D", XYSTRING_TEXT, ") for incorrect plugin paths.", XYSTRING_END);
  Xy_ErrorDisplay(Ylv_TopShellW, "YOLVANE-3D error", message);
  XyString_Free(message);
}

} // namespace

int main(int argc, char **argv)
{
  // A save cut short by an interrupt, a termination request or a hang-up
  // leaves no temporary file: the earlier file stays as it was.
  YTempFile_RemoveOnSignals();
  Ylv_PreferencesInit();
  if (const char *home = getenv("HOME")) {
    const std::string language = std::string(home) + "/.yolvane/.language";
    // 1 reports success.
    if (Lng_Initialize(language.c_str()) != 1)
      Lng_Initialize("/usr/local/yolvane/.yolvane/.language");
  }
  int firstFile = -1;
  if (argc > 1) {
    firstFile = YRes_GetArguments(argv, argc, _ArgResources, &Ylv_Prefs);
    if (firstFile < 0)
      return 1;
    if (Ylv_Prefs.PrintCLIHelp) {
      Ylv_PrintUsage();
      return 0;
    }
    Y3d_DefaultBRDFSampling_Force = Ylv_Prefs.DefaultBRDFSampling_Force;
    if (Ylv_Prefs.DefaultBRDFSampling_IS >= 0)
      Y3d_DefaultBRDFSampling_IS = (uint8_t)Ylv_Prefs.DefaultBRDFSampling_IS;
  }

  Y_MallocInit();
  Yp_LogFunc = App_Log;
  XyGL_LogFunc = App_Log;
  YMemDbg_Verbosity = 0;
  Y3dp_PreferencesInit(argc, argv);
  XInitThreads();

  Xy_App = XyApp_New("YOLVANE-3D");
  if (!Xy_App) {
    Xy_CocoaDialog();
    return 1;
  }
  Ylv_Prefs.WindowSize[0] = Ylv_Prefs.WindowSize[1] = 0;
  Ylv_SetPrefPath();
  const std::string prefsFile = std::string(Ylv_PrefPath) + "/" + Ylv_PrefFile;
  const bool prefsRead = YRes_ReadASCII(prefsFile.c_str(), Ylv_Settings, nullptr) == 1;
  const std::string fontCache = std::string(Y3dp_HomeDir()) + "/.yolvane/xyfonts.cache";
  XyFont_CollectFTFonts(fontCache.c_str(), 0);
  if (XyApp_InitDisplay(Xy_App, argc, argv) != 0)
    return 1;
  Xy_ItemAddFunction = Ylv_GUIItemAddFunction;

  XyDisplay *display = XyApp_GetDisplay(Xy_App);
  if (!display->TruecolorVisual) {
    printf("Sorry, truecolor mode is not supported. Please check your X-server settings.\n");
    fflush(stdout);
  }
  Display *x = display->XDisplay;
  Ylv_ScreenSizeX = DisplayWidth(x, display->ScreenNumber);
  Ylv_ScreenSizeY = DisplayHeight(x, display->ScreenNumber);
  if (Ylv_Prefs.WindowSize[0] == 0) {
    Ylv_Prefs.WindowSize[0] = Ylv_ScreenSizeX;
    Ylv_Prefs.WindowSize[1] = Ylv_ScreenSizeY - 24;
  }
  Ylv_DeriveIconSizes(Ylv_ScreenSizeY);

  XyColorTheme_SetDark();
  Ylv_UpdateColors();
  XyMenu_ShadowOffset = 0;
  Xy_ToolTipShadowOffset = 0;

  free(Y3d_LaunchPath);
  Y3d_LaunchPath = Y_LaunchPath();
  free(Y_ExecutableName);
  Y_ExecutableName = strdup(argv[0]);
  Y3dp_Prefs.ResourcePathInUse =
      strdup(Y3dp_Prefs.ResourcePath ? Y3dp_Prefs.ResourcePath : Y3d_LaunchPath);
  Y3dp_Prefs.LogFileInUse =
      strdup(Y3dp_Prefs.LogFile ? Y3dp_Prefs.LogFile
                                : (std::string(Y3d_LaunchPath) + "/ylv.log").c_str());
  if (!Ylv_ModelPath)
    Ylv_ModelPath = _CurrentDirectory();

  char title[64];
  snprintf(title, sizeof title, "YOLVANE-3D v%s", Ylv_Version);
  XyArg shellArgs[] = {{XyN(MinSizeX), 800},
                       {XyN(MinSizeY), 600},
                       {XyN(WMDecorations), 110},
                       {XyN(IconName), (uint64_t) "YOLVANE-3D"},
                       {XyN(Title), (uint64_t)title}};
  Ylv_TopShellW = XyShell_New(Xy_App, "YOLVANE-3D", nullptr, shellArgs, 5);
  if (!Ylv_TopShellW)
    return 1;
  XyAddCallback(Ylv_TopShellW, XyN(WMCallback), _CB_Exit, nullptr);
  Xy_GeometryUpdateDisable(Ylv_TopShellW);

  XyDialogs_Init(Xy_App, Ylv_TopShellW, &Xy_BackgroundRGBAiColor, &Xy_ListBackgroundRGBAiColor,
                 &Xy_ForegroundRGBAiColor, nullptr, nullptr, nullptr, nullptr);
  XyArg matrixArgs[] = {{XyN(Orientation), 2}, {XyN(AdjustEntrySizesX), 1},
                        {XyN(AdjustEntrySizesY), 1}, {XyN(MarginSizeX), 0},
                        {XyN(MarginSizeY), 0}};
  Ylv_TopMatrixW = XyWidget_ManagedWindowlessNew("YLVTopMatrixW", XyMatrixWidget_class,
                                                 Ylv_TopShellW, matrixArgs, 5);
  XyShell_Resize(Ylv_TopShellW, (uint32_t)Ylv_Prefs.WindowSize[0], (uint32_t)Ylv_Prefs.WindowSize[1]);
  Ylv_CreateMenu();
  if (Ylv_Set3DPanel(Ylv_Prefs.Show3DPanel) != 0)
    exit(0);
  // Each application 3D window of the main panel reads its own settings.
  for (int64_t i = 0; Ylv_3DPanel && i < Ylv_3DPanel->Windows_Count; i++)
    if (const YResource *list = Y3dpWindow_SettingsList(Ylv_3DPanel->Windows[i])) {
      char path[1100];
      snprintf(path, sizeof path, "%s/YLV3DWindow-%02d", Ylv_PrefPath, (int)i);
      YRes_ReadASCII(path, list, Ylv_3DPanel->Windows[i]);
    }

  Xy_GeometryUpdateEnable(Ylv_TopShellW, 24);
  XyShell_Raise(Ylv_TopShellW);
  if (Ylv_Prefs.Minimize)
    XyShell_Minimize(Ylv_TopShellW);
  // The graphics API waits for the first GL drawable of a 3D window; with
  // the 3D panel switched off in the preferences none would ever come.
  if (Ylv_3DPanel)
    if (const int result = Y3dGraphicsAPI_Init(10000000)) {
      printf("%s() %s:%d  Could not initialize graphics API: %s%s%s\n", "main", Y_FILE_NAME,
             __LINE__, YCodeRed, YResult_ToString(result), YCodeNormal);
      fflush(stdout);
      return -1;
    }
  // The display's GL start-up, so that the features it finds exist from
  // here on (the About box lists them).
  Y3dGL_Init();
  // A batch run shows no dialog.
  if (Ylv_Prefs.WelcomePicTime_ms != 0 && !Ylv_IsBatchRun()) {
    Ylv_About();
    XyTimeOut_Add(Ylv_Prefs.WelcomePicTime_ms, _TH_RemoveWelcomePic, nullptr);
  }

  if (const int status = _ReadFilesAndRender(argc, argv, firstFile); status >= 0)
    return status;
  Y3d_Verbosity = 0;
  if (!prefsRead) {
    if (const int result = Ylv_MakePrefPath()) {
      printf("%s() %s:%d  Could not create %s: %s%s%s\n", "main", Y_FILE_NAME, __LINE__,
             Ylv_PrefPath, YCodeRed, YResult_ToString(result), YCodeNormal);
      fflush(stdout);
    }
    Ylv_SavePreferences();
  }
  if (YpImage_FileFormats_Count == 0)
    _ComplainAboutImageModules();

  // The scene starts as the files it was read from hold it: nothing of it
  // waits for a save yet.
  Y3dScene_MarkSaved(Y3d_Scene);
  Xy_MainLoop(Xy_App);

  Ylv_ExitStage2();
  XyApp_Free(Xy_App);
  Xy_App = nullptr;
  free(Y3dp_Prefs.SchematicsFont);
  Y3dp_Prefs.SchematicsFont = nullptr;
  free(Y_ExecutableName);
  Y_ExecutableName = nullptr;
  return 0;
}
