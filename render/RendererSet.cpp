// Renderer sets: one renderer of every registered renderer class for one 3D
// window, with the output settings of rendering to files.
#include "RendererInternal.h"

#include "ycore/ObjectList.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

namespace {

void _RendererSet_Init(YObject *object)
{
  Y3dRendererSet *set = (Y3dRendererSet *)object;
  // Clearing starts after the YObject part, so the class, flags and reference count the header
  // already carries survive. The pointers and counts start at zero, which the lookups and the free
  // function rely on.
  memset((uint8_t *)set + sizeof(YObject), 0, sizeof(Y3dRendererSet) - sizeof(YObject));
  set->FrameStep = 1.0;
  set->ImageSpecs.Width = 320;
  set->ImageSpecs.Height = 240;
  set->Flags = 1;
}

int _RendererSet_Free(YObject *object)
{
  Y3dRendererSet *set = (Y3dRendererSet *)object;
  _Release(set->Held);
  free(set->FileName);
  set->FileName = nullptr;
  // Each renderer is stopped while it is still whole, and its slot is emptied before the set's
  // reference goes.
  for (int64_t i = 0; i < set->Renderers_Count; i++)
    if (Y3dRenderer *renderer = set->Renderers[i]) {
      Y3dRenderer_Stop(renderer);
      set->Renderers[i] = nullptr;
      _Y_Delete(&renderer->Header);
    }
  free(set->Renderers);
  set->Renderers = nullptr;
  set->Renderers_Count = 0;
  // Current is borrowed from the Renderers list and carries no reference of its own, so it is only
  // cleared.
  set->Current = nullptr;
  return 0;
}

#define _S(field) (int64_t)offsetof(Y3dRendererSet, field)
#define _RES(name, type, offset) {name, type, offset, 0, 0, 0, 0, nullptr, nullptr}

YResource _RendererSet_entries[] = {
  _RES("FileName", YRESTYPE_STRINGPTR, _S(FileName)),
  _RES("StartFrame", YRESTYPE_FLOAT64, _S(StartFrame)),
  _RES("EndFrame", YRESTYPE_FLOAT64, _S(EndFrame)),
  _RES("FrameStep", YRESTYPE_FLOAT64, _S(FrameStep)),
  _RES("ImageSizeX", YRESTYPE_INT32, _S(ImageSpecs.Width)),
  _RES("ImageSizeY", YRESTYPE_INT32, _S(ImageSpecs.Height)),
};

#undef _RES
#undef _S

} // namespace

YClass Y3dRendererSet_class = {
  (char *)"Y3dRendererSet", sizeof(Y3dRendererSet), nullptr, nullptr, 0, nullptr, 0, 0, 0,
  nullptr, 0, 0, _RendererSet_Init, nullptr, _RendererSet_Free};

// The count must match the rows of the table above; a row added there needs it raised.
YResourceList Y3dRendererSet_resources = {_RendererSet_entries, 6};

Y3dRendererSet *Y3dRendererSet_New(void)
{
  return (Y3dRendererSet *)YObject_New(&Y3dRendererSet_class);
}

// For a set in the caller's own storage, so the header is filled by hand. Old field values are
// overwritten without being released: a set in use must be freed first.
void Y3dRendererSet_Init(Y3dRendererSet *set)
{
  if (!set)
    return;
  memset(&set->Header, 0, sizeof set->Header);
  set->Header.Flags = YOBJECT_STATIC;
  set->Header.Class = &Y3dRendererSet_class;
  _RendererSet_Init(&set->Header);
}

// Can be called again: a class that already has a renderer here is skipped, so only the missing
// ones are made. One class failing does not stop the rest.
void Y3dRendererSet_CreateRenderers(Y3dRendererSet *set)
{
  if (!set)
    return;
  for (int64_t i = 0; i < Y3dRenderer_Classes_Count; i++) {
    Y3dRendererClass *cls = Y3dRenderer_Classes[i];
    if ((cls->Core.ResFlags & Y3DRENDERERCLASS_ABSTRACT) || Y3dRendererSet_RendererByClass(set, cls))
      continue;
    Y3dRenderer *renderer = Y3dRenderer_New(cls);
    if (!renderer)
      continue;
    renderer->RendererSet = set;
    if (!_YLst_ObjectAdd((YObject ***)&set->Renderers, &set->Renderers_Count, &renderer->Header))
      _Y_Delete(&renderer->Header);
  }
}

// Compares the class record's address, so a renderer of a subclass does not match. A null set
// gives null.
Y3dRenderer *Y3dRendererSet_RendererByClass(Y3dRendererSet *set, const Y3dRendererClass *cls)
{
  for (int64_t i = 0; set && i < set->Renderers_Count; i++)
    if (set->Renderers[i] && set->Renderers[i]->Header.Class == &cls->Core)
      return set->Renderers[i];
  return nullptr;
}

Y3dRenderer *Y3dRendererSet_RendererByClassName(Y3dRendererSet *set, const char *name)
{
  for (int64_t i = 0; set && i < set->Renderers_Count; i++) {
    Y3dRenderer *renderer = set->Renderers[i];
    if (renderer && renderer->Header.Class && YStr_Equal(renderer->Header.Class->Name, name))
      return renderer;
  }
  return nullptr;
}

// The flags are or-ed in, so changes still pending stay: 1 pending and 4 passed leave 5. A null
// except marks every renderer of the set.
void Y3dRendererSet_MarkChanges(Y3dRendererSet *set, Y3dRenderer *except, uint32_t sceneFlags)
{
  for (int64_t i = 0; set && i < set->Renderers_Count; i++)
    if (set->Renderers[i] && set->Renderers[i] != except)
      set->Renderers[i]->Pending.SceneFlags |= sceneFlags;
}

// Returns 0 only when the ray tracer becomes current. YRES_NOT_FOUND can still leave a usable
// Current, the earlier choice or else the first renderer.
int Y3dRendererSet_InitToRayTracer(Y3dRendererSet *set)
{
  if (!set)
    return YRES_NOT_FOUND;
  if (!set->Renderers)
    Y3dRendererSet_CreateRenderers(set);
  if (set->Renderers_Count == 0)
    return YRES_NOT_FOUND;
  if (Y3dRendererClass *cls = Y3dRenderer_ClassByName("Ray-tracer"))
    if (Y3dRenderer *renderer = Y3dRendererSet_RendererByClass(set, cls)) {
      set->Current = renderer;
      return 0;
    }
  if (!set->Current)
    set->Current = set->Renderers[0];
  return YRES_NOT_FOUND;
}
