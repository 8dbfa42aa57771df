// Shader classes: the base shader instance, the class registry (a class
// registered again is refilled in place and its live instances converted),
// deactivation, and the renderer bindings with their per-instance data.
#include "y3d/Shader.h"
#include "y3d/Texture.h"

#include "ycore/ClassRegistry.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/ResourceList.h"
#include "ycore/StrCompare.h"

#include "ComponentList.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

// Keeps the registry of shader classes and the shaders made from them. A class enters by name,
// active from a description or inactive as a placeholder, and its record stays at the same address
// until the registry is freed, so shaders can point at it throughout. Registering the name again
// converts the live shaders through the class's instance list. Renderer bindings belong to the
// class, and each shader has a BindingData array whose slots follow the order of those bindings,
// so adding or removing a binding has to touch the instances as well.
Y3dShaderClass **Y3dShader_Classes = nullptr;
int64_t Y3dShader_Classes_Count = 0;
// Read when a class is registered, not when it shades: a change affects only classes registered
// afterwards.
uint8_t Y3d_DefaultBRDFSampling_Force = 0;
uint8_t Y3d_DefaultBRDFSampling_IS = 1;
// Optional hook called at the end of a repeated registration, with the refilled class; null means
// no interface has to be told.
void (*Y3d_ShaderClassFreeGUI)(Y3dShaderClass *cls) = nullptr;

