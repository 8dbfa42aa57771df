// USD files that are cut short, malformed or hold values no mesh can take:
// the load fails with the reader's place and reason and adds nothing; and
// hierarchies the text can't hold: the save fails with its reason, writes
// nothing and leaves the earlier file.
#include "ListedModule.h"
#include "UsdTest.h"
#include "UsdWriteTest.h"
#include "fuzz/UsdRoundTrip.h"

#include "yapp/SceneFiles.h"

#include "ycore/Result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace usd_bad_input_test {

using usd_test::LogCapture;
using usd_test::Parse;
using usd_test::Parsed;
using namespace usd_write_test;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path &path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Loads the text as the file "test.usda" into the scene.
int32_t Load(const std::string &text, Y3dScene **scene)
{
  return UsdText_Load(text.data(), text.size(), scene, "test.usda");
}

TEST(UsdBadText, TheReaderSaysWhereAndWhyItStops)
{
  struct Case {
    std::string Text;
    int32_t Result;
    int64_t Line, Column;
    const char *What;
  } cases[] = {
      {"def Xform \"a\"\n{\n  def Mesh \"m\"\n  {\n", YRES_PREMATURE_END, 5, 1,
       "the text ends inside the block begun at line 4, column 3"},
      {"#usda 1.0\n(\n    doc = \"cut", YRES_PREMATURE_END, 3, 14,
       "the text ends inside the quoted text begun at line 3, column 11"},
      {"string s = \"cut", YRES_PREMATURE_END, 1, 15,
       "the text ends inside the quoted text begun at line 1, column 12"},
      {"def \"na", YRES_PREMATURE_END, 1, 7,
       "the text ends inside the quoted text begun at line 1, column 5"},
      {"def Mesh \"m\"\n{\n    int[] faceVertexCounts = [3,\n 3", YRES_PREMATURE_END, 4, 2,
       "the text ends inside the list begun at line 3, column 30"},
      {"#usda 1.0\n" + std::string(1, '\0') + "def Xform \"a\"\n{\n}\n", YRES_CORRUPT_DATA, 2, 1,
       "a NUL byte is no text"},
      {"def Xform \"a\"\n{\n}\n  }\n", YRES_CORRUPT_DATA, 4, 3, "'}' closes no block"},
      {"def Xform \"a\"\n" + std::string(256, '{'), YRES_OVERFLOW, 2, 256,
       "blocks nested deeper than 255 levels"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Text.substr(0, 30));
    Parsed p;
    p.Doc = YJsDoc_New(nullptr);
    USDReadError error;
    p.Result = _USDA_LoadFromMemory(c.Text.c_str(), (int64_t)c.Text.size(), p.Doc, _USD_Strings,
                                    nullptr, &error);
    EXPECT_EQ(p.Result, c.Result);
    EXPECT_EQ(p.Root(), nullptr);
    EXPECT_EQ(error.Line, c.Line);
    EXPECT_EQ(error.Column, c.Column);
    EXPECT_STREQ(error.What, c.What);
  }
  // Whole texts are read to their last byte, and lists over several lines
  // keep the line count.
  for (const char *text : {"def Xform \"a\"\n{\n}", "def Xform \"a\"\n{\n    doc = \"x\"\n}",
                           "def Mesh \"m\"\n{\n    int[] i = [1,\n 2]\n}\n"}) {
    Parsed p;
    Parse(p, text);
    EXPECT_EQ(p.Result, 0) << text;
  }
  Parsed p;
  p.Doc = YJsDoc_New(nullptr);
  USDReadError error;
  const std::string text = "def Mesh \"m\"\n{\n    int[] i = [1,\n 2]\n}\n}\n";
  p.Result = _USDA_LoadFromMemory(text.c_str(), (int64_t)text.size(), p.Doc, _USD_Strings, nullptr,
                                  &error);
  EXPECT_EQ(p.Result, YRES_CORRUPT_DATA);
  EXPECT_EQ(error.Line, 6);
}

