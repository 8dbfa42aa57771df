// Whole files: the chunks of each file type in their order, the window
// cameras' low IDs, what a load hands back (the first root of a hierarchy,
// an empty scene for a header alone, the caller's scene with its roots
// replaced) and what a failed load or save leaves behind.
#include "SceneFileTest.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace native_scene_file_test {

using namespace native_test;
using namespace scene_file_test;
using scene_test::Printed;

// Checks that DICT comes first in each file type, that a scene without animations still has its
// ANIM chunk, though empty, and that a scene without layers has no LYRS at all.
TEST_F(SceneFiles, ChunksComeInTheOrderOfTheFileType)
{
  Y3dModel *box = Boxed("Box");
  Y3dModel *child = Boxed("Child");
  Y3dNode_AddChild(&box->Node, &child->Node);
  Y3dNodeHrc_UpdateConnections(&box->Node);
  Y3dScene_NodeHrcAdd(Scene, &box->Node, 0);
  // The strings come from strdup because Layers takes them over and frees them later.
  char *layers[] = {strdup("Front"), strdup("Back")};
  Layers(layers, 2);

  const Bytes scene = SaveBytes(_YLV_SceneSave, Scene);
  EXPECT_EQ(ChunkIDs(scene), (std::vector<std::string>{"DICT", "LYRS", "ANIM:0", "MATL", "OBJS",
                                                          "NODE", "YLV1"}));
  // Byte 11 of the header holds the file type, which tells a scene from a hierarchy before any
  // chunk is read.
  EXPECT_EQ(scene[11], NATIVEIO_TYPE_SCENE);
  Layers(nullptr, 0);
  EXPECT_EQ(ChunkIDs(SaveBytes(_YLV_SceneSave, Scene)),
            (std::vector<std::string>{"DICT", "ANIM:0", "MATL", "OBJS", "NODE", "YLV1"}))
      << "no layers, no LYRS";

  // The item goes in as an untyped pointer. The node serves for both functions because a model and
  // its Node share one address, which the casts between the two types rely on as well.
  for (Y3dIOSaveFunc save : {_YLV_NodeHrcSave, _YLV_ModelSave}) {
    const Bytes file = SaveBytes(save, &box->Node);
    EXPECT_EQ(file[11], NATIVEIO_TYPE_HIERARCHY);
    EXPECT_EQ(ChunkIDs(file), (std::vector<std::string>{"DICT", "MATL", "OBJS", "NODE"}));
  }

  // A hierarchy file holds the branch; a model file the objects of the
  // branch but the model alone.
  Y3dNode *whole = nullptr, *alone = nullptr;
  // The same branch is saved in both ways. The first file gives Box with Child below it, the
  // second gives Box without children, yet its OBJS still counts two meshes.
  ASSERT_EQ(LoadHierarchy(SaveBytes(_YLV_NodeHrcSave, &box->Node), &whole), 0);
  ASSERT_EQ(LoadHierarchy(SaveBytes(_YLV_ModelSave, &box->Node), &alone), 0);
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(alone, nullptr);
  EXPECT_STREQ(whole->Header.Name, "Box");
  ASSERT_NE(whole->FirstChild, nullptr);
  EXPECT_STREQ(whole->FirstChild->Header.Name, "Child");
  EXPECT_STREQ(alone->Header.Name, "Box");
  EXPECT_EQ(alone->FirstChild, nullptr);
  EXPECT_EQ(ObjectsIn(SaveBytes(_YLV_ModelSave, &box->Node)), 2) << "both meshes";
  scene_test::FreeTree(whole, {whole});
  scene_test::FreeTree(alone, {alone});
}