namespace {

#define _YELLOW "\x1b[33m"
#define _RESET "\x1b[0m"

// The header stores the address of the class's Core member, so this cast relies on Core being the
// first member of Y3dShaderClass.
Y3dShaderClass *_ClassOf(const Y3dShader *shader)
{
  return (Y3dShaderClass *)(void *)shader->Header.Class;
}

void *_NewBindingData(Y3dShader *shader, const Y3dShaderClassRendererBinding *binding)
{
  // With a data size of 0 no block is made and InstanceInit receives null; the init function still
  // runs, as it may set up the shader itself.
  void *data = binding->InstanceDataSize > 0 ? calloc(1, (size_t)binding->InstanceDataSize)
                                             : nullptr;
  if (binding->InstanceInit)
    binding->InstanceInit(shader, data);
  return data;
}

void _Shader_Init(YObject *object)
{
  Y3dShader *s = (Y3dShader *)object;
  YcColor_InitRGB(&s->Emission, 0, 0, 0);
  YcColor_InitRGB(&s->Reflective, 1, 1, 1);
  s->Reflectivity = 0;
  s->Lit = 1;
  s->ReflectedCaustics = 1;
  s->UsesVertexAttributes = 0;
  YcColor_InitRGB(&s->ReflectiveB, 1, 1, 1);
  YcColor_InitRGB(&s->Transparent, 1, 1, 1);
  s->Transparency = 0;
  s->BRDFSS = 1;
  YcColor_InitRGB(&s->Absorption, 0, 0, 0);
  YcColor_InitRGB(&s->Scattering, 0, 0, 0);
  s->MiePhase = -0.75f;
  s->PhaseNormalizer = 1;
  s->Reserved[0] = 0;
  s->Reserved[1] = 8;
  for (int i = 0; i < 3; i++) {
    // Defaults for a refractive index of 1: the inverse is 1, and the reflectance at normal
    // incidence, ((1 - 1) / (1 + 1)) squared, is 0.
    s->InvRefractiveIndices[i] = 1;
    s->NormalReflectance[i] = 0;
  }
  s->Opacity = 1;
  YcColor_InitRGB(&s->RefractiveIndices, 1, 1, 1);
  s->RefractiveIndices.SpectrumMethod = YCSPECTRUM_INTERP;
  s->Normalize = 1;
  s->ISamples = 4;
  s->DSamples = 0;
  s->RefractiveIndex = -1;
  s->SummaryFlags = 0;
  s->EmissionBlenderCount = 0;
  s->BindingData = nullptr;
  // The class must be in the header before this runs, because both the instance list and the
  // number of binding slots come from it. Y3dShader_New sets it first.
  Y3dShaderClass *cls = _ClassOf(s);
  if (!cls)
    return;
  YClass *core = &cls->Core;
  // The instance list holds no reference.
  YLst_PointerAddA((void ***)&core->Objects, &core->Objects_Count, &core->Objects_CountAllocated,
                   32, object);
  if (cls->RendererBindings_Count > 0) {
    // Zeroed, so a slot not yet filled reads as null while the InstanceInit functions of earlier
    // bindings run.
    s->BindingData = (void **)calloc((size_t)cls->RendererBindings_Count, sizeof(void *));
    if (!s->BindingData)
      return;
    for (int64_t i = 0; i < cls->RendererBindings_Count; i++)
      s->BindingData[i] = _NewBindingData(s, cls->RendererBindings[i]);
  }
}

// Frees the spectra of the colour fields that the resources describe.
void _FreeColors(void *instance, const YResource *resources, int64_t count)
{
  // Colours are found by resource offset, so this works on a raw byte copy of an instance as well
  // as on a live one. The resources must describe the layout of exactly that block.
  for (int64_t i = 0; i < count; i++)
    if ((resources[i].Type & YRESTYPE_MASK) == YRESTYPE_COLOR)
      YcColor_FreeContents((YcColor *)((char *)instance + resources[i].Offset));
}

int _Shader_Free(YObject *object)
{
  Y3dShader *s = (Y3dShader *)object;
  Y3dShaderClass *cls = _ClassOf(s);
  if (cls && s->BindingData) {
    // InstanceFree comes before free, as it may need the data block to release what hangs from it.
    // Slot i belongs to binding i, so the class's bindings must still be in place.
    for (int64_t i = 0; i < cls->RendererBindings_Count; i++) {
      Y3dShaderClassRendererBinding *binding = cls->RendererBindings[i];
      if (binding->InstanceFree)
        binding->InstanceFree(s, s->BindingData[i]);
      free(s->BindingData[i]);
    }
  }
  free(s->BindingData);
  s->BindingData = nullptr;
  if (cls) {
    _FreeColors(s, cls->Core.Resources, cls->Core.NumOfResources);
    // The instance list holds bare pointers, so a shader has to leave it before its memory goes;
    // otherwise a later conversion would walk into a freed block.
    YLst_PointerRemoveA((void ***)&cls->Core.Objects, &cls->Core.Objects_Count,
                        &cls->Core.Objects_CountAllocated, s);
  }
  return 0;
}

// The slots after Free, by the copy rules: defaults for the samplers and the
// phase functions, the draw function in both draw slots.
void _CopyShadingSlots(const Y3dShaderClass *d, Y3dShaderClass *cls)
{
  cls->Update = d->Update;
  cls->ShadeSurface = d->ShadeSurface;
  cls->UnshadeSurface = d->UnshadeSurface;
  // With the force flag set, both samplers become the defaults even if the class brings its own.
  // The phase functions are not affected and fall back only when missing.
  const bool force = Y3d_DefaultBRDFSampling_Force != 0;
  cls->SampleDirection = d->SampleDirection && !force ? d->SampleDirection
                                                      : Y3dShader_DefaultSampleDirection;
  cls->SampleDirections = d->SampleDirections && !force ? d->SampleDirections
                                                        : Y3dShader_DefaultSampleDirections;
  cls->Reserved2 = d->Reserved2;
  cls->Phase = d->Phase ? d->Phase : Y3d_HGPhase;
  cls->PhaseSample = d->PhaseSample ? d->PhaseSample : Y3d_HGPhaseSample;
  cls->ConvertToBasic = d->ConvertToBasic;
  cls->GLDraw = cls->GLDraw2 = d->GLDraw;
}

void _FreeBindings(Y3dShaderClass *cls)
{
  for (int64_t i = 0; i < cls->RendererBindings_Count; i++) {
    Y3dShaderClassRendererBinding *binding = cls->RendererBindings[i];
    // The renderer class is given its chance to release what it keeps for the binding while both
    // the binding and the shader class still exist.
    _Y3dRendererClass_ShaderClassFree(binding->RendererClass, cls, binding);
    free(binding);
  }
  free(cls->RendererBindings);
  // Array and count are reset, so the second call that Y3dShader_ClassesFree makes for a
  // deactivated class finds nothing to do.
  cls->RendererBindings = nullptr;
  cls->RendererBindings_Count = 0;
}

void _ClearSlots(Y3dShaderClass *cls)
{
  cls->Core.Init = nullptr;
  cls->Core.Copy = nullptr;
  cls->Core.Free = nullptr;
  cls->Reserved1 = nullptr;
  cls->Update = nullptr;
  cls->ShadeSurface = cls->UnshadeSurface = nullptr;
  cls->SampleDirection = nullptr;
  cls->SampleDirections = nullptr;
  cls->Reserved2 = nullptr;
  cls->Phase = nullptr;
  cls->PhaseSample = nullptr;
  cls->ConvertToBasic = nullptr;
  cls->GLDraw = cls->GLDraw2 = nullptr;
}

void _UpdateMaterialOf(Y3dShader *instance)
{
  // Looks the shader up in the global material table. The first material that uses it has its
  // texture blenders rebuilt and its display refreshed, and the search ends there.
  for (int64_t m = 0; m < Y3d_Materials_Count; m++) {
    Y3dMaterial *material = Y3d_Materials[m];
    if (material->Shader != instance)
      continue;
    if (material->Textures_Count > 0)
      for (int64_t t = 0; t < material->Textures_Count; t++)
        Y3dTexture_UpdateBlenders(material, material->Textures[t], 0);
    Y3dMaterial_UpdateForDisplay(material, nullptr, Y3DMATERIAL_TYPE, 0);
    return;
  }
}

// An instance moved to a new block: the first material that holds it and the
// class's instance list point at the new one.
void _Rehome(Y3dShaderClass *cls, int64_t index, Y3dShader *old, Y3dShader *moved)
{
  // Takes the list position instead of searching, since the caller is walking that list; replacing
  // the entry in place keeps its index valid. The material loop has no early exit, so materials
  // sharing the shader are all moved over.
  cls->Core.Objects[index] = &moved->Header;
  for (int64_t m = 0; m < Y3d_Materials_Count; m++)
    if (Y3d_Materials[m]->Shader == old)
      Y3d_Materials[m]->Shader = moved;
}

bool _SemanticIsClass(const YResource &r)
{
  const uint32_t type = r.Type & YRESTYPE_MASK;
  return type == YRESTYPE_OBJECT || type == YRESTYPE_MEMBER;
}

} // namespace

