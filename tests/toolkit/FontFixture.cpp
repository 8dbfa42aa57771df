/*
 * Gives each font test a scratch folder and works on the toolkit's global font catalogue and path
 * list. A test places files with Copy, Write or MakeCollection, points the scan at them with
 * SetFontPaths, and reads the outcome through CatalogueRows. Because the catalogue is global,
 * TearDown has to empty it, or the next test would start with these families.
 */
#include "toolkit/FontFixture.h"

#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "toolkit/FontPrivate.h"

namespace xytest {

const char kDejaVuDir[] = "/usr/share/fonts/truetype/dejavu";
const char kLiberationDir[] = "/usr/share/fonts/truetype/liberation";

std::vector<FontRow> CatalogueRows()
{
  std::vector<FontRow> rows;
  for (int64_t f = 0; f < XyFont_Families_Count; f++) {
    XyFontFamily *family = XyFont_Families[f];
    for (int64_t s = 0; s < family->Styles_Count; s++) {
      XyFont *font = family->Styles[s];
      // Null strings become empty ones and everything is copied, so rows can still be compared
      // after XyFont_Exit.
      rows.emplace_back(family->Header.Name, family->Foundry ? family->Foundry : "",
                        font->StyleName ? font->StyleName : "", font->File ? font->File : "",
                        font->FaceIndex, font->Kind, font->Spacing);
    }
  }
  return rows;
}

void FontTest::SetUp()
{
  char templ[] = "/tmp/xyfonts-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  dir = templ;
}

void FontTest::TearDown()
{
  XyFont_Exit();
  std::filesystem::remove_all(dir);
}

std::string FontTest::Path(const std::string &name)
{
  std::string path = dir + "/" + name;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  return path;
}

void FontTest::Copy(const std::string &from, const std::string &name)
{
  std::filesystem::copy_file(from, Path(name));
}

void FontTest::Write(const std::string &name, const std::string &bytes)
{
  std::ofstream(Path(name), std::ios::binary) << bytes;
}

std::string FontTest::Read(const std::string &name)
{
  // Opened without Path(), so reading makes no folders. A missing file reads as an empty string.
  std::ifstream in(dir + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void SetFontPaths(const std::vector<std::string> &paths)
{
  _XyFont_PathsFree();
  // Room for 32 paths at most. The loop below appends at XyFont_Paths_Count, so the list has to be
  // empty by now.
  XyFont_Paths = (char **)calloc(32, sizeof(char *));
  for (const std::string &path : paths)
    XyFont_Paths[XyFont_Paths_Count++] = strdup(path.c_str());
}

// A collection file: its header, then each font whole, its table offsets
// moved by where the font begins.
void FontTest::MakeCollection(const std::vector<std::string> &fonts, const std::string &name)
{
  auto put32 = [](std::string &s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++)
      s[at + i] = (char)(v >> (24 - 8 * i));
  };
  auto get = [](const std::string &s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; i++)
      v = v << 8 | (uint8_t)s[at + i];
    return v;
  };
  // Twelve bytes of header and one 4-byte offset per font: three fonts take 24 bytes. Numbers are
  // stored high byte first.
  std::string out(12 + 4 * fonts.size(), '\0');
  out.replace(0, 4, "ttcf");
  put32(out, 4, 0x00010000);
  put32(out, 8, (uint32_t)fonts.size());
  for (size_t i = 0; i < fonts.size(); i++) {
    std::ifstream in(fonts[i], std::ios::binary);
    std::string font{std::istreambuf_iterator<char>(in), {}};
    // Each font begins at a multiple of 4: a length of 25 grows to 28, while 24 stays.
    out.resize((out.size() + 3) & ~size_t(3), '\0');
    auto base = (uint32_t)out.size();
    put32(out, 12 + 4 * i, base);
    // The table count is at byte 4. Table records of 16 bytes start at byte 12 with their offset 8
    // bytes in, so the second record's offset is at 12 + 16 + 8 = 36.
    uint32_t tables = get(font, 4, 2);
    for (uint32_t t = 0; t < tables; t++)
      put32(font, 12 + 16 * t + 8, get(font, 12 + 16 * t + 8, 4) + base);
    out += font;
  }
  Write(name, out);
}

} // namespace xytest
