// The process-wide list of file modules that the image-file and 3D-file
// registries enter their records in.
#include "ycore/IOModule.h"
#include "ycore/List.h"
#include "ycore/StrCompare.h"

// Keeps module pointers in one growable array shared by the process. Adding and removing hand the
// same array, count and capacity to the list helpers, so these three must change together; lookup
// by extension walks the array in order and returns the first match.
YIOModule **Y_IOModules = nullptr;
int64_t Y_IOModules_Count = 0;
int64_t Y_IOModules_CountAllocated = 0;

int Y_IOModulesAdd(YIOModule *module)
{
  return YLst_PointerAddA((void ***)&Y_IOModules, &Y_IOModules_Count, &Y_IOModules_CountAllocated,
                          16, module);
}

void Y_IOModulesRemove(YIOModule *module)
{
  YLst_PointerRemoveA((void ***)&Y_IOModules, &Y_IOModules_Count, &Y_IOModules_CountAllocated,
                      module);
}

YIOModule *Y_IOModuleByExtension(const char *extension)
{
  if (!extension)
    return nullptr;
  for (int64_t i = 0; i < Y_IOModules_Count; i++) {
    YIOModule *module = Y_IOModules[i];
    for (const char *const *e = module->Extensions; e && *e; e++)
      if (YStr_Equal(*e, extension))
        return module;
  }
  return nullptr;
}
