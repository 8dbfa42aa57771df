// Tracing a primary ray: mirror reflections, refraction with total internal
// reflection and dispersion, nested media on a per-ray medium stack and
// absorption inside them, all through the thread's stack of pending rays;
// and the opaque variant that follows mirror bounces only.
#include "RendererInternal.h"

#include "Vec3.h"
#include "yrender/RayTrace.h"
#include "ycore/Log.h"

#include <math.h>
#include <string.h>

#include <algorithm>

namespace {

using namespace rt;

// Shaders whose class reports a larger StructSize than this get no block: _Prepare then passes a
// null copy to the modulation call.
constexpr size_t kShaderScratch = 8192;

// The shader's modulated copy lives in this block on the tracing thread's stack.
struct ShaderScratch {
  alignas(16) uint8_t Bytes[kShaderScratch];
};

// A missing material gives a null shader, which the tracing code takes as a medium that absorbs
// nothing and has refractive index 1.
Y3dShader *_ShaderOf(const Y3dMaterial *m) { return m ? m->Shader : nullptr; }

// Everything about a hit that both trace functions prepare.
struct Hit {
  // Null for a hit on a custom shape; _Prepare then skips the surface sampling and
  // NormalDerivatives keeps its zeros.
  Y3dRTriangle *Triangle;
  Y3dRPolyGroup *Group;
  Y3dMaterial *Material;
  Y3dShader *Shader;
  // Elements 0 to 2 are the change of the normal along screen x, 3 to 5 along screen y, and 6 and
  // 7 the matching changes of D·N. _Reflect and the refraction code both index it this way.
  float NormalDerivatives[8];
};

// Fills the sample for a hit at distance t, samples the surface and
// modulates the shader with the textures.
void _Prepare(Y3dRenderer *r, Y3dRayTracerThread *th, Y3dRay *ray, float t, float u, float v,
              Hit &h, Y3dSurfaceSample *s, int32_t first, int32_t count, bool opaque,
              ShaderScratch &scratch)
{
  memcpy(s->Position, ray->HitPoint, sizeof s->Position);
  _S(s->ToViewer, -1.0f * _L(ray->Direction));
  s->Distance = t;
  memcpy(s->RayOrigin, ray->Origin, sizeof s->RayOrigin);
  s->Random[0] = th->SampleRandom[0];
  s->Random[1] = th->SampleRandom[1];
  std::fill(s->Ones, s->Ones + Y3DRAY_MAX_CHANNELS, 1.0f);
  s->PolygonFlag = h.Triangle ? (uint8_t)(h.Triangle->flags & 1) : 0;
  const bool front = ray->Flags & Y3DRAY_FRONT_FACE;
  // The opaque tracer searches with back faces culled, so its samples count as front-facing
  // whatever the ray's flag says.
  if (opaque)
    s->Flags = (uint8_t)((s->Flags & ~7) | Y3DSAMPLE_TRACED | Y3DSAMPLE_FRONT);
  else
    s->Flags = (uint8_t)((s->Flags & ~7) | Y3DSAMPLE_TRACED |
                         (h.Group->Base.DoubleSided ? Y3DSAMPLE_DOUBLE_SIDED : 0) |
                         (front ? Y3DSAMPLE_FRONT : 0));
  s->Random32 = &th->Renderer.Random;
  s->Renderer = r;
  s->Thread = th;
  s->Primitive = h.Triangle ? (void *)h.Triangle->polygon : nullptr;
  s->ShadingWord = 0;
  const Y3dShader *S = h.Shader;
  if (h.Triangle) {
    const int32_t aniso = S && (S->SummaryFlags & Y3DSHADER_ANISOTROPIC) ? r->TextureAnisoSamples : 0;
    _Y3dRTriangle_SampleD(th, h.Group, h.Triangle, u, v, ray, ray->DifferentialsValid,
                          h.NormalDerivatives, s, h.Material,
                          S && (S->SummaryFlags & Y3DSHADER_MIPMAPPED), aniso, r->Camera);
  }
  s->FirstChannel = first;
  s->ChannelCount = count;
  // The sample's colour arrays start at 0 while the shader's start at the first channel: with
  // first 5 and count 3, Reflective[0] to Reflective[2] hold channels 5 to 7. The clamp keeps the
  // reads inside the channel maximum.
  const int32_t c = std::clamp(count, 0, (int32_t)Y3DRAY_MAX_CHANNELS - first);
  for (int32_t i = 0; i < c; i++) {
    s->Reflective[i] = S ? S->Reflective.Samples[first + i] : 0;
    s->Transparent[i] = S ? S->Transparent.Samples[first + i] : 0;
    s->Accumulated[0][i] = s->Accumulated[1][i] = 0;
  }
  Y3dMaterial *m = h.Material;
  const float *colors = _Y3dSurfaceSample_TextureColors(m, s);
  const size_t need = S ? (size_t)S->Header.Class->StructSize : 0;
  void *copy = need <= kShaderScratch ? scratch.Bytes : nullptr;
  // The modulated shader may live in the scratch block, which the next _Prepare of the same trace
  // reuses, so s->Shader must not be kept beyond the current hit.
  s->Shader = Y3dShader_ModulateWithTextures(m, h.Shader, copy, colors, first, count);
}

// The renderer's shading of a hit, with or without shadows; null: no light.
void _Shade(Y3dRenderer *r, Y3dRayTracerThread *th, Hit &h, Y3dSurfaceSample *s, Y3dRay *ray,
            Y3dShader *medium, int32_t first, int32_t count, Y3dPixelAccumulator *acc)
{
  const Y3dRayTracer *tracer = (const Y3dRayTracer *)r;
  const bool shadows = h.Group->renderFlags & 2;
  auto shade = (Y3dShadeHitFunc)(shadows ? tracer->ShadeFunction : tracer->ShadeFunctionNoShadows);
  if (!shade)
    return;
  // The accumulator is told the channel range before the shading function runs, because one trace
  // can shade hits with different ranges once dispersion has split a ray.
  acc->FirstSample = first;
  acc->NumOfSamples = count;
  shade(r, th, h.Triangle, s, ray, h.Material, medium, h.Shader, acc);
}

// The weights of the range lose exp(-t (absorption + scattering)) of the
// shader's medium.
void _Absorb(Y3dRay *ray, const Y3dShader *medium, float t, int32_t first, int32_t count)
{
  // With t = 2, absorption 0.3 and scattering 0.2 the factor is exp(-1), about 0.37. The ray's own
  // weights change, so both the shading of this hit and the rays spawned from it carry the loss.
  for (int32_t i = first; i < first + count && i < Y3DRAY_MAX_CHANNELS; i++)
    ray->Weights[i] *= expf(-t * (medium->Absorption.Samples[i] + medium->Scattering.Samples[i]));
}

// D − 2 (D·N) N, and the differentials of the reflected direction; each
// vector is read before it is written, so out may be the ray itself.
void _Reflect(const Y3dRay *ray, V3 N, const float *nd, Y3dRay *out)
{
  // For D = (0.6, -0.8, 0) and N = (0, 1, 0), D·N is -0.8 and the result is (0.6, 0.8, 0). Either
  // sign of N gives the same direction.
  const V3 D = _L(ray->Direction);
  const float DN = _Dot(D, N);
  _S(out->Direction, D - (2 * DN) * N);
  if (!ray->DifferentialsValid)
    return;
  const float *dD[2] = {ray->dDdx, ray->dDdy};
  float *outD[2] = {out->dDdx, out->dDdy};
  // This is the product rule applied to the reflection formula: one term for the turning normal,
  // one for the changing D·N. On a flat surface with zero derivatives of the normal only the
  // second remains.
  for (int k = 0; k < 2; k++)
    _S(outD[k], _L(dD[k]) - 2.0f * (DN * _L(nd + 3 * k) + nd[6 + k] * N));
}

// Copies the origin differentials and the jitter but not dDdx and dDdy, which a reflected or
// refracted ray must compute for itself.
void _CopyDifferentials(const Y3dRay *from, Y3dRay *to, int32_t jitterPairs)
{
  memcpy(to->dOdx, from->dOdx, sizeof to->dOdx);
  memcpy(to->dOdy, from->dOdy, sizeof to->dOdy);
  memcpy(to->Jitter, from->Jitter,
         (size_t)std::clamp(jitterPairs, 0, (int32_t)Y3DRAY_MAX_SUBSAMPLES) * sizeof to->Jitter[0]);
}

void _CopyMedia(const Y3dRay *from, Y3dRay *to)
{
  // Entry 0 is the medium outside everything entered so far and MediumStack[MediumCount] is the
  // current one, so a count of 0 still means one entry to copy.
  to->MediumCount = from->MediumCount;
  memcpy(to->MediumStack, from->MediumStack, ((size_t)from->MediumCount + 1) * sizeof to->MediumStack[0]);
}

// A pending ray back into the ray record.
void _Pop(const Y3dRay *p, Y3dRay *ray)
{
  ray->RemainingDepth = p->RemainingDepth;
  memcpy(ray->Origin, p->Origin, sizeof ray->Origin);
  memcpy(ray->Direction, p->Direction, sizeof ray->Direction);
  ray->CornersValid = p->CornersValid;
  ray->DifferentialsValid = p->DifferentialsValid;
  if (p->DifferentialsValid) {
    memcpy(ray->dDdx, p->dDdx, sizeof ray->dDdx);
    memcpy(ray->dDdy, p->dDdy, sizeof ray->dDdy);
    _CopyDifferentials(p, ray, Y3DRAY_MAX_SUBSAMPLES);
  }
  // The whole array is copied, not just the ray's channel range, so whatever a pending slot holds
  // outside its range comes along too.
  memcpy(ray->Weights, p->Weights, sizeof ray->Weights);
  ray->FirstChannel = p->FirstChannel;
  ray->ChannelCount = p->ChannelCount;
  ray->SkipPrimitive = p->SkipPrimitive;
  _CopyMedia(p, ray);
}

} // namespace