YClass Y3dShader_class = {(char *)"Y3dShader", sizeof(Y3dShader), nullptr, nullptr, 0, nullptr, 0,
                          0, 0, nullptr, 0, 0, _Shader_Init, nullptr, _Shader_Free};

Y3dShader *Y3dShader_New(Y3dShaderClass *cls)
{
  // A structure smaller than Y3dShader could not hold the base fields that the base Init writes,
  // so such a class yields no shader.
  if (!cls || cls->Core.StructSize < (int64_t)sizeof(Y3dShader))
    return nullptr;
  Y3dShader *shader = (Y3dShader *)calloc(1, (size_t)cls->Core.StructSize);
  if (!shader)
    return nullptr;
  shader->Header.Class = &cls->Core;
  // The base Init has to run before the class's own, so that a class can replace base defaults and
  // finds the binding data already set up.
  y3d_component::RootFirst(&cls->Core, [&](const YClass &c) {
    if (c.Init)
      c.Init(&shader->Header);
  });
  return shader;
}

Y3dShader *Y3dShader_Copy(Y3dShader *shader)
{
  if (!shader || !shader->Header.Class)
    return nullptr;
  // The copy is a fully initialised new shader with its own binding data and its own place in the
  // instance list. Only values described by the class's resources are then carried over; other
  // fields keep their defaults.
  Y3dShader *copy = Y3dShader_New(_ClassOf(shader));
  if (!copy)
    return nullptr;
  const YClass *cls = shader->Header.Class;
  if (cls->Resources && cls->NumOfResources > 0) {
    YResourceList list = {cls->Resources, cls->NumOfResources};
    YResources_CopyValues(&list, shader, copy);
  }
  return copy;
}

