// The transform panel: its construction, refresh, row and axis switches,
// keyboard twins and target and mode buttons.
#include "yapp/TransformPanel.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>
#include <vector>

#include <X11/X.h>

#include "ycore/KeyTable.h"
#include "ycore/ObjectList.h"
#include "yimage/Convert.h"
#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"
#include "xy/Color.h"
#include "xy/Drawer.h"
#include "xy/Event.h"
#include "xy/Font.h"
#include "xy/ImageDraw.h"
#include "xy/Label.h"
#include "xy/List.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/Scale.h"
#include "xy/Shell.h"
#include "xy/String.h"
#include "xy/Strings.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "xy/Translations.h"
#include "xy/Traversal.h"
#include "y3d/Basics.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/PendingServices.h"
#include "yapp/PointMove.h"
#include "yapp/Transform.h"
#include "yapp/Window.h"
#include "yapp/WindowServices.h"
#include "../shell/WidgetArgs.h"
#include "TransformPanelPrivate.h"

namespace {

constexpr int32_t _RESUME = 25;
// The change flag of hierarchies added or removed.
constexpr uint32_t _HIERARCHY = 0x200;
// The four 3D views and the texture view; every renderer.
constexpr uint32_t _TRANSFORM_VIEWS = 319, _ALL_DISPLAYS = 0x7007FFF;

// The key labels of the three rows and the list icons, made once.
YpImage *_Image_XKey = nullptr, *_Image_CKey = nullptr, *_Image_VKey = nullptr;

// ---- Artwork: key caps with their letter, and the list icons ----

constexpr int _KEY_W = 24, _KEY_H = 26, _ICON_W = 22, _ICON_H = 20;
// Zero until _PaintArtwork fills them. The images attach these bytes without copying, so the
// buffers must stay static for as long as an image exists. A key takes 24 * 26 * 4 = 2496 bytes.
uint8_t Image_XKeyRGBA8[_KEY_W * _KEY_H * 4], Image_CKeyRGBA8[_KEY_W * _KEY_H * 4],
    Image_VKeyRGBA8[_KEY_W * _KEY_H * 4];
uint8_t Image_FSchem_ModelRGBA8[_ICON_W * _ICON_H * 4],
    Image_FSchem_ObjectRGBA8[_ICON_W * _ICON_H * 4], Image_FSchem_LightRGBA8[_ICON_W * _ICON_H * 4];
// Each record only points at its pixel buffer, so the records can be constant while the pixels are
// painted later.
const YpCImage Image_XKey = {_KEY_W, _KEY_H, 4, 3, Image_XKeyRGBA8},
               Image_CKey = {_KEY_W, _KEY_H, 4, 3, Image_CKeyRGBA8},
               Image_VKey = {_KEY_W, _KEY_H, 4, 3, Image_VKeyRGBA8},
               Image_FSchem_Model = {_ICON_W, _ICON_H, 4, 3, Image_FSchem_ModelRGBA8},
               Image_FSchem_Object = {_ICON_W, _ICON_H, 4, 3, Image_FSchem_ObjectRGBA8},
               Image_FSchem_Light = {_ICON_W, _ICON_H, 4, 3, Image_FSchem_LightRGBA8};

// 5 by 7 letters, one row a byte, the leftmost column in bit 4.
constexpr uint8_t _GlyphX[7] = {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11};
constexpr uint8_t _GlyphC[7] = {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E};
constexpr uint8_t _GlyphV[7] = {0x11, 0x11, 0x11, 0x11, 0x0A, 0x0A, 0x04};

// Writes the colour byte by byte from the top, so 0xE0C040FF is stored as E0 C0 40 FF whatever the
// machine's byte order. There is no range check: x and y must lie inside the image.
void _Put(uint8_t *pixels, int width, int x, int y, uint32_t rgba)
{
  uint8_t *p = pixels + (y * width + x) * 4;
  p[0] = (uint8_t)(rgba >> 24), p[1] = (uint8_t)(rgba >> 16), p[2] = (uint8_t)(rgba >> 8),
  p[3] = (uint8_t)rgba;
}

// A key cap: a rounded face with a lighter rim and the letter, two pixels
// to a glyph dot.
void _PaintKey(uint8_t *pixels, const uint8_t glyph[7])
{
  // Zero bytes are fully transparent, which leaves the outer pixel line and the cut corners clear.
  memset(pixels, 0, _KEY_W * _KEY_H * 4);
  for (int y = 1; y < _KEY_H - 1; y++)
    for (int x = 1; x < _KEY_W - 1; x++) {
      // How far the pixel reaches into a corner zone, 0 between the zones. Across the width, x = 1
      // gives 3, x = 4 to 19 gives 0 and x = 22 gives 3, so both sides round alike.
      const int dx = x < 4 ? 4 - x : (x > _KEY_W - 5 ? x - (_KEY_W - 5) : 0);
      const int dy = y < 4 ? 4 - y : (y > _KEY_H - 5 ? y - (_KEY_H - 5) : 0);
      const float d = hypotf((float)dx, (float)dy);
      // Cuts the corner: pixel (1, 1) has d = 4.24 and is left out, while (2, 2) has d = 2.83 and
      // is drawn as rim.
      if (d > 3.5f)
        continue;
      // The rim is the outermost drawn line on the straight sides and the band beyond 2.5 in the
      // corners. Face rows from 21 downwards get the darker shade.
      const bool rim = d > 2.5f || x == 1 || y == 1 || x == _KEY_W - 2 || y == _KEY_H - 2;
      _Put(pixels, _KEY_W, x, y, rim ? 0xA0A0A8FFu : (y > _KEY_H - 6 ? 0x303034FFu : 0x48484EFFu));
    }
  // The letter is 5 * 2 = 10 pixels wide and 7 * 2 = 14 high. Starting at (7, 5) it covers x 7 to
  // 16 and y 5 to 18, well inside the cap.
  const int left = (_KEY_W - 10) / 2, top = 5;
  // The mask moves from bit 4 to bit 0 as the column grows. Each set dot becomes a 2 by 2 block,
  // with the low bit of k choosing the pixel's column and the high bit its row.
  for (int row = 0; row < 7; row++)
    for (int column = 0; column < 5; column++)
      if (glyph[row] & (0x10 >> column))
        for (int k = 0; k < 4; k++)
          _Put(pixels, _KEY_W, left + column * 2 + (k & 1), top + row * 2 + (k >> 1), 0xF0F0F0FFu);
}

// An icon from an ink test at pixel centres measured from the middle.
template <typename Ink> void _PaintIcon(uint8_t *pixels, uint32_t rgba, Ink ink)
{
  memset(pixels, 0, _ICON_W * _ICON_H * 4);
  // The ink test gets x from -10.5 to 10.5 and y from 9.5 at the top to -9.5 at the bottom, so y
  // points up and no pixel centre lies exactly on an axis.
  for (int y = 0; y < _ICON_H; y++)
    for (int x = 0; x < _ICON_W; x++)
      if (ink((float)x - _ICON_W / 2.0f + 0.5f, _ICON_H / 2.0f - (float)y - 0.5f))
        _Put(pixels, _ICON_W, x, y, rgba);
}

void _PaintArtwork()
{
  _PaintKey(Image_XKeyRGBA8, _GlyphX);
  _PaintKey(Image_CKeyRGBA8, _GlyphC);
  _PaintKey(Image_VKeyRGBA8, _GlyphV);
  // A node: a ring with its axes.
  _PaintIcon(Image_FSchem_ModelRGBA8, 0xE0C040FFu, [](float x, float y) {
    // The ring has radius 6. Pixel centres lie at halves, so the limit 0.6 takes the centres at
    // -0.5 and 0.5 and each axis line is two pixels thick.
    const float r = hypotf(x, y);
    return fabsf(r - 6.0f) < 0.9f || (fabsf(x) < 0.6f && fabsf(y) < 9.0f) ||
           (fabsf(y) < 0.6f && fabsf(x) < 9.0f);
  });
  // An object: a box seen from the front and above.
  _PaintIcon(Image_FSchem_ObjectRGBA8, 0x80E080FFu, [](float x, float y) {
    // True on the outline of a square reaching half from its centre in both directions. With half
    // = 6 the centres at 5.5 and 6.5 both pass, so the line is two pixels thick.
    auto frame = [](float u, float v, float half) {
      return (fabsf(u) <= half && fabsf(fabsf(v) - half) < 0.6f) ||
             (fabsf(v) <= half && fabsf(fabsf(u) - half) < 0.6f);
    };
    // At pixel centres x - y is a whole number, so the limit 0.7 accepts only x equal to y. The
    // bounds on x leave two short strokes, from 2.5 to 5.5 on either side of the middle.
    const bool diagonal = fabsf((x - y) - 0.0f) < 0.7f && fabsf(x) > 2.0f && fabsf(x) < 6.0f;
    return frame(x + 2.0f, y + 2.0f, 6.0f) || frame(x - 2.0f, y - 2.0f, 6.0f) || diagonal;
  });
  // A light: a bulb with rays.
  _PaintIcon(Image_FSchem_LightRGBA8, 0xFFE060FFu, [](float x, float y) {
    // Measured from a point one pixel above the middle, which leaves room for the stem below the
    // bulb.
    const float r = hypotf(x, y - 1.0f);
    if (r < 4.5f)
      return true;
    if (fabsf(x) < 1.6f && y < -3.0f && y > -8.0f)
      return true;
    // The angle in eighths of a turn, so whole numbers lie 45 degrees apart. A pixel belongs to a
    // ray when it is within 0.12 of one, about 5.4 degrees; the test on y keeps rays away from the
    // stem.
    const float a = atan2f(y - 1.0f, x) * 4.0f / (float)M_PI;
    return r > 6.0f && r < 9.0f && fabsf(a - roundf(a)) < 0.12f && y > -3.0f;
  });
}

// The image of a picture record, its pixels attached without copying.
void _ImageMake(YpImage **image, const YpCImage &picture)
{
  // An image that exists is kept, which lets _ImagesMake be called again without replacing images
  // already in use.
  if (*image)
    return;
  YpImage *made = YpImage_New(picture.Width, picture.Height, YpPIXEL_NONE, 0, 0, 0);
  // If the pixels cannot be attached, the empty image is deleted and the static stays null, so a
  // later call tries again.
  if (made &&
      YpImage_SetPixels(made, YpPIXEL_RGBA, 4, 3, (void *)picture.Pixels, 1) != 0) {
    _Y_Delete(&made->Header);
    made = nullptr;
  }
  if (made)
    made->Header.RefCnt++; // the static's reference
  *image = made;
}

// Must run before _Build, because _BuildRow reads the key images when it creates the row buttons.
void _ImagesMake()
{
  // Painting happens once per run, even if the images are freed and made again: the buffers are
  // static and keep their pixels.
  static bool painted = false;
  if (!painted) {
    _PaintArtwork();
    painted = true;
  }
  _ImageMake(&_Image_XKey, Image_XKey);
  _ImageMake(&_Image_CKey, Image_CKey);
  _ImageMake(&_Image_VKey, Image_VKey);
  _ImageMake(&_Image_FSchem_Model, Image_FSchem_Model);
  _ImageMake(&_Image_FSchem_Object, Image_FSchem_Object);
  _ImageMake(&_Image_FSchem_Light, Image_FSchem_Light);
}

// ---- Widgets ----

using _Args = std::vector<XyArg>;

// Codes travel in the callback's pointer argument and come back through _CodeOf. Going through
// intptr_t keeps the integer and pointer sizes compatible; the pointer must not be dereferenced.
void *_Code(int32_t code) { return (void *)(intptr_t)code; }
int32_t _CodeOf(void *clientData) { return (int32_t)(intptr_t)clientData; }

// Any row other than 0 and 1 is taken as translation, so callers must keep the row within 0 to 2.
uint16_t *_RowMask(Y3dTransformPanel *p, int row)
{
  return row == 0 ? &p->ScalingAxes : row == 1 ? &p->RotationAxes : &p->TranslationAxes;
}

// Toggles on exactly where their axis is in their row's mask.
void _SetTransScaleStates(Y3dTransformPanel *p)
{
  // Toggles are stored row by row, three axes each: i = 5 is row 1, axis 2, the Z toggle of
  // rotation. Toggles that were not created are skipped.
  for (int i = 0; i < 9; i++)
    if (p->Toggles[i])
      XyToggleButton_SetState(p->Toggles[i], (*_RowMask(p, i / 3) >> (i % 3)) & 1, 0);
}

// Makes one row's mask 7 and clears the other two.
void _EnableRowOnly(Y3dTransformPanel *p, int row)
{
  for (int r = 0; r < 3; r++)
    *_RowMask(p, r) = r == row ? 7 : 0;
}

// The row of a field code: scaling 1..7, rotation 16..112, translation 256..1792.
int _RowOf(int32_t code) { return code >= 256 ? 2 : code >= 16 ? 1 : 0; }

// Handles a row's name button. A row with at least one axis on is switched off, otherwise it
// becomes the only active row with all three axes. A translation mask of 2 therefore goes to 0,
// and the next press makes it 7.
void _CB_TransformOnOff(XyWidget *, void *clientData, void *)
{
  Y3dTransformPanel *p = Y3dp_FirstTransformPanel();
  if (!p)
    return;
  Y3dp_ResetWorkModes();
  const int row = _RowOf(_CodeOf(clientData));
  if (*_RowMask(p, row))
    *_RowMask(p, row) = 0;
  else
    _EnableRowOnly(p, row);
  _SetTransScaleStates(p);
}

// Handles one axis toggle. The masks are what counts: the toggles are set from them at the end,
// whatever the press did to the button itself.
void _CB_TransformComponentOnOff(XyWidget *, void *clientData, void *callData)
{
  Y3dTransformPanel *p = Y3dp_FirstTransformPanel();
  if (!p)
    return;
  const auto *data = (const XyToggleButtonCallbackData *)callData;
  const XyEvent *event = data ? data->Event : nullptr;
  // Only a press changes masks. For other events, or without callback data, the toggles are just
  // brought back in line with the masks.
  if (event && event->Type == ButtonPress) {
    Y3dp_ResetWorkModes();
    const int32_t code = _CodeOf(clientData);
    const int row = _RowOf(code);
    // Shifts the field code down to an axis bit of its row. Rotation about Y has code 32: row 1,
    // and 32 >> 4 = 2.
    const uint16_t bit = (uint16_t)(code >> (4 * row));
    uint16_t *mask = _RowMask(p, row);
    if (event->Button.Button == 1) {
      if (data->State) {
        // The new mask is worked out first, because _EnableRowOnly overwrites it with 7. With mask
        // 1 and the Z bit 4, kept is 5; the call clears the other rows and sets 7, then 5 is
        // written back.
        const uint16_t kept = (uint16_t)(*mask | bit);
        _EnableRowOnly(p, row);
        *mask = kept;
      } else {
        *mask = (uint16_t)(*mask & ~bit);
      }
    } else if (event->Button.Button == 2) {
      // The middle button works on the whole row: a full row is switched off, a partial or empty
      // one becomes the only active row with all axes.
      if (*mask == 7)
        *mask = 0;
      else
        _EnableRowOnly(p, row);
    }
  }
  // Needed after each path: a middle click flips one toggle but changes a whole row, and switching
  // a row on clears the toggles of the other two.
  _SetTransScaleStates(p);
}

// The keyboard twin of the row buttons. It differs on a partly enabled row: the key completes it
// to all three axes, while _CB_TransformOnOff switches it off.
void _KCB_Transform(uint32_t, uint32_t, void *, void *clientData)
{
  Y3dTransformPanel *p = Y3dp_FirstTransformPanel();
  if (!p)
    return;
  Y3dp_ResetWorkModes();
  // The keys are registered with 1 to 3, one above the row number. A code outside that range
  // changes no mask.
  const int row = _CodeOf(clientData) - 1;
  if (row < 0 || row > 2)
    return;
  if (*_RowMask(p, row) == 7) {
    *_RowMask(p, row) = 0;
    // The flag tells the target and mode callbacks whether the transform message is showing and
    // has to follow their change. The blank text then takes the message's place.
    p->TransformingByKey = 0;
    Y3dp_PrintMessage(8, 0, " ");
  } else {
    _EnableRowOnly(p, row);
    p->TransformingByKey = 1;
    // Reads the masks to choose its verb, so it must come after _EnableRowOnly.
    Y3dTransformPanel_SetTransformingMessage(p);
  }
  _SetTransScaleStates(p);
  Y3dWindows_RedrawByMode(_TRANSFORM_VIEWS, _ALL_DISPLAYS, 2);
}

// Acts only when _StateOf reports a set state, so a target button that goes off does not choose a
// target.
void _CB_SetTransformTarget(XyWidget *, void *clientData, void *callData)
{
  Y3dTransformPanel *p = Y3dp_FirstTransformPanel();
  if (!p || !_StateOf(callData))
    return;
  // Null stands for the first panel, the one tested above. With flags 0 the object list is left
  // alone, and sensitivity is refreshed only if the target really changes. The message below needs
  // the new target, so this comes first.
  Y3dTransformPanel_Update(nullptr, 7, 7, 7, _CodeOf(clientData), 0);
  if (p->TransformingByKey)
    Y3dTransformPanel_SetTransformingMessage(p);
}

void _CB_SetTransformMode(XyWidget *, void *clientData, void *callData)
{
  Y3dTransformPanel *p = Y3dp_FirstTransformPanel();
  if (!p || !_StateOf(callData))
    return;
  // Stored directly without Y3dTransformPanel_Update, since neither the fields' values nor their
  // sensitivity depend on the mode.
  p->Mode = _CodeOf(clientData);
  if (p->TransformingByKey)
    Y3dTransformPanel_SetTransformingMessage(p);
}

void _CB_SceneAddRemove(void *, void *, Y3dCallbackReason *)
{
  // Hierarchies came or went, so the selection may differ. Target -1 keeps the current target, and
  // flags 3 asks for both the sensitivity (1) and the object list (2).
  Y3dTransformPanel_Update(nullptr, 7, 7, 7, -1, 3);
}

// A flat push button with the theme's Replace icon that resets what which
// names.
XyWidget *_ResetButton(XyWidget *parent, const char *tip, int32_t which)
{
  // Without a theme both images are null and the button is still created.
  YpImage *replace = _Xy_Theme ? _Xy_Theme->Images[16] : nullptr;
  YpImage *replaceActive = _Xy_Theme ? _Xy_Theme->Images[17] : nullptr;
  XyWidget *button = _NewWidget("ResetTransforms", XyPushButton_class, parent,
                                {{XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)},
                                 {XyN(ActiveColorPtr), _W(&Xy_BackgroundRGBAiColor)},
                                 {XyN(MarginSizeX), 0},
                                 {XyN(MarginSizeY), 0},
                                 {XyN(ShadowThickness), 0},
                                 {XyN(LabelType), 1},
                                 {XyN(ImageSizeYPtr), _W(&Xy_IconSize)},
                                 {XyN(LabelImage), _W(replace)},
                                 {XyN(ArmImage), _W(replace)},
                                 {XyN(ActiveImage), _W(replaceActive)},
                                 {XyN(ResizableX), 0},
                                 {XyN(AlignmentX), 0},
                                 {XyN(TipString8), _W(tip)}});
  // The argument is a set of bits: the rows pass 1 for scaling, 2 for rotation and 4 for
  // translation, and the drawer's header passes 7 for all three.
  if (button)
    XyAddCallback(button, XyN(ActivateCallback), (XyCallbackProc)_CB_ResetTransforms,
                  _Code(which));
  return button;
}

