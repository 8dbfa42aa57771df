// Materials bound in GL and poly groups drawn shaded and unlit, in a pbuffer
// of the X display: the bind results and GL state, the unlit drawer's
// texture choice, and a picture of a textured and a Phong-shaded group.
#include "GLContext.h"

#include <math.h>
#include <png.h>
#include <stddef.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "y3d/Mesh.h"
#include "y3d/Scene.h"
#include "y3d/Shader.h"
#include "y3d/Texture.h"
#include "y3d/TextureMapper.h"
#include "ygl/GLMaterial.h"
#include "ygl/GLTexture.h"
#include "ygl/GPUContext.h"

namespace gui_shaded_test {

using namespace gltest;

// Viewport, read-back and PNG are all Size x Size. With the projection -1..1 that SetUp loads, a
// coordinate v falls at pixel (v + 1) * 64, so 0.5 is at 96. The tests use such pixel numbers
// directly, so a new Size means working them out again.
const int Size = 128;

// Interleaved as the drawers read it: position at byte 0, normal at 12, ST at 24, 32 bytes in all.
// ST has to stay last, because SetVertices drops the coordinates by cutting the vertex off there.
struct Vertex {
  float Position[3], Normal[3], ST[2];
};

// A texture of 8 x 8 pixels, red and blue checks of 4 pixels.
Y3dImage *CheckerImage()
{
  auto *image = (Y3dImage *)YpImage_NewC(&Y3dImage_class, 8, 8, YpPIXEL_RGBA, 4, 3, 1);
  // p runs through the whole image without a step at the row ends, which relies on rows of exactly
  // 8 * 4 bytes.
  uint8_t *p = image->Image.PixelBuffers[0]->Data;
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++, p += 4) {
      // Pixel (0, 0) is red, (6, 2) gives 1 + 0 and is blue, (6, 6) gives 1 + 1 and is red again.
      const bool red = ((x / 4) + (y / 4)) % 2 == 0;
      p[0] = red ? 255 : 0, p[1] = 0, p[2] = red ? 0 : 255, p[3] = 255;
    }
  return image;
}

// Two triangles covering x0..x1, y0..y1 at z 0, facing the viewer, ST 0..1.
std::vector<Vertex> Quad(float x0, float y0, float x1, float y1)
{
  // Six vertices with a and c repeated, as the array is drawn without indices. Both triangles run
  // counterclockwise as the viewer sees them.
  const Vertex a{{x0, y0, 0}, {0, 0, 1}, {0, 0}}, b{{x1, y0, 0}, {0, 0, 1}, {1, 0}},
      c{{x1, y1, 0}, {0, 0, 1}, {1, 1}}, d{{x0, y1, 0}, {0, 0, 1}, {0, 1}};
  return {a, b, c, a, c, d};
}

// A sphere of radius r about (cx, cy) as triangles with their normals.
std::vector<Vertex> Sphere(float cx, float cy, float r)
{
  std::vector<Vertex> out;
  const int rings = 24, segments = 48;
  // Ring i goes from the pole at +y (0) to the one at -y (rings), and the unit normal also gives
  // the position. j == segments repeats the place of j == 0 but with s = 1, so the last column of
  // the texture does not run backwards to 0.
  auto at = [&](int i, int j) {
    const float theta = (float)M_PI * i / rings, phi = 2 * (float)M_PI * j / segments;
    const float n[3] = {sinf(theta) * cosf(phi), cosf(theta), sinf(theta) * sinf(phi)};
    return Vertex{{cx + r * n[0], cy + r * n[1], r * n[2]}, {n[0], n[1], n[2]},
                  {(float)j / segments, (float)i / rings}};
  };
  for (int i = 0; i < rings; i++)
    for (int j = 0; j < segments; j++) {
      const Vertex a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      // This order makes both triangles counterclockwise seen from outside, in line with the
      // normals. In the rings at the poles one of the two has no area, which does no harm.
      for (const Vertex &v : {a, c, b, a, d, c})
        out.push_back(v);
    }
  return out;
}

// One mesh with one poly group that the tests refill: they swap its material, mappers and vertices
// between draws, so a loop has to undo what the row before put on the group. The GL context's
// state carries over from row to row as well.
struct GuiShaded : ::testing::Test {
  Y3dScene Scene = {};
  Y3dObject *Mesh = nullptr;
  Y3dPolyGroup *Group = nullptr;
  // Objects on which the fixture has a reference of its own, so they outlive being replaced on the
  // group. TearDown releases them.
  std::vector<YObject *> Held;
  // Read when the fixture is constructed, so before SetUp calls SetMesaCapabilities; TearDown puts
  // it back.
  uint8_t SavedCaps = Yp_GPUInfo.CapsB;