void Y3dShaderClass_CopyResources(const YResource *source, int64_t count, YResource **destination,
                                  int64_t *destinationCount)
{
  // On an early return or a failure the destination is left untouched, so callers set it to null
  // and 0 beforehand if they need to see an empty result.
  if (!source || count <= 0 || !destination || !destinationCount)
    return;
  YResource *copy = (YResource *)calloc((size_t)count, sizeof(YResource));
  if (!copy)
    return;
  bool ok = true;
  // Stops at the first failed allocation. The array was zeroed, so the entries not reached hold
  // null pointers and can go through YResources_Free with the rest.
  for (int64_t i = 0; i < count && ok; i++) {
    copy[i] = source[i];
    copy[i].OwnFlags = 0;
    copy[i].Name = source[i].Name ? YStrDup(source[i].Name) : nullptr;
    // The structure copy brought the source's pointer along. It has to go at once, or a failure
    // further on would free an array that belongs to the source.
    copy[i].UIData = nullptr;
    // The tool tip is text; an object field's Semantic is its class, kept.
    if (_SemanticIsClass(source[i]))
      copy[i].OwnFlags = YRESOURCE_SEMANTIC_BORROWED;
    else
      copy[i].Semantic = source[i].Semantic ? YStrDup((const char *)source[i].Semantic) : nullptr;
    // A null name or tool tip in the source is no failure; only a text that was there and could
    // not be duplicated is. A borrowed class pointer came with the structure copy and passes.
    ok = (!source[i].Name || copy[i].Name) && (!source[i].Semantic || copy[i].Semantic);
    if (ok && source[i].UIData) {
      // The argument array ends with an entry whose Name is null. Three named arguments give n = 3
      // and a copy of 4 entries, including the end mark. The copy is flat: pointers inside the
      // entries still lead to the source's data.
      int64_t n = 0;
      for (auto *arg = (const YResUIArg *)source[i].UIData; arg->Name; arg++)
        n++;
      auto *ui = (YResUIArg *)malloc((size_t)(n + 1) * sizeof(YResUIArg));
      if (ui)
        memcpy(ui, source[i].UIData, (size_t)(n + 1) * sizeof(YResUIArg));
      copy[i].UIData = ui;
      ok = ui != nullptr;
    }
  }
  if (!ok) {
    int64_t n = count;
    YResources_Free(&copy, &n, 0);
    return;
  }
  *destination = copy;
  *destinationCount = count;
}

