// The About box and welcome picture: one fixed-size shell whose background
// is the built-in picture, with a translucent information panel in its top
// right corner and a "Don't show this" toggle in its bottom right corner.
// The picture and the shell are made once and afterwards only shown again.
#include "yapp/About.h"

#include <stdio.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "ycore/Color.h"
#include "ycore/Object.h"
#include "ycore/Result.h"
#include "yimage/Convert.h"
#include "yimage/Image.h"
#include "yimage/ImageIO.h"
#include "yimage/Scale.h"
#include "xy/App.h"
#include "xy/Color.h"
#include "xy/Display.h"
#include "xy/Font.h"
#include "xy/Label.h"
#include "xy/Layout.h"
#include "xy/Matrix.h"
#include "xy/Resources.h"
#include "xy/Shell.h"
#include "xy/String.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "y3d/Basics.h"
#include "ygl/GPU.h"
#include "yapp/Prefs.h"
#include "yapp/Settings.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"

// The picture, a plain JPEG file built into the program.
extern "C" const uint8_t Ylv_WelcomeJPEG[];
// Byte count handed to YpImage_LoadFromMemory with the array, because an array declared without
// bounds has no size that sizeof could give here.
extern "C" const int64_t Ylv_WelcomeJPEG_Size;

// Null until _MakeWindow has a shell and again after Ylv_AboutFree; closing the box leaves it set,
// which is how a later Ylv_About finds the shell to raise.
XyWidget *Ylv_AboutDialogW = nullptr;

