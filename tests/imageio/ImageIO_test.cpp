// What the image-file modules share: the pixel-memory limit of loads, the
// choice of the buffer a save writes, and writing finished files under their
// names without ever leaving a partial one.
#include "ImageIOTest.h"

#include "core/SmallDisk.h"
#include "core/TempDir.h"

#include "exrio/EXR.h"
#include "jpegio/JPEG.h"
#include "pngio/PNG.h"
#include "tiffio/TIFF.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using namespace imageiotest;

namespace {

// Each entry pairs a codec's reader and writer with a pixel format. Saved has to be a format that
// comes back from the file unchanged, because the limit test works out a load's memory need from
// it.
struct Codec {
  const char *Name;
  int (*Read)(const uint8_t *, size_t, YpImage *);
  int (*Write)(YpImage *, std::vector<uint8_t> *);
  Format Saved;
};

const Codec Codecs[] = {
    {"PNG", PngIO_Read, PngIO_Write, {"RGBA8", YpPIXEL_RGBA, 4, U8}},
    {"JPEG", JpegIO_Read, JpegIO_Write, {"RGB8", YpPIXEL_RGB, 3, U8}},
    {"TIFF", TiffIO_Read, TiffIO_Write, {"RGBu16", YpPIXEL_RGB, 3, U16}},
    {"EXR", ExrIO_Read, ExrIO_Write, {"RGBAf32", YpPIXEL_RGBA, 4, F32}},
};

// Lowers the load limit for one scope.
struct Limit {
  // The limit is a global that every later load reads, so the destructor puts the old value back
  // however the scope is left.
  explicit Limit(int64_t bytes) : Saved(ImageIO_MaxPixelBytes) { ImageIO_MaxPixelBytes = bytes; }
  ~Limit() { ImageIO_MaxPixelBytes = Saved; }
  int64_t Saved;
};

} // namespace

TEST(ImageIO, LoadsStopAtThePixelMemoryLimit)
{
  for (const Codec &c : Codecs) {
    Image source(PatternImage(16, 8, c.Saved));
    Bytes file;
    ASSERT_EQ(c.Write(source, &file), 0) << c.Name;
    // Width times height times channels times bytes per component: 512 bytes for the RGBA8 of PNG,
    // 768 for the RGBu16 of TIFF, 2048 for the RGBAf32 of EXR.
    int64_t needed = 16 * 8 * c.Saved.Channels * ImageIO_ComponentBytes(c.Saved.Component);
    Image loaded(1, 1);
    {
      // One byte too few is enough to be refused. The load after this scope runs under the
      // restored limit and into the same image, so a refusal must leave that image usable.
      Limit limit(needed - 1);
      EXPECT_EQ(c.Read(file.data(), file.size(), loaded), YRES_TOO_LARGE) << c.Name;
      EXPECT_EQ(loaded->PixelBuffers_Count, 0) << c.Name;
    }
    EXPECT_EQ(c.Read(file.data(), file.size(), loaded), 0) << c.Name;
  }
}

TEST(ImageIO, SavesWriteTheRichestBufferThatHasPixels)
{
  Image image(4, 2);
  AddPattern(image, YpPIXEL_GRAY, 1, U8);
  YpPixelBuffer *rgba = AddPattern(image, YpPIXEL_RGBA, 4, U8);
  YpPixelBuffer *empty = nullptr;
  YpImage_PixelBufferAdd(image, YpPIXEL_RGBA, 4, U16, 0, &empty); // richer, but no pixels
  // Without this check the test would also pass if the pixel-less buffer had never been added.
  ASSERT_NE(empty, nullptr);
  // The expected buffer sits between the gray and the empty one, so taking simply the first or the
  // last would fail.
  EXPECT_EQ(ImageIO_SaveBuffer(image), rgba);
}

class WriteFile : public TempDirTest {};