namespace {

// Converts the live instances of a class registered again, from instances
// of oldSize bytes with the values of oldList to the class's new resources
// and instance size. An instance that must grow is moved to a new block,
// which takes its place in its material and in the instance list before
// anything else runs on it.
void _ConvertInstances(Y3dShaderClass *cls, const YResourceList &oldList, int64_t oldSize,
                       int64_t newSize)
{
  YClass *core = &cls->Core;
  const YResourceList newList = {core->Resources, core->NumOfResources};
  for (int64_t i = 0; i < core->Objects_Count; i++) {
    Y3dShader *instance = (Y3dShader *)core->Objects[i];
    // Init overwrites fields with defaults, and the new layout may place a field elsewhere. The
    // snapshot keeps the old values at their old offsets until they have been copied over.
    void *saved = malloc((size_t)oldSize);
    if (!saved)
      continue;
    memcpy(saved, instance, (size_t)oldSize);
    // Only growth needs a new block. From 600 to 640 bytes the shader moves, and the 40 new bytes
    // start as zero; from 640 to 600 it stays where it is in the larger block.
    if (newSize > oldSize) {
      Y3dShader *moved = (Y3dShader *)calloc(1, (size_t)newSize);
      if (!moved) {
        free(saved);
        continue;
      }
      memcpy(moved, instance, (size_t)oldSize);
      // Materials and the instance list must point at the new block before the old one is freed,
      // because the update calls further down reach the shader through its material.
      _Rehome(cls, i, instance, moved);
      free(instance);
      instance = moved;
    }
    // Only the class's own Init runs, not the base one. The shader is thus not listed a second
    // time, and its base fields and BindingData pointer stay unless that Init changes them.
    if (core->Init)
      core->Init(&instance->Header);
    // Takes both descriptions, as the old and the new layout may differ; with either list empty
    // there is nothing to carry over and the values from Init stand.
    if (newList.Count > 0 && oldList.Count > 0)
      YResources_CopyValues2(&oldList, saved, &newList, instance);
    // The saved colours' spectra were copied by value or replaced by Init.
    _FreeColors(saved, oldList.Resources, oldList.Count);
    free(saved);
    _UpdateMaterialOf(instance);
    if (cls->Update)
      cls->Update(nullptr, instance, nullptr, nullptr, nullptr, nullptr, 0x7fffffff);
  }
}

void _Convert(const Y3dShaderClass *description, Y3dShaderClass *cls, int64_t oldSize)
{
  YClass *core = &cls->Core;
  YResource *oldResources = core->Resources;
  int64_t oldCount = core->NumOfResources;
  // The old descriptions move into locals and the class starts empty. If copying the new ones
  // fails, the class has no resources instead of stale ones, and the old ones remain usable for
  // the conversion until they are freed at the end.
  core->Resources = nullptr;
  core->NumOfResources = 0;
  // Raised to at least the base structure. A description that gives 0 or a smaller size still
  // yields shaders that Y3dShader_New accepts.
  const int64_t newSize = description->Core.StructSize > (int64_t)sizeof(Y3dShader)
                              ? description->Core.StructSize
                              : (int64_t)sizeof(Y3dShader);
  core->StructSize = newSize;
  if (description->Core.Resources && description->Core.NumOfResources > 0)
    Y3dShaderClass_CopyResources(description->Core.Resources, description->Core.NumOfResources,
                                 &core->Resources, &core->NumOfResources);
  const YResourceList oldList = {oldResources, oldCount};
  _ConvertInstances(cls, oldList, oldSize, newSize);
  YResources_Free(&oldResources, &oldCount, 0);
}

} // namespace

void Y3dShaderClass_ConvertResources(const Y3dShaderClass *description, Y3dShaderClass *cls)
{
  if (description && cls)
    _Convert(description, cls, cls->Core.StructSize);
}

Y3dShaderClass *Y3dShader_ClassByName(const char *name)
{
  return y3d_component::ClassByName(Y3dShader_Classes, Y3dShader_Classes_Count, name);
}

Y3dShaderClass *Y3dShader_ClassRegister(const Y3dShaderClass *description)
{
  if (!description || !description->Core.Name)
    return nullptr;
  Y3dShaderClass *cls = Y3dShader_ClassByName(description->Core.Name);
  if (!cls) {
    cls = (Y3dShaderClass *)calloc(1, sizeof(Y3dShaderClass));
    if (!cls)
      return nullptr;
    YCoreClass_InitNew(&description->Core, &cls->Core, 0, 0);
    // Until the class is in the registry nothing else refers to it, so on failure the name and the
    // record can simply be freed.
    if (!cls->Core.Name || YLst_PointerAdd((void ***)&Y3dShader_Classes, &Y3dShader_Classes_Count,
                                           cls) != 0) {
      free(cls->Core.Name);
      free(cls);
      return nullptr;
    }
    cls->Core.Flags |= YCLASS_FAMILY | YCLASS_ACTIVE;
    cls->Core.ResFlags &= (uint16_t)~YCLASS_RES_FROM_DEFINITION;
    // Cleared before the deep copy, which writes these fields only when it succeeds. The class
    // then owns its descriptions and does not depend on the description's array.
    cls->Core.Resources = nullptr;
    cls->Core.NumOfResources = 0;
    Y3dShaderClass_CopyResources(description->Core.Resources, description->Core.NumOfResources,
                                 &cls->Core.Resources, &cls->Core.NumOfResources);
    if (cls->Core.StructSize < (int64_t)sizeof(Y3dShader))
      cls->Core.StructSize = sizeof(Y3dShader);
    cls->Core.SuperClass = &Y3dShader_class;
    cls->Core.Init = description->Core.Init;
    cls->Core.Copy = description->Core.Copy;
    cls->Core.Free = description->Core.Free;
    cls->Reserved1 = description->Reserved1;
    _CopyShadingSlots(description, cls);
    cls->RendererBindings = nullptr;
    cls->RendererBindings_Count = 0;
    return cls;
  }
  // A plug-in loaded again: the record is refilled in place and keeps its
  // super class, instances and bindings.
  const int64_t oldSize = cls->Core.StructSize;
  cls->Core.Flags |= YCLASS_FAMILY | YCLASS_ACTIVE;
  _YCoreClass_ReleaseCollected(&cls->Core);
  // Set before the conversion, since the instances are run through the new Init there.
  cls->Core.Init = description->Core.Init;
  cls->Core.Copy = description->Core.Copy;
  cls->Core.Free = description->Core.Free;
  cls->Reserved1 = description->Reserved1;
  // Takes the size read before anything was changed; the instances still have that layout, and the
  // conversion replaces StructSize itself.
  _Convert(description, cls, oldSize);
  _CopyShadingSlots(description, cls);
  printf("%s() %s:%d  %sCheck if this Material is being edited and update the UI%s\n",
         "Y3dShader_ClassRegister", "Shader", __LINE__, _YELLOW, _RESET);
  fflush(stdout);
  if (Y3d_ShaderClassFreeGUI)
    Y3d_ShaderClassFreeGUI(cls);
  return cls;
}

