// The axis selector and the image-source selector: composite widgets that
// dialogs of the application and of plug-ins embed, with the axis
// pictures they show.
#include "yapp/WidgetCombos.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <cstddef>
#include <iterator>
#include <vector>

#include <X11/Xlib.h>

#include "ycore/Memory.h"
#include "ycore/Object.h"
#include "yimage/Image.h"
#include "xy/Color.h"
#include "xy/Display.h"
#include "xy/Draw.h"
#include "xy/Font.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/Menu.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/Scale.h"
#include "xy/Shell.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "y3d/Texture.h"
#include "yapp/Panel.h"
#include "yapp/PanelImages.h"
#include "../shell/WidgetArgs.h"

// Plug-ins embed these records and read their fields by offset.
static_assert(offsetof(Y3dpAxisSelector, XScale) == 32 && offsetof(Y3dpAxisSelector, x) == 56 &&
                  offsetof(Y3dpAxisSelector, Callback) == 72 && sizeof(Y3dpAxisSelector) == 88,
              "axis selector layout");
static_assert(sizeof(Y3dpImageSourceEntry) == 72, "image-source entry layout");
static_assert(sizeof(XyFileSelectionPanel) == 80 &&
                  offsetof(Y3dpImageSourceSelector, FilePanel) == 16 &&
                  offsetof(Y3dpImageSourceSelector, FileCallback) == 96 &&
                  offsetof(Y3dpImageSourceSelector, Entries) == 120 &&
                  offsetof(Y3dpImageSourceSelector, UserData) == 144 &&
                  sizeof(Y3dpImageSourceSelector) == 152,
              "image-source selector layout");

namespace {

// Every array size, row stride and bounds test of the painting code derives from these two, so a
// picture is 64 * 59 * 4 = 15104 bytes with no padding between rows.
constexpr int _AXIS_W = 64, _AXIS_H = 59;

uint8_t Image_AxisXRGBA8[_AXIS_W * _AXIS_H * 4], Image_AxisX_ActiveRGBA8[_AXIS_W * _AXIS_H * 4],
    Image_AxisX_ArmedRGBA8[_AXIS_W * _AXIS_H * 4], Image_AxisYRGBA8[_AXIS_W * _AXIS_H * 4],
    Image_AxisY_ActiveRGBA8[_AXIS_W * _AXIS_H * 4], Image_AxisY_ArmedRGBA8[_AXIS_W * _AXIS_H * 4],
    Image_AxisZRGBA8[_AXIS_W * _AXIS_H * 4], Image_AxisZ_ActiveRGBA8[_AXIS_W * _AXIS_H * 4],
    Image_AxisZ_ArmedRGBA8[_AXIS_W * _AXIS_H * 4];

} // namespace

// The descriptors hold only the addresses of the arrays above, so they are usable as constants
// while the pixels themselves are written at start-up.
const YpCImage Image_AxisX = {_AXIS_W, _AXIS_H, 4, 3, Image_AxisXRGBA8},
               Image_AxisX_Active = {_AXIS_W, _AXIS_H, 4, 3, Image_AxisX_ActiveRGBA8},
               Image_AxisX_Armed = {_AXIS_W, _AXIS_H, 4, 3, Image_AxisX_ArmedRGBA8},
               Image_AxisY = {_AXIS_W, _AXIS_H, 4, 3, Image_AxisYRGBA8},
               Image_AxisY_Active = {_AXIS_W, _AXIS_H, 4, 3, Image_AxisY_ActiveRGBA8},
               Image_AxisY_Armed = {_AXIS_W, _AXIS_H, 4, 3, Image_AxisY_ArmedRGBA8},
               Image_AxisZ = {_AXIS_W, _AXIS_H, 4, 3, Image_AxisZRGBA8},
               Image_AxisZ_Active = {_AXIS_W, _AXIS_H, 4, 3, Image_AxisZ_ActiveRGBA8},
               Image_AxisZ_Armed = {_AXIS_W, _AXIS_H, 4, 3, Image_AxisZ_ArmedRGBA8};

