// The spline object: its class, its control vertices and the operations that
// create, copy, edit, select, reverse, transform and release them.
#include "SplineBasis.h"

#include "y3d/Component.h"
#include "y3d/Matrix.h"

#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Implements the spline class: the functions and resource table behind Y3dSpline_class, and the
// calls that edit a spline's CV array. The spline owns that array, and each CV owns caches
// computed from it, its linear segments and length table. Copies therefore start with empty
// caches, Y3dSpline_FreeRenderData drops the caches but keeps the CVs, and
// _Spline_UpdateForDisplay builds display data again. A Length of -1 stands for a length not yet
// computed. Code here that sets the CV count keeps the allocated count equal to it, so there is no
// spare room.
int32_t Y3d_FCurveLengthSegmentsForEval = 256;

using namespace y3d_spline;

namespace {

void _FreeNormalLines(Y3dSplineGLBuffers *gl)
{
  // Both sizes go back to 0 with the pointer, so the next Y3dSpline_GLBufferUpdate sees too little
  // room and allocates again.
  free(gl->NormalLines);
  gl->NormalLines = nullptr;
  gl->NormalLinesSize = gl->NormalLinesAllocated = 0;
}

void _Spline_Init(YObject *object)
{
  // Overwrites pointers without freeing them, so it is only for an object that owns no CVs, faces
  // or buffers yet, such as a new one or the target of a copy.
  Y3dSpline *spline = (Y3dSpline *)object;
  spline->Geometry.CastsShadows = 0;
  spline->Geometry.ReceivesShadows = 0;
  spline->PointStride = 3;
  spline->RGBAColor[0] = spline->RGBAColor[1] = spline->RGBAColor[2] = 0;
  spline->RGBAColor[3] = 1;
  spline->UseCustomColor = 0;
  spline->LineWidth = 1.0f;
  spline->CVs = nullptr;
  spline->NumOfCVs = spline->NumOfCVsAllocated = 0;
  spline->Faces = nullptr;
  spline->NumOfFaces = 0;
  spline->AnimationChannel = nullptr;
  spline->Length = -1;
  spline->LinearSteps = 8;
  spline->LengthSteps = 2048;
  spline->LinearSegments = nullptr;
  spline->NumOfLinearSegments = 0;
  spline->HrcFlag = 0;
  spline->Tension = 0.5f;
  spline->AuxMode = 1;
  spline->Type = Y3DSPLINE_LINEAR;
  spline->UniformLinearSteps = 1;
  spline->Closed = 0;
  spline->Flags = 3;
  spline->VectorDrawScale = 1.0f;
  spline->GLBuffers = nullptr;
}

// The copied fields and the CVs, with empty caches. On a failed allocation
// the copy is left without CVs (count and allocation 0) and the answer is
// "No memory".
int _CopyFieldsAndCVs(const char *func, const Y3dSpline *from, Y3dSpline *to)
{
  to->PointStride = from->PointStride;
  memcpy(to->RGBAColor, from->RGBAColor, sizeof to->RGBAColor);
  to->UseCustomColor = from->UseCustomColor;
  to->LineWidth = from->LineWidth;
  to->Type = from->Type;
  to->LinearSteps = from->LinearSteps;
  to->HrcFlag = from->HrcFlag;
  to->Tension = from->Tension;
  to->AuxMode = from->AuxMode;
  to->LengthSteps = from->LengthSteps;
  to->UniformLinearSteps = from->UniformLinearSteps;
  to->Closed = from->Closed;
  to->Flags = from->Flags;
  // The target's old CV array is overwritten, not freed, so the target must not own one.
  to->CVs = nullptr;
  to->NumOfCVs = to->NumOfCVsAllocated = 0;
  const int64_t n = from->NumOfCVs;
  if (n <= 0)
    return 0;
  // A positive count without an array is reported and gives an empty copy with the result 0, not
  // an error.
  if (!from->CVs) {
    printf("%s() %s:%d  %sCORRUPT SPLINE%s <%s> CVs_Count=%lld  CVs=%p\n", func, "Spline",
           __LINE__, YCodeRed, YCodeNormal, from->Geometry.Object.Header.Name,
           (long long)n, (void *)from->CVs);
    fflush(stdout);
    return 0;
  }
  Y3dSplineCV *cvs = (Y3dSplineCV *)malloc(sizeof(Y3dSplineCV) * (size_t)n);
  if (!cvs)
    return YRES_NO_MEMORY;
  memcpy(cvs, from->CVs, sizeof(Y3dSplineCV) * (size_t)n);
  // The memcpy also duplicated the cache pointers. Without this reset, both splines would hold and
  // later free the same blocks.
  for (int64_t i = 0; i < n; i++) {
    cvs[i].LinearSegments = nullptr;
    cvs[i].NumOfLinearSegments = 0;
    cvs[i].LengthTable = nullptr;
    cvs[i].NumOfLengthIntervals = 0;
  }
  to->CVs = cvs;
  to->NumOfCVs = to->NumOfCVsAllocated = n;
  return 0;
}

// Init comes first because the copy sets only part of the fields; the rest, such as Faces and
// GLBuffers, need their empty values. The flags and the scene are ignored.
int _Spline_CopyWithFlags(Y3dObject *source, Y3dObject *destination, uint16_t, Y3dScene *)
{
  Y3dSpline *to = (Y3dSpline *)destination;
  _Spline_Init(&destination->Header);
  return _CopyFieldsAndCVs("_Spline_Copy", (const Y3dSpline *)source, to);
}

// This form has no result, so a failed allocation shows only as a copy without CVs.
void _Spline_Copy(YObject *source, YObject *destination)
{
  _Spline_CopyWithFlags((Y3dObject *)source, (Y3dObject *)destination, 0, nullptr);
}

// The order matters: Y3dSpline_FreeRenderData reaches into both GLBuffers and the CVs, so it has
// to run before either is freed. AnimationChannel is only cleared; no reference is given back for
// it.
int _Spline_Free(YObject *object)
{
  Y3dSpline *spline = (Y3dSpline *)object;
  Y3dObjectComponent_RemoveAll(&spline->Geometry.Object);
  YLst_ObjectsFree(&spline->Faces, &spline->NumOfFaces);
  Y3dSpline_FreeRenderData(spline);  // empties the display buffers
  free(spline->GLBuffers);
  spline->GLBuffers = nullptr;
  Y3dSpline_FreeCVs(spline);
  spline->AnimationChannel = nullptr;
  return 0;
}

uint32_t _Spline_UpdateForDisplay(Y3dObject *object, uint32_t flags, uint32_t, Y3dScene *)
{
  Y3dSpline *spline = (Y3dSpline *)object;
  Y3dGeometry *geometry = &spline->Geometry;
  Y3dSpline_CreateLinearSegments(spline);
  Y3dSpline_GLBufferUpdate(spline, nullptr, 1);
  // This flag makes the stored box stale, so the test below computes it again; otherwise a valid
  // box is kept.
  if (flags & 0x800)
    geometry->GeometryFlags &= (uint8_t)~Y3DGEOMETRY_BBOX_VALID;
  if (!(geometry->GeometryFlags & Y3DGEOMETRY_BBOX_VALID) &&
      Y3dSpline_GetBoundingBox(spline, 0, &geometry->BBox)) {
    // The box is marked valid only after it was computed, so a failed attempt is repeated at the
    // next update.
    geometry->GeometryFlags |= Y3DGEOMETRY_BBOX_VALID;
    if (geometry->BBoxGPUData)
      Y3dBBoxGPUData_Update(&geometry->BBox, geometry->BBoxGPUData);
  }
  return Y3DSPLINE_CHANGED;
}

int _Spline_FreeRenderData(Y3dObject *object)
{
  Y3dSpline_FreeRenderData((Y3dSpline *)object);
  return 0;
}

#define _SPLINE(field) offsetof(Y3dSpline, field)
// Each row ties a field's name and type to its byte offset in Y3dSpline, so a row's type must
// match the field it points at.
YResource _Spline_resources[] = {
  {"Type", YRESTYPE_INT32, _SPLINE(Type), 0, 0, 0, 0, nullptr, nullptr},
  {"Closed", YRESTYPE_BOOLEAN, _SPLINE(Closed), 0, 0, 0, 0, nullptr, nullptr},
  {"LinearSteps", YRESTYPE_INT32, _SPLINE(LinearSteps), 0, 0, 0, 0, nullptr, nullptr},
  {"UniformLinearSteps", YRESTYPE_BOOLEAN, _SPLINE(UniformLinearSteps), 0, 0, 0, 0, nullptr,
   nullptr},
  {"Tension", YRESTYPE_FLOAT32, _SPLINE(Tension), 0, 0, 0, 0, nullptr, nullptr},
  {"RGBAColor", YRESTYPE_FLOAT32, _SPLINE(RGBAColor), 0, 4, 0, 0, nullptr, nullptr},
  {"UseCustomColor", YRESTYPE_BOOLEAN, _SPLINE(UseCustomColor), 0, 0, 0, 0, nullptr, nullptr},
  {"Flags", YRESTYPE_INT16, _SPLINE(Flags), 0, 0, 0, 0, nullptr, nullptr},
  {"VectorDrawScale", YRESTYPE_FLOAT32, _SPLINE(VectorDrawScale), 0, 0, 0, 0, nullptr, nullptr},
};

} // namespace

