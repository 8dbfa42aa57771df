// What the label buttons (push, toggle and cascade) share: the label
// widget's leading parts and their resources, the frame defaults their Init
// resolves, the pointer grab of a press, the colours and faces of their
// pictures, the self-resize rule, and the stage images written for
// debugging.
#ifndef XY_TOOLKIT_WIDGETS_BUTTON_H
#define XY_TOOLKIT_WIDGETS_BUTTON_H

#include "xy.h"

// The Core resources both buttons give their own defaults: blend layers
// and corner radii unset, the cache-direct redraw policy.
#define XYBUTTON_CORE_RESOURCE(name, cls, rep, def) \
  XY_RESOURCE(name, cls, rep, XyWidget, name, Immediate, def)
// `blendLayers` unset (-1) is resolved by _XyButton_ResolveBlendLayers.
#define XYBUTTON_CORE_RESOURCES XYBUTTON_CORE_RESOURCES_BLENDING(-1)
#define XYBUTTON_CORE_RESOURCES_BLENDING(blendLayers)                                 \
  XY_RESOURCE(SizeX, SizeX, Dimension, XyWidget, Width, Immediate, 0),               \
      XY_RESOURCE(SizeY, SizeY, Dimension, XyWidget, Height, Immediate, 0),          \
      XYBUTTON_CORE_RESOURCE(BlendLayersMax, Count, Int, blendLayers),               \
      XYBUTTON_CORE_RESOURCE(BorderWidth, BorderWidth, Dimension, 0),                \
      XYBUTTON_CORE_RESOURCE(RedrawPolicy, Policy, Int, XyRedrawCACHE_DIRECT),       \
      XYBUTTON_CORE_RESOURCE(CornerRadius, Size, Dimension, -9999),                  \
      XYBUTTON_CORE_RESOURCE(CornerBottomLeftRadius, Size, Dimension, -9999),        \
      XYBUTTON_CORE_RESOURCE(CornerBottomRightRadius, Size, Dimension, -9999),       \
      XYBUTTON_CORE_RESOURCE(CornerTopLeftRadius, Size, Dimension, -9999),           \
      XYBUTTON_CORE_RESOURCE(CornerTopRightRadius, Size, Dimension, -9999)

// The label and primitive resources the buttons list alike, in the order
// each list has them. The buttons' records begin as the label widget's
// (Core, Primitive, Label), so the label widget's offsets are theirs.
#define XYBUTTON_LABEL_RESOURCE(name, cls, rep, field, def) \
  XY_RESOURCE(name, cls, rep, XyLabelWidget, field, Immediate, def)
#define XYBUTTON_CONTENTS_RESOURCE(name, cls, rep, field, def) \
  XYBUTTON_LABEL_RESOURCE(name, cls, rep, Label.Contents.field, def)
// The two margin sizes given and the four sides' margins, none.
#define XYBUTTON_MARGIN_RESOURCES(sizeX, sizeY)                                        \
  XYBUTTON_LABEL_RESOURCE(MarginSizeX, Margin, Dimension, Primitive.MarginSizeX, sizeX), \
      XYBUTTON_LABEL_RESOURCE(MarginSizeY, Margin, Dimension, Primitive.MarginSizeY, sizeY), \
      XYBUTTON_LABEL_RESOURCE(MarginLeft, Margin, Dimension, Primitive.MarginLeft, 0),     \
      XYBUTTON_LABEL_RESOURCE(MarginRight, Margin, Dimension, Primitive.MarginRight, 0),   \
      XYBUTTON_LABEL_RESOURCE(MarginTop, Margin, Dimension, Primitive.MarginTop, 0),       \
      XYBUTTON_LABEL_RESOURCE(MarginBottom, Margin, Dimension, Primitive.MarginBottom, 0)
// Gap and highlight unset (the theme's), the accelerator and its text.
#define XYBUTTON_ACCELERATOR_RESOURCES                                                     \
  XYBUTTON_LABEL_RESOURCE(GapWidth, Size, Int, Primitive.GapWidth, -1),                    \
      XYBUTTON_LABEL_RESOURCE(HighlightThickness, Size, Int, Primitive.HighlightThickness, -1), \
      XYBUTTON_LABEL_RESOURCE(Accelerator, String, String, Label.Accelerator, 0),          \
      XYBUTTON_CONTENTS_RESOURCE(AcceleratorText, String, XyString, AcceleratorText, 0)
