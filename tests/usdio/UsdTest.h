// Reading USD text in the tests: a parse of a text into a document that the
// test owns, lookups of children by name, and a progress recorder with a
// clock that the test drives.
#pragma once

#include "USDIO.h"

#include "yapp/Prefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace usd_test {

inline const char *Tok(USDToken token) { return _USD_Strings[token]; }

// The application's log goes to a file of the test's while this lives;
// Messages() reads the messages of its USD entries of one level ("ERROR",
// "WARNING") and empties the file.
struct LogCapture {
  std::string File;
  LogCapture()
  {
    char pattern[] = "/tmp/usdlog.XXXXXX";
    close(mkstemp(pattern));
    File = pattern;
    Y3dp_Prefs.LogFileInUse = strdup(File.c_str());
  }
  ~LogCapture()
  {
    free(Y3dp_Prefs.LogFileInUse);
    Y3dp_Prefs.LogFileInUse = nullptr;
    std::filesystem::remove(File);
  }
  LogCapture(const LogCapture &) = delete;
  LogCapture &operator=(const LogCapture &) = delete;
  std::vector<std::string> Messages(const char *level)
  {
    std::ifstream in(File);
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);) {
      static const std::string kTag = "\033[37mUSD\033[m]";
      const size_t at = line.find(kTag);
      if (line.find(level) == std::string::npos || at == std::string::npos)
        continue;
      std::string message = line.substr(at + kTag.size());
      message.erase(0, message.find_first_not_of(' '));
      found.push_back(message);
    }
    std::filesystem::resize_file(File, 0);
    return found;
  }
};

struct Parsed {
  YJsDoc *Doc = nullptr;
  int32_t Result = 0;
  Parsed() = default;
  Parsed(const Parsed &) = delete;
  Parsed &operator=(const Parsed &) = delete;
  ~Parsed() { YJsDoc_Free(Doc); }
  YJsNode *Root() const { return Doc ? Doc->Root : nullptr; }
};

// The reader sees the text with its terminating NUL, as a loaded file is.
inline void Parse(Parsed &p, const std::string &text, const USDProgress *progress = nullptr)
{
  p.Doc = YJsDoc_New(nullptr);
  p.Result = _USDA_LoadFromMemory(text.c_str(), (int64_t)text.size(), p.Doc, _USD_Strings,
                                  progress);
}

inline std::vector<YJsNode *> Chain(YJsNode *first)
{
  std::vector<YJsNode *> nodes;
  for (YJsNode *n = first; n; n = n->Next)
    nodes.push_back(n);
  return nodes;
}

inline YJsNode *Child(YJsNode *parent, const char *name)
{
  for (YJsNode *n = parent ? parent->FirstChild : nullptr; n; n = n->Next)
    if (n->Name && strcmp(n->Name, name) == 0)
      return n;
  return nullptr;
}

inline std::vector<float> Floats(const YJsNode *n)
{
  if (!n || n->ValueKind != USD_VALUE_FLOATS || !n->Value)
    return {};
  const float *f = (const float *)n->Value;
  return std::vector<float>(f, f + n->ValueCount);
}

inline std::vector<int32_t> Ints(const YJsNode *n)
{
  if (!n || n->ValueKind != USD_VALUE_INTS || !n->Value)
    return {};
  const int32_t *v = (const int32_t *)n->Value;
  return std::vector<int32_t>(v, v + n->ValueCount);
}

// Records what the reader shows; the clock advances by Step on every read.
struct ProgressRecord {
  static inline int64_t Now = 0, Step = 0;
  static inline std::vector<std::string> Messages;
  static inline std::vector<float> Fractions;
  static inline std::vector<int64_t> SetTimes;
  static inline int Redraws = 0;
  static void Reset(int64_t step)
  {
    Now = 0;
    Step = step;
    Messages.clear();
    Fractions.clear();
    SetTimes.clear();
    Redraws = 0;
  }
  static const USDProgress *Hooks()
  {
    static const USDProgress hooks = {
        [] { return Now += Step; }, [](const char *m) { Messages.push_back(m); },
        [](float f) {
          Fractions.push_back(f);
          SetTimes.push_back(Now);
        },
        [] { Redraws++; }};
    return &hooks;
  }
};

} // namespace usd_test
