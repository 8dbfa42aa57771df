// The batch file driver: names the output of every input by the rules of the
// three command-line forms and runs the jobs, several of them on worker
// threads that claim the next job under the thread set's mutex while the
// calling thread draws a progress bar.
#include "ShellTool.h"

#include "FailureReason.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

namespace {

// One run of the driver: the thread set and what the workers read.
struct ShellToolJobs {
  YThreadSet1D Set;
  ShellToolFileFunc Function;
  void *Tool;
  const char *ProgramName;
  int64_t StartFrame, EndFrame;   // sequence mode when StartFrame >= 0
  std::string InPrefix, InExtension, OutPrefix, OutExtension;
  bool BesideInput;               // several inputs: destination is a bare extension
  char **Argv;
  int FirstInput;
  std::atomic<int64_t> Failures{0};
  // Guards the terminal: the progress bar's line and the failure reports.
  std::mutex Output;
  int BarLength = 0;              // characters of the bar on the open line; 0: no bar
  bool ShowProgress = false;      // the multi-threaded run draws a progress bar
};

} // namespace

const char *ShellTool_Extension(const char *path)
{
  return YStr_GetFileNameExtension(YStr_GetFileName(path));
}

// The path without the extension of its file name.
static std::string _Base(const char *path)
{
  const char *extension = ShellTool_Extension(path);
  return extension ? std::string(path, (size_t)(extension - path)) : std::string(path);
}

static std::string _Text(const char *text)
{
  return text ? text : "";
}

static std::string _FrameName(const std::string &prefix, int64_t frame, const std::string &extension)
{
  char digits[32];
  snprintf(digits, sizeof digits, "%04lld", (long long)frame);
  return prefix + digits + extension;
}

// Runs one job and counts a failure.
static int _Run(ShellToolJobs *jobs, const std::string &input, const std::string &output,
                ShellToolThread *thread)
{
  const int result = jobs->Function(thread ? thread->Tool : jobs->Tool, input.c_str(), output.c_str(),
                                    thread);
  if (result < 0)
    jobs->Failures++;
  return result;
}

// Reports a failed job on standard error with the reason, on a line of its
// own: a progress bar drawn on the open line is ended first (and drawn
// afresh below). Workers call it under the output lock.
static void _Report(ShellToolJobs *jobs, const std::string &input, const std::string &output, int result)
{
  if (jobs->BarLength > 0) {
    printf("\n");
    jobs->BarLength = 0;
  }
  fflush(stdout);
  char reason[256];
  fprintf(stderr, "%s: %s -> %s: %s\n", jobs->ProgramName, input.c_str(), output.c_str(),
          ShellTool_FailureReason(result, input.c_str(), output.c_str(), reason, sizeof reason));
}

// The names of job c of a sequence or of several inputs.
static void _JobNames(const ShellToolJobs *jobs, int64_t c, std::string &input, std::string &output)
{
  if (jobs->StartFrame >= 0) {
    input = _FrameName(jobs->InPrefix, jobs->StartFrame + c, jobs->InExtension);
    output = _FrameName(jobs->OutPrefix, jobs->StartFrame + c, jobs->OutExtension);
    return;
  }
  const char *name = jobs->Argv[jobs->FirstInput + c];
  input = name;
  const std::string base = _Base(name);
  if (jobs->BesideInput)
    output = base + jobs->OutExtension;
  else
    output = jobs->OutPrefix + _Text(YStr_GetFileName(base.c_str())) + jobs->OutExtension;
}

static void *_ShellTool_ThreadMain(void *record)
{
  ShellToolThread *thread = (ShellToolThread *)record;
  ShellToolJobs *jobs = (ShellToolJobs *)((YThreadSet1D *)thread->Thread.ThreadSet)->UserData;
  for (;;) {
    pthread_mutex_lock(&jobs->Set.ProgressMutex);
    const int64_t c = jobs->Set.NumOfItemsDone++;
    pthread_mutex_lock(&jobs->Set.Set.Mutex);
    const bool running = jobs->Set.Set.Run;
    pthread_mutex_unlock(&jobs->Set.Set.Mutex);
    pthread_mutex_unlock(&jobs->Set.ProgressMutex);
    if (c >= jobs->Set.NumOfItems || !running)
      return nullptr;
    std::string input, output;
    _JobNames(jobs, c, input, output);
    const int result = _Run(jobs, input, output, thread);
    if (result >= 0)
      continue;
    std::lock_guard<std::mutex> lock(jobs->Output);
    _Report(jobs, input, output, result);
    if (jobs->StartFrame >= 0)
      YDiag(YCodeRed, "%s", YResult_ToString(result));
    else if (jobs->BesideInput)
      YDiag(YCodeNormal, "%s -> %s %s%s", input.c_str(), output.c_str(), YCodeRed,
            YResult_ToString(result));
  }
}

// Runs the jobs in the calling thread, in order.
static void _RunInOrder(ShellToolJobs *jobs)
{
  for (int64_t c = 0; c < jobs->Set.NumOfItems; c++) {
    std::string input, output;
    _JobNames(jobs, c, input, output);
    const int result = _Run(jobs, input, output, nullptr);
    if (result >= 0)
      continue;
    _Report(jobs, input, output, result);
    if (jobs->StartFrame < 0 && jobs->BesideInput)
      YDiag(YCodeRed, "%s", YResult_ToString(result));
  }
}

