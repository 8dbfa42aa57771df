// GL textures in a GL context of the X display: cube faces cut from the three
// tilings (and turned where the cross holds them upside down), scaling to a
// supported size, records shared by image and crop, the internal format,
// anisotropy, and wrapping and coordinate generation by mapper.
#include "GLContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "y3d/Scene.h"
#include "y3d/Texture.h"
#include "y3d/TextureMapper.h"
#include "ygl/GLTexture.h"

namespace gui_gl_texture_test {

using namespace gltest;

// An RGBA8 texture image whose pixel (X, Y) is (X mod f, Y mod f, the tile
// code 16 * column + row, 255) for tiles of f pixels.
Y3dImage *NewTiledImage(int64_t w, int64_t h, int64_t f)
{
  // With 32-pixel tiles, pixel (70, 40) lies in column 2, row 1, and becomes (6, 8, 33, 255). Each
  // pixel thus names its tile and its place in it, which is how ExpectTile recognises a turned or
  // misplaced face. The pointer runs on from row to row, so the buffer must have no padding
  // between rows. Offsets above 255 wrap, so exact checks need tiles of at most 256 pixels.
  auto *image = (Y3dImage *)YpImage_NewC(&Y3dImage_class, w, h, YpPIXEL_RGBA, 4, 3, 1);
  uint8_t *p = image->Image.PixelBuffers[0]->Data;
  for (int64_t y = 0; y < h; y++)
    for (int64_t x = 0; x < w; x++, p += 4)
      p[0] = (uint8_t)(x % f), p[1] = (uint8_t)(y % f), p[2] = (uint8_t)(16 * (x / f) + y / f),
      p[3] = 255;
  return image;
}

// Tests build textures with AddTexture and mappers with Mapper, then run the setup through
// Prepare. Scene lists the textures whose GL records must be freed, while Held keeps the
// references to the objects themselves.
struct GuiGLTexture : ::testing::Test {
  Y3dScene Scene = {};
  std::vector<YObject *> Held;
  // The device values are global. They are copied when the fixture is constructed, before SetUp
  // calls SetMesaCapabilities, so a test may overwrite them freely and TearDown puts the earlier
  // values back.
  uint8_t SavedCaps = Yp_GPUInfo.CapsB;
  float SavedMax = Yp_GPUInfo.MaxAnisotropy;

