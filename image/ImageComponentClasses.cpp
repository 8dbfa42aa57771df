// The built-in image components: sub-images (mip levels), EXIF fields and
// file information, and the geo-mapping record.
#include "yimage/ImageComponent.h"
#include "ImageInternal.h"

#include "ycore/ObjectList.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

// Null until the matching register function has run. Lookups with a null class find nothing, so
// code such as YpImage_GetSubImage still works before that.
YpImageComponentClass *YpSubImagesInfo_class = nullptr;
YpImageComponentClass *YpEXIFInfo_Class = nullptr;
YpImageComponentClass *YpImageFileInfo_class = nullptr;
YpImageComponentClass *YpGeoTIFFInfo_lass = nullptr;

// Indexed by mip level, 0 to 15.
const char *const YpStringMIPLevelNames[16] = {"MIP0", "MIP1", "MIP2",  "MIP3",  "MIP4",  "MIP5",
                                               "MIP6", "MIP7", "MIP8",  "MIP9",  "MIP10", "MIP11",
                                               "MIP12", "MIP13", "MIP14", "MIP15"};

namespace {

// A component class definition with the given slots.
YpImageComponentClass _Definition(const char *name, int64_t size, YpImageComponentInitFunc init,
                                  YpImageComponentFreeFunc free, YResource *resources = nullptr,
                                  int64_t numOfResources = 0)
{
  // Everything not set below stays zero, Copy and GUI included. Registration then fills in the
  // default component flags and GUI, and copying such a component gives an empty one.
  YpImageComponentClass d{};
  d.Name = (char *)name;
  d.StructSize = size;
  d.Resources = resources;
  d.NumOfResources = numOfResources;
  d.Init = init;
  d.Free = free;
  return d;
}

// --- sub-images ---

void _SubImagesInfo_Init(YpImage *, YpImageComponent *component)
{
  YpSubImagesInfo *info = (YpSubImagesInfo *)component;
  info->SubImages = nullptr;
  info->SubImages_Count = 0;
  // 0 stands for the image itself; sub-images count from 1.
  info->CurrentSubImage = 0;
}

int _SubImagesInfo_Free(YpImage *, YpImageComponent *component)
{
  YpSubImagesInfo *info = (YpSubImagesInfo *)component;
  // Passing the addresses lets the helper update the list pointer and count in the component; the
  // component record itself is freed by the caller.
  YLst_ObjectsFree((YObject ***)&info->SubImages, &info->SubImages_Count);
  return 0;
}

// --- EXIF ---

#define _EXIF(field) offsetof(YpEXIFInfo, field)
// Each entry ties a label to a field by its offset, and its type must match that field: the
// exposure time is a 64-bit float, the other numbers 32-bit. A text field added here must also go
// into the list in YpEXIF_Clear, or its memory is never freed.
YResource _EXIF_resources[] = {
  {"Artist", YRESTYPE_STRINGPTR, _EXIF(Artist), 0, 0, 0, 0, nullptr, nullptr},
  {"Camera make", YRESTYPE_STRINGPTR, _EXIF(CameraMake), 0, 0, 0, 0, nullptr, nullptr},
  {"Camera model", YRESTYPE_STRINGPTR, _EXIF(CameraModel), 0, 0, 0, 0, nullptr, nullptr},
  {"Body serial #", YRESTYPE_STRINGPTR, _EXIF(BodySerialNumber), 0, 0, 0, 0, nullptr, nullptr},
  {"Lens make", YRESTYPE_STRINGPTR, _EXIF(LensMake), 0, 0, 0, 0, nullptr, nullptr},
  {"Lens model", YRESTYPE_STRINGPTR, _EXIF(LensModel), 0, 0, 0, 0, nullptr, nullptr},
  {"GPS position", YRESTYPE_STRINGPTR, _EXIF(GPSPosition), 0, 0, 0, 0, nullptr, nullptr},
  {"Exposure time", YRESTYPE_FLOAT64, _EXIF(ExposureTime), 0, 0, 0, 0, nullptr, nullptr},
  {"Aperture", YRESTYPE_FLOAT32, _EXIF(Aperture), 0, 0, 0, 0, nullptr, nullptr},
  {"ISO", YRESTYPE_FLOAT32, _EXIF(ISO), 0, 0, 0, 0, nullptr, nullptr},
  {"Focal length", YRESTYPE_FLOAT32, _EXIF(FocalLength), 0, 0, 0, 0, nullptr, nullptr},
  {"Subject distance", YRESTYPE_FLOAT32, _EXIF(SubjectDistance), 0, 0, 0, 0, nullptr, nullptr},
};
#undef _EXIF

void _EXIF_Init(YpImage *, YpImageComponent *component)
{
  YpEXIFInfo *exif = (YpEXIFInfo *)component;
  // Starts after the common part because YpImageComponent_Add has already stored Class and Flags
  // there. Texts are set to null without being freed, so they must be released before this is used
  // on a filled record.
  memset((char *)exif + sizeof(YpImageComponent), 0, sizeof(YpEXIFInfo) - sizeof(YpImageComponent));
}

int _EXIF_Free(YpImage *, YpImageComponent *component)
{
  YpEXIF_Clear(component);
  return 0;
}

// --- file information ---

void _ImageFileInfoInit(YpImage *, YpImageComponent *component)
{
  YpImageFileInfo *info = (YpImageFileInfo *)component;
  info->Tag = 0;
  info->Data = nullptr;
  info->DataSize = 0;
}

// The component owns Data, which must come from malloc or be null.
int _ImageFileInfoFree(YpImage *, YpImageComponent *component)
{
  YpImageFileInfo *info = (YpImageFileInfo *)component;
  free(info->Data);
  info->Data = nullptr;
  info->DataSize = 0;
  return 0;
}

} // namespace

