// uchan: splits image files into single-channel (grey) files: red, green,
// blue, luminance, alpha and inverted alpha, each written only when its
// output name is given. The file written for a channel is the channel's
// output name with the input's base name put in front of its extension.
#include "FailureReason.h"
#include "ImageIOPlugins.h"

#include "yimage.h"

#include "ycore/Half.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <type_traits>

namespace {

struct ChannelTool {
  uint8_t Verbose;
  char **InNames;
  int64_t InNames_Count;
  char *OutNames[6];   // R, G, B, I, A, inverted A
};

enum { _R, _G, _B, _I, _A, _InvA, _NumOutputs };

// How one output is made from an input pixel.
enum ExtractOp { _None, _Copy, _Luma, _Invert };
struct Extraction {
  ExtractOp Op;
  int Channel;
};

// The input formats that can be split, in the order they are looked for.
struct SplitFormat {
  int32_t PixelType, Channels, ComponentType;
  Extraction Outputs[_NumOutputs];
};

const Extraction _RGBA[_NumOutputs] = {{_Copy, 0}, {_Copy, 1}, {_Copy, 2}, {_Luma, 0}, {_Copy, 3}, {_Invert, 3}};
const Extraction _GA[_NumOutputs] = {{_None, 0}, {_None, 0}, {_None, 0}, {_Copy, 0}, {_Copy, 1}, {_None, 0}};

} // namespace

static ChannelTool Tool;

static const YResource ArgResources[] = {
    {"Verbose", YRESTYPE_BOOLEAN, offsetof(ChannelTool, Verbose), 0, 0, 0, 0, "Verbose mode", "v"},
    {"InNames", YRESTYPE_STRING_LIST, offsetof(ChannelTool, InNames), 0, offsetof(ChannelTool, InNames_Count),
     0, 0, "Name of input file(s)", "i"},
    {"OutName_R", YRESTYPE_STRINGPTR, offsetof(ChannelTool, OutNames[_R]), 0, 0, 0, 0,
     "Name of output file for the red channel", "oR"},
    {"OutName_G", YRESTYPE_STRINGPTR, offsetof(ChannelTool, OutNames[_G]), 0, 0, 0, 0,
     "Name of output file for the green channel", "oG"},
    {"OutName_B", YRESTYPE_STRINGPTR, offsetof(ChannelTool, OutNames[_B]), 0, 0, 0, 0,
     "Name of output file for the blue channel", "oB"},
    {"OutName_I", YRESTYPE_STRINGPTR, offsetof(ChannelTool, OutNames[_I]), 0, 0, 0, 0,
     "Name of output file for the luminance (intensity, weighted average of RGB)", "oI"},
    {"OutName_A", YRESTYPE_STRINGPTR, offsetof(ChannelTool, OutNames[_A]), 0, 0, 0, 0,
     "Name of output file for the alpha channel", "oA"},
    {"OutName_iA", YRESTYPE_STRINGPTR, offsetof(ChannelTool, OutNames[_InvA]), 0, 0, 0, 0,
     "Name of output file for the inverse of the alpha channel", "oiA"},
    {},
};

static const char AppName[] = "uchan";

static void _PrintUsage(void)
{
  printf("%sSplit channels of image into separate (grayscale) files v1.2.1%s - YOLVANE-3D command-line tools\n",
         YCodeCyan, YCodeNormal);
  fflush(stdout);
  printf("Usage: uchan [%soptions%s] <input file> <outputs>\n\nOptions:\n", YCodeGreen, YCodeNormal1);
  YRes_ArgsPrintUsage(ArgResources, 16);
  printf("\nExample:\n");
  printf(" %suchan -v -i testRGBA.png  -oR Red.png  -oA Alpha.png%s\n", YCodeGreen, YCodeNormal);
  fflush(stdout);
}

template <typename T> static T _Max()
{
  if constexpr (sizeof(T) == 4)
    return (T)1;
  else
    return (T)~(T)0;
}

// Half floats, the stored form of the Half input type, are split into floats.
struct Half {
  uint16_t bits;
};

template <typename T> static auto _Widen(T v)
{
  if constexpr (std::is_same_v<T, Half>) {
    float f;
    Y_Float16ToFloat32(v.bits, &f);
    return f;
  } else {
    return v;
  }
}

