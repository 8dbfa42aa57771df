// Which 3D windows a redraw pass draws, in drawing order: the decision of
// the redraw calls (Redraw.cpp), apart from the drawing, so that its rules
// can be checked without a display.
#ifndef YAPP_WINDOWS_REDRAWPLAN_H
#define YAPP_WINDOWS_REDRAWPLAN_H

#include "yapp/Window.h"

#include <vector>

// The view mask (view-mode ids) and renderer mask (display flags) of a
// change.
struct Y3dpRedrawMasks {
  uint32_t View, Renderer;
};
Y3dpRedrawMasks Y3dpRedraw_Masks(uint32_t changeFlags);

// The application windows of every panel, in panel and window-list order.
std::vector<Y3dpWindow *> Y3dpRedraw_PanelWindows();
// The same, the main window first.
std::vector<Y3dpWindow *> Y3dpRedraw_Windows();

// The windows a change redraws, the main window first, leaving out
// leaveOut and, unless include is set, windows without automatic update.
std::vector<Y3dpWindow *> Y3dpRedraw_ByChangeFlags(uint32_t changeFlags, Y3dWindow *leaveOut,
                                                   bool include);
// The windows a redraw by view mode draws.
std::vector<Y3dpWindow *> Y3dpRedraw_ByMode(uint32_t viewModeMask, uint32_t rendererMask);

#endif
