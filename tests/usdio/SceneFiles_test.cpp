// Whole loads of real USD text files: the nodes, meshes, vertices and
// polygons they give, and the same files' mesh, point and triangle counts
// beside what three.js's USDLoader makes of them.
#include "usdio/ThreeJs.h"
#include "usdio/UsdTest.h"

#include "USDScene.h"

#include "y3d.h"

#include <stdio.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <sstream>

namespace usd_scene_files_test {

using namespace usd_test;

const char *_Text(const char *text) { return text ? text : ""; }

std::string DataFile(const char *name) { return std::string(YLV_TEST_DATA_DIR) + "/usd/" + name; }

// A file loaded whole through the scene module's load into a new scene.
struct Loaded {
  Y3dScene *Scene = nullptr;
  int32_t Result = -1;
  explicit Loaded(const std::string &path)
  {
    Y3dIOFile context = {};
    context.Path = path.c_str();
    context.File = fopen(path.c_str(), "rb");
    context.Reserved = USD_FILE_TEXT;
    EXPECT_NE(context.File, nullptr) << path;
    if (!context.File)
      return;
    Result = _USD_SceneLoad(&context, &Scene);
    fclose(context.File);
  }
  Loaded(const Loaded &) = delete;
  Loaded &operator=(const Loaded &) = delete;
  ~Loaded() { Y3dScene_Free(Scene); }

  // Every node of every root hierarchy, depth first.
  std::vector<Y3dNode *> Nodes() const
  {
    std::vector<Y3dNode *> nodes, stack;
    for (int64_t i = Scene ? Scene->RootNodes_Count : 0; i-- > 0;)
      stack.push_back(Scene->RootNodes[i]);
    while (!stack.empty()) {
      Y3dNode *n = stack.back();
      stack.pop_back();
      nodes.push_back(n);
      std::vector<Y3dNode *> children;
      for (Y3dNode *c = n->FirstChild; c; c = c->NextSibling)
        children.push_back(c);
      stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return nodes;
  }
  std::vector<Y3dMesh *> Meshes() const
  {
    std::vector<Y3dMesh *> meshes;
    for (Y3dNode *n : Nodes()) {
      if (n->Header.Class != &Y3dModel_class)
        continue;
      const Y3dModel *m = (const Y3dModel *)n;
      for (int64_t i = 0; i < m->Objects_Count; i++)
        if (m->Objects[i]->Header.Class == (YClass *)&Y3dMesh_class)
          meshes.push_back((Y3dMesh *)m->Objects[i]);
    }
    return meshes;
  }
};

int64_t Polygons(const Y3dMesh *mesh)
{
  int64_t n = 0;
  for (int64_t g = 0; g < mesh->PolyGroups_Count; g++)
    n += mesh->PolyGroups[g]->Polygons_Count;
  return n;
}

// What a viewer shows of a mesh: the distinct positions its polygons use
// and the triangles of their fans.
struct Shown {
  int64_t Points = 0, Triangles = 0;
  auto operator<=>(const Shown &) const = default;
};

Shown MeshShown(const Y3dMesh *mesh)
{
  Shown s;
  std::set<std::array<float, 3>> used;
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    const Y3dPolyGroup *group = mesh->PolyGroups[k];
    for (int64_t p = 0; p < group->Polygons_Count; p++) {
      const Y3dPolygon &polygon = group->Polygons[p];
      s.Triangles += std::max<int64_t>(polygon.NumOfVertices - 2, 0);
      for (int64_t n = 0; n < polygon.NumOfVertexNodes; n++) {
        int32_t v;
        memcpy(&v, (const uint8_t *)polygon.VertexNodes + n * group->Base.VertexNodeSize, sizeof v);
        std::array<float, 3> xyz;
        memcpy(xyz.data(), (const uint8_t *)g.Vertices + (int64_t)v * g.VertexSize, sizeof xyz);
        used.insert(xyz);
      }
    }
  }
  s.Points = (int64_t)used.size();
  return s;
}

// The scene library is started for each test.
class UsdSceneFiles : public ::testing::Test {
protected:
  void SetUp() override { Y3d_Init(); }
  void TearDown() override { Y3d_Free(); }
};

TEST_F(UsdSceneFiles, PrimvarInterpolationGivesSevenMeshesOnRootsOfTheirOwn)
{
  Loaded l(DataFile("PrimvarInterpolation/primvar_interpolation.usda"));
  ASSERT_EQ(l.Result, 0);
  ASSERT_NE(l.Scene, nullptr);
  // The meshes stand in a Scope: each on a root model of its own.
  ASSERT_EQ(l.Scene->RootNodes_Count, 7);
  const std::vector<Y3dMesh *> meshes = l.Meshes();
  ASSERT_EQ(meshes.size(), 7u);
  const char *names[] = {"constant", "uniform", "varying", "varying_edgeOnly",
                         "vertex", "vertex_edgeOnly", "faceVarying"};
  for (size_t i = 0; i < 7; i++) {
    SCOPED_TRACE(names[i]);
    const Y3dMesh *mesh = meshes[i];
    EXPECT_STREQ(mesh->VertexGeometry.Geometry.Object.Header.Name, names[i]);
    EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 6);
    ASSERT_EQ(mesh->PolyGroups_Count, 1);
    EXPECT_EQ(Polygons(mesh), 2);
    // Only the vertex colours become an attribute; the others' interpolation
    // has no place in a mesh, and the face-varying ones come without indices.
    const YResourceList list = {mesh->VertexGeometry.VertexAttributes,
                                mesh->VertexGeometry.NumOfVertexAttributes};
    const bool vertex = i == 4 || i == 5;
    EXPECT_EQ(YResource_Offset(&list, Y3dVtxAttribute_Color, "displayColor", -1, nullptr) >= 0,
              vertex);
  }
}

