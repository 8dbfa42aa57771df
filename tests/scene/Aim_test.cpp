// The aim constraint: the orientation for each aim axis, the component's
// update, a model's aim, orbit, distance, track and up vectors.
#include "MathTest.h"
#include "SceneTest.h"

#include <cmath>

namespace aim_test {

using namespace scene_test;
using namespace math_test;

// The aimed model's axis that points at the target, in world space.
glm::vec3 AimedAxis(const float *m, const float aim[3])
{
  // The cast to mat3 drops the translation column, so the result is a direction and not a point.
  // It has unit length only while the aim axis does and the model carries no scale, which the
  // length comparisons in the tests rely on.
  return glm::mat3(ToGlm(m)) * glm::vec3(aim[0], aim[1], aim[2]);
}

// Runs five poses against six aim axes, 30 combinations, and asks of each that the axis meets the
// target, that the matrix stays a pure rotation and that the position is passed through. The last
// part pins down the default axis numerically and shows what an axis outside the six does.
TEST(Y3dAim, EachAimAxisPointsAtTheTargetWithAProperRotation)
{
  const float axes[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
  const struct {
    float position[3], up[3], roll;
  } cases[] = {
    {{0, 0, 10}, {0, 1, 0}, 0},
    {{3, -2, 7}, {0, 1, 0}, 30},
    {{0, 10, 0}, {0, 1, 0}, 0},   // up along the aim: the replacement up vector
    {{0.001f, 10, 0}, {0, 1, 0}, -45},
    {{4, 0, 0}, {1, 0, 0}, 0},
  };
  const float target[3] = {0, 0, 0};
  for (const auto &c : cases)
    for (const auto &axis : axes) {
      // A new model for each combination, so that a rotation left by the previous axis can't make
      // a call that writes nothing look right.
      Y3dModel *model = NewModel();
      Y3d_AimConstraintUpdateMatrices(model, c.position, target, axis, c.up, 1, c.roll);
      const float *m = model->Node.GlobalMatrix;
      // The target is the origin, so the wanted direction is the negated position: {0, 10, 0}
      // gives {0, -1, 0}. No case may put the model at the origin itself, where normalising has no
      // result.
      const glm::vec3 a = glm::normalize(-glm::vec3(c.position[0], c.position[1], c.position[2]));
      EXPECT_LT(glm::length(AimedAxis(m, axis) - a), 1e-5f);
      // The aim check alone would accept a mirrored or sideways scaled matrix, as it looks at one
      // axis only. A determinant of 1 rules out a mirror image, which would give -1, and a uniform
      // scale.
      EXPECT_NEAR(glm::determinant(glm::mat3(ToGlm(m))), 1, 1e-5f);
      // Elements 12 to 14 hold the translation. Tolerance 0 demands that the position arrives
      // unchanged both in the matrix and in the transform, so that matrices rebuilt from the
      // transform later put the model in the same place.
      EXPECT_TRUE(Near(m + 12, c.position, 3, 0));
      EXPECT_TRUE(Near(model->Transform.Translation, c.position, 3, 0));
      Release(model);
    }

  // The default axis from (0, 0, 10) with up Y: no turn at all.
  Y3dModel *model = NewModel();
  // From +Z the origin already lies along -Z, so the expected matrix is the translation alone and
  // the Euler angles are zero.
  const float position[3] = {0, 0, 10}, up[3] = {0, 1, 0}, aim[3] = {0, 0, -1};
  Y3d_AimConstraintUpdateMatrices(model, position, target, aim, up, 1, 0);
  Y3dMatrix expected;
  Y3dMatrix_LoadTranslation(expected, 0, 0, 10);
  EXPECT_TRUE(Near(model->Node.GlobalMatrix, expected, 16, 1e-6f));
  const float rotation[3] = {0, 0, 0};
  EXPECT_TRUE(Near(model->Transform.Rotation, rotation, 3, 1e-5f));
  // Any other axis only complains.
  const float odd[3] = {1, 1, 0};
  // Position and target are swapped against the call above. Had the refused call still written a
  // matrix, the model would have landed at the origin and the comparison below would notice.
  EXPECT_NE(Printed([&] { Y3d_AimConstraintUpdateMatrices(model, target, position, odd, up, 0, 0); })
                .find("LMatrix was not initialized PAimVector = 1.000000,1.000000,0.000000"),
            std::string::npos);
  EXPECT_TRUE(Near(model->Node.GlobalMatrix, expected, 16, 0));
  Release(model);
}

// Fixture with a camera model at z = 10 and a target model at the origin, both with an aim
// component. The target's component, Aim, lists the camera node as affected and so drives it; the
// camera's own, Info, supplies the aim axis and receives the results.
class AimTest : public ::testing::Test {
protected:
  Y3dScene *Scene = nullptr;
  Y3dModel *Camera = nullptr, *Target = nullptr;
  Y3dAimConstraintNodeComponent *Info = nullptr, *Aim = nullptr;

  void SetUp() override
  {
    SceneStandIns_Reset();
    // The class has to be registered before a component can be added with it, and again for each
    // test, because TearDown frees the registered classes.
    Y3dAimConstraintNodeComponent_class =
        Y3dNodeComponent_ClassRegister(&Y3dAimConstraintNodeComponent_classdesc);
    Scene = Y3dScene_New("Scene");
    Camera = NewModel("Camera");
    Target = NewModel("Target");
    Place(Camera, 0, 0, 10);
    Place(Target, 0, 0, 0);
    Info = (Y3dAimConstraintNodeComponent *)Y3dNodeComponent_Add(&Camera->Node,
                                                                  Y3dAimConstraintNodeComponent_class);
    Aim = (Y3dAimConstraintNodeComponent *)Y3dNodeComponent_Add(&Target->Node,
                                                                 Y3dAimConstraintNodeComponent_class);
    Aim->Constraint.ConstraintFlags = Y3DAIM_TARGET;
    // The list holds nodes and not components: an update starts at the target and looks up the aim
    // component on the affected node, which is why a camera without one is reported in the first
    // test.
    _YLst_ObjectAddA((YObject ***)&Aim->Constraint.AffectedNodes,
                     &Aim->Constraint.AffectedNodes_Count,
                     &Aim->Constraint.AffectedNodes_CountAllocated, 4, &Camera->Node.Header);
    // Y3dModel_GetAim and Y3d_AimConstraintCalcOrbit are later given the scene and just one of the
    // two nodes, so both are placed in its hierarchy.
    Y3dScene_NodeHrcAdd(Scene, &Target->Node, 0);
    Y3dScene_NodeHrcAdd(Scene, &Camera->Node, 0);
  }
  void TearDown() override
  {
    // Models go first and classes last, since the components on the models still refer to their
    // class. The global class pointer is cleared at the end because the record it named has been
    // freed.
    Release(Camera);
    Release(Target);
    Y3dScene_Free(Scene);
    Y3dNodeComponent_ClassesFree();
    Y3dAimConstraintNodeComponent_class = nullptr;
  }
  static void Place(Y3dModel *model, float x, float y, float z)
  {
    model->Transform.Translation[0] = x;
    model->Transform.Translation[1] = y;
    model->Transform.Translation[2] = z;
    // The tests read GlobalMatrix, which is derived from the transform. Without this update a
    // placed model would still show its old position there.
    Y3dNodeHrc_UpdateMatrices(&model->Node, 0);
  }
  uint32_t Update(Y3dModel *model, Y3dAimConstraintNodeComponent *component)
  {
    // Goes through the function pointer in the registered class, as a caller that knows only the
    // class would. The result is the mask of change flags.
    return Y3dAimConstraintNodeComponent_class->Update(&model->Node, &model->Node,
                                                       &component->Constraint.Head, 0, 0);
  }
};

TEST_F(AimTest, UpdateTurnsTheAffectedModelsAndAsksForTheirFlags)
{
  // A component with neither role (as added) leaves everything alone.
  EXPECT_EQ(Printed([&] { EXPECT_EQ(Update(Camera, Info), 0u); }), "");
  Place(Camera, 10, 0, 0);
  // The turned model's mesh moved: the application's transform flags.
  Y3dModel_AddObject(Camera, &Y3dMesh_class);
  // The flag stems from the mesh: in the AimPointNode test the camera has no object, is turned as
  // well, and the update returns 0.
  EXPECT_EQ(Update(Target, Aim), 0x10000u);
  // From (10, 0, 0) to the origin the distance is 10 and the direction (-1, 0, 0). Both ends of
  // the constraint get the same pair, so either component can be read afterwards.
  EXPECT_FLOAT_EQ(Info->Distance, 10);
  EXPECT_FLOAT_EQ(Aim->Distance, 10);
  const float towards[3] = {-1, 0, 0};
  EXPECT_TRUE(Near(Info->AimDirection, towards, 3, 1e-6f));
  EXPECT_TRUE(Near(Aim->AimDirection, towards, 3, 1e-6f));
  EXPECT_LT(glm::length(AimedAxis(Camera->Node.GlobalMatrix, Info->AimVector) -
                        glm::vec3(-1, 0, 0)),
            1e-6f);

  // Entries without aim information or a null entry are reported and skipped.
  Y3dNodeComponents_RemoveByClass(&Camera->Node, Y3dAimConstraintNodeComponent_class);
  // The component was just removed from the camera, so the fixture's pointer to it must not be
  // used any more.
  Info = nullptr;
  std::string printed;
  // The mesh is still on the camera, yet the result is 0: a skipped entry adds no flags.
  printed = Printed([&] { EXPECT_EQ(Update(Target, Aim), 0u); });
  EXPECT_NE(printed.find("AffectedNodes[0] no AimInfo"), std::string::npos);
  // Empties the list for the second message, which concerns the whole list and not a single entry.
  YLst_ObjectsFreeA((YObject ***)&Aim->Constraint.AffectedNodes,
                    &Aim->Constraint.AffectedNodes_Count,
                    &Aim->Constraint.AffectedNodes_CountAllocated);
  printed = Printed([&] { EXPECT_EQ(Update(Target, Aim), 0u); });
  EXPECT_NE(printed.find("no AffectedNodes"), std::string::npos);
}

// After a scene was read or a branch moved, the aimed camera models of the
// branch turn to their targets and their cameras' lens values follow.
TEST_F(AimTest, BranchUpdateCamerasTurnsAimedCameraModels)
{
  Y3dCamera *camera = (Y3dCamera *)NewObject(&Y3dCamera_class);
  camera->FocalLength = 50;
  camera->Aperture = 2;
  Y3dModel_AppendObject(Camera, &camera->Object);
  Place(Camera, 10, 0, 0);
  Y3dNode_BranchUpdateCameras(Scene, &Camera->Node);
  // The lens diameter is the focal length divided by the aperture, 50 / 2 = 25. Place didn't
  // compute it and didn't turn the model either; both follow from the branch update.
  EXPECT_FLOAT_EQ(camera->LensDiameter, 25);
  const float back[3] = {0, 0, -1};
  EXPECT_LT(glm::length(AimedAxis(Camera->Node.GlobalMatrix, back) - glm::vec3(-1, 0, 0)), 1e-5f);
  // The target itself is aimed at nothing: it stays as it is.
  Y3dMatrix before;
  // The copy is compared for equality after the update, so even a rotation recomputed with
  // rounding differences would fail.
  Y3dMatrix_Copy(Target->Node.GlobalMatrix, before);
  Y3dNode_BranchUpdateCameras(Scene, &Target->Node);
  EXPECT_TRUE(Y3dMatrix_Equal(before, Target->Node.GlobalMatrix));
  // The camera object is detached before the test gives up its own reference, and the fixture then
  // releases a model without objects.
  Y3dModel_RemoveObjects(Camera);
  Release(camera);
}

// The reverse of the fixture's set-up: the component sits on the node that turns and names the
// node to look at, so no affected list is involved.
TEST_F(AimTest, AimPointNodeTurnsTheComponentsOwnNode)
{
  Y3dAimConstraintNodeComponent *own = Info;
  own->Constraint.ConstraintFlags = Y3DAIM_AT_POINT_NODE;
  // The pointer is stored directly in the component, so the reference it stands for is counted by
  // hand. The fixture's own reference to Target remains separate.
  Target->Node.Header.RefCnt++;
  own->AimPointNode = &Target->Node;
  Place(Target, 0, 3, 10);
  EXPECT_EQ(Update(Camera, own), 0u);
  // From (0, 0, 10) to (0, 3, 10) the aim goes straight up with length 3. The component on the
  // node looked at gets the distance too, although it was not the one updated.
  EXPECT_FLOAT_EQ(own->Distance, 3);
  EXPECT_FLOAT_EQ(Aim->Distance, 3);
  EXPECT_LT(glm::length(AimedAxis(Camera->Node.GlobalMatrix, own->AimVector) - glm::vec3(0, 1, 0)),
            1e-6f);
}

TEST_F(AimTest, GetAimWithATargetAndFromTheViewPlane)
{
  // Distance and roll are planted in the target's component to show that the query reads them from
  // there and doesn't need the camera's component for them.
  Aim->Distance = 10;
  Aim->Roll = 15;
  float target[3], direction[3], distance, up[3], roll;
  EXPECT_EQ(Y3dModel_GetAim(Scene, Camera, target, direction, &distance, up, &roll), 0);
  const float origin[3] = {0, 0, 0}, minusZ[3] = {0, 0, -1}, y[3] = {0, 1, 0};
  EXPECT_TRUE(Near(target, origin, 3, 0));
  EXPECT_TRUE(Near(direction, minusZ, 3, 0));
  // The query also has a side effect: it stores the direction it found in the target's component.
  EXPECT_TRUE(Near(Aim->AimDirection, minusZ, 3, 0));
  EXPECT_EQ(distance, 10);
  EXPECT_EQ(roll, 15);
  // Each output may be null, so a caller can ask for just the values it needs.
  EXPECT_EQ(Y3dModel_GetAim(Scene, Camera, nullptr, nullptr, nullptr, nullptr, nullptr), 0);

  // Target's own aim names no target: the plane through the origin.
  Place(Target, 2, 0, -4);
  // With no target the view line is cut with the plane z = 0. From (2, 0, -4) along -Z that takes
  // -4 steps, giving (2, 0, 0): the distance is signed, and negative when the plane lies behind
  // the viewer. The result code tells callers that the target is a substitute.
  EXPECT_EQ(Y3dModel_GetAim(Scene, Target, target, direction, &distance, up, &roll),
            YRES_APPROXIMATE);
  const float onPlane[3] = {2, 0, 0};
  EXPECT_TRUE(Near(target, onPlane, 3, 1e-6f));
  EXPECT_TRUE(Near(direction, minusZ, 3, 0));
  EXPECT_TRUE(Near(up, y, 3, 0));
  EXPECT_FLOAT_EQ(distance, -4);
  EXPECT_EQ(roll, 0);
  EXPECT_EQ(Y3dModel_GetAim(Scene, nullptr, target, nullptr, nullptr, nullptr, nullptr),
            YRES_NO_DATA);
}

TEST_F(AimTest, OrbitNormalisesTheAzimuthAndKeepsTheDistance)
{
  // The stored distance is the orbit's radius, hence the eye positions 10 units from the target.
  Aim->Distance = 10;
  // Azimuth 0 lies on +Z and 90 on +X. Values outside a full turn are brought back by 360: -90 is
  // stored as 270, which is -X, and 450 as 90.
  const struct {
    float azimuth, stored;
    float eye[3];
  } cases[] = {
    {-90, 270, {-10, 0, 0}},
    {450, 90, {10, 0, 0}},
    {180, 180, {0, 0, -10}},
  };
  for (const auto &c : cases) {
    // The constraint is passed as null, and still the target's component gets the azimuth, so it
    // is looked up from the node. The call after the loop passes it explicitly.
    Y3dAimConstraint_Orbit(nullptr, &Camera->Node, &Target->Node, c.azimuth, 0);
    EXPECT_FLOAT_EQ(Aim->OrbitAzimuth, c.stored);
    EXPECT_TRUE(Near(Camera->Node.GlobalMatrix + 12, c.eye, 3, 1e-5f));
    EXPECT_TRUE(Near(Camera->Transform.Translation, c.eye, 3, 1e-5f));
    // Starting values that no case expects, so an output left unwritten is noticed.
    float azimuth = -1, elevation = -1;
    EXPECT_EQ(Y3d_AimConstraintCalcOrbit(Scene, &Camera->Node, nullptr, &azimuth, &elevation), 0);
    EXPECT_NEAR(azimuth, c.stored == 360 ? 0 : c.stored, 1e-3f);
    EXPECT_NEAR(elevation, 0, 1e-3f);
  }
  // Straight above: elevation 90.
  Y3dAimConstraint_Orbit(Aim, &Camera->Node, &Target->Node, 0, 90);
  const float above[3] = {0, 10, 0};
  EXPECT_TRUE(Near(Camera->Node.GlobalMatrix + 12, above, 3, 1e-5f));
  // The target model is aimed at nothing, so there is no orbit to compute for it.
  EXPECT_EQ(Y3d_AimConstraintCalcOrbit(Scene, &Target->Node, nullptr, nullptr, nullptr),
            YRES_NOT_FOUND);

  // The plain form works on bare points and overwrites the eye. Its radius is the present
  // distance, here 5, so azimuth 90 moves the eye from +Z to (5, 0, 0).
  float eye[3] = {0, 0, 5};
  const float centre[3] = {0, 0, 0};
  Y3d_Orbit(eye, centre, 90, 0);
  const float side[3] = {5, 0, 0};
  EXPECT_TRUE(Near(eye, side, 3, 1e-5f));
}

TEST_F(AimTest, SetDistanceMovesAlongTheAimLine)
{
  // A unit vector that doesn't match where the camera stands, so the result shows that the stored
  // direction decides and not the camera's position. The new eye is the target minus 5 times the
  // direction: (1 - 3, 1, 1 + 4).
  Aim->AimDirection[0] = 0.6f;
  Aim->AimDirection[1] = 0;
  Aim->AimDirection[2] = -0.8f;
  Place(Target, 1, 1, 1);
  Printed([&] { EXPECT_EQ(Y3dAimConstraint_SetDistance(Scene, nullptr, Camera, nullptr, 5), 5); });
  const float at[3] = {1 - 3, 1, 1 + 4};
  EXPECT_TRUE(Near(Camera->Node.GlobalMatrix + 12, at, 3, 1e-5f));
  EXPECT_EQ(Aim->Distance, 5);
}

TEST(Y3dTrack, StepIsAtLeastAThousandthAndFollowsTheAxes)
{
  Y3dMatrix m;
  Y3dMatrix_LoadIdentity(m);
  float offset[3];
  // A distance of 0 would give a step of 0 and tracking would stall, so the step is held at 0.001.
  // Moving by (2, 3) then gives (-0.002, 0.003): x runs against the movement, y with it.
  Y3d_Track(m, 2, 3, offset, 0, 45, 100, 1);
  const float small[3] = {-0.002f, 0.003f, 0};
  EXPECT_TRUE(Near(offset, small, 3, 1e-9f));
  Y3d_Track(m, 1, 0, offset, 100, 90, 200, 2);
  // The half angle enters by its sine: 100 * 2 * 0.7071 / 200 = 0.7071, doubled by the last
  // argument to 1.4142.
  const float step = 2 * (100 * 2 * sinf(float(M_PI) / 4) / 200);
  EXPECT_NEAR(offset[0], -step, 1e-5f);
}

TEST(Y3dCalcUpVector, UpIsPerpendicularToTheViewAndRolls)
{
  const float from[3] = {0, 0, 5}, to[3] = {0, 0, 0};
  float up[3];
  Y3d_CalcUpVector(from, to, up, 0);
  const float y[3] = {0, 1, 0};
  EXPECT_TRUE(Near(up, y, 3, 1e-6f));
  // Looking along -Z, a roll of 90 degrees carries up from +Y to -X, which fixes the sense of the
  // roll.
  Y3d_CalcUpVector(from, to, up, 90);
  const float x[3] = {-1, 0, 0};
  EXPECT_TRUE(Near(up, x, 3, 1e-6f));
  const float high[3] = {3, 4, 0};
  Y3d_CalcUpVector(high, to, up, 0);
  // Seen from (3, 4, 0) plain Y would not be perpendicular to the view. The dot product leaves out
  // z because the view line has none; (-0.8, 0.6, 0), for instance, gives -2.4 + 2.4 = 0.
  EXPECT_NEAR(up[0] * 3 + up[1] * 4, 0, 1e-5f);
}

} // namespace aim_test