namespace {

// Set once _MakePicture has succeeded in full, so a null here means the next Ylv_About tries
// again. _MakeWindow and the preferred size both read their dimensions from it.
YpImage *_Picture = nullptr;
// This and _InfoMatrixW stay null until made, and if making them fails, so the layout callback has
// to test both.
XyWidget *_DontShowW = nullptr;
XyWidget *_InfoMatrixW = nullptr;

// The last member is alpha. 0x5000 is about 31 percent of the 0xFF00 the text colours use, and the
// panel's 0x4000 about 25 percent, so the picture shows through.
YcRGBAiColor _ToggleBackground = {0xF000, 0xF000, 0xF000, 0x5000};
YcRGBAiColor _ToggleText = {0, 0, 0, 0xFF00};
YcRGBAiColor _MatrixBackground = {0xE000, 0xE000, 0xE000, 0x4000};
const YcRGBAiColor _Heading = {0, 0, 0, 0xFF00};
const YcRGBAiColor _Value = {0, 0x5000, 0, 0xFF00};
const YcRGBAiColor _Link = {0, 0x2000, 0x8000, 0xFF00};
// Already in the packed form that Yc_RGBAiToRGBAp8 yields for the other text colours, so it goes
// to _AddText unconverted.
constexpr uint32_t _VersionColor = 0xFFB03000u;
constexpr int32_t _MessageMs = 5000;
constexpr int _CLOSE = 40;

// The outside libraries the program and its modules link.
const char *const _Credits[] = {
    "Xlib and Xext (X Window System)",
    "OpenGL (libglvnd, Mesa)",
    "FreeType",
    "libjpeg-turbo",
    "libpng",
    "zlib",
    "libtiff",
    "OpenEXR and Imath",
    "astc-encoder",
    "LZ4",
};

// Argument values are 64-bit integers; this turns an address into one. The address must point at
// something that outlives the call, such as the file-level colours.
uint64_t _P(const void *pointer) { return (uint64_t)(uintptr_t)pointer; }

// Gives the decoded picture (RGB8 or GRAY8) the one RGBA8 buffer the
// shell's background and the scaler take.
bool _ToRGBA8(YpImage *picture)
{
  // A picture without an RGB8 buffer, such as a grey one, skips this step and goes straight to
  // YpImage_CreateRGBA8.
  if (YpPixelBuffer *rgb = YpImage_PixelBufferByFormat(picture, YpPIXEL_RGB, 3, YRESTYPE_UINT8,
                                                       0, nullptr)) {
    // The conversion gets a bare data pointer with no row stride, so rows must be packed: a
    // picture 100 wide needs exactly 300 bytes a row, and padded rows are refused.
    if (!rgb->Data || rgb->BytesPerRow != picture->Width * 3)
      return false;
    if (YpImage_RGB8ToRGBX8(picture, rgb->Data) != 0)
      return false;
  }
  // Nothing to do counts as success, since the picture then already has what was asked for.
  const int result = YpImage_CreateRGBA8(picture, picture, 0, 1, nullptr);
  return result == 0 || result == YRES_NOTHING_TO_DO;
}

bool _MakePicture()
{
  // Looked up at every try rather than kept: a module unloaded since the
  // last try would leave a stale record.
  YpImageFormat *module = YpImageFormat_ByExtension(".jpg");
  YpImage *picture = nullptr;
  // With no JPEG module the picture stays null and ends in the same message as a failed load.
  if (module) {
    picture = YpImage_New(0, 0, YpPIXEL_NONE, 0, 0, 0);
    // Loading comes first, as the size is known only afterwards. A nonzero result from it means
    // failure. A picture with no area skips the conversion and is reported by the size check
    // further down.
    if (picture &&
        (YpImage_LoadFromMemory(module, Ylv_WelcomeJPEG, Ylv_WelcomeJPEG_Size, 0, picture) ||
         (picture->Width > 0 && picture->Height > 0 && !_ToRGBA8(picture)))) {
      _Y_Delete(&picture->Header);
      picture = nullptr;
    }
  }
  if (!picture) {
    Y3dp_PrintMessage(2, _MessageMs, "Welcome image loading failed");
    return false;
  }
  if (picture->Width == 0 || picture->Height == 0) {
    _Y_Delete(&picture->Header);
    Y3dp_PrintMessage(2, _MessageMs, "Welcome image loading error");
    return false;
  }
  int64_t size[2];
  // A zero result leaves size unset and the picture as it is. Otherwise the scaled copy replaces
  // it, and the shell later takes its fixed size from that copy.
  if (Ylv_AboutPictureSize(picture->Width, picture->Height, Xy_ScreenSize[0], Xy_ScreenSize[1],
                           size)) {
    YpImage *scaled = YpImage_New(0, 0, YpPIXEL_NONE, 0, 0, 0);
    // Here nonzero means success, the opposite of the load above. If scaling fails, the full-size
    // picture is kept rather than giving up the box.
    if (scaled && YpImage_Scale(picture, scaled, size[0], size[1], 6, 1, 0.7, nullptr, nullptr)) {
      _Y_Delete(&picture->Header);
      picture = scaled;
    } else if (scaled) {
      _Y_Delete(&scaled->Header);
    }
  }
  // Kept: a reference of its own, besides the shell's.
  picture->Header.RefCnt++;
  _Picture = picture;
  return true;
}

// Keeps the layout from measuring a child that is null, has no rectangle or is not managed; the
// other child is still placed.
bool _Placeable(XyWidget *w)
{
  return w && XyIsRectObj(w) && Xy_IsManaged(w);
}

// Gives the child of the layout widget its place and size.
void _Place(XyWidget *w, int32_t x, int32_t y, int32_t width, int32_t height)
{
  // The place is written into the constraint record, not set on the widget; a child without such a
  // record is left alone.
  if (auto *head = (XyConstraintHead *)w->Constraints)
    head->X = x, head->Y = y, head->Width = width, head->Height = height;
}

// Installed as the layout widget's LayoutFunc. It may run while _MakeWindow is still adding
// children, which the null tests in _Placeable allow for.
void _AboutLayout(XyWidget *, int32_t width, int32_t height)
{
  int32_t w = 0, h = 0;
  if (_Placeable(_DontShowW)) {
    Xy_GetPreferredSize(_DontShowW, 0, 0, &w, &h);
    // Measured from the far edges: in a 1073 by 604 area a 140 by 30 toggle lands at x 917, y 550.
    _Place(_DontShowW, width - w - 16, height - h - 24, w, h);
  }
  if (_Placeable(_InfoMatrixW)) {
    Xy_GetPreferredSize(_InfoMatrixW, 0, 0, &w, &h);
    _Place(_InfoMatrixW, width - w - 16, 16, w, h);
  }
}

// Asks for the picture's size. Without a picture it answers with the current size, and so requests
// no change.
void _AboutGetPreferredSize(XyWidget *layout, XyWidgetGeometry *reply)
{
  const uint32_t width = _Picture ? (uint32_t)_Picture->Width : layout->Width;
  const uint32_t height = _Picture ? (uint32_t)_Picture->Height : layout->Height;
  reply->Width = width;
  reply->Height = height;
  // Flags just the dimensions that differ, so a layout already at the picture's size gets a
  // RequestMode of 0.
  reply->RequestMode = (width != layout->Width ? (uint32_t)XYGEOMETRY_WIDTH : 0u) |
                       (height != layout->Height ? (uint32_t)XYGEOMETRY_HEIGHT : 0u);
}

void _CB_AboutClose(XyWidget *, void *, void *callData)
{
  const XyWMCallbackData *data = (const XyWMCallbackData *)callData;
  // Unmaps instead of destroying, so the widgets and their pointers stay valid for the next
  // Ylv_About.
  if (data && data->Reason == _CLOSE && Ylv_AboutDialogW)
    XyWidget_Unmap(Ylv_AboutDialogW);
}

void _DCB_AboutDontShow(XyWidget *toggle, void *, void *callData)
{
  const XyToggleButtonCallbackData *data = (const XyToggleButtonCallbackData *)callData;
  // Falls back on asking the toggle itself when the callback brings no data.
  const int set = data ? data->State : XyToggleButton_GetState(toggle);
  // Zero stands for "don't show", which is also how _MakeWindow derives the toggle's starting
  // state. Clearing the toggle stores 5000 whatever the earlier time was, and the choice is saved
  // at once.
  Ylv_Prefs.WelcomePicTime_ms = set ? 0 : 5000;
  Ylv_SavePreferences();
}

// Appends text in a colour. A colour holds to the end of its line, so
// every line of the text gets it.
XyString *_AddText(XyString *string, int color, std::string_view text)
{
  while (string && !text.empty()) {
    // The end lies just past the newline, or at the end of the text if there is none. "ab\ncd"
    // gives 3 and then 2, so the pieces are "ab\n" and "cd". The loop always advances and ends
    // early if the string becomes null.
    const size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
    const std::string line(text.substr(0, end));
    string = XyString_AppendVa(string, 1, 1, XYSTRING_RGBA, color, XYSTRING_TEXT, line.c_str(),
                               XYSTRING_END);
    text.remove_prefix(end);
  }
  return string;
}

XyString *_VersionString()
{
  XyString *text = XyString_NewVa(1, XYSTRING_ALIGN, 3, XYSTRING_FONT, XyFontHEADER1, XYSTRING_END);
  text = _AddText(text, (int)_VersionColor, std::string("Version ") + Ylv_Version + "\n");
  // Returns to the default font after the version line, so the build lines do not inherit the
  // header font.
  text = XyString_AppendVa(text, 1, 1, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_END);
  // __DATE__ is the day this source was compiled; a partial build that leaves it alone keeps the
  // older date.
  return _AddText(text, (int)Yc_RGBAiToRGBAp8(&_Heading),
                  std::string("Built " __DATE__ "\n") + "Linux" + "-64bit" + " - " +
                      "single-precision");
}

XyString *_GPUString(const char *features)
{
  char renderer[512];
  // The cleaned name may contain a line break, which is why it goes through _AddText to keep its
  // colour on the second line.
  Ylv_AboutCleanRenderer(Yp_GPUInfo.Renderer, renderer, sizeof renderer);
  const int heading = (int)Yc_RGBAiToRGBAp8(&_Heading), value = (int)Yc_RGBAiToRGBAp8(&_Value),
            link = (int)Yc_RGBAiToRGBAp8(&_Link);
  // Building a std::string from a null pointer is undefined, so a missing API name becomes empty
  // text.
  const char *api = Yp_GPUInfo.API ? (const char *)Yp_GPUInfo.API : "";
  auto spacing = [](XyString *text) {
    return XyString_AppendVa(text, 1, 1, XYSTRING_LINESPACING_PIXELS, 10, XYSTRING_END);
  };
  XyString *text = XyString_NewVa(1, XYSTRING_LINESPACING_PIXELS, 10, XYSTRING_FONT,
                                  XyFontDEFAULT, XYSTRING_ALIGN, 1, XYSTRING_END);
  text = _AddText(text, heading, "GPU\n");
  text = _AddText(text, value, std::string(renderer) + "\n");
  text = _AddText(spacing(text), heading, "Graphics API\n");
  text = _AddText(text, value, std::string(api) + "\n");
  text = _AddText(text, heading, std::string(features) + "\n");
  text = _AddText(spacing(text), heading, "Portions of YOLVANE-3D may use:\n");
  text = XyString_AppendVa(text, 1, 1, XYSTRING_FONT, XyFontFINEPRINT, XYSTRING_END);
  const size_t count = sizeof _Credits / sizeof *_Credits;
  // The last credit gets no newline, which would otherwise end the label with an empty line.
  for (size_t i = 0; i < count; i++)
    text = _AddText(text, link, std::string(_Credits[i]) + (i + 1 < count ? "\n" : ""));
  return text;
}

// A label of the information panel: transparent over the panel, its size
// its own.
void _InfoLabel(const char *name, XyString *text, std::initializer_list<XyArg> spacing,
                int alignment)
{
  // Room for twelve: five fixed arguments, the optional text and up to six from spacing. The
  // callers pass three; a longer list needs a larger array.
  XyArg args[12];
  uint32_t n = 0;
  for (const XyArg &a : spacing)
    args[n++] = a;
  args[n++] = {XyN(ResizableX), 0};
  args[n++] = {XyN(AlignmentX), (uint64_t)alignment};
  args[n++] = {XyN(ResizableY), 0};
  args[n++] = {XyN(BlendLayersMax), 4};
  args[n++] = {XyN(BackgroundColorPtr), _P(&Xy_TransparentRGBAiColor)};
  if (text)
    args[n++] = {XyN(LabelString), _P(text)};
  XyWidget_ManagedNew(name, XyLabelWidget_class, _InfoMatrixW, args, n);
  // The string belongs to this function once passed in, so callers can hand over a fresh one and
  // must not use it afterwards.
  XyString_Free(text);
}

// Needs _Picture to be set. It returns false only when there is no shell; if a later widget fails
// the result is still true, and the box shows with whatever was made.
bool _MakeWindow()
{
  const uint64_t width = (uint64_t)_Picture->Width, height = (uint64_t)_Picture->Height;
  // Equal preferred, minimum and maximum sizes, together with AllowShellResize off, hold the shell
  // to the picture's size.
  XyArg shellArgs[] = {{XyN(AllowShellResize), 0},
                       {XyN(CreateButtons), 0},
                       {XyN(WorkAreaType), 1},
                       {XyN(CreateMessageLabel), 0},
                       {XyN(BackgroundImage), _P(_Picture)},
                       {XyN(WMDecorations), 8},
                       {XyN(SizeX), width},
                       {XyN(MinSizeX), width},
                       {XyN(MaxSizeX), width},
                       {XyN(SizeY), height},
                       {XyN(MinSizeY), height},
                       {XyN(MaxSizeY), height},
                       {XyN(Title), _P("Welcome to YOLVANE-3D")},
                       {XyN(IconName), _P("About YOLVANE-3D")}};
  XyWidget *shell = XyShell_New(Xy_App, "About YOLVANE-3D", Ylv_TopShellW, shellArgs,
                                sizeof shellArgs / sizeof *shellArgs);
  if (!shell)
    return false;
  XyAddCallback(shell, XyN(WMCallback), _CB_AboutClose, nullptr);
  // Set before the children are made, so the early returns below leave a shell that Ylv_About can
  // show and will not make twice.
  Ylv_AboutDialogW = shell;

  // Geometry updates start disabled and are turned on once the toggle has been attempted, before
  // the information panel is added.
  XyArg layoutArgs[] = {{XyN(GeometryUpdateEnabled), 0},
                        {XyN(LayoutFunc), _P((void *)_AboutLayout)},
                        {XyN(PreferredSizeFunc), _P((void *)_AboutGetPreferredSize)}};
  XyWidget *layout =
      XyWidget_ManagedWindowlessNew("AboutLayoutW", XyLayoutWidget_class, shell, layoutArgs, 3);
  if (!layout)
    return true;
  XyArg toggleArgs[] = {{XyN(CornerRadius), 6},
                        {XyN(BackgroundColor), _P(&_ToggleBackground)},
                        {XyN(ForegroundColor), _P(&_ToggleText)},
                        {XyN(ShadowThickness), 0},
                        {XyN(HighlightThickness), 0},
                        {XyN(MarginLeft), 6},
                        {XyN(MarginRight), 10},
                        {XyN(MarginSizeY), 4},
                        {XyN(ResizableX), 0},
                        {XyN(ResizableY), 0},
                        {XyN(SpacingBottom), 42},
                        {XyN(Set), Ylv_Prefs.WelcomePicTime_ms == 0}};
  _DontShowW = XyWidget_ManagedNew("Don't show this", XyToggleButton_class, layout, toggleArgs,
                                   sizeof toggleArgs / sizeof *toggleArgs);
  if (_DontShowW)
    XyAddCallback(_DontShowW, XyN(ValueChangedCallback), _DCB_AboutDontShow, nullptr);
  Xy_SetValuesVa(layout, XyN(GeometryUpdateEnabled), 1, nullptr);

  char features[2048];
  Ylv_AboutFeatureText(features, sizeof features);
  XyArg matrixArgs[] = {{XyN(BackgroundColorPtr), _P(&_MatrixBackground)},
                        {XyN(CornerRadius), 16},
                        {XyN(Orientation), 2},
                        {XyN(BlendLayersMax), 2},
                        {XyN(RedrawPolicy), 3},
                        {XyN(BackgroundBlurRadius), 36}};
  _InfoMatrixW = XyWidget_ManagedNew("AboutVMatrixW", XyMatrixWidget_class, layout, matrixArgs,
                                     sizeof matrixArgs / sizeof *matrixArgs);
  if (!_InfoMatrixW)
    return true;
  _InfoLabel("VersionLabelW", _VersionString(),
             {{XyN(SpacingTop), 20}, {XyN(SpacingLeft), 20}, {XyN(SpacingRight), 20}}, 2);
  // The feature list and the credits are part of this label, so without a renderer name they are
  // left out too.
  if (Yp_GPUInfo.Renderer)
    _InfoLabel("GPUInfoLabelW", _GPUString(features),
               {{XyN(SpacingLeft), 20}, {XyN(SpacingRight), 20}, {XyN(SpacingBottom), 16}}, 0);
  return true;
}

} // namespace