#define XYBUTTON_IMAGE_RESOURCES                                                            \
  XYBUTTON_CONTENTS_RESOURCE(LabelImage, LabelImage, Image, LabelImage, 0),                 \
      XYBUTTON_CONTENTS_RESOURCE(LabelInsensitiveImage, LabelImage, Image, LabelInsensitiveImage, \
                                 0),                                                        \
      XYBUTTON_CONTENTS_RESOURCE(ImageBlendMode, Value, Int, ImageBlendMode, -1),           \
      XYBUTTON_CONTENTS_RESOURCE(ImageSizeXPtr, SizePtr, IntPtr, ImageSizeXPtr, 0),         \
      XYBUTTON_CONTENTS_RESOURCE(ImageSizeYPtr, SizePtr, IntPtr, ImageSizeYPtr, 0)
#define XYBUTTON_FOREGROUND_RESOURCES                                                      \
  XYBUTTON_CONTENTS_RESOURCE(ForegroundColor, Color, Color, Foreground.ValuePtr, 0),       \
      XYBUTTON_CONTENTS_RESOURCE(ForegroundColorPtr, Color, RGBAiColorPtr, Foreground.SharedPtr, 0)
// The label's shadow (none), the given horizontal alignment, centred
// vertically, and a string label.
#define XYBUTTON_ALIGNMENT_RESOURCES(alignX)                                                \
  XYBUTTON_CONTENTS_RESOURCE(LabelShadowOffset, Offset, Int, LabelShadowOffset, 0),         \
      XYBUTTON_CONTENTS_RESOURCE(LabelShadowBlur, Size, Int, LabelShadowBlur, 0),           \
      XYBUTTON_LABEL_RESOURCE(LabelAlignmentX, Value, Alignment, Label.LabelAlignmentX, alignX), \
      XYBUTTON_LABEL_RESOURCE(LabelAlignmentY, Value, Alignment, Label.LabelAlignmentY,    \
                              XYLABEL_ALIGN_CENTER),                                        \
      XYBUTTON_CONTENTS_RESOURCE(LabelType, Type, LabelType, LabelType, XYLABEL_STRING)

// The parts every label button has where the label widget has them.
inline XyLabelPart *_XyButton_Label(XyWidget *w)
{
  return &((XyLabelWidget *)w)->Label;
}
inline XyPrimitivePart *_XyButton_Primitive(XyWidget *w)
{
  return &((XyLabelWidget *)w)->Primitive;
}
inline int32_t _XyButton_Shadow(XyWidget *w)
{
  return (int32_t)_XyButton_Primitive(w)->Base.Head.ShadowThickness;
}
// A button record of this type begins as the label widget's: the file's
// own _Label, _Primitive and _Shadow are the shared ones.
#define XYBUTTON_LABEL_PARTS(type)                                                     \
  static_assert(offsetof(type, Primitive) == offsetof(XyLabelWidget, Primitive) &&     \
                offsetof(type, Label) == offsetof(XyLabelWidget, Label));              \
  constexpr auto &_Label = _XyButton_Label;                                            \
  constexpr auto &_Primitive = _XyButton_Primitive;                                    \
  constexpr auto &_Shadow = _XyButton_Shadow

// The colour scaled by a theme factor (lighter above 1, darker below).
YcRGBAiColor _XyButton_Gained(const YcRGBAiColor &color, float factor);

// Unset corner radii, gap and focus ring: with a face (a shadow, or a
// toggle's drawn button) the theme's button values, without one none.
void _XyButton_ResolveFrame(XyWidget *w, XyPrimitivePart *p, bool face);

// An unset BlendLayersMax (-1): one blend layer, allocated, when layered,
// else none.
void _XyButton_ResolveBlendLayers(XyWidget *w, bool layered);

// The default-button frame: the ring of the given thickness and the
// spacing inside it, none without a ring.
inline int32_t _XyButton_DefaultFrame(int32_t thickness, int32_t spacing)
{
  return thickness > 0 ? thickness + spacing : 0;
}

