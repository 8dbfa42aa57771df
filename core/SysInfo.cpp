// Processor count and clock, user name, identifier labels and the constant
// definitions of a packed string table.
#include "ycore/SysInfo.h"

#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <string>

#include "ycore/Log.h"

int32_t Y_NumOfCPUs = 1;

enum { _FlyWeightBufferSize = 0x40000 };

// Clock of the first processor in Hz: its highest frequency from sysfs, or
// the "cpu MHz" line of /proc/cpuinfo; 0 when neither is there.
static double _CPUFrequency()
{
  std::ifstream sysfs("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  double kHz = 0;
  if (sysfs >> kHz && kHz > 0)
    return kHz * 1000.0;
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);) {
    if (line.compare(0, 7, "cpu MHz") != 0)
      continue;
    size_t colon = line.find(':');
    if (colon == std::string::npos)
      break;
    double MHz = atof(line.c_str() + colon + 1);
    return MHz > 0 ? MHz * 1e6 : 0.0;
  }
  return 0.0;
}

// Processors this process may run on: its affinity mask, so that a program
// started under taskset or in a container limited to some cores sizes its
// thread sets to those cores. Falls back on the machine's online count.
// Thread sets ask on every job, so the usual case is one system call: a
// mask of 1024 processors on the stack, a wider one only when the kernel's
// is wider (EINVAL). The online count reads a file, and only a failure
// needs it.
static long _UsableProcessors()
{
  cpu_set_t fixed;
  CPU_ZERO(&fixed);
  int made = sched_getaffinity(0, sizeof fixed, &fixed);
  long count = made == 0 ? CPU_COUNT(&fixed) : 0;
  for (long size = 2L * CPU_SETSIZE; made != 0 && errno == EINVAL && size <= (1L << 20); size *= 2) {
    cpu_set_t *mask = CPU_ALLOC((size_t)size);
    if (!mask)
      break;
    size_t bytes = CPU_ALLOC_SIZE((size_t)size);
    CPU_ZERO_S(bytes, mask);
    made = sched_getaffinity(0, bytes, mask);
    const int error = errno;
    count = made == 0 ? CPU_COUNT_S(bytes, mask) : 0;
    CPU_FREE(mask);
    errno = error;
  }
  return count > 0 ? count : sysconf(_SC_NPROCESSORS_ONLN);
}

int Y_GetCPUInfo(int32_t *kind, double *megahertz, int64_t *cpus)
{
  long n = _UsableProcessors();
  const int32_t count = n > 0 ? (int32_t)n : 1;
  // Thread sets ask from any thread at once: the shared count is stored
  // atomically, and the caller gets its own reading.
  std::atomic_ref<int32_t>(Y_NumOfCPUs).store(count, std::memory_order_relaxed);
  if (kind)
    *kind = 0;
  if (megahertz)
    *megahertz = _CPUFrequency() / 1000000.0;
  if (cpus)
    *cpus = count;
  return 0;
}

char *Y_GetUserName(char *buf, int64_t size)
{
  const char *user = getenv("USER");
  if (!buf || size <= 0 || !user)
    return buf;
  strncpy(buf, user, (size_t)size - 1);
  buf[size - 1] = '\0';
  return buf;
}

char *YStr_Labelify(const char *text, char *buf)
{
  if (!buf) {
    YDiag(YCodeYellow, "IMPLEMENT ME %s", text ? text : "");
    return nullptr;
  }
  char *out = buf;
  for (const char *in = text ? text : ""; *in; ++in)
    *out++ = (*in == ' ' || *in == '\t' || *in == '\'') ? '_' : *in;
  *out = '\0';
  return buf;
}

char *YStr_FlyWeightTable(const char *strings, const char *prefix, const char *tableName,
                          int64_t *length)
{
  if (length)
    *length = 0;
  if (!strings)
    return nullptr;
  if (!prefix)
    prefix = "";
  if (!tableName)
    tableName = "";
  char *buffer = (char *)malloc(_FlyWeightBufferSize);
  if (!buffer)
    return nullptr;
  buffer[0] = '\0';
  const size_t prefixLength = strlen(prefix);
  size_t used = 0;
  for (const char *s = strings; *s; s += strlen(s) + 1) {
    const size_t nameLength = prefixLength + strlen(s);
    const char *tabs = nameLength >= 32 ? "\t" : nameLength > 23 ? "\t\t"
                     : nameLength > 15 ? "\t\t\t" : nameLength > 7 ? "\t\t\t\t" : "\t\t\t\t\t";
    int n = snprintf(buffer + used, _FlyWeightBufferSize - used, "#define %s%s%s(%s+%d)\n", prefix,
                     s, tabs, tableName, (int)(s - strings));
    // A table whose text does not fit gives no text rather than a cut one.
    if (n < 0 || (size_t)n >= _FlyWeightBufferSize - used) {
      YDiag(YCodeRed, "String table too large for %d bytes", (int)_FlyWeightBufferSize);
      free(buffer);
      return nullptr;
    }
    used += (size_t)n;
  }
  if (length)
    *length = (int64_t)used;
  return buffer;
}
