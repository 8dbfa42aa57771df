// Binding a material for drawing with the GLSL renderer: the variant the code
// generator hands out, its build and name lookup at the first bind, its
// uniforms, and the material's textures, normal maps and the light's shadow
// map on texture units; and the unbind that undoes the texture units.
#include "GLSLMaterial.h"

#include "xy/GL.h"
#include "y3d/Basics.h"
#include "y3d/Geometry.h"
#include "y3d/Object.h"
#include "y3d/Library.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/SLNormalMaps.h"
#include "y3d/Texture.h"
#include "y3d/TextureMapper.h"
#include "y3d/VertexNode.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ygl/Display.h"
#include "ygl/GLRenderer.h"
#include "ygl/GLTexture.h"
#include "ygl/GPU.h"
#include "ygl/GPUContext.h"
#include "ygl/VertexArrays.h"
#include "yrender/Renderer.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Upper limits for the lookups in _VertexResolve: mappers from the fifth on and vertex attributes
// from the 33rd on get no location.
enum { MAX_MAPPERS = 4, MAX_VERTEX_ATTRIBUTES = 32 };

void _Check(int line, const char *label)
{
  // The GL status is only queried when bit 0x8 of Y3d_Verbosity is set. Callers pass their own
  // __LINE__, so a report points at the call and not at this helper.
  if (Y3d_Verbosity & 0x8)
    XyGL_CheckStatus("_BindMaterial", Y_FILE_NAME, line, 0, 1, 0, label, nullptr);
}

