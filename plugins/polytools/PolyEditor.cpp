// The interactive polygon editor "Create Polygons" / "Edit Polygons".
#include "PolyTools.h"

void _MCB_CreateEditPolygon(XyWidget *, void *, void *) {}

void PolyEditor_Init(void) {}

void PolyEditor_Exit(void) {}
