// SOFTIMAGE splines, materials with their textures, meshes and faces.
#include "softimageio/HrcTest.h"

#include <functional>

namespace records_test {

using namespace hrc_test;

// A file whose root node of the type holds one object record made by body.
Bytes ObjectFile(bool inlineMode, uint16_t type, const std::function<void(Hrc &)> &body,
                 const std::function<void(Hrc &)> &more = nullptr)
{
  // The same builder calls yield either file form, so a test body is written once and run in both
  // modes.
  Hrc h(inlineMode);
  // Field 3 is left without a value here: the record that body opens next is its value. A body
  // that wrote anything else first would shift every byte after it.
  h.Node("N", type).F(3);
  body(h);
  // These fields belong to the node and follow the finished object record, for tests that need
  // materials beside the object. Body must therefore have closed its own record.
  if (more)
    more(h);
  // Closing the node writes its ending 0 in inline mode, or registers its token list in prototype
  // mode. File() must come after this, or the "PROT" block would lack the node's kind.
  h.End();
  return h.File();
}

// The written bytes of one record.
template <class Write> Bytes Written(Write &&write)
{
  // The writers take a stdio stream, so the bytes go through a temporary file. Writing starts at
  // offset 0, which makes the position after write() the size of the record.
  FILE *file = tmpfile();
  Y3dSIFile f;
  Y3dSIFile_InitWrite(&f, file);
  write(&f);
  Bytes b((size_t)ftell(file));
  // A stream open for both writing and reading needs a reposition between the two, so this is more
  // than a seek to the start.
  rewind(file);
  EXPECT_EQ(fread(b.data(), 1, b.size(), file), b.size());
  fclose(file);
  return b;
}

// Reads one object from the bytes and checks that the reader stopped exactly at their end. A field
// read with the wrong width leaves the position short or too far, even when every checked value
// happens to match. The caller deletes the result.
template <class Read> auto ReadBack(const Bytes &b, Read &&read)
{
  MemFile m(b);
  auto result = read(&m.F);
  EXPECT_FALSE(m.F.Failed);
  EXPECT_EQ(m.Position(), (long)b.size());
  return result;
}

// Big-endian float at byte offset at, rebuilt as an integer first so that the host's byte order
// doesn't matter. The four bytes must lie within b, as nothing here checks the range.
float BEFloat(const Bytes &b, size_t at)
{
  const uint32_t v = (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
  float f;
  memcpy(&f, &v, 4);
  return f;
}

// Big-endian 16-bit value at byte offset at; bytes 0x01 0x02 give 258. Both bytes must lie within
// b.
uint16_t BE16(const Bytes &b, size_t at) { return (uint16_t)(b[at] << 8 | b[at + 1]); }

// ---- Splines ----

void OldFormSpline(Hrc &h, uint16_t type, bool closed, int n)
{
  // The points follow the count of field 2 directly, as bare float triples without records or
  // tokens of their own. Point i is (i, 10i, 0), so a coordinate read back tells which point it
  // came from.
  h.Begin(SPLINE).F(1).U16(type).F(3).U16(closed).F(2).I16((int16_t)n);
  for (int i = 0; i < n; i++)
    h.F32s({(float)i, 10.0f * (float)i, 0});
  h.End();
}

// In the old form a Bezier curve is a flat list of points: a CV, its next handle, the following
// CV's previous handle, and so on. Seven open points give CVs at 0, 3 and 6, with points 2 and 4
// as the handles of CV 3. Six closed points give CVs at 0 and 3, and point 5 wraps round to be CV
// 0's previous handle.
TEST_F(HrcTest, OldFormBezierPointsBecomeBezierCVs)
{
  struct Cv {
    int Position, Prev, Next; // point indices, -1 none
  };
  // One input curve with the CVs it must become; the size of CVs is also the expected CV count.
  struct Case {
    uint16_t Type;
    bool Closed;
    int Points;
    int SplineType;
    std::vector<Cv> CVs;
  } cases[] = {
    {1, false, 7, Y3DSPLINE_BEZIER, {{0, -1, 1}, {3, 2, 4}, {6, 5, -1}}},
    {1, true, 6, Y3DSPLINE_BEZIER, {{0, 5, 1}, {3, 2, 4}}},
    // Too few points for a closed curve: the points stay the CVs.
    {1, true, 2, Y3DSPLINE_BEZIER, {{0, -1, -1}, {1, -1, -1}}},
    {1, false, 0, Y3DSPLINE_BEZIER, {}},
    {0, false, 4, Y3DSPLINE_LINEAR, {{0, -1, -1}, {1, -1, -1}, {2, -1, -1}, {3, -1, -1}}},
  };
  for (bool inlineMode : {true, false})
    for (const Case &c : cases) {
      // Names the curve and the mode in each failure message, since the same checks run for every
      // case in both modes.
      SCOPED_TRACE(testing::Message() << c.Points << " points, closed " << c.Closed << ", inline "
                                      << inlineMode);
      Y3dModel *root = LoadRoot(ObjectFile(inlineMode, 6, [&](Hrc &h) {
        OldFormSpline(h, c.Type, c.Closed, c.Points);
      }));
      ASSERT_NE(root, nullptr);
      auto *s = Object<Y3dSpline>(root);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->Type, c.SplineType);
      // The count must match before the loop, which indexes s->CVs by the expected size.
      ASSERT_EQ(s->NumOfCVs, (int64_t)c.CVs.size());
      for (size_t i = 0; i < c.CVs.size(); i++) {
        const Y3dSplineCV &cv = s->CVs[i];
        EXPECT_EQ(cv.Position[0], (float)c.CVs[i].Position) << i;
        EXPECT_EQ(cv.Position[1], 10.0f * (float)c.CVs[i].Position) << i;
        // With -1 the handle is left unchecked, not required to have a particular value.
        if (c.CVs[i].Prev >= 0) {
          EXPECT_EQ(cv.PrevHandle[0], (float)c.CVs[i].Prev) << i;
        }
        if (c.CVs[i].Next >= 0) {
          EXPECT_EQ(cv.NextHandle[0], (float)c.CVs[i].Next) << i;
        }
      }
      FreeTree(&root->Node);
    }
}

// Builds a spline whose numbers tell its parts apart: component k of CV i is i + k, the previous
// handle lies 0.5 below it and the next handle 0.5 above. CV 1 has x values 1, 0.5 and 1.5. The
// caller deletes the spline.
Y3dSpline *NewSpline(int type, int n)
{
  auto *s = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  s->Geometry.Object.Header.RefCnt = 1;
  s->Type = type;
  // The array is installed first and filled through s->CVs afterwards, so the values land in the
  // array the spline really holds.
  Y3dSpline_SetCVs(s, Y3dSplineCVs_New(type, n), n);
  for (int i = 0; i < n; i++)
    for (int k = 0; k < 3; k++) {
      s->CVs[i].Position[k] = (float)(i + k);
      s->CVs[i].PrevHandle[k] = (float)(i + k) - 0.5f;
      s->CVs[i].NextHandle[k] = (float)(i + k) + 0.5f;
    }
  return s;
}

// Not everything survives the trip: a Hermite curve is written with code 0 and returns as linear,
// and an HrcFlag of 7 returns as 1. Code is the value expected in the bytes, Back the type
// expected after reading.
TEST_F(HrcTest, SplinesWriteAndReadBack)
{
  // One prototype serves both writer and reader. It fixes the order of the fields, and the bytes
  // hold bare values without tokens, which is why fixed offsets can be checked below.
  Y3dSIPrototype *p = Y3dSI_PrototypeForSave();
  struct Case {
    int Type, Code, Back;
  } cases[] = {{Y3DSPLINE_CARDINAL, 3, Y3DSPLINE_CARDINAL},
               {Y3DSPLINE_HERMITE, 0, Y3DSPLINE_LINEAR},
               {Y3DSPLINE_BSPLINE, 2, Y3DSPLINE_BSPLINE},
               {Y3DSPLINE_BEZIER, 1, Y3DSPLINE_BEZIER}};
  for (const Case &c : cases) {
    Y3dSpline *s = NewSpline(c.Type, 3);
    YObject_SetName(&s->Geometry.Object.Header, YStrDup("Curve"), 0);
    s->Closed = 1, s->Tension = 0.25f, s->LinearSteps = 5, s->HrcFlag = 7;
    const Bytes b = Written([&](Y3dSIFile *f) { Y3dSI_SplineWriteBinary(f, s, p); });
    // Five letters and the ending 0 fill bytes 0 to 5, so the type code starts at byte 6.
    EXPECT_EQ(BE16(b, 6), c.Code); // after the name "Curve"
    Y3dSpline *r = ReadBack(b, [&](Y3dSIFile *f) { return Y3dSI_SplineReadBinary(f, p); });
    EXPECT_EQ(r->Type, c.Back);
    EXPECT_STREQ(r->Geometry.Object.Header.Name, "Curve");
    EXPECT_TRUE(r->Closed);
    EXPECT_EQ(r->Tension, 0.25f);
    EXPECT_EQ(r->LinearSteps, 5);
    EXPECT_EQ(r->HrcFlag, 1);
    ASSERT_EQ(r->NumOfCVs, 3);
    for (int i = 0; i < 3; i++)
      for (int k = 0; k < 3; k++)
        EXPECT_EQ(r->CVs[i].Position[k], s->CVs[i].Position[k]);
    // Handles are kept for Bezier curves alone. CV 1's previous handle was set to 1 - 0.5 = 0.5;
    // the other types read back 0.
    EXPECT_EQ(r->CVs[1].PrevHandle[0], c.Type == Y3DSPLINE_BEZIER ? 0.5f : 0.0f);
    _Y_Delete(&r->Geometry.Object.Header);
    _Y_Delete(&s->Geometry.Object.Header);
  }
  Y3dSI_PrototypeFree(&p);
}

// A CV's record holds the type of the segment that arrives at it, while the scene keeps the type
// on the CV where the segment starts. The writer therefore shifts the types by one CV, wrapping at
// the ends, and the reader shifts them back.
TEST_F(HrcTest, BezierSegmentTypesTravelOnTheNextCV)
{
  Y3dSIPrototype *p = Y3dSI_PrototypeForSave();
  Y3dSpline *s = NewSpline(Y3DSPLINE_BEZIER, 3);
  s->CVs[0].SegmentType = 8;
  s->CVs[1].SegmentType = 1;
  s->CVs[2].SegmentType = 5; // no code: written as 0
  s->CVs[0].HandleType = 4;
  s->CVs[1].HandleType = 9; // no code: written as 0
  const Bytes b = Written([&](Y3dSIFile *f) { Y3dSI_SplineWriteBinary(f, s, p); });
  // Name (1), type, count, then per CV: 3 points, constraint, segment, 0.
  const size_t first = 1 + 2 + 2, size = 36 + 6;
  // With first = 5 and size = 42, CV 0's constraint is at byte 41 and its segment code at 43; CV 1
  // has them at 83 and 85. Handle type 4 is written unchanged.
  EXPECT_EQ(BE16(b, first + 36), 4);
  EXPECT_EQ(BE16(b, first + 38), 0); // CV 0 carries the last CV's type 5
  EXPECT_EQ(BE16(b, first + size + 36), 0);
  // Segment type 8 has code 3 and type 1, checked next, has code 2; the reader has to map both
  // back to the scene's values.
  EXPECT_EQ(BE16(b, first + size + 38), 3); // CV 0's type 8
  EXPECT_EQ(BE16(b, first + 2 * size + 38), 2); // CV 1's type 1
  Y3dSpline *r = ReadBack(b, [&](Y3dSIFile *f) { return Y3dSI_SplineReadBinary(f, p); });
  EXPECT_EQ(r->CVs[0].SegmentType, 8);
  EXPECT_EQ(r->CVs[1].SegmentType, 1);
  EXPECT_EQ(r->CVs[0].HandleType, 4);
  // CV 2 was given x = 2, so its previous handle is 2 - 0.5 = 1.5.
  EXPECT_EQ(r->CVs[2].PrevHandle[0], 1.5f);
  _Y_Delete(&r->Geometry.Object.Header);
  _Y_Delete(&s->Geometry.Object.Header);
  Y3dSI_PrototypeFree(&p);
}

// ---- Materials and textures ----

Y3dMaterial *RoundTrip(Y3dMaterial *m)
{
  // Write and read must share this prototype, as the bytes carry no tokens to tell the fields
  // apart. It is freed before returning, and the caller deletes the returned material.
  Y3dSIPrototype *p = Y3dSI_PrototypeForSave();
  const Bytes b = Written([&](Y3dSIFile *f) { Y3dSI_MaterialWriteBinary(f, m, p); });
  Y3dMaterial *r = ReadBack(b, [&](Y3dSIFile *f) { return Y3dSI_MaterialReadBinary(f, p); });
  Y3dSI_PrototypeFree(&p);
  return r;
}

// Compares without a tolerance, so it suits components that must come back exactly as they were
// stored.
void ExpectRGB(const YcColor &c, float r, float g, float b)
{
  EXPECT_EQ(c.R, r);
  EXPECT_EQ(c.G, g);
  EXPECT_EQ(c.B, b);
}

// The shader's class is what has to survive, not just its numbers: the phong material is read back
// and inspected, the Lambert one is checked in its written bytes.
TEST_F(HrcTest, MaterialsKeepTheirShadingModel)
{
  Y3dMaterial *phong = Y3dMaterial_New(Y3dPhongShader_class);
  YObject_SetName(&phong->Header, YStrDup("Red"), 0);
  auto *ps = (Y3dPhongShader *)phong->Shader;
  ps->Ambient.R = ps->Ambient.G = ps->Ambient.B = 0.1f;
  ps->Diffuse.R = 0.8f, ps->Diffuse.G = 0.2f, ps->Diffuse.B = 0.2f;
  ps->Specular.R = ps->Specular.G = ps->Specular.B = 1;
  ps->Shininess = 20;
  ps->Base.Transparency = 0.25f;
  ps->Base.Reflectivity = 0.5f;
  // The refraction index is set in the G component and comes back as the single RefractiveIndex,
  // so the two sides of this check use different fields.
  ps->Base.RefractiveIndices.G = 1.5f;
  Y3dMaterial *r = RoundTrip(phong);
  // The cast below is valid for a phong shader alone, hence an assertion that ends the test.
  ASSERT_EQ(r->Shader->Header.Class, (YClass *)Y3dPhongShader_class);
  auto *rs = (Y3dPhongShader *)r->Shader;
  EXPECT_STREQ(r->Header.Name, "Red");
  ExpectRGB(rs->Ambient, 0.1f, 0.1f, 0.1f);
  ExpectRGB(rs->Diffuse, 0.8f, 0.2f, 0.2f);
  ExpectRGB(rs->Specular, 1, 1, 1);
  EXPECT_EQ(rs->Shininess, 20);
  EXPECT_EQ(rs->Base.Transparency, 0.25f);
  EXPECT_EQ(rs->Base.Reflectivity, 0.5f);
  EXPECT_EQ(rs->Base.RefractiveIndex, 1.5f);
  _Y_Delete(&r->Header);
  _Y_Delete(&phong->Header);

  // A Lambert material writes no specular colour and no exponent.
  Y3dMaterial *lambert = Y3dMaterial_New(Y3dLambertShader_class);
  Y3dSIPrototype *p = Y3dSI_PrototypeForSave();
  const Bytes b = Written([&](Y3dSIFile *f) { Y3dSI_MaterialWriteBinary(f, lambert, p); });
  // Name, model, 14, 15, ambient, diffuse, specular, exponent.
  EXPECT_EQ(BE16(b, 1), 3);
  for (int k = 0; k < 4; k++)
    EXPECT_EQ(BEFloat(b, 1 + 2 + 2 + 4 + 24 + 4 * (size_t)k), 0.0f);
  Y3dSI_PrototypeFree(&p);
  _Y_Delete(&lambert->Header);
}

TEST_F(HrcTest, AConstantMaterialHasItsDiffuseColour)
{
  for (bool inlineMode : {true, false}) {
    // No node is written around the material, so its record starts straight after the "HRCH" tag.
    Hrc h(inlineMode);
    h.Begin(MATERIAL).F(1).Text("Flat").F(2).U16(1).F(4).F32s({0.5f, 0.5f, 0.5f}).End();
    Bytes file = h.File();
    // The record alone, read by the material reader with the file's prototype.
    MemFile m(file);
    // This consumes the 88 header bytes and the tag after them. In inline mode the material comes
    // next; in prototype mode the token lists and then "HRCH" have to be read first, in that
    // order.
    ASSERT_NE(Y3dSI_HeaderReadBinary(&m.F, nullptr, nullptr), 0u);
    // A null prototype makes the reader take the tokens from the stream.
    Y3dSIPrototype *p = inlineMode ? nullptr : Y3dSI_PrototypeRead(&m.F);
    if (!inlineMode)
      _Y3dSI_ReadU32(&m.F, "test", "test", 0); // "HRCH"
    Y3dMaterial *r = Y3dSI_MaterialReadBinary(&m.F, p);
    EXPECT_FALSE(m.F.Failed);
    ASSERT_NE(r->Shader, nullptr);
    ASSERT_EQ(r->Shader->Header.Class, (YClass *)Y3dUnlitShader_class);
    ExpectRGB(((Y3dUnlitShader *)r->Shader)->Diffuse, 0.5f, 0.5f, 0.5f);
    // The material is written with the save prototype q, not with p, which lists just the three
    // fields used in this hand-made file.
    Y3dSIPrototype *q = Y3dSI_PrototypeForSave();
    const Bytes b = Written([&](Y3dSIFile *f) { Y3dSI_MaterialWriteBinary(f, r, q); });
    // "Flat" and its ending 0 take five bytes, the model two and the next two fields six, so the
    // ambient colour starts at byte 13. The constant model has to survive as 1, and its diffuse
    // colour must not leak into the ambient one.
    EXPECT_EQ(BE16(b, 5), 1);
    for (int k = 0; k < 3; k++)
      EXPECT_EQ(BEFloat(b, 13 + 4 * (size_t)k), 0.0f); // ambient, after the name "Flat"
    Y3dSI_PrototypeFree(&q);
    Y3dSI_PrototypeFree(&p);
    _Y_Delete(&r->Header);
  }
}

// An image-file module that handles ".png", for the texture names.
class WithPngModule : public HrcTest {
protected:
  // The library has to be running before a module can be added, so the base class goes first.
  void SetUp() override
  {
    HrcTest::SetUp();
    // Static, so the list outlives this function: the module stays registered until TearDown.
    static const char *const extensions[] = {".png", nullptr};
    YpImageFormat definition = {};
    definition.Name = (char *)"PNG-test";
    definition.Size = sizeof(YpImageFormat);
    definition.Extensions = extensions;
    Png = YpImage_IOModuleAdd(&definition);
  }
  // Reverse order of SetUp: the module is removed while the library is still up.
  void TearDown() override
  {
    YpImage_IOModuleRemove(Png, 1);
    HrcTest::TearDown();
  }
  YpImageFormat *Png = nullptr;
};

// Builds a single texture record in inline mode and reads it without a prototype. The caller
// deletes the texture; amounts, when given, has room for two floats.
Y3d2DTexture *ReadTexture(const std::function<void(Hrc &)> &fields, float *amounts = nullptr)
{
  Hrc h(true);
  h.Begin(TEXTURE);
  fields(h);
  h.End();
  const Bytes file = h.File();
  // Drops the 88 header bytes and the four of "HRCH", leaving the stream at the record's first
  // token, where the reader expects it.
  MemFile m(Bytes(file.begin() + 92, file.end()));
  Y3d2DTexture *t = Y3dSI_2DTextureReadBinary(&m.F, nullptr, amounts);
  EXPECT_FALSE(m.F.Failed);
  return t;
}

// Reading appends ".pic" unless the name ends in an extension that an image module handles, and
// writing takes one ".pic" off again. So "wood.pic" becomes "wood.pic.pic" in the scene and
// returns to "wood.pic", while "a.png" is left alone because of the module added in SetUp.
TEST_F(WithPngModule, TextureFileNames)
{
  struct Case {
    const char *File, *Scene, *Written;
  } cases[] = {{"wood", "wood.pic", "wood"},
               {"wood.pic", "wood.pic.pic", "wood.pic"},
               {"a.xyz", "a.xyz.pic", "a.xyz"},
               {"a.png", "a.png", "a.png"}};
  Y3dSIPrototype *p = Y3dSI_PrototypeForSave();
  for (const Case &c : cases) {
    Y3d2DTexture *t = ReadTexture([&](Hrc &h) { h.F(1).Text(c.File); });
    EXPECT_STREQ(t->FileName, c.Scene);
    const Bytes b = Written([&](Y3dSIFile *f) { Y3dSI_2DTextureWriteBinary(f, t, p); });
    // The file name is the first field written and ends in 0, so the start of the bytes can be
    // compared as a C string.
    EXPECT_STREQ((const char *)b.data(), c.Written);
    _Y_Delete(&t->Header);
  }
  Y3dSI_PrototypeFree(&p);
}

// Covers how single fields land in the texture, with the conversions on the way: radians to
// degrees, and float crop edges to integers.
TEST_F(HrcTest, TextureMappersAndCrops)
{
  float amounts[2] = {};
  Y3d2DTexture *t = ReadTexture(
      [](Hrc &h) {
        // Each value's width must match its token, because the reader finds the next token right
        // after it. A wrong width would turn the rest of the record into nonsense.
        h.F(10).U16(7).F(3).I16(2).F(5).F32(0.5f).F(32).F32s({1.5707964f, 0, 0});
        h.F(21).U16(1).F(22).F32(99.9f).F(24).F32(-3.7f).F(15).F32(0.5f).F(29).F32(0.25f);
        h.F(50).Text("Label").F(0x0402).U32(0).F(36).Text("").U32(0).U32(0).U32(0);
      },
      amounts);
  ASSERT_NE(t->Mapper, nullptr);
  EXPECT_EQ(t->Mapper->Class, &Y3dTextureMapperFreehand_class.Core);
  auto *mapper = (Y3dTextureMapper *)t->Mapper;
  EXPECT_EQ(mapper->SCount, 2);
  EXPECT_EQ(mapper->TCount, 0); // not read
  EXPECT_EQ(mapper->SScaling, 0.5f);
  // Half a turn of pi in the file is 90 degrees in the scene; the tolerance covers the rounding of
  // the conversion.
  EXPECT_NEAR(mapper->Rotation.X, 90, 1e-4);
  // Crop edges are cut toward zero, not rounded or floored: 99.9 gives 99 and -3.7 gives -3.
  EXPECT_EQ(t->CropRect[0], 99);
  EXPECT_EQ(t->CropRect[2], -3);
  EXPECT_TRUE(t->DisplayFlags & 16);
  // Field 29 fills the first amount and field 15 the second, the reverse of their order in the
  // record.
  EXPECT_EQ(amounts[0], 0.25f);
  EXPECT_EQ(amounts[1], 0.5f);
  EXPECT_STREQ(t->Header.Name, "Label");
  _Y_Delete(&t->Header);

  // Methods 1 to 6 name the mapper classes; without field 10 no mapper.
  Y3dTextureMapperClass *classes[] = {&Y3dTextureMapperXY_class, &Y3dTextureMapperXZ_class,
                                      &Y3dTextureMapperYZ_class, &Y3dTextureMapperUV_class,
                                      &Y3dTextureMapperCylindrical_class,
                                      &Y3dTextureMapperSpherical_class};
  for (uint16_t method = 1; method <= 6; method++) {
    t = ReadTexture([&](Hrc &h) { h.F(10).U16(method); });
    EXPECT_EQ(t->Mapper->Class, &classes[method - 1]->Core) << method;
    _Y_Delete(&t->Header);
  }
  // A repeat count alone doesn't create a mapper.
  t = ReadTexture([](Hrc &h) { h.F(3).I16(4); });
  EXPECT_EQ(t->Mapper, nullptr);
  _Y_Delete(&t->Header);
}

TEST_F(HrcTest, TextureBlenderAmountsTravel)
{
  Y3dMaterial *m = Y3dMaterial_New(Y3dPhongShader_class);
  Y3d2DTexture *t = Y3dMaterial_AddTexture(m);
  ASSERT_NE(t, nullptr);
  bool found = false;
  // Blenders are looked up by their target's name, so the test doesn't depend on their order. A
  // blender may have no target, hence the null check before strcmp.
  for (int64_t i = 0; i < t->Blenders_Count; i++)
    if (t->Blenders[i].Target && strcmp(t->Blenders[i].Target->Name, "Transparent") == 0)
      t->Blenders[i].Factor = 0.5f, found = true;
  // Without a matching blender nothing would have been set, and the comparison after the round
  // trip would prove nothing.
  ASSERT_TRUE(found);
  Y3dMaterial *r = RoundTrip(m);
  ASSERT_EQ(r->Textures_Count, 1);
  const Y3d2DTexture *rt = r->Textures[0];
  int transparent = 0;
  for (int64_t i = 0; i < rt->Blenders_Count; i++)
    if (rt->Blenders[i].Target && strcmp(rt->Blenders[i].Target->Name, "Transparent") == 0) {
      EXPECT_EQ(rt->Blenders[i].Factor, 0.5f);
      transparent++;
    }
  // Guards the loop above, which would pass silently if no such blender had been read back.
  EXPECT_GT(transparent, 0);
  _Y_Delete(&r->Header);
  _Y_Delete(&m->Header);
}

// ---- Meshes and faces ----

// A mesh of six vertices on a grid, edges and polygons made by the caller.
void Vertices(Hrc &h, int n)
{
  // Vertex i sits at column i % 3 and row i / 3, so vertex 4 is at (1, 1, 0). The count must be
  // followed by exactly n records.
  h.F(7).I32(n);
  for (int i = 0; i < n; i++)
    h.Begin(VERTEX).F(1).F32s({(float)(i % 3), (float)(i / 3), 0}).End();
}

// Writes one polygon whose nodes all share the same s and t. The caller writes the polygon count
// first. An index of -1 stands between the outer contour and a hole, and it counts as a node.
void Polygon(Hrc &h, std::initializer_list<int32_t> indices, int16_t material,
             float s = 0, float t = 0)
{
  h.Begin(POLYGON).F(2).I16((int16_t)indices.size());
  for (int32_t i : indices)
    h.Begin(VERTEX_NODE).F(3).I32(i).F(4).F32s({s, t}).End();
  h.F(3).I16(material).End();
}

// Null when the root is null or holds no object, so callers can assert on the result alone.
Y3dMesh *MeshOf(Y3dModel *root) { return Object<Y3dMesh>(root); }

// Fields 33 and 34 are the mapper's scaling and translation: they land in the
// mapper, in that order, and a save of the file writes them back.
TEST_F(HrcTest, TextureMapperScalingAndTranslationTravel)
{
  const std::vector<float> scaling = {2, 3, 4}, translation = {-1, 0.5f, 7};
  // An assertion that fails in here leaves just the lambda, not the test, so the code after a call
  // still runs.
  auto expectMapper = [&](Y3dModel *root, const char *when) {
    SCOPED_TRACE(when);
    Y3dMesh *mesh = Object<Y3dMesh>(root);
    ASSERT_NE(mesh, nullptr);
    ASSERT_GE(mesh->PolyGroups_Count, 1);
    const Y3dMaterial *material = mesh->PolyGroups[0]->Material;
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->Textures_Count, 1);
    const auto *mapper = (const Y3dTextureMapper *)material->Textures[0]->Mapper;
    ASSERT_NE(mapper, nullptr);
    EXPECT_EQ(mapper->Header.Class, &Y3dTextureMapperXY_class.Core);
    EXPECT_EQ(std::vector<float>(mapper->Scaling, mapper->Scaling + 3), scaling);
    EXPECT_EQ(std::vector<float>(mapper->Translation, mapper->Translation + 3), translation);
  };
  for (bool inlineMode : {true, false}) {
    SCOPED_TRACE(inlineMode ? "inline" : "prototype");
    Y3dModel *root = LoadRoot(ObjectFile(
        inlineMode, 4,
        [](Hrc &h) {
          h.Begin(MESH);
          Vertices(h, 3);
          h.F(8).I32(1);
          Polygon(h, {0, 1, 2}, 0);
          h.End();
        },
        [](Hrc &h) {
          // The node's field 7 holds a count, a further 16-bit value and the material record;
          // field 16 of the material nests the texture in the same way. The first End() closes the
          // texture, the second the material.
          h.F(7).I16(1).U16(0).Begin(MATERIAL).F(1).Text("Wood").F(2).U16(3);
          h.F(16).I16(1).U16(0).Begin(TEXTURE).F(1).Text("wood").F(10).U16(1);
          h.F(33).F32s({2, 3, 4}).F(34).F32s({-1, 0.5f, 7}).End();
          h.End();
        }));
    ASSERT_NE(root, nullptr);
    expectMapper(root, "read");
    // Saving the tree and loading the result shows that the writer keeps both the values and their
    // order: a swap on one side alone would exchange them.
    Y3dModel *again = LoadRoot(Save(&root->Node));
    ASSERT_NE(again, nullptr);
    expectMapper(again, "saved and read again");
    FreeTree(&again->Node);
    FreeTree(&root->Node);
  }

