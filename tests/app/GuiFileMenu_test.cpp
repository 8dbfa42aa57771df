// The File menu under the X display: the keys reaching their commands, the
// new-scene and exit questions and what they say of unsaved changes, the
// open dialog reading through the test scene module, and the save dialogs
// with test model and hierarchy modules: which dialog a selection opens,
// saving formats only, the default format, the extension swap, "From
// extension", the fall-back to saving the node alone, the messages and the
// error box, and the filter list and model path kept when the dialog reports
// none; with nothing selected the whole scene, saved through the native
// format and opened again.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/SceneLibrary.h"
#include "FileDialogTest.h"
#include "KeyFrameTest.h"
#include "NativeIO.h"
#include "StatusPanelTest.h"
#include "ycore/KeyTable.h"
#include "ycore/Plugin.h"
#include "ycore/Result.h"
#include "xy/Dialog.h"
#include "xy/SharedDialogs.h"
#include "y3d/Animation.h"
#include "y3d/IO.h"
#include "y3d/Library.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "yapp/CurrentFrame.h"
#include "yapp/FileDialogs.h"
#include "yapp/Menus.h"
#include "yapp/PendingServices.h"
#include "yapp/Shell.h"
#include "yapp/WindowServices.h"

namespace file_menu_test {

namespace fs = std::filesystem;
using namespace filedialogtest;

struct SaveCall {
  Y3dIOModule *Module;
  std::string Path;
  void *Item;
};
std::vector<SaveCall> saves;
int32_t saveResult = 0;

int32_t Save(Y3dIOFile *file, void *item, int32_t)
{
  saves.push_back({file->Module, file->Path ? file->Path : "", item});
  return saveResult;
}

std::vector<Y3dIOModule *> panelCalls;
void *Panel(Y3dIOModule *module, void *, int32_t, Y3dIOModule *, void *)
{
  panelCalls.push_back(module);
  return nullptr;
}

class GuiFileMenu : public apptest::StatusPanelTest {
protected:
  YlvPrefs savedPrefs{};
  char *savedModelPath = nullptr;
  YPlugin sceneModule{};
  fs::path dir;
  Y3dModel *root = nullptr, *child = nullptr;