TEST_F(SceneFiles, AHeaderAloneIsAnEmptySceneAndNoHierarchy)
{
  const Bytes header = Header(0x10001, NATIVEIO_TYPE_SCENE);
  Y3dScene *made = nullptr;
  // The pointer is null on entry, so the loader makes the scene, names it "YLV Scene" and leaves
  // it to the test to free.
  ASSERT_EQ(LoadScene(header, &made), 0);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->Name, "YLV Scene");
  EXPECT_EQ(made->RootNodes_Count, 0);
  Y3dScene_Free(made);

  // Loading into a scene replaces its roots, which are let go.
  Y3dModel *old = scene_test::NewModel("Old");
  Y3dScene_NodeHrcAdd(Scene, &old->Node, 0);
  // Taken after the scene got the model, so the count includes the scene's reference. A load that
  // lets the root go brings it down by exactly one, and the test's own reference keeps the model
  // alive for the check.
  const int32_t held = old->Node.Header.RefCnt;
  Y3dScene *into = Scene;
  ASSERT_EQ(LoadScene(header, &into), 0);
  EXPECT_EQ(into, Scene);
  EXPECT_EQ(Scene->RootNodes_Count, 0);
  EXPECT_EQ(old->Node.Header.RefCnt, held - 1);
  scene_test::Release(old);

  Y3dNode other{};
  // The pointer starts out non-null so that the check for null proves the loader cleared it and
  // didn't just leave it alone.
  Y3dNode *root = &other;
  EXPECT_EQ(LoadHierarchy(header, &root), -2);
  EXPECT_EQ(root, nullptr);
  // Chunks without a root are no hierarchy either.
  EXPECT_EQ(LoadHierarchy(SaveBytes(_YLV_SceneSave, Scene), &root), -2);
}

// Each broken file is loaded in three ways: as a new scene, into the existing scene and as a
// hierarchy. The result must be negative each time, no new scene or root may come back, and the
// existing scene must keep its own root, animation and stack.
TEST_F(SceneFiles, FailedLoadsHandNothingBack)
{
  // A hierarchy read before the failure is taken apart and let go (the
  // sanitizer build sees any of it left).
  Y3dModel *box = Boxed("Box");
  Y3dNode_AddChild(&box->Node, &Boxed("Child")->Node);
  Y3dNodeHrc_UpdateConnections(&box->Node);
  Y3dScene_NodeHrcAdd(Scene, &box->Node, 0);
  // A global animation and a stack of one, which the file's ANIM brings
  // back before the chunk that fails.
  Y3dScene_GlobalAnimationAdd(Scene, &WobbleClass->Core, 0);
  Y3dScene_AddDefaultAnimStack(Scene);
  Y3dAnimStack *stack = Scene->CurrentAnimStack;
  ASSERT_NE(stack, nullptr);
  Y3dAnimStack_AnimationAdd(stack, WobbleClass);
  // Saved once while the scene is whole; the cases below are cut from these bytes or built from
  // their chunks.
  const Bytes good = SaveBytes(_YLV_SceneSave, Scene);
  const std::vector<std::pair<std::string, Bytes>> cases = [&] {
    std::vector<std::pair<std::string, Bytes>> c;
    Bytes cut = good;
    cut.resize(cut.size() - 3); // the last chunk runs past the end
    c.emplace_back("cut", cut);
    Bytes objects = Header(0x10001, NATIVEIO_TYPE_SCENE);
    Chunk(objects, "DICT", Bytes(ChunkPayload(good, "DICT")));
    // The count promises nine objects, but a single byte follows it. The dictionary before it is a
    // good one, so the failure lies in the objects.
    Chunk(objects, "OBJS", {0, 0, 0, 9, 0x04});
    c.emplace_back("objects", objects);
    Bytes nodes = Header(0x10001, NATIVEIO_TYPE_SCENE);
    Chunk(nodes, "NODE", {0, 0, 0, 1, 0, 0, 0, 0});
    c.emplace_back("nodes", nodes);
    // The dictionary and the animations are good and come first, so the load has already made
    // animations when NODE fails and has to let them go again.
    Bytes animated = Header(0x10001, NATIVEIO_TYPE_SCENE);
    Chunk(animated, "DICT", Bytes(ChunkPayload(good, "DICT")));
    Chunk(animated, "ANIM", Bytes(ChunkPayload(good, "ANIM")));
    Chunk(animated, "NODE", {0, 0, 0, 1, 0, 0, 0, 0});
    c.emplace_back("after the animations", animated);
    return c;
  }();
  for (const auto &c : cases) {
    const std::string &name = c.first;
    const Bytes &file = c.second;
    Y3dScene *made = nullptr;
    Printed([&] { EXPECT_LT(LoadScene(file, &made), 0) << name; });
    EXPECT_EQ(made, nullptr) << name;
    // The loader gets a copy of the pointer, so whatever it writes there can't change the
    // fixture's own, which the checks and TearDown need.
    Y3dScene *into = Scene;
    Printed([&] { EXPECT_LT(LoadScene(file, &into), 0) << name; });
    EXPECT_EQ(Scene->RootNodes_Count, 1) << name;
    EXPECT_EQ(Scene->RootNodes[0], &box->Node) << name;
    EXPECT_EQ(Scene->GlobalAnimations_Count, 1) << name;
    // An ASSERT, because the next line reads the first stack of the list.
    ASSERT_EQ(Scene->AnimStacks_Count, 1) << name;
    EXPECT_EQ(Scene->AnimStacks[0], stack) << name;
    EXPECT_EQ(Scene->CurrentAnimStack, stack) << name;
    EXPECT_EQ(stack->Animations_Count, 1) << name;
    Y3dNode *root = nullptr;
    Printed([&] { EXPECT_LT(LoadHierarchy(file, &root), 0) << name; });
    EXPECT_EQ(root, nullptr) << name;
  }
  Bytes notOurs = good;
  // One changed byte at the start makes the file a foreign one, which is reported as an unknown
  // format and not as corrupt data.
  notOurs[3] = '4';
  Y3dScene *made = nullptr;
  EXPECT_EQ(LoadScene(notOurs, &made), YRES_UNRECOGNIZED_FORMAT);
}

