#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xy/Timer.h"

namespace timer_test {

struct Call {
  std::string Name;
  int32_t Elapsed;
};
std::vector<Call> fired;

// Each timer's closure is its name; some procedures act on other timers.
void Record(void *closure, uint32_t *, int32_t elapsed, XyTimer *)
{
  fired.push_back({(const char *)closure, elapsed});
}

uint32_t victim;
void RemoveVictim(void *closure, uint32_t *id, int32_t elapsed, XyTimer *timer)
{
  Record(closure, id, elapsed, timer);
  XyTimer_Remove(victim);
}

void RemoveSelf(void *closure, uint32_t *id, int32_t elapsed, XyTimer *timer)
{
  Record(closure, id, elapsed, timer);
  XyTimer_Remove(*id);
}

void AddAnother(void *closure, uint32_t *id, int32_t elapsed, XyTimer *timer)
{
  Record(closure, id, elapsed, timer);
  XyTimeOut_Add(1000, Record, (void *)"added");
}

int64_t nested = -1;
void Nested(void *closure, uint32_t *id, int32_t elapsed, XyTimer *timer)
{
  Record(closure, id, elapsed, timer);
  nested = _Xy_HandleTimers(timer->Due + 1000000000);
}

class XyTimers : public testing::Test {
protected:
  void SetUp() override { fired.clear(); }
  void TearDown() override { _XyTimersFree(); }

  static XyTimer *Find(uint32_t id)
  {
    for (int64_t i = 0; i < XyTimeOut_s_Count; i++)
      if (XyTimeOut_s[i]->Id == id)
        return XyTimeOut_s[i];
    return nullptr;
  }
};

} // namespace timer_test

using namespace timer_test;

TEST_F(XyTimers, ZeroDelayAddsNothingAndIdsAreNeverReused)
{
  EXPECT_EQ(XyTimeOut_Add(0, Record, nullptr), 0u);
  EXPECT_EQ(XyTimer_AddMicro(0, Record, nullptr), 0u);
  EXPECT_EQ(XyTimeOut_s_Count, 0);
  uint32_t a = XyTimeOut_Add(10, Record, (void *)"a");
  uint32_t b = XyTimer_Add(10, Record, (void *)"b");
  EXPECT_NE(a, 0u);
  EXPECT_EQ(b, a + 1);
  _XyTimersFree();
  EXPECT_EQ(XyTimeOut_s_Count, 0);
  EXPECT_EQ(XyTimeOut_AddMicro(5, Record, nullptr), b + 1);
}

// A repeating timer needs a period: one that is not positive would never
// advance on its grid.
TEST_F(XyTimers, RepeatingPeriodMustBePositive)
{
  EXPECT_EQ(XyTimer_Add(-5, Record, nullptr), 0u);
  EXPECT_EQ(XyTimer_AddMicro(-1, Record, nullptr), 0u);
  uint32_t id = XyTimer_AddMicro(1000, Record, (void *)"r");
  int64_t due = Find(id)->Due;
  testing::internal::CaptureStdout();
  XyTimer_SetIntervalMicro(id, 0);
  XyTimer_SetInterval(id, 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Find(id)->Period, 1000);
  EXPECT_EQ(Find(id)->Due, due);
}

TEST_F(XyTimers, NegativeDelayFiresAtTheNextPass)
{
  XyTimeOut_Add(-20, Record, (void *)"late");
  EXPECT_EQ(_Xy_HandleTimers(XyTimeOut_s[0]->Due), 0);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].Name, "late");
  EXPECT_EQ(fired[0].Elapsed, 0);
  EXPECT_EQ(XyTimeOut_s_Count, 0);
}

TEST_F(XyTimers, EqualDueTimesFireInAddingOrder)
{
  // Far enough ahead that the time-out added last is due before them
  // however slowly the test runs.
  uint32_t first = XyTimeOut_AddMicro(60000000, Record, (void *)"first");
  uint32_t second = XyTimeOut_AddMicro(60000000, Record, (void *)"second");
  // Added in the same microsecond or not, they now have one due time.
  Find(second)->Due = Find(first)->Due;
  XyTimeOut_AddMicro(-1, Record, (void *)"earlier");
  int64_t due = Find(first)->Due;
  _Xy_HandleTimers(due);
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[0].Name, "earlier");
  EXPECT_EQ(fired[1].Name, "first");
  EXPECT_EQ(fired[2].Name, "second");
}