class UsdBadFile : public ::testing::Test {
protected:
  LogCapture Log;
  Y3dScene *Scene = nullptr;
  void SetUp() override
  {
    Y3d_Init();
    ASSERT_EQ(Load("#usda 1.0\ndef Xform \"kept\"\n{\n}\n", &Scene), 0);
    ASSERT_EQ(Scene->RootNodes_Count, 1);
    Log.Messages("ERROR");
  }
  void TearDown() override
  {
    Y3dScene_Free(Scene);
    Y3d_Free();
  }
  // The load into the scene fails with the result and leaves it as it was.
  std::vector<std::string> Refused(const std::string &text, int32_t result)
  {
    Y3dScene *given = Scene;
    EXPECT_EQ(Load(text, &Scene), result);
    EXPECT_EQ(Scene, given);
    EXPECT_EQ(Scene->RootNodes_Count, 1);
    EXPECT_EQ(Scene->Materials_Count, 0);
    return Log.Messages("ERROR");
  }
};

// Every cut of a file within its prims fails the load (the first eleventh
// of this one ends with its header, a whole file of its own).
TEST_F(UsdBadFile, CutFilesFailWithTheReadersPlace)
{
  const std::string whole = ReadFile(fs::path(YLV_FUZZ_CORPUS_DIR) / "UsdText_fuzz/mesh.usda");
  ASSERT_GT(whole.size(), 100u);
  for (size_t k = 2; k <= 10; k++) {
    const std::string cut = whole.substr(0, whole.size() * k / 11);
    SCOPED_TRACE(cut);
    const std::vector<std::string> errors = Refused(cut, YRES_PREMATURE_END);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("test.usda, line ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(": the text ends inside the "), std::string::npos) << errors[0];
  }
}

TEST_F(UsdBadFile, ValuesThatCanNotFormAMeshAreRefused)
{
  const std::string triangle = "    point3f[] points = [(0, 0, 0), (1, 0, 0), (0, 1, 0)]\n";
  struct Case {
    std::string Properties;
    const char *Why;
  } cases[] = {
      {triangle + "    int[] faceVertexCounts = [2147483647]\n"
                  "    int[] faceVertexIndices = [0, 1, 2]\n",
       "faceVertexCounts add up to 2147483647 vertices, faceVertexIndices holds 3"},
      {triangle + "    int[] faceVertexCounts = [3]\n    int[] faceVertexIndices = [0, 1, 3]\n",
       "faceVertexIndices[2] = 3 lies outside its 3 points"},
      {triangle + "    int[] faceVertexCounts = [3]\n    int[] faceVertexIndices = [0, -1, 2]\n",
       "faceVertexIndices[1] = -1 lies outside its 3 points"},
      {triangle + "    int[] faceVertexCounts = [4, -1]\n    int[] faceVertexIndices = [0, 1, 2]\n",
       "face 1 has -1 vertices"},
      {triangle + "    int[] faceVertexCounts = [3]\n    int[] faceVertexIndices = []\n",
       "faceVertexCounts add up to 3 vertices, faceVertexIndices holds 0"},
      {"    point3f[] points = [(0, 0, 0), (1, 0, -1e39)]\n", "point 1 is not a finite position"},
      {"    point3f[] points = [(0, 0, 1e39)]\n", "point 0 is not a finite position"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Properties);
    const std::string text = "#usda 1.0\ndef Xform \"x\"\n{\n  def Mesh \"bad\"\n  {\n" +
                             c.Properties + "  }\n}\n";
    const std::vector<std::string> errors = Refused(text, YRES_CORRUPT_DATA);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], std::string("test.usda: Mesh bad: ") + c.Why);
  }
  // A header and then a long run of zero bytes is no text.
  std::string sparse = "#usda 1.0\n";
  sparse.resize(1 << 20, '\0');
  const std::vector<std::string> errors = Refused(sparse, YRES_CORRUPT_DATA);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "test.usda, line 2, column 1: a NUL byte is no text");
  // Of a large such file only the first megabyte is read.
  FILE *file = tmpfile();
  sparse.resize(64 << 20, '\0');
  fwrite(sparse.data(), 1, sparse.size(), file);
  char *text = nullptr;
  int64_t size = 0;
  ASSERT_EQ(_USD_TextLoad(file, &text, &size), 0);
  EXPECT_EQ(size, 1 << 20);
  EXPECT_STREQ(text, "#usda 1.0\n");
  free(text);
  fclose(file);
}

