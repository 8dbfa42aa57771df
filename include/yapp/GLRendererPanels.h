/* The GL renderers' controls in the renderer settings panel: the
   anti-aliasing sub-panel every GPU renderer shares (old-style line and
   polygon smoothing, multisampling, super-sampling, anisotropic texture
   samples, sub-frames) and the "Transparency" and "Shadows" toggles of the
   solid and shaded-solid renderers, with their callbacks and the field
   copies that carry a change to the other windows' renderers. GUI thread
   only. */
#ifndef YAPP_GLRENDERERPANELS_H
#define YAPP_GLRENDERERPANELS_H

#include "yapp/RendererSettings.h"

Y_BEGIN_DECLS

/* The anti-aliasing sub-panel's controls, in this order; a control the
   device has no use for is null. */
typedef struct Y3dGPUAAControls {
  XyWidget *LinesW;                 /* "Lines" */
  XyWidget *PolygonsW;              /* "Polygons" */
  XyWidget *MSAAW;                  /* "MSAA" */
  XyWidget *SSAAW;                  /* "SSAA" */
  XyWidget *TxW;                    /* "Tx" */
  XyWidget *SubframesW;             /* "Subframes" */
} Y3dGPUAAControls;

/* The class controls of the solid and shaded-solid renderers (a folder's
   GUIData). */
typedef struct Y3dGLSolidGUI {
  XyWidget *TransparencyW;
} Y3dGLSolidGUI;
typedef struct Y3dGLShadedSolidGUI {
  XyWidget *ShadowsW;
  XyWidget *TransparencyW;
} Y3dGLShadedSolidGUI;

/* The "UserData0" of the GPU renderers' anti-aliasing sub-panel: found by
   this address, not its text "GLRenderer". */
extern const char Y3dGPURenderer_AAPanelName[];

/* Mode 1 builds the sub-panel when the panel has none and shows it; mode 2
   shows it and sets its controls from the renderer without callbacks. */
void Y3dGPURenderer_AntiAliasing_GUI(Y3dpRendererSettingsPanel *panel, void *ignored,
                                     Y3dRenderer *renderer, int32_t mode);

/* GUI slots of the GL renderer classes; they act for reason 2 only. */
void _Y3dOpenGLRenderer_GUI(Y3dRenderer *renderer, void *panel, XyFolder *folder, int32_t mode);
void _Y3dGLSolid_GUI(Y3dRenderer *renderer, void *panel, XyFolder *folder, int32_t mode);
void _Y3dGLShadedSolid_GUI(Y3dRenderer *renderer, void *panel, XyFolder *folder, int32_t mode);

/* The controls' "ValueChangedCallback"s (the settings panel as client
   data): they set the current GPU renderer's field and apply the change. */
void _CB_AntiAliasingOldGLLine(XyWidget *widget, void *panel, void *callData);
void _CB_AntiAliasingOldGLPoly(XyWidget *widget, void *panel, void *callData);
void _CB_AntiAliasing_MSAA_NSubPixels(XyWidget *widget, void *panel, void *callData);
void _CB_AntiAliasing_SSAA_NSubPixels(XyWidget *widget, void *panel, void *callData);
void _CB_Transparency(XyWidget *widget, void *panel, void *callData);
void _CB_Shadows(XyWidget *widget, void *panel, void *callData);

/* Copy one field from source to target when the target is a GPU renderer;
   nothing otherwise. */
void YFieldCopyCallback_AntiAliasingLineAA(Y3dRenderer *source, Y3dRenderer *target);
void YFieldCopyCallback_AntiAliasingPolygonAA(Y3dRenderer *source, Y3dRenderer *target);
void YFieldCopyCallback_AntiAliasing_MSAA(Y3dRenderer *source, Y3dRenderer *target);
void YFieldCopyCallback_AntiAliasing_SSAA(Y3dRenderer *source, Y3dRenderer *target);
void YFieldCopyCallback_TransparencyOn(Y3dRenderer *source, Y3dRenderer *target);
void YFieldCopyCallback_ShadowsOn(Y3dRenderer *source, Y3dRenderer *target);

Y_END_DECLS

#endif
