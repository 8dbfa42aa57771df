// The renderer classes "PGPURenderer" (abstract, the programmable GPU
// renderers) and "GLSL": their records, the settings a new renderer gets,
// the resources, the change check, the bindings of the built-in shader
// classes and the feature "GLSL shaders".
#include "GLSLRenderer.h"

#include "y3d/Basics.h"
#include "ycore/Color.h"
#include "ycore/Result.h"
#include "yapp/Prefs.h"
#include "ygl/GLRenderers.h"

#include <stdlib.h>
#include <string.h>

#include <iterator>

// Registers two renderer classes with the host, the second derived from the first, and takes them
// down again. GLSL_Register builds the base class, then the derived one, attaches the
// shading-language target and finally binds the built-in shader classes; GLSL_Unregister undoes
// this starting from the derived class. The class pointers, _ShaderClasses and _Feature are
// file-wide state, null while nothing is registered, and the teardown tests them to see what there
// is to undo. For individual renderers, the Init and Free functions set up and release the
// record's fields, and GLSL_Update turns changed settings into pending flags.
Y3dRendererClass *Y3dPGPURenderer_class = nullptr;
YPlugin *GLSL_Plugin = nullptr;
Y3dRendererClass *GLSL_Class = nullptr;

namespace {

// Filled by _AddBindings at the same index as _Builtins, so a fourth built-in needs a larger array
// here. An entry is null when the host knows no class of that name.
Y3dShaderClass *_ShaderClasses[3] = {};
Y3dFeature *_Feature = nullptr;

// Widget hints: (toolkit resource name, value) pairs ended by a null pair.
YResUIArg _NoHints[] = {{nullptr, 0}};
char _Tip[] = "TipString8";
char _Min[] = "Minimum";
char _Max[] = "Maximum";
char _Digits[] = "DecimalPoints";
char _ZFirstTip[] = "Draw Z-buffer only first. This might produce a better\n"
                    "frame-rate if there are complex shaders in the scene.";
char _SSOSamplesTip[] = "Maximum number of samples used for screen-space occlusion.";
char _SSORadiusTip[] = "Maximum radius used for screen-space occlusion.";
char _BloomRadiusTip[] =
    "Maximum radius used for bloom (glow) effect.\nSpecified as a fraction of the image height.";
char _BloomStrengthTip[] = "The strength of bloom (glow) effect.";
char _BloomPowerTip[] = "Fall-off power function of the bloom (glow) effect.";
YResUIArg _ZFirstHints[] = {{_Tip, (intptr_t)_ZFirstTip}, {nullptr, 0}};
YResUIArg _SSOSamplesHints[] = {
  {_Min, 0}, {_Max, 100}, {_Tip, (intptr_t)_SSOSamplesTip}, {nullptr, 0}};
YResUIArg _SSORadiusHints[] = {
  {_Digits, 2}, {_Min, 0}, {_Max, 10000}, {_Tip, (intptr_t)_SSORadiusTip}, {nullptr, 0}};

// Offsets taken from Y3dRenderer also serve for a Y3dPGPURenderer record, which holds only while
// Base is its first member.
#define _FIELD(type, field) (int64_t) offsetof(type, field)
// The type is pasted onto the prefix, so BOOLEAN becomes YRESTYPE_BOOLEAN; it must match the
// field's real type, as the offset carries no type of its own.
#define _RES(name, type, offset, hints) {name, YRESTYPE_##type, offset, 0, 0, 0, 0, nullptr, hints}

} // namespace

// The three bloom hint tables stand outside the unnamed namespace, so other source files can link
// to them.
YResUIArg Y3dBloomUI_Radius[] = {
  {_Digits, 2}, {_Min, 0}, {_Max, 100}, {_Tip, (intptr_t)_BloomRadiusTip}, {nullptr, 0}};
YResUIArg Y3dBloomUI_Strength[] = {
  {_Digits, 2}, {_Min, 0}, {_Max, 100}, {_Tip, (intptr_t)_BloomStrengthTip}, {nullptr, 0}};
YResUIArg Y3dBloomUI_Power[] = {
  {_Digits, 2}, {_Min, 1}, {_Max, 500}, {_Tip, (intptr_t)_BloomPowerTip}, {nullptr, 0}};

