// The 3D panel: its class, its creation and the once-only start of the GL
// visuals and contexts, the modules, the libraries and the renderer set.
#include "yapp/Panel.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <utility>

#include <GL/glx.h>

#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Path.h"
#include "yimage/Image.h"
#include "xy/Color.h"
#include "xy/Event.h"
#include "xy/GL.h"
#include "xy/ImageDraw.h"
#include "xy/Layout.h"
#include "xy/Matrix.h"
#include "xy/Resources.h"
#include "y3d/Basics.h"
#include "y3d/Change.h"
#include "y3d/Component.h"
#include "y3d/IO.h"
#include "y3d/Library.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "y3d/Spline.h"
#include "ygl/GPU.h"
#include "ygl/Display.h"
#include "ygl/GLRenderer.h"
#include "ygl/GLRenderers.h"
#include "ygl/GPUContext.h"
#include "ygl/HierarchyDraw.h"
#include "ygl/Window.h"
#include "yapp/Bars.h"
#include "yapp/Menus.h"
#include "yapp/MeshEdit.h"
#include "yapp/NodePanel.h"
#include "yapp/PointerModes.h"
#include "yapp/SceneFiles.h"
#include "yapp/PanelImages.h"
#include "yapp/CameraRig.h"
#include "yapp/ObjectPanel.h"
#include "yapp/PendingServices.h"
#include "yapp/Plugins.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yrender/Accelerator.h"
#include "yrender/Renderer.h"
#include "yrender/Rendering.h"

// Builds a 3D panel's widget tree and, with the first panel, starts everything that panels share.
// Y3dPanel_Create registers a panel and makes its two outer matrices. While _Initialized is false
// it then runs the start, which makes GL visuals and contexts before it loads modules and
// renderers. The windows' layout and the bars follow, switched by the preferences. Visuals,
// contexts, scene and renderer set live in globals, so later panels reuse them. Y3dGL_ContextsFree
// drops the GL part and lets the start run again, and Y3dPanel_ClassHooksFree takes back drawing
// hooks and icons.
XyWidget *Y3dp_TopShellW = nullptr, *Y3dp_ParentW = nullptr;
void (*Y3dp_ExitFunction)(void) = nullptr;
int32_t Y3dp_ModelPanelColumns = 0, Y3dp_ModelPanelRows = 0;
Y3dpUserInputContext Y3dp_UserInputContext = {0, -1, 0};

// The main and the 4-sample pointer can name one visual, each with its own count on it. The stereo
// pointer stays null unless the preference asks for stereo and a visual is found.
XyVisual *Y3dGL_Visual = nullptr, *Y3dGL_VisualMSAA4 = nullptr, *Y3dGL_VisualStereo = nullptr;
Y3dGPUContext *Y3dGL_Context = nullptr, *Y3dGL_ContextMSAA4 = nullptr,
              *Y3dGL_ContextStereo = nullptr;

#define Y3DGL_RGB_ATTRIBUTES                                                                  \
  GLX_DOUBLEBUFFER, GLX_USE_GL, GLX_RGBA, GLX_RED_SIZE, 1, GLX_GREEN_SIZE, 1, GLX_BLUE_SIZE, 1
// Each size is followed by its least value, the other attributes stand alone, and None has to end
// the list. This list asks for an alpha channel, which the RGB lists below leave out.
int Y3dGL_AttributesRGBA[] = {Y3DGL_RGB_ATTRIBUTES, GLX_ALPHA_SIZE, 1, GLX_DEPTH_SIZE, 8, None};
int Y3dGL_AttributesRGBAMSAA4[] = {Y3DGL_RGB_ATTRIBUTES, GLX_ALPHA_SIZE, 1, GLX_DEPTH_SIZE, 8,
                                   None};
int Y3dGL_AttributesRGB[] = {Y3DGL_RGB_ATTRIBUTES, GLX_DEPTH_SIZE, 8, None};
int Y3dGL_AttributesRGBMSAA4[] = {Y3DGL_RGB_ATTRIBUTES, GLX_DEPTH_SIZE, 8, None};
int Y3dGL_AttributesStereo[] = {Y3DGL_RGB_ATTRIBUTES, GLX_DEPTH_SIZE, 8, GLX_STEREO, None};

