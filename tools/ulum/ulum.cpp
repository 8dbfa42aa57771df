// ulum: adjusts contrast (gain), brightness (bias) and gamma of image files,
// or applies an adaptive exposure curve, an automatic gain, sRGB decoding or
// encoding or the LANDSAT 7 radiometric correction, and saves the result,
// possibly in another format or sample type.
#include "ImageIOPlugins.h"
#include "IntensityTool.h"
#include "ShellTool.h"
#include "WidenRGB8.h"

#include "yimage.h"

#include <fcntl.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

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
static void _ToFloat(YpImage *image)
{
  const YpPixelBuffer *richest = YpImage_PixelBufferRichest(image);
  if (!richest || richest->Format.ComponentType == YRESTYPE_FLOAT32)
    return;
  switch (richest->Format.PixelType) {
  case YpPIXEL_GRAY: YpImage_CreateGrayf32(image, image, 0, 1, nullptr); break;
  case YpPIXEL_RGB: YpImage_CreateRGBf32(image, image, 0, 1, nullptr); break;
  case YpPIXEL_RGBA: YpImage_CreateRGBAf32(image, image, 0, 1, nullptr); break;
  case YpPIXEL_GRAYA: _DIAG(1062, YCodeYellow, "IMPLEMENT ME"); break;
  default: break;
  }
}

static YpPixelBuffer *_Buffer(YpImage *image, int32_t type, int32_t channels, int32_t component)
{
  YpPixelBuffer *b = YpImage_PixelBufferByFormat(image, type, channels, component, 0, nullptr);
  return b && b->Data ? b : nullptr;
}

// Grey floats into signed 16-bit samples, which replace them.
static void _GrayToInt16(YpImage *image, YpPixelBuffer *gray)
{
  YpPixelBuffer *out = nullptr;
  YpImage_PixelBufferAdd(image, YpPIXEL_GRAY, 1, YRESTYPE_INT16, YpCREATE_ALLOCATE | YpCREATE_REUSE, &out);
  if (!out || !out->Data)
    return;
  for (int64_t y = 0; y < image->Height; y++) {
    const float *s = (const float *)(gray->Data + y * gray->BytesPerRow);
    int16_t *d = (int16_t *)(out->Data + y * out->BytesPerRow);
    for (int64_t x = 0; x < image->Width; x++) {
      const double v = trunc((double)s[x] * 32767.99);
      d[x] = (int16_t)(std::isnan(v) ? 0 : std::clamp(v, -32768.0, 32767.0));
    }
  }
  out->ChangeCounter++;
  YpImage_PixelBufferDel(image, gray);
}

// The sample format forced by -s16, -u16 or -u8, on the converted output.
static void _ForceFormat(const IntensityTool *tool, YpImage *image)
{
  char formats[1024];
  if (tool->OutputInt16) {
    const struct {
      int32_t type, channels, line;
      const char *name;
    } floats[] = {{YpPIXEL_RGBA, 4, 1145, "RGBAf32"}, {YpPIXEL_RGB, 3, 1149, "RGBf32"},
                  {YpPIXEL_GRAYA, 2, 1153, "GrayAf32"}, {YpPIXEL_GRAY, 1, 1157, "Grayf32"}};
    for (const auto &f : floats)
      if (YpPixelBuffer *b = _Buffer(image, f.type, f.channels, YRESTYPE_FLOAT32)) {
        _DIAG(f.line, YCodeNormal, "%s", f.name);
        if (f.type == YpPIXEL_GRAY)
          _GrayToInt16(image, b);
        return;
      }
  }
  if (tool->OutputUInt16) {
    _DIAG(1169, YCodeGreen, "%s", YpImage_PixelFormatsToString(image, formats));
    if (_Buffer(image, YpPIXEL_RGB, 3, YRESTYPE_UINT16))
      return;
    if (_Buffer(image, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32))
      YpImage_CreateRGBAu16(image, image, 0, 1, nullptr);
    else if (_Buffer(image, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32))
      YpImage_CreateRGBu16(image, image, 0, 1, nullptr);
    else if (_Buffer(image, YpPIXEL_GRAYA, 2, YRESTYPE_FLOAT32))
      YpImage_CreateGrayA16(image, image, 0, 1);
    else if (_Buffer(image, YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32))
      YpImage_CreateGrayu16(image, image, 0, 1, nullptr);
    else
      _DIAG(1177, YCodeYellow, "IMPLEMENT ME");
    return;
  }
  if (tool->OutputUInt8) {
    _DIAG(1182, YCodeGreen, "%s", YpImage_PixelFormatsToString(image, formats));
    const struct {
      int32_t type, channels, component;
    } wide[] = {{YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32},
                {YpPIXEL_RGB, 3, YRESTYPE_FLOAT32},
                {YpPIXEL_RGB, 3, YRESTYPE_UINT16},
                {YpPIXEL_GRAYA, 2, YRESTYPE_FLOAT32},
                {YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32}};
    std::vector<YpPixelBuffer *> before;
    for (const auto &f : wide)
      if (YpPixelBuffer *b = _Buffer(image, f.type, f.channels, f.component))
        before.push_back(b);
    YpImage_HDRToSDR(image, image, nullptr, 1, nullptr);
    for (YpPixelBuffer *b : before)
      for (int64_t i = 0; i < image->PixelBuffers_Count; i++)
        if (image->PixelBuffers[i] == b) {
          YpImage_PixelBufferDel(image, b);
          break;
        }
  }
}