namespace {

// Null until _MakeAxisImages runs. The axes table in Y3dpAxisSelector_New copies these pointers by
// value, so the images must be made before that table is built.
YpImage *_Image_AxisX = nullptr, *_Image_AxisX_Active = nullptr, *_Image_AxisX_Armed = nullptr,
        *_Image_AxisY = nullptr, *_Image_AxisY_Active = nullptr, *_Image_AxisY_Armed = nullptr,
        *_Image_AxisZ = nullptr, *_Image_AxisZ_Active = nullptr, *_Image_AxisZ_Armed = nullptr;
bool _Initialized = false;

// Making and releasing both walk this one table, so a picture added here is covered by both. Each
// row must pair a pointer with the descriptor of the same axis and look.
const Y3dpPictureImage _AxisPictures[9] = {
    {&_Image_AxisX, &Image_AxisX},        {&_Image_AxisX_Active, &Image_AxisX_Active},
    {&_Image_AxisX_Armed, &Image_AxisX_Armed}, {&_Image_AxisY, &Image_AxisY},
    {&_Image_AxisY_Active, &Image_AxisY_Active}, {&_Image_AxisY_Armed, &Image_AxisY_Armed},
    {&_Image_AxisZ, &Image_AxisZ},        {&_Image_AxisZ_Active, &Image_AxisZ_Active},
    {&_Image_AxisZ_Armed, &Image_AxisZ_Armed}};

// ---- Artwork: an arrow along the axis, as it is seen in the views, and
// the axis's letter ----

// 5 by 7 letters, one row a byte, the leftmost column in bit 4.
constexpr uint8_t _Glyphs[3][7] = {{0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},
                                   {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04},
                                   {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}};

// The distance of (px, py) from the segment (ax, ay)-(bx, by).
float _SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
  // Projects the point onto the line through both ends; t is the position along the segment, 0 at
  // a and 1 at b. Example: for (34, 50) and the segment (14, 44)-(46, 44), l2 is 1024, t is 20 *
  // 32 / 1024 = 0.625, the nearest point is (34, 44) and the distance is 6.
  const float dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
  // A segment of no length has l2 of 0; t then stays 0 and the result is the distance to the
  // single point, without a division by zero.
  float t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
  // The clamp makes points beyond either end measure to that end, which gives the shaft round
  // caps.
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return hypotf(px - ax - t * dx, py - ay - t * dy);
}

