// Cameras: defaults, static cameras, copying, callbacks, the projection
// matrices (checked against GLM), the view plane, looking at a point,
// printing and dollying; and lights: defaults, copying, area lights.
#include "MathTest.h"
#include "SceneTest.h"

namespace camera_test {

using namespace scene_test;
using math_test::Near;

// The camera class wraps the base class record in Core, so that member goes to New, not the class
// itself. Every camera made here starts with a reference that the test gives back with Release.
Y3dCamera *NewCamera(const char *name = nullptr)
{
  return New<Y3dCamera>(&Y3dCamera_class.Core, name);
}

TEST(Y3dCamera, DefaultsRenderAPerspectiveFocusedAtTheAim)
{
  Y3dCamera *camera = NewCamera();
  EXPECT_EQ(camera->FOV, 36.0f);
  EXPECT_EQ(camera->ZNr, 0.1f);
  EXPECT_EQ(camera->ZFr, 32767.0f);
  EXPECT_EQ(camera->EyeDistance, 0.065f);
  EXPECT_EQ(camera->Mag[0], 1.0f);
  EXPECT_EQ(camera->Mag[1], 1.0f);
  EXPECT_EQ(camera->DepthOfFieldOn, 0);
  EXPECT_EQ(camera->FocalLength, 0.08f);
  EXPECT_EQ(camera->Aperture, 2.0f);
  EXPECT_EQ(camera->FocalDistance, 0.0f);
  EXPECT_EQ(camera->OpticsClass, &Y3dOpticsPerspective_class);
  EXPECT_EQ(camera->FocusingMode, 1);
  EXPECT_EQ(camera->SensorSize[0], 0.036f);
  EXPECT_EQ(camera->SensorSize[1], 0.024f);
  EXPECT_EQ(camera->StereoMode, 0);
  // Fatal on failure, because the loop below reads through this pointer.
  ASSERT_NE(camera->OpticsData, nullptr);
  for (int i = 0; i < Y3DOPTICS_DATA_FLOATS; i++)
    EXPECT_EQ(camera->OpticsData[i], 0.0f);
  EXPECT_EQ(camera->Callbacks_Count, 0);
  EXPECT_EQ(Y3d_ClassToItemID(&Y3dCamera_class.Core), (uint32_t)Y3DITEM_CAMERA);
  Release(camera);

  // A camera in the caller's storage: static, never freed.
  Y3dCamera storage;
  // The fill makes any field that Y3dCamera_Init leaves alone read as garbage instead of a lucky
  // zero.
  memset(&storage, 0xAB, sizeof storage);
  Y3dCamera_Init(&storage);
  // The flags must equal YOBJECT_STATIC exactly, and the count stays 0: a static camera starts
  // without a reference, unlike one from NewCamera.
  EXPECT_EQ(storage.Object.Header.Flags, YOBJECT_STATIC);
  EXPECT_EQ(storage.Object.Header.RefCnt, 0);
  EXPECT_EQ(storage.Object.Header.Name, nullptr);
  EXPECT_EQ(storage.FOV, 36.0f);
  EXPECT_EQ(storage.Object.Visible, 1);
  Release(&storage); // frees what the camera owns, not the storage
  // Reading the camera after Release is valid only because its memory is this function's stack.
  // The pointer to the freed optics data is cleared, not left dangling.
  EXPECT_EQ(storage.OpticsData, nullptr);
}

TEST(Y3dCamera, CopiesKeepTheirOwnNameCallbacksAndOpticsData)
{
  Y3dCamera *camera = NewCamera("cam");
  // Each value set here differs from its default (FOV 36, Mag 1, StereoMode 0, optics data 0), so
  // a field the copy skips shows up as the default.
  camera->FOV = 50;
  camera->Mag[1] = 3;
  camera->OpticsClass = &Y3dOpticsFishEye_class;
  camera->StereoMode = 3;
  camera->RightEyeMatrix[7] = 9;
  camera->OpticsData[0] = 5;
  Y3dCamera *copy = nullptr;
  // A null target asks for a new camera, which is both stored in copy and returned. EXPECT_EQ
  // takes its arguments by reference, so copy is compared with the value it has after the call.
  EXPECT_EQ(Y3dCamera_Copy(camera, &copy), copy);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->Object.Header.Name, "cam-copy");
  EXPECT_EQ(copy->FOV, 50.0f);
  EXPECT_EQ(copy->Mag[1], 3.0f);
  EXPECT_EQ(copy->OpticsClass, &Y3dOpticsFishEye_class);
  EXPECT_EQ(copy->StereoMode, 3);
  EXPECT_EQ(copy->RightEyeMatrix[7], 9.0f);
  // The copy has a block of its own, and the contents do not follow: the source holds 5 in the
  // first entry and the copy still reads 0. Sharing the block would make the two releases below
  // free it twice.
  EXPECT_NE(copy->OpticsData, camera->OpticsData);
  EXPECT_EQ(copy->OpticsData[0], 0.0f);

