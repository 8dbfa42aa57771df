// The registry of renderer classes: registration by name (a name registered
// again fills the same record, so renderers and shader bindings that hold it
// stay valid across a plug-in reload), placeholders, deactivation, lookup
// and release at exit.
#include "yrender/Renderer.h"

#include "ycore/ClassRegistry.h"
#include "ycore/List.h"
#include "ycore/Resource.h"
#include "ycore/StrCompare.h"

#include <stdlib.h>
#include <string.h>

Y3dRendererClass **Y3dRenderer_Classes = nullptr;
int64_t Y3dRenderer_Classes_Count = 0;

namespace {

YClass *_Core(Y3dRendererClass *cls) { return &cls->Core; }

// The family's slots from ClassFree through ShaderClassFree, the reserved
// word and the two size words, as a deactivation leaves them.
void _ClearFamilySlots(Y3dRendererClass *cls)
{
  cls->ClassFree = nullptr;
  cls->ThreadInit = nullptr;
  cls->ThreadFree = nullptr;
  cls->FreeCaches = nullptr;
  cls->Update = nullptr;
  cls->RenderFrame = nullptr;
  cls->BindMaterial = nullptr;
  cls->UnbindMaterial = nullptr;
  cls->GUI = nullptr;
  cls->ShaderClassFree = nullptr;
  cls->Reserved = nullptr;
  cls->ShaderClassRendererBindingSize = 0;
  cls->UserSize = 0;
}

int64_t _IndexOf(const Y3dRendererClass *cls)
{
  return YLst_PointerGetIndex((void *const *)Y3dRenderer_Classes, Y3dRenderer_Classes_Count, cls);
}

// Every shader class drops its binding of this renderer class.
void _RemoveShaderBindings(Y3dRendererClass *cls)
{
  for (int64_t i = 0; i < Y3dShader_Classes_Count; i++)
    Y3dShader_ClassRemoveRenderer(Y3dShader_Classes[i], _Core(cls));
}

} // namespace

Y3dRendererClass *Y3dRenderer_ClassRegister(const Y3dRendererClass *description)
{
  if (!description || description->Core.StructSize > Y3dRENDERER_MAX_SIZE)
    return nullptr;
  Y3dRendererClass *existing = Y3dRenderer_ClassByName(description->Core.Name);
  // A record filled again keeps its flags word and takes the description's.
  const uint16_t keptFlags = existing ? existing->Core.ResFlags : 0;
  if (existing) {
    // Renderers made before stay valid but are no longer listed.
    free(existing->Core.Objects);
    _YCoreClass_ReleaseCollected(_Core(existing));
  }
  Y3dRendererClass *cls = (Y3dRendererClass *)_YCoreClass_Enter(
      &description->Core, existing ? _Core(existing) : nullptr, sizeof(Y3dRendererClass),
      (void ***)&Y3dRenderer_Classes, &Y3dRenderer_Classes_Count, nullptr, 0);
  if (!cls)
    return nullptr;
  cls->Core.ResFlags |= keptFlags | Y3DRENDERERCLASS_RESOURCES_BORROWED;
  cls->ClassFree = description->ClassFree;
  cls->ThreadInit = description->ThreadInit;
  cls->ThreadFree = description->ThreadFree;
  cls->FreeCaches = description->FreeCaches;
  cls->Update = description->Update;
  cls->RenderFrame = description->RenderFrame;
  cls->BindMaterial = description->BindMaterial;
  cls->UnbindMaterial = description->UnbindMaterial;
  cls->GUI = description->GUI;
  cls->ShaderClassFree = description->ShaderClassFree;
  cls->Reserved = nullptr;
  cls->ShaderClassRendererBindingSize = 0;
  cls->UserSize = 0;
  cls->ClassData = nullptr;
  return cls;
}

