// A small memory file system mounted for one test, to see what writes do
// when the disk is full. Mounting needs root (or the right capability);
// without it Reason() says why, for the test to skip.
#pragma once

#include <errno.h>
#include <string.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class SmallDisk {
public:
  // Mounts a file system of `bytes` (whole pages) at path, made when missing.
  SmallDisk(const std::string &path, size_t bytes) : path(path)
  {
    std::filesystem::create_directories(path);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (geteuid() != 0)
      reason = "mounting a small file system needs root";
    else if (mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0)
      reason = std::string("cannot mount a small file system: ") + strerror(errno);
    else
      mounted = true;
  }
  ~SmallDisk()
  {
    if (mounted)
      umount2(path.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk &) = delete;
  SmallDisk &operator=(const SmallDisk &) = delete;

  const std::string &Reason() const { return reason; }

private:
  std::string path, reason;
  bool mounted = false;
};
