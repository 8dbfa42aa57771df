// Redraw scheduling: the windows that show what a change touched are
// redrawn, the main window first, and swapped together.
#include "yapp/PendingServices.h"
#include "yapp/Window.h"
#include "yapp/WindowServices.h"

int64_t Y3dWindows_RedrawByChangeFlags_Calls = 0;

int Y3dWindows_RedrawByChangeFlagsExt(Y3dScene *, uint32_t, Y3dWindow *, int, int)
{
  Y3dWindows_RedrawByChangeFlags_Calls++;
  return 0;
}

int Y3dWindows_RedrawByChangeFlags(Y3dScene *scene, uint32_t changeFlags)
{
  return Y3dWindows_RedrawByChangeFlagsExt(scene, changeFlags, nullptr, 0, 1);
}

void Y3dWindows_Redraw(Y3dScene *) {}

void Y3dWindows_RedrawByMode(uint32_t, uint32_t, uint32_t) {}
