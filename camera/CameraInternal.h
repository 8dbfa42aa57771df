// What the camera framework's files share: the registry walks of the two
// class families, the active-camera list and the raw-frame processing stages.
#ifndef CAMERA_CAMERAINTERNAL_H
#define CAMERA_CAMERAINTERNAL_H

#include "ycamera/Camera.h"
#include "ycore/ClassRegistry.h"
#include "ycore/StrCompare.h"

#include <stdint.h>
#include <stdlib.h>

// The first registered record of a name, or null.
template <typename Record> Record *_Registry_Find(Record **list, int64_t count, const char *name)
{
  for (int64_t i = 0; i < count; i++)
    if (YStr_Equal(list[i]->Core.Name, name))
      return list[i];
  return nullptr;
}

// Deactivates every entry that is the record: the class and its collected
// resources are released and its function slots cleared (clearSlots), so the
// same plug-in can register the name again.
template <typename Record, typename ClearSlots>
void _Registry_Deactivate(Record **list, int64_t count, Record *record, ClearSlots clearSlots)
{
  for (int64_t i = 0; i < count; i++) {
    if (list[i] != record)
      continue;
    _YCoreClass_Deactivate(&record->Core);
    clearSlots(record);
  }
}

// Frees a registry at exit: each record's class data, name and record, then
// the array. perRecord runs first for every record.
template <typename Record, typename PerRecord>
void _Registry_Free(Record ***list, int64_t *count, PerRecord perRecord)
{
  for (int64_t i = 0; i < *count; i++) {
    Record *record = (*list)[i];
    perRecord(record);
    _YCoreClass_Release(&record->Core);
    free(record->Core.Name);
    free(record);
  }
  free(*list);
  *list = nullptr;
  *count = 0;
}

// The cameras alive now (no references), guarded by its own lock.
int64_t _ActiveCameras_CountStreaming(void);

// Sensor depth of a pixel-format id: RAW10 10, RAW12 12, RAW16 16, else 8.
int _Camera_BitsOfFormat(int32_t pixelFormat);

// The pixel-format ids that count as one format ("RAW10" twice).
inline int32_t _Camera_SameFormat(int32_t id) { return id == 27 ? 26 : id; }

// ---- Raw-frame processing stages ----

// Where the samples of a pass come from and what becomes of its estimates.
struct _BandJob {
  const void *Frame;           // raw samples, 8- or 16-bit by the target
  const uint16_t *Dark;        // dark samples of the same size, or null
  int64_t Width, Height;
  int64_t Row0, Row1;          // rows written: [Row0, Row1)
  int32_t Method;
  int Bits;
  int32_t Phase;               // filter-array type that sets VNG's row phase
  bool Worker;                 // a band of the workers (edge rows replicated)
};

// Output forms of a pass.
struct _BandOutput {
  uint8_t *Pixels;             // target pixels, row-major, packed
  int64_t BytesPerRow;
  int Kind;                    // _OUT_RGB16, _OUT_RGBX8
  const uint16_t *Tables16[3]; // channel tables, or null: estimates as they are
  int Shift;                   // left shift after the 16-bit tables
  const uint8_t *Tables8[3];   // 8-bit tables, or null
  float Saturation;            // the 8-bit saturation step unless 1.0
};
enum { _OUT_RGB16 = 1, _OUT_RGBX8 = 2 };

// Interpolates the job's rows into the output; the methods of the frame
// processor. Scratch is the caller's buffer, grown as needed.
void _Camera_Demosaic(const _BandJob &job, const _BandOutput &out, void **scratch,
                      size_t *scratchSize);

// A processing worker's own memory: copies of the tone tables and the
// sample plane of its band, on the heap.
struct _BandScratch {
  uint16_t *Tables16;          // 3 x 65536 entries
  uint8_t *Tables8;            // 3 x 256 entries
  void *Plane;
  size_t PlaneSize;
};
void _BandScratch_Free(_BandScratch *scratch);

// The band stages of a worker: rows [row0, row1) of the frame into the
// camera's back image.
void _Camera_ProcessBand(YpCamera *camera, _BandScratch *scratch, const void *frame,
                         int64_t width, int64_t height, int64_t row0, int64_t row1);

// The calling-thread form: rows 2 .. height - 3 into the image's RGB16,
// RGBX8 or GRAY16 buffer, without dark frame, tables, shift or saturation.
void _Camera_ProcessInCaller(YpCamera *camera, const void *frame, int64_t width, int64_t height,
                             int32_t pixelFormat, int32_t method, YpImage *image);

#endif
