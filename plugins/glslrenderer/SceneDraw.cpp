// The scene drawing of a GLSL pass: the walk over the root hierarchies in
// one or two transparency stages, each node with its transform, visibility,
// eye mask and components, the geometry of every model by its class, and
// every poly group and point set drawn through its material's program from
// the interleaved vertex array, or by the host's fixed-function drawing when
// the material has no program. Also the renderer record's vertex-attribute
// functions and the printing of shader info logs.
#include "GLSLMaterial.h"

#include "xy/App.h"
#include "xy/GL.h"
#include "y3d/Face.h"
#include "y3d/Geometry.h"
#include "y3d/Library.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/TextureMapper.h"
#include "y3d/VertexNode.h"
#include "yapp/Window.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/ResourceList.h"
#include "ygl/GLRenderers.h"
#include "ygl/GPUContext.h"
#include "ygl/HierarchyDraw.h"
#include "ygl/VertexArrays.h"
#include "yrender/Rendering.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

// Draws the scene for one pass of the renderer and answers two related questions: whether that
// drawing leaves a complete depth buffer, and where a vertex attribute's array goes.
// GLSL_Scene_Draw picks the stages, the node walk sets the matrices, and each model hands its
// visible geometry to a point-set or poly-group function. Those bind the material, describe the
// vertices in a _Drawable and let _DrawDrawable set the arrays and issue the GL call, unbinding
// the material afterwards. The stage travels in the draw context's Pass.
// GLSL_Scene_DepthIsComplete repeats the drawing's choices without drawing, so a change to one
// usually needs the same change in the other.
enum { MAX_SETS = 4, MAX_VERTEX_ATTRIBUTES = 32, MAX_ENABLED = 64 };
// Result bits of the components' draw functions.
constexpr uint32_t kSkipObject = 0x1, kSkipObjects = 0x2;
// Below this a shader counts as opaque, as in the host's drawing.
constexpr float kTransparencyMin = 1e-6f;

// The signature that a component class's Reserved slot is cast to before the call. The result is a
// set of the skip bits above.
typedef uint32_t (*_ObjectDrawFunc)(Y3dWindow *window, Y3dDrawContext *dc, Y3dScene *scene,
                                    Y3dModel *model, Y3dObject *object,
                                    Y3dObjectComponent *component);

// Accepts subclasses of cls too, and answers false for null.
bool _IsA(const void *object, const YClass *cls)
{
  return object && _Y_IsSubClass(((const YObject *)object)->Class, cls);
}

// Matches the exact class only; an object of a subclass does not count.
bool _IsClass(const YObject *o, const YClass *cls) { return o && o->Class == cls; }

const char *_Name(const void *object)
{
  const char *name = object ? ((const YObject *)object)->Name : nullptr;
  return name ? name : "";
}

// Passes no step, so the step recorded last is kept, and names the object being drawn as the
// symbol.
void _Debug(const char *function, Y3dMaterial *material, const void *object, int line)
{
  _Y3dGLSL_Debug(nullptr, material, nullptr, _Name(object), function, line);
}

// A missing material or shader counts as not transparent.
bool _Transparent(const Y3dMaterial *material)
{
  return material && material->Shader &&
         Y3dShader_GetTransparency(material->Shader) >= kTransparencyMin;
}

// Whether a stage draws geometry of the material: stage 1 the opaque
// shaders, stage 2 the transparent ones, stage 3 everything.
bool _InStage(uint16_t stage, const Y3dMaterial *material)
{
  if (stage != 1 && stage != 2)
    return true;
  // A material without a shader belongs to neither stage 1 nor stage 2, so its poly groups appear
  // only when everything is drawn in stage 3.
  return material && material->Shader && _Transparent(material) == (stage == 2);
}

Y3dMaterial *_Material(Y3dModel *model, Y3dObject *geometry, Y3dMaterial *own)
{
  // A material set on the group or point set wins; otherwise the model and geometry decide.
  return own ? own : Y3dObject_GetDrawingMaterial(&model->Node, geometry, 1);
}

Y3dShaderClassRendererBinding *_Binding(const Y3dMaterial *material, const Y3dRenderer *renderer)
{
  if (!material || !material->Shader)
    return nullptr;
  // The binding depends on the pair of shader class and renderer class, so all materials whose
  // shaders share a class share one binding and its variant list.
  return Y3dShader_ClassGetRendererBinding((Y3dShaderClass *)material->Shader->Header.Class,
                                           renderer->Header.Class);
}

GLenum _GLType(uint32_t type)
{
  switch (type & YRESTYPE_BASE_MASK) {
  case YRESTYPE_INT8:
    return GL_BYTE;
  case YRESTYPE_UINT8:
    return GL_UNSIGNED_BYTE;
  case YRESTYPE_INT16:
    return GL_SHORT;
  case YRESTYPE_UINT16:
    return GL_UNSIGNED_SHORT;
  case YRESTYPE_FLOAT32:
    return GL_FLOAT;
  case YRESTYPE_FLOAT64:
    return GL_DOUBLE;
  default: {
    char text[YRES_TYPE_TEXT_SIZE];
    YDiag(YCodeYellow, "IMPLEMENT ME %s", YRes_TypeToString(type, text));
    return 0;
  }
  }
}

// The generic attribute arrays one draw enabled; location 0 is never
// recorded, so it stays on.
struct _Enabled {
  GLuint Locations[MAX_ENABLED];
  int Count = 0;

  void Pointer(int32_t location, GLint size, GLenum type, GLboolean normalised, GLsizei stride,
               const void *data)
  {
    // A negative location means the program does not read the attribute. Callers rely on this and
    // pass locations on unchecked.
    if (location < 0)
      return;
    glVertexAttribPointer((GLuint)location, size, type, normalised, stride, data);
    glEnableVertexAttribArray((GLuint)location);
    // A location that is already recorded has just had its pointer replaced, and a second entry
    // would only disable it twice.
    if (location == 0 || std::find(Locations, Locations + Count, (GLuint)location) !=
                             Locations + Count)
      return;
    // With the list full the array is switched off again at once, since DisableAll could not find
    // it later and it would stay on into other draws.
    if (Count < MAX_ENABLED)
      Locations[Count++] = (GLuint)location;
    else
      glDisableVertexAttribArray((GLuint)location);
  }
  void DisableAll()
  {
    for (int i = 0; i < Count; i++)
      glDisableVertexAttribArray(Locations[i]);
    Count = 0;
  }
};

