/* Services of the 3D windows that the shell calls: the grid colours derived
   from the views' background, the reset of the pointer work modes and the
   settings list of a window whose settings file the shell reads and
   writes. */
#ifndef YAPP_WINDOWSERVICES_H
#define YAPP_WINDOWSERVICES_H

#include "ycore/Color.h"
#include "ycore/Defs.h"
#include "ycore/Object.h"
#include "ycore/Resource.h"

Y_BEGIN_DECLS

void Y3dp_UpdateGridColors(const YcRGBAiColor *background);
void Y3dp_ResetWorkModes(void);
/* The per-window settings records of an application 3D window (fields of
   the window), or null for any other entry of a panel's window list; the
   shell reads and writes them as "YLV3DWindow-%02d". */
enum { YLV_NUM_OF_3DWINDOW_SETTINGS = 24 };
extern YResource Ylv_3DWindowSettings[YLV_NUM_OF_3DWINDOW_SETTINGS + 1];
const YResource *Y3dpWindow_SettingsList(YObject *window);

typedef struct Y3dScene Y3dScene;
/* Redraws every 3D window that the change flags affect (yapp/Window.h);
   the calls are counted and the last call's flags kept, so that the
   callers' redraws can be checked. */
int Y3dWindows_RedrawByChangeFlags(Y3dScene *scene, uint32_t changeFlags);
extern int64_t Y3dWindows_RedrawByChangeFlags_Calls;
extern uint32_t Y3dWindows_RedrawByChangeFlags_LastFlags;

Y_END_DECLS

#endif
