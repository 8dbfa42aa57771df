// Merging the poly groups of a mesh that share a material, with the texture
// coordinates of each merged group squeezed into its own strip or re-packed.
#include "y3d/TextureLayout.h"

#include "ycore/ResourceList.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Folds later poly groups of a mesh into an earlier group with the same material, so that fewer
// groups remain. Y3dMesh_MergePolyGroups walks the groups in order, lets _Append move polygons and
// strips over, then has _MapIntoStrip shrink the texture coordinates so that the merged parts lie
// side by side. The mode of each coordinate set decides its treatment: 1 squeezes the first
// component, 2 the second, and 3 lays out the whole group anew once all merging is done.
struct _Attribute {
  const void *semantic;
  int32_t index;
  uint8_t mode;
  float spacing;
  float *aspect;
};

bool _HasContent(const Y3dPolyGroup *g)
{
  return g->Polygons_Count > 0 || g->TriangleStrips_Count > 0;
}

// Sets the chosen component c of the attribute in every node of the
// polygons [first, end) to c·B + k·B.
void _MapIntoStrip(Y3dPolyGroup *g, int64_t first, int64_t end, int offset, int component, float B,
                   int64_t k)
{
  const int32_t nodeSize = g->Base.VertexNodeSize;
  for (int64_t i = first; i < end; i++) {
    Y3dPolygon &p = g->Polygons[i];
    for (int64_t n = 0; n < p.NumOfVertexNodes; n++) {
      // With three groups B is 1/3, so a coordinate of 0.5 from the second group (k = 1) becomes
      // 0.5/3 + 1/3 = 0.5, the middle of the strip from 1/3 to 2/3.
      float *c = (float *)((char *)p.VertexNodes + n * nodeSize + offset) + component;
      *c = *c * B + (float)k * B;
    }
  }
}

// Moves H's polygons and strips to the end of G's.
bool _Append(Y3dPolyGroup *G, Y3dPolyGroup *H)
{
  if (H->Polygons_Count > 0) {
    auto *grown = (Y3dPolygon *)realloc(G->Polygons, (size_t)(G->Polygons_Count + H->Polygons_Count) *
                                                         sizeof(Y3dPolygon));
    if (!grown)
      return false;
    memcpy(grown + G->Polygons_Count, H->Polygons, (size_t)H->Polygons_Count * sizeof(Y3dPolygon));
    G->Polygons = grown;
    G->Polygons_Count = G->Polygons_CountAllocated = G->Polygons_Count + H->Polygons_Count;
    free(H->Polygons);
    // The polygon records were copied bytewise, so their VertexNodes now belong to G. H must keep
    // neither array nor count, or its deletion could reach nodes that G uses.
    H->Polygons = nullptr;
    H->Polygons_Count = H->Polygons_CountAllocated = 0;
  }
  if (H->TriangleStrips_Count > 0) {
    auto *grown = (Y3dTriangleStrip *)realloc(
        G->TriangleStrips,
        (size_t)(G->TriangleStrips_Count + H->TriangleStrips_Count) * sizeof(Y3dTriangleStrip));
    if (!grown)
      return false;
    memcpy(grown + G->TriangleStrips_Count, H->TriangleStrips,
           (size_t)H->TriangleStrips_Count * sizeof(Y3dTriangleStrip));
    G->TriangleStrips = grown;
    G->TriangleStrips_Count = G->TriangleStrips_CountAllocated =
        G->TriangleStrips_Count + H->TriangleStrips_Count;
    free(H->TriangleStrips);
    H->TriangleStrips = nullptr;
    H->TriangleStrips_Count = H->TriangleStrips_CountAllocated = 0;
  }
  return true;
}

} // namespace

int64_t Y3dMesh_MergePolyGroups(Y3dMesh *mesh, Y3dMergePolyGroupsOptions *o)
{
  if (!mesh || !o)
    return 0;
  const _Attribute attributes[3] = {
    {Y3dVtxAttribute_ST, 0, o->LayoutST0, o->SpacingST0, &o->AspectST0},
    {Y3dVtxAttribute_ST, 1, o->LayoutST1, o->SpacingST1, &o->AspectST1},
    {Y3dVtxAttribute_UV, 0, o->LayoutUV, o->SpacingUV, &o->AspectUV},
  };
  const bool layoutMerge = o->LayoutST0 || o->LayoutST1 || o->LayoutUV;
  int64_t removed = 0;
  for (int64_t j = 0; mesh->PolyGroups_Count >= 2 && j < mesh->PolyGroups_Count - 1; j++) {
    Y3dPolyGroup *G = mesh->PolyGroups[j];
    Y3dMaterial *material = G->Material;
    // G takes strip 0 even when it is empty, and each later group with content and the same
    // material adds one. Two groups without a material compare equal as well.
    int64_t w = 1;
    for (int64_t h = j + 1; layoutMerge && h < mesh->PolyGroups_Count; h++)
      w += mesh->PolyGroups[h]->Material == material && _HasContent(mesh->PolyGroups[h]);
    const float B = 1.0f / (float)w;
    const int64_t own = G->Polygons_Count;
    int64_t strip = 0;
    bool appended = false;
    for (int64_t h = j + 1; h < mesh->PolyGroups_Count;) {
      Y3dPolyGroup *H = mesh->PolyGroups[h];
      if (H->Material != material) {
        h++;
        continue;
      }
      if (!_HasContent(H)) {
        // h stays put after a deletion, because the next group then moves into this position.
        Y3dMesh_PolyGroupDel(mesh, H);
        removed++;
        continue;
      }
      strip++;
      if (!YResources_Equal_p(&G->Base.VertexNodeAttributes, &H->Base.VertexNodeAttributes)) {
        // Nodes can share one group only if their layouts agree. A group that still differs after
        // matching stays separate, though its strip number is used up.
        Y3dPolyGroups_MatchVertexAttributes(G, H);
        if (!YResources_Equal_p(&G->Base.VertexNodeAttributes, &H->Base.VertexNodeAttributes)) {
          h++;
          continue;
        }
      }
      const int64_t before = G->Polygons_Count;
      if (!_Append(G, H)) {
        h++;
        continue;
      }
      for (const _Attribute &a : attributes) {
        if (a.mode != 1 && a.mode != 2)
          continue;
        const int offset = Y3dPolyGroup_VertexAttributeOffset(&G->Base, a.semantic, a.index);
        if (offset < 0)
          continue;
        // G's own polygons go into strip 0 once, at the first append; doing it again would shrink
        // them twice.
        if (!appended)
          _MapIntoStrip(G, 0, own, offset, a.mode - 1, B, 0);
        _MapIntoStrip(G, before, G->Polygons_Count, offset, a.mode - 1, B, strip);
      }
      appended = true;
      Y3dMesh_PolyGroupDel(mesh, H);
      removed++;
    }
  }
  for (int64_t i = 0; i < mesh->PolyGroups_Count; i++)
    for (const _Attribute &a : attributes)
      if (a.mode == 3)
        Y3dMeshPolyGroup_TextureLayout(mesh, mesh->PolyGroups[i], a.semantic, a.index, a.aspect,
                                       a.spacing, a.spacing, a.spacing, a.spacing);
  if (removed > 0)
    Y3dMesh_FreeCaches(mesh);
  return removed;
}
