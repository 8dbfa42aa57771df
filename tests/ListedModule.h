// A module of the runnable tree loaded as the programs load it: a folder of
// its own holds a link to the module the build put into bin/<subdir> and a
// list file naming that module alone. Going, it unloads the plug-ins its load
// added; when no others were loaded before, it also frees the plug-in list and
// the 3D-file module records.
#pragma once

#include "y3d.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

class ListedModule {
public:
  std::filesystem::path Dir;
  // subdir: the runnable tree's folder; list: the list file's name; header:
  // its free first line; title and object: the module's Name and file.
  ListedModule(const char *subdir, const char *list, const char *header, const char *title,
               const char *object)
      : List(list)
  {
    char pattern[] = "/tmp/ylvmodule.XXXXXX";
    Dir = mkdtemp(pattern);
    const std::string file = std::string(object) + ".so";
    std::filesystem::create_symlink(std::filesystem::path(YLV_BIN_DIR) / subdir / file, Dir / file);
    std::ofstream(Dir / list) << header << "\n{\nName = " << title << ";\nObject = " << object
                              << ";\n}\n";
  }
  ~ListedModule()
  {
    Unload();
    if (Y3d_Plugins_Count == 0) {
      free(Y3d_Plugins);
      Y3d_Plugins = nullptr;
      Y3d_Plugins_CountAllocated = 0;
      Y3dIOModules_Free();
    }
    std::filesystem::remove_all(Dir);
  }
  int Load()
  {
    First = Y3d_Plugins_Count;
    return Y3d_PluginsLoad(Dir.c_str(), List.c_str());
  }
  // Unloads the plug-ins this load added, last first; earlier ones stay.
  void Unload()
  {
    for (int64_t i = Y3d_Plugins_Count - 1; i >= First; i--) {
      YPlugin_Unload(&Y3d_Plugins[i], 0);
      YPlugin_Free(&Y3d_Plugins[i], 0);
      free(Y3d_Plugins[i].Locks);
    }
    if (Y3d_Plugins_Count > First)
      Y3d_Plugins_Count = First;
  }

private:
  std::string List;
  int64_t First = 0;
};
