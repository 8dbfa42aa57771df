// Renderer objects: the block and defaults, the settings, the change queues,
// the per-thread records (slot order, light slots, random seeds), stopping,
// the state text and the small queries.
#include "render/RendererTest.h"

#include "ycore/Result.h"

#include <malloc.h>

#include <string>
#include <vector>

namespace renderer_object_test {

using namespace renderer_test;

using RendererObject = Registry;

TEST_F(RendererObject, NewRenderersAreOneBlockWithTheDefaults)
{
  EXPECT_EQ(Y3dRenderer_New(nullptr), nullptr);
  Y3dRendererClass *cls = Register("Plain");
  Y3dRenderer *r = Hold(Y3dRenderer_New(cls));
  ASSERT_NE(r, nullptr);
  // The class asks only for sizeof(Y3dRenderer), yet the block has room for the largest class
  // allowed. This is why registration refuses anything bigger.
  EXPECT_GE(malloc_usable_size(r), (size_t)Y3dRENDERER_MAX_SIZE);
  // The one reference is Hold's; a new renderer starts with none.
  EXPECT_EQ(r->Header.RefCnt, 1);
  EXPECT_EQ(r->SubFrames, 1);
  EXPECT_EQ(r->StartPixS, 4);
  EXPECT_EQ(r->ColorPixelType, 5);
  EXPECT_EQ(r->NumOfSpectralSamples, 3);
  EXPECT_EQ(r->Wavelengths[1], 720.0f);
  EXPECT_EQ(r->AntiAliasingType, 2);
  EXPECT_EQ(r->TextureAnisoSamples, 4);
  EXPECT_EQ(r->Bloom.Power, 2.0f);
  EXPECT_EQ(r->Bloom.Strength, 0.5f);
  EXPECT_EQ(r->Exposure.Gamma, 2.2f);
  EXPECT_TRUE(r->UsePointLights && r->CreateHDR && r->AreaLightsOn);
  EXPECT_EQ(r->Byte3, 3);
  EXPECT_EQ(r->State.load(), 0);
  EXPECT_EQ(r->TimeStamps[0], -1);
  EXPECT_EQ(r->TimeStamps[7], -1);
  EXPECT_EQ(r->Threads.ThreadStructSize, (int32_t)sizeof(Y3dRendererThread));
  // RGB to XYZ and back is the identity.
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      // Both matrices are nine floats stored row by row. Entry (0, 1) of the product, for example,
      // is the sum of XYZtoRGB[0] * RGBtoXYZ[1], [1] * [4] and [2] * [7], which must come to 0.
      float sum = 0;
      for (int k = 0; k < 3; k++)
        sum += r->XYZtoRGB[i * 3 + k] * r->RGBtoXYZ[k * 3 + j];
      EXPECT_NEAR(sum, i == j ? 1 : 0, 1e-5) << i << "," << j;
    }
  ASSERT_EQ(r->DrawingStages_Count, 2);
  EXPECT_STREQ(r->DrawingStages[0]->Header.Name, "Transparent");
  EXPECT_STREQ(r->DrawingStages[1]->Header.Name, "Last");
  // The first frame builds everything; nothing is pending yet.
  EXPECT_EQ(r->InWork.SceneFlags, 2147483647u);
  // 127 has the low seven bits set and 2147483647 the low 31, so every change bit in these ranges
  // is marked for the first frame.
  EXPECT_EQ(r->InWork.RendererFlags, 127u);
  EXPECT_TRUE(Y3dChanges_HasChanges(&r->InWork));
  EXPECT_FALSE(Y3dChanges_HasChanges(&r->Pending));
  Y3dRenderer_ClearChangeQueues(r);
  EXPECT_FALSE(Y3dChanges_HasChanges(&r->InWork));
  Release(r);
}