  GuiFileMenu() : StatusPanelTest("GuiFileMenu") {}
  void SetUp() override
  {
    StatusPanelTest::SetUp();
    if (HasFatalFailure())
      return;
    savedPrefs = Ylv_Prefs;
    savedModelPath = Ylv_ModelPath;
    Ylv_PreferencesInit();
    Ylv_Prefs.ModelFilterList = strdup("*.mdb *.hra");
    Ylv_ModelPath = strdup("/kept/");
    Ylv_TopShellW = shell;
    XyDialogs_Init(app, shell, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    saves.clear();
    panelCalls.clear();
    saveResult = 0;
    Y3d_Init();
    Y3d_Scene = Y3dScene_New("default");
    ASSERT_TRUE(Y3d_Scene);
    dir = fs::temp_directory_path() / ("filemenu-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override
  {
    StatusPanelTest::TearDown();
    XyDialogs_Free();
    if (sceneModule.Handle)
      YPlugin_Unload(&sceneModule, 1);
    YPlugin_Free(&sceneModule, 0);
    Y3dScene_Free(Y3d_Scene);
    Y3d_Scene = nullptr;
    apptest::FreeSceneLibrary();
    free(Ylv_Prefs.ModelFilterList);
    free(Ylv_ModelPath);
    Ylv_Prefs = savedPrefs;
    Ylv_ModelPath = savedModelPath;
    Ylv_TopShellW = nullptr;
    Y3dp_Exiting = Y3d_Exiting = 0;
    fs::remove_all(dir);
  }
  // Registry order matters: a module that can't save comes first.
  void ModelModules()
  {
    static const char *const mda[] = {".mda", nullptr}, *const mdb[] = {".mdb", nullptr},
                             *const mdc[] = {".mdc", nullptr};
    Module(Y3d_3DModelIOModuleAdd, "ModelA", mda, false, false);
    Module(Y3d_3DModelIOModuleAdd, "ModelB", mdb, true, true);
    Module(Y3d_3DModelIOModuleAdd, "ModelC", mdc, true, false);
  }
  Y3dIOModule *Module(Y3dIOModule *(*add)(const Y3dIOModule *), const char *name,
                      const char *const *extensions, bool saves, bool panel)
  {
    Y3dIOModule m = {};
    m.Common.Name = (char *)name;
    m.Common.Size = sizeof m;
    m.Common.Extensions = extensions;
    m.Save = saves ? Save : nullptr;
    m.GUI = panel ? Panel : nullptr;
    return add(&m);
  }
  Y3dIOModule *Registered(const char *name)
  {
    for (auto *list : {&Y3d_3DModelFileFormats, &Y3d_3DHierarchyFileFormats})
      for (int64_t i = 0; i < (list == &Y3d_3DModelFileFormats ? Y3d_3DModelFileFormats_Count
                                                                : Y3d_3DHierarchyFileFormats_Count);
           i++)
        if (!strcmp((*list)[i]->Common.Name, name))
          return (*list)[i];
    return nullptr;
  }
  // A root model with a child; the root selected as given.
  void Selection(int32_t selection, bool withChild)
  {
    // New objects come without a reference: the scene's and the parent's
    // are their only ones.
    root = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&root->Node.Header, (char *)"root", 1);
    if (withChild) {
      child = (Y3dModel *)YObject_New(&Y3dModel_class);
      Y3dNode_AddChild(&root->Node, &child->Node);
    }
    root->Node.Selection = selection;
    ASSERT_EQ(Y3dScene_NodeHrcAdd(Y3d_Scene, &root->Node, 0), 1);
  }
  XyWidget *Dialog()
  {
    std::vector<XyWidget *> dialogs = FileDialogs(shell);
    return dialogs.empty() ? nullptr : dialogs.back();
  }
  // A shown dialog of the shell with that title, or null.
  XyWidget *Popup(const char *title)
  {
    for (XyWidget *dialog : Dialogs(shell))
      if (Title(dialog) == title && MapState(dialog) == IsViewable)
        return dialog;
    return nullptr;
  }
  // The shown error box's message, "" without one.
  std::string Error()
  {
    XyWidget *box = Popup("YOLVANE-3D");
    XyWidget *label = box ? XyDialog_GetChild(box, XYDIALOG_MESSAGE_LABEL) : nullptr;
    return label ? apptest::LabelText(label) : "";
  }
  void DismissError()
  {
    if (XyWidget *box = Popup("YOLVANE-3D"))
      XyWidget_Unmap(box);
  }
  int MapState(XyWidget *shell) { return filedialogtest::MapState(xy, shell); }
  // The push buttons of a shared question, the confirming one last.
  void Answer(XyWidget *question, bool yes)
  {
    std::vector<XyWidget *> buttons;
    Find(XyDialog_GetChild(question, XYDIALOG_MESSAGE_BOX), [&](XyWidget *w) {
      if (XyIsSubclass(w, XyPushButton_class))
        buttons.push_back(w);
      return false;
    });
    ASSERT_EQ(buttons.size(), 2u);
    Activate(buttons[yes ? 1 : 0]);
  }
  std::vector<std::string> Toggles(XyWidget *dialog)
  {
    std::vector<std::string> out;
    Find(XyFSBox_GetChild(dialog, XYFSBOX_CUSTOM_MATRIX), [&](XyWidget *w) {
      if (XyIsSubclass(w, XyToggleButton_class))
        out.push_back(std::string(w->Object.Name) + (IsSet(w) ? "=1" : "=0"));
      return false;
    });
    return out;
  }
  std::string Path(const char *name) { return (dir / name).string(); }
  // The text of the shown question with that title, "" without one.
  std::string Question(const char *title)
  {
    XyWidget *question = Popup(title);
    XyWidget *label = question ? XyDialog_GetChild(question, XYDIALOG_MESSAGE_LABEL) : nullptr;
    return label ? apptest::LabelText(label) : "";
  }
  // The native format's scene module, as its plug-in registers it.
  void NativeSceneModule()
  {
    static const char *const extensions[] = {".ylv", ".YLV", nullptr};
    Y3dIOModule *m = Module(Y3d_3DSceneIOModuleAdd, "YOLVANE-3D", extensions, true, false);
    ASSERT_TRUE(m);
    m->Is = _IsScene;
    m->Load = _YLV_SceneLoad;
    m->Save = _YLV_SceneSave;
  }
};

const char kUnsaved[] = "The current Scene has changes not saved since the last load or save.";

// Both questions begin with a line about unsaved changes exactly while the
// scene holds edits: redraws of a selection, of the view's camera or of a
// new current time change nothing; an edit does; a new scene and a save of
// the whole scene leave nothing unsaved.
TEST_F(GuiFileMenu, TheQuestionsSayWhenChangesAreNotSaved)
{
  ASSERT_NO_FATAL_FAILURE(NativeSceneModule());
  Selection(Y3DNODE_UNSELECTED, false);
  const std::string newScene = "Are you sure you want to delete the current Scene?",
                    exit = "Are you sure you want to exit?";
  auto expectQuestions = [&](bool unsaved, const char *when) {
    SCOPED_TRACE(when);
    YlvMCB_File(nullptr, 1, nullptr);
    std::string text = Question("YOLVANE-3D: New Scene");
    EXPECT_EQ(text.find(kUnsaved) != std::string::npos, unsaved) << text;
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), newScene.size())), newScene);
    Answer(Popup("YOLVANE-3D: New Scene"), false);
    YlvMCB_File(nullptr, 4, nullptr);
    text = Question("YOLVANE-3D: Exit");
    EXPECT_EQ(text.find(kUnsaved) != std::string::npos, unsaved) << text;
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), exit.size())), exit);
    Answer(Popup("YOLVANE-3D: Exit"), false);
    EXPECT_EQ(Y3dp_Exiting, 0);
  };
  expectQuestions(false, "a new scene");
  const struct {
    uint32_t Flags;
    bool Unsaved;
  } redraws[] = {{Y3DCHANGE_SELECTION, false},
                 {Y3DCHANGE_CAMERA | Y3DCHANGE_SELECTION, false},
                 {Y3DCHANGE_NodeTRANSFORM | Y3DCHANGE_AnimationTIME, false},
                 {Y3DCHANGE_SCHEMATICS, false},
                 {Y3DCHANGE_NodeTRANSFORM, true}};
  for (const auto &r : redraws) {
    Y3dScene_MarkSaved(Y3d_Scene);
    Y3dWindows_RedrawByChangeFlags(Y3d_Scene, r.Flags);
    expectQuestions(r.Unsaved, std::to_string(r.Flags).c_str());
  }

  // Saved as a whole: nothing unsaved; a failed save keeps the changes.
  YlvMCB_File(nullptr, 3, nullptr);
  XyWidget *dialog = Popup("YOLVANE-3D: Save Scene to file");
  ASSERT_TRUE(dialog);
  TypeFile(dialog, (dir / "missing" / "scene.ylv").c_str());
  PressOk(dialog);
  DismissError();
  expectQuestions(true, "a failed save");
  TypeFile(dialog, Path("scene.ylv").c_str());
  PressOk(dialog);
  EXPECT_EQ(Shown(), "Scene saved as: " + Path("scene.ylv"));
  expectQuestions(false, "saved");

  // Yes to a new scene: nothing to lose in it.
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, Y3DCHANGE_HIERARCHY);
  YlvMCB_File(nullptr, 1, nullptr);
  Answer(Popup("YOLVANE-3D: New Scene"), true);
  root = nullptr;
  expectQuestions(false, "after a new scene");
}