  void SetUp() override
  {
    ASSERT_TRUE(MakeGLCurrent());
    SetMesaCapabilities();
    ::testing::internal::CaptureStdout();
    // Registered anew for every test, since TearDown frees the classes, and before any material is
    // made. The capture around it keeps what it prints out of the test's output.
    Y3d_AddBuiltInShaders();
    ::testing::internal::GetCapturedStdout();
    Mesh = (Y3dObject *)YObject_New(&Y3dMesh_class.Core);
    // The fixture's own reference, given back by _Y_Delete in TearDown; the group below gets one
    // in the same way.
    Mesh->Header.RefCnt = 1;
    // The names matter: the unlit drawing test looks for <Mesh>/<Group> in the drawer's message.
    YObject_SetName(&Mesh->Header, strdup("Mesh"), 0);
    Group = (Y3dPolyGroup *)YObject_New(&Y3dPolyGroup_class);
    Group->Base.Header.RefCnt = 1;
    YObject_SetName(&Group->Base.Header, strdup("Group"), 0);
    Group->Mesh = (Y3dVertexGeometry *)Mesh;
    Group->Base.DoubleSided = 1;
    glViewport(0, 0, Size, Size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The fourth component 0 makes this a direction and not a place: light from the upper right,
    // on the viewer's side. GL transforms it by the modelview matrix current at the call, so the
    // identity has to be loaded first.
    const GLfloat direction[4] = {0.4f, 0.5f, 1, 0}, white[4] = {1, 1, 1, 1},
                  none[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    // GL's default global ambient light of 0.2 would brighten the side of the spheres turned away
    // from the light.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glEnable(GL_LIGHT0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  void TearDown() override
  {
    // The scene's array borrows its textures from the materials. Their GL textures have to go
    // while those materials are still in Held and the context is current; after that just the
    // array itself is freed.
    for (int64_t i = 0; i < Scene.Textures_Count; i++)
      Y3dGL_TextureFreeGLTextures(Scene.Textures[i]);
    free(Scene.Textures);
    if (Group)
      _Y_Delete(&Group->Base.Header);
    if (Mesh)
      _Y_Delete(&Mesh->Header);
    // After the group and the mesh, which may still point at these materials and mappers.
    for (YObject *object : Held)
      _Y_Delete(object);
    ::testing::internal::CaptureStdout();
    // Last of the clean-up of objects, as the shaders released above belong to these classes.
    Y3dShader_ClassesFree();
    ::testing::internal::GetCapturedStdout();
    Yp_GPUInfo.CapsB = SavedCaps;
  }

  // The group's vertex array, as the builder would leave it: position,
  // normal and one texture set (none without coordinates), three vertices
  // per triangle.
  void SetVertices(const std::vector<Vertex> &vertices, bool coordinates = true)
  {
    Y3dPolyGroupDisplayData &d = Group->Display;
    // Each call replaces the array of the call before, so it has to come from malloc.
    free(d.VertexArray);
    // 32 bytes with coordinates, 24 without. The shorter stride packs the vertices with no gap
    // where ST was, and the copy below then takes position and normal alone.
    const size_t stride = coordinates ? sizeof(Vertex) : offsetof(Vertex, ST);
    const size_t bytes = vertices.size() * stride;
    d.VertexArray = malloc(bytes);
    for (size_t i = 0; i < vertices.size(); i++)
      memcpy((uint8_t *)d.VertexArray + i * stride, &vertices[i], stride);
    d.Bytes = d.BytesAllocated = (int64_t)bytes;
    d.VertexArrayStride = (int32_t)stride;
    d.VertexArrayType = Y3dIndexArrayNO_INDICES;
    // Without indices three vertices in a row make a triangle: the 6 of Quad give 2.
    d.NTriangles = (int64_t)vertices.size() / 3;
  }
  // Takes a reference for TearDown to release and returns its argument, so it can wrap the call
  // that makes the object. The cast requires T to begin with its YObject header.
  template <class T> T *Hold(T *object)
  {
    ((YObject *)object)->RefCnt++;
    Held.push_back((YObject *)object);
    return object;
  }
  // A material of the class; with a texture, one whose diffuse term (the
  // emission for "Constant") a checker texture drives fully.
  Y3dMaterial *NewMaterial(Y3dShaderClass *cls, float r, float g, float b, bool textured)
  {
    Y3dMaterial *material = Hold(Y3dMaterial_New(cls));
    // The shader structures keep Diffuse in their own types, so the class picks the cast. Any
    // class other than Phong and Lambert is taken to be unlit; a further class needs a branch
    // here.
    YcColor &diffuse = cls == Y3dPhongShader_class     ? ((Y3dPhongShader *)material->Shader)->Diffuse
                       : cls == Y3dLambertShader_class ? ((Y3dLambertShader *)material->Shader)->Diffuse
                                                       : ((Y3dUnlitShader *)material->Shader)->Diffuse;
    diffuse.R = r, diffuse.G = g, diffuse.B = b;
    if (cls == Y3dPhongShader_class) {
      Y3dPhongShader *p = (Y3dPhongShader *)material->Shader;
      p->Specular.R = p->Specular.G = p->Specular.B = 0.6f;
      p->Shininess = 40;
    }
    if (textured) {
      Y3d2DTexture *texture = Y3d2DTexture_New();
      texture->UseMipmaps = 0;
      texture->MagFilter = 0;
      Y3d2DTexture_SetImage(texture, CheckerImage());
      Y3dMaterial_AppendTexture(material, texture);
      // The blenders the texture has by now give way to a single one. Its target is static because
      // the blender keeps the pointer after this function returns.
      free(texture->Blenders);
      static YResource diffuseTarget = {"Diffuse", YRESTYPE_COLOR, 0, 0, 0, 0, 0, nullptr, nullptr};
      texture->Blenders = (Y3dTextureBlender *)calloc(1, sizeof(Y3dTextureBlender));
      texture->Blenders[0].Target = &diffuseTarget;
      texture->Blenders[0].Factor = 1;
      texture->Blenders_Count = 1;
      // Listing the texture here is what lets TearDown find its GL textures.
      Scene.Textures = (Y3d2DTexture **)realloc(Scene.Textures,
                                                (size_t)(Scene.Textures_Count + 1) * sizeof(void *));
      Scene.Textures[Scene.Textures_Count++] = texture;
    }
    material->DrawState.DepthWrite = 1;
    material->DrawState.DepthTest = 1;
    // Converted once colours, blenders and draw state are set, since the GL values the binding
    // test compares with, such as GLTexturedDiffuse, are read from the material's GL part.
    Y3dMaterial_GLConvert(material);
    return material;
  }
  void UseMaterial(Y3dMaterial *material)
  {
    // The new reference comes before the old one is dropped, so passing the material the group
    // already has does not delete it.
    material->Header.RefCnt++;
    if (Group->Material)
      _Y_Delete(&Group->Material->Header);
    Group->Material = material;
  }
  // A planar mapper on the group, serving the material's first texture.
  Y3dTextureMapper *MapThroughPlanar()
  {
    // Goes into two lists: the group's own mappers, and the per-texture list whose entry i serves
    // texture i. It appends, so a test that calls it again for a new material empties both lists
    // first; the held reference keeps the mapper alive through that.
    Y3dTextureMapper *mapper = Hold(Y3dTextureMapper_New(&Y3dTextureMapperXY_class));
    _YLst_ObjectAdd(&Group->Base.TextureMappers, &Group->Base.TextureMappers_Count, &mapper->Header);
    _YLst_ObjectAdd(&Group->TextureMapperRefs, &Group->TextureMapperRefs_Count, &mapper->Header);
    return mapper;
  }
  // Runs one drawer with the least it needs, expects 0 from it and returns what it printed. It
  // does not clear, so successive calls build up one picture; a test that wants a fresh one calls
  // glClear before.
  std::string Draw(Y3dShaderGLDrawFunc draw, uint8_t gpuFlags)
  {
    Y3dGPUContext gpu = {nullptr, nullptr, gpuFlags, nullptr};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(draw(nullptr, nullptr, &gpu, &Scene, nullptr, Mesh, Group), 0);
    glFinish();
    return ::testing::internal::GetCapturedStdout();
  }
};

std::vector<uint8_t> ReadPixels()
{
  std::vector<uint8_t> pixels(Size * Size * 4);
  // Rows follow each other without padding, as the index in Pixel assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, Size, Size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// Points into the caller's vector, so it is valid as long as that is neither resized nor gone. y
// counts from the bottom, as GL does: (72, 8) is byte (8 * 128 + 72) * 4 = 4384.
const uint8_t *Pixel(const std::vector<uint8_t> &pixels, int x, int y)
{
  return &pixels[(size_t)((y * Size + x) * 4)];
}

// Writes 8-bit RGBA and returns false if the file cannot be opened or libpng reports an error.
bool SavePNG(const std::string &path, const std::vector<uint8_t> &pixels)
{
  FILE *file = fopen(path.c_str(), "wb");
  if (!file)
    return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to here with a nonzero value, so this has to stand
  // before the first call that writes. png, info and file do not change after it, so their values
  // still hold for the clean-up.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, Size, Size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = Size - 1; y >= 0; y--) // GL rows run bottom up
    png_write_row(png, (png_const_bytep)Pixel(pixels, 0, y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  fclose(file);
  return true;
}

GLint Int(GLenum name)
{
  // Stays 0 if GL rejects the name.
  GLint v = 0;
  glGetIntegerv(name, &v);
  return v;
}

} // namespace gui_shaded_test

using namespace gui_shaded_test;

TEST_F(GuiShaded, BindingAsksForNormalsAndForCoordinatesUnlessTheMapperMakesThem)
{
  // Every row expects 4. 0x100 joins it for a textured bind with the planar mapper or with none,
  // where the coordinates have to come from the vertex array; the cube map and environment mappers
  // make their own. Target 0 stands for an untextured bind.
  const struct {
    Y3dTextureMapperClass *Class; // null: the poly group has no mapper for it
    int Textured, Index;
    int Result;
    GLenum Target;
  } cases[] = {
      {&Y3dTextureMapperXY_class, 1, -1, 0x104, GL_TEXTURE_2D},
      {&Y3dTextureMapperCubeMap_class, 1, 0, 4, GL_TEXTURE_CUBE_MAP},
      {&Y3dTextureMapperCubeMapRefraction_class, 1, 0, 4, GL_TEXTURE_CUBE_MAP},
      {&Y3dTextureMapperEnvMap_class, 1, -1, 4, GL_TEXTURE_2D},
      {nullptr, 1, -1, 0x104, GL_TEXTURE_2D},
      {&Y3dTextureMapperXY_class, 0, -1, 4, 0},
      {&Y3dTextureMapperXY_class, 1, 3, 4, 0}, // past the material's textures: untextured
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Class ? c.Class->Core.Name : "no mapper") << " textured "
                                    << c.Textured << " index " << c.Index);
    // Textured in every row, so the two untextured rows come from the arguments alone: textured 0
    // in one, index 3 with a single texture in the other.
    Y3dMaterial *material = NewMaterial(Y3dPhongShader_class, 0.5f, 0.25f, 0.125f, true);
    Y3dTextureMapper *mapper = c.Class ? Hold(Y3dTextureMapper_New(c.Class)) : nullptr;
    YObject *mappers[1] = {mapper ? &mapper->Header : nullptr};
    ::testing::internal::CaptureStdout();
    const int result = Y3dGL_MaterialBind(&Scene, nullptr, material, nullptr, mappers,
                                          mapper ? 1 : 0, c.Index, c.Textured, 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.Result);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLfloat diffuse[4];
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    // The material has two diffuse colours ready, and the bind has to pick the one that fits
    // whether a texture is really in use, not merely asked for.
    const float *want = c.Target ? material->GL.GLTexturedDiffuse : material->GL.GLDiffuse;
    for (int i = 0; i < 4; i++)
      EXPECT_FLOAT_EQ(diffuse[i], want[i]) << i;
    if (c.Target) {
      EXPECT_TRUE(glIsEnabled(c.Target));
    } else {
      // The row before the untextured ones leaves GL_TEXTURE_2D on, so this also checks that a
      // bind turns off what an earlier bind turned on.
      EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D) || glIsEnabled(GL_TEXTURE_CUBE_MAP));
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  }
  // A texture that does not drive the specular term adds the highlight
  // after texturing.
  EXPECT_EQ(Int(GL_LIGHT_MODEL_COLOR_CONTROL), GL_SEPARATE_SPECULAR_COLOR);
}

TEST_F(GuiShaded, ShadedDrawingWithoutAMapperForTheTextureSaysSo)
{
  SetVertices(Quad(-1, -1, 1, 1));
  UseMaterial(NewMaterial(Y3dPhongShader_class, 1, 1, 1, true));
  MapThroughPlanar();
  // The planar mapper stays among the group's own mappers but no longer serves texture 0. The
  // drawer has to report that and still return 0, which Draw expects.
  YLst_ObjectsFree(&Group->TextureMapperRefs, &Group->TextureMapperRefs_Count);
  const std::string printed = Draw(Y3dGL_DrawPhong, Y3DGPUCONTEXT_TEXTURES);
  EXPECT_NE(printed.find("No TextureMapper and index 0"), std::string::npos) << printed;
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(GuiShaded, BindingBlendsTransparentMaterialsByTheirFactors)
{
  // Blending is expected when it is asked for, the transparency is above 0 and the factors are not
  // the pair 1, 0, which would just replace what is there. The last row's 1, 7 means one and zero
  // to GL too, yet has to blend: the pair is told by its numbers, not by its effect.
  const struct {
    int Blend;
    uint16_t Src, Dst;
    float Transparency;
    bool Blending;
  } cases[] = {{1, 2, 3, 0.5f, true}, {1, 1, 0, 0.5f, false}, {0, 2, 3, 0.5f, false},
               {1, 2, 3, 0, false}, {1, 1, 7, 0.5f, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "blend " << c.Blend << " factors " << c.Src << "," << c.Dst);
    Y3dMaterial *material = NewMaterial(Y3dLambertShader_class, 1, 1, 1, false);
    Y3dShader *shader = material->Shader;
    shader->Transparency = c.Transparency;
    shader->Transparent.Samples[0] = 1, shader->Transparent.Samples[1] = 0.5f,
    shader->Transparent.Samples[2] = 0;
    // Set by hand, as the transparency is changed after NewMaterial has made and converted the
    // material.
    if (c.Transparency > 0)
      shader->SummaryFlags |= Y3DSHADER_TRANSPARENT;
    material->DrawState.BlendSrcFactor = c.Src, material->DrawState.BlendDstFactor = c.Dst;
    // The two depth settings differ, so a bind that took one for the other would show.
    material->DrawState.DepthWrite = 0, material->DrawState.DepthTest = 1;
    EXPECT_EQ(Y3dGL_MaterialBind(&Scene, nullptr, material, nullptr, nullptr, 0, -1, 1, c.Blend), 4);
    EXPECT_EQ(glIsEnabled(GL_BLEND), c.Blending);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // Starts as the value not expected, so a query that fails cannot pass the check.
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);
    if (c.Blending) {
      // Indexed by the material's factor numbers. The entries the rows do not use are 0.
      const GLint factors[8] = {0, GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0, 0, 0, GL_ZERO};
      EXPECT_EQ(Int(GL_BLEND_SRC), factors[c.Src]);
      EXPECT_EQ(Int(GL_BLEND_DST), factors[c.Dst]);
      GLfloat color[4];
      glGetFloatv(GL_BLEND_COLOR, color);
      // The blend colour is 1 - transparency * sample for each channel: 1 - 0.5 * 1 = 0.5, 1 - 0.5
      // * 0.5 = 0.75 and 1 - 0.5 * 0 = 1.
      EXPECT_FLOAT_EQ(color[0], 0.5f);
      EXPECT_FLOAT_EQ(color[1], 0.75f);
      EXPECT_FLOAT_EQ(color[2], 1);
    }
  }
}

TEST_F(GuiShaded, UnlitDrawingShowsTheCurrentTextureOnlyWhereItHasAMapper)
{
  SetVertices(Quad(-1, -1, 1, 1));
  // The texture shows in the first row alone, where the index is in range and the per-texture list
  // has an entry for it. GroupMapper fills both mapper lists, and PerTextureMapper false then
  // empties the per-texture one.
  const struct {
    int64_t Current;
    bool GroupMapper, PerTextureMapper;
    bool Textured;
    const char *Printed;
  } cases[] = {{0, true, true, true, nullptr},
               {5, true, true, false, nullptr},  // past the textures
               {-2, true, true, false, nullptr}, // negative
               {0, true, false, false, nullptr}, // past the per-texture mappers
               {0, false, false, false, "no TextureMappers on <Mesh>/<Group>"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "current " << c.Current << " mapper " << c.GroupMapper
                                    << c.PerTextureMapper);
    YLst_ObjectsFree(&Group->Base.TextureMappers, &Group->Base.TextureMappers_Count);
    YLst_ObjectsFree(&Group->TextureMapperRefs, &Group->TextureMapperRefs_Count);
    Y3dMaterial *material = NewMaterial(Y3dUnlitShader_class, 0, 1, 0, true);
    UseMaterial(material);
    if (c.GroupMapper) {
      Y3dTextureMapper *mapper = MapThroughPlanar();
      if (!c.PerTextureMapper)
        YLst_ObjectsFree(&Group->TextureMapperRefs, &Group->TextureMapperRefs_Count);
      (void)mapper;
    }
    material->CurrentTextureIndex = (int32_t)c.Current;
    // Without this a row that drew nothing could pass on the picture of the row before.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The flags are 0, without Y3DGPUCONTEXT_TEXTURES, and the first row still expects the
    // texture: the unlit drawer does not wait for that flag.
    const std::string printed = Draw(Y3dGL_DrawUnlit, 0);
    // Rows without a text make no claim about what is printed.
    if (c.Printed) {
      EXPECT_NE(printed.find(c.Printed), std::string::npos) << printed;
    }
    const std::vector<uint8_t> pixels = ReadPixels();
    // The quad fills the view with ST 0..1. Pixel 8 is at s = 8.5 / 128 = 0.07, in the first
    // check, which is red; pixel 72 is at 0.57, in the next, which is blue.
    const uint8_t *corner = Pixel(pixels, 8, 8), *next = Pixel(pixels, Size / 2 + 8, 8);
    if (c.Textured) {
      // The checks, modulated by white.
      EXPECT_EQ(corner[0], 255);
      EXPECT_EQ(corner[2], 0);
      EXPECT_EQ(next[0], 0);
      EXPECT_EQ(next[2], 255);
    } else {
      // The constant colour: the emission of the fully driven diffuse
      // (white) over the green diffuse.
      for (const uint8_t *p : {corner, next}) {
        EXPECT_EQ(p[0], 255);
        EXPECT_EQ(p[1], 255);
        EXPECT_EQ(p[2], 255);
      }
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  }
}

TEST_F(GuiShaded, AMapperWithoutCoordinatesInTheArraySamplesTheCurrentCoordinate)
{
  // The array holds no texture set, so the mapper's set would begin where
  // the next vertex does.
  SetVertices(Quad(-1, -1, 1, 1), false);
  const struct {
    Y3dShaderClass *Class;
    Y3dShaderGLDrawFunc Draw;
  } cases[] = {{Y3dUnlitShader_class, Y3dGL_DrawUnlit}, {Y3dPhongShader_class, Y3dGL_DrawPhong}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Class->Core.Name);
    YLst_ObjectsFree(&Group->Base.TextureMappers, &Group->Base.TextureMappers_Count);
    YLst_ObjectsFree(&Group->TextureMapperRefs, &Group->TextureMapperRefs_Count);
    UseMaterial(NewMaterial(c.Class, 1, 1, 1, true));
    MapThroughPlanar();
    // With no coordinate array enabled each vertex takes this current coordinate, so the whole
    // quad shows one spot of the image: 0.75 * 8 = 6 and 0.25 * 8 = 2, pixel (6, 2).
    glTexCoord2f(0.75f, 0.25f); // the blue check
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Draw(c.Draw, 1);
    // The drawers leave their arrays as they drew with them.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    const std::vector<uint8_t> pixels = ReadPixels();
    // With the quad's own coordinates both of these corners would be red, (0, 0) and (7, 7) in the
    // image, so blue in both shows that the current coordinate was used.
    for (const uint8_t *p : {Pixel(pixels, 8, 8), Pixel(pixels, Size - 8, Size - 8)}) {
      // Loose bounds, because the Phong row is lit and so darker than the texture.
      EXPECT_GT(p[2], 100);
      EXPECT_LT(p[0], 30);
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  }
}

TEST_F(GuiShaded, ATexturedAndAPhongShadedGroupAsAPicture)
{
  // Left: the checker texture unlit; right: a lit Phong sphere, textured.
  SetVertices(Quad(-0.95f, -0.45f, -0.05f, 0.45f));
  UseMaterial(NewMaterial(Y3dUnlitShader_class, 1, 1, 1, true));
  MapThroughPlanar();
  Draw(Y3dGL_DrawUnlit, 1);

  // Both lists are emptied so that the plain sphere is drawn without a mapper. The quad's pixels
  // stay, as nothing clears between the three draws.
  YLst_ObjectsFree(&Group->Base.TextureMappers, &Group->Base.TextureMappers_Count);
  YLst_ObjectsFree(&Group->TextureMapperRefs, &Group->TextureMapperRefs_Count);
  // Centre at pixel (96, 93) and radius 0.42 * 64, about 27 pixels; the textured sphere below has
  // its centre at (96, 32).
  SetVertices(Sphere(0.5f, 0.45f, 0.42f));
  UseMaterial(NewMaterial(Y3dPhongShader_class, 0.9f, 0.8f, 0.2f, false));
  Draw(Y3dGL_DrawPhong, 0);

  SetVertices(Sphere(0.5f, -0.5f, 0.42f));
  Y3dMaterial *textured = NewMaterial(Y3dPhongShader_class, 0.9f, 0.8f, 0.2f, true);
  UseMaterial(textured);
  MapThroughPlanar();
  Draw(Y3dGL_DrawPhong, 1);
  const std::vector<uint8_t> pixels = ReadPixels();
  const std::string path = ::testing::TempDir() + "GuiShadedPolyGroups.png";
  EXPECT_TRUE(SavePNG(path, pixels));
  printf("picture: %s\n", path.c_str());

  // The quad shows both checks.
  const uint8_t *red = Pixel(pixels, 8, 64 - 20), *blue = Pixel(pixels, 50, 64 - 20);
  // The quad covers x -0.95..-0.05. Pixel 8 is at s = 0.09 and pixel 50 at s = 0.82, both at t =
  // 0.16, so they fall in the red check and the blue one beside it.
  EXPECT_GT(red[0], 200);
  EXPECT_LT(red[2], 50);
  EXPECT_GT(blue[2], 200);
  EXPECT_LT(blue[0], 50);
  // The plain sphere is lit from the upper right: brighter there than at the
  // lower left, and a yellow without blue where the light falls flat.
  auto luminance = [](const uint8_t *p) { return p[0] + p[1] + p[2]; };
  const int cx = 96, cy = 64 + 29;
  // The dark point is just inside the rim, about 26 of the 27 pixels from the centre; moved
  // further out it would read the black background and the test would prove nothing.
  const uint8_t *lit = Pixel(pixels, cx + 8, cy + 10), *dark = Pixel(pixels, cx - 20, cy - 18);
  EXPECT_GT(luminance(lit), luminance(dark) + 60);
  const uint8_t *middle = Pixel(pixels, cx, cy);
  EXPECT_GT(middle[0], 100);
  EXPECT_GT(middle[1], 100);
  // The diffuse blue is 0.2 against a red of 0.9, but the highlight adds the same to all channels;
  // the 40 leaves room for it.
  EXPECT_LT(middle[2], middle[0] / 2 + 40);
  // The textured sphere shows red and blue checks, each lit.
  int reds = 0, blues = 0;
  // These 32 x 40 pixels lie wholly on the sphere, so no background is counted. A pixel counts if
  // one channel is strong and the other weak, which leaves out the dimly lit ones.
  for (int y = 64 - 50; y < 64 - 10; y++)
    for (int x = 80; x < 112; x++) {
      const uint8_t *p = Pixel(pixels, x, y);
      reds += p[0] > 120 && p[2] < 60;
      blues += p[2] > 120 && p[0] < 60;
    }
  EXPECT_GT(reds, 50);
  EXPECT_GT(blues, 50);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A mesh and its poly group with a Phong material; offsets need no GL
// context.
class PolyGroupTexCoords : public testing::Test {
protected:
  // The group points at the mesh, and its mappers come before the mesh's in the numbering of the
  // texture sets.
  Y3dVertexGeometry *mesh = nullptr;
  Y3dPolyGroup *group = nullptr;
  Y3dMaterial *material = nullptr;

  void SetUp() override
  {
    ::testing::internal::CaptureStdout();
    Y3d_AddBuiltInShaders();
    ::testing::internal::GetCapturedStdout();
    mesh = (Y3dVertexGeometry *)YObject_New(&Y3dMesh_class.Core);
    group = (Y3dPolyGroup *)YObject_New(&Y3dPolyGroup_class);
    group->Mesh = mesh;
    material = Y3dMaterial_New(Y3dPhongShader_class);
    // This one reference is the group's, so TearDown deletes the group and not the material.
    material->Header.RefCnt = 1;
    group->Material = material;
  }
  void TearDown() override
  {
    // The group goes before the mesh it points at.
    _Y_Delete(&group->Base.Header);
    _Y_Delete((YObject *)mesh);
    ::testing::internal::CaptureStdout();
    Y3dShader_ClassesFree();
    ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(PolyGroupTexCoords, SetsFollowTheColourAndTheTangentsOfTheSetsBefore)
{
  // 24 for position and normal, the colour's 4 or 16 bytes, then 8 bytes per
  // set before, 20 for one with tangents.
  Y3dTextureMapper *m[3];
  // Not held by the test: the lists they are added to below keep them.
  for (int i = 0; i < 3; i++)
    m[i] = Y3dTextureMapper_New(&Y3dTextureMapperXY_class);
  // Sets: the group's m0, then the mesh's m1 and m2; the material's two
  // textures are mapped through m1 (tangents wanted) and m0.
  _YLst_ObjectAdd(&group->Base.TextureMappers, &group->Base.TextureMappers_Count, &m[0]->Header);
  _YLst_ObjectAdd(&mesh->TextureMappers, &mesh->TextureMappers_Count, &m[1]->Header);
  _YLst_ObjectAdd(&mesh->TextureMappers, &mesh->TextureMappers_Count, &m[2]->Header);
  // Texture 0 is paired with m1 and texture 1 with m0, so texture and set numbers differ on
  // purpose: code that mixed them up would flag set 0 instead of set 1.
  for (int i : {1, 0}) {
    Y3d2DTexture *texture = Y3d2DTexture_New();
    Y3dMaterial_AppendTexture(material, texture);
    if (i == 1)
      texture->NormalMapFlags = Y3DNORMALMAP_PRESENT | Y3DNORMALMAP_TANGENT_SPACE;
    _YLst_ObjectAdd(&group->TextureMapperRefs, &group->TextureMapperRefs_Count, &m[i]->Header);
  }
  // Sets are numbered through the group's list and then the mesh's, so m2 is 0 + 1 + 1 = 2. An
  // object in neither list, here the material, gives -1.
  EXPECT_EQ(_Y3dPolyGroup_GLGetTextureMapperIndex((Y3dObject *)mesh, group, &m[0]->Header), 0);
  EXPECT_EQ(_Y3dPolyGroup_GLGetTextureMapperIndex((Y3dObject *)mesh, group, &m[2]->Header), 2);
  EXPECT_EQ(_Y3dPolyGroup_GLGetTextureMapperIndex((Y3dObject *)mesh, group, &material->Header), -1);
  uint8_t flags[3] = {0, 0, 0};
  _Y3dPolyGroup_GetHaveTxTgFlags(nullptr, mesh, group, flags);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 1);
  EXPECT_EQ(flags[2], 0);

  static YResource colors[] = {
      {"Color", YRESTYPE_UINT8, 4, 0, 4, 0, 0, Y3dVtxAttribute_Color, nullptr},
      {"Color", YRESTYPE_FLOAT32, 4, 0, 4, 0, 0, Y3dVtxAttribute_Color, nullptr}};
  // Set 2 without a colour is 24 + 8 for m0 + 20 for m1 with its tangents = 52; the byte colour
  // makes it 56 and the float colour 68. Set 1 is at 24 + 8 = 32, as its own tangents do not move
  // its start.
  const struct {
    const YResource *Color;
    int64_t Set, Offset;
  } cases[] = {{nullptr, 0, 24}, {nullptr, 1, 32}, {nullptr, 2, 52},
               {&colors[0], 0, 28}, {&colors[0], 2, 56}, {&colors[1], 0, 40}, {&colors[1], 2, 68}};
  for (const auto &c : cases) {
    group->Base.VertexNodeAttributes.Resources = (YResource *)c.Color;
    group->Base.VertexNodeAttributes.Count = c.Color ? 1 : 0;
    EXPECT_EQ(_Y3dPolyGroup_GLTexCoordOffset(nullptr, (Y3dObject *)mesh, group, c.Set), c.Offset)
        << "set " << c.Set << (c.Color ? " with a colour" : "");
  }
  // The attributes point at the static entries above, so they are taken off before TearDown
  // deletes the group.
  group->Base.VertexNodeAttributes = {};

  // A per-texture list that does not match the textures flags nothing.
  YLst_ObjectsFree(&group->TextureMapperRefs, &group->TextureMapperRefs_Count);
  // Still 1 from the call above, so it has to be cleared for the next check to mean anything.
  flags[1] = 0;
  _Y3dPolyGroup_GetHaveTxTgFlags(nullptr, mesh, group, flags);
  EXPECT_EQ(flags[1], 0);
}

TEST_F(PolyGroupTexCoords, ManySetsCountTheTangentsOfTheSetsBefore)
{
  // More sets than the usual few: the mesh's twentieth set wants tangents.
  const int kSets = 24, kTangents = 19;
  YObject *tangentMapper = nullptr;
  for (int i = 0; i < kSets; i++) {
    Y3dTextureMapper *mapper = Y3dTextureMapper_New(&Y3dTextureMapperXY_class);
    _YLst_ObjectAdd(&mesh->TextureMappers, &mesh->TextureMappers_Count, &mapper->Header);
    if (i == kTangents)
      tangentMapper = &mapper->Header;
  }
  Y3d2DTexture *texture = Y3d2DTexture_New();
  Y3dMaterial_AppendTexture(material, texture);
  texture->NormalMapFlags = Y3DNORMALMAP_PRESENT | Y3DNORMALMAP_TANGENT_SPACE;
  // One texture and one entry: the two counts have to match for the tangents to be counted at all.
  _YLst_ObjectAdd(&group->TextureMapperRefs, &group->TextureMapperRefs_Count, tangentMapper);

  // The set with tangents itself starts at 24 + 8 * 19 = 176, the one after it at 196. The last,
  // 23, has 22 plain sets and the one with tangents before it: 24 + 176 + 20 = 220.
  const struct {
    int64_t Set, Offset;
  } cases[] = {{kTangents, 24 + 8 * kTangents}, {kTangents + 1, 24 + 8 * kTangents + 20},
               {kSets - 1, 24 + 8 * (kSets - 2) + 20}};
  for (const auto &c : cases)
    EXPECT_EQ(_Y3dPolyGroup_GLTexCoordOffset(nullptr, (Y3dObject *)mesh, group, c.Set), c.Offset)
        << "set " << c.Set;
}
