/* Small services of the scene library: named features, script functions,
   loading plug-ins from list files, layer names, the schematics icon record,
   draw, overlay and show defaults, coordinate snapping and luma shading. */
#ifndef Y3D_BASICS_H
#define Y3D_BASICS_H

#include "ycore/Object.h"
#include "ycore/Plugin.h"
#include "ycore/ResourceList.h"
#include "ycore/ScriptFunction.h"

Y_BEGIN_DECLS

/* A capability that the display or a renderer announces. */
typedef struct Y3dFeature {
  int32_t Value;
  char *Name;                     /* owned */
} Y3dFeature;

extern Y3dFeature **Y3d_Features;
extern int64_t Y3d_Features_Count;
extern int64_t Y3d_Features_CountAllocated;

Y3dFeature *Y3dFeature_Register(int32_t value, const char *name);
Y3dFeature *Y3dFeature_ByName(const char *name);
void Y3dFeature_Deactivate(Y3dFeature *feature);
void Y3dFeature_Remove(Y3dFeature *feature);
void Y3dFeatures_Free(void);

/* Script functions that plug-ins offer, by name. */
typedef YScriptFunction Y3dScriptFunction;
extern Y3dScriptFunction **Y3d_SceneFunctions;
extern int64_t Y3d_SceneFunctions_Count;
extern int64_t Y3d_SceneFunctions_CountAllocated;

int Y3dScriptFunction_Register(const char *name, const char *label, const char *description,
                               int (*function)(void *arguments), const YResourceList *parameters,
                               Y3dScriptFunction **result);
int Y3dScriptFunction_Remove(Y3dScriptFunction *function);
Y3dScriptFunction *Y3dScriptFunction_ByName(const char *name);

/* The plug-ins and modules loaded from list files. */
extern YPlugin *Y3d_Plugins;
extern int64_t Y3d_Plugins_Count;
extern int64_t Y3d_Plugins_CountAllocated;

int Y3d_PluginsLoad(const char *directory, const char *fileName);
void Y3d_PluginsUnlock(void);
/* The application's log; the plug-in loader reports through it. */
void App_Log(int level, const char *component, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

/* Layers of a scene: names. */
typedef struct Y3dLayer {
  char *Name;                     /* owned */
} Y3dLayer;

extern char **Y3d_Layers;
extern int64_t Y3d_Layers_Count;
extern int32_t Y3d_CurrentLayerIndex;

void Y3dLayer_Init(Y3dLayer *layer);
void Y3dLayerFree_Contents(Y3dLayer *layer);
void Y3dLayers_Free(char ***layers, int64_t *count);

/* What the schematics view keeps for a node-component class. */
typedef struct Y3dSchematicsIcons {
  YObject *Icons[5];              /* one reference each */
  float Value;                    /* -0.9 after creation */
} Y3dSchematicsIcons;

Y3dSchematicsIcons *Y3d_SchematicsIconsNew(void);
void Y3d_SchematicsIconsFree(Y3dSchematicsIcons *icons);

/* Draw state of a material. */
typedef struct Y3dDrawState {
  uint16_t BlendSrcFactor;
  uint16_t BlendDstFactor;
  uint8_t DepthWrite;
  uint8_t DepthTest;
} Y3dDrawState;

/* Grids and axes a renderer overlays. */
typedef struct Y3dOverlaySettings {
  uint8_t GridXY;
  uint8_t GridXZ;
  uint8_t GridYZ;
  uint8_t Reserved;
  uint8_t Axes;
} Y3dOverlaySettings;

/* Which kinds of items a renderer draws. */
typedef struct Y3dShow {
  uint8_t Splines;
  uint8_t Faces;
  uint8_t Vertices;
  uint8_t SplineCVs;
  uint8_t SplineTangents;
  uint8_t SplineNormals;
  uint8_t HiddenObjectWireframe;
  uint8_t UnselectedObjectWireframe;
  uint8_t SelectedObjectWireframe;
  uint8_t NodeOrigins;
  uint8_t Skeletons;
  uint8_t Bounds;
  uint8_t Reserved;
} Y3dShow;

void Y3dDrawState_Init(Y3dDrawState *state);
void Y3dOverlaySettings_Init(Y3dOverlaySettings *settings);
void Y3dShow_Init(Y3dShow *show);
void Y3dMaterial_DirtyShadeables(void);

/* Utilities. */
float Y3d_SnapCoordinateTo(float value, float step);
void Y3d_ColorShadeByLuma(const int32_t colour[3], const int32_t tint[3], int32_t result[3]);
void Y3dItem_Init(void *item);

Y_END_DECLS

#endif
