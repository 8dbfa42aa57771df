// Texture images: PNG files written here, loaded, shared, found through the
// scene's folder, frame numbers expanded, and the not-found image.
#include "SceneTest.h"

#include "common/ImageModule.h"
#include "pngio/PNG.h"

#include <filesystem>
#include <fstream>

namespace scene_images_test {

using namespace scene_test;
namespace fs = std::filesystem;

// Exercises loading of texture images through a scene, using small PNG files written into a
// temporary folder. The fixture registers the PNG codec, starts the library and offers helpers
// that write a one-colour file and add a named texture to the scene. Tests then load textures by
// name and tell by the image's width which file was read. They also cover images shared between
// textures, frame numbers in names, frames held by a texture shader, and textures reached through
// a node hierarchy.
const char *const Extensions[] = {".png", nullptr};
const ImageCodec Png = {"PNG", Extensions, 8, PngIO_Probe, PngIO_Read, PngIO_Write, &PngIO_Holds,
                        PngIO_WriteTo};

class SceneImages : public ::testing::Test {
protected:
  // The process id keeps test runs going on at the same time out of each other's folder.
  fs::path Dir = fs::temp_directory_path() / ("y3dimages" + std::to_string(getpid()));
  Y3dScene *Scene = Y3dScene_New("S");

