// The shading-language cores of the built-in classes, which the GPU renderer
// binds as their implementation, with the parameters they take.
#include "y3d/Shader.h"
#include "y3d/SLNormalMaps.h"

#include <stddef.h>

#include <iterator>

// The two light functions have empty bodies, so color stays as Base left it however many lights
// are run through them. Everything between the raw-string delimiters is shader source, so a note
// added inside the literal becomes part of the shader text.
const char Material_Constant_core_sl[] = R"(
void Base(vec3 diffuse, vec3 emission, inout vec3 color)
{
  color += diffuse + emission;
}

void Illuminate(vec3 diffuse, vec3 emission, inout vec3 color)
{
}

void IlluminateWithShadow(vec4 shadow, vec3 diffuse, vec3 emission, inout vec3 color)
{
}
)";

// The normal is used as passed, so it must have unit length for the dot product to be a cosine.
// Each function adds ambient and emission itself, so every further call on the same color adds
// them again. In the shadowed form lightColor.a lifts the shadow term: shadow.r 0.25 with alpha
// 0.5 gives lit 0.75, and alpha 1 cancels the shadow. With a cosine of 0.5, diffuse 0.8 and a
// white light, that lit value turns 0.4 into 0.3.
const char Material_Lambert_core_sl[] = R"(
void Base(vec3 position, vec3 normal, vec3 ambient, vec3 diffuse, vec3 emission, inout vec3 color)
{
  color += ambient + emission;
}

void Illuminate(vec3 lightPosition, vec4 lightColor, vec3 position, vec3 normal, vec3 ambient,
                vec3 diffuse, vec3 emission, inout vec3 color)
{
  vec3 L = normalize(lightPosition - position);
  color += ambient + emission + clamp(dot(normal, L), 0.0, 1.0) * diffuse * lightColor.rgb;
}

void IlluminateWithShadow(vec4 shadow, vec3 lightPosition, vec4 lightColor, vec3 position,
                          vec3 normal, vec3 ambient, vec3 diffuse, vec3 emission, inout vec3 color)
{
  vec3 L = normalize(lightPosition - position);
  float lit = min(shadow.r + lightColor.a, 1.0);
  color += ambient + emission + clamp(dot(normal, L), 0.0, 1.0) * diffuse * lightColor.rgb * lit;
}
)";

const char Material_Phong_core_sl[] = R"(
void Base(vec3 position, vec3 normal, vec3 pointToEye, vec3 ambient, vec3 diffuse, vec3 specular,
          vec3 emission, float shininess, inout vec3 color)
{
  color += ambient + emission;
}

void Illuminate(vec3 lightPosition, vec4 lightColor, vec2 factors, vec3 position, vec3 normal,
                vec3 pointToEye, vec3 ambient, vec3 diffuse, vec3 specular, vec3 emission,
                float shininess, inout vec3 color)
{
  vec3 L = normalize(lightPosition - position);
  vec3 H = normalize(L + pointToEye);
  float d = max(dot(normal, L), 0.0);
  float s = d > 0.0 ? pow(max(dot(normal, H), 0.0), shininess) * d : 0.0;
  color += ambient + emission + (d * factors.r * diffuse + s * factors.g * specular) * lightColor.rgb;
}

void IlluminateWithShadow(vec4 shadow, vec3 lightPosition, vec4 lightColor, vec2 factors,
                          vec3 position, vec3 normal, vec3 pointToEye, vec3 ambient, vec3 diffuse,
                          vec3 specular, vec3 emission, float shininess, inout vec3 color)
{
  vec3 L = normalize(lightPosition - position);
  vec3 H = normalize(L + pointToEye);
  float nl = dot(normal, L);
  float d = max(nl, 0.0);
  float s = nl > 0.0 ? pow(max(dot(normal, H), 0.0), shininess) * d : 0.0;
  float lit = min(shadow.r + lightColor.a, 1.0);
  color += ambient + emission +
           (d * factors.r * lit * diffuse + s * factors.g * shadow.r * specular) * lightColor.rgb;
}
)";

// The resource tables below store pointers to these arrays rather than copies of the text, so the
// arrays have to live as long as the tables do.
const char Y3dSLSemantic_Position[] = "Y3dShaderSemantic::Position";
const char Y3dSLSemantic_Normal[] = "Y3dShaderSemantic::Normal";
const char Y3dSLSemantic_PointToEye[] = "Y3dShaderSemantic::PointToEye";
const char Y3dSLSemantic_LightColor[] = "Y3dShaderSemantic::LightColor";
const char Y3dSLSemantic_LightDiffuseSpecularFactors[] =
    "Y3dShaderSemantic::LightDiffuseSpecularFactors";