YpImageComponentClass *_YpSubImagesInfo_ClassRegister()
{
  // Built once, on the first call. Later calls register the same definition again and, while the
  // class is still listed, get the same record back.
  static const YpImageComponentClass definition =
      _Definition("SubImages", sizeof(YpSubImagesInfo), _SubImagesInfo_Init, _SubImagesInfo_Free);
  return YpSubImagesInfo_class = YpImageComponent_ClassRegister(&definition);
}

YpImageComponentClass *YpEXIF_ClassRegister(void)
{
  // The entry count comes from the table's size, so a new entry needs no change here.
  static const YpImageComponentClass definition =
      _Definition("EXIF", sizeof(YpEXIFInfo), _EXIF_Init, _EXIF_Free, _EXIF_resources,
                  (int64_t)(sizeof(_EXIF_resources) / sizeof(_EXIF_resources[0])));
  return YpEXIFInfo_Class = YpImageComponent_ClassRegister(&definition);
}

YpImageComponentClass *YpImageFileInfo_ClassRegister(void)
{
  static const YpImageComponentClass definition =
      _Definition("ImageFile", sizeof(YpImageFileInfo), _ImageFileInfoInit, _ImageFileInfoFree);
  return YpImageFileInfo_class = YpImageComponent_ClassRegister(&definition);
}

// Picks the image that CurrentSubImage selects. With three sub-images, 3 gives SubImages[2], while
// 0, a negative number or 4 gives the image itself. The result still belongs to the image or its
// component, so the caller gets nothing extra to release.
YpImage *YpImage_GetSubImage(YpImage *image)
{
  if (!image)
    return nullptr;
  // Create is 0: asking must not add a component to the image.
  YpSubImagesInfo *info =
      (YpSubImagesInfo *)YpImageComponent_ByClass(image, YpSubImagesInfo_class, 0);
  if (!info || info->CurrentSubImage <= 0 || info->CurrentSubImage > info->SubImages_Count)
    return image;
  return info->SubImages[info->CurrentSubImage - 1];
}

// Empties the fields but leaves the component attached to its image, with its class and flags
// intact.
void YpEXIF_Clear(YpImageComponent *component)
{
  if (!component)
    return;
  YpEXIFInfo *exif = (YpEXIFInfo *)component;
  char **texts[] = {&exif->Artist,    &exif->CameraMake,       &exif->CameraModel, &exif->LensMake,
                    &exif->LensModel, &exif->BodySerialNumber, &exif->GPSPosition};
  for (char **text : texts) {
    free(*text);
    *text = nullptr;
  }
  // Zeroes the numbers, which the loop didn't touch. It must come after the loop, or the text
  // pointers would be lost before they are freed; the image argument isn't used.
  _EXIF_Init(nullptr, component);
}

// For new storage: pointers are zeroed, not freed. A mapping has to go through this before
// YGeoMapping_FreeContents may be called on it.
void YGeoMapping_Init(YGeoMapping *mapping)
{
  if (mapping)
    memset((void *)mapping, 0, sizeof(*mapping));
}

// Frees the three arrays but not the mapping record, which stays with the caller. Pointers and
// counts are reset together, so a repeated call does nothing more and no count outlives its array.
void YGeoMapping_FreeContents(YGeoMapping *mapping)
{
  if (!mapping)
    return;
  free(mapping->KeyDirectory);
  free(mapping->DoubleParams);
  free(mapping->AsciiParams);
  mapping->KeyDirectory = nullptr;
  mapping->DoubleParams = nullptr;
  mapping->AsciiParams = nullptr;
  mapping->KeyDirectory_Count = mapping->DoubleParams_Count = mapping->AsciiParams_Count = 0;
}
