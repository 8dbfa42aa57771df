// Shader variants of the GLSL renderer: location defaults, the release of
// program stages shared between variants, the release of a shader class's
// variants, and building a variant's program (compile, dump, link).
#include "GLSLMaterial.h"

#include "y3d/Basics.h"
#include "ycore/Log.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <iterator>

// Prepares, builds and releases the program records that shader variants draw with. The init
// functions set locations to -1, and the build compiles the stages that have no shader object yet,
// links them and stores the GL program in the variant. A stage can belong to several variants, so
// it carries a reference count, and its shader object stays in the stage for the next variant to
// link. The release of a shader class walks the variant list kept inside the binding's
// RendererSpace, deletes each program and drops one reference on each stage. Building and
// releasing call GL directly, so both need a current context.
Y3dGLSLVariantList *_Y3dGLSL_BindingVariants(Y3dShaderClassRendererBinding *binding)
{
  static_assert(sizeof(Y3dGLSLVariantList) <= sizeof binding->RendererSpace);
  return (Y3dGLSLVariantList *)binding->RendererSpace;
}

const uint32_t GLSL_ShaderVariantSize = sizeof(Y3dShaderVariant);
const uint32_t GLSL_VertexProgramSize = sizeof(Y3dVertexProgram);

// A null step keeps the step recorded before, so a caller can move the record to another material
// or symbol while the step that led there stays readable.
void _Y3dGLSL_Debug(const char *step, Y3dMaterial *material, Y3dShaderVariant *variant,
                    const char *symbol, const char *function, int32_t line)
{
  Y3dSLDebugRecord &d = Y3dSL_DebugRec;
  if (step)
    d.Step = step;
  d.Material = material;
  d.Shader = material ? material->Shader : nullptr;
  d.Variant = variant;
  d.Symbol = symbol;
  d.SourceFile = Y_FILE_NAME;
  d.Function = function;
  d.Line = line;
}

void _Y3dGLSL_DebugClear(void) { Y3dSL_DebugRec = {}; }

void GLSL_ShaderVariantInit(void *record)
{
  auto *variant = (Y3dShaderVariant *)record;
  if (!variant)
    return;
  // Locations start at -1 because 0 is a valid uniform location. GL ignores an upload to -1, and
  // the drawing code tests for it, so a zeroed record would write to whatever uniform sits at 0.
  variant->UnitVectorMatrixLocation = variant->EyeLocalPositionLocation = -1;
  variant->EyeWorldPositionLocation = variant->AlphaLocation = variant->Fresnel0Location = -1;
  // Each light's struct is filled as a plain run of int32_t from PositionLocation on; one of 20
  // bytes would take five values. PositionLocation must therefore stay the first member, and every
  // member must stay an int32_t.
  for (Y3dShaderLightLocations &l : variant->LightLocations)
    std::fill_n(&l.PositionLocation, sizeof l / sizeof(int32_t), -1);
  for (int32_t *a : {variant->TextureLocations, variant->BRDFSamplesSqrtLocations,
                     variant->EnvLightFactorLocations, variant->EtaLocations,
                     variant->NormalMapLocations})
    std::fill_n(a, Y3DVARIANT_MAX_TEXTURES, -1);
  std::fill(std::begin(variant->ParameterLocations), std::end(variant->ParameterLocations), -1);
}

int32_t GLSL_VertexProgramInit(void *record)
{
  auto *program = (Y3dVertexProgram *)record;
  if (!program)
    return 0;
  // The locations run from EyeLocalPositionLocation to ShadowMapProjMatrixLocation.
  int32_t *first = &program->EyeLocalPositionLocation;
  // The fill runs through neighbouring members as if they were one array, the + 1 taking in the
  // last one. A member of another type placed between the two ends would be overwritten with -1.
  std::fill(first, &program->ShadowMapProjMatrixLocation + 1, -1);
  if (program->UniformLocations)
    std::fill_n(program->UniformLocations, program->UniformLocations_Count, -1);
  return 0;
}

