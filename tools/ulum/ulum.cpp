// ulum: adjusts contrast (gain), brightness (bias) and gamma of image files,
// or applies an adaptive exposure curve, an automatic gain, sRGB decoding or
// encoding or the LANDSAT 7 radiometric correction, and saves the result,
// possibly in another format or sample type.
#include "ImageConvert.h"
#include "ImageIOPlugins.h"
#include "IntensityTool.h"
#include "ShellTool.h"

#include "yimage.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <mutex>
#include <vector>

static IntensityTool *Tool;
static int32_t StartFrame = -1, EndFrame = -1;

// The clones the batch workers convert with, one per worker.
static std::mutex ClonesMutex;
static std::vector<YObject *> Clones;

#define _OPTION(name, type, field, option, text)                                                     \
  {name, type, offsetof(IntensityTool, field), 0, 0, 0, 0, text, option}

static const YResource ArgResources[] = {
    _OPTION("Adaptive", YRESTYPE_BOOLEAN, Adaptive, "e", "Adaptive non-linear exposure (more realistic than gamma)."),
    _OPTION("Gain", YRESTYPE_FLOAT32, Gain, "c", "Contrast (gain) value 1."),
    _OPTION("Bias", YRESTYPE_FLOAT32, Bias, "b", "Brightness (bias) value."),
    _OPTION("Gamma", YRESTYPE_FLOAT32, Gamma, "g", "Gamma value."),
    _OPTION("Gain", YRESTYPE_FLOAT32, Gain2, "c2", "Contrast (gain) value 2."),
    _OPTION("Bias", YRESTYPE_FLOAT32, Bias2, "b2", "Brightness (bias) value 2."),
    _OPTION("Gamma", YRESTYPE_FLOAT32, Gamma2, "g2", "Gamma value 2."),
    _OPTION("sRGB in", YRESTYPE_BOOLEAN, SRGBIn, "isRGB", "Convert sRGB image to linear-space"),
    _OPTION("sRGB out", YRESTYPE_BOOLEAN, SRGBOut, "osRGB", "Convert linear-space image to sRGB"),
    _OPTION("A0", YRESTYPE_BOOLEAN, ClearAlpha, "A0", "Set alpha channel to 0"),
    _OPTION("Fast mode", YRESTYPE_BOOLEAN, FastMode, "F",
            "Fast mode (less accurate with large floating point pixel values)."),
    _OPTION("Threshold", YRESTYPE_FLOAT32, Threshold, "th", "Threshold value used for Auto mode."),
    _OPTION("Auto", YRESTYPE_BOOLEAN, Automatic, "A", "Automatic mode."),
    _OPTION("Discard alpha", YRESTYPE_BOOLEAN, DiscardAlpha, "a", "Discard alpha channel of output."),
    _OPTION("Multiply by alpha", YRESTYPE_BOOLEAN, MultiplyByAlpha, "ma", "Multiply pixel colors by alpha channel"),
    _OPTION("Equalize histogram", YRESTYPE_BOOLEAN, Equalize, "H",
            "Equalize histogram before other operations (INOP)."),
    _OPTION("L7", YRESTYPE_BOOLEAN, Satellite, "L7",
            "LANDSAT7 image: apply Sun elevation-correction, based on a .met file."),
    _OPTION("B", YRESTYPE_INT32, Band, "B", "LANDSAT7 band used for radiometric calibration (default: 2)."),
    _OPTION("Preserve stats", YRESTYPE_BOOLEAN, PreserveTime, "T", "Preserve time-stamp (mtime) of original file."),
    _OPTION("Quality factor", YRESTYPE_INT32, Quality, "q", "Quality factor for JPEG output (default: 90)."),
    _OPTION("Verbose", YRESTYPE_BOOLEAN, Verbose, "v", "Verbose mode."),
    _OPTION("Output uint8", YRESTYPE_BOOLEAN, OutputUInt8, "u8",
            "Force output format to unsigned 8-bit values per channel."),
    _OPTION("Output int16", YRESTYPE_BOOLEAN, OutputInt16, "s16",
            "Force output format to signed 16-bit values per channel."),
    _OPTION("Output uint16", YRESTYPE_BOOLEAN, OutputUInt16, "u16",
            "Force output format to unsigned 16-bit values per channel."),
    _OPTION("Output float32", YRESTYPE_BOOLEAN, OutputFloat32, "f32",
            "Force output format to 32-bit float values per channel."),
    _OPTION("Threads per Image", YRESTYPE_INT32, ThreadsPerImage, "ti",
            "The number of threads to use per image (dafault: all available hardware threads). You may want to set "
            "this, if you don't have enough memory to run may threads."),
    _OPTION("Threads", YRESTYPE_INT32, Threads, "t",
            "The number of threads for multiple files (dafault: all available hardware threads). You may want to set "
            "this, if you don't have enough memory to run may threads."),
    {},
};

