// What the benchmarks that talk to the X server share: a toolkit
// application with its display opened on DISPLAY.
#ifndef BENCH_BENCHDISPLAY_H
#define BENCH_BENCHDISPLAY_H

#include "xy.h"

namespace benchdisplay {

// The display record of a new application (stored in *app); null when no
// X server answers.
inline XyDisplay *Open(XyApp **app)
{
  *app = XyApp_New("bench");
  return _XyX_OpenDisplay(*app, nullptr, "XyApplication", "XyApplicationClass", nullptr, nullptr);
}

} // namespace benchdisplay

#endif
