// Small services of the scene library: the feature and script-function
// registries, loading plug-ins from list files and releasing their locks,
// layer names, the schematics icon record, settings defaults, coordinate
// snapping and luma shading.
#include "y3d/Basics.h"
#include "y3d/SceneQueries.h"

#include "ycore/List.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"
#include "ycore/SetFile.h"
#include "ycore/StrCompare.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

// Keeps the scene library's global lists of features, script functions, plug-ins and layers, along
// with small helpers for icons, defaults, snapping and shading. Features and script functions are
// separately allocated records found by name, and entering one either succeeds whole or leaves the
// list unchanged. Plug-ins are read from a list file through three callbacks, and their Init
// functions run after the reading is done. The lists are plain globals without locking, so calls
// that change them must not overlap.
Y3dFeature **Y3d_Features = nullptr;
int64_t Y3d_Features_Count = 0;
int64_t Y3d_Features_CountAllocated = 0;

Y3dScriptFunction **Y3d_SceneFunctions = nullptr;
int64_t Y3d_SceneFunctions_Count = 0;
int64_t Y3d_SceneFunctions_CountAllocated = 0;

// Holds the records themselves, not pointers to them as the registries above do, so a record's
// address can change when the array grows.
YPlugin *Y3d_Plugins = nullptr;
int64_t Y3d_Plugins_Count = 0;
int64_t Y3d_Plugins_CountAllocated = 0;

char **Y3d_Layers = nullptr;
int64_t Y3d_Layers_Count = 0;
int32_t Y3d_CurrentLayerIndex = 0;

// ---- Features ----

Y3dFeature *Y3dFeature_ByName(const char *name)
{
  for (int64_t i = 0; i < Y3d_Features_Count; i++)
    if (YStr_Equal(Y3d_Features[i]->Name, name))
      return Y3d_Features[i];
  return nullptr;
}

// A known name keeps its record and only gets the new value, so pointers handed out earlier stay
// valid. This also brings back a feature that was deactivated.
Y3dFeature *Y3dFeature_Register(int32_t value, const char *name)
{
  if (Y3dFeature *known = Y3dFeature_ByName(name)) {
    known->Value = value;
    return known;
  }
  Y3dFeature *feature = (Y3dFeature *)malloc(sizeof *feature);
  char *copy = name ? YStrDup(name) : nullptr;
  // The list insertion comes last, so a failure at any point leaves nothing in the list to undo.
  // free accepts whichever pointer is null.
  if (!feature || (name && !copy) ||
      YLst_PointerAddA((void ***)&Y3d_Features, &Y3d_Features_Count, &Y3d_Features_CountAllocated,
                       16, feature) < 0) {
    free(feature);
    free(copy);
    return nullptr;
  }
  *feature = {value, copy};
  return feature;
}

void Y3dFeature_Deactivate(Y3dFeature *feature)
{
  // The pointer is looked up before it is used, so one that is null or already removed is ignored.
  // The record stays registered with value 0.
  if (YLst_PointerGetIndex((void *const *)Y3d_Features, Y3d_Features_Count, feature) >= 0)
    feature->Value = 0;
}

void Y3dFeature_Remove(Y3dFeature *feature)
{
  // Taken out of the list before it is freed, so lookups by name cannot meet a freed record.
  if (!feature || YLst_PointerRemoveA((void ***)&Y3d_Features, &Y3d_Features_Count,
                                      &Y3d_Features_CountAllocated, feature) < 0)
    return;
  free(feature->Name);
  free(feature);
}

void Y3dFeatures_Free(void)
{
  for (int64_t i = 0; i < Y3d_Features_Count; i++) {
    free(Y3d_Features[i]->Name);
    free(Y3d_Features[i]);
  }
  free(Y3d_Features);
  Y3d_Features = nullptr;
  Y3d_Features_Count = Y3d_Features_CountAllocated = 0;
}

// ---- Script functions ----

Y3dScriptFunction *Y3dScriptFunction_ByName(const char *name)
{
  for (int64_t i = 0; i < Y3d_SceneFunctions_Count; i++)
    if (YStr_Equal(Y3d_SceneFunctions[i]->Name, name))
      return Y3d_SceneFunctions[i];
  return nullptr;
}

