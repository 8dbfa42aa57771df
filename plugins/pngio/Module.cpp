// The PNG image-file module: registers the "PNG" format through the host's
// image library when it is loaded.
#include "PNG.h"

#include "common/ImageModule.h"

#include "ycore/Plugin.h"

namespace {

const char *const _Extensions[] = {".png", ".PNG", nullptr};
const ImageCodec _Codec = {"PNG", _Extensions, 8, PngIO_Probe, PngIO_Read, PngIO_Write};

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