  void SetUp() override
  {
    // A failed assertion in SetUp makes gtest skip the test body, so no test calls GL without a
    // context.
    ASSERT_TRUE(MakeGLCurrent());
    SetMesaCapabilities();
  }
  void TearDown() override
  {
    // The order matters: the GL records are freed through the texture objects, so this loop must
    // run before the objects are deleted. The array is released last and holds only pointers, not
    // references.
    for (int64_t i = 0; i < Scene.Textures_Count; i++)
      Y3dGL_TextureFreeGLTextures(Scene.Textures[i]);
    for (YObject *object : Held)
      _Y_Delete(object);
    free(Scene.Textures);
    Yp_GPUInfo.CapsB = SavedCaps, Yp_GPUInfo.MaxAnisotropy = SavedMax;
  }
  template <class T> T *Hold(T *object)
  {
    ((YObject *)object)->RefCnt++;
    // Each held object gains one reference and is deleted once in TearDown, so a test must not
    // delete it itself. The cast requires T to begin with a YObject.
    Held.push_back((YObject *)object);
    return object;
  }
  Y3d2DTexture *AddTexture(Y3dImage *image)
  {
    Y3d2DTexture *texture = Hold(Y3d2DTexture_New());
    // Mip levels are off unless a test turns them on, and that has to happen before Prepare.
    texture->UseMipmaps = 0;
    Y3d2DTexture_SetImage(texture, image);
    // The array grows by one pointer each time. On the first call it is null, which realloc treats
    // as a new allocation.
    Scene.Textures = (Y3d2DTexture **)realloc(Scene.Textures,
                                              (size_t)(Scene.Textures_Count + 1) * sizeof(void *));
    Scene.Textures[Scene.Textures_Count++] = texture;
    return texture;
  }
  Y3dTextureMapper *Mapper(Y3dTextureMapperClass *cls)
  {
    return Hold(Y3dTextureMapper_New(cls));
  }
  YpGLTexture *Prepare(Y3d2DTexture *texture, Y3dTextureMapper *mapper, std::string *printed = nullptr)
  {
    ::testing::internal::CaptureStdout();
    // Standard output is captured only around the setup, because its messages are part of what the
    // tests check. The text is dropped when the caller gives no string.
    YpGLTexture *record = Y3dTexture_GLSetup(texture, mapper, &Scene);
    std::string text = ::testing::internal::GetCapturedStdout();
    if (printed)
      *printed = text;
    return record;
  }
};

GLint TexInt(GLenum target, GLenum name)
{
  // The query reads whichever texture is bound to the target on the active unit, so it must follow
  // the Prepare it is meant to check. If GL rejects the query, the result stays 0.
  GLint v = 0;
  glGetTexParameteriv(target, name, &v);
  return v;
}

// One face read back: its size and its pixels.
std::vector<uint8_t> Face(GLenum face, GLint *size)
{
  // Cube faces are square, so the width alone gives the buffer size. glGetTexImage is not told how
  // large the buffer is, so the size must come from the same level of the same face.
  glGetTexLevelParameteriv(face, 0, GL_TEXTURE_WIDTH, size);
  std::vector<uint8_t> pixels((size_t)(*size * *size * 4));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(face, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// Whether the face holds tile (column, row) of the image as it lies, or
// turned by 180 degrees.
void ExpectTile(const std::vector<uint8_t> &pixels, int f, int column, int row, bool turned,
                const char *face)
{
  // Mismatches are counted and reported once for each face, since an expectation inside the loop
  // could print a thousand failures for one wrong tile.
  int wrong = 0;
  for (int y = 0; y < f; y++)
    for (int x = 0; x < f; x++) {
      const uint8_t *p = &pixels[(size_t)((y * f + x) * 4)];
      // A half turn mirrors both axes: with f = 32, the turned face must show the tile's pixel
      // (31, 31) at (0, 0).
      const int sx = turned ? f - 1 - x : x, sy = turned ? f - 1 - y : y;
      if (p[0] != sx || p[1] != sy || p[2] != 16 * column + row)
        wrong++;
    }
  // The message splits the tile code again, so a first pixel with blue 33 is reported as tile 2,1
  // and shows which tile was cut instead.
  EXPECT_EQ(wrong, 0) << face << " should be tile " << column << "," << row
                      << (turned ? " turned" : "") << "; its first pixel is "
                      << (int)pixels[0] << "," << (int)pixels[1] << " of tile "
                      << (int)pixels[2] / 16 << "," << (int)pixels[2] % 16;
}

struct FaceTile {
  GLenum Face;
  const char *Name;
  int Column, Row;
  bool Turned;
};

} // namespace gui_gl_texture_test

using namespace gui_gl_texture_test;

TEST_F(GuiGLTexture, CubeFacesAreCutFromEachTiling)
{
  const GLenum PX = GL_TEXTURE_CUBE_MAP_POSITIVE_X, NX = GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
               PY = GL_TEXTURE_CUBE_MAP_POSITIVE_Y, NY = GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
               PZ = GL_TEXTURE_CUBE_MAP_POSITIVE_Z, NZ = GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
  // The face size divides both sides: 96 x 128 is a grid of 3 x 4 tiles of which the cross uses
  // six, while 96 x 64 (3 x 2) and 32 x 192 (1 x 6) use all of theirs. Only the cross has turned
  // faces.
  const struct {
    int W, H, F;
    std::vector<FaceTile> Faces;
  } cases[] = {
      // the vertical cross: +Y, -Y and +Z are held upside down
      {96, 128, 32,
       {{PX, "+X", 0, 1, false}, {NZ, "-Z", 1, 1, false}, {NX, "-X", 2, 1, false},
        {PY, "+Y", 1, 0, true}, {NY, "-Y", 1, 2, true}, {PZ, "+Z", 1, 3, true}}},
      {96, 64, 32,
       {{NX, "-X", 0, 0, false}, {NY, "-Y", 1, 0, false}, {NZ, "-Z", 2, 0, false},
        {PX, "+X", 0, 1, false}, {PY, "+Y", 1, 1, false}, {PZ, "+Z", 2, 1, false}}},
      {32, 192, 32,
       {{NX, "-X", 0, 0, false}, {PX, "+X", 0, 1, false}, {NY, "-Y", 0, 2, false},
        {PY, "+Y", 0, 3, false}, {NZ, "-Z", 0, 4, false}, {PZ, "+Z", 0, 5, false}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.W << "x" << c.H);
    Y3d2DTexture *texture = AddTexture(NewTiledImage(c.W, c.H, c.F));
    std::string printed;
    YpGLTexture *record = Prepare(texture, Mapper(&Y3dTextureMapperCubeMap_class), &printed);
    ASSERT_NE(record, nullptr);
    // These sizes are supported as they are. Scaling would blend neighbouring pixels and make the
    // exact comparison below meaningless.
    EXPECT_EQ(printed.find("Scaling"), std::string::npos) << printed;
    EXPECT_TRUE(record->Uploaded);
    // The texture has one slot for its cube record and one for its 2D record, and a cube mapper
    // must fill only the first.
    EXPECT_EQ(texture->GLTextureCube, &record->Header);
    EXPECT_EQ(texture->GLTexture2D, nullptr);
    for (const FaceTile &t : c.Faces) {
      GLint size = 0;
      std::vector<uint8_t> pixels = Face(t.Face, &size);
      // ExpectTile reads F x F pixels without checking the buffer, so a wrong size has to stop the
      // test here.
      ASSERT_EQ(size, c.F) << t.Name;
      ExpectTile(pixels, c.F, t.Column, t.Row, t.Turned, t.Name);
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  }
}

TEST_F(GuiGLTexture, CubeImagesAreScaledToASupportedTiling)
{
  // 600 x 400 has the ratio 3:2 and goes to 768 x 512, which is 3 x 2 faces of 256. The square
  // image fits no tiling and goes to 128 x 768, a column of six faces of 128.
  const struct {
    int W, H, Face;
    const char *Message;
  } cases[] = {{600, 400, 256, "600 x 400 -> 768 x 512"},
               {1000, 1000, 128, "1000 x 1000 -> 128 x 768"}};
  for (const auto &c : cases) {
    // The tile size of 1000 covers the whole image, because only the sizes are checked here and
    // not the pixels.
    Y3d2DTexture *texture = AddTexture(NewTiledImage(c.W, c.H, 1000));
    std::string printed;
    YpGLTexture *record = Prepare(texture, Mapper(&Y3dTextureMapperCubeMapReflection_class), &printed);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(printed.find("Scaling LGLImage_CUBE"), std::string::npos) << printed;
    EXPECT_NE(printed.find(c.Message), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Could not identify"), std::string::npos) << printed;
    // The scaled pixels go into an image of the record's own, so the texture still points at the
    // image it was given.
    ASSERT_NE(record->Image, &texture->Image->Image) << "the record holds a scaled copy";
    GLint size = 0;
    Face(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, &size);
    EXPECT_EQ(size, c.Face);
  }
}

TEST_F(GuiGLTexture, CubeMapsNeedTheCapability)
{
  // Only the cube map bit is cleared, leaving the other capabilities in force. The setup then
  // still returns a record, so callers have to look at Uploaded and not just at the pointer.
  Yp_GPUInfo.CapsB &= (uint8_t)~YPGPU_B_CUBE_MAP;
  Y3d2DTexture *texture = AddTexture(NewTiledImage(96, 64, 32));
  std::string printed;
  YpGLTexture *record = Prepare(texture, Mapper(&Y3dTextureMapperCubeMap_class), &printed);
  ASSERT_NE(record, nullptr);
  EXPECT_NE(printed.find("No cubemap support"), std::string::npos) << printed;
  EXPECT_FALSE(record->Uploaded);
}

// Textures a and b have the same image and no crop and must end up with one record, while c
// differs only in its crop and must get a record and a GL name of its own.
TEST_F(GuiGLTexture, TexturesOfOneImageAndCropShareARecord)
{
  Y3dImage *image = NewTiledImage(16, 16, 16);
  Y3d2DTexture *a = AddTexture(image), *b = AddTexture(image), *c = AddTexture(image);
  // The last two values are the last pixel inside the crop, so 7 is reported below as the end 8
  // and the size 8x8.
  const int32_t crop[4] = {0, 0, 7, 7};
  memcpy(c->CropRect, crop, sizeof crop);
  c->DisplayFlags |= 0x10;
  Y3dTextureMapper *planar = Mapper(&Y3dTextureMapperXY_class);
  YpGLTexture *ra = Prepare(a, planar);
  ASSERT_NE(ra, nullptr);
  YpGLTexture *rb = Prepare(b, planar);
  EXPECT_EQ(ra, rb);
  EXPECT_EQ(b->GLTexture2D, &ra->Header);
  // glIsTexture is true only for a name that has been bound and not deleted, so it shows that a
  // real texture object stands behind the record.
  EXPECT_TRUE(glIsTexture(ra->Names[0]));
  std::string printed;
  YpGLTexture *rc = Prepare(c, planar, &printed);
  ASSERT_NE(rc, nullptr);
  EXPECT_NE(rc, ra);
  EXPECT_NE(rc->Names[0], ra->Names[0]);
  // The cropped texture is uploaded whole; the crop is only reported.
  EXPECT_NE(printed.find("Cropped"), std::string::npos) << printed;
  EXPECT_NE(printed.find("CropSize: 0-8, 0-8 8x8"), std::string::npos) << printed;
  GLint width = 0;
  // Texture c was prepared last and is the one bound, so this is its width: 16 as in the image,
  // not 8 as in the crop.
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  EXPECT_EQ(width, 16);

  // Freeing one texture's records leaves the shared one to the other.
  Y3dGL_TextureFreeGLTextures(a);
  // The freed texture loses its pointer, but the GL name must live on because b still uses the
  // record.
  EXPECT_EQ(a->GLTexture2D, nullptr);
  EXPECT_TRUE(glIsTexture(rb->Names[0]));
}

TEST_F(GuiGLTexture, EightBitRGBAIsStoredInTheTexturesColourSpace)
{
  Y3dTextureMapper *planar = Mapper(&Y3dTextureMapperXY_class);
  for (auto [space, internal] : {std::pair{2, GL_SRGB8_ALPHA8}, std::pair{1, GL_RGBA}}) {
    Y3d2DTexture *texture = AddTexture(NewTiledImage(4, 4, 4));
    // The colour space has to be set before Prepare, because the internal format is fixed by the
    // upload.
    texture->ColorSpace = (uint16_t)space;
    ASSERT_NE(Prepare(texture, planar), nullptr);
    GLint got = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &got);
    EXPECT_EQ(got, internal) << "colour space " << space;
  }
}

// The expected value is the smaller of 3 and the device maximum when both mip levels and
// anisotropic filtering are on, and 1 otherwise. A maximum of 16 thus gives 3, and a maximum of 2
// gives 2.
TEST_F(GuiGLTexture, AnisotropyIsAtMostThreeAndOnlyWithMipLevels)
{
  const struct {
    bool Mipmaps, Anisotropic;
    float DeviceMaximum, Anisotropy;
    GLint MinFilter;
  } cases[] = {{true, true, 16, 3, GL_LINEAR_MIPMAP_LINEAR},
               {true, false, 16, 1, GL_LINEAR_MIPMAP_LINEAR},
               {true, true, 2, 2, GL_LINEAR_MIPMAP_LINEAR},
               {false, true, 16, 1, GL_LINEAR}};
  Y3dTextureMapper *planar = Mapper(&Y3dTextureMapperXY_class);
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "mipmaps " << c.Mipmaps << " anisotropic "
                                    << c.Anisotropic << " maximum " << c.DeviceMaximum);
    Yp_GPUInfo.MaxAnisotropy = c.DeviceMaximum;
    Y3d2DTexture *texture = AddTexture(NewTiledImage(64, 32, 64));
    texture->UseMipmaps = c.Mipmaps;
    texture->AnisotropicFiltering = c.Anisotropic;
    YpGLTexture *record = Prepare(texture, planar);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->FilteringValid);
    // From 64 x 32 the levels are 32 x 16, 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1, so six follow
    // the base level and the last has index 6.
    EXPECT_EQ(texture->GLMipMaps_Count, c.Mipmaps ? 6 : 0);
    GLfloat anisotropy = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    EXPECT_EQ(anisotropy, c.Anisotropy);
    EXPECT_EQ(TexInt(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), c.MinFilter);
    if (c.Mipmaps) {
      GLint width = 0;
      // GL reports width 0 for a level that was never given an image, so 1 shows that the chain is
      // complete.
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 6, GL_TEXTURE_WIDTH, &width);
      EXPECT_EQ(width, 1) << "the last level is uploaded";
    }
  }
}

