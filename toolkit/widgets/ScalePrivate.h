// What the scale's files share: the parts of the record, the value kinds
// as C++ types, and the operations of the value model, the drawing and the
// pointer that call each other.
#ifndef XY_TOOLKIT_SCALEPRIVATE_H
#define XY_TOOLKIT_SCALEPRIVATE_H

#include "xy/Scale.h"
#include "../Private.h"

// Digits after the point the formats have: 6, 12 for INT64.
enum { XYSCALE_DECIMALS_MAX = 6, XYSCALE_DECIMALS_MAX_I64 = 12 };

inline XyScalePart *_XyScale_Part(XyWidget *w)
{
  return &((XyScaleWidget *)w)->Scale;
}

inline XyLabelPart *_XyScale_Label(XyWidget *w)
{
  return &((XyScaleWidget *)w)->Label;
}

bool _XyScale_Is(XyWidget *w);

// The slot in the form of T.
template <typename T> T &_XyScale_Slot(XyScaleValue &v)
{
  if constexpr (std::is_same_v<T, int32_t>)
    return v.I32;
  else if constexpr (std::is_same_v<T, int64_t>)
    return v.I64;
  else if constexpr (std::is_same_v<T, float>)
    return v.F32;
  else
    return v.F64;
}

template <typename T> constexpr uint8_t _XyScale_KindOf()
{
  if constexpr (std::is_same_v<T, int32_t>)
    return YRESTYPE_INT32;
  else if constexpr (std::is_same_v<T, int64_t>)
    return YRESTYPE_INT64;
  else if constexpr (std::is_same_v<T, float>)
    return YRESTYPE_FLOAT32;
  else
    return YRESTYPE_FLOAT64;
}

// Runs f with a value of the scale's kind (a zero of int32_t, int64_t, float
// or double); false for any other kind.
template <typename F> bool _XyScale_WithKind(uint8_t kind, F &&f)
{
  switch (kind) {
  case YRESTYPE_INT32:
    f(int32_t{});
    return true;
  case YRESTYPE_INT64:
    f(int64_t{});
    return true;
  case YRESTYPE_FLOAT32:
    f(float{});
    return true;
  case YRESTYPE_FLOAT64:
    f(double{});
    return true;
  default:
    return false;
  }
}

// A colour holder given a colour by value or as a shared colour.
inline bool _XyScale_ColorGiven(const XyColor *color)
{
  return color->Set || color->SharedPtr;
}

inline bool _XyScale_HasList(const XyScalePart *s)
{
  return s->ValueArray && s->ValueCount >= 1;
}

inline bool _XyScale_Vertical(const XyScalePart *s)
{
  return s->Orientation == XYSCALE_VERTICAL;
}

inline bool _XyScale_HasBar(const XyScalePart *s)
{
  return s->CreateScale && (s->ScaleType & (XYSCALE_SLIDER | XYSCALE_THERMOMETER));
}

// The callbacks' record for a reason.
void _XyScale_Call(XyWidget *w, XyCallbackList *list, int32_t reason, int32_t index,
                   uint8_t changed, uint8_t typed);

// ----- value model (ScaleValue.cpp) -----
// The text of the value ("-" while undefined or insensitive), the shown
// value read back from it.
void _XyScale_FormatValue(XyWidget *w, char *text, size_t size);
// Formats the value into the text field, when there is one.
void _XyScale_ShowValue(XyWidget *w);
// Integer alignment (AlignTo below 1 counts as 1).
int64_t _XyScale_Align(const XyScalePart *s, int64_t v, int64_t minimum);
void _XyScale_RemoveTextTimeOut(XyWidget *w);
// Steps or places the value from the pointer.
void _XyScale_DragStep(XyWidget *w, int32_t travel, int32_t position, int step, bool update);
void _XyScale_TextFieldHandler(XyWidget *field, void *closure, void *callData);
void _XyScale_ButtonHandler(XyWidget *button, void *closure, void *callData);
// Reads the integer resources of a DecimalPoints scale as fixed point.
void _XyScale_ReadFixedPoint(XyScalePart *s);
// Snaps Value to the value list at creation.
void _XyScale_SnapToList(XyScalePart *s);

// ----- drawing and pointer (ScaleDraw.cpp) -----
YpImage *_XyScale_Draw(XyWidget *w, YpImage *image);
void _XyScale_BuildTrough(XyWidget *w, bool force);
void _XyScale_BuildSlider(XyWidget *w, bool force);
void _XyScale_BuildThermo(XyWidget *w);
void _XyScale_ReleaseImages(XyScalePart *s);
void _XyScale_BarUpdate(XyWidget *w, bool force);
void _XyScale_ValueToPixels(XyWidget *w, int32_t *extent, int32_t *position);
void _XyScale_Locate(XyWidget *w, int32_t x, int32_t y);
// The hover state at the pointer, from the server (Resize, Realize).
void _XyScale_LocateFromServer(XyWidget *w);
void _XyScale_Action(XyWidget *w, XyEvent *event, char **params, uint32_t *count);

// ----- layout (Scale.cpp) -----
void _XyScale_Layout(XyWidget *w, int32_t width, int32_t height, int mode);
void _XyScale_PreferredSize(XyWidget *w, int32_t *width, int32_t *height);

#endif
