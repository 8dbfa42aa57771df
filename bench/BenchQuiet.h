// What benchmarks of code that prints diagnostic lines as it goes share:
// standard output sent to /dev/null while a run lasts.
#ifndef BENCH_BENCHQUIET_H
#define BENCH_BENCHQUIET_H

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace benchquiet {

struct Quiet {
  int Saved;
  Quiet()
  {
    fflush(stdout);
    Saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~Quiet()
  {
    fflush(stdout);
    dup2(Saved, 1);
    close(Saved);
  }
  Quiet(const Quiet &) = delete;
  Quiet &operator=(const Quiet &) = delete;
};

} // namespace benchquiet

#endif
