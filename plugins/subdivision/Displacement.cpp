// Displacement mapping of a level mesh: its vertices moved along their node
// normals by the displacement textures of its materials. The move always
// starts from the positions the subdivision step computed (the component's
// undisplaced positions), so displacement never adds up from one update, or
// one level, to the next.
#include "SubdivideInternal.h"

#include "y3d/Material.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/Texture.h"
#include "y3d/TextureMapper.h"
#include "y3d/VertexNode.h"

#include <string.h>

#include <new>
#include <vector>

namespace {

// A factor other than 0 displaces; NaN is not equal to 0 and so displaces.
bool _Displaces(const Y3d2DTexture *texture)
{
  return texture && !(texture->Displacement.Factor == 0.0f);
}

// Never dereference the result unchecked: the callers here treat a null material as one without
// textures. A group without a material of its own is judged by the one the object is drawn with.
Y3dMaterial *_GroupMaterial(Y3dMesh *mesh, const Y3dPolyGroup *group)
{
  return group->Material ? group->Material
                         : Y3dObject_GetDrawingMaterial(nullptr, &mesh->VertexGeometry.Geometry.Object, 0);
}

bool _MaterialDisplaces(const Y3dMaterial *material)
{
  // The null test sits in the loop condition, so a null material runs no pass and counts as not
  // displacing.
  for (int64_t t = 0; material && t < material->Textures_Count; t++)
    if (_Displaces(material->Textures[t]))
      return true;
  return false;
}

// A texture of a poly group that displaces: the texture, its mapper and the
// offset of the mapper's ST value in the group's nodes.
struct _Layer {
  Y3d2DTexture *Texture;
  const Y3dTextureMapper *Mapper;
  int32_t STOffset;
};

// The displacing textures of the group whose mapper is the group's own.
std::vector<_Layer> _Layers(Y3dMesh *mesh, const Y3dPolyGroup *group, Y3dMaterial *material)
{
  std::vector<_Layer> layers;
  for (int64_t t = 0; material && t < material->Textures_Count; t++) {
    Y3d2DTexture *texture = material->Textures[t];
    if (!_Displaces(texture))
      continue;
    // The mapper list can be shorter than the texture list; a texture past its end gets a null
    // mapper, matches nothing below and is left out.
    const YObject *mapper = t < group->TextureMapperRefs_Count ? group->TextureMapperRefs[t] : nullptr;
    // The mapper's position among the group's own mappers selects the ST attribute: a match at
    // position 2 reads the ST attribute with index 2, whatever the texture's number t is.
    int32_t index = -1;
    for (int64_t i = 0; mapper && i < group->Base.TextureMappers_Count; i++)
      if (group->Base.TextureMappers[i] == mapper) {
        index = (int32_t)i;
        break;
      }
    // An unmatched mapper and a group without that ST attribute both end as a negative offset, so
    // one test drops either.
    const int32_t offset =
      index < 0 ? -1
                : Y3dVertexNodeAttribute_Offset(&group->Base.VertexNodeAttributes, Y3dVtxAttribute_ST, index);
    if (offset < 0) {
      SUBD_DIAG(YCodeYellow, "<%s> Texture %lld: its TextureMapper is not the PolyGroup's",
                _Subdivision_Name(mesh), (long long)t);
      continue;
    }
    // The sampling loop calls Sampler without a test, so a texture lacking one must not get past
    // here.
    if (!texture->Sampler) {
      SUBD_DIAG(YCodeYellow, "<%s> Texture %lld has no sampling function", _Subdivision_Name(mesh),
                (long long)t);
      continue;
    }
    layers.push_back({texture, (const Y3dTextureMapper *)mapper, offset});
  }
  return layers;
}

// Reads component k of a float attribute at a byte offset in a node. The copy avoids assuming
// float alignment.
float _Float(const void *node, int64_t offset, int k)
{
  float x;
  memcpy(&x, (const char *)node + offset + 4 * k, sizeof x);
  return x;
}

} // namespace

// Never returns null, so the result can go straight to a %s.
const char *_Subdivision_Name(const Y3dMesh *mesh)
{
  const char *name = mesh ? mesh->VertexGeometry.Geometry.Object.Header.Name : nullptr;
  return name ? name : "";
}

SubdivisionComponent *_Subdivision_ComponentOf(Y3dObject *mesh, const SubdivisionComponent *like)
{
  if (!mesh || !like || !like->Head.Header.Class)
    return nullptr;
  return (SubdivisionComponent *)Y3dObjectComponent_ByClass(
    mesh, (Y3dObjectComponentClass *)(void *)like->Head.Header.Class, 0);
}

// Looks at texture factors only, not at mappers or samplers, so 1 does not promise that a vertex
// will move. The subdivision step asks the same question to decide whether to keep the undisplaced
// positions.
int _Subdivision_HasDisplacement(Y3dMesh *mesh)
{
  for (int64_t k = 0; mesh && k < mesh->PolyGroups_Count; k++)
    if (_MaterialDisplaces(_GroupMaterial(mesh, mesh->PolyGroups[k])))
      return 1;
  return 0;
}

