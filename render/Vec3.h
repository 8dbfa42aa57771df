// Three-float vectors for the rendering library's arithmetic on the
// records' float triples.
#ifndef YRENDER_VEC3_H
#define YRENDER_VEC3_H

#include <math.h>

namespace rt {

struct V3 {
  float X, Y, Z;
};
inline V3 _L(const float *p) { return {p[0], p[1], p[2]}; }
inline void _S(float *p, V3 v) { p[0] = v.X, p[1] = v.Y, p[2] = v.Z; }
inline V3 operator+(V3 a, V3 b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
inline V3 operator-(V3 a, V3 b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
inline V3 operator*(float s, V3 a) { return {s * a.X, s * a.Y, s * a.Z}; }
inline float _Dot(V3 a, V3 b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
inline V3 _Cross(V3 a, V3 b)
{
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
// v / |v|, or the zero vector for a zero length.
inline V3 _Unit(V3 v)
{
  const float l2 = _Dot(v, v);
  return l2 > 0 ? (1 / sqrtf(l2)) * v : V3{0, 0, 0};
}

} // namespace rt

#endif
