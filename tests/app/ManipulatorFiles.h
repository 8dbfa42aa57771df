// The manipulator geometries of the runnable tree's Data folder loaded for
// a test: the SOFTIMAGE module from bin/3DIO for the .hrc file and the
// native format's loader for the .ylv file, both let go again (with the
// geometries) when the holder goes.
#ifndef TESTS_APP_MANIPULATORFILES_H
#define TESTS_APP_MANIPULATORFILES_H

#include <string.h>

#include <optional>

#include "ListedModule.h"
#include "NativeIO.h"
#include "y3d.h"
#include "yapp/Manipulators.h"

namespace apptest {

class ManipulatorFiles {
public:
  // 0 when both files were read.
  int Load()
  {
    static const bool started = (Y3d_Init(), true); // the shader classes the materials name
    (void)started;
    Softimage.emplace("3DIO", "Formats.list", "Formats", "SOFTIMAGE", "softimageio");
    if (Softimage->Load() != 0)
      return -1;
    static const char *extensions[] = {".ylv", nullptr};
    Y3dIOModule native = {};
    native.Common.Name = (char *)"YOLVANE-3D";
    native.Common.Size = sizeof native;
    native.Common.Extensions = extensions;
    native.Load = _YLV_NodeHrcLoad;
    // Files are told apart by their extension here, as the module's own
    // header test is not linked.
    native.Is = [](Y3dIOFile *file) -> uint8_t {
      const char *path = file->Path;
      const size_t n = path ? strlen(path) : 0;
      return n > 4 && strcmp(path + n - 4, ".ylv") == 0;
    };
    Native = Y3d_3DHierarchyIOModuleAdd(&native);
    if (!Native)
      return -1;
    _Y3dp_Load3DManipulators(YLV_BIN_DIR "/Data");
    return Y3d_ManipulatorRot && Y3d_ManipulatorTrn ? 0 : -1;
  }
  ~ManipulatorFiles()
  {
    _Y3dp_Free3DManipulators();
    if (Native)
      Y3d_3DHierarchyIOModuleRemove(Native);
    Softimage.reset();
  }

private:
  std::optional<ListedModule> Softimage;
  Y3dIOModule *Native = nullptr;
};

} // namespace apptest

#endif