Y3dShaderClass *Y3dShader_ClassRegisterInactive(const char *name)
{
  Y3dShaderClass *cls = (Y3dShaderClass *)calloc(1, sizeof(Y3dShaderClass));
  if (!cls)
    return nullptr;
  // The placeholder is filled in when Y3dShader_ClassRegister later finds its name. It gets the
  // base structure size, so shaders can be made from it already; they are then grown and converted
  // by that registration.
  YCoreClass_InitInactiveNew(name, &cls->Core, 1);
  if ((name && !cls->Core.Name) ||
      YLst_PointerAdd((void ***)&Y3dShader_Classes, &Y3dShader_Classes_Count, cls) != 0) {
    free(cls->Core.Name);
    free(cls);
    return nullptr;
  }
  cls->Core.Flags = (uint8_t)((cls->Core.Flags | YCLASS_FAMILY) & ~YCLASS_ACTIVE);
  cls->Core.SuperClass = &Y3dShader_class;
  cls->Core.StructSize = sizeof(Y3dShader);
  return cls;
}

void Y3dShader_ClassDeactivate(Y3dShaderClass *cls)
{
  if (!cls || !y3d_component::IsRegistered(Y3dShader_Classes, Y3dShader_Classes_Count, cls))
    return;
  if (cls->Core.Free)
    for (int64_t i = 0; i < cls->Core.Objects_Count; i++)
      cls->Core.Free(cls->Core.Objects[i]);
  // The record itself stays in the registry: shaders keep a valid class pointer, and registering
  // the same name again brings this record back to life.
  cls->Core.Flags &= (uint8_t)~YCLASS_ACTIVE;
  _YCoreClass_ReleaseCollected(&cls->Core);
  _ClearSlots(cls);
  _FreeBindings(cls);
  printf("%s() %s:%d  %s %sCheck if this Material is being edited and update the UI%s\n",
         "Y3dShader_ClassDeactivate", "Shader", __LINE__, cls->Core.Name ? cls->Core.Name : "",
         _YELLOW, _RESET);
  fflush(stdout);
}

void Y3dShader_ClassesFree(void)
{
  for (int64_t i = 0; i < Y3dShader_Classes_Count; i++) {
    Y3dShaderClass *cls = Y3dShader_Classes[i];
    // Bindings go first, because the renderer's release function receives the class, whose other
    // fields are taken apart afterwards.
    _FreeBindings(cls);
    cls->Core.Flags &= (uint8_t)~YCLASS_ACTIVE;
    YResources_Free(&cls->Core.Resources, &cls->Core.NumOfResources, 0);
    _YCoreClass_ReleaseCollected(&cls->Core);
    // Frees the array of pointers, not the shaders it lists.
    free(cls->Core.Objects);
    cls->Core.Objects = nullptr;
    cls->Core.Objects_Count = cls->Core.Objects_CountAllocated = 0;
    cls->Core.Init = nullptr;
    cls->Core.Copy = nullptr;
    cls->Core.Free = nullptr;
    cls->Reserved1 = nullptr;
    free(cls->Core.Name);
    free(cls);
  }
  free(Y3dShader_Classes);
  Y3dShader_Classes = nullptr;
  Y3dShader_Classes_Count = 0;
  // The built-in records went with the others; a material made later gets
  // no shader rather than one of a freed class.
  Y3dUnlitShader_class = Y3dLambertShader_class = Y3dPhongShader_class = nullptr;
  Y3d_NumOfBuiltInShaderClasses = 0;
}