  void SetUp() override
  {
    fs::create_directories(Dir / "scenes");
    ImageModule_Add(&Png);
    Y3d_Init();
  }
  // Undoes SetUp in reverse: the scene goes while the library is still up, and the codec is
  // removed after the library has shut down.
  void TearDown() override
  {
    Y3dScene_Free(Scene);
    Y3d_Free();
    ImageModule_Remove();
    fs::remove_all(Dir);
  }
  // A w x h RGB PNG of one colour.
  void Write(const fs::path &path, int w, int h, uint8_t red)
  {
    YpImage *image = YpImage_New(w, h, YpPIXEL_RGB, 3, YRESTYPE_UINT8, 1);
    // Only the first byte of each three-byte pixel is set, which assumes rows without padding.
    for (int i = 0; i < w * h; i++)
      image->PixelBuffers[0]->Data[i * 3] = red;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(PngIO_Write(image, &bytes), 0);
    std::ofstream(path, std::ios::binary).write((const char *)bytes.data(), (long)bytes.size());
    _Y_Delete(&image->Header);
  }
  Y3d2DTexture *Texture(const char *name)
  {
    Y3d2DTexture *t = Y3d2DTexture_New();
    t->Header.RefCnt = 1;
    // The name is duplicated because the texture owns its FileName. The caller keeps the reference
    // set above and releases it at the end of the test.
    t->FileName = strdup(name);
    Y3dScene_TextureAdd(Scene, t);
    return t;
  }
};

TEST_F(SceneImages, SharingFramesFallbackAndNotFound)
{
  Write(Dir / "wood.png", 4, 2, 200);
  Y3d2DTexture *a = Texture("wood.png"), *b = Texture("wood.png");
  const std::string dir = Dir.string();
  EXPECT_EQ(Y3dScene_TextureImageLoad(Scene, a, dir.c_str(), 0, nullptr, 0), 0);
  ASSERT_NE(a->Image, nullptr);
  EXPECT_EQ(a->Image->Image.Width, 4);
  EXPECT_EQ(a->Image->Image.Header.RefCnt, 1); // the texture's own
  // The second shares the image without reading the file.
  fs::remove(Dir / "wood.png");
  Y3dImage *shared = nullptr;
  // The reuse message is printed only when verbose, so the level is raised for this one call and
  // put back afterwards.
  Y3d_Verbosity = 1;
  std::string printed = Printed(
      [&] { EXPECT_EQ(Y3dScene_TextureImageLoad(Scene, b, dir.c_str(), 0, &shared, 0), 0); });
  Y3d_Verbosity = 0;
  EXPECT_NE(printed.find(" Reusing image:   " + (Dir / "wood.png").string() + " (4x2)"),
            std::string::npos)
      << printed;
  EXPECT_EQ(b->Image, a->Image);
  EXPECT_EQ(shared, a->Image);
  // 31 sets the five lowest bits, so sharing an image marks the texture for update just as much as
  // its own load would.
  EXPECT_EQ(b->PendingUpdates, 31);
  // Loaded and not forced: nothing to do.
  EXPECT_EQ(Y3dScene_TextureImageLoad(Scene, a, dir.c_str(), 0, nullptr, 0), 0);

  // A frame directive reads the numbered file; another frame reads again.
  Write(Dir / "f0012.png", 2, 2, 10);
  Write(Dir / "f0013.png", 3, 2, 20);
  Y3d2DTexture *seq = Texture("img/f%04d.png");
  // Time 12.7 is cut to frame 12, not rounded to 13; the width of 2 tells the two files apart. The
  // img folder does not exist, so the file is found by its bare name in the given folder.
  EXPECT_EQ(Y3dScene_TextureImageLoad(Scene, seq, dir.c_str(), 0, nullptr, 12.7), 0);
  EXPECT_EQ(seq->Image->Image.Width, 2);
  EXPECT_EQ(Y3dScene_TextureImageLoad(Scene, seq, dir.c_str(), 0, nullptr, 13), 0);
  EXPECT_EQ(seq->Image->Image.Width, 3);

  // A relative name not found through the folder: the scene file's folder.
  Write(Dir / "scenes" / "stone.png", 5, 1, 30);
  // The scene now has a path, which gives the loader a second folder to try when the first does
  // not exist.
  Scene->FileName = strdup((Dir / "scenes" / "a.scn").c_str());
  Y3d2DTexture *stone = Texture("stone.png");
  EXPECT_EQ(Y3dScene_TextureImageLoad(Scene, stone, "/nonexistent", 0, nullptr, 0), 0);
  EXPECT_EQ(stone->Image->Image.Width, 5);

  // Missing: the not-found image.
  Y3d2DTexture *missing = Texture("none.png");
  EXPECT_LT(Y3dScene_TextureImageLoad(Scene, missing, dir.c_str(), 0, nullptr, 0), 0);
  // A failed load still leaves the texture with a usable image, the shared not-found one, next to
  // the negative result.
  EXPECT_EQ(missing->Image, Y3d_NotFound2DTextureImage);
  EXPECT_EQ(Y3dScene_TextureImageLoad(Scene, nullptr, nullptr, 0, nullptr, 0), -16);
  // The name ends in a slash, so no file name is left after the folder part; this has its own
  // error code, distinct from that of a null texture.
  Y3d2DTexture *noName = Texture("dir/");
  EXPECT_EQ(Y3dScene_TextureImageLoad(Scene, noName, nullptr, 0, nullptr, 0), -110);

  // A plain path: the caller always receives one reference.
  Y3dImage *image = nullptr;
  // This file is still the image of the sequence texture from frame 13, so it is shared and the
  // count is 2. The loose file below belongs to no texture and comes back with the caller's
  // reference alone.
  EXPECT_EQ(Y3dScene_ImageLoad(Scene, (Dir / "f0013.png").c_str(), &image), 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Image.Header.RefCnt, 2); // the texture's and the caller's
  Release(image);
  Write(Dir / "loose.png", 1, 1, 1);
  EXPECT_EQ(Y3dScene_ImageLoad(Scene, (Dir / "loose.png").c_str(), &image), 0);
  EXPECT_EQ(image->Image.Header.RefCnt, 1);
  Release(image);

  for (Y3d2DTexture *t : {a, b, seq, stone, missing, noName})
    Release(t);
}

// Pixels as ImageMagick wrote them.
TEST_F(SceneImages, PixelsMatchImageMagicksFile)
{
  if (access("/usr/bin/convert", X_OK) != 0)
    GTEST_SKIP() << "ImageMagick is not installed";
  const fs::path file = Dir / "magick.png";
  // Each colour is a 1x1 image and +append sets them side by side, giving width 2. Colour type 2
  // asks for plain RGB, so the writer cannot choose a palette.
  const std::string command = "/usr/bin/convert -size 1x1 xc:'rgb(10,20,30)' xc:'rgb(200,100,50)' "
                              "+append -define png:color-type=2 " + file.string();
  ASSERT_EQ(system(command.c_str()), 0);
  Y3dImage *image = nullptr;
  ASSERT_EQ(Y3dScene_ImageLoad(Scene, file.c_str(), &image), 0);
  ASSERT_EQ(image->Image.Width, 2);
  const YpPixelBuffer *b = YpImage_PixelBufferRichest(&image->Image);
  // The second pixel starts after as many bytes as there are channels, so the comparison holds
  // whether the loader keeps three or four.
  const int n = b->Format.Channels;
  const uint8_t *p = b->Data;
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[n], p[n + 1], p[n + 2]}),
            (std::vector<int>{10, 20, 30, 200, 100, 50}));
  Release(image);
}

