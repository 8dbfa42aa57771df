// The fuzz target's seeds are files these tests write: each still reads.
// YLV_WRITE_SEEDS=1 writes them again into fuzz/corpus/NativeObjects_fuzz.
#include "NativeTest.h"

#include <filesystem>
#include <fstream>

namespace native_corpus_test {

using namespace native_test;
using mesh_test::TestMesh;

std::vector<std::pair<std::string, Bytes>> Seeds()
{
  std::vector<std::pair<std::string, Bytes>> seeds;
  TestMesh full;
  full.Points(6);
  Y3dVertexGeometry_VertexAttributeAdd(&full.V, Y3dVtxAttribute_Normal, nullptr, YRESTYPE_FLOAT32_3,
                                       1, nullptr);
  for (int64_t i = 0; i < 6; i++) {
    const float up[3] = {0, 0, 1};
    memcpy((char *)full.V.Vertices + i * full.V.VertexSize + full.V.VertexAttributes[2].Offset, up,
           12);
  }
  Y3dPolyGroup *g = full.Group({{0, 1, 2, -1, 3, 4, 5}, {0, 2, 4}});
  Y3dPolyGroup_VertexAttributeAdd(g, nullptr, Y3dVtxAttribute_ST, -1, nullptr);
  for (int64_t p = 0; p < g->Polygons_Count; p++)
    for (int64_t k = 0; k < g->Polygons[p].NumOfVertexNodes; k++)
      memset((char *)g->Polygons[p].VertexNodes + k * g->Base.VertexNodeSize + 4, 0,
             (size_t)g->Base.VertexNodeSize - 4);
  _YLst_ObjectAdd(&full.V.TextureMappers, &full.V.TextureMappers_Count,
                  (YObject *)Y3dTextureMapper_New(&Y3dTextureMapperXY_class));
  full.M->SaveEdges = full.M->SaveEdgeHardness = 1;
  Y3dMesh_CreateEdgesFromPolygons(&full.V, nullptr, 0, 0);
  TestMesh lod;
  lod.Points(3);
  lod.Group({{0, 1, 2}});
  Y3dGeometry *gf = &full.M->VertexGeometry.Geometry;
  gf->LODs = (Y3dGeometry **)calloc(1, sizeof *gf->LODs);
  gf->LODs[0] = &lod.M->VertexGeometry.Geometry;
  lod.M->VertexGeometry.Geometry.Object.Header.RefCnt++;
  gf->LODs_Count = 1;
  seeds.emplace_back("mesh.ylv", Save({&full.M->VertexGeometry.Geometry.Object,
                                       &lod.M->VertexGeometry.Geometry.Object}));
  TestMesh empty;
  seeds.emplace_back("empty.ylv", Save({&empty.M->VertexGeometry.Geometry.Object}));
  return seeds;
}

TEST(NativeCorpus, SeedsAreFilesTheseTestsWrite)
{
  const std::filesystem::path dir = YLV_FUZZ_CORPUS_DIR "/NativeObjects_fuzz";
  for (auto &[name, bytes] : Seeds()) {
    if (getenv("YLV_WRITE_SEEDS"))
      std::ofstream(dir / name, std::ios::binary)
          .write((const char *)bytes.data(), (std::streamsize)bytes.size());
    std::ifstream in(dir / name, std::ios::binary);
    Bytes seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seed, bytes) << name;
    EXPECT_EQ(Loaded(seed).Result, 0) << name;
  }
}

} // namespace native_corpus_test