  Y3dMaterial *m = Y3dMaterial_New(Y3dPhongShader_class);
  // A texture without a mapper writes a default mapper's unit scaling and
  // zero translation.
  Y3d2DTexture *bare = Y3dMaterial_AddTexture(m);
  ASSERT_NE(bare, nullptr);
  // The pointer is cleared along with the delete, since the writer and the material's own deletion
  // still look at it.
  if (bare->Mapper)
    _Y_Delete(bare->Mapper), bare->Mapper = nullptr;
  Y3dSIPrototype *p = Y3dSI_PrototypeForSave();
  const Bytes b = Written([&](Y3dSIFile *f) { Y3dSI_2DTextureWriteBinary(f, bare, p); });
  Y3d2DTexture *read =
      ReadBack(b, [&](Y3dSIFile *f) { return Y3dSI_2DTextureReadBinary(f, p, nullptr); });
  Y3dSI_PrototypeFree(&p);
  ASSERT_NE(read->Mapper, nullptr); // class 0 in field 10 reads as Free-hand
  const auto *unit = (const Y3dTextureMapper *)read->Mapper;
  EXPECT_EQ(std::vector<float>(unit->Scaling, unit->Scaling + 3), (std::vector<float>{1, 1, 1}));
  EXPECT_EQ(std::vector<float>(unit->Translation, unit->Translation + 3),
            (std::vector<float>{0, 0, 0}));
  _Y_Delete(&read->Header);
  _Y_Delete(&m->Header);
}

