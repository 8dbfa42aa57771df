// The usd-wg schema-test meshes (tests/data/usd/meshes): every Mesh prim the
// reader finds has the points and faces that three.js's USDLoader finds in
// the same file, where node and three.js are installed.
#include "usdio/UsdTest.h"

#include <stdio.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace usd_real_files_test {

using namespace usd_test;

struct Counts {
  int64_t Points = 0, Triangles = 0;
  bool operator==(const Counts &o) const { return Points == o.Points && Triangles == o.Triangles; }
};

std::string ReadFile(const std::filesystem::path &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Distinct positions that the face list uses, and triangles of its fans:
// what a mesh made of the prim shows.
Counts MeshCounts(YJsNode *mesh)
{
  Counts c;
  YJsNode *points = nullptr, *counts = nullptr, *indices = nullptr;
  for (YJsNode *n = mesh->FirstChild; n; n = n->Next) {
    if (n->Name == Tok(USD_points))
      points = n;
    else if (n->Name == Tok(USD_faceVertexCounts))
      counts = n;
    else if (n->Name == Tok(USD_faceVertexIndices))
      indices = n;
  }
  const std::vector<float> p = Floats(points);
  if (p.empty())
    return c;
  for (int32_t n : Ints(counts))
    c.Triangles += n > 2 ? n - 2 : 0;
  std::set<std::array<float, 3>> used;
  for (int32_t i : Ints(indices))
    if (i >= 0 && (size_t)i * 3 + 2 < p.size())
      used.insert({p[i * 3], p[i * 3 + 1], p[i * 3 + 2]});
  c.Points = (int64_t)used.size();
  return c;
}

std::map<std::string, Counts> OurMeshes(YJsNode *root)
{
  std::map<std::string, Counts> meshes;
  std::vector<YJsNode *> stack = {root};
  while (!stack.empty()) {
    YJsNode *n = stack.back();
    stack.pop_back();
    if (!n)
      continue;
    if (n->Type == USD_NODE_PRIM && n->Prefix == Tok(USD_Mesh) && n->Suffix)
      meshes[n->Suffix] = MeshCounts(n);
    stack.push_back(n->Next);
    stack.push_back(n->FirstChild);
  }
  return meshes;
}

// Lines "name points triangles" from the three.js script; false when node
// or three.js is missing.
bool ThreeMeshes(const std::filesystem::path &file, std::map<std::string, Counts> &meshes)
{
  if (!std::filesystem::exists(std::filesystem::path(YLV_THREE_DIR) / "package.json") ||
      system("node --version > /dev/null 2>&1") != 0)
    return false;
  const std::string command = std::string("node ") + YLV_TEST_TOOLS_DIR +
                              "/usd_three_meshes.mjs " + YLV_THREE_DIR + " " + file.string();
  FILE *out = popen(command.c_str(), "r");
  if (!out)
    return false;
  char name[256];
  long long points, triangles;
  while (fscanf(out, "%255s %lld %lld", name, &points, &triangles) == 3)
    meshes[name] = {points, triangles};
  return pclose(out) == 0;
}

std::vector<std::filesystem::path> MeshFiles()
{
  std::vector<std::filesystem::path> files;
  for (const auto &entry :
       std::filesystem::directory_iterator(std::string(YLV_TEST_DATA_DIR) + "/usd/meshes"))
    if (entry.path().extension() == ".usda")
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The scene library is started for each test.
class UsdRealFiles : public ::testing::Test {
protected:
  void SetUp() override { Y3d_Init(); }
  void TearDown() override { Y3d_Free(); }
};

TEST_F(UsdRealFiles, MeshPrimsHaveTheirPointsAndFaces)
{
  // Counts read off the files by hand.
  struct Case {
    const char *File, *Mesh;
    Counts Expected;
  } cases[] = {{"5_face.usda", "mesh", {9, 13}},
               {"mixed.usda", "mesh", {8, 12}},
               {"doubleSided_quad.usda", "Plane_1", {4, 2}},
               {"empty.usda", "mesh", {0, 0}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.File);
    Parsed p;
    Parse(p, ReadFile(std::string(YLV_TEST_DATA_DIR) + "/usd/meshes/" + c.File));
    ASSERT_EQ(p.Result, 0);
    const std::map<std::string, Counts> ours = OurMeshes(p.Root());
    ASSERT_TRUE(ours.count(c.Mesh));
    EXPECT_EQ(ours.at(c.Mesh).Points, c.Expected.Points);
    EXPECT_EQ(ours.at(c.Mesh).Triangles, c.Expected.Triangles);
  }
}

// Points that the reader does not read and three.js does: double-precision
// and integer lists and single tuples (the reader keeps float lists of its
// property types only).
const std::set<std::string> _PointsNotRead = {
    "pointsTypes.usda/intArray",     "pointsTypes.usda/point3f",     "pointsTypes.usda/float3",
    "pointsTypes.usda/color3f",      "pointsTypes.usda/normal3f",    "pointsTypes.usda/int",
    "pointsTypes.usda/point3dArray", "pointsTypes.usda/floatdArray", "pointsTypes.usda/color3dArray",
    "pointsTypes.usda/normal3dArray", "pointsTypes.usda/doubleArray"};

TEST_F(UsdRealFiles, MeshPrimsMatchThreeJs)
{
  int compared = 0;
  for (const std::filesystem::path &file : MeshFiles()) {
    SCOPED_TRACE(file.filename().string());
    std::map<std::string, Counts> three;
    if (!ThreeMeshes(file, three))
      GTEST_SKIP() << "node or three.js is not installed (tests/tools/install-three)";
    Parsed p;
    Parse(p, ReadFile(file));
    ASSERT_EQ(p.Result, 0);
    const std::map<std::string, Counts> ours = OurMeshes(p.Root());
    for (const auto &[name, counts] : three) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(ours.count(name));
      const bool read = !_PointsNotRead.count(file.filename().string() + "/" + name);
      EXPECT_EQ(ours.at(name).Points, read ? counts.Points : 0);
      EXPECT_EQ(ours.at(name).Triangles, read ? counts.Triangles : 0);
      compared += read;
    }
    // A Mesh prim that three.js makes no mesh of has no points list.
    for (const auto &[name, counts] : ours) {
      if (!three.count(name)) {
        EXPECT_EQ(counts.Points, 0) << name;
      }
    }
  }
  EXPECT_GT(compared, 0);
}

} // namespace usd_real_files_test
