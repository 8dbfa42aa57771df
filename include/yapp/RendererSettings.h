/* The renderer-settings panel record and the pieces of that panel the
   program itself provides: the automatic folder a renderer class gets from
   its resource list, the switch between the renderer classes'
   anti-aliasing sub-panels, the colour-model controls for renderer
   plug-ins, and the anti-aliasing scales' callbacks with their field
   copies. GUI thread only. */
#ifndef YAPP_RENDERERSETTINGS_H
#define YAPP_RENDERERSETTINGS_H

#include "ycore/Defs.h"
#include "ycore/Resource.h"
#include "xy/Callback.h"
#include "xy/Drawer.h"
#include "xy/FileSelectionPanel.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dRenderer Y3dRenderer;
typedef struct Y3dRendererSet Y3dRendererSet;

/* One anti-aliasing sub-panel of a renderer class: its matrix, whose
   "UserData0" is the address of the name it is found by, and the record of
   its controls (the class's own). */
typedef struct Y3dpRendererAAPanel {
  XyWidget *MatrixW;
  void *Controls;
} Y3dpRendererAAPanel;

/* The colour-model controls: the caller's word, then the toggles. */
typedef struct Y3dColorModelGUI {
  void *UserWord;                   /* the caller's; never written here */
  XyWidget *RGBW;                   /* "RGB" */
  XyWidget *S16W;                   /* "S16" */
  XyWidget *S32W;                   /* "S32" */
  XyWidget *KeepW;                  /* "Keep HS image" */
} Y3dColorModelGUI;

/* A renderer-settings panel: the rendering front end's record, in the
   information-panel form. The window settings dialog reads only the last
   two flags; the anti-aliasing sub-panels and the colour-model controls
   follow the flags. */
typedef struct Y3dpRendererSettingsPanel {
  XyInfoPanel Panel;
  Y3dWindow *Window;                /* one reference */
  XyFileSelectionPanel File;
  XyDrawer OverlaysDrawer, VRDrawer, ImageDrawer, BackgroundColorDrawer;
  XyWidget *ParentW;
  XyWidget *FramesW, *FramesToW, *FramesStepW, *FramesDW, *FramesSW;
  XyWidget *WidthW, *HeightW, *KeepRatioW;
  XyWidget *StereoModeW, *EyeDistanceW, *Eye2DOffsetW, *LensCorrectionW, *LensCorrectionRW,
      *LensCorrectionBW, *MagnificationW, *NormalW, *RotateRightW, *VisoR1M4W;
  XyWidget *ProgressiveLabelW, *ProgressiveMatrixW, *ProgressiveW[6];
  XyWidget *HDRW, *HDRMatrixW, *AdaptiveW, *GainW, *GammaW, *BackgroundSwatchW;
  XyWidget *OverlayMatrixW, *OverlayW[19];
  XyWidget *AntiAliasingLabelW;
  XyWidget *BackgroundColorPanelW;
  Y3dRendererSet *RendererSet;
  float KeepRatioFactor;
  uint8_t KeepRatio;
  uint8_t HasFrameSection;
  uint8_t ApplyToAllWindows;        /* changes reach every other shown 3D window */
  uint8_t CenterTo3DWindow;         /* opening centres the dialog on its window */
  int64_t AAPanels_Count;
  Y3dpRendererAAPanel *AAPanels;    /* owned array; the controls are the classes' */
  Y3dColorModelGUI ColorModel;
} Y3dpRendererSettingsPanel;

/* A renderer class's GUI slot for a class whose settings are all in its
   resource list: reason 2 builds the folder's controls the first time and
   refreshes them later, reason 5 frees them. */
void Y3dRenderer_GUIFromResources(Y3dRenderer *renderer, void *panel, XyFolder *folder,
                                  int32_t reason);
/* The automatic folder's change function (the panel as client data): writes
   the value into the current renderer and lets its class react. */
void _DCB_Renderer(const YResource *resource, void *value, void *panel);

/* Manages the anti-aliasing sub-panel whose "UserData0" is the name pointer
   (the address, not the text) and unmanages all others, in one change. */
void Y3dRendererSettingsPanel_SwitchAAMatrix(Y3dpRendererSettingsPanel *panel, const char *name);
/* The first sub-panel whose "UserData0" is the name pointer, or null. */
Y3dpRendererAAPanel *Y3dRendererSettingsPanel_GetAAPanel(Y3dpRendererSettingsPanel *panel,
                                                         const char *name);

/* Builds the colour-model controls into record under parent and returns
   their outer matrix; callback (with clientData) is every toggle's
   "ValueChangedCallback". Model 5 is RGB, model 7 spectral with count
   channels. */
XyWidget *Y3dColorModelGUI_New(Y3dColorModelGUI *record, XyWidget *parent, int32_t spacing,
                               int32_t colorModel, int32_t channelCount, int32_t keep,
                               XyCallbackProc callback, void *clientData);
/* Sets the controls from the values without calling their callbacks. */
void Y3dColorModelGUI_Update(Y3dColorModelGUI *record, int32_t colorModel, int32_t channelCount,
                             int32_t keep);
/* The colour-model toggles' callback when the record is the panel's and the
   closure the panel: stops the current renderer, sets its colour model and
   re-renders the panel's window. */
void _Y3dDCB_ColorModel(XyWidget *widget, void *panel, void *callData);

/* The anti-aliasing sub-panels' "Tx" and "Subframes" scales' callbacks (the
   panel as closure). */
void _Y3dDCB_AntiAliasing_NAnisotropicTextureSamples(XyWidget *widget, void *panel,
                                                     void *callData);
void _Y3dDCB_NumOfSubFrames(XyWidget *widget, void *panel, void *callData);
/* Copy "Texture aniso samples", respectively "Sub-frames", from source to a
   target renderer; nothing for a null target or one that is not a renderer. */
void YFieldCopyCallback_AntiAliasing_NAnisotropicTextureSamples(Y3dRenderer *source,
                                                                Y3dRenderer *target);
void YFieldCopyCallback_AntiAliasing_NumOfSubFrames(Y3dRenderer *source, Y3dRenderer *target);

Y_END_DECLS

#endif
