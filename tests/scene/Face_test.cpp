// Faces: contours and their back-links, vertices and the polygon with holes,
// the normal, the display update, conversion, flattening and the full
// update of a changed spline.
#include "MapperTest.h"
#include "SplineTest.h"

#include <cmath>

namespace face_test {

using poly_test::NodeIndices;
using scene_test::Printed;
using spline_helpers::NewSpline;

// A linear spline through the points, held by the test.
Y3dSpline *Contour(const std::vector<std::vector<float>> &points, bool closed = true)
{
  Y3dSpline *s = NewSpline(Y3DSPLINE_LINEAR, points, closed);
  // Stands for the test's own reference. A face that takes the spline as a contour raises the
  // count to 2.
  s->Geometry.Object.Header.RefCnt = 1;
  return s;
}

// Tests call this while the TestFace that uses the spline is still in scope, so the face goes
// after the test has given up its contours.
void Drop(Y3dSpline *s) { spline_helpers::Delete(s); }

struct TestFace {
  // The test's one outside reference to the face, given up in the destructor. The back-link test
  // depends on that release to destroy the face at the end of a block.
  Y3dFace *F = (Y3dFace *)scene_test::NewObject(&Y3dFace_class);
  ~TestFace()
  {
    if (F)
      scene_test::Release(F);
  }
  YObject &Header() { return F->VertexGeometry.Geometry.Object.Header; }
  std::array<float, 3> Vertex(int64_t i) const
  {
    std::array<float, 3> p;
    // VertexSize is a stride in bytes, and the position is the first 12 bytes, three floats. The
    // index is not checked, so it must be below NumOfVertices.
    memcpy(p.data(), (char *)F->VertexGeometry.Vertices + i * F->VertexGeometry.VertexSize, 12);
    return p;
  }
};

// Counter-clockwise seen from +z, so its normal is (0, 0, 1).
const std::vector<std::vector<float>> kSquare = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};

