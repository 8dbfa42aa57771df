// The USD text writer: the header and layout, numbers, names, poly groups,
// and saving through the module records.
#include "ListedModule.h"
#include "ThreeJs.h"
#include "UsdWriteTest.h"

#include "ycore/Log.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace usd_write_test;
namespace fs = std::filesystem;

// Text expected at the start of the writer's output. The exact comparisons below prepend it, so a
// change to the creator string, the up axis or the tab layout shows up in several tests at once.
const char kHeader[] = "#usda 1.0\n"
                       "(\n"
                       "\tcustomLayerData = {\n"
                       "\t\tstring creator = \"YOLVANE-3D Pixar USD load/save v0.9.1\"\n"
                       "\t}\n"
                       "\tupAxis = \"Y\"\n"
                       ")\n";

// A triangle with an unnamed ST at index 2, a plain float attribute and
// corner normals; a child with a child, and a nameless second child.
Y3dModel *MakeBranch()
{
  // The caller owns the returned tree and releases it with FreeTree.
  Y3dModel *root = NewModel("Root");
  Y3dMesh *mesh = AddMesh(root, "Tri", {0, 0, 0, 1, 0, 0, 0.1f, 100, -2.5f});
  // V is stored bottom-up relative to the file: the writer emits 1 - V, so the stored pair (0,
  // 0.25) appears in kTriangle as (0, 0.75) and (0.5, 1) as (0.5, 0). With no name given, the
  // primvar is called ST2 after its index.
  AddVertexAttribute(mesh, Y3dVtxAttribute_ST, nullptr, 0, 2, {0, 0.25f, 1, 0, 0.5f, 1});
  AddVertexAttribute(mesh, nullptr, "weight", YRESTYPE_FLOAT32, 1, {1, 2, 3});
  Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(mesh);
  // The corner attribute is added before the polygon, so the node size read in the loop below
  // belongs to the group with its normal in place.
  AddCornerAttribute(g, Y3dVtxAttribute_Normal, nullptr);
  Y3dPolygon *p = Y3dMesh_PolyGroupAddPolygon(mesh, g);
  for (int i = 0; i < 3; i++)
    Y3dPolygon_AddVertexNode(p, g->Base.VertexNodeSize, i, i);
  // Nine floats are three corners of three components. The values go in last because the corners
  // they belong to must exist first.
  SetCorners(g, 0, 3, {0, 0, 1, 0, 0, 1, 0, 0, 1});
  Y3dModel *child = AddChild(root, NewModel("Child"));
  AddChild(child, NewModel("Leaf"));
  AddChild(root, NewModel(nullptr));
  return root;
}

const char kTriangle[] = "\tdef Mesh \"Tri\"\n"
                         "\t{\n"
                         "\t\tpoint3f[] points = [ (0, 0, 0), (1, 0, 0), (0.1, 100, -2.5) ]\n"
                         "\t\ttexCoord2f[] primvars:ST2 = [ (0, 0.75), (1, 1), (0.5, 0) ] (\n"
                         "\t\t\tinterpolation = \"vertex\"\n"
                         "\t\t)\n"
                         "\t\tfloat[] primvars:weight = [ 1, 2, 3 ] (\n"
                         "\t\t\tinterpolation = \"vertex\"\n"
                         "\t\t)\n"
                         "\t\tint[] faceVertexCounts = [ 3 ]\n"
                         "\t\tint[] faceVertexIndices = [ 0, 1, 2 ]\n"
                         "\t\tnormal3f[] normals = [ (0, 0, 1), (0, 0, 1), (0, 0, 1) ] (\n"
                         "\t\t\tinterpolation = \"faceVarying\"\n"
                         "\t\t)\n"
                         "\t\tint[] normals:indices = [ 0, 1, 2 ]\n"
                         "\t}\n";

