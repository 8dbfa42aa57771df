/* File-module records: the record keeping that the image-file and 3D-file
   registries share. Internal to those registries. A registered record never
   moves: files, directory entries and dialogs keep pointers to it, so a
   reloaded module refills its old record in place, provided it still fits
   the bytes allocated for it. */
#ifndef YCORE_IOMODULERECORD_H
#define YCORE_IOMODULERECORD_H

#include "ycore/IOModule.h"

Y_BEGIN_DECLS

/* A new record for a definition (whose Size is the size of the whole
   definition): room for the definition but at least minimumRoom bytes, the
   definition copied in with the record's own copy of the name, the rest
   cleared, Kind set to kind, and joined to Y_IOModules. Null when memory runs
   out, with nothing left behind. */
YIOModule *_Y_IOModuleRecordNew(const YIOModule *definition, size_t minimumRoom, uint32_t kind);

/* Refills a record in place from a reloaded module's definition, keeping the
   record's name, clearing the rest of its room and setting Kind to kind. A
   definition that has outgrown the room is refused with a message naming the
   caller, the function that adds modules; null then. */
YIOModule *_Y_IOModuleRecordRefill(YIOModule *record, const YIOModule *definition, uint32_t kind,
                                   const char *caller);

/* Takes a record out of Y_IOModules and forgets its room; the record itself
   stays with its owner. */
void _Y_IOModuleRecordForget(YIOModule *record);

/* Forgets a record and frees it with its name. */
void _Y_IOModuleRecordFree(YIOModule *record);

Y_END_DECLS

#endif
