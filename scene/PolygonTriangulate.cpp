// Triangulation of polygons with holes: the polygon is projected onto its
// plane and the 2D triangulator builds, vertex by vertex, a fan of visible
// diagonals, keeps those that pass a local empty-circle test, and loosens its
// tolerance pass by pass; callers retry a failure at a larger scale. Also the
// 2D projections of polygons and their mirrored copies.
#include "y3d/Matrix.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Vector.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include "VertexNodes.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include <algorithm>
#include <vector>

namespace {

// Edge states. Every edge starts a candidate, so that a table of zeros is a
// fresh one; a refused edge that a pass hands back is a candidate again.
enum : uint8_t {
  _Candidate = 0,
  _Accepted = 1,
  _Unusable = 2,
  _Kept = 3,
  _Refused = 4,
  _Retried = 5
};

struct _Edge {
  uint8_t State;
  uint8_t Boundary;
  uint8_t Obstacle;
};

// A segment's end points and bounding box, read once: a candidate diagonal
// while its obstacle checks run, or an obstacle for the rest of the run.
struct _Segment {
  const void *Edge;
  float Ax, Ay, Bx, By;
  float MinX, MaxX, MinY, MaxY;
};

struct _VisItem {
  int32_t Point;
  double Key;
};

const float _Inside = 3e-5f;

struct _Triangulator {
  const float *Points;
  int64_t *Triangles;
  int64_t n = 0, m = 0, N = 0;
  std::vector<int32_t> ContourOf, ContourFirst, ContourCount;
  // The edges between corners: the sides of the contours are accepted
  // obstacles from the start and stand for themselves in one record; the
  // others are n(n-1)/2 pairs row by row, zeros at the start.
  _Edge *Edges = nullptr;
  int64_t EdgesAllocated = 0;
  bool EdgesMapped = false;
  std::vector<int32_t> NextOf;
  _Edge Side = {_Accepted, 1, 1};
  _Edge Sentinel = {_Unusable, 0, 0};
  // A corner that lies on one of its neighbours sees no diagonal: its fan
  // turns every candidate edge it has unusable. Such a corner is marked
  // Closed instead of walking its edges: a candidate edge of a closed corner
  // that was never refused reads as unusable. The refused edges that a pass
  // hands back wait in the list of their closed corners until the corner's
  // turn comes again.
  std::vector<uint8_t> Pinched, Closed;
  bool AnyPinched = false;
  std::vector<std::vector<int64_t>> Retried;
  std::vector<int64_t> RefusedEdges;
  std::vector<_Segment> Obstacles;
  int64_t ObstacleCapacity = 0;
  bool Overflow = false;
  std::vector<int32_t> Fan;
  std::vector<_VisItem> Vis;
  int64_t Count = 0;
  int64_t KeptCount = 0;
  float Tau = 1e-8f;

  _Triangulator() = default;
  _Triangulator(const _Triangulator &) = delete;
  _Triangulator &operator=(const _Triangulator &) = delete;
  ~_Triangulator() { FreeEdges(); }

  // A table of count fresh edges, three bytes an edge. A small one is
  // cleared in the block of the call before when that is large enough; a
  // large one is mapped from the system, which gives zero pages as they are
  // first touched, so that the rows no fan reaches cost nothing.
  bool NewEdges(int64_t count)
  {
    const size_t bytes = (size_t)count * sizeof(_Edge);
    if (count <= EdgesAllocated && !EdgesMapped) {
      memset(Edges, 0, bytes);
      return true;
    }
    FreeEdges();
    if (bytes >= ((size_t)1 << 20)) {
      void *block =
          mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (block == MAP_FAILED)
        return false;
      Edges = (_Edge *)block;
      EdgesMapped = true;
    } else if (!(Edges = (_Edge *)calloc((size_t)count, sizeof(_Edge))))
      return false;
    EdgesAllocated = count;
    return true;
  }
  void FreeEdges()
  {
    if (EdgesMapped)
      munmap(Edges, (size_t)EdgesAllocated * sizeof(_Edge));
    else
      free(Edges);
    Edges = nullptr;
    EdgesAllocated = 0;
    EdgesMapped = false;
  }

  float X(int32_t i) const { return Points[2 * i]; }
  float Y(int32_t i) const { return Points[2 * i + 1]; }

  int64_t EdgeIndex(int32_t i, int32_t j) const
  {
    if (i > j)
      std::swap(i, j);
    return (int64_t)i * n - (int64_t)i * (i + 1) / 2 + (j - i - 1);
  }
  _Edge &Edge(int32_t i, int32_t j)
  {
    if (i == j)
      return Sentinel;
    if (NextOf[(size_t)i] == j || NextOf[(size_t)j] == i)
      return Side;
    return Edges[EdgeIndex(i, j)];
  }