// Grabs the pointer for the button from a press until its release
// (presses and releases, enter and leave, buttons 1 and 2 motion).
void _XyButton_Grab(XyWidget *w, XyEvent *event);
void _XyButton_Ungrab(XyWidget *w, XyEvent *event);

// The pointer entering ("E") or leaving ("L") a push or toggle button with
// the state word `state`: while a press holds the pointer the button is
// armed again on coming back and disarmed on leaving (`report` calls the
// arm or disarm list with the reason); else the hover bit follows the
// pointer. Each change is drawn at once by `redraw`.
void _XyButton_EnterLeave(XyWidget *w, XyEvent *event, bool enter, uint16_t *state, bool grabbed,
                          void (*redraw)(XyWidget *w),
                          void (*report)(XyWidget *w, int32_t reason, XyEvent *event));

// A preferred size the creator's requested width and height replace, at
// least 1 by 1.
void _XyButton_Requested(XyWidget *w, int32_t *width, int32_t *height);

// A button's row in a menu pane: the shadow lines at its ends and, while
// armed, the highlight, over the sub-button of width `sub` (inset by
// `inset` at top and bottom) when it is armed, else over the row beside it
// in `rowStyle`. True when the row itself was highlighted.
bool _XyButton_DrawMenuRow(YpImage *image, const struct XyButtonLook &k, int32_t W, int32_t H,
                           bool armed, int32_t sub, bool subArmed, int32_t inset, int rowStyle);

// A size the self-resize policy allows: policy bit 0 shrinks, bit 1 grows.
uint32_t _XyButton_ResizeTo(uint32_t current, int32_t wanted, uint8_t policy);

// Counted images held by a button.
void _XyButton_Retain(YpImage *image);
void _XyButton_Release(YpImage *&image);
// An image resource changed by SetValues: the old one released, the new
// retained; redraw, and a new geometry when the sizes differ.
uint16_t _XyButton_SwapImage(YpImage *old, YpImage *now);
bool _XyButton_MarginsDiffer(const XyPrimitivePart *a, const XyPrimitivePart *b);
// A new background given to SetValues (a changed shared colour, or a value,
// which the Core has already copied into the holder by then): the hover and
// arm colours that were not given follow it. Returns the redraw bit then.
uint16_t _XyButton_FollowBackground(const XyWidget *old, XyWidget *w, XyColor *active,
                                    XyColor *arm);
// The end of a SetValues with these change bits: with a new geometry the
// preferred size (from the function) applied as the self-resize policy
// allows, then a layout (by the function) when one is still pending.
uint16_t _XyButton_Settle(XyWidget *w, uint16_t bits,
                          void (*preferred)(XyWidget *w, int32_t *width, int32_t *height),
                          void (*layout)(XyWidget *w, int32_t width, int32_t height));
// The image a picture draws into: the target, or a new RGBA8 image of the
// widget's size (owned, *owned set); null when none can be had.
YpImage *_XyButton_Canvas(XyWidget *w, YpImage *target, bool *owned);

// The colours and blending of a button's picture.
struct XyButtonLook {
  YcRGBAiColor Parent;         // the parent's inherited background (pb)
  YcRGBAiColor Face, Hover, Gap, Arm, Text, TopShadow, BottomShadow;
  bool OwnBackground;          // the button's background holder is set
  bool Windowless;
  int TextKind;                // 4 with a window record, 5 windowless
  int BlendStyle;              // 8 with blend layers, else 2; 3 over a transparent parent
  uint8_t Transparent;
};
// Face, hover and arm colours as the push button takes them; a toggle
// passes its face flag as shadow.
XyButtonLook _XyButton_Look(XyWidget *w, XyPrimitivePart *p, bool shadow, XyColor *arm,
                            XyColor *foreground);

// The face rectangle inside the default-button frame d, at least 2b each way.
struct XyButtonRect {
  int32_t X, Y, W, H;
};
XyButtonRect _XyButton_FaceRect(XyWidget *w, int32_t d, int32_t b);

// The default-button ring over the whole widget, radius r.
void _XyButton_DrawRing(YpImage *image, const XyButtonLook &k, int32_t r,
                        int32_t thickness, int32_t shadowType);