Y3dRendererClass *Y3dRenderer_ClassRegisterInactive(const char *name)
{
  Y3dRendererClass *cls = (Y3dRendererClass *)calloc(1, sizeof(Y3dRendererClass));
  if (!cls)
    return nullptr;
  YCoreClass_InitInactiveNew(name, _Core(cls), 1);
  cls->Core.Flags |= YCLASS_FAMILY;
  cls->Core.StructSize = Y3dRenderer_class.Core.StructSize;
  if ((name && !cls->Core.Name) ||
      YLst_PointerAdd((void ***)&Y3dRenderer_Classes, &Y3dRenderer_Classes_Count, cls) != 0) {
    free(cls->Core.Name);
    free(cls);
    return nullptr;
  }
  return cls;
}

void Y3dRenderer_ClassDeactivate(Y3dRendererClass *cls)
{
  if (!cls || _IndexOf(cls) < 0)
    return;
  _RemoveShaderBindings(cls);
  if (YClassFreeFunc release = cls->Core.Free)
    for (int64_t i = 0; i < cls->Core.Objects_Count; i++)
      if (cls->Core.Objects[i])
        release(cls->Core.Objects[i]);
  if (cls->ClassFree)
    cls->ClassFree(cls);
  _YCoreClass_Deactivate(_Core(cls));
  _ClearFamilySlots(cls);
}

void Y3dRenderer_ClassesFree(void)
{
  for (int64_t i = 0; i < Y3dRenderer_Classes_Count;) {
    Y3dRendererClass *cls = Y3dRenderer_Classes[i];
    for (int64_t k = 0; k < cls->Core.Objects_Count; k++) {
      YObject *object = cls->Core.Objects[k];
      if (object && object->RefCnt < 1) {
        cls->Core.Objects[k] = nullptr;
        _Y_Delete(object);
      }
    }
    _RemoveShaderBindings(cls);
    if (cls->Core.Objects_Count > 0) {
      i++;
      continue;
    }
    _YCoreClass_Release(_Core(cls));
    cls->Core.Init = nullptr;
    cls->Core.Copy = nullptr;
    cls->Core.Free = nullptr;
    cls->ClassFree = nullptr;
    free(cls->Core.Objects);
    if (cls->Core.Flags & YCLASS_NAME_OWNED)
      free(cls->Core.Name);
    YLst_PointerRemoveByIndex((void ***)&Y3dRenderer_Classes, &Y3dRenderer_Classes_Count, i);
    free(cls);
  }
}

Y3dRendererClass *Y3dRenderer_ClassByName(const char *name)
{
  for (int64_t i = 0; i < Y3dRenderer_Classes_Count; i++)
    if (YStr_Equal(Y3dRenderer_Classes[i]->Core.Name, name))
      return Y3dRenderer_Classes[i];
  return nullptr;
}

// What the shader registry asks of a renderer class (its own record, a
// Y3dRendererClass): the size of its bindings, the release of one binding,
// and the registered class of a name.
int64_t _Y3dRendererClass_ShaderBindingSize(const YClass *rendererClass)
{
  return rendererClass ? ((const Y3dRendererClass *)rendererClass)->ShaderClassRendererBindingSize
                       : 0;
}

void _Y3dRendererClass_ShaderClassFree(const YClass *rendererClass, Y3dShaderClass *cls,
                                       Y3dShaderClassRendererBinding *binding)
{
  if (!rendererClass)
    return;
  if (Y3dRendererShaderClassFreeFunc release =
          ((const Y3dRendererClass *)rendererClass)->ShaderClassFree)
    release(cls, binding);
}

YClass *_Y3dRendererClass_ByName(const char *name)
{
  Y3dRendererClass *cls = Y3dRenderer_ClassByName(name);
  return cls ? &cls->Core : nullptr;
}

int64_t Y3dRenderer_ClassActiveSubClasses(const Y3dRendererClass *cls)
{
  int64_t n = 0;
  for (int64_t i = 0; i < Y3dRenderer_Classes_Count; i++) {
    const Y3dRendererClass *other = Y3dRenderer_Classes[i];
    if (other != cls && (other->Core.Flags & YCLASS_ACTIVE) && _Y_IsSubClass(&other->Core, &cls->Core))
      n++;
  }
  return n;
}