// A selection that holds no whole model saves nothing; with no node
// selected the scene dialog offers the scene modules that save.
TEST_F(GuiFileMenu, OnlyAWholeSelectionOrNoneSaves)
{
  Selection(Y3DNODE_OBJECTS_SELECTED, false);
  YlvMCB_File(nullptr, 3, nullptr);
  EXPECT_EQ(Shown(), "Select Model or Hierarchy to save");
  EXPECT_TRUE(FileDialogs(shell).empty());

  static const char *const sca[] = {".sca", nullptr}, *const scb[] = {".scb", nullptr};
  Module(Y3d_3DSceneIOModuleAdd, "SceneA", sca, false, false);
  Module(Y3d_3DSceneIOModuleAdd, "SceneB", scb, true, false);
  root->Node.Selection = Y3DNODE_UNSELECTED;
  YlvMCB_File(nullptr, 3, nullptr);
  XyWidget *dialog = Dialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Title(dialog), "YOLVANE-3D: Save Scene to file");
  EXPECT_EQ(ChoiceNames(dialog), (std::vector<std::string>{"SceneB"}));
  TypeFile(dialog, Path("all").c_str());
  PressOk(dialog);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].Item, Y3d_Scene);
  EXPECT_EQ(saves[0].Path, Path("all.scb"));
  EXPECT_EQ(Shown(), "Scene saved as: " + Path("all.scb"));
  EXPECT_EQ(MapState(dialog), IsUnmapped);
  // The chosen module lost its save function (its plug-in went away).
  YlvMCB_File(nullptr, 3, nullptr);
  EXPECT_EQ(FileDialogs(shell).size(), 1u) << "made once";
  ((Y3dIOModule *)Ylv_Prefs.SceneSaveFormat)->Save = nullptr;
  TypeFile(dialog, Path("all.scb").c_str());
  PressOk(dialog);
  EXPECT_EQ(Shown(), "I/O filter 'SceneB' does not (yet) support saving '.scb' Scenes");
  EXPECT_EQ(MapState(dialog), IsViewable);
}