// The number of resources is computed from the table, so a new row there needs no change here.
// Init, Copy and Free are given by position and must keep their order.
Y3dObjectClass Y3dSpline_class = {
  .Core = {(char *)"Y3dSpline", sizeof(Y3dSpline), &Y3dGeometry_class.Core, _Spline_resources,
           sizeof _Spline_resources / sizeof _Spline_resources[0], nullptr, 0, 0, 0, nullptr, 0, 0,
           _Spline_Init, _Spline_Copy, _Spline_Free},
  .Reserved1 = nullptr,
  .CopyWithFlags = _Spline_CopyWithFlags,
  .UpdateForDisplay = _Spline_UpdateForDisplay,
  .FreeRenderData = _Spline_FreeRenderData,
  .PanelGUI = nullptr,
  .Reserved3 = nullptr,
  .RepresentativeGeometry = nullptr,
  .SchematicsIcons = nullptr,
};

// The offsets are given by position and must follow the order in which Y3dSplineFieldMap declares
// its fields.
const Y3dSplineFieldMap Y3dSpline_fieldMap = {
  _SPLINE(Type), _SPLINE(Tension), _SPLINE(CVs), _SPLINE(NumOfCVs), _SPLINE(NumOfCVsAllocated),
  _SPLINE(PointStride), _SPLINE(LinearSegments), _SPLINE(NumOfLinearSegments),
};
#undef _SPLINE

