// Writing and reading a mesh of 1M triangles in the native format, beside
// Assimp exporting and importing the same mesh as binary PLY in the same
// run; and a whole scene of the same 1M triangles over 1,000 models with 100
// textured materials saved and loaded as a scene file, beside Assimp
// importing that scene as binary glTF. All go through files in /tmp;
// reading includes taking the file into memory.
#include <benchmark/benchmark.h>

#include "NativeIO.h"
#include "y3d.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <algorithm>
#include <vector>

namespace {

// 500 x 1000 quads make 1,000,000 triangles over 501 x 1001 = 501501 vertices. BM_AssimpPlyRead
// checks its face count against these two constants.
constexpr int kX = 500, kY = 1000; // quads; two triangles each

// Vertices go row by row with x running fastest, so vertex (i, j) has index j * (kX + 1) + i;
// Triangles relies on this order. The height repeats a fixed pattern between 0 and 0.096: i = 1, j
// = 1 gives 20 % 97 = 20, so 0.02.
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
      // a and b lie on one row, c and d above them on the next. The first quad has a = 0, b = 1, c
      // = 501, d = 502 and becomes (0, 1, 502) and (0, 502, 501): both share the diagonal a-d and
      // wind the same way.
      const uint32_t a = (uint32_t)(j * (kX + 1) + i), b = a + 1, c = a + kX + 1, d = c + 1;
      t.insert(t.end(), {a, b, d, a, d, c});
    }
  return t;
}

// The mesh in a model, as a saved branch holds it.
Y3dModel *OurModel()
{
  // Built on the first call and kept until the process ends, so the write and read benchmarks
  // share one model. Both call here before their timed loops, which keeps the building out of the
  // results.
  static Y3dModel *model = [] {
    Y3dModel *m = (Y3dModel *)YObject_New(&Y3dModel_class);
    m->Node.Header.RefCnt = 1;
    Y3dMesh *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    const std::vector<float> p = Points();
    const int64_t n = (int64_t)p.size() / 3;
    char *v = (char *)Y3dMesh_VerticesAdd(mesh, n);
    // Vertices are VertexSize bytes apart, which need not be the 12 bytes of a bare position, so
    // they are copied one by one to the start of each vertex.
    for (int64_t i = 0; i < n; i++)
      memcpy(v + i * mesh->VertexGeometry.VertexSize, &p[3 * i], 12);
    Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(mesh);
    const std::vector<uint32_t> t = Triangles();
    Y3dPolygon *polygons = Y3dPolyGroup_AddPolygons(g, (int64_t)t.size() / 3);
    // Each polygon is set up with the node size its group has at this moment, so a change to the
    // group's vertex layout belongs before this loop.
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
    // Zero means success. The fclose below stays inside the timing, so flushing the last buffered
    // bytes counts as part of the write.
    if (_ObjectsFileSave(f, &model->Node, NATIVEIO_TYPE_HIERARCHY) != 0)
      state.SkipWithError("save failed");
    fclose(f);
  }
}