// Gives the output file the input's access and modification times exactly.
static void _PreserveTime(const char *path, const struct stat &input)
{
  const struct timespec times[2] = {input.st_mtim, input.st_mtim};
  if (utimensat(AT_FDCWD, path, times, 0) != 0)
    _DIAG(1221, YCodeYellow, "Could not set the modification time of %s", path);
}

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
  YpImageFormat *loader = nullptr;
  int result = YpImage_LoadFromFile(input, nullptr, &loader, &source);
  if (result < 0) {
    YpImage_FreeContents(&source);
    if (!quiet) {
      printf("\n");
      _Y_Diag("_DoFile", "ulum", 1246, YCodeNormal, "%s : %s%s", input, YCodeRed, YResult_ToString(result));
    }
    return result;
  }
  struct stat status;
  const bool haveStatus = stat(input, &status) == 0;
  if (!quiet) {
    printf(" (%lldx%lld)", (long long)source.Width, (long long)source.Height);
    fflush(stdout);
  }
  ImageTool_WidenRGB8(&source);
  // Equalisation comes before every other step, in the loaded image.
  if (tool->Equalize) {
    result = YpImage_HistogramEqualize(&source, &source, 1.0f, tool->Gain);
    if (result < 0) {
      if (!quiet)
        printf("\n");
      YpImage_FreeContents(&source);
      return result;
    }
  }
  if (tool->DiscardAlpha)
    YpImage_AlphaDel(&source);
  if (tool->ClearAlpha) {
    const YcRGBAiColor zero = {0, 0, 0, 0};
    YpImage_Clear(&source, &source, &zero, 8);
  }
  YpImageFormat *module = ImageTool_OutputFormat(output, loader);
  if (!module) {
    if (!quiet)
      printf("\n");
    YpImage_FreeContents(&source);
    return YRES_UNRECOGNIZED_FORMAT;
  }

  const float gain = tool->Gain, bias = tool->Bias, gamma = tool->Gamma;
  YpToneFunc satellite = nullptr;
  if (tool->Satellite && ShellTool_Extension(input))
    satellite = _Satellite(tool, input, quiet);

  YpImage converted;
  YpImage_Init(&converted);
  YpImageComponent_CopyAll(&source, &converted, 0);
  if (tool->OutputFloat32)
    _ToFloat(&source);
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
  if (result >= 0)
    _ForceFormat(tool, &converted);
  tool->Gain = gain, tool->Bias = bias, tool->Gamma = gamma;
  if (!quiet)
    printf(">");
  // A picture the tone mapper could not convert is not saved as if it had.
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
  if (tool->MultiplyByAlpha)
    YpImage_MultiplyColorByAlpha(&converted);
  char written[1024] = "";
  result = YpImage_SaveToFile(&converted, nullptr, output, written, sizeof written, module);
  const char *name = written[0] ? written : output;
  if (result >= 0) {
    if (tool->PreserveTime && haveStatus)
      _PreserveTime(name, status);
    if (!quiet)
      printf("  %s\n", name);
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
  YTempFile_RemoveOnSignals();
  YpImage_IOPluginsLoad(AppName, argv[0], "Formats.list", Tool->Verbose ? 1 : 0);
  const int64_t failures = _YShellTool_ProcessFiles(_ProcessFile, Tool, argc, argv, first, StartFrame, EndFrame,
                                                    Tool->Threads, Tool->Verbose, !Tool->Verbose);
  for (YObject *clone : Clones)
    _Y_Delete(clone);
  _Y_Delete(&Tool->Tool.Tool.Header);
  // A file that could not be read, converted or saved makes the status 1.
  return failures > 0 ? 1 : 0;
}
