// The 3D panel's records, its draw callback lists, the Stop button of a
// renderer's progress and the entry to the renderer window.
#include <gtest/gtest.h>

#include <tuple>

#include "ycore/ObjectList.h"
#include "yapp/Panel.h"
#include "yapp/Shell.h"
#include "yrender/Renderer.h"

namespace panel_test {

// Empty on purpose: the callback test only compares the addresses of these two functions.
void Drawn(YObject *, void *, void *) {}
void Other(YObject *, void *, void *) {}

TEST(DrawCallbacks, AddedInOrderRemovedByFunctionAndData)
{
  int a = 0, b = 0;
  // The same checks run over the start list and the end list, each with its own add and remove
  // functions.
  for (auto [add, remove, list] :
       {std::tuple{&Y3dp_AddDrawStartCallback, &Y3dp_RemoveDrawStartCallback, &Y3dp_DrawStartCallbacks},
        std::tuple{&Y3dp_AddDrawEndCallback, &Y3dp_RemoveDrawEndCallback, &Y3dp_DrawEndCallbacks}}) {
    for (int i = 0; i < 9; i++) // past the first step of 8
      ASSERT_NE(add(0x8000, Drawn, &b), nullptr);
    YChangeCallback *first = add(0x20, Drawn, &a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Mask, 0x20u);
    EXPECT_EQ(first->UserData, &a);
    add(0x20, Drawn, &a);
    add(0x20, Other, &a);
    // Nine records with b and three with a make 12. Removing Drawn with a takes two and leaves 10:
    // the nine with b stay although their function matches, and Other moves up from index 11 to 9.
    EXPECT_EQ(list->Count, 12);
    EXPECT_EQ(remove(Drawn, &a), 2) << "both records with the function and the data";
    EXPECT_EQ(remove(Drawn, &a), 0);
    EXPECT_EQ(list->Count, 10);
    EXPECT_EQ(list->Callbacks[9].Function, Other);
  }
  Y3dp_DrawCallbacksFree();
  EXPECT_EQ(Y3dp_DrawStartCallbacks.Count, 0);
  EXPECT_EQ(Y3dp_DrawEndCallbacks.Callbacks, nullptr);
}

// Reads its first and last arguments, so the sum 1 + 2 = 3 shows that both arrive in place. It
// would crash on a null first argument, so the -502 has to come before the hook is called.
int Popup(void *a, void *, void *, void *, void *, void *f) { return *(int *)a + *(int *)f; }

TEST(RenderWindowPopup, OnlyThroughTheRenderingPluginsHook)
{
  int one = 1, two = 2;
  EXPECT_EQ(Y3dp_RenderWindowPopup(&one, nullptr, nullptr, nullptr, nullptr, &two), -44);
  Y3dp_RenderWindowPopupFunc = Popup;
  EXPECT_EQ(Y3dp_RenderWindowPopup(nullptr, nullptr, nullptr, nullptr, nullptr, &two), -502);
  EXPECT_EQ(Y3dp_RenderWindowPopup(&one, nullptr, nullptr, nullptr, nullptr, &two), 3);
  // The hook is a global; clearing it keeps later tests from calling Popup.
  Y3dp_RenderWindowPopupFunc = nullptr;
}

TEST(RenderAbort, StopsAndClearsTheLowBitAndTheFrameRange)
{
  Y3dRenderer *r = Y3dRenderer_New(&Y3dRenderer_class);
  ASSERT_NE(r, nullptr);
  // The bits are set by hand; no render is running.
  r->State |= 0x1 | Y3DRENDERER_FRAME_RANGE;
  const int result = Y3dpCB_RenderAbort(r);
  // The callback hands on the result of stopping, compared here with a second stop of the same
  // renderer.
  EXPECT_EQ(result, Y3dRenderer_Stop(r));
  EXPECT_EQ(r->State & 0x1, 0);
  EXPECT_EQ(r->State & Y3DRENDERER_FRAME_RANGE, 0) << "a frame range goes on";
  _Y_Delete(&r->Header);
}

TEST(Panel, ABareRecordJoinsThePanels)
{
  // Earlier tests may have left panels in the global list, so count and index are taken relative
  // to this.
  const int64_t before = Y3dp_Panels_Count;
  Y3dPanel *panel = Y3dPanel_New("Detached");
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(Y3dp_Panels_Count, before + 1);
  EXPECT_EQ(Y3dp_Panels[before], panel);
  EXPECT_STREQ(panel->Header.Name, "Detached");
  EXPECT_EQ(panel->Word, -1);
  EXPECT_EQ(panel->Byte1, 1);
  EXPECT_EQ(panel->LayingOut, 0);
  EXPECT_EQ(panel->Windows_Count, 0);
  // Frees the whole global list, not just the panel made here.
  YLst_ObjectsFreeA((YObject ***)&Y3dp_Panels, &Y3dp_Panels_Count, &Y3dp_Panels_CountAllocated);
}

} // namespace panel_test