TEST(Y3dFace, ClosedSquareGivesOnePolygonOfTwoTriangles)
{
  TestFace t;
  // A new face already has its polygon group, whose Mesh points back to the face's own vertices.
  ASSERT_NE(t.F->PolyGroup, nullptr);
  EXPECT_EQ(t.F->PolyGroup->Mesh, &t.F->VertexGeometry);
  Y3dSpline *square = Contour(kSquare);
  Y3dFace_SetExterior(t.F, square);
  // The result is the number of triangles, not of polygons: four corners give 2.
  EXPECT_EQ(Y3dFace_Tesselate(t.F), 2);
  EXPECT_EQ(t.F->VertexGeometry.NumOfVertices, 4);
  ASSERT_EQ(t.F->PolyGroup->Polygons_Count, 1);
  const Y3dPolygon &p = t.F->PolyGroup->Polygons[0];
  EXPECT_EQ(NodeIndices(p, t.F->PolyGroup->Base.VertexNodeSize), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(p.ITriangles_Count, 2);
  EXPECT_EQ(p.Normal[2], 1);
  Drop(square);
}

TEST(Y3dFace, PointCountsOfOpenAndShortContours)
{
  // Count is what CreateVertices returns and Vertices is what the face then stores. They differ
  // for the open contour of two points, which reports 2 but stores none.
  const struct {
    std::vector<std::vector<float>> Points;
    bool Closed;
    int64_t Count, Vertices, Tesselate;
  } cases[] = {
    {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false, 4, 4, 2}, // 3 segments + the end
    {{{0, 0, 0}, {1, 0, 0}}, false, 2, 0, 0},                      // too few: no vertices
    {{{0, 0, 0}}, true, 0, 0, 0},
  };
  for (const auto &c : cases) {
    TestFace t;
    Y3dSpline *s = Contour(c.Points, c.Closed);
    Y3dFace_SetExterior(t.F, s);
    EXPECT_EQ(Y3dFace_CreateVertices(t.F), c.Count);
    EXPECT_EQ(t.F->VertexGeometry.NumOfVertices, c.Vertices);
    EXPECT_EQ(Y3dFace_Tesselate(t.F), c.Tesselate);
    Drop(s);
  }
  TestFace bare;
  // A face with no exterior gives an error code, unlike one whose contour is too short, which
  // gives 0.
  EXPECT_EQ(Y3dFace_Tesselate(bare.F), YRES_NO_DATA);
}

TEST(Y3dFace, HolesFollowReversedAfterSeparators)
{
  TestFace t;
  Y3dSpline *square = Contour(kSquare);
  Y3dSpline *hole = Contour({{1, 1, 0}, {3, 1, 0}, {2, 3, 0}});
  Y3dFace_SetExterior(t.F, square);
  EXPECT_EQ(Y3dFace_AppendHole(t.F, hole), 1);
  ASSERT_GT(Y3dFace_Tesselate(t.F), 0);
  const Y3dPolygon &p = t.F->PolyGroup->Polygons[0];
  EXPECT_EQ(NodeIndices(p, t.F->PolyGroup->Base.VertexNodeSize),
            (std::vector<int32_t>{0, 1, 2, 3, -3, 4, 5, 6}));
  // The separator -3 takes a node but is no vertex: 4 exterior and 3 hole vertices make 7, and
  // with the separator 8 nodes.
  EXPECT_EQ(p.NumOfVertices, 7);
  EXPECT_EQ(p.NumOfExteriorVertices, 4);
  EXPECT_EQ(p.NumOfVertexNodes, 8);
  // The hole was given as (1,1), (3,1), (2,3) and is stored backwards, so vertex 4 is its last
  // point and vertex 6 its first.
  EXPECT_EQ(t.Vertex(4), (std::array<float, 3>{2, 3, 0}));
  EXPECT_EQ(t.Vertex(6), (std::array<float, 3>{1, 1, 0}));
  // The hole is cut out: the triangles cover the square less the hole.
  EXPECT_EQ(p.ITriangles_Count, 7);

  // As polygons (separators copied, indices offset) and as triangles.
  const int32_t nodeSize = 4;
  Y3dPolygon out[8] = {};
  // The 10 is added to vertex indices only: 0 becomes 10 and 4 becomes 14, while the separator
  // stays -3.
  ASSERT_EQ(Y3dFace_ConvertToPolygons(t.F, nodeSize, 10, 0, 0, out), 1);
  EXPECT_EQ(NodeIndices(out[0], nodeSize), (std::vector<int32_t>{10, 11, 12, 13, -3, 14, 15, 16}));
  EXPECT_EQ(out[0].ITriangles_Count, 7);
  // The converted polygons own their contents, so the caller frees them before the array is used
  // again.
  Y3dPolygon_FreeContents(&out[0]);
  // Asked for triangles, the call writes one polygon per triangle, so the output needs room for 7
  // here.
  ASSERT_EQ(Y3dFace_ConvertToPolygons(t.F, nodeSize, 0, 1, 0, out), 7);
  Y3dPolygon inverted[8] = {};
  ASSERT_EQ(Y3dFace_ConvertToPolygons(t.F, nodeSize, 0, 1, 1, inverted), 7);
  for (int i = 0; i < 7; i++) {
    std::vector<int32_t> a = NodeIndices(out[i], nodeSize), b = NodeIndices(inverted[i], nodeSize);
    EXPECT_EQ(a.size(), 3u);
    // Inverting reverses the corner order of each triangle, which flips the side it faces.
    EXPECT_EQ(a, (std::vector<int32_t>{b[2], b[1], b[0]}));
    EXPECT_EQ(out[i].ITriangles, nullptr);
    Y3dPolygon_FreeContents(&out[i]);
    Y3dPolygon_FreeContents(&inverted[i]);
  }
  Drop(square);
  Drop(hole);
}

TEST(Y3dFace, BackLinksDoNotKeepTheFaceAlive)
{
  Y3dSpline *a = Contour(kSquare), *b = Contour({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}});
  {
    TestFace t;
    Y3dFace_SetExterior(t.F, a);
    Y3dFace_SetExterior(t.F, a); // the same again: nothing changes
    // One reference is the test's and one the face's. Setting the same exterior again adds neither
    // a reference nor a second back-link.
    EXPECT_EQ(a->Geometry.Object.Header.RefCnt, 2);
    EXPECT_EQ(a->NumOfFaces, 1);
    // The spline's back-link counts as a reference to the face, and SelfRefCnt tells how many
    // references are of that kind. Here 2 in all less 1 back-link leaves the test's own.
    EXPECT_EQ(t.Header().RefCnt, 2);
    EXPECT_EQ(t.Header().SelfRefCnt, 1);
    EXPECT_EQ(Y3dFace_AppendHole(t.F, b), 1);
    EXPECT_EQ(Y3dFace_AppendHole(t.F, b), 0); // already a hole
    EXPECT_EQ(t.F->Holes_Count, 1);
    EXPECT_EQ(t.Header().SelfRefCnt, 2);
    // Null releases the old exterior and unlinks the face.
    Y3dFace_SetExterior(t.F, nullptr);
    EXPECT_EQ(a->NumOfFaces, 0);
    EXPECT_EQ(a->Geometry.Object.Header.RefCnt, 1);
    EXPECT_EQ(t.Header().SelfRefCnt, 1);
    // The face now has an exterior and a hole, so 3 references, 2 of them back-links. When t goes
    // out of scope only those 2 are left, and they must not keep the face alive.
    Y3dFace_SetExterior(t.F, a);
    // The test's reference is the last outside one: releasing it destroys
    // the face, and the splines no longer list it.
  }
  EXPECT_EQ(a->NumOfFaces, 0);
  EXPECT_EQ(b->NumOfFaces, 0);
  EXPECT_EQ(a->Geometry.Object.Header.RefCnt, 1);
  EXPECT_EQ(b->Geometry.Object.Header.RefCnt, 1);

  TestFace t;
  Y3dFace_InsertHole(t.F, b, 0);
  // a is not a hole of this face, so nothing is removed and the result is 0.
  EXPECT_EQ(Y3dFace_RemoveHole(t.F, a), 0);
  EXPECT_EQ(Y3dFace_RemoveHole(t.F, b), 1);
  EXPECT_EQ(b->NumOfFaces, 0);
  EXPECT_EQ(t.Header().SelfRefCnt, 0);
  Drop(a);
  Drop(b);
}

