// Faces: the filled surface in the renderer's draw mode (hidden-line fill,
// constant colour or textured solid, shaded solid), tessellated on first
// use; the contour splines by the face's selection; and both drawn for
// picking under the contour and surface names.
#include "gl/DrawInternals.h"
#include "gl/GLHeaders.h"
#include "gl/PickInternals.h"
#include "gl/PolyGroupDraw.h"

#include "y3d/Face.h"
#include "y3d/PolyGroup.h"
#include "y3d/Shader.h"
#include "ygl/GLMaterial.h"
#include "ygl/GeometryDraw.h"
#include "ygl/PickDraw.h"
#include "ygl/SplineFaceDraw.h"
#include "yrender/Renderer.h"

namespace {

// The face's poly group with its polygons, tessellating a face that has
// none (and rebuilding the group's array); null when it still has none.
Y3dPolyGroup *_Surface(Y3dFace *face)
{
  Y3dPolyGroup *group = face->PolyGroup;
  // Only a group that exists but is empty is tessellated. A face without a group returns null
  // untouched, and a filled group goes straight through, so later draws reuse the polygons.
  if (group && group->Polygons_Count <= 0) {
    Y3dFace_Tesselate(face);
    // The geometry is read after tessellating, so the array is built from the vertex pointer and
    // counts as they stand then.
    const Y3dVertexGeometry &g = face->VertexGeometry;
    Y3dPolyGroup_GLCreateVertexArray(group, g.Vertices, g.NumOfVertices, g.VertexSize);
  }
  // The count is tested again because tessellating may leave the group empty; callers then skip
  // the surface.
  return group && group->Polygons_Count > 0 ? group : nullptr;
}

// Calls f(contour, index) for the outer contour (0) and every hole (from 1).
template <typename F> void _ForEachContour(Y3dFace *face, F &&f)
{
  // A face without an outer contour still has its holes visited.
  if (face->Exterior)
    f(face->Exterior, (int64_t)0);
  // A null hole is skipped but keeps its number: with holes A, null, B the calls get 1 and 3, so
  // an index names the same slot in Holes each time.
  for (int64_t k = 0; face->Holes && k < face->Holes_Count; k++)
    if (face->Holes[k])
      f(face->Holes[k], k + 1);
}

uint8_t _Selection(const Y3dSpline *spline) { return spline->Geometry.Object.Selection; }

// A contour drawn with the selection value and, for the call, the extra
// display flags.
void _Contour(Y3dSpline *contour, uint32_t selection, uint32_t extra, Y3dDrawContext *dc)
{
  // The context is shared with whatever is drawn next, so the flags are put back after the one
  // call. Otherwise a selected contour would pass its flag on to the contours after it.
  const uint32_t saved = dc->DisplayFlags;
  dc->DisplayFlags |= extra;
  Y3dSpline_GLDraw(contour, selection, dc);
  dc->DisplayFlags = saved;
}

} // namespace

void Y3dFace_GLDraw(Y3dModel *model, Y3dFace *face, Y3dScene *scene, Y3dRenderer *renderer,
                    Y3dDrawContext *dc, Y3dGPUContext *gpu)
{
  if (!face || !dc)
    return;
  // The surface goes first and the contours over it. Each part is switched by its own Show field,
  // and either can be called alone, since both repeat the null checks.
  if (dc->Show.Faces)
    Y3dFace_GLDrawSurface(model, face, scene, renderer, dc, gpu);
  if (dc->Show.Splines)
    Y3dFace_GLDrawContours(face, dc);
}

