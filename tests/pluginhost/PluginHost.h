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
#include "xy/Deferred.h"
#include "xy/PushButton.h"
#include "y3d/Component.h"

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

// A Gui suite of a component plug-in: the plug-in's menu entries and tool
// buttons recorded as the application's item hook sees them, the test's
// application as the program's, the dialog fonts, the object-edit host and
// the status line; the dialogs closed and a pick left running ended at the
// end.
class GuiComponentPluginTest : public GuiPluginTest {
protected:
  using GuiPluginTest::GuiPluginTest;
  void SetUp() override;
  void TearDown() override;
  // The item added at the placement ("Tool->Create"), or null.
  XyDPushButton *Item(const char *placement) const;
  // The object's dialog moved beside the box and shown; the widget record
  // of the class's folder in it, or null.
  void *FolderRecord(Y3dObject *object, Y3dObjectComponentClass *cls);
  // The items added since the suite began (cleared by the test when it
  // reloads the plug-in).
  static std::vector<XyDWidget *> Items;

private:
  XyApp *savedApp = nullptr;
};

} // namespace pluginhost
