// The frame of the tests of the application's 3D windows: windows made with
// Y3dpWindow_New, each on a GL drawing widget whose structure, visibility
// and expose events go to the window's own handler (as the panel's window
// creation sets it up), in one panel of a shown shell under the test's X
// server; a view class and a renderer class that count their draws per
// window, fill it with the scene's colour and read the drawn picture back
// with glReadPixels; the shown pixels read from the X server; and the
// number of glXMakeCurrent and glXSwapBuffers calls made.
#ifndef TESTS_APP_APPWINDOWFIXTURE_H
#define TESTS_APP_APPWINDOWFIXTURE_H

#include "toolkit/GuiFixture.h"
#include "yapp/Prefs.h"
#include "yapp/Window.h"
#include "yrender/Renderer.h"
#include "PrefsSaver.h"

#include <map>
#include <optional>
#include <vector>

namespace apptest {

// glXMakeCurrent and glXSwapBuffers calls of the process since it started.
int64_t MakeCurrentCalls();
int64_t SwapCalls();
// The glXSwapBuffers calls of the process on the drawable.
int64_t SwapsOf(unsigned long drawable);

// The GL visual of the windows' drawing widgets (RGBA of eight bits a
// channel, a 16-bit depth buffer, double-buffered) and a GL context of it;
// a fatal failure when the visual or the context is not had. FreeGL lets
// both go, either of them null.
void NewGL(XyDisplay *xy, XyVisual **visual, Y3dGPUContext **gpu);
void FreeGL(XyDisplay *xy, XyVisual *visual, Y3dGPUContext *gpu);

// Draws per window of the counting classes, the colour they fill with
// (RGB, 0 to 255), which stands for the scene's content, and the middle
// pixel of each window's last drawn picture as glReadPixels read it back
// before the swap (0xRRGGBB).
struct DrawCounts {
  std::map<Y3dWindow *, int> Views, Renderers;
  std::map<Y3dWindow *, uint32_t> Drawn;
  uint8_t Color[3] = {40, 80, 120};
  int Of(Y3dWindow *window) { return Views[window] + Renderers[window]; }
};
extern DrawCounts Draws;

// The counting view class (view-mode id 0x10000, so no mask selects it)
// and the counting renderer class.
extern Y3dViewClass CountingView_class;
extern Y3dRendererClass CountingRenderer_class;

// The view-class registry for the test: Perspective, Top, Front, Right,
// Schematics, Texture, Animation and the counting view, the registry's
// own put back afterwards.
class ViewRegistry {
public:
  ViewRegistry();
  ~ViewRegistry();

private:
  Y3dViewClass **savedClasses;
  int64_t savedCount;
  std::vector<Y3dViewClass *> classes;
};

class GuiAppWindowTest : public xytest::GuiBoxTest {
protected:
  static constexpr int kWidth = 120, kHeight = 80;
  ViewRegistry *registry = nullptr;
  XyVisual *glVisual = nullptr;
  Y3dGPUContext *gpu = nullptr;
  Y3dPanel *panel = nullptr;
  Y3dScene *scene = nullptr;
  std::vector<Y3dpWindow *> windows;
  std::vector<XyWidget *> drawWidgets;

  explicit GuiAppWindowTest(const char *name) : GuiBoxTest(name) {}
  void SetUp() override;
  void TearDown() override;
  // A window in the next place of a 2 x 2 grid, showing the view of the
  // class, drawing with a counting renderer of the drawing mode (its
  // display flags: Y3DDRAWMODE_LIGHTING gives 0x800, Y3DDRAWMODE_COLOR
  // 0x400); the first window is the main window. Not shown yet.
  Y3dpWindow *AddWindow(const char *name, Y3dViewClass *view,
                        uint8_t drawingMode = Y3DDRAWMODE_LIGHTING);
  // Shows the shell and dispatches until every window has its drawable,
  // has been drawn once (by the counting classes, or swapped by a view of
  // its own) and knows that it can be seen, in whole or in part.
  void ShowWindows();
  // One window, shown with a counting renderer's Perspective view first,
  // then switched to the view of the class, with its active camera and
  // that camera's model; null when any step fails.
  Y3dpWindow *ShowViewWindow(const char *name, Y3dViewClass *view, Y3dCamera **camera,
                             Y3dModel **cameraModel);
  // The windows have no header: each gets a row of its own in the box to
  // hold its header items, and a view's header is built into it by the
  // builder given.
  void BuildHeaders(Y3dViewHeaderGUIFunc build);
  // The window made the active one and its settings dialog opened beside
  // the box, as the header's settings button does: the view's page the
  // builder gives for it, or null when the dialog did not open.
  XyWidget *OpenSettingsPage(Y3dpWindow *window, Y3dViewDialogBoxGUIFunc page);
  // The pixel in the middle of the window as the X server shows it
  // (0xRRGGBB, XGetImage): what the user sees after the swaps.
  uint32_t ReadBack(Y3dpWindow *window);
  uint32_t SceneColor() const;
  // The pointer to a pixel of the window's drawing area.
  void MoveTo(Y3dpWindow *window, int x, int y);
  // Every mouse button let go with XTest and the events that gives
  // dispatched, so that no drag outlives its test.
  void ReleaseButtons();
  // The window's active camera with its model put on the z axis at z,
  // unturned, so that it looks down -z at the origin; null without one.
  Y3dCamera *CameraOnZ(Y3dpWindow *window, float z);
  // A renderer of the test's own joins the window's renderer set as its
  // current one; dropping it stops it, makes the set's first renderer
  // current again and takes it out of the set (which frees it).
  static void AddCurrentRenderer(Y3dpWindow *window, Y3dRenderer *renderer);
  static void DropRenderer(Y3dpWindow *window, Y3dRenderer *renderer);
  // Dialogs as the application makes them: the fixed test fonts for labels
  // (and text fields, when asked) and the box's shell as the top shell;
  // TearDown puts the fonts back and frees them once the widgets are gone.
  bool UseDialogFonts(bool textFields = false);

private:
  XyFontList *dialogFonts = nullptr, *savedLabelFonts = nullptr, *savedTextFonts = nullptr;
  // The preferences before the test set the defaults: later tests of the
  // process find them as they were.
  std::optional<PrefsSaver> savedPrefs;
  bool textFieldFonts = false;
};

} // namespace apptest

#endif