// For the planar mapper a count of 1 clamps that direction to the edge and a larger one repeats
// it, separately for S and T. The environment and cube mappers keep their own clamping, cube maps
// even with a count of 5, and without a mapper both directions repeat.
TEST_F(GuiGLTexture, WrapAndCoordinateGenerationFollowTheMapper)
{
  struct Case {
    Y3dTextureMapperClass *Class;
    int SCount, TCount;
    GLenum Target;
    GLint WrapS, WrapT;
    bool GenS, GenR;
    GLint Mode;
  } cases[] = {
      {&Y3dTextureMapperXY_class, 1, 4, GL_TEXTURE_2D, GL_CLAMP_TO_EDGE, GL_REPEAT, false, false, 0},
      {&Y3dTextureMapperXY_class, 3, 1, GL_TEXTURE_2D, GL_REPEAT, GL_CLAMP_TO_EDGE, false, false, 0},
      {&Y3dTextureMapperEnvMap_class, 1, 1, GL_TEXTURE_2D, GL_CLAMP, GL_CLAMP, true, false,
       GL_SPHERE_MAP},
      {&Y3dTextureMapperCubeMap_class, 5, 5, GL_TEXTURE_CUBE_MAP, GL_CLAMP_TO_EDGE,
       GL_CLAMP_TO_EDGE, true, true, GL_NORMAL_MAP},
      {&Y3dTextureMapperCubeMapReflection_class, 1, 1, GL_TEXTURE_CUBE_MAP, GL_CLAMP_TO_EDGE,
       GL_CLAMP_TO_EDGE, true, true, GL_REFLECTION_MAP},
      {&Y3dTextureMapperCubeMapRefraction_class, 1, 1, GL_TEXTURE_CUBE_MAP, GL_CLAMP_TO_EDGE,
       GL_CLAMP_TO_EDGE, true, true, GL_NORMAL_MAP},
      {nullptr, 1, 1, GL_TEXTURE_2D, GL_REPEAT, GL_REPEAT, false, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Class ? c.Class->Core.Name : "no mapper");
    // 96 x 64 is a supported cube tiling, so the same image serves the 2D and the cube targets
    // without being scaled.
    Y3d2DTexture *texture = AddTexture(NewTiledImage(96, 64, 32));
    Y3dTextureMapper *mapper = c.Class ? Mapper(c.Class) : nullptr;
    if (mapper)
      mapper->SCount = c.SCount, mapper->TCount = c.TCount;
    ASSERT_NE(Prepare(texture, mapper), nullptr);
    EXPECT_EQ(Y3dTextureMapper_GetGLTarget(mapper), c.Target);
    EXPECT_EQ(glIsEnabled(c.Target), GL_TRUE);
    EXPECT_EQ(TexInt(c.Target, GL_TEXTURE_WRAP_S), c.WrapS);
    EXPECT_EQ(TexInt(c.Target, GL_TEXTURE_WRAP_T), c.WrapT);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), c.GenS);
    // S and T are generated together, so one expected value covers both. A sphere map needs only
    // these two coordinates, while a cube map also needs R.
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_T), c.GenS);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_R), c.GenR);
    // The case without a mapper comes right after the cube maps, so its expectations hold only if
    // the setup turns off the generation that the previous case left on.
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_Q), GL_FALSE);
    if (c.GenS) {
      GLint mode = 0;
      glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
      EXPECT_EQ(mode, c.Mode);
    }
  }
}

