// app/texture: the texture view, the polygons laid out in texture space
// over their images. TextureView.cpp holds the class, TextureViewDraw.cpp
// draws and frames the cells, TextureViewInput.cpp takes the pointer and
// keys, TextureViewTransform.cpp moves texture coordinates undoably;
// TextureViewInternal.h is what they share.
//
// The texture view class: its record, the making and freeing of its views
// and the statics its views share.
#include "TextureViewInternal.h"
#include "../windows/ViewClasses.h"

#include <iterator>
#include <stddef.h>

#include "ycore/Resource.h"
#include "ygl/Decorations.h"

namespace y3d_texture {

namespace {

// Texture views made so far; the first one makes the shared statics.
int64_t _NInstances = 0;

void _TransformGlobalsST_Init(YObject *) {}

int _TransformGlobalsST_Free(YObject *)
{
  return 0;
}

} // namespace

} // namespace y3d_texture

YClass Y3dTransformGlobalsST_class = {(char *)"Y3dTransformGlobalsST",
                                      sizeof(Y3dInteraction),
                                      &Y3dInteraction_class,
                                      nullptr,
                                      0,
                                      nullptr,
                                      0,
                                      0,
                                      0,
                                      nullptr,
                                      0,
                                      0,
                                      y3d_texture::_TransformGlobalsST_Init,
                                      nullptr,
                                      y3d_texture::_TransformGlobalsST_Free};

namespace y3d_texture {

void _Init(Y3dWindow *, Y3dView *view)
{
  if (!view)
    return;
  auto *v = (Y3dTextureView *)view;
  v->GridOn = 1;
  Y3dGridSettings_Init(&v->Grid);
  v->SelectionMode = 1;
  v->Reserved16 = 1;
  v->ShowAll = 1;
  v->FollowSelection = 1;
  v->Reserved8 = 0;
  // The first view makes them; so does the first after the class was
  // freed (the registry's exit), which let them go.
  const bool first = _NInstances++ == 0;
  if (first || !_InteractionObject)
    if (auto *object = (Y3dInteraction *)YObject_New(&Y3dTransformGlobalsST_class)) {
      object->Header.RefCnt++;
      if (Y3dInteraction *old = _InteractionObject)
        _Y_Delete(&old->Header);
      _InteractionObject = object;
    }
  if (first || !_OperatorTranslateVertexAttributes_class)
    _OperatorTranslateVertexAttributes_class =
        YOperator_ClassRegister(&_TranslateVertexAttributes_Template);
}

void _Free(Y3dWindow *, Y3dView *view)
{
  if (view)
    Y3dView_FreeGLData(view);
}

void _ClassFree(void)
{
  if (YOperatorClass *cls = _OperatorTranslateVertexAttributes_class)
    YOperator_ClassDeactivate(cls);
  _OperatorTranslateVertexAttributes_class = nullptr;
  if (Y3dInteraction *object = _InteractionObject) {
    _InteractionObject = nullptr;
    _Y_Delete(&object->Header);
  }
}

Y3dTextureView *_ViewOf(Y3dWindow *window)
{
  return window ? (Y3dTextureView *)Y3dWindow_ViewByClass(window, &Y3dTextureView_class)
                : nullptr;
}

namespace {

YResource _Resources[] = {Y3dp_GridOnResource(offsetof(Y3dTextureView, GridOn))};

} // namespace

} // namespace y3d_texture

using namespace y3d_texture;

constinit Y3dViewClass Y3dTextureView_class =
    Y3dp_ViewClassRecord("Texture", sizeof(Y3dTextureView), Y3DVIEWMODE_TEXTURE,
                         {.Init = _Init, .Free = _Free, .ClassFree = _ClassFree,
                          .SelectionBBox = _SelectionBBox, .DrawScene = _DrawScene,
                          .DrawSceneForPick = _DrawSceneForPick, .ButtonEvent = _ButtonEvent,
                          .PointerMove = _PointerMove, .KeyEvent = _KeyEvent,
                          .WindowHeaderGUI = _WindowHeaderGUI},
                         _Resources, std::size(_Resources));