TEST_F(RendererObject, TheTwentySevenSettingsInOrder)
{
  const char *names[] = {"Anti-aliasing type", "Texture aniso samples", "Sub-frames", "BGColor",
                         "Tx", "GridXY", "GridXZ", "GridYZ", "Axes", "Splines", "Faces",
                         "Hidden object wireframe", "Selected object wireframe",
                         "Unselected object wireframe", "Vertices", "SplineCVs", "SplineTangents",
                         "SplineNormals", "NodeOrigins", "Skeletons", "Bounds", "CreateHDR",
                         "AdaptiveExposure", "Gain", "Gamma", "Save depth image",
                         "Save shadow image"};
  // The count is asserted before the loop because the loop indexes the table up to 26. Positions
  // matter: the offset checks below pick settings by index.
  ASSERT_EQ(Y3dRenderer_class.Core.NumOfResources, 27);
  for (int i = 0; i < 27; i++)
    EXPECT_STREQ(Y3dRenderer_class.Core.Resources[i].Name, names[i]);
  // The settings address the renderer's own fields.
  Y3dRendererClass *cls = Register("Plain");
  Y3dRenderer *r = Hold(Y3dRenderer_New(cls));
  const YResource *res = Y3dRenderer_class.Core.Resources;
  // A setting is reached by adding its offset to the renderer's address. Entry 24 is Gamma, 8 is
  // Axes and 13 is the unselected wireframe; moving a table entry without its offset would make a
  // name change another field.
  EXPECT_EQ((char *)r + res[24].Offset, (char *)&r->Exposure.Gamma);
  EXPECT_EQ((char *)r + res[8].Offset, (char *)&r->Overlay.Axes);
  EXPECT_EQ((char *)r + res[13].Offset, (char *)&r->Show.UnselectedObjectWireframe);
  Release(r);
}

TEST_F(RendererObject, CloneRenderersAreNotListed)
{
  Y3dRendererClass *cls = Register("Plain");
  // Releasing a takes it off the list, while releasing b, which was never on it, must leave the
  // count at 0.
  Y3dRenderer *a = Hold(Y3dRenderer_New(cls)), *b = Hold(Y3dRenderer_CloneNew(cls));
  ASSERT_EQ(cls->Core.Objects_Count, 1);
  EXPECT_EQ(cls->Core.Objects[0], &a->Header);
  Release(a);
  Release(b);
  EXPECT_EQ(cls->Core.Objects_Count, 0);
}

// A derived class that records the order of the per-thread slots.
std::vector<std::string> Calls;
// Deduces the slot order from the record's contents, as the slots get no other sign of who ran
// before them. The reinit argument is logged too, since it differs between a grown and a shrunk
// set of records.
void DerivedThreadInit(Y3dRenderer *, Y3dRendererThread *t, int reinit)
{
  // The base ran first: the back pointer is set.
  Calls.push_back(std::string("init ") + (t->Renderer ? "after base" : "before base") +
                  (reinit ? " reinit" : ""));
}
void DerivedThreadFree(Y3dRendererThread *t, Y3dChanges *)
{
  // The base runs after: the camera model is still held.
  Calls.push_back(std::string("free ") + (t->CameraModel ? "before base" : "after base"));
}

TEST_F(RendererObject, ThreadSlotsRunRootFirstAndFreeDerivedFirst)
{
  Y3dRendererClass d = Describe("Threaded");
  d.ThreadInit = DerivedThreadInit;
  d.ThreadFree = DerivedThreadFree;
  Y3dRenderer *r = Hold(Y3dRenderer_New(Y3dRenderer_ClassRegister(&d)));
  Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  // This reference passes to the renderer with the assignment below, so the test never releases
  // the model itself.
  model->Node.Header.RefCnt = 1;
  r->CameraModel = model;
  Calls.clear();
  ASSERT_EQ(Y3dRenderer_ThreadsInit(r, 2), 0);
  EXPECT_EQ(Calls, (std::vector<std::string>{"init after base reinit", "init after base reinit"}));
  // One reference for the renderer and one for each of the two records make 3.
  EXPECT_EQ(model->Node.Header.RefCnt, 3);
  Y3dRendererThread *t = (Y3dRendererThread *)r->Threads.Threads;
  EXPECT_EQ(t[1].Renderer, r);
  // Fewer records: the ones left out let go of what they hold.
  Calls.clear();
  ASSERT_EQ(Y3dRenderer_ThreadsInit(r, 1), 0);
  // Going from two records to one frees the second, then initialises the first again without
  // reinit. The model drops from 3 references to 2, so the first record must not take a second
  // reference when initialised again.
  EXPECT_EQ(Calls, (std::vector<std::string>{"free before base", "init after base"}));
  EXPECT_EQ(model->Node.Header.RefCnt, 2);
  ASSERT_EQ(Y3dRenderer_ThreadsInit(r, 2), 0);
  EXPECT_EQ(model->Node.Header.RefCnt, 3);
  Calls.clear();
  // With 0 as the last argument the records let go of what they hold but the array stays
  // allocated; the call with 1 below frees the array as well.
  Y3dRenderer_ThreadsFree(r, nullptr, 0);
  EXPECT_EQ(Calls, (std::vector<std::string>{"free before base", "free before base"}));
  EXPECT_EQ(model->Node.Header.RefCnt, 1);
  EXPECT_EQ(r->Threads.Threads_Count, 2); // records kept
  Y3dRenderer_ThreadsFree(r, nullptr, 1);
  EXPECT_EQ(r->Threads.Threads, nullptr);
  EXPECT_EQ(r->Threads.Threads_CountAllocated, 0);
  Release(r); // releases the camera model
}