// Axis 0, 1 or 2; variant 0 plain, 1 active (lighter), 2 armed (darker, on
// a sunken plate).
void _PaintAxis(uint8_t *pixels, int axis, int variant)
{
  static const uint8_t colors[3][3] = {{220, 60, 50}, {60, 190, 70}, {70, 110, 230}};
  // The arrow from the origin at the lower left towards its tip.
  const float ox = 14, oy = 44;
  // Rows count downwards, so a smaller y is higher: X points right, Y points up and Z runs
  // obliquely up to the right. No tip may coincide with the origin, because the length between
  // them is a divisor below.
  const float tips[3][2] = {{54, 44}, {14, 6}, {38, 28}};
  const float tx = tips[axis][0], ty = tips[axis][1];
  const float len = hypotf(tx - ox, ty - oy), ux = (tx - ox) / len, uy = (ty - oy) / len;
  const float scale = variant == 1 ? 1.25f : variant == 2 ? 0.75f : 1.0f;
  uint8_t ink[3];
  // Scaling can leave the byte range, and converting such a float to uint8_t is undefined, so it
  // is capped first: the active Z blue is 230 * 1.25 = 287.5 and becomes 255, while the armed X
  // red is 220 * 0.75 = 165.
  for (int c = 0; c < 3; c++) {
    const float v = colors[axis][c] * scale;
    ink[c] = (uint8_t)(v > 255 ? 255 : v);
  }
  // Alpha 0 is the starting state, so whatever is not painted below stays transparent.
  memset(pixels, 0, _AXIS_W * _AXIS_H * 4);
  for (int y = 0; y < _AXIS_H; y++)
    for (int x = 0; x < _AXIS_W; x++) {
      uint8_t *p = pixels + (y * _AXIS_W + x) * 4;
      // Distances are taken from the pixel's centre rather than its corner.
      const float px = x + 0.5f, py = y + 0.5f;
      // The plate goes down before the arrow, which then overwrites it. It leaves a transparent
      // border one pixel wide, and its darker first row and column (40 against 90) make it look
      // pressed in.
      if (variant == 2 && x >= 1 && y >= 1 && x < _AXIS_W - 1 && y < _AXIS_H - 1) {
        const uint8_t plate = (x == 1 || y == 1) ? 40 : 90;
        p[0] = p[1] = p[2] = plate, p[3] = 255;
      }
      // Shaft, and the head: a triangle 10 long and 12 wide at its base.
      const float along = (px - tx) * -ux + (py - ty) * -uy,
                  across = fabsf((px - tx) * -uy - (py - ty) * -ux);
      // "along" runs back from the tip and "across" is the distance from the arrow's centre line.
      // For X, a pixel centre at x = 49 has along = 54 - 49 = 5 and belongs to the head up to 3
      // pixels either side; at along = 10 the limit is 6, half the base.
      const bool head = along >= 0 && along <= 10 && across <= along * 0.6f;
      // The shaft stops 8 short of the tip while the head reaches back 10, so the two overlap and
      // no gap can open between them, and the shaft's end stays hidden inside the point.
      const bool shaft = _SegmentDistance(px, py, ox, oy, tx - ux * 8, ty - uy * 8) <= 2.0f;
      const bool origin = hypotf(px - ox, py - oy) <= 3.5f;
      if (head || shaft || origin)
        p[0] = ink[0], p[1] = ink[1], p[2] = ink[2], p[3] = 255;
    }
  // The letter, three pixels to a dot, at the upper right.
  const int left = 44, top = 4;
  // Painted after the arrow, so the letter would win where the two meet. Column 0 tests bit 0x10
  // and column 4 tests bit 0x01.
  for (int row = 0; row < 7; row++)
    for (int column = 0; column < 5; column++)
      if (_Glyphs[axis][row] & (0x10 >> column))
        for (int k = 0; k < 9; k++) {
          // k runs over a 3 by 3 block, k % 3 across and k / 3 down. The whole letter covers x 44
          // to 58 and y 4 to 24, so moving it or enlarging the dots has to be weighed against the
          // 64 by 59 picture.
          const int x = left + column * 3 + k % 3, y = top + row * 3 + k / 3;
          if (x < _AXIS_W && y < _AXIS_H) {
            uint8_t *p = pixels + (y * _AXIS_W + x) * 4;
            // The axis's colour, lighter on the armed look's dark plate.
            const uint8_t light = variant == 2 ? 200 : 0;
            // The larger value wins in each channel. Plain and active letters keep the ink
            // unchanged; armed ink reaches at most 230 * 0.75 = 172, so the floor of 200 wins in
            // all three channels and the letter comes out light grey.
            for (int c = 0; c < 3; c++)
              p[c] = (uint8_t)(ink[c] > light ? ink[c] : light);
            p[3] = 255;
          }
        }
}

void _PaintArtwork()
{
  // The order carries meaning: the index gives the axis as i / 3 and the look as i % 3, so entry 5
  // is axis 1, variant 2, the armed Y picture. Reordering the list would paint pictures into the
  // wrong arrays.
  uint8_t *arrays[9] = {Image_AxisXRGBA8,        Image_AxisX_ActiveRGBA8, Image_AxisX_ArmedRGBA8,
                        Image_AxisYRGBA8,        Image_AxisY_ActiveRGBA8, Image_AxisY_ArmedRGBA8,
                        Image_AxisZRGBA8,        Image_AxisZ_ActiveRGBA8, Image_AxisZ_ArmedRGBA8};
  for (int i = 0; i < 9; i++)
    _PaintAxis(arrays[i], i / 3, i % 3);
}

// The pictures are painted before anything can read them.
const bool _Painted = (_PaintArtwork(), true);

// ---- The axis selector ----

bool _IsAxis(const Y3dpAxisSelector *s, int axis)
{
  // The comparison is exact, so at most one axis can match. (1, 0, 0) is the X axis, but (-1, 0,
  // 0), (2, 0, 0) and (1, 0.5, 0) are no axis at all.
  const float v[3] = {s->x, s->y, s->z};
  for (int i = 0; i < 3; i++)
    if (v[i] != (i == axis ? 1.0f : 0.0f))
      return false;
  return true;
}

