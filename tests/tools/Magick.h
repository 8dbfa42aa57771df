// Fixtures and reference results from ImageMagick (the Debian package
// imagemagick), and the raw samples of any file it reads.
#pragma once

#include "ToolRun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdint.h>
#include <string>
#include <vector>

// The program itself, not a wrapper of the same name earlier on the path.
#define MAGICK_CONVERT "/usr/bin/convert"
#define MAGICK_IDENTIFY "/usr/bin/identify"

inline bool Magick_Available()
{
  return access(MAGICK_CONVERT, X_OK) == 0 && access(MAGICK_IDENTIFY, X_OK) == 0;
}

#define MAGICK_REQUIRED()                                                                          \
  do {                                                                                             \
    if (!Magick_Available())                                                                       \
      GTEST_SKIP() << "ImageMagick is not installed (scripts/install-deps)";                       \
  } while (0)

// Runs convert with args in dir; true on success.
inline bool Magick_Convert(const std::vector<std::string> &args, const std::string &dir)
{
  const ToolOutput run = ToolRun(MAGICK_CONVERT, args, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  return run.status == 0;
}

struct MagickPixels {
  int64_t width = 0, height = 0;
  std::vector<uint32_t> samples;   // interleaved, in the layout asked for
};

// The file's samples as "rgba", "rgb" or "gray" at the given depth (8 or 16).
inline MagickPixels Magick_Read(const std::string &file, const std::string &layout, int depth,
                                const std::string &dir)
{
  MagickPixels pixels;
  const ToolOutput size = ToolRun(MAGICK_IDENTIFY, {"-format", "%w %h", file}, dir);
  if (size.status != 0 || sscanf(size.out.c_str(), "%ld %ld", &pixels.width, &pixels.height) != 2)
    return {};
  const std::string raw = ".samples.raw";
  if (!Magick_Convert({file, "-depth", std::to_string(depth), "-endian", "MSB", layout + ":" + raw}, dir))
    return {};
  const std::string bytes = ToolRun_ReadFile(dir + "/" + raw);
  unlink((dir + "/" + raw).c_str());
  const size_t step = depth == 16 ? 2 : 1;
  for (size_t i = 0; i + step <= bytes.size(); i += step)
    pixels.samples.push_back(step == 1 ? (uint8_t)bytes[i]
                                       : (uint32_t)((uint8_t)bytes[i] << 8 | (uint8_t)bytes[i + 1]));
  return pixels;
}
