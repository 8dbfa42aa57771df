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
   first argument after the last one a recognised option consumed, or 1.
   A numeric option's values must each be a number of its type: a value that
   is not, lies outside the type's range or is missing refuses the command
   line with -21, after the reason on standard error (YRes_ArgumentValue). */
int YRes_GetArguments(char **argv, int argc, const YResource *options, void *base);
/* Reads the value text of a numeric option of the type (INT8, INT32, INT64
   or FLOAT32) into value: the text must be nothing but the number (an
   optional sign and the digits for integers; decimal or exponent form, "inf"
   or "nan" for floats). 0, or -21 after "<program>: -<option> <text>: not
   an integer" (or "not a number", "out of range"; "<program>: -<option>: a
   value is missing" for a null text) on standard error. INT8 keeps the low
   byte of a 32-bit value. */
int YRes_ArgumentValue(const char *program, const char *option, uint32_t type, const char *text,
                       void *value);
/* Prints one help line per option that has a name and a help text. */
void YRes_ArgsPrintUsage(const YResource *options, int width);

Y_END_DECLS

#endif