// With nothing selected the command saves the whole scene through the
// native format: both roots with their branches, the scene's materials and
// the key-frame animation come back through File > Open in a fresh scene.
TEST_F(GuiFileMenu, NothingSelectedSavesTheWholeSceneForOpen)
{
  ASSERT_NO_FATAL_FAILURE(NativeSceneModule());
  const double fps = Y3dp_Prefs.FramesPerSecond;
  Y3dp_Prefs.FramesPerSecond = 25;
  Selection(Y3DNODE_UNSELECTED, true);
  YObject_SetName(&child->Node.Header, (char *)"kid", 1);
  auto *second = (Y3dModel *)YObject_New(&Y3dModel_class);
  YObject_SetName(&second->Node.Header, (char *)"second", 1);
  ASSERT_EQ(Y3dScene_NodeHrcAdd(Y3d_Scene, &second->Node, 0), 1);
  Y3dMaterial *paint = Y3dMaterial_New(Y3dPhongShader_class);
  YObject_SetName(&paint->Header, (char *)"paint", 1);
  ASSERT_EQ(Y3dScene_MaterialAdd(Y3d_Scene, paint), 1);
  ASSERT_TRUE(apptest::KeyTranslationX(Y3d_Scene, second, {{0.0, 0.0}, {1.0, 10.0}}));
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, Y3DCHANGE_ANIMATION);
  ASSERT_NE(Y3dScene_UnsavedChanges(Y3d_Scene), 0u);

  YlvMCB_File(nullptr, 3, nullptr);
  XyWidget *dialog = Popup("YOLVANE-3D: Save Scene to file");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(ChoiceNames(dialog), (std::vector<std::string>{"YOLVANE-3D"}));
  TypeFile(dialog, Path("whole").c_str());
  PressOk(dialog);
  EXPECT_EQ(Shown(), "Scene saved as: " + Path("whole.ylv"));
  EXPECT_EQ(MapState(dialog), IsUnmapped);
  EXPECT_EQ(Y3dScene_UnsavedChanges(Y3d_Scene), 0u);

  // A fresh scene opens the file, the scene cleared first.
  Y3dScene_Free(Y3d_Scene);
  Y3d_Scene = Y3dScene_New("fresh");
  root = child = nullptr;
  Ylv_Prefs.DeleteAllBeforeReadingScene = 1;
  YlvMCB_File(nullptr, 2, nullptr);
  XyWidget *open = Popup("YOLVANE-3D: Read 3D file");
  ASSERT_TRUE(open);
  XyFSBox_SetFile(open, Path("whole.ylv").c_str());
  PressOk(open);
  EXPECT_EQ(Error(), "");
  std::vector<std::string> roots;
  for (int64_t i = 0; i < Y3d_Scene->RootNodes_Count; i++)
    roots.push_back(Y3d_Scene->RootNodes[i]->Header.Name ? Y3d_Scene->RootNodes[i]->Header.Name : "");
  EXPECT_EQ(roots, (std::vector<std::string>{"root", "second"}));
  ASSERT_EQ(Y3d_Scene->RootNodes_Count, 2);
  Y3dNode *kid = Y3d_Scene->RootNodes[0]->FirstChild;
  ASSERT_TRUE(kid);
  EXPECT_STREQ(kid->Header.Name, "kid");
  EXPECT_TRUE(Y3dScene_MaterialByName(Y3d_Scene, (char *)"paint"));
  ASSERT_GE(Y3d_Scene->AnimStacks_Count, 1);
  ASSERT_TRUE(Y3d_Scene->CurrentAnimStack);
  EXPECT_EQ(Y3d_Scene->CurrentAnimStack->Animations_Count, 1);
  // The keys drive the loaded "second": half way at half a second.
  auto *loaded = (Y3dModel *)Y3d_Scene->RootNodes[1];
  Y3dScene_SetCurrentFrame(Y3d_Scene, 12.5);
  EXPECT_NEAR(loaded->Transform.Translation[0], 5, 1e-4);
  EXPECT_EQ(Y3dScene_UnsavedChanges(Y3d_Scene), 0u) << "as the file holds it";
  Y3dp_Prefs.FramesPerSecond = fps;
}

