// uneg: inverts image files: every colour (or grey) sample v becomes its
// complement, alpha stays, and the result is saved, possibly in another
// format, with an optional forced sample format.
#include "ImageConvert.h"
#include "ImageIOPlugins.h"
#include "ShellTool.h"

#include "yimage.h"

#include "ycore/Half.h"

#include <stdio.h>
#include <string.h>

#include <type_traits>

namespace {
struct InvertTool {
  int32_t Width, Height, BitsPerComponent;   // for raw input without size information
  int32_t Quality;
  uint8_t RawRGBA8, RawRGB8, RawGray8, RawGrayA8, RawLittleEndian;
  uint8_t Mipmaps;
  uint8_t Verbose;
  uint8_t DiscardAlpha;
  uint8_t Output16, OutputGray16, OutputRGB8;
};
} // namespace

static InvertTool Tool;

#define _OPTION(name, type, field, count, option, text)                                              \
  {name, type, offsetof(InvertTool, field), 0, count, 0, 0, text, option}

static const YResource ArgResources[] = {
    _OPTION("Size", YRESTYPE_INT32, Width, 3, "s",
            "Image size width, height, bits per component (for loading 'raw' images with no size information)"),
    _OPTION("Raw input little-endian", YRESTYPE_BOOLEAN, RawLittleEndian, 0, "l", "Raw image is RGBA format"),
    _OPTION("Raw input RGBA8", YRESTYPE_BOOLEAN, RawRGBA8, 0, "RGBA", "Raw image is RGBA format"),
    _OPTION("Raw input RGB8", YRESTYPE_BOOLEAN, RawRGB8, 0, "RGB", "Raw image is RGB format"),
    _OPTION("Raw input GRAY8", YRESTYPE_BOOLEAN, RawGray8, 0, "Gray", "Raw image is Gray format"),
    _OPTION("Raw input GRAYA8", YRESTYPE_BOOLEAN, RawGrayA8, 0, "GrayA", "Raw image is GrayA format"),
    _OPTION("16 bit output", YRESTYPE_BOOLEAN, Output16, 0, "u16",
            "Force output format to signed 16-bit values per channel."),
    _OPTION("RGB8 output", YRESTYPE_BOOLEAN, OutputRGB8, 0, "rgb8", "Convert to RGB8 format"),
    _OPTION("Gray16 output", YRESTYPE_BOOLEAN, OutputGray16, 0, "g16", "Convert to Gray-16 format"),
    _OPTION("Verbose", YRESTYPE_BOOLEAN, Verbose, 0, "v", "Verbose mode"),
    _OPTION("Discard alpha", YRESTYPE_BOOLEAN, DiscardAlpha, 0, "a", "Discard alpha channel"),
    _OPTION("Mipmaps", YRESTYPE_BOOLEAN, Mipmaps, 0, "m", "Generate mipmaps"),
    _OPTION("QualityFactor", YRESTYPE_INT32, Quality, 0, "q", "JPEG quality factor"),
    {},
};

static const char AppName[] = "uneg";

static void _PrintUsage(void)
{
  printf("%sImage inverter v1.1%s - %s\n", YCodeCyan, YCodeNormal, "YOLVANE-3D command-line tools");
  printf("%s%sInvert an image or images\n", YCodeCyan, YCodeNormal);
  printf("Usage: uneg [%soptions%s] <input file(s)> <output file>\n\nOptions:\n", YCodeGreen, YCodeNormal1);
  printf("%s -f <start> <end>       %sProcess multiple frames (numbered files)\n", YCodeGreen, YCodeNormal1);
  fflush(stdout);
  YRes_ArgsPrintUsage(ArgResources, 23);
}

