// Splines: the curve from its tessellation in the colour its selection and
// locks give, segments by their own flags (faint when not shown opaque,
// highlighted when selected), per-CV colours and widths, and for a selected
// spline its tangent handles, CVs and normals; and the spline drawn for
// picking under its segment and CV names.
#include "gl/DrawInternals.h"
#include "gl/GLHeaders.h"
#include "gl/PickInternals.h"
#include "gl/PolyGroupDraw.h"

#include "y3d/Object.h"
#include "y3d/Spline.h"
#include "yapp/Prefs.h"
#include "ygl/GLMaterial.h"
#include "ygl/PickDraw.h"
#include "ygl/PointBitmaps.h"
#include "ygl/SplineFaceDraw.h"

namespace {

// Alpha of a segment that is not drawn opaque.
constexpr float kFaintAlpha = 0.21f;

// The CV flag of a highlighted CV.
constexpr uint16_t kHighlighted = Y3DSPLINECV_SEGMENT_SELECTED;

const float *_Color(const Y3dDrawContext *dc, int slot) { return dc->Colors[slot]; }

bool _IsBSplineLike(const Y3dSpline *spline)
{
  return spline->Type == Y3DSPLINE_BSPLINE || spline->Type == Y3DSPLINE_CARDINAL;
}

// Whether the segment that ends at CV i (the previous CV's, for CV 0 the
// last CV's) is straight.
bool _IncomingLinear(const Y3dSpline *spline, int64_t i)
{
  const int64_t previous = i > 0 ? i - 1 : spline->NumOfCVs - 1;
  return spline->CVs[previous].SegmentType == Y3DSPLINE_LINEAR;
}

bool _OutgoingLinear(const Y3dSplineCV &cv) { return cv.SegmentType == Y3DSPLINE_LINEAR; }

// Calls f(name, cv) for every segment the spline's type draws from the CVs'
// point caches: straight CV-to-CV lines for LINEAR, the caches of the CVs
// that hold a segment for the curve types. name is the segment's index as
// picking reports it.
template <typename F> void _ForEachSegment(Y3dSpline *spline, F &&f)
{
  const int64_t n = spline->NumOfCVs;
  Y3dSplineCV *cv = spline->CVs;
  if (spline->Type == Y3DSPLINE_LINEAR) {
    for (int64_t i = 0; i < n - 1; i++)
      f(i, cv[i]);
    if (spline->Closed && n > 0)
      f(n - 1, cv[n - 1]);
  } else if (_IsBSplineLike(spline)) {
    if (spline->Closed) {
      // CV i holds the segment whose window of four CVs starts at CV i - 1.
      for (int64_t i = 0; i < n; i++)
        if (cv[i].LinearSegments)
          f(i > 0 ? i - 1 : n - 1, cv[i]);
    } else if (n >= 4) {
      for (int64_t i = 0; i <= n - 4; i++)
        f(i, cv[i + 1]);
    }
  } else {
    const int64_t count = spline->Closed ? n : n - 1;
    for (int64_t i = 0; i < count; i++)
      f(i, cv[i]);
  }
}

// The first two points of a CV's cache as one line of an open GL_LINES block.
void _CacheLine(const Y3dSpline *spline, const Y3dSplineCV &cv)
{
  if (!cv.LinearSegments || cv.NumOfLinearSegments < 1)
    return;
  glVertex3fv(cv.LinearSegments);
  glVertex3fv(cv.LinearSegments + spline->PointStride);
}

// The first count points of a CV's cache (at most its step count + 1) from
// the vertex array.
void _CacheArray(const Y3dSpline *spline, const Y3dSplineCV &cv, GLenum mode, int64_t count)
{
  if (!cv.LinearSegments || cv.NumOfLinearSegments < 1)
    return;
  glVertexPointer(3, GL_FLOAT, spline->PointStride * (GLsizei)sizeof(float), cv.LinearSegments);
  glDrawArrays(mode, 0, (GLsizei)count);
}

// A CV's cache (its step count + 1 points) as a line strip.
void _CacheStrip(const Y3dSpline *spline, const Y3dSplineCV &cv)
{
  _CacheArray(spline, cv, GL_LINE_STRIP, cv.NumOfLinearSegments + 1);
}

// One segment as its type draws it, from the vertex array: Mesa loses
// memory of a context that drew in immediate mode in selection mode.
void _Segment(const Y3dSpline *spline, const Y3dSplineCV &cv)
{
  if (spline->Type == Y3DSPLINE_LINEAR)
    _CacheArray(spline, cv, GL_LINES, 2);
  else
    _CacheStrip(spline, cv);
}

void _VertexArrayOnly()
{
  _Y3dGL_ArraysOff();
  glEnableClientState(GL_VERTEX_ARRAY);
}

// The colour of a segment by its flags: shown opaque in the selected
// segment colour (selected) or the spline colour c, otherwise their RGB at
// the faint alpha.
void _SegmentColor(const Y3dSplineCV &cv, const float *c, const Y3dDrawContext *dc)
{
  const float *source = (cv.SegmentFlags & Y3DSPLINESEG_SELECTED)
                            ? _Color(dc, Y3DDC_SELECTED_SEGMENT_COLOR)
                            : c;
  glColor4f(source[0], source[1], source[2],
            (cv.SegmentFlags & Y3DSPLINESEG_SHOWN) ? source[3] : kFaintAlpha);
}

// The spline colour C of the curve.
const float *_CurveColor(const Y3dSpline *spline, uint32_t selection, uint32_t flags,
                         const float *k, const Y3dDrawContext *dc)
{
  if (selection == 4)
    return k;
  if (flags & Y3DDISPLAY_SELECTED) {
    if (selection == 1)
      return _Color(dc, Y3DDC_SEL_GEO_WIRE_COLOR);
    return _Color(dc, spline->Type == Y3DSPLINE_LINEAR ? Y3DDC_VERTEX_COLOR
                                                       : Y3DDC_BRANCH_WIRE_COLOR);
  }
  if ((flags & Y3DDISPLAY_LOCKED) && !spline->UseCustomColor)
    return _Color(dc, Y3DDC_LOCKED_ITEM_COLOR);
  return k;
}

// A LINEAR spline with per-CV styling: one GL_LINES block, restarted when a
// CV's width factor changes the width.
void _StyledLinear(Y3dSpline *spline, float width, const float *c, const Y3dDrawContext *dc)
{
  const bool widths = spline->Flags & Y3DSPLINE_DRAW_CV_WIDTHS;
  const bool colors = spline->Flags & Y3DSPLINE_DRAW_CV_COLORS;
  float current = width;
  glBegin(GL_LINES);
  _ForEachSegment(spline, [&](int64_t, const Y3dSplineCV &cv) {
    if (widths && width * cv.LineWidth != current) {
      glEnd();
      current = width * cv.LineWidth;
      glLineWidth(current);
      glBegin(GL_LINES);
    }
    if (colors)
      glColor4ubv(cv.Color);
    else
      _SegmentColor(cv, c, dc);
    _CacheLine(spline, cv);
  });
  glEnd();
}

void _Curve(Y3dSpline *spline, uint32_t selection, uint32_t flags, const float *k,
            const Y3dDrawContext *dc)
{
  const Y3dpPrefs &prefs = Y3dp_Prefs;
  const float lineWidth = (selection != 0 || (flags & Y3DDISPLAY_SELECTED))
                              ? prefs.LineWidthSelectedSplines
                              : prefs.LineWidthSplines;
  const float w = lineWidth * spline->LineWidth * (float)dc->SSAAFactor;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glLineWidth(w);
  const float *c = _CurveColor(spline, selection, flags, k, dc);
  _VertexArrayOnly();
  if (spline->Type == Y3DSPLINE_LINEAR) {
    if (spline->Flags & (Y3DSPLINE_DRAW_CV_COLORS | Y3DSPLINE_DRAW_CV_WIDTHS |
                         Y3DSPLINE_DRAW_PER_SEGMENT)) {
      _StyledLinear(spline, w, c, dc);
    } else {
      glColor4fv(c);
      glVertexPointer(3, GL_FLOAT, spline->PointStride * (GLsizei)sizeof(float),
                      spline->LinearSegments);
      if (spline->Closed)
        glDrawArrays(GL_LINE_LOOP, 0, (GLsizei)spline->NumOfLinearSegments);
      else
        glDrawArrays(GL_LINE_STRIP, 0, (GLsizei)(spline->NumOfLinearSegments + 1));
    }
  } else {
    _ForEachSegment(spline, [&](int64_t, const Y3dSplineCV &cv) {
      _SegmentColor(cv, c, dc);
      _CacheStrip(spline, cv);
    });
  }
  glLineWidth(prefs.LineWidth * (float)dc->SSAAFactor);
  glDisable(GL_BLEND);
}

// The colour of a Bézier CV's handle mode; null keeps the current colour.
const float *_HandleColor(const Y3dSplineCV &cv, const Y3dDrawContext *dc, const float *other)
{
  switch (cv.HandleType) {
  case 1:
    return _Color(dc, Y3DDC_HANDLE_MODE1_COLOR);
  case 2:
    return _Color(dc, Y3DDC_VERTEX_COLOR);
  case 4:
    return _Color(dc, Y3DDC_HANDLE_MODE4_COLOR);
  default:
    return other;
  }
}

void _Handles(Y3dSpline *spline, const Y3dDrawContext *dc)
{
  const Y3dpPrefs &prefs = Y3dp_Prefs;
  const float factor = (float)dc->SSAAFactor;
  glLineWidth(prefs.LineWidthSplines >= 2 ? prefs.LineWidthSelectedSplines * factor * 0.5f
                                          : prefs.LineWidthSelectedSplines * factor);
  if (spline->Type == Y3DSPLINE_BEZIER) {
    glBegin(GL_LINES);
    for (int64_t i = 0; i < spline->NumOfCVs; i++) {
      const Y3dSplineCV &cv = spline->CVs[i];
      if (const float *color = _HandleColor(cv, dc, nullptr))
        glColor4fv(color);
      if (!_IncomingLinear(spline, i)) {
        glVertex3fv(cv.PrevHandle);
        glVertex3fv(cv.Position);
      }
      if (!_OutgoingLinear(cv)) {
        glVertex3fv(cv.Position);
        glVertex3fv(cv.NextHandle);
      }
    }
    glEnd();
  } else if (_IsBSplineLike(spline)) {
    glColor4fv(_Color(dc, Y3DDC_VERTEX_COLOR));
    glBegin(spline->Closed ? GL_LINE_LOOP : GL_LINE_STRIP);
    for (int64_t i = 0; i < spline->NumOfCVs; i++)
      glVertex3fv(spline->CVs[i].Position);
    glEnd();
  }
  if (prefs.LineWidth > 2)
    glLineWidth(prefs.LineWidth * factor);
}

void _CVs(Y3dSpline *spline, const Y3dDrawContext *dc)
{
  const int32_t s = _Y3dGL_PointSize(Y3dp_Prefs.PointSize, dc->SSAAFactor);
  const int32_t S = _Y3dGL_PointSize(Y3dp_Prefs.SelectedPointSize, dc->SSAAFactor);
  const uint8_t *hollow = s == 1 ? Y3d_FilledPoint_bits : _Y3dGL_HollowPointBits(s);
  const uint8_t *filled = Y3d_FilledPoint_bits;
  // The bitmaps' rows are 4 bytes; texture uploads leave other alignments.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (spline->Type == Y3DSPLINE_BEZIER) {
    for (int64_t i = 0; i < spline->NumOfCVs; i++) {
      const Y3dSplineCV &cv = spline->CVs[i];
      glColor4fv(_HandleColor(cv, dc, _Color(dc, Y3DDC_VERTEX_COLOR)));
      if (!_IncomingLinear(spline, i))
        _Y3dGL_BitmapPoint(cv.PrevHandle, s, hollow);
      if (!_OutgoingLinear(cv))
        _Y3dGL_BitmapPoint(cv.NextHandle, s, hollow);
      if (cv.Flags & kHighlighted) {
        glColor4fv(_Color(dc, Y3DDC_HIGHLIGHTED_POINT_COLOR));
        _Y3dGL_BitmapPoint(cv.Position, S, filled);
      } else if (cv.Flags & Y3DSPLINECV_SELECTED) {
        glColor4fv(_Color(dc, Y3DDC_SELECTED_POINT_COLOR));
        _Y3dGL_BitmapPoint(cv.Position, S, filled);
      } else {
        _Y3dGL_BitmapPoint(cv.Position, s, filled);
      }
    }
    return;
  }
  // Unselected CVs, then the selected ones, then the highlighted ones, each
  // set only while CVs remain.
  struct _Set {
    int Slot;
    int32_t Size;
    bool (*Takes)(uint16_t flags);
  };
  const _Set sets[3] = {
      {Y3DDC_VERTEX_COLOR, s, [](uint16_t f) { return !(f & (Y3DSPLINECV_SELECTED | kHighlighted)); }},
      {Y3DDC_SELECTED_POINT_COLOR, S,
       [](uint16_t f) { return (f & Y3DSPLINECV_SELECTED) && !(f & kHighlighted); }},
      {Y3DDC_HIGHLIGHTED_POINT_COLOR, S, [](uint16_t f) { return (f & kHighlighted) != 0; }}};
  int64_t drawn = 0;
  for (const _Set &set : sets) {
    if (drawn >= spline->NumOfCVs)
      break;
    glColor4fv(_Color(dc, set.Slot));
    for (int64_t i = 0; i < spline->NumOfCVs; i++)
      if (set.Takes(spline->CVs[i].Flags)) {
        _Y3dGL_BitmapPoint(spline->CVs[i].Position, set.Size, filled);
        drawn++;
      }
  }
}