// The highest material index decides the number of groups. Indices 0, 2 and 2 give three groups
// holding 1, 0 and 2 polygons, so a group's position still equals its material index.
TEST_F(HrcTest, MeshesMakeAPolyGroupPerMaterialIndex)
{
  for (bool inlineMode : {true, false}) {
    SCOPED_TRACE(inlineMode ? "inline" : "prototype");
    Y3dModel *root = LoadRoot(ObjectFile(inlineMode, 4, [](Hrc &h) {
      // The 45 in field 2 is the smoothing angle, and the 8 in field 6 selects vertex normals made
      // from that angle.
      h.Begin(MESH).F(2).F32(45).F(6).U16(8);
      Vertices(h, 9);
      h.F(8).I32(3);
      Polygon(h, {0, 1, 4, 3}, 0, 0.25f, 0.75f);
      Polygon(h, {1, 2, 5}, 2);
      Polygon(h, {3, 4, 7, 6}, 2);
      h.F(9).I32(2);
      // The ends are given as 7 and 3 and stored with the lower index first, as Start 3 and End 7.
      h.Begin(EDGE).F(4).I32(7).I32(3).End();
      h.Begin(EDGE).F(4).I32(1).I32(40).End(); // past the vertices: dropped
      h.End();
    }));
    Y3dMesh *mesh = MeshOf(root);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 9);
    ASSERT_EQ(mesh->PolyGroups_Count, 3);
    EXPECT_EQ(mesh->PolyGroups[0]->Polygons_Count, 1);
    EXPECT_EQ(mesh->PolyGroups[1]->Polygons_Count, 0);
    EXPECT_EQ(mesh->PolyGroups[2]->Polygons_Count, 2);
    ASSERT_EQ(mesh->NumOfEdges, 1);
    EXPECT_EQ(mesh->Edges[0].Start, 3);
    EXPECT_EQ(mesh->Edges[0].End, 7);
    const Y3dPolyGroup *g = mesh->PolyGroups[0];
    EXPECT_EQ(g->VertexNormalType, Y3DVERTEXNORMALS_FROM_ANGLE);
    EXPECT_TRUE(g->Base.Flags & Y3DPOLYGROUP_USE_VERTEX_NORMALS);
    EXPECT_EQ(g->SmoothingAngle, 45);
    // Byte offset of the texture coordinates inside a vertex node. It must be positive before it
    // is used for the raw copy below.
    const int st = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_ST, 0);
    ASSERT_GT(st, 0);
    float uv[2];
    memcpy(uv, (const char *)g->Polygons[0].VertexNodes + st, sizeof uv);
    EXPECT_EQ(uv[0], 0.25f);
    // The vertical coordinate is flipped on reading: 1 - 0.75 = 0.25.
    EXPECT_EQ(uv[1], 0.25f);
    // Vertices 0, 1, 4 and 3 run counterclockwise in the z = 0 plane, so the normal points along
    // +z.
    EXPECT_NEAR(g->Polygons[0].Normal[2], 1, 1e-6); // recomputed from the vertices

    // Written back: the grouping, the normal mode, the angle and the ST.
    const Bytes saved = Save(&root->Node);
    Y3dModel *again = LoadRoot(saved);
    Y3dMesh *m2 = MeshOf(again);
    ASSERT_NE(m2, nullptr);
    ASSERT_EQ(m2->PolyGroups_Count, 3);
    EXPECT_EQ(m2->PolyGroups[2]->Polygons_Count, 2);
    EXPECT_EQ(m2->PolyGroups[1]->VertexNormalType, Y3DVERTEXNORMALS_FROM_ANGLE);
    EXPECT_EQ(m2->PolyGroups[2]->SmoothingAngle, 45);
    memcpy(uv, (const char *)m2->PolyGroups[0]->Polygons[0].VertexNodes + st, sizeof uv);
    // The writer has to undo the flip. Had it written 0.25 as it stands, the second load would
    // give 1 - 0.25 = 0.75.
    EXPECT_EQ(uv[1], 0.25f);
    EXPECT_EQ(m2->NumOfEdges, 1);
    FreeTree(&again->Node);
    FreeTree(&root->Node);
  }
}