  // The state of the edge l–x as the fan of l sees it.
  uint8_t StateOf(int32_t l, int32_t x, _Edge &e)
  {
    if (AnyPinched && e.State == _Candidate && (Closed[(size_t)l] || Closed[(size_t)x]))
      e.State = _Unusable;
    return e.State == _Retried ? (uint8_t)_Candidate : e.State;
  }

  // The turn of a corner on one of its neighbours.
  void Close(int32_t l)
  {
    Closed[(size_t)l] = 1;
    for (int64_t at : Retried[(size_t)l])
      if (Edges[at].State == _Retried)
        Edges[at].State = _Unusable;
    Retried[(size_t)l].clear();
  }

  // Appends the edge a–b to the obstacle list unless it is there; false on
  // overflow.
  bool AddObstacle(int32_t a, int32_t b)
  {
    _Edge &e = Edge(a, b);
    if (e.Obstacle || &e == &Sentinel)
      return true; // the sides are obstacles from the start
    if ((int64_t)Obstacles.size() >= ObstacleCapacity) {
      Overflow = true;
      return false;
    }
    e.Obstacle = 1;
    Obstacles.push_back(Segment(std::min(a, b), std::max(a, b), &e));
    return true;
  }

  _Segment Segment(int32_t a, int32_t b, const _Edge *e) const
  {
    const float ax = X(a), ay = Y(a), bx = X(b), by = Y(b);
    return {e, ax, ay, bx, by, std::min(ax, bx), std::max(ax, bx), std::min(ay, by),
            std::max(ay, by)};
  }

  static bool _Same(float ax, float ay, float bx, float by) { return ax == bx && ay == by; }

  // Does the obstacle P–Q block the segment A–B?
  static bool Blocks(const _Segment &s, const _Segment &o)
  {
    if (s.MaxX < o.MinX || o.MaxX < s.MinX || s.MaxY < o.MinY || o.MaxY < s.MinY)
      return false;
    const float Ax = s.Ax, Ay = s.Ay, Bx = s.Bx, By = s.By;
    const float Px = o.Ax, Py = o.Ay, Qx = o.Bx, Qy = o.By;
    const float sx = Bx - Ax, sy = By - Ay, tx = Qx - Px, ty = Qy - Py;
    float den = sy * tx - sx * ty;
    if (den == 0 && ((tx == 0 && sx == 0) || (ty == 0 && sy == 0)))
      den = 2e-5f;
    else if (fabsf(den) <= 1e-5f)
      return false;
    const bool AP = _Same(Ax, Ay, Px, Py), AQ = _Same(Ax, Ay, Qx, Qy);
    const bool BP = _Same(Bx, By, Px, Py), BQ = _Same(Bx, By, Qx, Qy);
    if ((AP && BQ) || (AQ && BP))
      return true;
    const float A[2] = {Ax, Ay}, B[2] = {Bx, By}, P[2] = {Px, Py}, Q[2] = {Qx, Qy};
    if (AP)
      return Y3d_Colinear2D(A, B, Q);
    if (AQ)
      return Y3d_Colinear2D(A, B, P);
    if (BP)
      return Y3d_Colinear2D(B, A, Q);
    if (BQ)
      return Y3d_Colinear2D(B, A, P);
    const float u = (ty * (Ax - Px) - tx * (Ay - Py)) / den;
    float w;
    if (fabsf(tx) > 1e-5f)
      w = ((Ax - Px) + sx * u) / tx;
    else if (fabsf(ty) > 1e-5f)
      w = ((Ay - Py) + sy * u) / ty;
    else
      w = 0;
    return 0 < u && u < 1 && 0 < w && w < 1;
  }

  bool Emitted(int32_t a, int32_t b, int32_t c) const
  {
    for (int64_t t = 0; t < Count; t++) {
      const int64_t *T = Triangles + 3 * t;
      auto has = [&](int64_t v) { return T[0] == v || T[1] == v || T[2] == v; };
      if (has(a) && has(b) && has(c))
        return true;
    }
    return false;
  }

  // Emits (l, p, q) unless it is there and adds the side (p, q); false when
  // the triangulation is complete or the obstacle list overflowed.
  bool Emit(int32_t l, int32_t p, int32_t q)
  {
    if (!Emitted(l, p, q)) {
      int64_t *T = Triangles + 3 * Count++;
      T[0] = l;
      T[1] = p;
      T[2] = q;
      if (!AddObstacle(p, q))
        return false;
    }
    return Count < N;
  }