// What one draw works with.
struct _Drawable {
  Y3dModel *Model;
  Y3dObject *Geometry;
  Y3dPolyGroup *PolyGroup;      /* null for a point set */
  Y3dMaterial *Material;
  Y3dShaderClassRendererBinding *Binding;
  Y3dShaderVariant *Variant;
  Y3dGPUContext *GPU;
  // For a poly group these offsets refer to the GL vertex array, for a point set to the geometry's
  // own vertices. Like the other pointers here the list is borrowed and must outlive the draw.
  const YResourceList *Attributes; /* offsets in the vertex drawn */
  // Tells that three floats of normal follow the position, which moves all later data on by 12
  // bytes.
  bool Normals;
  int64_t Mappers;              /* texture-coordinate sets of the vertex */
  const uint8_t *Vertices;
  int32_t Stride;
  const uint32_t *Indices;      /* null: the vertices in order */
  // Counts indices where Indices is set, vertices otherwise.
  int64_t Count;
  GLenum Primitive;
};

// True for mappers whose sets get no coordinate array: the cube-map ones, and the three axis-plane
// ones while Y3dSL_ProceduralPlanar is on. The vertex still holds their coordinates, so the caller
// must step over them all the same.
bool _NeedsNoCoordinates(const YObject *mapper)
{
  if (_IsClass(mapper, &Y3dTextureMapperCubeMap_class.Core) ||
      _IsClass(mapper, &Y3dTextureMapperCubeMapReflection_class.Core) ||
      _IsClass(mapper, &Y3dTextureMapperCubeMapRefraction_class.Core))
    return true;
  return Y3dSL_ProceduralPlanar && (_IsClass(mapper, &Y3dTextureMapperYZ_class.Core) ||
                                    _IsClass(mapper, &Y3dTextureMapperXY_class.Core) ||
                                    _IsClass(mapper, &Y3dTextureMapperXZ_class.Core));
}

// The mapper's planar matrix without its fourth row: of the 16 floats the
// first three of every four, uploaded as a 4-column, 3-row matrix.
void _MapperMatrix(int32_t location, YObject *mapper)
{
  Y3dMatrix m;
  Y3dTextureMapperPlanar_GetMatrix((Y3dTextureMapper *)mapper, nullptr, m);
  float rows3[12];
  // Column c starts at 3 * c in the result and at 4 * c in the source. For c = 1 and r = 2,
  // element 6 goes to element 5; elements 3, 7, 11 and 15 are dropped.
  for (int c = 0; c < 4; c++)
    for (int r = 0; r < 3; r++)
      rows3[3 * c + r] = m[4 * c + r];
  glUniformMatrix4x3fv(location, 1, GL_FALSE, rows3);
}

// The GL status is queried only with verbosity bit 0x8, so ordinary draws are spared the query.
void _Check(int line, const char *label)
{
  if (Y3d_Verbosity & 0x8)
    XyGL_CheckStatus("_DrawDrawable", Y_FILE_NAME, line, 0, 1, 0, label, nullptr);
}

// The texture-coordinate sets from offset o on; the offset after them.
int64_t _TextureSets(const _Drawable &d, const Y3dSLTarget *t, const Y3dVertexProgram *p,
                     _Enabled &enabled, int64_t o)
{
  // Needs a poly group, which it reads without a test. The order of steps follows the vertex
  // layout: for each set two floats of coordinates, then three floats of tangent if the set has
  // one.
  const int64_t n = d.Mappers;
  if (n <= 0)
    return o;
  auto *geometry = (Y3dVertexGeometry *)d.Geometry;
  Y3dPolyGroup *group = d.PolyGroup;
  // Kept from draw to draw (all on the GL thread) so that a poly group
  // costs no allocation.
  static std::vector<uint8_t> tangents;
  // The assign clears the flags left by the group drawn before and reuses the memory.
  tangents.assign((size_t)n + 1, 0);
  _Y3dPolyGroup_GetHaveTxTgFlags(d.Model, geometry, group, tangents.data());
  const int64_t own = group->Base.TextureMappers_Count;
  // The group's own mappers serve the first sets and the geometry's the rest. With n = 3 and own =
  // 1, set 0 uses group mapper 0 and sets 1 and 2 use geometry mappers 0 and 1. If the geometry
  // has too few, no set gets a mapper, but the coordinates are still passed.
  const bool mapped = geometry->TextureMappers_Count >= n - own;
  for (int64_t i = 0; i < n; i++) {
    YObject *mapper = nullptr;
    if (mapped)
      mapper = i < own ? group->Base.TextureMappers[i] : geometry->TextureMappers[i - own];
    // The program holds locations for MAX_SETS sets only, so later sets must not index its arrays.
    const bool located = p && i < MAX_SETS;
    if (mapper && located && p->TextureMapperMatrixLocations[i] >= 0)
      _MapperMatrix(p->TextureMapperMatrixLocations[i], mapper);
    if (!mapper || !_NeedsNoCoordinates(mapper)) {
      if (t->BuiltinTexCoord) {
        // glTexCoordPointer and the enable act on the selected client unit. Unit 0 is selected
        // again afterwards because the rest of the code expects it.
        glClientActiveTexture(GL_TEXTURE0 + (GLenum)i);
        glTexCoordPointer(2, GL_FLOAT, d.Stride, d.Vertices + o);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glClientActiveTexture(GL_TEXTURE0);
      } else if (located) {
        enabled.Pointer(p->TextureCoordsLocations[i], 2, GL_FLOAT, GL_FALSE, d.Stride,
                        d.Vertices + o);
      }
    }
    // The offset moves on even when nothing was bound. From o = 40, with a tangent in set 0 only,
    // its coordinates are at 40, its tangent at 48 and set 1 at 60. Skipping a step would shift
    // everything after it.
    o += 8;
    // The vertex carries the set's tangent whether or not a mapper serves it.
    if (tangents[(size_t)i]) {
      if (mapper && located)
        enabled.Pointer(p->TxTangentLocations[i], 3, GL_FLOAT, GL_FALSE, d.Stride,
                        d.Vertices + o);
      o += 12;
    }
  }
  return o;
}