void _Normals(Y3dSpline *spline, const Y3dDrawContext *dc)
{
  glColor4fv(_Color(dc, Y3DDC_NORMAL_COLOR));
  const Y3dSplineGLBuffers *buffers = spline->GLBuffers;
  const int64_t segments = spline->NumOfLinearSegments;
  if (segments < 1 || !buffers || !buffers->NormalLines ||
      buffers->NormalLinesSize < 24 * segments)
    return;
  _VertexArrayOnly();
  glVertexPointer(3, GL_FLOAT, 12, buffers->NormalLines);
  glDrawArrays(GL_LINES, 0, (GLsizei)(2 * segments));
}

bool _HasSegments(const Y3dSpline *spline)
{
  return spline->NumOfLinearSegments > 0 && spline->LinearSegments;
}

// Brings the spline's tessellation up to date when it has none.
void _EnsureSegments(Y3dSpline *spline)
{
  if (_HasSegments(spline))
    return;
  const Y3dObjectClass *cls = (const Y3dObjectClass *)spline->Geometry.Object.Header.Class;
  if (cls && cls->UpdateForDisplay)
    cls->UpdateForDisplay(&spline->Geometry.Object, Y3DSPLINE_CHANGED, 0, nullptr);
}

} // namespace

void Y3dSpline_GLDraw(Y3dSpline *spline, uint32_t selection, Y3dDrawContext *dc)
{
  if (!spline || !dc || !spline->CVs || spline->NumOfCVs <= 0)
    return;
  const float *k = spline->UseCustomColor ? spline->RGBAColor : _Color(dc, Y3DDC_WIRE_COLOR);
  uint32_t flags = dc->DisplayFlags;
  if (spline->Geometry.Object.Base.Locks_Count > 0)
    flags |= Y3DDISPLAY_LOCKED;
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  _EnsureSegments(spline);
  if (_HasSegments(spline))
    _Curve(spline, selection, flags, k, dc);
  if (!(flags & Y3DDISPLAY_SELECTED))
    return;
  if (dc->Show.SplineTangents && (spline->Flags & Y3DSPLINE_DRAW_HANDLES))
    _Handles(spline, dc);
  if (dc->Show.SplineCVs && (spline->Flags & Y3DSPLINE_DRAW_CVS))
    _CVs(spline, dc);
  glLineWidth(Y3dp_Prefs.LineWidth * (float)dc->SSAAFactor);
  if (dc->Show.SplineNormals)
    _Normals(spline, dc);
}

