// Shaded poly groups: the draw slots of the built-in shader classes. Lambert
// and Phong draw lit from the poly group's vertex array with the material
// bound; Constant draws unlit, with the material's current texture when the
// poly group has texture mappers.
#include "ygl/GLMaterial.h"

#include "gl/GLHeaders.h"
#include "gl/PolyGroupDraw.h"
#include <stdio.h>

#include <vector>

#include "y3d/Face.h"
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/Texture.h"
#include "y3d/TextureMapper.h"
#include "y3d/VertexNode.h"
#include "ycore/Log.h"
#include "ycore/Resource.h"
#include "ygl/GLTexture.h"
#include "ygl/GPUContext.h"
#include "ygl/VertexArrays.h"

namespace {

// Without a GPU context no flag is set, so the callers draw with texturing and blending off.
uint8_t _GPUFlags(const void *gpu) { return gpu ? ((const Y3dGPUContext *)gpu)->Flags : 0; }

// A texture whose normal map is in tangent space wants its set's tangents.
bool _NeedsTangents(const Y3d2DTexture *texture)
{
  // Both bits have to be set: a normal map that is present but not in tangent space fails the
  // comparison.
  const uint16_t wanted = Y3DNORMALMAP_PRESENT | Y3DNORMALMAP_TANGENT_SPACE;
  return (texture->NormalMapFlags & wanted) == wanted;
}

// Checks the class before the cast, since only objects of the mesh and face classes, or classes
// derived from them, are treated as vertex geometry. Anything else, null included, gives null,
// which the drawers take as nothing to draw.
Y3dVertexGeometry *_VertexGeometry(Y3dObject *geometry)
{
  const YClass *c = geometry ? ((YObject *)geometry)->Class : nullptr;
  if (c && (_Y_IsSubClass(c, &Y3dMesh_class.Core) || _Y_IsSubClass(c, &Y3dFace_class.Core)))
    return (Y3dVertexGeometry *)geometry;
  return nullptr;
}

bool _HasTextureMappers(const Y3dVertexGeometry *geometry, const Y3dPolyGroup *group)
{
  return group->Base.TextureMappers_Count > 0 || (geometry && geometry->TextureMappers_Count > 0);
}

// The sets are numbered with the poly group's own mappers first and the geometry's after them; 2
// and 1 make sets 0 to 2. The index search below uses the same order, and the two must agree.
int64_t _SetCount(const Y3dVertexGeometry *geometry, const Y3dPolyGroup *group)
{
  return group->Base.TextureMappers_Count + (geometry ? geometry->TextureMappers_Count : 0);
}

// The base type of the poly group's Color vertex-node attribute; 0 without one.
uint32_t _ColorType(const Y3dPolyGroup *group)
{
  const YResource *color =
      Y3dPolyGroup_VertexAttributeResource(&group->Base, Y3dVtxAttribute_Color, 0);
  return color ? color->Type & YRESTYPE_BASE_MASK : 0;
}

// A colour array at byte 24 for FLOAT32 and UINT8 colours.
void _ColorPointer(const Y3dPolyGroup *group, const uint8_t *array, GLsizei stride)
{
  // Without a Color attribute the colour array is left alone. Callers switch it off beforehand, so
  // the current colour then applies.
  const uint32_t type = _ColorType(group);
  if (!type)
    return;
  if (type == YRESTYPE_FLOAT32 || type == YRESTYPE_UINT8) {
    // Bytes 0 to 11 of an array vertex are the position and 12 to 23 the normal, so the colour
    // starts at 24. It takes 16 bytes as floats or 4 as bytes, the same sizes that the
    // texture-coordinate offset adds.
    glColorPointer(4, type == YRESTYPE_FLOAT32 ? GL_FLOAT : GL_UNSIGNED_BYTE, stride, array + 24);
    glEnableClientState(GL_COLOR_ARRAY);
  } else {
    YDiagImplementMe();
  }
}

// The texture-coordinate pointer of the mapper's set (the first set for a
// mapper in neither list). A set whose coordinates would not lie inside the
// vertex (the array holds fewer sets than the mappers ask for) leaves the
// array off, so the current coordinate serves instead of GL reading the next
// vertex, or past the end of the array for the last one.
void _TexCoordPointer(Y3dNode *model, Y3dObject *geometry, Y3dPolyGroup *group,
                      const YObject *mapper)
{
  const Y3dPolyGroupDisplayData &d = group->Display;
  int64_t set = _Y3dPolyGroup_GLGetTextureMapperIndex(geometry, group, mapper);
  const int64_t offset = _Y3dPolyGroup_GLTexCoordOffset(model, geometry, group, set < 0 ? 0 : set);
  // With a stride of 32 and no colours, set 0 starts at 24 and ends exactly at 32, so it is used;
  // set 1 would end at 40 and is refused.
  if (offset + 2 * (int64_t)sizeof(GLfloat) > d.VertexArrayStride)
    return;
  glTexCoordPointer(2, GL_FLOAT, d.VertexArrayStride, (const uint8_t *)d.VertexArray + offset);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

// The references run parallel to the material's textures: entry i is the mapper for texture i. An
// index outside the list gives null.
YObject *_PerTextureMapper(const Y3dPolyGroup *group, int64_t index)
{
  return index >= 0 && index < group->TextureMapperRefs_Count ? group->TextureMapperRefs[index]
                                                               : nullptr;
}

// Lambert and Phong both end here. The result is 0 whether or not anything was drawn, so callers
// cannot tell the two apart by it.
int _DrawShadedSlot(void *gpu, Y3dScene *scene, Y3dNode *model, Y3dObject *geometry,
                    Y3dPolyGroup *group)
{
  Y3dVertexGeometry *g = _VertexGeometry(geometry);
  if (!g || !group)
    return 0;
  const uint8_t flags = _GPUFlags(gpu);
  _Y3dPolyGroup_GLDrawShaded(scene, model, geometry, group, g->Vertices, g->NumOfVertices,
                             g->VertexSize, gpu, flags & Y3DGPUCONTEXT_TEXTURES,
                             flags & Y3DGPUCONTEXT_TRANSPARENCY);
  return 0;
}

} // namespace

bool _Y3dPolyGroup_GLEnsureArray(Y3dPolyGroup *group, const void *vertices, int64_t numVertices,
                                 int32_t vertexSize)
{
  // The vertices are read only while Bytes is 0 or less. An array that already exists is reused as
  // it is, and the other arguments are then ignored.
  if (group->Display.Bytes <= 0)
    Y3dPolyGroup_GLCreateVertexArray(group, vertices, numVertices, vertexSize);
  return group->Display.Bytes > 0;
}

// The list returned lies inside the poly group's display data, so it must not be freed or kept
// beyond the group.
const Y3dGLIndexList *_Y3dPolyGroup_GLTriangleIndices(const Y3dPolyGroup *group)
{
  const Y3dPolyGroupDisplayData &d = group->Display;
  return d.VertexArrayType == Y3dIndexArrayMESH_VERTICES ? &d.MeshVertexTriangleVertexIndices
         : d.VertexArrayType == Y3dIndexArrayPOLYGROUP_VERTICES
             ? &d.PolyGroupVertexTriangleVertexIndices
             : nullptr;
}

void _Y3dPolyGroup_GLDrawTriangles(const Y3dPolyGroup *group)
{
  const Y3dPolyGroupDisplayData &d = group->Display;
  const Y3dGLIndexList *list = _Y3dPolyGroup_GLTriangleIndices(group);
  // An unindexed array stores each corner separately: 2 triangles are drawn as 6 vertices in a
  // row.
  if (list && list->Count >= 3)
    glDrawElements(GL_TRIANGLES, (GLsizei)list->Count, GL_UNSIGNED_INT, list->Indices);
  else
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(3 * d.NTriangles));
}

