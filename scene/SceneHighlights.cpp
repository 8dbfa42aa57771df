// Clearing the pointer-over highlights of a whole scene: nodes, objects and
// their schematics records, poly groups, texture points of the texture view
// and the function curves and CVs of the animation view.
#include "y3d/Animation.h"
#include "y3d/Mesh.h"
#include "y3d/SceneQueries.h"
#include "y3d/TextureMapper.h"

#include "SceneWalk.h"

#include <vector>

namespace {

// The texture-point bit of an ST value's flags (the word at byte 20).
constexpr uint16_t _STHighlight = 0x2;
// The highlight bits of a CV's flags.
constexpr uint16_t _CVHighlight = 0x700;

// Clears the byte; true when it was set.
bool _Clear(uint8_t &highlight)
{
  const bool was = highlight != 0;
  highlight = 0;
  return was;
}

// Clears the texture-point highlights of the group's first n ST values.
bool _ClearTexturePoints(Y3dPolyGroup *group)
{
  const int64_t n = Y3dPolyGroup_GetTextureMappers(nullptr, group, nullptr);
  std::vector<int> offsets;
  for (int64_t k = 0; k < n; k++) {
    const int at = Y3dVertexNodeAttribute_Offset(&group->Base.VertexNodeAttributes,
                                                 Y3dVtxAttribute_ST, (int32_t)k);
    if (at >= 0)
      offsets.push_back(at);
  }
  bool any = false;
  const int32_t nodeSize = group->Base.VertexNodeSize;
  for (int64_t p = 0; !offsets.empty() && p < group->Polygons_Count; p++) {
    const Y3dPolygon &polygon = group->Polygons[p];
    for (int64_t k = 0; k < polygon.NumOfVertexNodes; k++) {
      char *node = (char *)polygon.VertexNodes + k * nodeSize;
      if (*(const int32_t *)node < 0)
        continue;
      for (int at : offsets) {
        Y3dST *st = (Y3dST *)(node + at);
        any |= (st->STFlags & _STHighlight) != 0;
        st->STFlags &= (uint16_t)~_STHighlight;
      }
    }
  }
  return any;
}

// The highlights of the function curves of the stack's key-frame animations.
bool _ClearCurves(Y3dAnimStack *stack)
{
  bool any = false;
  for (int64_t a = 0; a < stack->Animations_Count; a++) {
    Y3dAnimation *animation = stack->Animations[a];
    if (!Y3dKeyFrameAnimation_class ||
        !_Y_IsSubClass(animation->Header.Class, &Y3dKeyFrameAnimation_class->Core))
      continue;
    for (int64_t c = 0; c < animation->Channels_Count; c++) {
      Y3dSpline *curve = ((Y3dKeyFrameAnimationChannel *)animation->Channels[c])->Curve;
      if (!curve)
        continue;
      any |= _Clear(curve->Geometry.Object.Highlight);
      for (int64_t i = 0; i < curve->NumOfCVs; i++) {
        any |= (curve->CVs[i].Flags & _CVHighlight) != 0;
        curve->CVs[i].Flags &= (uint16_t)~_CVHighlight;
      }
    }
  }
  return any;
}

} // namespace

uint8_t Y3dScene_UnhighlightAll(Y3dScene *scene, uint32_t flags)
{
  bool any = false;
  y3d_scene::ForEachNode(scene, [&](Y3dNode *node) {
    if (flags & Y3DUNHIGHLIGHT_NODES) {
      any |= _Clear(node->Highlight);
      node->Base.Schem.Highlighted = 0;
    }
    if (!y3d_scene::IsModel(node))
      return;
    Y3dModel *model = (Y3dModel *)node;
    for (int64_t i = 0; i < model->Objects_Count; i++) {
      Y3dObject *object = model->Objects[i];
      any |= _Clear(object->Highlight);
      object->Base.Schem.Highlighted = 0;
      if (!_Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core))
        continue;
      Y3dMesh *mesh = (Y3dMesh *)object;
      for (int64_t g = 0; g < mesh->PolyGroups_Count; g++) {
        Y3dPolyGroup *group = mesh->PolyGroups[g];
        group->HighlightFlags &= (uint8_t)~0x2;
        if (flags & Y3DUNHIGHLIGHT_TEXTURE_POINTS)
          any |= _ClearTexturePoints(group);
      }
    }
  });
  if ((flags & Y3DUNHIGHLIGHT_CURVES) && scene && scene->CurrentAnimStack)
    any |= _ClearCurves(scene->CurrentAnimStack);
  return any ? 1 : 0;
}
