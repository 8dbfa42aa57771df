// The texture view class: its record, the making and freeing of its views
// and the statics its views share.
#include "TextureViewInternal.h"

#include <stddef.h>

#include "ycore/Resource.h"
#include "ygl/Decorations.h"

namespace y3d_texture {

// Defines the class record through which windows reach the texture view, and fills in a new view's
// starting state. Y3dView_New allocates the StructSize given in the record and then calls its Init
// slot, so the cast to the larger view type holds only while the record names that size. _ViewOf
// goes the other way, from a window to its view of this class.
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
}

void _Free(Y3dWindow *, Y3dView *view)
{
  if (view)
    Y3dView_FreeGLData(view);
}

void _ClassFree(void) {}

Y3dTextureView *_ViewOf(Y3dWindow *window)
{
  return window ? (Y3dTextureView *)Y3dWindow_ViewByClass(window, &Y3dTextureView_class)
                : nullptr;
}

namespace {

YResource _Resources[] = {
    {"GridOn", YRESTYPE_BOOLEAN, (int64_t)offsetof(Y3dTextureView, GridOn), 0, 0, 0, 0, nullptr,
     nullptr},
};

} // namespace

} // namespace y3d_texture

using namespace y3d_texture;

// The 1 after _Resources is the number of its entries and must grow with the array.
Y3dViewClass Y3dTextureView_class = {
    (char *)"Texture",
    sizeof(Y3dTextureView),
    nullptr,
    _Resources,
    1,
    nullptr,
    0,
    YCLASS_ACTIVE,
    0,
    nullptr,
    0,
    0,
    _Init,
    nullptr,
    _Free,
    _ClassFree,
    _SelectionBBox,
    _DrawScene,
    _DrawSceneForPick,
    _ButtonEvent,
    _PointerMove,
    _KeyEvent,
    _WindowHeaderGUI,
    nullptr,
    Y3DVIEWMODE_TEXTURE,
};
