/*
 * Checks directory listings, path classification and recursive walks against real files,
 * directories and links created below the fixture's directory. Most listing tests go through List,
 * which calls YDir_GetDir, copies out names, fields and link targets and frees the array; the
 * others call it directly to look at appending and error results. Walks hand each file to
 * _Collect, which records it and can stop the walk. Sort order, show options, entry limit and the
 * module registry are global, so a test that changes one relies on the fixture or on itself to put
 * it back.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "TempDir.h"
#include "ycore.h"

namespace {

// Sets the global listing options before each test, so a test may leave "." and ".." hidden when
// it ends. YDir_Max_EntryNum is not among them and has to be restored by the test that changes it.
class DirTest : public TempDirTest {
protected:
  void SetUp() override
  {
    TempDirTest::SetUp();
    YDir_SortOrder = 0;
    YDir_ShowCurrentDir = YDir_ShowParentDir = 1;
  }
  void TearDown() override
  {
    YDir_SortOrder = 0;
    TempDirTest::TearDown();
  }

  // A failed ASSERT returns from this helper only; the test is marked as failed but runs on.
  void Mkdir(const std::string &name) const { ASSERT_EQ(mkdir(Path(name).c_str(), 0755), 0); }
  // The target is stored as given and need not exist. A relative one is resolved from the
  // directory that holds the link, not from the working directory.
  void Link(const std::string &target, const std::string &name) const
  {
    ASSERT_EQ(symlink(target.c_str(), Path(name).c_str()), 0);
  }

  // A listing's names in order, and its counters.
  struct Listing {
    std::vector<std::string> names;
    std::vector<YDirEntry> entries;
    int64_t count = 0, capacity = 0, dirs = 0, total = 0;
    int result = 0;
  };
  // An empty where stands for the fixture's own directory. The default flags are 3, and a null
  // pattern filters nothing out.
  Listing List(const char *dirPattern, const char *filePattern, const std::string &where = "",
               uint32_t flags = 3)
  {
    Listing l;
    YDirEntry *entries = nullptr;
    l.result = YDir_GetDir((where.empty() ? dir : where).c_str(), flags, dirPattern, filePattern,
                           YDir_UNIXFilterTokens, &entries, &l.count, &l.capacity, &l.dirs,
                           &l.total);
    for (int64_t i = 0; i < l.count; i++) {
      l.names.push_back(entries[i].name);
      l.entries.push_back(entries[i]);
    }
    // The texts are freed with the array below, so pointers left in the copies would dangle.
    for (YDirEntry &e : l.entries) { // the copies keep the fields, not the texts
      e.name = nullptr;
      e.linkTarget = nullptr;
    }
    // Targets go into the fixture's map by entry name, and earlier ones stay there; a test that
    // compares two listings has to clear it in between.
    for (int64_t i = 0; i < l.count; i++)
      if (entries[i].linkTarget)
        linkTargets[entries[i].name] = entries[i].linkTarget;
    YDirEntry_FreeArray(entries, l.count);
    return l;
  }
  std::map<std::string, std::string> linkTargets;
};

} // namespace

// Asked for the types only, a listing names the same entries with the same
// kinds and link targets, without looking every entry up.
TEST_F(DirTest, TypesOnlyListingKeepsNamesKindsAndLinks)
{
  Mkdir("sub");
  Write("File.PNG", "12345");
  Write("b.txt", "1");
  Link("sub", "tosub");
  Link("File.PNG", "alias.png");
  Link("missing", "gone");
  Listing full = List("*", nullptr, "", 3);
  std::map<std::string, std::string> fullTargets = linkTargets;
  // Without this the targets left by the full listing would satisfy the comparison even if the
  // light one found none.
  linkTargets.clear();
  Listing light = List("*", nullptr, "", 3 | YDIR_TYPES_ONLY);
  ASSERT_EQ(light.result, 0);
  EXPECT_EQ(light.names, full.names);
  EXPECT_EQ(light.dirs, full.dirs);
  EXPECT_EQ(linkTargets, fullTargets);
  for (size_t i = 0; i < light.entries.size(); i++) {
    const YDirEntry &a = light.entries[i], &b = full.entries[i];
    EXPECT_EQ(a.isDir, b.isDir) << light.names[i];
    // Only the file type bits are compared, and sizes only for links, because a listing of types
    // need not fill in the rest for other entries.
    EXPECT_EQ(a.mode & S_IFMT, b.mode & S_IFMT) << light.names[i];
    if (S_ISLNK(b.mode)) { // links are looked up all the same
      EXPECT_EQ(a.size, b.size) << light.names[i];
    }
  }
}

// Names in strcmp's order (bytes unsigned), directories first, also where
// they share long prefixes, end at 8 or 16 bytes or hold bytes above 127.
TEST_F(DirTest, NameOrderIsStrcmpsWithDirectoriesFirst)
{
  // The names differ just before, at or after bytes 8 and 16, where a comparison in blocks of
  // eight could go wrong. The one starting with byte 0xC3 must come last, while signed chars would
  // put it first. "-10" comes before "-2", as digits are compared as text.
  const std::vector<std::string> files = {
      "abcdefgh",          "abcdefg",           "abcdefghi",         "abcdefghijklmnop",
      "abcdefghijklmnoq",  "abcdefghijklmnopq", "abcdefghijklmnop0", "abcdefghijklmnopqrstuvwxyz-2",
      "abcdefghijklmnopqrstuvwxyz-10", "\xc3\xa9t\xc3\xa9", "zeta", "Zeta", "a", "b"};
  for (const std::string &name : files)
    Write(name, "");
  Mkdir("zz");
  Mkdir("abcdefghijklmnopqrstuvwxyz-dir");
  std::vector<std::string> expected = files;
  std::sort(expected.begin(), expected.end(),
            [](const std::string &a, const std::string &b) { return strcmp(a.c_str(), b.c_str()) < 0; });
  // "." and ".." lead, then the directories by name, then the files: "zz" stands before "Zeta"
  // only because it is a directory.
  expected.insert(expected.begin(), {".", "..", "abcdefghijklmnopqrstuvwxyz-dir", "zz"});
  for (uint32_t flags : {3u, 3u | YDIR_TYPES_ONLY})
    EXPECT_EQ(List(nullptr, nullptr, "", flags).names, expected) << flags;
}

// Listings of many entries grow their array as they go and keep every entry.
TEST_F(DirTest, LargeListingKeepsEveryEntry)
{
  for (int i = 0; i < 1000; i++)
    Write("f" + std::to_string(i), "");
  Listing l = List(nullptr, nullptr, "", 3 | YDIR_TYPES_ONLY);
  ASSERT_EQ(l.result, 0);
  // 1000 files plus "." and "..".
  EXPECT_EQ(l.count, 1002);
  EXPECT_GE(l.capacity, l.count);
  // Skips "." and "..". std::string compares bytes as unsigned, the same order as strcmp, so "f10"
  // comes before "f2".
  EXPECT_TRUE(std::is_sorted(l.names.begin() + 2, l.names.end()));
}

TEST_F(DirTest, PathTypes)
{
  Write("file", "abc");
  Mkdir("sub");
  Link("file", "tofile");
  Link("missing", "dangling");
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
  // The cases show the codes: 1 for a regular file, -118 for a directory, 2 for a link and 3 for
  // /dev/null, with 0 for a missing path as well as for a FIFO. Following a link gives its
  // target's type, but a dangling link stays 2.
  struct Case {
    std::string path;
    int follow, type;
  } cases[] = {
      {Path("file"), 0, 1},    {Path("sub"), 0, -118},     {Path("none"), 1, 0},
      {Path("tofile"), 0, 2},  {Path("tofile"), 1, 1},     {Path("dangling"), 1, 2},
      {Path("fifo"), 0, 0},    {"/dev/null", 0, 3},
  };
  for (const Case &c : cases)
    EXPECT_EQ(YDir_PathType(c.path.c_str(), c.follow), c.type) << c.path << " " << c.follow;
  EXPECT_EQ(YDir_PathType(nullptr, 0), 0);
}

TEST_F(DirTest, ListingFiltersAndPutsDirectoriesFirst)
{
  Mkdir("zdir");
  Mkdir("adir");
  Write("b.png", "12345");
  Write("a.png", "1");
  Write("c.jpg", "12");
  Link("adir", "link.png");
  Link("gone", "broken.png");
  // A link to a directory is treated as a directory, so link.png is sorted among them; the
  // dangling broken.png counts as a file.
  Listing l = List("*", "*.png");
  ASSERT_EQ(l.result, 0);
  EXPECT_EQ(l.names, (std::vector<std::string>{".", "..", "adir", "link.png", "zdir", "a.png",
                                               "b.png", "broken.png"}));
  EXPECT_EQ(l.dirs, 5); // ".", "..", two directories and the link to one
  // The bytes of a.png and b.png, 1 + 5. The filtered c.jpg and the broken link add nothing.
  EXPECT_EQ(l.total, 6);
  EXPECT_EQ(l.capacity, 16);
  // A target that does not exist keeps its stored text, marked with " ?". The link to a directory
  // carries the resolved absolute path instead of the text "adir".
  EXPECT_EQ(linkTargets["broken.png"], "gone ?");
  char *real = realpath(Path("adir").c_str(), nullptr);
  EXPECT_EQ(linkTargets["link.png"], real);
  free(real);
  EXPECT_EQ(l.entries[5].size, 1);
  EXPECT_TRUE(S_ISREG(l.entries[5].mode));

  // Patterns are case-sensitive with the flags set; the show options hide
  // "." and "..".
  YDir_ShowCurrentDir = YDir_ShowParentDir = 0;
  // Being a directory, link.png is held against "a*" and drops out, as does zdir. "*.PNG" matches
  // none of the lower-case names.
  EXPECT_EQ(List("a*", "*.PNG").names, (std::vector<std::string>{"adir"}));
  YDir_ShowCurrentDir = YDir_ShowParentDir = 1;
}

TEST_F(DirTest, SortOrdersAndAppending)
{
  Mkdir("d");
  Write("big", "123456");
  Write("small", "1");
  Write("mid", "123");
  // Modification times rise in the order big, small, mid. That differs from the order by name and
  // by size, so each sort order has a result of its own.
  struct timeval times[2] = {{1000, 0}, {1000, 0}};
  for (const char *name : {"big", "small", "mid"}) {
    ASSERT_EQ(utimes(Path(name).c_str(), times), 0);
    times[0].tv_sec = times[1].tv_sec += 100;
  }
  YDir_ShowCurrentDir = YDir_ShowParentDir = 0;
  // Order 0 sorts by name, 1 by time with the oldest first, 2 by size with the smallest first. The
  // directory leads in each.
  struct Case {
    int order;
    std::vector<std::string> names;
  } cases[] = {
      {0, {"d", "big", "mid", "small"}},
      {1, {"d", "big", "small", "mid"}},
      {2, {"d", "small", "mid", "big"}},
  };
  for (const Case &c : cases) {
    YDir_SortOrder = c.order;
    EXPECT_EQ(List(nullptr, nullptr).names, c.names) << c.order;
    // Asked for the types only, a listing still sorts by time and size.
    EXPECT_EQ(List(nullptr, nullptr, "", 3 | YDIR_TYPES_ONLY).names, c.names) << c.order;
  }

  // A second listing appends after the entries already there, then sorts all.
  YDir_SortOrder = 0;
  YDirEntry *entries = nullptr;
  int64_t count = 0, capacity = 0;
  // The null directory pattern lets d in, and "*i*" takes big and mid but not small.
  ASSERT_EQ(YDir_GetDir(dir.c_str(), 3, nullptr, "*i*", YDir_UNIXFilterTokens, &entries, &count,
                        &capacity, nullptr, nullptr),
            0);
  EXPECT_EQ(count, 3); // d, big, mid
  // "x*" matches no directory, which keeps d from being listed twice. Entries, count and capacity
  // are passed on from the first call, so small joins the same array.
  ASSERT_EQ(YDir_GetDir(dir.c_str(), 3, "x*", "s*", YDir_UNIXFilterTokens, &entries, &count,
                        &capacity, nullptr, nullptr),
            0);
  std::vector<std::string> names;
  for (int64_t i = 0; i < count; i++)
    names.push_back(entries[i].name);
  EXPECT_EQ(names, (std::vector<std::string>{"d", "big", "mid", "small"}));
  YDirEntry_FreeArray(entries, count);
}

TEST_F(DirTest, ListingResults)
{
  Write("file", "x");
  Link("nowhere", "broken");
  YDirEntry *entries = nullptr;
  int64_t count = 0;
  // A missing path and a dangling link have different codes. A regular file is no error and simply
  // lists nothing, and a path one character over the limit is refused. No case may touch entries
  // or count, which lets the loop reuse them.
  struct Case {
    std::string path;
    int result;
  } cases[] = {
      {Path("none"), -115},
      {Path("broken"), -135},
      {Path("file"), 0},
      {std::string(YDIR_DIR_PATH_MAX + 1, 'd'), YRES_TOO_LARGE},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(YDir_GetDir(c.path.c_str(), 0, nullptr, nullptr, nullptr, &entries, &count, nullptr,
                          nullptr, nullptr),
              c.result)
        << c.path;
    EXPECT_EQ(entries, nullptr);
    EXPECT_EQ(count, 0);
  }

  // A link to the directory lists the directory; the entry limit holds.
  Mkdir("sub");
  Write("sub/one", "1");
  Write("sub/two", "2");
  Link(Path("sub"), "tosub");
  YDir_ShowCurrentDir = YDir_ShowParentDir = 0;
  EXPECT_EQ(List(nullptr, nullptr, Path("tosub")).names, (std::vector<std::string>{"one", "two"}));
  // The limit is global and not reset by the fixture, so it is saved and put back here.
  int64_t max = YDir_Max_EntryNum;
  YDir_Max_EntryNum = 1;
  EXPECT_EQ(List(nullptr, nullptr, Path("sub")).names.size(), 1u);
  YDir_Max_EntryNum = max;
}

TEST_F(DirTest, EntriesFindTheirModuleOfEitherKind)
{
  // Extension lists end with a null pointer. Matching is case-sensitive: photo.PNG finds no module
  // because only ".png" is listed, while the scene module names both spellings.
  const char *const imageExtensions[] = {".png", nullptr};
  const char *const sceneExtensions[] = {".ylv", ".YLV", nullptr};
  YIOModule image{}, scene{};
  image.Name = (char *)"PNG";
  image.Kind = YIOMODULE_IMAGE;
  image.Extensions = imageExtensions;
  scene.Name = (char *)"YOLVANE-3D";
  scene.Kind = YIOMODULE_3D;
  scene.Extensions = sceneExtensions;
  ASSERT_EQ(Y_IOModulesAdd(&image), 0);
  ASSERT_EQ(Y_IOModulesAdd(&scene), 0);
  struct Case {
    const char *name;
    int isDir;
    YIOModule *format;
  } cases[] = {
      {"photo.png", 0, &image}, {"a.b.YLV", 0, &scene}, {"photo.PNG", 0, nullptr},
      {"png", 0, nullptr},      {"dir.png", 1, nullptr}, {".png", 0, &image},
  };
  for (const Case &c : cases) {
    YDirEntry entry{};
    entry.name = (char *)c.name;
    entry.isDir = c.isDir;
    EXPECT_EQ(YDirEntry_GetFormat(&entry), c.format) << c.name;
    // The lookup also stores its result in the entry, null included.
    EXPECT_EQ(entry.format, c.format);
  }
  // The modules are local variables, so they must leave the global registry before the test
  // returns.
  Y_IOModulesRemove(&image);
  Y_IOModulesRemove(&scene);
  EXPECT_EQ(Y_IOModules_Count, 0);
}

namespace {

// What a walk reported. Indices start at 1, so the default stopAt of -1 never stops it.
struct Seen {
  std::vector<std::string> files;
  std::vector<int64_t> indices;
  int64_t stopAt = -1;
};

// Walk callback that records each file as "name:size" with its running index. On the index chosen
// in stopAt it returns YRES_STOP, after recording that file too.
int _Collect(YDirEntry *entry, const char *, int zero, int64_t index, void *data)
{
  Seen *seen = (Seen *)data;
  EXPECT_EQ(zero, 0);
  EXPECT_EQ(entry->linkTarget, nullptr);
  seen->files.push_back(entry->name + std::string(":") + std::to_string(entry->size));
  seen->indices.push_back(index);
  // The name belongs to the callback, which frees it once it has been copied into the record.
  free(entry->name);
  return index == seen->stopAt ? YRES_STOP : 0;
}

} // namespace

TEST_F(DirTest, WalksEndAtLinkCycles)
{
  Mkdir("a");
  Mkdir("a/b");
  Write("top", "1");
  Write("a/one", "22");
  Write("a/b/two", "333");
  Link("..", "a/b/up");     // a cycle back to a
  Link("../top", "a/totop"); // a file through a link
  // Followed, totop has its target's size 1 and the link up leads nowhere new: 2 + 1 + 1 + 3 = 7
  // bytes. Not followed, both links count as files as long as their target texts, 6 for "../top"
  // and 2 for "..", which makes 14.
  struct Case {
    int follow;
    std::vector<std::string> files;
    int64_t bytes;
  } cases[] = {
      {1, {"one:2", "top:1", "totop:1", "two:3"}, 7},
      {0, {"one:2", "top:1", "totop:6", "two:3", "up:2"}, 14},
  };
  for (const Case &c : cases) {
    Seen seen;
    EXPECT_EQ(YDir_RecurseDir(dir.c_str(), 0, c.follow, 0, _Collect, &seen), 0);
    // Sorted because the expected lists are by name, whatever order the walk took. The indices are
    // left as they came and must run from 1 to the number of files.
    std::sort(seen.files.begin(), seen.files.end());
    EXPECT_EQ(seen.files, c.files) << c.follow;
    EXPECT_EQ(seen.indices.front(), 1);
    EXPECT_EQ(seen.indices.back(), (int64_t)c.files.size());
    int64_t bytes = -1, files = -1, dirs = -1;
    EXPECT_EQ(YDir_GetSizeOfDir(dir.c_str(), 0, c.follow, &bytes, &files, &dirs), 0);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(files, (int64_t)c.files.size());
    EXPECT_EQ(dirs, 0);
  }

  Seen stopped;
  stopped.stopAt = 2;
  EXPECT_EQ(YDir_RecurseDir(dir.c_str(), 0, 1, 0, _Collect, &stopped), YRES_STOPPED);
  // The file at which the walk was stopped is included, and nothing comes after it.
  EXPECT_EQ(stopped.files.size(), 2u);
}

TEST_F(DirTest, WalksRefuseOverlongPaths)
{
  // Nested directories until the path passes the limit of a directory path.
  std::string path = dir;
  // Each level adds 101 characters, so the last directory is the first whose path exceeds the
  // limit.
  while (path.size() <= YDIR_DIR_PATH_MAX) {
    path += "/" + std::string(100, 'n');
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  }
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the walk starts.
  std::ofstream(path + "/deep") << "x";
  int64_t files = -1;
  // The walk fails as a whole instead of leaving out the deep part. Null may be passed for totals
  // that are not wanted.
  EXPECT_EQ(YDir_GetSizeOfDir(dir.c_str(), 0, 0, nullptr, &files, nullptr), YRES_TOO_LARGE);
  Seen seen;
  EXPECT_EQ(YDir_RecurseDir(dir.c_str(), 0, 0, 0, _Collect, &seen), YRES_TOO_LARGE);
  // The only file lies in the directory that was refused, so the callback never ran.
  EXPECT_TRUE(seen.files.empty());
}

TEST_F(DirTest, AppendsToAnArrayOfUnknownCapacity)
{
  for (int i = 0; i < 20; i++)
    Write("f" + std::to_string(i), "");
  YDir_ShowCurrentDir = YDir_ShowParentDir = 0;
  YDirEntry *entries = nullptr;
  int64_t count = 0;
  // The capacity argument is null, so the second call must append to the 20 entries without being
  // told how much room is left. Without wildcards "f1" matches that one name and not f10 to f19.
  for (const char *pattern : {"*", "f1"})
    ASSERT_EQ(YDir_GetDir(dir.c_str(), 3, nullptr, pattern, YDir_UNIXFilterTokens, &entries,
                          &count, nullptr, nullptr, nullptr),
              0);
  ASSERT_EQ(count, 21);
  // Sorted, the names start f0, f1, f1, f10: a repeated entry is kept, not merged.
  EXPECT_STREQ(entries[1].name, "f1");
  EXPECT_STREQ(entries[2].name, "f1");
  YDirEntry_FreeArray(entries, count);
}