const char Y3dSLSemantic_Tangent[] = "Y3dShaderSemantic::Tangent";
const char Y3dSLSemantic_VertexAttribute[] = "Y3dShaderSemantic::VertexAttribute";
const char Y3dSLSemantic_VertexAttributeVS[] = "Y3dShaderSemantic::VertexAttributeVS";
const char Y3dSLSemantic_PolyGroupVertexAttribute[] =
    "Y3dShaderSemantic::PolyGroupVertexAttribute";

// The hooks of a shading-language plug-in; nothing here fills them.
Y3dShaderVariant *(*Y3dShader_GenerateCode)(YObject *, Y3dObject *, YObject *, void *,
                                            Y3dShaderClassRendererBinding *, uint16_t, void *,
                                            int32_t, void *, int32_t, int32_t,
                                            int32_t) = nullptr;
// Like the other hooks here it starts out null, so a caller has to test it before calling through
// it.
uint8_t (*Y3dSL_IsTextureUsed)(Y3dMaterial *, int32_t, YObject *, Y3dShaderVariant *) = nullptr;
int32_t (*Y3dShader_GLUpdateNormalMap)(void *, void *, Y3dMaterial *, Y3dShader *,
                                       Y3d2DTexture *, YObject *) = nullptr;
void (*Y3dSL_ShaderCheckNeededTerms)(void) = nullptr;
uint8_t Y3dSL_ProceduralPlanar = 0;
Y3dSLDebugRecord Y3dSL_DebugRec = {};

namespace {

// A parameter at its field of the shader instance.
#define _AT(name, type, record, field)                                                            \
  {name, YRESTYPE_##type, (int64_t)offsetof(record, field), 0, 0, 0, 0, nullptr, nullptr}
// An input the renderer supplies itself: it carries its semantic, by which
// the renderer recognises it.
#define _SEMANTIC(name, type, semantic)                                                           \
  {name, YRESTYPE_##type, 0, 0, 0, 0, 0, semantic, nullptr}

} // namespace

// The Diffuse offset is measured in Y3dUnlitShader but the Emission offset in its base record
// Y3dShader. Both are applied to the same instance, which holds only while the base record sits at
// the very start of the derived one.
YResource Y3dSL_ConstantResources[] = {_AT("Diffuse", COLOR, Y3dUnlitShader, Diffuse),
                                       _AT("Emission", COLOR, Y3dShader, Emission)};
// Computed from the array itself, here 2, so adding or removing an entry keeps the count right
// without a second edit.
int64_t Y3dSL_ConstantResources_Count = std::size(Y3dSL_ConstantResources);

// In the semantic entries the offset 0 does not mean the first field of the shader; the non-null
// semantic is what sets them apart from the field entries. The core's lightPosition and shadow
// arguments have no entry in this table.
YResource Y3dSL_LambertResources[] = {
  _SEMANTIC("Y3dShaderSemantic::Position", FLOAT32_3, Y3dSLSemantic_Position),
  _SEMANTIC("Y3dShaderSemantic::Normal", FLOAT32_3, Y3dSLSemantic_Normal),
  _SEMANTIC("Y3dShaderSemantic::LightColor", FLOAT32_4, Y3dSLSemantic_LightColor),
  _AT("Ambient", COLOR, Y3dLambertShader, Ambient),
  _AT("Diffuse", COLOR, Y3dLambertShader, Diffuse),
  _AT("Emission", COLOR, Y3dShader, Emission)};
int64_t Y3dSL_LambertResources_Count = std::size(Y3dSL_LambertResources);

// Ambient, Diffuse, Specular and Shininess are read at offsets in Y3dPhongShader, while Emission
// again comes from the base record. Moving a field needs only a rebuild, since offsetof follows
// the layout, but changing a field's type also means changing the type given here.
YResource Y3dSL_PhongResources[] = {
  _SEMANTIC("Y3dShaderSemantic::Position", FLOAT32_3, Y3dSLSemantic_Position),
  _SEMANTIC("Y3dShaderSemantic::Normal", FLOAT32_3, Y3dSLSemantic_Normal),
  _SEMANTIC("Y3dShaderSemantic::PointToEye", FLOAT32_3, Y3dSLSemantic_PointToEye),
  _SEMANTIC("Y3dShaderSemantic::LightColor", FLOAT32_4, Y3dSLSemantic_LightColor),
  _SEMANTIC("Y3dShaderSemantic::LightAmbientDiffuseFactors", FLOAT32_2,
            Y3dSLSemantic_LightDiffuseSpecularFactors),
  _AT("Ambient", COLOR, Y3dPhongShader, Ambient),
  _AT("Diffuse", COLOR, Y3dPhongShader, Diffuse),
  _AT("Specular", COLOR, Y3dPhongShader, Specular),
  _AT("Emission", COLOR, Y3dShader, Emission),
  _AT("Shininess", FLOAT32, Y3dPhongShader, Shininess)};
int64_t Y3dSL_PhongResources_Count = std::size(Y3dSL_PhongResources);
