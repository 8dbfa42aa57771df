// The base 3D window: its class with Init and Free, and its stereo tiles.
#include "yapp/Window.h"
#include "ycore/ObjectList.h"

#include <stdio.h>
#include <string.h>

namespace {

void _WindowInit(YObject *object)
{
  Y3dWindow *window = (Y3dWindow *)object;
  memset((char *)window + sizeof(YObject), 0, sizeof(Y3dWindow) - sizeof(YObject));
  window->Aspect = 1.0;
  window->Visibility = 2;
  window->SetUpFlags = Y3DWINDOW_SHOWN;
  for (int i = 0; i < 3; i++) {
    window->Grid.SnapSize[i] = window->Grid.DisplaySize[i] = 1.0f;
    window->Grid.ThirdSize[i] = 0.5f;
    window->Grid.Count[i] = 40;
  }
  for (Y3dWindowTile &tile : window->Tiles)
    tile.CameraFlag = 1;
  window->Magnification = 1.0f;
}

int _WindowFree(YObject *object)
{
  Y3dWindow *window = (Y3dWindow *)object;
  YLst_ObjectsFree((YObject ***)&window->Views, &window->Views_Count);
  window->PerspectiveView = window->CurrentView = nullptr;
  return 0;
}

} // namespace

YClass Y3dWindow_class = {(char *)"Y3dWindow", sizeof(Y3dWindow), nullptr, nullptr, 0, nullptr, 0,
                          YCLASS_ACTIVE, 0, nullptr, 0, 0, _WindowInit, nullptr, _WindowFree};

Y3dWindow *Y3dWindow_New(const char *) { return nullptr; }

Y3dView *Y3dWindow_ViewByClass(Y3dWindow *, Y3dViewClass *) { return nullptr; }

int Y3dWindow_ViewModeSetByID(Y3dWindow *, int32_t, Y3dView **) { return -138; }

int Y3dWindow_ViewModeSetByClass(Y3dWindow *, Y3dViewClass *, Y3dView **) { return -138; }

int Y3dWindow_NeedsFullWindowPass(Y3dWindow *, int64_t passes) { return passes > 1; }

// Split type 3 gives one tile per eye, side by side in a window at least as
// wide as it is high, else one above the other.
int Y3dWindow_TilesLayout(Y3dWindow *window, int64_t factor)
{
  const int64_t w = window->Width, h = window->Height;
  const bool perspective = Y3dpWindow_Cast(window) && window->CurrentView &&
                           window->CurrentView == window->PerspectiveView;
  auto tile = [&](Y3dWindowTile &t, int64_t x, int64_t y, int64_t tw, int64_t th) {
    t.X = x * factor, t.Y = y * factor;
    t.Width = tw, t.Height = th;
    t.ScaledWidth = tw * factor, t.ScaledHeight = th * factor;
  };
  if (perspective && window->StereoMode == Y3DSTEREO_TILES) {
    if (w >= h) {
      tile(window->Tiles[0], 0, 0, w / 2, h);
      tile(window->Tiles[1], w / 2, 0, w / 2, h);
    } else {
      tile(window->Tiles[0], 0, h / 2, w, h / 2);
      tile(window->Tiles[1], 0, 0, w, h / 2);
    }
  } else {
    if (perspective && window->StereoMode == 4)
      printf("%s() %s:%d %sIMPLEMENT ME%s tiled stereo mode 4\n", __func__, "GL/Display",
             __LINE__, "\033[31m", "\033[0m");
    tile(window->Tiles[0], 0, 0, w, h);
  }
  window->DrawingWidth = w * factor;
  window->DrawingHeight = h * factor;
  // Only the single image reports success; tiled layouts answer -42, as
  // their callers expect.
  return window->StereoMode == Y3DSTEREO_NONE ? 0 : -42;
}

Y3dWindowTile *Y3dWindow_SubCameraGetTile(Y3dWindow *window, uint32_t subCamera)
{
  return &window->Tiles[(uint16_t)subCamera == 2 ? 1 : 0];
}

Y3dCamera *Y3dCamera_NewWithModel(void *, Y3dModel **model)
{
  if (model)
    *model = nullptr;
  return nullptr;
}

void Y3dGridSettings_Init(Y3dGridSettings *) {}