namespace {

// Whether a release frees the stage: a count above 1 is decremented and keeps it.
bool _Released(int32_t *refCount)
{
  // The count is never taken below 1. With three users it goes 3, 2, 1 while the first two
  // releases answer false, and the third finds 1 and answers true, so the caller frees.
  if (*refCount > 1) {
    (*refCount)--;
    return false;
  }
  return true;
}

void _StageContentsFree(char *source, uint8_t notOwned, uint32_t shader)
{
  // GL only marks a shader for deletion while it is attached to a program, so a program already
  // linked from it keeps working.
  if (shader)
    glDeleteShader(shader);
  if (!notOwned)
    free(source);
}

} // namespace

// Frees the record itself as well as its contents once the last reference goes, so the record must
// come from malloc and the caller must drop its pointer whatever the count was.
void GLSL_VertexProgramFree(void *record)
{
  auto *program = (Y3dVertexProgram *)record;
  if (!program || !_Released(&program->RefCount))
    return;
  _StageContentsFree(program->Source, program->SourceNotOwned, program->Shader);
  if (!program->UniformLocationsNotOwned)
    free(program->UniformLocations);
  free(program);
}

void _Y3dGLSL_ProgramStageRelease(Y3dProgramStage *stage)
{
  if (!stage || !_Released(&stage->RefCount))
    return;
  _StageContentsFree(stage->Source, stage->SourceNotOwned, stage->Shader);
  free(stage);
}

void GLSL_ShaderClassFree(Y3dShaderClass *, Y3dShaderClassRendererBinding *binding)
{
  if (!binding)
    return;
  Y3dGLSLVariantList *list = _Y3dGLSL_BindingVariants(binding);
  // A list already released has a null array and zero counts, so a second call ends here.
  if (!list->Variants)
    return;
  const Y3dSLTarget *target = GLSL_Target();
  for (int64_t i = 0; i < list->Count; i++) {
    Y3dShaderVariant *v = list->Variants[i];
    if (!v)
      continue;
    if (v->Program)
      glDeleteProgram(v->Program);
    // The handles and pointers are cleared as their objects go, so that Y3dShaderVariant_CoreFree
    // at the end of the loop gets a record that no longer refers to them.
    v->Program = 0;
    _Y3dGLSL_ProgramStageRelease(v->GeometryProgram);
    _Y3dGLSL_ProgramStageRelease(v->FragmentProgram);
    v->GeometryProgram = v->FragmentProgram = nullptr;
    if (v->FactorLocations) {
      // FactorLocations is an array of separately allocated arrays, so the inner ones must go
      // before the outer one.
      for (int32_t t = 0; t < v->FactorLocations_Count; t++)
        free(v->FactorLocations[t]);
      free(v->FactorLocations);
      v->FactorLocations = nullptr;
    }
    if (v->VertexProgram) {
      // A target that brings its own release function for vertex programs takes precedence; the
      // plain one serves the others.
      if (target && target->VertexProgramFree)
        target->VertexProgramFree(v->VertexProgram);
      else
        GLSL_VertexProgramFree(v->VertexProgram);
    }
    v->VertexProgram = nullptr;
    Y3dShaderVariant_CoreFree(v);
  }
  free(list->Variants);
  list->Variants = nullptr;
  list->Count = list->CountAllocated = 0;
}

namespace {

const char *_Name(const Y3dMaterial *material)
{
  return material && material->Header.Name ? material->Header.Name : "";
}

// The source with line numbers, in yellow.
void _PrintNumbered(const char *source)
{
  if (!source)
    return;
  // The codes are written without their end: the buffers start zeroed.
  char yellow[16] = {}, normal[16] = {};
  YStr_GetYellowCode(yellow);
  YStr_GetNormalColorCode(normal);
  int line = 1;
  const char *start = source;
  for (;;) {
    const char *end = strchr(start, '\n');
    const int length = end ? (int)(end - start) : (int)strlen(start);
    printf("%s%4d: %.*s%s\n", yellow, line++, length, start, normal);
    if (!end)
      break;
    start = end + 1;
  }
}

} // namespace