// The values are saved in one state, changed to another and then loaded over. A load that fails
// late must leave the changed values, and the same chunks in a good file must bring the saved ones
// back.
TEST_F(SceneFiles, AFailedLoadLeavesSharedAnimationsLayersAndSettingsAsTheyWere)
{
  // A scene of layers, settings, a window and a shared animation that the
  // application's scene holds too: saved, then all of it changed.
  Windows(1);
  Y3dWindow *window = &MainWindows[0]->Window;
  auto *wobble = (Wobble *)Y3dScene_GlobalAnimationAdd(Scene, &WobbleClass->Core, 0);
  // With HasChannels at 0 the animation counts as shared: a load fills the one that the current
  // scene already has and adds none to the scene it reads, as the end of this test shows.
  wobble->Animation.HasChannels = 0;
  wobble->Speed = 5;
  char *saved[] = {strdup("Front"), strdup("Back")};
  Layers(saved, 2);
  // Index 1 is "Back" among the two saved layers. The change below leaves one layer, so it also
  // has to move the index to 0.
  Y3d_CurrentLayerIndex = 1;
  Y3dp_Prefs.PointSize = 7;
  window->Magnification = 2.5f;
  const Bytes good = SaveBytes(_YLV_SceneSave, Scene);
  ASSERT_EQ(ChunkIDs(good),
            (std::vector<std::string>{"DICT", "LYRS", "ANIM", "OBJS", "NODE", "YLV1"}));

  // Each value set here differs from the saved one, such as a speed of 1 against 5, so a chunk
  // applied too early shows at once. It runs again for each file, so one case can't hide behind
  // another.
  auto change = [&] {
    wobble->Speed = 1;
    char *other[] = {strdup("Only")};
    Layers(other, 1);
    Y3d_CurrentLayerIndex = 0;
    Y3dp_Prefs.PointSize = 1;
    window->Magnification = 1;
  };
  auto unchanged = [&](const std::string &what) {
    EXPECT_EQ(wobble->Speed, 1) << what;
    ASSERT_EQ(Y3d_Layers_Count, 1) << what;
    EXPECT_STREQ(Y3d_Layers[0], "Only") << what;
    EXPECT_EQ(Y3d_CurrentLayerIndex, 0) << what;
    EXPECT_EQ(Y3dp_Prefs.PointSize, 1) << what;
    EXPECT_EQ(window->Magnification, 1) << what;
  };
  // Each file fails after the chunks that set these were read.
  Bytes nodes = good;
  // The bad chunk is added behind YLV1, the last one of the good file, so the layers, animations
  // and settings have been read by the time it fails.
  Chunk(nodes, "NODE", {0, 0, 0, 1, 0, 0, 0, 0});
  Bytes references = good;
  Chunk(references, "REF0", {0, 0, 0, 9});
  for (const auto &c :
       {std::pair<std::string, Bytes>{"a bad NODE", nodes}, {"a bad REF0", references}}) {
    const std::string &what = c.first;
    const Bytes &file = c.second;
    change();
    // A null target has the loader make a new scene, the other loads into the application's own.
    // Neither way may touch the shared state on failure.
    for (Y3dScene *into : {(Y3dScene *)nullptr, Scene}) {
      Y3dScene *target = into;
      Printed([&] { EXPECT_LT(LoadScene(file, &target, 1, Scene), 0) << what; });
      unchanged(what);
      EXPECT_EQ(Scene->GlobalAnimations_Count, 1) << what;
    }
  }

  // The same chunks in a file that loads are applied.
  change();
  Y3dScene *read = nullptr;
  // Apply is 1 and the current scene is given, just as in the failing loads; the file is the one
  // difference.
  Printed([&] { ASSERT_EQ(LoadScene(good, &read, 1, Scene), 0); });
  // The test's old pointer sees the new speed, so the load filled the existing animation in place
  // and didn't swap it for another.
  EXPECT_EQ(wobble->Speed, 5);
  ASSERT_EQ(Y3d_Layers_Count, 2);
  EXPECT_STREQ(Y3d_Layers[1], "Back");
  EXPECT_EQ(Y3d_CurrentLayerIndex, 1);
  EXPECT_EQ(Y3dp_Prefs.PointSize, 7);
  EXPECT_EQ(window->Magnification, 2.5f);
  EXPECT_EQ(read->GlobalAnimations_Count, 0) << "the shared animation is not the scene's";
  Y3dScene_Free(read);
}

