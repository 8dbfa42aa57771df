/*
 * Runs the core file functions against real files, links, pipes and directories in a temporary
 * directory, and checks result codes, returned buffers and printed text. The load tests pass a
 * buffer pointer and a size by address, and the caller frees what comes back. Failure cases matter
 * as much as successes here, because each kind of refusal has its own code. Some cases depend on
 * the system, such as the user's rights or the presence of /dev/full, and branch or skip on that.
 */
#include <gtest/gtest.h>

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TempDir.h"
#include "ycore.h"

namespace {

class FileTest : public TempDirTest {
protected:
  // Writes a file and gives its path.
  std::string Make(const std::string &name, const std::string &content) const
  {
    Write(name, content);
    return Path(name);
  }
};

} // namespace

TEST_F(FileTest, LoadResults)
{
  Make("file", "data");
  // A plain blocking open of a FIFO for reading waits for a writer, and there is none here, so a
  // load that opened it that way would hang the test.
  mkfifo(Path("fifo").c_str(), 0600);
  mkdir(Path("sub").c_str(), 0700);
  symlink(Path("sub").c_str(), Path("dirlink").c_str());
  symlink(Path("gone").c_str(), Path("broken").c_str());
  struct Case { std::string path; int result; };
  const Case cases[] = {
    {"", YRES_NO_FILE_NAME},
    {"/no/such/place/", YRES_IS_A_DIRECTORY},       // decided without touching the disk
    {Path("sub"), YRES_IS_A_DIRECTORY},
    {Path("dirlink"), YRES_IS_A_DIRECTORY},         // a link to a directory is one
    {Path("missing"), YRES_NO_SUCH_FILE},
    {Path("broken"), YRES_NO_SUCH_FILE},
    {Path("fifo"), YRES_NOT_A_FILE},
  };
  for (const Case &c : cases) {
    // The pointer starts as a non-null junk value, so finding nullptr later proves that YFile_Load
    // cleared it on failure.
    char *buffer = (char *)&buffer;
    int64_t size = -1;
    EXPECT_EQ(YFile_Load(c.path.c_str(), &buffer, &size), c.result) << c.path;
    // For an empty name or a directory only the result code is checked, not the state of the
    // buffer.
    if (c.result != YRES_NO_FILE_NAME && c.result != YRES_IS_A_DIRECTORY) {
      EXPECT_EQ(buffer, nullptr) << c.path;
    }
  }
  char *buffer = nullptr;
  EXPECT_EQ(YFile_Load(nullptr, &buffer, nullptr), YRES_NO_FILE_NAME);
}

TEST_F(FileTest, LoadReadsWholeFileWithNul)
{
  // The length is passed because a std::string built from the literal alone would stop at the NUL
  // and hold one character.
  const std::string content("a\0b\nc", 5);
  Make("file", content);
  symlink(Path("file").c_str(), Path("link").c_str());
  for (const char *name : {"file", "link"}) {
    char *buffer = nullptr;
    int64_t size = -1;
    ASSERT_EQ(YFile_Load(Path(name).c_str(), &buffer, &size), 0) << name;
    EXPECT_EQ(size, 5);
    EXPECT_EQ(std::string(buffer, 5), content);
    // The buffer holds one byte more than the reported size: a terminator that the size of 5 does
    // not count.
    EXPECT_EQ(buffer[5], '\0');
    free(buffer);
  }

  // An empty file is a success and not a missing result: size 0, but still an allocated buffer
  // that holds just the terminator and must be freed.
  Make("empty", "");
  char *buffer = nullptr;
  int64_t size = -1;
  ASSERT_EQ(YFile_Load(Path("empty").c_str(), &buffer, &size), 0);
  EXPECT_EQ(size, 0);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer[0], '\0');
  free(buffer);
}

// Permission is the system's decision: root reads a file without read bits,
// anyone else is refused.
TEST_F(FileTest, LoadLeavesPermissionToTheSystem)
{
  const std::string path = Make("secret", "x");
  chmod(path.c_str(), 0);
  char *buffer = nullptr;
  int64_t size = 0;
  int result = YFile_Load(path.c_str(), &buffer, &size);
  if (geteuid() == 0) {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(size, 1);
  } else {
    EXPECT_EQ(result, YRES_NO_READ_PERMISSION);
    EXPECT_EQ(buffer, nullptr);
  }
  // One free serves both branches, since after a refusal the pointer is null and free ignores
  // that.
  free(buffer);
}