// The menu's keys reach codes 1 to 3; Quit asks first.
TEST_F(GuiFileMenu, KeysReachTheirCommands)
{
  XyArg top[] = {{XyN(Orientation), 2}};
  Ylv_TopMatrixW = XyWidget_ManagedNew("YLVTopMatrixW", XyMatrixWidget_class,
                                       panel.TopMatrixW, top, 1);
  Y_KeySetNumLockMask(0);
  Ylv_CreateMenu();
  const uint32_t cmd = Xy_CommandKeyForCtrl ? 0x04 : Y_CommandModifierMask;
  EXPECT_EQ(Y_XProcessKey('s', cmd, nullptr), 1);
  EXPECT_TRUE(Popup("YOLVANE-3D: Save Scene to file")) << "nothing selected: the whole scene";
  EXPECT_EQ(Y_XProcessKey('n', cmd, nullptr), 1);
  XyWidget *question = Popup("YOLVANE-3D: New Scene");
  ASSERT_TRUE(question);
  Answer(question, false);
  EXPECT_EQ(MapState(question), IsUnmapped);
  EXPECT_EQ(Y_XProcessKey('o', cmd, nullptr), 1);
  XyWidget *open = Popup("YOLVANE-3D: Read 3D file");
  EXPECT_TRUE(open);
  EXPECT_EQ(Y_XProcessKey('q', cmd, nullptr), 1);
  EXPECT_TRUE(Popup("YOLVANE-3D: Exit"));
  EXPECT_EQ(Y3dp_Exiting, 0) << "AskBeforeExit asks first";
  XyMenuBar_Free(Ylv_MainMenuBar);
  Ylv_MainMenuBar = nullptr;
  for (XyMenuBar **m : {&YlvMenu_File, &YlvMenu_Edit, &YlvMenu_Window, &YlvMenu_Debug,
                        &YlvMenu_Help})
    *m = nullptr;
  Ylv_MenuBarW = Ylv_FileMenuSeparatorW = Ylv_TopMatrixW = nullptr;
  Y_InputFree();
}

TEST_F(GuiFileMenu, NewSceneAndQuitAskAndAnswer)
{
  Selection(0, false);
  YlvMCB_File(nullptr, 1, nullptr);
  XyWidget *question = Popup("YOLVANE-3D: New Scene");
  ASSERT_TRUE(question);
  Answer(question, false);
  ASSERT_EQ(Y3d_Scene->RootNodes_Count, 1);
  EXPECT_EQ(Y3d_Scene->RootNodes[0], &root->Node) << "no: the scene stays";
  EXPECT_EQ(MapState(question), IsUnmapped);
  YlvMCB_File(nullptr, 1, nullptr);
  Answer(question, true);
  // Yes: the scene is emptied down to its default light.
  ASSERT_EQ(Y3d_Scene->RootNodes_Count, 1);
  EXPECT_STREQ(Y3d_Scene->RootNodes[0]->Header.Name, "Light");
  root = nullptr;
  EXPECT_EQ(MapState(question), IsUnmapped);

  YlvMCB_File(nullptr, 4, nullptr);
  ASSERT_EQ(Popup("YOLVANE-3D: Exit"), question) << "the one shared question";
  Answer(question, false);
  EXPECT_EQ(Y3dp_Exiting, 0);
  YlvMCB_File(nullptr, 4, nullptr);
  Answer(question, true);
  EXPECT_EQ(Y3dp_Exiting, 1);
  EXPECT_EQ(Y3d_Exiting, 1);
  EXPECT_EQ(Ylv_ModelPath, nullptr) << "freed by the exit";
  // Quit again, here without the question: the exit is requested once.
  Ylv_Prefs.AskBeforeExit = 0;
  Ylv_ModelPath = strdup("/again/");
  YlvMCB_File(nullptr, 4, nullptr);
  EXPECT_STREQ(Ylv_ModelPath, "/again/");
  YlvMCB_File(nullptr, 99, nullptr); // does nothing
}