// Any axis other than 0 or 1 yields Z. The result is null when the toggle was not created, which
// callers have to test.
XyWidget *_Toggle(const Y3dpAxisSelector *s, int axis)
{
  return axis == 0 ? s->XToggle : axis == 1 ? s->YToggle : s->ZToggle;
}

XyWidget *_Scale(const Y3dpAxisSelector *s, int axis)
{
  return axis == 0 ? s->XScale : axis == 1 ? s->YScale : s->ZScale;
}

// A vector that lies on no axis turns all three toggles off, which is how a free direction set by
// the scales is displayed.
void _SetButtons(Y3dpAxisSelector *s)
{
  for (int axis = 0; axis < 3; axis++)
    if (XyWidget *toggle = _Toggle(s, axis))
      XyToggleButton_SetState(toggle, _IsAxis(s, axis), 0);
}

// Does nothing for a selector built without scales, because its three scale pointers are null.
void _SetScales(Y3dpAxisSelector *s)
{
  const float v[3] = {s->x, s->y, s->z};
  for (int axis = 0; axis < 3; axis++)
    if (XyWidget *scale = _Scale(s, axis))
      XyScale_SetValue_f32(scale, v[axis], 0);
}

// The reason is passed by the address of a parameter, so a callback must read it before returning
// and must not keep the pointer. Callers update the vector and the widgets first, so the callback
// sees the finished state.
void _Notify(Y3dpAxisSelector *s, int32_t reason)
{
  if (s->Callback)
    s->Callback(s, s->ClientData, &reason);
}

// Common path of the three toggles. A report of a toggle going off is ignored, as is one for the
// axis already held, so switching from X to Y notifies for Y alone. The vector is replaced whole,
// for instance (3, 0, 2) becomes (0, 1, 0). The reason is found by addition, so the three CHOSEN
// codes must be consecutive in the order X, Y, Z.
void _SelectAxis(Y3dpAxisSelector *s, int axis, void *callData)
{
  if (!s || !_StateOf(callData) || _IsAxis(s, axis))
    return;
  s->x = axis == 0 ? 1.0f : 0.0f, s->y = axis == 1 ? 1.0f : 0.0f, s->z = axis == 2 ? 1.0f : 0.0f;
  _SetScales(s);
  _Notify(s, Y3DPAXIS_X_CHOSEN + axis);
}

// The client data is taken up by the selector, so the axis has to be fixed by having one function
// for each toggle; the scales below do the same.
void _CB_SelectXAxis(XyWidget *, void *selector, void *callData)
{
  _SelectAxis((Y3dpAxisSelector *)selector, 0, callData);
}
void _CB_SelectYAxis(XyWidget *, void *selector, void *callData)
{
  _SelectAxis((Y3dpAxisSelector *)selector, 1, callData);
}
void _CB_SelectZAxis(XyWidget *, void *selector, void *callData)
{
  _SelectAxis((Y3dpAxisSelector *)selector, 2, callData);
}

// Common path of the three scales. One component changes, the others stay and nothing is
// normalised: moving Y to 0.5 from (1, 0, 0) gives (1, 0.5, 0) and clears the X toggle. The
// CHANGED codes must be consecutive too.
void _SetAxis(Y3dpAxisSelector *s, int axis, void *callData)
{
  if (!s || !callData)
    return;
  // The union is read as a float, which matches the scales because they are created and set
  // through the _f32 calls.
  const float value = ((const XyScaleCallbackData *)callData)->Value.F32;
  (axis == 0 ? s->x : axis == 1 ? s->y : s->z) = value;
  _SetButtons(s);
  _Notify(s, Y3DPAXIS_X_CHANGED + axis);
}

void _CB_SetAxisX(XyWidget *, void *selector, void *callData)
{
  _SetAxis((Y3dpAxisSelector *)selector, 0, callData);
}
void _CB_SetAxisY(XyWidget *, void *selector, void *callData)
{
  _SetAxis((Y3dpAxisSelector *)selector, 1, callData);
}
void _CB_SetAxisZ(XyWidget *, void *selector, void *callData)
{
  _SetAxis((Y3dpAxisSelector *)selector, 2, callData);
}

// The mask's X id travels in the client-data pointer itself, so there is no allocation to free
// beside the pixmap.
void _CB_FreeMask(XyWidget *toggle, void *mask, void *)
{
  if (Display *x = XyX_Display(toggle))
    XFreePixmap(x, (Pixmap)(uintptr_t)mask);
}

