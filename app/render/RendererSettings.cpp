// The renderer settings panel: its folders built from resources, the
// anti-aliasing sub-panels and the field-copy callbacks.
#include "yapp/RendererSettings.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "ycore/Log.h"
#include "xy/ResourceGUI.h"
#include "xy/Scale.h"
#include "xy/Shell.h"
#include "y3d/Change.h"
#include "y3d/Scene.h"
#include "ygl/Display.h"
#include "yapp/RendererControl.h"
#include "yrender/Renderer.h"

namespace {

const char _Source[] = "Renderer";

// A non-null result also proves that the panel itself is non-null, so the callbacks below use the
// panel's other fields without a second check.
Y3dRenderer *_CurrentOf(void *panel)
{
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  return p && p->RendererSet ? p->RendererSet->Current : nullptr;
}

Y3dRendererClass *_ClassOf(Y3dRenderer *renderer)
{
  return (Y3dRendererClass *)renderer->Header.Class;
}

// A class reacts to changes of its settings when it has an Update slot and
// is active.
bool _Reacts(const Y3dRendererClass *cls)
{
  return cls && cls->Update && (cls->Core.Flags & YCLASS_ACTIVE);
}

void *_UserData0(XyWidget *widget)
{
  XyBase *base = widget ? XyWidgetGetBase(widget) : nullptr;
  return base ? base->UserData0 : nullptr;
}

// Missing call data reads as 0, and the callbacks then store that 0 in the setting.
int32_t _ScaleInt(void *callData)
{
  return callData ? ((const XyScaleCallbackData *)callData)->Value.I32 : 0;
}

const char *_NameOf(const YObject *object)
{
  return object && object->Name ? object->Name : "";
}

bool _IsRenderer(const Y3dRenderer *renderer)
{
  return renderer && _Y_IsSubClass(renderer->Header.Class, &Y3dRenderer_class.Core);
}

} // namespace

// Y3dRenderer_UpdateStats compares a class's GUI slot with this function's address and skips the
// statistics refresh for a class that uses it.
void Y3dRenderer_GUIFromResources(Y3dRenderer *renderer, void *panel, XyFolder *folder,
                                  int32_t reason)
{
  YResCB_ObjectAutoGUI(renderer, folder, _DCB_Renderer, panel, reason);
}

void _DCB_Renderer(const YResource *resource, void *value, void *panel)
{
  Y3dRenderer *r = _CurrentOf(panel);
  if (!r || !resource || !value)
    return;
  Y3dRendererClass *cls = _ClassOf(r);
  // The settings as they were, for the class to compare with: a plain byte
  // copy that shares the renderer's memory, so it is freed, never released.
  Y3dRenderer *before = nullptr;
  // The copy has to be made before the field is written, or Update would find no difference. If
  // the allocation fails, the new value is still stored but Update and the redraw are skipped.
  if (_Reacts(cls) && cls->Core.StructSize > 0) {
    before = (Y3dRenderer *)malloc((size_t)cls->Core.StructSize);
    if (before)
      memcpy((void *)before, (const void *)r, (size_t)cls->Core.StructSize);
  }
  // The offset counts bytes from the start of the renderer record: offset 64 with an INT32
  // resource overwrites bytes 64 to 67.
  char *field = (char *)r + resource->Offset;
  switch (resource->Type & YRESTYPE_MASK) {
  case YRESTYPE_BOOLEAN:
    *(uint8_t *)field = *(const uint8_t *)value;
    break;
  case YRESTYPE_INT32:
    memcpy(field, value, sizeof(int32_t));
    break;
  case YRESTYPE_FLOAT32:
    memcpy(field, value, sizeof(float));
    break;
  // A resource of another type leaves the field as it was, yet a class that reacts still gets its
  // Update call, with two equal records.
  default:
    break;
  }
  if (!before)
    return;
  if (before->Shadows != r->Shadows || before->Reflections != r->Reflections ||
      before->Transparency != r->Transparency)
    r->Pending.SceneFlags |= Y3DCHANGE_LIGHT;
  // The light flag is set on the renderer before this call and the redraw passes no flags of its
  // own; the next frame takes the flag from Pending.
  const int redraw = cls->Update(before, r);
  free((void *)before);
  if (redraw)
    Y3dWindow_Redraw(((Y3dpRendererSettingsPanel *)panel)->Window, Y3d_Scene, 0, 0, 1);
}