  int32_t NextLive(int64_t i, int64_t last) const
  {
    int64_t j = i + 1;
    while (j < last && Fan[(size_t)j] < 0)
      j++;
    return (int32_t)j;
  }

  int32_t PrevLive(int64_t i) const
  {
    int64_t j = i - 1;
    while (j > 0 && Fan[(size_t)j] < 0)
      j--;
    return (int32_t)std::max<int64_t>(j, 0);
  }

  void Refuse(_Edge &e)
  {
    if (e.State == _Kept)
      KeptCount--;
    if (&e != &Sentinel && &e != &Side)
      RefusedEdges.push_back(&e - Edges);
    e.State = _Refused;
  }

  // The fan of one vertex; false ends the triangulation (-1 in *failed when
  // the fan could not be ordered).
  bool Vertex(int32_t l, bool *failed)
  {
    if (Pinched[(size_t)l]) {
      Close(l);
      return true;
    }
    const int32_t c = ContourOf[(size_t)l];
    const int32_t first = ContourFirst[(size_t)c], count = ContourCount[(size_t)c];
    const int32_t prev = l == first ? first + count - 1 : l - 1;
    const int32_t next = l == first + count - 1 ? first : l + 1;
    const float d1x = X(l) - X(prev), d1y = Y(l) - Y(prev);
    const float d2x = X(next) - X(l), d2y = Y(next) - Y(l);
    const double turn = (double)d1x * d2y - (double)d1y * d2x;

    Fan.clear();
    int64_t candidates = 0;
    for (int32_t x = 0; x < n; x++) {
      if (x == l)
        continue;
      _Edge &e = Edge(l, x);
      const uint8_t state = StateOf(l, x, e);
      if (state == _Accepted) {
        Fan.push_back(x);
        continue;
      }
      if (state != _Candidate)
        continue;
      const float vx = X(x) - X(l), vy = Y(x) - Y(l);
      const double c1 = (double)d1x * vy - (double)d1y * vx;
      const double c2 = (double)d2x * vy - (double)d2y * vx;
      const bool inside = turn >= 0 ? (c1 > _Inside && c2 > _Inside)
                                    : (c1 > _Inside || c2 > _Inside);
      if (!inside) {
        e.State = _Unusable;
        continue;
      }
      const _Segment diagonal = Segment(l, x, &e);
      const _Segment *obstacles = Obstacles.data();
      bool blocked = false;
      for (size_t o = Obstacles.size(); o-- > 0 && !blocked;)
        blocked = obstacles[o].Edge != &e && Blocks(diagonal, obstacles[o]);
      if (blocked) {
        e.State = _Unusable;
        continue;
      }
      Fan.push_back(x);
      candidates++;
    }
    if (!candidates)
      return true;

    const size_t k = Fan.size();
    Vis.resize(k);
    for (size_t i = 0; i < k; i++) {
      const float dx = X(Fan[i]) - X(l), dy = Y(Fan[i]) - Y(l);
      float key = dx * dx / (dx * dx + dy * dy);
      if (dx < 0)
        key = -key;
      if (dy < 0)
        key = -key;
      Vis[i] = {Fan[i], (double)key + (dy >= 0 ? 1 : -1)};
    }
    std::sort(Vis.begin(), Vis.end(), [](const _VisItem &a, const _VisItem &b) {
      return _CmpVisListTypes(&a, &b) < 0;
    });

    // Start and end the fan with the boundary neighbours.
    size_t start = 0, b = 0;
    while (b < k && !Edge(l, Vis[b].Point).Boundary)
      b++;
    if (b == k)
      return true; // no boundary entry: nothing to order the fan by
    if (b > 0)
      start = b + 1;
    else if (k > 1 && Edge(l, Vis[1].Point).Boundary)
      start = 1;
    else if (!Edge(l, Vis[k - 1].Point).Boundary) {
      *failed = true;
      return false;
    }
    for (size_t i = 0; i < k; i++)
      Fan[i] = Vis[(start + i) % k].Point;

    const int64_t last = (int64_t)k - 1;
    if (k >= 3) {
      int64_t p = 0, cur = 1, nx = 2;
      while (nx < (int64_t)k) {
        _Edge &e = Edge(l, Fan[(size_t)cur]);
        if (e.State == _Accepted) {
          p = cur;
          cur = nx;
          nx = NextLive(nx, last);
          continue;
        }
        const double Ax = X(Fan[(size_t)p]), Ay = Y(Fan[(size_t)p]);
        const double ax = X(l) - Ax, ay = Y(l) - Ay;
        const double bx = X(Fan[(size_t)cur]) - Ax, by = Y(Fan[(size_t)cur]) - Ay;
        const double D = 2 * (ax * by - bx * ay);
        bool refuse = fabs(D) < 1.2e-4 * (fabs(ax) + fabs(ay) + fabs(bx) + fabs(by));
        if (!refuse) {
          const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
          const double ux = (a2 * by - b2 * ay) / D, uy = (ax * b2 - bx * a2) / D;
          const double r2 = ux * ux + uy * uy;
          const double cx = X(Fan[(size_t)nx]) - (Ax + ux), cy = Y(Fan[(size_t)nx]) - (Ay + uy);
          const double d2 = cx * cx + cy * cy;
          refuse = d2 - r2 <= -(double)Tau * (d2 + r2);
        }
        if (refuse) {
          Refuse(e);
          Fan[(size_t)cur] = -1;
          if (p == 0) {
            cur = nx;
            nx = NextLive(nx, last);
          } else {
            cur = p;
            p = PrevLive(p);
          }
        } else {
          if (e.State != _Kept) {
            e.State = _Kept;
            KeptCount++;
          }
          p = cur;
          cur = nx;
          nx = NextLive(nx, last);
        }
      }
    }

    for (int64_t i = 0; i < (int64_t)k && KeptCount > 0; i++) {
      const int32_t x = Fan[(size_t)i];
      if (x < 0)
        continue;
      _Edge &e = Edge(l, x);
      if (e.State != _Kept)
        continue;
      e.State = _Accepted;
      KeptCount--;
      if (!AddObstacle(l, x))
        return false;
      const int32_t P = Fan[(size_t)PrevLive(i)];
      const int32_t Nx = Fan[(size_t)std::min<int64_t>(NextLive(i, last), last)];
      if (!Emit(l, x, P) || !Emit(l, Nx, x))
        return false;
    }
    return true;
  }