// One axis line: the value field and its toggle.
XyWidget *_CreateTransformComponentWidgets(XyWidget *matrix, const char *label, XyWidget **slot,
                                           int32_t code, const char *tip, float initial)
{
  XyScaleValue ranges[6];
  // The initial value stands first and last, with limits of plus and minus 1.0e12 between, so the
  // field does not restrict values met in practice.
  const float values[6] = {initial, -1.0e12f, 1.0e12f, -1.0e12f, 1.0e12f, initial};
  for (int i = 0; i < 6; i++)
    ranges[i].F64 = 0, ranges[i].F32 = values[i];
  _Args args = {{XyN(ValueAndRanges), _W(ranges)},
                {XyN(SpacingLeft), 0},
                {XyN(LabelColor), _W(&Xy_WhiteRGBAiColor)},
                {XyN(DecimalPoints), 5},
                {XyN(LabelShadowOffset), 2},
                {XyN(LabelShadowBlur), 48},
                {XyN(TextFieldDigits), 8},
                {XyN(CreateScale), 0},
                {XyN(CreateResetButton), 0},
                {XyN(TextFieldResizableX), 1},
                {XyN(SpacingX), 3}};
  XyWidget *field = XyScale_ManagedNew_f32(matrix, label, args.data(), (uint32_t)args.size());
  // On failure the slot becomes null. _SetFields and _SetSensitivity test for that, so the panel
  // works on without this field.
  if (field)
    XyAddCallback(field, XyN(ActivateCallback), (XyCallbackProc)_CB_TransformScaleWidgetActivate,
                  _Code(code));
  *slot = field;
  // Decided by the label's first letter: X red, Y green, anything else blue. Other labels would
  // silently share the colour of Z.
  YcRGBAiColor *select = label[0] == 'X'   ? &Xy_RedRGBAiColor
                         : label[0] == 'Y' ? &Xy_GreenRGBAiColor
                                           : &Xy_BlueRGBAiColor;
  XyWidget *toggle = _NewWidget("", XyToggleButton_class, matrix,
                                {{XyN(SelectColor), _W(select)},
                                 {XyN(FontList), _W(Xy_NumbersFontList)},
                                 {XyN(SpacingRight), 1},
                                 {XyN(MarginSizeX), 0},
                                 {XyN(MarginSizeY), 1},
                                 {XyN(ShadowThickness), 0},
                                 {XyN(GapWidth), 1},
                                 {XyN(ActivateOnArm), 1},
                                 {XyN(IndicatorType), 2},
                                 {XyN(IndicatorSizeX), 12},
                                 {XyN(TipString8), _W(tip)},
                                 {XyN(ResizableX), 0},
                                 {XyN(ActiveColorPtr), _W(&Xy_ButtonActiveRGBAiColor)}});
  if (toggle) {
    // The middle button presses the toggle too, so that its callback can
    // switch the whole row.
    static XyTranslations *middle = XyParseTranslationTable(
        "<Btn2Down>:\tXyA_ToggleButton(0) \n<Btn2Up>:\tXyA_ToggleButton(1)");
    // The table is parsed on the first call only and then shared by the toggles of all rows.
    if (middle)
      XyOverrideTranslations(toggle, middle);
    // The toggle gets the same code as its field, so both callbacks name the row and axis in the
    // same way.
    XyAddCallback(toggle, XyN(ValueChangedCallback), _CB_TransformComponentOnOff, _Code(code));
  }
  return toggle;
}

