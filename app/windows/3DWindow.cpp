// app/windows: the window framework every view stands on (the 3D window
// and its view classes, areas, headers, cameras, keys, settings dialog and
// layout in the panel), picking, camera control, the pointer-mode stack and
// the redraw scheduling. The views themselves are in app/view3d,
// app/schematics, app/curves and app/texture.
//
// The base 3D window: its class with Init and Free, switching between its
// views, its stereo tiles, grid settings and the camera-in-a-model helper.
#include "yapp/Prefs.h"
#include "yapp/Window.h"
#include "ycore/Log.h"
#include "ycore/List.h"
#include "ycore/Result.h"
#include "y3d/Object.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Builds the base window from its view list, which _WindowInit starts with the Perspective view
// and _WindowFree takes apart. Y3dWindow_New has to register the Perspective class before it
// creates the object, because _WindowInit finds that class by walking the registry. The view-mode
// setters search the same list and store the result in a slot the caller owns, such as
// CurrentView. The tile layout then compares CurrentView with PerspectiveView, so stereo splitting
// and lens correction apply only while the Perspective view is shown.
void _Reference(YObject *object)
{
  if (object)
    object->RefCnt++;
}

template <typename T> void _Release(T *&object)
{
  if (object)
    _Y_Delete((YObject *)object);
  object = nullptr;
}

void _WindowInit(YObject *object)
{
  Y3dWindow *window = (Y3dWindow *)object;
  // Clears only what follows the YObject header, which already holds the class and must survive.
  // The non-zero defaults have to come after this.
  memset((char *)window + sizeof(YObject), 0, sizeof(Y3dWindow) - sizeof(YObject));
  window->Aspect = 1.0;
  window->Visibility = Y3DWINDOW_FULLY_OBSCURED;
  window->SetUpFlags = Y3DWINDOW_SHOWN;
  for (Y3dWindowTile &tile : window->Tiles)
    tile.CameraFlag = 1;
  window->Magnification = 1.0f;
  Y3dGridSettings_Init(&window->Grid);
  // The Perspective view; the application window's Init makes the others.
  for (int64_t i = 0; i < Y3dView_Classes_Count; i++) {
    Y3dViewClass *c = Y3dView_Classes[i];
    if (c->ViewModeID != Y3DVIEWMODE_PERSPECTIVE)
      continue;
    Y3dView *view = Y3dView_New(window, c);
    if (!view)
      continue;
    if (YLst_PointerAdd((void ***)&window->Views, &window->Views_Count, view) != YRES_SUCCESS) {
      free(view);
      continue;
    }
    window->PerspectiveView = window->CurrentView = view;
    Y3dModel *model = nullptr;
    Y3dCamera *camera = Y3dCamera_NewWithModel(nullptr, &model);
    // Each object is counted twice, once for the current field and once for the previous one,
    // matching the two releases per object in _WindowFree. Either pointer may be null here, which
    // _Reference accepts.
    for (int k = 0; k < 2; k++) {
      _Reference((YObject *)camera);
      _Reference((YObject *)model);
    }
    view->Camera = view->PreviousCamera = camera;
    view->CameraModel = view->PreviousCameraModel = model;
  }
}

int _WindowFree(YObject *object)
{
  Y3dWindow *window = (Y3dWindow *)object;
  for (int64_t i = 0; i < window->Views_Count; i++) {
    Y3dView *view = window->Views[i];
    if (!view)
      continue;
    _Release(view->Camera);
    _Release(view->CameraModel);
    _Release(view->PreviousCamera);
    _Release(view->PreviousCameraModel);
    // The class's Free runs after the cameras are released, so it finds those four fields null.
    auto *c = (Y3dViewClass *)view->Header.Class;
    if (c && c->Free)
      c->Free(window, view);
    // A static view lives inside the window's own record, as the application window's Schematics
    // view does, so passing it to free would corrupt the heap.
    if (!(view->Header.Flags & Y3DVIEW_STATIC))
      free(view);
  }
  free(window->Views);
  window->Views = nullptr;
  window->Views_Count = 0;
  window->PerspectiveView = window->CurrentView = nullptr;
  return 0;
}

