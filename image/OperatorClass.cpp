// The registry of image operator classes: plug-ins hand in templates, the
// registry keeps its own records, re-registers them in place and frees them
// at exit.
#include "yimage/OperatorClass.h"
#include "ycore/ClassRegistry.h"
#include "ycore/List.h"
#include "ycore/StrCompare.h"

#include <stdlib.h>

// Keeps image operator classes in one global array of heap records that lasts until the free
// functions run. Registering looks the name up first and hands any record found to the core
// helper, which works on the shared array and count through their addresses. Deactivating clears a
// record's slots but does not take it out of the array, so pointers to it stay usable until the
// records are freed.
YpOperatorClass **Yp_OperatorClasses = nullptr;
int64_t Yp_OperatorClasses_Count = 0;

YpOperatorClass *Yp_OperatorClassRegister(const YpOperatorClass *definition)
{
  if (!definition)
    return nullptr;
  YpOperatorClass *record = (YpOperatorClass *)_YCoreClass_Enter(
      &definition->Class, (YClass *)Yp_OperatorClassByName(definition->Class.Name),
      sizeof(YpOperatorClass), (void ***)&Yp_OperatorClasses, &Yp_OperatorClasses_Count,
      nullptr, 0);
  if (!record)
    return nullptr;
  record->Slot1 = definition->Slot1;
  record->Slot2 = definition->Slot2;
  return record;
}

YpOperatorClass *Yp_OperatorClassByName(const char *name)
{
  for (int64_t i = 0; i < Yp_OperatorClasses_Count; i++)
    if (YStr_Equal(Yp_OperatorClasses[i]->Class.Name, name))
      return Yp_OperatorClasses[i];
  return nullptr;
}

void Yp_OperatorClassDeactivate(YpOperatorClass *cls)
{
  // Membership is tested by address, so passing a plug-in's own template instead of the registered
  // record does nothing.
  if (!cls || YLst_PointerGetIndex((void *const *)Yp_OperatorClasses, Yp_OperatorClasses_Count,
                                   cls) < 0)
    return;
  _YCoreClass_Deactivate(&cls->Class);
  cls->Slot1 = nullptr;
  cls->Slot2 = nullptr;
}

void Yp_OperatorClassesFree(void)
{
  if (!Yp_OperatorClasses)
    return;
  for (int64_t i = 0; i < Yp_OperatorClasses_Count; i++) {
    YpOperatorClass *record = Yp_OperatorClasses[i];
    _YCoreClass_Release(&record->Class);
    free(record->Class.Name);
    free(record);
  }
  free(Yp_OperatorClasses);
  Yp_OperatorClasses = nullptr;
  Yp_OperatorClasses_Count = 0;
}

void Yp_OpsFree(void)
{
  Yp_OperatorClassesFree();
}