// May give null when neither source has a material, so callers have to check.
Y3dMaterial *_Y3dPolyGroup_GLMaterial(Y3dNode *model, Y3dObject *geometry, Y3dPolyGroup *group)
{
  return group->Material ? group->Material : Y3dObject_GetDrawingMaterial(model, geometry, 1);
}

void _Y3dPolyGroup_GLVertexPointer(const Y3dPolyGroup *group)
{
  // GL reads this client memory at the draw, so the array must not be rebuilt or freed between
  // this call and the triangles.
  glVertexPointer(3, GL_FLOAT, group->Display.VertexArrayStride, group->Display.VertexArray);
  glEnableClientState(GL_VERTEX_ARRAY);
}

// Client array switches persist from one draw to the next. An array left on by an earlier drawer
// would be read through its old pointer, so drawers clear these three and then enable what they
// need.
void _Y3dGL_ArraysOff()
{
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void _Y3dPolyGroup_GLCulling(const Y3dPolyGroup *group)
{
  // Culling is set in both cases, so the result does not depend on the poly group drawn before.
  if (group->Base.DoubleSided)
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
}

// Finds the mapper by address and returns its set number, or -1. With 2 mappers on the poly group,
// the geometry's first mapper is set 2. A mapper in both lists gets the poly group's number,
// because that list is searched first.
int64_t _Y3dPolyGroup_GLGetTextureMapperIndex(Y3dObject *geometry, Y3dPolyGroup *group,
                                              const YObject *mapper)
{
  if (!group || !mapper)
    return -1;
  for (int64_t i = 0; i < group->Base.TextureMappers_Count; i++)
    if (group->Base.TextureMappers[i] == mapper)
      return i;
  if (const Y3dVertexGeometry *g = _VertexGeometry(geometry))
    for (int64_t i = 0; i < g->TextureMappers_Count; i++)
      if (g->TextureMappers[i] == mapper)
        return group->Base.TextureMappers_Count + i;
  return -1;
}

// Only ever writes ones: the caller supplies a zeroed array with an entry for each set, the poly
// group's and the geometry's together. On an early return the array stays as it was.
void _Y3dPolyGroup_GetHaveTxTgFlags(Y3dModel *model, Y3dVertexGeometry *vertexGeometry,
                                    Y3dPolyGroup *group, uint8_t *flags)
{
  Y3dObject *geometry = (Y3dObject *)vertexGeometry;
  Y3dVertexGeometry *g = _VertexGeometry(geometry);
  if (!group || !flags || !_HasTextureMappers(g, group))
    return;
  const Y3dMaterial *material = _Y3dPolyGroup_GLMaterial((Y3dNode *)model, geometry, group);
  // Textures and mapper references are paired by index, so with unequal counts the pairing means
  // nothing and no set is flagged.
  if (!material || group->TextureMapperRefs_Count != material->Textures_Count)
    return;
  const int64_t sets = _SetCount(g, group);
  for (int64_t i = 0; i < material->Textures_Count; i++) {
    const Y3d2DTexture *texture = material->Textures[i];
    if (!texture || !_NeedsTangents(texture))
      continue;
    const int64_t set =
        _Y3dPolyGroup_GLGetTextureMapperIndex(geometry, group, group->TextureMapperRefs[i]);
    // Several textures may share a set; one that needs tangents is enough to flag it. The range
    // check guards the write, since a mapper found in neither list comes back as -1.
    if (set >= 0 && set < sets)
      flags[set] = 1;
  }
}

// Walks the layout of one array vertex: position and normal, the optional colour, then the sets in
// order. With UINT8 colours and tangents on set 0 only, set 2 starts at 24 + 4 + 20 + 8 = 56. The
// builder of the array has to use the same layout.
int64_t _Y3dPolyGroup_GLTexCoordOffset(Y3dNode *model, Y3dObject *geometry, Y3dPolyGroup *group,
                                       int64_t set)
{
  const uint32_t color = _ColorType(group);
  int64_t offset = 24 + (color == YRESTYPE_FLOAT32 ? 16 : color == YRESTYPE_UINT8 ? 4 : 0);
  // The first set comes straight after the colour, so no tangent flags need to be worked out for
  // it.
  if (set <= 0)
    return offset;
  const int64_t sets = _SetCount(_VertexGeometry(geometry), group);
  // This runs on every textured draw: the flags of the usual few sets live on
  // the stack.
  uint8_t few[16] = {};
  std::vector<uint8_t> many;
  uint8_t *tangents = few;
  // Up to 16 sets fit the stack array; from 17 on the vector takes over, since the flags are
  // written up to the full set count.
  if (sets > (int64_t)sizeof few) {
    many.assign((size_t)sets, 0);
    tangents = many.data();
  }
  _Y3dPolyGroup_GetHaveTxTgFlags((Y3dModel *)model, (Y3dVertexGeometry *)geometry, group,
                                 tangents);
  // The test against sets comes first so that a set number beyond the count never reads past the
  // flags; such sets count 8 bytes each.
  for (int64_t k = 0; k < set; k++)
    offset += k < sets && tangents[k] ? 20 : 8;
  return offset;
}

void _Y3dPolyGroup_GLDrawShaded(Y3dScene *scene, Y3dNode *model, Y3dObject *geometry,
                                Y3dPolyGroup *group, const void *vertices, int64_t numVertices,
                                int32_t vertexSize, void *, int textured, int blend)
{
  Y3dMaterial *material = _Y3dPolyGroup_GLMaterial(model, geometry, group);
  // The array is built before its pointers are set, because building fills in the address and
  // stride they use.
  const bool built = _Y3dPolyGroup_GLEnsureArray(group, vertices, numVertices, vertexSize);
  _Y3dGL_ArraysOff();
  const Y3dPolyGroupDisplayData &d = group->Display;
  if (material && built && d.VertexArray && d.NTriangles > 0) {
    const int32_t index = material->GL.GLTextureIndex;
    // The result tells which vertex data the bound material wants. Normals are handed over only
    // when it asks for them.
    const int bound = Y3dGL_MaterialBind(scene, nullptr, material, nullptr, group->TextureMapperRefs,
                                         group->TextureMapperRefs_Count, index, textured, blend);
    _Y3dPolyGroup_GLVertexPointer(group);
    if (bound & Y3DGL_NEEDS_NORMALS) {
      glNormalPointer(GL_FLOAT, d.VertexArrayStride, (const uint8_t *)d.VertexArray + 12);
      glEnableClientState(GL_NORMAL_ARRAY);
    }
    _ColorPointer(group, (const uint8_t *)d.VertexArray, d.VertexArrayStride);
    // A negative index means no texture is in use, and the triangles are drawn without
    // coordinates.
    if (material->Textures_Count > 0 && index >= 0) {
      if (index < group->TextureMapperRefs_Count) {
        if (_HasTextureMappers(_VertexGeometry(geometry), group))
          _TexCoordPointer(model, geometry, group, group->TextureMapperRefs[index]);
      } else {
        // A texture index without a mapper reference is reported, but the triangles are still
        // drawn, only without texture coordinates.
        printf("%s() %s:%d  %sNo TextureMapper and index %lld%s\n", __func__, Y_FILE_NAME,
               __LINE__, YCodeYellow, (long long)index, YCodeNormal);
        fflush(stdout);
      }
    }
    _Y3dPolyGroup_GLDrawTriangles(group);
  }
  // Both are switched off even when nothing was drawn, so alpha testing or blending set for this
  // material does not carry over to the next drawing.
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_BLEND);
}

