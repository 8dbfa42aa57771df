// The host program itself: a plug-in of bin/Plugins loads through the
// loader and binds to this program's names, and unloads again.
#include "pluginhost/PluginHost.h"

#include "yrender/Renderer.h"

#include <gtest/gtest.h>

namespace host_test {

TEST(PluginHost, LoadsARealPluginThroughTheLoader)
{
  pluginhost::Plugin plugin("Ray-tracer", "raytracer");
  ASSERT_EQ(plugin.Load(), 0);
  ASSERT_TRUE(plugin.Loaded()) << (plugin.Record() && plugin.Record()->Error
                                       ? plugin.Record()->Error
                                       : "no record");
  EXPECT_EQ(plugin.Unload(), 0);
  EXPECT_FALSE(plugin.Loaded());
}

} // namespace host_test

namespace host_test {

// The Gui frame: the display, the application's windows and the plug-in.
class GuiPluginHost : public pluginhost::GuiPluginTest {
protected:
  GuiPluginHost() : GuiPluginTest("GuiPluginHost", "Ray-tracer", "raytracer") {}
};

TEST_F(GuiPluginHost, LoadsThePluginBesideTheWindows)
{
  Y3dpWindow *window = AddWindow("main", &Y3dPerspectiveView_class);
  ASSERT_NE(window, nullptr);
  ShowWindows();
  EXPECT_TRUE(plugin.Loaded());
  EXPECT_NE(Y3dRenderer_ClassByName("Ray-tracer"), nullptr);
}

} // namespace host_test
