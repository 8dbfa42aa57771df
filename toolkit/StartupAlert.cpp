// The start-up alert: when the toolkit application can't be made, nothing
// can be shown through widgets, so the text goes to standard error.
#include <stdio.h>

#include "xy/App.h"

int Xy_CocoaDialog(void)
{
  fputs("YOLVANE-3D\nCould not initialize user interface\n"
        "Please make sure an X server is running\n",
        stderr);
  fflush(stderr);
  return 0;
}

// Nothing makes the process a foreground application here: a program with
// an X connection already is one.
int Xy_CocoaAppStart(void)
{
  return 0;
}