// Converts the image to the forced output format: 0, or the code of a
// conversion that has no way there.
static int _ForceFormat(YpImage *image)
{
  const YpPixelFormat f = ImageTool_Format(image);
  if (Tool.OutputRGB8)
    return ImageTool_ConvertTo(image, YpPIXEL_RGBA, YRESTYPE_UINT8);
  if (Tool.Output16) {
    // Pixel types without a 16-bit form (RG, spectral) stay as they are.
    const bool typed = f.PixelType == YpPIXEL_GRAY || f.PixelType == YpPIXEL_GRAYA || f.PixelType == YpPIXEL_RGB ||
                       f.PixelType == YpPIXEL_RGBA;
    return !typed || f.ComponentType == YRESTYPE_UINT16 ? 0
                                                        : ImageTool_ConvertTo(image, f.PixelType, YRESTYPE_UINT16);
  }
  if (Tool.OutputGray16)
    return ImageTool_ConvertTo(image, YpPIXEL_GRAY, YRESTYPE_UINT16);
  return 0;
}

// The formats whose red, green and blue (or grey) samples the image
// library's inversion complements.
static bool _LibraryInverts(const YpPixelFormat &f)
{
  static const YpPixelFormat handled[] = {
      {YpPIXEL_GRAY, 1, YRESTYPE_UINT8},   {YpPIXEL_GRAY, 1, YRESTYPE_UINT16}, {YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32},
      {YpPIXEL_RGB, 3, YRESTYPE_FLOAT32},  {YpPIXEL_RGB, 4, YRESTYPE_UINT8},   {YpPIXEL_RGB, 3, YRESTYPE_UINT16},
      {YpPIXEL_RGBA, 4, YRESTYPE_UINT8},   {YpPIXEL_RGBA, 4, YRESTYPE_UINT16},
  };
  for (const YpPixelFormat &h : handled)
    if (YpPixelFormat_Equal(&h, &f))
      return true;
  return false;
}

// A half-float sample: its bits, complemented through a float.
struct _Half {
  uint16_t Bits;
};

template <typename T> static void _ComplementSamples(YpPixelBuffer *buffer, int64_t width, int64_t height, int colours)
{
  const int n = buffer->Format.Channels;
  for (int64_t y = 0; y < height; y++) {
    T *p = (T *)(buffer->Data + y * buffer->BytesPerRow);
    for (int64_t x = 0; x < width; x++, p += n)
      for (int c = 0; c < colours; c++) {
        if constexpr (std::is_same_v<T, float>) {
          p[c] = 1.0f - p[c];
        } else if constexpr (std::is_same_v<T, _Half>) {
          float v;
          Y_Float16ToFloat32(p[c].Bits, &v);
          v = 1.0f - v;
          p[c].Bits = Y_Float32ToFloat16(&v);
        } else {
          p[c] = (T)~p[c];
        }
      }
  }
  buffer->ChangeCounter++;
}

/* Complements the colour samples of a buffer that the library's inversion
   leaves alone (three 8-bit channels of RGB, grey with alpha, float RGBA,
   half floats, which OpenEXR files hold):
   without it such a file, an ordinary RGB PNG or JPEG among them, would be
   saved unchanged. false for a format that cannot be inverted here either. */
static bool _ComplementBuffer(YpImage *image, YpPixelBuffer *buffer)
{
  const YpPixelFormat &f = buffer->Format;
  const int colours = f.PixelType == YpPIXEL_GRAY || f.PixelType == YpPIXEL_GRAYA ? 1
                      : f.PixelType == YpPIXEL_RGB || f.PixelType == YpPIXEL_RGBA ? 3
                                                                                   : 0;
  if (!colours || !buffer->Data || f.Channels < colours)
    return false;
  switch (f.ComponentType) {
  case YRESTYPE_UINT8: _ComplementSamples<uint8_t>(buffer, image->Width, image->Height, colours); return true;
  case YRESTYPE_UINT16: _ComplementSamples<uint16_t>(buffer, image->Width, image->Height, colours); return true;
  case YRESTYPE_FLOAT32: _ComplementSamples<float>(buffer, image->Width, image->Height, colours); return true;
  case YRESTYPE_FLOAT16: _ComplementSamples<_Half>(buffer, image->Width, image->Height, colours); return true;
  default: return false;
  }
}