// A FILE over bytes held in memory that stand for a much larger file whose
// remaining bytes are zeros (a sparse file), counting what is read of it.
struct SparseFile {
  Bytes Start;
  // Size is the length the stream claims, At the position in it and Read the sum of bytes handed
  // out, which also grows when a part is read twice.
  int64_t Size = 0, At = 0, Read = 0;

  // The stream keeps a pointer to this object, so the object must stay in place until fclose.
  // Position and count aren't reset here, so each load takes a fresh one.
  FILE *Open()
  {
    cookie_io_functions_t io{};
    io.read = [](void *c, char *to, size_t n) -> ssize_t {
      auto *f = (SparseFile *)c;
      // Near the end the request is cut short: with 4 bytes left, a request for 4096 gets 4. At
      // the end it gets 0, which stdio takes as the end of the file.
      const int64_t got = std::min<int64_t>((int64_t)n, f->Size - f->At);
      for (int64_t i = 0; i < got; i++, f->At++)
        to[i] = f->At < (int64_t)f->Start.size() ? (char)f->Start[(size_t)f->At] : 0;
      f->Read += got;
      return got;
    };
    io.seek = [](void *c, off64_t *offset, int whence) {
      auto *f = (SparseFile *)c;
      // Seeking from the end counts from Size and not from the bytes held, so a loader that
      // measures the file this way sees the full claimed length, such as 2^30 for a header of a
      // few bytes.
      f->At = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->At : f->Size) + *offset;
      *offset = f->At;
      return 0;
    };
    return fopencookie(this, "r", io);
  }
};

TEST_F(SceneFiles, AFileIsReadNoFurtherThanItsChunksReach)
{
  Y3dModel *box = Boxed("Box");
  Y3dScene_NodeHrcAdd(Scene, &box->Node, 0);
  const Bytes good = SaveBytes(_YLV_SceneSave, Scene);
  const int64_t big = (int64_t)1 << 30;
  struct Case {
    const char *What;
    Bytes Start;
    int64_t Size;
    int Result;
  };
  Bytes header = Header(0x10001, NATIVEIO_TYPE_SCENE);
  Bytes lying = good;
  Chunk(lying, "XTRA", Bytes(16, 7));
  // The chunk announces 16 bytes, and cutting them off leaves its ID and length at the end. The
  // case below claims 8 bytes more than that, so the file holds half of what the chunk promises.
  lying.resize(lying.size() - 16);
  for (const Case &c : {Case{"a valid header, then zeros", header, big, YRES_CORRUPT_DATA},
                        Case{"a scene, then zeros", good, big, YRES_CORRUPT_DATA},
                        Case{"a chunk longer than the file", lying,
                             (int64_t)lying.size() + 8, YRES_CORRUPT_DATA},
                        Case{"the scene alone", good, (int64_t)good.size(), 0}}) {
    // The hierarchy loader reads scene files too: it takes a root from the good one and has to
    // fail on the others just as the scene loader does.
    for (bool scene : {true, false}) {
      SparseFile sparse{c.Start, c.Size};
      Y3dIOFile io{};
      io.File = sparse.Open();
      ASSERT_NE(io.File, nullptr);
      Y3dScene *made = nullptr;
      Y3dNode *root = nullptr;
      int rc;
      Printed([&] { rc = scene ? _YLV_SceneLoad(&io, &made) : _YLV_NodeHrcLoad(&io, &root); });
      fclose(io.File);
      EXPECT_EQ(rc, c.Result) << c.What << (scene ? " (scene)" : " (hierarchy)");
      EXPECT_STREQ(YResult_ToString(rc), c.Result ? "Corrupt data" : "Success") << c.What;
      // The count is of what stdio fetched, not of what the loader asked for, hence the allowance.
      // Going through the zeros of a large case would come to about 2^30 bytes and fail by far.
      EXPECT_LE(sparse.Read, (int64_t)c.Start.size() + 65536) << c.What; // stdio reads ahead
      if (made)
        Y3dScene_Free(made);
      if (root) {
        // A hierarchy handed back is the caller's: the tree is taken apart first, and then the
        // reference to its root is given back.
        Y3dNodeHrc_Free(root);
        _Y_Delete(&root->Header);
      }
    }
  }
}

