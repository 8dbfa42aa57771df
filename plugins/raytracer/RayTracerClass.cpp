// The renderer class "Ray-tracer": a ray tracer of the base class
// "RayTracer" with its settings and defaults, whose RenderFrame slot
// renders the scene with the ray-tracing core.
#include "RayTracerPlugin.h"

#include "xy/ResourceGUI.h"
#include "xy/Strings.h"
#include "yapp/RendererSettings.h"

#include <stddef.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <vector>

Y3dRendererClass *RayTracerPlugin_Class = nullptr;

namespace {

// The renderers this module has started frames on. Re-registering the
// class empties its instance list, so renderers made during an earlier
// load are reached through this list alone when the plug-in unloads.
std::vector<Y3dRenderer *> _Framed;

bool _IsOurs(const void *function)
{
  return function == (const void *)RayTracerPlugin_ShadeHitShadows ||
         function == (const void *)RayTracerPlugin_ShadeHit;
}

// No worker may still run this module's code, and no shading pointer may
// point into it once it is gone.
void _LetGo(Y3dRenderer *renderer)
{
  Y3dRayTracer *tracer = (Y3dRayTracer *)renderer;
  Y3dRenderer_Stop(renderer);
  if (_IsOurs(tracer->ShadeFunction))
    tracer->ShadeFunction = nullptr;
  if (_IsOurs(tracer->ShadeFunctionNoShadows))
    tracer->ShadeFunctionNoShadows = nullptr;
}

// Runs when a renderer is freed and on every listed renderer of the class
// when the plug-in unloads.
int _Free(YObject *object)
{
  Y3dRenderer *renderer = (Y3dRenderer *)object;
  _LetGo(renderer);
  _Framed.erase(std::remove(_Framed.begin(), _Framed.end(), renderer), _Framed.end());
  return 0;
}

// The settings the class's folder of a renderer-settings panel shows, as
// controls built from these records by the host.
const XyArg _GridUI[] = {{XyN(Minimum), 1}, {XyN(Maximum), 1024}, {XyN(TextFieldDigits), 4},
                         {nullptr, 0}};
const XyArg _DepthUI[] = {{XyN(Minimum), 0}, {XyN(Maximum), 100}, {XyN(TextFieldDigits), 3},
                          {nullptr, 0}};

#define _R(field) (int64_t)offsetof(Y3dRayTracer, field)
#define _RES(name, field, ui, tip)                                                             \
  {name, YRESTYPE_INT32, _R(field), 0, 0, 0, 0, tip, ui}

const YResource _Settings[] = {
  _RES("MaxRayDepth", MaxRayDepth, _DepthUI, "Reflections and refractions a ray follows."),
  _RES("GridXC", GridXC, _GridUI, "Cells of the uniform grid along X."),
  _RES("GridYC", GridYC, _GridUI, "Cells of the uniform grid along Y."),
  _RES("GridZC", GridZC, _GridUI, "Cells of the uniform grid along Z."),
};

#undef _RES
#undef _R

// The folder's controls write the current renderer through the host's
// change function, which hands the edit to the class's Update slot.
void _GUI(Y3dRenderer *renderer, void *panel, XyFolder *folder, int32_t reason)
{
  if (!folder)
    return;
  if (reason == YRESGUI_BUILD && renderer)
    YRes_ObjectAutoGUIExt(renderer, _Settings, (int64_t)(sizeof _Settings / sizeof _Settings[0]),
                          (YResWidgetHolder **)&folder->GUIData, folder->Drawer.WorkWidget,
                          _DCB_Renderer, panel);
  else if (reason == YRESGUI_FREE)
    YResCB_ObjectAutoGUI(nullptr, folder, nullptr, nullptr, YRESGUI_FREE);
}

} // namespace

Y3dRendererClass *RayTracerPlugin_Register(void)
{
  Y3dRendererClass d;
  memset(&d, 0, sizeof d);
  d.Core.Name = (char *)"Ray-tracer";
  d.Core.StructSize = sizeof(RayTracerPlugin_Renderer);
  d.Core.SuperClass = &Y3dRayTracer_class.Core;
  d.Core.Free = _Free;
  d.RenderFrame = RayTracerPlugin_RenderFrame;
  // Edits are judged by the ray tracer's own rule: what they make again.
  d.Update = Y3dRayTracer_class.Update;
  d.GUI = _GUI;
  RayTracerPlugin_Class = Y3dRenderer_ClassRegister(&d);
  return RayTracerPlugin_Class;
}

bool RayTracerPlugin_Framing(Y3dRenderer *renderer)
{
  if (std::find(_Framed.begin(), _Framed.end(), renderer) != _Framed.end())
    return true;
  try {
    _Framed.push_back(renderer);
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

void RayTracerPlugin_Unregister(void)
{
  for (Y3dRenderer *renderer : _Framed)
    _LetGo(renderer);
  _Framed.clear();
  if (Y3dRendererClass *cls = RayTracerPlugin_Class) {
    RayTracerPlugin_Class = nullptr;
    Y3dRenderer_ClassDeactivate(cls);
  }
}