TEST_F(FileTest, TextFileLoad)
{
  const std::string path = Make("text", "line\n");
  char *buffer = nullptr;
  int64_t size = -1;
  // With 1 as the last argument the text is compared as a C string, so it must be terminated. With
  // 0, below, the comparison goes by size alone and relies on no terminator.
  ASSERT_EQ(YFile_TextFileLoad(path.c_str(), &buffer, &size, 1), 0);
  EXPECT_EQ(size, 5);
  EXPECT_STREQ(buffer, "line\n");
  free(buffer);
  ASSERT_EQ(YFile_TextFileLoad(path.c_str(), &buffer, &size, 0), 0);
  EXPECT_EQ(std::string(buffer, (size_t)size), "line\n");
  free(buffer);

  EXPECT_EQ(YFile_TextFileLoad("", &buffer, &size, 1), YRES_NO_FILE_NAME);
  EXPECT_EQ(YFile_TextFileLoad("x/", &buffer, &size, 1), YRES_IS_A_DIRECTORY);
  // A missing file gives YRES_CANNOT_OPEN_FILE here, where YFile_Load answers YRES_NO_SUCH_FILE.
  EXPECT_EQ(YFile_TextFileLoad(Path("missing").c_str(), &buffer, &size, 1), YRES_CANNOT_OPEN_FILE);
}

TEST_F(FileTest, OpenFileLoadReadsFromTheStart)
{
  const std::string path = Make("open", "0123456789");
  FILE *file = fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // Moves the position to 4 first. A load from the current position would return the 6 bytes
  // "456789" instead of all 10.
  fseek(file, 4, SEEK_SET);
  char *buffer = nullptr;
  int64_t size = -1;
  ASSERT_EQ(YFile_OpenFileLoad(file, &buffer, &size), 0);
  EXPECT_EQ(size, 10);
  EXPECT_STREQ(buffer, "0123456789");
  free(buffer);
  // The load leaves the stream open, so closing it stays with the caller.
  fclose(file);
  EXPECT_EQ(YFile_OpenFileLoad(nullptr, &buffer, &size), YRES_NO_DATA);
}

TEST_F(FileTest, SaveResults)
{
  const char data[] = "saved";
  EXPECT_EQ(YFile_Save("", data, 5), YRES_NO_FILE_NAME);
  EXPECT_EQ(YFile_Save(nullptr, data, 5), YRES_NO_FILE_NAME);
  EXPECT_EQ(YFile_Save("x/", data, 5), YRES_IS_A_DIRECTORY);
  // Null data and a zero length both count as nothing to save.
  EXPECT_EQ(YFile_Save(Path("a").c_str(), nullptr, 5), YRES_NO_DATA);
  EXPECT_EQ(YFile_Save(Path("a").c_str(), data, 0), YRES_NO_DATA);
  EXPECT_EQ(YFile_Save(Path("no/dir").c_str(), data, 5), YRES_CANNOT_OPEN_FILE);

  ASSERT_EQ(YFile_Save(Path("a").c_str(), data, 5), 0);
  EXPECT_EQ(Read("a"), "saved");
}

// A device that is always full: the data can't be written, and saying so is
// the only honest answer.
TEST_F(FileTest, SaveReportsAShortWrite)
{
  if (access("/dev/full", W_OK) != 0)
    GTEST_SKIP() << "no /dev/full";
  // Ten bytes can wait in a stdio buffer until the close, while 1 << 20 bytes can't fit a usual
  // one. The error may thus appear at different steps, yet both must report YRES_NO_SPACE.
  const std::string small(10, 'x'), large(1 << 20, 'y');
  EXPECT_EQ(YFile_Save("/dev/full", small.data(), (int64_t)small.size()), YRES_NO_SPACE);
  EXPECT_EQ(YFile_Save("/dev/full", large.data(), (int64_t)large.size()), YRES_NO_SPACE);
}