// ---- Control vertices ----

void Y3dSplineCV_Init(Y3dSplineCV *cv, int type)
{
  if (!cv)
    return;
  // Clears the cache pointers without freeing them, so a CV already in use must lose its caches
  // before it comes here.
  memset(cv, 0, sizeof *cv);
  cv->HandleType = 2;
  cv->SegmentType = (int16_t)type;
  cv->SegmentFlags = Y3DSPLINESEG_SHOWN | Y3DSPLINESEG_ARC_LENGTH;
  cv->Steps = 4;
  cv->Color[3] = 255;
  cv->LineWidth = 1.0f;
  cv->SegmentLength = -1.0f;
}

void Y3dSplineCVs_Init(Y3dSplineCV *cvs, int type, int64_t count)
{
  // A null array is accepted, which Y3dSplineCVs_New relies on when its allocation fails.
  for (int64_t i = 0; cvs && i < count; i++)
    Y3dSplineCV_Init(&cvs[i], type);
}

Y3dSplineCV *Y3dSplineCVs_New(int type, int64_t count)
{
  if (count <= 0)
    return nullptr;
  // The array comes from malloc and belongs to the caller, who can hand it to Y3dSpline_SetCVs,
  // since the spline releases its CVs with free.
  Y3dSplineCV *cvs = (Y3dSplineCV *)malloc(sizeof(Y3dSplineCV) * (size_t)count);
  Y3dSplineCVs_Init(cvs, type, count);
  return cvs;
}

Y3dSplineCV *Y3dSpline_AddCV(Y3dSpline *spline)
{
  return Y3dSpline_AddCVs(spline, 1);
}

