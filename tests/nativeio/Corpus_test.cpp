// The fuzz target's seeds are files these tests write: each still reads
// but the last, which are corrupt.
// YLV_WRITE_SEEDS=1 writes them again into fuzz/corpus/NativeObjects_fuzz.
#include "NativeTest.h"
#include "y3d/Face.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace native_corpus_test {

using namespace native_test;
using mesh_test::TestMesh;

// Each seed is built from live objects and turned into bytes by Save, so nothing is read from disk
// here. The test compares these bytes with the stored files, so the same bytes must come out on
// every run, and the order of the pairs matters because the rejected ones are counted from the
// end.
std::vector<std::pair<std::string, Bytes>> Seeds()
{
  std::vector<std::pair<std::string, Bytes>> seeds;
  TestMesh full;
  full.Points(6);
  Y3dVertexGeometry_VertexAttributeAdd(&full.V, Y3dVtxAttribute_Normal, nullptr, YRESTYPE_FLOAT32_3,
                                       1, nullptr);
  for (int64_t i = 0; i < 6; i++) {
    const float up[3] = {0, 0, 1};
    // Index 2 must be the normal added above: an attribute added before it would shift the index
    // and send these 12 bytes elsewhere.
    memcpy((char *)full.V.Vertices + i * full.V.VertexSize + full.V.VertexAttributes[2].Offset, up,
           12);
  }
  Y3dPolyGroup *g = full.Group({{0, 1, 2, -1, 3, 4, 5}, {0, 2, 4}});
  Y3dPolyGroup_VertexAttributeAdd(g, nullptr, Y3dVtxAttribute_ST, -1, nullptr);
  // Zeroes each vertex node past its first four bytes, so the added ST values are fixed in the
  // saved bytes.
  for (int64_t p = 0; p < g->Polygons_Count; p++)
    for (int64_t k = 0; k < g->Polygons[p].NumOfVertexNodes; k++)
      memset((char *)g->Polygons[p].VertexNodes + k * g->Base.VertexNodeSize + 4, 0,
             (size_t)g->Base.VertexNodeSize - 4);
  _YLst_ObjectAdd(&full.V.TextureMappers, &full.V.TextureMappers_Count,
                  (YObject *)Y3dTextureMapper_New(&Y3dTextureMapperXY_class));
  full.M->SaveEdges = full.M->SaveEdgeHardness = 1;
  // Runs after the group is filled, because the edges are derived from its polygons.
  Y3dMesh_CreateEdgesFromPolygons(&full.V, nullptr, 0, 0);
  TestMesh lod;
  lod.Points(3);
  lod.Group({{0, 1, 2}});
  Y3dGeometry *gf = &full.M->VertexGeometry.Geometry;
  gf->LODs = (Y3dGeometry **)calloc(1, sizeof *gf->LODs);
  gf->LODs[0] = &lod.M->VertexGeometry.Geometry;
  // The LOD list now refers to the mesh as well as lod, so it takes a reference of its own.
  lod.M->VertexGeometry.Geometry.Object.Header.RefCnt++;
  gf->LODs_Count = 1;
  seeds.emplace_back("mesh.ylv", Save({&full.M->VertexGeometry.Geometry.Object,
                                       &lod.M->VertexGeometry.Geometry.Object}));
  TestMesh empty;
  seeds.emplace_back("empty.ylv", Save({&empty.M->VertexGeometry.Geometry.Object}));

  // A face with its exterior and a hole, a Bézier curve, and a point set
  // with byte and float attributes.
  auto contour = [](std::vector<std::array<float, 3>> points, int type) {
    Y3dSpline *s = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
    s->Type = type;
    s->Closed = 1;
    Y3dSplineCV *cv = Y3dSpline_AddCVs(s, (int64_t)points.size());
    for (size_t i = 0; i < points.size(); i++)
      memcpy(cv[i].Position, points[i].data(), 12);
    return s;
  };
  // The hole's corners run from 1 to 2 and the outline's from 0 to 4 in the same plane, so the
  // hole lies wholly inside.
  Y3dSpline *outline = contour({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, 1);
  Y3dSpline *hole = contour({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}}, 1);
  Y3dSpline *curve = contour({{0, 0, 0}, {1, 2, 0}, {3, 1, 1}}, 2);
  Y3dFace *face = (Y3dFace *)YObject_New(&Y3dFace_class.Core);
  Y3dFace_SetExterior(face, outline);
  Y3dFace_AppendHole(face, hole);
  Y3dFace_Tesselate(face);
  Y3dPointSet *points = (Y3dPointSet *)YObject_New(&Y3dPointSet_class.Core);
  Y3dPointSet_PointAttributeAdd(points, Y3dVtxAttribute_Color, nullptr, YRESTYPE_UINT8, 4, nullptr);
  Y3dPointSet_PointAttributeAdd(points, nullptr, "Size", YRESTYPE_FLOAT32, 1, nullptr);
  // VertexSize is read after both attributes are added, so the zeroing covers them in all three
  // points.
  memset(Y3dPointSet_PointsAdd(points, 3), 0, 3 * (size_t)points->VertexGeometry.VertexSize);
  seeds.emplace_back("shapes.ylv", Save({(Y3dObject *)face, (Y3dObject *)curve, (Y3dObject *)points}));
  // Files the reader turns down as corrupt (the last seeds): the outline
  // turned Bezier with 2 x 10^8 length steps.
  Y3dSpline *hostile = contour({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, Y3DSPLINE_BEZIER);
  hostile->LengthSteps = 200000000;
  Y3dFace *plate = (Y3dFace *)YObject_New(&Y3dFace_class.Core);
  Y3dFace_SetExterior(plate, hostile);
  seeds.emplace_back("face-steps.ylv", Save({(Y3dObject *)plate}));
  return seeds;
}
// Counted from the end of Seeds(): with four seeds, indices 0 to 2 must load with 0 and index 3
// must be corrupt. Another corrupt seed goes last and raises this number.
const size_t RejectedSeeds = 1;

TEST(NativeCorpus, SeedsAreFilesTheseTestsWrite)
{
  const std::filesystem::path dir = YLV_FUZZ_CORPUS_DIR "/NativeObjects_fuzz";
  const auto seeds = Seeds();
  for (size_t i = 0; i < seeds.size(); i++) {
    const auto &[name, bytes] = seeds[i];
    // Only the variable's presence counts, so a value of 0 writes too. The temporary stream closes
    // at the end of the statement, before the file is read back.
    if (getenv("YLV_WRITE_SEEDS"))
      std::ofstream(dir / name, std::ios::binary)
          .write((const char *)bytes.data(), (std::streamsize)bytes.size());
    std::ifstream in(dir / name, std::ios::binary);
    // A file that can't be opened gives empty bytes, which fails the comparison while the loop
    // goes on to the other seeds.
    Bytes seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seed, bytes) << name;
    EXPECT_EQ(Loaded(seed).Result, i + RejectedSeeds < seeds.size() ? 0 : YRES_CORRUPT_DATA)
        << name;
  }
}

} // namespace native_corpus_test
