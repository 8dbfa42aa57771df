// The registry of image-file modules: add, re-activate, deactivate and
// remove module records, lookups by name and extension, module options, and
// the flat extension list of all modules.
#include "yimage/ImageIO.h"
#include "ImageInternal.h"

#include "yimage/ImageComponent.h"

#include "ycore/IOModuleRecord.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/StrCompare.h"

#include <stdio.h>
#include <stdlib.h>

// The list holds active and deactivated records alike; a deactivated one has Size 0 and no
// extensions.
YpImageFormat **YpImage_FileFormats = nullptr;
int64_t YpImage_FileFormats_Count = 0;
// The strings belong to the modules' own Extensions lists and only the array is allocated here, so
// it has to be rebuilt whenever a module is added, refilled, deactivated or removed.
const char **Yp_Extensions = nullptr;
int64_t Yp_Extensions_Count = 0;
YpImage *YpIcon_FileImage = nullptr;

namespace {

bool _FirstAddDone = false;

// Compares pointers only, so a format that isn't in the list is never read.
int64_t _IndexOf(const YpImageFormat *format)
{
  return YLst_PointerGetIndex((void *const *)YpImage_FileFormats, YpImage_FileFormats_Count, format);
}

YIOModule *_Common(YpImageFormat *format)
{
  // The cast relies on a module record starting with the fields of YIOModule.
  return (YIOModule *)(void *)format;
}

const YIOModule *_Common(const YpImageFormat *format)
{
  return (const YIOModule *)(const void *)format;
}

// Counts first, then fills an array of n + 1 entries, the last one null. Modules with two and one
// extensions give n = 3 and four slots. With no extensions, or when memory runs out, the list is
// null and its count 0. An extension that two modules share appears twice.
void _ExtensionsRebuild()
{
  free(Yp_Extensions);
  Yp_Extensions = nullptr;
  Yp_Extensions_Count = 0;
  int64_t n = 0;
  for (int64_t i = 0; i < YpImage_FileFormats_Count; i++)
    for (const char *const *e = YpImage_FileFormats[i]->Extensions; e && *e; e++)
      n++;
  if (n == 0)
    return;
  Yp_Extensions = (const char **)malloc((size_t)(n + 1) * sizeof(char *));
  if (!Yp_Extensions)
    return;
  for (int64_t i = 0; i < YpImage_FileFormats_Count; i++)
    for (const char *const *e = YpImage_FileFormats[i]->Extensions; e && *e; e++)
      Yp_Extensions[Yp_Extensions_Count++] = *e;
  Yp_Extensions[n] = nullptr;
}

void _FirstAdd()
{
  if (_FirstAddDone)
    return;
  // An icon that is already set is kept.
  if (!YpIcon_FileImage)
    YpIcon_FileImage = _YpIcon_FileImageNew();
  YpImageFileInfo_ClassRegister();
  _FirstAddDone = true;
}

// Refills the existing record at its old address, so pointers to the module that callers hold
// remain valid.
YpImageFormat *_Reactivate(YpImageFormat *record, const YpImageFormat *definition)
{
  if (!_Y_IOModuleRecordRefill(_Common(record), _Common(definition), YIOMODULE_IMAGE,
                               "YpImage_IOModuleAdd"))
    return nullptr;
  _ExtensionsRebuild();
  return record;
}

YpImageFormat *_AddNew(const YpImageFormat *definition)
{
  auto *record = (YpImageFormat *)(void *)_Y_IOModuleRecordNew(
      _Common(definition), YpIMAGEFORMAT_RECORD_ROOM, YIOMODULE_IMAGE);
  if (record &&
      YLst_PointerAdd((void ***)&YpImage_FileFormats, &YpImage_FileFormats_Count, record) != 0) {
    // A record that didn't get into the list has no other owner and is released here.
    _Y_IOModuleRecordFree(_Common(record));
    record = nullptr;
  }
  _ExtensionsRebuild();
  return record;
}

} // namespace