// Inverts red, green and blue (or grey) of every buffer; alpha stays.
static int _InvertImage(YpImage *image)
{
  bool library = false;
  for (int64_t i = 0; i < image->PixelBuffers_Count; i++)
    library |= _LibraryInverts(image->PixelBuffers[i]->Format);
  if (library)
    YpImage_Invert(image, image, YpCHANNEL_RED | YpCHANNEL_GREEN | YpCHANNEL_BLUE);
  for (int64_t i = 0; i < image->PixelBuffers_Count; i++) {
    YpPixelBuffer *buffer = image->PixelBuffers[i];
    if (!_LibraryInverts(buffer->Format) && !_ComplementBuffer(image, buffer))
      return YRES_UNSUPPORTED_FORMAT;
  }
  return 0;
}

// Inverts one file; 0 or a negative result code.
static int _DoFile(void *, const char *input, const char *output, ShellToolThread *)
{
  YpImage image;
  YpImage_Init(&image);
  image.Width = Tool.Width;
  image.Height = Tool.Height;
  // The verbose line is printed whole once the file is done, so that what a
  // module prints while loading or saving stays on lines of its own.
  int result = YpImage_LoadFromFile(input, nullptr, nullptr, &image);
  if (result < 0) {
    if (Tool.Verbose) {
      printf("%s Error reading file: %s\n", input, YResult_ToString(result));
      fflush(stdout);
    }
    YpImage_FreeContents(&image);
    return result;
  }
  // Colour indices have no complement: the picture is inverted in RGBA.
  if (image.Palette)
    YpImage_CreateRGBA8(&image, &image, 0, 1, nullptr);
  if (Tool.DiscardAlpha)
    YpImage_AlphaDel(&image);
  YpImageFormat *module = YpImageFormat_ByExtension(ShellTool_Extension(output));
  if (!module) {
    if (Tool.Verbose) {
      printf("%s\n", input);
      fflush(stdout);
    }
    YpImage_FreeContents(&image);
    return YRES_UNRECOGNIZED_FORMAT;
  }
  Yp_IOModuleSetResource1b(module, "Mipmaps", Tool.Mipmaps);
  result = _ForceFormat(&image);
  image.Quality = Tool.Quality;
  // A pixel format that cannot be inverted fails the file: saving it as it
  // is would pass the picture off as inverted.
  if (result >= 0)
    result = _InvertImage(&image);
  if (result < 0) {
    if (Tool.Verbose) {
      printf("%s -> Error inverting %s: %s\n", input, input, YResult_ToString(result));
      fflush(stdout);
    }
    YpImage_FreeContents(&image);
    return result;
  }
  char written[1024] = "";
  result = YpImage_SaveToFile(&image, nullptr, output, written, sizeof written, module);
  if (Tool.Verbose) {
    if (result < 0)
      printf("%s -> Error saving %s: %s\n", input, output, YResult_ToString(result));
    else
      printf("%s -> %s\n", input, written[0] ? written : output);
    fflush(stdout);
  }
  YpImage_FreeContents(&image);
  return result;
}

int main(int argc, char **argv)
{
  if (argc < 3) {
    _PrintUsage();
    return 0;
  }
  memset(&Tool, 0, sizeof Tool);
  Tool.Quality = 90;
  const int first = YRes_GetArguments(argv, argc, ArgResources, &Tool);
  if (first < 0)
    return -1;
  // The files are inverted one after another in this thread. A file that
  // could not be read, inverted or saved makes the status 1.
  const int64_t failures = ShellTool_Run(AppName, _DoFile, &Tool, argc, argv, first, -1, -1, 1, Tool.Verbose, 0);
  return failures > 0 ? 1 : 0;
}
