// The save dialogs' extension swap: which extension is cut (not empty,
// shorter than the name, case-sensitive, first in list order), what is
// appended, and the length limit.
#include <gtest/gtest.h>

#include <string>

#include "yapp/FileDialogs.h"

namespace file_name_extension_test {

TEST(Ylv_ReplaceFileNameExtension, CutsTheFirstMatchingExtensionAndAppendsTheChosenOne)
{
  static const char *const ktx[] = {".ktx", nullptr};
  static const char *const png[] = {".png", ".PNG", nullptr};
  static const char *const gz[] = {".gz", nullptr};
  static const char *const targz[] = {".tar.gz", nullptr};
  static const char *const empty[] = {"", nullptr};
  const char *const *images[] = {ktx, png};
  const char *const *gzFirst[] = {empty, gz, targz};
  const char *const *tarFirst[] = {targz, gz};
  struct Case {
    const char *name;
    const char *const *const *lists;
    size_t count;
    const char *extension;
    const char *expected;
  } cases[] = {
      {"view.ktx", images, 2, ".png", "view.png"},
      {"view", images, 2, ".png", "view.png"},
      {".ktx", images, 2, ".png", ".ktx.png"},          // as long as the name: kept
      {"view.KTX", images, 2, ".png", "view.KTX.png"},  // case-sensitive
      {"view.PNG", images, 2, ".ktx", "view.ktx"},      // any extension of the list
      {"a.tar.gz", gzFirst, 3, ".zip", "a.tar.zip"},    // list order; empty ones skipped
      {"a.tar.gz", tarFirst, 2, ".zip", "a.zip"},
      {"view.ktx", nullptr, 0, ".png", "view.ktx.png"}, // no lists
      {"view.ktx", images, 2, nullptr, "view.ktx"},     // nothing to append
      {"", images, 2, ".png", ".png"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Ylv_ReplaceFileNameExtension(c.name, c.lists, c.count, c.extension), c.expected)
        << c.name << " " << (c.extension ? c.extension : "(none)");
  const std::string longName(1030, 'a');
  EXPECT_EQ(Ylv_ReplaceFileNameExtension((longName + ".ktx").c_str(), images, 2, ".png"),
            longName.substr(0, 1024));
}

} // namespace file_name_extension_test
