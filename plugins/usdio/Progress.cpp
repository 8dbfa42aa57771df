// The text reader's progress in the main program: the progress indicator of
// the status line, and a redraw of the windows between updates.
#include "USDIO.h"

#include "yapp/Status.h"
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

void _Redraw() {}

} // namespace

const USDProgress _USD_AppProgress = {Y_GetMilliseconds, _SetMessage, _Set, _Redraw};
