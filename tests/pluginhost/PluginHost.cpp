#include "pluginhost/PluginHost.h"

#include "app/FileDialogTest.h"
#include "xy/Matrix.h"
#include "yapp/ObjectPanel.h"
#include "yapp/Picking.h"
#include "yapp/Plugins.h"
#include "yapp/Prefs.h"
#include "yapp/Status.h"

#include <string.h>

#include <gtest/gtest.h>

namespace pluginhost {

YPlugin *Plugin::Record() const { return Y3d_Plugins_Count > 0 ? &Y3d_Plugins[0] : nullptr; }

bool Plugin::Loaded() const
{
  YPlugin *record = Record();
  return record && record->Handle && record->Init && record->Exit;
}

int Plugin::Unload(int exiting)
{
  YPlugin *record = Record();
  return record ? YPlugin_Unload(record, exiting) : YRES_NO_DATA;
}

int Plugin::Reload()
{
  YPlugin *record = Record();
  return record ? Y3d_PluginLoad(record, nullptr, Y3D_PLUGIN_AUTOMATIC) : YRES_NO_DATA;
}

void GuiPluginTest::SetUp()
{
  GuiAppWindowTest::SetUp();
  if (HasFatalFailure())
    return;
  Y3dp_PreferencesInit(0, nullptr);
  ASSERT_EQ(plugin.Load(), 0);
  ASSERT_TRUE(plugin.Loaded());
}

void GuiPluginTest::TearDown()
{
  plugin.Unload();
  GuiAppWindowTest::TearDown();
}

std::vector<XyDWidget *> GuiComponentPluginTest::Items;

void GuiComponentPluginTest::SetUp()
{
  // The plug-in adds its items to the program's application, through the
  // item hook: both are the test's while it runs.
  Items.clear();
  Xy_ItemAddFunction = [](XyDWidget *item) { Items.push_back(item); };
  GuiAppWindowTest::SetUp();
  if (HasFatalFailure())
    return;
  savedApp = Xy_App;
  Xy_App = app;
  Y3dp_PreferencesInit(0, nullptr);
  ASSERT_TRUE(UseDialogFonts());
  ASSERT_EQ(plugin.Load(), 0);
  ASSERT_TRUE(plugin.Loaded());
  Y3dObjectEditHost_Install();
  panel->TopMatrixW = Add("TopMatrixW", XyMatrixWidget_class,
                          {{XyN(PositionY), 200}, {XyN(Orientation), 2}});
  Y3dp_StatusPanelOnOff(panel, 1);
  Show();
}

void GuiComponentPluginTest::TearDown()
{
  if (Y3dp_PickMode)
    Y3dp_PickEnd();
  Y3dObjectEditHost_CloseAll();
  if (xy)
    Drain();
  plugin.Unload();
  Y3dp_ResetMessageStack();
  Y3dp_StatusPanelFree();
  Y3dp_ProgressIndicator = {};
  Y3dObject_EditFunc = nullptr;
  Y3dObject_IsEditedFunc = nullptr;
  Xy_ItemAddFunction = nullptr;
  Xy_App = savedApp;
  GuiAppWindowTest::TearDown();
}

XyDPushButton *GuiComponentPluginTest::Item(const char *placement) const
{
  for (XyDWidget *item : Items)
    if (item->Placement && !strcmp(item->Placement, placement))
      return (XyDPushButton *)item;
  return nullptr;
}

void *GuiComponentPluginTest::FolderRecord(Y3dObject *object, Y3dObjectComponentClass *cls)
{
  XyWidget *dialog = Y3dObjectEditHost_Dialog(object);
  if (!dialog)
    return nullptr;
  XMoveWindow(xy->XDisplay, XyX_Window(dialog), 420, 0);
  Pump([&] { return filedialogtest::MapState(xy, dialog) == IsViewable; });
  Drain();
  Y3dObjectPanel *p = Y3dObjectEditHost_Panel(object);
  XyFolder *folder = p ? XyInfoPanel_GetFolderByClass(&p->Head, (YClass *)(void *)cls) : nullptr;
  return folder ? folder->GUIData : nullptr;
}

} // namespace pluginhost