TEST_F(GuiFileMenu, OpenDialogReadsAndStaysForFailures)
{
  YPlugin_Init(&sceneModule, nullptr);
  YPlugin_GetFields(&sceneModule, nullptr, "Object", "scene3dio");
  ASSERT_EQ(YPlugin_Load(nullptr, 0, &sceneModule, YLV_TEST_PLUGIN_DIR, nullptr, nullptr), 0);
  ASSERT_EQ(sceneModule.Init(&sceneModule), 0);
  Ylv_Prefs.DeleteAllBeforeReadingScene = 0;
  YlvMCB_File(nullptr, 2, nullptr);
  XyWidget *dialog = Dialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Title(dialog), "YOLVANE-3D: Read 3D file");
  EXPECT_EQ(Toggles(dialog),
            (std::vector<std::string>{"Delete all before reading scene=0",
                                      "Read session from scene=1",
                                      "Select objects after loading=1",
                                      "Keep dialog box after OK=0"}));
  XyToggleButton_SetState(Named(dialog, "Keep dialog box after OK"), 1, 1);
  EXPECT_EQ(Ylv_Prefs.KeepFileOpenDialogAfterOK, 1);

  // Failures: the error box, the dialog stays, redraws allowed again.
  XyFSBox_SetFile(dialog, Path("missing.tscn").c_str());
  PressOk(dialog);
  EXPECT_EQ(Error().rfind("ERROR", 0), 0u) << Error();
  EXPECT_EQ(Error().find("folder"), std::string::npos) << Error();
  DismissError();
  XyFSBox_SetFile(dialog, (dir.string() + "/").c_str());
  PressOk(dialog);
  EXPECT_NE(Error().find("Specify a file name (this is a folder)"), std::string::npos) << Error();
  DismissError();
  EXPECT_EQ(Y3dp_RedrawEnabled, 1);
  EXPECT_EQ(MapState(dialog), IsViewable);

  // A read redraws every window; kept after OK, then hidden.
  std::ofstream(Path("a.tscn")) << "TSCN\nhrc a\n";
  const int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
  XyFSBox_SetFile(dialog, Path("a.tscn").c_str());
  PressOk(dialog);
  EXPECT_EQ(Error(), "");
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, redraws + 1);
  ASSERT_GE(Y3d_Scene->RootNodes_Count, 1);
  EXPECT_EQ(MapState(dialog), IsViewable);
  Ylv_Prefs.KeepFileOpenDialogAfterOK = 0;
  PressOk(dialog);
  EXPECT_EQ(MapState(dialog), IsUnmapped);

  // The dialog reports no filter list or directory: what the program has
  // stays, and stays readable.
  EXPECT_STREQ(Ylv_Prefs.ModelFilterList, "*.mdb *.hra");
  EXPECT_STREQ(Ylv_ModelPath, "/kept/");
  YlvMCB_File(nullptr, 2, nullptr);
  EXPECT_EQ(FileDialogs(shell).size(), 1u) << "made once";
  EXPECT_EQ(MapState(dialog), IsViewable);
  CloseByWindowManager(dialog);
  EXPECT_EQ(MapState(dialog), IsUnmapped);
  EXPECT_STREQ(Ylv_Prefs.ModelFilterList, "*.mdb *.hra");
}