// A positive count appends CVs and returns the first new one; a negative count removes from the
// end and returns null. Pointers to CVs taken before the call may be invalid afterwards, because
// realloc can move the array.
Y3dSplineCV *Y3dSpline_AddCVs(Y3dSpline *spline, int64_t count)
{
  if (!spline || count == 0)
    return nullptr;
  const int64_t n = spline->NumOfCVs;
  if (count < 0) {
    // The result stops at 0: from 5 CVs, a count of -2 keeps 3 and -7 keeps none.
    const int64_t kept = n + count > 0 ? n + count : 0;
    // The removed CVs' caches have to go first, since their pointers are lost once the array is
    // cut.
    for (int64_t i = kept; i < n; i++)
      FreeCVCaches(&spline->CVs[i]);
    // The empty case is freed directly because realloc with a size of 0 does not behave the same
    // everywhere.
    if (kept == 0) {
      free(spline->CVs);
      spline->CVs = nullptr;
    } else if (Y3dSplineCV *cvs =
                   (Y3dSplineCV *)realloc(spline->CVs, sizeof(Y3dSplineCV) * (size_t)kept)) {
      spline->CVs = cvs;
    }
    // The counts shrink even if realloc failed: the old, larger block is then still in place and
    // holds the kept CVs.
    spline->NumOfCVs = spline->NumOfCVsAllocated = kept;
    return nullptr;
  }
  Y3dSplineCV *cvs = (Y3dSplineCV *)realloc(spline->CVs, sizeof(Y3dSplineCV) * (size_t)(n + count));
  // On failure the spline is unchanged, as realloc leaves the old array alone.
  if (!cvs)
    return nullptr;
  // Only the added tail is initialised, with the spline's current type as segment type; realloc
  // leaves that memory undefined.
  Y3dSplineCVs_Init(&cvs[n], spline->Type, count);
  spline->CVs = cvs;
  spline->NumOfCVs = spline->NumOfCVsAllocated = n + count;
  return &cvs[n];
}

void Y3dSpline_SetCVs(Y3dSpline *spline, Y3dSplineCV *cvs, int64_t count)
{
  if (!spline)
    return;
  // The old array is freed before the new one is stored, so cvs must not be the spline's own
  // array. The spline owns cvs from here on, and it has to come from malloc.
  Y3dSpline_FreeCVs(spline);
  spline->CVs = cvs;
  spline->NumOfCVs = spline->NumOfCVsAllocated = cvs ? count : 0;
}

void Y3dSpline_FreeCVs(Y3dSpline *spline)
{
  if (!spline)
    return;
  // The caches go while the CV array still exists, because the pointers to them lie in the CVs.
  FreeCaches(spline);
  free(spline->CVs);
  spline->CVs = nullptr;
  spline->NumOfCVs = spline->NumOfCVsAllocated = 0;
}

void Y3dSpline_FreeRenderData(Y3dSpline *spline)
{
  if (!spline)
    return;
  if (spline->CVs && spline->NumOfCVs > 0) {
    // The CVs themselves stay, so everything dropped here can be computed again from them.
    for (int64_t i = 0; i < spline->NumOfCVs; i++)
      FreeCVCaches(&spline->CVs[i]);
    spline->Length = -1;
  }
  FreeJoin(spline);
  // Only the contents are emptied; the GLBuffers block stays for reuse until _Spline_Free.
  if (Y3dSplineGLBuffers *gl = spline->GLBuffers) {
    free(gl->SegmentVertices);
    gl->SegmentVertices = nullptr;
    memset(gl->SegmentVerticesWords, 0, sizeof gl->SegmentVerticesWords);
    _FreeNormalLines(gl);
  }
}

// ---- Selection ----

int64_t Y3dSpline_NumOfSelectedCVs(const Y3dSpline *spline)
{
  int64_t selected = 0;
  // Adds up the masked flag itself, so the sum is a count only as long as Y3DSPLINECV_SELECTED is
  // the lowest bit.
  for (int64_t i = 0; spline && spline->CVs && i < spline->NumOfCVs; i++)
    selected += spline->CVs[i].Flags & Y3DSPLINECV_SELECTED;
  return selected;
}

