// The seven built-in GL renderers over their common GPU superclass: class
// templates, the display settings each gives a new renderer, registration
// with the shared frame buffers, and the settings dialog's update check.
#include "ygl/GLRenderers.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "yapp/GLRendererPanels.h"
#include "yapp/Prefs.h"
#include "ycore/Color.h"
#include "ygl/Display.h"
#include "ygl/GLRenderer.h"
#include "ygl/HierarchyDraw.h"
#include "gl/GLRenderersInternal.h"
#include "render/RendererInternal.h"

// Builds one class template per built-in renderer and turns the templates into registered classes.
// Y3dGL_GLRenderersRegister copies each entry of the definition table, registers the copy, stores
// the result in that entry's global and in the built-in list, then makes the two shared frame
// buffers; Y3dGL_GLRenderersUnregister undoes this by walking the list. The templates share their
// Free, Update and RenderFrame functions and differ in name, GUI, resources and an Init function
// that passes a small settings record to _GL_Init. A new renderer starts with an empty GL light
// table, which _Free releases.
Y3dRendererClass *Y3dWireframeRenderer_class = nullptr;
Y3dRendererClass *Y3dWireAndZRenderer_class = nullptr;
Y3dRendererClass *Y3dHiddenLineRenderer_class = nullptr;
Y3dRendererClass *Y3dColorWireRenderer_class = nullptr;
Y3dRendererClass *Y3dShadedWireRenderer_class = nullptr;
Y3dRendererClass *Y3dSolidRenderer_class = nullptr;
Y3dRendererClass *Y3dShadedSolidRenderer_class = nullptr;

Y3dRendererClass *Y3d_BuiltInRendererClasses[Y3D_MAX_BUILTIN_RENDERER_CLASSES] = {};
int64_t Y3d_BuiltInRendererClasses_Count = 0;

namespace {

// The resources carry no user-interface description of their own.
const char _EmptyUI[] = "";

// The offset is taken in Y3dRenderer, so it also holds for the larger Y3dGLRenderer, which is cast
// to and from that type. The resource type has to agree with the field, because the table carries
// nothing but type and offset to reach it.
#define _RES(name, type, field)                                                                   \
  {name, type, (int64_t)offsetof(Y3dRenderer, field), 0, 0, 0, 0, nullptr, _EmptyUI}

YResource _GPURenderer_resources[] = {
  _RES("Line AA", YRESTYPE_BOOLEAN, GPUAA.LineAA),
  _RES("Polygon AA", YRESTYPE_BOOLEAN, GPUAA.PolyAA),
  _RES("MSAA", YRESTYPE_UINT16, GPUAA.MSAA),
  _RES("SSAA", YRESTYPE_UINT16, GPUAA.SSAA),
};

YResource _Solid_resources[] = {
  _RES("Transparency", YRESTYPE_BOOLEAN, Transparency),
};

YResource _ShadedSolid_resources[] = {
  _RES("Shadows", YRESTYPE_BOOLEAN, Shadows),
  _RES("Transparency", YRESTYPE_BOOLEAN, Transparency),
};

#undef _RES

// What one GL renderer class gives a new renderer.
struct _Settings {
  uint8_t UnselectedWireframe;
  uint8_t Style;
  uint8_t Tx;
  uint8_t Shadows;
};

void _GL_Init(Y3dRenderer *r, const _Settings &s)
{
  Yc_RGBAiToRGBAf32(&Y3dp_Prefs.ViewBackgroundRGBAiColor, r->BGColor);
  r->Show.UnselectedObjectWireframe = s.UnselectedWireframe;
  r->Show.SelectedObjectWireframe = 1;
  // The style is ORed in, so drawing-mode bits that are already set survive; Tx and Shadows are
  // overwritten.
  r->DrawingMode |= s.Style;
  r->Tx = s.Tx;
  r->Shadows = s.Shadows;
  Y3dGPUAA_Init(&r->GPUAA);
  Y3dGLRenderer *gl = (Y3dGLRenderer *)r;
  // The table must start as null with count 0: _Free passes the pointer to free, which accepts
  // null but not an uninitialised value.
  gl->GLLights = nullptr;
  gl->GLLights_Count = 0;
}

// An Init slot receives nothing but the object, so each class needs a function of its own to carry
// its settings. _GL_ShadedWireInit, for example, calls _GL_Init with {1, 0x24, 1, 1}, in the field
// order of _Settings.
#define _INIT(name, unselected, style, tx, shadows)                                               \
  void name(YObject *object) { _GL_Init((Y3dRenderer *)object, {unselected, style, tx, shadows}); }

_INIT(_GL_WireframeInit, 1, 0x00, 0, 0)
_INIT(_GL_WireAndZInit, 1, 0x04, 0, 0)
_INIT(_GL_HiddenLineInit, 1, 0x0c, 0, 0)
_INIT(_GL_ColorWireInit, 1, 0x14, 0, 0)
_INIT(_GL_ShadedWireInit, 1, 0x24, 1, 1)
_INIT(_GL_SolidInit, 0, 0x1d, 1, 0)
_INIT(_GL_ShadedSolidInit, 0, 0x2d, 1, 1)

#undef _INIT

int _Free(YObject *object)
{
  Y3dGLRenderer *gl = (Y3dGLRenderer *)object;
  free(gl->GLLights);
  gl->GLLights = nullptr;
  gl->GLLights_Count = 0;
  return 0;
}

// The name and resource pointers are stored, not copied, so they must outlive the class; string
// literals and the static tables here do.
constexpr Y3dRendererClass _Class(const char *name, int64_t size, YClass *super,
                                  YResource *resources, int64_t numOfResources)
{
  Y3dRendererClass c{};
  c.Core.Name = (char *)name;
  c.Core.StructSize = size;
  c.Core.SuperClass = super;
  c.Core.Resources = resources;
  c.Core.NumOfResources = numOfResources;
  return c;
}

constexpr Y3dRendererClass _Template(const char *name, YClassInitFunc init,
                                     Y3dRendererGUIFunc gui, YResource *resources,
                                     int64_t numOfResources)
{
  // The instance size is that of Y3dGLRenderer, not of the superclass's Y3dRenderer, because
  // _GL_Init and _Free access the light-table fields that the larger type adds.
  Y3dRendererClass c = _Class(name, sizeof(Y3dGLRenderer), &Y3dGPURenderer_class.Core, resources,
                              numOfResources);
  c.Core.Init = init;
  c.Core.Free = _Free;
  c.Update = Y3dGL_Update;
  c.RenderFrame = _GL_Render;
  c.GUI = gui;
  return c;
}

#define _COUNT(a) (int64_t)(sizeof a / sizeof a[0])

// The templates in registration order, with the global each fills.
struct _Definition {
  Y3dRendererClass Class;
  Y3dRendererClass **Global;
};

const _Definition Y3dGLRendererDefinitions[] = {
  {_Template("Wireframe", _GL_WireframeInit, _Y3dOpenGLRenderer_GUI, nullptr, 0),
   &Y3dWireframeRenderer_class},
  {_Template("Wire+Z", _GL_WireAndZInit, _Y3dOpenGLRenderer_GUI, nullptr, 0),
   &Y3dWireAndZRenderer_class},
  {_Template("Hidden line", _GL_HiddenLineInit, _Y3dOpenGLRenderer_GUI, nullptr, 0),
   &Y3dHiddenLineRenderer_class},
  {_Template("Color wire", _GL_ColorWireInit, _Y3dOpenGLRenderer_GUI, nullptr, 0),
   &Y3dColorWireRenderer_class},
  {_Template("Shaded wire", _GL_ShadedWireInit, _Y3dOpenGLRenderer_GUI, nullptr, 0),
   &Y3dShadedWireRenderer_class},
  {_Template("Solid", _GL_SolidInit, _Y3dGLSolid_GUI, _Solid_resources,
             _COUNT(_Solid_resources)),
   &Y3dSolidRenderer_class},
  {_Template("Shaded solid", _GL_ShadedSolidInit, _Y3dGLShadedSolid_GUI, _ShadedSolid_resources,
             _COUNT(_ShadedSolid_resources)),
   &Y3dShadedSolidRenderer_class},
};

// A new shared frame buffer into slot, releasing the one before.
void _SharedNew(YpGPUFrameBuffer **slot, const char *name)
{
  // The slot gets its new buffer before the old one is deleted, so it does not point at a deleted
  // buffer in between. Registering again therefore replaces the buffers.
  YpGPUFrameBuffer *previous = *slot;
  *slot = (YpGPUFrameBuffer *)YpGPUFrameBuffer_New(name);
  if (previous)
    _Y_Delete(&previous->Header);
}

} // namespace

