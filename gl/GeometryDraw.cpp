// Geometry drawing: one geometry of a model by its class, a mesh in the draw
// mode its flags select (hidden line, colour wire, shaded wire, colour solid,
// textured solid, shaded solid), the filled poly-group drawers and bounding
// boxes; and the 3D windows' normal draw context.
#include "ygl/GeometryDraw.h"
#include "ygl/HierarchyDraw.h"

#include "gl/DrawInternals.h"
#include "gl/GLHeaders.h"
#include "gl/PolyGroupDraw.h"

#include "xy/GL.h"
#include "y3d/Face.h"
#include "y3d/Library.h"
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/Shader.h"
#include "ycore/Log.h"
#include "ycore/SplineServices.h"
#include "yapp/Prefs.h"
#include "ygl/GLMaterial.h"
#include "ygl/GPUContext.h"
#include "yrender/Renderer.h"

// Filled in by the rendering defaults from the preferences.
Y3dDrawContext Y3dp_NormalDrawContext = {};
// Transparencies below this count as opaque in _InPass, so rounding noise near 0 doesn't move a
// surface into the transparent pass.
const float Y3d_TransparencyMin = 1e-6f;

namespace {

constexpr uint32_t kWireBits = Y3DDISPLAY_WIREFRAME_UNSELECTED | Y3DDISPLAY_WIREFRAME_SELECTED;

// The status query runs only when verbosity bit 0x8 is set, so the many calls in the drawing path
// cost one test otherwise. The line is passed in because __LINE__ in here would name this function
// instead of the caller's step.
void _CheckGL(const char *caller, const char *file, int line)
{
  if (Y3d_Verbosity & 0x8)
    XyGL_CheckStatus(caller, file, line, 0, 1, 0, nullptr, nullptr);
}

// The draw mode of effective flags: their low bits without the wireframe
// switches (the selection and lock bits lie above them).
uint32_t _DrawMode(uint32_t flags) { return flags & kDrawModeBits & ~kWireBits; }

// A mesh's own display mode replaces the draw mode only.
uint32_t _EffectiveFlags(uint32_t displayFlags, uint32_t displayMode)
{
  // A nonzero mesh mode keeps the context's upper bits. With mode 0 the result holds the low bits
  // alone, which is why Y3dMesh_Draw merges the saved upper bits back before it draws the
  // components.
  return displayMode ? (displayFlags & ~kDrawModeBits) | displayMode : displayFlags & kDrawModeBits;
}

// A null context reads as no textures and no transparency, which sends _DrawColorSolid down the
// untextured, unblended path.
uint8_t _GPUFlags(const Y3dGPUContext *gpu) { return gpu ? gpu->Flags : 0; }

// A missing material or shader counts as transparency 0, so such an item belongs to the opaque
// pass and is left out of the transparent one.
float _Transparency(const Y3dMaterial *material)
{
  return material && material->Shader ? Y3dShader_GetTransparency(material->Shader) : 0.0f;
}

// Whether the transparency pass draws an item of this transparency: 1 the
// opaque ones, 2 the transparent ones, any other value all.
bool _InPass(uint16_t pass, float transparency)
{
  // The two tests are exact complements around the threshold, so an item is drawn in just one of
  // passes 1 and 2. Transparency 0.5 fails here, passes the next test, and is also drawn for pass
  // 0 or 3.
  if (pass == 1)
    return transparency < Y3d_TransparencyMin;
  if (pass == 2)
    return transparency >= Y3d_TransparencyMin;
  return true;
}

// Blending of the colour solid: on only for the transparent pass of a
// context that blends.
void _PassBlending(uint16_t pass, int blend)
{
  // Blending stays on after a transparent pass; Y3dMesh_DrawCommon1 switches it off again at the
  // start of the next mesh.
  if (pass == 2 && blend) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
}

// Calls f(group, material) for every visible poly group of the pass.
template <typename F>
void _ForGroupsOfPass(Y3dModel *model, Y3dMesh *mesh, uint16_t pass, F &&f)
{
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *group = mesh->PolyGroups[k];
    if (!group || !group->Visible)
      continue;
    // The material is resolved before the pass test because its transparency decides the pass. It
    // may be null, and f is still called then, so each callback has to check it.
    Y3dMaterial *material =
        _Y3dPolyGroup_GLMaterial(&model->Node, &mesh->VertexGeometry.Geometry.Object, group);
    if (_InPass(pass, _Transparency(material)))
      f(group, material);
  }
}

