// The application window's GL drawing widget: its structure, visibility
// and expose handler, and waiting for the first GL drawable.
#include "yapp/PendingServices.h"
#include "yapp/Window.h"

void Y3dEH_GLXDrawWidgetWindow(XyWidget *, XyEvent *, void *, uint8_t *) {}

int Y3dGraphicsAPI_Init(int64_t) { return 0; }

void Y3dWindow_Exit(void) {}
