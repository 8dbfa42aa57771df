// SOFTIMAGE spline records: splines with their control vertices, read into
// and written from the scene's splines; the old form of Bézier control
// points turned into Bézier CVs.
#include "softimageio/SoftimageIO.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

// Moves spline records between the file's fields and the scene's splines. Reading takes tokens
// from Y3dSIFields one at a time and fills a new Y3dSpline, whose points arrive either as bare
// positions or as CV records handled by _ReadCV; writing walks the prototype's token list instead.
// A point list is allocated and read by the type known at that moment, so the type field has to
// come before it. Bare positions of a Bézier spline are regrouped into CVs once the fields are
// done. Short reads and writes are noted in the Y3dSIFile, not in the return values.
#define SI_SOURCE "SOFTIMAGE/Spline"

namespace {

// File spline types to the scene's and back.
int _TypeFromFile(uint16_t code)
{
  // Code 0 and unknown codes both become linear, which _TypeToFile writes as 0: a code 7 read here
  // is saved again as 0.
  switch (code) {
  case 1: return Y3DSPLINE_BEZIER;
  case 2: return Y3DSPLINE_BSPLINE;
  case 3: return Y3DSPLINE_CARDINAL;
  default: return Y3DSPLINE_LINEAR;
  }
}

uint16_t _TypeToFile(int type)
{
  switch (type) {
  case Y3DSPLINE_BEZIER: return 1;
  case Y3DSPLINE_BSPLINE: return 2;
  case Y3DSPLINE_CARDINAL: return 3;
  default: return 0;
  }
}

// Segment types of Bézier CVs: the file's codes 1, 2, 3 are 2, 1, 8.
int16_t _SegmentFromFile(uint16_t code, int16_t keep)
{
  // A code outside 1 to 3 gives back keep, so the 0 that _SegmentToFile writes for a type without
  // a code leaves the CV's segment type alone.
  return code == 1 ? 2 : code == 2 ? 1 : code == 3 ? 8 : keep;
}

uint16_t _SegmentToFile(int16_t type)
{
  return type == 1 ? 2 : type == 2 ? 1 : type == 8 ? 3 : 0;
}

void _ReadCV(Y3dSIFile *f, const Y3dSIPrototype *prototype, Y3dSplineCV *cvs, int64_t count,
             int64_t i, bool bezier)
{
  Y3dSplineCV &cv = cvs[i];
  // The segment type in a record belongs to the CV before it, wrapping at the start: with 4 CVs,
  // record 0 sets CV 3 and record 2 sets CV 1. So the whole array must exist before the first
  // record is read.
  Y3dSplineCV &previous = cvs[i > 0 ? i - 1 : count - 1];
  Y3dSIFields fields(f, prototype, Y3DSI_CV);
  for (uint16_t token = fields.Next(); token; token = fields.Next()) {
    float v[3];
    switch (token) {
    case 1:
    case 3:
      // The floats are read for other spline types too and then dropped; without the read, the
      // next field would start inside them.
      SI_F32S(f, v, 3);
      if (bezier)
        memcpy(token == 1 ? cv.PrevHandle : cv.NextHandle, v, sizeof v);
      break;
    case 2: SI_F32S(f, cv.Position, 3); break;
    case 4: {
      const uint16_t constraint = SI_U16(f);
      if (bezier && constraint >= 1 && constraint <= 5)
        cv.HandleType = (int16_t)constraint;
      break;
    }
    case 5: {
      const uint16_t segment = SI_U16(f);
      if (bezier)
        previous.SegmentType = _SegmentFromFile(segment, previous.SegmentType);
      break;
    }
    case 6: SI_U16(f); break;
    default: Y3dSI_FileSkipField(f, token); break;
    }
  }
}

void _WriteCV(Y3dSIFile *f, const Y3dSIPrototype *prototype, const Y3dSplineCV &cv,
              const Y3dSplineCV &previous, bool bezier)
{
  for (const uint16_t token : Y3dSI_WriteTokens(prototype, Y3DSI_CV)) {
    switch (token) {
    // For types other than Bézier both handle fields repeat the position, which keeps the record's
    // length unchanged.
    case 1: SI_WF32S(f, bezier ? cv.PrevHandle : cv.Position, 3); break;
    case 2: SI_WF32S(f, cv.Position, 3); break;
    case 3: SI_WF32S(f, bezier ? cv.NextHandle : cv.Position, 3); break;
    // A constraint or a segment type without a code writes 0.
    case 4: SI_W16(f, bezier && cv.HandleType >= 1 && cv.HandleType <= 5 ? cv.HandleType : 0); break;
    // Taken from the CV before, mirroring _ReadCV, so that a segment type returns to the CV it
    // came from.
    case 5: SI_W16(f, bezier ? _SegmentToFile(previous.SegmentType) : 0); break;
    case 6: SI_W16(f, 0); break;
    default: break;
    }
  }
}

// Old-form Bézier points P0..Pn-1 (positions of the CVs) as Bézier CVs.
void _ConvertOldBezier(Y3dSpline *spline)
{
  const int64_t n = spline->NumOfCVs;
  const Y3dSplineCV *p = spline->CVs;
  // The points run position, next handle, previous handle of the following CV. 12 closed points
  // give 4 CVs; 10 open ones give 9 / 3 + 1 = 4, the last with its position at point 9. 12 open
  // points also give 4, and points 10 and 11 are dropped. Zero open points would come out as 1,
  // hence the separate test of n.
  const int64_t h = spline->Closed ? n / 3 : (n - 1) / 3 + 1;
  // Too few points for a closed curve: the points stay the CVs.
  if (n < 1 || h < 1)
    return;
  Y3dSplineCV *cvs = Y3dSplineCVs_New(Y3DSPLINE_BEZIER, h);
  if (!cvs)
    return;
  for (int64_t i = 0; i < h; i++) {
    memcpy(cvs[i].Position, p[3 * i].Position, sizeof cvs[i].Position);
    if (i > 0)
      memcpy(cvs[i].PrevHandle, p[3 * i - 1].Position, sizeof cvs[i].PrevHandle);
    if (spline->Closed || i < h - 1)
      memcpy(cvs[i].NextHandle, p[3 * i + 1].Position, sizeof cvs[i].NextHandle);
  }
  // The point before CV 0 on a closed curve is the last one used: point 11 for 4 CVs.
  if (spline->Closed)
    memcpy(cvs[0].PrevHandle, p[3 * h - 1].Position, sizeof cvs[0].PrevHandle);
  Y3dSpline_SetCVs(spline, cvs, h);
}

} // namespace