TEST_F(RendererObject, ThreadRecordsSeedTheirGeneratorsAndKeepTheirLightSlots)
{
  Y3dRenderer *r = Hold(Y3dRenderer_New(Register("Plain")));
  r->NumOfLightSlots = 5;
  ASSERT_EQ(Y3dRenderer_ThreadsInit(r, 3), 0);
  Y3dRendererThread *t = (Y3dRendererThread *)r->Threads.Threads;
  for (int i = 0; i < 3; i++) {
    YRandom first, second;
    // Record i seeds its two generators with i and i + 1, so neighbours overlap: the second
    // generator of record 0 and the first of record 1 both start from seed 1. The whole generator
    // state is compared, not just a drawn number.
    Y_RandomInit((uint32_t)i, &first);
    Y_RandomInit((uint32_t)i + 1, &second);
    EXPECT_EQ(memcmp(&t[i].Random, &first, sizeof first), 0) << i;
    EXPECT_EQ(memcmp(&t[i].Random2, &second, sizeof second), 0) << i;
    EXPECT_EQ(t[i].NumOfLightSlots, 5);
  }
  // The same count keeps the array; another count replaces it; none frees it.
  Y3dLightSample *slots = t[0].LightSlots;
  // A non-zero marker: initialising again must reset the counter even when the slot array is kept.
  t[0].LightSamplesTaken = 7;
  ASSERT_EQ(Y3dRenderer_ThreadsInit(r, 3), 0);
  EXPECT_EQ(t[0].LightSlots, slots);
  EXPECT_EQ(t[0].LightSamplesTaken, 0);
  r->NumOfLightSlots = 9;
  // The test reads t without fetching it again, which relies on the record array staying in place
  // while the thread count remains 3.
  ASSERT_EQ(Y3dRenderer_ThreadsInit(r, 3), 0);
  EXPECT_EQ(t[0].NumOfLightSlots, 9);
  r->NumOfLightSlots = 0;
  ASSERT_EQ(Y3dRenderer_ThreadsInit(r, 3), 0);
  EXPECT_EQ(t[0].LightSlots, nullptr);
  EXPECT_EQ(t[0].NumOfLightSlots, 0);

  // A light-change queue drops the slots; another keeps them.
  r->NumOfLightSlots = 4;
  ASSERT_EQ(Y3dRenderer_ThreadsInit(r, 3), 0);
  Y3dChanges changes = {};
  changes.SceneFlags = 0x1;
  // The last argument is 0, so the records survive and t[0] can still be read after each call.
  Y3dRenderer_ThreadsFree(r, &changes, 0);
  EXPECT_EQ(t[0].NumOfLightSlots, 4);
  changes.SceneFlags = 0x40;
  Y3dRenderer_ThreadsFree(r, &changes, 0);
  EXPECT_EQ(t[0].LightSlots, nullptr);
  EXPECT_EQ(t[0].NumOfLightSlots, 0);
  Release(r);
}

TEST_F(RendererObject, NoMemoryForLightSlotsLeavesNoSlotsAndNoFrame)
{
  Y3dRenderer *r = Hold(Y3dRenderer_New(Register("Plain")));
  // About 2.3e18 slots, which no allocation can satisfy even at one byte each, so the failure does
  // not depend on the machine's memory.
  r->NumOfLightSlots = INT64_MAX / 4;
  EXPECT_EQ(Y3dRenderer_ThreadsInit(r, 2), YRES_NO_MEMORY);
  // The record array exists despite the error, and Release below has to cope with records whose
  // slots were never allocated.
  Y3dRendererThread *t = (Y3dRendererThread *)r->Threads.Threads;
  EXPECT_EQ(t[0].LightSlots, nullptr);
  EXPECT_EQ(t[0].NumOfLightSlots, 0); // the light loops see no slots
  Release(r);
}

