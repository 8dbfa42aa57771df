// The "Offset" component: a spline that runs beside its input spline at a
// set distance, optionally following a surface, rebuilt whenever the input
// or the surface changes. Every name here stays inside the plug-in.
#pragma once

#include "ComponentFrame.h"
#include "OffsetComponent.h"

#include "y3d/Spline.h"
#include "yimage/Convert.h"

#include <stdint.h>

/* The plug-in record and the registered class (null once deactivated). */
extern YcfPlugin _OffsetPlugin;

/* The component of the class, or null for another one. */
OffsetComponent *Offset_Of(Y3dObjectComponent *component);

/* Sorts the deletion list and drops repeated indices (removing CVs and
   remapping indices need an ascending list without repeats). */
void Offset_SortDeleteList(OffsetComponent *component);

/* The dialog folder (reason 2 builds or refreshes it). */
void *_GUI(void *object, void *component, void *dialog, void *folder, int reason);

/* The plug-in's icon pictures (OffsetIcons.cpp), exported. */
extern "C" {
__attribute__((visibility("default"))) extern const YpCImage Image_SplineOffset,
    Image_SplineOffset_Active, Image_SplineOffset_Armed;
}