TEST_F(UsdWrite, BranchIsWrittenInTheLayoutAfterTheHeader)
{
  Y3dModel *root = MakeBranch();
  // The mesh comes before the child Xforms, and the children keep the order in which they were
  // added. The nameless child gets the fallback name Node.
  EXPECT_EQ(Written(_USD_NodeHrcSave, root), std::string(kHeader) + "def Xform \"Root\"\n{\n" +
                                                 kTriangle +
                                                 "\tdef Xform \"Child\"\n"
                                                 "\t{\n"
                                                 "\t\tdef Xform \"Leaf\"\n"
                                                 "\t\t{\n"
                                                 "\t\t}\n"
                                                 "\t}\n"
                                                 "\tdef Xform \"Node\"\n"
                                                 "\t{\n"
                                                 "\t}\n"
                                                 "}\n");
  // A node inside the tree writes its own branch only.
  Y3dModel *child = (Y3dModel *)root->Node.FirstChild;
  // Child is now the outermost prim, so indentation restarts at zero although the node lies one
  // level down in its tree.
  EXPECT_EQ(Written(_USD_NodeHrcSave, child), std::string(kHeader) +
                                                  "def Xform \"Child\"\n{\n"
                                                  "\tdef Xform \"Leaf\"\n\t{\n\t}\n}\n");
  // The model save writes the node alone.
  EXPECT_EQ(Written(_USD_NodeSave, root),
            std::string(kHeader) + "def Xform \"Root\"\n{\n" + kTriangle + "}\n");
  FreeTree(root);
}

// Prim names are USD identifiers, unique among the prim's children (Mesh
// prims and child Xforms alike); primvar names likewise within their mesh.
TEST_F(UsdWrite, NamesAreUniqueIdentifiers)
{
  // The space is not allowed in an identifier and becomes an underscore: the_root.
  Y3dModel *root = NewModel("the root");
  AddMesh(root, nullptr, {});
  AddMesh(root, nullptr, {});
  AddMesh(root, "A", {});
  // Children in adding order with the names they must get. The mesh A already holds that name, so
  // the two children called A move on to A_1 and A_2. The null name takes the fallback Node, which
  // pushes the real Node to Node_1 and the empty name to Node_2. A leading digit gains an
  // underscore, and replacement works byte by byte, so the two non-ASCII bytes on either side of
  // the t give two underscores each.
  const struct {
    const char *Given;
    const char *Written;
  } children[] = {{"A", "A_1"},       {"A", "A_2"},     {"my node", "my_node"}, {"1st", "_1st"},
                  {nullptr, "Node"},  {"Node", "Node_1"}, {"a:b/c", "a_b_c"},   {"", "Node_2"},
                  {"\xc3\xa9t\xc3\xa9", "__t__"}};
  for (const auto &c : children)
    AddChild(root, NewModel(c.Given));
  // Added after the children on purpose of order: the expected list still has M ahead of them,
  // since meshes are written before child Xforms.
  Y3dMesh *mesh = AddMesh(root, "M", {0, 0, 0});
  // Both names reduce to uv_map, so the second attribute must come out as uv_map_1. The mesh has
  // one point, which makes one pair per attribute enough.
  AddVertexAttribute(mesh, nullptr, "uv:map", YRESTYPE_FLOAT32_2, 2, {1, 2});
  AddVertexAttribute(mesh, nullptr, "uv map", YRESTYPE_FLOAT32_2, 2, {3, 4});
  const std::string text = Written(_USD_NodeHrcSave, root);
  std::vector<std::string> prims;
  std::istringstream lines(text);
  // Collects the prim lines in file order with their tabs removed. Depth is lost this way, which
  // is fine here because the test looks at names and order alone.
  for (std::string line; std::getline(lines, line);)
    if (line.find("def ") != std::string::npos)
      prims.push_back(line.substr(line.find_first_not_of('\t')));
  std::vector<std::string> expected = {"def Xform \"the_root\"", "def Mesh \"Mesh\"",
                                       "def Mesh \"Mesh_1\"", "def Mesh \"A\""};
  expected.push_back("def Mesh \"M\"");
  for (const auto &c : children)
    expected.push_back(std::string("def Xform \"") + c.Written + "\"");
  EXPECT_EQ(prims, expected);
  EXPECT_NE(text.find("float2[] primvars:uv_map = [ (1, 2) ]"), std::string::npos) << text;
  EXPECT_NE(text.find("float2[] primvars:uv_map_1 = [ (3, 4) ]"), std::string::npos) << text;
  FreeTree(root);
}