// Image-based lighting of the cube-map reflection mappers of the first
// textures.
void _ImageBasedLighting(const _Drawable &d, int64_t textures)
{
  const Y3dShaderVariant *v = d.Variant;
  const Y3dPolyGroup *group = d.PolyGroup;
  // The smallest of the three counts keeps j inside the mapper list and the variant's location
  // arrays. With texturing off, textures is 0 and the loop does not run.
  const int64_t n = std::min<int64_t>({textures, group->TextureMapperRefs_Count,
                                       (int64_t)Y3DVARIANT_MAX_TEXTURES});
  for (int64_t j = 0; j < n; j++) {
    const YObject *ref = group->TextureMapperRefs[j];
    if (!_IsClass(ref, &Y3dTextureMapperCubeMapReflection_class.Core))
      continue;
    const auto *cube = (const Y3dTextureMapper *)ref;
    if (cube->IBLSamples <= 0 || cube->IBLIntensity == 0)
      continue;
    if (v->BRDFSamplesSqrtLocations[j] >= 0) {
      glUniform1i(v->BRDFSamplesSqrtLocations[j], cube->IBLSamples);
      _Check(__LINE__, "BRDFSamplesSqrt");
    }
    if (cube->IBLIntensity != 1.0f && v->EnvLightFactorLocations[j] >= 0) {
      glUniform1f(v->EnvLightFactorLocations[j], cube->IBLIntensity);
      _Check(__LINE__, "EnvLightFactor");
    }
  }
}

// Looks in the poly group's attributes first and then in the geometry's. An offset of 0 or less
// counts as no tangent, and so does a drawable without a poly group.
bool _HasTangents(const _Drawable &d)
{
  if (!d.PolyGroup)
    return false;
  const auto *geometry = (const Y3dVertexGeometry *)d.Geometry;
  const YResourceList list = {geometry->VertexAttributes,
                              geometry->VertexAttributes ? geometry->NumOfVertexAttributes : 0};
  return Y3dPolyGroup_VertexAttributeOffset(&d.PolyGroup->Base, Y3dVtxAttribute_Tangent, -1) > 0 ||
         YResource_Offset(&list, Y3dVtxAttribute_Tangent, nullptr, 0, nullptr) > 0;
}

// Both type and name must agree, and a resource without a name never matches. The result points
// into the list, and a null list gives null.
const YResource *_ByNameAndType(const YResourceList *list, const YResource &parameter)
{
  for (int64_t i = 0; list && list->Resources && i < list->Count; i++) {
    const YResource &r = list->Resources[i];
    if ((r.Type & YRESTYPE_MASK) == (parameter.Type & YRESTYPE_MASK) && r.Name &&
        parameter.Name && !strcmp(r.Name, parameter.Name))
      return &r;
  }
  return nullptr;
}

// Gives 0 for a type that is not one to four floats, which the caller takes as "do not feed this
// attribute".
int _FloatComponents(uint32_t type)
{
  switch (type & YRESTYPE_MASK) {
  case YRESTYPE_FLOAT32:
    return 1;
  case YRESTYPE_FLOAT32_2:
    return 2;
  case YRESTYPE_FLOAT32_3:
    return 3;
  case YRESTYPE_FLOAT32_4:
    return 4;
  default:
    return 0;
  }
}

// The shader parameters fed from the vertex: tangents, vertex attributes and
// poly-group vertex attributes, the latter two at the program's locations
// in parameter order.
void _ParameterAttributes(const _Drawable &d, const Y3dVertexProgram *p, _Enabled &enabled,
                          int64_t o)
{
  if (!p)
    return;
  // k numbers the two attribute kinds together and goes up even when one is not fed, because the
  // location array follows parameter order. For an attribute, a tangent and a poly-group
  // attribute, the first takes slot 0 and the last slot 1; the tangent takes none.
  int32_t k = 0;
  for (int64_t j = 0; j < d.Binding->SLResources_Count; j++) {
    const YResource &r = d.Binding->SLResources[j];
    if (r.Semantic == Y3dSLSemantic_Tangent) {
      if (p->TangentLocation >= 0 && _HasTangents(d))
        enabled.Pointer(p->TangentLocation, 3, GL_FLOAT, GL_FALSE, d.Stride, d.Vertices + o);
    } else if (r.Semantic == Y3dSLSemantic_VertexAttribute ||
               r.Semantic == Y3dSLSemantic_VertexAttributeVS) {
      // Parameters past MAX_VERTEX_ATTRIBUTES get -1 and are not fed, so the location array is
      // never read beyond its end.
      const int32_t location = k < MAX_VERTEX_ATTRIBUTES ? p->VertexAttributeLocations[k] : -1;
      const YResource *a = location >= 0 ? _ByNameAndType(d.Attributes, r) : nullptr;
      if (const int size = a ? _FloatComponents(a->Type) : 0)
        enabled.Pointer(location, size, GL_FLOAT, GL_FALSE, d.Stride, d.Vertices + a->Offset);
      k++;
    } else if (r.Semantic == Y3dSLSemantic_PolyGroupVertexAttribute) {
      const int32_t location = k < MAX_VERTEX_ATTRIBUTES ? p->VertexAttributeLocations[k] : -1;
      if (location >= 0 && r.Name && YResource_Offset(d.Attributes, nullptr, r.Name, -1, nullptr) >= 0)
        enabled.Pointer(location, 3, GL_FLOAT, GL_FALSE, d.Stride, d.Vertices + o);
      k++;
    }
  }
}

// The colour at its own offset; the offset after it. The vertex holds the
// colour whether or not the program reads it.
int64_t _Color(const _Drawable &d, const Y3dVertexProgram *p, _Enabled &enabled, int64_t o)
{
  const YResource *color = nullptr;
  if (YResource_Offset(d.Attributes, Y3dVtxAttribute_Color, nullptr, 0, &color) < 0 || !color)
    return o;
  const int32_t location = p ? p->ColorLocation : -1;
  const uint8_t *at = d.Vertices + color->Offset;
  // A count of 0 is read as one component, and the calls below cap it at 4, the most a GL
  // attribute can have.
  const GLint count = (GLint)std::max<int64_t>(color->Count, 1);
  switch (color->Type & YRESTYPE_MASK) {
  case YRESTYPE_FLOAT32_4:
    enabled.Pointer(location, 4, GL_FLOAT, GL_FALSE, d.Stride, at);
    return o + 16;
  case YRESTYPE_FLOAT32:
    enabled.Pointer(location, std::min(count, 4), GL_FLOAT, GL_FALSE, d.Stride, at);
    // For a poly group's four-float colour, o = 24 gives 40; the byte colour below gives 28. The
    // step must match the size of the colour in the vertex, since the texture sets are read from
    // the result.
    return o + 4 * count;
  case YRESTYPE_UINT8:
    enabled.Pointer(location, std::min(count, 4), GL_UNSIGNED_BYTE, GL_FALSE, d.Stride, at);
    return o + 4;
  default:
    if (location >= 0)
      YDiagImplementMe();
    return o;
  }
}

