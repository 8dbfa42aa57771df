// The scene file of the tests that run the built program's rendering: a red
// sphere under a lamp at the origin, where the main window's camera looks,
// stored by the native format's writer with the render settings of the
// "Ray-tracer" renderer. The native format's module and the ray tracer must
// be loaded.
#pragma once

#include "render/PluginScene.h"

#include "y3d/Animation.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yrender/Renderer.h"

#include <gtest/gtest.h>

#include <string.h>

#include <filesystem>
#include <utility>

namespace render_scene {

// What the scene file holds of the render settings.
struct Settings {
  double Start = 0, End = 0, Step = 1;
  int32_t SubFrames = 1;
  bool Depth = true, Shadow = true;
  int32_t Width = 64, Height = 48;
  // An opaque background colour instead of the renderer's own, and the
  // overlays (grids, axes) off, so that a display shows the frame alone.
  bool PlainBackground = false;
  // When above 0: the sphere, of radius 6, moves along x from 0 at 0
  // seconds to 180 at these seconds, at 25 frames a second.
  double Seconds = 0;
  // When above 0: the renderer's gamma, with a fixed exposure instead of
  // the adaptive one.
  float Gamma = 0;
  // When given: the sphere's material instead of the red one, its radius
  // (when Seconds is 0), its sections and the lamp's place.
  Y3dMaterial *Material = nullptr;
  float Radius = 1;
  int Segments = 24, Rings = 12;
  float Lamp[3] = {4, 6, 8};
  // Without the lamp nothing lights the scene.
  bool LampOn = true;
};

// Writes the scene as scene.ylv in dir; its path.
inline std::filesystem::path Write(const std::filesystem::path &dir, const Settings &s)
{
  using namespace plugin_scene;
  Y3dScene *scene = Y3dScene_New("S");
  Y3dMaterial *red = s.Material ? s.Material : Lambert(0.8f, 0.2f, 0.2f);
  if (s.Material)
    s.Material->Header.RefCnt++;
  // The writer stores the scene's materials: one outside the list would be
  // read back as none.
  Y3dScene_MaterialAdd(scene, red);
  Y3dModel *sphere = RootModel(scene, "Sphere", {0, 0, 0});
  AddSphere(sphere, red, s.Seconds > 0 ? 6 : s.Radius, s.Segments, s.Rings);
  if (s.Seconds > 0) {
    const YResource *x = nullptr;
    for (int64_t i = 0; i < Y3dModel_class.NumOfResources; i++)
      if (!strcmp(Y3dModel_class.Resources[i].Name, "Translation.X"))
        x = &Y3dModel_class.Resources[i];
    Y3dAnimation *motion =
        x ? Y3dScene_KeyFrameAnimationAdd(scene, &sphere->Node.Header,
                                          Y3dTransformSemantic_Translate, x, 0)
          : nullptr;
    EXPECT_NE(motion, nullptr);
    Y3dAnimationChannel *channel = nullptr;
    for (auto [time, value] : {std::pair{0.0, 0.0}, std::pair{s.Seconds, 180.0}})
      if (motion)
        Y3dKeyFrameAnimation_AddKey(motion, &channel, "X", 0, Y3DSPLINE_LINEAR,
                                    &sphere->Node.Header, time, 0.001, value, 0,
                                    &sphere->Node.Header, x, 0, 1);
    if (channel)
      channel->ChangeFlags = Y3DCHANGE_NodeTRANSFORM;
  }
  Y3dLight *lamp = s.LampOn ? (Y3dLight *)scene_test::NewObject(&Y3dLight_class) : nullptr;
  if (lamp) {
    lamp->Color.R = lamp->Color.G = lamp->Color.B = 1;
    // The reader places a model by its transform, not by its global matrix.
    Y3dModel *lampModel = RootModel(scene, "Lamp", {s.Lamp[0], s.Lamp[1], s.Lamp[2]});
    memcpy(lampModel->Transform.Translation, s.Lamp, sizeof s.Lamp);
    Y3dModel_AppendObject(lampModel, &lamp->Object);
  }

  Y3dRendererSet *set = Y3dRendererSet_New();
  Y3dRendererSet_CreateRenderers(set);
  EXPECT_EQ(Y3dRendererSet_InitToRayTracer(set), 0);
  set->StartFrame = s.Start, set->EndFrame = s.End, set->FrameStep = s.Step;
  set->ImageSpecs.Width = s.Width, set->ImageSpecs.Height = s.Height;
  Y3dRenderer *r = set->Current;
  r->SubFrames = s.SubFrames;
  r->SaveDepthImage = s.Depth;
  r->SaveShadowImage = s.Shadow;
  r->AntiAliasingSamples = 1;
  if (s.Gamma > 0) {
    r->Exposure.Gamma = s.Gamma;
    r->Exposure.AdaptiveExposure = 0;
  }
  if (s.PlainBackground) {
    const float background[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    memcpy(r->BGColor, background, sizeof background);
    r->Overlay.GridXY = r->Overlay.GridXZ = r->Overlay.GridYZ = r->Overlay.Axes = 0;
  }
  Y3dRendererSet *saved = Y3dp_RendererSet;
  Y3dp_RendererSet = set;
  const float fps = Y3dp_Prefs.FramesPerSecond;
  Y3dp_Prefs.FramesPerSecond = 25;
  const std::filesystem::path path = dir / "scene.ylv";
  char written[Y3DIO_PATH_MAX + 1];
  EXPECT_EQ(Y3dScene_SaveToFile(path.c_str(), written, sizeof written, scene, nullptr, nullptr), 0);
  Y3dp_RendererSet = saved;
  Y3dp_Prefs.FramesPerSecond = fps;
  _Y_Delete(&set->Header);
  if (lamp)
    _Y_Delete(&lamp->Object.Header);
  _Y_Delete(&red->Header);
  FreeScene(scene);
  return path;
}

} // namespace render_scene