bool _Y3dGLSL_VariantBuild(Y3dMaterial *material, Y3dShaderVariant *variant,
                           const char *component)
{
  // Returns true only after a successful link has set Program. Compile and link errors are also
  // noted in State, while a missing stage or a GL object that could not be created gives false and
  // leaves State alone.
  Y3dVertexProgram *vp = variant ? variant->VertexProgram : nullptr;
  if (!vp)
    return false;
  const char *name = _Name(material);
  bool vertexCreateFailed = false;
  // A vertex program shared with a variant built earlier already has its shader object and is not
  // compiled again.
  if (!vp->Shader) {
    _Y3dGLSL_Debug("Compiling vertex-program", material, variant, nullptr, "_BindMaterial",
                   __LINE__);
    const GLuint s = glCreateShader(GL_VERTEX_SHADER);
    if (!s) {
      App_Log(2, component, "Unable to compile vertex program for '%s'",
              variant->Name ? variant->Name : "");
      vertexCreateFailed = true;
    } else {
      const char *source = vp->Source ? vp->Source : "";
      glShaderSource(s, 1, &source, nullptr);
      glCompileShader(s);
      GLint ok = 0;
      glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
      if (!ok) {
        GLSL_GetShaderLog(s, "Vtx", name);
        _PrintNumbered(vp->Source);
        // Shader stays 0 on a failed compile, so a later build that uses this stage compiles it
        // anew.
        glDeleteShader(s);
        vp->Shader = 0;
        variant->State = Y3DVARIANT_COMPILE_FAILED;
        return false;
      }
      vp->Shader = s;
    }
  }
  Y3dProgramStage *fp = variant->FragmentProgram;
  if (fp && fp->Source && !fp->Shader) {
    if (const GLuint s = glCreateShader(GL_FRAGMENT_SHADER)) {
      _Y3dGLSL_Debug("Compiling fragment program", material, variant, nullptr, "_BindMaterial",
                     __LINE__);
      const char *source = fp->Source;
      const GLint length = (GLint)strlen(source);
      glShaderSource(s, 1, &source, &length);
      glCompileShader(s);
      GLint ok = 0;
      glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
      if (!ok) {
        printf("Material '%s', variant '%s':\n", name, variant->Name ? variant->Name : "");
        GLSL_GetShaderLog(s, "Frg", name);
        _PrintNumbered(fp->Source);
        printf("Fragment program compile error in material '%s'\n", name);
        glDeleteShader(s);
        fp->Shader = 0;
        variant->State = Y3DVARIANT_COMPILE_FAILED;
        return false;
      }
      fp->Shader = s;
    }
  }
  // This is reached with the flag set only when GL gave no vertex shader object. The fragment
  // stage has been tried by then, and the sources are dumped before the build gives up below.
  if (vertexCreateFailed && variant->Name) {
    _Y3dGLSL_DumpWrite(name, variant->Name, 'v', vp->Source);
    if (fp)
      _Y3dGLSL_DumpWrite(name, variant->Name, 'f', fp->Source);
  }
  _Y3dGLSL_DebugClear();
  if (!vp->Shader || !fp || !fp->Shader)
    return false;
  const GLuint program = glCreateProgram();
  if (!program)
    return false;
  glAttachShader(program, vp->Shader);
  glAttachShader(program, fp->Shader);
  glLinkProgram(program);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    printf("\n");
    char log[8192] = "";
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    if (log[0])
      printf("Link error [%s]:\n%s\n", name, log);
    printf("%s vertex program:\n", name);
    _PrintNumbered(vp->Source);
    printf("%s fragment program:\n", name);
    _PrintNumbered(fp->Source);
    // Deleting the program detaches its shaders but does not delete them. They still belong to the
    // stages, which other variants may link.
    glDeleteProgram(program);
    variant->State = Y3DVARIANT_LINK_FAILED;
    return false;
  }
  variant->Program = program;
  return true;
}
