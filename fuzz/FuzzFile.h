// Fuzz input as a file: the readers of settings and set files take paths.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

// A file in a private temporary directory, rewritten with each input.
class FuzzFile {
public:
  FuzzFile(const char *name)
  {
    // A memory file system when there is one: a run writes files many times a second.
    const char *tmp = getenv("TMPDIR");
    if (!tmp || !*tmp)
      tmp = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(tmp) + "/ylvfuzz-XXXXXX";
    if (mkdtemp(pattern.data()))
      dir = pattern;
    path = dir + "/" + name;
  }
  ~FuzzFile()
  {
    unlink(path.c_str());
    rmdir(dir.c_str());
  }
  bool Write(const uint8_t *data, size_t size) const
  {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
      return false;
    bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
  }

  std::string dir, path;
};