namespace {

// Set only at the end of a complete start, so one that failed half way is tried again by the next
// Y3dPanel_Create.
bool _Initialized = false;

// Clears what lies behind the YObject header, which must be the first member of Y3dPanel. The
// header is skipped because the class pointer and the reference count live there.
void _Panel_Init(YObject *object)
{
  Y3dPanel *panel = (Y3dPanel *)object;
  memset((char *)panel + sizeof(YObject), 0, sizeof(Y3dPanel) - sizeof(YObject));
  // These two start non-zero, so they have to follow the memset.
  panel->Word = -1;
  panel->Byte1 = 1;
}

// Cuts the links to the panel before it goes: the windows first, while the list can still be
// walked, then the list, then the layout widget's pointer. The widgets are not destroyed here.
int _Panel_Free(YObject *object)
{
  Y3dPanel *panel = (Y3dPanel *)object;
  // A window keeps no pointer to a panel that is gone.
  for (int64_t i = 0; i < panel->Windows_Count; i++) {
    YObject *w = panel->Windows[i];
    // The list is typed for plain objects, so the class is checked before the cast, and null
    // entries are passed over.
    if (w && _Y_IsSubClass(w->Class, &Y3dpWindow_class))
      ((Y3dpWindow *)w)->Panel = nullptr;
  }
  YLst_ObjectsFreeA(&panel->Windows, &panel->Windows_Count, &panel->Windows_CountAllocated);
  if (panel->LayoutW)
    Xy_SetValuesVa(panel->LayoutW, XyN(UserData0), (void *)nullptr, nullptr);
  Y3dTransformPanel_Free(panel->TransformPanel);
  panel->TransformPanel = nullptr;
  return 0;
}

// "<directory>/<name>", owned.
char *_PathJoin(const char *directory, const char *name)
{
  return strdup((std::string(directory) + "/" + name).c_str());
}

// The panel directory of a path preference, or <launch>/<folder>: owned.
char *_Directory(const char *preference, const char *folder)
{
  // A preference is copied so that callers can free the result in either case. Without one, a
  // launch path of /opt/app and the folder Plugins give /opt/app/Plugins, and a null launch path
  // gives ./Plugins.
  if (preference)
    return strdup(preference);
  char *launch = Y_LaunchPath();
  char *path = _PathJoin(launch ? launch : ".", folder);
  free(launch);
  return path;
}

// One attempt at a visual: the attribute list, and the pixel type that Yp_GPUInfo reports if it
// succeeds, 5 for the lists with alpha and 6 for those without.
struct _VisualChoice {
  int *Attributes;
  const char *Name;   // printed before the list is tried; null for the first
  uint16_t PixelType;
};

// Tries the lists in order; the first visual made serves as the main and as
// the 4-sample visual alike (the two lists of each kind are equal).
bool _ChooseVisuals(XyDisplay *display)
{
  // The lists with alpha come first, so alpha is given up only when neither of them yields a
  // visual.
  static const _VisualChoice choices[] = {{Y3dGL_AttributesRGBAMSAA4, nullptr, 5},
                                          {Y3dGL_AttributesRGBA, "RGBA", 5},
                                          {Y3dGL_AttributesRGBMSAA4, "RGB-MSAA4", 6},
                                          {Y3dGL_AttributesRGB, "RGB", 6}};
  for (const _VisualChoice &c : choices) {
    if (c.Name) {
      printf("%s() %s:%d %s%s%s\n", "Y3dPanel_Create", "Panel", __LINE__, YCodeYellow, c.Name,
             YCodeNormal);
      fflush(stdout);
    }
    XyVisual *visual = XyGL_VisualNew(display, display ? display->ScreenNumber : 0, c.Attributes);
    if (!visual)
      continue;
    // Y3dGL_ContextsFree calls _Y_Delete through each of the two globals, so the one visual needs
    // a count for each. With a single count the second call would reach a visual already gone.
    visual->Header.RefCnt += 2; // the main and the 4-sample visual
    Y3dGL_Visual = Y3dGL_VisualMSAA4 = visual;
    Yp_GPUInfo.WindowPixelType = c.PixelType;
    Yp_GPUInfo.WindowComponentType = 3;
    return true;
  }
  return false;
}

void _NoOpenGL(void)
{
  printf("%s() %s:%d  %sCould not initialize OpenGL%s (XyGL_VisualNew failed)\n",
         "Y3dPanel_Create", "Panel", __LINE__, YCodeRed, YCodeNormal);
  fflush(stdout);
}

// A direct GLX context on the visual wrapped as a GPU context, or null.
Y3dGPUContext *_ContextNew(XyVisual *visual)
{
  void *glx = XyGL_ContextNew(visual, 1);
  if (!glx)
    return nullptr;
  Y3dGPUContext *context = Y3dGLContext_New();
  if (!context) {
    // The raw GLX context has no owner until the wrapper holds it, so it is freed by hand here.
    XyGL_ContextFree(visual, glx);
    return nullptr;
  }
  context->GLXContext = glx;
  return context;
}

// Writes through the pointer even on failure, so the global is null again and a later start
// retries.
bool _ContextNewOrSay(XyVisual *visual, Y3dGPUContext **context)
{
  if (!(*context = _ContextNew(visual))) {
    printf("Couldn't create GL context\n");
    fflush(stdout);
    return false;
  }
  return true;
}

// The icon of an object class from a 3D file of the data directory: a mesh
// replaces the class's icon, anything else is released.
void _LoadIcon(Y3dObjectClass *cls, const char *dataDir, const char *file)
{
  char *path = _PathJoin(dataDir, file);
  if (Y3dObject *object = Y3dIcon_LoadGeometry(path, nullptr, 0, nullptr)) {
    if (_Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core)) {
      // The old icon goes before the new one takes its place. The class adds no count but keeps
      // the loaded object, which Y3dPanel_ClassHooksFree deletes later.
      if (cls->RepresentativeGeometry)
        _Y_Delete(cls->RepresentativeGeometry);
      cls->RepresentativeGeometry = &object->Header;
    } else {
      _Y_Delete(&object->Header);
    }
  }
  // Tests the class and not the load, so a class that still has an earlier icon logs nothing when
  // the file can't be read.
  if (!cls->RepresentativeGeometry)
    App_Log(2, "reading 3D icons", "Could not read file: %s", path);
  free(path);
}

