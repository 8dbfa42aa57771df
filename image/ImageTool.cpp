// Image tools: the tool class that keeps a result image, the registry of
// image-tool classes that plug-ins register, deactivate and re-register,
// and the library-wide list of tool objects.
#include "yimage/ImageTool.h"

#include "ycore/ClassRegistry.h"
#include "ycore/List.h"
#include "ycore/ObjectList.h"
#include "ycore/StrCompare.h"

#include <stdlib.h>
#include <string.h>

// The array holds pointers to separately allocated records, so a record keeps its address when the
// array grows.
YpToolClass **Yp_ToolClasses = nullptr;
int64_t Yp_ToolClasses_Count = 0;
YObject **Yp_Tools = nullptr;
int64_t Yp_Tools_Count = 0;
int64_t Yp_Tools_CountAllocated = 0;
// Optional hook, called at the end of each successful registration, a repeated one included, when
// the record is already filled in.
void (*YpTool_ClassRegisterFunc)(YpToolClass *cls) = nullptr;

namespace {

void _ImageToolInit(YObject *object)
{
  YpTool *tool = (YpTool *)object;
  tool->Image = nullptr;
  tool->Tool.CacheResult = 0; // the cache is released after every execution
  tool->Channels = 31;
  // The parameter block starts zeroed and belongs to the tool; _ImageToolFree releases it.
  tool->Params = calloc(1, YpTOOL_PARAMS_SIZE);
}

int _ImageToolFree(YObject *object)
{
  YpTool *tool = (YpTool *)object;
  YpImage *image = tool->Image;
  // The tool lets go of its image before deleting it, so it never points to an image that is being
  // destroyed.
  tool->Image = nullptr;
  if (image)
    _Y_Delete(&image->Header);
  free(tool->Params);
  tool->Params = nullptr;
  return 0;
}

// Finds deactivated classes as well, since deactivation leaves their records in the list; that is
// how a class registered again meets its earlier record.
YpToolClass *_ByName(const char *name)
{
  for (int64_t i = 0; i < Yp_ToolClasses_Count; i++)
    if (YStr_Equal(Yp_ToolClasses[i]->Tool.Class.Name, name))
      return Yp_ToolClasses[i];
  return nullptr;
}

} // namespace

YpToolClass YpTool_class = {
    {{(char *)"YpTool", sizeof(YpTool), &YTool_class.Class, nullptr, 0, nullptr, 0, 0, 0, nullptr,
      0, 0, _ImageToolInit, nullptr, _ImageToolFree},
     nullptr, nullptr, nullptr, nullptr, nullptr},
    nullptr, nullptr, 0, 0, 0, 0};

YpToolClass *YpTool_ClassRegister(const YpToolClass *definition)
{
  if (!definition)
    return nullptr;
  // The lookup result is null for a new name. The shared class part is entered by this call, while
  // the tool fields that follow it are copied below; a field added to YpToolClass needs its own
  // line there.
  YpToolClass *record = (YpToolClass *)_YCoreClass_Enter(
      &definition->Tool.Class, (YClass *)_ByName(definition->Tool.Class.Name), sizeof(YpToolClass),
      (void ***)&Yp_ToolClasses, &Yp_ToolClasses_Count, nullptr, 0);
  if (!record)
    return nullptr;
  record->Tool.Operation = definition->Tool.Operation;
  record->Tool.Execute = definition->Tool.Execute;
  record->Tool.FreeCache = definition->Tool.FreeCache;
  record->Tool.Connections = definition->Tool.Connections;
  record->Tool.InputChanged = definition->Tool.InputChanged;
  record->Slot1 = definition->Slot1;
  record->Slot2 = definition->Slot2;
  record->Value16 = definition->Value16;
  record->Value32 = definition->Value32;
  record->Value8 = definition->Value8;
  if (YpTool_ClassRegisterFunc)
    YpTool_ClassRegisterFunc(record);
  return record;
}

void YpTool_ClassDeactivate(YpToolClass *record)
{
  // A pointer that is not in the registry is ignored, so only registered records are ever changed
  // here.
  if (!record || YLst_PointerGetIndex((void *const *)Yp_ToolClasses, Yp_ToolClasses_Count,
                                      record) < 0)
    return;
  YClass &cls = record->Tool.Class;
  cls.Flags &= (uint8_t)~YCLASS_ACTIVE;
  _YCoreClass_ReleaseCollected(&cls);
  // The record is emptied but neither removed nor freed, so pointers to it held elsewhere stay
  // valid until YpTool_ClassesFree. Clearing the callbacks leaves none that lead into a plug-in's
  // code through these fields. Slot1 keeps its value.
  cls.Init = nullptr;
  cls.Copy = nullptr;
  cls.Free = nullptr;
  record->Tool.Operation = nullptr;
  record->Tool.Execute = nullptr;
  record->Tool.FreeCache = nullptr;
  record->Tool.Connections = nullptr;
  record->Tool.InputChanged = nullptr;
  record->Slot2 = nullptr;
  record->Value16 = 0;
  record->Value32 = 0;
  record->Value8 = 0;
}

void YpTool_ClassesFree(void)
{
  for (int64_t i = 0; i < Yp_ToolClasses_Count; i++) {
    YClass &cls = Yp_ToolClasses[i]->Tool.Class;
    // The class is released while its record is still whole; its object list, its name and then
    // the record itself follow.
    _YCoreClass_Release(&cls);
    free(cls.Objects);
    free(cls.Name);
    free(Yp_ToolClasses[i]);
  }
  free(Yp_ToolClasses);
  // With the pointer and count reset, a second call does nothing and a later registration starts
  // from an empty list. Records returned by YpTool_ClassRegister are invalid from here on.
  Yp_ToolClasses = nullptr;
  Yp_ToolClasses_Count = 0;
}

void YpTools_Free(void)
{
  // A list that was never created is still null, and there is nothing to free.
  if (Yp_Tools)
    YLst_ObjectsFreeA(&Yp_Tools, &Yp_Tools_Count, &Yp_Tools_CountAllocated);
}