  // The first corner of the edge at the position of the table.
  int32_t RowOf(int64_t at) const
  {
    int32_t lo = 0, hi = (int32_t)n - 2;
    while (lo < hi) {
      const int32_t mid = (lo + hi + 1) / 2;
      if (EdgeIndex(mid, mid + 1) <= at)
        lo = mid;
      else
        hi = mid - 1;
    }
    return lo;
  }

  int Run(const int32_t *contours)
  {
    n = contours[0];
    m = contours[1];
    N = n + 2 * m - 4;
    if (n < 3 || m < 1 || N <= 0)
      return 0;
    try {
      ContourOf.resize((size_t)n);
      ContourFirst.resize((size_t)m);
      ContourCount.resize((size_t)m);
      int64_t at = 0;
      for (int64_t c = 0; c < m; c++) {
        int64_t count = contours[2 + c];
        if (count < 0 || at + count > n)
          return 0;
        ContourFirst[(size_t)c] = (int32_t)at;
        ContourCount[(size_t)c] = (int32_t)count;
        for (int64_t i = 0; i < count; i++)
          ContourOf[(size_t)(at + i)] = (int32_t)c;
        at += count;
      }
      if (at != n)
        return 0;
      if (!NewEdges(n * (n - 1) / 2))
        return -1;
      Pinched.resize((size_t)n);
      NextOf.resize((size_t)n);
      RefusedEdges.clear();
      AnyPinched = false;
      for (int32_t l = 0; l < n; l++) {
        const int32_t c = ContourOf[(size_t)l];
        const int32_t first = ContourFirst[(size_t)c], count = ContourCount[(size_t)c];
        const int32_t prev = l == first ? first + count - 1 : l - 1;
        const int32_t next = l == first + count - 1 ? first : l + 1;
        NextOf[(size_t)l] = next;
        Pinched[(size_t)l] = (X(l) - X(prev) == 0 && Y(l) - Y(prev) == 0) ||
                             (X(next) - X(l) == 0 && Y(next) - Y(l) == 0);
        AnyPinched = AnyPinched || Pinched[(size_t)l];
      }
      // Only a polygon with such corners needs their marks.
      if (AnyPinched) {
        Closed.assign((size_t)n, 0);
        if (Retried.size() < (size_t)n)
          Retried.resize((size_t)n);
        for (int32_t l = 0; l < n; l++)
          Retried[(size_t)l].clear();
      }
      ObstacleCapacity = N + n + m - 1;
      Obstacles.reserve((size_t)ObstacleCapacity);
      Fan.reserve((size_t)n);
      Vis.reserve((size_t)n);
    } catch (...) {
      return -1;
    }
    for (int64_t c = 0; c < m; c++) {
      const int32_t first = ContourFirst[(size_t)c], count = ContourCount[(size_t)c];
      if (count < 2)
        continue;
      // A contour of two corners has one side.
      for (int32_t i = -1; i < (count == 2 ? 0 : count - 1); i++) {
        const int32_t a = i < 0 ? first + count - 1 : first + i, b = i < 0 ? first : first + i + 1;
        if ((int64_t)Obstacles.size() >= ObstacleCapacity) {
          Overflow = true;
          break;
        }
        Obstacles.push_back(Segment(std::min(a, b), std::max(a, b), &Side));
      }
    }
    Count = 0;
    Tau = 1e-8f;
    for (;;) {
      bool failed = false;
      for (int32_t l = 0; l < n && Count < N && !Overflow; l++)
        if (!Vertex(l, &failed)) {
          if (failed)
            return -1;
          break;
        }
      if (Count >= N || Overflow)
        return (int)Count;
      // The refused edges are candidates again, in the list of their closed
      // corners too.
      bool changed = false;
      for (int64_t at : RefusedEdges)
        if (Edges[at].State == _Refused) {
          Edges[at].State = _Retried;
          changed = true;
          if (!AnyPinched)
            continue;
          const int32_t i = RowOf(at), j = (int32_t)(at - EdgeIndex(i, i + 1) + i + 1);
          for (int32_t corner : {i, j})
            if (Pinched[(size_t)corner])
              Retried[(size_t)corner].push_back(at);
        }
      RefusedEdges.clear();
      if (!changed)
        return (int)Count;
      Tau *= 100;
      if (!(Tau < 0.01f))
        return (int)Count;
    }
  }
};

// The x and y of (v - centroid) * s in the frame that R turns the polygon's
// normal onto +z.
void _ToPlane(const Y3dMatrix R, const _Vec3 &v, const float *centroid, float s, float *xy)
{
  float d[3];
  for (int k = 0; k < 3; k++)
    d[k] = (v[k] - centroid[k]) * s;
  xy[0] = R[0] * d[0] + R[4] * d[1] + R[8] * d[2];
  xy[1] = R[1] * d[0] + R[5] * d[1] + R[9] * d[2];
}

// What a projection needs: the centroid, the rotation onto the plane, the
// contour table and the node position of every point.
struct _Projection {
  float Centroid[3] = {0, 0, 0};
  Y3dMatrix R;
  std::vector<int32_t> Contours;  // n, m, counts
  std::vector<int64_t> NodeOf;
  std::vector<float> Points;

