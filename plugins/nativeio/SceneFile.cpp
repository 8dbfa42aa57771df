// Whole files: scene, hierarchy and model saves and the scene and hierarchy
// loads, with the chunk order of each file type.
#include "NativeIO.h"

#include "ycore/Result.h"

int32_t _YLV_SceneSave(Y3dIOFile *, void *, int32_t) { return YRES_NOT_IMPLEMENTED; }
int32_t _YLV_NodeHrcSave(Y3dIOFile *, void *, int32_t) { return YRES_NOT_IMPLEMENTED; }
int32_t _YLV_ModelSave(Y3dIOFile *, void *, int32_t) { return YRES_NOT_IMPLEMENTED; }
int32_t _YLV_SceneLoad(Y3dIOFile *, void *) { return YRES_NOT_IMPLEMENTED; }
int32_t _YLV_NodeHrcLoad(Y3dIOFile *, void *) { return YRES_NOT_IMPLEMENTED; }