// Everything the first panel brings up; false when GL can't start.
bool _StartDisplayAndLibraries(Y3dScene *scene, XyWidget *parent, const char *dataDir,
                               void (*exitFunction)(void), int32_t columns, int32_t rows)
{
  // Has to precede the joint-node setup below, which stores _Image_JointBig as that class's data.
  Y3dp_PanelImagesInit();
  Y3dp_RenderingHWInfoInit(&Yp_GPUInfo);
  Y3dGL_GLRenderersRegister();
  YUndoStack_Init(&Y3dp_UndoStack, Y3dp_Prefs.MaxUndoSteps);
  Y3dp_ResetPointerModeStack();
  Y3dp_ResetMessageStack();
  Y3dp_UserInputContext = {0, -1, 0};

  XyDisplay *display = parent ? parent->Display : nullptr;
  // Visuals and contexts are made only while their globals are null, so a start repeated after a
  // failure keeps those it already has.
  if (!Y3dGL_Visual && !_ChooseVisuals(display)) {
    _NoOpenGL();
    return false;
  }
  if (!Y3dGL_Context) {
    if (!_ContextNewOrSay(Y3dGL_Visual, &Y3dGL_Context))
      return false;
    Y3dGL_ZBufferOK = Y3dGL_DoubleBufferOK = 1;
  }
  // Can be null only when Y3dGL_Visual was set before this start, as _ChooseVisuals sets both
  // together.
  if (!Y3dGL_VisualMSAA4) {
    _NoOpenGL();
    return false;
  }
  if (!Y3dGL_ContextMSAA4 && !_ContextNewOrSay(Y3dGL_VisualMSAA4, &Y3dGL_ContextMSAA4))
    return false;
  // Stereo is optional: with no such visual the pointer stays null, StereoAvailable is not set and
  // the start goes on.
  if (!Y3dGL_VisualStereo && Y3dp_Prefs.StereoEnabled) {
    if ((Y3dGL_VisualStereo = XyGL_VisualNew(display, display ? display->ScreenNumber : 0,
                                             Y3dGL_AttributesStereo))) {
      Y3dGL_VisualStereo->Header.RefCnt++;
      Yp_GPUInfo.StereoAvailable = 1;
    }
  }

  // The image-file modules, then the camera drivers; the camera list may
  // be missing.
  char *imageIO = _Directory(Y3dp_Prefs.PluginPathImageIO, "ImageIO");
  Y3d_PluginsLoad(imageIO, "Formats.list");
  Y3d_PluginsLoad(imageIO, "Cameras.list");
  free(imageIO);

  Y3dp_CursorsInit(display);

  Yp_Init();
  Y3d_Init();
  Y3dAccelerators_Init();
  Y3dSplineOps_Init();
  Y3dp_CameraInit();
  Y3dp_AddBuiltInFunctionsGUI();

  if (Y3dAimConstraintNodeComponent_class)
    Y3dAimConstraintNodeComponent_class->Draw2 = (Y3dComponentDrawFunc)Y3dGL_AimPointNodeGLDraw;
  Y3dNodeEditHost_Install();
  if (Y3dJointNodeInfo_class) {
    Y3dJointNodeInfo_class->GUI = Y3dJointNodeComponent_GUI;
    Y3dJointNodeInfo_class->Draw2 = (Y3dComponentDrawFunc)Y3dGL_JointNodeGLDraw;
    Y3dJointNodeInfo_class->Draw2Flags = 4;
    // Skipped when the image is the class data already, so a repeated start adds no second count.
    // The count added belongs to ClassData, beside the one _Image_JointBig holds.
    if (_Image_JointBig && Y3dJointNodeInfo_class->ClassData != &_Image_JointBig->Header) {
      if (Y3dJointNodeInfo_class->ClassData)
        _Y_Delete(Y3dJointNodeInfo_class->ClassData);
      _Image_JointBig->Header.RefCnt++;
      Y3dJointNodeInfo_class->ClassData = &_Image_JointBig->Header;
    }
  }

  // Object dialogs open through the object-edit hook.
  Y3dObjectEditHost_Install();
  Y3d_Scene = scene;
  if (Y3dGL_VisualStereo && !Y3dGL_ContextStereo)
    Y3dGL_ContextStereo = _ContextNew(Y3dGL_VisualStereo);
  // Taken from the first panel's arguments only, since this function is skipped for later panels.
  Y3dp_ExitFunction = exitFunction;
  Y3dp_ModelPanelColumns = columns;
  Y3dp_ModelPanelRows = rows;

  char *io3d = _Directory(Y3dp_Prefs.PluginPath3DIO, "3DIO");
  Y3d_PluginsLoad(io3d, "Formats.list");
  free(io3d);

  if (!Y3dp_RendererSet) {
    if ((Y3dp_RendererSet = Y3dRendererSet_New()))
      Y3dp_RendererSet->Header.RefCnt++;
  }
  if (Y3dp_RendererSet)
    Y3dp_RendererSet->Flags &= (uint8_t)~1u; // the main set draws in no window of its own

  char *plugins = _Directory(Y3dp_Prefs.PluginPath, "Plugins");
  Y3d_PluginsLoad(plugins, "Plugins.list");
  free(plugins);
  Y3dp_PluginFileMonitorStart();

  if (Y3dp_RendererSet) {
    // Comes after the plug-ins are loaded, as the loop below expects their renderers behind the
    // built-in ones: with 3 built-in classes and 5 renderers it visits entries 3 and 4.
    Y3dRendererSet_CreateRenderers(Y3dp_RendererSet);
    Y3dRendererSet_InitToRayTracer(Y3dp_RendererSet);
    // Plug-in renderers start without the selected object's wireframe.
    for (int64_t i = Y3d_BuiltInRendererClasses_Count; i < Y3dp_RendererSet->Renderers_Count; i++)
      if (Y3dRenderer *r = Y3dp_RendererSet->Renderers[i])
        r->Show.SelectedObjectWireframe = 0;
  }
  Y3dp_TransformsInit(dataDir);
  Y3dp_MeshEditInit();
  _LoadIcon(&Y3dLight_class, dataDir, "YBulb.hrc");
  _LoadIcon(&Y3dCamera_class, dataDir, "YCamera.hrc");
  Y3d_RenderingInit();
  _Initialized = true;
  return true;
}