// Corner radii of one button. Each button rounds only the corners it has on the outside of its
// block, so the block as a whole looks rounded.
struct _Corners {
  int32_t TopLeft, TopRight, BottomLeft, BottomRight;
};

// A target or mode button of a radio matrix.
XyWidget *_RadioButton(const char *label, XyWidget *matrix, bool set, _Corners c,
                       const char *tip, bool target, XyCallbackProc callback, int32_t code)
{
  _Args args = {{XyN(BlendLayersMax), 2},
                {XyN(CornerTopLeftRadius), (uint64_t)c.TopLeft},
                {XyN(CornerTopRightRadius), (uint64_t)c.TopRight},
                {XyN(CornerBottomLeftRadius), (uint64_t)c.BottomLeft},
                {XyN(CornerBottomRightRadius), (uint64_t)c.BottomRight},
                {XyN(MarginLeft), 5},
                {XyN(MarginRight), 4},
                {XyN(MarginSizeY), 2},
                {XyN(GapWidth), 0},
                {XyN(ShadowThickness), 0},
                {XyN(HighlightThickness), 0},
                {XyN(DrawButton), 1},
                {XyN(ButtonType), 1},
                {XyN(ActivateOnArm), 1},
                {XyN(TipString8), _W(tip)},
                {XyN(Set), set ? 1u : 0u},
                {XyN(ActiveColorPtr), _W(&Xy_ButtonActiveRGBAiColor)}};
  // Only target buttons get the lit select colour; mode buttons keep the widget's own.
  if (target)
    args.push_back({XyN(SelectColor), _W(&Xy_ToggleButtonLEDRGBAiColor)});
  args.push_back({XyN(CornerRadius), 0});
  XyWidget *button = _NewWidget(label, XyToggleButton_class, matrix, args);
  if (button)
    XyAddCallback(button, XyN(ValueChangedCallback), callback, _Code(code));
  return button;
}