TEST(Y3dFace, NewellNormalAndFlattening)
{
  const struct {
    std::vector<std::vector<float>> Points;
    std::array<float, 3> Normal;
  } cases[] = {
    {kSquare, {0, 0, 1}},                                            // counter-clockwise from above
    {{{0, 4, 0}, {4, 4, 0}, {4, 0, 0}, {0, 0, 0}}, {0, 0, -1}},
    {{{0, 0, 0}, {0, 0, 2}, {0, 3, 0}}, {-1, 0, 0}},                // three points: the cross product
    {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 0, 0}},      // no area
    {{{0, 0, 5}, {2, 0, 5}, {2, 0, 7}, {0, 0, 7}}, {0, -1, 0}},
  };
  for (const auto &c : cases) {
    TestFace t;
    Y3dSpline *s = Contour(c.Points);
    Y3dFace_SetExterior(t.F, s);
    // The update goes through the class, as it would for any object. It builds the vertices that
    // the flattening below reads, and computes the normal.
    Printed([&] { Y3D_OBJECT_CLASS(t.F)->UpdateForDisplay(&t.F->VertexGeometry.Geometry.Object, Y3DUPDATE_FACE, 0, nullptr); });
    // For the three-point case the edges from the first point are (0,0,2) and (0,3,0). Their cross
    // product is (-6,0,0), which has the unit normal (-1,0,0).
    for (int a = 0; a < 3; a++)
      EXPECT_NEAR(t.F->FaceNormal[a], c.Normal[a], 1e-6);
    // Flattening keeps the distances between the vertices.
    float *flat = Y3dFace_Flatten(t.F);
    ASSERT_NE(flat, nullptr);
    // Each vertex is compared with vertex 0 only, in space and in the plane.
    for (int64_t i = 1; i < t.F->VertexGeometry.NumOfVertices; i++) {
      const auto p = t.Vertex(i), q = t.Vertex(0);
      const float d3 = std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
      // Without area there is no normal and so no plane to flatten into. Such a face must still
      // return an array, but its distances are not checked.
      if (c.Normal[0] == 0 && c.Normal[1] == 0 && c.Normal[2] == 0)
        continue;
      EXPECT_NEAR(std::hypot(flat[i * 2] - flat[0], flat[i * 2 + 1] - flat[1]), d3, 1e-5);
    }
    // The array holds two floats per vertex and belongs to the caller.
    free(flat);
    Drop(s);
  }
  TestFace empty;
  EXPECT_EQ(Y3dFace_Flatten(empty.F), nullptr);
}