// The name is copied, a null one becoming an empty string, and the panel joins Y3dp_Panels before
// it has any widgets.
Y3dPanel *_PanelNew(const char *name)
{
  Y3dPanel *panel = (Y3dPanel *)YObject_New(&Y3dPanel_class);
  if (!panel)
    return nullptr;
  YObject_SetName(&panel->Header, strdup(name ? name : ""), 0);
  _YLst_ObjectAddA((YObject ***)&Y3dp_Panels, &Y3dp_Panels_Count, &Y3dp_Panels_CountAllocated, 8,
                   &panel->Header);
  return panel;
}

} // namespace

// _Panel_Init and _Panel_Free are reached through this record; nothing here calls them directly.
YClass Y3dPanel_class = {(char *)"Y3dPanel", sizeof(Y3dPanel), nullptr, nullptr, 0, nullptr, 0,
                         0, 0, nullptr, 0, 0, _Panel_Init, nullptr, _Panel_Free};

Y3dPanel *Y3dPanel_New(const char *name) { return _PanelNew(name); }

// Shell, parent and progress hook are replaced on each call, but the scene, the exit function, the
// columns and the rows count only for the call that performs the start. Returns null when the
// panel can't be allocated or GL can't start.
Y3dPanel *Y3dPanel_Create(const char *name, Y3dScene *scene, XyWidget *shell, XyWidget *parent,
                          int32_t columns, int32_t rows, void (*exitFunction)(void))
{
  Y3dObject_CallOutputsProgressFunc = _ObjectCallOutputsProgressProc;
  Y3dp_TopShellW = shell;
  Y3dp_ParentW = parent;
  char *resources = Y3dp_Prefs.ResourcePath ? strdup(Y3dp_Prefs.ResourcePath) : Y_LaunchPath();
  char *dataDir = _PathJoin(resources ? resources : ".", "Data");
  free(resources);

  Y3dPanel *panel = _PanelNew(name);
  if (!panel) {
    free(dataDir);
    return nullptr;
  }
  XyArg top[] = {{XyN(ShadowThickness), 0}, {XyN(Orientation), 2}, {XyN(AdjustEntrySizesX), 1},
                 {XyN(AdjustEntrySizesY), 1}, {XyN(MarginSizeX), 0}, {XyN(MarginSizeY), 0}};
  panel->TopMatrixW = XyWidget_ManagedNew("TopMatrixW", XyMatrixWidget_class, parent, top, 6);
  XyArg middle[] = {{XyN(ShadowThickness), 0},
                    {XyN(BackgroundColor), (uint64_t)&Xy_BackgroundRGBAiColor},
                    {XyN(Orientation), 1},
                    {XyN(AdjustEntrySizesX), 1},
                    {XyN(AdjustEntrySizesY), 1},
                    {XyN(MarginSizeX), 0},
                    {XyN(MarginSizeY), 0}};
  panel->MiddleMatrixW = XyWidget_ManagedWindowlessNew("L3DPanel->MiddleMatrixW",
                                                       XyMatrixWidget_class, panel->TopMatrixW,
                                                       middle, 7);
  if (!_Initialized &&
      !_StartDisplayAndLibraries(scene, parent, dataDir, exitFunction, columns, rows)) {
    free(dataDir);
    return nullptr;
  }
  free(dataDir);

  Y3dp_MenuBarOnOff(panel, Y3dp_Prefs.LeftMenuBar);
  XyArg layout[] = {{XyN(ShadowThickness), 0},
                    {XyN(MarginSizeX), 0},
                    {XyN(MarginSizeY), 0},
                    {XyN(BackgroundColor), (uint64_t)&Xy_BackgroundRGBAiColor},
                    {XyN(AdjustEntrySizesX), 1},
                    {XyN(AdjustEntrySizesY), 1},
                    {XyN(Columns), 2},
                    {XyN(UserData0), (uint64_t)panel},
                    {XyN(LayoutFunc), (uint64_t)Y3dpWM_WindowsLayout},
                    {XyN(PreferredSizeFunc), (uint64_t)Y3dpWM_WindowsGetPreferredSize}};
  // The count has to match the ten entries above. Through UserData0 the layout widget leads back
  // to the panel, until _Panel_Free clears it.
  panel->LayoutW = XyWidget_ManagedNew("3DWindowsLayoutW", XyLayoutWidget_class,
                                       panel->MiddleMatrixW, layout, 10);
  Y3dPanel_TransformPanelOnOff(panel, Y3dp_Prefs.TransformPanel);
  Y3dp_ToolBarOnOff(panel, Y3dp_Prefs.ToolBar);
  Y3dp_StatusPanelOnOff(panel, Y3dp_Prefs.StatusPanel);
  Y3dp_TimePanelOnOff(panel, Y3dp_Prefs.TimePanel, Y3dp_Prefs.TimePanelForced);
  return panel;
}

