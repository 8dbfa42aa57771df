// The light-probe folder of the node editor.
#include "LightProbePlugin.h"

void *_LightProbe_GUI(void *, void *, void *, void *, int) { return nullptr; }
