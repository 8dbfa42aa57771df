// The LYRS chunk: the names of the scene layers and the current layer.
#include "NativeIO.h"

void _LayersSave(NWriter *) {}
int _LayersLoad(NCursor) { return 0; }