TEST_F(GuiFileMenu, ASingleModelOpensTheModelDialogOfSavingFormats)
{
  ModelModules();
  Y3dIOModule *b = Registered("ModelB"), *c = Registered("ModelC");
  // A node with children selected alone, not as its branch's root.
  Selection(Y3DNODE_SELECTED, true);
  YlvMCB_File(nullptr, 3, nullptr);
  XyWidget *dialog = Dialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Title(dialog), "YOLVANE-3D: Save Model to file");
  EXPECT_EQ(ChoiceNames(dialog), (std::vector<std::string>{"ModelB", "ModelC"}));
  EXPECT_EQ(Ylv_Prefs.ModelSaveFormat, b) << "the first module that can save";
  EXPECT_EQ(ShownFormat(dialog), "ModelB");
  ASSERT_FALSE(panelCalls.empty());
  EXPECT_EQ(panelCalls.back(), b);
  XyWidget *bPanel = Named(dialog, "3DIOMtx");
  ASSERT_TRUE(bPanel) << "ModelB's options panel";
  EXPECT_TRUE(bPanel->Managed);

  // Choosing a format swaps the extension and turns "From extension" off.
  XyFSBox_SetFile(dialog, "part.mdb");
  Choose(dialog, "ModelC");
  EXPECT_EQ(File(dialog), "part.mdc");
  EXPECT_EQ(Ylv_Prefs.ModelSaveFormat, c);
  EXPECT_EQ(Ylv_Prefs.ModelFormatFromExtension, 0);
  EXPECT_FALSE(IsSet(FromExtension(dialog)));
  EXPECT_FALSE(bPanel->Managed);
  TypeFile(dialog, "part.mdb");
  EXPECT_EQ(Ylv_Prefs.ModelSaveFormat, c) << "off: typing changes nothing";
  XyToggleButton_SetState(FromExtension(dialog), 1, 1);
  EXPECT_EQ(Ylv_Prefs.ModelFormatFromExtension, 1);
  TypeFile(dialog, "part.mdc");
  TypeFile(dialog, "part.mdb");
  EXPECT_EQ(Ylv_Prefs.ModelSaveFormat, b);
  EXPECT_EQ(ShownFormat(dialog), "ModelB");
  EXPECT_TRUE(bPanel->Managed);
  TypeFile(dialog, "part.mda");
  EXPECT_EQ(Ylv_Prefs.ModelSaveFormat, b) << "ModelA can't save";

  // OK saves the node with the chosen format, reports and hides.
  TypeFile(dialog, Path("part.mdb").c_str());
  PressOk(dialog);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].Module, b);
  EXPECT_EQ(saves[0].Item, &root->Node);
  EXPECT_EQ(Shown(), "Model saved as: " + Path("part.mdb"));
  EXPECT_EQ(MapState(dialog), IsUnmapped);
  EXPECT_STREQ(Ylv_Prefs.ModelFilterList, "*.mdb *.hra");
  EXPECT_STREQ(Ylv_ModelPath, "/kept/");

  // Shown again, not made again; a failing save shows its text.
  YlvMCB_File(nullptr, 3, nullptr);
  EXPECT_EQ(FileDialogs(shell).size(), 1u);
  saveResult = YRES_WRITE_ERROR;
  PressOk(dialog);
  EXPECT_NE(Error().find(YResult_ToString(YRES_WRITE_ERROR)), std::string::npos) << Error();
  EXPECT_EQ(MapState(dialog), IsViewable);
  DismissError();
  // The chosen module lost its save function (its plug-in went away).
  b->Save = nullptr;
  PressOk(dialog);
  EXPECT_EQ(Shown(), "I/O filter 'ModelB' does not (yet) support saving '.mdb' Models");
  EXPECT_EQ(Error(), "");
  b->Save = Save;

  // The window manager's close is Cancel: hidden, nothing saved.
  ASSERT_EQ(MapState(dialog), IsViewable);
  const size_t saved = saves.size();
  CloseByWindowManager(dialog);
  EXPECT_EQ(MapState(dialog), IsUnmapped);
  EXPECT_EQ(saves.size(), saved);
}