XyWidget *_CreateTransformTargetButton(Y3dTransformPanel *p, const char *label, XyWidget *matrix,
                                       int32_t target, _Corners c, const char *tip)
{
  // The button starts out set if its target is current, so the panel's target must be stored
  // before the drawer is built. Y3dPanel_TransformPanelOnOff does this right after allocating the
  // record.
  const int32_t current = Y3dTransformPanel_CurrentTarget(p);
  return _RadioButton(label, matrix, current == target, c, tip, true, _CB_SetTransformTarget,
                      target);
}

XyWidget *_CreateTransformModeButton(int32_t mode, const char *label, XyWidget *matrix,
                                     int32_t own, _Corners c, const char *tip)
{
  return _RadioButton(label, matrix, mode == own, c, tip, false, _CB_SetTransformMode, own);
}

XyWidget *_Label(const char *name, XyWidget *parent)
{
  return _NewWidget(name, XyLabelWidget_class, parent,
                    {{XyN(ForegroundColor), _W(&Xy_WhiteRGBAiColor)},
                     {XyN(ShadowThickness), 0},
                     {XyN(LabelShadowOffset), 2},
                     {XyN(LabelShadowBlur), 48},
                     {XyN(ResizableY), 0}});
}

// The radio matrices of "What" and "How".
YcRGBAiColor _RadioBackground = {0x2000, 0x2000, 0x2000, 0xFFFF};

