// The "BackgroundImage" node component: on at creation, its file name and
// display size copied with it, its loaded image not (the copy loads its
// own), and the image and name released with it.
#include "SceneTest.h"

#include "yimage/Image.h"

namespace background_image_test {

using namespace scene_test;

TEST(BackgroundImage, CopiesItsSettingsAndReleasesItsImage)
{
  Y3dNodeComponentClass *cls =
      Y3dNodeComponent_ClassRegister(&Y3dBackgroundImageNodeComponent_classdesc);
  ASSERT_NE(cls, nullptr);
  Y3dModel *camera = NewModel("camera"), *other = NewModel("other");
  auto *background =
      (Y3dBackgroundImageNodeComponent *)Y3dNodeComponent_Add(&camera->Node, cls);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->On, 1);
  EXPECT_EQ(background->Image, nullptr);
  background->FileName = strdup("plate.png");
  background->ImageSizeX = 640, background->ImageSizeY = 480;
  YpImage *image = YpImage_New(4, 4, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  image->Header.RefCnt = 2; // the test's and the component's
  background->Image = image;

  auto *copy = (Y3dBackgroundImageNodeComponent *)Y3dNodeComponent_AddCopy(
      &camera->Node, &other->Node, &background->Head);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->FileName, "plate.png");
  EXPECT_NE(copy->FileName, background->FileName);
  EXPECT_EQ(copy->ImageSizeX, 640);
  EXPECT_EQ(copy->ImageSizeY, 480);
  EXPECT_EQ(copy->Image, nullptr);

  Release(camera);
  EXPECT_EQ(image->Header.RefCnt, 1);
  Release(image);
  Release(other);
  Y3dNodeComponent_ClassesFree();
}

} // namespace background_image_test
