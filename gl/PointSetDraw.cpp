// Point sets: the points in their material's blending and depth state, at
// the point set's diameter or the selected size, coloured by their Color
// attribute where its format allows; the blend and depth state is restored.
#include "ygl/HierarchyDraw.h"

#include "gl/DrawInternals.h"
#include "gl/GLHeaders.h"

#include <stdio.h>

#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/VertexNode.h"
#include "ycore/Log.h"
#include "ycore/ResourceList.h"
#include "ygl/GLMaterial.h"

namespace {

// The saved blend and depth state.
struct _BlendDepth {
  // The field types follow the GL queries that fill them: glGetBooleanv writes a GLboolean and
  // glGetIntegerv a GLint through the address it is given.
  GLboolean Blend, DepthMask, DepthTest;
  GLint Source, Destination;

  // The state is read at the point of declaration, so an object of this type has to be declared
  // before anything changes blending or depth.
  _BlendDepth()
  {
    Blend = glIsEnabled(GL_BLEND);
    DepthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &DepthMask);
    glGetIntegerv(GL_BLEND_SRC, &Source);
    glGetIntegerv(GL_BLEND_DST, &Destination);
  }
  // Runs on every way out of the scope that holds the object, so a return added after the
  // declaration still puts the state back.
  ~_BlendDepth()
  {
    Blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    glBlendFunc((GLenum)Source, (GLenum)Destination);
    glDepthMask(DepthMask);
    DepthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
  }
};

// A null type leaves the type name out of the line. The count is widened to long long because
// int64_t need not be the type that %lld expects.
void _Report(int line, const char *message, const char *type, int64_t count)
{
  // The codes are written without their end: the buffers start zeroed.
  char yellow[16] = {}, normal[16] = {};
  YStr_GetYellowCode(yellow);
  YStr_GetNormalColorCode(normal);
  if (type)
    printf("%s() %s:%d  %s%s%s  %s x %lld\n", "Y3dPointSet_GLDraw", Y_FILE_NAME, line, yellow,
           message, normal, type, (long long)count);
  else
    printf("%s() %s:%d  %s%s%s x %lld\n", "Y3dPointSet_GLDraw", Y_FILE_NAME, line, yellow,
           message, normal, (long long)count);
  fflush(stdout);
}

// The colour array from the Color attribute; false when none is used.
bool _ColorArray(const YResourceList &attributes, const uint8_t *vertices, int32_t stride)
{
  const YResource *color = nullptr;
  // The offset is in bytes from the start of a vertex, and color receives the attribute's
  // description. A negative offset or a null description means there are no colours to use.
  const int64_t offset =
      YResource_Offset(&attributes, Y3dVtxAttribute_Color, nullptr, 0, &color);
  if (offset < 0 || !color)
    return false;
  const uint32_t type = color->Type & YRESTYPE_MASK;
  const int64_t count = color->Count;
  // Zero marks a format that was not accepted. UINT8 with a count of 3 leaves it at 0 and ends in
  // the unsupported report below; FLOAT32 with a count of 2 prints its own report first and then
  // that one too.
  GLint components = 0;
  GLenum glType = GL_FLOAT;
  if (type == YRESTYPE_UINT8) {
    if (count == 4) {
      components = 4;
      glType = GL_UNSIGNED_BYTE;
    }
  } else if (type == YRESTYPE_FLOAT32_4) {
    components = 4;
  } else if (type == YRESTYPE_FLOAT32) {
    if (count == 3 || count == 4)
      components = (GLint)count;
    else
      _Report(__LINE__, "YResFLOAT32", nullptr, count);
  } else {
    char name[YRES_TYPE_TEXT_SIZE];
    _Report(__LINE__, "IMPLEMENT ME", YRes_TypeToString(color->Type, name), count);
  }
  if (!components) {
    char name[YRES_TYPE_TEXT_SIZE];
    _Report(__LINE__, "UNSUPPORTED Color Format", YRes_TypeToString(color->Type, name), count);
    return false;
  }
  // GL keeps only this address and reads the colours at the draw, so the vertices must stay in
  // place until then. With offset 12 and stride 16, the colour of vertex 2 is read at byte 44.
  glColorPointer(components, glType, stride, vertices + offset);
  glEnableClientState(GL_COLOR_ARRAY);
  return true;
}

} // namespace