static const char AppName[] = "ulum";

static void _PrintUsage(void)
{
  printf("%sImage intensity v1.5.6%s - %s\n", YCodeCyan, YCodeNormal, "YOLVANE-3D command-line tools");
  fflush(stdout);
  printf("Adjust contrast (gain), brightness (bias) and gamma of image and/or convert it to another file format\n");
  printf("Usage: ulum [%soptions%s] <input file> <output file>\n\nOptions:\n", YCodeGreen, YCodeNormal1);
  printf("%s -f <start> <end>%s Process multiple frames (numbered files)\n", YCodeGreen, YCodeNormal1);
  fflush(stdout);
  YRes_ArgsPrintUsage(ArgResources, 17);
}

#define _DIAG(line, colour, ...) _Y_Diag("_DoFile", "ulum", line, colour, __VA_ARGS__)

// Converts the input's samples to 32-bit floats (-f32).
static int _ToFloat(YpImage *image)
{
  const YpPixelFormat f = ImageTool_Format(image);
  return f.ComponentType == YRESTYPE_FLOAT32 ? 0 : ImageTool_ConvertTo(image, f.PixelType, YRESTYPE_FLOAT32);
}

/* -s16: each sample s as the signed 16-bit value trunc(s x 32767.99),
   clamped to -32768..32767. The value is held offset by 32768 in the
   unsigned 16-bit buffer of the same pixel type, the way the image-file
   modules load signed samples, so that every format of 16 bits saves it;
   pictures not in floats are converted to floats first. */
static int _ToInt16(YpImage *image)
{
  if (const int result = _ToFloat(image))
    return result;
  YpPixelBuffer *floats = YpImage_PixelBufferRichest(image);
  const YpPixelFormat f = floats->Format;
  static const struct {
    int32_t type, line;
    const char *name;
  } names[] = {{YpPIXEL_RGBA, 1145, "RGBAf32"}, {YpPIXEL_RGB, 1149, "RGBf32"},
               {YpPIXEL_GRAYA, 1153, "GrayAf32"}, {YpPIXEL_GRAY, 1157, "Grayf32"}};
  for (const auto &n : names)
    if (n.type == f.PixelType)
      _DIAG(n.line, YCodeNormal, "%s", n.name);
  YpPixelBuffer *out = nullptr;
  if (YpImage_PixelBufferAdd(image, f.PixelType, f.Channels, YRESTYPE_UINT16, YpCREATE_ALLOCATE, &out) < 0 ||
      !out || (!out->Data && image->Width > 0 && image->Height > 0))
    return YRES_NO_MEMORY;
  for (int64_t y = 0; y < image->Height; y++) {
    const float *s = (const float *)(floats->Data + y * floats->BytesPerRow);
    uint16_t *d = (uint16_t *)(out->Data + y * out->BytesPerRow);
    for (int64_t i = 0; i < image->Width * f.Channels; i++) {
      const double v = trunc((double)s[i] * 32767.99);
      d[i] = (uint16_t)((std::isnan(v) ? 0 : (int)std::clamp(v, -32768.0, 32767.0)) + 32768);
    }
  }
  out->ChangeCounter++;
  YpImage_PixelBufferDel(image, floats);
  return 0;
}

// The sample format forced by -s16, -u16 or -u8, on the converted output:
// 0, or the code of a conversion that failed.
static int _ForceFormat(const IntensityTool *tool, YpImage *image)
{
  char formats[1024];
  if (tool->OutputInt16)
    return _ToInt16(image);
  if (tool->OutputUInt16) {
    _DIAG(1169, YCodeGreen, "%s", YpImage_PixelFormatsToString(image, formats));
    const YpPixelFormat f = ImageTool_Format(image);
    return f.ComponentType == YRESTYPE_UINT16 ? 0 : ImageTool_ConvertTo(image, f.PixelType, YRESTYPE_UINT16);
  }
  if (tool->OutputUInt8) {
    _DIAG(1182, YCodeGreen, "%s", YpImage_PixelFormatsToString(image, formats));
    const YpPixelFormat f = ImageTool_Format(image);
    return ImageTool_ConvertTo(image, f.PixelType, YRESTYPE_UINT8);
  }
  return 0;
}