// The name is matched by address, not by its characters, so the caller must pass the very pointer
// kept in the matrix's user data. With three panels and a match on the second, the list carries
// the flags 0, 1, 0.
void Y3dRendererSettingsPanel_SwitchAAMatrix(Y3dpRendererSettingsPanel *panel, const char *name)
{
  if (!panel || panel->AAPanels_Count <= 0 || !panel->AAPanels)
    return;
  std::vector<XyChangeManageItem> items;
  for (int64_t i = 0; i < panel->AAPanels_Count; i++) {
    XyWidget *matrix = panel->AAPanels[i].MatrixW;
    items.push_back({matrix, (uint8_t)(matrix && _UserData0(matrix) == (const void *)name)});
  }
  XyWidgets_ChangeManage(items.data(), (uint32_t)items.size());
}

Y3dpRendererAAPanel *Y3dRendererSettingsPanel_GetAAPanel(Y3dpRendererSettingsPanel *panel,
                                                         const char *name)
{
  // The loop condition also covers a null panel or a missing array, which both end in the null
  // result. The returned pointer refers into the panel's own array.
  for (int64_t i = 0; panel && panel->AAPanels && i < panel->AAPanels_Count; i++) {
    XyWidget *matrix = panel->AAPanels[i].MatrixW;
    if (matrix && _UserData0(matrix) == (const void *)name)
      return &panel->AAPanels[i];
  }
  return nullptr;
}

void _Y3dDCB_AntiAliasing_NAnisotropicTextureSamples(XyWidget *, void *panel, void *callData)
{
  Y3dRenderer *r = _CurrentOf(panel);
  if (!r)
    return;
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  const char *window = _NameOf(p->Window ? &p->Window->Header : nullptr);
  const char *cls = r->Header.Class && r->Header.Class->Name ? r->Header.Class->Name : "";
  // The value before and after the change, each on a line of its own.
  const auto print = [&, function = __func__](int line) {
    // The outer function's name is captured because __func__ inside a lambda would name the
    // lambda's call operator. The sample count is read at each call, so the same lambda prints the
    // old value and then the new one.
    printf("%s() %s:%d  [%s%s%s] %s%s%s  TxSamples %d\n", function, _Source, line, YCodeGreen,
           window, YCodeNormal, YCodeGreen, cls, YCodeNormal, r->TextureAnisoSamples);
  };
  print(__LINE__);
  r->TextureAnisoSamples = _ScaleInt(callData);
  print(__LINE__);
  Y3dWindow_Redraw(p->Window, Y3d_Scene, Y3DCHANGE_TextureFILTERING, Y3DRENDERCHANGE_RAY_SETTINGS,
                   1);
  // The new value must already be stored: with ApplyToAllWindows set, the callback copies it from
  // the current renderer of this window to those of the other shown windows.
  Y3dRenderer_ApplyChanges(p->Window, p->ApplyToAllWindows, Y3DCHANGE_TextureFILTERING,
                           Y3DRENDERCHANGE_RAY_SETTINGS,
                           YFieldCopyCallback_AntiAliasing_NAnisotropicTextureSamples);
}

void _Y3dDCB_NumOfSubFrames(XyWidget *, void *panel, void *callData)
{
  Y3dRenderer *r = _CurrentOf(panel);
  if (!r)
    return;
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  r->SubFrames = _ScaleInt(callData);
  // No scene flags are passed, only the renderer flag for ray settings, which goes to this
  // window's redraw.
  Y3dRenderer_ApplyChanges(p->Window, p->ApplyToAllWindows, 0, Y3DRENDERCHANGE_RAY_SETTINGS,
                           YFieldCopyCallback_AntiAliasing_NumOfSubFrames);
}

// Copies this one field, so the target's other settings stay its own. A null target or one outside
// the renderer class is left untouched.
void YFieldCopyCallback_AntiAliasing_NAnisotropicTextureSamples(Y3dRenderer *source,
                                                                Y3dRenderer *target)
{
  if (source && _IsRenderer(target))
    target->TextureAnisoSamples = source->TextureAnisoSamples;
}

void YFieldCopyCallback_AntiAliasing_NumOfSubFrames(Y3dRenderer *source, Y3dRenderer *target)
{
  if (source && _IsRenderer(target))
    target->SubFrames = source->SubFrames;
}
