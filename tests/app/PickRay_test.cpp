// Primary rays through window pixels: every point of the ray through (x, y)
// projects back onto that pixel with the window camera's own matrices (the
// inverse of the camera model's world matrix, and GLM's perspective or the
// orthographic projection the views draw with), in a window that is not
// square, for the Perspective, Top, Right and Front views.
#include "yapp/Picking.h"
#include "yapp/Window.h"
#include "y3d/Camera.h"
#include "y3d/Node.h"
#include "y3d/Ray.h"

#include <gtest/gtest.h>
#include <string.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace pickray_test {

constexpr int kW = 160, kH = 90;

class PickRay : public testing::Test {
protected:
  Y3dModel *model = nullptr;
  Y3dCamera *camera = nullptr;
  Y3dView view{};
  Y3dWindow window{};
  void SetUp() override
  {
    camera = Y3dCamera_NewWithModel(nullptr, &model);
    ASSERT_TRUE(camera && model);
    view.Camera = camera;
    view.CameraModel = model;
    window.CurrentView = &view;
    window.Width = kW;
    window.Height = kH;
  }
  void TearDown() override { _Y_Delete(&model->Node.Header); }
  // Puts the camera at eye looking along forward, and shows the view.
  void Place(Y3dViewClass *cls, glm::vec3 eye, glm::vec3 forward, glm::vec3 up)
  {
    view.Header.Class = (YClass *)cls;
    const glm::mat4 world = glm::inverse(glm::lookAt(eye, eye + forward, up));
    memcpy(model->Node.GlobalMatrix, glm::value_ptr(world), sizeof(float) * 16);
  }
  glm::mat4 ViewMatrix() const
  {
    return glm::inverse(glm::make_mat4(model->Node.GlobalMatrix));
  }
  // Every point of the ray through each of a few pixels lands on it.
  void ExpectRaysHitTheirPixels(const glm::mat4 &projection, const char *name)
  {
    const glm::vec4 viewport(0, 0, kW, kH);
    for (const glm::ivec2 pixel : {glm::ivec2(kW / 2, kH / 2), glm::ivec2(0, 0), glm::ivec2(13, 71),
                                   glm::ivec2(kW - 1, 5), glm::ivec2(100, kH - 1)}) {
      Y3dRay ray;
      Y3dModel *out = nullptr;
      ASSERT_EQ(Y3dWindow_CastPrimaryRay(&window, pixel.x, pixel.y, &ray, &out), camera) << name;
      EXPECT_EQ(out, model) << name;
      const glm::vec3 o = glm::make_vec3(ray.Origin), d = glm::make_vec3(ray.Direction);
      EXPECT_NEAR(glm::length(d), 1, 1e-5) << name;
      for (float t : {0.5f, 2.0f, 7.0f}) {
        const glm::vec3 w = glm::project(o + t * d, ViewMatrix(), projection, viewport);
        EXPECT_NEAR(w.x, pixel.x, 2e-3 * kW) << name << " pixel " << pixel.x << "," << pixel.y;
        EXPECT_NEAR(w.y, kH - pixel.y, 2e-3 * kW) << name << " pixel " << pixel.x << "," << pixel.y;
      }
    }
  }
  glm::mat4 Ortho() const
  {
    const float m = 1 / camera->Mag[0], aspect = (float)kW / kH;
    return glm::ortho(-m, m, -m / aspect, m / aspect, 0.1f, 1000.0f);
  }
};

TEST_F(PickRay, PerspectiveRaysStartAtTheCameraThroughTheirPixel)
{
  camera->FOV = 50;
  Place(&Y3dPerspectiveView_class, {1, 2, 9}, glm::normalize(glm::vec3(-0.3f, -0.2f, -1)), {0, 1, 0});
  ExpectRaysHitTheirPixels(glm::perspective(glm::radians(50.0f), (float)kW / kH, 0.1f, 1000.0f),
                           "Perspective");
  Y3dRay ray;
  Y3dWindow_CastPrimaryRay(&window, kW / 2, kH / 2, &ray, nullptr);
  EXPECT_FLOAT_EQ(ray.Origin[0], 1);
  EXPECT_FLOAT_EQ(ray.Origin[1], 2);
  EXPECT_FLOAT_EQ(ray.Origin[2], 9);
}

TEST_F(PickRay, OrthographicRaysScaleBothAxesByTheWidth)
{
  camera->Mag[0] = camera->Mag[1] = 2.5f;
  struct Case {
    Y3dViewClass *View;
    glm::vec3 Forward, Up;
    const char *Name;
  } cases[] = {
    {&Y3dTopView_class, {0, -1, 0}, {0, 0, -1}, "Top"},
    {&Y3dRightView_class, {-1, 0, 0}, {0, 1, 0}, "Right"},
    {&Y3dFrontView_class, {0, 0, -1}, {0, 1, 0}, "Front"},
  };
  for (const Case &c : cases) {
    Place(c.View, glm::vec3(3, -4, 5) - 20.0f * c.Forward, c.Forward, c.Up);
    ExpectRaysHitTheirPixels(Ortho(), c.Name);
    // Through the middle: from the camera's position along its view.
    Y3dRay ray;
    Y3dWindow_CastPrimaryRay(&window, kW / 2, kH / 2, &ray, nullptr);
    const glm::vec3 eye = glm::vec3(3, -4, 5) - 20.0f * c.Forward;
    for (int i = 0; i < 3; i++) {
      EXPECT_FLOAT_EQ(ray.Origin[i], eye[i]) << c.Name;
      EXPECT_FLOAT_EQ(ray.Direction[i], c.Forward[i]) << c.Name;
    }
  }
}

TEST_F(PickRay, NoCameraNoRay)
{
  view.Camera = nullptr;
  view.CameraModel = nullptr;
  Y3dRay ray;
  Y3dModel *out = model;
  EXPECT_EQ(Y3dWindow_CastPrimaryRay(&window, 1, 1, &ray, &out), nullptr);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(Y3dWindow_CastPrimaryRay(nullptr, 1, 1, &ray, &out), nullptr);
  window.CurrentView = nullptr;
  EXPECT_EQ(Y3dWindow_CastPrimaryRay(&window, 1, 1, &ray, nullptr), nullptr);
}

} // namespace pickray_test
