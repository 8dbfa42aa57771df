// Texture mappers: the built-in classes and the registry, the base record's
// defaults, copies and conversions, the world-to-mapper matrices, and the
// mapping of poly groups and vertex geometries.
#include "MapperTest.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace texture_mapper_test {

using namespace mapper_test;
using mesh_test::TestMesh;
using scene_test::Printed;

// The position in the table is the contract here: names, active flags and MapPoint are all checked
// by index, so inserting a class in the middle shifts every expectation after it.
TEST(Y3dTextureMapper, BuiltInClassesInTableOrder)
{
  const char *names[] = {"Free-hand", "X-Y", "X-Z", "Y-Z", "Perspective", "U-V", "Layout",
                         "Cylindrical", "Spherical", "Angle-map", "Mirror-sphere", "Fish-eye",
                         "Fish-eye reflection", "Cube-map", "Cube-map reflection",
                         "Cube-map refraction"};
  for (int i = 0; i < 16; i++) {
    Y3dTextureMapperClass *c = Y3d_BuiltInTextureMapperClasses[i];
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->Core.Name, names[i]);
    EXPECT_EQ(c->Core.SuperClass, &Y3dTextureMapper_class.Core);
    // Indexes 9 and 10 are Angle-map and Mirror-sphere, which are in the table but not flagged
    // active.
    const bool inactive = i == 9 || i == 10;
    EXPECT_EQ((c->Core.Flags & YCLASS_ACTIVE) != 0, !inactive) << names[i];
    // Classes with a MapPoint can map a single point: Perspective (4), Cylindrical to Fish-eye (7
    // to 11) and Cube-map (13). The others, such as the planar and reflection classes, leave the
    // pointer null.
    const bool maps = i == 4 || (i >= 7 && i <= 11) || i == 13;
    EXPECT_EQ(c->MapPoint != nullptr, maps) << names[i];
  }
  // The null after the sixteen classes ends the table, so it can be walked without a count.
  EXPECT_EQ(Y3d_BuiltInTextureMapperClasses[16], nullptr);
}

