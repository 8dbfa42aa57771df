// Poly groups: defaults and IDs, copies (the matrix applied once), deleting
// polygons, marked polygons, inversion, the debug print and components.
#include "PolyTest.h"

#include "y3d/Matrix.h"

namespace poly_group_test {

using namespace poly_test;
using scene_test::Release;

TEST(Y3dPolyGroup, Defaults)
{
  Y3dPolyGroup *a = NewGroup(), *b = NewGroup();
  // IDs are handed out one after another and start no lower than 1, so only the difference between
  // two new groups is fixed, not the number itself.
  EXPECT_EQ(b->ID, a->ID + 1);
  EXPECT_GE(a->ID, 1u);
  // A new group has no attributes, so its node is the 4-byte vertex index alone.
  EXPECT_EQ(b->Base.VertexNodeSize, 4);
  EXPECT_EQ(b->VertexNormalType, 3);
  EXPECT_EQ(b->SmoothingAngle, 60);
  // Each of the three switches is expected to be 1, so the sum checks them together.
  EXPECT_EQ(b->Visible + b->CastsShadows + b->ReceivesShadows, 3);
  EXPECT_EQ(b->Selected, 0);
  EXPECT_EQ(b->VectorDrawScale, 1.0f);
  EXPECT_EQ(b->OverlayOpacity, 0.5f);
  EXPECT_EQ(b->DisplayState[0], -1);
  EXPECT_EQ(Y3dPolyGroup_class.NumOfResources, 13);
  Release(a);
  Release(b);

  Y3dRPolyGroup *r = (Y3dRPolyGroup *)YObject_New(&Y3dRPolyGroup_class);
  EXPECT_EQ(r->vertexBlockSize, 232);
  EXPECT_EQ(r->stOffset, 40);
  EXPECT_EQ(r->mappingStamp, -1);
  EXPECT_EQ(offsetof(Y3dRTriangle, polygon), 88u);
  r->triangles = (Y3dRTriangle *)calloc(2, sizeof(Y3dRTriangle));
  r->triangleCount = 2;
  // The edges (2, 0, 0) and (0, 3, 0) have a cross product of length 6, half of which is the area
  // 3. The other triangle is all zeros from calloc and adds nothing.
  r->triangles[1].edge1[0] = 2;
  r->triangles[1].edge2[1] = 3;
  EXPECT_FLOAT_EQ(Y3dRPolyGroup_Area(r), 3);
  // The reference made here passes to the render group, so the test doesn't release the source
  // group itself.
  r->polyGroup = NewGroup();
  // The object was made with YObject_New directly, so the count is set by hand to make the Release
  // below the last one.
  r->Base.Header.RefCnt = 1;
  Release(r); // releases the source group and frees the triangles
}

// A group with Normal, ST and Tangent nodes and two polygons.
Y3dPolyGroup *Sample()
{
  Y3dPolyGroup *g = NewGroup();
  Y3dPolyGroup_VertexAttributesSetFromFlags(g, Y3DVERTEXNODE_NORMAL | Y3DVERTEXNODE_ST0 |
                                                 Y3DVERTEXNODE_TANGENT);
  // The -1 in the second polygon separates its outer contour 0, 2, 3 from a hole made of vertex 4.
  // The separator takes a whole node, so this polygon has five.
  for (auto indices : {std::vector<int32_t>{0, 1, 2}, std::vector<int32_t>{0, 2, 3, -1, 4}}) {
    Y3dPolygon *p = Y3dPolyGroup_AddPolygon(g);
    SetPolygon(p, g->Base.VertexNodeSize, indices);
    p->Normal[0] = 1;
    for (int64_t j = 0; j < p->NumOfVertexNodes; j++) {
      char *node = (char *)p->VertexNodes + j * g->Base.VertexNodeSize;
      float x[3] = {1, 0, 0};
      // The offsets are those of the normal, of the vector that follows S and T inside the ST
      // entry, and of the tangent. Every node gets them, the separator too, so a copy can show
      // which nodes it turned.
      for (int offset : {4, 16 + 8, 40})
        memcpy(node + offset, x, 12);
    }
  }
  g->EdgeIndices = (int64_t *)malloc(2 * sizeof(int64_t));
  g->EdgeIndices_Count = 2;
  return g;
}

TEST(Y3dPolyGroup, CopyAppliesTheMatrixOnce)
{
  Y3dPolyGroup *source = Sample();
  YObject_SetName(&source->Base.Header, strdup("group"), 0);
  Y3dMatrix m;
  Y3dMatrix_LoadIdentity(m);
  // A quarter turn about z takes (1, 0, 0) to (0, 1, 0). Applied twice it would give (-1, 0, 0),
  // so a y of 1 below proves that the matrix was used exactly once.
  Y3dMatrix_RotateDeg(m, 'z', 90);
  Y3dPolyGroup *copy =
    Y3dPolyGroup_Copy(source, nullptr, m, Y3DPOLYGROUPCOPY_NAME | Y3DPOLYGROUPCOPY_POLYGONS, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->Base.Header.Name, "group");
  EXPECT_EQ(copy->Base.VertexNodeSize, 52);
  ASSERT_EQ(copy->Polygons_Count, 2);
  // The source has edge indices, but their flag was not passed, so the copy gets none.
  EXPECT_EQ(copy->EdgeIndices, nullptr);
  EXPECT_NEAR(copy->Polygons[1].Normal[1], 1, 1e-6);
  const Y3dPolygon &p = copy->Polygons[1];
  for (int64_t j = 0; j < p.NumOfVertexNodes; j++) {
    const char *node = (const char *)p.VertexNodes + j * 52;
    for (int offset : {4, 24, 40}) {
      float v[3];
      memcpy(v, node + offset, 12);
      if (j == 3) // the separator keeps its bytes
        EXPECT_EQ(v[0], 1);
      else
        EXPECT_NEAR(v[1], 1, 1e-6) << j << " " << offset;
    }
  }
  // Without polygons and edges the destination loses its own.
  Y3dPolyGroup_Copy(source, copy, nullptr, Y3DPOLYGROUPCOPY_EDGE_INDICES, nullptr);
  EXPECT_EQ(copy->Polygons_Count, 0);
  EXPECT_EQ(copy->EdgeIndices_Count, 2);
  Release(copy);
  Release(source);
}

TEST(Y3dPolyGroup, DeletingPolygons)
{
  Y3dPolyGroup *g = Sample();
  for (int i = 0; i < 3; i++)
    SetPolygon(Y3dPolyGroup_AddPolygon(g), 52, {i, i + 1, i + 2});
  ASSERT_EQ(g->Polygons_Count, 5);
  // The five polygons start with vertices 0, 0, 0, 1 and 2. Dropping numbers 0 and 3 leaves the
  // old 1, 2 and 4 in their order, so the last one starts with vertex 2.
  const int64_t drop[] = {0, 3};
  EXPECT_EQ(Y3dPolyGroup_DeletePolygonsByIndex(g, drop, 2), 2);
  ASSERT_EQ(g->Polygons_Count, 3);
  EXPECT_EQ(NodeIndex(g->Polygons[1], 52, 0), 0); // the old third polygon
  EXPECT_EQ(NodeIndex(g->Polygons[2], 52, 0), 2);
  // The edge indices outlast a partial deletion; further down they go together with the last
  // polygon.
  EXPECT_EQ(g->EdgeIndices_Count, 2);

  // No memory for the new array: -60 and nothing changed.
  const int64_t real = g->Polygons_Count;
  // The huge count makes the allocation impossible. The call has to fail there, before it walks
  // the polygons, since the array really holds three. The true count is restored right after.
  g->Polygons_Count = INT64_MAX / 2;
  EXPECT_EQ(Y3dPolyGroup_DeletePolygonsByIndex(g, drop, 1), YRES_NO_MEMORY);
  g->Polygons_Count = real;

  EXPECT_EQ(Y3dPolyGroup_DeletePolygon(g, &g->Polygons[0]), 0);
  EXPECT_EQ(g->Polygons_Count, 2);
  const int64_t all[] = {0, 1};
  EXPECT_EQ(Y3dPolyGroup_DeletePolygonsByIndex(g, all, 2), 2);
  EXPECT_EQ(g->Polygons, nullptr);
  EXPECT_EQ(g->EdgeIndices, nullptr);
  EXPECT_EQ(Y3dPolyGroup_DeletePolygon(g, nullptr), -1);
  EXPECT_EQ(Y3dPolyGroup_Invert(g), YRES_NOTHING_TO_DO);
  Release(g);
}

TEST(Y3dPolyGroup, SelectionInversionAndPrint)
{
  Y3dPolyGroup *g = Sample();
  // A pointer that is neither null nor valid, to show that the function writes null when no
  // polygon is marked.
  int64_t *marked = (int64_t *)1;
  EXPECT_EQ(Y3dPolyGroup_GetMarkedPolygonIndices(g, 0x1, &marked), 0);
  EXPECT_EQ(marked, nullptr);
  g->Polygons[1].Flags = 0x11;
  // The polygon has both bits of 0x11 set, and a query for one of them is enough to find it. The
  // returned array holds polygon numbers and belongs to the caller.
  EXPECT_EQ(Y3dPolyGroup_GetMarkedPolygonIndices(g, 0x10, &marked), 1);
  EXPECT_EQ(marked[0], 1);
  free(marked);
  EXPECT_EQ(Y3dPolyGroup_NumOfSelectedPolygons(g), 1);
  EXPECT_EQ(Y3dPolyGroup_HasSelectedPolygons(g), 1);

  EXPECT_EQ(Y3dPolyGroup_Invert(g), 0);
  // Each contour is reversed by itself: 0, 2, 3 becomes 3, 2, 0, the separator keeps its place and
  // the hole of one vertex stays as it is. The node normals flip along with the order.
  EXPECT_EQ(NodeIndices(g->Polygons[1], 52), (std::vector<int32_t>{3, 2, 0, -1, 4}));
  float n[3];
  memcpy(n, (char *)g->Polygons[1].VertexNodes + 4, 12);
  EXPECT_EQ(n[0], -1);

  // Only the selected polygon is listed (its counts are right).
  auto v = Vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}});
  testing::internal::CaptureStdout();
  int64_t printed = 0;
  Y3dPolyGroup_PrintInfo(g, 7, v.data(), 0, 16, &printed, 2);
  std::string text = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, 1);
  EXPECT_NE(text.find("  PolyGroup #7 <"), std::string::npos);
  EXPECT_EQ(text.find("Polygon   0"), std::string::npos);
  // The printed number counts nodes and not vertices: three outer corners, the separator and one
  // hole corner make five.
  EXPECT_NE(text.find("Polygon   1: NumOfVertexNodes: 5."), std::string::npos);
  EXPECT_NE(text.find("Hole with 1 Vertices:"), std::string::npos);
  Release(g);
}