TEST_F(UsdSceneFiles, TextureCoordinateTestBindsItsMaterialsAndVertexTextureCoordinates)
{
  Loaded l(DataFile("TextureCoordinateTest/TextureCoordinateTest.usda"));
  ASSERT_EQ(l.Result, 0);
  ASSERT_EQ(l.Scene->RootNodes_Count, 1);
  EXPECT_STREQ(l.Scene->RootNodes[0]->Header.Name, "Asset");
  // Asset, Scenes, Scene and an Xform pair per object; the materials' Scope
  // makes none.
  EXPECT_EQ(l.Nodes().size(), 13u);
  ASSERT_EQ(l.Scene->Materials_Count, 5);
  const std::vector<Y3dMesh *> meshes = l.Meshes();
  ASSERT_EQ(meshes.size(), 5u);
  std::set<std::string> bound;
  int withST = 0;
  for (const Y3dMesh *mesh : meshes) {
    EXPECT_EQ(mesh->VertexGeometry.NumOfVertices, 4);
    ASSERT_EQ(mesh->PolyGroups_Count, 1);
    EXPECT_EQ(Polygons(mesh), 2);
    const Y3dMaterial *material = mesh->PolyGroups[0]->Material;
    ASSERT_NE(material, nullptr);
    bound.insert(_Text(material->Header.Name));
    // "st0" per vertex: the vertices' texture coordinates, with t flipped,
    // filled by a free-hand mapper.
    const YResourceList list = {mesh->VertexGeometry.VertexAttributes,
                                mesh->VertexGeometry.NumOfVertexAttributes};
    // The per-vertex normals, unit vectors.
    const int64_t normal = YResource_Offset(&list, Y3dVtxAttribute_Normal, nullptr, -1, nullptr);
    ASSERT_GE(normal, 0);
    float n[3];
    memcpy(n, (const uint8_t *)mesh->VertexGeometry.Vertices + normal, sizeof n);
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-4f);
    const int64_t st = YResource_Offset(&list, Y3dVtxAttribute_ST, "st0", -1, nullptr);
    if (st < 0)
      continue;
    withST++;
    ASSERT_EQ(mesh->VertexGeometry.TextureMappers_Count, 1);
    EXPECT_EQ(mesh->VertexGeometry.TextureMappers[0]->Class,
              (YClass *)&Y3dTextureMapperFreehand_class);
    float first[2];
    memcpy(first, (const uint8_t *)mesh->VertexGeometry.Vertices + st, sizeof first);
    EXPECT_GE(first[1], 0.0f);
    EXPECT_LE(first[1], 1.0f);
  }
  EXPECT_EQ(bound, (std::set<std::string>{"BackPlaneMat", "BottomLeftMat", "BottomRightMat",
                                          "TopLeftMat", "TopRightMat"}));
  EXPECT_EQ(withST, 4);
}

