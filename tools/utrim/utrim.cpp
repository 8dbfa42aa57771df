// utrim: crops image files or adds margins to them. Four signed pixel counts
// say per side how many columns or rows to add (positive, filled with the
// background colour) or to remove (negative).
#include "CropTool.h"
#include "ImageIOPlugins.h"
#include "ShellTool.h"

#include "yimage.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

// The program's tool record: it reads threads, quality, preserve time and
// verbose from it; margins and background are the process-wide settings below.
static CropTool Tool;

// Settings read by every job; written only before the batch driver starts.
static int32_t Left, Right, Top, Bottom;
static YcRGBAiColor BackgroundRGBAiColor = {63488, 63488, 63488, 0};
static int32_t StartFrame = -1, EndFrame = -1;
static int32_t NewSizeX, NewSizeY;

#define _OPTION(name, type, field, option, text)                                                     \
  {name, type, offsetof(CropTool, field), 0, 0, 0, 0, text, option}

static const YResource ArgResources[] = {
    _OPTION("PreserveFileStats", YRESTYPE_BOOLEAN, PreserveTime, "P",
            "Preserve time-stamp (mtime) of original file (useful for satellite and web-cam images)"),
    _OPTION("QualityFactor", YRESTYPE_INT32, Quality, "q", "Quality factor for JPEG output (default: 90)"),
    _OPTION("Threads", YRESTYPE_INT32, Threads, "t",
            "The number of threads to use for multiple files (dafault: all available hardware threads). You "
            "may want to set this, if you don't have enough memory to run may threads."),
    _OPTION("Verbose", YRESTYPE_BOOLEAN, Verbose, "v", "Verbose mode"),
    _OPTION("Preserve time", YRESTYPE_BOOLEAN, PreserveTime, "T",
            "Preserve time-stamp (mtime) of original file (useful for satellite and web-cam images)."),
    {},
};

static const char AppName[] = "utrim";

static void _PrintUsage(void)
{
  printf("%sImage crop v1.2.2%s - %s\n", YCodeCyan, YCodeNormal, "YOLVANE-3D command-line tools");
  printf("Usage: utrim [%soptions%s] <input file> <output file>\n\nOptions:\n", YCodeGreen, YCodeNormal1);
  printf("%s -c <left> <right> <top> <bottom>%s  Pixels to add/subtract on the sides. + : add margin, - : crop\n",
         YCodeGreen, YCodeNormal1);
  printf("%s -B <R> <G> <B> <A>              %s  Background color. Used when adding a margin. For grayscale, or "
         "color-index images, only R is used.\n",
         YCodeGreen, YCodeNormal1);
  fflush(stdout);
  YRes_ArgsPrintUsage(ArgResources, 24);
}

/* The options -c, -B, -f and -s, which take their values from the following
   arguments; returns the index after the last value read (at least 1), or
   -21 when a value is not an integer or missing (said on standard error). */
static int _GetArguments(char **argv, int argc)
{
  if (argc <= 0)
    return 1;
  int result = 1;
  for (int i = 0; i < argc; i++) {
    if (!argv[i] || argv[i][0] != '-')
      continue;
    // The letters of this argument; i moves on past the values they take.
    const int at = i;
    for (const char *letter = argv[at] + 1; *letter; letter++) {
      int32_t background[4];
      int32_t *targets[4] = {&background[0], &background[1], &background[2], &background[3]};
      int count = 0;
      switch (*letter) {
      case 'c': count = 4, targets[0] = &Left, targets[1] = &Right, targets[2] = &Top, targets[3] = &Bottom; break;
      case 'f': count = 2, targets[0] = &StartFrame, targets[1] = &EndFrame; break;
      case 's': count = 2, targets[0] = &NewSizeX, targets[1] = &NewSizeY; break;
      case 'B': count = 4; break;
      default: continue;
      }
      const char option[2] = {*letter, 0};
      for (int k = 0; k < count; k++)
        if (YRes_ArgumentValue(argv[0], option, YRESTYPE_INT32, i + 1 < argc ? argv[++i] : nullptr, targets[k]) < 0)
          return YRES_INVALID_PARAMETERS;
      if (*letter == 'B')
        for (int k = 0; k < 4; k++)
          (&BackgroundRGBAiColor.R)[k] = background[k] * 256;
      result = std::max(result, i + 1);
    }
  }
  return result;
}

// Where the line that -T could not keep a file's times says it comes from.
static const ShellToolPlace TimePlace = {"_PreserveTime", "utrim.cpp", 101};

/* A crop of colour indices keeps the source's palette. Margins take the
   index given as the background's red; an index past the palette gets the
   background colour, so that every index the picture uses has a colour. */