TEST(Y3dTextureMapper, NewGivesAFreehandMapperWithTheDefaults)
{
  // A null class asks for the default one, which is Free-hand.
  Y3dTextureMapper *m = NewMapper(nullptr);
  EXPECT_EQ(m->Header.Class, &Y3dTextureMapperFreehand_class.Core);
  EXPECT_EQ(m->FrontBack, 3);
  EXPECT_EQ(m->SCount, 1);
  EXPECT_EQ(m->TCount, 1);
  EXPECT_EQ(m->SScaling, 1.0f);
  EXPECT_EQ(m->TScaling, 1.0f);
  EXPECT_EQ(std::vector<float>(m->Scaling, m->Scaling + 3), (std::vector<float>{1, 1, 1}));
  EXPECT_EQ(std::vector<float>(m->Translation, m->Translation + 3), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(m->TilingS, 1);
  EXPECT_EQ(m->TilingT, 1);
  EXPECT_EQ(m->Rotation.Order, Y3DROTATION_ZYX);
  EXPECT_EQ(m->Value3, 3);
  Y3dMatrix identity;
  Y3dMatrix_LoadIdentity(identity);
  // All six matrices must start as the identity, so that a mapper used before any matrix update
  // leaves points and normals unchanged.
  for (const float *matrix : {m->MapperFrame, m->ObjectToMapper, m->WorldToMapper,
                              m->WorldToMapperNormal, m->MapperToWorld, m->MapperToWorldNormal})
    EXPECT_TRUE(Y3dMatrix_Equal(matrix, identity));
  Release(m);
}

TEST(Y3dTextureMapper, TilingModes)
{
  // Mode 1 goes with a count of 0 or 1, whatever the alternation says. From a count of 3 on in
  // this table the mode is 2, or 3 when alternate repeats are asked for.
  const struct {
    int32_t Count;
    uint8_t Alternate;
    uint8_t Mode;
  } cases[] = {{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {3, 0, 2}, {3, 1, 3}};
  // The record is on the stack and starts with indeterminate contents, so Init has to run before
  // anything reads it. Init also marks it YOBJECT_STATIC, and no Release follows.
  Y3dTextureMapper m;
  Y3dTextureMapper_Init(&m);
  for (const auto &c : cases) {
    m.SCount = m.TCount = c.Count;
    m.AlternateS = m.AlternateT = c.Alternate;
    Y3dTextureMapper_SetTiling(&m);
    EXPECT_EQ(m.TilingS, c.Mode) << c.Count << " " << (int)c.Alternate;
    EXPECT_EQ(m.TilingT, c.Mode);
  }
  Y3dTextureMapper_Init(&m);
  EXPECT_TRUE(m.Header.Flags & YOBJECT_STATIC);
}

TEST(Y3dTextureMapper, CopyAndConvertCarryTheirFields)
{
  // Each field set below gets a value different from its default, so a field that is not carried
  // over shows up as a mismatch.
  Y3dTextureMapper *m = NewMapper(&Y3dTextureMapperXY_class);
  YObject_SetName(&m->Header, strdup("Mapper"), 0);
  m->Rotation = {10, 20, 30, 2};
  m->SScaling = 2;
  m->TOffset = 0.25f;
  m->SCount = 3;
  m->Scaling[2] = 4;
  m->Translation[0] = -2;
  m->AlternateS = 1;
  m->TilingS = 3;
  m->FrontBack = 1;
  m->IBLSamples = 7;
  // Element 12 is the x translation of the matrix.
  m->ObjectToMapper[12] = 5;
  ((Y3dTextureMapperPlanar *)m)->PlanarBoundsMax[0] = 4;
  // The source comes first and the destination second: the 5 has to travel from ObjectToMapper to
  // WorldToMapper, and both are expected to hold it in the copies.
  Y3dMatrix_Copy(m->ObjectToMapper, m->WorldToMapper);

  // The copy goes through the generic object call and keeps the X-Y class; the conversion changes
  // the class to Cylindrical. The loop checks what both must carry over.
  Y3dTextureMapper *copy = (Y3dTextureMapper *)Y_Copy(&m->Header);
  Y3dTextureMapper *converted = Y3dTextureMapper_Convert(m, &Y3dTextureMapperCylindrical_class);
  for (Y3dTextureMapper *d : {copy, converted}) {
    EXPECT_STREQ(d->Header.Name, "Mapper");
    EXPECT_EQ(d->Rotation.Y, 20);
    EXPECT_EQ(d->Rotation.Order, 2);
    EXPECT_EQ(d->SScaling, 2);
    EXPECT_EQ(d->TOffset, 0.25f);
    EXPECT_EQ(d->SCount, 3);
    EXPECT_EQ(d->Scaling[2], 4);
    EXPECT_EQ(d->Translation[0], -2);
    EXPECT_EQ(d->ObjectToMapper[12], 5);
    EXPECT_EQ(d->WorldToMapper[12], 5);
    EXPECT_EQ(d->FrontBack, 3); // always back to both sides
    // The 7 set on the source is not carried: both results start again from 0 samples and with no
    // display mesh.
    EXPECT_EQ(d->IBLSamples, 0);
    EXPECT_EQ(d->DisplayGeometry, nullptr);
  }
  // A copy keeps the alternation and the tiling, a conversion does not.
  EXPECT_EQ(copy->AlternateS, 1);
  EXPECT_EQ(copy->TilingS, 3);
  EXPECT_EQ(((Y3dTextureMapperPlanar *)copy)->PlanarBoundsMax[0], 4);
  // The source had alternation 1 and tiling 3; the converted mapper is back at the defaults 0 and
  // 1, although its SCount of 3 was carried over.
  EXPECT_EQ(converted->AlternateS, 0);
  EXPECT_EQ(converted->TilingS, 1);
  EXPECT_EQ(converted->Header.Class, &Y3dTextureMapperCylindrical_class.Core);
  // With neither a source nor a class, the conversion still returns a mapper, a Free-hand one.
  Y3dTextureMapper *plain = Y3dTextureMapper_Convert(nullptr, nullptr);
  EXPECT_EQ(plain->Header.Class, &Y3dTextureMapperFreehand_class.Core);
  // The count is set to 1 by hand so that each record has one reference for Release to give up.
  for (Y3dTextureMapper *d : {copy, converted, plain}) {
    d->Header.RefCnt = 1;
    Release(d);
  }
  Release(m);
}

TEST(Y3dTextureMapper, RegistryPrefersBuiltInsAndReusesRecords)
{
  // Static, because the lambda below has to convert to a plain function pointer and so cannot
  // capture a local variable.
  static int seen;
  Y3dTextureMapperClass templ = {};
  templ.Core.Name = (char *)"X-Y";
  templ.Core.StructSize = sizeof(Y3dTextureMapper);
  // A class's Update runs after the base one, which cleared the view flags.
  templ.Update = [](Y3dTextureMapper *m, const void *, int64_t, int32_t, Y3dPolyGroup *) {
    seen = m->ViewFlags;
    return 7;
  };
  // Registering under a built-in's name succeeds, but a lookup by that name still finds the
  // built-in.
  Y3dTextureMapperClass *shadow = Y3dTextureMapper_ClassRegister(&templ);
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(Y3dTextureMapper_ClassByName("X-Y"), &Y3dTextureMapperXY_class);
  templ.Core.Name = (char *)"Plug-in";
  Y3dTextureMapperClass *own = Y3dTextureMapper_ClassRegister(&templ);
  EXPECT_EQ(Y3dTextureMapper_ClassByName("Plug-in"), own);
  EXPECT_TRUE(own->Core.Flags & YCLASS_ACTIVE);

  Y3dTextureMapper *m = NewMapper(own);
  // Both values are chosen to make the order visible: seen is 0 only if the base step cleared the
  // 3 first and the class's Update ran afterwards. Left at -1 it would mean that Update never ran,
  // left at 3 that it ran too early.
  m->ViewFlags = 3;
  seen = -1;
  // The class's own result, 7, is what the caller gets back.
  EXPECT_EQ(Y3dTextureMapper_CallUpdate(m, nullptr, 0, 16, nullptr), 7);
  EXPECT_EQ(seen, 0);

  // Deactivating clears the active flag and the Update callback but keeps the record registered at
  // the same address. That matters because m, created from this class, is still alive.
  Y3dTextureMapper_ClassDeactivate(own);
  EXPECT_FALSE(own->Core.Flags & YCLASS_ACTIVE);
  EXPECT_EQ(own->Update, nullptr);
  EXPECT_EQ(Y3dTextureMapper_ClassByName("Plug-in"), own); // still registered
  Y3dTextureMapper_ClassDeactivate(&Y3dTextureMapperXY_class); // built-ins stay
  EXPECT_TRUE(Y3dTextureMapperXY_class.Core.Flags & YCLASS_ACTIVE);
  // Registering the same name again fills the old record instead of adding one, so pointers to the
  // class that were taken earlier stay good.
  EXPECT_EQ(Y3dTextureMapper_ClassRegister(&templ), own); // reactivated in place
  EXPECT_TRUE(own->Core.Flags & YCLASS_ACTIVE);
  // The mapper is released before ClassesFree below empties the registry that its class came from.
  Release(m);

  // ClassesFree must also let go of the shared fallback mapper and reset its pointer, so one is
  // installed here with a single reference for it to drop.
  Y3d_FallbackTextureMapper = Y3dTextureMapper_New(nullptr);
  Y3d_FallbackTextureMapper->Header.RefCnt = 1;
  Y3dTextureMapper_ClassesFree();
  EXPECT_EQ(Y3d_FallbackTextureMapper, nullptr);
  EXPECT_EQ(Y3d_TextureMapperClasses_Count, 0);
  EXPECT_EQ(Y3dTextureMapper_ClassByName("Plug-in"), nullptr);
}

TEST(Y3dTextureMapper, WorldToMapperMatrices)
{
  Y3dTextureMapper *m = NewMapper(nullptr);
  Y3dMatrix_LoadIdentity(m->ObjectToMapper);
  Y3dMatrix_Scale(m->ObjectToMapper, 2, 2, 2);
  Y3dMatrix world;
  Y3dMatrix_LoadTranslation(world, 1, 2, 3);
  // A world point first goes back through the object's translation, then through the scale: x
  // becomes (x - 1) * 2, which gives the offset -2, and z becomes (z - 3) * 2, which gives -6. The
  // way back is x / 2 + 1, hence 0.5 and 1.
  Y3dTextureMappers_UpdateWorldToMapperMatrix(&m, 1, world);
  // A world point at the object's origin lands at the mapper's origin.
  EXPECT_FLOAT_EQ(m->WorldToMapper[12], -2);
  EXPECT_FLOAT_EQ(m->WorldToMapper[14], -6);
  EXPECT_FLOAT_EQ(m->MapperToWorld[12], 1);
  EXPECT_FLOAT_EQ(m->MapperToWorld[0], 0.5f);
  // Each diagonal element of the adjugate is the product of the other two scales, 2 * 2 = 4, not
  // the inverse's 0.5. Normals transformed by it therefore need normalizing where unit length
  // matters.
  EXPECT_FLOAT_EQ(m->WorldToMapperNormal[0], 4); // the adjugate of scale 2
  // Without a world matrix, world space and object space are the same, so WorldToMapper is just
  // ObjectToMapper.
  Y3dTextureMappers_UpdateWorldToMapperMatrix(&m, 1, nullptr);
  EXPECT_TRUE(Y3dMatrix_Equal(m->WorldToMapper, m->ObjectToMapper));
  Release(m);
}

// A quad in the xy plane spanning x 0..2, y 0..1, facing +z, and one facing -z.
struct Quads : TestMesh {
  Y3dPolyGroup *G;
  // The flags choose which attributes the group's vertex nodes are created with, for instance UV;
  // the default of 0 leaves the nodes without texture coordinates.
  explicit Quads(uint32_t nodeFlags = 0)
  {
    Points({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    // Both polygons use the same four points in opposite order, so they share positions and differ
    // only in their facing. Polygon 0 faces +z and polygon 1 faces -z, which is what the front and
    // back tests rely on.
    G = Group({{0, 1, 2, 3}, {3, 2, 1, 0}}, nodeFlags);
    Y3dMeshPolyGroup_RefreshPolygonNormals(&V, G);
  }
};

TEST(Y3dPolyGroup_TextureMapping, DefaultMapperAndReferences)
{
  const struct {
    uint32_t NodeFlags;
    Y3dTextureMapperClass *Expected;
  } cases[] = {{0, &Y3dTextureMapperXY_class},
               {Y3DVERTEXNODE_UV, &Y3dTextureMapperUV_class},
               {Y3DVERTEXNODE_ST0 | Y3DVERTEXNODE_UV, &Y3dTextureMapperFreehand_class}};
  // The default mapper depends on the coordinates the nodes already have: existing ST wins and is
  // kept by Free-hand, UV alone leads to U-V, and with neither the group is projected by X-Y.
  for (const auto &c : cases) {
    Quads q(c.NodeFlags);
    Y3dMaterial *material = MaterialWithTextures(1);
    q.G->Material = material;
    // The group's Material pointer is assigned directly, so its reference is counted by hand; the
    // one from MaterialWithTextures is dropped at the end of the loop.
    material->Header.RefCnt++;
    const int64_t stamp = q.G->MappingStamp;
    // The result is the number of texture references: 1 for one texture, 2 after another is added.
    Printed([&] { EXPECT_EQ(Y3dPolyGroup_TextureMappingUpdate(&q.V, q.G, 1), 1); });
    ASSERT_EQ(q.G->Base.TextureMappers_Count, 1);
    EXPECT_EQ(q.G->Base.TextureMappers[0]->Class, &c.Expected->Core);
    ASSERT_EQ(q.G->TextureMapperRefs_Count, 1);
    EXPECT_EQ(q.G->TextureMapperRefs[0], q.G->Base.TextureMappers[0]);
    // The stamp has to grow when the mapping is redone, so a holder of the old value can tell that
    // it is out of date.
    EXPECT_GT(q.G->MappingStamp, stamp);
    // A second texture adds a reference to the same mapper; one less drops it.
    Y3dMaterial_AddTexture(material);
    Printed([&] { EXPECT_EQ(Y3dPolyGroup_TextureMappingUpdate(&q.V, q.G, 0), 2); });
    EXPECT_EQ(q.G->Base.TextureMappers_Count, 1);
    ASSERT_EQ(q.G->TextureMapperRefs_Count, 2);
    EXPECT_EQ(q.G->TextureMapperRefs[1], q.G->Base.TextureMappers[0]);
    // Three references: one from the group's mapper list and one from each of the two texture
    // references. Dropping a texture brings it down to 2.
    EXPECT_EQ(q.G->Base.TextureMappers[0]->RefCnt, 3);
    Y3dMaterial_RemoveTexture(material, material->Textures[1]);
    Printed([&] { Y3dPolyGroup_TextureMappingUpdate(&q.V, q.G, 0); });
    EXPECT_EQ(q.G->TextureMapperRefs_Count, 1);
    EXPECT_EQ(q.G->Base.TextureMappers[0]->RefCnt, 2);
    scene_test::Release(material);
  }
  // Without a material: nothing but a message.
  Quads q;
  std::string printed = Printed([&] { EXPECT_EQ(Y3dPolyGroup_TextureMappingUpdate(&q.V, q.G, 1), 0); });
  EXPECT_NE(printed.find("No Material"), std::string::npos);
  EXPECT_NE(printed.find("on PolyGroup -"), std::string::npos);
  // Without a material no default mapper is created either.
  EXPECT_EQ(q.G->Base.TextureMappers_Count, 0);
}

TEST(Y3dPolyGroup_TextureMapping, PlanarProjectionNudgesAndFacing)
{
  Quads q;
  Y3dTextureMapper *m = GiveMapper(q.G, &Y3dTextureMapperXY_class);
  // The mapping also measures the mesh: the planar bounds come out as 2 by 1 and serve as the
  // divisors for S and T.
  ASSERT_EQ(Y3dPolyGroup_Map2DTextureByMapper(&q.V, q.G, m), 0);
  auto *p = (Y3dTextureMapperPlanar *)m;
  EXPECT_EQ(p->PlanarBoundsMax[0], 2);
  EXPECT_EQ(p->PlanarBoundsMax[1], 1);
  // S = x / 2 and T = 1 - y; S exactly 1 and T exactly 0 move inside.
  const float expected[4][2] = {{0, 1}, {0.9999f, 1}, {0.9999f, 0.0001f}, {0, 0.0001f}};
  // Node 2 at (2, 1) gives S = 2 / 2 = 1 and T = 1 - 1 = 0, so both are nudged, to 0.9999 and
  // 0.0001. S = 0 and T = 1 stay as they are.
  for (int n = 0; n < 4; n++) {
    EXPECT_FLOAT_EQ(NodeST(q.G, 0, n).ST[0], expected[n][0]) << n;
    EXPECT_FLOAT_EQ(NodeST(q.G, 0, n).ST[1], expected[n][1]) << n;
  }
  // Front only: the polygon facing away from the mapper's Z axis is left out.
  m->FrontBack = 1;
  ASSERT_EQ(Y3dPolyGroup_Map2DTextureByMapper(&q.V, q.G, m), 0);
  EXPECT_FLOAT_EQ(NodeST(q.G, 0, 1).ST[0], 0.9999f);
  // A polygon left out is marked with -1 in both coordinates; its values from the previous mapping
  // must not survive.
  EXPECT_EQ(NodeST(q.G, 1, 0).ST[0], -1);
  EXPECT_EQ(NodeST(q.G, 1, 0).ST[1], -1);
  // The counts multiply the coordinates.
  m->FrontBack = 3;
  m->SCount = 2;
  Y3dPolyGroup_Map2DTextureByMapper(&q.V, q.G, m);
  // The nudge comes before the count: 0.9999 * 2 = 1.9998. Nudging after the multiplication would
  // give 1.9999.
  EXPECT_FLOAT_EQ(NodeST(q.G, 0, 1).ST[0], 1.9998f);
  // A mapper index beyond the group's list.
  EXPECT_EQ(_Planar_Map2DTexture(q.V.Vertices, 4, 16, nullptr, q.G, m, 1), YRES_OVERFLOW);
}

TEST(Y3dPolyGroup_TextureMapping, PerspectiveFrontIsTheOppositeOfPlanar)
{
  Quads q;
  Y3dTextureMapper *m = GiveMapper(q.G, &Y3dTextureMapperPerspective_class);
  // With the same setting, the planar mappers keep polygon 0 and leave out polygon 1; here it is
  // the other way round.
  m->FrontBack = 1;
  Printed([&] { ASSERT_EQ(Y3dPolyGroup_Map2DTextureByMapper(&q.V, q.G, m), 0); });
  // The polygon facing along the mapper's Z axis is left out.
  EXPECT_EQ(NodeST(q.G, 0, 0).ST[0], -1);
  // A polygon left out gets a zero tangent along with its -1 coordinates, while a covered one has
  // its tangent along x.
  EXPECT_EQ(NodeST(q.G, 0, 0).TexTangent[0], 0);
  EXPECT_NE(NodeST(q.G, 1, 0).ST[0], -1);
  EXPECT_EQ(NodeST(q.G, 1, 0).TexTangent[0], 1);
}

TEST(Y3dPolyGroup_TextureMapping, UVCoordinates)
{
  Quads q(Y3DVERTEXNODE_UV);
  // The place of UV inside a vertex node depends on the group's attributes, so it is looked up
  // rather than assumed.
  const int uv = Y3dPolyGroup_VertexAttributeOffset(&q.G->Base, Y3dVtxAttribute_UV, 0);
  // U runs 0, 0.25, 0.5, 0.75 over the nodes while V stays at 0.5. Only polygon 0 is filled, and
  // only its nodes are checked.
  for (int n = 0; n < 4; n++) {
    const float value[2] = {0.25f * (float)n, 0.5f};
    memcpy((char *)q.G->Polygons[0].VertexNodes + n * q.G->Base.VertexNodeSize + uv, value, 8);
  }
  Y3dTextureMapper *m = GiveMapper(q.G, &Y3dTextureMapperUV_class);
  const struct {
    int32_t SCount;
    float SScaling, SOffset;
    uint8_t Swap;
    float S, T; // at node 2: U = 0.5, V = 0.5
  } cases[] = {
    {1, 1, 0, 0, 0.5f, 0.5f},
    {2, 0.5f, 0.1f, 0, 2.1f, 0.5f},
    {1, 0, 0.1f, 0, 0.1f, 0.5f}, // 1/0 taken as 0
    {1, 1, 0, 1, 0.5f, 0.5f},
  };
  // S is U * SCount / SScaling + SOffset. The second case gives 0.5 * 2 / 0.5 + 0.1 = 2.1, so the
  // offset is not multiplied by the count.
  for (const auto &c : cases) {
    m->SCount = c.SCount;
    m->SScaling = c.SScaling;
    m->SOffset = c.SOffset;
    ((Y3dTextureMapperUV *)m)->SwapUV = c.Swap;
    ASSERT_EQ(Y3dPolyGroup_Map2DTextureByMapper(&q.V, q.G, m), 0);
    EXPECT_FLOAT_EQ(NodeST(q.G, 0, 2).ST[0], c.S);
    EXPECT_FLOAT_EQ(NodeST(q.G, 0, 2).ST[1], c.T);
  }
  // At node 2 U equals V, so a swap cannot be seen there. Node 1 has U = 0.25 and V = 0.5, which
  // tells the two apart.
  m->SScaling = 1;
  ((Y3dTextureMapperUV *)m)->SwapUV = 1;
  Y3dPolyGroup_Map2DTextureByMapper(&q.V, q.G, m);
  EXPECT_FLOAT_EQ(NodeST(q.G, 0, 1).ST[0], 0.5f); // V
  EXPECT_FLOAT_EQ(NodeST(q.G, 0, 1).ST[1], 0.25f); // U
  // Without a UV attribute.
  Quads plain;
  Y3dTextureMapper *other = GiveMapper(plain.G, &Y3dTextureMapperUV_class);
  EXPECT_EQ(Y3dPolyGroup_Map2DTextureByMapper(&plain.V, plain.G, other), YRES_NO_DATA);
}

TEST(Y3dPolyGroup_TextureMapping, KeptCoordinatesAreClearedOrSanitised)
{
  Quads q;
  Y3dTextureMapper *m = GiveMapper(q.G, &Y3dTextureMapperFreehand_class);
  // The first mapping finds no ST in the nodes and adds one filled with zeros. The second finds ST
  // already there, keeps it and only repairs bad values.
  ASSERT_EQ(Y3dPolyGroup_Map2DTextureByMapper(&q.V, q.G, m), 0);
  EXPECT_EQ(NodeST(q.G, 0, 1).ST[0], 0);
  // Large values are limited to 10000000 on either side, NaN becomes 0, and an ordinary value such
  // as 0.5 passes unchanged.
  const float values[4] = {1e9f, NAN, -1e9f, 0.5f}, kept[4] = {10000000.0f, 0, -10000000.0f, 0.5f};
  for (int n = 0; n < 4; n++)
    NodeST(q.G, 0, n).ST[0] = values[n];
  // Infinity is treated like NaN and becomes 0; it is not limited to 10000000.
  NodeST(q.G, 0, 0).ST[1] = INFINITY;
  ASSERT_EQ(Y3dPolyGroup_Map2DTextureByMapper(&q.V, q.G, m), 0);
  for (int n = 0; n < 4; n++)
    EXPECT_EQ(NodeST(q.G, 0, n).ST[0], kept[n]) << n;
  EXPECT_EQ(NodeST(q.G, 0, 0).ST[1], 0);
}

TEST(Y3dPolyGroup_TextureMapping, MissingDataAndVertexGeometryCodes)
{
  Quads q;
  // This mapper is never added to the group's list. Mapping a group needs a mapper that the group
  // or its mesh holds, so the call must fail with a message.
  Y3dTextureMapper *loose = NewMapper(&Y3dTextureMapperXY_class);
  std::string printed;
  printed = Printed([&] { EXPECT_EQ(Y3dPolyGroup_Map2DTextureByMapper(&q.V, q.G, loose), YRES_NO_DATA); });
  EXPECT_NE(printed.find("PTextureMapper not found"), std::string::npos);
  EXPECT_EQ(Y3dPolyGroup_Map2DTextureByMapper(nullptr, q.G, loose), YRES_NO_DATA);
  Release(loose);

  const struct {
    Y3dTextureMapperClass *Class;
    int Result;
  } cases[] = {{&Y3dTextureMapperUV_class, -127},
               {&Y3dTextureMapperCylindrical_class, -42},
               {&Y3dTextureMapperFreehand_class, 0},
               {&Y3dTextureMapperXZ_class, 0}};
  // Planar and Free-hand mappers can work on the mesh's own vertices, while U-V and Cylindrical
  // are turned down here, each with its own code.
  for (const auto &c : cases) {
    Quads mesh;
    Y3dTextureMapper *m = Y3dTextureMapper_New(c.Class);
    // There is no Release in this loop: the mesh's list holds the mapper's reference.
    _YLst_ObjectAdd(&mesh.V.TextureMappers, &mesh.V.TextureMappers_Count, &m->Header);
    Printed([&] { EXPECT_EQ(Y3dVertexGeometry_Map2DTextureByMapper(&mesh.V, m), c.Result) << c.Class->Core.Name; });
  }
  // Free-hand on a vertex geometry adds a cleared ST, then sanitises it;
  // a group's mapper that is the mesh's is handed over.
  Quads mesh;
  Y3dTextureMapper *m = Y3dTextureMapper_New(nullptr);
  _YLst_ObjectAdd(&mesh.V.TextureMappers, &mesh.V.TextureMappers_Count, &m->Header);
  // The mapper is in the mesh's list, not the group's, so this group call ends up writing ST into
  // the mesh's vertices instead of the group's nodes.
  ASSERT_EQ(Y3dPolyGroup_Map2DTextureByMapper(&mesh.V, mesh.G, m), 0);
  // The count is asserted first because the next lines index the third attribute, the ST just
  // added.
  ASSERT_EQ(mesh.V.NumOfVertexAttributes, 3);
  ASSERT_EQ(mesh.V.VertexAttributes[2].Semantic, (const void *)Y3dVtxAttribute_ST);
  // The address is taken after ST was added, since adding an attribute changes the vertex layout.
  // The later mapping finds ST present, and the test relies on the vertices staying in place.
  char *st = (char *)mesh.V.Vertices + mesh.V.VertexAttributes[2].Offset;
  float s;
  memcpy(&s, st, sizeof s);
  EXPECT_EQ(s, 0);
  s = NAN;
  memcpy(st, &s, sizeof s);
  Printed([&] { EXPECT_EQ(Y3dVertexGeometry_Map2DTextureByMapper(&mesh.V, m), 0); });
  memcpy(&s, st, sizeof s);
  EXPECT_EQ(s, 0);
}

TEST(Y3dPolyGroup_TextureMapping, TangentFollowsTheFormula)
{
  // S = x and T = y on a right triangle: T1 = T0 makes b = 1/-inf = -0.
  Quads q;
  Y3dPolygon &p = q.G->Polygons[0];
  // Lowering the counts turns the quad into a triangle of its first three corners. They are set
  // back to 4 at the end, before the mesh is destroyed.
  p.NumOfVertices = p.NumOfVertexNodes = p.NumOfExteriorVertices = 3;
  // ST is added before its offset and the node size are read, because adding it changes both the
  // layout and the stride.
  Y3dPolyGroup_VertexAttributeAdd(q.G, nullptr, Y3dVtxAttribute_ST, 0, nullptr);
  const int st = Y3dPolyGroup_VertexAttributeOffset(&q.G->Base, Y3dVtxAttribute_ST, 0);
  // The coordinates are half the positions: the corner at (2, 0) gets (1, 0) and the one at (2, 1)
  // gets (1, 0.5).
  const float coords[3][2] = {{0, 0}, {1, 0}, {1, 0.5f}};
  for (int n = 0; n < 3; n++)
    memcpy(NodeST(q.G, 0, n).ST, coords[n], 8);
  _PolygonComputeTextureSpaceTangent(&p, q.V.Vertices, 4, 16, st, q.G->Base.VertexNodeSize);
  for (int n = 0; n < 3; n++) {
    const float *t = NodeST(q.G, 0, n).TexTangent;
    EXPECT_TRUE(std::isfinite(t[0]) && std::isfinite(t[1]) && std::isfinite(t[2]));
    EXPECT_FLOAT_EQ(t[0] * t[0] + t[1] * t[1] + t[2] * t[2], 1);
    // With unit length and x at -1, the tangent has no y or z part. The sign belongs to the
    // formula, so a change that flips it has to fail here.
    EXPECT_FLOAT_EQ(t[0], -1);
  }
  // All corners at one coordinate: NaN throughout, a zero tangent.
  for (int n = 0; n < 3; n++)
    NodeST(q.G, 0, n).ST[0] = NodeST(q.G, 0, n).ST[1] = 0;
  _PolygonComputeTextureSpaceTangent(&p, q.V.Vertices, 4, 16, st, q.G->Base.VertexNodeSize);
  EXPECT_EQ(NodeST(q.G, 0, 0).TexTangent[0], 0);
  // Two vertices span no plane and give no tangent, so the function only reports the count.
  p.NumOfVertices = 2;
  std::string printed = Printed([&] {
    _PolygonComputeTextureSpaceTangent(&p, q.V.Vertices, 4, 16, st, q.G->Base.VertexNodeSize);
  });
  EXPECT_NE(printed.find("Polygon VertexNode count = 2!"), std::string::npos);
  p.NumOfVertices = p.NumOfVertexNodes = p.NumOfExteriorVertices = 4;
}

TEST(Y3dPolyGroup_TextureMapping, GroupTangentsMatchThePolygonsOneByOne)
{
  // A group's mapping computes its polygons' tangents together: each must
  // come out as that polygon's alone would, whatever its neighbours are.
  // Triangles in a count that leaves a part batch, degenerate ones (a
  // repeated corner, three in a row) and quads between them.
  TestMesh mesh;
  // A grid of five points by four, where point (i, j) has index j * 5 + i. Odd rows are shifted by
  // 0.3 and z varies between 0 and 0.3, so the polygons differ in shape and tilt.
  std::vector<std::array<float, 3>> points;
  for (int j = 0; j < 4; j++)
    for (int i = 0; i < 5; i++)
      points.push_back(
          {(float)i + 0.3f * (float)(j % 2), (float)j, 0.1f * (float)((i * 3 + j) % 4)});
  mesh.Points(points);
  // Ten triangles and three quads. Points 0, 1 and 2 have z of 0, 0.3 and 0.2, so they form a line
  // only when seen along z, as the X-Y mapper sees them: T is the same at all three.
  Y3dPolyGroup *g = mesh.Group({{0, 1, 6},
                                {0, 6, 5},
                                {1, 2, 3, 8},
                                {2, 2, 7},
                                {5, 6, 11},
                                {0, 1, 2},
                                {6, 7, 12, 11},
                                {7, 8, 13},
                                {8, 9, 14},
                                {10, 11, 16},
                                {11, 12, 17, 16},
                                {12, 13, 18},
                                {13, 14, 19}});
  Y3dMeshPolyGroup_RefreshPolygonNormals(&mesh.V, g);
  Y3dTextureMapper *m = GiveMapper(g, &Y3dTextureMapperXY_class);
  ASSERT_EQ(Y3dPolyGroup_Map2DTextureByMapper(&mesh.V, g, m), 0);
  const int st = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_ST, 0);
  ASSERT_GE(st, 0);
  std::vector<float> together;
  for (int64_t p = 0; p < g->Polygons_Count; p++)
    for (int64_t n = 0; n < g->Polygons[p].NumOfVertexNodes; n++) {
      const float *t = NodeST(g, p, n).TexTangent;
      together.insert(together.end(), t, t + 3);
      // The tangents are overwritten once they are saved, so the second pass cannot match merely
      // by leaving the old values in place.
      memset(NodeST(g, p, n).TexTangent, 0x7F, 3 * sizeof(float));
    }
  std::vector<float> alone;
  for (int64_t p = 0; p < g->Polygons_Count; p++) {
    _PolygonComputeTextureSpaceTangent(&g->Polygons[p], mesh.V.Vertices, mesh.V.NumOfVertices,
                                       mesh.V.VertexSize, st, g->Base.VertexNodeSize);
    for (int64_t n = 0; n < g->Polygons[p].NumOfVertexNodes; n++) {
      const float *t = NodeST(g, p, n).TexTangent;
      alone.insert(alone.end(), t, t + 3);
    }
  }
  ASSERT_EQ(together.size(), alone.size());
  // The bytes are compared, not the values within a tolerance, so even a 0 against a -0 counts as
  // a difference.
  EXPECT_EQ(memcmp(together.data(), alone.data(), alone.size() * sizeof(float)), 0);
  // The set really holds tangents of both kinds: unit ones and zero ones.
  const float *first = together.data();
  EXPECT_FLOAT_EQ(first[0] * first[0] + first[1] * first[1] + first[2] * first[2], 1);
  EXPECT_TRUE(std::count(together.begin(), together.end(), 0.0f) >= 3);
}

TEST(Y3dPolyGroup_TextureMapping, CopiesRebuildReferencesOnTheCopies)
{
  Quads q;
  // Two textures, to go with the two references added below.
  Y3dMaterial *material = MaterialWithTextures(2);
  q.G->Material = material;
  material->Header.RefCnt++;
  Y3dTextureMapper *planar = GiveMapper(q.G, &Y3dTextureMapperXY_class);
  Y3dTextureMapper *cube = GiveMapper(q.G, &Y3dTextureMapperCubeMap_class);
  planar->SScaling = 3;
  // The references are listed in the opposite order to the mappers, so a copy that simply paired
  // them by position would be caught.
  for (Y3dTextureMapper *r : {cube, planar})
    _YLst_ObjectAdd(&q.G->TextureMapperRefs, &q.G->TextureMapperRefs_Count, &r->Header);

  // Copying to Free-hand changes the X-Y mapper's class but keeps its fields, such as the scaling
  // of 3; the Cube-map mapper keeps its class in both variants.
  for (bool freehand : {false, true}) {
    Y3dPolyGroup *d = poly_test::NewGroup();
    (freehand ? Y3dPolyGroup_TextureMappersCopyToFreehand : Y3dPolyGroup_TextureMappersCopy)(q.G, d);
    ASSERT_EQ(d->Base.TextureMappers_Count, 2);
    Y3dTextureMapper *first = (Y3dTextureMapper *)d->Base.TextureMappers[0];
    EXPECT_EQ(first->Header.Class, freehand ? &Y3dTextureMapperFreehand_class.Core
                                            : &Y3dTextureMapperXY_class.Core);
    EXPECT_EQ(first->SScaling, 3);
    EXPECT_EQ(d->Base.TextureMappers[1]->Class, &Y3dTextureMapperCubeMap_class.Core);
    ASSERT_EQ(d->TextureMapperRefs_Count, 2);
    // The references must lead to the copy's own mappers, in the source's order: first the cube
    // map at index 1, then the planar or Free-hand one at index 0.
    EXPECT_EQ(d->TextureMapperRefs[0], d->Base.TextureMappers[1]);
    EXPECT_EQ(d->TextureMapperRefs[1], d->Base.TextureMappers[0]);
    // One reference from the copy's mapper list and one from its texture reference.
    EXPECT_EQ(first->Header.RefCnt, 2);
    scene_test::Release(d);
  }
  // A reference to nothing the source holds stays empty, with a message.
  Y3dTextureMapper *stray = NewMapper(nullptr);
  YLst_ObjectsFree(&q.G->TextureMapperRefs, &q.G->TextureMapperRefs_Count);
  _YLst_ObjectAdd(&q.G->TextureMapperRefs, &q.G->TextureMapperRefs_Count, &stray->Header);
  Y3dPolyGroup *d = poly_test::NewGroup();
  std::string printed = Printed([&] { _Y3dPolyGroup_TextureMapperRefsCopy(q.G, d); });
  EXPECT_NE(printed.find("IMPLEMENT ME"), std::string::npos);
  EXPECT_NE(printed.find("LSrcVertexGeometry"), std::string::npos);
  // The source lists a single reference at this point while its material has two textures, and the
  // copy still gets two entries.
  ASSERT_EQ(d->TextureMapperRefs_Count, 2);
  EXPECT_EQ(d->TextureMapperRefs[0], nullptr);
  scene_test::Release(d);
  // This drops the test's own reference; the group's reference list still holds another until the
  // mesh goes.
  Release(stray);
  scene_test::Release(material);
}

} // namespace texture_mapper_test
