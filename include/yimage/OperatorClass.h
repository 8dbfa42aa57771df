/* The registry of image operator classes, registered by name from plug-ins:
   records keep their address across re-registration and deactivation. */
#ifndef YIMAGE_OPERATORCLASS_H
#define YIMAGE_OPERATORCLASS_H

#include "ycore/Object.h"

Y_BEGIN_DECLS

typedef void (*YpOperatorSlotFunc)(void);

/* The core class record, then the two slots of the operator family, which
   the registry copies and clears but never calls. */
typedef struct YpOperatorClass {
  YClass Class;
  YpOperatorSlotFunc Slot1;
  YpOperatorSlotFunc Slot2;
} YpOperatorClass;

extern YpOperatorClass **Yp_OperatorClasses;
extern int64_t Yp_OperatorClasses_Count;

/* The registry's record for the template's name, (re)initialised from it;
   null when a new record cannot be made. */
YpOperatorClass *Yp_OperatorClassRegister(const YpOperatorClass *definition);
YpOperatorClass *Yp_OperatorClassByName(const char *name);
/* Clears the active flag, collected resources and slots of a registered
   record, which stays findable. */
void Yp_OperatorClassDeactivate(YpOperatorClass *cls);
void Yp_OperatorClassesFree(void);
/* Frees the image operations' registry at exit. */
void Yp_OpsFree(void);

Y_END_DECLS

#endif