  bool Build(const Y3dPolygon *p, int32_t nodeSize, const void *vertices, int32_t vertexSize)
  {
    try {
      const size_t nodes = (size_t)std::max<int64_t>(p->NumOfVertexNodes, 0);
      Contours.reserve(nodes + 3);
      NodeOf.reserve(nodes);
      Contours.assign(2, 0);
      Contours.push_back(0);
      for (int64_t i = 0; i < p->NumOfVertexNodes; i++) {
        int32_t index = _Index(p->VertexNodes, nodeSize, i);
        if (index < 0) {
          Contours.push_back(0);
          continue;
        }
        Contours.back()++;
        NodeOf.push_back(i);
        const _Vec3 v = _Position(vertices, vertexSize, index);
        for (int k = 0; k < 3; k++)
          Centroid[k] += v[k];
      }
      Contours[0] = (int32_t)NodeOf.size();
      Contours[1] = (int32_t)(Contours.size() - 2);
      Points.resize(2 * NodeOf.size());
    } catch (...) {
      return false;
    }
    if (!NodeOf.empty())
      for (float &c : Centroid)
        c /= (float)NodeOf.size();
    // A polygon whose normal is not set yet lies flat along the normal of
    // its corners: along none, a polygon that turns the other way round
    // would lose triangles.
    Y3dPolygon flat = {};
    memcpy(flat.Normal, p->Normal, sizeof flat.Normal);
    if (flat.Normal[0] == 0 && flat.Normal[1] == 0 && flat.Normal[2] == 0)
      Y3dPolygon_ComputeNormal(p, nodeSize, vertices, vertexSize, &flat);
    Y3d_NormalGetDefRotMatrix(flat.Normal, R);
    return true;
  }

  void Project(const Y3dPolygon *p, int32_t nodeSize, const void *vertices, int32_t vertexSize,
               float s)
  {
    for (size_t i = 0; i < NodeOf.size(); i++) {
      const _Vec3 v = _Position(vertices, vertexSize, _Index(p->VertexNodes, nodeSize, NodeOf[i]));
      _ToPlane(R, v, Centroid, s, &Points[2 * i]);
    }
  }