// Fills the grey buffer from one channel (or the luma, or the inverted
// channel) of the interleaved input pixels.
template <typename T>
static void _Extract(const YpPixelBuffer *in, YpPixelBuffer *out, int64_t width, int64_t height,
                     Extraction e)
{
  using Out = decltype(_Widen(T{}));
  const int n = in->Format.Channels;
  for (int64_t y = 0; y < height; y++) {
    const T *src = (const T *)(in->Data + y * in->BytesPerRow);
    Out *dst = (Out *)(out->Data + y * out->BytesPerRow);
    for (int64_t x = 0; x < width; x++, src += n) {
      if (e.Op == _Copy)
        dst[x] = _Widen(src[e.Channel]);
      else if (e.Op == _Invert)
        dst[x] = (Out)(_Max<Out>() - _Widen(src[e.Channel]));
      else if constexpr (sizeof(Out) == 4)
        dst[x] = (Out)((0.212671 * _Widen(src[0]) + 0.71516 * _Widen(src[1])) + 0.072169 * _Widen(src[2]));
      else
        dst[x] = (Out)((54u * src[0] + 183u * src[1] + 19u * src[2]) >> 8);
    }
  }
  out->ChangeCounter++;
}

// Ends the verbose line that holds the input's name while no output has been
// written (first), so that a message does not continue it.
static void _EndLine(bool &first)
{
  if (Tool.Verbose && first)
    printf("\n");
  first = false;
  fflush(stdout);
}

// Channel files written over the whole run.
static int64_t Written;

// Writes the grey image as <directory of name><stem of name><base><extension of name>.
static bool _SaveImage(YpImage *image, const std::string &base, const char *name, bool &first)
{
  const char *file = YStr_GetFileName(name);
  const std::string fileName = file ? file : "";
  const std::string directory(name, file ? (size_t)(file - name) : strlen(name));
  const char *dot = YStr_GetFileNameExtension(fileName.c_str());
  const std::string extension = dot ? dot : "";
  const std::string stem = fileName.substr(0, fileName.size() - extension.size());
  const std::string path = directory + stem + base + extension;
  const int result = YpImage_SaveToFile(image, nullptr, path.c_str(), nullptr, 0, nullptr);
  if (result < 0) {
    _EndLine(first);
    char reason[256];
    fprintf(stderr, " Error saving %s: %s\n", path.c_str(),
            ShellTool_FailureReason(result, nullptr, path.c_str(), reason, sizeof reason));
    return false;
  }
  if (Tool.Verbose) {
    printf(" -> %s\n", path.c_str());
    fflush(stdout);
  }
  first = false;
  Written++;
  return true;
}

