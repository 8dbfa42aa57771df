// The application's preferences kept aside by a test and put back after it.
// The record owns its texts, and the program frees and replaces them as it
// runs (the GL font start stores the schematics font it found, for one), so a
// plain copy of the record would put back pointers that may have been freed
// meanwhile. The saver keeps copies of the texts of its own: putting back
// frees the texts the record holds then and gives it fresh copies, so it may
// be done more than once.
#pragma once

#include "yapp/Prefs.h"

#include <stdlib.h>
#include <string.h>

class PrefsSaver {
public:
  // The texts the preferences own.
  static constexpr char *Y3dpPrefs::*Owned[] = {
      &Y3dpPrefs::SchematicsFont, &Y3dpPrefs::LogFile,           &Y3dpPrefs::ResourcePath,
      &Y3dpPrefs::PluginPath,     &Y3dpPrefs::PluginPath3DIO,    &Y3dpPrefs::PluginPathImageIO,
      &Y3dpPrefs::TexturePath,    &Y3dpPrefs::LogFileInUse,      &Y3dpPrefs::ResourcePathInUse};

  // Keeps the preferences as they are now.
  PrefsSaver() { Save(); }
  PrefsSaver(const PrefsSaver &) = delete;
  PrefsSaver &operator=(const PrefsSaver &) = delete;
  ~PrefsSaver() { _FreeTexts(Kept); }

  // Keeps the preferences as they are now, in place of what was kept.
  void Save()
  {
    _FreeTexts(Kept);
    Kept = Y3dp_Prefs;
    _CopyTexts(Kept);
  }
  // Puts the kept preferences back; the texts the record holds go.
  void Restore() const
  {
    _FreeTexts(Y3dp_Prefs);
    Y3dp_Prefs = Kept;
    _CopyTexts(Y3dp_Prefs);
  }
  const Y3dpPrefs &Value() const { return Kept; }

private:
  Y3dpPrefs Kept = {};

  static void _CopyTexts(Y3dpPrefs &p)
  {
    for (char *Y3dpPrefs::*text : Owned)
      if (p.*text)
        p.*text = strdup(p.*text);
  }
  static void _FreeTexts(Y3dpPrefs &p)
  {
    for (char *Y3dpPrefs::*text : Owned) {
      free(p.*text);
      p.*text = nullptr;
    }
  }
};