int Y3dSpline_CollectCVs(Y3dSpline *spline, Y3dCollectedCV **records, int64_t *cvStride, int all)
{
  if (!spline || !spline->CVs)
    return 0;
  const int64_t count = all ? spline->NumOfCVs : Y3dSpline_NumOfSelectedCVs(spline);
  if (count <= 0)
    return 0;
  Y3dCollectedCV *out = (Y3dCollectedCV *)malloc(sizeof(Y3dCollectedCV) * (size_t)count);
  // A failed allocation still returns the count and leaves *records untouched, so callers must set
  // it to null beforehand and test it afterwards.
  if (!out)
    return (int)count;
  int64_t k = 0;
  for (int64_t i = 0; i < spline->NumOfCVs; i++) {
    const Y3dSplineCV &cv = spline->CVs[i];
    if (!all && !(cv.Flags & Y3DSPLINECV_SELECTED))
      continue;
    Y3dCollectedCV &r = out[k++];
    memcpy(r.Position, cv.Position, sizeof r.Position);
    memcpy(r.PrevHandle, cv.PrevHandle, sizeof r.PrevHandle);
    memcpy(r.NextHandle, cv.NextHandle, sizeof r.NextHandle);
    // The index in the full CV array is stored because the records are packed: it is the only way
    // back from a record to its CV.
    r.Index = (int32_t)i;
    r.Flags = cv.Flags;
    r.SegmentFlags = cv.SegmentFlags;
  }
  *records = out;
  *cvStride = sizeof(Y3dSplineCV);
  // The stride handed out is the size of a CV in the spline, not of a collected record.
  return (int)count;
}

uint32_t Y3dSpline_Unselect(Y3dSpline *spline, uint32_t flags)
{
  // Without this flag bit the call leaves the selection alone and reports no change.
  if (!spline || !(flags & 0x40))
    return 0;
  bool changed = spline->Geometry.Object.Selection != 0;
  for (int64_t i = 0; spline->CVs && i < spline->NumOfCVs; i++) {
    Y3dSplineCV &cv = spline->CVs[i];
    // The old state has to be read before the two lines below clear it. The result is 2 if
    // anything was selected and 0 if not.
    changed |= (cv.Flags & Y3DSPLINECV_SEGMENT_SELECTED) || (cv.SegmentFlags & Y3DSPLINESEG_SELECTED);
    cv.Flags &= (uint16_t)~Y3DSPLINECV_SEGMENT_SELECTED;
    cv.SegmentFlags &= (uint16_t)~Y3DSPLINESEG_SELECTED;
  }
  spline->Geometry.Object.Selection = 0;
  return changed ? 2 : 0;
}

// ---- Editing ----

int Y3dSpline_Invert(Y3dSpline *spline)
{
  if (!spline || !spline->CVs || spline->NumOfCVs < 2)
    return YRES_NOTHING_TO_DO;
  const int64_t n = spline->NumOfCVs;
  Y3dSplineCV *old = spline->CVs;
  Y3dSplineCV *cvs = (Y3dSplineCV *)malloc(sizeof(Y3dSplineCV) * (size_t)n);
  // Nothing has been changed yet, so a failure leaves the spline as it was.
  if (!cvs)
    return YRES_NO_MEMORY;
  for (int64_t i = 0; i < n; i++) {
    Y3dSplineCV &cv = cvs[n - 1 - i];
    // With three CVs, old CV 2 becomes CV 0 and takes the type and steps of old segment 1, which
    // joined CVs 1 and 2. Old CV 0 becomes CV 2 and takes the closing segment, old 2.
    cv = old[i];
    // The direction of travel turns round, so the handle that led out of the CV now leads into it.
    memcpy(cv.PrevHandle, old[i].NextHandle, sizeof cv.PrevHandle);
    memcpy(cv.NextHandle, old[i].PrevHandle, sizeof cv.NextHandle);
    // The segment that ended at CV i now starts there.
    const Y3dSplineCV &segment = old[i == 0 ? n - 1 : i - 1];
    cv.Flags = segment.Flags;
    cv.SegmentType = segment.SegmentType;
    cv.Steps = segment.Steps;
    // Each length table passes to exactly one new CV, which is why the old array is freed below
    // without freeing any table.
    cv.LengthTable = segment.LengthTable;
    cv.NumOfLengthIntervals = segment.NumOfLengthIntervals;
  }
  free(old);
  spline->CVs = cvs;
  spline->NumOfCVsAllocated = n;
  return 0;
}

