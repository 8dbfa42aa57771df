// What the font selector's files share: the sample size of a style, the
// sample rendering, the panel's current family, style and size, the
// progress text, and the list and toggle callbacks.
#ifndef XY_TOOLKIT_FONTSELECTORPRIVATE_H
#define XY_TOOLKIT_FONTSELECTORPRIVATE_H

#include "yimage/Image.h"
#include "xy/FontSelector.h"

// The size a style's family sample is rendered at for the pixel size:
// for a scalable style the anti-aliased size of exactly that value (made
// when missing), else the closest native anti-aliased size within 3, else
// the closest native X-core size within 64; null when there is none.
XyFontSize *_XyFontSelector_SampleSize(XyFont *style, int32_t pixelSize);
// The sample text of a family: "foundry / family", or the family name
// alone without a foundry.
void _XyFontSelector_SampleText(const XyFontFamily *family, char *text, size_t size);

// Renders the wide text in the size into the target with its baseline at
// y; true on success.
bool _StringRenderFontSample(XyDisplay *display, XyWidget *familyList, XyFontSize *size,
                             const int32_t *text, int32_t baseline, YpImage *scratch,
                             YpPixelBuffer *scratchBuffer, YpImage *target);
// The X server's drawing of the text in the size, white on black, its
// coverage written into the target (its grey buffer, else all four
// channels of its RGBA buffer); true when anything was drawn.
bool _XyX_FontSampleDraw(XyDisplay *display, XyWidget *widget, XyFontSize *size,
                         const int32_t *text, int32_t baseline, YpImage *target);
// Renders the samples of every style's sample size (the two passes).
void _XyFontSelector_RenderSamples(XyFontSelectorPanel *panel, XyDisplay *display);
// Re-colours the normal and selected samples of every style's sample size
// from its grey sample.
void _FontSamplesRenderFromGray(int32_t pixelSize);

// The style of the family for a style code, as a family chosen by a call
// takes it and as the family list's sample is picked: for code 0 the first
// plain style, else the last whose low seven bits are the code's, else the
// first; null without styles.
XyFont *_XyFontSelector_StyleForCode(XyFontFamily *family, int32_t code);
// The panel's current family and style, each holding one reference.
void _XyFontSelector_SetFamily(XyFontSelectorPanel *panel, XyFontFamily *family);
void _XyFontSelector_SetStyle(XyFontSelectorPanel *panel, XyFont *style);
// The family's first style whose code is 0 becomes current; none leaves no
// current style.
void _XyFontSelector_TakeFirstPlainStyle(XyFontSelectorPanel *panel, XyFontFamily *family);
// The size list of the panel's anti-aliasing flag of the current style.
int64_t _XyFontSelector_Sizes(XyFontSelectorPanel *panel, XyFontSize ***sizes);
// The current size becomes the value of the current style's size closest
// to it in the list of the anti-aliasing flag, when there is one.
void _XyFontSelector_TakeClosestSize(XyFontSelectorPanel *panel);
// Shows the text in the progress label (when the panel has one), then
// syncs the application that many times.
void _XyFontSelector_Progress(XyFontSelectorPanel *panel, const char *text, int syncs);

void _UpdateFontSample(XyFontSelectorPanel *panel);
void _CheckAASupport(XyFontSelectorPanel *panel);
void _CB_FontFamily(XyWidget *list, void *panel, void *callData);
void _CB_ChooseFontStyle(XyWidget *list, void *panel, void *callData);
void _CB_ChooseFontSize(XyWidget *list, void *panel, void *callData);
void _CB_ShowBitmapFonts(XyWidget *toggle, void *panel, void *callData);
void _CB_AntiAliasing(XyWidget *toggle, void *panel, void *callData);

#endif