  // Copying into a camera that exists overwrites its settings, here FOV from 36 to 50, but leaves
  // its name and its callback list alone.
  Y3dCamera *existing = NewCamera("mine");
  auto callback = [](void *, void *, Y3dCallbackReason *) {};
  Y3dCamera_CallbackAdd(existing, callback, nullptr);
  EXPECT_EQ(Y3dCamera_Copy(camera, &existing), existing);
  EXPECT_STREQ(existing->Object.Header.Name, "mine");
  EXPECT_EQ(existing->Callbacks_Count, 1);
  EXPECT_EQ(existing->FOV, 50.0f);
  // Copying a camera onto itself is refused with null. The camera stays valid and is released
  // below as usual.
  EXPECT_EQ(Y3dCamera_Copy(camera, &camera), nullptr);
  Release(existing);
  Release(copy);
  Release(camera);
}

TEST(Y3dCamera, CallbacksAreAddedAndRemovedByFunctionAndData)
{
  // Static, so that the lambdas can reach it without a capture; a lambda that captures does not
  // convert to a plain function pointer.
  static int calls;
  auto a = [](void *, void *, Y3dCallbackReason *reason) { calls += reason->Reason; };
  auto b = [](void *, void *, Y3dCallbackReason *) {};
  Y3dCamera *camera = NewCamera();
  // Only the address counts, as half of the key that finds a callback again. Neither callback
  // reads the value.
  int data;
  Y3dCameraCallback *first = Y3dCamera_CallbackAdd(camera, a, &data);
  EXPECT_EQ(first->Mask, 128u);
  Y3dCamera_CallbackAdd(camera, b, &data);
  Y3dCamera_CallbackAdd(camera, a, &data);
  Y3dCamera_CallbackAdd(camera, a, nullptr);
  calls = 0;
  Y3dCallbackReason reason = {Y3DREASON_CAMERA, 0, 0};
  // The cast treats the camera's callback records as scene callback records, so the two types have
  // to keep the same layout and size.
  Y3d_CallCallbacks(camera, (Y3dSceneCallback *)camera->Callbacks, camera->Callbacks_Count, &reason);
  // Function a is registered three times and adds the reason, 29, on each call, which gives 87.
  // Function b is called as well but adds nothing.
  EXPECT_EQ(calls, 3 * 29);
  // Both entries with a and &data go in one call, and the rest close up in order: b moves to index
  // 0 and a with null data to index 1. The results here and below match the number of callbacks
  // left: 4 become 2, then 1, then 0.
  EXPECT_EQ(Y3dCamera_CallbackRemove(camera, a, &data), 2);
  EXPECT_EQ(camera->Callbacks[0].Function, b);
  EXPECT_EQ(camera->Callbacks[1].Data, nullptr);
  EXPECT_EQ(Y3dCamera_CallbackRemove(camera, b, &data), 1);
  EXPECT_EQ(Y3dCamera_CallbackRemove(camera, a, nullptr), 0);
  // A null camera is accepted and gives 0.
  EXPECT_EQ(Y3dCamera_CallbackRemove(nullptr, a, nullptr), 0);
  Release(camera);
}

TEST(Y3dCamera, ProjectionMatricesMatchGlm)
{
  Y3dCamera *camera = NewCamera();
  Y3dCamera_UpdateProjectionMatrix(camera, 1.5f);
  // GLM takes the vertical angle in radians and the aspect as width over height. Agreement
  // therefore fixes FOV as a vertical angle in degrees and the second argument of the update as
  // width over height.
  glm::mat4 perspective = glm::perspective(glm::radians(36.0f), 1.5f, 0.1f, 32767.0f);
  EXPECT_TRUE(Near(camera->ProjectionMatrix, glm::value_ptr(perspective), 16, 1e-5));
  camera->OpticsClass = &Y3dOpticsFishEye_class; // displayed in perspective as well
  Y3dCamera_UpdateProjectionMatrix(camera, 1.5f);
  EXPECT_TRUE(Near(camera->ProjectionMatrix, glm::value_ptr(perspective), 16, 1e-5));

  camera->OpticsClass = &Y3dOpticsOrthographic_class;
  camera->Mag[0] = camera->Mag[1] = 2;
  camera->ZNr = 1;
  camera->ZFr = 100;
  Y3dCamera_UpdateProjectionMatrix(camera, 2);
  // Mag 2 gives a half width of 1 / 2 = 0.5, and the aspect of 2 divides that again for a half
  // height of 0.25. A larger Mag thus shows a smaller part of the scene.
  glm::mat4 ortho = glm::ortho(-0.5f, 0.5f, -0.25f, 0.25f, 1.0f, 100.0f);
  EXPECT_TRUE(Near(camera->ProjectionMatrix, glm::value_ptr(ortho), 16, 1e-6));
  Release(camera);
}