// Declared separately because GCC does not accept the format attribute in this position on a
// definition. With it the compiler checks the arguments against the format string.
std::string _Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string _Format(const char *format, ...)
{
  // Names longer than 511 characters are cut off, still terminated, and the buffer is copied into
  // the returned string.
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

bool _IsClass(const YObject *o, const char *name)
{
  // The class is matched by its exact name, so a subclass with another name does not count. A null
  // object, class or name gives false, which lets callers pass missing mappers straight in.
  return o && o->Class && o->Class->Name && !strcmp(o->Class->Name, name);
}

bool _IsCubeMap(const YObject *mapper)
{
  return _IsClass(mapper, "Cube-map reflection") || _IsClass(mapper, "Cube-map refraction");
}

// What one bind works with.
struct _Bind {
  // The pointers in this struct are borrowed for the length of one GLSL_BindMaterial call; the
  // struct itself frees nothing.
  Y3dMaterial *Material;
  Y3dShader *Shader;
  Y3dShaderClass *ShaderClass;
  Y3dShaderVariant *Variant;
  Y3dShaderClassRendererBinding *Binding;
  Y3dSLTarget *Target;
  Y3dPGPURenderer *Renderer;
  Y3dScene *Scene;
  Y3dModel *Model;
  Y3dObject *Geometry;
  // Null for a point set. Mappers and MapperRefs then stay empty and TextureCount is 0, so the
  // texture lookups and texture binding drop out.
  YObject *PolyGroup;
  YObject **Mappers;              /* the vertex geometry's, in ST order */
  int64_t Mappers_Count;
  YObject **MapperRefs;           /* one per material texture */
  int64_t MapperRefs_Count;
  bool HasLight;
  bool ShadowMap;                 /* handed to the generator */
  // Textures whose names are looked up: 0 when the renderer's Tx is off or there is no poly group,
  // else the material's count, capped at Y3DVARIANT_MAX_TEXTURES.
  int64_t TextureCount;

  const char *ClassName() const
  {
    return ShaderClass && ShaderClass->Core.Name ? ShaderClass->Core.Name : "";
  }
  const char *MaterialName() const
  {
    return Material->Header.Name ? Material->Header.Name : "";
  }
  // Null past the end, because a material can have more textures than the poly group has mapper
  // references. Loops up to TextureCount rely on this.
  YObject *MapperRef(int64_t i) const { return i < MapperRefs_Count ? MapperRefs[i] : nullptr; }
};

const char *_Str(const char *s) { return s ? s : ""; }

// A vertex-stage attribute or uniform; failures reported in the long form
// with the variant's name, the short one without.
int32_t _Vertex(const _Bind &b, const std::string &name, bool attribute, bool report,
                bool shortForm = false)
{
  _Y3dGLSL_Debug(nullptr, b.Material, b.Variant, name.c_str(), "_Y3dSL_VertexProgramResolveSymbols",
                 __LINE__);
  const GLuint program = b.Variant->Program;
  const int32_t location = attribute ? glGetAttribLocation(program, name.c_str())
                                     : glGetUniformLocation(program, name.c_str());
  // GL answers -1 for a name the linked program does not use. That is normal for optional names,
  // so callers pass report as false for those.
  if (location >= 0 || !report)
    return location;
  const char *what = attribute ? "VertexAttribute" : "uniform parameter";
  if (shortForm || !b.Variant->Name)
    App_Log(2, "GLSL", "Material [%s:%s] : Unable to resolve VertexProgram %s '%s'%s",
            b.ClassName(), b.MaterialName(), what, name.c_str(), ".");
  else
    App_Log(2, "GLSL",
            "Material [%s:%s] : Unable to resolve VertexProgram %s '%s' from file '%s'%s",
            b.ClassName(), b.MaterialName(), what, name.c_str(), b.Variant->Name,
            attribute ? "" : ".");
  return location;
}

bool _IsVertexAttributeSemantic(const void *s)
{
  // The null test comes first so that a resource without a semantic cannot match a semantic global
  // that is itself null.
  return s && (s == Y3dSLSemantic_PolyGroupVertexAttribute || s == Y3dSLSemantic_VertexAttribute ||
               s == Y3dSLSemantic_VertexAttributeVS);
}

// Runs once per variant, after its program is linked, and stores the locations in the vertex
// program for later binds. With NamedAttributes, attribute names are built from the target's
// prefix: prefix "a_" and mapper 1 give "a_TextureCoords1". Without it, the tangent and generic
// attributes are looked up as members of "IN".
void _VertexResolve(const _Bind &b)
{
  Y3dVertexProgram *vp = b.Variant->VertexProgram;
  const Y3dSLTarget *t = b.Target;
  const char *ap = _Str(t->VertexAttributePrefix), *up = _Str(t->VertexUniformPrefix);
  const bool named = t->NamedAttributes;
  const auto *list = (const YResourceList *)b.Binding->RendererWords;
  // The table is allocated only if the vertex program has none yet. If malloc fails the count
  // becomes 0 and the loop below does nothing; GLSL_BindMaterial then skips the vertex uniforms
  // because the table is null.
  if (list->Resources && list->Count > 0 && !vp->UniformLocations) {
    vp->UniformLocations = (int32_t *)malloc((size_t)list->Count * sizeof(int32_t));
    vp->UniformLocations_Count = vp->UniformLocations ? list->Count : 0;
    std::fill_n(vp->UniformLocations, vp->UniformLocations_Count, -1);
  }
  for (int64_t i = 0; vp->UniformLocations && list && i < list->Count &&
                      i < vp->UniformLocations_Count;
       i++)
    vp->UniformLocations[i] = _Vertex(b, _Str(list->Resources[i].Name), false, true, true);
  // This name is fixed and takes no target prefix, unlike the matrix names further down.
  vp->EyeLocalPositionLocation = _Vertex(b, "VtU_EyeLocalPosition", false, false);
  if (named && !t->BuiltinVertex)
    vp->PositionLocation = _Vertex(b, _Format("%sLocalPosition", ap), true, true);
  if (named && !t->BuiltinNormal)
    vp->NormalLocation = _Vertex(b, _Format("%sLocalNormal", ap), true, true);
  // Colour is asked for only when the geometry, poly group or material supplies such an attribute;
  // otherwise each uncoloured mesh would log an unresolved name.
  if (!t->BuiltinColor && named &&
      Y3dShaderVariant_NumOfAttributesBySemantic(b.Geometry, b.PolyGroup, b.Material,
                                                 Y3dVtxAttribute_Color) > 0)
    vp->ColorLocation = _Vertex(b, _Format("%sColor0", ap), true, true);
  // Counts vertex attributes only, so a slot is the attribute's rank and not its resource index.
  // For resources tangent, attribute, parameter, attribute, the two attributes land in slots 0 and
  // 1 although j is 1 and 3. A slot is used up even when the lookup fails.
  int32_t k = 0;
  for (int64_t j = 0; j < b.Binding->SLResources_Count; j++) {
    const YResource &r = b.Binding->SLResources[j];
    if (r.Semantic == Y3dSLSemantic_Tangent)
      vp->TangentLocation = _Vertex(
        b, named ? _Format("%sLocalTangent", ap) : std::string("IN.Tangent"), true, true);
    else if (_IsVertexAttributeSemantic(r.Semantic) && k < MAX_VERTEX_ATTRIBUTES)
      vp->VertexAttributeLocations[k++] =
        _Vertex(b, named ? _Format("%s%s", ap, _Str(r.Name)) : _Format("IN.%s", _Str(r.Name)),
                true, true);
  }
  // The matrices looked up with report false are optional: a shader that does not use one is not
  // an error. Only the model-view-projection matrix is reported, and only for targets that have no
  // built-in one.
  vp->LocalToWorldMatrixLocation = _Vertex(b, _Format("%sLocalToWorldMatrix", up), false, false);
  vp->ModelViewMatrixLocation = _Vertex(b, _Format("%sModelViewMatrix", up), false, false);
  if (!t->BuiltinModelViewProjection)
    vp->ModelViewProjectionMatrixLocation =
      _Vertex(b, _Format("%sModelViewProjectionMatrix", up), false, true);
  vp->LocalToWorldUnitVectorMatrixLocation =
    _Vertex(b, _Format("%sLocalToWorldUnitVectorMatrix", up), false, false);
  vp->ShadowMapProjMatrixLocation =
    _Vertex(b, _Format("%sShadowMapProjMatrix0", up), false, false);
  // One flag per mapper, with a spare element so that the vector is never empty. Without a poly
  // group the flags stay 0 and no texture tangents are looked up.
  std::vector<uint8_t> tangents((size_t)b.Mappers_Count + 1, 0);
  if (b.PolyGroup && b.Mappers_Count > 0)
    _Y3dPolyGroup_GetHaveTxTgFlags(b.Model, (Y3dVertexGeometry *)b.Geometry,
                                   (Y3dPolyGroup *)b.PolyGroup, tangents.data());
  // Here i is the index in the vertex geometry's mapper list, in ST order, and not the material's
  // texture index used by the fragment lookups.
  for (int64_t i = 0; i < b.Mappers_Count && i < MAX_MAPPERS; i++) {
    const YObject *m = b.Mappers[i];
    // A planar mapper needs its matrix when coordinates are computed procedurally. There is no
    // continue here, so its texture coordinates are still looked up below.
    if (Y3dSL_ProceduralPlanar &&
        (_IsClass(m, "X-Y") || _IsClass(m, "X-Z") || _IsClass(m, "Y-Z")))
      vp->TextureMapperMatrixLocations[i] =
        _Vertex(b, _Format("TextureMapperMatrix%d", (int)i), false, true);
    // Cube-map mappers have neither texture coordinates nor texture tangents to look up.
    if (_IsCubeMap(m))
      continue;
    if (!t->BuiltinTexCoord && named)
      vp->TextureCoordsLocations[i] =
        _Vertex(b, _Format("%sTextureCoords%d", ap, (int)i), true, true);
    if (tangents[i])
      vp->TxTangentLocations[i] =
        _Vertex(b, named ? _Format("%sLocalTxTangent%d", ap, (int)i)
                         : _Format("IN.TxTangent%d", (int)i),
                true, true);
  }
  _Y3dGLSL_DebugClear();
}

// A fragment-stage uniform, reported when asked.
int32_t _Fragment(const _Bind &b, const std::string &name, bool report)
{
  _Y3dGLSL_Debug(nullptr, b.Material, b.Variant, name.c_str(), "Y3dSLM_ShaderResolveUniforms",
                 __LINE__);
  // Both stages are linked into one program, so this is the same query as for vertex uniforms;
  // only the debug label and the log text differ.
  const int32_t location = glGetUniformLocation(b.Variant->Program, name.c_str());
  if (location < 0 && report)
    App_Log(2, "GLSL",
            "Material [%s:%s] : Unable to resolve FragmentProgram uniform parameter '%s' from "
            "shader '%s'. Got %d",
            b.ClassName(), b.MaterialName(), name.c_str(), _Str(b.Variant->Name), location);
  return location;
}

// The last blender of a texture that writes the shader's "Transparent" colour.
const Y3dShaderBlenderParam *_TransparentParam(const Y3dShaderVariant *v, int64_t i)
{
  // The caller must have checked that the blender list of texture i exists. A later match
  // overwrites an earlier one, the same choice _BindTextures makes when it uploads the factor.
  const Y3dShaderBlenderParam *found = nullptr;
  for (int64_t j = 0; j < v->BlenderParamCount; j++) {
    const Y3dShaderBlenderParam &p = v->BlenderParams[i][j];
    if (p.Resource && p.Resource->Name && !strcmp(p.Resource->Name, "Transparent"))
      found = &p;
  }
  return found;
}

void _FactorLocations(const _Bind &b)
{
  // Builds a table with one row per texture and one column per blender, plus a last column for the
  // alpha factor. With 3 blenders a row has length 4: columns 0 to 2 hold the blender factors and
  // column 3 the alpha.
  Y3dShaderVariant *v = b.Variant;
  const char *F = _Str(b.Target->FragmentUniformPrefix);
  const int64_t blenders = std::max<int64_t>(v->BlenderParamCount, 0);
  // At least one element is requested, since calloc of zero bytes may return null and would look
  // like a failure.
  v->FactorLocations = (int32_t **)calloc((size_t)std::max<int64_t>(b.TextureCount, 1),
                                          sizeof(int32_t *));
  if (!v->FactorLocations)
    return;
  v->FactorLocations_Count = (int32_t)b.TextureCount;
  v->FactorLocations_Length = (int32_t)blenders + 1;
  for (int64_t i = 0; i < b.TextureCount; i++) {
    int32_t *row = (int32_t *)malloc((size_t)(blenders + 1) * sizeof(int32_t));
    // A row that cannot be allocated stays null from calloc; _BindTextures tests each row before
    // it reads it.
    if (!(v->FactorLocations[i] = row))
      continue;
    // The row is filled before the checks below, so a texture that is skipped still has valid "no
    // uniform" entries.
    std::fill_n(row, blenders + 1, -1);
    // The blender lists exist for the textures the variant was generated for.
    if (!v->BlenderParams || i >= v->TextureCount || !v->BlenderParams[i])
      continue;
    for (int64_t j = 0; j < blenders; j++) {
      // Blenders that are inactive, have a zero factor or have no resource keep -1, and
      // _BindTextures then uploads nothing for them. For texture 2 and a resource named "Diffuse"
      // the name is the prefix followed by "2Diffuse_Factor".
      const Y3dShaderBlenderParam &p = v->BlenderParams[i][j];
      if (p.Factor != 0 && p.Active && p.Resource)
        row[j] = _Fragment(b, _Format("%s%d%s_Factor", F, (int)i, _Str(p.Resource->Name)), true);
    }
    const Y3dShaderBlenderParam *alpha = _TransparentParam(v, i);
    if (alpha && alpha->Factor != 0)
      row[blenders] = _Fragment(b, _Format("%s%dAlpha_Factor", F, (int)i), true);
  }
}

void _FragmentResolve(const _Bind &b)
{
  Y3dShaderVariant *v = b.Variant;
  const char *F = _Str(b.Target->FragmentUniformPrefix);
  // The light position and direction uniforms carry the space in their name, chosen by the
  // variant's flag: "Light0WorldPosition" or "Light0LocalPosition" after the prefix.
  const char *S = (v->Flags & Y3DVARIANT_LIGHT_WORLD) ? "World" : "Local";
  v->EyeLocalPositionLocation = _Fragment(b, _Format("%sEyeLocalPosition", F), false);
  v->EyeWorldPositionLocation = _Fragment(b, _Format("%sEyeWorldPosition", F), false);
  // Only the first cube map found gets the sampling uniforms: the loop ends there, whether it is a
  // reflection or a refraction. The lookup needs a reflection with samples and a non-zero
  // intensity.
  for (int64_t i = 0; i < b.TextureCount; i++) {
    YObject *m = b.MapperRef(i);
    if (!_IsCubeMap(m))
      continue;
    const auto *cube = (const Y3dTextureMapper *)m;
    if (_IsClass(m, "Cube-map reflection") && cube->IBLSamples > 0 && cube->IBLIntensity != 0) {
      v->BRDFSamplesSqrtLocations[i] =
        _Fragment(b, _Format("%sTexture%dBRDFSamplesSqrt", F, (int)i), true);
      // An intensity of exactly 1 changes nothing, so no factor uniform is looked up for it.
      if (cube->IBLIntensity != 1)
        v->EnvLightFactorLocations[i] =
          _Fragment(b, _Format("%sTexture%dEnvLightFactor", F, (int)i), true);
    }
    break;
  }
  for (int64_t i = 0; i < b.TextureCount; i++)
    if (_IsClass(b.MapperRef(i), "Cube-map refraction"))
      v->EtaLocations[i] = _Fragment(b, _Format("%sEta%d", F, (int)i), true);
  _FactorLocations(b);
  // Each pass binds at most one light, so only entry 0 and names with "Light0" are used, whichever
  // of the scene's lights it is.
  Y3dShaderLightLocations &l = v->LightLocations[0];
  if (b.HasLight && (v->Flags & Y3DVARIANT_LIGHT_UNIFORMS)) {
    l.PositionLocation = _Fragment(b, _Format("%sLight%d%sPosition", F, 0, S), true);
    l.ColorLocation = _Fragment(b, _Format("%sLight%dColor", F, 0), true);
    if (v->Flags & Y3DVARIANT_LIGHT_FACTORS)
      l.DiffuseSpecularFactorsLocation =
        _Fragment(b, _Format("%sLight%dDiffuseSpecularFactors", F, 0), true);
    // Only light type 2 gets a direction and the spot uniforms; asking for them with other types
    // would log unresolved names.
    if (v->LightTypes[0] == 2) {
      l.DirectionLocation = _Fragment(b, _Format("%sLight%d%sDirection", F, 0, S), true);
      l.SpotExponentLocation = _Fragment(b, _Format("%sLight%dSpotExponent", F, 0), true);
      l.SpotCutoffAngleCosLocation =
        _Fragment(b, _Format("%sLight%dSpotCutoffAngleCos", F, 0), true);
      l.SpotAngleLocation = _Fragment(b, _Format("%sLight%dSpotAngle", F, 0), true);
      l.SpotPenumbraAngleLocation = _Fragment(b, _Format("%sLight%dSpotPenumbraAngle", F, 0), true);
    }
  }
  if (b.HasLight && b.ShadowMap)
    l.ShadowMapLocation = _Fragment(b, _Format("%sShadowMap%d", F, 0), true);
  if (b.Shader->SummaryFlags & Y3DSHADER_TRANSPARENT)
    v->AlphaLocation = _Fragment(b, _Format("%sAlpha", F), false);
  if (v->Flags & Y3DVARIANT_FRESNEL0)
    v->Fresnel0Location = _Fragment(b, _Format("%sFresnel0_RGB", F), false);
  // The location is stored at the resource's own index, leaving gaps for resources with a
  // semantic. The table therefore runs parallel to SLResources, unlike the packed vertex attribute
  // slots.
  for (int64_t j = 0; j < b.Binding->SLResources_Count && j < Y3DVARIANT_MAX_PARAMETERS; j++) {
    const YResource &r = b.Binding->SLResources[j];
    if (!r.Semantic)
      v->ParameterLocations[j] = _Fragment(b, _Format("%s%s", F, _Str(r.Name)), true);
  }
  for (int64_t i = 0; i < b.TextureCount; i++) {
    Y3d2DTexture *t = b.Material->Textures[i];
    // An unused texture's sampler is never set: -1, not the valid location 0.
    v->TextureLocations[i] =
      Y3dSL_IsTextureUsed && Y3dSL_IsTextureUsed(b.Material, (int32_t)i, b.MapperRef(i), v)
        ? _Fragment(b, _Format("%sTexture%lld", F, (long long)i), true)
        : -1;
    // The same test decides in _BindTextures whether a normal map takes a unit of its own; the two
    // must stay in step, or a sampler would be left without its unit.
    if (t && (t->GPUFlags & Y3DGPU_NORMALMAP_ATTACHED) && !t->ImageAsNormalMap)
      v->NormalMapLocations[i] = _Fragment(b, _Format("%sNormalMap%lld", F, (long long)i), true);
  }
  _Y3dGLSL_DebugClear();
}

GLint _Wrap(uint8_t mode) { return mode == Y3DTILING_REPEAT ? GL_REPEAT : GL_CLAMP; }

// Texture units from 0: each texture one, its normal map the next; the next free unit.
int32_t _BindTextures(const _Bind &b)
{
  Y3dShaderVariant *v = b.Variant;
  // Mapper references and textures are indexed together, so the loop stops at the shorter list,
  // and at the size limit shared by the variant's location arrays.
  const int64_t n = std::min<int64_t>({b.MapperRefs_Count, b.Material->Textures_Count,
                                       (int64_t)Y3DVARIANT_MAX_TEXTURES});
  int32_t u = 0;
  for (int64_t i = 0; i < n; i++) {
    Y3d2DTexture *t = b.Material->Textures[i];
    auto *m = (Y3dTextureMapper *)b.MapperRefs[i];
    if (!t) {
      // A missing texture still takes a unit. With A having a normal map, then an empty slot, then
      // plain B, A gets units 0 and 1, the gap 2 and B 3, and 4 is returned.
      u++;
      continue;
    }
    // The factor table keeps the blender count it was made for: walk the smaller.
    if (t->Blenders && t->Blenders_Count > 0 && v->FactorLocations &&
        i < v->FactorLocations_Count && v->FactorLocations[i]) {
      const int32_t *row = v->FactorLocations[i];
      // The last column is the alpha factor and must not be treated as a blender. With a row
      // length of 4 and a texture that now has 5 blenders, only columns 0 to 2 are uploaded by the
      // loop.
      const int64_t last = v->FactorLocations_Length - 1;
      const int64_t count = std::min<int64_t>(t->Blenders_Count, last);
      for (int64_t j = 0; j < count; j++)
        if (row[j] >= 0)
          glUniform1f(row[j], t->Blenders[j].Factor);
      // This search covers the texture's whole blender list, not just the part the table has
      // columns for, and the last match wins.
      const Y3dTextureBlender *alpha = nullptr;
      for (int64_t j = 0; j < t->Blenders_Count; j++)
        if (t->Blenders[j].Target && t->Blenders[j].Target->Name &&
            !strcmp(t->Blenders[j].Target->Name, "Transparent"))
          alpha = &t->Blenders[j];
      if (last >= 0 && row[last] >= 0 && alpha)
        glUniform1f(row[last], -alpha->Factor);
    }
    // The shader receives the reciprocal of the green refractive index, so 1.5 becomes about
    // 0.667. The test for zero prevents a division by zero.
    if (_IsClass((YObject *)m, "Cube-map refraction") && v->EtaLocations[i] >= 0 &&
        b.Shader->RefractiveIndices.G != 0)
      glUniform1f(v->EtaLocations[i], 1.0f / b.Shader->RefractiveIndices.G);
    // Binding and enabling act on the active unit, so it is selected first. An unused texture
    // binds nothing, yet its unit stays reserved.
    glActiveTexture(GL_TEXTURE0 + u);
    if (Y3dSL_IsTextureUsed && Y3dSL_IsTextureUsed(b.Material, (int32_t)i, (YObject *)m, v))
      if (YpGLTexture *image = Y3dTexture_GLSetup(t, m, b.Scene)) {
        const GLenum target = Y3dTextureMapper_GetGLTarget(m);
        glEnable(target);
        // The mask keeps the index at 0 or 1, choosing the current one of the image's two texture
        // names.
        glBindTexture(target, image->Names[image->CurrentName & 1]);
        if (v->TextureLocations[i] >= 0)
          glUniform1i(v->TextureLocations[i], u);
      }
    _Check(__LINE__, "texture");
    auto *normal = (YpGLTexture *)t->GLTexture2D;
    if ((t->GPUFlags & Y3DGPU_NORMALMAP_ATTACHED) && !t->ImageAsNormalMap) {
      glActiveTexture(GL_TEXTURE0 + u + 1);
      // Both low bits are compared: only the pattern 01 starts an update, while 11 does not. The
      // update function is a pointer that may be null.
      if ((t->NormalMapFlags & 0x3) == 0x1 && Y3dShader_GLUpdateNormalMap)
        Y3dShader_GLUpdateNormalMap(b.Scene, b.Renderer, b.Material, b.Shader, t, (YObject *)m);
      const GLenum target = Y3dTextureMapper_GetGLTarget(m);
      const GLuint name = normal ? normal->Names[normal->CurrentName & 1] : 0;
      glEnable(target);
      glBindTexture(target, name);
      if (v->NormalMapLocations[i] >= 0)
        glUniform1i(v->NormalMapLocations[i], u + 1);
      // The parameter calls below work on whatever is bound to GL_TEXTURE_2D on the active unit,
      // so the name has to be bound to that target first.
      glBindTexture(GL_TEXTURE_2D, name);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, _Wrap(m ? m->TilingS : 0));
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, _Wrap(m ? m->TilingT : 0));
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                      t->MagFilter == 1 ? GL_LINEAR : GL_NEAREST);
      if (t->UseMipmaps) {
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_LOD, 0);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, (float)t->MipMaps_Count);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      } else
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      _Check(__LINE__, "normal map");
      u += 2;
    } else
      u += 1;
  }
  return u;
}