// Returns 1 with the new size, or 0 with size untouched when the picture fits or a dimension is
// not positive.
int Ylv_AboutPictureSize(int64_t width, int64_t height, int32_t screenWidth, int32_t screenHeight,
                         int64_t size[2])
{
  if (width <= 0 || height <= 0 || screenWidth <= 0 || screenHeight <= 0)
    return 0;
  // On a 1920 by 1080 screen the limits are 1075 and 604. The floors of 400 and 225 keep small
  // screens from forcing a tiny picture.
  const int64_t limitX = std::max<int64_t>(400, (int64_t)(0.56 * screenWidth));
  const int64_t limitY = std::max<int64_t>(225, (int64_t)(0.56 * screenHeight));
  if (width <= limitX && height <= limitY)
    return 0;
  const double aspect = (double)width / (double)height;
  // True for a picture over 1.25 times as wide in proportion as the screen; width then decides. A
  // 3000 by 1000 picture on 1920 by 1080 becomes 1536 by 512.
  if (0.8 * aspect > (double)screenWidth / screenHeight) {
    size[0] = (int64_t)(0.8 * screenWidth);
    size[1] = (int64_t)(size[0] / aspect);
  } else if (screenWidth > 1439) {
    // Height decides: 1600 by 900 on 1920 by 1080 becomes 1073 by 604. The test above keeps the
    // width within 0.7 of the screen's, unless the floor of 225 applies.
    size[1] = std::max<int64_t>(225, (int64_t)(0.56 * screenHeight));
    size[0] = (int64_t)(size[1] * aspect);
  } else {
    // Screens up to 1439 wide give the picture a larger share: 1600 by 900 on 1280 by 800 becomes
    // 921 by 518.
    size[0] = (int64_t)(0.72 * screenWidth);
    size[1] = (int64_t)(size[0] / aspect);
  }
  return 1;
}

