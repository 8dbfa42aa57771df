// Random points spread over a mesh's surface in proportion to area, drawn
// from the core library's multiply-with-carry generator so that a seed
// always gives the same points, optionally with normals and thinned by a
// density texture of the material.
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Texture.h"
#include "y3d/TextureMapper.h"
#include "yrender/RenderShapes.h"

#include "RenderTriangleBlend.h"
#include "Vec3.h"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

// Density modes: the mean of red, green and blue.
constexpr int32_t _DensityRGBMean = 4096;
// Draws allowed per point asked for before a density texture that accepts
// (next to) nothing ends the sampling.
constexpr int64_t _DrawsPerPoint = 1000;

// What the sampler keeps per poly group.
struct _Group {
  Y3dPolyGroup *PolyGroup;
  // Borrowed from the cache when there is one; otherwise released at the end of the call.
  Y3dRPolyGroup *Render;
  Y3dMaterial *Material;
  Y3d2DTexture *Density;          // null: every point is accepted
  bool Reported;                  // the missing-image message was printed
};

// One uniform number in [0, 1).
float _Uniform(YRandom *random) { return (float)((double)YRandom_Next(random) * 0x1p-32); }

// The render poly group of the poly group, from the cache or made and
// filled with the group's triangles.
Y3dRPolyGroup *_RenderGroup(Y3dMesh *mesh, Y3dPolyGroup *group, Y3dRPolyGroup **cached)
{
  // A filled cache slot is reused as it is, without triangulating the group again.
  Y3dRPolyGroup *rg = cached ? *cached : nullptr;
  if (!rg) {
    rg = (Y3dRPolyGroup *)YObject_New(&Y3dRPolyGroup_class);
    if (!rg)
      return nullptr;
    // This one reference belongs to the cache slot or, without a cache, to the caller, who gives
    // it back through _ReleaseRenderGroup.
    rg->Base.Header.RefCnt = 1;
    Y3dRTriangle *triangles = nullptr;
    const int64_t n = _Y3dPolyGroup_TriangulateForRendering(group, rg, 1, nullptr, nullptr, 0, 0, 0,
                                                            &triangles);
    if (n > 0) {
      rg->triangles = triangles;
      rg->triangleCount = n;
    } else {
      free(triangles);
    }
    // Triangulating may already have linked the group, in which case no second reference is taken.
    // Otherwise the new reference is counted before the old group's is dropped.
    if (rg->polyGroup != group) {
      group->Base.Header.RefCnt++;
      if (rg->polyGroup)
        _Y_Delete(&rg->polyGroup->Base.Header);
      rg->polyGroup = group;
    }
    if (cached)
      *cached = rg;
  }
  // Runs for cached groups too, so one that was stored without mappers gets them once its poly
  // group has some.
  if (group->Base.TextureMappers_Count > 0 && rg->Base.TextureMappers_Count == 0)
    Y3dRPolyGroup_UpdateTextureMappers(&mesh->VertexGeometry, rg);
  return rg;
}

void _ReleaseRenderGroup(Y3dRPolyGroup *rg)
{
  // The reference to the poly group is given back and the pointer cleared before the render group
  // goes, so that its deletion finds no poly group there.
  if (rg->polyGroup) {
    _Y_Delete(&rg->polyGroup->Base.Header);
    rg->polyGroup = nullptr;
  }
  _Y_Delete(&rg->Base.Header);
}

// The texture coordinate of the point for the density texture of the slot.
void _DensityST(const Y3dRTriangle &tri, int16_t slot, const float w[3], const float position[3],
                const float normal[3], float st[2])
{
  const Y3dRPolyGroup *rg = tri.rPolyGroup;
  Y3dTextureMapper *mapper = slot >= 0 && slot < rg->Base.TextureMappers_Count
                                 ? (Y3dTextureMapper *)rg->Base.TextureMappers[slot]
                                 : nullptr;
  const Y3dTextureMapperClass *cls = mapper ? (const Y3dTextureMapperClass *)mapper->Header.Class
                                            : nullptr;
  // A mapper that can compute coordinates from position and normal wins over coordinates stored at
  // the corners.
  if (cls && cls->MapPoint) {
    Y3dST out = {};
    cls->MapPoint(mapper, position, normal, &out);
    st[0] = out.ST[0], st[1] = out.ST[1];
    return;
  }
  // Stays at (0, 0) when there is neither such a mapper nor a stored coordinate for the slot.
  st[0] = st[1] = 0;
  if (rg->stOffset >= 0 && slot >= 0)
    _BlendCorners(tri, rg->stOffset + slot * (int32_t)sizeof(Y3dST) + (int32_t)offsetof(Y3dST, ST),
                  w, 2, st);
}

} // namespace

