// The light-probe folder of the node editor.
#include "LightProbePlugin.h"

void *_LightProbe_GUI(void *, void *, void *, void *, int) { return nullptr; }

void _LightProbe_SwatchUpdate(void *, YpImage *, int64_t, int64_t) {}
