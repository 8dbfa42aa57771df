// Vertex geometry: the default layout, adding and deleting attributes with the
// re-layout of every vertex, copies between layouts and vertex arrays.
#include "PolyTest.h"

namespace vertex_geometry_test {

// A vertex geometry of its own, outside any geometry class.
struct Geometry {
  // Zeroed before Init runs on it. The struct owns the geometry's contents and frees them in its
  // destructor, so it is handed around by pointer and not copied.
  Y3dVertexGeometry G = {};
  Geometry() { Y3dVertexGeometry_Init(&G); }
  ~Geometry() { Y3dVertexGeometry_FreeContents(&G); }
  // Computed anew from the current array and record size. Adding or deleting attributes or
  // vertices can change both, so a pointer from an earlier call must not be kept across such a
  // change.
  char *Vertex(int64_t i) { return (char *)G.Vertices + i * G.VertexSize; }
  float X(int64_t i)
  {
    // Copied bytewise because records of 14 or 26 bytes do not keep every float on a four-byte
    // boundary.
    float x;
    memcpy(&x, Vertex(i), sizeof x);
    return x;
  }
};

TEST(Y3dVertexGeometry, DefaultLayoutAndTheSpareBytes)
{
  Geometry g;
  // Twelve bytes of position and two of flags make 14; the fresh layout has two spare bytes after
  // them.
  EXPECT_EQ(g.G.VertexSize, 16);
  ASSERT_EQ(g.G.NumOfVertexAttributes, 2);
  EXPECT_EQ(g.G.VertexAttributes[1].Semantic, Y3dVtxAttribute_Flags);
  EXPECT_EQ(g.G.VertexAttributes[1].Offset, 12);
  EXPECT_EQ(g.G.VectorDrawScale, 1.0f);
  EXPECT_EQ(g.G.OverlayOpacity, 0.5f);
  ASSERT_NE(g.G.GPUData, nullptr);

  char *first = (char *)Y3dVertexGeometry_VerticesAdd(&g.G, 2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(g.G.NumOfVertices, 2);
  uint16_t flags;
  memcpy(&flags, first + 12, 2);
  EXPECT_EQ(flags, 8);
  for (int i = 0; i < 2; i++) {
    float p[3] = {1.0f + i, 2, 3};
    memcpy(g.Vertex(i), p, 12);
    // Marks the spare bytes 14 and 15, which belong to no attribute, so they can be followed
    // through the re-layout.
    memcpy(g.Vertex(i) + 14, "\xAA\xBB", 2);
  }

  // The first attribute after the flags carries the two spare bytes along.
  YResource *normal = nullptr;
  ASSERT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&g.G, Y3dVtxAttribute_Normal, "N",
                                                 YRESTYPE_FLOAT32_3, 1, &normal),
            0);
  // The normal starts right behind the flags, so the size is 14 + 12 = 26 and not 28. The old
  // bytes 14 and 15 end up at 24 and 25, inside the last float of the normal.
  EXPECT_EQ(g.G.VertexSize, 26);
  EXPECT_EQ(normal->Offset, 14);
  EXPECT_EQ(memcmp(g.Vertex(1) + 24, "\xAA\xBB", 2), 0);
  EXPECT_EQ(g.X(1), 2.0f);
  // A new attribute can therefore hold leftover bytes; clearing it sets them to zero.
  ASSERT_EQ(Y3dVertexGeometry_VertexAttributeClear(&g.G, normal), 0);
  EXPECT_EQ(g.Vertex(1)[24], 0);

  // A second colour goes after the first, before the later UV.
  YResource *uv = nullptr;
  Y3dVertexGeometry_VertexAttributeAdd(&g.G, Y3dVtxAttribute_Color, nullptr, YRESTYPE_FLOAT32_4, 1, nullptr);
  Y3dVertexGeometry_VertexAttributeAdd(&g.G, Y3dVtxAttribute_UV, nullptr, YRESTYPE_FLOAT32_2, 1, &uv);
  float uvValue[2] = {0.25f, 0.75f};
  // UV sits at offset 42 here (26 + 16). The value is written before the next insertion so that
  // its move can be checked.
  memcpy(g.Vertex(0) + uv->Offset, uvValue, 8);
  Y3dVertexGeometry_VertexAttributeAdd(&g.G, Y3dVtxAttribute_Color, nullptr, YRESTYPE_UINT8, 4, nullptr);
  ASSERT_EQ(g.G.NumOfVertexAttributes, 6);
  // The new colour takes index 4 and the four bytes at 42, pushing UV to index 5 and offset 46.
  // The size becomes 50 + 4 = 54.
  EXPECT_EQ(g.G.VertexAttributes[4].Semantic, Y3dVtxAttribute_Color);
  EXPECT_EQ(g.G.VertexAttributes[5].Offset, 46);
  EXPECT_EQ(g.G.VertexSize, 54);
  EXPECT_EQ(memcmp(g.Vertex(0) + 46, uvValue, 8), 0);