void BM_NativeRead(benchmark::State &state)
{
  // The file is written here first, so the benchmark also works when a filter leaves
  // BM_NativeWrite out.
  FILE *f = fopen(kOurs, "wb");
  _ObjectsFileSave(f, &OurModel()->Node, NATIVEIO_TYPE_HIERARCHY);
  fclose(f);
  for (auto _ : state) {
    char *data = nullptr;
    int64_t size = 0;
    FILE *in = fopen(kOurs, "rb");
    // The file's bytes land in a buffer that this loop owns and frees at the end of the pass,
    // after the loader and the context filled from it.
    YFile_OpenFileLoad(in, &data, &size);
    fclose(in);
    YResContext context;
    YResContext_Init(&context);
    context.Flags = YRESCONTEXT_SCENE;
    Y3dLoader loader{};
    // The count is checked beside the result code, so a load that reports success but yields no
    // object still fails the benchmark.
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
  // Built once, like OurModel, and never deleted. The arrays come from new[] because Assimp's
  // scene types release their members with delete[].
  static aiScene *scene = [] {
    auto *s = new aiScene;
    s->mRootNode = new aiNode("Root");
    // Nodes refer to meshes by index into the scene's mesh array; without this entry the mesh
    // would hang on no node.
    s->mRootNode->mNumMeshes = 1;
    s->mRootNode->mMeshes = new unsigned[1]{0};
    // A mesh's material index defaults to 0, so one material has to exist even though nothing is
    // set in it.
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
      // Every face owns a separate array of three indices, a million small allocations in all.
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
    // Flags of 0 ask for no post-processing, so the import alone is measured. The importer owns
    // the scene and releases it when it goes out of scope, inside the timed pass.
    const aiScene *s = importer.ReadFile(kPly, 0);
    if (!s || s->mNumMeshes != 1 || s->mMeshes[0]->mNumFaces != 2u * kX * kY)
      state.SkipWithError("import failed");
  }
}

// ---- The whole scene ----

constexpr int kModels = 1000, kMaterials = 100;
// 26 x 21 = 546 vertices per model. 1,000 models of 1,000 triangles add up to the same million as
// the single mesh.
constexpr int kGX = 25, kGY = 20; // quads per model: 1,000 triangles

// The grid of one model, lifted by its index so that no two are alike.
std::vector<float> ModelPoints(int model)
{
  // The ripple stays at or below 0.12, so the models' heights do not overlap: model 3 spans 3.00
  // to 3.12.
  std::vector<float> p;
  for (int j = 0; j <= kGY; j++)
    for (int i = 0; i <= kGX; i++)
      p.insert(p.end(), {(float)i, (float)j, (float)model + 0.01f * (float)((i * 7 + j) % 13)});
  return p;
}

// Same splitting as in Triangles with rows of 26 vertices: the first quad is a = 0, b = 1, c = 26,
// d = 27. The indices do not depend on the model, so callers compute them once for all models.
std::vector<uint32_t> ModelTriangles()
{
  std::vector<uint32_t> t;
  for (int j = 0; j < kGY; j++)
    for (int i = 0; i < kGX; i++) {
      const uint32_t a = (uint32_t)(j * (kGX + 1) + i), b = a + 1, c = a + kGX + 1, d = c + 1;
      t.insert(t.end(), {a, b, d, a, d, c});
    }
  return t;
}

const char *kOurScene = "/tmp/bench_native_scene.ylv";
const char *kGlb = "/tmp/bench_native_scene.glb";

// One root of 1,000 models, each holding its mesh drawn with one of the
// scene's 100 textured Phong materials, mapped.
Y3dScene *OurScene()
{
  // The first call builds the scene and later calls return the same one, so saving must leave it
  // fit to be saved again.
  static Y3dScene *scene = [] {
    Y3d_AddBuiltInShaders();
    Y3dScene *s = Y3dScene_New("Bench");
    std::vector<Y3dMaterial *> materials;
    for (int m = 0; m < kMaterials; m++) {
      Y3dMaterial *material = Y3dMaterial_New(Y3dPhongShader_class);
      // strdup makes a copy that outlives the temporary std::string, which is gone at the end of
      // the statement.
      YObject_SetName(&material->Header, strdup(("Material" + std::to_string(m)).c_str()), 0);
      Y3dMaterial_AddTexture(material)->FileName =
          strdup(("texture" + std::to_string(m) + ".png").c_str());
      Y3dScene_MaterialAdd(s, material);
      materials.push_back(material);
    }
    Y3dModel *root = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&root->Node.Header, strdup("Root"), 0);
    const std::vector<uint32_t> t = ModelTriangles();
    for (int k = 0; k < kModels; k++) {
      Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
      YObject_SetName(&model->Node.Header, strdup(("Model" + std::to_string(k)).c_str()), 0);
      Y3dMesh *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
      const std::vector<float> p = ModelPoints(k);
      const int64_t n = (int64_t)p.size() / 3;
      char *v = (char *)Y3dMesh_VerticesAdd(mesh, n);
      for (int64_t i = 0; i < n; i++)
        memcpy(v + i * mesh->VertexGeometry.VertexSize, &p[3 * i], 12);
      Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(mesh);
      // Materials are dealt out in turn, so each serves ten models: model 205 gets material 5. The
      // pointer is stored directly in the group, hence the reference count raised by hand on the
      // next line.
      g->Material = materials[(size_t)(k % kMaterials)];
      g->Material->Header.RefCnt++;
      Y3dPolygon *polygons = Y3dPolyGroup_AddPolygons(g, (int64_t)t.size() / 3);
      for (size_t i = 0; i < t.size() / 3; i++)
        Y3dPolygon_InitAsTriangle(&polygons[i], g->Base.VertexNodeSize, (int32_t)t[3 * i],
                                  (int32_t)t[3 * i + 1], (int32_t)t[3 * i + 2]);
      // Textured as the application shows it: a mapper and texture
      // coordinates, which the file then holds.
      Y3dMesh_TextureMappingUpdate(mesh, 1);
      Y3dModel_AppendObject(model, &mesh->VertexGeometry.Geometry.Object);
      Y3dNode_AddChild(&root->Node, &model->Node);
    }
    // Runs once, after every model has been linked under the root and before the hierarchy enters
    // the scene.
    Y3dNodeHrc_UpdateConnections(&root->Node);
    Y3dScene_NodeHrcAdd(s, &root->Node, 0);
    return s;
  }();
  return scene;
}