TEST_F(XyTimers, RepeatingTimersStayOnTheirGrid)
{
  struct Case { int64_t late; int32_t elapsed; int64_t nextAfterPass; };
  const Case cases[] = {
    {35000, 4, 5000},   // 10 ms period, 35 ms late: four instants passed
    {0, 1, 10000},      // exactly on time
    {9999, 1, 1},
    {10000, 2, 10000},
  };
  for (const Case &c : cases) {
    fired.clear();
    uint32_t id = XyTimer_Add(10, Record, (void *)"r");
    int64_t now = Find(id)->Due + c.late;
    int64_t wait = _Xy_HandleTimers(now);
    ASSERT_EQ(fired.size(), 1u) << c.late;
    EXPECT_EQ(fired[0].Elapsed, c.elapsed) << c.late;
    EXPECT_EQ(Find(id)->Due - now, c.nextAfterPass) << c.late;
    EXPECT_EQ(wait, c.nextAfterPass) << c.late;
    XyTimer_Remove(id);
  }
}

// After a long stall the count of missed periods no longer fits 32 bits.
TEST_F(XyTimers, ElapsedIsClampedAfterLongStalls)
{
  uint32_t id = XyTimer_AddMicro(1, Record, (void *)"fast");
  int64_t now = Find(id)->Due + ((int64_t)1 << 40);
  _Xy_HandleTimers(now);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].Elapsed, INT32_MAX);
  EXPECT_EQ(Find(id)->Due, now + 1);
}

TEST_F(XyTimers, ProceduresChangeTheListDuringAPass)
{
  // One removes another timer due in the same pass: that one is not called.
  uint32_t remover = XyTimeOut_AddMicro(100, RemoveVictim, (void *)"remover");
  victim = XyTimer_AddMicro(200, Record, (void *)"victim");
  int64_t due = Find(victim)->Due;
  EXPECT_EQ(_Xy_HandleTimers(due), 0);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].Name, "remover");
  EXPECT_EQ(XyTimeOut_s_Count, 0);
  EXPECT_EQ(Find(remover), nullptr);

  // A time-out that removes itself is freed after its call (ASan checks).
  fired.clear();
  uint32_t self = XyTimeOut_AddMicro(50, RemoveSelf, (void *)"self");
  _Xy_HandleTimers(Find(self)->Due);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_EQ(XyTimeOut_s_Count, 0);

  // One that adds a time-out leaves exactly the new one.
  fired.clear();
  uint32_t adder = XyTimeOut_AddMicro(50, AddAnother, (void *)"adder");
  _Xy_HandleTimers(Find(adder)->Due);
  ASSERT_EQ(XyTimeOut_s_Count, 1);
  EXPECT_EQ(XyTimeOut_s[0]->Closure, (void *)"added");
}

TEST_F(XyTimers, NoFiringInsideAProcedure)
{
  uint32_t outer = XyTimeOut_AddMicro(10, Nested, (void *)"outer");
  XyTimeOut_AddMicro(20, Record, (void *)"inner");
  int64_t due = Find(outer)->Due;
  _Xy_HandleTimers(due);
  EXPECT_EQ(nested, 0);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(XyTimeOut_s_Count, 1);
}

TEST_F(XyTimers, NewIntervalShowsInTheNextWait)
{
  uint32_t slow = XyTimer_Add(1000, Record, (void *)"slow");
  XyTimer_Add(500, Record, (void *)"other");
  testing::internal::CaptureStdout();
  XyTimer_SetIntervalMicro(slow, 100);
  std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_NE(trace.find("XyTimer_SetIntervalMicro()"), std::string::npos);
  ASSERT_EQ(XyTimeOut_s[0]->Id, slow);
  int64_t now = XyTimeOut_s[0]->Due - 40;
  EXPECT_EQ(_Xy_HandleTimers(now), 40);
  EXPECT_TRUE(fired.empty());
  // An unknown id changes nothing.
  testing::internal::CaptureStdout();
  XyTimer_SetInterval(12345678, 1);
  testing::internal::GetCapturedStdout();
  XyTimer_Remove(12345678);
  EXPECT_EQ(XyTimeOut_s_Count, 2);
}