TEST_F(HrcTest, MeshEdgeCases)
{
  // Vertices and edges without polygons: no poly groups.
  Y3dModel *root = LoadRoot(ObjectFile(true, 4, [](Hrc &h) {
    h.Begin(MESH);
    Vertices(h, 3);
    // Field 5 and the edge's field 1 are the 16-bit counterparts of the 32-bit fields 9 and 4 used
    // for edges in the test above.
    h.F(5).I16(1).Begin(EDGE).F(1).I16(2).I16(0).End();
    h.End();
  }));
  EXPECT_EQ(MeshOf(root)->PolyGroups_Count, 0);
  EXPECT_EQ(MeshOf(root)->NumOfEdges, 1);
  FreeTree(&root->Node);

  // A hole: 7 nodes, 6 vertices, 3 exterior; a polygon naming a vertex
  // the mesh lacks is dropped; a negative material index goes to group 0.
  root = LoadRoot(ObjectFile(true, 4, [](Hrc &h) {
    h.Begin(MESH).F(6).U16(2);
    Vertices(h, 6);
    // Field 4 gives the polygon count in 16 bits, where field 8 uses 32.
    h.F(4).I16(2);
    Polygon(h, {0, 1, 2, -1, 3, 4, 5}, -3);
    Polygon(h, {0, 1, 60}, 0);
    h.End();
  }));
  Y3dMesh *mesh = MeshOf(root);
  ASSERT_EQ(mesh->PolyGroups_Count, 1);
  ASSERT_EQ(mesh->PolyGroups[0]->Polygons_Count, 1);
  const Y3dPolygon &p = mesh->PolyGroups[0]->Polygons[0];
  EXPECT_EQ(p.NumOfVertexNodes, 7);
  // The -1 is a node but not a vertex: 7 nodes less the separator leave 6 vertices, and the three
  // before it form the exterior.
  EXPECT_EQ(p.NumOfVertices, 6);
  EXPECT_EQ(p.NumOfExteriorVertices, 3);
  // With 2 in field 6 the group doesn't use vertex normals, unlike the 8 of the test above.
  EXPECT_FALSE(mesh->PolyGroups[0]->Base.Flags & Y3DPOLYGROUP_USE_VERTEX_NORMALS);
  FreeTree(&root->Node);
}