static int _KeepPalette(const YpImage *source, YpImage *cropped)
{
  if (!source->Palette || cropped->Palette || source->NumOfPaletteColors <= 0)
    return 0;
  const bool margins = Left > 0 || Right > 0 || Top > 0 || Bottom > 0;
  const int64_t index = std::clamp(BackgroundRGBAiColor.R >> 8, 0, 65535);
  const int64_t count = std::max<int64_t>(source->NumOfPaletteColors, margins ? index + 1 : 0);
  YcRGBAiColor *palette = (YcRGBAiColor *)calloc((size_t)count, sizeof(YcRGBAiColor));
  if (!palette)
    return YRES_NO_MEMORY;
  std::copy_n(source->Palette, source->NumOfPaletteColors, palette);
  std::fill(palette + source->NumOfPaletteColors, palette + count, BackgroundRGBAiColor);
  cropped->Palette = palette;
  cropped->NumOfPaletteColors = count;
  return 0;
}

// Crops or extends one file; 0 or a negative result code.
static int _ProcessFile(void *, const char *input, const char *output, ShellToolThread *thread)
{
  const bool quiet = thread || !Tool.Verbose;
  YpImage *image = YpImage_New(0, 0, 0, 0, 0, 0);
  if (!image)
    return YRES_NO_MEMORY;
  ShellToolFile file;
  int result = ShellTool_LoadImage(input, image, &file);
  if (result < 0) {
    if (!quiet) {
      printf(" %s : %s%s%s\n", input, YCodeRed, YResult_ToString(result), YCodeNormal);
      fflush(stdout);
    }
    _Y_Delete((YObject *)image);
    return result;
  }
  YpImageFormat *module = ImageTool_OutputFormat(output, file.Loader);
  if (!module) {
    _Y_Delete((YObject *)image);
    return YRES_UNRECOGNIZED_FORMAT;
  }

  const int64_t width = image->Width + Left + Right, height = image->Height + Top + Bottom;
  // Margins that remove the whole width or height leave nothing to save: the
  // file fails instead of being written unchanged under the output name.
  if (width <= 0 || height <= 0) {
    if (!quiet) {
      printf("Cropping: %s (%lldx%lld): nothing is left\n", input, (long long)width, (long long)height);
      fflush(stdout);
    }
    _Y_Delete((YObject *)image);
    return YRES_INVALID_PARAMETERS;
  }
  YpImage *cropped = YpImage_New(0, 0, 0, 0, 0, 0);
  result = cropped ? YpImage_Crop(image, cropped, Left, Right, Top, Bottom, 0, 0, 0, &BackgroundRGBAiColor)
                   : YRES_NO_MEMORY;
  if (result >= 0)
    result = _KeepPalette(image, cropped);
  // The verbose line is printed whole once the file is done, so that what a
  // module prints while saving stays on lines of its own.
  const auto cropping = [&] {
    printf("Cropping: %s (%lldx%lld)", input, (long long)image->Width, (long long)image->Height);
  };
  if (result < 0) {
    if (!quiet) {
      cropping();
      printf("\n");
      fflush(stdout);
    }
    if (cropped)
      _Y_Delete((YObject *)cropped);
    _Y_Delete((YObject *)image);
    return result;
  }

  cropped->Quality = Tool.Quality;
  result = ShellTool_SaveImage(cropped, output, module, Tool.PreserveTime, &TimePlace, &file);
  if (result >= 0) {
    if (!quiet) {
      cropping();
      printf("  ->  %s (%lldx%lld)\n", file.Name, (long long)width, (long long)height);
    }
  } else if (!quiet) {
    cropping();
    printf(" Error saving %s: %s\n", output, YResult_ToString(result));
  }
  fflush(stdout);
  _Y_Delete((YObject *)cropped);
  _Y_Delete((YObject *)image);
  return result;
}

int main(int argc, char **argv)
{
  if (argc < 3) {
    _PrintUsage();
    return 0;
  }
  CropTool_Prepare(&Tool);
  const int parsed = YRes_GetArguments(argv, argc, ArgResources, &Tool);
  const int own = parsed < 0 ? parsed : _GetArguments(argv, argc);
  if (own < 0)
    return -1;
  const int64_t failures = ShellTool_Run(AppName, _ProcessFile, &Tool, argc, argv, std::max(parsed, own), StartFrame,
                                         EndFrame, Tool.Threads, Tool.Verbose, !Tool.Verbose);
  // A file that could not be read, cropped or saved makes the status 1.
  return failures > 0 ? 1 : 0;
}