  // A convex outer contour (no clockwise turn) without holes.
  bool Convex(int64_t outer) const
  {
    for (int64_t i = 0; i < outer; i++) {
      const float *prev = &Points[2 * ((i + outer - 1) % outer)], *cur = &Points[2 * i],
                  *next = &Points[2 * ((i + 1) % outer)];
      float e1x = cur[0] - prev[0], e1y = cur[1] - prev[1];
      float e2x = next[0] - cur[0], e2y = next[1] - cur[1];
      if (e2x * e1y - e2y * e1x > 0)
        return false;
    }
    return true;
  }

  int64_t Capacity() const { return std::max<int64_t>(Contours[0] + 2 * Contours[1] - 4, 1); }
};

// The fan (0, i, i + 1) of a convex contour of n corners, as node positions.
int _Fan(const _Projection &proj, int64_t n, int64_t **triangles)
{
  *triangles = (int64_t *)malloc((size_t)(n - 2) * 3 * sizeof(int64_t));
  if (!*triangles)
    return 0;
  for (int64_t i = 1; i + 1 < n; i++) {
    int64_t *t = *triangles + 3 * (i - 1);
    t[0] = proj.NodeOf[0];
    t[1] = proj.NodeOf[(size_t)i];
    t[2] = proj.NodeOf[(size_t)i + 1];
  }
  return (int)(n - 2);
}

// The attempts of TriangulateM and TestTriangulate; store receives a
// positive result's triangles as node positions.
int _Attempts(const Y3dPolygon *p, int32_t nodeSize, const void *vertices, int32_t vertexSize,
              void **scratch, int64_t *scratchSize, int force, int64_t **stored)
{
  _Projection proj;
  if (!proj.Build(p, nodeSize, vertices, vertexSize))
    return 0;
  const int64_t n = proj.Contours[0];
  const bool holes = proj.Contours[1] > 1;
  int result = 0;
  for (float s = 100; s < 10000000; s *= 10) {
    proj.Project(p, nodeSize, vertices, vertexSize, s);
    if (!force && !holes && n >= 3 && proj.Convex(n)) {
      // A convex polygon needs no search: its fan is a triangulation.
      return _Fan(proj, n, stored);
    }
    const size_t bytes = (size_t)proj.Capacity() * 3 * sizeof(int64_t);
    void *buffer = nullptr;
    bool own = !scratch || !scratchSize;
    if (own)
      buffer = malloc(bytes);
    else {
      if (*scratchSize < (int64_t)bytes || !*scratch) {
        void *grown = realloc(*scratch, bytes);
        if (grown) {
          *scratch = grown;
          *scratchSize = (int64_t)bytes;
        }
      }
      buffer = *scratchSize >= (int64_t)bytes ? *scratch : nullptr;
    }
    if (!buffer)
      return 0;
    result = Y3d_2DPolygonTriangulate(proj.Points.data(), (int64_t *)buffer, proj.Contours.data());
    if (result > 0) {
      int64_t *list = (int64_t *)malloc((size_t)result * 3 * sizeof(int64_t));
      if (list)
        for (int64_t i = 0; i < 3 * (int64_t)result; i++)
          list[i] = proj.NodeOf[(size_t)((int64_t *)buffer)[i]];
      *stored = list;
      if (own)
        free(buffer);
      return list ? result : 0;
    }
    if (own)
      free(buffer);
  }
  return result;
}

} // namespace

int _CmpVisListTypes(const void *a, const void *b)
{
  return ((const _VisItem *)a)->Key - ((const _VisItem *)b)->Key < 0 ? -1 : 1;
}

int Y3d_2DPolygonTriangulate(const float *points, int64_t *triangles, const int32_t *contours)
{
  // Each thread keeps its working arrays from call to call.
  thread_local _Triangulator t;
  t.Points = points;
  t.Triangles = triangles;
  t.Obstacles.clear();
  t.Overflow = false;
  t.KeptCount = 0;
  int result = t.Run(contours);
  if (t.EdgesAllocated > 65536) { // a large polygon's tables are not kept
    t.FreeEdges();
    for (auto *v : {&t.ContourOf, &t.ContourFirst, &t.ContourCount})
      std::vector<int32_t>().swap(*v);
    std::vector<_Segment>().swap(t.Obstacles);
    std::vector<int32_t>().swap(t.Fan);
    std::vector<_VisItem>().swap(t.Vis);
    std::vector<uint8_t>().swap(t.Pinched);
    std::vector<uint8_t>().swap(t.Closed);
    std::vector<int32_t>().swap(t.NextOf);
    std::vector<std::vector<int64_t>>().swap(t.Retried);
    std::vector<int64_t>().swap(t.RefusedEdges);
  }
  return result;
}