void Y3dSpline_GLDrawForPick(Y3dSpline *spline, uint32_t displayFlags, uint32_t pickFlags)
{
  if (!spline || !spline->CVs || spline->NumOfCVs <= 0)
    return;
  const bool wholeOnly = _Y3dGL_PicksWholeOnly(pickFlags);
  if (pickFlags &
      (Y3DITEM_MODEL | Y3DITEM_OBJECT | Y3DITEM_SPLINE | Y3DITEM_SPLINE_SEGMENT)) {
    _EnsureSegments(spline);
    _VertexArrayOnly();
    if (!wholeOnly)
      glPushName(Y3DITEM_SPLINE_SEGMENT);
    _ForEachSegment(spline, [&](int64_t name, const Y3dSplineCV &cv) {
      if (!wholeOnly)
        glPushName((GLuint)name);
      _Segment(spline, cv);
      if (!wholeOnly)
        glPopName();
    });
    if (!wholeOnly)
      glPopName();
    if (pickFlags == Y3DITEM_MODEL)
      return;
  }
  if (!(displayFlags & Y3DDISPLAY_SELECTED) || !(pickFlags & Y3DITEM_SPLINE_CV))
    return;
  const int32_t size = _Y3dGL_PickPointSize(Y3dp_Prefs.PointSize + 2);
  const uint8_t *bitmap = _Y3dGL_FilledPointBits(size);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPushName(Y3DITEM_SPLINE_CV);
  for (int64_t i = 0; i < spline->NumOfCVs; i++) {
    const Y3dSplineCV &cv = spline->CVs[i];
    glPushName((GLuint)i);
    if (spline->Type == Y3DSPLINE_BEZIER) {
      if (!_IncomingLinear(spline, i)) {
        glPushName(0);
        _Y3dGL_BitmapPoint(cv.PrevHandle, size, bitmap);
        glPopName();
      }
      glPushName(1);
      _Y3dGL_BitmapPoint(cv.Position, size, bitmap);
      glPopName();
      if (!_OutgoingLinear(cv)) {
        glPushName(2);
        _Y3dGL_BitmapPoint(cv.NextHandle, size, bitmap);
        glPopName();
      }
    } else {
      _Y3dGL_BitmapPoint(cv.Position, size, bitmap);
    }
    glPopName();
  }
  glPopName();
}