// Returns n points of three floats, or six with normals, which the caller frees. The result is
// null for invalid input, a surface without area, failed memory, or a density texture that rejects
// too much. A null polyGroup means all groups.
float *Y3dMesh_GenerateSurfacePoints(Y3dModel *model, Y3dMesh *mesh, Y3dPolyGroup *polyGroup,
                                     int64_t n, uint32_t seed, int withNormals,
                                     int32_t textureIndex, int32_t densityMode,
                                     Y3dRPolyGroup ***renderGroupCache,
                                     Y3dSurfacePointRecord **recordsOut)
{
  // Cleared before the first early return, so the caller never reads a stale pointer.
  if (recordsOut)
    *recordsOut = nullptr;
  if (!mesh || mesh->PolyGroups_Count <= 0 || n < 0)
    return nullptr;
  const int floats = withNormals ? 6 : 3;

  // The render groups and, over all their triangles, the cumulative area.
  Y3dRPolyGroup **cache = renderGroupCache ? *renderGroupCache : nullptr;
  // The cache has one slot per poly group, by position in the mesh's list, so it fits only while
  // that list keeps its order and length. If it can't be allocated, the call goes on without a
  // cache.
  if (renderGroupCache && !cache) {
    cache = (Y3dRPolyGroup **)calloc((size_t)mesh->PolyGroups_Count, sizeof *cache);
    *renderGroupCache = cache;
  }
  std::vector<_Group> groups;
  std::vector<const Y3dRTriangle *> triangles;
  std::vector<size_t> triangleGroups;
  std::vector<double> cumulative;
  double total = 0;
  for (int64_t g = 0; g < mesh->PolyGroups_Count; g++) {
    Y3dPolyGroup *group = mesh->PolyGroups[g];
    if (polyGroup && group != polyGroup)
      continue;
    if (Y3dPolyGroup_CountTriangles(group, nullptr) <= 0)
      continue;
    Y3dRPolyGroup *rg = _RenderGroup(mesh, group, cache ? &cache[g] : nullptr);
    if (!rg)
      continue;
    // The group's own material comes first; the model is consulted only for a group without one.
    Y3dMaterial *material = group->Material ? group->Material
                                            : Y3dObject_GetDrawingMaterial(
                                                  &model->Node, &mesh->VertexGeometry.Geometry.Object, 1);
    Y3d2DTexture *density = nullptr;
    if (material && densityMode != 0 && textureIndex >= 0 && textureIndex < material->Textures_Count)
      density = material->Textures[textureIndex];
    groups.push_back({group, rg, material, density, false});
    for (int64_t t = 0; t < rg->triangleCount; t++) {
      Y3dRTriangle &tri = rg->triangles[t];
      // Set on every call, since the sampling below reaches the render group through the triangle.
      tri.rPolyGroup = rg;
      _Sub3(tri.vertices[1], tri.vertices[0], tri.edge1);
      _Sub3(tri.vertices[2], tri.vertices[0], tri.edge2);
      float cross[3];
      _Cross3(tri.edge1, tri.edge2, cross);
      // Stores the area before this triangle, so each entry is where its triangle's share begins.
      // Areas 1 and 3 give 0 and 1, which become 0 and 0.25 after the division by 4.
      cumulative.push_back(total);
      triangles.push_back(&tri);
      // An index rather than a pointer, because groups may move its elements as it grows.
      triangleGroups.push_back(groups.size() - 1);
      total += 0.5 * _Length3(cross);
    }
  }

  float *points = nullptr;
  Y3dSurfacePointRecord *records = nullptr;
  if (total > 0) {
    for (double &c : cumulative)
      c /= total;
    YRandom random;
    Y_RandomInit(seed, &random);
    // At least one point's room is allocated, so that n = 0 on a valid surface yields an empty
    // array and not null.
    points = (float *)malloc((size_t)std::max<int64_t>(n, 1) * floats * sizeof(float));
    if (recordsOut)
      records = (Y3dSurfacePointRecord *)calloc((size_t)std::max<int64_t>(n, 1), sizeof *records);
    int64_t accepted = 0, draws = 0;
    while (points && accepted < n) {
      // For 10 points, 10000 draws are allowed. When they are used up, everything is dropped: a
      // partly filled array is not returned.
      if (draws++ >= _DrawsPerPoint * n) {
        free(points);
        free(records);
        points = nullptr;
        records = nullptr;
        break;
      }
      const float u = _Uniform(&random);
      // Picks the last triangle whose start lies below u. With starts 0 and 0.25, u = 0.1 gives
      // triangle 0 and u = 0.5 gives triangle 1. For u = 0 the search yields -1, which is raised
      // to 0.
      const size_t k = (size_t)std::max<ptrdiff_t>(
          std::lower_bound(cumulative.begin(), cumulative.end(), (double)u) - cumulative.begin() - 1, 0);
      const Y3dRTriangle &tri = *triangles[k];
      _Group &group = groups[triangleGroups[k]];
      const Y3dRPolyGroup *rg = tri.rPolyGroup;
      // The order of the draws is part of the result: u, r1, r2, then one more for a density test.
      // Reordering them changes the points for every seed.
      const float r1 = _Uniform(&random), r2 = _Uniform(&random);
      // The square root spreads points evenly over the triangle; r1 used directly would crowd them
      // toward one corner. For r1 = 0.75 and r2 = 0.5, s is 0.5 and the weights are 0.25, 0.25 and
      // 0.5.
      const float s = sqrtf(1 - r1);
      const float w1 = r2 * s, w2 = 1 - s;
      const float w[3] = {1 - w1 - w2, w1, w2};
      // The slot depends on the accepted count, so a rejected point is simply overwritten by the
      // next draw.
      float *out = points + accepted * floats;
      for (int c = 0; c < 3; c++)
        out[c] = w[0] * tri.vertices[0][c] + w[1] * tri.vertices[1][c] + w[2] * tri.vertices[2][c];

      float normal[3] = {0, 0, 0};
      // The density lookup needs a normal as well, since a mapper may project by it, even if the
      // caller asked for none.
      if (withNormals || group.Density) {
        if ((group.PolyGroup->Base.Flags & 1) && rg->normalOffset >= 0) {
          _BlendCorners(tri, rg->normalOffset, w, 3, normal);
          _Normalize3(normal, normal);
        } else {
          memcpy(normal, tri.faceNormal, sizeof normal);
        }
        if (withNormals)
          memcpy(out + 3, normal, sizeof normal);
      }

      if (Y3d2DTexture *texture = group.Density) {
        float density = 1;
        // A texture without an image rejects nothing and uses no random number; its message is
        // printed once per group and call.
        if (!texture->Image) {
          if (!group.Reported)
            printf("%s() %s:%d  %sDensityTexture '%s' has no Image%s\n", __func__, Y_FILE_NAME,
                   __LINE__, YCodeYellow, texture->FileName ? texture->FileName : "", YCodeNormal);
          group.Reported = true;
        } else {
          // A slot of -1 makes _DensityST return (0, 0).
          const int16_t slot = textureIndex < rg->textureSlotCount ? rg->textureSlots[textureIndex] : -1;
          float st[2];
          _DensityST(tri, slot, w, out, normal, st);
          int8_t wrapS = Y3DWRAP_REPEAT, wrapT = Y3DWRAP_REPEAT;
          if (textureIndex < group.PolyGroup->TextureMapperRefs_Count)
            if (const Y3dTextureMapper *mapper =
                    (const Y3dTextureMapper *)group.PolyGroup->TextureMapperRefs[textureIndex])
              wrapS = (int8_t)mapper->TilingS, wrapT = (int8_t)mapper->TilingT;
          float rgba[4] = {0, 0, 0, 0};
          _Y3d_TextureSample2D_bilinearSimple(texture, st[0], st[1], wrapS, wrapT, rgba);
          if (densityMode == _DensityRGBMean)
            density = (rgba[0] + rgba[1] + rgba[2]) * 0.3333333f;
          else
            printf("%s() %s:%d IMPLEMENT ME\n", __func__, Y_FILE_NAME, __LINE__);
          // Accepts with a probability equal to the density: a mean of 0.25 keeps about one draw
          // in four. Written as a negation so that a NaN density is rejected too.
          if (!(density > _Uniform(&random)))
            continue;
        }
      }
      // Without a cache the triangles go with this call: the records then
      // keep the weights only.
      if (records)
        records[accepted] = {cache ? (Y3dRTriangle *)&tri : nullptr, w1, w2};
      accepted++;
    }
  }

  // Only now, because the triangles were used up to the last point. Cached groups stay alive for
  // the records that point into them.
  if (!cache)
    for (_Group &g : groups)
      _ReleaseRenderGroup(g.Render);
  if (recordsOut)
    *recordsOut = records;
  else
    free(records);
  return points;
}