// Returns at once, so joining the workers cannot hang the test.
void *Work(void *) { return nullptr; }

TEST_F(RendererObject, StoppingJoinsWorkersAndSetsStopped)
{
  Y3dRenderer *r = Hold(Y3dRenderer_New(Register("Plain")));
  r->State = Y3DRENDERER_RENDERING | Y3DRENDERER_RUNNING | Y3DRENDERER_PROGRESS_SHOWN;
  EXPECT_FALSE(Y3dRenderer_Stop(r)); // nothing to join: the state stays
  // With no workers the call returns false and RENDERING survives, but the RUNNING bit is cleared
  // all the same.
  EXPECT_EQ(r->State.load(), Y3DRENDERER_RENDERING | Y3DRENDERER_PROGRESS_SHOWN);
  ASSERT_EQ(Y3dRenderer_ThreadsInit(r, 2), 0);
  r->State |= Y3DRENDERER_RUNNING;
  ASSERT_EQ(YThreads_Start(&r->Threads, Work), 0);
  EXPECT_TRUE(Y3dRenderer_Stop(r));
  // After a real join STOPPED replaces RENDERING and RUNNING, while the progress flag is
  // untouched. The workers are gone by then, so the next call returns false.
  EXPECT_EQ(r->State.load(), Y3DRENDERER_STOPPED | Y3DRENDERER_PROGRESS_SHOWN);
  EXPECT_FALSE(Y3dRenderer_Stop(r));
  Release(r);
}

TEST_F(RendererObject, StateTextAndQueries)
{
  Y3dRenderer *r = Hold(Y3dRenderer_New(Register("Plain")));
  // The low bits choose the name and the higher ones are flags. 0x10 appends the accelerator text
  // and 0x20 adds nothing, so 3 | 0x20 is plain PAUSED. 0x1f0 has zero low bits and contains 0x10,
  // giving IDLE with the suffix; a state without a name, such as 7, gives a question mark.
  struct Case {
    uint16_t State;
    const char *Text;
  } cases[] = {{0, "IDLE"},      {1, "PREPARING_FRAME"}, {2 | 0x10, "RENDERINGBuildingAccelerator"},
               {3 | 0x20, "PAUSED"}, {4, "STOPPED"},     {7, "?"},
               {0x1f0, "IDLEBuildingAccelerator"}};
  char text[64];
  for (const Case &c : cases) {
    r->State = c.State;
    EXPECT_STREQ(Y3dRenderer_StateToString(r, text, sizeof text), c.Text) << c.State;
  }
  r->State = 2;
  // The size counts the terminator: 4 bytes hold three letters and the zero, so RENDERING is cut
  // to REN.
  EXPECT_STREQ(Y3dRenderer_StateToString(r, text, 4), "REN");

  // The defaults already need tone mapping, with a gamma of 2.2. Only after gain 1, gamma 1 and no
  // adaptive exposure does the query turn false, and a first gain of 2 alone turns it true again.
  EXPECT_TRUE(Y3dRenderer_NeedsToneMapping(r));
  r->Exposure.Gain[0] = 1.0f;
  r->Exposure.Gamma = 1.0f;
  r->Exposure.AdaptiveExposure = 0;
  EXPECT_FALSE(Y3dRenderer_NeedsToneMapping(r));
  r->Exposure.Gain[0] = 2.0f;
  EXPECT_TRUE(Y3dRenderer_NeedsToneMapping(r));

  EXPECT_EQ(Y3dRenderer_MaterialByName(r, "Steel"), nullptr);
  // Only the count is raised, without adding items, which is enough to see the reset bring it back
  // to 0.
  r->DrawingStages[1]->Items_Count = 3;
  Y3dRenderer_DrawingStagesReset(r);
  EXPECT_EQ(r->DrawingStages[1]->Items_Count, 0);

  Y3dGPUAA aa;
  Y3dGPUAA_Init(&aa);
  EXPECT_EQ(aa.MSAA, 1);
  EXPECT_EQ(aa.SSAA, 4);
  // The OR is zero only if both fields are zero.
  EXPECT_EQ(aa.LineAA | aa.PolyAA, 0);
  Release(r);
}

} // namespace renderer_object_test
