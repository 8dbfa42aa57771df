// The callbacks and event handlers of a window header's items, which the
// window's creation installs (the closure is the application window).
#ifndef APP_WINDOWS_WINDOWHEADERINTERNAL_H
#define APP_WINDOWS_WINDOWHEADERINTERNAL_H

#include <initializer_list>
#include <vector>

#include "xy/Color.h"
#include "xy/Event.h"
#include "xy/Label.h"
#include "xy/Widget.h"
#include "../shell/WidgetArgs.h"

typedef struct Y3dpWindow Y3dpWindow;
typedef struct YpImage YpImage;

void _CB_ViewMode(XyWidget *toggle, void *window, void *callData);
void _EH_ViewMode(XyWidget *button, XyEvent *event, void *window, uint8_t *continueDispatch);
void _EH_Camera(XyWidget *button, XyEvent *event, void *window, uint8_t *continueDispatch);
void _CB_Textures(XyWidget *toggle, void *window, void *callData);
void _CB_DisplayModeCustom(XyWidget *toggle, void *window, void *callData);
void _EH_RendererSelector(XyWidget *button, XyEvent *event, void *window,
                          uint8_t *continueDispatch);
void _CB_3DWindowSizeButton(XyWidget *button, void *window, void *callData);
void _EH_SizeButton(XyWidget *button, XyEvent *event, void *window, uint8_t *continueDispatch);
void _Y3dEH_HeaderWidgets(XyWidget *widget, XyEvent *event, void *window,
                          uint8_t *continueDispatch);
// The renderer menu button shows the current renderer's class name.
void _Window_SetRendererLabel(Y3dpWindow *w);

// The arguments of a picture toggle in a view's header or settings page: no
// frame, indicator or margins, the theme's colours, the one argument the
// views set differently (look), the state, the plain, lit and pressed
// pictures, and what the view adds after them.
inline std::vector<XyArg> _Window_PictureToggleArgs(XyArg look, bool set, YpImage *plain,
                                                    YpImage *active, YpImage *armed,
                                                    std::initializer_list<XyArg> tail)
{
  std::vector<XyArg> args = {{XyN(ShadowThickness), 0},
                             {XyN(IndicatorOn), 0},
                             {XyN(HighlightThickness), 0},
                             {XyN(MarginSizeX), 0},
                             {XyN(MarginSizeY), 0},
                             {XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)},
                             {XyN(ForegroundColorPtr), _W(&Xy_ForegroundRGBAiColor)},
                             look,
                             {XyN(Set), set},
                             {XyN(ResizableX), 0},
                             {XyN(ActivateOnArm), 1},
                             {XyN(LabelType), XYLABEL_IMAGE},
                             {XyN(LabelImage), _W(plain)},
                             {XyN(ActiveImage), _W(active)},
                             {XyN(ArmImage), _W(armed)}};
  args.insert(args.end(), tail);
  return args;
}

#endif