// Premultiplies the colour by alpha (-ma); a picture without alpha has
// nothing to multiply. 8-bit grey with alpha is multiplied in RGBA.
static int _MultiplyByAlpha(YpImage *image)
{
  const YpPixelFormat f = ImageTool_Format(image);
  if (!ImageTool_HasAlpha(f.PixelType))
    return 0;
  if (f.ComponentType != YRESTYPE_UINT8)
    return YRES_NOT_IMPLEMENTED;
  if (f.PixelType == YpPIXEL_GRAYA)
    if (const int result = ImageTool_ConvertTo(image, YpPIXEL_RGBA, YRESTYPE_UINT8))
      return result;
  const int result = YpImage_MultiplyColorByAlpha(image);
  if (result < 0)
    return result;
  return f.PixelType == YpPIXEL_GRAYA ? ImageTool_ConvertTo(image, YpPIXEL_GRAYA, YRESTYPE_UINT8) : 0;
}

// Whether the tone mapper converts pictures of the format.
static bool _ToneMapped(const YpPixelFormat &f)
{
  static const YpPixelFormat mapped[] = {
      {YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32}, {YpPIXEL_RGBA, 4, YRESTYPE_UINT16}, {YpPIXEL_RGBA, 4, YRESTYPE_UINT8},
      {YpPIXEL_RGB, 4, YRESTYPE_UINT8},    {YpPIXEL_RGB, 3, YRESTYPE_FLOAT32}, {YpPIXEL_RGB, 3, YRESTYPE_UINT16},
      {YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32}, {YpPIXEL_GRAY, 1, YRESTYPE_UINT16}, {YpPIXEL_GRAY, 1, YRESTYPE_UINT8},
  };
  for (const YpPixelFormat &m : mapped)
    if (YpPixelFormat_Equal(&m, &f))
      return true;
  return false;
}

// Where the line that -T could not keep a file's times says it comes from.
static const ShellToolPlace TimePlace = {"_DoFile", "ulum", 1221};

/* The satellite correction of one file: reads the metadata beside the input
   and sets the tool's band values and gain for it; returns the channel
   function, or null when the file is converted as without -L7. */
static YpToneFunc _Satellite(IntensityTool *tool, const char *input, bool quiet)
{
  _DIAG(1007, YCodeNormal, "[%s]", input);
  float meta[LANDSAT7_FIELDS] = {};
  meta[LANDSAT7_ELEVATION] = 90;
  if (!LANDSAT7_ReadMetaFile(input, meta, !quiet)) {
    tool->Gain = 1, tool->Bias = 0, tool->Gamma = 1;
    return nullptr;
  }
  const float elevation = meta[LANDSAT7_ELEVATION];
  // The sun below the horizon would make the gain unbounded or negative.
  if (elevation > 0 && elevation <= 90)
    tool->Gain = (float)(tool->Gain / cos((90.0 - elevation) * 0.017453292519943295));
  else
    printf("%sWarning:%s %s: sun elevation of %f degrees; no elevation correction\n", YCodeYellow, YCodeNormal,
           input, (double)elevation);
  float offsets[8], gains[8];
  LANDSAT7_RadiometricCorrection(meta, offsets, gains, !quiet, 300);
  // The elevation-corrected gain scales the band conversion.
  for (int c = 0; c < 3; c++) {
    tool->BandOffsets[c] = offsets[c];
    tool->BandGains[c] = gains[c] * tool->Gain2 * tool->Gain;
  }
  printf("Sun elevation of %f degrees and radiometric correction on band %d (bias: %f gain: %f)\n",
         (double)elevation, tool->Band, (double)tool->Bias, (double)tool->Gain);
  fflush(stdout);
  tool->Gamma = 1;
  return _ConvertComponentL7;
}

// The clone of the tool that a worker converts with, made on its first job.
static IntensityTool *_WorkerTool(ShellToolThread *thread)
{
  if (thread->Tool != Tool)
    return (IntensityTool *)thread->Tool;
  YObject *clone = Y_Copy(&Tool->Tool.Tool.Header);
  if (!clone)
    return Tool;
  clone->RefCnt = 1;
  std::lock_guard<std::mutex> lock(ClonesMutex);
  Clones.push_back(clone);
  thread->Tool = clone;
  return (IntensityTool *)clone;
}

