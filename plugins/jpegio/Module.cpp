// The JPEG image-file module: registers the "JPEG" format through the host's
// image library when it is loaded.
#include "JPEG.h"

#include "common/ImageModule.h"

#include "ycore/Plugin.h"

namespace {

const char *const _Extensions[] = {".jpg", ".jpeg", ".JPG", ".JPEG", nullptr};
const ImageCodec _Codec = {"JPEG", _Extensions, 3, JpegIO_Probe, JpegIO_Read, JpegIO_Write};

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
