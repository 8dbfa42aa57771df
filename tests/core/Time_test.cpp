/*
 * Checks that the four clocks agree across units a thousand apart, that the power-of-two test also
 * yields the exponent and value of the lowest set bit, and that scaled integers convert to
 * floating point.
 */
#include <gtest/gtest.h>

#include "ycore.h"

TEST(Time, ClocksAgree)
{
  const int64_t s = Y_GetSeconds();
  const int64_t ms = Y_GetMilliseconds();
  const int64_t us = Y_GetMicroseconds();
  const int64_t ns = Y_GetNanoseconds();
  EXPECT_GT(s, 1600000000);
  // Read one after the other: each later reading is at most a little ahead.
  EXPECT_GE(ms / 1000, s);
  // The slack is five seconds in each unit: 5 s, 5000 ms, 5000000 us.
  EXPECT_LE(ms / 1000, s + 5);
  EXPECT_GE(us / 1000, ms);
  EXPECT_LE(us / 1000, ms + 5000);
  EXPECT_GE(ns / 1000, us);
  EXPECT_LE(ns / 1000, us + 5000000);
  EXPECT_EQ(Y_MicroSleep(10), 0);
}

TEST(Time, Powerof2)
{
  struct Case { int64_t n; int pow2; int32_t exponent; int64_t power; };
  // A number that is no power of two still gives its lowest set bit: 12 is binary 1100, so
  // exponent 2 and power 4. Zero gives 0 and 1.
  const Case cases[] = {
    {0, 0, 0, 1}, {1, 1, 0, 1}, {2, 1, 1, 2}, {12, 0, 2, 4}, {64, 1, 6, 64},
    {-8, 0, 3, 8}, {(int64_t)1 << 40, 1, 40, (int64_t)1 << 40}, {96, 0, 5, 32},
  };
  for (const Case &c : cases) {
    int32_t exponent = -1;
    int64_t power = -1;
    EXPECT_EQ(Y_Powerof2(c.n, &exponent, &power), c.pow2) << c.n;
    EXPECT_EQ(exponent, c.exponent) << c.n;
    EXPECT_EQ(power, c.power) << c.n;
  }
  EXPECT_TRUE(Y_Powerof2(32, nullptr, nullptr));
}

TEST(Time, FixedPointDecimals)
{
  struct Case { int32_t value, decimals; double expected; };
  // Decimals outside 0 to 7 give 0.0 rather than a scaled value.
  const Case cases[] = {
    {12345, 2, 123.45}, {12345, 0, 12345.0}, {-5, 1, -0.5}, {1, 7, 1e-7},
    {12345, 8, 0.0}, {12345, -1, 0.0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Y_Fixed10To_f64(c.value, c.decimals), c.expected) << c.value << "/" << c.decimals;
    EXPECT_EQ(Y_Fixed10To_f32(c.value, c.decimals), (float)c.expected) << c.value << "/" << c.decimals;
  }
}