// Converts one file; 0 or a negative result code.
static int _ProcessFile(void *object, const char *input, const char *output, ShellToolThread *thread)
{
  IntensityTool *tool = thread ? _WorkerTool(thread) : (IntensityTool *)object;
  const bool quiet = thread || !tool->Verbose;
  if (!quiet)
    printf("Intensity: %s", input);
  YpImage source;
  YpImage_Init(&source);
  ShellToolFile file;
  int result = ShellTool_LoadImage(input, &source, &file);
  if (result < 0) {
    YpImage_FreeContents(&source);
    if (!quiet) {
      printf("\n");
      _Y_Diag("_DoFile", "ulum", 1246, YCodeNormal, "%s : %s%s", input, YCodeRed, YResult_ToString(result));
    }
    return result;
  }
  if (!quiet) {
    printf(" (%lldx%lld)", (long long)source.Width, (long long)source.Height);
    fflush(stdout);
  }
  // Pictures as files deliver them are widened into formats the tone mapper
  // takes; grey with alpha is converted in RGBA (its colour the grey) and
  // turned back into grey once converted.
  ImageTool_Widen(&source);
  const bool grey = ImageTool_Format(&source).PixelType == YpPIXEL_GRAYA;
  if (grey)
    result = ImageTool_ConvertTo(&source, YpPIXEL_RGBA, ImageTool_Format(&source).ComponentType);
  // Equalisation comes before every other step, in the loaded image; its
  // histogram is one of 8-bit luma.
  if (result >= 0 && tool->Equalize)
    result = ImageTool_Format(&source).ComponentType == YRESTYPE_UINT8
                 ? YpImage_HistogramEqualize(&source, &source, 1.0f, tool->Gain)
                 : YRES_NOT_IMPLEMENTED;
  YpImageFormat *module = ImageTool_OutputFormat(output, file.Loader);
  if (result >= 0 && !module)
    result = YRES_UNRECOGNIZED_FORMAT;
  if (result < 0) {
    if (!quiet)
      printf("\n");
    YpImage_FreeContents(&source);
    return result;
  }
  if (tool->DiscardAlpha)
    YpImage_AlphaDel(&source);
  // A picture without alpha has none to clear.
  if (tool->ClearAlpha && ImageTool_HasAlpha(ImageTool_Format(&source).PixelType)) {
    const YcRGBAiColor zero = {0, 0, 0, 0};
    YpImage_Clear(&source, &source, &zero, 8);
  }

  const float gain = tool->Gain, bias = tool->Bias, gamma = tool->Gamma;
  YpToneFunc satellite = nullptr;
  if (tool->Satellite && ShellTool_Extension(input))
    satellite = _Satellite(tool, input, quiet);

  YpImage converted;
  YpImage_Init(&converted);
  YpImageComponent_CopyAll(&source, &converted, 0);
  if (tool->OutputFloat32)
    result = _ToFloat(&source);
  if (result >= 0 && !_ToneMapped(ImageTool_Format(&source)))
    result = YRES_NOT_IMPLEMENTED;
  if (result >= 0) {
    if (tool->Automatic) {
      const float luma = IntensityTool_AutoGain(tool, &source);
      if (!quiet)
        printf("MaxLuma = %f\n", (double)luma);
      printf("MaxLuma = %f  AutoGain = %f\n", (double)luma, (double)tool->AutoGain);
      fflush(stdout);
    }
    YpToneFunc function = tool->SRGBIn      ? _ConvertComponent_From_sRGB
                          : tool->SRGBOut   ? _ConvertComponent_To_sRGB
                          : tool->Adaptive  ? _ConvertComponentAdaptive
                          : tool->Automatic ? _ConvertComponentAutoGain
                          : satellite       ? satellite
                                            : _ConvertComponent;
    YpToneMapper_UpdateRGBA(&tool->ToneMapper, &source, function, function, function, nullptr, tool,
                            tool->FastMode ? 65536 : 0);
    if (!quiet)
      printf("  -");
    result = YpToneMapper_Apply(&tool->ToneMapper, &source, &converted, nullptr, 7, tool->ThreadsPerImage, tool);
  }
  if (result >= 0 && grey) {
    const YpPixelFormat f = ImageTool_Format(&converted);
    result = ImageTool_ConvertTo(&converted, ImageTool_HasAlpha(f.PixelType) ? YpPIXEL_GRAYA : YpPIXEL_GRAY,
                                 f.ComponentType);
  }
  if (result >= 0)
    result = _ForceFormat(tool, &converted);
  if (result >= 0 && tool->MultiplyByAlpha)
    result = _MultiplyByAlpha(&converted);
  tool->Gain = gain, tool->Bias = bias, tool->Gamma = gamma;
  if (!quiet)
    printf(">");
  // A picture that could not be converted is not saved as if it had been.
  if (result < 0) {
    if (!quiet) {
      printf(" %s%s%s\n", YCodeRed, YResult_ToString(result), YCodeNormal);
      fflush(stdout);
    }
    YpImage_FreeContents(&converted);
    YpImage_FreeContents(&source);
    return result;
  }
  converted.Quality = tool->Quality;
  result = ShellTool_SaveImage(&converted, output, module, tool->PreserveTime, &TimePlace, &file);
  if (result >= 0) {
    if (!quiet)
      printf("  %s\n", file.Name);
  } else if (!quiet) {
    printf("Error saving %s : %s\n", output, YResult_ToString(result));
  }
  if (!quiet)
    fflush(stdout);
  YpImage_FreeContents(&converted);
  YpImage_FreeContents(&source);
  return result;
}