TEST(Y3dFace, DisplayUpdateBoxAndMapping)
{
  TestFace t;
  Y3dSpline *square = Contour(kSquare);
  // Reaches outside the square on purpose, to x = -1 and z = -3, so that the box check can tell
  // whether holes count.
  Y3dSpline *hole = Contour({{-1, 1, 0}, {1, 1, 0}, {1, 2, -3}});
  Y3dFace_SetExterior(t.F, square);
  Y3dFace_AppendHole(t.F, hole);
  Y3dMaterial *material = mapper_test::MaterialWithTextures(1);
  t.F->PolyGroup->Material = material;
  // Storing the pointer directly takes no reference, so the group's is added by hand. The test
  // gives up its own at the end.
  material->Header.RefCnt++;
  Y3dObjectClass *cls = Y3D_OBJECT_CLASS(t.F);
  Y3dObject *object = &t.F->VertexGeometry.Geometry.Object;
  uint32_t changes = 0;
  Printed([&] { changes = cls->UpdateForDisplay(object, Y3DUPDATE_FACE, 0, nullptr); });
  EXPECT_EQ(changes, (uint32_t)(Y3DCHANGE_FACE | Y3DCHANGE_TextureMAPPING));
  ASSERT_EQ(t.F->PolyGroup->Polygons_Count, 1);
  // The face got a default planar mapper and coordinates.
  ASSERT_EQ(t.F->PolyGroup->Base.TextureMappers_Count, 1);
  EXPECT_EQ(t.F->PolyGroup->Base.TextureMappers[0]->Class, &Y3dTextureMapperXY_class.Core);
  // Node 2 is the corner (4,4,0) on the right edge of the box, so its first coordinate is 1.
  EXPECT_NEAR(mapper_test::NodeST(t.F->PolyGroup, 0, 2).ST[0], 1, 1e-3);
  // The box covers the hole where it reaches beyond the exterior.
  EXPECT_TRUE(t.F->VertexGeometry.Geometry.GeometryFlags & Y3DGEOMETRY_BBOX_VALID);
  // The minimum x of -1 and z of -3 come from the hole, the other bounds from the square.
  EXPECT_TRUE(scene_test::SameBox(t.F->VertexGeometry.Geometry.BBox, scene_test::Box(-1, 0, -3, 4, 4, 0)));
  Y3dBBox box;
  EXPECT_EQ(Y3dFace_GetBoundingBox(t.F, Y3DBBOX_ALL, &box), 1);
  // Without FACE the polygons are freed and not made again.
  Printed([&] { cls->UpdateForDisplay(object, Y3DUPDATE_SELECTION, 0, nullptr); });
  EXPECT_EQ(t.F->PolyGroup->Polygons_Count, 0);
  // With no output array the call does not tesselate and reports that there is no data. The call
  // below, which has an array, builds the polygons first.
  EXPECT_EQ(Y3dFace_ConvertToPolygons(t.F, 4, 0, 0, 0, nullptr), YRES_NO_DATA);
  Y3dPolygon out[1] = {};
  EXPECT_EQ(Y3dFace_ConvertToPolygons(t.F, 4, 0, 0, 0, out), 1); // tesselated on demand
  Y3dPolygon_FreeContents(&out[0]);
  Y3dFace_FreeTesselation(t.F);
  // Freeing the tesselation drops the vertices too, not only the polygons.
  EXPECT_EQ(t.F->VertexGeometry.NumOfVertices, 0);
  EXPECT_EQ(Y3dFace_TextureMappingUpdate(t.F, 0), 1);
  Drop(square);
  Drop(hole);
  scene_test::Release(material);
}