// Selectors share one set of images: the first one built makes them, and later ones return at the
// flag until Y3dWidgetCombos_Exit clears it.
void _MakeAxisImages()
{
  if (_Initialized)
    return;
  Y3dp_PictureImagesMake(_AxisPictures, std::size(_AxisPictures));
  _Initialized = true;
}

} // namespace

// Fills a record that the caller owns. The callbacks registered here keep its address, so it must
// neither move nor be freed while the widgets live. The parent must be a real widget, since its
// display is read directly.
void Y3dpAxisSelector_New(Y3dpAxisSelector *selector, const char *label, XyWidget *parent,
                          int32_t withScales, Y3dpAxisSelectorProc callback, void *clientData,
                          float x, float y, float z)
{
  if (!selector)
    return;
  (void)_Painted;
  _MakeAxisImages();
  selector->Callback = callback, selector->ClientData = clientData;
  selector->x = x, selector->y = y, selector->z = z;
  // Cleared before any widget is made, so that after an early return, or without scales, the
  // helpers find null pointers and skip them instead of reading leftovers.
  selector->XToggle = selector->YToggle = selector->ZToggle = nullptr;
  selector->XScale = selector->YScale = selector->ZScale = nullptr;
  selector->TopMatrix = _NewWidget("", XyMatrixWidget_class, parent,
                                   {{XyN(RadioBehavior), 1},
                                    {XyN(Orientation), 1},
                                    {XyN(SpacingX), 5},
                                    {XyN(MarginSizeX), 0},
                                    {XyN(MarginSizeY), 0},
                                    {XyN(ResizableX), 0},
                                    {XyN(AlignmentX), 0},
                                    {XyN(ResizableY), 0}});
  XyWidget *top = selector->TopMatrix;
  if (!top)
    return;
  if (label)
    _NewWidget(label, XyLabelWidget_class, top,
               {{XyN(FontList), _W(Xy_LabelFontList)},
                {XyN(ResizableX), 0},
                {XyN(MarginSizeX), 0},
                {XyN(MarginSizeY), 0}});
  // The toolkit's matrix places no entry without AdjustEntryX, so the
  // inner row keeps it on: the toggles side by side.
  XyWidget *inner = _NewWidget("", XyMatrixWidget_class, top,
                               {{XyN(RadioBehavior), 1},
                                {XyN(Orientation), 1},
                                {XyN(SpacingX), 5},
                                {XyN(MarginSizeX), 0},
                                {XyN(MarginSizeY), 0},
                                {XyN(ResizableX), 0},
                                {XyN(AlignmentX), 0}});
  struct Axis {
    const char *Name, *Tip;
    YpImage *Plain, *Active, *Armed;
    const YpCImage *Descriptor;
    XyCallbackProc Callback;
    XyWidget **Slot;
  };
  // Slot points into the caller's record, so the loop below stores each toggle straight into its
  // field.
  const Axis axes[3] = {
      {"XAxisBW", "Use the X axis", _Image_AxisX, _Image_AxisX_Active, _Image_AxisX_Armed,
       &Image_AxisX, _CB_SelectXAxis, &selector->XToggle},
      {"YAxisBW", "Use the Y axis", _Image_AxisY, _Image_AxisY_Active, _Image_AxisY_Armed,
       &Image_AxisY, _CB_SelectYAxis, &selector->YToggle},
      {"ZAxisBW", "Use the Z axis", _Image_AxisZ, _Image_AxisZ_Active, _Image_AxisZ_Armed,
       &Image_AxisZ, _CB_SelectZAxis, &selector->ZToggle}};
  XyVisual *visual = parent->Display ? (XyVisual *)parent->Display->TruecolorVisual : nullptr;
  for (int i = 0; inner && i < 3; i++) {
    const Axis &a = axes[i];
    std::vector<XyArg> args = _ImageToggleArgs(a.Plain, a.Active, a.Armed, a.Tip);
    // The starting state comes from the vector stored above; a direction off the axes starts with
    // no toggle set.
    args.push_back({XyN(Set), _IsAxis(selector, i) ? 1u : 0u});
    // One mask serves a toggle in all its looks and is made from the plain picture. Without a
    // visual it stays 0, and the toggle is created without the mask argument.
    const unsigned long mask =
        visual ? YpCImage_ToPixmapVa(visual, a.Descriptor, XyN(Conversion), 1,
                                     XyN(AlphaThreshold), 12, nullptr)
               : 0;
    if (mask)
      args.push_back({XyN(XWindowMaskPixmap), (uint64_t)mask});
    if (i == 1)
      args.push_back({XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)});
    // The slot is assigned even on failure, when it becomes null, and the loop goes on with the
    // next axis.
    if ((*a.Slot = _NewWidget(a.Name, XyToggleButton_class, inner, args))) {
      XyAddCallback(*a.Slot, XyN(ValueChangedCallback), a.Callback, selector);
      // The mask lives as long as its toggle.
      if (mask)
        XyAddCallback(*a.Slot, XyN(DestroyCallback), _CB_FreeMask, (void *)(uintptr_t)mask);
    } else if (mask) {
      // With no toggle there is no destroy callback to release the mask, so it is freed here.
      XFreePixmap(XyX_Display(parent), (Pixmap)mask);
    }
  }
  if (!withScales)
    return;
  const char *labels[3] = {"X:", "Y:", "Z:"};
  const XyCallbackProc callbacks[3] = {_CB_SetAxisX, _CB_SetAxisY, _CB_SetAxisZ};
  const float values[3] = {x, y, z};
  XyWidget **slots[3] = {&selector->XScale, &selector->YScale, &selector->ZScale};
  for (int i = 0; i < 3; i++) {
    XyArg args[] = {{XyN(TextFieldDigits), 5},
                    {XyN(DecimalPoints), 3},
                    {XyN(ResizableX), 0},
                    {XyN(CreateScale), 0}};
    // The 4 is the number of entries in args and has to change along with that list.
    XyWidget *scale = XyScale_ManagedNew_f32(top, labels[i], args, 4);
    *slots[i] = scale;
    if (!scale)
      continue;
    // The value and range are set before the callback is attached, so this first setting cannot
    // reach _SetAxis and notify the owner during construction.
    XyScale_SetValueAndRange_f32(scale, values[i], -50.0f, 50.0f, 0);
    XyAddCallback(scale, XyN(ValueChangedCallback), callbacks[i], selector);
  }
  XyWidget *ring[3] = {selector->XScale, selector->YScale, selector->ZScale};
  // The ring is made only from three real widgets; if one scale failed, the others still work
  // without it.
  if (ring[0] && ring[1] && ring[2])
    XyTraversal_SetRing(ring, 3);
}

