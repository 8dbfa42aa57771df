// The scale's value model: storing a value (value list, alignment, value
// range), the setter and getter family of each kind, the text of the value
// and typed text applied back, the arrow buttons and the pointer's drag
// step.
#include <float.h>
#include <math.h>

#include <cmath>
#include <stdio.h>

#include "ycore/Log.h"
#include "ycore/StrParse.h"
#include "ycore/Time.h"
#include "xy/TextField.h"
#include "ScalePrivate.h"

namespace {

const char _File[] = "ScaleValue.cpp";

template <typename T> constexpr bool _Integer = std::is_integral_v<T>;

// Picks the first element not less than v, so a value between two elements goes to the upper one,
// not the nearest: with 10, 20, 30 the value 12 gives index 1 and 35 gives index 2, the last. This
// relies on an ascending list. An empty list would give -1, so callers test _XyScale_HasList
// first.
template <typename T> int32_t _SnapIndex(const XyScalePart *s, T v)
{
  const T *elements = (const T *)s->ValueArray;
  // The test is "not less" rather than "greater or equal" so that a NaN, for which each comparison
  // is false, stops at index 0 instead of running to the end.
  for (int32_t i = 0; i < s->ValueCount; i++)
    if (!(elements[i] < v))
      return i;
  return s->ValueCount - 1;
}

// Needs at least one element, since std::clamp has no defined result when its upper bound is below
// its lower one. The array is read as T, so its element type has to match ValueType.
template <typename T> T _Element(const XyScalePart *s, int32_t index)
{
  return ((const T *)s->ValueArray)[std::clamp(index, 0, s->ValueCount - 1)];
}

// Below Minimum gives Minimum, else above Maximum gives Maximum, so that
// Minimum wins an inverted range; a NaN stays.
template <typename T> T _Clamp(XyScalePart *s, T v)
{
  const T minimum = _XyScale_Slot<T>(s->Minimum), maximum = _XyScale_Slot<T>(s->Maximum);
  return v < minimum ? minimum : v > maximum ? maximum : v;
}

// Alignment works in 64 bits and may step past the range of T. With AlignTo 10, AlignOffset 0 and
// Minimum 2147483645, the int32_t value 2147483646 aligns to 2147483650, and the clamp turns that
// into 2147483647 instead of letting the cast wrap.
template <typename T> T _Aligned(XyScalePart *s, T v)
{
  return (T)std::clamp<int64_t>(_XyScale_Align(s, v, _XyScale_Slot<T>(s->Minimum)),
                                std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}

// The number's text ("-" when insensitive or undefined); the shown value
// becomes the number read back from it.
template <typename T> void _Format(XyWidget *w, T v, char *text, size_t size)
{
  XyScalePart *s = _XyScale_Part(w);
  // The dash leaves Shown as it was, since there is no number to read back.
  if (s->ValueUndefined || !_XySensitive(w)) {
    snprintf(text, size, "-");
    return;
  }
  const int cap = std::is_same_v<T, int64_t> ? XYSCALE_DECIMALS_MAX_I64 : XYSCALE_DECIMALS_MAX;
  const int d = std::min<int>(s->DecimalPoints, cap);
  // An integer kind with decimals is displayed as fixed point: with DecimalPoints 2 the value 1234
  // becomes 12.34, and 5 becomes 0.05 with a leading space, because the width is at least five
  // characters.
  if constexpr (_Integer<T>) {
    if (d == 0)
      snprintf(text, size, "%lld", (long long)v);
    else
      snprintf(text, size, "%5.*f", d, (double)v * pow(10.0, -d));
    long long shown;
    if (sscanf(text, "%lld", &shown) == 1)
      _XyScale_Slot<T>(s->Shown) = (T)shown;
  } else {
    // Shown keeps the rounded number: 1.23456 with DecimalPoints 2 leaves 1.23 there. _ApplyKind
    // compares the field's text with it to tell an edit from text that was merely displayed.
    snprintf(text, size, "%.*f", d, (double)v);
    _XyScale_Slot<T>(s->Shown) = (T)YStr_StringToDouble(text);
  }
}

// With a value list the number comes from ValueIndex, because a drag through the list in
// _XyScale_DragStep moves the index and leaves Value alone.
template <typename T> T _HasListShown(XyScalePart *s)
{
  return _XyScale_HasList(s) ? _Element<T>(s, s->ValueIndex) : _XyScale_Slot<T>(s->Value);
}

void _SetText(XyWidget *w, const char *text)
{
  if (XyWidget *field = _XyScale_Part(w)->TextField)
    XyTextField_SetString(field, text, 0);
}

// Displays a number that is not stored yet. _ApplyKind corrects the text before it writes Value,
// when _XyScale_ShowValue would still format the old state.
template <typename T> void _ShowNumber(XyWidget *w, T v)
{
  char text[64];
  _Format(w, v, text, sizeof text);
  _SetText(w, text);
}

// The internal store: value list, alignment, value range; force stores and
// notifies an unchanged value, rescale also repaints the slider.
template <typename T> void _Store(XyWidget *w, T v, bool notify, bool force, bool rescale)
{
  XyScalePart *s = _XyScale_Part(w);
  T &value = _XyScale_Slot<T>(s->Value);
  // The raw argument is compared here, before snapping and aligning, so the common case of setting
  // the same value again costs no redraw and no callback. A NaN equals nothing and goes on.
  if (v == value && !force && !rescale) {
    if constexpr (!_Integer<T>)
      s->ValueUndefined = 0;
    return;
  }
  // A list replaces alignment altogether; the floating kinds without a list are neither snapped
  // nor aligned.
  if (_XyScale_HasList(s)) {
    s->ValueIndex = _SnapIndex(s, v);
    v = _Element<T>(s, s->ValueIndex);
  } else if constexpr (_Integer<T>) {
    v = _Aligned(s, v);
  }
  // The range comes last and therefore wins over alignment: with AlignTo 10 and Maximum 25, the
  // value 38 aligns to 30 and is stored as 25.
  v = _Clamp(s, v);
  // Cleared before the text is made, so that the stored value shows.
  s->ValueUndefined = 0;
  // A second comparison is needed because the corrections may lead back to the stored value: with
  // AlignTo 10 and 20 stored, a request for 23 aligns to 20 and ends here without callbacks.
  if (v != value || force || rescale) {
    // The value is written before the first callback, so a getter called from there already
    // returns the new number while the bar and the text still show the old one. The second
    // callback runs once both are updated.
    value = v;
    if (notify)
      _XyScale_Call(w, s->ValueChangedBeforeRedrawCallback, XYCR_SCALE_VALUE_BEFORE_REDRAW, 0, 1,
                    0);
    _XyScale_BarUpdate(w, rescale);
    _XyScale_ShowValue(w);
    if (notify)
      _XyScale_Call(w, s->ValueChangedCallback, XYCR_SCALE_VALUE_CHANGED, 0, 1, 0);
  }
}

// Whether the scale is of the kind; a floating setter on another kind says
// so on standard output.
template <typename T> bool _KindIs(XyWidget *w, const char *function, int line)
{
  // A widget that is not a scale fails without a message, and ValueType is read after this test
  // alone. A mismatch of the integer kinds is also silent.
  if (!_XyScale_Is(w))
    return false;
  if (_XyScale_Part(w)->ValueType == _XyScale_KindOf<T>())
    return true;
  if constexpr (std::is_same_v<T, float>)
    printf("%s() %s:%d [%s%s%s] TYPE MISMATCH\n", function, _File, line, YCodeCyan,
           w->Object.Name ? w->Object.Name : "", YCodeNormal);
  else if constexpr (std::is_same_v<T, double>)
    printf("%s() %s:%d  TYPE MISMATCH\n", function, _File, line);
  fflush(stdout);
  return false;
}

// Whether the value and every bound equal the stored ones (a NaN never
// does).
template <typename T>
bool _SameRanges(XyScalePart *s, T v, T minimum, T maximum, T scaleMinimum, T scaleMaximum)
{
  return v == _XyScale_Slot<T>(s->Value) && minimum == _XyScale_Slot<T>(s->Minimum) &&
         maximum == _XyScale_Slot<T>(s->Maximum) &&
         scaleMinimum == _XyScale_Slot<T>(s->ScaleMinimum) &&
         scaleMaximum == _XyScale_Slot<T>(s->ScaleMaximum);
}

// Stores the ranges (the display range equal to the value range unless two)
// and then the value, forced. compared: the caller has already found the
// arguments different from the stored state.
template <typename T>
void _SetRanges(XyWidget *w, T v, T minimum, T maximum, T scaleMinimum, T scaleMaximum,
                bool two, int notify, bool compared = false)
{
  XyScalePart *s = _XyScale_Part(w);
  // Callers with a single range pass zeros for the display range; they are replaced here, before
  // the comparison, so that the comparison sees the bounds that would be stored.
  if (!two)
    scaleMinimum = minimum, scaleMaximum = maximum;
  if (!compared && _SameRanges(s, v, minimum, maximum, scaleMinimum, scaleMaximum))
    return;
  // The bounds have to be in place before _Store, which aligns and clamps against them. Going from
  // 0..10 to 100..200 with the value 150, the old bounds would cut it to 10.
  _XyScale_Slot<T>(s->Minimum) = minimum;
  _XyScale_Slot<T>(s->Maximum) = maximum;
  _XyScale_Slot<T>(s->ScaleMinimum) = scaleMinimum;
  _XyScale_Slot<T>(s->ScaleMaximum) = scaleMaximum;
  bool rescale = false;
  // In RulerMode the trough is rebuilt for the new bounds before the slider is placed, and rescale
  // makes _Store pass force to _XyScale_BarUpdate.
  if (s->CreateScale && s->RulerMode) {
    _XyScale_BuildTrough(w, true);
    rescale = true;
  }
  // Forced because the same value sits at another pixel once the bounds change: 50 is the middle
  // of 0..100 but a quarter of 0..200. With notify set, the callbacks therefore run even if the
  // value itself is unchanged.
  _Store<T>(w, v, notify, true, rescale);
}

// Applies the text field's text: read, snapped, aligned, clamped, written
// back when corrected, stored and reported.
template <typename T> void _ApplyKind(XyWidget *w, const char *text, bool activate, bool shift)
{
  XyScalePart *s = _XyScale_Part(w);
  T number;
  if constexpr (_Integer<T>) {
    long long n;
    if (sscanf(text, "%lld", &n) != 1) {
      // No integer in the text: the value stays and its text comes back.
      _XyScale_ShowValue(w);
      return;
    }
    // Clamped before the cast, so that 3000000000 typed into an int32_t scale becomes 2147483647
    // instead of wrapping.
    number = (T)std::clamp<long long>(n, std::numeric_limits<T>::min(),
                                      std::numeric_limits<T>::max());
  } else {
    const double read = YStr_StringToDouble(text);
    // A float takes the largest float for a number beyond its range.
    number = std::is_same_v<T, float> && std::isfinite(read)
                 ? (T)std::clamp(read, -(double)FLT_MAX, (double)FLT_MAX)
                 : (T)read;
    // Text that still reads as the displayed number is no edit. Without this return, a Value of
    // 1.23456 displayed as 1.23 would be cut to 1.23. The return also comes before the activate
    // callback.
    if (number == _XyScale_Slot<T>(s->Shown))
      return;
    _XyScale_Slot<T>(s->Shown) = number;
  }
  // Tracks whether the accepted number differs from the typed one, in which case the field has to
  // be rewritten.
  bool corrected = false;
  if (_XyScale_HasList(s)) {
    s->ValueIndex = _SnapIndex(s, number);
    const T element = _Element<T>(s, s->ValueIndex);
    // Landing on the last element counts as corrected even if the typed number equals it, so the
    // text is formatted anew there.
    corrected = element != number || s->ValueIndex == s->ValueCount - 1;
    number = element;
  } else if constexpr (_Integer<T>) {
    const T aligned = _Aligned(s, number);
    corrected = aligned != number;
    number = aligned;
  }
  const T clamped = _Clamp(s, number);
  // A NaN passes _Clamp unchanged but differs from itself; the second test keeps it from being
  // taken for a correction.
  corrected |= clamped != number && !(clamped != clamped);
  number = clamped;
  if (corrected)
    _ShowNumber(w, number);
  T &value = _XyScale_Slot<T>(s->Value);
  const int32_t reason = shift ? XYCR_SCALE_TYPED_SHIFT : XYCR_SCALE_TYPED;
  // The order differs from _Store: the activate callback runs between the two value callbacks,
  // after Value is written and before the bar moves.
  if (number != value) {
    value = number;
    s->ValueUndefined = 0;
    _XyScale_Call(w, s->ValueChangedBeforeRedrawCallback, XYCR_SCALE_VALUE_BEFORE_REDRAW, 0, 1, 0);
    if (activate)
      _XyScale_Call(w, s->ActivateCallback, reason, s->ValueIndex, 1, 1);
    _XyScale_BarUpdate(w, false);
    _XyScale_Call(w, s->ValueChangedCallback, XYCR_SCALE_VALUE_CHANGED, 0, 1, 0);
  } else if (activate) {
    _XyScale_Call(w, s->ActivateCallback, reason, s->ValueIndex, 0, 1);
  }
}

void _Apply(XyWidget *w, bool activate, bool shift)
{
  XyScalePart *s = _XyScale_Part(w);
  if (!s->TextField)
    return;
  // The returned string belongs to this function and is freed below, after the apply and the
  // callbacks it runs.
  char *text = XyTextField_GetString(s->TextField);
  if (!text)
    return;
  _XyScale_WithKind(s->ValueType, [&](auto zero) {
    _ApplyKind<decltype(zero)>(w, text, activate, shift);
  });
  free(text);
}

void _TextTimeOut(void *closure, uint32_t *, int32_t, XyTimer *)
{
  auto *w = (XyWidget *)closure;
  // The id is cleared first because the timer has fired: _XyScale_RemoveTextTimeOut must not
  // remove it again, and a timer started by a callback during _Apply must keep its own id.
  _XyScale_Part(w)->TextTimeOut = 0;
  _Apply(w, true, false);
}

// A positive direction adds the increment, a negative one subtracts it, and zero goes to
// ResetValue. The steps stop at the value range: 95 with increment 10 and Maximum 100 gives 100.
template <typename T> void _Step(XyWidget *w, int direction)
{
  XyScalePart *s = _XyScale_Part(w);
  const T v = _XyScale_Slot<T>(s->Value), increment = _XyScale_Slot<T>(s->Increment);
  T next;
  if (direction > 0) {
    const T maximum = _XyScale_Slot<T>(s->Maximum);
    // The sum is made in 64 bits because 2147483647 + 1 overflows int32_t before std::min could
    // limit it.
    if constexpr (_Integer<T>)
      next = (T)std::min<int64_t>((int64_t)v + increment, maximum);
    else
      next = std::min<T>(v + increment, maximum);
  } else if (direction < 0) {
    const T minimum = _XyScale_Slot<T>(s->Minimum);
    if constexpr (_Integer<T>)
      next = (T)std::max<int64_t>((int64_t)v - increment, minimum);
    else
      next = std::max<T>(v - increment, minimum);
  } else {
    next = _XyScale_Slot<T>(s->ResetValue);
  }
  // Not forced, so a step that yields the stored value, as at the end of the range, returns
  // without callbacks.
  _Store<T>(w, next, true, false, false);
}

// A drag step of a scale without value list: a step by the increment, or
// the position's share of the display range (travel - 1 pixels span it).
template <typename T> void _DragKind(XyWidget *w, int32_t travel, int32_t position, int step,
                                     bool update)
{
  XyScalePart *s = _XyScale_Part(w);
  const T v = _XyScale_Slot<T>(s->Value), increment = _XyScale_Slot<T>(s->Increment);
  // A drag is bounded by the display range, whereas _Step uses Minimum and Maximum.
  const T smin = _XyScale_Slot<T>(s->ScaleMinimum), smax = _XyScale_Slot<T>(s->ScaleMaximum);
  T next;
  if constexpr (_Integer<T>) {
    // In 128 bits: the sums and products of a wide INT64 range overflow 64.
    using Wide = __int128;
    Wide n;
    // A nonzero step ignores the position. Otherwise the position is scaled: with travel 101 and a
    // display range of 0..200, position 50 gives 200 * 50 / 100 = 100. The test for travel <= 1
    // also keeps the divisor above zero, and std::min catches a pointer beyond the end.
    if (step > 0)
      n = std::min<Wide>((Wide)v + increment, smax);
    else if (step < 0)
      n = std::max<Wide>((Wide)v - increment, smin);
    else if (travel <= 1 || position <= 0)
      n = smin;
    else
      n = std::min<Wide>(smin + ((Wide)smax - smin) * position / (travel - 1), smax);
    // An unmoved value is not aligned. With AlignTo 10 and both maxima 25, a value of 25 at the
    // end of the trough stays 25 instead of dropping to 20. The outer std::min is needed because
    // alignment can step up past the display maximum.
    if (n != v)
      n = std::min<Wide>(_Aligned<T>(s, (T)n), smax);
    next = (T)n;
  } else {
    if (step > 0)
      next = std::min<T>(v + increment, smax);
    else if (step < 0)
      next = std::max<T>(v - increment, smin);
    else if (travel <= 1 || position <= 0)
      next = smin;
    else
      next = std::min<T>(smin + (smax - smin) * (T)position / (T)(travel - 1), smax);
  }
  if (next == v)
    return;
  // Value and ValueUndefined are set before the text is formatted, or the field would show the old
  // number or a dash. Without update the bar is left alone, but the changed callback still runs.
  _XyScale_Slot<T>(s->Value) = next;
  s->ValueUndefined = 0;
  _XyScale_ShowValue(w);
  if (update) {
    _XyScale_Call(w, s->ValueChangedBeforeRedrawCallback, XYCR_SCALE_VALUE_BEFORE_REDRAW, 0, 1, 0);
    _XyScale_BarUpdate(w, false);
  }
  _XyScale_Call(w, s->ValueChangedCallback, XYCR_SCALE_VALUE_CHANGED, 0, 1, 0);
}

// Gives zero for a widget that is not a scale. ValueType is not checked, so the caller has to use
// the getter of the scale's own kind.
template <typename T> T _Get(XyWidget *w)
{
  return _XyScale_Is(w) ? _XyScale_Slot<T>(_XyScale_Part(w)->Value) : T{};
}

template <typename T> XyWidget *_New(XyWidget *parent, const char *name, XyArg *args,
                                     uint32_t count, bool managed)
{
  // The kind goes into a copy: the caller's array is left as it is.
  XyArg kind = {XyN(ValueType), _XyScale_KindOf<T>()};
  // A null args counts as empty whatever count says; the length passed on is one larger for the
  // added kind.
  XyArg *merged = Xy_MergeArgLists(args, args ? count : 0, &kind, 1);
  if (!merged)
    return nullptr;
  XyWidget *w = managed ? XyWidget_ManagedNew(name, XyScaleWidget_class, parent, merged,
                                              (args ? count : 0) + 1)
                        : XyWidget_New(name, XyScaleWidget_class, parent, merged,
                                       (args ? count : 0) + 1);
  free(merged);
  return w;
}

} // namespace

void _XyScale_FormatValue(XyWidget *w, char *text, size_t size)
{
  XyScalePart *s = _XyScale_Part(w);
  // Leaves an empty string for a kind that _XyScale_WithKind does not know. The buffer must hold
  // at least one character.
  text[0] = 0;
  _XyScale_WithKind(s->ValueType, [&](auto zero) {
    using T = decltype(zero);
    _Format<T>(w, _HasListShown<T>(s), text, size);
  });
}

void _XyScale_ShowValue(XyWidget *w)
{
  // Without a field nothing is formatted, so Shown is not updated either.
  if (!_XyScale_Part(w)->TextField)
    return;
  char text[64];
  _XyScale_FormatValue(w, text, sizeof text);
  _SetText(w, text);
}

int64_t _XyScale_Align(const XyScalePart *s, int64_t v, int64_t minimum)
{
  // In 128 bits, so that values at the ends of INT64 do not overflow.
  const __int128 align = std::max<int32_t>(s->AlignTo.I32, 1);
  // The remainder takes the sign of the distance from AlignOffset, so values move towards the
  // offset from both sides: with AlignTo 10 and offset 0, 27 becomes 20 and -27 becomes -20. With
  // offset 5, 27 becomes 25.
  const __int128 r = ((__int128)v - s->AlignOffset.I32) % align;
  __int128 aligned = (__int128)v - r;
  // A value pushed below the minimum goes one step up instead: 27 with AlignTo 10 and minimum 25
  // gives 30, not 20. The result may lie above Maximum, which this function does not know about.
  if (r != 0 && aligned < minimum)
    aligned += align;
  return (int64_t)std::clamp<__int128>(aligned, INT64_MIN, INT64_MAX);
}

void _XyScale_RemoveTextTimeOut(XyWidget *w)
{
  XyScalePart *s = _XyScale_Part(w);
  // Clearing the id makes a repeated call harmless.
  if (s->TextTimeOut) {
    XyTimer_Remove(s->TextTimeOut);
    s->TextTimeOut = 0;
  }
}

void _XyScale_DragStep(XyWidget *w, int32_t travel, int32_t position, int step, bool update)
{
  XyScalePart *s = _XyScale_Part(w);
  // Typed text still waiting for its delay is dropped, or the timer would apply it over the
  // dragged value.
  _XyScale_RemoveTextTimeOut(w);
  if (!_XyScale_HasList(s)) {
    _XyScale_WithKind(s->ValueType, [&](auto zero) {
      _DragKind<decltype(zero)>(w, travel, position, step, update);
    });
    return;
  }
  // With a list the drag moves through indexes, not numbers. For 5 elements and travel 100,
  // position 50 gives 50 * 4 / 100 = 2 and position 100 gives 4. The product is made in 64 bits so
  // that a long list cannot overflow it.
  const int32_t n = s->ValueCount, old = s->ValueIndex;
  int32_t index;
  if (step > 0)
    index = std::min(old + 1, n - 1);
  else if (step < 0)
    index = std::max(old - 1, 0);
  else if (travel <= 1 || position <= 0)
    index = 0;
  else
    index = (int32_t)std::min<int64_t>((int64_t)position * (n - 1) / travel, n - 1);
  if (index == old)
    return;
  s->ValueIndex = index;
  _XyScale_ShowValue(w);
  if (update)
    _XyScale_BarUpdate(w, false);
  _XyScale_Call(w, s->ValueChangedCallback, XYCR_SCALE_VALUE_CHANGED, index, 1, 0);
}

void _XyScale_TextFieldHandler(XyWidget *field, void *closure, void *callData)
{
  // The scale is found as the parent, so the field has to be its direct child;
  // _XyScale_ButtonHandler relies on the same.
  XyWidget *w = field ? field->Parent : nullptr;
  if (!_XyScale_Is(w))
    return;
  XyScalePart *s = _XyScale_Part(w);
  // A null closure marks a text change, any other an activation. callData is read for the
  // activation alone.
  if (!closure) {
    if (!s->ActivateOnTextChange)
      return;
    _XyScale_RemoveTextTimeOut(w);
    // Each change has just removed the previous timer, so a run of keystrokes is applied once,
    // after the last one has been followed by the full delay. That path activates; the one without
    // delay reports value changes only.
    if (s->ActivateOnTextChangeDelay > 0) {
      s->TextTimeOut = XyTimeOut_Add(s->ActivateOnTextChangeDelay, _TextTimeOut, w);
    } else {
      printf("%s() %s:%d  %sGREEN%s\n", "_XyScale_TextFieldHandler", _File, __LINE__,
             YCodeGreen, YCodeNormal);
      fflush(stdout);
      _Apply(w, false, false);
    }
    return;
  }
  _XyScale_RemoveTextTimeOut(w);
  auto *data = (const XyTextActivateCallData *)callData;
  // Bit 0 of Modifiers selects the shift reason; missing call data counts as no shift.
  _Apply(w, true, data && (data->Modifiers & 1));
}

void _XyScale_ButtonHandler(XyWidget *button, void *closure, void *)
{
  XyWidget *w = button ? button->Parent : nullptr;
  if (!_XyScale_Is(w))
    return;
  // The closure is no pointer but the direction itself, in the sign convention of _Step.
  const int direction = (int)(intptr_t)closure;
  switch (_XyScale_Part(w)->ValueType) {
  case YRESTYPE_INT32:
    _Step<int32_t>(w, direction);
    break;
  case YRESTYPE_FLOAT32:
    _Step<float>(w, direction);
    break;
  case YRESTYPE_FLOAT64:
    _Step<double>(w, direction);
    break;
  default:
    break;
  }
}

void _XyScale_ReadFixedPoint(XyScalePart *s)
{
  // Each slot holds an integer counted in units of the last decimal: 1234 with DecimalPoints 2
  // becomes 12.34. Kinds other than FLOAT64 are written as float, so this is meant for the
  // floating kinds, before anything reads their slots.
  const int32_t d = s->DecimalPoints;
  for (XyScaleValue *slot : {&s->Value, &s->Minimum, &s->Maximum, &s->ScaleMinimum,
                             &s->ScaleMaximum, &s->ResetValue, &s->Increment, &s->AlignTo,
                             &s->AlignOffset}) {
    const int32_t fixed = slot->I32;
    if (s->ValueType == YRESTYPE_FLOAT64)
      slot->F64 = Y_Fixed10To_f64(fixed, d);
    else
      slot->F32 = Y_Fixed10To_f32(fixed, d);
  }
}

void _XyScale_SnapToList(XyScalePart *s)
{
  if (!_XyScale_HasList(s))
    return;
  _XyScale_WithKind(s->ValueType, [&](auto zero) {
    using T = decltype(zero);
    // Index and Value are set together so that they agree from the start: 12 in a list of 10, 20,
    // 30 gives index 1 and Value 20. No callback runs and the range is not applied.
    s->ValueIndex = _SnapIndex(s, _XyScale_Slot<T>(s->Value));
    _XyScale_Slot<T>(s->Value) = _Element<T>(s, s->ValueIndex);
  });
}

// ----- the public family -----

void XyScale_SetValue(XyWidget *w, int32_t value, int notify)
{
  if (_KindIs<int32_t>(w, __func__, __LINE__))
    _Store<int32_t>(w, value, notify, false, false);
}

void XyScale_SetValueAndRange(XyWidget *w, int32_t value, int32_t minimum, int32_t maximum,
                              int notify)
{
  if (!_KindIs<int32_t>(w, __func__, __LINE__))
    return;
  if (_SameRanges<int32_t>(_XyScale_Part(w), value, minimum, maximum, minimum, maximum))
    return;
  // The arguments differ from the stored state: a repaired maximum that
  // happens to equal the stored one is still stored and notified.
  if (minimum >= maximum) {
    printf("%s() %s:%d  %sPMaximum is <= PMinimum%s Min %d Max %d\n", __func__, _File, __LINE__,
           YCodeYellow, YCodeNormal, minimum, maximum);
    fflush(stdout);
    // The maximum is raised to one above the minimum, so 5..5 becomes 5..6. The sum is made in 64
    // bits; a minimum of INT32_MAX leaves both bounds equal.
    maximum = (int32_t)std::min<int64_t>((int64_t)minimum + 1, INT32_MAX);
  }
  _SetRanges<int32_t>(w, value, minimum, maximum, 0, 0, false, notify, true);
}

void XyScale_SetValueAndRanges(XyWidget *w, int32_t value, int32_t minimum, int32_t maximum,
                               int32_t scaleMinimum, int32_t scaleMaximum, int notify)
{
  if (_KindIs<int32_t>(w, __func__, __LINE__))
    _SetRanges<int32_t>(w, value, minimum, maximum, scaleMinimum, scaleMaximum, true, notify);
}

void XyScale_SetValue_i64(XyWidget *w, int64_t value, int notify)
{
  if (_KindIs<int64_t>(w, __func__, __LINE__))
    _Store<int64_t>(w, value, notify, false, false);
}

// The bounds are stored as given; raising the maximum is done in XyScale_SetValueAndRange alone.
void XyScale_SetValueAndRange_i64(XyWidget *w, int64_t value, int64_t minimum, int64_t maximum,
                                  int notify)
{
  if (_KindIs<int64_t>(w, __func__, __LINE__))
    _SetRanges<int64_t>(w, value, minimum, maximum, 0, 0, false, notify);
}

void XyScale_SetValueAndRanges_i64(XyWidget *w, int64_t value, int64_t minimum, int64_t maximum,
                                   int64_t scaleMinimum, int64_t scaleMaximum, int notify)
{
  if (_KindIs<int64_t>(w, __func__, __LINE__))
    _SetRanges<int64_t>(w, value, minimum, maximum, scaleMinimum, scaleMaximum, true, notify);
}

// Returns what was stored, not what was asked: 1.5 with Maximum 1.0 returns 1.0. On a scale of
// another kind the float slot is returned unchanged, and for other widgets zero.
float XyScale_SetValue_f32(XyWidget *w, float value, int notify)
{
  if (!_KindIs<float>(w, __func__, __LINE__))
    return _Get<float>(w);
  _Store<float>(w, value, notify, false, false);
  return _XyScale_Part(w)->Value.F32;
}

void XyScale_SetValueAndRange_f32(XyWidget *w, float value, float minimum, float maximum,
                                  int notify)
{
  if (_KindIs<float>(w, __func__, __LINE__))
    _SetRanges<float>(w, value, minimum, maximum, 0, 0, false, notify);
}

void XyScale_SetValueAndRanges_f32(XyWidget *w, float value, float minimum, float maximum,
                                   float scaleMinimum, float scaleMaximum, int notify)
{
  if (_KindIs<float>(w, __func__, __LINE__))
    _SetRanges<float>(w, value, minimum, maximum, scaleMinimum, scaleMaximum, true, notify);
}

// Returns the stored value after list and range, like the float setter.
double XyScale_SetValue_f64(XyWidget *w, double value, int notify)
{
  if (!_KindIs<double>(w, __func__, __LINE__))
    return _Get<double>(w);
  _Store<double>(w, value, notify, false, false);
  return _XyScale_Part(w)->Value.F64;
}

void XyScale_SetValueAndRange_f64(XyWidget *w, double value, double minimum, double maximum,
                                  int notify)
{
  if (_KindIs<double>(w, __func__, __LINE__))
    _SetRanges<double>(w, value, minimum, maximum, 0, 0, false, notify);
}

void XyScale_SetValueAndRanges_f64(XyWidget *w, double value, double minimum, double maximum,
                                   double scaleMinimum, double scaleMaximum, int notify)
{
  if (_KindIs<double>(w, __func__, __LINE__))
    _SetRanges<double>(w, value, minimum, maximum, scaleMinimum, scaleMaximum, true, notify);
}

// Writes the slot without checking ValueType, redrawing or notifying; the next step or drag reads
// it. The argument comes back even if w is not a scale.
float XyScale_SetIncrement_f32(XyWidget *w, float increment)
{
  if (_XyScale_Is(w))
    _XyScale_Part(w)->Increment.F32 = increment;
  return increment;
}

double XyScale_SetIncrement_f64(XyWidget *w, double increment)
{
  if (_XyScale_Is(w))
    _XyScale_Part(w)->Increment.F64 = increment;
  return increment;
}

int32_t XyScale_GetValue(XyWidget *w)
{
  return _Get<int32_t>(w);
}

int64_t XyScale_GetValue_i64(XyWidget *w)
{
  return _Get<int64_t>(w);
}

float XyScale_GetValue_f32(XyWidget *w)
{
  return _Get<float>(w);
}

double XyScale_GetValue_f64(XyWidget *w)
{
  return _Get<double>(w);
}

XyWidget *XyScale_New_i32(XyWidget *parent, const char *name, XyArg *args, uint32_t count)
{
  return _New<int32_t>(parent, name, args, count, true);
}

XyWidget *XyScale_New_i64(XyWidget *parent, const char *name, XyArg *args, uint32_t count)
{
  return _New<int64_t>(parent, name, args, count, true);
}

// Unlike the other XyScale_New forms, this one creates the widget unmanaged;
// XyScale_ManagedNew_f32 is the managed counterpart.
XyWidget *XyScale_New_f32(XyWidget *parent, const char *name, XyArg *args, uint32_t count)
{
  return _New<float>(parent, name, args, count, false);
}

XyWidget *XyScale_ManagedNew_f32(XyWidget *parent, const char *name, XyArg *args,
                                 uint32_t count)
{
  return _New<float>(parent, name, args, count, true);
}

XyWidget *XyScale_New_f64(XyWidget *parent, const char *name, XyArg *args, uint32_t count)
{
  return _New<double>(parent, name, args, count, true);
}
