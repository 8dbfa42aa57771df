// Node hierarchies in the NODE chunk: whole branches and single models
// written and read back with their objects, transforms and components,
// the pinned layout of small hierarchies, parents resolved after the whole
// hierarchy, the window cameras after the hierarchies, and each error of a
// hand-made payload.
#include "NativeTest.h"
#include "scene/SceneTest.h"
#include "yapp/Panel.h"
#include "yapp/Shell.h"
#include "yapp/Window.h"

#include <algorithm>
#include <string>

namespace native_nodes_test {

using namespace native_test;
using scene_test::AsNode;
using scene_test::FreeTree;
using scene_test::NewModel;
using scene_test::Printed;
using scene_test::Release;

// Where the fields behind a node's resource image begin (its rotation-order
// byte): behind its name and image (10 header bytes and the data).
size_t BehindImage(const Bytes &file, const char *name)
{
  const std::string text(name, strlen(name) + 1);
  const auto at = std::search(file.begin(), file.end(), text.begin(), text.end());
  EXPECT_NE(at, file.end()) << name;
  const size_t image = (size_t)(at - file.begin()) + text.size();
  EXPECT_EQ(file[image], 0xAC) << name;
  return image + 10 + Get32(file, image + 2);
}

// Where a node's resource image begins.
size_t ImageAt(const Bytes &file, const char *name)
{
  const std::string text(name, strlen(name) + 1);
  return (size_t)(std::search(file.begin(), file.end(), text.begin(), text.end()) - file.begin()) +
         text.size();
}

// Where the NODE payload begins.
size_t NodesAt(const Bytes &file)
{
  for (size_t at = 16; at + 12 <= file.size();) {
    const uint64_t length = (uint64_t)Get32(file, at + 4) << 32 | Get32(file, at + 8);
    if (memcmp(&file[at], "NODE", 4) == 0)
      return at + 12;
    at += 12 + (size_t)length;
  }
  ADD_FAILURE() << "no NODE chunk";
  return 0;
}

// A file of the roots: header, DICT, OBJS, NODE and REF0, written as the
// flows write them (classes of nodes, transforms and components first).
Bytes SaveNodes(std::vector<Y3dNode *> roots, bool wholeBranches = true, bool windows = false)
{
  YResContext context;
  YResContext_Init(&context);
  context.Flags = YRESCONTEXT_SCENE;
  Y3dSaver saver{};
  Y3dObject **objects = nullptr;
  int64_t count = 0;
  Y3dScene_CollectClassesAndObjects(nullptr, roots.data(), (int64_t)roots.size(), &context, 0,
                                    &objects, &count);
  _NodesCollect(&saver, roots.data(), (int64_t)roots.size(), windows);
  for (int64_t i = 0; i < saver.Nodes_Count; i++) {
    Y3dNode *node = saver.Nodes[i];
    YResContext_ClassAddAChk(&context, node->Header.Class);
    for (int64_t c = 0; c < node->Components_Count; c++)
      YResContext_ClassAddAChk(&context, node->Components[c]->Header.Class);
  }
  FILE *f = tmpfile();
  {
    NWriter out(f);
    _HeaderSave(nullptr, NATIVEIO_TYPE_HIERARCHY, &out);
    EXPECT_EQ(DictionaryWritten(&out, &context), 0);
    if (count > 0) {
      EXPECT_EQ(ChunkWritten(&out, _ObjectsChunkID,
                             [&] { return _ObjectsSave(&context, &saver, objects, count, &out); }),
                0);
    }
    EXPECT_EQ(ChunkWritten(&out, _NodesChunkID,
                           [&] {
                             return _NodesSave(&context, &saver, &out, roots.data(),
                                               (int64_t)roots.size(), wholeBranches, windows);
                           }),
              0);
    EXPECT_EQ(_ReindexingTableSave(&context, &out), 0);
    EXPECT_TRUE(out.Flush());
  }
  free(objects);
  _3DSaver_FreeContents(&saver);
  YResContext_FreeContents(&context);
  return Written(f);
}

// A file read back: the objects, then the hierarchies.
struct LoadedNodes : Loaded {
  int NodesResult = 0;
  explicit LoadedNodes(Bytes data) : Loaded(std::move(data))
  {
    NodesResult = _ChunksScan(Data.data(), (int64_t)Data.size(), [&](NChunk &chunk) {
      return memcmp(chunk.ID, _NodesChunkID, 4) == 0 ? _NodesLoad(&Context, &Loader, chunk.Payload)
                                                     : 0;
    });
  }
  Y3dModel *Node(int64_t i) const { return i < Loader.Nodes_Count ? (Y3dModel *)Loader.Nodes[i] : nullptr; }
};

const char *Name(const Y3dNode *node) { return node && node->Header.Name ? node->Header.Name : ""; }

// Root "NRoot" with children "NArm" (child "NHand") and "NLeg"; the arm
// holds a mesh and is moved by a translation and a rotation, the hand
// carries a joint component.
struct Tree {
  scene_test::JointClasses Joints;
  Y3dModel *Root = NewModel("NRoot"), *Arm = NewModel("NArm"), *Hand = NewModel("NHand"),
           *Leg = NewModel("NLeg");
  Y3dObject *Mesh = scene_test::NewObject(&Y3dMesh_class);
  Tree()
  {
    YObject_SetName(&Mesh->Header, strdup("NMesh"), 0);
    Y3dModel_AppendObject(Arm, Mesh);
    Y3dNode_ConnectChild(AsNode(Root), AsNode(Arm), -1, 0, 0);
    Y3dNode_ConnectChild(AsNode(Root), AsNode(Leg), -1, 0, 0);
    Y3dNode_ConnectChild(AsNode(Arm), AsNode(Hand), -1, 0, 0);
    Y3dNodeHrc_UpdateConnections(AsNode(Root));
    Arm->Transform.Translation[1] = 2.5f;
    Arm->Transform.Scaling[2] = 3;
    Arm->Transform.Rotation[0] = 45;
    Arm->Transform.RotationOrder = 3;
    Y3dTranslate *move = (Y3dTranslate *)YObject_New(&Y3dTranslate_class.Core);
    move->Y = 5;
    Y3dRotate *turn = (Y3dRotate *)YObject_New(&Y3dRotate_class.Core);
    turn->Z = 1, turn->Angle = 30;
    for (YObject *t : {&move->Transform.Header, &turn->Transform.Header})
      _YLst_ObjectAdd((YObject ***)&Arm->Transform.Transforms, &Arm->Transform.Transforms_Count, t);
    Y3dNodeComponent *joint = Y3dNodeComponent_Add(AsNode(Hand), Y3dJointNodeInfo_class);
    joint->ComponentFlags |= 0x02;
    Y3dNodeHrc_UpdateMatrices(AsNode(Root), 0);
  }
  ~Tree()
  {
    FreeTree(AsNode(Root), {Root, Arm, Hand, Leg});
    Release(Mesh);
  }
};

TEST(NativeNodes, AHierarchySurvivesWithObjectsTransformsAndComponents)
{
  Tree t;
  const Bytes file = SaveNodes({AsNode(t.Root)});
  LoadedNodes in(file);
  ASSERT_EQ(in.Result, 0);
  ASSERT_EQ(in.NodesResult, 0);
  ASSERT_EQ(in.Loader.Roots_Count, 1);
  ASSERT_EQ(in.Loader.Nodes_Count, 4);
  Y3dNode *root = in.Loader.Roots[0];
  EXPECT_STREQ(Name(root), "NRoot");
  // Depth first: root, arm, hand, leg.
  Y3dModel *arm = in.Node(1), *hand = in.Node(2), *leg = in.Node(3);
  EXPECT_STREQ(Name(&arm->Node), "NArm");
  EXPECT_STREQ(Name(&hand->Node), "NHand");
  EXPECT_STREQ(Name(&leg->Node), "NLeg");
  EXPECT_EQ(arm->Node.Parent, root);
  EXPECT_EQ(hand->Node.Parent, &arm->Node);
  EXPECT_EQ(leg->Node.Parent, root);
  EXPECT_EQ(root->FirstChild, &arm->Node);
  EXPECT_EQ(arm->Node.NextSibling, &leg->Node);
  EXPECT_EQ(root->NextDepthFirst, &arm->Node);

  ASSERT_EQ(arm->Objects_Count, 1);
  EXPECT_STREQ(arm->Objects[0]->Header.Name, "NMesh");
  EXPECT_EQ(arm->Objects[0], in.At(0));
  EXPECT_EQ(arm->Transform.Translation[1], 2.5f);
  EXPECT_EQ(arm->Transform.Scaling[2], 3.0f);
  EXPECT_EQ(arm->Transform.Rotation[0], 45.0f);
  EXPECT_EQ(arm->Transform.RotationOrder, 3);
  ASSERT_EQ(arm->Transform.Transforms_Count, 2);
  EXPECT_EQ(arm->Transform.Transforms[0]->Header.Class, &Y3dTranslate_class.Core);
  EXPECT_EQ(((Y3dTranslate *)arm->Transform.Transforms[0])->Y, 5.0f);
  EXPECT_EQ(((Y3dRotate *)arm->Transform.Transforms[1])->Angle, 30.0f);
  EXPECT_EQ(arm->Node.GlobalMatrix[13], t.Arm->Node.GlobalMatrix[13]) << "matrices updated";
  ASSERT_EQ(hand->Node.Components_Count, 1);
  EXPECT_EQ((void *)hand->Node.Components[0]->Header.Class, (void *)Y3dJointNodeInfo_class);

  // Read back and written again, the same bytes.
  EXPECT_EQ(SaveNodes({root}), file);
}

TEST(NativeNodes, SmallHierarchiesAndModelFilesHaveTheirPinnedLayout)
{
  Tree t;
  // A model file: the model alone, H1 = 1, n = 1, parent -1, H2 = 0.
  const Bytes model = SaveNodes({AsNode(t.Leg)}, false);
  const size_t at = NodesAt(model);
  EXPECT_EQ(Get32(model, at), 1u);
  EXPECT_EQ(Get32(model, at + 4), 1u);
  const size_t fields = BehindImage(model, "NLeg");
  EXPECT_EQ(Get32(model, fields + 1), 0xFFFFFFFFu) << "no parent";
  EXPECT_EQ(Get32(model, fields + 5), 0u) << "no objects";
  EXPECT_EQ(Get32(model, fields + 9), 0u) << "no transforms";
  EXPECT_EQ(Get32(model, fields + 13 + 36), 0u) << "no components";
  EXPECT_EQ(Get32(model, fields + 13 + 36 + 4), 0u) << "H2";
  EXPECT_EQ(Get32(model, at - 4), fields + 13 + 36 + 8 - at) << "the chunk ends there";

  // The arm alone as a model: it holds the mesh, its hand is left out.
  LoadedNodes arm(SaveNodes({AsNode(t.Arm)}, false));
  ASSERT_EQ(arm.NodesResult, 0);
  ASSERT_EQ(arm.Loader.Nodes_Count, 1);
  EXPECT_EQ(arm.Node(0)->Objects_Count, 1);
  EXPECT_EQ(arm.Node(0)->Node.FirstChild, nullptr);

  // Hierarchy: n = 4 and the parents' positions.
  const Bytes file = SaveNodes({AsNode(t.Root)});
  EXPECT_EQ(Get32(file, NodesAt(file) + 4), 4u);
  for (auto [name, parent] :
       {std::pair{"NRoot", -1}, {"NArm", 0}, {"NHand", 1}, {"NLeg", 0}})
    EXPECT_EQ((int32_t)Get32(file, BehindImage(file, name) + 1), parent) << name;
}

TEST(NativeNodes, ParentsAreResolvedAfterTheWholeHierarchy)
{
  Tree t;
  Bytes file = SaveNodes({AsNode(t.Root)});
  // The hand (position 2) is made the leg's child, whose record comes later.
  Set32(file, BehindImage(file, "NHand") + 1, 3);
  LoadedNodes in(file);
  ASSERT_EQ(in.NodesResult, 0);
  EXPECT_EQ(in.Node(2)->Node.Parent, &in.Node(3)->Node);
  EXPECT_EQ(in.Node(3)->Node.FirstChild, &in.Node(2)->Node);
  EXPECT_EQ(in.Node(1)->Node.FirstChild, nullptr);
}

TEST(NativeNodes, EveryFaultOfAHandMadePayloadHasItsCode)
{
  Tree t;
  const Bytes file = SaveNodes({AsNode(t.Root)});
  const size_t nodes = NodesAt(file);
  struct Case {
    const char *What;
    size_t At;
    uint32_t Value;
    int Result;
  };
  const size_t arm = BehindImage(file, "NArm"), root = BehindImage(file, "NRoot");
  for (const Case &c : {
           Case{"no nodes", nodes + 4, 0, YRES_CORRUPT_DATA},
           Case{"a negative count", nodes + 4, 0xFFFFFFFF, YRES_CORRUPT_DATA},
           Case{"a parent past the nodes read", arm + 1, 4, YRES_CORRUPT_DATA},
           Case{"a parent below -1", arm + 1, (uint32_t)-2, YRES_CORRUPT_DATA},
           Case{"a node its own ancestor", root + 1, 2, YRES_CORRUPT_DATA},
           Case{"a node its own parent", arm + 1, 1, YRES_CORRUPT_DATA},
           Case{"a node image that cannot be read", ImageAt(file, "NArm"), 0, YRES_CORRUPT_DATA},
           Case{"a count running past the chunk", nodes + 4, 1000000, YRES_CORRUPT_DATA}}) {
    Bytes bad = file;
    Set32(bad, c.At, c.Value);
    LoadedNodes in(bad);
    EXPECT_EQ(in.NodesResult, c.Result) << c.What;
  }

  // Object IDs that name no object: reported, left out, the node still read.
  for (auto [id, message] : {std::pair{0xFFFFFFFFu, "is outside of the valid range"},
                             {5000u, "is outside of the valid range"}}) {
    Bytes bad = file;
    Set32(bad, arm + 9, id);
    std::string printed = Printed([&] {
      LoadedNodes in(bad);
      ASSERT_EQ(in.NodesResult, 0);
      EXPECT_EQ(in.Node(1)->Objects_Count, 0);
      EXPECT_STREQ(Name(&in.Node(3)->Node), "NLeg");
    });
    EXPECT_NE(printed.find(message), std::string::npos) << printed;
  }
}

// A second NODE chunk numbers its records from 0 again: its parents are its
// own nodes, and the hierarchy of the first chunk stays as it was read.
TEST(NativeNodes, ASecondNodeChunkLinksOnlyItsOwnNodes)
{
  Y3dModel *root = NewModel("DupRoot"), *kid = NewModel("DupKid");
  Y3dNode_ConnectChild(AsNode(root), AsNode(kid), -1, 0, 0);
  Y3dNodeHrc_UpdateConnections(AsNode(root));
  const Bytes file = SaveNodes({AsNode(root)});
  const size_t payload = NodesAt(file), end = payload + Get32(file, payload - 4);
  Bytes copy(file.begin() + (ptrdiff_t)payload - 12, file.begin() + (ptrdiff_t)end);
  // The copy's records take IDs of their own.
  for (const char *name : {"DupRoot", "DupKid"}) {
    const size_t prefix = ImageAt(copy, name) - strlen(name) - 1 - 5;
    ASSERT_EQ(copy[prefix], 0x04) << name;
    Set32(copy, prefix + 1, Get32(copy, prefix + 1) + 100);
  }
  Bytes twice = file;
  twice.insert(twice.begin() + (ptrdiff_t)end, copy.begin(), copy.end());
  {
    LoadedNodes in(twice);
    ASSERT_EQ(in.NodesResult, 0);
    ASSERT_EQ(in.Loader.Nodes_Count, 4);
    ASSERT_EQ(in.Loader.Roots_Count, 2);
    for (int64_t first : {0, 2}) {
      EXPECT_STREQ(Name(&in.Node(first)->Node), "DupRoot");
      EXPECT_EQ(in.Node(first + 1)->Node.Parent, &in.Node(first)->Node) << first;
      EXPECT_EQ(in.Node(first)->Node.FirstChild, &in.Node(first + 1)->Node) << first;
    }
  }
  FreeTree(AsNode(root), {root, kid});
}


// A single record is refused when its node or its parent is not among the
// saver's nodes.
TEST(NativeNodes, AddNodeRefusesNodesMissingFromTheSaversList)
{
  Tree t;
  YResContext context;
  YResContext_Init(&context);
  context.Flags = YRESCONTEXT_SCENE;
  YResContext_ClassAddAChk(&context, &Y3dModel_class);
  Y3dSaver saver{};
  Y3dNode *arm = AsNode(t.Arm);
  _NodesCollect(&saver, &arm, 1, 0);
  FILE *f = tmpfile();
  {
    NWriter out(f);
    EXPECT_EQ(_AddNode(&context, &saver, &out, AsNode(t.Root), nullptr), -1) << "no such node";
    EXPECT_EQ(_AddNode(&context, &saver, &out, AsNode(t.Hand), AsNode(t.Root)), -1)
        << "no such parent";
    EXPECT_EQ(_AddNode(&context, &saver, &out, AsNode(t.Hand), AsNode(t.Arm)), 0);
    EXPECT_TRUE(out.Flush());
  }
  fclose(f);
  _3DSaver_FreeContents(&saver);
  YResContext_FreeContents(&context);
}

TEST(NativeNodes, AnUnknownComponentClassSkipsOnlyThatNodesComponents)
{
  Bytes file;
  {
    Tree t;
    file = SaveNodes({AsNode(t.Root)});
  }
  // The joint class is no longer registered.
  Printed([&] {
    LoadedNodes in(file);
    ASSERT_EQ(in.NodesResult, 0);
    ASSERT_EQ(in.Loader.Nodes_Count, 4);
    EXPECT_EQ(in.Node(2)->Node.Components_Count, 0);
    EXPECT_STREQ(Name(&in.Node(3)->Node), "NLeg");
  });
}

// The windows' camera nodes come after the hierarchies, in the file's view
// order, each once and none that a hierarchy holds.
TEST(NativeNodes, WindowCamerasFollowTheHierarchies)
{
  Y3dViewClass *builtIns[] = {&Y3dPerspectiveView_class, &Y3dTopView_class,
                              &Y3dFrontView_class,       &Y3dRightView_class,
                              &Y3dSchematicsView_class,  &Y3dTextureView_class,
                              &Y3dAnimationView_class};
  Y3dViewClass **savedClasses = Y3dView_Classes;
  const int64_t savedClassCount = Y3dView_Classes_Count;
  Y3dView_Classes = builtIns;
  Y3dView_Classes_Count = 7;
  Y3dPanel panel{};
  Y3dPanel *panels[] = {&panel};
  Y3dPanel **savedPanels = Y3dp_Panels;
  const int64_t savedPanelCount = Y3dp_Panels_Count;
  Y3dp_Panels = panels;
  Y3dp_Panels_Count = 1;
  Y3dpWindow *w = Y3dpWindow_New("cameras", nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  w->Window.Header.RefCnt = 1;
  YObject *windows[] = {&w->Window.Header};
  panel.Windows = windows;
  panel.Windows_Count = 1;
  {
    Tree t;
    // The top view looks through a camera model of the hierarchy.
    Y3dModel *top = w->TopView->CameraModel;
    ASSERT_NE(top, nullptr);
    top->Node.Header.RefCnt++;
    w->TopView->CameraModel = t.Leg;
    t.Leg->Node.Header.RefCnt++;
    std::vector<const Y3dView *> order = {w->Window.PerspectiveView, w->FrontView, w->RightView,
                                          w->SchematicsView, w->AnimationView, w->TextureView};
    // Unique names, so that each record can be told apart.
    int k = 0;
    for (const Y3dView *v : order)
      if (v->CameraModel)
        YObject_SetName(&v->CameraModel->Node.Header, strdup(("Cam" + std::to_string(k++)).c_str()),
                        0);
    std::vector<std::string> expected;
    std::vector<Y3dModel *> distinct;
    for (const Y3dView *v : order)
      if (v->CameraModel &&
          std::find(distinct.begin(), distinct.end(), v->CameraModel) == distinct.end())
        distinct.push_back(v->CameraModel), expected.push_back(Name(&v->CameraModel->Node));

    const Bytes file = SaveNodes({AsNode(t.Root)}, true, true);
    LoadedNodes in(file);
    ASSERT_EQ(in.NodesResult, 0);
    ASSERT_EQ(in.Loader.Roots_Count, 1) << "camera nodes are no roots of the result";
    ASSERT_EQ(in.Loader.Nodes_Count, 4 + (int64_t)expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
      EXPECT_STREQ(Name(&in.Node(4 + (int64_t)i)->Node), expected[i].c_str()) << i;
      EXPECT_EQ(in.Node(4 + (int64_t)i)->Node.Parent, nullptr);
    }
    w->TopView->CameraModel = top;
    Release(t.Leg);
    top->Node.Header.RefCnt--;
  }
  _Y_Delete(&w->Window.Header);
  Y3dp_Panels = savedPanels;
  Y3dp_Panels_Count = savedPanelCount;
  Y3dView_Classes = savedClasses;
  Y3dView_Classes_Count = savedClassCount;
}

} // namespace native_nodes_test

namespace native_nodes_test {

// Every record is read as a model's: a plain node of a hierarchy comes back
// as a model holding nothing, in its place.
TEST(NativeNodes, APlainNodeComesBackAsAnEmptyModel)
{
  Tree t;
  Y3dNode *joint = scene_test::New<Y3dNode>(&Y3dNode_class, "NJoint");
  Y3dNode_ConnectChild(AsNode(t.Leg), joint, -1, 0, 0);
  Y3dNodeHrc_UpdateConnections(AsNode(t.Root));
  LoadedNodes in(SaveNodes({AsNode(t.Root)}));
  ASSERT_EQ(in.NodesResult, 0);
  ASSERT_EQ(in.Loader.Nodes_Count, 5);
  Y3dModel *back = in.Node(4);
  EXPECT_STREQ(Name(&back->Node), "NJoint");
  EXPECT_EQ(back->Node.Header.Class, &Y3dModel_class);
  EXPECT_EQ(back->Node.Parent, &in.Node(3)->Node);
  EXPECT_EQ(back->Objects_Count, 0);
  EXPECT_EQ(back->Transform.Scaling[0], 1.0f);
  Y3dNode_DisconnectFromParent(joint, 0);
  Release(joint);
}

} // namespace native_nodes_test

namespace native_nodes_test {

// The node fuzz target's seeds are files these tests write: each still
// reads. YLV_WRITE_SEEDS=1 writes them again into fuzz/corpus/NativeNodes_fuzz.
TEST(NativeNodes, FuzzSeedsAreHierarchiesTheseTestsWrite)
{
  const std::string dir = YLV_FUZZ_CORPUS_DIR "/NativeNodes_fuzz/";
  Tree t;
  const std::pair<const char *, Bytes> seeds[] = {{"tree.ylv", SaveNodes({AsNode(t.Root)})},
                                                  {"model.ylv", SaveNodes({AsNode(t.Arm)}, false)}};
  for (const auto &[name, bytes] : seeds) {
    if (getenv("YLV_WRITE_SEEDS")) {
      FILE *f = fopen((dir + name).c_str(), "wb");
      ASSERT_NE(f, nullptr) << dir + name;
      EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
      fclose(f);
    }
    FILE *f = fopen((dir + name).c_str(), "rb");
    ASSERT_NE(f, nullptr) << dir + name;
    Bytes seed;
    for (int c; (c = fgetc(f)) != EOF;)
      seed.push_back((uint8_t)c);
    fclose(f);
    LoadedNodes in(seed);
    EXPECT_EQ(in.Result, 0) << name;
    EXPECT_EQ(in.NodesResult, 0) << name;
    EXPECT_EQ(in.Loader.Nodes_Count, name == std::string("tree.ylv") ? 4 : 1) << name;
  }
}

} // namespace native_nodes_test