TEST(Y3dCamera, ViewPlaneLookAtPrintAndDolly)
{
  Y3dModel *model = NewModel();
  // The translation stands on the left, so the turn is applied first and the position stays (1, 2,
  // 3).
  glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(1, 2, 3)) *
                glm::rotate(glm::mat4(1), glm::radians(90.0f), glm::vec3(0, 1, 0));
  // The global matrix is written directly, without an update of the node. GLM and Y3dMatrix both
  // hold 16 floats in the same order, so a plain copy will do.
  memcpy(model->Node.GlobalMatrix, glm::value_ptr(m), sizeof(Y3dMatrix));
  float plane[4];
  // The fourth value is the dot product of the normal and the given point, 1 * 5 + 0 + 0 = 5, with
  // a positive sign. The camera's own position does not enter into it, only its direction.
  Y3dCamera_GetViewPlaneThroughPoint(model, plane, 5, 0, 0);
  // The camera's Z axis in world space is +X after the turn.
  const float expected[4] = {1, 0, 0, 5};
  EXPECT_TRUE(Near(plane, expected, 4, 1e-6));

  SceneStandIns_Reset();
  Y3dCamera *camera = NewCamera();
  camera->FocalLength = 0.05f;
  camera->Aperture = 4;
  const float position[3] = {0, 0, 5}, interest[3] = {0, 0, 0}, up[3] = {0, 1, 0};
  Y3dCamera_LookAt(nullptr, camera, model, position, interest, up, 0);
  // LookAt also derives the lens diameter as focal length over aperture: 0.05 / 4 = 0.0125.
  EXPECT_FLOAT_EQ(camera->LensDiameter, 0.0125f);
  // Looking down -Z from (0, 0, 5): no turn.
  Y3dMatrix looking;
  Y3dMatrix_LoadTranslation(looking, 0, 0, 5);
  EXPECT_TRUE(Near(model->Node.GlobalMatrix, looking, 16, 1e-6));
  // With neither a camera nor a model the call has to return without harm, and the earlier matrix
  // stays as it was.
  Y3dCamera_LookAt(nullptr, nullptr, nullptr, position, interest, up, 0);
  EXPECT_TRUE(Near(model->Node.GlobalMatrix, looking, 16, 1e-6));

  // Without a target the interest is where the view axis meets the plane
  // through the origin.
  std::string printed = Printed([&] { Y3dCamera_Print(camera, model, nullptr); });
  // From (0, 0, 5) down -Z the axis meets z = 0 at the origin, hence an aim distance of 5. FOV
  // still prints 36 although FocalLength was changed above: LookAt does not recompute it.
  EXPECT_EQ(printed, "Position     0.000000,0.000000,5.000000\n"
                     "Interest     0.000000,0.000000,0.000000\n"
                     "UpVector     0.000000,1.000000,0.000000\n"
                     "BankAngle    0.000000\n"
                     "AimDistance  5.000000\n"
                     "Mag          1.000000,1.000000\n"
                     "SensorSize   0.036000,0.024000\n"
                     "FOV          36.000000\n"
                     "ZNear        0.100000\n"
                     "ZFar         32767.000000\n");
  Release(camera);
  Release(model);

  // A step of 0 gives -1, which is no distance, so a caller has to test for it before using the
  // result.
  EXPECT_EQ(Y3d_Dolly(10, 0), -1.0f);
  EXPECT_NEAR(Y3d_Dolly(10, 100), 3.66f, 0.005f);
  // Each unit of the step takes 1 percent off the distance: 10 * 0.99^100 is about 3.66. The
  // comparison is exact, so the function has to do the same float arithmetic.
  EXPECT_EQ(Y3d_Dolly(10, 100), 10 * powf(0.99f, 100));
  // A negative step moves away: 10 * 0.99^-10 is about 11.06.
  EXPECT_GT(Y3d_Dolly(10, -10), 10.0f);
  // 0.0005 * 0.99 lies below the smallest distance, so the result is raised to 0.001 and never
  // reaches zero.
  EXPECT_EQ(Y3d_Dolly(0.0005f, 1), 0.001f);
}

