// The scene library's start and stop, its built-in components and the
// default anim stack of a scene.
#include "SceneTest.h"

#include "yrender/Sampling.h"

namespace library_test {

using namespace scene_test;

TEST(Library, InitCreatesDefaultsOnceAndReplacesTheNotFoundImage)
{
  Y3d_Init();
  // Kept to show that a second Y3d_Init leaves these objects in place.
  YpImage *icon = _Image_File3D;
  Y3dMaterial *def = Y3d_DefaultMaterial, *plaster = Y3d_PlasterMaterial;
  ASSERT_TRUE(icon && def && plaster && Y3d_NotFound2DTextureImage);
  EXPECT_STREQ(def->Header.Name, "Default");
  EXPECT_STREQ(plaster->Header.Name, "Plaster");
  EXPECT_EQ(icon->Width, 96);
  EXPECT_EQ(icon->Height, 64);
  EXPECT_EQ(icon->PixelBuffers[0]->Data, Image_File3D.Pixels); // attached, not copied

  // The not-found image: 128 x 128 RGB with four 8-bit channels over the
  // built-in pixels, which it does not own.
  YpImage *missing = &Y3d_NotFound2DTextureImage->Image;
  EXPECT_EQ(missing->Header.Class, &Y3dImage_class);
  ASSERT_EQ(missing->PixelBuffers_Count, 1);
  const YpPixelBuffer *b = missing->PixelBuffers[0];
  EXPECT_EQ(missing->Width, 128);
  EXPECT_EQ(b->Format.PixelType, YpPIXEL_RGB);
  EXPECT_EQ(b->Format.Channels, 4);
  EXPECT_EQ(b->Format.ComponentType, YRESTYPE_UINT8);
  EXPECT_EQ(b->Data, Image_NoTexture.Pixels);
  // The flag keeps the buffer from freeing the built-in pixels when the image goes away.
  EXPECT_TRUE(b->Flags & YpPIXELBUFFER_NOT_OWNED);

  ASSERT_TRUE(Y3dJointNodeInfo_class && Y3d_VectorObjectComponentClass &&
              Y3dAimConstraintNodeComponent_class);
  EXPECT_STREQ(Y3dAimConstraintNodeComponent_class->Name, "AimConstraint");

  Y3dImage *firstMissing = Y3d_NotFound2DTextureImage;
  // Without this extra reference the second Y3d_Init could free the image, and its address might
  // be reused for the new one, which would make the comparison below meaningless.
  firstMissing->Image.Header.RefCnt++; // kept to compare
  Y3d_Init();
  EXPECT_EQ(_Image_File3D, icon);
  EXPECT_EQ(Y3d_DefaultMaterial, def);
  EXPECT_EQ(Y3d_PlasterMaterial, plaster);
  EXPECT_NE(Y3d_NotFound2DTextureImage, firstMissing);
  EXPECT_EQ(firstMissing->Image.Header.RefCnt, 1); // the library let go of it
  Release(firstMissing);

  // The renderers' sampling tiles go with the library.
  Y3d_SamplingTiles = (Y3dSamplingTile **)calloc(2, sizeof(Y3dSamplingTile *));
  Y3d_SamplingTiles_Count = 2;
  Y3d_Free();
  // Every global has to be null again, or a later Y3d_Init would take stale objects for existing
  // ones.
  EXPECT_FALSE(_Image_File3D || Y3d_DefaultMaterial || Y3d_PlasterMaterial ||
               Y3d_NotFound2DTextureImage || Y3dJointNodeInfo_class ||
               Y3d_VectorObjectComponentClass || Y3d_LaunchPath);
  EXPECT_EQ(Y3dNodeComponent_Classes_Count, 0);
  EXPECT_EQ(Y3dObjectComponent_Classes_Count, 0);
  EXPECT_EQ(Y3d_SceneFunctions_Count, 0);
  EXPECT_EQ(Y3d_SamplingTiles, nullptr);
  EXPECT_EQ(Y3d_SamplingTiles_Count, 0);

  // The library starts again.
  Y3d_Init();
  // Y3d_Free must leave a state from which the defaults and component classes can be created anew.
  EXPECT_TRUE(_Image_File3D && Y3d_DefaultMaterial && Y3dJointNodeInfo_class);
  Y3d_Free();
}

TEST(Library, JointAndVectorComponents)
{
  Y3d_Init();
  Y3dModel *a = NewModel("a"), *b = NewModel("b");
  auto *joint = (Y3dJointNodeComponent *)Y3dNodeComponent_Add(&a->Node, Y3dJointNodeInfo_class);
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->XAMin, -360.0f);
  EXPECT_EQ(joint->ZAMax, 360.0f);
  EXPECT_EQ(joint->BoneWidth, 1.0f);
  EXPECT_EQ(joint->DrawOver, 1);
  // These four fields are moved off their defaults, so that the copy shows which of them are
  // carried over.
  joint->OrientMatrix[3] = 5;
  joint->BoneWidth = 2;
  joint->YAMin = -10;
  joint->Extra[2] = 7;
  auto *copy = (Y3dJointNodeComponent *)Y3dNodeComponent_AddCopy(&a->Node, &b->Node, &joint->Head);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->BoneWidth, 2.0f);
  EXPECT_EQ(copy->YAMin, -10.0f);
  EXPECT_EQ(copy->Extra[2], 7.0f);
  EXPECT_EQ(copy->OrientMatrix[3], 0.0f); // matrices stay identity
  EXPECT_EQ(copy->OrientMatrix[0], 1.0f);

  Y3dObject *spline = NewObject(&Y3dSpline_class);
  auto *v = (Y3dVectorObjectComponent *)Y3dObjectComponent_Add(spline,
                                                               Y3d_VectorObjectComponentClass);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->X, 0.0f);
  EXPECT_EQ(v->Z1, 1.0f);
  EXPECT_EQ(v->Arrow, 1);
  // The resource table is checked by position: Mode is entry 6 and Arrow entry 7.
  const YResource *r = Y3d_VectorObjectComponentClass->Resources;
  EXPECT_STREQ(r[6].Name, "Mode");
  EXPECT_EQ(r[6].Type, (uint32_t)YRESTYPE_INT8);
  EXPECT_STREQ(r[7].Name, "Arrow");

  Release(spline);
  // The components go before their nodes, and both before Y3d_Free, which drops the component
  // classes they refer to.
  Y3dNodeComponents_RemoveAll(&a->Node);
  Y3dNodeComponents_RemoveAll(&b->Node);
  Release(a);
  Release(b);
  Y3d_Free();
}

TEST(Library, DefaultAnimStack)
{
  Y3dScene *scene = Y3dScene_New("S");
  Y3dScene_AddDefaultAnimStack(scene);
  Y3dAnimStack *first = scene->CurrentAnimStack;
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->Header.Name, "Default");
  // A second call finds a current stack and changes nothing.
  Y3dScene_AddDefaultAnimStack(scene);
  EXPECT_EQ(scene->AnimStacks_Count, 1);
  EXPECT_EQ(scene->CurrentAnimStack, first);

  // Stacks but none current: the first becomes current, none is made.
  scene->CurrentAnimStack = nullptr;
  // Setting the pointer to null by hand does not drop the reference it held, so the test releases
  // it here. Otherwise the count checked below would be 3.
  _Y_Delete(&first->Header);
  Y3dScene_AddDefaultAnimStack(scene);
  EXPECT_EQ(scene->AnimStacks_Count, 1);
  EXPECT_EQ(scene->CurrentAnimStack, first);
  EXPECT_EQ(first->Header.RefCnt, 2); // the list and the current stack
  Y3dScene_Free(scene);
}

} // namespace library_test