// Unlike a feature, a name already present is refused and its record stays as it was. The result
// pointer is written only on success.
int Y3dScriptFunction_Register(const char *name, const char *label, const char *description,
                               int (*function)(void *arguments), const YResourceList *parameters,
                               Y3dScriptFunction **result)
{
  if (Y3dScriptFunction_ByName(name))
    return YRES_ALREADY_EXISTS;
  Y3dScriptFunction *record = (Y3dScriptFunction *)calloc(1, sizeof *record);
  if (!record)
    return YRES_NO_MEMORY;
  record->Name = name ? YStrDup(name) : nullptr;
  record->Label = label ? YStrDup(label) : nullptr;
  record->Description = description ? YStrDup(description) : nullptr;
  record->Function = function;
  if (parameters) {
    // The parameter table is referenced and not copied, so it has to last as long as the record
    // does.
    record->Arguments = parameters->Resources;
    record->NumOfArguments = parameters->Count;
    record->ArgumentsSize = YResourceList_ValuesSize(parameters);
  }
  // A text that was passed as null is no failure; only one that was given and could not be copied
  // counts.
  if ((name && !record->Name) || (label && !record->Label) ||
      (description && !record->Description) ||
      YLst_PointerAddA((void ***)&Y3d_SceneFunctions, &Y3d_SceneFunctions_Count,
                       &Y3d_SceneFunctions_CountAllocated, 16, record) < 0) {
    YScriptFunction_Free(record);
    return YRES_NO_MEMORY;
  }
  if (result)
    *result = record;
  return 0;
}

int Y3dScriptFunction_Remove(Y3dScriptFunction *function)
{
  if (!function || YLst_PointerRemoveA((void ***)&Y3d_SceneFunctions, &Y3d_SceneFunctions_Count,
                                       &Y3d_SceneFunctions_CountAllocated, function) < 0)
    return YRES_NOT_FOUND;
  YScriptFunction_Free(function);
  return 0;
}

// ---- Plug-ins ----

namespace {

void _PluginBegin(void *record, void *) { YPlugin_Init((YPlugin *)record, nullptr); }

void _PluginField(void *record, void *, const char *key, const char *value)
{
  YPlugin_GetFields((YPlugin *)record, nullptr, key, value);
}

// Loads the entry just read; a record it refuses (a duplicate, no library
// named) lets go of its texts and gives its slot to the next set.
int _PluginLoad(void *records, int64_t count, void *record, const char *directory, void *)
{
  const int result =
      YPlugin_Load((YPlugin *)records, count, (YPlugin *)record, directory, nullptr, App_Log);
  if (result != YSET_ACCEPT)
    YPlugin_Free((YPlugin *)record, 0);
  return result;
}

} // namespace

int Y3d_PluginsLoad(const char *directory, const char *fileName)
{
  const int64_t before = Y3d_Plugins_Count;
  const int result =
      YSet_ReadSets(directory, fileName, _PluginBegin, _PluginField, _PluginLoad, sizeof(YPlugin),
                    4, nullptr, (void **)&Y3d_Plugins, &Y3d_Plugins_Count,
                    &Y3d_Plugins_CountAllocated);
  if (result == YSET_OK) {
    // Init functions wait until the whole file is read, when the array has stopped growing and the
    // record addresses are settled. Starting at the old count leaves out plug-ins from earlier
    // calls, which have had their turn.
    for (int64_t i = before; i < Y3d_Plugins_Count; i++)
      if (Y3d_Plugins[i].Init)
        Y3d_Plugins[i].Init(&Y3d_Plugins[i]);
  } else if (result == YSET_CANNOT_OPEN) {
    App_Log(1, "reading plug-ins", "Could not read file: %s/%s", directory ? directory : "",
            fileName ? fileName : "");
  }
  return result;
}