// A component class that counts its slots' calls.
struct Counts {
  // The counters are global because the class slots are plain function pointers, made from lambdas
  // that can't capture anything.
  int Init = 0, Free = 0, Change = 0;
} g_counts;

struct TestComponent {
  // The base record has to come first: the slots receive a pointer to it and cast that to
  // TestComponent.
  Y3dPolyGroupComponent Head;
  int Value;
};

Y3dPolyGroupComponentClass Template()
{
  Y3dPolyGroupComponentClass t = {};
  t.Name = (char *)"TestComponent";
  // The size of the whole derived record, so that a new component has room for Value, which Init
  // writes.
  t.StructSize = sizeof(TestComponent);
  t.Init = [](Y3dPolyGroup *, Y3dPolyGroupComponent *c) {
    g_counts.Init++;
    ((TestComponent *)c)->Value = 5;
  };
  t.Free = [](Y3dPolyGroup *, Y3dPolyGroupComponent *, intptr_t argument) -> intptr_t {
    g_counts.Free++;
    return argument + 1;
  };
  t.Change = [](void *, Y3dVertexGeometry *, Y3dPolyGroup *, Y3dPolyGroupComponent *, uint32_t) {
    g_counts.Change++;
  };
  return t;
}

TEST(Y3dPolyGroupComponent, RegistryAndLifetime)
{
  // The counters outlive a single test, so they start from zero here.
  g_counts = {};
  Y3dPolyGroupComponentClass t = Template();
  Y3dPolyGroupComponentClass *cls = Y3dPolyGroupComponent_ClassRegister(&t);
  ASSERT_NE(cls, nullptr);
  // Registering the same name again returns the existing class record instead of a second one, so
  // pointers held to it remain good.
  EXPECT_EQ(Y3dPolyGroupComponent_ClassRegister(&t), cls);
  // The template left the flags at 0, and the registry stored 31 in their place.
  EXPECT_EQ(cls->ClassFlags, 31);
  t.ClassFlags = 2;
  Y3dPolyGroupComponent_ClassRegister(&t);
  // Registering again also updates the record in place: it takes over the new value 2, stored
  // together with the bit 0x8000.
  EXPECT_EQ(cls->ClassFlags, 0x8002);
  EXPECT_EQ(Y3dPolyGroupComponent_ClassByName("TestComponent"), cls);
  EXPECT_EQ(((YClass *)(void *)cls)->SuperClass, (YClass *)(void *)&Y3dPolyGroupComponent_class);

  Y3dPolyGroup *g = NewGroup();
  EXPECT_EQ(Y3dPolyGroupComponent_RemoveAll(g), YRES_NOT_FOUND);
  EXPECT_EQ(Y3dPolyGroup_CallChangeFuns(nullptr, g, 0), YRES_NOTHING_TO_DO);
  Y3dPolyGroupComponent *c = Y3dPolyGroupComponent_Add(g, cls);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(((TestComponent *)c)->Value, 5);
  EXPECT_EQ(c->ComponentState, 128);
  EXPECT_EQ(Y3dPolyGroupComponent_ByClass(g, cls, 0), c);
  // A search by subclass also accepts classes derived from the given one, so the base class finds
  // the test component.
  EXPECT_EQ(Y3dPolyGroupComponent_BySubClass(g, &Y3dPolyGroupComponent_class), c);
  EXPECT_EQ(Y3dPolyGroup_CallChangeFuns(nullptr, g, 1), 1);
  EXPECT_EQ(g_counts.Change, 1);
  // This runs the Free slot without removing the component. The slot itself returns 10 + 1 = 11,
  // which is not what the call hands back.
  EXPECT_EQ(Y3dPolyGroup_CallFreeFuncs(g, nullptr, 10), 1);

  // Held elsewhere: not removed, then kept alive past RemoveAll.
  c->Header.RefCnt++;
  EXPECT_EQ(Y3dPolyGroupComponent_Remove(g, c), YRES_IN_USE);
  EXPECT_EQ(g->Components_Count, 1);
  // Taken now because the call above has already raised the Free count.
  const int freesBefore = g_counts.Free;
  // The group drops its whole list even though the component is still held. The record stays alive
  // and its Free slot doesn't run, unlike with Remove, which refuses and changes nothing.
  EXPECT_EQ(Y3dPolyGroupComponent_RemoveAll(g), 1);
  EXPECT_EQ(g->Components, nullptr);
  EXPECT_EQ(g_counts.Free, freesBefore);
  EXPECT_EQ(((TestComponent *)c)->Value, 5); // still a live record
  // A bare decrement runs no slot, so the Free count stays as it was.
  c->Header.RefCnt--;                        // the other holder lets go

  // The last argument 1 adds a component when the group has none of this class; the 0 used earlier
  // only looks.
  Y3dPolyGroupComponent *d = Y3dPolyGroupComponent_ByClass(g, cls, 1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Y3dPolyGroupComponent_Remove(g, d), 0);
  EXPECT_EQ(Y3dPolyGroupComponent_Remove(g, d), YRES_NOT_FOUND);
  Y3dPolyGroupComponent_Add(g, cls);
  Release(g); // its Free slot removes the components
  Y3dPolyGroupComponent_ClassDeactivate(cls);
  // Deactivating clears the slots but keeps the record, so it can still be read here. The next
  // call frees the classes, and cls must not be used after it.
  EXPECT_EQ(cls->Init, nullptr);
  Y3dPolyGroupComponent_ClassesFree();
  EXPECT_EQ(g_counts.Free, freesBefore + 3);
  EXPECT_EQ(Y3dPolyGroupComponent_Classes_Count, 0);
}

} // namespace poly_group_test