int Y3dPolygon_TriangulateM(Y3dPolygon *p, int32_t nodeSize, const void *vertices, int64_t,
                            int32_t vertexSize, void **scratch, int64_t *scratchSize, int force)
{
  free(p->ITriangles);
  p->ITriangles = nullptr;
  p->ITriangles_Count = 0;
  if (p->NumOfVertices == 3)
    return 1;
  if (!vertices) {
    _Y_Diag(__func__, "Adv/PolygonAdv1", __LINE__, YCodeRed, "PVertices = NULL");
    return YRES_NO_DATA;
  }
  if (!p->VertexNodes || p->NumOfVertexNodes <= 0)
    return 0;
  int64_t *list = nullptr;
  int result = _Attempts(p, nodeSize, vertices, vertexSize, scratch, scratchSize, force, &list);
  if (result > 0 && list) {
    p->ITriangles = list;
    p->ITriangles_Count = result;
  } else
    free(list);
  return result;
}

int Y3dPolygon_Triangulate(Y3dPolygon *p, int32_t nodeSize, const void *vertices,
                           int64_t vertexCount, int32_t vertexSize, int force)
{
  return Y3dPolygon_TriangulateM(p, nodeSize, vertices, vertexCount, vertexSize, nullptr, nullptr,
                                 force);
}

int Y3dPolygon_TestTriangulate(const Y3dPolygon *p, int32_t nodeSize, const void *vertices,
                               int32_t vertexSize, int force)
{
  if (!vertices || !p->VertexNodes || p->NumOfVertexNodes <= 0)
    return 0;
  int64_t *list = nullptr;
  int result = _Attempts(p, nodeSize, vertices, vertexSize, nullptr, nullptr, force, &list);
  free(list);
  return result;
}

int Y3dPolygon_TriangulateForRendering(Y3dPolygon *p, int32_t nodeSize, const void *vertices,
                                       int32_t vertexSize, const void *cornerVertices,
                                       Y3dRTriangle **array, int64_t first, int64_t *capacity)
{
  if (!vertices) {
    _Y_Diag(__func__, "Adv/PolygonAdv", __LINE__, YCodeRed, "PVertices = NULL");
    return 0;
  }
  _Projection proj;
  if (!p->VertexNodes || !proj.Build(p, nodeSize, vertices, vertexSize))
    return 0;
  int result = 0;
  for (float s = 1; s < 10000000; s *= 10) {
    proj.Project(p, nodeSize, vertices, vertexSize, s);
    std::vector<int64_t> buffer;
    try {
      buffer.resize((size_t)proj.Capacity() * 3);
    } catch (...) {
      return 0;
    }
    result = Y3d_2DPolygonTriangulate(proj.Points.data(), buffer.data(), proj.Contours.data());
    if (result <= 0)
      continue;
    const int64_t total = first + result;
    Y3dRTriangle *grown = (Y3dRTriangle *)realloc(*array, (size_t)total * sizeof(Y3dRTriangle));
    if (!grown)
      return 0;
    *array = grown;
    if (capacity)
      *capacity = total;
    for (int64_t t = 0; t < result; t++) {
      Y3dRTriangle *r = &grown[first + t];
      memset(r, 0, sizeof *r);
      for (int k = 0; k < 3; k++) {
        int64_t node = proj.NodeOf[(size_t)buffer[(size_t)(3 * t + k)]];
        const _Vec3 v = _Position(cornerVertices, vertexSize, _Index(p->VertexNodes, nodeSize, node));
        memcpy(r->vertices[k], v.v, sizeof v.v);
      }
      r->polygon = p;
      printf("Y3dPolygon_TriangulateForRendering() is not fully implemented yet!\n");
    }
    fflush(stdout);
    return result;
  }
  return result;
}

void Y3d_FlattenPolygonInit(const Y3dPolygon *p, int32_t nodeSize, const void *vertices,
                            int32_t vertexSize, float *x, float *y, float *z)
{
  float sum[3] = {0, 0, 0};
  int64_t seen = 0;
  for (int64_t i = 0; i < p->NumOfVertexNodes && seen < p->NumOfVertices; i++) {
    int32_t index = _Index(p->VertexNodes, nodeSize, i);
    if (index < 0)
      continue;
    const _Vec3 v = _Position(vertices, vertexSize, index);
    for (int k = 0; k < 3; k++)
      sum[k] += v[k];
    seen++;
  }
  float n = seen ? (float)seen : 1;
  *x = sum[0] / n;
  *y = sum[1] / n;
  *z = sum[2] / n;
}