// ---- Lights ----

TEST(Y3dLight, DefaultsAndCopies)
{
  Y3dLight *light = (Y3dLight *)NewObject(&Y3dLight_class);
  EXPECT_EQ(light->Type, 1);
  EXPECT_EQ(light->Color.R, 1.0f);
  EXPECT_EQ(light->Color.G, 1.0f);
  EXPECT_EQ(light->Color.B, 1.0f);
  EXPECT_EQ(light->DiffuseFactor, 1.0f);
  EXPECT_EQ(light->SpecularFactor, 1.0f);
  EXPECT_EQ(light->SpotAngle, 30.0f);
  EXPECT_EQ(light->SpotPenumbraAngle, 10.0f);
  EXPECT_EQ(light->SpotExponent, 5.0f);
  EXPECT_EQ(light->Extra[0], 1.0f);
  EXPECT_EQ(light->Extra[1], 0.0f);
  EXPECT_EQ(light->QuadraticAttenuation, 0.0f);
  EXPECT_EQ(light->ShadowBrightness, 0.5f);

  // Values unlike the defaults again. ShadowBrightness goes from 0.5 to 0, which shows that a zero
  // is copied too and not taken for unset.
  light->Type = 3;
  YcColor_SetRGB(&light->Color, 0.5f, 0.25f, 0);
  light->DiffuseFactor = 2;
  light->SpecularFactor = 3;
  light->SpotAngle = 45;
  light->Extra[1] = 6;
  light->QuadraticAttenuation = 0.1f;
  light->ShadowBrightness = 0;
  Y3dLight *copy = (Y3dLight *)Y3dObject_Copy(&light->Object, 0, nullptr);
  ASSERT_NE(copy, nullptr);
  // Y3dObject_Copy leaves taking the first reference to its caller. It is set by hand here so that
  // the Release below ends the copy.
  copy->Object.Header.RefCnt = 1;
  EXPECT_EQ(copy->Type, 3);
  EXPECT_EQ(copy->Color.G, 0.25f);
  EXPECT_EQ(copy->DiffuseFactor, 2.0f);
  EXPECT_EQ(copy->SpecularFactor, 3.0f);
  EXPECT_EQ(copy->SpotAngle, 45.0f);
  EXPECT_EQ(copy->Extra[1], 6.0f);
  EXPECT_EQ(copy->QuadraticAttenuation, 0.1f);
  EXPECT_EQ(copy->ShadowBrightness, 0.0f);
  Release(copy);
  Release(light);
}

TEST(Y3dAreaLight, ReleasesItsShadeable)
{
  Y3dAreaLight *empty = New<Y3dAreaLight>(&Y3dAreaLight_class);
  EXPECT_EQ(empty->Shadeable, nullptr);
  EXPECT_EQ(empty->Counter, 0);
  Release(empty); // nothing more to do

  Y3dAreaLight *area = New<Y3dAreaLight>(&Y3dAreaLight_class);
  YObject *group = New<YObject>(&Y3dRPolyGroup_class);
  // One reference stands for the area light and one for this test. The assignment below counts
  // nothing itself, so releasing the light must bring the count from 2 to 1, and the group can
  // still be read afterwards.
  group->RefCnt = 2;
  area->Shadeable = group;
  Release(area);
  EXPECT_EQ(group->RefCnt, 1);
  Release(group);
}

// The check holds from the start: nothing has to set the class first.
TEST(Y3dAreaLightDeathTest, AShadeableOfAnotherClassStopsTheProgram)
{
  EXPECT_EQ(Y3dAreaLight_ShadeableClass, &Y3dRPolyGroup_class);
  Y3dAreaLight *area = New<Y3dAreaLight>(&Y3dAreaLight_class);
  Y3dObject *wrong = NewObject(&Y3dLight_class);
  area->Shadeable = &wrong->Header;
  // The death test runs the release in a child process, so in this process the area light is still
  // whole. It has to let go of the wrong object before its own release, or that would stop the
  // test program as well.
  EXPECT_DEATH(Release(area), ""); // after the warning on standard output
  area->Shadeable = nullptr;
  Release(area);
  Release(wrong);
}

} // namespace camera_test
