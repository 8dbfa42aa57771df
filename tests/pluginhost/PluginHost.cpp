#include "pluginhost/PluginHost.h"

#include "xy/Dialog.h"
#include "y3d/Shader.h"
#include "yapp/Plugins.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "ygl/GLRenderer.h"
#include "ygl/GLRenderers.h"

#include <gtest/gtest.h>

#include <string.h>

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

void GuiGLSLTest::SetUp()
{
  if (!Y3dLambertShader_class)
    Y3d_AddBuiltInShaders();
  if (Y3d_BuiltInRendererClasses_Count == 0) {
    Y3dGL_GLRenderersRegister();
    registeredRenderers = true;
  }
  GuiPluginTest::SetUp();
}

void GuiGLSLTest::TearDown()
{
  GuiPluginTest::TearDown();
  if (registeredRenderers)
    Y3dGL_GLRenderersUnregister();
  registeredRenderers = false;
}

XyWidget *FindWidget(XyWidget *w, const char *name)
{
  if (!w)
    return nullptr;
  if (w->Object.Name && strcmp(w->Object.Name, name) == 0)
    return w;
  if (!XyIsComposite(w))
    return nullptr;
  const XyCompositePart &c = ((XyCompositeWidget *)w)->Composite;
  for (int64_t i = 0; i < c.NumChildren; i++)
    if (XyWidget *found = FindWidget(c.Children[i], name))
      return found;
  return nullptr;
}

XyWidget *NewPanelDialog(XyWidget **workArea)
{
  XyArg pairs[] = {{XyN(AllowShellResize), 1}, {XyN(WorkAreaType), 1},
                   {XyN(Title), (uint64_t)(uintptr_t)"Panel"}};
  XyWidget *dialog = XyDialog_New(XYDIALOG_PLAIN, "Panel", Y3dp_TopShellW, pairs, 3);
  XyWidget *work = dialog ? XyDialog_GetChild(dialog, XYDIALOG_WORK_AREA) : nullptr;
  if (!work) {
    if (dialog)
      XyWidget_Free(dialog);
    return nullptr;
  }
  Xy_SetValuesVa(work, XyN(Orientation), 2, XyN(SpacingY), 0, nullptr);
  *workArea = work;
  return dialog;
}

} // namespace pluginhost
