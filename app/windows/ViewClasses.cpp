// The view classes: the seven built-in records and the registry that
// plug-ins add theirs to, and the making of a window's views.
#include "yapp/Window.h"

#include <string.h>

namespace {

void _ViewInit(YObject *object)
{
  Y3dView *view = (Y3dView *)object;
  memset((char *)view + sizeof(YObject), 0, sizeof(Y3dView) - sizeof(YObject));
  view->ZoomMin = 0.000001f;
  view->ZoomMax = 1000.0f;
  Y3dOverlaySettings_Init(&view->Overlay);
}

void _Release(YObject *object)
{
  if (object)
    _Y_Delete(object);
}

int _ViewFree(YObject *object)
{
  Y3dView *view = (Y3dView *)object;
  _Release((YObject *)view->Camera);
  _Release((YObject *)view->CameraModel);
  _Release((YObject *)view->PreviousCamera);
  _Release((YObject *)view->PreviousCameraModel);
  return 0;
}

#define _VIEW_CLASS(name, size, id)                                                             \
  {(char *)name, size, nullptr, nullptr, 0, nullptr, 0, YCLASS_ACTIVE, 0, nullptr, 0, 0,         \
   (Y3dViewInitFunc)(void *)_ViewInit, nullptr, (Y3dViewInitFunc)(void *)_ViewFree, nullptr,    \
   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, id}

} // namespace

Y3dViewClass Y3dPerspectiveView_class =
    _VIEW_CLASS("Perspective", sizeof(Y3dView), Y3DVIEWMODE_PERSPECTIVE);
Y3dViewClass Y3dTopView_class = _VIEW_CLASS("Top", sizeof(Y3dView), Y3DVIEWMODE_TOP);
Y3dViewClass Y3dFrontView_class = _VIEW_CLASS("Front", sizeof(Y3dView), Y3DVIEWMODE_FRONT);
Y3dViewClass Y3dRightView_class = _VIEW_CLASS("Right", sizeof(Y3dView), Y3DVIEWMODE_RIGHT);
Y3dViewClass Y3dSchematicsView_class =
    _VIEW_CLASS("Schematics", sizeof(Y3dSchematicsView), Y3DVIEWMODE_SCHEMATICS);
Y3dViewClass Y3dTextureView_class =
    _VIEW_CLASS("Texture", sizeof(Y3dTextureView), Y3DVIEWMODE_TEXTURE);
Y3dViewClass Y3dAnimationView_class =
    _VIEW_CLASS("Animation", sizeof(Y3dAnimationView), Y3DVIEWMODE_ANIMATION);

Y3dViewClass **Y3dView_Classes = nullptr;
int64_t Y3dView_Classes_Count = 0;

Y3dViewClass *Y3dView_ClassRegister(const Y3dViewClass *) { return nullptr; }

Y3dViewClass *Y3dView_ClassByName(const char *) { return nullptr; }

void Y3dView_ClassDeactivate(Y3dViewClass *) {}

void Y3dView_ClassesFree(void) {}

Y3dViewClass *Y3dp_ViewModeEnumToClass(int32_t) { return nullptr; }

Y3dView *Y3dView_New(Y3dWindow *, Y3dViewClass *) { return nullptr; }