  // Deleting everything added leaves the exact 14 bytes.
  EXPECT_EQ(Y3dMesh_VertexAttributeDel(&g.G, Y3dVtxAttribute_Color, 1), 0);
  EXPECT_EQ(Y3dMesh_VertexAttributeDel(&g.G, Y3dVtxAttribute_Color, 1), YRES_NOT_FOUND);
  EXPECT_EQ(memcmp(g.Vertex(0) + 42, uvValue, 8), 0);
  // Later attributes move down after each deletion, so index 2 is always the next one to go.
  // Position and flags, at 0 and 1, remain.
  while (g.G.NumOfVertexAttributes > 2)
    ASSERT_EQ(Y3dVertexGeometry_VertexAttributeDelByIndex(&g.G, 2), 0);
  // The two spare bytes of the fresh layout do not come back.
  EXPECT_EQ(g.G.VertexSize, 14);
  EXPECT_EQ(g.X(1), 2.0f);
  EXPECT_EQ(Y3dVertexGeometry_VertexAttributeDelByIndex(&g.G, 2), YRES_NOT_FOUND);
}

TEST(Y3dVertexGeometry, AttributeRules)
{
  Geometry g;
  YResource *st = nullptr;
  // ST is always one STRUCT element of 24 bytes.
  ASSERT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&g.G, Y3dVtxAttribute_ST, nullptr, 0, 0, &st), 0);
  EXPECT_EQ(st->Type, (uint32_t)YRESTYPE_STRUCT);
  EXPECT_EQ(g.G.VertexSize, 38);
  // Semantics are matched by address: a copy of the text is another semantic.
  static const char normalText[] = "Normal";
  // Both additions succeed as separate attributes, at index 3 and 4. The second text is static
  // because the geometry stores its address, not a copy.
  Y3dVertexGeometry_VertexAttributeAdd(&g.G, Y3dVtxAttribute_Normal, nullptr, YRESTYPE_FLOAT32_3, 1, nullptr);
  Y3dVertexGeometry_VertexAttributeAdd(&g.G, normalText, nullptr, YRESTYPE_FLOAT32_3, 1, nullptr);
  EXPECT_EQ(g.G.VertexAttributes[4].Semantic, normalText);

  // Clearing depends on the element type, and a string pointer is not a type it accepts for a
  // vertex attribute.
  YResource unknown = {};
  unknown.Type = YRESTYPE_STRINGPTR;
  EXPECT_EQ(Y3dVertexGeometry_VertexAttributeClear(&g.G, &unknown), YRES_NOT_RECOGNIZED);
  EXPECT_EQ(Y3dVertexAttribute_VisualizationType(&Y3dVtxAttrTangent), 2);
  EXPECT_EQ(Y3dVertexAttribute_VisualizationType(&Y3dVtxAttrColorRGBAu8), 1);
}

TEST(Y3dVertexGeometry, MemoryShortageLeavesTheGeometryUnchanged)
{
  Geometry g;
  ASSERT_NE(Y3dVertexGeometry_VerticesAdd(&g.G, 1), nullptr);
  // A vertex count no allocation can serve.
  const int64_t real = g.G.NumOfVertices;
  // Only the count is changed; the array still holds one vertex. The byte size needed does not fit
  // in 64 bits, so the call has to fail before it touches any vertex.
  g.G.NumOfVertices = INT64_MAX / 4;
  EXPECT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&g.G, Y3dVtxAttribute_Normal, "N",
                                                 YRESTYPE_FLOAT32_3, 1, nullptr),
            YRES_NO_MEMORY);
  EXPECT_EQ(g.G.NumOfVertexAttributes, 2);
  EXPECT_EQ(g.G.VertexSize, 16);
  // The true count must be back before the next addition, which walks over all vertices.
  g.G.NumOfVertices = real;
  ASSERT_EQ(Y3dVertexGeometry_VertexAttributeAdd(&g.G, Y3dVtxAttribute_Normal, "N",
                                                 YRESTYPE_FLOAT32_3, 1, nullptr),
            0);
  // Deleting needs a new block too, even though the records shrink from 26 to 14 bytes, so it can
  // fail in the same way.
  g.G.NumOfVertices = INT64_MAX / 4;
  EXPECT_EQ(Y3dVertexGeometry_VertexAttributeDelByIndex(&g.G, 2), YRES_NO_MEMORY);
  EXPECT_EQ(g.G.NumOfVertexAttributes, 3);
  EXPECT_EQ(g.G.VertexSize, 26);
  g.G.NumOfVertices = real;
}

