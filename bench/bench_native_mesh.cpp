// Writing and reading a mesh of 1M triangles in the native format, beside
// Assimp exporting and importing the same mesh as binary PLY in the same
// run. Both go through a file in /tmp; reading includes taking the file
// into memory.
#include <benchmark/benchmark.h>

#include "NativeIO.h"
#include "y3d.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr int kX = 500, kY = 1000; // quads; two triangles each

std::vector<float> Points()
{
  std::vector<float> p;
  for (int j = 0; j <= kY; j++)
    for (int i = 0; i <= kX; i++)
      p.insert(p.end(), {(float)i, (float)j, 0.001f * (float)((i * 7 + j * 13) % 97)});
  return p;
}

std::vector<uint32_t> Triangles()
{
  std::vector<uint32_t> t;
  for (int j = 0; j < kY; j++)
    for (int i = 0; i < kX; i++) {
      const uint32_t a = (uint32_t)(j * (kX + 1) + i), b = a + 1, c = a + kX + 1, d = c + 1;
      t.insert(t.end(), {a, b, d, a, d, c});
    }
  return t;
}

// The mesh in a model, as a saved branch holds it.
Y3dModel *OurModel()
{
  static Y3dModel *model = [] {
    Y3dModel *m = (Y3dModel *)YObject_New(&Y3dModel_class);
    m->Node.Header.RefCnt = 1;
    Y3dMesh *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    const std::vector<float> p = Points();
    const int64_t n = (int64_t)p.size() / 3;
    char *v = (char *)Y3dMesh_VerticesAdd(mesh, n);
    for (int64_t i = 0; i < n; i++)
      memcpy(v + i * mesh->VertexGeometry.VertexSize, &p[3 * i], 12);
    Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(mesh);
    const std::vector<uint32_t> t = Triangles();
    Y3dPolygon *polygons = Y3dPolyGroup_AddPolygons(g, (int64_t)t.size() / 3);
    for (size_t i = 0; i < t.size() / 3; i++)
      Y3dPolygon_InitAsTriangle(&polygons[i], g->Base.VertexNodeSize, (int32_t)t[3 * i],
                                (int32_t)t[3 * i + 1], (int32_t)t[3 * i + 2]);
    Y3dModel_AppendObject(m, &mesh->VertexGeometry.Geometry.Object);
    return m;
  }();
  return model;
}

const char *kOurs = "/tmp/bench_native_mesh.ylv";
const char *kPly = "/tmp/bench_native_mesh.ply";

void BM_NativeWrite(benchmark::State &state)
{
  Y3dModel *model = OurModel();
  for (auto _ : state) {
    FILE *f = fopen(kOurs, "wb");
    if (_ObjectsFileSave(f, &model->Node, NATIVEIO_TYPE_HIERARCHY) != 0)
      state.SkipWithError("save failed");
    fclose(f);
  }
}

void BM_NativeRead(benchmark::State &state)
{
  FILE *f = fopen(kOurs, "wb");
  _ObjectsFileSave(f, &OurModel()->Node, NATIVEIO_TYPE_HIERARCHY);
  fclose(f);
  for (auto _ : state) {
    char *data = nullptr;
    int64_t size = 0;
    FILE *in = fopen(kOurs, "rb");
    YFile_OpenFileLoad(in, &data, &size);
    fclose(in);
    YResContext context;
    YResContext_Init(&context);
    context.Flags = YRESCONTEXT_SCENE;
    Y3dLoader loader{};
    if (_ObjectsFileLoad((const uint8_t *)data, size, &context, &loader) != 0 ||
        context.LoadedObjects_Count < 1)
      state.SkipWithError("load failed");
    _3DLoader_FreeContents(&loader);
    YResContext_FreeContents(&context);
    free(data);
  }
}

// The same mesh as an Assimp scene: one mesh of triangles, one material.
aiScene *PeerScene()
{
  static aiScene *scene = [] {
    auto *s = new aiScene;
    s->mRootNode = new aiNode("Root");
    s->mRootNode->mNumMeshes = 1;
    s->mRootNode->mMeshes = new unsigned[1]{0};
    s->mNumMaterials = 1;
    s->mMaterials = new aiMaterial *[1] { new aiMaterial };
    auto *mesh = new aiMesh;
    const std::vector<float> p = Points();
    const std::vector<uint32_t> t = Triangles();
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = (unsigned)(p.size() / 3);
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    for (unsigned i = 0; i < mesh->mNumVertices; i++)
      mesh->mVertices[i] = aiVector3D(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
    mesh->mNumFaces = (unsigned)(t.size() / 3);
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    for (unsigned i = 0; i < mesh->mNumFaces; i++) {
      mesh->mFaces[i].mNumIndices = 3;
      mesh->mFaces[i].mIndices = new unsigned[3]{t[3 * i], t[3 * i + 1], t[3 * i + 2]};
    }
    s->mNumMeshes = 1;
    s->mMeshes = new aiMesh *[1] { mesh };
    return s;
  }();
  return scene;
}

void BM_AssimpPlyWrite(benchmark::State &state)
{
  Assimp::Exporter exporter;
  for (auto _ : state)
    if (exporter.Export(PeerScene(), "plyb", kPly) != AI_SUCCESS)
      state.SkipWithError("export failed");
}

void BM_AssimpPlyRead(benchmark::State &state)
{
  Assimp::Exporter().Export(PeerScene(), "plyb", kPly);
  for (auto _ : state) {
    Assimp::Importer importer;
    const aiScene *s = importer.ReadFile(kPly, 0);
    if (!s || s->mNumMeshes != 1 || s->mMeshes[0]->mNumFaces != 2u * kX * kY)
      state.SkipWithError("import failed");
  }
}

} // namespace

BENCHMARK(BM_NativeWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpPlyWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpPlyRead)->Unit(benchmark::kMillisecond);
