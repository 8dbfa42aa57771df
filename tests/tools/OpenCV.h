// The samples of any image file OpenCV reads (python3-opencv): 8- and
// 16-bit PNG and TIFF, float TIFF and OpenEXR, as stored, or the means of
// its windows.
#pragma once

#include "ToolRun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

struct OpenCVPixels {
  int64_t width = 0, height = 0, channels = 0;
  std::vector<double> samples;   // interleaved, colour as R, G, B (A)
};

// The file's samples; with a box size, the means of its windows of that
// size instead (fractions of the range).
inline OpenCVPixels OpenCV_Read(const std::string &file, const std::string &dir, int box = 0)
{
  OpenCVPixels pixels;
  std::vector<std::string> args = {std::string(YLV_TEST_DATA_DIR) + "/opencv/samples.py", file};
  if (box)
    args.insert(args.end(), {"box", std::to_string(box)});
  const ToolOutput run = ToolRun("/usr/bin/python3", args, dir);
  EXPECT_EQ(run.status, 0) << file << ": " << run.err;
  std::istringstream in(run.out);
  in >> pixels.width >> pixels.height >> pixels.channels;
  for (double v; in >> v;)
    pixels.samples.push_back(v);
  if (run.status != 0 || (int64_t)pixels.samples.size() != pixels.width * pixels.height * pixels.channels)
    return {};
  return pixels;
}