void _DisplacementMapping(Y3dMesh *N, SubdivisionComponent *component, uint32_t *updateFlags)
{
  if (!N || !component)
    return;
  Y3dVertexGeometry *g = &N->VertexGeometry;
  const bool displaced = _Subdivision_HasDisplacement(N);
  SUBD_DIAG(YCodeNormal, "<%s> displacement %d  undisplaced %lld  Vertices %lld", _Subdivision_Name(N),
            (int)displaced, (long long)component->UndisplacedPositions_Count,
            (long long)g->NumOfVertices);
  // A differing count means the kept positions do not match this vertex array. The mesh and the
  // update flags are then left as they were.
  if (!displaced || !component->UndisplacedPositions ||
      component->UndisplacedPositions_Count != g->NumOfVertices)
    return;
  // Normals and texture coordinates of the undisplaced surface, so that
  // repeated calls give the same surface.
  for (int64_t v = 0; v < g->NumOfVertices; v++)
    memcpy((char *)g->Vertices + v * g->VertexSize, component->UndisplacedPositions[v],
           sizeof(float[3]));
  // Must follow the restore above and precede the sampling loop, which reads these normals and ST
  // values from the nodes.
  Y3dMesh_RecomputeNormals(N, 1, 1);
  Y3dMesh_TextureMappingUpdate(N, 1);

  std::vector<float> sum;
  std::vector<int32_t> samples;
  try {
    sum.assign((size_t)g->NumOfVertices * 3, 0.0f);
    samples.assign((size_t)g->NumOfVertices, 0);
  } catch (const std::bad_alloc &) {
    // The undisplaced positions are already back in place, so the mesh stays undisplaced and the
    // mapping flag stays set.
    SUBD_DIAG(YCodeRed, "<%s> no memory", _Subdivision_Name(N));
    return;
  }
  for (int64_t k = 0; k < N->PolyGroups_Count; k++) {
    Y3dPolyGroup *group = N->PolyGroups[k];
    Y3dMaterial *material = _GroupMaterial(N, group);
    if (material && material != Y3d_DefaultMaterial)
      Y3dMaterial_UpdateForDisplay(material, nullptr, 0, 0);
    const std::vector<_Layer> layers = _Layers(N, group, material);
    if (layers.empty())
      continue;
    const int32_t nodeSize = group->Base.VertexNodeSize;
    // With a negative offset, every corner of a polygon uses that polygon's own normal.
    const int32_t normalOffset =
      group->Base.Flags & Y3DPOLYGROUP_USE_VERTEX_NORMALS
        ? Y3dVertexNodeAttribute_Offset(&group->Base.VertexNodeAttributes, Y3dVtxAttribute_Normal, 0)
        : -1;
    for (int64_t j = 0; group->Polygons && j < group->Polygons_Count; j++) {
      const Y3dPolygon &p = group->Polygons[j];
      for (int64_t i = 0; p.VertexNodes && i < p.NumOfVertexNodes; i++) {
        const char *node = (const char *)p.VertexNodes + i * nodeSize;
        int32_t v;
        memcpy(&v, node, sizeof v);
        // Negative indices are hole separators, not corners.
        if (v < 0 || v >= g->NumOfVertices)
          continue;
        float normal[3];
        for (int c = 0; c < 3; c++)
          normal[c] = normalOffset >= 0 ? _Float(node, normalOffset, c) : p.Normal[c];
        for (const _Layer &layer : layers) {
          Y3dTextureSample sample = {};
          sample.S = _Float(node, layer.STOffset, 0);
          sample.T = _Float(node, layer.STOffset, 1);
          Y3dTextureShading shading = {{normal[0], normal[1], normal[2]}};
          float rgba[4] = {0, 0, 0, 0};
          const int8_t wrapS = layer.Mapper ? (int8_t)layer.Mapper->TilingS : (int8_t)Y3DWRAP_CLAMP;
          const int8_t wrapT = layer.Mapper ? (int8_t)layer.Mapper->TilingT : (int8_t)Y3DWRAP_CLAMP;
          layer.Texture->Sampler(layer.Texture, &sample, wrapS, wrapT, &shading, rgba);
          // Only the first channel counts: factor 2 and a sample of 0.25 move the corner 0.5 along
          // its normal. A negative product moves it the other way.
          const float d = layer.Texture->Displacement.Factor * rgba[0];
          for (int c = 0; c < 3; c++)
            sum[(size_t)v * 3 + c] += d * normal[c];
          // Counts samples, not corners, so layers are averaged rather than added. Four corners
          // with equal normals and two layers giving 1 and 0.5 sum to 6 over 8 samples, a move of
          // 0.75.
          samples[(size_t)v]++;
        }
      }
    }
  }
  for (int64_t v = 0; v < g->NumOfVertices; v++) {
    // An unsampled vertex keeps its restored position, and the division below never sees zero.
    if (samples[(size_t)v] <= 0)
      continue;
    // Records need not start on a float's alignment.
    float x[3];
    for (int c = 0; c < 3; c++)
      x[c] = component->UndisplacedPositions[v][c] + sum[(size_t)v * 3 + c] / (float)samples[(size_t)v];
    memcpy((char *)g->Vertices + v * g->VertexSize, x, sizeof x);
  }
  // The mapping was already updated above, from the undisplaced surface. The early returns leave
  // this bit set.
  if (updateFlags)
    *updateFlags &= ~(uint32_t)Y3DPOLYGROUPUPDATE_MAPPING;
}
