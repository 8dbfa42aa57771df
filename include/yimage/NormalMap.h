/* Bump maps (heights in one channel) to tangent-space normal maps, the row
   worker of the threaded conversion, and the "BumpMap" height-map image
   component. */
#ifndef YIMAGE_NORMALMAP_H
#define YIMAGE_NORMALMAP_H

#include "ycore/ThreadSet.h"
#include "yimage/Image.h"
#include "yimage/ImageComponent.h"

Y_BEGIN_DECLS

typedef void (*YpNormalMapProgressFunc)(void *userData, float fraction);

/* Writes the normal map of the image's heights (one channel of its richest
   buffer, or with YpCHANNEL_INTENSITY a grey buffer, made and kept in the
   image when it has none) into destination: width x height packed pixels of
   RG or RGB with UINT8 (RGB: 4 bytes, the fourth 255), INT16, UINT16 or
   FLOAT32 components. strength 0 scales the slopes by the aspect ratio.
   Images of at least 1024 x 1024 are converted on worker threads.
   0; -71 for a pixel size of 0; -127 when no grey buffer can be made; -132
   for a mask that is not one of the source's channels; -13 for a height
   type the destination type does not take. */
int YpImage_BumpmapToNormalmap(YpImage *image, int32_t channelMask, int64_t unused,
                               int32_t pixelType, int32_t channels, int32_t componentType,
                               float strength, void *destination,
                               YpNormalMapProgressFunc progress, void *userData);

/* The threaded conversion's job: the thread set, then what the workers read. */
typedef struct YpNormalMapJob {
  YThreadSet1D Set;
  YpImage *Image;                 /* its width is the row length */
  YpPixelBuffer *Source;          /* the heights */
  int32_t ChannelSelector;        /* the mask as passed; not read by the worker */
  int64_t ChannelOffset;          /* of the height within a source pixel */
  float ScaleX, ScaleY;           /* slope factors */
  float Z;                        /* unnormalised z of every normal: 1 */
  void *Destination;              /* width x height packed pixels */
  int32_t DestPixelType;          /* YpPIXEL_RG or YpPIXEL_RGB */
  int32_t DestChannels;           /* not read by the worker */
  int16_t DestComponentType;
} YpNormalMapJob;

/* Worker of YThreadSet_Run1D over height - 2 items (item i is row i + 1):
   claims 64 rows at a time and writes columns 0 to width - 1 of each. */
void *_NormalMap_Thread(void *record);

/* One owned holder of an object reference. */
typedef struct YpHeightMapCell {
  YObject *Object;
} YpHeightMapCell;

typedef struct YpHeightMapEntry {
  YObject *Object;
  int64_t Value;                  /* not touched by the component */
  YpHeightMapCell **Cells;        /* owned, as are the cells */
  int64_t Cells_Count;
} YpHeightMapEntry;

/* The "BumpMap" image component. */
typedef struct YpHeightMaps {
  YpImageComponent Head;
  YpHeightMapEntry **Entries;     /* owned, as are the entries */
  int64_t Entries_Count;
  int64_t Entries_CountAllocated;
  YObject *Object;
} YpHeightMaps;

/* Registered by the first conversion; cleared when the classes are freed. */
extern YpImageComponentClass *_ImageComponentHeightMaps_class;
void _ImageComponentHeightMaps_Init(YpImage *image, YpImageComponent *component);
int _ImageComponentHeightMaps_Free(YpImage *image, YpImageComponent *component);

Y_END_DECLS

#endif