// Lighting, point size and the vertex and normal arrays stay as this function leaves them; a
// caller that needs other values must set them again.
void Y3dPointSet_GLDraw(Y3dDrawContext *dc, Y3dModel *model, Y3dPointSet *pointSet)
{
  Y3dVertexGeometry *g = pointSet ? &pointSet->VertexGeometry : nullptr;
  if (!g || !g->Vertices || g->NumOfVertices <= 0)
    return;
  Y3dObject *object = &g->Geometry.Object;
  // The point set's own material wins over the one found through the model. Either may be missing,
  // and then the blend and depth state is used as it stands.
  Y3dMaterial *material = pointSet->Material ? pointSet->Material
                           : Y3dObject_GetDrawingMaterial(model ? &model->Node : nullptr, object, 1);
  // Must stay above the material call, or the destructor would restore the material's state
  // instead of the caller's.
  const _BlendDepth saved;
  if (material)
    _Y3dMaterial_GLBlendAndDepth(material, 1);
  const bool selected = (model && _Y3dGL_InSelectedBranch(model->Node.Selection)) || object->Selection;
  // dc is read only for a selected set, here and in the draw below.
  const float size = selected ? (float)dc->SelectedPointSize : (float)pointSet->PointDiameter;
  glPointSize(size);
  glDisable(GL_LIGHTING);
  _Y3dGL_TextureTargetsOff();
  // The count is forced to 0 when there is no attribute list, so the lookups never walk a null
  // array.
  const YResourceList attributes = {g->VertexAttributes,
                                    g->VertexAttributes ? g->NumOfVertexAttributes : 0};
  const uint8_t *vertices = (const uint8_t *)g->Vertices;
  const bool colors = _ColorArray(attributes, vertices, g->VertexSize);
  const YResource *normal = nullptr;
  const int64_t normalOffset =
      YResource_Offset(&attributes, Y3dVtxAttribute_Normal, nullptr, 0, &normal);
  if (normalOffset >= 0 && normal && (normal->Type & YRESTYPE_BASE_MASK) == YRESTYPE_FLOAT32) {
    glNormalPointer(GL_FLOAT, g->VertexSize, vertices + normalOffset);
    glEnableClientState(GL_NORMAL_ARRAY);
  } else {
    glDisableClientState(GL_NORMAL_ARRAY);
  }
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  // The position is the first three floats of each vertex, so the array starts at the vertices
  // themselves.
  glVertexPointer(3, GL_FLOAT, g->VertexSize, vertices);
  glEnableClientState(GL_VERTEX_ARRAY);
  const Y3dVertexGeometryGPUData *lists = g->GPUData;
  // Both index lists are needed for the two-size drawing. With a SelectedPointSize of 4, the
  // points of Array2 are drawn at 4 and those of Array3 at 8; the size has to change between two
  // separate draw calls.
  if (selected && lists && lists->Array2 && lists->Array3) {
    glDrawElements(GL_POINTS, (GLsizei)lists->Array2_Count, GL_UNSIGNED_INT, lists->Array2);
    glPointSize(2.0f * (float)dc->SelectedPointSize);
    glDrawElements(GL_POINTS, (GLsizei)lists->Array3_Count, GL_UNSIGNED_INT, lists->Array3);
  } else {
    glDrawArrays(GL_POINTS, 0, (GLsizei)g->NumOfVertices);
  }
  // The colour array is switched off only if it was switched on here.
  if (colors)
    glDisableClientState(GL_COLOR_ARRAY);
}