// 3-by-3 part of a 4-by-4 column-major matrix.
void _Upper3x3(const float *m, float out[9])
{
  for (int c = 0; c < 3; c++)
    for (int r = 0; r < 3; r++)
      out[3 * c + r] = m[4 * c + r];
}

// Sets up the arrays, draws, and switches them off again. The variant's program must already be in
// use, because the uniform uploads here go to the current program. Without a target, vertices or a
// positive count nothing is touched.
void _DrawDrawable(const _Drawable &d)
{
  const Y3dSLTarget *t = GLSL_Target();
  if (!t || !d.Vertices || d.Count <= 0)
    return;
  const Y3dVertexProgram *p = d.Variant->VertexProgram;
  // Textures_Count is used only while the context's texture flag is on, which GLSL_Scene_Draw sets
  // from the renderer's Tx.
  const int64_t textures =
      d.GPU && (d.GPU->Flags & Y3DGPUCONTEXT_TEXTURES) ? d.Material->Textures_Count : 0;
  _Enabled enabled;
  _Y3dGLSL_TextureTargetsOff();
  glClientActiveTexture(GL_TEXTURE0);
  // Arrays left on by an earlier drawer would be read with their old pointers during this draw, so
  // they go off before the needed ones are set.
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  // The vertices are passed as a memory address. GL would take it as an offset if an array buffer
  // were bound, so none may be bound here.
  glVertexPointer(3, GL_FLOAT, d.Stride, d.Vertices);
  glEnableClientState(GL_VERTEX_ARRAY);
  // From here o is the byte offset of the next item in the vertex. The position's three floats
  // take 12 bytes, and the normal, where present, brings it to 24 whether or not the program reads
  // it.
  int64_t o = 12;
  if (d.Normals) {
    if (t->BuiltinNormal) {
      glNormalPointer(GL_FLOAT, d.Stride, d.Vertices + o);
      glEnableClientState(GL_NORMAL_ARRAY);
    } else if (p) {
      enabled.Pointer(p->NormalLocation, 3, GL_FLOAT, GL_FALSE, d.Stride, d.Vertices + o);
    }
    o = 24;
  }
  o = _Color(d, p, enabled, o);
  float unit[9];
  _Upper3x3(d.Model->Node.NormalMatrix, unit);
  if (p && p->LocalToWorldMatrixLocation >= 0)
    glUniformMatrix4fv(p->LocalToWorldMatrixLocation, 1, GL_FALSE, d.Model->Node.GlobalMatrix);
  if (p && p->LocalToWorldUnitVectorMatrixLocation >= 0)
    glUniformMatrix3fv(p->LocalToWorldUnitVectorMatrixLocation, 1, GL_FALSE, unit);
  if (d.Variant->UnitVectorMatrixLocation >= 0)
    glUniformMatrix3fv(d.Variant->UnitVectorMatrixLocation, 1, GL_FALSE, unit);
  // Both calls read the poly group without a test, so a point set must skip them.
  if (d.PolyGroup) {
    o = _TextureSets(d, t, p, enabled, o);
    _ImageBasedLighting(d, textures);
  }
  // Comes after the texture sets because o must have passed the colour and all the sets by now.
  _ParameterAttributes(d, p, enabled, o);
  if (d.Indices)
    glDrawElements(d.Primitive, (GLsizei)d.Count, GL_UNSIGNED_INT, d.Indices);
  else
    glDrawArrays(d.Primitive, 0, (GLsizei)d.Count);
  glDisableClientState(GL_VERTEX_ARRAY);
  if (t->BuiltinNormal)
    glDisableClientState(GL_NORMAL_ARRAY);
  if (t->BuiltinTexCoord) {
    // Runs from the last unit used down to 1. The targets of unit 0 were switched off before the
    // draw, and unit 0 is made active again at the end.
    for (int32_t u = d.Variant->TextureUnitsUsed - 1; u >= 1; u--) {
      glActiveTexture(GL_TEXTURE0 + (GLenum)u);
      _Y3dGLSL_TextureTargetsOff();
    }
    // Set 0 too: an array left on would point into this group's vertices
    // for the next drawer.
    for (int64_t i = d.PolyGroup ? d.Mappers - 1 : -1; i >= 0; i--) {
      glClientActiveTexture(GL_TEXTURE0 + (GLenum)i);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glClientActiveTexture(GL_TEXTURE0);
    glActiveTexture(GL_TEXTURE0);
  }
  enabled.DisableAll();
}

// A binding's own draw function, with the material bound around it while
// the binding holds compiled variants.
void _BindingDraw(Y3dShaderClassRendererBinding *binding, Y3dMaterial *material,
                  Y3dRenderer *renderer, Y3dDrawContext *dc, Y3dGPUContext *gpu, Y3dScene *scene,
                  Y3dModel *model, Y3dObject *geometry, Y3dPolyGroup *group)
{
  // The callers have checked that the binding has a Callback. The variant may still be null after
  // binding, and then there is nothing to unbind.
  const Y3dGLSLVariantList *variants = _Y3dGLSL_BindingVariants(binding);
  Y3dShaderVariant *v = nullptr;
  const bool compiled = variants && variants->Count > 0;
  if (compiled)
    v = GLSL_BindMaterial(material, renderer, gpu, scene, &model->Node.Header, geometry,
                          group ? &group->Base.Header : nullptr);
  ((Y3dShaderGLDrawFunc)binding->Callback)(renderer, dc, gpu, scene, &model->Node, geometry,
                                           group);
  if (v)
    GLSL_UnbindMaterial(material, v, renderer, gpu);
}

void _DrawPointSet(Y3dDrawContext *dc, Y3dGPUContext *gpu, Y3dRenderer *renderer,
                   Y3dScene *scene, Y3dModel *model, Y3dPointSet *points)
{
  Y3dObject *object = &points->VertexGeometry.Geometry.Object;
  Y3dMaterial *material = _Material(model, object, points->Material);
  // A point set without a material or shader counts as opaque here and is drawn in stage 1, unlike
  // a poly group, which _InStage leaves out. Stage 3 draws every point set.
  if ((dc->Pass == 1 && _Transparent(material)) || (dc->Pass == 2 && !_Transparent(material)))
    return;
  _Debug("_GLDrawFunc", material, object, __LINE__);
  Y3dShaderClassRendererBinding *binding = _Binding(material, renderer);
  if (binding && binding->Callback) {
    _BindingDraw(binding, material, renderer, dc, gpu, scene, model, object, nullptr);
    // The host's point drawing follows the binding's own function, so the callback adds to the
    // points and does not replace them.
    Y3dPointSet_GLDraw(dc, model, points);
    return;
  }
  Y3dShaderVariant *v =
      GLSL_BindMaterial(material, renderer, gpu, scene, &model->Node.Header, object, nullptr);
  // Without a variant no material is bound, so the host draws the points and there is no
  // unbinding.
  if (!v) {
    YDiag(YCodeNormal, "LShaderVariant is NULL");
    Y3dPointSet_GLDraw(dc, model, points);
    return;
  }
  const Y3dVertexGeometry &g = points->VertexGeometry;
  const YResourceList attributes = {g.VertexAttributes, g.VertexAttributes ? g.NumOfVertexAttributes : 0};
  // The geometry's own vertices are drawn directly, with its stride and attribute list. Normals is
  // false, so data after the position is taken to start at byte 12, and the missing poly group
  // turns off the texture sets.
  _Drawable d = {model, object, nullptr, material, binding, v, gpu, &attributes, false,
                 g.TextureMappers_Count, (const uint8_t *)g.Vertices, g.VertexSize, nullptr,
                 g.NumOfVertices, GL_POINTS};
  _Debug("_DrawDrawable", material, object, __LINE__);
  _DrawDrawable(d);
  GLSL_UnbindMaterial(material, v, renderer, gpu);
}

// The triangle indices of the group's array: kind 1 draws mesh vertices,
// kind 2 the group's vertex nodes; null (the vertices in order) for any
// other kind or a list of fewer than 3.
const Y3dGLIndexList *_Indices(const Y3dPolyGroupDisplayData &a)
{
  const Y3dGLIndexList *list = a.VertexArrayType == Y3dIndexArrayMESH_VERTICES
                                   ? &a.MeshVertexTriangleVertexIndices
                               : a.VertexArrayType == Y3dIndexArrayPOLYGROUP_VERTICES
                                   ? &a.PolyGroupVertexTriangleVertexIndices
                                   : nullptr;
  return list && list->Indices && list->Count >= 3 ? list : nullptr;
}

// The list that describes the group's GL vertex for the attribute walk: its
// colour where the array holds one, at byte 24, then the generic
// attributes the array carries at their GL offsets.
void _ArrayAttributes(const Y3dPolyGroup *group, std::vector<YResource> &list)
{
  list.clear();
  if (const YResource *c =
          Y3dPolyGroup_VertexAttributeResource(&group->Base, Y3dVtxAttribute_Color, 0)) {
    // Only float and byte colours are described. A colour of another type is left out of the list,
    // so _Color finds none and adds nothing to the offset.
    const uint32_t base = c->Type & YRESTYPE_BASE_MASK;
    if (base == YRESTYPE_FLOAT32 || base == YRESTYPE_UINT8) {
      YResource color = *c;
      // The type is cut to its base and the count set to 4, so that _Color steps 16 bytes for
      // floats and 4 for bytes. The offset 24 is the position and normal, 12 bytes each.
      color.Type = base;
      color.Count = 4;
      color.Offset = 24;
      list.push_back(color);
    }
  }
  const Y3dPolyGroupDisplayData &a = group->Display;
  for (int64_t i = 0; a.GLVertexAttributes && i < a.GLVertexAttributes_Count; i++)
    list.push_back(a.GLVertexAttributes[i]);
}

void _DrawPolyGroup(Y3dDrawContext *dc, Y3dGPUContext *gpu, Y3dRenderer *renderer,
                    Y3dScene *scene, Y3dModel *model, Y3dObject *geometry, Y3dPolyGroup *group)
{
  // There are three ways to draw: the binding's own function, a compiled variant with the GL
  // vertex array, or the host's Phong drawing when no variant could be bound. A binding's own
  // function comes first and skips the texture check below.
  Y3dMaterial *material = _Material(model, geometry, group->Material);
  _Debug("_GLDrawFunc", material, geometry, __LINE__);
  Y3dShaderClassRendererBinding *binding = _Binding(material, renderer);
  if (binding && binding->Callback) {
    _BindingDraw(binding, material, renderer, dc, gpu, scene, model, geometry, group);
    return;
  }
  // A group with fewer mappers than the material has textures is not drawn. _GeometryDepthComplete
  // makes the same test and must stay in step with this one.
  if (material && group->TextureMapperRefs_Count < material->Textures_Count)
    return;
  Y3dShaderVariant *v = GLSL_BindMaterial(material, renderer, gpu, scene, &model->Node.Header,
                                          geometry, &group->Base.Header);
  if (!v) {
    Y3dGL_DrawPhong(renderer, dc, gpu, scene, &model->Node, geometry, group);
    return;
  }
  // Culling is set for every group because the state persists from the group before. What counts
  // as a front face was set by the node walk.
  if (group->Base.DoubleSided)
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
  auto *g = (Y3dVertexGeometry *)geometry;
  Y3dPolyGroupDisplayData &a = group->Display;
  // The vertex array is made at the first draw that finds it empty. The sizes are tested again
  // afterwards, since the call may leave nothing to draw.
  if (a.Bytes <= 0)
    Y3dPolyGroup_GLCreateVertexArray(group, g->Vertices, g->NumOfVertices, g->VertexSize);
  if (a.Bytes > 0 && a.VertexArray && a.VertexArrayStride > 0) {
    const Y3dGLIndexList *indices = _Indices(a);
    // Never more than the array holds.
    const int64_t count = std::min<int64_t>(
        3 * a.NTriangles, indices ? indices->Count : a.Bytes / a.VertexArrayStride);
    // Kept from draw to draw (all on the GL thread) so that a poly group
    // costs no allocation.
    static std::vector<YResource> list;
    _ArrayAttributes(group, list);
    // This only points into the static list, so the list must not change until the draw is done.
    const YResourceList attributes = {list.empty() ? nullptr : (YResource *)list.data(),
                                      (int64_t)list.size()};
    _Drawable d = {model, geometry, group, material, binding, v, gpu, &attributes, true,
                   Y3dPolyGroup_GetTextureMappers(g, group, nullptr),
                   (const uint8_t *)a.VertexArray, a.VertexArrayStride,
                   indices ? indices->Indices : nullptr, count, GL_TRIANGLES};
    _Debug("_DrawDrawable", material, geometry, __LINE__);
    _DrawDrawable(d);
  }
  // Runs even when the array was empty, because the material has been bound since the variant was
  // obtained.
  GLSL_UnbindMaterial(material, v, renderer, gpu);
}

uint32_t _CallObjectComponents(Y3dWindow *window, Y3dDrawContext *dc, Y3dScene *scene,
                               Y3dModel *model, Y3dObject *object, Y3dObject *drawn)
{
  // The components come from the object, but they are given the geometry really drawn, which may
  // be another level of detail. The result bits are combined, so one component can ask for a skip
  // while the others still run.
  uint32_t results = 0;
  for (int64_t c = 0; c < object->Components_Count; c++) {
    Y3dObjectComponent *component = object->Components[c];
    const auto *cls = component ? (const Y3dObjectComponentClass *)component->Header.Class
                                : nullptr;
    // The slot before GLDrawControls holds the component's draw function.
    if (cls && cls->Reserved)
      results |= ((_ObjectDrawFunc)(intptr_t)cls->Reserved)(window, dc, scene, model, drawn,
                                                             component);
  }
  return results;
}

void _DrawModel(Y3dWindow *window, Y3dRenderer *renderer, Y3dDrawContext *dc,
                const float *view, Y3dScene *scene, Y3dModel *model)
{
  Y3dGPUContext *gpu = window ? window->GPUContext : nullptr;
  // The scale is turned into a factor: 200 gives 1 and 100 gives 0.5. The depth test uses the same
  // factor, since another one could pick other geometry than is drawn.
  const float lodScale = (float)(renderer->LODScale * 0.005);
  const uint16_t stage = dc->Pass;
  glDisable(GL_NORMALIZE);
  for (int64_t k = 0; k < model->Objects_Count; k++) {
    Y3dObject *object = model->Objects[k];
    if (!object || !object->Visible)
      continue;
    // An object that is not geometry is drawn only by its components, and their result bits are
    // not used.
    if (!_IsA(object, &Y3dGeometry_class.Core)) {
      _CallObjectComponents(window, dc, scene, model, object, object);
      continue;
    }
    _Debug("_NodeHrc_Draw", nullptr, object, __LINE__);
    Y3dGeometry *lod =
        Y3dGeometry_GetLODForDrawing(view, &model->Node, (Y3dGeometry *)object, nullptr, lodScale);
    // When no level of detail is returned the object itself is drawn.
    Y3dObject *drawn = lod ? &lod->Object : object;
    // Components run before the geometry and can suppress it through kSkipObject, for this object
    // only.
    if (_CallObjectComponents(window, dc, scene, model, object, drawn) & kSkipObject)
      continue;
    if (_IsA(drawn, &Y3dPointSet_class.Core)) {
      _DrawPointSet(dc, gpu, renderer, scene, model, (Y3dPointSet *)drawn);
    } else if (_IsA(drawn, &Y3dFace_class.Core)) {
      if (!dc->Show.Faces)
        continue;
      // The polygon mode is global GL state, so it is set here to keep a line or point mode from
      // an earlier drawer from carrying over.
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      Y3dPolyGroup *group = ((Y3dFace *)drawn)->PolyGroup;
      if (group && group->Visible && _InStage(stage, _Material(model, drawn, group->Material)))
        _DrawPolyGroup(dc, gpu, renderer, scene, model, drawn, group);
    } else if (_IsA(drawn, &Y3dMesh_class.Core)) {
      auto *mesh = (Y3dMesh *)drawn;
      // A mesh with another display mode is left out here, although its components have already
      // run.
      if (mesh->DisplayMode != 0)
        continue;
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      for (int64_t i = 0; i < mesh->PolyGroups_Count; i++) {
        Y3dPolyGroup *group = mesh->PolyGroups[i];
        if (group && group->Visible && _InStage(stage, _Material(model, drawn, group->Material)))
          _DrawPolyGroup(dc, gpu, renderer, scene, model, drawn, group);
      }
    }
  }
  _Y3dGLSL_DebugClear();
}

void _NodeHrc_Draw(Y3dWindow *window, Y3dRenderer *renderer, uint32_t eye, Y3dDrawContext *dc,
                   const float *view, Y3dScene *scene, Y3dNode *root)
{
  const uint32_t hidden = renderer->HiddenObjectDisplayFlags;
  // The hierarchy is one depth-first chain, ended by the node flagged Y3DNODE_LAST or by null. A
  // node that is not drawn is only passed over, so its children are still visited and judged by
  // their own flags.
  for (Y3dNode *node = root; node; node = node->NextDepthFirst) {
    // An eye of 0 takes every node; otherwise the node must share a bit with it. For eye 2,
    // SubCameras 3 is drawn and 1 is not. Invisible nodes take part only while there are display
    // flags for hidden objects.
    const bool drawn =
        (node->Visible || hidden) && (eye == 0 || (node->SubCameras & eye) != 0);
    if (drawn) {
      // A negative determinant mirrors the node and turns the winding of its triangles round.
      // Without the switch, culling would remove the front faces.
      glFrontFace(node->Determinant < 0 ? GL_CW : GL_CCW);
      glPushMatrix();
      // The view is loaded afresh for each node because GlobalMatrix already includes the parents.
      // Multiplying onto the previous node's matrix would apply them twice.
      glLoadMatrixf(view);
      glMultMatrixf(node->GlobalMatrix);
      const uint32_t saved = dc->DisplayFlags;
      // A hidden node's components see the flags for hidden objects. The saved flags go back right
      // after the call, so the change does not reach the next node.
      if (!node->Visible)
        dc->DisplayFlags = hidden;
      const uint32_t results = Y3dNode_GLDrawComponentObjects(window, renderer, dc, node);
      dc->DisplayFlags = saved;
      if (_IsA(node, &Y3dModel_class) && !(results & kSkipObjects))
        _DrawModel(window, renderer, dc, view, scene, (Y3dModel *)node);
      glPopMatrix();
    }
    // Tested after the drawing, so the last node is itself drawn.
    if (node->ConnectionFlags & Y3DNODE_LAST)
      break;
  }
  glFrontFace(GL_CCW);
}

void _DrawRoots(Y3dScene *scene, Y3dWindow *window, uint32_t eye, Y3dRenderer *renderer,
                Y3dDrawContext *dc, const float *view, uint16_t stage)
{
  // Pass is how the stage reaches _DrawModel and _DrawPointSet, so it must be set before the walk.
  dc->Pass = stage;
  for (int64_t i = 0; i < scene->RootNodes_Count; i++)
    _NodeHrc_Draw(window, renderer, eye, dc, view, scene, scene->RootNodes[i]);
}

} // namespace

