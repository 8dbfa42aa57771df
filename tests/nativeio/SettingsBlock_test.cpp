// The settings block of scene files without a display: the scene
// settings, the render renderer set and the main panel's windows come back
// and save the same; renderer-set records with classes this program does
// not know; the older window record; and what the block leaves alone.
#include "NativeTest.h"
#include "SettingsBlock.h"
#include "render/RendererTest.h"
#include "scene/SceneTest.h"

#include "y3d/Camera.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/Window.h"
#include "ycore/ObjectList.h"
#include "yrender/Renderer.h"
#include "PrefsSaver.h"

#include <stddef.h>

#include <string>

namespace native_settings_test {

using namespace native_test;
using scene_test::Printed;

// The length of the resource image at b[at].
size_t ImageLengthAt(const Bytes &b, size_t at)
{
  // Bytes 2 to 5 of an image hold the length of its data, high byte first, and the 10 header bytes
  // come on top: 0, 0, 1, 4 means 260 bytes of data and 270 in all. The casts to size_t keep a
  // high byte of 128 or more from shifting into the sign of an int.
  return 10 + ((size_t)b[at + 2] << 24 | (size_t)b[at + 3] << 16 | (size_t)b[at + 4] << 8 |
               b[at + 5]);
}

// A renderer class with a setting of its own.
struct Sketch {
  // The base has to stay first: the tests cast the Y3dRenderer pointers a set returns straight to
  // Sketch, and the offset of Pencil counts from the start of that object.
  Y3dRenderer Renderer;
  float Pencil;
};

// The code under test works on globals: the preferences, the view class table, the renderer set
// and the panels. SetUp keeps the old values and installs its own, and TearDown puts the old ones
// back, so a new global touched by a test needs both halves here.
class SettingsBlock : public ::testing::Test {
protected:
  // The order matters to the window records, which hold a camera ID and a node ID per view class
  // in this sequence. In the older record built below the first pair is therefore Perspective and
  // the second Top, and 7 classes make 14 IDs.
  Y3dViewClass *Views[7] = {&Y3dPerspectiveView_class, &Y3dTopView_class,
                            &Y3dFrontView_class,       &Y3dRightView_class,
                            &Y3dSchematicsView_class,  &Y3dTextureView_class,
                            &Y3dAnimationView_class};
  Y3dViewClass **SavedViews = nullptr;
  int64_t SavedViewsCount = 0;
  Y3dPanel **SavedPanels = nullptr;
  int64_t SavedPanelsCount = 0;
  Y3dRendererSet *SavedSet = nullptr;
  PrefsSaver SavedPrefs;
  YResource PencilResource[1] = {Field("Pencil", YRESTYPE_FLOAT32, offsetof(Sketch, Pencil))};
  Y3dRendererClass *SketchClass = nullptr, *InkClass = nullptr;
  std::vector<Y3dPanel *> Panels;
  // Objects on which the test holds one reference, dropped in TearDown even when an assertion ends
  // the test early.
  std::vector<YObject *> Held;