// A radio matrix of two columns on a dark rounded ground: the targets'
// "TransformTargetMatrixW" and the modes' "TransformModeMatrixW".
XyWidget *_RadioMatrix(const char *name, XyWidget *parent)
{
  return _NewWidget(name, XyMatrixWidget_class, parent,
                    {{XyN(SpacingX), 1},
                     {XyN(SpacingY), 1},
                     {XyN(MarginSizeX), 1},
                     {XyN(MarginSizeY), 1},
                     {XyN(Orientation), 1},
                     {XyN(BackgroundColor), _W(&_RadioBackground)},
                     {XyN(BackgroundClear), 1},
                     {XyN(ShadowThickness), 1},
                     {XyN(ShadowType), 240},
                     {XyN(BlendLayersMax), 1},
                     {XyN(RedrawPolicy), 3},
                     {XyN(CornerRadius), 10},
                     {XyN(Columns), 2},
                     {XyN(RadioBehavior), 1},
                     {XyN(RadioAlwaysOne), 1},
                     {XyN(ResizableY), 0}});
}

// The fixed data of one row. Key points at the image variable and not at the image, because the
// table is initialised before _ImagesMake fills those variables. AxisTip is a printf pattern with
// one %s for the axis letter.
struct _Row {
  const char *Name, *Matrix;
  YpImage **Key;
  const char *Tip, *ResetTip, *AxisTip;
  int32_t Code, Reset;
  float Initial;
};

// The order must match _RowMask. Code is 7 shifted by four bits per row (7, 112, 1792), which
// _RowOf turns back into the row number; Reset is that row's bit for _CB_ResetTransforms.
const _Row _Rows[3] = {
    {"Scaling", "ScaleMatrixW", &_Image_XKey,
     "Enable/disable interactive scaling along X, Y and Z",
     "Reset scaling of selected Models to 1,1,1.",
     "Enable/disable interactive scaling along the %s axis", 7, 1, 1.0f},
    {"Rotation", "RotateMatrixW", &_Image_CKey,
     "Enable/disable interactive rotating about X, Y and Z",
     "Reset rotation of selected Models to 0,0,0.",
     "Enable/disable interactive rotation about the %s axis", 112, 2, 0.0f},
    {"Translation", "TranslateMatrixW", &_Image_VKey,
     "Enable/disable interactive translating along X, Y and Z",
     "Reset translation of selected Models to 0,0,0.",
     "Enable/disable interactive translating along the %s axis", 1792, 4, 0.0f}};

// The axis tips, made from the rows' patterns once.
char _AxisTips[3][3][64];

// Builds a header with the name and reset buttons, then a two-column matrix with a field and a
// toggle per axis. Fields and toggles go to index r * 3 + axis, the layout that the mask and field
// loops rely on.
void _BuildRow(Y3dTransformPanel *p, XyWidget *parent, int r)
{
  const _Row &row = _Rows[r];
  XyWidget *header = _NewWidget("MatrixW", XyMatrixWidget_class, parent,
                                {{XyN(ShadowThickness), 0},
                                 {XyN(MarginSizeX), 0},
                                 {XyN(MarginSizeY), 0},
                                 {XyN(SpacingTop), 2},
                                 {XyN(AdjustEntrySizesX), 1},
                                 {XyN(ResizableY), 1},
                                 {XyN(AlignmentY), 0}});
  XyWidget *button = _NewWidget(row.Name, XyPushButton_class, header,
                                {{XyN(MarginSizeX), 0},
                                 {XyN(MarginTop), r == 0 ? 0u : 4u},
                                 {XyN(ShadowThickness), 0},
                                 {XyN(LabelShadowOffset), 2},
                                 {XyN(LabelShadowBlur), 48},
                                 {XyN(ActivateOnArm), 1},
                                 {XyN(ForegroundColor), _W(&Xy_WhiteRGBAiColor)},
                                 {XyN(LabelType), 4},
                                 {XyN(LabelImage), _W(*row.Key)},
                                 {XyN(ArmImage), _W(*row.Key)},
                                 {XyN(LabelAlignmentX), 0},
                                 {XyN(SpacingX), 1},
                                 {XyN(ResizableY), 0},
                                 {XyN(TipString8), _W(row.Tip)}});
  if (button)
    XyAddCallback(button, XyN(ActivateCallback), _CB_TransformOnOff, _Code(row.Code));
  _ResetButton(header, row.ResetTip, row.Reset);
  XyWidget *axes = _NewWidget(row.Matrix, XyMatrixWidget_class, parent,
                              {{XyN(SpacingX), 0},
                               {XyN(SpacingRight), 2},
                               {XyN(MarginSizeX), 0},
                               {XyN(MarginSizeY), 0},
                               {XyN(Orientation), 1},
                               {XyN(ShadowType), 240},
                               {XyN(Columns), 2},
                               {XyN(AdjustEntrySizesX), 1},
                               {XyN(ResizableY), 0}});
  static const char *const names[3] = {"X", "Y", "Z"};
  for (int a = 0; a < 3; a++) {
    // The text is kept in a static table, so it stays valid however long a widget refers to it.
    // The longest tip has 55 characters and fits the 64 bytes with its end mark.
    snprintf(_AxisTips[r][a], sizeof _AxisTips[r][a], row.AxisTip, names[a]);
    // One bit per axis, four bits per row: row 1 and axis 2 give 1 << 6 = 64. _RowOf(64) is 1 and
    // 64 >> 4 is 4, the Z bit.
    const int32_t code = 1 << (4 * r + a);
    p->Toggles[r * 3 + a] = _CreateTransformComponentWidgets(
        axes, names[a], &p->Values[r * 3 + a], code, _AxisTips[r][a], row.Initial);
  }
  // Works on the three fields of this row together, so it has to wait until the loop has stored
  // them all.
  XyWidgets_IndentFromLeft(&p->Values[r * 3], 3, 3);
}