void _Y3dGLSL_TextureTargetsOff(void)
{
  // Acts on the active texture unit only, so callers select the unit first. The cube-map target is
  // touched only where the GPU has it, as GL reports an error for an unknown target.
  glDisable(GL_TEXTURE_1D);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_3D);
  if ((Yp_GPUInfo.CapsB & YPGPU_B_CUBE_MAP) != 0)
    glDisable(GL_TEXTURE_CUBE_MAP);
  glDisable(GL_TEXTURE_RECTANGLE);
}

void GLSL_Scene_Draw(Y3dScene *scene, Y3dWindow *window, uint32_t eye, Y3dRenderer *renderer,
                     Y3dDrawContext *dc, const float *view)
{
  if (!scene || !renderer || !dc || !view)
    return;
  // Only the texture and transparency bits are replaced; the other flags in the context are kept.
  if (Y3dGPUContext *gpu = window ? window->GPUContext : nullptr)
    gpu->Flags = (uint8_t)((gpu->Flags & ~(Y3DGPUCONTEXT_TEXTURES | Y3DGPUCONTEXT_TRANSPARENCY)) |
                           (renderer->Tx ? Y3DGPUCONTEXT_TEXTURES : 0) |
                           (renderer->Transparency ? Y3DGPUCONTEXT_TRANSPARENCY : 0));
  // Geometry without a program is lit by the fixed-function drawing: GL's
  // first light is the pass's light, its ambient the pass's share.
  const auto *gpu = (const Y3dPGPURenderer *)renderer;
  const int64_t light = gpu->LightPassIndex;
  // An index outside the list, or a missing list, passes null for the light, while the ambient
  // share is still handed over.
  Y3dPointLight_GLDefineOnly(renderer->PointLights && light >= 0 && light < renderer->PointLights_Count
                               ? &renderer->PointLights[light]
                               : nullptr,
                             gpu->AmbientPassScale);
  const uint32_t f = dc->DisplayFlags;
  // Two stages are used only for solid drawing with colour or lighting. In the other cases a
  // single walk in stage 3 draws opaque and transparent geometry together.
  if (renderer->Transparency && (f & Y3DDISPLAY_SOLID) &&
      (f & (Y3DDISPLAY_COLOR | Y3DDISPLAY_LIGHTING))) {
    _DrawRoots(scene, window, eye, renderer, dc, view, 1);
    // Transparent geometry is still tested against the depth of the opaque stage but does not
    // write its own, so one transparent surface does not hide another. Writing is turned on again
    // because the mask would also block a later clear of the depth buffer.
    glDepthMask(GL_FALSE);
    _DrawRoots(scene, window, eye, renderer, dc, view, 2);
    glDepthMask(GL_TRUE);
  } else {
    _DrawRoots(scene, window, eye, renderer, dc, view, 3);
  }
}