TEST_F(FileTest, CopyInChunks)
{
  // The sizes sit on and around 65536, where a copy in 64 KiB blocks would go wrong, plus the
  // empty file. 200000 is three such blocks and a rest of 3392 bytes.
  for (size_t size : {0, 1, 65535, 65536, 65537, 200000}) {
    std::string content(size, '\0');
    // Adding the size shifts the pattern from round to round, so bytes left over from the last
    // copy show up. The first byte is 255 for size 65535 and 0 for 65536.
    for (size_t i = 0; i < size; ++i)
      content[i] = (char)(i * 7 + size);
    const std::string source = Make("source", content);
    ASSERT_EQ(YFile_Copy(source.c_str(), Path("copy").c_str()), 0) << size;
    EXPECT_EQ(Read("copy"), content) << size;
  }
}

TEST_F(FileTest, CopyFailures)
{
  const std::string source = Make("source", "abc");
  testing::internal::CaptureStdout();
  EXPECT_EQ(YFile_Copy(Path("missing").c_str(), Path("copy").c_str()), YRES_CANNOT_OPEN_FILE);
  std::string out = testing::internal::GetCapturedStdout();
  // rfind with position 0 can only match at the start, so this checks a prefix; the source line
  // number after the colon stays free.
  EXPECT_EQ(out.rfind("YFile_Copy() File.cpp:", 0), 0u) << out;
  EXPECT_NE(out.find(std::string("  ") + YCodeYellow + "Could not open source file" + YCodeNormal + "\n"),
            std::string::npos) << out;

  EXPECT_EQ(YFile_Copy(source.c_str(), Path("no/dir/copy").c_str()), YRES_NO_DESTINATION);
  if (access("/dev/full", W_OK) == 0) {   // buffered bytes fail at the close
    EXPECT_EQ(YFile_Copy(source.c_str(), "/dev/full"), YRES_WRITE_ERROR);
  }
  // A directory opens for reading but can't be read: no silent empty copy.
  EXPECT_EQ(YFile_Copy(dir.c_str(), Path("copy").c_str()), YRES_READ_ERROR);
}

TEST_F(FileTest, MkDirAndRmDir)
{
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The calls below use relative paths, which keeps the expected output short. The working
  // directory belongs to the whole process, so it is saved above and put back at the end.
  ASSERT_EQ(chdir(dir.c_str()), 0);

  testing::internal::CaptureStdout();
  // The second argument, 1, lets missing parents be created; the third, 2, prints each path.
  int result = YFile_MkDir("a/b/c", 1, 2);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, 0);
  struct stat st;
  EXPECT_EQ(stat("a/b/c", &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The whole path first, then each prefix from the top.
  size_t whole = out.find(std::string("[") + YCodeGreen + "a/b/c" + YCodeNormal + "]\n");
  size_t first = out.find(std::string("[") + YCodeGreen + "a" + YCodeNormal + "]\n");
  size_t second = out.find(std::string("[") + YCodeGreen + "a/b" + YCodeNormal + "]\n");
  // A text that isn't found gives npos, the largest size_t. The two comparisons and the npos check
  // together therefore fail if any of the three lines is missing.
  EXPECT_LT(whole, first) << out;
  EXPECT_LT(first, second) << out;
  EXPECT_NE(second, std::string::npos) << out;

  // An existing directory has two codes: YRES_FILE_EXISTS when parents may be created,
  // YRES_ALREADY_EXISTS when not.
  EXPECT_EQ(YFile_MkDir("a/b/c", 1, 0), YRES_FILE_EXISTS);
  EXPECT_EQ(YFile_MkDir("a/b/c", 0, 0), YRES_ALREADY_EXISTS);
  EXPECT_EQ(YFile_MkDir("d/e/", 1, 0), 0);
  EXPECT_EQ(stat("d/e", &st), 0);
  EXPECT_EQ(YFile_MkDir("x/y", 0, 0), Y_errnoToIOResult(ENOENT));

  testing::internal::CaptureStdout();
  result = YFile_MkDir("a/b/c", 0, 1);
  out = testing::internal::GetCapturedStdout();
  // With 1 as the third argument the message is the whole output, without a newline.
  EXPECT_EQ(out, std::string("- ") + YCodeYellow + YResult_ToString(YRES_ALREADY_EXISTS) + YCodeNormal);

  EXPECT_EQ(YFile_RmDir("a/b/c"), 0);
  EXPECT_NE(stat("a/b/c", &st), 0);
  EXPECT_EQ(YFile_RmDir("a/b/c"), Y_errnoToIOResult(ENOENT));
  EXPECT_EQ(YFile_MkDir("", 1, 0), YRES_NO_FILE_NAME);

  ASSERT_EQ(chdir(cwd), 0);
}
