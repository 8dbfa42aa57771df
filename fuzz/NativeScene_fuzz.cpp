// Whole native files: the scene load with its settings block applied to a
// main panel of four application windows made without a display, and the
// hierarchy load of the same bytes.
#include "NativeIO.h"

#include "y3d/Scene.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Window.h"
#include "ycore/ObjectList.h"

#include <stdint.h>

namespace {

Y3dViewClass *_Views[] = {&Y3dPerspectiveView_class, &Y3dTopView_class,     &Y3dFrontView_class,
                          &Y3dRightView_class,       &Y3dSchematicsView_class, &Y3dTextureView_class,
                          &Y3dAnimationView_class};

// The main panel's windows, made once.
void _MainPanel()
{
  Y3dp_PreferencesInit(0, nullptr);
  Y3dView_Classes = _Views;
  Y3dView_Classes_Count = sizeof _Views / sizeof *_Views;
  Y3dPanel *panel = Y3dPanel_New("main");
  for (int i = 0; panel && i < 4; i++)
    if (Y3dpWindow *w = Y3dpWindow_New("window", nullptr, nullptr)) {
      _YLst_ObjectAddA(&panel->Windows, &panel->Windows_Count, &panel->Windows_CountAllocated, 4,
                       &w->Window.Header);
      w->Panel = panel;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static const bool ready = (_MainPanel(), true);
  (void)ready;
  Y3dIOFile io{};
  io.Memory = data;
  io.MemorySize = (int64_t)size;
  io.Option = 1;
  Y3dScene *scene = nullptr;
  if (_YLV_SceneLoad(&io, &scene) == 0)
    Y3dScene_Free(scene);
  Y3dNode *root = nullptr;
  if (_YLV_NodeHrcLoad(&io, &root) == 0) {
    Y3dNodeHrc_Free(root);
    _Y_Delete(&root->Header);
  }
  return 0;
}
