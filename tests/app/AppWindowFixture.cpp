/*
 * Runs application windows inside a test's box and records what is drawn in them. Its own
 * glXMakeCurrent and glXSwapBuffers count the calls and pass them on, while a counting view and a
 * counting renderer fill a window with one colour and note the result in Draws. SetUp puts
 * preferences, view classes, GL context, panel and scene in place, and AddWindow then builds
 * windows that share that context. ShowWindows has to run before a test reads pixels or moves the
 * pointer in a window, since both need its drawable. TearDown undoes all this in an order that
 * matters.
 */
#include "app/AppWindowFixture.h"
#include "app/StatusPanelTest.h"

// This only has an effect when it is defined before gl.h is included.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/extensions/XTest.h>
#include <dlfcn.h>
#include <stdlib.h>

#include "ycore/ObjectList.h"
#include "y3d/Camera.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "xy/DrawingArea.h"
#include "xy/Event.h"
#include "xy/Font.h"
#include "xy/GL.h"
#include "xy/Matrix.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/WindowSettings.h"
#include "xy/Shell.h"
#include "ygl/Display.h"
#include "ygl/GPUContext.h"

namespace {

// These totals run on through the whole process and are not reset between tests, so a test has to
// compare the values before and after a step. Only the counts by drawable are cleared in SetUp.
int64_t _makeCurrentCalls = 0, _swapCalls = 0;
std::map<GLXDrawable, int64_t> _swapsOf;

} // namespace

// Every glXMakeCurrent of the test program passes here on its way to GLX.
extern "C" Bool glXMakeCurrent(Display *display, GLXDrawable drawable, GLXContext context)
{
  using MakeCurrent = Bool (*)(Display *, GLXDrawable, GLXContext);
  // The program's own definition is found before the one in the GL library, and RTLD_NEXT asks for
  // the next one after it. Calling glXMakeCurrent by name here would recurse without end. The
  // static keeps the lookup to the first call.
  static auto real = (MakeCurrent)dlsym(RTLD_NEXT, "glXMakeCurrent");
  _makeCurrentCalls++;
  return real(display, drawable, context);
}

// And every glXSwapBuffers.
extern "C" void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
  using SwapBuffers = void (*)(Display *, GLXDrawable);
  static auto real = (SwapBuffers)dlsym(RTLD_NEXT, "glXSwapBuffers");
  _swapCalls++;
  _swapsOf[drawable]++;
  real(display, drawable);
}

