// Collecting the FreeType fonts: from the cache file when it is valid, else
// by scanning the font directories breadth-first with FreeType, after
// which the cache is written for the next start.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "ycore/Dir.h"
#include "ycore/File.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "xy/Font.h"
#include "FontPrivate.h"

char **XyFont_Paths;
int32_t XyFont_Paths_Count;
uint8_t _FT_FontsParsed;

namespace {

constexpr int32_t kMaxPaths = 32;

const char *const _Extensions[] = {".pfa", ".dfont", ".pfb", ".ttf", ".ttc", ".TTF"};
const char *const _SkippedFiles[] = {"Carta.pfa",      "fontawesome-webfont.ttf", "opens___.ttf",
                                     "SymbolSH.pfa",   "WingedBatsSH.pfa",
                                     "ZapfDingbats.pfa"};
const char *const _SkippedFamilies[] = {
    "Chalkduster",   ".LastResort",        ".Keyboard",        "Al Bayan",
    "Al Nile",       "Al Tarikh",          "Apple Symbols",    "Apple Color Emoji",
    "Bodoni Ornaments", "Bookshelf Symbol 7", "Webdings",      "Wingdings",
    "Wingdings 2",   "Wingdings 3",        "Zapf Dingbats",    "Zapfino"};

template <size_t N> bool _Listed(const char *const (&list)[N], const char *text)
{
  for (const char *entry : list)
    if (!strcmp(entry, text))
      return true;
  return false;
}

bool _Accepted(const char *name)
{
  const char *dot = strrchr(name, '.');
  return dot && _Listed(_Extensions, dot) && !_Listed(_SkippedFiles, name);
}

bool _SkippedFamily(const char *family)
{
  return !family || family[0] == '.' || _Listed(_SkippedFamilies, family);
}

// The directories of a first collection: the user's, the system's and the
// local ones.
void _SetDefaultPaths(void)
{
  const char *home = getenv("HOME");
  std::string h = home ? home : "";
  const std::string paths[] = {h + "/local/fonts",         "/usr/share/fonts",
                               "/usr/share/fonts/truetype", "/usr/share/fonts/TrueType",
                               "/usr/local/share/fonts",    h + "/.local/share/fonts",
                               h + "/.fonts"};
  _XyFont_PathsFree();
  XyFont_Paths = (char **)calloc(kMaxPaths, sizeof(char *));
  if (!XyFont_Paths)
    return;
  for (const std::string &path : paths)
    if ((XyFont_Paths[XyFont_Paths_Count] = strdup(path.c_str())))
      XyFont_Paths_Count++;
}

// Adds one face to the family of its name unless that family is passed
// over, and closes it.
void _AddFace(FT_Face face, const char *path, FT_Long index)
{
  if (!_SkippedFamily(face->family_name))
    if (XyFontFamily *family = _XyFont_Family(nullptr, face->family_name))
      _XyFont_AddFTStyle(family, path, (int32_t)index, face->style_name, XYFONT_SCALABLE,
                         FT_IS_FIXED_WIDTH(face) ? XYFONT_MONOSPACED : XYFONT_PROPORTIONAL);
  FT_Done_Face(face);
}

// Every face of a font file, each in the family of its name. The first
// face tells how many the file holds, so no file is opened only to count
// its faces; a file FreeType cannot open adds nothing.
void _ScanFile(FT_Library library, const std::string &path)
{
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face))
    return;
  FT_Long faces = face->num_faces;
  if (faces <= 0) {
    FT_Done_Face(face);
    return;
  }
  _AddFace(face, path.c_str(), 0);
  for (FT_Long index = 1; index < faces; index++) {
    if (FT_New_Face(library, path.c_str(), index, &face))
      return;
    _AddFace(face, path.c_str(), index);
  }
}

} // namespace

void _XyFont_PathsFree(void)
{
  for (int32_t i = 0; XyFont_Paths && i < XyFont_Paths_Count; i++)
    free(XyFont_Paths[i]);
  free(XyFont_Paths);
  XyFont_Paths = nullptr;
  XyFont_Paths_Count = 0;
}

void _XyFont_ScanDirectories(void)
{
  if (!_XyFont_FTLibraryStart())
    return;
  auto library = (FT_Library)_Xy_FTLibrary;
  // Each directory is read once, however many roots or links lead to it.
  std::set<std::pair<dev_t, ino_t>> seen;
  std::vector<std::string> work;
  size_t next = 0;
  for (int32_t root = 0; root < XyFont_Paths_Count && root < kMaxPaths; root++) {
    if (!XyFont_Paths[root])
      continue;
    work.emplace_back(XyFont_Paths[root]);
    for (; next < work.size(); next++) {
      const std::string directory = work[next];
      struct stat st;
      if (stat(directory.c_str(), &st) || !seen.insert({st.st_dev, st.st_ino}).second)
        continue;
      YDirEntry *entries = nullptr;
      int64_t count = 0, capacity = 0;
      YDir_GetDir(directory.c_str(), 3, nullptr, "*", YDir_UNIXFilterTokens, &entries, &count,
                  &capacity, nullptr, nullptr);
      for (int64_t i = 0; i < count; i++) {
        const char *name = entries[i].name;
        if (name && entries[i].isDir && strcmp(name, ".") && strcmp(name, ".."))
          work.push_back(directory + "/" + name);
      }
      for (int64_t i = 0; i < count; i++) {
        const char *name = entries[i].name;
        if (name && !entries[i].isDir && _Accepted(name))
          _ScanFile(library, directory + "/" + name);
      }
      YDirEntry_FreeArray(entries, count);
    }
  }
}

int XyFont_CollectFTFonts(const char *cachePath, int force)
{
  YDiag(YCodeGreen, "GREEN");
  if (_FT_FontsParsed && !force)
    return YRES_NOTHING_TO_DO;
  YDiag(YCodeGreen, "GREEN");
  if (!_XyFont_FTLibraryStart())
    return YRES_NO_DATA;
  char *buffer = nullptr;
  int64_t size = 0;
  if (cachePath && YFile_Load(cachePath, &buffer, &size) == YRES_SUCCESS &&
      _XyFont_CacheRead(buffer, size) == YRES_SUCCESS) {
    free(buffer);
    _FT_FontsParsed = 1;
    return XyFont_Families_Count > 0 ? YRES_SUCCESS : YRES_NO_DATA;
  }
  free(buffer);
  if (!_FT_FontsParsed && XyFont_Paths_Count == 0)
    _SetDefaultPaths();
  _FT_FontsParsed = 1;
  _XyFont_ScanDirectories();
  if (XyFont_Families_Count <= 0)
    return YRES_NO_DATA;
  _FontCacheSave(cachePath);
  return YRES_SUCCESS;
}