TEST(Y3dFace, CopyMakesItsOwnContours)
{
  TestFace t;
  Y3dSpline *square = Contour(kSquare), *hole = Contour({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}});
  Y3dFace_SetExterior(t.F, square);
  Y3dFace_AppendHole(t.F, hole);
  Y3dFace *copy = (Y3dFace *)Y3dObject_Copy(&t.F->VertexGeometry.Geometry.Object, 0, nullptr);
  ASSERT_NE(copy, nullptr);
  // The count is set by hand so that the Release below gives up the last outside reference.
  copy->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
  ASSERT_NE(copy->Exterior, nullptr);
  EXPECT_NE(copy->Exterior, square);
  // The contours are copied as splines of their own with the same four points, and the new
  // exterior lists the copy as its only face.
  EXPECT_EQ(copy->Exterior->NumOfCVs, 4);
  EXPECT_EQ(copy->Holes_Count, 1);
  EXPECT_NE(copy->PolyGroup, t.F->PolyGroup);
  EXPECT_EQ(copy->Exterior->NumOfFaces, 1);
  EXPECT_EQ(copy->VertexGeometry.NumOfVertices, 0); // built by the next update
  scene_test::Release(copy);
  Drop(square);
  Drop(hole);
}

TEST(Y3dFace, FullUpdateOfAChangedSpline)
{
  TestFace t;
  Y3dSpline *square = Contour(kSquare);
  Y3dFace_SetExterior(t.F, square);
  uint32_t changes = 0;
  // Only the spline is updated here. The face is reached through the spline's back-link, and its
  // normal being set shows that it was updated as well.
  Printed([&] { changes = Y3dSpline_FullUpdate(square); });
  EXPECT_TRUE(changes & Y3DCHANGE_FACE);
  EXPECT_TRUE(changes & Y3DCHANGE_SplineSHAPE);
  EXPECT_EQ(t.F->FaceNormal[2], 1);
  EXPECT_EQ(Y3dSpline_FullUpdate(nullptr), 0u);
  Drop(square);
}