// Splits one input; false when it could not be read, split or saved.
static bool _SplitChannels(const char *input)
{
  // After the formats of the first programs: three-channel RGB in 8 and 16
  // bits (every JPEG, most PNGs) and half-float colour (split into float
  // files; grey never comes in half floats, which the image library does
  // not hold).
  static const SplitFormat formats[] = {
      {YpPIXEL_RGBA, 0, YRESTYPE_FLOAT32, {}}, {YpPIXEL_RGBA, 0, YRESTYPE_UINT16, {}},
      {YpPIXEL_RGBA, 0, YRESTYPE_UINT8, {}},   {YpPIXEL_RGB, 4, YRESTYPE_UINT8, {}},
      {YpPIXEL_RGB, 0, YRESTYPE_FLOAT32, {}},  {YpPIXEL_GRAYA, 0, YRESTYPE_FLOAT32, {}},
      {YpPIXEL_GRAYA, 0, YRESTYPE_UINT16, {}}, {YpPIXEL_GRAYA, 0, YRESTYPE_UINT8, {}},
      {YpPIXEL_RGBA, 0, YRESTYPE_FLOAT16, {}}, {YpPIXEL_RGB, 0, YRESTYPE_FLOAT16, {}},
      {YpPIXEL_RGB, 3, YRESTYPE_UINT16, {}},   {YpPIXEL_RGB, 3, YRESTYPE_UINT8, {}},
  };
  // The base name: the input without a registered image-file extension and
  // without its directory.
  const size_t size = strlen(input) + 1;
  std::string stripped(size, '\0');
  const char *base = Yp_GetBaseFileName(input, stripped.data(), (int64_t)size) ? stripped.c_str() : input;
  const char *baseName = YStr_GetFileName(base);
  const std::string baseText = baseName ? baseName : "";

  YpImage in, out;
  YpImage_Init(&in);
  YpImage_Init(&out);
  bool first = true;
  // The input's name starts the verbose line once the load is done, so that
  // what a module prints while loading stays on lines of its own.
  const int loaded = YpImage_LoadFromFile(input, nullptr, nullptr, &in);
  if (Tool.Verbose) {
    printf("%s", input);
    fflush(stdout);
  }
  if (loaded < 0) {
    _EndLine(first);
    char reason[256];
    fprintf(stderr, " Error reading %s: %s\n", input,
            ShellTool_FailureReason(loaded, input, nullptr, reason, sizeof reason));
    YpImage_FreeContents(&in);
    YpImage_FreeContents(&out);
    return false;
  }
  out.Width = in.Width;
  out.Height = in.Height;
  // Colour indices have no channels of their own: the palette's colours are.
  if (YpImage_PixelBufferByFormat(&in, YpPIXEL_COLORINDEX, 0, YRESTYPE_UINT8, 0, nullptr) ||
      YpImage_PixelBufferByFormat(&in, YpPIXEL_COLORINDEX, 0, YRESTYPE_UINT16, 0, nullptr))
    YpImage_CreateRGBA8(&in, &in, 0, 1, nullptr);

  bool ok = true;
  const SplitFormat *format = nullptr;
  YpPixelBuffer *source = nullptr;
  for (const SplitFormat &f : formats)
    if ((source = YpImage_PixelBufferByFormat(&in, f.PixelType, f.Channels, f.ComponentType, 0, nullptr))) {
      format = &f;
      break;
    }
  if (!format) {
    char text[1024];
    YpImage_PixelFormatsToString(&in, text);
    const bool grey = YpImage_PixelBufferByFormat(&in, YpPIXEL_GRAY, 0, YRESTYPE_UINT8, 0, nullptr) ||
                      YpImage_PixelBufferByFormat(&in, YpPIXEL_GRAY, 0, YRESTYPE_UINT16, 0, nullptr) ||
                      YpImage_PixelBufferByFormat(&in, YpPIXEL_GRAY, 0, YRESTYPE_FLOAT32, 0, nullptr);
    _EndLine(first);
    if (grey)
      printf("Image format [%s] already has only one channel\n", text);
    else
      printf("%s() %s:%d IMPLEMENT ME [%s]\n", "_SplitChannels", Y_FILE_NAME, __LINE__, text);
    fflush(stdout);
    fprintf(stderr, "uchan: %s: cannot split the pixel format [%s]\n", input, text);
    ok = false;
  } else {
    const Extraction *plan = format->PixelType == YpPIXEL_GRAYA ? _GA : _RGBA;
    const bool hasAlpha = format->PixelType != YpPIXEL_RGB || format->Channels == 4;
    YpPixelBuffer *grey = nullptr;
    for (int o = 0; o < _NumOutputs; o++) {
      Extraction e = plan[o];
      if (!Tool.OutNames[o] || e.Op == _None || (!hasAlpha && (o == _A || o == _InvA)))
        continue;
      const bool half = format->ComponentType == YRESTYPE_FLOAT16;
      if (!grey &&
          YpImage_PixelBufferAdd(&out, YpPIXEL_GRAY, 0, half ? YRESTYPE_FLOAT32 : format->ComponentType,
                                 YpCREATE_ALLOCATE | YpCREATE_ZERO, &grey) < 0) {
        _EndLine(first);
        fprintf(stderr, "uchan: %s: %s\n", input, YResult_ToString(YRES_NO_MEMORY));
        ok = false;
        break;
      }
      if (half)
        _Extract<Half>(source, grey, in.Width, in.Height, e);
      else if (format->ComponentType == YRESTYPE_FLOAT32)
        _Extract<float>(source, grey, in.Width, in.Height, e);
      else if (format->ComponentType == YRESTYPE_UINT16)
        _Extract<uint16_t>(source, grey, in.Width, in.Height, e);
      else
        _Extract<uint8_t>(source, grey, in.Width, in.Height, e);
      ok &= _SaveImage(&out, baseText, Tool.OutNames[o], first);
    }
  }
  if (Tool.Verbose && first) {
    printf("\n");
    fflush(stdout);
  }
  YpImage_FreeContents(&in);
  YpImage_FreeContents(&out);
  return ok;
}

int main(int argc, char **argv)
{
  if (argc < 3) {
    _PrintUsage();
    return 0;
  }
  memset(&Tool, 0, sizeof Tool);
  YRes_GetArguments(argv, argc, ArgResources, &Tool);
  YTempFile_RemoveOnSignals();
  bool anyOutput = false;
  for (const char *name : Tool.OutNames)
    anyOutput |= name != nullptr;
  int status = 0;
  if (Tool.InNames_Count <= 0) {
    printf("No input(s) specified\n");
    status = -1;
  } else if (!anyOutput) {
    printf("No outputs specified\n");
    status = -1;
  }
  if (status == 0) {
    YpImage_IOPluginsLoad(AppName, argv[0], "Formats.list", Tool.Verbose ? 1 : 0);
    // A file that could not be read, split or saved makes the status 1 so
    // that scripts see the failure; the remaining inputs are still split.
    for (int64_t i = 0; i < Tool.InNames_Count; i++)
      if (!_SplitChannels(Tool.InNames[i]))
        status = 1;
    // Outputs that no input can give (alpha of an RGB file) are skipped
    // without a message; a run that wrote nothing at all is a failure.
    if (Written == 0) {
      fflush(stdout);
      fprintf(stderr, "uchan: no channel file was written\n");
      status = 1;
    }
  }
  fflush(stdout);
  for (int64_t i = 0; i < Tool.InNames_Count; i++)
    free(Tool.InNames[i]);
  free(Tool.InNames);
  for (char *name : Tool.OutNames)
    free(name);
  return status;
}
