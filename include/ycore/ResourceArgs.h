/* Command-line options described by a resource list: UIData is the option's
   name (written after a '-'), Semantic its help text; the list ends with a
   record of Type 0. */
#ifndef YCORE_RESOURCEARGS_H
#define YCORE_RESOURCEARGS_H

#include "ycore/Defs.h"
#include "ycore/Resource.h"

Y_BEGIN_DECLS

/* The type of an option that collects the following arguments into a list of
   strings (pointer array at Offset, its 64-bit count at Count). */
#define YRESTYPE_STRING_LIST (YRESTYPE_STRINGPTR | YRESTYPE_PTR1 | YRESTYPE_DYNAMIC)

/* Fills the fields of base from the options in argv; returns the index of the
   first argument after the last one a recognised option consumed, or 1. */
int YRes_GetArguments(char **argv, int argc, const YResource *options, void *base);
/* Prints one help line per option that has a name and a help text. */
void YRes_ArgsPrintUsage(const YResource *options, int width);

Y_END_DECLS

#endif