// -A, -H and -f, which the scan finds by their last character; returns the
// first file index the scan requires (at least 1), or -21 when a frame
// number of -f is not an integer or missing.
static int _ScanArguments(int argc, char **argv)
{
  int first = 1;
  for (int i = 0; i < argc; i++) {
    const char *a = argv[i];
    const size_t length = a ? strlen(a) : 0;
    if (length < 2 || a[0] != '-')
      continue;
    switch (a[length - 1]) {
    case 'H': Tool->Equalize = 1; [[fallthrough]];
    case 'A':
      if (Tool->Gain == INTENSITY_NOT_GIVEN)
        Tool->Gain = 1;
      first = std::max(first, i + 1);
      break;
    case 'f':
      for (int32_t *frame : {&StartFrame, &EndFrame})
        if (YRes_ArgumentValue(argv[0], a + 1, YRESTYPE_INT32, ++i < argc ? argv[i] : nullptr, frame) < 0)
          return YRES_INVALID_PARAMETERS;
      first = std::max(first, i + 1);
      break;
    default: break;
    }
  }
  return first;
}

int main(int argc, char **argv)
{
  Tool = (IntensityTool *)YObject_New(&IntensityTool_Template.Tool.Class);
  if (!Tool)
    return -1;
  Tool->Tool.Tool.Header.RefCnt = 1;
  Tool->Gain = Tool->Bias = Tool->Gamma = INTENSITY_NOT_GIVEN;
  Tool->Threshold = 32;
  if (argc < 3) {
    _PrintUsage();
    _Y_Delete(&Tool->Tool.Tool.Header);
    return 0;
  }
  const int parsed = YRes_GetArguments(argv, argc, ArgResources, Tool);
  const int scanned = parsed < 0 ? parsed : _ScanArguments(argc, argv);
  if (scanned < 0) {
    _Y_Delete(&Tool->Tool.Tool.Header);
    return -1;
  }
  const int first = std::max(parsed, scanned);
  if (Tool->Gain == INTENSITY_NOT_GIVEN && Tool->Bias == INTENSITY_NOT_GIVEN && Tool->Gamma == INTENSITY_NOT_GIVEN &&
      !Tool->Adaptive && !Tool->Automatic && !Tool->Satellite) {
    printf("image intensity: no adaptive exposure, gain, bias or gamma value was given!\n");
    _Y_Delete(&Tool->Tool.Tool.Header);
    return -1;
  }
  if (Tool->Gain == INTENSITY_NOT_GIVEN)
    Tool->Gain = 1;
  if (Tool->Bias == INTENSITY_NOT_GIVEN)
    Tool->Bias = 0;
  if (Tool->Gamma == INTENSITY_NOT_GIVEN)
    Tool->Gamma = 1;
  const int64_t failures = ShellTool_Run(AppName, _ProcessFile, Tool, argc, argv, first, StartFrame, EndFrame,
                                         Tool->Threads, Tool->Verbose, !Tool->Verbose);
  for (YObject *clone : Clones)
    _Y_Delete(clone);
  _Y_Delete(&Tool->Tool.Tool.Header);
  // A file that could not be read, converted or saved makes the status 1.
  return failures > 0 ? 1 : 0;
}