// Puts view into the slot: 0, -71 when it is there already, -138 without one.
int _SetView(Y3dView *view, Y3dView **slot)
{
  // Tested before the slot, so that an empty slot and a missing view give -138 rather than -71. On
  // either error the slot keeps its value.
  if (!view)
    return -138;
  if (*slot == view)
    return -71;
  *slot = view;
  return 0;
}

// Returns the first match in list order, or null for a null window or no match. Null entries are
// skipped, but match gets the class pointer unchecked.
template <typename Match> Y3dView *_FirstView(Y3dWindow *window, Match match)
{
  for (int64_t i = 0; window && i < window->Views_Count; i++)
    if (window->Views[i] && match((Y3dViewClass *)window->Views[i]->Header.Class))
      return window->Views[i];
  return nullptr;
}

// Writes tile 0 only; tile 1 keeps whatever an earlier split left in it.
void _WholeWindowTile(Y3dWindow *window, int64_t scale)
{
  Y3dWindowTile &t = window->Tiles[0];
  t.Width = window->Width, t.Height = window->Height;
  t.X = t.Y = 0;
  t.ScaledWidth = window->Width * scale, t.ScaledHeight = window->Height * scale;
  window->DrawingWidth = window->Width * scale;
  window->DrawingHeight = window->Height * scale;
}

// Takes width and height unscaled but x already multiplied by scale, so callers must scale the
// offset themselves.
void _SetTile(Y3dWindowTile &t, int64_t width, int64_t height, int64_t x, int64_t scale)
{
  t.Width = width, t.Height = height;
  t.X = x, t.Y = 0;
  t.ScaledWidth = width * scale, t.ScaledHeight = height * scale;
}

} // namespace

// Y3dpWindow_class names this record as its parent, so _WindowInit and _WindowFree serve
// application windows too.
YClass Y3dWindow_class = {(char *)"Y3dWindow", sizeof(Y3dWindow), nullptr, nullptr, 0, nullptr, 0,
                          YCLASS_ACTIVE, 0, nullptr, 0, 0, _WindowInit, nullptr, _WindowFree};

Y3dWindow *Y3dWindow_New(const char *name)
{
  if (Y3dView_ClassAdd(&Y3dPerspectiveView_class) != YRES_SUCCESS)
    return nullptr;
  auto *window = (Y3dWindow *)YObject_New(&Y3dWindow_class);
  if (!window)
    return nullptr;
  if (name) {
    char *copy = strdup(name);
    // A window whose name cannot be copied is deleted again, so the caller gets a named window or
    // null. A null name simply leaves the window unnamed.
    if (!copy) {
      _Y_Delete(&window->Header);
      return nullptr;
    }
    YObject_SetName(&window->Header, copy, 0);
  }
  return window;
}

Y3dView *Y3dWindow_ViewByClass(Y3dWindow *window, Y3dViewClass *viewClass)
{
  if (!viewClass)
    return nullptr;
  // Compares class addresses, so a view of a derived class does not match.
  return _FirstView(window, [&](Y3dViewClass *c) { return c == viewClass; });
}

int Y3dWindow_ViewModeSetByID(Y3dWindow *window, int32_t viewModeID, Y3dView **viewSlot)
{
  if (!viewSlot)
    return -138;
  return _SetView(
      _FirstView(window, [&](Y3dViewClass *c) { return c->ViewModeID == viewModeID; }), viewSlot);
}

int Y3dWindow_ViewModeSetByClass(Y3dWindow *window, Y3dViewClass *viewClass, Y3dView **viewSlot)
{
  if (!viewSlot)
    return -138;
  return _SetView(Y3dWindow_ViewByClass(window, viewClass), viewSlot);
}