// For changes made by the program: it does not call _Notify itself. All three components are
// stored before the toggles are refreshed, because _IsAxis looks at the whole vector.
void Y3dpAxisSelector_Set(Y3dpAxisSelector *selector, float x, float y, float z)
{
  if (!selector)
    return;
  selector->x = x, selector->y = y, selector->z = z;
  _SetButtons(selector);
  _SetScales(selector);
}

// Clearing the flag lets a later selector make the images again. The painted pixel arrays are
// untouched, so no repainting is needed for that.
void Y3dWidgetCombos_Exit(void)
{
  Y3dp_PictureImagesRelease(_AxisPictures, std::size(_AxisPictures));
  _Initialized = false;
}

// ---- The image-source selector ----

namespace {

// The shader class's GUI function sits in its first family slot.
Y3d2DTextureShaderGUIFunc _GUIFunction(const Y3d2DTextureShaderClass *cls)
{
  return cls ? (Y3d2DTextureShaderGUIFunc)cls->Family[0] : nullptr;
}

Y3d2DTextureShaderClass *_ShaderClass(const Y3d2DTexture *texture)
{
  // A shader instance begins with a pointer to its class, so its first bytes are read as that
  // pointer.
  return texture && texture->TextureShader ? *(Y3d2DTextureShaderClass **)texture->TextureShader
                                           : nullptr;
}

// Whether the file panel stays shown: no texture, no shader, or a shader
// whose byte after its class pointer asks for it.
bool _ShowsFile(const Y3d2DTexture *texture)
{
  if (!texture || !texture->TextureShader)
    return true;
  // This byte sits at offset 8 with 64-bit pointers; any non-zero value keeps the file widgets.
  return ((const uint8_t *)texture->TextureShader)[sizeof(void *)] != 0;
}

// Grows the array by four when it is full, so 4 of 4 becomes 4 of 8. If realloc fails, the old
// block and both counts remain valid. Growth may move the array, so pointers to entries must be
// fetched again after a call. The new entry is zeroed, giving it a Count of 0 and null widgets.
bool _AddEntry(Y3dpImageSourceSelector *s)
{
  if (s->Entries_Count == s->Entries_CountAllocated) {
    const int64_t grown = s->Entries_CountAllocated + 4;
    void *more = realloc(s->Entries, (size_t)grown * sizeof *s->Entries);
    if (!more)
      return false;
    s->Entries = (Y3dpImageSourceEntry *)more;
    s->Entries_CountAllocated = grown;
  }
  s->Entries[s->Entries_Count++] = Y3dpImageSourceEntry{};
  return true;
}

} // namespace

