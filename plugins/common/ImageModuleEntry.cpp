// The entry points of an image-file module built on a codec: loading the
// module registers its format with the host's image library, unloading
// removes it again.
#include "ImageModule.h"

#include "ycore/Plugin.h"

extern "C" {

__attribute__((visibility("default"))) int Y_PluginInit(YPlugin *)
{
  return ImageModule_Add(&ImageModule_Codec);
}

__attribute__((visibility("default"))) int Y_PluginExit(int)
{
  return ImageModule_Remove();
}
}
