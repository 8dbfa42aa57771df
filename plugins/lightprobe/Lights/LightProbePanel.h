// The light-probe folder of the node editor: its record, kept as the
// folder's GUI data, and what the panel and the file code share of it.
#pragma once

#include "LightProbePlugin.h"

#include "xy/Drawer.h"
#include "xy/FileSelectionPanel.h"
#include "xy/ImageSwatch.h"
#include "yimage/ToneMap.h"

// What the save-image dialog's OK writes.
enum { LIGHTPROBE_SAVE_SH = 1, LIGHTPROBE_SAVE_SG = 2, LIGHTPROBE_SAVE_PCCM = 3 };

struct LightProbePanel {
  XyWidget *SphericalW;           // "Spherical"
  XyWidget *FisheyeW;             // "UpDnFisheye"
  XyWidget *GainW;                // "Gain"
  XyWidget *GammaW;               // "Gamma"
  YpToneMapper ToneMapper;        // shared by every swatch of the panel
  XyDrawer InputDrawer;           // "Input image"
  XyFileSelectionPanel FilePanel; // the input file field and its Browse button
  int32_t SaveMode;               // LIGHTPROBE_SAVE_*
  XyImageSwatch *IBLSwatch;       // IBLImage
  XyDrawer SHDrawer;              // "Spherical harmonics", header toggle SH.Active
  XyWidget *BandsW;               // "Bands"
  XyImageSwatch *SHSwatch;        // SHReconImage
  XyDrawer SGDrawer;              // "Spherical gaussians", header toggle SG.Active
  XyWidget *LobesW, *SharpnessW;  // "Lobes", "Sharpness"
  XyWidget *AdaptiveW, *AdaptiveRandomW; // "Ad", "AdR"
  XyWidget *StartingLobesW, *AmplitudeMinW, *AngleMaxW, *AmplitudeRatioMinW; // "SLobes",
                                  // "IMin", "AngleMax", "IRMin"
  XyWidget *MergeW;               // "I"
  XyImageSwatch *SGSwatch;        // SGReconImage
  XyDrawer PCCMDrawer;            // "Preconvolved cubemaps", header toggle PCCM.Active
  XyWidget *LevelsW, *LevelW;     // "Levels", "Level"
  XyImageSwatch *PCCMSwatches[2]; // always empty
  // A refresh shows the probe's exposure and generation mode too.
  XyWidget *AdaptiveExposureW;    // "Adaptive"
  XyWidget *DirectW;              // "R"
};

// The light probe of the node panel's node and the panel of its folder;
// either may be null.
struct LightProbeTarget {
  LightProbeInfo *Component;
  LightProbePanel *Panel;
  XyFolder *Folder;
};
LightProbeTarget _LightProbe_TargetOf(void *nodePanel);

// Whether the record is a panel that is built and not freed yet: work that
// waited for a computation finds out so whether its panel still exists.
bool _LightProbePanel_IsLive(const LightProbePanel *panel);

// Shows image (none for null) in the swatch at the sample size through the
// panel's tone mapper; nothing without a panel or a swatch.
void _LightProbePanel_Show(LightProbePanel *panel, XyImageSwatch *swatch, YpImage *image);

// The size the SH swatch shows its image at, where the reconstructions of
// a newly loaded input are made; the sample size without a panel.
void _LightProbePanel_ShownSize(LightProbePanel *panel, int64_t *width, int64_t *height);

// Runs the computation with flags at the sample size; true when it ran to
// its end, false when it was only recorded because one is running.
bool _LightProbe_Run(LightProbeInfo *component, LightProbePanel *panel, uint32_t flags);

// The tone curve of the panel's swatches (the component is the data) and
// its rebuild with the swatches redrawn.
float _TonemapComponent(int32_t channel, void *component, float value);
void _TonemapChange(LightProbeInfo *component, LightProbePanel *panel);

// The file panel's callback: the typed name confirmed (reason 1) or files
// chosen in the browser (reason 33) are loaded.
void _DCB_IBLLoadFileSelectionPanel(XyFileSelectionPanel *filePanel, void *nodePanel,
                                    void *callData);

// _LoadIBL now, or after the running computation of the component ends.
void _LoadIBLWhenIdle(const char *path, LightProbeInfo *component, LightProbePanel *panel,
                      uint8_t coefficientFilesAllowed, uint32_t flags);
