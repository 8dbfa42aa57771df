// Native files opened by path, as File > Open does: the scene library's
// path check and probe, then the native loaders reading the file whole.
// The first byte chooses what the path is: a file of the remaining bytes
// (directly or through a symbolic link), a broken link, a folder, a FIFO
// (which must be refused without waiting for a writer), a character device,
// a missing file, an empty path, or a path made of the remaining bytes.
#include "FuzzFile.h"
#include "NativeIO.h"

#include "y3d/IO.h"
#include "y3d/Scene.h"

#include <stdint.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string.h>

#include <string>

namespace {

void _Register()
{
  static const char *extensions[] = {".ylv", ".YLV", nullptr};
  Y3dIOModule m{};
  m.Common.Name = (char *)"YOLVANE-3D";
  m.Common.Size = sizeof(Y3dIOModule);
  m.Common.Extensions = extensions;
  m.Is = _IsScene;
  m.Load = _YLV_SceneLoad;
  m.Save = _YLV_SceneSave;
  Y3d_3DSceneIOModuleAdd(&m);
  m.Is = _IsModel;
  m.Load = _YLV_NodeHrcLoad;
  m.Save = _YLV_NodeHrcSave;
  Y3d_3DHierarchyIOModuleAdd(&m);
  m.Save = _YLV_ModelSave;
  Y3d_3DModelIOModuleAdd(&m);
}

void _Load(const char *path)
{
  Y3dScene *scene = nullptr;
  if (Y3dScene_LoadFromFile(path, nullptr, nullptr, nullptr, &scene, nullptr, 0) == 0 && scene)
    Y3dScene_Free(scene);
  Y3dNode *root = nullptr;
  if (Y3dNodeHrc_LoadFromFile(path, nullptr, nullptr, &root) == 0 && root) {
    Y3dNodeHrc_Free(root);
    _Y_Delete(&root->Header);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static const bool ready = (_Register(), true);
  (void)ready;
  static FuzzFile file("scene.ylv");
  if (size == 0)
    return 0;
  const std::string &dir = file.dir;
  const std::string link = dir + "/link.ylv", other = dir + "/other";
  unlink(link.c_str());
  rmdir(other.c_str());
  unlink(other.c_str());
  switch (data[0] % 9) {
  case 0:
    if (file.Write(data + 1, size - 1))
      _Load(file.path.c_str());
    break;
  case 1:
    if (file.Write(data + 1, size - 1) && symlink(file.path.c_str(), link.c_str()) == 0)
      _Load(link.c_str());
    break;
  case 2:
    if (symlink((dir + "/nowhere").c_str(), link.c_str()) == 0)
      _Load(link.c_str());
    break;
  case 3:
    if (mkdir(other.c_str(), 0700) == 0)
      _Load(other.c_str());
    break;
  case 4:
    if (mkfifo(other.c_str(), 0600) == 0)
      _Load(other.c_str());
    break;
  case 5: _Load("/dev/null"); break;
  case 6: _Load((dir + "/missing.ylv").c_str()); break;
  case 7: _Load(""); break;
  default: {
    // A name of the remaining bytes up to the first NUL, kept inside the
    // folder: no slashes.
    std::string name((const char *)data + 1, strnlen((const char *)data + 1, size - 1));
    for (char &c : name)
      if (c == '/')
        c = '_';
    _Load((dir + "/" + name).c_str());
    break;
  }
  }
  return 0;
}