namespace {

// A visible geometry of a model as the depth test of GLSL_Scene_DepthIsComplete
// sees it: a mesh whose visible groups are all drawn opaque with depth.
bool _GeometryDepthComplete(Y3dRenderer *renderer, Y3dModel *model, Y3dObject *object,
                            const float *view, uint16_t stage)
{
  // The level of detail must be chosen as in _DrawModel, or the answer would be about geometry
  // that is not drawn.
  Y3dGeometry *lod = Y3dGeometry_GetLODForDrawing(view, &model->Node, (Y3dGeometry *)object,
                                                  nullptr, (float)(renderer->LODScale * 0.005));
  if (!lod || _IsA(lod, &Y3dFace_class.Core))
    return false;
  if (!_IsA(lod, &Y3dMesh_class.Core))
    return true; // point sets and splines the overlay draws again itself
  auto *mesh = (Y3dMesh *)lod;
  if (mesh->DisplayMode != 0)
    return false;
  for (int64_t i = 0; i < mesh->PolyGroups_Count; i++) {
    Y3dPolyGroup *group = mesh->PolyGroups[i];
    if (!group || !group->Visible)
      continue;
    Y3dMaterial *material = _Material(model, &lod->Object, group->Material);
    // In stage 1 a group without a material or shader fails as well, because the stage drawing
    // leaves it out. In stage 3 every group is drawn, so the stage does not matter.
    if (stage != 3 && (!_InStage(1, material)))
      return false; // transparent (drawn without depth writes) or not drawn
    // Depth is missing if the material does not write or test it, or if _DrawPolyGroup would skip
    // the group for lack of mappers. Without a material, which is possible here only in stage 3,
    // there is nothing to check.
    if (material && (!material->DrawState.DepthWrite || !material->DrawState.DepthTest ||
                     group->TextureMapperRefs_Count < material->Textures_Count))
      return false;
    // A shader's own drawing, or a program of the code generator, whose
    // depth need not round as the fixed-function drawing's does.
    const Y3dShaderClassRendererBinding *binding = _Binding(material, renderer);
    if (binding && (binding->Callback || Y3dShader_GenerateCode))
      return false;
  }
  return true;
}

} // namespace

