// What the image tools do around each job of the batch driver: their
// start-up before the jobs run, and the reading and saving of a job's image
// file with the input's times kept for -T.
#include "ShellTool.h"

#include "ImageIOPlugins.h"

#include <fcntl.h>

int64_t ShellTool_Run(const char *appName, ShellToolFileFunc function, void *tool, int argc, char **argv,
                      int first, int64_t start, int64_t end, int threads, int verbose, int showProgress)
{
  YTempFile_RemoveOnSignals();
  YpImage_IOPluginsLoad(appName, argv[0], "Formats.list", verbose ? 1 : 0);
  return _YShellTool_ProcessFiles(function, tool, argc, argv, first, start, end, threads, verbose, showProgress);
}

int ShellTool_LoadImage(const char *input, YpImage *image, ShellToolFile *file)
{
  file->Loader = nullptr;
  file->HaveStatus = 0;
  file->Written[0] = 0;
  file->Name = nullptr;
  const int result = YpImage_LoadFromFile(input, nullptr, &file->Loader, image);
  if (result >= 0)
    file->HaveStatus = stat(input, &file->Status) == 0;
  return result;
}

int ShellTool_SaveImage(YpImage *image, const char *output, YpImageFormat *module, int preserveTime,
                        const ShellToolPlace *place, ShellToolFile *file)
{
  file->Written[0] = 0;
  const int result = YpImage_SaveToFile(image, nullptr, output, file->Written, sizeof file->Written, module);
  file->Name = file->Written[0] ? file->Written : output;
  if (result < 0 || !preserveTime || !file->HaveStatus)
    return result;
  const struct timespec times[2] = {file->Status.st_mtim, file->Status.st_mtim};
  if (utimensat(AT_FDCWD, file->Name, times, 0) != 0)
    _Y_Diag(place->Func, place->File, place->Line, YCodeYellow, "Could not set the modification time of %s",
            file->Name);
  return result;
}
