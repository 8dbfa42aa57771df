/*
 * Acts as the shader generator for the tests: once installed in the host's two hooks, it answers
 * requests with variants holding small GLSL 1.20 programs. Generate first searches the binding's
 * own list by name and builds a variant only on a miss, with a fragment text composed from the
 * current setup unless the setup brings its own. The setup and two counters are shared by the
 * whole file. Each new setup raises the generation number in the names, so variants from an
 * earlier setup are no longer matched. Install must come before the first request, and Uninstall
 * empties the hooks again.
 */
#include "pluginhost/GLSLTestGenerator.h"

#include "y3d/SLNormalMaps.h"
#include "ycore/List.h"
#include "yrender/Renderer.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

namespace glsltest {

namespace {

// The setup is copied, but pointers in it such as BlenderTarget still refer to the caller's data,
// which must live as long as variants are made and used.
VariantSetup Setup;
int64_t Generation = 0, Made = 0;

// This is laid over the memory at a binding's RendererSpace, so the order and size of its fields
// must match what is kept there.
struct VariantList {
  Y3dShaderVariant **Variants;
  int64_t Count;
  int64_t CountAllocated;
};

// The class is recognised by the address of its resource table; a table other than the three
// built-in ones gives "Shader".
const char *ClassName(const Y3dShaderClassRendererBinding *binding)
{
  if (binding->SLResources == Y3dSL_ConstantResources)
    return "Constant";
  if (binding->SLResources == Y3dSL_LambertResources)
    return "Lambert";
  return binding->SLResources == Y3dSL_PhongResources ? "Phong" : "Shader";
}

// The fragment program of a configuration: every parameter without a
// semantic, the light, the textures with a normal map on the first and a
// blender factor, and the shadow map, each used so that GL keeps it.
std::string Fragment(const Y3dShaderClassRendererBinding *binding, bool light, bool shadow)
{
  // The light flag picks the uniform names: with it set the position is FgU_Light0WorldPosition,
  // otherwise FgU_Light0LocalPosition.
  const char *space = (Setup.Flags & Y3DVARIANT_LIGHT_WORLD) ? "World" : "Local";
  std::string decl = "#version 120\nvarying vec3 VF_Position;\nvarying vec3 VF_Normal;\n";
  // Inputs that should not show in the colour are summed into keep, which is used only by the
  // discard test at the end.
  std::string body = "  vec3 c = vec3(0.0);\n  float keep = 0.0;\n";
  for (int64_t j = 0; j < binding->SLResources_Count; j++) {
    const YResource &r = binding->SLResources[j];
    if (r.Semantic)
      continue;
    const bool color = (r.Type & YRESTYPE_BASE_MASK) == YRESTYPE_COLOR;
    decl += std::string("uniform ") + (color ? "vec3" : "float") + " FgU_" + r.Name + ";\n";
    body += color ? std::string("  c += FgU_") + r.Name + ";\n"
                  : std::string("  keep += FgU_") + r.Name + ";\n";
  }
  if (light) {
    decl += std::string("uniform vec3 FgU_Light0") + space + "Position;\n" +
            "uniform vec4 FgU_Light0Color;\nuniform vec2 FgU_Light0DiffuseSpecularFactors;\n";
    body += std::string("  vec3 l = normalize(FgU_Light0") + space + "Position - VF_Position);\n" +
            "  c += FgU_Light0Color.rgb * FgU_Light0DiffuseSpecularFactors.x *\n"
            "       max(dot(normalize(VF_Normal), l), 0.0);\n";
    if (Setup.LightType == 2) {
      decl += std::string("uniform vec3 FgU_Light0") + space + "Direction;\n" +
              "uniform float FgU_Light0SpotExponent;\nuniform float FgU_Light0SpotCutoffAngleCos;\n"
              "uniform float FgU_Light0SpotAngle;\nuniform float FgU_Light0SpotPenumbraAngle;\n";
      body += std::string("  keep += FgU_Light0") + space + "Direction.x" +
              " + FgU_Light0SpotExponent + FgU_Light0SpotCutoffAngleCos + FgU_Light0SpotAngle +"
              " FgU_Light0SpotPenumbraAngle;\n";
    }
  }
  // The textures multiply the colour gathered so far, so they come after the parameters and the
  // light.
  for (int32_t i = 0; i < Setup.TextureCount; i++) {
    const std::string n = std::to_string(i);
    decl += "uniform sampler2D FgU_Texture" + n + ";\n";
    body += "  c *= texture2D(FgU_Texture" + n + ", gl_TexCoord[0].st).rgb;\n";
    if (i == 0) {
      decl += "uniform sampler2D FgU_NormalMap0;\n";
      body += "  keep += texture2D(FgU_NormalMap0, gl_TexCoord[0].st).r;\n";
    }
    if (Setup.BlenderParamCount > 0 && Setup.BlenderTarget) {
      // Texture 1 with a target named Color gives FgU_1Color_Factor.
      const std::string factor = "FgU_" + n + Setup.BlenderTarget->Name + "_Factor";
      decl += "uniform float " + factor + ";\n";
      body += "  keep += " + factor + ";\n";
    }
  }
  if (shadow) {
    decl += "uniform sampler2D FgU_ShadowMap0;\n";
    body += "  keep += texture2D(FgU_ShadowMap0, gl_TexCoord[0].st).r;\n";
  }
  // The threshold is far below ordinary sums, but the compiler cannot know that, so the uniforms
  // in keep stay active and have a location.
  return decl + "void main()\n{\n" + body +
         "  if (keep < -1.0e30)\n    discard;\n  gl_FragColor = vec4(c, 1.0);\n}\n";
}

// The strings are duplicated and the structs zeroed on the heap, so the variant owns its names and
// sources.
Y3dShaderVariant *NewVariant(Y3dShaderClassRendererBinding *binding, const std::string &name,
                             bool light, bool shadow)
{
  auto *cls = (Y3dRendererClass *)binding->RendererClass;
  auto *target = cls ? (Y3dSLTarget *)cls->ClassData : nullptr;
  auto *v = (Y3dShaderVariant *)calloc(1, sizeof(Y3dShaderVariant));
  auto *vp = (Y3dVertexProgram *)calloc(1, sizeof(Y3dVertexProgram));
  auto *fp = (Y3dProgramStage *)calloc(1, sizeof(Y3dProgramStage));
  v->Name = strdup(name.c_str());
  v->State = Y3DVARIANT_GENERATED;
  v->Flags = Setup.Flags;
  v->LightTypes[0] = Setup.LightType;
  v->TextureCount = Setup.TextureCount;
  v->BlenderParamCount = Setup.BlenderParamCount;
  if (v->TextureCount > 0) {
    v->BlenderParams = (Y3dShaderBlenderParam **)calloc((size_t)v->TextureCount,
                                                         sizeof(Y3dShaderBlenderParam *));
    for (int32_t i = 0; i < v->TextureCount; i++) {
      // Each texture gets a row of at least one entry: two textures without blender parameters
      // still get two zeroed rows.
      v->BlenderParams[i] = (Y3dShaderBlenderParam *)calloc(
        (size_t)std::max<int64_t>(v->BlenderParamCount, 1), sizeof(Y3dShaderBlenderParam));
      if (v->BlenderParamCount > 0)
        v->BlenderParams[i][0] = {(YResource *)Setup.BlenderTarget, Setup.BlenderFactor, 1};
    }
  }
  vp->Source = strdup(Setup.Texts.Vertex ? Setup.Texts.Vertex : LambertVertex);
  fp->Source = strdup(Setup.Texts.Fragment ? Setup.Texts.Fragment
                                           : Fragment(binding, light, shadow).c_str());
  v->VertexProgram = vp;
  v->FragmentProgram = fp;
  // The target's callbacks run last, when names, texts and both programs are in place. A binding
  // without a renderer class or target simply skips them.
  if (target && target->ShaderVariantInit)
    target->ShaderVariantInit(v);
  if (target && target->VertexProgramInit)
    target->VertexProgramInit(vp);
  Made++;
  return v;
}

Y3dShaderVariant *Generate(YObject *, Y3dObject *, YObject *, void *,
                           Y3dShaderClassRendererBinding *binding, uint16_t, void *light,
                           int32_t numOfLights, void *shadowMapLight, int32_t, int32_t, int32_t)
{
  if (!binding)
    return nullptr;
  // The first pointer behind shadowMapLight decides: if it is null, the program is built without a
  // shadow map.
  const bool shadow = shadowMapLight && ((void **)shadowMapLight)[0];
  // Lambert in generation 3 with one light and a shadow map is named Lambert_3_1s.
  const std::string name = std::string(ClassName(binding)) + "_" + std::to_string(Generation) +
                           "_" + std::to_string(numOfLights) + (shadow ? "s" : "");
  auto *list = (VariantList *)binding->RendererSpace;
  for (int64_t i = 0; i < list->Count; i++)
    if (list->Variants[i] && list->Variants[i]->Name && name == list->Variants[i]->Name)
      return list->Variants[i];
  Y3dShaderVariant *v = NewVariant(binding, name, light && numOfLights > 0, shadow);
  YLst_PointerAdd((void ***)&list->Variants, &list->Count, v);
  // The add call receives only the array and its count, so the allocated count is brought into
  // line here.
  list->CountAllocated = list->Count;
  return v;
}

uint8_t IsTextureUsed(Y3dMaterial *, int32_t index, YObject *, Y3dShaderVariant *variant)
{
  return Setup.TextureUsed && variant && index < variant->TextureCount;
}

} // namespace

// This is the default for all shader classes, not just Lambert. Its last test keeps the eye
// position uniform active in the same way as keep does in the fragment program.
const char *const LambertVertex = R"(#version 120
uniform vec3 VtU_EyeLocalPosition;
varying vec3 VF_Position;
varying vec3 VF_Normal;
void main()
{
  VF_Position = gl_Vertex.xyz;
  VF_Normal = gl_Normal;
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
  if (VtU_EyeLocalPosition.x < -1.0e30)
    gl_Position = vec4(VtU_EyeLocalPosition, 1.0);
}
)";

// Changes the setup between draws without touching the hooks or the count of variants made.
void SetSetup(const VariantSetup &setup)
{
  Setup = setup;
  Generation++;
}

void Install(const VariantSetup &setup)
{
  SetSetup(setup);
  // Only this count starts again; the generation number keeps rising, so names never repeat across
  // installs.
  Made = 0;
  Y3dShader_GenerateCode = Generate;
  Y3dSL_IsTextureUsed = IsTextureUsed;
}

void Uninstall()
{
  Y3dShader_GenerateCode = nullptr;
  Y3dSL_IsTextureUsed = nullptr;
}

// Requests answered from a binding's list are not counted, so an unchanged number shows that a
// variant was reused.
int64_t VariantsMade() { return Made; }

} // namespace glsltest