void _DrawColorSolid(Y3dScene *scene, Y3dModel *model, Y3dMesh *mesh, Y3dGPUContext *gpu,
                     uint16_t pass)
{
  const uint8_t flags = _GPUFlags(gpu);
  const uint8_t blend = (flags & Y3DGPUCONTEXT_TRANSPARENCY) != 0;
  if (flags & Y3DGPUCONTEXT_TEXTURES)
    Y3dMesh_DrawColorSolidTextured(scene, model, mesh, pass, blend);
  else
    Y3dMesh_DrawColorSolid(model, mesh, gpu, pass, blend);
}

// Outlines are set up with culling off so that back-facing polygons can show their edges too. The
// state is global to the GL context: a caller that asks for lines has to ask for fill again
// afterwards.
void _PolygonsFilled(bool filled)
{
  glPolygonMode(GL_FRONT_AND_BACK, filled ? GL_FILL : GL_LINE);
  if (filled)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
}

} // namespace

// Classes are tested in turn and the first match draws; an object of none of them can still get
// its bounding box below. The context's DisplayFlags are changed only around a draw and put back,
// since the caller goes on using the same context. The result is 0 on every path.
int Y3dGeometry_GLDraw(Y3dModel *model, Y3dGeometry *geometry, Y3dScene *scene,
                       Y3dRenderer *renderer, Y3dDrawContext *dc, Y3dGPUContext *gpu)
{
  if (!geometry || !dc)
    return 0;
  Y3dObject *object = &geometry->Object;
  if (_Y3dGL_IsA(object, Y3dPointSet_class)) {
    if (dc->DisplayFlags & Y3DDISPLAY_SOLID)
      Y3dPointSet_GLDraw(dc, model, (Y3dPointSet *)object);
  } else if (_Y3dGL_IsA(object, Y3dSpline_class)) {
    if (dc->Show.Splines) {
      const uint32_t saved = dc->DisplayFlags;
      // Selection 4 is marked as selected here; the hierarchy walk sets this flag itself only for
      // objects with Selection 1.
      if (object->Selection == 4)
        dc->DisplayFlags |= Y3DDISPLAY_SELECTED;
      _CheckGL("Y3dGeometry_GLDraw", "GL/Geometry", __LINE__);
      Y3dSpline_GLDraw((Y3dSpline *)object, (uint32_t)object->Selection, dc);
      _CheckGL("Y3dGeometry_GLDraw", "GL/Geometry", __LINE__);
      dc->DisplayFlags = saved;
    }
  } else if (_Y3dGL_IsA(object, Y3dFace_class)) {
    Y3dFace *face = (Y3dFace *)object;
    // The material of the face's own poly group comes first; the object's drawing material is the
    // fallback when the face has no group or the group has no material.
    Y3dMaterial *material = face->PolyGroup && face->PolyGroup->Material
                                ? face->PolyGroup->Material
                                : Y3dObject_GetDrawingMaterial(&model->Node, object, 1);
    // The face goes into one pass as a whole, by its single material. The mask keeps the two pass
    // bits, so a value of 3 draws it regardless of transparency.
    if (_InPass(dc->Pass & 3, _Transparency(material))) {
      const uint32_t saved = dc->DisplayFlags;
      if (object->Selection == 4)
        dc->DisplayFlags |= Y3DDISPLAY_SELECTED;
      Y3dFace_GLDraw(model, face, scene, renderer, dc, gpu);
      dc->DisplayFlags = saved;
    }
  } else if (_Y3dGL_IsA(object, Y3dMesh_class)) {
    Y3dMesh_Draw(model, (Y3dMesh *)object, scene, renderer, dc, gpu, 1,
                 Y3dp_Prefs.ShowSelectedPolygons);
  }
  // The box needs a renderer that shows bounds, GPU data with lines, a model whose node has
  // Selection 1 and an object with some selection of its own. Selection 2 picks the component
  // colour. The width grows with supersampling: a factor of 2 gives 4 pixels in the enlarged
  // image.
  const Y3dBBoxGPUData *box = geometry->BBoxGPUData;
  if (renderer && renderer->Show.Bounds && box && box->NumOfLines > 0 && model &&
      model->Node.Selection == 1 && object->Selection != 0)
    Y3dBBox_GLDraw(box,
                   dc->Colors[object->Selection == 2 ? Y3DDC_COMPONENT_SELECTION_COLOR
                                                     : Y3DDC_SEL_GEO_WIRE_COLOR],
                   2.0f * (float)dc->SSAAFactor);
  return 0;
}

