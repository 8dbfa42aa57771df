// Script functions: called with an argument block that named variable
// arguments fill through the function's argument list.
#include "ycore/ScriptFunction.h"

#include "ycore/ResourceList.h"
#include "ycore/Result.h"

#include <stdarg.h>
#include <stdlib.h>

// Frees the three strings along with the function, so each must be null or a heap block of its
// own.
void YScriptFunction_Free(YScriptFunction *function)
{
  if (!function)
    return;
  free(function->Name);
  free(function->Label);
  free(function->Description);
  free(function);
}

int YScriptFunction_Call(YScriptFunction *function, ...)
{
  if (!function || !function->Function)
    return YRES_NOT_IMPLEMENTED;
  // A function without arguments receives null instead of a block.
  if (function->ArgumentsSize <= 0)
    return function->Function(nullptr);
  // The block starts zeroed, so bytes no argument fills read as zero. It is freed after the call,
  // so the function must not keep pointers into it.
  void *block = calloc(1, (size_t)function->ArgumentsSize);
  if (!block)
    return YRES_NO_MEMORY;
  const YResourceList arguments = {function->Arguments, function->NumOfArguments};
  va_list args;
  va_start(args, function);
  YRes_GetResourcesVA(args, &arguments, block);
  va_end(args);
  const int result = function->Function(block);
  free(block);
  return result;
}
