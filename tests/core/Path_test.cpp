/*
 * Checks the path functions of ycore by calling them on tables of inputs and comparing pointers,
 * offsets, texts and result codes. The splitting and base path tests need nothing but strings. The
 * directory expansion tests depend on HOME, PWD and the current directory, so they run on a
 * fixture that moves the process into a fresh directory and puts everything back afterwards. Newly
 * allocated results are released by the tests, in the environment tests through a helper that
 * copies the text first. The last test compares the launch directory with what the system reports
 * for the running executable.
 */
#include <gtest/gtest.h>

#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ycore.h"

namespace path_test {

// The patterns in LastNonWildPos exercise '?', '*' and the square brackets; the group tokens are
// passed along but occur in no case.
static const YFilterTokenSet kUnixTokens = {"?", "*", "[", "]", "(", "|", ")"};

// Makes a null pointer comparable and printable, because building a std::string from null is
// undefined.
static std::string Show(const char *s)
{
  return s ? s : "(null)";
}

TEST(PathSplit, FileNameAndExtension)
{
  EXPECT_EQ(YStr_PathIsAbsolute("/a"), 1);
  EXPECT_EQ(YStr_PathIsAbsolute("a/b"), 0);
  EXPECT_EQ(YStr_PathIsAbsolute(nullptr), 0);

  struct Case { const char *path; int64_t fileOffset; };  // -1: null
  const Case names[] = {
    {"a/b/", -1}, {"a\\b.png", 2}, {"c.png", 0}, {"", -1}, {"/x", 1}, {"a/b\\c", 4},
  };
  for (const Case &c : names) {
    // The comparison is between addresses, not texts, so the result must point into c.path itself.
    // Both separators count and the last one wins: "a/b\c" gives offset 4. A path that ends in a
    // separator has no name and gives null rather than an empty string.
    const char *name = YStr_GetFileName(c.path);
    if (c.fileOffset < 0)
      EXPECT_EQ(name, nullptr) << c.path;
    else
      EXPECT_EQ(name, c.path + c.fileOffset) << c.path;
  }
  EXPECT_EQ(YStr_GetFileName(nullptr), nullptr);

  EXPECT_EQ(YStr_GetFileNameLength("a/bcd"), 3);
  EXPECT_EQ(YStr_GetFileNameLength("a\\bcd"), 5);  // only '/' separates here
  EXPECT_EQ(YStr_GetFileNameLength("a/"), 0);

  // The search for the last dot does not stop at a slash, so a dot in a directory name yields
  // ".d/file". Callers that want the extension of the file alone must split off the name first.
  const char *dotted = "dir.d/file";
  EXPECT_EQ(YStr_GetFileNameExtension(dotted), dotted + 3);
  const char *twice = "a.tar.gz";
  EXPECT_EQ(YStr_GetFileNameExtension(twice), twice + 5);
  EXPECT_EQ(YStr_GetFileNameExtension("none"), nullptr);
  EXPECT_EQ(YStr_GetFileNameExtension(""), nullptr);
}

TEST(PathSplit, ExtensionsMatch)
{
  const char *png[] = {".png", nullptr};
  const char *several[] = {".jpg", ".tif", ".png", nullptr};
  const char *none[] = {nullptr};
  struct Case { const char *name; const char *const *suffixes; int match; };
  // A name that consists of the suffix alone does not match, letter case matters, and an empty
  // list matches nothing.
  const Case cases[] = {
    {".png", png, 0}, {"x.PNG", png, 0}, {"x.png", png, 1}, {"x.png", several, 1},
    {"x.gif", several, 0}, {"x.png", none, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(YStr_FileNameExtensionsMatch(c.name, c.suffixes), c.match) << c.name;
}

TEST(PathSplit, PathName)
{
  char buf[16];
  EXPECT_EQ(YStr_GetPathName("a/b/c.png", buf, sizeof buf), buf);
  EXPECT_STREQ(buf, "a/b/");
  EXPECT_EQ(YStr_GetPathName("a\\c.png", buf, sizeof buf), buf);
  EXPECT_STREQ(buf, "a\\");
  // The old content shows that the buffer is emptied even when the result is null for a path
  // without a directory part.
  strcpy(buf, "junk");
  EXPECT_EQ(YStr_GetPathName("c.png", buf, sizeof buf), nullptr);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(YStr_GetPathName(nullptr, buf, sizeof buf), nullptr);

  // A directory part that does not fit gives the empty string, never an overrun.
  char small[5] = "junk";
  // "abcd/" needs five characters and a terminator, six bytes for a buffer of five. The result is
  // still the buffer, so a caller can't tell this from success by the pointer alone. "abc/" with
  // its terminator fills the five bytes exactly.
  EXPECT_EQ(YStr_GetPathName("abcd/e", small, sizeof small), small);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(YStr_GetPathName("abc/e", small, sizeof small), small);
  EXPECT_STREQ(small, "abc/");

  // With a null buffer the result is a new string that the caller frees. Without a directory part
  // nothing is returned, so there is nothing to free.
  char *owned = YStr_GetPathName("x/y/z", nullptr, 0);
  EXPECT_STREQ(owned, "x/y/");
  free(owned);
  EXPECT_EQ(YStr_GetPathName("z", nullptr, 0), nullptr);

  // Cut in place.
  char path[] = "dir/sub/file";
  EXPECT_EQ(YStr_GetPathName(path, path, sizeof path), path);
  EXPECT_STREQ(path, "dir/sub/");
}

TEST(PathSplit, ParentDir)
{
  struct Case { const char *path; const char *parent; };
  // A slash at the end does not count as a level: "/usr/local/" and "/usr/local" have the same
  // parent. A relative name without a slash has the empty string as its parent, which is a success
  // and not null.
  const Case cases[] = {
    {"/usr/local/", "/usr/"}, {"/usr/local", "/usr/"}, {"/usr", "/"}, {"usr", ""}, {"", ""},
    {"a/b", "a/"},
  };
  for (const Case &c : cases) {
    char dst[32];
    EXPECT_EQ(YStr_GetParentDir(c.path, dst), dst) << c.path;
    EXPECT_STREQ(dst, c.parent) << c.path;
  }
  char dst[8] = "keep";
  // The root has no parent; null is returned and the destination keeps its old text.
  EXPECT_EQ(YStr_GetParentDir("/", dst), nullptr);
  EXPECT_STREQ(dst, "keep");
  EXPECT_EQ(YStr_GetParentDir("/usr", nullptr), nullptr);
  char same[] = "/usr/local/lib";
  EXPECT_EQ(YStr_GetParentDir(same, same), same);
  EXPECT_STREQ(same, "/usr/local/");
}

TEST(PathSplit, LastNonWildPos)
{
  struct Case { const char *pattern; int64_t offset; };
  // The offset is where the path component with the first wildcard starts. In "/a/b?/c/d" the '?'
  // lies in the component that starts after "/a/", so the offset is 3 and the later slashes don't
  // matter. Without a wildcard or slash it is 0.
  const Case cases[] = {
    {"/usr/lo*/bin/x", 5}, {"/usr/local/file*", 11}, {"*/x", 0}, {"file", 0}, {"/a/b?/c/d", 3},
    {"/a/[bc]/d", 3}, {"a//b/c*", 5},
  };
  for (const Case &c : cases)
    EXPECT_EQ(YStr_GetLastNonWildPos(c.pattern, kUnixTokens), c.offset) << c.pattern;
}

TEST(PathBase, NumberedFiles)
{
  const char *images[] = {".png", ".jpg", nullptr};
  struct Case {
    const char *path;
    const char *const *extensions;
    int strip;
    const char *base;
    int64_t number;  // -7: not written
    const char *ext;
    // Offset of the file name within path, 7 for "render/frame0042.png", so a successful result
    // need not be 0.
    int result;
  };
  // With strip set, the digits at the end of the base are removed and returned as a number, 0 if
  // there are none; otherwise number is left alone. An extension that is not in the list is still
  // cut from the base, but ext becomes null, as ".exr" shows. A null list accepts any extension,
  // though not a dot in a directory name.
  const Case cases[] = {
    {"render/frame0042.png", images, 0, "render/frame0042", -7, ".png", 7},
    {"render/frame0042.png", images, 1, "render/frame", 42, ".png", 7},
    {"a/shot.0007.exr", nullptr, 1, "a/shot.", 7, ".exr", 2},
    {"a/shot.0007.exr", images, 0, "a/shot.0007", -7, nullptr, 2},
    {"/x.png", images, 0, "/x", -7, ".png", 0},
    {"a/b/c.jpg", images, 1, "a/b/c", 0, ".jpg", 4},
    {"a/123.png", images, 1, "a/", 123, ".png", 2},
    {"dir.d/file", nullptr, 0, "dir.d/file", -7, nullptr, 6},
    {"x.png", images, 0, "x", -7, nullptr, 0},  // the suffix must leave two characters here
  };
  for (const Case &c : cases) {
    char dst[64];
    int64_t number = -7;
    // Starts as a literal to prove that the call overwrites it. It must do so in each case, with
    // null or a new string, because ext is freed below.
    char *ext = (char *)"junk";
    EXPECT_EQ(YStr_GetBasePath(c.path, c.extensions, c.strip, dst, sizeof dst, &number, &ext), c.result)
        << c.path;
    EXPECT_STREQ(dst, c.base) << c.path;
    EXPECT_EQ(number, c.number) << c.path;
    EXPECT_EQ(Show(ext), Show(c.ext)) << c.path;
    free(ext);
  }
}

TEST(PathBase, BoundsAndNewStrings)
{
  const char *images[] = {".png", nullptr};
  char small[6] = "keep";
  // "abcdef" needs seven bytes and the buffer has six, so the call fails and leaves the old text.
  // "abcde" just fits.
  EXPECT_EQ(YStr_GetBasePath("abcdef.png", images, 0, small, sizeof small, nullptr, nullptr), YRES_NO_MEMORY);
  EXPECT_STREQ(small, "keep");
  EXPECT_EQ(YStr_GetBasePath("abcde.png", images, 0, small, sizeof small, nullptr, nullptr), 0);
  EXPECT_STREQ(small, "abcde");

  char *owned = nullptr;
  // A size of 0 changes the meaning of the destination: it is then the address of a pointer that
  // receives a new string, owned by the caller.
  EXPECT_EQ(YStr_GetBasePath("d/f01.png", images, 1, &owned, 0, nullptr, nullptr), 2);
  EXPECT_STREQ(owned, "d/f");
  free(owned);

  int64_t number = 5;
  char dst[8] = "keep";
  // A null path is an error but the outputs are still set: the text becomes empty and the number
  // -1. In the allocating form the empty string is a real allocation and must be freed too.
  EXPECT_EQ(YStr_GetBasePath(nullptr, images, 1, dst, sizeof dst, &number, nullptr), YRES_NO_DATA);
  EXPECT_STREQ(dst, "");
  EXPECT_EQ(number, -1);
  EXPECT_EQ(YStr_GetBasePath(nullptr, images, 1, &owned, 0, &number, nullptr), YRES_NO_DATA);
  EXPECT_STREQ(owned, "");
  free(owned);
}

// Runs each test in a fresh temporary directory with HOME and PWD under its control.
class PathEnvironment : public testing::Test {
protected:
  void SetUp() override
  {
    _Save("HOME", _home, _hadHome);
    _Save("PWD", _pwd, _hadPwd);
    char *cwd = getcwd(nullptr, 0);
    _cwd = cwd;
    free(cwd);
    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char pattern[] = "/tmp/ylv-path-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // The temporary directory may be reached through a symbolic link. The current directory is
    // reported with links resolved, so expected texts built from _dir must use the resolved name.
    char *real = realpath(pattern, nullptr);
    _dir = real;
    free(real);
    ASSERT_EQ(chdir(_dir.c_str()), 0);
    unsetenv("PWD");
  }
  void TearDown() override
  {
    // Leaves the temporary directory before it is removed, so the process is not left in a deleted
    // one.
    EXPECT_EQ(chdir(_cwd.c_str()), 0);
    _Restore("HOME", _home, _hadHome);
    _Restore("PWD", _pwd, _hadPwd);
    std::filesystem::remove_all(_dir);
  }
  std::string _dir;

private:
  // Remembers separately whether the variable existed, since an unset variable and an empty one
  // must be restored differently.
  static void _Save(const char *name, std::string &value, bool &had)
  {
    const char *v = getenv(name);
    had = v != nullptr;
    value = v ? v : "";
  }
  static void _Restore(const char *name, const std::string &value, bool had)
  {
    if (had)
      setenv(name, value.c_str(), 1);
    else
      unsetenv(name);
  }
  std::string _home, _pwd, _cwd;
  bool _hadHome = false, _hadPwd = false;
};

// Takes ownership of the string: copies it, frees it and returns the copy. Null becomes a visible
// text.
static std::string Take(char *s)
{
  std::string text = s ? s : "(null)";
  free(s);
  return text;
}

TEST_F(PathEnvironment, CorrectDirName)
{
  setenv("HOME", "/Users/u", 1);
  setenv("YLV_TEST_SCENES", "/data/scenes", 1);
  unsetenv("YLV_TEST_NOPE");
  struct Case { const char *dir; std::string expanded; };
  // Relative names get the current directory in front, repeated slashes collapse, and a slash at
  // the end stays. An unset variable expands to nothing, so "$YLV_TEST_NOPE/x" becomes "/x".
  const Case cases[] = {
    {"~/scenes", "/Users/u/scenes"},
    {"~", "/Users/u"},
    {"a//b", _dir + "/a/b"},
    {"./x", _dir + "/x"},
    {".", _dir + "/."},
    {"$YLV_TEST_NOPE/x", "/x"},
    {"$YLV_TEST_SCENES/a/", "/data/scenes/a/"},
    {"/usr///lib", "/usr/lib"},
    {"~root/x", ""},  // filled below from the password database
  };
  for (const Case &c : cases) {
    std::string expected = c.expanded;
    if (std::string(c.dir) == "~root/x") {
      struct passwd *root = getpwnam("root");
      if (!root)
        continue;
      expected = std::string(root->pw_dir) + "/x";
      // If the home directory of root is "/", joining gives "//x", while the function returns
      // single slashes.
      if (expected.starts_with("//"))
        expected.erase(0, 1);
    }
    EXPECT_EQ(Take(YStr_CorrectDirName(c.dir)), expected) << c.dir;
  }
  EXPECT_EQ(YStr_CorrectDirName("~ylv_no_such_user_x/a"), nullptr);
  EXPECT_EQ(YStr_CorrectDirName(nullptr), nullptr);
  unsetenv("HOME");
  EXPECT_EQ(Take(YStr_CorrectDirName("~/a")), "/a");
}

TEST_F(PathEnvironment, CorrectDirNameTakesLongDirectoriesWhole)
{
  // Directory names far beyond any fixed path buffer expand in full.
  std::string longName(3000, 'd');
  setenv("YLV_TEST_LONG", longName.c_str(), 1);
  // The result has 3000 + 1 + 3000 = 6001 characters, more than PATH_MAX on Linux.
  std::string input = "$YLV_TEST_LONG/" + std::string(3000, 'e');
  EXPECT_EQ(Take(YStr_CorrectDirName(input.c_str())), longName + "/" + std::string(3000, 'e'));
  unsetenv("YLV_TEST_LONG");
}

TEST_F(PathEnvironment, CorrectPath)
{
  setenv("HOME", "/Users/u", 1);
  struct Case { const char *path; std::string corrected; };
  // A bare file name is not given a directory. If the directory part can't be expanded, as with an
  // unknown user, it is dropped and the file name alone remains.
  const Case cases[] = {
    {"~/a/b.png", "/Users/u/a/b.png"}, {"b.png", "b.png"}, {"sub//", _dir + "/sub/"},
    {"~ylv_no_such_user_x/b.png", "b.png"}, {"x/c", _dir + "/x/c"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Take(YStr_CorrectPath(c.path)), c.corrected) << c.path;
  EXPECT_EQ(YStr_CorrectPath(""), nullptr);
  EXPECT_EQ(YStr_CorrectPath(nullptr), nullptr);
}

TEST_F(PathEnvironment, CurrentDirPrefersTheTypedName)
{
  ASSERT_EQ(mkdir("real", 0755), 0);
  ASSERT_EQ(symlink("real", "link"), 0);
  ASSERT_EQ(chdir("link"), 0);
  std::string typed = _dir + "/link";

  setenv("PWD", typed.c_str(), 1);
  EXPECT_EQ(Take(YStr_CurrentDir(0)), typed);
  EXPECT_EQ(Take(YStr_CurrentDir(1)), typed + "/");
  setenv("PWD", (typed + "/").c_str(), 1);
  EXPECT_EQ(Take(YStr_CurrentDir(0)), typed);

  // A PWD that names another directory is not used.
  setenv("PWD", "/", 1);
  // The fallback is the resolved name, so the link the process came through is lost and "real"
  // appears.
  EXPECT_EQ(Take(YStr_CurrentDir(0)), _dir + "/real");
  unsetenv("PWD");
  EXPECT_EQ(Take(YStr_CurrentDir(1)), _dir + "/real/");

  ASSERT_EQ(chdir("/"), 0);
  setenv("PWD", "/", 1);
  EXPECT_EQ(Take(YStr_CurrentDir(0)), "/");
  // The root already ends in a slash, so asking for one must not give "//".
  EXPECT_EQ(Take(YStr_CurrentDir(1)), "/");
  unsetenv("PWD");
  EXPECT_EQ(Take(YStr_CurrentDir(0)), "/");
}

TEST(PathLaunch, ExecutableDirectory)
{
  char *launch = Y_LaunchPath();
  ASSERT_NE(launch, nullptr);
  char exe[PATH_MAX];
  // readlink writes no terminator, so one byte is kept back for it.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  exe[n] = 0;
  std::string expected(exe);
  expected.erase(expected.rfind('/'));
  EXPECT_EQ(std::string(launch), expected);
  EXPECT_NE(std::string(launch).back(), '/');
  free(launch);
}

} // namespace path_test