namespace {

// The saved and editable settings of "GLSL", in file order.
YResource _Resources[] = {
  _RES("Shadows", BOOLEAN, _FIELD(Y3dRenderer, Shadows), _NoHints),
  _RES("Reflections", BOOLEAN, _FIELD(Y3dRenderer, Reflections), _NoHints),
  _RES("Transparency", BOOLEAN, _FIELD(Y3dRenderer, Transparency), _NoHints),
  _RES("Z-first", BOOLEAN, _FIELD(Y3dPGPURenderer, DrawZOnlyFirst), _ZFirstHints),
  _RES("SSO SamplesSqrt", INT32, _FIELD(Y3dPGPURenderer, SSOSamplesSqrt), _SSOSamplesHints),
  _RES("SSO Sampling radius", FLOAT32, _FIELD(Y3dPGPURenderer, SSOSamplingRadius),
       _SSORadiusHints),
  _RES("Bloom radius", FLOAT32, _FIELD(Y3dRenderer, Bloom.Radius), Y3dBloomUI_Radius),
  _RES("Bloom strength", FLOAT32, _FIELD(Y3dRenderer, Bloom.Strength), Y3dBloomUI_Strength),
  _RES("Bloom power", FLOAT32, _FIELD(Y3dRenderer, Bloom.Power), Y3dBloomUI_Power),
};

#undef _RES
#undef _FIELD

void _Release(YObject *object)
{
  if (object)
    _Y_Delete(object);
}

// Runs after the host's renderer and GPU renderer Init.
void _BaseInit(YObject *object)
{
  Y3dPGPURenderer *r = (Y3dPGPURenderer *)object;
  Yc_RGBAiToRGBAf32(&Y3dp_Prefs.ViewBackgroundRGBAiColor, r->Base.BGColor);
  // Or-ed in, so that drawing mode bits set by the host's Init functions survive.
  r->Base.DrawingMode |= 0x2f;
  r->Base.Tx = 1;
  r->Base.Shadows = 1;
  Y3dGPUAA_Init(&r->Base.GPUAA);
  r->DrawZOnlyFirst = 1;
  r->SSOSamplesSqrt = 0;
  r->SSOSamplingRadius = 10.0f;
  r->Reserved1 = r->Reserved2 = 1;
  r->Reserved3 = 1;
  r->MainFrameBuffer = (YpGPUFrameBuffer *)YpGPUFrameBuffer_New("Main");
  r->TmpFrameBuffer = (YpGPUFrameBuffer *)YpGPUFrameBuffer_New("Tmp");
  r->ReflectionFrameBuffer = (YpGPUFrameBuffer *)YpGPUFrameBuffer_New("Reflection");
  r->Buffer2D = nullptr;
  r->Object = nullptr;
  // The fixed seed gives every new renderer the same random sequence.
  Y_RandomInit(42, &r->Random);
}

// Releases what _BaseInit created and what was stored in Buffer2D and Object since. Each slot is
// nulled, so a second run finds no frame buffer or object to release again. GLSL_Unregister also
// calls it directly on live renderers.
int _BaseFree(YObject *object)
{
  Y3dPGPURenderer *r = (Y3dPGPURenderer *)object;
  for (YpGPUFrameBuffer **slot : {&r->MainFrameBuffer, &r->TmpFrameBuffer,
                                  &r->ReflectionFrameBuffer})
    if (YpGPUFrameBuffer *fb = *slot) {
      *slot = nullptr;
      _Release(&fb->Header);
    }
  YpGPU2DBuffer_Free(r->Buffer2D);
  r->Buffer2D = nullptr;
  if (YObject *o = r->Object) {
    r->Object = nullptr;
    _Release(o);
  }
  return 0;
}

// Sets only the two vertex attribute callbacks; the other fields come from _BaseInit, the Init of
// the superclass.
void _GLSLInit(YObject *object)
{
  Y3dPGPURenderer *r = (Y3dPGPURenderer *)object;
  r->VertexAttributePointer = GLSL_VertexAttributePointer;
  r->DisableVertexAttributeArray = GLSL_DisableVertexAttributeArray;
}

// Clears the callbacks only. Frame buffers and the other owned objects are left to _BaseFree.
int _GLSLFree(YObject *object)
{
  Y3dPGPURenderer *r = (Y3dPGPURenderer *)object;
  r->VertexAttributePointer = nullptr;
  r->DisableVertexAttributeArray = nullptr;
  return 0;
}

// Ordered equality: a NaN on either side is a change.
bool _Differs(float a, float b) { return !(a == b); }

// The class slot's own type around the host's release of the target.
int _ClassFree(Y3dRendererClass *cls) { return Y3dSRenderer_ClassFree(&cls->Core); }

// Objects may contain null slots, so the count alone does not tell: three slots that are all null
// give false.
bool _HasLiveRenderers(const Y3dRendererClass *cls)
{
  for (int64_t i = 0; i < cls->Core.Objects_Count; i++)
    if (cls->Core.Objects[i])
      return true;
  return false;
}

// The built-in shader classes that get a GLSL implementation, with their
// shading-language parameters and cores.
struct _Builtin {
  const char *Name;
  YResource *Resources;
  // A pointer, because the count is defined elsewhere; _AddBindings reads it when it makes the
  // binding.
  const int64_t *Count;
  const char *Core;
};

const _Builtin _Builtins[] = {
  {"Constant", Y3dSL_ConstantResources, &Y3dSL_ConstantResources_Count, Material_Constant_core_sl},
  {"Lambert", Y3dSL_LambertResources, &Y3dSL_LambertResources_Count, Material_Lambert_core_sl},
  {"Phong", Y3dSL_PhongResources, &Y3dSL_PhongResources_Count, Material_Phong_core_sl},
};

// The per-instance data block each binding hands to the host.
constexpr int32_t kInstanceDataSize = 16;

// Needs GLSL_Class to be set. A shader class that is not found, or a binding the host does not
// make, is skipped and the remaining ones are still tried.
void _AddBindings(void)
{
  for (size_t i = 0; i < std::size(_Builtins); i++) {
    const _Builtin &b = _Builtins[i];
    Y3dShaderClass *cls = _ShaderClasses[i] = Y3dShader_ClassByName(b.Name);
    if (!cls)
      continue;
    Y3dShaderClassRendererBinding description;
    memset(&description, 0, sizeof description);
    description.SLResources = b.Resources;
    description.SLResources_Count = *b.Count;
    description.InstanceDataSize = kInstanceDataSize;
    Y3dShaderClassRendererBinding *binding =
        Y3dShader_ClassAddRenderer(cls, &GLSL_Class->Core, &description);
    if (!binding)
      continue;
    binding->Code = b.Core;
    // Keeps the top four bits and replaces the lower twelve with 0x022: 0xa5c3 becomes 0xa022.
    binding->TermFlags = (uint16_t)((binding->TermFlags & 0xf000) | 0x22);
    // Reached only once a binding exists, so without one _Feature stays null and GLSL_Unregister
    // has nothing to remove.
    _Feature = Y3dFeature_Register(1, "GLSL shaders");
  }
}

} // namespace