// Two triangles with corner texture coordinates, a quad without them and an
// empty group: one face list, the quad's coordinates zero, one subset per
// group that holds polygons.
Y3dModel *MakeGroups()
{
  // The caller frees this tree too. Points 0 to 3 form a square that the two triangles cover;
  // point 4 is used by the quad alone.
  Y3dModel *root = NewModel("Groups");
  Y3dMesh *mesh = AddMesh(root, "Mesh", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0});
  Y3dPolyGroup *a = Y3dMesh_PolyGroupAdd(mesh);
  YObject_SetName(&a->Base.Header, YStrDup("front face"), 0);
  AddCornerAttribute(a, Y3dVtxAttribute_ST, "st");
  for (const auto &t : {std::vector<int32_t>{0, 1, 2}, std::vector<int32_t>{0, 2, 3}}) {
    Y3dPolygon *p = Y3dMesh_PolyGroupAddPolygon(mesh, a);
    for (size_t i = 0; i < t.size(); i++)
      Y3dPolygon_AddVertexNode(p, a->Base.VertexNodeSize, t[i], (int64_t)i);
  }
  // Twelve floats are two components for six corners, in the order the triangles were added.
  // Written with V flipped, the first corner (0, 0) becomes (0, 1) and the third, (1, 1), becomes
  // (1, 0).
  SetCorners(a, 0, 2, {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1});
  // The empty group stands between two filled ones, so a writer that counted it would give the
  // quad a wrong face number or an extra subset.
  AddGroup(mesh, {});
  AddGroup(mesh, {{1, 4, 2, 3}});
  return root;
}

TEST_F(UsdWrite, SeveralPolyGroupsShareOneFaceListWithASubsetEach)
{
  Y3dModel *root = MakeGroups();
  // Faces are numbered across groups: the triangles are 0 and 1, the quad is 2. The corner list
  // has 3 + 3 + 4 = 10 entries, so the st indices run from 0 to 9. The quad's filler coordinates
  // are a plain (0, 0); they do not pass through the V flip, which would have made them (0, 1).
  // The unnamed group falls back to PolyGroup.
  EXPECT_EQ(Written(_USD_NodeSave, root),
            std::string(kHeader) +
                "def Xform \"Groups\"\n{\n"
                "\tdef Mesh \"Mesh\"\n"
                "\t{\n"
                "\t\tpoint3f[] points = [ (0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (2, 0, 0) ]\n"
                "\t\tint[] faceVertexCounts = [ 3, 3, 4 ]\n"
                "\t\tint[] faceVertexIndices = [ 0, 1, 2, 0, 2, 3, 1, 4, 2, 3 ]\n"
                "\t\ttexCoord2f[] primvars:st = [ (0, 1), (1, 1), (1, 0), (0, 1), (1, 0), (0, 0), "
                "(0, 0), (0, 0), (0, 0), (0, 0) ] (\n"
                "\t\t\tinterpolation = \"faceVarying\"\n"
                "\t\t)\n"
                "\t\tint[] primvars:st:indices = [ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 ]\n"
                "\t\tdef GeomSubset \"front_face\"\n"
                "\t\t{\n"
                "\t\t\tuniform token elementType = \"face\"\n"
                "\t\t\tuniform token familyName = \"materialBind\"\n"
                "\t\t\tint[] indices = [ 0, 1 ]\n"
                "\t\t}\n"
                "\t\tdef GeomSubset \"PolyGroup\"\n"
                "\t\t{\n"
                "\t\t\tuniform token elementType = \"face\"\n"
                "\t\t\tuniform token familyName = \"materialBind\"\n"
                "\t\t\tint[] indices = [ 2 ]\n"
                "\t\t}\n"
                "\t}\n"
                "}\n");
  FreeTree(root);
}

