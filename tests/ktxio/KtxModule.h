// The KTX module as the programs load it: the ImageIO folder's Formats.list
// read with the set reader, its ktxio entry loaded as a plug-in, and the
// module's exported names looked up by name.
#ifndef TESTS_KTXIO_KTXMODULE_H
#define TESTS_KTXIO_KTXMODULE_H

#include "yimage.h"

#include "ycore/Plugin.h"
#include "ycore/SetFile.h"
#include "ycore/StrCompare.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ktxtest {

inline const std::string kImageIO = YLV_BIN_DIR "/ImageIO";

// The loaded ktxio record of the module list, or null; loaded and
// initialised once, after the image library's start.
inline YPlugin *Module()
{
  static YPlugin *ktxio = [] {
    Yp_Init();
    YPlugin *records = nullptr;
    int64_t count = 0, allocated = 0;
    auto begin = [](void *record, void *) { YPlugin_Init((YPlugin *)record, nullptr); };
    auto pair = [](void *record, void *, const char *key, const char *value) {
      YPlugin_GetFields((YPlugin *)record, nullptr, key, value);
    };
    auto end = [](void *all, int64_t n, void *record, const char *directory, void *) {
      return YPlugin_Load((YPlugin *)all, n, (YPlugin *)record, directory, nullptr, nullptr);
    };
    YSet_ReadSets(kImageIO.c_str(), "Formats.list", begin, pair, end, sizeof(YPlugin), 4,
                  nullptr, (void **)&records, &count, &allocated);
    for (int64_t i = 0; i < count; i++)
      if (YStr_Equal(records[i].Object, "ktxio") && records[i].Handle) {
        EXPECT_EQ(records[i].Init(&records[i]), 0);
        return &records[i];
      }
    return (YPlugin *)nullptr;
  }();
  return ktxio;
}

// A name the module exports, as a function or data pointer of type T.
template <typename T> T Symbol(const char *name)
{
  YPlugin *module = Module();
  return module ? (T)dlsym(module->Handle, name) : nullptr;
}

// The registered module, or null.
inline YpImageFormat *Format()
{
  return Module() ? YpImageFormat_ByName("KTX") : nullptr;
}

inline std::vector<uint8_t> ReadFile(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::string DataPath(const std::string &name)
{
  return std::string(YLV_TEST_DATA_DIR) + "/ktxio/" + name;
}

} // namespace ktxtest

#endif