// The program's read of a cut-short file through the plug-in fails with the
// reader's message and leaves the current scene, and the file name that the
// window's title shows, as they were.
TEST_F(UsdBadFile, TheProgramsReadOfACutFileChangesNothing)
{
  ListedModule module("3DIO", "Formats.list", "Formats", "USD", "usdio");
  ASSERT_EQ(module.Load(), 0);
  Y3dScene *saved = Y3d_Scene;
  Y3d_Scene = Scene;
  free(Scene->FileName);
  Scene->FileName = strdup("earlier.usda");
  const fs::path dir = fs::temp_directory_path() / ("usdread." + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string whole = ReadFile(fs::path(YLV_FUZZ_CORPUS_DIR) / "UsdText_fuzz/mesh.usda");
  const std::string cut = (dir / "cut.usda").string(), good = (dir / "good.usda").string();
  std::ofstream(cut) << whole.substr(0, whole.size() / 2);
  std::ofstream(good) << whole;
  testing::internal::CaptureStdout();
  int32_t kind = -1;
  EXPECT_EQ(Ylv_Read3DFile(cut.c_str(), &kind, 0, 0), YRES_PREMATURE_END);
  EXPECT_EQ(kind, YLV_READ_NOTHING);
  EXPECT_EQ(Scene->RootNodes_Count, 1);
  EXPECT_STREQ(Scene->FileName, "earlier.usda");
  const std::vector<std::string> errors = Log.Messages("ERROR");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind(cut + ", line ", 0), 0u) << errors[0];
  // The whole file is read and named.
  EXPECT_EQ(Ylv_Read3DFile(good.c_str(), &kind, 0, 0), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(kind, YLV_READ_SCENE);
  EXPECT_EQ(Scene->RootNodes_Count, 2);
  EXPECT_STREQ(Scene->FileName, good.c_str());
  Y3d_Scene = saved;
  module.Unload();
  fs::remove_all(dir);
}

// A chain of models, each the only child of the one before; the last holds
// a triangle with corner normals, so that its blocks nest three deep.
Y3dModel *Chain(int64_t levels)
{
  Y3dModel *root = NewModel("L");
  Y3dModel *at = root;
  for (int64_t i = 1; i < levels; i++)
    at = AddChild(at, NewModel("L"));
  Y3dMesh *mesh = AddMesh(at, "Tri", {0, 0, 0, 1, 0, 0, 0, 1, 0});
  Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(mesh);
  AddCornerAttribute(g, Y3dVtxAttribute_Normal, nullptr);
  Y3dPolygon *p = Y3dMesh_PolyGroupAddPolygon(mesh, g);
  for (int i = 0; i < 3; i++)
    Y3dPolygon_AddVertexNode(p, g->Base.VertexNodeSize, i, i);
  return root;
}

class UsdDeepSave : public UsdWrite {
protected:
  LogCapture Log;
};

// As deep as the reader reads, the save reads back whole; one level more, or
// a hundred thousand, and it is refused before anything is written.
TEST_F(UsdDeepSave, HierarchiesDeeperThanTheReaderTakesAreRefused)
{
  const int64_t deepest = USD_MAX_DEPTH - 2;
  {
    Y3dModel *root = Chain(deepest);
    std::string text;
    ASSERT_EQ(UsdText_SaveBranch(&root->Node, &text), 0);
    Y3dScene *reread = nullptr;
    ASSERT_EQ(UsdText_Load(text.data(), text.size(), &reread), 0);
    const UsdCounts counts = UsdCounts_Of(reread);
    EXPECT_EQ(counts.Nodes, deepest);
    EXPECT_EQ(counts.Polygons, 1);
    EXPECT_EQ(counts.Points, 3);
    Y3dScene_Free(reread);
    FreeTree(root);
  }
  // The chain's first node too deep: the one with the mesh, or the 256th.
  const struct {
    int64_t Levels, TooDeep;
  } chains[] = {{deepest + 1, deepest + 1}, {100000, USD_MAX_DEPTH + 1}};
  for (const auto &[levels, tooDeep] : chains) {
    SCOPED_TRACE(levels);
    Y3dModel *root = Chain(levels);
    EXPECT_EQ(Written(_USD_NodeHrcSave, root, YRES_OVERFLOW), "");
    const std::vector<std::string> errors = Log.Messages("ERROR");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Not saved: Node L lies " + std::to_string(tooDeep) +
                             " levels deep: USD text holds at most 255 levels of blocks");
    FreeTree(root);
  }
}