// Returns 0 on success, which is what the callers test. Only the path is filled in; the load, in
// contrast, is also handed an open file.
int SaveOurScene()
{
  Y3dIOFile io{};
  io.Path = kOurScene;
  return _YLV_SceneSave(&io, OurScene(), 0);
}

// Our output lines are the save's timing line; they stay out of the
// benchmark's table.
template <class F> int Quiet(F &&f)
{
  // Empties the buffer while stdout still leads to its old target; otherwise earlier benchmark
  // output would end up in /dev/null.
  fflush(stdout);
  // A second descriptor keeps the old target open while freopen points stdout at /dev/null; dup2
  // later puts it back under descriptor 1.
  const int saved = dup(1);
  FILE *null = freopen("/dev/null", "w", stdout);
  const int rc = f();
  // Must come before dup2, or whatever f left in the buffer would be printed to the restored
  // output.
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  (void)null;
  return rc;
}

void BM_NativeSceneSave(benchmark::State &state)
{
  // Builds the scene ahead of the loop, so the first timed save does not include it.
  OurScene();
  for (auto _ : state)
    if (Quiet(SaveOurScene) != 0)
      state.SkipWithError("save failed");
}

void BM_NativeSceneLoad(benchmark::State &state)
{
  // Writes the file to be loaded, independent of whether the save benchmark ran.
  Quiet(SaveOurScene);
  for (auto _ : state) {
    FILE *in = fopen(kOurScene, "rb");
    Y3dIOFile io{};
    io.Path = kOurScene;
    io.File = in;
    Y3dScene *loaded = nullptr;
    // The lambda fills loaded by reference and Quiet passes the result code through. Switching the
    // output back and forth is part of the timed pass.
    const int rc = Quiet([&] { return _YLV_SceneLoad(&io, &loaded); });
    fclose(in);
    // A zero result is not enough: the scene must come back with its one root and all 100
    // materials.
    if (rc != 0 || !loaded || loaded->RootNodes_Count != 1 ||
        loaded->Materials_Count != kMaterials)
      state.SkipWithError("load failed");
    // Also frees a scene that failed the checks above.
    if (loaded)
      Y3dScene_Free(loaded);
  }
}