// Builds the refracted child in target and returns 1, or returns 0 when the child is too weak, the
// medium stack is full or the light is totally reflected. A refused target may already be partly
// written; it only counts as pending once the caller raises its stack index. The normal must face
// against the ray, which Y3d_TraceRay ensures by flipping it on back faces.
int _Y3dRay_CheckTransmission(Y3dRTriangle *triangle, Y3dSurfaceSample *sample,
                              const float normal[3], int32_t first, int32_t count,
                              int32_t subSamples, float threshold, const float *transparency,
                              int entering, Y3dShader *from, Y3dShader *into,
                              Y3dMaterial *entered, Y3dRay *ray, int differentials,
                              const float *nd, Y3dRay *target)
{
  // Only the first channel's index is read, so the range must share one index: the caller passes
  // single channels unless both media are grey.
  const float nA = from ? from->RefractiveIndices.Samples[first] : 1;
  const float nB = into ? into->RefractiveIndices.Samples[first] : 1;
  const float eta = nA / nB;
  if (count > 0) {
    float sum = 0;
    for (int32_t i = 0; i < count; i++) {
      const int32_t c = first + i;
      // The squared index ratio scales radiance across the boundary. Going from index 1 to 1.5
      // multiplies by about 0.44 and coming back out by 2.25, so a full passage through the medium
      // cancels to 1.
      target->Weights[c] = ray->Weights[c] * transparency[i] * eta * eta;
      sum += target->Weights[c];
    }
    if (threshold > sum)
      return 0;
  } else if (threshold > 0) {
    return 0;
  }
  // The medium stack holds 42 entries: a child that would push past it is dropped.
  if (entering && ray->MediumCount + 1 >= Y3DRAY_MAX_MEDIA)
    return 0;
  const V3 N = _L(normal), D = _L(ray->Direction);
  const float cosI = -_Dot(N, D);
  // P is the part of D along the surface, and k below is the squared cosine of the refracted
  // angle. From index 1.5 to 1 at 45 degrees, P·P is 0.5 and k = 1 - 2.25 * 0.5 = -0.125: total
  // internal reflection, so no child.
  const V3 P = D + cosI * N;
  const float k = 1 - eta * eta * _Dot(P, P);
  if (k < 0)
    return 0;
  const V3 T = eta * P - sqrtf(k) * N;
  memcpy(target->Origin, sample->Position, sizeof target->Origin);
  _S(target->Direction, T);
  target->CornersValid = 0;
  target->DifferentialsValid = (uint8_t)differentials;
  if (differentials) {
    const float DN = _Dot(D, N), TN = _Dot(T, N);
    // T equals eta D - mu N, and muPrime is the derivative of mu with respect to D·N; together
    // they give the change of T per screen axis.
    const float mu = eta * DN - TN, muPrime = eta - eta * eta * DN / TN;
    const float *dD[2] = {ray->dDdx, ray->dDdy};
    float *out[2] = {target->dDdx, target->dDdy};
    for (int a = 0; a < 2; a++)
      _S(out[a], eta * _L(dD[a]) - (muPrime * nd[6 + a] * N + mu * _L(nd + 3 * a)));
    _CopyDifferentials(ray, target, subSamples);
  }
  // The child gets its own copy before the push or pop, so the parent's stack stays intact for its
  // other children. Leaving a medium does not pop the bottom entry.
  _CopyMedia(ray, target);
  if (entering)
    target->MediumStack[++target->MediumCount] = entered;
  else if (target->MediumCount > 0)
    target->MediumCount--;
  target->SkipPrimitive = triangle ? (void *)triangle->polygon : nullptr;
  target->FirstChannel = first;
  target->ChannelCount = count;
  return 1;
}

