// Font test helpers: a scratch folder of font files, a font collection made
// from installed font files (and a collection file made from three of
// them), and a snapshot of the catalogue to compare runs by.
#ifndef XY_TESTS_FONTFIXTURE_H
#define XY_TESTS_FONTFIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "xy.h"

namespace xytest {

// Where the installed fonts the tests use live (fonts-dejavu-core and
// -extra, fonts-liberation).
extern const char kDejaVuDir[];
extern const char kLiberationDir[];

// One style of the catalogue: family, foundry, style, file, face index,
// kind and spacing.
using FontRow = std::tuple<std::string, std::string, std::string, std::string, int, int, int>;
std::vector<FontRow> CatalogueRows();
// The font directories the collection walks, replacing the defaults.
void SetFontPaths(const std::vector<std::string> &paths);

// Tests that fill the font catalogue: a scratch folder, and the
// catalogue freed after each test.
class FontTest : public testing::Test {
protected:
  std::string dir;

  void SetUp() override;
  void TearDown() override;
  // A path in the scratch folder, its folders made.
  std::string Path(const std::string &name);
  // Places a copy of a file in the scratch folder.
  void Copy(const std::string &from, const std::string &name);
  // Writes bytes to a file of the scratch folder.
  void Write(const std::string &name, const std::string &bytes);
  std::string Read(const std::string &name);
  // A font collection (.ttc) of the given font files, in order.
  void MakeCollection(const std::vector<std::string> &fonts, const std::string &name);
};

} // namespace xytest

#endif
