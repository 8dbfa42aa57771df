/* Image components: typed side records of an image (sub-images and mip
   levels, EXIF fields, file information), their class registry, and the
   geo-mapping record. */
#ifndef YIMAGE_IMAGECOMPONENT_H
#define YIMAGE_IMAGECOMPONENT_H

#include "ycore/Object.h"
#include "ycore/Resource.h"
#include "yimage/Image.h"

Y_BEGIN_DECLS

typedef struct YpImageComponentClass YpImageComponentClass;

/* The head of every component; the class's own fields follow it. */
struct YpImageComponent {
  int64_t Reserved[2];            /* zero at creation */
  uint8_t State;                  /* zero at creation */
  YpImageComponentClass *Class;
  int64_t Word;                   /* not initialised by the library */
  uint16_t Flags;                 /* the class's component flags */
};

typedef void (*YpImageComponentInitFunc)(YpImage *image, YpImageComponent *component);
typedef void (*YpImageComponentCopyFunc)(YpImage *sourceImage, YpImageComponent *source,
                                         YpImage *destinationImage, YpImageComponent *destination);
typedef int (*YpImageComponentFreeFunc)(YpImage *image, YpImageComponent *component);
typedef void (*YpImageComponentSlotFunc)(void);
typedef void *(*YpImageComponentGUIFunc)(YpImageComponentClass *cls, YpImage *image,
                                         YpImageComponent *component, void *parent,
                                         const char *name, int64_t flags);

/* A component class: the YClass fields Name to Objects_CountAllocated, then
   the component slots. Definitions are static records of this type; the
   registry keeps its own copies. */
struct YpImageComponentClass {
  char *Name;
  int64_t StructSize;
  YClass *SuperClass;
  YResource *Resources;
  int64_t NumOfResources;
  YResource *AllResources;
  int64_t NumOfAllResources;
  uint8_t Flags;
  uint16_t ResFlags;
  YObject **Objects;
  int64_t Objects_Count;
  int64_t Objects_CountAllocated;
  uint16_t ComponentFlags;        /* copied into each new component */
  YpImageComponentInitFunc Init;
  YpImageComponentCopyFunc Copy;
  YpImageComponentFreeFunc Free;
  YpImageComponentSlotFunc Slot1; /* kept for the class's owner; never called */
  YpImageComponentSlotFunc Slot2;
  YpImageComponentGUIFunc GUI;
  YObject *Panel;                 /* cached editing panel */
};

extern YpImageComponentClass **YpImageComponent_Classes;
extern int64_t YpImageComponent_Classes_Count;
extern YpImageComponentGUIFunc YpImageComponent_GUIHook; /* null: no panels */

YpImageComponentClass *YpImageComponent_ClassRegister(const YpImageComponentClass *definition);
YpImageComponentClass *YpImageComponent_ClassByName(const char *name);
void YpImageComponent_ClassDeactivate(YpImageComponentClass *cls);
void YpImageComponent_ClassesFree(void);

YpImageComponent *YpImageComponent_Add(YpImage *image, YpImageComponentClass *cls);
YpImageComponent *YpImageComponent_ByClass(YpImage *image, YpImageComponentClass *cls, int create);
YpImageComponent *YpImageComponent_Copy(YpImage *sourceImage, YpImageComponent *source,
                                        YpImage *destinationImage);
int64_t YpImageComponent_CopyAll(YpImage *source, YpImage *destination, int update);
int64_t YpImageComponent_Remove(YpImage *image, YpImageComponent *component);
int64_t YpImageComponent_RemoveAll(YpImage *image);
void *YpImageComponent_GUIFromResources(YpImageComponentClass *cls, YpImage *image,
                                        YpImageComponent *component, void *parent,
                                        const char *name, int64_t flags);

/* "SubImages": sub-images and mip levels (sub-image n is mip level n). */
typedef struct YpSubImagesInfo {
  YpImageComponent Head;
  YpImage **SubImages;            /* one reference each */
  int64_t SubImages_Count;
  int64_t CurrentSubImage;        /* 0: the image itself; n > 0: SubImages[n - 1] */
} YpSubImagesInfo;

extern YpImageComponentClass *YpSubImagesInfo_class;
extern const char *const YpStringMIPLevelNames[16];
YpImage *YpImage_GetSubImage(YpImage *image);

/* "EXIF": each value is followed by its count (0: not present). */
typedef struct YpEXIFInfo {
  YpImageComponent Head;
  char *Artist;
  int64_t Artist_Count;
  char *CameraMake;
  int64_t CameraMake_Count;
  char *CameraModel;
  int64_t CameraModel_Count;
  char *LensMake;
  int64_t LensMake_Count;
  char *LensModel;
  int64_t LensModel_Count;
  char *BodySerialNumber;
  int64_t BodySerialNumber_Count;
  char *GPSPosition;
  int64_t GPSPosition_Count;
  double ExposureTime;
  int64_t ExposureTime_Count;
  float Aperture;
  int64_t Aperture_Count;
  float ISO;
  int64_t ISO_Count;
  float FocalLength;
  int64_t FocalLength_Count;
  float SubjectDistance;
  int64_t SubjectDistance_Count;
} YpEXIFInfo;

extern YpImageComponentClass *YpEXIFInfo_Class;
YpImageComponentClass *YpEXIF_ClassRegister(void);
void YpEXIF_Clear(YpImageComponent *component);

/* "ImageFile": information an image-file module keeps with the image. */
typedef struct YpImageFileInfo {
  YpImageComponent Head;
  int64_t Tag;
  void *Data;                     /* owned */
  int64_t DataSize;
} YpImageFileInfo;

extern YpImageComponentClass *YpImageFileInfo_class;
YpImageComponentClass *YpImageFileInfo_ClassRegister(void);

/* A GeoTIFF component class, stored here by a module that registers one. */
extern YpImageComponentClass *YpGeoTIFFInfo_lass;

/* Georeferencing of an image, filled by image-file modules. */
typedef struct YGeoMapping {
  double Values[16];
  uint16_t *KeyDirectory;         /* owned */
  int32_t KeyDirectory_Count;
  double *DoubleParams;           /* owned */
  int32_t DoubleParams_Count;
  char *AsciiParams;              /* owned */
  int32_t AsciiParams_Count;
} YGeoMapping;

void YGeoMapping_Init(YGeoMapping *mapping);
void YGeoMapping_FreeContents(YGeoMapping *mapping);

Y_END_DECLS

#endif
