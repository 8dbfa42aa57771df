// The renderer settings panel: the renderer type, the output file and frame
// range, overlays, stereo, the image settings and one folder per renderer
// class, written straight into the window's renderer set and renderer.
#include "RenderMain.h"

extern "C" {
__attribute__((visibility("default"))) XyWidget *Y3dp_RenderSettingsDialogW = nullptr;
}

Y3dpRendererSettingsPanel *Y3dpRendererSettingsPanel_New(XyWidget *, Y3dWindow *,
                                                         Y3dRendererSet *, int32_t)
{
  return nullptr;
}

void Y3dpRendererSettingsPanel_Update(Y3dpRendererSettingsPanel *, Y3dWindow *,
                                      Y3dRendererSet *)
{
}

void Y3dpRendererSettingsPanel_Close(Y3dpRendererSettingsPanel *) {}

void Y3dpRendererSettingsPanel_Free(Y3dpRendererSettingsPanel *) {}