TEST_F(WriteFile, ReplacesTheTargetKeepingItsModeAndLinks)
{
  Write("old.png", "old");
  // Under the common umask 022 a new file gets 0644, so 0640 after the write shows that the mode
  // was carried over.
  ASSERT_EQ(chmod(Path("old.png").c_str(), 0640), 0);
  const uint8_t data[] = {'n', 'e', 'w'};
  ASSERT_EQ(ImageIO_WriteFile(Path("old.png").c_str(), data, 3), 0);
  EXPECT_EQ(Read("old.png"), "new");
  struct stat st;
  ASSERT_EQ(stat(Path("old.png").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  ASSERT_EQ(symlink("old.png", Path("link.png").c_str()), 0);
  // Two bytes instead of three, so that "ne" in old.png proves this write went through the link.
  ASSERT_EQ(ImageIO_WriteFile(Path("link.png").c_str(), data, 2), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.png")));
  EXPECT_EQ(Read("old.png"), "ne");

  // A name that did not exist before. It brings the folder to three entries: old.png, link.png and
  // this one.
  ASSERT_EQ(ImageIO_WriteFile(Path("fresh.png").c_str(), data, 3), 0);
  EXPECT_EQ(Read("fresh.png"), "new");
  // Nothing else is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 3);
}

TEST_F(WriteFile, AFailedWriteLeavesTheOldFileAndNoTemporaryOne)
{
  const uint8_t data[] = {1, 2, 3};
  EXPECT_EQ(ImageIO_WriteFile(Path("missing/a.png").c_str(), data, 3), YRES_NO_SUCH_DIR);
  std::filesystem::create_directory(Path("folder.png"));
  EXPECT_EQ(ImageIO_WriteFile(Path("folder.png").c_str(), data, 3), YRES_IS_A_DIRECTORY);
  EXPECT_EQ(ImageIO_WriteFile("", data, 3), YRES_NO_FILE_NAME);

  // What the user may not write is refused alike, a file as a folder (the
  // modules' table of refusals runs this as a plain user under root too).
  if (geteuid() != 0) { // root writes anywhere
    std::filesystem::create_directory(Path("locked"));
    std::ofstream(Path("locked/keep.png")) << "keep";
    Write("readonly.png", "kept");
    chmod(Path("readonly.png").c_str(), 0444);
    chmod(Path("locked").c_str(), 0555);
    // The file itself is writable here; only its folder refuses, since replacing a file needs a
    // new entry beside it.
    EXPECT_EQ(ImageIO_WriteFile(Path("locked/keep.png").c_str(), data, 3),
              YRES_NO_DIR_WRITE_PERMISSION);
    EXPECT_EQ(ImageIO_WriteFile(Path("readonly.png").c_str(), data, 3),
              YRES_NO_FILE_WRITE_PERMISSION);
    // Removing keep.png later needs write permission on its folder.
    chmod(Path("locked").c_str(), 0755);
    EXPECT_EQ(Read("locked/keep.png"), "keep");
    EXPECT_EQ(Read("readonly.png"), "kept");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("locked")), {}), 1);
  }

  // A pipe under the name is not renamed away.
  ASSERT_EQ(mkfifo(Path("pipe.png").c_str(), 0600), 0);
  // No process reads the pipe, so a plain blocking open for writing would hang the test instead of
  // failing it.
  EXPECT_EQ(ImageIO_WriteFile(Path("pipe.png").c_str(), data, 3), YRES_NOT_A_FILE);
  struct stat st;
  ASSERT_EQ(lstat(Path("pipe.png").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(WriteFile, AFullDiskKeepsTheOldFileAndLeavesNoTemporaryOne)
{
  // The data below is 65536 bytes, four times this disk, so the write must run out of space while
  // the three old bytes fit.
  SmallDisk disk(Path("disk"), 16384);
  if (!disk.Reason().empty())
    GTEST_SKIP() << disk.Reason();
  Write("disk/old.png", "old");
  const std::vector<uint8_t> data(65536, 7);
  EXPECT_EQ(ImageIO_WriteFile(Path("disk/old.png").c_str(), data.data(), data.size()), YRES_NO_SPACE);
  EXPECT_EQ(Read("disk/old.png"), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("disk")), {}), 1);
}
