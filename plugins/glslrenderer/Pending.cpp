// Least forms of the renderer's parts not built yet: the settings panels.
// Each goes when its real form lands.
#include "GLSLRenderer.h"

#include "ycore/Result.h"

void Y3dPGPURenderer_GUI(Y3dRenderer *, void *, struct XyFolder *, int32_t) {}

void Y3dRenderer_BloomGUI(Y3dRenderer *, void *, struct XyFolder *, int32_t) {}