int32_t _BindShadowMap(const _Bind &b, const Y3dPointLight *light, int32_t u)
{
  // The light's RendererData holds its shadow map. Without a light or a map nothing is bound and
  // the unit number is returned unchanged.
  const auto *map = light ? (const Y3dShadowMap *)light->RendererData : nullptr;
  if (!map)
    return u;
  const Y3dVertexProgram *vp = b.Variant->VertexProgram;
  if (vp && vp->ShadowMapProjMatrixLocation >= 0) {
    Y3dMatrix m;
    // Joins the model's global matrix with the map's projection, so the shader can go from a local
    // position to the shadow map in one step.
    Y3dMatrix_Mult4x4_3(b.Model->Node.GlobalMatrix, map->ProjectionMatrix, m);
    glUniformMatrix4fv(vp->ShadowMapProjMatrixLocation, 1, GL_FALSE, m);
  }
  // The unit is used up only when the shader has the sampler; otherwise u is returned as it came
  // and stays free.
  const int32_t location = b.Variant->LightLocations[0].ShadowMapLocation;
  if (location >= 0) {
    glActiveTexture(GL_TEXTURE0 + u);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, map->Texture);
    glUniform1i(location, u);
    u++;
  }
  return u;
}

} // namespace

Y3dShaderVariant *GLSL_BindMaterial(Y3dMaterial *material, Y3dRenderer *renderer, void *gpuContext,
                                    Y3dScene *scene, YObject *modelObject, Y3dObject *geometry,
                                    YObject *polyGroup)
{
  auto *model = (Y3dModel *)modelObject;
  auto *context = (Y3dGPUContext *)gpuContext;
  // The GPU context and the poly group may be null and are handled further down. Null is returned
  // when the material cannot be drawn this way; otherwise the caller gets the variant with its
  // program in use.
  if (!material || !material->Shader || !renderer || !model || !geometry)
    return nullptr;
  auto *gpu = (Y3dPGPURenderer *)renderer;
  _Bind b = {};
  b.Material = material;
  b.Shader = material->Shader;
  b.ShaderClass = (Y3dShaderClass *)material->Shader->Header.Class;
  b.Renderer = gpu;
  b.Scene = scene;
  b.Model = model;
  b.Geometry = geometry;
  YObjectList mappers = {};
  bool receives;
  // A poly group brings the mappers and textures; a point set without one is drawn untextured. Any
  // other geometry is refused. Both accepted branches set receives.
  if (polyGroup && _Y_IsSubClass(polyGroup->Class, &Y3dPolyGroup_class)) {
    auto *group = (Y3dPolyGroup *)polyGroup;
    Y3dPolyGroup_GetTextureMappers((Y3dVertexGeometry *)geometry, group, &mappers);
    b.PolyGroup = polyGroup;
    b.Mappers = mappers.Objects, b.Mappers_Count = mappers.Count;
    b.MapperRefs = group->TextureMapperRefs, b.MapperRefs_Count = group->TextureMapperRefs_Count;
    // Shadows need the consent of both the geometry and the group; either one can switch them off.
    receives = ((Y3dGeometry *)geometry)->ReceivesShadows && group->ReceivesShadows;
  } else if (_Y_IsSubClass(geometry->Header.Class, &Y3dPointSet_class.Core))
    receives = ((Y3dGeometry *)geometry)->ReceivesShadows;
  else
    return nullptr;
  // The mapper list is released on every path out.
  struct _Release {
    // b.Mappers points into this list, so it must live until the function returns. The destructor
    // covers the many early returns below.
    YObjectList *List;
    ~_Release() { YLst_ObjectsFree(&List->Objects, &List->Count); }
  } release{&mappers};
  Y3dShaderClassRendererBinding *binding =
    Y3dShader_ClassGetRendererBinding(b.ShaderClass, renderer->Header.Class);
  if (!binding)
    return nullptr;
  b.Binding = binding;
  b.Target = GLSL_Target();
  if (!b.Target)
    return nullptr;
  Y3dMaterial_SLUpdateNormalMaps(scene, renderer, material, mappers.Objects, mappers.Count,
                                 b.MapperRefs, b.MapperRefs_Count);
  // Lights left from the current pass on. With 3 lights and pass 2 this is 1 and the light is
  // PointLights[2]; with no lights it is 0 and the material is bound without one.
  const int64_t available = renderer->PointLights_Count - gpu->LightPassIndex;
  Y3dPointLight *light =
    available > 0 && renderer->PointLights ? &renderer->PointLights[gpu->LightPassIndex] : nullptr;
  b.HasLight = light != nullptr;
  float eyeWorld[3] = {};
  // Elements 12 to 14 of a matrix are its translation, here the camera's position. Without a
  // camera model the eye stays at the origin.
  if (renderer->CameraModel)
    memcpy(eyeWorld, renderer->CameraModel->Node.GlobalMatrix + 12, sizeof eyeWorld);
  Y3dMatrix invLocalToWorld, invUnitVector;
  // The inverse takes the eye from world space into the model's local space, which the
  // EyeLocalPosition uniforms need. Both inverses are also handed to the uniform setup of each
  // stage.
  Y3dMatrix_Invert3x4(model->Node.GlobalMatrix, invLocalToWorld);
  Y3dMatrix_Invert3x3(model->Node.NormalMatrix, invUnitVector);
  float eyeLocal[3];
  _Y3dGLSL_Transform(invLocalToWorld, eyeWorld, true, eyeLocal);
  b.TextureCount = renderer->Tx && b.PolyGroup
                     ? std::min<int64_t>(material->Textures_Count, Y3DVARIANT_MAX_TEXTURES)
                     : 0;
  _Y3dGLSL_TextureTargetsOff();
  glDisable(GL_LIGHTING);
  glDepthFunc(GL_LEQUAL);
  if (b.ShaderClass->Update)
    b.ShaderClass->Update(material, b.Shader, renderer, model, geometry, polyGroup, 0xA0);
  binding->TermFlags |= Y3DBINDING_BIT12;
  // The generator is a function pointer supplied by the SL plugin and is null until that is
  // loaded.
  if (!Y3dShader_GenerateCode) {
    App_Log(1, "_BindMaterial",
            "Unable to generate shader code. Make sure the SL plugin is loaded.");
    return nullptr;
  }
  // A shadow map is used only if the renderer has shadows on, the surface receives them and the
  // light's ShadowBrightness is below 1. The last test is the one _DrawPass applies before it
  // updates a map.
  b.ShadowMap = light && renderer->Shadows && receives && light->ShadowBrightness < 1.0f;
  void *pair[2] = {b.ShadowMap ? light->RendererData : nullptr, light};
  _Y3dGLSL_Debug(nullptr, material, nullptr, nullptr, "_BindMaterial", __LINE__);
  // The variant handed out may be new or already built; its State tells which. The LightPassIndex
  // comparison passes 1 in the first light pass and 0 in the later ones.
  Y3dShaderVariant *v =
    Y3dShader_GenerateCode(modelObject, geometry, polyGroup, renderer, binding,
                           (uint16_t)(gpu->LightPassIndex == 0), light, light ? 1 : 0, pair, 0,
                           0, 1);
  _Y3dGLSL_DebugClear();
  if (!v)
    return nullptr;
  b.Variant = v;
  // Reset before the early returns, so a bind that stops before the textures reports no units in
  // use.
  v->TextureUnitsUsed = 0;
  // Building and name lookup happen only at the first bind. READY is set after both lookups, so
  // later binds go straight to the uniforms with complete location tables.
  if (v->State == Y3DVARIANT_GENERATED) {
    _Y3dGLSL_Debug(nullptr, material, v, nullptr, "_BindMaterial", __LINE__);
    const bool built =
      _Y3dGLSL_VariantBuild(material, v, ((YClass *)renderer->Header.Class)->Name);
    _Y3dGLSL_DebugClear();
    if (!built)
      return nullptr;
    _VertexResolve(b);
    _FragmentResolve(b);
    v->State = Y3DVARIANT_READY;
  }
  if (v->State != Y3DVARIANT_READY)
    return nullptr;
  // The context remembers the program as the variant's Program field.
  static_assert(sizeof(Y3dGLSLProgram) == sizeof v->Program);
  // The program must be in use before any uniform is set, because glUniform calls act on the
  // current program. The context keeps a pointer into the variant, so the variant has to stay
  // alive until it is unbound.
  if (context)
    Y3dGL_ContextBindShader(context, (Y3dGLSLProgram *)&v->Program);
  else
    glUseProgram(v->Program);
  // With program 0 in use every glUniform call would raise a GL error, so the uniforms are
  // skipped.
  if (!v->Program)
    return v;
  Y3dVertexProgram *vp = v->VertexProgram;
  if (vp && vp->EyeLocalPositionLocation >= 0)
    glUniform3f(vp->EyeLocalPositionLocation, eyeLocal[0], eyeLocal[1], eyeLocal[2]);
  Y3dPointLight *lights[1] = {light};
  // Each pass gets a share of the ambient light through AmbientPassScale: with 4 lights it is 0.25
  // per pass, which adds up to the full amount once the passes are summed.
  if (vp && vp->UniformLocations)
    Y3dSL_ShaderSetUniforms(lights, light ? 1 : 0, gpu, material, v, binding, eyeLocal[0],
                            eyeLocal[1], eyeLocal[2], gpu->AmbientPassScale,
                            Y3dShaderStageVERTEX, vp->UniformLocations, invLocalToWorld,
                            invUnitVector, eyeWorld);
  if (v->GeometryProgram)
    printf("_BindMaterial: geometry programs are not supported\n");
  if (!v->FragmentProgram)
    return v;
  // The fragment stage gets the same values as the vertex stage, but through ParameterLocations,
  // which _FragmentResolve filled by resource index.
  Y3dSL_ShaderSetUniforms(lights, light ? 1 : 0, gpu, material, v, binding, eyeLocal[0],
                          eyeLocal[1], eyeLocal[2], gpu->AmbientPassScale,
                          Y3dShaderStageFRAGMENT, v->ParameterLocations, invLocalToWorld,
                          invUnitVector, eyeWorld);
  int32_t u = 0;
  // Without textures or mappers u stays 0 and the shadow map takes the first unit.
  if (material->Textures_Count > 0 && mappers.Count > 0 && renderer->Tx && b.PolyGroup)
    u = _BindTextures(b);
  // The shadow map follows the last texture. A texture with a normal map and a plain one use units
  // 0 to 2, the shadow map gets unit 3, and TextureUnitsUsed becomes 4.
  v->TextureUnitsUsed = _BindShadowMap(b, light, u);
  // Later code that binds a texture without choosing a unit expects unit 0 to be active.
  glActiveTexture(GL_TEXTURE0);
  _Check(__LINE__, "bound");
  return v;
}

void GLSL_UnbindMaterial(Y3dMaterial *, Y3dShaderVariant *, Y3dRenderer *, void *gpuContext)
{
  auto *context = (Y3dGPUContext *)gpuContext;
  // Every unit's texture targets off; unit 0 stays active.
  YpGL_TexturesDisableAll();
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_BLEND);
  // Mirrors the bind: a context is told that no shader is bound, which also drops its pointer into
  // the variant; without one the program is cleared in GL directly.
  if (context)
    Y3dGL_ContextBindShader(context, nullptr);
  else
    glUseProgram(0);
}