// More than one pass gives 1 before the window is even looked at. Otherwise it takes an
// application window showing its Perspective view with a non-zero first lens coefficient.
int Y3dWindow_NeedsFullWindowPass(Y3dWindow *window, int64_t passes)
{
  if (passes > 1)
    return 1;
  return Y3dpWindow_Cast(window) && window->CurrentView &&
         window->CurrentView == window->PerspectiveView && window->LensCorrection[0] != 0.0f;
}

// Returns 0 for a single whole-window tile and -16 without a window. Stereo in the Perspective
// view gives -42 in every mode, also once both tiles are laid out.
int Y3dWindow_TilesLayout(Y3dWindow *window, int64_t scale)
{
  if (!window)
    return -16;
  const bool split = Y3dpWindow_Cast(window) && window->CurrentView &&
                     window->CurrentView == window->PerspectiveView &&
                     window->StereoMode != Y3DSTEREO_NONE;
  if (!split) {
    _WholeWindowTile(window, scale);
    return 0;
  }
  // Leaves before any tile or drawing size is written, so the earlier layout stays in place.
  if (window->StereoMode == 4) {
    YDiagImplementMe();
    return -42;
  }
  if (window->StereoMode != Y3DSTEREO_TILES) {
    _WholeWindowTile(window, scale);
    return -42;
  }
  // The second tile takes w - half, so an odd width loses no column: 801 splits into 400 and 401.
  const int64_t w = window->Width, h = window->Height, half = w / 2;
  Y3dWindowTile *tiles = window->Tiles;
  // Tile 0's flags decide for both tiles. An 800 by 600 window at scale 1 gets two tiles 600 wide
  // and 400 high, the second at x 600, in a 1200 by 400 drawing.
  if (tiles[0].ReorientImage & 0x3) {
    // Turned images: each tile is the window's height wide.
    _SetTile(tiles[0], h, half, 0, scale);
    _SetTile(tiles[1], h, w - half, h * scale, scale);
    window->DrawingWidth = 2 * h * scale;
    window->DrawingHeight = half * scale;
  } else {
    _SetTile(tiles[0], half, h, 0, scale);
    _SetTile(tiles[1], w - half, h, half * scale, scale);
    window->DrawingWidth = w * scale;
    window->DrawingHeight = h * scale;
  }
  return -42;
}

Y3dWindowTile *Y3dWindow_SubCameraGetTile(Y3dWindow *window, uint32_t subCamera)
{
  if (!window)
    return nullptr;
  // Only the low 16 bits count: 0x10002 is cut to 2 and picks tile 1, while any other remainder
  // picks tile 0.
  return &window->Tiles[(uint16_t)subCamera == 2 ? 1 : 0];
}

Y3dCamera *Y3dCamera_NewWithModel(void *, Y3dModel **model)
{
  auto *camera = (Y3dCamera *)YObject_New(&Y3dCamera_class.Core);
  auto *m = (Y3dModel *)YObject_New(&Y3dModel_class);
  if (m) {
    YObject_SetName(&m->Node.Header, strdup("3DCamera"), 0);
    if (camera)
      Y3dModel_AppendObject(m, &camera->Object);
  }
  // Stored even when null, and camera and model can fail separately, so callers must check both.
  // They also add their own reference counts, as _WindowInit does.
  if (model)
    *model = m;
  return camera;
}

// Copies the preferences as they are now; later changes to them do not reach this grid. Snapping
// starts off on all three axes.
void Y3dGridSettings_Init(Y3dGridSettings *grid)
{
  if (!grid)
    return;
  for (int i = 0; i < 3; i++) {
    grid->SnapSize[i] = 1.0f;
    grid->DisplaySize[i] = Y3dp_Prefs.DefaultGridSSize[i];
    grid->ThirdSize[i] = Y3dp_Prefs.DefaultGridDSize[i];
    grid->Count[i] = Y3dp_Prefs.DefaultGridCnt[i];
    grid->SnapTo[i] = 0;
  }
}
