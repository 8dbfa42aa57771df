/*
 * Sorts byte arrays with YQSort_r and compares the outcome with std::sort on the same elements
 * held as strings. The comparison callback counts its calls in a context and checks that the sort
 * passes that context through unchanged. expectedContext must therefore be set before each sort.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ycore.h"

namespace {

struct Context {
  size_t size;
  int64_t calls;
  int64_t foreign;   // comparisons that saw another context
};

Context *expectedContext = nullptr;

// memcmp orders bytes as unsigned, just as std::string does, so both sorts agree on the order. An
// unexpected context is not dereferenced; the miss is counted in the expected one.
int _CompareBytes(const void *a, const void *b, void *context)
{
  Context *c = (Context *)context;
  if (c != expectedContext) {
    expectedContext->foreign++;
    return 0;
  }
  c->calls++;
  return memcmp(a, b, c->size);
}

std::vector<std::string> _Elements(const std::vector<unsigned char> &bytes, size_t size)
{
  std::vector<std::string> out;
  for (size_t i = 0; i + size <= bytes.size(); i += size)
    out.emplace_back((const char *)bytes.data() + i, size);
  return out;
}

} // namespace

// Every count and element size, on random, sorted, reversed and
// all-equal input.
TEST(QSort, SortsAnyCountAndSize)
{
  // The fixed seed repeats the same data in every run.
  YRandom random;
  Y_RandomInit(7, &random);
  for (size_t count : {0, 1, 2, 4, 5, 6, 17, 1000}) {
    for (size_t size : {1, 3, 8, 40}) {
      for (int shape = 0; shape < 4; ++shape) {
        std::vector<unsigned char> bytes(count * size);
        for (size_t i = 0; i < bytes.size(); ++i)
          bytes[i] = shape == 3 ? 'x' : (unsigned char)(YRandom_Next(&random) % (size == 1 ? 256 : 4));
        std::vector<std::string> expected = _Elements(bytes, size);
        std::sort(expected.begin(), expected.end());
        if (shape == 1 || shape == 2) {   // already sorted, or reversed
          if (shape == 2)
            std::reverse(expected.begin(), expected.end());
          for (size_t i = 0; i < expected.size(); ++i)
            memcpy(bytes.data() + i * size, expected[i].data(), size);
          // Shape 2 reversed expected to build the input, so it is put back in order.
          std::sort(expected.begin(), expected.end());
        }
        Context context{size, 0, 0};
        expectedContext = &context;
        YQSort_r(bytes.data(), count, size, _CompareBytes, &context);
        EXPECT_EQ(_Elements(bytes, size), expected) << count << " x " << size << " shape " << shape;
        EXPECT_EQ(context.foreign, 0);
        if (count >= 2) {
          EXPECT_GT(context.calls, 0);
        }
      }
    }
  }
}

// A zero count, a null array and a single element with a null callback must each return without
// comparing.
TEST(QSort, NothingToSort)
{
  Context context{4, 0, 0};
  expectedContext = &context;
  int value = 3;
  YQSort_r(&value, 0, sizeof value, _CompareBytes, &context);
  YQSort_r(nullptr, 5, sizeof value, _CompareBytes, &context);
  YQSort_r(&value, 1, sizeof value, nullptr, &context);
  EXPECT_EQ(context.calls, 0);
  EXPECT_EQ(value, 3);
}
