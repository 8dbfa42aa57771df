// Splines from comma-separated text: a header line of column names, then one
// line of numbers per CV. An odd column count gives one spline of (x, y, z)
// columns, an even one a spline per (x, y) column pair.
#include "y3d/Spline.h"

#include "ycore/List.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"
#include "ycore/StrParse.h"

#include <charconv>
#include <string>
#include <vector>

namespace {

const float _Colors[8][3] = {
  {0.75f, 0, 0},     {0, 0.75f, 0},     {0, 0, 0.75f},     {0, 0.75f, 0.75f},
  {0.75f, 0, 0.75f}, {0.75f, 0.75f, 0}, {0.75f, 0.5f, 0},  {0.75f, 0.75f, 0.75f},
};

// A field as a number: a full decimal number with its exponent, read exactly;
// anything else as the core's number reader reads it.
double _Number(const std::string &field)
{
  const char *p = field.c_str(), *end = p + field.size();
  while (p < end && (*p == ' ' || *p == '\t'))
    p++;
  if (p < end && *p == '+')
    p++;
  double value;
  const auto [rest, error] = std::from_chars(p, end, value);
  if (error == std::errc() && rest > p) {
    const char *q = rest;
    while (q < end && (*q == ' ' || *q == '\t' || *q == '\r'))
      q++;
    if (q == end)
      return value;
  }
  return YStr_StringToDouble(field.c_str());
}

// Drops the '\r' of a CRLF line end.
void _TrimCR(std::string &text)
{
  if (!text.empty() && text.back() == '\r')
    text.pop_back();
}

} // namespace

int Y3dSplines_ReadFromCSV(const char *text, int64_t length, Y3dSpline ***splines, int64_t *count)
{
  if (!text || !splines || !count)
    return YRES_NO_DATA;
  int64_t at = 0;
  auto more = [&] { return at < length && text[at] != 0; };

  // Header.
  std::vector<std::string> names;
  std::string name;
  bool lineFeed = false;
  for (;;) {
    if (!more()) {
      // A NUL ends the last name; the end of the buffer drops it.
      if (at < length)
        names.push_back(name);
      break;
    }
    const char c = text[at++];
    if (c == '\n') {
      _TrimCR(name);
      names.push_back(name);
      lineFeed = true;
      break;
    }
    if (c == ',') {
      names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  const int64_t columnCount = (int64_t)names.size();
  if (columnCount == 0)
    return YRES_NO_DATA;

  const bool odd = columnCount % 2 == 1;
  const int64_t splineCount = odd ? 1 : columnCount / 2;
  const int64_t perSpline = odd ? 3 : 2;
  std::vector<Y3dSpline *> made((size_t)splineCount, nullptr);
  for (int64_t s = 0; s < splineCount; s++) {
    Y3dSpline *spline = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
    if (!spline)
      continue;
    const std::string title =
        odd ? names[0] : names[(size_t)(2 * s)] + " - " + names[(size_t)(2 * s + 1)];
    YObject_SetName(&spline->Geometry.Object.Header, YStrDup(title.c_str()), 0);
    if (splineCount > 1) {
      spline->UseCustomColor = 1;
      for (int k = 0; k < 3; k++)
        spline->RGBAColor[k] = _Colors[s % 8][k];
      spline->RGBAColor[3] = 1;
    }
    made[(size_t)s] = spline;
    YLst_PointerAdd((void ***)splines, count, spline);
  }

  // Data: field j of a line goes to spline j / perSpline, as x, y or z.
  const int64_t usedColumns = odd ? 3 : columnCount;
  std::vector<Y3dSplineCV *> current((size_t)splineCount, nullptr);
  auto store = [&](int64_t j, const std::string &field) {
    if (j >= usedColumns || j >= columnCount)
      return;
    const int64_t s = j / perSpline, position = j % perSpline;
    Y3dSpline *spline = made[(size_t)s];
    if (!spline)
      return;
    const float value = (float)_Number(field);
    if (position == 0) {
      current[(size_t)s] = Y3dSpline_AddCV(spline);
      if (current[(size_t)s])
        current[(size_t)s]->Position[0] = value;
    } else if (current[(size_t)s]) {
      current[(size_t)s]->Position[position] = value;
    }
  };
  if (lineFeed) {
    std::string field;
    int64_t j = 0;
    bool lineEmpty = true;  // lines without any character but a CR are skipped
    while (at < length) {
      const char c = text[at++];
      if (c == ',' || c == '\n' || c == 0) {
        if (c == ',' || !lineEmpty)
          store(j, field);
        if (c == ',')
          lineEmpty = false;
        field.clear();
        j++;
        if (c == '\n') {
          j = 0;
          lineEmpty = true;
        }
        if (c == 0)
          break;
        continue;
      }
      if (c != '\r')
        lineEmpty = false;
      field += c;
    }
  }
  return 0;
}