// A mesh without vertices writes no points and no faces; a single group
// with polygons beside an empty one needs no subset; attributes of
// semantics and types the format does not carry are left out.
TEST_F(UsdWrite, MeshesWriteOnlyWhatTheyHold)
{
  Y3dModel *root = NewModel("R");
  Y3dMesh *bare = AddMesh(root, "Bare", {});
  AddGroup(bare, {});
  Y3dMesh *odd = AddMesh(root, "Odd", {0, 0, 0, 1, 1, 1});
  AddGroup(odd, {});
  // A polygon of two corners is written as it stands, with a face count of 2; the writer does not
  // insist on three.
  AddGroup(odd, {{0, 1}});
  AddVertexAttribute(odd, Y3dVtxAttribute_Color, nullptr, 0, 0, {});
  AddVertexAttribute(odd, nullptr, "flags", YRESTYPE_UINT8, 0, {});
  AddVertexAttribute(odd, Y3dVtxAttribute_Tangent, "tan", 0, 3, {1, 0, 0, 0, 1, 0});
  // The notice about the unsupported type goes to standard output while the text is being written,
  // so capturing has to start before the call.
  testing::internal::CaptureStdout();
  const std::string text = Written(_USD_NodeSave, root);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(text, std::string(kHeader) + "def Xform \"R\"\n{\n"
                                         "\tdef Mesh \"Bare\"\n"
                                         "\t{\n"
                                         "\t}\n"
                                         "\tdef Mesh \"Odd\"\n"
                                         "\t{\n"
                                         "\t\tpoint3f[] points = [ (0, 0, 0), (1, 1, 1) ]\n"
                                         "\t\tfloat3[] primvars:tan = [ (1, 0, 0), (0, 1, 0) ] (\n"
                                         "\t\t\tinterpolation = \"vertex\"\n"
                                         "\t\t)\n"
                                         "\t\tint[] faceVertexCounts = [ 2 ]\n"
                                         "\t\tint[] faceVertexIndices = [ 0, 1 ]\n"
                                         "\t}\n"
                                         "}\n");
  // The attribute of a type without a USD form is named once per vertex.
  const std::string line = std::string(YCodeYellow) + "IMPLEMENT ME" + YCodeNormal + " flags\n";
  size_t count = 0;
  // Restarting one character past the last hit counts separate occurrences. Odd has two vertices,
  // hence two notices.
  for (size_t at = printed.find(line); at != std::string::npos; at = printed.find(line, at + 1))
    count++;
  EXPECT_EQ(count, 2u) << printed;
  FreeTree(root);
}

// ---- Saving through the module records ----