void Y3d_PluginsUnlock(void)
{
  for (int64_t i = 0; i < Y3d_Plugins_Count; i++) {
    YPlugin *plugin = &Y3d_Plugins[i];
    // Takes the first entry again on each pass, because the list shrinks inside the loop, either
    // in the close function or below.
    while (plugin->Locks_Count > 0) {
      YPluginLock *lock = plugin->Locks[0];
      if (lock && lock->Close)
        lock->Close(plugin, lock);
      // The close function may have removed the entry itself.
      if (plugin->Locks_Count > 0 && plugin->Locks[0] == lock) {
        YLst_PointerRemoveByIndex((void ***)&plugin->Locks, &plugin->Locks_Count, 0);
        free(lock);
      }
    }
  }
}

// ---- Layers ----

void Y3dLayer_Init(Y3dLayer *layer)
{
  if (layer)
    layer->Name = nullptr;
}

// Frees what the layer holds but not the layer itself, and can be called again because the name is
// set to null.
void Y3dLayerFree_Contents(Y3dLayer *layer)
{
  if (!layer)
    return;
  free(layer->Name);
  layer->Name = nullptr;
}

void Y3dLayers_Free(char ***layers, int64_t *count)
{
  if (!layers || !*layers)
    return;
  // The names can be freed only when the count is known; with a null count just the array goes.
  for (int64_t i = 0; count && i < *count; i++)
    free((*layers)[i]);
  free(*layers);
  *layers = nullptr;
  if (count)
    *count = 0;
}

// ---- Schematics icons ----

Y3dSchematicsIcons *Y3d_SchematicsIconsNew(void)
{
  Y3dSchematicsIcons *icons = (Y3dSchematicsIcons *)calloc(1, sizeof *icons);
  if (icons)
    icons->Value = -0.9f;
  return icons;
}

void Y3d_SchematicsIconsFree(Y3dSchematicsIcons *icons)
{
  if (!icons)
    return;
  static const int order[] = {0, 2, 1, 3, 4};
  for (int i : order) {
    YObject *icon = icons->Icons[i];
    // Emptied before the deletion, so the record never holds a pointer to a deleted icon.
    icons->Icons[i] = nullptr;
    if (icon)
      _Y_Delete(icon);
  }
  free(icons);
}

// ---- Settings defaults ----

void Y3dDrawState_Init(Y3dDrawState *state)
{
  if (state)
    *state = {1, 0, 1, 1};
}

void Y3dOverlaySettings_Init(Y3dOverlaySettings *settings)
{
  if (settings)
    *settings = {0, 1, 0, 1, 1};
}

void Y3dShow_Init(Y3dShow *show)
{
  if (show)
    *show = {1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0};
}

void Y3dMaterial_DirtyShadeables(void) {}

// ---- Utilities ----

float Y3d_SnapCoordinateTo(float value, float step)
{
  const double half = (double)step / 2;
  // Rounds to the nearest multiple, with halves going away from zero: for step 5, 7 gives 9.5 / 5,
  // cut to 1, so 5, while 7.5 gives 10 and -7.5 gives -10. The step must not be 0, as the result
  // would be NaN.
  const double q = value >= 0 ? ((double)value + half) / step : ((double)value - half) / step;
  return (float)trunc(q) * step;
}

void Y3d_ColorShadeByLuma(const int32_t colour[3], const int32_t tint[3], int32_t result[3])
{
  if (!colour || !tint || !result)
    return;
  // The weights add up to 256, so the last shift yields a weighted mean of the top bytes. Channels
  // of 65535 give 255, and pure red of 65535 gives 255 * 54 >> 8 = 53.
  const uint32_t luma =
      (((uint32_t)colour[0] >> 8) * 54 + ((uint32_t)colour[1] >> 8) * 183 +
       ((uint32_t)colour[2] >> 8) * 19) >> 8;
  for (int i = 0; i < 3; i++)
    result[i] = (int32_t)((luma * (uint32_t)tint[i]) >> 8);
}

// The pointer is untyped but has to lead to a Y3dItem; null is ignored.
void Y3dItem_Init(void *item)
{
  if (item) {
    Y3dItem *i = (Y3dItem *)item;
    i->type = 0;
    i->code = 0;
  }
}