// The caller must have put the primary ray's closest hit into th->Hit. Each round shades that hit,
// pushes up to one mirror child and the refracted children, then pops the newest pending ray and
// searches its hit. Returns the number of triangle hits processed.
int Y3d_TraceRay(Y3dRenderer *r, Y3dRayTracerThread *th, Y3dRay *ray, int32_t maxDepth,
                 Y3dPixelAccumulator *acc)
{
  Y3dRayTracer *tracer = (Y3dRayTracer *)r;
  Y3dRayHit *hitRecord = &th->Hit;
  Y3dRay *stack = th->RayStack;
  const int64_t capacity = th->RayStack_Count;
  const float lumaMin = tracer->RayLumaMin;
  const int32_t aniso = r->TextureAnisoSamples;
  auto closest = (Y3dClosestHitFunc)tracer->IntersectRay;
  // Index of the newest pending ray. Slot 0 stays unused, so L == 0 means nothing is pending, and
  // a push needs L + 1 < capacity.
  int64_t L = 0;
  int shaded = 0;
  int32_t remaining = maxDepth;
  ShaderScratch scratch;
  Y3dSurfaceSample sample;
  memset(&sample, 0, sizeof sample);
  Y3dSurfaceSample *s = &sample;
  for (;;) {
    // A hit on a custom shape, or on nothing, adds nothing.
    if (hitRecord->Triangle && hitRecord->Triangle->rPolyGroup) {
      Hit h = {};
      h.Triangle = hitRecord->Triangle;
      h.Group = h.Triangle->rPolyGroup;
      h.Material = h.Group->material;
      h.Shader = _ShaderOf(h.Material);
      const int32_t f = ray->FirstChannel, c = ray->ChannelCount;
      _Prepare(r, th, ray, hitRecord->T, hitRecord->U, hitRecord->V, h, s, f, c, false, scratch);
      const bool front = ray->Flags & Y3DRAY_FRONT_FACE;
      const bool doubleSided = h.Group->Base.DoubleSided;
      Y3dShader *S = h.Shader;
      Y3dMaterial *outside = nullptr;
      bool entering;
      // A double-sided surface bounds no volume: the ray stays in the medium on top of its stack,
      // and the transparency step further down is skipped.
      if (front || doubleSided) {
        if (!front)
          _S(s->Normal, -1.0f * _L(s->Normal));
        Y3dMaterial *K = ray->MediumStack[ray->MediumCount];
        Y3dShader *KS = _ShaderOf(K);
        if (KS && (KS->SummaryFlags & Y3DSHADER_ABSORBING) && c > 0)
          _Absorb(ray, KS, hitRecord->T, f, c);
        _Shade(r, th, h, s, ray, KS, f, c, acc);
        entering = front;
      } else {
        // A back face of a single-sided surface means the ray travelled inside this material, so
        // absorption uses the hit shader itself and the medium beyond is the entry below the top.
        // With stack [air, glass] and MediumCount 1, outside is air.
        outside = ray->MediumCount > 0 ? ray->MediumStack[ray->MediumCount - 1] : nullptr;
        if (S && (S->SummaryFlags & Y3DSHADER_ABSORBING) && c > 0)
          _Absorb(ray, S, hitRecord->T, f, c);
        // Turned towards the ray's origin, as the refraction step requires.
        _S(s->Normal, -1.0f * _L(s->Normal));
        if (S && S->Header.Class && ((Y3dShaderClass *)S->Header.Class)->ShadeSurface) {
          Y3dShadingHit sh;
          _Y3dSurfaceSample_ShadingHit(s, s->Ones, &sh);
          acc->FirstSample = f;
          acc->NumOfSamples = c;
          ((Y3dShaderClass *)S->Header.Class)
              ->ShadeSurface(th, &sh, h.Material, s->Shader, S, _ShaderOf(outside), nullptr, 0, acc);
        }
        entering = false;
      }
      if (remaining > 0 && S) {
        const V3 N = _L(s->Normal);
        if (r->Reflections && (S->SummaryFlags & Y3DSHADER_REFLECTIVE) && L + 1 < capacity) {
          Y3dRay *child = &stack[L + 1];
          float sum = 0;
          for (int32_t i = 0; i < c; i++)
            sum += child->Weights[f + i] = ray->Weights[f + i] * s->Reflective[i];
          // The mean weight must reach lumaMin: with three channels and 0.01 the sum must be at
          // least 0.03. The weights were written into the free slot already, which does no harm as
          // long as L is not raised.
          if (c > 0 ? sum >= (float)c * lumaMin : 0 >= lumaMin) {
            _CopyMedia(ray, child);
            child->SkipPrimitive = h.Triangle->polygon;
            memcpy(child->Origin, s->Position, sizeof child->Origin);
            _Reflect(ray, N, h.NormalDerivatives, child);
            child->CornersValid = 0;
            child->DifferentialsValid = ray->DifferentialsValid;
            if (ray->DifferentialsValid)
              _CopyDifferentials(ray, child, aniso);
            child->FirstChannel = f;
            child->ChannelCount = c;
            // Lowering remaining itself also charges the refracted rays of this hit: with 3 left
            // the mirror child gets 2 and a refracted one 1, while without a mirror child the
            // refracted one gets 2.
            child->RemainingDepth = (int16_t)--remaining;
            L++;
          }
        }
        if (!doubleSided && (S->SummaryFlags & Y3DSHADER_TRANSPARENT)) {
          // A is the medium the ray is in and B the one behind the surface, whichever way it
          // crosses.
          Y3dShader *A = entering ? _ShaderOf(ray->MediumStack[ray->MediumCount]) : S;
          Y3dShader *B = entering ? S : _ShaderOf(outside);
          Y3dMaterial *entered = entering ? h.Material : outside;
          const bool dispersion = (A && !(A->RefractiveIndices.Flags & YCCOLOR_GREY)) ||
                                  (B && !(B->RefractiveIndices.Flags & YCCOLOR_GREY));
          if (dispersion) {
            const int32_t depth = --remaining;
            // Where the index varies by channel, each channel bends differently and gets its own
            // single-channel ray, tested against lumaMin alone. Channels that find the stack full
            // are dropped.
            for (int32_t j = f; j < f + c && L + 1 < capacity; j++) {
              Y3dRay *child = &stack[L + 1];
              // The transmission check writes only channel j, and _Pop copies the whole array, so
              // leftovers of an earlier ray in this slot must go.
              memset(child->Weights, 0, sizeof child->Weights);
              if (_Y3dRay_CheckTransmission(h.Triangle, s, s->Normal, j, 1, aniso, lumaMin,
                                            &s->Transparent[j - f], entering, A, B, entered, ray,
                                            ray->DifferentialsValid, h.NormalDerivatives, child)) {
                child->RemainingDepth = (int16_t)depth;
                L++;
              }
            }
          } else if (L + 1 < capacity &&
                     _Y3dRay_CheckTransmission(h.Triangle, s, s->Normal, f, c, aniso,
                                               (float)c * lumaMin, s->Transparent, entering, A, B,
                                               entered, ray, ray->DifferentialsValid,
                                               h.NormalDerivatives, &stack[L + 1])) {
            stack[L + 1].RemainingDepth = (int16_t)(remaining - 1);
            L++;
          }
        }
      }
      shaded++;
    }
    if (L == 0)
      return shaded;
    // The ray becomes a copy of the slot, so its own children may overwrite that slot once L is
    // lowered.
    _Pop(&stack[L], ray);
    remaining = ray->RemainingDepth;
    L--;
    memset(hitRecord, 0, sizeof *hitRecord);
    // Cleared again on a miss, since the search may have left something in the record and the loop
    // would shade it as a hit.
    if (!closest || !closest(&th->Accelerators[0], ray, ray->SkipPrimitive, hitRecord))
      memset(hitRecord, 0, sizeof *hitRecord);
  }
}