// Frees each context before the visual it was made on. The pairs hold the globals' addresses, so
// the globals themselves end null: a second call finds nothing to free, and the next start makes
// them afresh.
void Y3dGL_ContextsFree(void)
{
  for (auto [context, visual] :
       {std::pair{&Y3dGL_Context, &Y3dGL_Visual}, std::pair{&Y3dGL_ContextMSAA4, &Y3dGL_VisualMSAA4},
        std::pair{&Y3dGL_ContextStereo, &Y3dGL_VisualStereo}}) {
    if (*context)
      Y3dGPUContext_Free(*context);
    *context = nullptr;
    if (*visual)
      _Y_Delete(&(*visual)->Header);
    *visual = nullptr;
  }
  _Initialized = false;
}

// Has to run before Y3dp_PanelImagesFree, which nulls _Image_JointBig: the comparison below
// recognises the joint image by that pointer.
void Y3dPanel_ClassHooksFree(void)
{
  if (Y3dAimConstraintNodeComponent_class)
    Y3dAimConstraintNodeComponent_class->Draw2 = nullptr;
  if (Y3dJointNodeInfo_class) {
    Y3dJointNodeInfo_class->Draw2 = nullptr;
    if (Y3dJointNodeInfo_class->ClassData == &_Image_JointBig->Header) {
      _Y_Delete(Y3dJointNodeInfo_class->ClassData);
      Y3dJointNodeInfo_class->ClassData = nullptr;
    }
  }
  for (Y3dObjectClass *cls : {&Y3dLight_class, &Y3dCamera_class}) {
    if (cls->RepresentativeGeometry)
      _Y_Delete(cls->RepresentativeGeometry);
    cls->RepresentativeGeometry = nullptr;
  }
}

// Turns index i of n into a fraction: 3 of 12 gives 0.25, and an n of 0 gives 0 without dividing.
// A negative i passes -1 and sets no message. outputs is read as the address of an object pointer;
// a null or a nameless object shows as an empty name.
void _ObjectCallOutputsProgressProc(void *outputs, int64_t i, int64_t n)
{
  if (i >= 0) {
    YObject *object = outputs ? *(YObject **)outputs : nullptr;
    const char *name = object && object->Name ? object->Name : "";
    Y3dProgressIndicator_SetMessage("Updating <%s>", name);
    Y3dProgressIndicator_Set(nullptr, nullptr, n ? (float)i / (float)n : 0.0f);
  } else {
    Y3dProgressIndicator_Set(nullptr, nullptr, -1.0f);
  }
  if (Xy_App)
    XyApp_Sync(Xy_App);
}