TEST_F(GuiFileMenu, ABranchRootOpensTheHierarchyDialog)
{
  ModelModules();
  static const char *const hra[] = {".hra", nullptr}, *const hrb[] = {".hrb", nullptr};
  Module(Y3d_3DHierarchyIOModuleAdd, "HrcA", hra, true, false);
  Module(Y3d_3DHierarchyIOModuleAdd, "HrcB", hrb, true, false);
  Y3dIOModule *hrcA = Registered("HrcA"), *b = Registered("ModelB");
  Selection(Y3DNODE_BRANCH_ROOT, true);
  YlvMCB_File(nullptr, 3, nullptr);
  XyWidget *dialog = Dialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Title(dialog), "YOLVANE-3D: Save Hierarchy to file");
  EXPECT_EQ(ChoiceNames(dialog), (std::vector<std::string>{"HrcA", "HrcB"}));
  EXPECT_EQ(Ylv_Prefs.HierarchySaveFormat, hrcA);
  EXPECT_EQ(Named(dialog, "3DIOMtx"), nullptr) << "no module with options";
  Choose(dialog, "HrcB");
  Choose(dialog, "HrcA");
  TypeFile(dialog, Path("tree").c_str());
  Choose(dialog, "HrcA");
  EXPECT_EQ(File(dialog), Path("tree.hra"));
  PressOk(dialog);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].Module, hrcA);
  EXPECT_EQ(saves[0].Item, &root->Node);
  EXPECT_EQ(Shown(), "Hierarchy saved as: " + Path("tree.hra"));
  EXPECT_EQ(MapState(dialog), IsUnmapped);

  // The model dialog is apart: a leaf opens it.
  root->Node.Selection = Y3DNODE_UNSELECTED;
  Selection(Y3DNODE_BRANCH_ROOT, false);
  YlvMCB_File(nullptr, 3, nullptr);
  ASSERT_EQ(FileDialogs(shell).size(), 2u);
  EXPECT_EQ(Title(Dialog()), "YOLVANE-3D: Save Model to file");
  EXPECT_EQ(Ylv_Prefs.ModelSaveFormat, b);
}

// Without a hierarchy module that saves, the extension decides; a model
// module of the extension saves the node alone.
TEST_F(GuiFileMenu, HierarchyFallsBackToTheNodeAlone)
{
  ModelModules();
  static const char *const hra[] = {".hra", nullptr};
  Module(Y3d_3DHierarchyIOModuleAdd, "HrcR", hra, false, false);
  Y3dIOModule *b = Registered("ModelB");
  Selection(Y3DNODE_BRANCH_ROOT, true);
  YlvMCB_File(nullptr, 3, nullptr);
  XyWidget *dialog = Dialog();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(ChoiceNames(dialog).empty());
  EXPECT_EQ(Ylv_Prefs.HierarchySaveFormat, nullptr);

  const struct {
    const char *name;
    int32_t result;
    const char *status, *error;
    size_t saved;
  } cases[] = {
      {"tree.mdb", 0, "Model saved as: tree.mdb", "", 1},
      {"tree.mda", 0, "I/O filter 'ModelA' does not (yet) support saving '.mda' Nodes", "", 0},
      {"tree.zzz", 0, "No Hierarchy or Node I/O filter found for '.zzz' extension", "", 0},
      {"tree.hra", 0, "No Hierarchy or Node I/O filter found for '.hra' extension", "", 0},
      // The node alone failing is reported too.
      {"tree.mdb", YRES_WRITE_ERROR, "No Hierarchy I/O filter found for '.mdb' extension, "
                                     "trying to save the selected Node only",
       YResult_ToString(YRES_WRITE_ERROR), 1},
  };
  for (const auto &c : cases) {
    saves.clear();
    saveResult = c.result;
    Y3dp_ResetMessageStack();
    XyFSBox_SetFile(dialog, c.name);
    PressOk(dialog);
    EXPECT_EQ(Shown(), c.status) << c.name;
    EXPECT_NE(Error().find(c.error), std::string::npos) << c.name << ": " << Error();
    if (*c.error)
      DismissError();
    else
      EXPECT_EQ(Error(), "") << c.name;
    ASSERT_EQ(saves.size(), c.saved) << c.name;
    if (c.saved) {
      EXPECT_EQ(saves[0].Module, b);
      EXPECT_EQ(saves[0].Item, &root->Node);
    }
    EXPECT_EQ(MapState(dialog), IsViewable) << c.name << ": stays open";
  }
}

} // namespace file_menu_test