Y3dShaderClassRendererBinding *Y3dShader_ClassGetRendererBinding(Y3dShaderClass *cls,
                                                                 const YClass *rendererClass)
{
  // Matches the renderer class by pointer. Each renderer class appears at most once, as
  // Y3dShader_ClassAddRenderer returns an existing binding instead of adding another. A null class
  // gives null.
  for (int64_t i = 0; cls && i < cls->RendererBindings_Count; i++)
    if (cls->RendererBindings[i]->RendererClass == rendererClass)
      return cls->RendererBindings[i];
  return nullptr;
}

Y3dShaderClassRendererBinding *Y3dShader_ClassAddRenderer(Y3dShaderClass *cls,
                                                          YClass *rendererClass,
                                                          const Y3dShaderClassRendererBinding *templ)
{
  if (!cls || !rendererClass)
    return nullptr;
  if (Y3dShaderClassRendererBinding *existing = Y3dShader_ClassGetRendererBinding(cls, rendererClass))
    return existing;
  // Each renderer class has its own binding record, which may extend the common one, so the size
  // is asked of the renderer and a size of 0 or less means it cannot be bound.
  const int64_t size = _Y3dRendererClass_ShaderBindingSize(rendererClass);
  if (size <= 0) {
    printf("%s() %s:%d Renderer class '%s' has 0 ShaderClassRendererBindingSize\n",
           "Y3dShader_ClassAddRenderer", "Shader", __LINE__,
           rendererClass->Name ? rendererClass->Name : "");
    fflush(stdout);
    return nullptr;
  }
  // Never smaller than the common record, as its fields are written below: a renderer asking for
  // less still gets the full common size.
  auto *binding = (Y3dShaderClassRendererBinding *)calloc(
      1, std::max((size_t)size, sizeof(Y3dShaderClassRendererBinding)));
  if (!binding)
    return nullptr;
  binding->TermFlags &= (uint16_t)~Y3DBINDING_BIT12;
  binding->RendererClass = rendererClass;
  if (templ) {
    binding->SLResources = templ->SLResources;
    binding->SLResources_Count = templ->SLResources_Count;
    binding->InstanceDataSize = templ->InstanceDataSize;
    binding->InstanceInit = templ->InstanceInit;
    binding->InstanceFree = templ->InstanceFree;
    binding->InstanceUpdate = templ->InstanceUpdate;
    binding->Callback = templ->Callback;
  }
  // Every instance gets room for the new entry first, so that a failure
  // leaves the class as it was and no instance is written past its array.
  YClass *core = &cls->Core;
  const int64_t n = cls->RendererBindings_Count;
  for (int64_t i = 0; i < core->Objects_Count; i++) {
    Y3dShader *instance = (Y3dShader *)core->Objects[i];
    // A shader without bindings has a null array, which realloc treats as a new allocation. If a
    // later shader fails, the ones already enlarged just carry one unused slot, because the class
    // still counts n bindings.
    void **grown = (void **)realloc(instance->BindingData, (size_t)(n + 1) * sizeof(void *));
    if (!grown) {
      free(binding);
      return nullptr;
    }
    grown[n] = nullptr;
    instance->BindingData = grown;
  }
  if (YLst_PointerAdd((void ***)&cls->RendererBindings, &cls->RendererBindings_Count, binding) !=
      0) {
    free(binding);
    return nullptr;
  }
  // Runs once the binding is in the class, so an InstanceInit that looks up the class's bindings
  // finds it. The new slot index is n, the count before the addition.
  for (int64_t i = 0; i < core->Objects_Count; i++) {
    Y3dShader *instance = (Y3dShader *)core->Objects[i];
    instance->BindingData[n] = _NewBindingData(instance, binding);
  }
  return binding;
}