// The raised face: hovered in the hover colour, else in the face colour
// with an opaque gap (windowless: alphas inverted, gap transparent).
void _XyButton_DrawFace(YpImage *image, const XyButtonLook &k, int style,
                        const XyButtonRect &rect, int32_t gap, int32_t shadow,
                        const int16_t radii[4], const YcRGBAiColor &face, bool hovered,
                        float gain, float contrast);
// The pressed face in the arm colour, with the painter's corner mode
// (blend style) and drawing option (kind).
void _XyButton_DrawArmedFace(YpImage *image, const XyButtonLook &k, int style,
                             const XyButtonRect &rect, int32_t gap, int32_t shadow,
                             const int16_t radii[4], const YcRGBAiColor &face,
                             const YcRGBAiColor &normal, int blendStyle, int kind);

// Writes a stage of a picture to /tmp for the widget names that ask for it,
// only while Xy_Verbosity is at least XYBUTTON_DEBUG_VERBOSITY.
void _XyButton_SaveStage(XyWidget *w, YpImage *image, const char *stage,
                         const char *const *names);

// The size a new button takes: its preferred size, set as its own and laid
// out. With a sub-button (`sub`) its width, 5/4 of the height, is kept in
// *subWidth (else 0) and the size taken again with it.
void _XyButton_InitialSize(XyWidget *w, int32_t *subWidth, bool sub,
                           void (*preferred)(XyWidget *w, int32_t *width, int32_t *height),
                           void (*layout)(XyWidget *w, int32_t width, int32_t height));
// The active and arm images released, then the label's own Free.
void _XyButton_Free(XyWidget *w, YpImage *&active, YpImage *&arm);
// The change bits of a SetValues common to the buttons: the label's
// contents and font, the margins, the shadow type and sensitivity.
uint16_t _XyButton_LabelChanges(XyWidget *old, XyWidget *w);
// A new size: laid out (by the function), then the Core's resize.
void _XyButton_Resize(XyWidget *w, void (*layout)(XyWidget *w, int32_t width, int32_t height));
// The class Redraw: a pending layout settled (when `layout` is given),
// then the picture drawn while updates are on.
void _XyButton_ClassRedraw(XyWidget *w, XyEvent *event,
                           void (*layout)(XyWidget *w, int32_t width, int32_t height),
                           YpImage *(*picture)(XyWidget *w, YpImage *target));
// Whether there is a picture to draw (the widget has a size); a layout
// still pending (a menu pane's new left column) is settled first,
// whichever path draws: the first drawing is made at realization.
bool _XyButton_ReadyToDraw(XyWidget *w,
                           void (*layout)(XyWidget *w, int32_t width, int32_t height));
// The end of a push or toggle picture: counted, the string verbosity
// reset, and an image of the button's own delivered.
YpImage *_XyButton_Finish(XyWidget *w, YpImage *image, bool owned, YpImage *target);
// Calls a list with the push button's callback record.
void _XyButton_Call(XyWidget *w, XyCallbackList *list, int32_t reason, XyEvent *event);
// The state bits of a button (none for a widget of another class, null):
// set and cleared, drawn at once by `redraw`.
void _XyButton_SetState(XyWidget *w, uint16_t *state, uint16_t set, uint16_t clear,
                        void (*redraw)(XyWidget *w));

// A new deferred push or toggle record of the class with the texts
// (owned copies), mnemonic and callback common to both; not yet registered.
template <typename D>
D *_XyButton_NewDeferred(XyDClass *cls, const char *placement, const char *label,
                         uint8_t mnemonic, const char *accelerator, const char *acceleratorText,
                         const char *tip, XyCallbackProc callback, void *clientData);

// The deferred record's callback: its list's entries (when `list`), then
// its own callback.
void _XyButton_CallDeferred(XyWidget *w, const XyDCallbackList *list, XyCallbackProc callback,
                            void *clientData, void *callData);

// The texts of a deferred button record: owned copies, freed and cleared.
char *_XyButton_Copy(const char *text);
void _XyButton_FreeTexts(char **accelerator, char **acceleratorText, char **tip);

// A picture drawn into an image of the button's own is shown on its window
// and released.
YpImage *_XyButton_Deliver(XyWidget *w, YpImage *image, bool owned);

#endif
