// Encoder work spread over the processors.
#include "ImageIO.h"

#include "ycore/SysInfo.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {
// Calls of ImageIO_ForEach under way in the process.
std::atomic<int> _Active{0};
} // namespace

void ImageIO_ForEach(int64_t count, const std::function<void(int64_t)> &task)
{
  if (count <= 0)
    return;
  int active = _Active.fetch_add(1) + 1;
  int64_t processors = 1;
  Y_GetCPUInfo(nullptr, nullptr, &processors);
  int64_t threads = std::min(count, std::max<int64_t>(1, processors / active));
  std::atomic<int64_t> next{0};
  auto work = [&] {
    for (int64_t i; (i = next.fetch_add(1)) < count;)
      task(i);
  };
  std::vector<std::thread> helpers;
  try {
    for (int64_t t = 1; t < threads; t++)
      helpers.emplace_back(work);
  } catch (const std::system_error &) {
    // Fewer helpers: the calling thread takes what they leave.
  }
  work();
  for (std::thread &helper : helpers)
    helper.join();
  _Active.fetch_sub(1);
}