static void _ShowProgress(void *argument, int64_t done)
{
  ShellToolJobs *jobs = (ShellToolJobs *)argument;
  if (!jobs->ShowProgress)
    return;
  const double fraction = (double)done / (double)jobs->Set.NumOfItems;
  std::lock_guard<std::mutex> lock(jobs->Output);
  jobs->BarLength = std::max(YStr_ProgressBarPrint(" ", jobs->BarLength, 24, fraction), 0);
}

static void _RunMultiThreaded(ShellToolJobs *jobs, int threads, int showProgress)
{
  int64_t processors = 1;
  Y_GetCPUInfo(nullptr, nullptr, &processors);
  processors = std::max<int64_t>(processors, 1);
  const int64_t count = jobs->Set.NumOfItems;
  const int64_t workers = threads > 0 && threads < processors ? std::min<int64_t>(threads, count)
                                                              : std::min(processors, count);

  jobs->Set.Set.ThreadStructSize = sizeof(ShellToolThread);
  if (YThreads_Init(&jobs->Set.Set, workers) < 0) {
    _RunInOrder(jobs);
    return;
  }
  for (int64_t i = 0; i < workers; i++)
    ((ShellToolThread *)jobs->Set.Set.Threads)[i].Tool = jobs->Tool;
  // The bar is redrawn every tenth of a second while jobs are left to claim;
  // the wait ends as soon as the last worker does.
  jobs->Set.PollInterval = 100000;
  jobs->ShowProgress = showProgress != 0;
  _YThreadSet1D_Work(&jobs->Set, _ShellTool_ThreadMain, _ShowProgress, jobs);
  YThreads_WaitForFinish(&jobs->Set.Set);
  if (jobs->BarLength > 0) {
    printf("\n");
    fflush(stdout);
    jobs->BarLength = 0;
  }
}

int64_t _YShellTool_ProcessFiles(ShellToolFileFunc function, void *tool, int argc, char **argv,
                                 int first, int64_t start, int64_t end, int threads, int verbose,
                                 int showProgress)
{
  const char *program = argc > 0 && argv[0] ? argv[0] : "";
  ShellToolJobs jobs;
  YThreadSet1D_Init(&jobs.Set);
  jobs.Set.UserData = &jobs;
  jobs.Function = function;
  jobs.Tool = tool;
  jobs.ProgramName = _Text(YStr_GetFileName(program)).empty() ? program : YStr_GetFileName(program);
  jobs.StartFrame = -1;
  jobs.EndFrame = -1;
  jobs.BesideInput = false;
  jobs.Argv = argv;
  jobs.FirstInput = first;
  bool runInOrder = threads == 1;
  int64_t failures = 0;

  if (start >= 0 && end >= 0 && end > start) {
    // Numbered frames: <input pattern> <output pattern>.
    if (first + 1 >= argc) {
      fprintf(stderr, "%s : Missing %s file name pattern.\n", program, first >= argc ? "input" : "output");
      failures = 1;
    } else {
      jobs.StartFrame = start;
      jobs.EndFrame = end;
      jobs.InPrefix = _Base(argv[first]);
      jobs.InExtension = _Text(ShellTool_Extension(argv[first]));
      jobs.OutPrefix = _Base(argv[first + 1]);
      jobs.OutExtension = _Text(ShellTool_Extension(argv[first + 1]));
      if (verbose) {
        printf("Sequence: %lld ... %lld [%s][%s] [%s][%s]\n", (long long)start, (long long)end,
               jobs.InPrefix.c_str(), jobs.InExtension.c_str(), jobs.OutPrefix.c_str(),
               jobs.OutExtension.c_str());
        fflush(stdout);
      }
      jobs.Set.NumOfItems = end - start + 1;
    }
  } else if (first >= argc - 2) {
    // One input and an optional output.
    if (first >= argc) {
      printf("%s : Missing input file name.\n", program);
      fflush(stdout);
      fprintf(stderr, "%s : Missing input file name.\n", program);
      failures = 1;
    } else {
      const char *input = argv[first];
      const char *outArg = first + 1 < argc ? argv[first + 1] : input;
      const char *outExtension = ShellTool_Extension(outArg);
      const std::string extension = _Text(outExtension ? outExtension : ShellTool_Extension(input));
      const std::string base = _Base(input);
      const std::string baseName = _Text(YStr_GetFileName(base.c_str()));
      const char *outName = YStr_GetFileName(outArg);
      std::string output;
      if (!outExtension && !outName)
        output = outArg + baseName + extension;
      else if (outExtension && outExtension == outArg)
        output = base + extension;
      else if (outName && YStr_Equal(outName, extension.c_str()))
        output = std::string(outArg, (size_t)(outName - outArg)) + baseName + extension;
      else
        output = outArg;
      if (const int result = _Run(&jobs, input, output, nullptr); result < 0)
        _Report(&jobs, input, output, result);
    }
  } else {
    // Several inputs and a destination.
    const char *destination = argv[argc - 1];
    const char *extension = ShellTool_Extension(destination);
    if (!extension) {
      printf("No destination file extension was given.\n");
      fflush(stdout);
      fprintf(stderr, "%s: No destination file extension was given.\n", jobs.ProgramName);
      failures = 1;
    } else {
      jobs.OutExtension = extension;
      jobs.BesideInput = extension == destination;
      jobs.OutPrefix = std::string(destination, (size_t)(extension - destination));
      jobs.Set.NumOfItems = argc - first - 1;
    }
  }

  if (jobs.Set.NumOfItems > 0) {
    if (runInOrder)
      _RunInOrder(&jobs);
    else
      _RunMultiThreaded(&jobs, threads, showProgress);
  }
  failures += jobs.Failures.load();
  YThreadSet1D_FreeContents(&jobs.Set);
  return failures;
}
