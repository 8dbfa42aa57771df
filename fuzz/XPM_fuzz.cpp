// Fuzzes the XPM reader: the input's lines are the XPM text, read into an
// image with the theme's colours and a colour table.
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "xy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  std::string text((const char *)data, size);
  std::vector<std::string> lines;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos)
      end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  // Pictures larger than a million pixels only cost memory.
  int w = 0, h = 0;
  if (sscanf(lines[0].c_str(), "%d %d", &w, &h) == 2 && (int64_t)w * h > (1 << 20))
    return 0;
  std::vector<const char *> array;
  for (const std::string &l : lines)
    array.push_back(l.c_str());
  array.push_back(nullptr);
  static const XyXPMColor table[] = {{"ocean", {0, 100, 60000, 65535}}, {nullptr, {}}};
  int32_t sizeX = 0, sizeY = 0;
  YpImage *image = Xy_XPMToImageVa(array.data(), XyN(Colors), table, XyN(SizeRetX), &sizeX,
                                   XyN(SizeRetY), &sizeY, nullptr);
  if (image)
    _Y_Delete(&image->Header);
  return 0;
}