void Y3dPolyGroup_GLDrawConstSolidTextured(Y3dScene *scene, Y3dNode *model, Y3dObject *geometry,
                                           Y3dPolyGroup *group, void *, int blend)
{
  Y3dVertexGeometry *g = _VertexGeometry(geometry);
  if (!group || !g)
    return;
  _Y3dPolyGroup_GLCulling(group);
  Y3dMaterial *material = _Y3dPolyGroup_GLMaterial(model, geometry, group);
  glDisable(GL_LIGHTING);
  glDisableClientState(GL_VERTEX_ARRAY);
  _Y3dGL_ArraysOff();
  // The array test comes first, so the array is built even when there is no material and the
  // function then returns.
  if (!_Y3dPolyGroup_GLEnsureArray(group, g->Vertices, g->NumOfVertices, g->VertexSize) || !material)
    return;
  _Y3dMaterial_GLBlendAndDepth(material, blend);
  const Y3dPolyGroupDisplayData &d = group->Display;
  const Y3dMaterialGLBlock &gl = material->GL;

  // GLTextureIndex only decides whether texturing is tried at all; the texture actually drawn is
  // the one at CurrentTextureIndex.
  if (material->Textures_Count > 0 && gl.GLTextureIndex >= 0) {
    const int64_t current = material->CurrentTextureIndex;
    // Without mappers there are no coordinates to use, so this is reported and the poly group goes
    // on to the untextured drawing below.
    if (!_HasTextureMappers(g, group)) {
      printf("%s() %s:%d  %sno TextureMappers on <%s>/<%s> Mtl: %s%s\n", __func__, Y_FILE_NAME,
             __LINE__, YCodeRed, ((YObject *)g)->Name ? ((YObject *)g)->Name : "",
             group->Base.Header.Name ? group->Base.Header.Name : "",
             material->Header.Name ? material->Header.Name : "", YCodeNormal);
      fflush(stdout);
    } else if (current >= 0 && current < material->Textures_Count &&
               current < group->TextureMapperRefs_Count) {
      // Only a current texture that has a mapper is drawn textured; any
      // other index falls through to the untextured drawing.
      YObject *mapper = _PerTextureMapper(group, current);
      glEnable(GL_TEXTURE_2D);
      // Set before the colour array: this colour applies only where the poly group has no usable
      // vertex colours.
      glColor4fv(gl.GLTextureColor);
      Y3dTexture_GLSetup(material->Textures[current], (Y3dTextureMapper *)mapper, scene);
      _Y3dPolyGroup_GLVertexPointer(group);
      if (mapper && mapper->Class == &Y3dTextureMapperEnvMap_class.Core) {
        YDiagImplementMe();
        glDisable(GL_ALPHA_TEST);
        return;
      }
      _ColorPointer(group, (const uint8_t *)d.VertexArray, d.VertexArrayStride);
      _TexCoordPointer(model, geometry, group, mapper);
      _Y3dPolyGroup_GLDrawTriangles(group);
      return;
    }
  }
  // Reached when there is no texture, no mapper or no valid current index. The constant colour
  // shows unless vertex colours replace it.
  glColor4fv(gl.GLConstantColor);
  // Texturing may still be on from an earlier draw and would tint the constant colour, so the
  // targets are switched off first.
  _Y3dGL_TextureTargetsOff();
  _Y3dPolyGroup_GLVertexPointer(group);
  _ColorPointer(group, (const uint8_t *)d.VertexArray, d.VertexArrayStride);
  _Y3dPolyGroup_GLDrawTriangles(group);
}

