// A test fixture that sets the local time zone for the duration of a test
// and restores the caller's afterwards.
#ifndef TESTS_CORE_PINNEDTIMEZONE_H
#define TESTS_CORE_PINNEDTIMEZONE_H

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <string>

class PinnedTimeZone : public testing::Test {
protected:
  explicit PinnedTimeZone(const char *zone) : _zone(zone) {}

  void SetUp() override
  {
    const char *tz = getenv("TZ");
    _had = tz != nullptr;
    if (tz)
      _old = tz;
    setenv("TZ", _zone, 1);
    tzset();
  }
  void TearDown() override
  {
    if (_had)
      setenv("TZ", _old.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

private:
  const char *_zone;
  bool _had = false;
  std::string _old;
};

#endif