TEST_F(HrcTest, CountsBeyondTheDataFail)
{
  // A vertex count of two billion with three vertices' worth of data: the
  // load fails instead of allocating for the count.
  for (bool inlineMode : {true, false}) {
    Hrc h(inlineMode);
    // Neither the mesh nor the node is closed, so the data simply stops after the third vertex.
    h.Node("N", 4).F(3).Begin(MESH).F(7).I32(2000000000);
    for (int i = 0; i < 3; i++)
      h.Begin(VERTEX).F(1).F32s({1, 2, 3}).End();
    Bytes file = h.File();
    Y3dNode *root = nullptr;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Load(file, &root), YRES_READ_ERROR);
    // Fetching the output also ends the capture, which must happen before the next round starts
    // another.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("length mismatch"), std::string::npos);
    // A failed load leaves the caller's pointer null, so there is nothing to free.
    EXPECT_EQ(root, nullptr);
  }
  // Records a prototype gives no fields hold no data: a huge count of them
  // is refused too.
  Bytes b = {0x53, 0x80, 0xF6, 0x34, 0x40, 0x40, 0, 0};
  b.resize(88, 0);
  b.insert(b.end(), {'P', 'R', 'O', 'T'});
  // Each list is a kind, its number of tokens including the ending 0, then the tokens. Kind 12 has
  // the 0 alone, so a vertex takes no bytes and the count can't be checked against the data left.
  for (uint16_t v : {5, 3, 2, 3, 0, 8, 2, 7, 0, 12, 1, 0, 0})
    PutU16(b, v);
  b.insert(b.end(), {'H', 'R', 'C', 'H'});
  // The values follow the lists: model type 4 for the node's field 2, then, through field 3, the
  // mesh's vertex count.
  PutU16(b, 4);
  PutU32(b, 0x7FFFFFFF);
  Y3dNode *root = nullptr;
  EXPECT_EQ(Load(b, &root), YRES_READ_ERROR);

  // Nor do they add up across lists: 100 polygons of 32767 empty nodes.
  b.resize(92);
  // Cutting b back to 92 bytes kept the header and "PROT", and these lists replace the old ones. A
  // polygon now consists of its node count, and a node of nothing.
  for (uint16_t v : {5, 3, 2, 3, 0, 8, 2, 8, 0, 10, 2, 2, 0, 11, 1, 0, 0})
    PutU16(b, v);
  b.insert(b.end(), {'H', 'R', 'C', 'H'});
  PutU16(b, 4);
  PutU32(b, 100);
  // Each count fits its 16 bits, yet 200 bytes ask for 100 * 32767 = 3276700 nodes, so the limit
  // has to hold for the sum and not for each list alone.
  for (int i = 0; i < 100; i++)
    PutU16(b, 32767);
  EXPECT_EQ(Load(b, &root), YRES_READ_ERROR);
}