void Ylv_AboutCleanRenderer(const char *renderer, char *buffer, size_t size)
{
  if (!buffer || size == 0)
    return;
  std::string text = renderer ? renderer : "";
  // The suffixes go in this order because "/SSE2" can follow "/PCIe": "Card/PCIe/SSE2" loses both
  // and leaves "Card". The length tests keep a name that is nothing but a suffix.
  if (text.size() > 13 && text.ends_with("OpenGL Engine"))
    text.resize(text.size() - 13);
  if (text.size() > 5 && text.ends_with("/SSE2"))
    text.resize(text.size() - 5);
  if (text.size() > 5 && text.ends_with("/PCIe"))
    text.resize(text.size() - 5);
  // Break at the last blank seen once 23 characters have gone by since the
  // start or the last break.
  if (text.size() > 23) {
    int count = 0;
    size_t blank = std::string::npos;
    for (size_t i = 0; i < text.size(); i++) {
      if (text[i] == ' ' || text[i] == '\t')
        blank = i;
      // With blanks at 10 and 20, index 23 turns the one at 20 into a newline, and counting
      // restarts from there. If no blank has been seen, the break waits for the next one, so words
      // are not split.
      if (count < 23) {
        count++;
      } else if (blank != std::string::npos) {
        text[blank] = '\n';
        blank = std::string::npos;
        count = 0;
      }
    }
  }
  snprintf(buffer, size, "%s", text.c_str());
}