void Y3dFace_GLDrawSurface(Y3dModel *model, Y3dFace *face, Y3dScene *scene, Y3dRenderer *renderer,
                           Y3dDrawContext *dc, Y3dGPUContext *gpu)
{
  if (!face || !dc)
    return;
  Y3dObject *object = &face->VertexGeometry.Geometry.Object;
  Y3dNode *node = model ? &model->Node : nullptr;
  // The group's own material wins; the object's drawing material is looked up only without one,
  // with a null node when no model was given.
  Y3dMaterial *material = face->PolyGroup && face->PolyGroup->Material
                              ? face->PolyGroup->Material
                              : Y3dObject_GetDrawingMaterial(node, object, 1);
  if (dc->DisplayFlags & Y3DDISPLAY_LIGHTING)
    glEnable(GL_LIGHTING);
  else
    glDisable(GL_LIGHTING);
  const uint8_t gpuFlags = gpu ? gpu->Flags : 0;
  // The mask drops the two lowest bits and everything from 0x8000 up, so flags 0x113 select the
  // case 0x110. The two labels of each mode differ only in bit 0x1000, and a combination not
  // listed draws no surface.
  switch (dc->DisplayFlags & 0x7ffc) {
  case 0x110:
  case 0x1110:
    // Hidden-line fill: the surface takes the background colour, so it blends into the picture
    // while it covers what lies behind it. Without a renderer the colour is all zeros.
    if (Y3dPolyGroup *group = _Surface(face)) {
      const float none[4] = {};
      _Y3dPolyGroup_GLDrawConstSolidOf(&face->VertexGeometry, group, gpu,
                                       renderer ? renderer->BGColor : none);
    }
    break;
  case 0x510:
  case 0x1510:
    if (Y3dPolyGroup *group = _Surface(face)) {
      // Textures need the context's flag; a null gpu counts as no flags and ends in the constant
      // colour instead.
      if (gpuFlags & Y3DGPUCONTEXT_TEXTURES)
        Y3dPolyGroup_GLDrawConstSolidTextured(scene, node, object, group, nullptr,
                                              (gpuFlags & Y3DGPUCONTEXT_TRANSPARENCY) != 0);
      else
        _Y3dPolyGroup_GLDrawConstSolidOf(&face->VertexGeometry, group, gpu,
                                         material ? material->GL.GLConstantColor : nullptr);
    }
    break;
  case 0x910:
  case 0x1910:
    // Shading is left to the shader's class. If the material, shader, class or its GLDraw is
    // missing, nothing is drawn.
    if (Y3dPolyGroup *group = _Surface(face); group && group->Visible) {
      const Y3dShader *shader = material ? material->Shader : nullptr;
      const Y3dShaderClass *cls = shader ? (const Y3dShaderClass *)shader->Header.Class : nullptr;
      if (cls && cls->GLDraw)
        cls->GLDraw(renderer, dc, gpu, scene, node, object, group);
    }
    break;
  default:
    break;
  }
  // Blending is off on return whichever mode ran, so a caller that needs it must enable it again.
  glDisable(GL_BLEND);
}

void Y3dFace_GLDrawContours(Y3dFace *face, Y3dDrawContext *dc)
{
  if (!face || !dc)
    return;
  const uint32_t flags = dc->DisplayFlags;
  const uint8_t selection = face->VertexGeometry.Geometry.Object.Selection;
  // An unselected face shows its contours only when the flags ask for selected or unselected
  // wireframes; a selected face passes in any mode.
  if (!(flags & (Y3DDISPLAY_SELECTED | Y3DDISPLAY_WIREFRAME_UNSELECTED)) && selection == 0)
    return;
  glDisable(GL_LIGHTING);
  _Y3dGL_TextureTargetsOff();
  // Selection 1 draws every contour as selected. A value other than 1 and 8 uses each contour's
  // own selection with the flags unchanged. With 8 the contours are judged singly: if only one
  // hole is selected and unselected wireframes are off, that hole alone is drawn.
  _ForEachContour(face, [&](Y3dSpline *contour, int64_t) {
    if (selection == 1)
      _Contour(contour, 1, Y3DDISPLAY_SELECTED, dc);
    else if (selection != 8)
      _Contour(contour, _Selection(contour), 0, dc);
    else if (_Selection(contour) != 0)
      _Contour(contour, _Selection(contour), Y3DDISPLAY_SELECTED, dc);
    else if (flags & Y3DDISPLAY_WIREFRAME_UNSELECTED)
      _Contour(contour, 0, 0, dc);
  });
}

void Y3dFace_GLDrawForPick(Y3dDrawContext *dc, Y3dGPUContext *gpu, Y3dModel *, Y3dFace *face,
                           uint32_t pickFlags)
{
  if (!dc || !face)
    return;
  const bool named = !_Y3dGL_PicksWholeOnly(pickFlags);
  if (dc->Show.Splines) {
    if (named)
      glPushName(Y3DITEM_FACE_CONTOUR);
    // A hit on the second hole carries the contour name followed by 2, and one on the outer
    // contour is followed by 0. Each push has its pop under the same condition, which keeps the
    // name stack level for the caller.
    _ForEachContour(face, [&](Y3dSpline *contour, int64_t k) {
      if (named)
        glPushName((GLuint)k);
      Y3dSpline_GLDrawForPick(contour, dc->DisplayFlags, pickFlags);
      if (named)
        glPopName();
    });
    if (named)
      glPopName();
  }
  // The surface can be picked only in a solid display mode. A pick may come before the first draw,
  // so _Surface tessellates here as well.
  if (dc->Show.Faces && (dc->DisplayFlags & Y3DDISPLAY_SOLID)) {
    if (named)
      glPushName(Y3DITEM_FACE_SURFACE);
    if (Y3dPolyGroup *group = _Surface(face))
      _Y3dPolyGroup_GLDrawConstSolidOf(&face->VertexGeometry, group, gpu, nullptr);
    if (named)
      glPopName();
  }
}