// What a save is given stays the caller's: a model no one holds yet (no
// reference, as a new object comes) is neither freed nor kept by saving it,
// as a model or as a hierarchy, and reads back.
TEST_F(SceneFiles, ASaveLeavesWhatItWasGivenAsItWas)
{
  for (Y3dIOSaveFunc save : {_YLV_ModelSave, _YLV_NodeHrcSave}) {
    auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    ASSERT_NE(model, nullptr);
    YObject_SetName(&model->Node.Header, strdup("Loose"), 0);
    Y3dObject *light = scene_test::NewObject(&Y3dLight_class);
    Y3dModel_AppendObject(model, light);
    scene_test::Release(light);
    // The test depends on this start: at a count of 0, a save that takes a reference and gives it
    // back could free the model on the way.
    ASSERT_EQ(model->Node.Header.RefCnt, 0);
    const Bytes file = SaveBytes(save, model);
    EXPECT_EQ(model->Node.Header.RefCnt, 0);
    EXPECT_STREQ(model->Node.Header.Name, "Loose");
    EXPECT_EQ(model->Objects_Count, 1);
    Y3dNode *root = nullptr;
    ASSERT_EQ(LoadHierarchy(file, &root), 0);
    EXPECT_STREQ(root->Header.Name, "Loose");
    Y3dNodeHrc_Free(root);
    _Y_Delete(&root->Header);
    // _Y_Delete gives back one reference, so the model gets one first and is then freed by it.
    model->Node.Header.RefCnt = 1;
    _Y_Delete(&model->Node.Header);
  }
}

// A hierarchy of 10^5 levels, one model under the other, is saved as a
// hierarchy and as a scene and reads back whole: nothing on the way walks
// it on the C stack.
TEST_F(SceneFiles, AHierarchyOfAHundredThousandLevelsGoesBothWays)
{
  constexpr int64_t levels = 100000;
  Y3dModel *top = Holding(nullptr, "Top", scene_test::NewObject(&Y3dLight_class));
  Y3dModel *parent = top;
  // Counting starts at 1 because Top is the first level: 99,999 models are added and the depth
  // comes to 100,000.
  for (int64_t i = 1; i < levels; i++) {
    Y3dModel *m = (Y3dModel *)YObject_New(&Y3dModel_class);
    ASSERT_NE(m, nullptr);
    Y3dNode_AddChild(&parent->Node, &m->Node);
    // Each new model goes under the last one, so the tree is a single chain. That is why depth can
    // follow FirstChild alone, in a loop and not by recursion.
    parent = m;
  }
  Y3dNodeHrc_UpdateConnections(&top->Node);
  Y3dScene_NodeHrcAdd(Scene, &top->Node, 0);
  auto depth = [](Y3dNode *root) {
    int64_t n = 0;
    for (Y3dNode *node = root; node; node = node->FirstChild)
      n++;
    return n;
  };
  for (bool scene : {false, true}) {
    const Bytes file = scene ? SaveBytes(_YLV_SceneSave, Scene)
                             : SaveBytes(_YLV_NodeHrcSave, &top->Node);
    // A rough lower bound: more than one byte per level, so a file that lost most of the chain
    // fails here before it is loaded.
    ASSERT_GT(file.size(), (size_t)levels) << scene;
    if (scene) {
      Y3dScene *read = nullptr;
      ASSERT_EQ(LoadScene(file, &read), 0);
      ASSERT_EQ(read->RootNodes_Count, 1);
      EXPECT_EQ(depth(read->RootNodes[0]), levels);
      Y3dScene_Free(read);
    } else {
      Y3dNode *root = nullptr;
      ASSERT_EQ(LoadHierarchy(file, &root), 0);
      EXPECT_EQ(depth(root), levels);
      EXPECT_STREQ(root->Header.Name, "Top");
      Y3dNodeHrc_Free(root);
      _Y_Delete(&root->Header);
    }
  }
}

