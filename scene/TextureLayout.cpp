// Texture layout of a poly group: the shelf packer of polygon rectangles, and
// the layout that grows a square page until everything fits on one page,
// shrinks it while the coverage improves, and writes the coordinates.
#include "y3d/TextureLayout.h"

#include "y3d/Matrix.h"
#include "y3d/Vector.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/StrNumber.h"
#include "ycore/Time.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <vector>

#include "VertexNodes.h"

namespace {

int _2DPolygonSizeYCmp(const Y3d2DPolygonSize *a, const Y3d2DPolygonSize *b)
{
  return a->height > b->height ? -1 : a->height < b->height ? 1 : 0;
}

// The shelf packer. Rows are filled left to right, tallest records first;
// each row may take one more record that fits its gap, and the last row of
// a page takes what still fits below the page's bottom. True when every
// record was placed.
bool _PolygonsPack2D(Y3d2DPolygonSize *records, int64_t count, int64_t *pagesOut,
                     float *coverageOut, float pageWidth, float pageHeight, float spacingX,
                     float spacingY)
{
  std::stable_sort(records, records + count, [](const Y3d2DPolygonSize &a, const Y3d2DPolygonSize &b) {
    return _2DPolygonSizeYCmp(&a, &b) < 0;
  });
  // The records still to place, as a list that placed records leave: each
  // entry leads to the next unplaced record at or after it.
  std::vector<size_t> next;
  try {
    next.resize((size_t)count + 1);
  } catch (const std::bad_alloc &) {
    return false;
  }
  for (int64_t i = 0; i < count; i++) {
    next[(size_t)i] = (size_t)i;
    records[i].placed = 0;
    records[i].page = -1;
  }
  const size_t n = (size_t)count;
  next[n] = n;
  auto nextUnplaced = [&](size_t i) {
    while (next[i] != i) {
      next[i] = next[next[i]];
      i = next[i];
    }
    return i;
  };
  const double W = pageWidth, H = pageHeight, sx = spacingX, sy = spacingY;
  size_t first = 0;  // the first unplaced record
  auto advance = [&] { first = nextUnplaced(first); };
  int64_t page = 0;
  auto place = [&](size_t i, double x, double y) {
    Y3d2DPolygonSize *r = &records[i];
    r->x = (float)x;
    r->y = (float)y;
    r->page = page;
    r->placed = 1;
    next[i] = i + 1;
  };
  // Places records[i] at (x, y) and the following records while they fit the
  // width; returns the x after the last placed one and the index of the
  // record that did not fit (n when none was left).
  auto row = [&](size_t i, double x, double y, size_t *stop) {
    place(i, x, y);
    double end = x + records[i].width;
    for (i = nextUnplaced(i + 1); i < n; i = nextUnplaced(i + 1)) {
      const double at = end + sx;
      if (at + records[i].width > W)
        break;
      place(i, at, y);
      end = at + records[i].width;
    }
    *stop = i;
    return end + sx;
  };
  // The first record after i that fits the width left from x.
  auto fitting = [&](size_t i, double x) {
    for (i = nextUnplaced(i + 1); i < n; i = nextUnplaced(i + 1))
      if (x + records[i].width <= W)
        return i;
    return n;
  };
  advance();
  while (first < n) {
    double y = 0;
    for (;;) {
      Y3d2DPolygonSize *head = &records[first];
      // A record wider than the page fits no page.
      if (head->width > W)
        return false;
      size_t stop = first;
      double x = row(first, 0, y, &stop);
      advance();
      if (first >= n)
        break;
      // Gap fill: one record that fits the rest of the row.
      const size_t gap = fitting(stop, x);
      if (gap < n) {
        place(gap, x, y);
        advance();
        if (first >= n)
          break;
      }
      y += head->height + sy;
      if (records[first].height + y <= H)
        continue;
      // Last row: the first lower record that still fits under the bottom.
      size_t low = nextUnplaced(first + 1);
      while (low < n && records[low].height + y > H)
        low = nextUnplaced(low + 1);
      if (low < n && records[low].width > W) {
        low = fitting(low, 0);
        if (low < n)
          place(low, 0, y);
      } else if (low < n) {
        x = row(low, 0, y, &stop);
        if (stop < n) {
          const size_t last = fitting(stop, x);
          if (last < n)
            place(last, x, y);
        }
      }
      advance();
      break;
    }
    if (first >= n)
      break;
    page++;
  }
  double area = 0;
  for (int64_t i = 0; i < count; i++)
    area += (double)records[i].width * records[i].height;
  if (pagesOut)
    *pagesOut = page + 1;
  if (coverageOut)
    *coverageOut = (float)(area / ((double)pageWidth * pageHeight * (double)(page + 1)));
  return true;
}

struct _Flat {
  float *points = nullptr;        // one 2D point per vertex node, rotated
  float min[2] = {0, 0}, max[2] = {0, 0};
};

// Flattens the polygon and turns it so that its longest contour edge lies
// along x; its rotated points and their bounding rectangle.
bool _Flatten(const Y3dPolygon &p, int32_t nodeSize, const void *vertices, int32_t vertexSize,
              _Flat &flat)
{
  flat.points = Y3dPolygon_Flatten(&p, nodeSize, vertices, vertexSize);
  if (!flat.points)
    return false;
  float *pt = flat.points;
  int64_t bestA = 0, bestB = p.NumOfVertexNodes > 1 ? 1 : 0;
  auto length2 = [&](int64_t a, int64_t b) {
    const float dx = pt[2 * b] - pt[2 * a], dy = pt[2 * b + 1] - pt[2 * a + 1];
    return dx * dx + dy * dy;
  };
  float best = length2(bestA, bestB);
  for (int64_t k = 0; k < p.NumOfVertexNodes; k++) {
    if (_Index(p.VertexNodes, nodeSize, k) < 0)
      continue;
    const int64_t next = Y3d_PolygonContourNextVertexNodeIndex(&p, nodeSize, k);
    const float l = length2(k, next);
    if (l > best) {
      best = l;
      bestA = k;
      bestB = next;
    }
  }
  Y3dMatrix m;
  Y3dMatrix_LoadIdentity(m);
  Y3dMatrix_Rotate2DRad(m, -Y3d_GetAngle2D_rad(pt[2 * bestB] - pt[2 * bestA],
                                               pt[2 * bestB + 1] - pt[2 * bestA + 1]));
  bool first = true;
  for (int64_t k = 0; k < p.NumOfVertexNodes; k++) {
    if (_Index(p.VertexNodes, nodeSize, k) < 0)
      continue;
    float *q = pt + 2 * k;
    const float x = m[0] * q[0] + m[4] * q[1], y = m[1] * q[0] + m[5] * q[1];
    q[0] = x;
    q[1] = y;
    for (int a = 0; a < 2; a++) {
      flat.min[a] = first ? q[a] : std::min(flat.min[a], q[a]);
      flat.max[a] = first ? q[a] : std::max(flat.max[a], q[a]);
    }
    first = false;
  }
  return true;
}

const char *_Name(const YObject *object)
{
  return object && object->Name ? object->Name : "";
}

int64_t _GroupIndex(const Y3dMesh *mesh, const Y3dPolyGroup *group)
{
  for (int64_t i = 0; i < mesh->PolyGroups_Count; i++)
    if (mesh->PolyGroups[i] == group)
      return i;
  return -1;
}

} // namespace

