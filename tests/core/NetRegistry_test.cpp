// The shared-memory registry of applications, start-up, shutdown and the
// SIGINT and SIGUSR1 handler.
#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <string>

#include "NetTestSupport.h"
#include "ycore/Net.h"
#include "ycore/Result.h"

namespace {

using namespace nettest;

// Every test gets a key of its own process and leaves no segment behind.
struct Registry : testing::Test {
  key_t SavedKey = 0;
  Recorder Events;
  void SetUp() override
  {
    SavedKey = _Yn_ShMemKey;
    // The key has to change before Yn_Initialize, or the test would join the registry of running
    // applications.
    _Yn_ShMemKey = TestKey();
    gRecorder = &Events;
  }
  void TearDown() override
  {
    // Size 0 without IPC_CREAT only looks the segment up, so -1 means that none exists.
    int id = shmget(_Yn_ShMemKey, 0, 0);
    EXPECT_EQ(id, -1) << "registry segment left behind";
    // A leftover is reported above and still removed, so that it can't disturb the next test.
    if (id >= 0)
      shmctl(id, IPC_RMID, nullptr);
    _Yn_ShMemKey = SavedKey;
    gRecorder = nullptr;
  }
  // A segment made by the test, as another process would leave it.
  struct Segment {
    // Layout of the segment: the count at byte 0, the lock at 4, its holder at 8 and the records
    // from 12 on.
    int Id;
    uint8_t *Base;
    int32_t &Count() { return *(int32_t *)Base; }
    int32_t &Lock() { return *(int32_t *)(Base + 4); }
    int32_t &Holder() { return *(int32_t *)(Base + 8); }
    YnAppLinkRec *Records() { return (YnAppLinkRec *)(Base + 12); }
    void Release()
    {
      // The test's own mapping goes first; a segment marked for removal disappears with its last
      // detach.
      shmdt(Base);
      shmctl(Id, IPC_RMID, nullptr);
    }
  };
  Segment Make(size_t size, int records)
  {
    Segment s;
    s.Id = shmget(_Yn_ShMemKey, size, IPC_CREAT | 0600);
    EXPECT_GE(s.Id, 0);
    s.Base = (uint8_t *)shmat(s.Id, nullptr, 0);
    memset(s.Base, 0, size);
    // The process ids start at 100000, so the entries can be told from the one the library adds.
    for (int i = 0; i < records; i++) {
      s.Records()[i].ProcessID = 100000 + i;
      snprintf(s.Records()[i].Name, 32, "app%d", i);
    }
    s.Count() = records;
    return s;
  }
};

TEST_F(Registry, RegistersAndLeaves)
{
  // 40 characters, more than the 32-byte name field holds: 31 are kept, followed by the
  // terminating zero.
  std::string name(40, 'n');
  ASSERT_EQ(Yn_Initialize(nullptr, name.c_str(), Callback), 0);
  EXPECT_EQ(Yn_MyProcessID, getpid());
  ASSERT_NE(Yn_MyHostName, nullptr);
  EXPECT_GT(strlen(Yn_MyHostName), 0u);
  ASSERT_NE(Yn_ShMemAddress, nullptr);
  struct shmid_ds status;
  ASSERT_EQ(shmctl(Yn_ShMemID, IPC_STAT, &status), 0);
  // 12 bytes in front and 32 records of 40 bytes make 12 + 1280 = 1292.
  EXPECT_EQ(status.shm_segsz, 1292u);  // room for all 32 records
  EXPECT_EQ(status.shm_perm.mode & 0777, 0600);
  EXPECT_EQ(*Yn_ShMemAppCount, 1);
  EXPECT_EQ(*Yn_ShMemStatus, 0);
  EXPECT_EQ(Yn_ShMemAppLinkRecs[0].ProcessID, getpid());
  EXPECT_EQ(Yn_ShMemAppLinkRecs[0].Port, 0);
  EXPECT_EQ(std::string(Yn_ShMemAppLinkRecs[0].Name), name.substr(0, 31));
  // This was the only application, so the shutdown also removes the segment, which TearDown
  // checks.
  Yn_Shutdown();
  EXPECT_EQ(Yn_ShMemAddress, nullptr);
  EXPECT_EQ(Yn_ShMemID, -1);
  EXPECT_EQ(Yn_MyHostName, nullptr);
}

TEST_F(Registry, LeavesOthersInPlace)
{
  Segment s = Make(YN_SHMEM_SIZE, 3);
  ASSERT_EQ(Yn_Initialize(nullptr, "middle", Callback), 0);
  // The test keeps its own mapping, so it sees the library's changes and can still read the
  // segment after the shutdown.
  EXPECT_EQ(s.Count(), 4);
  EXPECT_EQ(s.Records()[3].ProcessID, getpid());
  Yn_Shutdown();
  // The segment stays for the others, without this process's record.
  EXPECT_EQ(s.Count(), 3);
  EXPECT_STREQ(s.Records()[2].Name, "app2");
  EXPECT_GE(shmget(_Yn_ShMemKey, 0, 0), 0);
  s.Release();
}

TEST_F(Registry, FullRegistry)
{
  struct sigaction before;
  // Noted before the failing start, which must not leave a signal handler behind.
  sigaction(SIGINT, nullptr, &before);
  Segment s = Make(YN_SHMEM_SIZE, 32);
  EXPECT_EQ(Yn_Initialize(nullptr, "one too many", Callback), YRES_NO_MEMORY);
  EXPECT_EQ(s.Count(), 32);
  for (int i = 0; i < 32; i++)
    EXPECT_NE(s.Records()[i].ProcessID, getpid());
  struct sigaction after;
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  s.Release();
}

TEST_F(Registry, OlderSmallerSegment)
{
  // A segment of 1288 bytes holds 31 whole records.
  Segment s = Make(1288, 31);
  // The capacity follows from the segment's real size: (1288 - 12) / 40 leaves room for 31
  // records, so a count of 31 is full although a new segment holds 32.
  EXPECT_EQ(Yn_Initialize(nullptr, "late", Callback), YRES_NO_MEMORY);
  EXPECT_EQ(s.Count(), 31);
  // Lowering the count frees the last slot, index 30, and the same segment then accepts this
  // process.
  s.Count() = 30;
  ASSERT_EQ(Yn_Initialize(nullptr, "fits", Callback), 0);
  EXPECT_EQ(s.Count(), 31);
  EXPECT_EQ(s.Records()[30].ProcessID, getpid());
  Yn_Shutdown();
  EXPECT_EQ(s.Count(), 30);
  s.Release();
}

TEST_F(Registry, StaleLockIsCleared)
{
  Segment s = Make(YN_SHMEM_SIZE, 0);
  // Looks like a process that ended while it held the lock.
  s.Lock() = 1;
  s.Holder() = 99999;
  // After this nobody is attached, so no living process can own the lock when Yn_Initialize finds
  // it. Without the clearing, the start would have to wait for a holder that never lets go.
  shmdt(s.Base);
  ASSERT_EQ(Yn_Initialize(nullptr, "alone", Callback), 0);
  EXPECT_EQ(*Yn_ShMemStatus, 0);
  EXPECT_EQ(*Yn_ShMemFunc, 0);
  EXPECT_EQ(*Yn_ShMemAppCount, 1);
  Yn_Shutdown();
}

TEST_F(Registry, SnapshotOnSIGUSR1)
{
  struct sigaction before;
  sigaction(SIGUSR1, nullptr, &before);
  ASSERT_EQ(Yn_Initialize(nullptr, "snap", Callback), 0);
  raise(SIGUSR1);
  // The event need not have been delivered when raise returns, so the test waits for it.
  ASSERT_TRUE(WaitFor([&] { return Events.Count(YN_EVENT_REGISTRY) == 1; }));
  {
    // Count takes the same lock, so it is held only within this block and not during the wait
    // above.
    std::lock_guard<std::mutex> guard(Events.Lock);
    ASSERT_EQ(Events.Registries.size(), 1u);
    const std::string &copy = Events.Registries[0];
    int32_t n;
    // In the copy the records follow the count directly at byte 4; the lock and holder words of
    // the segment are left out.
    memcpy(&n, copy.data(), 4);
    EXPECT_EQ(n, 1);
    YnAppLinkRec record;
    memcpy(&record, copy.data() + 4, sizeof record);
    EXPECT_EQ(record.ProcessID, getpid());
    EXPECT_STREQ(record.Name, "snap");
  }
  Yn_Shutdown();
  struct sigaction after;
  sigaction(SIGUSR1, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// A signal handler writes it, hence volatile sig_atomic_t.
volatile sig_atomic_t gInterrupts;
void CountInterrupt(int)
{
  gInterrupts = gInterrupts + 1;
}

TEST_F(Registry, SIGINTShutsDownAndChains)
{
  struct sigaction mine = {}, original;
  // Installed before Yn_Initialize, so that the library finds it as the previous handler and has
  // to chain to it.
  mine.sa_handler = CountInterrupt;
  sigemptyset(&mine.sa_mask);
  sigaction(SIGINT, &mine, &original);
  gInterrupts = 0;
  ASSERT_EQ(Yn_Initialize(nullptr, "interrupted", Callback), 0);
  EXPECT_EQ(Yn_OldSIGINTFunc, CountInterrupt);
  int32_t verbose = Yn_Verbose;
  Yn_Verbose = 1;
  testing::internal::CaptureStdout();
  // raise returns only after the handler has run on this thread, so the checks below need no
  // waiting.
  raise(SIGINT);
  std::string out = testing::internal::GetCapturedStdout();
  Yn_Verbose = verbose;
  EXPECT_NE(out.find("SIGINT caught, shutting down\n"), std::string::npos);
  EXPECT_EQ(gInterrupts, 1);
  // The registry is gone and the previous handler is back.
  EXPECT_EQ(Yn_ShMemAddress, nullptr);
  EXPECT_EQ(shmget(_Yn_ShMemKey, 0, 0), -1);
  struct sigaction now;
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, CountInterrupt);
  // What a handler can't do waits for the next shutdown.
  Yn_Shutdown();
  // The runner's own handler comes back last, after the library has finished with the signal.
  sigaction(SIGINT, &original, nullptr);
}

} // namespace