void Ylv_AboutFeatureText(char *buffer, size_t size)
{
  if (!buffer || size == 0)
    return;
  size_t used = 0;
  auto add = [&](const char *format, const char *name) {
    char line[64];
    snprintf(line, sizeof line, format, name);
    used += (size_t)snprintf(buffer + used, size - used, "%s", line);
    // snprintf returns the length it wanted, not what fitted. With a size of 16 the 20-character
    // heading would put used past the end; held at 15, later calls have one byte left and write
    // just the terminator.
    used = std::min(used, size - 1);
  };
  buffer[0] = '\0';
  add("%s", "Features supported:\n");
  if (Yp_GPUInfo.StereoAvailable)
    add("%s", "- Shutter-glass stereo view\n");
  for (int64_t i = 0; i < Y3d_Features_Count; i++)
    if (Y3d_Features[i] && Y3d_Features[i]->Value == 1)
      add("- %s\n", Y3d_Features[i]->Name ? Y3d_Features[i]->Name : "");
  // Drops the final newline, since _GPUString adds its own after the list.
  if (used > 0 && buffer[used - 1] == '\n')
    buffer[used - 1] = '\0';
}

void Ylv_About(void)
{
  // The picture must come before the window, which takes its size from it. If only the shell
  // fails, the picture is kept and the next call retries just the shell.
  if (!_Picture && !_MakePicture())
    return;
  if (!Ylv_AboutDialogW && !_MakeWindow())
    return;
  XyShell_CenterToWidget(Ylv_AboutDialogW, Ylv_TopShellW);
  XyShell_Raise(Ylv_AboutDialogW);
}

// Meant for after the toolkit application has gone. Called sooner, it would forget a shell that
// still exists, and the next Ylv_About would build a second one.
void Ylv_AboutFree(void)
{
  // Gives back the extra reference taken in _MakePicture.
  if (_Picture)
    _Y_Delete(&_Picture->Header);
  _Picture = nullptr;
  // The shell went with the toolkit application; only forget it.
  Ylv_AboutDialogW = _DontShowW = _InfoMatrixW = nullptr;
}
