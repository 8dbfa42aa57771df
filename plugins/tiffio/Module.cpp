// The TIFF image-file module: registers the "TIFF" format through the host's
// image library when it is loaded.
#include "TIFF.h"

#include "common/ImageModule.h"

#include "ycore/Plugin.h"

namespace {

const char *const _Extensions[] = {".tif", ".tiff", ".TIF", ".TIFF", nullptr};
const ImageCodec _Codec = {"TIFF", _Extensions, 4, TiffIO_Probe, TiffIO_Read, TiffIO_Write};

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