void Y3dSpline_Transform(Y3dSpline *spline, const Y3dMatrix m)
{
  if (!spline || !spline->CVs || spline->NumOfCVs <= 0)
    return;
  Y3dMatrix normals;
  // Normals need this matrix to stay perpendicular under uneven scaling. Scaling x by 2 turns the
  // tangent (1, -1, 0) into (2, -1, 0); the normal (1, 1, 0) becomes (1, 2, 0) here, and their dot
  // product is still 0.
  Y3dMatrix_TransposeAdjoint3x3(m, normals);
  for (int64_t i = 0; i < spline->NumOfCVs; i++) {
    Y3dSplineCV &cv = spline->CVs[i];
    Transform(m, cv.Position, cv.Position, true);
    Transform(m, cv.PrevHandle, cv.PrevHandle, true);
    Transform(m, cv.NextHandle, cv.NextHandle, true);
    Transform(normals, cv.Normal, cv.Normal, false);
  }
  // The caches were computed from the old positions and would otherwise still describe the curve
  // before the transform.
  Y3dSpline_FreeRenderData(spline);
}

void Y3dSpline_GLBufferUpdate(Y3dSpline *spline, void *, int on)
{
  if (!spline)
    return;
  // The block is made on first use and zeroed, so its pointers and sizes start out empty.
  if (!spline->GLBuffers &&
      !(spline->GLBuffers = (Y3dSplineGLBuffers *)calloc(1, sizeof(Y3dSplineGLBuffers))))
    return;
  Y3dSplineGLBuffers *gl = spline->GLBuffers;
  if (!on) {
    _FreeNormalLines(gl);
    return;
  }
  const int64_t n = spline->CVs ? spline->NumOfCVs : 0;
  if (n <= 0)
    return;
  // Each CV gives one line of two points, 6 floats or 24 bytes, so 10 CVs take 240 bytes.
  const int64_t bytes = n * 6 * (int64_t)sizeof(float);
  // The buffer only grows. With fewer CVs the larger block is kept, and NormalLinesSize tells how
  // much of it is in use.
  if (gl->NormalLinesAllocated < bytes) {
    float *lines = (float *)realloc(gl->NormalLines, (size_t)bytes);
    // The old buffer and its size stay valid when it cannot grow.
    if (!lines)
      return;
    gl->NormalLines = lines;
    gl->NormalLinesAllocated = bytes;
  }
  gl->NormalLinesSize = bytes;
  for (int64_t i = 0; i < n; i++) {
    const Y3dSplineCV &cv = spline->CVs[i];
    float *line = gl->NormalLines + 6 * i;
    for (int k = 0; k < 3; k++) {
      line[k] = cv.Position[k];
      // The second point is the tip of the scaled normal: position (1, 0, 0), normal (0, 1, 0) and
      // a scale of 2 give (1, 2, 0).
      line[3 + k] = cv.Position[k] + spline->VectorDrawScale * cv.Normal[k];
    }
  }
}

void Y3dSpline_Print(const Y3dSpline *spline)
{
  if (!spline)
    return;
  printf("%s() %s:%d  <%s>\n", __func__, "Spline", __LINE__, spline->Geometry.Object.Header.Name);
  fflush(stdout);
  for (int64_t i = 0; spline->CVs && i < spline->NumOfCVs; i++) {
    const Y3dSplineCV &cv = spline->CVs[i];
    printf(" %3lld %p:", (long long)i, (const void *)&cv);
    // Flushing after each piece keeps what was already printed visible if reading a damaged CV
    // ends the program.
    fflush(stdout);
    printf("  % 7.3f, % 7.3f, % 7.3f", cv.PrevHandle[0], cv.PrevHandle[1], cv.PrevHandle[2]);
    fflush(stdout);
    printf("  % 7.3f, % 7.3f, % 7.3f", cv.Position[0], cv.Position[1], cv.Position[2]);
    fflush(stdout);
    printf("  % 7.3f, % 7.3f, % 7.3f\n", cv.NextHandle[0], cv.NextHandle[1], cv.NextHandle[2]);
    fflush(stdout);
  }
  printf("\n");
  fflush(stdout);
}

int Y3dSpline_CopyContents(const Y3dSpline *source, Y3dSpline *copy)
{
  if (!source || !copy)
    return YRES_INVALID_PARAMETERS;
  // The copy's cache and CV pointers are overwritten without being freed, so it must not own any.
  // Unlike the class copy, this does not run _Spline_Init: fields not set here or by the helper,
  // such as Faces and GLBuffers, keep their values.
  copy->LinearSegments = nullptr;
  copy->NumOfLinearSegments = 0;
  copy->Length = -1;
  return _CopyFieldsAndCVs(__func__, source, copy);
}

void Y3dSpline_GetDrawingUs(void) {}
