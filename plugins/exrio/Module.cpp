// The OpenEXR image-file module: registers the "OpenEXR" format through the host's
// image library when it is loaded.
#include "EXR.h"

#include "common/ImageModule.h"

#include "ycore/Plugin.h"

namespace {

const char *const _Extensions[] = {".exr", ".EXR", nullptr};
const ImageCodec _Codec = {"OpenEXR", _Extensions, 4, ExrIO_Probe, ExrIO_Read, ExrIO_Write};

} // namespace

extern "C" {

__attribute__((visibility("default"))) int Y_PluginInit(YPlugin *)
{
  return ImageModule_Add(&_Codec);
}

__attribute__((visibility("default"))) int Y_PluginExit(int)
{
  return ImageModule_Remove();
}
}