// The entry array and its two counts are not set here, yet Update reads them, so the record must
// arrive zeroed. As with the axis selector, it belongs to the caller.
void Y3dpImageSourceSelector_New(Y3dpImageSourceSelector *selector, void *userData,
                                 XyWidget *parent, Y3d2DTexture *texture,
                                 XyCallbackProc activateCallback,
                                 XyFileSelectionPanelProc fileCallback, void *fileClientData)
{
  if (!selector)
    return;
  selector->Matrix = _NewWidget("TextureShaderClassW", XyMatrixWidget_class, parent,
                                {{XyN(MarginSizeX), 0},
                                 {XyN(SpacingLeft), 2},
                                 {XyN(SpacingRight), 2},
                                 {XyN(ShadowThickness), 0},
                                 {XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)},
                                 {XyN(Orientation), 1},
                                 {XyN(SelfResizePolicyY), 2},
                                 {XyN(SpacingX), 0},
                                 {XyN(ResizableY), 0}});
  if (!selector->Matrix)
    return;
  XyArg args[] = {{XyN(MarginSizeX), 0},
                  {XyN(SpacingX), 0},
                  {XyN(BackgroundColorPtr), _W(&Xy_BackgroundRGBAiColor)},
                  {XyN(ButtonColorPtr), _W(&Xy_ButtonRGBAiColor)},
                  {XyN(ForegroundColorPtr), _W(&Xy_ForegroundRGBAiColor)},
                  {XyN(FontList), _W(XyMenu_FontList)},
                  {XyN(LabelFontList), _W(Xy_LabelFontList)},
                  {XyN(MenuPaneBackgroundColorPtr), _W(&XyOptionMenu_RGBAiColor)},
                  {XyN(ResizableX), 0},
                  {XyN(AlignmentX), 0},
                  {XyN(ResizableY), 0}};
  selector->OptionMenu = XyOptionMenu_CreateAndInitManaged(
      selector->Matrix, nullptr, nullptr, 0, 0, "", nullptr, nullptr, args,
      (uint32_t)(sizeof args / sizeof args[0]));
  // These fields must be stored before the call to Update, which hands them to the menu buttons,
  // the file panel and the shader classes' GUI functions.
  selector->FileCallback = fileCallback;
  selector->ActivateCallback = activateCallback;
  selector->FileClientData = fileClientData;
  selector->UserData = userData;
  Y3dpImageSourceSelector_Update(selector, texture);
}

