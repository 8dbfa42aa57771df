/* 3D colour lookup tables: the table record, cube-file reading and writing,
   and trilinear sampling. */
#ifndef YIMAGE_LUT_H
#define YIMAGE_LUT_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* Table flags. */
enum {
  YpLUT_STATIC = 0x01,        /* the record lives in static storage */
  YpLUT_NAME_BORROWED = 0x02  /* Name is not released with the table */
};

typedef struct YpLUT {
  char *Name;
  int32_t RefCnt;            /* 0: mirrors the object header; not reference counted */
  int32_t SelfRefCnt;        /* 0 */
  uint8_t Flags;             /* YpLUT_* */
  int32_t EntryStride;       /* floats from one entry to the next in Data (3 for RGB) */
  int64_t SizeR;
  int64_t SizeG;
  int64_t SizeB;
  float DomainMin[3];        /* input mapped to the first grid sample (0, 0, 0) */
  float DomainMax[3];        /* input mapped to the last grid sample (1, 1, 1) */
  int32_t NumOfChannels;     /* of a 16-bit response table; 0 for colour tables */
  uint16_t ComponentType;    /* value-type code of a response table; 0 for colour tables */
  void *Data;                /* owned: RGB float entries, red index fastest, or
                                16-bit response values; null when empty */
} YpLUT;

void YpLUT_Init(YpLUT *table, uint8_t isStatic);
void YpLUT_FreeContents(YpLUT *table);
int YpLUT_CubeLoad(YpLUT *table, const char *path);
int YpLUT_CubeSave(const YpLUT *table, const char *path);

/* Samples a cubic colour table at an RGB input with trilinear blending of
   the eight surrounding entries; a table without entries gives the input. */
void _YpLUT_Interpolate3D(const YpLUT *table, const float input[3], float output[3]);

Y_END_DECLS

#endif