Y3dRendererClass *Y3dGPURenderer_ClassRegister(void)
{
  Y3dRendererClass d;
  memset(&d, 0, sizeof d);
  d.Core.Name = (char *)"PGPURenderer";
  d.Core.StructSize = sizeof(Y3dPGPURenderer);
  d.Core.SuperClass = &Y3dGPURenderer_class.Core;
  d.Core.ResFlags = Y3DRENDERERCLASS_ABSTRACT;
  d.Core.Init = _BaseInit;
  d.Core.Free = _BaseFree;
  Y3dPGPURenderer_class = Y3dRenderer_ClassRegister(&d);
  return Y3dPGPURenderer_class;
}

// Null before registration, after GLSL_Unregister, or when the target could not be allocated.
Y3dSLTarget *GLSL_Target(void)
{
  return GLSL_Class ? (Y3dSLTarget *)GLSL_Class->ClassData : nullptr;
}

// The superclass must exist first, since the description points at its Core. If either class fails
// to register, the function returns without adding bindings.
void GLSL_Register(void)
{
  if (!Y3dGPURenderer_ClassRegister())
    return;
  Y3dRendererClass d;
  memset(&d, 0, sizeof d);
  d.Core.Name = (char *)"GLSL";
  d.Core.StructSize = sizeof(Y3dPGPURenderer);
  d.Core.SuperClass = &Y3dPGPURenderer_class->Core;
  d.Core.Resources = _Resources;
  d.Core.NumOfResources = (int64_t)std::size(_Resources);
  d.Core.Init = _GLSLInit;
  d.Core.Free = _GLSLFree;
  d.ClassFree = _ClassFree;
  d.Update = GLSL_Update;
  d.RenderFrame = GLSL_Render;
  // The step through void (*)(void) converts between function pointer types without a compiler
  // warning about mismatched signatures.
  d.BindMaterial = (Y3dRendererMaterialFunc)(void (*)(void))GLSL_BindMaterial;
  d.UnbindMaterial = (Y3dRendererMaterialFunc)(void (*)(void))GLSL_UnbindMaterial;
  d.GUI = Y3dPGPURenderer_GUI;
  d.ShaderClassFree = GLSL_ShaderClassFree;
  GLSL_Class = Y3dRenderer_ClassRegister(&d);
  if (!GLSL_Class)
    return;
  GLSL_Class->ShaderClassRendererBindingSize = (int32_t)sizeof(Y3dShaderClassRendererBinding);
  // A failed allocation does not stop the registration. calloc leaves the target's members not
  // assigned below null.
  if (Y3dSLTarget *t = (Y3dSLTarget *)calloc(1, sizeof(Y3dSLTarget))) {
    t->ShaderVariantInit = GLSL_ShaderVariantInit;
    t->VertexProgramInit = GLSL_VertexProgramInit;
    t->VertexProgramFree = GLSL_VertexProgramFree;
    t->VertexProgramSize = GLSL_VertexProgramSize;
    t->CheckNeededTerms = Y3dSL_ShaderCheckNeededTerms;
    GLSL_Class->ClassData = t;
  }
  GLSL_Class->UserSize = (int32_t)GLSL_ShaderVariantSize;
  // Comes last, when the class already has its sizes and target.
  _AddBindings();
}