// The same scene as binary glTF: 1,000 nodes with a mesh each (positions and
// 32-bit indices of their own), 100 materials with a base-colour texture of
// their own image file.
void WriteGlb()
{
  // The string ends inside the scene's node list. The model loop appends the indices 0 to 999, and
  // the list is closed only when the remaining sections are joined on below.
  std::string json = "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[";
  std::vector<uint8_t> bin;
  std::string nodes, meshes, accessors, views;
  const std::vector<uint32_t> t = ModelTriangles();
  for (int k = 0; k < kModels; k++) {
    json += (k ? "," : "") + std::to_string(k);
    const std::vector<float> p = ModelPoints(k);
    // glTF wants the bounds of every position accessor. Starting from inverted extremes lets the
    // first vertex set both ends.
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < p.size(); i++)
      lo[i % 3] = std::min(lo[i % 3], p[i]), hi[i % 3] = std::max(hi[i % 3], p[i]);
    // Offsets are taken before each insertion. A model adds 546 * 12 = 6552 bytes of positions and
    // 3000 * 4 = 12000 of indices, so model 1 starts at 18552, and every offset stays a multiple
    // of 4.
    const size_t positions = bin.size();
    bin.insert(bin.end(), (const uint8_t *)p.data(), (const uint8_t *)(p.data() + p.size()));
    const size_t indices = bin.size();
    bin.insert(bin.end(), (const uint8_t *)t.data(), (const uint8_t *)(t.data() + t.size()));
    const std::string sep = k ? "," : "";
    // Two views per model, positions then indices, so model k owns views 2k and 2k + 1. The
    // accessors are numbered the same way: the mesh of model 3 refers to 6 and 7.
    views += sep + "{\"buffer\":0,\"byteOffset\":" + std::to_string(positions) +
             ",\"byteLength\":" + std::to_string(p.size() * 4) + "},{\"buffer\":0,\"byteOffset\":" +
             std::to_string(indices) + ",\"byteLength\":" + std::to_string(t.size() * 4) + "}";
    // Counts are in elements, not bytes: 546 vertices for the positions, 3000 single indices for
    // the triangles.
    accessors += sep + "{\"bufferView\":" + std::to_string(2 * k) +
                 ",\"componentType\":5126,\"count\":" + std::to_string(p.size() / 3) +
                 ",\"type\":\"VEC3\",\"min\":[" + std::to_string(lo[0]) + "," +
                 std::to_string(lo[1]) + "," + std::to_string(lo[2]) + "],\"max\":[" +
                 std::to_string(hi[0]) + "," + std::to_string(hi[1]) + "," + std::to_string(hi[2]) +
                 "]},{\"bufferView\":" + std::to_string(2 * k + 1) +
                 ",\"componentType\":5125,\"count\":" + std::to_string(t.size()) +
                 ",\"type\":\"SCALAR\"}";
    meshes += sep + "{\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(2 * k) +
              "},\"indices\":" + std::to_string(2 * k + 1) +
              ",\"material\":" + std::to_string(k % kMaterials) + "}]}";
    nodes += sep + "{\"name\":\"Model" + std::to_string(k) + "\",\"mesh\":" + std::to_string(k) + "}";
  }
  std::string materials, textures, images;
  // Material m uses texture m, which uses image m, so the three lists must keep the same order.
  // The image files are only named, never written.
  for (int m = 0; m < kMaterials; m++) {
    const std::string sep = m ? "," : "";
    materials += sep + "{\"name\":\"Material" + std::to_string(m) +
                 "\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":" +
                 std::to_string(m) + "}}}";
    textures += sep + "{\"source\":" + std::to_string(m) + "}";
    images += sep + "{\"uri\":\"texture" + std::to_string(m) + ".png\"}";
  }
  json += "]}],\"nodes\":[" + nodes + "],\"meshes\":[" + meshes + "],\"accessors\":[" + accessors +
          "],\"bufferViews\":[" + views + "],\"buffers\":[{\"byteLength\":" +
          std::to_string(bin.size()) + "}],\"materials\":[" + materials + "],\"textures\":[" +
          textures + "],\"images\":[" + images + "]}";
  // GLB chunks must end on a 4-byte boundary. Spaces are harmless after the JSON text, and the
  // binary chunk is filled with zeros.
  while (json.size() % 4)
    json += ' ';
  while (bin.size() % 4)
    bin.push_back(0);
  // Appends the lowest byte first, the order GLB prescribes, whatever the byte order of the host:
  // 2 becomes 02 00 00 00.
  auto u32 = [](std::vector<uint8_t> &out, uint32_t v) {
    for (int i = 0; i < 4; i++)
      out.push_back((uint8_t)(v >> (8 * i)));
  };
  std::vector<uint8_t> glb;
  u32(glb, 0x46546C67); // "glTF"
  u32(glb, 2);
  // Total length: the 12-byte file header, then an 8-byte header and the data for each of the two
  // chunks. It has to be computed after the padding, which both sizes include.
  u32(glb, (uint32_t)(12 + 8 + json.size() + 8 + bin.size()));
  u32(glb, (uint32_t)json.size());
  u32(glb, 0x4E4F534A); // "JSON"
  glb.insert(glb.end(), json.begin(), json.end());
  u32(glb, (uint32_t)bin.size());
  u32(glb, 0x004E4942); // "BIN"
  glb.insert(glb.end(), bin.begin(), bin.end());
  FILE *f = fopen(kGlb, "wb");
  fwrite(glb.data(), 1, glb.size(), f);
  fclose(f);
}

void BM_AssimpGlbSceneLoad(benchmark::State &state)
{
  WriteGlb();
  for (auto _ : state) {
    Assimp::Importer importer;
    const aiScene *s = importer.ReadFile(kGlb, 0);
    // The material count is only a lower bound, so a default material added by the importer does
    // not count as a failure.
    if (!s || s->mNumMeshes != (unsigned)kModels || s->mNumMaterials < (unsigned)kMaterials)
      state.SkipWithError("import failed");
  }
}

} // namespace

// The order here is free to change: every loading benchmark writes its own input file before its
// loop.
BENCHMARK(BM_NativeSceneSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeSceneLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpGlbSceneLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpPlyWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpPlyRead)->Unit(benchmark::kMillisecond);
