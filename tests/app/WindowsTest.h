// The frame of the 3D-window tests: an empty view-class registry, panels,
// main window and preferences of their own, put back after each test, and
// application windows made over it with a chosen view and renderer. Freeing
// the test's registry clears the slots of the static built-in records the
// rest of the process shares, so the fixture gives them back.
#ifndef YAPP_TESTS_WINDOWSTEST_H
#define YAPP_TESTS_WINDOWSTEST_H

#include <gtest/gtest.h>

#include "ycore/List.h"
#include "ycore/ObjectList.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/Window.h"
#include "yrender/Renderer.h"
#include "yrender/Rendering.h"
#include "PrefsSaver.h"

#include <array>
#include <vector>

namespace windows_test {

// The seven built-in view records, whose slots and active flag outlive any
// one registry.
class BuiltInViewClasses {
public:
  BuiltInViewClasses()
  {
    for (size_t i = 0; i < records.size(); i++)
      saved[i] = *records[i];
  }
  // Puts back what freeing a registry cleared; the collected resource lists
  // it freed are collected again when next needed.
  void Restore() const
  {
    for (size_t i = 0; i < records.size(); i++) {
      Y3dViewClass *c = records[i];
      c->Flags = (uint8_t)((c->Flags & ~YCLASS_ACTIVE) | (saved[i].Flags & YCLASS_ACTIVE));
      c->Init = saved[i].Init;
      c->Copy = saved[i].Copy;
      c->Free = saved[i].Free;
      c->ClassFree = saved[i].ClassFree;
    }
  }

private:
  const std::array<Y3dViewClass *, 7> records = {
      &Y3dPerspectiveView_class, &Y3dTopView_class,        &Y3dFrontView_class,
      &Y3dRightView_class,       &Y3dSchematicsView_class, &Y3dTextureView_class,
      &Y3dAnimationView_class};
  std::array<Y3dViewClass, 7> saved;
};

inline Y3dRendererClass MakeRendererClass()
{
  Y3dRendererClass cls = {};
  cls.Core.Name = (char *)"Test renderer";
  cls.Core.StructSize = sizeof(Y3dRenderer);
  cls.Core.SuperClass = &Y3dRenderer_class.Core;
  cls.Core.Flags = YCLASS_ACTIVE;
  return cls;
}
inline Y3dRendererClass rendererClass = MakeRendererClass();

class WindowsTest : public ::testing::Test {
protected:
  Y3dViewClass **savedClasses = nullptr;
  int64_t savedClassCount = 0;
  Y3dPanel **savedPanels = nullptr;
  int64_t savedPanelCount = 0;
  YObject *savedMain = nullptr;
  PrefsSaver savedPrefs;
  BuiltInViewClasses savedBuiltIns;
  Y3dPanel panel = {};
  std::vector<YObject *> panelWindows;
  Y3dPanel *panels[1] = {&panel};
  std::vector<Y3dpWindow *> windows;

  void SetUp() override
  {
    savedClasses = Y3dView_Classes, savedClassCount = Y3dView_Classes_Count;
    Y3dView_Classes = nullptr, Y3dView_Classes_Count = 0;
    savedPanels = Y3dp_Panels, savedPanelCount = Y3dp_Panels_Count;
    Y3dp_Panels = panels, Y3dp_Panels_Count = 1;
    savedMain = Y3dp_Main3DWindow;
    Y3dp_Main3DWindow = nullptr;
    savedPrefs.Save();
    panelWindows.reserve(8);
  }

  void TearDown() override
  {
    for (Y3dpWindow *w : windows) {
      w->Panel = nullptr; // the panel is the test's
      _Y_Delete(&w->Window.Header);
    }
    Y3dView_ClassesFree();
    savedBuiltIns.Restore();
    Y3dView_Classes = savedClasses, Y3dView_Classes_Count = savedClassCount;
    Y3dp_Panels = savedPanels, Y3dp_Panels_Count = savedPanelCount;
    Y3dp_Main3DWindow = savedMain;
    savedPrefs.Restore();
  }

  // An application window in the panel showing a view of viewClass, drawn
  // by a renderer of that drawing mode (none for a negative mode).
  Y3dpWindow *AddWindow(Y3dViewClass *viewClass, int drawingMode = Y3DDRAWMODE_SOLID)
  {
    auto *w = (Y3dpWindow *)YObject_New(&Y3dpWindow_class);
    w->Window.Header.RefCnt = 1;
    windows.push_back(w);
    w->Window.CurrentView = ViewOf(w, viewClass);
    w->Window.SetUpFlags = Y3DWINDOW_SHOWN;
    w->Window.Visibility = Y3DWINDOW_UNOBSCURED;
    if (drawingMode >= 0) {
      Y3dRendererSet *set = Y3dRendererSet_New();
      set->Header.RefCnt = 1;
      Y3dRenderer *renderer = Y3dRenderer_New(&rendererClass);
      renderer->DrawingMode = (uint8_t)drawingMode;
      _YLst_ObjectAdd((YObject ***)&set->Renderers, &set->Renderers_Count, &renderer->Header);
      set->Current = renderer;
      if (w->RendererSet)
        _Y_Delete(&w->RendererSet->Header);
      w->RendererSet = set;
    }
    w->Panel = &panel;
    panelWindows.push_back(&w->Window.Header);
    panel.Windows = panelWindows.data();
    panel.Windows_Count = (int64_t)panelWindows.size();
    return w;
  }

  // The window's view of the class, made when it has none.
  static Y3dView *ViewOf(Y3dpWindow *w, Y3dViewClass *viewClass)
  {
    Y3dView *view = Y3dWindow_ViewByClass(&w->Window, viewClass);
    if (!view) {
      view = Y3dView_New(&w->Window, viewClass);
      YLst_PointerAdd((void ***)&w->Window.Views, &w->Window.Views_Count, view);
    }
    return view;
  }

  static Y3dRenderer *Renderer(Y3dpWindow *w) { return w->RendererSet->Current; }
};

} // namespace windows_test

#endif