// Meshes whose values the reader would refuse are not written either; the
// file saved before stays as it was and no temporary is left.
TEST_F(UsdDeepSave, MeshesTheReaderRefusesAreNotSaved)
{
  const fs::path dir = fs::temp_directory_path() / ("usdbad." + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path path = dir / "kept.usda";
  std::ofstream(path) << "earlier\n";
  struct Case {
    const char *Name;
    float Y;
    int32_t Corner;
    const char *Why;
  } cases[] = {
      {"NaN", NAN, 2, "Not saved: Mesh NaN: vertex 1 is not a finite position"},
      {"Inf", -INFINITY, 2, "Not saved: Mesh Inf: vertex 1 is not a finite position"},
      {"Far", 0, 7, "Not saved: Mesh Far: a polygon uses vertex 7 of 3"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Y3dModel *root = NewModel("R");
    Y3dMesh *mesh = AddMesh(root, c.Name, {0, 0, 0, 1, c.Y, 0, 0, 1, 0});
    AddGroup(mesh, {{0, 1, c.Corner}});
    Y3dIOFile context = {};
    const std::string name = path.string();
    context.Path = name.c_str();
    EXPECT_EQ(_HrcSave(&context, &root->Node, 1), YRES_OUT_OF_RANGE);
    const std::vector<std::string> errors = Log.Messages("ERROR");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], c.Why);
    EXPECT_EQ(ReadFile(path), "earlier\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    FreeTree(root);
  }
  fs::remove_all(dir);
}

// What the writer makes of each seed of the round-trip fuzz target loads
// again with as many nodes, polygons and points; the seeds of the faults
// found are refused, and the deepest hierarchy the writer writes comes back.
TEST_F(UsdDeepSave, SeedsOfTheRoundTripFuzzTargetKeepTheirCounts)
{
  const std::set<std::string> refused = {
      "cut_half.usda",       "unterminated_string.usda", "unterminated_list.usda",
      "counts_overflow.usda", "index_out_of_range.usda",  "point_overflow.usda",
      "zeros_after_header.usda"};
  const fs::path dir = fs::path(YLV_FUZZ_CORPUS_DIR) / "UsdRoundTrip_fuzz";
  int seeds = 0;
  for (const fs::directory_entry &entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const std::string text = ReadFile(entry.path());
    Y3dScene *scene = nullptr;
    const int32_t loaded = UsdText_Load(text.data(), text.size(), &scene);
    EXPECT_EQ(loaded != 0, refused.count(name) == 1) << loaded;
    if (loaded == 0 && scene) {
      UsdCounts again;
      EXPECT_EQ(UsdRoundTrip(scene, &again), 0);
      const UsdCounts first = UsdCounts_Of(scene);
      EXPECT_EQ(again.Nodes, first.Nodes);
      EXPECT_EQ(again.Polygons, first.Polygons);
      EXPECT_EQ(again.Points, first.Points);
      if (name == "deepest.usda") {
        EXPECT_EQ(first.Nodes, USD_MAX_DEPTH - 3);
      }
    }
    Y3dScene_Free(scene);
    seeds++;
  }
  EXPECT_GE(seeds, 14);
}

} // namespace usd_bad_input_test
