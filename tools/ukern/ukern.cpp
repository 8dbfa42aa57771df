// ukern: sharpens image files, detects their edges, or erodes or dilates
// them with a square or circular kernel, and saves the result.
#include "ConvolveTool.h"
#include "ImageConvert.h"
#include "ImageIOPlugins.h"
#include "ShellTool.h"

#include "yimage.h"

#include <stdio.h>
#include <string.h>

static ConvolveTool Tool;

#define _OPTION(name, type, field, option, text) {name, type, offsetof(ConvolveTool, field), 0, 0, 0, 0, text, option}

static const YResource ArgResources[] = {
    _OPTION("Kernel size", YRESTYPE_INT32, KernelSize, "k", "Kernel size"),
    _OPTION("Verbose", YRESTYPE_BOOLEAN, Verbose, "v", "Verbose mode"),
    _OPTION("Preserve time", YRESTYPE_BOOLEAN, PreserveTime, "T",
            "Preserve time-stamp (mtime) of original file (useful for satellite and web-cam images)."),
    _OPTION("DA", YRESTYPE_BOOLEAN, DeAntialias, "a", "De-antialias image"),
    _OPTION("Kernel size", YRESTYPE_INT32, Passes, "i", "Iterations"),
    _OPTION("Sharpen", YRESTYPE_BOOLEAN, Sharpen, "s", "Sharpen"),
    _OPTION("Edge-detect", YRESTYPE_BOOLEAN, EdgeDetect, "E", "Edge-detect"),
    _OPTION("Erode", YRESTYPE_BOOLEAN, Erode, "e", "Erode"),
    _OPTION("Dilate", YRESTYPE_BOOLEAN, Dilate, "d", "Dilate"),
    _OPTION("Dilate by alpha", YRESTYPE_BOOLEAN, DilateByAlpha, "dba", "Dilate by alpha"),
    _OPTION("CircleKernel", YRESTYPE_BOOLEAN, CircleKernel, "ck", "Use a circle-shaped kernel for erode and dilate"),
    {},
};

static const char AppName[] = "ukern";

static void _PrintUsage(void)
{
  printf("%sImage convolution, dilation etc. v0.8.0%s - %s\n", YCodeCyan, YCodeNormal,
         "YOLVANE-3D command-line tools");
  fflush(stdout);
  printf("Usage: ukern [%soptions%s] <input file> <output file>\n\nOptions:\n", YCodeGreen, YCodeNormal1);
  fflush(stdout);
  YRes_ArgsPrintUsage(ArgResources, 14);
}

static const char *_Label(int operation)
{
  switch (operation) {
  case CONVOLVE_SHARPEN: return "Sharpen %s: ";
  case CONVOLVE_EDGE_DETECT: return "Edge-detect %s: ";
  case CONVOLVE_ERODE:
  case CONVOLVE_DILATE_BY_ALPHA: return "Dilate-A %s: ";
  default: return nullptr;
  }
}

// Where the line that -T could not keep a file's times says it comes from.
static const ShellToolPlace TimePlace = {"_PreserveTime", "ukern.cpp", 63};

// Filters one file; 0 or a negative result code.
static int _ProcessFile(void *, const char *input, const char *output, ShellToolThread *thread)
{
  const bool quiet = thread || !Tool.Verbose;
  if (!quiet) {
    if (const char *label = _Label(Tool.Operation))
      printf(label, input);
    fflush(stdout);
  }
  YpImage source;
  YpImage_Init(&source);
  ShellToolFile file;
  int result = ShellTool_LoadImage(input, &source, &file);
  if (result < 0) {
    YpImage_FreeContents(&source);
    if (!quiet) {
      printf(" %s : %s%s%s\n", input, YCodeRed, YResult_ToString(result), YCodeNormal);
      fflush(stdout);
    }
    return result;
  }
  YpImageFormat *module = ImageTool_OutputFormat(output, file.Loader);
  if (!module) {
    YpImage_FreeContents(&source);
    return YRES_UNRECOGNIZED_FORMAT;
  }
  // A picture the operation does not finish in its own format runs in one
  // it does, and its result is turned back; one that has no such way fails.
  ImageTool_Widen(&source);
  const YpPixelFormat picture = ImageTool_Format(&source);
  YpPixelFormat work;
  result = ConvolveTool_WorkFormat(&Tool, picture, &work);
  const bool converted = result >= 0 && !YpPixelFormat_Equal(&work, &picture);
  if (converted)
    result = ImageTool_Reformat(&source, work);
  YpImage filtered;
  YpImage_Init(&filtered);
  if (result >= 0) {
    YpImage_CopyPixelBuffers(&source, &filtered, 0, 0);
    result = YpImage_Resize(&filtered, source.Width, source.Height, 0);
  }
  // An output that the filter did not write holds no picture: the file
  // fails and nothing is saved.
  if (result >= 0)
    result = YpTool_Compute(&Tool, &source, &filtered);
  if (result >= 0 && converted)
    result = ImageTool_Reformat(&filtered, picture);
  if (result < 0) {
    if (!quiet) {
      printf(" %s : %s%s%s\n", input, YCodeRed, YResult_ToString(result), YCodeNormal);
      fflush(stdout);
    }
    YpImage_FreeContents(&filtered);
    YpImage_FreeContents(&source);
    return result;
  }
  if (!quiet)
    printf(" -> ");
  result = ShellTool_SaveImage(&filtered, output, module, Tool.PreserveTime, &TimePlace, &file);
  if (!quiet) {
    if (result < 0)
      printf("Error saving %s : %s\n", output, YResult_ToString(result));
    else
      printf(" %s\n", file.Name);
    fflush(stdout);
  }
  YpImage_FreeContents(&filtered);
  YpImage_FreeContents(&source);
  return result;
}

int main(int argc, char **argv)
{
  if (argc < 3) {
    _PrintUsage();
    return 0;
  }
  _Init(&Tool.Tool.Tool.Header);
  Tool.DeAntialias = 0;
  const int first = YRes_GetArguments(argv, argc, ArgResources, &Tool);
  if (first < 0)
    return -1;
  if (Tool.KernelSize > CONVOLVE_MAX_KERNEL_SIZE) {
    fprintf(stderr, "%s: -k %d: kernel sizes go up to %d\n", AppName, Tool.KernelSize, CONVOLVE_MAX_KERNEL_SIZE);
    return -1;
  }
  Tool.Operation = Tool.Sharpen         ? CONVOLVE_SHARPEN
                   : Tool.EdgeDetect    ? CONVOLVE_EDGE_DETECT
                   : Tool.Erode         ? CONVOLVE_ERODE
                   : Tool.Dilate        ? CONVOLVE_DILATE
                   : Tool.DilateByAlpha ? CONVOLVE_DILATE_BY_ALPHA
                                        : CONVOLVE_SHARPEN;
  // The files are filtered one after another in this thread. A file that
  // could not be read, filtered or saved makes the status 1.
  const int64_t failures = ShellTool_Run(AppName, _ProcessFile, &Tool, argc, argv, first, -1, -1, 1, Tool.Verbose, 0);
  ConvolveTool_FreeKernels();
  return failures > 0 ? 1 : 0;
}