TEST_F(SceneFiles, SavesThatFailLeaveTheOldFileAsItWas)
{
  Y3dModel *box = Boxed("Box");
  Y3dScene_NodeHrcAdd(Scene, &box->Node, 0);
  Y3dIOFile io{};
  // Neither a path nor a FILE is given, so there is nowhere to write.
  EXPECT_EQ(_YLV_SceneSave(&io, Scene, 0), YRES_CANNOT_WRITE_DEST);
  io.File = tmpfile();
  EXPECT_EQ(_YLV_SceneSave(&io, Scene, 0), YRES_CANNOT_WRITE_DEST) << "a FILE needs a path too";
  fclose(io.File);
  // The folder doesn't exist, so the file can't be opened, which has a result of its own, apart
  // from a missing destination or a failed write.
  EXPECT_EQ(SaveTo(_YLV_SceneSave, Scene, Dir + "/missing/scene.ylv"), YRES_CANNOT_OPEN_FILE);

  // A file of the user's is replaced only by a whole new file.
  const std::string path = Dir + "/scene.ylv";
  WriteFile(path, {'o', 'l', 'd'});
  // An uncommon mode, so that the check at the end can tell a mode carried over from one that a
  // new file gets by default.
  chmod(path.c_str(), 0640);
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With the
  // signal ignored, the write fails with an error that the save can report.
  void (*handler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, to 100 bytes, which is less than the scene takes. The hard
  // limit stays, so the old value can be set again.
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  const int rc = SaveTo(_YLV_SceneSave, Scene, path);
  // The limit and the handler go back right after the save, before the checks, since both hold for
  // the whole process and would affect later writes.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, handler);
  EXPECT_EQ(rc, YRES_WRITE_ERROR);
  EXPECT_EQ(ReadFile(path), (Bytes{'o', 'l', 'd'}));
  // The count of entries in the folder is 1, the old file itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir),
                          std::filesystem::directory_iterator{}),
            1)
      << "no temporary file is left";

  ASSERT_EQ(SaveTo(_YLV_SceneSave, Scene, path), 0);
  EXPECT_EQ(ChunkIDs(ReadFile(path)).front(), "DICT");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the new file keeps the old one's mode";

  // Into a FILE of the caller's, a failed write is reported too.
  io = {};
  // Writes to /dev/full fail for lack of space. As stdio buffers, the error may come up only when
  // the buffer is flushed, so the save has to look for it there too. The path is set because a
  // FILE alone is refused, as seen above.
  io.Path = "/dev/full";
  io.File = fopen("/dev/full", "w");
  ASSERT_NE(io.File, nullptr);
  Printed([&] { EXPECT_EQ(_YLV_SceneSave(&io, Scene, 0), YRES_WRITE_ERROR); });
  fclose(io.File);
}

TEST_F(SceneFiles, WindowCamerasTakeTheLowestIDs)
{
  Windows(1);
  Y3dModel *box = Boxed("Box");
  Y3dScene_NodeHrcAdd(Scene, &box->Node, 0);
  const Bytes file = SaveBytes(_YLV_SceneSave, Scene);
  Loaded in(file);
  ASSERT_EQ(in.Result, 0) << "every window camera's class is in the dictionary";
  Y3dWindow *window = &MainWindows[0]->Window;
  std::vector<Y3dCamera *> cameras;
  // Gathers the cameras in the order the views name them, current before previous. One that
  // several views share is listed once, since it has a single ID in the file.
  for (int64_t v = 0; v < window->Views_Count; v++)
    for (Y3dCamera *camera : {window->Views[v]->Camera, window->Views[v]->PreviousCamera})
      if (camera && std::find(cameras.begin(), cameras.end(), camera) == cameras.end())
        cameras.push_back(camera);
  ASSERT_FALSE(cameras.empty());
  for (size_t i = 0; i < cameras.size(); i++) {
    // The position in the list is the expected ID: the first camera is object 0, the next is
    // object 1.
    Y3dObject *o = in.At((int64_t)i);
    ASSERT_NE(o, nullptr) << i;
    EXPECT_TRUE(_Y_IsSubClass(o->Header.Class, &Y3dCamera_class.Core)) << i;
    EXPECT_STREQ(o->Header.Name, cameras[i]->Object.Header.Name) << i;
  }
  // The scene's own objects follow the cameras: with four of them, the box's mesh would be object
  // 4.
  Y3dObject *mesh = in.At((int64_t)cameras.size());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->Header.Class, &Y3dMesh_class.Core);
}

