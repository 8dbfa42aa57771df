// The spline payload: the curve's type, steps and flags, then its control
// vertices under a field mask (the writer stores every field, 60 bytes a
// CV; a reader fills fields left out from the CV's defaults, handles from
// its position).
#include "NativeIO.h"

#include "y3d/Spline.h"
#include "ycore/Log.h"
#include "ycore/Result.h"

#include <stdlib.h>

#include <algorithm>

namespace {

// Bits of the second mask byte: which optional CV fields are stored.
enum : uint8_t {
  // Bit 0x40 has no name here. The writer's mask of 0xFF sets it, and the reader doesn't test it.
  CV_POSITION = 0x01,
  CV_PREV_HANDLE = 0x02,
  CV_NEXT_HANDLE = 0x04,
  CV_NORMAL = 0x08,
  CV_FLAGS = 0x10,
  CV_HANDLE_TYPE = 0x20,
  CV_SEGMENT_FLAGS = 0x80
};
// Bit of the first mask byte: every CV stores its segment steps.
enum : uint8_t { CV_STEPS = 0x01 };

void _VectorWrite(NWriter *out, const float v[3], NWhere where)
{
  out->F32(v[0], where), out->F32(v[1], where), out->F32(v[2], where);
}

void _VectorRead(NCursor &c, float v[3])
{
  for (int k = 0; k < 3; k++)
    v[k] = c.F32();
}

const char *_Name(const Y3dSpline *spline)
{
  const char *name = spline->Geometry.Object.Header.Name;
  return name ? name : "";
}

// Zero is valid, so _InvalidSteps can return 0 to mean that it found nothing.
bool _StepsValid(int64_t steps) { return steps >= 0 && steps <= NATIVEIO_MAX_STEPS; }

// The spline's first step count that is negative or above the per-segment
// limit, 0 when all are valid.
int64_t _InvalidSteps(const Y3dSpline *spline)
{
  for (int64_t steps : {(int64_t)spline->LinearSteps, (int64_t)spline->LengthSteps})
    if (!_StepsValid(steps))
      return steps;
  for (int64_t i = 0; i < spline->NumOfCVs; i++)
    if (!_StepsValid(spline->CVs[i].Steps))
      return spline->CVs[i].Steps;
  return 0;
}

} // namespace

// The field order must match the reads in _GetSplineCVs. A CV takes 2 bytes for the segment type,
// 4 vectors of 12, three 16-bit values and 4 bytes of steps: 2 + 48 + 6 + 4 = 60. The curve's work
// is also added to the writer's total.
void _SplineSaveCVs(NWriter *out, Y3dSpline *spline)
{
  const NWhere where{"_SplineSaveCVs", __LINE__};
  const int64_t n = spline->CVs ? spline->NumOfCVs : 0;
  out->Work = _WorkAdd(out->Work, _SplineWork(spline));
  out->U32((uint32_t)n, where);
  out->U8(CV_STEPS, where);
  out->U8(0xFF, where);
  for (int64_t i = 0; i < n; i++) {
    const Y3dSplineCV &cv = spline->CVs[i];
    out->U16((uint16_t)cv.SegmentType, where);
    _VectorWrite(out, cv.Position, where);
    _VectorWrite(out, cv.PrevHandle, where);
    _VectorWrite(out, cv.NextHandle, where);
    _VectorWrite(out, cv.Normal, where);
    out->U16(cv.Flags, where);
    out->U16((uint16_t)cv.HandleType, where);
    out->U16(cv.SegmentFlags, where);
    out->U32((uint32_t)cv.Steps, where);
  }
}

void _SplineSave(YResContext *, Y3dSaver *, NWriter *out, Y3dSpline *spline)
{
  const NWhere where{"_SplineSave", __LINE__};
  out->U16((uint16_t)spline->Type, where);
  out->U32((uint32_t)spline->LinearSteps, where);
  out->U32((uint32_t)spline->LengthSteps, where);
  // Closed is bit 0 and UniformLinearSteps bit 1, so a closed curve with uniform steps stores 3.
  out->U8((uint8_t)((spline->Closed ? 1 : 0) | (spline->UniformLinearSteps ? 2 : 0)), where);
  _SplineSaveCVs(out, spline);
}

namespace {

// Four CVs make 4 segments when closed and 3 when open. Fewer than two CVs, or a null array, make
// none even if the curve is closed.
int64_t _Segments(const Y3dSpline *spline)
{
  const int64_t n = spline->CVs ? spline->NumOfCVs : 0;
  return n < 2 ? 0 : spline->Closed ? n : n - 1;
}

// A step count of 0 counts as 1, so a segment that exists is never free of work.
int64_t _Clamped(int64_t steps) { return std::clamp<int64_t>(steps, 1, NATIVEIO_MAX_STEPS); }

} // namespace