namespace {

float *_Flat(const Y3dPolygon *p, int32_t nodeSize, const void *vertices, int32_t vertexSize,
             const float *centroid, float s, bool markSeparators)
{
  if (p->NumOfVertexNodes <= 0 || !p->VertexNodes)
    return nullptr;
  float *out = (float *)malloc((size_t)p->NumOfVertexNodes * 2 * sizeof(float));
  if (!out)
    return nullptr;
  Y3dMatrix R;
  Y3d_NormalGetDefRotMatrix(p->Normal, R);
  for (int64_t i = 0; i < p->NumOfVertexNodes; i++) {
    int32_t index = _Index(p->VertexNodes, nodeSize, i);
    if (index < 0) {
      if (markSeparators)
        out[2 * i] = out[2 * i + 1] = -99999;
      continue;
    }
    _ToPlane(R, _Position(vertices, vertexSize, index), centroid, s, out + 2 * i);
  }
  return out;
}

} // namespace

float *Y3dPolygon_Flatten(const Y3dPolygon *p, int32_t nodeSize, const void *vertices,
                          int32_t vertexSize)
{
  const float origin[3] = {0, 0, 0};
  return _Flat(p, nodeSize, vertices, vertexSize, origin, 1, false);
}

float *Y3dPolygon_FlattenScaled(const Y3dPolygon *p, int32_t nodeSize, const void *vertices,
                                int32_t vertexSize, float scale)
{
  if (!vertices) {
    _Y_Diag(__func__, "Adv/PolygonAdv", __LINE__, YCodeRed, "PVertices = NULL");
    return nullptr;
  }
  _Projection proj;
  if (!p->VertexNodes || !proj.Build(p, nodeSize, vertices, vertexSize))
    return nullptr;
  return _Flat(p, nodeSize, vertices, vertexSize, proj.Centroid, scale, true);
}

void Y3dPolygon_RemapAndCreateInverse(const Y3dPolygon *p, Y3dPolygon *out, int32_t nodeSize,
                                      int32_t normalOffset, const void *vertexMap,
                                      const float scale[3])
{
  const int64_t n = p->NumOfVertexNodes;
  if (!p->VertexNodes || n <= 0)
    return;
  char *nodes = (char *)malloc((size_t)n * (size_t)nodeSize);
  int64_t *map = (int64_t *)malloc((size_t)n * sizeof(int64_t));
  int64_t *triangles =
    p->ITriangles && p->ITriangles_Count > 0
      ? (int64_t *)malloc((size_t)p->ITriangles_Count * 3 * sizeof(int64_t))
      : nullptr;
  if (!nodes || !map || (p->ITriangles && p->ITriangles_Count > 0 && !triangles)) {
    free(nodes);
    free(map);
    free(triangles);
    return;
  }
  const char *old = (const char *)p->VertexNodes;
  auto place = [&](int64_t from, int64_t to) {
    map[from] = to;
    memcpy(nodes + to * nodeSize, old + from * nodeSize, (size_t)nodeSize);
    int32_t index = _Index(old, nodeSize, from);
    int32_t mapped;
    memcpy(&mapped, (const char *)vertexMap + (int64_t)index * 8, sizeof mapped);
    _SetIndex(nodes, nodeSize, to, mapped);
    if (normalOffset >= 0) {
      float v[3];
      memcpy(v, nodes + to * nodeSize + normalOffset, sizeof v);
      for (int k = 0; k < 3; k++)
        v[k] *= scale[k];
      memcpy(nodes + to * nodeSize + normalOffset, v, sizeof v);
    }
  };
  const int64_t e = std::min(p->NumOfExteriorVertices, n);
  for (int64_t k = 0; k < e; k++)
    place(k, e - 1 - k);
  for (int64_t s = e; s < n;) {
    _SetIndex(nodes, nodeSize, s, _Index(old, nodeSize, s));
    map[s] = -1;
    int64_t end = s + 1;
    while (end < n && _Index(old, nodeSize, end) >= 0)
      end++;
    for (int64_t j = s + 1; j < end; j++)
      place(j, s + 1 + (end - 1 - j));
    s = end;
  }
  for (int64_t t = 0; triangles && t < p->ITriangles_Count; t++)
    for (int k = 0; k < 3; k++) {
      int64_t from = p->ITriangles[3 * t + 2 - k];
      triangles[3 * t + k] = from >= 0 && from < n ? map[from] : from;
    }
  free(map);
  out->VertexNodes = nodes;
  out->NumOfVertices = p->NumOfVertices;
  out->NumOfVertexNodes = n;
  out->NumOfExteriorVertices = p->NumOfExteriorVertices;
  for (int k = 0; k < 3; k++)
    out->Normal[k] = p->Normal[k] * scale[k];
  out->ITriangles = triangles;
  out->ITriangles_Count = triangles ? p->ITriangles_Count : 0;
}