TEST_F(GuiGLTexture, WithoutAMapperTheGLImageStateIsReset)
{
  Y3d2DTexture *texture = AddTexture(NewTiledImage(8, 8, 8));
  texture->UseMipmaps = 1;
  ASSERT_NE(Prepare(texture, Mapper(&Y3dTextureMapperXY_class)), nullptr);
  // This makes sure that there are mip levels to lose; otherwise the count of 0 checked below
  // would prove nothing.
  ASSERT_GT(texture->GLMipMaps_Count, 0);
  // Three bits are set so that the result 0x4 shows both effects: the two low bits are cleared and
  // the third is kept.
  texture->GPUFlags = 0x7;
  Y3dTexture_GLImagesFree(texture);
  YpGLTexture *record = Prepare(texture, nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->Uploaded);
  EXPECT_EQ(texture->GPUFlags, 0x4);
  EXPECT_EQ(texture->GLMipMaps_Count, 0);
  EXPECT_EQ(record->Image, &texture->Image->Image) << "prepared again";
  // The returned pointer is for the cube record, which this texture lacks. The call must still
  // mark the filtering of the 2D record as invalid, so a null result does not mean that nothing
  // was done.
  EXPECT_EQ(Y3dTexture_GLFilteringInvalidate(texture), nullptr) << "no cube record";
  EXPECT_FALSE(record->FilteringValid);
}