// A skin whose joints hold their nodes.
int _JointsFree(Y3dObject *, Y3dObjectComponent *c)
{
  Y3dSkinMeshInfo *s = (Y3dSkinMeshInfo *)c;
  // Gives back the references that the joints count for their nodes, both those the test sets by
  // hand and those a load makes. A joint without a node has none to give.
  for (int64_t j = 0; j < s->Joints_Count; j++)
    if (s->Joints[j].Node)
      _Y_Delete((YObject *)s->Joints[j].Node);
  free(s->Joints);
  // The vertices are optional, so a null array skips the loop whatever count is stored beside it.
  for (int64_t i = 0; s->SkinVertices && i < s->NumOfSkinVertices; i++)
    free(s->SkinVertices[i].Joints), free(s->SkinVertices[i].Weights);
  free(s->SkinVertices);
  return 0;
}

TEST_F(SceneFiles, SkinJointsBecomeTheNodesOfTheirPositions)
{
  Y3dObjectComponentClass skin = {};
  skin.Name = (char *)"SkinMeshInfo";
  skin.StructSize = sizeof(Y3dSkinMeshInfo);
  skin.Free = _JointsFree;
  // The class is kept in a global, which the end of this test has to clear again.
  Y3dSkinMeshInfo_class = Y3dObjectComponent_ClassRegister(&skin);
  Y3dModel *body = Boxed("Body");
  Y3dModel *bone = Holding(&body->Node, "Bone", nullptr);
  Y3dNodeHrc_UpdateConnections(&body->Node);
  Y3dScene_NodeHrcAdd(Scene, &body->Node, 0);
  auto *info = (Y3dSkinMeshInfo *)Y3dObjectComponent_Add(body->Objects[0], Y3dSkinMeshInfo_class);
  info->Joints = (Y3dSkinJoint *)calloc(3, sizeof(Y3dSkinJoint));
  info->Joints_Count = info->Joints_CountAllocated = 3;
  // The joints' pointers are set directly below, so one reference is counted here for each of the
  // two nodes; _JointsFree returns them.
  for (Y3dNode *node : {&bone->Node, &body->Node})
    node->Header.RefCnt++;
  // The joints name the nodes in the reverse of their tree order, bone before body, so a loader
  // that simply numbered the joints in sequence would fail the checks below.
  info->Joints[0].Node = &bone->Node;
  info->Joints[1].Node = &body->Node;
  info->Joints[2].Node = nullptr; // a joint without node

  Y3dScene *read = nullptr;
  ASSERT_EQ(LoadScene(SaveBytes(_YLV_SceneSave, Scene), &read), 0);
  ASSERT_EQ(read->RootNodes_Count, 1);
  Y3dModel *readBody = (Y3dModel *)read->RootNodes[0];
  ASSERT_NE(readBody->Node.FirstChild, nullptr);
  auto *readSkin = (Y3dSkinMeshInfo *)Y3dObjectComponent_ByClass(readBody->Objects[0],
                                                                Y3dSkinMeshInfo_class, 0);
  ASSERT_NE(readSkin, nullptr);
  ASSERT_EQ(readSkin->Joints_Count, 3);
  // The joint must point at the node of the tree just read, not at the bone of the scene that was
  // saved.
  EXPECT_EQ(readSkin->Joints[0].Node, readBody->Node.FirstChild);
  EXPECT_EQ(readSkin->Joints[1].Node, &readBody->Node);
  EXPECT_EQ(readSkin->Joints[2].Node, nullptr);
  Y3dScene_Free(read);
  // Both scenes go before the component classes, because freeing their skins needs the class's
  // Free. Scene is then cleared so that TearDown doesn't free it again.
  Y3dScene_Free(Scene);
  Scene = nullptr;
  Y3dObjectComponent_ClassesFree();
  Y3dSkinMeshInfo_class = nullptr;
}