void _BuildTransformDrawer(Y3dTransformPanel *p, XyWidget *column)
{
  // The record belongs to the transform panel and is released in Y3dTransformPanel_Free. If the
  // allocation fails, the drawer's widgets stay null, which the update functions tolerate.
  p->TransformDrawer = (XyDrawer *)calloc(1, sizeof(XyDrawer));
  if (!p->TransformDrawer)
    return;
  XyDrawer *drawer = p->TransformDrawer;
  XyWidget *top = XyDrawer_NewVa(column, drawer, "Transform", 1, 13, (const char *)nullptr);
  if (XyWidget *headerRow = drawer->HeaderParent) {
    Xy_SetValuesVa(headerRow, XyN(ShadowThickness), 0, XyN(MarginSizeY), 0, nullptr);
    // Placed in the drawer's header row, outside the work area. The code 7 joins the three rows'
    // bits, 1 | 2 | 4.
    _ResetButton(headerRow,
                 "Reset transforms of selected Models to scale = 1,1,1,  rotation = 0,0,0 and "
                 "translation = 0,0,0.",
                 7);
  }
  if (!top)
    return;
  Xy_SetValuesVa(top, XyN(ShadowThickness), 0, XyN(SpacingY), 0, XyN(AlignmentY), 0, nullptr);
  if (top->Parent)
    Xy_SetValuesVa(top->Parent, XyN(SpacingY), 0, nullptr);
  XyWidget *work = _NewWidget("TransformsMatrixW", XyMatrixWidget_class, top,
                              {{XyN(ShadowThickness), 0},
                               {XyN(ShadowType), 15},
                               {XyN(Orientation), 2},
                               {XyN(SpacingY), 0},
                               {XyN(MarginSizeX), 2},
                               {XyN(MarginSizeY), 4},
                               {XyN(AdjustEntrySizesX), 1},
                               {XyN(ResizableY), 1},
                               {XyN(AlignmentY), 0}});
  drawer->WorkWidget = work;
  for (int r = 0; r < 3; r++)
    _BuildRow(p, work, r);
  // Joins the nine fields in one ring across the rows, so it must follow the loop that creates
  // them.
  XyTraversal_SetRing(p->Values, 9);

  _Label("What", work);
  XyWidget *targets = _RadioMatrix("TransformTargetMatrixW", work);
  constexpr int32_t R = 8;
  // Index and code must agree with the targets table in Y3dTransformPanel_Update, which sets these
  // four buttons by index. The buttons fill two columns row by row, so each rounds one outer
  // corner.
  p->TargetButtons[0] =
      _CreateTransformTargetButton(p, "Mdl", targets, Y3DTRANSFORM_MODEL, {R, 0, 0, 0},
                                   "Transform (scale, rodate or move) selected Models");
  p->TargetButtons[1] = _CreateTransformTargetButton(
      p, "Point", targets, Y3DTRANSFORM_SELECTED_POINTS, {0, R, 0, 0},
      "Points / automatic mode: transform (scale, rotate or move) selected points.\nIf there "
      "are no points selected, it automatically switches to 'Model' mode while transforming.");
  p->TargetButtons[2] = _CreateTransformTargetButton(
      p, "Orig", targets, Y3DTRANSFORM_CENTER, {0, 0, R, 0},
      "Transform origin of selected Models. This transforms every point of the selected\n"
      "objects the opposite way and adjusts the transforms of their Models.");
  p->TargetButtons[3] = _CreateTransformTargetButton(p, "Txt", targets, Y3DTRANSFORM_TEXTURE,
                                                     {0, 0, 0, R}, "Transform textures.");
  _Label("How", work);
  XyWidget *modes = _RadioMatrix("TransformModeMatrixW", work);
  // The two mode buttons form a single row, so the first rounds both left corners and the second
  // both right ones. They are not stored in the panel, because no code here needs to set them
  // later.
  _CreateTransformModeButton(p->Mode, "View", modes, 1, {R, 0, R, 0},
                             "Transform along the view-plane with the mouse");
  _CreateTransformModeButton(
      p->Mode, "Lcl", modes, 2, {0, R, 0, R},
      "Transform in the selected object's local coordinate system with the mouse");
}

void _BuildObjectListDrawer(Y3dPanel *panel, Y3dTransformPanel *p, XyWidget *column)
{
  p->ObjectListDrawer = (XyDrawer *)calloc(1, sizeof(XyDrawer));
  if (!p->ObjectListDrawer)
    return;
  XyDrawer *drawer = p->ObjectListDrawer;
  YpImage *find = _Xy_Theme ? _Xy_Theme->Images[14] : nullptr;
  // The open and close callback receives the whole panel, not the transform panel.
  XyWidget *top = XyDrawer_NewVa(column, drawer, "", 0, 76, XyN(Image), find, &Xy_IconSize,
                                 &Xy_IconSize, XyN(OpenCloseCallback),
                                 (XyCallbackProc)_CB_ObjectListOpenClose,
                                 XyN(OpenCloseClientData), (void *)panel, (const char *)nullptr);
  if (!top)
    return;
  XyWidget *work = _NewWidget("FindMatrixW", XyMatrixWidget_class, top,
                              {{XyN(ShadowThickness), 0},
                               {XyN(ShadowType), 15},
                               {XyN(Orientation), 2},
                               {XyN(SpacingY), 0},
                               {XyN(MarginSizeX), 0},
                               {XyN(MarginSizeY), 0},
                               {XyN(AdjustEntrySizesX), 1}});
  drawer->WorkWidget = work;
  p->Find = _NewWidget("FindW", XyTextField_class, work,
                       {{XyN(ShadowThickness), 2},
                        {XyN(HighlightThickness), 1},
                        {XyN(ResizableY), 0}});
  if (p->Find) {
    // The shared text translations are applied only if they exist; otherwise the field keeps its
    // own.
    if (XyStd_TextWidgetTransTable)
      XyOverrideTranslations(p->Find, XyStd_TextWidgetTransTable);
    // The search callback is given panel, while both list callbacks below are given p. The two
    // pointer types differ, so the callbacks' arguments must not be swapped.
    XyAddCallback(p->Find, XyN(ValueChangedCallback), _CB_Find, panel);
  }
  _Args args = {{XyN(SelectionPolicy), 1},
                {XyN(ScrollBarDisplayPolicyX), 0},
                {XyN(ScrollBarDisplayPolicyY), 0},
                {XyN(BackgroundColorPtr), _W(&Xy_ListBackgroundRGBAiColor)},
                {XyN(ScrollBarTroughColorPtr), _W(&Xy_ListBackgroundRGBAiColor)},
                {XyN(ForegroundColorPtr), _W(&Xy_ForegroundRGBAiColor)},
                {XyN(ItemHighlightColorPtr), _W(&Xy_ListItemHighlightRGBAiColor)},
                {XyN(ShadowThickness), 1},
                {XyN(VisibleItemCount), 12},
                {XyN(SelfResizePolicyX), 0},
                {XyN(SelfResizePolicyY), 0}};
  p->ObjectListW =
      XyScrolledList_New(work, "SelectedObjectsListW", args.data(), (uint32_t)args.size());
  if (p->ObjectListW) {
    XyWidget_Manage(p->ObjectListW);
    // Choosing an entry and rebuilding the items both go to the same callback.
    XyAddCallback(p->ObjectListW, XyN(DefaultActionCallback), _CB_FoundObjectList, p);
    XyAddCallback(p->ObjectListW, XyN(ItemsRebuildCallback), _CB_FoundObjectList, p);
  }
}

