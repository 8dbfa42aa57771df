#include <gtest/gtest.h>

#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "ycore.h"

TEST(CPUInfo, ProcessorCountAndClock)
{
  Y_NumOfCPUs = 0;
  EXPECT_EQ(Y_GetCPUInfo(nullptr, nullptr, nullptr), 0);
  cpu_set_t mask;
  ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
  EXPECT_EQ(Y_NumOfCPUs, CPU_COUNT(&mask));

  int32_t kind = -1;
  double megahertz = -1;
  int64_t cpus = -1;
  EXPECT_EQ(Y_GetCPUInfo(&kind, &megahertz, &cpus), 0);
  EXPECT_EQ(kind, 0);
  EXPECT_GE(megahertz, 0.0);   // 0 where the system does not tell
  EXPECT_LT(megahertz, 100000.0);
  EXPECT_EQ(cpus, Y_NumOfCPUs);
  EXPECT_GE(cpus, 1);
}

// Under taskset or a container's CPU limit the count is the processors the
// process may use, not the machine's: thread sets sized from it would
// otherwise run several threads per core.
TEST(CPUInfo, CountsTheProcessorsTheProcessMayRunOn)
{
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  std::vector<int> allowed;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &saved))
      allowed.push_back(cpu);

  for (size_t want : {size_t(1), size_t(2), allowed.size()}) {
    if (want > allowed.size())
      continue;
    cpu_set_t mask;
    CPU_ZERO(&mask);
    for (size_t i = 0; i < want; ++i)
      CPU_SET(allowed[i], &mask);
    ASSERT_EQ(sched_setaffinity(0, sizeof mask, &mask), 0);
    int64_t cpus = 0;
    Y_GetCPUInfo(nullptr, nullptr, &cpus);
    EXPECT_EQ(cpus, (int64_t)want);
    EXPECT_EQ(Y_NumOfCPUs, (int32_t)want);
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
}

// Thread sets size themselves from any thread, several at once (a render
// worker's image operation beside the display's): every caller gets the
// count, and the shared one is never written while another reads it.
TEST(CPUInfo, ManyThreadsAskAtOnce)
{
  int64_t expected = 0;
  Y_GetCPUInfo(nullptr, nullptr, &expected);
  std::vector<int64_t> counts(8, 0);
  std::vector<std::thread> threads;
  for (int64_t &count : counts)
    threads.emplace_back([&count] {
      for (int i = 0; i < 50; i++)
        Y_GetCPUInfo(nullptr, nullptr, &count);
    });
  for (std::thread &t : threads)
    t.join();
  for (int64_t count : counts)
    EXPECT_EQ(count, expected);
}

TEST(UserName, CopiesAtMostSizeMinusOne)
{
  const char *saved = getenv("USER");
  std::string keep = saved ? saved : "";

  setenv("USER", "administrator", 1);
  char buf[16] = "untouched";
  EXPECT_EQ(Y_GetUserName(buf, 4), buf);
  EXPECT_STREQ(buf, "adm");
  EXPECT_STREQ(Y_GetUserName(buf, sizeof buf), "administrator");

  unsetenv("USER");
  strcpy(buf, "untouched");
  EXPECT_STREQ(Y_GetUserName(buf, sizeof buf), "untouched");

  if (saved)
    setenv("USER", keep.c_str(), 1);
}

TEST(Labelify, BlanksAndApostrophes)
{
  char buf[64];
  EXPECT_STREQ(YStr_Labelify("it's a cube", buf), "it_s_a_cube");
  EXPECT_STREQ(YStr_Labelify("", buf), "");
  EXPECT_STREQ(YStr_Labelify("plain", buf), "plain");

  testing::internal::CaptureStdout();
  EXPECT_EQ(YStr_Labelify("text", nullptr), nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("IMPLEMENT ME"), std::string::npos) << out;
}

TEST(FlyWeightTable, OneDefinePerString)
{
  int64_t length = -1;
  char *text = YStr_FlyWeightTable("Red\0Green\0", "COL_", "Names", &length);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "#define COL_Red\t\t\t\t\t(Names+0)\n#define COL_Green\t\t\t\t(Names+4)\n");
  EXPECT_EQ(length, (int64_t)strlen(text));
  free(text);

  // The tab run shortens as prefix and name grow: 16, 24 and 32 characters.
  text = YStr_FlyWeightTable("abcdefghijkl\0abcdefghijklmnopqrst\0abcdefghijklmnopqrstuvwxyz0123\0",
                             "PRE_", "T", nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "#define PRE_abcdefghijkl\t\t\t(T+0)\n"
                     "#define PRE_abcdefghijklmnopqrst\t\t(T+13)\n"
                     "#define PRE_abcdefghijklmnopqrstuvwxyz0123\t(T+34)\n");
  free(text);

  text = YStr_FlyWeightTable("\0", "P", "T", &length);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(length, 0);
  free(text);
}

// A table whose text would not fit the 256 KiB buffer gives none.
TEST(FlyWeightTable, TooLargeGivesNothing)
{
  std::string table;
  for (int i = 0; i < 10000; ++i)
    table += "name" + std::to_string(i) + '\0';
  table += '\0';
  int64_t length = -1;
  testing::internal::CaptureStdout();
  char *text = YStr_FlyWeightTable(table.data(), "A_VERY_LONG_PREFIX_", "Table", &length);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(length, 0);
  free(text);
}
