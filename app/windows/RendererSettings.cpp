// The pieces of the renderer-settings panel the program provides: the
// automatic folder of a renderer class, the anti-aliasing sub-panel switch,
// the colour-model controls and the anti-aliasing scales' callbacks.
#include "yapp/RendererSettings.h"