TEST_F(GuiGLTexture, FrameBufferTexturesBindToAUnitWithLinearFiltering)
{
  // The rectangle capability alone decides the target, so each pair replaces the whole capability
  // byte with either nothing or that one bit.
  for (auto [caps, target] : {std::pair{0, GL_TEXTURE_2D},
                              std::pair{(int)YPGPU_B_TEXTURE_RECTANGLE, GL_TEXTURE_RECTANGLE}}) {
    Yp_GPUInfo.CapsB = (uint8_t)caps;
    GLuint name = 0;
    // A new name is made for each target, because GL ties a texture name to the first target it is
    // bound to.
    glGenTextures(1, &name);
    Y3dGL_BindTextureToUnit(1, name);
    GLint active = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(target == GL_TEXTURE_2D ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_RECTANGLE,
                  &bound);
    EXPECT_EQ(active, GL_TEXTURE1);
    EXPECT_EQ(bound, (GLint)name);
    EXPECT_TRUE(glIsEnabled(target));
    EXPECT_EQ(TexInt(target, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(TexInt(target, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    // Texture enables belong to the active unit, so the target has to be disabled while unit 1 is
    // still active. Unit 0 is then selected again, because the calls in the other tests work on
    // the active unit.
    glDisable(target);
    glActiveTexture(GL_TEXTURE0);
    glDeleteTextures(1, &name);
  }
}