std::string FileText(const fs::path &path)
{
  // A file that cannot be opened reads as an empty string, so comparing it with expected text that
  // is not empty still fails.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test a fresh directory and a MakeBranch tree, and calls the save functions the way a
// file context would drive them.
class UsdSave : public UsdWrite {
protected:
  void SetUp() override
  {
    UsdWrite::SetUp();
    // The process id keeps test programs running side by side apart. Tests within one process
    // share the path, so it is emptied here as well as in TearDown, which also clears what an
    // aborted run left behind.
    Dir = fs::temp_directory_path() / ("usdsave-" + std::to_string(getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Root = MakeBranch();
  }
  void TearDown() override
  {
    // The tree goes before the base class is torn down, the reverse of SetUp.
    FreeTree(Root);
    fs::remove_all(Dir);
    UsdWrite::TearDown();
  }
  int32_t Save(Y3dIOSaveFunc save, const fs::path &path, void *item)
  {
    // The context holds a bare pointer into this string, so the string has to outlive the save
    // call. The remaining context fields stay zero, which selects saving to a path.
    const std::string p = path.string();
    Y3dIOFile context = {};
    context.Path = p.c_str();
    return save(&context, item, 1);
  }
  // Counts directory entries, which exposes a temporary file left beside the saved one.
  size_t FilesInDir() const
  {
    return (size_t)std::distance(fs::directory_iterator(Dir), fs::directory_iterator());
  }
  fs::path Dir;
  Y3dModel *Root = nullptr;
};

TEST_F(UsdSave, NodeSavesWriteWhatTheWriterPrints)
{
  const fs::path hrc = Dir / "branch.usda", model = Dir / "model.usda";
  EXPECT_EQ(Save(_HrcSave, hrc, &Root->Node), 0);
  EXPECT_EQ(FileText(hrc), Written(_USD_NodeHrcSave, Root));
  EXPECT_EQ(Save(_ModelSave, model, &Root->Node), 0);
  EXPECT_EQ(FileText(model), Written(_USD_NodeSave, Root));
  // Saving again replaces the file; no temporary file stays behind.
  EXPECT_EQ(Save(_ModelSave, hrc, &Root->Node), 0);
  // The model text is shorter than the branch text it replaces, so leftover bytes of the old
  // contents would make the two files differ.
  EXPECT_EQ(FileText(hrc), FileText(model));
  EXPECT_EQ(FilesInDir(), 2u);
}

TEST_F(UsdSave, FailedSavesReportAndLeaveTheEarlierFile)
{
  const fs::path path = Dir / "kept.usda";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // saves below run.
  std::ofstream(path) << "earlier";
  Y3dIOFile context = {};
  // A context without a path is refused with -133.
  EXPECT_EQ(_HrcSave(&context, &Root->Node, 1), -133);
  EXPECT_EQ(_ModelSave(&context, &Root->Node, 1), -133);
  const std::string p = path.string();
  const char memory[1] = {};
  context.Path = p.c_str();
  // A memory buffer is refused with the same code even though a valid path is set beside it.
  context.Memory = memory;
  context.MemorySize = 1;
  EXPECT_EQ(_HrcSave(&context, &Root->Node, 1), -133);
  // The parent directory does not exist and is not created; failing to open gives -112, distinct
  // from the -116 of a failed write below.
  EXPECT_EQ(Save(_HrcSave, Dir / "missing" / "x.usda", &Root->Node), -112);

  // A write that fails part way (here past the file-size limit).
  Y3dModel *big = NewModel("Big");
  // Each point prints as about 20 characters, "(1.25, 1.25, 1.25), ", so 5000 of them need roughly
  // 100000 bytes, far beyond the 4096 allowed below.
  std::vector<float> many(3 * 5000, 1.25f);
  Y3dMesh *mesh = AddMesh(big, "M", {});
  Y3dVertexGeometry_VerticesAdd(&mesh->VertexGeometry, 5000);
  // Vertices are spaced VertexSize bytes apart, which may exceed the 12 bytes of a position, so
  // the points are copied one by one.
  for (int v = 0; v < 5000; v++)
    memcpy((uint8_t *)mesh->VertexGeometry.Vertices + v * mesh->VertexGeometry.VertexSize,
           &many[3 * v], 12);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // By default SIGXFSZ ends the process. With the signal ignored, the write past the limit returns
  // an error that the save can report.
  auto *previous = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Lowering just the soft limit lets the process raise it again afterwards.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const int32_t result = Save(_HrcSave, path, &big->Node);
  // The limit covers the whole process, including test output sent to a file, so it is lifted
  // before any check can print.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(result, -116);
  // The old contents survive and no partial file remains, so the new text cannot have been written
  // straight over the target.
  EXPECT_EQ(FileText(path), "earlier");
  EXPECT_EQ(FilesInDir(), 1u);
  FreeTree(big);
}

TEST_F(UsdSave, SceneSaveIsNotImplementedAndTouchesNoFile)
{
  // The path is usable, so the missing file at the end comes from the save itself and not from a
  // bad location.
  const fs::path path = Dir / "scene.usda";
  testing::internal::CaptureStdout();
  EXPECT_EQ(Save(_SceneSave, path, nullptr), -42);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string("_USD_SceneSave() USD/USD1:3475  ") + YCodeYellow + "IMPLEMENT ME" +
                YCodeNormal + "\n");
  EXPECT_FALSE(fs::exists(path));
}

// The plug-in loaded as the programs load it saves through the scene
// library's save calls, by the file's extension.
TEST_F(UsdSave, PluginSavesByExtension)
{
  // Loading must succeed before the calls below can find a handler for the extension, hence the
  // ASSERT.
  ListedModule module("3DIO", "Formats.list", "Formats", "USD", "usdio");
  ASSERT_EQ(module.Load(), 0);
  char written[Y3DIO_PATH_MAX + 1];
  // The upper-case extension checks that the format is matched without regard to case.
  const std::string hrc = (Dir / "branch.usda").string(), model = (Dir / "model.USDA").string();
  EXPECT_EQ(Y3dNodeHrc_SaveToFile(hrc.c_str(), written, sizeof written, nullptr, &Root->Node,
                                  nullptr, nullptr),
            0);
  // The buffer receives the path that was written; here it equals the one passed in.
  EXPECT_STREQ(written, hrc.c_str());
  EXPECT_EQ(FileText(hrc), Written(_USD_NodeHrcSave, Root));
  EXPECT_EQ(Y3dNode_SaveToFile(model.c_str(), written, sizeof written, nullptr, &Root->Node,
                               nullptr, nullptr),
            0);
  EXPECT_EQ(FileText(model), Written(_USD_NodeSave, Root));
  const std::string scene = (Dir / "scene.usda").string();
  // The notice is captured to keep it out of the test output; its wording is checked in the test
  // above.
  testing::internal::CaptureStdout();
  EXPECT_EQ(Y3dScene_SaveToFile(scene.c_str(), written, sizeof written, nullptr, nullptr, nullptr),
            -42);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(fs::exists(scene));
  // Unloading waits until the last save, since the saves run code inside the module.
  module.Unload();
}

// three.js's USDLoader reads the written files with their meshes, points
// and triangles (skipped where node or three.js is not installed).
TEST_F(UsdSave, ThreeJsLoadsWrittenFiles)
{
  if (!usd_three::Available())
    GTEST_SKIP() << "node or three.js is not installed";
  Y3dModel *groups = MakeGroups();
  // A deeper branch with a mesh in every node.
  Y3dModel *tree = NewModel("Tree");
  // The cursor moves down one node per round, after that node has received its mesh. Four rounds
  // give four meshes, and the last Level added stays without one.
  Y3dModel *at = tree;
  for (int depth = 0; depth < 4; depth++) {
    Y3dMesh *mesh = AddMesh(at, "Quad", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    AddGroup(mesh, {{0, 1, 2, 3}});
    at = AddChild(at, NewModel("Level"));
  }
  // Triangles are counted after three.js has split the faces: the groups mesh has two triangles
  // plus a quad, 2 + 2 = 4, and a lone quad gives 2.
  const struct {
    const char *File;
    Y3dNode *Node;
    Y3dIOSaveFunc Save;
    const char *Meshes; // one line per mesh: name, points, triangles
  } cases[] = {
      {"branch.usda", &Root->Node, _HrcSave, "Tri 3 1\n"},
      {"groups.usda", &groups->Node, _ModelSave, "Mesh 5 4\n"},
      {"tree.usda", &tree->Node, _HrcSave, "Quad 4 2\nQuad 4 2\nQuad 4 2\nQuad 4 2\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.File);
    // Without the file the loader has nothing to read, so a failed save stops the test.
    ASSERT_EQ(Save(c.Save, Dir / c.File, c.Node), 0);
    std::string output;
    EXPECT_TRUE(usd_three::Run("usd_three_meshes.mjs", (Dir / c.File).string(), &output));
    EXPECT_EQ(output, c.Meshes);
  }
  FreeTree(groups);
  FreeTree(tree);
}

} // namespace