int Y3dMeshPolyGroup_TextureLayout(Y3dMesh *mesh, Y3dPolyGroup *group, const void *semantic,
                                   int32_t attributeIndex, float *aspect, float marginX,
                                   float marginY, float spacingX, float spacingY)
{
  if (!mesh || !group)
    return YRES_NO_DATA;
  int offset = Y3dPolyGroup_VertexAttributeOffset(&group->Base, semantic, attributeIndex);
  if (offset < 0) {
    Y3dPolyGroup_VertexAttributeAdd(group, nullptr, semantic, attributeIndex, nullptr);
    offset = Y3dPolyGroup_VertexAttributeOffset(&group->Base, semantic, attributeIndex);
  }
  if (offset < 0 || group->Polygons_Count <= 0)
    return YRES_NO_DATA;
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  const int32_t nodeSize = group->Base.VertexNodeSize;
  const int64_t n = group->Polygons_Count;
  const char *meshName = _Name(&g.Geometry.Object.Header), *groupName = _Name(&group->Base.Header);
  const int64_t groupIndex = _GroupIndex(mesh, group);

  // Positions scaled so that the group's area is 1.
  std::vector<char> scaled((const char *)g.Vertices,
                           (const char *)g.Vertices + g.NumOfVertices * g.VertexSize);
  const float area = Y3dMeshPolyGroup_Area(&g, group);
  const float scale = area > 0 ? 1 / sqrtf(area) : 1;
  for (int64_t i = 0; i < g.NumOfVertices; i++) {
    float p[3];
    char *vertex = scaled.data() + i * g.VertexSize;
    memcpy(p, vertex, sizeof p);
    p[0] *= scale, p[1] *= scale, p[2] *= scale;
    memcpy(vertex, p, sizeof p);
  }
  std::vector<_Flat> flats((size_t)n);
  std::vector<Y3d2DPolygonSize> records((size_t)n);
  float widest = 0, tallest = 0;
  for (int64_t i = 0; i < n; i++) {
    _Flat &f = flats[(size_t)i];
    if (!_Flatten(group->Polygons[i], nodeSize, scaled.data(), g.VertexSize, f)) {
      printf("%s() %s:%d  %sY3d_PolygonFlatten() FAILED%s on Polygon %lld\n", __func__,
             Y_FILE_NAME, __LINE__, YCodeRed, YCodeNormal, (long long)i);
      fflush(stdout);
    }
    Y3d2DPolygonSize &r = records[(size_t)i];
    r = {f.max[0] - f.min[0], f.max[1] - f.min[1], i, 0, 0, -1, 0};
    widest = std::max(widest, r.width);
    tallest = std::max(tallest, r.height);
  }
  float S = (float)std::max((1 + 2 * (double)marginX) * widest, (1 + 2 * (double)marginY) * tallest);
  printf("%s() %s:%d\n", __func__, Y_FILE_NAME, __LINE__);
  fflush(stdout);

  float mX = marginX, mY = marginY, sX = spacingX, sY = spacingY;
  int64_t pages = 0;
  float coverage = 0;
  const char *const function = __func__;  // inside the lambda __func__ names the lambda
  auto pack = [&](const char *pass, float size, float mx, float my, float spx, float spy) {
    pages = 0;
    coverage = 0;
    // Spacings are fractions of the square page's side, margins excluded.
    const float width = size * (1 + 2 * mx), height = size * (1 + 2 * my);
    const bool ok = _PolygonsPack2D(records.data(), n, &pages, &coverage, width, height,
                                    size * spx, size * spy);
    printf("%s() %s:%d  %s<%s/%d:%s>  LPageSize %fx%f", function, Y_FILE_NAME, __LINE__, pass,
           meshName, (int)groupIndex, groupName, width, height);
    if (ok)
      printf(" - Pages %lld  Coverage %f\n", (long long)pages, coverage);
    else
      printf(" - %s_PolygonsPack2D()  FAILED%s\n", YCodeRed, YCodeNormal);
    fflush(stdout);
    return ok;
  };

  char elapsed[64];
  int64_t started = Y_GetMicroseconds(), runs = 0, previousPages = -1;
  float best = 0, bestSize = S, beforeGrowth = S;
  for (; runs < 10000;) {
    const bool ok = pack("Rough pass  ", S, mX, mY, sX, sY);
    runs++;
    // A page that cannot take its first record fails the same way again.
    if (!ok)
      break;
    if (pages == 1) {
      best = coverage;
      bestSize = S;
      break;
    }
    if (runs >= 3 && pages == previousPages) {
      mX /= 2, mY /= 2, sX /= 2, sY /= 2;
      printf("%s() %s:%d  MarginX %f  MarginY %f  SpacingX %f  SpacingY %f\n", __func__,
             Y_FILE_NAME, __LINE__, mX, mY, sX, sY);
      fflush(stdout);
      S = beforeGrowth;
    } else {
      beforeGrowth = S;
      S = (float)(S * sqrt((double)pages));
    }
    previousPages = pages;
  }
  printf("%s() %s:%d  rough pass %s<<%s>> took %s  Iterations: %lld%s\n", __func__, Y_FILE_NAME,
         __LINE__, YCodeGreen, groupName,
         YStr_MicrosecondsToString(Y_GetMicroseconds() - started, elapsed, 0), (long long)runs,
         YCodeNormal);
  fflush(stdout);

  started = Y_GetMicroseconds();
  if (best > 0) {
    bool stopped = false;
    for (int i = 0; i < 1000; i++) {
      const float smaller = (float)(bestSize / 1.01);
      if (!pack("Fine tuning ", smaller, mX, mY, sX, sY) || pages != 1 || coverage <= best) {
        stopped = true;
        break;
      }
      bestSize = smaller;
      best = coverage;
    }
    if (stopped)
      pack("Fine tuning ", bestSize, marginX, marginY, spacingX, spacingY);
  } else {
    printf("%s() %s:%d  %sFailed to pack on one page%s\n", __func__, Y_FILE_NAME, __LINE__,
           YCodeRed, YCodeNormal);
  }
  printf("%s() %s:%d  fine tuning %s<<%s>> took %s%s\n", __func__, Y_FILE_NAME, __LINE__,
         YCodeGreen, groupName, YStr_MicrosecondsToString(Y_GetMicroseconds() - started, elapsed, 0),
         YCodeNormal);
  fflush(stdout);

  // Placed positions of every corner, scaled separately along each axis
  // into the page inside the margins.
  auto corner = [&](const Y3d2DPolygonSize &r, int64_t k, float out[2]) {
    const _Flat &f = flats[(size_t)r.polygonIndex];
    out[0] = f.points[2 * k] - f.min[0] + r.x;
    out[1] = f.points[2 * k + 1] - f.min[1] + r.y;
  };
  float Mx = 0, My = 0;
  for (const Y3d2DPolygonSize &r : records) {
    const Y3dPolygon &p = group->Polygons[r.polygonIndex];
    for (int64_t k = 0; flats[(size_t)r.polygonIndex].points && k < p.NumOfVertexNodes; k++) {
      if (_Index(p.VertexNodes, nodeSize, k) < 0)
        continue;
      float q[2];
      corner(r, k, q);
      Mx = std::max(Mx, q[0]);
      My = std::max(My, q[1]);
    }
  }
  if (Mx <= 0)
    Mx = 1;
  if (My <= 0)
    My = 1;
  for (const Y3d2DPolygonSize &r : records) {
    Y3dPolygon &p = group->Polygons[r.polygonIndex];
    for (int64_t k = 0; flats[(size_t)r.polygonIndex].points && k < p.NumOfVertexNodes; k++) {
      if (_Index(p.VertexNodes, nodeSize, k) < 0)
        continue;
      float q[2];
      corner(r, k, q);
      float *uv = (float *)((char *)p.VertexNodes + k * nodeSize + offset);
      uv[0] = marginX + (1 - 2 * marginX) * q[0] / Mx;
      uv[1] = marginY + (1 - 2 * marginY) * q[1] / My;
    }
  }
  if (aspect)
    *aspect = ((1 - 2 * marginY) / My) / ((1 - 2 * marginX) / Mx);
  for (_Flat &f : flats)
    free(f.points);
  return 0;
}