// No slots of its own: the subclasses and GPU renderer plug-ins bring them.
Y3dRendererClass Y3dGPURenderer_class =
    _Class("Y3dGPURenderer", sizeof(Y3dRenderer), &Y3dRenderer_class.Core,
           _GPURenderer_resources, _COUNT(_GPURenderer_resources));

#undef _COUNT

void Y3dGL_GLRenderersRegister(void)
{
  for (const _Definition &d : Y3dGLRendererDefinitions) {
    // The table is const and registration takes a writable class, so it works on a copy and the
    // template stays unchanged.
    Y3dRendererClass scratch = d.Class;
    Y3dRendererClass *cls = Y3dRenderer_ClassRegister(&scratch);
    *d.Global = cls;
    // A class that failed to register leaves null in its global and takes no place in the list, so
    // the entries below the count are non-null. A full list drops the class from the list but not
    // from its global.
    if (cls && Y3d_BuiltInRendererClasses_Count < Y3D_MAX_BUILTIN_RENDERER_CLASSES)
      Y3d_BuiltInRendererClasses[Y3d_BuiltInRendererClasses_Count++] = cls;
  }
  _SharedNew(&Y3dGL_SharedFBO0, "Shared0");
  _SharedNew(&Y3dGL_SharedFBO1, "Shared1");
}

void Y3dGL_GLRenderersUnregister(void)
{
  for (int64_t i = 0; i < Y3d_BuiltInRendererClasses_Count; i++)
    Y3dRenderer_ClassDeactivate(Y3d_BuiltInRendererClasses[i]);
  // The count, not a null entry, bounds the list; at 0 the next registration fills it from the
  // first place again.
  Y3d_BuiltInRendererClasses_Count = 0;
  _Release(Y3dGL_SharedFBO0);
  _Release(Y3dGL_SharedFBO0Last3DWindow);
  _Release(Y3dGL_SharedFBO1);
  _Release(Y3dGL_SharedFBO1Last3DWindow);
}

int Y3dGL_Update(Y3dRenderer *before, Y3dRenderer *renderer)
{
  // Compares the four components exactly, so a change in the fourth alone is enough. Writing the
  // test as a negated equality also makes a NaN count as a change. The first difference raises the
  // low 31 scene flags and returns 1; with equal colours the result tells whether flags were
  // already pending.
  for (int i = 0; i < 4; i++)
    if (!(before->BGColor[i] == renderer->BGColor[i])) {
      renderer->Pending.SceneFlags |= 0x7fffffffu;
      return 1;
    }
  return renderer->Pending.SceneFlags != 0;
}