void _Build(Y3dPanel *panel, Y3dTransformPanel *p)
{
  // The column stands right of the windows, in the row that holds the left
  // menu bar and the windows' layout.
  XyWidget *row = panel->MiddleMatrixW ? panel->MiddleMatrixW : panel->TopMatrixW;
  // Doubles as the mark that the panel has been built. If creation fails it stays null, and
  // Y3dPanel_TransformPanelOnOff tries again the next time the panel is switched on.
  panel->RightPanelMatrixW = _NewWidget("RightPanelMatrixW", XyMatrixWidget_class, row,
                                        {{XyN(ShadowThickness), 1},
                                         {XyN(ShadowType), 15},
                                         {XyN(Orientation), 2},
                                         {XyN(AdjustEntrySizesX), 1},
                                         {XyN(ResizableX), 0},
                                         {XyN(ResizableY), 1},
                                         {XyN(SelfResizePolicyX), 2},
                                         {XyN(RedrawPolicy), 4}},
                                        false);
  if (!panel->RightPanelMatrixW)
    return;
  // The drawers are created in the order in which they stand in the column: transforms first, then
  // the object list.
  _BuildTransformDrawer(p, panel->RightPanelMatrixW);
  _BuildObjectListDrawer(panel, p, panel->RightPanelMatrixW);
}

void _KeysRegister()
{
  // The last argument is the row number plus one, which _KCB_Transform takes off again: 1 for
  // scaling, 2 for rotation, 3 for translation.
  Y_KeySetCallback("Scale", 120, 0, 0, _KCB_Transform, _Code(1));
  Y_KeySetCallback("Rotate", 99, 0, 0, _KCB_Transform, _Code(2));
  Y_KeySetCallback("Translate", 118, 0, 0, _KCB_Transform, _Code(3));
}

// Sets the fields of the axes in the mask, from values, without callbacks.
void _SetFields(Y3dTransformPanel *p, int row, uint32_t axes, const float values[3])
{
  // Axes whose bit is clear keep their shown value, and fields that were not created are skipped.
  // With row 2 and axes 5, the fields at index 6 and 8 change.
  for (int a = 0; a < 3; a++)
    if ((axes >> a) & 1)
      if (XyWidget *field = p->Values[row * 3 + a])
        XyScale_SetValue_f32(field, values[a], 0);
}

void _SetSensitivity(Y3dTransformPanel *p, const uint32_t masks[3])
{
  // Enables the fields whose bit is set in their row's mask and disables the rest. Masks 3, 0, 3
  // leave X and Y of scaling and translation usable and rotation closed.
  for (int i = 0; i < 9; i++)
    if (p->Values[i])
      Xy_SetSensitive(p->Values[i], (uint8_t)((masks[i / 3] >> (i % 3)) & 1));
  // Records whether at least one field is usable, so it must be derived from the same masks as the
  // loop.
  p->FieldsEnabled = (masks[0] | masks[1] | masks[2]) ? 1 : 0;
}

} // namespace

// Defined outside the unnamed namespace, so code in other files can use these icons, unlike the
// key images.
YpImage *_Image_FSchem_Model = nullptr, *_Image_FSchem_Object = nullptr,
        *_Image_FSchem_Light = nullptr;

// The toggle, key and scene callbacks in this file work on the first panel through this function.
// It returns null when there is no panel or its transform panel has not been allocated yet, so
// callers must check.
Y3dTransformPanel *Y3dp_FirstTransformPanel(void)
{
  Y3dPanel *panel = Y3dp_Panels_Count > 0 ? Y3dp_Panels[0] : nullptr;
  return panel ? panel->TransformPanel : nullptr;
}

// Finds the transform panel of the window's own panel, which need not be the first. A null window,
// one that fails the cast or one without a panel gives null.
Y3dTransformPanel *Y3dWindow_TransformPanel(Y3dWindow *window)
{
  Y3dpWindow *w = window ? Y3dpWindow_Cast(window) : nullptr;
  return w && w->Panel ? w->Panel->TransformPanel : nullptr;
}

// Allocates the record on the first call, builds the widgets the first time the panel is switched
// on, and after that only shows or hides the column.
void Y3dPanel_TransformPanelOnOff(Y3dPanel *panel, uint8_t on)
{
  if (!panel)
    return;
  Y3dTransformPanel *p = panel->TransformPanel;
  if (!p) {
    if (!(p = (Y3dTransformPanel *)calloc(1, sizeof(Y3dTransformPanel))))
      return;
    // calloc leaves the masks, widgets and target index at zero. Target and mode need real values
    // before _Build, because the radio buttons read them to decide which one starts out set.
    p->Targets[0] = Y3DTRANSFORM_MODEL;
    p->Mode = 1;
    panel->TransformPanel = p;
  }
  // Switching off a panel that was not built creates nothing. Without TopMatrixW there is nothing
  // to build in, so building waits for a later call.
  if (!panel->RightPanelMatrixW && on && panel->TopMatrixW) {
    XyWidget *top = panel->TopMatrixW;
    // Remembers whether layout was already suspended, so that updates are not switched on again
    // under a caller that had turned them off.
    const bool wasSuspended = !top->GeometryUpdateEnabled;
    Xy_GeometryUpdateDisable(top);
    _ImagesMake();
    _Build(panel, p);
    _KeysRegister();
    // Fills the new widgets at once: target unchanged, all fields, sensitivity and object list.
    Y3dTransformPanel_Update(p, 7, 7, 7, -1, 3);
    // Registered together with the widgets, so that it happens on building and not on each switch.
    // Y3dp_TransformPanelExit removes it with the same function and null argument.
    Y3dScene_CallbackAdd(Y3d_Scene, _HIERARCHY, _CB_SceneAddRemove, nullptr);
    if (!wasSuspended)
      Xy_GeometryUpdateEnable(top, _RESUME);
  }
  // Stored before Y3dPanel_WindowBordersOnOff, which receives only the panel and so can learn the
  // new state only from it.
  panel->TransformPanelOn = on;
  XyWidget *outer = panel->LayoutW;
  // Borders and column both change the layout, so updates stay suspended until both are done.
  if (outer)
    Xy_GeometryUpdateDisable(outer);
  Y3dPanel_WindowBordersOnOff(panel);
  if (panel->RightPanelMatrixW) {
    if (on)
      XyWidget_Manage(panel->RightPanelMatrixW);
    else
      XyWidget_Unmanage(panel->RightPanelMatrixW);
  }
  if (outer)
    Xy_GeometryUpdateEnable(outer, _RESUME);
}

