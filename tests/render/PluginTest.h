// The frame of the "Ray-tracer" plug-in's tests: the plug-in loaded as the
// programs load it, an empty registry around it, and a scene whose first
// root model holds a perspective camera at the origin looking down -Z.
#pragma once

#include "render/PluginScene.h"
#include "render/RendererTest.h"

namespace plugin_test {

class PluginTest : public renderer_test::Registry {
protected:
  static constexpr float kFOV = 40; // vertical, degrees
  plugin_scene::Plugin Module;
  Y3dScene *S = nullptr;
  Y3dModel *CameraModel = nullptr;
  Y3dCamera *Camera = nullptr; // one reference the test holds

  void SetUp() override
  {
    Registry::SetUp();
    SceneStandIns_Reset();
    static const bool shaders = (Y3d_AddBuiltInShaders(), true);
    (void)shaders;
    ASSERT_EQ(Module.Load(), 0);
    ASSERT_EQ(Y3d_Plugins_Count, 1);
    ASSERT_NE(Y3d_Plugins[0].Handle, nullptr) << (Y3d_Plugins[0].Error ? Y3d_Plugins[0].Error : "");
    S = Y3dScene_New("S");
    CameraModel = Model("Camera", {0, 0, 0});
    Camera = (Y3dCamera *)scene_test::NewObject(&Y3dCamera_class);
    Camera->FOV = kFOV;
    Camera->OpticsClass = &Y3dOpticsPerspective_class;
    Y3dModel_AppendObject(CameraModel, &Camera->Object);
  }
  void TearDown() override
  {
    Module.Unload();
    if (S)
      plugin_scene::FreeScene(S);
    if (Camera)
      renderer_test::Release(Camera);
    Registry::TearDown();
  }
  Y3dModel *Model(const char *name, plugin_scene::P3 at) { return plugin_scene::RootModel(S, name, at); }
  static Y3dRendererClass *Class() { return Y3dRenderer_ClassByName("Ray-tracer"); }
};

} // namespace plugin_test