// Follows one path without a stack, rewriting the caller's ray in place. It expects the primary
// hit in th->Hit, and bounces includes that hit: with 1, only the primary hit is shaded.
int Y3d_TraceRayOpaque(Y3dRenderer *r, Y3dRayTracerThread *th, Y3dRay *ray, int32_t bounces,
                       Y3dPixelAccumulator *acc)
{
  Y3dRayTracer *tracer = (Y3dRayTracer *)r;
  Y3dRayHit *hit = &th->Hit;
  const int32_t n = r->NumOfSpectralSamples;
  const float threshold = (float)n * tracer->RayLumaMin;
  auto closest = (Y3dClosestHitFunc)tracer->IntersectRayBackFaceCull;
  int shaded = 0;
  ShaderScratch scratch;
  Y3dSurfaceSample sample;
  memset(&sample, 0, sizeof sample);
  Y3dSurfaceSample *s = &sample;
  for (int32_t bounce = 0; bounce < bounces; bounce++) {
    Hit h = {};
    void *skip = nullptr;
    if (hit->Triangle) {
      h.Triangle = hit->Triangle;
      h.Group = h.Triangle->rPolyGroup;
      if (!h.Group)
        return shaded;
      h.Material = h.Group->material;
      h.Shader = _ShaderOf(h.Material);
      _Prepare(r, th, ray, hit->T, hit->U, hit->V, h, s, 0, n, true, scratch);
      _Shade(r, th, h, s, ray, nullptr, 0, n, acc);
      shaded++;
      // Passed to the next search for the reflected ray. It stays null for custom shapes.
      skip = h.Triangle->polygon;
    } else {
      h.Group = hit->CustomShape;
      if (!h.Group)
        return shaded;
      Y3dRenderCustomShape *shape =
          (Y3dRenderCustomShape *)h.Group->customShape;
      h.Material = h.Group->material;
      h.Shader = _ShaderOf(h.Material);
      _Prepare(r, th, ray, hit->T, 0, 0, h, s, 0, n, true, scratch);
      if ((hit->Flags & Y3DRAYHIT_SHAPE_NORMAL) && shape && shape->Normal) {
        // Position holds the shape's normal position only while the Normal callback runs;
        // afterwards it becomes the hit position moved 0.005 along the normal. A reflected ray
        // starts there, lifted off the shape because no primitive is skipped for it.
        memcpy(s->Position, hit->ShapeNormalPosition, sizeof s->Position);
        shape->Normal(h.Group, shape, s);
        const V3 N = _L(s->Normal);
        _S(s->Position, _L(hit->ShapePosition) + 0.005f * N);
        const float ax = fabsf(N.X), ay = fabsf(N.Y), az = fabsf(N.Z);
        // Dropping the smallest component of N and swapping the other two gives a perpendicular
        // vector that cannot vanish for a unit normal. N = (0, 0, 1) takes the first case and
        // gives (0, -1, 0).
        const V3 T = ax <= ay && ax <= az ? V3{0, -N.Z, N.Y}
                     : ay <= az && ax > ay ? V3{-N.Z, 0, N.X}
                                           : V3{-N.Y, N.X, 0};
        _S(s->Tangent, _Unit(T));
      }
      if ((hit->Flags & Y3DRAYHIT_SHAPE_SHADES) && shape && shape->SelfShade) {
        // A self-shading shape bypasses the renderer's shading, the reflectivity weights and
        // _Reflect, so the next search uses the ray just as the callback leaves it. The round
        // still counts as a bounce.
        shape->SelfShade(ray, hit, h.Group, shape, acc);
        shaded++;
        memset(hit, 0, sizeof *hit);
        if (!closest || !closest(&th->Accelerators[0], ray, nullptr, hit))
          return shaded;
        continue;
      }
      _Shade(r, th, h, s, ray, nullptr, 0, n, acc);
      shaded++;
    }
    if (!r->Reflections || !h.Shader || !(h.Shader->SummaryFlags & Y3DSHADER_REFLECTIVE))
      return shaded;
    // The weights are multiplied in place and so hold the product of the reflectivities along the
    // path; two mirrors of 0.5 leave 0.25. The path ends once their mean falls below RayLumaMin.
    float sum = 0;
    for (int32_t i = 0; i < n; i++)
      sum += ray->Weights[i] *= s->Reflective[i];
    if (threshold > sum)
      return shaded;
    memcpy(ray->Origin, s->Position, sizeof ray->Origin);
    // The ray is both input and output here. The normal comes from the sample, so overwriting the
    // ray's origin first does not affect it.
    _Reflect(ray, _L(s->Normal), h.NormalDerivatives, ray);
    memset(hit, 0, sizeof *hit);
    if (!closest || !closest(&th->Accelerators[0], ray, skip, hit))
      return shaded;
    if (!hit->Triangle && !hit->CustomShape) {
      printf("%s() %s:%d  %sIMPLEMENT ME%s  Custom ray-traced primitive hit\n", __func__,
             Y_FILE_NAME, __LINE__, YCodeYellow, YCodeNormal);
      return shaded;
    }
  }
  return shaded;
}