void Y3dShaderClass_RendererBindingsAdd(Y3dShaderClass *cls, YResource *resources, int64_t count,
                                        int32_t termCode, const char *code)
{
  // Attaches the same resources and code to both shading-language renderers, passing over one that
  // is not registered. Both bindings point at the caller's array and text, which are not copied
  // and must outlive them.
  for (const char *name : {"GLSL", "Cg"}) {
    YClass *rendererClass = _Y3dRendererClass_ByName(name);
    if (!rendererClass)
      continue;
    Y3dShaderClassRendererBinding templ = {};
    templ.SLResources = resources;
    templ.SLResources_Count = count;
    Y3dShaderClassRendererBinding *binding = Y3dShader_ClassAddRenderer(cls, rendererClass, &templ);
    if (!binding)
      continue;
    // Keeps the top four bits and replaces the rest by the low six bits of the term code. Flags
    // 0x3000 with code 0x45 give 0x3000 | 0x05 = 0x3005.
    binding->TermFlags = (uint16_t)((binding->TermFlags & 0xf000) | (termCode & 0x3f));
    binding->Code = code;
  }
}

void Y3dShader_ClassRemoveRenderer(Y3dShaderClass *cls, const YClass *rendererClass)
{
  if (!cls || Y3dShader_Classes_Count == 0)
    return;
  int64_t index = -1;
  for (int64_t i = 0; i < cls->RendererBindings_Count; i++)
    if (cls->RendererBindings[i]->RendererClass == rendererClass)
      index = i;
  if (index < 0)
    return;
  Y3dShaderClassRendererBinding *binding = cls->RendererBindings[index];
  const int64_t n = cls->RendererBindings_Count;
  // The instances are handled while the class still counts the binding, so index and n describe
  // their arrays. Each slot's data is released before the slot disappears.
  for (int64_t i = 0; i < cls->Core.Objects_Count; i++) {
    Y3dShader *instance = (Y3dShader *)cls->Core.Objects[i];
    if (!instance->BindingData)
      continue;
    if (binding->InstanceFree)
      binding->InstanceFree(instance, instance->BindingData[index]);
    free(instance->BindingData[index]);
    // Removing the last binding drops the array itself, so the shader is back to a null
    // BindingData. Otherwise the later slots close the gap: with n = 4 and index 1, two pointers
    // move down by one, keeping the slots in step with the class's bindings.
    if (n == 1) {
      free(instance->BindingData);
      instance->BindingData = nullptr;
    } else
      memmove(instance->BindingData + index, instance->BindingData + index + 1,
              (size_t)(n - index - 1) * sizeof(void *));
  }
  YLst_PointerRemoveByIndex((void ***)&cls->RendererBindings, &cls->RendererBindings_Count, index);
  // Called after the binding has left the class's list but before its memory is freed, since the
  // renderer still reads it.
  _Y3dRendererClass_ShaderClassFree(binding->RendererClass, cls, binding);
  free(binding);
}

void Y3dShaderVariant_CoreFree(Y3dShaderVariant *variant)
{
  if (!variant)
    return;
  // The parameter blocks are separate allocations, one per texture, and the array may be missing
  // altogether. They go before the array that points at them.
  for (int32_t i = 0; variant->BlenderParams && i < variant->TextureCount; i++)
    free(variant->BlenderParams[i]);
  free(variant->BlenderParams);
  free(variant->Name);
  free(variant);
}

float Y3dShader_GetTransparency(const Y3dShader *shader)
{
  if (!shader)
    return 0;
  const YcColor &t = shader->Transparent;
  // Average of the three channels scaled by Transparency, limited to 1 at the top only. White at
  // 0.5 gives 3 * 0.5 / 3 = 0.5; channels of 2 at 0.6 give 1.2, which becomes 1.
  return std::min((t.R + t.G + t.B) * shader->Transparency / 3.0f, 1.0f);
}