TEST(Y3dVertices, CopyBetweenLayouts)
{
  Geometry a, b;
  // The same layouts: whole records, the first added attribute's bytes 14
  // and 15 included.
  for (Geometry *g : {&a, &b}) {
    Y3dVertexGeometry_VertexAttributeAdd(&g->G, Y3dVtxAttribute_Normal, nullptr, YRESTYPE_FLOAT32_3, 1, nullptr);
    Y3dVertexGeometry_VerticesAdd(&g->G, 2);
  }
  // The bytes run from 1 to 52, all different and none zero, so a shifted or skipped byte shows
  // up.
  for (int i = 0; i < 2 * 26; i++)
    ((uint8_t *)a.G.Vertices)[i] = (uint8_t)(i + 1);
  // The lists refer to the geometries' attributes as they are now, so they are built after the
  // last attribute is added.
  YResourceList la = {a.G.VertexAttributes, a.G.NumOfVertexAttributes};
  YResourceList lb = {b.G.VertexAttributes, b.G.NumOfVertexAttributes};
  Y3dVertices_Copy(a.G.Vertices, 26, &la, b.G.Vertices, 26, &lb, 2);
  EXPECT_EQ(memcmp(a.G.Vertices, b.G.Vertices, 52), 0);

  // Other layouts: by semantic, zeros where the source has nothing.
  Geometry c;
  Y3dVertexGeometry_VertexAttributeAdd(&c.G, Y3dVtxAttribute_Color, nullptr, YRESTYPE_FLOAT32_4, 1, nullptr);
  Y3dVertexGeometry_VertexAttributeAdd(&c.G, Y3dVtxAttribute_Normal, nullptr, YRESTYPE_FLOAT32_3, 1, nullptr);
  Y3dVertexGeometry_VerticesAdd(&c.G, 2);
  // Filled with a nonzero value so that zeros found later must have been written by the copy.
  memset(c.G.Vertices, 0x77, 2 * (size_t)c.G.VertexSize);
  YResourceList lc = {c.G.VertexAttributes, c.G.NumOfVertexAttributes};
  Y3dVertices_Copy(a.G.Vertices, 26, &la, c.G.Vertices, c.G.VertexSize, &lc, 2);
  ASSERT_EQ(c.G.VertexSize, 42);
  // In c the colour comes first, at 14 to 29, so the normal lies at 30 while in a it lies at 14.
  // The source has no colour, which is why bytes 14 to 29 must be zero.
  const int64_t normal = c.G.VertexAttributes[3].Offset;
  ASSERT_EQ(c.G.VertexAttributes[3].Semantic, Y3dVtxAttribute_Normal);
  EXPECT_EQ(memcmp(c.Vertex(1), a.Vertex(1), 14), 0);
  EXPECT_EQ(memcmp(c.Vertex(1) + normal, a.Vertex(1) + 14, 12), 0);
  for (int64_t i = 14; i < normal; i++)
    EXPECT_EQ(c.Vertex(1)[i], 0) << i;

  // From the fresh 16-byte layout to the longer one.
  Geometry d;
  // No attribute was added, so the record still has its 16 bytes including the spare ones.
  Y3dVertexGeometry_VerticesAdd(&d.G, 1);
  memset(d.G.Vertices, 0x11, 16);
  YResourceList ld = {d.G.VertexAttributes, d.G.NumOfVertexAttributes};
  Y3dVertices_Copy(d.G.Vertices, 16, &ld, a.G.Vertices, 26, &la, 1);
  // Byte 13 is the last of the flags and is copied. Byte 14 starts the normal, which the source
  // lacks, so it is zero and the spare 0x11 is not carried over.
  EXPECT_EQ(a.Vertex(0)[13], 0x11);
  EXPECT_EQ(a.Vertex(0)[14], 0);
}

TEST(Y3dVertices, NewAndAdd)
{
  char *v = (char *)Y3dVertices_New(24, 3, 1);
  ASSERT_NE(v, nullptr);
  for (int i = 0; i < 3; i++) {
    // New vertices start with the flags value 8 at offset 12 and zeros in the bytes after the
    // flags.
    EXPECT_EQ(v[i * 24 + 12], 8);
    EXPECT_EQ(v[i * 24 + 23], 0);
  }
  // Two vertices are added to the three, so the last has index 4. The returned block replaces v,
  // which is not used again.
  char *more = (char *)Y3dVertices_Add(v, 24, 3, 2, 1);
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more[4 * 24 + 12], 8);
  // A failed addition returns null and leaves the old block valid, so it is still freed below.
  EXPECT_EQ(Y3dVertices_Add(more, 24, 5, INT64_MAX / 2, 1), nullptr);
  Y3dVertices_Free(more, 5, 24, nullptr);
  // An allocation too large to succeed.
  EXPECT_EQ(Y3dVertices_New(16, INT64_MAX / 8, 1), nullptr);
}

} // namespace vertex_geometry_test