// Sets lighting and blending for the mesh and returns the effective flags that Y3dMesh_Draw bases
// its later choices on, so it has to run first. In hidden-line mode it also lays down the
// background-coloured fill, before any lines are drawn.
uint32_t Y3dMesh_DrawCommon1(Y3dModel *model, Y3dMesh *mesh, Y3dRenderer *renderer,
                             Y3dDrawContext *dc, Y3dGPUContext *gpu)
{
  const uint32_t flags = _EffectiveFlags(dc->DisplayFlags, mesh->DisplayMode);
  if (flags & Y3DDISPLAY_LIGHTING)
    glEnable(GL_LIGHTING);
  else
    glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  // Passes 1 and 3 have the low bit set, pass 2 hasn't, so a frame split into opaque and
  // transparent passes gets this fill once.
  if ((dc->Pass & 1) && _DrawMode(flags) == (Y3DDISPLAY_SOLID | Y3DDISPLAY_Z_BUFFER)) {
    // Hidden line: the polygons in the background colour hide the wireframe
    // drawn over them through the depth test.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    // A negative determinant mirrors the node and reverses the winding on screen; with the usual
    // front face, culling would then drop the wrong side.
    glFrontFace(model && model->Node.Determinant < 0 ? GL_CW : GL_CCW);
    glEnable(GL_DEPTH_TEST);
    // Without a renderer the fill is black. Alpha stays 0, which has no effect on the colour
    // because blending was switched off above.
    float background[4] = {0, 0, 0, 0};
    if (renderer)
      for (int i = 0; i < 3; i++)
        background[i] = renderer->BGColor[i];
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
      if (Y3dPolyGroup *group = mesh->PolyGroups[k]; group && group->Visible)
        Y3dPolyGroup_GLDrawConstSolid(mesh, group, gpu, background);
    glFrontFace(GL_CCW);
  }
  return flags;
}

// Draws in a fixed order: common state and hidden-line fill, then outlines, then solid polygons,
// then components on top. The mesh's own display mode can override the context's mode for all of
// these.
void Y3dMesh_Draw(Y3dModel *model, Y3dMesh *mesh, Y3dScene *scene, Y3dRenderer *renderer,
                  Y3dDrawContext *dc, Y3dGPUContext *gpu, uint8_t drawComponents,
                  uint8_t showSelectedPolygons)
{
  if (!mesh || !dc)
    return;
  _CheckGL("Y3dMesh_Draw", "GL/Geometry", __LINE__);
  const uint32_t flags = Y3dMesh_DrawCommon1(model, mesh, renderer, dc, gpu);
  const uint32_t lowBits = flags & kDrawModeBits;
  // This compares the low bits with the wireframe switches still in them, so only these two exact
  // values match, while the switch below works on the mode with those switches removed.
  if ((dc->Pass & 1) && (lowBits == 0x902 || lowBits == 0x502)) {
    // Colour wire and shaded wire: the polygons' outlines.
    _PolygonsFilled(false);
    if (lowBits == 0x902)
      Y3dMesh_DrawShadedSolid(model, mesh, scene, renderer, dc, gpu);
    else
      _DrawColorSolid(scene, model, mesh, gpu, dc->Pass);
    // Polygon mode outlives this mesh; without the reset, later filled draws would come out as
    // lines.
    _PolygonsFilled(true);
  }
  _CheckGL("Y3dMesh_Draw", "GL/Geometry", __LINE__);
  // The two values of each pair differ only in bit 0x1000, which makes no difference here. There
  // is no pass test because the solid drawers filter the groups by pass themselves. Other modes,
  // hidden line among them, fill nothing at this point.
  switch (_DrawMode(flags)) {
  case 0x510:
  case 0x1510:
    _PolygonsFilled(true);
    _DrawColorSolid(scene, model, mesh, gpu, dc->Pass);
    break;
  case 0x910:
  case 0x1910:
    _PolygonsFilled(true);
    Y3dMesh_DrawShadedSolid(model, mesh, scene, renderer, dc, gpu);
    break;
  default:
    break;
  }
  _CheckGL("Y3dMesh_Draw", "GL/Geometry", __LINE__);
  const uint32_t saved = dc->DisplayFlags;
  // The component drawer reads the mode from the context, so the effective one is put in for this
  // call. With DisplayMode 0 the expression gives back the saved flags unchanged; otherwise only
  // the draw mode bits differ.
  dc->DisplayFlags = (saved & ~kDrawModeBits) | flags;
  Y3dMesh_DrawComponents(mesh, dc, drawComponents, showSelectedPolygons);
  dc->DisplayFlags = saved;
  _CheckGL("Y3dMesh_Draw", "GL/Geometry", __LINE__);
}

