// A scene of every kind of object, animation stacks and four windows saves,
// loads and saves again byte for byte; what it holds comes back.
#include "SceneFileTest.h"

namespace native_round_trip_test {

using namespace native_test;
using namespace scene_file_test;

// Where two files first differ, for the failure message.
std::string FirstDifference(const Bytes &a, const Bytes &b)
{
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i])
    i++;
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
         ", first difference at " + std::to_string(i);
}

Y3dNode *Child(Y3dNode *parent, const char *name)
{
  for (Y3dNode *n = parent ? parent->FirstChild : nullptr; n; n = n->NextSibling)
    if (n->Header.Name && strcmp(n->Header.Name, name) == 0)
      return n;
  return nullptr;
}

template <typename T> T *ObjectOf(Y3dNode *model)
{
  Y3dModel *m = (Y3dModel *)model;
  return m && m->Objects_Count > 0 ? (T *)m->Objects[0] : nullptr;
}

TEST_F(SceneFiles, EveryKindOfObjectSavesLoadsAndSavesTheSame)
{
  Windows(4);
  Fill();
  const Bytes first = SaveBytes(_YLV_SceneSave, Scene);
  EXPECT_EQ(ChunkIDs(first), (std::vector<std::string>{"DICT", "ANIM", "MATL", "OBJS", "NODE",
                                                          "YLV1", "REF0"}));
  Y3dScene *read = nullptr;
  ASSERT_EQ(LoadScene(first, &read, 1), 0);
  ASSERT_NE(read, nullptr);
  const Bytes second = SaveBytes(_YLV_SceneSave, read);
  EXPECT_TRUE(second == first) << FirstDifference(first, second);

  ASSERT_EQ(read->RootNodes_Count, 1);
  Y3dNode *world = read->RootNodes[0];
  EXPECT_STREQ(world->Header.Name, "World");
  Y3dMesh *box = ObjectOf<Y3dMesh>(Child(world, "Box"));
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->PolyGroups_Count, 1);
  Y3dMaterial *paint = box->PolyGroups[0]->Material;
  ASSERT_NE(paint, nullptr);
  EXPECT_STREQ(paint->Header.Name, "BoxPaint");
  ASSERT_EQ(paint->Textures_Count, 1);
  EXPECT_STREQ(paint->Textures[0]->FileName, "brick.png");
  EXPECT_EQ(read->Materials_Count, 1);
  Y3dFace *plate = ObjectOf<Y3dFace>(Child(world, "Plate"));
  ASSERT_NE(plate, nullptr);
  ASSERT_NE(plate->Exterior, nullptr);
  EXPECT_STREQ(plate->Exterior->Geometry.Object.Header.Name, "Outline");
  EXPECT_EQ(plate->Holes_Count, 1);
  EXPECT_GT(plate->PolyGroup->Polygons_Count, 0);
  Y3dSpline *curve = ObjectOf<Y3dSpline>(Child(world, "Curve"));
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->NumOfCVs, 4);
  EXPECT_EQ(ObjectOf<Y3dPointSet>(Child(world, "Dots"))->VertexGeometry.NumOfVertices, 3);
  Y3dCamera *eye = ObjectOf<Y3dCamera>(Child(world, "Eye"));
  ASSERT_NE(eye, nullptr);
  EXPECT_EQ(eye->FOV, 35);
  EXPECT_EQ(((Y3dModel *)Child(world, "Eye"))->Transform.Translation[2], 9);
  EXPECT_EQ(ObjectOf<Y3dLight>(Child(world, "Lamp"))->SpotAngle, 25);

  ASSERT_EQ(read->AnimStacks_Count, 1);
  Y3dAnimStack *walk = read->AnimStacks[0];
  ASSERT_EQ(walk->Animations_Count, 2);
  EXPECT_EQ(((Wobble *)walk->Animations[1])->Speed, 3);
  ASSERT_EQ(walk->Animations[0]->Channels_Count, 1);
  EXPECT_EQ(walk->Animations[0]->Channels[0]->TargetObject, &eye->Object.Header)
      << "the channel's reference comes back as the camera read";
  ASSERT_EQ(read->GlobalAnimations_Count, 1);

  // The windows took the cameras of the file.
  for (Y3dpWindow *w : MainWindows)
    for (int64_t v = 0; v < w->Window.Views_Count; v++)
      EXPECT_NE(w->Window.Views[v]->Camera, nullptr);
  Y3dScene_Free(read);
}

// A curve drawn with the most steps a segment may take asks a load for more
// work than the file's size pays for: the writer ends the scene and the
// hierarchy with a filler that pays, and both load again with the curve.
TEST_F(SceneFiles, CurvesOfMoreStepsThanTheFilePaysForLoadAgain)
{
  Windows(4);
  Y3dNode *world = Fill();
  Y3dSpline *curve = ObjectOf<Y3dSpline>(Child(world, "Curve"));
  ASSERT_NE(curve, nullptr);
  curve->UniformLinearSteps = 1;
  curve->LinearSteps = NATIVEIO_MAX_STEPS;
  const Bytes scene = SaveBytes(_YLV_SceneSave, Scene);
  const Bytes hierarchy = SaveBytes(_YLV_NodeHrcSave, world);
  for (const Bytes *file : {&scene, &hierarchy})
    EXPECT_EQ(ChunkIDs(*file).back(), "FILL");
  Y3dScene *read = nullptr;
  ASSERT_EQ(LoadScene(scene, &read, 1), 0);
  ASSERT_EQ(read->RootNodes_Count, 1);
  Y3dSpline *again = ObjectOf<Y3dSpline>(Child(read->RootNodes[0], "Curve"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->LinearSteps, NATIVEIO_MAX_STEPS);
  Y3dScene_Free(read);
  Y3dNode *root = nullptr;
  ASSERT_EQ(LoadHierarchy(hierarchy, &root), 0);
  scene_test::FreeTree(root, {root});
}

// The seeds of the whole-file fuzz target are files of this scene; each
// still loads. YLV_WRITE_SEEDS=1 writes them again into
// fuzz/corpus/NativeScene_fuzz.
TEST_F(SceneFiles, SeedsOfTheWholeFileFuzzTargetStillLoad)
{
  Windows(4);
  Y3dNode *world = Fill();
  const std::filesystem::path dir = YLV_FUZZ_CORPUS_DIR "/NativeScene_fuzz";
  if (getenv("YLV_WRITE_SEEDS")) {
    std::filesystem::create_directories(dir);
    WriteFile(dir / "scene.ylv", SaveBytes(_YLV_SceneSave, Scene));
    WriteFile(dir / "hierarchy.ylv", SaveBytes(_YLV_NodeHrcSave, world));
  }
  Y3dScene *read = nullptr;
  ASSERT_EQ(LoadScene(ReadFile(dir / "scene.ylv"), &read, 1), 0);
  Y3dScene_Free(read);
  Y3dNode *root = nullptr;
  ASSERT_EQ(LoadHierarchy(ReadFile(dir / "hierarchy.ylv"), &root), 0);
  EXPECT_STREQ(root->Header.Name, "World");
  scene_test::FreeTree(root, {root});
}

} // namespace native_round_trip_test
