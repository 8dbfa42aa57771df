// Stand-ins for the application's services that the scene and renderer
// libraries call and the application does not have yet: its current scene,
// renderer control and the frame loop's window redraw, as the
// tests drive and read them.
#pragma once

#include "y3d.h"
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/Shader.h"

#include <string>
#include <vector>

// What the stand-ins answer and what they saw; reset by SceneStandIns_Reset.
struct SceneStandInsState {
  // The renderer control.
  std::vector<std::string> Calls;                  // renderer stops, cache releases, frames
  int RenderFrameResult = -126;                    // a frame rendered into a file
  // The frame loop's redraws of a window from its renderer: the window, the
  // renderer, the front image and the samples done at the call, and the
  // flag.
  struct WindowRedraw {
    void *Window;
    Y3dRenderer *Renderer;
    YpImage *Front;
    int64_t PixelsDone;
    int Flag;
  };
  std::vector<WindowRedraw> WindowRedraws;
};

extern SceneStandInsState SceneStandIns;
void SceneStandIns_Reset();