void Y3dMesh_DrawColorSolid(Y3dModel *model, Y3dMesh *mesh, Y3dGPUContext *gpu, uint16_t pass,
                            uint8_t blend)
{
  if (!mesh)
    return;
  _PassBlending(pass, blend);
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  _ForGroupsOfPass(model, mesh, pass, [&](Y3dPolyGroup *group, Y3dMaterial *material) {
    if (!material)
      return;
    // This also serves the vertex colour drawer: when the colour attribute has a type it can't
    // use, it draws with the current colour, which is then the material's.
    glColor4fv(material->GL.GLConstantColor);
    // A negative offset means that the group has no colour attribute, and the whole group takes
    // the material's constant colour.
    if (Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_Color, 0) >= 0)
      _Y3dPolyGroup_GLDrawVertexColorSolid(group, g.Vertices, g.NumOfVertices, g.VertexSize);
    else
      Y3dPolyGroup_GLDrawConstSolid(mesh, group, gpu, material->GL.GLConstantColor);
  });
}

void Y3dMesh_DrawColorSolidTextured(Y3dScene *scene, Y3dModel *model, Y3dMesh *mesh,
                                    uint16_t pass, uint8_t blend)
{
  if (!mesh)
    return;
  _PassBlending(pass, blend);
  Y3dObject *object = &mesh->VertexGeometry.Geometry.Object;
  _ForGroupsOfPass(model, mesh, pass, [&](Y3dPolyGroup *group, Y3dMaterial *material) {
    // A missing material counts as opaque, so the message appears in the opaque pass and isn't
    // repeated in the transparent one. The group is left undrawn.
    if (!material) {
      char cyan[16] = {}, normal[16] = {};
      YStr_GetCyanCode(cyan);
      YStr_GetNormalColorCode(normal);
      printf("%s() %s:%d %sNO Drawing Material on PolyGroup <%s>%s\n", __func__, Y_FILE_NAME,
             __LINE__, cyan, _Y3dGL_Name(&group->Base.Header), normal);
      fflush(stdout);
      return;
    }
    Y3dPolyGroup_GLDrawConstSolidTextured(scene, &model->Node, object, group, nullptr, blend);
  });
}

// Each group is drawn by the GLDraw function of its shader's class. A group without a material, a
// shader or such a function is skipped silently. Blending isn't set here, unlike in the colour
// solid drawers.
void Y3dMesh_DrawShadedSolid(Y3dModel *model, Y3dMesh *mesh, Y3dScene *scene,
                             Y3dRenderer *renderer, Y3dDrawContext *dc, Y3dGPUContext *gpu)
{
  if (!mesh || !dc)
    return;
  Y3dObject *object = &mesh->VertexGeometry.Geometry.Object;
  _ForGroupsOfPass(model, mesh, dc->Pass, [&](Y3dPolyGroup *group, Y3dMaterial *material) {
    const Y3dShader *shader = material ? material->Shader : nullptr;
    const Y3dShaderClass *cls = shader ? (const Y3dShaderClass *)shader->Header.Class : nullptr;
    if (cls && cls->GLDraw)
      cls->GLDraw(renderer, dc, gpu, scene, &model->Node, object, group);
  });
}

// Draws every visible group whatever its transparency. The null colour makes
// Y3dGL_ConstColorDrawPrep leave colour and lighting alone, so the caller sets both beforehand.
void Y3dMesh_DrawConstSolid(Y3dMesh *mesh, Y3dGPUContext *gpu)
{
  for (int64_t k = 0; mesh && k < mesh->PolyGroups_Count; k++)
    if (Y3dPolyGroup *group = mesh->PolyGroups[k]; group && group->Visible)
      Y3dPolyGroup_GLDrawConstSolid(mesh, group, gpu, nullptr);
}

void Y3dPolyGroup_GLDrawConstSolid(Y3dMesh *mesh, Y3dPolyGroup *group, Y3dGPUContext *gpu,
                                   const float *color)
{
  if (mesh)
    _Y3dPolyGroup_GLDrawConstSolidOf(&mesh->VertexGeometry, group, gpu, color);
}