TEST_F(HrcTest, CountsThatSizeWhatTheSceneBuildsAreBounded)
{
  // A few bytes that would make the scene build gigabytes later: poly
  // groups for a material index, tessellated points for a spline's steps,
  // a texture mapper's wire grid for its repeats. Each is held to its limit
  // with a diagnostic.
  testing::internal::CaptureStdout();
  Y3dModel *root = LoadRoot(ObjectFile(true, 4, [](Hrc &h) {
    h.Begin(MESH);
    Vertices(h, 3);
    h.F(8).I32(2);
    Polygon(h, {0, 1, 2}, 32767);
    Polygon(h, {0, 1, 2}, 1);
    h.End();
  }));
  const std::string meshSaid = testing::internal::GetCapturedStdout();
  ASSERT_NE(MeshOf(root), nullptr);
  // The polygon with index 32767 is moved to the last permitted group, not dropped, and the one
  // with index 1 stays where it was.
  ASSERT_EQ(MeshOf(root)->PolyGroups_Count, Y3DSI_MAX_POLYGROUPS);
  EXPECT_EQ(MeshOf(root)->PolyGroups[Y3DSI_MAX_POLYGROUPS - 1]->Polygons_Count, 1);
  EXPECT_EQ(MeshOf(root)->PolyGroups[1]->Polygons_Count, 1);
  EXPECT_NE(meshSaid.find("material index 32767 is more than 1023: 1023 is used"), std::string::npos)
      << meshSaid;
  FreeTree(&root->Node);

  // The limit is on CVs times steps, not on either alone: 4 * 32767 = 131068 and 32767 * 8 =
  // 262136 pass unchanged, while 32767 * 32767 has its steps cut to what the limit allows. The CVs
  // are kept in each case.
  struct Case {
    int cvs, steps, expected;
  } cases[] = {{4, 32767, 32767}, {32767, 32767, Y3DSI_MAX_SPLINE_POINTS / 32767}, {32767, 8, 8}};
  for (const Case &c : cases) {
    testing::internal::CaptureStdout();
    Y3dModel *curve = LoadRoot(ObjectFile(true, 6, [&](Hrc &h) {
      // The steps come before the CV count in the record, so their product is known only once the
      // later field has been read.
      h.Begin(SPLINE).F(5).I16((int16_t)c.steps).F(2).I16((int16_t)c.cvs);
      for (int i = 0; i < c.cvs; i++)
        h.F32s({(float)i, 0, 0});
      h.End();
    }));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(Object<Y3dSpline>(curve), nullptr) << c.cvs;
    EXPECT_EQ(Object<Y3dSpline>(curve)->NumOfCVs, c.cvs);
    EXPECT_EQ(Object<Y3dSpline>(curve)->LinearSteps, c.expected) << c.cvs << " " << c.steps;
    FreeTree(&curve->Node);
  }

  testing::internal::CaptureStdout();
  Y3d2DTexture *t = ReadTexture([](Hrc &h) { h.F(10).U16(1).F(3).I16(32767).F(4).I16(3); });
  testing::internal::GetCapturedStdout();
  ASSERT_NE(t->Mapper, nullptr);
  // The repeats along S are held to the limit, while the 3 along T is below it and stays.
  EXPECT_EQ(((Y3dTextureMapper *)t->Mapper)->SCount, Y3DSI_MAX_TEXTURE_REPEATS);
  EXPECT_EQ(((Y3dTextureMapper *)t->Mapper)->TCount, 3);
  _Y_Delete(&t->Header);
}