// With exiting nonzero, a live renderer makes it return YRES_BUSY before anything has changed;
// with zero it goes ahead and strips the live renderers.
int GLSL_Unregister(int exiting)
{
  if (Y3dRendererClass *cls = GLSL_Class) {
    if (exiting && _HasLiveRenderers(cls))
      return YRES_BUSY;
    // The deactivation runs only this class's own Free on the live
    // renderers, and those a window still holds are freed later along the
    // superclass chain. So their programmable part is released here, and
    // the class hangs below the host's GPU renderer class from now on: it
    // no longer counts as a subclass of "PGPURenderer", and the host's part
    // of those renderers is still released with them.
    for (int64_t i = 0; i < cls->Core.Objects_Count; i++)
      if (YObject *o = cls->Core.Objects[i])
        _BaseFree(o);
    cls->Core.SuperClass = &Y3dGPURenderer_class.Core;
    Y3dRenderer_ClassDeactivate(cls);
    GLSL_Class = nullptr;
  }
  // Must follow the deactivation of "GLSL". While another active subclass remains, the base class
  // and its pointer are kept.
  if (Y3dPGPURenderer_class && Y3dRenderer_ClassActiveSubClasses(Y3dPGPURenderer_class) == 0) {
    Y3dRenderer_ClassDeactivate(Y3dPGPURenderer_class);
    Y3dPGPURenderer_class = nullptr;
  }
  if (_Feature) {
    Y3dFeature_Remove(_Feature);
    _Feature = nullptr;
  }
  for (Y3dShaderClass *&cls : _ShaderClasses)
    cls = nullptr;
  return 0;
}

// Compares the settings before and after an edit and adds to the renderer's pending flags. The
// result is 1 when any flag is pending, including those set before this call.
int GLSL_Update(Y3dRenderer *before, Y3dRenderer *renderer)
{
  // One differing component is enough: going from (0, 0, 0, 1) to (0.5, 0, 0, 1) sets the flags at
  // i = 0 and leaves the loop. A NaN component counts as a change on every call.
  for (int i = 0; i < 4; i++)
    if (_Differs(before->BGColor[i], renderer->BGColor[i])) {
      renderer->Pending.SceneFlags |= 0x20;
      renderer->Pending.RendererFlags |= 0x7f;
      break;
    }
  // A bloom change raises only the exposure flag and leaves SceneFlags alone.
  if (_Differs(before->Bloom.Radius, renderer->Bloom.Radius) ||
      _Differs(before->Bloom.Strength, renderer->Bloom.Strength) ||
      _Differs(before->Bloom.Power, renderer->Bloom.Power))
    renderer->Pending.RendererFlags |= Y3DRENDERCHANGE_EXPOSURE;
  return renderer->Pending.SceneFlags || renderer->Pending.RendererFlags ? 1 : 0;
}
