/* File modules: the leading part that every file-module record begins with
   (image-file modules and 3D-file modules alike), and the process-wide list
   of all registered file modules, in which a file's module is found by its
   extension. */
#ifndef YCORE_IOMODULE_H
#define YCORE_IOMODULE_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* Which registry a record belongs to; set by that registry in its own copy. */
enum {
  YIOMODULE_IMAGE = 1, /* an image-file module (YpImageFormat) */
  YIOMODULE_3D = 2     /* a 3D-file module */
};

/* The common leading part of every file-module record. Both kinds of record
   begin with these fields at these offsets; the words that image-file
   modules use for their option resources are reserved in 3D-file modules.
   Never reorder. */
typedef struct YIOModule {
  char *Name;           /* format name; the registry's own copy */
  uint32_t Size;        /* size of the whole record; 0: deactivated */
  uint32_t Kind;        /* YIOMODULE_*, set by the registry */
  void *Reserved1;      /* image-file modules: option resources */
  int64_t Reserved2;    /* image-file modules: their count */
  void *Reserved3;
  const char *const *Extensions; /* null-terminated, each with its dot (".ktx"); may be null */
  void *Icon;           /* the format's icon */
} YIOModule;

/* Every registered file module, both kinds, in registration order
   (step-grown pointer list, step 16). */
extern YIOModule **Y_IOModules;
extern int64_t Y_IOModules_Count;
extern int64_t Y_IOModules_CountAllocated;

/* Appends a registered record to Y_IOModules (0, or -60 when memory runs
   out) and takes it out again (nothing when it is not listed). */
int Y_IOModulesAdd(YIOModule *module);
void Y_IOModulesRemove(YIOModule *module);

/* The first module of Y_IOModules whose extension list holds exactly the
   given extension (dot included, case-sensitive); null for null or none. */
YIOModule *Y_IOModuleByExtension(const char *extension);

Y_END_DECLS

#ifdef __cplusplus
static_assert(sizeof(YIOModule) == 56, "the common part of file-module records is 56 bytes");
#endif

#endif