// Brings the panel in line with the scene. The three axis masks choose which fields are rewritten,
// target changes the transform target, and flags asks for sensitivity (1) and the object list (2).
// A null panel means the first one.
void Y3dTransformPanel_Update(Y3dTransformPanel *p, int32_t scaling, int32_t rotation,
                              int32_t translation, int32_t target, int32_t flags)
{
  if (!p && !(p = Y3dp_FirstTransformPanel()))
    return;
  bool refreshed = false;
  // -1 leaves the target alone, -2 sets the buttons again without changing it, and a code of 0 or
  // more that differs from the current target is stored.
  if (target == -2 || (target != -1 && target != Y3dTransformPanel_CurrentTarget(p))) {
    // The lowest bit of TargetIndex selects one of two stored targets, so the index cannot run
    // past them.
    if (target >= 0)
      p->Targets[p->TargetIndex & 1] = target;
    static const int32_t targets[4] = {Y3DTRANSFORM_MODEL, Y3DTRANSFORM_SELECTED_POINTS,
                                       Y3DTRANSFORM_CENTER, Y3DTRANSFORM_TEXTURE};
    // The animation curve target has no button here, so while it is current all four buttons are
    // off.
    for (int i = 0; i < 4; i++)
      if (p->TargetButtons[i])
        XyToggleButton_SetState(p->TargetButtons[i],
                                Y3dTransformPanel_CurrentTarget(p) == targets[i], 0);
    // A new target can change which axes are usable, so this forces the sensitivity update below
    // even when flags does not ask for it.
    refreshed = true;
  }
  Y3dScene *scene = Y3d_Scene;
  const int32_t current = Y3dTransformPanel_CurrentTarget(p);
  Y3dPointerList nodes = {};
  Y3dScene_GetSelectedNodes(scene, 10, 0, &nodes);
  uint32_t masks[3];
  // Curves offer X and Y for scaling and translation but no rotation, textures X and Y in each
  // row. The other targets offer all axes, provided a node is selected.
  if (current == Y3DTRANSFORM_ANIMATION_CURVE)
    masks[0] = masks[2] = 3, masks[1] = 0;
  else if (current == Y3DTRANSFORM_TEXTURE)
    masks[0] = masks[1] = masks[2] = 3;
  else
    masks[0] = masks[1] = masks[2] = nodes.Count > 0 ? 7 : 0;
  Y3dObject **objects = nullptr;
  int64_t objectCount = 0, objectsAllocated = 0;
  Y3dScene_GetObjects(scene, -1, 1, 0, &objects, &objectCount, &objectsAllocated);

  // With nothing selected the fields keep the numbers they show; only the list and the sensitivity
  // are handled.
  if (nodes.Count == 0 && objectCount == 0) {
    if ((flags & 2) && p->ObjectListW)
      XyList_DeleteAllItems(p->ObjectListW);
    if ((flags & 1) || refreshed) {
      // Replaces the masks chosen above, even those of the texture target: without a selection,
      // only a selected animation channel keeps X and Y of scaling and translation usable.
      masks[0] = masks[2] = Y3dScene_HasSelectedAnimationChannel(scene) ? 3 : 0;
      masks[1] = 0;
    }
  } else {
    if (flags & 2) {
      // The stored objects are emptied first, then filled with nodes and after them objects, and
      // only then is the visible list rebuilt from them.
      _Y3dTransformPanel_ObjectsClear(p);
      for (int64_t i = 0; i < nodes.Count; i++)
        _Y3dTransformPanel_ObjectsAdd(p, (YObject *)nodes.Pointers[i]);
      for (int64_t i = 0; i < objectCount; i++)
        _Y3dTransformPanel_ObjectsAdd(p, &objects[i]->Header);
      _Y3dTransformPanel_UpdateObjectList(p, 0);
    }
    // The neutral transform, shown when no single model's values apply: scale 1, rotation and
    // translation 0.
    float values[3][3] = {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}};
    // Only the first selected node supplies values, and only if it is a model and the target is
    // the model or its centre. With several models selected, the fields show the first one's
    // transform.
    YObject *first = nodes.Count > 0 ? (YObject *)nodes.Pointers[0] : nullptr;
    if (first && _Y_IsSubClass(first->Class, &Y3dModel_class) &&
        (current == Y3DTRANSFORM_MODEL || current == Y3DTRANSFORM_CENTER)) {
      const Y3dTransformSet &t = ((Y3dModel *)first)->Transform;
      // A model that carries a list of transforms has no single set to show here, so the neutral
      // values stay.
      if (t.Transforms_Count == 0)
        for (int a = 0; a < 3; a++)
          values[0][a] = t.Scaling[a], values[1][a] = t.Rotation[a],
          values[2][a] = t.Translation[a];
    }
    // These are axis bits, not values: 7 rewrites a whole row, 2 only its Y field, 0 leaves it as
    // it is.
    const int32_t fieldMasks[3] = {scaling, rotation, translation};
    for (int r = 0; r < 3; r++)
      _SetFields(p, r, (uint32_t)fieldMasks[r], values[r]);
  }
  if ((flags & 1) || refreshed)
    _SetSensitivity(p, masks);
  // Frees the two arrays only, not the nodes and objects they point at. Either may still be null,
  // which free accepts.
  free(nodes.Pointers);
  free(objects);
}

// Shows new numbers in the scaling row for the axes whose bit is set, 1 for X, 2 for Y and 4 for
// Z. The scene is not touched, and a null panel is ignored.
void Y3dTransformPanel_UpdateScalingUI(Y3dTransformPanel *p, uint32_t axes, float x, float y,
                                       float z)
{
  const float values[3] = {x, y, z};
  if (p)
    _SetFields(p, 0, axes, values);
}

// The same for row 1, whose fields sit at index 3 to 5.
void Y3dTransformPanel_UpdateRotationUI(Y3dTransformPanel *p, uint32_t axes, float x, float y,
                                        float z)
{
  const float values[3] = {x, y, z};
  if (p)
    _SetFields(p, 1, axes, values);
}

// The same for row 2, whose fields sit at index 6 to 8.
void Y3dTransformPanel_UpdateTranslationUI(Y3dTransformPanel *p, uint32_t axes, float x,
                                           float y, float z)
{
  const float values[3] = {x, y, z};
  if (p)
    _SetFields(p, 2, axes, values);
}

// Releases the object list, both drawer records and the panel record. Widgets are not destroyed
// here, and the owner's TransformPanel pointer is not cleared, so the caller must not use it
// afterwards.
void Y3dTransformPanel_Free(Y3dTransformPanel *p)
{
  if (!p)
    return;
  YLst_ObjectsFreeA(&p->Objects, &p->Objects_Count, &p->Objects_CountAllocated);
  free(p->TransformDrawer);
  free(p->ObjectListDrawer);
  free(p);
}

void Y3dp_TransformPanelExit(void)
{
  // Function and argument must be the same pair that was registered, and the scene must still
  // exist, hence the test.
  if (Y3d_Scene)
    Y3dScene_CallbackRemove(Y3d_Scene, _CB_SceneAddRemove, nullptr);
  Y3dp_SnapToPointsFree();
  // Gives up the reference each static holds and clears it, so that _ImagesMake would make the
  // image again. Images that were not made are skipped.
  for (YpImage **image : {&_Image_XKey, &_Image_CKey, &_Image_VKey, &_Image_FSchem_Model,
                          &_Image_FSchem_Object, &_Image_FSchem_Light})
    if (*image) {
      _Y_Delete(&(*image)->Header);
      *image = nullptr;
    }
}