void _Y3dPolyGroup_GLDrawConstSolidOf(Y3dVertexGeometry *geometry, Y3dPolyGroup *group,
                                      Y3dGPUContext *gpu, const float *color)
{
  if (!geometry || !group)
    return;
  _Y3dPolyGroup_GLCulling(group);
  const Y3dVertexGeometry &g = *geometry;
  // The vertex array is built or checked before any pointer is set; if that fails, the group is
  // left out instead of drawing from an absent array.
  if (!_Y3dPolyGroup_GLEnsureArray(group, g.Vertices, g.NumOfVertices, g.VertexSize))
    return;
  // Without a context the group is only reported, not drawn. The vertex colour drawer takes no
  // context, so groups with their own colours don't meet this condition.
  if (!gpu) {
    char cyan[16] = {}, green[16] = {}, red[16] = {}, normal[16] = {};
    YStr_GetCyanCode(cyan);
    YStr_GetGreenCode(green);
    YStr_GetRedCode(red);
    YStr_GetNormalColorCode(normal);
    printf("%s() %s:%d  <%s%s%s>/<%s%s%s>  %sNO GPUContext%s\n", __func__, Y_FILE_NAME, __LINE__,
           cyan, _Y3dGL_Name(&g.Geometry.Object.Header), normal, green,
           _Y3dGL_Name(&group->Base.Header), normal, red, normal);
    fflush(stdout);
    return;
  }
  Y3dGL_ConstColorDrawPrep(nullptr, color, nullptr, nullptr);
  _Y3dPolyGroup_GLVertexPointer(group);
  _Y3dGL_ArraysOff();
  _Y3dPolyGroup_GLDrawTriangles(group);
}

void _Y3dPolyGroup_GLDrawVertexColorSolid(Y3dPolyGroup *group, const void *vertices,
                                          int64_t numVertices, int32_t vertexSize)
{
  if (!group)
    return;
  _Y3dPolyGroup_GLCulling(group);
  if (!_Y3dPolyGroup_GLEnsureArray(group, vertices, numVertices, vertexSize))
    return;
  const YResource *color =
      Y3dPolyGroup_VertexAttributeResource(&group->Base, Y3dVtxAttribute_Color, 0);
  // Only byte and float colours are usable as a colour array; any other type falls through to the
  // current colour.
  const uint32_t type = color ? color->Type & YRESTYPE_BASE_MASK : 0;
  // An earlier draw may have left these arrays enabled, and GL would then read normals or texture
  // coordinates through pointers that belong to another group.
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  _Y3dPolyGroup_GLVertexPointer(group);
  const Y3dPolyGroupDisplayData &d = group->Display;
  if (type == YRESTYPE_UINT8 || type == YRESTYPE_FLOAT32) {
    // Colours are four components starting 24 bytes into each interleaved vertex. A change of the
    // vertex layout has to be matched here.
    glColorPointer(4, type == YRESTYPE_UINT8 ? GL_UNSIGNED_BYTE : GL_FLOAT, d.VertexArrayStride,
                   (const uint8_t *)d.VertexArray + 24);
    glEnableClientState(GL_COLOR_ARRAY);
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
  }
  _Y3dPolyGroup_GLDrawTriangles(group);
  // Left enabled, this array would override glColor in later draws and be read past its end by
  // larger ones.
  glDisableClientState(GL_COLOR_ARRAY);
}

// Needs a colour of four floats, which isn't checked. Line width, current colour and the enabled
// vertex array stay as set here on return.
void Y3dBBox_GLDraw(const Y3dBBoxGPUData *box, const float *color, float lineWidth)
{
  if (!box || !box->LineVertices || box->NumOfLines <= 0)
    return;
  _Y3dGL_ArraysOff();
  glLineWidth(lineWidth);
  glColor4f(color[0], color[1], color[2], color[3]);
  // The stride of 12 bytes is three packed floats. Each line uses two indices, so 12 lines draw
  // 24.
  glVertexPointer(3, GL_FLOAT, 12, box->LineVertices);
  glEnableClientState(GL_VERTEX_ARRAY);
  glDrawElements(GL_LINES, (GLsizei)(2 * box->NumOfLines), GL_UNSIGNED_INT, box->LineIndices);
}

int Y3dGL_ConstColorDrawPrep(void *, const float *color, void *, void *)
{
  // Lighting goes off because lit drawing would ignore the plain colour. A null colour changes no
  // state at all.
  if (color) {
    glDisable(GL_LIGHTING);
    _Y3dGL_ArraysOff();
    glColor4f(color[0], color[1], color[2], color[3]);
  }
  return 0;
}