TEST_F(UsdSceneFiles, SchemaTestMeshesHaveTheirVerticesAndPolygons)
{
  // Counts read off the files by hand: each file holds one Mesh prim "mesh"
  // at the top, on a root model of its own.
  struct Case {
    const char *File;
    int64_t Vertices, Polygons, Triangles;
  } cases[] = {{"meshes/5_face.usda", 9, 6, 13},
               {"meshes/mixed.usda", 8, 11, 12},
               {"meshes/empty.usda", 0, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.File);
    Loaded l(DataFile(c.File));
    ASSERT_EQ(l.Result, 0);
    EXPECT_EQ(l.Nodes().size(), 1u);
    const std::vector<Y3dMesh *> meshes = l.Meshes();
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_STREQ(meshes[0]->VertexGeometry.Geometry.Object.Header.Name, "mesh");
    EXPECT_EQ(meshes[0]->VertexGeometry.NumOfVertices, c.Vertices);
    EXPECT_EQ(Polygons(meshes[0]), c.Polygons);
    EXPECT_EQ(MeshShown(meshes[0]).Triangles, c.Triangles);
  }
}

// Meshes whose points the text reader does not read and three.js does:
// double-precision and integer lists and single tuples (the reader keeps the
// float lists of its property types only).
const std::set<std::string> _PointsNotRead = {
    "intArray", "point3f", "float3", "color3f", "normal3f", "int",
    "point3dArray", "floatdArray", "color3dArray", "normal3dArray", "doubleArray"};

bool _Compared(const std::string &file, const std::string &name)
{
  return !(file.ends_with("pointsTypes.usda") && _PointsNotRead.count(name));
}

// Point and triangle counts of the meshes with faces that three.js's
// USDLoader makes, one line per mesh.
bool ThreeMeshes(const std::string &file, std::vector<Shown> *meshes)
{
  std::string output;
  if (!usd_three::Run("usd_three_meshes.mjs", file, &output))
    return false;
  std::istringstream in(output);
  std::string name;
  Shown s;
  while (in >> name >> s.Points >> s.Triangles)
    if (s.Triangles > 0 && _Compared(file, name))
      meshes->push_back(s);
  return true;
}

TEST_F(UsdSceneFiles, MeshPointAndTriangleCountsMatchThreeJs)
{
  if (!usd_three::Available())
    GTEST_SKIP() << "node or three.js is not installed (tests/tools/install-three)";
  std::vector<std::string> files = {DataFile("PrimvarInterpolation/primvar_interpolation.usda"),
                                    DataFile("TextureCoordinateTest/TextureCoordinateTest.usda")};
  for (const auto &entry : std::filesystem::directory_iterator(DataFile("meshes")))
    if (entry.path().extension() == ".usda")
      files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  for (const std::string &file : files) {
    SCOPED_TRACE(file);
    std::vector<Shown> three;
    ASSERT_TRUE(ThreeMeshes(file, &three));
    Loaded l(file);
    ASSERT_EQ(l.Result, 0);
    std::vector<Shown> ours;
    for (const Y3dMesh *mesh : l.Meshes())
      if (Polygons(mesh) > 0 &&
          _Compared(file, _Text(mesh->VertexGeometry.Geometry.Object.Header.Name)))
        ours.push_back(MeshShown(mesh));
    std::sort(three.begin(), three.end());
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, three);
  }
}

} // namespace usd_scene_files_test