Y3dSpline *Y3dSI_SplineReadBinary(Y3dSIFile *f, const Y3dSIPrototype *prototype)
{
  auto *spline = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  if (!spline)
    return nullptr;
  bool oldForm = false;
  Y3dSIFields fields(f, prototype, Y3DSI_SPLINE);
  for (uint16_t token = fields.Next(); token; token = fields.Next()) {
    switch (token) {
    case 1: spline->Type = _TypeFromFile(SI_U16(f)); break;
    case 2:
    case 7: {
      const int16_t count = SI_I16(f);
      Y3dSplineCV *cvs = count > 0 ? Y3dSplineCVs_New(spline->Type, count) : nullptr;
      if (!cvs) {
        // The records are still consumed; the spline keeps its CVs.
        if (count > 0)
          SI_SKIP(f, token == 2 ? 12 * (int64_t)count : 0);
        break;
      }
      if (token == 2) {
        for (int16_t i = 0; i < count && !f->Failed; i++)
          SI_F32S(f, cvs[i].Position, 3);
        oldForm = true;
      } else {
        const bool bezier = spline->Type == Y3DSPLINE_BEZIER;
        Y3dSI_ReadRecords(f, count, [&](int64_t i) { _ReadCV(f, prototype, cvs, count, i, bezier); });
      }
      Y3dSpline_SetCVs(spline, cvs, count);
      break;
    }
    case 3: spline->Closed = SI_U16(f) != 0; break;
    case 4: spline->Tension = SI_F32(f); break;
    case 5: spline->LinearSteps = SI_I16(f); break;
    case 6: spline->HrcFlag = SI_U16(f) != 0; break;
    case 8: YObject_SetName(&spline->Geometry.Object.Header, Y3dSI_StringReadBinary(f), 0); break;
    default: Y3dSI_FileSkipField(f, token); break;
    }
  }
  if (oldForm && spline->Type == Y3DSPLINE_BEZIER)
    _ConvertOldBezier(spline);
  // Every segment is tessellated into LinearSteps points.
  const int64_t segments = std::max<int64_t>(spline->NumOfCVs, 1);
  // For example, 200 CVs at 32767 steps make 6553400 points, above the limit of 4194304, so the
  // steps drop to 4194304 / 200 = 20971. Counting at least one segment keeps an empty spline from
  // dividing by zero.
  if ((int64_t)spline->LinearSteps * segments > Y3DSI_MAX_SPLINE_POINTS)
    spline->LinearSteps = (int32_t)SI_LIMIT(spline->LinearSteps,
                                            std::max<int64_t>(Y3DSI_MAX_SPLINE_POINTS / segments, 1),
                                            "steps per segment");
  return spline;
}

int Y3dSI_SplineWriteBinary(Y3dSIFile *f, const Y3dSpline *spline, const Y3dSIPrototype *prototype)
{
  const bool bezier = spline->Type == Y3DSPLINE_BEZIER;
  for (const uint16_t token : Y3dSI_WriteTokens(prototype, Y3DSI_SPLINE)) {
    switch (token) {
    case 1: SI_W16(f, _TypeToFile(spline->Type)); break;
    case 3: SI_W16(f, spline->Closed ? 1 : 0); break;
    case 4: SI_WF32(f, spline->Tension); break;
    case 5: SI_W16(f, spline->LinearSteps); break;
    case 6: SI_W16(f, spline->HrcFlag ? 1 : 0); break;
    case 7: {
      const int64_t n = spline->NumOfCVs;
      SI_WCOUNT16(f, n);
      if (n >= 1 && Y3dSI_PrototypeHasList(prototype, Y3DSI_CV) && spline->CVs)
        for (int64_t i = 0; i < n; i++)
          _WriteCV(f, prototype, spline->CVs[i], spline->CVs[i > 0 ? i - 1 : n - 1], bezier);
      break;
    }
    case 8: Y3dSI_StringWriteBinary(f, spline->Geometry.Object.Header.Name); break;
    default: break;
    }
  }
  return 1;
}