bool GLSL_Scene_DepthIsComplete(Y3dScene *scene, Y3dRenderer *renderer, uint32_t flags,
                                const float *view)
{
  // Answers true only if nothing met on the walk speaks against it; one doubtful node, object or
  // group is enough for false. Drawing without a depth buffer or without solid surfaces fails at
  // once.
  if (!scene || !renderer || !view || !(flags & Y3DDISPLAY_Z_BUFFER) ||
      !(flags & Y3DDISPLAY_SOLID))
    return false;
  // The same choice as in GLSL_Scene_Draw, with the solid flag already checked above.
  const uint16_t stage = renderer->Transparency && (flags & (Y3DDISPLAY_COLOR | Y3DDISPLAY_LIGHTING))
                             ? 1
                             : 3;
  for (int64_t r = 0; r < scene->RootNodes_Count; r++) {
    for (Y3dNode *node = scene->RootNodes[r]; node; node = node->NextDepthFirst) {
      const bool last = (node->ConnectionFlags & Y3DNODE_LAST) != 0;
      // An invisible node that is drawn under other display flags may not write depth as the rest
      // does. With no such flags it is not drawn and does not matter.
      if (!node->Visible && renderer->HiddenObjectDisplayFlags)
        return false;
      if (node->Visible) {
        // Components can draw by themselves or suppress the geometry, and neither can be foreseen
        // here.
        if (node->Components_Count > 0)
          return false;
        if (_IsA(node, &Y3dModel_class)) {
          Y3dModel *model = (Y3dModel *)node;
          for (int64_t k = 0; k < model->Objects_Count; k++) {
            Y3dObject *object = model->Objects[k];
            if (!object || !object->Visible)
              continue;
            if (object->Components_Count > 0)
              return false;
            // A visible object that is not geometry passes: it has no components at this point,
            // and without them _DrawModel draws nothing for it.
            if (_IsA(object, &Y3dGeometry_class.Core) &&
                !_GeometryDepthComplete(renderer, model, object, view, stage))
              return false;
          }
        }
      }
      if (last)
        break;
    }
  }
  return true;
}