// Serves both the first fill and later changes of texture. It first adds entries for sources that
// have none yet, then sets which widgets are shown, then the menu's choice.
void Y3dpImageSourceSelector_Update(Y3dpImageSourceSelector *selector, Y3d2DTexture *texture)
{
  if (!selector || !selector->OptionMenu)
    return;
  XyWidget *pane = XyOptionMenu_GetPane(selector->OptionMenu);
  // Entry 0 is the file and entry i stands for class i - 1, hence the <=. With three classes the
  // first call makes entries 0 to 3; after a fourth is registered, the next call starts at 4 and
  // adds just that one. This relies on registered classes keeping their positions.
  for (int64_t i = selector->Entries_Count; pane && i <= Y3d2DTextureShader_Classes_Count; i++) {
    const Y3d2DTextureShaderClass *cls = i > 0 ? Y3d2DTextureShader_Classes[i - 1] : nullptr;
    const char *name = i == 0 ? "File" : cls && cls->Core.Name ? cls->Core.Name : "";
    XyWidget *button = _NewWidget(name, XyPushButton_class, pane,
                                  {{XyN(MarginSizeY), 2},
                                   {XyN(FontList), _W(XyMenu_FontList)},
                                   {XyN(BackgroundColorPtr), _W(&XyOptionMenu_RGBAiColor)},
                                   {XyN(ForegroundColorPtr), _W(&Xy_ForegroundRGBAiColor)},
                                   {XyN(ArmColorPtr), _W(&XyMenu_ButtonArmRGBAiColor)}});
    // The client data is the entry's number, not a pointer: the callback receives 0 for the file
    // and i for class i - 1.
    if (button && selector->ActivateCallback)
      XyAddCallback(button, XyN(ActivateCallback), selector->ActivateCallback,
                    (void *)(intptr_t)i);
    if (!_AddEntry(selector))
      break;
    // Fetched after _AddEntry, which may have moved the array. The loop starts at Entries_Count
    // and each pass adds one entry, so i is the index of the newest.
    Y3dpImageSourceEntry *entry = &selector->Entries[i];
    if (i == 0) {
      XyFileSelectionPanel *panel = &selector->FilePanel;
      XyFileSelectionPanel_New(panel, nullptr, selector->Matrix, Y3dp_TopShellW,
                               XYFSPANEL_FILE_FIELD | XYFSPANEL_SAVE_BUTTON, 1, 5, 3,
                               selector->FileCallback, selector->FileClientData);
      XyFileSelectionPanel_Update(panel, texture ? texture->FileName : nullptr);
      entry->Widgets[0] = panel->fileField, entry->Widgets[1] = panel->browseButton;
      entry->Count = 2;
    } else if (texture && selector->UserData) {
      // The GUI function is given the entry to fill with its widgets. A class without one keeps a
      // Count of 0, and the pass below finds nothing to show or hide for it.
      if (Y3d2DTextureShaderGUIFunc gui = _GUIFunction(cls))
        gui(texture, selector->UserData, entry, 2);
    }
  }
  // One pass shows the chosen source's widgets and hides the others'.
  Y3d2DTextureShaderClass *shown = _ShaderClass(texture);
  std::vector<XyChangeManageItem> items;
  // Independent of the class match below, so a shader whose byte is set shows the file widgets
  // together with its own.
  const uint8_t file = _ShowsFile(texture) ? 1 : 0;
  for (XyWidget *w : {selector->FilePanel.fileField, selector->FilePanel.browseButton,
                      selector->FilePanel.saveButton})
    if (w)
      items.push_back({w, file});
  // Starts at 1 because the file's widgets were queued above from the panel, which also covers the
  // save button that entry 0 does not list.
  for (int64_t i = 1; i < selector->Entries_Count; i++) {
    const Y3dpImageSourceEntry &entry = selector->Entries[i];
    // The range test comes before the array access, so an entry beyond the registered classes is
    // hidden rather than looked up.
    const bool mine = shown && i - 1 < Y3d2DTextureShader_Classes_Count &&
                      Y3d2DTextureShader_Classes[i - 1] == shown;
    // Count is filled in by the class's GUI function, so the loop is also held to eight slots.
    for (int32_t k = 0; k < entry.Count && k < 8; k++)
      if (entry.Widgets[k])
        items.push_back({entry.Widgets[k], (uint8_t)(mine ? 1 : 0)});
  }
  if (!items.empty())
    XyWidgets_ChangeManage(items.data(), (uint32_t)items.size());
  // The menu shows the source: "File", or the shader's class when it is
  // registered.
  int32_t current = shown ? -1 : 0;
  // Options are numbered one above the class index because "File" is option 0: the class at index
  // 2 selects option 3. A class that is not registered leaves current at -1, and the menu keeps
  // what it showed.
  for (int64_t i = 0; shown && i < Y3d2DTextureShader_Classes_Count; i++)
    if (Y3d2DTextureShader_Classes[i] == shown)
      current = (int32_t)i + 1;
  if (current >= 0)
    XyOptionMenu_SetOptionByNumber(selector->OptionMenu, current, 0);
}