namespace apptest {

int64_t MakeCurrentCalls() { return _makeCurrentCalls; }
int64_t SwapCalls() { return _swapCalls; }
int64_t SwapsOf(unsigned long drawable)
{
  // Looking up with find keeps a mere question from adding an entry for a drawable that never
  // swapped.
  const auto it = _swapsOf.find(drawable);
  return it == _swapsOf.end() ? 0 : it->second;
}

DrawCounts Draws;

namespace {

// Fills the window with the scene's colour and reads the drawn picture
// back, before the pass swaps it.
void _Fill(Y3dWindow *window)
{
  // The caller must have made the window's context current. The centre pixel is kept as 0xRRGGBB
  // without alpha, so a colour of 10, 20, 30 is noted as 0x0A141E. It has to be read before the
  // swap, after which the back buffer's content is undefined.
  glViewport(0, 0, (GLsizei)window->Width, (GLsizei)window->Height);
  glClearColor(Draws.Color[0] / 255.0f, Draws.Color[1] / 255.0f, Draws.Color[2] / 255.0f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  uint8_t rgba[4] = {};
  glReadPixels((GLint)window->Width / 2, (GLint)window->Height / 2, 1, 1, GL_RGBA,
               GL_UNSIGNED_BYTE, rgba);
  Draws.Drawn[window] = (uint32_t)rgba[0] << 16 | (uint32_t)rgba[1] << 8 | rgba[2];
}

int32_t _ViewDraw(Y3dWindow *window, Y3dDrawContext *, Y3dScene *, Y3dCamera *, Y3dModel *,
                  uint32_t, uint32_t)
{
  Draws.Views[window]++;
  _Fill(window);
  return 0;
}

int _RendererFrame(void *window, Y3dRenderer *renderer, Y3dScene *, Y3dCamera *, Y3dModel *,
                   void *)
{
  Draws.Renderers[(Y3dWindow *)window]++;
  // Unlike _ViewDraw, which draws in whatever context is current, this makes the window current
  // itself before filling it.
  Y3dWindow_GLMakeCurrent((Y3dWindow *)window);
  _Fill((Y3dWindow *)window);
  renderer->InWork.SceneFlags = renderer->InWork.RendererFlags = 0;
  return 0;
}

// Fields not set here stay zero. Only the address of the superclass is taken, so the order in
// which the two class records are initialised does not matter.
Y3dRendererClass _RendererClass()
{
  Y3dRendererClass cls = {};
  cls.Core.Name = (char *)"Counting";
  cls.Core.StructSize = sizeof(Y3dRenderer);
  cls.Core.SuperClass = &Y3dRenderer_class.Core;
  cls.Core.Flags = YCLASS_ACTIVE;
  cls.RenderFrame = _RendererFrame;
  return cls;
}

} // namespace

// The values are matched to fields by position, so a field added to Y3dViewClass ahead of the
// drawing function would move _ViewDraw into another slot.
Y3dViewClass CountingView_class = {(char *)"Counting", sizeof(Y3dView), nullptr, nullptr, 0,
                                   nullptr, 0, YCLASS_ACTIVE, 0, nullptr, 0, 0, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, _ViewDraw, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, 0x10000};
Y3dRendererClass CountingRenderer_class = _RendererClass();

// Results go out through pointers because the ASSERT macros need a function returning void. They
// leave only this function, so the caller must check HasFatalFailure, and must check GLXContext
// itself, which may still be null.
void NewGL(XyDisplay *xy, XyVisual **visual, Y3dGPUContext **gpu)
{
  int attributes[] = {GLX_RGBA,       GLX_RED_SIZE,   8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                      GLX_DEPTH_SIZE, 16, GLX_DOUBLEBUFFER, None};
  *visual = XyGL_VisualNew(xy, 7, attributes);
  ASSERT_NE(*visual, nullptr);
  *gpu = Y3dGLContext_New();
  ASSERT_NE(*gpu, nullptr);
  (*gpu)->GLXContext =
      glXCreateContext(xy->XDisplay, (XVisualInfo *)(*visual)->VisualInfo, nullptr, True);
}

// Either pointer may be null, as after a NewGL that stopped halfway. The colormap goes before the
// visual, whose field names it.
void FreeGL(XyDisplay *xy, XyVisual *visual, Y3dGPUContext *gpu)
{
  if (gpu)
    Y3dGPUContext_Free(gpu);
  if (visual) {
    XFreeColormap(xy->XDisplay, visual->Colormap);
    _Y_Delete(&visual->Header);
  }
}

ViewRegistry::ViewRegistry() : savedClasses(Y3dView_Classes), savedCount(Y3dView_Classes_Count)
{
  classes = {&Y3dPerspectiveView_class, &Y3dTopView_class,     &Y3dFrontView_class,
             &Y3dRightView_class,       &Y3dSchematicsView_class, &Y3dTextureView_class,
             &Y3dAnimationView_class,   &CountingView_class};
  // The global table points into the vector's storage, so classes must not grow while this object
  // lives, and the destructor must put the old table back before that storage goes.
  Y3dView_Classes = classes.data();
  Y3dView_Classes_Count = (int64_t)classes.size();
}

ViewRegistry::~ViewRegistry()
{
  Y3dView_Classes = savedClasses;
  Y3dView_Classes_Count = savedCount;
}

void GuiAppWindowTest::SetUp()
{
  GuiBoxTest::SetUp();
  // A failed ASSERT in the base SetUp returns only from there, so the failure has to be asked for
  // before going on.
  if (HasFatalFailure())
    return;
  xytest::KeepGLDriverLoaded();
  // The saver copies the preferences when it is made, so this has to come before
  // Y3dp_PreferencesInit changes them.
  savedPrefs.emplace();
  Y3dp_PreferencesInit(0, nullptr);
  Draws = {};
  // A drawable id of an earlier test may come back for a window of this one.
  _swapsOf.clear();
  registry = new ViewRegistry;
  NewGL(xy, &glVisual, &gpu);
  if (HasFatalFailure())
    return;
  ASSERT_NE(gpu->GLXContext, nullptr);
  panel = Y3dPanel_New("windows");
  ASSERT_NE(panel, nullptr);
  scene = Y3dScene_New("windows");
  Y3d_Scene = scene;
}

// Call this after SetUp, as it needs the box. On false nothing global has changed; otherwise
// TearDown puts the saved lists back, using textFieldFonts to tell whether the text field list was
// replaced too.
bool GuiAppWindowTest::UseDialogFonts(bool textFields)
{
  dialogFonts = xytest::FixedFontList(xy);
  if (!dialogFonts)
    return false;
  savedLabelFonts = Xy_LabelFontList;
  savedTextFonts = Xy_TextFieldFontList;
  textFieldFonts = textFields;
  Xy_LabelFontList = dialogFonts;
  if (textFields)
    Xy_TextFieldFontList = dialogFonts;
  Ylv_TopShellW = Y3dp_TopShellW = box->Parent;
  return true;
}

void GuiAppWindowTest::TearDown()
{
  // The application frees the font lists in force, which are not its own
  // here: the saved ones go back before the widgets go.
  if (dialogFonts) {
    Xy_LabelFontList = savedLabelFonts;
    if (textFieldFonts)
      Xy_TextFieldFontList = savedTextFonts;
  }
  // A status line built into the panel goes with it.
  if (panel && panel->StatusPanelW)
    EndStatusLine();
  // The panel goes first: it lets its windows go, which free themselves.
  if (panel)
    YLst_ObjectRemove((YObject ***)&Y3dp_Panels, &Y3dp_Panels_Count, &panel->Header);
  // This gives up the extra reference AddWindow took for the main window.
  if (Y3dp_Main3DWindow)
    _Y_Delete(Y3dp_Main3DWindow);
  Y3dp_Main3DWindow = nullptr;
  windows.clear();
  // The GL font's glyphs live in this context: a later test makes its own.
  Y3dGL_FontFree();
  FreeGL(xy, glVisual, gpu);
  if (scene)
    Y3dScene_Free(scene);
  Y3d_Scene = nullptr;
  // SetUp may have stopped early, so the registry may still be null here, which delete accepts,
  // and the preferences may not have been saved.
  delete registry;
  if (savedPrefs) {
    // Texts the test's run gave the preferences (the schematics font the GL
    // font start names, for one) go with it.
    savedPrefs->Restore();
    savedPrefs.reset();
  }
  GuiBoxTest::TearDown();
  // The fonts are freed only after the base TearDown, once the widgets that use them are gone.
  if (dialogFonts) {
    Ylv_TopShellW = Y3dp_TopShellW = nullptr;
    XyFont_ListFree(dialogFonts);
    dialogFonts = nullptr;
  }
}

// Windows are laid out two to a row with gaps of 10 pixels: the fourth, i = 3, lands in column 1
// of row 1. If no renderer can be made, the window is still returned, without a current one.
Y3dpWindow *GuiAppWindowTest::AddWindow(const char *name, Y3dViewClass *view,
                                        uint8_t drawingMode)
{
  Y3dpWindow *w = Y3dpWindow_New(name, nullptr, nullptr);
  if (!w)
    return nullptr;
  Y3dWindow *window = &w->Window;
  const uint64_t i = windows.size();
  const uint64_t width = kWidth, height = kHeight;
  _YLst_ObjectAddA(&panel->Windows, &panel->Windows_Count, &panel->Windows_CountAllocated, 4,
                   &window->Header);
  w->Panel = panel;
  window->GPUContext = gpu;
  if (Y3dRenderer *renderer = Y3dRenderer_New(&CountingRenderer_class)) {
    renderer->DrawingMode = drawingMode;
    _YLst_ObjectAdd((YObject ***)&w->RendererSet->Renderers, &w->RendererSet->Renderers_Count,
                    &renderer->Header);
    renderer->RendererSet = w->RendererSet;
    w->RendererSet->Current = renderer;
  }
  w->RendererSet->Flags |= 1;
  Y3dWindow_ViewModeSetByClass(window, view, &window->CurrentView);
  XyArg args[] = {{XyN(PositionX), (i % 2) * (width + 10)},
                  {XyN(PositionY), (i / 2) * (height + 10)},
                  {XyN(SizeX), width},
                  {XyN(SizeY), height},
                  {XyN(Visual), (uint64_t)(uintptr_t)glVisual}};
  // The window's handler is in place before the area is managed: in a box
  // already shown, managing maps it at once, and the handler sees that map
  // and the visibility and exposure that follow.
  XyWidget *area = XyWidget_New(name, XyGLDrawWidget_class, box, args, 5);
  XyEventHandler_Add(area, StructureNotifyMask | VisibilityChangeMask | ExposureMask, 0,
                     Y3dEH_GLXDrawWidgetWindow, window);
  XyWidget_Manage(area);
  w->GLDrawingW = area;
  window->SetUpFlags |= Y3DWINDOW_SHOWN_IN_PANEL | Y3DWINDOW_BUILT;
  // The first window added becomes the main one and is held by a reference of its own.
  if (!Y3dp_Main3DWindow) {
    Y3dp_Main3DWindow = &window->Header;
    window->Header.RefCnt++;
  }
  windows.push_back(w);
  drawWidgets.push_back(area);
  return w;
}

void GuiAppWindowTest::BuildHeaders(Y3dViewHeaderGUIFunc build)
{
  for (Y3dpWindow *w : windows) {
    XyArg row[] = {{XyN(Orientation), 1}};
    w->HeaderLayoutW = XyWidget_ManagedNew("3DWindowHeaderLayoutW", XyMatrixWidget_class, box, row, 1);
    build(&w->Window);
  }
  Drain();
}

XyWidget *GuiAppWindowTest::OpenSettingsPage(Y3dpWindow *window, Y3dViewDialogBoxGUIFunc page)
{
  Y3dp_Active3DWindow = &window->Window.Header;
  _Y3dpCB_WindowSettings(nullptr, window, nullptr);
  Drain();
  Y3dpWindowSettingsDialog *dialog = Y3dWindow_BeingEdited(&window->Window);
  if (!dialog || !dialog->DialogW)
    return nullptr;
  XyShell_Move(dialog->DialogW, 420, 0);
  Drain();
  return page(&window->Window);
}

// The window is shown in the perspective view first and switched afterwards, so the change of view
// happens on a window that already has its drawable. On null the window may still be in the list,
// and the camera outputs may be null.
Y3dpWindow *GuiAppWindowTest::ShowViewWindow(const char *name, Y3dViewClass *view,
                                             Y3dCamera **camera, Y3dModel **cameraModel)
{
  Y3dpWindow *w = AddWindow(name, &Y3dPerspectiveView_class);
  if (!w)
    return nullptr;
  ShowWindows();
  if (Y3dWindow_ViewModeSetByClass(&w->Window, view, &w->Window.CurrentView) != 0)
    return nullptr;
  *camera = Y3dWindow_GetActiveCamera(&w->Window, cameraModel);
  return *camera && *cameraModel ? w : nullptr;
}

void GuiAppWindowTest::ShowWindows()
{
  Show();
  // Windows of the counting classes are known to be drawn by their entry in Draws, those of other
  // views by a swap of their drawable.
  Pump([&] {
    for (Y3dpWindow *w : windows)
      if (!w->GLXDrawable || (Draws.Of(&w->Window) == 0 && SwapsOf(w->GLXDrawable) == 0) ||
          w->Window.Visibility == Y3DWINDOW_FULLY_OBSCURED)
        return false;
    return true;
  });
  Y3dWindows_SwapBuffers(1);
  glFinish();
}

// This reads the window's drawable after the swap, while Draws.Drawn holds what was in the back
// buffer before it.
uint32_t GuiAppWindowTest::ReadBack(Y3dpWindow *w)
{
  glFinish();
  return At(w->GLXDrawable, (int)w->Window.Width / 2, (int)w->Window.Height / 2);
}

uint32_t GuiAppWindowTest::SceneColor() const
{
  // Packed as in _Fill, so the two can be compared: 255, 128, 0 gives 0xFF8000.
  return (uint32_t)Draws.Color[0] << 16 | (uint32_t)Draws.Color[1] << 8 | Draws.Color[2];
}

void GuiAppWindowTest::MoveTo(Y3dpWindow *window, int x, int y)
{
  int rx = 0, ry = 0;
  Window child;
  // The pointer is moved in root coordinates: for a window at 100, 50 on the root, the point 5, 7
  // becomes 105, 57.
  XTranslateCoordinates(display, window->GLXDrawable, rootWindow, x, y, &rx, &ry, &child);
  MovePointer(rx, ry);
}

void GuiAppWindowTest::ReleaseButtons()
{
  // Buttons are released whether or not they are down, as one left pressed in the server would
  // outlast the test. XSync makes the server handle the releases before Drain looks for their
  // events.
  for (unsigned b = 1; b <= 3; b++)
    XTestFakeButtonEvent(display, b, False, CurrentTime);
  XSync(display, False);
  Drain();
}

void GuiAppWindowTest::AddCurrentRenderer(Y3dpWindow *window, Y3dRenderer *renderer)
{
  Y3dRendererSet *set = window->RendererSet;
  _YLst_ObjectAdd((YObject ***)&set->Renderers, &set->Renderers_Count, &renderer->Header);
  renderer->RendererSet = set;
  set->Current = renderer;
}

void GuiAppWindowTest::DropRenderer(Y3dpWindow *window, Y3dRenderer *renderer)
{
  Y3dRenderer_Stop(renderer);
  Y3dRendererSet *set = window->RendererSet;
  // Entry 0 becomes current before the removal, so Current never names a renderer that has left
  // the set. The one dropped must therefore not be entry 0, which AddWindow's renderer holds.
  set->Current = set->Renderers[0];
  YLst_ObjectRemove((YObject ***)&set->Renderers, &set->Renderers_Count, &renderer->Header);
}

Y3dCamera *GuiAppWindowTest::CameraOnZ(Y3dpWindow *window, float z)
{
  Y3dModel *cameraModel = nullptr;
  Y3dCamera *camera = Y3dWindow_GetActiveCamera(&window->Window, &cameraModel);
  if (!camera || !cameraModel)
    return nullptr;
  Y3dMatrix_LoadIdentity(cameraModel->Node.GlobalMatrix);
  // Element 14 is the z translation, so the camera stands unrotated at 0, 0, z.
  cameraModel->Node.GlobalMatrix[14] = z;
  return camera;
}

} // namespace apptest
