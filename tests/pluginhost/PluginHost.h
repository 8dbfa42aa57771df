// The frame of the plug-in tests. This program links every library whole,
// as ylv does, and exports their names; a plug-in of the build's
// bin/Plugins is listed alone in a folder of the test's own and loaded from
// there through the application's plug-in loader, so it binds to the real
// libraries as it does in ylv. The Gui suites add the X display and the
// application's windows (tests/app/AppWindowFixture.h).
#pragma once

#include "ListedModule.h"
#include "app/AppWindowFixture.h"
#include "ycore/Plugin.h"
#include "xy/PushButton.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/SceneQueries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pluginhost {

// One plug-in of bin/Plugins (its list title and its Object name), loaded
// by Load() and unloaded (interactively, exiting 0) when it goes.
class Plugin : public ListedModule {
public:
  Plugin(const char *title, const char *object)
      : ListedModule("Plugins", "Plugins.list", "Plug-ins", title, object)
  {
  }
  // The plug-in's record while the list holds it; null before Load().
  YPlugin *Record() const;
  // Its library is open and its entry points bound.
  bool Loaded() const;
  // Unloads it as the plug-in manager does (exiting 0) or as the program's
  // exit does (exiting 1); the loader's answer (the exit's refusal).
  int Unload(int exiting = 0);
  // Loads the unloaded record again, as the plug-in manager does; 0.
  int Reload();
};

// The items plug-ins add through the application's item hook, recorded
// from RecordItems() until StopRecordingItems() gives the hook back.
void RecordItems();
void StopRecordingItems();
// The recorded item at the placement ("Tool->Create"), or null.
XyDPushButton *RecordedItem(const char *placement);
// The recorded items forgotten, as an unload frees them (before a reload).
void ForgetRecordedItems();
// Every recorded item, in the order they were added.
const std::vector<XyDWidget *> &RecordedItems();

// A suite's frame without the display: the preferences' defaults, a
// current scene of the test's own and the plug-in loaded, with its
// component class (found by the name given). Models the test keeps in
// models (one reference each) go before the scene, and the scene before the
// plug-in, so that the class's slots free their components.
class PluginSceneTest : public testing::Test {
protected:
  PluginSceneTest(const char *title, const char *object, const char *className)
      : plugin(title, object), className(className)
  {
  }
  void SetUp() override;
  void TearDown() override;
  // The model kept by the test until it ends.
  void Keep(Y3dModel *model);
  Plugin plugin;
  Y3dScene *scene = nullptr;
  Y3dObjectComponentClass *cls = nullptr;
  std::vector<Y3dModel *> models;

private:
  const char *className;
  Y3dScene *savedScene = nullptr;
  PrefsSaver savedPrefs;
};

// A Gui suite's frame: the X display, the application's test windows and
// the preferences, with the plug-in loaded after them.
class GuiPluginTest : public apptest::GuiAppWindowTest {
protected:
  GuiPluginTest(const char *name, const char *title, const char *object)
      : GuiAppWindowTest(name), plugin(title, object)
  {
  }
  void SetUp() override;
  void TearDown() override;
  Plugin plugin;
};

// A Gui suite of a plug-in with tools and dialog folders: the items the
// plug-in adds (through the application's item hook, to the test's
// application), the object dialogs' host, the status line, and the shell
// shown with the dialog fonts, all taken back when the test ends.
class GuiDialogPluginTest : public GuiPluginTest {
protected:
  GuiDialogPluginTest(const char *name, const char *title, const char *object)
      : GuiPluginTest(name, title, object)
  {
  }
  void SetUp() override;
  void TearDown() override;
  // The item the plug-in added at the placement ("Tool->Create"), or null.
  XyDPushButton *Item(const char *placement);
  // The one of them named label ("Create Polygons"), or null.
  XyDPushButton *Item(const char *placement, const char *label);
  // Every item the plug-in added, in the order it added them.
  const std::vector<XyDWidget *> &Items() const;
  // The items forgotten, as an unload frees them (before a reload).
  void ForgetItems();
  // The object's dialog opened on the class's folder, beside the box: the
  // folder's widget record, or null.
  XyWidget **Folder(Y3dObject *object, Y3dObjectComponentClass *cls);
  // The text the status line shows.
  std::string StatusText();
  // What the Geometry folder of the object's open dialog shows as its
  // bounding box ("" without one), and the text of the geometry's box now.
  static std::string DialogBoxText(Y3dObject *object);
  static std::string BoxText(Y3dObject *object);
  // The widget clicked and the events that gives dispatched.
  void Click(XyWidget *w);
  // Hands the running pick a left-button click on the item.
  static void PickItem(Y3dItem item);

private:
  XyApp *savedApp = nullptr;
  bool appTaken = false;
};

// The suites of a procedural component plug-in's dialog: the class the
// plug-in registered under the name, looked up once it is loaded.
class GuiComponentPluginTest : public GuiDialogPluginTest {
protected:
  GuiComponentPluginTest(const char *name, const char *title, const char *object,
                         const char *className)
      : GuiDialogPluginTest(name, title, object), className(className)
  {
  }
  Y3dObjectComponentClass *cls = nullptr;
  void SetUp() override;
  // The item at the placement called as by the right button (code 2) with
  // the input selected, and the events drained: the object it made in the
  // input's first model, its dialog open beside the box; null when there
  // is no such item or it made no object there.
  Y3dObject *MadeWithDialog(Y3dObject *input, const char *placement);
  // The class's GLDrawControls slot called (expected to give 0) for the
  // object of the model in the window, over a grey clear, with a view of
  // -0.25 to 1.25 across and up and a line width of 1: the pixels of rows
  // first to first + rows - 1 (from the bottom) that differ from the grey
  // by more than 24 in a channel; the line width after the slot into
  // lineWidthAfter when given.
  int64_t DrawnControls(Y3dpWindow *window, Y3dModel *model, Y3dObject *object,
                        Y3dObjectComponent *component, int first, int rows,
                        float *lineWidthAfter = nullptr);

private:
  const char *className;
};

// The "GLSL" renderer plug-in's suites: the built-in shader classes, and
// the built-in GL renderers with the shared frame buffers they bring, made
// before the plug-in loads (and the renderers taken away again after it
// when the suite made them).
class GuiGLSLTest : public GuiPluginTest {
protected:
  explicit GuiGLSLTest(const char *name) : GuiPluginTest(name, "GLSL", "glslrenderer") {}
  void SetUp() override;
  void TearDown() override;

private:
  bool registeredRenderers = false;
};

// The first widget named so in the tree below w (w included), depth first;
// null when none is.
XyWidget *FindWidget(XyWidget *w, const char *name);

// A plain dialog titled "Panel" on the application's top shell, not shown
// yet, whose work area (put into *workArea) is a column without spacing,
// as the settings panels are built into; null when it can't be made.
XyWidget *NewPanelDialog(XyWidget **workArea);

// A new polygon of the group from vertex indices, a negative index opening
// a hole of that many corners; the nodes' attribute bytes zeroed.
void AddPolygon(Y3dPolyGroup *group, const std::vector<int32_t> &indices);

// The mesh's polygon normals and edges made, and the mesh put into a new
// model of the name at the scene's root (which holds the model); the model.
Y3dModel *PlaceMesh(Y3dScene *scene, Y3dMesh *mesh, const char *name);

// The object put into a new model of the name at the scene's root, the
// scene's model list brought up to date; the model.
Y3dModel *PlaceInModel(Y3dScene *scene, Y3dObject *object, const char *name);

} // namespace pluginhost