namespace {

// The program's location of a semantic's array, or the fixed-function
// array (location -1 with *builtin set): 0, or -10 / -138 / -42.
int32_t _AttributeOf(const Y3dVertexProgram *p, const char *semantic, int32_t set, bool *builtin,
                     int32_t *location)
{
  const Y3dSLTarget *t = GLSL_Target();
  *builtin = false;
  *location = -1;
  // Semantics are compared by pointer, not by text, so a caller must pass the shared constant
  // itself. A copy with the same characters matches nothing and ends as not implemented.
  if (semantic == Y3dVtxAttribute_ST) {
    if (set < 0)
      return YRES_NO_DATA;
    if (t && t->BuiltinTexCoord) {
      // At least one unit is assumed, so set 0 is accepted even while the limit reads 0.
      if (set >= std::max<int32_t>(YpGL_MAX_TEXTURE_UNITS, 1))
        return YRES_NOT_FOUND;
      *builtin = true;
      return 0;
    }
    if (!p)
      return YRES_NO_DATA;
    // The bound on set is tested first, which keeps the index inside the location array.
    if (set >= MAX_SETS || p->TextureCoordsLocations[set] < 0)
      return YRES_NOT_FOUND;
    *location = p->TextureCoordsLocations[set];
    return 0;
  }
  if (semantic == Y3dVtxAttribute_Normal) {
    if (t && t->BuiltinNormal) {
      YDiag(YCodeNormal, "Normal");
      *builtin = true;
      return 0;
    }
    if (!p || p->NormalLocation < 0)
      return YRES_NO_DATA;
    *location = p->NormalLocation;
    return 0;
  }
  YDiagImplementMe();
  return YRES_NOT_IMPLEMENTED;
}

// The semantic's array set up and on, or (with enable off) off.
int32_t _Array(void *vertexProgram, const char *semantic, int32_t set, bool enable,
               int32_t components, int32_t type, int32_t stride, const void *data)
{
  bool builtin;
  int32_t location;
  // Any result other than 0 is returned before GL state is touched.
  if (const int32_t result = _AttributeOf((const Y3dVertexProgram *)vertexProgram, semantic, set,
                                          &builtin, &location))
    return result;
  // The type is translated only for enabling. The disabling caller passes 0 as a placeholder,
  // which is not meant to be looked up.
  const GLenum glType = enable ? _GLType((uint32_t)type) : 0;
  if (semantic == Y3dVtxAttribute_ST && builtin) {
    glClientActiveTexture(GL_TEXTURE0 + (GLenum)set);
    if (enable) {
      glTexCoordPointer(components, glType, stride, data);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    } else {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // Selects unit 0 again, which other array code takes as the current client unit.
    glClientActiveTexture(GL_TEXTURE0);
  } else if (builtin) {
    if (enable) {
      glNormalPointer(glType, stride, data);
      glEnableClientState(GL_NORMAL_ARRAY);
    } else {
      glDisableClientState(GL_NORMAL_ARRAY);
    }
  } else if (enable) {
    glVertexAttribPointer((GLuint)location, semantic == Y3dVtxAttribute_ST ? 2 : 3, glType,
                          GL_FALSE, stride, data);
    glEnableVertexAttribArray((GLuint)location);
  } else {
    glDisableVertexAttribArray((GLuint)location);
  }
  return 0;
}

} // namespace

int32_t GLSL_VertexAttributePointer(void *vertexProgram, const char *semantic, void *,
                                    int32_t set, int32_t components, int32_t type,
                                    int32_t stride, const void *data)
{
  return _Array(vertexProgram, semantic, set, true, components, type, stride, data);
}

int32_t GLSL_DisableVertexAttributeArray(void *vertexProgram, const char *semantic, void *,
                                         int32_t set)
{
  return _Array(vertexProgram, semantic, set, false, 0, 0, 0, nullptr);
}

void GLSL_GetShaderLog(uint32_t shader, const char *label, const char *material)
{
  // GL cuts a longer log to the buffer and ends it with a null. The buffer starts as an empty
  // string, so if GL writes nothing the function returns without printing.
  char log[16384] = "";
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  if (!log[0])
    return;
  if (material)
    YDiag(YCodeNormal, "%s%s%s: Material '%s'", YCodeCyan, label ? label : "", YCodeNormal,
          material);
  char warning[16];
  printf("%s%s%s\n", _XyGetWarningColorCode(warning), log, YCodeNormal);
  fflush(stdout);
}