TEST_F(HrcTest, FacesReadTheirContours)
{
  for (bool inlineMode : {true, false}) {
    Y3dModel *root = LoadRoot(ObjectFile(inlineMode, 2, [](Hrc &h) {
      // Field 1 holds the exterior curve; field 2 holds a count followed by that many hole curves.
      // Field 4 is a token without a value, so the record ends right after it.
      h.Begin(FACE).F(3).U16(1).F(1);
      OldFormSpline(h, 0, true, 4);
      h.F(2).I16(2);
      OldFormSpline(h, 0, true, 3);
      OldFormSpline(h, 0, true, 3);
      h.F(4).End();
    }));
    auto *face = Object<Y3dFace>(root);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->Exterior, nullptr);
    EXPECT_EQ(face->Exterior->NumOfCVs, 4);
    EXPECT_EQ(face->Holes_Count, 2);
    // Saving prints a line about token 3, which the test looks for. The capture has to start
    // before Save, and it also takes in whatever the second load prints.
    testing::internal::CaptureStdout();
    Y3dModel *again = LoadRoot(Save(&root->Node));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("SI_FaceWriteBinary Token: 3"),
              std::string::npos);
    auto *face2 = Object<Y3dFace>(again);
    ASSERT_NE(face2, nullptr);
    EXPECT_EQ(face2->Exterior->NumOfCVs, 4);
    EXPECT_EQ(face2->Holes_Count, 2);
    FreeTree(&again->Node);
    FreeTree(&root->Node);
  }
}

} // namespace records_test