// Adds a module or revives a deactivated one of the same name; an active module of that name is
// refused and stays as it is. Null reports a refusal or a failure.
YpImageFormat *YpImage_IOModuleAdd(const YpImageFormat *definition)
{
  if (!definition)
    return nullptr;
  _FirstAdd();
  // Size is the module's own record size: larger is fine, as options may follow the common fields,
  // but a smaller record would be read past its end.
  if (definition->Size < sizeof(YpImageFormat)) {
    printf("%s() %s:%d  I/O module [%s] is smaller than a module record (%u bytes)\n",
           "YpImage_IOModuleAdd", "IO", __LINE__, definition->Name ? definition->Name : "",
           definition->Size);
    fflush(stdout);
    return nullptr;
  }
  YpImageFormat *existing = YpImageFormat_ByName(definition->Name);
  // Size 0 is the mark that YpImage_IOModuleDeactivate leaves.
  if (existing && existing->Size != 0) {
    printf("%s() %s:%d  Attempting to overwrite an active I/O module [%s]\n", "YpImage_IOModuleAdd",
           "IO", __LINE__, definition->Name ? definition->Name : "");
    fflush(stdout);
    return nullptr;
  }
  return existing ? _Reactivate(existing, definition) : _AddNew(definition);
}

void YpImage_IOModuleRemove(YpImageFormat *format, int freeRecord)
{
  if (!format || _IndexOf(format) < 0)
    return;
  // The record leaves the list before it is released, because the rebuild below reads every listed
  // record.
  YLst_PointerRemove((void ***)&YpImage_FileFormats, &YpImage_FileFormats_Count, format);
  if (freeRecord)
    _Y_IOModuleRecordFree(_Common(format));
  else
    _Y_IOModuleRecordForget(_Common(format));
  _ExtensionsRebuild();
  // The shared file icon goes with the last module; the global is cleared first so that it never
  // points to a deleted image.
  if (YpImage_FileFormats_Count == 0 && YpIcon_FileImage) {
    YpImage *icon = YpIcon_FileImage;
    YpIcon_FileImage = nullptr;
    _Y_Delete(&icon->Header);
  }
}

// Keeps the record and its name in the list, so YpImage_IOModuleAdd can find and refill it, while
// YpImageFormat_ByExtension no longer matches it.
void YpImage_IOModuleDeactivate(YpImageFormat *format)
{
  if (!format || _IndexOf(format) < 0)
    return;
  format->Size = 0;
  format->Extensions = nullptr;
  format->Resources = nullptr;
  format->NumOfResources = 0;
  format->Open = nullptr;
  format->Close = nullptr;
  format->Load = nullptr;
  format->Save = nullptr;
  _ExtensionsRebuild();
}

// Finds deactivated modules too; check Size before using the result's functions.
YpImageFormat *YpImageFormat_ByName(const char *name)
{
  if (!name)
    return nullptr;
  for (int64_t i = 0; i < YpImage_FileFormats_Count; i++)
    if (YStr_Equal(YpImage_FileFormats[i]->Name, name))
      return YpImage_FileFormats[i];
  return nullptr;
}

// When several modules list the same extension, the first in the list wins.
YpImageFormat *YpImageFormat_ByExtension(const char *extension)
{
  if (!extension)
    return nullptr;
  for (int64_t i = 0; i < YpImage_FileFormats_Count; i++)
    for (const char *const *e = YpImage_FileFormats[i]->Extensions; e && *e; e++)
      if (YStr_Equal(*e, extension))
        return YpImage_FileFormats[i];
  return nullptr;
}

// Returns 1 when an option of that name exists, even if it isn't boolean and so nothing was
// written; 0 means there is no such option.
int Yp_IOModuleSetResource1b(YpImageFormat *format, const char *name, uint8_t value)
{
  if (!format || !format->Resources || !name)
    return 0;
  for (int64_t i = 0; i < format->NumOfResources; i++) {
    const YResource &r = format->Resources[i];
    if (!YStr_Equal(r.Name, name))
      continue;
    // The option lives inside the record: never write outside it.
    if ((r.Type & YRESTYPE_MASK) == YRESTYPE_BOOLEAN && r.Offset >= 0 &&
        r.Offset < (int64_t)format->Size)
      *((uint8_t *)format + r.Offset) = value;
    return 1;
  }
  return 0;
}