// A texture whose shader is "Files" loads its current frame's image.
TEST_F(SceneImages, FilesTexturesLoadTheirFrame)
{
  Write(Dir / "frame.png", 6, 1, 9);
  Y3d2DTextureShaderClass files = {};
  files.Core.Name = (char *)"Files";
  files.Core.StructSize = sizeof(void *);
  files.Core.Flags = YCLASS_ACTIVE;
  Y3d2DTextureShaderClass *cls = Y3d2DTextureShader_ClassRegister(&files);
  Y3d2DTexture *t = Texture("");
  t->TextureShader = Y3d2DTextureShader_New(cls);
  // The frame list holds YpImage pointers, yet the object must be a full Y3dImage, since the
  // loader makes it the texture's Image.
  YpImage *frame = (YpImage *)YObject_New(&Y3dImage_class);
  EXPECT_EQ(((Y3dImage *)frame)->Time, 0.0);
  frame->Header.RefCnt = 1;
  frame->FileName = strdup((Dir / "frame.png").c_str());
  t->Frames = (YpImage **)calloc(1, sizeof(YpImage *));
  t->Frames[0] = frame;
  t->Frames_Count = t->Frames_CountAllocated = 1;
  EXPECT_EQ(Y3dScene_TextureImageLoad(Scene, t, nullptr, 0, nullptr, 0), 0);
  EXPECT_EQ(&t->Image->Image, frame);
  EXPECT_EQ(frame->Width, 6);
  // An unforced repeat reports that there is nothing to do, where a texture loaded by name returns
  // 0. Passing 1 as the fourth argument forces the load.
  EXPECT_EQ(Y3dScene_TextureImageLoad(Scene, t, nullptr, 0, nullptr, 0), YRES_NOTHING_TO_DO);
  EXPECT_EQ(Y3dScene_TextureImageLoad(Scene, t, nullptr, 1, nullptr, 0), 0);
  Release(t);
}

// The textures of a hierarchy's meshes, and the materials of its geometry.
TEST_F(SceneImages, HierarchyTexturesAndMaterials)
{
  Write(Dir / "h.png", 2, 2, 1);
  Y3dModel *model = NewModel("m");
  Y3dMesh *mesh = (Y3dMesh *)NewObject(&Y3dMesh_class);
  Y3dModel_AppendObject(model, &mesh->VertexGeometry.Geometry.Object);
  Y3dNodeHrc_UpdateConnections(&model->Node);
  EXPECT_EQ(Y3dScene_NodeHrcHasTextures(&model->Node), 0);
  Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(mesh);
  Y3dMaterial *material = Y3dMaterial_New(nullptr);
  // The poly group's pointer is assigned directly, so its reference is counted by hand.
  material->Header.RefCnt++;
  group->Material = material;
  Y3d2DTexture *texture = Y3d2DTexture_New();
  texture->FileName = strdup("h.png");
  Y3dMaterial_AppendTexture(material, texture);
  EXPECT_EQ(Y3dScene_NodeHrcHasTextures(&model->Node), 1);
  EXPECT_EQ(Y3dScene_NodeHrcReadTextures(Scene, &model->Node, Dir.c_str(), 0), 1);
  // The texture was never added to the scene by the test; reading the hierarchy's textures did
  // that.
  EXPECT_EQ(Scene->Textures_Count, 1);
  EXPECT_EQ(texture->Image->Image.Width, 2);
  EXPECT_EQ(Y3dScene_MaterialsAddFromNodeHrc(Scene, &model->Node), 1);
  // The same material is reached again through the mesh, but it is already in the scene, so
  // nothing is added.
  EXPECT_EQ(Y3dScene_MaterialsAddFromObject(Scene, &mesh->VertexGeometry.Geometry.Object), 0);
  EXPECT_EQ(Scene->Materials_Count, 1);
  Y3dModel_RemoveObject(model, &mesh->VertexGeometry.Geometry.Object);
  Release(mesh);
  Release(model);
}

TEST_F(SceneImages, FrameDirectiveIsExpandedWithinTheBuffer)
{
  // A width pads with zeros even when the directive has no leading 0: both %4d and %04d turn 12
  // into 0012.
  struct {
    const char *Pattern;
    int64_t Number;
    const char *Out;
  } cases[] = {{"a%04d.png", 12, "a0012.png"}, {"a%4d.png", 12, "a0012.png"},
               {"a%d.png", 7, "a7.png"},       {"plain.png", 3, "plain.png"},
               {"a%x%2d", 5, "ax%05"},          {"a%", 5, "a"}};
  char out[64];
  for (auto c : cases) {
    EXPECT_EQ(_StrInsertInt(out, sizeof out, c.Pattern, c.Number), 0) << c.Pattern;
    EXPECT_STREQ(out, c.Out) << c.Pattern;
  }
  // A huge width is capped; a result longer than the buffer writes nothing.
  EXPECT_EQ(_StrInsertInt(out, sizeof out, "%99999d", 1), 0);
  EXPECT_EQ(strlen(out), 32u);
  strcpy(out, "kept");
  // The result long0001 has 8 characters and needs a ninth byte for the terminator, one more than
  // the 8 allowed.
  EXPECT_EQ(_StrInsertInt(out, 8, "long%04d", 1), YRES_OVERFLOW);
  EXPECT_STREQ(out, "kept");

  // A scene file's name that would overrun the path is refused.
  Y3d2DTexture *t = Texture((std::string(1020, 'n') + "%99999d").c_str());
  EXPECT_EQ(Y3dScene_TextureImageLoad(Scene, t, "/tmp", 0, nullptr, 1), YRES_OVERFLOW);
  EXPECT_EQ(t->Image, nullptr);
  Release(t);
}

} // namespace scene_images_test