TEST_F(SceneFiles, AHierarchyFileGivesItsFirstHierarchyAndLetsTheOthersGo)
{
  Y3dModel *first = Holding(nullptr, "First", nullptr);
  Holding(&first->Node, "Child", nullptr);
  Y3dModel *second = Holding(nullptr, "Second", nullptr);
  Holding(&second->Node, "Other", nullptr);
  Y3dNode *roots[] = {&first->Node, &second->Node};
  for (Y3dNode *root : roots)
    Y3dNodeHrc_UpdateConnections(root);
  // The file is put together from the module's inner steps because the save for a hierarchy takes
  // one item, and this file needs two roots.
  YResContext context;
  YResContext_Init(&context);
  context.Flags = YRESCONTEXT_SCENE;
  Y3dSaver saver{};
  // Classes and nodes are collected from both roots before anything is written, since the
  // dictionary comes first in the file and the nodes refer to what was collected.
  Y3dScene_CollectClassesAndObjects(nullptr, roots, 2, &context, Y3DCOLLECT_CONTEXT_OBJECTS,
                                    nullptr, nullptr);
  _NodesCollect(&saver, roots, 2, 0);
  FILE *f = tmpfile();
  {
    // The writer lives in this inner block, so it is gone before the file is read back below.
    NWriter out(f);
    uint64_t version = 0;
    _HeaderSave(&version, NATIVEIO_TYPE_HIERARCHY, &out);
    ASSERT_EQ(DictionaryWritten(&out, &context), 0);
    ChunkWritten(&out, _NodesChunkID,
                 [&] { return _NodesSave(&context, &saver, &out, roots, 2, 1, 0); });
  }
  _3DSaver_FreeContents(&saver);
  YResContext_FreeContents(&context);
  Y3dNode *root = nullptr;
  ASSERT_EQ(LoadHierarchy(Written(f), &root), 0);
  EXPECT_STREQ(root->Header.Name, "First");
  ASSERT_NE(root->FirstChild, nullptr);
  EXPECT_STREQ(root->FirstChild->Header.Name, "Child");
  // The second root must not hang on to the first as a sibling.
  EXPECT_EQ(root->NextSibling, nullptr);
  scene_test::FreeTree(root, {root});
  // These roots were never given to a scene, so their trees are taken apart here; the models
  // themselves are released through Held.
  for (Y3dNode *r : roots)
    Y3dNodeHrc_Free(r);
}

TEST_F(SceneFiles, ObjectsThatAnimationsReferToAreWrittenWithTheirClasses)
{
  // A light no model holds, named by a shared animation only, in a scene
  // without hierarchies.
  Y3dLight *lonely = (Y3dLight *)scene_test::NewObject(&Y3dLight_class);
  YObject_SetName(&lonely->Object.Header, strdup("Lonely"), 0);
  lonely->SpotAngle = 33;
  Held.push_back(&lonely->Object.Header);
  auto *shared = (Wobble *)Y3dScene_GlobalAnimationAdd(Scene, &WobbleClass->Core, 0);
  // Makes the animation a shared one, so that its record is read into the matching animation of
  // the current scene.
  shared->Animation.HasChannels = 0;
  shared->Subject = &lonely->Object.Header;
  // The wobble's Free gives this reference back, apart from the one in Held.
  lonely->Object.Header.RefCnt++;
  const Bytes file = SaveBytes(_YLV_SceneSave, Scene);
  // The light is found through the animation's Subject alone, as no model holds it and the scene
  // has no roots.
  EXPECT_EQ(ObjectsIn(file), 1);

  // The application's scene has the shared animation that reads the record.
  Y3dScene *current = Y3dScene_New("Current");
  auto *reused = (Wobble *)Y3dScene_GlobalAnimationAdd(current, &WobbleClass->Core, 0);
  reused->Animation.HasChannels = 0;
  Y3dIOFile io{};
  io.Memory = file.data();
  io.MemorySize = (int64_t)file.size();
  io.SceneOrData = current;
  Y3dScene *read = nullptr;
  ASSERT_EQ(_YLV_SceneLoad(&io, &read), 0);
  ASSERT_NE(reused->Subject, nullptr);
  // The subject has to be a new light made from the file, equal in name and angle, and not the
  // saved one, which is still alive in this process.
  EXPECT_NE(reused->Subject, &lonely->Object.Header);
  EXPECT_STREQ(reused->Subject->Name, "Lonely");
  EXPECT_EQ(((Y3dLight *)reused->Subject)->SpotAngle, 33);
  // The light that was read is referred to by the animation of the current scene, which is freed
  // after the scene that was read.
  Y3dScene_Free(read);
  Y3dScene_Free(current);
}

} // namespace native_scene_file_test