// The transformed and projected boxes of a face are those of its outer
// contour: checked against every contour point mapped by hand.
TEST(Y3dFace, TransformedAndProjectedBoxesAreThoseOfTheOuterContour)
{
  // The points do not lie in one plane, so each axis of the boxes has a real extent.
  const std::vector<std::vector<float>> outline = {
    {0, 0, 0}, {4, 1, 0.5f}, {3, 5, -1}, {-1, 3, 2}, {1, 2, -2}};
  TestFace t;
  Y3dSpline *exterior = Contour(outline);
  Y3dSpline *hole = Contour({{-9, 1, 0}, {1, 1, 0}, {1, 2, 0}}); // reaches out: not counted
  Y3dFace_SetExterior(t.F, exterior);
  Y3dFace_AppendHole(t.F, hole);
  Y3dGeometry *face = &t.F->VertexGeometry.Geometry;

  // An affine map (column-major) and a perspective one that looks down -z
  // from 8 units away: w = 8 - z.
  const Y3dMatrix affine = {0.8f, 0.3f, -0.2f, 0, -0.4f, 1.1f, 0.5f, 0,
                            0.1f, -0.6f, 0.9f, 0, 2, -1, 3, 1};
  const float f = 1.5f, a = -1.2f, b = -2.2f;
  // The third row gives z' = a * (z - 8) + b, which is 7.4 - 1.2z. The outline's z runs from -2 to
  // 2, so w lies between 6 and 10 and the division is always defined.
  const Y3dMatrix projection = {f, 0, 0, 0, 0, f, 0, 0, 0, 0, a, -1, 0, 0, -8 * a + b, 8};
  // Gives one row of matrix times point. The matrix is column-major, so the entries of a row are 4
  // apart and the translation starts at index 12.
  auto map = [](const float *m, const std::vector<float> &p, int row) {
    return m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
  };

  // Starts inside out, so that the first point sets every bound.
  Y3dBBox expected = scene_test::Box(1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f);
  float low[2] = {1e30f, 1e30f}, high[2] = {-1e30f, -1e30f}, extreme[4] = {0, 0, 0, -1};
  for (const auto &p : outline) {
    for (int i = 0; i < 3; i++) {
      expected.Min[i] = std::min(expected.Min[i], map(affine, p, i));
      expected.Max[i] = std::max(expected.Max[i], map(affine, p, i));
    }
    const float w = map(projection, p, 3);
    const float x = map(projection, p, 0) / w, y = map(projection, p, 1) / w;
    low[0] = std::min(low[0], x), low[1] = std::min(low[1], y);
    high[0] = std::max(high[0], x), high[1] = std::max(high[1], y);
    const float largest = std::max(fabsf(x), fabsf(y));
    // The point farthest from the centre of the view wins, by its larger coordinate. Here it is
    // (3,5,-1): w is 9, x is 4.5 / 9 = 0.5, y is 7.5 / 9 = 0.833 and the undivided z is 8.6.
    if (largest > extreme[3]) {
      extreme[0] = x, extreme[1] = y, extreme[3] = largest;
      extreme[2] = map(projection, p, 2); // not divided
    }
  }

  Y3dBBox box;
  EXPECT_EQ(Y3dGeometry_GetTransformedBoundingBox(face, affine, 15, &box), 1);
  EXPECT_TRUE(scene_test::SameBox(box, expected));
  float near[2], far[2];
  Y3dBBox farthest;
  EXPECT_EQ(Y3dGeometry_GetPerspectiveProjectedBoundingBox(face, projection, 15, near, far,
                                                           &farthest), 1);
  for (int i = 0; i < 2; i++) {
    EXPECT_NEAR(near[i], low[i], 1e-5f) << i;
    EXPECT_NEAR(far[i], high[i], 1e-5f) << i;
  }
  // This output is not a minimum and maximum. Its first four floats are x, y, the undivided z and
  // the larger of |x| and |y| for the farthest point, so it is read as plain floats.
  const float *written = (const float *)&farthest;
  for (int i = 0; i < 4; i++)
    EXPECT_NEAR(written[i], extreme[i], 1e-5f) << i;

  // Without an outer contour there is no box, and the output stays as it was.
  TestFace bare;
  Y3dBBox untouched = scene_test::Box(7, 7, 7, 7, 7, 7);
  // box still holds the affine result, so it is refilled with a known value that any write would
  // disturb.
  box = untouched;
  Y3dGeometry *none = &bare.F->VertexGeometry.Geometry;
  EXPECT_EQ(Y3dGeometry_GetTransformedBoundingBox(none, affine, 15, &box), 0);
  EXPECT_EQ(Y3dGeometry_GetPerspectiveProjectedBoundingBox(none, projection, 15, near, far, &box),
            0);
  EXPECT_TRUE(scene_test::SameBox(box, untouched));
  Drop(exterior);
  Drop(hole);
}

} // namespace face_test
