// The text reader's progress in the main program: the progress indicator of
// the status line, and a redraw of the windows between updates.
#include "USDIO.h"

#include "yapp/Status.h"
#include "xy/App.h"
#include "xy/Event.h"
#include "ycore/Time.h"

namespace {

void _SetMessage(const char *message)
{
  Y3dProgressIndicator_SetMessage("%s", message);
}

void _Set(float fraction)
{
  Y3dProgressIndicator_Set(nullptr, nullptr, fraction);
}

// Only the windows repaint: a menu command, a timer or the plug-in monitor
// running under the reader's stack could replace the scene or unload this
// plug-in.
void _Redraw()
{
  XyApp_SyncRedraw(Xy_App);
}

} // namespace

const USDProgress _USD_AppProgress = {Y_GetMilliseconds, _SetMessage, _Set, _Redraw};