// An upper estimate: with per-segment steps, the largest count is applied to all segments. An open
// curve of 4 CVs with steps 2, 8, 0 and 3 gives 3 * 8 = 24, if the limit allows 8. A linear curve
// gives one point per segment whatever its steps.
int64_t _SplinePoints(const Y3dSpline *spline)
{
  const int64_t segments = _Segments(spline);
  if (segments == 0 || spline->Type == Y3DSPLINE_LINEAR)
    return segments;
  // The step count that applies to a segment: the spline's, or with
  // per-segment steps the largest a CV holds.
  int64_t drawing = spline->LinearSteps;
  if (!spline->UniformLinearSteps) {
    drawing = 0;
    for (int64_t i = 0; i < spline->NumOfCVs; i++)
      drawing = std::max<int64_t>(drawing, spline->CVs[i].Steps);
  }
  return segments * _Clamped(drawing);
}

// For an open, non-linear curve of 4 CVs with 10 uniform linear steps and 20 length steps, both
// within the limit, this is 30 * NATIVEIO_POINT_WORK + 3 * 20. Linear curves have no length part.
int64_t _SplineWork(const Y3dSpline *spline)
{
  const int64_t length = spline->Type == Y3DSPLINE_LINEAR ? 0 : _Clamped(spline->LengthSteps);
  return _SplinePoints(spline) * NATIVEIO_POINT_WORK + _Segments(spline) * length;
}

int _GetSplineCVs(NCursor &c, Y3dLoader *loader, Y3dSpline *spline)
{
  spline->Type = c.U16();
  // The cast brings a negative count back as negative, 0xFFFFFFFF as -1, for _InvalidSteps to
  // refuse later.
  spline->LinearSteps = (int32_t)c.U32();
  spline->LengthSteps = (int32_t)c.U32();
  const uint8_t flags = c.U8();
  spline->Closed = flags & 1;
  spline->UniformLinearSteps = flags >> 1 & 1;
  const int64_t n = c.U32();
  const uint8_t steps = c.U8(), fields = c.U8();
  // One test covers all the header reads, and it comes before n or the masks are used.
  if (c.Bad)
    return YRES_CORRUPT_DATA;
  if (n == 0) {
    _Y_Diag("_GetSplineCVs", NATIVEIO_LOAD3D_SOURCE, __LINE__, "", "%sWARNING%s: Spline with 0 CVs!",
            YCodeYellow, YCodeNormal);
    Y3dSpline_SetCVs(spline, nullptr, 0);
    return 0;
  }
  // Every CV record holds at least its segment type.
  if (!c.Fits(n, 2))
    return YRES_CORRUPT_DATA;
  Y3dSplineCV *cvs = Y3dSplineCVs_New(spline->Type, n);
  if (!cvs)
    return YRES_NO_MEMORY;
  for (int64_t i = 0; i < n; i++) {
    Y3dSplineCV &cv = cvs[i];
    cv.SegmentType = (int16_t)c.U16();
    // The position has to be settled before the handles, which copy it when their own bits are
    // clear. Other fields left out keep what Y3dSplineCVs_New gave them.
    if (fields & CV_POSITION)
      _VectorRead(c, cv.Position);
    if (fields & CV_PREV_HANDLE)
      _VectorRead(c, cv.PrevHandle);
    else
      memcpy(cv.PrevHandle, cv.Position, sizeof cv.Position);
    if (fields & CV_NEXT_HANDLE)
      _VectorRead(c, cv.NextHandle);
    else
      memcpy(cv.NextHandle, cv.Position, sizeof cv.Position);
    if (fields & CV_NORMAL)
      _VectorRead(c, cv.Normal);
    if (fields & CV_FLAGS)
      cv.Flags = c.U16();
    if (fields & CV_HANDLE_TYPE)
      cv.HandleType = (int16_t)c.U16();
    if (fields & CV_SEGMENT_FLAGS)
      cv.SegmentFlags = c.U16();
    if (steps & CV_STEPS)
      cv.Steps = (int32_t)c.U32();
  }
  // Short data is noticed once, after the loop. The array has not been given to the spline yet, so
  // it is freed here; the later error returns don't free it.
  if (c.Bad) {
    free(cvs);
    return YRES_CORRUPT_DATA;
  }
  // The CVs are set before the checks because _InvalidSteps and _SplineWork read them through the
  // spline. A refused curve therefore still holds them.
  Y3dSpline_SetCVs(spline, cvs, n);
  // Must come before the work estimate: _Clamped would count steps of -5 as 1 and hide the bad
  // value.
  if (const int64_t steps = _InvalidSteps(spline)) {
    _Y_Diag("_GetSplineCVs", NATIVEIO_LOAD3D_SOURCE, __LINE__, "",
            "%sERROR%s Spline <%s%s%s> steps invalid  %lld", YCodeRed, YCodeNormal, YCodeYellow,
            _Name(spline), YCodeNormal, (long long)steps);
    return YRES_CORRUPT_DATA;
  }
  const int64_t work = _SplineWork(spline);
  if (!_LoaderWork(loader, work)) {
    _Y_Diag("_GetSplineCVs", NATIVEIO_LOAD3D_SOURCE, __LINE__, "",
            "%sERROR%s Spline <%s%s%s> needs too many steps  %lld of %lld", YCodeRed,
            YCodeNormal, YCodeYellow, _Name(spline), YCodeNormal, (long long)work,
            (long long)loader->Work);
    return YRES_CORRUPT_DATA;
  }
  return 0;
}