  void SetUp() override
  {
    // This has to come before the preferences are initialised, or Restore would bring back the
    // initialised values instead of the earlier ones.
    SavedPrefs.Save();
    Y3dp_PreferencesInit(0, nullptr);
    SavedViews = Y3dView_Classes;
    SavedViewsCount = Y3dView_Classes_Count;
    Y3dView_Classes = Views;
    Y3dView_Classes_Count = 7;
    Y3dRendererClass sketch = renderer_test::Describe("Sketch", sizeof(Sketch));
    // The array is a member of the fixture and not a local, so it is still there when the tests
    // save and load a Sketch after SetUp has returned.
    sketch.Core.Resources = PencilResource;
    sketch.Core.NumOfResources = 1;
    SketchClass = Y3dRenderer_ClassRegister(&sketch);
    InkClass = renderer_test::Register("Ink");
    SavedSet = Y3dp_RendererSet;
    // Both classes are registered by now. A set made earlier would have no Sketch or Ink renderer
    // for the tests to look up.
    Y3dp_RendererSet = NewSet();
    SavedPanels = Y3dp_Panels;
    SavedPanelsCount = Y3dp_Panels_Count;
  }
  void TearDown() override
  {
    // The global goes back first, so that it never points at panels that have been freed.
    Y3dp_Panels = SavedPanels;
    Y3dp_Panels_Count = SavedPanelsCount;
    for (Y3dPanel *p : Panels) {
      YLst_ObjectsFreeA(&p->Windows, &p->Windows_Count, &p->Windows_CountAllocated);
      free(p);
    }
    for (YObject *o : Held)
      _Y_Delete(o);
    // Renderers point to their classes, so the windows' sets above and this set go before
    // ClassesFree takes the classes away.
    _Y_Delete(&Y3dp_RendererSet->Header);
    Y3dp_RendererSet = SavedSet;
    Y3dRenderer_ClassesFree();
    Y3dView_Classes = SavedViews;
    Y3dView_Classes_Count = SavedViewsCount;
    SavedPrefs.Restore();
  }
  // The caller owns the one reference and drops it with _Y_Delete. The renderers come from the
  // classes registered at the time of the call.
  static Y3dRendererSet *NewSet()
  {
    Y3dRendererSet *set = Y3dRendererSet_New();
    set->Header.RefCnt = 1;
    Y3dRendererSet_CreateRenderers(set);
    return set;
  }
  // The window belongs to Held, so callers use the pointer without releasing it, also after
  // SetPanels has replaced the panels that showed it.
  Y3dpWindow *Window(const char *name)
  {
    Y3dpWindow *w = Y3dpWindow_New(name, nullptr, nullptr);
    w->Window.Header.RefCnt = 1;
    Held.push_back(&w->Window.Header);
    return w;
  }
  // Panels of these windows become the application's panels.
  void SetPanels(std::initializer_list<std::vector<YObject *>> panels)
  {
    // The table is static because Y3dp_Panels points into it after this function returns. A second
    // call empties it and installs the new panels, while the earlier ones stay in Panels until
    // TearDown.
    static std::vector<Y3dPanel *> table;
    table.clear();
    for (const auto &windows : panels) {
      // Zeroed memory makes an empty window list, null with both counts 0, which the append below
      // then grows.
      auto *p = (Y3dPanel *)calloc(1, sizeof(Y3dPanel));
      for (YObject *w : windows)
        _YLst_ObjectAddA(&p->Windows, &p->Windows_Count, &p->Windows_CountAllocated, 4, w);
      Panels.push_back(p);
      table.push_back(p);
    }
    Y3dp_Panels = table.data();
    Y3dp_Panels_Count = (int64_t)table.size();
  }
  // Returns the bytes the save wrote, or none when it left the block out. The writer is flushed
  // and gone before the file is read, since buffered bytes would otherwise be missing.
  static Bytes Block(YResContext *context)
  {
    FILE *f = tmpfile();
    {
      NWriter out(f);
      _CustomChunkSave(context, nullptr, &out);
      out.Flush();
    }
    return Written(f);
  }
  // Splits a chunk as a file reader would: the first four bytes, high byte first, are the ID
  // ("YLV1" gives 0x594C5631), and the payload begins behind 12 header bytes. The function returns
  // void because ASSERT_GT needs that, and a failure there ends this helper but not the calling
  // test.
  static void Apply(uint8_t apply, YResContext *context, const Bytes &chunk)
  {
    ASSERT_GT(chunk.size(), 12u);
    uint32_t id = 0;
    for (int i = 0; i < 4; i++)
      id = id << 8 | chunk[(size_t)i];
    _CustomChunkLoad(apply, context, id,
                     NCursor{chunk.data(), chunk.data() + 12, chunk.data() + chunk.size()});
  }
  static Y3dRenderer *Renderer(Y3dRendererSet *set, Y3dRendererClass *cls)
  {
    return Y3dRendererSet_RendererByClass(set, cls);
  }
};

// Ties the context's contents to a scope, so they are freed on an early return from a failed
// ASSERT too. Saving and loading take separate contexts where object IDs must be resolved afresh.
struct Context {
  YResContext C;
  Context()
  {
    YResContext_Init(&C);
    C.Flags = YRESCONTEXT_SCENE;
  }
  ~Context() { YResContext_FreeContents(&C); }
};

TEST_F(SettingsBlock, SettingsRenderSetsAndWindowsComeBackAndSaveTheSame)
{
  Context save;
  // The save stores this camera by ID. The load context below holds another camera, and the window
  // must end up with that one, which a stored pointer could not do.
  const CameraAt top = HeldCamera(&save.C, true, Held);
  Y3dp_Prefs.PointSize = 7;
  Y3dp_RendererSet->Current = Renderer(Y3dp_RendererSet, InkClass);
  Y3dp_RendererSet->FileName = strdup("frame.png");
  Y3dp_RendererSet->ImageSpecs.Width = 640;
  Y3dpWindow *a = Window("a"), *b = Window("b");
  Y3dWindow_ViewModeSetByClass(&a->Window, &Y3dTopView_class, &a->Window.CurrentView);
  Y3dWindow_ViewModeSetByClass(&a->Window, &Y3dPerspectiveView_class, &a->PreviousView);
  Y3dWindow_SetCameraByViewClass(&a->Window, &Y3dTopView_class, top.Object, top.Node);
  a->Window.Magnification = 2.5f;
  // A window has a renderer set of its own, apart from Y3dp_RendererSet. Giving the two different
  // current classes, Sketch here and Ink there, shows a mix-up between them.
  a->RendererSet->Current = Renderer(a->RendererSet, SketchClass);
  ((Sketch *)a->RendererSet->Current)->Pencil = 0.75f;
  SetPanels({{&a->Window.Header, &b->Window.Header}});
  const Bytes chunk = Block(&save.C);
  ASSERT_EQ(Bytes(chunk.begin(), chunk.begin() + 4), (Bytes{'Y', 'L', 'V', '1'}));

  // Everything changed, then the block applied to windows as they are.
  Y3dp_Prefs.PointSize = 1;
  // The values set from here on differ from the saved ones, so the checks after the load cannot
  // pass on leftovers.
  Y3dp_RendererSet->Current = Renderer(Y3dp_RendererSet, SketchClass);
  Y3dWindow_ViewModeSetByClass(&a->Window, &Y3dFrontView_class, &a->Window.CurrentView);
  a->Window.Magnification = 1;
  a->RendererSet->Current = Renderer(a->RendererSet, InkClass);
  ((Sketch *)Renderer(a->RendererSet, SketchClass))->Pencil = 0;
  Context load;
  const CameraAt again = HeldCamera(&load.C, false, Held);

  // Without the apply-settings byte nothing of it is used.
  Apply(0, &load.C, chunk);
  EXPECT_EQ(Y3dp_Prefs.PointSize, 1);
  EXPECT_EQ(a->Window.Magnification, 1);

  Apply(1, &load.C, chunk);
  EXPECT_EQ(Y3dp_Prefs.PointSize, 7);
  EXPECT_EQ(Y3dp_RendererSet->Current, Renderer(Y3dp_RendererSet, InkClass));
  EXPECT_STREQ(Y3dp_RendererSet->FileName, "frame.png");
  EXPECT_EQ(Y3dp_RendererSet->ImageSpecs.Width, 640);
  EXPECT_EQ(a->Window.CurrentView->Header.Class, (YClass *)&Y3dTopView_class);
  EXPECT_EQ(a->PreviousView->Header.Class, (YClass *)&Y3dPerspectiveView_class);
  EXPECT_EQ(a->Window.Magnification, 2.5f);
  Y3dModel *node = nullptr;
  EXPECT_EQ(Y3dWindow_GetCameraByViewClass(&a->Window, &Y3dTopView_class, &node), again.Object);
  EXPECT_EQ(node, again.Node);
  EXPECT_EQ(a->RendererSet->Current, Renderer(a->RendererSet, SketchClass));
  EXPECT_EQ(((Sketch *)a->RendererSet->Current)->Pencil, 0.75f);
  // Saving through the second context gives the same bytes, camera IDs included, so fields without
  // a check of their own are covered as well.
  EXPECT_EQ(Block(&load.C), chunk);
}

TEST_F(SettingsBlock, PanelsThatAreNotApplicationWindowsLeaveTheBlockOut)
{
  Context save;
  // A plain Y3dWindow is no Y3dpWindow and has no renderer set or previous view to store. One of
  // them in the first panel is enough to leave out the whole block.
  YObject *other = YObject_New(&Y3dWindow_class);
  other->RefCnt = 1;
  Held.push_back(other);
  SetPanels({{&Window("a")->Window.Header, other}});
  EXPECT_TRUE(Block(&save.C).empty());
  // The second panel writes only a zero, whatever it holds.
  SetPanels({{&Window("a")->Window.Header}, {other}});
  const Bytes chunk = Block(&save.C);
  ASSERT_FALSE(chunk.empty());
  EXPECT_EQ(Bytes(chunk.end() - 4, chunk.end()), (Bytes{0, 0, 0, 0}));
}

TEST_F(SettingsBlock, RecordsForWindowsTheMainPanelLacksAreNotApplied)
{
  Context save;
  Y3dpWindow *a = Window("a"), *b = Window("b");
  // Records are matched to windows by position and not by name. With one window in the main panel,
  // the record of "a" goes to "only", and the 3 stored for "b" finds no taker.
  b->Window.Magnification = 3;
  SetPanels({{&a->Window.Header, &b->Window.Header}});
  const Bytes chunk = Block(&save.C);
  b->Window.Magnification = 1;
  Y3dpWindow *only = Window("only");
  // A value other than the stored 1 makes it visible that the first record was applied.
  only->Window.Magnification = 5;
  SetPanels({{&only->Window.Header}});
  Context load;
  Apply(1, &load.C, chunk);
  EXPECT_EQ(only->Window.Magnification, 1); // the first record
  EXPECT_EQ(b->Window.Magnification, 1);
}

TEST_F(SettingsBlock, RendererEntriesOfUnknownClassesAreSkippedAndTheRestApplied)
{
  Context context;
  Y3dRendererSet *set = NewSet();
  set->Current = Renderer(set, SketchClass);
  // No alternate is stored as an empty name, a single zero byte. With R in 4 bytes and "Sketch" in
  // 7, that makes the 12 bytes compared below.
  set->Alternate = nullptr;
  ((Sketch *)Renderer(set, SketchClass))->Pencil = 0.5f;
  Renderer(set, InkClass)->SubFrames = 9;
  uint8_t *block = nullptr;
  int64_t size = 0;
  const int64_t end = _RendererSetSave(&context.C, set, &block, &size, 0);
  ASSERT_GT(end, 0);
  Bytes record(block, block + end);
  free(block);
  // The set's image, R = 2, the current and alternate class names, then
  // the entries in the set's order.
  const size_t names = ImageLengthAt(record, 0);
  const Bytes head = {0, 0, 0, 2, 'S', 'k', 'e', 't', 'c', 'h', 0, 0};
  EXPECT_EQ(Bytes(record.begin() + (long)names, record.begin() + (long)names + 12), head);

  // The pattern is "Sketch" without its zero, and index 2 is its 'e'. The new name has the same
  // length, so the sizes in the record stay right, and a changed name no longer matches when the
  // search resumes from it.
  for (auto it = std::search(record.begin(), record.end(), head.begin() + 4, head.begin() + 10);
       it != record.end(); it = std::search(it, record.end(), head.begin() + 4, head.begin() + 10))
    it[2] = 'a'; // "Skatch": no such class here
  Y3dRendererSet *into = NewSet();
  into->Current = Renderer(into, InkClass);
  Renderer(into, InkClass)->SubFrames = 1;
  std::string printed = Printed([&] {
    // The return value is the number of bytes consumed. It must be the full size although one
    // entry was skipped, or a caller would go on reading from the wrong place.
    EXPECT_EQ(_RendererSetLoad(&context.C, into, NCursor{record.data(), record.data(),
                                                         record.data() + record.size()}),
              (int64_t)record.size());
  });
  EXPECT_NE(printed.find("Renderer class: {Skatch} attempting to skip Resources"),
            std::string::npos)
      << printed;
  EXPECT_EQ(Renderer(into, InkClass)->SubFrames, 9);
  EXPECT_EQ(((Sketch *)Renderer(into, SketchClass))->Pencil, 0);
  // A stored class the set does not have selects its first renderer.
  EXPECT_EQ(into->Current, into->Renderers[0]);

  // An entry without a class name ends the record.
  Bytes nameless(record.begin(), record.begin() + (long)names);
  // One renderer is announced, then come three empty strings: the current name, the alternate name
  // and the class name of the entry.
  Put(nameless, 1, 4);
  nameless.insert(nameless.end(), {0, 0, 0});
  Printed([&] {
    EXPECT_EQ(_RendererSetLoad(&context.C, into, NCursor{nameless.data(), nameless.data(),
                                                         nameless.data() + nameless.size()}),
              YRES_CORRUPT_DATA);
  });
  _Y_Delete(&into->Header);
  _Y_Delete(&set->Header);
}

TEST_F(SettingsBlock, OlderWindowRecordsHoldNoPreviousCameraAndBadIDsAreAbsent)
{
  Context context;
  const CameraAt camera = HeldCamera(&context.C, false, Held);
  YObject *notCamera = YObject_New(&Y3dModel_class);
  // The model gets ID 2, which the record below names as the Perspective camera. The ID resolves,
  // but to the wrong class.
  _ObjectAddByID(&context.C, 256, notCamera, 2, 1000);
  Y3dpWindow *w = Window("old");
  uint8_t *image = nullptr;
  int64_t size = 0;
  NBlock b{&image, &size, 0};
  const YResourceList list = {Y3dpWindow_resources, Y3DPWINDOW_NUM_OF_RESOURCES};
  b.Image(&context.C, &list, w, nullptr);
  Bytes record(image, image + b.Pos);
  free(image);
  const size_t ids = record.size();
  // The count of view classes, followed by a pair of IDs for each: 6 written in the first loop and
  // 8 in the second make 14, or 56 bytes.
  Put(record, 7, 4);
  // Perspective: a camera that is none, then Top: the camera and its node.
  for (uint32_t id : {2u, 0xFFFFFFFFu, 0u, 1u, 5000u, 0xFFFFFFFFu})
    Put(record, id, 4);
  for (int k = 0; k < 8; k++)
    Put(record, 0xFFFFFFFFu, 4);
  // A byte past the end of the record. A reader that expected a previous camera in this version
  // would run into it, and the position check would fail.
  record.push_back(0xEE);

  NCursor c{record.data(), record.data(), record.data() + record.size()};
  const std::string printed =
      Printed([&] { _3DWindowSettingsLoad(&context.C, w, c, NATIVEIO_YLV0); });
  EXPECT_FALSE(c.Bad);
  EXPECT_EQ(c.At - record.data(), (long)(ids + 4 + 14 * 4));
  EXPECT_NE(printed.find("is not a Camera, it's a Y3dModel"), std::string::npos) << printed;
  Y3dModel *node = nullptr;
  EXPECT_EQ(Y3dWindow_GetCameraByViewClass(&w->Window, &Y3dTopView_class, &node), camera.Object);
  EXPECT_EQ(node, camera.Node);
  // Front was given ID 5000, which has no object in this context. It must not pick up the camera
  // that was read for Top.
  EXPECT_NE(Y3dWindow_GetCameraByViewClass(&w->Window, &Y3dFrontView_class, nullptr),
            camera.Object);

  // Cut inside its IDs, the record reads no further.
  NCursor cut{record.data(), record.data(), record.data() + ids + 20};
  Printed([&] { _3DWindowSettingsLoad(&context.C, w, cut, NATIVEIO_YLV1); });
  EXPECT_TRUE(cut.Bad);
}

} // namespace native_settings_test
