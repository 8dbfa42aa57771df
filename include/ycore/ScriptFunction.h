/* Script functions: a callable operation found by name, with its arguments
   described by a resource list and passed as named variable arguments. */
#ifndef YCORE_SCRIPTFUNCTION_H
#define YCORE_SCRIPTFUNCTION_H

#include "ycore/Defs.h"
#include "ycore/Resource.h"

Y_BEGIN_DECLS

typedef struct YScriptFunction {
  char *Name;            /* owned; the name it is found by */
  char *Label;           /* owned; shown to the user */
  char *Description;     /* owned */
  int (*Function)(void *arguments);
  YResource *Arguments;  /* the arguments, in order */
  int64_t NumOfArguments;
  int64_t ArgumentsSize; /* bytes of the argument block */
} YScriptFunction;

void YScriptFunction_Free(YScriptFunction *function);
/* Calls the function with a block filled from (name, value) pairs ended by a
   null name. */
int YScriptFunction_Call(YScriptFunction *function, ...);

Y_END_DECLS

#endif