int Y3dGL_DrawUnlit(void *, void *, void *gpu, Y3dScene *scene, Y3dNode *model,
                    Y3dObject *geometry, Y3dPolyGroup *group)
{
  if (!_VertexGeometry(geometry) || !group)
    return 0;
  const uint8_t flags = _GPUFlags(gpu);
  // Only the transparency flag is passed on. The textures flag is not looked at here, so the
  // material and its mappers alone decide whether a texture is drawn.
  Y3dPolyGroup_GLDrawConstSolidTextured(scene, model, geometry, group, nullptr,
                                        flags & Y3DGPUCONTEXT_TRANSPARENCY);
  return 0;
}

// Nothing passed on says which shader class called, so any difference from Phong has to come from
// the material that is bound.
int Y3dGL_DrawLambert(void *, void *, void *gpu, Y3dScene *scene, Y3dNode *model,
                      Y3dObject *geometry, Y3dPolyGroup *group)
{
  return _DrawShadedSlot(gpu, scene, model, geometry, group);
}

int Y3dGL_DrawPhong(void *, void *, void *gpu, Y3dScene *scene, Y3dNode *model,
                    Y3dObject *geometry, Y3dPolyGroup *group)
{
  return _DrawShadedSlot(gpu, scene, model, geometry, group);
}
